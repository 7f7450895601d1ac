// The splitter bar driven by the real mouse: where a drop puts the bar and what the owner is
// told, a drop in place, a drag cut short by a lost focus or a lost capture, the tracker on the
// screen while dragging and nothing of it afterwards, the cursor shapes, and the bar's colours.
#include "controls_test_util.h"
#include <memory>
#include <tuple>

using namespace ctltest;

namespace {

const UINT kSplitterID = 200;
const COLORREF kBack = RGB(10, 200, 10);              // the parent's background
const COLORREF kBackInverted = RGB(245, 55, 245);
const COLORREF kDefaultBar = RGB(1, 66, 107);

// The splitter with its drag state in reach of the tests.
class TestSplitter : public CSkinSplitter
{
public:
	bool Dragging() const { return m_bMouseDown; }
	CRect Tracker() const { return m_rcDrawLine; }
};

// A control that can take the focus and shows only the parent's background.
class FocusTaker : public CWnd
{
protected:
	afx_msg BOOL OnEraseBkgnd(CDC* pDC)
	{
		CRect rc;
		GetClientRect(&rc);
		pDC->FillSolidRect(&rc, kBack);
		return TRUE;
	}
	afx_msg void OnPaint() { CPaintDC dc(this); }
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FocusTaker, CWnd)
	ON_WM_ERASEBKGND()
	ON_WM_PAINT()
END_MESSAGE_MAP()

class RecordingSink : public ISplitterEvent
{
public:
	virtual VOID OnSplitterEvent(UINT uControlID, INT nXPos, INT nYPos)
	{
		m_events.push_back(std::make_tuple(uControlID, nXPos, nYPos));
	}
	std::vector<std::tuple<UINT, INT, INT>> m_events;
};

void Press(DWORD dwFlags)
{
	INPUT input = {};
	input.type = INPUT_MOUSE;
	input.mi.dwFlags = dwFlags;
	::SendInput(1, &input, sizeof(INPUT));
}

bool ButtonUp()
{
	return kivo_test::PumpUntil([] { return (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0; }, 3000);
}

// The screen inside a rectangle (screen coordinates).
struct ScreenShot
{
	explicit ScreenShot(const CRect& rc) : m_rc(rc), m_target(rc.Width(), rc.Height(), RGB(1, 2, 3))
	{
		HDC hScreen = ::GetDC(NULL);
		::BitBlt(m_target.dc(), 0, 0, rc.Width(), rc.Height(), hScreen, rc.left, rc.top, SRCCOPY);
		::ReleaseDC(NULL, hScreen);
	}
	COLORREF At(int xScreen, int yScreen) const { return m_target.At(xScreen - m_rc.left, yScreen - m_rc.top); }
	// Pixels that are neither of the two colours.
	int Others(COLORREF a, COLORREF b) const
	{
		int n = 0;
		for (int y = 0; y < m_target.height(); ++y)
			for (int x = 0; x < m_target.width(); ++x)
				if (m_target.At(x, y) != a && m_target.At(x, y) != b) ++n;
		return n;
	}
	CRect m_rc;
	DibTarget m_target;
};

// A parent of 1000 x 1000 pixels with a vertical bar (8 x 200 at x 400) or a horizontal one
// (200 x 8 at y 400), range 200..800, and a recording sink.
class SplitterTest : public ::testing::Test
{
protected:
	SplitterTest() : m_parent(CRect(100, 10, 1100, 1010)) {}

	void SetUp() override { Resources(); }

	void Make(enSplitterType type)
	{
		const CRect rc = type == SplitterType_Hor ? CRect(100, 400, 300, 408) : CRect(400, 100, 408, 300);
		ASSERT_TRUE(m_splitter.Create(NULL, NULL, WS_VISIBLE, rc, &m_parent, kSplitterID));
		m_splitter.SetSplitterType(type);
		m_splitter.SetSplitterRange(200, 800);
		m_splitter.SetSplitterEvent(&m_sink);
		m_parent.SetForegroundWindow();
		// The parent and the bar on the screen before anything is drawn over them.
		ASSERT_TRUE(ShowsClient(m_parent.m_hWnd, 20, 20, kBack, 5000));
		ASSERT_TRUE(ShowsClient(m_splitter.m_hWnd, 2, 2, kDefaultBar, 5000));
	}

	// The bar's rectangle in the parent's client coordinates.
	CRect BarRect()
	{
		CRect rc;
		m_splitter.GetWindowRect(&rc);
		m_parent.ScreenToClient(&rc);
		return rc;
	}

	POINT Screen(int x, int y) { return ScreenPoint(m_parent.m_hWnd, x, y); }

	// Presses the button on the bar (its centre, moved along the bar by nAlong), moves to the
	// parent client point and waits until the tracker follows. Two presses in a row at the same
	// place would make a double click.
	void StartDrag(CPoint ptTo, int nAlong = 0)
	{
		CPoint ptPress = BarRect().CenterPoint();
		if (m_splitter.GetSplitterType() == SplitterType_Hor) ptPress.x += nAlong;
		else ptPress.y += nAlong;
		MoveMouse(Screen(ptPress.x, ptPress.y));
		Press(MOUSEEVENTF_LEFTDOWN);
		ASSERT_TRUE(kivo_test::PumpUntil([&] { return m_splitter.Dragging(); }, 3000));
		ASSERT_EQ(m_splitter.m_hWnd, ::GetCapture());
		CRect rcStart = m_splitter.Tracker();
		MoveMouse(Screen(ptTo.x, ptTo.y));
		kivo_test::PumpUntil([&] { return m_splitter.Tracker() != rcStart; }, 3000);
	}

	void Drop()
	{
		Press(MOUSEEVENTF_LEFTUP);
		ASSERT_TRUE(ButtonUp());
		ASSERT_TRUE(kivo_test::PumpUntil([&] { return !m_splitter.Dragging(); }, 3000));
	}

	// The parent's client area on the screen holds only its background and the bar.
	void ExpectNoTracker(COLORREF crBar = kDefaultBar)
	{
		CRect rc;
		m_parent.GetWindowRect(&rc);
		ScreenShot shot(rc);
		EXPECT_EQ(0, shot.Others(kBack, crBar));
	}

	ParentWindow m_parent;
	TestSplitter m_splitter;
	RecordingSink m_sink;
};

// Drops at both ends beyond the range and inside it, for both kinds of bar: the bar's leading
// edge and the reported point, the other coordinate the mouse's own.
TEST_F(SplitterTest, DropClampsTheCentreToTheRange)
{
	struct Case { enSplitterType type; int nDrop; int nEdge; int nEvent; };
	const Case cases[] = {
		{ SplitterType_Vor, 100, 200, 204 },
		{ SplitterType_Vor, 900, 792, 796 },
		{ SplitterType_Vor, 500, 496, 500 },
		{ SplitterType_Hor, 100, 200, 204 },
		{ SplitterType_Hor, 900, 792, 796 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "type " << c.type << ", drop at " << c.nDrop);
		Make(c.type);
		const bool bVertical = c.type != SplitterType_Hor;
		const CRect rcBefore = BarRect();
		const CPoint ptDrop = bVertical ? CPoint(c.nDrop, 150) : CPoint(150, c.nDrop);
		StartDrag(ptDrop);
		Drop();

		const CRect rcAfter = BarRect();
		EXPECT_EQ(rcBefore.Size(), rcAfter.Size());
		if (bVertical)
		{
			EXPECT_EQ(c.nEdge, rcAfter.left);
			EXPECT_EQ(rcBefore.top, rcAfter.top);
		}
		else
		{
			EXPECT_EQ(c.nEdge, rcAfter.top);
			EXPECT_EQ(rcBefore.left, rcAfter.left);
		}
		ASSERT_EQ(1u, m_sink.m_events.size());
		const CPoint ptEvent = bVertical ? CPoint(c.nEvent, 150) : CPoint(150, c.nEvent);
		EXPECT_EQ(kSplitterID, std::get<0>(m_sink.m_events[0]));
		EXPECT_EQ(ptEvent.x, std::get<1>(m_sink.m_events[0]));
		EXPECT_EQ(ptEvent.y, std::get<2>(m_sink.m_events[0]));
		EXPECT_TRUE(::GetCapture() == NULL);
		ExpectNoTracker();

		m_sink.m_events.clear();
		m_splitter.DestroyWindow();
	}
}

// A drag that ends where it began moves nothing and tells nobody; so does one that ends on the
// clamped place the bar already has.
TEST_F(SplitterTest, DropInPlaceSendsNothing)
{
	Make(SplitterType_Vor);
	m_splitter.SetWindowPos(NULL, 200, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
	StartDrag(CPoint(320, 150));
	MoveMouse(Screen(204, 150));
	Drop();
	EXPECT_TRUE(m_sink.m_events.empty());
	EXPECT_EQ(200, BarRect().left);

	StartDrag(CPoint(400, 150), 40);
	MoveMouse(Screen(50, 150));   // beyond the lower bound: clamped to where the bar is
	Drop();
	EXPECT_TRUE(m_sink.m_events.empty());
	EXPECT_EQ(200, BarRect().left);
	ExpectNoTracker();
}

// While dragging, the tracker inverts the screen under it through the checker pattern: every
// second pixel of the background is inverted, and nothing else changes.
TEST_F(SplitterTest, TheTrackerInvertsTheScreenWhileDragging)
{
	Make(SplitterType_Vor);
	StartDrag(CPoint(600, 150));
	const CRect rcTracker = m_splitter.Tracker();
	ASSERT_EQ(CSize(8, 200), rcTracker.Size());
	CPoint ptCentre = rcTracker.CenterPoint();
	m_parent.ScreenToClient(&ptCentre);
	EXPECT_EQ(600, ptCentre.x);

	ScreenShot shot(rcTracker);
	int nInverted = 0;
	for (int y = rcTracker.top; y < rcTracker.bottom; ++y)
		for (int x = rcTracker.left; x < rcTracker.right; ++x)
		{
			const COLORREF cr = shot.At(x, y);
			ASSERT_TRUE(cr == kBack || cr == kBackInverted) << Hex(cr) << " at " << x << "," << y;
			if (cr == kBackInverted) ++nInverted;
			if (x > rcTracker.left)
			{
				EXPECT_NE(cr, shot.At(x - 1, y)) << "checker at " << x << "," << y;
			}
		}
	EXPECT_EQ(rcTracker.Width() * rcTracker.Height() / 2, nInverted);
	// The bar itself is still where it was, and its first tracker is gone.
	CRect rcBar;
	m_splitter.GetWindowRect(&rcBar);
	ScreenShot bar(rcBar);
	EXPECT_EQ(0, bar.Others(kDefaultBar, kDefaultBar));

	Drop();
	ExpectNoTracker();
}

// The focus going elsewhere mid-drag ends the drag: to another top-level window (as when the
// user switches windows) or to another control of the same parent, which leaves the capture
// where it is. No tracker is left, the capture is given back, and the button coming up neither
// moves the bar nor tells the owner.
TEST_F(SplitterTest, LosingTheFocusMidDragLeavesNothing)
{
	for (bool bOtherWindow : { true, false })
	{
		SCOPED_TRACE(bOtherWindow ? "another window" : "a sibling control");
		Make(SplitterType_Vor);
		FocusTaker sibling;
		ASSERT_TRUE(sibling.Create(NULL, NULL, WS_VISIBLE, CRect(700, 700, 800, 720), &m_parent, 1));
		const CRect rcBefore = BarRect();
		StartDrag(CPoint(600, 150), bOtherWindow ? 0 : 40);
		{
			std::unique_ptr<ParentWindow> pOther;
			if (bOtherWindow)
			{
				pOther.reset(new ParentWindow(CRect(1150, 900, 1250, 1000)));
				pOther->SetFocus();
			}
			else
			{
				sibling.SetFocus();
			}
			EXPECT_TRUE(kivo_test::PumpUntil([&] { return !m_splitter.Dragging(); }, 3000));
			EXPECT_TRUE(::GetCapture() != m_splitter.m_hWnd);
			m_parent.SetForegroundWindow();
			ExpectNoTracker();
			Press(MOUSEEVENTF_LEFTUP);
			ASSERT_TRUE(ButtonUp());
			kivo_test::PumpUntil([] { return ::GetQueueStatus(QS_MOUSE) == 0; }, 1000);
		}
		EXPECT_TRUE(m_sink.m_events.empty());
		EXPECT_EQ(rcBefore, BarRect());
		ExpectNoTracker();
		sibling.DestroyWindow();
		m_splitter.DestroyWindow();
	}
}

// Another window taking the mouse mid-drag ends the drag the same way.
TEST_F(SplitterTest, LosingTheCaptureMidDragLeavesNothing)
{
	Make(SplitterType_Vor);
	const CRect rcBefore = BarRect();
	StartDrag(CPoint(600, 150));
	m_parent.SetCapture();
	EXPECT_TRUE(kivo_test::PumpUntil([&] { return !m_splitter.Dragging(); }, 3000));
	ExpectNoTracker();
	Press(MOUSEEVENTF_LEFTUP);
	ASSERT_TRUE(ButtonUp());
	kivo_test::PumpUntil([] { return ::GetQueueStatus(QS_MOUSE) == 0; }, 1000);
	::ReleaseCapture();
	// A later button-up on the bar finds no drag.
	m_splitter.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(4, 50));
	EXPECT_TRUE(m_sink.m_events.empty());
	EXPECT_EQ(rcBefore, BarRect());
	ExpectNoTracker();
}

// Over the bar the cursor shows the moving axis; dragged beyond the range it shows "no".
TEST_F(SplitterTest, CursorShapes)
{
	const HCURSOR hWE = ::LoadCursor(NULL, IDC_SIZEWE), hNS = ::LoadCursor(NULL, IDC_SIZENS),
		hNo = ::LoadCursor(NULL, IDC_NO);
	auto showsCursor = [](HCURSOR h) { return kivo_test::PumpUntil([h] { return ::GetCursor() == h; }, 3000); };

	Make(SplitterType_Hor);
	MoveMouse(Screen(150, 404));
	EXPECT_TRUE(showsCursor(hNS));
	m_splitter.DestroyWindow();

	Make(SplitterType_Vor);
	MoveMouse(Screen(20, 20));
	MoveMouse(Screen(404, 150));
	EXPECT_TRUE(showsCursor(hWE));
	StartDrag(CPoint(900, 150));
	EXPECT_TRUE(showsCursor(hNo));
	MoveMouse(Screen(500, 150));
	EXPECT_TRUE(showsCursor(hWE));
	MoveMouse(Screen(150, 150));
	EXPECT_TRUE(showsCursor(hNo));
	Drop();
}

// The bar's colour: the default skin colour, a fixed colour, and a fixed colour in another hue.
TEST_F(SplitterTest, BarColours)
{
	Make(SplitterType_Vor);
	EXPECT_TRUE(ShowsClient(m_splitter.m_hWnd, 4, 100, kDefaultBar));

	m_splitter.SetSplitterColor(RGB(255, 0, 0));
	EXPECT_EQ(RGB(255, 0, 0), ClientPixel(m_splitter.m_hWnd, 4, 100));   // repainted at once

	Resources().SetSkinResource(Skin(120, 0.0, 0.0));
	EXPECT_TRUE(ShowsClient(m_splitter.m_hWnd, 4, 100, RGB(0, 255, 0)));
	Resources().SetSkinResource(Skin(203, 0.0, 0.0));
	EXPECT_TRUE(ShowsClient(m_splitter.m_hWnd, 4, 100, RGB(255, 0, 0)));

	m_splitter.SetSplitterColor(0.99, 0.42);
	EXPECT_EQ(kDefaultBar, ClientPixel(m_splitter.m_hWnd, 4, 100));
}

// A static control of the program taken over: it gets the splitter's styles, paints as a bar
// and drags like one.
TEST_F(SplitterTest, SubclassedStatic)
{
	HWND hStatic = ::CreateWindowW(L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT, 400, 100, 8, 200,
		m_parent.m_hWnd, (HMENU)(UINT_PTR)kSplitterID, NULL, NULL);
	ASSERT_TRUE(hStatic != NULL);
	ASSERT_TRUE(m_splitter.SubclassWindow(hStatic));
	const DWORD dwAdded = SS_NOTIFY | SS_OWNERDRAW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
	EXPECT_EQ(dwAdded, m_splitter.GetStyle() & dwAdded);
	m_splitter.SetSplitterRange(200, 800);
	m_splitter.SetSplitterEvent(&m_sink);
	m_splitter.Invalidate();
	m_parent.SetForegroundWindow();
	ASSERT_TRUE(ShowsClient(m_parent.m_hWnd, 20, 20, kBack, 5000));
	ASSERT_TRUE(ShowsClient(hStatic, 4, 100, kDefaultBar));

	StartDrag(CPoint(700, 150));
	Drop();
	EXPECT_EQ(696, BarRect().left);
	ASSERT_EQ(1u, m_sink.m_events.size());
	EXPECT_EQ(700, std::get<1>(m_sink.m_events[0]));
	ExpectNoTracker();
}

// Commands that reach the bar (from windows it holds) go on to its parent.
TEST_F(SplitterTest, CommandsGoOnToTheParent)
{
	Make(SplitterType_Vor);
	m_splitter.SendMessage(WM_COMMAND, MAKEWPARAM(77, BN_CLICKED), 0);
	ASSERT_EQ(1u, m_parent.m_commands.size());
	EXPECT_EQ(77u, m_parent.m_commands[0].first);
	EXPECT_EQ(UINT(BN_CLICKED), m_parent.m_commands[0].second);
}

} // namespace
