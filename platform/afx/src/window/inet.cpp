// CInternetSession: the WinINet session and the process's cookies.
#include "wndinternal.h"
#include "afxinet.h"

// Opens and closes a WinINet session and reads or writes cookies by address. The cookie calls do
// not use the session handle. Reading goes through ReadAllCookies, which fetches the whole cookie
// text of an address, and then FindCookieValue, which cuts one value out of it; the buffer and
// length variants build on the CString one.
IMPLEMENT_DYNAMIC(CInternetSession, CObject)

CInternetSession::CInternetSession(LPCTSTR pstrAgent, DWORD_PTR dwContext, DWORD dwAccessType,
	LPCTSTR pstrProxyName, LPCTSTR pstrProxyBypass, DWORD dwFlags)
	: m_hSession(NULL), m_dwContext(dwContext)
{
	// The agent name falls back to the application's name and then to an empty string, so
	// InternetOpen does not get NULL.
	if (pstrAgent == NULL)
		pstrAgent = AfxGetAppName();
	if (pstrAgent == NULL)
		pstrAgent = L"";
	m_hSession = ::InternetOpen(pstrAgent, dwAccessType, pstrProxyName, pstrProxyBypass, dwFlags);
}

CInternetSession::~CInternetSession()
{
	Close();
}

void CInternetSession::Close()
{
	if (m_hSession != NULL)
	{
		::InternetCloseHandle(m_hSession);
		// Clearing the handle lets Close be called by hand and again by the destructor.
		m_hSession = NULL;
	}
}

BOOL CInternetSession::SetCookie(LPCTSTR pstrUrl, LPCTSTR pstrCookieName, LPCTSTR pstrCookieData)
{
	if (pstrUrl == NULL || pstrCookieName == NULL)
	{
		::SetLastError(ERROR_INVALID_PARAMETER);
		return FALSE;
	}
	return ::InternetSetCookie(pstrUrl, pstrCookieName,
		pstrCookieData != NULL ? pstrCookieData : L"");
}

namespace {

// All cookies of the address in WinINet's form; FALSE when it has none.
BOOL ReadAllCookies(LPCTSTR pstrUrl, CString& strCookies)
{
	strCookies.Empty();
	if (pstrUrl == NULL)
	{
		::SetLastError(ERROR_INVALID_PARAMETER);
		return FALSE;
	}
	DWORD dwSize = 0;   // in bytes
	if (!::InternetGetCookie(pstrUrl, NULL, NULL, &dwSize) || dwSize == 0)
	{
		// Some versions answer the size with ERROR_INSUFFICIENT_BUFFER.
		if (dwSize == 0 || ::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
			return FALSE;
	}
	for (int nTry = 0; nTry < 4; nTry++)
	{
		// One character is added for the terminator: 10 bytes give 6 characters, so 12 bytes are
		// offered to the call.
		DWORD nChars = dwSize / sizeof(TCHAR) + 1;
		LPTSTR pBuf = strCookies.GetBufferSetLength((int)nChars);
		DWORD dwRead = nChars * sizeof(TCHAR);
		BOOL bOk = ::InternetGetCookie(pstrUrl, NULL, pBuf, &dwRead);
		// Forces an end inside the buffer, because ReleaseBuffer measures the text up to its
		// terminator.
		pBuf[nChars - 1] = 0;
		strCookies.ReleaseBuffer();
		if (bOk)
			return !strCookies.IsEmpty();
		if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER)
			break;
		// The cookies can grow between the two calls. The size just reported is used for the next
		// try, at most four in all.
		dwSize = dwRead;   // grown meanwhile
	}
	strCookies.Empty();
	return FALSE;
}

// The value of one cookie in "a=1; b=2"; FALSE when the text has no cookie of that name.
BOOL FindCookieValue(const CString& strCookies, LPCTSTR pstrName, CString& strValue)
{
	strValue.Empty();
	size_t nNameLen = wcslen(pstrName);
	LPCTSTR p = strCookies;
	while (*p != 0)
	{
		while (*p == L' ' || *p == L';')
			p++;
		LPCTSTR pEnd = wcschr(p, L';');
		if (pEnd == NULL)
			pEnd = p + wcslen(p);
		// The name must fill the whole part before "=", so "ab" does not match "abc=1". The
		// comparison is case-sensitive, and a cookie without "=" matches with an empty value.
		if ((size_t)(pEnd - p) >= nNameLen && wcsncmp(p, pstrName, nNameLen) == 0 &&
			(p[nNameLen] == L'=' || p + nNameLen == pEnd))
		{
			LPCTSTR pValue = p + nNameLen;
			if (*pValue == L'=')
				pValue++;
			// In "a=1; b=2" the name "b" is found at offset 5, its value runs from 7 to the end at
			// 8, and "2" is returned.
			strValue = CString(pValue, (int)(pEnd - pValue));
			return TRUE;
		}
		p = pEnd;
	}
	return FALSE;
}

} // namespace

BOOL CInternetSession::GetCookie(LPCTSTR pstrUrl, LPCTSTR pstrCookieName, CString& strCookieData)
{
	CString strAll;
	if (!ReadAllCookies(pstrUrl, strAll))
	{
		strCookieData.Empty();
		return FALSE;
	}
	// No name means the full cookie text in "name=value; name=value" form.
	if (pstrCookieName == NULL || *pstrCookieName == 0)
	{
		strCookieData = strAll;
		return TRUE;
	}
	return FindCookieValue(strAll, pstrCookieName, strCookieData);
}

BOOL CInternetSession::GetCookie(LPCTSTR pstrUrl, LPCTSTR pstrCookieName, LPTSTR pstrCookieData,
	DWORD dwBufLen)
{
	if (pstrCookieData == NULL || dwBufLen == 0)
	{
		::SetLastError(ERROR_INVALID_PARAMETER);
		return FALSE;
	}
	pstrCookieData[0] = 0;
	CString strValue;
	if (!GetCookie(pstrUrl, pstrCookieName, strValue))
		return FALSE;
	// dwBufLen counts characters including the terminator: a value of 5 characters needs 6. On
	// failure the buffer holds an empty string.
	if ((DWORD)strValue.GetLength() >= dwBufLen)
	{
		::SetLastError(ERROR_INSUFFICIENT_BUFFER);
		return FALSE;
	}
	memcpy(pstrCookieData, (LPCTSTR)strValue, (strValue.GetLength() + 1) * sizeof(TCHAR));
	return TRUE;
}

DWORD CInternetSession::GetCookieLength(LPCTSTR pstrUrl, LPCTSTR pstrCookieName)
{
	CString strValue;
	if (!GetCookie(pstrUrl, pstrCookieName, strValue))
		return 0;
	// The terminator is counted, so a cookie with an empty value gives 1, while 0 means that
	// nothing was found.
	return (DWORD)strValue.GetLength() + 1;
}
