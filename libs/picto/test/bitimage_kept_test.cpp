// The device context a bitmap image keeps selected between its draws: every way the bitmap
// leaves the image (handed out, detached, copied, replaced, destroyed, turned into a region)
// still works after draws, for CBitImage and CBitImageEx alike.
#include <Picto.h>
#include <gtest/gtest.h>
#include "dib_target.h"
#include "gdi_count.h"
#include "res/picto_test_res.h"

namespace {

HINSTANCE Module() { return ::GetModuleHandle(NULL); }

class TargetDC : public CDC
{
public:
	explicit TargetDC(DibTarget& target) { Attach(target.dc()); }
	~TargetDC() { Detach(); }
};

COLORREF GridPixel(int x, int y) { return RGB(20 * x + 5, 20 * y + 5, 77); }
const COLORREF kKey = RGB(255, 0, 255);

void Load(CBitImage& image, UINT id) { image.LoadFromResource(Module(), id); }
void Load(CBitImageEx& image, UINT id) { image.LoadFromResource(NULL, Module(), id); }

// Every GDI draw of the image once, so that it keeps its device context.
template<class Image>
void DrawEveryWay(Image& image)
{
	DibTarget target(30, 30, RGB(1, 2, 3));
	TargetDC dc(target);
	image.BitBlt(target.dc(), 0, 0);
	image.AlphaDrawImage(&dc, 1, 1, 100);
	image.BlendDrawImage(&dc, 1, 1, kKey, 100);
	image.TransDrawImage(&dc, 2, 2, kKey);
	image.AlphaDrawImage(&dc, 0, 0, 15, 15, 0, 0, 5, 5, 90);
	image.DrawImageTile(&dc, 0, 0, 30, 30);
}

// The grid's pixels copied out of a device context the bitmap is selected into.
bool HoldsGrid(HBITMAP hBitmap)
{
	HDC hDC = ::CreateCompatibleDC(NULL);
	HGDIOBJ old = ::SelectObject(hDC, hBitmap);
	bool same = old != NULL;
	if (same)
	{
		DibTarget copy(10, 10, RGB(0, 0, 0));
		::BitBlt(copy.dc(), 0, 0, 10, 10, hDC, 0, 0, SRCCOPY);
		for (int y = 0; y < 10 && same; ++y)
			for (int x = 0; x < 10 && same; ++x)
				same = copy.At(x, y) == GridPixel(x, y);
		::SelectObject(hDC, old);
	}
	::DeleteDC(hDC);
	return same;
}

template<class Image>
bool DrawsGrid(Image& image)
{
	DibTarget target(12, 12, RGB(0, 0, 0));
	if (!image.BitBlt(target.dc(), 1, 1))
		return false;
	for (int y = 0; y < 10; ++y)
		for (int x = 0; x < 10; ++x)
			if (target.At(x + 1, y + 1) != GridPixel(x, y))
				return false;
	return true;
}

template<class Image>
class KeptDC : public testing::Test
{
};

using ImageTypes = testing::Types<CBitImage, CBitImageEx>;
TYPED_TEST_SUITE(KeptDC, ImageTypes);

} // namespace

TYPED_TEST(KeptDC, HandedOutBitmapCanBeSelectedElsewhere)
{
	TypeParam image;
	Load(image, IDB_GRID10);
	DrawEveryWay(image);
	// The handle given out goes into a device context of the caller's; the image draws again
	// once the caller is done with it.
	EXPECT_TRUE(HoldsGrid(static_cast<HBITMAP>(image)));
	EXPECT_TRUE(DrawsGrid(image));
	EXPECT_TRUE(HoldsGrid(static_cast<HBITMAP>(image)));
	EXPECT_TRUE(DrawsGrid(image));
}

TEST(KeptDCEx, FrameworkBitmapCanBeSelectedElsewhere)
{
	CBitImageEx image;
	Load(image, IDB_GRID10);
	DrawEveryWay(image);
	CBitmap* bitmap = image;
	ASSERT_TRUE(bitmap != NULL);
	EXPECT_TRUE(HoldsGrid(static_cast<HBITMAP>(bitmap->GetSafeHandle())));
	EXPECT_TRUE(DrawsGrid(image));
}

TYPED_TEST(KeptDC, DetachedBitmapIsFreeToUseAndDelete)
{
	TypeParam image;
	Load(image, IDB_GRID10);
	DrawEveryWay(image);
	HBITMAP hBitmap = image.Detach();
	ASSERT_TRUE(hBitmap != NULL);
	EXPECT_TRUE(image.IsNull());
	EXPECT_FALSE(image.BitBlt(DibTarget(4, 4).dc(), 0, 0));
	EXPECT_TRUE(HoldsGrid(hBitmap));
	EXPECT_TRUE(::DeleteObject(hBitmap));   // fails for a bitmap still selected somewhere

	// Attached again, by the image's own Attach and through the base class.
	Load(image, IDB_GRID10);
	DrawEveryWay(image);
	hBitmap = static_cast<CImage&>(image).Detach();
	ASSERT_TRUE(hBitmap != NULL);
	EXPECT_TRUE(HoldsGrid(hBitmap));
	image.Attach(hBitmap);
	EXPECT_TRUE(DrawsGrid(image));
	EXPECT_TRUE(HoldsGrid(image.Detach()));
	static_cast<CImage&>(image).Attach(hBitmap);
	EXPECT_TRUE(DrawsGrid(image));
	EXPECT_TRUE(HoldsGrid(static_cast<HBITMAP>(image)));
}

TYPED_TEST(KeptDC, CopiesAndAssignmentsAfterDraws)
{
	TypeParam image;
	Load(image, IDB_GRID10);
	DrawEveryWay(image);
	TypeParam copy(image);
	EXPECT_TRUE(DrawsGrid(copy));
	EXPECT_TRUE(DrawsGrid(image));
	TypeParam assigned;
	Load(assigned, IDB_KEYROW);
	DrawEveryWay(assigned);
	assigned = image;
	EXPECT_TRUE(DrawsGrid(assigned));
	EXPECT_TRUE(DrawsGrid(image));
	EXPECT_NE(static_cast<HBITMAP>(assigned), static_cast<HBITMAP>(image));
	DrawEveryWay(copy);
	image = copy;
	EXPECT_TRUE(DrawsGrid(image));
}

TYPED_TEST(KeptDC, ReloadingAndDestroyingAfterDraws)
{
	TypeParam image;
	Load(image, IDB_KEYROW);
	DrawEveryWay(image);
	Load(image, IDB_GRID10);   // the loaders replace the held bitmap
	EXPECT_EQ(10, image.GetWidth());
	EXPECT_TRUE(DrawsGrid(image));
	image.Destroy();
	EXPECT_TRUE(image.IsNull());
	Load(image, IDB_GRID10);
	EXPECT_TRUE(DrawsGrid(image));
	static_cast<CImage&>(image).Destroy();   // through the base class
	EXPECT_TRUE(image.IsNull());
	Load(image, IDB_GRID10);
	EXPECT_TRUE(DrawsGrid(image));
	// A file through the image's Load: a copy of the grid saved as a bitmap file is not at
	// hand, so a missing file shows that the held bitmap is given up cleanly.
	EXPECT_TRUE(FAILED(image.Load(L"Z:\\no\\such\\file.bmp")));
	EXPECT_TRUE(image.IsNull());
	Load(image, IDB_GRID10);
	EXPECT_TRUE(DrawsGrid(image));
}

TYPED_TEST(KeptDC, RegionsPixelsAndCallersOwnDeviceContext)
{
	TypeParam image;
	Load(image, IDB_KEYROW);
	CRgn before;
	ASSERT_TRUE(image.CreateImageRegion(before, kKey));
	DrawEveryWay(image);
	CRgn after;
	ASSERT_TRUE(image.CreateImageRegion(after, kKey));
	EXPECT_TRUE(::EqualRgn(static_cast<HRGN>(before.GetSafeHandle()),
		static_cast<HRGN>(after.GetSafeHandle())));
	EXPECT_EQ(kKey, image.GetPixel(0, 0));
	EXPECT_EQ(RGB(10, 200, 30), image.GetPixel(1, 0));

	// A caller's own GetDC nests with the kept one: drawing into it changes what the image
	// draws, and giving it back leaves the image drawing.
	TypeParam grid;
	Load(grid, IDB_GRID10);
	DrawEveryWay(grid);
	HDC hDC = grid.GetDC();
	ASSERT_TRUE(hDC != NULL);
	::SetPixelV(hDC, 0, 0, RGB(9, 8, 7));
	DibTarget target(10, 10);
	EXPECT_TRUE(grid.BitBlt(target.dc(), 0, 0));
	EXPECT_EQ(RGB(9, 8, 7), target.At(0, 0));
	grid.ReleaseDC();
	::SetPixelV(target.dc(), 0, 0, RGB(0, 0, 0));
	EXPECT_TRUE(grid.BitBlt(target.dc(), 0, 0));
	EXPECT_EQ(RGB(9, 8, 7), target.At(0, 0));
	EXPECT_EQ(GridPixel(3, 4), target.At(3, 4));
}

TYPED_TEST(KeptDC, ObjectCountStaysFlatAndComesBack)
{
	DibTarget target(30, 30);
	TargetDC dc(target);
	{
		TypeParam warm;   // the first draws of the process may add objects of Wine's own
		Load(warm, IDB_GRID10);
		for (int i = 0; i < 10; ++i)
			DrawEveryWay(warm);
	}
	const int before = LiveGdiObjects();
	{
		TypeParam image;
		Load(image, IDB_GRID10);
		DrawEveryWay(image);
		const int drawing = LiveGdiObjects();
		for (int i = 0; i < 300; ++i)
		{
			image.BitBlt(target.dc(), i % 20, i % 20, 8, 8, 1, 1, SRCCOPY);
			DrawEveryWay(image);
		}
		EXPECT_EQ(drawing, LiveGdiObjects());
		Load(image, IDB_GRID10);
		DrawEveryWay(image);
		EXPECT_EQ(drawing, LiveGdiObjects());
	}
	EXPECT_EQ(before, LiveGdiObjects());
}
