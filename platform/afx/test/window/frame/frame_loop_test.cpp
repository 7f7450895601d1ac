// A program's main frame and the application's loop around it: a frame on a window class of
// the program's own, created hidden and restyled in OnCreate, its commands, its close and
// self-deletion; the loop's walk for a modeless dialog of the desktop (Tab and Enter), thread
// timers, and modal dialogs without a parent that nest inside socket and timer callbacks while
// the main frame is hidden; hot keys.
#include <winsock2.h>
#include "../window_test_util.h"
#include "../res/dialog_test_ids.h"
#include "afxcmn.h"
#include "user_input.h"

using afxtest::Sequence;

namespace {

Sequence g_trace;

const wchar_t kFrameClass[] = L"AfxTestMainFrame";
const DWORD kFrameStyle = WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
const UINT kPaneButton = 100;

// The program's own frame class: double clicks, the arrow, no background, no menu.
BOOL RegisterFrameClass()
{
	WNDCLASS wc = {};
	wc.style = CS_DBLCLKS;
	wc.lpfnWndProc = ::DefWindowProc;
	wc.hInstance = AfxGetInstanceHandle();
	wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
	wc.lpszClassName = kFrameClass;
	return AfxRegisterClass(&wc);
}

bool g_bFrameDeleted = false;
Sequence g_preTranslated;   // key and mouse messages offered to the main frame

// A main frame as a program makes it: its own style in OnCreate, a pane and a button child, a
// command handled in OnCommand ahead of the map, the close recorded.
class CMainFrame : public CFrameWnd
{
public:
	bool m_bFailCreate = false;
	CButton m_button;
	CWnd m_pane;

	CMainFrame() { g_bFrameDeleted = false; }
	virtual ~CMainFrame() { g_bFrameDeleted = true; }

	virtual BOOL PreTranslateMessage(MSG* pMsg)
	{
		if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_MOUSEMOVE)
		{
			std::string who = pMsg->hwnd == m_button.m_hWnd ? "button" :
				pMsg->hwnd == m_hWnd ? "frame" : "other";
			g_preTranslated.push_back(who + (pMsg->message == WM_KEYDOWN ? ":key" : ":move"));
		}
		return CFrameWnd::PreTranslateMessage(pMsg);
	}
	virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam)
	{
		if (LOWORD(wParam) == kPaneButton)
		{
			g_trace.push_back("OnCommand:button");
			return TRUE;
		}
		return CFrameWnd::OnCommand(wParam, lParam);
	}

protected:
	afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
	{
		if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
			return -1;
		if (m_bFailCreate)
			return -1;
		ModifyStyle(WS_CAPTION, WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
		ModifyStyleEx(WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | 0x00800000, 0);
		m_pane.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
			AFX_IDW_PANE_FIRST);
		m_button.Create(L"按钮", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kPaneButton);
		return 0;
	}
	afx_msg void OnClose()
	{
		g_trace.push_back("OnClose");
		CFrameWnd::OnClose();
	}
	afx_msg void OnMapCommand() { g_trace.push_back("map:201"); }
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
	ON_WM_CREATE()
	ON_WM_CLOSE()
	ON_COMMAND(201, &CMainFrame::OnMapCommand)
END_MESSAGE_MAP()

class CFrameApp : public afxtest::CTestApp
{
public:
	int m_nExitCalls = 0;
	virtual int ExitInstance()
	{
		m_nExitCalls++;
		return CWinApp::ExitInstance();
	}
protected:
	afx_msg void OnAppCommand() { g_trace.push_back("app:202"); }
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CFrameApp, afxtest::CTestApp)
	ON_COMMAND(202, &CFrameApp::OnAppCommand)
END_MESSAGE_MAP()

CMainFrame* MakeMainFrame()
{
	if (!RegisterFrameClass())
		return nullptr;
	CMainFrame* pFrame = new CMainFrame;
	if (!pFrame->Create(kFrameClass, L"游戏大厅", kFrameStyle, CRect(0, 0, 0, 0), NULL, NULL, 0))
		return nullptr;   // deleted itself
	return pFrame;
}

TEST(MainFrame, CreatedHiddenOnTheProgramsClassAndRestyledInOnCreate)
{
	// A class registered before is registered again without complaint.
	ASSERT_TRUE(RegisterFrameClass());
	CMainFrame* pFrame = MakeMainFrame();
	ASSERT_NE(nullptr, pFrame);
	EXPECT_EQ(pFrame, CWnd::FromHandlePermanent(pFrame->m_hWnd));
	wchar_t szClass[64] = {};
	::GetClassName(pFrame->m_hWnd, szClass, 64);
	EXPECT_STREQ(kFrameClass, szClass);
	CString strTitle;
	pFrame->GetWindowText(strTitle);
	EXPECT_STREQ(L"游戏大厅", (LPCTSTR)strTitle);
	EXPECT_FALSE(pFrame->IsWindowVisible());
	DWORD dwStyle = pFrame->GetStyle();
	EXPECT_EQ(0u, dwStyle & WS_CAPTION);
	EXPECT_EQ((DWORD)(WS_MINIMIZEBOX | WS_MAXIMIZEBOX), dwStyle & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
	EXPECT_EQ(0u, pFrame->GetExStyle() & (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | 0x00800000));
	EXPECT_EQ(nullptr, pFrame->GetParent());

	// The pane child fills the client area whenever the frame is sized.
	pFrame->MoveWindow(20, 20, 420, 300);
	CRect client, pane;
	pFrame->GetClientRect(&client);
	pFrame->m_pane.GetWindowRect(&pane);
	pFrame->ScreenToClient(&pane);
	EXPECT_EQ(client, pane);

	// Commands: the frame's OnCommand first, then its map, then the application; an unknown
	// command is not taken.
	CFrameApp app;
	struct Row { UINT nID; bool bFromButton; Sequence expected; };
	const Row rows[] = {
		{ kPaneButton, true, { "OnCommand:button" } },
		{ 201, false, { "map:201" } },
		{ 202, false, { "app:202" } },
		{ 203, false, {} },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.nID);
		g_trace.clear();
		LPARAM lParam = row.bFromButton ? (LPARAM)pFrame->m_button.m_hWnd : 0;
		WPARAM wParam = MAKEWPARAM(row.nID, row.bFromButton ? BN_CLICKED : 0);
		pFrame->SendMessage(WM_COMMAND, wParam, lParam);
		EXPECT_SEQUENCE(row.expected, g_trace);
	}

	// WM_CLOSE destroys the frame, and the frame deletes itself.
	g_trace.clear();
	HWND hWnd = pFrame->m_hWnd;
	pFrame->SendMessage(WM_CLOSE);
	EXPECT_FALSE(::IsWindow(hWnd));
	EXPECT_TRUE(g_bFrameDeleted);
	EXPECT_SEQUENCE((Sequence{ "OnClose" }), g_trace);
}

TEST(MainFrame, FailedOnCreateFailsCreateAndDeletesTheFrame)
{
	ASSERT_TRUE(RegisterFrameClass());
	CMainFrame* pFrame = new CMainFrame;
	pFrame->m_bFailCreate = true;
	EXPECT_FALSE(pFrame->Create(kFrameClass, L"失败", kFrameStyle, CRect(0, 0, 0, 0)));
	EXPECT_TRUE(g_bFrameDeleted);
	EXPECT_EQ(NULL, ::FindWindow(kFrameClass, L"失败"));
}

// ---------------------------------------------------------------------------------------------
// The application's loop with the hidden main frame: a modeless dialog of the desktop takes
// Tab and Enter through the walk; the frame is offered the messages of its own tree only.

class CDesktopDialog : public CDialog
{
public:
	CDesktopDialog() : CDialog(IDD_KEYS) {}
	HWND m_hFocusAtOK = NULL;
protected:
	virtual void OnOK()
	{
		m_hFocusAtOK = ::GetFocus();
		g_trace.push_back("dialog:OnOK");
		// The program closes its main frame; the loop ends with it.
		AfxGetMainWnd()->PostMessage(WM_CLOSE);
	}
};

CDesktopDialog* g_pDesktopDialog = nullptr;

void CALLBACK GiveUp(HWND, UINT, UINT_PTR nIDEvent, DWORD)
{
	::KillTimer(NULL, nIDEvent);
	g_trace.push_back("gave up");
	::PostQuitMessage(99);
}

// The script runs from a thread timer, dispatched by the application's own loop.
void CALLBACK StartScript(HWND, UINT, UINT_PTR nIDEvent, DWORD)
{
	::KillTimer(NULL, nIDEvent);
	g_trace.push_back("thread timer");
	CMainFrame* pFrame = static_cast<CMainFrame*>(AfxGetMainWnd());
	// A message of the frame's own tree is offered to the frame on the way.
	pFrame->m_button.PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));

	g_pDesktopDialog->Create(IDD_KEYS, CWnd::GetDesktopWindow());
	g_pDesktopDialog->ShowWindow(SW_SHOW);
	HWND hEdit1 = ::GetDlgItem(g_pDesktopDialog->m_hWnd, IDC_EDIT1);
	HWND hEdit2 = ::GetDlgItem(g_pDesktopDialog->m_hWnd, IDC_EDIT2);
	g_pDesktopDialog->SetForegroundWindow();
	::SetFocus(hEdit1);
	::PostMessage(hEdit1, WM_KEYDOWN, VK_TAB, 1);
	::PostMessage(hEdit2, WM_KEYDOWN, VK_RETURN, 1);
}

TEST(ApplicationLoop, DesktopDialogTakesTabAndEnterThenClosingTheFrameEndsTheLoop)
{
	g_trace.clear();
	g_preTranslated.clear();
	CFrameApp app;
	CMainFrame* pFrame = MakeMainFrame();
	ASSERT_NE(nullptr, pFrame);
	app.m_pMainWnd = pFrame;
	CDesktopDialog dlg;
	g_pDesktopDialog = &dlg;

	UINT_PTR nStart = ::SetTimer(NULL, 0, 20, StartScript);
	UINT_PTR nGiveUp = ::SetTimer(NULL, 0, 10000, GiveUp);
	int nResult = app.Run();
	::KillTimer(NULL, nStart);
	::KillTimer(NULL, nGiveUp);

	EXPECT_EQ(0, nResult);
	EXPECT_EQ(1, app.m_nExitCalls);
	ASSERT_TRUE(::IsWindow(dlg.m_hWnd));
	// The dialog belongs to no window: the desktop is its parent.
	EXPECT_EQ(NULL, ::GetWindow(dlg.m_hWnd, GW_OWNER));
	// Tab moved the focus to the second edit before Enter reached OnOK.
	EXPECT_EQ(::GetDlgItem(dlg.m_hWnd, IDC_EDIT2), dlg.m_hFocusAtOK);
	EXPECT_SEQUENCE((Sequence{ "thread timer", "dialog:OnOK", "OnClose" }), g_trace);
	// The frame saw its button's message on the way; the dialog's keys never reached it.
	EXPECT_SEQUENCE((Sequence{ "button:move" }), g_preTranslated);
	EXPECT_TRUE(g_bFrameDeleted);
	EXPECT_EQ(nullptr, app.m_pMainWnd);
	dlg.DestroyWindow();
	g_pDesktopDialog = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Modal dialogs without a parent while the main frame is hidden: the main frame owns them and
// is disabled while they run; their loops go on dispatching socket notifications and thread
// timers, and a notification or a timer may open the next modal dialog inside.

const UINT WM_SOCKET_NOTIFY = WM_USER + 100;

class CStepDialog;
CStepDialog* g_pSocketDialog = nullptr;   // opened by the socket notification
CStepDialog* g_pTimerDialog = nullptr;    // opened by the thread timer inside it

std::string OwnerName(HWND hOwner);

class CStepDialog : public CDialog
{
public:
	CStepDialog(const char* pszName, int nResult) : CDialog(IDD_KEYS), m_pszName(pszName),
		m_nResult(nResult) {}
	const char* m_pszName;
	int m_nResult;
	std::function<void()> m_onInit;

	void Finish() { EndDialog(m_nResult); }

protected:
	virtual BOOL OnInitDialog()
	{
		CDialog::OnInitDialog();
		HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER);
		g_trace.push_back(std::string(m_pszName) + ":owner=" + OwnerName(hOwner) +
			(::IsWindowEnabled(hOwner) ? " enabled" : " disabled"));
		// Shown and active now, so that the next dialog without a parent finds it as the main
		// frame's active popup.
		ShowWindow(SW_SHOW);
		SetActiveWindow();
		if (m_onInit)
			m_onInit();
		return TRUE;
	}
	afx_msg LRESULT OnFinish(WPARAM, LPARAM)
	{
		Finish();
		return 0;
	}
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CStepDialog, CDialog)
	ON_MESSAGE(WM_APP + 5, &CStepDialog::OnFinish)
END_MESSAGE_MAP()

CStepDialog* g_pOuterDialog = nullptr;

std::string OwnerName(HWND hOwner)
{
	if (hOwner == NULL)
		return "none";
	if (hOwner == AfxGetMainWnd()->GetSafeHwnd())
		return "main";
	if (g_pOuterDialog != nullptr && hOwner == g_pOuterDialog->m_hWnd)
		return "outer";
	if (g_pSocketDialog != nullptr && hOwner == g_pSocketDialog->m_hWnd)
		return "socket";
	return "other";
}

void CALLBACK OpenFromTimer(HWND, UINT, UINT_PTR nIDEvent, DWORD)
{
	::KillTimer(NULL, nIDEvent);
	g_trace.push_back("thread timer");
	CStepDialog dlg("timer", 3);
	g_pTimerDialog = &dlg;
	dlg.m_onInit = [&dlg] { dlg.PostMessage(WM_APP + 5); };
	INT_PTR nResult = dlg.DoModal();
	g_pTimerDialog = nullptr;
	g_trace.push_back("timer returned " + std::to_string(nResult));
	g_pSocketDialog->Finish();
}

// The socket's window: the notifications of a listening socket, as a connection library gets
// them.
class CSocketWnd : public CWnd
{
public:
	SOCKET m_listener = INVALID_SOCKET;
	SOCKET m_accepted = INVALID_SOCKET;
protected:
	afx_msg LRESULT OnSocketNotify(WPARAM, LPARAM lParam)
	{
		if (WSAGETSELECTEVENT(lParam) != FD_ACCEPT || m_accepted != INVALID_SOCKET)
			return 0;
		m_accepted = ::accept(m_listener, NULL, NULL);
		g_trace.push_back("socket accept");
		CStepDialog dlg("socket", 2);
		g_pSocketDialog = &dlg;
		dlg.m_onInit = [] { ::SetTimer(NULL, 0, 20, OpenFromTimer); };
		INT_PTR nResult = dlg.DoModal();
		g_pSocketDialog = nullptr;
		g_trace.push_back("socket returned " + std::to_string(nResult));
		g_pOuterDialog->PostMessage(WM_APP + 5);
		return 0;
	}
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSocketWnd, CWnd)
	ON_MESSAGE(WM_SOCKET_NOTIFY, &CSocketWnd::OnSocketNotify)
END_MESSAGE_MAP()

void CALLBACK EndAllDialogs(HWND, UINT, UINT_PTR nIDEvent, DWORD)
{
	::KillTimer(NULL, nIDEvent);
	g_trace.push_back("gave up");
	for (CStepDialog* pDlg : { g_pTimerDialog, g_pSocketDialog, g_pOuterDialog })
		if (pDlg != nullptr && pDlg->m_hWnd != NULL)
			pDlg->EndDialog(-2);
}

TEST(ModalWithoutParent, OwnedByTheHiddenMainFrameAndNestedFromSocketAndTimer)
{
	g_trace.clear();
	WSADATA wsa;
	ASSERT_EQ(0, ::WSAStartup(MAKEWORD(2, 2), &wsa));
	CFrameApp app;
	CMainFrame* pFrame = MakeMainFrame();
	ASSERT_NE(nullptr, pFrame);
	app.m_pMainWnd = pFrame;

	CSocketWnd sink;
	ASSERT_TRUE(sink.CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 0, 0, NULL, NULL));
	sink.m_listener = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
	ASSERT_NE(INVALID_SOCKET, sink.m_listener);
	sockaddr_in addr = {};
	addr.sin_family = AF_INET;
	addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	ASSERT_EQ(0, ::bind(sink.m_listener, (sockaddr*)&addr, sizeof(addr)));
	int nLen = sizeof(addr);
	ASSERT_EQ(0, ::getsockname(sink.m_listener, (sockaddr*)&addr, &nLen));
	ASSERT_EQ(0, ::listen(sink.m_listener, 1));
	ASSERT_EQ(0, ::WSAAsyncSelect(sink.m_listener, sink.m_hWnd, WM_SOCKET_NOTIFY, FD_ACCEPT));
	SOCKET client = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
	ASSERT_NE(INVALID_SOCKET, client);

	CStepDialog outer("outer", 1);
	g_pOuterDialog = &outer;
	// The connection is made once the outer dialog runs; its notification comes through the
	// outer dialog's loop.
	outer.m_onInit = [&] {
		u_long nonBlocking = 1;
		::ioctlsocket(client, FIONBIO, &nonBlocking);
		::connect(client, (sockaddr*)&addr, sizeof(addr));
	};
	UINT_PTR nGiveUp = ::SetTimer(NULL, 0, 10000, EndAllDialogs);
	INT_PTR nResult = outer.DoModal();
	::KillTimer(NULL, nGiveUp);
	g_pOuterDialog = nullptr;

	EXPECT_EQ(1, nResult);
	EXPECT_SEQUENCE((Sequence{
		"outer:owner=main disabled",
		"socket accept",
		"socket:owner=outer disabled",
		"thread timer",
		"timer:owner=socket disabled",
		"timer returned 3",
		"socket returned 2" }), g_trace);
	// Everything is enabled again, the main frame too.
	EXPECT_TRUE(pFrame->IsWindowEnabled());
	EXPECT_FALSE(pFrame->IsWindowVisible());
	EXPECT_EQ(NULL, outer.m_hWnd);

	::closesocket(client);
	if (sink.m_accepted != INVALID_SOCKET)
		::closesocket(sink.m_accepted);
	::closesocket(sink.m_listener);
	sink.DestroyWindow();
	// No longer the main window, so that its end does not quit the tests' own loop.
	app.m_pMainWnd = NULL;
	pFrame->DestroyWindow();
	::WSACleanup();
}

// ---------------------------------------------------------------------------------------------
// Hot keys: the frame registers them for itself and takes WM_HOTKEY through ON_MESSAGE or
// ON_WM_HOTKEY.

class CHotKeyFrame : public CFrameWnd
{
public:
	Sequence m_seen;
protected:
	afx_msg LRESULT OnHotKeyMessage(WPARAM wParam, LPARAM lParam)
	{
		m_seen.push_back("message " + std::to_string(wParam) + " " +
			std::to_string(LOWORD(lParam)) + " " + std::to_string(HIWORD(lParam)));
		return 0;
	}
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHotKeyFrame, CFrameWnd)
	ON_MESSAGE(WM_HOTKEY, &CHotKeyFrame::OnHotKeyMessage)
END_MESSAGE_MAP()

class CCrackedHotKeyFrame : public CFrameWnd
{
public:
	Sequence m_seen;
protected:
	afx_msg void OnHotKey(UINT nHotKeyId, UINT nKey1, UINT nKey2)
	{
		m_seen.push_back("cracked " + std::to_string(nHotKeyId) + " " + std::to_string(nKey1) +
			" " + std::to_string(nKey2));
	}
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCrackedHotKeyFrame, CFrameWnd)
	ON_WM_HOTKEY()
END_MESSAGE_MAP()

template <class Frame>
void CheckHotKeys(const char* pszKind)
{
	SCOPED_TRACE(pszKind);
	Frame* pFrame = new Frame;
	ASSERT_TRUE(pFrame->Create(NULL, L"热键", WS_OVERLAPPEDWINDOW));
	const UINT nMods = MOD_CONTROL | MOD_ALT;
	EXPECT_TRUE(::RegisterHotKey(pFrame->m_hWnd, 256, nMods, 'Z'));
	EXPECT_TRUE(::RegisterHotKey(pFrame->m_hWnd, 512, MOD_CONTROL | MOD_SHIFT, 'X'));

	// Sent at once, and posted through the loop.
	pFrame->SendMessage(WM_HOTKEY, 256, MAKELPARAM(nMods, 'Z'));
	pFrame->PostMessage(WM_HOTKEY, 512, MAKELPARAM(MOD_CONTROL | MOD_SHIFT, 'X'));
	EXPECT_TRUE(afxtest::PumpUntil([&] { return pFrame->m_seen.size() >= 2; }));
	std::string kind = pszKind;
	EXPECT_SEQUENCE((Sequence{ kind + " 256 3 90", kind + " 512 6 88" }), pFrame->m_seen);

	EXPECT_TRUE(::UnregisterHotKey(pFrame->m_hWnd, 256));
	EXPECT_TRUE(::UnregisterHotKey(pFrame->m_hWnd, 512));
	pFrame->DestroyWindow();
}

TEST(HotKeys, RegisteredAndHandledThroughEitherMapEntry)
{
	CheckHotKeys<CHotKeyFrame>("message");
	CheckHotKeys<CCrackedHotKeyFrame>("cracked");
}

// ---------------------------------------------------------------------------------------------
// The frame's tool tip: made on the frame and activated, its tools the frame's buttons, fed by
// the frame's PreTranslateMessage with every message the loop's walk offers it. The pointer
// really moves over the button, so the messages are the system's own.

class CTipFrame : public CFrameWnd
{
public:
	CButton m_button;
	CToolTipCtrl m_tip;
	int m_nRelayed = 0;

	virtual BOOL PreTranslateMessage(MSG* pMsg)
	{
		if (m_tip.m_hWnd != NULL)
		{
			m_tip.RelayEvent(pMsg);
			if (pMsg->hwnd == m_button.m_hWnd && pMsg->message == WM_MOUSEMOVE)
				m_nRelayed++;
		}
		return CFrameWnd::PreTranslateMessage(pMsg);
	}

protected:
	afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
	{
		if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
			return -1;
		m_button.Create(L"_", WS_CHILD | WS_VISIBLE, CRect(20, 20, 120, 60), this, 100);
		if (!m_tip.Create(this))
			return -1;
		m_tip.Activate(TRUE);
		m_tip.AddTool(&m_button, L"最小化");
		m_tip.SetDelayTime(TTDT_INITIAL, 10);
		m_tip.SetDelayTime(TTDT_AUTOPOP, 30000);
		return 0;
	}
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTipFrame, CFrameWnd)
	ON_WM_CREATE()
END_MESSAGE_MAP()

TEST(MainFrameToolTip, PointerOverAButtonShowsItsTipThroughTheWalk)
{
	afxtest::CTestApp app;
	CTipFrame* pFrame = new CTipFrame;
	ASSERT_TRUE(pFrame->Create(NULL, L"提示", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
		CRect(100, 100, 500, 400)));
	app.m_pMainWnd = pFrame;
	pFrame->SetForegroundWindow();
	// The tip belongs to the frame: the walk from the tip's own messages ends at the frame.
	EXPECT_EQ(pFrame->m_hWnd, ::GetWindow(pFrame->m_tip.m_hWnd, GW_OWNER));

	kivo_test::MoveMouse(kivo_test::ScreenPoint(pFrame->m_hWnd, 5, 5), afxtest::PumpUntil);
	kivo_test::MoveMouse(kivo_test::ScreenPoint(pFrame->m_button.m_hWnd, 50, 20),
		afxtest::PumpUntil);
	auto shown = [&] { return pFrame->m_tip.IsWindowVisible() != FALSE; };
	EXPECT_TRUE(afxtest::PumpUntil(shown, 5000)) << "relayed moves: " << pFrame->m_nRelayed;
	EXPECT_GT(pFrame->m_nRelayed, 0);
	TOOLINFO ti = {};
	ti.cbSize = sizeof(ti);
	wchar_t szText[80] = {};
	ti.lpszText = szText;
	ASSERT_TRUE(pFrame->m_tip.SendMessage(TTM_GETCURRENTTOOL, 0, (LPARAM)&ti));
	EXPECT_EQ((UINT_PTR)pFrame->m_button.m_hWnd, ti.uId);
	EXPECT_STREQ(L"最小化", szText);

	// Deactivated, the tip goes at once.
	pFrame->m_tip.Activate(FALSE);
	EXPECT_FALSE(shown());
	kivo_test::MoveMouse(kivo_test::ScreenPoint(pFrame->m_hWnd, 300, 250), afxtest::PumpUntil);
	app.m_pMainWnd = NULL;
	pFrame->DestroyWindow();
}

} // namespace
