// CTreeCtrl. Included by afxcmn.h.
//
// Each member is the tree view's message and answers what it answers; items are HTREEITEM
// handles, NULL for none.
#pragma once

class AFX_API CTreeCtrl : public CWnd
{
	DECLARE_DYNAMIC(CTreeCtrl)
public:
	CTreeCtrl();
	virtual ~CTreeCtrl();
	virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

	// Items. The new item's handle, NULL on failure.
	HTREEITEM InsertItem(LPTVINSERTSTRUCT lpInsertStruct);
	HTREEITEM InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage,
		UINT nState, UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
	HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT,
		HTREEITEM hInsertAfter = TVI_LAST);
	HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage,
		HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
	// The item and everything below it.
	BOOL DeleteItem(HTREEITEM hItem);
	BOOL DeleteAllItems();

	BOOL GetItem(TVITEM* pItem) const;
	BOOL SetItem(TVITEM* pItem);
	CString GetItemText(HTREEITEM hItem) const;
	BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
	DWORD_PTR GetItemData(HTREEITEM hItem) const;
	BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
	UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
	BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
	BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
	BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
	BOOL ItemHasChildren(HTREEITEM hItem) const;
	// The item's rectangle; the text's alone when bTextOnly.
	BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;

	// Walking the tree (TVGN_ codes).
	HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
	HTREEITEM GetChildItem(HTREEITEM hItem) const;
	HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
	HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
	HTREEITEM GetParentItem(HTREEITEM hItem) const;
	HTREEITEM GetRootItem() const;
	HTREEITEM GetFirstVisibleItem() const;
	HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const;
	HTREEITEM GetSelectedItem() const;
	HTREEITEM GetDropHilightItem() const;

	UINT GetCount() const;
	UINT GetVisibleCount() const;
	UINT GetIndent() const;
	void SetIndent(UINT nIndent);

	// TVE_EXPAND, TVE_COLLAPSE, TVE_TOGGLE.
	BOOL Expand(HTREEITEM hItem, UINT nCode);
	BOOL Select(HTREEITEM hItem, UINT nCode);
	BOOL SelectItem(HTREEITEM hItem);
	BOOL SelectDropTarget(HTREEITEM hItem);
	BOOL SelectSetFirstVisible(HTREEITEM hItem);
	BOOL EnsureVisible(HTREEITEM hItem);
	// The item at a client point, NULL when none; pFlags receives TVHT_ flags.
	HTREEITEM HitTest(CPoint pt, UINT* pFlags = NULL) const;
	HTREEITEM HitTest(TVHITTESTINFO* pHitTestInfo) const;
	BOOL SortChildren(HTREEITEM hItem);

	// TVSIL_NORMAL or TVSIL_STATE; the list the control had before.
	CImageList* GetImageList(int nImageList) const;
	CImageList* SetImageList(CImageList* pImageList, int nImageListType);
};
