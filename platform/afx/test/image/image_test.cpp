// CImage: creation and geometry (pitch and bits of bottom-up and top-down DIB sections),
// attaching and detaching, the nested device context, pixels and the colour table.
#include <atlimage.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include "dib_target.h"

namespace {

// One row of the creation table. The height keeps its sign, as Create takes it: positive for a
// bottom-up section, negative for a top-down one, and bottomUp states which of the two is
// expected.
struct GeometryCase
{
	int width, height, bpp;
	int stride;        // bytes of one row
	bool bottomUp;
};

// A raw DIB section made here, to attach with a known row order.
HBITMAP MakeSection(int width, int height, int bpp, void** bits)
{
	BITMAPINFO info = {};
	info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
	info.bmiHeader.biWidth = width;
	// The sign is passed on and sets the row order: positive is bottom-up, negative top-down.
	info.bmiHeader.biHeight = height;
	info.bmiHeader.biPlanes = 1;
	info.bmiHeader.biBitCount = static_cast<WORD>(bpp);
	// With no file mapping given, the system allocates the pixel memory and frees it with the
	// bitmap. The address stored through bits is valid only as long as the bitmap lives.
	return ::CreateDIBSection(NULL, &info, DIB_RGB_COLORS, bits, NULL, 0);
}

// GetObjectType returns 0 for a deleted handle, which lets the tests see whether an image has
// really freed its bitmap.
bool IsLiveObject(HGDIOBJ h) { return ::GetObjectType(h) != 0; }

// True when no channel differs by more than slack, so a slack of 0 asks for equal colours.
bool Near(COLORREF a, COLORREF b, int slack)
{
	return abs(GetRValue(a) - GetRValue(b)) <= slack && abs(GetGValue(a) - GetGValue(b)) <= slack
		&& abs(GetBValue(a) - GetBValue(b)) <= slack;
}

} // namespace

TEST(CImageCreate, GeometryOfBottomUpAndTopDownSections)
{
	// Rows are padded to a multiple of 4 bytes. Below 8 bits a pixel the bits are rounded up
	// first: 17 pixels of 1 bit take 3 bytes and are padded to 4.
	const GeometryCase cases[] = {
		{ 10, 5, 32, 40, true },
		{ 10, -5, 32, 40, false },
		{ 3, 4, 24, 12, true },     // 9 bytes padded to 12
		{ 5, 2, 24, 16, true },     // 15 bytes padded to 16
		{ 7, -3, 24, 24, false },   // 21 bytes padded to 24
		{ 9, 2, 8, 12, true },
		{ 17, 2, 1, 4, true },
		{ 3, 3, 16, 8, true },
		{ 5, 1, 4, 4, true },
	};
	for (const GeometryCase& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << "x" << c.bpp);
		CImage image;
		ASSERT_TRUE(image.Create(c.width, c.height, c.bpp));
		const int rows = c.height < 0 ? -c.height : c.height;
		EXPECT_FALSE(image.IsNull());
		EXPECT_TRUE(image.IsDIBSection());
		EXPECT_EQ(c.width, image.GetWidth());
		EXPECT_EQ(rows, image.GetHeight());
		EXPECT_EQ(c.bpp, image.GetBPP());
		// The pitch is the step from one row to the row below it, so it is negative when the
		// bottom row comes first in memory.
		EXPECT_EQ(c.bottomUp ? -c.stride : c.stride, image.GetPitch());
		EXPECT_EQ(c.bpp <= 8, image.IsIndexed());

		// The section's memory starts at the bottom row of a bottom-up image: GetBits is its
		// top row, GetPixelAddress walks by the pitch.
		DIBSECTION ds;
		// GetObject fills a whole DIBSECTION only for a DIB section. For another bitmap it returns
		// the smaller size of a BITMAP.
		ASSERT_EQ(static_cast<int>(sizeof(ds)), ::GetObject(image, sizeof(ds), &ds));
		BYTE* base = static_cast<BYTE*>(ds.dsBm.bmBits);
		// For 10 x 5 at 32 bits the top row starts 4 * 40 = 160 bytes into the section.
		BYTE* expectedTop = c.bottomUp ? base + (rows - 1) * c.stride : base;
		EXPECT_EQ(expectedTop, image.GetBits());
		EXPECT_EQ(expectedTop + image.GetPitch() * (rows - 1), image.GetPixelAddress(0, rows - 1));
		// One row down and one pixel right. For 1 and 4 bits c.bpp / 8 is 0, because pixels 0 and
		// 1 share a byte.
		EXPECT_EQ(expectedTop + image.GetPitch() + c.bpp / 8, image.GetPixelAddress(1, 1));
	}
}

TEST(CImageCreate, BitsWrittenAtTheTopRowShowAtTheTop)
{
	// The same writes must give the same picture in both row orders, since GetPixelAddress hides
	// the difference.
	for (int height : { 4, -4 })
	{
		SCOPED_TRACE(height);
		CImage image;
		ASSERT_TRUE(image.Create(3, height, 32));
		// Pixel (2, 0) red, (0, 3) blue, through the bits.
		static_cast<DWORD*>(image.GetPixelAddress(2, 0))[0] = 0x00FF0000;
		static_cast<DWORD*>(image.GetPixelAddress(0, 3))[0] = 0x000000FF;
		EXPECT_EQ(RGB(255, 0, 0), image.GetPixel(2, 0));
		EXPECT_EQ(RGB(0, 0, 255), image.GetPixel(0, 3));
		// A pixel that was not written reads as black, because a new section starts out zeroed.
		EXPECT_EQ(RGB(0, 0, 0), image.GetPixel(0, 0));
	}
}

TEST(CImageCreate, RefusesWhatCannotBeMade)
{
	// Zero sizes, a negative width (only the height may carry a sign), depths that do not exist,
	// and an alpha channel at 24 bits, where a pixel has no room for it.
	struct { int w, h, bpp; DWORD flags; } cases[] = {
		{ 0, 10, 32, 0 }, { 10, 0, 32, 0 }, { -3, 10, 32, 0 }, { 10, 10, 7, 0 },
		{ 10, 10, 0, 0 }, { 10, 10, 24, CImage::createAlphaChannel },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.bpp);
		CImage image;
		EXPECT_FALSE(image.Create(c.w, c.h, c.bpp, c.flags));
		// A refused Create must leave an empty image, with no size or bits left over from the
		// attempt.
		EXPECT_TRUE(image.IsNull());
		EXPECT_EQ(0, image.GetWidth());
		EXPECT_EQ(nullptr, image.GetBits());
	}
}

TEST(CImageCreate, BitFieldsNeedMasksAndSixteenOrThirtyTwoBits)
{
	// Red has the top 5 bits, green the middle 6 and blue the low 5.
	const DWORD masks565[3] = { 0xF800, 0x07E0, 0x001F };
	CImage image;
	EXPECT_FALSE(image.CreateEx(4, 4, 16, BI_BITFIELDS, NULL));
	EXPECT_FALSE(image.CreateEx(4, 4, 24, BI_BITFIELDS, masks565));
	ASSERT_TRUE(image.CreateEx(4, 4, 16, BI_BITFIELDS, masks565));
	*static_cast<WORD*>(image.GetPixelAddress(1, 1)) = 0xF800;   // full red in 5-6-5
	// Five bits of red may widen to 248 or 255. Setting the low three bits turns both into 255,
	// while green and blue must still be exactly 0.
	EXPECT_EQ(RGB(255, 0, 0), image.GetPixel(1, 1) | RGB(7, 0, 0));
}

TEST(CImageCreate, CreatingAgainReplacesTheOldBitmap)
{
	CImage image;
	ASSERT_TRUE(image.Create(4, 4, 32));
	// The conversion only lends the handle. The image still owns the bitmap and deletes it in the
	// next Create.
	HBITMAP first = image;
	ASSERT_TRUE(image.Create(8, 2, 24));
	EXPECT_FALSE(IsLiveObject(first));
	EXPECT_EQ(8, image.GetWidth());
	EXPECT_EQ(24, image.GetBPP());
}

TEST(CImageAttach, FindsTheRowOrderOfEverySection)
{
	// GetObject may report a top-down section with a positive height, so Attach checks the
	// order itself; the check must leave every byte as it was.
	for (int bpp : { 1, 4, 8, 16, 24, 32 })
		for (int height : { 3, -3 })
		{
			SCOPED_TRACE(testing::Message() << bpp << " bits, height " << height);
			void* bits = NULL;
			HBITMAP section = MakeSection(4, height, bpp, &bits);
			ASSERT_NE(nullptr, section);
			DIBSECTION ds;
			::GetObject(section, sizeof(ds), &ds);
			const int stride = ds.dsBm.bmWidthBytes;
			BYTE* bytes = static_cast<BYTE*>(bits);
			// Steps of 7 repeat only after 256 bytes, and the largest section here has 3 * 16 =
			// 48. Every byte is therefore different, and a changed or swapped one is noticed.
			for (int i = 0; i < 3 * stride; ++i)
				bytes[i] = static_cast<BYTE>(0x31 + 7 * i);
			CImage image;
			image.Attach(section);
			for (int i = 0; i < 3 * stride; ++i)
				ASSERT_EQ(static_cast<BYTE>(0x31 + 7 * i), bytes[i]) << "byte " << i;
			// For 24 bits and height 3 the stride is 12: the pitch is -12 and the top row starts
			// at byte 24. At height -3 the pitch is 12 and the top row is at byte 0.
			EXPECT_EQ(height > 0 ? -stride : stride, image.GetPitch());
			EXPECT_EQ(height > 0 ? bytes + 2 * stride : bytes, image.GetBits());
		}
}

TEST(CImageAttach, AnExplicitOrientationWins)
{
	void* bits = NULL;
	HBITMAP section = MakeSection(4, 3, 32, &bits);
	CImage forced;
	// The section was made bottom-up, but the argument overrides that: the pitch is +16 (4 pixels
	// of 4 bytes) and the first byte in memory counts as the top row.
	forced.Attach(section, CImage::DIBOR_TOPDOWN);
	EXPECT_EQ(16, forced.GetPitch());
	EXPECT_EQ(bits, forced.GetBits());
}

TEST(CImageAttach, DeviceDependentBitmapHasSizeButNoBits)
{
	HDC screen = ::GetDC(NULL);
	// The screen serves only as a model for the pixel format, so its device context can be
	// released before the bitmap is used.
	HBITMAP ddb = ::CreateCompatibleBitmap(screen, 6, 5);
	::ReleaseDC(NULL, screen);
	ASSERT_NE(nullptr, ddb);
	CImage image;
	image.Attach(ddb);
	EXPECT_FALSE(image.IsNull());
	EXPECT_FALSE(image.IsDIBSection());
	EXPECT_EQ(6, image.GetWidth());
	EXPECT_EQ(5, image.GetHeight());
	EXPECT_EQ(nullptr, image.GetBits());
	// The pixels of such a bitmap have no address in the program, so callers must check for null
	// before writing through it.
	EXPECT_EQ(nullptr, image.GetPixelAddress(1, 1));
	// Still drawable through its device context.
	image.SetPixel(2, 2, RGB(10, 200, 30));
	EXPECT_EQ(RGB(10, 200, 30), image.GetPixel(2, 2));
}

TEST(CImageAttach, DetachGivesTheBitmapAwayAndDestroyDeletesIt)
{
	CImage image;
	ASSERT_TRUE(image.Create(4, 4, 32));
	// After Detach the caller owns the bitmap. The test attaches it again below, so Destroy is
	// what finally deletes it.
	HBITMAP handle = image.Detach();
	EXPECT_TRUE(image.IsNull());
	EXPECT_EQ(nullptr, image.GetBits());
	EXPECT_EQ(0, image.GetWidth());
	EXPECT_TRUE(IsLiveObject(handle));

	image.Attach(handle);
	EXPECT_EQ(4, image.GetWidth());
	image.Destroy();
	EXPECT_TRUE(image.IsNull());
	EXPECT_FALSE(IsLiveObject(handle));
	image.Destroy();   // a second Destroy is harmless
}

TEST(CImageAttach, AttachingOverAHeldBitmapDeletesTheOldOne)
{
	CImage image;
	ASSERT_TRUE(image.Create(4, 4, 32));
	HBITMAP old = image;
	void* bits = NULL;
	HBITMAP next = MakeSection(2, 2, 24, &bits);
	// Attach takes ownership of the new bitmap and deletes the one held before, so a caller who
	// wants to keep the old one must call Detach first.
	image.Attach(next);
	EXPECT_FALSE(IsLiveObject(old));
	EXPECT_EQ(2, image.GetWidth());
}

TEST(CImageAttach, DestructorDeletesTheBitmap)
{
	// Declared outside the block so that the handle value can still be tested after the image is
	// gone.
	HBITMAP handle;
	{
		CImage image;
		ASSERT_TRUE(image.Create(4, 4, 32));
		handle = image;
	}
	EXPECT_FALSE(IsLiveObject(handle));
}

TEST(CImageDC, NestedCallsShareOneDeviceContext)
{
	CImage image;
	ASSERT_TRUE(image.Create(4, 4, 32));
	HDC first = image.GetDC();
	ASSERT_NE(nullptr, first);
	// Calls to GetDC are counted. The second returns the device context already open, and each
	// call needs its own ReleaseDC.
	HDC second = image.GetDC();
	EXPECT_EQ(first, second);
	EXPECT_EQ(static_cast<HGDIOBJ>(image), ::GetCurrentObject(first, OBJ_BITMAP));

	image.ReleaseDC();
	// One call still holds it: the bitmap stays selected.
	EXPECT_EQ(static_cast<HGDIOBJ>(image), ::GetCurrentObject(first, OBJ_BITMAP));
	::SetPixelV(first, 1, 1, RGB(1, 2, 3));
	// The last release takes the bitmap out of the device context, and what was drawn stays in the
	// image.
	image.ReleaseDC();
	EXPECT_EQ(RGB(1, 2, 3), image.GetPixel(1, 1));

	// The bitmap is free again: another device context can select it.
	HDC other = ::CreateCompatibleDC(NULL);
	// A bitmap can be selected into only one device context at a time, so this would return null
	// if the image still had it selected.
	HGDIOBJ old = ::SelectObject(other, image);
	EXPECT_NE(nullptr, old);
	::SelectObject(other, old);
	::DeleteDC(other);
	image.ReleaseDC();   // an unmatched release does nothing
}

TEST(CImageDC, DrawingWhileTheCallerHoldsTheDeviceContext)
{
	CImage image;
	ASSERT_TRUE(image.Create(2, 2, 32));
	HDC hDC = image.GetDC();
	::SetPixelV(hDC, 0, 0, RGB(50, 60, 70));
	DibTarget target(2, 2);
	// BitBlt needs a source device context too. It has to share the one already lent, as the
	// bitmap cannot be selected into a second.
	EXPECT_TRUE(image.BitBlt(target.dc(), 0, 0));
	EXPECT_EQ(RGB(50, 60, 70), target.At(0, 0));
	// The nested use inside BitBlt did not take the device context away.
	EXPECT_EQ(static_cast<HGDIOBJ>(image), ::GetCurrentObject(hDC, OBJ_BITMAP));
	image.ReleaseDC();
}

TEST(CImageDC, StateLeftByOneBorrowerIsGoneForTheNext)
{
	CImage a;
	ASSERT_TRUE(a.Create(4, 4, 32));
	HDC hDC = a.GetDC();
	HFONT font = ::CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
	::SelectObject(hDC, font);
	::SetTextColor(hDC, RGB(1, 2, 3));
	::IntersectClipRect(hDC, 0, 0, 1, 1);
	// The release has to undo the font, text colour and clipping set above, not just deselect the
	// bitmap.
	a.ReleaseDC();
	// The font is no longer selected anywhere, so it can be deleted.
	EXPECT_TRUE(::DeleteObject(font));

	CImage b;
	ASSERT_TRUE(b.Create(4, 4, 32));
	// The checks hold whether this is the device context used for the first image or a new one.
	HDC again = b.GetDC();
	EXPECT_NE(RGB(1, 2, 3), ::GetTextColor(again));
	RECT clip;
	::GetClipBox(again, &clip);
	// The one-pixel clip is gone, and the box reaches the full width of 4 again.
	EXPECT_EQ(4, clip.right);
	b.ReleaseDC();
}

TEST(CImageDC, DestroyWhileLentGivesTheDeviceContextBack)
{
	CImage image;
	ASSERT_TRUE(image.Create(4, 4, 32));
	HBITMAP handle = image;
	image.GetDC();
	image.GetDC();
	// Two borrowings are still open. Destroy has to end both and deselect the bitmap before
	// deleting it, and the lent device context must not be used afterwards.
	image.Destroy();
	EXPECT_TRUE(image.IsNull());
	EXPECT_FALSE(IsLiveObject(handle));
	// With no bitmap to select, GetDC returns null.
	EXPECT_EQ(nullptr, image.GetDC());
}

TEST(CImagePixels, SetAndGetThroughTheDeviceContext)
{
	for (int bpp : { 16, 24, 32 })
	{
		SCOPED_TRACE(bpp);
		CImage image;
		ASSERT_TRUE(image.Create(3, 3, bpp));
		image.SetPixel(2, 1, RGB(248, 0, 248));
		// The same operation with the channels passed separately: column 0, row 2, green 248.
		image.SetPixelRGB(0, 2, 0, 248, 0);
		// Five bits a channel widen back to 248 or 255, depending on the system.
		const int slack = bpp == 16 ? 7 : 0;
		EXPECT_TRUE(Near(RGB(248, 0, 248), image.GetPixel(2, 1), slack));
		EXPECT_TRUE(Near(RGB(0, 248, 0), image.GetPixel(0, 2), slack));
	}
	CImage empty;
	// An empty image answers with CLR_INVALID, which is not a colour, so it cannot be mistaken for
	// black.
	EXPECT_EQ(CLR_INVALID, empty.GetPixel(0, 0));
	empty.SetPixel(0, 0, 0);   // nothing to draw on; no crash
}

TEST(CImageColorTable, RoundTripAndGreyRampOfANewImage)
{
	CImage image;
	ASSERT_TRUE(image.Create(4, 4, 8));
	EXPECT_EQ(256, image.GetMaxColorTableEntries());
	RGBQUAD table[256];
	// A new 8-bit image already has a usable table. The two ends of its ramp are checked: 0 is
	// black and 255 is full.
	image.GetColorTable(0, 256, table);
	EXPECT_EQ(0, table[0].rgbRed);
	EXPECT_EQ(255, table[255].rgbGreen);

	// The order is blue, green, red, so the second entry is RGB(50, 150, 250). It goes to index 10
	// + 1 = 11.
	const RGBQUAD entries[2] = { { 1, 2, 3, 0 }, { 250, 150, 50, 0 } };
	image.SetColorTable(10, 2, entries);
	RGBQUAD back[2] = {};
	image.GetColorTable(10, 2, back);
	EXPECT_EQ(0, memcmp(entries, back, sizeof(back)));

	// A pixel of index 11 now shows the second entry.
	*static_cast<BYTE*>(image.GetPixelAddress(1, 2)) = 11;
	EXPECT_EQ(RGB(50, 150, 250), image.GetPixel(1, 2));

	CImage mono;
	ASSERT_TRUE(mono.Create(8, 1, 1));
	// The table has two to the power of the depth entries, 2 for 1 bit and 256 for 8. At 32 bits
	// there is none.
	EXPECT_EQ(2, mono.GetMaxColorTableEntries());
	CImage deep;
	ASSERT_TRUE(deep.Create(8, 1, 32));
	EXPECT_EQ(0, deep.GetMaxColorTableEntries());
}

TEST(CImageColorTable, TransparentIndexOnlyForIndexedImages)
{
	CImage deep;
	ASSERT_TRUE(deep.Create(2, 2, 32));
	// Without a colour table the index is refused, and -1 says that no entry is transparent.
	EXPECT_EQ(-1, deep.SetTransparentColor(3));
	EXPECT_EQ(-1, deep.GetTransparentColor());

	CImage indexed;
	ASSERT_TRUE(indexed.Create(2, 2, 4));
	// The return value is the previous index, -1 at first, and not a sign of failure. Callers have
	// to read the setting back to see whether it was accepted: 4 bits allow 0 to 15.
	EXPECT_EQ(-1, indexed.SetTransparentColor(5));
	EXPECT_EQ(5, indexed.GetTransparentColor());
	EXPECT_EQ(5, indexed.SetTransparentColor(16));   // out of the table: unchanged
	EXPECT_EQ(5, indexed.GetTransparentColor());
	// Passing -1 clears the setting and still returns the old index, 5.
	EXPECT_EQ(5, indexed.SetTransparentColor(-1));
	EXPECT_EQ(-1, indexed.GetTransparentColor());
}
