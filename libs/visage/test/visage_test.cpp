// The face control: creation by name with the version rule, the singleton, and the cells it
// draws, compared with the same parts of Visage's pictures drawn directly.
#include <FaceItemControl.h>
#include <gtest/gtest.h>
#include "dib_target.h"

namespace {

// Borrows the target's DC. Detach in the destructor takes the handle out of the wrapper before
// CDC's own destructor would delete it, so the DibTarget keeps its DC and has to outlive the
// wrapper.
class TargetDC : public CDC
{
public:
	explicit TargetDC(DibTarget& target) { Attach(target.dc()); }
	~TargetDC() { Detach(); }
};

// Each call loads the library again and does not free it, so the returned pointer stays valid for
// the rest of the run. NULL means that either the library or the exported name was not found.
ModuleCreateProc* CreateProc()
{
	HMODULE module = ::LoadLibraryW(L"Visage.dll");
	return module != NULL ? reinterpret_cast<ModuleCreateProc*>(reinterpret_cast<void*>(
		::GetProcAddress(module, FACE_ITEM_CONTROL_CREATE_NAME))) : NULL;
}

// Reads b within a's bounds, so both targets must have the same size.
bool SamePixels(const DibTarget& a, const DibTarget& b)
{
	for (int y = 0; y < a.height(); ++y)
		for (int x = 0; x < a.width(); ++x)
			if (a.At(x, y) != b.At(x, y))
				return false;
	return true;
}

// Tests use the negated result to prove that something was drawn at all: if the control and the
// oracle both drew nothing, SamePixels alone would still pass.
bool Blank(const DibTarget& t, COLORREF c)
{
	return t.AllAre(0, 0, t.width(), t.height(), c);
}

// The picture of Visage's module, drawn directly: the oracle of the cell tests.
class Oracle
{
public:
	// GetModuleHandle finds only a module that is already loaded and takes no reference to it, so
	// Visage.dll has to be in the process before an Oracle is made.
	explicit Oracle(LPCTSTR name) { m_image.LoadImage(::GetModuleHandle(L"Visage.dll"), name); }
	void Part(DibTarget& t, int x, int y, int cx, int cy, int sx, int sy)
	{
		TargetDC dc(t);
		m_image.DrawImage(&dc, x, y, cx, cy, sx, sy);
	}
	void Scaled(DibTarget& t, int x, int y, int cx, int cy, int sx, int sy, int scx, int scy)
	{
		TargetDC dc(t);
		m_image.DrawImage(&dc, x, y, cx, cy, sx, sy, scx, scy);
	}
	CPngImage& image() { return m_image; }
private:
	CPngImage m_image;
};

const COLORREF kBack = RGB(40, 80, 120);

} // namespace

TEST(FaceControlCreate, VersionWordsAndIdentifiers)
{
	ModuleCreateProc* create = CreateProc();
	ASSERT_NE(nullptr, create);
	// The first two bytes must match exactly. 0x06010001 is smaller than the accepted 0x06010100
	// as a number and is still refused, so the lower two bytes are judged one by one; a plain
	// numeric "not newer than" test would fail this table.
	struct { DWORD version; bool answered; } cases[] = {
		{ 0x06010100, true }, { 0x06010000, true }, { 0x06010001, false }, { 0x06020100, false },
		{ 0x06000100, false }, { 0x05010100, false }, { 0x06010200, false }, { 0x07010100, false },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(testing::Message() << std::hex << c.version);
		void* object = create(IID_IFaceItemControl, c.version);
		EXPECT_EQ(c.answered, object != NULL);
		// A refused query leaves no object (and no registered instance) behind.
		if (object == NULL)
		{
			EXPECT_EQ(nullptr, CFaceItemControl::GetInstance());
		}
		else
		{
			IFaceItemControl* face = static_cast<IFaceItemControl*>(object);
			EXPECT_EQ(face, static_cast<IFaceItemControl*>(CFaceItemControl::GetInstance()));
			// A refused query on a living object must leave it intact: the Release below still has
			// to find it and clear the registration.
			EXPECT_EQ(nullptr, face->QueryInterface(IID_IFaceItemControl, 0x06020100));
			face->Release();
			EXPECT_EQ(nullptr, CFaceItemControl::GetInstance());
		}
	}
	// The version here is the valid one, so the refusal can come only from the identifier.
	const GUID other = { 0x12345678, 0, 0, { 0, 0, 0, 0, 0, 0, 0, 1 } };
	EXPECT_EQ(nullptr, create(other, VER_IFaceItemControl));
}

TEST(FaceControlCreate, AnswersItsBaseAndKeepsTheFirstInstance)
{
	ModuleCreateProc* create = CreateProc();
	ASSERT_NE(nullptr, create);
	// The creation function returns void*, so this cast holds only because the object was asked
	// for as exactly this interface.
	IFaceItemControl* first = static_cast<IFaceItemControl*>(
		create(IID_IFaceItemControl, VER_IFaceItemControl));
	ASSERT_NE(nullptr, first);
	IUnknownEx* base = static_cast<IUnknownEx*>(first->QueryInterface(IID_IUnknownEx,
		VER_IUnknownEx));
	EXPECT_EQ(static_cast<IUnknownEx*>(first), base);

	// A second object does not take over the registration.
	CFaceItemControl* second = new CFaceItemControl;
	EXPECT_EQ(first, static_cast<IFaceItemControl*>(CFaceItemControl::GetInstance()));
	// The second object goes while the first is still registered. Its destruction may clear the
	// registration only if it holds it; clearing it unconditionally would fail the next check.
	second->Release();
	EXPECT_EQ(first, static_cast<IFaceItemControl*>(CFaceItemControl::GetInstance()));

	tagAvatarResource resource = {};
	EXPECT_TRUE(first->GetAvatarResource(resource));
	EXPECT_STREQ(L"USER_FACE_IMAGE", resource.pszResource);
	EXPECT_EQ(::GetModuleHandle(L"Visage.dll"), resource.hInstance);
	// The handle and the name are tried together, since a caller needs both to load the picture.
	EXPECT_NE(nullptr, ::FindResource(resource.hInstance, resource.pszResource, L"PNG"));
	first->Release();
	EXPECT_EQ(nullptr, CFaceItemControl::GetInstance());
}

TEST(FaceControlDraw, PicturesHaveTheirSizes)
{
	// The sizes follow from the cells: 384 x 64 is 12 levels by 2 genders of 32 x 32, and 200 x
	// 150 is two halves of 100. The face picture is 63 wide, not 64, so its second column has only
	// 31 pixels of its own.
	struct { const wchar_t* name; int width, height; } pictures[] = {
		{ L"USER_FACE_IMAGE", 63, 64 }, { L"USER_FACE_LEVEL_IMAGE", 384, 64 },
		{ L"USER_FACE_BIG_IMAGE", 200, 150 },
	};
	for (const auto& p : pictures)
	{
		Oracle oracle(p.name);
		EXPECT_EQ(p.width, oracle.image().GetWidth()) << p.name;
		EXPECT_EQ(p.height, oracle.image().GetHeight()) << p.name;
	}
}

TEST(FaceControlDraw, FacesPickTheColumnByGender)
{
	CFaceItemControl face;
	Oracle oracle(L"USER_FACE_IMAGE");
	// Every nonzero gender takes the second column. Genders 2 and 255 rule out a plain gender *
	// 32, which would give 64 for gender 2 and lie outside the picture.
	struct { BYTE gender; int column; } cases[] = { { 0, 0 }, { 1, 32 }, { 2, 32 }, { 255, 32 } };
	for (const auto& c : cases)
	{
		SCOPED_TRACE(static_cast<int>(c.gender));
		DibTarget drawn(40, 40, kBack);
		DibTarget expected(40, 40, kBack);
		TargetDC dc(drawn);
		face.DrawFaceNormal(&dc, 4, 5, c.gender);
		oracle.Part(expected, 4, 5, 32, 32, c.column, 0);
		EXPECT_FALSE(Blank(drawn, kBack));
		EXPECT_TRUE(SamePixels(expected, drawn));

		// Stretched into 48 x 48.
		DibTarget big(60, 60, kBack);
		DibTarget bigExpected(60, 60, kBack);
		TargetDC bigDC(big);
		face.DrawFaceNormal(&bigDC, 2, 3, 48, 48, c.gender);
		oracle.Scaled(bigExpected, 2, 3, 48, 48, c.column, 0, 32, 32);
		EXPECT_TRUE(SamePixels(bigExpected, big));
	}
	// The two columns differ, so the choice is visible.
	DibTarget zero(32, 32, kBack);
	DibTarget one(32, 32, kBack);
	TargetDC zeroDC(zero);
	TargetDC oneDC(one);
	face.DrawFaceNormal(&zeroDC, 0, 0, 0);
	face.DrawFaceNormal(&oneDC, 0, 0, 1);
	EXPECT_FALSE(SamePixels(zero, one));
}

TEST(FaceControlDraw, LevelBadgesStopAtTheLastColumn)
{
	CFaceItemControl face;
	Oracle oracle(L"USER_FACE_LEVEL_IMAGE");
	// The expected column is the level capped at 11, and any nonzero gender selects row 1. Level
	// 12 is the first one capped and 0xFFFF the largest a WORD holds; gender 3 with level 30
	// therefore reads the source at (352, 32).
	struct { BYTE gender; WORD level; int column; int row; } cases[] = {
		{ 0, 0, 0, 0 }, { 0, 5, 5, 0 }, { 0, 11, 11, 0 }, { 0, 12, 11, 0 }, { 0, 30, 11, 0 },
		{ 0, 0xFFFF, 11, 0 }, { 1, 0, 0, 1 }, { 1, 7, 7, 1 }, { 3, 30, 11, 1 },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "gender " << int(c.gender) << " level " << c.level);
		DibTarget drawn(36, 36, kBack);
		DibTarget expected(36, 36, kBack);
		TargetDC dc(drawn);
		face.DrawFaceLevel(&dc, 2, 2, c.gender, c.level);
		oracle.Part(expected, 2, 2, 32, 32, 32 * c.column, 32 * c.row);
		EXPECT_FALSE(Blank(drawn, kBack));
		EXPECT_TRUE(SamePixels(expected, drawn));
	}
}

TEST(FaceControlDraw, BigFacesAreHalvesAndOfflineDrawsNothing)
{
	CFaceItemControl face;
	Oracle oracle(L"USER_FACE_BIG_IMAGE");
	for (BYTE gender : { 0, 1, 9 })
	{
		SCOPED_TRACE(static_cast<int>(gender));
		// Drawn at (5, 5), a half covers columns 5 to 104 and rows 5 to 154. The target is larger
		// than that on all sides, so an overrun, such as the right half following the left one,
		// would show in the margin.
		DibTarget drawn(110, 160, kBack);
		DibTarget expected(110, 160, kBack);
		TargetDC dc(drawn);
		face.DrawFaceBig(&dc, 5, 5, gender);
		oracle.Part(expected, 5, 5, 100, 150, gender != 0 ? 100 : 0, 0);
		EXPECT_FALSE(Blank(drawn, kBack));
		EXPECT_TRUE(SamePixels(expected, drawn));
		// Nothing beyond the half's 100 x 150.
		EXPECT_TRUE(drawn.AllAre(105, 0, 110, 160, kBack));
	}

	DibTarget target(40, 40, kBack);
	TargetDC dc(target);
	// Both overloads are called on the same target, so paint from either one fails the single
	// check.
	face.DrawFaceOffLine(&dc, 0, 0, 1);
	face.DrawFaceOffLine(&dc, 0, 0, 40, 40, 0);
	EXPECT_TRUE(Blank(target, kBack));
}

TEST(FaceControlDraw, CopiesDrawOnTheirOwn)
{
	// The original lives on the heap because Release ends it. It goes before the copy draws, so a
	// copy that leaned on pictures owned by the original would fail here. The copy is on the stack
	// and is never released.
	CFaceItemControl* original = new CFaceItemControl;
	CFaceItemControl copy(*original);
	original->Release();
	DibTarget drawn(36, 36, kBack);
	DibTarget expected(36, 36, kBack);
	TargetDC dc(drawn);
	copy.DrawFaceLevel(&dc, 0, 0, 1, 3);
	// Level 3 is column 3 * 32 = 96, and gender 1 is the row at 32.
	Oracle(L"USER_FACE_LEVEL_IMAGE").Part(expected, 0, 0, 32, 32, 96, 32);
	EXPECT_TRUE(SamePixels(expected, drawn));
}
