// Re-layout of live dialogs from their templates with the library font's base units: the
// dialog and control rectangles, the fonts given and given back, menus, child dialogs, controls
// that are missing or out of order, and templates that cannot be read.
#include <Veneer.h>
#include <MessagePump.h>
#include <gtest/gtest.h>
#include <vector>
#include "res/dialog_test_ids.h"

namespace {

// The base units of the library font as the re-layout is to measure them.
struct BaseUnits
{
	LONG bx = 0;
	LONG by = 0;
	BaseUnits()
	{
		// The face, height, charset and clip precision here are the ones ExpectLibraryFont checks
		// on the engine's font; change both together, or the expected rectangles are measured with
		// another font.
		HFONT hFont = ::CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET,
			OUT_DEFAULT_PRECIS, CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, 0, L"宋体");
		HDC hDC = ::GetDC(NULL);
		HGDIOBJ hOld = ::SelectObject(hDC, hFont);
		TEXTMETRICW tm = {};
		SIZE size = {};
		::GetTextMetricsW(hDC, &tm);
		::GetTextExtentPoint32W(hDC, L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 52,
			&size);
		::SelectObject(hDC, hOld);
		::ReleaseDC(NULL, hDC);
		::DeleteObject(hFont);
		// The text has 52 letters, so dividing by 26 gives twice the average width, and adding 1
		// before halving rounds to the nearest pixel. A width of 340 gives 13, then 14 / 2 = 7;
		// 312 gives 12, then 13 / 2 = 6.
		bx = (size.cx / 26 + 1) / 2;
		by = tm.tmHeight;
	}
	// A horizontal dialog unit is a quarter of bx; the 0.5 rounds to the nearest pixel. With bx =
	// 6, 15 units are 22.5 pixels and become 23.
	int X(int v) const { return static_cast<int>(v * bx * 0.25 + 0.5); }
	// A vertical dialog unit is an eighth of by, so with by = 12 a height of 14 units is 21
	// pixels.
	int Y(int v) const { return static_cast<int>(v * by * 0.125 + 0.5); }
	CRect Rect(int x, int y, int cx, int cy) const
	{
		// Position and size are rounded separately and then added, which can differ from rounding
		// the far edge. With bx = 6, x = 1 and cx = 1 give a right edge of 2 + 2 = 4, while X(2)
		// is 3.
		return CRect(X(x), Y(y), X(x) + X(cx), Y(y) + Y(cy));
	}
};

// A plain dialog of the class layer that records the fonts it is given and its erasing.
class LayoutDialog : public CDialog
{
public:
	explicit LayoutDialog(UINT nID) : CDialog(nID), m_nID(nID) {}
	// The window has to go here, while the WindowProc of this class is still in force; in the base
	// destructors virtual calls no longer reach it.
	~LayoutDialog() { if (GetSafeHwnd() != NULL) DestroyWindow(); }

	bool Make(CWnd* pParent = NULL)
	{
		if (!Create(m_nID, pParent)) return false;
		// Creating a dialog from a template with a font already sends WM_SETFONT. Dropping those
		// entries leaves only the fonts set later, so tests can count them from zero.
		m_Fonts.clear();
		return true;
	}
	// The control's rectangle in the dialog's client coordinates.
	CRect ControlRect(int nID) const
	{
		CRect rc;
		::GetWindowRect(::GetDlgItem(m_hWnd, nID), &rc);
		::MapWindowPoints(NULL, m_hWnd, reinterpret_cast<POINT*>(&rc), 2);
		return rc;
	}
	HFONT ControlFont(int nID) const
	{
		return reinterpret_cast<HFONT>(::SendMessage(::GetDlgItem(m_hWnd, nID), WM_GETFONT, 0, 0));
	}
	HFONT Font() const
	{
		return reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
	}
	CPoint ClientOrigin() const
	{
		CPoint pt(0, 0);
		::ClientToScreen(m_hWnd, &pt);
		return pt;
	}

	std::vector<HFONT> m_Fonts;   // WM_SETFONT to the dialog after Make
	int m_nErase = 0;

protected:
	LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
	{
		if (message == WM_SETFONT) m_Fonts.push_back(reinterpret_cast<HFONT>(wParam));
		if (message == WM_ERASEBKGND) ++m_nErase;
		return CDialog::WindowProc(message, wParam, lParam);
	}

private:
	UINT m_nID;
};

// Gives the tests the font and window handles that the base class holds, to compare them after
// Attach and Detach.
class ExposedDPI : public CSkintDPI
{
public:
	HFONT CreatedFont() const { return m_hFont; }
	HWND AttachedWindow() const { return m_hWndDialog; }
};

HINSTANCE TestModule() { return ::GetModuleHandleW(NULL); }

// A failing ASSERT in here returns from this helper only; the calling test goes on.
void ExpectLibraryFont(HFONT hFont)
{
	LOGFONTW lf = {};
	ASSERT_NE(0, ::GetObjectW(hFont, sizeof(lf), &lf));
	EXPECT_STREQ(L"宋体", lf.lfFaceName);
	EXPECT_EQ(-12, lf.lfHeight);
	EXPECT_EQ(FW_NORMAL, lf.lfWeight);
	EXPECT_EQ(GB2312_CHARSET, lf.lfCharSet);
	EXPECT_EQ(CLIP_CHARACTER_PRECIS, lf.lfClipPrecision);
}

struct ItemLayout
{
	int nID;
	int x, y, cx, cy;
};

// These must match the controls of IDD_LAYOUT, in dialog units and in template order, because the
// z-order test reads an index below nLaidOut as "reached by the layout".
const ItemLayout LayoutItems[] = {
	{ IDC_FIRST, 10, 10, 100, 14 },
	{ IDC_SECOND, 10, 30, 50, 14 },
	{ IDC_THIRD, 10, 50, 80, 10 },
	{ IDC_FOURTH, 120, 50, 50, 14 },
};

} // namespace

TEST(SkintDPI, TheDialogAndItsControlsTakeTheLibraryFontLayout)
{
	const BaseUnits units;
	ASSERT_GT(units.bx, 0);
	ASSERT_GT(units.by, 0);

	LayoutDialog dlg(IDD_LAYOUT);
	ASSERT_TRUE(dlg.Make());
	// Taken before Attach, as this is the handle that Detach has to send back.
	const HFONT hOldFont = dlg.Font();
	const CPoint ptOrigin = dlg.ClientOrigin();
	// The template's own font lays the dialog out larger than the library font does.
	CRect rcBefore;
	dlg.GetClientRect(&rcBefore);
	// If the client area already had the new size, the checks after Attach would pass without any
	// re-layout.
	ASSERT_NE(CRect(0, 0, units.X(200), units.Y(120)), rcBefore);

	ExposedDPI dpi;
	ASSERT_TRUE(dpi.Attach(TestModule(), dlg.GetSafeHwnd(), IDD_LAYOUT));
	EXPECT_EQ(dlg.GetSafeHwnd(), dpi.AttachedWindow());

	CRect rcClient;
	dlg.GetClientRect(&rcClient);
	EXPECT_EQ(CRect(0, 0, units.X(200), units.Y(120)), rcClient);
	// The size changes but the client area's top left corner keeps its place on the screen.
	EXPECT_EQ(ptOrigin, dlg.ClientOrigin());

	const HFONT hFont = dpi.CreatedFont();
	ASSERT_NE(nullptr, hFont);
	ExpectLibraryFont(hFont);
	// Must be an ASSERT, since back() on an empty vector is undefined.
	ASSERT_FALSE(dlg.m_Fonts.empty());
	EXPECT_EQ(hFont, dlg.m_Fonts.back());
	for (const ItemLayout& item : LayoutItems)
	{
		SCOPED_TRACE(item.nID);
		EXPECT_EQ(units.Rect(item.x, item.y, item.cx, item.cy), dlg.ControlRect(item.nID));
		EXPECT_EQ(hFont, dlg.ControlFont(item.nID));
	}

	// Detaching gives the former font back and leaves every rectangle where it is.
	dpi.Detach();
	EXPECT_EQ(nullptr, dpi.AttachedWindow());
	EXPECT_EQ(hOldFont, dlg.m_Fonts.back());
	// GetObjectType returns 0 for a handle that is no longer a GDI object, so this shows that
	// Detach deleted the font it had created.
	EXPECT_EQ(0, ::GetObjectType(hFont));
	dlg.GetClientRect(&rcClient);
	EXPECT_EQ(CRect(0, 0, units.X(200), units.Y(120)), rcClient);
	for (const ItemLayout& item : LayoutItems)
	{
		SCOPED_TRACE(item.nID);
		EXPECT_EQ(hOldFont, dlg.ControlFont(item.nID));
		EXPECT_EQ(units.Rect(item.x, item.y, item.cx, item.cy), dlg.ControlRect(item.nID));
	}
}

// Controls are found in z-order, each search going on after the control found before; when
// a search runs out of windows the layout ends and the rest keep the system's layout.
TEST(SkintDPI, TheLayoutEndsAtTheFirstControlNotFound)
{
	struct Case
	{
		const char* pszName;
		void (*Prepare)(LayoutDialog&);
		int nLaidOut;    // how many items, in template order, get the new layout
	};
	// The controls start in template order 1, 2, 3, 4. Without 2, the search for it uses up all
	// windows, so 3 and 4 are not reached either. In the order 4, 1, 2, 3 the search finds 1, 2
	// and 3 and then has nothing left for 4. In the order 1, 3, 2, 4 it passes over 3 to reach 2,
	// and after 2 only 4 is left when 3 is wanted.
	const Case cases[] = {
		{ "second control destroyed",
		  [](LayoutDialog& dlg) { ::DestroyWindow(::GetDlgItem(dlg, IDC_SECOND)); }, 1 },
		{ "last control raised to the top of the z-order",
		  [](LayoutDialog& dlg) {
			  ::SetWindowPos(::GetDlgItem(dlg, IDC_FOURTH), HWND_TOP, 0, 0, 0, 0,
				  SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
		  }, 3 },
		{ "third control raised above the second",
		  [](LayoutDialog& dlg) {
			  ::SetWindowPos(::GetDlgItem(dlg, IDC_THIRD), ::GetDlgItem(dlg, IDC_FIRST), 0, 0, 0,
				  0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
		  }, 2 },
	};
	const BaseUnits units;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		LayoutDialog dlg(IDD_LAYOUT);
		ASSERT_TRUE(dlg.Make());
		c.Prepare(dlg);
		// An entry is pushed for a destroyed control too, to keep the indices in step with
		// LayoutItems; the loop below skips that control before its entry is read.
		std::vector<CRect> before;
		for (const ItemLayout& item : LayoutItems) before.push_back(dlg.ControlRect(item.nID));
		const HFONT hOldFont = dlg.Font();

		ExposedDPI dpi;
		// A layout that ends early still counts as attached; only the rectangles and fonts tell
		// how far it came.
		ASSERT_TRUE(dpi.Attach(TestModule(), dlg.GetSafeHwnd(), IDD_LAYOUT));
		for (int i = 0; i < 4; ++i)
		{
			const ItemLayout& item = LayoutItems[i];
			if (::GetDlgItem(dlg, item.nID) == NULL) continue;
			SCOPED_TRACE(item.nID);
			if (i < c.nLaidOut)
			{
				EXPECT_EQ(units.Rect(item.x, item.y, item.cx, item.cy), dlg.ControlRect(item.nID));
				EXPECT_EQ(dpi.CreatedFont(), dlg.ControlFont(item.nID));
			}
			else
			{
				EXPECT_EQ(before[i], dlg.ControlRect(item.nID));
				EXPECT_EQ(hOldFont, dlg.ControlFont(item.nID));
			}
		}
		// The walk back ends at the same place: every control has the former font again.
		dpi.Detach();
		for (const ItemLayout& item : LayoutItems)
		{
			if (::GetDlgItem(dlg, item.nID) != NULL) { EXPECT_EQ(hOldFont, dlg.ControlFont(item.nID)); }
		}
	}
}

TEST(SkintDPI, AMenuOfTheTemplateIsPartOfTheWindowRectangle)
{
	const BaseUnits units;
	LayoutDialog plain(IDD_LAYOUT);
	LayoutDialog withMenu(IDD_LAYOUT_MENU);
	ASSERT_TRUE(plain.Make());
	ASSERT_TRUE(withMenu.Make());
	ASSERT_NE(nullptr, ::GetMenu(withMenu));

	ExposedDPI dpiPlain, dpiMenu;
	ASSERT_TRUE(dpiPlain.Attach(TestModule(), plain.GetSafeHwnd(), IDD_LAYOUT));
	ASSERT_TRUE(dpiMenu.Attach(TestModule(), withMenu.GetSafeHwnd(), IDD_LAYOUT_MENU));

	// The frame size follows from the style, so this has to agree with the style of the
	// IDD_LAYOUT_MENU template. The TRUE passed below adds the height of a menu bar of one row.
	const DWORD dwStyle = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
	CRect rcExpected(0, 0, units.X(200), units.Y(120));
	::AdjustWindowRectEx(&rcExpected, dwStyle, TRUE, 0);
	CRect rcWindow;
	withMenu.GetWindowRect(&rcWindow);
	// Only sizes are compared, because AdjustWindowRectEx moves the top left corner of the
	// rectangle to negative coordinates.
	EXPECT_EQ(rcExpected.Size(), rcWindow.Size());
	CRect rcPlain;
	plain.GetWindowRect(&rcPlain);
	EXPECT_GT(rcWindow.Height(), rcPlain.Height());
	EXPECT_EQ(rcPlain.Width(), rcWindow.Width());
	// The menu bar takes its height from the window, not from the client area.
	CRect rcClient;
	withMenu.GetClientRect(&rcClient);
	EXPECT_EQ(CRect(0, 0, units.X(200), units.Y(120)), rcClient);
	EXPECT_EQ(units.Rect(10, 30, 50, 14), withMenu.ControlRect(IDC_SECOND));
}

TEST(SkintDPI, TemplatesWithoutAFontAndChildDialogs)
{
	const BaseUnits units;
	{
		LayoutDialog dlg(IDD_LAYOUT_NOFONT);
		ASSERT_TRUE(dlg.Make());
		ExposedDPI dpi;
		ASSERT_TRUE(dpi.Attach(TestModule(), dlg.GetSafeHwnd(), IDD_LAYOUT_NOFONT));
		CRect rcClient;
		dlg.GetClientRect(&rcClient);
		// The expected size uses the library font's units here too, although the template names no
		// font.
		EXPECT_EQ(CRect(0, 0, units.X(160), units.Y(90)), rcClient);
		EXPECT_EQ(units.Rect(20, 20, 60, 14), dlg.ControlRect(IDC_FIRST));
		EXPECT_EQ(units.Rect(20, 40, 60, 10), dlg.ControlRect(IDC_SECOND));
	}
	{
		// A child dialog stays where it stands in its parent.
		CWnd parent;
		ASSERT_TRUE(parent.CreateEx(0, NULL, L"parent", WS_OVERLAPPEDWINDOW,
			CRect(200, 150, 700, 550), NULL, 0));
		LayoutDialog dlg(IDD_LAYOUT_CHILD);
		ASSERT_TRUE(dlg.Make(&parent));
		// A position away from the parent's corner, and a parent away from the screen's, make a
		// mix-up of screen and parent coordinates show in the rectangle below.
		dlg.SetWindowPos(NULL, 12, 16, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
		ExposedDPI dpi;
		ASSERT_TRUE(dpi.Attach(TestModule(), dlg.GetSafeHwnd(), IDD_LAYOUT_CHILD));
		CRect rc;
		dlg.GetWindowRect(&rc);
		parent.ScreenToClient(&rc);
		EXPECT_EQ(CRect(12, 16, 12 + units.X(150), 16 + units.Y(80)), rc);
		EXPECT_EQ(units.Rect(10, 10, 50, 14), dlg.ControlRect(IDC_FIRST));
		// Detach comes first, while the controls still exist, and the child goes before its
		// parent. The destructor of LayoutDialog then finds no window left to destroy.
		dpi.Detach();
		dlg.DestroyWindow();
		parent.DestroyWindow();
	}
}

TEST(SkintDPI, AttachingTwiceGivesTheFirstFontsBackBeforeTheSecondLayout)
{
	LayoutDialog dlg(IDD_LAYOUT);
	ASSERT_TRUE(dlg.Make());
	const HFONT hOldFont = dlg.Font();
	ExposedDPI dpi;
	ASSERT_TRUE(dpi.Attach(TestModule(), dlg.GetSafeHwnd(), IDD_LAYOUT));
	const HFONT hFirst = dpi.CreatedFont();
	// There is no Detach in between: this second Attach has to undo the first one by itself.
	ASSERT_TRUE(dpi.Attach(TestModule(), dlg.GetSafeHwnd(), IDD_LAYOUT));
	const HFONT hSecond = dpi.CreatedFont();

	// One message for the first layout, one giving the old font back and one for the second
	// layout. The ASSERT also guards the indexing below.
	ASSERT_EQ(3u, dlg.m_Fonts.size());
	EXPECT_EQ(hFirst, dlg.m_Fonts[0]);
	EXPECT_EQ(hOldFont, dlg.m_Fonts[1]);
	EXPECT_EQ(hSecond, dlg.m_Fonts[2]);
	EXPECT_EQ(hSecond, dlg.ControlFont(IDC_FOURTH));

	// The second attachment remembers the dialog's own font, not the first one's.
	dpi.Detach();
	EXPECT_EQ(hOldFont, dlg.m_Fonts.back());
	EXPECT_EQ(hOldFont, dlg.ControlFont(IDC_FIRST));
	dpi.Detach();    // not attached: nothing
	// Three fonts from the two attachments and one from the first Detach; the second Detach added
	// none.
	EXPECT_EQ(4u, dlg.m_Fonts.size());
}

TEST(SkintDPI, TemplatesThatCannotBeReadLeaveTheDialogAsItIs)
{
	struct Case
	{
		const char* pszName;
		LPCTSTR pszTemplate;
	};
	const Case cases[] = {
		{ "no such template", MAKEINTRESOURCE(999) },
		{ "the old template form", MAKEINTRESOURCE(IDD_LAYOUT_OLD_FORM) },
		{ "cut off inside its head", MAKEINTRESOURCE(IDD_LAYOUT_SHORT) },
		{ "no such name", L"NO_SUCH_DIALOG" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		LayoutDialog dlg(IDD_LAYOUT);
		ASSERT_TRUE(dlg.Make());
		CRect rcBefore, rcControl = dlg.ControlRect(IDC_FIRST);
		dlg.GetWindowRect(&rcBefore);
		const HFONT hOldFont = dlg.Font();

		ExposedDPI dpi;
		EXPECT_FALSE(dpi.Attach(TestModule(), dlg.GetSafeHwnd(), c.pszTemplate));
		EXPECT_EQ(nullptr, dpi.AttachedWindow());
		EXPECT_EQ(nullptr, dpi.CreatedFont());
		CRect rcAfter;
		dlg.GetWindowRect(&rcAfter);
		EXPECT_EQ(rcBefore, rcAfter);
		EXPECT_EQ(rcControl, dlg.ControlRect(IDC_FIRST));
		EXPECT_EQ(hOldFont, dlg.Font());
		// Not even a passing change of font is allowed: a refused template must be noticed before
		// the dialog receives any WM_SETFONT.
		EXPECT_TRUE(dlg.m_Fonts.empty());
		dpi.Detach();
		EXPECT_TRUE(dlg.m_Fonts.empty());
	}
	ExposedDPI dpi;
	// The template is a good one here, so the refusal comes from the null window alone.
	EXPECT_FALSE(dpi.Attach(TestModule(), NULL, IDD_LAYOUT));
}

// The measuring neither erases the dialog nor takes its pending paint.
TEST(SkintDPI, AttachLeavesAPendingPaintPending)
{
	LayoutDialog dlg(IDD_LAYOUT);
	ASSERT_TRUE(dlg.Make());
	dlg.ShowWindow(SW_SHOWNOACTIVATE);
	// Empties the update region first, so that what is pending afterwards comes from the
	// InvalidateRect below. The test pumps no messages, which leaves Attach as the one step that
	// could use the paint up.
	dlg.UpdateWindow();
	dlg.InvalidateRect(CRect(0, 0, 20, 20), TRUE);
	dlg.m_nErase = 0;

	ExposedDPI dpi;
	ASSERT_TRUE(dpi.Attach(TestModule(), dlg.GetSafeHwnd(), IDD_LAYOUT));
	CRect rcUpdate;
	EXPECT_TRUE(::GetUpdateRect(dlg, &rcUpdate, FALSE));
	// A point inside the invalidated square is tested instead of the exact rectangle, as resizing
	// may add to the update region.
	EXPECT_TRUE(rcUpdate.PtInRect(CPoint(5, 5)));
}

TEST(SkintDPI, DetachAfterTheDialogIsGoneOnlyDeletesTheFont)
{
	// Declared outside the block so that it outlives the dialog and still holds the font when the
	// window is gone.
	ExposedDPI dpi;
	HFONT hFont = NULL;
	{
		LayoutDialog dlg(IDD_LAYOUT);
		ASSERT_TRUE(dlg.Make());
		// The name form of a resource id: "#301" stands for the integer id 301, so it has to stay
		// the number of the template that dlg was made from.
		ASSERT_TRUE(dpi.Attach(TestModule(), dlg.GetSafeHwnd(), L"#301"));
		hFont = dpi.CreatedFont();
		EXPECT_EQ(hFont, dlg.ControlFont(IDC_FIRST));
	}
	// Destroying a window does not delete a font set with WM_SETFONT, so the font lives until
	// Detach.
	EXPECT_EQ(OBJ_FONT, static_cast<int>(::GetObjectType(hFont)));
	dpi.Detach();
	EXPECT_EQ(0, ::GetObjectType(hFont));
	EXPECT_EQ(nullptr, dpi.AttachedWindow());
}
