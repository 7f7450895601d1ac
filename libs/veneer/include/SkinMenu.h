// CSkinMenu: the suite's pop-up menu. Every item is owner-drawn in the skin: text items, bitmap
// items and separators. Each item is an object (CSkinMenuItem) whose pointer is the Windows
// item's data; the kernel (CSkinMenuKernel, the CMenu that owns the Windows menu) measures and
// draws them. Item objects are recycled through three process-wide pools, one per kind, so that
// a menu built and destroyed on every right click allocates nothing after the first few.
//
// The menu is built on the UI thread; the pools are shared by all menus without locks.
#pragma once
#include "SkinRenderManager.h"
#include <QXArray.h>

// The kinds of menu item.
enum enMenuItemType
{
	MenuItemType_Image = 0,
	MenuItemType_String = 1,
	MenuItemType_Separator = 2,
};

// One item of a skinned menu; its pointer is the Windows item's data.
class VENEER_CLASS CSkinMenuItem
{
public:
	explicit CSkinMenuItem(enMenuItemType MenuItemType) : m_MenuItemType(MenuItemType) {}
	virtual ~CSkinMenuItem() {}

	const enMenuItemType m_MenuItemType;

private:
	CSkinMenuItem(const CSkinMenuItem&) = delete;
	CSkinMenuItem& operator=(const CSkinMenuItem&) = delete;
};

// A bitmap item: the bitmap is shown in its own size and is not owned by the item.
class VENEER_CLASS CSkinMenuImage : public CSkinMenuItem
{
public:
	CSkinMenuImage() : CSkinMenuItem(MenuItemType_Image), m_hBitmap(NULL) {}
	virtual ~CSkinMenuImage() {}

	HBITMAP m_hBitmap;
};

// A text item.
class VENEER_CLASS CSkinMenuString : public CSkinMenuItem
{
public:
	CSkinMenuString() : CSkinMenuItem(MenuItemType_String) {}
	virtual ~CSkinMenuString() {}

	CString m_strString;
};

// A separator line.
class VENEER_CLASS CSkinMenuSeparator : public CSkinMenuItem
{
public:
	CSkinMenuSeparator() : CSkinMenuItem(MenuItemType_Separator) {}
	virtual ~CSkinMenuSeparator() {}
};

// The skinned menu's shared colours: the exported static CSkinMenuKernel::m_SkinAttribute, read
// by other libraries for its normal-text and background colours.
class VENEER_CLASS CSkinMenuAttribute
{
public:
	// All colours 0 until Initialization.
	CSkinMenuAttribute();
	virtual ~CSkinMenuAttribute();

	// The menu colours; the separator takes the skin hue through the render manager. Without
	// one the separator gets its neutral-skin colour and the answer is false.
	bool Initialization(CSkinRenderManager* pSkinRenderManager);

	COLORREF m_crNormalText;      // 0x000000
	COLORREF m_crSelectText;      // 0xFFFFFF
	COLORREF m_crMenuBar;         // the 22-pixel left strip, 0xFFFFFF
	COLORREF m_crSeparator;       // RenderColor(0.95, 0.90)
	COLORREF m_crNormalBack;      // item background, RGB(232, 231, 247)
	COLORREF m_crSelectBack;      // selected fill, RGB(97, 103, 253)
	COLORREF m_crSelectBorder;    // selected border, RGB(130, 129, 212)
};

// The CMenu that owns the Windows menu of a CSkinMenu; it measures and draws the items whose
// data is a CSkinMenuItem. Items without an object are left as Windows has them.
class VENEER_CLASS CSkinMenuKernel : public CMenu
{
public:
	CSkinMenuKernel();
	virtual ~CSkinMenuKernel();

	// The 22-pixel strip, the item background, the selection, the check mark (bitmap 2026 of
	// "Veneer.dll", recoloured by the skin) and the item itself.
	virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
	// Image: bitmap size + (33, 6); text: its extent in the default font + 33 wide, 22 high;
	// separator: 0 wide, 3 high.
	virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

	static CSkinMenuAttribute m_SkinAttribute;
};

class VENEER_CLASS CSkinMenu
{
public:
	CSkinMenu();
	// Destroys the menu and returns its items to the pools.
	virtual ~CSkinMenu();

	// An empty pop-up menu attached to the kernel.
	bool CreateMenu();
	// Destroys the Windows menu and returns every item object to its kind's pool. True.
	bool DestroyMenu();

	// A text or bitmap item added with the caller's flags plus MF_OWNERDRAW. Flags with
	// MF_SEPARATOR are refused (false; nothing added): use AppendSeparator/InsertSeparator.
	bool AppendMenu(UINT nMenuID, LPCTSTR pszString, UINT nFlags = 0);
	bool AppendMenu(UINT nMenuID, HBITMAP hBitmap, UINT nFlags = 0);
	bool InsertMenu(UINT nMenuID, LPCTSTR pszString, UINT nPosition, UINT nFlags = 0);
	bool InsertMenu(UINT nMenuID, HBITMAP hBitmap, UINT nPosition, UINT nFlags = 0);
	// An owner-drawn separator (id 0) at the end or at a position.
	bool AppendSeparator();
	bool InsertSeparator(UINT nPosition);

	// Items are not modified in place: these change nothing and answer false.
	bool ModifyMenu(UINT nMenuID, LPCTSTR pszString, UINT nPosition, UINT nFlags);
	bool ModifyMenu(UINT nMenuID, HBITMAP hBitmap, UINT nPosition, UINT nFlags);

	// The Windows call's success; the item object stays with the menu until DestroyMenu.
	bool RemoveMenu(UINT nPosition, UINT nFlags);

	// 1 when the Windows call answers non-zero, else 0.
	UINT CheckMenuItem(UINT nMenuID, UINT nFlags);
	UINT EnableMenuItem(UINT nMenuID, UINT nFlags);
	// SetMenuDefaultItem.
	bool SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);

	// Shows the menu with TPM_RIGHTBUTTON at a screen point or at the cursor; the chosen
	// item's id reaches the window as WM_COMMAND. True.
	bool TrackPopupMenu(INT nXPos, INT nYPos, CWnd* pParentWnd);
	bool TrackPopupMenu(CWnd* pParentWnd);

	// The menu handle, NULL when there is none.
	HMENU GetSafeHMenu() const { return m_SkinMenuKernel.GetSafeHmenu(); }
	operator HMENU() const { return GetSafeHMenu(); }

private:
	// An item object of the kind: the last one of its pool, else a new one; NULL for any other
	// kind. The object is added to this menu's item list.
	CSkinMenuItem* AcitveMenuItem(enMenuItemType MenuItemType);
	// Clears the object and pushes it on its kind's pool.
	VOID FreeMenuItem(CSkinMenuItem* pSkinMenuItem);

	// Adds an item object with its text or bitmap already stored (nPosition -1: at the end).
	bool AddMenuItem(CSkinMenuItem* pSkinMenuItem, UINT nMenuID, UINT nFlags, UINT nPosition,
		bool bAppend);

public:
	// The pools of free item objects, one per kind, used as stacks. They live until the
	// process ends.
	static CQXArray<CSkinMenuItem*> m_MenuItemImage;
	static CQXArray<CSkinMenuItem*> m_MenuItemString;
	static CQXArray<CSkinMenuItem*> m_MenuItemSeparator;

protected:
	CQXArray<CSkinMenuItem*> m_MenuItemActive;   // the item objects of this menu
	CSkinMenuKernel m_SkinMenuKernel;            // owns the Windows menu

private:
	CSkinMenu(const CSkinMenu&) = delete;
	CSkinMenu& operator=(const CSkinMenu&) = delete;
};
