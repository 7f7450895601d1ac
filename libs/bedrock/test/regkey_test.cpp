// Registry holder and INI reader, in the test prefix's registry and a file of the test's own.
#include <QXRegKey.h>
#include <QXIniData.h>
#include <QXEncrypt.h>
#include <gtest/gtest.h>
#include <string>

namespace {

const WCHAR kMainKey[] = L"BedrockRegistryTest";
// Must name the same key as kMainKey: the holders build their paths from that name, while the
// clean-up and the direct registry calls use this path.
const WCHAR kMainKeyPath[] = L"Software\\KivoQPGame\\BedrockRegistryTest";

// Gives each test an empty main key of its own. SetUp deletes the tree as well as TearDown,
// because a run that was broken off may have left values behind. The name is set before a test
// constructs its holders, since a new name counts for holders constructed afterwards.
class RegKeyTest : public testing::Test
{
protected:
	void SetUp() override
	{
		RegDeleteTreeW(HKEY_CURRENT_USER, kMainKeyPath);
		CQXRegKey::SetMainKeyName(kMainKey);
	}
	void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, kMainKeyPath); }

	// Asks the system directly, with a path below HKEY_CURRENT_USER, so that the path a holder
	// builds is checked independently of the class.
	static bool KeyExists(LPCWSTR pszPath)
	{
		HKEY hKey;
		if (RegOpenKeyExW(HKEY_CURRENT_USER, pszPath, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return false;
		RegCloseKey(hKey);
		return true;
	}
};

} // namespace

TEST_F(RegKeyTest, KeysLieBelowTheSettingsRootAndTheMainKey)
{
	CQXRegKey RegKey;
	EXPECT_FALSE(RegKey.OpenRegKey(L"Option\\Interface", false));
	// A failed open leaves no handle in the holder.
	EXPECT_EQ(nullptr, RegKey.GetRegKey());
	ASSERT_TRUE(RegKey.OpenRegKey(L"Option\\Interface", true));
	EXPECT_TRUE(RegKey.WriteValue(L"ScreenWidth", 1024));
	EXPECT_TRUE(KeyExists(L"Software\\KivoQPGame\\BedrockRegistryTest\\Option\\Interface"));

	// An empty item key is the main key itself.
	ASSERT_TRUE(RegKey.OpenRegKey(L"", true));
	EXPECT_TRUE(RegKey.WriteString(L"InstallPath", L"C:\\Games\\Suite"));
	HKEY hMain;
	ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, kMainKeyPath, 0, KEY_READ, &hMain));
	WCHAR szPath[64];
	DWORD dwBytes = sizeof(szPath), dwType = 0;
	EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(hMain, L"InstallPath", NULL, &dwType, (BYTE*)szPath, &dwBytes));
	EXPECT_EQ(DWORD(REG_SZ), dwType);
	// The 14 characters and the terminator make 30 bytes; sizeof of the literal counts the
	// terminator too.
	EXPECT_EQ(sizeof(L"C:\\Games\\Suite"), dwBytes) << "texts are stored with their terminator";
	RegCloseKey(hMain);

	// The three-argument form names its own main key.
	CQXRegKey Other;
	ASSERT_TRUE(Other.OpenRegKey(L"BedrockRegistryTest\\Playdeck", L"Option", true));
	EXPECT_TRUE(KeyExists(L"Software\\KivoQPGame\\BedrockRegistryTest\\Playdeck\\Option"));
	// Naming a main key in the call affects that one open; the name shared by the process stays as
	// it was.
	EXPECT_STREQ(kMainKey, CQXRegKey::GetMainKeyName());

	// A path longer than a key path may be is refused instead of cut to another key.
	std::wstring longItem(260, L'k');
	EXPECT_FALSE(Other.OpenRegKey(longItem.c_str(), true));
}

TEST_F(RegKeyTest, TypedValuesGiveTheDefaultForAnotherType)
{
	CQXRegKey RegKey;
	ASSERT_TRUE(RegKey.OpenRegKey(L"Values", true));
	EXPECT_TRUE(RegKey.WriteValue(L"Number", 42));
	EXPECT_TRUE(RegKey.WriteString(L"Text", L"5"));
	BYTE cbBlock[] = { 1, 2, 3, 4, 5 };
	EXPECT_TRUE(RegKey.WriteBinary(L"Block", cbBlock, sizeof(cbBlock)));

	EXPECT_EQ(42u, RegKey.GetValue(L"Number", 7));
	EXPECT_EQ(7u, RegKey.GetValue(L"Text", 7)) << "a REG_SZ \"5\" is not a number";
	EXPECT_EQ(7u, RegKey.GetValue(L"Missing", 7));

	WCHAR szText[8] = L"default";
	// The value exists but is a REG_DWORD. The caller's text survives, so a default can be put
	// into the buffer before the read.
	EXPECT_EQ(0u, RegKey.GetString(L"Number", szText, 8));
	EXPECT_STREQ(L"default", szText);
	EXPECT_EQ(2u, RegKey.GetString(L"Text", szText, 8)) << "the terminator is counted";
	EXPECT_STREQ(L"5", szText);

	BYTE cbRead[8] = {};
	EXPECT_EQ(5u, RegKey.GetBinary(L"Block", cbRead, sizeof(cbRead)));
	EXPECT_EQ(0, memcmp(cbBlock, cbRead, 5));
	// Five bytes do not fit into four, and the block is refused whole instead of being cut.
	EXPECT_EQ(0u, RegKey.GetBinary(L"Block", cbRead, 4));
	EXPECT_EQ(0u, RegKey.GetBinary(L"Text", cbRead, sizeof(cbRead)));

	EXPECT_TRUE(RegKey.DeleteValue(L"Number"));
	EXPECT_FALSE(RegKey.DeleteValue(L"Number"));
	EXPECT_EQ(9u, RegKey.GetValue(L"Number", 9));
}

TEST_F(RegKeyTest, TextThatDoesNotFitTheBufferLeavesTheCallersText)
{
	CQXRegKey RegKey;
	ASSERT_TRUE(RegKey.OpenRegKey(L"Texts", true));
	ASSERT_TRUE(RegKey.WriteString(L"Name", L"Lobby Player"));
	WCHAR szName[8] = L"Guest";
	// The name needs 13 cells with its terminator, and the buffer has 8.
	EXPECT_EQ(0u, RegKey.GetString(L"Name", szName, 8));
	EXPECT_STREQ(L"Guest", szName);

	// A text stored without a terminator: it is terminated when there is room, else refused.
	// (Wine adds a terminator of its own when the character behind the data is one.)
	ASSERT_TRUE(RegSetValueExW(RegKey, L"Bare", 0, REG_SZ, (const BYTE*)L"abcdX", 8) == ERROR_SUCCESS);
	WCHAR szBare[5];
	wmemset(szBare, L'#', 5);
	// The result is 4 and not 5 because the terminator was added by the read and was not part of
	// the stored value. Compare the text "5" above, which was stored with one and counts as 2.
	EXPECT_EQ(4u, RegKey.GetString(L"Bare", szBare, 5));
	EXPECT_STREQ(L"abcd", szBare);
	WCHAR szExact[4] = { L'#', L'#', L'#', L'#' };
	// The four characters would fill the buffer and leave no cell for a terminator.
	EXPECT_EQ(0u, RegKey.GetString(L"Bare", szExact, 4));
	EXPECT_EQ(L'#', szExact[0]);
}

TEST_F(RegKeyTest, ScrambledTextsRoundTripAndOverlongOnesAreReported)
{
	CQXRegKey RegKey;
	ASSERT_TRUE(RegKey.OpenRegKey(L"Scrambled", true));
	ASSERT_TRUE(RegKey.WriteEncryptString(L"Server", L"服务器一"));
	WCHAR szStored[600];
	// Four characters are padded to eight positions: 64 digits, and the stored terminator makes
	// 65.
	ASSERT_EQ(65u, RegKey.GetString(L"Server", szStored, 600));
	EXPECT_EQ(std::wstring(L"0004"), std::wstring(szStored).substr(0, 4));
	WCHAR szText[64];
	EXPECT_EQ(4u, RegKey.GetEncryptString(L"Server", szText, 64));
	EXPECT_STREQ(L"服务器一", szText);

	// 65 characters do not fit the form: an empty text is stored, and the write says so.
	std::wstring tooLong(65, L'z');
	EXPECT_FALSE(RegKey.WriteEncryptString(L"Long", tooLong.c_str()));
	// The count of 1 is the terminator alone, so the value exists and holds an empty text.
	EXPECT_EQ(1u, RegKey.GetString(L"Long", szStored, 600));
	// Something must stand in the buffer, or the check for an empty text below would pass without
	// the read clearing it.
	wcscpy(szText, L"x");
	EXPECT_EQ(0u, RegKey.GetEncryptString(L"Long", szText, 64));
	EXPECT_STREQ(L"", szText);
	EXPECT_EQ(0u, RegKey.GetEncryptString(L"Missing", szText, 64));

	ASSERT_TRUE(RegKey.WriteString(L"Plain", L"not scrambled"));
	// A readable text that is not a scrambled form gives the same answer as a missing value: 0 and
	// an empty buffer.
	EXPECT_EQ(0u, RegKey.GetEncryptString(L"Plain", szText, 64));
	EXPECT_STREQ(L"", szText);
}

TEST_F(RegKeyTest, RecurseDeleteRemovesTheWholeTree)
{
	CQXRegKey RegKey;
	ASSERT_TRUE(RegKey.OpenRegKey(L"Tree", true));
	// Two branches under the held key, one of them three levels deep, so that the deletion has to
	// descend and must leave the neighbour E alone.
	for (LPCWSTR pszSub : { L"A", L"A\\B", L"A\\B\\C", L"A\\D", L"E" })
	{
		HKEY hSub = RegKey.CreateItemKey(pszSub);
		ASSERT_NE(nullptr, hSub);
		RegSetValueExW(hSub, L"v", 0, REG_SZ, (const BYTE*)L"x", 4);
		// CreateItemKey hands the handle to the caller, so each one is closed here.
		RegCloseKey(hSub);
	}
	WCHAR szName[32];
	// The enumeration lists direct sub keys only: A and E, but not B, C or D.
	EXPECT_TRUE(RegKey.EnumItemString(0, szName, 32));
	EXPECT_STREQ(L"A", szName);
	EXPECT_TRUE(RegKey.EnumItemString(1, szName, 32));
	EXPECT_STREQ(L"E", szName);
	EXPECT_FALSE(RegKey.EnumItemString(2, szName, 32));
	EXPECT_STREQ(L"", szName);

	HKEY hItem = RegKey.OpenItemKey(L"A\\B");
	ASSERT_NE(nullptr, hItem);
	CQXRegKey Second;
	// Second holds no key yet, which matters because Attach does not close an earlier one. From
	// here on Second owns the handle and CloseRegKey closes it, so hItem must not be closed again.
	EXPECT_EQ(hItem, Second.Attach(hItem));
	EXPECT_TRUE(Second.EnumItemString(0, szName, 32));
	EXPECT_STREQ(L"C", szName);
	Second.CloseRegKey();

	EXPECT_TRUE(RegKey.RecurseDeleteKey(L"A"));
	EXPECT_FALSE(KeyExists(L"Software\\KivoQPGame\\BedrockRegistryTest\\Tree\\A"));
	EXPECT_TRUE(KeyExists(L"Software\\KivoQPGame\\BedrockRegistryTest\\Tree\\E"));
	EXPECT_FALSE(RegKey.RecurseDeleteKey(L"A"));
	EXPECT_EQ(nullptr, RegKey.OpenItemKey(L"A"));

	// After Detach the holder no longer closes the key, so the test has to.
	HKEY hHeld = RegKey.Detach();
	EXPECT_EQ(nullptr, RegKey.GetRegKey());
	RegCloseKey(hHeld);
}

namespace {

// Writes a fresh INI file for each test through the system's own call, so the reader is checked
// against data it did not produce.
class IniDataTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The path from GetTempPathW ends with a backslash, so the file name can be appended
		// directly. A full path is needed: the profile functions look for a bare file name in the
		// Windows directory.
		GetTempPathW(MAX_PATH, m_szPath);
		wcscat(m_szPath, L"bedrock_ini_test.ini");
		DeleteFileW(m_szPath);
		WCHAR szScrambled[513];
		CQXEncrypt::XorEncrypt(L"游戏服务器", szScrambled, 513);
		Write(L"Server", L"Name", szScrambled);
		// The length word says 5, which needs 64 digits, but there are only 8.
		Write(L"Server", L"Bad", L"0005ABCD");
		Write(L"Server", L"Port", L"8100");
		Write(L"Server", L"Title", L"主服务器");
		Write(L"Layout", L"Point", L"12,x,34");
		Write(L"Layout", L"Negative", L"-5,7");
		Write(L"Layout", L"Rect", L"1 2 300 400");
		Write(L"Layout", L"Color", L"255,128,1");
		Write(L"Layout", L"BigColor", L"300,0,0");
		Write(L"Layout", L"Empty", L"");
		m_Ini.SetIniFilePath(m_szPath);
	}
	void TearDown() override { DeleteFileW(m_szPath); }
	void Write(LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszValue)
	{
		WritePrivateProfileStringW(pszSection, pszKey, pszValue, m_szPath);
	}

	WCHAR m_szPath[MAX_PATH];
	CQXIniData m_Ini;
};

} // namespace

TEST_F(IniDataTest, TextsNumbersAndScrambledTexts)
{
	EXPECT_STREQ(m_szPath, m_Ini.GetIniFilePath());
	WCHAR szText[64];
	EXPECT_STREQ(L"主服务器", m_Ini.ReadString(L"Server", L"Title", L"none", szText, 64));
	EXPECT_STREQ(L"none", m_Ini.ReadString(L"Server", L"Missing", L"none", szText, 64));
	// Three cells hold two characters and the terminator.
	EXPECT_STREQ(L"主服", m_Ini.ReadString(L"Server", L"Title", L"none", szText, 3));
	EXPECT_EQ(8100u, m_Ini.ReadInt(L"Server", L"Port", 1));
	EXPECT_EQ(1u, m_Ini.ReadInt(L"Server", L"Missing", 1));

	EXPECT_STREQ(L"游戏服务器", m_Ini.ReadEncryptString(L"Server", L"Name", L"dflt", szText, 64));
	EXPECT_STREQ(L"dflt", m_Ini.ReadEncryptString(L"Server", L"Bad", L"dflt", szText, 64));
	EXPECT_STREQ(L"dflt", m_Ini.ReadEncryptString(L"Server", L"Missing", L"dflt", szText, 64));
	EXPECT_STREQ(L"df", m_Ini.ReadEncryptString(L"Server", L"Name", L"dflt", szText, 3))
		<< "a form that does not fit gives the default, cut to the buffer";
}

TEST_F(IniDataTest, StructuredValuesSkipEverythingButDigits)
{
	POINT Point;
	// The x between the commas does not count as a number, so 34 becomes y.
	EXPECT_TRUE(m_Ini.ReadPoint(Point, L"Layout", L"Point"));
	EXPECT_EQ(12, Point.x);
	EXPECT_EQ(34, Point.y);
	EXPECT_TRUE(m_Ini.ReadPoint(Point, L"Layout", L"Negative"));
	EXPECT_EQ(5, Point.x) << "a minus sign is skipped like any other character";
	EXPECT_EQ(7, Point.y);
	SIZE Size;
	EXPECT_TRUE(m_Ini.ReadSize(Size, L"Layout", L"Point"));
	EXPECT_EQ(12, Size.cx);
	EXPECT_EQ(34, Size.cy);
	EXPECT_FALSE(m_Ini.ReadPoint(Point, L"Layout", L"Empty"));
	// A failed read sets the structure to zero; the 5 from the read before does not remain.
	EXPECT_EQ(0, Point.x);
	EXPECT_FALSE(m_Ini.ReadSize(Size, L"Layout", L"Missing"));
	EXPECT_EQ(0, Size.cy);

	RECT Rect;
	EXPECT_TRUE(m_Ini.ReadRect(Rect, L"Layout", L"Rect"));
	EXPECT_EQ(1, Rect.left);
	EXPECT_EQ(2, Rect.top);
	EXPECT_EQ(300, Rect.right);
	EXPECT_EQ(400, Rect.bottom);
	EXPECT_FALSE(m_Ini.ReadRect(Rect, L"Layout", L"Missing"));
	EXPECT_EQ(0, Rect.right);

	COLORREF crColor = 1;
	EXPECT_TRUE(m_Ini.ReadColor(crColor, L"Layout", L"Color"));
	// 255 is FF in bits 16-23, 128 is 80 in bits 8-15 and 1 is 01 in the lowest byte. The RGB
	// macro places its arguments the other way round, with the first in the lowest byte.
	EXPECT_EQ(COLORREF(0xFF8001), crColor);
	EXPECT_TRUE(m_Ini.ReadColor(crColor, L"Layout", L"BigColor"));
	// 300 is 0x12C, and its low byte 0x2C is what remains.
	EXPECT_EQ(COLORREF(0x2C0000), crColor) << "only the low byte of each number counts";
	EXPECT_FALSE(m_Ini.ReadColor(crColor, L"Layout", L"Empty"));
	EXPECT_EQ(0u, crColor);
}

TEST(IniData, SwitchStringToValueWalksTheText)
{
	CQXIniData Ini;
	LPCWSTR pszCursor = L"a12b-3,,456";
	EXPECT_EQ(12, Ini.SwitchStringToValue(pszCursor));
	// The cursor stays on the character that ended the number; the next call skips it.
	EXPECT_EQ(L'b', *pszCursor);
	EXPECT_EQ(3, Ini.SwitchStringToValue(pszCursor));
	// Both commas are skipped together, so an empty field between separators yields no zero of its
	// own.
	EXPECT_EQ(456, Ini.SwitchStringToValue(pszCursor));
	EXPECT_EQ(0, *pszCursor);
	EXPECT_EQ(0, Ini.SwitchStringToValue(pszCursor));
	LPCWSTR pszNoDigits = L"abc";
	// A text without digits gives the same 0 as a written zero; only the cursor, now at the end,
	// has moved.
	EXPECT_EQ(0, Ini.SwitchStringToValue(pszNoDigits));
	EXPECT_EQ(0, *pszNoDigits);
	LPCWSTR pszNull = NULL;
	EXPECT_EQ(0, Ini.SwitchStringToValue(pszNull));
}
