// CWnd's own message map and the default handlers of the window messages. Most hand the message
// to Default(); the owner-draw family, WM_CTLCOLOR, the scroll messages and WM_PARENTNOTIFY are
// first offered to the control that sent them (reflection), and the system-wide notifications
// are passed on to the children of a top-level window.
#include "wndinternal.h"

// The map routes fourteen messages to CWnd itself, so a window class that adds no entries of its
// own still gets this handling. A handler here looks for the object that should answer, such as a
// menu, a control or the descendant windows, and falls back to Default() when none takes the
// message. ReflectLastMsg and SendChildNotifyLastMsg get no message arguments, and Default() gets
// none either: they work on the message now being handled, so they must be called from within its
// handler. The one-line handlers at the end have no entry in this map; they are base versions for
// a derived class whose own map names the message.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
	ON_WM_DRAWITEM()
	ON_WM_MEASUREITEM()
	ON_WM_CTLCOLOR()
	ON_WM_COMPAREITEM()
	ON_WM_DELETEITEM()
	ON_WM_CHARTOITEM()
	ON_WM_VKEYTOITEM()
	ON_WM_HSCROLL()
	ON_WM_VSCROLL()
	ON_WM_PARENTNOTIFY()
	ON_WM_NCDESTROY()
	ON_WM_SYSCOLORCHANGE()
	ON_WM_SETTINGCHANGE()
	ON_WM_DISPLAYCHANGE()
END_MESSAGE_MAP()

namespace {

// The permanent menu object of the popup (or menu bar) that holds item nID, searched through
// the submenus.
CMenu* FindPopupMenuFromID(HMENU hMenu, UINT nID)
{
	// GetMenuItemCount gives -1 for a handle that is not a menu; the loop then doesn't run and the
	// result is NULL.
	int nItems = ::GetMenuItemCount(hMenu);
	for (int i = 0; i < nItems; i++)
	{
		HMENU hPopup = ::GetSubMenu(hMenu, i);
		if (hPopup != NULL)
		{
			// A submenu without a match doesn't end the search: the loop goes on with the next
			// item of this menu, so the first match in depth-first order wins.
			CMenu* pFound = FindPopupMenuFromID(hPopup, nID);
			if (pFound != NULL)
				return pFound;
		}
		else if (::GetMenuItemID(hMenu, i) == nID)
		{
			// The result is the menu that directly holds the item, not the one the search began
			// with. It is NULL if that menu has no permanent object, and the callers further up
			// then keep searching.
			return CMenu::FromHandlePermanent(hMenu);
		}
	}
	return NULL;
}

} // namespace

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
	// For ODT_MENU the hwndItem field carries a menu handle instead of a window handle, so the
	// type must be tested before the field is used.
	if (lpDrawItemStruct->CtlType == ODT_MENU)
	{
		// A menu without a permanent CMenu has no DrawItem override to run, so it falls through to
		// Default().
		CMenu* pMenu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(lpDrawItemStruct->hwndItem));
		if (pMenu != NULL)
		{
			pMenu->DrawItem(lpDrawItemStruct);
			return;
		}
	}
	else if (ReflectLastMsg(lpDrawItemStruct->hwndItem))
	{
		return;
	}
	Default();
}

void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
	// MEASUREITEMSTRUCT has no handle of the menu or control, unlike the structure of WM_DRAWITEM.
	// Both have to be found through an id: the menu by itemID, the control by CtlID.
	if (lpMeasureItemStruct->CtlType == ODT_MENU)
	{
		// A popup being tracked for this window, else the window's menu bar.
		_AFX_THREAD_STATE* pState = AfxGetThreadState();
		HMENU hMenu = pState->m_hTrackingWindow == m_hWnd ? pState->m_hTrackingMenu
			: ::GetMenu(m_hWnd);
		CMenu* pMenu = hMenu != NULL ? FindPopupMenuFromID(hMenu, lpMeasureItemStruct->itemID) : NULL;
		if (pMenu != NULL)
		{
			pMenu->MeasureItem(lpMeasureItemStruct);
			return;
		}
	}
	else
	{
		// The search covers nested children and accepts permanent objects only, as a temporary
		// CWnd has no overridden measuring code. A control that is not found or doesn't handle the
		// message leaves it to Default().
		CWnd* pChild = GetDescendantWindow((int)lpMeasureItemStruct->CtlID, TRUE);
		if (pChild != NULL && pChild->SendChildNotifyLastMsg())
			return;
	}
	Default();
}

int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT lpCompareItemStruct)
{
	// The control's answer is the sort order of the two items, so it must travel back through
	// lResult to the sender; the reflected return value only says whether the control handled the
	// message.
	LRESULT lResult = 0;
	if (ReflectLastMsg(lpCompareItemStruct->hwndItem, &lResult))
		return (int)lResult;
	return (int)Default();
}

void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
	if (ReflectLastMsg(lpDeleteItemStruct->hwndItem))
		return;
	Default();
}

int CWnd::OnCharToItem(UINT, CListBox* pListBox, UINT)
{
	// The list box's answer tells the system what to do with the key: -1 asks for the default
	// action, -2 for none, and an index of 0 or more selects that item. Zero is therefore a real
	// answer and can't stand for "not handled".
	LRESULT lResult = 0;
	if (pListBox != NULL && ReflectLastMsg(_AfxHwndOf(pListBox), &lResult))
		return (int)lResult;
	return (int)Default();
}

int CWnd::OnVKeyToItem(UINT, CListBox* pListBox, UINT)
{
	LRESULT lResult = 0;
	if (pListBox != NULL && ReflectLastMsg(_AfxHwndOf(pListBox), &lResult))
		return (int)lResult;
	return (int)Default();
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd* pWnd, UINT)
{
	// The brush comes back as the message result. The control's own brush takes precedence;
	// without one the default processing supplies it.
	LRESULT lResult = 0;
	if (pWnd != NULL && ReflectLastMsg(pWnd->m_hWnd, &lResult))
		return reinterpret_cast<HBRUSH>(lResult);
	return reinterpret_cast<HBRUSH>(Default());
}

void CWnd::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
	// A NULL scroll bar means that the window's own bar sent the message, so there is no control
	// to reflect it to.
	if (pScrollBar != NULL && ReflectLastMsg(_AfxHwndOf(pScrollBar)))
		return;
	Default();
}

void CWnd::OnVScroll(UINT, UINT, CScrollBar* pScrollBar)
{
	if (pScrollBar != NULL && ReflectLastMsg(_AfxHwndOf(pScrollBar)))
		return;
	Default();
}

void CWnd::OnParentNotify(UINT message, LPARAM lParam)
{
	// Just for these two events does lParam hold the child's window handle; for the mouse events
	// it holds cursor coordinates, which must not be cast to HWND. The event is in the low word,
	// as the high word can carry the child's id.
	if ((LOWORD(message) == WM_CREATE || LOWORD(message) == WM_DESTROY) &&
		ReflectLastMsg(reinterpret_cast<HWND>(lParam)))
		return;
	Default();
}

void CWnd::OnSysColorChange()
{
	// A child window skips the pass, since the deep walk from its top-level window already reaches
	// it; otherwise nested windows would get the message repeatedly.
	if (!(GetStyle() & WS_CHILD))
		SendMessageToDescendants(WM_SYSCOLORCHANGE, 0, 0, TRUE, TRUE);
	Default();
}

void CWnd::OnSettingChange(UINT, LPCTSTR)
{
	if (!(GetStyle() & WS_CHILD))
	{
		// The walk needs the raw wParam and lParam, which the current message still holds
		// unconverted.
		const MSG* pMsg = GetCurrentMessage();
		SendMessageToDescendants(pMsg->message, pMsg->wParam, pMsg->lParam, TRUE, TRUE);
	}
	Default();
}

void CWnd::OnDisplayChange(UINT, int, int)
{
	// As in OnSettingChange, the walk starts at a non-child window and forwards the raw message to
	// descendants that have a permanent object.
	if (!(GetStyle() & WS_CHILD))
	{
		const MSG* pMsg = GetCurrentMessage();
		SendMessageToDescendants(pMsg->message, pMsg->wParam, pMsg->lParam, TRUE, TRUE);
	}
	Default();
}

// ---------------------------------------------------------------------------------------------
// Handlers that only do the default processing.

int CWnd::OnCreate(LPCREATESTRUCT) { return (int)Default(); }
// The parameters are unnamed because Default() takes none. An override that passes changed values
// to the base version therefore doesn't change what the default processing sees, except for data
// changed through a pointer.
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return (BOOL)Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
// The result matters to the sender: nonzero says that the background has been erased.
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnMoving(UINT, LPRECT) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
// TRUE stops further processing of the cursor, so the result must be handed back unchanged.
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnMouseHover(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
// The answer is written into the structure that the message's lParam points to, which is how an
// override adjusts the client area.
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return (BOOL)Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseLeave() { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return (int)Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return (BOOL)Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
BOOL CWnd::OnQueryEndSession() { return (BOOL)Default(); }
void CWnd::OnEndSession(BOOL) { Default(); }
void CWnd::OnStyleChanged(int, LPSTYLESTRUCT) { Default(); }
