// Colours and owner-draw of real controls in a dialog on the test display: the control type
// each control's colour request carries (a read-only or disabled edit asks as a static), the
// dialog's own request, the order parent handler -> control's reflected handler and the brush
// that then paints the control; an owner-drawn button's DRAWITEMSTRUCT in its states; the
// children of the two drop-down combo boxes and their drop notifications; an owner-drawn combo
// box draws its field and its list items through its own object.
#include "window_test_util.h"
#include "res/dialog_test_ids.h"
#include <map>

using afxtest::Sequence;

namespace {

Sequence g_trace;
const COLORREF kEditColour = RGB(255, 0, 0);
const COLORREF kButtonColour = RGB(0, 255, 0);

// An edit that colours itself through the reflected colour request.
class CColourEdit : public CEdit
{
public:
	CBrush m_brush;
	UINT m_nLastType = (UINT)-1;
	CColourEdit() { m_brush.CreateSolidBrush(kEditColour); }

protected:
	afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor)
	{
		m_nLastType = nCtlColor;
		g_trace.push_back("edit" + std::to_string(GetDlgCtrlID()) + ":" + std::to_string(nCtlColor));
		pDC->SetBkColor(kEditColour);
		return m_brush;
	}
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColourEdit, CEdit)
	ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class COwnerButton : public CButton
{
public:
	std::vector<DRAWITEMSTRUCT> m_draws;
	virtual void DrawItem(LPDRAWITEMSTRUCT lpDIS)
	{
		m_draws.push_back(*lpDIS);
		g_trace.push_back("button:DrawItem");
		CDC::FromHandle(lpDIS->hDC)->FillSolidRect(&lpDIS->rcItem, kButtonColour);
	}
};

class COwnerCombo : public CComboBox
{
public:
	std::vector<DRAWITEMSTRUCT> m_draws;
	virtual void DrawItem(LPDRAWITEMSTRUCT lpDIS)
	{
		m_draws.push_back(*lpDIS);
		CDC::FromHandle(lpDIS->hDC)->FillSolidRect(&lpDIS->rcItem, kButtonColour);
	}
};

class CColourDialog : public CDialog
{
public:
	CColourDialog() : CDialog(IDD_COLOURS) {}
	CColourEdit m_edit;
	CColourEdit m_readOnly;
	COwnerButton m_owner;
	CComboBox m_dropDown;
	CComboBox m_dropList;
	COwnerCombo m_ownerCombo;
	std::map<int, UINT> m_types;   // control id (0: the dialog) -> the last control type

protected:
	virtual void DoDataExchange(CDataExchange* pDX)
	{
		DDX_Control(pDX, IDC_EDIT1, m_edit);
		DDX_Control(pDX, IDC_READONLY, m_readOnly);
		DDX_Control(pDX, IDC_OWNERDRAW, m_owner);
		DDX_Control(pDX, IDC_DROPDOWN, m_dropDown);
		DDX_Control(pDX, IDC_COMBO, m_dropList);
		DDX_Control(pDX, IDC_OWNERCOMBO, m_ownerCombo);
	}
	afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
	{
		int nID = pWnd->m_hWnd == m_hWnd ? 0 : pWnd->GetDlgCtrlID();
		m_types[nID] = nCtlColor;
		g_trace.push_back("dialog" + std::to_string(nID) + ":" + std::to_string(nCtlColor));
		return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
	}
	afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDIS)
	{
		g_trace.push_back("dialog:drawitem" + std::to_string(nIDCtl));
		CDialog::OnDrawItem(nIDCtl, lpDIS);
	}
	afx_msg void OnDropDown() { g_trace.push_back("CBN_DROPDOWN"); }
	afx_msg void OnCloseUp() { g_trace.push_back("CBN_CLOSEUP"); }
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColourDialog, CDialog)
	ON_WM_CTLCOLOR()
	ON_WM_DRAWITEM()
	ON_CBN_DROPDOWN(IDC_COMBO, &CColourDialog::OnDropDown)
	ON_CBN_CLOSEUP(IDC_COMBO, &CColourDialog::OnCloseUp)
END_MESSAGE_MAP()

// The colour of a client pixel as the window shows it.
COLORREF ClientPixel(CWnd& wnd, int x, int y)
{
	HDC hDC = ::GetDC(wnd.m_hWnd);
	COLORREF cr = ::GetPixel(hDC, x, y);
	::ReleaseDC(wnd.m_hWnd, hDC);
	return cr;
}

// Where the pair (first, second) stands next to each other in the trace.
bool Adjacent(const Sequence& trace, const std::string& first, const std::string& second)
{
	for (size_t i = 0; i + 1 < trace.size(); i++)
		if (trace[i] == first && trace[i + 1] == second)
			return true;
	return false;
}

class CtlColorFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		g_trace.clear();
		ASSERT_TRUE(m_dlg.Create(IDD_COLOURS));
		m_dlg.SetWindowPos(&CWnd::wndTopMost, 20, 20, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
		m_dlg.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
	}
	void TearDown() override { m_dlg.DestroyWindow(); }
	CColourDialog m_dlg;
};

} // namespace

TEST_F(CtlColorFixture, EachControlAsksWithItsType)
{
	const struct { int nID; UINT nType; } cases[] = {
		{ 0, CTLCOLOR_DLG },
		{ IDC_EDIT1, CTLCOLOR_EDIT },
		{ IDC_READONLY, CTLCOLOR_STATIC },    // read-only edits ask as statics
		{ IDC_DISABLED, CTLCOLOR_STATIC },    // and so do disabled ones
		{ IDC_STATIC_TEXT, CTLCOLOR_STATIC },
		{ IDC_PUSH, CTLCOLOR_BTN },
		{ IDC_LIST, CTLCOLOR_LISTBOX },
		{ IDC_SCROLL, CTLCOLOR_SCROLLBAR },
	};
	ASSERT_TRUE(afxtest::PumpUntil([&] {
		for (const auto& c : cases)
			if (m_dlg.m_types.count(c.nID) == 0)
				return false;
		return true;
	}, 5000));
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.nID);
		EXPECT_EQ(c.nType, m_dlg.m_types[c.nID]);
	}
}

TEST_F(CtlColorFixture, ParentFirstThenTheControlWhoseBrushPaints)
{
	// The dialog's handler runs first; its base offers the request to the control's object,
	// which gets the same control type (a read-only edit: CTLCOLOR_STATIC).
	ASSERT_TRUE(afxtest::PumpUntil([&] {
		return m_dlg.m_edit.m_nLastType != (UINT)-1 && m_dlg.m_readOnly.m_nLastType != (UINT)-1;
	}, 5000));
	std::string edit = std::to_string(IDC_EDIT1), readOnly = std::to_string(IDC_READONLY);
	EXPECT_TRUE(Adjacent(g_trace, "dialog" + edit + ":1", "edit" + edit + ":1"))
		<< afxtest::Join(g_trace);
	EXPECT_TRUE(Adjacent(g_trace, "dialog" + readOnly + ":6", "edit" + readOnly + ":6"))
		<< afxtest::Join(g_trace);

	// The control's brush is what the edit's background shows.
	CRect rc;
	m_dlg.m_edit.GetClientRect(&rc);
	EXPECT_TRUE(afxtest::PumpUntil([&] {
		return ClientPixel(m_dlg.m_edit, rc.right - 3, rc.Height() / 2) == kEditColour;
	}, 3000)) << std::hex << ClientPixel(m_dlg.m_edit, rc.right - 3, rc.Height() / 2);
}

TEST_F(CtlColorFixture, OwnerDrawnButtonDrawsThroughTheParentInEachState)
{
	COwnerButton& button = m_dlg.m_owner;
	ASSERT_TRUE(afxtest::PumpUntil([&] { return !button.m_draws.empty(); }, 5000));
	EXPECT_TRUE(Adjacent(g_trace, "dialog:drawitem" + std::to_string(IDC_OWNERDRAW),
		"button:DrawItem")) << afxtest::Join(g_trace);
	const DRAWITEMSTRUCT& first = button.m_draws.front();
	EXPECT_EQ((UINT)ODT_BUTTON, first.CtlType);
	EXPECT_EQ((UINT)IDC_OWNERDRAW, first.CtlID);
	EXPECT_EQ(button.m_hWnd, first.hwndItem);
	EXPECT_EQ((UINT)ODA_DRAWENTIRE, first.itemAction);
	CRect rcClient;
	button.GetClientRect(&rcClient);
	EXPECT_EQ(rcClient, CRect(first.rcItem));
	EXPECT_TRUE(afxtest::PumpUntil([&] {
		return ClientPixel(button, rcClient.Width() / 2, rcClient.Height() / 2) == kButtonColour;
	}, 3000));

	// Pressed, released, disabled: each redraw carries the state.
	const struct { const char* pszName; std::function<void()> change; UINT nState; bool bSet; } steps[] = {
		{ "pressed", [&] { button.SetState(TRUE); }, ODS_SELECTED, true },
		{ "released", [&] { button.SetState(FALSE); }, ODS_SELECTED, false },
		{ "disabled", [&] { button.EnableWindow(FALSE); }, ODS_DISABLED, true },
	};
	for (const auto& step : steps)
	{
		SCOPED_TRACE(step.pszName);
		size_t nBefore = button.m_draws.size();
		step.change();
		button.UpdateWindow();
		ASSERT_TRUE(afxtest::PumpUntil([&] { return button.m_draws.size() > nBefore; }, 3000));
		EXPECT_EQ(step.bSet, (button.m_draws.back().itemState & step.nState) != 0);
	}
}

TEST_F(CtlColorFixture, ComboBoxChildrenAndDropNotifications)
{
	COMBOBOXINFO info = {};
	ASSERT_TRUE(m_dlg.m_dropDown.GetComboBoxInfo(&info));
	wchar_t szClass[32] = {};
	::GetClassName(info.hwndItem, szClass, 32);
	EXPECT_STREQ(L"Edit", szClass);
	EXPECT_EQ(m_dlg.m_dropDown.m_hWnd, ::GetParent(info.hwndItem));
	EXPECT_EQ(m_dlg.m_dropDown.m_hWnd, info.hwndCombo);
	ASSERT_NE((HWND)NULL, info.hwndList);
	::GetClassName(info.hwndList, szClass, 32);
	EXPECT_STREQ(L"ComboLBox", szClass);

	// The combo's own edit, bound to an object, colours itself: the combo box (a bound window
	// too) offers the edit's request to it through the base OnCtlColor.
	CColourEdit comboEdit;
	ASSERT_TRUE(comboEdit.SubclassWindow(info.hwndItem));
	comboEdit.RedrawWindow();
	EXPECT_TRUE(afxtest::PumpUntil([&] { return comboEdit.m_nLastType == CTLCOLOR_EDIT; }, 3000));
	CRect rcEdit;
	comboEdit.GetClientRect(&rcEdit);
	EXPECT_TRUE(afxtest::PumpUntil([&] {
		return ClientPixel(comboEdit, rcEdit.right - 2, rcEdit.Height() / 2) == kEditColour;
	}, 3000));
	comboEdit.UnsubclassWindow();

	// A drop-down list has no edit of its own.
	COMBOBOXINFO listInfo = {};
	ASSERT_TRUE(m_dlg.m_dropList.GetComboBoxInfo(&listInfo));
	EXPECT_TRUE(listInfo.hwndItem == NULL || listInfo.hwndItem == m_dlg.m_dropList.m_hWnd);
	EXPECT_NE((HWND)NULL, listInfo.hwndList);

	m_dlg.m_dropList.AddString(L"甲");
	m_dlg.m_dropList.AddString(L"乙");
	g_trace.clear();
	m_dlg.m_dropList.ShowDropDown(TRUE);
	EXPECT_TRUE(m_dlg.m_dropList.GetDroppedState());
	EXPECT_TRUE(::IsWindowVisible(listInfo.hwndList));
	m_dlg.m_dropList.ShowDropDown(FALSE);
	EXPECT_FALSE(m_dlg.m_dropList.GetDroppedState());
	Sequence notifications;
	for (const std::string& entry : g_trace)
		if (entry.compare(0, 4, "CBN_") == 0)
			notifications.push_back(entry);
	EXPECT_SEQUENCE((Sequence{ "CBN_DROPDOWN", "CBN_CLOSEUP" }), notifications);
}

TEST_F(CtlColorFixture, OwnerDrawnComboDrawsFieldAndListThroughItsObject)
{
	COwnerCombo& combo = m_dlg.m_ownerCombo;
	combo.AddString(L"甲");
	combo.AddString(L"乙");
	combo.SetCurSel(1);
	combo.m_draws.clear();
	combo.RedrawWindow();
	ASSERT_TRUE(afxtest::PumpUntil([&] { return !combo.m_draws.empty(); }, 3000));
	// The selection field: the selected item, marked as the combo's edit part.
	const DRAWITEMSTRUCT& field = combo.m_draws.back();
	EXPECT_EQ((UINT)ODT_COMBOBOX, field.CtlType);
	EXPECT_EQ((UINT)IDC_OWNERCOMBO, field.CtlID);
	EXPECT_EQ(combo.m_hWnd, field.hwndItem);
	EXPECT_EQ(1u, field.itemID);
	EXPECT_TRUE(field.itemState & ODS_COMBOBOXEDIT);

	// The dropped list's items come to the combo's object too (never to a list object).
	combo.m_draws.clear();
	combo.ShowDropDown(TRUE);
	auto listItemDrawn = [&](UINT nItem) {
		for (const DRAWITEMSTRUCT& dis : combo.m_draws)
			if (dis.itemID == nItem && !(dis.itemState & ODS_COMBOBOXEDIT))
				return dis.hwndItem == combo.m_hWnd && dis.CtlType == ODT_COMBOBOX;
		return false;
	};
	EXPECT_TRUE(afxtest::PumpUntil([&] { return listItemDrawn(0) && listItemDrawn(1); }, 3000));
	combo.ShowDropDown(FALSE);
}

TEST_F(CtlColorFixture, PushButtonTurnedOwnerDrawnAtRunTime)
{
	// A push button given BS_OWNERDRAW after creation (keeping its other style bits) is drawn
	// by its object from then on.
	COwnerButton button;
	ASSERT_TRUE(button.SubclassDlgItem(IDC_PUSH, &m_dlg));
	DWORD dwOther = button.GetStyle() & ~(DWORD)BS_TYPEMASK;
	button.SetButtonStyle(BS_OWNERDRAW);
	EXPECT_EQ((UINT)BS_OWNERDRAW, button.GetButtonStyle());
	EXPECT_EQ(dwOther, button.GetStyle() & ~(DWORD)BS_TYPEMASK);
	button.Invalidate();
	ASSERT_TRUE(afxtest::PumpUntil([&] { return !button.m_draws.empty(); }, 3000));
	EXPECT_EQ((UINT)IDC_PUSH, button.m_draws.back().CtlID);
	EXPECT_EQ((UINT)ODT_BUTTON, button.m_draws.back().CtlType);
	button.UnsubclassWindow();
}
