#include "ProtectedText.h"
#include <QXRegKey.h>
#include <QXEncrypt.h>
#include <wincrypt.h>
#include <vector>

namespace {

// Far above what a protected password takes on Windows or Wine.
const DWORD kMaxProtectedBytes = 4096;
// A scrambled form of a text of up to 64 characters, with its terminator.
const UINT kMaxStoredText = 513;

VOID CopyCut(LPWSTR pszTarget, UINT nMaxCount, const WCHAR* pszSource, size_t nLength)
{
	size_t nCopy = nLength < nMaxCount - 1 ? nLength : nMaxCount - 1;
	wmemcpy(pszTarget, pszSource, nCopy);
	pszTarget[nCopy] = 0;
}

} // namespace

bool WriteProtectedText(CQXRegKey& RegKey, LPCWSTR pszValueName, LPCWSTR pszText)
{
	if (pszText == NULL) pszText = L"";
	size_t nLength = wcslen(pszText);
	if (nLength == 0)
		return RegKey.WriteBinary(pszValueName, "", 0);

	DATA_BLOB Input = { DWORD(nLength * sizeof(WCHAR)), (BYTE*)pszText };
	DATA_BLOB Output = { 0, NULL };
	if (!CryptProtectData(&Input, NULL, NULL, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &Output))
	{
		RegKey.DeleteValue(pszValueName);
		return false;
	}
	bool bWritten = RegKey.WriteBinary(pszValueName, Output.pbData, Output.cbData);
	LocalFree(Output.pbData);
	if (!bWritten) RegKey.DeleteValue(pszValueName);
	return bWritten;
}

VOID ReadProtectedText(CQXRegKey& RegKey, LPCWSTR pszValueName, LPWSTR pszText, UINT nMaxCount)
{
	if (pszText == NULL || nMaxCount == 0) return;
	pszText[0] = 0;

	HKEY hKey = RegKey.GetRegKey();
	if (hKey == NULL) return;
	DWORD dwType = 0, dwBytes = 0;
	if (RegQueryValueExW(hKey, pszValueName, NULL, &dwType, NULL, &dwBytes) != ERROR_SUCCESS) return;

	if (dwType == REG_BINARY)
	{
		if (dwBytes == 0 || dwBytes > kMaxProtectedBytes) return;
		std::vector<BYTE> Stored(dwBytes);
		if (RegKey.GetBinary(pszValueName, Stored.data(), dwBytes) != dwBytes) return;

		DATA_BLOB Input = { dwBytes, Stored.data() };
		DATA_BLOB Output = { 0, NULL };
		if (!CryptUnprotectData(&Input, NULL, NULL, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &Output))
			return;
		CopyCut(pszText, nMaxCount, reinterpret_cast<const WCHAR*>(Output.pbData), Output.cbData / sizeof(WCHAR));
		SecureZeroMemory(Output.pbData, Output.cbData);
		LocalFree(Output.pbData);
		return;
	}

	if (dwType == REG_SZ)
	{
		WCHAR szStored[kMaxStoredText] = L"";
		if (RegKey.GetString(pszValueName, szStored, kMaxStoredText) == 0) return;
		// A plain text short enough for the field can never be a well-built scrambled form
		// (those have at least 64 digits), so the two older forms cannot be confused.
		WCHAR szText[CQXEncrypt::XOR_MAX_TEXT + 1] = L"";
		if (CQXEncrypt::XorCrevasse(szStored, szText, _countof(szText)))
			CopyCut(pszText, nMaxCount, szText, wcslen(szText));
		else if (wcslen(szStored) < nMaxCount)
			CopyCut(pszText, nMaxCount, szStored, wcslen(szStored));
		SecureZeroMemory(szStored, sizeof(szStored));
		SecureZeroMemory(szText, sizeof(szText));
	}
}
