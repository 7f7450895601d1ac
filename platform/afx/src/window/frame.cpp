// CFrameWnd: top-level frame windows.
#include "wndinternal.h"

// Builds a top-level window from one resource ID and runs it until it deletes itself. LoadFrame
// reads the title, picks a window class, calls Create for the menu and the window, then keeps the
// menu and the accelerators that OnDestroy and PreTranslateMessage use later. Creation and
// resizing both end in RecalcLayout, which fits the main pane to the client area. Closing destroys
// the window, and PostNcDestroy frees the object, so a frame must come from new.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
	ON_WM_CREATE()
	ON_WM_DESTROY()
	ON_WM_CLOSE()
	ON_WM_SIZE()
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::CFrameWnd()
	: m_hMenuDefault(NULL), m_hAccelTable(NULL), m_bAutoMenuEnable(TRUE)
{
}

CFrameWnd::~CFrameWnd()
{
}

BOOL CFrameWnd::IsFrameWnd() const
{
	return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
	// A caller that names no class gets the library's frame class; LoadFrame relies on this when
	// the resource has no icon.
	if (cs.lpszClass == NULL)
		cs.lpszClass = _AfxDefaultClass(afxClassFrame);
	cs.dwExStyle |= WS_EX_CLIENTEDGE;
	return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
	const RECT& rect, CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle,
	CCreateContext* pContext)
{
	HMENU hMenu = NULL;
	if (lpszMenuName != NULL)
	{
		// The menu goes with the window when it is destroyed.
		HINSTANCE hInst = AfxFindResourceHandle(lpszMenuName, RT_MENU);
		hMenu = ::LoadMenu(hInst, lpszMenuName);
		if (hMenu == NULL)
		{
			// No window exists yet, so no destroy message would free the object. Calling
			// PostNcDestroy here makes this failure end like a failed creation: the frame is gone.
			PostNcDestroy();
			return FALSE;
		}
	}

	m_strTitle = lpszWindowName;
	// The size of rectDefault (CW_USEDEFAULT) is passed on as CW_USEDEFAULT.
	int cx = (int)((unsigned)rect.right - (unsigned)rect.left);
	// Unsigned subtraction wraps where signed would overflow: for rectDefault, 0 - 0x80000000
	// gives 0x80000000, which is CW_USEDEFAULT again.
	int cy = (int)((unsigned)rect.bottom - (unsigned)rect.top);
	if (rect.left == CW_USEDEFAULT)
		cx = cy = CW_USEDEFAULT;
	if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, cx, cy,
			_AfxHwndOf(pParentWnd), hMenu, pContext))
	{
		if (hMenu != NULL)
			::DestroyMenu(hMenu);
		return FALSE;
	}
	return TRUE;
}

LPCTSTR CFrameWnd::GetIconWndClass(DWORD, UINT nIDResource)
{
	HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(nIDResource), RT_GROUP_ICON);
	HICON hIcon = ::LoadIcon(hInst, MAKEINTRESOURCE(nIDResource));
	// Without an icon no class is registered, and LoadFrame passes NULL on as the class name.
	if (hIcon == NULL)
		return NULL;   // the frame class
	return AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(NULL, IDC_ARROW),
		reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), hIcon);
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
	CCreateContext* pContext)
{
	TCHAR szFull[256];
	if (AfxLoadString(nIDResource, szFull, _countof(szFull)) > 0)
	{
		// The string resource may hold several parts separated by newlines; the part before the
		// first one is the title. "Editor\nDoc" gives "Editor".
		LPTSTR pNewLine = wcschr(szFull, L'\n');
		if (pNewLine != NULL)
			*pNewLine = 0;
		m_strTitle = szFull;
	}
	// The class name lives in the thread state: keep a copy over the creation.
	TCHAR szClass[96];
	szClass[0] = 0;
	LPCTSTR lpszClass = GetIconWndClass(dwDefaultStyle, nIDResource);
	if (lpszClass != NULL)
		lstrcpyn(szClass, lpszClass, _countof(szClass));

	// Create assigns to m_strTitle from the pointer it is given, so it gets a separate copy and
	// not the member's own buffer.
	CString strTitle = m_strTitle;
	if (!Create(szClass[0] != 0 ? szClass : NULL, strTitle, dwDefaultStyle, rectDefault,
			pParentWnd, MAKEINTRESOURCE(nIDResource), 0, pContext))
		return FALSE;   // the frame has deleted itself

	// Remembered so that OnDestroy can put this menu back if another one is showing by then.
	m_hMenuDefault = ::GetMenu(m_hWnd);
	LoadAccelTable(MAKEINTRESOURCE(nIDResource));
	// With a creation context the initial update is left to the caller; without one it is sent to
	// the descendants here.
	if (pContext == NULL)
		SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
	return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCTSTR lpszResourceName)
{
	// The first table stays: a second call fails and loads nothing.
	if (m_hAccelTable != NULL)
		return FALSE;
	HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_ACCELERATOR);
	m_hAccelTable = ::LoadAccelerators(hInst, lpszResourceName);
	return m_hAccelTable != NULL;
}

HACCEL CFrameWnd::GetDefaultAccelerator()
{
	return m_hAccelTable;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
	if (CWnd::OnCreate(lpCreateStruct) == -1)
		return -1;
	RecalcLayout();
	return 0;
}

void CFrameWnd::OnDestroy()
{
	// The default menu goes with the window even when another one is shown.
	if (m_hMenuDefault != NULL && ::GetMenu(m_hWnd) != m_hMenuDefault)
		::SetMenu(m_hWnd, m_hMenuDefault);
	CWnd::OnDestroy();
}

void CFrameWnd::OnClose()
{
	DestroyWindow();
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
	CWnd::OnSize(nType, cx, cy);
	if (nType != SIZE_MINIMIZED)
		RecalcLayout();
}

void CFrameWnd::RecalcLayout(BOOL)
{
	if (m_hWnd == NULL)
		return;
	// The pane is found by its child ID, so a frame without such a child is left as it is.
	HWND hPane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
	if (hPane == NULL)
		return;
	RECT rect;
	::GetClientRect(m_hWnd, &rect);
	::SetWindowPos(hPane, NULL, rect.left, rect.top, rect.right - rect.left,
		rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFrameWnd::BringToTop(int nCmdShow)
{
	// These show modes must not activate the window, so they leave the Z order alone. The value -1
	// from ActivateFrame does raise it.
	if (nCmdShow != SW_HIDE && nCmdShow != SW_MINIMIZE && nCmdShow != SW_SHOWMINNOACTIVE &&
		nCmdShow != SW_SHOWNA && nCmdShow != SW_SHOWNOACTIVATE)
	{
		::BringWindowToTop(::GetLastActivePopup(m_hWnd));
	}
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
	if (nCmdShow == -1)
	{
		// A hidden frame is shown and a minimized one restored. A frame already on screen keeps
		// -1, so it is raised but ShowWindow is not called and a maximized frame stays maximized.
		if (!IsWindowVisible())
			nCmdShow = SW_SHOWNORMAL;
		else if (IsIconic())
			nCmdShow = SW_RESTORE;
	}
	BringToTop(nCmdShow);
	if (nCmdShow != -1)
	{
		ShowWindow(nCmdShow);
		BringToTop(nCmdShow);
	}
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
	if (CWnd::PreTranslateMessage(pMsg))
		return TRUE;
	if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
	{
		// The base class has had its turn by now. A translated key reaches this frame as a
		// command, and TRUE keeps it from being dispatched again as a key.
		HACCEL hAccel = GetDefaultAccelerator();
		return hAccel != NULL && ::TranslateAccelerator(m_hWnd, hAccel, pMsg);
	}
	return FALSE;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
	return CWnd::OnCommand(wParam, lParam);
}

// Commands go to the frame's own map and then to the application.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
	if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
		return TRUE;
	CWinApp* pApp = AfxGetApp();
	return pApp != NULL && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CFrameWnd::PostNcDestroy()
{
	// No member may be touched after this call returns.
	delete this;
}
