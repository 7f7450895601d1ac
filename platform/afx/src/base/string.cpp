// CStringT, the string class behind CString (wide) and CStringA (narrow): every method is
// written once here and both instantiations are made at the end of the file. What differs
// between the character types (the CRT functions, printf, the conversion of the other kind of
// text) is in CharOps.
#include "afx.h"
#include "strcore.h"

#include <ctype.h>
#include <stdio.h>
#include <type_traits>
#include <wctype.h>

using namespace afxstr;

namespace afxstr {
// The zero characters read as terminated empty text in both widths, so an empty string needs no
// heap block. The initializer is constant, so the block is ready before constructors of global
// strings run.
NilBlock g_nil = { { 1, 0, 0 }, { 0, 0 } };
}

namespace {

template<class C> struct CharOps;

// Gives the template one set of names for the wide CRT and system calls. The text arguments must
// be terminated and not NULL, so the methods replace or reject NULL before they call in.
template<> struct CharOps<wchar_t>
{
	typedef wchar_t C;
	static const C* EmptyText() { return L""; }
	static int Compare(const C* a, const C* b) { return wcscmp(a, b); }
	static int CompareNoCase(const C* a, const C* b) { return _wcsicmp(a, b); }
	static int Collate(const C* a, const C* b) { return wcscoll(a, b); }
	static int CollateNoCase(const C* a, const C* b) { return _wcsicoll(a, b); }
	static const C* FindChar(const C* s, C ch) { return wcschr(s, ch); }
	static const C* FindLastChar(const C* s, C ch) { return wcsrchr(s, ch); }
	static const C* FindText(const C* s, const C* sub) { return wcsstr(s, sub); }
	static const C* FindOneOf(const C* s, const C* set) { return wcspbrk(s, set); }
	static size_t SpanIn(const C* s, const C* set) { return wcsspn(s, set); }
	static size_t SpanOut(const C* s, const C* set) { return wcscspn(s, set); }
	static bool IsSpace(C ch) { return iswspace(ch) != 0; }
	static C Upper(C ch) { return towupper(ch); }
	static C Lower(C ch) { return towlower(ch); }
	static size_t BoundedLength(const C* p, size_t n) { return wcsnlen(p, n); }
	static int FormatCount(const C* pszFormat, va_list args) { return _vscwprintf(pszFormat, args); }
	// A negative result means the text did not fit. FormatAfter handles that and writes the
	// terminator itself.
	static int FormatInto(C* p, size_t n, const C* pszFormat, va_list args)
	{ return _vsnwprintf(p, n, pszFormat, args); }
	static DWORD FormatMessageInto(const C* pszFormat, C** ppBuffer, va_list* pArgList)
	{
		// With FORMAT_MESSAGE_ALLOCATE_BUFFER the system expects the address of a pointer in the
		// buffer argument, hence the cast. The caller frees the block with LocalFree.
		return ::FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER,
			pszFormat, 0, 0, reinterpret_cast<C*>(ppBuffer), 0, pArgList);
	}
	// Narrow text in CP_ACP, converted; with no output, the characters it takes.
	static int FromOther(const char* p, int n, C* pOut, int nOut)
	{ return MultiByteToWideChar(CP_ACP, 0, p, n, pOut, nOut); }
	// One narrow character: itself when it does not convert on its own (a lead byte).
	static int CharFromOther(char ch, C out[2])
	{
		char narrow[2] = { ch, 0 };
		// The cast to unsigned char stops sign extension: byte 0x81 becomes 0x0081 and not 0xFF81.
		if (MultiByteToWideChar(CP_ACP, 0, narrow, 1, out, 1) != 1)
			out[0] = (unsigned char)ch;
		return 1;
	}
};

template<> struct CharOps<char>
{
	typedef char C;
	static const C* EmptyText() { return ""; }
	static int Compare(const C* a, const C* b) { return strcmp(a, b); }
	static int CompareNoCase(const C* a, const C* b) { return _stricmp(a, b); }
	static int Collate(const C* a, const C* b) { return strcoll(a, b); }
	static int CollateNoCase(const C* a, const C* b) { return _stricoll(a, b); }
	static const C* FindChar(const C* s, C ch) { return strchr(s, ch); }
	static const C* FindLastChar(const C* s, C ch) { return strrchr(s, ch); }
	static const C* FindText(const C* s, const C* sub) { return strstr(s, sub); }
	static const C* FindOneOf(const C* s, const C* set) { return strpbrk(s, set); }
	static size_t SpanIn(const C* s, const C* set) { return strspn(s, set); }
	static size_t SpanOut(const C* s, const C* set) { return strcspn(s, set); }
	// The CRT character functions accept only EOF and values of an unsigned char, so a byte above
	// 0x7F must be cast before the call.
	static bool IsSpace(C ch) { return isspace((unsigned char)ch) != 0; }
	static C Upper(C ch) { return (C)toupper((unsigned char)ch); }
	static C Lower(C ch) { return (C)tolower((unsigned char)ch); }
	static size_t BoundedLength(const C* p, size_t n) { return strnlen(p, n); }
	static int FormatCount(const C* pszFormat, va_list args) { return _vscprintf(pszFormat, args); }
	static int FormatInto(C* p, size_t n, const C* pszFormat, va_list args)
	{ return _vsnprintf(p, n, pszFormat, args); }
	static DWORD FormatMessageInto(const C* pszFormat, C** ppBuffer, va_list* pArgList)
	{
		return ::FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER,
			pszFormat, 0, 0, reinterpret_cast<C*>(ppBuffer), 0, pArgList);
	}
	// Wide text converted to CP_ACP; with no output, the bytes it takes.
	static int FromOther(const wchar_t* p, int n, C* pOut, int nOut)
	{ return WideCharToMultiByte(CP_ACP, 0, p, n, pOut, nOut, NULL, NULL); }
	// One wide character: one or two bytes, '?' when it does not convert.
	static int CharFromOther(wchar_t ch, C out[2])
	{
		int n = WideCharToMultiByte(CP_ACP, 0, &ch, 1, out, 2, NULL, NULL);
		if (n <= 0)
		{
			out[0] = '?';
			n = 1;
		}
		return n;
	}
};

// The module that holds a string: the current resource module, then the extension libraries.
HINSTANCE StringResourceModule(UINT nID)
{
	// String resources are stored in blocks of 16, numbered from 1. ID 100 lies in block (100 >>
	// 4) + 1 = 7.
	HINSTANCE hInstance = AfxFindResourceHandle(MAKEINTRESOURCE((nID >> 4) + 1), RT_STRING);
	return hInstance != NULL ? hInstance : ::GetModuleHandleW(NULL);
}

template<class C> bool InRange(const C* p, const C* pBegin, int nLength)
{
	// The end is included, so a pointer to the terminator also counts as inside.
	return p >= pBegin && p <= pBegin + nLength;
}

template<class C> bool InSet(C ch, const C* pszSet)
{
	// The CRT search also matches the set's own terminator, so without the first test a zero
	// character would belong to every set.
	return ch != 0 && CharOps<C>::FindChar(pszSet, ch) != NULL;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and storage

template<class C> CStringT<C>::CStringT()
{
	Attach(Nil());
}

template<class C> CStringT<C>::CStringT(const CStringT& stringSrc)
{
	// The copy shares the block and only raises its count. The texts part later, when one of the
	// strings calls PrepareWrite.
	CStringData* p = stringSrc.GetData();
	AddRef(p);
	Attach(p);
}

template<class C> CStringT<C>::CStringT(CStringT&& stringSrc) noexcept
{
	// The block changes hands with its count untouched. The source then holds the nil block, so
	// its destructor frees nothing.
	m_pszData = stringSrc.m_pszData;
	stringSrc.Attach(Nil());
}

template<class C> CStringT<C>::CStringT(PCXSTR psz)
{
	// The nil block must be attached first, since the setters below look at the current block and
	// release it.
	Attach(Nil());
	// A pointer value below 65536 is taken as a string resource ID, as MAKEINTRESOURCE makes it.
	// If the load fails the string stays empty.
	if (psz != NULL && IS_INTRESOURCE(psz))
		LoadString(LOWORD(reinterpret_cast<ULONG_PTR>(psz)));
	else
		SetString(psz, StringLength(psz));
}

template<class C> CStringT<C>::CStringT(PCYSTR psz)
{
	Attach(Nil());
	if (psz != NULL && IS_INTRESOURCE(psz))
		LoadString(LOWORD(reinterpret_cast<ULONG_PTR>(psz)));
	else
		SetOther(psz, Length(psz));
}

template<class C> CStringT<C>::CStringT(const unsigned char* psz)
{
	Attach(Nil());
	*this = psz;
}

template<class C> CStringT<C>::CStringT(PCXSTR pch, int nLength)
{
	Attach(Nil());
	SetString(pch, nLength);
}

template<class C> CStringT<C>::CStringT(PCYSTR pch, int nLength)
{
	Attach(Nil());
	// SetOther does not check for a negative length, and -1 would tell the conversion call to read
	// up to a terminator.
	if (nLength < 0 || (pch == NULL && nLength > 0))
		AfxThrowInvalidArgException();
	SetOther(pch, nLength);
}

template<class C> CStringT<C>::CStringT(XCHAR ch, int nRepeat)
{
	Attach(Nil());
	if (nRepeat > 0)
	{
		// The usual pattern for changes: PrepareWrite gives a block with one owner and enough
		// room, the characters are written, and SetLength records the length and puts the
		// terminator.
		PXSTR p = PrepareWrite(nRepeat);
		for (int i = 0; i < nRepeat; ++i)
			p[i] = ch;
		SetLength(nRepeat);
	}
}

template<class C> CStringT<C>::CStringT(YCHAR ch, int nRepeat)
{
	Attach(Nil());
	if (nRepeat > 0)
	{
		XCHAR converted[2];
		int nChar = CharOps<C>::CharFromOther(ch, converted);
		// A wide character can take two bytes in narrow text. Dividing the limit keeps nRepeat *
		// nChar from overflowing; 3 repeats of a two-byte character need 6 places.
		if (nRepeat > MaxLength<C>() / nChar)
			AfxThrowMemoryException();
		PXSTR p = PrepareWrite(nRepeat * nChar);
		for (int i = 0; i < nRepeat; ++i)
			for (int j = 0; j < nChar; ++j)
				p[i * nChar + j] = converted[j];
		SetLength(nRepeat * nChar);
	}
}

template<class C> CStringT<C>::CStringT(const CStringT<YCHAR>& stringSrc)
{
	Attach(Nil());
	SetOther(stringSrc.GetString(), stringSrc.GetLength());
}

template<class C> CStringT<C>::~CStringT()
{
	Release(GetData());
}

template<class C> void CStringT<C>::Attach(CStringData* pData)
{
	// m_pszData points just past the block's header, at the characters. No count changes here, so
	// the caller must have taken a reference to the new block and dealt with the old one.
	m_pszData = Chars<C>(pData);
}

// Makes the block this string's own, with room for nLength characters; keeps the text.
template<class C> typename CStringT<C>::PXSTR CStringT<C>::PrepareWrite(int nLength)
{
	if (nLength < 0)
		AfxThrowInvalidArgException();
	CStringData* p = GetData();
	// A nil or shared block must not be written, so it is replaced by a private one. The nil test
	// also keeps realloc away from a block that is not on the heap. Pointers into the text taken
	// before this call may be stale after it.
	if (IsNil(p) || IsShared(p))
	{
		Fork(nLength);
	}
	else if (p->nAllocLength < nLength)
	{
		// A capacity of 100 grows to 150 when 101 is needed, and to 400 when 400 is needed. Near
		// the limit the exact length comes back, and the next test rejects it if it is too large.
		int nAlloc = GrowCapacity<C>(p->nAllocLength, nLength);
		if (nAlloc > MaxLength<C>())
			AfxThrowMemoryException();
		size_t bytes = sizeof(CStringData) + (size_t)(nAlloc + 1) * sizeof(C);
		CStringData* pNew = static_cast<CStringData*>(realloc(p, bytes));
		// A failed realloc leaves the old block in place and still attached, so the string keeps
		// its text when the exception leaves.
		if (pNew == NULL)
			AfxThrowMemoryException();
		pNew->nAllocLength = nAlloc;
		Attach(pNew);
	}
	return m_pszData;
}

// Copies the text (and what lies in the buffer up to the capacity) into a new block of its
// own with room for at least nLength characters.
template<class C> void CStringT<C>::Fork(int nLength)
{
	CStringData* pOld = GetData();
	int nKeep = pOld->nDataLength;
	// Characters written through GetBuffer may lie beyond the recorded length until ReleaseBuffer
	// is called, so the whole capacity is copied. With length 5, capacity 20 and a request for 8,
	// the new block has room for 20.
	if (!IsNil(pOld) && pOld->nAllocLength > nKeep)
		nKeep = pOld->nAllocLength;
	int nAlloc = nLength > nKeep ? nLength : nKeep;
	CStringData* pNew = Allocate<C>(nAlloc);
	memcpy(Chars<C>(pNew), m_pszData, (size_t)(IsNil(pOld) ? 0 : nKeep) * sizeof(C));
	Chars<C>(pNew)[IsNil(pOld) ? 0 : nKeep] = 0;
	pNew->nDataLength = pOld->nDataLength;
	// The old block is given up only after the copy. If Allocate throws, the string is still
	// unchanged.
	Release(pOld);
	Attach(pNew);
}

template<class C> void CStringT<C>::SetLength(int nLength)
{
	CStringData* p = GetData();
	// The nil block accepts length 0 only, since even its terminator is not to be written. For
	// other blocks the caller must already be the sole owner, because the next lines write to it
	// without a check.
	if (nLength < 0 || nLength > p->nAllocLength || IsNil(p))
	{
		if (nLength == 0 && IsNil(p))
			return;
		AfxThrowInvalidArgException();
	}
	p->nDataLength = nLength;
	m_pszData[nLength] = 0;
}

template<class C> void CStringT<C>::SetString(PCXSTR psz)
{
	SetString(psz, StringLength(psz));
}

template<class C> void CStringT<C>::SetString(PCXSTR pch, int nLength)
{
	if (nLength < 0 || (pch == NULL && nLength > 0))
		AfxThrowInvalidArgException();
	if (nLength == 0)
	{
		// Setting an empty text returns to the nil block, so the capacity is given up too.
		Empty();
		return;
	}
	CStringData* p = GetData();
	if (!IsNil(p) && !IsShared(p) && p->nAllocLength >= nLength)
	{
		// pch may point into this same text, so the ranges can overlap and memcpy would not do.
		memmove(m_pszData, pch, (size_t)nLength * sizeof(C));
	}
	else
	{
		// A new block; the old one stays alive while copying, so pch may point into it.
		CStringData* pNew = Allocate<C>(nLength);
		memcpy(Chars<C>(pNew), pch, (size_t)nLength * sizeof(C));
		Release(p);
		Attach(pNew);
	}
	SetLength(nLength);
}

// Text of the other character type, converted through CP_ACP; text that does not convert
// leaves the string empty.
template<class C> void CStringT<C>::SetOther(PCYSTR psz, int nLength)
{
	if (nLength == 0 || psz == NULL)
	{
		Empty();
		return;
	}
	// The first call measures and the second converts into a block of exactly that size. Because
	// an explicit length goes in, no terminator comes out and it is added by hand below.
	int nConverted = CharOps<C>::FromOther(psz, nLength, NULL, 0);
	if (nConverted <= 0)
	{
		Empty();
		return;
	}
	CStringData* pNew = Allocate<C>(nConverted);
	CharOps<C>::FromOther(psz, nLength, Chars<C>(pNew), nConverted);
	pNew->nDataLength = nConverted;
	Chars<C>(pNew)[nConverted] = 0;
	Release(GetData());
	Attach(pNew);
}

template<class C> int CStringT<C>::StringLength(PCXSTR psz)
{
	return Length(psz);
}

template<class C> void CStringT<C>::Empty()
{
	CStringData* p = GetData();
	if (IsNil(p))
		return;
	// Other strings that share the block keep their text; this one only drops its reference.
	Release(p);
	Attach(Nil());
}

// ---------------------------------------------------------------------------------------------
// Assignment and concatenation

template<class C> CStringT<C>& CStringT<C>::operator=(const CStringT& stringSrc)
{
	CStringData* pSrc = stringSrc.GetData();
	CStringData* pOld = GetData();
	// Equal blocks mean self-assignment or strings that already share, and then the count is right
	// as it stands.
	if (pSrc != pOld)
	{
		AddRef(pSrc);
		Release(pOld);
		Attach(pSrc);
	}
	return *this;
}

template<class C> CStringT<C>& CStringT<C>::operator=(CStringT&& stringSrc) noexcept
{
	// Moving a string onto itself would otherwise release its block and leave it empty.
	if (this != &stringSrc)
	{
		Release(GetData());
		m_pszData = stringSrc.m_pszData;
		stringSrc.Attach(Nil());
	}
	return *this;
}

template<class C> CStringT<C>& CStringT<C>::operator=(PCXSTR psz)
{
	// NULL gives an empty string. Unlike the constructor, assignment does not take small pointer
	// values as resource IDs. psz may point into this string's own text.
	SetString(psz, StringLength(psz));
	return *this;
}

template<class C> CStringT<C>& CStringT<C>::operator=(PCYSTR psz)
{
	SetOther(psz, Length(psz));
	return *this;
}

// Unsigned bytes are narrow text.
template<class C> CStringT<C>& CStringT<C>::operator=(const unsigned char* psz)
{
	LPCSTR p = reinterpret_cast<LPCSTR>(psz);
	// For the narrow string the bytes are already its own character type and are copied; the wide
	// one converts them.
	if constexpr (std::is_same<C, char>::value)
		SetString(p, StringLength(p));
	else
		SetOther(p, Length(p));
	return *this;
}

template<class C> CStringT<C>& CStringT<C>::operator=(XCHAR ch)
{
	// The length is given, so a zero character yields a string of length 1 and not an empty one.
	SetString(&ch, 1);
	return *this;
}

template<class C> CStringT<C>& CStringT<C>::operator=(YCHAR ch)
{
	return *this = CStringT(ch);
}

template<class C> CStringT<C>& CStringT<C>::operator=(const CStringT<YCHAR>& stringSrc)
{
	SetOther(stringSrc.GetString(), stringSrc.GetLength());
	return *this;
}

template<class C> void CStringT<C>::Append(PCXSTR pch, int nLength)
{
	if (nLength < 0 || (pch == NULL && nLength > 0))
		AfxThrowInvalidArgException();
	if (nLength == 0)
		return;
	int nOld = GetLength();
	// The limit is compared by subtraction because nOld + nLength could overflow an int.
	if (nLength > MaxLength<C>() - nOld)
		AfxThrowMemoryException();
	// The text to add may lie in this string's own buffer, which PrepareWrite may move.
	bool bSelf = InRange(pch, static_cast<PCXSTR>(m_pszData), nOld);
	ptrdiff_t offset = pch - m_pszData;
	CStringT keep;
	// The second reference makes the block shared, so PrepareWrite copies it and does not
	// reallocate it. For "abc" with pch at offset 1 and length 2, "bc" is read from the kept block
	// and the result is "abcbc".
	if (bSelf)
		keep = *this;   // holds the old block while it is read
	PXSTR p = PrepareWrite(nOld + nLength);
	if (bSelf)
		pch = keep.m_pszData + offset;
	memmove(p + nOld, pch, (size_t)nLength * sizeof(C));
	SetLength(nOld + nLength);
}

template<class C> void CStringT<C>::Append(PCXSTR psz)
{
	Append(psz, StringLength(psz));
}

template<class C> void CStringT<C>::Append(const CStringT& str)
{
	// An empty string takes over the other's block by reference, with no characters copied.
	if (IsEmpty() && !str.IsEmpty())
		*this = str;
	else
		Append(str.m_pszData, str.GetLength());
}

template<class C> void CStringT<C>::AppendChar(XCHAR ch)
{
	Append(&ch, 1);
}

template<class C> CStringT<C>& CStringT<C>::operator+=(const CStringT& str) { Append(str); return *this; }
template<class C> CStringT<C>& CStringT<C>::operator+=(PCXSTR psz) { Append(psz); return *this; }
template<class C> CStringT<C>& CStringT<C>::operator+=(PCYSTR psz) { Append(CStringT(psz)); return *this; }
template<class C> CStringT<C>& CStringT<C>::operator+=(XCHAR ch) { AppendChar(ch); return *this; }
template<class C> CStringT<C>& CStringT<C>::operator+=(YCHAR ch) { Append(CStringT(ch)); return *this; }

template<class C> CStringT<C> CStringT<C>::Concat(PCXSTR p1, int n1, PCXSTR p2, int n2)
{
	CStringT result;
	// Both lengths must be zero or more; they are not checked for sign here. The sum is tested
	// without being formed, so it can't overflow.
	if (n1 > MaxLength<C>() - n2)
		AfxThrowMemoryException();
	PXSTR p = result.GetBuffer(n1 + n2);
	if (n1 > 0)
		memcpy(p, p1, (size_t)n1 * sizeof(C));
	if (n2 > 0)
		memcpy(p + n1, p2, (size_t)n2 * sizeof(C));
	result.ReleaseBufferSetLength(n1 + n2);
	return result;
}

// ---------------------------------------------------------------------------------------------
// Element access

template<class C> typename CStringT<C>::XCHAR CStringT<C>::GetAt(int iChar) const
{
	// An index equal to the length is allowed and gives the terminator. SetAt refuses it, because
	// overwriting the terminator would leave the text open-ended.
	if (iChar < 0 || iChar > GetLength())
		AfxThrowInvalidArgException();
	return m_pszData[iChar];
}

template<class C> void CStringT<C>::SetAt(int iChar, XCHAR ch)
{
	int nLength = GetLength();
	if (iChar < 0 || iChar >= nLength)
		AfxThrowInvalidArgException();
	// PrepareWrite comes before the write, so copies that share the block don't see the change.
	PrepareWrite(nLength)[iChar] = ch;
}

template<class C> void CStringT<C>::Truncate(int nNewLength)
{
	if (nNewLength < 0 || nNewLength > GetLength())
		AfxThrowInvalidArgException();
	// Leaving early when nothing changes keeps a shared block shared.
	if (nNewLength == GetLength())
		return;
	PrepareWrite(nNewLength);
	SetLength(nNewLength);
}

// ---------------------------------------------------------------------------------------------
// Comparison

template<class C> int CStringT<C>::Compare(PCXSTR psz) const
{ return CharOps<C>::Compare(m_pszData, psz ? psz : CharOps<C>::EmptyText()); }
// As in the other comparisons, NULL counts as empty text. The CRT functions stop at the first zero
// character, so text after an embedded zero plays no part.
template<class C> int CStringT<C>::CompareNoCase(PCXSTR psz) const
{ return CharOps<C>::CompareNoCase(m_pszData, psz ? psz : CharOps<C>::EmptyText()); }
template<class C> int CStringT<C>::Collate(PCXSTR psz) const
{ return CharOps<C>::Collate(m_pszData, psz ? psz : CharOps<C>::EmptyText()); }
template<class C> int CStringT<C>::CollateNoCase(PCXSTR psz) const
{ return CharOps<C>::CollateNoCase(m_pszData, psz ? psz : CharOps<C>::EmptyText()); }

// ---------------------------------------------------------------------------------------------
// Extraction

template<class C> CStringT<C> CStringT<C>::Mid(int iFirst) const
{
	// An iFirst past the end makes the count negative, which the other overload turns into 0. For
	// length 5 and iFirst -2 the count is 7 and is cut to 5.
	return Mid(iFirst, GetLength() - iFirst);
}

template<class C> CStringT<C> CStringT<C>::Mid(int iFirst, int nCount) const
{
	int nLength = GetLength();
	if (iFirst < 0)
		iFirst = 0;
	if (nCount < 0)
		nCount = 0;
	if (iFirst >= nLength)
		return CStringT();
	// The sum is formed in 64 bits, since callers may pass INT_MAX as the count to mean "the
	// rest".
	if ((long long)iFirst + nCount > nLength)
		nCount = nLength - iFirst;
	// The whole text is returned as a shared copy, so no characters are moved.
	if (iFirst == 0 && nCount == nLength)
		return *this;
	return CStringT(m_pszData + iFirst, nCount);
}

template<class C> CStringT<C> CStringT<C>::Left(int nCount) const
{
	if (nCount < 0)
		nCount = 0;
	if (nCount >= GetLength())
		return *this;
	return CStringT(m_pszData, nCount);
}

template<class C> CStringT<C> CStringT<C>::Right(int nCount) const
{
	int nLength = GetLength();
	if (nCount < 0)
		nCount = 0;
	if (nCount >= nLength)
		return *this;
	// For "hello" and a count of 2 the copy starts at 5 - 2 = 3 and gives "lo".
	return CStringT(m_pszData + nLength - nCount, nCount);
}

template<class C> CStringT<C> CStringT<C>::SpanIncluding(PCXSTR pszCharSet) const
{
	return Left((int)CharOps<C>::SpanIn(m_pszData, pszCharSet ? pszCharSet : CharOps<C>::EmptyText()));
}

template<class C> CStringT<C> CStringT<C>::SpanExcluding(PCXSTR pszCharSet) const
{
	// With a NULL set nothing is excluded and the whole text comes back. SpanIncluding gives an
	// empty string in that case.
	return Left((int)CharOps<C>::SpanOut(m_pszData, pszCharSet ? pszCharSet : CharOps<C>::EmptyText()));
}

// ---------------------------------------------------------------------------------------------
// Searching

template<class C> int CStringT<C>::Find(XCHAR ch, int iStart) const
{
	int nLength = GetLength();
	if (iStart < 0 || iStart >= nLength)
		return -1;
	PCXSTR p = CharOps<C>::FindChar(m_pszData + iStart, ch);
	// The index counts from the start of the string and not from iStart.
	return p != NULL ? (int)(p - m_pszData) : -1;
}

template<class C> int CStringT<C>::Find(PCXSTR pszSub, int iStart) const
{
	if (pszSub == NULL)
		return -1;
	int nLength = GetLength();
	// iStart may equal the length here, unlike in the character search, so an empty pszSub is
	// found at the very end.
	if (iStart < 0 || iStart > nLength)
		return -1;
	if (*pszSub == 0)
		return iStart;   // msvcrt's wcsstr gives NULL for an empty text, whatever it looks for
	PCXSTR p = CharOps<C>::FindText(m_pszData + iStart, pszSub);
	return p != NULL ? (int)(p - m_pszData) : -1;
}

template<class C> int CStringT<C>::ReverseFind(XCHAR ch) const
{
	PCXSTR p = CharOps<C>::FindLastChar(m_pszData, ch);
	return p != NULL ? (int)(p - m_pszData) : -1;
}

template<class C> int CStringT<C>::FindOneOf(PCXSTR pszCharSet) const
{
	if (pszCharSet == NULL)
		return -1;
	PCXSTR p = CharOps<C>::FindOneOf(m_pszData, pszCharSet);
	return p != NULL ? (int)(p - m_pszData) : -1;
}

// ---------------------------------------------------------------------------------------------
// Changing

template<class C> int CStringT<C>::Replace(XCHAR chOld, XCHAR chNew)
{
	if (chOld == chNew)
		return 0;
	int nLength = GetLength();
	int nCount = 0;
	for (int i = 0; i < nLength; ++i)
	{
		if (m_pszData[i] == chOld)
			++nCount;
	}
	// Counting first means a string without a match is neither copied nor detached from the
	// strings that share its block.
	if (nCount == 0)
		return 0;
	PXSTR p = PrepareWrite(nLength);
	for (int i = 0; i < nLength; ++i)
	{
		if (p[i] == chOld)
			p[i] = chNew;
	}
	return nCount;
}

template<class C> int CStringT<C>::Replace(PCXSTR pszOld, PCXSTR pszNew)
{
	int nOld = StringLength(pszOld);
	if (nOld == 0)
		return 0;
	int nNew = StringLength(pszNew);
	int nLength = GetLength();
	int nCount = 0;
	// Matches are counted without overlap, as the search resumes after each one: "aa" occurs once
	// in "aaa". The copy loop below steps the same way, which the size of the result relies on.
	for (PCXSTR p = CharOps<C>::FindText(m_pszData, pszOld); p != NULL; p = CharOps<C>::FindText(p + nOld, pszOld))
		++nCount;
	if (nCount == 0)
		return 0;
	// Replacing "-" by "--" in "a-b-c" gives 5 + 2 * (2 - 1) = 7. The term is negative when the
	// text shrinks, and 64 bits keep the product from overflowing.
	long long nResult = (long long)nLength + (long long)nCount * (nNew - nOld);
	if (nResult > MaxLength<C>())
		AfxThrowMemoryException();
	// Built in a string of its own: pszOld and pszNew may point into this one.
	CStringT result;
	PXSTR pOut = result.GetBuffer((int)nResult);
	PCXSTR pIn = m_pszData;
	for (PCXSTR p = CharOps<C>::FindText(pIn, pszOld); p != NULL; p = CharOps<C>::FindText(pIn, pszOld))
	{
		size_t nKeep = (size_t)(p - pIn);
		memcpy(pOut, pIn, nKeep * sizeof(C));
		pOut += nKeep;
		memcpy(pOut, pszNew, (size_t)nNew * sizeof(C));
		pOut += nNew;
		// The search continues in the original text, so a replacement that contains pszOld is not
		// replaced again.
		pIn = p + nOld;
	}
	// The rest is copied by length and not up to a terminator, so characters after an embedded
	// zero are kept.
	memcpy(pOut, pIn, (size_t)(m_pszData + nLength - pIn) * sizeof(C));
	result.ReleaseBufferSetLength((int)nResult);
	*this = result;
	return nCount;
}

template<class C> int CStringT<C>::Remove(XCHAR chRemove)
{
	int nLength = GetLength();
	int nCount = 0;
	for (int i = 0; i < nLength; ++i)
	{
		if (m_pszData[i] == chRemove)
			++nCount;
	}
	if (nCount == 0)
		return 0;
	PXSTR p = PrepareWrite(nLength);
	int j = 0;
	for (int i = 0; i < nLength; ++i)
	{
		// j never passes i, so the kept characters can slide down within the one buffer. "a-b-"
		// without '-' becomes "ab" and the count returned is 2.
		if (p[i] != chRemove)
			p[j++] = p[i];
	}
	SetLength(j);
	return nCount;
}

template<class C> int CStringT<C>::Insert(int iIndex, XCHAR ch)
{
	// The text overload measures up to the terminator, so inserting a zero character changes
	// nothing.
	return Insert(iIndex, CStringT(ch).GetString());
}

template<class C> int CStringT<C>::Insert(int iIndex, PCXSTR psz)
{
	int nLength = GetLength();
	if (iIndex < 0)
		iIndex = 0;
	if (iIndex > nLength)
		iIndex = nLength;
	int nInsert = StringLength(psz);
	if (nInsert == 0)
		return nLength;
	if (nInsert > MaxLength<C>() - nLength)
		AfxThrowMemoryException();
	CStringT copy(psz, nInsert);   // psz may point into this string
	PXSTR p = PrepareWrite(nLength + nInsert);
	// The tail moves first to open the gap, and its old and new places may overlap. Inserting "cd"
	// at 2 in "abef" moves "ef" from 2 to 4. SetLength later writes the terminator at the new end.
	memmove(p + iIndex + nInsert, p + iIndex, (size_t)(nLength - iIndex) * sizeof(C));
	memcpy(p + iIndex, copy.GetString(), (size_t)nInsert * sizeof(C));
	SetLength(nLength + nInsert);
	return nLength + nInsert;
}

template<class C> int CStringT<C>::Delete(int iIndex, int nCount)
{
	int nLength = GetLength();
	if (iIndex < 0)
		iIndex = 0;
	if (nCount < 0)
		nCount = 0;
	if (iIndex >= nLength)
		return nLength;
	// Too large a count means "to the end"; the 64-bit sum keeps a count such as INT_MAX from
	// wrapping.
	if ((long long)iIndex + nCount > nLength)
		nCount = nLength - iIndex;
	if (nCount == 0)
		return nLength;
	PXSTR p = PrepareWrite(nLength);
	// Deleting 2 characters at 1 from "abcdef" moves the 3 after them from 3 to 1, giving "adef".
	// The capacity stays as it was.
	memmove(p + iIndex, p + iIndex + nCount, (size_t)(nLength - iIndex - nCount) * sizeof(C));
	SetLength(nLength - nCount);
	return nLength - nCount;
}

// ---------------------------------------------------------------------------------------------
// Trimming: blanks are what iswspace (isspace for narrow text) says, the CRT's rule.

template<class C> CStringT<C>& CStringT<C>::TrimRight()
{
	int n = GetLength();
	while (n > 0 && CharOps<C>::IsSpace(m_pszData[n - 1]))
		--n;
	// The text is touched only if something was trimmed, so otherwise a shared block stays shared.
	if (n != GetLength())
		Truncate(n);
	return *this;
}

template<class C> CStringT<C>& CStringT<C>::TrimRight(XCHAR chTarget)
{
	int n = GetLength();
	while (n > 0 && m_pszData[n - 1] == chTarget)
		--n;
	if (n != GetLength())
		Truncate(n);
	return *this;
}

template<class C> CStringT<C>& CStringT<C>::TrimRight(PCXSTR pszTargets)
{
	if (pszTargets == NULL || *pszTargets == 0)
		return *this;
	int n = GetLength();
	while (n > 0 && InSet(m_pszData[n - 1], pszTargets))
		--n;
	if (n != GetLength())
		Truncate(n);
	return *this;
}

template<class C> CStringT<C>& CStringT<C>::TrimLeft()
{
	int i = 0;
	int n = GetLength();
	while (i < n && CharOps<C>::IsSpace(m_pszData[i]))
		++i;
	// The leading characters are counted first and removed together, so the rest of the text moves
	// just once.
	if (i > 0)
		Delete(0, i);
	return *this;
}

template<class C> CStringT<C>& CStringT<C>::TrimLeft(XCHAR chTarget)
{
	int i = 0;
	int n = GetLength();
	while (i < n && m_pszData[i] == chTarget)
		++i;
	if (i > 0)
		Delete(0, i);
	return *this;
}

template<class C> CStringT<C>& CStringT<C>::TrimLeft(PCXSTR pszTargets)
{
	if (pszTargets == NULL || *pszTargets == 0)
		return *this;
	int i = 0;
	int n = GetLength();
	while (i < n && InSet(m_pszData[i], pszTargets))
		++i;
	if (i > 0)
		Delete(0, i);
	return *this;
}

// The right end goes first, which leaves less text for TrimLeft to move. A string of nothing but
// blanks is already empty by then.
template<class C> CStringT<C>& CStringT<C>::Trim() { return TrimRight().TrimLeft(); }
template<class C> CStringT<C>& CStringT<C>::Trim(XCHAR chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }
template<class C> CStringT<C>& CStringT<C>::Trim(PCXSTR pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }

template<class C> CStringT<C>& CStringT<C>::MakeUpper()
{
	int n = GetLength();
	if (n > 0)
	{
		PXSTR p = PrepareWrite(n);
		// Characters are converted one at a time in place, so the length can't change.
		for (int i = 0; i < n; ++i)
			p[i] = CharOps<C>::Upper(p[i]);
	}
	return *this;
}

template<class C> CStringT<C>& CStringT<C>::MakeLower()
{
	int n = GetLength();
	if (n > 0)
	{
		PXSTR p = PrepareWrite(n);
		for (int i = 0; i < n; ++i)
			p[i] = CharOps<C>::Lower(p[i]);
	}
	return *this;
}

template<class C> CStringT<C>& CStringT<C>::MakeReverse()
{
	int n = GetLength();
	if (n > 1)
	{
		PXSTR p = PrepareWrite(n);
		// The two indexes meet in the middle, and with an odd length the middle character stays
		// where it is.
		for (int i = 0, j = n - 1; i < j; ++i, --j)
		{
			XCHAR t = p[i];
			p[i] = p[j];
			p[j] = t;
		}
	}
	return *this;
}

// ---------------------------------------------------------------------------------------------
// Formatting, with msvcrt's printf (the Microsoft meaning of %s, %S, %I64d). The text is
// written into a block of its own, so an argument may be this string itself.

namespace {

// Formats into a new string after nKeep characters of pszKeep.
template<class C> CStringT<C> FormatAfter(const C* pszKeep, int nKeep, const C* pszFormat, va_list args)
{
	if (pszFormat == NULL)
		AfxThrowInvalidArgException();
	va_list sizing;
	// Measuring uses up an argument list, so it works on a copy and leaves args fresh for the real
	// formatting.
	va_copy(sizing, args);
	int nFormatted = CharOps<C>::FormatCount(pszFormat, sizing);
	va_end(sizing);
	if (nFormatted < 0)
		AfxThrowInvalidArgException();
	if (nFormatted > MaxLength<C>() - nKeep)
		AfxThrowMemoryException();
	CStringT<C> result;
	C* p = result.GetBuffer(nKeep + nFormatted);
	memcpy(p, pszKeep, (size_t)nKeep * sizeof(C));
	// The size includes one more place for the terminator, which every allocated block has beyond
	// its capacity.
	int nWritten = CharOps<C>::FormatInto(p + nKeep, (size_t)nFormatted + 1, pszFormat, args);
	// _vsnwprintf does not terminate a text that fills the buffer exactly.
	p[nKeep + nFormatted] = 0;
	// If the second pass reports that the text did not fit, or more than was measured, the length
	// is taken from what lies in the buffer, within the measured room.
	if (nWritten < 0 || nWritten > nFormatted)
		nWritten = (int)CharOps<C>::BoundedLength(p + nKeep, (size_t)nFormatted);
	result.ReleaseBufferSetLength(nKeep + nWritten);
	return result;
}

} // namespace

// The result is complete before it is assigned, so an exception during formatting leaves the old
// text in place.
template<class C> void CStringT<C>::FormatV(PCXSTR pszFormat, va_list args)
{
	*this = FormatAfter<C>(CharOps<C>::EmptyText(), 0, pszFormat, args);
}

// The present text is copied in front of the new part, so each call costs a copy of the whole
// string.
template<class C> void CStringT<C>::AppendFormatV(PCXSTR pszFormat, va_list args)
{
	*this = FormatAfter<C>(m_pszData, GetLength(), pszFormat, args);
}

template<class C> void AFX_CDECL CStringT<C>::FormatRaw(PCXSTR pszFormat, ...)
{
	va_list args;
	va_start(args, pszFormat);
	try
	{
		FormatV(pszFormat, args);
	}
	catch (...)
	{
		// va_end must run in the function that ran va_start, on the exception path as well. The
		// variadic methods below follow the same pattern.
		va_end(args);
		throw;
	}
	va_end(args);
}

template<class C> void AFX_CDECL CStringT<C>::AppendFormatRaw(PCXSTR pszFormat, ...)
{
	va_list args;
	va_start(args, pszFormat);
	try
	{
		AppendFormatV(pszFormat, args);
	}
	catch (...)
	{
		va_end(args);
		throw;
	}
	va_end(args);
}

template<class C> void AFX_CDECL CStringT<C>::FormatIdRaw(UINT nFormatID, ...)
{
	CStringT format;
	// The format lives in a local string, so this string can be replaced while it is in use. An ID
	// that can't be loaded leaves the format empty, and the result is then empty text.
	format.LoadString(nFormatID);
	va_list args;
	va_start(args, nFormatID);
	try
	{
		FormatV(format, args);
	}
	catch (...)
	{
		va_end(args);
		throw;
	}
	va_end(args);
}

template<class C> void AFX_CDECL CStringT<C>::AppendFormatIdRaw(UINT nFormatID, ...)
{
	CStringT format;
	// If the ID can't be loaded the format is empty and nothing is appended.
	format.LoadString(nFormatID);
	va_list args;
	va_start(args, nFormatID);
	try
	{
		AppendFormatV(format, args);
	}
	catch (...)
	{
		va_end(args);
		throw;
	}
	va_end(args);
}

template<class C> void CStringT<C>::FormatMessageV(PCXSTR pszFormat, va_list* pArgList)
{
	if (pszFormat == NULL)
		AfxThrowInvalidArgException();
	PXSTR pBuffer = NULL;
	DWORD n = CharOps<C>::FormatMessageInto(pszFormat, &pBuffer, pArgList);
	if (n == 0 || pBuffer == NULL)
		AfxThrowMemoryException();
	try
	{
		// The message is complete by now, so an insert may have pointed into this string.
		// SetString copies the text, and it can throw, hence the LocalFree on both paths.
		SetString(pBuffer, (int)n);
	}
	catch (...)
	{
		LocalFree(pBuffer);
		throw;
	}
	LocalFree(pBuffer);
}

template<class C> void AFX_CDECL CStringT<C>::FormatMessageRaw(PCXSTR pszFormat, ...)
{
	va_list args;
	va_start(args, pszFormat);
	try
	{
		// FormatMessage takes the address of the argument list, where the printf family takes the
		// list itself.
		FormatMessageV(pszFormat, &args);
	}
	catch (...)
	{
		va_end(args);
		throw;
	}
	va_end(args);
}

template<class C> void AFX_CDECL CStringT<C>::FormatMessageIdRaw(UINT nFormatID, ...)
{
	CStringT format;
	format.LoadString(nFormatID);
	va_list args;
	va_start(args, nFormatID);
	try
	{
		FormatMessageV(format, &args);
	}
	catch (...)
	{
		va_end(args);
		throw;
	}
	va_end(args);
}

// ---------------------------------------------------------------------------------------------
// Buffer access

template<class C> typename CStringT<C>::PXSTR CStringT<C>::GetBuffer()
{
	// The pointer stays good only until the block is next replaced. A caller that changes the
	// length of the text must follow with ReleaseBuffer.
	return PrepareWrite(GetLength());
}

template<class C> typename CStringT<C>::PXSTR CStringT<C>::GetBuffer(int nMinBufferLength)
{
	if (nMinBufferLength < 0)
		AfxThrowInvalidArgException();
	int nLength = GetLength();
	// A smaller request never cuts the text; the buffer has room for at least the present length.
	return PrepareWrite(nMinBufferLength > nLength ? nMinBufferLength : nLength);
}

template<class C> typename CStringT<C>::PXSTR CStringT<C>::GetBufferSetLength(int nLength)
{
	PXSTR p = GetBuffer(nLength);
	// The recorded length is valid at once, but characters beyond the old text are not initialized
	// and the caller has to fill them.
	SetLength(nLength);
	return p;
}

template<class C> void CStringT<C>::ReleaseBuffer(int nNewLength)
{
	CStringData* p = GetData();
	if (IsNil(p))
	{
		// The nil block was never handed out for writing, so only 0 and -1 make sense for it.
		if (nNewLength > 0)
			AfxThrowInvalidArgException();
		return;
	}
	if (IsShared(p))
		Fork(p->nAllocLength);   // written through a buffer that a copy shares: keep both right
	// -1 means "measure up to the terminator", and the search stops at the capacity if there is
	// none. GetData is asked again because Fork may have replaced the block held in p.
	if (nNewLength == -1)
		nNewLength = (int)CharOps<C>::BoundedLength(m_pszData, (size_t)GetData()->nAllocLength);
	SetLength(nNewLength);
}

template<class C> void CStringT<C>::ReleaseBufferSetLength(int nNewLength)
{
	ReleaseBuffer(nNewLength);
}

template<class C> void CStringT<C>::Preallocate(int nLength)
{
	// Only the capacity can change here; the text and its length stay, and a smaller request does
	// nothing.
	if (nLength > GetAllocLength())
		PrepareWrite(nLength);
}

template<class C> void CStringT<C>::FreeExtra()
{
	CStringData* p = GetData();
	if (IsNil(p) || p->nAllocLength == p->nDataLength)
		return;
	if (p->nDataLength == 0)
	{
		Empty();
		return;
	}
	// The constructor allocates exactly the text's length. After the assignment both strings share
	// that block, and when copy goes out of scope this string is its only owner.
	CStringT copy(m_pszData, p->nDataLength);
	*this = copy;
}

// ---------------------------------------------------------------------------------------------

template<class C> CStringT<C> CStringT<C>::Tokenize(PCXSTR pszTokens, int& iStart) const
{
	int nLength = GetLength();
	if (iStart < 0)
		return CStringT();
	if (pszTokens == NULL || *pszTokens == 0)
	{
		if (iStart < nLength)
			return CStringT(m_pszData + iStart, nLength - iStart);
	}
	else if (iStart < nLength)
	{
		PCXSTR pPlace = m_pszData + iStart;
		// Leading delimiters are skipped, so runs of them give no empty tokens. For ",a,,b" split
		// at ",", the first call returns "a" and sets iStart to 3, and the second returns "b" and
		// sets it to 6.
		int nIncluding = (int)CharOps<C>::SpanIn(pPlace, pszTokens);
		if (iStart + nIncluding < nLength)
		{
			pPlace += nIncluding;
			int nExcluding = (int)CharOps<C>::SpanOut(pPlace, pszTokens);
			int iFrom = iStart + nIncluding;
			iStart = iFrom + nExcluding + 1;
			return CStringT(m_pszData + iFrom, nExcluding);
		}
	}
	// -1 marks the end, and a later call with it returns an empty string straight away. Callers
	// should test iStart to end their loop.
	iStart = -1;
	return CStringT();
}

// A BSTR is wide text: a narrow string is converted first.
template<class C> BSTR CStringT<C>::AllocSysString() const
{
	BSTR bstr;
	if constexpr (std::is_same<C, wchar_t>::value)
	{
		// The length is passed, so embedded zeros survive, and an empty string gives an allocated
		// BSTR of length 0. The caller owns the result and frees it with SysFreeString.
		bstr = ::SysAllocStringLen(m_pszData, (UINT)GetLength());
	}
	else
	{
		CStringT<wchar_t> wide(*this);
		bstr = ::SysAllocStringLen(wide.GetString(), (UINT)wide.GetLength());
	}
	if (bstr == NULL)
		AfxThrowMemoryException();
	return bstr;
}

// ---------------------------------------------------------------------------------------------
// String resources. A block of type RT_STRING holds 16 strings, each a WORD length and that
// many characters, without terminator; every read is checked against the block's size.

template<class C> BOOL CStringT<C>::LoadString(HINSTANCE hInstance, UINT nID)
{
	// The wide call serves both string types, because string resources are stored as wide text and
	// converted below where needed.
	HRSRC hRes = ::FindResourceW(hInstance, MAKEINTRESOURCEW((nID >> 4) + 1), (LPCWSTR)RT_STRING);
	if (hRes == NULL)
		return FALSE;
	DWORD cbBlock = ::SizeofResource(hInstance, hRes);
	HGLOBAL hGlobal = ::LoadResource(hInstance, hRes);
	const WORD* pBlock = hGlobal != NULL ? static_cast<const WORD*>(::LockResource(hGlobal)) : NULL;
	if (pBlock == NULL)
		return FALSE;
	size_t nWords = cbBlock / sizeof(WORD);
	size_t pos = 0;
	for (UINT i = 0; i < (nID & 15); ++i)
	{
		if (pos >= nWords)
			return FALSE;
		// Each step skips a length word and its characters. With lengths 3, 0 and 5, entry 2 is
		// reached by 0, 4, 5. A step may land past the block, which the next range test catches.
		pos += 1 + (size_t)pBlock[pos];
	}
	if (pos >= nWords)
		return FALSE;
	size_t nChars = pBlock[pos];
	// Length 0 marks an ID with no string in the block. The subtraction can't wrap, since pos is
	// known to be below nWords. On each FALSE return the string keeps its former text.
	if (nChars == 0 || nChars > nWords - pos - 1)
		return FALSE;
	LPCWSTR pszText = reinterpret_cast<LPCWSTR>(pBlock + pos + 1);
	if constexpr (std::is_same<C, wchar_t>::value)
		SetString(pszText, (int)nChars);
	else
		SetOther(pszText, (int)nChars);
	return TRUE;
}

template<class C> BOOL CStringT<C>::LoadString(UINT nID)
{
	HINSTANCE hInstance = StringResourceModule(nID);
	// FALSE leaves the present text alone, so a caller that reuses a string should check the
	// result.
	if (hInstance != NULL && LoadString(hInstance, nID))
		return TRUE;
	return FALSE;
}

// The two strings of the class layer (exported as declared in afxstr.h).
template class CStringT<wchar_t>;
// The method bodies are in this source file, so other sources link against these two
// instantiations. Another character type would need its own CharOps as well as a line here.
template class CStringT<char>;
