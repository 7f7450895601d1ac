// The scroll-bar engine on a plain window of the tests' own: attaching, the room it reserves,
// hit-testing, the engine's answers of the system's scroll-bar functions, painting from the
// skin bitmap, pressing and dragging driven by messages, detaching.
#include "scrollbar_test_util.h"

using namespace sbtest;

namespace {

// A plain child window with the given bars and their system scroll information.
class Pane
{
public:
	// The pane sits at (10, 10) in the host with no border or caption, so its client area is the
	// whole window less the bars. The size checks and the window coordinates used in the tests
	// depend on that.
	Pane(HWND hParent, DWORD dwBars, int cx = 200, int cy = 150, DWORD dwExStyle = 0)
	{
		// The class is registered again for each pane. From the second time on, RegisterClassW
		// fails because the name is taken, and the class already registered keeps serving.
		WNDCLASSW wc = {};
		// With the system's default procedure as the class procedure, a pane that is not attached
		// shows plain system behaviour, which is the baseline for the comparisons.
		wc.lpfnWndProc = ::DefWindowProcW;
		wc.hInstance = ::GetModuleHandleW(NULL);
		wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
		wc.lpszClassName = L"ScrollTestPane";
		wc.style = CS_DBLCLKS;
		::RegisterClassW(&wc);
		m_hWnd = ::CreateWindowExW(dwExStyle, L"ScrollTestPane", L"", WS_CHILD | WS_VISIBLE | dwBars,
			10, 10, cx, cy, hParent, NULL, wc.hInstance, NULL);
	}
	// A test may destroy the window itself before the pane goes out of scope, hence the check.
	~Pane() { if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd); }
	// The tests call this before attaching, while the values still go to the system's own record.
	// Attaching then has to pick them up from there.
	void SystemInfo(int nBar, int nMin, int nMax, UINT nPage, int nPos) const
	{
		SCROLLINFO si = { sizeof(si), SIF_ALL, nMin, nMax, nPage, nPos, 0 };
		::SetScrollInfo(m_hWnd, nBar, &si, FALSE);
	}
	HWND m_hWnd;
};

// A client rectangle starts at (0, 0), so its right and bottom are the width and height.
SIZE ClientSize(HWND hWnd)
{
	RECT rc;
	::GetClientRect(hWnd, &rc);
	SIZE size = { rc.right, rc.bottom };
	return size;
}

DWORD Style(HWND hWnd)
{
	return DWORD(::GetWindowLongW(hWnd, GWL_STYLE));
}

// The question goes through the window procedure as a sent message, so on an attached window the
// engine's subclass answers first. The point is in screen coordinates, as WM_NCHITTEST requires.
LRESULT HitTest(HWND hWnd, POINT pt)
{
	return ::SendMessageW(hWnd, WM_NCHITTEST, 0, ScreenLParam(pt));
}

} // namespace

TEST(ScrollSkinEngine, AttachRefusesBadWindowsBitmapsAndSecondAttach)
{
	Host host;
	Pane pane(host.m_hWnd, WS_VSCROLL);
	::SetLastError(0);
	// The last error is set to 0 before each refused call, so the code read afterwards can only
	// come from that call.
	EXPECT_FALSE(ScrollSkinAttach(NULL, SkinBitmap()));
	EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), ::GetLastError());
	::SetLastError(0);
	EXPECT_FALSE(ScrollSkinAttach(pane.m_hWnd, NULL));
	EXPECT_EQ(DWORD(ERROR_INVALID_HANDLE), ::GetLastError());
	// A refused attach must leave no trace. The property marks a window as served, and a leftover
	// one would make the later, valid attach look like a second one.
	EXPECT_EQ(nullptr, ::GetPropW(pane.m_hWnd, L"PROP_SkinSB"));

	// The procedure is read before and after attaching. The first comparison proves that the
	// window was subclassed, the second that a repeated attach left the procedure alone.
	const LONG_PTR nProc = ::GetWindowLongPtrW(pane.m_hWnd, GWLP_WNDPROC);
	ASSERT_TRUE(ScrollSkinAttach(pane.m_hWnd, SkinBitmap()));
	EXPECT_NE(nullptr, ::GetPropW(pane.m_hWnd, L"PROP_SkinSB"));
	const LONG_PTR nServed = ::GetWindowLongPtrW(pane.m_hWnd, GWLP_WNDPROC);
	EXPECT_NE(nProc, nServed);
	EXPECT_FALSE(ScrollSkinAttach(pane.m_hWnd, SkinBitmap()));
	EXPECT_EQ(nServed, ::GetWindowLongPtrW(pane.m_hWnd, GWLP_WNDPROC)) << "not subclassed twice";
	// The class interface, for NULL, attaches nothing.
	CSkinScrollBar::InitScroolBar(NULL);
}

TEST(ScrollSkinEngine, AttachTakesOverTheSystemRecordsAndReservesTheRoom)
{
	Host host;
	Pane pane(host.m_hWnd, WS_VSCROLL | WS_HSCROLL, 200, 150);
	// The two bars get different values in every field, so a mix-up of the vertical and horizontal
	// records would show in the checks below.
	pane.SystemInfo(SB_VERT, 0, 99, 20, 40);
	pane.SystemInfo(SB_HORZ, 5, 54, 10, 7);
	ASSERT_TRUE(ScrollSkinAttach(pane.m_hWnd, SkinBitmap()));
	// Each bar takes 16 pixels: 200 - 16 = 184 in width for the vertical one and 150 - 16 = 134 in
	// height for the horizontal one.
	EXPECT_EQ(184, ClientSize(pane.m_hWnd).cx);
	EXPECT_EQ(134, ClientSize(pane.m_hWnd).cy);
	const SCROLLINFO v = Info(pane.m_hWnd, SB_VERT), h = Info(pane.m_hWnd, SB_HORZ);
	EXPECT_EQ(0, v.nMin); EXPECT_EQ(99, v.nMax); EXPECT_EQ(20u, v.nPage); EXPECT_EQ(40, v.nPos);
	EXPECT_EQ(5, h.nMin); EXPECT_EQ(54, h.nMax); EXPECT_EQ(10u, h.nPage); EXPECT_EQ(7, h.nPos);

	// Hiding a bar gives its room back to the client area; showing takes it again.
	EXPECT_TRUE(::ShowScrollBar(pane.m_hWnd, SB_HORZ, FALSE));
	// The style bit has to follow the bar's visibility, because the other tests and callers read
	// from it whether a bar is shown.
	EXPECT_EQ(0u, Style(pane.m_hWnd) & WS_HSCROLL);
	EXPECT_EQ(150, ClientSize(pane.m_hWnd).cy);
	// The horizontal bar is already hidden here, so only the vertical one changes, and the call
	// still has to report success.
	EXPECT_TRUE(::ShowScrollBar(pane.m_hWnd, SB_BOTH, FALSE));
	EXPECT_EQ(200, ClientSize(pane.m_hWnd).cx);
	EXPECT_TRUE(::ShowScrollBar(pane.m_hWnd, SB_BOTH, TRUE));
	EXPECT_EQ(184, ClientSize(pane.m_hWnd).cx);
	EXPECT_EQ(134, ClientSize(pane.m_hWnd).cy);
	// SB_CTL shows or hides the window itself.
	EXPECT_TRUE(::ShowScrollBar(pane.m_hWnd, SB_CTL, FALSE));
	EXPECT_FALSE(::IsWindowVisible(pane.m_hWnd));
	EXPECT_TRUE(::ShowScrollBar(pane.m_hWnd, SB_CTL, TRUE));
	EXPECT_TRUE(::IsWindowVisible(pane.m_hWnd));
}

TEST(ScrollSkinEngine, HitTestFindsBarsAndSizeBoxOnEitherSide)
{
	Host host;
	struct Case { const char* name; DWORD dwExStyle; };
	const Case cases[] = { { "bars on the right", 0 }, { "bars on the left", WS_EX_LEFTSCROLLBAR } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		Pane pane(host.m_hWnd, WS_VSCROLL | WS_HSCROLL, 200, 150, c.dwExStyle);
		pane.SystemInfo(SB_VERT, 0, 99, 20, 0);
		pane.SystemInfo(SB_HORZ, 0, 99, 20, 0);
		ASSERT_TRUE(ScrollSkinAttach(pane.m_hWnd, SkinBitmap()));
		RECT rcWindow;
		::GetWindowRect(pane.m_hWnd, &rcWindow);
		// The only non-zero extended style among the cases is the one that puts the bar on the
		// left.
		const bool bLeft = c.dwExStyle != 0;
		// All points are built from these two left edges, that of the vertical bar and that of the
		// client area. With the bar on the left the client area starts one bar width further in;
		// otherwise it starts at the window's edge.
		const int xBar = bLeft ? rcWindow.left : rcWindow.right - kBar;
		const int xClient = bLeft ? rcWindow.left + kBar : rcWindow.left;
		EXPECT_EQ(HTVSCROLL, HitTest(pane.m_hWnd, Pt(xBar + 8, rcWindow.top + 60)));
		EXPECT_EQ(HTHSCROLL, HitTest(pane.m_hWnd, Pt(xClient + 90, rcWindow.bottom - 8)));
		// Where both bars meet, the corner belongs to neither of them. The point has the x of the
		// vertical bar and the y of the horizontal one, and must be reported as the size box.
		EXPECT_EQ(HTGROWBOX, HitTest(pane.m_hWnd, Pt(xBar + 8, rcWindow.bottom - 8)));
		EXPECT_EQ(HTCLIENT, HitTest(pane.m_hWnd, Pt(xClient + 90, rcWindow.top + 60)));

		// The size box piece follows the side of the bars.
		const POINT ptBox = InWindow(pane.m_hWnd, Pt(xBar, rcWindow.bottom - kBar));
		// The skin holds two size boxes side by side, at x 0 for bars on the right and at x 16 for
		// bars on the left.
		EXPECT_TRUE(ShowsPiece(pane.m_hWnd, ptBox.x, ptBox.y, bLeft ? 16 : 0, 32));
	}
}

TEST(ScrollSkinEngine, ExtendedStyleChangeMovesTheVerticalBar)
{
	Host host;
	Pane pane(host.m_hWnd, WS_VSCROLL);
	pane.SystemInfo(SB_VERT, 0, 99, 20, 0);
	ASSERT_TRUE(ScrollSkinAttach(pane.m_hWnd, SkinBitmap()));
	// Client coordinates start at 0 wherever the bar is, so the rectangle is mapped to the host,
	// where a move of the client area's left edge can be seen.
	RECT rc;
	::GetClientRect(pane.m_hWnd, &rc);
	::MapWindowPoints(pane.m_hWnd, host.m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
	EXPECT_EQ(10, rc.left);
	::SetWindowLongW(pane.m_hWnd, GWL_EXSTYLE, WS_EX_LEFTSCROLLBAR);
	::GetClientRect(pane.m_hWnd, &rc);
	::MapWindowPoints(pane.m_hWnd, host.m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
	// The test changes only the style and never asks for a new frame calculation. The engine has
	// to redo the layout when the style changes, which moves the edge from 10 to 10 + 16 = 26.
	EXPECT_EQ(10 + kBar, rc.left);
	RECT rcWindow;
	::GetWindowRect(pane.m_hWnd, &rcWindow);
	EXPECT_EQ(HTVSCROLL, HitTest(pane.m_hWnd, Pt(rcWindow.left + 4, rcWindow.top + 60)));
}

// The engine's SetScrollInfo on the vertical bar of a window with that bar only (or none).
TEST(ScrollSkinEngine, SetScrollInfoRules)
{
	// One row is a record at attach, one SetScrollInfo call, and the state expected after it.
	// Fields of the call that fMask does not name are left at 0 and must have no effect.
	struct Case
	{
		const char* name;
		bool bShown;                          // WS_VSCROLL at attach
		int nMin, nMax; UINT nPage; int nPos; // the record at attach (when shown; the system's
		                                      // track position is its position)
		UINT fMask; int nSetMin, nSetMax; UINT nSetPage; int nSetPos, nSetTrack;
		// The return value is the position after the call with all limits applied, even when the
		// call sets something else: storing track position 33 still returns position 5.
		int nResult;
		int nExpMin, nExpMax; UINT nExpPage; int nExpPos, nExpTrack;
		bool bExpShown, bExpDisabled;
	};
	// The highest position is nMax - nPage + 1, so 95 in a range of 0 to 99 with page 10 becomes
	// 90. A range of 50 to 20 becomes 50 to 50, which cuts the page to 1 and lifts position 0 to
	// 50. A page of 500 is cut to the 100 values of the range. Shrinking the maximum to 49 pulls
	// position 80 back to 40, while the track position stays at 80.
	const Case cases[] = {
		{ "position clamped to the last page", true, 0, 99, 10, 0,
		  SIF_POS, 0, 0, 0, 95, 0, 90, 0, 99, 10, 90, 0, true, false },
		{ "position below the range", true, 0, 99, 10, 30,
		  SIF_POS, 0, 0, 0, -5, 0, 0, 0, 99, 10, 0, 30, true, false },
		{ "maximum below the minimum is raised; a one-value range needs no bar", true, 0, 99, 10, 0,
		  SIF_RANGE, 50, 20, 0, 0, 0, 50, 50, 50, 1, 50, 0, false, false },
		{ "page limited to the range; a page over all of it needs no bar", true, 0, 99, 10, 0,
		  SIF_PAGE, 0, 0, 500, 0, 0, 0, 0, 99, 100, 0, 0, false, false },
		{ "a smaller range takes the position back", true, 0, 99, 10, 80,
		  SIF_RANGE, 0, 49, 0, 0, 0, 40, 0, 49, 10, 40, 80, true, false },
		{ "track position stored", true, 0, 99, 10, 5,
		  SIF_TRACKPOS, 0, 0, 0, 0, 33, 5, 0, 99, 10, 5, 33, true, false },
		{ "hidden bar without a range: nothing stored", false, 0, 0, 0, 0,
		  SIF_POS | SIF_PAGE, 0, 0, 10, 5, 0, 0, 0, 0, 0, 0, 0, false, false },
		{ "hidden bar given a range is shown", false, 0, 0, 0, 0,
		  SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 20, 0, 20, 0, 99, 10, 20, 0, true, false },
		{ "no scrolling with disable-no-scroll keeps the bar, arrows dead", true, 0, 99, 10, 0,
		  SIF_PAGE | SIF_DISABLENOSCROLL, 0, 0, 200, 0, 0, 0, 0, 99, 100, 0, 0, true, true },
		{ "scrolling with disable-no-scroll keeps the arrows alive", true, 0, 99, 10, 0,
		  SIF_PAGE | SIF_DISABLENOSCROLL, 0, 0, 20, 0, 0, 0, 0, 99, 20, 0, 0, true, false },
	};
	Host host;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// A bar that starts hidden gets no system information, since giving the system a range
		// would make it show the bar before the engine is attached.
		Pane pane(host.m_hWnd, c.bShown ? WS_VSCROLL : 0);
		if (c.bShown) pane.SystemInfo(SB_VERT, c.nMin, c.nMax, c.nPage, c.nPos);
		ASSERT_TRUE(ScrollSkinAttach(pane.m_hWnd, SkinBitmap()));
		SCROLLINFO si = { sizeof(si), c.fMask, c.nSetMin, c.nSetMax, c.nSetPage, c.nSetPos, c.nSetTrack };
		EXPECT_EQ(c.nResult, ::SetScrollInfo(pane.m_hWnd, SB_VERT, &si, TRUE));
		const SCROLLINFO r = Info(pane.m_hWnd, SB_VERT);
		EXPECT_EQ(c.nExpMin, r.nMin);
		EXPECT_EQ(c.nExpMax, r.nMax);
		EXPECT_EQ(c.nExpPage, r.nPage);
		EXPECT_EQ(c.nExpPos, r.nPos);
		EXPECT_EQ(c.nExpTrack, r.nTrackPos);
		EXPECT_EQ(c.bExpShown, (Style(pane.m_hWnd) & WS_VSCROLL) != 0);
		// The reserved room must agree with the style bit: 184 pixels of client width with the
		// bar, 200 without.
		EXPECT_EQ(c.bExpShown ? 200 - kBar : 200, ClientSize(pane.m_hWnd).cx);
		// Dead arrows: turning them on again reports a change.
		EXPECT_EQ(c.bExpDisabled, ::EnableScrollBar(pane.m_hWnd, SB_VERT, ESB_ENABLE_BOTH) != FALSE);
	}
	// SB_CTL names a scroll-bar control, not one of the window's own bars, so the engine stores
	// nothing and returns 0 rather than the position 20 it was given.
	Pane pane(host.m_hWnd, WS_VSCROLL);
	ASSERT_TRUE(ScrollSkinAttach(pane.m_hWnd, SkinBitmap()));
	SCROLLINFO si = { sizeof(si), SIF_ALL, 0, 99, 10, 20, 0 };
	EXPECT_EQ(0, ::SetScrollInfo(pane.m_hWnd, SB_CTL, &si, TRUE));
}

TEST(ScrollSkinEngine, OtherFunctionsAnswerFromTheRecords)
{
	Host host;
	Pane pane(host.m_hWnd, WS_VSCROLL | WS_HSCROLL);
	pane.SystemInfo(SB_VERT, 0, 99, 10, 30);
	pane.SystemInfo(SB_HORZ, 0, 49, 10, 4);
	ASSERT_TRUE(ScrollSkinAttach(pane.m_hWnd, SkinBitmap()));
	HWND h = pane.m_hWnd;

	// Only the size and the mask are set here. The size is 0 for the first call, which must be
	// refused before anything is copied.
	SCROLLINFO si = { 0, SIF_ALL };
	EXPECT_FALSE(::GetScrollInfo(h, SB_VERT, &si)) << "cbSize 0";
	si.cbSize = sizeof(si);
	EXPECT_FALSE(::GetScrollInfo(h, SB_CTL, &si));
	EXPECT_FALSE(::GetScrollInfo(h, SB_VERT, NULL));
	si.fMask = 0;
	EXPECT_FALSE(::GetScrollInfo(h, SB_VERT, &si)) << "nothing asked, nothing copied";
	si.fMask = SIF_POS;
	// The value -7 is a marker no bar holds. It survives a call that asks for the position only,
	// which proves that the maximum was not written.
	si.nMax = -7;
	EXPECT_TRUE(::GetScrollInfo(h, SB_HORZ, &si));
	EXPECT_EQ(4, si.nPos);
	EXPECT_EQ(-7, si.nMax) << "only what fMask asks is copied";

	EXPECT_EQ(30, ::GetScrollPos(h, SB_VERT));
	EXPECT_EQ(0, ::GetScrollPos(h, SB_CTL));
	// The engine's SetScrollPos keeps what it is given, unclamped.
	EXPECT_EQ(30, ::SetScrollPos(h, SB_VERT, 500, TRUE));
	// SetScrollInfo would have limited this position to 99 - 10 + 1 = 90. Callers that need a
	// position inside the range must not rely on SetScrollPos for it.
	EXPECT_EQ(500, ::GetScrollPos(h, SB_VERT));
	EXPECT_EQ(0, ::SetScrollPos(h, SB_CTL, 5, TRUE));

	// Both start at -1, a value the range does not contain, so the checks cannot pass on untouched
	// variables.
	int nMin = -1, nMax = -1;
	EXPECT_TRUE(::GetScrollRange(h, SB_HORZ, &nMin, &nMax));
	EXPECT_EQ(0, nMin);
	EXPECT_EQ(49, nMax);
	EXPECT_FALSE(::GetScrollRange(h, SB_HORZ, NULL, &nMax));
	EXPECT_FALSE(::GetScrollRange(h, SB_CTL, &nMin, &nMax));
	// SetScrollInfo would raise the maximum to 30 here. SetScrollRange keeps 30 to 10 as given,
	// and GetScrollRange returns it unchanged.
	EXPECT_TRUE(::SetScrollRange(h, SB_HORZ, 30, 10, FALSE)) << "stored without checks";
	EXPECT_TRUE(::GetScrollRange(h, SB_HORZ, &nMin, &nMax));
	EXPECT_EQ(30, nMin);
	EXPECT_EQ(10, nMax);
	EXPECT_FALSE(::SetScrollRange(h, SB_CTL, 0, 10, FALSE));
	EXPECT_TRUE(::SetScrollRange(h, SB_HORZ, 0, 0, FALSE));
	EXPECT_EQ(0u, Style(h) & WS_HSCROLL) << "an empty range hides the bar";

	EXPECT_FALSE(::EnableScrollBar(h, SB_CTL, ESB_DISABLE_BOTH));
	// The result tells whether the state of the arrows changed, not whether the call was valid.
	// That is why the same call repeated returns FALSE.
	EXPECT_TRUE(::EnableScrollBar(h, SB_VERT, ESB_DISABLE_UP));
	EXPECT_FALSE(::EnableScrollBar(h, SB_VERT, ESB_DISABLE_UP)) << "nothing changed";
	EXPECT_TRUE(::EnableScrollBar(h, SB_BOTH, ESB_DISABLE_DOWN));
	EXPECT_TRUE(::EnableScrollBar(h, SB_BOTH, ESB_ENABLE_BOTH));
	// Both bars are already enabled by the call before, so nothing changes on either and the
	// answer is FALSE.
	EXPECT_FALSE(::EnableScrollBar(h, SB_BOTH, ESB_ENABLE_BOTH));
}

TEST(ScrollSkinEngine, UnservedWindowsKeepTheSystemsAnswers)
{
	Host host;
	// This pane is never attached. The same functions must then reach the system even while the
	// engine is part of the program.
	Pane pane(host.m_hWnd, WS_VSCROLL);
	pane.SystemInfo(SB_VERT, 0, 99, 10, 30);
	// The system clamps where the engine would not.
	EXPECT_EQ(30, ::SetScrollPos(pane.m_hWnd, SB_VERT, 500, FALSE));
	// The system limits 500 to the last position, 99 - 10 + 1 = 90, where a served window would
	// read back 500.
	EXPECT_EQ(90, ::GetScrollPos(pane.m_hWnd, SB_VERT));
	SCROLLINFO si = { sizeof(si), SIF_ALL };
	EXPECT_TRUE(::GetScrollInfo(pane.m_hWnd, SB_VERT, &si));
	EXPECT_EQ(99, si.nMax);
	EXPECT_EQ(HTVSCROLL, HitTest(pane.m_hWnd, Pt(VertBar(pane.m_hWnd).left + 8, VertBar(pane.m_hWnd).top + 40)));
}

// What a served bar shows, piece by piece, against the skin bitmap.
TEST(ScrollSkinEngine, BarsArePaintedFromTheSkinPieces)
{
	Host host;
	Pane pane(host.m_hWnd, WS_VSCROLL | WS_HSCROLL, 200, 150);
	pane.SystemInfo(SB_VERT, 0, 99, 30, 35);
	pane.SystemInfo(SB_HORZ, 0, 99, 0, 0);   // no page: no thumb
	ASSERT_TRUE(ScrollSkinAttach(pane.m_hWnd, SkinBitmap()));
	::RedrawWindow(pane.m_hWnd, NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
	// With both bars shown, each one stops short of the corner. The vertical bar is therefore S =
	// 150 - 16 = 134 pixels long, and its second arrow starts at 134 - 16 = 118.
	const int xV = 200 - kBar, yH = 150 - kBar, S = 150 - kBar;
	ASSERT_TRUE(ShowsPiece(pane.m_hWnd, xV, 0, 0, 0)) << "first arrow, normal";
	// One capture serves all the comparisons below, so they describe the same moment of the
	// window.
	std::unique_ptr<DibTarget> shown = Capture(pane.m_hWnd);
	EXPECT_EQ(0, PieceMismatch(*shown, xV, S - kBar, 64, 0)) << "second arrow";
	EXPECT_EQ(0, PieceMismatch(*shown, 0, yH, 0, 16)) << "horizontal first arrow";
	// The horizontal bar ends where the size box begins, so its second arrow starts at 200 - 32 =
	// 168.
	EXPECT_EQ(0, PieceMismatch(*shown, 200 - 2 * kBar, yH, 64, 16)) << "horizontal second arrow";
	EXPECT_EQ(0, PieceMismatch(*shown, xV, yH, 0, 32)) << "size box";

	const Thumb thumb = ExpectedThumb(S, Info(pane.m_hWnd, SB_VERT));
	// Two caps of 4 pixels and a grip of 16 take 24. Only a longer thumb has some of the repeated
	// middle left to check.
	ASSERT_GT(thumb.nLength, 24);
	// Caps at both ends, the grip in the middle, the repeated middle between.
	EXPECT_EQ(0, PieceMismatch(*shown, xV, thumb.nStart, 128, 0, 16, 4)) << "top cap";
	// The bottom cap is the last 4 rows of the 16-row thumb piece, hence the source row 12.
	EXPECT_EQ(0, PieceMismatch(*shown, xV, thumb.nStart + thumb.nLength - 4, 128, 12, 16, 4)) << "bottom cap";
	EXPECT_EQ(0, PieceMismatch(*shown, xV, thumb.nStart + (thumb.nLength - 16) / 2, 176, 0)) << "grip";
	// One row is compared, the first below the top cap, taken from source row 4, just after the
	// cap in the bitmap.
	EXPECT_EQ(0, PieceMismatch(*shown, xV, thumb.nStart + 4, 128, 4, 16, 1)) << "middle";
	// The track tile around the thumb, and over the whole track of the bar with no thumb.
	const COLORREF crTrack = Skin().At(224 + 8, 8);
	// The first sample lies one pixel past the first arrow, the second just before the other
	// arrow. Both are outside the thumb, which stands near the middle of the track.
	EXPECT_EQ(crTrack, shown->At(xV + 8, kBar + 1));
	EXPECT_EQ(crTrack, shown->At(xV + 8, S - kBar - 2));
	const COLORREF crHorzTrack = Skin().At(224 + 8, 16 + 8);
	// Samples 13 pixels apart run from the first arrow to the second, so a thumb drawn anywhere
	// along the track would be hit.
	for (int x = kBar; x < 200 - 2 * kBar; x += 13)
		EXPECT_EQ(crHorzTrack, shown->At(x, yH + 8)) << "x " << x;
}

TEST(ScrollSkinEngine, DisabledBarDrawsDeadAndIgnoresClicks)
{
	Host host;
	Pane pane(host.m_hWnd, WS_VSCROLL);
	pane.SystemInfo(SB_VERT, 0, 99, 30, 35);
	Recorder recorder(pane.m_hWnd);
	ASSERT_TRUE(ScrollSkinAttach(pane.m_hWnd, SkinBitmap()));
	const int xV = 200 - kBar;
	ASSERT_TRUE(ShowsPiece(pane.m_hWnd, xV, 0, 0, 0));
	// Only one direction is disabled, yet the whole bar must be drawn dead: both arrows change
	// their piece and the thumb disappears.
	EXPECT_TRUE(::EnableScrollBar(pane.m_hWnd, SB_VERT, ESB_DISABLE_UP));
	EXPECT_TRUE(ShowsPiece(pane.m_hWnd, xV, 0, 48, 0)) << "first arrow disabled";
	EXPECT_TRUE(ShowsPiece(pane.m_hWnd, xV, 150 - kBar, 112, 0)) << "second arrow disabled too";
	std::unique_ptr<DibTarget> shown = Capture(pane.m_hWnd);
	// This is where the thumb would stand if the bar were enabled. The track colour at its centre
	// shows that it was left out.
	const Thumb thumb = ExpectedThumb(150, Info(pane.m_hWnd, SB_VERT));
	EXPECT_EQ(Skin().At(224 + 8, 8), shown->At(xV + 8, thumb.nStart + thumb.nLength / 2)) << "no thumb";

	// Real clicks on the arrow and on the thumb send nothing.
	const RECT bar = VertBar(pane.m_hWnd);
	const POINT points[] = { Pt(bar.left + 8, bar.bottom - 8), Pt(bar.left + 8, bar.top + thumb.nStart + 5) };
	for (const POINT& pt : points)
	{
		// Real mouse input arrives through the message queue. Waiting for one more button release
		// makes sure the click was handled before the test concludes that it sent nothing.
		const int nUps = recorder.m_nButtonUps;
		MoveMouse(pt);
		Button(true);
		Button(false);
		ASSERT_TRUE(kivo_test::PumpUntil([&] { return recorder.m_nButtonUps > nUps; }, 5000));
	}
	EXPECT_TRUE(recorder.m_events.empty());
	// The pointer goes to the screen corner so that it does not rest on a bar and draw a part hot
	// in a later test.
	MoveMouse(Pt(0, 0));
}

TEST(ScrollSkinEngine, BarWithoutThumbShowsTrackAndIgnoresClicks)
{
	Host host;
	struct Case { const char* name; int nMax; UINT nPage; };
	const Case cases[] = { { "no page", 99, 0 }, { "empty range", 0, 10 } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		Pane pane(host.m_hWnd, WS_VSCROLL);
		Recorder recorder(pane.m_hWnd);
		ASSERT_TRUE(ScrollSkinAttach(pane.m_hWnd, SkinBitmap()));
		// An empty range makes SetScrollInfo hide the bar, so ShowScrollBar brings it back
		// afterwards. Without that, the second case would have no bar to look at.
		SCROLLINFO si = { sizeof(si), SIF_RANGE | SIF_PAGE, 0, c.nMax, c.nPage, 0, 0 };
		::SetScrollInfo(pane.m_hWnd, SB_VERT, &si, TRUE);
		::ShowScrollBar(pane.m_hWnd, SB_VERT, TRUE);
		::RedrawWindow(pane.m_hWnd, NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
		const int xV = 200 - kBar;
		ASSERT_TRUE(ShowsPiece(pane.m_hWnd, xV, 150 - kBar, 64, 0));
		std::unique_ptr<DibTarget> shown = Capture(pane.m_hWnd);
		// The whole track is sampled every 11 pixels, because a thumb wrongly drawn could be
		// anywhere on it.
		for (int y = kBar; y < 150 - kBar; y += 11)
			EXPECT_EQ(Skin().At(224 + 8, 8), shown->At(xV + 8, y)) << "y " << y;

		const RECT bar = VertBar(pane.m_hWnd);
		const LPARAM lArrow = ScreenLParam(Pt(bar.left + 8, bar.bottom - 8));
		// The press is on an arrow, which is still drawn in its normal state. It must be swallowed
		// all the same: no capture taken and no scroll message sent.
		EXPECT_EQ(0, ::SendMessageW(pane.m_hWnd, WM_NCLBUTTONDOWN, HTVSCROLL, lArrow));
		EXPECT_EQ(nullptr, ::GetCapture());
		EXPECT_TRUE(recorder.m_events.empty());
	}
}

// Pressing driven by messages, with the repeat timers ticked by hand.
TEST(ScrollSkinEngine, ArrowPressRepeatsOnTicksAndEndsOnRelease)
{
	Host host;
	Pane pane(host.m_hWnd, WS_VSCROLL);
	pane.SystemInfo(SB_VERT, 0, 99, 10, 0);
	Recorder recorder(pane.m_hWnd);
	ASSERT_TRUE(ScrollSkinAttach(pane.m_hWnd, SkinBitmap()));
	HWND h = pane.m_hWnd;
	const RECT bar = VertBar(h);
	// The pane has no horizontal bar, so the second arrow reaches down to the bottom edge and 8
	// pixels up is its centre.
	const POINT ptArrow = Pt(bar.left + 8, bar.bottom - 8);

	// The messages are sent straight to the window procedure and the test never pumps the queue,
	// so no real timer tick can slip in. Each count below comes from the ticks sent by hand.
	EXPECT_EQ(0, ::SendMessageW(h, WM_NCLBUTTONDOWN, HTVSCROLL, ScreenLParam(ptArrow)));
	EXPECT_EQ(1, recorder.Count(WM_VSCROLL, SB_LINEDOWN)) << "one step at once";
	EXPECT_EQ(h, ::GetCapture());
	::SendMessageW(h, WM_TIMER, 60000, 0);
	EXPECT_EQ(1, recorder.Count(WM_VSCROLL, SB_LINEDOWN)) << "the delay sends nothing";
	::SendMessageW(h, WM_TIMER, 60001, 0);
	::SendMessageW(h, WM_TIMER, 60001, 0);
	// Timer 60000 only ends the first delay, and each tick of timer 60001 is one more step: 1 from
	// the press plus 2 ticks gives 3.
	EXPECT_EQ(3, recorder.Count(WM_VSCROLL, SB_LINEDOWN));

	// Off the arrow the repeat pauses; back on it, it goes on.
	POINT ptOff = { bar.left - 40, bar.top + 20 };
	::ScreenToClient(h, &ptOff);
	::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ptOff.x, ptOff.y));
	::SendMessageW(h, WM_TIMER, 60001, 0);
	// The tick arrives while the pointer is over the client area, so it sends no step, but the
	// press itself is not over.
	EXPECT_EQ(3, recorder.Count(WM_VSCROLL, SB_LINEDOWN));
	// Non-client button messages carry screen coordinates while mouse moves and releases carry
	// client ones, so the same point has to be converted before it is used again.
	POINT ptOn = ptArrow;
	::ScreenToClient(h, &ptOn);
	::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(ptOn.x, ptOn.y));
	::SendMessageW(h, WM_TIMER, 60001, 0);
	EXPECT_EQ(4, recorder.Count(WM_VSCROLL, SB_LINEDOWN));

	::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(ptOn.x, ptOn.y));
	// The end of scrolling is reported once, and the capture is given up with it.
	EXPECT_EQ(1, recorder.Count(WM_VSCROLL, SB_ENDSCROLL));
	EXPECT_EQ(nullptr, ::GetCapture());
	::SendMessageW(h, WM_TIMER, 60001, 0);
	::SendMessageW(h, WM_TIMER, 60000, 0);
	EXPECT_EQ(4, recorder.Count(WM_VSCROLL, SB_LINEDOWN)) << "a late tick finds nothing pressed";
}

TEST(ScrollSkinEngine, LostCaptureEndsThePress)
{
	Host host;
	Pane pane(host.m_hWnd, WS_VSCROLL);
	pane.SystemInfo(SB_VERT, 0, 99, 10, 50);
	Recorder recorder(pane.m_hWnd);
	ASSERT_TRUE(ScrollSkinAttach(pane.m_hWnd, SkinBitmap()));
	HWND h = pane.m_hWnd;
	const RECT bar = VertBar(h);
	// With position 50 the thumb stands away from both arrows, so the two cases press clearly
	// different parts.
	const Thumb thumb = VertThumb(h);
	struct Case { const char* name; POINT pt; UINT nCode; };
	const Case cases[] = {
		{ "arrow", Pt(bar.left + 8, bar.top + 8), SB_LINEUP },
		{ "thumb", Pt(bar.left + 8, bar.top + thumb.nStart + thumb.nLength / 2), SB_THUMBPOSITION },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		recorder.Clear();
		::SendMessageW(h, WM_NCLBUTTONDOWN, HTVSCROLL, ScreenLParam(c.pt));
		ASSERT_EQ(h, ::GetCapture());
		// A menu or a dialog takes the mouse: the press ends as a release would.
		::SetCapture(host.m_hWnd);
		// SetCapture tells the previous owner of its loss before it returns, so the end of
		// scrolling is already recorded here without pumping messages.
		EXPECT_EQ(1, recorder.Count(WM_VSCROLL, SB_ENDSCROLL));
		const int nSent = int(recorder.m_events.size());
		::SendMessageW(h, WM_TIMER, 60001, 0);
		// The total number of events is compared, not one code, so anything sent by a late tick
		// would be noticed.
		EXPECT_EQ(nSent, int(recorder.m_events.size())) << "no repeat after the capture is gone";
		::ReleaseCapture();
	}
}

TEST(ScrollSkinEngine, ThumbDragTracksAndReleaseReportsThePosition)
{
	Host host;
	// A height of 232 leaves a track of 232 - 32 = 200 pixels between the arrows.
	Pane pane(host.m_hWnd, WS_VSCROLL, 200, 232);
	pane.SystemInfo(SB_VERT, 0, 99, 10, 0);
	Recorder recorder(pane.m_hWnd);
	ASSERT_TRUE(ScrollSkinAttach(pane.m_hWnd, SkinBitmap()));
	HWND h = pane.m_hWnd;
	const RECT bar = VertBar(h);
	Thumb thumb = VertThumb(h);
	const POINT ptThumb = Pt(bar.left + 8, bar.top + thumb.nStart + thumb.nLength / 2);
	::SendMessageW(h, WM_NCLBUTTONDOWN, HTVSCROLL, ScreenLParam(ptThumb));

	// Half the room down: half the way through the positions the page leaves.
	const int nRoom = (232 - 2 * kBar) - thumb.nLength;
	POINT pt = Pt(ptThumb.x, ptThumb.y + nRoom / 2);
	::ScreenToClient(h, &pt);
	::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
	ASSERT_EQ(1, recorder.Count(WM_VSCROLL, SB_THUMBTRACK));
	// Positions run from 0 to 100 - 10 = 90. If the thumb were 20 pixels long, the room would be
	// 180, and a move of 90 pixels would give 90 * 90 / 180 = 45.
	const int nExpected = ::MulDiv(nRoom / 2, 100 - 10, nRoom);
	EXPECT_EQ(nExpected, recorder.m_events.back().nPos);
	// During a drag the record's track position follows the thumb, so a window that asks with
	// GetScrollInfo gets the same value as the message carries.
	EXPECT_EQ(nExpected, Info(h, SB_VERT).nTrackPos);
	// Far past the end: the last position.
	pt.y += 1000;
	::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
	EXPECT_EQ(90, recorder.m_events.back().nPos);

	recorder.Clear();
	::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
	// Exactly two messages, and in this order: the final position first, then the end of
	// scrolling. A window that finishes its work at the end message already knows the position by
	// then.
	ASSERT_EQ(2u, recorder.m_events.size());
	EXPECT_EQ(UINT(SB_THUMBPOSITION), recorder.m_events[0].nCode);
	EXPECT_EQ(90, recorder.m_events[0].nPos);
	EXPECT_EQ(UINT(SB_ENDSCROLL), recorder.m_events[1].nCode);
}

TEST(ScrollSkinEngine, ThumbReleasedWithoutMovingReportsWhereItStands)
{
	Host host;
	Pane pane(host.m_hWnd, WS_VSCROLL);
	pane.SystemInfo(SB_VERT, 0, 99, 10, 40);
	Recorder recorder(pane.m_hWnd);
	ASSERT_TRUE(ScrollSkinAttach(pane.m_hWnd, SkinBitmap()));
	HWND h = pane.m_hWnd;
	const RECT bar = VertBar(h);
	const Thumb thumb = VertThumb(h);
	POINT pt = Pt(bar.left + 8, bar.top + thumb.nStart + thumb.nLength / 2);
	::SendMessageW(h, WM_NCLBUTTONDOWN, HTVSCROLL, ScreenLParam(pt));
	::ScreenToClient(h, &pt);
	::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
	// No mouse move was sent, so no tracking message may appear. The release alone reports the
	// position, and it must be the 40 the bar had, not a start value of 0.
	ASSERT_EQ(2u, recorder.m_events.size());
	EXPECT_EQ(UINT(SB_THUMBPOSITION), recorder.m_events[0].nCode);
	EXPECT_EQ(40, recorder.m_events[0].nPos);
}

TEST(ScrollSkinEngine, ThumbFillingTheTrackDragsToTheFirstPosition)
{
	// Track 10 pixels, the thumb's minimum length: no room to move.
	Host host;
	// Two arrows of 16 pixels and a track of 10 make a bar 42 pixels high.
	Pane pane(host.m_hWnd, WS_VSCROLL, 200, 2 * kBar + 10);
	pane.SystemInfo(SB_VERT, 0, 99, 1, 50);
	Recorder recorder(pane.m_hWnd);
	ASSERT_TRUE(ScrollSkinAttach(pane.m_hWnd, SkinBitmap()));
	HWND h = pane.m_hWnd;
	const RECT bar = VertBar(h);
	POINT pt = Pt(bar.left + 8, bar.top + kBar + 5);
	::SendMessageW(h, WM_NCLBUTTONDOWN, HTVSCROLL, ScreenLParam(pt));
	::ScreenToClient(h, &pt);
	::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt.x, pt.y + 3));
	ASSERT_EQ(1, recorder.Count(WM_VSCROLL, SB_THUMBTRACK));
	// The thumb has no room to travel, so the usual scaling would divide by zero, for which MulDiv
	// returns -1. The drag must give the minimum, 0, instead.
	EXPECT_EQ(0, recorder.m_events.back().nPos) << "inside the range";
	::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y + 3));
}

TEST(ScrollSkinEngine, DetachHandsTheRecordsBackToTheSystem)
{
	Host host;
	Pane pane(host.m_hWnd, WS_VSCROLL);
	pane.SystemInfo(SB_VERT, 0, 99, 10, 0);
	Recorder recorder(pane.m_hWnd);
	// Read after the recorder is set up and just before attaching, so this is the procedure that
	// detaching has to put back.
	const LONG_PTR nProc = ::GetWindowLongPtrW(pane.m_hWnd, GWLP_WNDPROC);
	ASSERT_TRUE(ScrollSkinAttach(pane.m_hWnd, SkinBitmap()));
	// This position is set while the engine serves the window. The system was last told 0, so
	// reading 30 after detaching proves that the record was handed over.
	SCROLLINFO si = { sizeof(si), SIF_POS, 0, 0, 0, 30, 0 };
	EXPECT_EQ(30, ::SetScrollInfo(pane.m_hWnd, SB_VERT, &si, FALSE));
	::EnableScrollBar(pane.m_hWnd, SB_VERT, ESB_DISABLE_BOTH);

	EXPECT_TRUE(ScrollSkinDetach(pane.m_hWnd));
	EXPECT_EQ(nullptr, ::GetPropW(pane.m_hWnd, L"PROP_SkinSB"));
	EXPECT_EQ(nProc, ::GetWindowLongPtrW(pane.m_hWnd, GWLP_WNDPROC));
	// Once detached the window is unknown to the engine, so a second detach is refused.
	EXPECT_FALSE(ScrollSkinDetach(pane.m_hWnd));
	// The system answers now, with what the engine held.
	EXPECT_EQ(30, ::GetScrollPos(pane.m_hWnd, SB_VERT));
	EXPECT_EQ(30, ::SetScrollPos(pane.m_hWnd, SB_VERT, 500, FALSE));
	EXPECT_EQ(90, ::GetScrollPos(pane.m_hWnd, SB_VERT)) << "the system clamps";
	SCROLLBARINFO sbi = { sizeof(sbi) };
	::GetScrollBarInfo(pane.m_hWnd, OBJID_VSCROLL, &sbi);
	// Entry 0 of rgstate describes the bar as a whole and entry 1 its top arrow, so this reads the
	// state the system now keeps for that arrow.
	EXPECT_TRUE(sbi.rgstate[1] & STATE_SYSTEM_UNAVAILABLE) << "the arrows stay disabled";
}

TEST(ScrollSkinEngine, DestroyingTheWindowDetaches)
{
	Host host;
	Pane pane(host.m_hWnd, WS_VSCROLL);
	Recorder recorder(pane.m_hWnd);
	ASSERT_TRUE(ScrollSkinAttach(pane.m_hWnd, SkinBitmap()));
	::DestroyWindow(pane.m_hWnd);
	EXPECT_TRUE(recorder.m_bNcDestroy);
	// The property is still there when the earlier procedure handles WM_NCDESTROY. The engine
	// passes the message on first and cleans up afterwards, so code below it still finds the
	// window served.
	EXPECT_TRUE(recorder.m_bPropAtNcDestroy) << "the previous procedure runs first";
	EXPECT_FALSE(ScrollSkinDetach(pane.m_hWnd));

	// A window created afterwards (perhaps with the same handle) is not served.
	Pane other(host.m_hWnd, WS_VSCROLL);
	other.SystemInfo(SB_VERT, 0, 99, 10, 0);
	EXPECT_EQ(nullptr, ::GetPropW(other.m_hWnd, L"PROP_SkinSB"));
	// The return value is the old position, 0. The limit to 90 on the next line is the system's
	// doing, since a served window would keep 500.
	EXPECT_EQ(0, ::SetScrollPos(other.m_hWnd, SB_VERT, 500, FALSE));
	EXPECT_EQ(90, ::GetScrollPos(other.m_hWnd, SB_VERT));
}

TEST(ScrollSkinEngine, HoverDrawsThePartHotUntilThePointerLeaves)
{
	Host host;
	Pane pane(host.m_hWnd, WS_VSCROLL);
	pane.SystemInfo(SB_VERT, 0, 99, 30, 0);
	// Through the class interface, as the skinned controls attach.
	CSkinScrollBar::InitScroolBar(CWnd::FromHandle(pane.m_hWnd));
	ASSERT_NE(nullptr, ::GetPropW(pane.m_hWnd, L"PROP_SkinSB"));
	HWND h = pane.m_hWnd;
	const RECT bar = VertBar(h);
	const int xV = 200 - kBar;
	const Thumb thumb = VertThumb(h);

	MoveMouse(Pt(bar.left + 8, bar.top + 8));
	// In the skin each state of an arrow is 16 pixels further right: normal at x 0, hot at x 16.
	EXPECT_TRUE(ShowsPiece(h, xV, 0, 16, 0)) << "first arrow hot";
	MoveMouse(Pt(bar.left + 8, bar.top + thumb.nStart + thumb.nLength / 2));
	EXPECT_TRUE(kivo_test::PumpUntil([&] {
		// Hover comes from real mouse messages, so they are pumped until the thumb's top cap
		// matches the hot piece at x 144 instead of the normal one at x 128.
		return PieceMismatch(*Capture(h), xV, thumb.nStart, 144, 0, 16, 4) == 0; }, 3000)) << "thumb hot";
	// Moving from one part to another must also redraw the part that was left, or two parts would
	// look hot at once.
	EXPECT_TRUE(ShowsPiece(h, xV, 0, 0, 0)) << "first arrow normal again";
	// Into the client area: the non-client area is left and nothing stays hot.
	MoveMouse(Pt(bar.left - 50, bar.top + 50));
	EXPECT_TRUE(kivo_test::PumpUntil([&] {
		return PieceMismatch(*Capture(h), xV, thumb.nStart, 128, 0, 16, 4) == 0; }, 3000)) << "thumb normal";
	MoveMouse(Pt(2, 2));
}

// Each part of the horizontal bar, pressed by message, sends the horizontal message and code.
TEST(ScrollSkinEngine, HorizontalPartsSendHorizontalCodes)
{
	Host host;
	Pane pane(host.m_hWnd, WS_HSCROLL, 300, 120);
	pane.SystemInfo(SB_HORZ, 0, 99, 20, 40);
	Recorder recorder(pane.m_hWnd);
	ASSERT_TRUE(ScrollSkinAttach(pane.m_hWnd, SkinBitmap()));
	HWND h = pane.m_hWnd;
	const RECT bar = HorzBar(h);
	// Without a vertical bar the horizontal one spans the full 300 pixels, and the thumb is worked
	// out from that length.
	const Thumb thumb = ExpectedThumb(bar.right - bar.left, Info(h, SB_HORZ));
	const int y = bar.top + 8;
	struct Case { const char* name; int x; UINT nCode; };
	// The two track points are the middles of the free stretches: from the first arrow's end at 16
	// to the thumb's start, and from the thumb's end to the second arrow at 300 - 16 = 284. They
	// stay clear of the thumb whatever its length.
	const Case cases[] = {
		{ "left arrow", bar.left + 8, SB_LINEUP },
		{ "right arrow", bar.right - 8, SB_LINEDOWN },
		{ "track before the thumb", bar.left + (kBar + thumb.nStart) / 2, SB_PAGEUP },
		{ "track after the thumb", bar.left + (thumb.nStart + thumb.nLength + bar.right - bar.left - kBar) / 2, SB_PAGEDOWN },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		recorder.Clear();
		EXPECT_EQ(HTHSCROLL, HitTest(h, Pt(c.x, y)));
		::SendMessageW(h, WM_NCLBUTTONDOWN, HTHSCROLL, ScreenLParam(Pt(c.x, y)));
		POINT pt = Pt(c.x, y);
		::ScreenToClient(h, &pt);
		::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
		// One step at the press and one end message at the release. The release follows at once,
		// so no repeat comes between them.
		ASSERT_EQ(2u, recorder.m_events.size());
		EXPECT_EQ(UINT(WM_HSCROLL), recorder.m_events[0].uMsg);
		EXPECT_EQ(c.nCode, recorder.m_events[0].nCode);
		EXPECT_EQ(UINT(SB_ENDSCROLL), recorder.m_events[1].nCode);
	}
	// The thumb dragged to the right end: the last position.
	recorder.Clear();
	POINT pt = Pt(bar.left + thumb.nStart + thumb.nLength / 2, y);
	::SendMessageW(h, WM_NCLBUTTONDOWN, HTHSCROLL, ScreenLParam(pt));
	::ScreenToClient(h, &pt);
	::SendMessageW(h, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(pt.x + 400, pt.y));
	ASSERT_EQ(1, recorder.Count(WM_HSCROLL, SB_THUMBTRACK));
	// The move goes 400 pixels to the right on a bar of 300, well past its end, so the position
	// stops at the last one, 99 - 20 + 1 = 80.
	EXPECT_EQ(80, recorder.m_events.back().nPos);
	EXPECT_EQ(0, recorder.Count(WM_VSCROLL, SB_THUMBTRACK));
	::SendMessageW(h, WM_LBUTTONUP, 0, MAKELPARAM(pt.x + 400, pt.y));
}
