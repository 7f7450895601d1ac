// CImage: copies, stretched copies, blends, keyed copies and Draw's choice among them.
#include <atlimage.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include "dib_target.h"

namespace {

// A 4 x 2 32-bit image: top row red, green, blue, white; bottom row four greys.
void MakeQuad(CImage& image, DWORD flags = 0)
{
	ASSERT_TRUE(image.Create(4, 2, 32, flags));
	// Each DWORD reads 0x00RRGGBB, so red is 0x00FF0000 here but RGB(255, 0, 0) as a COLORREF.
	// Every pixel has its own colour, which lets the tests tell where a target pixel came from.
	const DWORD top[4] = { 0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFFFF };
	const DWORD bottom[4] = { 0x00101010, 0x00404040, 0x00808080, 0x00C0C0C0 };
	for (int x = 0; x < 4; ++x)
	{
		static_cast<DWORD*>(image.GetPixelAddress(x, 0))[0] = top[x];
		static_cast<DWORD*>(image.GetPixelAddress(x, 1))[0] = bottom[x];
	}
}

// Compares channel by channel, because blending may round a value up or down by one. The channel
// bytes are widened to int before the subtraction, so a negative difference reaches abs intact.
bool Near(COLORREF a, COLORREF b, int tolerance)
{
	return abs(GetRValue(a) - GetRValue(b)) <= tolerance
		&& abs(GetGValue(a) - GetGValue(b)) <= tolerance
		&& abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

} // namespace

// Draws the same image through each overload and then checks all 100 target pixels, so a misplaced
// copy and a write outside the expected rectangle both fail.
TEST(CImageBlit, TheFourBitBltForms)
{
	CImage image;
	MakeQuad(image);
	const COLORREF back = RGB(9, 9, 9);

	struct Case
	{
		const char* name;
		// A plain function pointer is enough because the lambdas in the table capture nothing.
		BOOL (*draw)(const CImage&, HDC);
		int x, y;            // where the image's pixel (sx, sy) lands
		int sx, sy;
		int w, h;            // size of the copied part
	};
	const Case cases[] = {
		{ "point coordinates", [](const CImage& i, HDC d) { return i.BitBlt(d, 1, 2); }, 1, 2, 0, 0, 4, 2 },
		{ "POINT", [](const CImage& i, HDC d) { return i.BitBlt(d, POINT{ 3, 1 }); }, 3, 1, 0, 0, 4, 2 },
		{ "part", [](const CImage& i, HDC d) { return i.BitBlt(d, 0, 0, 2, 1, 2, 1); }, 0, 0, 2, 1, 2, 1 },
		{ "RECT and POINT", [](const CImage& i, HDC d) { RECT r = { 5, 5, 7, 7 };
			return i.BitBlt(d, r, POINT{ 1, 0 }); }, 5, 5, 1, 0, 2, 2 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// A new target for each case keeps the pixels of the previous one out of the comparison.
		DibTarget target(10, 10, back);
		ASSERT_TRUE(c.draw(image, target.dc()));
		for (int y = 0; y < 10; ++y)
			for (int x = 0; x < 10; ++x)
			{
				// The right and bottom edges are exclusive. In the case "part", target (1, 0) is
				// inside and maps to source (2 + 1 - 0, 1 + 0 - 0) = (3, 1), the lightest grey.
				const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
				const COLORREF expected = inside
					? image.GetPixel(c.sx + x - c.x, c.sy + y - c.y) : back;
				ASSERT_EQ(expected, target.At(x, y)) << "at " << x << "," << y;
			}
	}
}

TEST(CImageBlit, RasterOperationAndFailures)
{
	CImage image;
	MakeQuad(image);
	DibTarget target(4, 2, RGB(255, 255, 255));
	// The operation xors source and target, so the white image pixel over the white target gives
	// black at (3, 0).
	ASSERT_TRUE(image.BitBlt(target.dc(), 0, 0, SRCINVERT));
	EXPECT_EQ(RGB(0, 255, 255), target.At(0, 0));    // white xor red
	EXPECT_EQ(RGB(0, 0, 0), target.At(3, 0));

	CImage empty;
	// An image without a bitmap, or a missing target device context, is reported by FALSE from
	// each drawing call.
	EXPECT_FALSE(empty.BitBlt(target.dc(), 0, 0));
	EXPECT_FALSE(image.BitBlt(NULL, 0, 0));
	EXPECT_FALSE(empty.StretchBlt(target.dc(), 0, 0, 2, 2));
	EXPECT_FALSE(empty.AlphaBlend(target.dc(), 0, 0));
	EXPECT_FALSE(empty.TransparentBlt(target.dc(), 0, 0, 2, 2, RGB(0, 0, 0)));
	EXPECT_FALSE(empty.Draw(target.dc(), 0, 0));
}

TEST(CImageBlit, StretchDoublesEachPixel)
{
	CImage image;
	MakeQuad(image);
	DibTarget target(8, 4);
	ASSERT_TRUE(image.StretchBlt(target.dc(), 0, 0, 8, 4));
	// At exactly twice the size each source pixel covers a 2 x 2 block: target (5, 3) comes from
	// source (5 / 2, 3 / 2) = (2, 1).
	for (int y = 0; y < 4; ++y)
		for (int x = 0; x < 8; ++x)
			ASSERT_EQ(image.GetPixel(x / 2, y / 2), target.At(x, y)) << x << "," << y;

	// A source part into a rectangle.
	DibTarget part(4, 4);
	RECT dest = { 0, 0, 4, 4 };
	// Columns 2 and 3 of both rows, doubled to 4 x 4. Target (3, 1) therefore still shows source
	// (3, 0), white, while (3, 3) shows source (3, 1).
	RECT src = { 2, 0, 4, 2 };
	ASSERT_TRUE(image.StretchBlt(part.dc(), dest, src));
	EXPECT_EQ(RGB(0, 0, 255), part.At(0, 0));
	EXPECT_EQ(RGB(255, 255, 255), part.At(3, 1));
	EXPECT_EQ(RGB(0xC0, 0xC0, 0xC0), part.At(3, 3));
}

TEST(CImageBlit, AlphaBlendAtAConstantAlpha)
{
	CImage image;
	MakeQuad(image);
	DibTarget target(4, 2, RGB(0, 0, 0));
	// Over black only the source part remains: 255 * 128 / 255 = 128 for a full channel.
	ASSERT_TRUE(image.AlphaBlend(target.dc(), 0, 0, 128));
	EXPECT_TRUE(Near(RGB(128, 0, 0), target.At(0, 0), 1));
	EXPECT_TRUE(Near(RGB(128, 128, 128), target.At(3, 0), 1));

	DibTarget full(4, 2, RGB(0, 0, 0));
	// With no alpha argument the image is drawn opaque, so the colour must match exactly.
	ASSERT_TRUE(image.AlphaBlend(full.dc(), POINT{ 0, 0 }));
	EXPECT_EQ(RGB(0, 255, 0), full.At(1, 0));
}

TEST(CImageBlit, AlphaChannelBlendsPerPixel)
{
	// Premultiplied: half-transparent red is (128, 0, 0) with alpha 128.
	CImage image;
	ASSERT_TRUE(image.Create(2, 1, 32, CImage::createAlphaChannel));
	static_cast<DWORD*>(image.GetPixelAddress(0, 0))[0] = 0x80800000;
	static_cast<DWORD*>(image.GetPixelAddress(1, 0))[0] = 0x00000000;
	DibTarget target(2, 1, RGB(0, 0, 200));
	ASSERT_TRUE(image.AlphaBlend(target.dc(), 0, 0));
	// The source is added to what the target keeps: blue is 200 * (255 - 128) / 255, about 100,
	// and red is 128 + 0.
	EXPECT_TRUE(Near(RGB(128, 0, 100), target.At(0, 0), 1));
	// Alpha 0 with colour 0 adds nothing and keeps the whole target pixel.
	EXPECT_EQ(RGB(0, 0, 200), target.At(1, 0));

	// Draw uses the alpha channel too; without the flag the same pixels are copied.
	DibTarget drawn(2, 1, RGB(0, 0, 200));
	ASSERT_TRUE(image.Draw(drawn.dc(), 0, 0));
	EXPECT_EQ(RGB(0, 0, 200), drawn.At(1, 0));
	// This changes how Draw treats the image, not its bits: the second pixel, all zero, is now
	// copied as black.
	image.SetHasAlphaChannel(false);
	DibTarget copied(2, 1, RGB(0, 0, 200));
	ASSERT_TRUE(image.Draw(copied.dc(), 0, 0));
	EXPECT_EQ(RGB(0, 0, 0), copied.At(1, 0));
}

TEST(CImageBlit, TransparentBltLeavesTheKeyOut)
{
	CImage image;
	ASSERT_TRUE(image.Create(3, 1, 24));
	image.SetPixel(0, 0, RGB(255, 0, 255));
	// One step away from the key in blue. It must be copied, which shows that the key is matched
	// exactly.
	image.SetPixel(1, 0, RGB(255, 0, 254));
	image.SetPixel(2, 0, RGB(1, 2, 3));
	DibTarget target(3, 1, RGB(7, 7, 7));
	ASSERT_TRUE(image.TransparentBlt(target.dc(), 0, 0, 3, 1, RGB(255, 0, 255)));
	EXPECT_EQ(RGB(7, 7, 7), target.At(0, 0));
	EXPECT_EQ(RGB(255, 0, 254), target.At(1, 0));
	EXPECT_EQ(RGB(1, 2, 3), target.At(2, 0));
}

TEST(CImageBlit, DrawOfAnIndexedImageWithATransparentEntry)
{
	CImage image;
	ASSERT_TRUE(image.Create(2, 1, 8));
	// An RGBQUAD is ordered blue, green, red, reserved, so 255 in the third place is red.
	const RGBQUAD entries[2] = { { 0, 0, 255, 0 }, { 0, 255, 0, 0 } };   // red, green
	image.SetColorTable(0, 2, entries);
	static_cast<BYTE*>(image.GetPixelAddress(0, 0))[0] = 0;
	static_cast<BYTE*>(image.GetPixelAddress(1, 0))[0] = 1;
	// Index 0 is the red entry, so Draw leaves the first target pixel as it was and copies only
	// the green one.
	image.SetTransparentColor(0);
	DibTarget target(2, 1, RGB(5, 5, 5));
	ASSERT_TRUE(image.Draw(target.dc(), 0, 0));
	EXPECT_EQ(RGB(5, 5, 5), target.At(0, 0));
	EXPECT_EQ(RGB(0, 255, 0), target.At(1, 0));

	// TransparentBlt with CLR_INVALID uses the same entry.
	DibTarget again(2, 1, RGB(5, 5, 5));
	ASSERT_TRUE(image.TransparentBlt(again.dc(), 0, 0, 2, 1));
	EXPECT_EQ(RGB(5, 5, 5), again.At(0, 0));
}

TEST(CImageBlit, DrawStretchesIntoARectangle)
{
	CImage image;
	MakeQuad(image);
	DibTarget target(8, 8, RGB(1, 1, 1));
	// The rectangle covers the upper half of the target and doubles the 4 x 2 image. Row 4 is the
	// first one below it and must keep the background.
	RECT dest = { 0, 0, 8, 4 };
	ASSERT_TRUE(image.Draw(target.dc(), dest));
	EXPECT_EQ(RGB(255, 0, 0), target.At(1, 1));
	EXPECT_EQ(RGB(0xC0, 0xC0, 0xC0), target.At(7, 3));
	EXPECT_EQ(RGB(1, 1, 1), target.At(0, 4));
}
