// The window device contexts on a real window: CPaintDC inside WM_PAINT, CClientDC, CWindowDC.
#include <afxwin.h>

#include <gtest/gtest.h>

namespace {

// Checks the window device contexts against a real window that the fixture creates and destroys
// around each test. The window procedure cannot return results to a test, so it leaves them in
// g_bPaintedWithPaintDC and g_hPaintDC; the paint test clears the flag, forces WM_PAINT and then
// reads both.
bool g_bPaintedWithPaintDC = false;
HDC g_hPaintDC = NULL;

LRESULT CALLBACK PaintProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
	if (uMsg == WM_PAINT)
	{
		// BeginPaint runs in the constructor and EndPaint in the destructor. Without them the
		// window would stay invalid and WM_PAINT would keep coming.
		CPaintDC dc(CWnd::FromHandle(hWnd));
		g_hPaintDC = dc.m_hDC;
		g_bPaintedWithPaintDC = dc.m_hDC != NULL && dc.m_ps.hdc == dc.m_hDC &&
			CDC::FromHandle(dc.m_hDC) == &dc;
		dc.FillSolidRect(&dc.m_ps.rcPaint, RGB(0, 0, 255));
		return 0;
	}
	return DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

class WindowDCTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		WNDCLASSW wc = {};
		wc.lpfnWndProc = PaintProc;
		wc.hInstance = GetModuleHandleW(NULL);
		wc.lpszClassName = L"AfxDCWindowTest";
		// From the second test on the class already exists and this call fails. The result is
		// ignored because the registered class can still be used.
		RegisterClassW(&wc);
		m_hWnd = CreateWindowExW(0, L"AfxDCWindowTest", L"dc test", WS_POPUP | WS_VISIBLE,
			10, 10, 80, 60, NULL, NULL, wc.hInstance, NULL);
		ASSERT_NE(m_hWnd, nullptr);
	}
	void TearDown() override
	{
		DestroyWindow(m_hWnd);
		AfxDeleteTempMaps();
	}
	HWND m_hWnd = NULL;
};

TEST_F(WindowDCTest, PaintDCValidatesWhatItPaints)
{
	g_bPaintedWithPaintDC = false;
	InvalidateRect(m_hWnd, NULL, FALSE);
	// Sends WM_PAINT directly to the procedure, so the results are there when it returns.
	UpdateWindow(m_hWnd);
	EXPECT_TRUE(g_bPaintedWithPaintDC);
	RECT rc;
	EXPECT_FALSE(GetUpdateRect(m_hWnd, &rc, FALSE));   // EndPaint ran
	EXPECT_EQ(afxMapHDC()->LookupPermanent(g_hPaintDC), nullptr);
}

TEST_F(WindowDCTest, ClientAndWindowDCsAreReleasedNotDeleted)
{
	CWnd* pWnd = CWnd::FromHandle(m_hWnd);
	HDC hClient;
	{
		CClientDC dc(pWnd);
		hClient = dc.m_hDC;
		ASSERT_NE(hClient, nullptr);
		EXPECT_EQ(dc.m_hAttribDC, hClient);
		EXPECT_EQ(CDC::FromHandle(hClient), &dc);
		CRect clip;
		EXPECT_NE(dc.GetClipBox(&clip), ERROR);
		// A popup without a border has a client area as wide as the window.
		EXPECT_EQ(clip.Width(), 80);
		dc.SetPixel(1, 1, RGB(1, 2, 3));
	}
	EXPECT_EQ(afxMapHDC()->LookupPermanent(hClient), nullptr);
	{
		CWindowDC dc(pWnd);
		EXPECT_NE(dc.m_hDC, nullptr);
	}
	{
		CClientDC screen(NULL);   // the screen
		EXPECT_GT(screen.GetDeviceCaps(HORZRES), 0);
	}
}

} // namespace
