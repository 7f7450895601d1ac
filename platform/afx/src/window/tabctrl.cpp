// The tab control and tool tip wrappers.
#include "wndinternal.h"
#include "afxcmn.h"

namespace {

// Registers the common control classes of the given kind once per process; the classes stay
// registered when it is asked again.
void EnsureCommonControls(DWORD dwICC)
{
	INITCOMMONCONTROLSEX icc = { sizeof(icc), dwICC };
	::InitCommonControlsEx(&icc);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CTabCtrl

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

CTabCtrl::CTabCtrl() {}
CTabCtrl::~CTabCtrl() {}

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
	// The tab control's class must be registered before a window of it can be created.
	EnsureCommonControls(ICC_TAB_CLASSES);
	return CWnd::Create(WC_TABCONTROLW, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CTabCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
	UINT nID)
{
	EnsureCommonControls(ICC_TAB_CLASSES);
	return CWnd::CreateEx(dwExStyle, WC_TABCONTROLW, NULL, dwStyle | WS_CHILD, rect, pParentWnd,
		nID);
}

// The other InsertItem overloads end here. The result is the new tab's index, or -1 on failure.
LONG CTabCtrl::InsertItem(int nItem, TCITEM* pTabCtrlItem)
{
	return (LONG)::SendMessage(m_hWnd, TCM_INSERTITEM, nItem, reinterpret_cast<LPARAM>(pTabCtrlItem));
}

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
	return InsertItem(TCIF_TEXT, nItem, lpszItem, 0, 0);
}

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
	return InsertItem(TCIF_TEXT | TCIF_IMAGE, nItem, lpszItem, nImage, 0);
}

// nMask decides which arguments count: without TCIF_IMAGE, for example, nImage is ignored.
LONG CTabCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam)
{
	TCITEM item = {};
	item.mask = nMask;
	// TCITEM has one text pointer for both reading and writing, hence the cast; on insertion the
	// control just reads the text.
	item.pszText = const_cast<LPTSTR>(lpszItem);
	item.iImage = nImage;
	item.lParam = lParam;
	return InsertItem(nItem, &item);
}

LONG CTabCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam,
	DWORD dwState, DWORD dwStateMask)
{
	TCITEM item = {};
	// TCIF_STATE is added to the caller's mask, while text, image and lParam still need their own
	// bits in nMask.
	item.mask = nMask | TCIF_STATE;
	item.pszText = const_cast<LPTSTR>(lpszItem);
	item.iImage = nImage;
	item.lParam = lParam;
	item.dwState = dwState;
	item.dwStateMask = dwStateMask;
	return InsertItem(nItem, &item);
}

BOOL CTabCtrl::DeleteItem(int nItem)
{
	return (BOOL)::SendMessage(m_hWnd, TCM_DELETEITEM, nItem, 0);
}

BOOL CTabCtrl::DeleteAllItems()
{
	return (BOOL)::SendMessage(m_hWnd, TCM_DELETEALLITEMS, 0, 0);
}

int CTabCtrl::GetItemCount() const
{
	return (int)::SendMessage(m_hWnd, TCM_GETITEMCOUNT, 0, 0);
}

BOOL CTabCtrl::GetItem(int nItem, TCITEM* pTabCtrlItem) const
{
	return (BOOL)::SendMessage(m_hWnd, TCM_GETITEM, nItem, reinterpret_cast<LPARAM>(pTabCtrlItem));
}

BOOL CTabCtrl::SetItem(int nItem, TCITEM* pTabCtrlItem)
{
	return (BOOL)::SendMessage(m_hWnd, TCM_SETITEM, nItem, reinterpret_cast<LPARAM>(pTabCtrlItem));
}

// Sets how many bytes of application data each tab carries. The control accepts this only while it
// has no tabs, so call it before the first InsertItem.
BOOL CTabCtrl::SetItemExtra(int nBytes)
{
	return (BOOL)::SendMessage(m_hWnd, TCM_SETITEMEXTRA, nBytes, 0);
}

BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const
{
	return (BOOL)::SendMessage(m_hWnd, TCM_GETITEMRECT, nItem, reinterpret_cast<LPARAM>(lpRect));
}

DWORD CTabCtrl::GetItemState(int nItem, DWORD dwMask) const
{
	TCITEM item = {};
	item.mask = TCIF_STATE;
	item.dwStateMask = dwMask;
	// A failed query gives 0, the same as a tab with none of the requested states set.
	if (!GetItem(nItem, &item))
		return 0;
	return item.dwState & dwMask;
}

// Changes the states named in dwMask and leaves the others alone; a dwMask of TCIS_HIGHLIGHTED
// with a dwState of 0 removes the highlight. Since item.mask holds just TCIF_STATE, the tab's
// text, image and lParam are kept.
BOOL CTabCtrl::SetItemState(int nItem, DWORD dwMask, DWORD dwState)
{
	TCITEM item = {};
	item.mask = TCIF_STATE;
	item.dwState = dwState;
	item.dwStateMask = dwMask;
	return SetItem(nItem, &item);
}

BOOL CTabCtrl::HighlightItem(int idItem, BOOL fHighlight)
{
	return (BOOL)::SendMessage(m_hWnd, TCM_HIGHLIGHTITEM, idItem, MAKELPARAM(fHighlight, 0));
}

void CTabCtrl::DeselectAll(BOOL fExcludeFocus)
{
	::SendMessage(m_hWnd, TCM_DESELECTALL, fExcludeFocus, 0);
}

int CTabCtrl::GetCurSel() const
{
	return (int)::SendMessage(m_hWnd, TCM_GETCURSEL, 0, 0);
}

// Returns the previously selected tab, or -1. The control sends no TCN_SELCHANGING or
// TCN_SELCHANGE for this message, so the caller must switch the page shown itself.
int CTabCtrl::SetCurSel(int nItem)
{
	return (int)::SendMessage(m_hWnd, TCM_SETCURSEL, nItem, 0);
}

int CTabCtrl::GetCurFocus() const
{
	return (int)::SendMessage(m_hWnd, TCM_GETCURFOCUS, 0, 0);
}

// Without the TCS_BUTTONS style, moving the focus also selects the tab and, unlike SetCurSel,
// sends the selection notifications.
void CTabCtrl::SetCurFocus(int nItem)
{
	::SendMessage(m_hWnd, TCM_SETCURFOCUS, nItem, 0);
}

// Converts in place: with bLarger TRUE, from a display area to the window rectangle needed around
// it; with FALSE, from a window rectangle to the display area left inside.
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect)
{
	::SendMessage(m_hWnd, TCM_ADJUSTRECT, bLarger, reinterpret_cast<LPARAM>(lpRect));
}

CSize CTabCtrl::SetItemSize(CSize size)
{
	// Width and height travel as two 16-bit halves, both ways. A size of 96 by 24 is sent as
	// 0x00180060, and the old size is unpacked below from the low and high words.
	DWORD dwOld = (DWORD)::SendMessage(m_hWnd, TCM_SETITEMSIZE, 0, MAKELPARAM(size.cx, size.cy));
	return CSize(LOWORD(dwOld), HIWORD(dwOld));
}

void CTabCtrl::SetPadding(CSize size)
{
	::SendMessage(m_hWnd, TCM_SETPADDING, 0, MAKELPARAM(size.cx, size.cy));
}

// A cx of -1 restores the default minimum width; the previous minimum is returned.
int CTabCtrl::SetMinTabWidth(int cx)
{
	return (int)::SendMessage(m_hWnd, TCM_SETMINTABWIDTH, 0, cx);
}

int CTabCtrl::GetRowCount() const
{
	return (int)::SendMessage(m_hWnd, TCM_GETROWCOUNT, 0, 0);
}

int CTabCtrl::HitTest(TCHITTESTINFO* pHitTestInfo) const
{
	return (int)::SendMessage(m_hWnd, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo));
}

CImageList* CTabCtrl::GetImageList() const
{
	return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(::SendMessage(m_hWnd,
		TCM_GETIMAGELIST, 0, 0)));
}

// A NULL pImageList detaches the current list, and the previous one is returned. The control does
// not destroy its image list, so the list must stay alive while in use and be destroyed
// separately.
CImageList* CTabCtrl::SetImageList(CImageList* pImageList)
{
	const HIMAGELIST hImageList = pImageList != NULL ? pImageList->GetSafeHandle() : NULL;
	return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(::SendMessage(m_hWnd,
		TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(hImageList))));
}

// The control adjusts the image indexes of its tabs, so they keep showing the same pictures after
// the removal.
void CTabCtrl::RemoveImage(int nImage)
{
	::SendMessage(m_hWnd, TCM_REMOVEIMAGE, nImage, 0);
}

HWND CTabCtrl::GetToolTips() const
{
	return reinterpret_cast<HWND>(::SendMessage(m_hWnd, TCM_GETTOOLTIPS, 0, 0));
}

void CTabCtrl::SetToolTips(CToolTipCtrl* pWndTip)
{
	::SendMessage(m_hWnd, TCM_SETTOOLTIPS, reinterpret_cast<WPARAM>(pWndTip->GetSafeHwnd()), 0);
}

DWORD CTabCtrl::GetExtendedStyle() const
{
	return (DWORD)::SendMessage(m_hWnd, TCM_GETEXTENDEDSTYLE, 0, 0);
}

// The message takes the mask first, the reverse of the parameter order here. With a dwExMask of 0,
// dwNewStyle replaces all extended styles; otherwise just the masked ones change. The previous
// styles are returned.
DWORD CTabCtrl::SetExtendedStyle(DWORD dwNewStyle, DWORD dwExMask)
{
	return (DWORD)::SendMessage(m_hWnd, TCM_SETEXTENDEDSTYLE, dwExMask, dwNewStyle);
}

// Draws nothing by itself. OnChildNotify calls it for owner-drawn tabs, so a derived class that
// uses TCS_OWNERDRAWFIXED puts its painting here.
void CTabCtrl::DrawItem(LPDRAWITEMSTRUCT)
{
}

BOOL CTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
	if (message != WM_DRAWITEM)
		return CWnd::OnChildNotify(message, wParam, lParam, pResult);
	DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
	// TRUE reports WM_DRAWITEM as handled, even when DrawItem has painted nothing.
	return TRUE;
}

// ---------------------------------------------------------------------------------------------
// CToolTipCtrl

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

CToolTipCtrl::CToolTipCtrl() {}
CToolTipCtrl::~CToolTipCtrl() {}

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
	return CreateEx(pParentWnd, dwStyle, 0);
}

BOOL CToolTipCtrl::CreateEx(CWnd* pParentWnd, DWORD dwStyle, DWORD dwStyleEx)
{
	EnsureCommonControls(ICC_WIN95_CLASSES);
	// A tip is a popup window, so pParentWnd becomes its owner instead of containing it. The
	// control works out its own position and size when it shows a tip, so the defaults suffice.
	return CWnd::CreateEx(dwStyleEx, TOOLTIPS_CLASSW, NULL, WS_POPUP | dwStyle, CW_USEDEFAULT,
		CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, pParentWnd->GetSafeHwnd(), NULL);
}

// Builds the key by which the control recognises a tool: the pair hwnd and uId. The methods that
// add, delete, query or change a tool go through here, so the same pWnd and nIDTool lead to the
// same tool each time.
void CToolTipCtrl::FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool)
{
	memset(&ti, 0, sizeof(ti));
	// The size every version of the control reads (it stops before the reserved pointer).
	ti.cbSize = TTTOOLINFOW_V2_SIZE;
	HWND hWnd = pWnd->GetSafeHwnd();
	if (nIDTool == 0)
	{
		// An id of 0 means the whole window is the tool: uId is the window's handle, marked by
		// TTF_IDISHWND, and hwnd is its parent. Otherwise the tool is an area inside pWnd, known
		// by the caller's number.
		ti.hwnd = ::GetParent(hWnd);
		ti.uFlags = TTF_IDISHWND;
		ti.uId = reinterpret_cast<UINT_PTR>(hWnd);
	}
	else
	{
		ti.hwnd = hWnd;
		// TTF_SUBCLASS is not set in either case, so the control does not watch the window's
		// messages itself; they reach it through RelayEvent.
		ti.uFlags = 0;
		ti.uId = nIDTool;
	}
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
	if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL)
		return FALSE;
	TOOLINFO ti;
	FillInToolInfo(ti, pWnd, nIDTool);
	if (lpRectTool != NULL)
		ti.rect = *lpRectTool;
	else if (nIDTool != 0)
		::GetClientRect(pWnd->m_hWnd, &ti.rect);
	ti.lpszText = const_cast<LPTSTR>(lpszText);
	return (BOOL)::SendMessage(m_hWnd, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
	// Id 0 is refused because MAKEINTRESOURCE(0) is a null text pointer and names no string.
	if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL || nIDText == 0)
		return FALSE;
	TOOLINFO ti;
	FillInToolInfo(ti, pWnd, nIDTool);
	if (lpRectTool != NULL)
		ti.rect = *lpRectTool;
	else if (nIDTool != 0)
		::GetClientRect(pWnd->m_hWnd, &ti.rect);
	// Strings live in blocks of sixteen: block n + 1 holds the ids 16n .. 16n + 15.
	ti.hinst = AfxFindResourceHandle(MAKEINTRESOURCE((nIDText >> 4) + 1), RT_STRING);
	// The id takes the place of a text pointer, and the control loads the string from ti.hinst.
	// That module must therefore stay loaded while the tool exists.
	ti.lpszText = MAKEINTRESOURCE(nIDText);
	return (BOOL)::SendMessage(m_hWnd, TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

// With an nIDTool of 0 the key is taken from the window's handle and its present parent, so call
// this before the window is destroyed or moved to another parent.
void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
	TOOLINFO ti;
	FillInToolInfo(ti, pWnd, nIDTool);
	::SendMessage(m_hWnd, TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

int CToolTipCtrl::GetToolCount() const
{
	return (int)::SendMessage(m_hWnd, TTM_GETTOOLCOUNT, 0, 0);
}

BOOL CToolTipCtrl::GetToolInfo(LPTOOLINFO lpToolInfo, CWnd* pWnd, UINT_PTR nIDTool) const
{
	// Clears the caller's whole structure first, including any text buffer pointer set in it; use
	// GetText to read the tip's text.
	FillInToolInfo(*lpToolInfo, pWnd, nIDTool);
	return (BOOL)::SendMessage(m_hWnd, TTM_GETTOOLINFO, 0, reinterpret_cast<LPARAM>(lpToolInfo));
}

// Unlike the methods that take a window and an id, this one sends the structure as it is: the
// caller must have set cbSize, hwnd and uId, for instance by GetToolInfo.
void CToolTipCtrl::SetToolInfo(LPTOOLINFO lpToolInfo)
{
	::SendMessage(m_hWnd, TTM_SETTOOLINFO, 0, reinterpret_cast<LPARAM>(lpToolInfo));
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect)
{
	TOOLINFO ti;
	FillInToolInfo(ti, pWnd, nIDTool);
	// lpRect is dereferenced without a check and must not be NULL. Its coordinates are relative to
	// the client area of the tool's window.
	ti.rect = *lpRect;
	::SendMessage(m_hWnd, TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const
{
	// The control copies at most this many characters of a tip.
	const int cchMax = 1024;
	// The extra element leaves room for the terminator, and the zeroed buffer makes str empty if
	// the control knows no such tool.
	TCHAR szText[cchMax + 1] = {};
	TOOLINFO ti;
	FillInToolInfo(ti, pWnd, nIDTool);
	ti.lpszText = szText;
	::SendMessage(m_hWnd, TTM_GETTEXT, cchMax, reinterpret_cast<LPARAM>(&ti));
	szText[cchMax] = 0;
	str = szText;
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
	TOOLINFO ti;
	FillInToolInfo(ti, pWnd, nIDTool);
	ti.lpszText = const_cast<LPTSTR>(lpszText);
	::SendMessage(m_hWnd, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

// As in AddTool, the control loads the string from the module found here. For id 200, 200 >> 4 is
// 12, so the module is sought by block 13, which holds ids 192 to 207.
void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool)
{
	TOOLINFO ti;
	FillInToolInfo(ti, pWnd, nIDTool);
	ti.hinst = AfxFindResourceHandle(MAKEINTRESOURCE((nIDText >> 4) + 1), RT_STRING);
	ti.lpszText = MAKEINTRESOURCE(nIDText);
	::SendMessage(m_hWnd, TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

// pt is in client coordinates of pWnd. lpToolInfo may be NULL if the caller just wants to know
// whether a tool is there, and it is left untouched when none is.
BOOL CToolTipCtrl::HitTest(CWnd* pWnd, CPoint pt, LPTOOLINFO lpToolInfo) const
{
	TTHITTESTINFO hti = {};
	hti.hwnd = pWnd->GetSafeHwnd();
	hti.pt = pt;
	hti.ti.cbSize = TTTOOLINFOW_V2_SIZE;
	if (!::SendMessage(m_hWnd, TTM_HITTEST, 0, reinterpret_cast<LPARAM>(&hti)))
		return FALSE;
	// Copies exactly the bytes that cbSize announced to the control; the reserved pointer behind
	// them in the caller's structure keeps its value.
	if (lpToolInfo != NULL)
		memcpy(lpToolInfo, &hti.ti, TTTOOLINFOW_V2_SIZE);
	return TRUE;
}

// The control learns of mouse movement from the messages passed here, so call it for the tool
// windows' mouse messages before they are dispatched.
void CToolTipCtrl::RelayEvent(LPMSG lpMsg)
{
	::SendMessage(m_hWnd, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg));
}

void CToolTipCtrl::Activate(BOOL bActivate)
{
	::SendMessage(m_hWnd, TTM_ACTIVATE, bActivate, 0);
}

// Derives all three delays from one number of milliseconds: 500 gives an initial delay of 500, a
// display time of 5000 and a reshow delay of 100.
void CToolTipCtrl::SetDelayTime(UINT nDelay)
{
	::SendMessage(m_hWnd, TTM_SETDELAYTIME, TTDT_AUTOMATIC, nDelay);
}

// dwDuration is not a time but a TTDT_ constant that selects the delay to set; iTime holds the
// milliseconds. Just the low 16 bits of iTime are sent, so larger values do not fit.
void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime)
{
	::SendMessage(m_hWnd, TTM_SETDELAYTIME, dwDuration, MAKELPARAM(iTime, 0));
}

int CToolTipCtrl::GetDelayTime(DWORD dwDuration) const
{
	return (int)::SendMessage(m_hWnd, TTM_GETDELAYTIME, dwDuration, 0);
}

// Returns the previous width. Setting a width lets long tips wrap and line breaks in the text take
// effect; -1 removes the limit and keeps a tip on one line.
int CToolTipCtrl::SetMaxTipWidth(int iWidth)
{
	return (int)::SendMessage(m_hWnd, TTM_SETMAXTIPWIDTH, 0, iWidth);
}

int CToolTipCtrl::GetMaxTipWidth() const
{
	return (int)::SendMessage(m_hWnd, TTM_GETMAXTIPWIDTH, 0, 0);
}

void CToolTipCtrl::SetTipBkColor(COLORREF clr)
{
	::SendMessage(m_hWnd, TTM_SETTIPBKCOLOR, clr, 0);
}

COLORREF CToolTipCtrl::GetTipBkColor() const
{
	return (COLORREF)::SendMessage(m_hWnd, TTM_GETTIPBKCOLOR, 0, 0);
}

void CToolTipCtrl::SetTipTextColor(COLORREF clr)
{
	::SendMessage(m_hWnd, TTM_SETTIPTEXTCOLOR, clr, 0);
}

COLORREF CToolTipCtrl::GetTipTextColor() const
{
	return (COLORREF)::SendMessage(m_hWnd, TTM_GETTIPTEXTCOLOR, 0, 0);
}

// Hides the tip now showing but leaves the tools registered, whereas Activate(FALSE) keeps tips
// from appearing until it is called again with TRUE.
void CToolTipCtrl::Pop()
{
	::SendMessage(m_hWnd, TTM_POP, 0, 0);
}

void CToolTipCtrl::Update()
{
	::SendMessage(m_hWnd, TTM_UPDATE, 0, 0);
}
