// The list view, header, tree view and image-list wrappers: each member reaches its control,
// texts come back whole or cut at the buffer, owner-drawn rows and items reach the objects'
// DrawItem and MeasureItem through their parents, and custom-draw answers of a reflect entry
// get back to the control.
#include "window_test_util.h"
#include "afxcmn.h"
#include <dib_target.h>
#include <algorithm>
#include <set>
#include <string>

namespace {

// A visible top-level parent of the layer, top-most and away from the corner where the other
// window tests put theirs.
class ParentWnd : public CWnd
{
public:
	ParentWnd()
	{
		CreateEx(WS_EX_TOPMOST, NULL, L"commctrl", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
			CRect(420, 120, 820, 420), NULL, 0);
	}
	~ParentWnd() { if (GetSafeHwnd() != NULL) DestroyWindow(); }
};

const DWORD kReport = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS;

void AddColumns(CListCtrl& list, int nColumns)
{
	for (int i = 0; i < nColumns; ++i)
	{
		std::wstring title = L"列" + std::to_wstring(i);
		ASSERT_EQ(i, list.InsertColumn(i, title.c_str(), LVCFMT_LEFT, 60 + 10 * i));
	}
}

// Rows "r<i>" with item data i * 10.
void AddRows(CListCtrl& list, int nRows)
{
	for (int i = 0; i < nRows; ++i)
	{
		std::wstring text = L"r" + std::to_wstring(i);
		ASSERT_EQ(i, list.InsertItem(LVIF_TEXT | LVIF_PARAM, i, text.c_str(), 0, 0, 0, LPARAM(i * 10)));
	}
}

TEST(ListCtrl, ColumnsItemsAndTexts)
{
	ParentWnd parent;
	CListCtrl list;
	ASSERT_TRUE(list.Create(kReport, CRect(0, 0, 300, 200), &parent, 400));
	AddColumns(list, 3);
	ASSERT_EQ(3, list.GetHeaderCtrl()->GetItemCount());
	EXPECT_EQ(70, list.GetColumnWidth(1));
	EXPECT_TRUE(list.SetColumnWidth(1, 44));
	EXPECT_EQ(44, list.GetColumnWidth(1));

	TCHAR szTitle[32] = {};
	LVCOLUMN column = {};
	column.mask = LVCF_TEXT | LVCF_WIDTH;
	column.pszText = szTitle;
	column.cchTextMax = _countof(szTitle);
	ASSERT_TRUE(list.GetColumn(2, &column));
	EXPECT_STREQ(L"列2", szTitle);
	EXPECT_EQ(80, column.cx);

	AddRows(list, 4);
	EXPECT_EQ(4, list.GetItemCount());
	EXPECT_TRUE(list.SetItemText(2, 1, L"第二列"));
	EXPECT_STREQ(L"第二列", (LPCTSTR)list.GetItemText(2, 1));
	EXPECT_STREQ(L"r3", (LPCTSTR)list.GetItemText(3, 0));
	EXPECT_TRUE(list.GetItemText(3, 2).IsEmpty());
	EXPECT_EQ(20u, list.GetItemData(2));
	EXPECT_TRUE(list.SetItemData(2, 777));
	EXPECT_EQ(777u, list.GetItemData(2));

	// Texts past the first buffer come back whole; the buffer form cuts and terminates.
	std::wstring strLong(700, L'长');
	strLong += L"尾";
	ASSERT_TRUE(list.SetItemText(1, 2, strLong.c_str()));
	EXPECT_EQ(strLong, std::wstring((LPCTSTR)list.GetItemText(1, 2)));
	TCHAR szCut[6];
	wmemset(szCut, L'x', _countof(szCut));
	list.GetItemText(1, 2, szCut, _countof(szCut));
	EXPECT_STREQ(L"长长长长长", szCut);
	EXPECT_EQ(0, list.GetItemText(1, 2, szCut, 0));

	// Rows found by their data; deleted by index; a column deleted with its texts.
	LVFINDINFO find = {};
	find.flags = LVFI_PARAM;
	find.lParam = 30;
	EXPECT_EQ(3, list.FindItem(&find));
	EXPECT_EQ(-1, list.FindItem(&find, 3));   // after row 3 there is none
	find.lParam = 12345;
	EXPECT_EQ(-1, list.FindItem(&find));
	EXPECT_TRUE(list.DeleteItem(0));
	EXPECT_STREQ(L"r1", (LPCTSTR)list.GetItemText(0, 0));
	EXPECT_FALSE(list.DeleteItem(10));
	EXPECT_TRUE(list.DeleteColumn(1));
	EXPECT_EQ(2, list.GetHeaderCtrl()->GetItemCount());
	EXPECT_EQ(strLong, std::wstring((LPCTSTR)list.GetItemText(0, 1)));
	EXPECT_TRUE(list.DeleteAllItems());
	EXPECT_EQ(0, list.GetItemCount());
}

TEST(ListCtrl, StatesSelectionAndGeometry)
{
	ParentWnd parent;
	CListCtrl list;
	ASSERT_TRUE(list.Create(kReport, CRect(0, 0, 300, 120), &parent, 401));
	AddColumns(list, 2);
	AddRows(list, 30);

	EXPECT_EQ(-1, list.GetNextItem(-1, LVNI_SELECTED));
	EXPECT_EQ(NULL, list.GetFirstSelectedItemPosition());
	list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
	list.SetItemState(7, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
	EXPECT_EQ(UINT(LVIS_SELECTED), list.GetItemState(3, LVIS_SELECTED | LVIS_FOCUSED));
	EXPECT_EQ(UINT(LVIS_SELECTED | LVIS_FOCUSED), list.GetItemState(7, LVIS_SELECTED | LVIS_FOCUSED));
	EXPECT_EQ(2u, list.GetSelectedCount());
	std::vector<int> selected;
	for (POSITION pos = list.GetFirstSelectedItemPosition(); pos != NULL; )
		selected.push_back(list.GetNextSelectedItem(pos));
	EXPECT_EQ((std::vector<int>{ 3, 7 }), selected);
	EXPECT_EQ(7, list.GetNextItem(-1, LVNI_FOCUSED));

	// Rows below the page come into view; the hit test finds the row under a point.
	CRect rcRow;
	ASSERT_TRUE(list.GetItemRect(0, &rcRow, LVIR_BOUNDS));
	EXPECT_GT(rcRow.Height(), 0);
	const int nTopBefore = list.GetTopIndex();
	EXPECT_TRUE(list.EnsureVisible(25, FALSE));
	EXPECT_GT(list.GetTopIndex(), nTopBefore);
	ASSERT_TRUE(list.GetItemRect(25, &rcRow, LVIR_BOUNDS));
	CRect rcClient;
	list.GetClientRect(&rcClient);
	EXPECT_LE(rcRow.bottom, rcClient.bottom);
	UINT nFlags = 0;
	EXPECT_EQ(25, list.HitTest(CPoint(10, rcRow.top + rcRow.Height() / 2), &nFlags));
	EXPECT_NE(0u, nFlags & LVHT_ONITEM);

	// Sub-item rectangles follow the columns.
	CRect rcSub;
	ASSERT_TRUE(list.GetSubItemRect(25, 1, LVIR_BOUNDS, rcSub));
	EXPECT_EQ(rcRow.top, rcSub.top);
	EXPECT_EQ(list.GetColumnWidth(0), rcSub.left - rcRow.left);
	EXPECT_EQ(list.GetColumnWidth(1), rcSub.Width());
	EXPECT_TRUE(list.RedrawItems(0, 5));
}

TEST(ListCtrl, ColoursStylesAndImageLists)
{
	ParentWnd parent;
	CListCtrl list;
	ASSERT_TRUE(list.Create(kReport, CRect(0, 0, 200, 100), &parent, 402));
	list.SetBkColor(RGB(1, 2, 3));
	list.SetTextColor(RGB(4, 5, 6));
	list.SetTextBkColor(RGB(7, 8, 9));
	EXPECT_EQ(RGB(1, 2, 3), list.GetBkColor());
	EXPECT_EQ(RGB(4, 5, 6), list.GetTextColor());
	EXPECT_EQ(RGB(7, 8, 9), list.GetTextBkColor());

	// The extended styles are set as a whole: bits not named are cleared.
	list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP);
	const DWORD dwWanted = LVS_EX_INFOTIP | LVS_EX_FULLROWSELECT;
	EXPECT_EQ(DWORD(LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP), list.SetExtendedStyle(dwWanted));
	EXPECT_EQ(dwWanted, list.GetExtendedStyle());

	CImageList first, second;
	ASSERT_TRUE(first.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4));
	ASSERT_TRUE(second.Create(20, 18, ILC_COLOR16 | ILC_MASK, 0, 4));
	EXPECT_EQ(NULL, list.SetImageList(&first, LVSIL_SMALL));
	// The list given before comes back as its own object.
	EXPECT_EQ(&first, list.SetImageList(&second, LVSIL_SMALL));
	EXPECT_EQ(&second, list.GetImageList(LVSIL_SMALL));
	EXPECT_EQ(NULL, list.GetImageList(LVSIL_NORMAL));
}

// Sorting hands the rows' item data and the caller's value to the callback.
int CALLBACK CompareDescending(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort)
{
	++*reinterpret_cast<int*>(lParamSort);
	return lParam1 < lParam2 ? 1 : lParam1 > lParam2 ? -1 : 0;
}

// The higher index first: with two rows, the pair swaps.
int CALLBACK CompareIndexDescending(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort)
{
	++*reinterpret_cast<int*>(lParamSort);
	return int(lParam2 - lParam1);
}

TEST(ListCtrl, SortItemsWithCallback)
{
	ParentWnd parent;
	CListCtrl list;
	ASSERT_TRUE(list.Create(kReport, CRect(0, 0, 200, 100), &parent, 403));
	AddColumns(list, 1);
	AddRows(list, 5);
	int nCalls = 0;
	ASSERT_TRUE(list.SortItems(CompareDescending, reinterpret_cast<DWORD_PTR>(&nCalls)));
	EXPECT_GT(nCalls, 0);
	std::vector<std::wstring> order;
	for (int i = 0; i < list.GetItemCount(); ++i)
		order.push_back((LPCTSTR)list.GetItemText(i, 0));
	EXPECT_EQ((std::vector<std::wstring>{ L"r4", L"r3", L"r2", L"r1", L"r0" }), order);

	// The index form hands over the rows' places, not their data.
	list.DeleteItem(4);
	list.DeleteItem(3);
	list.DeleteItem(2);
	nCalls = 0;
	ASSERT_TRUE(list.SortItemsEx(CompareIndexDescending, reinterpret_cast<DWORD_PTR>(&nCalls)));
	EXPECT_GT(nCalls, 0);
	EXPECT_STREQ(L"r3", (LPCTSTR)list.GetItemText(0, 0));
	EXPECT_STREQ(L"r4", (LPCTSTR)list.GetItemText(1, 0));
}

// An owner-drawn report list: rows 30 pixels high, each drawn row recorded and filled.
class CDrawnList : public CListCtrl
{
public:
	virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMIS)
	{
		++m_nMeasured;
		lpMIS->itemHeight = 30;
	}
	virtual void DrawItem(LPDRAWITEMSTRUCT lpDIS)
	{
		m_drawn.insert(int(lpDIS->itemID));
		m_lastData = lpDIS->itemData;
		::SetBkColor(lpDIS->hDC, RGB(200, 30, 90));
		::ExtTextOut(lpDIS->hDC, 0, 0, ETO_OPAQUE, &lpDIS->rcItem, NULL, 0, NULL);
	}
	int m_nMeasured = 0;
	std::set<int> m_drawn;
	ULONG_PTR m_lastData = 0;
};

TEST(ListCtrl, OwnerDrawnRowsReachTheObject)
{
	ParentWnd parent;
	CDrawnList list;
	ASSERT_TRUE(list.Create(kReport | LVS_OWNERDRAWFIXED, CRect(10, 10, 310, 210), &parent, 404));
	AddColumns(list, 2);
	AddRows(list, 3);
	list.SetItemData(2, 0xBEEF);
	CRect rcRow;
	ASSERT_TRUE(list.GetItemRect(0, &rcRow, LVIR_BOUNDS));
	EXPECT_GT(list.m_nMeasured, 0);
	EXPECT_EQ(30, rcRow.Height());

	list.RedrawWindow();
	ASSERT_TRUE(afxtest::PumpUntil([&] { return list.m_drawn.size() == 3; }));
	EXPECT_EQ((std::set<int>{ 0, 1, 2 }), list.m_drawn);
	// What DrawItem painted is on the screen.
	ASSERT_TRUE(list.GetItemRect(1, &rcRow, LVIR_BOUNDS));
	EXPECT_TRUE(afxtest::PumpUntil([&] {
		HDC hDC = ::GetDC(list.m_hWnd);
		COLORREF cr = ::GetPixel(hDC, rcRow.left + 40, rcRow.top + 15);
		::ReleaseDC(list.m_hWnd, hDC);
		return cr == RGB(200, 30, 90);
	}));
}

// Custom draw through a reflect entry: asks for item notifications and paints row 1's text
// background; what it answers must reach the control.
class CCustomList : public CListCtrl
{
public:
	std::vector<DWORD> m_stages;
protected:
	afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
	{
		NMLVCUSTOMDRAW* pDraw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
		m_stages.push_back(pDraw->nmcd.dwDrawStage);
		*pResult = CDRF_DODEFAULT;
		if (pDraw->nmcd.dwDrawStage == CDDS_PREPAINT)
			*pResult = CDRF_NOTIFYITEMDRAW;
		else if (pDraw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && pDraw->nmcd.dwItemSpec == 1)
		{
			pDraw->clrText = RGB(255, 255, 255);
			pDraw->clrTextBk = RGB(20, 140, 60);
			*pResult = CDRF_NEWFONT;
		}
	}
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCustomList, CListCtrl)
	ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CCustomList::OnCustomDraw)
END_MESSAGE_MAP()

TEST(ListCtrl, CustomDrawAnswersReachTheControl)
{
	ParentWnd parent;
	CCustomList list;
	ASSERT_TRUE(list.Create(kReport, CRect(10, 10, 310, 210), &parent, 405));
	list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
	AddColumns(list, 2);
	AddRows(list, 3);
	list.RedrawWindow();
	ASSERT_TRUE(afxtest::PumpUntil([&] {
		return std::count(list.m_stages.begin(), list.m_stages.end(), DWORD(CDDS_ITEMPREPAINT)) >= 3;
	})) << "the control never asked for the rows: the prepaint answer was lost";
	CRect rcLabel;
	ASSERT_TRUE(list.GetItemRect(1, &rcLabel, LVIR_LABEL));
	EXPECT_TRUE(afxtest::PumpUntil([&] {
		HDC hDC = ::GetDC(list.m_hWnd);
		COLORREF cr = ::GetPixel(hDC, rcLabel.right - 3, rcLabel.top + 1);
		::ReleaseDC(list.m_hWnd, hDC);
		return cr == RGB(20, 140, 60);
	}));
}

// Header items: the members and an owner-drawn item reaching the header's object.
class CDrawnHeader : public CHeaderCtrl
{
public:
	virtual void DrawItem(LPDRAWITEMSTRUCT lpDIS) { m_drawn.insert(int(lpDIS->itemID)); }
	std::set<int> m_drawn;
};

TEST(HeaderCtrl, ItemsLayoutAndOwnerDraw)
{
	ParentWnd parent;
	CDrawnHeader header;
	ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE | HDS_HORZ, CRect(0, 0, 300, 24), &parent, 406));
	HDITEM item = {};
	item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
	item.fmt = HDF_STRING;
	item.cxy = 70;
	item.pszText = const_cast<LPTSTR>(L"昵称");
	EXPECT_EQ(0, header.InsertItem(0, &item));
	item.pszText = const_cast<LPTSTR>(L"积分");
	item.cxy = 50;
	EXPECT_EQ(1, header.InsertItem(1, &item));
	item.mask = HDI_WIDTH | HDI_FORMAT;
	item.fmt = HDF_OWNERDRAW;
	item.cxy = 40;
	EXPECT_EQ(2, header.InsertItem(2, &item));
	EXPECT_EQ(3, header.GetItemCount());

	TCHAR szText[64] = {};
	HDITEM got = {};
	got.mask = HDI_TEXT | HDI_WIDTH;
	got.pszText = szText;
	got.cchTextMax = _countof(szText);
	ASSERT_TRUE(header.GetItem(1, &got));
	EXPECT_STREQ(L"积分", szText);
	EXPECT_EQ(50, got.cxy);
	HDITEM wider = {};
	wider.mask = HDI_WIDTH;
	wider.cxy = 90;
	EXPECT_TRUE(header.SetItem(0, &wider));
	CRect rc;
	ASSERT_TRUE(header.GetItemRect(1, &rc));
	EXPECT_EQ(90, rc.left);
	EXPECT_EQ(140, rc.right);
	EXPECT_FALSE(header.GetItemRect(5, &rc));

	// The layout places the header at the top of the given rectangle and takes its height.
	RECT rcSpace = { 0, 0, 300, 200 };
	WINDOWPOS wp = {};
	HDLAYOUT layout = { &rcSpace, &wp };
	ASSERT_TRUE(header.Layout(&layout));
	EXPECT_GT(wp.cy, 0);
	EXPECT_EQ(wp.cy, rcSpace.top);
	EXPECT_EQ(300, wp.cx);

	header.RedrawWindow();
	EXPECT_TRUE(afxtest::PumpUntil([&] { return header.m_drawn.count(2) == 1; }));
	EXPECT_EQ(0u, header.m_drawn.count(0));
	EXPECT_TRUE(header.DeleteItem(0));
	EXPECT_EQ(2, header.GetItemCount());
}

// A 3-image strip of 4 x 2 pixels each: red, green, blue, with the key colour in the top-left
// pixel of each image.
HBITMAP MakeStrip(COLORREF crKey)
{
	DibTarget strip(12, 2);
	const COLORREF colours[3] = { RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255) };
	for (int i = 0; i < 3; ++i)
		for (int x = 0; x < 4; ++x)
			for (int y = 0; y < 2; ++y)
				strip.Set(i * 4 + x, y, x == 0 && y == 0 ? crKey : colours[i]);
	HDC hScreen = ::GetDC(NULL);
	HBITMAP hCopy = ::CreateCompatibleBitmap(hScreen, 12, 2);
	::ReleaseDC(NULL, hScreen);
	HDC hDC = ::CreateCompatibleDC(NULL);
	HGDIOBJ hOld = ::SelectObject(hDC, hCopy);
	::BitBlt(hDC, 0, 0, 12, 2, strip.dc(), 0, 0, SRCCOPY);
	::SelectObject(hDC, hOld);
	::DeleteDC(hDC);
	return hCopy;
}

TEST(ImageList, AddDrawAndOwnership)
{
	const COLORREF crKey = RGB(255, 0, 255);
	CBitmap strip;
	ASSERT_TRUE(strip.Attach(MakeStrip(crKey)));
	CImageList images;
	ASSERT_TRUE(images.Create(4, 2, ILC_COLOR24 | ILC_MASK, 0, 2));
	EXPECT_FALSE(images.Create(4, 2, ILC_COLOR24, 0, 2));   // it holds a list already
	EXPECT_EQ(0, images.Add(&strip, crKey));
	EXPECT_EQ(3, images.GetImageCount());
	int cx = 0, cy = 0;
	ASSERT_TRUE(images.GetIconSize(&cx, &cy));
	EXPECT_EQ(4, cx);
	EXPECT_EQ(2, cy);

	// Drawn transparently: the key pixel keeps the background, the rest is the image.
	DibTarget target(8, 4, RGB(9, 9, 9));
	CDC* pDC = CDC::FromHandle(target.dc());
	ASSERT_TRUE(images.Draw(pDC, 2, CPoint(2, 1), ILD_TRANSPARENT));
	EXPECT_EQ(RGB(9, 9, 9), target.At(2, 1));
	EXPECT_EQ(RGB(0, 0, 255), target.At(3, 1));
	EXPECT_EQ(RGB(0, 0, 255), target.At(5, 2));
	EXPECT_EQ(RGB(9, 9, 9), target.At(6, 1));
	EXPECT_FALSE(images.Draw(NULL, 0, CPoint(0, 0), ILD_NORMAL));

	// The handle map: the object is the list's permanent owner until detached.
	HIMAGELIST hList = images.m_hImageList;
	EXPECT_EQ(&images, CImageList::FromHandlePermanent(hList));
	EXPECT_EQ(&images, CImageList::FromHandle(hList));
	EXPECT_EQ(hList, images.Detach());
	EXPECT_EQ(NULL, images.GetSafeHandle());
	EXPECT_EQ(NULL, CImageList::FromHandlePermanent(hList));
	CImageList* pTemp = CImageList::FromHandle(hList);
	ASSERT_NE(nullptr, pTemp);
	EXPECT_EQ(3, pTemp->GetImageCount());
	CImageList::DeleteTempMap();   // a temporary never destroys the list
	CImageList other;
	ASSERT_TRUE(other.Attach(hList));
	EXPECT_FALSE(other.Attach(hList));
	EXPECT_EQ(3, other.GetImageCount());
	EXPECT_TRUE(other.DeleteImageList());
	EXPECT_FALSE(other.DeleteImageList());
	EXPECT_EQ(NULL, CImageList::FromHandlePermanent(hList));

	CImageList copy;
	EXPECT_FALSE(copy.Create(&other));   // nothing to copy
}

TEST(TreeCtrl, ItemsWalkExpandAndSelect)
{
	ParentWnd parent;
	CTreeCtrl tree;
	ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS,
		CRect(0, 0, 200, 80), &parent, 407));
	HTREEITEM hRoot = tree.InsertItem(L"大厅");
	HTREEITEM hGame = tree.InsertItem(L"斗地主", hRoot);
	HTREEITEM hRoom1 = tree.InsertItem(L"房间一", hGame);
	HTREEITEM hRoom2 = tree.InsertItem(L"房间二", hGame);
	HTREEITEM hOther = tree.InsertItem(L"象棋", hRoot);
	HTREEITEM hSecondRoot = tree.InsertItem(L"比赛");
	ASSERT_TRUE(hRoot && hGame && hRoom1 && hRoom2 && hOther && hSecondRoot);
	EXPECT_EQ(6u, tree.GetCount());

	EXPECT_EQ(hRoot, tree.GetRootItem());
	EXPECT_EQ(hSecondRoot, tree.GetNextSiblingItem(hRoot));
	EXPECT_EQ(hGame, tree.GetChildItem(hRoot));
	EXPECT_EQ(hOther, tree.GetNextSiblingItem(hGame));
	EXPECT_EQ(NULL, tree.GetNextSiblingItem(hOther));
	EXPECT_EQ(hRoom1, tree.GetPrevSiblingItem(hRoom2));
	EXPECT_EQ(hGame, tree.GetParentItem(hRoom2));
	EXPECT_EQ(NULL, tree.GetParentItem(hRoot));
	EXPECT_EQ(NULL, tree.GetChildItem(hRoom1));
	EXPECT_TRUE(tree.ItemHasChildren(hGame) || tree.GetChildItem(hGame) != NULL);

	EXPECT_STREQ(L"房间二", (LPCTSTR)tree.GetItemText(hRoom2));
	std::wstring strLong(600, L'树');
	ASSERT_TRUE(tree.SetItemText(hRoom2, strLong.c_str()));
	EXPECT_EQ(strLong, std::wstring((LPCTSTR)tree.GetItemText(hRoom2)));
	EXPECT_TRUE(tree.SetItemData(hRoom1, 0x1234));
	EXPECT_EQ(0x1234u, tree.GetItemData(hRoom1));
	EXPECT_EQ(0u, tree.GetItemData(hRoom2));

	EXPECT_EQ(0u, tree.GetItemState(hRoot, TVIS_EXPANDED));
	EXPECT_TRUE(tree.Expand(hRoot, TVE_EXPAND));
	EXPECT_EQ(UINT(TVIS_EXPANDED), tree.GetItemState(hRoot, TVIS_EXPANDED));
	EXPECT_TRUE(tree.SelectItem(hRoom2));   // selecting shows it: its parents open
	EXPECT_EQ(hRoom2, tree.GetSelectedItem());
	EXPECT_EQ(UINT(TVIS_EXPANDED), tree.GetItemState(hGame, TVIS_EXPANDED));
	EXPECT_TRUE(tree.EnsureVisible(hSecondRoot));
	CRect rcItem;
	ASSERT_TRUE(tree.GetItemRect(hSecondRoot, &rcItem, TRUE));
	EXPECT_EQ(hSecondRoot, tree.HitTest(rcItem.CenterPoint()));
	EXPECT_TRUE(tree.Expand(hRoot, TVE_COLLAPSE));
	EXPECT_EQ(0u, tree.GetItemState(hRoot, TVIS_EXPANDED));

	CImageList images;
	ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32, 0, 1));
	EXPECT_EQ(NULL, tree.SetImageList(&images, TVSIL_NORMAL));
	EXPECT_EQ(&images, tree.GetImageList(TVSIL_NORMAL));
	EXPECT_EQ(&images, tree.SetImageList(NULL, TVSIL_NORMAL));

	// Deleting an item takes everything below it.
	EXPECT_TRUE(tree.DeleteItem(hGame));
	EXPECT_EQ(3u, tree.GetCount());
	EXPECT_EQ(hOther, tree.GetChildItem(hRoot));
	EXPECT_TRUE(tree.DeleteAllItems());
	EXPECT_EQ(0u, tree.GetCount());
	EXPECT_EQ(NULL, tree.GetRootItem());
}

} // namespace
