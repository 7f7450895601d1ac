// The game-list mission: every main-2 reply against its size rule, records applied in array
// order, other mains left alone; the request rules (one online request outstanding, each kind
// once, at most 256 kinds and 1,024 servers, the ten-minute retry through the timer, when the
// connection is given up) against a recording connection; and once end to end against the
// scripted lobby server: the list after a logon, online counts and a kind's rooms on fresh
// connections, and a refused connection that waits for the retry.
#include <mission_test.h>
#include "MissionList.h"
#include <MissionManager.h>
#include <QXRegKey.h>
#include <gtest/gtest.h>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using mission_test::WorkFile;

namespace {

// ---------------------------------------------------------------------------------------------
// Recorders.

class CRecordingSink : public IServerListDataSink
{
public:
	std::string m_strText;              // "F K10 O I1 U4 D4 ..." in order
	std::vector<WORD> m_FinishedKinds;

	// Each notice becomes a letter, followed by a kind id for K or by an item genre for I, U and
	// D. The genres the cases below rely on are 0 for a type, 1 for a kind, 2 for a node, 3 for a
	// page and 4 for a server, so "U1 I4" is a kind updated and then a server inserted.
	VOID OnGameItemFinish() override { Add("F"); }
	VOID OnGameKindFinish(WORD wKindID) override { Add("K" + std::to_string(wKindID)); m_FinishedKinds.push_back(wKindID); }
	VOID OnGameItemUpdateFinish() override { Add("O"); }
	VOID OnGameItemInsert(CGameListItem* p) override { Add("I" + std::to_string(p->GetItemGenre())); }
	VOID OnGameItemUpdate(CGameListItem* p) override { Add("U" + std::to_string(p->GetItemGenre())); }
	VOID OnGameItemDelete(CGameListItem* p) override { Add("D" + std::to_string(p->GetItemGenre())); }
	// Matches a whole notice: text and notice are both padded with a space on each side, so
	// looking for "K1" does not succeed on "K11".
	bool Has(const std::string& strNotice) const { return (" " + m_strText + " ").find(" " + strNotice + " ") != std::string::npos; }

private:
	// The separating space goes in front of every notice but the first, so the text compares equal
	// to a literal such as "U4 U1 O".
	void Add(const std::string& s) { m_strText += (m_strText.empty() ? "" : " ") + s; }
};

class CRecordingEnterSink : public IRoomEnterParamSink
{
public:
	std::vector<std::pair<WORD, DWORD>> m_Pairs;
	VOID SetRoomEnterParam(WORD w, DWORD dw) override { m_Pairs.push_back({ w, dw }); }
};

struct SentPacket
{
	WORD wMain;
	WORD wSub;
	std::vector<BYTE> Data;

	// Reads the payload from byte nFrom on as 16-bit words. An odd last byte is dropped by the
	// division, and an empty result skips the copy because &w[0] needs an element. nFrom must not
	// exceed the payload size, as the subtraction is unsigned.
	std::vector<WORD> Words(size_t nFrom = 0) const
	{
		std::vector<WORD> w((Data.size() - nFrom) / 2);
		if (!w.empty()) memcpy(&w[0], Data.data() + nFrom, w.size() * 2);
		return w;
	}
};

// The mission with its connection replaced by a recorder: activations, conclusions, sent
// requests and retry timers are counted; with m_bConnected an activation links at once, as the
// manager does on an open connection.
class CRecordingMission : public CMissionList
{
public:
	// These switches are set by a test before it asks for something. With m_bConnected off, an
	// activation merely counts and the test delivers the link itself through OnEventMissionLink.
	bool m_bConnected = false;
	bool m_bActive = false;
	bool m_bActivationFails = false;    // no connection attempt could start
	bool m_bSendFails = false;          // the connection takes no request
	int m_nActivations = 0;
	int m_nConclusions = 0;
	int m_nTimerStarts = 0;
	std::vector<SentPacket> m_Sent;

	using CMissionList::OnTimer;

protected:
	// Counts the attempt before it can fail, so m_nActivations includes failed ones. With
	// m_bConnected the link event runs inside this call, which means the requests are already in
	// m_Sent when UpdateOnLineInfo or UpdateServerInfo returns.
	bool ActivateMission() override
	{
		++m_nActivations;
		if (m_bActivationFails) return false;
		m_bActive = true;
		if (m_bConnected) OnEventMissionLink(0);
		return true;
	}
	// A conclusion is only noted. No shut event follows from it, so tests that need the closed
	// connection call OnEventMissionShut themselves.
	VOID ConcludeMission() override
	{
		++m_nConclusions;
		m_bActive = false;
	}
	// The bytes are copied, so they can be examined after the mission's buffer is gone. A request
	// is recorded even when m_bSendFails makes the call report failure, so m_Sent holds what was
	// attempted, not what was taken.
	bool SendRequest(WORD wMain, WORD wSub, VOID* pData, WORD wSize) override
	{
		const BYTE* pcb = static_cast<const BYTE*>(pData);
		m_Sent.push_back({ wMain, wSub, std::vector<BYTE>(pcb, pcb + wSize) });
		return !m_bSendFails;
	}
	// Counts and then runs the real timer start, because the tests also check the retry window and
	// IsRetryPending, which a mere counter would not bring about.
	VOID StartRetryTimer() override
	{
		++m_nTimerStarts;
		CMissionList::StartRetryTimer();
	}
};

// ---------------------------------------------------------------------------------------------
// Records.

template<size_t N>
void SetText(WCHAR (&szText)[N], LPCWSTR pszValue) { wcsncpy(szText, pszValue, N); }

// The record builders start from a zeroed structure and fill in what the store needs to place the
// record: its own id and that of its parent.
tagGameType Type(WORD wID) { tagGameType r = {}; r.wTypeID = wID; SetText(r.szTypeName, L"类型"); return r; }
tagGameKind Kind(WORD wID, WORD wType, LPCWSTR pszName = L"游戏")
{
	tagGameKind r = {};
	r.wKindID = wID; r.wTypeID = wType;
	SetText(r.szKindName, pszName);
	SetText(r.szProcessName, L"Game.exe");
	return r;
}
tagGameNode Node(WORD wID, WORD wKind) { tagGameNode r = {}; r.wNodeID = wID; r.wKindID = wKind; return r; }
tagGamePage Page(WORD wID, WORD wKind) { tagGamePage r = {}; r.wPageID = wID; r.wKindID = wKind; return r; }
// The online count matters to more than the server: the store adds up the counts of a kind's
// servers into the kind's own count.
tagGameServer Server(WORD wID, WORD wKind, DWORD dwOnLine = 0)
{
	tagGameServer r = {};
	r.wServerID = wID; r.wKindID = wKind; r.dwOnLineCount = dwOnLine;
	SetText(r.szServerAddr, L"127.0.0.1");
	return r;
}

// Lays the records end to end with no count or header, the form in which the list replies carry
// their arrays. The number of records therefore follows from the size alone.
template<class T>
std::vector<BYTE> Bytes(std::initializer_list<T> Records)
{
	std::vector<BYTE> b;
	for (const T& r : Records) b.insert(b.end(), (const BYTE*)&r, (const BYTE*)&r + sizeof(T));
	return b;
}

// Words go out low byte first, as they lie in memory: { 10, 99 } becomes the bytes 10, 0, 99, 0.
std::vector<BYTE> WordBytes(std::initializer_list<WORD> Words) { return Bytes<WORD>(Words); }

// Builds a count word followed by the items. The count is passed separately from the items so that
// a test can make the two disagree: a count of 3 with two 6-byte items gives 2 + 12 = 14 bytes
// where 20 are announced.
std::vector<BYTE> OnlineBytes(WORD wCount, std::initializer_list<tagOnlineItem> Items)
{
	std::vector<BYTE> b = WordBytes({ wCount });
	std::vector<BYTE> i = Bytes<tagOnlineItem>(Items);
	b.insert(b.end(), i.begin(), i.end());
	return b;
}

// A negative nDelta cuts bytes off the end and a positive one appends zeros. The vector is taken
// by value, so the caller's well-formed message stays intact for the next case.
std::vector<BYTE> Resized(std::vector<BYTE> b, int nDelta)
{
	b.resize(size_t(int(b.size()) + nDelta));
	return b;
}

// A store and a mission on a recording connection; type 1 and kind 10 held.
struct Rig
{
	// The order of the members matters: they are destroyed in reverse, so the mission goes before
	// the store it points to, and the store before the sink it reports to.
	CRecordingSink Sink;
	CRecordingEnterSink EnterSink;
	CServerListData Store;
	CRecordingMission Mission;

	Rig()
	{
		Store.SetServerListDataSink(&Sink);
		Mission.SetServerListData(&Store);
		Mission.SetRoomEnterParamSink(&EnterSink);
		// The type has to go in before the kind, since a kind whose type is not held does not
		// enter the list.
		tagGameType t = Type(1);
		tagGameKind k = Kind(10, 1);
		Store.InsertGameType(&t);
		Store.InsertGameKind(&k);
		// Drops the notices of the two inserts above, so a test sees just what its own messages
		// caused.
		Sink.m_strText.clear();
	}

	// Hands the mission a message as if it had just arrived. An empty payload is passed as a NULL
	// pointer with size 0, so the empty cases also cover a mission that gets no buffer at all.
	bool Read(WORD wMain, WORD wSub, std::vector<BYTE> Data)
	{
		TCP_Command Command = { wMain, wSub };
		return Mission.OnEventMissionRead(Command, Data.empty() ? NULL : Data.data(), WORD(Data.size()));
	}
	// The short form for replies under the main command the mission handles.
	bool Read(WORD wSub, std::vector<BYTE> Data) { return Read(GP_MAIN_SERVER_LIST, wSub, Data); }
};

// ---------------------------------------------------------------------------------------------
// Size rules and order.

TEST(GameListMessages, EverySubAgainstItsSizeRule)
{
	const std::vector<BYTE> Types = Bytes<tagGameType>({ Type(2), Type(3) });
	const std::vector<BYTE> Kinds = Bytes<tagGameKind>({ Kind(11, 1), Kind(12, 1) });
	const std::vector<BYTE> Nodes = Bytes<tagGameNode>({ Node(20, 10), Node(21, 10) });
	const std::vector<BYTE> Pages = Bytes<tagGamePage>({ Page(30, 10), Page(31, 10) });
	const std::vector<BYTE> Servers = Bytes<tagGameServer>({ Server(40, 10, 5), Server(41, 10, 7) });
	// A word and a double word, 6 bytes in all, which is why adding 2 makes the "extra of 8 bytes"
	// case below.
	CMD_GP_ListExtra Extra = { 7, 0x01020304 };
	const std::vector<BYTE> ExtraBytes = Bytes<CMD_GP_ListExtra>({ Extra });
	// Kind 99 is not in the store. Its finish is announced all the same, whereas its online count
	// in the next message is passed over without a notice.
	const std::vector<BYTE> Finished = WordBytes({ 10, 99 });
	const std::vector<BYTE> KindOnline = OnlineBytes(2, { { 10, 33 }, { 99, 1 } });
	const std::vector<BYTE> ServerOnline = OnlineBytes(1, { { 40, 8 } });

	struct Case
	{
		const char* pszName;
		WORD wSub;
		std::vector<BYTE> Data;
		bool bAccepted;
		std::string strNotices;      // what the store told its sink
		// How many pairs the room-enter sink received, which is apart from the store's notices.
		size_t nEnterPairs;
	};
	// Arrays must be a whole number of records, so one byte less or more is refused while an empty
	// array is a valid array of none. The extra pair has one fixed size, and the online replies
	// need at least their count word, so those are refused when empty. The list finish takes any
	// payload, and an unknown sub is accepted without effect.
	const Case Cases[] = {
		{ "types", GP_SUB_LIST_TYPE, Types, true, "I0 I0", 0 },
		{ "types short", GP_SUB_LIST_TYPE, Resized(Types, -1), false, "", 0 },
		{ "types long", GP_SUB_LIST_TYPE, Resized(Types, 1), false, "", 0 },
		{ "types empty", GP_SUB_LIST_TYPE, {}, true, "", 0 },
		{ "kinds of 292 bytes", GP_SUB_LIST_KIND, Kinds, true, "I1 I1", 0 },
		{ "kinds of 291 bytes", GP_SUB_LIST_KIND, Resized(Kinds, -1), false, "", 0 },
		{ "kinds long", GP_SUB_LIST_KIND, Resized(Kinds, 1), false, "", 0 },
		{ "kinds empty", GP_SUB_LIST_KIND, {}, true, "", 0 },
		{ "nodes", GP_SUB_LIST_NODE, Nodes, true, "I2 I2", 0 },
		{ "nodes short", GP_SUB_LIST_NODE, Resized(Nodes, -1), false, "", 0 },
		{ "nodes long", GP_SUB_LIST_NODE, Resized(Nodes, 1), false, "", 0 },
		{ "nodes empty", GP_SUB_LIST_NODE, {}, true, "", 0 },
		{ "pages", GP_SUB_LIST_PAGE, Pages, true, "I3 I3", 0 },
		{ "pages short", GP_SUB_LIST_PAGE, Resized(Pages, -1), false, "", 0 },
		{ "pages long", GP_SUB_LIST_PAGE, Resized(Pages, 1), false, "", 0 },
		{ "pages empty", GP_SUB_LIST_PAGE, {}, true, "", 0 },
		{ "servers", GP_SUB_LIST_SERVER, Servers, true, "U1 I4 U1 I4", 0 },
		{ "servers short", GP_SUB_LIST_SERVER, Resized(Servers, -1), false, "", 0 },
		{ "servers long", GP_SUB_LIST_SERVER, Resized(Servers, 1), false, "", 0 },
		{ "servers empty", GP_SUB_LIST_SERVER, {}, true, "", 0 },
		{ "extra", GP_SUB_LIST_EXTRA, ExtraBytes, true, "", 1 },
		{ "extra short", GP_SUB_LIST_EXTRA, Resized(ExtraBytes, -1), false, "", 0 },
		{ "extra long", GP_SUB_LIST_EXTRA, Resized(ExtraBytes, 1), false, "", 0 },
		{ "extra of 8 bytes", GP_SUB_LIST_EXTRA, Resized(ExtraBytes, 2), false, "", 0 },
		{ "extra empty", GP_SUB_LIST_EXTRA, {}, false, "", 0 },
		{ "list finish", GP_SUB_LIST_FINISH, {}, true, "F", 0 },
		{ "list finish with data", GP_SUB_LIST_FINISH, { 1, 2, 3 }, true, "F", 0 },
		{ "kinds finished", GP_SUB_SERVER_FINISH, Finished, true, "K10 K99", 0 },
		{ "kinds finished short", GP_SUB_SERVER_FINISH, Resized(Finished, -1), false, "", 0 },
		{ "kinds finished of 5 bytes", GP_SUB_SERVER_FINISH, Resized(Finished, 1), false, "", 0 },
		{ "kinds finished empty", GP_SUB_SERVER_FINISH, {}, true, "", 0 },
		{ "kind online", GP_SUB_KIND_ONLINE, KindOnline, true, "U1", 0 },
		{ "kind online short", GP_SUB_KIND_ONLINE, Resized(KindOnline, -1), false, "", 0 },
		{ "kind online long", GP_SUB_KIND_ONLINE, Resized(KindOnline, 1), false, "", 0 },
		{ "kind online empty", GP_SUB_KIND_ONLINE, {}, false, "", 0 },
		{ "kind online of 1 byte", GP_SUB_KIND_ONLINE, { 0 }, false, "", 0 },
		{ "kind online count 3 in 14 bytes", GP_SUB_KIND_ONLINE, Resized(OnlineBytes(3, { { 10, 1 }, { 10, 2 } }), 0), false, "", 0 },
		{ "kind online count 0", GP_SUB_KIND_ONLINE, WordBytes({ 0 }), true, "", 0 },
		{ "server online", GP_SUB_SERVER_ONLINE, ServerOnline, true, "U4 U1 O", 0 },
		{ "server online short", GP_SUB_SERVER_ONLINE, Resized(ServerOnline, -1), false, "", 0 },
		{ "server online long", GP_SUB_SERVER_ONLINE, Resized(ServerOnline, 1), false, "", 0 },
		{ "server online empty", GP_SUB_SERVER_ONLINE, {}, false, "", 0 },
		{ "server online count 0", GP_SUB_SERVER_ONLINE, WordBytes({ 0 }), true, "O", 0 },
		{ "unknown sub", 106, Types, true, "", 0 },
	};
	for (const Case& c : Cases)
	{
		SCOPED_TRACE(c.pszName);
		// A new rig for each case, since a record inserted by an earlier case would turn an
		// expected insert notice into an update.
		Rig r;
		// Counts apply to servers already held, so server 40 is put in first and its insert
		// notices are cleared. The good reply then gives "U4 U1 O": the server's count, the kind's
		// new sum, and the end of the update.
		if (c.wSub == GP_SUB_SERVER_ONLINE)
		{
			tagGameServer s = Server(40, 10, 5);
			r.Store.InsertGameServer(&s);
			r.Sink.m_strText.clear();
		}
		// The total over all five sorts of record. It is compared only after a refusal, to show
		// that a message is checked as a whole before anything is applied: two kinds short of one
		// byte still contain one complete kind, and that one must not get in.
		const INT_PTR nBefore = r.Store.GetGameTypeCount() + r.Store.GetGameKindCount() + r.Store.GetGameNodeCount()
			+ r.Store.GetGamePageCount() + r.Store.GetGameServerCount();
		EXPECT_EQ(c.bAccepted, r.Read(c.wSub, c.Data));
		EXPECT_EQ(c.strNotices, r.Sink.m_strText);
		EXPECT_EQ(c.nEnterPairs, r.EnterSink.m_Pairs.size());
		if (!c.bAccepted)
		{
			const INT_PTR nAfter = r.Store.GetGameTypeCount() + r.Store.GetGameKindCount() + r.Store.GetGameNodeCount()
				+ r.Store.GetGamePageCount() + r.Store.GetGameServerCount();
			EXPECT_EQ(nBefore, nAfter);
			// A refused reply does not count as an answer, so it must not end the connection
			// either.
			EXPECT_EQ(0, r.Mission.m_nConclusions);
		}
	}

	// What the accepted ones carried.
	Rig r;
	ASSERT_TRUE(r.Read(GP_SUB_LIST_EXTRA, ExtraBytes));
	ASSERT_EQ(1u, r.EnterSink.m_Pairs.size());
	EXPECT_EQ(7, r.EnterSink.m_Pairs[0].first);
	EXPECT_EQ(0x01020304u, r.EnterSink.m_Pairs[0].second);
	// A kind's count can come straight from a kind reply or as the sum over its servers, and the
	// latest wins. It is 33 from the reply, then 5 + 7 = 12 once the two servers are inserted,
	// then 8 + 7 = 15 when server 40 changes.
	ASSERT_TRUE(r.Read(GP_SUB_KIND_ONLINE, KindOnline));
	EXPECT_EQ(33u, r.Store.SearchGameKind(10)->m_GameKind.dwOnLineCount);
	ASSERT_TRUE(r.Read(GP_SUB_LIST_SERVER, Servers));
	EXPECT_EQ(12u, r.Store.SearchGameKind(10)->m_GameKind.dwOnLineCount);
	ASSERT_TRUE(r.Read(GP_SUB_SERVER_ONLINE, ServerOnline));
	EXPECT_EQ(8u, r.Store.SearchGameServer(40)->m_GameServer.dwOnLineCount);
	EXPECT_EQ(15u, r.Store.SearchGameKind(10)->m_GameKind.dwOnLineCount);

	// Without a receiver of the pair the message is refused.
	r.Mission.SetRoomEnterParamSink(NULL);
	EXPECT_FALSE(r.Read(GP_SUB_LIST_EXTRA, ExtraBytes));
}

TEST(GameListMessages, RecordsApplyInArrayOrder)
{
	Rig r;
	// One message: a kind, the same kind renamed, and a kind whose type is not held.
	ASSERT_TRUE(r.Read(GP_SUB_LIST_KIND, Bytes<tagGameKind>({ Kind(11, 1, L"甲"), Kind(11, 1, L"乙"), Kind(12, 2) })));
	// The repeated kind id updates the item instead of adding a second one. Kind 12 names type 2,
	// which is not held, so it causes no notice, yet it does not make the message as a whole fail.
	EXPECT_EQ("I1 U1", r.Sink.m_strText);
	EXPECT_STREQ(L"乙", r.Store.SearchGameKind(11)->m_GameKind.szKindName);
	EXPECT_EQ(nullptr, r.Store.SearchGameKind(12));

	// Online counts of one message, in order: the last count of a server wins.
	tagGameServer s = Server(40, 11);
	ASSERT_TRUE(r.Store.InsertGameServer(&s));
	ASSERT_TRUE(r.Read(GP_SUB_SERVER_ONLINE, OnlineBytes(3, { { 40, 1 }, { 40, 2 }, { 40, 3 } })));
	EXPECT_EQ(3u, r.Store.SearchGameServer(40)->m_GameServer.dwOnLineCount);
	// The kind ends at 3, not at 1 + 2 + 3 = 6, because each new count replaces the server's
	// earlier share in the sum.
	EXPECT_EQ(3u, r.Store.SearchGameKind(11)->m_GameKind.dwOnLineCount);
}

TEST(GameListMessages, OtherMainsAreLeftAlone)
{
	Rig r;
	// A well-formed kind message, so a mission that looked at the sub alone would insert kind 11
	// here. The mission returns true for mains that are not its own, as false means a refused
	// message.
	const std::vector<BYTE> Kinds = Bytes<tagGameKind>({ Kind(11, 1) });
	for (WORD wMain : { 0, 1, 3, 100, 1000 })
	{
		SCOPED_TRACE(wMain);
		for (WORD wSub : { GP_SUB_LIST_KIND, GP_SUB_SERVER_FINISH, GP_SUB_SERVER_ONLINE })
			EXPECT_TRUE(r.Read(wMain, wSub, Kinds));
	}
	EXPECT_EQ("", r.Sink.m_strText);
	EXPECT_EQ(nullptr, r.Store.SearchGameKind(11));
	EXPECT_EQ(0, r.Mission.m_nConclusions);
}

// ---------------------------------------------------------------------------------------------
// Request rules.

TEST(GameListRequests, OnlineAskedTwiceBeforeTheLinkGoesOnce)
{
	Rig r;
	// The rig is not connected, so the first call activates and leaves the request waiting. The
	// second finds it already asked and does not activate again.
	r.Mission.UpdateOnLineInfo();
	r.Mission.UpdateOnLineInfo();
	EXPECT_EQ(1, r.Mission.m_nActivations);
	r.Mission.OnEventMissionLink(0);
	ASSERT_EQ(1u, r.Mission.m_Sent.size());
	EXPECT_EQ(GP_MAIN_SERVER_LIST, r.Mission.m_Sent[0].wMain);
	EXPECT_EQ(GP_SUB_GET_ONLINE, r.Mission.m_Sent[0].wSub);
	// No server held: a count of 0 alone.
	EXPECT_EQ(std::vector<BYTE>({ 0, 0 }), r.Mission.m_Sent[0].Data);
	// The mark is cleared by sending, not by the answer, which is what lets the next call ask
	// again.
	EXPECT_FALSE(r.Mission.IsOnLineUpdateAsked());

	// Asked again once sent: a second request.
	r.Mission.UpdateOnLineInfo();
	r.Mission.OnEventMissionLink(0);
	EXPECT_EQ(2u, r.Mission.m_Sent.size());
}

TEST(GameListRequests, OnlineRequestCarriesTheFirst1024HeldServers)
{
	struct Case { WORD wServers; WORD wExpected; };
	// Covers a few servers, exactly the limit, and more than the limit. The request takes 2 + 2 *
	// n bytes: 8 for 3 servers, and 2,050 for both 1,024 and 1,500.
	for (const Case& c : { Case{ 3, 3 }, Case{ 1024, 1024 }, Case{ 1500, 1024 } })
	{
		SCOPED_TRACE(c.wServers);
		Rig r;
		std::set<WORD> Held;
		for (WORD w = 0; w < c.wServers; ++w)
		{
			// Ids run 100, 103, 106 and so on, so a request filled with positions instead of ids
			// would not pass. The largest, 100 + 1499 * 3 = 4597, fits a word.
			tagGameServer s = Server(WORD(100 + w * 3), 10);
			ASSERT_TRUE(r.Store.InsertGameServer(&s));
			Held.insert(WORD(100 + w * 3));
		}
		// Connected only after the store is filled, so the request is built and sent inside the
		// call below.
		r.Mission.m_bConnected = true;
		r.Mission.UpdateOnLineInfo();
		ASSERT_EQ(1u, r.Mission.m_Sent.size());
		const SentPacket& p = r.Mission.m_Sent[0];
		EXPECT_EQ(2u + 2u * c.wExpected, p.Data.size());
		const std::vector<WORD> Words = p.Words();
		ASSERT_FALSE(Words.empty());
		EXPECT_EQ(c.wExpected, Words[0]);
		std::set<WORD> Sent(Words.begin() + 1, Words.end());
		// The set drops repeated ids, so an equal size proves that no server was sent twice.
		EXPECT_EQ(size_t(c.wExpected), Sent.size());       // distinct
		for (WORD w : Sent) EXPECT_TRUE(Held.count(w)) << w;
		// In the store's walk order.
		POSITION Position = NULL;
		// Walks the store from its start alongside the request, skipping word 0, which is the
		// count. This shows that the first servers of the walk are taken, not just any 1,024.
		for (size_t i = 1; i < Words.size(); ++i)
			ASSERT_EQ(r.Store.EnumGameServerItem(Position)->m_GameServer.wServerID, Words[i]);
	}
}

TEST(GameListRequests, KindsGoOnceAndAtMost256)
{
	Rig r;
	// Kind 5 is not in the rig's store: asking for a kind's rooms does not require the kind to be
	// held.
	r.Mission.UpdateServerInfo(5);
	r.Mission.UpdateServerInfo(5);
	EXPECT_EQ(1, r.Mission.GetKindsToRequestCount());
	r.Mission.OnEventMissionLink(0);
	ASSERT_EQ(1u, r.Mission.m_Sent.size());
	EXPECT_EQ(GP_SUB_GET_SERVER_LIST, r.Mission.m_Sent[0].wSub);
	// Unlike the online request this one has no count word; its length alone tells how many kinds
	// it names.
	EXPECT_EQ(std::vector<WORD>({ 5 }), r.Mission.m_Sent[0].Words());

	// 300 kinds waiting: 256 go, the other 44 are forgotten.
	Rig Many;
	// The rig is not connected, so all 300 collect before the single link event sends them.
	for (WORD w = 1; w <= 300; ++w) Many.Mission.UpdateServerInfo(w);
	Many.Mission.OnEventMissionLink(0);
	ASSERT_EQ(1u, Many.Mission.m_Sent.size());
	const std::vector<WORD> Sent = Many.Mission.m_Sent[0].Words();
	EXPECT_EQ(256u, Sent.size());
	EXPECT_EQ(256u, std::set<WORD>(Sent.begin(), Sent.end()).size());
	// Sending moves the kinds from the waiting set to the outstanding one. The 44 over the limit
	// are in neither, so they go out again only if someone asks for them anew.
	EXPECT_EQ(0, Many.Mission.GetKindsToRequestCount());
	EXPECT_EQ(256, Many.Mission.GetKindsRequestedCount());

	// Each finished kind leaves the outstanding ones; the last one concludes.
	std::vector<BYTE> AllButOne;
	// A finish message for 255 of the 256 kinds, each id written low byte first. The last one is
	// held back to show that it alone triggers the conclusion.
	for (size_t i = 0; i + 1 < Sent.size(); ++i)
	{
		AllButOne.push_back(BYTE(Sent[i] & 0xFF));
		AllButOne.push_back(BYTE(Sent[i] >> 8));
	}
	ASSERT_TRUE(Many.Read(GP_SUB_SERVER_FINISH, AllButOne));
	EXPECT_EQ(0, Many.Mission.m_nConclusions);
	ASSERT_TRUE(Many.Read(GP_SUB_SERVER_FINISH, WordBytes({ Sent.back() })));
	EXPECT_EQ(1, Many.Mission.m_nConclusions);
	// A link with nothing to ask sends nothing.
	Many.Mission.OnEventMissionLink(0);
	// Still the one packet from before: nothing was waiting, so the new link had nothing to send.
	EXPECT_EQ(1u, Many.Mission.m_Sent.size());
}

TEST(GameListRequests, ConclusionWaitsForEveryAnswer)
{
	Rig r;
	tagGameServer s = Server(40, 10);
	ASSERT_TRUE(r.Store.InsertGameServer(&s));
	// With the connection open each of the two calls below sends its own request at once.
	r.Mission.m_bConnected = true;
	r.Mission.UpdateOnLineInfo();
	r.Mission.UpdateServerInfo(10);
	ASSERT_EQ(2u, r.Mission.m_Sent.size());

	// Kind counts alone do not conclude; the server counts do not while a kind is outstanding.
	ASSERT_TRUE(r.Read(GP_SUB_KIND_ONLINE, OnlineBytes(1, { { 10, 4 } })));
	EXPECT_EQ(0, r.Mission.m_nConclusions);
	ASSERT_TRUE(r.Read(GP_SUB_SERVER_ONLINE, OnlineBytes(1, { { 40, 4 } })));
	EXPECT_EQ(0, r.Mission.m_nConclusions);
	ASSERT_TRUE(r.Read(GP_SUB_SERVER_FINISH, WordBytes({ 10 })));
	EXPECT_EQ(1, r.Mission.m_nConclusions);

	// Only an online request: its server counts conclude, even an empty answer.
	r.Mission.UpdateOnLineInfo();
	// A count of 0 is a complete answer. If it did not conclude, a server with nothing to report
	// would leave the connection open.
	ASSERT_TRUE(r.Read(GP_SUB_SERVER_ONLINE, WordBytes({ 0 })));
	EXPECT_EQ(2, r.Mission.m_nConclusions);
}

TEST(GameListRequests, RefusedFinishKeepsTheKindUntilTheConnectionCloses)
{
	Rig r;
	r.Mission.m_bConnected = true;
	r.Mission.UpdateServerInfo(10);
	r.Mission.UpdateServerInfo(11);
	ASSERT_EQ(2u, r.Mission.m_Sent.size());
	// Two whole kind ids and a stray byte. Neither id is taken off the outstanding ones, so the
	// mission goes on waiting for both.
	EXPECT_FALSE(r.Read(GP_SUB_SERVER_FINISH, { 10, 0, 11, 0, 0 }));
	EXPECT_EQ(0, r.Mission.m_nConclusions);
	EXPECT_EQ(2, r.Mission.GetKindsRequestedCount());

	// The connection closes: the kind waits again and the retry runs.
	r.Mission.OnEventMissionShut(1);
	// Closing the connection moves the unanswered kinds back to the waiting set, so they are
	// neither lost nor taken for requested.
	EXPECT_EQ(0, r.Mission.GetKindsRequestedCount());

	EXPECT_EQ(2, r.Mission.GetKindsToRequestCount());
	EXPECT_TRUE(r.Mission.IsRetryPending());

	// The retry asks for both again.
	r.Mission.OnTimer(CMissionList::IDT_RETRY);
	// The rig is still connected, so the timer's activation links and sends within the call above,
	// and the wait is over by now.
	EXPECT_FALSE(r.Mission.IsRetryPending());
	ASSERT_EQ(3u, r.Mission.m_Sent.size());
	EXPECT_EQ(GP_SUB_GET_SERVER_LIST, r.Mission.m_Sent[2].wSub);
	const std::vector<WORD> Again = r.Mission.m_Sent[2].Words();
	// The first two packets carried one kind each; the retry puts both into one. They are compared
	// as sets because the order within a request is not part of the rule.
	EXPECT_EQ(std::set<WORD>({ 10, 11 }), std::set<WORD>(Again.begin(), Again.end()));
}

TEST(GameListRequests, FailedLinkWaitsTenMinutesUnlessAKindIsAsked)
{
	// Nothing outstanding: a failed link is not retried.
	{
		Rig r;
		// With nothing asked for there is no work to save, and a failed link returns false. Once a
		// request waits, the same failure below returns true and starts the timer.
		EXPECT_FALSE(r.Mission.OnEventMissionLink(WSAECONNREFUSED));
		EXPECT_FALSE(r.Mission.IsRetryPending());
		EXPECT_TRUE(r.Mission.OnEventMissionShut(1));
		EXPECT_FALSE(r.Mission.IsRetryPending());
		EXPECT_EQ(0, r.Mission.m_nTimerStarts);
	}

	Rig r;
	r.Mission.UpdateOnLineInfo();
	EXPECT_TRUE(r.Mission.OnEventMissionLink(WSAECONNREFUSED));
	EXPECT_TRUE(r.Mission.IsRetryPending());
	EXPECT_EQ(1, r.Mission.m_nTimerStarts);
	// The mission is itself the window that receives the timer. It exists only while a retry is
	// pending: a hidden child of the desktop, told apart by its control id.
	HWND hRetry = r.Mission.GetSafeHwnd();
	ASSERT_NE(nullptr, hRetry);
	EXPECT_EQ(GetDesktopWindow(), GetAncestor(hRetry, GA_PARENT));
	EXPECT_EQ(int(CMissionList::IDC_RETRY_WINDOW), GetDlgCtrlID(hRetry));
	EXPECT_FALSE(IsWindowVisible(hRetry));

	// In the meantime the online request is already asked: nothing happens.
	r.Mission.UpdateOnLineInfo();
	// The request is still marked as asked, so the call returns early. Otherwise each refresh
	// would try the connection again and defeat the wait.
	EXPECT_EQ(1, r.Mission.m_nActivations);
	EXPECT_TRUE(r.Mission.IsRetryPending());

	// A kind asked for activates at once and ends the wait; both requests go on the link.
	r.Mission.UpdateServerInfo(10);
	EXPECT_EQ(2, r.Mission.m_nActivations);
	EXPECT_FALSE(r.Mission.IsRetryPending());
	EXPECT_FALSE(IsWindow(hRetry));
	r.Mission.OnEventMissionLink(0);
	ASSERT_EQ(2u, r.Mission.m_Sent.size());
	EXPECT_EQ(GP_SUB_GET_ONLINE, r.Mission.m_Sent[0].wSub);
	EXPECT_EQ(GP_SUB_GET_SERVER_LIST, r.Mission.m_Sent[1].wSub);

	// Other timers of the window go to the default handling and change nothing.
	r.Mission.OnEventMissionShut(1);
	// Both requests were sent but not answered, so the shut puts the mission back into the wait.
	ASSERT_TRUE(r.Mission.IsRetryPending());
	const int nActivations = r.Mission.m_nActivations;
	// Any timer id other than IDT_RETRY must leave the wait alone; only the matching id below
	// activates.
	r.Mission.OnTimer(7);
	EXPECT_TRUE(r.Mission.IsRetryPending());
	EXPECT_EQ(nActivations, r.Mission.m_nActivations);
	r.Mission.OnTimer(CMissionList::IDT_RETRY);
	EXPECT_EQ(nActivations + 1, r.Mission.m_nActivations);
}

// Work that could not go out is not lost: it waits for the retry like after a failed link.
TEST(GameListRequests, WorkThatCannotGoOutWaitsForTheRetry)
{
	// No connection attempt could start.
	{
		Rig r;
		r.Mission.m_bActivationFails = true;
		r.Mission.UpdateOnLineInfo();
		EXPECT_TRUE(r.Mission.IsRetryPending());
		// The mark survives the failed activation. It is what the timer goes by when it sends the
		// request later.
		EXPECT_TRUE(r.Mission.IsOnLineUpdateAsked());
		r.Mission.m_bActivationFails = false;
		r.Mission.m_bConnected = true;
		r.Mission.OnTimer(CMissionList::IDT_RETRY);
		ASSERT_EQ(1u, r.Mission.m_Sent.size());
		EXPECT_EQ(GP_SUB_GET_ONLINE, r.Mission.m_Sent[0].wSub);
		EXPECT_FALSE(r.Mission.IsRetryPending());
	}
	{
		Rig r;
		r.Mission.m_bActivationFails = true;
		r.Mission.UpdateServerInfo(10);
		EXPECT_TRUE(r.Mission.IsRetryPending());
		EXPECT_EQ(1, r.Mission.GetKindsToRequestCount());
	}

	// The connection took neither request: both are asked again after the connection closes.
	Rig r;
	// The link succeeds here but each send reports failure, so the mission must keep the work
	// although it had a connection.
	r.Mission.m_bSendFails = true;
	r.Mission.UpdateOnLineInfo();
	r.Mission.UpdateServerInfo(10);
	r.Mission.OnEventMissionLink(0);
	EXPECT_TRUE(r.Mission.IsOnLineUpdateAsked());
	r.Mission.OnEventMissionShut(1);
	EXPECT_TRUE(r.Mission.IsRetryPending());
	r.Mission.m_bSendFails = false;
	// The recorder also noted the two refused attempts; they are cleared so that the indexes below
	// refer to the retry.
	r.Mission.m_Sent.clear();
	r.Mission.m_bConnected = true;
	r.Mission.OnTimer(CMissionList::IDT_RETRY);
	ASSERT_EQ(2u, r.Mission.m_Sent.size());
	EXPECT_EQ(GP_SUB_GET_ONLINE, r.Mission.m_Sent[0].wSub);
	EXPECT_EQ(std::vector<WORD>({ 10 }), r.Mission.m_Sent[1].Words());
}

TEST(GameListRequests, FirstMissionIsTheProcessWideOneUntilItGoes)
{
	// Holds only if no other mission is alive, so rigs must stay local to their tests.
	EXPECT_EQ(nullptr, CMissionList::GetInstance());
	{
		CMissionList First;
		{
			CMissionList Second;
			EXPECT_EQ(&First, CMissionList::GetInstance());
		}
		// A later mission neither takes over the process-wide place nor empties it when it is
		// destroyed; just the one that holds it does so.
		EXPECT_EQ(&First, CMissionList::GetInstance());
	}
	EXPECT_EQ(nullptr, CMissionList::GetInstance());
}

// ---------------------------------------------------------------------------------------------
// End to end against the scripted lobby server.

const DWORD GAME_ID = 800321;
// Goes both into the account written by WriteStore and into the logon request. The two must be the
// same for the server to accept the logon.
const char DIGEST[] = "0F1E2D3C4B5A69788796A5B4C3D2E1F0";

// Reads the port from the file the peers leave behind. An absent file or name gives 0, which SetUp
// turns into a clear failure.
WORD Port(LPCWSTR pszName)
{
	return WORD(GetPrivateProfileIntW(L"Ports", pszName, 0, WorkFile(L"gamelist_peers\\ports.ini").c_str()));
}

// Binary mode keeps byte counts exact, since the size of the text serves as an offset into the log
// later. A file that cannot be opened reads as an empty text.
std::string ReadText(const std::wstring& strPath)
{
	std::ifstream in(strPath.c_str(), std::ios::binary);
	std::ostringstream s;
	s << in.rdbuf();
	return s.str();
}

std::wstring PacketLogPath() { return WorkFile(L"gamelist_peers\\server\\packets.log"); }

// Counts occurrences of the piece, not lines: a line that holds it twice counts twice. Pieces are
// therefore chosen to appear once in a line.
size_t CountLines(const std::string& strLog, const std::string& strPiece)
{
	size_t n = 0;
	for (size_t nAt = strLog.find(strPiece); nAt != std::string::npos; nAt = strLog.find(strPiece, nAt + 1)) ++n;
	return n;
}

// Runs the real mission on the real connection manager. A test writes the server's data with
// WriteStore, starts the traffic, pumps messages until the sink or Idle shows the end, and then
// checks the store on this side and the packet log on the server's.
class GameListRoad : public testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_NE(0, Port(L"List")) << "the lobby server is missing (gamelist_peers fixture)";
		mission_test::ResetOptions();
		m_Files.Entry(L"list", Port(L"List"), mission_test::Loopback());
		m_Files.Entry(L"refused", Port(L"Refuse"), mission_test::Loopback());
		m_Files.List({ L"list" });
		m_Files.DefaultServer(L"list");
		// The log carries on across tests, so its present size is kept and NewLog returns only
		// what came after.
		m_nLogMark = ReadText(PacketLogPath()).size();

		m_pStore.reset(new CServerListData);
		// Store, mission and sinks are joined before the mission enters the manager, so no reply
		// can reach a mission without a store.
		m_pStore->SetServerListDataSink(&m_Sink);
		m_pManager.reset(new CMissionManager);
		m_pMission.reset(new CMissionList);
		m_pMission->SetServerListData(m_pStore.get());
		m_pMission->SetRoomEnterParamSink(&m_EnterSink);
		ASSERT_TRUE(m_pManager->InsertMissionItem(m_pMission.get()));
	}

	void TearDown() override
	{
		// Missions go before the manager they are registered with, and the store goes last because
		// the game-list mission keeps a plain pointer to it. The sinks are members of the fixture
		// and outlive them all.
		m_pLogon.reset();
		m_pMission.reset();
		m_pManager.reset();
		m_pStore.reset();
	}

	// Replaces the whole file with one account and the given game list. strGameList is inserted as
	// it stands, so it must be a complete JSON value. The stream closes on return, so the data is
	// on disk before the test connects.
	void WriteStore(const std::string& strGameList)
	{
		std::ofstream out(WorkFile(L"gamelist_peers\\server\\gamelist_store.json").c_str(), std::ios::binary | std::ios::trunc);
		out << "{\"accounts\": [{\"user_id\": 4712, \"game_id\": " << GAME_ID << ", \"account\": \"duanyu\", \"password\": \""
			<< DIGEST << "\", \"nickname\": \"段誉\"}], \"game_list\": " << strGameList << "}";
	}

	// The log must not have shrunk since the mark was taken, as substr throws when it starts
	// beyond the end.
	std::string NewLog() const { return ReadText(PacketLogPath()).substr(m_nLogMark); }

	// A logon by game id on a mission of its own, which gives the connection up after the
	// finish; the game-list mission reads what comes in between.
	void Logon()
	{
		m_pLogon.reset(new mission_test::CTestMission);
		m_pLogon->m_Hook = [this](mission_test::CTestMission& Mission, const mission_test::MissionEvent& e) {
			if (e.kind == mission_test::MissionEvent::LINK && e.nCode == 0)
			{
				// The request is laid out by hand: the game id in bytes 70 to 73, then the 32
				// characters from byte 74 on as two-byte characters with a zero high byte, ending
				// at byte 137. The rest stays zero.
				BYTE cbRequest[180] = {};
				memcpy(cbRequest + 70, &GAME_ID, sizeof(DWORD));
				for (size_t i = 0; i < strlen(DIGEST); ++i) cbRequest[74 + 2 * i] = BYTE(DIGEST[i]);
				m_pManager->SendData(1, 1, cbRequest, sizeof(cbRequest));
			}
			// The list replies arrive on this same connection and go to the other mission. Giving
			// it up before this message would cut the list short.
			if (e.kind == mission_test::MissionEvent::READ && e.Command.wMainCmdID == 1 && e.Command.wSubCmdID == 102)
				m_pManager->ConcludeMissionItem(&Mission, false);
		};
		ASSERT_TRUE(m_pManager->InsertMissionItem(m_pLogon.get()));
		ASSERT_TRUE(m_pManager->AvtiveMissionItem(m_pLogon.get(), false));
	}

	// Both conditions are needed: the socket must be closed and the mission must have been told,
	// or the next request could still meet the old connection.
	bool Idle() { return m_pManager->GetSocketStatus() == SOCKET_STATUS_IDLE && !m_pMission->GetActiveStatus(); }

	mission_test::CServerFiles m_Files;
	size_t m_nLogMark = 0;
	CRecordingSink m_Sink;
	CRecordingEnterSink m_EnterSink;
	// Declared in the order they are built, so even without TearDown the reverse destruction takes
	// the missions first and the store last.
	std::unique_ptr<CServerListData> m_pStore;
	std::unique_ptr<CMissionManager> m_pManager;
	std::unique_ptr<CMissionList> m_pMission;
	std::unique_ptr<mission_test::CTestMission> m_pLogon;
};

// The sums checked below come from here: 2 kinds and 50 generated ones make 52, and 2 servers with
// 1,009 generated ones make 1,011. The entries under "rooms" are not part of the first list; they
// are sent when kind 11 is asked for. "faults" mixes in records that must not get into the store.
const char LIST[] = R"({
  "types": [{"id": 1, "name": "棋牌"}, {"id": 2, "join": 1, "name": "扑克"}],
  "kinds": [{"id": 10, "type": 2, "name": "斗地主", "process": "LandLord.exe"},
            {"id": 11, "type": 1, "name": "象棋", "process": "Chess.exe"}],
  "nodes": [{"id": 20, "kind": 10, "name": "新手区"}],
  "pages": [{"id": 30, "name": "活动"}],
  "servers": [{"id": 40, "kind": 10, "node": 20, "port": 9000, "online": 5, "full": 100, "addr": "127.0.0.1", "name": "新手一"},
              {"id": 41, "kind": 10, "port": 9001, "online": 7, "full": 100, "addr": "127.0.0.1", "name": "高手"}],
  "extra": [3, 305419896],
  "big": {"kinds": 50, "servers": 1009},
  "rooms": {"11": {"nodes": [{"id": 21, "kind": 11, "name": "比赛区"}],
                   "servers": [{"id": 50, "kind": 11, "node": 21, "port": 9100, "online": 2, "full": 50, "addr": "127.0.0.1", "name": "比赛一"},
                               {"id": 51, "kind": 11, "port": 9101, "online": 4, "full": 50, "addr": "127.0.0.1", "name": "练习"}]}},
  "online": {"kinds": {"10": 70}, "servers": {"40": 60, "2001": 9}},
  "faults": ["orphans", "duplicates", "wrong_size"],
  "orphan_repeat": 5
})";

TEST_F(GameListRoad, ListAfterLogonThenOnlineCountsAndRoomsOnFreshConnections)
{
	WriteStore(LIST);
	Logon();
	ASSERT_TRUE(mission_test::PumpUntil([this] { return m_Sink.Has("F"); }, 60000)) << m_Sink.m_strText.substr(0, 200);
	// The list finish comes before the connection closes, so idleness is awaited separately. The
	// next request is then sure to need a fresh connection.
	ASSERT_TRUE(mission_test::PumpUntil([this] { return Idle(); })) << "the logon connection is given up";

	// Every record of the list arrived, once, under its parent; the malformed and the orphaned
	// ones did not.
	EXPECT_EQ(3, m_pStore->GetGameTypeCount());
	EXPECT_EQ(52, m_pStore->GetGameKindCount());
	EXPECT_EQ(1, m_pStore->GetGameNodeCount());
	EXPECT_EQ(1, m_pStore->GetGamePageCount());
	EXPECT_EQ(1011, m_pStore->GetGameServerCount());
	EXPECT_EQ(m_pStore->SearchGameType(2), m_pStore->SearchGameKind(10)->GetParentListItem());
	// Server 40 names node 20 and hangs under it, while a server without a node hangs directly
	// under its kind. Page 30 names no kind and is kept without a parent.
	EXPECT_EQ(m_pStore->SearchGameNode(20), m_pStore->SearchGameServer(40)->GetParentListItem());
	EXPECT_EQ(nullptr, m_pStore->SearchGamePage(30)->GetParentListItem());
	// Sums over servers 40 and 41: 5 + 7 = 12 online and 100 + 100 = 200 places. Server 40 counts
	// for the kind although a node lies in between.
	EXPECT_EQ(12u, m_pStore->SearchGameKind(10)->m_GameKind.dwOnLineCount);
	EXPECT_EQ(200u, m_pStore->SearchGameKind(10)->m_GameKind.dwFullCount);
	EXPECT_STREQ(L"高手", m_pStore->SearchGameServer(41)->m_GameServer.szServerName);
	EXPECT_EQ(9001, m_pStore->SearchGameServer(41)->m_GameServer.wServerPort);
	// Each id is looked up as a kind, server, node and page, so a bad record is noticed whichever
	// sort it was.
	for (WORD w : { 9001, 9101, 9201, 9301, 9400, 9401, 9402, 9403, 9404 })
	{
		EXPECT_EQ(nullptr, m_pStore->SearchGameKind(w)) << w;
		EXPECT_EQ(nullptr, m_pStore->SearchGameServer(w)) << w;
		EXPECT_EQ(nullptr, m_pStore->SearchGameNode(w)) << w;
		EXPECT_EQ(nullptr, m_pStore->SearchGamePage(w)) << w;
	}
	// The orphans are sent five times over, yet four are set aside: a repeated one replaces or is
	// dropped, but does not add to the number.
	EXPECT_EQ(4, m_pStore->GetSetAsideCount());      // each orphan once, however often it came
	ASSERT_EQ(1u, m_EnterSink.m_Pairs.size());
	EXPECT_EQ(3, m_EnterSink.m_Pairs[0].first);
	EXPECT_EQ(305419896u, m_EnterSink.m_Pairs[0].second);
	const std::string strListLog = NewLog();
	EXPECT_GE(CountLines(strListLog, "send main=2 sub=104 size=16352"), 9u) << "the servers came in full packets";

	// Online counts on a fresh connection, without a logon; the connection is given up after.
	m_nLogMark += strListLog.size();
	m_pMission->UpdateOnLineInfo();
	ASSERT_TRUE(mission_test::PumpUntil([this] { return m_Sink.Has("O"); }, 30000));
	ASSERT_TRUE(mission_test::PumpUntil([this] { return Idle(); }));
	EXPECT_EQ(60u, m_pStore->SearchGameServer(40)->m_GameServer.dwOnLineCount);
	EXPECT_EQ(9u, m_pStore->SearchGameServer(2001)->m_GameServer.dwOnLineCount);
	// Server 40 now has 60 and server 41 keeps its 7, which makes 67. The 70 sent for the kind
	// itself gives way to the sum.
	EXPECT_EQ(67u, m_pStore->SearchGameKind(10)->m_GameKind.dwOnLineCount);     // the servers' sum
	// The server notes the close in its own time, possibly after this side is idle, so the log is
	// polled until the line is there.
	ASSERT_TRUE(mission_test::PumpUntil([this] { return CountLines(NewLog(), " closed") >= 1; }));
	std::string strLog = NewLog();
	// All 1,011 servers fit under the limit of 1,024, so one request names them all. The space at
	// the end of the piece keeps a longer number from matching.
	EXPECT_EQ(1u, CountLines(strLog, "gamelist request online n=1011 "));
	// No packet with main 1 arrived, so the counts were fetched without a logon.
	EXPECT_EQ(0u, CountLines(strLog, "recv main=1 "));

	// The rooms of a kind.
	m_nLogMark += strLog.size();
	m_pMission->UpdateServerInfo(11);
	ASSERT_TRUE(mission_test::PumpUntil([this] { return m_Sink.Has("K11"); }, 30000));
	ASSERT_TRUE(mission_test::PumpUntil([this] { return Idle(); }));
	ASSERT_NE(nullptr, m_pStore->SearchGameServer(50));
	// Node 21 came in the same answer as the servers. It has to be applied first for server 50 to
	// find it as its parent.
	EXPECT_EQ(m_pStore->SearchGameNode(21), m_pStore->SearchGameServer(50)->GetParentListItem());
	EXPECT_EQ(m_pStore->SearchGameKind(11), m_pStore->SearchGameServer(51)->GetParentListItem());
	EXPECT_EQ(6u, m_pStore->SearchGameKind(11)->m_GameKind.dwOnLineCount);
	// The line end belongs to the piece: it shows that kind 11 was the only one asked for.
	EXPECT_EQ(1u, CountLines(NewLog(), "gamelist request servers kinds=11\n"));
	EXPECT_FALSE(m_pMission->IsRetryPending());
}

TEST_F(GameListRoad, RefusedConnectionWaitsForTheRetry)
{
	// Replaces the server list set up by the fixture, so the mission has no other server to turn
	// to and the connection has to fail.
	m_Files.List({ L"refused" });
	m_Files.DefaultServer(L"refused");
	WriteStore("{}");
	m_pMission->UpdateOnLineInfo();
	ASSERT_TRUE(mission_test::PumpUntil([this] { return m_pMission->IsRetryPending(); }, 30000));
	EXPECT_FALSE(m_pMission->GetActiveStatus());
	// The failure ends the activity but not the work: the request stays marked for the retry.
	EXPECT_TRUE(m_pMission->IsOnLineUpdateAsked());

	// The timer's handling (through the window's message map) tries again, on the same
	// server, and waits again.
	const size_t nAttempts = mission_test::TracedAttempts().size();
	// Sending the timer message stands in for the ten-minute wait. SendMessage returns after the
	// handler has run, so the pending state can be checked on the next line without pumping.
	m_pMission->SendMessage(WM_TIMER, CMissionList::IDT_RETRY, 0);
	EXPECT_FALSE(m_pMission->IsRetryPending());
	ASSERT_TRUE(mission_test::PumpUntil([this] { return m_pMission->IsRetryPending(); }, 30000));
	const std::vector<std::wstring> Attempts = mission_test::TracedAttempts();
	// The trace must have grown, or the last entry could be the attempt from before the timer.
	ASSERT_GT(Attempts.size(), nAttempts);
	EXPECT_EQ(L"refused:" + std::to_wstring(Port(L"Refuse")), Attempts.back());
	EXPECT_TRUE(m_pMission->IsOnLineUpdateAsked());
}

} // namespace

int main(int argc, char** argv)
{
	testing::InitGoogleTest(&argc, argv);
	// The application object has to exist before the tests create windows through the class
	// library.
	CWinApp App(L"game_list_mission_test");
	// Gives this program a registry key name of its own, set before anything reads or writes
	// options.
	CQXRegKey::SetMainKeyName(L"GameListMissionTest");
	// Lives in main so that it is there for all tests and goes only after the last of them.
	CParameterGlobal ParameterGlobal;
	WSADATA Data;
	// Sockets work only between this call and WSACleanup, so both enclose the whole run.
	WSAStartup(MAKEWORD(2, 2), &Data);
	int nResult = RUN_ALL_TESTS();
	WSACleanup();
	return nResult;
}
