// CWnd: binding to the window (handle map, subclassing), creation and destruction, and the
// message path WindowProc -> OnWndMsg -> message map -> DefWindowProc.
#include "wndinternal.h"
#include "afxocc.h"

namespace {

// The handle-map factories of windows and menus: a temporary wrapper is a plain CWnd (CMenu)
// that only borrows the handle.
CObject* AFXAPI NewTempWnd()
{
	return new CWnd;
}

void AFXAPI AttachTempWnd(CObject* pObject, HANDLE hHandle)
{
	static_cast<CWnd*>(pObject)->m_hWnd = static_cast<HWND>(hHandle);
}

void AFXAPI DetachTempWnd(CObject* pObject)
{
	static_cast<CWnd*>(pObject)->m_hWnd = NULL;
}

CObject* AFXAPI NewTempMenu()
{
	return new CMenu;
}

void AFXAPI AttachTempMenu(CObject* pObject, HANDLE hHandle)
{
	static_cast<CMenu*>(pObject)->m_hMenu = static_cast<HMENU>(hHandle);
}

void AFXAPI DetachTempMenu(CObject* pObject)
{
	static_cast<CMenu*>(pObject)->m_hMenu = NULL;
}

struct HandleMapRegistration
{
	HandleMapRegistration()
	{
		AfxSetHandleMapFactory(afxHandleMapHWND, NewTempWnd, AttachTempWnd, DetachTempWnd);
		AfxSetHandleMapFactory(afxHandleMapHMENU, NewTempMenu, AttachTempMenu, DetachTempMenu);
	}
} g_handleMapRegistration;

} // namespace

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd()
	: m_hWnd(NULL), m_pfnSuper(NULL), m_hWndOwner(NULL), m_nFlags(0), m_nModalResult(0)
{
}

CWnd::CWnd(HWND hWnd)
	: m_hWnd(hWnd), m_pfnSuper(NULL), m_hWndOwner(NULL), m_nFlags(0), m_nModalResult(0)
{
}

// By the time this runs the object is only a CWnd: the window's last messages reach CWnd's own
// handlers, never those of the derived class that is already gone.
CWnd::~CWnd()
{
	if (m_hWnd != NULL && this != &wndTop && this != &wndBottom && this != &wndTopMost &&
		this != &wndNoTopMost)
	{
		DestroyWindow();
	}
	// The controls of a window that was never bound through the layer's procedure.
	delete m_pCtrlCont;
	m_pCtrlCont = NULL;
}

// ---------------------------------------------------------------------------------------------
// Handle map.

CWnd* PASCAL CWnd::FromHandle(HWND hWnd)
{
	if (hWnd == NULL)
		return NULL;
	CHandleMap* pMap = afxMapHWND(TRUE);
	return pMap != NULL ? static_cast<CWnd*>(pMap->FromHandle(hWnd)) : NULL;
}

CWnd* PASCAL CWnd::FromHandlePermanent(HWND hWnd)
{
	if (hWnd == NULL)
		return NULL;
	CHandleMap* pMap = afxMapHWND();
	return pMap != NULL ? static_cast<CWnd*>(pMap->LookupPermanent(hWnd)) : NULL;
}

void PASCAL CWnd::DeleteTempMap()
{
	CHandleMap* pMap = afxMapHWND();
	if (pMap != NULL)
		pMap->DeleteTemp();
}

BOOL CWnd::Attach(HWND hWndNew)
{
	ASSERT(m_hWnd == NULL);
	if (hWndNew == NULL)
		return FALSE;
	CHandleMap* pMap = afxMapHWND(TRUE);
	if (pMap == NULL)
		return FALSE;
	m_hWnd = hWndNew;
	pMap->SetPermanent(m_hWnd, this);
	return TRUE;
}

HWND CWnd::Detach()
{
	HWND hWnd = m_hWnd;
	if (hWnd != NULL)
	{
		CHandleMap* pMap = afxMapHWND();
		if (pMap != NULL && pMap->LookupPermanent(hWnd) == this)
			pMap->RemoveHandle(hWnd);
		m_hWnd = NULL;
	}
	return hWnd;
}

void CWnd::PreSubclassWindow()
{
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
	if (hWnd == NULL || !::IsWindow(hWnd))
		return FALSE;
	// A window bound to another object, or to this one already, is not taken twice.
	if (m_hWnd != NULL || FromHandlePermanent(hWnd) != NULL)
		return FALSE;
	if (!Attach(hWnd))
		return FALSE;

	PreSubclassWindow();

	WNDPROC* ppfnSuper = GetSuperWndProcAddr();
	WNDPROC pfnOld = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(hWnd, GWLP_WNDPROC,
		reinterpret_cast<LONG_PTR>(AfxWndProc)));
	if (pfnOld != AfxWndProc)
		*ppfnSuper = pfnOld;
	return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
	if (pParent == NULL || pParent->m_hWnd == NULL)
		return FALSE;
	HWND hWndControl = ::GetDlgItem(pParent->m_hWnd, (int)nID);
	if (hWndControl != NULL)
		return SubclassWindow(hWndControl);
	return FALSE;
}

HWND CWnd::UnsubclassWindow()
{
	if (m_hWnd == NULL)
		return NULL;
	WNDPROC* ppfnSuper = GetSuperWndProcAddr();
	if (*ppfnSuper != NULL)
	{
		::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(*ppfnSuper));
		*ppfnSuper = NULL;
	}
	return Detach();
}

WNDPROC* CWnd::GetSuperWndProcAddr()
{
	return &m_pfnSuper;
}

// ---------------------------------------------------------------------------------------------
// Creation and destruction.

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
	if (cs.lpszClass == NULL)
		cs.lpszClass = _AfxDefaultClass(afxClassWnd);
	return TRUE;
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
	const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
	return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect.left, rect.top,
		rect.right - rect.left, rect.bottom - rect.top, _AfxHwndOf(pParentWnd),
		reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
	DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
	return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
		rect.right - rect.left, rect.bottom - rect.top, _AfxHwndOf(pParentWnd),
		reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
	DWORD dwStyle, int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
	LPVOID lpParam)
{
	CREATESTRUCT cs;
	cs.dwExStyle = dwExStyle;
	cs.lpszClass = lpszClassName;
	cs.lpszName = lpszWindowName;
	cs.style = (LONG)dwStyle;
	cs.x = x;
	cs.y = y;
	cs.cx = nWidth;
	cs.cy = nHeight;
	cs.hwndParent = hWndParent;
	cs.hMenu = nIDorHMenu;
	cs.hInstance = AfxGetInstanceHandle();
	cs.lpCreateParams = lpParam;

	if (!PreCreateWindow(cs))
	{
		PostNcDestroy();
		return FALSE;
	}

	AfxHookWindowCreate(this);
	HWND hWnd = ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, (DWORD)cs.style,
		cs.x, cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
	DWORD dwError = ::GetLastError();
	if (!AfxUnhookWindowCreate())
		PostNcDestroy();   // the window never came to be; a self-deleting object goes now

	// A handler of the new window threw: it travels on from here.
	AfxRethrowPendingException();
	if (hWnd == NULL)
	{
		::SetLastError(dwError);
		return FALSE;
	}
	return TRUE;
}

BOOL CWnd::DestroyWindow()
{
	if (m_hWnd == NULL)
		return FALSE;
	// An OLE control is closed by its site, which destroys its window.
	if (m_pCtrlSite != NULL)
	{
		COleControlSite* pSite = m_pCtrlSite;
		if (pSite->m_pCtrlCont != NULL)
			pSite->m_pCtrlCont->DestroySite(pSite);
		else
			pSite->DestroyControl();
		m_pCtrlSite = NULL;
		m_hWnd = NULL;
		return TRUE;
	}
	HWND hWndOrig = m_hWnd;
	CHandleMap* pMap = afxMapHWND();
	bool bPermanent = pMap != NULL && pMap->LookupPermanent(hWndOrig) == this;

	BOOL bResult = ::DestroyWindow(hWndOrig);

	// When the window was bound through the layer's procedure, OnNcDestroy has unbound it and
	// PostNcDestroy may have deleted this object: touch nothing then. A window that was only
	// attached (or a temporary object) is unbound here.
	pMap = afxMapHWND();
	if (!bPermanent)
	{
		if (m_hWnd == hWndOrig && !::IsWindow(hWndOrig))
			m_hWnd = NULL;
	}
	else if (pMap != NULL && pMap->LookupPermanent(hWndOrig) == this && !::IsWindow(hWndOrig))
	{
		// Still mapped after the window is gone: OnNcDestroy never ran, so the object lives.
		Detach();
	}
	AfxRethrowPendingException();
	return bResult;
}

void CWnd::PostNcDestroy()
{
}

void CWnd::OnNcDestroy()
{
	// The main window of a thread ends the thread's message loop.
	CWinThread* pThread = AfxGetThread();
	if (pThread != NULL)
	{
		if (pThread->m_pMainWnd == this)
		{
			AfxPostQuitMessage(0);
			pThread->m_pMainWnd = NULL;
		}
		if (pThread->m_pActiveWnd == this)
			pThread->m_pActiveWnd = NULL;
	}
	CWinApp* pApp = AfxGetApp();
	if (pApp != NULL && pApp != pThread && pApp->m_pMainWnd == this)
		pApp->m_pMainWnd = NULL;

	// Default processing first, then the previous procedure back, but only when nobody has
	// subclassed the window on top of the layer meanwhile.
	WNDPROC pfnWndProc = reinterpret_cast<WNDPROC>(::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC));
	Default();
	if (pfnWndProc == AfxWndProc &&
		reinterpret_cast<WNDPROC>(::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC)) == pfnWndProc)
	{
		WNDPROC pfnSuper = *GetSuperWndProcAddr();
		if (pfnSuper != NULL)
			::SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pfnSuper));
	}
	// The controls this window hosted (their windows are gone already).
	delete m_pCtrlCont;
	m_pCtrlCont = NULL;
	Detach();

	PostNcDestroy();
}

// ---------------------------------------------------------------------------------------------
// Message path.

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
	LRESULT lResult = 0;
	if (!OnWndMsg(message, wParam, lParam, &lResult))
		lResult = DefWindowProc(message, wParam, lParam);
	return lResult;
}

LRESULT CWnd::DefWindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
	if (m_pfnSuper != NULL)
		return ::CallWindowProc(m_pfnSuper, m_hWnd, nMsg, wParam, lParam);
	WNDPROC pfnWndProc = *GetSuperWndProcAddr();
	if (pfnWndProc == NULL)
		return ::DefWindowProc(m_hWnd, nMsg, wParam, lParam);
	return ::CallWindowProc(pfnWndProc, m_hWnd, nMsg, wParam, lParam);
}

LRESULT CWnd::Default()
{
	_AFX_THREAD_STATE* pState = AfxGetThreadState();
	return DefWindowProc(pState->m_lastSentMsg.message, pState->m_lastSentMsg.wParam,
		pState->m_lastSentMsg.lParam);
}

const MSG* PASCAL CWnd::GetCurrentMessage()
{
	return &AfxGetThreadState()->m_lastSentMsg;
}

namespace {

// The most recent clicks on a disabled window (behind a modal dialog) bring the modal popup to
// the front.
bool HandleSetCursor(CWnd* pWnd, UINT nHitTest, UINT nMsg)
{
	if (nHitTest == (UINT)(WORD)HTERROR &&
		(nMsg == WM_LBUTTONDOWN || nMsg == WM_MBUTTONDOWN || nMsg == WM_RBUTTONDOWN))
	{
		CWnd* pTop = pWnd->GetTopLevelParent();
		HWND hLast = pTop != NULL ? ::GetLastActivePopup(pTop->m_hWnd) : NULL;
		if (hLast != NULL && hLast != ::GetForegroundWindow() && ::IsWindowEnabled(hLast))
		{
			::SetForegroundWindow(hLast);
			return true;
		}
	}
	return false;
}

} // namespace

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
	LRESULT lResult = 0;

	// Commands and notifications are routed through OnCommand and OnNotify.
	if (message == WM_COMMAND)
	{
		if (!OnCommand(wParam, lParam))
			return FALSE;
		if (pResult != NULL)
			*pResult = 1;
		return TRUE;
	}
	if (message == WM_NOTIFY)
	{
		NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
		if (pNMHDR == NULL || pNMHDR->hwndFrom == NULL || !OnNotify(wParam, lParam, &lResult))
			return FALSE;
		if (pResult != NULL)
			*pResult = lResult;
		return TRUE;
	}
	if (message == WM_SETCURSOR && HandleSetCursor(this, LOWORD(lParam), HIWORD(lParam)))
	{
		if (pResult != NULL)
			*pResult = 1;
		return TRUE;
	}

	AFX_MSGCALL call;
	call.nMsg = message;
	call.wParam = wParam;
	call.lParam = lParam;
	call.nID = 0;
	call.nCode = 0;
	call.pExtra = NULL;
	call.lResult = 0;

	// Every WM_CTLCOLORxxx message goes to the WM_CTLCOLOR entries with the control type.
	AFX_CTLCOLOR ctl;
	if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
	{
		ctl.hDC = reinterpret_cast<HDC>(wParam);
		ctl.hWnd = reinterpret_cast<HWND>(lParam);
		ctl.nCtlType = message - WM_CTLCOLORMSGBOX;
		call.nMsg = WM_CTLCOLOR;
		call.lParam = reinterpret_cast<LPARAM>(&ctl);
	}

	if (!DispatchMapEntry(call, NULL))
		return FALSE;
	if (pResult != NULL)
		*pResult = call.lResult;
	return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
	UINT nID = LOWORD(wParam);
	HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
	int nCode = HIWORD(wParam);

	if (hWndCtrl == NULL)
	{
		// A menu or accelerator command: zero ids are not commands, and a command that its
		// update handler disables is not carried out.
		if (nID == 0)
			return FALSE;
		class CTestCmdUI : public CCmdUI
		{
		public:
			CTestCmdUI() : m_bEnabled(TRUE) {}
			virtual void Enable(BOOL bOn) { m_bEnabled = bOn; m_bEnableChanged = TRUE; }
			virtual void SetCheck(int) {}
			virtual void SetRadio(BOOL) {}
			virtual void SetText(LPCTSTR) {}
			BOOL m_bEnabled;
		} state;
		state.m_nID = nID;
		OnCmdMsg(nID, (int)CN_UPDATE_COMMAND_UI, &state, NULL);
		if (!state.m_bEnabled)
			return TRUE;
		nCode = CN_COMMAND;
	}
	else
	{
		// A control notification: ignored during UpdateData, offered to the control first.
		if (AfxGetThreadState()->m_hLockoutNotifyWindow == m_hWnd)
			return TRUE;
		if (ReflectLastMsg(hWndCtrl))
			return TRUE;
		if (nID == 0)
			return FALSE;
	}
	return OnCmdMsg(nID, nCode, NULL, NULL);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
	NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
	HWND hWndCtrl = pNMHDR->hwndFrom;
	UINT nID = (UINT)pNMHDR->idFrom;
	int nCode = (int)pNMHDR->code;

	if (AfxGetThreadState()->m_hLockoutNotifyWindow == m_hWnd)
		return TRUE;
	if (ReflectLastMsg(hWndCtrl, pResult))
		return TRUE;

	AFX_NOTIFY notify;
	notify.pResult = pResult;
	notify.pNMHDR = pNMHDR;
	return OnCmdMsg(nID, MAKELONG(nCode, WM_NOTIFY), &notify, NULL);
}

// ---------------------------------------------------------------------------------------------
// Reflection: the parent offers a control's notification to the control's object first.

BOOL PASCAL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
	CWnd* pWnd = FromHandlePermanent(hWndChild);
	if (pWnd == NULL)
		return FALSE;
	return pWnd->SendChildNotifyLastMsg(pResult);
}

BOOL CWnd::SendChildNotifyLastMsg(LRESULT* pResult)
{
	_AFX_THREAD_STATE* pState = AfxGetThreadState();
	return OnChildNotify(pState->m_lastSentMsg.message, pState->m_lastSentMsg.wParam,
		pState->m_lastSentMsg.lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
	return ReflectChildNotify(uMsg, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
	// Reflected messages go straight to this object's own map (CWnd::OnWndMsg and
	// CCmdTarget::OnCmdMsg), not through any command routing.
	switch (uMsg)
	{
	case WM_HSCROLL:
	case WM_VSCROLL:
	case WM_PARENTNOTIFY:
	case WM_DRAWITEM:
	case WM_MEASUREITEM:
	case WM_DELETEITEM:
	case WM_VKEYTOITEM:
	case WM_CHARTOITEM:
	case WM_COMPAREITEM:
		return CWnd::OnWndMsg(WM_REFLECT_BASE + uMsg, wParam, lParam, pResult);

	case WM_COMMAND:
		{
			int nCode = HIWORD(wParam);
			if (CCmdTarget::OnCmdMsg(0, MAKELONG(nCode, WM_REFLECT_BASE + WM_COMMAND), NULL, NULL))
			{
				if (pResult != NULL)
					*pResult = 1;
				return TRUE;
			}
		}
		break;

	case WM_NOTIFY:
		{
			NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
			LRESULT lDummy = 0;
			AFX_NOTIFY notify;
			notify.pResult = pResult != NULL ? pResult : &lDummy;
			notify.pNMHDR = pNMHDR;
			return CCmdTarget::OnCmdMsg(0, MAKELONG((int)pNMHDR->code, WM_REFLECT_BASE + WM_NOTIFY),
				&notify, NULL);
		}

	default:
		if (uMsg >= WM_CTLCOLORMSGBOX && uMsg <= WM_CTLCOLORSTATIC)
		{
			AFX_CTLCOLOR ctl;
			ctl.hDC = reinterpret_cast<HDC>(wParam);
			ctl.hWnd = m_hWnd;
			ctl.nCtlType = uMsg - WM_CTLCOLORMSGBOX;
			LRESULT lBrush = 0;
			BOOL bResult = CWnd::OnWndMsg(WM_REFLECT_BASE + WM_CTLCOLOR, 0,
				reinterpret_cast<LPARAM>(&ctl), &lBrush);
			if (lBrush == 0)
				bResult = FALSE;   // a NULL brush lets the parent colour the control
			if (pResult != NULL)
				*pResult = lBrush;
			return bResult;
		}
		break;
	}
	return FALSE;
}

// ---------------------------------------------------------------------------------------------
// PreTranslateMessage.

BOOL CWnd::PreTranslateMessage(MSG*)
{
	return FALSE;
}

BOOL PASCAL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg)
{
	for (HWND hWnd = pMsg->hwnd; hWnd != NULL; hWnd = ::GetParent(hWnd))
	{
		CWnd* pWnd = FromHandlePermanent(hWnd);
		if (pWnd != NULL && pWnd->PreTranslateMessage(pMsg))
			return TRUE;
		if (hWnd == hWndStop)
			break;
	}
	return FALSE;
}

BOOL CWnd::PreTranslateInput(LPMSG lpMsg)
{
	if ((lpMsg->message < WM_KEYFIRST || lpMsg->message > WM_KEYLAST) &&
		(lpMsg->message < WM_MOUSEFIRST || lpMsg->message > WM_MOUSELAST))
		return FALSE;
	return IsDialogMessage(lpMsg);
}

BOOL CWnd::IsDialogMessage(LPMSG lpMsg)
{
	return ::IsDialogMessage(m_hWnd, lpMsg);
}

BOOL CWnd::IsFrameWnd() const
{
	return FALSE;
}

BOOL CWnd::CheckAutoCenter()
{
	return TRUE;
}

void CWnd::DoDataExchange(CDataExchange*)
{
}
