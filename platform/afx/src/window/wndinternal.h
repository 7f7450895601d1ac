// Internal helpers shared by the sources of the window half of Afx.dll.
#pragma once
#include "afxwin.h"
#include "afxpriv.h"

// A window object's handle, NULL for no object (never calls through a NULL pointer).
inline HWND _AfxHwndOf(const CWnd* pWnd)
{
	return pWnd != NULL ? pWnd->m_hWnd : NULL;
}

// ---------------------------------------------------------------------------------------------
// Exceptions at the boundaries where the system calls the layer (window and dialog procedures,
// hooks). Call inside a catch (...) block: a CException goes to ProcessWndProcException of the
// thread and is deleted; any other exception is kept for AfxRethrowPendingException. Answers
// the result to give the system for pMsg.
LRESULT _AfxHandleCallbackException(const MSG* pMsg);
// The result of a message whose handler failed: -1 for WM_CREATE (the creation fails), FALSE for
// WM_NCCREATE; a failed WM_PAINT validates the window so that it does not come again.
LRESULT _AfxFailedMessageResult(const MSG* pMsg);
// Routes a CException of a window procedure to the thread object (or the default rule).
LRESULT AFXAPI AfxProcessWndProcException(CException* e, const MSG* pMsg);
// Frees a waiting exception of a thread that ends.
void _AfxDiscardPendingException(_AFX_THREAD_STATE* pState);

// Shows the text of an exception in a message box (the generic text nIDP when it has none).
void _AfxReportException(CException* e, UINT nType, LPCTSTR lpszGeneric);

// ---------------------------------------------------------------------------------------------
// Window classes of the layer, registered on first use for the program's instance.
enum AfxClassKind
{
	afxClassWnd,           // default child and popup class: CS_DBLCLKS, no background
	afxClassFrame,         // frame class: CS_DBLCLKS, window background, the frame icon
};
LPCTSTR _AfxDefaultClass(AfxClassKind kind);

// The owner as the C++ side sees it (SetOwner), else a child's parent or a popup's owner; and
// the top of that chain (what CWnd::GetTopLevelParent names).
HWND _AfxGetParentOwner(HWND hWnd);
HWND _AfxGetTopLevelParent(HWND hWnd);

// Sets the window's text only when it differs (no flicker, no needless EN_CHANGE).
void _AfxSetWindowText(HWND hWnd, LPCTSTR lpszNew);

// The message pump and the walk without a CWinThread (threads the layer did not start).
BOOL _AfxInternalPumpMessage();
BOOL _AfxInternalPreTranslateMessage(MSG* pMsg);
BOOL _AfxInternalIsIdleMessage(MSG* pMsg);

// Installs the calling thread's message-filter hook (CWinThread::ProcessMessageFilter).
void _AfxInitThread();
void _AfxTermThread();

// Generic texts of the layer's own message boxes.
extern const TCHAR _afxTextInternalFailure[];
extern const TCHAR _afxTextCommandFailure[];
