// CInternetSession's cookies: what SetCookie stores is what WinINet hands to the address's
// requests, read back with InternetGetCookie itself.
#include "afxinet.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Every cookie WinINet would send to the address, "" when none.
std::wstring CookiesFor(const wchar_t* pszUrl)
{
	DWORD dwSize = 0;
	::InternetGetCookie(pszUrl, NULL, NULL, &dwSize);
	if (dwSize == 0)
		return L"";
	std::wstring text(dwSize / sizeof(wchar_t) + 1, L'\0');
	DWORD dwRead = (DWORD)(text.size() * sizeof(wchar_t));
	if (!::InternetGetCookie(pszUrl, NULL, &text[0], &dwRead))
		return L"";
	text.resize(wcslen(text.c_str()));
	return text;
}

TEST(Cookies, SetForTheAddressReadBackAndCleared)
{
	const wchar_t kSite[] = L"http://cookies.afxtest.invalid";
	struct Row { const wchar_t* pszName; const wchar_t* pszValue; };
	const Row rows[] = {
		{ L"UserID", L"4711" },
		{ L"Accounts", L"张三" },
		{ L"Password", L"e10adc3949ba59abbe56e057f20f883e" },
	};
	for (const Row& row : rows)
		EXPECT_TRUE(CInternetSession::SetCookie(kSite, row.pszName, row.pszValue)) << row.pszName;

	std::wstring all = CookiesFor(kSite);
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.pszName);
		EXPECT_NE(std::wstring::npos,
			all.find(std::wstring(row.pszName) + L"=" + row.pszValue)) << all;
		CString strValue;
		EXPECT_TRUE(CInternetSession::GetCookie(kSite, row.pszName, strValue));
		EXPECT_STREQ(row.pszValue, (LPCTSTR)strValue);
	}
	// Pages of the same site below the root get them too; another site does not.
	EXPECT_EQ(all, CookiesFor(L"http://cookies.afxtest.invalid/Ads/Platform.aspx"));
	EXPECT_EQ(L"", CookiesFor(L"http://other.afxtest.invalid/"));

	// Setting the empty text leaves no value behind.
	for (const Row& row : rows)
		EXPECT_TRUE(CInternetSession::SetCookie(kSite, row.pszName, L"")) << row.pszName;
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.pszName);
		CString strValue;
		CInternetSession::GetCookie(kSite, row.pszName, strValue);
		EXPECT_STREQ(L"", (LPCTSTR)strValue);
		EXPECT_EQ(std::wstring::npos, CookiesFor(kSite).find(row.pszValue));
	}
}

TEST(Cookies, MissingAddressOrNameIsRefused)
{
	struct Row { const wchar_t* pszUrl; const wchar_t* pszName; };
	const Row rows[] = {
		{ NULL, L"UserID" },
		{ L"http://cookies.afxtest.invalid", NULL },
	};
	for (const Row& row : rows)
	{
		::SetLastError(0);
		EXPECT_FALSE(CInternetSession::SetCookie(row.pszUrl, row.pszName, L"1"));
		EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, ::GetLastError());
	}
	CString strValue = L"old";
	EXPECT_FALSE(CInternetSession::GetCookie(NULL, L"UserID", strValue));
	EXPECT_STREQ(L"", (LPCTSTR)strValue);
	EXPECT_FALSE(CInternetSession::GetCookie(L"http://never.afxtest.invalid", L"UserID", strValue));
	EXPECT_EQ(0u, CInternetSession::GetCookieLength(L"http://never.afxtest.invalid", NULL));
}

} // namespace
