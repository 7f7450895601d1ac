// CPngImage and CPngImageEx without a renderer (GDI+), and the PNG strips of CGIFImageEx.
#include <Picto.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdlib.h>
#include <string>
#include "dib_target.h"

namespace {

// The tests draw pictures into memory bitmaps and read the pixels back to judge loading, drawing,
// copying and frame stepping. Pictures come from the test module's own resources or from a fixture
// folder beside the program, and each draw goes through a TargetDC wrapped around a DibTarget.
// Unscaled opaque draws are compared exactly, while scaled or blended ones go through Near, since
// rounding may move a channel slightly. Pixels just outside the drawn area are checked too, so
// that a draw of the wrong size fails.
HINSTANCE Module() { return ::GetModuleHandle(NULL); }

class TargetDC : public CDC
{
public:
	// Borrows the target's device context, so the target must be declared before this object and
	// outlive it.
	explicit TargetDC(DibTarget& target) { Attach(target.dc()); }
	// The CDC destructor deletes a handle that is still attached, and this one belongs to the
	// target, so it is let go first.
	~TargetDC() { Detach(); }
};

// Cuts the running program's path after its last separator, so C:\out\t.exe gives
// C:\out\picto_fixtures\name whatever the current directory is. With no separator, npos + 1 is 0
// and the whole path is erased, which leaves a relative one.
std::wstring Fixture(const wchar_t* name)
{
	wchar_t path[MAX_PATH];
	::GetModuleFileNameW(NULL, path, MAX_PATH);
	std::wstring dir(path);
	dir.erase(dir.find_last_of(L"\\/") + 1);
	return dir + L"picto_fixtures\\" + name;
}

// Each channel is judged by itself and the slack is inclusive: with slack 2, 126 to 130 all match
// 128.
bool Near(COLORREF a, COLORREF b, int slack)
{
	return abs(GetRValue(a) - GetRValue(b)) <= slack && abs(GetGValue(a) - GetGValue(b)) <= slack
		&& abs(GetBValue(a) - GetBValue(b)) <= slack;
}

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// Expected colour of frame i in STRIP110. Frame 3 is (60, 195, 100) and frame 9 is (180, 75, 100),
// so a neighbouring frame drawn by mistake is 20 off in two channels, well beyond the slack used
// here.
COLORREF StripFrame(int i) { return RGB(20 * i, 255 - 20 * i, 100); }

} // namespace

TEST(PngImage, LoadsFromResourcesAndRefusesASecondLoad)
{
	CPngImage image;
	EXPECT_TRUE(image.IsNull());
	EXPECT_EQ(0, image.GetWidth());
	EXPECT_EQ(0, image.GetHeight());
	ASSERT_TRUE(image.LoadImage(Module(), L"STRIP64"));
	EXPECT_FALSE(image.IsNull());
	EXPECT_EQ(64, image.GetWidth());
	EXPECT_EQ(8, image.GetHeight());

	// A second load is refused and keeps the first image.
	EXPECT_FALSE(image.LoadImage(Module(), L"WHITE4"));
	// WHITE4 is 4 wide, so 64 shows that the refused load replaced nothing.
	EXPECT_EQ(64, image.GetWidth());
	EXPECT_FALSE(image.LoadImage(Fixture(L"strip64.png").c_str()));

	EXPECT_TRUE(image.DestroyImage());
	EXPECT_TRUE(image.IsNull());
	ASSERT_TRUE(image.LoadImage(Module(), L"WHITE4"));
	EXPECT_EQ(4, image.GetWidth());
}

// After each kind of failed load the object must still count as empty, and drawing from it must
// leave the target alone.
TEST(PngImage, FailedLoadsLeaveNothing)
{
	CPngImage image;
	EXPECT_FALSE(image.LoadImage(Module(), L"NO_SUCH_PNG"));
	EXPECT_TRUE(image.IsNull());
	EXPECT_FALSE(image.LoadImage(Module(), L"NOT_A_PNG"));   // bytes GDI+ cannot decode
	EXPECT_FALSE(image.LoadImage(Fixture(L"missing.png").c_str()));
	EXPECT_FALSE(image.LoadImage(static_cast<LPCTSTR>(NULL)));
	EXPECT_TRUE(image.IsNull());

	// An unusual grey fills the target, so even a black or white pixel drawn by mistake would show
	// at the end.
	DibTarget target(4, 4, RGB(9, 9, 9));
	TargetDC dc(target);
	EXPECT_FALSE(image.DrawImage(&dc, 0, 0));
	EXPECT_FALSE(image.DrawImage(&dc, 0, 0, 2, 2, 0, 0));
	EXPECT_FALSE(image.DrawImage(&dc, 0, 0, 2, 2, 0, 0, 4, 4));
	EXPECT_FALSE(image.AlphaDrawImage(&dc, 0, 0, 2, 2, 0, 0, 100));
	EXPECT_TRUE(image.AlphaDrawImage(&dc, 0, 0, 100));   // the whole-image form answers true
	EXPECT_TRUE(target.AllAre(0, 0, 4, 4, RGB(9, 9, 9)));
}

TEST(PngImage, LoadsFromAFile)
{
	CPngImage image;
	ASSERT_TRUE(image.LoadImage(Fixture(L"strip64.png").c_str()));
	DibTarget target(64, 8);
	TargetDC dc(target);
	ASSERT_TRUE(image.DrawImage(&dc, 0, 0));
	// The strip is red on the left and blue on the right, so opposite corners show that both
	// halves arrived in the right order.
	EXPECT_EQ(kRed, target.At(0, 0));
	EXPECT_EQ(kBlue, target.At(63, 7));
}

TEST(PngImage, TransparentPixelsLeaveTheBackground)
{
	CPngImage image;
	ASSERT_TRUE(image.LoadImage(Module(), L"HALFCLEAR"));
	const COLORREF back = RGB(200, 30, 60);
	DibTarget target(10, 10, back);
	TargetDC dc(target);
	ASSERT_TRUE(image.DrawImage(&dc, 1, 1));
	// The right and bottom bounds are exclusive: the 8 x 8 picture at (1, 1) has its green half in
	// columns 1 to 4 and its clear half in columns 5 to 8.
	EXPECT_TRUE(target.AllAre(1, 1, 5, 9, RGB(0, 255, 0)));
	EXPECT_TRUE(target.AllAre(5, 1, 9, 9, back));
	EXPECT_EQ(back, target.At(0, 0));
}

// The six-number form copies a part at its own size, and the eight-number form fits the source
// rectangle into the destination.
TEST(PngImage, PartNeverScalesAndScaledPartStretches)
{
	CPngImage image;
	ASSERT_TRUE(image.LoadImage(Module(), L"STRIP64"));
	DibTarget target(40, 20, RGB(0, 0, 0));
	TargetDC dc(target);
	// The right half of the strip, unscaled.
	ASSERT_TRUE(image.DrawImage(&dc, 2, 2, 32, 8, 32, 0));
	EXPECT_TRUE(target.AllAre(2, 2, 34, 10, kBlue));
	// The part is 32 wide from x = 2, so column 34 is the first one it must not touch, and row 10
	// likewise.
	EXPECT_EQ(RGB(0, 0, 0), target.At(34, 2));
	EXPECT_EQ(RGB(0, 0, 0), target.At(2, 10));

	// The left half scaled to 16 x 4: inner pixels are red (edges may blend when scaling).
	DibTarget scaled(20, 10, RGB(0, 0, 0));
	TargetDC scaledDC(scaled);
	ASSERT_TRUE(image.DrawImage(&scaledDC, 0, 0, 16, 4, 0, 0, 32, 8));
	EXPECT_TRUE(Near(kRed, scaled.At(8, 2), 8));
	EXPECT_TRUE(Near(kRed, scaled.At(2, 1), 8));
	// Both points lie outside the 16 x 4 destination, so they would change if the 32 x 8 source
	// were drawn at full size.
	EXPECT_EQ(RGB(0, 0, 0), scaled.At(18, 2));
	EXPECT_EQ(RGB(0, 0, 0), scaled.At(8, 7));
}

TEST(PngImage, ConstantAlphaScalesEveryPixel)
{
	CPngImage image;
	ASSERT_TRUE(image.LoadImage(Module(), L"WHITE4"));
	// White over black leaves each channel equal to the alpha itself, so 128 must read about 128
	// and 0 must leave the target black.
	struct { int alpha; int expected; } cases[] = { { 255, 255 }, { 128, 128 }, { 64, 64 }, { 0, 0 } };
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.alpha);
		DibTarget target(6, 6, RGB(0, 0, 0));
		TargetDC dc(target);
		EXPECT_TRUE(image.AlphaDrawImage(&dc, 1, 1, static_cast<BYTE>(c.alpha)));
		const COLORREF expected = RGB(c.expected, c.expected, c.expected);
		EXPECT_TRUE(Near(expected, target.At(1, 1), 2)) << std::hex << target.At(1, 1);
		EXPECT_TRUE(Near(expected, target.At(4, 4), 2));
		EXPECT_EQ(RGB(0, 0, 0), target.At(5, 5));
	}
	// A transparent pixel stays transparent at any alpha; the part and scaled forms.
	CPngImage half;
	ASSERT_TRUE(half.LoadImage(Module(), L"HALFCLEAR"));
	DibTarget target(10, 10, RGB(0, 0, 200));
	TargetDC dc(target);
	ASSERT_TRUE(half.AlphaDrawImage(&dc, 0, 0, 8, 8, 0, 0, 128));
	// Green at alpha 128 over blue 200 gives green 255 * 128 / 255 = 128 and blue 200 * 127 / 255,
	// about 100.
	EXPECT_TRUE(Near(RGB(0, 128, 100), target.At(1, 1), 2));
	EXPECT_EQ(RGB(0, 0, 200), target.At(6, 1));
	// Drawn over the blend just made; at 255 the opaque green must replace it completely, with no
	// blue left.
	ASSERT_TRUE(half.AlphaDrawImage(&dc, 0, 0, 8, 8, 0, 0, 8, 8, 255));   // equal sizes
	EXPECT_EQ(RGB(0, 255, 0), target.At(1, 1));
}

// Each source is destroyed before its copy is used, first for the copy constructor and then for
// assignment, so a copy that merely shared the picture would fail.
TEST(PngImage, CopiesHoldTheirOwnImage)
{
	CPngImage original;
	ASSERT_TRUE(original.LoadImage(Module(), L"STRIP64"));
	CPngImage copy(original);
	original.DestroyImage();
	EXPECT_TRUE(original.IsNull());
	EXPECT_EQ(64, copy.GetWidth());
	CPngImage assigned;
	assigned = copy;
	copy.DestroyImage();
	DibTarget target(64, 8);
	TargetDC dc(target);
	ASSERT_TRUE(assigned.DrawImage(&dc, 0, 0));
	EXPECT_EQ(kBlue, target.At(40, 4));
}

// The first argument of each load is NULL, so no renderer is involved and the object must load,
// refuse, draw and reload as CPngImage does.
TEST(PngImageEx, WithoutARendererBehavesAsThePlainImage)
{
	CPngImageEx image;
	EXPECT_TRUE(image.IsNull());
	ASSERT_TRUE(image.LoadImage(NULL, Module(), L"STRIP64"));
	EXPECT_FALSE(image.IsNull());
	EXPECT_EQ(64, image.GetWidth());
	EXPECT_FALSE(image.LoadImage(NULL, Module(), L"WHITE4"));
	DibTarget target(64, 8);
	TargetDC dc(target);
	ASSERT_TRUE(image.DrawImage(&dc, 0, 0, 32, 8, 32, 0));
	EXPECT_EQ(kBlue, target.At(0, 0));
	image.DestroyImage();
	EXPECT_TRUE(image.IsNull());
	ASSERT_TRUE(image.LoadImage(NULL, Fixture(L"strip64.png").c_str()));
	EXPECT_EQ(8, image.GetHeight());
}

// The last load argument is the frame height, and the frame count is the strip height divided by
// it, here 10 frames of 11 rows. A missing name, a height of 0 and an unknown resource are each
// refused and leave the strip empty.
TEST(GifStrip, FramesStackedVertically)
{
	CGIFImageEx strip;
	EXPECT_FALSE(strip.LoadFromResource(Module(), NULL, 11));
	EXPECT_FALSE(strip.LoadFromResource(Module(), L"STRIP110", 0));
	EXPECT_FALSE(strip.LoadFromResource(Module(), L"NO_SUCH_PNG", 11));
	EXPECT_TRUE(strip.IsNull());
	ASSERT_TRUE(strip.LoadFromResource(Module(), L"STRIP110", 11));
	EXPECT_EQ(10, strip.GetFrameCount());
	EXPECT_EQ(0, strip.GetCurrentIndex());
	// The strip refuses a second load until it is destroyed.
	EXPECT_FALSE(strip.LoadFromResource(Module(), L"STRIP110", 11));

	DibTarget target(40, 30, RGB(0, 0, 0));
	TargetDC dc(target);
	// Frame 3 is the part at (0, 33).
	ASSERT_TRUE(strip.DrawImageFrame(&dc, 0, 0, 3));
	EXPECT_TRUE(target.AllAre(0, 0, 32, 11, StripFrame(3)));
	EXPECT_EQ(RGB(0, 0, 0), target.At(0, 11));
	// Drawing a frame by its number does not move the current index.
	EXPECT_EQ(0, strip.GetCurrentIndex());

	// Drawing the current frame advances; the last frame wraps to 0.
	strip.SetCurrentIndex(9);
	// The form without a frame number draws the current frame and then steps on, here from 9 back
	// to 0.
	ASSERT_TRUE(strip.DrawImageFrame(&dc, 0, 12));
	EXPECT_TRUE(target.AllAre(0, 12, 32, 23, StripFrame(9)));
	EXPECT_EQ(0, strip.GetCurrentIndex());
	strip.SwitchNextIndex();
	EXPECT_EQ(1, strip.GetCurrentIndex());

	// Scaled: frame 1 into 16 x 6.
	DibTarget small(20, 10, RGB(0, 0, 0));
	TargetDC smallDC(small);
	ASSERT_TRUE(strip.DrawCurrentImageFrame(&smallDC, 0, 0, 16, 6));
	EXPECT_TRUE(Near(StripFrame(1), small.At(8, 3), 4));
	EXPECT_EQ(RGB(0, 0, 0), small.At(8, 7));
	// DrawCurrentImageFrame draws without stepping, unlike DrawImageFrame without a number.
	EXPECT_EQ(1, strip.GetCurrentIndex());

	strip.DestroyImage();
	EXPECT_TRUE(strip.IsNull());
	EXPECT_EQ(0, strip.GetFrameCount());
	EXPECT_EQ(0, strip.GetCurrentIndex());
}

TEST(GifStrip, IndexesOutsideTheFramesComeBackToTheFirst)
{
	CGIFImageEx strip;
	ASSERT_TRUE(strip.LoadFromResource(Module(), L"STRIP110", 11));
	ASSERT_EQ(10, strip.GetFrameCount());

	// An index set by the caller outside the frames moves on to frame 0, never past the
	// largest int into negative indexes.
	const int starts[] = { INT_MAX, INT_MAX - 1, 10, 9, -1, -7, INT_MIN };
	for (int start : starts)
	{
		SCOPED_TRACE(start);
		strip.SetCurrentIndex(start);
		strip.SwitchNextIndex();
		EXPECT_EQ(0, strip.GetCurrentIndex());
	}

	// Drawing from such an index draws nothing (the frame's offset would not fit in an int)
	// and still moves on to frame 0.
	DibTarget target(40, 30, RGB(0, 0, 0));
	TargetDC dc(target);
	const int outside[] = { INT_MAX, 10, -1, INT_MIN };
	for (int index : outside)
	{
		SCOPED_TRACE(index);
		EXPECT_FALSE(strip.DrawImageFrame(&dc, 0, 0, index));
		// The order matters: the two DrawCurrentImageFrame calls must leave the index outside, so
		// that DrawImageFrame still meets it, fails, and yet moves on to 0.
		strip.SetCurrentIndex(index);
		EXPECT_FALSE(strip.DrawCurrentImageFrame(&dc, 0, 0));
		EXPECT_FALSE(strip.DrawCurrentImageFrame(&dc, 0, 0, 16, 6));
		EXPECT_FALSE(strip.DrawImageFrame(&dc, 0, 0));
		EXPECT_EQ(0, strip.GetCurrentIndex());
	}
	EXPECT_TRUE(target.AllAre(0, 0, 40, 30, RGB(0, 0, 0)));
}

// The picture is 4 rows high, and 4 / 11 is 0 whole frames; the load itself still succeeds.
TEST(GifStrip, StripLowerThanOneFrameHasNoFrames)
{
	CGIFImageEx strip;
	ASSERT_TRUE(strip.LoadFromResource(Module(), L"WHITE4", 11));
	EXPECT_EQ(0, strip.GetFrameCount());
	strip.SwitchNextIndex();   // no division by the count
	EXPECT_EQ(0, strip.GetCurrentIndex());
}
