// The constant-alpha blends of the bitmap images draw exactly what the blend did with two new
// temporary images per draw: each draw is compared, byte for byte (the fourth byte included),
// with that procedure written out here on a twin target. Draws of growing and shrinking sizes
// follow one another, so that what one draw leaves behind would show in the next.
#include <Picto.h>
#include <gtest/gtest.h>
#include <stdint.h>
#include <string>
#include "dib_target.h"
#include "gdi_count.h"

namespace {

class TargetDC : public CDC
{
public:
	explicit TargetDC(DibTarget& target) { Attach(target.dc()); }
	~TargetDC() { Detach(); }
};

const COLORREF kKey = RGB(255, 0, 255);

// A 24-bit picture with a distinct colour in every pixel and a few key pixels.
void MakePicture(CImage& image, int width, int height)
{
	ASSERT_TRUE(image.Create(width, height, 24));
	for (int y = 0; y < height; ++y)
		for (int x = 0; x < width; ++x)
		{
			BYTE* p = static_cast<BYTE*>(image.GetPixelAddress(x, y));
			if ((x * 7 + y * 3) % 11 == 0)
			{
				p[0] = 255; p[1] = 0; p[2] = 255;
			}
			else
			{
				p[0] = static_cast<BYTE>(x * 9 + y);
				p[1] = static_cast<BYTE>(y * 17 + 40);
				p[2] = static_cast<BYTE>(x * 3 + y * 5 + 128);
			}
		}
}

void FillDistinct(DibTarget& target)
{
	for (int y = 0; y < target.height(); ++y)
		for (int x = 0; x < target.width(); ++x)
			target.SetRaw(x, y, 0x21000000u * ((x + y) % 6) + 0x00070301u * (x * 5 + y * 2)
				+ 0x00103050u);
}

std::string Difference(const DibTarget& a, const DibTarget& b)
{
	for (int y = 0; y < a.height(); ++y)
		for (int x = 0; x < a.width(); ++x)
			if (a.Raw(x, y) != b.Raw(x, y))
			{
				char text[96];
				snprintf(text, sizeof(text), "(%d, %d): %08x, expected %08x", x, y, a.Raw(x, y),
					b.Raw(x, y));
				return text;
			}
	return std::string();
}

// The blend as it was made: the visible part of the box, two new 32-bit images receiving the
// source part and the target's pixels, trunc(s * a + d * (1 - a)) in single precision with
// the fourth byte 0 (key pixels skipped), the result copied back.
void BlendWithNewImages(const CImage& image, HDC hDC, int x, int y, int cx, int cy, int srcX,
	int srcY, bool keyed, BYTE alpha)
{
	CRect clip;
	::GetClipBox(hDC, &clip);
	if (!CBitImage::IsRectIntersect(clip, x, y, cx, cy))
		return;
	tagImageRender r;
	CBitImage::GetDrawImageArea(x, y, cx, cy, srcX, srcY, clip, r);
	if (r.cxRender <= 0 || r.cyRender <= 0)
		return;
	CImage source;
	CImage target;
	ASSERT_TRUE(source.Create(r.cxRender, r.cyRender, 32));
	ASSERT_TRUE(target.Create(r.cxRender, r.cyRender, 32));
	HDC hSource = source.GetDC();
	HDC hTarget = target.GetDC();
	image.BitBlt(hSource, 0, 0, r.cxRender, r.cyRender, r.nXImage, r.nYImage, SRCCOPY);
	::BitBlt(hTarget, 0, 0, r.cxRender, r.cyRender, hDC, r.nXScreen, r.nYScreen, SRCCOPY);
	::GdiFlush();
	const float a = alpha / 255.0f;
	for (int row = 0; row < r.cyRender; ++row)
		for (int col = 0; col < r.cxRender; ++col)
		{
			const BYTE* s = static_cast<const BYTE*>(source.GetPixelAddress(col, row));
			BYTE* d = static_cast<BYTE*>(target.GetPixelAddress(col, row));
			if (keyed && s[0] == 255 && s[1] == 0 && s[2] == 255)
				continue;
			for (int i = 0; i < 3; ++i)
				d[i] = static_cast<BYTE>(s[i] * a + d[i] * (1.0f - a));
			d[3] = 0;
		}
	::BitBlt(hDC, r.nXScreen, r.nYScreen, r.cxRender, r.cyRender, hTarget, 0, 0, SRCCOPY);
	source.ReleaseDC();
	target.ReleaseDC();
}

// The stretched form as it was made: a new image of the box's size receives the stretched
// source part, and the blend draws it from (0, 0).
void StretchedWithNewImages(const CImage& image, HDC hDC, int x, int y, int cx, int cy,
	int srcX, int srcY, int srcCx, int srcCy, bool keyed, BYTE alpha)
{
	if (srcCx == cx && srcCy == cy)
		return BlendWithNewImages(image, hDC, x, y, cx, cy, srcX, srcY, keyed, alpha);
	CRect clip;
	::GetClipBox(hDC, &clip);
	if (!CBitImage::IsRectIntersect(clip, x, y, cx, cy))
		return;
	CImage stretched;
	ASSERT_TRUE(stretched.Create(cx, cy, 32));
	image.StretchBlt(stretched.GetDC(), 0, 0, cx, cy, srcX, srcY, srcCx, srcCy, SRCCOPY);
	stretched.ReleaseDC();
	BlendWithNewImages(stretched, hDC, x, y, cx, cy, 0, 0, keyed, alpha);
}

enum TargetKind { kPlain, kClipped, kWindowOrigin };

void Prepare(HDC hDC, TargetKind kind)
{
	if (kind == kClipped)
	{
		HRGN region = ::CreateRectRgn(5, 3, 70, 40);
		HRGN hole = ::CreateRectRgn(20, 10, 31, 17);
		::CombineRgn(region, region, hole, RGN_DIFF);
		::SelectClipRgn(hDC, region);
		::DeleteObject(hole);
		::DeleteObject(region);
	}
	else if (kind == kWindowOrigin)
	{
		::SetWindowOrgEx(hDC, -6, 3, NULL);
	}
}

struct BlendCase
{
	const char* what;
	int x, y, cx, cy, srcX, srcY, srcCx, srcCy;   // srcCx 0: the unstretched form
	bool keyed;
	BYTE alpha;
};

// Sizes grow and shrink from case to case; some parts run past the picture (36 x 20).
const BlendCase kCases[] = {
	{ "small part", 2, 2, 8, 5, 3, 1, 0, 0, false, 128 },
	{ "whole picture", 1, 1, 36, 20, 0, 0, 0, 0, false, 77 },
	{ "keyed part", 10, 4, 20, 12, 5, 3, 0, 0, true, 200 },
	{ "one pixel", 40, 30, 1, 1, 35, 19, 0, 0, false, 1 },
	{ "past the picture's right and bottom", 3, 2, 50, 30, 10, 5, 0, 0, false, 150 },
	{ "before the picture's left and top", 3, 2, 20, 15, -6, -4, 0, 0, true, 99 },
	{ "box partly off the target", -10, -5, 30, 20, 0, 0, 0, 0, false, 254 },
	{ "alpha 0", 4, 4, 20, 10, 2, 2, 0, 0, false, 0 },
	{ "alpha 255", 4, 4, 20, 10, 2, 2, 0, 0, true, 255 },
	{ "stretched up", 0, 0, 70, 44, 2, 1, 20, 11, false, 180 },
	{ "stretched down, keyed", 6, 5, 15, 9, 0, 0, 36, 20, true, 140 },
	{ "stretched form, equal sizes", 8, 7, 12, 6, 4, 4, 12, 6, true, 90 },
	{ "small again", 2, 2, 8, 5, 3, 1, 0, 0, true, 60 },
};

template<class Image>
bool Draw(Image& image, CDC* pDC, const BlendCase& c)
{
	if (c.srcCx == 0)
		return c.keyed
			? image.BlendDrawImage(pDC, c.x, c.y, c.cx, c.cy, c.srcX, c.srcY, kKey, c.alpha)
			: image.AlphaDrawImage(pDC, c.x, c.y, c.cx, c.cy, c.srcX, c.srcY, c.alpha);
	return c.keyed
		? image.BlendDrawImage(pDC, c.x, c.y, c.cx, c.cy, c.srcX, c.srcY, c.srcCx, c.srcCy, kKey,
			c.alpha)
		: image.AlphaDrawImage(pDC, c.x, c.y, c.cx, c.cy, c.srcX, c.srcY, c.srcCx, c.srcCy,
			c.alpha);
}

template<class Image>
void ExpectSameAsNewImages()
{
	Image image;
	MakePicture(image, 36, 20);
	const TargetKind kinds[] = { kPlain, kClipped, kWindowOrigin };
	for (int round = 0; round < 2; ++round)
		for (TargetKind kind : kinds)
			for (const BlendCase& c : kCases)
			{
				SCOPED_TRACE(testing::Message() << c.what << ", target kind " << kind);
				DibTarget drawn(76, 48);
				DibTarget expected(76, 48);
				FillDistinct(drawn);
				FillDistinct(expected);
				{
					TargetDC dc(drawn);
					const int saved = ::SaveDC(drawn.dc());
					Prepare(drawn.dc(), kind);
					EXPECT_TRUE(Draw(image, &dc, c));
					::RestoreDC(drawn.dc(), saved);
				}
				const int saved = ::SaveDC(expected.dc());
				Prepare(expected.dc(), kind);
				if (c.srcCx == 0)
					BlendWithNewImages(image, expected.dc(), c.x, c.y, c.cx, c.cy, c.srcX,
						c.srcY, c.keyed, c.alpha);
				else
					StretchedWithNewImages(image, expected.dc(), c.x, c.y, c.cx, c.cy, c.srcX,
						c.srcY, c.srcCx, c.srcCy, c.keyed, c.alpha);
				::RestoreDC(expected.dc(), saved);
				EXPECT_EQ("", Difference(drawn, expected));
			}
}

} // namespace

TEST(BitImageBlendPixels, CBitImageDrawsWhatNewTemporaryImagesDrew)
{
	ExpectSameAsNewImages<CBitImage>();
}

TEST(BitImageBlendPixels, CBitImageExDrawsWhatNewTemporaryImagesDrew)
{
	ExpectSameAsNewImages<CBitImageEx>();
}

TEST(BitImageBlendPixels, LargePartsAndTheObjectCount)
{
	// A part larger than what the blends keep between draws, between small ones.
	CBitImage big;
	MakePicture(big, 700, 420);
	CBitImage small;
	MakePicture(small, 36, 20);
	DibTarget drawn(720, 440);
	DibTarget expected(720, 440);
	FillDistinct(drawn);
	FillDistinct(expected);
	TargetDC dc(drawn);
	small.AlphaDrawImage(&dc, 1, 1, 100);
	BlendWithNewImages(small, expected.dc(), 1, 1, 36, 20, 0, 0, false, 100);
	big.BlendDrawImage(&dc, 5, 6, kKey, 170);
	BlendWithNewImages(big, expected.dc(), 5, 6, 700, 420, 0, 0, true, 170);
	small.AlphaDrawImage(&dc, 600, 400, 30);
	BlendWithNewImages(small, expected.dc(), 600, 400, 36, 20, 0, 0, false, 30);
	EXPECT_EQ("", Difference(drawn, expected));

	const int before = LiveGdiObjects();
	for (int i = 0; i < 300; ++i)
	{
		small.AlphaDrawImage(&dc, i % 50, i % 30, 10 + i % 26, 5 + i % 15, i % 7, i % 5,
			static_cast<BYTE>(i));
		small.BlendDrawImage(&dc, i % 40, 3, kKey, 120);
	}
	big.AlphaDrawImage(&dc, 0, 0, 200);
	EXPECT_EQ(before, LiveGdiObjects());
}

TEST(BitImageBlendPixels, EverySourceAndTargetValueAtManyAlphas)
{
	// Source channel values along x, target values along y: all 65,536 pairs in each channel
	// (blue, green and red carry them in different orders), against the blend written out.
	CBitImage image;
	ASSERT_TRUE(image.Create(256, 256, 32));
	for (int y = 0; y < 256; ++y)
		for (int x = 0; x < 256; ++x)
		{
			BYTE* p = static_cast<BYTE*>(image.GetPixelAddress(x, y));
			p[0] = static_cast<BYTE>(x);
			p[1] = static_cast<BYTE>(255 - x);
			p[2] = static_cast<BYTE>(x ^ 0x5A);
			p[3] = static_cast<BYTE>(y);
		}
	const int alphas[] = { 1, 2, 51, 77, 127, 128, 129, 200, 253, 254 };
	for (int alpha : alphas)
	{
		SCOPED_TRACE(alpha);
		DibTarget target(256, 256);
		for (int y = 0; y < 256; ++y)
			for (int x = 0; x < 256; ++x)
				target.SetRaw(x, y, 0xAB000000u | (static_cast<uint32_t>(y ^ 0x33) << 16)
					| (static_cast<uint32_t>(255 - y) << 8) | static_cast<uint32_t>(y));
		TargetDC dc(target);
		ASSERT_TRUE(image.AlphaDrawImage(&dc, 0, 0, static_cast<BYTE>(alpha)));
		const float a = alpha / 255.0f;
		const float rest = 1.0f - a;
		int wrong = 0;
		for (int y = 0; y < 256 && wrong < 5; ++y)
			for (int x = 0; x < 256 && wrong < 5; ++x)
			{
				const BYTE b = static_cast<BYTE>(x * a + y * rest);
				const BYTE g = static_cast<BYTE>((255 - x) * a + (255 - y) * rest);
				const BYTE r = static_cast<BYTE>((x ^ 0x5A) * a + (y ^ 0x33) * rest);
				const uint32_t expected = (static_cast<uint32_t>(r) << 16)
					| (static_cast<uint32_t>(g) << 8) | b;
				if (target.Raw(x, y) != expected)
				{
					++wrong;
					ADD_FAILURE() << "(" << x << ", " << y << "): " << std::hex << target.Raw(x, y)
						<< ", expected " << expected;
				}
			}
	}
}
