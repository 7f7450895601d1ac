// Window regions and classes of a skinned window: a rounded rectangle or polygon region, the
// operations combining them, the window keeping the region it was given, and classes of the
// layer with the program's cursor and brush.
#include "../window_test_util.h"

namespace {

TEST(Regions, ShapesAndTheirCombinations)
{
	CRgn round;
	ASSERT_TRUE(round.CreateRoundRectRgn(0, 0, 101, 81, 4, 4));
	const POINT triangle[] = { { 0, 0 }, { 100, 0 }, { 0, 80 } };
	CRgn poly;
	ASSERT_TRUE(poly.CreatePolygonRgn(triangle, 3, ALTERNATE));

	struct Row { int nMode; int nKind; POINT inside; POINT outside; };
	const Row rows[] = {
		{ RGN_AND, COMPLEXREGION, { 10, 10 }, { 90, 70 } },
		{ RGN_DIFF, COMPLEXREGION, { 90, 70 }, { 10, 10 } },
		{ RGN_OR, COMPLEXREGION, { 90, 70 }, { 100, 80 } },   // the rounded corner stays out
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.nMode);
		CRgn result;
		ASSERT_TRUE(result.CreateRectRgn(0, 0, 0, 0));
		EXPECT_EQ(row.nKind, result.CombineRgn(&round, &poly, row.nMode));
		EXPECT_TRUE(result.PtInRegion(row.inside));
		EXPECT_FALSE(result.PtInRegion(row.outside));
	}
}

TEST(Regions, WindowKeepsTheRegionItWasGiven)
{
	CWnd wnd;
	ASSERT_TRUE(wnd.CreateEx(0, NULL, L"region", WS_POPUP, 10, 10, 200, 120, NULL, NULL));
	CRgn shape;
	ASSERT_TRUE(shape.CreateRoundRectRgn(0, 0, 201, 121, 4, 4));
	// The window owns the region from now on.
	EXPECT_NE(0, wnd.SetWindowRgn((HRGN)shape.Detach(), FALSE));

	CRgn back;
	ASSERT_TRUE(back.CreateRectRgn(0, 0, 0, 0));
	EXPECT_NE(ERROR, wnd.GetWindowRgn(back));
	CRect box;
	back.GetRgnBox(&box);
	EXPECT_EQ(CRect(0, 0, 200, 120), box);
	EXPECT_FALSE(back.PtInRegion(0, 0));
	EXPECT_TRUE(back.PtInRegion(100, 60));
	EXPECT_TRUE(back.PtInRegion(2, 60));
	wnd.DestroyWindow();
}

class CCreated : public CWnd
{
public:
	bool m_bCreated = false;
protected:
	afx_msg int OnCreate(LPCREATESTRUCT) { m_bCreated = true; return 0; }
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCreated, CWnd)
	ON_WM_CREATE()
END_MESSAGE_MAP()

TEST(WindowClasses, RegisteredOnceForEachSetOfAttributes)
{
	HCURSOR hArrow = ::LoadCursor(NULL, IDC_ARROW);
	HBRUSH hWhite = (HBRUSH)::GetStockObject(WHITE_BRUSH);
	CString strFirst = AfxRegisterWndClass(CS_DBLCLKS, hArrow, hWhite);
	CString strAgain = AfxRegisterWndClass(CS_DBLCLKS, hArrow, hWhite);
	CString strOther = AfxRegisterWndClass(CS_DBLCLKS, hArrow, NULL);
	EXPECT_EQ(strFirst, strAgain);
	EXPECT_NE(strFirst, strOther);

	WNDCLASS wc = {};
	ASSERT_TRUE(::GetClassInfo(AfxGetInstanceHandle(), strFirst, &wc));
	EXPECT_EQ((UINT)CS_DBLCLKS, wc.style);
	EXPECT_EQ(hArrow, wc.hCursor);
	EXPECT_EQ(hWhite, wc.hbrBackground);

	// A window of the class is the layer's: its first messages reach the object.
	CCreated wnd;
	ASSERT_TRUE(wnd.CreateEx(0, strFirst, NULL, WS_POPUP, 0, 0, 10, 10, NULL, NULL));
	EXPECT_TRUE(wnd.m_bCreated);
	wnd.DestroyWindow();
}

} // namespace
