// Nine-part frames: border sizes, placing a window inside, and the pixels of a drawn frame
// (corners, tiled edges with the last tile cut), failed pieces, recolouring and the key.
#include <Veneer.h>
#include <dib_target.h>
#include <gtest/gtest.h>

namespace {

const COLORREF kBack = RGB(1, 2, 3);
const COLORREF kMark = RGB(250, 250, 20);
const COLORREF kTL = RGB(200, 30, 30), kTM = RGB(30, 160, 40), kTR = RGB(40, 40, 210);
const COLORREF kML = RGB(120, 60, 10), kMR = RGB(10, 120, 130);
const COLORREF kBL = RGB(150, 20, 150), kBM = RGB(90, 90, 90), kBR = RGB(20, 200, 200);

tagEncircleResource FixtureNames()
{
	tagEncircleResource names = { L"FRAME_TL", L"FRAME_TM", L"FRAME_TR", L"FRAME_ML",
		L"FRAME_MR", L"FRAME_BL", L"FRAME_BM", L"FRAME_BR" };
	return names;
}

HINSTANCE TestModule() { return ::GetModuleHandleW(NULL); }

// What the fixture frame shows at a point of its top row band (y = top + 2) and of its left
// column band (x = left + 1), from the piece sizes: TL 5 x 6, TM 3 x 6, TR 4 x 6, ML 3 x 2,
// BL 5 x 4, and the markers at the start of every edge tile. The corners are drawn last, TR
// over TL where they meet.
COLORREF ExpectedTop(int x, const CRect& rc)
{
	if (x < rc.left || x >= rc.right) return kBack;
	if (x >= rc.right - 4) return kTR;
	if (x < rc.left + 5) return kTL;
	return ((x - (rc.left + 5)) % 3 == 0) ? kMark : kTM;
}

COLORREF ExpectedLeft(int y, const CRect& rc)
{
	if (y < rc.top || y >= rc.bottom) return kBack;
	if (y >= rc.bottom - 4) return kBL;
	if (y < rc.top + 6) return kTL;
	return ((y - (rc.top + 6)) % 2 == 0) ? kMark : kML;
}

const SIZE kSizes[] = { { 7, 12 }, { 9, 10 }, { 10, 11 }, { 12, 13 }, { 20, 21 }, { 25, 17 },
	{ 40, 40 } };

template<class Frame>
void ExpectFixtureFrame(Frame& frame, bool bPng)
{
	for (const SIZE& size : kSizes)
	{
		SCOPED_TRACE(testing::Message() << "frame " << size.cx << " x " << size.cy);
		DibTarget target(60, 60, kBack);
		CRect rc(10, 10, 10 + size.cx, 10 + size.cy);
		EXPECT_TRUE(frame.DrawEncircleFrame(CDC::FromHandle(target.dc()), rc));
		for (int x = 0; x < 60; ++x)
		{
			SCOPED_TRACE(testing::Message() << "top band x " << x);
			EXPECT_EQ(ExpectedTop(x, rc), target.At(x, rc.top + 2));
		}
		for (int y = 0; y < 60; ++y)
		{
			SCOPED_TRACE(testing::Message() << "left band y " << y);
			EXPECT_EQ(ExpectedLeft(y, rc), target.At(rc.left + 1, y));
		}
		// The right edge's tiles (MR, 2 x 3, from below TR to above BR) and the bottom edge.
		if (size.cy >= 12)
		{
			EXPECT_EQ(kMark, target.At(rc.right - 1, rc.top + 6));
			EXPECT_EQ(kMR, target.At(rc.right - 1, rc.top + 7));
		}
		if (size.cy >= 14)
		{
			EXPECT_EQ(kMark, target.At(rc.right - 2, rc.top + 9));
		}
		if (size.cx >= 12)
		{
			EXPECT_EQ(kMark, target.At(rc.left + 5, rc.bottom - 1));
			EXPECT_EQ(kBM, target.At(rc.left + 6, rc.bottom - 4));
		}
		if (size.cx >= 12 && size.cy >= 12)
		{
			EXPECT_EQ(kBack, target.At(rc.left + 5, rc.top + 6));   // inside stays untouched
		}
		if (!bPng)
		{
			EXPECT_EQ(kBR, target.At(rc.right - 1, rc.bottom - 1));
		}
		else
		{
			// The PNG corner BR is half transparent over the background.
			const COLORREF c = target.At(rc.right - 1, rc.bottom - 1);
			EXPECT_NEAR((20 * 128 + 1 * 127) / 255, GetRValue(c), 2);
			EXPECT_NEAR((200 * 128 + 2 * 127) / 255, GetGValue(c), 2);
		}
	}
}

// Runs the draw on a thread of its own so that a loop that never ends fails the test instead
// of hanging it.
template<class Frame>
bool DrawsWithin(Frame& frame, DibTarget& target, CRect rc, DWORD dwTimeOut = 10000)
{
	struct Job
	{
		Frame* pFrame;
		HDC hDC;
		CRect rc;
		static DWORD WINAPI Run(LPVOID p)
		{
			Job* pJob = static_cast<Job*>(p);
			pJob->pFrame->DrawEncircleFrame(CDC::FromHandle(pJob->hDC), pJob->rc);
			return 0;
		}
	};
	Job job = { &frame, target.dc(), rc };
	HANDLE hThread = ::CreateThread(NULL, 0, Job::Run, &job, 0, NULL);
	const bool bDone = ::WaitForSingleObject(hThread, dwTimeOut) == WAIT_OBJECT_0;
	if (!bDone) ::TerminateThread(hThread, 1);
	::CloseHandle(hThread);
	return bDone;
}

} // namespace

TEST(EncircleFrame, BordersAndPlacementFromThePieces)
{
	CEncircleBMP frame;
	tagEncircleInfo info;
	frame.GetEncircleInfo(info);
	EXPECT_EQ(0, info.nTBorder);

	tagEncircleResource names = FixtureNames();
	EXPECT_TRUE(frame.InitEncircleResource(names, TestModule()));
	frame.GetEncircleInfo(info);
	EXPECT_EQ(6, info.nTBorder);
	EXPECT_EQ(4, info.nBBorder);
	EXPECT_EQ(3, info.nLBorder);
	EXPECT_EQ(2, info.nRBorder);

	CRect rcFrame(0, 0, 100, 50), rcInside;
	EXPECT_TRUE(frame.GetEncircleRect(rcFrame, rcInside));
	EXPECT_EQ(CRect(3, 6, 98, 46), rcInside);

	CEncirclePNG png;
	EXPECT_TRUE(png.InitEncircleResource(names, TestModule()));
	png.GetEncircleInfo(info);
	EXPECT_EQ(6, info.nTBorder);
	EXPECT_EQ(4, info.nBBorder);
	EXPECT_EQ(3, info.nLBorder);
	EXPECT_EQ(2, info.nRBorder);

	// A window is moved inside the frame; an object without a window is refused.
	CWnd parent;
	ASSERT_TRUE(parent.CreateEx(0, NULL, L"parent", WS_POPUP, CRect(0, 0, 200, 200), NULL, 0));
	CWnd child;
	ASSERT_TRUE(child.CreateEx(0, NULL, L"", WS_CHILD, CRect(0, 0, 10, 10), &parent, 1));
	CWnd none;
	CRect rcPlace(20, 30, 120, 90);
	EXPECT_FALSE(frame.SetWindowPos(&none, rcPlace));
	EXPECT_FALSE(frame.SetWindowPos(NULL, rcPlace));
	EXPECT_TRUE(frame.SetWindowPos(&child, rcPlace));
	CRect rcChild;
	child.GetWindowRect(&rcChild);
	parent.ScreenToClient(&rcChild);
	EXPECT_EQ(CRect(23, 36, 118, 86), rcChild);

	HDWP hDwp = ::BeginDeferWindowPos(1);
	EXPECT_FALSE(png.DeferWindowPos(&none, hDwp, rcPlace));
	CRect rcOther(0, 0, 50, 40);
	EXPECT_TRUE(png.DeferWindowPos(&child, hDwp, rcOther));
	EXPECT_TRUE(::EndDeferWindowPos(hDwp));
	child.GetWindowRect(&rcChild);
	parent.ScreenToClient(&rcChild);
	EXPECT_EQ(CRect(3, 6, 48, 36), rcChild);
	parent.DestroyWindow();
}

TEST(EncircleFrame, BitmapFrameCornersAndTiledEdges)
{
	ASSERT_EQ(nullptr, CSkinRenderManager::GetInstance());
	CEncircleBMP frame;
	tagEncircleResource names = FixtureNames();
	frame.InitEncircleResource(names, TestModule());
	ExpectFixtureFrame(frame, false);
}

TEST(EncircleFrame, PngFrameCornersAndTiledEdges)
{
	CEncirclePNG frame;
	tagEncircleResource names = FixtureNames();
	frame.InitEncircleResource(names, TestModule());
	ExpectFixtureFrame(frame, true);
}

TEST(EncircleFrame, PiecesFromFilesKeepTheirNames)
{
	// The names live in a buffer of the caller that changes after the call.
	wchar_t paths[8][64];
	const wchar_t* kinds[8] = { L"tl", L"tm", L"tr", L"ml", L"mr", L"bl", L"bm", L"br" };
	for (int i = 0; i < 8; ++i)
		swprintf(paths[i], 64, L"veneer_fixtures\\frame_%ls.bmp", kinds[i]);
	tagEncircleResource names = { paths[0], paths[1], paths[2], paths[3], paths[4], paths[5],
		paths[6], paths[7] };
	CEncircleBMP frame;
	frame.InitEncircleResource(names, NULL);
	for (int i = 0; i < 8; ++i)
		swprintf(paths[i], 64, L"veneer_fixtures\\frame_%ls.png", kinds[i]);
	CEncirclePNG png;
	png.InitEncircleResource(names, NULL);
	for (int i = 0; i < 8; ++i) wcscpy(paths[i], L"nothing here");

	tagEncircleInfo info;
	frame.GetEncircleInfo(info);
	EXPECT_EQ(6, info.nTBorder);
	EXPECT_EQ(2, info.nRBorder);
	{
		SCOPED_TRACE("bitmap pieces from files");
		ExpectFixtureFrame(frame, false);
	}
	{
		SCOPED_TRACE("PNG pieces from files");
		CEncirclePNG copy(png);
		png = CEncirclePNG();
		ExpectFixtureFrame(copy, true);
	}
}

TEST(EncircleFrame, AFailedPieceLeavesItsEdgeOutAndNeverHangs)
{
	struct Case { const char* what; int piece; };
	const Case cases[] = { { "top edge", 1 }, { "left edge", 3 }, { "right edge", 4 },
		{ "bottom edge", 6 }, { "a corner", 0 } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		tagEncircleResource names = FixtureNames();
		reinterpret_cast<LPCTSTR*>(&names)[c.piece] = L"NO_SUCH_PIECE";

		CEncircleBMP bmp;
		bmp.InitEncircleResource(names, TestModule());
		DibTarget target(60, 60, kBack);
		const CRect rc(10, 10, 40, 40);
		ASSERT_TRUE(DrawsWithin(bmp, target, rc));
		// The other pieces are drawn.
		// Without TL, the edges next to it start at the frame's corner.
		EXPECT_EQ(c.piece == 0 ? kMark : kTL, target.At(rc.left, rc.top));
		EXPECT_EQ(kBR, target.At(rc.right - 1, rc.bottom - 1));
		const COLORREF top = target.At(rc.left + 7, rc.top + 2);
		EXPECT_EQ(c.piece == 1 ? kBack : kTM, top);
		const COLORREF left = target.At(rc.left + 1, rc.top + 7);
		EXPECT_EQ(c.piece == 3 ? kBack : kML, left);

		CEncirclePNG png;
		png.InitEncircleResource(names, TestModule());
		DibTarget pngTarget(60, 60, kBack);
		ASSERT_TRUE(DrawsWithin(png, pngTarget, rc));
		EXPECT_EQ(c.piece == 1 ? kBack : kTM, pngTarget.At(rc.left + 7, rc.top + 2));
	}
}

namespace {

// A frame whose pieces are loaded by the derived class: all but the ones it leaves empty, and
// the hook paints onto the top-left piece before the frame is drawn.
class HookedFrame : public CEncircleBMP
{
public:
	int nLoads = 0;
	int nHooks = 0;
	bool bLeaveEdgesEmpty = false;

protected:
	bool LoadEncircleImage(tagEncircleBMP& images) override
	{
		++nLoads;
		CEncircleBMP::LoadEncircleImage(images);
		if (bLeaveEdgesEmpty)
		{
			images.ImageTM.Destroy();
			images.ImageBM.Destroy();
			images.ImageML.Destroy();
			images.ImageMR.Destroy();
		}
		return true;
	}
	bool PreDrawEncircleImage(tagEncircleBMP& images) override
	{
		++nHooks;
		if (!images.ImageTL.IsNull()) images.ImageTL.SetPixel(1, 1, RGB(7, 7, 7));
		return true;
	}
};

} // namespace

TEST(EncircleFrame, DerivedClassesLoadAndPaintThePieces)
{
	HookedFrame frame;
	tagEncircleResource names = FixtureNames();
	frame.InitEncircleResource(names, TestModule());
	DibTarget target(60, 60, kBack);
	CRect rc(10, 10, 40, 40);
	frame.DrawEncircleFrame(CDC::FromHandle(target.dc()), rc);
	EXPECT_EQ(1, frame.nLoads);
	EXPECT_EQ(1, frame.nHooks);
	EXPECT_EQ(RGB(7, 7, 7), target.At(11, 11));
	EXPECT_EQ(kTL, target.At(10, 10));

	// Empty edge pieces draw nothing, and the loops still end.
	frame.bLeaveEdgesEmpty = true;
	target.Fill(kBack);
	ASSERT_TRUE(DrawsWithin(frame, target, rc));
	EXPECT_EQ(kBack, target.At(rc.left + 7, rc.top + 2));
	EXPECT_EQ(kBack, target.At(rc.left + 1, rc.top + 9));
	EXPECT_EQ(kBR, target.At(rc.right - 1, rc.bottom - 1));
}

TEST(EncircleFrame, BitmapPiecesFollowTheSkinAndKeepTheirKey)
{
	CSkinRenderManager render;
	tagSkinRenderInfo green = { 120, 0.0, 0.0 };
	render.SetSkinRenderInfo(green);
	CEncircleBMP frame;
	tagEncircleResource names = FixtureNames();
	frame.InitEncircleResource(names, TestModule());
	const CRect rc(10, 10, 40, 40);
	CRect rcDraw = rc;

	DibTarget copied(60, 60, kBack);
	frame.DrawEncircleFrame(CDC::FromHandle(copied.dc()), rcDraw);
	EXPECT_EQ(render.RenderColor(kTM), copied.At(rc.left + 6, rc.top + 2));
	EXPECT_EQ(render.RenderColor(kTL), copied.At(rc.left, rc.top));
	// Copied without a key, the key pixel of TR stays the key colour.
	EXPECT_EQ(RGB(255, 0, 255), copied.At(rc.right - 4, rc.top));

	// Drawn keyed, that pixel shows the background under this skin as under the neutral one.
	DibTarget keyed(60, 60, kBack);
	frame.DrawEncircleFrame(CDC::FromHandle(keyed.dc()), rcDraw, RGB(255, 0, 255));
	EXPECT_EQ(kBack, keyed.At(rc.right - 4, rc.top));
	EXPECT_EQ(render.RenderColor(kTR), keyed.At(rc.right - 3, rc.top));

	DibTarget blended(60, 60, RGB(0, 0, 0));
	frame.DrawEncircleFrame(CDC::FromHandle(blended.dc()), rcDraw, RGB(255, 0, 255), 128);
	EXPECT_EQ(RGB(0, 0, 0), blended.At(rc.right - 4, rc.top));
	const COLORREF half = blended.At(rc.left, rc.top);
	EXPECT_NEAR(GetRValue(render.RenderColor(kTL)) / 2, GetRValue(half), 2);
	EXPECT_NEAR(GetGValue(render.RenderColor(kTL)) / 2, GetGValue(half), 2);
}

TEST(EncircleFrame, TheLibrarysOwnFrames)
{
	CEncircleBMP frame;
	EXPECT_TRUE(frame.InitDefaultResource());
	tagEncircleInfo info;
	frame.GetEncircleInfo(info);
	EXPECT_EQ(8, info.nTBorder);
	EXPECT_EQ(8, info.nBBorder);
	EXPECT_EQ(8, info.nLBorder);
	EXPECT_EQ(8, info.nRBorder);
	DibTarget target(40, 40, kBack);
	CRect rc(0, 0, 40, 40);
	frame.DrawEncircleFrame(CDC::FromHandle(target.dc()), rc);
	EXPECT_NE(kBack, target.At(0, 0));
	EXPECT_NE(kBack, target.At(20, 2));
	EXPECT_EQ(kBack, target.At(20, 20));

	// The skinned dialog's window frame, from the library's PNG pieces.
	target.Fill(kBack);
	CRect rcDialog(0, 0, 40, 40);
	CSkinDialog::m_SkinAttribute.m_PNGEncircleFrame.DrawEncircleFrame(CDC::FromHandle(target.dc()),
		rcDialog);
	EXPECT_NE(kBack, target.At(20, 10));      // the caption band (28 pixels high)
	EXPECT_NE(kBack, target.At(1, 30));       // the left border (4 pixels wide)
	EXPECT_EQ(kBack, target.At(20, 31));      // inside

	// The PNG twin names the same numbers, which the library holds only as bitmaps.
	CEncirclePNG png;
	EXPECT_TRUE(png.InitDefaultResource());
	png.GetEncircleInfo(info);
	EXPECT_EQ(0, info.nTBorder);
	target.Fill(kBack);
	png.DrawEncircleFrame(CDC::FromHandle(target.dc()), rc);
	EXPECT_EQ(kBack, target.At(0, 0));
}
