// The ON_WM_xxx entries of the message maps: one macro per window message, calling the handler of
// the documented name and signature (shown above each macro) and setting the message result.
// Point arguments are client coordinates with sign (GET_X_LPARAM), except where noted.
//
// Included by afxwin.h; not meant to be included on its own.
#pragma once

#define _AFX_POINT_ARG(lp) CPoint((int)(short)LOWORD(lp), (int)(short)HIWORD(lp))
#define _AFX_WND_ARG(h) CWnd::FromHandle(reinterpret_cast<HWND>(h))

// Handlers without arguments and without a result.
#define _AFX_ON_VOID(msg, fn) \
	_AFX_MSG_ENTRY(msg, 0, 0, 0, NULL, _AFX_THIS->fn(); return TRUE;)
// void fn(UINT nFlags, CPoint point): mouse messages.
#define _AFX_ON_MOUSE(msg, fn) \
	_AFX_MSG_ENTRY(msg, 0, 0, 0, NULL, \
		_AFX_THIS->fn((UINT)call.wParam, _AFX_POINT_ARG(call.lParam)); return TRUE;)
// void fn(UINT nHitTest, CPoint point): non-client mouse messages (screen coordinates).
#define _AFX_ON_NCMOUSE(msg, fn) \
	_AFX_MSG_ENTRY(msg, 0, 0, 0, NULL, \
		_AFX_THIS->fn((UINT)call.wParam, _AFX_POINT_ARG(call.lParam)); return TRUE;)
// void fn(UINT nChar, UINT nRepCnt, UINT nFlags): keyboard messages.
#define _AFX_ON_KEY(msg, fn) \
	_AFX_MSG_ENTRY(msg, 0, 0, 0, NULL, \
		_AFX_THIS->fn((UINT)call.wParam, (UINT)LOWORD(call.lParam), \
			(UINT)HIWORD(call.lParam)); return TRUE;)

// int OnCreate(LPCREATESTRUCT lpCreateStruct): -1 fails the creation.
#define ON_WM_CREATE() \
	_AFX_MSG_ENTRY(WM_CREATE, 0, 0, 0, NULL, \
		call.lResult = (LRESULT)_AFX_THIS->OnCreate( \
			reinterpret_cast<LPCREATESTRUCT>(call.lParam)); return TRUE;)
// BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct)
#define ON_WM_NCCREATE() \
	_AFX_MSG_ENTRY(WM_NCCREATE, 0, 0, 0, NULL, \
		call.lResult = (LRESULT)_AFX_THIS->OnNcCreate( \
			reinterpret_cast<LPCREATESTRUCT>(call.lParam)); return TRUE;)
// void OnDestroy()
#define ON_WM_DESTROY() _AFX_ON_VOID(WM_DESTROY, OnDestroy)
// void OnNcDestroy(): a handler must call the base class's OnNcDestroy.
#define ON_WM_NCDESTROY() _AFX_ON_VOID(WM_NCDESTROY, OnNcDestroy)
// void OnClose()
#define ON_WM_CLOSE() _AFX_ON_VOID(WM_CLOSE, OnClose)
// void OnPaint()
#define ON_WM_PAINT() _AFX_ON_VOID(WM_PAINT, OnPaint)
// void OnNcPaint()
#define ON_WM_NCPAINT() _AFX_ON_VOID(WM_NCPAINT, OnNcPaint)
// BOOL OnEraseBkgnd(CDC* pDC): nonzero when the background was erased.
#define ON_WM_ERASEBKGND() \
	_AFX_MSG_ENTRY(WM_ERASEBKGND, 0, 0, 0, NULL, \
		call.lResult = (LRESULT)_AFX_THIS->OnEraseBkgnd( \
			CDC::FromHandle(reinterpret_cast<HDC>(call.wParam))); return TRUE;)
// void OnSize(UINT nType, int cx, int cy)
#define ON_WM_SIZE() \
	_AFX_MSG_ENTRY(WM_SIZE, 0, 0, 0, NULL, \
		_AFX_THIS->OnSize((UINT)call.wParam, (int)LOWORD(call.lParam), \
			(int)HIWORD(call.lParam)); return TRUE;)
// void OnSizing(UINT fwSide, LPRECT pRect): the message result is TRUE.
#define ON_WM_SIZING() \
	_AFX_MSG_ENTRY(WM_SIZING, 0, 0, 0, NULL, \
		_AFX_THIS->OnSizing((UINT)call.wParam, reinterpret_cast<LPRECT>(call.lParam)); \
		call.lResult = TRUE; return TRUE;)
// void OnMove(int x, int y)
#define ON_WM_MOVE() \
	_AFX_MSG_ENTRY(WM_MOVE, 0, 0, 0, NULL, \
		_AFX_THIS->OnMove((int)(short)LOWORD(call.lParam), (int)(short)HIWORD(call.lParam)); \
		return TRUE;)
// void OnMoving(UINT fwSide, LPRECT pRect): the message result is TRUE.
#define ON_WM_MOVING() \
	_AFX_MSG_ENTRY(WM_MOVING, 0, 0, 0, NULL, \
		_AFX_THIS->OnMoving((UINT)call.wParam, reinterpret_cast<LPRECT>(call.lParam)); \
		call.lResult = TRUE; return TRUE;)
// void OnTimer(UINT_PTR nIDEvent)
#define ON_WM_TIMER() \
	_AFX_MSG_ENTRY(WM_TIMER, 0, 0, 0, NULL, \
		_AFX_THIS->OnTimer((UINT_PTR)call.wParam); return TRUE;)
// BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
#define ON_WM_SETCURSOR() \
	_AFX_MSG_ENTRY(WM_SETCURSOR, 0, 0, 0, NULL, \
		call.lResult = (LRESULT)_AFX_THIS->OnSetCursor(_AFX_WND_ARG(call.wParam), \
			(UINT)LOWORD(call.lParam), (UINT)HIWORD(call.lParam)); return TRUE;)

// void OnMouseMove(UINT nFlags, CPoint point) and the button messages alike.
#define ON_WM_MOUSEMOVE() _AFX_ON_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() _AFX_ON_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() _AFX_ON_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() _AFX_ON_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() _AFX_ON_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() _AFX_ON_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() _AFX_ON_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() _AFX_ON_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() _AFX_ON_MOUSE(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MOUSEHOVER() _AFX_ON_MOUSE(WM_MOUSEHOVER, OnMouseHover)
// void OnMouseLeave()
#define ON_WM_MOUSELEAVE() _AFX_ON_VOID(WM_MOUSELEAVE, OnMouseLeave)
// BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt): pt in screen coordinates.
#define ON_WM_MOUSEWHEEL() \
	_AFX_MSG_ENTRY(WM_MOUSEWHEEL, 0, 0, 0, NULL, \
		call.lResult = (LRESULT)_AFX_THIS->OnMouseWheel((UINT)LOWORD(call.wParam), \
			(short)HIWORD(call.wParam), _AFX_POINT_ARG(call.lParam)); return TRUE;)

// void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) and the other key messages alike.
#define ON_WM_KEYDOWN() _AFX_ON_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() _AFX_ON_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() _AFX_ON_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() _AFX_ON_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() _AFX_ON_KEY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_SYSCHAR() _AFX_ON_KEY(WM_SYSCHAR, OnSysChar)
// void OnSysCommand(UINT nID, LPARAM lParam)
#define ON_WM_SYSCOMMAND() \
	_AFX_MSG_ENTRY(WM_SYSCOMMAND, 0, 0, 0, NULL, \
		_AFX_THIS->OnSysCommand((UINT)call.wParam, call.lParam); return TRUE;)
// void OnKillFocus(CWnd* pNewWnd)
#define ON_WM_KILLFOCUS() \
	_AFX_MSG_ENTRY(WM_KILLFOCUS, 0, 0, 0, NULL, \
		_AFX_THIS->OnKillFocus(_AFX_WND_ARG(call.wParam)); return TRUE;)
// void OnSetFocus(CWnd* pOldWnd)
#define ON_WM_SETFOCUS() \
	_AFX_MSG_ENTRY(WM_SETFOCUS, 0, 0, 0, NULL, \
		_AFX_THIS->OnSetFocus(_AFX_WND_ARG(call.wParam)); return TRUE;)
// void OnShowWindow(BOOL bShow, UINT nStatus)
#define ON_WM_SHOWWINDOW() \
	_AFX_MSG_ENTRY(WM_SHOWWINDOW, 0, 0, 0, NULL, \
		_AFX_THIS->OnShowWindow((BOOL)call.wParam, (UINT)call.lParam); return TRUE;)
// void OnWindowPosChanging(WINDOWPOS* lpwndpos)
#define ON_WM_WINDOWPOSCHANGING() \
	_AFX_MSG_ENTRY(WM_WINDOWPOSCHANGING, 0, 0, 0, NULL, \
		_AFX_THIS->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(call.lParam)); return TRUE;)
// void OnWindowPosChanged(WINDOWPOS* lpwndpos)
#define ON_WM_WINDOWPOSCHANGED() \
	_AFX_MSG_ENTRY(WM_WINDOWPOSCHANGED, 0, 0, 0, NULL, \
		_AFX_THIS->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(call.lParam)); return TRUE;)
// void OnGetMinMaxInfo(MINMAXINFO* lpMMI)
#define ON_WM_GETMINMAXINFO() \
	_AFX_MSG_ENTRY(WM_GETMINMAXINFO, 0, 0, 0, NULL, \
		_AFX_THIS->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(call.lParam)); return TRUE;)
// LRESULT OnNcHitTest(CPoint point): point in screen coordinates.
#define ON_WM_NCHITTEST() \
	_AFX_MSG_ENTRY(WM_NCHITTEST, 0, 0, 0, NULL, \
		call.lResult = (LRESULT)_AFX_THIS->OnNcHitTest(_AFX_POINT_ARG(call.lParam)); \
		return TRUE;)
// void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
#define ON_WM_NCCALCSIZE() \
	_AFX_MSG_ENTRY(WM_NCCALCSIZE, 0, 0, 0, NULL, \
		_AFX_THIS->OnNcCalcSize((BOOL)call.wParam, \
			reinterpret_cast<NCCALCSIZE_PARAMS*>(call.lParam)); return TRUE;)
// BOOL OnNcActivate(BOOL bActive)
#define ON_WM_NCACTIVATE() \
	_AFX_MSG_ENTRY(WM_NCACTIVATE, 0, 0, 0, NULL, \
		call.lResult = (LRESULT)_AFX_THIS->OnNcActivate((BOOL)call.wParam); return TRUE;)
// void OnNcLButtonDown(UINT nHitTest, CPoint point) and the other non-client mouse messages.
#define ON_WM_NCLBUTTONDOWN() _AFX_ON_NCMOUSE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() _AFX_ON_NCMOUSE(WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() _AFX_ON_NCMOUSE(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() _AFX_ON_NCMOUSE(WM_NCRBUTTONDOWN, OnNcRButtonDown)
#define ON_WM_NCMOUSEMOVE() _AFX_ON_NCMOUSE(WM_NCMOUSEMOVE, OnNcMouseMove)
// void OnNcMouseLeave()
#define ON_WM_NCMOUSELEAVE() _AFX_ON_VOID(WM_NCMOUSELEAVE, OnNcMouseLeave)
// void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
#define ON_WM_ACTIVATE() \
	_AFX_MSG_ENTRY(WM_ACTIVATE, 0, 0, 0, NULL, \
		_AFX_THIS->OnActivate((UINT)LOWORD(call.wParam), _AFX_WND_ARG(call.lParam), \
			(BOOL)HIWORD(call.wParam)); return TRUE;)
// void OnActivateApp(BOOL bActive, DWORD dwThreadID)
#define ON_WM_ACTIVATEAPP() \
	_AFX_MSG_ENTRY(WM_ACTIVATEAPP, 0, 0, 0, NULL, \
		_AFX_THIS->OnActivateApp((BOOL)call.wParam, (DWORD)call.lParam); return TRUE;)
// int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
#define ON_WM_MOUSEACTIVATE() \
	_AFX_MSG_ENTRY(WM_MOUSEACTIVATE, 0, 0, 0, NULL, \
		call.lResult = (LRESULT)_AFX_THIS->OnMouseActivate(_AFX_WND_ARG(call.wParam), \
			(UINT)LOWORD(call.lParam), (UINT)HIWORD(call.lParam)); return TRUE;)

// HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor): every WM_CTLCOLORxxx message; the
// base CWnd::OnCtlColor first offers the message to the control (ON_WM_CTLCOLOR_REFLECT).
#define ON_WM_CTLCOLOR() \
	_AFX_MSG_ENTRY(WM_CTLCOLOR, 0, 0, 0, NULL, \
		AFX_CTLCOLOR* pCtl = reinterpret_cast<AFX_CTLCOLOR*>(call.lParam); \
		call.lResult = (LRESULT)_AFX_THIS->OnCtlColor(CDC::FromHandle(pCtl->hDC), \
			CWnd::FromHandle(pCtl->hWnd), pCtl->nCtlType); return TRUE;)
// HBRUSH CtlColor(CDC* pDC, UINT nCtlColor): NULL lets the parent colour the control.
#define ON_WM_CTLCOLOR_REFLECT() \
	_AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, NULL, \
		AFX_CTLCOLOR* pCtl = reinterpret_cast<AFX_CTLCOLOR*>(call.lParam); \
		call.lResult = (LRESULT)_AFX_THIS->CtlColor(CDC::FromHandle(pCtl->hDC), \
			pCtl->nCtlType); return TRUE;)

// void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct): the message result is TRUE.
#define ON_WM_DRAWITEM() \
	_AFX_MSG_ENTRY(WM_DRAWITEM, 0, 0, 0, NULL, \
		_AFX_THIS->OnDrawItem((int)call.wParam, \
			reinterpret_cast<LPDRAWITEMSTRUCT>(call.lParam)); call.lResult = TRUE; return TRUE;)
// void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
#define ON_WM_DRAWITEM_REFLECT() \
	_AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_DRAWITEM, 0, 0, 0, NULL, \
		_AFX_THIS->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(call.lParam)); \
		call.lResult = TRUE; return TRUE;)
// void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct): result TRUE.
#define ON_WM_MEASUREITEM() \
	_AFX_MSG_ENTRY(WM_MEASUREITEM, 0, 0, 0, NULL, \
		_AFX_THIS->OnMeasureItem((int)call.wParam, \
			reinterpret_cast<LPMEASUREITEMSTRUCT>(call.lParam)); call.lResult = TRUE; return TRUE;)
// void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
#define ON_WM_MEASUREITEM_REFLECT() \
	_AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_MEASUREITEM, 0, 0, 0, NULL, \
		_AFX_THIS->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(call.lParam)); \
		call.lResult = TRUE; return TRUE;)
// int OnCompareItem(int nIDCtl, LPCOMPAREITEMSTRUCT lpCompareItemStruct)
#define ON_WM_COMPAREITEM() \
	_AFX_MSG_ENTRY(WM_COMPAREITEM, 0, 0, 0, NULL, \
		call.lResult = (LRESULT)_AFX_THIS->OnCompareItem((int)call.wParam, \
			reinterpret_cast<LPCOMPAREITEMSTRUCT>(call.lParam)); return TRUE;)
// int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct)
#define ON_WM_COMPAREITEM_REFLECT() \
	_AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_COMPAREITEM, 0, 0, 0, NULL, \
		call.lResult = (LRESULT)_AFX_THIS->CompareItem( \
			reinterpret_cast<LPCOMPAREITEMSTRUCT>(call.lParam)); return TRUE;)
// void OnDeleteItem(int nIDCtl, LPDELETEITEMSTRUCT lpDeleteItemStruct): result TRUE.
#define ON_WM_DELETEITEM() \
	_AFX_MSG_ENTRY(WM_DELETEITEM, 0, 0, 0, NULL, \
		_AFX_THIS->OnDeleteItem((int)call.wParam, \
			reinterpret_cast<LPDELETEITEMSTRUCT>(call.lParam)); call.lResult = TRUE; return TRUE;)
// void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct)
#define ON_WM_DELETEITEM_REFLECT() \
	_AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_DELETEITEM, 0, 0, 0, NULL, \
		_AFX_THIS->DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(call.lParam)); \
		call.lResult = TRUE; return TRUE;)
// int OnCharToItem(UINT nChar, CListBox* pListBox, UINT nIndex)
#define ON_WM_CHARTOITEM() \
	_AFX_MSG_ENTRY(WM_CHARTOITEM, 0, 0, 0, NULL, \
		call.lResult = (LRESULT)_AFX_THIS->OnCharToItem((UINT)LOWORD(call.wParam), \
			(CListBox*)_AFX_WND_ARG(call.lParam), (UINT)HIWORD(call.wParam)); return TRUE;)
// int OnVKeyToItem(UINT nKey, CListBox* pListBox, UINT nIndex)
#define ON_WM_VKEYTOITEM() \
	_AFX_MSG_ENTRY(WM_VKEYTOITEM, 0, 0, 0, NULL, \
		call.lResult = (LRESULT)_AFX_THIS->OnVKeyToItem((UINT)LOWORD(call.wParam), \
			(CListBox*)_AFX_WND_ARG(call.lParam), (UINT)HIWORD(call.wParam)); return TRUE;)

// void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar): pScrollBar is NULL for the
// window's own scroll bar.
#define ON_WM_HSCROLL() \
	_AFX_MSG_ENTRY(WM_HSCROLL, 0, 0, 0, NULL, \
		_AFX_THIS->OnHScroll((UINT)LOWORD(call.wParam), (UINT)HIWORD(call.wParam), \
			(CScrollBar*)_AFX_WND_ARG(call.lParam)); return TRUE;)
#define ON_WM_VSCROLL() \
	_AFX_MSG_ENTRY(WM_VSCROLL, 0, 0, 0, NULL, \
		_AFX_THIS->OnVScroll((UINT)LOWORD(call.wParam), (UINT)HIWORD(call.wParam), \
			(CScrollBar*)_AFX_WND_ARG(call.lParam)); return TRUE;)
// void HScroll(UINT nSBCode, UINT nPos)
#define ON_WM_HSCROLL_REFLECT() \
	_AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_HSCROLL, 0, 0, 0, NULL, \
		_AFX_THIS->HScroll((UINT)LOWORD(call.wParam), (UINT)HIWORD(call.wParam)); return TRUE;)
#define ON_WM_VSCROLL_REFLECT() \
	_AFX_MSG_ENTRY(WM_REFLECT_BASE + WM_VSCROLL, 0, 0, 0, NULL, \
		_AFX_THIS->VScroll((UINT)LOWORD(call.wParam), (UINT)HIWORD(call.wParam)); return TRUE;)

// BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct)
#define ON_WM_COPYDATA() \
	_AFX_MSG_ENTRY(WM_COPYDATA, 0, 0, 0, NULL, \
		call.lResult = (LRESULT)_AFX_THIS->OnCopyData(_AFX_WND_ARG(call.wParam), \
			reinterpret_cast<COPYDATASTRUCT*>(call.lParam)); return TRUE;)
// void OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
#define ON_WM_SETTINGCHANGE() \
	_AFX_MSG_ENTRY(WM_SETTINGCHANGE, 0, 0, 0, NULL, \
		_AFX_THIS->OnSettingChange((UINT)call.wParam, reinterpret_cast<LPCTSTR>(call.lParam)); \
		return TRUE;)
// void OnCaptureChanged(CWnd* pWnd)
#define ON_WM_CAPTURECHANGED() \
	_AFX_MSG_ENTRY(WM_CAPTURECHANGED, 0, 0, 0, NULL, \
		_AFX_THIS->OnCaptureChanged(_AFX_WND_ARG(call.lParam)); return TRUE;)
// void OnEnable(BOOL bEnable)
#define ON_WM_ENABLE() \
	_AFX_MSG_ENTRY(WM_ENABLE, 0, 0, 0, NULL, \
		_AFX_THIS->OnEnable((BOOL)call.wParam); return TRUE;)
// UINT OnGetDlgCode()
#define ON_WM_GETDLGCODE() \
	_AFX_MSG_ENTRY(WM_GETDLGCODE, 0, 0, 0, NULL, \
		call.lResult = (LRESULT)_AFX_THIS->OnGetDlgCode(); return TRUE;)
// void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
#define ON_WM_INITMENUPOPUP() \
	_AFX_MSG_ENTRY(WM_INITMENUPOPUP, 0, 0, 0, NULL, \
		_AFX_THIS->OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(call.wParam)), \
			(UINT)LOWORD(call.lParam), (BOOL)HIWORD(call.lParam)); return TRUE;)
// void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
#define ON_WM_MENUSELECT() \
	_AFX_MSG_ENTRY(WM_MENUSELECT, 0, 0, 0, NULL, \
		_AFX_THIS->OnMenuSelect((UINT)LOWORD(call.wParam), (UINT)HIWORD(call.wParam), \
			reinterpret_cast<HMENU>(call.lParam)); return TRUE;)
// void OnContextMenu(CWnd* pWnd, CPoint pos): pos in screen coordinates (-1, -1 from the keyboard).
#define ON_WM_CONTEXTMENU() \
	_AFX_MSG_ENTRY(WM_CONTEXTMENU, 0, 0, 0, NULL, \
		_AFX_THIS->OnContextMenu(_AFX_WND_ARG(call.wParam), _AFX_POINT_ARG(call.lParam)); \
		return TRUE;)
// void OnDropFiles(HDROP hDropInfo)
#define ON_WM_DROPFILES() \
	_AFX_MSG_ENTRY(WM_DROPFILES, 0, 0, 0, NULL, \
		_AFX_THIS->OnDropFiles(reinterpret_cast<HDROP>(call.wParam)); return TRUE;)
// BOOL OnQueryEndSession()
#define ON_WM_QUERYENDSESSION() \
	_AFX_MSG_ENTRY(WM_QUERYENDSESSION, 0, 0, 0, NULL, \
		call.lResult = (LRESULT)_AFX_THIS->OnQueryEndSession(); return TRUE;)
// void OnEndSession(BOOL bEnding)
#define ON_WM_ENDSESSION() \
	_AFX_MSG_ENTRY(WM_ENDSESSION, 0, 0, 0, NULL, \
		_AFX_THIS->OnEndSession((BOOL)call.wParam); return TRUE;)
// void OnSysColorChange()
#define ON_WM_SYSCOLORCHANGE() _AFX_ON_VOID(WM_SYSCOLORCHANGE, OnSysColorChange)
// void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct)
#define ON_WM_STYLECHANGED() \
	_AFX_MSG_ENTRY(WM_STYLECHANGED, 0, 0, 0, NULL, \
		_AFX_THIS->OnStyleChanged((int)call.wParam, reinterpret_cast<LPSTYLESTRUCT>(call.lParam)); \
		return TRUE;)
// void OnDisplayChange(UINT nImageDepth, int cxScreen, int cyScreen)
#define ON_WM_DISPLAYCHANGE() \
	_AFX_MSG_ENTRY(WM_DISPLAYCHANGE, 0, 0, 0, NULL, \
		_AFX_THIS->OnDisplayChange((UINT)call.wParam, (int)LOWORD(call.lParam), \
			(int)HIWORD(call.lParam)); return TRUE;)
// void OnParentNotify(UINT message, LPARAM lParam)
#define ON_WM_PARENTNOTIFY() \
	_AFX_MSG_ENTRY(WM_PARENTNOTIFY, 0, 0, 0, NULL, \
		_AFX_THIS->OnParentNotify((UINT)call.wParam, call.lParam); return TRUE;)
// void OnHotKey(UINT nHotKeyId, UINT nKey1, UINT nKey2): the id given to RegisterHotKey, the
// MOD_ modifier bits and the virtual key of the pressed combination.
#define ON_WM_HOTKEY() \
	_AFX_MSG_ENTRY(WM_HOTKEY, 0, 0, 0, NULL, \
		_AFX_THIS->OnHotKey((UINT)call.wParam, (UINT)LOWORD(call.lParam), \
			(UINT)HIWORD(call.lParam)); return TRUE;)
