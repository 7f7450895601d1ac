// The table user manager: chair slots, the look-on list, its own free items, and the events
// its owner hears.
#include "TestDoubles.h"
#include <RosterInterface.h>
#include <gtest/gtest.h>

namespace {

// Checks where a table manager keeps its users and when it reports them. Enter passes a user to
// ActiveUserItem, whose status sends him either to the slot of his chair or to the look-on list;
// DeleteUserItem uses the status in the same way to find him again. Lookups, updates and a reset
// are then compared with the returned item pointers and with the events that m_Sink wrote down.
// The sink is connected in SetUp, so the first arrival is already in the event list.
class GameManagerTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The cast checks nothing, so the identifier asked for has to name the same interface as
		// the cast.
		m_pManager = static_cast<IGameUserManager*>(CreateGameUserManager(IID_IGameUserManager, VER_IGameUserManager));
		ASSERT_NE(nullptr, m_pManager);
		ASSERT_TRUE(m_pManager->SetUserManagerSink(&m_Sink));
	}
	void TearDown() override
	{
		// TearDown runs even when SetUp stopped at a failed assertion, and then there may be no
		// manager.
		if (m_pManager != NULL) m_pManager->Release();
	}
	IClientUserItem* Enter(DWORD dwUserID, LPCWSTR pszNickName, WORD wChairID, BYTE cbStatus,
		BYTE cbCompanion = COMPANION_NONE, LPCWSTR pszNote = L"")
	{
		tagUserInfo Info = MakeUser(dwUserID, pszNickName, wChairID, cbStatus);
		tagCustomFaceInfo Face;
		memset(&Face, 0, sizeof(Face));
		return m_pManager->ActiveUserItem(Info, Face, cbCompanion, pszNote);
	}

	IGameUserManager* m_pManager = NULL;
	CTestUserSink m_Sink;
};

} // namespace

TEST_F(GameManagerTest, SeatedUsersTakeTheirChairsAndLookersOnTheList)
{
	IClientUserItem* pA = Enter(1, L"Alice", 0, US_SIT, COMPANION_FRIEND, L"note");
	IClientUserItem* pB = Enter(2, L"Bob", 3, US_PLAYING);
	IClientUserItem* pWatcher = Enter(3, L"Watcher", 3, US_LOOKON, COMPANION_BLOCKED);
	ASSERT_TRUE(pA && pB && pWatcher);

	EXPECT_EQ(pA, m_pManager->GetTableUserItem(0));
	EXPECT_EQ(pB, m_pManager->GetTableUserItem(3));
	EXPECT_EQ(nullptr, m_pManager->GetTableUserItem(1));
	// MAX_CHAIR is the first number past the last chair; it and INVALID_CHAIR must give NULL and
	// not read outside the slots.
	EXPECT_EQ(nullptr, m_pManager->GetTableUserItem(MAX_CHAIR));
	EXPECT_EQ(nullptr, m_pManager->GetTableUserItem(INVALID_CHAIR));
	EXPECT_EQ(pWatcher, m_pManager->EnumLookonUserItem(0)) << "a looker-on is in the look-on list";
	EXPECT_EQ(nullptr, m_pManager->EnumLookonUserItem(1));
	EXPECT_NE(pWatcher, m_pManager->GetTableUserItem(3)) << "and not in the chair he watches";

	EXPECT_EQ(COMPANION_FRIEND, pA->GetUserCompanion());
	EXPECT_STREQ(L"note", pA->GetUserNoteInfo());
	EXPECT_EQ(COMPANION_BLOCKED, pWatcher->GetUserCompanion());
	EXPECT_EQ((std::vector<std::string>{ "active", "active", "active" }), m_Sink.Kinds());

	// Chairs first, then the look-on list.
	EXPECT_EQ(pB, m_pManager->SearchUserByUserID(2));
	// Game id 100003 is user 3 plus the 100000 that MakeUser adds.
	EXPECT_EQ(pWatcher, m_pManager->SearchUserByGameID(100003));
	EXPECT_EQ(pWatcher, m_pManager->SearchUserByNickName(L"Watcher"));
	EXPECT_EQ(nullptr, m_pManager->SearchUserByNickName(L"watcher"));
	Enter(4, L"Bob", 5, US_LOOKON);   // a looker-on of the same name
	EXPECT_EQ(pB, m_pManager->SearchUserByNickName(L"Bob"));
}

TEST_F(GameManagerTest, ChairsBeyondTheTableAreRefused)
{
	EXPECT_EQ(nullptr, Enter(1, L"Alice", MAX_CHAIR, US_SIT));
	// A looker-on needs a real chair too, although he would only go into the list.
	EXPECT_EQ(nullptr, Enter(2, L"Bob", INVALID_CHAIR, US_LOOKON));
	EXPECT_TRUE(m_Sink.m_Events.empty());
	EXPECT_EQ(nullptr, m_pManager->SearchUserByUserID(1));
	EXPECT_EQ(nullptr, m_pManager->EnumLookonUserItem(0));
}

TEST_F(GameManagerTest, DeleteRemovesOnlyWhatTheManagerHolds)
{
	IClientUserItem* pA = Enter(1, L"Alice", 2, US_SIT);
	// Both users name chair 2; their status alone decides between the slot and the list.
	IClientUserItem* pWatcher = Enter(3, L"Watcher", 2, US_LOOKON);

	// An item that claims chair 2 but is not the one there.
	IClientUserItem* pStranger = static_cast<IClientUserItem*>(CreateClientUserItem(IID_IClientUserItem,
		VER_IClientUserItem));
	ASSERT_NE(nullptr, pStranger);
	// The record is written directly, so that the stranger matches pA in chair and status but is
	// another item. With US_SIT the claim concerns the slot, with US_LOOKON the list, and both
	// must fail because neither place holds this pointer.
	pStranger->GetUserInfo()->wChairID = 2;
	pStranger->GetUserInfo()->cbUserStatus = US_SIT;
	EXPECT_FALSE(m_pManager->DeleteUserItem(pStranger));
	pStranger->GetUserInfo()->cbUserStatus = US_LOOKON;
	EXPECT_FALSE(m_pManager->DeleteUserItem(pStranger));
	// The manager refused this item and did not take it over, so the test has to release it.
	pStranger->Release();
	EXPECT_EQ(pA, m_pManager->GetTableUserItem(2));
	EXPECT_EQ(pWatcher, m_pManager->EnumLookonUserItem(0));
	EXPECT_FALSE(m_pManager->DeleteUserItem(NULL));

	// Drops the two active events, so the list below holds departures alone.
	m_Sink.m_Events.clear();
	EXPECT_TRUE(m_pManager->DeleteUserItem(pWatcher));
	EXPECT_EQ(nullptr, m_pManager->EnumLookonUserItem(0));
	EXPECT_EQ(pA, m_pManager->GetTableUserItem(2));
	EXPECT_TRUE(m_pManager->DeleteUserItem(pA));
	EXPECT_EQ(nullptr, m_pManager->GetTableUserItem(2));
	ASSERT_EQ((std::vector<std::string>{ "delete", "delete" }), m_Sink.Kinds());
	EXPECT_EQ(3u, m_Sink.m_Events[0].dwUserID);
	EXPECT_EQ(L"Alice", m_Sink.m_Events[1].strNickName) << "the sink reads the user being removed";

	// The manager's own free items serve the next users, cleared.
	IClientUserItem* pNext = Enter(5, L"Eve", 4, US_READY);
	// pWatcher was given back first and pA last, and the item given back last is the one handed
	// out.
	EXPECT_EQ(pA, pNext);
	EXPECT_EQ(5u, pNext->GetUserID());
	EXPECT_EQ(COMPANION_NONE, pNext->GetUserCompanion());
}

TEST_F(GameManagerTest, AUserStillInTheChairIsRemovedWhenAnotherSitsThere)
{
	IClientUserItem* pA = Enter(1, L"Alice", 6, US_PLAYING);
	IClientUserItem* pB = Enter(2, L"Bob", 6, US_SIT);
	ASSERT_NE(nullptr, pB);
	EXPECT_EQ(pB, m_pManager->GetTableUserItem(6));
	// Alice is reported as leaving before Bob is reported as arriving, so a listener does not see
	// two users in chair 6.
	ASSERT_EQ((std::vector<std::string>{ "active", "delete", "active" }), m_Sink.Kinds());
	EXPECT_EQ(pA, m_Sink.m_Events[1].pItem);
	// Reads the id copied during the event, which holds even if the item has since been given to
	// another user.
	EXPECT_EQ(1u, m_Sink.m_Events[1].dwUserID);
	EXPECT_EQ(nullptr, m_pManager->SearchUserByUserID(1));
	EXPECT_EQ(2u, m_pManager->SearchUserByUserID(2)->GetUserID());
}

TEST_F(GameManagerTest, StatusUpdatesLeaveTheSlotsAlone)
{
	IClientUserItem* pA = Enter(1, L"Alice", 1, US_SIT);
	// Table 1, chair 8, ready: the chair and the status differ from what Enter gave, the table
	// does not.
	tagUserStatus Status = { 1, 8, US_READY };
	ASSERT_TRUE(m_pManager->UpdateUserItemStatus(pA, &Status));
	EXPECT_EQ(8, pA->GetChairID());
	EXPECT_EQ(US_SIT, m_Sink.m_Events.back().LastStatus.cbUserStatus);
	EXPECT_EQ(1, m_Sink.m_Events.back().LastStatus.wChairID);
	EXPECT_EQ(pA, m_pManager->GetTableUserItem(1)) << "the owner moves a user by deleting and adding him";
	EXPECT_EQ(nullptr, m_pManager->GetTableUserItem(8));

	tagUserScore Score;
	memset(&Score, 0, sizeof(Score));
	Score.lScore = -20;
	ASSERT_TRUE(m_pManager->UpdateUserItemScore(pA, &Score));
	// MakeUser zeroes the score, so the value before -20 is 0.
	EXPECT_EQ(0, m_Sink.m_Events.back().LastScore.lScore);
	tagUserAttrib Attrib = { COMPANION_DETEST };
	ASSERT_TRUE(m_pManager->UpdateUserItemAttrib(pA, &Attrib));
	EXPECT_EQ(COMPANION_DETEST, pA->GetUserCompanion());
	tagCustomFaceInfo Face;
	memset(&Face, 0, sizeof(Face));
	ASSERT_TRUE(m_pManager->UpdateUserCustomFace(pA, 3, Face));
	EXPECT_EQ((std::vector<std::string>{ "active", "status", "score", "attrib", "face" }), m_Sink.Kinds());
}

TEST_F(GameManagerTest, ResetEmptiesTheTableSilently)
{
	IClientUserItem* pA = Enter(1, L"Alice", 0, US_SIT);
	IClientUserItem* pB = Enter(2, L"Bob", 1, US_SIT);
	IClientUserItem* pWatcher = Enter(3, L"Watcher", 0, US_LOOKON);
	m_Sink.m_Events.clear();
	EXPECT_TRUE(m_pManager->ResetUserItem());
	EXPECT_TRUE(m_Sink.m_Events.empty());
	EXPECT_EQ(nullptr, m_pManager->GetTableUserItem(0));
	EXPECT_EQ(nullptr, m_pManager->GetTableUserItem(1));
	EXPECT_EQ(nullptr, m_pManager->EnumLookonUserItem(0));
	EXPECT_EQ(nullptr, m_pManager->SearchUserByUserID(1));

	// The items are reused for the next table.
	IClientUserItem* pNext = Enter(4, L"Dave", 0, US_SIT);
	// Which of the three comes back is left open; the name and id checks show that the new user's
	// data has replaced the old.
	EXPECT_TRUE(pNext == pA || pNext == pB || pNext == pWatcher);
	EXPECT_STREQ(L"Dave", pNext->GetNickName());
	EXPECT_EQ(4u, pNext->GetUserID());
}

TEST_F(GameManagerTest, SinkIsQueriedAndGivenOut)
{
	EXPECT_EQ(static_cast<IUserManagerSink*>(&m_Sink),
		m_pManager->GetUserManagerSink(IID_IUserManagerSink, VER_IUserManagerSink));
	EXPECT_EQ(nullptr, m_pManager->GetUserManagerSink(IID_IGameUserManager, VER_IGameUserManager));
	CMute Mute;
	// A sink that fails the query also removes the one set before, as the next line shows; the
	// manager does not fall back to m_Sink.
	EXPECT_FALSE(m_pManager->SetUserManagerSink(&Mute));
	EXPECT_EQ(nullptr, m_pManager->GetUserManagerSink(IID_IUserManagerSink, VER_IUserManagerSink));
	EXPECT_TRUE(m_pManager->SetUserManagerSink(NULL));
	EXPECT_NE(nullptr, Enter(1, L"Alice", 0, US_SIT)) << "works without a sink";
}
