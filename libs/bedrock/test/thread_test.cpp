// Worker thread hooks and lifecycle; the counted critical-section hold.
#include <QXThread.h>
#include <QXDataLocker.h>
#include <MessagePump.h>
#include <gtest/gtest.h>
#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

// Runs scripted workers through CQXThread and checks the order of its hooks: start once, run
// repeatedly, conclude once at the end. A test sets the wanted outcomes before StartThread, the
// hooks count their calls on the worker, and the test reads the atomic counters from its own
// thread. StartThread returns only after the start hook has answered, so the start counter can be
// read at once, while progress of the run hook has to be waited for. The last test checks the lock
// counter of CQXDataLocker by trying the section from a second thread.
enum class Outcome { Succeed, Fail, Throw };

class ProbeThread : public CQXThread
{
public:
	Outcome start = Outcome::Succeed;
	Outcome run = Outcome::Succeed;
	bool concludeThrows = false;
	// Run steps until the hook answers false (0: never).
	int runLimit = 0;
	// When set, every run step waits (bounded) for this event; otherwise a step only gives up
	// the rest of its time slice.
	HANDLE hRunGate = NULL;
	std::atomic<int> starts{ 0 }, runs{ 0 }, concludes{ 0 };
	std::atomic<DWORD> workerId{ 0 };

	// The worker must end here, while this class still exists: it calls the overridden hooks and
	// uses these members, which are gone by the time the base destructor runs.
	~ProbeThread() override { ConcludeThread(INFINITE); }

protected:
	bool OnEventThreadStrat() override
	{
		workerId = GetCurrentThreadId();
		starts++;
		return Answer(start);
	}
	bool OnEventThreadRun() override
	{
		int n = ++runs;
		// The limit is tested before the gate and the scripted outcome, so with runLimit 3 the
		// third call ends the worker without waiting.
		if (runLimit > 0 && n >= runLimit) return false;
		if (hRunGate != NULL) WaitForSingleObject(hRunGate, 15000);
		else SwitchToThread();
		return Answer(run);
	}
	bool OnEventThreadConclude() override
	{
		// Counted before the throw, so a conclude hook that fails still shows up as called.
		concludes++;
		if (concludeThrows) throw std::runtime_error("conclude");
		return true;
	}

private:
	static bool Answer(Outcome outcome)
	{
		if (outcome == Outcome::Throw) throw std::runtime_error("hook");
		return outcome == Outcome::Succeed;
	}
};

// Waits a bounded time for the worker to end by itself.
bool WaitForEnd(CQXThread& Thread)
{
	// No handle counts as ended; otherwise the wait gives up after 15 seconds and answers false.
	return Thread.GetThreadHandle() == NULL || WaitForSingleObject(Thread.GetThreadHandle(), 15000) == WAIT_OBJECT_0;
}

using kivo_test::PumpUntil;

} // namespace

TEST(Thread, StartHookDecidesWhetherTheWorkerRuns)
{
	struct { const char* pszName; Outcome start; bool started; } cases[] = {
		{ "start hook true", Outcome::Succeed, true },
		{ "start hook false", Outcome::Fail, false },
		{ "start hook throws", Outcome::Throw, false },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		ProbeThread Thread;
		Thread.start = c.start;
		EXPECT_EQ(c.started, Thread.StartThread());
		// Readable without waiting even when the hook throws, since the hook counts itself before
		// it answers.
		EXPECT_EQ(1, Thread.starts.load());
		EXPECT_NE(GetCurrentThreadId(), Thread.workerId.load()) << "hooks run on the worker";
		if (c.started)
		{
			EXPECT_TRUE(Thread.IsRuning());
			EXPECT_NE(0u, Thread.GetThreadID());
			EXPECT_TRUE(Thread.ConcludeThread(INFINITE));
			EXPECT_EQ(1, Thread.concludes.load());
		}
		else
		{
			// A failed start leaves nothing behind and never runs or concludes.
			EXPECT_FALSE(Thread.IsRuning());
			EXPECT_EQ(NULL, Thread.GetThreadHandle());
			EXPECT_EQ(0, Thread.runs.load());
			EXPECT_EQ(0, Thread.concludes.load());
		}
	}
}

TEST(Thread, RunHookReturningFalseEndsTheWorkerWhichCanStartAgain)
{
	ProbeThread Thread;
	Thread.runLimit = 3;
	ASSERT_TRUE(Thread.StartThread());
	ASSERT_TRUE(WaitForEnd(Thread));
	EXPECT_EQ(3, Thread.runs.load());
	EXPECT_EQ(1, Thread.concludes.load());

	// The count must go back to 0, or the first step of the second life would already reach the
	// limit of 3. The restart itself needs no ConcludeThread for the worker that ended by itself.
	Thread.runs = 0;
	ASSERT_TRUE(Thread.StartThread());
	EXPECT_EQ(2, Thread.starts.load());
	ASSERT_TRUE(WaitForEnd(Thread));
	// The worker has already concluded by itself; this call succeeds without running the hook
	// again, so the count stays at one per life.
	EXPECT_TRUE(Thread.ConcludeThread(INFINITE));
	EXPECT_EQ(2, Thread.concludes.load());
}

TEST(Thread, SecondStartWhileRunningIsRefused)
{
	ProbeThread Thread;
	ASSERT_TRUE(Thread.StartThread());
	UINT uId = Thread.GetThreadID();
	EXPECT_FALSE(Thread.StartThread());
	EXPECT_EQ(uId, Thread.GetThreadID());
	EXPECT_TRUE(Thread.IsRuning());
	EXPECT_EQ(1, Thread.starts.load());
	EXPECT_TRUE(Thread.ConcludeThread(INFINITE));
}

TEST(Thread, ConcludeWithoutWaitingTimeReportsARunningWorker)
{
	// The worker is held inside its run hook until the test lets it go.
	HANDLE hGate = CreateEventW(NULL, TRUE, FALSE, NULL);
	ASSERT_NE(nullptr, hGate);
	ProbeThread Thread;
	Thread.hRunGate = hGate;
	ASSERT_TRUE(Thread.StartThread());
	ASSERT_TRUE(PumpUntil([&] { return Thread.runs.load() > 0; }));
	EXPECT_FALSE(Thread.ConcludeThread(0));
	EXPECT_NE(nullptr, Thread.GetThreadHandle()) << "the thread is kept for the next call";
	// The event is manual-reset and stays set, so later run steps pass the gate as well. It may be
	// closed only after the worker has ended, because a step could still be waiting on it.
	SetEvent(hGate);
	EXPECT_TRUE(Thread.ConcludeThread(INFINITE));
	CloseHandle(hGate);
	EXPECT_EQ(nullptr, Thread.GetThreadHandle());
	EXPECT_FALSE(Thread.IsRuning());
}

TEST(Thread, ThrowingRunHookKeepsTheWorkerWithoutSpinning)
{
	ProbeThread Thread;
	Thread.run = Outcome::Throw;
	// A throw from the conclude hook must not keep the worker from ending or ConcludeThread from
	// answering true.
	Thread.concludeThrows = true;
	DWORD dwStart = GetTickCount();
	ASSERT_TRUE(Thread.StartThread());
	// The loop goes on after a throw, pausing 1, 2, 4 ... up to 100 ms after each: nine runs
	// take at least 227 ms. A loop without the pauses would get there at once.
	ASSERT_TRUE(PumpUntil([&] { return Thread.runs.load() >= 9; })) << "the loop goes on after a throw";
	// Eight pauses precede the ninth run: 1+2+4+8+16+32+64+100 = 227 ms. The lower bound of 150
	// leaves room for the coarse steps of GetTickCount.
	EXPECT_GE(GetTickCount() - dwStart, 150u) << "the worker pauses after each throw";
	EXPECT_TRUE(Thread.IsRuning());
	EXPECT_TRUE(Thread.ConcludeThread(INFINITE));
	EXPECT_EQ(1, Thread.concludes.load());
}

TEST(Thread, PostThreadMessageReachesTheWorkerQueue)
{
	class QueueThread : public CQXThread
	{
	public:
		std::atomic<UINT> received{ 0 };
		~QueueThread() override { ConcludeThread(INFINITE); }
	protected:
		bool OnEventThreadStrat() override
		{
			MSG msg;
			// A thread has no queue until it first asks for messages, and a post before that is
			// lost. Doing it in the start hook guarantees the queue by the time StartThread
			// returns.
			PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE);  // makes the thread's queue
			return true;
		}
		bool OnEventThreadRun() override
		{
			MSG msg;
			if (PeekMessage(&msg, NULL, 0, 0, PM_REMOVE)) received = msg.message;
			Sleep(1);
			return true;
		}
	};

	QueueThread Idle;
	EXPECT_EQ(0, Idle.PostThreadMessage(WM_APP + 1, 0, 0)) << "never started: nothing to post to";

	QueueThread Thread;
	ASSERT_TRUE(Thread.StartThread());
	// The answer is 0 here as well as for a thread that is not running, so only the received
	// message proves delivery.
	EXPECT_EQ(0, Thread.PostThreadMessage(WM_APP + 7, 1, 2));
	EXPECT_TRUE(PumpUntil([&] { return Thread.received.load() != 0; }));
	EXPECT_EQ(UINT(WM_APP + 7), Thread.received.load());
	ASSERT_TRUE(Thread.ConcludeThread(INFINITE));
	EXPECT_EQ(0, Thread.PostThreadMessage(WM_APP + 1, 0, 0));
}

namespace {

// Whether another thread could enter the section now.
bool FreeForOthers(CCriticalSection& Section)
{
	bool bFree = false;
	// A critical section lets its owner enter again, so a try from the calling thread would
	// succeed even while it is held. The join comes before bFree is read.
	std::thread other([&] {
		if (TryEnterCriticalSection(&Section.m_sect))
		{
			bFree = true;
			LeaveCriticalSection(&Section.m_sect);
		}
	});
	other.join();
	return bFree;
}

} // namespace

TEST(DataLocker, CountsItsHoldsAndLeavesThemAll)
{
	CCriticalSection Section;
	{
		CQXDataLocker Locker(Section, true);
		EXPECT_EQ(1, Locker.GetLockCount());
		Locker.Lock();
		EXPECT_EQ(2, Locker.GetLockCount());
		EXPECT_FALSE(FreeForOthers(Section));
		Locker.UnLock();
		EXPECT_EQ(1, Locker.GetLockCount());
		EXPECT_FALSE(FreeForOthers(Section)) << "still held once";
		// Brings the count back to 2, so the scope ends with two holds for the destructor to
		// leave.
		Locker.Lock();
	}
	EXPECT_TRUE(FreeForOthers(Section)) << "the destructor left both holds";

	CQXDataLocker Idle(Section, false);
	EXPECT_EQ(0, Idle.GetLockCount());
	EXPECT_TRUE(FreeForOthers(Section));
	// Without a hold this must do nothing: leaving a section that was not entered would corrupt
	// its state, and the count must not go below 0.
	Idle.UnLock();
	EXPECT_EQ(0, Idle.GetLockCount()) << "nothing to leave";
	EXPECT_TRUE(FreeForOthers(Section));
}
