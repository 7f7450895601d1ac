// Copying outside text into a fixed-size text field of a record.
//
// CopyFieldText copies at most capacity - 1 characters, stops at the source's terminator and
// always terminates the field. A NULL source gives an empty field; a capacity of 0 writes
// nothing. The source is read no further than capacity - 1 characters, so a field of another
// record that came unterminated may be the source, as long as it is not smaller than the target.
//
// The rest of the field after the terminator is filled with zeros: records are compared,
// saved and sent whole, and a field must not carry what the buffer held before (stack bytes,
// an older and longer text) behind its terminator.
//
// Give the field itself where you can: CopyFieldText(Record.szName, pszSource) takes the
// capacity from the array, so it cannot be passed wrong. The form with an explicit capacity is
// for targets known only by pointer; the capacity counts characters, not bytes.
#pragma once
#include <stddef.h>

namespace fieldtext_detail {

template<class C> inline void CopyBounded(C* pszTarget, size_t nCapacity, const C* pszSource)
{
	if (pszTarget == NULL || nCapacity == 0) return;
	size_t n = 0;
	if (pszSource != NULL)
	{
		while (n + 1 < nCapacity && pszSource[n] != 0)
		{
			pszTarget[n] = pszSource[n];
			n++;
		}
	}
	while (n < nCapacity) pszTarget[n++] = 0;
}

} // namespace fieldtext_detail

inline void CopyFieldText(wchar_t* pszTarget, size_t nCapacity, const wchar_t* pszSource)
{
	fieldtext_detail::CopyBounded(pszTarget, nCapacity, pszSource);
}

inline void CopyFieldText(char* pszTarget, size_t nCapacity, const char* pszSource)
{
	fieldtext_detail::CopyBounded(pszTarget, nCapacity, pszSource);
}

template<size_t N> inline void CopyFieldText(wchar_t (&szTarget)[N], const wchar_t* pszSource)
{
	fieldtext_detail::CopyBounded(szTarget, N, pszSource);
}

template<size_t N> inline void CopyFieldText(char (&szTarget)[N], const char* pszSource)
{
	fieldtext_detail::CopyBounded(szTarget, N, pszSource);
}
