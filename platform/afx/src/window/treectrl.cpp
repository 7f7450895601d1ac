// CTreeCtrl: a thin wrapper of the tree-view messages.
#include "wndinternal.h"
#include "afxcmn.h"

// Turns method calls into tree-view messages sent to m_hWnd, so the items and their state live in
// the control and nothing is cached here. Item properties pass through GetItem and SetItem with a
// TVITEM whose mask names the fields that count. Navigation goes through GetNextItem, and
// selection, drop highlight and scrolling to a first item go through Select, each told apart by a
// TVGN code. The window must exist before these calls; Create makes it.
IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

CTreeCtrl::CTreeCtrl() {}
CTreeCtrl::~CTreeCtrl() {}

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
	// The tree-view class has to be registered before a window of it can be created; the first
	// member tells the system the structure's size.
	INITCOMMONCONTROLSEX icc = { sizeof(icc), ICC_TREEVIEW_CLASSES };
	::InitCommonControlsEx(&icc);
	return CWnd::Create(WC_TREEVIEW, NULL, dwStyle, rect, pParentWnd, nID);
}

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT lpInsertStruct)
{
	return reinterpret_cast<HTREEITEM>(::SendMessage(m_hWnd, TVM_INSERTITEM, 0,
		reinterpret_cast<LPARAM>(lpInsertStruct)));
}

HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage,
	UINT nState, UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
	TVINSERTSTRUCT tvis = {};
	tvis.hParent = hParent;
	tvis.hInsertAfter = hInsertAfter;
	// The control reads only the members named in the mask, which is why the shorter overloads can
	// pass zeros for the rest.
	tvis.item.mask = nMask;
	// The cast only satisfies the structure's type, since it serves reading and writing alike;
	// insertion does not write to the text.
	tvis.item.pszText = const_cast<LPTSTR>(lpszItem);
	tvis.item.iImage = nImage;
	tvis.item.iSelectedImage = nSelectedImage;
	tvis.item.state = nState;
	tvis.item.stateMask = nStateMask;
	tvis.item.lParam = lParam;
	return InsertItem(&tvis);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
	return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage,
	HTREEITEM hParent, HTREEITEM hInsertAfter)
{
	return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage,
		0, 0, 0, hParent, hInsertAfter);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem)
{
	return (BOOL)::SendMessage(m_hWnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(hItem));
}

BOOL CTreeCtrl::DeleteAllItems()
{
	// TVI_ROOT in place of an item handle removes the whole tree.
	return (BOOL)::SendMessage(m_hWnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}

BOOL CTreeCtrl::GetItem(TVITEM* pItem) const
{
	return (BOOL)::SendMessage(m_hWnd, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(pItem));
}

BOOL CTreeCtrl::SetItem(TVITEM* pItem)
{
	return (BOOL)::SendMessage(m_hWnd, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(pItem));
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
	// The buffer grows until the text fits with room to spare.
	CString strText;
	// A 300-character text fills the first buffer with 256 characters, which may mean truncation,
	// so 512 is tried and 300 < 512 ends the loop. At 0x100000 the text is returned even if it was
	// cut.
	for (int nLen = 256; ; nLen *= 2)
	{
		TVITEM item = {};
		item.mask = TVIF_TEXT;
		item.hItem = hItem;
		item.pszText = strText.GetBufferSetLength(nLen);
		// The size counts the terminator, so up to nLen characters can arrive.
		item.cchTextMax = nLen + 1;
		item.pszText[0] = 0;
		if (!GetItem(&item))
		{
			// A failed query, such as for an invalid item, gives an empty string.
			strText.ReleaseBuffer(0);
			return strText;
		}
		// Without an argument the length is taken from the terminating null, which the fit test
		// below relies on.
		strText.ReleaseBuffer();
		if (strText.GetLength() < nLen || nLen >= 0x100000)
			return strText;
	}
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem)
{
	TVITEM item = {};
	item.mask = TVIF_TEXT;
	item.hItem = hItem;
	item.pszText = const_cast<LPTSTR>(lpszItem);
	return SetItem(&item);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
	TVITEM item = {};
	item.mask = TVIF_PARAM;
	item.hItem = hItem;
	// A failed query returns 0, which a caller cannot tell from a stored value of 0.
	if (!GetItem(&item))
		return 0;
	return (DWORD_PTR)item.lParam;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
	TVITEM item = {};
	item.mask = TVIF_PARAM;
	item.hItem = hItem;
	item.lParam = (LPARAM)dwData;
	return SetItem(&item);
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
	return (UINT)::SendMessage(m_hWnd, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(hItem),
		(LPARAM)nStateMask);
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
	TVITEM item = {};
	item.mask = TVIF_STATE;
	item.hItem = hItem;
	item.state = nState;
	// Only bits set in the mask change: state 0 with mask TVIS_BOLD clears bold, TVIS_BOLD in both
	// sets it, and other bits stay as they are.
	item.stateMask = nStateMask;
	return SetItem(&item);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const
{
	TVITEM item = {};
	item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
	item.hItem = hItem;
	// On failure both output arguments keep their old values.
	if (!GetItem(&item))
		return FALSE;
	nImage = item.iImage;
	nSelectedImage = item.iSelectedImage;
	return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage)
{
	TVITEM item = {};
	// Both images are always replaced; to change one, read the pair with GetItemImage and pass the
	// other back.
	item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
	item.hItem = hItem;
	item.iImage = nImage;
	item.iSelectedImage = nSelectedImage;
	return SetItem(&item);
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
	TVITEM item = {};
	item.mask = TVIF_CHILDREN;
	item.hItem = hItem;
	// FALSE stands for a failed query as well as for an item without children.
	if (!GetItem(&item))
		return FALSE;
	return item.cChildren != 0;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const
{
	// The item's handle goes in the rectangle's place.
	*reinterpret_cast<HTREEITEM*>(lpRect) = hItem;
	// The control overwrites the handle with the rectangle on success. On FALSE, as for an item
	// that is not visible, the rectangle holds handle bits and must not be used.
	return (BOOL)::SendMessage(m_hWnd, TVM_GETITEMRECT, (WPARAM)bTextOnly, reinterpret_cast<LPARAM>(lpRect));
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const
{
	return reinterpret_cast<HTREEITEM>(::SendMessage(m_hWnd, TVM_GETNEXTITEM, (WPARAM)nCode,
		reinterpret_cast<LPARAM>(hItem)));
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
// The root, first visible, selected and drop-highlighted items are properties of the whole tree,
// so no starting item is given.
HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(NULL, TVGN_ROOT); }
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const { return GetNextItem(NULL, TVGN_FIRSTVISIBLE); }
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(NULL, TVGN_CARET); }
HTREEITEM CTreeCtrl::GetDropHilightItem() const { return GetNextItem(NULL, TVGN_DROPHILITE); }

UINT CTreeCtrl::GetCount() const { return (UINT)::SendMessage(m_hWnd, TVM_GETCOUNT, 0, 0); }
// Counts how many items fit fully in the window, not how many are showing now.
UINT CTreeCtrl::GetVisibleCount() const { return (UINT)::SendMessage(m_hWnd, TVM_GETVISIBLECOUNT, 0, 0); }
UINT CTreeCtrl::GetIndent() const { return (UINT)::SendMessage(m_hWnd, TVM_GETINDENT, 0, 0); }
void CTreeCtrl::SetIndent(UINT nIndent) { ::SendMessage(m_hWnd, TVM_SETINDENT, (WPARAM)nIndent, 0); }

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode)
{
	return (BOOL)::SendMessage(m_hWnd, TVM_EXPAND, (WPARAM)nCode, reinterpret_cast<LPARAM>(hItem));
}

BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode)
{
	// A NULL item with TVGN_CARET leaves the tree without a selection.
	return (BOOL)::SendMessage(m_hWnd, TVM_SELECTITEM, (WPARAM)nCode, reinterpret_cast<LPARAM>(hItem));
}

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }
BOOL CTreeCtrl::SelectDropTarget(HTREEITEM hItem) { return Select(hItem, TVGN_DROPHILITE); }
BOOL CTreeCtrl::SelectSetFirstVisible(HTREEITEM hItem) { return Select(hItem, TVGN_FIRSTVISIBLE); }

BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem)
{
	// The result tells whether the tree scrolled without expanding anything, so FALSE does not
	// mean failure.
	return (BOOL)::SendMessage(m_hWnd, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(hItem));
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
	TVHITTESTINFO info = {};
	// The point is in client coordinates of the tree.
	info.pt = pt;
	HTREEITEM hItem = HitTest(&info);
	// The flags tell which part of an item, or which side outside the tree's area, was hit;
	// callers that need only the item pass NULL.
	if (pFlags != NULL)
		*pFlags = info.flags;
	return hItem;
}

HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* pHitTestInfo) const
{
	return reinterpret_cast<HTREEITEM>(::SendMessage(m_hWnd, TVM_HITTEST, 0,
		reinterpret_cast<LPARAM>(pHitTestInfo)));
}

BOOL CTreeCtrl::SortChildren(HTREEITEM hItem)
{
	// Sorts the direct children by text; deeper levels keep their order.
	return (BOOL)::SendMessage(m_hWnd, TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(hItem));
}

CImageList* CTreeCtrl::GetImageList(int nImageList) const
{
	return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(::SendMessage(m_hWnd, TVM_GETIMAGELIST,
		(WPARAM)nImageList, 0)));
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
	// The message returns the list that was set before. The tree does not destroy its normal image
	// list, so the caller keeps the new one alive while it is in use and disposes of the old one.
	return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(::SendMessage(m_hWnd, TVM_SETIMAGELIST,
		(WPARAM)nImageListType, reinterpret_cast<LPARAM>(pImageList->GetSafeHandle()))));
}
