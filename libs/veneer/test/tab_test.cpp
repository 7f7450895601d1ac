// The self-painted tab control read back from the display: the page frame and the tab
// outlines, the selected tab merged into the page, the 3D lines, the colour setters (the short
// form keeps the text colours), and the selection moved by a real click.
#include "controls_test_util.h"

using namespace ctltest;

namespace {

const UINT kTabID = 300;
const COLORREF kFlat = RGB(250, 250, 250);
const COLORREF kBorder = RGB(145, 168, 183);
const COLORREF kWhite = RGB(255, 255, 255);

class TabTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Resources();
		ASSERT_TRUE(m_tab.Create(WS_VISIBLE | WS_CLIPSIBLINGS, CRect(10, 10, 310, 210), &m_parent, kTabID));
		m_tab.InsertItem(0, L"游戏");
		m_tab.InsertItem(1, L"设置");
		m_tab.InsertItem(2, L"帮助");
		m_tab.SetCurSel(1);
		m_parent.SetForegroundWindow();
		m_tab.GetClientRect(&m_rcClient);
		m_rcPage = m_rcClient;
		m_rcPage.top += CSkinTabCtrl::TAB_STRIP_HEIGHT;
		for (int i = 0; i < 3; i++) m_tab.GetItemRect(i, &m_rcItem[i]);
	}

	COLORREF At(int x, int y) { return ClientPixel(m_tab.m_hWnd, x, y); }
	bool Shows(int x, int y, COLORREF cr) { return ShowsClient(m_tab.m_hWnd, x, y, cr); }

	// The client area as the display shows it.
	void Capture(DibTarget& target)
	{
		HDC hDC = ::GetDC(m_tab.m_hWnd);
		::BitBlt(target.dc(), 0, 0, target.width(), target.height(), hDC, 0, 0, SRCCOPY);
		::ReleaseDC(m_tab.m_hWnd, hDC);
	}
	ParentWindow m_parent;
	CSkinTabCtrl m_tab;
	CRect m_rcClient, m_rcPage, m_rcItem[3];
};

// Text pixels lean towards the text colour (the library font is smoothed): pixels whose one
// channel stands clearly above the other two, or dark ones for black text.
enum Lean { kRed, kBlue, kDark };
int Leaning(const DibTarget& target, const CRect& rc, Lean lean)
{
	int n = 0;
	for (int y = rc.top; y < rc.bottom; ++y)
		for (int x = rc.left; x < rc.right; ++x)
		{
			const COLORREF cr = target.At(x, y);
			const int r = GetRValue(cr), g = GetGValue(cr), b = GetBValue(cr);
			const bool bLeans = lean == kRed ? (r > g + 60 && r > b + 60)
				: lean == kBlue ? (b > r + 60 && b > g + 60) : (r < 120 && g < 120 && b < 120);
			if (bLeans) ++n;
		}
	return n;
}

// Default colours: a flat page framed in the border colour, tabs with cut corners outlined in
// it, the other tabs closed by a line at their bottom, the selected one open into the page.
TEST_F(TabTest, DefaultLook)
{
	ASSERT_TRUE(Shows(150, 100, kFlat));
	DibTarget shot(m_rcClient.Width(), m_rcClient.Height());
	Capture(shot);
	const int nTop = m_rcPage.top, nRight = m_rcClient.right - 1, nBottom = m_rcClient.bottom - 1;

	// Background beside the tabs, the page's inside, and its frame.
	EXPECT_TRUE(shot.AllAre(m_rcItem[2].right + 2, 0, m_rcClient.right, nTop, kFlat));
	EXPECT_TRUE(shot.AllAre(1, m_rcItem[0].bottom, nRight, nBottom, kFlat));
	EXPECT_TRUE(shot.AllAre(m_rcItem[2].right + 1, nTop, m_rcClient.right, nTop + 1, kBorder));
	EXPECT_TRUE(shot.AllAre(0, nTop, 1, m_rcClient.bottom, kBorder));
	EXPECT_TRUE(shot.AllAre(nRight, nTop, m_rcClient.right, m_rcClient.bottom, kBorder));
	EXPECT_TRUE(shot.AllAre(0, nBottom, m_rcClient.right, m_rcClient.bottom, kBorder));

	for (int i = 0; i < 3; i++)
	{
		SCOPED_TRACE(testing::Message() << "tab " << i);
		const CRect& r = m_rcItem[i];
		EXPECT_TRUE(shot.AllAre(r.left + 2, r.top, r.right - 1, r.top + 1, kBorder));   // top
		EXPECT_TRUE(shot.AllAre(r.left, r.top + 2, r.left + 1, r.bottom - 1, kBorder));  // left side
		EXPECT_EQ(kBorder, shot.At(r.left + 1, r.top + 1));                              // cut corner
		EXPECT_EQ(kFlat, shot.At(r.left, r.top));
		EXPECT_EQ(kFlat, shot.At(r.left + 2, r.bottom - 3));                             // fill
		if (i == 1)
		{
			// Open into the page: no line at its bottom, nor the page frame under it.
			EXPECT_TRUE(shot.AllAre(r.left + 1, nTop, r.right, r.bottom, kFlat));
		}
		else
		{
			EXPECT_TRUE(shot.AllAre(r.left, r.bottom - 1, r.right, r.bottom, kBorder));
		}
	}
	// The tab texts are drawn in black, inside their tabs.
	for (int i = 0; i < 3; i++)
		EXPECT_GT(Leaning(shot, m_rcItem[i], kDark), 0) << "tab " << i;
	EXPECT_EQ(0, Leaning(shot, CRect(1, nTop + 1, nRight, nBottom), kDark));
}

// All seven colours, then the short form: background and border change, the texts keep their
// colours. Each setter repaints at once.
TEST_F(TabTest, ColoursAndTheShortFormKeepsTheTexts)
{
	const COLORREF crBack = RGB(240, 230, 220), crClient = RGB(220, 240, 255), crBorder = RGB(90, 90, 90),
		crTab = RGB(255, 240, 200), crSel = RGB(200, 255, 200);
	ASSERT_TRUE(Shows(150, 100, kFlat));
	m_tab.SetTabCtrlColor(crBack, crClient, crBorder, crTab, crSel, RGB(220, 0, 0), RGB(0, 0, 220));
	EXPECT_EQ(crClient, At(150, 100));

	DibTarget shot(m_rcClient.Width(), m_rcClient.Height());
	Capture(shot);
	const CRect &r0 = m_rcItem[0], &r1 = m_rcItem[1];
	EXPECT_EQ(crBack, shot.At(m_rcItem[2].right + 10, 5));
	EXPECT_EQ(crBorder, shot.At(m_rcItem[2].right + 10, m_rcPage.top));
	EXPECT_EQ(crTab, shot.At(r0.left + 2, r0.bottom - 3));
	EXPECT_EQ(crBorder, shot.At(r0.CenterPoint().x, r0.bottom - 1));
	EXPECT_EQ(crSel, shot.At(r1.left + 2, r1.bottom - 3));
	EXPECT_TRUE(shot.AllAre(r1.left + 1, m_rcPage.top, r1.right, r1.bottom, crSel));
	EXPECT_GT(Leaning(shot, r0, kRed), 0);
	EXPECT_EQ(0, Leaning(shot, r0, kBlue));
	EXPECT_GT(Leaning(shot, r1, kBlue), 0);
	EXPECT_EQ(0, Leaning(shot, r1, kRed));

	const COLORREF crBack2 = RGB(230, 230, 250), crBorder2 = RGB(0, 128, 0);
	m_tab.SetTabCtrlColor(crBack2, crBorder2);
	EXPECT_EQ(crBack2, At(150, 100));
	Capture(shot);
	EXPECT_EQ(crBack2, shot.At(m_rcItem[2].right + 10, 5));
	EXPECT_EQ(crBorder2, shot.At(m_rcItem[2].right + 10, m_rcPage.top));
	EXPECT_EQ(crBack2, shot.At(r0.left + 2, r0.bottom - 3));
	EXPECT_EQ(crBack2, shot.At(r1.left + 2, r1.bottom - 3));
	EXPECT_EQ(crBorder2, shot.At(r0.CenterPoint().x, r0.bottom - 1));
	EXPECT_GT(Leaning(shot, r0, kRed), 0);
	EXPECT_GT(Leaning(shot, r1, kBlue), 0);
}

// The 3D look: a white line under the page's top edge and a white line inside the selected
// tab's outline; without it those places are flat.
TEST_F(TabTest, ThreeDimensionalLines)
{
	ASSERT_TRUE(Shows(150, 100, kFlat));
	const CRect& r = m_rcItem[1];
	const int xBeyond = m_rcItem[2].right + 10, yLine = m_rcPage.top + 1;
	EXPECT_EQ(kFlat, At(xBeyond, yLine));
	EXPECT_EQ(kFlat, At(r.left + 1, r.top + 8));

	m_tab.SetDraw3D(true);
	m_tab.Invalidate();
	ASSERT_TRUE(Shows(xBeyond, yLine, kWhite));
	DibTarget shot(m_rcClient.Width(), m_rcClient.Height());
	Capture(shot);
	EXPECT_TRUE(shot.AllAre(m_rcItem[2].right + 1, yLine, m_rcClient.right - 1, yLine + 1, kWhite));
	EXPECT_TRUE(shot.AllAre(r.left + 1, r.top + 2, r.left + 2, r.bottom + 1, kWhite));     // left
	EXPECT_TRUE(shot.AllAre(r.left + 2, r.top + 1, r.right - 2, r.top + 2, kWhite));       // top
	EXPECT_TRUE(shot.AllAre(r.right - 1, r.top + 2, r.right, r.bottom, kWhite));           // right
	// The outline stays outside the white line, and the other tabs get none.
	EXPECT_EQ(kBorder, shot.At(r.left, r.top + 8));
	EXPECT_EQ(kFlat, shot.At(m_rcItem[0].left + 1, m_rcItem[0].top + 8));
}

// A real click on a tab selects it; the opening into the page moves with the selection.
TEST_F(TabTest, ClickSwitchesTheOpenTab)
{
	const int yLine = m_rcItem[1].bottom - 1;
	const int x1 = m_rcItem[1].CenterPoint().x, x2 = m_rcItem[2].CenterPoint().x;
	ASSERT_TRUE(Shows(x2, yLine, kBorder));
	ASSERT_TRUE(Shows(x1, yLine, kFlat));

	Click(ScreenPoint(m_tab.m_hWnd, x2, m_rcItem[2].top + 4));
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return m_tab.GetCurSel() == 2; }, 3000));
	EXPECT_TRUE(Shows(x2, yLine, kFlat));
	EXPECT_TRUE(Shows(x2, m_rcPage.top, kFlat));
	EXPECT_TRUE(Shows(x1, yLine, kBorder));
}

} // namespace
