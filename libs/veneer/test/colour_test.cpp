// The skin colour model: conversions, recolouring of colours and of images, the singleton.
#include <Veneer.h>
#include "skin_info.h"
#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace {

using veneer_test::Skin;

// The process's render manager, set to a skin for the scope of a test.
class ScopedSkin
{
public:
	// The manager becomes the process singleton only while no other manager is alive, so the tests
	// build one of these per case inside the loop body and let it die before the next.
	explicit ScopedSkin(const tagSkinRenderInfo& info) { m_Manager.SetSkinRenderInfo(info); }
	CSkinRenderManager* operator->() { return &m_Manager; }
	CSkinRenderManager& manager() { return m_Manager; }

private:
	CSkinRenderManager m_Manager;
};

// One conversion of a single colour: the skin to install, the colour passed in and the exact
// colour expected back.
struct RenderCase
{
	const char* what;
	tagSkinRenderInfo skin;
	COLORREF input;
	COLORREF expected;
};

} // namespace

TEST(SkinColour, RenderColorOfAColour)
{
	// Half-lifted grey, traced: 128 has saturation 0 and brightness 128/255. An adjustment of 0.5
	// goes half the way to 1, giving saturation 0.5, and -0.5 halves the brightness, so the
	// largest channel is 64 and the smallest 32. Hue 203 lies 23/60 into its sector, so green is
	// 64 * (1 - 0.5 * 0.383) = 51.7, cut to 51. An adjustment of 0.0001 is too small to show in
	// the result but takes hue 203 out of the neutral case, where the input comes back untouched.
	const RenderCase cases[] = {
		{ "red under hue 120 turns green", Skin(120, 0.0, 0.0), RGB(255, 0, 0), RGB(0, 255, 0) },
		{ "grey lifted in saturation, halved in brightness", Skin(203, 0.5, -0.5),
			RGB(128, 128, 128), RGB(32, 51, 64) },
		{ "the neutral skin keeps any colour", Skin(203, 0.0, 0.0), RGB(12, 200, 99),
			RGB(12, 200, 99) },
		{ "hue 203 with an adjustment recolours", Skin(203, 0.0, 0.0001), RGB(255, 0, 0),
			RGB(0, 157, 255) },
		{ "a single colour is recoloured even when it is the key", Skin(203, 0.0, 0.0001),
			RGB(255, 0, 255), RGB(0, 157, 255) },
		{ "grey stays grey without a saturation adjustment", Skin(30, 0.0, 0.0),
			RGB(100, 100, 100), RGB(100, 100, 100) },
		{ "black stays black", Skin(300, 0.0, 0.0), RGB(0, 0, 0), RGB(0, 0, 0) },
	};
	for (const RenderCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		ScopedSkin skin(c.skin);
		EXPECT_EQ(c.expected, skin->RenderColor(c.input));
	}
}

TEST(SkinColour, RenderColorOfSaturationAndBrightness)
{
	struct Case { const char* what; tagSkinRenderInfo skin; double s, b; COLORREF expected; };
	// This overload has no input colour to hand back, so the default skin still supplies hue 203
	// here. For 0.99 and 0.42 the largest channel is 0.42 * 255 = 107.1, the smallest one
	// hundredth of that, and green 107.1 * (1 - 0.99 * 0.383) = 66.5, all truncated. In the last
	// case 0.5 moves half the way to 1, and 0.75 * 255 = 191.25 gives 191.
	const Case cases[] = {
		{ "the splitter's bar under the default skin", Skin(203, 0, 0), 0.99, 0.42, RGB(1, 66, 107) },
		{ "the menu separator under the default skin", Skin(203, 0, 0), 0.95, 0.90, RGB(11, 145, 229) },
		{ "the combo border under the default skin", Skin(203, 0, 0), 0.77, 0.65, RGB(38, 116, 165) },
		{ "hue 0, full colour", Skin(0, 0, 0), 1.0, 1.0, RGB(255, 0, 0) },
		{ "a positive brightness adjustment moves towards white", Skin(0, 0, 0.5), 1.0, 0.5,
			RGB(191, 0, 0) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		ScopedSkin skin(c.skin);
		EXPECT_EQ(c.expected, skin->RenderColor(c.s, c.b));
	}
}

TEST(SkinColour, RGBToHSB)
{
	struct Case { COLORREF colour; WORD h; double s, b; };
	// Hue runs from 0 to 360 inclusive, so red can appear at either end. Greys and black have no
	// hue and report 0, and black also reports saturation 0 although its largest channel, the
	// usual divisor, is zero.
	const Case cases[] = {
		{ RGB(255, 0, 1), 360, 1.0, 1.0 },      // the truncation lands a blue-tinged red on 360
		{ RGB(255, 0, 0), 0, 1.0, 1.0 },
		{ RGB(0, 255, 0), 120, 1.0, 1.0 },
		{ RGB(0, 0, 255), 240, 1.0, 1.0 },
		{ RGB(255, 255, 0), 60, 1.0, 1.0 },
		{ RGB(0, 0, 0), 0, 0.0, 0.0 },
		{ RGB(255, 255, 255), 0, 0.0, 1.0 },
		{ RGB(128, 128, 128), 0, 0.0, 128 / 255.0 },
		{ RGB(255, 0, 255), 300, 1.0, 1.0 },
	};
	CSkinRenderManager manager;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << std::hex << c.colour);
		const COLORHSB hsb = manager.RGBToHSB(c.colour);
		EXPECT_EQ(c.h, hsb.H);
		EXPECT_DOUBLE_EQ(c.s, hsb.S);
		EXPECT_DOUBLE_EQ(c.b, hsb.B);
	}
}

TEST(SkinColour, HSBToRGBClampsItsInputs)
{
	struct Case { const char* what; WORD h; double s, b; COLORREF expected; };
	// Out-of-range input is pulled to the nearest limit, and channels are truncated, not rounded:
	// 0.5 * 255 = 127.5 gives 127. NaN needs its own case because it fails every ordered
	// comparison, so a plain range check would not catch it.
	const Case cases[] = {
		{ "no saturation is grey, truncated", 77, 0.0, 0.5, RGB(127, 127, 127) },
		{ "saturation above 1 counts as 1", 0, 7.0, 1.0, RGB(255, 0, 0) },
		{ "brightness below 0 counts as 0", 120, 1.0, -3.0, RGB(0, 0, 0) },
		{ "brightness above 1 counts as 1", 120, 1.0, 2.0, RGB(0, 255, 0) },
		{ "a hue above 360 is red", 999, 1.0, 1.0, RGB(255, 0, 0) },
		{ "hue 360 is red", 360, 1.0, 1.0, RGB(255, 0, 0) },
		{ "sector 4", 240, 1.0, 1.0, RGB(0, 0, 255) },
		{ "sector 5", 300, 1.0, 1.0, RGB(255, 0, 255) },
		{ "a saturation that is not a number counts as 0", 0, NAN, 1.0, RGB(255, 255, 255) },
	};
	CSkinRenderManager manager;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		const COLORRGB rgb = manager.HSBToRGB(c.h, c.s, c.b);
		EXPECT_EQ(c.expected, RGB(rgb.R, rgb.G, rgb.B));
	}
}

TEST(SkinColour, CompoundColorKeepsTheGivenHue)
{
	// The skin's hue differs from the one passed in, so a result with any red or blue would show
	// that the skin's hue had leaked in. Only the adjustment applies: brightness 1 halves to 0.5,
	// and green becomes 127.
	ScopedSkin skin(Skin(300, 0.0, -0.5));
	const COLORRGB rgb = skin->CompoundColor(120, 1.0, 1.0);
	EXPECT_EQ(RGB(0, 127, 0), RGB(rgb.R, rgb.G, rgb.B));
}

TEST(SkinColour, OutsideSkinSettingsAreClamped)
{
	struct Case { const char* what; tagSkinRenderInfo given; tagSkinRenderInfo kept; };
	// Each field is corrected on its own: a bad saturation adjustment leaves the hue and the
	// brightness adjustment as given.
	const Case cases[] = {
		{ "hue above 360", Skin(4000, 0.2, 0.3), Skin(360, 0.2, 0.3) },
		{ "adjustments beyond one", Skin(100, 5.0, -7.0), Skin(100, 1.0, -1.0) },
		{ "an adjustment that is not a number", Skin(100, NAN, 0.5), Skin(100, 0.0, 0.5) },
		{ "in range", Skin(0, -1.0, 1.0), Skin(0, -1.0, 1.0) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		CSkinRenderManager manager;
		manager.SetSkinRenderInfo(c.given);
		const tagSkinRenderInfo kept = manager.GetSkinRenderInfo();
		EXPECT_EQ(c.kept.wColorH, kept.wColorH);
		// Exact comparison is right here because values are either kept or replaced by a limit,
		// never computed. A NaN left in place would fail, since it equals nothing, itself
		// included.
		EXPECT_EQ(c.kept.dRectifyS, kept.dRectifyS);
		EXPECT_EQ(c.kept.dRectifyB, kept.dRectifyB);
	}
}

TEST(SkinColour, TheFirstInstanceIsTheSingleton)
{
	// The test needs a process with no live manager; one left over from elsewhere would already
	// hold the singleton's place.
	ASSERT_EQ(nullptr, CSkinRenderManager::GetInstance());
	{
		CSkinRenderManager first;
		EXPECT_EQ(&first, CSkinRenderManager::GetInstance());
		first.SetSkinRenderInfo(Skin(10, 0.1, 0.2));
		// Default construction, copying and assignment all happen while the first manager lives,
		// and none of them may take over its place.
		CSkinRenderManager second;
		CSkinRenderManager copy(first);
		CSkinRenderManager assigned;
		assigned = first;
		EXPECT_EQ(&first, CSkinRenderManager::GetInstance());
		EXPECT_EQ(10, copy.GetSkinRenderInfo().wColorH);
		EXPECT_EQ(0.2, assigned.GetSkinRenderInfo().dRectifyB);
		// A later manager starts from the default skin and does not pick up the settings of the
		// singleton.
		const tagSkinRenderInfo fresh = second.GetSkinRenderInfo();
		EXPECT_EQ(203, fresh.wColorH);
		EXPECT_EQ(0.0, fresh.dRectifyS);
		EXPECT_EQ(0.0, fresh.dRectifyB);
	}
	// Locals die in reverse order, so the first manager goes last and must clear the instance
	// pointer as it does.
	EXPECT_EQ(nullptr, CSkinRenderManager::GetInstance());
}

// ---------------------------------------------------------------------------------------------
// Images

namespace {

// A strip of five frames, each painted in a colour of its own, with the key colour in the
// corners of every frame: the shape of a skinned button's strip.
const int kFrameWidth = 6;
const int kStripHeight = 4;
const COLORREF kFrameColours[5] = { RGB(30, 90, 160), RGB(10, 50, 100), RGB(200, 200, 200),
	RGB(80, 160, 230), RGB(128, 128, 128) };

// The column is reduced to its place within a frame, so x = 5 and x = 6 are both corners on the
// top row: the right edge of frame 0 and the left edge of frame 1.
bool IsCorner(int x, int y)
{
	const int fx = x % kFrameWidth;
	return (fx == 0 || fx == kFrameWidth - 1) && (y == 0 || y == kStripHeight - 1);
}

// Valid for x from 0 to 29; integer division picks the frame, so x = 13 falls in frame 2.
COLORREF StripColourAt(int x, int y)
{
	return IsCorner(x, y) ? RGB(255, 0, 255) : kFrameColours[x / kFrameWidth];
}

void FillStrip(CImage& image)
{
	for (int y = 0; y < image.GetHeight(); ++y)
		for (int x = 0; x < image.GetWidth(); ++x)
			image.SetPixel(x, y, StripColourAt(x, y));
}

// Reads the stored bits directly where it can, so the tests see what recolouring wrote to memory.
// Pending GDI drawing is flushed first, because GDI may batch calls and the bits could otherwise
// be stale.
COLORREF PixelOf(CImage& image, int x, int y)
{
	::GdiFlush();
	const BYTE* p = static_cast<const BYTE*>(image.GetPixelAddress(x, y));
	switch (image.GetBPP())
	{
	case 16:
	{
		const WORD w = *reinterpret_cast<const WORD*>(p);
		// Repeats the top bits of a 5-bit channel in the low ones, so 31 becomes 255, 0 stays 0
		// and 20 becomes 160 + 5 = 165. The key colour therefore reads back exactly, even at 16
		// bits.
		auto widen = [](UINT v) { return BYTE((v << 3) | (v >> 2)); };
		return RGB(widen((w >> 10) & 0x1F), widen((w >> 5) & 0x1F), widen(w & 0x1F));
	}
	case 24:
	case 32:
		// Pixels are stored blue, green, red in memory.
		return RGB(p[2], p[1], p[0]);
	default:
		return image.GetPixel(x, y);
	}
}

} // namespace

TEST(SkinColour, RenderImageKeepsTheKeyColourAndAlpha)
{
	const tagSkinRenderInfo skin = Skin(120, 0.2, -0.1);
	struct Case { const char* what; int height; int bpp; };
	// A negative height makes CImage create a top-down bitmap, which reverses the row order in
	// memory.
	const Case cases[] = {
		{ "32 bits, bottom-up", kStripHeight, 32 },
		{ "32 bits, top-down", -kStripHeight, 32 },
		{ "24 bits, bottom-up", kStripHeight, 24 },
		{ "24 bits, top-down", -kStripHeight, 24 },
		{ "16 bits (5-5-5)", kStripHeight, 16 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		CImage image;
		ASSERT_TRUE(image.Create(5 * kFrameWidth, c.height, c.bpp));
		FillStrip(image);
		// Expected results start from the stored colours, not the painted ones: a 5-bit channel
		// cannot hold 30, for example.
		std::vector<COLORREF> before;
		for (int y = 0; y < kStripHeight; ++y)
			for (int x = 0; x < 5 * kFrameWidth; ++x)
				before.push_back(PixelOf(image, x, y));
		if (c.bpp == 32)
		{
			// Give every pixel its own alpha byte, which recolouring must not touch.
			::GdiFlush();
			// The values are distinct, since y stays below 8, and fit a byte: the largest is 29 *
			// 8 + 3 = 235.
			for (int y = 0; y < kStripHeight; ++y)
				for (int x = 0; x < 5 * kFrameWidth; ++x)
					static_cast<BYTE*>(image.GetPixelAddress(x, y))[3] = BYTE(x * 8 + y);
		}

		ScopedSkin render(skin);
		render->RenderImage(image);

		for (int y = 0; y < kStripHeight; ++y)
			for (int x = 0; x < 5 * kFrameWidth; ++x)
			{
				SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
				const COLORREF was = before[y * 5 * kFrameWidth + x];
				const COLORREF now = PixelOf(image, x, y);
				if (IsCorner(x, y))
				{
					EXPECT_EQ(RGB(255, 0, 255), now);
				}
				else if (c.bpp == 16)
				{
					// Only the top five bits of each channel survive storage, so the low three are
					// masked off on both sides.
					EXPECT_EQ(render->RenderColor(was) & 0xF8F8F8, now & 0xF8F8F8);
				}
				else
				{
					EXPECT_EQ(render->RenderColor(was), now);
				}
				if (c.bpp == 32)
				{
					EXPECT_EQ(BYTE(x * 8 + y), static_cast<BYTE*>(image.GetPixelAddress(x, y))[3]);
				}
			}
		// The frames really changed: hue 120 is green.
		const COLORREF frame0 = PixelOf(image, 2, 1);
		// The loop above compares against RenderColor, so it would also pass if neither function
		// changed anything. Frame 0 starts with blue as its largest channel, which makes a
		// dominant green proof of recolouring.
		EXPECT_GT(GetGValue(frame0), GetRValue(frame0));
		EXPECT_GT(GetGValue(frame0), GetBValue(frame0));
	}
}

TEST(SkinColour, RenderImageOfAnIndexedImageChangesOnlyItsColourTable)
{
	CImage image;
	ASSERT_TRUE(image.Create(4, 2, 8));
	RGBQUAD table[256] = {};
	table[0] = { 200, 100, 50, 0 };     // blue, green, red
	table[1] = { 255, 0, 255, 0 };      // the key
	table[2] = { 90, 90, 90, 0 };
	image.SetColorTable(0, 256, table);
	::GdiFlush();
	// With one byte per pixel, these bytes are indices into the table. The pointer is kept so the
	// same bytes can be checked after recolouring.
	BYTE* row0 = static_cast<BYTE*>(image.GetPixelAddress(0, 0));
	row0[0] = 0; row0[1] = 1; row0[2] = 2; row0[3] = 0;

	// Zero adjustments alone do not make a skin neutral; hue 0 still recolours.
	ScopedSkin render(Skin(0, 0.0, 0.0));
	render->RenderImage(image);

	RGBQUAD after[3];
	image.GetColorTable(0, 3, after);
	EXPECT_EQ(render->RenderColor(RGB(50, 100, 200)), RGB(after[0].rgbRed, after[0].rgbGreen, after[0].rgbBlue));
	EXPECT_EQ(RGB(255, 0, 255), RGB(after[1].rgbRed, after[1].rgbGreen, after[1].rgbBlue));
	EXPECT_EQ(RGB(90, 90, 90), RGB(after[2].rgbRed, after[2].rgbGreen, after[2].rgbBlue));
	::GdiFlush();
	EXPECT_EQ(0, row0[0]);
	EXPECT_EQ(1, row0[1]);
	EXPECT_EQ(2, row0[2]);
}

TEST(SkinColour, RenderImageUnderTheNeutralSkinAndOfAnEmptyImage)
{
	// At 24 bits the painted colours are stored exactly, so they can be compared without a
	// snapshot.
	CImage image;
	ASSERT_TRUE(image.Create(5 * kFrameWidth, kStripHeight, 24));
	FillStrip(image);
	{
		ScopedSkin neutral(Skin(203, 0.0, 0.0));
		neutral->RenderImage(image);
		// Row 1 holds no corners, so this covers the frame colours only.
		for (int x = 0; x < 5 * kFrameWidth; ++x)
			EXPECT_EQ(StripColourAt(x, 1), PixelOf(image, x, 1));
	}
	CImage empty;
	// A skin that does recolour, so that the empty image is not skipped merely because the skin is
	// neutral. The neutral manager has already gone out of scope, leaving this one as the
	// singleton.
	ScopedSkin render(Skin(10, 0.5, 0.5));
	render->RenderImage(empty);
	EXPECT_TRUE(empty.IsNull());
}

TEST(SkinColour, RenderImageOfADeviceContextRecoloursItsSection)
{
	CImage image;
	ASSERT_TRUE(image.Create(5 * kFrameWidth, kStripHeight, 32));
	FillStrip(image);
	ScopedSkin render(Skin(120, 0.0, 0.0));
	// CImage selects its bitmap into the context it returns, which is how RenderImage can reach
	// the pixels from a context alone. Each GetDC needs its ReleaseDC.
	HDC hDC = image.GetDC();
	render->RenderImage(CDC::FromHandle(hDC));
	image.ReleaseDC();
	EXPECT_EQ(render->RenderColor(kFrameColours[1]), PixelOf(image, kFrameWidth + 2, 1));
	EXPECT_EQ(RGB(255, 0, 255), PixelOf(image, 0, 0));
	// A null context must be accepted quietly; returning at all is the whole check.
	render->RenderImage(static_cast<CDC*>(NULL));
}
