// CPngImage and CPngImageEx draw exactly the pixels GDI+ draws: each draw is compared, byte
// for byte (the fourth byte included), with GDI+ drawing the same file into a twin target.
// The picture has a distinct colour in every pixel and every kind of alpha (0, 1, partial,
// 254, 255); the targets start from distinct pixels too.
#include <Picto.h>
#include <gtest/gtest.h>
#include <objidl.h>
#include <gdiplus.h>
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

const int kWidth = 23;    // odd sizes, so that parts run past the right and bottom edges
const int kHeight = 13;

uint32_t PicturePixel(int x, int y)
{
	static const BYTE alphas[] = { 0, 1, 37, 128, 200, 254, 255, 255 };
	const uint32_t a = alphas[(x + 3 * y) % 8];
	const uint32_t r = (x * 11 + 7) & 0xFF;
	const uint32_t g = (y * 19 + 3) & 0xFF;
	const uint32_t b = (x * 5 + y * 13 + 90) & 0xFF;
	return (a << 24) | (r << 16) | (g << 8) | b;
}

// Writes the picture as a PNG with GDI+'s own encoder (GDI+ is running once Picto has loaded
// an image). Returns the path, empty when it could not be written.
std::wstring WritePicture(const wchar_t* name)
{
	wchar_t dir[MAX_PATH];
	::GetTempPathW(MAX_PATH, dir);
	const std::wstring path = std::wstring(dir) + name;
	Gdiplus::Bitmap bitmap(kWidth, kHeight, PixelFormat32bppARGB);
	for (int y = 0; y < kHeight; ++y)
		for (int x = 0; x < kWidth; ++x)
			bitmap.SetPixel(x, y, Gdiplus::Color(PicturePixel(x, y)));
	// The PNG encoder of GDI+.
	const CLSID png = { 0x557CF406, 0x1A04, 0x11D3,
		{ 0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E } };
	if (bitmap.Save(path.c_str(), &png, NULL) != Gdiplus::Ok)
		return std::wstring();
	return path;
}

void FillDistinct(DibTarget& target)
{
	for (int y = 0; y < target.height(); ++y)
		for (int x = 0; x < target.width(); ++x)
			target.SetRaw(x, y, 0x11000000u * ((x + y) % 5) + 0x00010203u * (x * 7 + y * 3)
				+ 0x00402010u);
}

// The first pixel where the two targets differ, as text; empty when they are equal.
std::string Difference(const DibTarget& a, const DibTarget& b)
{
	for (int y = 0; y < a.height(); ++y)
		for (int x = 0; x < a.width(); ++x)
			if (a.Raw(x, y) != b.Raw(x, y))
			{
				char text[96];
				snprintf(text, sizeof(text), "(%d, %d): %08x, GDI+ %08x", x, y, a.Raw(x, y),
					b.Raw(x, y));
				return text;
			}
	return std::string();
}

// How a target is prepared before a draw: as it is, with a clip region, or with a moved
// origin.
enum TargetKind { kPlain, kClipped, kViewportOrigin, kWindowOrigin };

void Prepare(HDC hDC, TargetKind kind)
{
	switch (kind)
	{
	case kPlain:
		break;
	case kClipped:
	{
		HRGN region = ::CreateRectRgn(6, 4, 30, 17);
		HRGN hole = ::CreateRectRgn(12, 8, 15, 10);
		::CombineRgn(region, region, hole, RGN_DIFF);
		::SelectClipRgn(hDC, region);
		::DeleteObject(hole);
		::DeleteObject(region);
		break;
	}
	case kViewportOrigin:
		::SetViewportOrgEx(hDC, 5, -3, NULL);
		break;
	case kWindowOrigin:
		::SetWindowOrgEx(hDC, -4, 2, NULL);
		break;
	}
}

struct DrawCase
{
	const char* what;
	int form;         // 0 whole, 1 part, 2 scaled form
	int x, y, cx, cy, srcX, srcY, srcCx, srcCy;
};

const DrawCase kCases[] = {
	{ "whole", 0, 3, 2, 0, 0, 0, 0, 0, 0 },
	{ "whole, partly off the target", 0, -5, 12, 0, 0, 0, 0, 0, 0 },
	{ "part inside", 1, 4, 3, 9, 7, 5, 2, 0, 0 },
	{ "part past the right edge", 1, 2, 2, 12, 10, 16, 0, 0, 0 },
	{ "part past the bottom edge", 1, 2, 2, 10, 12, 3, 6, 0, 0 },
	{ "part before the left and top", 1, 6, 5, 10, 8, -3, -2, 0, 0 },
	{ "part wholly beside the picture", 1, 6, 5, 10, 8, 30, 0, 0, 0 },
	{ "part of one pixel", 1, 9, 9, 1, 1, 22, 12, 0, 0 },
	{ "empty part", 1, 9, 9, 0, 5, 0, 0, 0, 0 },
	{ "scaled form, unscaled", 2, 1, 1, 12, 11, 11, 2, 12, 11 },
	{ "scaled form, enlarged", 2, 1, 1, 30, 17, 2, 1, 10, 7 },
	{ "scaled form, reduced", 2, 3, 2, 9, 6, 0, 0, 23, 13 },
};

template<class Image>
bool DrawCaseWith(Image& image, CDC* pDC, const DrawCase& c)
{
	switch (c.form)
	{
	case 0: return image.DrawImage(pDC, c.x, c.y);
	case 1: return image.DrawImage(pDC, c.x, c.y, c.cx, c.cy, c.srcX, c.srcY);
	default: return image.DrawImage(pDC, c.x, c.y, c.cx, c.cy, c.srcX, c.srcY, c.srcCx, c.srcCy);
	}
}

// GDI+ drawing the case, as the image classes always did: a graphics object on the device
// context for the one draw, the source rectangle into the destination rectangle in pixels.
void DrawCaseWithGdiplus(Gdiplus::Image& image, HDC hDC, const DrawCase& c)
{
	Gdiplus::Graphics graphics(hDC);
	const int w = static_cast<int>(image.GetWidth());
	const int h = static_cast<int>(image.GetHeight());
	switch (c.form)
	{
	case 0:
		graphics.DrawImage(&image, Gdiplus::Rect(c.x, c.y, w, h), 0, 0, w, h, Gdiplus::UnitPixel);
		break;
	case 1:
		graphics.DrawImage(&image, Gdiplus::Rect(c.x, c.y, c.cx, c.cy), c.srcX, c.srcY, c.cx,
			c.cy, Gdiplus::UnitPixel);
		break;
	default:
		graphics.DrawImage(&image, Gdiplus::Rect(c.x, c.y, c.cx, c.cy), c.srcX, c.srcY, c.srcCx,
			c.srcCy, Gdiplus::UnitPixel);
		break;
	}
}

template<class Image, class Load>
void ExpectSameAsGdiplus(Load load, const std::wstring& path)
{
	Image image;
	ASSERT_TRUE(load(image));
	Gdiplus::Image reference(path.c_str());
	ASSERT_EQ(Gdiplus::Ok, reference.GetLastStatus());
	const TargetKind kinds[] = { kPlain, kClipped, kViewportOrigin, kWindowOrigin };
	for (TargetKind kind : kinds)
		for (const DrawCase& c : kCases)
		{
			SCOPED_TRACE(testing::Message() << c.what << ", target kind " << kind);
			DibTarget drawn(36, 24);
			DibTarget expected(36, 24);
			FillDistinct(drawn);
			FillDistinct(expected);
			{
				TargetDC dc(drawn);
				const int saved = ::SaveDC(drawn.dc());
				Prepare(drawn.dc(), kind);
				EXPECT_TRUE(DrawCaseWith(image, &dc, c));
				::RestoreDC(drawn.dc(), saved);
			}
			const int saved = ::SaveDC(expected.dc());
			Prepare(expected.dc(), kind);
			DrawCaseWithGdiplus(reference, expected.dc(), c);
			::RestoreDC(expected.dc(), saved);
			EXPECT_EQ("", Difference(drawn, expected));
		}
}

class PngPixels : public testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		// Loading any image starts GDI+ for the process.
		CPngImage starter;
		starter.LoadImage(::GetModuleHandle(NULL), L"WHITE4");
		s_path = WritePicture(L"picto_pixels.png");
	}
	static void TearDownTestSuite()
	{
		if (!s_path.empty())
			::DeleteFileW(s_path.c_str());
	}
	static std::wstring s_path;
};

std::wstring PngPixels::s_path;

} // namespace

TEST_F(PngPixels, EveryFormDrawsWhatGdiplusDraws)
{
	ASSERT_FALSE(s_path.empty());
	ExpectSameAsGdiplus<CPngImage>(
		[](CPngImage& image) { return image.LoadImage(s_path.c_str()); }, s_path);
	ExpectSameAsGdiplus<CPngImageEx>(
		[](CPngImageEx& image) { return image.LoadImage(NULL, s_path.c_str()); }, s_path);
}

TEST_F(PngPixels, CopiesAndReloadsDrawTheirOwnPicture)
{
	ASSERT_FALSE(s_path.empty());
	CPngImage image;
	ASSERT_TRUE(image.LoadImage(s_path.c_str()));
	DibTarget first(kWidth, kHeight, RGB(0, 0, 0));
	TargetDC firstDC(first);
	ASSERT_TRUE(image.DrawImage(&firstDC, 0, 0));   // the image now has its premultiplied copy

	// A copy made after that draws the same; the original destroyed and loaded with another
	// picture draws the new one.
	CPngImage copy(image);
	CPngImage assigned;
	assigned = image;
	ASSERT_TRUE(image.DestroyImage());
	ASSERT_TRUE(image.LoadImage(::GetModuleHandle(NULL), L"WHITE4"));
	DibTarget again(kWidth, kHeight, RGB(0, 0, 0));
	TargetDC againDC(again);
	ASSERT_TRUE(copy.DrawImage(&againDC, 0, 0));
	EXPECT_EQ("", Difference(again, first));
	again.Fill(RGB(0, 0, 0));
	ASSERT_TRUE(assigned.DrawImage(&againDC, 0, 0, kWidth, kHeight, 0, 0));
	EXPECT_EQ("", Difference(again, first));

	DibTarget white(6, 6, RGB(0, 0, 0));
	TargetDC whiteDC(white);
	ASSERT_TRUE(image.DrawImage(&whiteDC, 1, 1));
	EXPECT_TRUE(white.AllAre(1, 1, 5, 5, RGB(255, 255, 255)));
	EXPECT_EQ(RGB(0, 0, 0), white.At(5, 5));
	EXPECT_EQ(4, image.GetWidth());
}

TEST_F(PngPixels, DrawsKeepTheObjectCountAndDestroyGivesItBack)
{
	ASSERT_FALSE(s_path.empty());
	DibTarget target(40, 20);
	TargetDC dc(target);
	{
		CPngImage warm;   // the first drawing of the process may add objects of Wine's own
		ASSERT_TRUE(warm.LoadImage(s_path.c_str()));
		warm.DrawImage(&dc, 0, 0);
		warm.DrawImage(&dc, 0, 0, 30, 20, 0, 0, 10, 10);
	}
	const int before = LiveGdiObjects();
	CPngImage image;
	CPngImageEx imageEx;
	ASSERT_TRUE(image.LoadImage(s_path.c_str()));
	ASSERT_TRUE(imageEx.LoadImage(NULL, s_path.c_str()));
	image.DrawImage(&dc, 0, 0);
	imageEx.DrawImage(&dc, 0, 0);
	const int drawing = LiveGdiObjects();
	for (int i = 0; i < 500; ++i)
	{
		image.DrawImage(&dc, i % 20, 0, 10, 10, i % 15, 0);
		image.DrawImage(&dc, 0, 0, 30, 20, 0, 0, 10, 10);
		imageEx.DrawImage(&dc, i % 20, 0, 10, 10, i % 15, 0);
	}
	EXPECT_EQ(drawing, LiveGdiObjects());
	image.DestroyImage();
	imageEx.DestroyImage();
	EXPECT_EQ(before, LiveGdiObjects());
}
