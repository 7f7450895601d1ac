// CImageList, CHeaderCtrl and CListCtrl: thin wrappers of the image-list functions and of the
// header and list-view messages, and the owner-draw reflection of both controls.
#include "wndinternal.h"
#include "afxcmn.h"

namespace {

// The handle-map factory of image lists: a temporary wrapper is a plain CImageList that only
// borrows the handle.
CObject* AFXAPI NewTempImageList()
{
	// Starts without a handle; AttachTempImageList puts the borrowed one in afterwards.
	return new CImageList;
}

void AFXAPI AttachTempImageList(CObject* pObject, HANDLE hHandle)
{
	// Sets the member directly and not through Attach, which would enter the wrapper in the map as
	// a permanent object.
	static_cast<CImageList*>(pObject)->m_hImageList = static_cast<HIMAGELIST>(hHandle);
}

void AFXAPI DetachTempImageList(CObject* pObject)
{
	// The destructor of CImageList destroys the list it holds. Clearing the handle first keeps a
	// discarded wrapper from destroying a list that belongs to someone else.
	static_cast<CImageList*>(pObject)->m_hImageList = NULL;
}

// The initializer runs for its side effect: it tells the handle maps how to make, fill and empty
// image-list wrappers. The value itself is not read here.
[[maybe_unused]] const BOOL g_bImageListRegistered = AfxSetHandleMapFactory(afxHandleMapHIMAGELIST,
	NewTempImageList, AttachTempImageList, DetachTempImageList);

void InitCommonControlClass(DWORD dwICC)
{
	// The structure carries its own size, which the library checks. Asking again for classes that
	// are already registered does no harm, so each Create may call this.
	INITCOMMONCONTROLSEX icc = { sizeof(icc), dwICC };
	::InitCommonControlsEx(&icc);
}

HIMAGELIST LoadBitmapList(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask)
{
	HINSTANCE hInstance = AfxFindResourceHandle(lpszBitmapID, RT_BITMAP);
	// cx is the width of one image, and the library derives the number of images from the bitmap's
	// width: a 64-pixel strip with cx 16 gives 4. Pixels of colour crMask become transparent.
	return ImageList_LoadImage(hInstance, lpszBitmapID, cx, nGrow, crMask, IMAGE_BITMAP,
		LR_CREATEDIBSECTION);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CImageList

IMPLEMENT_DYNCREATE(CImageList, CObject)

CImageList::CImageList()
	: m_hImageList(NULL)
{
}

CImageList::~CImageList()
{
	// An object that still holds a list destroys it here; call Detach first if the list must
	// outlive the object.
	DeleteImageList();
}

CImageList* PASCAL CImageList::FromHandle(HIMAGELIST hImageList)
{
	if (hImageList == NULL)
		return NULL;
	// TRUE creates the map if the thread has none yet, since a temporary wrapper may have to be
	// stored in it.
	CHandleMap* pMap = afxMapHIMAGELIST(TRUE);
	// Gives the attached object if there is one and otherwise a temporary wrapper. A temporary one
	// lasts until DeleteTempMap, so its pointer should not be stored.
	return pMap != NULL ? static_cast<CImageList*>(pMap->FromHandle(hImageList)) : NULL;
}

CImageList* PASCAL CImageList::FromHandlePermanent(HIMAGELIST hImageList)
{
	if (hImageList == NULL)
		return NULL;
	// A pure lookup does not create the map: without a map there can be no permanent object.
	CHandleMap* pMap = afxMapHIMAGELIST();
	return pMap != NULL ? static_cast<CImageList*>(pMap->LookupPermanent(hImageList)) : NULL;
}

void PASCAL CImageList::DeleteTempMap()
{
	CHandleMap* pMap = afxMapHIMAGELIST();
	if (pMap != NULL)
		pMap->DeleteTemp();
}

BOOL CImageList::Attach(HIMAGELIST hImageList)
{
	// The NULL test also serves the Create methods: they pass the library's result straight in,
	// and a failed creation comes out as FALSE. An object that already holds a list keeps it.
	if (hImageList == NULL || m_hImageList != NULL)
		return FALSE;
	CHandleMap* pMap = afxMapHIMAGELIST(TRUE);
	if (pMap == NULL)
		return FALSE;
	m_hImageList = hImageList;
	// From now on FromHandle returns this very object for the handle.
	pMap->SetPermanent(hImageList, this);
	return TRUE;
}

HIMAGELIST CImageList::Detach()
{
	HIMAGELIST hImageList = m_hImageList;
	if (hImageList != NULL)
	{
		CHandleMap* pMap = afxMapHIMAGELIST();
		// The entry is removed only if it names this object. A temporary wrapper has no permanent
		// entry, and another object's entry must stay.
		if (pMap != NULL && pMap->LookupPermanent(hImageList) == this)
			pMap->RemoveHandle(hImageList);
	}
	m_hImageList = NULL;
	// The caller owns the list now and has to destroy it.
	return hImageList;
}

BOOL CImageList::DeleteImageList()
{
	if (m_hImageList == NULL)
		return FALSE;
	// Detach comes first so that the map no longer holds the handle when it is destroyed; a later
	// list could get the same handle value and be taken for this object.
	return ImageList_Destroy(Detach());
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
	// Checked before the list is made, because Attach would refuse the new list and nothing would
	// own it.
	if (m_hImageList != NULL)
		return FALSE;
	return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
	return Create(MAKEINTRESOURCE(nBitmapID), cx, nGrow, crMask);
}

BOOL CImageList::Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask)
{
	if (m_hImageList != NULL)
		return FALSE;
	// A bitmap that cannot be loaded gives a NULL list, which Attach turns into FALSE.
	return Attach(LoadBitmapList(lpszBitmapID, cx, nGrow, crMask));
}

BOOL CImageList::Create(CImageList* pImageList)
{
	if (m_hImageList != NULL || pImageList == NULL || pImageList->m_hImageList == NULL)
		return FALSE;
	// The copy is a list of its own, so later changes to either one do not show in the other.
	return Attach(ImageList_Duplicate(pImageList->m_hImageList));
}

int CImageList::GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
// Images added by raising the count have no defined content until Replace fills them.
BOOL CImageList::SetImageCount(UINT uNewCount) { return ImageList_SetImageCount(m_hImageList, uNewCount); }

BOOL CImageList::GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const
{
	return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo);
}

BOOL CImageList::GetIconSize(int* cx, int* cy) const
{
	return ImageList_GetIconSize(m_hImageList, cx, cy);
}

// Returns the previous colour. With CLR_NONE the images are drawn transparently through their
// masks.
COLORREF CImageList::SetBkColor(COLORREF cr) { return ImageList_SetBkColor(m_hImageList, cr); }
COLORREF CImageList::GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
	// Returns the index of the first new image or -1. The list copies the pixels, so the bitmaps
	// stay with the caller. The mask may be left out, the image may not.
	return ImageList_Add(m_hImageList, static_cast<HBITMAP>(pbmImage->GetSafeHandle()),
		pbmMask != NULL ? static_cast<HBITMAP>(pbmMask->GetSafeHandle()) : NULL);
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
	// The mask is made from the image itself: pixels of colour crMask become transparent.
	return ImageList_AddMasked(m_hImageList, static_cast<HBITMAP>(pbmImage->GetSafeHandle()), crMask);
}

int CImageList::Add(HICON hIcon) { return ImageList_AddIcon(m_hImageList, hIcon); }
// Later images move down by one, so stored indexes above nImage go stale. An index of -1 removes
// all images.
BOOL CImageList::Remove(int nImage) { return ImageList_Remove(m_hImageList, nImage); }

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask)
{
	return ImageList_Replace(m_hImageList, nImage, static_cast<HBITMAP>(pbmImage->GetSafeHandle()),
		pbmMask != NULL ? static_cast<HBITMAP>(pbmMask->GetSafeHandle()) : NULL);
}

// An index of -1 appends the icon in place of replacing one.
int CImageList::Replace(int nImage, HICON hIcon) { return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon); }
// The icon is a new one that the caller must free with DestroyIcon.
HICON CImageList::ExtractIcon(int nImage) { return ImageList_GetIcon(m_hImageList, nImage, ILD_NORMAL); }

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
	if (pDC == NULL)
		return FALSE;
	return ImageList_Draw(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, nStyle);
}

// ---------------------------------------------------------------------------------------------
// CHeaderCtrl

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

CHeaderCtrl::CHeaderCtrl() {}
CHeaderCtrl::~CHeaderCtrl() {}

BOOL CHeaderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
	// The window class must be registered before the window is created; ICC_LISTVIEW_CLASSES
	// covers the header as well as the list view.
	InitCommonControlClass(ICC_LISTVIEW_CLASSES);
	return CWnd::Create(WC_HEADER, NULL, dwStyle, rect, pParentWnd, nID);
}

int CHeaderCtrl::GetItemCount() const { return (int)::SendMessage(m_hWnd, HDM_GETITEMCOUNT, 0, 0); }

BOOL CHeaderCtrl::GetItem(int nPos, HDITEM* pHeaderItem) const
{
	// The caller sets the mask in pHeaderItem to choose the fields to be filled; for text it must
	// also supply the buffer and its size.
	return (BOOL)::SendMessage(m_hWnd, HDM_GETITEM, (WPARAM)nPos, reinterpret_cast<LPARAM>(pHeaderItem));
}

BOOL CHeaderCtrl::SetItem(int nPos, HDITEM* pHeaderItem)
{
	return (BOOL)::SendMessage(m_hWnd, HDM_SETITEM, (WPARAM)nPos, reinterpret_cast<LPARAM>(pHeaderItem));
}

int CHeaderCtrl::InsertItem(int nPos, HDITEM* phdi)
{
	// Returns the index of the new item or -1. A position past the end appends.
	return (int)::SendMessage(m_hWnd, HDM_INSERTITEM, (WPARAM)nPos, reinterpret_cast<LPARAM>(phdi));
}

BOOL CHeaderCtrl::DeleteItem(int nPos) { return (BOOL)::SendMessage(m_hWnd, HDM_DELETEITEM, (WPARAM)nPos, 0); }

BOOL CHeaderCtrl::GetItemRect(int nIndex, LPRECT lpRect) const
{
	return (BOOL)::SendMessage(m_hWnd, HDM_GETITEMRECT, (WPARAM)nIndex, reinterpret_cast<LPARAM>(lpRect));
}

BOOL CHeaderCtrl::Layout(HDLAYOUT* pHeaderLayout)
{
	// The control reads the available rectangle from the structure and writes back the header's
	// window position and the rectangle left below it. It does not move itself.
	return (BOOL)::SendMessage(m_hWnd, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(pHeaderLayout));
}

int CHeaderCtrl::HitTest(LPHDHITTESTINFO pHeaderHitTestInfo)
{
	// Returns the item's index or -1; the structure also receives flags that tell which part was
	// hit.
	return (int)::SendMessage(m_hWnd, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(pHeaderHitTestInfo));
}

int CHeaderCtrl::OrderToIndex(int nOrder) const
{
	// Order is the place on screen from the left, index is the item's number. If item 2 has been
	// dragged to the front, order 0 gives 2.
	return (int)::SendMessage(m_hWnd, HDM_ORDERTOINDEX, (WPARAM)nOrder, 0);
}

BOOL CHeaderCtrl::GetOrderArray(LPINT piArray, int iCount) const
{
	// piArray needs room for iCount entries, and iCount should equal GetItemCount. Entry 0
	// receives the index of the leftmost item.
	return (BOOL)::SendMessage(m_hWnd, HDM_GETORDERARRAY, (WPARAM)iCount, reinterpret_cast<LPARAM>(piArray));
}

BOOL CHeaderCtrl::SetOrderArray(int iCount, LPINT piArray)
{
	// The array must name each item index once, from left to right.
	return (BOOL)::SendMessage(m_hWnd, HDM_SETORDERARRAY, (WPARAM)iCount, reinterpret_cast<LPARAM>(piArray));
}

CImageList* CHeaderCtrl::GetImageList() const
{
	// The result may be a temporary wrapper, so use it at once and do not keep it; NULL means that
	// no list is set.
	return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(::SendMessage(m_hWnd, HDM_GETIMAGELIST, 0, 0)));
}

CImageList* CHeaderCtrl::SetImageList(CImageList* pImageList)
{
	// Returns the list used before, or NULL. The header does not take over the new list, which
	// must live as long as the header uses it.
	return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(::SendMessage(m_hWnd, HDM_SETIMAGELIST, 0,
		reinterpret_cast<LPARAM>(pImageList->GetSafeHandle()))));
}

// Draws nothing by itself; a derived class overrides it for items with the owner-draw format.
void CHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT)
{
}

BOOL CHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
	// The parent receives the draw message and reflects it to this control. Other messages keep
	// the base handling.
	if (message != WM_DRAWITEM)
		return CWnd::OnChildNotify(message, wParam, lParam, pResult);
	DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
	// TRUE marks the message as handled, so the parent does not go on with it.
	if (pResult != NULL)
		*pResult = TRUE;
	return TRUE;
}

// ---------------------------------------------------------------------------------------------
// CListCtrl

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

CListCtrl::CListCtrl() {}
CListCtrl::~CListCtrl() {}

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
	// As with the header, the class has to be registered before creation.
	InitCommonControlClass(ICC_LISTVIEW_CLASSES);
	return CWnd::Create(WC_LISTVIEW, NULL, dwStyle, rect, pParentWnd, nID);
}

COLORREF CListCtrl::GetBkColor() const { return (COLORREF)::SendMessage(m_hWnd, LVM_GETBKCOLOR, 0, 0); }
// CLR_NONE gives the list no background colour of its own.
BOOL CListCtrl::SetBkColor(COLORREF cr) { return (BOOL)::SendMessage(m_hWnd, LVM_SETBKCOLOR, 0, (LPARAM)cr); }
COLORREF CListCtrl::GetTextColor() const { return (COLORREF)::SendMessage(m_hWnd, LVM_GETTEXTCOLOR, 0, 0); }
BOOL CListCtrl::SetTextColor(COLORREF cr) { return (BOOL)::SendMessage(m_hWnd, LVM_SETTEXTCOLOR, 0, (LPARAM)cr); }
COLORREF CListCtrl::GetTextBkColor() const { return (COLORREF)::SendMessage(m_hWnd, LVM_GETTEXTBKCOLOR, 0, 0); }
BOOL CListCtrl::SetTextBkColor(COLORREF cr) { return (BOOL)::SendMessage(m_hWnd, LVM_SETTEXTBKCOLOR, 0, (LPARAM)cr); }

DWORD CListCtrl::GetExtendedStyle() const
{
	// These are the LVS_EX_ styles, which the control keeps apart from the window's WS_EX_ styles.
	return (DWORD)::SendMessage(m_hWnd, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
}

// Returns the previous style. Since bits not named are cleared, add one by passing
// GetExtendedStyle() combined with the new bit.
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
	// A mask of 0 changes every style bit.
	return (DWORD)::SendMessage(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, (LPARAM)dwNewStyle);
}

CImageList* CListCtrl::GetImageList(int nImageList) const
{
	// nImageList selects the large, small or state list (the LVSIL_ values). The wrapper may be
	// temporary.
	return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(::SendMessage(m_hWnd, LVM_GETIMAGELIST,
		(WPARAM)nImageList, 0)));
}

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
	// Returns the previous list. Unless the control has the style LVS_SHAREIMAGELISTS it destroys
	// its image lists together with itself, so a CImageList that also owns the list would then
	// hold a dead handle.
	return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(::SendMessage(m_hWnd, LVM_SETIMAGELIST,
		(WPARAM)nImageListType, reinterpret_cast<LPARAM>(pImageList->GetSafeHandle()))));
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const
{
	// A header without an object of its own comes back as a temporary CWnd; the members of
	// CHeaderCtrl are messages to m_hWnd and work on it as well.
	HWND hHeader = reinterpret_cast<HWND>(::SendMessage(m_hWnd, LVM_GETHEADER, 0, 0));
	return static_cast<CHeaderCtrl*>(CWnd::FromHandle(hHeader));
}

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn)
{
	// Returns the index of the new column or -1.
	return (int)::SendMessage(m_hWnd, LVM_INSERTCOLUMN, (WPARAM)nCol, reinterpret_cast<LPARAM>(pColumn));
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
	// A field counts only if its bit is in the mask. Text and format are always given; a width or
	// subitem of -1 leaves its bit out and the control uses its default. A width of 100 with
	// subitem -1 sends text, format and width.
	LVCOLUMN column = {};
	column.mask = LVCF_TEXT | LVCF_FMT;
	column.pszText = const_cast<LPTSTR>(lpszColumnHeading);
	column.fmt = nFormat;
	if (nWidth != -1)
	{
		column.mask |= LVCF_WIDTH;
		column.cx = nWidth;
	}
	if (nSubItem != -1)
	{
		column.mask |= LVCF_SUBITEM;
		column.iSubItem = nSubItem;
	}
	return InsertColumn(nCol, &column);
}

BOOL CListCtrl::DeleteColumn(int nCol) { return (BOOL)::SendMessage(m_hWnd, LVM_DELETECOLUMN, (WPARAM)nCol, 0); }

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const
{
	// The mask in pColumn chooses what is read; for the heading, pszText and cchTextMax must
	// describe a buffer.
	return (BOOL)::SendMessage(m_hWnd, LVM_GETCOLUMN, (WPARAM)nCol, reinterpret_cast<LPARAM>(pColumn));
}

BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn)
{
	return (BOOL)::SendMessage(m_hWnd, LVM_SETCOLUMN, (WPARAM)nCol, reinterpret_cast<LPARAM>(pColumn));
}

int CListCtrl::GetColumnWidth(int nCol) const { return (int)::SendMessage(m_hWnd, LVM_GETCOLUMNWIDTH, (WPARAM)nCol, 0); }

BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
	// The width travels in the low 16 bits of the parameter, so the special value LVSCW_AUTOSIZE,
	// which is -1, goes as 0xFFFF.
	return (BOOL)::SendMessage(m_hWnd, LVM_SETCOLUMNWIDTH, (WPARAM)nCol, MAKELPARAM(cx, 0));
}

int CListCtrl::GetItemCount() const { return (int)::SendMessage(m_hWnd, LVM_GETITEMCOUNT, 0, 0); }
// An ordinary list only reserves memory for this many items. A list with LVS_OWNERDATA takes it as
// its real item count.
BOOL CListCtrl::SetItemCount(int nItems) { return (BOOL)::SendMessage(m_hWnd, LVM_SETITEMCOUNT, (WPARAM)nItems, 0); }

BOOL CListCtrl::GetItem(LVITEM* pItem) const
{
	// Item, subitem and mask are input fields of the structure. The control may redirect pszText
	// to its own buffer, so read the text through the structure.
	return (BOOL)::SendMessage(m_hWnd, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(pItem));
}

BOOL CListCtrl::SetItem(const LVITEM* pItem)
{
	return (BOOL)::SendMessage(m_hWnd, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(pItem));
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage,
	UINT nState, UINT nStateMask, LPARAM lParam)
{
	LVITEM item = {};
	// Only fields named by nMask are used, so callers can pass 0 or NULL for the rest, as
	// SetItemData does.
	item.mask = nMask;
	item.iItem = nItem;
	item.iSubItem = nSubItem;
	item.state = nState;
	item.stateMask = nStateMask;
	item.pszText = const_cast<LPTSTR>(lpszItem);
	item.iImage = nImage;
	item.lParam = lParam;
	return SetItem(&item);
}

int CListCtrl::InsertItem(const LVITEM* pItem)
{
	// Returns the final index or -1. A sorted list can place the item elsewhere than asked, so use
	// the result for later calls. iSubItem must be 0, because an insertion makes a whole row.
	return (int)::SendMessage(m_hWnd, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(pItem));
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
	// With only LVIF_TEXT in the mask, the zeros for image, state and data are ignored.
	return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
	return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask,
	int nImage, LPARAM lParam)
{
	// The zeroed structure leaves iSubItem at 0, as an insertion needs; the other columns are
	// filled later with SetItemText.
	LVITEM item = {};
	item.mask = nMask;
	item.iItem = nItem;
	item.state = nState;
	item.stateMask = nStateMask;
	item.pszText = const_cast<LPTSTR>(lpszItem);
	item.iImage = nImage;
	item.lParam = lParam;
	return InsertItem(&item);
}

// Items below move up by one, so a loop that deletes several should run from the last to the
// first.
BOOL CListCtrl::DeleteItem(int nItem) { return (BOOL)::SendMessage(m_hWnd, LVM_DELETEITEM, (WPARAM)nItem, 0); }
BOOL CListCtrl::DeleteAllItems() { return (BOOL)::SendMessage(m_hWnd, LVM_DELETEALLITEMS, 0, 0); }

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
	LVITEM item = {};
	// The item number goes in wParam and this message needs no mask; only the subitem and the text
	// are read.
	item.iSubItem = nSubItem;
	item.pszText = const_cast<LPTSTR>(lpszText);
	return (BOOL)::SendMessage(m_hWnd, LVM_SETITEMTEXT, (WPARAM)nItem, reinterpret_cast<LPARAM>(&item));
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const
{
	if (lpszText == NULL || nLen <= 0)
		return 0;
	// If the message fails, the caller still gets an empty string.
	lpszText[0] = 0;
	LVITEM item = {};
	item.iSubItem = nSubItem;
	item.pszText = lpszText;
	// The size includes the terminator, so at most nLen - 1 characters arrive.
	item.cchTextMax = nLen;
	int nCopied = (int)::SendMessage(m_hWnd, LVM_GETITEMTEXT, (WPARAM)nItem, reinterpret_cast<LPARAM>(&item));
	// The control may hand back its own buffer in place of filling ours.
	if (item.pszText != lpszText && item.pszText != NULL && item.pszText != LPSTR_TEXTCALLBACK)
	{
		::lstrcpyn(lpszText, item.pszText, nLen);
		// Counted again because the copy may have been cut to fit the caller's buffer.
		nCopied = ::lstrlen(lpszText);
	}
	lpszText[nLen - 1] = 0;
	return nCopied;
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
	// The buffer grows until the text fits with room to spare.
	CString strText;
	// A full buffer may mean cut text, so the size doubles until space is left. With 300
	// characters the first round fills all 256, and the second, with 512, returns 300 and ends.
	// Exactly 256 characters also take a second round. At 0x100000 characters the loop stops with
	// what it has.
	for (int nLen = 256; ; nLen *= 2)
	{
		LPTSTR pBuf = strText.GetBufferSetLength(nLen);
		// GetBufferSetLength leaves room for a terminator behind nLen characters, hence nLen + 1.
		int nCopied = GetItemText(nItem, nSubItem, pBuf, nLen + 1);
		if (nCopied < nLen || nLen >= 0x100000)
		{
			strText.ReleaseBuffer();
			return strText;
		}
	}
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
	// The value belongs to the whole row, so the subitem is 0; the mask keeps text, image and
	// state unchanged.
	return SetItem(nItem, 0, LVIF_PARAM, NULL, 0, 0, 0, (LPARAM)dwData);
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
	// Zeroed so that a failed read returns 0. That cannot be told from a stored 0.
	LVITEM item = {};
	item.mask = LVIF_PARAM;
	item.iItem = nItem;
	GetItem(&item);
	return (DWORD_PTR)item.lParam;
}

BOOL CListCtrl::SetItemState(int nItem, LVITEM* pItem)
{
	// An index of -1 applies the change to all items.
	return (BOOL)::SendMessage(m_hWnd, LVM_SETITEMSTATE, (WPARAM)nItem, reinterpret_cast<LPARAM>(pItem));
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
	LVITEM item = {};
	item.state = nState;
	// nMask names the bits to change and nState their new values: state 0 with mask LVIS_SELECTED
	// deselects the item and leaves its focus alone.
	item.stateMask = nMask;
	return SetItemState(nItem, &item);
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
	// Bits outside nMask come back as 0.
	return (UINT)::SendMessage(m_hWnd, LVM_GETITEMSTATE, (WPARAM)nItem, (LPARAM)nMask);
}

int CListCtrl::FindItem(LVFINDINFO* pFindInfo, int nStart) const
{
	// The search starts after nStart, so -1 covers the list from its first item and a previous hit
	// continues from there. Returns -1 when nothing matches.
	return (int)::SendMessage(m_hWnd, LVM_FINDITEM, (WPARAM)nStart, reinterpret_cast<LPARAM>(pFindInfo));
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
	// The item nItem itself is not examined; -1 starts at the beginning, and -1 comes back when no
	// item fits.
	return (int)::SendMessage(m_hWnd, LVM_GETNEXTITEM, (WPARAM)nItem, MAKELPARAM(nFlags, 0));
}

UINT CListCtrl::GetSelectedCount() const { return (UINT)::SendMessage(m_hWnd, LVM_GETSELECTEDCOUNT, 0, 0); }

// A position is the selected item's index plus one, so that NULL means none.
POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
	// Item 0 gives position 1. If nothing is selected, GetNextItem returns -1 and the sum is 0,
	// which is NULL.
	return reinterpret_cast<POSITION>((INT_PTR)(1 + GetNextItem(-1, LVNI_SELECTED)));
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
	// With items 2 and 5 selected, position 3 returns 2 and moves on to 6; the next call returns 5
	// and sets NULL. The next item is looked up before the caller handles this one, so deleting
	// rows in the loop makes the position wrong. Do not call this with NULL.
	int nItem = (int)reinterpret_cast<INT_PTR>(pos) - 1;
	pos = reinterpret_cast<POSITION>((INT_PTR)(1 + GetNextItem(nItem, LVNI_SELECTED)));
	return nItem;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
	// The rectangle is also input: its left field tells the control which part of the item to
	// measure (an LVIR_ value) and is then overwritten.
	lpRect->left = (LONG)nCode;
	return (BOOL)::SendMessage(m_hWnd, LVM_GETITEMRECT, (WPARAM)nItem, reinterpret_cast<LPARAM>(lpRect));
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const
{
	// Here two fields are input: top carries the one-based subitem and left the part wanted. Both
	// must be set before the message and are replaced by the result.
	ref.top = iSubItem;
	ref.left = nArea;
	return (BOOL)::SendMessage(m_hWnd, LVM_GETSUBITEMRECT, (WPARAM)iItem, reinterpret_cast<LPARAM>(&ref));
}

BOOL CListCtrl::GetItemPosition(int nItem, LPPOINT lpPoint) const
{
	return (BOOL)::SendMessage(m_hWnd, LVM_GETITEMPOSITION, (WPARAM)nItem, reinterpret_cast<LPARAM>(lpPoint));
}

// The top index has a meaning in list and report view; in the icon views the control returns 0.
int CListCtrl::GetTopIndex() const { return (int)::SendMessage(m_hWnd, LVM_GETTOPINDEX, 0, 0); }
int CListCtrl::GetCountPerPage() const { return (int)::SendMessage(m_hWnd, LVM_GETCOUNTPERPAGE, 0, 0); }

BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK)
{
	// With bPartialOK set, an item that is partly visible causes no scrolling.
	return (BOOL)::SendMessage(m_hWnd, LVM_ENSUREVISIBLE, (WPARAM)nItem, MAKELPARAM(bPartialOK, 0));
}

// The amounts are pixels in icon and report view; in report view the vertical amount is rounded to
// whole lines.
BOOL CListCtrl::Scroll(CSize size) { return (BOOL)::SendMessage(m_hWnd, LVM_SCROLL, (WPARAM)size.cx, (LPARAM)size.cy); }

BOOL CListCtrl::RedrawItems(int nFirst, int nLast)
{
	// This only marks the items for repainting; they are drawn with the next paint, or at once
	// after UpdateWindow.
	return (BOOL)::SendMessage(m_hWnd, LVM_REDRAWITEMS, (WPARAM)nFirst, (LPARAM)nLast);
}

BOOL CListCtrl::Update(int nItem) { return (BOOL)::SendMessage(m_hWnd, LVM_UPDATE, (WPARAM)nItem, 0); }

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
	LVHITTESTINFO info = {};
	info.pt = pt;
	// The structure is both input and output: the control reads the point and writes the flags,
	// which are passed on if the caller wants them.
	int nItem = HitTest(&info);
	if (pFlags != NULL)
		*pFlags = info.flags;
	return nItem;
}

int CListCtrl::HitTest(LVHITTESTINFO* pHitTestInfo) const
{
	return (int)::SendMessage(m_hWnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo));
}

int CListCtrl::SubItemHitTest(LPLVHITTESTINFO pInfo)
{
	// Unlike HitTest this also fills in iSubItem, so it can name the cell in report view.
	return (int)::SendMessage(m_hWnd, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(pInfo));
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
{
	// The callback gets the lParam values of two items, not their indexes, so the items need
	// useful data set beforehand. dwData is handed to it unchanged.
	return (BOOL)::SendMessage(m_hWnd, LVM_SORTITEMS, (WPARAM)dwData, reinterpret_cast<LPARAM>(pfnCompare));
}

BOOL CListCtrl::SortItemsEx(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
{
	// Here the callback gets the current indexes of the two items, which lets it compare their
	// texts without any item data.
	return (BOOL)::SendMessage(m_hWnd, LVM_SORTITEMSEX, (WPARAM)dwData, reinterpret_cast<LPARAM>(pfnCompare));
}

// Does nothing by itself; a list with LVS_OWNERDRAWFIXED needs a derived class that paints the row
// here.
void CListCtrl::DrawItem(LPDRAWITEMSTRUCT)
{
}

// Leaves the structure unchanged, so the height set before the call stays.
void CListCtrl::MeasureItem(LPMEASUREITEMSTRUCT)
{
}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
	switch (message)
	{
	case WM_DRAWITEM:
		// Drawing goes straight to the virtual method, without asking the base class first as
		// measuring does.
		DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
		break;
	case WM_MEASUREITEM:
		// A reflect entry of a derived class answers first.
		if (CWnd::OnChildNotify(message, wParam, lParam, pResult))
			return TRUE;
		// Reached only if the base class did not handle the message, so an item is not measured
		// twice.
		MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
		break;
	default:
		return CWnd::OnChildNotify(message, wParam, lParam, pResult);
	}
	// Both owner-draw cases end here and report the message as handled; the other paths have
	// returned already.
	if (pResult != NULL)
		*pResult = TRUE;
	return TRUE;
}
