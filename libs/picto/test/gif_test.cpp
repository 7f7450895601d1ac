// CGIFImage: the block walker, frames with their delays and disposal methods, drawing, the
// loaders, and malformed data refused without a read past its end.
#include <Picto.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <string>
#include "dib_target.h"
#include "gdi_count.h"
#include "gif_builder.h"

namespace {

const std::vector<GifColor> kColors = { { 0, 0, 0 }, { 255, 0, 0 }, { 0, 0, 255 }, { 0, 255, 0 } };

// The walker's protected operations, for the tests.
class GifProbe : public CGIFImage
{
public:
	using CGIFImage::GetCurrentBlockType;
	using CGIFImage::GetCurrentBlockSize;
	using CGIFImage::GetSubBlockSize;
	using CGIFImage::SwitchNextBlock;
};

tagImageDataInfo Cursor(const Bytes& data, int pos)
{
	tagImageDataInfo info;
	info.nDataLength = static_cast<int>(data.size());
	info.nCurrentPos = pos;
	info.nGlobalColorSize = 0;
	info.pcbData = data.data();
	return info;
}

bool Load(CGIFImage& image, Bytes data)
{
	return image.LoadFromMemroy(data.data(), static_cast<LONG>(data.size()));
}

// Three frames of 2 x 2 at different places, each with a control extension.
Bytes ThreeFrames()
{
	return Join({ GifHeader("GIF89a", 8, 6, kColors), GifApplication(),
		GifControl(10, 1), GifImage(0, 0, 2, 2, Solid(2, 2, 1)),
		GifControl(20, 2), GifImage(3, 1, 2, 2, Solid(2, 2, 2)),
		GifControl(30, 3), GifImage(6, 4, 2, 2, Solid(2, 2, 3)), GifTrailer() });
}

// Data placed so that its last byte is the last one before a page that may not be read.
class GuardedBuffer
{
public:
	explicit GuardedBuffer(const Bytes& data)
	{
		const SIZE_T page = 4096;
		const SIZE_T pages = (data.size() + page - 1) / page + 1;
		m_base = static_cast<BYTE*>(::VirtualAlloc(NULL, pages * page, MEM_COMMIT | MEM_RESERVE,
			PAGE_READWRITE));
		DWORD old;
		::VirtualProtect(m_base + (pages - 1) * page, page, PAGE_NOACCESS, &old);
		m_data = m_base + (pages - 1) * page - data.size();
		memcpy(m_data, data.data(), data.size());
	}
	~GuardedBuffer() { ::VirtualFree(m_base, 0, MEM_RELEASE); }
	BYTE* data() { return m_data; }
private:
	BYTE* m_base;
	BYTE* m_data;
};

std::wstring Fixture(const wchar_t* name)
{
	wchar_t path[MAX_PATH];
	::GetModuleFileNameW(NULL, path, MAX_PATH);
	std::wstring dir(path);
	dir.erase(dir.find_last_of(L"\\/") + 1);
	return dir + L"picto_fixtures\\" + name;
}

class TargetDC : public CDC
{
public:
	explicit TargetDC(DibTarget& target) { Attach(target.dc()); }
	~TargetDC() { Detach(); }
};

} // namespace

TEST(GifWalker, BlockKindsAndSizes)
{
	const Bytes comment = GifComment("hello");            // 2 + (1 + 5) + 1
	const Bytes app = GifApplication();                   // 14 + (1 + 3) + 1
	const Bytes control = GifControl(5, 0);
	const Bytes plain = GifPlainText("ab");               // 15 + (1 + 2) + 1
	const Bytes image = GifImage(0, 0, 2, 1, Solid(2, 1, 1));
	const Bytes data = Join({ comment, app, control, plain, image, GifTrailer(), Bytes{ 0x21, 0x99 } });
	GifProbe probe;

	struct { enGIFBlockTypes type; LONG size; } expected[] = {
		{ BLOCK_COMMEXT, 9 }, { BLOCK_APPEXT, 19 }, { BLOCK_CONTROLEXT, 8 }, { BLOCK_PLAINTEXT, 19 },
		{ BLOCK_IMAGE, static_cast<LONG>(image.size()) }, { BLOCK_TRAILER, 1 }, { BLOCK_UNKNOWN, -1 },
	};
	tagImageDataInfo info = Cursor(data, 0);
	for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); ++i)
	{
		SCOPED_TRACE(i);
		EXPECT_EQ(expected[i].type, probe.GetCurrentBlockType(info));
		EXPECT_EQ(expected[i].size, probe.GetCurrentBlockSize(info));
		if (expected[i].size > 0)
		{
			ASSERT_TRUE(probe.SwitchNextBlock(info));
		}
	}
	// The unknown block cannot be passed; the cursor stays.
	const int pos = info.nCurrentPos;
	EXPECT_FALSE(probe.SwitchNextBlock(info));
	EXPECT_EQ(pos, info.nCurrentPos);

	// Sub-blocks: each length byte plus its bytes, plus the terminator.
	const Bytes subs = { 3, 1, 2, 3, 1, 9, 0 };
	tagImageDataInfo subInfo = Cursor(subs, 0);
	EXPECT_EQ(7, probe.GetSubBlockSize(subInfo, 0));
	EXPECT_EQ(1, probe.GetSubBlockSize(subInfo, 6));
	// A chain that runs past the data.
	const Bytes cut = { 3, 1, 2, 3, 5, 1 };
	tagImageDataInfo cutInfo = Cursor(cut, 0);
	EXPECT_EQ(-1, probe.GetSubBlockSize(cutInfo, 0));
	// A block that would end past the data is not passed.
	const Bytes shortComment = { 0x21, 0xFE, 4, 'a', 'b' };
	tagImageDataInfo shortInfo = Cursor(shortComment, 0);
	EXPECT_FALSE(probe.SwitchNextBlock(shortInfo));
	EXPECT_EQ(0, shortInfo.nCurrentPos);
	// A lone 0x21 at the end is no block.
	const Bytes lone = { 0x21 };
	tagImageDataInfo loneInfo = Cursor(lone, 0);
	EXPECT_EQ(BLOCK_UNKNOWN, probe.GetCurrentBlockType(loneInfo));
	// An image descriptor announcing a local table counts it.
	Bytes withTable = GifImage(0, 0, 1, 1, Solid(1, 1, 0));
	withTable[9] = 0x80;   // local table of 2 entries (6 bytes) follows the descriptor
	withTable.insert(withTable.begin() + 10, 6, 0);
	tagImageDataInfo tableInfo = Cursor(withTable, 0);
	EXPECT_EQ(static_cast<LONG>(withTable.size()), probe.GetCurrentBlockSize(tableInfo));
}

TEST(GifLoad, FramesKeepTheirDelaysDisposalsAndPlaces)
{
	CGIFImage image;
	ASSERT_TRUE(Load(image, ThreeFrames()));
	EXPECT_FALSE(image.IsNull());
	ASSERT_EQ(3, image.GetFrameCount());
	EXPECT_EQ(8, image.GetWidth());
	EXPECT_EQ(6, image.GetHeight());
	struct { WORD delay; int disposal; WORD left, top; } expected[] = {
		{ 10, 1, 0, 0 }, { 20, 2, 3, 1 }, { 30, 3, 6, 4 } };
	for (int i = 0; i < 3; ++i)
	{
		SCOPED_TRACE(i);
		const tagGIFFrameInfo* frame = image.GetCurrentFrame();
		ASSERT_NE(nullptr, frame);
		EXPECT_EQ(i, image.GetCurrentIndex());
		EXPECT_EQ(expected[i].delay, frame->wDelayTime);
		EXPECT_EQ(expected[i].disposal, frame->nDisposalMethod);
		EXPECT_EQ(expected[i].left, frame->wLeft);
		EXPECT_EQ(expected[i].top, frame->wTop);
		EXPECT_EQ(2, frame->wWidth);
		EXPECT_EQ(2, frame->wHeight);
		EXPECT_NE(nullptr, frame->pPicture);
		DibTarget target(8, 6);
		TargetDC dc(target);
		EXPECT_TRUE(image.DrawImageFrame(&dc, 0, 0));   // advances the index
	}
	EXPECT_EQ(0, image.GetCurrentIndex());   // back to 0 after the last
}

TEST(GifLoad, TableOfStructures)
{
	struct Case
	{
		const char* name;
		Bytes data;
		bool result;
		int frames;
		WORD firstDelay;
	};
	const Case cases[] = {
		{ "GIF87a without extensions", Join({ GifHeader("GIF87a", 4, 4, kColors),
			GifImage(0, 0, 2, 2, Solid(2, 2, 1)), GifImage(2, 2, 2, 2, Solid(2, 2, 2)), GifTrailer() }),
			true, 2, 0xFFFF },
		{ "comment inside the group", Join({ GifHeader("GIF89a", 4, 4, kColors), GifControl(7, 2),
			GifComment("inside"), GifImage(0, 0, 2, 2, Solid(2, 2, 1)), GifTrailer() }), true, 1, 7 },
		{ "comment and application outside groups", Join({ GifHeader("GIF89a", 4, 4, kColors),
			GifComment("before"), GifApplication(), GifImage(0, 0, 2, 2, Solid(2, 2, 1)),
			GifComment("after"), GifTrailer() }), true, 1, 0xFFFF },
		{ "plain text closes a group without a frame", Join({ GifHeader("GIF89a", 4, 4, kColors),
			GifControl(5, 0), GifPlainText("hi"), GifControl(9, 1), GifImage(0, 0, 2, 2, Solid(2, 2, 3)),
			GifTrailer() }), true, 1, 9 },
		{ "header only", Join({ GifHeader("GIF89a", 4, 4, kColors), GifTrailer() }), true, 0, 0 },
		{ "header without trailer", GifHeader("GIF89a", 4, 4, {}), true, 0, 0 },
		{ "unknown block ends the walk", Join({ GifHeader("GIF89a", 4, 4, kColors),
			GifImage(0, 0, 2, 2, Solid(2, 2, 1)), Bytes{ 0x21, 0x77, 0x00 },
			GifImage(0, 0, 2, 2, Solid(2, 2, 1)) }), true, 1, 0xFFFF },
		{ "group cut by the trailer", Join({ GifHeader("GIF89a", 4, 4, kColors),
			GifImage(0, 0, 2, 2, Solid(2, 2, 1)), GifControl(3, 0), GifTrailer() }), false, 1, 0xFFFF },
		{ "no colour table at all: not decoded", Join({ GifHeader("GIF89a", 4, 4, {}),
			GifImage(0, 0, 2, 2, Solid(2, 2, 1)), GifTrailer() }), true, 0, 0 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		CGIFImage image;
		EXPECT_EQ(c.result, Load(image, c.data));
		ASSERT_EQ(c.frames, image.GetFrameCount());
		EXPECT_EQ(c.frames == 0, image.IsNull());
		if (c.frames > 0)
		{
			EXPECT_EQ(c.firstDelay, image.GetCurrentFrame()->wDelayTime);
		}
	}
}

TEST(GifLoad, TruncatedLastImage)
{
	const Bytes first = GifImage(0, 0, 2, 2, Solid(2, 2, 1));
	const Bytes second = GifImage(0, 0, 4, 4, Solid(4, 4, 2));
	// Without control extensions: the walk ends with true and the first frame.
	Bytes plain = Join({ GifHeader("GIF87a", 4, 4, kColors), first, second });
	plain.resize(plain.size() - 4);
	CGIFImage image;
	EXPECT_TRUE(Load(image, plain));
	EXPECT_EQ(1, image.GetFrameCount());

	// Inside a group: the load answers false and keeps the frames made before.
	Bytes grouped = Join({ GifHeader("GIF89a", 4, 4, kColors), GifControl(1, 0), first,
		GifControl(2, 0), second });
	grouped.resize(grouped.size() - 4);
	EXPECT_FALSE(Load(image, grouped));
	EXPECT_EQ(1, image.GetFrameCount());
	EXPECT_EQ(1, image.GetCurrentFrame()->wDelayTime);
}

TEST(GifLoad, BadSignatureClearsShortDataKeeps)
{
	CGIFImage image;
	ASSERT_TRUE(Load(image, ThreeFrames()));
	// Shorter than a signature: refused before anything changes.
	BYTE five[5] = { 'G', 'I', 'F', '8', '9' };
	EXPECT_FALSE(image.LoadFromMemroy(five, 5));
	EXPECT_FALSE(image.LoadFromMemroy(NULL, 100));
	EXPECT_EQ(3, image.GetFrameCount());
	// A wrong sixth byte: the old frames are gone already.
	Bytes wrong = ThreeFrames();
	wrong[5] = 'b';
	EXPECT_FALSE(Load(image, wrong));
	EXPECT_TRUE(image.IsNull());
	EXPECT_EQ(0, image.GetWidth());
	EXPECT_EQ(nullptr, image.GetCurrentFrame());
	// A second load replaces the frames.
	ASSERT_TRUE(Load(image, ThreeFrames()));
	ASSERT_TRUE(Load(image, Join({ GifHeader("GIF87a", 4, 4, kColors),
		GifImage(0, 0, 2, 2, Solid(2, 2, 1)), GifTrailer() })));
	EXPECT_EQ(1, image.GetFrameCount());
}

TEST(GifLoad, EveryTruncationStaysInsideTheData)
{
	// Each prefix of a valid file, ending right before a page that may not be read: a read past
	// the data would end this program.
	const Bytes full = ThreeFrames();
	for (size_t length = 0; length <= full.size(); ++length)
	{
		SCOPED_TRACE(length);
		GuardedBuffer buffer(Bytes(full.begin(), full.begin() + length));
		CGIFImage image;
		const bool result = image.LoadFromMemroy(buffer.data(), static_cast<LONG>(length));
		if (length < 13)
		{
			EXPECT_FALSE(result);   // short header, or signature without a screen descriptor
		}
		if (length == full.size())
		{
			EXPECT_EQ(3, image.GetFrameCount());
		}
		EXPECT_LE(image.GetFrameCount(), 3);
	}
}

TEST(GifLoad, ColourTablesPastTheEndAreRefused)
{
	// A global table announced as 768 bytes in a 20-byte file.
	Bytes header = GifHeader("GIF89a", 4, 4, {});
	header[10] = 0x87;
	header.resize(20, 0);
	GuardedBuffer buffer(header);
	CGIFImage image;
	EXPECT_FALSE(image.LoadFromMemroy(buffer.data(), static_cast<LONG>(header.size())));
	EXPECT_TRUE(image.IsNull());

	// A local table that runs past the end: the block ends beyond the data.
	Bytes local = Join({ GifHeader("GIF87a", 4, 4, kColors), GifImage(0, 0, 2, 2, Solid(2, 2, 1)) });
	local[13 + 12 + 9] = 0x87;
	GuardedBuffer localBuffer(local);
	CGIFImage second;
	EXPECT_TRUE(second.LoadFromMemroy(localBuffer.data(), static_cast<LONG>(local.size())));
	EXPECT_TRUE(second.IsNull());
}

TEST(GifDraw, FramesAtTheirPlacesTheRightWayUp)
{
	// Frame 0: 4 x 3 with a red top row and green below; frame 1: 2 x 2 blue at (3, 2).
	std::vector<uint8_t> rows = Solid(4, 3, 3);
	for (int x = 0; x < 4; ++x)
		rows[x] = 1;
	const Bytes data = Join({ GifHeader("GIF89a", 8, 6, kColors), GifControl(10, 0),
		GifImage(0, 0, 4, 3, rows), GifControl(10, 0), GifImage(3, 2, 2, 2, Solid(2, 2, 2)),
		GifTrailer() });
	CGIFImage image;
	ASSERT_TRUE(Load(image, data));
	ASSERT_EQ(2, image.GetFrameCount());

	DibTarget target(20, 20, RGB(9, 9, 9));
	TargetDC dc(target);
	ASSERT_TRUE(image.DrawImageFrame(&dc, 5, 6, 0));
	EXPECT_TRUE(target.AllAre(5, 6, 9, 7, RGB(255, 0, 0)));
	EXPECT_TRUE(target.AllAre(5, 7, 9, 9, RGB(0, 255, 0)));
	EXPECT_EQ(RGB(9, 9, 9), target.At(9, 6));
	EXPECT_EQ(RGB(9, 9, 9), target.At(5, 9));
	ASSERT_TRUE(image.DrawImageFrame(&dc, 5, 6, 1));
	EXPECT_TRUE(target.AllAre(8, 8, 10, 10, RGB(0, 0, 255)));
	EXPECT_EQ(RGB(9, 9, 9), target.At(10, 10));
	EXPECT_EQ(0, image.GetCurrentIndex());   // drawing by index does not move it

	// An empty image draws nothing from its current frame.
	target.Fill(RGB(9, 9, 9));
	CGIFImage empty;
	EXPECT_FALSE(empty.DrawImageFrame(&dc, 0, 0));
	EXPECT_EQ(nullptr, empty.GetCurrentFrame());
	EXPECT_TRUE(target.AllAre(0, 0, 20, 20, RGB(9, 9, 9)));
}

// The class layer's invalid-argument exception thrown inside Picto.dll and caught here, in
// another module, as the callers catch it.
bool ThrowsInvalidArg(CGIFImage& image, CDC* pDC, int nIndex)
{
	try
	{
		image.DrawImageFrame(pDC, 0, 0, nIndex);
	}
	catch (CInvalidArgException* e)
	{
		e->Delete();
		return true;
	}
	catch (...)
	{
		ADD_FAILURE() << "another exception for index " << nIndex;
	}
	return false;
}

TEST(GifDraw, IndexesOutsideTheFramesAreRejectedWithTheInvalidArgumentException)
{
	CGIFImage image;
	ASSERT_TRUE(Load(image, ThreeFrames()));
	DibTarget target(8, 6, RGB(9, 9, 9));
	TargetDC dc(target);

	const int outside[] = { 3, 4, -1, INT_MAX, INT_MIN };
	for (int index : outside)
	{
		SCOPED_TRACE(index);
		EXPECT_TRUE(ThrowsInvalidArg(image, &dc, index));
	}
	CGIFImage empty;
	EXPECT_TRUE(ThrowsInvalidArg(empty, &dc, 0));
	// Nothing was drawn, the current frame did not move, and the image still draws.
	EXPECT_TRUE(target.AllAre(0, 0, 8, 6, RGB(9, 9, 9)));
	EXPECT_EQ(0, image.GetCurrentIndex());
	EXPECT_TRUE(image.DrawImageFrame(&dc, 0, 0, 2));
	EXPECT_EQ(RGB(0, 255, 0), target.At(6, 4));

	// The framework's own handlers catch it too, as the base class.
	bool caught = false;
	TRY
	{
		image.DrawImageFrame(&dc, 0, 0, 3);
	}
	CATCH(CException, e)
	{
		caught = e->IsKindOf(RUNTIME_CLASS(CInvalidArgException)) != FALSE;
	}
	END_CATCH
	EXPECT_TRUE(caught);
}

TEST(GifLoad, FromFileAndResources)
{
	CGIFImage image;
	ASSERT_TRUE(image.LoadFromFile(Fixture(L"anim2.gif").c_str()));
	ASSERT_EQ(2, image.GetFrameCount());
	EXPECT_EQ(10, image.GetCurrentFrame()->wDelayTime);
	EXPECT_EQ(6, image.GetWidth());
	EXPECT_FALSE(image.LoadFromFile(Fixture(L"missing.gif").c_str()));
	EXPECT_FALSE(image.LoadFromFile(NULL));

	CGIFImage resource;
	ASSERT_TRUE(resource.LoadFromResource(::GetModuleHandle(NULL), L"ANIM2"));
	EXPECT_EQ(2, resource.GetFrameCount());
	EXPECT_FALSE(resource.LoadFromResource(::GetModuleHandle(NULL), NULL));
	EXPECT_FALSE(resource.LoadFromResource(::GetModuleHandle(NULL), L"NO_SUCH_GIF"));

	// Any type, from the framework's current resource module.
	AfxSetResourceHandle(::GetModuleHandle(NULL));
	CGIFImage typed;
	ASSERT_TRUE(typed.LoadFromResource(L"ANIM2", L"GIF"));
	EXPECT_EQ(2, typed.GetFrameCount());
	EXPECT_FALSE(typed.LoadFromResource(L"ANIM2", NULL));
	EXPECT_FALSE(typed.LoadFromResource(static_cast<LPCTSTR>(NULL), L"GIF"));
}

TEST(GifLoad, CopiesShareNoPictureRelease)
{
	CGIFImage* original = new CGIFImage;
	ASSERT_TRUE(Load(*original, ThreeFrames()));
	CGIFImage copy(*original);
	delete original;
	ASSERT_EQ(3, copy.GetFrameCount());
	DibTarget target(8, 6);
	TargetDC dc(target);
	EXPECT_TRUE(copy.DrawImageFrame(&dc, 0, 0, 2));
	EXPECT_EQ(RGB(0, 255, 0), target.At(6, 4));
}

TEST(GifLoad, LoadingAndDestroyingKeepsTheObjectCount)
{
	const Bytes data = ThreeFrames();
	for (int i = 0; i < 10; ++i)
	{
		CGIFImage image;
		Load(image, data);
	}
	const int before = LiveGdiObjects();
	for (int i = 0; i < 200; ++i)
	{
		CGIFImage image;
		Load(image, data);
		image.DestroyImage();
		Load(image, data);
	}
	EXPECT_EQ(before, LiveGdiObjects());
}
