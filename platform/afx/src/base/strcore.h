// Storage of CString and CStringA: one heap block per text, header first, shared by copies.
#pragma once
#include "afxstr.h"

#include <limits.h>

namespace afxstr {

// The shared empty block: never counted, never written, never freed.
struct NilBlock
{
	CStringData header;
	wchar_t chars[2];
};
extern NilBlock g_nil;

inline CStringData* Nil() { return &g_nil.header; }
inline bool IsNil(const CStringData* p) { return p == &g_nil.header; }

template<class C> inline C* Chars(CStringData* p) { return reinterpret_cast<C*>(p + 1); }

template<class C> inline int MaxLength()
{
	return (int)((INT_MAX - sizeof(CStringData)) / sizeof(C)) - 1;
}

// A new block with room for nAlloc characters, length 0, one owner.
template<class C> CStringData* Allocate(int nAlloc)
{
	if (nAlloc < 0 || nAlloc > MaxLength<C>())
		AfxThrowMemoryException();
	size_t bytes = sizeof(CStringData) + (size_t)(nAlloc + 1) * sizeof(C);
	CStringData* p = static_cast<CStringData*>(malloc(bytes));
	if (p == NULL)
		AfxThrowMemoryException();
	p->nRefs = 1;
	p->nDataLength = 0;
	p->nAllocLength = nAlloc;
	Chars<C>(p)[0] = 0;
	return p;
}

inline void AddRef(CStringData* p)
{
	if (!IsNil(p))
		InterlockedIncrement(&p->nRefs);
}

inline void Release(CStringData* p)
{
	if (!IsNil(p) && InterlockedDecrement(&p->nRefs) == 0)
		free(p);
}

inline bool IsShared(const CStringData* p) { return p->nRefs > 1; }

// The capacity to ask for when a text grows to nLength: some slack, so that a loop of appends
// does not copy the whole text each time.
template<class C> int GrowCapacity(int nOld, int nLength)
{
	long long want = (long long)nOld + nOld / 2;
	if (want < nLength)
		want = nLength;
	if (want > MaxLength<C>())
		want = nLength;
	return (int)want;
}

// Length of a terminated text as an int; NULL counts as empty.
template<class C> int Length(const C* psz)
{
	if (psz == NULL)
		return 0;
	size_t n = 0;
	while (psz[n] != 0)
		++n;
	if (n > (size_t)MaxLength<C>())
		AfxThrowMemoryException();
	return (int)n;
}

} // namespace afxstr
