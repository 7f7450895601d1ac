/*
 * Keeps game kinds and servers in two vectors that own their items, and tells one sink of every
 * insertion, update and deletion. The first store created is the one GetInstance returns.
 * CServerListView can serve as the sink: it only logs the notices, and besides that supplies the
 * images and the list of recent games. A kind should be inserted before its servers, because a
 * server looks up its kind once, on insertion.
 */
#include "GameListPlaceholder.h"
#include <QXService.h>

CServerListData* CServerListData::m_pServerListData = NULL;

CServerListData::CServerListData() : m_pSink(NULL)
{
	if (m_pServerListData == NULL) m_pServerListData = this;
}

CServerListData::~CServerListData()
{
	// Servers and kinds are freed without a notice, so pointers the sink still holds end here.
	for (CGameServerItem* p : m_Servers) delete p;
	for (CGameKindItem* p : m_Kinds) delete p;
	if (m_pServerListData == this) m_pServerListData = NULL;
}

CGameKindItem* CServerListData::SearchGameKind(WORD wKindID)
{
	for (CGameKindItem* p : m_Kinds)
		if (p->m_GameKind.wKindID == wKindID) return p;
	return NULL;
}

CGameServerItem* CServerListData::SearchGameServer(WORD wServerID)
{
	for (CGameServerItem* p : m_Servers)
		if (p->m_GameServer.wServerID == wServerID) return p;
	return NULL;
}

// Position is an index in disguise, and 0 means both "start" and "finished". With three kinds it
// goes 0, 1, 2 and back to 0, so a caller must test it after each call, not before the first. An
// empty store gives NULL.
CGameKindItem* CServerListData::EnumGameKindItem(POSITION& Position)
{
	size_t nIndex = (size_t)(UINT_PTR)Position;
	if (nIndex >= m_Kinds.size()) { Position = 0; return NULL; }
	CGameKindItem* pItem = m_Kinds[nIndex];
	Position = nIndex + 1 < m_Kinds.size() ? (POSITION)(UINT_PTR)(nIndex + 1) : 0;
	return pItem;
}

DWORD CServerListData::GetOnLineCount()
{
	DWORD dwCount = 0;
	for (CGameKindItem* p : m_Kinds) dwCount += p->m_GameKind.dwOnLineCount;
	return dwCount;
}

VOID CServerListData::UpdateGameKindVersion(WORD wKindID)
{
	CGameKindItem* pKind = SearchGameKind(wKindID);
	if (pKind == NULL) return;
	DWORD dwVersion = 0;
	// A version that cannot be read is stored as 0, which means not installed. The sink is told
	// even when nothing changed.
	if (!CQXService::GetModuleVersion(pKind->m_GameKind.szProcessName, dwVersion)) dwVersion = 0;
	pKind->m_dwProcessVersion = dwVersion;
	if (m_pSink != NULL) m_pSink->OnGameItemUpdate(pKind);
}

VOID CServerListData::DeleteGameServer(WORD wServerID)
{
	for (size_t i = 0; i < m_Servers.size(); i++)
	{
		CGameServerItem* pServer = m_Servers[i];
		if (pServer->m_GameServer.wServerID != wServerID) continue;
		if (pServer->m_pGameKindItem != NULL)
		{
			DWORD& dwOnLine = pServer->m_pGameKindItem->m_GameKind.dwOnLineCount;
			// The count stops at 0 instead of wrapping: a kind with 10 players that loses a server
			// with 30 ends at 0.
			dwOnLine = dwOnLine > pServer->m_GameServer.dwOnLineCount ?
				dwOnLine - pServer->m_GameServer.dwOnLineCount : 0;
		}
		// The sink is told while the item still exists. It must not follow the pointer later, as
		// the server is deleted right after.
		if (m_pSink != NULL) m_pSink->OnGameItemDelete(pServer);
		m_Servers.erase(m_Servers.begin() + i);
		delete pServer;
		return;
	}
}

CGameKindItem* CServerListData::InsertGameKind(WORD wKindID, LPCTSTR pszKindName,
	LPCTSTR pszProcessName, DWORD dwOnLineCount, DWORD dwVersion)
{
	CGameKindItem* pKind = new CGameKindItem;
	pKind->m_GameKind.wKindID = wKindID;
	pKind->m_GameKind.dwOnLineCount = dwOnLineCount;
	// Longer names are cut to fit and always terminated.
	lstrcpynW(pKind->m_GameKind.szKindName, pszKindName, LEN_KIND_NAME);
	lstrcpynW(pKind->m_GameKind.szProcessName, pszProcessName, LEN_PROCESS_NAME);
	pKind->m_dwProcessVersion = dwVersion;
	m_Kinds.push_back(pKind);
	if (m_pSink != NULL) m_pSink->OnGameItemInsert(pKind);
	return pKind;
}

CGameServerItem* CServerListData::InsertGameServer(WORD wKindID, WORD wServerID, LPCTSTR pszServerName)
{
	CGameServerItem* pServer = new CGameServerItem;
	pServer->m_GameServer.wKindID = wKindID;
	pServer->m_GameServer.wServerID = wServerID;
	lstrcpynW(pServer->m_GameServer.szServerName, pszServerName, LEN_SERVER_NAME);
	// NULL when the kind is not known; DeleteGameServer allows for that.
	pServer->m_pGameKindItem = SearchGameKind(wKindID);
	m_Servers.push_back(pServer);
	if (m_pSink != NULL) m_pSink->OnGameItemInsert(pServer);
	return pServer;
}

CServerListView::CServerListView() {}
CServerListView::~CServerListView() {}

VOID CServerListView::InitServerTreeView()
{
	// Seven 16 x 16 logos of distinct colours: index 1 is the plaza's, 6 the one of a kind
	// without its own logo.
	if (m_ImageList.GetSafeHandle() != NULL) return;
	m_ImageList.Create(16, 16, ILC_COLOR24 | ILC_MASK, 7, 0);
	HDC hScreen = ::GetDC(NULL);
	for (int i = 0; i < 7; i++)
	{
		HDC hDC = ::CreateCompatibleDC(hScreen);
		HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 16, 16);
		HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
		RECT rc = { 0, 0, 16, 16 };
		// From RGB(0, 200, 120) to RGB(240, 50, 120), so no logo has the mask colour used below
		// and all are opaque.
		HBRUSH hBrush = ::CreateSolidBrush(RGB(40 * i, 200 - 25 * i, 120));
		::FillRect(hDC, &rc, hBrush);
		::DeleteObject(hBrush);
		::SelectObject(hDC, hOld);
		::DeleteDC(hDC);
		// The list copies the pixels, so the bitmap can be deleted. It has to be out of its device
		// context first.
		ImageList_AddMasked(m_ImageList.GetSafeHandle(), hBitmap, RGB(255, 0, 255));
		::DeleteObject(hBitmap);
	}
	::ReleaseDC(NULL, hScreen);
	// Only the call that builds the list hands it to the tree, so the window must exist by then.
	if (GetSafeHwnd() != NULL) SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, (LPARAM)m_ImageList.GetSafeHandle());
}

WORD CServerListView::GetGameImageIndex(WORD wKindID)
{
	// Kind 3 gives 3, while kinds 0 and 9 both give 6.
	return wKindID >= 1 && wKindID <= 5 ? (WORD)wKindID : 6;
}

VOID CServerListView::InsertRecentGame(WORD wKindID, CGameKindItem* pGameKindItem)
{
	if (pGameKindItem == NULL) return;
	for (size_t i = 0; i < m_RecentGames.size(); i++)
		if (m_RecentGames[i] == wKindID) { m_RecentGames.erase(m_RecentGames.begin() + i); break; }
	// A kind already listed was removed above, so it moves to the front: 1, 2, 3 becomes 3, 1, 2.
	// A seventh kind pushes out the oldest.
	m_RecentGames.insert(m_RecentGames.begin(), wKindID);
	if (m_RecentGames.size() > 6) m_RecentGames.resize(6);
}

bool CServerListView::IsKindItemEmpty(WORD wKindID)
{
	for (WORD w : m_EmptyKinds)
		if (w == wKindID) return true;
	return false;
}

// The log does not own the items. Only the finish notice carries a kind id, and it has no item.
VOID CServerListView::OnGameItemInsert(CGameListItem* pItem) { m_Notices.push_back({ 'I', pItem, 0 }); }
VOID CServerListView::OnGameItemUpdate(CGameListItem* pItem) { m_Notices.push_back({ 'U', pItem, 0 }); }
VOID CServerListView::OnGameItemDelete(CGameListItem* pItem) { m_Notices.push_back({ 'D', pItem, 0 }); }
VOID CServerListView::OnGameKindFinish(WORD wKindID) { m_Notices.push_back({ 'F', NULL, wKindID }); }
