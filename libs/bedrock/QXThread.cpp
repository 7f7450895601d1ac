// Worker thread base: start handshake, run loop and conclusion.
#include "QXThread.h"
#include <process.h>
#include <stdlib.h>
#include <time.h>

namespace {

// Lives on the starting thread's stack while StartThread waits for the start event.
struct tagThreadParameter
{
	bool bSuccess;
	HANDLE hEventFinish;
	CQXThread* pThread;
};

// Pause after a run step that threw, doubling up to the cap; a hook that throws on every call
// must not keep a core busy.
const DWORD kFirstThrowPause = 1;
const DWORD kMaxThrowPause = 100;

} // namespace

CQXThread::CQXThread() : m_bRun(false), m_uThreadID(0), m_hThreadHandle(NULL)
{
}

CQXThread::~CQXThread()
{
	if (IsRuning())
	{
		m_bRun = false;
		WaitForSingleObject(m_hThreadHandle, INFINITE);
	}
	CloseThreadHandle();
}

bool CQXThread::IsRuning()
{
	if (m_hThreadHandle == NULL) return false;
	return WaitForSingleObject(m_hThreadHandle, 0) == WAIT_TIMEOUT;
}

void CQXThread::CloseThreadHandle()
{
	if (m_hThreadHandle != NULL)
	{
		CloseHandle(m_hThreadHandle);
		m_hThreadHandle = NULL;
		m_uThreadID = 0;
	}
}

bool CQXThread::StartThread()
{
	if (IsRuning()) return false;

	// The previous worker has ended; its handle is still kept.
	CloseThreadHandle();

	tagThreadParameter Parameter;
	Parameter.bSuccess = false;
	Parameter.pThread = this;
	Parameter.hEventFinish = CreateEvent(NULL, FALSE, FALSE, NULL);
	if (Parameter.hEventFinish == NULL) return false;

	m_bRun = true;
	unsigned uThreadID = 0;
	uintptr_t hThread = _beginthreadex(NULL, 0, ThreadFunction, &Parameter, 0, &uThreadID);
	if (hThread == 0)
	{
		m_bRun = false;
		CloseHandle(Parameter.hEventFinish);
		return false;
	}
	m_hThreadHandle = reinterpret_cast<HANDLE>(hThread);
	m_uThreadID = uThreadID;

	WaitForSingleObject(Parameter.hEventFinish, INFINITE);
	CloseHandle(Parameter.hEventFinish);

	if (Parameter.bSuccess) return true;

	// The worker ends by itself after a failed start.
	ConcludeThread(INFINITE);
	return false;
}

bool CQXThread::ConcludeThread(DWORD dwMillSeconds)
{
	if (IsRuning())
	{
		m_bRun = false;
		if (WaitForSingleObject(m_hThreadHandle, dwMillSeconds) == WAIT_TIMEOUT) return false;
	}
	CloseThreadHandle();
	return true;
}

LRESULT CQXThread::PostThreadMessage(UINT uMessage, WPARAM wParam, LPARAM lParam)
{
	if (m_uThreadID == 0) return 0;
	if (::PostThreadMessage(m_uThreadID, uMessage, wParam, lParam)) return 0;
	return GetLastError();
}

bool CQXThread::OnEventThreadRun()
{
	return true;
}

bool CQXThread::OnEventThreadStrat()
{
	return true;
}

bool CQXThread::OnEventThreadConclude()
{
	return true;
}

unsigned __stdcall CQXThread::ThreadFunction(void* pParameter)
{
	// The text scrambler draws from the calling thread's C run-time generator.
	srand(static_cast<unsigned>(time(NULL)));

	tagThreadParameter* pThreadParameter = static_cast<tagThreadParameter*>(pParameter);
	CQXThread* pThread = pThreadParameter->pThread;

	bool bSuccess = false;
	try
	{
		bSuccess = pThread->OnEventThreadStrat();
	}
	catch (...)
	{
		bSuccess = false;
	}

	// After the event is set the parameter block belongs to the starter again.
	pThreadParameter->bSuccess = bSuccess;
	SetEvent(pThreadParameter->hEventFinish);
	pThreadParameter = NULL;

	if (bSuccess)
	{
		DWORD dwThrowPause = 0;
		while (pThread->m_bRun)
		{
			try
			{
				if (!pThread->OnEventThreadRun()) break;
				dwThrowPause = 0;
			}
			catch (...)
			{
				dwThrowPause = dwThrowPause == 0 ? kFirstThrowPause
					: (dwThrowPause * 2 > kMaxThrowPause ? kMaxThrowPause : dwThrowPause * 2);
				Sleep(dwThrowPause);
			}
		}

		try
		{
			pThread->OnEventThreadConclude();
		}
		catch (...)
		{
		}
	}

	_endthreadex(0);
	return 0;
}
