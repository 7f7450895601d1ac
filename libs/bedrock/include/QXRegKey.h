// CQXRegKey: one open registry key below the suite's settings root
//   HKEY_CURRENT_USER\Software\KivoQPGame\<main key>\<item key>
// with typed reads and writes. The main key is shared by every holder of the process: the
// running application's name unless SetMainKeyName gave another before.
#pragma once
#include "BedrockDefs.h"

class BEDROCK_CLASS CQXRegKey
{
public:
	CQXRegKey();
	virtual ~CQXRegKey();

	// Opens <root>\<main key>\<item key> (an empty item key: the main key itself); with
	// bCreate the key is created when it cannot be opened. True when a key is held.
	bool OpenRegKey(LPCWSTR pszItemKeyName, bool bCreate);
	bool OpenRegKey(LPCWSTR pszMainKeyName, LPCWSTR pszItemKeyName, bool bCreate);
	bool CloseRegKey();

	// Takes over a handle (the key held before is not closed) / gives it up without closing.
	HKEY Attach(HKEY hKey);
	HKEY Detach();
	HKEY GetRegKey() const { return m_hRegKey; }
	operator HKEY() const { return m_hRegKey; }

	// Sub keys of the held key; the caller owns the handle.
	HKEY OpenItemKey(LPCWSTR pszSubKeyName);
	HKEY CreateItemKey(LPCWSTR pszSubKeyName);
	// The name of the index-th sub key; false (and an empty name) when there is none.
	bool EnumItemString(DWORD dwIndex, LPWSTR pszString, DWORD dwSize);
	// Deletes the sub key with everything below it.
	bool RecurseDeleteKey(LPCWSTR pszSubKeyName);
	bool DeleteValue(LPCWSTR pszValueName);

	// The number when the value is a REG_DWORD; else the default.
	DWORD GetValue(LPCWSTR pszValueName, DWORD dwDefValue);
	// A REG_SZ text that fits the buffer with its terminator: the characters stored (the
	// terminator counted when it was stored); else 0 and the buffer is left alone.
	DWORD GetString(LPCWSTR pszValueName, LPWSTR pszString, UINT uMaxCount);
	// A REG_BINARY block that fits: its size; else 0 and the buffer is left alone.
	DWORD GetBinary(LPCWSTR pszValueName, VOID* pData, DWORD dwBufferSize);
	// A scrambled text, unscrambled into the buffer: its length; 0 and an empty buffer when
	// the value is missing or does not unscramble.
	DWORD GetEncryptString(LPCWSTR pszValueName, LPWSTR pszString, UINT uMaxCount);

	bool WriteValue(LPCWSTR pszValueName, DWORD dwValue);
	bool WriteString(LPCWSTR pszValueName, LPCWSTR pszString);
	bool WriteBinary(LPCWSTR pszValueName, const VOID* pData, DWORD dwDataSize);
	// Writes the scrambled form. A text too long to scramble (more than 64 characters) is
	// stored as an empty text and the write reports false.
	bool WriteEncryptString(LPCWSTR pszValueName, LPCWSTR pszString);

	static LPCWSTR GetMainKeyName();
	// Replaces the main key (at most 63 characters) for every holder constructed afterwards.
	static void SetMainKeyName(LPCWSTR pszMainKeyName);

	static WCHAR m_szMainKeyName[64];

private:
	// A copy would close the same key twice.
	CQXRegKey(const CQXRegKey&) = delete;
	CQXRegKey& operator=(const CQXRegKey&) = delete;

	HKEY m_hRegKey;
};
