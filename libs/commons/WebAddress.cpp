// Web addresses of the shared controls and their settings.
#include "WebAddress.h"
#include <QXRegKey.h>
#include <wchar.h>

namespace {

const WCHAR kWebKey[] = L"Option\\Web";

// The value as a text that fits the buffer; false when missing, not a text or too long.
bool ReadWebSetting(LPCWSTR pszValueName, LPWSTR pszText, UINT cchText)
{
	if (pszText == NULL || cchText == 0) return false;
	pszText[0] = 0;
	CQXRegKey RegKey;
	if (!RegKey.OpenRegKey(kWebKey, false)) return false;
	WCHAR szValue[1024] = {};
	if (RegKey.GetString(pszValueName, szValue, 1024) == 0) return false;
	szValue[1023] = 0;
	const size_t nLength = wcslen(szValue);
	if (nLength + 1 > cchText) return false;
	wcscpy(pszText, szValue);
	return true;
}

VOID CopyFitting(LPWSTR pszTarget, UINT cchTarget, LPCWSTR pszSource)
{
	if (pszTarget == NULL || cchTarget == 0) return;
	if (wcslen(pszSource) + 1 > cchTarget)
	{
		pszTarget[0] = 0;
		return;
	}
	wcscpy(pszTarget, pszSource);
}

} // namespace

extern "C" bool IsWebAddress(LPCWSTR pszAddress)
{
	if (pszAddress == NULL) return false;
	size_t nPrefix = 0;
	if (_wcsnicmp(pszAddress, L"http://", 7) == 0) nPrefix = 7;
	else if (_wcsnicmp(pszAddress, L"https://", 8) == 0) nPrefix = 8;
	else return false;
	const WCHAR ch = pszAddress[nPrefix];
	if (ch == 0 || ch == L'/' || ch == L'\\' || ch <= L' ') return false;
	// No blank or control character anywhere: such an address is no address the suite makes.
	for (LPCWSTR p = pszAddress; *p != 0; ++p)
		if (*p <= L' ' || *p == 0x7F) return false;
	return true;
}

extern "C" VOID GetWebServerAddress(LPWSTR pszAddress, UINT cchAddress)
{
	if (pszAddress == NULL || cchAddress == 0) return;
	if (!ReadWebSetting(L"WebServer", pszAddress, cchAddress) || !IsWebAddress(pszAddress))
	{
		CopyFitting(pszAddress, cchAddress, DEFAULT_WEB_SERVER);
		return;
	}
	// "%s/%s" puts the slash between the base and the page itself.
	size_t nLength = wcslen(pszAddress);
	while (nLength > 0 && pszAddress[nLength - 1] == L'/') pszAddress[--nLength] = 0;
	if (!IsWebAddress(pszAddress)) CopyFitting(pszAddress, cchAddress, DEFAULT_WEB_SERVER);
}

extern "C" VOID GetFlashHelpAddress(LPWSTR pszAddress, UINT cchAddress)
{
	if (pszAddress == NULL || cchAddress == 0) return;
	if (!ReadWebSetting(L"FlashHelp", pszAddress, cchAddress) || !IsWebAddress(pszAddress))
		pszAddress[0] = 0;
}
