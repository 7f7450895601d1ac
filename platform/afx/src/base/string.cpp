// CString: the wide string of the class layer.
#include "afx.h"
#include "strcore.h"

#include <stdio.h>
#include <wctype.h>

using namespace afxstr;

namespace afxstr {
NilBlock g_nil = { { 1, 0, 0 }, { 0, 0 } };
}

namespace {

// The module that holds a string: the current resource module, then the extension libraries.
HINSTANCE StringResourceModule(UINT nID)
{
	HINSTANCE hInstance = AfxFindResourceHandle(MAKEINTRESOURCE((nID >> 4) + 1), RT_STRING);
	return hInstance != NULL ? hInstance : ::GetModuleHandleW(NULL);
}

bool InRange(LPCWSTR p, LPCWSTR pBegin, int nLength)
{
	return p >= pBegin && p <= pBegin + nLength;
}

bool InSet(wchar_t ch, LPCWSTR pszSet)
{
	return ch != 0 && wcschr(pszSet, ch) != NULL;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and storage

CString::CString()
{
	Attach(Nil());
}

CString::CString(const CString& stringSrc)
{
	CStringData* p = stringSrc.GetData();
	AddRef(p);
	Attach(p);
}

CString::CString(CString&& stringSrc) noexcept
{
	m_pszData = stringSrc.m_pszData;
	stringSrc.Attach(Nil());
}

CString::CString(LPCWSTR psz)
{
	Attach(Nil());
	if (psz != NULL && IS_INTRESOURCE(psz))
		LoadString(LOWORD(reinterpret_cast<ULONG_PTR>(psz)));
	else
		SetString(psz, StringLength(psz));
}

CString::CString(LPCSTR psz)
{
	Attach(Nil());
	if (psz != NULL && IS_INTRESOURCE(psz))
		LoadString(LOWORD(reinterpret_cast<ULONG_PTR>(psz)));
	else
		SetNarrow(psz, Length(psz));
}

CString::CString(const unsigned char* psz)
{
	Attach(Nil());
	LPCSTR p = reinterpret_cast<LPCSTR>(psz);
	SetNarrow(p, Length(p));
}

CString::CString(LPCWSTR pch, int nLength)
{
	Attach(Nil());
	SetString(pch, nLength);
}

CString::CString(LPCSTR pch, int nLength)
{
	Attach(Nil());
	if (nLength < 0 || (pch == NULL && nLength > 0))
		AfxThrowInvalidArgException();
	SetNarrow(pch, nLength);
}

CString::CString(wchar_t ch, int nRepeat)
{
	Attach(Nil());
	if (nRepeat > 0)
	{
		LPWSTR p = PrepareWrite(nRepeat);
		for (int i = 0; i < nRepeat; ++i)
			p[i] = ch;
		SetLength(nRepeat);
	}
}

CString::CString(char ch, int nRepeat)
{
	Attach(Nil());
	if (nRepeat > 0)
	{
		char narrow[2] = { ch, 0 };
		wchar_t wide = 0;
		if (MultiByteToWideChar(CP_ACP, 0, narrow, 1, &wide, 1) != 1)
			wide = (unsigned char)ch;
		LPWSTR p = PrepareWrite(nRepeat);
		for (int i = 0; i < nRepeat; ++i)
			p[i] = wide;
		SetLength(nRepeat);
	}
}

CString::CString(const CStringA& stringSrc)
{
	Attach(Nil());
	SetNarrow(stringSrc.GetString(), stringSrc.GetLength());
}

CString::~CString()
{
	Release(GetData());
}

void CString::Attach(CStringData* pData)
{
	m_pszData = Chars<wchar_t>(pData);
}

// Makes the block this string's own, with room for nLength characters; keeps the text.
LPWSTR CString::PrepareWrite(int nLength)
{
	if (nLength < 0)
		AfxThrowInvalidArgException();
	CStringData* p = GetData();
	if (IsNil(p) || IsShared(p))
	{
		Fork(nLength);
	}
	else if (p->nAllocLength < nLength)
	{
		int nAlloc = GrowCapacity<wchar_t>(p->nAllocLength, nLength);
		if (nAlloc > MaxLength<wchar_t>())
			AfxThrowMemoryException();
		size_t bytes = sizeof(CStringData) + (size_t)(nAlloc + 1) * sizeof(wchar_t);
		CStringData* pNew = static_cast<CStringData*>(realloc(p, bytes));
		if (pNew == NULL)
			AfxThrowMemoryException();
		pNew->nAllocLength = nAlloc;
		Attach(pNew);
	}
	return m_pszData;
}

// Copies the text (and what lies in the buffer up to the capacity) into a new block of its
// own with room for at least nLength characters.
void CString::Fork(int nLength)
{
	CStringData* pOld = GetData();
	int nKeep = pOld->nDataLength;
	if (!IsNil(pOld) && pOld->nAllocLength > nKeep)
		nKeep = pOld->nAllocLength;
	int nAlloc = nLength > nKeep ? nLength : nKeep;
	CStringData* pNew = Allocate<wchar_t>(nAlloc);
	memcpy(Chars<wchar_t>(pNew), m_pszData, (size_t)(IsNil(pOld) ? 0 : nKeep) * sizeof(wchar_t));
	Chars<wchar_t>(pNew)[IsNil(pOld) ? 0 : nKeep] = 0;
	pNew->nDataLength = pOld->nDataLength;
	Release(pOld);
	Attach(pNew);
}

void CString::SetLength(int nLength)
{
	CStringData* p = GetData();
	if (nLength < 0 || nLength > p->nAllocLength || IsNil(p))
	{
		if (nLength == 0 && IsNil(p))
			return;
		AfxThrowInvalidArgException();
	}
	p->nDataLength = nLength;
	m_pszData[nLength] = 0;
}

void CString::SetString(LPCWSTR psz)
{
	SetString(psz, StringLength(psz));
}

void CString::SetString(LPCWSTR pch, int nLength)
{
	if (nLength < 0 || (pch == NULL && nLength > 0))
		AfxThrowInvalidArgException();
	if (nLength == 0)
	{
		Empty();
		return;
	}
	CStringData* p = GetData();
	if (!IsNil(p) && !IsShared(p) && p->nAllocLength >= nLength)
	{
		memmove(m_pszData, pch, (size_t)nLength * sizeof(wchar_t));
	}
	else
	{
		// A new block; the old one stays alive while copying, so pch may point into it.
		CStringData* pNew = Allocate<wchar_t>(nLength);
		memcpy(Chars<wchar_t>(pNew), pch, (size_t)nLength * sizeof(wchar_t));
		Release(p);
		Attach(pNew);
	}
	SetLength(nLength);
}

void CString::SetNarrow(LPCSTR psz, int nLength)
{
	if (nLength == 0 || psz == NULL)
	{
		Empty();
		return;
	}
	int nWide = MultiByteToWideChar(CP_ACP, 0, psz, nLength, NULL, 0);
	if (nWide <= 0)
	{
		Empty();
		return;
	}
	CStringData* pNew = Allocate<wchar_t>(nWide);
	MultiByteToWideChar(CP_ACP, 0, psz, nLength, Chars<wchar_t>(pNew), nWide);
	pNew->nDataLength = nWide;
	Chars<wchar_t>(pNew)[nWide] = 0;
	Release(GetData());
	Attach(pNew);
}

int CString::StringLength(LPCWSTR psz)
{
	return Length(psz);
}

void CString::Empty()
{
	CStringData* p = GetData();
	if (IsNil(p))
		return;
	Release(p);
	Attach(Nil());
}

// ---------------------------------------------------------------------------------------------
// Assignment and concatenation

CString& CString::operator=(const CString& stringSrc)
{
	CStringData* pSrc = stringSrc.GetData();
	CStringData* pOld = GetData();
	if (pSrc != pOld)
	{
		AddRef(pSrc);
		Release(pOld);
		Attach(pSrc);
	}
	return *this;
}

CString& CString::operator=(CString&& stringSrc) noexcept
{
	if (this != &stringSrc)
	{
		Release(GetData());
		m_pszData = stringSrc.m_pszData;
		stringSrc.Attach(Nil());
	}
	return *this;
}

CString& CString::operator=(LPCWSTR psz)
{
	SetString(psz, StringLength(psz));
	return *this;
}

CString& CString::operator=(LPCSTR psz)
{
	SetNarrow(psz, Length(psz));
	return *this;
}

CString& CString::operator=(const unsigned char* psz)
{
	return *this = reinterpret_cast<LPCSTR>(psz);
}

CString& CString::operator=(wchar_t ch)
{
	SetString(&ch, 1);
	return *this;
}

CString& CString::operator=(char ch)
{
	return *this = CString(ch);
}

CString& CString::operator=(const CStringA& stringSrc)
{
	SetNarrow(stringSrc.GetString(), stringSrc.GetLength());
	return *this;
}

void CString::Append(LPCWSTR pch, int nLength)
{
	if (nLength < 0 || (pch == NULL && nLength > 0))
		AfxThrowInvalidArgException();
	if (nLength == 0)
		return;
	int nOld = GetLength();
	if (nLength > MaxLength<wchar_t>() - nOld)
		AfxThrowMemoryException();
	// The text to add may lie in this string's own buffer, which PrepareWrite may move.
	bool bSelf = InRange(pch, m_pszData, nOld);
	ptrdiff_t offset = pch - m_pszData;
	CString keep;
	if (bSelf)
		keep = *this;   // holds the old block while it is read
	LPWSTR p = PrepareWrite(nOld + nLength);
	if (bSelf)
		pch = keep.m_pszData + offset;
	memmove(p + nOld, pch, (size_t)nLength * sizeof(wchar_t));
	SetLength(nOld + nLength);
}

void CString::Append(LPCWSTR psz)
{
	Append(psz, StringLength(psz));
}

void CString::Append(const CString& str)
{
	if (IsEmpty() && !str.IsEmpty())
		*this = str;
	else
		Append(str.m_pszData, str.GetLength());
}

void CString::AppendChar(wchar_t ch)
{
	Append(&ch, 1);
}

CString& CString::operator+=(const CString& str) { Append(str); return *this; }
CString& CString::operator+=(LPCWSTR psz) { Append(psz); return *this; }
CString& CString::operator+=(LPCSTR psz) { Append(CString(psz)); return *this; }
CString& CString::operator+=(wchar_t ch) { AppendChar(ch); return *this; }
CString& CString::operator+=(char ch) { Append(CString(ch)); return *this; }

namespace {

CString Concat(LPCWSTR p1, int n1, LPCWSTR p2, int n2)
{
	CString result;
	if (n1 > MaxLength<wchar_t>() - n2)
		AfxThrowMemoryException();
	LPWSTR p = result.GetBuffer(n1 + n2);
	memcpy(p, p1, (size_t)n1 * sizeof(wchar_t));
	memcpy(p + n1, p2, (size_t)n2 * sizeof(wchar_t));
	result.ReleaseBufferSetLength(n1 + n2);
	return result;
}

} // namespace

CString AFXAPI operator+(const CString& str1, const CString& str2)
{ return Concat(str1, str1.GetLength(), str2, str2.GetLength()); }
CString AFXAPI operator+(const CString& str1, LPCWSTR psz2)
{ return Concat(str1, str1.GetLength(), psz2 ? psz2 : L"", CString::StringLength(psz2)); }
CString AFXAPI operator+(LPCWSTR psz1, const CString& str2)
{ return Concat(psz1 ? psz1 : L"", CString::StringLength(psz1), str2, str2.GetLength()); }
CString AFXAPI operator+(const CString& str1, LPCSTR psz2)
{ CString s2(psz2); return str1 + s2; }
CString AFXAPI operator+(LPCSTR psz1, const CString& str2)
{ CString s1(psz1); return s1 + str2; }
CString AFXAPI operator+(const CString& str1, wchar_t ch2)
{ return Concat(str1, str1.GetLength(), &ch2, 1); }
CString AFXAPI operator+(wchar_t ch1, const CString& str2)
{ return Concat(&ch1, 1, str2, str2.GetLength()); }
CString AFXAPI operator+(const CString& str1, char ch2)
{ return str1 + CString(ch2); }
CString AFXAPI operator+(char ch1, const CString& str2)
{ return CString(ch1) + str2; }

// ---------------------------------------------------------------------------------------------
// Element access

wchar_t CString::GetAt(int iChar) const
{
	if (iChar < 0 || iChar > GetLength())
		AfxThrowInvalidArgException();
	return m_pszData[iChar];
}

void CString::SetAt(int iChar, wchar_t ch)
{
	int nLength = GetLength();
	if (iChar < 0 || iChar >= nLength)
		AfxThrowInvalidArgException();
	PrepareWrite(nLength)[iChar] = ch;
}

void CString::Truncate(int nNewLength)
{
	if (nNewLength < 0 || nNewLength > GetLength())
		AfxThrowInvalidArgException();
	if (nNewLength == GetLength())
		return;
	PrepareWrite(nNewLength);
	SetLength(nNewLength);
}

// ---------------------------------------------------------------------------------------------
// Comparison

int CString::Compare(LPCWSTR psz) const { return wcscmp(m_pszData, psz ? psz : L""); }
int CString::CompareNoCase(LPCWSTR psz) const { return _wcsicmp(m_pszData, psz ? psz : L""); }
int CString::Collate(LPCWSTR psz) const { return wcscoll(m_pszData, psz ? psz : L""); }
int CString::CollateNoCase(LPCWSTR psz) const { return _wcsicoll(m_pszData, psz ? psz : L""); }

// ---------------------------------------------------------------------------------------------
// Extraction

CString CString::Mid(int iFirst) const
{
	return Mid(iFirst, GetLength() - iFirst);
}

CString CString::Mid(int iFirst, int nCount) const
{
	int nLength = GetLength();
	if (iFirst < 0)
		iFirst = 0;
	if (nCount < 0)
		nCount = 0;
	if (iFirst >= nLength)
		return CString();
	if ((long long)iFirst + nCount > nLength)
		nCount = nLength - iFirst;
	if (iFirst == 0 && nCount == nLength)
		return *this;
	return CString(m_pszData + iFirst, nCount);
}

CString CString::Left(int nCount) const
{
	if (nCount < 0)
		nCount = 0;
	if (nCount >= GetLength())
		return *this;
	return CString(m_pszData, nCount);
}

CString CString::Right(int nCount) const
{
	int nLength = GetLength();
	if (nCount < 0)
		nCount = 0;
	if (nCount >= nLength)
		return *this;
	return CString(m_pszData + nLength - nCount, nCount);
}

CString CString::SpanIncluding(LPCWSTR pszCharSet) const
{
	return Left((int)wcsspn(m_pszData, pszCharSet ? pszCharSet : L""));
}

CString CString::SpanExcluding(LPCWSTR pszCharSet) const
{
	return Left((int)wcscspn(m_pszData, pszCharSet ? pszCharSet : L""));
}

// ---------------------------------------------------------------------------------------------
// Searching

int CString::Find(wchar_t ch, int iStart) const
{
	int nLength = GetLength();
	if (iStart < 0 || iStart >= nLength)
		return -1;
	LPCWSTR p = wcschr(m_pszData + iStart, ch);
	return p != NULL ? (int)(p - m_pszData) : -1;
}

int CString::Find(LPCWSTR pszSub, int iStart) const
{
	if (pszSub == NULL)
		return -1;
	int nLength = GetLength();
	if (iStart < 0 || iStart > nLength)
		return -1;
	if (*pszSub == 0)
		return iStart;   // msvcrt's wcsstr gives NULL for an empty text, whatever it looks for
	LPCWSTR p = wcsstr(m_pszData + iStart, pszSub);
	return p != NULL ? (int)(p - m_pszData) : -1;
}

int CString::ReverseFind(wchar_t ch) const
{
	LPCWSTR p = wcsrchr(m_pszData, ch);
	return p != NULL ? (int)(p - m_pszData) : -1;
}

int CString::FindOneOf(LPCWSTR pszCharSet) const
{
	if (pszCharSet == NULL)
		return -1;
	LPCWSTR p = wcspbrk(m_pszData, pszCharSet);
	return p != NULL ? (int)(p - m_pszData) : -1;
}

// ---------------------------------------------------------------------------------------------
// Changing

int CString::Replace(wchar_t chOld, wchar_t chNew)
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
	if (nCount == 0)
		return 0;
	LPWSTR p = PrepareWrite(nLength);
	for (int i = 0; i < nLength; ++i)
	{
		if (p[i] == chOld)
			p[i] = chNew;
	}
	return nCount;
}

int CString::Replace(LPCWSTR pszOld, LPCWSTR pszNew)
{
	int nOld = StringLength(pszOld);
	if (nOld == 0)
		return 0;
	int nNew = StringLength(pszNew);
	int nLength = GetLength();
	int nCount = 0;
	for (LPCWSTR p = wcsstr(m_pszData, pszOld); p != NULL; p = wcsstr(p + nOld, pszOld))
		++nCount;
	if (nCount == 0)
		return 0;
	long long nResult = (long long)nLength + (long long)nCount * (nNew - nOld);
	if (nResult > MaxLength<wchar_t>())
		AfxThrowMemoryException();
	// Built in a string of its own: pszOld and pszNew may point into this one.
	CString result;
	LPWSTR pOut = result.GetBuffer((int)nResult);
	LPCWSTR pIn = m_pszData;
	for (LPCWSTR p = wcsstr(pIn, pszOld); p != NULL; p = wcsstr(pIn, pszOld))
	{
		size_t nKeep = (size_t)(p - pIn);
		memcpy(pOut, pIn, nKeep * sizeof(wchar_t));
		pOut += nKeep;
		memcpy(pOut, pszNew, (size_t)nNew * sizeof(wchar_t));
		pOut += nNew;
		pIn = p + nOld;
	}
	memcpy(pOut, pIn, (size_t)(m_pszData + nLength - pIn) * sizeof(wchar_t));
	result.ReleaseBufferSetLength((int)nResult);
	*this = result;
	return nCount;
}

int CString::Remove(wchar_t chRemove)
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
	LPWSTR p = PrepareWrite(nLength);
	int j = 0;
	for (int i = 0; i < nLength; ++i)
	{
		if (p[i] != chRemove)
			p[j++] = p[i];
	}
	SetLength(j);
	return nCount;
}

int CString::Insert(int iIndex, wchar_t ch)
{
	return Insert(iIndex, CString(ch).GetString());
}

int CString::Insert(int iIndex, LPCWSTR psz)
{
	int nLength = GetLength();
	if (iIndex < 0)
		iIndex = 0;
	if (iIndex > nLength)
		iIndex = nLength;
	int nInsert = StringLength(psz);
	if (nInsert == 0)
		return nLength;
	if (nInsert > MaxLength<wchar_t>() - nLength)
		AfxThrowMemoryException();
	CString copy(psz, nInsert);   // psz may point into this string
	LPWSTR p = PrepareWrite(nLength + nInsert);
	memmove(p + iIndex + nInsert, p + iIndex, (size_t)(nLength - iIndex) * sizeof(wchar_t));
	memcpy(p + iIndex, copy.GetString(), (size_t)nInsert * sizeof(wchar_t));
	SetLength(nLength + nInsert);
	return nLength + nInsert;
}

int CString::Delete(int iIndex, int nCount)
{
	int nLength = GetLength();
	if (iIndex < 0)
		iIndex = 0;
	if (nCount < 0)
		nCount = 0;
	if (iIndex >= nLength)
		return nLength;
	if ((long long)iIndex + nCount > nLength)
		nCount = nLength - iIndex;
	if (nCount == 0)
		return nLength;
	LPWSTR p = PrepareWrite(nLength);
	memmove(p + iIndex, p + iIndex + nCount, (size_t)(nLength - iIndex - nCount) * sizeof(wchar_t));
	SetLength(nLength - nCount);
	return nLength - nCount;
}

// ---------------------------------------------------------------------------------------------
// Trimming: blanks are what iswspace says (the CRT's rule).

CString& CString::TrimRight()
{
	int n = GetLength();
	while (n > 0 && iswspace(m_pszData[n - 1]))
		--n;
	if (n != GetLength())
		Truncate(n);
	return *this;
}

CString& CString::TrimRight(wchar_t chTarget)
{
	int n = GetLength();
	while (n > 0 && m_pszData[n - 1] == chTarget)
		--n;
	if (n != GetLength())
		Truncate(n);
	return *this;
}

CString& CString::TrimRight(LPCWSTR pszTargets)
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

CString& CString::TrimLeft()
{
	int i = 0;
	int n = GetLength();
	while (i < n && iswspace(m_pszData[i]))
		++i;
	if (i > 0)
		Delete(0, i);
	return *this;
}

CString& CString::TrimLeft(wchar_t chTarget)
{
	int i = 0;
	int n = GetLength();
	while (i < n && m_pszData[i] == chTarget)
		++i;
	if (i > 0)
		Delete(0, i);
	return *this;
}

CString& CString::TrimLeft(LPCWSTR pszTargets)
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

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(wchar_t chTarget) { return TrimRight(chTarget).TrimLeft(chTarget); }
CString& CString::Trim(LPCWSTR pszTargets) { return TrimRight(pszTargets).TrimLeft(pszTargets); }

CString& CString::MakeUpper()
{
	int n = GetLength();
	if (n > 0)
	{
		LPWSTR p = PrepareWrite(n);
		for (int i = 0; i < n; ++i)
			p[i] = towupper(p[i]);
	}
	return *this;
}

CString& CString::MakeLower()
{
	int n = GetLength();
	if (n > 0)
	{
		LPWSTR p = PrepareWrite(n);
		for (int i = 0; i < n; ++i)
			p[i] = towlower(p[i]);
	}
	return *this;
}

CString& CString::MakeReverse()
{
	int n = GetLength();
	if (n > 1)
	{
		LPWSTR p = PrepareWrite(n);
		for (int i = 0, j = n - 1; i < j; ++i, --j)
		{
			wchar_t t = p[i];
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
CString FormatAfter(LPCWSTR pszKeep, int nKeep, LPCWSTR pszFormat, va_list args)
{
	if (pszFormat == NULL)
		AfxThrowInvalidArgException();
	va_list sizing;
	va_copy(sizing, args);
	int nFormatted = _vscwprintf(pszFormat, sizing);
	va_end(sizing);
	if (nFormatted < 0)
		AfxThrowInvalidArgException();
	if (nFormatted > MaxLength<wchar_t>() - nKeep)
		AfxThrowMemoryException();
	CString result;
	LPWSTR p = result.GetBuffer(nKeep + nFormatted);
	memcpy(p, pszKeep, (size_t)nKeep * sizeof(wchar_t));
	int nWritten = _vsnwprintf(p + nKeep, (size_t)nFormatted + 1, pszFormat, args);
	// _vsnwprintf does not terminate a text that fills the buffer exactly.
	p[nKeep + nFormatted] = 0;
	if (nWritten < 0 || nWritten > nFormatted)
		nWritten = (int)wcsnlen(p + nKeep, (size_t)nFormatted);
	result.ReleaseBufferSetLength(nKeep + nWritten);
	return result;
}

} // namespace

void CString::FormatV(LPCWSTR pszFormat, va_list args)
{
	*this = FormatAfter(L"", 0, pszFormat, args);
}

void CString::AppendFormatV(LPCWSTR pszFormat, va_list args)
{
	*this = FormatAfter(m_pszData, GetLength(), pszFormat, args);
}

void AFX_CDECL CString::FormatRaw(LPCWSTR pszFormat, ...)
{
	va_list args;
	va_start(args, pszFormat);
	try
	{
		FormatV(pszFormat, args);
	}
	catch (...)
	{
		va_end(args);
		throw;
	}
	va_end(args);
}

void AFX_CDECL CString::AppendFormatRaw(LPCWSTR pszFormat, ...)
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

void AFX_CDECL CString::FormatIdRaw(UINT nFormatID, ...)
{
	CString format;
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

void AFX_CDECL CString::AppendFormatIdRaw(UINT nFormatID, ...)
{
	CString format;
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

void CString::FormatMessageV(LPCWSTR pszFormat, va_list* pArgList)
{
	if (pszFormat == NULL)
		AfxThrowInvalidArgException();
	LPWSTR pBuffer = NULL;
	DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER,
		pszFormat, 0, 0, reinterpret_cast<LPWSTR>(&pBuffer), 0, pArgList);
	if (n == 0 || pBuffer == NULL)
		AfxThrowMemoryException();
	try
	{
		SetString(pBuffer, (int)n);
	}
	catch (...)
	{
		LocalFree(pBuffer);
		throw;
	}
	LocalFree(pBuffer);
}

void AFX_CDECL CString::FormatMessageRaw(LPCWSTR pszFormat, ...)
{
	va_list args;
	va_start(args, pszFormat);
	try
	{
		FormatMessageV(pszFormat, &args);
	}
	catch (...)
	{
		va_end(args);
		throw;
	}
	va_end(args);
}

void AFX_CDECL CString::FormatMessageIdRaw(UINT nFormatID, ...)
{
	CString format;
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

LPWSTR CString::GetBuffer()
{
	return PrepareWrite(GetLength());
}

LPWSTR CString::GetBuffer(int nMinBufferLength)
{
	if (nMinBufferLength < 0)
		AfxThrowInvalidArgException();
	int nLength = GetLength();
	return PrepareWrite(nMinBufferLength > nLength ? nMinBufferLength : nLength);
}

LPWSTR CString::GetBufferSetLength(int nLength)
{
	LPWSTR p = GetBuffer(nLength);
	SetLength(nLength);
	return p;
}

void CString::ReleaseBuffer(int nNewLength)
{
	CStringData* p = GetData();
	if (IsNil(p))
	{
		if (nNewLength > 0)
			AfxThrowInvalidArgException();
		return;
	}
	if (IsShared(p))
		Fork(p->nAllocLength);   // written through a buffer that a copy shares: keep both right
	if (nNewLength == -1)
		nNewLength = (int)wcsnlen(m_pszData, (size_t)GetData()->nAllocLength);
	SetLength(nNewLength);
}

void CString::ReleaseBufferSetLength(int nNewLength)
{
	ReleaseBuffer(nNewLength);
}

void CString::Preallocate(int nLength)
{
	if (nLength > GetAllocLength())
		PrepareWrite(nLength);
}

void CString::FreeExtra()
{
	CStringData* p = GetData();
	if (IsNil(p) || p->nAllocLength == p->nDataLength)
		return;
	if (p->nDataLength == 0)
	{
		Empty();
		return;
	}
	CString copy(m_pszData, p->nDataLength);
	*this = copy;
}

// ---------------------------------------------------------------------------------------------

CString CString::Tokenize(LPCWSTR pszTokens, int& iStart) const
{
	int nLength = GetLength();
	if (iStart < 0)
		return CString();
	if (pszTokens == NULL || *pszTokens == 0)
	{
		if (iStart < nLength)
			return CString(m_pszData + iStart, nLength - iStart);
	}
	else if (iStart < nLength)
	{
		LPCWSTR pPlace = m_pszData + iStart;
		int nIncluding = (int)wcsspn(pPlace, pszTokens);
		if (iStart + nIncluding < nLength)
		{
			pPlace += nIncluding;
			int nExcluding = (int)wcscspn(pPlace, pszTokens);
			int iFrom = iStart + nIncluding;
			iStart = iFrom + nExcluding + 1;
			return CString(m_pszData + iFrom, nExcluding);
		}
	}
	iStart = -1;
	return CString();
}

BSTR CString::AllocSysString() const
{
	BSTR bstr = ::SysAllocStringLen(m_pszData, (UINT)GetLength());
	if (bstr == NULL)
		AfxThrowMemoryException();
	return bstr;
}

// ---------------------------------------------------------------------------------------------
// String resources. A block of type RT_STRING holds 16 strings, each a WORD length and that
// many characters, without terminator; every read is checked against the block's size.

BOOL CString::LoadString(HINSTANCE hInstance, UINT nID)
{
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
		pos += 1 + (size_t)pBlock[pos];
	}
	if (pos >= nWords)
		return FALSE;
	size_t nChars = pBlock[pos];
	if (nChars == 0 || nChars > nWords - pos - 1)
		return FALSE;
	SetString(reinterpret_cast<LPCWSTR>(pBlock + pos + 1), (int)nChars);
	return TRUE;
}

BOOL CString::LoadString(UINT nID)
{
	HINSTANCE hInstance = StringResourceModule(nID);
	if (hInstance != NULL && LoadString(hInstance, nID))
		return TRUE;
	return FALSE;
}
