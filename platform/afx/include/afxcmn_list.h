// CImageList, CHeaderCtrl and CListCtrl. Included by afxcmn.h.
//
// Each member is the control's message (or the image-list function) and answers what it
// answers. Owner-drawn list views and header items get the parent's WM_DRAWITEM and
// WM_MEASUREITEM through reflection: the virtual DrawItem and MeasureItem of the control's
// object. Notifications (NM_CUSTOMDRAW, LVN_COLUMNCLICK, ...) reach ON_NOTIFY_REFLECT entries
// the same way; the header's own notifications go to the list window, which offers them to the
// header's object before its message map and the list view's window procedure.
#pragma once

// ---------------------------------------------------------------------------------------------
// CImageList: an image list, bound to its object through the thread's HIMAGELIST handle map.
// The object owns its list: the destructor destroys a list that is still attached.

class AFX_API CImageList : public CObject
{
	DECLARE_DYNCREATE(CImageList)
public:
	CImageList();
	virtual ~CImageList();

	HIMAGELIST m_hImageList;

	HIMAGELIST GetSafeHandle() const { return AfxIsNullThis(this) ? NULL : m_hImageList; }
	operator HIMAGELIST() const { return GetSafeHandle(); }

	// The permanent object of the list, else a temporary of this thread (it never destroys
	// the list).
	static CImageList* PASCAL FromHandle(HIMAGELIST hImageList);
	static CImageList* PASCAL FromHandlePermanent(HIMAGELIST hImageList);
	static void PASCAL DeleteTempMap();

	// Creation. The bitmap forms load the bitmap from the resource chain, cut it into images
	// cx wide and as high as the bitmap, and take crMask as transparent (CLR_NONE: no mask).
	// FALSE when the object already holds a list or the list cannot be made.
	BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
	BOOL Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask);
	BOOL Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask);
	// A copy of the list (ImageList_Duplicate).
	BOOL Create(CImageList* pImageList);

	BOOL Attach(HIMAGELIST hImageList);
	HIMAGELIST Detach();
	BOOL DeleteImageList();

	int GetImageCount() const;
	BOOL SetImageCount(UINT uNewCount);
	BOOL GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const;
	BOOL GetIconSize(int* cx, int* cy) const;
	COLORREF SetBkColor(COLORREF cr);
	COLORREF GetBkColor() const;

	// The index of the first image added, -1 on failure.
	int Add(CBitmap* pbmImage, CBitmap* pbmMask);
	int Add(CBitmap* pbmImage, COLORREF crMask);
	int Add(HICON hIcon);
	BOOL Remove(int nImage);
	BOOL Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask);
	int Replace(int nImage, HICON hIcon);
	HICON ExtractIcon(int nImage);

	// ILD_ styles; ILD_TRANSPARENT draws through the mask.
	BOOL Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle);

private:
	CImageList(const CImageList&) = delete;
	CImageList& operator=(const CImageList&) = delete;
};

// ---------------------------------------------------------------------------------------------
// CHeaderCtrl

class AFX_API CHeaderCtrl : public CWnd
{
	DECLARE_DYNAMIC(CHeaderCtrl)
public:
	CHeaderCtrl();
	virtual ~CHeaderCtrl();
	virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

	int GetItemCount() const;
	BOOL GetItem(int nPos, HDITEM* pHeaderItem) const;
	BOOL SetItem(int nPos, HDITEM* pHeaderItem);
	// The index of the new item, -1 on failure.
	int InsertItem(int nPos, HDITEM* phdi);
	BOOL DeleteItem(int nPos);
	BOOL GetItemRect(int nIndex, LPRECT lpRect) const;
	// The header's place and window position inside pHeaderLayout->prc.
	BOOL Layout(HDLAYOUT* pHeaderLayout);
	int HitTest(LPHDHITTESTINFO pHeaderHitTestInfo);
	int OrderToIndex(int nOrder) const;
	BOOL GetOrderArray(LPINT piArray, int iCount) const;
	BOOL SetOrderArray(int iCount, LPINT piArray);
	CImageList* GetImageList() const;
	CImageList* SetImageList(CImageList* pImageList);

	// Draws an HDF_OWNERDRAW item; the default draws nothing.
	virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
	virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};

// ---------------------------------------------------------------------------------------------
// CListCtrl

class AFX_API CListCtrl : public CWnd
{
	DECLARE_DYNAMIC(CListCtrl)
public:
	CListCtrl();
	virtual ~CListCtrl();
	virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

	// Colours.
	COLORREF GetBkColor() const;
	BOOL SetBkColor(COLORREF cr);
	COLORREF GetTextColor() const;
	BOOL SetTextColor(COLORREF cr);
	COLORREF GetTextBkColor() const;
	BOOL SetTextBkColor(COLORREF cr);

	// LVS_EX_ styles: SetExtendedStyle sets them all and answers the previous ones.
	DWORD GetExtendedStyle() const;
	DWORD SetExtendedStyle(DWORD dwNewStyle);

	// LVSIL_NORMAL, LVSIL_SMALL or LVSIL_STATE; the list the control had before.
	CImageList* GetImageList(int nImageList) const;
	CImageList* SetImageList(CImageList* pImageList, int nImageListType);

	// The list's header (the header's object when one is bound, else a temporary).
	CHeaderCtrl* GetHeaderCtrl() const;

	// Columns.
	int InsertColumn(int nCol, const LVCOLUMN* pColumn);
	// nSubItem -1: the column's own index.
	int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT,
		int nWidth = -1, int nSubItem = -1);
	BOOL DeleteColumn(int nCol);
	BOOL GetColumn(int nCol, LVCOLUMN* pColumn) const;
	BOOL SetColumn(int nCol, const LVCOLUMN* pColumn);
	int GetColumnWidth(int nCol) const;
	BOOL SetColumnWidth(int nCol, int cx);

	// Items.
	int GetItemCount() const;
	BOOL SetItemCount(int nItems);
	BOOL GetItem(LVITEM* pItem) const;
	BOOL SetItem(const LVITEM* pItem);
	BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
		UINT nStateMask, LPARAM lParam);
	// The index of the new item, -1 on failure.
	int InsertItem(const LVITEM* pItem);
	int InsertItem(int nItem, LPCTSTR lpszItem);
	int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
	int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask,
		int nImage, LPARAM lParam);
	BOOL DeleteItem(int nItem);
	BOOL DeleteAllItems();
	BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
	// The text copied into the buffer (terminated, cut to nLen - 1); its length.
	int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
	CString GetItemText(int nItem, int nSubItem) const;
	BOOL SetItemData(int nItem, DWORD_PTR dwData);
	DWORD_PTR GetItemData(int nItem) const;
	BOOL SetItemState(int nItem, LVITEM* pItem);
	BOOL SetItemState(int nItem, UINT nState, UINT nMask);
	UINT GetItemState(int nItem, UINT nMask) const;
	// The index of the item found from after nStart (-1: from the start), -1 when none.
	int FindItem(LVFINDINFO* pFindInfo, int nStart = -1) const;
	// LVNI_ flags from nItem (-1: from the start); -1 when none.
	int GetNextItem(int nItem, int nFlags) const;
	UINT GetSelectedCount() const;
	POSITION GetFirstSelectedItemPosition() const;
	int GetNextSelectedItem(POSITION& pos) const;

	// Geometry and view. nCode / nArea: LVIR_BOUNDS, LVIR_ICON, LVIR_LABEL, LVIR_SELECTBOUNDS.
	BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
	BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const;
	BOOL GetItemPosition(int nItem, LPPOINT lpPoint) const;
	int GetTopIndex() const;
	int GetCountPerPage() const;
	BOOL EnsureVisible(int nItem, BOOL bPartialOK);
	BOOL Scroll(CSize size);
	BOOL RedrawItems(int nFirst, int nLast);
	BOOL Update(int nItem);
	// The item at a client point, -1 when none; pFlags receives LVHT_ flags.
	int HitTest(CPoint pt, UINT* pFlags = NULL) const;
	int HitTest(LVHITTESTINFO* pHitTestInfo) const;
	int SubItemHitTest(LPLVHITTESTINFO pInfo);

	// The list view calls pfnCompare(lParam1, lParam2, dwData) with the items' data.
	BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);
	// The same with the items' indices in place of their data.
	BOOL SortItemsEx(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);

	// An LVS_OWNERDRAWFIXED report list draws its rows here; the default draws nothing.
	virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
	// The row height of an owner-drawn list; the default keeps the control's own.
	virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

protected:
	virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};
