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

	// Owner-drawn items: WM_DRAWITEM and WM_MEASUREITEM of ODT_MENU items reach the permanent
	// object of the menu (the measure through the thread's tracking menu).
	virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
	virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

private:
	CMenu(const CMenu&) = delete;
	CMenu& operator=(const CMenu&) = delete;
};
