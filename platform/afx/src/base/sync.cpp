// The synchronisation objects of afxmt.h.
#include "afx.h"
#include "afxmt.h"

// Wraps Win32 waitable handles and critical sections as lockable objects, and adds two lock
// holders that release in their destructors. CSemaphore, CMutex and CEvent create a kernel object
// in the shared m_hObject, which the base class waits on and closes; CCriticalSection leaves it
// NULL and works on m_sect. CSingleLock goes through the object's own Lock and Unlock, while
// CMultiLock waits on copied handles and turns to the objects to release them. Both holders keep
// flags of what they hold and point to the caller's objects, which must outlive them.
IMPLEMENT_DYNAMIC(CSyncObject, CObject)
IMPLEMENT_DYNAMIC(CSemaphore, CSyncObject)
IMPLEMENT_DYNAMIC(CMutex, CSyncObject)
IMPLEMENT_DYNAMIC(CEvent, CSyncObject)
IMPLEMENT_DYNAMIC(CCriticalSection, CSyncObject)

CSyncObject::CSyncObject(LPCTSTR)
	: m_hObject(NULL)
{
}

CSyncObject::~CSyncObject()
{
	if (m_hObject != NULL)
	{
		::CloseHandle(m_hObject);
		m_hObject = NULL;
	}
}

BOOL CSyncObject::Lock(DWORD dwTimeout)
{
	DWORD dwRet = ::WaitForSingleObject(m_hObject, dwTimeout);
	// WAIT_ABANDONED also means ownership: the previous owner of a mutex ended without releasing
	// it. Reporting failure here would leave the mutex held with nobody to unlock it.
	return dwRet == WAIT_OBJECT_0 || dwRet == WAIT_ABANDONED;
}

BOOL CSyncObject::Unlock(LONG, LPLONG)
{
	return TRUE;
}

// ---------------------------------------------------------------------------------------------

CSemaphore::CSemaphore(LONG lInitialCount, LONG lMaxCount, LPCTSTR pstrName,
	LPSECURITY_ATTRIBUTES lpsaAttributes)
	: CSyncObject(pstrName)
{
	// If the name already exists, that semaphore is opened and the counts given here are ignored.
	m_hObject = ::CreateSemaphoreW(lpsaAttributes, lInitialCount, lMaxCount, pstrName);
	if (m_hObject == NULL)
		AfxThrowResourceException();
}

CSemaphore::~CSemaphore() {}

BOOL CSemaphore::Unlock()
{
	return Unlock(1, NULL);
}

BOOL CSemaphore::Unlock(LONG lCount, LPLONG lpPrevCount)
{
	// A count that would pass the maximum is refused and changes nothing: at 2 of a maximum of 3,
	// releasing 2 fails.
	return ::ReleaseSemaphore(m_hObject, lCount, lpPrevCount);
}

// ---------------------------------------------------------------------------------------------

CMutex::CMutex(BOOL bInitiallyOwn, LPCTSTR pstrName, LPSECURITY_ATTRIBUTES lpsaAttribute)
	: CSyncObject(pstrName)
{
	m_hObject = ::CreateMutexW(lpsaAttribute, bInitiallyOwn, pstrName);
	if (m_hObject == NULL)
		AfxThrowResourceException();
}

CMutex::~CMutex() {}

BOOL CMutex::Unlock()
{
	// Succeeds only on the owning thread, and each successful wait needs its own release.
	return ::ReleaseMutex(m_hObject);
}

// ---------------------------------------------------------------------------------------------

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset, LPCTSTR pstrName,
	LPSECURITY_ATTRIBUTES lpsaAttribute)
	: CSyncObject(pstrName)
{
	// The Win32 call takes the manual-reset flag before the initial state, the reverse of this
	// constructor; bInitiallyOwn means initially signalled.
	m_hObject = ::CreateEventW(lpsaAttribute, bManualReset, bInitiallyOwn, pstrName);
	if (m_hObject == NULL)
		AfxThrowResourceException();
}

CEvent::~CEvent() {}

BOOL CEvent::SetEvent() { return ::SetEvent(m_hObject); }
BOOL CEvent::PulseEvent() { return ::PulseEvent(m_hObject); }
BOOL CEvent::ResetEvent() { return ::ResetEvent(m_hObject); }
BOOL CEvent::Unlock() { return TRUE; }

// ---------------------------------------------------------------------------------------------

CCriticalSection::CCriticalSection()
	: CSyncObject(NULL)
{
	// A throw here skips the destructor, so DeleteCriticalSection never sees an uninitialised
	// section.
	if (!::InitializeCriticalSectionAndSpinCount(&m_sect, 0))
		AfxThrowMemoryException();
}

CCriticalSection::~CCriticalSection()
{
	::DeleteCriticalSection(&m_sect);
}

BOOL CCriticalSection::Lock()
{
	::EnterCriticalSection(&m_sect);
	return TRUE;
}

BOOL CCriticalSection::Lock(DWORD)
{
	// The timeout is ignored: this blocks until the section is entered.
	return Lock();
}

BOOL CCriticalSection::Unlock()
{
	::LeaveCriticalSection(&m_sect);
	return TRUE;
}

// ---------------------------------------------------------------------------------------------

CSingleLock::CSingleLock(CSyncObject* pObject, BOOL bInitialLock)
	: m_pObject(pObject), m_hObject(pObject != NULL ? pObject->m_hObject : NULL), m_bAcquired(FALSE)
{
	if (pObject == NULL)
		AfxThrowInvalidArgException();
	if (bInitialLock)
		Lock();
}

CSingleLock::~CSingleLock()
{
	Unlock();
}

BOOL CSingleLock::Lock(DWORD dwTimeOut)
{
	if (m_bAcquired)
		return TRUE;   // a second Lock would lock twice and unlock once
	m_bAcquired = m_pObject->Lock(dwTimeOut);
	return m_bAcquired;
}

BOOL CSingleLock::Unlock()
{
	// The flag is cleared only when the release succeeds, so a failed one can be tried again. With
	// nothing held, this does nothing and returns TRUE.
	if (m_bAcquired)
		m_bAcquired = !m_pObject->Unlock();
	return !m_bAcquired;
}

BOOL CSingleLock::Unlock(LONG lCount, LPLONG lPrevCount)
{
	if (m_bAcquired)
		m_bAcquired = !m_pObject->Unlock(lCount, lPrevCount);
	return !m_bAcquired;
}

// ---------------------------------------------------------------------------------------------

CMultiLock::CMultiLock(CSyncObject* ppObjects[], DWORD dwCount, BOOL bInitialLock)
	: m_pHandleArray(NULL), m_bLockedArray(NULL), m_ppObjectArray(ppObjects), m_dwCount(dwCount)
{
	if (ppObjects == NULL || dwCount == 0 || dwCount > MAXIMUM_WAIT_OBJECTS)
		AfxThrowInvalidArgException();
	m_pHandleArray = new (std::nothrow) HANDLE[dwCount];
	m_bLockedArray = new (std::nothrow) BOOL[dwCount];
	if (m_pHandleArray == NULL || m_bLockedArray == NULL)
	{
		// The destructor does not run when a constructor throws, so each failure path frees both
		// arrays itself; delete[] accepts the NULL one.
		delete[] m_pHandleArray;
		delete[] m_bLockedArray;
		AfxThrowMemoryException();
	}
	for (DWORD i = 0; i < dwCount; ++i)
	{
		if (ppObjects[i] == NULL)
		{
			delete[] m_pHandleArray;
			delete[] m_bLockedArray;
			AfxThrowInvalidArgException();
		}
		m_pHandleArray[i] = ppObjects[i]->m_hObject;
		m_bLockedArray[i] = FALSE;
	}
	if (bInitialLock)
		Lock();
}

CMultiLock::~CMultiLock()
{
	Unlock();
	delete[] m_pHandleArray;
	delete[] m_bLockedArray;
}

DWORD CMultiLock::Lock(DWORD dwTimeOut, BOOL bWaitForAll, DWORD dwWakeMask)
{
	DWORD iRet = dwWakeMask == 0
		? ::WaitForMultipleObjects(m_dwCount, m_pHandleArray, bWaitForAll, dwTimeOut)
		: ::MsgWaitForMultipleObjects(m_dwCount, m_pHandleArray, bWaitForAll, dwTimeOut, dwWakeMask);

	// With 3 objects, results 0 to 2 name the signalled one. A waiting message gives 3 and a
	// timeout lies outside both ranges, so neither marks anything as held.
	DWORD nIndex = iRet - WAIT_OBJECT_0;
	if (iRet < WAIT_OBJECT_0 + m_dwCount)
	{
		if (bWaitForAll)
			for (DWORD i = 0; i < m_dwCount; ++i)
				m_bLockedArray[i] = TRUE;
		else
			m_bLockedArray[nIndex] = TRUE;
	}
	else if (iRet >= WAIT_ABANDONED_0 && iRet < WAIT_ABANDONED_0 + m_dwCount)
	{
		// An abandoned mutex is owned as well: WAIT_ABANDONED_0 + 2 marks entry 2, or all entries
		// when waiting for all.
		nIndex = iRet - WAIT_ABANDONED_0;
		if (bWaitForAll)
			for (DWORD i = 0; i < m_dwCount; ++i)
				m_bLockedArray[i] = TRUE;
		else
			m_bLockedArray[nIndex] = TRUE;
	}
	return iRet;
}

BOOL CMultiLock::Unlock()
{
	for (DWORD i = 0; i < m_dwCount; ++i)
	{
		if (m_bLockedArray[i])
			m_bLockedArray[i] = !m_ppObjectArray[i]->Unlock();
	}
	return TRUE;
}

BOOL CMultiLock::Unlock(LONG lCount, LPLONG lPrevCount)
{
	BOOL bGotOne = FALSE;
	for (DWORD i = 0; i < m_dwCount; ++i)
	{
		if (m_bLockedArray[i])
		{
			// Only semaphores are released by a count.
			if (m_ppObjectArray[i]->IsKindOf(RUNTIME_CLASS(CSemaphore)))
			{
				// Tells that a held semaphore was found, not that its release succeeded; the flag
				// in m_bLockedArray shows that. Several semaphores write their previous counts to
				// the same lPrevCount, so the last one stays.
				bGotOne = TRUE;
				m_bLockedArray[i] = !m_ppObjectArray[i]->Unlock(lCount, lPrevCount);
			}
		}
	}
	return bGotOne;
}

BOOL CMultiLock::IsLocked(DWORD dwObject)
{
	if (dwObject >= m_dwCount)
		AfxThrowInvalidArgException();
	return m_bLockedArray[dwObject];
}
