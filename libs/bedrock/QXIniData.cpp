// Typed reads from one INI file through the private-profile functions.
#include "QXIniData.h"
#include <FieldText.h>
#include "QXEncrypt.h"
#include <string.h>

namespace {

// Structured values are read from at most 63 characters of the key's text.
const DWORD kValueTextCount = 64;
// Scrambled texts are read up to 511 characters.
const DWORD kEncryptTextCount = 512;

} // namespace

// The path starts empty and every read hands it to the profile functions, so SetIniFilePath has to
// run before the first read.
CQXIniData::CQXIniData()
{
	m_szIniFile[0] = 0;
}

CQXIniData::~CQXIniData()
{
}

void CQXIniData::SetIniFilePath(LPCWSTR pszIniFile)
{
	// Pass a full path: the private-profile functions look for a bare file name in the Windows
	// directory.
	CopyFieldText(m_szIniFile, pszIniFile);
}

// Returns the caller's own buffer so the call can be used inside an expression; wMaxCount counts
// characters, terminator included.
LPCWSTR CQXIniData::ReadString(LPCWSTR pszItem, LPCWSTR pszSubItem, LPCWSTR pszDefault,
	LPWSTR pszString, WORD wMaxCount)
{
	if (pszString == NULL || wMaxCount == 0) return pszString;
	GetPrivateProfileStringW(pszItem, pszSubItem, pszDefault != NULL ? pszDefault : L"",
		pszString, wMaxCount, m_szIniFile);
	pszString[wMaxCount - 1] = 0;
	return pszString;
}

UINT CQXIniData::ReadInt(LPCWSTR pszItem, LPCWSTR pszSubItem, INT nDefault)
{
	// The result is unsigned, so a default of -1 comes back as 4294967295 unless the caller casts
	// it to INT.
	return GetPrivateProfileIntW(pszItem, pszSubItem, nDefault, m_szIniFile);
}

LPCWSTR CQXIniData::ReadEncryptString(LPCWSTR pszItem, LPCWSTR pszSubItem, LPCWSTR pszDefault,
	LPWSTR pszString, WORD wMaxCount)
{
	if (pszString == NULL || wMaxCount == 0) return pszString;
	pszString[0] = 0;

	WCHAR szEncrypted[kEncryptTextCount] = L"";
	GetPrivateProfileStringW(pszItem, pszSubItem, L"", szEncrypted, kEncryptTextCount, m_szIniFile);
	if (szEncrypted[0] != 0) CQXEncrypt::XorCrevasse(szEncrypted, pszString, wMaxCount);
	// The decoder's result is not consulted; an empty output selects the default, whether the key
	// is missing, decoding produced nothing or the decoded text is itself empty.
	if (pszString[0] == 0) CopyFieldText(pszString, wMaxCount, pszDefault);
	return pszString;
}

bool CQXIniData::ReadValueText(LPCWSTR pszItem, LPCWSTR pszSubItem, LPWSTR pszText, DWORD dwCount)
{
	pszText[0] = 0;
	GetPrivateProfileStringW(pszItem, pszSubItem, L"", pszText, dwCount, m_szIniFile);
	return pszText[0] != 0;
}

bool CQXIniData::ReadColor(COLORREF& crColor, LPCWSTR pszItem, LPCWSTR pszSubItem)
{
	crColor = 0;
	WCHAR szText[kValueTextCount];
	if (!ReadValueText(pszItem, pszSubItem, szText, kValueTextCount)) return false;
	LPCWSTR pszCursor = szText;
	DWORD dwFirst = static_cast<BYTE>(SwitchStringToValue(pszCursor));
	DWORD dwSecond = static_cast<BYTE>(SwitchStringToValue(pszCursor));
	DWORD dwThird = static_cast<BYTE>(SwitchStringToValue(pszCursor));
	// The first number lands in bits 16 to 23: "255,128,0" gives 0x00FF8000. The BYTE casts keep
	// each part in its own eight bits, so 256 counts as 0.
	crColor = (dwFirst << 16) | (dwSecond << 8) | dwThird;
	return true;
}

bool CQXIniData::ReadPoint(POINT& Point, LPCWSTR pszItem, LPCWSTR pszSubItem)
{
	Point.x = 0;
	Point.y = 0;
	WCHAR szText[kValueTextCount];
	if (!ReadValueText(pszItem, pszSubItem, szText, kValueTextCount)) return false;
	LPCWSTR pszCursor = szText;
	Point.x = SwitchStringToValue(pszCursor);
	Point.y = SwitchStringToValue(pszCursor);
	return true;
}

bool CQXIniData::ReadSize(SIZE& Size, LPCWSTR pszItem, LPCWSTR pszSubItem)
{
	POINT Point;
	// ReadPoint zeroes Point before it reads, so both sizes are defined even when the key is
	// missing.
	bool bRead = ReadPoint(Point, pszItem, pszSubItem);
	Size.cx = Point.x;
	Size.cy = Point.y;
	return bRead;
}

bool CQXIniData::ReadRect(RECT& Rect, LPCWSTR pszItem, LPCWSTR pszSubItem)
{
	SetRectEmpty(&Rect);
	WCHAR szText[kValueTextCount];
	if (!ReadValueText(pszItem, pszSubItem, szText, kValueTextCount)) return false;
	LPCWSTR pszCursor = szText;
	// The four calls share one cursor and must stay in this order. Missing numbers become 0:
	// "10,20" gives left 10, top 20, right 0, bottom 0.
	Rect.left = SwitchStringToValue(pszCursor);
	Rect.top = SwitchStringToValue(pszCursor);
	Rect.right = SwitchStringToValue(pszCursor);
	Rect.bottom = SwitchStringToValue(pszCursor);
	return true;
}

// Skips to the next digit run, converts it and leaves the caller's cursor just behind it. Any
// non-digit separates, a minus sign included, so "-5, 12" yields 5, then 12, then 0.
LONG CQXIniData::SwitchStringToValue(LPCWSTR& pszSring)
{
	if (pszSring == NULL || pszSring[0] == 0) return 0;
	while (*pszSring != 0 && !(*pszSring >= L'0' && *pszSring <= L'9')) pszSring++;
	if (*pszSring == 0) return 0;

	LONG lValue = 0;
	while (*pszSring >= L'0' && *pszSring <= L'9')
	{
		// Unsigned arithmetic: an overlong digit run wraps instead of overflowing.
		lValue = static_cast<LONG>(static_cast<DWORD>(lValue) * 10 + (*pszSring - L'0'));
		pszSring++;
	}
	return lValue;
}
