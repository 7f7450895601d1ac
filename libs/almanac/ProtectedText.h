// Secrets kept in the registry: a text protected with the platform's per-user data protection
// and stored as a binary value. Values that earlier installations stored as texts (scrambled
// or plain) are still read.
#pragma once
#include <windows.h>

class CQXRegKey;

// Writes the text protected as REG_BINARY (an empty text as an empty block). When the text
// cannot be protected the value is deleted instead, so that no older clear form is left
// behind. True when the protected form was written.
bool WriteProtectedText(CQXRegKey& RegKey, LPCWSTR pszValueName, LPCWSTR pszText);

// Reads a protected REG_BINARY value, or a REG_SZ value of an earlier installation: its
// scrambled form when it unscrambles, else the plain text. The result is cut to nMaxCount - 1
// characters and terminated; empty when the value is missing or does not unprotect.
VOID ReadProtectedText(CQXRegKey& RegKey, LPCWSTR pszValueName, LPWSTR pszText, UINT nMaxCount);
