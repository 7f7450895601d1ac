// CWnd's window operations: each is the system call of the same name on m_hWnd, with windows
// handed back as CWnd objects of the handle map (temporary ones for windows without an object).
#include "wndinternal.h"
#include "afxocc.h"

// ---------------------------------------------------------------------------------------------
// Styles and owner.

DWORD CWnd::GetStyle() const
{
	// GetWindowLong returns a signed LONG; the cast keeps the bits, so WS_POPUP, the top bit, can
	// be tested as an unsigned flag.
	return (DWORD)::GetWindowLong(m_hWnd, GWL_STYLE);
}

DWORD CWnd::GetExStyle() const
{
	return (DWORD)::GetWindowLong(m_hWnd, GWL_EXSTYLE);
}

namespace {

// Shared body of the four ModifyStyle functions; nStyleOffset picks the normal or the extended
// style. The result tells whether the style bits differed, not whether the window accepted them.
BOOL ModifyStyleOf(HWND hWnd, int nStyleOffset, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
	DWORD dwStyle = (DWORD)::GetWindowLong(hWnd, nStyleOffset);
	// Bits are removed first and added second, so a bit in both masks ends up set. Style 0x6 with
	// dwRemove 0x2 and dwAdd 0x1 becomes 0x5; with dwAdd 0x3 it becomes 0x7.
	DWORD dwNewStyle = (dwStyle & ~dwRemove) | dwAdd;
	// With nothing to change the function leaves early, so nFlags has no effect either: a caller
	// can't use this to force a frame update.
	if (dwStyle == dwNewStyle)
		return FALSE;
	::SetWindowLong(hWnd, nStyleOffset, (LONG)dwNewStyle);
	// The system caches frame data, so a change to border or caption styles shows only after
	// SetWindowPos with SWP_FRAMECHANGED, which the caller passes in nFlags. Size, place, z-order
	// and activation are held fixed by the other flags.
	if (nFlags != 0)
	{
		::SetWindowPos(hWnd, NULL, 0, 0, 0, 0,
			SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
	}
	return TRUE;
}

} // namespace

// The static forms take a plain handle and need no CWnd object for the window.
BOOL PASCAL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
	return ModifyStyleOf(hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL PASCAL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
	return ModifyStyleOf(hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
	return ModifyStyleOf(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
	return ModifyStyleOf(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

CWnd* CWnd::GetOwner() const
{
	// The owner set with SetOwner comes first and the parent is the fallback. This owner is a
	// field of the object and is separate from the owner that the system records for the window.
	return m_hWndOwner != NULL ? FromHandle(m_hWndOwner) : GetParent();
}

void CWnd::SetOwner(CWnd* pOwnerWnd)
{
	// Only the handle is kept, not the object, so GetOwner looks the object up anew on each call.
	// The system's own owner relation is not touched; _AfxGetParentOwner also follows this field.
	m_hWndOwner = _AfxHwndOf(pOwnerWnd);
}

// ---------------------------------------------------------------------------------------------
// Text.

void CWnd::SetWindowText(LPCTSTR lpszString)
{
	::SetWindowText(m_hWnd, lpszString);
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const
{
	return ::GetWindowText(m_hWnd, lpszStringBuf, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const
{
	int nLen = ::GetWindowTextLength(m_hWnd);
	// An empty text and a failed length query both end with an empty string.
	if (nLen <= 0)
	{
		rString.Empty();
		return;
	}
	// The length is an upper bound; the copy is terminated at what GetWindowText wrote.
	LPTSTR pBuf = rString.GetBufferSetLength(nLen);
	// The count includes the terminator, hence nLen + 1: a text of 5 characters needs a count of
	// 6. CString keeps room for the terminator beyond the requested length.
	int nGot = ::GetWindowText(m_hWnd, pBuf, nLen + 1);
	// The buffer must be released with the count actually copied. If 8 characters were announced
	// and 5 copied, the string gets length 5; a failed copy gives an empty string.
	rString.ReleaseBuffer(nGot > 0 ? nGot : 0);
}

int CWnd::GetWindowTextLength() const
{
	return ::GetWindowTextLength(m_hWnd);
}

void _AfxSetWindowText(HWND hWnd, LPCTSTR lpszNew)
{
	// NULL counts as empty text, so that the length and comparison calls below get a real string.
	if (lpszNew == NULL)
		lpszNew = L"";
	int nNewLen = lstrlen(lpszNew);
	TCHAR szOld[256];
	// Short texts are compared before setting; long ones are set.
	if (nNewLen > (int)_countof(szOld) - 1 ||
		::GetWindowText(hWnd, szOld, _countof(szOld)) != nNewLen ||
		lstrcmp(szOld, lpszNew) != 0)
	{
		::SetWindowText(hWnd, lpszNew);
	}
}

// ---------------------------------------------------------------------------------------------
// Menus.

CMenu* CWnd::GetMenu() const
{
	return CMenu::FromHandle(::GetMenu(m_hWnd));
}

BOOL CWnd::SetMenu(CMenu* pMenu)
{
	// A NULL menu takes the menu bar off the window. The previous menu is not destroyed by this
	// call, so its handle stays the caller's concern.
	return ::SetMenu(m_hWnd, pMenu != NULL ? pMenu->m_hMenu : NULL);
}

void CWnd::DrawMenuBar()
{
	::DrawMenuBar(m_hWnd);
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const
{
	// With bRevert TRUE the system restores the standard window menu and returns NULL; with FALSE
	// it returns the window's own copy, which can be modified.
	return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}

// ---------------------------------------------------------------------------------------------
// Size and position.

BOOL CWnd::IsIconic() const
{
	return ::IsIconic(m_hWnd);
}

BOOL CWnd::IsZoomed() const
{
	return ::IsZoomed(m_hWnd);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
	if (m_pCtrlSite != NULL)
	{
		// An OLE control is told its new place as well.
		m_pCtrlSite->MoveWindow(x, y, nWidth, nHeight, bRepaint);
		return;
	}
	::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
	// The rectangle holds edges while the site takes a size, so width and height are computed:
	// left 10 and right 110 give a width of 100.
	if (m_pCtrlSite != NULL)
	{
		m_pCtrlSite->MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
			lpRect->bottom - lpRect->top, bRepaint);
		return;
	}
	::MoveWindow(m_hWnd, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
		lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
	// With a control site the site does the positioning and its result is returned; the window
	// call is not made here as well.
	if (m_pCtrlSite != NULL)
		return m_pCtrlSite->SetWindowPos(pWndInsertAfter, x, y, cx, cy, nFlags);
	return ::SetWindowPos(m_hWnd, _AfxHwndOf(pWndInsertAfter), x, y, cx, cy, nFlags);
}

int CWnd::SetWindowRgn(HRGN hRgn, BOOL bRedraw)
{
	// After a successful call the system owns the region: the caller must not use or delete the
	// handle any more.
	return ::SetWindowRgn(m_hWnd, hRgn, bRedraw);
}

int CWnd::GetWindowRgn(HRGN hRgn) const
{
	// The region must exist already; the system copies the window's region into it, and the caller
	// goes on owning it.
	return ::GetWindowRgn(m_hWnd, hRgn);
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const
{
	// The system checks the length field before it fills the structure, so it is set here and the
	// caller needn't.
	lpwndpl->length = sizeof(WINDOWPLACEMENT);
	return ::GetWindowPlacement(m_hWnd, lpwndpl);
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl)
{
	// The argument is const, so the length is set in a copy.
	WINDOWPLACEMENT placement = *lpwndpl;
	placement.length = sizeof(WINDOWPLACEMENT);
	return ::SetWindowPlacement(m_hWnd, &placement);
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
	::GetWindowRect(m_hWnd, lpRect);
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
	::GetClientRect(m_hWnd, lpRect);
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
	::ClientToScreen(m_hWnd, lpPoint);
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
	::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
	::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
	// A mirrored (right-to-left) window swaps the sides.
	if (GetExStyle() & WS_EX_LAYOUTRTL)
	{
		// Each corner is converted by itself. In a mirrored window the x axis runs the other way,
		// so the converted left edge lies to the right of the other one: 290 and 250 must be
		// exchanged to give a rectangle with left 250 and right 290.
		LONG temp = lpRect->left;
		lpRect->left = lpRect->right;
		lpRect->right = temp;
	}
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
	::ScreenToClient(m_hWnd, lpPoint);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
	::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect));
	::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(lpRect) + 1);
	// The swap is needed in this direction too, because screen x grows to the right while the
	// client x of a mirrored window grows to the left.
	if (GetExStyle() & WS_EX_LAYOUTRTL)
	{
		LONG temp = lpRect->left;
		lpRect->left = lpRect->right;
		lpRect->right = temp;
	}
}

// A NULL pwndTo makes the target the screen, as the system function defines it.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const
{
	::MapWindowPoints(m_hWnd, _AfxHwndOf(pwndTo), lpPoint, nCount);
}

// The rectangle is passed as exactly two points. With this count the system treats them as a
// rectangle and keeps left below right for mirrored windows, so no swap is needed here.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const
{
	::MapWindowPoints(m_hWnd, _AfxHwndOf(pwndTo), reinterpret_cast<LPPOINT>(lpRect), 2);
}

// A popup is centred on its owner (or on the work area of the main window's monitor when the
// owner is hidden or minimised) and kept inside the work area; a child on its parent's client.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
	DWORD dwStyle = GetStyle();
	HWND hWndCenter = _AfxHwndOf(pAlternateOwner);
	// A window given by the caller is used as it stands. Otherwise the parent or owner is the
	// start, and it may name another window to centre on by answering WM_QUERYCENTERWND; an answer
	// of zero keeps it.
	if (pAlternateOwner == NULL)
	{
		hWndCenter = (dwStyle & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
		if (hWndCenter != NULL)
		{
			HWND hWndTemp = reinterpret_cast<HWND>(::SendMessage(hWndCenter, WM_QUERYCENTERWND, 0, 0));
			if (hWndTemp != NULL)
				hWndCenter = hWndTemp;
		}
	}

	RECT rcDlg;
	::GetWindowRect(m_hWnd, &rcDlg);
	RECT rcArea;
	RECT rcCenter;
	// The two branches fill rcCenter (what to centre on) and rcArea (the limits) in the
	// coordinates SetWindowPos expects: screen coordinates for a top-level window, the parent's
	// client coordinates for a child.
	if (!(dwStyle & WS_CHILD))
	{
		if (hWndCenter != NULL)
		{
			DWORD dwCenterStyle = (DWORD)::GetWindowLong(hWndCenter, GWL_STYLE);
			if (!(dwCenterStyle & WS_VISIBLE) || (dwCenterStyle & WS_MINIMIZE))
				hWndCenter = NULL;
		}
		MONITORINFO mi;
		// GetMonitorInfo requires the size to be set beforehand.
		mi.cbSize = sizeof(mi);
		if (hWndCenter == NULL)
		{
			// The main window may be missing; MonitorFromWindow then falls back to the primary
			// monitor because of the flag.
			HWND hWndDefault = _AfxHwndOf(AfxGetMainWnd());
			::GetMonitorInfo(::MonitorFromWindow(hWndDefault, MONITOR_DEFAULTTOPRIMARY), &mi);
			rcCenter = mi.rcWork;
			rcArea = mi.rcWork;
		}
		else
		{
			::GetWindowRect(hWndCenter, &rcCenter);
			::GetMonitorInfo(::MonitorFromWindow(hWndCenter, MONITOR_DEFAULTTONEAREST), &mi);
			rcArea = mi.rcWork;
		}
	}
	else
	{
		// The real parent sets the limits and the coordinate system, even if the window is centred
		// on another one. That window's client rectangle is mapped into the parent's coordinates
		// below.
		HWND hWndParent = ::GetParent(m_hWnd);
		::GetClientRect(hWndParent, &rcArea);
		if (hWndCenter == NULL)
			hWndCenter = hWndParent;
		::GetClientRect(hWndCenter, &rcCenter);
		::MapWindowPoints(hWndCenter, hWndParent, reinterpret_cast<LPPOINT>(&rcCenter), 2);
	}

	// Just the size is taken from rcDlg. It is in screen coordinates, which don't matter for a
	// difference.
	int cxDlg = rcDlg.right - rcDlg.left;
	int cyDlg = rcDlg.bottom - rcDlg.top;
	// The midpoints are aligned: a centre window from 100 to 500 and a dialog 300 wide give 300 -
	// 150 = 150.
	int xLeft = (rcCenter.left + rcCenter.right) / 2 - cxDlg / 2;
	int yTop = (rcCenter.top + rcCenter.bottom) / 2 - cyDlg / 2;
	// The right edge is checked before the left, and the bottom before the top. With an area from
	// 0 to 1920, a left edge of 1650 and width 300 is moved to 1620. A window 2000 wide first goes
	// to -80, then to 0, so an oversized window keeps its top left corner, and thus its caption,
	// in view.
	if (xLeft + cxDlg > rcArea.right)
		xLeft = rcArea.right - cxDlg;
	if (xLeft < rcArea.left)
		xLeft = rcArea.left;
	if (yTop + cyDlg > rcArea.bottom)
		yTop = rcArea.bottom - cyDlg;
	if (yTop < rcArea.top)
		yTop = rcArea.top;
	::SetWindowPos(m_hWnd, NULL, xLeft, yTop, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------------------------------------
// Painting and visibility (the operations that take GDI objects are in wnd_gdi.cpp).

void CWnd::UpdateWindow()
{
	::UpdateWindow(m_hWnd);
}

// Drawing stays off until a matching call with TRUE. Turning it on again doesn't repaint what
// changed meanwhile, so callers usually invalidate the window afterwards.
void CWnd::SetRedraw(BOOL bRedraw)
{
	::SendMessage(m_hWnd, WM_SETREDRAW, (WPARAM)bRedraw, 0);
}

BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL bErase)
{
	return ::GetUpdateRect(m_hWnd, lpRect, bErase);
}

// The NULL rectangle stands for the entire client area.
void CWnd::Invalidate(BOOL bErase)
{
	::InvalidateRect(m_hWnd, NULL, bErase);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
	::InvalidateRect(m_hWnd, lpRect, bErase);
}

void CWnd::ValidateRect(LPCRECT lpRect)
{
	::ValidateRect(m_hWnd, lpRect);
}

// The system allows one locked window at a time, so this fails while another is locked.
BOOL CWnd::LockWindowUpdate()
{
	return ::LockWindowUpdate(m_hWnd);
}

// The system call takes NULL to release the lock, whichever window holds it; m_hWnd plays no part.
void CWnd::UnlockWindowUpdate()
{
	::LockWindowUpdate(NULL);
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
	// An OLE control is shown or hidden through its site, as with MoveWindow and SetWindowPos.
	if (m_pCtrlSite != NULL)
		return m_pCtrlSite->ShowWindow(nCmdShow);
	return ::ShowWindow(m_hWnd, nCmdShow);
}

BOOL CWnd::IsWindowVisible() const
{
	return ::IsWindowVisible(m_hWnd);
}

void CWnd::ShowOwnedPopups(BOOL bShow)
{
	::ShowOwnedPopups(m_hWnd, bShow);
}

BOOL CWnd::SetLayeredWindowAttributes(COLORREF crKey, BYTE bAlpha, DWORD dwFlags)
{
	return ::SetLayeredWindowAttributes(m_hWnd, crKey, bAlpha, dwFlags);
}

// ---------------------------------------------------------------------------------------------
// Timers, state and input.

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse,
	void (CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD))
{
	// With a NULL callback the system posts WM_TIMER to this window. An id already in use for the
	// window replaces that timer instead of adding a second one.
	return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
	return ::KillTimer(m_hWnd, nIDEvent);
}

BOOL CWnd::IsWindowEnabled() const
{
	return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
	// The result is the previous state: nonzero if the window was disabled before, not whether the
	// call succeeded.
	return ::EnableWindow(m_hWnd, bEnable);
}

CWnd* PASCAL CWnd::GetActiveWindow()
{
	return FromHandle(::GetActiveWindow());
}

CWnd* CWnd::SetActiveWindow()
{
	return FromHandle(::SetActiveWindow(m_hWnd));
}

CWnd* PASCAL CWnd::GetForegroundWindow()
{
	return FromHandle(::GetForegroundWindow());
}

BOOL CWnd::SetForegroundWindow()
{
	return ::SetForegroundWindow(m_hWnd);
}

CWnd* PASCAL CWnd::GetCapture()
{
	return FromHandle(::GetCapture());
}

CWnd* CWnd::SetCapture()
{
	// The result is the window that had the capture before, which is not necessarily this one.
	return FromHandle(::SetCapture(m_hWnd));
}

CWnd* PASCAL CWnd::GetFocus()
{
	return FromHandle(::GetFocus());
}

CWnd* CWnd::SetFocus()
{
	return FromHandle(::SetFocus(m_hWnd));
}

CWnd* PASCAL CWnd::GetDesktopWindow()
{
	return FromHandle(::GetDesktopWindow());
}

BOOL CWnd::FlashWindow(BOOL bInvert)
{
	return ::FlashWindow(m_hWnd, bInvert);
}

BOOL CWnd::FlashWindowEx(DWORD dwFlags, UINT uCount, DWORD dwTimeout)
{
	FLASHWINFO info;
	info.cbSize = sizeof(info);
	info.hwnd = m_hWnd;
	info.dwFlags = dwFlags;
	info.uCount = uCount;
	info.dwTimeout = dwTimeout;
	return ::FlashWindowEx(&info);
}

void CWnd::BringWindowToTop()
{
	::BringWindowToTop(m_hWnd);
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
	// The result is the icon that was set before. The window doesn't take over ownership, so the
	// new icon must outlive its use and the old one is left to the caller.
	return reinterpret_cast<HICON>(::SendMessage(m_hWnd, WM_SETICON,
		bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
	return reinterpret_cast<HICON>(::SendMessage(m_hWnd, WM_GETICON,
		bBigIcon ? ICON_BIG : ICON_SMALL, 0));
}

void CWnd::DragAcceptFiles(BOOL bAccept)
{
	::DragAcceptFiles(m_hWnd, bAccept);
}

// ---------------------------------------------------------------------------------------------
// Dialog items.

CWnd* CWnd::GetDlgItem(int nID) const
{
	return FromHandle(::GetDlgItem(m_hWnd, nID));
}

void CWnd::GetDlgItem(int nID, HWND* phWnd) const
{
	*phWnd = ::GetDlgItem(m_hWnd, nID);
}

int CWnd::GetDlgCtrlID() const
{
	return ::GetDlgCtrlID(m_hWnd);
}

int CWnd::SetDlgCtrlID(int nID)
{
	// The result is the previous id, as SetWindowLong returns the value it replaces.
	return (int)::SetWindowLong(m_hWnd, GWL_ID, nID);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck)
{
	::CheckDlgButton(m_hWnd, nIDButton, nCheck);
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
	::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton)
{
	// Both ends belong to the range and the first checked button wins. The ids are probed one by
	// one, so they must ascend from first to last.
	for (int nID = nIDFirstButton; nID <= nIDLastButton; nID++)
	{
		if (::IsDlgButtonChecked(m_hWnd, nID))
			return nID;
	}
	// Zero means that no button is checked, so it shouldn't serve as a button id in the group.
	return 0;
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
	return ::IsDlgButtonChecked(m_hWnd, nIDButton);
}

UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
	return ::GetDlgItemInt(m_hWnd, nID, lpTrans, bSigned);
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
	::SetDlgItemInt(m_hWnd, nID, nValue, bSigned);
}

int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const
{
	return (int)::GetDlgItemText(m_hWnd, nID, lpStr, nMaxCount);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
	// The string is cleared first, so a missing item and an empty one both give length 0 and no
	// stale text.
	rString.Empty();
	HWND hWndItem = ::GetDlgItem(m_hWnd, nID);
	if (hWndItem == NULL)
		return 0;
	int nLen = ::GetWindowTextLength(hWndItem);
	if (nLen <= 0)
		return 0;
	LPTSTR pBuf = rString.GetBufferSetLength(nLen);
	int nGot = ::GetWindowText(hWndItem, pBuf, nLen + 1);
	// The length announced may be larger than what was copied; the string is cut to the copied
	// count before its length is returned.
	rString.ReleaseBuffer(nGot > 0 ? nGot : 0);
	return rString.GetLength();
}

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString)
{
	::SetDlgItemText(m_hWnd, nID, lpszString);
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam)
{
	// The result is held in a local because AfxRethrowPendingException has to run after the send
	// and before the return, as in SendMessage.
	LRESULT lResult = ::SendDlgItemMessage(m_hWnd, nID, message, wParam, lParam);
	AfxRethrowPendingException();
	return lResult;
}

CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const
{
	return FromHandle(::GetNextDlgGroupItem(m_hWnd, _AfxHwndOf(pWndCtl), bPrevious));
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const
{
	return FromHandle(::GetNextDlgTabItem(m_hWnd, _AfxHwndOf(pWndCtl), bPrevious));
}

// ---------------------------------------------------------------------------------------------
// Scroll bars: a scroll-bar control that GetScrollBarCtrl names takes the place of the
// window's own bar.

CScrollBar* CWnd::GetScrollBarCtrl(int) const
{
	// The base class names no control, so the window's own bars are used. An override that returns
	// one redirects the scroll functions that ask here; ShowScrollBar and EnableScrollBar don't
	// ask.
	return NULL;
}

int CWnd::GetScrollPos(int nBar) const
{
	// The control's own function takes no bar number, as a scroll-bar control is a single bar.
	if (CScrollBar* pScrollBar = GetScrollBarCtrl(nBar))
		return pScrollBar->GetScrollPos();
	return ::GetScrollPos(m_hWnd, nBar);
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw)
{
	if (CScrollBar* pScrollBar = GetScrollBarCtrl(nBar))
		return pScrollBar->SetScrollPos(nPos, bRedraw);
	return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw);
}

void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const
{
	if (CScrollBar* pScrollBar = GetScrollBarCtrl(nBar))
		pScrollBar->GetScrollRange(lpMinPos, lpMaxPos);
	else
		::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
	if (CScrollBar* pScrollBar = GetScrollBarCtrl(nBar))
		pScrollBar->SetScrollRange(nMinPos, nMaxPos, bRedraw);
	else
		::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
	// The system reads cbSize and fMask as input, so both are set here; the other fields are
	// meaningful only where nMask asks for them.
	lpScrollInfo->cbSize = sizeof(*lpScrollInfo);
	lpScrollInfo->fMask = nMask;
	HWND hWnd = m_hWnd;
	if (CScrollBar* pScrollBar = GetScrollBarCtrl(nBar))
	{
		// The handle and the bar code must change together: SB_CTL tells the system that the
		// handle is the scroll-bar control itself, not a window that has bars.
		nBar = SB_CTL;
		hWnd = pScrollBar->m_hWnd;
	}
	return ::GetScrollInfo(hWnd, nBar, lpScrollInfo);
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
	// Unlike GetScrollInfo, fMask is left to the caller, who must say there which fields are to be
	// set.
	lpScrollInfo->cbSize = sizeof(*lpScrollInfo);
	HWND hWnd = m_hWnd;
	if (CScrollBar* pScrollBar = GetScrollBarCtrl(nBar))
	{
		nBar = SB_CTL;
		hWnd = pScrollBar->m_hWnd;
	}
	::SetScrollInfo(hWnd, nBar, lpScrollInfo, bRedraw);
	// The system call returns the thumb position, where 0 is an ordinary value, so it isn't used
	// as a success flag.
	return TRUE;
}

int CWnd::GetScrollLimit(int nBar)
{
	int nMin = 0, nMax = 0;
	GetScrollRange(nBar, &nMin, &nMax);
	SCROLLINFO info;
	// With a page size the thumb covers several units, and its position stops before the range's
	// end. A range of 0 to 99 and a page of 10 give 99 - 9 = 90. Pages of 0 or 1, or a failed
	// query, leave the maximum as it is.
	if (GetScrollInfo(nBar, &info, SIF_PAGE) && info.nPage > 1)
		nMax -= (int)info.nPage - 1;
	return nMax;
}

void CWnd::ShowScrollBar(UINT nBar, BOOL bShow)
{
	::ShowScrollBar(m_hWnd, (int)nBar, bShow);
}

BOOL CWnd::EnableScrollBar(int nSBFlags, UINT nArrowFlags)
{
	return ::EnableScrollBar(m_hWnd, (UINT)nSBFlags, nArrowFlags);
}

void CWnd::EnableScrollBarCtrl(int nBar, BOOL bEnable)
{
	if (nBar == SB_BOTH)
	{
		// Each direction is handled by its own call, since one may have a scroll-bar control and
		// the other the window's own bar.
		EnableScrollBarCtrl(SB_HORZ, bEnable);
		EnableScrollBarCtrl(SB_VERT, bEnable);
	}
	else if (CScrollBar* pScrollBar = GetScrollBarCtrl(nBar))
	{
		// A control is enabled or disabled and stays in place, while the window's own bar is shown
		// or hidden below.
		pScrollBar->EnableWindow(bEnable);
	}
	else
	{
		::ShowScrollBar(m_hWnd, nBar, bEnable);
	}
}

void CWnd::ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect, LPCRECT lpClipRect)
{
	::ScrollWindow(m_hWnd, xAmount, yAmount, lpRect, lpClipRect);
}

// ---------------------------------------------------------------------------------------------
// The window tree.

CWnd* CWnd::GetParent() const
{
	return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
	return FromHandle(::SetParent(m_hWnd, _AfxHwndOf(pWndNewParent)));
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
	return FromHandle(::GetWindow(m_hWnd, nCmd));
}

CWnd* CWnd::GetNextWindow(UINT nFlag) const
{
	// The same call as GetWindow; meaningful flags here are GW_HWNDNEXT and GW_HWNDPREV.
	return FromHandle(::GetWindow(m_hWnd, nFlag));
}

CWnd* CWnd::GetTopWindow() const
{
	return FromHandle(::GetTopWindow(m_hWnd));
}

CWnd* CWnd::GetLastActivePopup() const
{
	return FromHandle(::GetLastActivePopup(m_hWnd));
}

BOOL CWnd::IsChild(const CWnd* pWnd) const
{
	return ::IsChild(m_hWnd, _AfxHwndOf(pWnd));
}

CWnd* CWnd::ChildWindowFromPoint(POINT point) const
{
	return FromHandle(::ChildWindowFromPoint(m_hWnd, point));
}

CWnd* CWnd::ChildWindowFromPoint(POINT point, UINT nFlags) const
{
	return FromHandle(::ChildWindowFromPointEx(m_hWnd, point, nFlags));
}

CWnd* PASCAL CWnd::WindowFromPoint(POINT point)
{
	return FromHandle(::WindowFromPoint(point));
}

CWnd* PASCAL CWnd::FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName)
{
	return FromHandle(::FindWindow(lpszClassName, lpszWindowName));
}

CWnd* PASCAL CWnd::FindWindowEx(HWND hwndParent, HWND hwndChildAfter, LPCTSTR lpszClass,
	LPCTSTR lpszWindow)
{
	return FromHandle(::FindWindowEx(hwndParent, hwndChildAfter, lpszClass, lpszWindow));
}

// One step upwards for _AfxGetTopLevelParent. A window with a permanent object may name its owner
// through SetOwner, and that one overrides the system's relation.
HWND _AfxGetParentOwner(HWND hWnd)
{
	CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
	if (pWnd != NULL)
	{
		if (pWnd->m_hWndOwner != NULL)
			return pWnd->m_hWndOwner;
		// GetParent returns the parent of a child window and the owner of a popup, so one call
		// serves both.
		return ::GetParent(hWnd);
	}
	// Without an object the style decides which relation to follow. GW_OWNER also finds the owner
	// of an overlapped window, for which GetParent gives NULL.
	return (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD) ? ::GetParent(hWnd)
		: ::GetWindow(hWnd, GW_OWNER);
}

HWND _AfxGetTopLevelParent(HWND hWnd)
{
	if (hWnd == NULL)
		return NULL;
	HWND hWndT;
	// The climb crosses parents and owners alike and ends at the window that has neither. Owners
	// set with SetOwner must not form a circle, or the loop wouldn't end.
	while ((hWndT = _AfxGetParentOwner(hWnd)) != NULL)
		hWnd = hWndT;
	return hWnd;
}

namespace {

CWnd* DescendantWindow(HWND hWnd, int nID, BOOL bOnlyPerm)
{
	// The direct child first (a child with the same id as its parent wins), then depth-first.
	HWND hWndChild = ::GetDlgItem(hWnd, nID);
	// A match is not returned at once: its own descendants are searched first, so the innermost
	// window with the id is preferred.
	if (hWndChild != NULL)
	{
		if (::GetTopWindow(hWndChild) != NULL)
		{
			CWnd* pFound = DescendantWindow(hWndChild, nID, bOnlyPerm);
			if (pFound != NULL)
				return pFound;
		}
		if (!bOnlyPerm)
			return CWnd::FromHandle(hWndChild);
		// With bOnlyPerm a match without a permanent object doesn't end the search; the loop over
		// the children goes on looking for another window with this id.
		CWnd* pPerm = CWnd::FromHandlePermanent(hWndChild);
		if (pPerm != NULL)
			return pPerm;
	}
	// This pass goes into each child in z-order and finds ids that are no direct child of hWnd. In
	// each recursion GetDlgItem does the actual comparison of ids.
	for (hWndChild = ::GetTopWindow(hWnd); hWndChild != NULL;
		hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT))
	{
		CWnd* pFound = DescendantWindow(hWndChild, nID, bOnlyPerm);
		if (pFound != NULL)
			return pFound;
	}
	return NULL;
}

} // namespace

CWnd* CWnd::GetTopLevelParent() const
{
	// The null test of the object must come first, because reading m_hWnd needs a valid object.
	if (AfxIsNullThis(this) || m_hWnd == NULL)
		return NULL;
	return FromHandle(_AfxGetTopLevelParent(m_hWnd));
}

CWnd* CWnd::GetTopLevelOwner() const
{
	if (AfxIsNullThis(this) || m_hWnd == NULL)
		return NULL;
	HWND hWndOwner = m_hWnd;
	HWND hWndT;
	// Follows the owner relation of the system alone; an owner set with SetOwner has no influence
	// here, unlike in GetTopLevelParent.
	while ((hWndT = ::GetWindow(hWndOwner, GW_OWNER)) != NULL)
		hWndOwner = hWndT;
	return FromHandle(hWndOwner);
}

CWnd* CWnd::GetParentOwner() const
{
	if (AfxIsNullThis(this) || m_hWnd == NULL)
		return NULL;
	HWND hWndParent = m_hWnd;
	HWND hWndT;
	// Climbs through child windows and stops at the first one without WS_CHILD. It doesn't go on
	// to that window's owner: a button in an owned dialog gives the dialog, whereas
	// GetTopLevelParent continues to the owner.
	while ((::GetWindowLong(hWndParent, GWL_STYLE) & WS_CHILD) &&
		(hWndT = ::GetParent(hWndParent)) != NULL)
		hWndParent = hWndT;
	return FromHandle(hWndParent);
}

CFrameWnd* CWnd::GetParentFrame() const
{
	if (AfxIsNullThis(this) || m_hWnd == NULL)
		return NULL;
	// The search starts at the parent, so a frame doesn't find itself. GetTopLevelFrame depends on
	// this to move upwards.
	for (CWnd* pParent = GetParent(); pParent != NULL; pParent = pParent->GetParent())
	{
		if (pParent->IsFrameWnd())
			return static_cast<CFrameWnd*>(pParent);
	}
	return NULL;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
	if (AfxIsNullThis(this) || m_hWnd == NULL)
		return NULL;
	CWnd* pFrame = const_cast<CWnd*>(this);
	// The window itself is the starting point if it is a frame, else its nearest frame above.
	// Outside any frame the result is NULL.
	if (!IsFrameWnd())
		pFrame = GetParentFrame();
	if (pFrame != NULL)
	{
		CFrameWnd* pTemp;
		// Each step goes to the next frame further out, for example from an MDI child frame to the
		// main frame, until there is none.
		while ((pTemp = pFrame->GetParentFrame()) != NULL)
			pFrame = pTemp;
	}
	return static_cast<CFrameWnd*>(pFrame);
}

CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
	return DescendantWindow(m_hWnd, nID, bOnlyPerm);
}

// Finds the owner for a dialog or message box and may disable the top-level window for its
// duration. The caller must keep *pWndTop and enable that window again afterwards; NULL there
// means that nothing was disabled.
HWND PASCAL CWnd::GetSafeOwner_(HWND hParent, HWND* pWndTop)
{
	HWND hWnd = hParent;
	if (hWnd == NULL)
		hWnd = _AfxHwndOf(AfxGetMainWnd());

	// A popup cannot be owned by a child window.
	while (hWnd != NULL && (::GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD))
		hWnd = ::GetParent(hWnd);

	// The topmost window is determined before the active popup can replace hWnd below. GetParent
	// also returns the owner of a popup, so the climb passes through owned popups.
	HWND hWndTop = hWnd;
	for (HWND hWndTemp = hWnd; hWndTemp != NULL; hWndTemp = ::GetParent(hWndTop))
		hWndTop = hWndTemp;

	// Without a given parent, the main window's active popup (a dialog open on it) owns.
	if (hParent == NULL && hWnd != NULL)
		hWnd = ::GetLastActivePopup(hWnd);

	// The window is disabled only if it was enabled and is not the owner itself. An already
	// disabled one is not reported, so the caller doesn't enable a window that someone else had
	// disabled. Without pWndTop nothing is disabled.
	if (pWndTop != NULL)
	{
		if (hWndTop != NULL && ::IsWindowEnabled(hWndTop) && hWndTop != hWnd)
		{
			*pWndTop = hWndTop;
			::EnableWindow(hWndTop, FALSE);
		}
		else
		{
			*pWndTop = NULL;
		}
	}
	return hWnd;
}

CWnd* PASCAL CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop)
{
	return FromHandle(GetSafeOwner_(_AfxHwndOf(pParent), pWndTop));
}

// ---------------------------------------------------------------------------------------------
// Messages.

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
	LRESULT lResult = ::SendMessage(m_hWnd, message, wParam, lParam);
	// Runs once the send has returned, so an exception left pending meanwhile surfaces in the
	// sender's code. Functions here that call ::SendMessage directly, such as SetIcon, skip this
	// step.
	AfxRethrowPendingException();
	return lResult;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
	// A posted message is handled later, so pointers in its parameters must stay valid until then.
	// The result only says whether it was queued.
	return ::PostMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
	return ::SendNotifyMessage(m_hWnd, message, wParam, lParam);
}

void PASCAL CWnd::SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam,
	LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
	// The next sibling is looked up from the current child after that child and its subtree have
	// had the message, so the walk relies on the child still existing then.
	for (HWND hWndChild = ::GetTopWindow(hWnd); hWndChild != NULL;
		hWndChild = ::GetWindow(hWndChild, GW_HWNDNEXT))
	{
		if (bOnlyPerm)
		{
			// With bOnlyPerm the window procedure of the permanent object is called directly,
			// without going through the system; children without such an object are passed over.
			CWnd* pWnd = FromHandlePermanent(hWndChild);
			if (pWnd != NULL)
				AfxCallWndProc(pWnd, pWnd->m_hWnd, message, wParam, lParam);
		}
		else
		{
			::SendMessage(hWndChild, message, wParam, lParam);
		}
		// The descent doesn't depend on whether the child itself got the message, so permanent
		// windows below a child without an object are still reached.
		if (bDeep && ::GetTopWindow(hWndChild) != NULL)
			SendMessageToDescendants(hWndChild, message, wParam, lParam, bDeep, bOnlyPerm);
	}
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep,
	BOOL bOnlyPerm)
{
	SendMessageToDescendants(m_hWnd, message, wParam, lParam, bDeep, bOnlyPerm);
	// The check comes once, after the entire walk. The static version doesn't make it, so its
	// direct callers have to do so if they need it.
	AfxRethrowPendingException();
}
