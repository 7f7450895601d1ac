// The layer's window procedure, the creation hook that binds a new window to its object before
// its first message, the message-filter hook, and exceptions at these boundaries.
//
// Nothing may unwind through the system's frames (user32 has no unwind information for the
// compiler's exceptions; an exception crossing it ends the process). So every entry from the
// system catches everything. A CException is handled as the thread's ProcessWndProcException
// says. Any other exception is kept in the thread state and thrown again by
// AfxRethrowPendingException once control is back in the layer call that entered the system,
// so a wide-string error thrown by OnInitDialog still reaches the code that created the dialog.
#include "wndinternal.h"
#include <exception>

const TCHAR _afxTextInternalFailure[] = L"应用程序内部错误。";
const TCHAR _afxTextCommandFailure[] = L"命令执行失败。";

namespace {

void StorePendingException()
{
	_AFX_THREAD_STATE* pState = AfxGetThreadState();
	// Only one exception can travel on; a second one thrown while the first waits is dropped.
	if (pState->m_pPendingException != NULL)
		return;
	pState->m_pPendingException = new (std::nothrow) std::exception_ptr(std::current_exception());
}

bool IsImeWindow(HWND hWnd)
{
	if (::GetClassLongPtr(hWnd, GCL_STYLE) & CS_IME)
		return true;
	TCHAR szClass[16];
	if (::GetClassName(hWnd, szClass, _countof(szClass)) == 0)
		return false;
	return ::lstrcmpi(szClass, L"IME") == 0;
}

// Binds the window being created to the object that AfxHookWindowCreate named, before the
// window receives any message.
LRESULT CALLBACK CbtFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
	_AFX_THREAD_STATE* pState = AfxGetThreadState();
	if (code != HCBT_CREATEWND || pState->m_pWndInit == NULL)
		return ::CallNextHookEx(pState->m_hHookOldCbtFilter, code, wParam, lParam);

	HWND hWnd = reinterpret_cast<HWND>(wParam);
	if (IsImeWindow(hWnd))   // the system's input-method windows are not ours
		return ::CallNextHookEx(pState->m_hHookOldCbtFilter, code, wParam, lParam);

	CWnd* pWndInit = pState->m_pWndInit;
	pState->m_pWndInit = NULL;
	try
	{
		pWndInit->Attach(hWnd);
		pWndInit->PreSubclassWindow();
		WNDPROC* ppfnSuper = pWndInit->GetSuperWndProcAddr();
		WNDPROC pfnOld = reinterpret_cast<WNDPROC>(::SetWindowLongPtr(hWnd, GWLP_WNDPROC,
			reinterpret_cast<LONG_PTR>(AfxWndProc)));
		if (pfnOld != AfxWndProc)
			*ppfnSuper = pfnOld;
	}
	catch (...)
	{
		MSG msg = { hWnd, WM_NCCREATE, 0, 0, 0, { 0, 0 } };
		_AfxHandleCallbackException(&msg);
	}
	return ::CallNextHookEx(pState->m_hHookOldCbtFilter, code, wParam, lParam);
}

LRESULT CALLBACK MsgFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
	_AFX_THREAD_STATE* pState = AfxGetThreadState();
	CWinThread* pThread = pState->m_pCurrentWinThread;
	if (code >= 0 && pThread != NULL)
	{
		try
		{
			if (pThread->ProcessMessageFilter(code, reinterpret_cast<LPMSG>(lParam)))
				return 1;
		}
		catch (...)
		{
			_AfxHandleCallbackException(reinterpret_cast<LPMSG>(lParam));
		}
	}
	return ::CallNextHookEx(pState->m_hHookOldMsgFilter, code, wParam, lParam);
}

// A modal dialog that is still hidden, at its place and with a disabled (or no) owner after
// WM_INITDIALOG is centred on its owner.
void PreInitDialog(CWnd* pWnd, RECT* pRectOld, DWORD* pdwStyleOld)
{
	::GetWindowRect(pWnd->m_hWnd, pRectOld);
	*pdwStyleOld = pWnd->GetStyle();
}

void PostInitDialog(CWnd* pWnd, const RECT& rectOld, DWORD dwStyleOld)
{
	if (dwStyleOld & WS_VISIBLE)
		return;
	if (pWnd->GetStyle() & (WS_VISIBLE | WS_CHILD))
		return;
	RECT rect;
	::GetWindowRect(pWnd->m_hWnd, &rect);
	if (rectOld.left != rect.left || rectOld.top != rect.top)
		return;
	HWND hOwner = ::GetWindow(pWnd->m_hWnd, GW_OWNER);
	if (hOwner != NULL && ::IsWindowEnabled(hOwner))
		return;
	if (!pWnd->CheckAutoCenter())
		return;
	pWnd->CenterWindow();
}

} // namespace

LRESULT _AfxFailedMessageResult(const MSG* pMsg)
{
	switch (pMsg->message)
	{
	case WM_CREATE:
		return -1;
	case WM_PAINT:
		::ValidateRect(pMsg->hwnd, NULL);
		return 0;
	default:
		return 0;
	}
}

LRESULT _AfxHandleCallbackException(const MSG* pMsg)
{
	try
	{
		throw;
	}
	catch (CException* e)
	{
		LRESULT lResult = _AfxFailedMessageResult(pMsg);
		try
		{
			lResult = AfxProcessWndProcException(e, pMsg);
		}
		catch (CException* e2)
		{
			if (e2 != e)
				e2->Delete();
		}
		catch (...)
		{
		}
		e->Delete();
		return lResult;
	}
	catch (...)
	{
		StorePendingException();
		return _AfxFailedMessageResult(pMsg);
	}
}

void _AfxDiscardPendingException(_AFX_THREAD_STATE* pState)
{
	delete static_cast<std::exception_ptr*>(pState->m_pPendingException);
	pState->m_pPendingException = NULL;
}

void AFXAPI AfxRethrowPendingException()
{
	_AFX_THREAD_STATE* pState = AfxGetThreadState();
	std::exception_ptr* pPending = static_cast<std::exception_ptr*>(pState->m_pPendingException);
	if (pPending == NULL)
		return;
	std::exception_ptr e = *pPending;
	delete pPending;
	pState->m_pPendingException = NULL;
	std::rethrow_exception(e);
}

LRESULT AFXAPI AfxProcessWndProcException(CException* e, const MSG* pMsg)
{
	CWinThread* pThread = AfxGetThread();
	if (pThread != NULL)
		return pThread->ProcessWndProcException(e, pMsg);
	return _AfxFailedMessageResult(pMsg);
}

LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
	_AFX_THREAD_STATE* pState = AfxGetThreadState();
	MSG oldState = pState->m_lastSentMsg;   // messages nest
	pState->m_lastSentMsg.hwnd = hWnd;
	pState->m_lastSentMsg.message = nMsg;
	pState->m_lastSentMsg.wParam = wParam;
	pState->m_lastSentMsg.lParam = lParam;

	LRESULT lResult;
	try
	{
		RECT rectOld = { 0, 0, 0, 0 };
		DWORD dwStyle = 0;
		if (nMsg == WM_INITDIALOG)
			PreInitDialog(pWnd, &rectOld, &dwStyle);

		lResult = pWnd->WindowProc(nMsg, wParam, lParam);

		// The dialog may have been destroyed (and deleted) by its own initialisation.
		if (nMsg == WM_INITDIALOG && CWnd::FromHandlePermanent(hWnd) == pWnd)
			PostInitDialog(pWnd, rectOld, dwStyle);
	}
	catch (...)
	{
		lResult = _AfxHandleCallbackException(&pState->m_lastSentMsg);
	}

	// A WM_NCDESTROY handler that did not call its base class leaves the dead window in the
	// map; take it out by handle (the object itself may be gone already).
	if (nMsg == WM_NCDESTROY && CWnd::FromHandlePermanent(hWnd) != NULL)
	{
		CHandleMap* pMap = afxMapHWND();
		if (pMap != NULL)
			pMap->RemoveHandle(hWnd);
	}

	pState->m_lastSentMsg = oldState;
	return lResult;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
	if (nMsg == WM_QUERYAFXWNDPROC)
		return 1;
	CWnd* pWnd = NULL;
	try
	{
		pWnd = CWnd::FromHandlePermanent(hWnd);
	}
	catch (...)
	{
		MSG msg = { hWnd, nMsg, wParam, lParam, 0, { 0, 0 } };
		return _AfxHandleCallbackException(&msg);
	}
	if (pWnd == NULL || pWnd->m_hWnd != hWnd)
		return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
	return AfxCallWndProc(pWnd, hWnd, nMsg, wParam, lParam);
}

WNDPROC AFXAPI AfxGetAfxWndProc()
{
	return AfxWndProc;
}

void AFXAPI AfxHookWindowCreate(CWnd* pWnd)
{
	_AFX_THREAD_STATE* pState = AfxGetThreadState();
	if (pState->m_pWndInit == pWnd)
		return;
	if (pState->m_hHookOldCbtFilter == NULL)
	{
		pState->m_hHookOldCbtFilter = ::SetWindowsHookEx(WH_CBT, CbtFilterHook, NULL,
			::GetCurrentThreadId());
		if (pState->m_hHookOldCbtFilter == NULL)
			AfxThrowMemoryException();
	}
	pState->m_pWndInit = pWnd;
}

BOOL AFXAPI AfxUnhookWindowCreate()
{
	_AFX_THREAD_STATE* pState = AfxGetThreadState();
	if (pState->m_hHookOldCbtFilter != NULL)
	{
		::UnhookWindowsHookEx(pState->m_hHookOldCbtFilter);
		pState->m_hHookOldCbtFilter = NULL;
	}
	if (pState->m_pWndInit != NULL)
	{
		pState->m_pWndInit = NULL;
		return FALSE;   // the hook never fired
	}
	return TRUE;
}

void _AfxInitThread()
{
	_AFX_THREAD_STATE* pState = AfxGetThreadState();
	if (pState->m_hHookOldMsgFilter == NULL)
		pState->m_hHookOldMsgFilter = ::SetWindowsHookEx(WH_MSGFILTER, MsgFilterHook, NULL,
			::GetCurrentThreadId());
}

void _AfxTermThread()
{
	_AFX_THREAD_STATE* pState = AfxGetThreadState();
	if (pState->m_hHookOldMsgFilter != NULL)
	{
		::UnhookWindowsHookEx(pState->m_hHookOldMsgFilter);
		pState->m_hHookOldMsgFilter = NULL;
	}
	AfxDeleteTempMaps();
}

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
	if (message != WM_INITDIALOG)
		return FALSE;
	try
	{
		CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
		if (pWnd != NULL && pWnd->IsKindOf(RUNTIME_CLASS(CDialog)))
			return static_cast<CDialog*>(pWnd)->OnInitDialog();
	}
	catch (...)
	{
		MSG msg = { hWnd, message, wParam, lParam, 0, { 0, 0 } };
		_AfxHandleCallbackException(&msg);
		return FALSE;
	}
	return TRUE;
}

void _AfxReportException(CException* e, UINT nType, LPCTSTR lpszGeneric)
{
	TCHAR szMessage[512];
	if (e == NULL || !e->GetErrorMessage(szMessage, _countof(szMessage)) || szMessage[0] == 0)
		lstrcpyn(szMessage, lpszGeneric, _countof(szMessage));
	AfxMessageBox(szMessage, nType);
}
