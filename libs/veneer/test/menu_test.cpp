// The skinned menu: items refused and added, the pools that recycle item objects, measuring
// with the real default font, drawing by pixels (strip, background, selection, check mark,
// separator, bitmap), and a popup opened, looked at and picked from with real input.
#include "controls_test_util.h"
#include <algorithm>
#include <set>
#include <thread>

using namespace ctltest;

namespace {

// The kernel that owns the menu's handle, reached as the layer reaches it for owner drawing.
CMenu* Kernel(CSkinMenu& menu)
{
	// The lookup finds only a CMenu already attached to the handle in the calling thread's map and
	// gives NULL otherwise, so the menu must have been created first and the call must run on the
	// thread that created it. The callers use the result without a check.
	return CMenu::FromHandlePermanent(menu.GetSafeHMenu());
}

// Looks the item up by position, so separators (id 0) and items sharing an id can be told apart. A
// failed lookup is recorded with the position and the test goes on. ASSERT_TRUE can't be used
// here, as it needs a function returning void.
MENUITEMINFO ItemInfo(HMENU hMenu, UINT nPos)
{
	MENUITEMINFO mii = { sizeof(mii) };
	mii.fMask = MIIM_DATA | MIIM_FTYPE | MIIM_ID | MIIM_STATE;
	EXPECT_TRUE(::GetMenuItemInfo(hMenu, nPos, TRUE, &mii)) << nPos;
	return mii;
}

// The item data of a skinned item is the pointer to its CSkinMenuItem. The menu layer keeps
// ownership, so callers must not delete the result, and they must know the item's kind before
// casting it to a string or image item.
CSkinMenuItem* ItemAt(CSkinMenu& menu, UINT nPos)
{
	return reinterpret_cast<CSkinMenuItem*>(ItemInfo(menu, nPos).dwItemData);
}

// A bitmap of one colour.
HBITMAP SolidBitmap(int cx, int cy, COLORREF cr)
{
	DibTarget dib(cx, cy, cr);
	HDC hScreen = ::GetDC(NULL);
	// Made from the screen DC, not from a memory DC: a new memory DC holds a 1 by 1 monochrome
	// bitmap, and a bitmap compatible with it would lose the colour.
	HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, cx, cy);
	HDC hDC = ::CreateCompatibleDC(hScreen);
	HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
	::BitBlt(hDC, 0, 0, cx, cy, dib.dc(), 0, 0, SRCCOPY);
	::SelectObject(hDC, hOld);
	::DeleteDC(hDC);
	::ReleaseDC(NULL, hScreen);
	// The caller owns the bitmap and deletes it. It has been deselected from the DC by now, which
	// DeleteObject needs in order to succeed.
	return hBitmap;
}

// The check bitmap as the menu draws it: loaded and recoloured by the current skin.
struct CheckImage
{
	CBitImage image;
	// With bRender false the image keeps the colours stored in the resource, to compare a
	// recoloured one against.
	CheckImage(bool bRender = true)
	{
		image.LoadFromResource(VeneerModule(), 2026);
		// The colours are fixed here, at construction. An image built before a change of skin
		// keeps the old colours, so a test has to create it after setting the skin it wants to
		// compare with.
		if (bRender) CSkinRenderManager::GetInstance()->RenderImage(image);
	}
	COLORREF At(int x, int y) { return image.GetPixel(x, y); }
};

const CSkinMenuAttribute& Colours() { return CSkinMenuKernel::m_SkinAttribute; }

class SkinMenuTest : public ::testing::Test
{
protected:
	void SetUp() override { Resources(); }
};

TEST_F(SkinMenuTest, SeparatorFlagsAreRefusedAndSeparatorsHaveTheirOwnCall)
{
	CSkinMenu menu;
	// Without a menu nothing can be added.
	EXPECT_FALSE(menu.AppendMenu(1, L"none"));
	// The refused append must not have created a menu on its own.
	EXPECT_EQ(NULL, menu.GetSafeHMenu());
	ASSERT_TRUE(menu.CreateMenu());
	EXPECT_FALSE(menu.CreateMenu()) << "a second menu would lose the first";
	ASSERT_TRUE(menu.AppendMenu(10, L"first"));

	HBITMAP hBitmap = SolidBitmap(16, 10, RGB(10, 20, 30));
	// The lambdas only capture the menu and the bitmap; nothing is added until the loop calls
	// them. The flag combinations differ so that the separator bit is caught alone, beside another
	// state and beside a position flag.
	struct { const char* name; std::function<bool()> add; } refused[] = {
		{ "append text", [&] { return menu.AppendMenu(11, L"x", MF_SEPARATOR); } },
		{ "append bitmap", [&] { return menu.AppendMenu(11, hBitmap, MF_SEPARATOR | MF_GRAYED); } },
		{ "insert text", [&] { return menu.InsertMenu(11, L"x", 0, MF_BYPOSITION | MF_SEPARATOR); } },
		{ "insert bitmap", [&] { return menu.InsertMenu(11, hBitmap, 0, MF_SEPARATOR); } },
	};
	for (auto& c : refused)
	{
		EXPECT_FALSE(c.add()) << c.name;
		// The count stays at the one item added above, which catches a call that answers false but
		// has added an item all the same.
		EXPECT_EQ(1, ::GetMenuItemCount(menu)) << c.name;
	}

	// The separator: owner-drawn, id 0, its own kind of object, 3 pixels high.
	ASSERT_TRUE(menu.AppendSeparator());
	// Inserting at 0 pushes the rest down: separator, id 10, separator. That is why the loop looks
	// at positions 0 and 2 and the last check at position 1.
	ASSERT_TRUE(menu.InsertSeparator(0));
	ASSERT_EQ(3, ::GetMenuItemCount(menu));
	for (UINT nPos : { 0u, 2u })
	{
		MENUITEMINFO mii = ItemInfo(menu, nPos);
		EXPECT_TRUE(mii.fType & MFT_OWNERDRAW) << nPos;
		EXPECT_EQ(0u, mii.wID) << nPos;
		CSkinMenuItem* pItem = reinterpret_cast<CSkinMenuItem*>(mii.dwItemData);
		ASSERT_NE(nullptr, pItem) << nPos;
		EXPECT_EQ(MenuItemType_Separator, pItem->m_MenuItemType) << nPos;
		// The sizes start at 50 by 50, so the expected 0 by 3 can only come from MeasureItem
		// having written both fields.
		MEASUREITEMSTRUCT mis = { ODT_MENU, 0, 0, 50, 50, mii.dwItemData };
		Kernel(menu)->MeasureItem(&mis);
		EXPECT_EQ(0u, mis.itemWidth) << nPos;
		EXPECT_EQ(3u, mis.itemHeight) << nPos;
	}
	EXPECT_EQ(10u, ItemInfo(menu, 1).wID);
	::DeleteObject(hBitmap);
}

TEST_F(SkinMenuTest, ItemsAreOwnerDrawnWithTheCallersFlags)
{
	CSkinMenu menu;
	ASSERT_TRUE(menu.CreateMenu());
	HBITMAP hBitmap = SolidBitmap(16, 10, RGB(10, 20, 30));
	ASSERT_TRUE(menu.AppendMenu(100, L"打开", MF_GRAYED));
	ASSERT_TRUE(menu.AppendMenu(101, hBitmap, MF_CHECKED));
	// The order follows from the two inserts. 100, 101 becomes 102, 100, 101 by the insert at
	// position 0, then 102, 100, 103, 101, because inserting by command puts 103 in front of the
	// item with id 101.
	ASSERT_TRUE(menu.InsertMenu(102, L"最前", 0, MF_BYPOSITION));
	ASSERT_TRUE(menu.InsertMenu(103, hBitmap, 101, MF_BYCOMMAND));

	struct { UINT nID; enMenuItemType type; UINT nState; const wchar_t* text; } expected[] = {
		{ 102, MenuItemType_String, 0, L"最前" },
		{ 100, MenuItemType_String, MF_GRAYED, L"打开" },
		{ 103, MenuItemType_Image, 0, nullptr },
		{ 101, MenuItemType_Image, MFS_CHECKED, nullptr },
	};
	ASSERT_EQ(4, ::GetMenuItemCount(menu));
	for (UINT i = 0; i < 4; i++)
	{
		MENUITEMINFO mii = ItemInfo(menu, i);
		EXPECT_EQ(expected[i].nID, mii.wID) << i;
		EXPECT_TRUE(mii.fType & MFT_OWNERDRAW) << i;
		// MFS_GRAYED is 3 while MF_GRAYED is 1, so the mask drops the extra disabled bit and a
		// grey item compares equal to MF_GRAYED.
		EXPECT_EQ(expected[i].nState, mii.fState & (MF_GRAYED | MF_CHECKED)) << i;
		CSkinMenuItem* pItem = reinterpret_cast<CSkinMenuItem*>(mii.dwItemData);
		ASSERT_NE(nullptr, pItem) << i;
		// A fatal check, because the static_cast below is not verified at run time: with the wrong
		// kind it would read another class's memory.
		ASSERT_EQ(expected[i].type, pItem->m_MenuItemType) << i;
		if (expected[i].text != nullptr)
			EXPECT_EQ(CString(expected[i].text), static_cast<CSkinMenuString*>(pItem)->m_strString);
		else
			EXPECT_EQ(hBitmap, static_cast<CSkinMenuImage*>(pItem)->m_hBitmap);
	}

	// Items are not modified in place.
	EXPECT_FALSE(menu.ModifyMenu(100, L"changed", 0, MF_BYCOMMAND));
	EXPECT_FALSE(menu.ModifyMenu(100, hBitmap, 0, MF_BYCOMMAND));
	// Position 1 holds id 100, since 102 was inserted in front of it. Its text is unchanged, so a
	// refused modification leaves no trace in the item object either.
	EXPECT_EQ(CString(L"打开"), static_cast<CSkinMenuString*>(ItemAt(menu, 1))->m_strString);

	// Check and enable answer 1 when the system answers non-zero (the previous state, or -1
	// for no such item).
	EXPECT_EQ(0u, menu.CheckMenuItem(100, MF_CHECKED));
	EXPECT_EQ(1u, menu.CheckMenuItem(100, MF_UNCHECKED));
	// Item 100 was added grey, so the previous state is non-zero and the answer is 1. The same
	// call repeated finds it enabled, which is 0, and answers 0.
	EXPECT_EQ(1u, menu.EnableMenuItem(100, MF_ENABLED));
	EXPECT_EQ(0u, menu.EnableMenuItem(100, MF_ENABLED));
	// No item has id 555, so the system's -1 also becomes 1. A caller can't tell a missing item
	// from one that was checked before.
	EXPECT_EQ(1u, menu.CheckMenuItem(555, MF_CHECKED));
	EXPECT_EQ(0u, ::GetMenuState(menu, 100, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED));

	EXPECT_TRUE(menu.SetDefaultItem(103));
	EXPECT_EQ(103u, ::GetMenuDefaultItem(menu, FALSE, 0));
	// TRUE makes the first argument a position, and position 0 is the item with id 102.
	// GetMenuDefaultItem is asked with FALSE and so answers with the id.
	EXPECT_TRUE(menu.SetDefaultItem(0, TRUE));
	EXPECT_EQ(102u, ::GetMenuDefaultItem(menu, FALSE, 0));

	// A removed item's object stays with the menu until it is destroyed.
	CSkinMenuItem* pRemoved = ItemAt(menu, 0);
	// The pools are static, so what they hold depends on the menus destroyed before. The count is
	// taken here and later compared by difference. pRemoved has to be read before the removal, as
	// no position leads to the object afterwards.
	const INT_PTR nPooled = CSkinMenu::m_MenuItemString.GetCount();
	EXPECT_TRUE(menu.RemoveMenu(0, MF_BYPOSITION));
	EXPECT_FALSE(menu.RemoveMenu(555, MF_BYCOMMAND));
	EXPECT_EQ(3, ::GetMenuItemCount(menu));
	EXPECT_EQ(nPooled, CSkinMenu::m_MenuItemString.GetCount());
	EXPECT_TRUE(menu.DestroyMenu());
	EXPECT_EQ(NULL, menu.GetSafeHMenu());
	EXPECT_EQ(NULL, (HMENU)menu);
	// Two string objects come back: that of item 100, still in the menu, and that of 102, removed
	// earlier. They are expected at the end of the pool, at indexes nPooled and nPooled + 1, in
	// either order.
	EXPECT_EQ(nPooled + 2, CSkinMenu::m_MenuItemString.GetCount());
	EXPECT_TRUE(pRemoved == CSkinMenu::m_MenuItemString[nPooled] ||
		pRemoved == CSkinMenu::m_MenuItemString[nPooled + 1]) << "the removed item's object";
	::DeleteObject(hBitmap);
}

// The same five-item menu, built, destroyed and built again.
std::vector<CSkinMenuItem*> BuildFiveItems(CSkinMenu& menu, HBITMAP hBitmap)
{
	// The menu must not have a handle yet, as CreateMenu refuses a second one. The five items take
	// three string objects, one separator object and one image object, and the returned pointers
	// are in menu order and stay owned by the menu layer.
	EXPECT_TRUE(menu.CreateMenu());
	EXPECT_TRUE(menu.AppendMenu(1, L"复制(&C)"));
	EXPECT_TRUE(menu.AppendMenu(2, L"全选(&A)"));
	EXPECT_TRUE(menu.AppendSeparator());
	EXPECT_TRUE(menu.AppendMenu(3, hBitmap));
	EXPECT_TRUE(menu.AppendMenu(4, L"删除(&D)", MF_GRAYED));
	std::vector<CSkinMenuItem*> items;
	for (UINT i = 0; i < 5; i++)
		items.push_back(ItemAt(menu, i));
	return items;
}

INT_PTR PoolTotal()
{
	// Counts the objects waiting for reuse, not those in a live menu: building the five items
	// lowers the sum by five when the pools can supply them, and destroying that menu raises it by
	// five.
	return CSkinMenu::m_MenuItemImage.GetCount() + CSkinMenu::m_MenuItemString.GetCount() +
		CSkinMenu::m_MenuItemSeparator.GetCount();
}

TEST_F(SkinMenuTest, PoolsRecycleItemObjects)
{
	HBITMAP hBitmap = SolidBitmap(16, 10, RGB(10, 20, 30));
	std::vector<CSkinMenuItem*> first, second;
	INT_PTR nAfterFirst = 0;
	{
		// The inner scope makes the destructor run before the pools are counted. DestroyMenu is
		// not called, so this covers the other way of handing the objects back.
		CSkinMenu menu;
		first = BuildFiveItems(menu, hBitmap);
		nAfterFirst = PoolTotal();
	}   // the destructor hands the objects back
	EXPECT_EQ(nAfterFirst + 5, PoolTotal());
	// The objects in the pools are cleared.
	for (CSkinMenuItem* pItem : first)
	{
		// Reading through these pointers after the menu has gone works because the objects went to
		// the pools and were not deleted. The kind survives the clearing, so it still tells which
		// cast applies.
		if (pItem->m_MenuItemType == MenuItemType_String)
		{
			EXPECT_TRUE(static_cast<CSkinMenuString*>(pItem)->m_strString.IsEmpty());
		}
		if (pItem->m_MenuItemType == MenuItemType_Image)
		{
			EXPECT_EQ(NULL, static_cast<CSkinMenuImage*>(pItem)->m_hBitmap);
		}
	}

	CSkinMenu menu;
	second = BuildFiveItems(menu, hBitmap);
	EXPECT_EQ(nAfterFirst, PoolTotal());
	// Compared as sets because the three string objects may come back at other positions. If
	// earlier menus left more objects in the pools, equal sets also need the ones just handed back
	// to be taken first.
	EXPECT_EQ(std::set<CSkinMenuItem*>(first.begin(), first.end()),
		std::set<CSkinMenuItem*>(second.begin(), second.end()))
		<< "the second menu made new objects";
	// Each object kept its kind and took the new text.
	for (UINT i = 0; i < 5; i++)
		EXPECT_EQ(first[i]->m_MenuItemType, second[i]->m_MenuItemType) << i;
	EXPECT_EQ(CString(L"删除(&D)"), static_cast<CSkinMenuString*>(second[4])->m_strString);
	EXPECT_EQ(hBitmap, static_cast<CSkinMenuImage*>(second[3])->m_hBitmap);

	// Again and again: the pools do not grow.
	for (int i = 0; i < 20; i++)
	{
		// Destroying comes first, since CreateMenu fails while the menu still has a handle.
		menu.DestroyMenu();
		BuildFiveItems(menu, hBitmap);
	}
	// The last round leaves a menu built, the same situation in which nAfterFirst was counted, so
	// the two totals can be compared directly.
	EXPECT_EQ(nAfterFirst, PoolTotal());
	menu.DestroyMenu();
	::DeleteObject(hBitmap);
}

TEST_F(SkinMenuTest, MeasuresWithTheDefaultFont)
{
	CSkinMenu menu;
	ASSERT_TRUE(menu.CreateMenu());
	HBITMAP hBitmap = SolidBitmap(16, 10, RGB(10, 20, 30));
	const wchar_t* texts[] = { L"打开", L"保存信息...", L"Copy\tCtrl+C", L"" };
	// The texts share id 1, so from here on the items are reached by position only: 0 to 3 the
	// texts, 4 the bitmap, 5 the separator.
	for (const wchar_t* text : texts)
		ASSERT_TRUE(menu.AppendMenu(1, text));
	ASSERT_TRUE(menu.AppendMenu(2, hBitmap));
	ASSERT_TRUE(menu.AppendSeparator());

	for (UINT i = 0; i < 4; i++)
	{
		MEASUREITEMSTRUCT mis = { ODT_MENU, 0, 1, 7, 7, ItemInfo(menu, i).dwItemData };
		Kernel(menu)->MeasureItem(&mis);
		EXPECT_EQ(UINT(TextExtent(texts[i]).cx + 33), mis.itemWidth) << i;
		EXPECT_EQ(22u, mis.itemHeight) << i;
	}
	// The width follows the text: the longer text is wider.
	EXPECT_GT(TextExtent(texts[1]).cx, TextExtent(texts[0]).cx);

	// The sizes start at 7 by 9, and the last two cases must leave them so. "not a menu" passes a
	// valid item's data, which leaves the control type as the only reason to ignore the request.
	// The 16 by 10 bitmap measures 49 by 16.
	struct { const char* name; UINT nCtlType; ULONG_PTR data; UINT cx, cy; } cases[] = {
		{ "bitmap", ODT_MENU, ItemInfo(menu, 4).dwItemData, 16 + 33, 10 + 6 },
		{ "separator", ODT_MENU, ItemInfo(menu, 5).dwItemData, 0, 3 },
		{ "no object", ODT_MENU, 0, 7, 9 },
		{ "not a menu", ODT_BUTTON, ItemInfo(menu, 4).dwItemData, 7, 9 },
	};
	for (auto& c : cases)
	{
		MEASUREITEMSTRUCT mis = { c.nCtlType, 0, 1, 7, 9, c.data };
		Kernel(menu)->MeasureItem(&mis);
		EXPECT_EQ(c.cx, mis.itemWidth) << c.name;
		EXPECT_EQ(c.cy, mis.itemHeight) << c.name;
	}
	::DeleteObject(hBitmap);
}

// ---------------------------------------------------------------------------------------------
// Drawing

const int kWidth = 120;
const COLORREF kBitmapColour = RGB(10, 20, 30);
// Fills the target before drawing. It must differ from the colours the menu paints, or a stray
// pixel outside the item would go unnoticed.
const COLORREF kUntouched = RGB(255, 0, 255);

// The position counts from the item's own top-left corner; the test adds the item's offset within
// the target. The text only names the spot in a failure message.
struct Sample { int x, y; COLORREF cr; const char* what; };

// Pixels of a colour in a rectangle of the target.
int CountColour(const DibTarget& dib, const CRect& rc, COLORREF cr)
{
	int n = 0;
	for (int y = rc.top; y < rc.bottom; y++)
		for (int x = rc.left; x < rc.right; x++)
			if (dib.At(x, y) == cr) n++;
	return n;
}

struct DrawCase
{
	const char* name;
	enMenuItemType type;       // the kind drawn; MenuItemType_Image+10: no object
	UINT nState;
	int nHeight;
	std::vector<Sample> samples;
	COLORREF crText;           // the text's colour, CLR_INVALID: no text expected
	int nCheckFrame;           // -1 none, 0 left, 1 right
};

std::vector<DrawCase> DrawCases()
{
	// The colours are read when the table is built, so it must be built under the same skin as the
	// drawing. For the 16 by 10 bitmap in a 16 high item, the samples place it at x 30 to 45 and y
	// 3 to 12, with background or fill one pixel outside.
	const CSkinMenuAttribute& a = Colours();
	// Disabled text takes its colour from the system settings and not from the skin, so it is
	// asked for at run time.
	const COLORREF grey = ::GetSysColor(COLOR_GRAYTEXT);
	// With a width of 120 the strip covers x 0 to 21. In a 22 high item the selection frame runs
	// one pixel inside the edges, at x 1 and 118 and y 1 and 20, with the fill from 2 to 117 and 2
	// to 19. A separator's line spans x 30 to 116 on row 1.
	const int r = kWidth;
	// Disabled wins over selected: such an item has no frame or fill, has grey text, and shows the
	// left check frame even when selected. The right frame belongs to an item that is checked,
	// selected and enabled.
	return {
		{ "normal text", MenuItemType_String, 0, 22,
			{ { 0, 0, a.m_crMenuBar, "strip" }, { 21, 21, a.m_crMenuBar, "strip" },
			  { 22, 0, a.m_crNormalBack, "background" }, { r - 1, 21, a.m_crNormalBack, "background" },
			  { r - 2, 11, a.m_crNormalBack, "no frame" } },
			a.m_crNormalText, -1 },
		{ "selected text", MenuItemType_String, ODS_SELECTED, 22,
			{ { 0, 0, a.m_crMenuBar, "strip corner" }, { r - 1, 11, a.m_crNormalBack, "outside the frame" },
			  { 1, 11, a.m_crSelectBorder, "frame left" }, { r - 2, 11, a.m_crSelectBorder, "frame right" },
			  { 60, 1, a.m_crSelectBorder, "frame top" }, { 60, 20, a.m_crSelectBorder, "frame bottom" },
			  { 2, 11, a.m_crSelectBack, "fill over the strip" }, { r - 3, 2, a.m_crSelectBack, "fill" },
			  { 60, 19, a.m_crSelectBack, "fill" } },
			a.m_crSelectText, -1 },
		{ "disabled selected text", MenuItemType_String, ODS_SELECTED | ODS_GRAYED, 22,
			{ { 1, 11, a.m_crMenuBar, "no frame on the strip" }, { r - 2, 11, a.m_crNormalBack, "no frame" },
			  { 60, 1, a.m_crNormalBack, "no frame" }, { r - 3, 2, a.m_crNormalBack, "no fill" } },
			grey, -1 },
		{ "disabled text", MenuItemType_String, ODS_DISABLED, 22,
			{ { 5, 5, a.m_crMenuBar, "strip" }, { r - 2, 11, a.m_crNormalBack, "background" } },
			grey, -1 },
		{ "checked", MenuItemType_String, ODS_CHECKED, 22,
			{ { r - 2, 11, a.m_crNormalBack, "no frame" } }, a.m_crNormalText, 0 },
		{ "checked selected", MenuItemType_String, ODS_CHECKED | ODS_SELECTED, 22,
			{ { r - 2, 11, a.m_crSelectBorder, "frame" } }, a.m_crSelectText, 1 },
		{ "checked selected disabled", MenuItemType_String, ODS_CHECKED | ODS_SELECTED | ODS_GRAYED, 22,
			{ { r - 2, 11, a.m_crNormalBack, "no frame" } }, grey, 0 },
		{ "separator", MenuItemType_Separator, 0, 3,
			{ { 30, 1, a.m_crSeparator, "line start" }, { r - 4, 1, a.m_crSeparator, "line end" },
			  { 29, 1, a.m_crNormalBack, "before the line" }, { r - 3, 1, a.m_crNormalBack, "after the line" },
			  { 30, 0, a.m_crNormalBack, "above the line" }, { 30, 2, a.m_crNormalBack, "below the line" },
			  { 10, 1, a.m_crMenuBar, "strip" } },
			CLR_INVALID, -1 },
		{ "selected separator", MenuItemType_Separator, ODS_SELECTED, 3,
			{ { 30, 1, a.m_crSeparator, "line" }, { r - 2, 1, a.m_crNormalBack, "no frame" },
			  { 1, 1, a.m_crMenuBar, "no frame" } },
			CLR_INVALID, -1 },
		{ "bitmap", MenuItemType_Image, 0, 16,
			{ { 30, 3, kBitmapColour, "bitmap corner" }, { 45, 12, kBitmapColour, "bitmap corner" },
			  { 29, 3, a.m_crNormalBack, "left of it" }, { 46, 12, a.m_crNormalBack, "right of it" },
			  { 30, 2, a.m_crNormalBack, "above it" }, { 30, 13, a.m_crNormalBack, "below it" } },
			CLR_INVALID, -1 },
		{ "selected bitmap", MenuItemType_Image, ODS_SELECTED, 16,
			{ { 30, 3, kBitmapColour, "bitmap" }, { 29, 3, a.m_crSelectBack, "fill" },
			  { r - 2, 8, a.m_crSelectBorder, "frame" } },
			CLR_INVALID, -1 },
		{ "no object", enMenuItemType(MenuItemType_Image + 10), 0, 22,
			{ { 5, 5, a.m_crMenuBar, "strip" }, { 60, 11, a.m_crNormalBack, "background" } },
			CLR_INVALID, -1 },
	};
}

TEST_F(SkinMenuTest, DrawsTheItemsInTheSkinColours)
{
	CSkinMenu menu;
	ASSERT_TRUE(menu.CreateMenu());
	HBITMAP hBitmap = SolidBitmap(16, 10, kBitmapColour);
	ASSERT_TRUE(menu.AppendMenu(1, L"保存信息"));
	ASSERT_TRUE(menu.AppendMenu(2, hBitmap));
	ASSERT_TRUE(menu.AppendSeparator());
	CheckImage check;
	ASSERT_FALSE(check.image.IsNull());
	// Two frames of 20 pixels side by side, which is what the frame number times 20 below relies
	// on.
	ASSERT_EQ(40, check.image.GetWidth());

	for (const DrawCase& c : DrawCases())
	{
		SCOPED_TRACE(c.name);
		// The item drawn one row down in a larger target: nothing may go outside its rectangle.
		DibTarget dib(kWidth + 10, c.nHeight + 2, kUntouched);
		// Stays 0 for the "no object" case, whose type matches none of the three lines below. The
		// drawing must then still paint the strip and the background.
		ULONG_PTR data = 0;
		if (c.type == MenuItemType_String) data = ItemInfo(menu, 0).dwItemData;
		if (c.type == MenuItemType_Image) data = ItemInfo(menu, 1).dwItemData;
		if (c.type == MenuItemType_Separator) data = ItemInfo(menu, 2).dwItemData;
		// For a menu, hwndItem carries the menu handle, hence the cast. Checked, grey and selected
		// come from the state given here and not from the menu: item 0 was added without a check
		// and still has to be drawn with one.
		DRAWITEMSTRUCT dis = { ODT_MENU, 0, 1, ODA_DRAWENTIRE, c.nState, (HWND)menu.GetSafeHMenu(),
			dib.dc(), { 0, 0, kWidth, c.nHeight }, data };
		// The draw happens in an offset origin so that the item is at row 1 of the target.
		::SetViewportOrgEx(dib.dc(), 0, 1, NULL);
		// Row 0 of the item lands on row 1 of the target. A 22 high item fills rows 1 to 22 of 24,
		// so rows 0 and 23 have to keep the fill colour.
		Kernel(menu)->DrawItem(&dis);
		::SetViewportOrgEx(dib.dc(), 0, 0, NULL);

		for (const Sample& s : c.samples)
			EXPECT_EQ(Hex(s.cr), Hex(dib.At(s.x, s.y + 1))) << s.what << " at " << s.x << "," << s.y;
		EXPECT_TRUE(dib.AllAre(0, 0, kWidth + 10, 1, kUntouched)) << "drawn above the item";
		EXPECT_TRUE(dib.AllAre(0, c.nHeight + 1, kWidth + 10, c.nHeight + 2, kUntouched))
			<< "drawn below the item";
		EXPECT_TRUE(dib.AllAre(kWidth, 0, kWidth + 10, c.nHeight + 2, kUntouched))
			<< "drawn right of the item";

		// In target coordinates, hence the 1 added to top and bottom. Starting at x 30 leaves out
		// the strip and the check mark, whose pixels could happen to have a text colour.
		const CRect rcText(30, 1, kWidth - 3, c.nHeight + 1);
		const COLORREF colours[] = { Colours().m_crNormalText, Colours().m_crSelectText,
			::GetSysColor(COLOR_GRAYTEXT) };
		// The default font is smoothed: the text's edges blend into the background, its
		// strongest pixels have the text colour itself and no other text colour shows.
		for (COLORREF cr : colours)
		{
			if (cr == c.crText)
				EXPECT_GT(CountColour(dib, rcText, cr), 0) << "text in " << Hex(cr);
			else
				EXPECT_EQ(0, CountColour(dib, rcText, cr)) << "text in " << Hex(cr);
		}
		if (c.crText != CLR_INVALID)
		{
			// Inside the selection frame, on the background or the fill.
			const CRect rcInk(30, 4, kWidth - 4, c.nHeight - 2);
			// The top right corner of the area serves as the background sample, so the test text
			// has to be short enough not to reach it.
			const COLORREF crBack = dib.At(rcInk.right - 1, rcInk.top);
			int nInk = 0, nFarthest = -1;
			COLORREF crFarthest = crBack;
			for (int y = rcInk.top; y < rcInk.bottom; y++)
				for (int x = rcInk.left; x < rcInk.right; x++)
				{
					const COLORREF cr = dib.At(x, y);
					// The distance is the sum of the differences in the three channels. A smoothed
					// pixel lies between background and text in each channel, so the largest
					// distance belongs to a pixel of the pure text colour.
					const int d = std::abs(GetRValue(cr) - GetRValue(crBack)) +
						std::abs(GetGValue(cr) - GetGValue(crBack)) + std::abs(GetBValue(cr) - GetBValue(crBack));
					if (d > 0) nInk++;
					if (d > nFarthest) { nFarthest = d; crFarthest = cr; }
				}
			EXPECT_GT(nInk, 30) << "no text";
			EXPECT_EQ(Hex(c.crText), Hex(crFarthest)) << "the text's strongest pixel";
		}

		// The check mark: one 20-pixel frame of the bitmap at (1, 1) of the item.
		if (c.nCheckFrame >= 0)
		{
			int nWrong = 0;
			// The 2 is row 1 of the item plus the one-row offset in the target. Frame 1 is read
			// from x 20 of the image.
			for (int y = 0; y < 20; y++)
				for (int x = 0; x < 20; x++)
					if (dib.At(1 + x, 2 + y) != check.At(c.nCheckFrame * 20 + x, y)) nWrong++;
			EXPECT_EQ(0, nWrong) << "check frame " << c.nCheckFrame;
		}
		else if (c.type == MenuItemType_String)
		{
			// Pixel (5, 10) of the left frame would land on (6, 11) of the item, which is (6, 12)
			// in the target.
			EXPECT_NE(check.At(5, 10), dib.At(6, 12)) << "a check mark without the check";
		}
	}
	::DeleteObject(hBitmap);
}

TEST_F(SkinMenuTest, CheckMarkFollowsTheSkin)
{
	CSkinMenu menu;
	ASSERT_TRUE(menu.CreateMenu());
	ASSERT_TRUE(menu.AppendMenu(1, L"选中", MF_CHECKED));
	CSkinRenderManager* pRender = CSkinRenderManager::GetInstance();
	// The render manager is shared by the whole process, so the setting is kept and put back right
	// after the drawing, before the checks and before another test can see the changed skin.
	const tagSkinRenderInfo neutral = pRender->GetSkinRenderInfo();
	CheckImage raw(false);

	pRender->SetSkinRenderInfo(Skin(20, 0.1, -0.1));
	// Built after the skin was set, and the menu was built before. Equal pixels therefore show
	// that a menu already built takes up the new skin when it draws.
	CheckImage recoloured;
	DibTarget dib(kWidth, 22, kUntouched);
	DRAWITEMSTRUCT dis = { ODT_MENU, 0, 1, ODA_DRAWENTIRE, ODS_CHECKED | ODS_SELECTED,
		(HWND)menu.GetSafeHMenu(), dib.dc(), { 0, 0, kWidth, 22 }, ItemInfo(menu, 0).dwItemData };
	Kernel(menu)->DrawItem(&dis);
	pRender->SetSkinRenderInfo(neutral);

	int nWrong = 0, nChanged = 0;
	for (int y = 0; y < 20; y++)
		for (int x = 0; x < 20; x++)
		{
			if (dib.At(1 + x, 1 + y) != recoloured.At(20 + x, y)) nWrong++;
			// Guards the check above it: if the skin left the image as it was, a menu ignoring the
			// skin would also match. More than 100 of the 400 pixels must differ from the raw
			// image. The item sits at row 0 here, so y is offset by 1 only.
			if (dib.At(1 + x, 1 + y) != raw.At(20 + x, y)) nChanged++;
		}
	EXPECT_EQ(0, nWrong);
	EXPECT_GT(nChanged, 100) << "the check mark was not recoloured";
}

// ---------------------------------------------------------------------------------------------
// A real popup

// What the menu window shows at a screen point.
COLORREF ScreenPixel(HWND hMenuWnd, POINT ptScreen)
{
	::ScreenToClient(hMenuWnd, &ptScreen);
	return ClientPixel(hMenuWnd, ptScreen.x, ptScreen.y);
}

POINT At(const CRect& rc, int dx, int dy)
{
	// A negative offset counts back from the right or bottom edge, which lies just outside the
	// rectangle: with right at 520, -1 is the last column, 519, and -2 is 518, where the selection
	// frame runs.
	POINT pt = { dx >= 0 ? rc.left + dx : rc.right + dx, dy >= 0 ? rc.top + dy : rc.bottom + dy };
	return pt;
}

TEST_F(SkinMenuTest, PopupShowsTheItemsAndSendsThePickedOneToTheOwner)
{
	ParentWindow owner;
	ASSERT_TRUE(owner.GetSafeHwnd() != NULL);
	// Keeps the pointer away from where the popup opens, so that no item is selected when the
	// first pixels are compared.
	MoveMouse({ 5, 5 });

	HBITMAP hBitmap = SolidBitmap(16, 10, kBitmapColour);
	CSkinMenu menu;
	ASSERT_TRUE(menu.CreateMenu());
	ASSERT_TRUE(menu.AppendMenu(700, L"打开"));
	ASSERT_TRUE(menu.AppendMenu(701, L"选中", MF_CHECKED));
	ASSERT_TRUE(menu.AppendSeparator());
	ASSERT_TRUE(menu.AppendMenu(702, L"禁用", MF_GRAYED));
	ASSERT_TRUE(menu.AppendMenu(703, hBitmap));
	const HMENU hMenu = menu.GetSafeHMenu();
	CheckImage check;
	const CSkinMenuAttribute& a = Colours();
	const COLORREF grey = ::GetSysColor(COLOR_GRAYTEXT);

	// Looked at and clicked from another thread while the popup is tracked.
	std::vector<std::string> failures;
	// The thread only collects its failures, and the test reports them after join. Until then the
	// main thread doesn't touch the list or the rectangles, so neither needs a lock.
	auto expect = [&](bool bOk, const std::string& what) { if (!bOk) failures.push_back(what); };
	CRect rcItems[5];
	// TrackPopupMenu runs its own message loop and returns only when the popup has closed, so the
	// looking and clicking have to come from a second thread, started before the call.
	std::thread input([&] {
		HWND hMenuWnd = NULL;
		bool bShown = kivo_test::PumpUntil([&] {
			if (!::GetMenuItemRect(NULL, hMenu, 0, &rcItems[0]) || rcItems[0].IsRectEmpty())
				return false;
			hMenuWnd = ::WindowFromPoint(rcItems[0].CenterPoint());
			wchar_t szClass[16] = {};
			::GetClassName(hMenuWnd, szClass, 16);
			// A rectangle alone is not enough: the window at that point must be of the system's
			// menu class, and its first item must already be painted, or the comparisons below
			// would read a half-drawn popup.
			return lstrcmp(szClass, L"#32768") == 0 &&
				ScreenPixel(hMenuWnd, At(rcItems[0], -2, 1)) == a.m_crNormalBack;
		}, 10000);
		if (!bShown)
		{
			wchar_t szClass[16] = {};
			::GetClassName(hMenuWnd, szClass, 16);
			failures.push_back("the popup did not show its items: " +
				std::to_string(rcItems[0].left) + "," + std::to_string(rcItems[0].top) + "," +
				std::to_string(rcItems[0].right) + "," + std::to_string(rcItems[0].bottom) + " " +
				CStringA(szClass).GetString() + " " +
				(hMenuWnd ? Hex(ScreenPixel(hMenuWnd, At(rcItems[0], -2, 1))) : std::string("-")));
			// Closes the popup, as the main thread would otherwise stay inside TrackPopupMenu and
			// the join would never be reached.
			kivo_test::PressKey(VK_ESCAPE);
			return;
		}
		for (int i = 1; i < 5; i++)
			::GetMenuItemRect(NULL, hMenu, i, &rcItems[i]);
		auto pixel = [&](POINT pt) { return ScreenPixel(hMenuWnd, pt); };
		auto countIn = [&](const CRect& rc, COLORREF cr) {
			int n = 0;
			for (int y = rc.top; y < rc.bottom; y++)
				for (int x = rc.left + 30; x < rc.right - 3; x++)
					if (pixel({ x, y }) == cr) n++;
			return n;
		};
		auto checkFrame = [&](const CRect& rc, int nFrame) {
			int nWrong = 0;
			for (int y = 0; y < 20; y++)
				for (int x = 0; x < 20; x++)
					if (pixel({ rc.left + 1 + x, rc.top + 1 + y }) != check.At(nFrame * 20 + x, y)) nWrong++;
			return nWrong;
		};

		expect(pixel(At(rcItems[0], 5, 5)) == a.m_crMenuBar, "strip");
		expect(pixel(At(rcItems[0], -2, 11)) == a.m_crNormalBack, "background");
		expect(countIn(rcItems[0], a.m_crNormalText) > 0, "black text");
		expect(checkFrame(rcItems[1], 0) == 0, "left check frame");
		expect(pixel(At(rcItems[2], 30, 1)) == a.m_crSeparator, "separator line");
		expect(pixel(At(rcItems[2], 29, 1)) == a.m_crNormalBack, "before the separator line");
		expect(countIn(rcItems[3], grey) > 0, "grey text");
		expect(pixel(At(rcItems[4], 30, 3)) == kBitmapColour, "bitmap");

		// Under the pointer the checked item is framed and shows the right check frame.
		MoveMouse(rcItems[1].CenterPoint());
		// The repaint follows the pointer with a delay, so the frame is waited for; once it shows,
		// the other pixels of the item are compared without waiting.
		expect(kivo_test::PumpUntil([&] {
			return pixel(At(rcItems[1], -2, 11)) == a.m_crSelectBorder;
		}, 5000), "selection frame under the pointer");
		expect(pixel(At(rcItems[1], -3, 11)) == a.m_crSelectBack, "selection fill");
		expect(checkFrame(rcItems[1], 1) == 0, "right check frame under the pointer");
		expect(countIn(rcItems[1], a.m_crSelectText) > 0, "white text under the pointer");

		// The disabled item under the pointer stays grey on the background, without a frame.
		MoveMouse(rcItems[3].CenterPoint());
		// The disabled item doesn't change its look under the pointer, so it gives nothing to wait
		// for. The frame vanishing from the checked item is the sign that the move has been
		// handled.
		expect(kivo_test::PumpUntil([&] {
			return pixel(At(rcItems[1], -2, 11)) == a.m_crNormalBack;
		}, 5000), "the checked item let go of its selection");
		expect(pixel(At(rcItems[3], -2, 11)) == a.m_crNormalBack, "no frame on the disabled item");
		expect(countIn(rcItems[3], grey) > 0, "grey text under the pointer");

		// Must come last: the pick closes the popup and lets TrackPopupMenu return.
		Click(rcItems[0].CenterPoint());
	});

	EXPECT_TRUE(menu.TrackPopupMenu(400, 300, &owner));
	input.join();
	for (const std::string& failure : failures)
		ADD_FAILURE() << failure;

	// The items as measured: text 22 high, the separator 3, the bitmap its height + 6; the
	// popup is wide enough for the widest text.
	const int heights[] = { 22, 22, 3, 22, 16 };
	for (int i = 0; i < 5; i++)
		EXPECT_EQ(heights[i], rcItems[i].Height()) << i;
	EXPECT_GE(rcItems[0].Width(), TextExtent(L"打开").cx + 33);

	// The command reaches the owner through its message queue, so messages are pumped until it is
	// there. The list must then hold that single pick, which also shows that pointing at the
	// disabled item sent nothing.
	EXPECT_TRUE(kivo_test::PumpUntil([&] { return !owner.m_commands.empty(); }, 5000));
	EXPECT_EQ((std::vector<std::pair<UINT, UINT>>{ { 700u, 0u } }), owner.m_commands);
	menu.DestroyMenu();
	::DeleteObject(hBitmap);
}

TEST_F(SkinMenuTest, PopupOpensAtTheCursorAndEscapePicksNothing)
{
	ParentWindow owner;
	ASSERT_TRUE(owner.GetSafeHwnd() != NULL);
	const POINT ptCursor = { 420, 330 };
	MoveMouse(ptCursor);

	CSkinMenu menu;
	ASSERT_TRUE(menu.CreateMenu());
	ASSERT_TRUE(menu.AppendMenu(710, L"还原"));
	ASSERT_TRUE(menu.AppendSeparator());
	ASSERT_TRUE(menu.AppendMenu(711, L"退出"));
	const HMENU hMenu = menu.GetSafeHMenu();

	CRect rcFirst;
	bool bShown = false;
	std::thread input([&] {
		bShown = kivo_test::PumpUntil([&] {
			if (!::GetMenuItemRect(NULL, hMenu, 0, &rcFirst) || rcFirst.IsRectEmpty())
				return false;
			HWND hMenuWnd = ::WindowFromPoint(rcFirst.CenterPoint());
			return ScreenPixel(hMenuWnd, At(rcFirst, -2, 1)) == Colours().m_crNormalBack;
		}, 10000);
		// Pressed whether or not the popup was seen, so that TrackPopupMenu returns in both cases.
		// The outcome is judged only after the join.
		kivo_test::PressKey(VK_ESCAPE);
	});
	// Without a point the popup opens at the cursor, so the pointer must already be in place. The
	// call answers true although Escape picks nothing.
	EXPECT_TRUE(menu.TrackPopupMenu(&owner));
	input.join();
	ASSERT_TRUE(bShown) << "the popup did not show its items";
	// The popup's top-left corner is the cursor; its items sit inside the popup's border.
	EXPECT_GE(rcFirst.left, ptCursor.x);
	// Up to 4 pixels are allowed for the border: with the cursor at x 420, the first item may
	// start anywhere from 420 to 424.
	EXPECT_LE(rcFirst.left, ptCursor.x + 4);
	EXPECT_GE(rcFirst.top, ptCursor.y);
	EXPECT_LE(rcFirst.top, ptCursor.y + 4);
	// A picked item's command would be in the queue by now.
	MSG msg;
	// The queue is emptied first, because a command still waiting in it would leave m_commands
	// empty and let the check pass wrongly.
	while (::PeekMessage(&msg, NULL, 0, 0, PM_REMOVE))
	{
		::TranslateMessage(&msg);
		::DispatchMessage(&msg);
	}
	EXPECT_TRUE(owner.m_commands.empty());
}

} // namespace
