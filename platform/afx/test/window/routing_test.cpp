// Command routing and reflection: commands through the frame to the application, control
// notifications to the parent, reflected notifications to the control first (the _EX forms
// passing them on), WM_CTLCOLOR where a parent's own handler wins, owner-draw through the
// control's virtual DrawItem.
#include "window_test_util.h"

using afxtest::Sequence;

namespace {

const UINT ID_CMD_FRAME = 0x8101;
const UINT ID_CMD_APP = 0x8102;
const UINT ID_CMD_RANGE_FIRST = 0x8110;
const UINT ID_CMD_RANGE_LAST = 0x8114;
const UINT ID_CMD_DISABLED = 0x8120;

Sequence g_trace;

class CRoutingApp : public afxtest::CTestApp
{
protected:
	afx_msg void OnAppCommand() { g_trace.push_back("app:command"); }
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRoutingApp, CWinApp)
	ON_COMMAND(ID_CMD_APP, &CRoutingApp::OnAppCommand)
END_MESSAGE_MAP()

class CRoutingFrame : public CFrameWnd
{
public:
	bool* m_pDeleted = nullptr;
	~CRoutingFrame() { if (m_pDeleted) *m_pDeleted = true; }
protected:
	afx_msg void OnFrameCommand() { g_trace.push_back("frame:command"); }
	afx_msg void OnRange(UINT nID) { g_trace.push_back("frame:range" + std::to_string(nID - ID_CMD_RANGE_FIRST)); }
	afx_msg void OnDisabled() { g_trace.push_back("frame:disabled"); }
	afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRoutingFrame, CFrameWnd)
	ON_COMMAND(ID_CMD_FRAME, &CRoutingFrame::OnFrameCommand)
	ON_COMMAND_RANGE(ID_CMD_RANGE_FIRST, ID_CMD_RANGE_LAST, &CRoutingFrame::OnRange)
	ON_COMMAND(ID_CMD_DISABLED, &CRoutingFrame::OnDisabled)
	ON_UPDATE_COMMAND_UI(ID_CMD_DISABLED, &CRoutingFrame::OnUpdateDisabled)
END_MESSAGE_MAP()

TEST(Routing, CommandsGoToTheFrameThenTheApplication)
{
	CRoutingApp app;
	g_trace.clear();
	bool bDeleted = false;
	CRoutingFrame* pFrame = new CRoutingFrame;
	pFrame->m_pDeleted = &bDeleted;
	ASSERT_TRUE(pFrame->Create(NULL, L"routing"));
	EXPECT_TRUE(pFrame->GetExStyle() & WS_EX_CLIENTEDGE);

	pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_FRAME, 0), 0);
	pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_APP, 0), 0);
	pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_RANGE_FIRST + 3, 1), 0);
	// The update handler disables the command: it is not carried out.
	pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_CMD_DISABLED, 0), 0);
	EXPECT_SEQUENCE((Sequence{ "frame:command", "app:command", "frame:range3" }), g_trace);

	// The frame deletes itself after its window is gone.
	pFrame->DestroyWindow();
	EXPECT_TRUE(bDeleted);
}

// A parent that records the notifications of its children.
class CParentWnd : public CWnd
{
public:
	HBRUSH m_hOwnBrush = NULL;   // non-NULL: the parent colours its controls itself
	CParentWnd() {}
protected:
	afx_msg void OnButton() { g_trace.push_back("parent:BN_CLICKED"); }
	afx_msg void OnEditChange() { g_trace.push_back("parent:EN_CHANGE"); }
	afx_msg void OnNotifyChild(NMHDR*, LRESULT* pResult) { g_trace.push_back("parent:notify"); *pResult = 5; }
	afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
	{
		if (m_hOwnBrush != NULL)
		{
			g_trace.push_back("parent:ctlcolor");
			return m_hOwnBrush;
		}
		return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
	}
	DECLARE_MESSAGE_MAP()
};

const UINT IDC_BUTTON = 1001;
const UINT IDC_EDIT = 1002;
const UINT NM_TEST = (UINT)-1000;

BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
	ON_BN_CLICKED(IDC_BUTTON, &CParentWnd::OnButton)
	ON_EN_CHANGE(IDC_EDIT, &CParentWnd::OnEditChange)
	ON_NOTIFY(NM_TEST, IDC_BUTTON, &CParentWnd::OnNotifyChild)
	ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

// A button that reflects its own notifications; bPassOn makes the _EX handlers hand them on.
class CReflectButton : public CButton
{
public:
	BOOL m_bPassOn = FALSE;
	BOOL m_bTraceColor = FALSE;   // the button asks for its colours whenever it paints
	HBRUSH m_hBrush = NULL;
	int m_nDrawn = 0;
	virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
	{
		m_nDrawn++;
		EXPECT_EQ((UINT)ODT_BUTTON, lpDrawItemStruct->CtlType);
	}
protected:
	afx_msg BOOL OnClicked() { g_trace.push_back("child:BN_CLICKED"); return !m_bPassOn; }
	afx_msg BOOL OnNotifyReflect(NMHDR*, LRESULT* pResult) { g_trace.push_back("child:notify"); *pResult = 9; return !m_bPassOn; }
	afx_msg HBRUSH CtlColor(CDC*, UINT nCtlColor)
	{
		if (m_bTraceColor)
			g_trace.push_back("child:ctlcolor" + std::to_string(nCtlColor));
		return m_hBrush;
	}
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectButton, CButton)
	ON_CONTROL_REFLECT_EX(BN_CLICKED, &CReflectButton::OnClicked)
	ON_NOTIFY_REFLECT_EX(NM_TEST, &CReflectButton::OnNotifyReflect)
	ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

struct ReflectionFixture : public ::testing::Test
{
	CParentWnd parent;
	CReflectButton button;
	CEdit edit;
	void SetUp() override
	{
		g_trace.clear();
		// Hidden: under Xvfb without a window manager every visible top-level window costs
		// seconds when it goes (the system waits for a manager that never answers).
		ASSERT_TRUE(parent.CreateEx(0, NULL, L"parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, NULL, NULL));
		ASSERT_TRUE(button.Create(L"按钮", WS_VISIBLE | BS_PUSHBUTTON, CRect(5, 5, 100, 30), &parent, IDC_BUTTON));
		ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, CRect(5, 40, 100, 60), &parent, IDC_EDIT));
	}
	void TearDown() override { parent.DestroyWindow(); }

	LRESULT SendNotify()
	{
		NMHDR nmhdr;
		nmhdr.hwndFrom = button.m_hWnd;
		nmhdr.idFrom = IDC_BUTTON;
		nmhdr.code = NM_TEST;
		return parent.SendMessage(WM_NOTIFY, IDC_BUTTON, (LPARAM)&nmhdr);
	}
};

TEST_F(ReflectionFixture, ControlNotificationsReachTheParent)
{
	edit.SetWindowText(L"变了");
	EXPECT_SEQUENCE((Sequence{ "parent:EN_CHANGE" }), g_trace);
}

TEST_F(ReflectionFixture, ReflectedCommandReachesTheChildFirst)
{
	// Table: whether the child's _EX handler passes the click on, and what each side sees.
	struct Row { BOOL bPassOn; Sequence expected; };
	const Row rows[] = {
		{ FALSE, { "child:BN_CLICKED" } },
		{ TRUE, { "child:BN_CLICKED", "parent:BN_CLICKED" } },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.bPassOn ? "pass on" : "eat");
		g_trace.clear();
		button.m_bPassOn = row.bPassOn;
		button.SendMessage(BM_CLICK);
		EXPECT_SEQUENCE(row.expected, g_trace);
	}
}

TEST_F(ReflectionFixture, ReflectedNotifyReachesTheChildFirst)
{
	struct Row { BOOL bPassOn; Sequence expected; LRESULT lResult; };
	const Row rows[] = {
		{ FALSE, { "child:notify" }, 9 },
		{ TRUE, { "child:notify", "parent:notify" }, 5 },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.bPassOn ? "pass on" : "eat");
		g_trace.clear();
		button.m_bPassOn = row.bPassOn;
		EXPECT_EQ(row.lResult, SendNotify());
		EXPECT_SEQUENCE(row.expected, g_trace);
	}
}

TEST_F(ReflectionFixture, CtlColorReflectedUnlessTheParentColoursItself)
{
	HBRUSH hChildBrush = (HBRUSH)::GetStockObject(GRAY_BRUSH);
	HBRUSH hParentBrush = (HBRUSH)::GetStockObject(BLACK_BRUSH);
	HDC hDC = ::GetDC(button.m_hWnd);
	button.m_bTraceColor = TRUE;

	// The parent leaves colouring to the base class: the control's own handler answers.
	button.m_hBrush = hChildBrush;
	EXPECT_EQ((LRESULT)hChildBrush, parent.SendMessage(WM_CTLCOLORBTN, (WPARAM)hDC, (LPARAM)button.m_hWnd));
	EXPECT_SEQUENCE((Sequence{ "child:ctlcolor" + std::to_string(CTLCOLOR_BTN) }), g_trace);

	// A control that answers NULL leaves the colours to the default.
	g_trace.clear();
	button.m_hBrush = NULL;
	parent.SendMessage(WM_CTLCOLORBTN, (WPARAM)hDC, (LPARAM)button.m_hWnd);
	EXPECT_SEQUENCE((Sequence{ "child:ctlcolor" + std::to_string(CTLCOLOR_BTN) }), g_trace);

	// The parent colours the control itself: the control is not asked.
	g_trace.clear();
	button.m_hBrush = hChildBrush;
	parent.m_hOwnBrush = hParentBrush;
	EXPECT_EQ((LRESULT)hParentBrush, parent.SendMessage(WM_CTLCOLORBTN, (WPARAM)hDC, (LPARAM)button.m_hWnd));
	EXPECT_SEQUENCE((Sequence{ "parent:ctlcolor" }), g_trace);
	::ReleaseDC(button.m_hWnd, hDC);
}

TEST_F(ReflectionFixture, OwnerDrawnButtonDrawsThroughItsObject)
{
	// The button control itself asks its parent to draw it (here into a memory DC).
	button.ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
	HDC hScreen = ::GetDC(NULL);
	HDC hMem = ::CreateCompatibleDC(hScreen);
	HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 100, 30);
	HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
	button.SendMessage(WM_PRINTCLIENT, (WPARAM)hMem, PRF_CLIENT);
	::SelectObject(hMem, hOld);
	::DeleteObject(hBitmap);
	::DeleteDC(hMem);
	::ReleaseDC(NULL, hScreen);
	EXPECT_EQ(1, button.m_nDrawn);

	// The parent answers the system TRUE.
	DRAWITEMSTRUCT dis = {};
	dis.CtlType = ODT_BUTTON;
	dis.CtlID = IDC_BUTTON;
	dis.hwndItem = button.m_hWnd;
	int nBefore = button.m_nDrawn;
	EXPECT_EQ(TRUE, parent.SendMessage(WM_DRAWITEM, IDC_BUTTON, (LPARAM)&dis));
	EXPECT_EQ(nBefore + 1, button.m_nDrawn);
}

// A parent's own WM_DRAWITEM handler comes first; what it hands to the base class is offered
// to the control (the handler draws one control itself and leaves the others to them).
class CDrawingParent : public CWnd
{
protected:
	afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
	{
		if (nIDCtl == 105)
		{
			g_trace.push_back("parent:draw105");
			return;
		}
		CWnd::OnDrawItem(nIDCtl, lpDrawItemStruct);
	}
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDrawingParent, CWnd)
	ON_WM_DRAWITEM()
END_MESSAGE_MAP()

class CTracingButton : public CButton
{
public:
	virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
	{
		g_trace.push_back("child:draw" + std::to_string(lpDrawItemStruct->CtlID));
	}
};

TEST(Routing, ParentsOwnDrawItemComesBeforeReflection)
{
	CDrawingParent parent;
	ASSERT_TRUE(parent.CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 100, 100, NULL, NULL));
	CTracingButton button105, button106;
	ASSERT_TRUE(button105.Create(L"", BS_OWNERDRAW, CRect(0, 0, 10, 10), &parent, 105));
	ASSERT_TRUE(button106.Create(L"", BS_OWNERDRAW, CRect(0, 0, 10, 10), &parent, 106));
	g_trace.clear();
	for (CButton* pButton : { (CButton*)&button105, (CButton*)&button106 })
	{
		DRAWITEMSTRUCT dis = {};
		dis.CtlType = ODT_BUTTON;
		dis.CtlID = (UINT)pButton->GetDlgCtrlID();
		dis.hwndItem = pButton->m_hWnd;
		EXPECT_EQ(TRUE, parent.SendMessage(WM_DRAWITEM, dis.CtlID, (LPARAM)&dis));
	}
	EXPECT_SEQUENCE((Sequence{ "parent:draw105", "child:draw106" }), g_trace);
	parent.DestroyWindow();
}

TEST_F(ReflectionFixture, NotificationsAreIgnoredDuringUpdateData)
{
	// UpdateData locks out the window's control notifications while it moves data.
	class CLockoutProbe : public CParentWnd
	{
	public:
		virtual void DoDataExchange(CDataExchange* pDX)
		{
			CString strText(L"由数据交换写入");
			DDX_Text(pDX, IDC_EDIT, strText);
		}
	};
	CLockoutProbe probe;
	ASSERT_TRUE(probe.CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 100, 100, NULL, NULL));
	CEdit probeEdit;
	ASSERT_TRUE(probeEdit.Create(WS_VISIBLE, CRect(0, 0, 50, 20), &probe, IDC_EDIT));
	g_trace.clear();
	EXPECT_TRUE(probe.UpdateData(FALSE));
	EXPECT_SEQUENCE(Sequence{}, g_trace);
	probeEdit.SetWindowText(L"用户输入");
	EXPECT_SEQUENCE((Sequence{ "parent:EN_CHANGE" }), g_trace);
	probe.DestroyWindow();
}

// Owner-drawn menu items: WM_DRAWITEM goes to the menu's permanent object; WM_MEASUREITEM to
// the popup that holds the item, found from the menu being tracked for the window.
class COwnerMenu : public CMenu
{
public:
	Sequence* m_pTrace = nullptr;
	std::string m_name;
	virtual void DrawItem(LPDRAWITEMSTRUCT lpDIS)
	{
		m_pTrace->push_back(m_name + ":draw" + std::to_string(lpDIS->itemID));
	}
	virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMIS)
	{
		m_pTrace->push_back(m_name + ":measure" + std::to_string(lpMIS->itemID));
		lpMIS->itemHeight = 20;
	}
};

TEST(Routing, OwnerDrawnMenuItemsReachTheMenuObject)
{
	Sequence trace;
	CWnd wnd;
	ASSERT_TRUE(wnd.CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 10, 10, NULL, NULL));
	COwnerMenu top, sub;
	top.m_pTrace = sub.m_pTrace = &trace;
	top.m_name = "top";
	sub.m_name = "sub";
	ASSERT_TRUE(top.CreatePopupMenu());
	ASSERT_TRUE(sub.CreatePopupMenu());
	::AppendMenu(sub.m_hMenu, MF_OWNERDRAW, 501, NULL);
	::AppendMenu(top.m_hMenu, MF_OWNERDRAW, 500, NULL);
	::AppendMenu(top.m_hMenu, MF_POPUP, (UINT_PTR)sub.m_hMenu, L"子菜单");

	DRAWITEMSTRUCT dis = {};
	dis.CtlType = ODT_MENU;
	dis.itemID = 501;
	dis.hwndItem = (HWND)sub.m_hMenu;
	EXPECT_EQ(TRUE, wnd.SendMessage(WM_DRAWITEM, 0, (LPARAM)&dis));

	_AFX_THREAD_STATE* pState = AfxGetThreadState();
	pState->m_hTrackingWindow = wnd.m_hWnd;
	pState->m_hTrackingMenu = top.m_hMenu;
	MEASUREITEMSTRUCT mis = {};
	mis.CtlType = ODT_MENU;
	mis.itemID = 501;
	wnd.SendMessage(WM_MEASUREITEM, 0, (LPARAM)&mis);
	mis.itemID = 500;
	wnd.SendMessage(WM_MEASUREITEM, 0, (LPARAM)&mis);
	pState->m_hTrackingWindow = NULL;
	pState->m_hTrackingMenu = NULL;
	EXPECT_SEQUENCE((Sequence{ "sub:draw501", "sub:measure501", "top:measure500" }), trace);

	// The popup is destroyed with its parent menu: its object lets go of it first.
	sub.Detach();
	wnd.DestroyWindow();
}

} // namespace
