// CQXDataLocker: scoped hold of a caller's critical section that counts its own holds and
// leaves the section once per hold when it goes out of scope. One locker belongs to one thread
// and one scope; it takes no lock of its own.
#pragma once
#include "BedrockDefs.h"
#include <afxmt.h>

class BEDROCK_CLASS CQXDataLocker
{
public:
	CQXDataLocker(CCriticalSection& CriticalSection, bool bLockAtOnce = true);
	virtual ~CQXDataLocker();

	// Enters the section and counts one hold more.
	void Lock();
	// Leaves the section once when this locker holds it; does nothing at a count of 0.
	void UnLock();
	INT GetLockCount() const { return m_nLockCount; }

private:
	// A copy would leave the section more often than it was entered.
	CQXDataLocker(const CQXDataLocker&) = delete;
	CQXDataLocker& operator=(const CQXDataLocker&) = delete;

	INT m_nLockCount;
	CCriticalSection& m_CriticalSection;
};
