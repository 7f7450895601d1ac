// Synchronisation objects: critical section, mutex, event, semaphore, and the lock helpers
// CSingleLock and CMultiLock.
#pragma once
#include "afx.h"

// A waitable kernel object (or, for CCriticalSection, none: m_hObject is NULL).
class AFX_API CSyncObject : public CObject
{
	DECLARE_DYNAMIC(CSyncObject)
public:
	explicit CSyncObject(LPCTSTR pstrName);
	virtual ~CSyncObject();

	operator HANDLE() const { return m_hObject; }
	HANDLE m_hObject;

	// TRUE when the object was acquired (also when a mutex was abandoned), FALSE on time-out.
	virtual BOOL Lock(DWORD dwTimeout = INFINITE);
	virtual BOOL Unlock() = 0;
	virtual BOOL Unlock(LONG lCount, LPLONG lpPrevCount = NULL);

private:
	CSyncObject(const CSyncObject&) = delete;
	CSyncObject& operator=(const CSyncObject&) = delete;
};

class AFX_API CSemaphore : public CSyncObject
{
	DECLARE_DYNAMIC(CSemaphore)
public:
	// Throws CResourceException when the semaphore cannot be made.
	CSemaphore(LONG lInitialCount = 1, LONG lMaxCount = 1, LPCTSTR pstrName = NULL,
		LPSECURITY_ATTRIBUTES lpsaAttributes = NULL);
	virtual ~CSemaphore();
	virtual BOOL Unlock();
	virtual BOOL Unlock(LONG lCount, LPLONG lprevCount = NULL);
};

class AFX_API CMutex : public CSyncObject
{
	DECLARE_DYNAMIC(CMutex)
public:
	// Throws CResourceException when the mutex cannot be made.
	CMutex(BOOL bInitiallyOwn = FALSE, LPCTSTR lpszName = NULL,
		LPSECURITY_ATTRIBUTES lpsaAttribute = NULL);
	virtual ~CMutex();
	virtual BOOL Unlock();
};

class AFX_API CEvent : public CSyncObject
{
	DECLARE_DYNAMIC(CEvent)
public:
	// Throws CResourceException when the event cannot be made.
	CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE, LPCTSTR lpszName = NULL,
		LPSECURITY_ATTRIBUTES lpsaAttribute = NULL);
	virtual ~CEvent();

	BOOL SetEvent();
	BOOL PulseEvent();
	BOOL ResetEvent();
	virtual BOOL Unlock();
};

class AFX_API CCriticalSection : public CSyncObject
{
	DECLARE_DYNAMIC(CCriticalSection)
public:
	CCriticalSection();
	virtual ~CCriticalSection();

	operator CRITICAL_SECTION*() { return &m_sect; }
	CRITICAL_SECTION m_sect;

	BOOL Lock();
	// A critical section has no time-out: it waits as long as it takes.
	virtual BOOL Lock(DWORD dwTimeout);
	virtual BOOL Unlock();
};

// Locks one object for the life of the lock (or until Unlock).
class AFX_API CSingleLock
{
public:
	explicit CSingleLock(CSyncObject* pObject, BOOL bInitialLock = FALSE);
	~CSingleLock();

	BOOL Lock(DWORD dwTimeOut = INFINITE);
	BOOL Unlock();
	BOOL Unlock(LONG lCount, LPLONG lPrevCount = NULL);
	BOOL IsLocked() const { return m_bAcquired; }

protected:
	CSyncObject* m_pObject;
	HANDLE m_hObject;
	BOOL m_bAcquired;

private:
	CSingleLock(const CSingleLock&) = delete;
	CSingleLock& operator=(const CSingleLock&) = delete;
};

// Waits for several kernel objects at once (all, or the first of them).
class AFX_API CMultiLock
{
public:
	CMultiLock(CSyncObject* ppObjects[], DWORD dwCount, BOOL bInitialLock = FALSE);
	~CMultiLock();

	// The wait result: WAIT_OBJECT_0 + i, WAIT_ABANDONED_0 + i, WAIT_TIMEOUT, WAIT_FAILED, or
	// with a wake mask WAIT_OBJECT_0 + count for a message.
	DWORD Lock(DWORD dwTimeOut = INFINITE, BOOL bWaitForAll = TRUE, DWORD dwWakeMask = 0);
	BOOL Unlock();
	BOOL Unlock(LONG lCount, LPLONG lPrevCount = NULL);
	BOOL IsLocked(DWORD dwItem);

protected:
	HANDLE* m_pHandleArray;
	BOOL* m_bLockedArray;
	CSyncObject** m_ppObjectArray;
	DWORD m_dwCount;

private:
	CMultiLock(const CMultiLock&) = delete;
	CMultiLock& operator=(const CMultiLock&) = delete;
};
