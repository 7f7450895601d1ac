// Stand-ins for the game list of the lobby (the store, its items, the game tree and the
// game-list mission) with the operations the main frame calls. They keep what they are told so
// that the frame's tests can read it back; the real classes replace these files.
#pragma once
#include <afxwin.h>
#include <afxcmn.h>
#include <GameListRecords.h>
#include <QXArray.h>
#include <vector>

class CGameListItem
{
public:
	virtual ~CGameListItem() {}
};

class CGameKindItem : public CGameListItem
{
public:
	CGameKindItem() { ZeroMemory(&m_GameKind, sizeof(m_GameKind)); m_dwProcessVersion = 0; }
	tagGameKind m_GameKind;
	DWORD m_dwProcessVersion;       // installed client version, 0 = not installed
};

class CGameServerItem : public CGameListItem
{
public:
	CGameServerItem() { ZeroMemory(&m_GameServer, sizeof(m_GameServer)); m_pGameKindItem = NULL; }
	tagGameServer m_GameServer;
	CGameKindItem* m_pGameKindItem;
};

class IServerListDataSink
{
public:
	virtual VOID OnGameItemInsert(CGameListItem* pGameListItem) = 0;
	virtual VOID OnGameItemUpdate(CGameListItem* pGameListItem) = 0;
	virtual VOID OnGameItemDelete(CGameListItem* pGameListItem) = 0;
	virtual VOID OnGameKindFinish(WORD wKindID) = 0;
};

class CServerListData
{
public:
	CServerListData();
	virtual ~CServerListData();
	static CServerListData* GetInstance() { return m_pServerListData; }

	VOID SetServerListDataSink(IServerListDataSink* pSink) { m_pSink = pSink; }
	CGameKindItem* SearchGameKind(WORD wKindID);
	CGameServerItem* SearchGameServer(WORD wServerID);
	CGameKindItem* EnumGameKindItem(POSITION& Position);
	DWORD GetOnLineCount();
	VOID UpdateGameKindVersion(WORD wKindID);
	VOID DeleteGameServer(WORD wServerID);

	// Filling the store (the game-list mission's work).
	CGameKindItem* InsertGameKind(WORD wKindID, LPCTSTR pszKindName, LPCTSTR pszProcessName,
		DWORD dwOnLineCount, DWORD dwVersion);
	CGameServerItem* InsertGameServer(WORD wKindID, WORD wServerID, LPCTSTR pszServerName);

protected:
	IServerListDataSink* m_pSink;
	std::vector<CGameKindItem*> m_Kinds;
	std::vector<CGameServerItem*> m_Servers;
	static CServerListData* m_pServerListData;
};

class CServerListView : public CTreeCtrl, public IServerListDataSink
{
public:
	CServerListView();
	virtual ~CServerListView();

	VOID InitServerTreeView();
	CImageList* GetImageList() { return &m_ImageList; }
	WORD GetPlazaImageIndex() { return 1; }
	WORD GetGameImageIndex(WORD wKindID);
	VOID InsertRecentGame(WORD wKindID, CGameKindItem* pGameKindItem);
	bool IsKindItemEmpty(WORD wKindID);

	virtual VOID OnGameItemInsert(CGameListItem* pGameListItem);
	virtual VOID OnGameItemUpdate(CGameListItem* pGameListItem);
	virtual VOID OnGameItemDelete(CGameListItem* pGameListItem);
	virtual VOID OnGameKindFinish(WORD wKindID);

	// What the tree was told, in order: 'I'nsert, 'U'pdate, 'D'elete, 'F'inish.
	struct Notice { char cKind; CGameListItem* pItem; WORD wKindID; };
	std::vector<Notice> m_Notices;
	std::vector<WORD> m_RecentGames;        // newest first
	std::vector<WORD> m_EmptyKinds;         // kinds whose tree item has no child

protected:
	CImageList m_ImageList;
};

// The game-list mission: a member of the frame inserted into its mission manager.
class CMissionList
{
public:
	CMissionList() {}
	virtual ~CMissionList() {}
};
