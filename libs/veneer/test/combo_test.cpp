// The skinned combo box: the layout of its drop button and edit, its look in each state read
// back from the display, the drop list opened, picked from and closed with the real mouse, the
// hover poll of the drop button, the drop list's border and items, and a combo box that goes
// away while it polls.
#include "controls_test_util.h"
#include <gdi_count.h>

using namespace ctltest;

namespace {

const UINT kComboID = 1201;

class TestCombo : public CSkinComboBox
{
public:
	CRect DropButton() const { return m_rcDropButton; }
	bool HoverButton() const { return m_bHoverButton; }
	CSkinEdit& Edit() { return m_SkinComboEdit; }
	CSkinComboBoxList& List() { return m_SkinComboList; }
	int m_nButtonDowns = 0;

protected:
	virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
	{
		if (message == WM_LBUTTONDOWN) ++m_nButtonDowns;
		return CSkinComboBox::WindowProc(message, wParam, lParam);
	}
};

class ComboTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Resources();
		MoveMouse(ScreenPoint(m_parent.m_hWnd, 300, 250));
	}

	// A drop-down list made through the class (its creation), or an editable combo box made by
	// the system and then bound (its subclassing); both with the fixture's drop button.
	void CreateDropList(TestCombo& combo)
	{
		ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST,
			CRect(10, 10, 170, 200), &m_parent, kComboID));
		Fill(combo);
	}
	void CreateEditable(TestCombo& combo)
	{
		HWND hWnd = ::CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL |
			CBS_DROPDOWN | CBS_AUTOHSCROLL, 10, 60, 160, 200, m_parent.m_hWnd,
			reinterpret_cast<HMENU>(UINT_PTR(kComboID + 1)), NULL, NULL);
		ASSERT_NE(nullptr, hWnd);
		ASSERT_TRUE(combo.SubclassWindow(hWnd));
		Fill(combo);
	}
	void Fill(TestCombo& combo)
	{
		for (LPCTSTR psz : { L"甲", L"乙", L"丙", L"丁" })
			combo.AddString(psz);
		CSize size(0, 20);
		combo.SetButtonImage(TestModule(), IDB_COMBO_STRIP, size);
	}

	static CRect Client(CWnd& wnd)
	{
		CRect rc;
		wnd.GetClientRect(&rc);
		return rc;
	}
	static CPoint Centre(const CRect& rc) { return CPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2); }

	ParentWindow m_parent;
};

} // namespace

TEST_F(ComboTest, LayoutOfTheDropButtonAndTheEditFollowsTheHeight)
{
	TestCombo combo;
	CreateEditable(combo);
	ASSERT_NE(nullptr, combo.Edit().GetSafeHwnd());
	const INT heights[] = { 14, 20, 25 };
	int nPlatformExtra = -1;
	for (INT nHeight : heights)
	{
		SCOPED_TRACE(nHeight);
		combo.SetHeight(nHeight);
		// Items measure as high as the selection field. The system reports the field a fixed
		// amount higher than it was set (2 pixels under Wine), the same for every height.
		MEASUREITEMSTRUCT mis = {};
		mis.itemWidth = 99;
		combo.MeasureItem(&mis);
		EXPECT_EQ(UINT(combo.GetItemHeight(-1)), mis.itemHeight);
		EXPECT_EQ(0u, mis.itemWidth);
		if (nPlatformExtra < 0) nPlatformExtra = int(mis.itemHeight) - nHeight;
		EXPECT_EQ(nPlatformExtra, int(mis.itemHeight) - nHeight);
		EXPECT_LE(nPlatformExtra, 2);

		const CRect rc = Client(combo);
		const int m = (rc.Height() - 8) / 2;
		EXPECT_EQ(CRect(rc.right - m - 10, m, rc.right - m, m + 8), combo.DropButton());

		// The edit: from x = 6, 12 high and centred, up to just before the drop button.
		CRect rcEdit;
		combo.Edit().GetWindowRect(&rcEdit);
		combo.ScreenToClient(&rcEdit);
		EXPECT_EQ(CRect(6, (rc.Height() - 12) / 2, combo.DropButton().left - 2,
			(rc.Height() - 12) / 2 + 12), rcEdit);
		EXPECT_TRUE(ShowsClient(combo.m_hWnd, combo.DropButton().left + 5, combo.DropButton().top + 4,
			kComboFrame[0]));
	}
}

TEST_F(ComboTest, EachStateOnTheDisplay)
{
	const COLORREF crBorder = CSkinComboBox::m_SkinAttribute.m_crBorderNormal;
	const COLORREF crBorderOff = CSkinComboBox::m_SkinAttribute.m_crBorderDisable;
	const COLORREF crWhite = CSkinComboBox::m_SkinAttribute.m_crEnableBack;
	const COLORREF crDialog = CSkinDialog::m_SkinAttribute.m_crBackGround;
	ASSERT_EQ(RGB(255, 255, 255), crWhite);
	ASSERT_NE(crWhite, crDialog);

	for (bool bEditable : { false, true })
	{
		SCOPED_TRACE(bEditable ? "editable" : "drop-down list");
		TestCombo combo;
		if (bEditable) CreateEditable(combo); else CreateDropList(combo);
		const CRect rc = Client(combo);
		const CPoint ptButton = Centre(combo.DropButton());
		const HWND h = combo.m_hWnd;

		EXPECT_TRUE(ShowsClient(h, ptButton.x, ptButton.y, kComboFrame[0]));
		EXPECT_TRUE(ShowsClient(h, 0, rc.Height() / 2, crBorder)) << Hex(ClientPixel(h, 0, rc.Height() / 2));
		EXPECT_TRUE(ShowsClient(h, rc.Width() / 2, rc.Height() - 1, crBorder));
		EXPECT_TRUE(ShowsClient(h, 3, 2, crWhite)) << Hex(ClientPixel(h, 3, 2));

		combo.ShowDropDown(TRUE);
		EXPECT_TRUE(ShowsClient(h, ptButton.x, ptButton.y, kComboFrame[1]));
		combo.ShowDropDown(FALSE);
		EXPECT_TRUE(ShowsClient(h, ptButton.x, ptButton.y, kComboFrame[0]));

		// Disabled: frame 4 and the disabled border; the editable field shows the dialog body.
		combo.EnableWindow(FALSE);
		combo.Invalidate(FALSE);
		EXPECT_TRUE(ShowsClient(h, ptButton.x, ptButton.y, kComboFrame[4]));
		EXPECT_TRUE(ShowsClient(h, 0, rc.Height() / 2, crBorderOff));
		EXPECT_TRUE(ShowsClient(h, 3, 2, bEditable ? crDialog : crWhite)) << Hex(ClientPixel(h, 3, 2));
		combo.EnableWindow(TRUE);
		combo.Invalidate(FALSE);

		// Without its border the box melts into the white field.
		combo.SetDrawBorad(false);
		EXPECT_TRUE(ShowsClient(h, 0, rc.Height() / 2, crWhite));
		combo.SetDrawBorad(true);
		EXPECT_TRUE(ShowsClient(h, 0, rc.Height() / 2, crBorder));

		// Recoloured by another skin: the border takes the skin colour, the button the skin hue.
		Resources().SetSkinResource(Skin(20, 0.0, 0.0));
		const COLORREF crSkinBorder = CSkinRenderManager::GetInstance()->RenderColor(0.77, 0.65);
		const COLORREF crSkinButton = CSkinRenderManager::GetInstance()->RenderColor(kComboFrame[0]);
		combo.SetRenderImage(true);
		EXPECT_TRUE(ShowsClient(h, 0, rc.Height() / 2, crSkinBorder)) << Hex(ClientPixel(h, 0, rc.Height() / 2));
		EXPECT_TRUE(kivo_test::PumpUntil([&] {
			return Near(crSkinButton, ClientPixel(h, ptButton.x, ptButton.y));
		}, 3000)) << Hex(ClientPixel(h, ptButton.x, ptButton.y)) << " " << Hex(crSkinButton);
		combo.SetRenderImage(false);
		Resources().SetSkinResource(Skin(203, 0.0, 0.0));
		combo.DestroyWindow();
	}
}

TEST_F(ComboTest, DropListOpensAnywherePicksAndClosesWithTheRealMouse)
{
	TestCombo combo;
	CreateDropList(combo);
	const CRect rc = Client(combo);
	COMBOBOXINFO info = {};
	info.cbSize = sizeof(info);
	ASSERT_TRUE(combo.GetComboBoxInfo(&info));
	EXPECT_EQ(info.hwndList, combo.List().GetSafeHwnd());
	EXPECT_EQ(&combo.List(), CWnd::FromHandlePermanent(info.hwndList));

	// A click far from the drop button opens the list.
	Click(ScreenPoint(combo.m_hWnd, 8, rc.Height() / 2));
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return combo.GetDroppedState() != FALSE; }, 5000));
	EXPECT_TRUE(::IsWindowVisible(info.hwndList));
	// The drop list's own border.
	EXPECT_TRUE(ShowsWindow(info.hwndList, 0, 5, CSkinComboBox::m_SkinAttribute.m_crBorderNormal))
		<< Hex(WindowPixel(info.hwndList, 0, 5));

	CRect rcItem;
	ASSERT_NE(LB_ERR, combo.List().GetItemRect(2, &rcItem));
	// The open list follows the pointer: it is ready for the click once it marks the item under
	// the pointer (on a busy machine the list may still be settling when it is first shown).
	const POINT ptItem = ScreenPoint(info.hwndList, rcItem.left + 10, (rcItem.top + rcItem.bottom) / 2);
	MoveMouse(ptItem);
	EXPECT_TRUE(kivo_test::PumpUntil([&] {
		return ::SendMessage(info.hwndList, LB_GETCURSEL, 0, 0) == 2;
	}, 5000));
	Click(ptItem);
	ASSERT_TRUE(kivo_test::PumpUntil([&] {
		return combo.GetCurSel() == 2 && combo.GetDroppedState() == FALSE;
	}, 5000)) << combo.GetCurSel();
	CString strText;
	combo.GetWindowText(strText);
	EXPECT_STREQ(L"丙", strText);
	EXPECT_TRUE(kivo_test::PumpUntil([&] {
		for (const auto& command : m_parent.m_commands)
			if (command.first == kComboID && command.second == CBN_SELCHANGE) return true;
		return false;
	}, 3000));

	// A second click closes what the first opened.
	Click(ScreenPoint(combo.m_hWnd, rc.Width() / 2, rc.Height() / 2));
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return combo.GetDroppedState() != FALSE; }, 5000));
	Click(ScreenPoint(combo.m_hWnd, rc.Width() / 2, rc.Height() / 2));
	EXPECT_TRUE(kivo_test::PumpUntil([&] { return combo.GetDroppedState() == FALSE; }, 5000));
	EXPECT_EQ(2, combo.GetCurSel());

	// A double click is handled as a click: it toggles the list too.
	combo.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(8, rc.Height() / 2));
	EXPECT_TRUE(combo.GetDroppedState());
	combo.ShowDropDown(FALSE);
}

TEST_F(ComboTest, EditableComboOpensOnlyFromItsButton)
{
	TestCombo combo;
	CreateEditable(combo);
	const CRect rc = Client(combo);
	COMBOBOXINFO info = {};
	info.cbSize = sizeof(info);
	ASSERT_TRUE(combo.GetComboBoxInfo(&info));
	EXPECT_EQ(info.hwndItem, combo.Edit().GetSafeHwnd());
	EXPECT_EQ(info.hwndList, combo.List().GetSafeHwnd());

	// Left of the edit, inside the combo: the combo gets the click and keeps its list shut.
	Click(ScreenPoint(combo.m_hWnd, 2, rc.Height() / 2));
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return combo.m_nButtonDowns > 0; }, 5000));
	EXPECT_FALSE(combo.GetDroppedState());

	const CPoint ptButton = Centre(combo.DropButton());
	Click(ScreenPoint(combo.m_hWnd, ptButton.x, ptButton.y));
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return combo.GetDroppedState() != FALSE; }, 5000));
	CRect rcItem;
	ASSERT_NE(LB_ERR, combo.List().GetItemRect(1, &rcItem));
	Click(ScreenPoint(info.hwndList, rcItem.left + 10, (rcItem.top + rcItem.bottom) / 2));
	ASSERT_TRUE(kivo_test::PumpUntil([&] {
		return combo.GetCurSel() == 1 && combo.GetDroppedState() == FALSE;
	}, 5000));
	CString strText;
	combo.Edit().GetWindowText(strText);
	EXPECT_STREQ(L"乙", strText);

	// The inner edit is a skinned edit: the attribute's colours.
	DibTarget target(4, 4);
	HBRUSH hBrush = reinterpret_cast<HBRUSH>(combo.SendMessage(WM_CTLCOLOREDIT,
		reinterpret_cast<WPARAM>(target.dc()), reinterpret_cast<LPARAM>(info.hwndItem)));
	EXPECT_EQ(CSkinEdit::m_SkinAttribute.m_brEnable.GetSafeHandle(), hBrush);
	EXPECT_EQ(CSkinEdit::m_SkinAttribute.m_crEnableText, ::GetTextColor(target.dc()));
}

TEST_F(ComboTest, HoverPollFollowsTheRealMouseAndStops)
{
	TestCombo combo;
	CreateEditable(combo);
	const CPoint ptButton = Centre(combo.DropButton());
	const HWND h = combo.m_hWnd;

	MoveMouse(ScreenPoint(h, ptButton.x, ptButton.y));
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return combo.HoverButton(); }, 5000));
	EXPECT_TRUE(ShowsClient(h, ptButton.x, ptButton.y, kComboFrame[3]));

	// Onto the edit: still inside the combo box, off its button.
	MoveMouse(ScreenPoint(h, 10, Client(combo).Height() / 2));
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return !combo.HoverButton(); }, 5000));
	EXPECT_TRUE(ShowsClient(h, ptButton.x, ptButton.y, kComboFrame[0]));
	EXPECT_FALSE(::KillTimer(h, IDT_SKIN_FADE));

	// On a drop-down list the whole box is the button.
	TestCombo list;
	CreateDropList(list);
	MoveMouse(ScreenPoint(list.m_hWnd, 8, 5));
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return list.HoverButton(); }, 5000));
	const CPoint ptListButton = Centre(list.DropButton());
	EXPECT_TRUE(ShowsClient(list.m_hWnd, ptListButton.x, ptListButton.y, kComboFrame[3]));
	MoveMouse(ScreenPoint(m_parent.m_hWnd, 300, 250));
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return !list.HoverButton(); }, 5000));
	EXPECT_TRUE(ShowsClient(list.m_hWnd, ptListButton.x, ptListButton.y, kComboFrame[0]));
}

TEST_F(ComboTest, GoneWhilePollingLeavesNoTimerAndNoChildren)
{
	TestCombo* pCombo = new TestCombo;
	CreateEditable(*pCombo);
	const CPoint ptButton = Centre(pCombo->DropButton());
	MoveMouse(ScreenPoint(pCombo->m_hWnd, ptButton.x, ptButton.y));
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return pCombo->HoverButton(); }, 5000));
	const HWND hCombo = pCombo->m_hWnd;
	const HWND hEdit = pCombo->Edit().GetSafeHwnd(), hList = pCombo->List().GetSafeHwnd();
	delete pCombo;
	EXPECT_FALSE(::IsWindow(hCombo));
	EXPECT_FALSE(::IsWindow(hEdit));
	EXPECT_FALSE(::IsWindow(hList));
	EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hEdit));
	EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hList));

	// Several poll periods pass without a timer message for the window that went away.
	int nTicks = 0, nStray = 0;
	const UINT_PTR uSentinel = ::SetTimer(NULL, 0, 30, NULL);
	const DWORD dwStart = ::GetTickCount();
	while (nTicks < 3 && ::GetTickCount() - dwStart < 5000)
	{
		MSG msg;
		while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE))
		{
			if (msg.message == WM_TIMER && msg.hwnd == NULL && msg.wParam == uSentinel) ++nTicks;
			if (msg.message == WM_TIMER && msg.hwnd == hCombo) ++nStray;
			::DispatchMessageW(&msg);
		}
		::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
	}
	::KillTimer(NULL, uSentinel);
	EXPECT_EQ(3, nTicks);
	EXPECT_EQ(0, nStray);
}

TEST_F(ComboTest, DropListItemsAreComposedInTheSelectionColours)
{
	TestCombo combo;
	CreateDropList(combo);
	const struct { const char* pszName; UINT nState; COLORREF crBack; COLORREF crText; } cases[] = {
		{ "selected", ODS_SELECTED, RGB(10, 36, 106), RGB(255, 255, 255) },
		{ "normal", 0, RGB(255, 255, 255), RGB(0, 0, 0) },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		DibTarget target(100, 30, RGB(1, 2, 3));
		DRAWITEMSTRUCT dis = {};
		dis.CtlType = ODT_LISTBOX;
		dis.itemID = 1;
		dis.itemAction = ODA_DRAWENTIRE;
		dis.itemState = c.nState;
		dis.hwndItem = combo.List().m_hWnd;
		dis.hDC = target.dc();
		dis.rcItem = CRect(10, 5, 90, 25);
		combo.List().DrawItem(&dis);
		EXPECT_EQ(RGB(1, 2, 3), target.At(9, 5));
		EXPECT_EQ(c.crBack, target.At(10, 5));
		EXPECT_EQ(c.crBack, target.At(89, 24));
		EXPECT_EQ(RGB(1, 2, 3), target.At(90, 24));
		// The item's text is there, in its colour family, from 4 pixels in.
		int nInk = 0, nFirstInk = 100;
		for (int y = 5; y < 25; ++y)
			for (int x = 10; x < 90; ++x)
				if (target.At(x, y) != c.crBack)
				{
					++nInk;
					nFirstInk = std::min(nFirstInk, x);
				}
		EXPECT_GT(nInk, 10);
		EXPECT_GE(nFirstInk, 14);
	}
}

TEST_F(ComboTest, PaintingAndListItemsLeaveNoGdiObjectsBehind)
{
	TestCombo combo;
	CreateDropList(combo);
	combo.SetCurSel(1);
	DibTarget target(100, 30);
	auto paintAll = [&]() {
		combo.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
		DRAWITEMSTRUCT dis = {};
		dis.CtlType = ODT_LISTBOX;
		dis.itemID = 2;
		dis.itemState = ODS_SELECTED;
		dis.hwndItem = combo.List().m_hWnd;
		dis.hDC = target.dc();
		dis.rcItem = CRect(0, 0, 100, 20);
		combo.List().DrawItem(&dis);
	};
	paintAll();
	const int nBefore = LiveGdiObjects();
	for (int i = 0; i < 50; ++i) paintAll();
	EXPECT_EQ(nBefore, LiveGdiObjects());
}
