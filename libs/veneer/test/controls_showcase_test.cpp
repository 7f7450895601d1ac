// Every skinned control of the library in one window on the test display, each set up as a
// player sees it, with a skinned popup menu open over the window. The screen is read while the
// menu is open (from the owner's idle and timer messages inside the menu loop), kept beside the
// test programs as "veneer_controls_showcase.bmp", and checked where each control shows its
// own colours or pieces of its skin images.
#include "controls_test_util.h"
#include <solid_bitmap.h>
#include "scrollbar_test_util.h"
#include <screenshot.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

const COLORREF kBackground = RGB(10, 200, 10);
const COLORREF kRowBack = 0xFFF9E5;
const COLORREF kRowSelect = 0xC8D0D4;
const COLORREF kTabBorder = RGB(145, 168, 183);
const COLORREF kLinkBack = 0xFAFAFA;
const COLORREF kRed = RGB(200, 0, 0);
const COLORREF kGreen = RGB(0, 150, 0);
const COLORREF kBlue = RGB(0, 0, 220);
const COLORREF kPicture = RGB(0, 200, 200);
const int kColumnWidth = 130;
const UINT_PTR kPollTimer = 77;
const DWORD kMenuTimeOut = 10000;

struct Player
{
	std::wstring strName;
	int nScore;
	std::wstring strRoom;
};

// A list whose rows are players: the name, the score, the room, and an empty remark.
class PlayerList : public CSkinListCtrl
{
public:
	using CSkinListCtrl::m_SkinHeaderCtrl;
protected:
	VOID ConstructString(VOID* pItemData, WORD wColumnIndex, LPTSTR pszString, WORD wMaxCount) override
	{
		const Player* pPlayer = static_cast<const Player*>(pItemData);
		switch (wColumnIndex)
		{
		case 0: lstrcpynW(pszString, pPlayer->strName.c_str(), wMaxCount); break;
		case 1: _snwprintf(pszString, wMaxCount, L"%d", pPlayer->nScore); break;
		case 2: lstrcpynW(pszString, pPlayer->strRoom.c_str(), wMaxCount); break;
		default: CSkinListCtrl::ConstructString(pItemData, wColumnIndex, pszString, wMaxCount); break;
		}
		pszString[wMaxCount - 1] = 0;
	}
};

using kivo_test::SolidBitmap;

// The window of the showcase: a plain background under the controls, and the owner of the
// popup. While the popup is tracked it looks at the screen on every idle and timer message of
// the menu loop; once the condition holds it keeps the screen and ends the menu, and it ends
// the menu anyway when the time is up.
class ShowcaseWindow : public CWnd
{
public:
	explicit ShowcaseWindow(const CRect& rc) : m_shot(rc.Width(), rc.Height())
	{
		CreateEx(WS_EX_TOPMOST, NULL, L"showcase", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, rc, NULL, 0);
	}
	~ShowcaseWindow() { if (GetSafeHwnd() != NULL) DestroyWindow(); }

	// Tracks the popup at the screen point until the screen shows it (or the time is up).
	void TrackAndShoot(CSkinMenu& menu, CPoint ptScreen, const std::function<bool()>& shown)
	{
		m_hMenu = menu.GetSafeHMenu();
		m_shown = shown;
		m_bShot = m_bTimedOut = false;
		m_nIdles = 0;
		m_dwStart = ::GetTickCount();
		SetTimer(kPollTimer, 20, NULL);
		menu.TrackPopupMenu(ptScreen.x, ptScreen.y, this);
		KillTimer(kPollTimer);
		m_hMenu = NULL;
	}

	void Shoot() { kivo_test::Capture(m_hWnd, m_shot); }

	DibTarget m_shot;
	CRect m_rcItems[4];
	bool m_bShot = false;
	bool m_bTimedOut = false;
	int m_nIdles = 0;                 // WM_ENTERIDLE from the menu loop
	std::vector<UINT> m_commands;     // menu commands that reached the window

protected:
	LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
	{
		if (message == WM_ENTERIDLE && wParam == MSGF_MENU)
		{
			++m_nIdles;
			Look();
		}
		else if (message == WM_TIMER && wParam == kPollTimer)
		{
			Look();
			return 0;
		}
		else if (message == WM_COMMAND && lParam == 0)
		{
			m_commands.push_back(LOWORD(wParam));
		}
		else if (message == WM_ERASEBKGND)
		{
			CRect rc;
			GetClientRect(&rc);
			HBRUSH hBrush = ::CreateSolidBrush(kBackground);
			::FillRect(reinterpret_cast<HDC>(wParam), &rc, hBrush);
			::DeleteObject(hBrush);
			return TRUE;
		}
		return CWnd::WindowProc(message, wParam, lParam);
	}

private:
	void Look()
	{
		if (m_hMenu == NULL || m_bShot || m_bTimedOut) return;
		if (::GetTickCount() - m_dwStart > kMenuTimeOut)
		{
			m_bTimedOut = true;
			::EndMenu();
			return;
		}
		for (int i = 0; i < 4; ++i)
			if (!::GetMenuItemRect(NULL, m_hMenu, i, &m_rcItems[i]) || m_rcItems[i].IsRectEmpty()) return;
		Shoot();
		if (!m_shown()) return;
		m_bShot = true;
		::EndMenu();
	}

	HMENU m_hMenu = NULL;
	std::function<bool()> m_shown;
	DWORD m_dwStart = 0;
};

// Where a screen point lands in the shot of the window.
struct ShotFrame
{
	CPoint ptOrigin;
	CPoint Screen(int x, int y) const { return CPoint(x - ptOrigin.x, y - ptOrigin.y); }
	CRect Screen(CRect rc) const
	{
		rc -= ptOrigin;
		return rc;
	}
	CPoint Client(HWND hWnd, int x, int y) const
	{
		POINT pt = { x, y };
		::ClientToScreen(hWnd, &pt);
		return Screen(pt.x, pt.y);
	}
	CRect ClientRect(HWND hWnd) const
	{
		CRect rc;
		::GetClientRect(hWnd, &rc);
		::MapWindowPoints(hWnd, NULL, reinterpret_cast<POINT*>(&rc), 2);
		rc.OffsetRect(-ptOrigin.x, -ptOrigin.y);
		return rc;
	}
	CRect WindowRect(HWND hWnd) const
	{
		CRect rc;
		::GetWindowRect(hWnd, &rc);
		rc.OffsetRect(-ptOrigin.x, -ptOrigin.y);
		return rc;
	}
};

// The pixels of a piece of the scroll-bar skin that the shot shows otherwise at a point.
int PieceMismatch(const DibTarget& shot, CPoint pt, int sx, int sy, int cx = 16, int cy = 16)
{
	int n = 0;
	for (int y = 0; y < cy; ++y)
		for (int x = 0; x < cx; ++x)
			if (shot.At(pt.x + x, pt.y + y) != sbtest::Skin().At(sx + x, sy + y)) ++n;
	return n;
}

// The pixels of the rectangle that a test of the colour picks out.
template<class Test>
int CountIn(const DibTarget& shot, const CRect& rc, Test test)
{
	int n = 0;
	for (int y = std::max(0L, rc.top); y < std::min(LONG(shot.height()), rc.bottom); ++y)
		for (int x = std::max(0L, rc.left); x < std::min(LONG(shot.width()), rc.right); ++x)
			if (test(shot.At(x, y))) ++n;
	return n;
}

// Smoothed text: its pixels are blends of the text colour into the background. Each pixel
// clearly off the background (ink) is given to the candidate colour whose blend line passes
// closest to it; the answer is the ink of each candidate, in their order.
double OffLine(COLORREF cr, COLORREF crBack, COLORREF crText)
{
	const double p[3] = { double(GetRValue(cr)), double(GetGValue(cr)), double(GetBValue(cr)) };
	const double a[3] = { double(GetRValue(crBack)), double(GetGValue(crBack)), double(GetBValue(crBack)) };
	const double b[3] = { double(GetRValue(crText)), double(GetGValue(crText)), double(GetBValue(crText)) };
	double dot = 0.0, len = 0.0;
	for (int i = 0; i < 3; ++i)
	{
		dot += (p[i] - a[i]) * (b[i] - a[i]);
		len += (b[i] - a[i]) * (b[i] - a[i]);
	}
	const double t = len > 0.0 ? std::min(1.0, std::max(0.0, dot / len)) : 0.0;
	double d = 0.0;
	for (int i = 0; i < 3; ++i)
	{
		const double q = a[i] + t * (b[i] - a[i]) - p[i];
		d += q * q;
	}
	return std::sqrt(d);
}

std::vector<int> InkOf(const DibTarget& shot, const CRect& rc, COLORREF crBack,
	const std::vector<COLORREF>& candidates)
{
	std::vector<int> counts(candidates.size(), 0);
	for (int y = std::max(0L, rc.top); y < std::min(LONG(shot.height()), rc.bottom); ++y)
		for (int x = std::max(0L, rc.left); x < std::min(LONG(shot.width()), rc.right); ++x)
		{
			const COLORREF cr = shot.At(x, y);
			if (OffLine(cr, crBack, crBack) < 90.0) continue;
			size_t nBest = 0;
			for (size_t i = 1; i < candidates.size(); ++i)
				if (OffLine(cr, crBack, candidates[i]) < OffLine(cr, crBack, candidates[nBest])) nBest = i;
			++counts[nBest];
		}
	return counts;
}

// A stretched header image row lands within a row of its place.
bool HeaderMatches(const CBitImage& image, int xSource, int y, int nHeight, COLORREF cr)
{
	const int ySource = y * image.GetHeight() / nHeight;
	for (int dy = -1; dy <= 1; ++dy)
	{
		const int ys = std::min(std::max(ySource + dy, 0), image.GetHeight() - 1);
		if (image.GetPixel(xSource, ys) == cr) return true;
	}
	return false;
}

struct OleScope
{
	OleScope() { ::OleInitialize(NULL); }
	~OleScope() { ::OleUninitialize(); }
};

} // namespace

TEST(ControlsShowcase, EveryControlAndAnOpenMenuInOneScreenshot)
{
	OleScope ole;
	ctltest::Resources();
	ctltest::MoveMouse(POINT{ 5, 5 });
	const CRect rcWindow(20, 20, 940, 660);
	ShowcaseWindow window(rcWindow);
	ASSERT_TRUE(window.GetSafeHwnd() != NULL);
	window.SetForegroundWindow();

	// The link, alone at the top.
	CSkinHyperLink link;
	ASSERT_TRUE(link.Create(L"进入游戏大厅", WS_CHILD | WS_VISIBLE, CRect(16, 10, 200, 34), &window, 100));

	// The list: four columns wider than the list, and more rows than it holds, so that both
	// skinned bars show; the second row selected.
	PlayerList list;
	ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS,
		CRect(16, 40, 456, 300), &window, 101));
	const wchar_t* const titles[] = { L"昵称", L"积分", L"房间", L"备注" };
	for (int i = 0; i < 4; ++i)
		list.InsertColumn(i, titles[i], LVCFMT_LEFT, kColumnWidth);
	std::vector<Player> players;
	for (int i = 0; i < 40; ++i)
		players.push_back(Player{ L"玩家" + std::to_wstring(i + 1), 1000 - i * 7, L"房间 " + std::to_wstring(i % 5) });
	for (Player& p : players)
		ASSERT_TRUE(list.InsertDataItem(&p));
	list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);

	// The splitter between the list and the right-hand column.
	CSkinSplitter splitter;
	ASSERT_TRUE(splitter.Create(NULL, NULL, WS_VISIBLE, CRect(460, 40, 468, 300), &window, 102));
	splitter.SetSplitterType(SplitterType_Vor);
	splitter.SetSplitterRange(300, 700);

	// The tab control with three tabs, the first selected.
	CSkinTabCtrl tab;
	ASSERT_TRUE(tab.Create(WS_VISIBLE | WS_CLIPSIBLINGS, CRect(476, 40, 904, 200), &window, 103));
	tab.InsertItem(0, L"游戏");
	tab.InsertItem(1, L"设置");
	tab.InsertItem(2, L"帮助");
	tab.SetCurSel(0);

	// The rich edit: lines in three colours, a link and a picture.
	CSkinRichEdit rich;
	ASSERT_TRUE(rich.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL,
		CRect(476, 210, 904, 400), &window, 104));
	rich.SetFont(&ctltest::Resources().GetDefaultFont());
	ASSERT_TRUE(rich.InsertString(L"系统消息：欢迎来到游戏中心", kRed));
	ASSERT_TRUE(rich.InsertString(L"\r\n玩家一号：大家好，开一局吧", kGreen));
	ASSERT_TRUE(rich.InsertString(L"\r\n主页 http://www.example.com/lobby 头像 ", kBlue));
	const long nPicture = rich.GetTextLengthEx(GTL_NUMCHARS | GTL_PRECISE);
	HBITMAP hPicture = SolidBitmap(16, 16, kPicture);
	CBitmap picture;
	picture.Attach(hPicture);
	ASSERT_TRUE(rich.InsertImage(&picture));

	// A tree view with the skinned bars, more items than it holds.
	CTreeCtrl tree;
	ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT,
		CRect(16, 316, 456, 620), &window, 105));
	for (int i = 0; i < 12; ++i)
	{
		HTREEITEM hGroup = tree.InsertItem((L"游戏分类 " + std::to_wstring(i + 1)).c_str());
		for (int j = 0; j < 4; ++j)
			tree.InsertItem((L"房间 " + std::to_wstring(j + 1)).c_str(), hGroup);
		tree.Expand(hGroup, TVE_EXPAND);
	}
	tree.EnsureVisible(tree.GetRootItem());
	CSkinScrollBar::InitScroolBar(&tree);
	window.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);

	// The places to look at, in the shot's coordinates.
	ShotFrame frame{ rcWindow.TopLeft() };
	const CRect rcLink = frame.WindowRect(link);
	CRect rcRow0, rcRow1;
	ASSERT_TRUE(list.GetItemRect(0, &rcRow0, LVIR_BOUNDS));
	ASSERT_TRUE(list.GetItemRect(1, &rcRow1, LVIR_BOUNDS));
	const CPoint ptRow0 = frame.Client(list, kColumnWidth - 8, rcRow0.CenterPoint().y);
	const CPoint ptRow1 = frame.Client(list, kColumnWidth - 8, rcRow1.CenterPoint().y);
	const CRect rcListClient = frame.ClientRect(list), rcTreeClient = frame.ClientRect(tree);
	const CRect rcTab = frame.ClientRect(tab);
	const CPoint ptSplitter = frame.Client(splitter, 4, 130);
	struct Bars { CRect rcClient; bool bHorz; const char* what; };
	const Bars bars[] = { { rcListClient, true, "list" }, { rcTreeClient, false, "tree" } };
	const sbtest::Thumb thumbs[] = { sbtest::VertThumb(list), sbtest::VertThumb(tree) };
	// What the shot does not show yet, or NULL when every control shows.
	auto missing = [&](const DibTarget& shot) -> const char* {
		if (shot.At(ptRow0.x, ptRow0.y) != kRowBack) return "the list's row";
		if (shot.At(ptRow1.x, ptRow1.y) != kRowSelect) return "the list's selected row";
		if (shot.At(ptSplitter.x, ptSplitter.y) != splitter.GetBarColor()) return "the splitter";
		if (shot.At(rcTab.left, rcTab.bottom - 1) != kTabBorder) return "the tab control";
		if (PieceMismatch(shot, CPoint(rcTreeClient.right, rcTreeClient.top), 0, 0) != 0) return "the tree's bar";
		if (PieceMismatch(shot, CPoint(rcListClient.right, rcListClient.top), 0, 0) != 0) return "the list's bar";
		if (CountIn(shot, rcLink, [](COLORREF cr) { return cr == kLinkBack; }) == 0) return "the link";
		return NULL;
	};
	auto ready = [&](const DibTarget& shot) { return missing(shot) == NULL; };
	ASSERT_TRUE(kivo_test::PumpUntil([&] { window.Shoot(); return ready(window.m_shot); }, 10000))
		<< "the controls never showed on the display";

	// The popup over the lower right of the window, looked at while it is open.
	CSkinMenu menu;
	ASSERT_TRUE(menu.CreateMenu());
	ASSERT_TRUE(menu.AppendMenu(900, L"加入游戏"));
	ASSERT_TRUE(menu.AppendMenu(901, L"旁观", MF_CHECKED));
	ASSERT_TRUE(menu.AppendSeparator());
	ASSERT_TRUE(menu.AppendMenu(902, L"离开房间"));
	const CSkinMenuAttribute& colours = CSkinMenuKernel::m_SkinAttribute;
	const CPoint ptMenu(rcWindow.left + 600, rcWindow.top + 430);
	std::string strMissing;
	window.TrackAndShoot(menu, ptMenu, [&] {
		const CRect rcItem(frame.Screen(window.m_rcItems[0]));
		const char* pszMissing = window.m_shot.At(rcItem.right - 2, rcItem.top + 11) != colours.m_crNormalBack ?
			"the menu's background" : window.m_shot.At(rcItem.left + 5, rcItem.top + 5) != colours.m_crMenuBar ?
			"the menu's strip" : missing(window.m_shot);
		strMissing = pszMissing != NULL ? pszMissing : "";
		return pszMissing == NULL;
	});
	const DibTarget& shot = window.m_shot;
	EXPECT_TRUE(kivo_test::SaveBitmap(shot, kivo_test::BesideProgram(L"veneer_controls_showcase.bmp")));
	ASSERT_TRUE(window.m_bShot) << "the menu never showed over the controls (idle messages: "
		<< window.m_nIdles << (window.m_bTimedOut ? ", timed out)" : ")") << "; not shown: " << strMissing;
	menu.DestroyMenu();

	// The link in its normal colour on its background.
	EXPECT_GT(CountIn(shot, rcLink, [](COLORREF cr) { return cr == kLinkBack; }), 0);
	{
		const CSkinHyperLinkAttribute& a = CSkinHyperLink::m_SkinAttribute;
		const std::vector<int> ink = InkOf(shot, rcLink, kLinkBack, { a.m_crNormalText, a.m_crHoverText, a.m_crVisitText });
		EXPECT_GE(ink[0], 10) << "the link's text in the normal colour";
		EXPECT_EQ(0, ink[1]) << "hover colour";
		EXPECT_EQ(0, ink[2]) << "visited colour";
	}

	// The header from its skin images: the left and right edges of an item and the background.
	{
		CSkinHeaderCtrl& header = list.m_SkinHeaderCtrl;
		const CSkinListCtrlAttribute& a = CSkinListCtrl::m_SkinAttribute;
		CRect rcItem;
		ASSERT_TRUE(header.GetItemRect(1, &rcItem));
		const CRect rcHeader = frame.ClientRect(header);
		const int nHeight = rcHeader.Height();
		struct Probe { const char* what; int x; const CBitImage* pImage; };
		const Probe probes[] = { { "left edge", rcItem.left, &a.m_ImageHeaderL },
			{ "background", rcItem.right - 20, &a.m_ImageHeaderM },
			{ "right edge", rcItem.right - 1, &a.m_ImageHeaderR } };
		for (const Probe& probe : probes)
			for (int y : { 1, nHeight / 2, nHeight - 2 })
			{
				const COLORREF cr = shot.At(rcHeader.left + probe.x, rcHeader.top + y);
				EXPECT_TRUE(HeaderMatches(*probe.pImage, 0, y, nHeight, cr))
					<< "header " << probe.what << " at y " << y << " shows " << ctltest::Hex(cr);
			}
	}

	// The rows: the background, the selected row, and each row's text on its colour.
	EXPECT_EQ(kRowBack, shot.At(ptRow0.x, ptRow0.y)) << ctltest::Hex(shot.At(ptRow0.x, ptRow0.y));
	EXPECT_EQ(kRowSelect, shot.At(ptRow1.x, ptRow1.y)) << ctltest::Hex(shot.At(ptRow1.x, ptRow1.y));
	const CRect rcCell0(frame.Client(list, 4, rcRow0.top), frame.Client(list, kColumnWidth - 4, rcRow0.bottom));
	EXPECT_GE(InkOf(shot, rcCell0, kRowBack, { CSkinListCtrl::m_SkinAttribute.m_crListText })[0], 10) << "row text";

	// The splitter's bar colour over its whole face.
	const CRect rcSplitter = frame.ClientRect(splitter);
	EXPECT_TRUE(shot.AllAre(rcSplitter.left, rcSplitter.top, rcSplitter.right, rcSplitter.bottom,
		splitter.GetBarColor())) << ctltest::Hex(splitter.GetBarColor());

	// The tab control: the page framed in the border colour, each tab outlined in it, the
	// selected first one open into the page.
	{
		CRect rcItems[3];
		for (int i = 0; i < 3; ++i)
		{
			ASSERT_TRUE(tab.GetItemRect(i, &rcItems[i]));
			rcItems[i].OffsetRect(rcTab.TopLeft());
		}
		const int nPageTop = rcTab.top + CSkinTabCtrl::TAB_STRIP_HEIGHT;
		EXPECT_TRUE(shot.AllAre(rcTab.left, rcTab.bottom - 1, rcTab.right, rcTab.bottom, kTabBorder)) << "page bottom";
		EXPECT_TRUE(shot.AllAre(rcTab.left, nPageTop, rcTab.left + 1, rcTab.bottom, kTabBorder)) << "page left";
		EXPECT_TRUE(shot.AllAre(rcTab.right - 1, nPageTop, rcTab.right, rcTab.bottom, kTabBorder)) << "page right";
		for (int i = 0; i < 3; ++i)
			EXPECT_TRUE(shot.AllAre(rcItems[i].left + 2, rcItems[i].top, rcItems[i].right - 1, rcItems[i].top + 1,
				kTabBorder)) << "top of tab " << i;
		EXPECT_FALSE(shot.AllAre(rcItems[0].left + 2, rcItems[0].bottom - 1, rcItems[0].right - 1, rcItems[0].bottom,
			kTabBorder)) << "the selected tab is open into the page";
		EXPECT_TRUE(shot.AllAre(rcItems[1].left + 1, rcItems[1].bottom - 1, rcItems[1].right, rcItems[1].bottom,
			kTabBorder)) << "the second tab is closed";
	}

	// The rich edit: each line's colour in its own band, the link, and the picture.
	{
		const CRect rcRich = frame.ClientRect(rich);
		struct Line { const char* what; long nChar; COLORREF cr; };
		const Line lines[] = { { "red line", 0, kRed }, { "green line", rich.LineIndex(1), kGreen },
			{ "blue line", rich.LineIndex(2), kBlue } };
		// Bands of the lines as far as the picture, which follows the last line's text.
		const std::vector<COLORREF> candidates = { kRed, kGreen, kBlue, RGB(0, 0, 0) };
		const int nRight = rcRich.left + rich.GetCharPos(nPicture).x;
		for (size_t i = 0; i < 3; ++i)
		{
			const CPoint pt = rich.GetCharPos(lines[i].nChar);
			const int nBottom = i + 1 < 3 ? rich.GetCharPos(lines[i + 1].nChar).y : pt.y + 16;
			const CRect rcBand(rcRich.left, rcRich.top + pt.y, nRight, rcRich.top + nBottom);
			const std::vector<int> ink = InkOf(shot, rcBand, RGB(255, 255, 255), candidates);
			for (size_t j = 0; j < 3; ++j)
			{
				if (j == i)
				{
					EXPECT_GE(ink[j], 10) << lines[i].what;
				}
				else
				{
					EXPECT_EQ(0, ink[j]) << lines[j].what << " pixels in the " << lines[i].what;
				}
			}
		}
		const CString strText = [&] {
			CString str;
			rich.GetTextRange(0, rich.GetTextLengthEx(GTL_NUMCHARS | GTL_PRECISE), str);
			return str;
		}();
		const int nLink = strText.Find(L"http://");
		ASSERT_GE(nLink, 0);
		rich.SetSel(nLink + 3, nLink + 4);
		CHARFORMAT2 cf = {};
		rich.GetSelectionCharFormat(cf);
		EXPECT_TRUE((cf.dwEffects & CFE_LINK) != 0) << "the address is a link";
		const CPoint ptPicture = rich.GetCharPos(nPicture);
		EXPECT_EQ(kPicture, shot.At(rcRich.left + ptPicture.x + 8, rcRich.top + ptPicture.y + 8))
			<< ctltest::Hex(shot.At(rcRich.left + ptPicture.x + 8, rcRich.top + ptPicture.y + 8));
	}

	// The skinned bars of the list (both) and the tree (vertical): arrows and thumb from the
	// skin bitmap, the list's size box.
	for (size_t i = 0; i < sizeof(bars) / sizeof(bars[0]); ++i)
	{
		const Bars& b = bars[i];
		SCOPED_TRACE(b.what);
		const int xV = b.rcClient.right;
		EXPECT_EQ(0, PieceMismatch(shot, CPoint(xV, b.rcClient.top), 0, 0)) << "first arrow";
		EXPECT_EQ(0, PieceMismatch(shot, CPoint(xV, b.rcClient.bottom - sbtest::kBar), 64, 0)) << "second arrow";
		ASSERT_GT(thumbs[i].nLength, 0);
		EXPECT_EQ(0, PieceMismatch(shot, CPoint(xV, b.rcClient.top + thumbs[i].nStart), 128, 0, 16, 4)) << "thumb cap";
		if (b.bHorz)
		{
			const int yH = b.rcClient.bottom;
			EXPECT_EQ(0, PieceMismatch(shot, CPoint(b.rcClient.left, yH), 0, 16)) << "horizontal first arrow";
			EXPECT_EQ(0, PieceMismatch(shot, CPoint(b.rcClient.right - sbtest::kBar, yH), 64, 16))
				<< "horizontal second arrow";
			EXPECT_EQ(0, PieceMismatch(shot, CPoint(xV, yH), 0, 32)) << "size box";
		}
	}

	// The open menu: the white strip at the left of the items and the items' background.
	{
		const CRect rcItem(frame.Screen(window.m_rcItems[0]));
		const CRect rcSeparator(frame.Screen(window.m_rcItems[2]));
		const CRect rcLast(frame.Screen(window.m_rcItems[3]));
		struct Probe { CPoint pt; COLORREF cr; const char* what; };
		const Probe probes[] = {
			{ CPoint(rcItem.left, rcItem.top), colours.m_crMenuBar, "strip" },
			{ CPoint(rcItem.left + 21, rcItem.top + 21), colours.m_crMenuBar, "strip" },
			{ CPoint(rcSeparator.left + 10, rcSeparator.top + 1), colours.m_crMenuBar, "strip by the separator" },
			{ CPoint(rcLast.left + 5, rcLast.top + 5), colours.m_crMenuBar, "strip" },
			{ CPoint(rcItem.left + 22, rcItem.top), colours.m_crNormalBack, "background" },
			{ CPoint(rcItem.right - 1, rcItem.top + 21), colours.m_crNormalBack, "background" },
			{ CPoint(rcLast.right - 2, rcLast.top + 11), colours.m_crNormalBack, "background" },
			{ CPoint(rcSeparator.left + 30, rcSeparator.top + 1), colours.m_crSeparator, "separator line" },
		};
		for (const Probe& probe : probes)
			EXPECT_EQ(ctltest::Hex(probe.cr), ctltest::Hex(shot.At(probe.pt.x, probe.pt.y))) << probe.what;
		const std::vector<int> ink = InkOf(shot, CRect(rcItem.left + 30, rcItem.top, rcItem.right - 3, rcItem.bottom),
			colours.m_crNormalBack, { colours.m_crNormalText, colours.m_crSelectBack });
		EXPECT_GE(ink[0], 10) << "the item's text in black";
		EXPECT_EQ(0, ink[1]) << "the first item is not selected";
		EXPECT_EQ(RGB(232, 231, 247), colours.m_crNormalBack);
	}

	// The menu has gone from the screen, and ending it picked nothing.
	EXPECT_TRUE(kivo_test::PumpUntil([&] {
		window.Shoot();
		const CRect rcItem(frame.Screen(window.m_rcItems[0]));
		return window.m_shot.At(rcItem.right - 2, rcItem.top + 11) != colours.m_crNormalBack;
	}, 5000)) << "the menu is still on the screen";
	EXPECT_TRUE(window.m_commands.empty()) << window.m_commands.front();
	list.DestroyWindow();
}
