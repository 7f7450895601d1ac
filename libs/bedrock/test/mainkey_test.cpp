// The shared main key of the registry holders: the application's name, else the program's
// file name, fixed by the first holder unless set before.
#include <afxwin.h>
#include <QXRegKey.h>
#include <gtest/gtest.h>

#ifdef KIVO_TEST_APP_NAME
// The application object names the application, as a program of the suite does.
CWinApp theApp(KIVO_TEST_APP_NAME);
#endif

TEST(MainKey, FirstHolderTakesTheApplicationNameAndSetNameHolds)
{
	EXPECT_STREQ(L"", CQXRegKey::GetMainKeyName());
	{
		CQXRegKey First;
	}
	EXPECT_STREQ(KIVO_EXPECTED_MAIN_KEY, CQXRegKey::GetMainKeyName());

	CQXRegKey RegKey;
	ASSERT_TRUE(RegKey.OpenRegKey(L"Option", true));
	HKEY hKey;
	ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER,
		L"Software\\KivoQPGame\\" KIVO_EXPECTED_MAIN_KEY L"\\Option", 0, KEY_READ, &hKey));
	RegCloseKey(hKey);
	RegKey.CloseRegKey();
	RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\KivoQPGame\\" KIVO_EXPECTED_MAIN_KEY);

	// A name set later holds for every later holder; it is cut to 63 characters.
	CQXRegKey::SetMainKeyName(L"Playdeck");
	CQXRegKey Second;
	EXPECT_STREQ(L"Playdeck", CQXRegKey::GetMainKeyName());
	std::wstring longName(80, L'n');
	CQXRegKey::SetMainKeyName(longName.c_str());
	EXPECT_EQ(longName.substr(0, 63), CQXRegKey::GetMainKeyName());
}
