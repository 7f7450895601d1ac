// CString, the wide string of the Unicode build, the narrow CStringA, and the ATL text
// conversion helpers (CW2A, CA2W and the TCHAR forms).
//
// A CString holds one pointer: the characters, always terminated, preceded in the same block by
// a header (reference count, length, capacity). Copies share the block until one of them is
// changed (copy on write). Narrow text is converted through the ANSI code page (CP_ACP).
//
// Format and its kin follow the Microsoft printf rules (%s wide, %S and %hs narrow, %I64d).
// msvcrt widens a narrow %S argument by the CRT locale, which is "C" unless the program sets
// another: byte by byte, right for ASCII only. Convert other narrow text with CString(psz).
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

class CStringA;

class AFX_API CString
{
public:
	typedef wchar_t XCHAR;
	typedef LPWSTR PXSTR;
	typedef LPCWSTR PCXSTR;
	typedef char YCHAR;
	typedef LPSTR PYSTR;
	typedef LPCSTR PCYSTR;

	CString();
	CString(const CString& stringSrc);
	CString(CString&& stringSrc) noexcept;
	// A pointer made with MAKEINTRESOURCE loads that string resource, as in LoadString.
	CString(LPCWSTR psz);
	CString(LPCSTR psz);
	CString(const unsigned char* psz);
	CString(LPCWSTR pch, int nLength);
	CString(LPCSTR pch, int nLength);
	explicit CString(wchar_t ch, int nRepeat = 1);
	explicit CString(char ch, int nRepeat = 1);
	CString(const CStringA& stringSrc);
	~CString();

	CString& operator=(const CString& stringSrc);
	CString& operator=(CString&& stringSrc) noexcept;
	CString& operator=(LPCWSTR psz);
	CString& operator=(LPCSTR psz);
	CString& operator=(const unsigned char* psz);
	CString& operator=(wchar_t ch);
	CString& operator=(char ch);
	CString& operator=(const CStringA& stringSrc);

	CString& operator+=(const CString& str);
	CString& operator+=(LPCWSTR psz);
	CString& operator+=(LPCSTR psz);
	CString& operator+=(wchar_t ch);
	CString& operator+=(char ch);

	// Attributes and element access.
	int GetLength() const { return GetData()->nDataLength; }
	int GetAllocLength() const { return GetData()->nAllocLength; }
	BOOL IsEmpty() const { return GetData()->nDataLength == 0; }
	void Empty();
	// Index 0..GetLength() (the terminator may be read); outside: CInvalidArgException.
	wchar_t GetAt(int iChar) const;
	// Index 0..GetLength()-1; outside: CInvalidArgException.
	void SetAt(int iChar, wchar_t ch);
	wchar_t operator[](int iChar) const { return GetAt(iChar); }
	operator LPCWSTR() const { return m_pszData; }
	LPCWSTR GetString() const { return m_pszData; }

	void SetString(LPCWSTR psz);
	void SetString(LPCWSTR pch, int nLength);
	void Append(const CString& str);
	void Append(LPCWSTR psz);
	void Append(LPCWSTR pch, int nLength);
	void AppendChar(wchar_t ch);
	void Truncate(int nNewLength);

	// Comparison (the CRT's meaning: wcscmp, _wcsicmp, wcscoll, _wcsicoll).
	int Compare(LPCWSTR psz) const;
	int CompareNoCase(LPCWSTR psz) const;
	int Collate(LPCWSTR psz) const;
	int CollateNoCase(LPCWSTR psz) const;

	// Extraction; counts and positions out of range are clamped.
	CString Mid(int iFirst) const;
	CString Mid(int iFirst, int nCount) const;
	CString Left(int nCount) const;
	CString Right(int nCount) const;
	CString SpanIncluding(LPCWSTR pszCharSet) const;
	CString SpanExcluding(LPCWSTR pszCharSet) const;

	// Searching; -1 when not found.
	int Find(wchar_t ch, int iStart = 0) const;
	int Find(LPCWSTR pszSub, int iStart = 0) const;
	int ReverseFind(wchar_t ch) const;
	int FindOneOf(LPCWSTR pszCharSet) const;

	// Changing; the counting ones return how many characters were replaced or removed, Insert
	// and Delete the new length.
	int Replace(wchar_t chOld, wchar_t chNew);
	int Replace(LPCWSTR pszOld, LPCWSTR pszNew);
	int Remove(wchar_t chRemove);
	int Insert(int iIndex, wchar_t ch);
	int Insert(int iIndex, LPCWSTR psz);
	int Delete(int iIndex, int nCount = 1);

	CString& Trim();
	CString& Trim(wchar_t chTarget);
	CString& Trim(LPCWSTR pszTargets);
	CString& TrimLeft();
	CString& TrimLeft(wchar_t chTarget);
	CString& TrimLeft(LPCWSTR pszTargets);
	CString& TrimRight();
	CString& TrimRight(wchar_t chTarget);
	CString& TrimRight(LPCWSTR pszTargets);

	CString& MakeUpper();
	CString& MakeLower();
	CString& MakeReverse();

	// Formatting. The templates pass CString arguments on as their character pointers.
	template<typename... Args> void Format(LPCWSTR pszFormat, const Args&... args);
	template<typename... Args> void Format(UINT nFormatID, const Args&... args);
	template<typename... Args> void AppendFormat(LPCWSTR pszFormat, const Args&... args);
	template<typename... Args> void AppendFormat(UINT nFormatID, const Args&... args);
	template<typename... Args> void FormatMessage(LPCWSTR pszFormat, const Args&... args);
	template<typename... Args> void FormatMessage(UINT nFormatID, const Args&... args);
	void FormatV(LPCWSTR pszFormat, va_list args);
	void AppendFormatV(LPCWSTR pszFormat, va_list args);
	void FormatMessageV(LPCWSTR pszFormat, va_list* pArgList);

	// The untyped entry points behind the templates.
	void AFX_CDECL FormatRaw(LPCWSTR pszFormat, ...);
	void AFX_CDECL FormatIdRaw(UINT nFormatID, ...);
	void AFX_CDECL AppendFormatRaw(LPCWSTR pszFormat, ...);
	void AFX_CDECL AppendFormatIdRaw(UINT nFormatID, ...);
	void AFX_CDECL FormatMessageRaw(LPCWSTR pszFormat, ...);
	void AFX_CDECL FormatMessageIdRaw(UINT nFormatID, ...);

	// Direct buffer access. The buffer holds at least the asked length plus a terminator;
	// ReleaseBuffer(-1) takes the length up to the first NUL (never beyond the buffer).
	LPWSTR GetBuffer();
	LPWSTR GetBuffer(int nMinBufferLength);
	LPWSTR GetBufferSetLength(int nLength);
	void ReleaseBuffer(int nNewLength = -1);
	void ReleaseBufferSetLength(int nNewLength);
	void Preallocate(int nLength);
	void FreeExtra();

	// The token after iStart up to the next character of pszTokens; iStart moves past it, and
	// to -1 (with an empty result) when no token is left.
	CString Tokenize(LPCWSTR pszTokens, int& iStart) const;

	BSTR AllocSysString() const;

	// Loads a string resource: LoadString(nID) from the module that holds it
	// (AfxFindResourceHandle), LoadString(hInstance, nID) from the given module.
	BOOL LoadString(UINT nID);
	BOOL LoadString(HINSTANCE hInstance, UINT nID);

	static int StringLength(LPCWSTR psz);

private:
	CStringData* GetData() const { return reinterpret_cast<CStringData*>(m_pszData) - 1; }
	void Attach(CStringData* pData);
	void SetNarrow(LPCSTR psz, int nLength);
	LPWSTR PrepareWrite(int nLength);
	void SetLength(int nLength);
	void Fork(int nLength);

	LPWSTR m_pszData;
};

typedef CString CStringW;

// The narrow string, for code that hands ANSI text to the system.
class AFX_API CStringA
{
public:
	CStringA();
	CStringA(const CStringA& stringSrc);
	CStringA(CStringA&& stringSrc) noexcept;
	CStringA(LPCSTR psz);
	CStringA(LPCSTR pch, int nLength);
	CStringA(LPCWSTR psz);                // converted through CP_ACP
	CStringA(LPCWSTR pch, int nLength);
	CStringA(const CString& stringSrc);
	explicit CStringA(char ch, int nRepeat = 1);
	~CStringA();

	CStringA& operator=(const CStringA& stringSrc);
	CStringA& operator=(CStringA&& stringSrc) noexcept;
	CStringA& operator=(LPCSTR psz);
	CStringA& operator=(LPCWSTR psz);
	CStringA& operator=(const CString& stringSrc);
	CStringA& operator+=(const CStringA& str);
	CStringA& operator+=(LPCSTR psz);
	CStringA& operator+=(char ch);

	int GetLength() const { return GetData()->nDataLength; }
	BOOL IsEmpty() const { return GetData()->nDataLength == 0; }
	void Empty();
	char GetAt(int iChar) const;
	char operator[](int iChar) const { return GetAt(iChar); }
	operator LPCSTR() const { return m_pszData; }
	LPCSTR GetString() const { return m_pszData; }
	void SetString(LPCSTR pch, int nLength);
	void Append(LPCSTR pch, int nLength);

	int Compare(LPCSTR psz) const;

	template<typename... Args> void Format(LPCSTR pszFormat, const Args&... args);
	void FormatV(LPCSTR pszFormat, va_list args);
	void AFX_CDECL FormatRaw(LPCSTR pszFormat, ...);

	LPSTR GetBuffer(int nMinBufferLength = 0);
	LPSTR GetBufferSetLength(int nLength);
	void ReleaseBuffer(int nNewLength = -1);

private:
	CStringData* GetData() const { return reinterpret_cast<CStringData*>(m_pszData) - 1; }
	void Attach(CStringData* pData);
	void SetWide(LPCWSTR pch, int nLength);
	LPSTR PrepareWrite(int nLength);

	LPSTR m_pszData;
};

// Arguments of the formatting templates: strings of the layer go on as character pointers,
// everything else as it is (arrays decay, small types are promoted by the '...').
inline LPCWSTR AfxFormatArg(const CString& s) { return s.GetString(); }
inline LPCSTR AfxFormatArg(const CStringA& s) { return s.GetString(); }
template<typename T, typename = typename std::enable_if<
	!std::is_base_of<CString, T>::value && !std::is_base_of<CStringA, T>::value>::type>
inline const T& AfxFormatArg(const T& v) { return v; }

template<typename... Args> inline void CString::Format(LPCWSTR pszFormat, const Args&... args)
{ FormatRaw(pszFormat, AfxFormatArg(args)...); }
template<typename... Args> inline void CString::Format(UINT nFormatID, const Args&... args)
{ FormatIdRaw(nFormatID, AfxFormatArg(args)...); }
template<typename... Args> inline void CString::AppendFormat(LPCWSTR pszFormat, const Args&... args)
{ AppendFormatRaw(pszFormat, AfxFormatArg(args)...); }
template<typename... Args> inline void CString::AppendFormat(UINT nFormatID, const Args&... args)
{ AppendFormatIdRaw(nFormatID, AfxFormatArg(args)...); }
template<typename... Args> inline void CString::FormatMessage(LPCWSTR pszFormat, const Args&... args)
{ FormatMessageRaw(pszFormat, AfxFormatArg(args)...); }
template<typename... Args> inline void CString::FormatMessage(UINT nFormatID, const Args&... args)
{ FormatMessageIdRaw(nFormatID, AfxFormatArg(args)...); }
template<typename... Args> inline void CStringA::Format(LPCSTR pszFormat, const Args&... args)
{ FormatRaw(pszFormat, AfxFormatArg(args)...); }

// Concatenation.
AFX_API CString AFXAPI operator+(const CString& str1, const CString& str2);
AFX_API CString AFXAPI operator+(const CString& str1, LPCWSTR psz2);
AFX_API CString AFXAPI operator+(LPCWSTR psz1, const CString& str2);
AFX_API CString AFXAPI operator+(const CString& str1, LPCSTR psz2);
AFX_API CString AFXAPI operator+(LPCSTR psz1, const CString& str2);
AFX_API CString AFXAPI operator+(const CString& str1, wchar_t ch2);
AFX_API CString AFXAPI operator+(wchar_t ch1, const CString& str2);
AFX_API CString AFXAPI operator+(const CString& str1, char ch2);
AFX_API CString AFXAPI operator+(char ch1, const CString& str2);
AFX_API CStringA AFXAPI operator+(const CStringA& str1, const CStringA& str2);
AFX_API CStringA AFXAPI operator+(const CStringA& str1, LPCSTR psz2);
AFX_API CStringA AFXAPI operator+(LPCSTR psz1, const CStringA& str2);

// Comparison, case-sensitive, by wcscmp.
inline bool operator==(const CString& s1, const CString& s2) { return s1.GetLength() == s2.GetLength() && s1.Compare(s2) == 0; }
inline bool operator==(const CString& s1, LPCWSTR s2) { return s1.Compare(s2) == 0; }
inline bool operator==(LPCWSTR s1, const CString& s2) { return s2.Compare(s1) == 0; }
inline bool operator==(const CString& s1, LPCSTR s2) { return s1.Compare(CString(s2)) == 0; }
inline bool operator==(LPCSTR s1, const CString& s2) { return s2.Compare(CString(s1)) == 0; }
inline bool operator==(const CString& s1, wchar_t ch2) { return s1.GetLength() == 1 && s1.GetAt(0) == ch2; }
inline bool operator==(wchar_t ch1, const CString& s2) { return s2 == ch1; }
inline bool operator!=(const CString& s1, const CString& s2) { return !(s1 == s2); }
inline bool operator!=(const CString& s1, LPCWSTR s2) { return !(s1 == s2); }
inline bool operator!=(LPCWSTR s1, const CString& s2) { return !(s1 == s2); }
inline bool operator!=(const CString& s1, LPCSTR s2) { return !(s1 == s2); }
inline bool operator!=(LPCSTR s1, const CString& s2) { return !(s1 == s2); }
inline bool operator!=(const CString& s1, wchar_t ch2) { return !(s1 == ch2); }
inline bool operator!=(wchar_t ch1, const CString& s2) { return !(s2 == ch1); }
inline bool operator<(const CString& s1, const CString& s2) { return s1.Compare(s2) < 0; }
inline bool operator<(const CString& s1, LPCWSTR s2) { return s1.Compare(s2) < 0; }
inline bool operator<(LPCWSTR s1, const CString& s2) { return s2.Compare(s1) > 0; }
inline bool operator>(const CString& s1, const CString& s2) { return s1.Compare(s2) > 0; }
inline bool operator>(const CString& s1, LPCWSTR s2) { return s1.Compare(s2) > 0; }
inline bool operator>(LPCWSTR s1, const CString& s2) { return s2.Compare(s1) < 0; }
inline bool operator<=(const CString& s1, const CString& s2) { return s1.Compare(s2) <= 0; }
inline bool operator<=(const CString& s1, LPCWSTR s2) { return s1.Compare(s2) <= 0; }
inline bool operator<=(LPCWSTR s1, const CString& s2) { return s2.Compare(s1) >= 0; }
inline bool operator>=(const CString& s1, const CString& s2) { return s1.Compare(s2) >= 0; }
inline bool operator>=(const CString& s1, LPCWSTR s2) { return s1.Compare(s2) >= 0; }
inline bool operator>=(LPCWSTR s1, const CString& s2) { return s2.Compare(s1) <= 0; }

inline bool operator==(const CStringA& s1, const CStringA& s2) { return s1.Compare(s2) == 0; }
inline bool operator==(const CStringA& s1, LPCSTR s2) { return s1.Compare(s2) == 0; }
inline bool operator==(LPCSTR s1, const CStringA& s2) { return s2.Compare(s1) == 0; }
inline bool operator!=(const CStringA& s1, const CStringA& s2) { return s1.Compare(s2) != 0; }
inline bool operator!=(const CStringA& s1, LPCSTR s2) { return s1.Compare(s2) != 0; }
inline bool operator!=(LPCSTR s1, const CStringA& s2) { return s2.Compare(s1) != 0; }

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
