// The GDI wrappers, drawing into a memory DC over a 32-bit DIB and reading the pixels back.
#include <afx.h>
#include <afxgdi.h>

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// Checks which wrapper owns a GDI handle, when the handle is deleted, and whether drawing reaches
// the pixels. Canvas ties a memory DC to a DIB, so a test draws through CDC and reads colours from
// memory with At. The handle maps lead from a raw handle to the permanent object that made or
// attached it, or else to a temporary one that AfxDeleteTempMaps drops while leaving the handle
// alive. The tests select their own pens, brushes, fonts and bitmaps out again before destroying
// them, because GDI does not properly delete a selected object.
static_assert(!std::is_copy_constructible<CBrush>::value, "GDI wrappers are not copyable");
// Two copies would each try to delete the same handle, so copying must fail at compile time.
static_assert(!std::is_copy_assignable<CDC>::value, "DC wrappers are not copyable");

// Destroyed after main returns: the layer must still be able to take its handle out.
CFont g_fontDestroyedAtExit;

// A memory DC with a top-down 32-bit DIB of its own, filled white.
class Canvas
{
public:
	Canvas(int cx = 16, int cy = 16) : m_cx(cx), m_bits(NULL)
	{
		BITMAPINFO bmi = {};
		bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
		bmi.bmiHeader.biWidth = cx;
		// A negative height puts the top row first in memory. At 32 bits per pixel rows need no
		// padding, so row y starts at y * cx.
		bmi.bmiHeader.biHeight = -cy;
		bmi.bmiHeader.biPlanes = 1;
		bmi.bmiHeader.biBitCount = 32;
		bmi.bmiHeader.biCompression = BI_RGB;
		// The system allocates the pixels and stores their address in m_bits. They belong to the
		// bitmap and vanish with it.
		HBITMAP hDib = CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, (void**)&m_bits, NULL, 0);
		m_bitmap.Attach(hDib);
		m_dc.CreateCompatibleDC(NULL);
		// A new memory DC holds a 1x1 bitmap, so drawing reaches the DIB only once it is selected.
		m_pOld = m_dc.SelectObject(&m_bitmap);
		m_dc.FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
	}
	~Canvas()
	{
		// Members are destroyed in reverse order, m_bitmap before m_dc, so the bitmap has to leave
		// the DC here, before its handle is deleted.
		m_dc.SelectObject(m_pOld);
	}
	COLORREF At(int x, int y) const
	{
		// A DIB pixel is 0x00RRGGBB and a COLORREF is 0x00BBGGRR, so red and blue change places:
		// 0x00FF0000 in memory becomes RGB(255, 0, 0).
		DWORD v = m_bits[y * m_cx + x];
		return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
	}

	CDC m_dc;
	CBitmap m_bitmap;
	// Points to a temporary wrapper, so AfxDeleteTempMaps must not run while a Canvas is alive.
	CBitmap* m_pOld;
private:
	int m_cx;
	DWORD* m_bits;
};

const COLORREF kWhite = RGB(255, 255, 255);

TEST(GdiDC, SelectObjectGivesThePreviousObjectAsATemporary)
{
	CDC dc;
	ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
	EXPECT_EQ(CDC::FromHandle(dc.m_hDC), &dc);   // attached: the permanent object
	CBitmap bitmap;
	ASSERT_TRUE(bitmap.CreateBitmap(4, 4, 1, 32, NULL));

	CBitmap* pOld = dc.SelectObject(&bitmap);
	ASSERT_NE(pOld, nullptr);
	// The handle is kept apart because the clean-up below ends the life of pOld, and the checks
	// after it need the handle.
	HGDIOBJ hOld = pOld->m_hObject;
	EXPECT_EQ(::GetObjectType(hOld), (DWORD)OBJ_BITMAP);   // the DC's initial 1x1 bitmap
	EXPECT_EQ(afxMapHGDIOBJ()->LookupTemporary(hOld), pOld);
	EXPECT_EQ(afxMapHGDIOBJ()->LookupPermanent(hOld), nullptr);
	EXPECT_EQ(dc.GetCurrentBitmap(), &bitmap);   // the current one is the permanent object

	// Selecting back gives our own object again; the clean-up leaves the old handle alive.
	EXPECT_EQ(dc.SelectObject(pOld), &bitmap);
	AfxDeleteTempMaps();
	EXPECT_EQ(afxMapHGDIOBJ()->LookupTemporary(hOld), nullptr);
	EXPECT_EQ(::GetObjectType(hOld), (DWORD)OBJ_BITMAP);

	CGdiObject* pOldPen = dc.SelectStockObject(BLACK_PEN);
	ASSERT_NE(pOldPen, nullptr);
	EXPECT_EQ(dc.GetCurrentPen()->m_hObject, ::GetStockObject(BLACK_PEN));
	HGDIOBJ hOldFont = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
	EXPECT_EQ(::GetObjectType(hOldFont), (DWORD)OBJ_FONT);
	dc.SelectObject(hOldFont);
}

TEST(GdiDC, TemporariesNeverDeleteTheirHandle)
{
	HBRUSH hRaw = ::CreateSolidBrush(RGB(1, 2, 3));
	CBrush* pTemp = CBrush::FromHandle(hRaw);
	ASSERT_NE(pTemp, nullptr);
	EXPECT_EQ((HBRUSH)*pTemp, hRaw);
	// The second call finds the temporary already in the map and does not make another.
	EXPECT_EQ(CBrush::FromHandle(hRaw), pTemp);
	LOGBRUSH lb = {};
	EXPECT_EQ(pTemp->GetLogBrush(&lb), (int)sizeof(LOGBRUSH));
	EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
	HDC hRawDC = ::CreateCompatibleDC(NULL);
	CDC* pTempDC = CDC::FromHandle(hRawDC);
	EXPECT_EQ(pTempDC->m_hAttribDC, hRawDC);
	AfxDeleteTempMaps();
	EXPECT_EQ(::GetObjectType(hRaw), (DWORD)OBJ_BRUSH);
	EXPECT_EQ(::GetObjectType(hRawDC), (DWORD)OBJ_MEMDC);

	// What an object made (or was given with Attach) it deletes; Detach gives it up.
	HBRUSH hOwned;
	{
		CBrush owned(RGB(4, 5, 6));
		hOwned = owned;
		EXPECT_EQ(CBrush::FromHandle(hOwned), &owned);
	}
	// GetObjectType returns 0 for a handle that no longer exists, which shows that the destructor
	// deleted it.
	EXPECT_EQ(::GetObjectType(hOwned), 0u);
	{
		CBrush attached;
		EXPECT_TRUE(attached.Attach(hRaw));
		// Detach leaves the wrapper empty, so its destructor has nothing to delete and hRaw must
		// be deleted by hand further down.
		EXPECT_EQ(attached.Detach(), (HGDIOBJ)hRaw);
		EXPECT_EQ(attached.m_hObject, nullptr);
	}
	EXPECT_EQ(::GetObjectType(hRaw), (DWORD)OBJ_BRUSH);
	EXPECT_EQ(afxMapHGDIOBJ()->LookupPermanent(hRaw), nullptr);
	::DeleteObject(hRaw);
	{
		CDC attached;
		attached.Attach(hRawDC);
		EXPECT_EQ(attached.Detach(), hRawDC);
	}
	EXPECT_EQ(::GetObjectType(hRawDC), (DWORD)OBJ_MEMDC);
	::DeleteDC(hRawDC);

	// The safe accessors work through a NULL pointer, as callers of the class library expect.
	CBrush* pNone = NULL;
	CDC* pNoDC = NULL;
	EXPECT_EQ(pNone->GetSafeHandle(), nullptr);
	EXPECT_EQ(pNoDC->GetSafeHdc(), nullptr);
}

TEST(GdiDraw, FillSolidRectChangesTheBackgroundColour)
{
	Canvas canvas;
	CDC& dc = canvas.m_dc;
	// Sets a known background colour first, so that the change made by the fill can be seen.
	dc.SetBkColor(RGB(1, 2, 3));
	dc.FillSolidRect(CRect(2, 3, 6, 5), RGB(255, 0, 0));
	EXPECT_EQ(dc.GetBkColor(), RGB(255, 0, 0));
	// The fill covers x 2 to 5 and y 3 to 4. Two opposite corners must be red, and the neighbours
	// to the right, below and to the left must stay white.
	EXPECT_EQ(canvas.At(2, 3), RGB(255, 0, 0));
	EXPECT_EQ(canvas.At(5, 4), RGB(255, 0, 0));
	EXPECT_EQ(canvas.At(6, 4), kWhite);   // right and bottom are outside
	EXPECT_EQ(canvas.At(5, 5), kWhite);
	EXPECT_EQ(canvas.At(1, 3), kWhite);
}

TEST(GdiDraw, Draw3dRectOwnsItsCornersLikeTheClassLibrary)
{
	Canvas canvas;
	const COLORREF tl = RGB(0, 0, 255), br = RGB(0, 128, 0);
	canvas.m_dc.Draw3dRect(CRect(2, 2, 10, 10), tl, br);
	struct Row { int x, y; COLORREF expect; };
	// The frame covers pixels 2 to 9. The top and left edges stop at 8, because column 9 and row 9
	// belong to the second colour, which therefore gets the corners (9, 2) and (2, 9). Nothing
	// inside is filled.
	const Row rows[] = {
		{ 2, 2, tl }, { 8, 2, tl }, { 9, 2, br },      // top row: the last pixel is the right edge's
		{ 2, 8, tl }, { 2, 9, br },                     // left column: the last is the bottom's
		{ 9, 5, br }, { 9, 9, br }, { 5, 9, br },
		{ 5, 5, kWhite }, { 10, 5, kWhite }, { 5, 10, kWhite }, { 1, 1, kWhite },
	};
	for (const Row& row : rows)
	{
		// Shows the point as one number: 902 is x 9, y 2.
		SCOPED_TRACE(row.x * 100 + row.y);
		EXPECT_EQ(canvas.At(row.x, row.y), row.expect);
	}
}

TEST(GdiDraw, ShapesBlitsAndHalftone)
{
	Canvas canvas;
	CDC& dc = canvas.m_dc;
	CPen pen(PS_SOLID, 1, RGB(255, 0, 0));
	CBrush brush(RGB(0, 0, 255));
	CPen* pOldPen = dc.SelectObject(&pen);
	CBrush* pOldBrush = dc.SelectObject(&brush);
	// Covers pixels 1 to 5 in both directions, as the right and bottom limits are outside.
	dc.Rectangle(1, 1, 6, 6);
	EXPECT_EQ(canvas.At(1, 1), RGB(255, 0, 0));   // outline with the pen
	EXPECT_EQ(canvas.At(3, 3), RGB(0, 0, 255));   // inside with the brush
	dc.MoveTo(8, 0);
	EXPECT_EQ(dc.GetCurrentPosition(), CPoint(8, 0));
	dc.LineTo(8, 4);
	EXPECT_EQ(canvas.At(8, 3), RGB(255, 0, 0));
	EXPECT_EQ(canvas.At(8, 4), kWhite);           // the end point is not drawn
	dc.SelectObject(pOldPen);
	dc.SelectObject(pOldBrush);

	dc.SetPixel(12, 12, RGB(9, 9, 9));
	EXPECT_EQ(dc.GetPixel(12, 12), RGB(9, 9, 9));

	Canvas other;
	other.m_dc.FillSolidRect(0, 0, 16, 16, RGB(0, 255, 0));
	dc.BitBlt(0, 10, 2, 2, &other.m_dc, 0, 0, SRCCOPY);
	EXPECT_EQ(canvas.At(1, 11), RGB(0, 255, 0));
	// Only the source's first pixel gets the key colour, so one pixel must be left out while its
	// neighbour is copied.
	other.m_dc.FillSolidRect(0, 0, 1, 1, RGB(255, 0, 255));
	dc.TransparentBlt(4, 10, 2, 2, &other.m_dc, 0, 0, 2, 2, RGB(255, 0, 255));
	EXPECT_EQ(canvas.At(4, 10), kWhite);            // the key colour is left out
	EXPECT_EQ(canvas.At(5, 10), RGB(0, 255, 0));

	CBrush* pHalftone = CDC::GetHalftoneBrush();
	ASSERT_NE(pHalftone, nullptr);
	// A repeated call has to return the same brush handle and not create a new one.
	EXPECT_EQ(CDC::GetHalftoneBrush()->m_hObject, pHalftone->m_hObject);
	Canvas checker;
	// A monochrome pattern brush is painted in the DC's text and background colours, so the two
	// must differ for the pattern to show.
	checker.m_dc.SetTextColor(RGB(0, 0, 0));
	checker.m_dc.SetBkColor(RGB(255, 255, 255));
	CBrush* pPrev = checker.m_dc.SelectObject(pHalftone);
	checker.m_dc.PatBlt(0, 0, 4, 4, PATCOPY);
	checker.m_dc.SelectObject(pPrev);
	EXPECT_NE(checker.At(0, 0), checker.At(1, 0));   // every other pixel
	EXPECT_NE(checker.At(0, 0), checker.At(0, 1));
	EXPECT_EQ(checker.At(0, 0), checker.At(1, 1));
}

TEST(GdiDraw, TextAndSavedState)
{
	Canvas canvas(64, 32);
	CDC& dc = canvas.m_dc;
	int nSaved = dc.SaveDC();
	ASSERT_NE(nSaved, 0);
	dc.SetTextColor(RGB(10, 20, 30));
	dc.SetBkMode(TRANSPARENT);
	dc.SetTextAlign(TA_RIGHT);
	EXPECT_EQ(dc.GetTextAlign() & TA_RIGHT, (UINT)TA_RIGHT);
	// Returns to the state saved as nSaved, which undoes the colour, mode and alignment together.
	// OPAQUE is the mode a new DC starts with.
	EXPECT_TRUE(dc.RestoreDC(nSaved));
	EXPECT_NE(dc.GetTextColor(), RGB(10, 20, 30));
	EXPECT_EQ(dc.GetBkMode(), OPAQUE);

	CFont font;
	ASSERT_TRUE(font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, L"宋体"));
	CFont* pOldFont = dc.SelectObject(&font);
	EXPECT_EQ(dc.GetCurrentFont(), &font);
	CString face;
	EXPECT_GT(dc.GetTextFace(face), 0);
	EXPECT_FALSE(face.IsEmpty());
	CString text(L"中文abc");
	CSize extent = dc.GetTextExtent(text);
	EXPECT_GT(extent.cx, 0);
	EXPECT_EQ(extent, dc.GetTextExtent(text.GetString(), text.GetLength()));
	CRect rc(0, 0, 200, 0);
	// DT_CALCRECT draws nothing and only sizes rc, whose height goes from 0 to the returned text
	// height. DT_MODIFYSTRING permits changes to the text, yet the CString has to stay as it was.
	int nHeight = dc.DrawText(text, rc, DT_CALCRECT | DT_SINGLELINE | DT_MODIFYSTRING);
	EXPECT_GT(nHeight, 0);
	EXPECT_EQ(rc.Height(), nHeight);
	EXPECT_STREQ(text, L"中文abc");   // never written into
	TEXTMETRIC tm;
	EXPECT_TRUE(dc.GetTextMetrics(&tm));
	EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 12);   // a negative height is the character height
	dc.SetTextColor(RGB(0, 0, 0));
	EXPECT_TRUE(dc.TextOut(0, 0, CString(L"WWW")));
	bool bInked = false;
	// Which pixels a letter covers depends on the font and its smoothing, so one pixel that is not
	// white is enough.
	for (int x = 0; x < 30 && !bInked; ++x)
		for (int y = 0; y < 14 && !bInked; ++y)
			bInked = canvas.At(x, y) != kWhite;
	EXPECT_TRUE(bInked);
	dc.SelectObject(pOldFont);
}

TEST(GdiObjects, FontsPensBitmapsRegions)
{
	CFont pointFont;
	ASSERT_TRUE(pointFont.CreatePointFont(90, L"宋体"));
	LOGFONT lf = {};
	EXPECT_EQ(pointFont.GetLogFont(&lf), (int)sizeof(LOGFONT));
	HDC hScreen = ::GetDC(NULL);
	// The size is given in tenths of a point and an inch has 72 points, so the height is 90 * dpi
	// / 720, which is 12 at 96 dpi. The minus sign asks for character height.
	EXPECT_EQ(lf.lfHeight, -::MulDiv(::GetDeviceCaps(hScreen, LOGPIXELSY), 90, 720));
	::ReleaseDC(NULL, hScreen);
	EXPECT_STREQ(lf.lfFaceName, L"宋体");
	// Gives the global font a real handle, so that its destructor has something to release after
	// main.
	ASSERT_TRUE(g_fontDestroyedAtExit.CreateFontIndirect(&lf));

	CPen pen;
	ASSERT_TRUE(pen.CreatePen(PS_DASH, 1, RGB(7, 8, 9)));
	LOGPEN lp = {};
	EXPECT_NE(pen.GetLogPen(&lp), 0);
	EXPECT_EQ(lp.lopnColor, RGB(7, 8, 9));
	EXPECT_EQ(pen.GetObjectType(), (UINT)OBJ_PEN);

	CBitmap bitmap;
	ASSERT_TRUE(bitmap.CreateBitmap(2, 2, 1, 32, NULL));
	const DWORD pixels[4] = { 1, 2, 3, 4 };
	EXPECT_EQ(bitmap.SetBitmapBits(sizeof(pixels), pixels), (DWORD)sizeof(pixels));
	DWORD back[4] = {};
	EXPECT_EQ(bitmap.GetBitmapBits(sizeof(back), back), (DWORD)sizeof(back));
	EXPECT_EQ(back[3], 4u);
	BITMAP bm = {};
	EXPECT_NE(bitmap.GetBitmap(&bm), 0);
	EXPECT_EQ(bm.bmWidth, 2);
	EXPECT_FALSE(CBitmap().LoadBitmap(4242));   // no such resource
	CBitmap oem;
	EXPECT_TRUE(oem.LoadOEMBitmap(32754));   // OBM_CLOSE (declared only with OEMRESOURCE)

	CRgn a, b, both, copy;
	ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
	ASSERT_TRUE(b.CreateRectRgn(20, 0, 30, 10));
	// CombineRgn and CopyRgn write into a region that already exists, so the target is first
	// created empty.
	ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
	EXPECT_EQ(both.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
	EXPECT_TRUE(both.PtInRegion(25, 5));
	EXPECT_FALSE(both.PtInRegion(15, 5));
	// One overlapping part is enough: the rectangle touches both squares, although the gap from 10
	// to 20 is in neither.
	EXPECT_TRUE(both.RectInRegion(CRect(8, 0, 22, 1)));
	CRect box;
	EXPECT_EQ(both.GetRgnBox(&box), COMPLEXREGION);
	EXPECT_EQ(box, CRect(0, 0, 30, 10));
	ASSERT_TRUE(copy.CreateRectRgn(0, 0, 0, 0));
	EXPECT_EQ(copy.CopyRgn(&both), COMPLEXREGION);
	EXPECT_TRUE(copy.EqualRgn(&both));
	EXPECT_EQ(copy.OffsetRgn(CPoint(1, 1)), COMPLEXREGION);
	EXPECT_FALSE(copy.EqualRgn(&both));
	copy.SetRectRgn(CRect(0, 0, 5, 5));
	// The target is also a source here. The 5x5 square lies inside the 10x10 one, so the result is
	// a single rectangle.
	EXPECT_EQ(copy.CombineRgn(&copy, &a, RGN_AND), SIMPLEREGION);
	CRgn round, ellipse, poly;
	EXPECT_TRUE(round.CreateRoundRectRgn(0, 0, 20, 20, 6, 6));
	EXPECT_FALSE(round.PtInRegion(0, 0));   // the corner is cut
	EXPECT_TRUE(ellipse.CreateEllipticRgnIndirect(CRect(0, 0, 10, 10)));
	const POINT tri[3] = { { 0, 0 }, { 10, 0 }, { 0, 10 } };
	EXPECT_TRUE(poly.CreatePolygonRgn(tri, 3, ALTERNATE));
	// The slanted side runs along x + y = 10, so (2, 2) lies inside and (8, 8) outside.
	EXPECT_TRUE(poly.PtInRegion(2, 2));
	EXPECT_FALSE(poly.PtInRegion(8, 8));

	Canvas canvas;
	EXPECT_EQ(canvas.m_dc.SelectClipRgn(&a), SIMPLEREGION);
	canvas.m_dc.FillSolidRect(0, 0, 16, 16, RGB(0, 0, 0));
	EXPECT_EQ(canvas.At(9, 9), RGB(0, 0, 0));
	EXPECT_EQ(canvas.At(12, 12), kWhite);         // clipped away
	CRect clip;
	canvas.m_dc.GetClipBox(&clip);
	EXPECT_EQ(clip, CRect(0, 0, 10, 10));
	// Without this the exclusion below would start from the 10x10 clip. Now it starts from the
	// whole 16x16 bitmap and leaves columns 8 to 15.
	canvas.m_dc.SelectClipRgn(NULL);
	canvas.m_dc.ExcludeClipRect(0, 0, 8, 16);
	canvas.m_dc.GetClipBox(&clip);
	EXPECT_EQ(clip, CRect(8, 0, 16, 16));
}

TEST(GdiDC, CoordinateMapping)
{
	Canvas canvas;
	CDC& dc = canvas.m_dc;
	// The setters return the origin that was in force before the call, so each result shows the
	// step before it.
	EXPECT_EQ(dc.SetViewportOrg(5, 6), CPoint(0, 0));
	EXPECT_EQ(dc.OffsetViewportOrg(1, 1), CPoint(5, 6));
	EXPECT_EQ(dc.GetViewportOrg(), CPoint(6, 7));
	CPoint pt(10, 10);
	// A logical coordinate is the device one minus the viewport origin plus the window origin,
	// here 10 - 6 = 4 and 10 - 7 = 3.
	dc.DPtoLP(&pt);
	EXPECT_EQ(pt, CPoint(4, 3));
	dc.LPtoDP(&pt);
	EXPECT_EQ(pt, CPoint(10, 10));
	dc.SetWindowOrg(1, 2);
	EXPECT_EQ(dc.GetWindowOrg(), CPoint(1, 2));
	CRect r(0, 0, 2, 2);
	// With the window origin at (1, 2) the first corner becomes 0 - 1 + 6 = 5 and 0 - 2 + 7 = 5,
	// and the second becomes (7, 7).
	dc.LPtoDP(&r);
	EXPECT_EQ(r, CRect(5, 5, 7, 7));
	CSize size(3, 4);
	dc.DPtoLP(&size);   // MM_TEXT: sizes do not change
	EXPECT_EQ(size, CSize(3, 4));
	EXPECT_GT(dc.GetDeviceCaps(BITSPIXEL), 0);
}

} // namespace
