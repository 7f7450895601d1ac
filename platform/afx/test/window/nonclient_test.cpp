// Windows that draw and shape themselves: the non-client size a handler gives (and the client
// that results, also after a caption is removed), hit testing and non-client painting through
// the map, window regions, layered windows, mouse-leave tracking and edit margins.
#include "window_test_util.h"
#include "atlimage.h"

namespace {

// A popup whose client is its window rectangle shrunk by m_nInset on every side; it paints its
// non-client area blue and calls the top 20 pixels its caption.
class CInsetWnd : public CWnd
{
public:
	int m_nInset = 0;
	bool m_bCallBase = true;
	int m_nCalcCalls = 0;
	int m_nNcPaints = 0;
	int m_nLeaves = 0;
	int m_nNcLeaves = 0;

protected:
	afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
	{
		m_nCalcCalls++;
		if (m_bCallBase)
			CWnd::OnNcCalcSize(bCalcValidRects, lpncsp);
		::InflateRect(&lpncsp->rgrc[0], -m_nInset, -m_nInset);
	}
	afx_msg LRESULT OnNcHitTest(CPoint point)
	{
		CRect rc;
		GetWindowRect(&rc);
		if (rc.PtInRect(point) && point.y < rc.top + 20)
			return HTCAPTION;
		return CWnd::OnNcHitTest(point);
	}
	afx_msg void OnNcPaint()
	{
		m_nNcPaints++;
		CWindowDC dc(this);
		CRect rc;
		GetWindowRect(&rc);
		dc.FillSolidRect(0, 0, rc.Width(), m_nInset, RGB(0, 0, 255));
	}
	afx_msg void OnMouseLeave() { m_nLeaves++; }
	afx_msg void OnNcMouseLeave() { m_nNcLeaves++; }
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CInsetWnd, CWnd)
	ON_WM_NCCALCSIZE()
	ON_WM_NCHITTEST()
	ON_WM_NCPAINT()
	ON_WM_MOUSELEAVE()
	ON_WM_NCMOUSELEAVE()
END_MESSAGE_MAP()

CSize ClientSize(CWnd& wnd)
{
	CRect rc;
	wnd.GetClientRect(&rc);
	return rc.Size();
}

} // namespace

TEST(NonClient, CalcSizeGivesTheClientArea)
{
	const struct { const char* pszName; DWORD dwStyle; int nInset; bool bCallBase; } cases[] = {
		{ "popup, inset 5", WS_POPUP, 5, true },
		{ "popup, no inset", WS_POPUP, 0, true },
		// Not calling the base: the caption and border of the style are not taken off.
		{ "caption, handler alone", WS_POPUP | WS_CAPTION, 3, false },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		CInsetWnd wnd;
		wnd.m_nInset = c.nInset;
		wnd.m_bCallBase = c.bCallBase;
		ASSERT_TRUE(wnd.CreateEx(0, NULL, L"inset", c.dwStyle, 30, 30, 120, 80, NULL, NULL));
		EXPECT_GT(wnd.m_nCalcCalls, 0);
		EXPECT_EQ(CSize(120 - 2 * c.nInset, 80 - 2 * c.nInset), ClientSize(wnd));

		// A frame change asks again.
		int nCalls = wnd.m_nCalcCalls;
		wnd.m_nInset = 10;
		wnd.SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
		EXPECT_GT(wnd.m_nCalcCalls, nCalls);
		EXPECT_EQ(CSize(100, 60), ClientSize(wnd));
		wnd.DestroyWindow();
	}
}

TEST(NonClient, RemovingTheCaptionGrowsTheClient)
{
	CWnd wnd;
	ASSERT_TRUE(wnd.CreateEx(0, NULL, L"caption", WS_POPUP | WS_CAPTION | WS_SYSMENU, 30, 30, 200,
		120, NULL, NULL));
	CSize withCaption = ClientSize(wnd);
	EXPECT_LT(withCaption.cy, 120 - ::GetSystemMetrics(SM_CYCAPTION) + 1);
	EXPECT_TRUE(wnd.ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED));
	EXPECT_FALSE(wnd.GetStyle() & WS_CAPTION);
	EXPECT_EQ(CSize(200, 120), ClientSize(wnd));
	// Nothing to change: FALSE.
	EXPECT_FALSE(wnd.ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED));
	wnd.DestroyWindow();
}

TEST(NonClient, HitTestAndPaintGoThroughTheMap)
{
	CInsetWnd wnd;
	wnd.m_nInset = 6;
	ASSERT_TRUE(wnd.CreateEx(WS_EX_TOPMOST, NULL, L"hit", WS_POPUP | WS_VISIBLE, 40, 40, 120, 80,
		NULL, NULL));
	const struct { int x, y; LRESULT nHit; } cases[] = {
		{ 60, 41, HTCAPTION }, { 60, 59, HTCAPTION }, { 60, 60, HTCLIENT }, { 100, 100, HTCLIENT },
		{ 300, 300, HTNOWHERE },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.y);
		EXPECT_EQ(c.nHit, wnd.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)));
	}

	int nPaints = wnd.m_nNcPaints;
	wnd.RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
	EXPECT_GT(wnd.m_nNcPaints, nPaints);
	EXPECT_TRUE(afxtest::PumpUntil([&] {
		CWindowDC dc(&wnd);
		return dc.GetPixel(60, 2) == RGB(0, 0, 255);
	}, 3000));
	wnd.DestroyWindow();
}

TEST(NonClient, WindowRegionCutsTheCorners)
{
	CWnd wnd;
	const int W = 100, H = 60;
	ASSERT_TRUE(wnd.CreateEx(0, NULL, L"region", WS_POPUP, 30, 30, W, H, NULL, NULL));
	// Both top corners cut in steps over 4 pixels, the bottom ones square.
	const POINT points[] = { { 0, 4 }, { 1, 4 }, { 1, 2 }, { 2, 1 }, { 4, 1 }, { 4, 0 },
		{ W - 4, 0 }, { W - 4, 1 }, { W - 2, 1 }, { W - 1, 2 }, { W - 1, 4 }, { W, 4 }, { W, H },
		{ 0, H }, { 0, 4 } };
	CRgn rgn;
	ASSERT_TRUE(rgn.CreatePolygonRgn(points, 15, WINDING));
	// The window owns the region from here on.
	EXPECT_NE(0, wnd.SetWindowRgn(static_cast<HRGN>(rgn.Detach()), TRUE));

	CRgn got;
	got.CreateRectRgn(0, 0, 0, 0);
	EXPECT_EQ(COMPLEXREGION, wnd.GetWindowRgn(got));
	const struct { int x, y; bool bIn; } cases[] = {
		{ 0, 0, false }, { 3, 0, false }, { 4, 0, true }, { 0, 3, false }, { 0, 4, true },
		{ 1, 2, true }, { W - 1, 0, false }, { W - 5, 0, true }, { W - 1, 4, true },
		{ 0, H - 1, true }, { W - 1, H - 1, true }, { W, H, false },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
		EXPECT_EQ(c.bIn, !!got.PtInRegion(c.x, c.y));
	}

	// Without a region the window has none to give.
	EXPECT_NE(0, wnd.SetWindowRgn(NULL, FALSE));
	EXPECT_EQ(ERROR, wnd.GetWindowRgn(got));
	wnd.DestroyWindow();
}

TEST(NonClient, LayeredPopupTakesItsBitmap)
{
	CWnd owner;
	ASSERT_TRUE(owner.CreateEx(0, NULL, L"owner", WS_POPUP, 10, 10, 50, 50, NULL, NULL));
	CWnd layered;
	ASSERT_TRUE(layered.CreateEx(WS_EX_LAYERED, L"STATIC", L"", WS_POPUP, CRect(20, 20, 80, 60),
		&owner, 0));
	EXPECT_TRUE(layered.GetExStyle() & WS_EX_LAYERED);
	EXPECT_EQ(owner.m_hWnd, ::GetWindow(layered.m_hWnd, GW_OWNER));
	EXPECT_FALSE(layered.IsWindowVisible());

	// A premultiplied 32-bit picture: half-transparent grey.
	CImage image;
	ASSERT_TRUE(image.Create(90, 40, 32, CImage::createAlphaChannel));
	for (int y = 0; y < 40; y++)
		for (int x = 0; x < 90; x++)
			*static_cast<DWORD*>(image.GetPixelAddress(x, y)) = 0x80404040;
	CDC* pSrc = CDC::FromHandle(image.GetDC());
	CClientDC screen(NULL);
	CPoint ptDst(25, 25), ptSrc(0, 0);
	CSize size(90, 40);
	BLENDFUNCTION blend = { AC_SRC_OVER, 0, 200, AC_SRC_ALPHA };
	EXPECT_TRUE(layered.UpdateLayeredWindow(&screen, &ptDst, &size, pSrc, &ptSrc, 0, &blend,
		ULW_ALPHA));
	image.ReleaseDC();
	// The window takes the picture's place and size.
	CRect rc;
	layered.GetWindowRect(&rc);
	EXPECT_EQ(CRect(25, 25, 115, 65), rc);

	// Constant alpha on a second layered window.
	CWnd faded;
	ASSERT_TRUE(faded.CreateEx(WS_EX_LAYERED, NULL, L"", WS_POPUP, CRect(0, 0, 30, 30), NULL, 0));
	EXPECT_TRUE(faded.SetLayeredWindowAttributes(0, 128, LWA_ALPHA));
	faded.DestroyWindow();
	layered.DestroyWindow();
	owner.DestroyWindow();
}

TEST(NonClient, MouseLeaveReachesTheMap)
{
	CInsetWnd wnd;
	wnd.m_nInset = 10;
	ASSERT_TRUE(wnd.CreateEx(WS_EX_TOPMOST, NULL, L"leave", WS_POPUP | WS_VISIBLE, 200, 200, 80, 60,
		NULL, NULL));
	afxtest::PumpPending();
	// Tracked while the cursor is over the client, then the cursor goes away.
	const struct { const char* pszName; POINT ptInside; DWORD dwFlags; int CInsetWnd::* pnCount; } cases[] = {
		{ "client", { 240, 230 }, TME_LEAVE, &CInsetWnd::m_nLeaves },
		{ "non-client", { 240, 204 }, TME_LEAVE | TME_NONCLIENT, &CInsetWnd::m_nNcLeaves },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		::SetCursorPos(c.ptInside.x, c.ptInside.y);
		afxtest::PumpUntil([&] {
			POINT pt;
			::GetCursorPos(&pt);
			return pt.x == c.ptInside.x && pt.y == c.ptInside.y;
		}, 2000);
		TRACKMOUSEEVENT tme = { sizeof(tme), c.dwFlags, wnd.m_hWnd, 0 };
		ASSERT_TRUE(::TrackMouseEvent(&tme));
		::SetCursorPos(2, 2);
		EXPECT_TRUE(afxtest::PumpUntil([&] { return wnd.*c.pnCount > 0; }, 3000));
	}
	wnd.DestroyWindow();
}

TEST(NonClient, EditMargins)
{
	CWnd parent;
	ASSERT_TRUE(parent.CreateEx(0, NULL, L"parent", WS_POPUP, 0, 0, 200, 100, NULL, NULL));
	CEdit edit;
	ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 5, 150, 30), &parent, 7));
	const struct { UINT nLeft, nRight; } cases[] = { { 0, 0 }, { 3, 7 }, { 20, 1 } };
	for (const auto& c : cases)
	{
		edit.SetMargins(c.nLeft, c.nRight);
		DWORD dwMargins = edit.GetMargins();
		EXPECT_EQ(c.nLeft, LOWORD(dwMargins));
		EXPECT_EQ(c.nRight, HIWORD(dwMargins));
	}
	parent.DestroyWindow();
}
