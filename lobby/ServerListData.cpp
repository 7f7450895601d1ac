/*
 * Keeps the lobby's tree of game types, kinds, nodes, pages and servers, built from records that
 * may arrive in any order. Each insert copies its record, finds or makes the item of that ID and
 * looks up the parent; FinishInsert then enters the item in its map and tells the sink, or lets it
 * wait in the set-aside array while the parent is not there. The store owns the items, and each
 * belongs either to its map or to that array, never to both. A separate map keeps per-kind sums of
 * the entered servers' counts, from which the kinds' own counts are set. winsock2.h stands first
 * because windows.h may otherwise bring in the older Winsock, whose declarations clash with it.
 */
#include <winsock2.h>
#include "ServerListData.h"
#include <QXService.h>
#include <LogonTrace.h>
#include <new>

CServerListData* CServerListData::m_pServerListData = NULL;

namespace
{
const char TRACE_SOURCE[] = "ServerListData";

// Texts of a record end within their arrays, whatever came off the wire.
template<size_t N>
inline void TerminateText(WCHAR (&szText)[N])
{
	// N comes from the array's type, so a bare pointer does not compile here. A text that fills
	// its array loses its last character.
	szText[N - 1] = 0;
}

// Whether the first cch characters spell pszUpper, ignoring ASCII case.
bool EqualsAsciiNoCase(LPCWSTR pszText, size_t cch, const char* pszUpper)
{
	// With equal lengths the loop cannot run past the end of pszUpper.
	if (strlen(pszUpper) != cch) return false;
	for (size_t i = 0; i < cch; ++i)
	{
		WCHAR c = pszText[i];
		// Only the text is folded ('e', 101, becomes 'E', 69), so pszUpper must already be in
		// upper case. The comparison uses the full wide character, so look-alikes outside ASCII do
		// not match.
		if (c >= L'a' && c <= L'z') c = (WCHAR)(c - 32);
		if (c != (WCHAR)(unsigned char)pszUpper[i]) return false;
	}
	return true;
}

// Device names Windows opens in place of a file whatever the extension.
bool IsDeviceName(LPCWSTR pszBase, size_t cch)
{
	static const char* const kDevices[] = { "CON", "PRN", "AUX", "NUL" };
	for (const char* pszDevice : kDevices)
		if (EqualsAsciiNoCase(pszBase, cch, pszDevice)) return true;
	// Matches COM1 to COM9 and LPT1 to LPT9. The length is tested first, so pszBase[3] lies within
	// the name; \"COM10\" has five characters and is not matched.
	if (cch == 4 && (EqualsAsciiNoCase(pszBase, 3, "COM") || EqualsAsciiNoCase(pszBase, 3, "LPT"))
		&& pszBase[3] >= L'1' && pszBase[3] <= L'9')
		return true;
	return false;
}
}

// Accepts a bare file name ending in .exe, in either case, and nothing that could lead to another
// folder or to a device. \"Game.exe\" passes; \"..\\x.exe\" fails on the backslash, \"a..exe\" on
// the double dot and \"nul.exe\" on its base name.
bool IsPlainProcessName(LPCWSTR pszProcessName, size_t cchMax)
{
	if (pszProcessName == NULL) return false;
	size_t cch = 0;
	while (cch < cchMax && pszProcessName[cch] != 0) ++cch;
	// Reaching cchMax means that no terminator was found. Five is the length of the shortest name,
	// such as \"a.exe\", and it keeps the step back of four characters below inside the text.
	if (cch == cchMax || cch < 5) return false;
	for (size_t i = 0; i < cch; ++i)
	{
		const WCHAR c = pszProcessName[i];
		const bool bAllowed = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z')
			|| (c >= L'0' && c <= L'9') || c == L'_' || c == L'-' || c == L'.';
		if (!bAllowed) return false;
		if (c == L'.' && i + 1 < cch && pszProcessName[i + 1] == L'.') return false;
	}
	if (pszProcessName[0] == L'.') return false;
	if (!EqualsAsciiNoCase(pszProcessName + cch - 4, 4, ".EXE")) return false;
	// The base ends at the first dot, not the last, so \"con.x.exe\" is refused as \"con\". The
	// extension test above has made sure that there is a dot.
	size_t cchBase = 0;
	while (cchBase < cch && pszProcessName[cchBase] != L'.') ++cchBase;
	return !IsDeviceName(pszProcessName, cchBase);
}

bool CGameKindItem::HasPlainProcessName() const
{
	return IsPlainProcessName(m_GameKind.szProcessName, LEN_PROCESS_NAME);
}

CServerListData::CServerListData()
	: m_TypeItemMap(10), m_KindItemMap(10), m_NodeItemMap(10), m_PageItemMap(10),
	  m_ServerItemMap(10), m_KindSumsMap(10), m_pSink(NULL)
{
	// The table sizes must be set while the maps are empty. They are primes, which spreads the IDs
	// over the buckets, and they do not limit how many items fit; the 10 given to each constructor
	// is how many entries are allocated at a time.
	m_TypeItemMap.InitHashTable(11);
	m_KindItemMap.InitHashTable(53);
	m_NodeItemMap.InitHashTable(101);
	m_PageItemMap.InitHashTable(53);
	m_ServerItemMap.InitHashTable(1009);
	m_KindSumsMap.InitHashTable(53);
	if (m_pServerListData == NULL) m_pServerListData = this;
}

CServerListData::~CServerListData()
{
	// No notification while going: the items go in the order type, kind, node, server, page,
	// then the set-aside items (none of which is in a map).
	CGameListKey Key;
	POSITION Position = m_TypeItemMap.GetStartPosition();
	// GetNextAssoc moves Position on before the item is deleted, and the map holds only the
	// pointer, so the walk is not disturbed. The pointers left in the maps are stale until the
	// RemoveAll calls below.
	while (Position != NULL) { CGameTypeItem* p; m_TypeItemMap.GetNextAssoc(Position, Key, p); delete p; }
	Position = m_KindItemMap.GetStartPosition();
	while (Position != NULL) { CGameKindItem* p; m_KindItemMap.GetNextAssoc(Position, Key, p); delete p; }
	Position = m_NodeItemMap.GetStartPosition();
	while (Position != NULL) { CGameNodeItem* p; m_NodeItemMap.GetNextAssoc(Position, Key, p); delete p; }
	Position = m_ServerItemMap.GetStartPosition();
	while (Position != NULL) { CGameServerItem* p; m_ServerItemMap.GetNextAssoc(Position, Key, p); delete p; }
	Position = m_PageItemMap.GetStartPosition();
	while (Position != NULL) { CGamePageItem* p; m_PageItemMap.GetNextAssoc(Position, Key, p); delete p; }
	// An item found both here and in a map would be deleted twice. FinishInsert prevents that by
	// taking an item out of this array once it is in its map.
	for (INT_PTR i = 0; i < m_SetAsideArray.GetCount(); ++i) delete m_SetAsideArray[i];
	m_TypeItemMap.RemoveAll();
	m_KindItemMap.RemoveAll();
	m_NodeItemMap.RemoveAll();
	m_ServerItemMap.RemoveAll();
	m_PageItemMap.RemoveAll();
	m_KindSumsMap.RemoveAll();
	m_SetAsideArray.RemoveAll();
	if (m_pServerListData == this) m_pServerListData = NULL;
}

// ---------------------------------------------------------------------------------------------
// Set-aside list and parents.

namespace
{
WORD ItemKey(const CGameListItem* pItem)
{
	// The genre decides which class the item is cast to, so it must match the real class. An
	// unknown genre gives 0.
	switch (pItem->m_dwItemGenre)
	{
	case ITEM_GENRE_TYPE: return static_cast<const CGameTypeItem*>(pItem)->m_GameType.wTypeID;
	case ITEM_GENRE_KIND: return static_cast<const CGameKindItem*>(pItem)->m_GameKind.wKindID;
	case ITEM_GENRE_NODE: return static_cast<const CGameNodeItem*>(pItem)->m_GameNode.wNodeID;
	case ITEM_GENRE_PAGE: return static_cast<const CGamePageItem*>(pItem)->m_GamePage.wPageID;
	case ITEM_GENRE_SERVER: return static_cast<const CGameServerItem*>(pItem)->m_GameServer.wServerID;
	}
	return 0;
}
}

INT_PTR CServerListData::FindSetAside(DWORD dwItemGenre, WORD wID) const
{
	for (INT_PTR i = 0; i < m_SetAsideArray.GetCount(); ++i)
	{
		const CGameListItem* pItem = m_SetAsideArray[i];
		// IDs are unique only within a genre: type 5 and kind 5 are different items, so both
		// values are compared.
		if (pItem->m_dwItemGenre == dwItemGenre && ItemKey(pItem) == wID) return i;
	}
	return -1;
}

VOID CServerListData::RemoveSetAside(INT_PTR nIndex)
{
	// Takes out the pointer without deleting the item, which by then belongs to its map.
	m_SetAsideArray.RemoveAt(nIndex);
}

// True means that the array now owns the item. On false, when the array is full or cannot grow,
// the item is still the caller's to delete.
bool CServerListData::AppendSetAside(CGameListItem* pItem)
{
	if (m_SetAsideArray.GetCount() >= MAX_SET_ASIDE_ITEMS)
	{
		WriteLogonTrace(TRACE_SOURCE, L"record %lu/%u dropped: %d records already wait for their parents",
			pItem->m_dwItemGenre, (UINT)ItemKey(pItem), (int)MAX_SET_ASIDE_ITEMS);
		return false;
	}
	try
	{
		m_SetAsideArray.Add(pItem);
	}
	catch (CException* pException)
	{
		// MFC throws its exceptions as pointers, and the handler has to free them with Delete.
		pException->Delete();
		return false;
	}
	return true;
}

// If A lies under B and a record now names A as B's parent, the walk goes from A to B, meets the
// item and answers false. An item naming itself fails at the first step. A NULL parent passes, so
// callers test for that themselves.
bool CServerListData::IsAllowedParent(const CGameListItem* pItem, const CGameListItem* pParent)
{
	// Parents form a tree only: the item may not become its own ancestor. The walk is bounded
	// by the chain's length, which is acyclic by this very rule.
	for (const CGameListItem* p = pParent; p != NULL; p = p->m_pParentListItem)
		if (p == pItem) return false;
	return true;
}

// Enters the item under its own ID in the map of its genre. SetAt may have to allocate and can
// throw; the answer is then false and the item still belongs to whoever held it before.
bool CServerListData::EnterInMap(CGameListItem* pItem)
{
	const WORD wID = ItemKey(pItem);
	try
	{
		switch (pItem->m_dwItemGenre)
		{
		case ITEM_GENRE_TYPE: m_TypeItemMap.SetAt(wID, static_cast<CGameTypeItem*>(pItem)); break;
		case ITEM_GENRE_KIND: m_KindItemMap.SetAt(wID, static_cast<CGameKindItem*>(pItem)); break;
		case ITEM_GENRE_NODE: m_NodeItemMap.SetAt(wID, static_cast<CGameNodeItem*>(pItem)); break;
		case ITEM_GENRE_PAGE: m_PageItemMap.SetAt(wID, static_cast<CGamePageItem*>(pItem)); break;
		case ITEM_GENRE_SERVER: m_ServerItemMap.SetAt(wID, static_cast<CGameServerItem*>(pItem)); break;
		default: return false;
		}
	}
	catch (CException* pException)
	{
		pException->Delete();
		return false;
	}
	return true;
}

// The tail of every insert once the record is in the item and its parent was resolved.
// bHeld: the item is in its map; bLookedUp: the record names a parent, looked up into pParent;
// nSetAside: the item's place in the set-aside list, -1 when it is not there.
bool CServerListData::FinishInsert(CGameListItem* pItem, bool bHeld, bool bLookedUp,
	CGameListItem* pParent, INT_PTR nSetAside)
{
	// A parent that would close a loop is treated like one that is not there yet. A record that
	// names no parent is never missing one and goes in at the top of the tree.
	const bool bMissing = bLookedUp && (pParent == NULL || !IsAllowedParent(pItem, pParent));
	if (bMissing)
	{
		if (bHeld)
		{
			// A held item stays where the tree shows it: under its old parent.
			if (m_pSink != NULL) m_pSink->OnGameItemUpdate(pItem);
			return true;
		}
		if (nSetAside >= 0) return true;     // its earlier copy waits already; record replaced
		// When the array does not take the new item, nothing else owns it and it is deleted, so
		// callers must not touch pItem after this method. The answer is true even then; false is
		// kept for a failed map entry.
		if (!AppendSetAside(pItem)) delete pItem;
		return true;
	}
	if (bLookedUp) pItem->m_pParentListItem = pParent;
	if (bHeld)
	{
		if (m_pSink != NULL) m_pSink->OnGameItemUpdate(pItem);
		return true;
	}
	if (!EnterInMap(pItem))
	{
		// Only a new item is deleted here. One from the set-aside array is still owned by it and
		// goes on waiting.
		if (nSetAside < 0) delete pItem;
		return false;
	}
	// The item leaves the array only after its map entry has succeeded, so it has an owner at
	// every moment.
	if (nSetAside >= 0) RemoveSetAside(nSetAside);
	// The sink hears of the item last, when its parent is linked and a search by ID finds it.
	if (m_pSink != NULL) m_pSink->OnGameItemInsert(pItem);
	return true;
}

// ---------------------------------------------------------------------------------------------
// Inserts.

// Takes the held item of the key, else the set-aside item of the key, else a new zeroed item.
// pItem is NULL after a failed allocation.
#define TAKE_ITEM(ItemClass, Map, Genre, wID)                                              \
	ItemClass* pItem = NULL;                                                                \
	const bool bHeld = Map.Lookup(wID, pItem) != FALSE;                                     \
	INT_PTR nSetAside = -1;                                                                 \
	bool bCreated = false;                                                                  \
	if (!bHeld)                                                                             \
	{                                                                                       \
		nSetAside = FindSetAside(Genre, wID);                                               \
		if (nSetAside >= 0) pItem = static_cast<ItemClass*>(m_SetAsideArray[nSetAside]);    \
		else { pItem = new (std::nothrow) ItemClass; bCreated = true; }                     \
	}                                                                                       \
	if (pItem == NULL) return false;

bool CServerListData::InsertGameType(const tagGameType* pGameType)
{
	if (pGameType == NULL) return false;
	// The work is done on a copy, because the caller's record is const and its texts must be
	// terminated before anything reads them.
	tagGameType GameType = *pGameType;
	TerminateText(GameType.szTypeName);
	// The macro declares pItem, bHeld, nSetAside and bCreated for the lines below, and leaves the
	// method with false when no item can be allocated.
	TAKE_ITEM(CGameTypeItem, m_TypeItemMap, ITEM_GENRE_TYPE, GameType.wTypeID);
	(void)bCreated;
	// The record is replaced before the parent is known, so a waiting item also carries the latest
	// one.
	pItem->m_GameType = GameType;
	// A wJoinID of 0 makes this a top-level type, which is entered without waiting for anything.
	const bool bLookedUp = GameType.wJoinID != 0;
	CGameListItem* pParent = bLookedUp ? SearchGameType(GameType.wJoinID) : NULL;
	return FinishInsert(pItem, bHeld, bLookedUp, pParent, nSetAside);
}

bool CServerListData::InsertGameKind(const tagGameKind* pGameKind)
{
	if (pGameKind == NULL) return false;
	tagGameKind GameKind = *pGameKind;
	TerminateText(GameKind.szKindName);
	TerminateText(GameKind.szProcessName);
	TAKE_ITEM(CGameKindItem, m_KindItemMap, ITEM_GENRE_KIND, GameKind.wKindID);
	pItem->m_GameKind = GameKind;
	// The version is read only when the item is made. Later records for the same kind keep the
	// value until UpdateGameKindVersion reads it again.
	if (bCreated) pItem->m_dwProcessVersion = ReadProcessVersion(GameKind);
	// A nonzero wJoinID puts the kind under another kind, otherwise it goes under its type. One of
	// the two must be in the store, so a kind can wait but is never entered at the top level. The
	// casts give both branches the same type.
	CGameListItem* pParent = GameKind.wJoinID != 0
		? static_cast<CGameListItem*>(SearchGameKind(GameKind.wJoinID))
		: static_cast<CGameListItem*>(SearchGameType(GameKind.wTypeID));
	return FinishInsert(pItem, bHeld, true, pParent, nSetAside);
}

bool CServerListData::InsertGameNode(const tagGameNode* pGameNode)
{
	if (pGameNode == NULL) return false;
	tagGameNode GameNode = *pGameNode;
	TerminateText(GameNode.szNodeName);
	TAKE_ITEM(CGameNodeItem, m_NodeItemMap, ITEM_GENRE_NODE, GameNode.wNodeID);
	(void)bCreated;
	pItem->m_GameNode = GameNode;
	// wJoinID comes before wKindID: with join 3 and kind 7 the node goes under node 3, and it
	// waits if node 3 is absent even when kind 7 is there.
	CGameListItem* pParent = GameNode.wJoinID != 0
		? static_cast<CGameListItem*>(SearchGameNode(GameNode.wJoinID))
		: static_cast<CGameListItem*>(SearchGameKind(GameNode.wKindID));
	return FinishInsert(pItem, bHeld, true, pParent, nSetAside);
}

bool CServerListData::InsertGamePage(const tagGamePage* pGamePage)
{
	if (pGamePage == NULL) return false;
	tagGamePage GamePage = *pGamePage;
	TerminateText(GamePage.szDisplayName);
	TAKE_ITEM(CGamePageItem, m_PageItemMap, ITEM_GENRE_PAGE, GamePage.wPageID);
	(void)bCreated;
	pItem->m_GamePage = GamePage;
	bool bLookedUp = true;
	CGameListItem* pParent = NULL;
	// The node is preferred to the kind. A page with neither ID is entered at once without a
	// parent.
	if (GamePage.wNodeID != 0) pParent = SearchGameNode(GamePage.wNodeID);
	else if (GamePage.wKindID != 0) pParent = SearchGameKind(GamePage.wKindID);
	else bLookedUp = false;
	return FinishInsert(pItem, bHeld, bLookedUp, pParent, nSetAside);
}

bool CServerListData::InsertGameServer(const tagGameServer* pGameServer)
{
	if (pGameServer == NULL) return false;
	tagGameServer GameServer = *pGameServer;
	TerminateText(GameServer.szServerAddr);
	TerminateText(GameServer.szServerName);
	TAKE_ITEM(CGameServerItem, m_ServerItemMap, ITEM_GENRE_SERVER, GameServer.wServerID);
	(void)bCreated;
	// The sums cover only servers that are in the map, so a held server's old share is taken out
	// before its record is overwritten and the new one is added after. With a sum of 500 and a
	// count going from 120 to 150, this gives 380 and then 530. If the kind ID changes, the share
	// moves to the other kind.
	if (bHeld) SubtractServerSums(pItem->m_GameServer);
	pItem->m_GameServer = GameServer;
	if (bHeld) AddServerSums(GameServer);
	CGameListItem* pParent = GameServer.wNodeID != 0
		? static_cast<CGameListItem*>(SearchGameNode(GameServer.wNodeID))
		: static_cast<CGameListItem*>(SearchGameKind(GameServer.wKindID));

	// The kind is looked up apart from the parent, because the parent of a server with a node ID
	// is the node. The link is NULL while the kind is not in the store.
	CGameKindItem* pKind = SearchGameKind(GameServer.wKindID);
	pItem->m_pGameKindItem = pKind;
	if (!bHeld && pKind != NULL)
	{
		// The kind's counts: the held servers of its id together with the new one.
		tagKindSums Sums = { 0, 0 };
		m_KindSumsMap.Lookup(GameServer.wKindID, Sums);
		// With 300 in the sums and 40 in the new server the kind shows 340. The sums are left
		// alone here, so a waiting server whose record comes again is not counted twice.
		pKind->m_GameKind.dwOnLineCount = Sums.dwOnLineCount + GameServer.dwOnLineCount;
		pKind->m_GameKind.dwFullCount = Sums.dwFullCount + GameServer.dwFullCount;
		if (m_pSink != NULL) m_pSink->OnGameItemUpdate(pKind);
	}
	// Worked out beforehand with the same tests as in FinishInsert, because that call may delete
	// pItem. For the same reason the sums below are fed from the local record, and only when the
	// server really went into the map.
	const bool bEntering = !bHeld && pParent != NULL && IsAllowedParent(pItem, pParent);
	const bool bResult = FinishInsert(pItem, bHeld, true, pParent, nSetAside);
	if (bEntering && bResult) AddServerSums(GameServer);
	return bResult;
}

#undef TAKE_ITEM

VOID CServerListData::AddServerSums(const tagGameServer& GameServer)
{
	tagKindSums Sums = { 0, 0 };
	// Lookup leaves Sums at zero when the kind has no entry yet, so its first server starts the
	// sum.
	m_KindSumsMap.Lookup(GameServer.wKindID, Sums);
	Sums.dwOnLineCount += GameServer.dwOnLineCount;
	Sums.dwFullCount += GameServer.dwFullCount;
	try
	{
		m_KindSumsMap.SetAt(GameServer.wKindID, Sums);
	}
	catch (CException* pException)
	{
		pException->Delete();
	}
}

VOID CServerListData::SubtractServerSums(const tagGameServer& GameServer)
{
	tagKindSums Sums = { 0, 0 };
	// Without an entry there is nothing to take out, and none is made.
	if (!m_KindSumsMap.Lookup(GameServer.wKindID, Sums)) return;
	Sums.dwOnLineCount -= GameServer.dwOnLineCount;
	Sums.dwFullCount -= GameServer.dwFullCount;
	// The key is known to exist, so SetAt overwrites its value without allocating, and no handler
	// is needed.
	m_KindSumsMap.SetAt(GameServer.wKindID, Sums);
}

// ---------------------------------------------------------------------------------------------
// Counts, deletes, versions.

VOID CServerListData::SetKindOnLineCount(WORD wKindID, DWORD dwOnLineCount)
{
	CGameKindItem* pKind = SearchGameKind(wKindID);
	if (pKind == NULL) return;
	// Sets the count directly and leaves the sums alone, so the next count or new server for this
	// kind replaces it with the summed value.
	pKind->m_GameKind.dwOnLineCount = dwOnLineCount;
	if (m_pSink != NULL) m_pSink->OnGameItemUpdate(pKind);
}

VOID CServerListData::SetServerOnLineCount(WORD wServerID, DWORD dwOnLineCount)
{
	CGameServerItem* pServer = SearchGameServer(wServerID);
	if (pServer == NULL) return;
	const WORD wKindID = pServer->m_GameServer.wKindID;
	tagKindSums Sums = { 0, 0 };
	m_KindSumsMap.Lookup(wKindID, Sums);
	// The difference is unsigned and may wrap, but the addition wraps back: from 30 to 20 with a
	// sum of 100 it adds 4294967286 and ends at 90.
	Sums.dwOnLineCount += dwOnLineCount - pServer->m_GameServer.dwOnLineCount;
	m_KindSumsMap.SetAt(wKindID, Sums);
	pServer->m_GameServer.dwOnLineCount = dwOnLineCount;
	if (m_pSink != NULL) m_pSink->OnGameItemUpdate(pServer);

	// Searched only after the sink was told of the server, so no kind pointer is held across that
	// call.
	CGameKindItem* pKind = SearchGameKind(wKindID);
	if (pKind == NULL) return;
	pKind->m_GameKind.dwOnLineCount = Sums.dwOnLineCount;
	if (m_pSink != NULL) m_pSink->OnGameItemUpdate(pKind);
}

VOID CServerListData::DeleteGameServer(WORD wServerID)
{
	CGameServerItem* pServer = SearchGameServer(wServerID);
	if (pServer == NULL) return;
	// The sink is told first, while the item is still whole and in its map, so it can read the
	// server and its parent.
	if (m_pSink != NULL) m_pSink->OnGameItemDelete(pServer);
	// The sink may have changed the store; look the item up again before removing it.
	if (SearchGameServer(wServerID) != pServer) return;
	m_ServerItemMap.RemoveKey(wServerID);
	// Reads the counts from the item, so it has to come before the delete.
	SubtractServerSums(pServer->m_GameServer);
	// Going downwards, a removal shifts only entries already visited. A pointer left in the array
	// would be deleted a second time by the destructor.
	for (INT_PTR i = m_SetAsideArray.GetCount() - 1; i >= 0; --i)
		if (m_SetAsideArray[i] == pServer) m_SetAsideArray.RemoveAt(i);
	delete pServer;
}

VOID CServerListData::UpdateGameKindVersion(WORD wKindID)
{
	CGameKindItem* pKind = SearchGameKind(wKindID);
	if (pKind == NULL) return;
	// The old version is replaced even when reading fails, which gives 0, and the sink is told
	// whether or not the value changed.
	pKind->m_dwProcessVersion = ReadProcessVersion(pKind->m_GameKind);
	if (m_pSink != NULL) m_pSink->OnGameItemUpdate(pKind);
}

DWORD CServerListData::ReadProcessVersion(const tagGameKind& GameKind)
{
	// The name comes from a received record, so it is checked before it is used to reach a file. A
	// path or a device name is logged and not opened.
	if (!IsPlainProcessName(GameKind.szProcessName, LEN_PROCESS_NAME))
	{
		WriteLogonTrace(TRACE_SOURCE, L"kind %u: process name \"%.32s\" is not a plain .exe name; not read",
			(UINT)GameKind.wKindID, GameKind.szProcessName);
		// 0 stands for a refused name as well as for a version that could not be read.
		return 0;
	}
	DWORD dwVersion = 0;
	if (!CQXService::GetModuleVersion(GameKind.szProcessName, dwVersion)) return 0;
	return dwVersion;
}

DWORD CServerListData::GetOnLineCount()
{
	// Adds up the kinds' own counts and not the servers', so values given through
	// SetKindOnLineCount are included. Kinds still waiting for a parent are not in the map and do
	// not count.
	DWORD dwCount = 0;
	CGameListKey Key;
	CGameKindItem* pKind = NULL;
	POSITION Position = m_KindItemMap.GetStartPosition();
	while (Position != NULL)
	{
		m_KindItemMap.GetNextAssoc(Position, Key, pKind);
		dwCount += pKind->m_GameKind.dwOnLineCount;
	}
	return dwCount;
}

// ---------------------------------------------------------------------------------------------
// Lookups and walks.

CGameTypeItem* CServerListData::SearchGameType(WORD wTypeID)
{
	// This search and the four below look only in the maps. A set-aside item is not found, so it
	// cannot serve as a parent until it has been entered itself.
	CGameTypeItem* p = NULL;
	return m_TypeItemMap.Lookup(wTypeID, p) ? p : NULL;
}

CGameKindItem* CServerListData::SearchGameKind(WORD wKindID)
{
	CGameKindItem* p = NULL;
	return m_KindItemMap.Lookup(wKindID, p) ? p : NULL;
}

CGameNodeItem* CServerListData::SearchGameNode(WORD wNodeID)
{
	CGameNodeItem* p = NULL;
	return m_NodeItemMap.Lookup(wNodeID, p) ? p : NULL;
}

CGamePageItem* CServerListData::SearchGamePage(WORD wPageID)
{
	CGamePageItem* p = NULL;
	return m_PageItemMap.Lookup(wPageID, p) ? p : NULL;
}

CGameServerItem* CServerListData::SearchGameServer(WORD wServerID)
{
	CGameServerItem* p = NULL;
	return m_ServerItemMap.Lookup(wServerID, p) ? p : NULL;
}

// Steps through a map for the three enumerators. A NULL Position starts the walk, and it is NULL
// again once the last item has been returned, so callers must stop there or they begin anew. Items
// come in hash order, not by ID. Position stands for the next entry, so that entry must not be
// removed between two calls.
template<class MAP, class ITEM>
static ITEM* EnumMapItem(const MAP& Map, POSITION& Position)
{
	if (Map.IsEmpty())
	{
		Position = NULL;
		return NULL;
	}
	if (Position == NULL) Position = Map.GetStartPosition();
	CGameListKey Key;
	ITEM* pItem = NULL;
	Map.GetNextAssoc(Position, Key, pItem);
	return pItem;
}

CGameTypeItem* CServerListData::EnumGameTypeItem(POSITION& Position)
{
	return EnumMapItem<decltype(m_TypeItemMap), CGameTypeItem>(m_TypeItemMap, Position);
}

CGameKindItem* CServerListData::EnumGameKindItem(POSITION& Position)
{
	return EnumMapItem<decltype(m_KindItemMap), CGameKindItem>(m_KindItemMap, Position);
}

CGameServerItem* CServerListData::EnumGameServerItem(POSITION& Position)
{
	return EnumMapItem<decltype(m_ServerItemMap), CGameServerItem>(m_ServerItemMap, Position);
}

// ---------------------------------------------------------------------------------------------
// Finish events.

VOID CServerListData::OnEventListFinish()
{
	// The three finish events change nothing in the store. They pass the end of a batch on to the
	// sink, and without a sink they do nothing.
	if (m_pSink != NULL) m_pSink->OnGameItemFinish();
}

VOID CServerListData::OnEventKindFinish(WORD wKindID)
{
	if (m_pSink != NULL) m_pSink->OnGameKindFinish(wKindID);
}

VOID CServerListData::OnEventOnLineFinish()
{
	if (m_pSink != NULL) m_pSink->OnGameItemUpdateFinish();
}
