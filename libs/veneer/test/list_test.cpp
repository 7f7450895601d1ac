// The skinned list and its header: the set-up by either route, rows made from objects (also in
// large numbers), sorting by real clicks on the header, a subclass's own comparison, the row
// colours and the header's painting as the display shows them, the header font's height, and
// locked columns against a real divider drag.
#include "controls_test_util.h"
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace ctltest;

namespace {

const COLORREF kRowBack = 0xFFF9E5;
const COLORREF kRowSelect = 0xC8D0D4;
const COLORREF kRowText = 0x0A0A0A;

struct Player
{
	std::wstring strName;
	int nScore;
	int nId;
};

// A list whose rows are players: column 0 the name, 1 the score, 2 the id, 3 empty.
class PlayerList : public CSkinListCtrl
{
public:
	using CSkinListCtrl::m_SkinHeaderCtrl;
	using CSkinListCtrl::m_bAscendSort;
	int m_nInsertFront = 0;   // > 0: that many rows go to the front instead of the end

protected:
	VOID ConstructString(VOID* pItemData, WORD wColumnIndex, LPTSTR pszString, WORD wMaxCount) override
	{
		const Player* pPlayer = static_cast<const Player*>(pItemData);
		switch (wColumnIndex)
		{
		case 0: lstrcpynW(pszString, pPlayer->strName.c_str(), wMaxCount); break;
		case 1: _snwprintf(pszString, wMaxCount, L"%d", pPlayer->nScore); break;
		case 2: _snwprintf(pszString, wMaxCount, L"%05d", pPlayer->nId); break;
		default: CSkinListCtrl::ConstructString(pItemData, wColumnIndex, pszString, wMaxCount); break;
		}
		pszString[wMaxCount - 1] = 0;
	}
	INT GetInsertIndex(VOID* pItemData) override
	{
		if (m_nInsertFront > 0)
		{
			--m_nInsertFront;
			return 0;
		}
		return CSkinListCtrl::GetInsertIndex(pItemData);
	}
};

// Compares the players' scores as numbers and records what it was asked.
class ScoreList : public PlayerList
{
public:
	std::vector<std::pair<WORD, bool>> m_asked;
protected:
	INT SortItemData(LPARAM lParam1, LPARAM lParam2, WORD wColumnIndex, bool bAscendSort) override
	{
		if (m_asked.empty() || m_asked.back() != std::make_pair(wColumnIndex, bAscendSort))
			m_asked.push_back(std::make_pair(wColumnIndex, bAscendSort));
		const int a = reinterpret_cast<const Player*>(lParam1)->nScore;
		const int b = reinterpret_cast<const Player*>(lParam2)->nScore;
		const int nResult = a < b ? -1 : a > b ? 1 : 0;
		return bAscendSort ? nResult : -nResult;
	}
};

// Its own row colours.
class ColourList : public PlayerList
{
protected:
	VOID GetItemColor(LPDRAWITEMSTRUCT lpDIS, COLORREF& crText, COLORREF& crBack) override
	{
		const bool bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
		crText = bSelected ? RGB(255, 255, 255) : RGB(200, 0, 0);
		crBack = bSelected ? RGB(0, 90, 160) : RGB(250, 240, 10);
	}
};

const DWORD kListStyle = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS;
const CRect kParentRect(600, 380, 1040, 760);

void AddColumns(CListCtrl& list, int nColumns, int nWidth = 90)
{
	static const wchar_t* const kTitles[] = { L"昵称", L"积分", L"编号", L"备注", L"五", L"六" };
	for (int i = 0; i < nColumns; ++i)
		list.InsertColumn(i, kTitles[i], LVCFMT_LEFT, nWidth);
}

std::vector<std::wstring> Column(CListCtrl& list, int nColumn)
{
	std::vector<std::wstring> texts;
	for (int i = 0; i < list.GetItemCount(); ++i)
		texts.push_back((LPCTSTR)list.GetItemText(i, nColumn));
	return texts;
}

std::vector<std::wstring> SortedTexts(std::vector<std::wstring> texts, bool bAscending)
{
	std::sort(texts.begin(), texts.end(), [&](const std::wstring& a, const std::wstring& b) {
		const int n = ::lstrcmpW(a.c_str(), b.c_str());
		return bAscending ? n < 0 : n > 0;
	});
	return texts;
}

// What the window's client area shows, copied into a DIB at once.
std::unique_ptr<DibTarget> Capture(HWND hWnd)
{
	RECT rc;
	::GetClientRect(hWnd, &rc);
	std::unique_ptr<DibTarget> shot(new DibTarget(rc.right, rc.bottom));
	HDC hDC = ::GetDC(hWnd);
	::BitBlt(shot->dc(), 0, 0, rc.right, rc.bottom, hDC, 0, 0, SRCCOPY);
	::ReleaseDC(hWnd, hDC);
	return shot;
}

bool Contains(const DibTarget& shot, const CRect& rc, COLORREF cr)
{
	for (int y = rc.top; y < rc.bottom; ++y)
		for (int x = rc.left; x < rc.right; ++x)
			if (shot.At(x, y) == cr) return true;
	return false;
}

// The point on the header inside item nItem, dx from its centre, in screen coordinates.
POINT HeaderItemPoint(CHeaderCtrl& header, int nItem, int dx)
{
	CRect rc;
	header.GetItemRect(nItem, &rc);
	return ScreenPoint(header.m_hWnd, rc.CenterPoint().x + dx, rc.CenterPoint().y);
}

// A real drag with the left button from one screen point to another.
void Drag(POINT ptFrom, POINT ptTo)
{
	MoveMouse(ptFrom);
	INPUT input = {};
	input.type = INPUT_MOUSE;
	input.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
	::SendInput(1, &input, sizeof(INPUT));
	for (int step = 1; step <= 3; ++step)
		MoveMouse(POINT{ ptFrom.x + (ptTo.x - ptFrom.x) * step / 3, ptFrom.y + (ptTo.y - ptFrom.y) * step / 3 });
	input.mi.dwFlags = MOUSEEVENTF_LEFTUP;
	::SendInput(1, &input, sizeof(INPUT));
}

class SkinList : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Resources();
		m_parent.reset(new ParentWindow(kParentRect));
	}
	void TearDown() override
	{
		m_parent.reset();
		MoveMouse(POINT{ 5, 5 });
	}

	template<class List>
	void Create(List& list, int nColumns, DWORD dwStyle = kListStyle)
	{
		ASSERT_TRUE(list.Create(dwStyle, CRect(10, 10, 430, 370), m_parent.get(), 500));
		AddColumns(list, nColumns);
	}

	std::unique_ptr<ParentWindow> m_parent;
};

// ---------------------------------------------------------------------------------------------

TEST_F(SkinList, SetUpByCreateAndBySubclassing)
{
	const DWORD dwExpected = LVS_EX_INFOTIP | LVS_EX_ONECLICKACTIVATE | LVS_EX_FULLROWSELECT |
		LVS_EX_SUBITEMIMAGES;
	// One object, bound to a window of each route in turn.
	PlayerList list;
	for (bool bSubclass : { false, true })
	{
		SCOPED_TRACE(bSubclass ? "subclassed" : "created");
		if (bSubclass)
		{
			HWND hList = ::CreateWindowExW(0, WC_LISTVIEWW, NULL, kListStyle, 10, 10, 300, 200,
				m_parent->m_hWnd, (HMENU)501, NULL, NULL);
			ASSERT_NE(HWND(NULL), hList);
			ListView_SetExtendedListViewStyle(hList, LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES);
			ASSERT_TRUE(list.SubclassWindow(hList));
		}
		else
		{
			ASSERT_TRUE(list.Create(kListStyle, CRect(10, 10, 310, 210), m_parent.get(), 501));
		}
		EXPECT_EQ(dwExpected, list.GetExtendedStyle());
		EXPECT_EQ(CSkinListCtrl::m_SkinAttribute.m_crListBack, list.GetBkColor());
		EXPECT_EQ(CSkinListCtrl::m_SkinAttribute.m_crListBack, list.GetTextBkColor());
		EXPECT_EQ(CSkinListCtrl::m_SkinAttribute.m_crListText, list.GetTextColor());
		HWND hHeader = ListView_GetHeader(list.m_hWnd);
		ASSERT_NE(HWND(NULL), hHeader);
		EXPECT_EQ(hHeader, list.m_SkinHeaderCtrl.m_hWnd);
		EXPECT_EQ(&list.m_SkinHeaderCtrl, CWnd::FromHandlePermanent(hHeader));
		EXPECT_EQ(&list.m_SkinHeaderCtrl, list.GetHeaderCtrl());
		list.DestroyWindow();
		EXPECT_EQ(HWND(NULL), list.m_SkinHeaderCtrl.GetSafeHwnd());
	}
}

TEST_F(SkinList, RowsFromObjects)
{
	PlayerList list;
	Player a = { L"甲", 30, 1 }, b = { L"乙", 20, 2 }, c = { L"丙", 10, 3 }, stranger = { L"外人", 0, 9 };
	ASSERT_TRUE(list.Create(kListStyle, CRect(10, 10, 430, 370), m_parent.get(), 500));

	// No columns yet: nothing is inserted, nor for NULL.
	EXPECT_FALSE(list.InsertDataItem(&a));
	EXPECT_EQ(0, list.GetItemCount());
	AddColumns(list, 4);
	EXPECT_FALSE(list.InsertDataItem(NULL));
	EXPECT_EQ(0, list.GetItemCount());

	ASSERT_TRUE(list.InsertDataItem(&a));
	ASSERT_TRUE(list.InsertDataItem(&b));
	list.m_nInsertFront = 1;
	ASSERT_TRUE(list.InsertDataItem(&c));   // the hook puts it first
	EXPECT_EQ((std::vector<std::wstring>{ L"丙", L"甲", L"乙" }), Column(list, 0));
	EXPECT_EQ((std::vector<std::wstring>{ L"10", L"30", L"20" }), Column(list, 1));
	EXPECT_EQ((std::vector<std::wstring>{ L"00003", L"00001", L"00002" }), Column(list, 2));
	EXPECT_EQ((std::vector<std::wstring>{ L"", L"", L"" }), Column(list, 3));
	EXPECT_EQ(reinterpret_cast<DWORD_PTR>(&a), list.GetItemData(1));

	// Updating rebuilds every cell of that row only.
	a.strName = L"甲改";
	a.nScore = 31;
	EXPECT_TRUE(list.UpdateDataItem(&a));
	EXPECT_EQ((std::vector<std::wstring>{ L"丙", L"甲改", L"乙" }), Column(list, 0));
	EXPECT_EQ((std::vector<std::wstring>{ L"10", L"31", L"20" }), Column(list, 1));

	// An object without a row: nothing changes.
	EXPECT_FALSE(list.UpdateDataItem(&stranger));
	EXPECT_FALSE(list.DeleteDataItem(&stranger));
	EXPECT_FALSE(list.UpdateDataItem(NULL));
	EXPECT_FALSE(list.DeleteDataItem(NULL));
	EXPECT_EQ((std::vector<std::wstring>{ L"丙", L"甲改", L"乙" }), Column(list, 0));

	EXPECT_TRUE(list.DeleteDataItem(&a));
	EXPECT_EQ((std::vector<std::wstring>{ L"丙", L"乙" }), Column(list, 0));
	EXPECT_FALSE(list.DeleteDataItem(&a));
	EXPECT_EQ(2, list.GetItemCount());
}

TEST_F(SkinList, TenThousandRowsStayConsistent)
{
	PlayerList list;
	Create(list, 3);
	const int nCount = 10000;
	std::vector<Player> players(nCount);
	// As a caller filling a list in bulk does: the list repaints once afterwards.
	list.SetRedraw(FALSE);
	for (int i = 0; i < nCount; ++i)
	{
		players[i] = { L"玩家" + std::to_wstring(i), i * 7 % 1000, i };
		ASSERT_TRUE(list.InsertDataItem(&players[i])) << i;
	}
	ASSERT_EQ(nCount, list.GetItemCount());

	for (int i = 0; i < nCount; i += 7)
	{
		players[i].nScore = -i;
		ASSERT_TRUE(list.UpdateDataItem(&players[i])) << i;
	}
	for (int i = 0; i < nCount; i += 3)
		ASSERT_TRUE(list.DeleteDataItem(&players[i])) << i;
	list.SetRedraw(TRUE);
	list.RedrawWindow();
	// A deleted object has no row any more.
	EXPECT_FALSE(list.UpdateDataItem(&players[0]));
	EXPECT_FALSE(list.DeleteDataItem(&players[3]));

	// The rows left are the others, in order, each with its object's current texts.
	std::vector<const Player*> expected;
	for (int i = 0; i < nCount; ++i)
		if (i % 3 != 0) expected.push_back(&players[i]);
	ASSERT_EQ(int(expected.size()), list.GetItemCount());
	for (int nRow = 0; nRow < list.GetItemCount(); ++nRow)
	{
		const Player* pPlayer = expected[nRow];
		ASSERT_EQ(reinterpret_cast<DWORD_PTR>(pPlayer), list.GetItemData(nRow)) << nRow;
		ASSERT_EQ(pPlayer->strName, std::wstring((LPCTSTR)list.GetItemText(nRow, 0))) << nRow;
		ASSERT_EQ(std::to_wstring(pPlayer->nScore), std::wstring((LPCTSTR)list.GetItemText(nRow, 1))) << nRow;
	}

	// A column click as the parent passes it on sorts them all by the column's texts, many of
	// them equal, each row keeping its own texts.
	const std::vector<std::wstring> expectedScores = SortedTexts(Column(list, 1), false);
	NMLISTVIEW click = {};
	click.hdr.hwndFrom = list.m_hWnd;
	click.hdr.idFrom = 500;
	click.hdr.code = LVN_COLUMNCLICK;
	click.iItem = -1;
	click.iSubItem = 1;
	m_parent->SendMessage(WM_NOTIFY, 500, reinterpret_cast<LPARAM>(&click));
	EXPECT_EQ(expectedScores, Column(list, 1));
	for (int nRow = 0; nRow < list.GetItemCount(); ++nRow)
	{
		const Player* pPlayer = reinterpret_cast<const Player*>(list.GetItemData(nRow));
		ASSERT_EQ(pPlayer->strName, std::wstring((LPCTSTR)list.GetItemText(nRow, 0))) << nRow;
		ASSERT_EQ(std::to_wstring(pPlayer->nScore), std::wstring((LPCTSTR)list.GetItemText(nRow, 1))) << nRow;
	}
}

// Real clicks on the header: the first click sorts descending, each further click the other
// way, whatever the column; equal texts sort together.
TEST_F(SkinList, SortsByRealClicksOnTheHeader)
{
	PlayerList list;
	Create(list, 3);
	std::vector<Player> players = {
		{ L"b", 20, 5 }, { L"d", 10, 2 }, { L"a", 20, 9 }, { L"c", 30, 1 }, { L"e", 10, 7 }, { L"f", 20, 3 },
	};
	for (Player& p : players) ASSERT_TRUE(list.InsertDataItem(&p));
	list.UpdateWindow();

	struct Step { int nColumn; bool bAscending; };
	const Step steps[] = { { 1, false }, { 0, true }, { 0, false }, { 2, true }, { 1, false }, { 1, true } };
	int nClick = 0;
	for (const Step& step : steps)
	{
		SCOPED_TRACE("click " + std::to_string(nClick) + " on column " + std::to_string(step.nColumn));
		const std::vector<std::wstring> names = SortedTexts(Column(list, 0), true);
		const std::vector<std::wstring> expected = SortedTexts(Column(list, step.nColumn), step.bAscending);
		// Clicks on one column land apart, so that two of them never make a double click.
		Click(HeaderItemPoint(list.m_SkinHeaderCtrl, step.nColumn, nClick % 2 == 0 ? -25 : 25));
		EXPECT_TRUE(kivo_test::PumpUntil([&] { return Column(list, step.nColumn) == expected; }, 5000))
			<< "the column is not sorted that way";
		// The rows stay whole: the same names, each with its own score.
		EXPECT_EQ(names, SortedTexts(Column(list, 0), true));
		for (int nRow = 0; nRow < list.GetItemCount(); ++nRow)
		{
			const Player* pPlayer = reinterpret_cast<const Player*>(list.GetItemData(nRow));
			EXPECT_EQ(pPlayer->strName, std::wstring((LPCTSTR)list.GetItemText(nRow, 0)));
			EXPECT_EQ(std::to_wstring(pPlayer->nScore), std::wstring((LPCTSTR)list.GetItemText(nRow, 1)));
		}
		++nClick;
	}
	// After an even number of clicks the next one sorts descending again.
	EXPECT_FALSE(list.m_bAscendSort);
}

TEST_F(SkinList, SubclassComparesItsOwnObjects)
{
	ScoreList list;
	Create(list, 3);
	// As text "9" > "25" > "100" > "10"; as numbers the other way.
	std::vector<Player> players = { { L"p", 9, 1 }, { L"q", 100, 2 }, { L"r", 25, 3 }, { L"s", 10, 4 } };
	for (Player& p : players) ASSERT_TRUE(list.InsertDataItem(&p));
	list.UpdateWindow();

	Click(HeaderItemPoint(list.m_SkinHeaderCtrl, 1, -20));
	const std::vector<std::wstring> descending = { L"100", L"25", L"10", L"9" };
	EXPECT_TRUE(kivo_test::PumpUntil([&] { return Column(list, 1) == descending; }, 5000));
	Click(HeaderItemPoint(list.m_SkinHeaderCtrl, 1, 20));
	const std::vector<std::wstring> ascending = { L"9", L"10", L"25", L"100" };
	EXPECT_TRUE(kivo_test::PumpUntil([&] { return Column(list, 1) == ascending; }, 5000));
	EXPECT_EQ((std::vector<std::pair<WORD, bool>>{ { 1, false }, { 1, true } }), list.m_asked);
}

TEST_F(SkinList, RowColoursOnTheDisplay)
{
	struct Case { const char* name; bool bOwnColours; COLORREF crSelectBack, crSelectText, crBack, crText; };
	const Case cases[] = {
		{ "default", false, kRowSelect, kRowText, kRowBack, kRowText },
		{ "subclass", true, RGB(0, 90, 160), RGB(255, 255, 255), RGB(250, 240, 10), RGB(200, 0, 0) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		std::unique_ptr<PlayerList> pList(c.bOwnColours ? new ColourList : new PlayerList);
		PlayerList& list = *pList;
		Create(list, 3);
		// Text drawn without smoothing, so that its pixels are the text colour itself.
		CFont font;
		ASSERT_TRUE(font.CreateFont(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
			OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, SKIN_FONT_FACE));
		list.SetFont(&font);
		std::vector<Player> players = { { L"一二三", 1, 1 }, { L"四五六", 2, 2 }, { L"七八九", 3, 3 } };
		for (Player& p : players) ASSERT_TRUE(list.InsertDataItem(&p));
		list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
		list.RedrawWindow();

		CRect rcRow0, rcRow1, rcRow2;
		ASSERT_TRUE(list.GetItemRect(0, &rcRow0, LVIR_BOUNDS));
		ASSERT_TRUE(list.GetItemRect(1, &rcRow1, LVIR_BOUNDS));
		ASSERT_TRUE(list.GetItemRect(2, &rcRow2, LVIR_BOUNDS));
		// The empty right part of column 2, and under the last column (column 3 has no text).
		const int xEmpty = 3 * 90 - 8, yMid0 = rcRow0.CenterPoint().y, yMid1 = rcRow1.CenterPoint().y;
		EXPECT_TRUE(ShowsClient(list.m_hWnd, xEmpty, yMid0, c.crBack)) << Hex(ClientPixel(list.m_hWnd, xEmpty, yMid0));
		EXPECT_TRUE(ShowsClient(list.m_hWnd, xEmpty, yMid1, c.crSelectBack)) << Hex(ClientPixel(list.m_hWnd, xEmpty, yMid1));
		EXPECT_TRUE(ShowsClient(list.m_hWnd, rcRow2.right - 3, rcRow2.CenterPoint().y, c.crBack));
		// The text of each row in its colour, on that row's background.
		std::unique_ptr<DibTarget> shot = Capture(list.m_hWnd);
		for (int nRow = 0; nRow < 3; ++nRow)
		{
			const CRect& rc = nRow == 0 ? rcRow0 : nRow == 1 ? rcRow1 : rcRow2;
			const CRect rcCell(rc.left + 5, rc.top, rc.left + 85, rc.bottom);
			EXPECT_TRUE(Contains(*shot, rcCell, nRow == 1 ? c.crSelectText : c.crText)) << "no text pixel in row " << nRow;
			// Nothing of the other rows' colours: the cell is text on its background only.
			EXPECT_FALSE(Contains(*shot, rcCell, nRow == 1 ? c.crBack : c.crSelectBack)) << "row " << nRow;
		}
		// Below the rows the list shows its background.
		if (!c.bOwnColours)
		{
			EXPECT_TRUE(ShowsClient(list.m_hWnd, 200, rcRow2.bottom + 40, CSkinListCtrl::m_SkinAttribute.m_crListBack));
		}
		list.DestroyWindow();
	}
}

// The header as drawn: the background image stretched over the header, each item framed by
// the left and right edges, all of them recoloured by the skin.
TEST_F(SkinList, HeaderPaintedFromTheRecolouredImages)
{
	Resources().SetSkinResource(Skin(30, 0.3, -0.1));
	struct Restore { ~Restore() { Resources().SetSkinResource(Skin(203, 0.0, 0.0)); } } restore;
	CSkinListCtrlAttribute& attribute = CSkinListCtrl::m_SkinAttribute;
	ASSERT_FALSE(attribute.m_ImageHeaderL.IsNull());
	ASSERT_FALSE(attribute.m_ImageHeaderM.IsNull());
	ASSERT_FALSE(attribute.m_ImageHeaderR.IsNull());
	// The skin changed the images' colours.
	CBitImage rawM;
	rawM.LoadFromResource(VeneerModule(), 2029);
	ASSERT_FALSE(rawM.IsNull());
	EXPECT_NE(rawM.GetPixel(5, 10), attribute.m_ImageHeaderM.GetPixel(5, 10));

	PlayerList list;
	ASSERT_TRUE(list.Create(kListStyle, CRect(10, 10, 430, 370), m_parent.get(), 500));
	list.InsertColumn(0, L"", LVCFMT_LEFT, 100);
	list.InsertColumn(1, L"", LVCFMT_LEFT, 120);
	CSkinHeaderCtrl& header = list.m_SkinHeaderCtrl;
	header.RedrawWindow();
	CRect rcClient, rcItem0, rcItem1;
	header.GetClientRect(&rcClient);
	ASSERT_TRUE(header.GetItemRect(0, &rcItem0));
	ASSERT_TRUE(header.GetItemRect(1, &rcItem1));
	const int nHeight = rcClient.Height();
	ASSERT_GT(nHeight, 4);

	// A stretched source row lands within a row of its place.
	auto Matches = [&](const CBitImage& image, int xSource, int y, COLORREF cr) {
		const int ySource = y * image.GetHeight() / nHeight;
		for (int dy = -1; dy <= 1; ++dy)
		{
			const int ys = std::min(std::max(ySource + dy, 0), image.GetHeight() - 1);
			if (image.GetPixel(xSource, ys) == cr) return true;
		}
		return false;
	};
	struct Probe { const char* what; int x; const CBitImage* pImage; int xSource; };
	const Probe probes[] = {
		{ "item 0 left edge", rcItem0.left, &attribute.m_ImageHeaderL, 0 },
		{ "item 0 body", rcItem0.left + 10, &attribute.m_ImageHeaderM, 0 },
		{ "item 0 right edge", rcItem0.right - 1, &attribute.m_ImageHeaderR, 0 },
		{ "item 1 left edge", rcItem1.left, &attribute.m_ImageHeaderL, 0 },
		{ "item 1 right edge", rcItem1.right - 1, &attribute.m_ImageHeaderR, 0 },
		{ "right of the items", rcItem1.right + 40, &attribute.m_ImageHeaderM, 0 },
	};
	ASSERT_TRUE(kivo_test::PumpUntil([&] {
		std::unique_ptr<DibTarget> shot = Capture(header.m_hWnd);
		return Matches(attribute.m_ImageHeaderL, 0, nHeight / 2, shot->At(rcItem0.left, nHeight / 2));
	}, 3000)) << "the header never showed its images";
	std::unique_ptr<DibTarget> shot = Capture(header.m_hWnd);
	for (const Probe& probe : probes)
		for (int y : { 1, nHeight / 2, nHeight - 2 })
			EXPECT_TRUE(Matches(*probe.pImage, probe.xSource, y, shot->At(probe.x, y)))
				<< probe.what << " at y " << y << " shows " << Hex(shot->At(probe.x, y));
	// The edges differ from the body, so the probes tell them apart.
	EXPECT_NE(attribute.m_ImageHeaderR.GetPixel(0, 10), attribute.m_ImageHeaderM.GetPixel(0, 10));
}

TEST_F(SkinList, HeaderFontSetsItsHeight)
{
	PlayerList list;
	list.m_SkinHeaderCtrl.SetItemHeight(90);   // before the window: stored
	EXPECT_EQ(90u, list.m_SkinHeaderCtrl.GetItemHeight());
	Create(list, 3);
	Player p = { L"甲", 1, 1 };
	ASSERT_TRUE(list.InsertDataItem(&p));
	auto HeaderHeight = [&] {
		CRect rc;
		list.m_SkinHeaderCtrl.GetWindowRect(&rc);
		return rc.Height();
	};
	auto FirstRowTop = [&] {
		CRect rc;
		list.GetItemRect(0, &rc, LVIR_BOUNDS);
		return int(rc.top);
	};
	const int nSmall = HeaderHeight();
	EXPECT_EQ(nSmall, FirstRowTop());
	const HGDIOBJ hSmallFont = reinterpret_cast<HGDIOBJ>(list.m_SkinHeaderCtrl.SendMessage(WM_GETFONT));
	ASSERT_EQ(DWORD(OBJ_FONT), ::GetObjectType(hSmallFont));
	list.m_SkinHeaderCtrl.SetItemHeight(240);
	// The header released the font it set before.
	EXPECT_EQ(0u, ::GetObjectType(hSmallFont));
	const int nLarge = HeaderHeight();
	EXPECT_GT(nLarge, nSmall + 6);
	EXPECT_EQ(nLarge, FirstRowTop()) << "the rows did not move below the taller header";
	// The font set on the header is the one the header keeps.
	HFONT hFont = reinterpret_cast<HFONT>(list.m_SkinHeaderCtrl.SendMessage(WM_GETFONT));
	LOGFONTW lf = {};
	ASSERT_TRUE(::GetObjectW(hFont, sizeof(lf), &lf));
	EXPECT_STREQ(SKIN_FONT_FACE, lf.lfFaceName);
}

TEST_F(SkinList, LockedColumnsRefuseTheDividerDrag)
{
	PlayerList list;
	list.m_SkinHeaderCtrl.SetLockCount(2);
	Create(list, 4, WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED);
	CSkinHeaderCtrl& header = list.m_SkinHeaderCtrl;
	EXPECT_EQ(2u, header.GetLockCount());

	// The notification itself, from the header to the list, in both character sets.
	struct Case { UINT nCode; int nItem; LRESULT lExpected; };
	const Case cases[] = {
		{ HDN_BEGINTRACKW, 0, TRUE }, { HDN_BEGINTRACKW, 1, TRUE }, { HDN_BEGINTRACKW, 2, FALSE },
		{ HDN_BEGINTRACKA, 1, TRUE }, { HDN_BEGINTRACKA, 3, FALSE },
	};
	for (const Case& c : cases)
	{
		NMHEADERW nm = {};
		nm.hdr.hwndFrom = header.m_hWnd;
		nm.hdr.idFrom = UINT_PTR(::GetDlgCtrlID(header.m_hWnd));
		nm.hdr.code = c.nCode;
		nm.iItem = c.nItem;
		EXPECT_EQ(c.lExpected, list.SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)))
			<< "code " << int(c.nCode) << " item " << c.nItem;
	}

	// Real drags of the dividers of columns 0, 1 and 2, 30 pixels to the right.
	for (int nColumn = 0; nColumn < 3; ++nColumn)
	{
		CRect rc;
		header.GetItemRect(nColumn, &rc);
		const POINT ptFrom = ScreenPoint(header.m_hWnd, rc.right - 1, rc.CenterPoint().y);
		Drag(ptFrom, POINT{ ptFrom.x + 30, ptFrom.y });
	}
	EXPECT_TRUE(kivo_test::PumpUntil([&] { return list.GetColumnWidth(2) > 90 + 20; }, 5000))
		<< "column 2 did not follow the drag: " << list.GetColumnWidth(2);
	EXPECT_EQ(90, list.GetColumnWidth(0));
	EXPECT_EQ(90, list.GetColumnWidth(1));
	EXPECT_EQ(90, list.GetColumnWidth(3));
}

} // namespace
