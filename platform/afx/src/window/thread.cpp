// CWinThread: the message loop (idle processing, the PreTranslateMessage walk, dispatch) and
// threads started by the layer.
#include "wndinternal.h"
#include <process.h>

// Runs a thread's message loop and starts and ends threads, with one CWinThread object tied to
// each thread started here. Run alternates idle work with pumping; each pump fetches into the
// per-thread m_msgCur, offers the message to PreTranslateMessage and dispatches it if nobody took
// it. The same pump also serves a thread that has no CWinThread. Thread start is a handshake over
// two events: the new thread registers its object in its own thread state, signals, then waits
// until the creator has finished. AfxEndThread undoes that registration, and must therefore run on
// the thread that is ending.
IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)

void CWinThread::CommonConstruct()
{
	m_pMainWnd = NULL;
	m_pActiveWnd = NULL;
	m_bAutoDelete = TRUE;
	m_hThread = NULL;
	m_nThreadID = 0;
	m_pThreadParams = NULL;
	m_pfnThreadProc = NULL;
}

CWinThread::CWinThread()
{
	CommonConstruct();
}

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
{
	CommonConstruct();
	m_pfnThreadProc = pfnThreadProc;
	m_pThreadParams = pParam;
}

CWinThread::~CWinThread()
{
	// GetCurrentThread returns a pseudo-handle that needs no closing; a real handle from
	// _beginthreadex must be closed here, because _endthreadex leaves it open.
	if (m_hThread != NULL && m_hThread != ::GetCurrentThread())
		::CloseHandle(m_hThread);
	_AFX_THREAD_STATE* pState = AfxGetThreadState();
	if (pState->m_pCurrentWinThread == this)
		pState->m_pCurrentWinThread = NULL;
}

CWinThread::operator HANDLE() const
{
	return AfxIsNullThis(this) ? NULL : m_hThread;
}

int CWinThread::GetThreadPriority()
{
	return ::GetThreadPriority(m_hThread);
}

BOOL CWinThread::SetThreadPriority(int nPriority)
{
	return ::SetThreadPriority(m_hThread, nPriority);
}

DWORD CWinThread::SuspendThread()
{
	return ::SuspendThread(m_hThread);
}

DWORD CWinThread::ResumeThread()
{
	return ::ResumeThread(m_hThread);
}

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
	// Posting fails until the target thread has a message queue, which the system creates on its
	// first call that needs one.
	return ::PostThreadMessage(m_nThreadID, message, wParam, lParam);
}

void CWinThread::Delete()
{
	if (m_bAutoDelete)
		delete this;
}

CWnd* CWinThread::GetMainWnd()
{
	// The active window, when set, takes precedence over the main window.
	if (m_pActiveWnd != NULL)
		return m_pActiveWnd;
	return m_pMainWnd;
}

BOOL CWinThread::InitInstance()
{
	// FALSE makes ThreadEntry skip Run and go straight to ExitInstance, so a thread class that
	// wants a message loop must override this.
	return FALSE;
}

int CWinThread::ExitInstance()
{
	// After WM_QUIT, wParam carries the exit code given to PostQuitMessage.
	return (int)AfxGetCurrentMessage()->wParam;
}

LRESULT CWinThread::ProcessWndProcException(CException*, const MSG* pMsg)
{
	return _AfxFailedMessageResult(pMsg);
}

BOOL CWinThread::ProcessMessageFilter(int, LPMSG)
{
	return FALSE;
}

// ---------------------------------------------------------------------------------------------
// The loop.

namespace {

BOOL PumpOneMessage(CWinThread* pThread)
{
	// A reference into the thread state, not a local copy: Run inspects the same message after the
	// pump returns.
	MSG& msg = AfxGetThreadState()->m_msgCur;
	BOOL bGot = ::GetMessage(&msg, NULL, 0, 0);
	if (bGot == 0)
		return FALSE;        // WM_QUIT
	if (bGot == -1)
		return TRUE;         // nothing taken
	// WM_KICKIDLE is removed from the queue but neither translated nor dispatched; taking it is
	// enough to let the loop turn.
	if (msg.message != WM_KICKIDLE)
	{
		BOOL bTaken = pThread != NULL ? pThread->PreTranslateMessage(&msg)
			: _AfxInternalPreTranslateMessage(&msg);
		if (!bTaken)
		{
			::TranslateMessage(&msg);
			::DispatchMessage(&msg);
		}
	}
	// A handler that threw while the system dispatched the message: its exception goes on.
	AfxRethrowPendingException();
	return TRUE;
}

// The walk from the message's window up to the main window; a message for a window outside the
// main window's tree (a modeless popup of its own) is offered to the main window last.
BOOL PreTranslateWalk(MSG* pMsg)
{
	CWnd* pMainWnd = AfxGetMainWnd();
	HWND hWndMain = _AfxHwndOf(pMainWnd);
	if (CWnd::WalkPreTranslateTree(hWndMain, pMsg))
		return TRUE;
	if (pMainWnd != NULL && _AfxGetTopLevelParent(pMsg->hwnd) != hWndMain)
		return pMainWnd->PreTranslateMessage(pMsg);
	return FALSE;
}

} // namespace

BOOL _AfxInternalPumpMessage()
{
	return PumpOneMessage(NULL);
}

BOOL _AfxInternalPreTranslateMessage(MSG* pMsg)
{
	return PreTranslateWalk(pMsg);
}

BOOL _AfxInternalIsIdleMessage(MSG* pMsg)
{
	// Mouse moves that do not move, paints and the caret's system timer do not end idle time.
	_AFX_THREAD_STATE* pState = AfxGetThreadState();
	if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE)
	{
		// Two WM_MOUSEMOVE messages at (10,20) in a row: the first is recorded and returns TRUE,
		// the second matches position and kind and returns FALSE.
		if (pState->m_ptCursorLast.x == pMsg->pt.x && pState->m_ptCursorLast.y == pMsg->pt.y &&
			pMsg->message == pState->m_nMsgLast)
			return FALSE;
		pState->m_ptCursorLast = pMsg->pt;
		pState->m_nMsgLast = pMsg->message;
		return TRUE;
	}
	return pMsg->message != WM_PAINT && pMsg->message != 0x0118;
}

BOOL AFXAPI AfxPumpMessage()
{
	CWinThread* pThread = AfxGetThread();
	if (pThread != NULL)
		return pThread->PumpMessage();
	return _AfxInternalPumpMessage();
}

void AFXAPI AfxPostQuitMessage(int nExitCode)
{
	::PostQuitMessage(nExitCode);
}

BOOL CWinThread::PumpMessage()
{
	return PumpOneMessage(this);
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg)
{
	// A message without a window comes from PostThreadMessage or the like. DispatchMessage has no
	// window procedure to give it to, so the thread's own message map gets it here.
	if (pMsg->hwnd == NULL && DispatchThreadMessageEx(pMsg))
		return TRUE;
	return PreTranslateWalk(pMsg);
}

BOOL CWinThread::DispatchThreadMessageEx(MSG* pMsg)
{
	AFX_MSGCALL call;
	call.nMsg = pMsg->message;
	call.wParam = pMsg->wParam;
	call.lParam = pMsg->lParam;
	call.nID = 0;
	call.nCode = 0;
	call.pExtra = NULL;
	call.lResult = 0;
	return DispatchMapEntry(call, NULL);
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg)
{
	return _AfxInternalIsIdleMessage(pMsg);
}

BOOL CWinThread::OnIdle(LONG lCount)
{
	if (lCount >= 1)
	{
		// Temporary handle-map objects are freed unless someone holds the maps locked.
		AfxLockTempMaps();
		AfxUnlockTempMaps(TRUE);
	}
	// Count 0 asks for another call; count 1 or more does the cleanup above and reports that idle
	// work is done.
	return lCount < 1;
}

int CWinThread::Run()
{
	_AFX_THREAD_STATE* pState = AfxGetThreadState();
	BOOL bIdle = TRUE;
	LONG lIdleCount = 0;
	for (;;)
	{
		// With an empty queue OnIdle gets 0, then 1, and its FALSE ends this loop; PumpMessage
		// then blocks in GetMessage. PM_NOREMOVE leaves a found message queued for the pump.
		while (bIdle && !::PeekMessage(&pState->m_msgCur, NULL, 0, 0, PM_NOREMOVE))
		{
			if (!OnIdle(lIdleCount++))
				bIdle = FALSE;
		}
		do
		{
			if (!PumpMessage())
				return ExitInstance();
			if (IsIdleMessage(&pState->m_msgCur))
			{
				// Real activity starts a new idle round from count 0 once the queue is empty
				// again.
				bIdle = TRUE;
				lIdleCount = 0;
			}
		} while (::PeekMessage(&pState->m_msgCur, NULL, 0, 0, PM_NOREMOVE));
	}
}

// ---------------------------------------------------------------------------------------------
// Threads of the layer.

namespace {

// Lives on the creator's stack and is valid only until hStarted is signalled, so the new thread
// copies what it needs beforehand.
struct ThreadStartup
{
	CWinThread* pThread;
	HANDLE hStarted;    // the new thread has set itself up
	HANDLE hGo;         // the creator has finished (the thread may run)
};

unsigned __stdcall ThreadEntry(void* pParam)
{
	ThreadStartup* pStartup = static_cast<ThreadStartup*>(pParam);
	CWinThread* pThread = pStartup->pThread;
	HANDLE hGo = pStartup->hGo;
	AfxGetThreadState()->m_pCurrentWinThread = pThread;
	_AfxInitThread();
	::SetEvent(pStartup->hStarted);   // pStartup is gone after this
	::WaitForSingleObject(hGo, INFINITE);
	::CloseHandle(hGo);

	UINT nResult;
	// A thread procedure replaces the InitInstance, Run and ExitInstance sequence altogether.
	if (pThread->m_pfnThreadProc != NULL)
		nResult = (*pThread->m_pfnThreadProc)(pThread->m_pThreadParams);
	else if (!pThread->InitInstance())
		nResult = (UINT)pThread->ExitInstance();
	else
		nResult = (UINT)pThread->Run();
	// Ends the thread through _endthreadex, so control does not come back to the return below.
	AfxEndThread(nResult);
	return 0;
}

} // namespace

// Returns once the new thread has set itself up. Of dwCreateFlags only CREATE_SUSPENDED is looked
// at; with it the thread is suspended before hGo is set, so one ResumeThread lets it go on.
BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize,
	LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
	ThreadStartup startup;
	startup.pThread = this;
	startup.hStarted = ::CreateEvent(NULL, TRUE, FALSE, NULL);
	startup.hGo = ::CreateEvent(NULL, TRUE, FALSE, NULL);
	if (startup.hStarted == NULL || startup.hGo == NULL)
	{
		if (startup.hStarted != NULL)
			::CloseHandle(startup.hStarted);
		if (startup.hGo != NULL)
			::CloseHandle(startup.hGo);
		return FALSE;
	}

	unsigned nThreadID = 0;
	// Started suspended so that m_hThread and m_nThreadID are both stored before the thread
	// executes anything.
	m_hThread = reinterpret_cast<HANDLE>(_beginthreadex(lpSecurityAttrs, nStackSize, ThreadEntry,
		&startup, CREATE_SUSPENDED, &nThreadID));
	// No thread exists to close hGo, so both events are closed here; on success the new thread
	// closes hGo itself.
	if (m_hThread == NULL)
	{
		::CloseHandle(startup.hStarted);
		::CloseHandle(startup.hGo);
		return FALSE;
	}
	m_nThreadID = nThreadID;
	::ResumeThread(m_hThread);
	::WaitForSingleObject(startup.hStarted, INFINITE);
	::CloseHandle(startup.hStarted);

	// The thread waits for hGo: suspend it first when the caller asked for a suspended thread.
	if (dwCreateFlags & CREATE_SUSPENDED)
		::SuspendThread(m_hThread);
	::SetEvent(startup.hGo);
	return TRUE;
}

CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int nPriority,
	UINT nStackSize, DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
	CWinThread* pThread = new CWinThread(pfnThreadProc, pParam);
	// Suspension is forced so that the priority is in place before the thread procedure runs.
	if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs))
	{
		pThread->Delete();
		return NULL;
	}
	pThread->SetThreadPriority(nPriority);
	if (!(dwCreateFlags & CREATE_SUSPENDED))
		pThread->ResumeThread();
	// With m_bAutoDelete set, a running thread may already have deleted this object. A caller that
	// keeps the pointer should start the thread suspended and clear the flag before resuming.
	return pThread;
}

CWinThread* AFXAPI AfxBeginThread(CRuntimeClass* pThreadClass, int nPriority, UINT nStackSize,
	DWORD dwCreateFlags, LPSECURITY_ATTRIBUTES lpSecurityAttrs)
{
	if (pThreadClass == NULL || !pThreadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread)))
		AfxThrowInvalidArgException();
	CWinThread* pThread = static_cast<CWinThread*>(pThreadClass->CreateObject());
	if (pThread == NULL)
		AfxThrowMemoryException();
	pThread->m_pThreadParams = NULL;
	if (!pThread->CreateThread(dwCreateFlags | CREATE_SUSPENDED, nStackSize, lpSecurityAttrs))
	{
		pThread->Delete();
		return NULL;
	}
	pThread->SetThreadPriority(nPriority);
	if (!(dwCreateFlags & CREATE_SUSPENDED))
		pThread->ResumeThread();
	return pThread;
}

void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete)
{
	_AFX_THREAD_STATE* pState = AfxGetThreadState();
	CWinThread* pThread = pState->m_pCurrentWinThread;
	if (pThread != NULL)
	{
		// Cleared before the deletion so that the thread state does not point at a freed object.
		// The object survives if bDelete or m_bAutoDelete is FALSE.
		pState->m_pCurrentWinThread = NULL;
		if (bDelete)
			pThread->Delete();
	}
	_AfxTermThread();
	_endthreadex(nExitCode);
}
