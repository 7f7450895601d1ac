// The lobby options and the per-kind and per-server parameters, in the test prefix's registry
// below a main key of the test's own.
#include <ParameterGlobal.h>
#include <QXEncrypt.h>
#include <QXRegKey.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// SetUp makes this the main key for the options, and CleanUp deletes its whole tree, so it must
// not be a name that a real program uses.
const WCHAR kMainKey[] = L"AlmanacOptionTest";
// The trailing backslash matters: KeyPath appends the main key directly to this text.
const WCHAR kRoot[] = L"Software\\KivoQPGame\\";
// Main keys of the games the tests enter (the part of the program name before its ".").
const WCHAR* const kGameKeys[] = { L"AlmanacLandlord", L"AlmanacTwentyCh", L"AlmanacChess" };

// Joins root, main key and item, as in Software\KivoQPGame\AlmanacChess\ServerOption. A NULL or
// empty item gives the path of the main key itself, which is what the tree deletions in CleanUp
// need.
std::wstring KeyPath(LPCWSTR pszMain, LPCWSTR pszItem)
{
	std::wstring strPath = std::wstring(kRoot) + pszMain;
	if (pszItem != NULL && pszItem[0] != 0) strPath += std::wstring(L"\\") + pszItem;
	return strPath;
}

// Opening a key does not create it, so the check leaves the registry as it was. Any failure to
// open counts as a missing key.
bool KeyExists(const std::wstring& strPath)
{
	HKEY hKey;
	if (RegOpenKeyExW(HKEY_CURRENT_USER, strPath.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS) return false;
	RegCloseKey(hKey);
	return true;
}

// Puts a number in place before a load, creating the key and its missing parents. The default main
// key is the lobby's; the per-kind test passes a game's key instead.
void SetDword(LPCWSTR pszItem, LPCWSTR pszName, DWORD dwValue, LPCWSTR pszMain = kMainKey)
{
	HKEY hKey;
	// A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
	// without the value.
	ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath(pszMain, pszItem).c_str(), 0, NULL, 0,
		KEY_WRITE, NULL, &hKey, NULL));
	RegSetValueExW(hKey, pszName, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof(dwValue));
	RegCloseKey(hKey);
}

// Type and byte count go to the registry unchecked, which lets a test store a text without its
// terminator or a block of arbitrary bytes.
void SetRaw(LPCWSTR pszItem, LPCWSTR pszName, DWORD dwType, const void* pData, DWORD dwBytes)
{
	HKEY hKey;
	ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, KeyPath(kMainKey, pszItem).c_str(), 0, NULL, 0,
		KEY_WRITE, NULL, &hKey, NULL));
	RegSetValueExW(hKey, pszName, 0, dwType, (const BYTE*)pData, dwBytes);
	RegCloseKey(hKey);
}

void SetText(LPCWSTR pszItem, LPCWSTR pszName, const std::wstring& strText)
{
	// The byte count includes the terminator: the text "5" is stored as 2 characters, or 4 bytes.
	SetRaw(pszItem, pszName, REG_SZ, strText.c_str(), DWORD((strText.size() + 1) * sizeof(WCHAR)));
}

// The stored value with its type; false when it is missing.
bool GetRaw(const std::wstring& strPath, LPCWSTR pszName, DWORD& dwType, std::vector<BYTE>& Data)
{
	HKEY hKey;
	if (RegOpenKeyExW(HKEY_CURRENT_USER, strPath.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS) return false;
	DWORD dwBytes = 0;
	// The first query passes no buffer and only asks for type and size; the buffer is then sized
	// for the second query, which fetches the bytes.
	LONG lResult = RegQueryValueExW(hKey, pszName, NULL, &dwType, NULL, &dwBytes);
	Data.resize(dwBytes);
	// An empty value skips the second query and keeps the first one's result, so it returns true
	// with an empty Data. The password test relies on this to tell an empty block from a missing
	// value.
	if (lResult == ERROR_SUCCESS && dwBytes > 0)
		lResult = RegQueryValueExW(hKey, pszName, NULL, &dwType, Data.data(), &dwBytes);
	RegCloseKey(hKey);
	return lResult == ERROR_SUCCESS;
}

// Returns 0xDEADBEEF for a missing value, another type or a size other than 4 bytes. No test
// expects that number, so each of these cases shows up as a failed comparison.
DWORD GetDword(const std::wstring& strPath, LPCWSTR pszName)
{
	DWORD dwType = 0;
	std::vector<BYTE> Data;
	if (!GetRaw(strPath, pszName, dwType, Data) || dwType != REG_DWORD || Data.size() != 4) return 0xDEADBEEF;
	return *(const DWORD*)Data.data();
}

// Compares at every byte offset rather than every second one, so wide text is found even where it
// starts at an odd position in the block.
bool Contains(const std::vector<BYTE>& Data, const void* pNeedle, size_t nBytes)
{
	if (Data.size() < nBytes) return false;
	// Adding on the left avoids an unsigned subtraction. With 10 bytes of data and a needle of 4,
	// the last start tried is 6.
	for (size_t i = 0; i + nBytes <= Data.size(); i++)
		if (memcmp(Data.data() + i, pNeedle, nBytes) == 0) return true;
	return false;
}

// The record is zeroed first, so a name shorter than the field is terminated. The copy stops at
// LEN_PROCESS_NAME characters, and a name that long would have no terminator.
tagGameKind MakeKind(WORD wKindID, LPCWSTR pszProcessName)
{
	tagGameKind Kind;
	memset(&Kind, 0, sizeof(Kind));
	Kind.wKindID = wKindID;
	wcsncpy(Kind.szProcessName, pszProcessName, LEN_PROCESS_NAME);
	return Kind;
}

tagGameServer MakeServer(WORD wServerID)
{
	tagGameServer Server;
	memset(&Server, 0, sizeof(Server));
	Server.wServerID = wServerID;
	return Server;
}

// Every test starts and ends with the test keys deleted. Cleaning in SetUp as well removes what an
// aborted earlier run left behind, which would otherwise be loaded in place of the defaults.
class ParameterTest : public testing::Test
{
protected:
	void SetUp() override
	{
		CleanUp();
		CQXRegKey::SetMainKeyName(kMainKey);
	}
	void TearDown() override { CleanUp(); }
	static void CleanUp()
	{
		// The result is ignored because a tree that does not exist is the usual case here.
		RegDeleteTreeW(HKEY_CURRENT_USER, KeyPath(kMainKey, NULL).c_str());
		// Only the games listed in kGameKeys are covered. A test that saves under another game's
		// name has to delete that key itself.
		for (LPCWSTR pszGame : kGameKeys) RegDeleteTreeW(HKEY_CURRENT_USER, KeyPath(pszGame, NULL).c_str());
	}
};

// Used on a freshly loaded object and again after a save and a load, so the stored defaults must
// survive the round trip. The expected values are written as literals, so a changed constant in
// the header makes the check fail: 3 for m_cbActionHitAutoJoin is HIT_ACTION_DEFAULT.
void ExpectDefaults(const CParameterGlobal& P)
{
	EXPECT_FALSE(P.m_bLogonAuto);
	EXPECT_TRUE(P.m_bWriteCookie);
	EXPECT_FALSE(P.m_bRemberPassword);
	EXPECT_EQ(0, P.m_cbInviteMode);
	EXPECT_EQ(0, P.m_cbMessageMode);
	EXPECT_EQ(3, P.m_cbActionHitAutoJoin);
	EXPECT_EQ(1, P.m_cbActionLeftDoubleList);
	EXPECT_EQ(0, P.m_wCloseDelay);
	EXPECT_EQ(0, P.m_wFinishValue);
	EXPECT_FALSE(P.m_bLimitDetest);
	EXPECT_FALSE(P.m_bLimitSameIP);
	EXPECT_FALSE(P.m_bNotifyUserInOut);
	EXPECT_TRUE(P.m_bNotifyFriendCome);
	EXPECT_TRUE(P.m_bSalienceTable);
	EXPECT_FALSE(P.m_bFullScreenBrowse);
	EXPECT_TRUE(P.m_bAllowSound);
	EXPECT_TRUE(P.m_bAllowBackMusic);
	EXPECT_TRUE(P.m_bAutoSitDown);
	EXPECT_FALSE(P.m_bAutoShowWhisper);
	EXPECT_TRUE(P.m_bSaveWhisperChat);
	EXPECT_TRUE(P.m_bSendWhisperByEnter);
	EXPECT_EQ(0x027B, P.m_wBossHotKey);
	EXPECT_EQ(0x007A, P.m_wWhisperHotKey);
	EXPECT_EQ(0u, P.m_crChatTX);
	EXPECT_EQ(0u, P.m_crWhisperTX);
	EXPECT_EQ(203, P.m_SkinRenderInfo.wColorH);
	EXPECT_EQ(0.0, P.m_SkinRenderInfo.dRectifyS);
	EXPECT_EQ(0.0, P.m_SkinRenderInfo.dRectifyB);
	EXPECT_EQ(0, P.m_cbProxyType);
	EXPECT_EQ(0, P.m_ProxyServer.wProxyPort);
	EXPECT_STREQ(L"", P.m_ProxyServer.szUserName);
	EXPECT_STREQ(L"", P.m_ProxyServer.szPassword);
	EXPECT_STREQ(L"", P.m_ProxyServer.szProxyServer);
	EXPECT_FALSE(P.m_bShowLoadWords);
}

} // namespace

TEST_F(ParameterTest, FirstInstanceIsTheProcessInstance)
{
	// Holds only while no other instance is alive in the process, so tests must keep their
	// instances local.
	EXPECT_EQ(nullptr, CParameterGlobal::GetInstance());
	{
		CParameterGlobal First;
		CParameterGlobal Second;
		EXPECT_EQ(&First, CParameterGlobal::GetInstance());
	}
	// Locals are destroyed in reverse order, Second before First. Once both are gone the static
	// pointer must be NULL and not point at the dead object.
	EXPECT_EQ(nullptr, CParameterGlobal::GetInstance());
}

TEST_F(ParameterTest, FreshInstallationGivesDefaultsAndSaveCreatesTheKeys)
{
	CParameterGlobal Parameter;
	Parameter.LoadParameter();
	ExpectDefaults(Parameter);
	EXPECT_FALSE(KeyExists(KeyPath(kMainKey, L"Option\\Interface"))) << "loading creates nothing";

	tagGameKind Kind = MakeKind(200, L"AlmanacLandlord.exe");
	// First use creates the object and tries to load it. The key check below shows that this, too,
	// creates nothing in the registry.
	CParameterGame* pGame = Parameter.GetParameterGame(&Kind);
	ASSERT_NE(nullptr, pGame);
	EXPECT_STREQ(L"AlmanacLandlord", pGame->m_szRegKeyName);
	EXPECT_FALSE(KeyExists(KeyPath(L"AlmanacLandlord", L"ServerOption")));

	Parameter.SaveParameter();
	EXPECT_TRUE(KeyExists(KeyPath(kMainKey, L"Option\\Interface")));
	EXPECT_TRUE(KeyExists(KeyPath(kMainKey, L"Option\\Golbal")));
	EXPECT_TRUE(KeyExists(KeyPath(kMainKey, L"Option\\ProxyServer")));
	EXPECT_TRUE(KeyExists(KeyPath(L"AlmanacLandlord", L"ServerOption")));
	EXPECT_EQ(1u, GetDword(KeyPath(kMainKey, L"Option\\Golbal"), L"WriteCookie"));
	EXPECT_EQ(0x027Bu, GetDword(KeyPath(kMainKey, L"Option\\Golbal"), L"BossHotKey"));
	// An adjustment of 0.0 is stored as (0.0 + 1) x 100 = 100, which keeps the stored number from
	// going negative.
	EXPECT_EQ(100u, GetDword(KeyPath(kMainKey, L"Option\\Interface"), L"RenderColorS"));
	EXPECT_EQ(5000u, GetDword(KeyPath(L"AlmanacLandlord", L"ServerOption"), L"MaxFleeRate"));
	// The registry holds the signed score as its unsigned bit pattern: -2147483646 is stored as
	// 0x80000002, hence the cast.
	EXPECT_EQ(DWORD(-2147483646L), GetDword(KeyPath(L"AlmanacLandlord", L"ServerOption"), L"MinGameScore"));

	// What was saved loads back as the same defaults.
	CParameterGlobal Again;
	Again.LoadParameter();
	ExpectDefaults(Again);
}

TEST_F(ParameterTest, StoredModesAreCorrectedOnLoad)
{
	struct Case
	{
		LPCWSTR pszItem;
		LPCWSTR pszName;
		DWORD dwStored;
		BYTE cbLoaded;
	};
	// A number that is no valid mode falls back to the field's default, not to the nearest mode:
	// MessageMode 5 gives 0, ActionHitAutoJoin 1 gives 3 and ActionLeftDoubleList 5 gives 1.
	const Case cases[] = {
		{ L"Option\\Golbal", L"InviteMode", 3, 0 },
		{ L"Option\\Golbal", L"InviteMode", 1, 1 },
		{ L"Option\\Golbal", L"InviteMode", 2, 2 },
		{ L"Option\\Golbal", L"InviteMode", 0x101, 1 },     // the low byte counts
		{ L"Option\\Golbal", L"MessageMode", 1, 1 },        // hide detested users survives a restart
		{ L"Option\\Golbal", L"MessageMode", 2, 2 },
		{ L"Option\\Golbal", L"MessageMode", 3, 3 },
		{ L"Option\\Golbal", L"MessageMode", 5, 0 },
		{ L"Option\\Golbal", L"ActionHitAutoJoin", 1, 3 },
		{ L"Option\\Golbal", L"ActionHitAutoJoin", 4, 4 },
		{ L"Option\\Golbal", L"ActionLeftDoubleList", 5, 1 },
		{ L"Option\\Golbal", L"ActionLeftDoubleList", 0, 0 },
		{ L"Option\\Golbal", L"ActionLeftDoubleList", 2, 2 },
		{ L"Option\\ProxyServer", L"ProxyType", 7, 0 },
		{ L"Option\\ProxyServer", L"ProxyType", 3, 3 },
		{ L"Option\\ProxyServer", L"ProxyType", 0x102, 0 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "stored " << c.dwStored);
		// Leaves each row with exactly one stored value, so the result cannot depend on the rows
		// before it.
		CleanUp();
		SetDword(c.pszItem, c.pszName, c.dwStored);
		CParameterGlobal Parameter;
		Parameter.LoadParameter();
		// No row expects 0xEE, so a row whose name matches none of the comparisons below fails
		// instead of passing by chance.
		BYTE cbLoaded = 0xEE;
		if (wcscmp(c.pszName, L"InviteMode") == 0) cbLoaded = Parameter.m_cbInviteMode;
		if (wcscmp(c.pszName, L"MessageMode") == 0) cbLoaded = Parameter.m_cbMessageMode;
		if (wcscmp(c.pszName, L"ActionHitAutoJoin") == 0) cbLoaded = Parameter.m_cbActionHitAutoJoin;
		if (wcscmp(c.pszName, L"ActionLeftDoubleList") == 0) cbLoaded = Parameter.m_cbActionLeftDoubleList;
		if (wcscmp(c.pszName, L"ProxyType") == 0) cbLoaded = Parameter.m_cbProxyType;
		EXPECT_EQ(c.cbLoaded, cbLoaded);
	}
}

TEST_F(ParameterTest, OptionsRoundTripAndMissingValuesKeepPresentOnes)
{
	CParameterGlobal Parameter;
	// Every value set here differs from its default, so a field that is not written or not read
	// back shows up as its default after the load.
	Parameter.m_bLogonAuto = true;
	Parameter.m_bWriteCookie = false;
	Parameter.m_cbInviteMode = 2;
	Parameter.m_cbMessageMode = 1;
	Parameter.m_cbActionHitAutoJoin = 4;
	Parameter.m_cbActionLeftDoubleList = 2;
	Parameter.m_bLimitDetest = true;
	Parameter.m_bNotifyFriendCome = false;
	Parameter.m_bSalienceTable = false;
	Parameter.m_bFullScreenBrowse = true;
	Parameter.m_bSendWhisperByEnter = false;
	Parameter.m_wBossHotKey = 0x0241;
	Parameter.m_wWhisperHotKey = 0x0442;
	Parameter.m_crChatTX = RGB(10, 20, 30);
	Parameter.m_crWhisperTX = RGB(200, 100, 50);
	Parameter.m_SkinRenderInfo.wColorH = 120;
	// -0.25 and 0.5 are exact in binary, which is why they can be compared with EXPECT_DOUBLE_EQ
	// after loading.
	Parameter.m_SkinRenderInfo.dRectifyS = -0.25;
	Parameter.m_SkinRenderInfo.dRectifyB = 0.5;
	Parameter.m_cbProxyType = 3;
	Parameter.m_ProxyServer.wProxyPort = 1080;
	wcscpy(Parameter.m_ProxyServer.szUserName, L"代理用户");
	wcscpy(Parameter.m_ProxyServer.szProxyServer, L"proxy.example.com");
	// Not stored: a new run starts them at their defaults.
	Parameter.m_bRemberPassword = true;
	Parameter.m_wCloseDelay = 30;
	Parameter.SaveParameter();

	// (-0.25 + 1) x 100 is 75 and (0.5 + 1) x 100 is 150.
	EXPECT_EQ(75u, GetDword(KeyPath(kMainKey, L"Option\\Interface"), L"RenderColorS"));
	EXPECT_EQ(150u, GetDword(KeyPath(kMainKey, L"Option\\Interface"), L"RenderColorB"));

	CParameterGlobal Loaded;
	Loaded.LoadParameter();
	EXPECT_TRUE(Loaded.m_bLogonAuto);
	EXPECT_FALSE(Loaded.m_bWriteCookie);
	EXPECT_EQ(2, Loaded.m_cbInviteMode);
	EXPECT_EQ(1, Loaded.m_cbMessageMode);
	EXPECT_EQ(4, Loaded.m_cbActionHitAutoJoin);
	EXPECT_EQ(2, Loaded.m_cbActionLeftDoubleList);
	EXPECT_TRUE(Loaded.m_bLimitDetest);
	EXPECT_FALSE(Loaded.m_bNotifyFriendCome);
	EXPECT_FALSE(Loaded.m_bSalienceTable);
	EXPECT_TRUE(Loaded.m_bFullScreenBrowse);
	EXPECT_FALSE(Loaded.m_bSendWhisperByEnter);
	EXPECT_EQ(0x0241, Loaded.m_wBossHotKey);
	EXPECT_EQ(0x0442, Loaded.m_wWhisperHotKey);
	EXPECT_EQ(RGB(10, 20, 30), Loaded.m_crChatTX);
	EXPECT_EQ(RGB(200, 100, 50), Loaded.m_crWhisperTX);
	EXPECT_EQ(120, Loaded.m_SkinRenderInfo.wColorH);
	EXPECT_DOUBLE_EQ(-0.25, Loaded.m_SkinRenderInfo.dRectifyS);
	EXPECT_DOUBLE_EQ(0.5, Loaded.m_SkinRenderInfo.dRectifyB);
	EXPECT_EQ(3, Loaded.m_cbProxyType);
	EXPECT_EQ(1080, Loaded.m_ProxyServer.wProxyPort);
	EXPECT_STREQ(L"代理用户", Loaded.m_ProxyServer.szUserName);
	EXPECT_STREQ(L"proxy.example.com", Loaded.m_ProxyServer.szProxyServer);
	EXPECT_FALSE(Loaded.m_bRemberPassword);
	EXPECT_EQ(0, Loaded.m_wCloseDelay);

	// A value missing under an existing key keeps what the field holds.
	HKEY hKey;
	ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath(kMainKey, L"Option\\Golbal").c_str(), 0,
		KEY_SET_VALUE, &hKey));
	RegDeleteValueW(hKey, L"ChatTX");
	RegDeleteValueW(hKey, L"InviteMode");
	RegCloseKey(hKey);
	CParameterGlobal Kept;
	// Set before the load and different from both the default and the value saved above, so the
	// checks prove that loading neither resets the field first nor finds the deleted value.
	Kept.m_crChatTX = RGB(1, 2, 3);
	Kept.m_cbInviteMode = 1;
	Kept.LoadParameter();
	EXPECT_EQ(RGB(1, 2, 3), Kept.m_crChatTX);
	EXPECT_EQ(1, Kept.m_cbInviteMode);
	EXPECT_EQ(RGB(200, 100, 50), Kept.m_crWhisperTX);

	// A stored saturation of 150 loads as 0.5.
	SetDword(L"Option\\Interface", L"RenderColorS", 150);
	CParameterGlobal Skin;
	Skin.LoadParameter();
	// 150 / 100 - 1 = 0.5, the reverse of the calculation used when saving.
	EXPECT_DOUBLE_EQ(0.5, Skin.m_SkinRenderInfo.dRectifyS);

	// Values of another type than a number read as missing.
	SetText(L"Option\\Golbal", L"BossHotKey", L"5");
	CParameterGlobal Typed;
	Typed.LoadParameter();
	// The text is not converted to 5. The field keeps the default it was constructed with, since
	// the text replaced the 0x0241 saved earlier.
	EXPECT_EQ(0x027B, Typed.m_wBossHotKey);
}

// Every hundredth of the skin adjustments keeps its stored number through saving, loading and
// saving again: -0.90 is 10, never 9 (cutting (v + 1) x 100 loses a hundredth to rounding).
TEST_F(ParameterTest, SkinAdjustmentsKeepEveryHundredth)
{
	const std::wstring strInterface = KeyPath(kMainKey, L"Option\\Interface");
	// Counting in whole hundredths gives each adjustment from one division, without the error that
	// adding 0.01 repeatedly would build up.
	for (int nHundredths = -100; nHundredths <= 100; nHundredths++)
	{
		SCOPED_TRACE(nHundredths);
		CParameterGlobal Parameter;
		Parameter.m_SkinRenderInfo.dRectifyS = nHundredths / 100.0;
		// The opposite sign gives the two values different numbers in every round but 0, so
		// swapped values are noticed: at -90 the saturation is stored as 10 and the brightness as
		// 190.
		Parameter.m_SkinRenderInfo.dRectifyB = -nHundredths / 100.0;
		Parameter.SaveParameter();
		ASSERT_EQ(DWORD(100 + nHundredths), GetDword(strInterface, L"RenderColorS"));
		ASSERT_EQ(DWORD(100 - nHundredths), GetDword(strInterface, L"RenderColorB"));

		CParameterGlobal Loaded;
		Loaded.LoadParameter();
		// A tolerance is needed because the loaded value is rebuilt from a whole number and may
		// differ from the quotient in its last bits.
		EXPECT_NEAR(nHundredths / 100.0, Loaded.m_SkinRenderInfo.dRectifyS, 1e-9);
		EXPECT_NEAR(-nHundredths / 100.0, Loaded.m_SkinRenderInfo.dRectifyB, 1e-9);
		// What was read back is saved as the same number again.
		Loaded.SaveParameter();
		// The second save starts from the rebuilt value, so a small rounding error must not move
		// the number down by one with each run of the lobby.
		ASSERT_EQ(DWORD(100 + nHundredths), GetDword(strInterface, L"RenderColorS"));
		ASSERT_EQ(DWORD(100 - nHundredths), GetDword(strInterface, L"RenderColorB"));

		// With the values missing, loading keeps the adjustments the fields hold.
		HKEY hKey;
		ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, strInterface.c_str(), 0, KEY_SET_VALUE, &hKey));
		RegDeleteValueW(hKey, L"RenderColorS");
		RegDeleteValueW(hKey, L"RenderColorB");
		RegCloseKey(hKey);
		CParameterGlobal Kept;
		Kept.m_SkinRenderInfo.dRectifyS = nHundredths / 100.0;
		Kept.m_SkinRenderInfo.dRectifyB = -nHundredths / 100.0;
		Kept.LoadParameter();
		EXPECT_NEAR(nHundredths / 100.0, Kept.m_SkinRenderInfo.dRectifyS, 1e-9);
		EXPECT_NEAR(-nHundredths / 100.0, Kept.m_SkinRenderInfo.dRectifyB, 1e-9);
	}

	// Between two hundredths the number is cut toward zero.
	CParameterGlobal Between;
	Between.m_SkinRenderInfo.dRectifyS = -0.255;
	Between.m_SkinRenderInfo.dRectifyB = 0.259;
	Between.SaveParameter();
	// (-0.255 + 1) x 100 is 74.5 and is stored as 74; (0.259 + 1) x 100 is 125.9 and is stored as
	// 125, where rounding would give 126. The correction for rounding errors must therefore stay
	// far smaller than these fractions.
	EXPECT_EQ(74u, GetDword(strInterface, L"RenderColorS"));
	EXPECT_EQ(125u, GetDword(strInterface, L"RenderColorB"));
}

TEST_F(ParameterTest, ProxyPasswordIsStoredProtected)
{
	// The mix of Chinese and ASCII characters allows two searches below: the whole text in wide
	// characters and its ASCII part in single bytes.
	const WCHAR szPassword[] = L"代理密码Secret1";
	CParameterGlobal Parameter;
	wcscpy(Parameter.m_ProxyServer.szPassword, szPassword);
	Parameter.SaveParameter();

	DWORD dwType = 0;
	std::vector<BYTE> Stored;
	ASSERT_TRUE(GetRaw(KeyPath(kMainKey, L"Option\\ProxyServer"), L"Password", dwType, Stored));
	EXPECT_EQ(DWORD(REG_BINARY), dwType);
	// The length leaves out the terminator, so the text is also found when other bytes follow it
	// directly.
	EXPECT_FALSE(Contains(Stored, szPassword, wcslen(szPassword) * sizeof(WCHAR))) << "no clear text in the registry";
	const char szNarrow[] = "Secret1";
	EXPECT_FALSE(Contains(Stored, szNarrow, strlen(szNarrow)));

	CParameterGlobal Loaded;
	Loaded.LoadParameter();
	EXPECT_STREQ(szPassword, Loaded.m_ProxyServer.szPassword);

	// An empty password is an empty block and loads as empty.
	Loaded.m_ProxyServer.szPassword[0] = 0;
	Loaded.SaveParameter();
	ASSERT_TRUE(GetRaw(KeyPath(kMainKey, L"Option\\ProxyServer"), L"Password", dwType, Stored));
	EXPECT_EQ(DWORD(REG_BINARY), dwType);
	EXPECT_EQ(0u, Stored.size());
	CParameterGlobal Empty;
	// The old content shows that an existing but empty block clears the field, unlike a missing
	// value, which keeps what the field holds.
	wcscpy(Empty.m_ProxyServer.szPassword, L"stale");
	Empty.LoadParameter();
	EXPECT_STREQ(L"", Empty.m_ProxyServer.szPassword);

	// A block that does not unprotect gives no password.
	const BYTE cbGarbage[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
	// The type is the expected one, so the load gets as far as unprotecting the block and must
	// cope with that failing.
	SetRaw(L"Option\\ProxyServer", L"Password", REG_BINARY, cbGarbage, sizeof(cbGarbage));
	CParameterGlobal Broken;
	Broken.LoadParameter();
	EXPECT_STREQ(L"", Broken.m_ProxyServer.szPassword);
}

TEST_F(ParameterTest, OlderPasswordFormsAreReadAndReplacedOnSave)
{
	struct Case
	{
		const char* pszWhat;
		std::wstring strStored;
		LPCWSTR pszLoaded;
	};
	WCHAR szScrambled[600] = L"";
	// The scrambled form is made by the library itself, so the row follows its format; without it
	// the second case would have nothing to read.
	ASSERT_TRUE(CQXEncrypt::XorEncrypt(L"旧密码", szScrambled, _countof(szScrambled)));
	const Case cases[] = {
		{ "plain text", L"plainpass", L"plainpass" },
		{ "scrambled text", szScrambled, L"旧密码" },
		{ "plain text too long for the field", std::wstring(40, L'p'), L"" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.pszWhat);
		CleanUp();
		// The older forms are stored as text, while a save writes a binary block under the same
		// value name.
		SetText(L"Option\\ProxyServer", L"Password", c.strStored);
		CParameterGlobal Parameter;
		Parameter.LoadParameter();
		EXPECT_STREQ(c.pszLoaded, Parameter.m_ProxyServer.szPassword);

		// The next save leaves no clear or scrambled text behind.
		Parameter.SaveParameter();
		DWORD dwType = 0;
		std::vector<BYTE> Stored;
		ASSERT_TRUE(GetRaw(KeyPath(kMainKey, L"Option\\ProxyServer"), L"Password", dwType, Stored));
		// The changed type proves that the old text was replaced and not kept beside the new
		// block. In the row with 40 characters, the load gave an empty password and the save puts
		// that in place of the text.
		EXPECT_EQ(DWORD(REG_BINARY), dwType);
		CParameterGlobal Again;
		Again.LoadParameter();
		EXPECT_STREQ(c.pszLoaded, Again.m_ProxyServer.szPassword);
	}
}

TEST_F(ParameterTest, ProxyTextsAreBoundedToTheirFields)
{
	SetText(L"Option\\ProxyServer", L"UserName", std::wstring(40, L'u'));
	SetText(L"Option\\ProxyServer", L"ProxyServer", std::wstring(31, L's'));
	// A text stored without a terminator that fills the field exactly.
	std::wstring strFull(32, L'f');
	// 32 characters make 64 bytes and leave no room in the field for a terminator. The text is
	// refused whole rather than cut to 31 characters.
	SetRaw(L"Option\\ProxyServer", L"UserName", REG_SZ, strFull.c_str(), 32 * sizeof(WCHAR));
	CParameterGlobal Parameter;
	wcscpy(Parameter.m_ProxyServer.szUserName, L"old");
	Parameter.LoadParameter();
	EXPECT_STREQ(L"", Parameter.m_ProxyServer.szUserName) << "emptied first, and an oversized text is not taken";
	// 31 characters and the terminator take 32 places, so this text is still loaded whole.
	EXPECT_EQ(std::wstring(31, L's'), Parameter.m_ProxyServer.szProxyServer);
}

TEST_F(ParameterTest, PerKindParameters)
{
	// Stored before the first GetParameterGame, because the object reads its key only when it is
	// created.
	SetDword(L"ServerOption", L"MinWinRate", 4000, L"AlmanacChess");
	// Any number other than 0 loads as true, and the save further down writes it back as 1.
	SetDword(L"ServerOption", L"LimitWinRate", 7, L"AlmanacChess");
	// The negative score is stored as its unsigned bit pattern and must come back as -500, not as
	// a large positive number.
	SetDword(L"ServerOption", L"MinGameScore", DWORD(-500), L"AlmanacChess");

	CParameterGlobal Parameter;
	tagGameKind Chess = MakeKind(7, L"AlmanacChess.exe");
	CParameterGame* pChess = Parameter.GetParameterGame(&Chess);
	ASSERT_NE(nullptr, pChess);
	EXPECT_EQ(4000, pChess->m_wMinWinRate);
	EXPECT_TRUE(pChess->m_bLimitWinRate);
	EXPECT_EQ(-500, pChess->m_lMinGameScore);
	EXPECT_EQ(2147483647L, pChess->m_lMaxGameScore) << "missing values keep the defaults";
	EXPECT_EQ(5000, pChess->m_wMaxFleeRate);

	// One object per kind id, whatever room asks.
	tagGameKind ChessAgain = MakeKind(7, L"Other.exe");
	// The lookup goes by id alone: the other program name is ignored, and the object stays tied to
	// the AlmanacChess key.
	EXPECT_EQ(pChess, Parameter.GetParameterGame(&ChessAgain));
	EXPECT_EQ(nullptr, Parameter.GetParameterGame(NULL));

	// A name without a dot is cut to 15 characters; a name filling its field without a
	// terminator is read within the field.
	tagGameKind Long = MakeKind(8, L"AlmanacTwentyChars12");
	// 15 characters and the terminator fill the 16 places of LEN_PARAMETER_KEY.
	EXPECT_STREQ(L"AlmanacTwentyCh", Parameter.GetParameterGame(&Long)->m_szRegKeyName);
	tagGameKind Unterminated = MakeKind(9, L"");
	// Overwrites the whole field, including the terminator that MakeKind left, so the reader has
	// to stop at the field's length.
	wmemset(Unterminated.szProcessName, L'Z', LEN_PROCESS_NAME);
	EXPECT_STREQ(L"ZZZZZZZZZZZZZZZ", Parameter.GetParameterGame(&Unterminated)->m_szRegKeyName);

	// A name that would reach into another program's key gets no key at all.
	tagGameKind Escape = MakeKind(10, L"Lobby\\Option.exe");
	CParameterGame* pEscape = Parameter.GetParameterGame(&Escape);
	ASSERT_NE(nullptr, pEscape);
	EXPECT_STREQ(L"", pEscape->m_szRegKeyName);
	// Gives the object a value worth saving. The save below must still skip it, because it has no
	// key name.
	pEscape->m_wMinWinRate = 1234;

	pChess->m_wMaxFleeRate = 800;
	pChess->m_bLimitGameScore = true;
	// One call saves the lobby's options and the objects of all the kinds asked for above, so the
	// keys of several games are checked after it.
	Parameter.SaveParameter();
	EXPECT_EQ(800u, GetDword(KeyPath(L"AlmanacChess", L"ServerOption"), L"MaxFleeRate"));
	EXPECT_EQ(1u, GetDword(KeyPath(L"AlmanacChess", L"ServerOption"), L"LimitGameScore"));
	EXPECT_EQ(1u, GetDword(KeyPath(L"AlmanacChess", L"ServerOption"), L"LimitWinRate"));
	EXPECT_TRUE(KeyExists(KeyPath(L"AlmanacTwentyCh", L"ServerOption")));
	// With the backslash accepted, the filters would have gone to Lobby\Option\ServerOption, below
	// the key of another program.
	EXPECT_FALSE(KeyExists(KeyPath(L"Lobby", L"Option\\ServerOption")));
	EXPECT_FALSE(KeyExists(KeyPath(L"", L"ServerOption")));
	// This key is not in kGameKeys, so CleanUp would leave it behind in the registry.
	RegDeleteTreeW(HKEY_CURRENT_USER, KeyPath(L"ZZZZZZZZZZZZZZZ", NULL).c_str());

	// Copies carry every field.
	CParameterGame Copy(*pChess);
	EXPECT_EQ(800, Copy.m_wMaxFleeRate);
	EXPECT_STREQ(L"AlmanacChess", Copy.m_szRegKeyName);
}

TEST_F(ParameterTest, PerServerParametersAreKeptForTheRunOnly)
{
	CParameterGlobal Parameter;
	tagGameServer First = MakeServer(11), Second = MakeServer(12);
	CParameterServer* pFirst = Parameter.GetParameterServer(&First);
	CParameterServer* pSecond = Parameter.GetParameterServer(&Second);
	ASSERT_NE(nullptr, pFirst);
	ASSERT_NE(nullptr, pSecond);
	// Each server id has its own object, so a password set for one table server is not sent to the
	// other.
	EXPECT_NE(pFirst, pSecond);
	EXPECT_EQ(pFirst, Parameter.GetParameterServer(&First));
	EXPECT_EQ(nullptr, Parameter.GetParameterServer(NULL));
	EXPECT_FALSE(pFirst->m_bTakePassword);
	EXPECT_STREQ(L"", pFirst->m_szPassword);

	pFirst->m_bTakePassword = true;
	wcscpy(pFirst->m_szPassword, L"table");
	CParameterServer Copy(*pFirst);
	EXPECT_TRUE(Copy.m_bTakePassword);
	EXPECT_STREQ(L"table", Copy.m_szPassword);
	// Resets the copy, whose password is held in its own array and not shared with the original.
	Copy.DefaultParameter();
	EXPECT_FALSE(Copy.m_bTakePassword);
	EXPECT_STREQ(L"", Copy.m_szPassword);

	// pFirst still holds its password at this point, so the save has something it could wrongly
	// write.
	Parameter.SaveParameter();
	DWORD dwType;
	std::vector<BYTE> Data;
	// Nothing of the table password reaches the registry.
	HKEY hKey;
	ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_CURRENT_USER, KeyPath(kMainKey, NULL).c_str(), 0, KEY_READ, &hKey));
	DWORD dwSubKeys = 0;
	// Counts only the direct subkeys of the main key. The save creates Option there, and a key for
	// the servers would raise the count to 2.
	RegQueryInfoKeyW(hKey, NULL, NULL, NULL, &dwSubKeys, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
	RegCloseKey(hKey);
	EXPECT_EQ(1u, dwSubKeys) << "only the Option key";
	(void)dwType;
	(void)Data;
}
