// CInternetSession: a WinINet session of the program, and the cookie store of WinINet that the
// program's web views share with it (the cookies are WinINet's own, for the whole process).
#pragma once
#include "afx.h"
#include <wininet.h>

#define PRE_CONFIG_INTERNET_ACCESS  INTERNET_OPEN_TYPE_PRECONFIG

class AFX_API CInternetSession : public CObject
{
	DECLARE_DYNAMIC(CInternetSession)
public:
	// Opens the session (InternetOpen); without an agent name the application's name is used.
	// A session that could not be opened has a NULL handle; its calls fail.
	explicit CInternetSession(LPCTSTR pstrAgent = NULL, DWORD_PTR dwContext = 1,
		DWORD dwAccessType = PRE_CONFIG_INTERNET_ACCESS, LPCTSTR pstrProxyName = NULL,
		LPCTSTR pstrProxyBypass = NULL, DWORD dwFlags = 0);
	virtual ~CInternetSession();

	virtual void Close();
	operator HINTERNET() const { return m_hSession; }
	DWORD_PTR GetContext() const { return m_dwContext; }

	// A cookie for the address: "name=data" without an expiry date lives as long as the
	// process. A NULL address or name fails with ERROR_INVALID_PARAMETER; NULL data sets the
	// empty text.
	static BOOL SetCookie(LPCTSTR pstrUrl, LPCTSTR pstrCookieName, LPCTSTR pstrCookieData);
	// The cookies that the address would be sent, as WinINet gives them ("a=1; b=2"); with a
	// name only that cookie's value. FALSE when there is none (the text is then empty).
	static BOOL GetCookie(LPCTSTR pstrUrl, LPCTSTR pstrCookieName, CString& strCookieData);
	static BOOL GetCookie(LPCTSTR pstrUrl, LPCTSTR pstrCookieName, LPTSTR pstrCookieData,
		DWORD dwBufLen);
	// The size in characters (with the terminator) that GetCookie needs, 0 when there is none.
	static DWORD GetCookieLength(LPCTSTR pstrUrl, LPCTSTR pstrCookieName);

protected:
	HINTERNET m_hSession;
	DWORD_PTR m_dwContext;

private:
	CInternetSession(const CInternetSession&) = delete;
	CInternetSession& operator=(const CInternetSession&) = delete;
};
