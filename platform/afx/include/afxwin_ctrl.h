// Wrappers of the standard controls: each member is the control's message. Included by
// afxwin.h.
//
// Owner-drawn buttons, combo boxes and list boxes get the parent's WM_DRAWITEM,
// WM_MEASUREITEM, WM_COMPAREITEM and WM_DELETEITEM through reflection: the virtual DrawItem,
// MeasureItem, CompareItem and DeleteItem of the control's object.
#pragma once

class AFX_API CStatic : public CWnd
{
	DECLARE_DYNAMIC(CStatic)
public:
	CStatic();
	virtual ~CStatic();
	// The control reports clicks to its parent only when dwStyle has SS_NOTIFY. Statics that share
	// an id cannot be told apart by it, so give one that is looked up later an id of its own.
	virtual BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
		UINT nID = 0xffff);

	// Needs the SS_ICON style. Answers the icon shown before, which the control does not destroy;
	// whoever created it still has to.
	HICON SetIcon(HICON hIcon);
	HICON GetIcon() const;
	HBITMAP SetBitmap(HBITMAP hBitmap);
	HBITMAP GetBitmap() const;
	HCURSOR SetCursor(HCURSOR hCursor);
	HCURSOR GetCursor();
};

class AFX_API CButton : public CWnd
{
	DECLARE_DYNAMIC(CButton)
public:
	CButton();
	virtual ~CButton();
	virtual BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
		UINT nID);

	// A set of bits, not one value: the check state is combined with flags such as BST_PUSHED and
	// BST_FOCUS, so mask it instead of comparing the whole.
	UINT GetState() const;
	// Changes the pressed look alone; the parent gets no click notification.
	void SetState(BOOL bHighlight);
	int GetCheck() const;
	// 0 is unchecked, 1 checked and 2 indeterminate, the last for three-state buttons. Checking a
	// radio button this way does not uncheck the others of its group; the caller does that.
	void SetCheck(int nCheck);
	// The BS_ type in the low byte of the style.
	UINT GetButtonStyle() const;
	void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
	HICON SetIcon(HICON hIcon);
	HICON GetIcon() const;
	HBITMAP SetBitmap(HBITMAP hBitmap);
	HBITMAP GetBitmap() const;
	HCURSOR SetCursor(HCURSOR hCursor);
	HCURSOR GetCursor();

	// Draws a BS_OWNERDRAW button; the default draws nothing.
	virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
	// Messages reflected from the parent arrive here, and WM_DRAWITEM goes on to DrawItem. An
	// override should pass what it does not handle to the base, or DrawItem is no longer reached.
	virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};

class AFX_API CEdit : public CWnd
{
	DECLARE_DYNAMIC(CEdit)
public:
	CEdit();
	virtual ~CEdit();
	virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

	BOOL CanUndo() const;
	int GetLineCount() const;
	BOOL GetModify() const;
	void SetModify(BOOL bModified = TRUE);
	void GetRect(LPRECT lpRect) const;
	// Packs the start into the low word and the end, the first character after the selection, into
	// the high word: characters 3 to 6 give 0x00070003. Positions above 65535 do not fit; use the
	// two-integer form for long texts.
	DWORD GetSel() const;
	void GetSel(int& nStartChar, int& nEndChar) const;
	// The line's text, not terminated by the control; terminated here when there is room.
	int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
	// The caller has put the buffer's size in characters into its first WORD.
	int GetLine(int nIndex, LPTSTR lpszBuffer) const;
	UINT GetLimitText() const;
	// Limits what the user can enter; text set by the program may be longer and is not cut.
	void SetLimitText(UINT nMax);
	void LimitText(int nChars = 0);
	int LineFromChar(int nIndex = -1) const;
	// Answers the index of the line's first character; -1 means the line with the caret. A line
	// past the end gives -1.
	int LineIndex(int nLine = -1) const;
	// EM_LINELENGTH reads its argument as a character index, not a line number, so the length of
	// the third line is LineLength(LineIndex(2)).
	int LineLength(int nLine = -1) const;
	void LineScroll(int nLines, int nChars = 0);
	int GetFirstVisibleLine() const;
	void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
	void SetPasswordChar(TCHAR ch);
	TCHAR GetPasswordChar() const;
	void SetRect(LPCRECT lpRect);
	// Selects and scrolls the caret into view unless bNoScroll.
	void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
	// 0 and -1 select the whole text; a start of -1 removes the selection.
	void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
	BOOL SetReadOnly(BOOL bReadOnly = TRUE);
	void SetMargins(UINT nLeft, UINT nRight);
	// Left margin in the low word, right in the high word: 4 and 6 pixels give 0x00060004.
	DWORD GetMargins() const;
	void EmptyUndoBuffer();
	BOOL Undo();
	void Clear();
	void Copy();
	void Cut();
	void Paste();
};

class AFX_API CComboBox : public CWnd
{
	DECLARE_DYNAMIC(CComboBox)
public:
	CComboBox();
	virtual ~CComboBox();
	virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

	int GetCount() const;
	int GetCurSel() const;
	// -1 clears the selection. The parent gets no CBN_SELCHANGE for a change made here, so the
	// caller must update whatever depends on it.
	int SetCurSel(int nSelect);
	DWORD GetEditSel() const;
	BOOL SetEditSel(int nStartChar, int nEndChar);
	BOOL LimitText(int nMaxChars);
	// CB_ERR is -1 too, so a stored value of -1 cannot be told from a failure.
	DWORD_PTR GetItemData(int nIndex) const;
	int SetItemData(int nIndex, DWORD_PTR dwItemData);
	void* GetItemDataPtr(int nIndex) const;
	// Uses the same per-item value as SetItemData, so one overwrites the other. The control does
	// not free pData.
	int SetItemDataPtr(int nIndex, void* pData);
	// The buffer needs room for GetLBTextLen(nIndex) + 1 characters, as the control is given no
	// size to check.
	int GetLBText(int nIndex, LPTSTR lpszText) const;
	void GetLBText(int nIndex, CString& rString) const;
	int GetLBTextLen(int nIndex) const;
	int SetItemHeight(int nIndex, UINT cyItemHeight);
	int GetItemHeight(int nIndex) const;
	int GetDroppedState() const;
	void ShowDropDown(BOOL bShowIt = TRUE);
	void GetDroppedControlRect(LPRECT lprect) const;
	int SetDroppedWidth(UINT nWidth);
	int GetDroppedWidth() const;
	int GetTopIndex() const;
	int SetTopIndex(int nIndex);
	BOOL GetComboBoxInfo(PCOMBOBOXINFO pcbi) const;

	int AddString(LPCTSTR lpszString);
	int DeleteString(UINT nIndex);
	// Inserts at nIndex even in a sorted box, or at the end for -1; AddString is the one that
	// keeps the sort order.
	int InsertString(int nIndex, LPCTSTR lpszString);
	void ResetContent();
	// Matches a prefix regardless of case, starting after nStartAfter and wrapping round to the
	// top; -1 searches from the first item.
	int FindString(int nStartAfter, LPCTSTR lpszString) const;
	int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
	int SelectString(int nStartAfter, LPCTSTR lpszString);
	void Clear();
	void Copy();
	void Cut();
	void Paste();

	// Owner-drawn combo boxes; the defaults do nothing (CompareItem answers 0).
	virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
	// A fixed-height box asks once, while it is being created; a variable-height one asks for each
	// item.
	virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
	// Answers -1, 0 or 1 for the order of two items. A sorted owner-drawn box without stored
	// strings needs an override, since 0 makes all items equal.
	virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
	virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);

protected:
	virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};

class AFX_API CListBox : public CWnd
{
	DECLARE_DYNAMIC(CListBox)
public:
	CListBox();
	virtual ~CListBox();
	virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

	int GetCount() const;
	int GetHorizontalExtent() const;
	// Width in pixels that can be scrolled to. The list box does not work it out from its items,
	// so the caller must raise it for longer text.
	void SetHorizontalExtent(int cxExtent);
	int GetTopIndex() const;
	int SetTopIndex(int nIndex);
	DWORD_PTR GetItemData(int nIndex) const;
	int SetItemData(int nIndex, DWORD_PTR dwItemData);
	void* GetItemDataPtr(int nIndex) const;
	int SetItemDataPtr(int nIndex, void* pData);
	int GetItemRect(int nIndex, LPRECT lpRect) const;
	// The item nearest to pt (client coordinates); bOutside tells that pt is outside all items.
	UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;
	int SetItemHeight(int nIndex, UINT cyItemHeight);
	int GetItemHeight(int nIndex) const;
	int GetSel(int nIndex) const;
	int GetText(int nIndex, LPTSTR lpszBuffer) const;
	void GetText(int nIndex, CString& rString) const;
	int GetTextLen(int nIndex) const;
	int GetCurSel() const;
	// For single-selection list boxes; multiple-selection ones use SetSel, where index -1 applies
	// to every item.
	int SetCurSel(int nSelect);
	int SetSel(int nIndex, BOOL bSelect = TRUE);
	int GetSelCount() const;
	int GetSelItems(int nMaxItems, LPINT rgIndex) const;
	int GetCaretIndex() const;
	int SetCaretIndex(int nIndex, BOOL bScroll = TRUE);

	int AddString(LPCTSTR lpszItem);
	int DeleteString(UINT nIndex);
	int InsertString(int nIndex, LPCTSTR lpszItem);
	void ResetContent();
	int FindString(int nStartAfter, LPCTSTR lpszItem) const;
	int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
	int SelectString(int nStartAfter, LPCTSTR lpszItem);

	// Owner-drawn list boxes; the defaults do nothing (CompareItem answers 0).
	virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
	virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
	virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct);
	virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);

protected:
	virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};

// The control does not keep the thumb where the user drags it: the parent's scroll handler must
// set the new position with SetScrollPos or SetScrollInfo.
class AFX_API CScrollBar : public CWnd
{
	DECLARE_DYNAMIC(CScrollBar)
public:
	CScrollBar();
	virtual ~CScrollBar();
	virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

	int GetScrollPos() const;
	int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
	void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const;
	void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
	void ShowScrollBar(BOOL bShow = TRUE);
	BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH);
	BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
	// Gives full 32-bit positions, while the scroll messages carry just 16 bits of the thumb
	// position.
	BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
	// The page size lowers the greatest reachable position: a range of 0 to 99 with a page of 10
	// ends at 90.
	int GetScrollLimit();
};
