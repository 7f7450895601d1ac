// Roster.dll loaded by name, as the lobby and the in-game frame load it: every creation
// function through its loader, and refusals of interfaces and versions it does not answer.
#include <RosterInterface.h>
#include <gtest/gtest.h>

namespace {

// An identifier no Roster component answers.
const GUID IID_IUnknownOther = { 0x11111111, 0x2222, 0x3333, { 4, 4, 4, 4, 4, 4, 4, 4 } };

} // namespace

// Checks that the module's components can be created from outside and that wrong requests get
// nothing. The first test makes four objects through their helpers and lets both managers and the
// level parser work with one user's data. The second fetches each creation function by name and
// tries it with a foreign identifier, with versions that are too new and with an older one.
TEST(RosterLoader, EveryComponentComesThroughItsLoader)
{
	CPlazaUserManagerHelper PlazaManager;
	ASSERT_TRUE(PlazaManager.CreateInstance());
	CGameUserManagerHelper GameManager;
	ASSERT_TRUE(GameManager.CreateInstance());
	CGameLevelParserHelper LevelParser;
	ASSERT_TRUE(LevelParser.CreateInstance());
	CUserOrderParserHelper OrderParser;
	ASSERT_TRUE(OrderParser.CreateInstance());

	EXPECT_STREQ(L"VIP会员", OrderParser->GetMemberDescribe(5));
	tagUserInfo Info;
	memset(&Info, 0, sizeof(Info));
	Info.dwUserID = 77;
	Info.wChairID = 1;
	Info.cbUserStatus = US_SIT;
	wcscpy(Info.szNickName, L"玩家");
	tagCustomFaceInfo Face;
	memset(&Face, 0, sizeof(Face));
	IClientUserItem* pRoomUser = PlazaManager->ActiveUserItem(Info, Face);
	ASSERT_NE(nullptr, pRoomUser);
	IClientUserItem* pTableUser = GameManager->ActiveUserItem(Info, Face, COMPANION_BLOCKED, L"");
	ASSERT_NE(nullptr, pTableUser);
	EXPECT_EQ(COMPANION_BLOCKED, pTableUser->GetUserCompanion());
	Info.UserScore.lScore = 100000;
	// The parser reads the score from the item's own record, so it must be changed there; 100000
	// falls in the 经理 level.
	pRoomUser->GetUserInfo()->UserScore.lScore = 100000;
	EXPECT_STREQ(L"经理", LevelParser->GetLevelDescribe(pRoomUser));
}

TEST(RosterLoader, CreationFunctionsRefuseWhatTheyDoNotAnswer)
{
	HMODULE hRoster = LoadLibraryW(ROSTER_MODULE_NAME);
	ASSERT_NE(nullptr, hRoster);
	const char* const names[] = { "CreateClientUserItem", "CreatePlazaUserManager", "CreateGameUserManager",
		"CreateGameLevelParser", "CreateUserOrderParser" };
	for (const char* pszName : names)
	{
		SCOPED_TRACE(pszName);
		ModuleCreateProc* pCreate = reinterpret_cast<ModuleCreateProc*>(GetProcAddress(hRoster, pszName));
		ASSERT_NE(nullptr, pCreate);
		EXPECT_EQ(nullptr, pCreate(IID_IUnknownOther, VER_IUnknownEx));
		// A first number of 7, and in the next line a last number of 1, are refused, whereas 6, 1,
		// 0, 0 below is accepted.
		EXPECT_EQ(nullptr, pCreate(IID_IUnknownEx, INTERFACE_VERSION(7, 1, 1, 0)));
		EXPECT_EQ(nullptr, pCreate(IID_IUnknownEx, INTERFACE_VERSION(6, 1, 1, 1)));
		IUnknownEx* pObject = static_cast<IUnknownEx*>(pCreate(IID_IUnknownEx, INTERFACE_VERSION(6, 1, 0, 0)));
		ASSERT_NE(nullptr, pObject) << "an older sub version is answered";
		// The object's code lives in the module, so it has to be released before FreeLibrary.
		pObject->Release();
	}
	FreeLibrary(hRoster);

	CGameLevelParserHelper Parser;
	// Set before CreateInstance, which asks for this version; the refusal must leave a non-empty
	// error text.
	Parser.m_dwVersion = INTERFACE_VERSION(6, 2, 0, 0);
	EXPECT_FALSE(Parser.CreateInstance());
	EXPECT_NE(0, Parser.GetErrorDescribe()[0]);
}
