// The game-list store beside a plain std::unordered_map doing the same lookups, in one run:
// S servers in K kinds inserted (each new server sets its kind's counts to the sums over the
// kind's servers), then an online message of 1,024 servers (the held ones and unknown ids)
// applied through the game-list mission, without a listener and with a tree control that
// shows every count; and, for comparison, the same online message with each kind's sum taken
// by a walk of the whole server map per entry, as a plain reading of the rules would do it.
//   gamelist_bench.exe [SERVERS [KINDS [ROUNDS]]]      (default 1,009 servers, 50 kinds, 20 rounds)
#include <winsock2.h>
#include "MissionList.h"
#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>
#include <memory>
#include <unordered_map>
#include <vector>

#include "../support/bench_timing.h"

namespace {

using kivo_bench::Now;

const WORD FIRST_KIND = 1001;
const WORD FIRST_SERVER = 2001;
const WORD ONLINE_ITEMS = 1024;
// Keeps the walked sums alive so that the walk is not optimised away.
volatile DWORD g_dwWalkSums = 0;

tagGameServer ServerRecord(int i, int nKinds)
{
	tagGameServer r = {};
	r.wServerID = WORD(FIRST_SERVER + i);
	r.wKindID = WORD(FIRST_KIND + i % nKinds);
	r.wSortID = WORD(i);
	r.wServerPort = WORD(10000 + i);
	r.dwOnLineCount = DWORD(i % 97);
	r.dwFullCount = 100;
	wcscpy(r.szServerAddr, L"127.0.0.1");
	swprintf(r.szServerName, LEN_SERVER_NAME, L"房间%d", i + 1);
	return r;
}

void FillKinds(CServerListData& Store, int nKinds)
{
	tagGameType t = {};
	t.wTypeID = 1000;
	wcscpy(t.szTypeName, L"大厅");
	Store.InsertGameType(&t);
	for (int k = 0; k < nKinds; ++k)
	{
		tagGameKind r = {};
		r.wTypeID = 1000;
		r.wKindID = WORD(FIRST_KIND + k);
		r.wSortID = WORD(k);
		swprintf(r.szKindName, LEN_KIND_NAME, L"游戏%d", k + 1);
		swprintf(r.szProcessName, LEN_PROCESS_NAME, L"BenchGame%d.exe", k + 1);
		Store.InsertGameKind(&r);
	}
}

// The online message: the first ONLINE_ITEMS server ids from the first server on (ids past the
// held ones are unknown to the store), each with a new count.
std::vector<BYTE> OnlineMessage(int nRound)
{
	std::vector<BYTE> b(2 + 6 * ONLINE_ITEMS);
	WORD wCount = ONLINE_ITEMS;
	memcpy(&b[0], &wCount, 2);
	for (WORD i = 0; i < ONLINE_ITEMS; ++i)
	{
		tagOnlineItem Item = { WORD(FIRST_SERVER + i), DWORD((i * 7 + nRound) % 300) };
		memcpy(&b[2 + 6 * i], &Item, 6);
	}
	return b;
}

// A tree control that shows each item with its count, as the game tree does.
class CTreeSink : public IServerListDataSink
{
public:
	explicit CTreeSink(HWND hTree) : m_hTree(hTree) {}

	VOID OnGameItemFinish() override {}
	VOID OnGameKindFinish(WORD) override {}
	VOID OnGameItemUpdateFinish() override {}
	VOID OnGameItemInsert(CGameListItem* pItem) override
	{
		WCHAR szText[64];
		Describe(pItem, szText);
		TVINSERTSTRUCTW Insert = {};
		CGameListItem* pParent = pItem->GetParentListItem();
		Insert.hParent = pParent != NULL ? pParent->m_hTreeItemNormal : TVI_ROOT;
		Insert.hInsertAfter = TVI_LAST;
		Insert.item.mask = TVIF_TEXT | TVIF_PARAM;
		Insert.item.pszText = szText;
		Insert.item.lParam = (LPARAM)pItem;
		pItem->m_hTreeItemNormal = (HTREEITEM)::SendMessageW(m_hTree, TVM_INSERTITEMW, 0, (LPARAM)&Insert);
	}
	VOID OnGameItemUpdate(CGameListItem* pItem) override
	{
		if (pItem->m_hTreeItemNormal == NULL) return;
		WCHAR szText[64];
		Describe(pItem, szText);
		TVITEMW Item = {};
		Item.mask = TVIF_TEXT;
		Item.hItem = pItem->m_hTreeItemNormal;
		Item.pszText = szText;
		::SendMessageW(m_hTree, TVM_SETITEMW, 0, (LPARAM)&Item);
	}
	VOID OnGameItemDelete(CGameListItem* pItem) override
	{
		if (pItem->m_hTreeItemNormal != NULL) ::SendMessageW(m_hTree, TVM_DELETEITEM, 0, (LPARAM)pItem->m_hTreeItemNormal);
		pItem->m_hTreeItemNormal = NULL;
	}

private:
	static void Describe(CGameListItem* pItem, WCHAR (&szText)[64])
	{
		switch (pItem->GetItemGenre())
		{
		case ITEM_GENRE_KIND:
		{
			const tagGameKind& k = static_cast<CGameKindItem*>(pItem)->m_GameKind;
			swprintf(szText, 64, L"%s [%lu]", k.szKindName, k.dwOnLineCount);
			break;
		}
		case ITEM_GENRE_SERVER:
		{
			const tagGameServer& s = static_cast<CGameServerItem*>(pItem)->m_GameServer;
			swprintf(szText, 64, L"%s [%lu/%lu]", s.szServerName, s.dwOnLineCount, s.dwFullCount);
			break;
		}
		case ITEM_GENRE_TYPE:
			swprintf(szText, 64, L"%s", static_cast<CGameTypeItem*>(pItem)->m_GameType.szTypeName);
			break;
		default:
			wcscpy(szText, L"-");
		}
	}
	HWND m_hTree;
};

// The store with its sink; the mission reads the messages into it.
struct Rig
{
	std::unique_ptr<CServerListData> pStore;
	std::unique_ptr<CMissionList> pMission;

	Rig(IServerListDataSink* pSink, int nKinds)
	{
		pStore.reset(new CServerListData);
		pStore->SetServerListDataSink(pSink);
		pMission.reset(new CMissionList);
		pMission->SetServerListData(pStore.get());
		FillKinds(*pStore, nKinds);
	}
};

void Report(const char* pszWhat, double dSeconds, int nRounds, int nOps)
{
	printf("  %-52s %10.1f us a round   %8.3f us an entry\n", pszWhat, 1e6 * dSeconds / nRounds,
		1e6 * dSeconds / nRounds / nOps);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
	const int nServers = argc > 1 ? _wtoi(argv[1]) : 1009;
	const int nKinds = argc > 2 ? _wtoi(argv[2]) : 50;
	const int nRounds = argc > 3 ? _wtoi(argv[3]) : 20;
	if (nServers <= 0 || nServers > 60000 || nKinds <= 0 || nKinds > 1000 || nRounds <= 0)
	{
		fwprintf(stderr, L"usage: gamelist_bench.exe [SERVERS 1..60000 [KINDS 1..1000 [ROUNDS > 0]]]\n");
		return 2;
	}
	INITCOMMONCONTROLSEX Init = { sizeof(Init), ICC_TREEVIEW_CLASSES };
	InitCommonControlsEx(&Init);
	HWND hParent = ::CreateWindowExW(0, L"STATIC", L"game list bench", WS_POPUP | WS_VISIBLE, 0, 0, 320, 600,
		NULL, NULL, NULL, NULL);
	HWND hTree = ::CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES,
		0, 0, 320, 600, hParent, NULL, NULL, NULL);
	if (hParent == NULL || hTree == NULL) return 1;

	std::vector<tagGameServer> Records;
	for (int i = 0; i < nServers; ++i) Records.push_back(ServerRecord(i, nKinds));
	std::vector<BYTE> Online = OnlineMessage(0);
	const WORD wServers = WORD(nServers);
	printf("game list: %d servers in %d kinds, online message of %u entries, %d rounds\n", nServers, nKinds,
		ONLINE_ITEMS, nRounds);

	// Inserts: the store (each new server sums its kind) beside an unordered_map keeping the
	// same records and per-kind sums.
	double dStoreInsert = 0, dMapInsert = 0, dTreeInsert = 0;
	for (int r = 0; r < nRounds; ++r)
	{
		Rig Plain(NULL, nKinds);
		double t0 = Now();
		for (const tagGameServer& s : Records) Plain.pStore->InsertGameServer(&s);
		dStoreInsert += Now() - t0;

		::SendMessageW(hTree, TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT);
		CTreeSink Sink(hTree);
		Rig Tree(&Sink, nKinds);
		t0 = Now();
		for (const tagGameServer& s : Records) Tree.pStore->InsertGameServer(&s);
		dTreeInsert += Now() - t0;
		Tree.pStore->SetServerListDataSink(NULL);
		kivo_bench::PumpPending();

		std::unordered_map<WORD, tagGameServer> Map;
		std::unordered_map<WORD, std::pair<DWORD, DWORD>> Sums;
		t0 = Now();
		for (const tagGameServer& s : Records)
		{
			Map[s.wServerID] = s;
			std::pair<DWORD, DWORD>& Sum = Sums[s.wKindID];
			Sum.first += s.dwOnLineCount;
			Sum.second += s.dwFullCount;
		}
		dMapInsert += Now() - t0;
	}
	printf("inserting the servers\n");
	Report("store", dStoreInsert, nRounds, nServers);
	Report("store with the tree", dTreeInsert, nRounds, nServers);
	Report("unordered_map", dMapInsert, nRounds, nServers);

	// The online message, through the mission into a filled store.
	Rig Plain(NULL, nKinds);
	for (const tagGameServer& s : Records) Plain.pStore->InsertGameServer(&s);
	::SendMessageW(hTree, TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT);
	CTreeSink Sink(hTree);
	Rig Tree(&Sink, nKinds);
	for (const tagGameServer& s : Records) Tree.pStore->InsertGameServer(&s);
	kivo_bench::PumpPending();
	std::unordered_map<WORD, tagGameServer> Map;
	std::unordered_map<WORD, DWORD> KindOnline;
	for (const tagGameServer& s : Records)
	{
		Map[s.wServerID] = s;
		KindOnline[s.wKindID] += s.dwOnLineCount;
	}

	TCP_Command Command = { GP_MAIN_SERVER_LIST, GP_SUB_SERVER_ONLINE };
	double dStore = 0, dTree = 0, dMap = 0, dWalk = 0;
	DWORD dwCheck = 0;
	for (int r = 0; r < nRounds; ++r)
	{
		Online = OnlineMessage(r + 1);
		double t0 = Now();
		Plain.pMission->OnEventMissionRead(Command, Online.data(), WORD(Online.size()));
		dStore += Now() - t0;

		t0 = Now();
		Tree.pMission->OnEventMissionRead(Command, Online.data(), WORD(Online.size()));
		dTree += Now() - t0;
		kivo_bench::PumpPending();

		// The same lookups and sums in a plain map.
		t0 = Now();
		for (WORD i = 0; i < ONLINE_ITEMS; ++i)
		{
			tagOnlineItem Item;
			memcpy(&Item, &Online[2 + 6 * i], 6);
			auto it = Map.find(Item.wID);
			if (it == Map.end()) continue;
			KindOnline[it->second.wKindID] += Item.dwOnLineCount - it->second.dwOnLineCount;
			it->second.dwOnLineCount = Item.dwOnLineCount;
		}
		dMap += Now() - t0;

		// The sums by a walk of all servers per entry.
		t0 = Now();
		for (WORD i = 0; i < ONLINE_ITEMS; ++i)
		{
			tagOnlineItem Item;
			memcpy(&Item, &Online[2 + 6 * i], 6);
			CGameServerItem* pServer = Plain.pStore->SearchGameServer(Item.wID);
			if (pServer == NULL) continue;
			DWORD dwSum = 0;
			POSITION Position = NULL;
			do
			{
				CGameServerItem* p = Plain.pStore->EnumGameServerItem(Position);
				if (p == NULL) break;
				if (p->m_GameServer.wKindID == pServer->m_GameServer.wKindID) dwSum += p->m_GameServer.dwOnLineCount;
			} while (Position != NULL);
			dwCheck += dwSum;
		}
		dWalk += Now() - t0;
	}
	// The kept sums agree with the plain map's.
	int nMismatches = 0;
	for (const auto& Kind : KindOnline)
	{
		CGameKindItem* pKind = Plain.pStore->SearchGameKind(Kind.first);
		if (pKind == NULL || pKind->m_GameKind.dwOnLineCount != Kind.second) ++nMismatches;
	}
	printf("an online message of %u servers (%u held)\n", ONLINE_ITEMS, wServers < ONLINE_ITEMS ? wServers : ONLINE_ITEMS);
	Report("mission into the store", dStore, nRounds, ONLINE_ITEMS);
	Report("mission into the store with the tree", dTree, nRounds, ONLINE_ITEMS);
	Report("unordered_map", dMap, nRounds, ONLINE_ITEMS);
	Report("kind sums by walking all servers (for comparison)", dWalk, nRounds, ONLINE_ITEMS);
	g_dwWalkSums = dwCheck;
	printf("kind sums equal to the plain map's: %s (%d differ)\n", nMismatches == 0 ? "yes" : "NO", nMismatches);
	::DestroyWindow(hParent);
	return nMismatches == 0 ? 0 : 1;
}
