// The hyperlink: its colours on the display (normal, hover under the real pointer, visited,
// hover over visited, its own colours), the size that follows its text in the default font,
// the alignment when it does not, the clicks that reach the parent and the link cursor.
#include "controls_test_util.h"
#include <cmath>
#include <memory>

using namespace ctltest;

namespace {

const UINT kLinkID = 300;

// What the window's client area shows.
std::unique_ptr<DibTarget> Capture(HWND hWnd)
{
	CRect rc;
	::GetClientRect(hWnd, &rc);
	std::unique_ptr<DibTarget> dib(new DibTarget(std::max(1, rc.Width()), std::max(1, rc.Height())));
	HDC hDC = ::GetDC(hWnd);
	::BitBlt(dib->dc(), 0, 0, rc.Width(), rc.Height(), hDC, 0, 0, SRCCOPY);
	::ReleaseDC(hWnd, hDC);
	return dib;
}

// The link's rectangle in its parent's client area.
CRect PlaceOf(CWnd& link)
{
	CRect rc;
	link.GetWindowRect(&rc);
	link.GetParent()->ScreenToClient(&rc);
	return rc;
}

class TestLink : public CSkinHyperLink
{
public:
	using CSkinHyperLink::m_bHovering;
};

class HyperLinkTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Resources();
		ASSERT_TRUE(m_parent.GetSafeHwnd() != NULL);
		MoveMouse(ScreenPoint(m_parent, 300, 250));
		ASSERT_TRUE(m_link.Create(L"进入房间", WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 40),
			&m_parent, kLinkID));
		m_link.UpdateWindow();
	}

	// Waits until the link shows the text colour on the background. The default font is
	// smoothed, so text pixels are blends of the text colour into the background: each ink
	// pixel is matched to the link colour whose blend line passes closest to it, and all of
	// them must match the wanted colour, the strongest well past half-way.
	::testing::AssertionResult Shows(COLORREF crText, COLORREF crBack)
	{
		return Shows(m_link, crText, crBack);
	}
	::testing::AssertionResult Shows(HWND hLink, COLORREF crText, COLORREF crBack)
	{
		const CSkinHyperLinkAttribute& a = CSkinHyperLink::m_SkinAttribute;
		const COLORREF candidates[] = { a.m_crNormalText, a.m_crHoverText, a.m_crVisitText,
			m_crOwnNormal, m_crOwnHover, m_crOwnVisit };
		std::string seen;
		bool bShown = kivo_test::PumpUntil([&] {
			std::unique_ptr<DibTarget> dib = Capture(hLink);
			int nBack = 0, nInk = 0, nWrong = 0;
			double dStrongest = 0.0;
			for (int y = 0; y < dib->height(); y++)
				for (int x = 0; x < dib->width(); x++)
				{
					const COLORREF cr = dib->At(x, y);
					if (cr == crBack) { nBack++; continue; }
					if (Distance(cr, crBack) < 90) continue;
					nInk++;
					COLORREF crBest = CLR_INVALID;
					double dBest = 1e9, dBestT = 0.0;
					for (COLORREF crCandidate : candidates)
					{
						double t = 0.0;
						const double d = OffLine(cr, crBack, crCandidate, t);
						if (d < dBest) { dBest = d; crBest = crCandidate; dBestT = t; }
					}
					if (crBest != crText) nWrong++;
					else dStrongest = std::max(dStrongest, dBestT);
				}
			seen = "background " + std::to_string(nBack) + ", ink " + std::to_string(nInk) +
				", ink of another colour " + std::to_string(nWrong) + ", strongest " +
				std::to_string(dStrongest);
			return nBack > 0 && nInk >= 10 && nWrong == 0 && dStrongest > 0.5;
		}, 3000);
		if (bShown) return ::testing::AssertionSuccess();
		return ::testing::AssertionFailure() << "wanted " << Hex(crText) << " on " << Hex(crBack)
			<< "; " << seen;
	}

	static int Distance(COLORREF a, COLORREF b)
	{
		return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
			std::abs(GetBValue(a) - GetBValue(b));
	}

	// How far the colour lies from the blend line of the text colour into the background, and
	// where along it (t: 0 background, 1 text colour).
	static double OffLine(COLORREF cr, COLORREF crBack, COLORREF crText, double& t)
	{
		const double p[3] = { double(GetRValue(cr)) - GetRValue(crBack),
			double(GetGValue(cr)) - GetGValue(crBack), double(GetBValue(cr)) - GetBValue(crBack) };
		const double d[3] = { double(GetRValue(crText)) - GetRValue(crBack),
			double(GetGValue(crText)) - GetGValue(crBack), double(GetBValue(crText)) - GetBValue(crBack) };
		const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
		t = dd > 0 ? (p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / dd : 0.0;
		t = std::min(1.0, std::max(0.0, t));
		double r = 0.0;
		for (int i = 0; i < 3; i++) r += (p[i] - t * d[i]) * (p[i] - t * d[i]);
		return std::sqrt(r);
	}

	POINT LinkCentre()
	{
		CRect rc;
		m_link.GetClientRect(&rc);
		return ScreenPoint(m_link, rc.Width() / 2, rc.Height() / 2);
	}

	ParentWindow m_parent;
	TestLink m_link;
	COLORREF m_crOwnNormal = RGB(0, 128, 0), m_crOwnHover = RGB(128, 0, 128),
		m_crOwnVisit = RGB(0, 100, 100);
};

TEST_F(HyperLinkTest, ColoursFollowThePointerAndTheVisitedFlag)
{
	const CSkinHyperLinkAttribute& a = CSkinHyperLink::m_SkinAttribute;
	ASSERT_EQ(RGB(0, 0, 220), a.m_crNormalText);
	EXPECT_FALSE(m_link.IsVisiteded());
	EXPECT_TRUE(Shows(RGB(0, 0, 220), RGB(250, 250, 250)));

	MoveMouse(LinkCentre());
	EXPECT_TRUE(Shows(RGB(250, 0, 0), RGB(250, 250, 250))) << "under the pointer";
	MoveMouse(ScreenPoint(m_parent, 300, 250));
	EXPECT_TRUE(Shows(RGB(0, 0, 220), RGB(250, 250, 250))) << "the pointer left";
	EXPECT_FALSE(m_link.m_bHovering);

	m_link.SetVisited(true);
	EXPECT_TRUE(m_link.IsVisiteded());
	EXPECT_TRUE(Shows(RGB(0, 0, 100), RGB(250, 250, 250))) << "visited";
	MoveMouse(LinkCentre());
	EXPECT_TRUE(Shows(RGB(250, 0, 0), RGB(250, 250, 250))) << "hover wins over visited";
	MoveMouse(ScreenPoint(m_parent, 300, 250));
	EXPECT_TRUE(Shows(RGB(0, 0, 100), RGB(250, 250, 250))) << "visited after the pointer left";
	m_link.SetVisited(false);
	EXPECT_TRUE(Shows(RGB(0, 0, 220), RGB(250, 250, 250))) << "no longer visited";
}

TEST_F(HyperLinkTest, OwnColoursWinOverTheSharedOnes)
{
	const COLORREF crOwnBack = RGB(200, 230, 255);
	m_link.SetBackGroundColor(crOwnBack);
	m_link.SetHyperLinkTextColor(m_crOwnHover, m_crOwnNormal, m_crOwnVisit);
	EXPECT_TRUE(Shows(m_crOwnNormal, crOwnBack));
	m_link.SetVisited(true);
	EXPECT_TRUE(Shows(m_crOwnVisit, crOwnBack));
	MoveMouse(LinkCentre());
	EXPECT_TRUE(Shows(m_crOwnHover, crOwnBack));
	MoveMouse(ScreenPoint(m_parent, 300, 250));

	// -1 goes back to the shared colour.
	m_link.SetBackGroundColor(COLORREF(-1));
	m_link.SetHyperLinkTextColor(COLORREF(-1), COLORREF(-1), COLORREF(-1));
	EXPECT_TRUE(Shows(RGB(0, 0, 100), RGB(250, 250, 250)));
}

TEST_F(HyperLinkTest, SizeFollowsTheTextWhileAutoSizeIsOn)
{
	EXPECT_TRUE(m_link.IsAutoRectify());
	const CSize first = TextExtent(L"进入房间");
	EXPECT_EQ(CRect(CPoint(10, 10), first), PlaceOf(m_link));

	struct { const wchar_t* text; bool bAuto; } steps[] = {
		{ L"进入房间并开始游戏", true },
		{ L"A", true },
		{ L"", true },
		{ L"Tables", true },
		{ L"一段更长的文字也不改变大小", false },
		{ L"x", false },
	};
	CSize last = first;
	for (auto& step : steps)
	{
		m_link.SetAutoRectify(step.bAuto);
		EXPECT_EQ(step.bAuto, m_link.IsAutoRectify());
		m_link.SetWindowText(step.text);
		CString strText;
		m_link.GetWindowText(strText);
		EXPECT_EQ(CString(step.text), strText);
		if (step.bAuto) last = TextExtent(step.text);
		EXPECT_EQ(CRect(CPoint(10, 10), last), PlaceOf(m_link)) << CStringA(step.text).GetString();
	}
	// Turning it on again sizes the link at once.
	m_link.SetAutoRectify(true);
	EXPECT_EQ(CRect(CPoint(10, 10), TextExtent(L"x")), PlaceOf(m_link));
}

TEST_F(HyperLinkTest, TextIsAlignedByTheStaticStyleWhenNotSized)
{
	const CSkinHyperLinkAttribute& a = CSkinHyperLink::m_SkinAttribute;
	const int cxText = TextExtent(L"进入房间").cx;
	const int cxLink = cxText + 120;
	struct { const char* name; DWORD dwType; int nLeft; } cases[] = {
		{ "left", SS_LEFT, 0 },
		{ "centre", SS_CENTER, (cxLink - cxText) / 2 },
		{ "right", SS_RIGHT, cxLink - cxText },
	};
	m_link.SetAutoRectify(false);
	for (auto& c : cases)
	{
		m_link.ModifyStyle(SS_TYPEMASK, c.dwType);
		m_link.MoveWindow(10, 10, cxLink, 20);
		m_link.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW);
		std::unique_ptr<DibTarget> dib = Capture(m_link);
		int nLeft = cxLink, nRight = -1;
		for (int y = 0; y < dib->height(); y++)
			for (int x = 0; x < dib->width(); x++)
				if (dib->At(x, y) != a.m_crBackColor)
				{
					nLeft = std::min(nLeft, x);
					nRight = std::max(nRight, x);
				}
		// The ink lies within the text's box.
		EXPECT_GE(nLeft, c.nLeft) << c.name;
		EXPECT_LE(nLeft, c.nLeft + 3) << c.name;
		EXPECT_LT(nRight, c.nLeft + cxText) << c.name;
		EXPECT_GE(nRight, c.nLeft + cxText - 4) << c.name;
	}
}

TEST_F(HyperLinkTest, UnderlineIsOnlyAFlag)
{
	EXPECT_TRUE(m_link.IsUnderline());
	ASSERT_TRUE(Shows(RGB(0, 0, 220), RGB(250, 250, 250)));
	std::unique_ptr<DibTarget> before = Capture(m_link);
	m_link.SetUnderLine(false);
	EXPECT_FALSE(m_link.IsUnderline());
	std::unique_ptr<DibTarget> after = Capture(m_link);
	ASSERT_EQ(before->width(), after->width());
	int nDiffer = 0;
	for (int y = 0; y < before->height(); y++)
		for (int x = 0; x < before->width(); x++)
			if (before->At(x, y) != after->At(x, y)) nDiffer++;
	EXPECT_EQ(0, nDiffer);
	m_link.SetUnderLine(true);
	EXPECT_TRUE(m_link.IsUnderline());
}

TEST_F(HyperLinkTest, ClicksReachTheParentAndTheLinkCursorShows)
{
	EXPECT_TRUE(m_link.GetStyle() & SS_NOTIFY);
	const HCURSOR hLinkCursor = ::LoadCursor(VeneerModule(), MAKEINTRESOURCE(2000));
	ASSERT_TRUE(hLinkCursor != NULL);
	// Whatever an earlier test left, the arrow until the pointer comes over the link.
	::SetCursor(::LoadCursor(NULL, IDC_ARROW));
	ASSERT_NE(hLinkCursor, ::GetCursor());

	MoveMouse(LinkCentre());
	EXPECT_TRUE(kivo_test::PumpUntil([&] { return ::GetCursor() == hLinkCursor; }, 3000))
		<< "the link cursor over the link";
	EXPECT_EQ(TRUE, m_link.SendMessage(WM_SETCURSOR, (WPARAM)m_link.m_hWnd,
		MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));

	Click(LinkCentre());
	EXPECT_TRUE(kivo_test::PumpUntil([&] { return !m_parent.m_commands.empty(); }, 3000));
	EXPECT_EQ((std::vector<std::pair<UINT, UINT>>{ { kLinkID, UINT(STN_CLICKED) } }),
		m_parent.m_commands);
	// The link itself does nothing with the click: it is not marked visited.
	EXPECT_FALSE(m_link.IsVisiteded());

	MoveMouse(ScreenPoint(m_parent, 300, 250));
	EXPECT_TRUE(kivo_test::PumpUntil([&] { return ::GetCursor() != hLinkCursor; }, 3000))
		<< "the parent's cursor beside the link";
}

TEST_F(HyperLinkTest, SubclassedStaticBecomesALink)
{
	HWND hStatic = ::CreateWindowEx(0, L"STATIC", L"旧的静态文字", WS_CHILD | WS_VISIBLE | SS_CENTER,
		20, 60, 280, 30, m_parent.m_hWnd, (HMENU)301, ::GetModuleHandle(NULL), NULL);
	ASSERT_TRUE(hStatic != NULL);
	ASSERT_FALSE(::GetWindowLong(hStatic, GWL_STYLE) & SS_NOTIFY);
	TestLink link;
	ASSERT_TRUE(link.SubclassWindow(hStatic));
	EXPECT_TRUE(link.GetStyle() & SS_NOTIFY);
	EXPECT_TRUE(link.IsAutoRectify());
	EXPECT_EQ(CRect(CPoint(20, 60), TextExtent(L"旧的静态文字")), PlaceOf(link));
	// It paints as a link from the start, not as the static it was.
	EXPECT_TRUE(Shows(link, RGB(0, 0, 220), RGB(250, 250, 250)));

	link.SetWindowText(L"新");
	EXPECT_EQ(CRect(CPoint(20, 60), TextExtent(L"新")), PlaceOf(link));
	link.DestroyWindow();
}

} // namespace
