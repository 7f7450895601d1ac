// CString, the wide string of the Unicode build, the narrow CStringA (both one class
// template, CStringT), and the ATL text conversion helpers (CW2A, CA2W and the TCHAR forms).
//
// A CString holds one pointer: the characters, always terminated, preceded in the same block by
// a header (reference count, length, capacity). Copies share the block until one of them is
// changed (copy on write). Narrow text is converted through the ANSI code page (CP_ACP).
//
// Format and its kin follow the Microsoft printf rules: %s is text of the string's own kind,
// %S the other kind (in CString: %s wide, %S and %hs narrow; in CStringA: %s narrow, %S and
// %ls wide), %I64d. msvcrt widens a narrow %S argument by the CRT locale, which is "C"
// unless the program sets another: byte by byte, right for ASCII only. Convert other narrow
// text with CString(psz).
// A CString or CStringA given to Format, AppendFormat or FormatMessage is passed on as its
// character pointer, as the class layer's users expect. Plain C functions such as swprintf
// know nothing of CString: give them GetString() or (LPCTSTR).
#pragma once
#include "afxdefs.h"
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <type_traits>

#if defined(__GNUC__)
#define AFX_NORETURN __attribute__((noreturn))
#else
#define AFX_NORETURN __declspec(noreturn)
#endif

// Thrown by the strings on allocation failure and on invalid arguments (defined with the
// exception classes).
AFX_NORETURN AFX_API void AFXAPI AfxThrowMemoryException();
AFX_NORETURN AFX_API void AFXAPI AfxThrowInvalidArgException();

// Header in front of the characters of a CString or CStringA.
struct CStringData
{
	long nRefs;        // owners sharing the block; the shared empty block is never counted
	int nDataLength;   // characters, without the terminator
	int nAllocLength;  // room for characters, without the terminator
};

// The other character type of a string: the one it converts from and to.
template<typename BaseType> struct AfxOtherChar;
template<> struct AfxOtherChar<wchar_t> { typedef char type; };
template<> struct AfxOtherChar<char> { typedef wchar_t type; };

// One string class for both character types: CString (wide, the Unicode build's text) and
// CStringA (narrow, for code that hands ANSI text to the system) are its two instantiations,
// made once in Afx.dll. XCHAR is the string's own character type, YCHAR the other one; text
// of the other type is converted through CP_ACP.
template<typename BaseType>
class CStringT
{
public:
	typedef BaseType XCHAR;
	typedef BaseType* PXSTR;
	typedef const BaseType* PCXSTR;
	typedef typename AfxOtherChar<BaseType>::type YCHAR;
	typedef YCHAR* PYSTR;
	typedef const YCHAR* PCYSTR;

	CStringT();
	CStringT(const CStringT& stringSrc);
	CStringT(CStringT&& stringSrc) noexcept;
	// A pointer made with MAKEINTRESOURCE loads that string resource, as in LoadString.
	CStringT(PCXSTR psz);
	CStringT(PCYSTR psz);
	CStringT(const unsigned char* psz);
	CStringT(PCXSTR pch, int nLength);
	CStringT(PCYSTR pch, int nLength);
	explicit CStringT(XCHAR ch, int nRepeat = 1);
	explicit CStringT(YCHAR ch, int nRepeat = 1);
	CStringT(const CStringT<YCHAR>& stringSrc);
	~CStringT();

	CStringT& operator=(const CStringT& stringSrc);
	CStringT& operator=(CStringT&& stringSrc) noexcept;
	CStringT& operator=(PCXSTR psz);
	CStringT& operator=(PCYSTR psz);
	CStringT& operator=(const unsigned char* psz);
	CStringT& operator=(XCHAR ch);
	CStringT& operator=(YCHAR ch);
	CStringT& operator=(const CStringT<YCHAR>& stringSrc);

	CStringT& operator+=(const CStringT& str);
	CStringT& operator+=(PCXSTR psz);
	CStringT& operator+=(PCYSTR psz);
	CStringT& operator+=(XCHAR ch);
	CStringT& operator+=(YCHAR ch);

	// Attributes and element access.
	int GetLength() const { return GetData()->nDataLength; }
	int GetAllocLength() const { return GetData()->nAllocLength; }
	BOOL IsEmpty() const { return GetData()->nDataLength == 0; }
	void Empty();
	// Index 0..GetLength() (the terminator may be read); outside: CInvalidArgException.
	XCHAR GetAt(int iChar) const;
	// Index 0..GetLength()-1; outside: CInvalidArgException.
	void SetAt(int iChar, XCHAR ch);
	XCHAR operator[](int iChar) const { return GetAt(iChar); }
	operator PCXSTR() const { return m_pszData; }
	PCXSTR GetString() const { return m_pszData; }

	void SetString(PCXSTR psz);
	void SetString(PCXSTR pch, int nLength);
	void Append(const CStringT& str);
	void Append(PCXSTR psz);
	void Append(PCXSTR pch, int nLength);
	void AppendChar(XCHAR ch);
	void Truncate(int nNewLength);

	// Comparison (the CRT's meaning: wcscmp, _wcsicmp, wcscoll, _wcsicoll and their narrow
	// forms).
	int Compare(PCXSTR psz) const;
	int CompareNoCase(PCXSTR psz) const;
	int Collate(PCXSTR psz) const;
	int CollateNoCase(PCXSTR psz) const;

	// Extraction; counts and positions out of range are clamped.
	CStringT Mid(int iFirst) const;
	CStringT Mid(int iFirst, int nCount) const;
	CStringT Left(int nCount) const;
	CStringT Right(int nCount) const;
	CStringT SpanIncluding(PCXSTR pszCharSet) const;
	CStringT SpanExcluding(PCXSTR pszCharSet) const;

	// Searching; -1 when not found.
	int Find(XCHAR ch, int iStart = 0) const;
	int Find(PCXSTR pszSub, int iStart = 0) const;
	int ReverseFind(XCHAR ch) const;
	int FindOneOf(PCXSTR pszCharSet) const;

	// Changing; the counting ones return how many characters were replaced or removed, Insert
	// and Delete the new length.
	int Replace(XCHAR chOld, XCHAR chNew);
	int Replace(PCXSTR pszOld, PCXSTR pszNew);
	int Remove(XCHAR chRemove);
	int Insert(int iIndex, XCHAR ch);
	int Insert(int iIndex, PCXSTR psz);
	int Delete(int iIndex, int nCount = 1);

	CStringT& Trim();
	CStringT& Trim(XCHAR chTarget);
	CStringT& Trim(PCXSTR pszTargets);
	CStringT& TrimLeft();
	CStringT& TrimLeft(XCHAR chTarget);
	CStringT& TrimLeft(PCXSTR pszTargets);
	CStringT& TrimRight();
	CStringT& TrimRight(XCHAR chTarget);
	CStringT& TrimRight(PCXSTR pszTargets);

	CStringT& MakeUpper();
	CStringT& MakeLower();
	CStringT& MakeReverse();

	// Formatting. The templates pass CString and CStringA arguments on as their character
	// pointers.
	template<typename... Args> void Format(PCXSTR pszFormat, const Args&... args);
	template<typename... Args> void Format(UINT nFormatID, const Args&... args);
	template<typename... Args> void AppendFormat(PCXSTR pszFormat, const Args&... args);
	template<typename... Args> void AppendFormat(UINT nFormatID, const Args&... args);
	template<typename... Args> void FormatMessage(PCXSTR pszFormat, const Args&... args);
	template<typename... Args> void FormatMessage(UINT nFormatID, const Args&... args);
	void FormatV(PCXSTR pszFormat, va_list args);
	void AppendFormatV(PCXSTR pszFormat, va_list args);
	void FormatMessageV(PCXSTR pszFormat, va_list* pArgList);

	// The untyped entry points behind the templates.
	void AFX_CDECL FormatRaw(PCXSTR pszFormat, ...);
	void AFX_CDECL FormatIdRaw(UINT nFormatID, ...);
	void AFX_CDECL AppendFormatRaw(PCXSTR pszFormat, ...);
	void AFX_CDECL AppendFormatIdRaw(UINT nFormatID, ...);
	void AFX_CDECL FormatMessageRaw(PCXSTR pszFormat, ...);
	void AFX_CDECL FormatMessageIdRaw(UINT nFormatID, ...);

	// Direct buffer access. The buffer holds at least the asked length plus a terminator;
	// ReleaseBuffer(-1) takes the length up to the first NUL (never beyond the buffer).
	PXSTR GetBuffer();
	PXSTR GetBuffer(int nMinBufferLength);
	PXSTR GetBufferSetLength(int nLength);
	void ReleaseBuffer(int nNewLength = -1);
	void ReleaseBufferSetLength(int nNewLength);
	void Preallocate(int nLength);
	void FreeExtra();

	// The token after iStart up to the next character of pszTokens; iStart moves past it, and
	// to -1 (with an empty result) when no token is left.
	CStringT Tokenize(PCXSTR pszTokens, int& iStart) const;

	BSTR AllocSysString() const;

	// Loads a string resource: LoadString(nID) from the module that holds it
	// (AfxFindResourceHandle), LoadString(hInstance, nID) from the given module. The
	// resource is wide text; a narrow string gets it converted.
	BOOL LoadString(UINT nID);
	BOOL LoadString(HINSTANCE hInstance, UINT nID);

	static int StringLength(PCXSTR psz);

	// Concatenation.
	friend CStringT operator+(const CStringT& str1, const CStringT& str2)
	{ return Concat(str1, str1.GetLength(), str2, str2.GetLength()); }
	friend CStringT operator+(const CStringT& str1, PCXSTR psz2)
	{ return Concat(str1, str1.GetLength(), psz2, StringLength(psz2)); }
	friend CStringT operator+(PCXSTR psz1, const CStringT& str2)
	{ return Concat(psz1, StringLength(psz1), str2, str2.GetLength()); }
	friend CStringT operator+(const CStringT& str1, PCYSTR psz2) { return str1 + CStringT(psz2); }
	friend CStringT operator+(PCYSTR psz1, const CStringT& str2) { return CStringT(psz1) + str2; }
	friend CStringT operator+(const CStringT& str1, XCHAR ch2)
	{ return Concat(str1, str1.GetLength(), &ch2, 1); }
	friend CStringT operator+(XCHAR ch1, const CStringT& str2)
	{ return Concat(&ch1, 1, str2, str2.GetLength()); }
	friend CStringT operator+(const CStringT& str1, YCHAR ch2) { return str1 + CStringT(ch2); }
	friend CStringT operator+(YCHAR ch1, const CStringT& str2) { return CStringT(ch1) + str2; }

	// Comparison, case-sensitive, by wcscmp or strcmp; two strings are equal only with equal
	// lengths, so text after an embedded NUL counts.
	friend bool operator==(const CStringT& s1, const CStringT& s2) { return s1.GetLength() == s2.GetLength() && s1.Compare(s2) == 0; }
	friend bool operator==(const CStringT& s1, PCXSTR s2) { return s1.Compare(s2) == 0; }
	friend bool operator==(PCXSTR s1, const CStringT& s2) { return s2.Compare(s1) == 0; }
	friend bool operator==(const CStringT& s1, PCYSTR s2) { return s1.Compare(CStringT(s2)) == 0; }
	friend bool operator==(PCYSTR s1, const CStringT& s2) { return s2.Compare(CStringT(s1)) == 0; }
	friend bool operator==(const CStringT& s1, XCHAR ch2) { return s1.GetLength() == 1 && s1.GetAt(0) == ch2; }
	friend bool operator==(XCHAR ch1, const CStringT& s2) { return s2 == ch1; }
	friend bool operator!=(const CStringT& s1, const CStringT& s2) { return !(s1 == s2); }
	friend bool operator!=(const CStringT& s1, PCXSTR s2) { return !(s1 == s2); }
	friend bool operator!=(PCXSTR s1, const CStringT& s2) { return !(s1 == s2); }
	friend bool operator!=(const CStringT& s1, PCYSTR s2) { return !(s1 == s2); }
	friend bool operator!=(PCYSTR s1, const CStringT& s2) { return !(s1 == s2); }
	friend bool operator!=(const CStringT& s1, XCHAR ch2) { return !(s1 == ch2); }
	friend bool operator!=(XCHAR ch1, const CStringT& s2) { return !(s2 == ch1); }
	friend bool operator<(const CStringT& s1, const CStringT& s2) { return s1.Compare(s2) < 0; }
	friend bool operator<(const CStringT& s1, PCXSTR s2) { return s1.Compare(s2) < 0; }
	friend bool operator<(PCXSTR s1, const CStringT& s2) { return s2.Compare(s1) > 0; }
	friend bool operator>(const CStringT& s1, const CStringT& s2) { return s1.Compare(s2) > 0; }
	friend bool operator>(const CStringT& s1, PCXSTR s2) { return s1.Compare(s2) > 0; }
	friend bool operator>(PCXSTR s1, const CStringT& s2) { return s2.Compare(s1) < 0; }
	friend bool operator<=(const CStringT& s1, const CStringT& s2) { return s1.Compare(s2) <= 0; }
	friend bool operator<=(const CStringT& s1, PCXSTR s2) { return s1.Compare(s2) <= 0; }
	friend bool operator<=(PCXSTR s1, const CStringT& s2) { return s2.Compare(s1) >= 0; }
	friend bool operator>=(const CStringT& s1, const CStringT& s2) { return s1.Compare(s2) >= 0; }
	friend bool operator>=(const CStringT& s1, PCXSTR s2) { return s1.Compare(s2) >= 0; }
	friend bool operator>=(PCXSTR s1, const CStringT& s2) { return s2.Compare(s1) <= 0; }

private:
	CStringData* GetData() const { return reinterpret_cast<CStringData*>(m_pszData) - 1; }
	void Attach(CStringData* pData);
	void SetOther(PCYSTR psz, int nLength);
	PXSTR PrepareWrite(int nLength);
	void SetLength(int nLength);
	void Fork(int nLength);
	static CStringT Concat(PCXSTR p1, int n1, PCXSTR p2, int n2);

	PXSTR m_pszData;
};

// Both instantiations are made and exported by Afx.dll.
extern template class AFX_API CStringT<wchar_t>;
extern template class AFX_API CStringT<char>;

typedef CStringT<wchar_t> CString;
typedef CStringT<char> CStringA;
typedef CString CStringW;

// Arguments of the formatting templates: strings of the layer go on as character pointers,
// everything else as it is (arrays decay, small types are promoted by the '...').
inline LPCWSTR AfxFormatArg(const CString& s) { return s.GetString(); }
inline LPCSTR AfxFormatArg(const CStringA& s) { return s.GetString(); }
template<typename T, typename = typename std::enable_if<
	!std::is_base_of<CString, T>::value && !std::is_base_of<CStringA, T>::value>::type>
inline const T& AfxFormatArg(const T& v) { return v; }

template<typename BaseType> template<typename... Args>
inline void CStringT<BaseType>::Format(PCXSTR pszFormat, const Args&... args)
{ FormatRaw(pszFormat, AfxFormatArg(args)...); }
template<typename BaseType> template<typename... Args>
inline void CStringT<BaseType>::Format(UINT nFormatID, const Args&... args)
{ FormatIdRaw(nFormatID, AfxFormatArg(args)...); }
template<typename BaseType> template<typename... Args>
inline void CStringT<BaseType>::AppendFormat(PCXSTR pszFormat, const Args&... args)
{ AppendFormatRaw(pszFormat, AfxFormatArg(args)...); }
template<typename BaseType> template<typename... Args>
inline void CStringT<BaseType>::AppendFormat(UINT nFormatID, const Args&... args)
{ AppendFormatIdRaw(nFormatID, AfxFormatArg(args)...); }
template<typename BaseType> template<typename... Args>
inline void CStringT<BaseType>::FormatMessage(PCXSTR pszFormat, const Args&... args)
{ FormatMessageRaw(pszFormat, AfxFormatArg(args)...); }
template<typename BaseType> template<typename... Args>
inline void CStringT<BaseType>::FormatMessage(UINT nFormatID, const Args&... args)
{ FormatMessageIdRaw(nFormatID, AfxFormatArg(args)...); }

// ---------------------------------------------------------------------------------------------
// Text conversion helpers. Each object converts its argument at construction into a buffer of
// its own (a small inline one, or the heap for longer texts) and converts to the target
// pointer type; a NULL source gives a NULL result. Keep the object alive while the pointer is
// used: CW2A(psz) as a function argument is fine, a pointer kept after the statement is not.

AFX_API int AFXAPI AfxConvWideToMulti(LPCWSTR psz, UINT nCodePage, LPSTR pBuffer, int nBuffer,
	LPSTR* ppHeap);
AFX_API int AFXAPI AfxConvMultiToWide(LPCSTR psz, UINT nCodePage, LPWSTR pBuffer, int nBuffer,
	LPWSTR* ppHeap);
AFX_API void AFXAPI AfxConvFree(void* p);

template<int t_nBufferLength = 128>
class CW2AEX
{
public:
	CW2AEX(LPCWSTR psz) : m_psz(m_szBuffer) { Init(psz, CP_ACP); }
	CW2AEX(LPCWSTR psz, UINT nCodePage) : m_psz(m_szBuffer) { Init(psz, nCodePage); }
	~CW2AEX() { if (m_psz != m_szBuffer) AfxConvFree(m_psz); }
	operator LPSTR() const { return m_psz; }
	LPSTR m_psz;
	char m_szBuffer[t_nBufferLength];
private:
	void Init(LPCWSTR psz, UINT nCodePage)
	{
		if (psz == NULL) { m_psz = NULL; return; }
		LPSTR pHeap = NULL;
		AfxConvWideToMulti(psz, nCodePage, m_szBuffer, t_nBufferLength, &pHeap);
		if (pHeap != NULL) m_psz = pHeap;
	}
	CW2AEX(const CW2AEX&) = delete;
	CW2AEX& operator=(const CW2AEX&) = delete;
};

template<int t_nBufferLength = 128>
class CA2WEX
{
public:
	CA2WEX(LPCSTR psz) : m_psz(m_szBuffer) { Init(psz, CP_ACP); }
	CA2WEX(LPCSTR psz, UINT nCodePage) : m_psz(m_szBuffer) { Init(psz, nCodePage); }
	~CA2WEX() { if (m_psz != m_szBuffer) AfxConvFree(m_psz); }
	operator LPWSTR() const { return m_psz; }
	LPWSTR m_psz;
	wchar_t m_szBuffer[t_nBufferLength];
private:
	void Init(LPCSTR psz, UINT nCodePage)
	{
		if (psz == NULL) { m_psz = NULL; return; }
		LPWSTR pHeap = NULL;
		AfxConvMultiToWide(psz, nCodePage, m_szBuffer, t_nBufferLength, &pHeap);
		if (pHeap != NULL) m_psz = pHeap;
	}
	CA2WEX(const CA2WEX&) = delete;
	CA2WEX& operator=(const CA2WEX&) = delete;
};

// Wide to wide: a copy of its own (the code page argument is accepted and has no effect).
template<int t_nBufferLength = 128>
class CW2WEX
{
public:
	CW2WEX(LPCWSTR psz) : m_psz(m_szBuffer) { Init(psz); }
	CW2WEX(LPCWSTR psz, UINT /*nCodePage*/) : m_psz(m_szBuffer) { Init(psz); }
	~CW2WEX() { if (m_psz != m_szBuffer) free(m_psz); }
	operator LPWSTR() const { return m_psz; }
	LPWSTR m_psz;
	wchar_t m_szBuffer[t_nBufferLength];
private:
	void Init(LPCWSTR psz)
	{
		if (psz == NULL) { m_psz = NULL; return; }
		size_t n = wcslen(psz) + 1;
		if (n > (size_t)t_nBufferLength)
		{
			m_psz = static_cast<LPWSTR>(malloc(n * sizeof(wchar_t)));
			if (m_psz == NULL) AfxThrowMemoryException();
		}
		memcpy(m_psz, psz, n * sizeof(wchar_t));
	}
	CW2WEX(const CW2WEX&) = delete;
	CW2WEX& operator=(const CW2WEX&) = delete;
};

typedef CW2AEX<> CW2A;
typedef CA2WEX<> CA2W;
typedef CW2WEX<> CW2W;
typedef CW2A CT2A;
typedef CA2W CA2T;
typedef CW2W CT2W;
typedef CW2W CW2T;
