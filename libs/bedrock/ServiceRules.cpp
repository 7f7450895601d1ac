// Work directory, machine text and hot-key mapping.
#include "ServiceRules.h"
#include <commctrl.h>
#include <string.h>

namespace bedrock {

void CutToFolder(LPWSTR pszPath)
{
	// "C:\Games\Hall.exe" becomes "C:\Games", without a trailing backslash; "C:\Hall.exe" becomes
	// "C:".
	LPWSTR pszLastSlash = wcsrchr(pszPath, L'\\');
	if (pszLastSlash != NULL) *pszLastSlash = 0;
}

void BuildMachineText(LPCWSTR pszAdapter, const DWORD* pdwSerialC, const DWORD* pdwSerialD,
	WCHAR szText[kMachineTextUnits])
{
	memset(szText, 0, kMachineTextUnits * sizeof(WCHAR));
	if (pszAdapter != NULL)
	{
		for (int i = 0; i < 12 && pszAdapter[i] != 0; i++) szText[i] = pszAdapter[i];
	}
	if (pdwSerialC != NULL)
	{
		// The serial replaces address digits as two raw units, low word first: 0x12345678 puts
		// 0x5678 in unit 2 and 0x1234 in unit 3. A zero half ends the text there.
		szText[2] = LOWORD(*pdwSerialC);
		szText[3] = HIWORD(*pdwSerialC);
	}
	if (pdwSerialD != NULL)
	{
		szText[4] = LOWORD(*pdwSerialD);
		szText[5] = HIWORD(*pdwSerialD);
	}
	// Everything behind the first zero unit is no longer part of the text.
	int nLength = 0;
	while (nLength < kMachineTextUnits - 1 && szText[nLength] != 0) nLength++;
	for (int i = nLength; i < kMachineTextUnits; i++) szText[i] = 0;
}

UINT HotKeyModifiers(WORD wHotKey)
{
	// The bits are mapped one by one because Shift and Alt have swapped values in the two sets:
	// 0x0341 gives MOD_SHIFT and MOD_CONTROL, 6.
	BYTE cFlags = HIBYTE(wHotKey);
	UINT uModifiers = 0;
	if (cFlags & HOTKEYF_ALT) uModifiers |= MOD_ALT;
	if (cFlags & HOTKEYF_CONTROL) uModifiers |= MOD_CONTROL;
	if (cFlags & HOTKEYF_SHIFT) uModifiers |= MOD_SHIFT;
	return uModifiers;
}

UINT HotKeyVirtualKey(WORD wHotKey)
{
	return LOBYTE(wHotKey);
}

} // namespace bedrock
