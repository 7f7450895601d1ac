// The skinned report list: its set-up, rows made from objects, owner-drawn rows, its
// background and the sorting on a column click.
#include "SkinListCtrl.h"
#include <string>
#include <unordered_map>

// The longest cell text built or drawn, with its terminator.
#define LIST_TEXT_LENGTH     256
// The cell text's left margin.
#define LIST_TEXT_MARGIN     5

// The default row colours.
#define LIST_ROW_TEXT        RGB(10, 10, 10)
// A COLORREF holds red in its lowest byte, so the hexadecimal form reads blue, green, red: 255 is
// FF, 249 is F9, 229 is E5.
#define LIST_ROW_BACK        RGB(229, 249, 255)   // 0xFFF9E5
#define LIST_ROW_SELECT      RGB(212, 208, 200)   // 0xC8D0D4

// The extended styles of every skinned list, exactly.
#define LIST_EXTENDED_STYLES (LVS_EX_INFOTIP | LVS_EX_ONECLICKACTIVATE | LVS_EX_FULLROWSELECT | \
	LVS_EX_SUBITEMIMAGES)

namespace {

// What the list view's compare callback receives.
struct tagSortParameter
{
	bool bAscendSort;
	WORD wColumnIndex;
	CSkinListCtrl* pSkinListCtrl;
};

} // namespace

// A snapshot of one column for the duration of a sort. Asking the list view for its items from
// inside its own compare callback gives unreliable answers, as the rows are being moved.
struct CSkinListCtrl::tagSortTexts
{
	WORD wColumnIndex;
	// Keyed by item data, because that is what the compare callback receives in place of row
	// indexes.
	std::unordered_map<LPARAM, std::wstring> Texts;
};

BEGIN_MESSAGE_MAP(CSkinListCtrl, CListCtrl)
	ON_WM_CREATE()
	ON_WM_ERASEBKGND()
	ON_NOTIFY_REFLECT(LVN_COLUMNCLICK, &CSkinListCtrl::OnColumnclick)
END_MESSAGE_MAP()

CSkinListCtrl::CSkinListCtrl()
	: m_bAscendSort(false), m_pSortTexts(NULL)
{
}

CSkinListCtrl::~CSkinListCtrl()
{
	// The window goes while the header's object is still there to see its own end.
	if (GetSafeHwnd() != NULL) DestroyWindow();
}

// ---------------------------------------------------------------------------------------------
// Set-up

void CSkinListCtrl::PreSubclassWindow()
{
	CListCtrl::PreSubclassWindow();
	// For a window being created this runs before the list has made its header, and OnCreate calls
	// it again afterwards. For an existing window that is subclassed, this is the call that binds
	// the header. InitListControl must therefore stand being run twice.
	InitListControl();
}

int CSkinListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
	if (CListCtrl::OnCreate(lpCreateStruct) == -1) return -1;
	InitListControl();
	return 0;
}

VOID CSkinListCtrl::InitListControl()
{
	CSkinScrollBar::InitScroolBar(this);

	SetBkColor(m_SkinAttribute.m_crListBack);
	SetTextBkColor(m_SkinAttribute.m_crListBack);
	SetTextColor(m_SkinAttribute.m_crListText);
	// Called without a mask, this replaces the whole set: extended styles given to the list
	// earlier are dropped.
	SetExtendedStyle(LIST_EXTENDED_STYLES);

	// A window being created has no header yet: it is bound once the list made it.
	HWND hHeader = ListView_GetHeader(m_hWnd);
	// The second test keeps a repeated call from subclassing the same header twice.
	if (hHeader != NULL && m_SkinHeaderCtrl.GetSafeHwnd() == NULL)
		m_SkinHeaderCtrl.SubclassWindow(hHeader);
}

INT CSkinListCtrl::GetColumnCount() const
{
	// Asked of the list view itself, so the count is right even before m_SkinHeaderCtrl is bound.
	HWND hHeader = ListView_GetHeader(m_hWnd);
	if (hHeader == NULL) return 0;
	return Header_GetItemCount(hHeader);
}

// ---------------------------------------------------------------------------------------------
// Rows from objects

bool CSkinListCtrl::InsertDataItem(VOID* pItemData)
{
	if (pItemData == NULL || GetSafeHwnd() == NULL) return false;
	const INT nColumnCount = GetColumnCount();
	// Column 0 is what creates the row, so the columns must exist before objects are inserted.
	if (nColumnCount <= 0) return false;

	INT nItem = -1;
	for (INT i = 0; i < nColumnCount; i++)
	{
		// Cleared for each column: a ConstructString that writes nothing gives an empty cell, not
		// the previous column's text. The forced terminator leaves at most 255 characters.
		TCHAR szString[LIST_TEXT_LENGTH] = {};
		ConstructString(pItemData, WORD(i), szString, LIST_TEXT_LENGTH);
		szString[LIST_TEXT_LENGTH - 1] = 0;
		if (i == 0)
		{
			// The pointer itself becomes the item data and is the key by which UpdateDataItem and
			// DeleteDataItem find the row. The later columns use the index returned here, which is
			// where the row really went.
			nItem = InsertItem(LVIF_TEXT | LVIF_PARAM, GetInsertIndex(pItemData), szString, 0, 0, 0,
				reinterpret_cast<LPARAM>(pItemData));
			if (nItem < 0) return false;
		}
		else
		{
			SetItemText(nItem, i, szString);
		}
	}
	return true;
}

bool CSkinListCtrl::UpdateDataItem(VOID* pItemData)
{
	if (pItemData == NULL || GetSafeHwnd() == NULL) return false;

	LVFINDINFO FindInfo = {};
	FindInfo.flags = LVFI_PARAM;
	FindInfo.lParam = reinterpret_cast<LPARAM>(pItemData);
	// Starting at -1 searches from the first row. If the same pointer was inserted twice, only the
	// first match is updated.
	const INT nItem = FindItem(&FindInfo, -1);
	if (nItem < 0) return false;

	const INT nColumnCount = GetColumnCount();
	for (INT i = 0; i < nColumnCount; i++)
	{
		TCHAR szString[LIST_TEXT_LENGTH] = {};
		ConstructString(pItemData, WORD(i), szString, LIST_TEXT_LENGTH);
		szString[LIST_TEXT_LENGTH - 1] = 0;
		SetItemText(nItem, i, szString);
	}
	RedrawItems(nItem, nItem);
	return true;
}

bool CSkinListCtrl::DeleteDataItem(VOID* pItemData)
{
	if (pItemData == NULL || GetSafeHwnd() == NULL) return false;

	LVFINDINFO FindInfo = {};
	FindInfo.flags = LVFI_PARAM;
	FindInfo.lParam = reinterpret_cast<LPARAM>(pItemData);
	const INT nItem = FindItem(&FindInfo, -1);
	if (nItem < 0) return false;
	// Only the row is removed here; this method does not free the object behind it.
	return DeleteItem(nItem) != FALSE;
}

// ---------------------------------------------------------------------------------------------
// The hooks' defaults

INT CSkinListCtrl::GetInsertIndex(VOID* pItemData)
{
	// The index just past the last row, so new rows are appended.
	return GetItemCount();
}

INT CSkinListCtrl::SortItemData(LPARAM lParam1, LPARAM lParam2, WORD wColumnIndex, bool bAscendSort)
{
	// The texts come from the copy taken before the sort; outside a sort they are read from
	// the rows found by their data.
	std::wstring strText1, strText2;
	// A question about another column than the one copied goes to the row lookup below.
	if (m_pSortTexts != NULL && m_pSortTexts->wColumnIndex == wColumnIndex)
	{
		auto Text1 = m_pSortTexts->Texts.find(lParam1);
		auto Text2 = m_pSortTexts->Texts.find(lParam2);
		// Data that is not in the copy leaves the text empty.
		if (Text1 != m_pSortTexts->Texts.end()) strText1 = Text1->second;
		if (Text2 != m_pSortTexts->Texts.end()) strText2 = Text2->second;
	}
	else
	{
		LVFINDINFO FindInfo = {};
		FindInfo.flags = LVFI_PARAM;
		TCHAR szString[LIST_TEXT_LENGTH] = {};
		FindInfo.lParam = lParam1;
		INT nItem = FindItem(&FindInfo, -1);
		if (nItem >= 0 && GetItemText(nItem, wColumnIndex, szString, LIST_TEXT_LENGTH) >= 0)
			strText1 = szString;
		szString[0] = 0;
		FindInfo.lParam = lParam2;
		nItem = FindItem(&FindInfo, -1);
		if (nItem >= 0 && GetItemText(nItem, wColumnIndex, szString, LIST_TEXT_LENGTH) >= 0)
			strText2 = szString;
	}

	// A comparison of texts by the user's locale, not of numbers: "10" comes before "9".
	// Descending order just flips the sign, so "apple" against "pear" is negative ascending and
	// positive descending.
	const INT nResult = ::lstrcmpW(strText1.c_str(), strText2.c_str());
	return bAscendSort ? nResult : -nResult;
}

VOID CSkinListCtrl::ConstructString(VOID* pItemData, WORD wColumnIndex, LPTSTR pszString, WORD wMaxCount)
{
	// By default each cell is empty; wMaxCount counts characters with the terminator.
	if (pszString != NULL && wMaxCount > 0) pszString[0] = 0;
}

VOID CSkinListCtrl::GetItemColor(LPDRAWITEMSTRUCT lpDrawItemStruct, COLORREF& crColorText,
	COLORREF& crColorBack)
{
	crColorText = LIST_ROW_TEXT;
	crColorBack = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0 ? LIST_ROW_SELECT : LIST_ROW_BACK;
}

VOID CSkinListCtrl::DrawCustomItem(CDC* pDC, LPDRAWITEMSTRUCT lpDrawItemStruct, CRect& rcSubItem,
	INT nColumnIndex)
{
	// DrawItem has already filled the cell and set the colours, so a replacement for this hook
	// needs to draw only the content.
	TCHAR szString[LIST_TEXT_LENGTH] = {};
	GetItemText(INT(lpDrawItemStruct->itemID), nColumnIndex, szString, LIST_TEXT_LENGTH);

	CRect rcText(rcSubItem);
	rcText.left += LIST_TEXT_MARGIN;
	pDC->DrawText(szString, -1, &rcText, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void CSkinListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
	CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
	if (pDC == NULL) return;

	// Preset so that a GetItemColor which sets just one of the two leaves the other usable.
	COLORREF crColorText = LIST_ROW_TEXT, crColorBack = LIST_ROW_BACK;
	GetItemColor(lpDrawItemStruct, crColorText, crColorBack);
	pDC->SetBkColor(crColorBack);
	pDC->SetTextColor(crColorText);

	CRect rcClipBox;
	pDC->GetClipBox(&rcClipBox);

	// Column 0 reports the whole row; the later columns paint over it.
	const INT nColumnCount = GetColumnCount();
	for (INT i = 0; i < nColumnCount; i++)
	{
		CRect rcSubItem;
		if (!GetSubItemRect(INT(lpDrawItemStruct->itemID), i, LVIR_BOUNDS, rcSubItem)) continue;
		// Stopping here relies on the columns lying in index order from left to right. With a clip
		// box of 150 to 300 and columns starting at 0, 100, 200 and 320, the loop ends at the
		// fourth.
		if (rcSubItem.left >= rcClipBox.right) break;
		if (rcSubItem.right <= rcClipBox.left) continue;

		// Filled again for each column, which also wipes any of column 0's text that ran into this
		// cell.
		pDC->FillSolidRect(&rcSubItem, crColorBack);
		DrawCustomItem(pDC, lpDrawItemStruct, rcSubItem, i);
	}

	// Drawn last, or the cell fills would cover it.
	if ((lpDrawItemStruct->itemState & ODS_FOCUS) != 0)
		pDC->DrawFocusRect(&lpDrawItemStruct->rcItem);
}

BOOL CSkinListCtrl::OnEraseBkgnd(CDC* pDC)
{
	if (m_SkinHeaderCtrl.GetSafeHwnd() == NULL) return CListCtrl::OnEraseBkgnd(pDC);

	CRect rcClient, rcHeader;
	GetClientRect(&rcClient);
	m_SkinHeaderCtrl.GetWindowRect(&rcHeader);
	// The header paints its own strip; leaving it out avoids flicker. A 24 pixel header makes the
	// fill start at y 24.
	rcClient.top += rcHeader.Height();
	pDC->FillSolidRect(&rcClient, GetBkColor());
	return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Sorting

INT CALLBACK CSkinListCtrl::SortFunction(LPARAM lParam1, LPARAM lParam2, LPARAM lParamList)
{
	const tagSortParameter* pSortParameter = reinterpret_cast<const tagSortParameter*>(lParamList);
	return pSortParameter->pSkinListCtrl->SortItemData(lParam1, lParam2, pSortParameter->wColumnIndex,
		pSortParameter->bAscendSort);
}

void CSkinListCtrl::OnColumnclick(NMHDR* pNMHDR, LRESULT* pResult)
{
	const NMLISTVIEW* pListView = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
	*pResult = 0;

	tagSortParameter SortParameter;
	SortParameter.bAscendSort = m_bAscendSort;
	SortParameter.wColumnIndex = WORD(pListView->iSubItem);
	SortParameter.pSkinListCtrl = this;
	// This sort uses the old value and the next one the opposite: starting from false, the first
	// click sorts descending, the second ascending. The flag is shared by the columns, so clicking
	// another column also flips it.
	m_bAscendSort = !m_bAscendSort;

	// The column's texts by item data, for the default comparison.
	tagSortTexts SortTexts;
	SortTexts.wColumnIndex = SortParameter.wColumnIndex;
	const INT nItemCount = GetItemCount();
	SortTexts.Texts.reserve(size_t(nItemCount));
	for (INT i = 0; i < nItemCount; i++)
	{
		TCHAR szString[LIST_TEXT_LENGTH] = {};
		GetItemText(i, SortParameter.wColumnIndex, szString, LIST_TEXT_LENGTH);
		// If rows share the same item data, emplace keeps the first row's text for all of them.
		SortTexts.Texts.emplace(LPARAM(GetItemData(i)), szString);
	}

	// Points at a local, so it is set just around the sort and cleared before the function
	// returns.
	m_pSortTexts = &SortTexts;
	SortItems(SortFunction, reinterpret_cast<DWORD_PTR>(&SortParameter));
	m_pSortTexts = NULL;
}
