// Without "Sheen.dll" beside Picto: no renderer, no drawing pass, everything on GDI.
#include <Picto.h>
#include <gtest/gtest.h>
#include "dib_target.h"
#include "res/picto_test_res.h"

TEST(SheenAbsent, NoRendererAndNoPass)
{
	EXPECT_EQ(nullptr, CSheen::GetSheen());
	// The flag tells that the creation has been gone through, not that a renderer was found.
	EXPECT_TRUE(CSheen::m_bCreate);
	EXPECT_NE(nullptr, CSheen::m_pObject);   // the bridge exists all the same
	CWnd window;
	EXPECT_FALSE(CSheen::BeginDraw(&window));
	EXPECT_EQ(nullptr, CSheen::GetCurrentWnd());
	EXPECT_FALSE(CSheen::EndDraw(&window));

	DWORD pixels[4] = {};
	// Raw pixels have no GDI way in either class: without a renderer the call just answers false.
	EXPECT_FALSE(CBitImage::D2DDrawCustomImage(&window, 0, 0, 2, 2, pixels, 2, 2, 255));
	EXPECT_FALSE(CBitImageEx::D2DDrawCustomImage(&window, 0, 0, 2, 2, pixels, 2, 2, 255));
}

TEST(SheenAbsent, OwnerImagesDrawWithGdi)
{
	CWnd owner;
	CBitImageEx image;
	image.LoadFromResource(&owner, ::GetModuleHandle(NULL), IDB_STRIP5);
	ASSERT_FALSE(image.IsNull());
	DibTarget target(10, 6);
	CDC dc;
	dc.Attach(target.dc());
	// Source x 20 is the blue cell of the strip and x 10 the green one. Neither has the key colour
	// of the second drawing, so it covers the first completely.
	EXPECT_TRUE(image.AlphaDrawImage(&dc, 0, 0, 10, 6, 20, 0, 255));
	EXPECT_TRUE(target.AllAre(0, 0, 10, 6, RGB(0, 0, 200)));
	EXPECT_TRUE(image.TransDrawImage(&dc, 0, 0, 10, 6, 10, 0, RGB(255, 0, 255)));
	EXPECT_TRUE(target.AllAre(0, 0, 10, 6, RGB(0, 200, 0)));
	// The DC belongs to the target, so it is taken back before CDC's destructor could delete it.
	dc.Detach();
}

TEST(SheenAbsent, FontDrawsWithGdiAndNeedsAnOwner)
{
	DibTarget target(60, 20, RGB(255, 255, 255));
	CDC dc;
	dc.Attach(target.dc());
	dc.SetBkMode(TRANSPARENT);
	CDFontEx font;
	EXPECT_FALSE(font.DrawText(&dc, L"AB", 0, 0, RGB(0, 0, 0), 0));   // no owner yet
	CWnd owner;
	ASSERT_TRUE(font.CreateFont(&owner, L"Arial", 14, FW_BOLD));
	// Creating the font must leave the picture untouched.
	EXPECT_TRUE(target.AllAre(0, 0, 60, 20, RGB(255, 255, 255)));
	EXPECT_TRUE(font.DrawText(&dc, L"WW", 2, 2, RGB(0, 0, 0), 0));
	EXPECT_FALSE(target.AllAre(0, 0, 60, 20, RGB(255, 255, 255)));

	// Right alignment: the ink ends left of the point.
	target.Fill(RGB(255, 255, 255));
	EXPECT_TRUE(font.DrawText(&dc, L"WW", 40, 2, RGB(0, 0, 0), DT_RIGHT));
	// The ink has to lie in columns 20 to 39. Column 40 itself is left unchecked, and from 41 on
	// all must stay white.
	EXPECT_FALSE(target.AllAre(20, 0, 40, 20, RGB(255, 255, 255)));
	EXPECT_TRUE(target.AllAre(41, 0, 60, 20, RGB(255, 255, 255)));

	// The static form with its temporary font, and the rectangle form.
	target.Fill(RGB(255, 255, 255));
	RECT rect = { 0, 0, 60, 20 };
	EXPECT_TRUE(CDFontEx::DrawText(&owner, &dc, 12, FW_NORMAL, L"中文", &rect, RGB(0, 0, 0),
		DT_LEFT | DT_SINGLELINE));
	EXPECT_FALSE(target.AllAre(0, 0, 60, 20, RGB(255, 255, 255)));
	EXPECT_FALSE(CDFontEx::DrawText(NULL, &dc, 12, FW_NORMAL, L"x", 0, 0, 0, 0));
	EXPECT_TRUE(font.DeleteFont());
	dc.Detach();
}

TEST(SheenAbsent, CharacterLengths)
{
	// Characters below 0xA0 take half the height, rounded down (13 gives 6), the others the full
	// height. Height 0 gives 0.
	struct { WCHAR ch; int height; int expected; } cases[] = {
		{ L'A', 12, 6 }, { 0x9F, 12, 6 }, { 0xA0, 12, 12 }, { L'中', 12, 12 }, { L'a', 13, 6 },
		{ L' ', 0, 0 },
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.expected, CDFontEx::GetCharLength(c.ch, c.height)) << static_cast<int>(c.ch);
}

// Runs last in this program: after Delete nothing is loaded again.
TEST(SheenAbsentZ, DeleteEndsTheBridgeForGood)
{
	// Makes sure the bridge exists before Delete, also when this test is run alone.
	CSheen::GetSheen();
	CSheen::Delete();
	EXPECT_EQ(nullptr, CSheen::m_pObject);
	// The flag stays set after Delete, and the next GetSheen makes no new bridge.
	EXPECT_TRUE(CSheen::m_bCreate);
	EXPECT_EQ(nullptr, CSheen::GetSheen());
	EXPECT_EQ(nullptr, CSheen::m_pObject);
	EXPECT_EQ(nullptr, CSheen::GetCurrentWnd());
}
