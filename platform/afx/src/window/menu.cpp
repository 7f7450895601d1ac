// CMenu: binding a menu handle to its object (the HMENU handle map) and its lifetime.
#include "wndinternal.h"

// Ties a Windows menu handle to a CMenu object and forwards the menu calls to it. Create, load and
// attach all pass through Attach, which records the object in the handle map; Detach undoes this,
// and DestroyMenu and the destructor use it before they free the menu. FromHandle goes the other
// way, from a handle to the attached object or to a temporary one. While a popup is tracked,
// CTrackingScope notes its window and menu in the thread state.
IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::CMenu()
	: m_hMenu(NULL)
{
}

CMenu::~CMenu()
{
	DestroyMenu();
}

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu)
{
	if (hMenu == NULL)
		return NULL;
	CHandleMap* pMap = afxMapHMENU(TRUE);
	// A temporary wrapper is dropped by DeleteTempMap, so callers should use it at once and not
	// store it.
	return pMap != NULL ? static_cast<CMenu*>(pMap->FromHandle(hMenu)) : NULL;
}

CMenu* PASCAL CMenu::FromHandlePermanent(HMENU hMenu)
{
	if (hMenu == NULL)
		return NULL;
	CHandleMap* pMap = afxMapHMENU();
	return pMap != NULL ? static_cast<CMenu*>(pMap->LookupPermanent(hMenu)) : NULL;
}

void PASCAL CMenu::DeleteTempMap()
{
	CHandleMap* pMap = afxMapHMENU();
	if (pMap != NULL)
		pMap->DeleteTemp();
}

BOOL CMenu::Attach(HMENU hMenu)
{
	// An object holds one menu at a time; call Detach or DestroyMenu before attaching another.
	ASSERT(m_hMenu == NULL);
	if (hMenu == NULL)
		return FALSE;
	CHandleMap* pMap = afxMapHMENU(TRUE);
	if (pMap == NULL)
		return FALSE;
	m_hMenu = hMenu;
	pMap->SetPermanent(m_hMenu, this);
	return TRUE;
}

HMENU CMenu::Detach()
{
	HMENU hMenu = m_hMenu;
	if (hMenu != NULL)
	{
		CHandleMap* pMap = afxMapHMENU();
		// Another object may be registered for the same handle; its entry is left alone.
		if (pMap != NULL && pMap->LookupPermanent(hMenu) == this)
			pMap->RemoveHandle(hMenu);
		m_hMenu = NULL;
	}
	return hMenu;
}

BOOL CMenu::CreateMenu()
{
	// A failed creation gives NULL, which Attach reports as FALSE.
	return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu()
{
	return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
	HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_MENU);
	return Attach(::LoadMenu(hInst, lpszResourceName));
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
	return LoadMenu(MAKEINTRESOURCE(nIDResource));
}

BOOL CMenu::DestroyMenu()
{
	if (m_hMenu == NULL)
		return FALSE;
	// The map entry has to go before the handle dies, because Windows can give the same value to a
	// later menu.
	return ::DestroyMenu(Detach());
}

UINT CMenu::GetMenuItemCount() const
{
	// A failure of -1 becomes 0xFFFFFFFF through the cast, so compare with (UINT)-1.
	return (UINT)::GetMenuItemCount(m_hMenu);
}

UINT CMenu::GetMenuItemID(int nPos) const
{
	// An item that opens a submenu has no command ID and gives 0xFFFFFFFF.
	return ::GetMenuItemID(m_hMenu, nPos);
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
	// The submenu still belongs to its parent menu and is destroyed with it. An item without a
	// submenu gives NULL.
	return FromHandle(::GetSubMenu(m_hMenu, nPos));
}

// Paints nothing by itself; a derived class overrides this and MeasureItem for owner-drawn items.
void CMenu::DrawItem(LPDRAWITEMSTRUCT)
{
}

void CMenu::MeasureItem(LPMEASUREITEMSTRUCT)
{
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
	return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp)
{
	// With MF_BITMAP the text parameter carries the bitmap handle. The menu does not copy the
	// bitmap, so it must outlive the item.
	return ::AppendMenu(m_hMenu, nFlags | MF_BITMAP, nIDNewItem,
		reinterpret_cast<LPCTSTR>(pBmp->GetSafeHandle()));
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
	// MF_BYPOSITION in nFlags makes nPosition a zero-based place; otherwise it is the command ID
	// of the item to insert before.
	return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp)
{
	return ::InsertMenu(m_hMenu, nPosition, nFlags | MF_BITMAP, nIDNewItem,
		reinterpret_cast<LPCTSTR>(pBmp->GetSafeHandle()));
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
	// The item is replaced as a whole. If it opened a submenu, that submenu is destroyed.
	return ::ModifyMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp)
{
	return ::ModifyMenu(m_hMenu, nPosition, nFlags | MF_BITMAP, nIDNewItem,
		reinterpret_cast<LPCTSTR>(pBmp->GetSafeHandle()));
}

BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
	// A submenu is only taken off and stays valid, so its handle must be kept and freed;
	// DeleteMenu destroys it as well.
	return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
	return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
	// Returns the previous check state, or 0xFFFFFFFF if the item does not exist.
	return (UINT)::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck);
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
	return (UINT)::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}

BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
	return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}

BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos)
{
	return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos);
}

UINT CMenu::GetDefaultItem(UINT gmdiFlags, BOOL fByPos)
{
	// The API takes its last two arguments in the other order than this method.
	return ::GetMenuDefaultItem(m_hMenu, fByPos, gmdiFlags);
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
	return ::GetMenuState(m_hMenu, nID, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const
{
	return ::GetMenuString(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
	// The length first (without the terminator), then the text itself.
	int nLen = ::GetMenuString(m_hMenu, nIDItem, NULL, 0, nFlags);
	if (nLen <= 0)
	{
		rString.Empty();
		return 0;
	}
	// Both sizes include the terminator: a text of 5 characters needs a buffer of 6, and the call
	// returns 5.
	int nResult = ::GetMenuString(m_hMenu, nIDItem, rString.GetBuffer(nLen + 1), nLen + 1,
		nFlags);
	// The length is given explicitly, and a failed read leaves the string empty.
	rString.ReleaseBuffer(nResult > 0 ? nResult : 0);
	return nResult;
}

BOOL CMenu::GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos)
{
	// The caller must set cbSize and fMask in the structure first.
	return ::GetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

BOOL CMenu::SetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos)
{
	return ::SetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

namespace {

// Records the window and the popup being tracked in the thread state for the time of the
// tracking (nested tracking restores the outer one).
class CTrackingScope
{
public:
	CTrackingScope(HWND hWnd, HMENU hMenu)
		: m_pState(AfxGetThreadState()), m_hWndOld(m_pState->m_hTrackingWindow),
		  m_hMenuOld(m_pState->m_hTrackingMenu)
	{
		// The old values were saved by the initializers, which run before this assignment.
		m_pState->m_hTrackingWindow = hWnd;
		m_pState->m_hTrackingMenu = hMenu;
	}
	~CTrackingScope()
	{
		// Runs on each way out of the tracking method. If a handler opened a second popup
		// meanwhile, its scope has already put back this one's values.
		m_pState->m_hTrackingWindow = m_hWndOld;
		m_pState->m_hTrackingMenu = m_hMenuOld;
	}

private:
	_AFX_THREAD_STATE* m_pState;
	HWND m_hWndOld;
	HMENU m_hMenuOld;
};

} // namespace

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
	HWND hWnd = pWnd->GetSafeHwnd();
	// Must stay a named local: it lives until the tracking call has returned, whereas an unnamed
	// object would restore the state at once.
	CTrackingScope scope(hWnd, m_hMenu);
	// With TPM_RETURNCMD the result is the chosen command ID, or 0 if none was chosen, and not a
	// plain success value.
	return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, hWnd, lpRect);
}

BOOL CMenu::TrackPopupMenuEx(UINT nFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm)
{
	HWND hWnd = pWnd->GetSafeHwnd();
	CTrackingScope scope(hWnd, m_hMenu);
	return ::TrackPopupMenuEx(m_hMenu, nFlags, x, y, hWnd, lptpm);
}
