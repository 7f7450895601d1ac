// The room user manager: arrival order, marks from the companion store, the pool shared by
// every room of the process, and the events its owner hears.
#include "TestDoubles.h"
#include <RosterInterface.h>
#include <gtest/gtest.h>

namespace {

// Checks a room's user list from entry to departure. ActiveUserItem fills an item, takes mark and
// note from the companion store, tells the sink and, if a marked user's name or game id has
// changed, has the store record him again. DeleteUserItem tells the sink while the item is still
// readable and afterwards puts it in a pool that other managers draw from. The fixture connects
// store and sink before each test and releases the manager while both still exist.
class PlazaManagerTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_pManager = NewManager();
		ASSERT_NE(nullptr, m_pManager);
		ASSERT_TRUE(m_pManager->SetUserInformation(&m_Store));
		ASSERT_TRUE(m_pManager->SetUserManagerSink(&m_Sink));
	}
	void TearDown() override
	{
		// Runs before the store and the sink are destroyed with the fixture, so the manager does
		// not outlive what it points to. A failed SetUp may have left NULL.
		if (m_pManager != NULL) m_pManager->Release();
	}
	// Static and separate from SetUp, so a test can open a second room beside the fixture's.
	static IPlazaUserManager* NewManager()
	{
		return static_cast<IPlazaUserManager*>(CreatePlazaUserManager(IID_IPlazaUserManager, VER_IPlazaUserManager));
	}
	IClientUserItem* Enter(DWORD dwUserID, LPCWSTR pszNickName, IPlazaUserManager* pManager = NULL)
	{
		tagUserInfo Info = MakeUser(dwUserID, pszNickName);
		tagCustomFaceInfo Face;
		memset(&Face, 0, sizeof(Face));
		return (pManager != NULL ? pManager : m_pManager)->ActiveUserItem(Info, Face);
	}

	IPlazaUserManager* m_pManager = NULL;
	CTestCompanionStore m_Store;
	CTestUserSink m_Sink;
};

} // namespace

TEST_F(PlazaManagerTest, UsersKeepTheirOrderOfArrivalAndAreFound)
{
	IClientUserItem* pA = Enter(1, L"Alice");
	IClientUserItem* pB = Enter(2, L"Bob");
	IClientUserItem* pC = Enter(3, L"alice");
	ASSERT_TRUE(pA && pB && pC);
	EXPECT_EQ(3u, m_pManager->GetActiveUserCount());
	EXPECT_EQ(pA, m_pManager->EnumUserItem(0));
	EXPECT_EQ(pC, m_pManager->EnumUserItem(2));
	EXPECT_EQ(nullptr, m_pManager->EnumUserItem(3));

	EXPECT_EQ(pB, m_pManager->SearchUserByUserID(2));
	EXPECT_EQ(pB, m_pManager->SearchUserByGameID(100002));
	EXPECT_EQ(pA, m_pManager->SearchUserByNickName(L"Alice"));
	EXPECT_EQ(pC, m_pManager->SearchUserByNickName(L"alice")) << "names compare case-sensitively";
	EXPECT_EQ(nullptr, m_pManager->SearchUserByNickName(L"ALICE"));
	EXPECT_EQ(nullptr, m_pManager->SearchUserByNickName(NULL));
	EXPECT_EQ(nullptr, m_pManager->SearchUserByUserID(4));

	// Removing keeps the order of the others.
	EXPECT_TRUE(m_pManager->DeleteUserItem(pB));
	EXPECT_EQ(2u, m_pManager->GetActiveUserCount());
	EXPECT_EQ(pA, m_pManager->EnumUserItem(0));
	EXPECT_EQ(pC, m_pManager->EnumUserItem(1));
	// The item went to the pool and was not freed, so the old pointer can be passed again.
	EXPECT_FALSE(m_pManager->DeleteUserItem(pB)) << "a user no longer in the room";
	EXPECT_FALSE(m_pManager->DeleteUserItem(NULL));
	EXPECT_EQ((std::vector<std::string>{ "active", "active", "active", "delete" }), m_Sink.Kinds());
	EXPECT_EQ(2u, m_Sink.m_Events[3].dwUserID) << "the sink reads the user being removed";
	EXPECT_EQ(L"Bob", m_Sink.m_Events[3].strNickName);
}

TEST_F(PlazaManagerTest, MarksAndNotesComeFromTheStore)
{
	// Ids, game ids and names equal what Enter will pass (user 1 has game id 100001), so nothing
	// counts as changed.
	m_Store.Add(1, 100001, L"Alice", COMPANION_FRIEND, L"老朋友");
	m_Store.Add(2, 100002, L"Bob", COMPANION_DETEST, L"");
	m_Store.Add(3, 100003, L"Carol", COMPANION_BLOCKED, L"拉黑");

	IClientUserItem* pA = Enter(1, L"Alice");
	IClientUserItem* pB = Enter(2, L"Bob");
	IClientUserItem* pC = Enter(3, L"Carol");
	IClientUserItem* pD = Enter(4, L"Dave");
	EXPECT_EQ(COMPANION_FRIEND, pA->GetUserCompanion());
	EXPECT_STREQ(L"老朋友", pA->GetUserNoteInfo());
	EXPECT_EQ(COMPANION_DETEST, pB->GetUserCompanion());
	EXPECT_EQ(COMPANION_BLOCKED, pC->GetUserCompanion()) << "blocked is carried unchanged";
	EXPECT_STREQ(L"拉黑", pC->GetUserNoteInfo());
	EXPECT_EQ(COMPANION_NONE, pD->GetUserCompanion());
	EXPECT_STREQ(L"", pD->GetUserNoteInfo());
	EXPECT_TRUE(m_Store.m_Inserts.empty()) << "users as the store knows them are not recorded again";

	// Without a store nobody is marked.
	EXPECT_TRUE(m_pManager->SetUserInformation(NULL));
	// The name differs from the stored one, which would cause a new record if the store were still
	// connected.
	EXPECT_EQ(COMPANION_NONE, Enter(1, L"Alice again")->GetUserCompanion());
	EXPECT_TRUE(m_Store.m_Inserts.empty());
}

TEST_F(PlazaManagerTest, MarkedUsersWithNewNamesAreRecordedAgain)
{
	m_Store.Add(1, 100001, L"Alice", COMPANION_FRIEND, L"note");
	m_Store.Add(2, 100002, L"Bob", COMPANION_BLOCKED, L"");
	// Enter gives user 3 the game id 100003, so 555 is out of date while the name matches.
	m_Store.Add(3, 555, L"Carol", COMPANION_DETEST, L"");

	Enter(1, L"Alicia");        // new nick name
	Enter(2, L"bob");           // the comparison is exact
	Enter(3, L"Carol");         // new game id (the room's is 100003)
	ASSERT_EQ(3u, m_Store.m_Inserts.size());
	EXPECT_EQ(L"Alicia", m_Store.m_Inserts[0].strNickName);
	EXPECT_EQ(COMPANION_FRIEND, m_Store.m_Inserts[0].cbCompanion);
	// The store writes back what the item holds, so the manager has to copy mark and note into the
	// item first; otherwise the note would be lost here.
	EXPECT_EQ(L"note", m_Store.m_Inserts[0].strNote);
	EXPECT_EQ(COMPANION_BLOCKED, m_Store.m_Inserts[1].cbCompanion);
	EXPECT_EQ(100003u, m_Store.m_Inserts[2].dwGameID);
	EXPECT_EQ(COMPANION_DETEST, m_Store.m_Inserts[2].cbCompanion);
}

// The sink hears of the user first; the store records him again afterwards. A sink that sends
// the user away at once leaves nothing for the store to record.
TEST_F(PlazaManagerTest, SinkHearsOfTheUserBeforeTheStoreRecordsHimAgain)
{
	m_Store.Add(1, 100001, L"Alice", COMPANION_FRIEND, L"note");
	m_Store.Add(2, 100002, L"Bob", COMPANION_DETEST, L"");
	std::vector<size_t> insertsSeenBySink;
	// Notes how many inserts exist at the time of the event: 0 means that the sink came first.
	m_Sink.m_OnActive = [&](IClientUserItem*) { insertsSeenBySink.push_back(m_Store.m_Inserts.size()); };

	ASSERT_NE(nullptr, Enter(1, L"Alicia"));
	ASSERT_EQ(1u, insertsSeenBySink.size());
	EXPECT_EQ(0u, insertsSeenBySink[0]) << "the store was asked before the sink heard of the user";
	ASSERT_EQ(1u, m_Store.m_Inserts.size());
	EXPECT_EQ(1u, m_Store.m_Inserts[0].dwUserID);
	EXPECT_EQ(L"Alicia", m_Store.m_Inserts[0].strNickName);
	EXPECT_EQ(COMPANION_FRIEND, m_Store.m_Inserts[0].cbCompanion);

	// Deletes the user from within his own active event, so ActiveUserItem must find out that he
	// has gone before it turns to the store.
	m_Sink.m_OnActive = [&](IClientUserItem* pItem) { m_pManager->DeleteUserItem(pItem); };
	Enter(2, L"Bobby");
	EXPECT_EQ(1u, m_Store.m_Inserts.size()) << "a user who left at once is not recorded";
	EXPECT_EQ(nullptr, m_pManager->SearchUserByUserID(2));
	EXPECT_EQ(COMPANION_DETEST, m_Store.SearchCompanionInfo(2)->cbCompanion);
	EXPECT_STREQ(L"Bob", m_Store.SearchCompanionInfo(2)->szNickName);
}

TEST_F(PlazaManagerTest, ItemsOfUsersWhoLeftServeLaterUsersInEveryRoom)
{
	m_Store.Add(2, 100002, L"Bob", COMPANION_FRIEND, L"好友备注");
	IClientUserItem* pA = Enter(1, L"Alice");
	// Leaves a mark, a note and a count in the item, which the next user must not inherit.
	pA->SetUserCompanion(COMPANION_DETEST);
	pA->SetUserNoteInfo(L"old note");
	pA->GetTrumpetCounts()[0] = 5;
	ASSERT_TRUE(m_pManager->DeleteUserItem(pA));

	// The next user gets the same item, with everything of the former user gone.
	IClientUserItem* pB = Enter(2, L"Bob");
	EXPECT_EQ(pA, pB);
	EXPECT_EQ(2u, pB->GetUserID());
	EXPECT_EQ(COMPANION_FRIEND, pB->GetUserCompanion());
	EXPECT_STREQ(L"好友备注", pB->GetUserNoteInfo());
	EXPECT_EQ(0, pB->GetTrumpetCounts()[0]);

	IClientUserItem* pC = Enter(3, L"Carol");
	ASSERT_TRUE(m_pManager->DeleteUserItem(pC));
	EXPECT_EQ(nullptr, m_pManager->SearchUserByUserID(3));

	// Another room reuses the item; a room that closes gives its items to the pool as well.
	IPlazaUserManager* pOtherRoom = NewManager();
	ASSERT_NE(nullptr, pOtherRoom);
	IClientUserItem* pD = Enter(4, L"Dave", pOtherRoom);
	EXPECT_EQ(pC, pD);
	EXPECT_EQ(COMPANION_NONE, pD->GetUserCompanion());
	EXPECT_STREQ(L"", pD->GetUserNoteInfo());
	// Dave is still in this room, so closing it has to return his item, which Eve then gets in the
	// fixture's room.
	pOtherRoom->Release();
	EXPECT_EQ(pD, Enter(5, L"Eve"));
}

TEST_F(PlazaManagerTest, UpdatesTellTheSinkTheOldValues)
{
	IClientUserItem* pA = Enter(1, L"Alice");
	tagUserScore Score;
	memset(&Score, 0, sizeof(Score));
	// A first update makes the old value non-zero, so the 1000 seen after the second can only be
	// the previous score.
	Score.lScore = 1000;
	Score.dwWinCount = 3;
	ASSERT_TRUE(m_pManager->UpdateUserItemScore(pA, &Score));
	Score.lScore = 1500;
	ASSERT_TRUE(m_pManager->UpdateUserItemScore(pA, &Score));
	EXPECT_EQ(1500, pA->GetUserScore());
	EXPECT_EQ(1000, m_Sink.m_Events.back().LastScore.lScore) << "the sink can show the difference";

	tagUserStatus Status = { 7, 2, US_SIT };
	ASSERT_TRUE(m_pManager->UpdateUserItemStatus(pA, &Status));
	EXPECT_EQ(7, pA->GetTableID());
	EXPECT_EQ(2, pA->GetChairID());
	EXPECT_EQ(US_SIT, pA->GetUserStatus());
	// These are the entry values from MakeUser, which without a chair gives no table and US_FREE.
	EXPECT_EQ(INVALID_TABLE, m_Sink.m_Events.back().LastStatus.wTableID);
	EXPECT_EQ(US_FREE, m_Sink.m_Events.back().LastStatus.cbUserStatus);

	tagUserAttrib Attrib = { COMPANION_BLOCKED };
	ASSERT_TRUE(m_pManager->UpdateUserItemAttrib(pA, &Attrib));
	EXPECT_EQ(COMPANION_BLOCKED, pA->GetUserCompanion());
	// The second update shows that the old mark is the one just set, COMPANION_BLOCKED, and not
	// the one from entry.
	Attrib.cbCompanion = COMPANION_FRIEND;
	ASSERT_TRUE(m_pManager->UpdateUserItemAttrib(pA, &Attrib));
	EXPECT_EQ(COMPANION_BLOCKED, m_Sink.m_Events.back().cbLastCompanion);

	tagCustomFaceInfo Face;
	memset(&Face, 0, sizeof(Face));
	Face.dwDataSize = sizeof(Face.dwCustomFace);
	Face.dwCustomFace[0] = 0x00FF0000;
	ASSERT_TRUE(m_pManager->UpdateUserCustomFace(pA, 42, Face));
	EXPECT_EQ(42u, pA->GetCustomFaceID());
	EXPECT_EQ(0x00FF0000u, pA->GetCustomFaceInfo()->dwCustomFace[0]);

	EXPECT_EQ((std::vector<std::string>{ "active", "score", "score", "status", "attrib", "attrib", "face" }),
		m_Sink.Kinds());
	// Refused calls raise no event: the count at the end is still seven, as in the list above.
	EXPECT_FALSE(m_pManager->UpdateUserItemScore(NULL, &Score));
	EXPECT_FALSE(m_pManager->UpdateUserItemStatus(pA, NULL));

	// Without a sink the updates still happen.
	EXPECT_TRUE(m_pManager->SetUserManagerSink(NULL));
	Score.lScore = 1;
	EXPECT_TRUE(m_pManager->UpdateUserItemScore(pA, &Score));
	EXPECT_EQ(1, pA->GetUserScore());
	EXPECT_EQ(7u, m_Sink.m_Events.size());
}

TEST_F(PlazaManagerTest, SettersQueryTheirInterfaces)
{
	CMute Mute;
	EXPECT_FALSE(m_pManager->SetUserManagerSink(&Mute));
	EXPECT_FALSE(m_pManager->SetUserInformation(&Mute));
	// CTestUserSink answers no query for IUserInformation, so it is refused although it is a
	// working object.
	EXPECT_FALSE(m_pManager->SetUserInformation(&m_Sink)) << "a sink is no companion store";
	Enter(1, L"Alice");
	// SetUp had connected m_Sink; the failed call with Mute removed it, so Alice's entry is not
	// heard.
	EXPECT_TRUE(m_Sink.m_Events.empty()) << "a failed query leaves no sink";
}

TEST_F(PlazaManagerTest, SinkThatAddsAUserWhileOneLeavesDoesNotLoseHim)
{
	IClientUserItem* pA = Enter(1, L"Alice");
	IClientUserItem* pNew = NULL;
	// Enters a user while Alice's deletion is still going on. The test on pNew limits this to the
	// first departure.
	m_Sink.m_OnDelete = [&](IClientUserItem*) {
		if (pNew == NULL) pNew = Enter(9, L"Newcomer");
	};
	ASSERT_TRUE(m_pManager->DeleteUserItem(pA));
	ASSERT_NE(nullptr, pNew);
	// Alice's item must not be in the pool yet while the sink is being told; if the newcomer got
	// it, the two users would share one item in the middle of her deletion.
	EXPECT_NE(pA, pNew);
	EXPECT_EQ(9u, pNew->GetUserID());
	EXPECT_STREQ(L"Newcomer", pNew->GetNickName());
	EXPECT_EQ(pNew, m_pManager->SearchUserByUserID(9));
}

TEST_F(PlazaManagerTest, TextsFillingTheirFieldsAreKeptTerminated)
{
	tagUserInfo Info = MakeUser(1, L"");
	// wmemset counts characters, so this fills the field to its end and leaves no terminator. The
	// copy gives up the last character for one, hence 31 below.
	wmemset(Info.szNickName, L'N', LEN_NICKNAME);
	wmemset(Info.szGroupName, L'G', LEN_GROUP_NAME);
	wmemset(Info.szUnderWrite, L'U', LEN_UNDER_WRITE);
	tagCustomFaceInfo Face;
	memset(&Face, 0, sizeof(Face));
	IClientUserItem* pItem = m_pManager->ActiveUserItem(Info, Face);
	ASSERT_NE(nullptr, pItem);
	EXPECT_EQ(std::wstring(31, L'N'), pItem->GetNickName());
	EXPECT_EQ(std::wstring(31, L'G'), pItem->GetGroupName());
	EXPECT_EQ(std::wstring(31, L'U'), pItem->GetUnderWrite());
}

TEST_F(PlazaManagerTest, LookupsByIdFollowArrivalsAndDepartures)
{
	std::vector<IClientUserItem*> items;
	// User i is kept at items[i - 1], which the deletions below rely on.
	for (DWORD i = 1; i <= 300; i++) items.push_back(Enter(i, (L"U" + std::to_wstring(i)).c_str()));
	// Removes 1, 4, 7 and so on up to 298, a hundred users; these are the ids with i % 3 == 1 in
	// the check below.
	for (DWORD i = 1; i <= 300; i += 3) ASSERT_TRUE(m_pManager->DeleteUserItem(items[i - 1]));
	Enter(1000, L"Late");
	for (DWORD i = 1; i <= 300; i++)
	{
		IClientUserItem* pFound = m_pManager->SearchUserByUserID(i);
		if (i % 3 == 1)
		{
			EXPECT_EQ(nullptr, pFound) << i;
		}
		else
		{
			ASSERT_NE(nullptr, pFound) << i;
			EXPECT_EQ(i, pFound->GetUserID());
		}
	}
	ASSERT_NE(nullptr, m_pManager->SearchUserByUserID(1000));
	// 300 entered, 100 left and one came late.
	EXPECT_EQ(201u, m_pManager->GetActiveUserCount());

	// A record whose id was changed in place is no longer found under the old id.
	IClientUserItem* pChanged = m_pManager->SearchUserByUserID(2);
	// Written straight into the record, without a call to the manager, so a lookup cannot rely on
	// the id a user had on entry.
	pChanged->GetUserInfo()->dwUserID = 5000;
	EXPECT_EQ(nullptr, m_pManager->SearchUserByUserID(2));
	EXPECT_EQ(pChanged, m_pManager->SearchUserByUserID(5000));
	// User 1 has left, so the changed user stands at index 0 and user 3 at index 1.
	EXPECT_EQ(m_pManager->EnumUserItem(1), m_pManager->SearchUserByUserID(3));
}

// An id changed in the record is found under the new id at once, before anybody asks for the
// old one; the old id no longer gives that user.
TEST_F(PlazaManagerTest, ChangedIdIsFoundAtOnce)
{
	for (DWORD i = 1; i <= 20; i++) Enter(i, (L"U" + std::to_wstring(i)).c_str());
	IClientUserItem* pChanged = m_pManager->SearchUserByUserID(7);
	ASSERT_NE(nullptr, pChanged);
	pChanged->GetUserInfo()->dwUserID = 7000;
	EXPECT_EQ(pChanged, m_pManager->SearchUserByUserID(7000));
	EXPECT_EQ(nullptr, m_pManager->SearchUserByUserID(7));

	// Two users who swap ids are each found under the other's.
	IClientUserItem* pA = m_pManager->SearchUserByUserID(3);
	IClientUserItem* pB = m_pManager->SearchUserByUserID(4);
	// For a moment both records hold id 4; nothing is looked up until the swap is complete.
	pA->GetUserInfo()->dwUserID = 4;
	pB->GetUserInfo()->dwUserID = 3;
	EXPECT_EQ(pB, m_pManager->SearchUserByUserID(3));
	EXPECT_EQ(pA, m_pManager->SearchUserByUserID(4));
}
