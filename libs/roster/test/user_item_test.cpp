// One client user item: the derived figures, the note, the companion byte and the creation
// function.
#include <RosterInterface.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// Checks client user items obtained from CreateClientUserItem, with each test making its own
// object and releasing it at the end. Record data goes in by writing through the pointer from
// GetUserInfo and comes back through the getters, so that pointer must reach the item's own
// storage. The relation and the note go in through setters instead. ASSERT_NE ends a test before a
// null item is used, while the EXPECT checks let it run on to Release.
IClientUserItem* NewItem()
{
	return static_cast<IClientUserItem*>(CreateClientUserItem(IID_IClientUserItem, VER_IClientUserItem));
}

} // namespace

// State before any data is written: the strings are empty rather than null, and table and chair
// hold their INVALID markers, so a caller can read everything straight after creation.
TEST(ClientUserItem, FreshItemIsZeroWithoutTableOrChair)
{
	IClientUserItem* pItem = NewItem();
	ASSERT_NE(nullptr, pItem);
	EXPECT_EQ(INVALID_TABLE, pItem->GetTableID());
	EXPECT_EQ(INVALID_CHAIR, pItem->GetChairID());
	EXPECT_EQ(0u, pItem->GetUserID());
	EXPECT_EQ(0, pItem->GetUserScore());
	EXPECT_EQ(0, pItem->GetUserCompanion());
	EXPECT_STREQ(L"", pItem->GetUserNoteInfo());
	EXPECT_STREQ(L"", pItem->GetNickName());
	EXPECT_EQ(0, pItem->GetTrumpetCounts()[0]);
	EXPECT_EQ(0, pItem->GetTrumpetCounts()[1]);
	EXPECT_EQ(0u, pItem->GetCustomFaceInfo()->dwDataSize);
	pItem->Release();
}

TEST(ClientUserItem, CreationAnswersOnlyItsInterfacesAndVersions)
{
	IUnknownEx* pUnknown = static_cast<IUnknownEx*>(CreateClientUserItem(IID_IUnknownEx, VER_IUnknownEx));
	ASSERT_NE(nullptr, pUnknown);
	// The second interface is asked of the same object, and the test releases that object once,
	// through pUnknown. pItem must not be used after that call.
	IClientUserItem* pItem = static_cast<IClientUserItem*>(pUnknown->QueryInterface(IID_IClientUserItem,
		VER_IClientUserItem));
	EXPECT_NE(nullptr, pItem);
	EXPECT_EQ(nullptr, pUnknown->QueryInterface(IID_IPlazaUserManager, VER_IPlazaUserManager));
	pUnknown->Release();

	// Knowing the interface id is not enough: creation yields null for either of these versions.
	// The last check pairs another interface's id with that interface's own version, so there it
	// is the id that is refused.
	EXPECT_EQ(nullptr, CreateClientUserItem(IID_IClientUserItem, INTERFACE_VERSION(6, 2, 0, 0)));
	EXPECT_EQ(nullptr, CreateClientUserItem(IID_IClientUserItem, INTERFACE_VERSION(6, 1, 2, 0)));
	EXPECT_EQ(nullptr, CreateClientUserItem(IID_IGameUserManager, VER_IGameUserManager));
}

// Each row: the record's counters and orders, and the figures derived from them.
TEST(ClientUserItem, RatesAndOrderWeight)
{
	struct Case
	{
		DWORD dwWin, dwLost, dwDraw, dwFlee;
		BYTE cbMaster, cbCompanion, cbMember;
		DWORD dwPlayCount;
		float fWin, fLost, fDraw, fFlee;
		DWORD dwWeight;
	};
	// The weights fit master * 10000 + 1000 for COMPANION_FRIEND + member * 100. Row 0 gives 20000
	// + 1000 + 300 = 21300, and its 3 wins in 4 games give 75 percent. Row 1 has no games, so the
	// rates must be 0 instead of a division by zero. Row 3 shows that fled games count as played
	// and that COMPANION_BLOCKED adds nothing. Row 4 shows that a member order of 255 gives 25500
	// without wrapping at a byte.
	const Case cases[] = {
		{ 3, 1, 0, 0, 2, COMPANION_FRIEND, 3, 4, 75.0f, 25.0f, 0.0f, 0.0f, 21300 },
		{ 0, 0, 0, 0, 0, COMPANION_NONE, 5, 0, 0.0f, 0.0f, 0.0f, 0.0f, 500 },
		{ 1, 1, 1, 0, 0, COMPANION_DETEST, 0, 3, 100.0f / 3, 100.0f / 3, 100.0f / 3, 0.0f, 0 },
		{ 0, 0, 0, 8, 1, COMPANION_BLOCKED, 5, 8, 0.0f, 0.0f, 0.0f, 100.0f, 10500 },
		{ 0, 0, 0, 0, 0, COMPANION_FRIEND, 255, 0, 0.0f, 0.0f, 0.0f, 0.0f, 26500 },
		{ 0, 0, 0, 0, 1, COMPANION_NONE, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, 10000 },   // a master outweighs members
	};
	// One item serves all rows, so the loop has to set every input the figures depend on; a field
	// left out would keep the value of the row before.
	IClientUserItem* pItem = NewItem();
	ASSERT_NE(nullptr, pItem);
	for (size_t i = 0; i < _countof(cases); i++)
	{
		const Case& c = cases[i];
		SCOPED_TRACE(testing::Message() << "row " << i);
		tagUserInfo* pInfo = pItem->GetUserInfo();
		pInfo->UserScore.dwWinCount = c.dwWin;
		pInfo->UserScore.dwLostCount = c.dwLost;
		pInfo->UserScore.dwDrawCount = c.dwDraw;
		pInfo->UserScore.dwFleeCount = c.dwFlee;
		pInfo->cbMasterOrder = c.cbMaster;
		pInfo->cbMemberOrder = c.cbMember;
		pItem->SetUserCompanion(c.cbCompanion);
		EXPECT_EQ(c.dwPlayCount, pItem->GetUserPlayCount());
		EXPECT_FLOAT_EQ(c.fWin, pItem->GetUserWinRate());
		EXPECT_FLOAT_EQ(c.fLost, pItem->GetUserLostRate());
		EXPECT_FLOAT_EQ(c.fDraw, pItem->GetUserDrawRate());
		EXPECT_FLOAT_EQ(c.fFlee, pItem->GetUserFleeRate());
		EXPECT_EQ(c.dwWeight, pItem->GetOrderWeight());
		EXPECT_EQ(c.cbCompanion, pItem->GetUserCompanion()) << "every relation is kept as given";
	}
	pItem->Release();
}

TEST(ClientUserItem, RecordFieldsReadThroughTheInterface)
{
	IClientUserItem* pItem = NewItem();
	ASSERT_NE(nullptr, pItem);
	tagUserInfo* pInfo = pItem->GetUserInfo();
	pInfo->dwUserID = 7;
	pInfo->dwGameID = 70007;
	pInfo->dwGroupID = 3;
	wcscpy(pInfo->szNickName, L"玩家");
	wcscpy(pInfo->szGroupName, L"社团");
	wcscpy(pInfo->szUnderWrite, L"签名");
	pInfo->wFaceID = 12;
	pInfo->dwCustomFaceID = 99;
	pInfo->cbGender = 1;
	pInfo->cbMemberOrder = 4;
	pInfo->cbMasterOrder = 2;
	pInfo->wTableID = 5;
	pInfo->wChairID = 2;
	pInfo->cbUserStatus = US_PLAYING;
	// This score does not fit in 32 bits, so a getter that narrowed it would fail the check below.
	pInfo->UserScore.lScore = -1234567890123LL;
	// From here to dwUserValueB the values all differ, so a getter that reads a neighbouring score
	// field is caught.
	pInfo->UserScore.lSecondScore = 5;
	pInfo->UserScore.lInsureScore = 6;
	pInfo->UserScore.dwUserValueA = 8;
	pInfo->UserScore.dwExperience = 9;
	pInfo->UserScore.dwUserValueB = 10;
	// Writes through the returned pointer; the later read of 3 shows that it leads to the item's
	// own counters and not to a temporary copy.
	pItem->GetTrumpetCounts()[1] = 3;

	EXPECT_EQ(7u, pItem->GetUserID());
	EXPECT_EQ(70007u, pItem->GetGameID());
	EXPECT_EQ(3u, pItem->GetGroupID());
	EXPECT_STREQ(L"玩家", pItem->GetNickName());
	EXPECT_STREQ(L"社团", pItem->GetGroupName());
	EXPECT_STREQ(L"签名", pItem->GetUnderWrite());
	EXPECT_EQ(12, pItem->GetFaceID());
	EXPECT_EQ(99u, pItem->GetCustomFaceID());
	EXPECT_EQ(1, pItem->GetGender());
	EXPECT_EQ(4, pItem->GetMemberOrder());
	EXPECT_EQ(2, pItem->GetMasterOrder());
	EXPECT_EQ(5, pItem->GetTableID());
	EXPECT_EQ(2, pItem->GetChairID());
	EXPECT_EQ(US_PLAYING, pItem->GetUserStatus());
	EXPECT_EQ(-1234567890123LL, pItem->GetUserScore());
	EXPECT_EQ(5, pItem->GetUserScoreB());
	EXPECT_EQ(6, pItem->GetUserInsure());
	EXPECT_EQ(8u, pItem->GetUserValueA());
	EXPECT_EQ(9u, pItem->GetUserExperience());
	EXPECT_EQ(10u, pItem->GetUserValueB());
	EXPECT_EQ(3, pItem->GetTrumpetCounts()[1]);
	pItem->Release();
}

TEST(ClientUserItem, NoteIsCutToItsField)
{
	IClientUserItem* pItem = NewItem();
	ASSERT_NE(nullptr, pItem);
	// Forty characters are more than the note holds: the first 31 are kept and the rest dropped,
	// and the result still ends in a terminator, since it is compared as a string.
	const std::wstring strForty(40, L'注');
	pItem->SetUserNoteInfo(strForty.c_str());
	EXPECT_EQ(strForty.substr(0, 31), pItem->GetUserNoteInfo());
	pItem->SetUserNoteInfo(NULL);
	EXPECT_EQ(strForty.substr(0, 31), pItem->GetUserNoteInfo()) << "a NULL note changes nothing";
	// An empty string clears the note, unlike NULL, which leaves the old text in place.
	pItem->SetUserNoteInfo(L"");
	EXPECT_STREQ(L"", pItem->GetUserNoteInfo());
	pItem->Release();
}
