// Decimal numbers in INI texts, read the way the system's own INI number reader reads them:
// leading blanks, an optional sign, the digits; whatever follows the digits is ignored.
#pragma once
#include <windows.h>

// False when the text holds no digits where the number should start. Values beyond the
// 64-bit range are cut to it.
bool ParseIniNumber(LPCWSTR pszText, LONGLONG& lValue);
