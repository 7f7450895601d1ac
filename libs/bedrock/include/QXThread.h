// CQXThread: base class of worker threads. A derived class overrides the three hooks; the base
// runs the start hook once, the run hook again and again while the thread is asked to run, and
// the conclude hook once at the end, all on the worker thread.
#pragma once
#include "BedrockDefs.h"
#include <atomic>

class BEDROCK_CLASS CQXThread
{
protected:
	CQXThread();

public:
	// Waits without time limit for a worker that still runs. A derived class must stop its
	// worker in its own destructor: its hooks are gone by the time this one runs.
	virtual ~CQXThread();

	// True while a thread exists and has not ended.
	virtual bool IsRuning();
	// Starts the worker and waits until the start hook has answered; false when the worker
	// already runs, cannot be started or its start hook failed.
	virtual bool StartThread();
	// Asks the worker to stop and waits up to the given time (INFINITE: no limit); false when
	// the time ran out (the thread is still kept and the call may be repeated).
	virtual bool ConcludeThread(DWORD dwMillSeconds);

	HANDLE GetThreadHandle() const { return m_hThreadHandle; }
	UINT GetThreadID() const { return m_uThreadID; }
	// Posts to the worker's thread queue: 0 when posted or when there is no thread, else the
	// system error code.
	LRESULT PostThreadMessage(UINT uMessage, WPARAM wParam, LPARAM lParam);

protected:
	// Hooks, called on the worker thread only. The base versions do nothing and return true.
	virtual bool OnEventThreadRun();
	virtual bool OnEventThreadStrat();
	virtual bool OnEventThreadConclude();

private:
	static unsigned __stdcall ThreadFunction(void* pParameter);
	void CloseThreadHandle();

	// A copy would close the same thread handle twice.
	CQXThread(const CQXThread&) = delete;
	CQXThread& operator=(const CQXThread&) = delete;

	// Written by the controlling thread, read by the worker before every run step.
	std::atomic<bool> m_bRun;
	UINT m_uThreadID;
	HANDLE m_hThreadHandle;
};
