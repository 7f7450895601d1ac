// Wrappers of the standard controls.
#include "wndinternal.h"

// ---------------------------------------------------------------------------------------------
// CStatic

IMPLEMENT_DYNAMIC(CStatic, CWnd)

CStatic::CStatic() {}
CStatic::~CStatic() {}

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
	return CWnd::Create(L"STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
}

// STM_SETICON takes the handle in wParam, unlike STM_SETIMAGE below, which has the image type
// there and the handle in lParam. The result is the icon shown before, or NULL.
HICON CStatic::SetIcon(HICON hIcon)
{
	return reinterpret_cast<HICON>(::SendMessage(m_hWnd, STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0));
}

HICON CStatic::GetIcon() const
{
	return reinterpret_cast<HICON>(::SendMessage(m_hWnd, STM_GETICON, 0, 0));
}

HBITMAP CStatic::SetBitmap(HBITMAP hBitmap)
{
	return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, STM_SETIMAGE, IMAGE_BITMAP,
		reinterpret_cast<LPARAM>(hBitmap)));
}

HBITMAP CStatic::GetBitmap() const
{
	return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0));
}

// Sets a cursor as the picture of the control; the mouse pointer does not change. The name hides
// the global ::SetCursor inside this class.
HCURSOR CStatic::SetCursor(HCURSOR hCursor)
{
	return reinterpret_cast<HCURSOR>(::SendMessage(m_hWnd, STM_SETIMAGE, IMAGE_CURSOR,
		reinterpret_cast<LPARAM>(hCursor)));
}

HCURSOR CStatic::GetCursor()
{
	return reinterpret_cast<HCURSOR>(::SendMessage(m_hWnd, STM_GETIMAGE, IMAGE_CURSOR, 0));
}

// ---------------------------------------------------------------------------------------------
// CButton

IMPLEMENT_DYNAMIC(CButton, CWnd)

CButton::CButton() {}
CButton::~CButton() {}

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
	UINT nID)
{
	return CWnd::Create(L"BUTTON", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

// Combines the check state with the pushed and focus bits, so a checked button that is held down
// gives BST_CHECKED | BST_PUSHED, 1 + 4 = 5. Use GetCheck to compare the check state alone.
UINT CButton::GetState() const
{
	return (UINT)::SendMessage(m_hWnd, BM_GETSTATE, 0, 0);
}

// Changes the pushed look alone; the check state stays as it was.
void CButton::SetState(BOOL bHighlight)
{
	::SendMessage(m_hWnd, BM_SETSTATE, (WPARAM)bHighlight, 0);
}

int CButton::GetCheck() const
{
	return (int)::SendMessage(m_hWnd, BM_GETCHECK, 0, 0);
}

void CButton::SetCheck(int nCheck)
{
	::SendMessage(m_hWnd, BM_SETCHECK, (WPARAM)nCheck, 0);
}

// Keeps the low byte of the window style, which holds the button type and some layout bits. A
// style of 0x50010003 gives 3, BS_AUTOCHECKBOX.
UINT CButton::GetButtonStyle() const
{
	return (UINT)::GetWindowLong(m_hWnd, GWL_STYLE) & 0xFF;
}

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw)
{
	::SendMessage(m_hWnd, BM_SETSTYLE, nStyle, (LPARAM)bRedraw);
}

HICON CButton::SetIcon(HICON hIcon)
{
	return reinterpret_cast<HICON>(::SendMessage(m_hWnd, BM_SETIMAGE, IMAGE_ICON,
		reinterpret_cast<LPARAM>(hIcon)));
}

HICON CButton::GetIcon() const
{
	return reinterpret_cast<HICON>(::SendMessage(m_hWnd, BM_GETIMAGE, IMAGE_ICON, 0));
}

HBITMAP CButton::SetBitmap(HBITMAP hBitmap)
{
	return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, BM_SETIMAGE, IMAGE_BITMAP,
		reinterpret_cast<LPARAM>(hBitmap)));
}

HBITMAP CButton::GetBitmap() const
{
	return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, BM_GETIMAGE, IMAGE_BITMAP, 0));
}

HCURSOR CButton::SetCursor(HCURSOR hCursor)
{
	return reinterpret_cast<HCURSOR>(::SendMessage(m_hWnd, BM_SETIMAGE, IMAGE_CURSOR,
		reinterpret_cast<LPARAM>(hCursor)));
}

HCURSOR CButton::GetCursor()
{
	return reinterpret_cast<HCURSOR>(::SendMessage(m_hWnd, BM_GETIMAGE, IMAGE_CURSOR, 0));
}

// A button with BS_OWNERDRAW stays unpainted until a derived class overrides this.
void CButton::DrawItem(LPDRAWITEMSTRUCT)
{
}

// WM_DRAWITEM is sent to the parent of a button, so it gets here when passed back to the child.
// TRUE marks it as handled; pResult is left untouched for it.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
	if (message != WM_DRAWITEM)
		return CWnd::OnChildNotify(message, wParam, lParam, pResult);
	DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
	return TRUE;
}

// ---------------------------------------------------------------------------------------------
// CEdit

IMPLEMENT_DYNAMIC(CEdit, CWnd)

CEdit::CEdit() {}
CEdit::~CEdit() {}

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
	return CWnd::Create(L"EDIT", NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CEdit::CanUndo() const { return (BOOL)::SendMessage(m_hWnd, EM_CANUNDO, 0, 0); }
int CEdit::GetLineCount() const { return (int)::SendMessage(m_hWnd, EM_GETLINECOUNT, 0, 0); }
BOOL CEdit::GetModify() const { return (BOOL)::SendMessage(m_hWnd, EM_GETMODIFY, 0, 0); }
void CEdit::SetModify(BOOL bModified) { ::SendMessage(m_hWnd, EM_SETMODIFY, (WPARAM)bModified, 0); }

void CEdit::GetRect(LPRECT lpRect) const
{
	::SendMessage(m_hWnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(lpRect));
}

// Packs the start in the low word and the end in the high word: characters 3 to 8 give 0x00080003.
// Positions above 65535 don't fit and the control answers -1; the overload with two references has
// no such limit.
DWORD CEdit::GetSel() const
{
	return (DWORD)::SendMessage(m_hWnd, EM_GETSEL, 0, 0);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
	// The control writes full 32-bit positions through these pointers. The zeros are what the
	// caller gets if the message is not answered, for instance without a window.
	DWORD dwStart = 0, dwEnd = 0;
	::SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&dwStart),
		reinterpret_cast<LPARAM>(&dwEnd));
	nStartChar = (int)dwStart;
	nEndChar = (int)dwEnd;
}

// Returns the number of characters copied. A terminator is added if there is room: with nMaxLength
// 10, a line of 4 is terminated at index 4, while a line of 12 fills all 10 places without one.
// Callers must therefore go by the returned count.
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
	if (lpszBuffer == NULL || nMaxLength <= 0)
		return 0;
	// EM_GETLINE reads the room from the first WORD of the buffer and does not terminate.
	*reinterpret_cast<LPWORD>(lpszBuffer) = (WORD)(nMaxLength > 0xFFFF ? 0xFFFF : nMaxLength);
	int nCopied = (int)::SendMessage(m_hWnd, EM_GETLINE, (WPARAM)nIndex,
		reinterpret_cast<LPARAM>(lpszBuffer));
	if (nCopied < 0)
		nCopied = 0;
	if (nCopied < nMaxLength)
		lpszBuffer[nCopied] = 0;
	return nCopied;
}

// The caller must store the room, in characters, in the first WORD of the buffer before the call,
// and must terminate the text itself from the returned count.
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer) const
{
	return (int)::SendMessage(m_hWnd, EM_GETLINE, (WPARAM)nIndex,
		reinterpret_cast<LPARAM>(lpszBuffer));
}

UINT CEdit::GetLimitText() const { return (UINT)::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0); }
// Limits what the user can enter; text already present or set by the program is not cut. 0 selects
// the largest limit of the control.
void CEdit::SetLimitText(UINT nMax) { ::SendMessage(m_hWnd, EM_SETLIMITTEXT, nMax, 0); }
void CEdit::LimitText(int nChars) { ::SendMessage(m_hWnd, EM_LIMITTEXT, (WPARAM)nChars, 0); }
// Takes a character index; -1 means the line of the caret, or the line where the selection starts.
int CEdit::LineFromChar(int nIndex) const { return (int)::SendMessage(m_hWnd, EM_LINEFROMCHAR, (WPARAM)nIndex, 0); }
// Gives the character index of the first character of a line, with -1 for the caret line. The
// result is -1 if there is no such line.
int CEdit::LineIndex(int nLine) const { return (int)::SendMessage(m_hWnd, EM_LINEINDEX, (WPARAM)nLine, 0); }
int CEdit::LineLength(int nLine) const { return (int)::SendMessage(m_hWnd, EM_LINELENGTH, (WPARAM)nLine, 0); }
// The message wants the horizontal amount in wParam and the vertical one in lParam, the reverse of
// the parameter order here.
void CEdit::LineScroll(int nLines, int nChars) { ::SendMessage(m_hWnd, EM_LINESCROLL, (WPARAM)nChars, (LPARAM)nLines); }
int CEdit::GetFirstVisibleLine() const { return (int)::SendMessage(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0); }

// With nothing selected, the text is inserted at the caret.
void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo)
{
	::SendMessage(m_hWnd, EM_REPLACESEL, (WPARAM)bCanUndo, reinterpret_cast<LPARAM>(lpszNewText));
}

void CEdit::SetPasswordChar(TCHAR ch) { ::SendMessage(m_hWnd, EM_SETPASSWORDCHAR, ch, 0); }
TCHAR CEdit::GetPasswordChar() const { return (TCHAR)::SendMessage(m_hWnd, EM_GETPASSWORDCHAR, 0, 0); }

void CEdit::SetRect(LPCRECT lpRect)
{
	::SendMessage(m_hWnd, EM_SETRECT, 0, reinterpret_cast<LPARAM>(lpRect));
}

// The casts to short keep the sign, so 0xFFFF becomes -1 and keeps its special meaning: 0xFFFF0000
// gives start 0 and end -1, which selects everything. Positions above 32767 need the overload with
// two ints.
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll)
{
	SetSel((int)(short)LOWORD(dwSelection), (int)(short)HIWORD(dwSelection), bNoScroll);
}

// A start of -1 removes the selection; 0 and -1 select the whole text. EM_SETSEL does not scroll
// by itself, hence the second message unless bNoScroll is set.
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll)
{
	::SendMessage(m_hWnd, EM_SETSEL, (WPARAM)nStartChar, (LPARAM)nEndChar);
	if (!bNoScroll)
		::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return (BOOL)::SendMessage(m_hWnd, EM_SETREADONLY, (WPARAM)bReadOnly, 0); }

// Both flags are given, so both margins change in one call. They travel as two words in pixels: 4
// and 6 become 0x00060004, the same layout GetMargins returns.
void CEdit::SetMargins(UINT nLeft, UINT nRight)
{
	::SendMessage(m_hWnd, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(nLeft, nRight));
}

DWORD CEdit::GetMargins() const { return (DWORD)::SendMessage(m_hWnd, EM_GETMARGINS, 0, 0); }
void CEdit::EmptyUndoBuffer() { ::SendMessage(m_hWnd, EM_EMPTYUNDOBUFFER, 0, 0); }
BOOL CEdit::Undo() { return (BOOL)::SendMessage(m_hWnd, EM_UNDO, 0, 0); }
void CEdit::Clear() { ::SendMessage(m_hWnd, WM_CLEAR, 0, 0); }
void CEdit::Copy() { ::SendMessage(m_hWnd, WM_COPY, 0, 0); }
void CEdit::Cut() { ::SendMessage(m_hWnd, WM_CUT, 0, 0); }
void CEdit::Paste() { ::SendMessage(m_hWnd, WM_PASTE, 0, 0); }

// ---------------------------------------------------------------------------------------------
// CComboBox

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

CComboBox::CComboBox() {}
CComboBox::~CComboBox() {}

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
	return CWnd::Create(L"COMBOBOX", NULL, dwStyle, rect, pParentWnd, nID);
}

int CComboBox::GetCount() const { return (int)::SendMessage(m_hWnd, CB_GETCOUNT, 0, 0); }
int CComboBox::GetCurSel() const { return (int)::SendMessage(m_hWnd, CB_GETCURSEL, 0, 0); }
// -1 clears the selection, and CB_ERR is then returned as well, so that result is no failure. The
// parent gets no CBN_SELCHANGE for a change made this way.
int CComboBox::SetCurSel(int nSelect) { return (int)::SendMessage(m_hWnd, CB_SETCURSEL, (WPARAM)nSelect, 0); }
DWORD CComboBox::GetEditSel() const { return (DWORD)::SendMessage(m_hWnd, CB_GETEDITSEL, 0, 0); }

// Both positions are cut to 16 bits. A start of -1 removes the selection, and an end of -1 reaches
// to the end of the text.
BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar)
{
	return (BOOL)::SendMessage(m_hWnd, CB_SETEDITSEL, 0, MAKELONG(nStartChar, nEndChar));
}

BOOL CComboBox::LimitText(int nMaxChars) { return (BOOL)::SendMessage(m_hWnd, CB_LIMITTEXT, (WPARAM)nMaxChars, 0); }
DWORD_PTR CComboBox::GetItemData(int nIndex) const { return (DWORD_PTR)::SendMessage(m_hWnd, CB_GETITEMDATA, (WPARAM)nIndex, 0); }
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) { return (int)::SendMessage(m_hWnd, CB_SETITEMDATA, (WPARAM)nIndex, (LPARAM)dwItemData); }

// A failed lookup yields CB_ERR, thus a pointer with all bits set and not NULL. A stored value of
// -1 can't be told from that error.
void* CComboBox::GetItemDataPtr(int nIndex) const
{
	return reinterpret_cast<void*>(GetItemData(nIndex));
}

int CComboBox::SetItemDataPtr(int nIndex, void* pData)
{
	return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}

// lpszText must have room for GetLBTextLen(nIndex) characters plus the terminator; the message has
// no size argument.
int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const
{
	return (int)::SendMessage(m_hWnd, CB_GETLBTEXT, (WPARAM)nIndex, reinterpret_cast<LPARAM>(lpszText));
}

void CComboBox::GetLBText(int nIndex, CString& rString) const
{
	int nLen = GetLBTextLen(nIndex);
	// Covers both an empty item (0) and a bad index (CB_ERR, -1), so the caller gets an empty
	// string in either case.
	if (nLen <= 0)
	{
		rString.Empty();
		return;
	}
	LPTSTR pBuf = rString.GetBufferSetLength(nLen);
	int nGot = GetLBText(nIndex, pBuf);
	// Sets the final length from what was really copied: an item "Apple" gives nLen 5 and nGot 5.
	// CB_ERR, or a count beyond the buffer length, falls back to an empty string.
	rString.ReleaseBuffer(nGot > 0 && nGot <= nLen ? nGot : 0);
}

int CComboBox::GetLBTextLen(int nIndex) const { return (int)::SendMessage(m_hWnd, CB_GETLBTEXTLEN, (WPARAM)nIndex, 0); }
// Index -1 addresses the selection field instead of the list items.
int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight) { return (int)::SendMessage(m_hWnd, CB_SETITEMHEIGHT, (WPARAM)nIndex, MAKELONG(cyItemHeight, 0)); }
int CComboBox::GetItemHeight(int nIndex) const { return (int)::SendMessage(m_hWnd, CB_GETITEMHEIGHT, (WPARAM)nIndex, 0); }
int CComboBox::GetDroppedState() const { return (int)::SendMessage(m_hWnd, CB_GETDROPPEDSTATE, 0, 0); }
void CComboBox::ShowDropDown(BOOL bShowIt) { ::SendMessage(m_hWnd, CB_SHOWDROPDOWN, (WPARAM)bShowIt, 0); }

void CComboBox::GetDroppedControlRect(LPRECT lprect) const
{
	::SendMessage(m_hWnd, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(lprect));
}

int CComboBox::SetDroppedWidth(UINT nWidth) { return (int)::SendMessage(m_hWnd, CB_SETDROPPEDWIDTH, nWidth, 0); }
int CComboBox::GetDroppedWidth() const { return (int)::SendMessage(m_hWnd, CB_GETDROPPEDWIDTH, 0, 0); }
int CComboBox::GetTopIndex() const { return (int)::SendMessage(m_hWnd, CB_GETTOPINDEX, 0, 0); }
int CComboBox::SetTopIndex(int nIndex) { return (int)::SendMessage(m_hWnd, CB_SETTOPINDEX, (WPARAM)nIndex, 0); }

BOOL CComboBox::GetComboBoxInfo(PCOMBOBOXINFO pcbi) const
{
	// The system checks cbSize and fails the call if it is not set. Other members need no
	// preparation.
	pcbi->cbSize = sizeof(COMBOBOXINFO);
	return ::GetComboBoxInfo(m_hWnd, pcbi);
}

// Returns the index of the new item; with CBS_SORT this depends on the sort order, so use the
// result rather than assuming the end.
int CComboBox::AddString(LPCTSTR lpszString)
{
	return (int)::SendMessage(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszString));
}

int CComboBox::DeleteString(UINT nIndex) { return (int)::SendMessage(m_hWnd, CB_DELETESTRING, nIndex, 0); }

// Index -1 appends. The list is not sorted afterwards, even with CBS_SORT.
int CComboBox::InsertString(int nIndex, LPCTSTR lpszString)
{
	return (int)::SendMessage(m_hWnd, CB_INSERTSTRING, (WPARAM)nIndex, reinterpret_cast<LPARAM>(lpszString));
}

void CComboBox::ResetContent() { ::SendMessage(m_hWnd, CB_RESETCONTENT, 0, 0); }

// Matches the start of an item without regard to case. The search begins after nStartAfter and
// wraps round to the top; -1 searches from the first item.
int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const
{
	return (int)::SendMessage(m_hWnd, CB_FINDSTRING, (WPARAM)nStartAfter, reinterpret_cast<LPARAM>(lpszString));
}

int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
	return (int)::SendMessage(m_hWnd, CB_FINDSTRINGEXACT, (WPARAM)nIndexStart, reinterpret_cast<LPARAM>(lpszFind));
}

int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString)
{
	return (int)::SendMessage(m_hWnd, CB_SELECTSTRING, (WPARAM)nStartAfter, reinterpret_cast<LPARAM>(lpszString));
}

void CComboBox::Clear() { ::SendMessage(m_hWnd, WM_CLEAR, 0, 0); }
void CComboBox::Copy() { ::SendMessage(m_hWnd, WM_COPY, 0, 0); }
void CComboBox::Cut() { ::SendMessage(m_hWnd, WM_CUT, 0, 0); }
void CComboBox::Paste() { ::SendMessage(m_hWnd, WM_PASTE, 0, 0); }

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// 0 means equal, so a sorted owner-draw list without strings gets no useful order unless a derived
// class overrides this.
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}

// The owner-draw family reaches the control's virtual functions before the reflect entries.
BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
	switch (message)
	{
	case WM_DRAWITEM:
		DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
		break;
	case WM_MEASUREITEM:
		MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
		break;
	case WM_COMPAREITEM:
		{
			// The comparison result has to travel back through pResult as the answer to
			// WM_COMPAREITEM; the TRUE returned below just says the message was handled.
			int nResult = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
			if (pResult != NULL)
				*pResult = nResult;
		}
		break;
	case WM_DELETEITEM:
		DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
		break;
	default:
		return CWnd::OnChildNotify(message, wParam, lParam, pResult);
	}
	return TRUE;
}

// ---------------------------------------------------------------------------------------------
// CListBox

IMPLEMENT_DYNAMIC(CListBox, CWnd)

CListBox::CListBox() {}
CListBox::~CListBox() {}

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
	return CWnd::Create(L"LISTBOX", NULL, dwStyle, rect, pParentWnd, nID);
}

int CListBox::GetCount() const { return (int)::SendMessage(m_hWnd, LB_GETCOUNT, 0, 0); }
int CListBox::GetHorizontalExtent() const { return (int)::SendMessage(m_hWnd, LB_GETHORIZONTALEXTENT, 0, 0); }
// The list box does not measure its items, so the program must set the width in pixels before a
// horizontal scroll bar (WS_HSCROLL) can be of use.
void CListBox::SetHorizontalExtent(int cxExtent) { ::SendMessage(m_hWnd, LB_SETHORIZONTALEXTENT, (WPARAM)cxExtent, 0); }
int CListBox::GetTopIndex() const { return (int)::SendMessage(m_hWnd, LB_GETTOPINDEX, 0, 0); }
int CListBox::SetTopIndex(int nIndex) { return (int)::SendMessage(m_hWnd, LB_SETTOPINDEX, (WPARAM)nIndex, 0); }
DWORD_PTR CListBox::GetItemData(int nIndex) const { return (DWORD_PTR)::SendMessage(m_hWnd, LB_GETITEMDATA, (WPARAM)nIndex, 0); }
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) { return (int)::SendMessage(m_hWnd, LB_SETITEMDATA, (WPARAM)nIndex, (LPARAM)dwItemData); }

void* CListBox::GetItemDataPtr(int nIndex) const
{
	return reinterpret_cast<void*>(GetItemData(nIndex));
}

int CListBox::SetItemDataPtr(int nIndex, void* pData)
{
	return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}

int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const
{
	return (int)::SendMessage(m_hWnd, LB_GETITEMRECT, (WPARAM)nIndex, reinterpret_cast<LPARAM>(lpRect));
}

UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const
{
	// The point is in client coordinates. The low word of the answer is the nearest item and the
	// high word tells whether the point lies outside: 0x00010004 gives index 4 with bOutside TRUE.
	// Indexes above 65535 can't be expressed this way.
	DWORD dw = (DWORD)::SendMessage(m_hWnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
	bOutside = HIWORD(dw) != 0;
	return LOWORD(dw);
}

int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight) { return (int)::SendMessage(m_hWnd, LB_SETITEMHEIGHT, (WPARAM)nIndex, MAKELONG(cyItemHeight, 0)); }
int CListBox::GetItemHeight(int nIndex) const { return (int)::SendMessage(m_hWnd, LB_GETITEMHEIGHT, (WPARAM)nIndex, 0); }
int CListBox::GetSel(int nIndex) const { return (int)::SendMessage(m_hWnd, LB_GETSEL, (WPARAM)nIndex, 0); }

int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const
{
	return (int)::SendMessage(m_hWnd, LB_GETTEXT, (WPARAM)nIndex, reinterpret_cast<LPARAM>(lpszBuffer));
}

void CListBox::GetText(int nIndex, CString& rString) const
{
	// Same scheme as in the combo box: the length is asked first, an empty item or a bad index
	// empties the string, and the copied count sets the final length.
	int nLen = GetTextLen(nIndex);
	if (nLen <= 0)
	{
		rString.Empty();
		return;
	}
	LPTSTR pBuf = rString.GetBufferSetLength(nLen);
	int nGot = GetText(nIndex, pBuf);
	rString.ReleaseBuffer(nGot > 0 && nGot <= nLen ? nGot : 0);
}

int CListBox::GetTextLen(int nIndex) const { return (int)::SendMessage(m_hWnd, LB_GETTEXTLEN, (WPARAM)nIndex, 0); }
int CListBox::GetCurSel() const { return (int)::SendMessage(m_hWnd, LB_GETCURSEL, 0, 0); }
// Meant for single-selection lists, where -1 clears the selection; use SetSel for multiple
// selection.
int CListBox::SetCurSel(int nSelect) { return (int)::SendMessage(m_hWnd, LB_SETCURSEL, (WPARAM)nSelect, 0); }
// The state goes in wParam and the index in lParam, the reverse of the parameter order. Works for
// multiple-selection lists, where index -1 changes every item.
int CListBox::SetSel(int nIndex, BOOL bSelect) { return (int)::SendMessage(m_hWnd, LB_SETSEL, (WPARAM)bSelect, (LPARAM)nIndex); }
int CListBox::GetSelCount() const { return (int)::SendMessage(m_hWnd, LB_GETSELCOUNT, 0, 0); }

// rgIndex must have room for nMaxItems ints. The result is the number stored, or LB_ERR for a
// single-selection list.
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const
{
	return (int)::SendMessage(m_hWnd, LB_GETSELITEMS, (WPARAM)nMaxItems, reinterpret_cast<LPARAM>(rgIndex));
}

int CListBox::GetCaretIndex() const { return (int)::SendMessage(m_hWnd, LB_GETCARETINDEX, 0, 0); }
// TRUE for bScroll is satisfied once the item is partly visible, while FALSE scrolls until it is
// fully visible.
int CListBox::SetCaretIndex(int nIndex, BOOL bScroll) { return (int)::SendMessage(m_hWnd, LB_SETCARETINDEX, (WPARAM)nIndex, MAKELONG(bScroll, 0)); }

int CListBox::AddString(LPCTSTR lpszItem)
{
	return (int)::SendMessage(m_hWnd, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(lpszItem));
}

int CListBox::DeleteString(UINT nIndex) { return (int)::SendMessage(m_hWnd, LB_DELETESTRING, nIndex, 0); }

int CListBox::InsertString(int nIndex, LPCTSTR lpszItem)
{
	return (int)::SendMessage(m_hWnd, LB_INSERTSTRING, (WPARAM)nIndex, reinterpret_cast<LPARAM>(lpszItem));
}

void CListBox::ResetContent() { ::SendMessage(m_hWnd, LB_RESETCONTENT, 0, 0); }

int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const
{
	return (int)::SendMessage(m_hWnd, LB_FINDSTRING, (WPARAM)nStartAfter, reinterpret_cast<LPARAM>(lpszItem));
}

int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const
{
	return (int)::SendMessage(m_hWnd, LB_FINDSTRINGEXACT, (WPARAM)nIndexStart, reinterpret_cast<LPARAM>(lpszFind));
}

int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem)
{
	return (int)::SendMessage(m_hWnd, LB_SELECTSTRING, (WPARAM)nStartAfter, reinterpret_cast<LPARAM>(lpszItem));
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}

// The parent receives the owner-draw messages, so they arrive here when passed back to the list.
// The four handled ones skip the base class and return TRUE; WM_COMPAREITEM alone delivers a value
// through pResult.
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
	switch (message)
	{
	case WM_DRAWITEM:
		DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
		break;
	case WM_MEASUREITEM:
		MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
		break;
	case WM_COMPAREITEM:
		{
			int nResult = CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
			if (pResult != NULL)
				*pResult = nResult;
		}
		break;
	case WM_DELETEITEM:
		DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam));
		break;
	default:
		return CWnd::OnChildNotify(message, wParam, lParam, pResult);
	}
	return TRUE;
}

// ---------------------------------------------------------------------------------------------
// CScrollBar

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

CScrollBar::CScrollBar() {}
CScrollBar::~CScrollBar() {}

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
	return CWnd::Create(L"SCROLLBAR", NULL, dwStyle, rect, pParentWnd, nID);
}

// SB_CTL says that m_hWnd is itself the scroll bar, not a window with a bar at its edge. The :: is
// needed to reach the system function, as the member has the same name.
int CScrollBar::GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw) { return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw); }
void CScrollBar::GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const { ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos); }
void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw) { ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw); }
void CScrollBar::ShowScrollBar(BOOL bShow) { ::ShowScrollBar(m_hWnd, SB_CTL, bShow); }
BOOL CScrollBar::EnableScrollBar(UINT nArrowFlags) { return ::EnableScrollBar(m_hWnd, SB_CTL, nArrowFlags); }

// The caller chooses through fMask which members are applied. The system function returns the
// thumb position, where 0 is a normal value, so it is not used as a success flag.
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
	lpScrollInfo->cbSize = sizeof(*lpScrollInfo);
	::SetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo, bRedraw);
	return TRUE;
}

// Size and mask are filled in here, so the caller may pass an uninitialised structure; read just
// the members named by nMask, and only after TRUE.
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask)
{
	lpScrollInfo->cbSize = sizeof(*lpScrollInfo);
	lpScrollInfo->fMask = nMask;
	return ::GetScrollInfo(m_hWnd, SB_CTL, lpScrollInfo);
}

// Highest position the thumb can reach by scrolling. The page takes up the end of the range: with
// 0 to 99 and a page of 10, it is 99 - 9 = 90.
int CScrollBar::GetScrollLimit()
{
	int nMin = 0, nMax = 0;
	GetScrollRange(&nMin, &nMax);
	SCROLLINFO info;
	// nPage is read after the call has succeeded, because info is not initialised before. A page
	// of 0 or 1 takes nothing off the range, and a failed call leaves the plain maximum.
	if (GetScrollInfo(&info, SIF_PAGE) && info.nPage > 1)
		nMax -= (int)info.nPage - 1;
	return nMax;
}
