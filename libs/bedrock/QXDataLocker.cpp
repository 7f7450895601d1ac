// Scoped, counted hold of a critical section.
#include "QXDataLocker.h"

CQXDataLocker::CQXDataLocker(CCriticalSection& CriticalSection, bool bLockAtOnce)
	: m_nLockCount(0), m_CriticalSection(CriticalSection)
{
	if (bLockAtOnce) Lock();
}

CQXDataLocker::~CQXDataLocker()
{
	while (m_nLockCount > 0) UnLock();
}

void CQXDataLocker::Lock()
{
	m_CriticalSection.Lock();
	// Counted only once the section is held, so the destructor releases exactly what was taken.
	m_nLockCount++;
}

void CQXDataLocker::UnLock()
{
	// A surplus call does nothing, leaving holds taken elsewhere alone.
	if (m_nLockCount == 0) return;
	m_nLockCount--;
	m_CriticalSection.Unlock();
}
