// CServerListData: the game list of the lobby in memory. One item per received type, kind,
// node, page and server record, found by id, each linked to its parent item; the store owns
// the items, keeps the online counts of kinds and servers, records the installed version of
// each kind's game client and reports every change to one listener (the game tree) through
// IServerListDataSink. The game-list mission fills it; the frame, the rooms and the tree read it.
//
// Rules the store keeps beyond plain insert-or-update:
// - every text of a record is terminated on arrival (a record is otherwise kept as it came);
// - a kind's process name is used to read the client version only when it is a plain ".exe"
//   file name (IsPlainProcessName); any other name gives version 0 and a trace line;
// - a record whose parent is not held is set aside, once per item kind and id, in a bounded
//   list; a held item whose update names a parent that is not held (or that would make the
//   item its own ancestor) keeps its old parent;
// - the online and full sums of the servers of each kind id are kept as the servers change, so
//   that an online count of a server costs no walk of the whole server map.
//
// UI thread only; no locks.
#pragma once
#include <afxwin.h>
#include <afxcmn.h>
#include <afxtempl.h>
#include <GameListRecords.h>
#include <QXArray.h>

// Item kinds (the DWORD in every item).
#define ITEM_GENRE_TYPE              0
#define ITEM_GENRE_KIND              1
#define ITEM_GENRE_NODE              2
#define ITEM_GENRE_PAGE              3
#define ITEM_GENRE_SERVER            4
#define ITEM_GENRE_INSIDE            5      // a fixed entry of the tree, made by the tree

// At most this many items wait in the set-aside list; a further record naming a missing
// parent is dropped (and traced).
#define MAX_SET_ASIDE_ITEMS          1024

// The key of the id maps: a WORD id spread over the buckets by its value (the bucket counts
// are primes, so consecutive ids land in consecutive buckets).
struct CGameListKey
{
	WORD wID;
	CGameListKey(WORD w = 0) : wID(w) {}
	bool operator==(const CGameListKey& Other) const { return wID == Other.wID; }
};
template<> inline UINT AFXAPI HashKey<CGameListKey>(CGameListKey Key) { return Key.wID; }

// Base of every list item. Items are created zeroed; the tree sets and clears the two tree
// handles.
class CGameListItem
{
public:
	virtual ~CGameListItem() {}
	// The sort id of the item's record (0 for inside items).
	virtual WORD GetSortID() = 0;

	DWORD GetItemGenre() const { return m_dwItemGenre; }
	CGameListItem* GetParentListItem() const { return m_pParentListItem; }

	DWORD m_dwItemGenre;                 // ITEM_GENRE_*
	CGameListItem* m_pParentListItem;    // not owned; NULL at the top level
	HTREEITEM m_hTreeItemNormal;         // the item's entry in the game tree
	HTREEITEM m_hTreeItemAttach;         // its copy under the tree's recent games

protected:
	explicit CGameListItem(DWORD dwItemGenre)
		: m_dwItemGenre(dwItemGenre), m_pParentListItem(NULL), m_hTreeItemNormal(NULL),
		  m_hTreeItemAttach(NULL) {}

private:
	CGameListItem(const CGameListItem&) = delete;
	CGameListItem& operator=(const CGameListItem&) = delete;
};

class CGameTypeItem : public CGameListItem
{
public:
	CGameTypeItem() : CGameListItem(ITEM_GENRE_TYPE) { ZeroMemory(&m_GameType, sizeof(m_GameType)); }
	virtual WORD GetSortID() { return m_GameType.wSortID; }
	tagGameType m_GameType;
};

class CGameKindItem : public CGameListItem
{
public:
	CGameKindItem()
		: CGameListItem(ITEM_GENRE_KIND), m_bUpdateItem(0), m_dwUpdateTime(0),
		  m_hItemNormalUpdate(NULL), m_hItemAttachUpdate(NULL), m_dwProcessVersion(0)
	{
		ZeroMemory(&m_GameKind, sizeof(m_GameKind));
	}
	virtual WORD GetSortID() { return m_GameKind.wSortID; }
	// Whether the record's process name may be started and read: see IsPlainProcessName.
	bool HasPlainProcessName() const;

	tagGameKind m_GameKind;
	BYTE m_bUpdateItem;                  // the kind's rooms were asked for (set by the tree)
	DWORD m_dwUpdateTime;                // time of that request, seconds since 1970
	HTREEITEM m_hItemNormalUpdate;       // "downloading the room list" entry under the kind
	HTREEITEM m_hItemAttachUpdate;       // the same under its recent copy
	DWORD m_dwProcessVersion;            // installed client version, 0 = not installed
};

class CGameNodeItem : public CGameListItem
{
public:
	CGameNodeItem() : CGameListItem(ITEM_GENRE_NODE) { ZeroMemory(&m_GameNode, sizeof(m_GameNode)); }
	virtual WORD GetSortID() { return m_GameNode.wSortID; }
	tagGameNode m_GameNode;
};

class CGamePageItem : public CGameListItem
{
public:
	CGamePageItem() : CGameListItem(ITEM_GENRE_PAGE) { ZeroMemory(&m_GamePage, sizeof(m_GamePage)); }
	virtual WORD GetSortID() { return m_GamePage.wSortID; }
	tagGamePage m_GamePage;
};

class CGameServerItem : public CGameListItem
{
public:
	CGameServerItem() : CGameListItem(ITEM_GENRE_SERVER), m_pGameKindItem(NULL)
	{
		ZeroMemory(&m_GameServer, sizeof(m_GameServer));
	}
	virtual WORD GetSortID() { return m_GameServer.wSortID; }
	tagGameServer m_GameServer;
	CGameKindItem* m_pGameKindItem;      // the held kind of its kind id; not owned
};

// A fixed entry of the tree (made and owned by the tree, never by the store).
class CGameInsideItem : public CGameListItem
{
public:
	CGameInsideItem() : CGameListItem(ITEM_GENRE_INSIDE), m_dwInsideID(0) {}
	virtual WORD GetSortID() { return 0; }
	DWORD m_dwInsideID;
};

// A process name that may be looked up in the work directory and started: a bare file name of
// letters, digits, '_', '-' and '.', ending in ".exe" (any case), with no "..", separators,
// drive colon, quotes or spaces, terminated within cchMax characters.
bool IsPlainProcessName(LPCWSTR pszProcessName, size_t cchMax = LEN_PROCESS_NAME);

// The listener of the store (the game tree), in this slot order.
class IServerListDataSink
{
public:
	virtual ~IServerListDataSink() {}
	// The whole list has arrived.
	virtual VOID OnGameItemFinish() = 0;
	// The content of a kind has arrived.
	virtual VOID OnGameKindFinish(WORD wKindID) = 0;
	// An online-count update has been applied.
	virtual VOID OnGameItemUpdateFinish() = 0;
	// A new item is held.
	virtual VOID OnGameItemInsert(CGameListItem* pGameListItem) = 0;
	// A held item's record, count or version changed.
	virtual VOID OnGameItemUpdate(CGameListItem* pGameListItem) = 0;
	// The item is about to be deleted.
	virtual VOID OnGameItemDelete(CGameListItem* pGameListItem) = 0;
};

class CServerListData
{
public:
	CServerListData();
	virtual ~CServerListData();

	// The first store constructed (NULL once it is gone).
	static CServerListData* GetInstance() { return m_pServerListData; }

	VOID SetServerListDataSink(IServerListDataSink* pSink) { m_pSink = pSink; }
	IServerListDataSink* GetServerListDataSink() const { return m_pSink; }

	// Insert or update one record: false only for a NULL record or a failed allocation.
	bool InsertGameType(const tagGameType* pGameType);
	bool InsertGameKind(const tagGameKind* pGameKind);
	bool InsertGameNode(const tagGameNode* pGameNode);
	bool InsertGamePage(const tagGamePage* pGamePage);
	bool InsertGameServer(const tagGameServer* pGameServer);

	// Online counts; unknown ids do nothing. A server's count also sets its kind's count to
	// the sum over the held servers of that kind id.
	VOID SetKindOnLineCount(WORD wKindID, DWORD dwOnLineCount);
	VOID SetServerOnLineCount(WORD wServerID, DWORD dwOnLineCount);

	// Removes a held server (OnGameItemDelete first); the kind's counts are left as they are.
	VOID DeleteGameServer(WORD wServerID);
	// Re-reads a held kind's client version and reports the kind updated.
	VOID UpdateGameKindVersion(WORD wKindID);

	CGameTypeItem* SearchGameType(WORD wTypeID);
	CGameKindItem* SearchGameKind(WORD wKindID);
	CGameNodeItem* SearchGameNode(WORD wNodeID);
	CGamePageItem* SearchGamePage(WORD wPageID);
	CGameServerItem* SearchGameServer(WORD wServerID);

	// Walks of the maps in bucket order: a position of NULL starts; NULL after the last item;
	// an empty map gives NULL at once.
	CGameTypeItem* EnumGameTypeItem(POSITION& Position);
	CGameKindItem* EnumGameKindItem(POSITION& Position);
	CGameServerItem* EnumGameServerItem(POSITION& Position);

	INT_PTR GetGameTypeCount() const { return m_TypeItemMap.GetCount(); }
	INT_PTR GetGameKindCount() const { return m_KindItemMap.GetCount(); }
	INT_PTR GetGameNodeCount() const { return m_NodeItemMap.GetCount(); }
	INT_PTR GetGamePageCount() const { return m_PageItemMap.GetCount(); }
	INT_PTR GetGameServerCount() const { return m_ServerItemMap.GetCount(); }
	// Items waiting for a parent that is not held.
	INT_PTR GetSetAsideCount() const { return m_SetAsideArray.GetCount(); }

	// The sum of the online counts of all held kinds.
	DWORD GetOnLineCount();

	// Passed on to the sink when one is set.
	VOID OnEventListFinish();
	VOID OnEventKindFinish(WORD wKindID);
	VOID OnEventOnLineFinish();

protected:
	// The installed version of a kind's client program (0 when missing or not a plain name).
	virtual DWORD ReadProcessVersion(const tagGameKind& GameKind);

private:
	CServerListData(const CServerListData&) = delete;
	CServerListData& operator=(const CServerListData&) = delete;

	// Sums over the held servers of one kind id.
	struct tagKindSums
	{
		DWORD dwOnLineCount;
		DWORD dwFullCount;
	};

	// Set-aside list helpers.
	INT_PTR FindSetAside(DWORD dwItemGenre, WORD wID) const;
	VOID RemoveSetAside(INT_PTR nIndex);
	bool AppendSetAside(CGameListItem* pItem);
	// Whether pParent may become pItem's parent (pItem is not pParent or one of its ancestors).
	static bool IsAllowedParent(const CGameListItem* pItem, const CGameListItem* pParent);
	// Common tail of the inserts; see ServerListData.cpp.
	bool FinishInsert(CGameListItem* pItem, bool bHeld, bool bLookedUp, CGameListItem* pParent,
		INT_PTR nSetAside);
	bool EnterInMap(CGameListItem* pItem);
	VOID AddServerSums(const tagGameServer& GameServer);
	VOID SubtractServerSums(const tagGameServer& GameServer);

	CMap<CGameListKey, CGameListKey, CGameTypeItem*, CGameTypeItem*> m_TypeItemMap;
	CMap<CGameListKey, CGameListKey, CGameKindItem*, CGameKindItem*> m_KindItemMap;
	CMap<CGameListKey, CGameListKey, CGameNodeItem*, CGameNodeItem*> m_NodeItemMap;
	CMap<CGameListKey, CGameListKey, CGamePageItem*, CGamePageItem*> m_PageItemMap;
	CMap<CGameListKey, CGameListKey, CGameServerItem*, CGameServerItem*> m_ServerItemMap;
	CMap<CGameListKey, CGameListKey, tagKindSums, const tagKindSums&> m_KindSumsMap;
	CQXArray<CGameListItem*> m_SetAsideArray;
	IServerListDataSink* m_pSink;

	static CServerListData* m_pServerListData;
};
