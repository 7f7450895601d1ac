// CBitImage (and CBitImageEx without a renderer): loading, copies, constant alpha, colour
// keys, stretching, clipping, tiling and regions, checked pixel by pixel in memory DIBs.
#include <Picto.h>
#include <gtest/gtest.h>
#include <string.h>
#include <exception>
#include <vector>
#include "dib_target.h"
#include "gdi_count.h"
#include "res/picto_test_res.h"

namespace {

const COLORREF kKey = RGB(255, 0, 255);
const COLORREF kA = RGB(10, 200, 30);

HINSTANCE Module() { return ::GetModuleHandle(NULL); }

// A CDC over a test target for the drawing calls.
class TargetDC : public CDC
{
public:
	explicit TargetDC(DibTarget& target) { Attach(target.dc()); }
	~TargetDC() { Detach(); }
};

COLORREF GridPixel(int x, int y) { return RGB(20 * x + 5, 20 * y + 5, 77); }

// The blend as defined: trunc(s * a + d * (1 - a)) in single precision.
BYTE Blend(BYTE s, BYTE d, BYTE alpha)
{
	const float a = alpha / 255.0f;
	return static_cast<BYTE>(s * a + d * (1.0f - a));
}

COLORREF BlendColour(COLORREF s, COLORREF d, BYTE alpha)
{
	return RGB(Blend(GetRValue(s), GetRValue(d), alpha), Blend(GetGValue(s), GetGValue(d), alpha),
		Blend(GetBValue(s), GetBValue(d), alpha));
}

std::vector<RECT> RegionRects(CRgn& region)
{
	std::vector<RECT> rects;
	const DWORD size = ::GetRegionData(static_cast<HRGN>(region.GetSafeHandle()), 0, NULL);
	if (size == 0)
		return rects;
	std::vector<BYTE> buffer(size);
	RGNDATA* data = reinterpret_cast<RGNDATA*>(buffer.data());
	::GetRegionData(static_cast<HRGN>(region.GetSafeHandle()), size, data);
	const RECT* r = reinterpret_cast<const RECT*>(data->Buffer);
	rects.assign(r, r + data->rdh.nCount);
	return rects;
}

// Does the region hold the point?
bool InRegion(CRgn& region, int x, int y)
{
	return ::PtInRegion(static_cast<HRGN>(region.GetSafeHandle()), x, y) != FALSE;
}

} // namespace

TEST(BitImageLoad, ByNumberAndByNameAsSections)
{
	CBitImage byId;
	byId.LoadFromResource(Module(), IDB_GRID10);
	ASSERT_FALSE(byId.IsNull());
	EXPECT_TRUE(byId.IsDIBSection());
	EXPECT_EQ(10, byId.GetWidth());
	EXPECT_EQ(GridPixel(3, 7), byId.GetPixel(3, 7));

	CBitImage byName;
	byName.LoadFromResource(Module(), L"GRID10");
	ASSERT_FALSE(byName.IsNull());
	EXPECT_EQ(GridPixel(9, 0), byName.GetPixel(9, 0));

	CBitImage missing;
	missing.LoadFromResource(Module(), 4242);
	EXPECT_TRUE(missing.IsNull());

	// Loading again releases the bitmap held before.
	HBITMAP first = byId;
	byId.LoadFromResource(Module(), IDB_STRIP5);
	EXPECT_EQ(0, ::GetObjectType(first));
	EXPECT_EQ(50, byId.GetWidth());

	CBitImageEx ex;
	ex.LoadFromResource(NULL, Module(), IDB_GRID10);
	ASSERT_FALSE(ex.IsNull());
	CBitmap* bitmap = ex;
	ASSERT_NE(nullptr, bitmap);
	EXPECT_EQ(static_cast<HBITMAP>(ex), static_cast<HBITMAP>(*bitmap));
}

TEST(BitImageLoad, CopiesOwnTheirBitmap)
{
	CBitImage original;
	original.LoadFromResource(Module(), IDB_GRID10);
	CBitImage copy(original);
	ASSERT_FALSE(copy.IsNull());
	EXPECT_NE(static_cast<HBITMAP>(original), static_cast<HBITMAP>(copy));
	EXPECT_EQ(GridPixel(4, 4), copy.GetPixel(4, 4));

	CBitImage assigned;
	assigned = original;
	original.Destroy();
	EXPECT_EQ(GridPixel(1, 2), assigned.GetPixel(1, 2));
	EXPECT_EQ(GridPixel(1, 2), copy.GetPixel(1, 2));

	CBitImageEx ex;
	ex.LoadFromResource(NULL, Module(), IDB_STRIP5);
	CBitImageEx exCopy(ex);
	EXPECT_NE(static_cast<HBITMAP>(ex), static_cast<HBITMAP>(exCopy));
}

TEST(BitImageDraw, EveryOperationRefusesAnEmptyImage)
{
	DibTarget target(8, 8);
	TargetDC dc(target);
	CRect all(0, 0, 8, 8);
	CRgn region;
	for (int kind = 0; kind < 2; ++kind)
	{
		SCOPED_TRACE(kind == 0 ? "CBitImage" : "CBitImageEx");
		CBitImage plain;
		CBitImageEx ex;
		auto check = [&](auto& image) {
			EXPECT_FALSE(image.AlphaDrawImage(&dc, 0, 0, 128));
			EXPECT_FALSE(image.AlphaDrawImage(&dc, 0, 0, 4, 4, 0, 0, 128));
			EXPECT_FALSE(image.AlphaDrawImage(&dc, 0, 0, 4, 4, 0, 0, 8, 8, 128));
			EXPECT_FALSE(image.BlendDrawImage(&dc, 0, 0, kKey, 128));
			EXPECT_FALSE(image.BlendDrawImage(&dc, 0, 0, 4, 4, 0, 0, 2, 2, kKey, 128));
			EXPECT_FALSE(image.TransDrawImage(&dc, 0, 0, kKey));
			EXPECT_FALSE(image.TransDrawImage(&dc, 0, 0, 4, 4, 0, 0, 2, 2, kKey));
			EXPECT_FALSE(image.DrawImageTile(&dc, all));
			EXPECT_FALSE(image.CreateImageRegion(region, kKey));
			EXPECT_FALSE(image.BitBlt(target.dc(), 0, 0));
		};
		if (kind == 0) check(plain); else check(ex);
	}
	EXPECT_TRUE(target.AllAre(0, 0, 8, 8, RGB(0, 0, 0)));

	CBitImage loaded;
	loaded.LoadFromResource(Module(), IDB_GRID10);
	EXPECT_FALSE(loaded.BitBlt(NULL, 0, 0));
}

TEST(BitImageDraw, BitBltFormsCopyAndTheSizedOnePassesTheRasterOperation)
{
	CBitImage image;
	image.LoadFromResource(Module(), IDB_GRID10);
	DibTarget target(20, 20, RGB(255, 255, 255));
	ASSERT_TRUE(image.BitBlt(target.dc(), 2, 3, SRCINVERT));   // always a copy
	EXPECT_EQ(GridPixel(0, 0), target.At(2, 3));
	EXPECT_EQ(GridPixel(9, 9), target.At(11, 12));
	ASSERT_TRUE(image.BitBlt(target.dc(), POINT{ 10, 10 }));
	EXPECT_EQ(GridPixel(5, 5), target.At(15, 15));
	RECT dest = { 0, 15, 3, 17 };
	ASSERT_TRUE(image.BitBlt(target.dc(), dest, POINT{ 7, 8 }));
	EXPECT_EQ(GridPixel(7, 8), target.At(0, 15));
	EXPECT_EQ(GridPixel(9, 9), target.At(2, 16));

	DibTarget white(4, 4, RGB(255, 255, 255));
	ASSERT_TRUE(image.BitBlt(white.dc(), 0, 0, 2, 2, 1, 1, SRCINVERT));
	const COLORREF p = GridPixel(1, 1);
	EXPECT_EQ(RGB(255 - GetRValue(p), 255 - GetGValue(p), 255 - GetBValue(p)), white.At(0, 0));
	EXPECT_EQ(RGB(255, 255, 255), white.At(2, 2));
}

TEST(BitImageDraw, ConstantAlphaFollowsTheTruncatedBlend)
{
	CBitImage image;
	image.LoadFromResource(Module(), IDB_GRID10);
	const COLORREF back = RGB(3, 140, 250);
	for (int alpha : { 0, 1, 65, 128, 200, 254, 255 })
	{
		SCOPED_TRACE(alpha);
		DibTarget target(12, 12, back);
		TargetDC dc(target);
		ASSERT_TRUE(image.AlphaDrawImage(&dc, 1, 1, static_cast<BYTE>(alpha)));
		for (int y = 0; y < 10; ++y)
			for (int x = 0; x < 10; ++x)
				ASSERT_EQ(BlendColour(GridPixel(x, y), back, static_cast<BYTE>(alpha)),
					target.At(x + 1, y + 1)) << x << "," << y;
		EXPECT_EQ(back, target.At(0, 0));
		EXPECT_EQ(back, target.At(11, 11));
		// The blended pixels' fourth byte is 0; untouched ones keep theirs.
		EXPECT_EQ(0, target.AlphaAt(1, 1));
	}
	// Alpha 255 is a copy; alpha 0 leaves the target.
	DibTarget copy(10, 10, back);
	TargetDC copyDC(copy);
	ASSERT_TRUE(image.AlphaDrawImage(&copyDC, 0, 0, 10, 10, 0, 0, 255));
	EXPECT_EQ(GridPixel(6, 2), copy.At(6, 2));
}

TEST(BitImageDraw, KeyedFormsSkipOnlyTheExactKey)
{
	CBitImage image;
	image.LoadFromResource(Module(), IDB_KEYROW);
	ASSERT_FALSE(image.IsNull());
	const COLORREF back = RGB(90, 91, 92);
	struct Case { const char* name; bool (*draw)(CBitImage&, CDC*); BYTE alpha; };
	const Case cases[] = {
		{ "TransDrawImage", [](CBitImage& i, CDC* d) { return i.TransDrawImage(d, 0, 0, kKey); }, 255 },
		{ "BlendDrawImage 255", [](CBitImage& i, CDC* d) { return i.BlendDrawImage(d, 0, 0, kKey, 255); }, 255 },
		{ "BlendDrawImage 100", [](CBitImage& i, CDC* d) { return i.BlendDrawImage(d, 0, 0, kKey, 100); }, 100 },
		{ "TransDrawImage stretched 1:1", [](CBitImage& i, CDC* d) {
			return i.TransDrawImage(d, 0, 0, 5, 3, 0, 0, 5, 3, kKey); }, 255 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		DibTarget target(5, 3, back);
		TargetDC dc(target);
		ASSERT_TRUE(c.draw(image, &dc));
		EXPECT_EQ(back, target.At(0, 0));
		EXPECT_EQ(BlendColour(kA, back, c.alpha), target.At(1, 0));
		EXPECT_EQ(back, target.At(3, 0));
		// One step away from the key is drawn.
		EXPECT_EQ(BlendColour(RGB(255, 0, 254), back, c.alpha), target.At(0, 1));
		EXPECT_EQ(BlendColour(RGB(0, 0, 0), back, c.alpha), target.At(2, 1));
		EXPECT_TRUE(target.AllAre(0, 2, 5, 3, back));
	}
}

TEST(BitImageDraw, TransDrawImageOfAnIndexedBitmap)
{
	CBitImage image;
	image.LoadFromResource(Module(), IDB_PAL8);
	ASSERT_EQ(8, image.GetBPP());
	DibTarget target(4, 2, RGB(1, 2, 3));
	TargetDC dc(target);
	ASSERT_TRUE(image.TransDrawImage(&dc, 0, 0, kKey));
	EXPECT_EQ(RGB(1, 2, 3), target.At(0, 0));    // index 0: the key
	EXPECT_EQ(RGB(1, 2, 3), target.At(1, 1));    // pixel 5 also uses index 0
	EXPECT_EQ(image.GetPixel(1, 0), target.At(1, 0));
	EXPECT_EQ(image.GetPixel(3, 1), target.At(3, 1));
}

TEST(BitImageDraw, ClipBoxDecidesWhatIsTouched)
{
	CBitImage image;
	image.LoadFromResource(Module(), IDB_GRID10);
	const COLORREF back = RGB(7, 7, 7);
	struct Case { const char* name; bool (*draw)(CBitImage&, CDC*, int, int); bool doubled; };
	const Case cases[] = {
		{ "alpha", [](CBitImage& i, CDC* d, int x, int y) { return i.AlphaDrawImage(d, x, y, 255); }, false },
		{ "blend", [](CBitImage& i, CDC* d, int x, int y) { return i.BlendDrawImage(d, x, y, kKey, 255); }, false },
		{ "trans", [](CBitImage& i, CDC* d, int x, int y) { return i.TransDrawImage(d, x, y, kKey); }, false },
		{ "stretched", [](CBitImage& i, CDC* d, int x, int y) {
			return i.AlphaDrawImage(d, x, y, 10, 10, 0, 0, 5, 5, 255); }, true },
		{ "tile", [](CBitImage& i, CDC* d, int x, int y) { return i.DrawImageTile(d, x, y, 10, 10); }, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		DibTarget target(40, 40, back);
		TargetDC dc(target);
		dc.IntersectClipRect(10, 10, 30, 30);
		// Wholly outside: nothing drawn, still true.
		EXPECT_TRUE(c.draw(image, &dc, 0, 31));
		// Touching the clip box's edge from outside: processed, nothing to draw.
		EXPECT_TRUE(c.draw(image, &dc, 0, 0));
		EXPECT_TRUE(target.AllAre(0, 0, 40, 40, back));
		// Across the edge: only the visible part is drawn.
		EXPECT_TRUE(c.draw(image, &dc, 5, 25));
		EXPECT_EQ(back, target.At(9, 26));
		EXPECT_EQ(back, target.At(12, 31));
		// Image pixel (5, 0) lands at (10, 25); doubled, image pixel (2, 0) does.
		EXPECT_EQ(c.doubled ? GridPixel(2, 0) : GridPixel(5, 0), target.At(10, 25));
		EXPECT_EQ(c.doubled ? GridPixel(4, 2) : GridPixel(9, 4), target.At(14, 29));
	}
}

TEST(BitImageDraw, StretchedFormsUseTheSourceSize)
{
	CBitImage image;
	image.LoadFromResource(Module(), IDB_STRIP5);
	// Frame 2 (blue, 10 x 6 at x 20) doubled into 20 x 12.
	DibTarget target(30, 20, RGB(0, 0, 0));
	TargetDC dc(target);
	ASSERT_TRUE(image.AlphaDrawImage(&dc, 5, 4, 20, 12, 20, 0, 10, 6, 255));
	EXPECT_TRUE(target.AllAre(5, 4, 25, 16, RGB(0, 0, 200)));
	EXPECT_EQ(RGB(0, 0, 0), target.At(25, 4));
	EXPECT_EQ(RGB(0, 0, 0), target.At(5, 16));

	// Equal sizes run the unstretched form: the same pixels as the plain draw.
	CBitImage grid;
	grid.LoadFromResource(Module(), IDB_GRID10);
	DibTarget a(10, 10, RGB(50, 50, 50));
	DibTarget b(10, 10, RGB(50, 50, 50));
	TargetDC dcA(a);
	TargetDC dcB(b);
	ASSERT_TRUE(grid.BlendDrawImage(&dcA, 0, 0, 10, 10, 0, 0, 10, 10, kKey, 77));
	ASSERT_TRUE(grid.BlendDrawImage(&dcB, 0, 0, 10, 10, 0, 0, kKey, 77));
	for (int y = 0; y < 10; ++y)
		for (int x = 0; x < 10; ++x)
			ASSERT_EQ(b.At(x, y), a.At(x, y));
}

TEST(BitImageDraw, PartsOfAStripPickFrames)
{
	CBitImage image;
	image.LoadFromResource(Module(), IDB_STRIP5);
	const COLORREF frames[5] = { RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(200, 200, 0),
		RGB(0, 200, 200) };
	for (int i = 0; i < 5; ++i)
	{
		SCOPED_TRACE(i);
		DibTarget target(12, 8, RGB(1, 1, 1));
		TargetDC dc(target);
		ASSERT_TRUE(image.TransDrawImage(&dc, 1, 1, 10, 6, 10 * i, 0, kKey));
		EXPECT_TRUE(target.AllAre(1, 1, 11, 7, frames[i]));
		EXPECT_EQ(RGB(1, 1, 1), target.At(11, 1));
		ASSERT_TRUE(image.BitBlt(target.dc(), 0, 0, 10, 6, 10 * i, 0, SRCCOPY));
		EXPECT_TRUE(target.AllAre(0, 0, 10, 6, frames[i]));
	}
}

TEST(BitImageTile, TenByTenOverTwentyFive)
{
	CBitImage image;
	image.LoadFromResource(Module(), IDB_GRID10);
	DibTarget target(30, 30, RGB(0, 0, 0));
	TargetDC dc(target);
	ASSERT_TRUE(image.DrawImageTile(&dc, 2, 2, 25, 25));
	for (int y = 0; y < 25; ++y)
		for (int x = 0; x < 25; ++x)
			ASSERT_EQ(GridPixel(x % 10, y % 10), target.At(x + 2, y + 2)) << x << "," << y;
	EXPECT_EQ(RGB(0, 0, 0), target.At(27, 27));
	EXPECT_EQ(RGB(0, 0, 0), target.At(1, 1));

	// The rectangle form, and an empty area.
	DibTarget other(12, 12, RGB(0, 0, 0));
	TargetDC otherDC(other);
	CRect area(1, 1, 12, 4);
	ASSERT_TRUE(image.DrawImageTile(&otherDC, area));
	EXPECT_EQ(GridPixel(0, 2), other.At(11, 3));
	EXPECT_EQ(RGB(0, 0, 0), other.At(1, 4));
	EXPECT_TRUE(image.DrawImageTile(&otherDC, 0, 0, 0, 5));
	EXPECT_TRUE(image.DrawImageTile(&otherDC, 0, 0, -3, 5));
}

TEST(BitImageRegion, RunsOfNonKeyPixels)
{
	CBitImage image;
	image.LoadFromResource(Module(), IDB_KEYROW);
	CRgn region;
	ASSERT_TRUE(image.CreateImageRegion(region, kKey));
	const std::vector<RECT> rects = RegionRects(region);
	// Row 0: K A A K A; row 1: (255,0,254) K black K K; row 2: all key.
	const RECT expected[] = { { 1, 0, 3, 1 }, { 4, 0, 5, 1 }, { 0, 1, 1, 2 }, { 2, 1, 3, 2 } };
	ASSERT_EQ(4u, rects.size());
	for (size_t i = 0; i < rects.size(); ++i)
		EXPECT_TRUE(EqualRect(&expected[i], &rects[i])) << "rect " << i;

	// A part: coordinates relative to it; a part past the image is cut.
	CRgn part;
	ASSERT_TRUE(image.CreateImageRegion(part, 2, 0, 10, 10, kKey));
	EXPECT_TRUE(InRegion(part, 0, 0));     // image (2, 0): A
	EXPECT_FALSE(InRegion(part, 1, 0));    // image (3, 0): key
	EXPECT_TRUE(InRegion(part, 0, 1));     // image (2, 1): black
	EXPECT_FALSE(InRegion(part, 3, 0));    // beyond the image

	// A part wholly outside, or negative: an empty region, no crash.
	CRgn outside;
	ASSERT_TRUE(image.CreateImageRegion(outside, 8, 8, 4, 4, kKey));
	EXPECT_EQ(0u, RegionRects(outside).size());
	CRgn negative;
	ASSERT_TRUE(image.CreateImageRegion(negative, -2, 0, 4, 1, kKey));
	EXPECT_TRUE(InRegion(negative, 1, 0));

	// A CRgn that already holds a region gets the new one, the old one is deleted.
	HGDIOBJ old = region.GetSafeHandle();
	ASSERT_TRUE(image.CreateImageRegion(region, 0, 1, 5, 1, kKey));
	EXPECT_EQ(0, ::GetObjectType(old));
	EXPECT_EQ(2u, RegionRects(region).size());
}

// A region that asks for more memory than a 32-bit process has: a 16384 x 8192 bitmap whose
// pixels alternate between black and the key makes 67 million one-pixel runs, 1 GB of region
// data beside the 512 MB working copy of the pixels (and the system's own copy of the region
// after that). The answer is a refusal; the region held before and the image stay usable.
template <class Image>
void RefusesARegionBeyondMemory()
{
	Image image;
	ASSERT_TRUE(image.Create(16384, 8192, 1));   // grey ramp: 0 black, 1 white
	for (int y = 0; y < image.GetHeight(); ++y)
		memset(image.GetPixelAddress(0, y), 0x55, image.GetWidth() / 8);
	const COLORREF white = RGB(255, 255, 255);

	CRgn region;
	ASSERT_TRUE(region.CreateRectRgn(1, 2, 3, 4));
	const HGDIOBJ before = region.GetSafeHandle();
	bool answer = true;
	try
	{
		answer = image.CreateImageRegion(region, white);
	}
	catch (const std::exception& e)
	{
		FAIL() << "an exception left the region builder: " << e.what();
	}
	catch (...)
	{
		FAIL() << "an exception left the region builder";
	}
	EXPECT_FALSE(answer);
	EXPECT_EQ(before, region.GetSafeHandle());
	EXPECT_TRUE(InRegion(region, 1, 2));

	// A small part of the same image still makes its region: black at the even columns.
	ASSERT_TRUE(image.CreateImageRegion(region, 0, 0, 8, 2, white));
	for (int x = 0; x < 10; ++x)
		for (int y = 0; y < 3; ++y)
			EXPECT_EQ(x < 8 && y < 2 && x % 2 == 0, InRegion(region, x, y)) << x << "," << y;
}

TEST(BitImageRegion, ARegionBeyondMemoryIsRefused)
{
	// The sizes above are chosen for the 2 GB of a 32-bit program without the large-address
	// flag, as the suite's programs are built.
	SYSTEM_INFO info;
	::GetSystemInfo(&info);
	if (reinterpret_cast<ULONG_PTR>(info.lpMaximumApplicationAddress) >= 0x80000000u)
		GTEST_SKIP() << "the program can address more than 2 GB";
	RefusesARegionBeyondMemory<CBitImage>();
	RefusesARegionBeyondMemory<CBitImageEx>();
}

// The stretched forms work on a copy of the whole box: a box of 40000 x 40000 asks for 6.4 GB,
// which is refused, and the target stays as it was.
TEST(BitImageDraw, AStretchedBoxBeyondMemoryIsRefused)
{
	CBitImage image;
	image.LoadFromResource(Module(), IDB_STRIP5);
	CBitImageEx imageEx;
	imageEx.LoadFromResource(NULL, Module(), IDB_STRIP5);
	DibTarget target(30, 20, RGB(1, 2, 3));
	TargetDC dc(target);
	const int n = 40000;
	try
	{
		EXPECT_FALSE(image.AlphaDrawImage(&dc, 0, 0, n, n, 0, 0, 10, 6, 255));
		EXPECT_FALSE(image.BlendDrawImage(&dc, 0, 0, n, n, 0, 0, 10, 6, kKey, 255));
		EXPECT_FALSE(image.TransDrawImage(&dc, 0, 0, n, n, 0, 0, 10, 6, kKey));
		EXPECT_FALSE(imageEx.AlphaDrawImage(&dc, 0, 0, n, n, 0, 0, 10, 6, 255));
		EXPECT_FALSE(imageEx.BlendDrawImage(&dc, 0, 0, n, n, 0, 0, 10, 6, kKey, 255));
		EXPECT_FALSE(imageEx.TransDrawImage(&dc, 0, 0, n, n, 0, 0, 10, 6, kKey));
	}
	catch (...)
	{
		FAIL() << "an exception left a stretched draw";
	}
	EXPECT_TRUE(target.AllAre(0, 0, 30, 20, RGB(1, 2, 3)));
}

TEST(BitImageHelpers, VisibleAreaAndIntersection)
{
	CRect clip(10, 10, 30, 30);
	tagImageRender r;
	EXPECT_TRUE(CBitImage::GetDrawImageArea(5, 25, 10, 10, 3, 4, clip, r));
	EXPECT_EQ(10, r.nXScreen);
	EXPECT_EQ(25, r.nYScreen);
	EXPECT_EQ(5, r.cxRender);
	EXPECT_EQ(5, r.cyRender);
	EXPECT_EQ(8, r.nXImage);
	EXPECT_EQ(4, r.nYImage);

	struct { int x, y, cx, cy; bool expected; } cases[] = {
		{ 0, 0, 5, 5, false }, { 0, 0, 10, 10, true }, { 30, 30, 5, 5, true },
		{ 31, 15, 5, 5, false }, { 15, 31, 5, 5, false }, { 12, 12, 2, 2, true },
		{ 0, 15, 9, 5, false }, { 15, 0, 5, 9, false }, { 0, 0, 100, 100, true },
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(c.expected, CBitImage::IsRectIntersect(clip, c.x, c.y, c.cx, c.cy))
			<< c.x << "," << c.y << " " << c.cx << "x" << c.cy;
		EXPECT_EQ(c.expected, CBitImageEx::IsRectIntersect(clip, c.x, c.y, c.cx, c.cy));
	}
}

TEST(BitImageLeaks, RepeatedDrawsAndRegionsKeepTheObjectCount)
{
	CBitImage image;
	image.LoadFromResource(Module(), IDB_KEYROW);
	DibTarget target(20, 20, RGB(0, 0, 0));
	TargetDC dc(target);
	auto round = [&]() {
		image.AlphaDrawImage(&dc, 1, 1, 100);
		image.BlendDrawImage(&dc, 1, 1, 10, 6, 0, 0, 5, 3, kKey, 100);
		image.TransDrawImage(&dc, 2, 2, kKey);
		image.DrawImageTile(&dc, 0, 0, 20, 20);
		CRgn region;
		image.CreateImageRegion(region, kKey);
	};
	for (int i = 0; i < 20; ++i)
		round();
	const int before = LiveGdiObjects();
	for (int i = 0; i < 1000; ++i)
		round();
	EXPECT_EQ(before, LiveGdiObjects());
}
