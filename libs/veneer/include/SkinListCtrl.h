// The skinned report list (CSkinListCtrl), its header (CSkinHeaderCtrl) and their shared
// colours and header images: the exported static CSkinListCtrl::m_SkinAttribute.
#pragma once
#include "SkinRenderManager.h"
#include "SkinScrollBar.h"
#include <afxcmn.h>
#include <BitImage.h>

class VENEER_CLASS CSkinListCtrlAttribute
{
public:
	// Colours 0 and no images until Initialization.
	CSkinListCtrlAttribute();
	virtual ~CSkinListCtrlAttribute();

	// The list colours, and the three header images loaded again from the library's bitmaps
	// 2028, 2029 and 2027 and recoloured into the skin. Without a render manager the images
	// keep their own colours and the answer is false.
	bool Initialization(CSkinRenderManager* pSkinRenderManager);

	COLORREF m_crHeaderText;      // 0x0A0A0A
	COLORREF m_crListText;        // 0x0A0A0A
	COLORREF m_crListBack;        // 0xFFF9E5
	CBitImage m_ImageHeaderL;     // header item left edge, 1 x 21
	CBitImage m_ImageHeaderM;     // header background, 30 x 21
	CBitImage m_ImageHeaderR;     // header item right edge, 1 x 21
};

// CSkinHeaderCtrl: the header of the skinned list. Painted from the attribute's three images
// off screen (the background stretched over the whole header, each item framed by the left and
// right edges); its font is a point font of "宋体" whose size sets the header's height; the
// first lock-count columns cannot be resized by dragging their dividers.
class VENEER_CLASS CSkinHeaderCtrl : public CHeaderCtrl
{
public:
	CSkinHeaderCtrl();
	virtual ~CSkinHeaderCtrl();

	// The font size in tenths of a point (130 at construction). Stored first; applied (and
	// the list laid out again) when the window exists.
	VOID SetItemHeight(UINT uItemHeight);
	// The number of leading columns that cannot be resized (0 at construction).
	VOID SetLockCount(UINT uLockCount);

	UINT GetItemHeight() const { return m_uItemHeight; }
	UINT GetLockCount() const { return m_uLockCount; }

protected:
	virtual void PreSubclassWindow();
	// HDN_BEGINTRACK (either character set) of a locked column is refused.
	virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

	afx_msg void OnPaint();
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);

	DECLARE_MESSAGE_MAP()

	UINT m_uLockCount;            // the first columns that cannot be resized
	UINT m_uItemHeight;           // font size, tenths of a point
	CFont m_FontHeader;           // the font set on the header, owned here

private:
	// Creates the font of the stored size, sets it on the header and then releases the old one.
	VOID ApplyItemFont();

	CSkinHeaderCtrl(const CSkinHeaderCtrl&) = delete;
	CSkinHeaderCtrl& operator=(const CSkinHeaderCtrl&) = delete;
};

// CSkinListCtrl: the suite's report list. Owner-drawn rows (LVS_OWNERDRAWFIXED) in the
// attribute's colours, skinned scroll bars and header, and sorting on a column click whose
// direction alternates (descending first, whatever the column). A subclass maps its own
// objects to rows through the virtual hooks: one row per object, the object's pointer as the
// row's item data.
class VENEER_CLASS CSkinListCtrl : public CListCtrl
{
public:
	CSkinListCtrl();
	virtual ~CSkinListCtrl();

	static CSkinListCtrlAttribute m_SkinAttribute;

	// Each header column's cell in the row's colours (GetItemColor), drawn by DrawCustomItem,
	// and the focus rectangle of the focused row.
	virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

	// The row of an object, its cells from ConstructString, inserted at GetInsertIndex. False
	// (and nothing inserted) for NULL, without a window or without header columns.
	virtual bool InsertDataItem(VOID* pItemData);
	// Every cell of the object's row built again and the row redrawn. False when the object
	// has no row.
	virtual bool UpdateDataItem(VOID* pItemData);
	// The object's row removed. False when the object has no row.
	virtual bool DeleteDataItem(VOID* pItemData);

	CSkinHeaderCtrl& GetSkinHeaderCtrl() { return m_SkinHeaderCtrl; }

protected:
	// Where a new row goes: the row count (appended).
	virtual INT GetInsertIndex(VOID* pItemData);
	// The order of two rows given by their item data: the column's texts compared with
	// lstrcmpW, negated when descending. Rows with the same item data are taken as equal.
	virtual INT SortItemData(LPARAM lParam1, LPARAM lParam2, WORD wColumnIndex, bool bAscendSort);
	// The text of one cell; the default is empty.
	virtual VOID ConstructString(VOID* pItemData, WORD wColumnIndex, LPTSTR pszString, WORD wMaxCount);
	// Text 0x0A0A0A; background 0xC8D0D4 for a selected row, else 0xFFF9E5.
	virtual VOID GetItemColor(LPDRAWITEMSTRUCT lpDrawItemStruct, COLORREF& crColorText,
		COLORREF& crColorBack);
	// The cell's text (up to 256 characters) 5 pixels in from its left edge, on one line,
	// centred vertically and cut with an ellipsis.
	virtual VOID DrawCustomItem(CDC* pDC, LPDRAWITEMSTRUCT lpDrawItemStruct, CRect& rcSubItem,
		INT nColumnIndex);

	virtual void PreSubclassWindow();

	// The list view's compare callback: SortItemData of the list in the sort block.
	static INT CALLBACK SortFunction(LPARAM lParam1, LPARAM lParam2, LPARAM lParamList);

	afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg void OnColumnclick(NMHDR* pNMHDR, LRESULT* pResult);

	DECLARE_MESSAGE_MAP()

	bool m_bAscendSort;                 // the direction of the next sort
	CSkinScrollBar m_SkinScrollBar;     // the skinned scroll bars
	CSkinHeaderCtrl m_SkinHeaderCtrl;   // the list's header

private:
	// Scroll bars, colours, extended styles and the header's object.
	VOID InitListControl();
	// The number of header columns (0 without a header).
	INT GetColumnCount() const;

	// The texts of the sorted column by item data, taken before the list view sorts (it may
	// not be asked for texts while it sorts); only the default SortItemData reads them.
	struct tagSortTexts;
	tagSortTexts* m_pSortTexts;

	CSkinListCtrl(const CSkinListCtrl&) = delete;
	CSkinListCtrl& operator=(const CSkinListCtrl&) = delete;
};
