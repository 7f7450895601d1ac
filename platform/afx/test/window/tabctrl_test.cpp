// The tab control and tool tip wrappers against the real common controls: items, selection and
// focus, layout (item sizes, padding, the page rectangle, hit tests), image lists, the tab
// control's notifications reaching the control's own object, and tools of both kinds with the
// tip shown and hidden by relayed mouse messages.
#include "window_test_util.h"
#include "afxcmn.h"
#include <MessagePump.h>
#include <algorithm>

namespace {

const UINT kTabID = 501;

// A top-most pop-up parent that records the tab notifications it gets itself.
class CTabParent : public CWnd
{
public:
	CTabParent()
	{
		CreateEx(WS_EX_TOPMOST, NULL, L"tabs", WS_POPUP | WS_VISIBLE, CRect(40, 40, 440, 300),
			NULL, 0);
	}
	~CTabParent() { if (GetSafeHwnd() != NULL) DestroyWindow(); }

	std::vector<UINT> m_notifications;

protected:
	virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
	{
		// Only what nobody handled, neither the child through reflection nor this map.
		BOOL bHandled = CWnd::OnNotify(wParam, lParam, pResult);
		const NMHDR* pHdr = reinterpret_cast<const NMHDR*>(lParam);
		if (!bHandled && pHdr->idFrom == kTabID) m_notifications.push_back(pHdr->code);
		return bHandled;
	}
};

// A tab control that handles its own selection change.
class CSelfTab : public CTabCtrl
{
public:
	int m_nChanges = 0;
	int m_nSelSeen = -2;

protected:
	afx_msg void OnSelChange(NMHDR*, LRESULT* pResult)
	{
		m_nChanges++;
		m_nSelSeen = GetCurSel();
		*pResult = 0;
	}
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfTab, CTabCtrl)
	ON_NOTIFY_REFLECT(TCN_SELCHANGE, &CSelfTab::OnSelChange)
END_MESSAGE_MAP()

std::wstring ItemText(const CTabCtrl& tab, int nItem)
{
	wchar_t sz[64] = {};
	TCITEM item = {};
	item.mask = TCIF_TEXT;
	item.pszText = sz;
	item.cchTextMax = 64;
	if (!tab.GetItem(nItem, &item)) return L"<none>";
	return sz;
}

class TabCtrlTest : public ::testing::Test
{
protected:
	void Make(CTabCtrl& tab, DWORD dwStyle = 0)
	{
		ASSERT_TRUE(tab.Create(WS_VISIBLE | dwStyle, CRect(10, 10, 390, 250), &m_parent, kTabID));
		ASSERT_EQ(0, tab.InsertItem(0, L"First"));
		ASSERT_EQ(1, tab.InsertItem(1, L"Second"));
		ASSERT_EQ(2, tab.InsertItem(2, L"Third"));
	}
	CTabParent m_parent;
};

TEST_F(TabCtrlTest, ItemsInsertedReadChangedAndDeleted)
{
	CTabCtrl tab;
	Make(tab);
	EXPECT_EQ(3, tab.GetItemCount());
	EXPECT_EQ(L"Second", ItemText(tab, 1));

	// Inserting in front moves the others up.
	EXPECT_EQ(0, tab.InsertItem(TCIF_TEXT | TCIF_PARAM, 0, L"Zero", 0, 77));
	EXPECT_EQ(L"Zero", ItemText(tab, 0));
	EXPECT_EQ(L"First", ItemText(tab, 1));
	TCITEM item = {};
	item.mask = TCIF_PARAM;
	ASSERT_TRUE(tab.GetItem(0, &item));
	EXPECT_EQ(77, item.lParam);

	wchar_t szNew[] = L"Renamed";
	item.mask = TCIF_TEXT;
	item.pszText = szNew;
	ASSERT_TRUE(tab.SetItem(2, &item));
	EXPECT_EQ(L"Renamed", ItemText(tab, 2));

	ASSERT_TRUE(tab.SetItemState(1, TCIS_HIGHLIGHTED, TCIS_HIGHLIGHTED));
	EXPECT_EQ(DWORD(TCIS_HIGHLIGHTED), tab.GetItemState(1, TCIS_HIGHLIGHTED));
	EXPECT_EQ(DWORD(0), tab.GetItemState(2, TCIS_HIGHLIGHTED));

	ASSERT_TRUE(tab.DeleteItem(0));
	EXPECT_EQ(3, tab.GetItemCount());
	EXPECT_EQ(L"First", ItemText(tab, 0));
	EXPECT_FALSE(tab.DeleteItem(5));
	EXPECT_EQ(L"<none>", ItemText(tab, 5));
	ASSERT_TRUE(tab.DeleteAllItems());
	EXPECT_EQ(0, tab.GetItemCount());
}

TEST_F(TabCtrlTest, SelectionAndFocus)
{
	CTabCtrl tab;
	Make(tab);
	EXPECT_EQ(0, tab.GetCurSel());
	EXPECT_EQ(0, tab.SetCurSel(2));   // the previous selection
	EXPECT_EQ(2, tab.GetCurSel());
	EXPECT_EQ(2, tab.GetCurFocus());
	EXPECT_EQ(-1, tab.SetCurSel(7));  // out of range: refused, the selection stays
	EXPECT_EQ(2, tab.GetCurSel());
	// Setting the selection from code does not notify.
	EXPECT_TRUE(m_parent.m_notifications.empty());
	tab.SetCurFocus(1);
	EXPECT_EQ(1, tab.GetCurFocus());
}

TEST_F(TabCtrlTest, LayoutRectanglesAndHitTest)
{
	CTabCtrl tab;
	Make(tab);
	CRect rc0, rc1, rc2;
	ASSERT_TRUE(tab.GetItemRect(0, &rc0));
	ASSERT_TRUE(tab.GetItemRect(1, &rc1));
	ASSERT_TRUE(tab.GetItemRect(2, &rc2));
	EXPECT_FALSE(rc1.IsRectEmpty());
	EXPECT_LE(rc0.right, rc1.left + 2);    // side by side, left to right
	EXPECT_LT(rc1.left, rc2.left);
	EXPECT_FALSE(tab.GetItemRect(3, &rc2));
	EXPECT_EQ(1, tab.GetRowCount());

	// Hit tests in client coordinates: each tab's centre, and the page below the tabs.
	struct Case { CPoint pt; int nItem; UINT nFlags; };
	const Case cases[] = {
		{ rc0.CenterPoint(), 0, TCHT_ONITEM },
		{ rc1.CenterPoint(), 1, TCHT_ONITEM },
		{ CPoint(rc1.left + 3, rc1.CenterPoint().y), 1, TCHT_ONITEM },
		{ CPoint(100, 200), -1, TCHT_NOWHERE },
	};
	for (const Case& c : cases)
	{
		TCHITTESTINFO hti = { c.pt, 0 };
		EXPECT_EQ(c.nItem, tab.HitTest(&hti)) << c.pt.x << "," << c.pt.y;
		EXPECT_NE(0u, hti.flags & c.nFlags) << c.pt.x << "," << c.pt.y;
	}

	// The page lies below the tab strip inside the window; growing it back gives the window.
	CRect rcClient, rcPage;
	tab.GetClientRect(&rcClient);
	rcPage = rcClient;
	tab.AdjustRect(FALSE, &rcPage);
	EXPECT_GE(rcPage.top, rc0.bottom);
	EXPECT_GT(rcPage.left, rcClient.left);
	EXPECT_LT(rcPage.right, rcClient.right);
	CRect rcBack = rcPage;
	tab.AdjustRect(TRUE, &rcBack);
	EXPECT_EQ(rcClient, rcBack);
}

TEST_F(TabCtrlTest, FixedItemSizeAndPadding)
{
	CTabCtrl fixed;
	Make(fixed, TCS_FIXEDWIDTH);
	fixed.SetItemSize(CSize(90, 30));
	CSize old = fixed.SetItemSize(CSize(70, 24));
	EXPECT_EQ(CSize(90, 30), old);
	CRect rc;
	ASSERT_TRUE(fixed.GetItemRect(1, &rc));
	EXPECT_EQ(70, rc.Width());
	EXPECT_EQ(24, rc.Height());

	// Padding widens every tab of a free-width control by twice the added padding; the control
	// lays its tabs out with it when they change.
	auto padded = [&](int cxPadding) {
		CTabCtrl free;
		free.Create(WS_VISIBLE, CRect(10, 10, 390, 100), &m_parent, kTabID + 1);
		free.SetPadding(CSize(cxPadding, 3));
		free.InsertItem(0, L"Tab");
		CRect rc;
		free.GetItemRect(0, &rc);
		free.DestroyWindow();
		return rc;
	};
	const CRect rcNarrow = padded(6), rcWide = padded(16);
	EXPECT_FALSE(rcNarrow.IsRectEmpty());
	EXPECT_EQ(rcNarrow.Width() + 20, rcWide.Width());
}

TEST_F(TabCtrlTest, ImageListGivenAndTakenBack)
{
	CTabCtrl tab;
	Make(tab);
	CImageList images;
	ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32, 2, 0));
	EXPECT_TRUE(tab.SetImageList(&images) == NULL);
	EXPECT_EQ(images.GetSafeHandle(), reinterpret_cast<HIMAGELIST>(tab.SendMessage(TCM_GETIMAGELIST)));
	// The list's own object comes back, not a temporary of the same handle.
	EXPECT_EQ(&images, tab.GetImageList());
	EXPECT_EQ(0, tab.InsertItem(0, L"Image", 1));
	TCITEM item = {};
	item.mask = TCIF_IMAGE;
	ASSERT_TRUE(tab.GetItem(0, &item));
	EXPECT_EQ(1, item.iImage);

	// A second list replaces the first, which comes back as the previous one.
	CImageList other;
	ASSERT_TRUE(other.Create(16, 16, ILC_COLOR32, 1, 0));
	EXPECT_EQ(&images, tab.SetImageList(&other));
	EXPECT_EQ(&other, tab.GetImageList());
	EXPECT_EQ(&other, tab.SetImageList(NULL));
	EXPECT_TRUE(tab.GetImageList() == NULL);
	EXPECT_TRUE(tab.SendMessage(TCM_GETIMAGELIST) == 0);

	// A list made outside any object answers through a temporary object of its handle.
	HIMAGELIST hBare = ::ImageList_Create(16, 16, ILC_COLOR32, 1, 0);
	ASSERT_TRUE(hBare != NULL);
	EXPECT_TRUE(tab.SetImageList(CImageList::FromHandle(hBare)) == NULL);
	ASSERT_TRUE(tab.GetImageList() != NULL);
	EXPECT_EQ(hBare, tab.GetImageList()->GetSafeHandle());
	EXPECT_TRUE(CImageList::FromHandlePermanent(hBare) == NULL);
	EXPECT_EQ(hBare, tab.SetImageList(NULL)->GetSafeHandle());
	::ImageList_Destroy(hBare);
}

// A click on a tab selects it and the change reaches the control's own handler; the parent's
// own notification handler does not see the handled change.
TEST_F(TabCtrlTest, SelectionChangeReachesTheControlObject)
{
	CSelfTab tab;
	Make(tab);
	CRect rc;
	ASSERT_TRUE(tab.GetItemRect(2, &rc));
	const CPoint pt = rc.CenterPoint();
	tab.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
	tab.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
	EXPECT_EQ(1, tab.m_nChanges);
	EXPECT_EQ(2, tab.m_nSelSeen);
	EXPECT_EQ(2, tab.GetCurSel());
	const auto& seen = m_parent.m_notifications;
	EXPECT_TRUE(std::find(seen.begin(), seen.end(), UINT(TCN_SELCHANGING)) != seen.end());
	EXPECT_TRUE(std::find(seen.begin(), seen.end(), UINT(TCN_SELCHANGE)) == seen.end());
}

// ---------------------------------------------------------------------------------------------
// Tool tips

class ToolTipTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(m_button.Create(L"Tool", WS_VISIBLE | BS_PUSHBUTTON, CRect(20, 20, 140, 60),
			&m_parent, 601));
		ASSERT_TRUE(m_tip.Create(&m_parent, TTS_ALWAYSTIP));
	}
	std::wstring Text(CWnd* pWnd, UINT_PTR nID = 0)
	{
		CString str;
		m_tip.GetText(str, pWnd, nID);
		return std::wstring(str);
	}
	CTabParent m_parent;
	CButton m_button;
	CToolTipCtrl m_tip;
};

TEST_F(ToolTipTest, ToolsOfBothKindsAddedChangedAndRemoved)
{
	EXPECT_EQ(0, m_tip.GetToolCount());
	ASSERT_TRUE(m_tip.AddTool(&m_button, L"Press me"));
	const CRect rcArea(200, 100, 260, 140);
	ASSERT_TRUE(m_tip.AddTool(&m_parent, L"An area", &rcArea, 7));
	ASSERT_TRUE(m_tip.AddTool(&m_parent, 301, CRect(300, 100, 340, 140), 8));
	EXPECT_EQ(3, m_tip.GetToolCount());
	EXPECT_EQ(L"Press me", Text(&m_button));
	EXPECT_EQ(L"An area", Text(&m_parent, 7));
	EXPECT_EQ(L"From the table", Text(&m_parent, 8));

	// A window tool is named by its handle under its parent, a rectangle tool by its id.
	TOOLINFO ti;
	ASSERT_TRUE(m_tip.GetToolInfo(&ti, &m_button));
	EXPECT_EQ(m_parent.m_hWnd, ti.hwnd);
	EXPECT_NE(0u, ti.uFlags & TTF_IDISHWND);
	ASSERT_TRUE(m_tip.GetToolInfo(&ti, &m_parent, 7));
	EXPECT_EQ(0u, ti.uFlags & TTF_IDISHWND);
	EXPECT_EQ(rcArea, CRect(ti.rect));
	EXPECT_FALSE(m_tip.GetToolInfo(&ti, &m_parent, 99));

	TOOLINFO hit;
	ASSERT_TRUE(m_tip.HitTest(&m_parent, CPoint(230, 120), &hit));
	EXPECT_EQ(UINT_PTR(7), hit.uId);
	EXPECT_FALSE(m_tip.HitTest(&m_parent, CPoint(5, 200), &hit));

	m_tip.UpdateTipText(L"Pressed again", &m_button);
	EXPECT_EQ(L"Pressed again", Text(&m_button));
	m_tip.UpdateTipText(302, &m_parent, 7);
	EXPECT_EQ(L"Second from the table", Text(&m_parent, 7));

	const CRect rcMoved(200, 150, 280, 190);
	m_tip.SetToolRect(&m_parent, 7, &rcMoved);
	ASSERT_TRUE(m_tip.GetToolInfo(&ti, &m_parent, 7));
	EXPECT_EQ(rcMoved, CRect(ti.rect));

	m_tip.DelTool(&m_button);
	EXPECT_EQ(2, m_tip.GetToolCount());
	EXPECT_EQ(L"", Text(&m_button));
	m_tip.DelTool(&m_parent, 7);
	m_tip.DelTool(&m_parent, 8);
	EXPECT_EQ(0, m_tip.GetToolCount());

	// No window, no tool.
	CWnd none;
	EXPECT_FALSE(m_tip.AddTool(&none, L"x"));
	EXPECT_FALSE(m_tip.AddTool(NULL, L"x"));
	EXPECT_EQ(0, m_tip.GetToolCount());
}

TEST_F(ToolTipTest, DelaysWidthAndColours)
{
	m_tip.SetDelayTime(TTDT_INITIAL, 40);
	EXPECT_EQ(40, m_tip.GetDelayTime(TTDT_INITIAL));
	// One value sets all three: the initial delay, ten times for the pop, a fifth to reshow.
	m_tip.SetDelayTime(500);
	EXPECT_EQ(500, m_tip.GetDelayTime(TTDT_INITIAL));
	EXPECT_EQ(5000, m_tip.GetDelayTime(TTDT_AUTOPOP));
	EXPECT_EQ(100, m_tip.GetDelayTime(TTDT_RESHOW));

	EXPECT_EQ(-1, m_tip.SetMaxTipWidth(200));
	EXPECT_EQ(200, m_tip.GetMaxTipWidth());
	EXPECT_EQ(200, m_tip.SetMaxTipWidth(300));

	m_tip.SetTipBkColor(RGB(1, 2, 3));
	m_tip.SetTipTextColor(RGB(4, 5, 6));
	EXPECT_EQ(RGB(1, 2, 3), m_tip.GetTipBkColor());
	EXPECT_EQ(RGB(4, 5, 6), m_tip.GetTipTextColor());
}

// The tip shows after a relayed move over the tool (the pointer really over it), and hides on
// Pop and when deactivated.
TEST_F(ToolTipTest, RelayedMoveShowsTheTip)
{
	ASSERT_TRUE(m_tip.AddTool(&m_button, L"Press me"));
	m_tip.SetDelayTime(TTDT_INITIAL, 10);
	m_tip.SetDelayTime(TTDT_AUTOPOP, 30000);
	m_parent.SetForegroundWindow();
	POINT ptScreen = { 60, 20 };
	::ClientToScreen(m_button.m_hWnd, &ptScreen);

	auto relayMove = [&] {
		::SetCursorPos(ptScreen.x, ptScreen.y);
		MSG msg = {};
		msg.hwnd = m_button.m_hWnd;
		msg.message = WM_MOUSEMOVE;
		msg.lParam = MAKELPARAM(60, 20);
		msg.pt = ptScreen;
		msg.time = ::GetTickCount();
		m_tip.RelayEvent(&msg);
	};
	auto shown = [&] { return m_tip.IsWindowVisible() != FALSE; };

	relayMove();
	ASSERT_TRUE(kivo_test::PumpUntil(shown, 5000));
	m_tip.Pop();
	EXPECT_FALSE(shown());

	relayMove();
	ASSERT_TRUE(kivo_test::PumpUntil(shown, 5000));
	m_tip.Activate(FALSE);
	EXPECT_FALSE(shown());
}

} // namespace
