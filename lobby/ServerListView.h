// CServerListView: the game list as the player sees it, a tree control in the lobby's main
// frame. It shows the types, kinds, nodes, pages and servers of the game-list store under a
// fixed root entry, repeats the kinds the player entered last under a recent-games entry, and
// adds the assistant links of "Collocate\Collocate.INI". It listens to the store, paints its
// rows itself, asks the game-list mission for a kind's rooms when the player expands the kind
// and for the online counts every 30 seconds, opens web pages and rooms on clicks, offers the
// download of a game whose client is not installed, and keeps the recent games across runs in
// "ConstantlyPlayGame.dcw" in the work directory.
//
// Every entry the view adds under a parent goes in by sort id (equal ids keep their arrival
// order) and carries its list item as its data; the item keeps the entry's handle. When an
// entry goes, every handle that the items kept of it or of the entries below it is cleared, so
// that no item points at a deleted entry.
//
// UI thread only.
#pragma once
#include <winsock2.h>
#include <afxwin.h>
#include <afxcmn.h>
#include <afxtempl.h>
#include <PngImage.h>
#include <vector>
#include "ServerListData.h"

// Resources of the tree: the image list's bitmap and the arrow strip.
#define IDB_SERVER_LIST_IMAGE        210
#define IDC_SERVER_LIST_HAND         130

// Images of the image list (bitmap 210); game logos follow from index 12 on.
#define IND_SERVER_LIST_ROOT         0
#define IND_SERVER_LIST_RECENT       1
#define IND_SERVER_LIST_NO_LOGO      6
#define IND_SERVER_LIST_SERVER       7
#define IND_SERVER_LIST_UPDATE       8
#define IND_SERVER_LIST_NODE         10
#define IND_SERVER_LIST_ASSISTANT    11

#define SERVER_LIST_ITEM_HEIGHT      26
#define IDI_UPDATE_ONLINE_INFO       100      // timer: the online counts every 30 seconds
#define MAX_RECENT_GAMES             6

class CServerListView : public CTreeCtrl, public IServerListDataSink
{
public:
	CServerListView();
	virtual ~CServerListView();

	// Set-up, once after the control's window exists: item height, styles, image list, the
	// root and recent-games entries, the recent games read from their file, the assistant
	// links, the skinned scroll bar and the skin's font.
	VOID InitServerTreeView();

	// The kind moves to the head of the recent games (at most six) and is shown, with its
	// rooms, under the recent-games entry; nothing for a NULL item.
	VOID InsertRecentGame(WORD wKindID, CGameKindItem* pGameKindItem);
	// The image index of the kind's logo, 6 when none is cached.
	WORD GetGameImageIndex(WORD wKindID);
	CImageList* GetImageList() { return &m_ImageList; }
	WORD GetPlazaImageIndex() { return IND_SERVER_LIST_RECENT; }
	// True when the kind is held, has an entry and that entry has no child.
	bool IsKindItemEmpty(WORD wKindID);

	// Read by the lobby's tests.
	HTREEITEM GetRootTreeItem() const { return m_hTreeItemRoot; }
	HTREEITEM GetRecentTreeItem() const { return m_RecentTypeItem.m_hTreeItemNormal; }
	HTREEITEM GetAssistantTreeItem() const { return m_hTreeItemAssistant; }
	const std::vector<WORD>& GetRecentGames() const { return m_RecentKindIDs; }
	HTREEITEM GetHotTreeItem() const { return m_hItemMouseHover; }

	// IServerListDataSink.
	virtual VOID OnGameItemFinish();
	virtual VOID OnGameKindFinish(WORD wKindID);
	virtual VOID OnGameItemUpdateFinish();
	virtual VOID OnGameItemInsert(CGameListItem* pGameListItem);
	virtual VOID OnGameItemUpdate(CGameListItem* pGameListItem);
	virtual VOID OnGameItemDelete(CGameListItem* pGameListItem);

protected:
	// Entries.
	HTREEITEM InsertSortedItem(HTREEITEM hParent, CGameListItem* pItem, LPCTSTR pszTitle,
		int nImage, UINT nState = 0);
	HTREEITEM InsertUpdateItem(HTREEITEM hParent);
	HTREEITEM InsertKindEntries(CGameKindItem* pKind, HTREEITEM hParent, HTREEITEM& hUpdate);
	VOID DeleteTreeItem(HTREEITEM hTreeItem);
	VOID ForgetTreeItems(HTREEITEM hTreeItem);
	VOID DeleteUpdateItems(CGameListItem* pGameListItem);
	VOID CopyRecentChildren(HTREEITEM hSource, HTREEITEM hTarget);
	VOID ExpandWithParents(HTREEITEM hTreeItem);
	VOID RefreshItem(HTREEITEM hTreeItem, LPCTSTR pszTitle, int nImage);

	// Texts and images of items.
	CString GetKindTitle(CGameKindItem* pKind) const;
	int GetKindImageIndex(CGameKindItem* pKind);
	int LoadGameLogo(CGameKindItem* pKind);
	CGameListItem* GetTreeItemData(HTREEITEM hTreeItem) const;
	bool IsInsideTextRect(HTREEITEM hTreeItem, CPoint Point) const;

	// The recent games' file and the assistant links.
	CString GetWorkFile(LPCTSTR pszName) const;
	VOID LoadRecentGames();
	VOID SaveRecentGames();
	VOID LoadAssistantItems();

	// Requests of the game-list mission and the frame's services.
	VOID RequestServerInfo(CGameKindItem* pKind);
	VOID OpenWebPage(LPCTSTR pszFormat, DWORD dwID);
	VOID OpenAssistantLink(CGameInsideItem* pInside);

	// Painting.
	VOID DrawTreeItems(CDC* pDC, const CRect& rcClient, const CRect& rcClip);

	afx_msg void OnPaint();
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg void OnSize(UINT nType, int cx, int cy);
	afx_msg void OnTimer(UINT_PTR nIDEvent);
	afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
	afx_msg void OnMouseMove(UINT nFlags, CPoint point);
	afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
	afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
	afx_msg void OnNMClick(NMHDR* pNMHDR, LRESULT* pResult);
	afx_msg void OnNMRClick(NMHDR* pNMHDR, LRESULT* pResult);
	afx_msg void OnTvnSelchanged(NMHDR* pNMHDR, LRESULT* pResult);
	afx_msg void OnTvnItemexpanding(NMHDR* pNMHDR, LRESULT* pResult);
	DECLARE_MESSAGE_MAP()

protected:
	HTREEITEM m_hTreeItemRoot;
	HTREEITEM m_hTreeItemAssistant;      // NULL when the configuration names no group
	HTREEITEM m_hItemMouseHover;
	HTREEITEM m_hTreeClickExpand;        // the entry the last single click expanded
	INT m_nYScroll;                      // the negated vertical scroll position
	bool m_bRecentLoaded;                // the recent file was read: write it back at the end
	bool m_bDeletingItems;               // entries are being deleted: selection moves are no choice

	CFont m_FontBold;
	CPngImage m_ImageArrow;
	CImageList m_ImageList;
	CMap<WORD, WORD, int, int> m_LogoIndexMap;
	std::vector<WORD> m_RecentKindIDs;   // most recent first
	CGameTypeItem m_RecentTypeItem;      // the data of the recent-games entry
	CGameInsideItem m_RootInsideItem;    // the data of the root entry (inside id 0)
	CQXArray<CGameInsideItem*> m_AssistantItems;

private:
	CServerListView(const CServerListView&) = delete;
	CServerListView& operator=(const CServerListView&) = delete;
};
