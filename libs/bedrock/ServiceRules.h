// The pure parts of CQXService: the work directory of a program path, the machine text built
// from what the system reports, and a hot-key control word turned into RegisterHotKey's
// arguments. Kept apart so that they can be checked with any inputs.
#pragma once
#include <windows.h>

namespace bedrock {

// The program path cut at its last backslash (a path without one stays whole), in place.
void CutToFolder(LPWSTR pszPath);

// Length of the machine text buffer: 12 address digits and a terminating zero unit.
const int kMachineTextUnits = 13;

// pszAdapter: the adapter address text (12 digits) or empty; pdwSerialC/pdwSerialD: the
// volume serial numbers or NULL when unreadable. The text ends at its first zero unit.
void BuildMachineText(LPCWSTR pszAdapter, const DWORD* pdwSerialC, const DWORD* pdwSerialD,
	WCHAR szText[kMachineTextUnits]);

// MOD_ flags for the HOTKEYF_ bits of the word's high byte (the extended-key bit dropped).
UINT HotKeyModifiers(WORD wHotKey);
// The virtual key of the word.
UINT HotKeyVirtualKey(WORD wHotKey);

} // namespace bedrock
