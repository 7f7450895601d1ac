// The table of served windows: hooks are called from every thread of the process for every
// window, so lookups take a shared lock; with no window served they take nothing at all.
#include "ScrollSkin.h"
#include <unordered_map>

namespace {

SRWLOCK g_ServedLock = SRWLOCK_INIT;
volatile LONG g_nServed = 0;

std::unordered_map<HWND, ScrollSkinState*>& Served()
{
	static std::unordered_map<HWND, ScrollSkinState*> s_Served;
	return s_Served;
}

} // namespace

ScrollSkinState* ScrollSkinFind(HWND hWnd)
{
	if (hWnd == NULL || ::InterlockedCompareExchange(&g_nServed, 0, 0) == 0) return NULL;
	ScrollSkinState* pState = NULL;
	::AcquireSRWLockShared(&g_ServedLock);
	auto it = Served().find(hWnd);
	if (it != Served().end()) pState = it->second;
	::ReleaseSRWLockShared(&g_ServedLock);
	return pState;
}

void ScrollSkinRegister(HWND hWnd, ScrollSkinState* pState)
{
	::AcquireSRWLockExclusive(&g_ServedLock);
	Served()[hWnd] = pState;
	::InterlockedExchange(&g_nServed, LONG(Served().size()));
	::ReleaseSRWLockExclusive(&g_ServedLock);
}

void ScrollSkinUnregister(HWND hWnd)
{
	::AcquireSRWLockExclusive(&g_ServedLock);
	Served().erase(hWnd);
	::InterlockedExchange(&g_nServed, LONG(Served().size()));
	::ReleaseSRWLockExclusive(&g_ServedLock);
}
