// With the tests' renderer as "Sheen.dll" beside Picto: which operations go to the renderer,
// with what arguments, and which still draw with GDI.
#include <Picto.h>
#include <gtest/gtest.h>
#include <string>
#include "FakeSheenLog.h"
#include "dib_target.h"
#include "res/picto_test_res.h"

namespace {

HINSTANCE Module() { return ::GetModuleHandle(NULL); }

// Finds the renderer only among the modules already in the process and loads nothing itself, so it
// answers NULL until Picto has brought the library in. The lookup takes no reference either: the
// returned pointer holds only while the library stays loaded, which is why the callers ask again
// instead of keeping it.
FakeSheenLog* Log()
{
	HMODULE renderer = ::GetModuleHandleW(L"Sheen.dll");
	if (renderer == NULL)
		return NULL;
	typedef FakeSheenLog* (*GetLog)();
	GetLog get = reinterpret_cast<GetLog>(reinterpret_cast<void*>(
		::GetProcAddress(renderer, "FakeSheenGetLog")));
	return get != NULL ? get() : NULL;
}

// The calls recorded since the last Reset.
class Calls
{
public:
	Calls() { Reset(); }
	void Reset()
	{
		FakeSheenLog* log = Log();
		// The log itself is not cleared; a reset only remembers where it ends now. With the
		// renderer not loaded yet the start is 0, so that the calls made while it is first loaded
		// are counted too.
		m_start = log != NULL ? log->count : 0;
	}
	int Count(const char* op = NULL) const
	{
		int n = 0;
		FakeSheenLog* log = Log();
		for (int i = m_start; log != NULL && i < log->count; ++i)
			if (op == NULL || lstrcmpA(log->calls[i].op, op) == 0)
				++n;
		return n;
	}
	// The n-th call of that kind since the reset.
	const FakeSheenCall* Find(const char* op, int n = 0) const
	{
		FakeSheenLog* log = Log();
		// n goes down only on a matching name, because the comparison comes first in the
		// condition. Find("DrawImagePart", 1) passes over the first match and returns the second;
		// with too few matches the answer is NULL.
		for (int i = m_start; log != NULL && i < log->count; ++i)
			if (lstrcmpA(log->calls[i].op, op) == 0 && n-- == 0)
				return &log->calls[i];
		return NULL;
	}
private:
	int m_start;
};

// Borrows the target's DC. Without the Detach, CDC's own destructor would delete a DC that belongs
// to the target. Declare it after the target, so that it goes first.
class TargetDC : public CDC
{
public:
	explicit TargetDC(DibTarget& target) { Attach(target.dc()); }
	~TargetDC() { Detach(); }
};

// A drawing pass of a window, ended when the scope ends.
class Pass
{
public:
	explicit Pass(CWnd* pWnd) : m_pWnd(pWnd), m_began(CSheen::BeginDraw(pWnd)) {}
	// A refused pass has nothing to end, so EndDraw is called only after a BeginDraw that answered
	// true.
	~Pass() { if (m_began) CSheen::EndDraw(m_pWnd); }
	bool began() const { return m_began; }
private:
	CWnd* m_pWnd;
	bool m_began;
};

// Compares as many arguments as the list gives and leaves the rest of a[] unchecked. A missing
// call fails the test and ends this helper, but not the test that called it.
void ExpectArgs(const FakeSheenCall* call, std::initializer_list<int> values)
{
	ASSERT_NE(nullptr, call);
	int i = 0;
	for (int v : values)
	{
		EXPECT_EQ(v, call->a[i]) << call->op << " argument " << i;
		++i;
	}
}

} // namespace

TEST(SheenPresent, TheRendererIsFoundBesidePicto)
{
	// GetSheen has to come before Log, since it is what gets the library loaded and Log only finds
	// a loaded one.
	ASSERT_NE(nullptr, CSheen::GetSheen());
	ASSERT_NE(nullptr, Log());
	EXPECT_EQ(nullptr, CSheen::GetCurrentWnd());
	CWnd window;
	{
		// Made before the pass, or the BeginDraw call would lie in front of its start and not be
		// found. The inner scope ends the pass ahead of the next check of the current window.
		Calls calls;
		Pass pass(&window);
		ASSERT_TRUE(pass.began());
		EXPECT_EQ(&window, CSheen::GetCurrentWnd());
		EXPECT_EQ(&window, calls.Find("BeginDraw")->wnd);
	}
	EXPECT_EQ(nullptr, CSheen::GetCurrentWnd());

	// A pass the renderer refuses is no pass.
	Log()->beginAnswer = false;
	EXPECT_FALSE(CSheen::BeginDraw(&window));
	EXPECT_EQ(nullptr, CSheen::GetCurrentWnd());
	// The answers are shared by all tests of the process, so a changed one has to be put back
	// before the test ends.
	Log()->beginAnswer = true;
}

TEST(SheenPresent, BitImageUsesTheRendererOnlyDuringAPass)
{
	Calls calls;
	CBitImage image;
	image.LoadFromResource(Module(), IDB_STRIP5);
	const FakeSheenCall* load = calls.Find("LoadBitmapByID");
	ASSERT_NE(nullptr, load);
	EXPECT_EQ(nullptr, load->wnd);
	EXPECT_EQ(IDB_STRIP5, load->a[0]);
	EXPECT_FALSE(image.IsNull());   // the GDI bitmap is made as well
	image.LoadFromResource(Module(), L"GRID10");
	EXPECT_STREQ(L"GRID10", calls.Find("LoadBitmapByName")->text);
	// Back to the first resource, so that the image again has the key recorded in load, which is
	// compared further down.
	image.LoadFromResource(Module(), IDB_STRIP5);

	DibTarget target(60, 20, RGB(0, 0, 0));
	TargetDC dc(target);
	// Outside a pass: GDI.
	calls.Reset();
	// Source x 20 is the third 10-pixel cell of the strip, the one coloured RGB(0, 0, 200).
	EXPECT_TRUE(image.AlphaDrawImage(&dc, 0, 0, 10, 6, 20, 0, 255));
	EXPECT_EQ(0, calls.Count());
	EXPECT_EQ(RGB(0, 0, 200), target.At(5, 3));

	// During a pass: the renderer, with the image's key, and nothing drawn with GDI.
	target.Fill(RGB(0, 0, 0));
	CWnd window;
	// The window has no tie to the DC: an open pass alone sends the drawing to the renderer, and
	// the calls then carry the pass's window.
	Pass pass(&window);
	calls.Reset();
	EXPECT_TRUE(image.AlphaDrawImage(&dc, 1, 2, 10, 6, 20, 0, 90));
	const FakeSheenCall* part = calls.Find("DrawImagePart");
	ExpectArgs(part, { 1, 2, 10, 6, 20, 0 });
	EXPECT_EQ(&window, part->wnd);
	EXPECT_EQ(90, part->alpha);
	EXPECT_STREQ(load->key, part->key);

	EXPECT_TRUE(image.AlphaDrawImage(&dc, 1, 2, 20, 12, 20, 0, 10, 6, 80));
	ExpectArgs(calls.Find("DrawImageStretch"), { 1, 2, 20, 12, 20, 0, 10, 6 });
	EXPECT_TRUE(image.BlendDrawImage(&dc, 3, 4, 10, 6, 10, 0, RGB(255, 0, 255), 70));
	const FakeSheenCall* keyed = calls.Find("DrawImageKeyed");
	ExpectArgs(keyed, { 3, 4, 10, 6, 10, 0, 10, 6 });   // unstretched: the box size as source
	EXPECT_EQ(RGB(255, 0, 255), keyed->color);
	EXPECT_EQ(70, keyed->alpha);
	EXPECT_TRUE(image.TransDrawImage(&dc, 0, 0, 30, 12, 0, 0, 10, 6, RGB(1, 2, 3)));
	const FakeSheenCall* trans = calls.Find("DrawImageKeyed", 1);
	ExpectArgs(trans, { 0, 0, 30, 12, 0, 0, 10, 6 });
	EXPECT_EQ(255, trans->alpha);
	// BitBlt gives no size, so the whole 50 by 6 strip is expected from source 0, 0. It is the
	// second DrawImagePart since the reset, hence index 1.
	EXPECT_EQ(1, image.BitBlt(target.dc(), 5, 5, SRCCOPY));
	ExpectArgs(calls.Find("DrawImagePart", 1), { 5, 5, 50, 6, 0, 0 });
	EXPECT_TRUE(target.AllAre(0, 0, 60, 20, RGB(0, 0, 0)));

	// The renderer's answer is passed on.
	Log()->drawAnswer = false;
	EXPECT_FALSE(image.AlphaDrawImage(&dc, 0, 0, 128));
	// BitBlt answers with an int, so the renderer's false arrives as 0.
	EXPECT_EQ(0, image.BitBlt(target.dc(), 0, 0));
	Log()->drawAnswer = true;
}

TEST(SheenPresent, TilesOutsideTheClipBoxAreSkipped)
{
	CBitImage image;
	image.LoadFromResource(Module(), IDB_GRID10);
	DibTarget target(40, 40);
	TargetDC dc(target);
	CWnd window;
	Pass pass(&window);
	Calls calls;
	ASSERT_TRUE(image.DrawImageTile(&dc, 0, 0, 25, 25));
	// 25 pixels in steps of 10 need three tiles each way, so nine calls.
	ASSERT_EQ(9, calls.Count("DrawImagePart"));
	// Column by column, rows within a column; widths and heights 10, 10, 5.
	const int sizes[3] = { 10, 10, 5 };
	for (int i = 0; i < 9; ++i)
	{
		SCOPED_TRACE(i);
		const int col = i / 3;
		const int row = i % 3;
		// Call 5, for example, is column 1 and row 2: at 10, 20 with size 10 by 5. The last tiles
		// are cut, not shrunk, as their source still starts at 0, 0 with the smaller size.
		ExpectArgs(calls.Find("DrawImagePart", i), { 10 * col, 10 * row, sizes[col], sizes[row], 0, 0 });
		EXPECT_EQ(255, calls.Find("DrawImagePart", i)->alpha);
	}
	calls.Reset();
	// The clip box ends at y 10, so the row of tiles starting there only meets its edge and is
	// still drawn. Tiles at x 20 or y 20 lie beyond it and are left out.
	dc.IntersectClipRect(0, 0, 12, 10);
	ASSERT_TRUE(image.DrawImageTile(&dc, 0, 0, 25, 25));
	EXPECT_EQ(4, calls.Count("DrawImagePart"));   // tiles at x 0, 10 and y 0, 10 touch it
}

TEST(SheenPresent, OwnerBitmapAlwaysUsesTheRendererAndAnswersTrue)
{
	CWnd owner;
	Calls calls;
	CBitImageEx image;
	image.LoadFromResource(&owner, Module(), IDB_STRIP5);
	EXPECT_EQ(&owner, calls.Find("LoadBitmapByID")->wnd);
	DibTarget target(20, 20, RGB(0, 0, 0));
	TargetDC dc(target);
	// With the renderer answering false, the true results below show that the owner's class does
	// not pass its answer on, unlike CBitImage.
	Log()->drawAnswer = false;
	calls.Reset();
	EXPECT_TRUE(image.AlphaDrawImage(&dc, 0, 0, 255));   // outside any pass
	EXPECT_TRUE(image.TransDrawImage(&dc, 0, 0, RGB(255, 0, 255)));
	EXPECT_EQ(1, image.BitBlt(target.dc(), 0, 0));
	Log()->drawAnswer = true;
	EXPECT_EQ(&owner, calls.Find("DrawImagePart")->wnd);
	// One renderer call for each of the three drawings, though no pass is open.
	EXPECT_EQ(3, calls.Count());
	EXPECT_TRUE(target.AllAre(0, 0, 20, 20, RGB(0, 0, 0)));

	DWORD pixels[4] = { 0x11223344, 0, 0, 0 };
	calls.Reset();
	EXPECT_TRUE(CBitImageEx::D2DDrawCustomImage(&owner, 1, 2, 32, 32, pixels, 2, 2, 200));
	const FakeSheenCall* buffer = calls.Find("DrawPixelBuffer");
	// The last value is the first pixel of the buffer, which shows that the pixels themselves
	// arrive. The 2 by 2 buffer is stretched to 32 by 32.
	ExpectArgs(buffer, { 1, 2, 32, 32, 2, 2, 0x11223344 });
	EXPECT_EQ(&owner, buffer->wnd);
	EXPECT_EQ(200, buffer->alpha);
}

TEST(SheenPresent, PngImageSizesComeFromTheRenderer)
{
	Calls calls;
	CPngImage image;
	ASSERT_TRUE(image.LoadImage(Module(), L"STRIP64"));
	const FakeSheenCall* load = calls.Find("LoadResourceImage");
	ASSERT_NE(nullptr, load);
	EXPECT_EQ(nullptr, load->wnd);
	EXPECT_STREQ(L"PNG:STRIP64", load->key);
	// 77 and 33 are the sizes the renderer reports for any loaded image, held in the log's
	// imageWidth and imageHeight.
	EXPECT_EQ(77, image.GetWidth());
	EXPECT_EQ(33, image.GetHeight());
	EXPECT_FALSE(image.IsNull());

	// Outside a pass it draws with GDI+ from its own copy.
	DibTarget target(64, 8, RGB(0, 0, 0));
	TargetDC dc(target);
	calls.Reset();
	EXPECT_TRUE(image.DrawImage(&dc, 0, 0, 32, 8, 32, 0));
	EXPECT_EQ(RGB(0, 0, 255), target.At(3, 3));
	EXPECT_EQ(0, calls.Count());

	CWnd window;
	{
		Pass pass(&window);
		calls.Reset();
		// Without a size or source the image goes out as DrawImageAt, with the position alone; a
		// source part gives DrawImagePart, and a separate source size DrawImageStretch.
		EXPECT_TRUE(image.DrawImage(&dc, 4, 5));
		ExpectArgs(calls.Find("DrawImageAt"), { 4, 5 });
		EXPECT_TRUE(image.DrawImage(&dc, 1, 2, 3, 4, 5, 6));
		ExpectArgs(calls.Find("DrawImagePart"), { 1, 2, 3, 4, 5, 6 });
		EXPECT_TRUE(image.AlphaDrawImage(&dc, 1, 2, 3, 4, 5, 6, 7, 8, 99));
		ExpectArgs(calls.Find("DrawImageStretch"), { 1, 2, 3, 4, 5, 6, 7, 8 });
		EXPECT_EQ(99, calls.Find("DrawImageStretch")->alpha);
	}
	calls.Reset();
	image.DestroyImage();
	// The image is given up under the same key it was loaded with.
	EXPECT_STREQ(L"PNG:STRIP64", calls.Find("DestroyImage")->key);
	EXPECT_TRUE(image.IsNull());
}

TEST(SheenPresent, OwnerPngLivesOnlyInTheRenderer)
{
	CWnd owner;
	Calls calls;
	CPngImageEx image;
	EXPECT_TRUE(image.IsNull());
	ASSERT_TRUE(image.LoadImage(&owner, Module(), L"WHITE4"));
	EXPECT_EQ(&owner, calls.Find("LoadResourceImage")->wnd);
	EXPECT_FALSE(image.IsNull());
	EXPECT_EQ(77, image.GetWidth());
	EXPECT_EQ(33, image.GetHeight());

	DibTarget target(8, 8, RGB(0, 0, 0));
	TargetDC dc(target);
	calls.Reset();
	// No pass is open here; having an owner is enough to reach the renderer.
	EXPECT_TRUE(image.DrawImage(&dc, 0, 0));
	EXPECT_EQ(&owner, calls.Find("DrawImageAt")->wnd);
	EXPECT_TRUE(target.AllAre(0, 0, 8, 8, RGB(0, 0, 0)));   // no GDI+ copy to draw from

	image.DestroyImage();
	EXPECT_EQ(&owner, calls.Find("DestroyImage")->wnd);
	EXPECT_TRUE(image.IsNull());

	// The same object can load again after DestroyImage, this time from a file whose path is
	// handed over unchanged.
	ASSERT_TRUE(image.LoadImage(&owner, L"C:\\faces\\a.png"));
	EXPECT_STREQ(L"C:\\faces\\a.png", calls.Find("LoadImageFile")->text);
	EXPECT_FALSE(image.IsNull());
	image.DestroyImage();
}

TEST(SheenPresent, FontOnTheRenderer)
{
	CWnd owner;
	Calls calls;
	{
		// The inner scope destroys the font before the last check, while calls lives on outside it
		// to see the deletion.
		CDFontEx font;
		ASSERT_TRUE(font.CreateFont(&owner, L"宋体", 12, 400));
		const FakeSheenCall* create = calls.Find("CreateTextFont");
		ExpectArgs(create, { 12, 400 });
		EXPECT_STREQ(L"宋体", create->text);

		DibTarget target(10, 10);
		TargetDC dc(target);
		EXPECT_TRUE(font.DrawText(&dc, L"Hi", 3, 4, RGB(1, 2, 3), DT_CENTER));
		const FakeSheenCall* at = calls.Find("DrawTextAt");
		// 7 is the id the renderer gave the font; the position follows it.
		ExpectArgs(at, { 7, 3, 4 });
		EXPECT_STREQ(L"Hi", at->text);
		EXPECT_EQ(static_cast<UINT>(DT_CENTER), at->format);
		EXPECT_EQ(&owner, at->wnd);
	}
	// The object's renderer font goes with it.
	ExpectArgs(calls.Find("DeleteTextFont"), { 7 });
}

TEST(SheenPresent, LineBreakerOfTheRendererPath)
{
	CWnd owner;
	CDFontEx font;
	ASSERT_TRUE(font.CreateFont(&owner, L"宋体", 12, 400));
	DibTarget target(10, 10);
	TargetDC dc(target);
	struct Case
	{
		const char* name;
		const wchar_t* text;
		RECT rect;
		UINT format;
		std::initializer_list<const wchar_t*> lines;
	};
	// A Latin letter takes half the font height and a Chinese character all of it. At height 12,
	// 16 letters or 8 characters make 96 of the 100 pixels, and one more would pass the edge. A
	// second line would need 2 * 17 = 34 pixels, more than the 28 of the low rectangles. The
	// ellipsis counts as three letters, so 13 letters and the dots again make 96.
	const Case cases[] = {
		{ "16 Latin letters a line", L"ABCDEFGHIJKLMNOPQRSTU", { 0, 0, 100, 200 }, 0,
			{ L"ABCDEFGHIJKLMNOP", L"QRSTU" } },
		{ "8 Chinese characters a line", L"一二三四五六七八九十", { 0, 0, 100, 200 }, 0,
			{ L"一二三四五六七八", L"九十" } },
		{ "too low for a second line: ellipsis", L"ABCDEFGHIJKLMNOPQRSTU", { 0, 0, 100, 28 },
			DT_END_ELLIPSIS, { L"ABCDEFGHIJKLM..." } },
		{ "too low, no ellipsis", L"ABCDEFGHIJKLMNOPQRSTU", { 0, 0, 100, 28 }, 0,
			{ L"ABCDEFGHIJKLMNOP" } },
		{ "fits on one line", L"short", { 0, 0, 100, 28 }, DT_END_ELLIPSIS, { L"short" } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		Calls calls;
		RECT rect = c.rect;
		EXPECT_TRUE(font.DrawText(&dc, c.text, &rect, RGB(0, 0, 0), c.format));
		// Has to stop the test on a mismatch, since the loop below reads each expected call
		// without checking that it was found.
		ASSERT_EQ(static_cast<int>(c.lines.size()), calls.Count("DrawTextRect"));
		int i = 0;
		for (const wchar_t* line : c.lines)
		{
			const FakeSheenCall* call = calls.Find("DrawTextRect", i);
			EXPECT_STREQ(line, call->text);
			EXPECT_EQ(c.rect.top + i * 17, call->rect.top);   // height 12 plus 5 a line
			EXPECT_EQ(c.rect.bottom, call->rect.bottom);
			++i;
		}
	}

	// The static form breaks with the given height and frees its fonts.
	Calls calls;
	RECT rect = { 0, 0, 40, 200 };
	// At height 10 a letter is 5 wide: seven make 35, and the eighth would fill the width exactly,
	// which already breaks the line. The next line starts 10 + 5 lower.
	EXPECT_TRUE(CDFontEx::DrawText(&owner, &dc, 10, 400, L"abcdefghij", &rect, 0, 0));
	ASSERT_EQ(2, calls.Count("DrawTextRect"));
	EXPECT_STREQ(L"abcdefg", calls.Find("DrawTextRect")->text);   // the 8th reaches 40
	EXPECT_EQ(15, calls.Find("DrawTextRect", 1)->rect.top);
	// Only the temporary font is deleted here; the one created at the top is still alive.
	EXPECT_EQ(1, calls.Count("DeleteTextFont"));
}

// Runs last: after Delete the renderer is gone for the rest of the process.
TEST(SheenPresentZ, DeleteReleasesTheRendererForGood)
{
	// googletest runs suites in the order of their definition, so this one has to stay at the end
	// of the file: the tests above need the renderer.
	ASSERT_NE(nullptr, CSheen::GetSheen());
	// Keep the library loaded past Delete so that its log can still be read.
	wchar_t path[MAX_PATH];
	::GetModuleFileNameW(::GetModuleHandleW(L"Sheen.dll"), path, MAX_PATH);
	// Adds a reference of the test's own, given back at the end. Without it the log pointer could
	// be left dangling by Delete.
	HMODULE keep = ::LoadLibraryW(path);
	FakeSheenLog* log = Log();
	const int released = log->released;
	CSheen::Delete();
	EXPECT_EQ(released + 1, log->released);
	EXPECT_EQ(nullptr, CSheen::GetSheen());   // though the library is present
	EXPECT_EQ(nullptr, CSheen::m_pObject);
	CWnd window;
	EXPECT_FALSE(CSheen::BeginDraw(&window));
	::FreeLibrary(keep);
}
