// The game-list store with a recording sink: parents resolved by kind of record, records whose
// parent is missing held once and bounded, held items that keep their parent, duplicates,
// deletes, online sums that stay equal to the sums over the held servers, the walks, texts
// terminated on arrival and the process names that may be read.
#include <winsock2.h>
#include "ServerListData.h"
#include <gtest/gtest.h>
#include <LogonTrace.h>
#include <QXService.h>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// Text() compares pItem with NULL and takes the kind from dwGenre, so a list holding a 'D' notice
// can still be turned into text once the item itself is gone.
struct Notice
{
	char cKind;                 // I insert, U update, D delete, F list finish, K kind finish, O online finish
	CGameListItem* pItem;
	WORD wKindID;
	DWORD dwGenre;              // the item's kind when notified (a deleted item is gone after)
};

// Every callback appends one Notice, so m_Notices keeps the exact order in which the store
// reported things. GetItemGenre() is called inside the callback, while the item can still be read.
class CRecordingSink : public IServerListDataSink
{
public:
	std::vector<Notice> m_Notices;

	VOID OnGameItemFinish() override { m_Notices.push_back({ 'F', NULL, 0, 0 }); }
	VOID OnGameKindFinish(WORD wKindID) override { m_Notices.push_back({ 'K', NULL, wKindID, 0 }); }
	VOID OnGameItemUpdateFinish() override { m_Notices.push_back({ 'O', NULL, 0, 0 }); }
	VOID OnGameItemInsert(CGameListItem* p) override { m_Notices.push_back({ 'I', p, 0, p->GetItemGenre() }); }
	VOID OnGameItemUpdate(CGameListItem* p) override { m_Notices.push_back({ 'U', p, 0, p->GetItemGenre() }); }
	VOID OnGameItemDelete(CGameListItem* p) override { m_Notices.push_back({ 'D', p, 0, p->GetItemGenre() }); }

	// The notices as text, one letter and the item's kind digit each ("I1 U1 I4").
	std::string Text() const
	{
		std::string s;
		for (const Notice& n : m_Notices)
		{
			if (!s.empty()) s += ' ';
			s += n.cKind;
			// One character is added, so this works for kinds 0 to 9. The expected texts below use
			// 0 for a type, 1 for a kind, 2 for a node, 3 for a page and 4 for a server.
			if (n.pItem != NULL) s += char('0' + n.dwGenre);
		}
		return s;
	}
	void Clear() { m_Notices.clear(); }
};

// N is deduced from the field, so the copy cannot run past it. wcsncpy fills the rest with zeros,
// but a text of N or more characters would get no terminator, so callers pass shorter ones.
template<size_t N>
void SetText(WCHAR (&szText)[N], LPCWSTR pszValue)
{
	wcsncpy(szText, pszValue, N);
}

// The record starts zeroed, so whatever a test does not set is 0. A join id of 0 means that the
// type stands at the top.
tagGameType Type(WORD wID, WORD wJoin = 0, WORD wSort = 0)
{
	tagGameType r = {};
	r.wTypeID = wID; r.wJoinID = wJoin; r.wSortID = wSort;
	SetText(r.szTypeName, L"类型");
	return r;
}

// The sort id follows the kind id. With wJoin 0 the parent is the type wType; otherwise it is the
// kind wJoin.
tagGameKind Kind(WORD wID, WORD wType, WORD wJoin = 0, LPCWSTR pszProcess = L"Game.exe")
{
	tagGameKind r = {};
	r.wKindID = wID; r.wTypeID = wType; r.wJoinID = wJoin; r.wSortID = wID;
	SetText(r.szKindName, L"游戏");
	SetText(r.szProcessName, pszProcess);
	return r;
}

tagGameNode Node(WORD wID, WORD wKind, WORD wJoin = 0)
{
	tagGameNode r = {};
	r.wNodeID = wID; r.wKindID = wKind; r.wJoinID = wJoin;
	return r;
}

tagGamePage Page(WORD wID, WORD wKind, WORD wNode)
{
	tagGamePage r = {};
	r.wPageID = wID; r.wKindID = wKind; r.wNodeID = wNode;
	return r;
}

// With wNode 0 the server belongs directly under its kind. The counts default to 0, so a test that
// ignores them adds nothing to the kind's sums.
tagGameServer Server(WORD wID, WORD wKind, WORD wNode = 0, DWORD dwOnLine = 0, DWORD dwFull = 0)
{
	tagGameServer r = {};
	r.wServerID = wID; r.wKindID = wKind; r.wNodeID = wNode;
	r.dwOnLineCount = dwOnLine; r.dwFullCount = dwFull;
	SetText(r.szServerAddr, L"127.0.0.1");
	SetText(r.szServerName, L"房间");
	return r;
}

// GoogleTest builds a new fixture for each test, so every TEST_F starts with an empty store and no
// notices.
class GameListStore : public testing::Test
{
protected:
	void SetUp() override { m_Store.SetServerListDataSink(&m_Sink); }

	// Type 1, kind 10 under it, node 20 under the kind.
	void Basics()
	{
		tagGameType t = Type(1);
		tagGameKind k = Kind(10, 1);
		tagGameNode n = Node(20, 10);
		// The order is fixed: a kind sent before its type, or a node before its kind, would be set
		// aside instead of inserted. A failed ASSERT here leaves only this helper, and the calling
		// test would carry on.
		ASSERT_TRUE(m_Store.InsertGameType(&t));
		ASSERT_TRUE(m_Store.InsertGameKind(&k));
		ASSERT_TRUE(m_Store.InsertGameNode(&n));
		// The three insert notices are dropped, so a test's expected text covers only what it does
		// itself.
		m_Sink.Clear();
	}

	// Members are destroyed in reverse order, so the sink declared first outlives the store that
	// was given its address.
	CRecordingSink m_Sink;
	CServerListData m_Store;
};

// ---------------------------------------------------------------------------------------------
// Parents.

TEST_F(GameListStore, ParentOfEachRecordKind)
{
	Basics();
	tagGameType Child = Type(2, 1);
	tagGameKind SubKind = Kind(11, 1, 10);
	tagGameNode SubNode = Node(21, 10, 20);
	ASSERT_TRUE(m_Store.InsertGameType(&Child));
	ASSERT_TRUE(m_Store.InsertGameKind(&SubKind));
	ASSERT_TRUE(m_Store.InsertGameNode(&SubNode));
	// These pointers serve as the expected parents below. They are taken before the table inserts
	// more records, so the test also relies on items staying at the same address as the store
	// grows.
	CGameTypeItem* pType1 = m_Store.SearchGameType(1);
	CGameKindItem* pKind10 = m_Store.SearchGameKind(10);
	CGameNodeItem* pNode20 = m_Store.SearchGameNode(20);

	// Insert runs before Find for each row. Rows about records that are already held have an
	// Insert that just returns true.
	struct Case
	{
		const char* pszName;
		std::function<bool(CServerListData&)> Insert;
		std::function<CGameListItem*(CServerListData&)> Find;
		CGameListItem* pParent;
	};
	const Case Cases[] = {
		{ "top type", [](CServerListData& s) { tagGameType r = Type(3); return s.InsertGameType(&r); },
		  [](CServerListData& s) { return (CGameListItem*)s.SearchGameType(3); }, NULL },
		{ "child type", [](CServerListData&) { return true; },
		  [](CServerListData& s) { return (CGameListItem*)s.SearchGameType(2); }, pType1 },
		{ "kind under its type", [](CServerListData&) { return true; },
		  [](CServerListData& s) { return (CGameListItem*)s.SearchGameKind(10); }, pType1 },
		{ "kind under a kind", [](CServerListData&) { return true; },
		  [](CServerListData& s) { return (CGameListItem*)s.SearchGameKind(11); }, pKind10 },
		{ "node under its kind", [](CServerListData&) { return true; },
		  [](CServerListData& s) { return (CGameListItem*)s.SearchGameNode(20); }, pKind10 },
		{ "node under a node", [](CServerListData&) { return true; },
		  [](CServerListData& s) { return (CGameListItem*)s.SearchGameNode(21); }, pNode20 },
		{ "page under a node", [](CServerListData& s) { tagGamePage r = Page(30, 10, 20); return s.InsertGamePage(&r); },
		  [](CServerListData& s) { return (CGameListItem*)s.SearchGamePage(30); }, pNode20 },
		{ "page under a kind", [](CServerListData& s) { tagGamePage r = Page(31, 10, 0); return s.InsertGamePage(&r); },
		  [](CServerListData& s) { return (CGameListItem*)s.SearchGamePage(31); }, pKind10 },
		{ "page at the top", [](CServerListData& s) { tagGamePage r = Page(32, 0, 0); return s.InsertGamePage(&r); },
		  [](CServerListData& s) { return (CGameListItem*)s.SearchGamePage(32); }, NULL },
		{ "server under a node", [](CServerListData& s) { tagGameServer r = Server(40, 10, 20); return s.InsertGameServer(&r); },
		  [](CServerListData& s) { return (CGameListItem*)s.SearchGameServer(40); }, pNode20 },
		{ "server under its kind", [](CServerListData& s) { tagGameServer r = Server(41, 10, 0); return s.InsertGameServer(&r); },
		  [](CServerListData& s) { return (CGameListItem*)s.SearchGameServer(41); }, pKind10 },
	};
	for (const Case& c : Cases)
	{
		SCOPED_TRACE(c.pszName);
		ASSERT_TRUE(c.Insert(m_Store));
		CGameListItem* pItem = c.Find(m_Store);
		ASSERT_NE(nullptr, pItem);
		EXPECT_EQ(c.pParent, pItem->GetParentListItem());
	}
	// A wrongly resolved parent could also end in the set-aside list, so the list must be empty
	// after all rows.
	EXPECT_EQ(0, m_Store.GetSetAsideCount());
	// Server 40 has node 20 as its parent but still links to kind 10. The tree position and the
	// kind whose counts it feeds are kept apart.
	EXPECT_EQ(pKind10, m_Store.SearchGameServer(40)->m_pGameKindItem);
}

TEST_F(GameListStore, MissingParentHidesTheRecordUntilItComesAgain)
{
	// Each record names a parent that is not held: nothing is notified, nothing is found.
	tagGameKind k = Kind(10, 1);
	tagGameType t = Type(2, 1);
	tagGameNode n = Node(20, 10);
	tagGamePage p = Page(30, 0, 20);
	tagGameServer s = Server(40, 10);
	// Setting a record aside counts as success: the insert returns true although the item cannot
	// be found afterwards.
	ASSERT_TRUE(m_Store.InsertGameKind(&k));
	ASSERT_TRUE(m_Store.InsertGameType(&t));
	ASSERT_TRUE(m_Store.InsertGameNode(&n));
	ASSERT_TRUE(m_Store.InsertGamePage(&p));
	ASSERT_TRUE(m_Store.InsertGameServer(&s));
	EXPECT_EQ("", m_Sink.Text());
	EXPECT_EQ(nullptr, m_Store.SearchGameKind(10));
	EXPECT_EQ(nullptr, m_Store.SearchGameType(2));
	EXPECT_EQ(nullptr, m_Store.SearchGameNode(20));
	EXPECT_EQ(nullptr, m_Store.SearchGamePage(30));
	EXPECT_EQ(nullptr, m_Store.SearchGameServer(40));
	EXPECT_EQ(5, m_Store.GetSetAsideCount());

	// Sent again after their parents: inserted and shown normally, and no longer set aside.
	tagGameType Top = Type(1);
	// Parents go in first, each before the records that name it. The arrival of a parent does not
	// pull in the waiting records; each has to be sent again.
	ASSERT_TRUE(m_Store.InsertGameType(&Top));
	ASSERT_TRUE(m_Store.InsertGameType(&t));
	ASSERT_TRUE(m_Store.InsertGameKind(&k));
	ASSERT_TRUE(m_Store.InsertGameNode(&n));
	ASSERT_TRUE(m_Store.InsertGamePage(&p));
	ASSERT_TRUE(m_Store.InsertGameServer(&s));
	// Two types, the kind, the node and the page go in as new. The server then makes its kind's
	// counts change, so U1 comes before I4. Had a waiting record been inserted along with its
	// parent, its resend would show as U instead of I.
	EXPECT_EQ("I0 I0 I1 I2 I3 U1 I4", m_Sink.Text());
	ASSERT_NE(nullptr, m_Store.SearchGameKind(10));
	EXPECT_EQ(m_Store.SearchGameType(1), m_Store.SearchGameKind(10)->GetParentListItem());
	EXPECT_EQ(m_Store.SearchGameNode(20), m_Store.SearchGamePage(30)->GetParentListItem());
	EXPECT_EQ(0, m_Store.GetSetAsideCount());
}

TEST_F(GameListStore, OrphansResentAreHeldOnceAndTheListIsBounded)
{
	// One orphan sent many times stays one item, with the latest record.
	for (int i = 0; i < 3000; ++i)
	{
		// Kind 99 is not held, so all 3000 copies are orphans with the same server id. Only the
		// count differs, from 0 to 2999.
		tagGameServer s = Server(40, 99, 0, DWORD(i));
		ASSERT_TRUE(m_Store.InsertGameServer(&s));
	}
	EXPECT_EQ(1, m_Store.GetSetAsideCount());

	// Distinct orphans fill the list up to its bound and no further.
	for (WORD w = 1; w <= 3000; ++w)
	{
		// With the server already waiting, this offers 3001 different orphans, so the check below
		// can hold only while MAX_SET_ASIDE_ITEMS is at most 3001.
		tagGameNode n = Node(w, 99);
		ASSERT_TRUE(m_Store.InsertGameNode(&n));
	}
	EXPECT_EQ(MAX_SET_ASIDE_ITEMS, m_Store.GetSetAsideCount());

	// The server that waited gets in with its latest record once its kind is there.
	tagGameType t = Type(1);
	tagGameKind k = Kind(99, 1);
	ASSERT_TRUE(m_Store.InsertGameType(&t));
	ASSERT_TRUE(m_Store.InsertGameKind(&k));
	tagGameServer s = Server(40, 99, 0, 5);
	ASSERT_TRUE(m_Store.InsertGameServer(&s));
	ASSERT_NE(nullptr, m_Store.SearchGameServer(40));
	// The value 5 comes from the record just sent, not from the last waiting copy, which carried
	// 2999.
	EXPECT_EQ(5u, m_Store.SearchGameServer(40)->m_GameServer.dwOnLineCount);
	// Exactly one place was freed. The server was therefore still in the full list, not pushed out
	// by the nodes, and the nodes waiting for kind 99 stay there although that kind is now held.
	EXPECT_EQ(MAX_SET_ASIDE_ITEMS - 1, m_Store.GetSetAsideCount());
}

TEST_F(GameListStore, HeldItemWhoseUpdateNamesAMissingParentKeepsItsParent)
{
	Basics();
	tagGameServer s = Server(40, 10, 20, 3);
	ASSERT_TRUE(m_Store.InsertGameServer(&s));
	// Kept to show that the update changes this very item instead of replacing it.
	CGameServerItem* pServer = m_Store.SearchGameServer(40);
	m_Sink.Clear();

	// The update names node 77, which is not held: the item stays under node 20, in its map,
	// out of the set-aside list, and is reported updated.
	s.wNodeID = 77;
	SetText(s.szServerName, L"改名");
	ASSERT_TRUE(m_Store.InsertGameServer(&s));
	EXPECT_EQ(pServer, m_Store.SearchGameServer(40));
	EXPECT_EQ(m_Store.SearchGameNode(20), pServer->GetParentListItem());
	EXPECT_STREQ(L"改名", pServer->m_GameServer.szServerName);
	// If the update had also put the item in the set-aside list, it would be owned twice, and the
	// delete and the store's destructor would both free it.
	EXPECT_EQ(0, m_Store.GetSetAsideCount());
	EXPECT_EQ("U4", m_Sink.Text());

	// Deleted, then the store destroyed (under the heap checker): freed once.
	m_Store.DeleteGameServer(40);
	EXPECT_EQ(nullptr, m_Store.SearchGameServer(40));
	EXPECT_EQ("U4 D4", m_Sink.Text());
	{
		// A second store in its own scope has its destructor run inside the test. Here the missing
		// parent is kind 88 rather than a node, and no sink is set.
		CServerListData Other;
		tagGameType t = Type(1);
		tagGameKind k = Kind(10, 1);
		tagGameServer o = Server(50, 10);
		ASSERT_TRUE(Other.InsertGameType(&t));
		ASSERT_TRUE(Other.InsertGameKind(&k));
		ASSERT_TRUE(Other.InsertGameServer(&o));
		o.wKindID = 88;
		ASSERT_TRUE(Other.InsertGameServer(&o));
		Other.DeleteGameServer(50);
		EXPECT_EQ(0, Other.GetSetAsideCount());
	}
}

TEST_F(GameListStore, UpdateThatWouldMakeAnItemItsOwnAncestorKeepsTheParent)
{
	Basics();
	tagGameType Child = Type(2, 1);
	ASSERT_TRUE(m_Store.InsertGameType(&Child));
	tagGameNode SubNode = Node(21, 10, 20);
	ASSERT_TRUE(m_Store.InsertGameNode(&SubNode));

	struct Case { const char* pszName; std::function<bool()> Update; CGameListItem* pItem; CGameListItem* pParent; };
	// The expected parents are read while the table is built, before any update runs. Type 1
	// joining type 2 would give the loop 1, 2, 1, because type 2 already hangs under type 1. Node
	// 20 joining node 21 would do the same.
	const Case Cases[] = {
		{ "type joins its child", [this] { tagGameType r = Type(1, 2); return m_Store.InsertGameType(&r); },
		  m_Store.SearchGameType(1), NULL },
		{ "type joins itself", [this] { tagGameType r = Type(2, 2); return m_Store.InsertGameType(&r); },
		  m_Store.SearchGameType(2), m_Store.SearchGameType(1) },
		{ "kind joins itself", [this] { tagGameKind r = Kind(10, 1, 10); return m_Store.InsertGameKind(&r); },
		  m_Store.SearchGameKind(10), m_Store.SearchGameType(1) },
		{ "node joins its child", [this] { tagGameNode r = Node(20, 10, 21); return m_Store.InsertGameNode(&r); },
		  m_Store.SearchGameNode(20), m_Store.SearchGameKind(10) },
	};
	for (const Case& c : Cases)
	{
		SCOPED_TRACE(c.pszName);
		m_Sink.Clear();
		ASSERT_TRUE(c.Update());
		EXPECT_EQ(c.pParent, c.pItem->GetParentListItem());
		// The refused parent does not refuse the record: the insert succeeds and exactly one
		// update is reported.
		EXPECT_EQ("U" + std::to_string(c.pItem->GetItemGenre()), m_Sink.Text());
	}
	// Every chain ends at the top.
	for (CGameListItem* p : { (CGameListItem*)m_Store.SearchGameNode(21), (CGameListItem*)m_Store.SearchGameType(2) })
	{
		int nSteps = 0;
		// The limit of 10 steps ends the loop even if a chain were circular, so the test fails
		// instead of hanging. Node 21 needs 4 steps (node 20, kind 10, type 1, NULL) and type 2
		// needs 2.
		while (p != NULL && nSteps < 10) { p = p->GetParentListItem(); ++nSteps; }
		EXPECT_EQ(nullptr, p);
	}
}

// ---------------------------------------------------------------------------------------------
// Duplicates, counts, deletes.

TEST_F(GameListStore, SameRecordTwiceUpdatesTheOneItem)
{
	Basics();
	tagGameServer s = Server(40, 10, 0, 5, 50);
	ASSERT_TRUE(m_Store.InsertGameServer(&s));
	CGameServerItem* pServer = m_Store.SearchGameServer(40);
	EXPECT_EQ("U1 I4", m_Sink.Text());      // the kind's counts first, then the server
	// The value 100 is a marker that no server sum would give. If the update below summed again,
	// the kind would show 9 and the last check of this part would fail.
	m_Store.SetKindOnLineCount(10, 100);
	m_Sink.Clear();

	// The second copy replaces the whole record; the kind's counts are not recomputed.
	s.dwOnLineCount = 9;
	s.wServerPort = 4321;
	ASSERT_TRUE(m_Store.InsertGameServer(&s));
	EXPECT_EQ(pServer, m_Store.SearchGameServer(40));
	EXPECT_EQ(1, m_Store.GetGameServerCount());
	EXPECT_EQ(4321, pServer->m_GameServer.wServerPort);
	EXPECT_EQ("U4", m_Sink.Text());
	EXPECT_EQ(100u, m_Store.SearchGameKind(10)->m_GameKind.dwOnLineCount);

	// The same holds for every record kind.
	m_Sink.Clear();
	// Sort id 7 differs from the 0 that Basics() sent, which proves that the update replaced the
	// record.
	tagGameType t = Type(1, 0, 7);
	tagGameKind k = Kind(10, 1);
	tagGameNode n = Node(20, 10);
	tagGamePage p = Page(30, 10, 0);
	// Basics() holds no page, so this first insert gives the leading I3 and the second one below
	// gives the U3.
	ASSERT_TRUE(m_Store.InsertGamePage(&p));
	ASSERT_TRUE(m_Store.InsertGameType(&t));
	ASSERT_TRUE(m_Store.InsertGameKind(&k));
	ASSERT_TRUE(m_Store.InsertGameNode(&n));
	ASSERT_TRUE(m_Store.InsertGamePage(&p));
	EXPECT_EQ("I3 U0 U1 U2 U3", m_Sink.Text());
	EXPECT_EQ(7, m_Store.SearchGameType(1)->GetSortID());
	EXPECT_EQ(1, m_Store.GetGameTypeCount());
	EXPECT_EQ(1, m_Store.GetGameKindCount());
	EXPECT_EQ(1, m_Store.GetGameNodeCount());
	EXPECT_EQ(1, m_Store.GetGamePageCount());
}

TEST_F(GameListStore, NewServersSumTheirKindsCounts)
{
	Basics();
	const DWORD OnLine[] = { 5, 7, 9 };
	const DWORD Full[] = { 100, 200, 300 };
	for (int i = 0; i < 3; ++i)
	{
		// Server 41 goes under node 20 and the other two directly under kind 10. All three count,
		// since the sum goes by the server's kind and not by its parent: 5 + 7 + 9 = 21 and 100 +
		// 200 + 300 = 600.
		tagGameServer s = Server(WORD(40 + i), 10, i == 1 ? 20 : 0, OnLine[i], Full[i]);
		ASSERT_TRUE(m_Store.InsertGameServer(&s));
	}
	CGameKindItem* pKind = m_Store.SearchGameKind(10);
	EXPECT_EQ(21u, pKind->m_GameKind.dwOnLineCount);
	EXPECT_EQ(600u, pKind->m_GameKind.dwFullCount);
	EXPECT_EQ(21u, m_Store.GetOnLineCount());

	// A server's count sets its kind's online count to the sum again; the full count stays.
	m_Sink.Clear();
	m_Store.SetServerOnLineCount(41, 1);
	// Server 41 drops from 7 to 1, so the sum is 5 + 1 + 9 = 15.
	EXPECT_EQ(15u, pKind->m_GameKind.dwOnLineCount);
	EXPECT_EQ(600u, pKind->m_GameKind.dwFullCount);
	// The order is the reverse of an insert: here the server is reported first and its kind after
	// it.
	EXPECT_EQ("U4 U1", m_Sink.Text());

	// A deleted server leaves the kind's counts as they are, but the next sum goes without it.
	m_Sink.Clear();
	m_Store.DeleteGameServer(40);
	EXPECT_EQ("D4", m_Sink.Text());
	EXPECT_EQ(15u, pKind->m_GameKind.dwOnLineCount);
	m_Store.SetServerOnLineCount(42, 2);
	// Without server 40 the sum is 1 + 2 = 3. The 15 from before the delete was replaced by a new
	// sum, not adjusted by the difference.
	EXPECT_EQ(3u, pKind->m_GameKind.dwOnLineCount);

	// Sums wrap as unsigned 32-bit values.
	tagGameServer Big = Server(43, 10, 0, 0xFFFFFFFFu, 0);
	ASSERT_TRUE(m_Store.InsertGameServer(&Big));
	// 3 + 0xFFFFFFFF is 0x100000002, of which the low 32 bits are 2.
	EXPECT_EQ(2u, pKind->m_GameKind.dwOnLineCount);
}

TEST_F(GameListStore, CountsOfUnknownAndKindlessItems)
{
	EXPECT_EQ(0u, m_Store.GetOnLineCount());
	Basics();

	// A server under a held node whose kind id names no held kind: only the server changes.
	tagGameNode Stray = Node(22, 77, 20);
	ASSERT_TRUE(m_Store.InsertGameNode(&Stray));
	tagGameServer s = Server(40, 77, 22, 4);
	ASSERT_TRUE(m_Store.InsertGameServer(&s));
	CGameServerItem* pServer = m_Store.SearchGameServer(40);
	ASSERT_NE(nullptr, pServer);
	EXPECT_EQ(nullptr, pServer->m_pGameKindItem);
	m_Sink.Clear();
	m_Store.SetServerOnLineCount(40, 8);
	EXPECT_EQ(8u, pServer->m_GameServer.dwOnLineCount);
	EXPECT_EQ("U4", m_Sink.Text());

	// Unknown ids do nothing and notify nothing.
	m_Sink.Clear();
	m_Store.SetServerOnLineCount(999, 1);
	m_Store.SetKindOnLineCount(999, 1);
	m_Store.DeleteGameServer(999);
	m_Store.UpdateGameKindVersion(999);
	EXPECT_EQ("", m_Sink.Text());
	EXPECT_FALSE(m_Store.InsertGameType(NULL));
	EXPECT_FALSE(m_Store.InsertGameKind(NULL));
	EXPECT_FALSE(m_Store.InsertGameNode(NULL));
	EXPECT_FALSE(m_Store.InsertGamePage(NULL));
	EXPECT_FALSE(m_Store.InsertGameServer(NULL));
	// Server 40 has 8 online but no held kind, so the total is still 0. It rises to 12 below once
	// kind 10 is given 12 without having any server, so the total comes from the kinds' counts.
	EXPECT_EQ(0u, m_Store.GetOnLineCount());
	m_Store.SetKindOnLineCount(10, 12);
	EXPECT_EQ(12u, m_Store.GetOnLineCount());
}

// The kind counts the store keeps per kind must equal the sums over the held servers that a
// full walk of the server map gives, whatever mix of inserts, updates, moves between kinds,
// online counts and deletes came before.
TEST_F(GameListStore, KindSumsEqualTheSumsOverTheHeldServers)
{
	tagGameType t = Type(1);
	ASSERT_TRUE(m_Store.InsertGameType(&t));
	for (WORD k = 1; k <= 5; ++k)
	{
		tagGameKind r = Kind(k, 1);
		ASSERT_TRUE(m_Store.InsertGameKind(&r));
	}
	// An independent sum to compare with, taken by the kind id in each record. It adds in a DWORD,
	// so it wraps just as the store's sums do.
	auto WalkSum = [this](WORD wKindID, bool bFull) {
		DWORD dwSum = 0;
		POSITION Position = NULL;
		// A NULL position both starts a walk and marks its end, so the test has to come after the
		// first step. The break covers an empty store.
		do
		{
			CGameServerItem* p = m_Store.EnumGameServerItem(Position);
			if (p == NULL) break;
			if (p->m_GameServer.wKindID == wKindID) dwSum += bFull ? p->m_GameServer.dwFullCount : p->m_GameServer.dwOnLineCount;
		} while (Position != NULL);
		return dwSum;
	};

	// The fixed seed repeats the same steps on each run, so the step number in a failure's trace
	// can be reached again.
	std::mt19937 Random(20261227);
	for (int nStep = 0; nStep < 4000; ++nStep)
	{
		// Only 60 ids for 4000 steps, so many inserts hit a held server and become updates or
		// moves to another kind.
		const WORD wServerID = WORD(1 + Random() % 60);
		const WORD wKindID = WORD(1 + Random() % 6);       // kind 6 is never held
		// About one count in three lies close to the 32-bit limit, from 0xFFFFFF00 upwards and,
		// after wrapping, 0 to 255. Sums of such counts overflow regularly.
		const DWORD dwCount = Random() % 3 == 0 ? 0xFFFFFF00u + Random() % 512 : Random() % 1000;
		switch (Random() % 4)
		{
		case 0:
		case 1:
		{
			// This has to be looked up before the insert. Only a server new to the store makes its
			// kind's counts be summed again, so only then are they compared.
			const bool bNew = m_Store.SearchGameServer(wServerID) == NULL;
			tagGameServer s = Server(wServerID, wKindID, 0, dwCount, Random() % 500);
			ASSERT_TRUE(m_Store.InsertGameServer(&s));
			CGameKindItem* pKind = m_Store.SearchGameKind(wKindID);
			// An update or a move leaves the kind's counts as they were until the next sum, so
			// comparing after one would fail. A new server for kind 6 is set aside, and there is
			// no kind to look at.
			if (bNew && pKind != NULL && m_Store.SearchGameServer(wServerID) != NULL)
			{
				SCOPED_TRACE(nStep);
				ASSERT_EQ(WalkSum(wKindID, false), pKind->m_GameKind.dwOnLineCount);
				ASSERT_EQ(WalkSum(wKindID, true), pKind->m_GameKind.dwFullCount);
			}
			break;
		}
		case 2:
		{
			CGameServerItem* pServer = m_Store.SearchGameServer(wServerID);
			m_Store.SetServerOnLineCount(wServerID, dwCount);
			if (pServer != NULL && pServer->m_pGameKindItem != NULL)
			{
				SCOPED_TRACE(nStep);
				const WORD wOwn = pServer->m_GameServer.wKindID;
				// Only the online sum is compared, because setting a server's count leaves the
				// kind's full count alone.
				ASSERT_EQ(WalkSum(wOwn, false), m_Store.SearchGameKind(wOwn)->m_GameKind.dwOnLineCount);
			}
			break;
		}
		case 3:
			// Only about one step in sixteen tries a delete, so the store stays well filled.
			// Nothing is compared here, as a delete does not sum again; the next sum must then
			// leave the server out.
			if (Random() % 4 == 0) m_Store.DeleteGameServer(wServerID);
			break;
		}
	}
}

TEST_F(GameListStore, WalksVisitEveryItemOnceAndEndAtZero)
{
	// Any value but NULL would do: it shows that a walk over an empty store resets the position
	// itself.
	POSITION Position = (POSITION)1;
	EXPECT_EQ(nullptr, m_Store.EnumGameServerItem(Position));
	EXPECT_EQ(nullptr, Position);
	Position = NULL;
	EXPECT_EQ(nullptr, m_Store.EnumGameKindItem(Position));
	EXPECT_EQ(nullptr, m_Store.EnumGameTypeItem(Position));

	Basics();
	std::set<WORD> Expected;
	for (WORD w = 1; w <= 1100; ++w)
	{
		// Ids in steps of 7 leave gaps between them, and the largest, 7700, still fits a WORD, so
		// all 1100 are different.
		tagGameServer s = Server(WORD(w * 7), 10);
		ASSERT_TRUE(m_Store.InsertGameServer(&s));
		Expected.insert(WORD(w * 7));
	}
	std::set<WORD> Seen;
	size_t nVisits = 0;
	Position = NULL;
	do
	{
		CGameServerItem* p = m_Store.EnumGameServerItem(Position);
		ASSERT_NE(nullptr, p);
		Seen.insert(p->m_GameServer.wServerID);
		++nVisits;
	} while (Position != NULL);
	// The set shows that no item was missed. The visit count shows that none came twice, which a
	// set alone would hide.
	EXPECT_EQ(Expected, Seen);
	EXPECT_EQ(Expected.size(), nVisits);

	Position = NULL;
	EXPECT_EQ(m_Store.SearchGameKind(10), m_Store.EnumGameKindItem(Position));
	EXPECT_EQ(nullptr, Position);
	// The position is NULL again after the single kind, so it can start the walk over the types
	// without being reset.
	EXPECT_EQ(m_Store.SearchGameType(1), m_Store.EnumGameTypeItem(Position));
	EXPECT_EQ(nullptr, Position);
}

TEST_F(GameListStore, FinishEventsReachTheSinkWhenOneIsSet)
{
	m_Store.OnEventListFinish();
	m_Store.OnEventKindFinish(12);
	m_Store.OnEventOnLineFinish();
	ASSERT_EQ(3u, m_Sink.m_Notices.size());
	EXPECT_EQ("F K O", m_Sink.Text());
	EXPECT_EQ(12, m_Sink.m_Notices[1].wKindID);
	// Without a sink the store must go on working: the event and the insert below succeed, and the
	// sink's list stays at 3.
	m_Store.SetServerListDataSink(NULL);
	m_Store.OnEventListFinish();
	tagGameType t = Type(1);
	EXPECT_TRUE(m_Store.InsertGameType(&t));
	EXPECT_EQ(3u, m_Sink.m_Notices.size());
}

// A plain TEST without the fixture, because the fixture's own store would already be the
// process-wide one.
TEST(GameListStoreInstance, FirstStoreIsTheProcessWideOneUntilItGoes)
{
	EXPECT_EQ(nullptr, CServerListData::GetInstance());
	{
		CServerListData First;
		{
			CServerListData Second;
			// A second store neither takes over while it lives nor clears the instance when it
			// goes.
			EXPECT_EQ(&First, CServerListData::GetInstance());
		}
		EXPECT_EQ(&First, CServerListData::GetInstance());
	}
	EXPECT_EQ(nullptr, CServerListData::GetInstance());
}

// ---------------------------------------------------------------------------------------------
// Texts and process names.

TEST_F(GameListStore, TextsAreTerminatedOnArrival)
{
	tagGameType t = Type(1);
	tagGameKind k = Kind(10, 1);
	tagGameServer s = Server(40, 10);
	// Each loop fills its field to the last character, so the record arrives with no terminator in
	// these texts. The store gives up the last character for one, which leaves 31.
	for (WCHAR& c : t.szTypeName) c = L'T';
	for (WCHAR& c : k.szKindName) c = L'K';
	for (WCHAR& c : k.szProcessName) c = L'P';
	for (WCHAR& c : s.szServerAddr) c = L'A';
	for (WCHAR& c : s.szServerName) c = L'N';
	ASSERT_TRUE(m_Store.InsertGameType(&t));
	ASSERT_TRUE(m_Store.InsertGameKind(&k));
	ASSERT_TRUE(m_Store.InsertGameServer(&s));
	EXPECT_EQ(31u, wcslen(m_Store.SearchGameType(1)->m_GameType.szTypeName));
	EXPECT_EQ(31u, wcslen(m_Store.SearchGameKind(10)->m_GameKind.szKindName));
	EXPECT_EQ(31u, wcslen(m_Store.SearchGameKind(10)->m_GameKind.szProcessName));
	EXPECT_EQ(31u, wcslen(m_Store.SearchGameServer(40)->m_GameServer.szServerAddr));
	EXPECT_EQ(31u, wcslen(m_Store.SearchGameServer(40)->m_GameServer.szServerName));
	// The cut name consists of the letter P alone and lacks the .exe ending.
	EXPECT_FALSE(m_Store.SearchGameKind(10)->HasPlainProcessName());
}

TEST(GameListProcessName, OnlyPlainExeNamesPass)
{
	struct Case { LPCWSTR pszName; bool bPlain; };
	// Device names are refused in either case and with their digit, but only as the whole name
	// before .exe. That is why Console.exe and COM10.exe pass while CON.exe and com1.exe do not.
	const Case Cases[] = {
		{ L"Game.exe", true },
		{ L"land_lord-2.EXE", true },
		{ L"v1.2.exe", true },
		{ L"a.exe", true },
		{ L".exe", false },
		{ L"", false },
		{ L"Game", false },
		{ L"Game.exe.txt", false },
		{ L"Game.com", false },
		{ L"..\\Game.exe", false },
		{ L"sub/Game.exe", false },
		{ L"sub\\Game.exe", false },
		{ L"C:Game.exe", false },
		{ L"C:\\Windows\\Game.exe", false },
		{ L"\\\\host\\share\\Game.exe", false },
		{ L"..exe", false },
		{ L"a..exe", false },
		{ L"\"Game.exe\"", false },
		{ L"My Game.exe", false },
		{ L"Game.exe ", false },
		{ L"游戏.exe", false },
		{ L"Game*.exe", false },
		{ L"CON.exe", false },
		{ L"nul.exe", false },
		{ L"com1.exe", false },
		{ L"LPT9.exe", false },
		{ L"Console.exe", true },
		{ L"COM10.exe", true },
	};
	for (const Case& c : Cases)
	{
		// Each wide character is simply narrowed, so the non-Latin name prints wrongly. That
		// touches only the trace text, not the name being tested.
		SCOPED_TRACE(testing::Message() << "name: " << std::string(c.pszName, c.pszName + wcslen(c.pszName)).c_str());
		WCHAR szField[LEN_PROCESS_NAME] = L"";
		// One character less than the field is copied into a zeroed buffer, so the name is
		// terminated whatever its length.
		wcsncpy(szField, c.pszName, LEN_PROCESS_NAME - 1);
		EXPECT_EQ(c.bPlain, IsPlainProcessName(szField));
	}
	// 31 characters fit the field; a field without its terminator does not pass.
	std::wstring Long(27, L'x');
	// 27 + 4 = 31 characters, which with the terminator fill the field exactly.
	EXPECT_TRUE(IsPlainProcessName((Long + L".exe").c_str()));
	WCHAR szFull[LEN_PROCESS_NAME];
	for (WCHAR& c : szFull) c = L'x';
	// The last four characters are .exe and all the others are allowed ones, so only the missing
	// terminator can be the reason for the refusal.
	memcpy(szFull + LEN_PROCESS_NAME - 4, L".exe", 4 * sizeof(WCHAR));
	EXPECT_FALSE(IsPlainProcessName(szFull));
	EXPECT_FALSE(IsPlainProcessName(NULL));
}

// The path is built from the current directory, so the tests must run in a directory they may
// write to.
std::wstring WorkFile(LPCWSTR pszName)
{
	WCHAR szDirectory[MAX_PATH] = L"";
	GetCurrentDirectoryW(MAX_PATH, szDirectory);
	return std::wstring(szDirectory) + L"\\" + pszName;
}

// The client version is read from the work directory for a plain name only; any other name
// gives version 0 and a trace line, and is never read.
TEST_F(GameListStore, ClientVersionIsReadForPlainNamesOnly)
{
	const std::wstring strSource = WorkFile(L"lobbytest_gamelist_client.exe");
	DWORD dwExpected = 0;
	ASSERT_TRUE(CQXService::GetModuleVersion(strSource.c_str(), dwExpected)) << "the test client carries a version";
	// Version 0 stands for "not read" in the checks below, so a test client with version 0 would
	// prove nothing.
	ASSERT_NE(0u, dwExpected);
	const std::wstring strCopy = WorkFile(L"StoreTestClient.exe");
	// Leftovers of an earlier run have to go: an old copy would give kind 10 a version too early,
	// and old trace lines could satisfy the search at the end.
	DeleteFileW(strCopy.c_str());
	DeleteFileW(WorkFile(L"LogonTrace.log").c_str());

	tagGameType t = Type(1);
	ASSERT_TRUE(m_Store.InsertGameType(&t));
	tagGameKind Plain = Kind(10, 1, 0, L"StoreTestClient.exe");
	// The same file named through a folder: it exists and has a version, yet is not read.
	tagGameKind Pathed = Kind(11, 1, 0, L".\\StoreTestClient.exe");
	tagGameKind Climbing = Kind(12, 1, 0, L"..\\lobby_gamelist\\Store.exe");
	ASSERT_TRUE(m_Store.InsertGameKind(&Plain));
	ASSERT_TRUE(m_Store.InsertGameKind(&Pathed));
	ASSERT_TRUE(m_Store.InsertGameKind(&Climbing));
	EXPECT_EQ(0u, m_Store.SearchGameKind(10)->m_dwProcessVersion);      // not installed yet
	EXPECT_EQ(0u, m_Store.SearchGameKind(11)->m_dwProcessVersion);
	EXPECT_EQ(0u, m_Store.SearchGameKind(12)->m_dwProcessVersion);

	// Installed: the version shows after the kind's version is read again, not on an update.
	ASSERT_TRUE(CopyFileW(strSource.c_str(), strCopy.c_str(), FALSE));
	ASSERT_TRUE(m_Store.InsertGameKind(&Plain));
	// The record was sent again with the file in place, and still the version stays 0: an update
	// does not look at the file.
	EXPECT_EQ(0u, m_Store.SearchGameKind(10)->m_dwProcessVersion);
	m_Sink.Clear();
	m_Store.UpdateGameKindVersion(10);
	EXPECT_EQ(dwExpected, m_Store.SearchGameKind(10)->m_dwProcessVersion);
	EXPECT_EQ("U1", m_Sink.Text());
	// The copy now exists, so the 0 that kind 11 keeps comes from refusing its name and not from a
	// missing file.
	m_Store.UpdateGameKindVersion(11);
	m_Store.UpdateGameKindVersion(12);
	EXPECT_EQ(0u, m_Store.SearchGameKind(11)->m_dwProcessVersion);
	EXPECT_EQ(0u, m_Store.SearchGameKind(12)->m_dwProcessVersion);
	EXPECT_TRUE(m_Store.SearchGameKind(10)->HasPlainProcessName());
	EXPECT_FALSE(m_Store.SearchGameKind(11)->HasPlainProcessName());

	// A kind new to the store reads its version at once.
	tagGameKind Fresh = Kind(13, 1, 0, L"StoreTestClient.exe");
	ASSERT_TRUE(m_Store.InsertGameKind(&Fresh));
	EXPECT_EQ(dwExpected, m_Store.SearchGameKind(13)->m_dwProcessVersion);
	DeleteFileW(strCopy.c_str());

	// Each refused name left a line in the trace.
	HANDLE hFile = CreateFileW(WorkFile(L"LogonTrace.log").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
		NULL, OPEN_EXISTING, 0, NULL);
	ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
	char szBuffer[16384] = "";
	DWORD dwRead = 0;
	// At most 16383 bytes are read, so the lines searched for must lie in that first part of the
	// trace.
	ReadFile(hFile, szBuffer, sizeof(szBuffer) - 1, &dwRead, NULL);
	CloseHandle(hFile);
	const std::string strTrace(szBuffer, dwRead);
	EXPECT_NE(std::string::npos, strTrace.find("kind 11: process name"));
	EXPECT_NE(std::string::npos, strTrace.find("kind 12: process name"));
	// The plain name must leave no such line, not even from the first insert, when its file did
	// not exist yet.
	EXPECT_EQ(std::string::npos, strTrace.find("kind 10: process name"));
}

} // namespace
