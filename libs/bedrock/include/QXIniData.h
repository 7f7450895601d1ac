// CQXIniData: typed reads from one INI file.
#pragma once
#include "BedrockDefs.h"

class BEDROCK_CLASS CQXIniData
{
public:
	CQXIniData();
	virtual ~CQXIniData();

	// Keeps the path (at most 259 characters).
	void SetIniFilePath(LPCWSTR pszIniFile);
	LPCWSTR GetIniFilePath() const { return m_szIniFile; }

	// The key's text, or the default; out cut to wMaxCount and terminated.
	LPCWSTR ReadString(LPCWSTR pszItem, LPCWSTR pszSubItem, LPCWSTR pszDefault, LPWSTR pszString,
		WORD wMaxCount);
	UINT ReadInt(LPCWSTR pszItem, LPCWSTR pszSubItem, INT nDefault);
	// The key's scrambled text unscrambled; the default when it is missing or does not
	// unscramble.
	LPCWSTR ReadEncryptString(LPCWSTR pszItem, LPCWSTR pszSubItem, LPCWSTR pszDefault,
		LPWSTR pszString, WORD wMaxCount);

	// Numbers read from the key's text with SwitchStringToValue; false and zero for a missing
	// or empty key. A colour of three numbers has the first in bits 16-23, the second in bits
	// 8-15 and the third in bits 0-7.
	bool ReadColor(COLORREF& crColor, LPCWSTR pszItem, LPCWSTR pszSubItem);
	bool ReadPoint(POINT& Point, LPCWSTR pszItem, LPCWSTR pszSubItem);
	bool ReadSize(SIZE& Size, LPCWSTR pszItem, LPCWSTR pszSubItem);
	bool ReadRect(RECT& Rect, LPCWSTR pszItem, LPCWSTR pszSubItem);

	// The next decimal number of a text: everything that is not a digit is skipped (a minus
	// sign too); the cursor ends behind the digits. 0 at the end of the text.
	LONG SwitchStringToValue(LPCWSTR& pszSring);

private:
	// Reads the key's text for the structured readers; false when it is missing or empty.
	bool ReadValueText(LPCWSTR pszItem, LPCWSTR pszSubItem, LPWSTR pszText, DWORD dwCount);

	WCHAR m_szIniFile[MAX_PATH];
};
