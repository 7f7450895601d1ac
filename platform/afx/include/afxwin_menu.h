// CMenu: the C++ object of a menu, bound through the thread's HMENU handle map. Included by
// afxwin.h. The object owns its menu: the destructor destroys a menu that is still attached.
#pragma once

class AFX_API CMenu : public CObject
{
	DECLARE_DYNCREATE(CMenu)
public:
	CMenu();
	virtual ~CMenu();

	HMENU m_hMenu;

	// NULL through a NULL pointer, like CWnd::GetSafeHwnd.
	HMENU GetSafeHmenu() const { return AfxIsNullThis(this) ? NULL : m_hMenu; }
	operator HMENU() const { return AfxIsNullThis(this) ? NULL : m_hMenu; }
	BOOL operator==(const CMenu& menu) const { return menu.m_hMenu == m_hMenu; }
	BOOL operator!=(const CMenu& menu) const { return menu.m_hMenu != m_hMenu; }

	static CMenu* PASCAL FromHandle(HMENU hMenu);
	static CMenu* PASCAL FromHandlePermanent(HMENU hMenu);
	static void PASCAL DeleteTempMap();
	BOOL Attach(HMENU hMenu);
	HMENU Detach();

	BOOL CreateMenu();
	BOOL CreatePopupMenu();
	BOOL LoadMenu(LPCTSTR lpszResourceName);
	BOOL LoadMenu(UINT nIDResource);
	BOOL DestroyMenu();

	UINT GetMenuItemCount() const;
	UINT GetMenuItemID(int nPos) const;
	CMenu* GetSubMenu(int nPos) const;

	// Items. nFlags as for the Windows calls (MF_STRING, MF_OWNERDRAW, MF_POPUP with the
	// submenu's handle as the id, MF_BYPOSITION, ...); with MF_OWNERDRAW lpszNewItem is the
	// item's data. The bitmap forms add MF_BITMAP.
	BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL);
	BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp);
	BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0,
		LPCTSTR lpszNewItem = NULL);
	BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp);
	BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0,
		LPCTSTR lpszNewItem = NULL);
	BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp);
	// RemoveMenu keeps a submenu alive; DeleteMenu destroys it.
	BOOL RemoveMenu(UINT nPosition, UINT nFlags);
	BOOL DeleteMenu(UINT nPosition, UINT nFlags);

	// The previous state (MF_CHECKED/MF_UNCHECKED, MF_ENABLED/MF_GRAYED/MF_DISABLED), or
	// 0xFFFFFFFF when the item does not exist.
	UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
	UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
	BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
	BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);
	UINT GetDefaultItem(UINT gmdiFlags, BOOL fByPos = FALSE);
	UINT GetMenuState(UINT nID, UINT nFlags) const;
	int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;
	int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
	BOOL GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE);
	BOOL SetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE);

	// Shows the popup and tracks it for pWnd, which receives WM_COMMAND for the chosen item
	// (or, with TPM_RETURNCMD, the answer is the item's id). While it is tracked the thread
	// records the window and the menu, so that WM_MEASUREITEM of its owner-drawn items finds
	// this object.
	BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = NULL);
	BOOL TrackPopupMenuEx(UINT nFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm);

	// Owner-drawn items: WM_DRAWITEM and WM_MEASUREITEM of ODT_MENU items reach the permanent
	// object of the menu (the measure through the thread's tracking menu).
	virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
	virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

private:
	CMenu(const CMenu&) = delete;
	CMenu& operator=(const CMenu&) = delete;
};
