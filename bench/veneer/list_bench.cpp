// Benchmark of the skinned list beside the plain list view it is built on (the limit): a
// report list of many rows and 6 columns scrolled a page at a time and painted at once, the
// skinned list (owner-drawn rows, skinned header) beside the same rows in a plain
// SysListView32, in turns in one run.
// Also sorting the rows by a column click (the skinned list's own default comparison of the
// column's texts) beside the plain list view sorted by a callback that compares texts it
// already holds.
//   veneer_list_bench.exe [ROWS] [ROUNDS]
#include <Veneer.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>

#include "../support/bench_timing.h"
namespace {

using kivo_bench::Now;
using kivo_bench::PumpPending;

const int kColumns = 6;

struct Rates
{
	double dWork;
	double dLimit;
};

// Rounds per second of the work and of its limit, a round of one and then a round of the
// other, so that a change in the machine's load reaches both alike.
template<class Work, class Limit>
Rates InTurns(int count, Work work, Limit limit)
{
	for (int i = 0; i < count / 20; ++i)
	{
		work(i);
		limit(i);
	}
	double dWork = 0.0, dLimit = 0.0;
	for (int i = 0; i < count; ++i)
	{
		::GdiFlush();
		const double start = Now();
		work(i);
		::GdiFlush();
		const double middle = Now();
		limit(i);
		::GdiFlush();
		dWork += middle - start;
		dLimit += Now() - middle;
	}
	Rates rates = { count / dWork, count / dLimit };
	return rates;
}

void Line(const char* what, const char* limitName, Rates rates)
{
	printf("  %-34s %10.1f /s   %-28s %10.1f /s   (%.0f%% of the limit)\n", what, rates.dWork, limitName,
		rates.dLimit, 100.0 * rates.dWork / rates.dLimit);
}

tagSkinRenderInfo Skin(WORD wHue, double dS, double dB)
{
	tagSkinRenderInfo info;
	info.wColorH = wHue;
	info.dRectifyS = dS;
	info.dRectifyB = dB;
	return info;
}

// The text of a cell, the same in both lists.
std::wstring CellText(int nRow, int nColumn)
{
	static const wchar_t* const kNames[] = { L"玩家", L"游客", L"会员", L"棋手" };
	wchar_t sz[64];
	switch (nColumn)
	{
	case 0: _snwprintf(sz, 64, L"%s%05d", kNames[nRow % 4], nRow); break;
	case 1: _snwprintf(sz, 64, L"%d", (nRow * 7919) % 100000); break;
	case 2: _snwprintf(sz, 64, L"%d", nRow % 300 + 1); break;
	case 3: _snwprintf(sz, 64, L"%.2f%%", (nRow % 1000) / 10.0); break;
	case 4: _snwprintf(sz, 64, L"第%d桌", nRow % 120 + 1); break;
	default: _snwprintf(sz, 64, L"个性签名 %d", nRow); break;
	}
	sz[63] = 0;
	return sz;
}

// Rows of the skinned list are their row numbers (plus one, never NULL).
class BenchList : public CSkinListCtrl
{
protected:
	VOID ConstructString(VOID* pItemData, WORD wColumnIndex, LPTSTR pszString, WORD wMaxCount) override
	{
		const int nRow = int(reinterpret_cast<INT_PTR>(pItemData)) - 1;
		lstrcpynW(pszString, CellText(nRow, wColumnIndex).c_str(), wMaxCount);
	}
};

class BenchParent : public CWnd
{
public:
	BenchParent(int x, int y, int cx, int cy)
	{
		CreateEx(0, NULL, L"list bench", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(x, y, x + cx, y + cy),
			NULL, 0);
	}
	~BenchParent() { if (GetSafeHwnd() != NULL) DestroyWindow(); }
};

const int kListWidth = 560, kListHeight = 400;

void AddColumns(HWND hList)
{
	static const wchar_t* const kTitles[kColumns] = { L"昵称", L"积分", L"等级", L"胜率", L"桌号", L"签名" };
	static const int kWidths[kColumns] = { 110, 70, 50, 70, 70, 180 };
	for (int i = 0; i < kColumns; ++i)
	{
		LVCOLUMNW column = {};
		column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
		column.fmt = LVCFMT_LEFT;
		column.cx = kWidths[i];
		column.pszText = const_cast<LPWSTR>(kTitles[i]);
		::SendMessageW(hList, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
	}
}

void FillPlain(HWND hList, int nRows)
{
	::SendMessageW(hList, WM_SETREDRAW, FALSE, 0);
	for (int nRow = 0; nRow < nRows; ++nRow)
	{
		std::wstring text = CellText(nRow, 0);
		LVITEMW item = {};
		item.mask = LVIF_TEXT | LVIF_PARAM;
		item.iItem = nRow;
		item.pszText = const_cast<LPWSTR>(text.c_str());
		item.lParam = nRow + 1;
		const int nItem = int(::SendMessageW(hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
		for (int nColumn = 1; nColumn < kColumns; ++nColumn)
		{
			text = CellText(nRow, nColumn);
			LVITEMW sub = {};
			sub.iSubItem = nColumn;
			sub.pszText = const_cast<LPWSTR>(text.c_str());
			::SendMessageW(hList, LVM_SETITEMTEXTW, nItem, reinterpret_cast<LPARAM>(&sub));
		}
	}
	::SendMessageW(hList, WM_SETREDRAW, TRUE, 0);
}

// One page further down and painted at once; back to the top after the last page.
void ScrollPage(HWND hList)
{
	const int nTop = int(::SendMessageW(hList, LVM_GETTOPINDEX, 0, 0));
	const int nPage = int(::SendMessageW(hList, LVM_GETCOUNTPERPAGE, 0, 0));
	const int nCount = int(::SendMessageW(hList, LVM_GETITEMCOUNT, 0, 0));
	RECT rcRow = { LVIR_BOUNDS };
	::SendMessageW(hList, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&rcRow));
	const int nRowHeight = rcRow.bottom - rcRow.top > 0 ? rcRow.bottom - rcRow.top : 16;
	if (nTop + 2 * nPage >= nCount)
		::SendMessageW(hList, LVM_SCROLL, 0, -(nTop + 1) * nRowHeight);
	else
		::SendMessageW(hList, LVM_SCROLL, 0, nPage * nRowHeight);
	::UpdateWindow(hList);
}

// The plain list's sort: the texts of column 1 by row data, and the direction of this sort.
struct PlainSort
{
	std::vector<std::wstring> texts;
	bool bAscending;
};

int CALLBACK ComparePlain(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort)
{
	const PlainSort* pSort = reinterpret_cast<const PlainSort*>(lParamSort);
	const int n = ::lstrcmpW(pSort->texts[lParam1 - 1].c_str(), pSort->texts[lParam2 - 1].c_str());
	return pSort->bAscending ? n : -n;
}

// The column click as the list's parent passes it on.
void ClickColumn(HWND hParent, HWND hList, int nColumn)
{
	NMLISTVIEW click = {};
	click.hdr.hwndFrom = hList;
	click.hdr.idFrom = UINT_PTR(::GetDlgCtrlID(hList));
	click.hdr.code = LVN_COLUMNCLICK;
	click.iItem = -1;
	click.iSubItem = nColumn;
	::SendMessageW(hParent, WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
}

COLORREF ClientPixel(HWND hWnd, int x, int y)
{
	HDC hDC = ::GetDC(hWnd);
	const COLORREF cr = ::GetPixel(hDC, x, y);
	::ReleaseDC(hWnd, hDC);
	return cr;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
	const int nRows = argc > 1 && _wtoi(argv[1]) > 0 ? _wtoi(argv[1]) : 10000;
	const int nRounds = argc > 2 && _wtoi(argv[2]) > 0 ? _wtoi(argv[2]) : 200;
	CSkinRenderManager render;
	CSkinResourceManager resources;
	resources.SetSkinResource(Skin(203, 0.0, 0.0));
	::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);

	BenchParent parent(10, 10, 2 * kListWidth + 30, kListHeight + 20);
	BenchList skinned;
	if (!skinned.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS,
		CRect(10, 10, 10 + kListWidth, 10 + kListHeight), &parent, 100))
	{
		printf("  the skinned list could not be created\n");
		return 1;
	}
	HWND hPlain = ::CreateWindowExW(0, WC_LISTVIEWW, NULL, WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS,
		20 + kListWidth, 10, kListWidth, kListHeight, parent.m_hWnd, (HMENU)101, NULL, NULL);
	if (hPlain == NULL)
	{
		printf("  the plain list could not be created\n");
		return 1;
	}
	ListView_SetExtendedListViewStyle(hPlain, LVS_EX_FULLROWSELECT);
	AddColumns(skinned.m_hWnd);
	AddColumns(hPlain);

	const double dStart = Now();
	skinned.SetRedraw(FALSE);
	for (int nRow = 0; nRow < nRows; ++nRow)
		skinned.InsertDataItem(reinterpret_cast<VOID*>(INT_PTR(nRow + 1)));
	skinned.SetRedraw(TRUE);
	const double dSkinnedFill = Now() - dStart;
	FillPlain(hPlain, nRows);
	const double dPlainFill = Now() - dStart - dSkinnedFill;
	if (skinned.GetItemCount() != nRows || ListView_GetItemCount(hPlain) != nRows)
	{
		printf("  the lists hold %d and %d rows, not %d\n", skinned.GetItemCount(),
			int(ListView_GetItemCount(hPlain)), nRows);
		return 1;
	}
	skinned.RedrawWindow();
	::RedrawWindow(hPlain, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
	PumpPending();

	printf("Filling a report list of %d rows and %d columns, once:\n", nRows, kColumns);
	printf("  %-34s %10.3f s    %-28s %10.3f s\n", "skinned list (InsertDataItem)", dSkinnedFill,
		"plain list view", dPlainFill);

	const int nPage = skinned.GetCountPerPage();
	printf("Scrolling a page (%d rows) and painting it, %d rows, %d rounds:\n", nPage, nRows, nRounds);
	Line("skinned list", "the plain list view", InTurns(nRounds,
		[&](int) { ScrollPage(skinned.m_hWnd); }, [&](int) { ScrollPage(hPlain); }));

	const int nSortRounds = nRounds / 20 > 0 ? nRounds / 20 : 1;
	PlainSort plainSort;
	for (int nRow = 0; nRow < nRows; ++nRow)
		plainSort.texts.push_back(CellText(nRow, 1));
	plainSort.bAscending = false;
	printf("Sorting %d rows by column 1, each time the other way, %d rounds:\n", nRows, nSortRounds);
	Line("skinned list, column click", "plain list view, callback", InTurns(nSortRounds,
		[&](int) { ClickColumn(parent.m_hWnd, skinned.m_hWnd, 1); ::UpdateWindow(skinned.m_hWnd); },
		[&](int) {
			ListView_SortItems(hPlain, ComparePlain, reinterpret_cast<LPARAM>(&plainSort));
			plainSort.bAscending = !plainSort.bAscending;
			::UpdateWindow(hPlain);
		}));
	// Both lists hold the rows in the same order after the same number of sorts.
	for (int nRow = 0; nRow < nRows; nRow += nRows / 10 > 0 ? nRows / 10 : 1)
	{
		wchar_t szPlain[64] = {};
		ListView_GetItemText(hPlain, nRow, 1, szPlain, 64);
		if (skinned.GetItemText(nRow, 1) != szPlain)
		{
			printf("  the sorted lists differ at row %d\n", nRow);
			return 1;
		}
	}

	// The measured paint reached the skinned list: a row shows the skin's row colour.
	CRect rcRow;
	skinned.GetItemRect(skinned.GetTopIndex(), &rcRow, LVIR_BOUNDS);
	const COLORREF crRow = ClientPixel(skinned.m_hWnd, kListWidth - 30, rcRow.CenterPoint().y);
	if (crRow != RGB(229, 249, 255) && crRow != RGB(212, 208, 200))
	{
		printf("  the skinned list does not show its rows (%06lx)\n", (unsigned long)crRow);
		return 1;
	}
	::DestroyWindow(hPlain);
	skinned.DestroyWindow();
	return 0;
}
