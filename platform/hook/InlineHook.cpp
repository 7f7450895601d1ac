// The inline-hook layer: a 5-byte relative jump at the function's entry leads to the
// replacement; the trampoline holds the moved prologue and, where the prologue falls through,
// a jump back behind it.
#include "InlineHook.h"
#include <string.h>

namespace {

const BYTE kHotPatch[5] = { 0x8B, 0xFF, 0x55, 0x8B, 0xEC };
const BYTE kIndirectJump[2] = { 0xFF, 0x25 };
const SIZE_T kPatchLength = 5;      // e9 rel32
const SIZE_T kSlotSize = 16;        // one trampoline
const SIZE_T kPageSize = 4096;
const int kMaxHooks = int(kPageSize / kSlotSize);

struct HookRecord
{
	BYTE* pTarget;          // NULL: the record is free
	BYTE* pReplacement;
	BYTE* pTrampoline;
	BYTE Saved[kPatchLength];
};

SRWLOCK g_Lock = SRWLOCK_INIT;
HookRecord g_Hooks[kMaxHooks];
BYTE* g_pPage = NULL;               // the trampolines, slot i belongs to g_Hooks[i]
int g_nInstalled = 0;

class Locked
{
public:
	Locked() { ::AcquireSRWLockExclusive(&g_Lock); }
	~Locked() { ::ReleaseSRWLockExclusive(&g_Lock); }
};

// The length of the prologue that is moved, or 0 when it is not one the layer knows.
SIZE_T MovablePrologue(const BYTE* pCode, bool& bFallsThrough)
{
	if (memcmp(pCode, kHotPatch, sizeof(kHotPatch)) == 0)
	{
		bFallsThrough = true;
		return sizeof(kHotPatch);
	}
	if (memcmp(pCode, kIndirectJump, sizeof(kIndirectJump)) == 0)
	{
		// Absolute, so it runs unchanged from anywhere; it never falls through.
		bFallsThrough = false;
		return 6;
	}
	return 0;
}

// The bytes of a relative jump that, placed at pAt, leads to pTo.
void BuildJump(BYTE* pOut, const BYTE* pAt, const BYTE* pTo)
{
	const LONG nRelative = LONG(pTo - (pAt + kPatchLength));
	pOut[0] = 0xE9;
	memcpy(pOut + 1, &nRelative, sizeof(nRelative));
}

bool HoldsJump(const BYTE* pAt, const BYTE* pTo)
{
	BYTE Expected[kPatchLength];
	BuildJump(Expected, pAt, pTo);
	return memcmp(pAt, Expected, kPatchLength) == 0;
}

// Writes the bytes into code: made writable for the write, the old protection put back and the
// instruction cache flushed. When the bytes lie in one aligned 8-byte block they are written in
// one locked operation, so another thread never runs half a jump.
bool WriteCode(BYTE* pAt, const BYTE* pBytes, SIZE_T nLength)
{
	DWORD dwOld = 0;
	if (!::VirtualProtect(pAt, nLength, PAGE_EXECUTE_READWRITE, &dwOld)) return false;
	const UINT_PTR nOffset = UINT_PTR(pAt) & 7;
	if (nOffset + nLength <= 8)
	{
		volatile LONGLONG* pBlock = reinterpret_cast<volatile LONGLONG*>(UINT_PTR(pAt) - nOffset);
		LONGLONG nOld, nNew;
		do
		{
			nOld = *pBlock;
			nNew = nOld;
			memcpy(reinterpret_cast<BYTE*>(&nNew) + nOffset, pBytes, nLength);
		} while (::InterlockedCompareExchange64(pBlock, nNew, nOld) != nOld);
	}
	else
	{
		memcpy(pAt, pBytes, nLength);
	}
	DWORD dwIgnored = 0;
	::VirtualProtect(pAt, nLength, dwOld, &dwIgnored);
	::FlushInstructionCache(::GetCurrentProcess(), pAt, nLength);
	return true;
}

HookRecord* Find(const BYTE* pTarget)
{
	for (int i = 0; i < kMaxHooks; ++i)
		if (g_Hooks[i].pTarget == pTarget) return &g_Hooks[i];
	return NULL;
}

} // namespace

InlineHookResult InlineHookInstall(void* pTarget, void* pReplacement, void** ppTrampoline)
{
	if (pTarget == NULL || pReplacement == NULL || ppTrampoline == NULL)
		return InlineHookInvalidArgument;
	BYTE* pCode = static_cast<BYTE*>(pTarget);
	Locked lock;
	if (Find(pCode) != NULL) return InlineHookAlreadyInstalled;

	bool bFallsThrough = false;
	const SIZE_T nMoved = MovablePrologue(pCode, bFallsThrough);
	if (nMoved == 0) return InlineHookUnknownPrologue;

	int nSlot = -1;
	for (int i = 0; i < kMaxHooks && nSlot < 0; ++i)
		if (g_Hooks[i].pTarget == NULL) nSlot = i;
	if (nSlot < 0) return InlineHookNoMemory;
	if (g_pPage == NULL)
	{
		g_pPage = static_cast<BYTE*>(::VirtualAlloc(NULL, kPageSize, MEM_COMMIT | MEM_RESERVE,
			PAGE_EXECUTE_READWRITE));
		if (g_pPage == NULL) return InlineHookNoMemory;
	}

	BYTE* pTrampoline = g_pPage + nSlot * kSlotSize;
	memset(pTrampoline, 0xCC, kSlotSize);
	memcpy(pTrampoline, pCode, nMoved);
	if (bFallsThrough) BuildJump(pTrampoline + nMoved, pTrampoline + nMoved, pCode + nMoved);
	::FlushInstructionCache(::GetCurrentProcess(), pTrampoline, kSlotSize);

	HookRecord& record = g_Hooks[nSlot];
	memcpy(record.Saved, pCode, kPatchLength);
	BYTE Jump[kPatchLength];
	BuildJump(Jump, pCode, static_cast<BYTE*>(pReplacement));
	if (!WriteCode(pCode, Jump, kPatchLength))
	{
		if (g_nInstalled == 0)
		{
			::VirtualFree(g_pPage, 0, MEM_RELEASE);
			g_pPage = NULL;
		}
		return InlineHookProtectFailed;
	}
	record.pTarget = pCode;
	record.pReplacement = static_cast<BYTE*>(pReplacement);
	record.pTrampoline = pTrampoline;
	++g_nInstalled;
	*ppTrampoline = pTrampoline;
	return InlineHookOk;
}

InlineHookResult InlineHookRemove(void* pTarget)
{
	if (pTarget == NULL) return InlineHookInvalidArgument;
	Locked lock;
	HookRecord* pRecord = Find(static_cast<BYTE*>(pTarget));
	if (pRecord == NULL) return InlineHookNotInstalled;
	// Someone else wrote over our jump (another hook on top): their code may lead into our
	// trampoline, so both stay.
	if (!HoldsJump(pRecord->pTarget, pRecord->pReplacement)) return InlineHookModified;
	if (!WriteCode(pRecord->pTarget, pRecord->Saved, kPatchLength)) return InlineHookProtectFailed;
	memset(pRecord, 0, sizeof(*pRecord));
	if (--g_nInstalled == 0)
	{
		::VirtualFree(g_pPage, 0, MEM_RELEASE);
		g_pPage = NULL;
	}
	return InlineHookOk;
}

const char* InlineHookResultName(InlineHookResult eResult)
{
	switch (eResult)
	{
	case InlineHookOk: return "InlineHookOk";
	case InlineHookInvalidArgument: return "InlineHookInvalidArgument";
	case InlineHookAlreadyInstalled: return "InlineHookAlreadyInstalled";
	case InlineHookUnknownPrologue: return "InlineHookUnknownPrologue";
	case InlineHookNotInstalled: return "InlineHookNotInstalled";
	case InlineHookNoMemory: return "InlineHookNoMemory";
	case InlineHookProtectFailed: return "InlineHookProtectFailed";
	case InlineHookModified: return "InlineHookModified";
	}
	return "InlineHookUnknownResult";
}
