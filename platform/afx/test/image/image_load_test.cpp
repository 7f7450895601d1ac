// CImage: bitmap resources, and image files and streams decoded through GDI+.
#include <atlimage.h>
#include <gtest/gtest.h>
#include <string>
#include "dib_target.h"
#include "res/image_test_res.h"

namespace {

// The fixtures are copied beside the test program by the build.
std::wstring Fixture(const wchar_t* name)
{
	// The path starts from the program file, not the current directory, so the tests can be run
	// from anywhere.
	wchar_t path[MAX_PATH];
	::GetModuleFileNameW(NULL, path, MAX_PATH);
	std::wstring dir(path);
	// Keeps everything up to and including the last separator. With no separator find_last_of
	// gives npos, npos + 1 wraps to 0, and the result is a relative path.
	dir.erase(dir.find_last_of(L"\\/") + 1);
	return dir + L"afx_image_fixtures\\" + name;
}

// Expected colours of rgb24.bmp and rgb.png (see res/make_fixtures.py).
COLORREF RgbFixturePixel(int x, int y)
{
	// Each row has a different strong channel and the other two grow by 10 a column, so flipped
	// rows, mirrored columns and swapped red and blue all show up. Pixel (3, 2) is (30, 30, 200).
	switch (y)
	{
	case 0: return RGB(200, 10 * x, 10 * x);
	case 1: return RGB(10 * x, 200, 10 * x);
	default: return RGB(10 * x, 10 * x, 200);
	}
}

void ExpectRgbFixture(const CImage& image)
{
	// The size is checked first, so that the loop below reads only pixels the image has.
	ASSERT_EQ(4, image.GetWidth());
	ASSERT_EQ(3, image.GetHeight());
	for (int y = 0; y < 3; ++y)
		for (int x = 0; x < 4; ++x)
			EXPECT_EQ(RgbFixturePixel(x, y), image.GetPixel(x, y)) << x << "," << y;
}

COLORREF PaletteFixturePixel(int x, int y)
{
	// The palette index counts along the rows, four to a row: (2, 1) is index 6, with the colour
	// (180, 75, 6).
	const int i = 4 * y + x;
	return RGB(i * 30, 255 - i * 30, i);
}

} // namespace

TEST(CImageResource, LoadsByNumberAndByNameAsBottomUpSections)
{
	const HINSTANCE module = ::GetModuleHandle(NULL);
	CImage byId;
	byId.LoadFromResource(module, IDB_RGB24);
	ASSERT_FALSE(byId.IsNull());
	EXPECT_TRUE(byId.IsDIBSection());
	EXPECT_EQ(24, byId.GetBPP());
	// Four pixels of 3 bytes make 12, already a multiple of 4. The sign is negative because the
	// next row down lies lower in memory.
	EXPECT_EQ(-12, byId.GetPitch());
	ExpectRgbFixture(byId);
	// The bits agree with the pixels: top row first, blue-green-red.
	const BYTE* top = static_cast<const BYTE*>(byId.GetBits());
	EXPECT_EQ(200, top[2]);
	EXPECT_EQ(0, top[1]);
	// Pixel (3, 2) is (30, 30, 200), and its blue byte comes first.
	const BYTE* bottomRight = static_cast<const BYTE*>(byId.GetPixelAddress(3, 2));
	EXPECT_EQ(200, bottomRight[0]);
	EXPECT_EQ(30, bottomRight[1]);

	CImage byName;
	byName.LoadFromResource(module, L"RGB24");
	ASSERT_FALSE(byName.IsNull());
	ExpectRgbFixture(byName);
}

TEST(CImageResource, IndexedBitmapKeepsItsColourTable)
{
	CImage image;
	image.LoadFromResource(::GetModuleHandle(NULL), IDB_PAL8);
	ASSERT_FALSE(image.IsNull());
	EXPECT_EQ(8, image.GetBPP());
	EXPECT_TRUE(image.IsIndexed());
	RGBQUAD entry = {};
	// Reads one entry starting at index 3: red 3 * 30 = 90, green 255 - 90 = 165, blue 3.
	image.GetColorTable(3, 1, &entry);
	EXPECT_EQ(90, entry.rgbRed);
	EXPECT_EQ(165, entry.rgbGreen);
	EXPECT_EQ(3, entry.rgbBlue);
	// The stored byte is the index itself, 4 * 1 + 1 = 5, not a colour.
	EXPECT_EQ(5, *static_cast<const BYTE*>(image.GetPixelAddress(1, 1)));
	EXPECT_EQ(PaletteFixturePixel(2, 1), image.GetPixel(2, 1));
}

TEST(CImageResource, MissingResourceLeavesTheImageAsItWas)
{
	CImage image;
	image.LoadFromResource(::GetModuleHandle(NULL), 9999);
	EXPECT_TRUE(image.IsNull());
	image.LoadFromResource(::GetModuleHandle(NULL), IDB_RGB24);
	// Keeping the handle shows that a failed load leaves the very same bitmap in place, not just
	// an equal one.
	HBITMAP held = image;
	image.LoadFromResource(::GetModuleHandle(NULL), L"NO_SUCH_BITMAP");
	EXPECT_EQ(held, static_cast<HBITMAP>(image));
	// Loading another one replaces the held bitmap without leaking it.
	image.LoadFromResource(::GetModuleHandle(NULL), IDB_PAL8);
	// GetObjectType gives 0 for a handle that no longer names a GDI object.
	EXPECT_EQ(0, ::GetObjectType(held));
	EXPECT_EQ(8, image.GetBPP());
}

TEST(CImageFile, DecodesEachKindOfFile)
{
	// The expected depth differs by kind: indexed files stay at 8 bits instead of being widened,
	// and the file with alpha comes out at 32.
	struct Case { const wchar_t* file; int bpp; bool alpha; };
	const Case cases[] = {
		{ L"rgb24.bmp", 24, false },
		{ L"rgb.png", 24, false },
		{ L"pal8.bmp", 8, false },
		{ L"pal8.gif", 8, false },
		{ L"alpha.png", 32, true },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.file);
		CImage image;
		ASSERT_EQ(S_OK, image.Load(Fixture(c.file).c_str()));
		EXPECT_TRUE(image.IsDIBSection());
		EXPECT_EQ(c.bpp, image.GetBPP());
		EXPECT_LT(image.GetPitch(), 0);   // bottom-up, as Create makes them
		if (c.bpp == 24)
			ExpectRgbFixture(image);
		if (c.bpp == 8)
		{
			for (int y = 0; y < 2; ++y)
				for (int x = 0; x < 4; ++x)
					EXPECT_EQ(PaletteFixturePixel(x, y), image.GetPixel(x, y)) << x << "," << y;
		}
		// An image with transparency is drawn blended by Draw.
		DibTarget target(4, 3, RGB(0, 0, 0));
		EXPECT_TRUE(image.Draw(target.dc(), 0, 0));
	}
}

TEST(CImageFile, AlphaChannelIsKeptAsStored)
{
	CImage image;
	ASSERT_EQ(S_OK, image.Load(Fixture(L"alpha.png").c_str()));
	ASSERT_EQ(32, image.GetBPP());
	// Read as a DWORD a pixel is 0xAARRGGBB. The colours are not multiplied by alpha: green at
	// alpha 0x80 stays 0xFF, where premultiplying would make it 0x80, and the pixel with alpha 0
	// keeps its white.
	struct { int x, y; DWORD bgra; } pixels[] = {
		{ 0, 0, 0xFFFF0000 }, { 1, 0, 0x8000FF00 }, { 2, 0, 0x400000FF }, { 3, 0, 0x00FFFFFF },
		{ 0, 1, 0xFF0A141E }, { 1, 1, 0xC828323C }, { 2, 1, 0x6446505A }, { 3, 1, 0x01646E78 },
	};
	for (const auto& p : pixels)
		EXPECT_EQ(p.bgra, *static_cast<const DWORD*>(image.GetPixelAddress(p.x, p.y)))
			<< p.x << "," << p.y;
}

TEST(CImageFile, StreamLoadAndFailures)
{
	// A stream over the bytes of rgb.png.
	HANDLE file = ::CreateFileW(Fixture(L"rgb.png").c_str(), GENERIC_READ, FILE_SHARE_READ, NULL,
		OPEN_EXISTING, 0, NULL);
	ASSERT_NE(INVALID_HANDLE_VALUE, file);
	const DWORD size = ::GetFileSize(file, NULL);
	// CreateStreamOnHGlobal needs a movable block, which is why the bytes are read through
	// GlobalLock.
	HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
	DWORD read = 0;
	::ReadFile(file, ::GlobalLock(block), size, &read, NULL);
	::GlobalUnlock(block);
	::CloseHandle(file);
	IStream* stream = NULL;
	// TRUE hands the block to the stream, which frees it on its last Release, so the test must not
	// free it.
	ASSERT_EQ(S_OK, ::CreateStreamOnHGlobal(block, TRUE, &stream));
	CImage image;
	EXPECT_EQ(S_OK, image.Load(stream));
	// The stream goes before the pixels are compared, so the image has to hold its own decoded
	// copy.
	stream->Release();
	ExpectRgbFixture(image);

	// Failures leave the image empty, whatever it held.
	EXPECT_NE(S_OK, image.Load(Fixture(L"garbage.png").c_str()));
	EXPECT_TRUE(image.IsNull());
	EXPECT_NE(S_OK, image.Load(Fixture(L"no-such-file.png").c_str()));
	// The casts choose between the path and the stream overload, which a bare NULL could not do.
	EXPECT_NE(S_OK, image.Load(static_cast<LPCTSTR>(NULL)));
	EXPECT_NE(S_OK, image.Load(static_cast<IStream*>(NULL)));
	EXPECT_TRUE(image.IsNull());
}
