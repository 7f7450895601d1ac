/*
 * Shows the store's items as a tree and turns the player's clicks into room requests, web pages,
 * downloads and entry to a server. An entry's item data is a raw pointer to its list item, or 0
 * when it has none, while the item keeps the handles of its normal entry and its recent copy, so
 * both sides must stay in step. Entries are therefore removed through DeleteTreeItem, which clears
 * those handles first. InitServerTreeView must run before items arrive, because nothing is
 * inserted under a parent without a handle. Opening a kind requests its rooms, and the first to
 * arrive replace the waiting line below it. OnPaint draws the whole control from a buffer.
 */
#include "ServerListView.h"
#include "PlatformFrame.h"
#include "GlobalUnits.h"
#include "MissionList.h"
#include <QXService.h>
#include <LogonTrace.h>
#include <SkinScrollBar.h>
#include <SkinResourceManager.h>
#include <time.h>

namespace {

const WCHAR szRootTitle[] = L"Vorlo游戏中心";
const WCHAR szRecentTitle[] = L"最近常登录游戏";
const WCHAR szUpdateWaiting[] = L"正在下载房间列表...";
const WCHAR szUpdateEmpty[] = L"没有可用游戏房间";
const WCHAR szRecentFile[] = L"ConstantlyPlayGame.dcw";
const WCHAR szCollocateFile[] = L"Collocate\\Collocate.INI";

// Pixels of this magenta become transparent when a bitmap is added to the image list, so pictures
// and game logos must use it for their background.
const COLORREF crLogoKey = RGB(255, 0, 255);
const COLORREF crGridLine = 0xDFDFDF;
// A COLORREF holds blue, green and red from the high byte down: 0xE6D0B4 is red 180, green 208,
// blue 230, a light blue.
const COLORREF crSelected = 0xE6D0B4;
const COLORREF crHot = 0xF4E8DC;

const UINT uOnLineElapse = 30000;        // the online counts, every 30 seconds
const DWORD dwServerInfoPause = 30;      // seconds between two requests for a kind's rooms
const DWORD cbRecentFileRead = 128;      // at most 64 ids are read
const int nLogoSize = 18;

// A record's text, never past its field even when the sender left it unterminated.
CString FieldText(const WCHAR* pszField, size_t cchField)
{
	// wcsnlen stops at cchField when it finds no terminator, and the explicit length makes CString
	// copy just that many characters.
	return CString(pszField, (int)wcsnlen(pszField, cchField));
}

// The nearest kind above an item (the item's own parents only), NULL when there is none. The
// walk is bounded: the store keeps the chain free of cycles, and the bound keeps it so here.
CGameKindItem* NearestKind(CGameListItem* pItem)
{
	// Starts at the parent, so a kind passed in yields a kind above it or NULL, not itself.
	CGameListItem* pParent = pItem->m_pParentListItem;
	for (int nStep = 0; pParent != NULL && nStep < 64; nStep++, pParent = pParent->m_pParentListItem)
		if (pParent->GetItemGenre() == ITEM_GENRE_KIND) return static_cast<CGameKindItem*>(pParent);
	return NULL;
}

} // namespace

// The reflected entries handle notifications the control sends to its parent window; with
// ON_NOTIFY_REFLECT they end here and the parent does not see them.
BEGIN_MESSAGE_MAP(CServerListView, CTreeCtrl)
	ON_WM_PAINT()
	ON_WM_ERASEBKGND()
	ON_WM_SIZE()
	ON_WM_TIMER()
	ON_WM_SETCURSOR()
	ON_WM_MOUSEMOVE()
	ON_WM_LBUTTONDOWN()
	ON_WM_LBUTTONDBLCLK()
	ON_NOTIFY_REFLECT(NM_CLICK, &CServerListView::OnNMClick)
	ON_NOTIFY_REFLECT(NM_RCLICK, &CServerListView::OnNMRClick)
	ON_NOTIFY_REFLECT(TVN_SELCHANGED, &CServerListView::OnTvnSelchanged)
	ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, &CServerListView::OnTvnItemexpanding)
END_MESSAGE_MAP()

CServerListView::CServerListView()
	: m_hTreeItemRoot(NULL), m_hTreeItemAssistant(NULL), m_hItemMouseHover(NULL),
	  m_hTreeClickExpand(NULL), m_nYScroll(0), m_bRecentLoaded(false), m_bDeletingItems(false)
{
	// The bucket count can only be set while the map is empty, hence here, before the first logo
	// is cached.
	m_LogoIndexMap.InitHashTable(53);
	// This item belongs to the view, not to the store. Its record is zeroed, so its sort id is 0;
	// as the first child under the root it stays ahead of types that arrive later, even those with
	// sort id 0.
	lstrcpynW(m_RecentTypeItem.m_GameType.szTypeName, szRecentTitle, LEN_TYPE_NAME);
	m_RootInsideItem.m_dwInsideID = 0;
}

CServerListView::~CServerListView()
{
	SaveRecentGames();
	// The array owns the assistant items; the tree entries hold only raw pointers to them.
	for (INT_PTR i = 0; i < m_AssistantItems.GetCount(); i++) delete m_AssistantItems[i];
	m_AssistantItems.RemoveAll();
}

// Set-up.

VOID CServerListView::InitServerTreeView()
{
	// OnPaint spaces its grid lines by the same constant, so both must change together. The
	// control rounds an odd height down to an even one unless it has the TVS_NONEVENHEIGHT style.
	SendMessage(TVM_SETITEMHEIGHT, SERVER_LIST_ITEM_HEIGHT, 0);
	ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS | TVS_TRACKSELECT | TVS_FULLROWSELECT);
	// The handle checks let this method run again without creating the list, the font or the arrow
	// twice.
	if (m_ImageList.GetSafeHandle() == NULL)
	{
		m_ImageList.Create(nLogoSize, nLogoSize, ILC_COLOR16 | ILC_MASK, 12, 4);
		CBitmap Images;
		// Add cuts the strip into pictures nLogoSize wide, so 180 pixels would give indices 0 to
		// 9. The strip must go in first: the fixed picture numbers and the type ids are used as
		// positions in it, and game logos are appended behind.
		if (Images.LoadBitmap(IDB_SERVER_LIST_IMAGE)) m_ImageList.Add(&Images, crLogoKey);
	}
	// The control does not take ownership of the image list, so the member must live as long as
	// the control uses it.
	SetImageList(&m_ImageList, TVSIL_NORMAL);
	if (m_FontBold.GetSafeHandle() == NULL)
		m_FontBold.CreateFont(-12, 0, 0, 0, 600, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
			CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"宋体");
	if (m_ImageArrow.IsNull()) m_ImageArrow.LoadImage(AfxGetInstanceHandle(), L"SERVER_LIST_ARROW");

	// Runs once, which also keeps LoadRecentGames from appending the same ids again. The root
	// comes first because the recent entry needs its handle, and the recent ids must be in memory
	// before kinds arrive, since OnGameItemInsert looks them up to decide on a second entry.
	if (m_hTreeItemRoot == NULL)
	{
		m_hTreeItemRoot = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE,
			szRootTitle, IND_SERVER_LIST_ROOT, IND_SERVER_LIST_ROOT, TVIS_BOLD, TVIS_BOLD,
			(LPARAM)&m_RootInsideItem, TVI_ROOT, TVI_LAST);
		m_RootInsideItem.m_hTreeItemNormal = m_hTreeItemRoot;
		m_RecentTypeItem.m_hTreeItemNormal = InsertSortedItem(m_hTreeItemRoot, &m_RecentTypeItem,
			szRecentTitle, IND_SERVER_LIST_RECENT, TVIS_BOLD);
		LoadRecentGames();
		LoadAssistantItems();
	}

	CSkinScrollBar::InitScroolBar(this);
	// DrawTreeItems prefers this same font, so the text rectangles measured by the control fit the
	// text drawn there.
	CSkinResourceManager* pResources = CSkinResourceManager::GetInstance();
	if (pResources != NULL && pResources->GetDefaultFont().GetSafeHandle() != NULL)
		SetFont(&pResources->GetDefaultFont());
}

CString CServerListView::GetWorkFile(LPCTSTR pszName) const
{
	// The buffer starts empty, so it is terminated text whatever the call writes into it. A work
	// directory of D:\Lobby and the name Collocate\Collocate.INI give
	// D:\Lobby\Collocate\Collocate.INI.
	WCHAR szWorkDirectory[MAX_PATH] = L"";
	CQXService::GetWorkDirectory(szWorkDirectory, MAX_PATH);
	CString strPath;
	strPath.Format(L"%s\\%s", szWorkDirectory, pszName);
	return strPath;
}

VOID CServerListView::LoadRecentGames()
{
	// Set before the file is opened, so that a first run with no file yet can still save its list.
	m_bRecentLoaded = true;
	HANDLE hFile = ::CreateFileW(GetWorkFile(szRecentFile), GENERIC_READ, FILE_SHARE_READ, NULL,
		OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
	if (hFile == INVALID_HANDLE_VALUE) return;
	WORD wKindIDs[cbRecentFileRead / sizeof(WORD)] = {};
	DWORD cbRead = 0;
	if (!::ReadFile(hFile, wKindIDs, cbRecentFileRead, &cbRead, NULL)) cbRead = 0;
	::CloseHandle(hFile);
	// The division drops an odd last byte: 7 bytes read give 3 ids. Zero ids are the padding
	// written by SaveRecentGames and are skipped; the others keep their file order, the latest
	// game first.
	for (DWORD i = 0; i < cbRead / sizeof(WORD); i++)
		if (wKindIDs[i] != 0) m_RecentKindIDs.push_back(wKindIDs[i]);
}

VOID CServerListView::SaveRecentGames()
{
	// A view that never read the file must not wipe the player's list with an empty one.
	if (!m_bRecentLoaded) return;
	// The file has a fixed size of MAX_RECENT_GAMES ids. With two recent games the first two
	// places hold their ids and the rest stay 0.
	WORD wKindIDs[MAX_RECENT_GAMES] = {};
	for (size_t i = 0; i < m_RecentKindIDs.size() && i < MAX_RECENT_GAMES; i++) wKindIDs[i] = m_RecentKindIDs[i];
	HANDLE hFile = ::CreateFileW(GetWorkFile(szRecentFile), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
		FILE_ATTRIBUTE_NORMAL, NULL);
	if (hFile == INVALID_HANDLE_VALUE) return;
	DWORD cbWritten = 0;
	::WriteFile(hFile, wKindIDs, sizeof(wKindIDs), &cbWritten, NULL);
	::CloseHandle(hFile);
}

// Reads the group's title from [Assistant] and its entries from [Assistant1], [Assistant2] and so
// on. Without a title there is no group. The group entry gets item data 0, so the click handlers
// find no item behind it and do nothing further.
VOID CServerListView::LoadAssistantItems()
{
	const CString strConfig = GetWorkFile(szCollocateFile);
	WCHAR szGroupName[512] = L"";
	::GetPrivateProfileStringW(L"Assistant", L"AssistantName", L"", szGroupName, _countof(szGroupName), strConfig);
	if (szGroupName[0] == 0) return;
	m_hTreeItemAssistant = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE,
		szGroupName, IND_SERVER_LIST_ASSISTANT, IND_SERVER_LIST_ASSISTANT, TVIS_BOLD, TVIS_BOLD, 0, TVI_ROOT,
		TVI_LAST);
	for (DWORD dwIndex = 1; m_hTreeItemAssistant != NULL; dwIndex++)
	{
		WCHAR szSection[32], szLinkName[128] = L"";
		_snwprintf(szSection, _countof(szSection), L"Assistant%ld", (long)dwIndex);
		// _snwprintf writes no terminator when the text fills the buffer, so one is set by hand.
		szSection[_countof(szSection) - 1] = 0;
		::GetPrivateProfileStringW(szSection, L"AssistantName", L"", szLinkName, _countof(szLinkName), strConfig);
		// Numbering must have no gaps: with sections 1, 2 and 4 only the first two are shown.
		if (szLinkName[0] == 0) break;
		CGameInsideItem* pInside = new CGameInsideItem;
		// OpenAssistantLink rebuilds the section name from this number to find the link.
		pInside->m_dwInsideID = dwIndex;
		m_AssistantItems.Add(pInside);
		pInside->m_hTreeItemNormal = InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM,
			szLinkName, IND_SERVER_LIST_NODE, IND_SERVER_LIST_NODE, 0, 0, (LPARAM)pInside, m_hTreeItemAssistant,
			TVI_LAST);
	}
	Expand(m_hTreeItemAssistant, TVE_EXPAND);
}

// Entries.

CGameListItem* CServerListView::GetTreeItemData(HTREEITEM hTreeItem) const
{
	// Gives NULL for no entry and also for entries inserted with data 0, such as the waiting line
	// and the assistant group, so callers must check the result.
	return hTreeItem != NULL ? reinterpret_cast<CGameListItem*>(GetItemData(hTreeItem)) : NULL;
}

HTREEITEM CServerListView::InsertSortedItem(HTREEITEM hParent, CGameListItem* pItem, LPCTSTR pszTitle,
	int nImage, UINT nState)
{
	// Callers rely on this: a parent without a recent copy has a NULL handle there, and the NULL
	// returned here is then stored as the child's own missing copy.
	if (hParent == NULL || pItem == NULL) return NULL;
	// After the last child whose sort id is not greater (children without data are passed
	// over the same way), so that equal sort ids keep their arrival order.
	const WORD wSortID = pItem->GetSortID();
	// With children of sort ids 1, 3, 3, 5 a new 3 goes behind the second 3. TVI_FIRST remains
	// when the first child already sorts higher or when there are no children.
	HTREEITEM hInsertAfter = TVI_FIRST;
	for (HTREEITEM hChild = GetChildItem(hParent); hChild != NULL; hChild = GetNextSiblingItem(hChild))
	{
		CGameListItem* pChild = GetTreeItemData(hChild);
		if (pChild != NULL && pChild->GetSortID() > wSortID) break;
		hInsertAfter = hChild;
	}
	// The state is passed as its own mask, so only the bits named by the caller are touched.
	return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE, pszTitle, nImage,
		nImage, nState, nState, (LPARAM)pItem, hParent, hInsertAfter);
}

// Adds the waiting line of a kind. It gives the kind a child, without which the control would have
// nothing to expand and OnTvnItemexpanding would not ask for the rooms. Its item data is 0, so
// only the handle kept in the kind leads to it.
HTREEITEM CServerListView::InsertUpdateItem(HTREEITEM hParent)
{
	if (hParent == NULL) return NULL;
	return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, szUpdateWaiting,
		IND_SERVER_LIST_UPDATE, IND_SERVER_LIST_UPDATE, 0, 0, 0, hParent, TVI_FIRST);
}

// hUpdate refers to the field of the kind that belongs to this copy, m_hItemNormalUpdate or
// m_hItemAttachUpdate. With no parent handle both the entry and the waiting line come out NULL.
HTREEITEM CServerListView::InsertKindEntries(CGameKindItem* pKind, HTREEITEM hParent, HTREEITEM& hUpdate)
{
	HTREEITEM hTreeItem = InsertSortedItem(hParent, pKind, GetKindTitle(pKind), GetKindImageIndex(pKind));
	hUpdate = InsertUpdateItem(hTreeItem);
	return hTreeItem;
}

// Walks a subtree that is about to be deleted and clears every handle that points into it. It must
// run before DeleteItem, as it reads item data and children from the control. The list items
// themselves stay alive.
VOID CServerListView::ForgetTreeItems(HTREEITEM hTreeItem)
{
	if (hTreeItem == m_hItemMouseHover) m_hItemMouseHover = NULL;
	if (hTreeItem == m_hTreeClickExpand) m_hTreeClickExpand = NULL;
	CGameListItem* pItem = GetTreeItemData(hTreeItem);
	if (pItem != NULL)
	{
		const bool bKind = pItem->GetItemGenre() == ITEM_GENRE_KIND;
		// An item may be shown twice, so the handle tells which copy is going: removing the recent
		// copy leaves the normal entry's handle as it is.
		if (pItem->m_hTreeItemNormal == hTreeItem)
		{
			pItem->m_hTreeItemNormal = NULL;
			// The waiting line goes with its kind but has no item data, so the recursion cannot
			// find its owner; its handle is cleared here instead.
			if (bKind) static_cast<CGameKindItem*>(pItem)->m_hItemNormalUpdate = NULL;
		}
		if (pItem->m_hTreeItemAttach == hTreeItem)
		{
			pItem->m_hTreeItemAttach = NULL;
			if (bKind) static_cast<CGameKindItem*>(pItem)->m_hItemAttachUpdate = NULL;
		}
	}
	// The control deletes all descendants along with an entry, so their handles have to be
	// forgotten as well.
	for (HTREEITEM hChild = GetChildItem(hTreeItem); hChild != NULL; hChild = GetNextSiblingItem(hChild))
		ForgetTreeItems(hChild);
}

VOID CServerListView::DeleteTreeItem(HTREEITEM hTreeItem)
{
	if (hTreeItem == NULL || GetSafeHwnd() == NULL) return;
	ForgetTreeItems(hTreeItem);
	// The control moves the selection off a deleted entry by itself; that is no choice of the
	// player's and opens no page.
	const bool bDeleting = m_bDeletingItems;
	m_bDeletingItems = true;
	DeleteItem(hTreeItem);
	// Restores the earlier value instead of false, so a deletion started inside another one does
	// not end the outer one's guard.
	m_bDeletingItems = bDeleting;
}

// Called when a node or server arrives: the nearest kind above it now has content, so the waiting
// line is removed from both of its copies. Does nothing when no kind is above the item.
VOID CServerListView::DeleteUpdateItems(CGameListItem* pGameListItem)
{
	CGameKindItem* pKind = NearestKind(pGameListItem);
	if (pKind == NULL) return;
	if (pKind->m_hItemNormalUpdate != NULL)
	{
		HTREEITEM hUpdate = pKind->m_hItemNormalUpdate;
		// Cleared by hand, because ForgetTreeItems finds no item behind a waiting line.
		pKind->m_hItemNormalUpdate = NULL;
		DeleteTreeItem(hUpdate);
	}
	if (pKind->m_hItemAttachUpdate != NULL)
	{
		HTREEITEM hUpdate = pKind->m_hItemAttachUpdate;
		pKind->m_hItemAttachUpdate = NULL;
		DeleteTreeItem(hUpdate);
	}
}

// Changes text and picture only; an entry whose sort id has changed keeps its place. A NULL handle
// is skipped, so callers can pass both copies unchecked.
VOID CServerListView::RefreshItem(HTREEITEM hTreeItem, LPCTSTR pszTitle, int nImage)
{
	if (hTreeItem == NULL) return;
	SetItemText(hTreeItem, pszTitle);
	SetItemImage(hTreeItem, nImage, nImage);
}

VOID CServerListView::ExpandWithParents(HTREEITEM hTreeItem)
{
	// Works from the entry up to the top level, since an entry is visible only when all entries
	// above it are open.
	for (; hTreeItem != NULL; hTreeItem = GetParentItem(hTreeItem)) Expand(hTreeItem, TVE_EXPAND);
}

// Tells a press on the label from one on the button, picture or empty part of the row: TRUE asks
// for the text rectangle alone. The call fails for an entry hidden under a closed parent, which
// counts as outside.
bool CServerListView::IsInsideTextRect(HTREEITEM hTreeItem, CPoint Point) const
{
	CRect rcText;
	return hTreeItem != NULL && GetItemRect(hTreeItem, &rcText, TRUE) && rcText.PtInRect(Point);
}

// Texts and images.

CString CServerListView::GetKindTitle(CGameKindItem* pKind) const
{
	const CString strName = FieldText(pKind->m_GameKind.szKindName, LEN_KIND_NAME);
	// Version 0 means no installed client was read, so the title gets the hint to double-click for
	// the download.
	if (pKind->m_dwProcessVersion != 0) return strName;
	CString strTitle;
	strTitle.Format(L"%s （双击下载）", (LPCWSTR)strName);
	return strTitle;
}

int CServerListView::GetKindImageIndex(CGameKindItem* pKind)
{
	// Tested before the cache, so a kind whose client is gone loses its logo even if one was
	// loaded earlier.
	if (pKind->m_dwProcessVersion == 0) return IND_SERVER_LIST_NO_LOGO;
	int nIndex = 0;
	// One logo is loaded per kind id; once cached it is kept even when the client's version
	// changes.
	if (m_LogoIndexMap.Lookup(pKind->m_GameKind.wKindID, nIndex)) return nIndex;
	nIndex = LoadGameLogo(pKind);
	// Nothing is cached for a program without a logo: the next call tries again.
	if (nIndex < 0) return IND_SERVER_LIST_NO_LOGO;
	m_LogoIndexMap.SetAt(pKind->m_GameKind.wKindID, nIndex);
	return nIndex;
}

int CServerListView::LoadGameLogo(CGameKindItem* pKind)
{
	// The name comes from the lobby server: only a plain program file of the work directory is
	// opened, and only as data, so that none of its code runs in the lobby.
	if (!IsPlainProcessName(pKind->m_GameKind.szProcessName, LEN_PROCESS_NAME))
	{
		WriteLogonTrace("CServerListView::LoadGameLogo", L"kind %u: process name refused, no logo",
			(unsigned)pKind->m_GameKind.wKindID);
		return -1;
	}
	// Without an image list there is nowhere to put a logo; -1 is not cached, so a later call can
	// succeed.
	if (m_ImageList.GetSafeHandle() == NULL) return -1;
	const CString strProgram = GetWorkFile(FieldText(pKind->m_GameKind.szProcessName, LEN_PROCESS_NAME));
	HMODULE hModule = ::LoadLibraryExW(strProgram, NULL, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
	if (hModule == NULL) return -1;
	int nIndex = -1;
	// The sizes of 0 without LR_DEFAULTSIZE load the bitmap in its own size. It has to be loaded
	// before the module is freed.
	HBITMAP hLogo = (HBITMAP)::LoadImageW(hModule, L"GAME_LOGO", IMAGE_BITMAP, 0, 0, 0);
	if (hLogo != NULL)
	{
		CBitmap Logo;
		Logo.Attach(hLogo);
		// Returns the index of the first picture added, or -1 on failure. A bitmap 36 pixels wide
		// would add two pictures of 18, of which the first is used.
		nIndex = m_ImageList.Add(&Logo, crLogoKey);
		// The image list has copied the pixels, so the bitmap is no longer needed.
		Logo.DeleteObject();
	}
	::FreeLibrary(hModule);
	return nIndex;
}

// Only looks in the cache and loads nothing, unlike GetKindImageIndex; a kind whose logo has not
// been loaded by the tree gets the no-logo picture.
WORD CServerListView::GetGameImageIndex(WORD wKindID)
{
	int nIndex = 0;
	if (m_LogoIndexMap.Lookup(wKindID, nIndex)) return (WORD)nIndex;
	return IND_SERVER_LIST_NO_LOGO;
}

// True only for a kind that is shown and has no child at all. The waiting line and the "no rooms"
// line count as children, so a kind showing either is not empty; an unknown kind gives false too.
bool CServerListView::IsKindItemEmpty(WORD wKindID)
{
	CServerListData* pListData = CServerListData::GetInstance();
	CGameKindItem* pKind = pListData != NULL ? pListData->SearchGameKind(wKindID) : NULL;
	if (pKind == NULL || pKind->m_hTreeItemNormal == NULL || GetSafeHwnd() == NULL) return false;
	return GetChildItem(pKind->m_hTreeItemNormal) == NULL;
}

// The recent games.

VOID CServerListView::InsertRecentGame(WORD wKindID, CGameKindItem* pGameKindItem)
{
	if (pGameKindItem == NULL) return;
	// The old place is removed before the id goes in at the front, so it occurs once: 5, 7, 9 and
	// a new visit to 9 give 9, 5, 7.
	for (size_t i = 0; i < m_RecentKindIDs.size(); i++)
		if (m_RecentKindIDs[i] == wKindID)
		{
			m_RecentKindIDs.erase(m_RecentKindIDs.begin() + i);
			break;
		}
	m_RecentKindIDs.insert(m_RecentKindIDs.begin(), wKindID);
	// Without a window only the id list changes; the code below works on tree entries.
	if (GetSafeHwnd() == NULL) return;

	const HTREEITEM hRecent = m_RecentTypeItem.m_hTreeItemNormal;
	if (m_RecentKindIDs.size() > MAX_RECENT_GAMES)
	{
		// The id at the back is the one played longest ago.
		const WORD wDropKindID = m_RecentKindIDs.back();
		m_RecentKindIDs.pop_back();
		for (HTREEITEM hChild = GetChildItem(hRecent); hChild != NULL; hChild = GetNextSiblingItem(hChild))
		{
			CGameListItem* pItem = GetTreeItemData(hChild);
			if (pItem != NULL && pItem->GetItemGenre() == ITEM_GENRE_KIND &&
				static_cast<CGameKindItem*>(pItem)->m_GameKind.wKindID == wDropKindID)
			{
				// Deleting clears the kind's recent handle, so it can be given a copy again later.
				// The loop must stop here because hChild is no longer a valid handle to step on
				// from.
				DeleteTreeItem(hChild);
				break;
			}
		}
	}
	// A copy already in the tree stays where it is. Entries there are ordered by sort id; the
	// order of play lives in the id list only.
	if (pGameKindItem->m_hTreeItemAttach != NULL || hRecent == NULL) return;

	pGameKindItem->m_hTreeItemAttach = InsertSortedItem(hRecent, pGameKindItem, GetKindTitle(pGameKindItem),
		GetKindImageIndex(pGameKindItem));
	// InsertKindEntries is not used here: the rooms already under the normal entry are copied
	// instead of adding a waiting line.
	CopyRecentChildren(pGameKindItem->m_hTreeItemNormal, pGameKindItem->m_hTreeItemAttach);
	Expand(hRecent, TVE_EXPAND);
}

VOID CServerListView::CopyRecentChildren(HTREEITEM hSource, HTREEITEM hTarget)
{
	if (hSource == NULL || hTarget == NULL) return;
	// The kind's servers, its nodes and the servers right under those nodes; pages and nodes
	// below nodes are not copied.
	for (HTREEITEM hChild = GetChildItem(hSource); hChild != NULL; hChild = GetNextSiblingItem(hChild))
	{
		CGameListItem* pItem = GetTreeItemData(hChild);
		// Skips entries without an item, such as the waiting line, and items that already have a
		// recent copy, since an item can remember only one such handle.
		if (pItem == NULL || pItem->m_hTreeItemNormal != hChild || pItem->m_hTreeItemAttach != NULL) continue;
		if (pItem->GetItemGenre() == ITEM_GENRE_SERVER)
		{
			CGameServerItem* pServer = static_cast<CGameServerItem*>(pItem);
			pServer->m_hTreeItemAttach = InsertSortedItem(hTarget, pServer,
				FieldText(pServer->m_GameServer.szServerName, LEN_SERVER_NAME), IND_SERVER_LIST_SERVER);
		}
		else if (pItem->GetItemGenre() == ITEM_GENRE_NODE)
		{
			CGameNodeItem* pNode = static_cast<CGameNodeItem*>(pItem);
			pNode->m_hTreeItemAttach = InsertSortedItem(hTarget, pNode,
				FieldText(pNode->m_GameNode.szNodeName, LEN_NODE_NAME), IND_SERVER_LIST_NODE);
			// Reads the servers from the normal node entry and puts them under the node's new
			// copy; if that copy could not be made, InsertSortedItem returns NULL for each.
			for (HTREEITEM hServer = GetChildItem(hChild); hServer != NULL; hServer = GetNextSiblingItem(hServer))
			{
				CGameListItem* pBelow = GetTreeItemData(hServer);
				if (pBelow == NULL || pBelow->GetItemGenre() != ITEM_GENRE_SERVER) continue;
				if (pBelow->m_hTreeItemNormal != hServer || pBelow->m_hTreeItemAttach != NULL) continue;
				CGameServerItem* pServer = static_cast<CGameServerItem*>(pBelow);
				pServer->m_hTreeItemAttach = InsertSortedItem(pNode->m_hTreeItemAttach, pServer,
					FieldText(pServer->m_GameServer.szServerName, LEN_SERVER_NAME), IND_SERVER_LIST_SERVER);
			}
		}
	}
}

// The store's notifications.

VOID CServerListView::OnGameItemFinish()
{
	if (GetSafeHwnd() == NULL) return;
	CServerListData* pListData = CServerListData::GetInstance();
	if (pListData != NULL)
	{
		POSITION Position = NULL;
		// A NULL position starts the walk and also marks its end. The test at the bottom is
		// therefore needed: calling again with NULL would begin anew and the loop would not
		// finish. The break covers an empty map.
		do
		{
			CGameTypeItem* pType = pListData->EnumGameTypeItem(Position);
			if (pType == NULL) break;
			ExpandWithParents(pType->m_hTreeItemNormal);
		} while (Position != NULL);
	}
	ExpandWithParents(m_RecentTypeItem.m_hTreeItemNormal);
	ExpandWithParents(m_hTreeItemRoot);
	if (m_hTreeItemRoot != NULL) EnsureVisible(m_hTreeItemRoot);
	CMissionList* pMissionList = CMissionList::GetInstance();
	if (pMissionList != NULL) pMissionList->UpdateOnLineInfo();
	// Counts are requested once at once and then on every tick. Setting a timer with the same id
	// replaces the old one, so a second list arrival does not double the requests.
	SetTimer(IDI_UPDATE_ONLINE_INFO, uOnLineElapse, NULL);
}

VOID CServerListView::OnGameKindFinish(WORD wKindID)
{
	CServerListData* pListData = CServerListData::GetInstance();
	CGameKindItem* pKind = pListData != NULL ? pListData->SearchGameKind(wKindID) : NULL;
	if (pKind == NULL || GetSafeHwnd() == NULL) return;
	// The first node or server below the kind removes this line, so if it is still there when the
	// content is complete, no rooms came. It stays as the "no rooms" line until one arrives.
	if (pKind->m_hItemNormalUpdate != NULL) SetItemText(pKind->m_hItemNormalUpdate, szUpdateEmpty);
	if (pKind->m_hItemAttachUpdate != NULL) SetItemText(pKind->m_hItemAttachUpdate, szUpdateEmpty);
}

VOID CServerListView::OnGameItemUpdateFinish()
{
	CPlatformFrame* pFrame = CPlatformFrame::GetInstance();
	if (pFrame != NULL) pFrame->UpdateOnlineCount();
}

VOID CServerListView::OnGameItemInsert(CGameListItem* pGameListItem)
{
	if (pGameListItem == NULL || GetSafeHwnd() == NULL) return;
	// An item is shown once: entries left from an earlier insert go first.
	if (pGameListItem->m_hTreeItemNormal != NULL || pGameListItem->m_hTreeItemAttach != NULL)
		OnGameItemDelete(pGameListItem);
	// A type or page without a parent goes under the root, while a kind, node or server without
	// one is not shown.
	CGameListItem* pParent = pGameListItem->m_pParentListItem;
	switch (pGameListItem->GetItemGenre())
	{
	case ITEM_GENRE_TYPE:
	{
		CGameTypeItem* pType = static_cast<CGameTypeItem*>(pGameListItem);
		const HTREEITEM hParent = pParent != NULL ? pParent->m_hTreeItemNormal : m_hTreeItemRoot;
		// The type id itself is the picture number, so type 3 shows picture 3 of the list.
		pType->m_hTreeItemNormal = InsertSortedItem(hParent, pType,
			FieldText(pType->m_GameType.szTypeName, LEN_TYPE_NAME), pType->m_GameType.wTypeID, TVIS_BOLD);
		break;
	}
	case ITEM_GENRE_KIND:
	{
		CGameKindItem* pKind = static_cast<CGameKindItem*>(pGameListItem);
		if (pParent == NULL || pParent->m_hTreeItemNormal == NULL) break;
		pKind->m_hTreeItemNormal = InsertKindEntries(pKind, pParent->m_hTreeItemNormal, pKind->m_hItemNormalUpdate);
		bool bRecent = false;
		// The saved list holds ids only; the recent entries are built here as their kinds arrive,
		// each with its own waiting line.
		for (WORD wKindID : m_RecentKindIDs) bRecent = bRecent || wKindID == pKind->m_GameKind.wKindID;
		if (bRecent && pKind->m_hTreeItemNormal != NULL)
			pKind->m_hTreeItemAttach = InsertKindEntries(pKind, m_RecentTypeItem.m_hTreeItemNormal,
				pKind->m_hItemAttachUpdate);
		break;
	}
	case ITEM_GENRE_NODE:
	{
		CGameNodeItem* pNode = static_cast<CGameNodeItem*>(pGameListItem);
		if (pParent == NULL) break;
		// The first content under a kind replaces its waiting line in both copies.
		DeleteUpdateItems(pNode);
		const CString strName = FieldText(pNode->m_GameNode.szNodeName, LEN_NODE_NAME);
		pNode->m_hTreeItemNormal = InsertSortedItem(pParent->m_hTreeItemNormal, pNode, strName, IND_SERVER_LIST_NODE);
		// When the parent has no recent copy its handle is NULL and nothing is added there.
		pNode->m_hTreeItemAttach = InsertSortedItem(pParent->m_hTreeItemAttach, pNode, strName, IND_SERVER_LIST_NODE);
		break;
	}
	case ITEM_GENRE_PAGE:
	{
		CGamePageItem* pPage = static_cast<CGamePageItem*>(pGameListItem);
		// Pages appear in the normal tree only and get no recent copy.
		const HTREEITEM hParent = pParent != NULL ? pParent->m_hTreeItemNormal : m_hTreeItemRoot;
		pPage->m_hTreeItemNormal = InsertSortedItem(hParent, pPage,
			FieldText(pPage->m_GamePage.szDisplayName, LEN_PAGE_NAME), IND_SERVER_LIST_NODE);
		break;
	}
	case ITEM_GENRE_SERVER:
	{
		CGameServerItem* pServer = static_cast<CGameServerItem*>(pGameListItem);
		if (pParent == NULL) break;
		DeleteUpdateItems(pServer);
		const CString strName = FieldText(pServer->m_GameServer.szServerName, LEN_SERVER_NAME);
		pServer->m_hTreeItemNormal = InsertSortedItem(pParent->m_hTreeItemNormal, pServer, strName,
			IND_SERVER_LIST_SERVER);
		pServer->m_hTreeItemAttach = InsertSortedItem(pParent->m_hTreeItemAttach, pServer, strName,
			IND_SERVER_LIST_SERVER);
		break;
	}
	}
}

VOID CServerListView::OnGameItemUpdate(CGameListItem* pGameListItem)
{
	if (pGameListItem == NULL || GetSafeHwnd() == NULL) return;
	switch (pGameListItem->GetItemGenre())
	{
	case ITEM_GENRE_TYPE:
	{
		CGameTypeItem* pType = static_cast<CGameTypeItem*>(pGameListItem);
		const CString strName = FieldText(pType->m_GameType.szTypeName, LEN_TYPE_NAME);
		RefreshItem(pType->m_hTreeItemNormal, strName, pType->m_GameType.wTypeID);
		RefreshItem(pType->m_hTreeItemAttach, strName, pType->m_GameType.wTypeID);
		break;
	}
	case ITEM_GENRE_KIND:
	{
		CGameKindItem* pKind = static_cast<CGameKindItem*>(pGameListItem);
		// A kind that is not shown is left out early, which avoids opening its program for a logo
		// nobody sees.
		if (pKind->m_hTreeItemNormal == NULL && pKind->m_hTreeItemAttach == NULL) break;
		// The title and picture depend on the version, so this is also where a newly installed
		// client loses its download hint and gains its logo.
		const CString strTitle = GetKindTitle(pKind);
		const int nImage = GetKindImageIndex(pKind);
		RefreshItem(pKind->m_hTreeItemNormal, strTitle, nImage);
		RefreshItem(pKind->m_hTreeItemAttach, strTitle, nImage);
		break;
	}
	case ITEM_GENRE_NODE:
	{
		CGameNodeItem* pNode = static_cast<CGameNodeItem*>(pGameListItem);
		RefreshItem(pNode->m_hTreeItemNormal, FieldText(pNode->m_GameNode.szNodeName, LEN_NODE_NAME),
			IND_SERVER_LIST_NODE);
		break;
	}
	case ITEM_GENRE_PAGE:
	{
		CGamePageItem* pPage = static_cast<CGamePageItem*>(pGameListItem);
		RefreshItem(pPage->m_hTreeItemNormal, FieldText(pPage->m_GamePage.szDisplayName, LEN_PAGE_NAME),
			IND_SERVER_LIST_NODE);
		break;
	}
	case ITEM_GENRE_SERVER:
	{
		CGameServerItem* pServer = static_cast<CGameServerItem*>(pGameListItem);
		const CString strName = FieldText(pServer->m_GameServer.szServerName, LEN_SERVER_NAME);
		RefreshItem(pServer->m_hTreeItemNormal, strName, IND_SERVER_LIST_SERVER);
		RefreshItem(pServer->m_hTreeItemAttach, strName, IND_SERVER_LIST_SERVER);
		break;
	}
	}
}

VOID CServerListView::OnGameItemDelete(CGameListItem* pGameListItem)
{
	if (pGameListItem == NULL) return;
	// Without a window there are no entries to delete, but old handles must not survive in the
	// item.
	if (GetSafeHwnd() == NULL)
	{
		pGameListItem->m_hTreeItemNormal = pGameListItem->m_hTreeItemAttach = NULL;
		return;
	}
	// The store deletes the item after this call, so no entry may keep its pointer as item data.
	// Entries below it go too, and their items' handles are cleared on the way.
	DeleteTreeItem(pGameListItem->m_hTreeItemNormal);
	DeleteTreeItem(pGameListItem->m_hTreeItemAttach);
	pGameListItem->m_hTreeItemNormal = pGameListItem->m_hTreeItemAttach = NULL;
}

// Requests and the frame's services.

VOID CServerListView::RequestServerInfo(CGameKindItem* pKind)
{
	const DWORD dwNow = (DWORD)time(NULL);
	// The flag separates "not asked yet" from a real time. After a request at second 1000, calls
	// up to 1029 are dropped and the one at 1030 goes through.
	if (pKind->m_bUpdateItem != 0 && dwNow < pKind->m_dwUpdateTime + dwServerInfoPause) return;
	pKind->m_bUpdateItem = 1;
	pKind->m_dwUpdateTime = dwNow;
	CMissionList* pMissionList = CMissionList::GetInstance();
	if (pMissionList != NULL) pMissionList->UpdateServerInfo(pKind->m_GameKind.wKindID);
}

VOID CServerListView::OpenWebPage(LPCTSTR pszFormat, DWORD dwID)
{
	CPlatformFrame* pFrame = CPlatformFrame::GetInstance();
	if (pFrame == NULL) return;
	CString strUrl;
	// The format must take the site's address first and a %ld second; the cast makes the id match
	// it.
	strUrl.Format(pszFormat, (LPCWSTR)CPlatformFrame::GetPlatformLink(), (long)dwID);
	pFrame->WebBrowse(strUrl, false);
}

// The root entry is an inside item as well, with id 0, so a click reported for it looks up
// [Assistant0], a section the group does not list. Without a link nothing opens.
VOID CServerListView::OpenAssistantLink(CGameInsideItem* pInside)
{
	WCHAR szSection[32], szLink[128] = L"";
	_snwprintf(szSection, _countof(szSection), L"Assistant%ld", (long)pInside->m_dwInsideID);
	szSection[_countof(szSection) - 1] = 0;
	::GetPrivateProfileStringW(szSection, L"AssistantLink", L"", szLink, _countof(szLink), GetWorkFile(szCollocateFile));
	CPlatformFrame* pFrame = CPlatformFrame::GetInstance();
	if (szLink[0] != 0 && pFrame != NULL) pFrame->WebBrowse(szLink, false);
}

// The player's actions.

void CServerListView::OnTimer(UINT_PTR nIDEvent)
{
	if (nIDEvent == IDI_UPDATE_ONLINE_INFO)
	{
		// Only sends the request; the frame's total is refreshed when the store reports
		// OnGameItemUpdateFinish.
		CMissionList* pMissionList = CMissionList::GetInstance();
		if (pMissionList != NULL) pMissionList->UpdateOnLineInfo();
		return;
	}
	CTreeCtrl::OnTimer(nIDEvent);
}

void CServerListView::OnSize(UINT nType, int cx, int cy)
{
	CTreeCtrl::OnSize(nType, cx, cy);
	// Kept at zero or below, so OnPaint can start its grid lines above the window.
	m_nYScroll = -GetScrollPos(SB_VERT);
}

BOOL CServerListView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
	CPoint Point;
	::GetCursorPos(&Point);
	ScreenToClient(&Point);
	if (HitTest(Point) != NULL)
	{
		::SetCursor(::LoadCursorW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDC_SERVER_LIST_HAND)));
		// TRUE ends the handling, otherwise the base class would put the default cursor back.
		return TRUE;
	}
	return CTreeCtrl::OnSetCursor(pWnd, nHitTest, message);
}

void CServerListView::OnMouseMove(UINT nFlags, CPoint point)
{
	const HTREEITEM hTreeItem = HitTest(point);
	// The window is repainted only when the entry under the mouse changes, not on every move.
	if (hTreeItem != m_hItemMouseHover)
	{
		m_hItemMouseHover = hTreeItem;
		Invalidate(FALSE);
	}
	CTreeCtrl::OnMouseMove(nFlags, point);
}

void CServerListView::OnLButtonDown(UINT nFlags, CPoint point)
{
	const HTREEITEM hTreeItem = HitTest(point);
	// Leaves, and presses beside the text, keep the control's own behaviour, which also produces
	// the click notification that OnNMClick uses to enter a server.
	if (hTreeItem == NULL || GetChildItem(hTreeItem) == NULL || !IsInsideTextRect(hTreeItem, point))
	{
		CTreeCtrl::OnLButtonDown(nFlags, point);
		return;
	}
	// The base handler is not called on this path, so focus and selection are set here.
	SetFocus();
	SelectItem(hTreeItem);
	if ((GetItemState(hTreeItem, TVIS_EXPANDED) & TVIS_EXPANDED) == 0)
	{
		// The control tells of an expansion it was asked for only the first time; a kind
		// opened again asks for its rooms all the same (within the 30-second rule).
		CGameListItem* pItem = GetTreeItemData(hTreeItem);
		if (pItem != NULL && pItem->GetItemGenre() == ITEM_GENRE_KIND &&
			(GetItemState(hTreeItem, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE) != 0)
			RequestServerInfo(static_cast<CGameKindItem*>(pItem));
		Expand(hTreeItem, TVE_EXPAND);
		// Remembers the entry this press opened. If the press turns into a double click,
		// OnLButtonDblClk sees the same handle and leaves the entry open instead of closing it at
		// once.
		m_hTreeClickExpand = hTreeItem;
	}
}

void CServerListView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
	const HTREEITEM hTreeItem = HitTest(point);
	CGameListItem* pItem = GetTreeItemData(hTreeItem);
	if (pItem != NULL && pItem->GetItemGenre() == ITEM_GENRE_KIND)
	{
		CGameKindItem* pKind = static_cast<CGameKindItem*>(pItem);
		if (pKind->m_dwProcessVersion == 0)
		{
			// Installed meanwhile: the store reads the version again and has the entry
			// refreshed; otherwise the download is offered.
			CServerListData* pListData = CServerListData::GetInstance();
			// The store is asked only if it holds this very item under the id. It re-reads the
			// version during the call, so the test below already sees the new value.
			if (pListData != NULL && pListData->SearchGameKind(pKind->m_GameKind.wKindID) == pKind)
				pListData->UpdateGameKindVersion(pKind->m_GameKind.wKindID);
			if (pKind->m_dwProcessVersion == 0 && CGlobalUnits::GetInstance() != NULL)
				CGlobalUnits::GetInstance()->DownLoadGame(FieldText(pKind->m_GameKind.szKindName, LEN_KIND_NAME),
					pKind->m_GameKind.wKindID, 0);
		}
	}
	if (hTreeItem == NULL || GetSafeHwnd() == NULL || GetChildItem(hTreeItem) == NULL ||
		!IsInsideTextRect(hTreeItem, point))
	{
		CTreeCtrl::OnLButtonDblClk(nFlags, point);
		return;
	}
	SelectItem(hTreeItem);
	// Double-clicking a closed entry opens it on the first press and clears the mark here;
	// double-clicking one that was open before collapses it.
	if (hTreeItem == m_hTreeClickExpand) m_hTreeClickExpand = NULL;
	else if ((GetItemState(hTreeItem, TVIS_EXPANDED) & TVIS_EXPANDED) != 0) Expand(hTreeItem, TVE_COLLAPSE);
}

void CServerListView::OnNMClick(NMHDR* pNMHDR, LRESULT* pResult)
{
	*pResult = 0;
	// The notification carries no position, so the entry is found from the cursor.
	CPoint Point;
	::GetCursorPos(&Point);
	ScreenToClient(&Point);
	const HTREEITEM hTreeItem = HitTest(Point);
	if (hTreeItem == NULL) return;
	// Selecting may trigger OnTvnSelchanged, which opens the page of a kind or page entry; servers
	// and assistant links are handled below instead.
	SelectItem(hTreeItem);
	CGameListItem* pItem = GetTreeItemData(hTreeItem);
	if (pItem == NULL) return;
	if (pItem->GetItemGenre() == ITEM_GENRE_SERVER)
	{
		CPlatformFrame* pFrame = CPlatformFrame::GetInstance();
		if (pFrame != NULL) pFrame->EnterServer(static_cast<CGameServerItem*>(pItem));
	}
	else if (pItem->GetItemGenre() == ITEM_GENRE_INSIDE)
		OpenAssistantLink(static_cast<CGameInsideItem*>(pItem));
}

void CServerListView::OnNMRClick(NMHDR* pNMHDR, LRESULT* pResult)
{
	CPoint Point;
	::GetCursorPos(&Point);
	ScreenToClient(&Point);
	const HTREEITEM hTreeItem = HitTest(Point);
	// The control does not move the selection on a right click by itself. The nonzero result then
	// suppresses its default handling.
	if (hTreeItem != NULL) SelectItem(hTreeItem);
	*pResult = 1;
}

void CServerListView::OnTvnSelchanged(NMHDR* pNMHDR, LRESULT* pResult)
{
	*pResult = 0;
	if (m_bDeletingItems) return;
	// The new entry is NULL when the selection is cleared, which gives a NULL item and ends here.
	CGameListItem* pItem = GetTreeItemData(reinterpret_cast<NMTREEVIEWW*>(pNMHDR)->itemNew.hItem);
	if (pItem == NULL) return;
	// The rule page is addressed by game id, not by the kind id used in the rest of this class.
	if (pItem->GetItemGenre() == ITEM_GENRE_KIND)
		OpenWebPage(L"%s/GameRule.aspx?GameID=%ld", static_cast<CGameKindItem*>(pItem)->m_GameKind.wGameID);
	else if (pItem->GetItemGenre() == ITEM_GENRE_PAGE)
		OpenWebPage(L"%s/GamePage.aspx?PageID=%ld", static_cast<CGamePageItem*>(pItem)->m_GamePage.wPageID);
}

void CServerListView::OnTvnItemexpanding(NMHDR* pNMHDR, LRESULT* pResult)
{
	*pResult = FALSE;
	NMTREEVIEWW* pTreeView = reinterpret_cast<NMTREEVIEWW*>(pNMHDR);
	// A collapse also arrives here and must not ask for rooms. The FALSE result lets the control
	// go on with the expansion.
	if ((pTreeView->action & TVE_EXPAND) == 0) return;
	CGameListItem* pItem = GetTreeItemData(pTreeView->itemNew.hItem);
	if (pItem != NULL && pItem->GetItemGenre() == ITEM_GENRE_KIND) RequestServerInfo(static_cast<CGameKindItem*>(pItem));
}

// Painting.

BOOL CServerListView::OnEraseBkgnd(CDC* pDC)
{
	// Reports the background as done; OnPaint covers the whole area from its buffer, and erasing
	// first would flicker.
	return TRUE;
}

void CServerListView::OnPaint()
{
	// Must be created before any return: it validates the update region, without which Windows
	// would keep sending WM_PAINT.
	CPaintDC dc(this);
	CRect rcClient, rcClip;
	GetClientRect(&rcClient);
	dc.GetClipBox(&rcClip);
	if (rcClient.IsRectEmpty()) return;

	CDC BufferDC;
	CBitmap Buffer;
	BufferDC.CreateCompatibleDC(&dc);
	// The buffer covers the whole client area, so the control's coordinates can be used in it
	// unchanged.
	Buffer.CreateCompatibleBitmap(&dc, rcClient.Width(), rcClient.Height());
	CBitmap* pOldBitmap = BufferDC.SelectObject(&Buffer);
	BufferDC.FillSolidRect(&rcClient, RGB(255, 255, 255));
	// A grid line at the top of every row.
	int nYLine = m_nYScroll - m_nYScroll % SERVER_LIST_ITEM_HEIGHT;
	// The start is rounded to a whole number of rows. If rows were 20 high, -45 would give -45 -
	// (-5) = -40; the lines at -40 and -20 are skipped and drawing begins at 0.
	for (; nYLine < rcClient.bottom; nYLine += SERVER_LIST_ITEM_HEIGHT)
		if (nYLine >= 0) BufferDC.FillSolidRect(0, nYLine, rcClient.Width(), 1, crGridLine);
	DrawTreeItems(&BufferDC, rcClient, rcClip);

	dc.BitBlt(rcClip.left, rcClip.top, rcClip.Width(), rcClip.Height(), &BufferDC, rcClip.left, rcClip.top, SRCCOPY);
	// Buffer is destroyed before BufferDC, and a bitmap cannot be deleted while it is selected
	// into a DC.
	BufferDC.SelectObject(pOldBitmap);
}

VOID CServerListView::DrawTreeItems(CDC* pDC, const CRect& rcClient, const CRect& rcClip)
{
	CFont* pNormalFont = NULL;
	CSkinResourceManager* pResources = CSkinResourceManager::GetInstance();
	// The font is the skin's default, else the control's own, else the system's stock font, so
	// there is one to select in any case.
	if (pResources != NULL && pResources->GetDefaultFont().GetSafeHandle() != NULL)
		pNormalFont = &pResources->GetDefaultFont();
	else pNormalFont = GetFont();
	if (pNormalFont == NULL) pNormalFont = CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT));
	CFont* pOldFont = pDC->SelectObject(pNormalFont);
	pDC->SetBkMode(TRANSPARENT);
	pDC->SetTextColor(RGB(0, 0, 0));

	const bool bShowSelection = GetFocus() == this || (GetStyle() & TVS_SHOWSELALWAYS) != 0;
	// The arrow picture holds two frames side by side, closed on the left and expanded on the
	// right. A picture 20 wide gives frames of 10, and an open entry is drawn from x = 10.
	const int nArrowWidth = m_ImageArrow.IsNull() ? 0 : m_ImageArrow.GetWidth() / 2;
	const int nArrowHeight = m_ImageArrow.IsNull() ? 0 : m_ImageArrow.GetHeight();
	for (HTREEITEM hTreeItem = GetFirstVisibleItem(); hTreeItem != NULL; hTreeItem = GetNextVisibleItem(hTreeItem))
	{
		CRect rcText;
		if (!GetItemRect(hTreeItem, &rcText, TRUE)) break;
		// The walk goes on through open entries below the window, so the first row past the bottom
		// ends it.
		if (rcText.top >= rcClient.bottom) break;
		if (rcText.top > rcClip.bottom) continue;

		const UINT nState = GetItemState(hTreeItem, TVIS_SELECTED | TVIS_EXPANDED);
		// Begins one pixel down so that the fill does not cover the grid line at the top of the
		// row. Selection takes precedence over the mouse highlight.
		const CRect rcRow(0, rcText.top + 1, rcClient.Width(), rcText.bottom);
		if ((nState & TVIS_SELECTED) != 0 && bShowSelection) pDC->FillSolidRect(&rcRow, crSelected);
		else if (hTreeItem == m_hItemMouseHover) pDC->FillSolidRect(&rcRow, crHot);

		// With text starting at 80 and an arrow 10 wide, the arrow covers 45 to 55; an 18-wide
		// picture then starts at 59, leaving a small gap.
		if (GetChildItem(hTreeItem) != NULL && nArrowWidth > 0)
			m_ImageArrow.DrawImage(pDC, rcText.left - nArrowWidth - 25,
				rcText.top + (rcText.Height() - nArrowHeight) / 2 + 1, nArrowWidth, nArrowHeight,
				(nState & TVIS_EXPANDED) != 0 ? nArrowWidth : 0, 0);

		int nImage = 0, nSelectedImage = 0;
		if (GetItemImage(hTreeItem, nImage, nSelectedImage))
		{
			IMAGEINFO ImageInfo;
			int nImageWidth = nLogoSize, nImageHeight = nLogoSize;
			// Fails for a number outside the image list, for instance a type id without a picture,
			// and then nothing is drawn.
			if (m_ImageList.GetImageInfo(nImage, &ImageInfo))
			{
				nImageWidth = ImageInfo.rcImage.right - ImageInfo.rcImage.left;
				nImageHeight = ImageInfo.rcImage.bottom - ImageInfo.rcImage.top;
				m_ImageList.Draw(pDC, nImage, CPoint(rcText.left - nImageWidth - 3,
					rcText.top + (rcText.Height() - nImageHeight) / 2 + 1), ILD_TRANSPARENT);
			}
		}

		CGameListItem* pItem = GetTreeItemData(hTreeItem);
		// Goes by the item, not by the entry's bold state. The recent games entry is a type item
		// and so comes out bold too.
		const bool bBold = pItem != NULL && (pItem->GetItemGenre() == ITEM_GENRE_TYPE || pItem == &m_RootInsideItem);
		pDC->SelectObject(bBold && m_FontBold.GetSafeHandle() != NULL ? &m_FontBold : pNormalFont);
		CRect rcDraw = rcText;
		// Leaves a little room for text that runs wider than the control measured. DT_NOPREFIX
		// below shows an ampersand in a name as it is.
		rcDraw.right += 5;
		pDC->DrawText(GetItemText(hTreeItem), &rcDraw, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
	}
	pDC->SelectObject(pOldFont);
}
