// The synchronisation objects with real threads.
#include <afx.h>
#include <afxmt.h>

#include <gtest/gtest.h>

#include <thread>

namespace {

// Each thread adds 20000 by a separate read and write through the local n, so two threads inside
// the section at once could lose an update and leave the total below 40000.
TEST(Sync, CriticalSectionSerialisesThreads)
{
	CCriticalSection section;
	EXPECT_EQ((CRITICAL_SECTION*)section, &section.m_sect);
	long nCounter = 0;
	auto work = [&] {
		for (int i = 0; i < 20000; ++i)
		{
			// The lock lives for one pass of the loop, so the section is freed between increments
			// and the other thread can get in.
			CSingleLock lock(&section, TRUE);
			long n = nCounter;
			nCounter = n + 1;
		}
	};
	std::thread a(work), b(work);
	a.join();
	b.join();
	EXPECT_EQ(nCounter, 40000);
}

TEST(Sync, SingleLockTimesOutOnAMutexHeldElsewhere)
{
	CMutex mutex;
	CEvent held(FALSE, TRUE), release(FALSE, TRUE);
	// A mutex belongs to the thread that took it, so the owner thread must also let it go: its
	// lock is released when the lambda returns.
	std::thread owner([&] {
		CSingleLock lock(&mutex, TRUE);
		held.SetEvent();
		::WaitForSingleObject(release, 5000);
	});
	// Without this wait the main thread could reach the mutex first and the timeout below would
	// not happen.
	ASSERT_EQ(::WaitForSingleObject(held, 5000), WAIT_OBJECT_0);
	CSingleLock lock(&mutex);
	EXPECT_FALSE(lock.Lock(50));
	EXPECT_FALSE(lock.IsLocked());
	release.SetEvent();
	owner.join();
	EXPECT_TRUE(lock.Lock(5000));
	EXPECT_TRUE(lock.IsLocked());
	EXPECT_TRUE(lock.Lock(0));   // already held: not taken twice
	EXPECT_TRUE(lock.Unlock());
	EXPECT_FALSE(lock.IsLocked());
	// Released once: another thread can take it now.
	bool bTaken = false;
	// The check needs another thread, because the owner of a mutex can take it again and would not
	// notice a missing release.
	std::thread other([&] { bTaken = mutex.Lock(1000); if (bTaken) mutex.Unlock(); });
	other.join();
	EXPECT_TRUE(bTaken);
}

TEST(Sync, EventsAndSemaphores)
{
	CEvent autoReset;
	EXPECT_FALSE(autoReset.Lock(0));
	autoReset.SetEvent();
	EXPECT_TRUE(autoReset.Lock(0));
	EXPECT_FALSE(autoReset.Lock(0));   // reset by the wait

	// Initially set and manual reset: a successful wait leaves it set, so both locks succeed.
	CEvent manual(TRUE, TRUE);
	EXPECT_TRUE(manual.Lock(0));
	EXPECT_TRUE(manual.Lock(0));
	manual.ResetEvent();
	EXPECT_FALSE(manual.Lock(0));
	manual.PulseEvent();               // nobody waiting: stays reset
	EXPECT_FALSE(manual.Lock(0));

	CSemaphore semaphore(2, 3);
	EXPECT_TRUE(semaphore.Lock(0));
	EXPECT_TRUE(semaphore.Lock(0));
	EXPECT_FALSE(semaphore.Lock(0));
	LONG nPrevious = -1;
	// The count goes from 0 back to the maximum of 3, and nPrevious receives the count before the
	// release.
	EXPECT_TRUE(semaphore.Unlock(3, &nPrevious));
	EXPECT_EQ(nPrevious, 0);
	EXPECT_FALSE(semaphore.Unlock(1));   // above the maximum
}

TEST(Sync, MultiLockWaitsForAnyOrAll)
{
	// The first event resets itself after a wait, the second stays set until told otherwise.
	CEvent first, second(FALSE, TRUE);
	CSyncObject* objects[] = { &first, &second };
	CMultiLock multi(objects, 2);
	EXPECT_EQ(multi.Lock(0, FALSE), (DWORD)WAIT_TIMEOUT);
	second.SetEvent();
	EXPECT_EQ(multi.Lock(0, FALSE), (DWORD)(WAIT_OBJECT_0 + 1));
	EXPECT_TRUE(multi.IsLocked(1));
	EXPECT_FALSE(multi.IsLocked(0));
	// The second event is still set, but waiting for all needs the first as well.
	EXPECT_EQ(multi.Lock(0, TRUE), (DWORD)WAIT_TIMEOUT);
	first.SetEvent();
	EXPECT_EQ(multi.Lock(0, TRUE), (DWORD)WAIT_OBJECT_0);
	EXPECT_TRUE(multi.IsLocked(0));
	EXPECT_TRUE(multi.Unlock());

	// A message wakes a wait with a wake mask.
	::PostThreadMessageW(::GetCurrentThreadId(), WM_USER, 0, 0);
	CEvent never;
	CSyncObject* one[] = { &never };
	CMultiLock waiter(one, 1);
	// The wait reports a message as the index after the last object, here 0 + 1.
	EXPECT_EQ(waiter.Lock(5000, FALSE, QS_POSTMESSAGE), (DWORD)(WAIT_OBJECT_0 + 1));
	MSG msg;
	EXPECT_TRUE(::PeekMessageW(&msg, NULL, WM_USER, WM_USER, PM_REMOVE));
}

TEST(Sync, NamedMutexIsShared)
{
	CMutex a(TRUE, L"Local\\AfxSyncTestMutex");
	CMutex b(FALSE, L"Local\\AfxSyncTestMutex");
	EXPECT_EQ(::GetLastError(), (DWORD)ERROR_ALREADY_EXISTS);
	bool bTaken = true;
	// Tried from another thread, since the main thread owns the mutex and could take it again
	// through either object.
	std::thread other([&] { bTaken = b.Lock(0); });
	other.join();
	EXPECT_FALSE(bTaken);
	EXPECT_TRUE(a.Unlock());
}

} // namespace
