// CStringA, the narrow string, and the conversion helpers behind CW2A and CA2W.
#include "afx.h"
#include "strcore.h"

#include <stdio.h>

using namespace afxstr;

CStringA::CStringA()
{
	Attach(Nil());
}

CStringA::CStringA(const CStringA& stringSrc)
{
	CStringData* p = stringSrc.GetData();
	AddRef(p);
	Attach(p);
}

CStringA::CStringA(CStringA&& stringSrc) noexcept
{
	m_pszData = stringSrc.m_pszData;
	stringSrc.Attach(Nil());
}

CStringA::CStringA(LPCSTR psz)
{
	Attach(Nil());
	SetString(psz, Length(psz));
}

CStringA::CStringA(LPCSTR pch, int nLength)
{
	Attach(Nil());
	SetString(pch, nLength);
}

CStringA::CStringA(LPCWSTR psz)
{
	Attach(Nil());
	SetWide(psz, Length(psz));
}

CStringA::CStringA(LPCWSTR pch, int nLength)
{
	Attach(Nil());
	if (nLength < 0 || (pch == NULL && nLength > 0))
		AfxThrowInvalidArgException();
	SetWide(pch, nLength);
}

CStringA::CStringA(const CString& stringSrc)
{
	Attach(Nil());
	SetWide(stringSrc.GetString(), stringSrc.GetLength());
}

CStringA::CStringA(char ch, int nRepeat)
{
	Attach(Nil());
	if (nRepeat > 0)
	{
		LPSTR p = PrepareWrite(nRepeat);
		memset(p, ch, (size_t)nRepeat);
		GetData()->nDataLength = nRepeat;
		p[nRepeat] = 0;
	}
}

CStringA::~CStringA()
{
	Release(GetData());
}

void CStringA::Attach(CStringData* pData)
{
	m_pszData = Chars<char>(pData);
}

LPSTR CStringA::PrepareWrite(int nLength)
{
	if (nLength < 0)
		AfxThrowInvalidArgException();
	CStringData* p = GetData();
	if (IsNil(p) || IsShared(p) || p->nAllocLength < nLength)
	{
		int nKeep = p->nDataLength;
		int nAlloc = nLength > nKeep ? nLength : nKeep;
		if (!IsNil(p) && !IsShared(p))
			nAlloc = GrowCapacity<char>(p->nAllocLength, nAlloc);
		CStringData* pNew = Allocate<char>(nAlloc);
		memcpy(Chars<char>(pNew), m_pszData, (size_t)nKeep + 1);
		pNew->nDataLength = nKeep;
		Release(p);
		Attach(pNew);
	}
	return m_pszData;
}

void CStringA::SetString(LPCSTR pch, int nLength)
{
	if (nLength < 0 || (pch == NULL && nLength > 0))
		AfxThrowInvalidArgException();
	if (nLength == 0)
	{
		Empty();
		return;
	}
	CStringData* pNew = Allocate<char>(nLength);
	memcpy(Chars<char>(pNew), pch, (size_t)nLength);
	Chars<char>(pNew)[nLength] = 0;
	pNew->nDataLength = nLength;
	Release(GetData());
	Attach(pNew);
}

void CStringA::SetWide(LPCWSTR pch, int nLength)
{
	if (pch == NULL || nLength == 0)
	{
		Empty();
		return;
	}
	int nBytes = WideCharToMultiByte(CP_ACP, 0, pch, nLength, NULL, 0, NULL, NULL);
	if (nBytes <= 0)
	{
		Empty();
		return;
	}
	CStringData* pNew = Allocate<char>(nBytes);
	WideCharToMultiByte(CP_ACP, 0, pch, nLength, Chars<char>(pNew), nBytes, NULL, NULL);
	Chars<char>(pNew)[nBytes] = 0;
	pNew->nDataLength = nBytes;
	Release(GetData());
	Attach(pNew);
}

void CStringA::Empty()
{
	CStringData* p = GetData();
	if (!IsNil(p))
	{
		Release(p);
		Attach(Nil());
	}
}

CStringA& CStringA::operator=(const CStringA& stringSrc)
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

CStringA& CStringA::operator=(CStringA&& stringSrc) noexcept
{
	if (this != &stringSrc)
	{
		Release(GetData());
		m_pszData = stringSrc.m_pszData;
		stringSrc.Attach(Nil());
	}
	return *this;
}

CStringA& CStringA::operator=(LPCSTR psz) { SetString(psz, Length(psz)); return *this; }
CStringA& CStringA::operator=(LPCWSTR psz) { SetWide(psz, Length(psz)); return *this; }
CStringA& CStringA::operator=(const CString& stringSrc)
{
	SetWide(stringSrc.GetString(), stringSrc.GetLength());
	return *this;
}

void CStringA::Append(LPCSTR pch, int nLength)
{
	if (nLength < 0 || (pch == NULL && nLength > 0))
		AfxThrowInvalidArgException();
	if (nLength == 0)
		return;
	int nOld = GetLength();
	if (nLength > MaxLength<char>() - nOld)
		AfxThrowMemoryException();
	CStringA keep(*this);   // pch may point into this string's block
	LPSTR p = PrepareWrite(nOld + nLength);
	memmove(p + nOld, pch, (size_t)nLength);
	GetData()->nDataLength = nOld + nLength;
	p[nOld + nLength] = 0;
}

CStringA& CStringA::operator+=(const CStringA& str) { Append(str.m_pszData, str.GetLength()); return *this; }
CStringA& CStringA::operator+=(LPCSTR psz) { Append(psz, Length(psz)); return *this; }
CStringA& CStringA::operator+=(char ch) { Append(&ch, 1); return *this; }

CStringA AFXAPI operator+(const CStringA& str1, const CStringA& str2)
{ CStringA s(str1); s += str2; return s; }
CStringA AFXAPI operator+(const CStringA& str1, LPCSTR psz2)
{ CStringA s(str1); s += psz2; return s; }
CStringA AFXAPI operator+(LPCSTR psz1, const CStringA& str2)
{ CStringA s(psz1); s += str2; return s; }

char CStringA::GetAt(int iChar) const
{
	if (iChar < 0 || iChar > GetLength())
		AfxThrowInvalidArgException();
	return m_pszData[iChar];
}

int CStringA::Compare(LPCSTR psz) const
{
	return strcmp(m_pszData, psz ? psz : "");
}

void CStringA::FormatV(LPCSTR pszFormat, va_list args)
{
	if (pszFormat == NULL)
		AfxThrowInvalidArgException();
	va_list sizing;
	va_copy(sizing, args);
	int n = _vscprintf(pszFormat, sizing);
	va_end(sizing);
	if (n < 0)
		AfxThrowInvalidArgException();
	CStringData* pNew = Allocate<char>(n);
	LPSTR p = Chars<char>(pNew);
	int nWritten = _vsnprintf(p, (size_t)n + 1, pszFormat, args);
	p[n] = 0;
	if (nWritten < 0 || nWritten > n)
		nWritten = (int)strnlen(p, (size_t)n);
	p[nWritten] = 0;
	pNew->nDataLength = nWritten;
	Release(GetData());
	Attach(pNew);
}

void AFX_CDECL CStringA::FormatRaw(LPCSTR pszFormat, ...)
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

LPSTR CStringA::GetBuffer(int nMinBufferLength)
{
	if (nMinBufferLength < 0)
		AfxThrowInvalidArgException();
	int nLength = GetLength();
	return PrepareWrite(nMinBufferLength > nLength ? nMinBufferLength : nLength);
}

LPSTR CStringA::GetBufferSetLength(int nLength)
{
	LPSTR p = GetBuffer(nLength);
	GetData()->nDataLength = nLength;
	p[nLength] = 0;
	return p;
}

void CStringA::ReleaseBuffer(int nNewLength)
{
	CStringData* p = GetData();
	if (IsNil(p))
	{
		if (nNewLength > 0)
			AfxThrowInvalidArgException();
		return;
	}
	if (nNewLength == -1)
		nNewLength = (int)strnlen(m_pszData, (size_t)p->nAllocLength);
	if (nNewLength < 0 || nNewLength > p->nAllocLength)
		AfxThrowInvalidArgException();
	if (IsShared(p))
	{
		CStringA copy(m_pszData, nNewLength);
		*this = copy;
		return;
	}
	p->nDataLength = nNewLength;
	m_pszData[nNewLength] = 0;
}

// ---------------------------------------------------------------------------------------------
// Conversion helpers: the result goes into the caller's buffer when it fits, else into a heap
// block returned in *ppHeap (freed with AfxConvFree). Returns the length with the terminator.

int AFXAPI AfxConvWideToMulti(LPCWSTR psz, UINT nCodePage, LPSTR pBuffer, int nBuffer,
	LPSTR* ppHeap)
{
	*ppHeap = NULL;
	int n = WideCharToMultiByte(nCodePage, 0, psz, -1, pBuffer, nBuffer, NULL, NULL);
	if (n > 0)
		return n;
	if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
		AfxThrowInvalidArgException();
	n = WideCharToMultiByte(nCodePage, 0, psz, -1, NULL, 0, NULL, NULL);
	if (n <= 0)
		AfxThrowInvalidArgException();
	LPSTR p = static_cast<LPSTR>(malloc((size_t)n));
	if (p == NULL)
		AfxThrowMemoryException();
	WideCharToMultiByte(nCodePage, 0, psz, -1, p, n, NULL, NULL);
	p[n - 1] = 0;
	*ppHeap = p;
	return n;
}

int AFXAPI AfxConvMultiToWide(LPCSTR psz, UINT nCodePage, LPWSTR pBuffer, int nBuffer,
	LPWSTR* ppHeap)
{
	*ppHeap = NULL;
	int n = MultiByteToWideChar(nCodePage, 0, psz, -1, pBuffer, nBuffer);
	if (n > 0)
		return n;
	if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
		AfxThrowInvalidArgException();
	n = MultiByteToWideChar(nCodePage, 0, psz, -1, NULL, 0);
	if (n <= 0)
		AfxThrowInvalidArgException();
	LPWSTR p = static_cast<LPWSTR>(malloc((size_t)n * sizeof(wchar_t)));
	if (p == NULL)
		AfxThrowMemoryException();
	MultiByteToWideChar(nCodePage, 0, psz, -1, p, n);
	p[n - 1] = 0;
	*ppHeap = p;
	return n;
}

void AFXAPI AfxConvFree(void* p)
{
	free(p);
}
