// The skinned push button: its size, the frame of every state drawn by pixels on a strip of
// solid frames, the text's place and colour, the hover fade stepped by its timer and driven by
// the real mouse, the key colour, the PNG overlay, recolouring, and what is left after the
// window goes away mid-fade.
#include "controls_test_util.h"

using namespace ctltest;

namespace {

// The button with its state in reach of the tests.
class TestButton : public CSkinButton
{
public:
	bool MouseOver() const { return m_bMouseOver; }
	WORD FadeStep() const { return m_wFadeStep; }
	bool RenderImage() const { return m_bRenderImage; }
	void SetHover(bool bOver, WORD wStep) { m_bMouseOver = bOver; m_wFadeStep = wStep; }
};

const UINT kButtonID = 1001;

class ButtonTest : public ::testing::Test
{
protected:
	void SetUp() override { Resources(); }

	// A button of the fixture strip (frame 20 x 12) in the parent, or of the default strip.
	void CreateButton(TestButton& button, LPCTSTR pszText = L"", DWORD dwStyle = 0)
	{
		ASSERT_TRUE(button.Create(pszText, WS_CHILD | WS_VISIBLE | dwStyle, CRect(10, 10, 90, 50),
			&m_parent, kButtonID));
	}

	// Draws the button as the parent's owner-draw request does, into the target.
	static void Draw(TestButton& button, DibTarget& target, UINT nState)
	{
		DRAWITEMSTRUCT dis = {};
		dis.CtlType = ODT_BUTTON;
		dis.CtlID = kButtonID;
		dis.itemAction = ODA_DRAWENTIRE;
		dis.itemState = nState;
		dis.hwndItem = button.m_hWnd;
		dis.hDC = target.dc();
		button.GetClientRect(&dis.rcItem);
		button.DrawItem(&dis);
	}

	static CSize WindowSize(CWnd& wnd)
	{
		CRect rc;
		wnd.GetWindowRect(&rc);
		return rc.Size();
	}

	ParentWindow m_parent;
};

// A font without smoothing, so that text pixels have exactly the text colour.
class PlainFont
{
public:
	PlainFont()
	{
		m_hFont = ::CreateFontW(-16, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
			OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, 0, L"Tahoma");
	}
	~PlainFont() { ::DeleteObject(m_hFont); }
	HFONT m_hFont;
};

// The rows of the target that hold the colour somewhere: first and last, or -1.
std::pair<int, int> RowsWith(const DibTarget& target, COLORREF cr)
{
	int nFirst = -1, nLast = -1;
	for (int y = 0; y < target.height(); ++y)
		for (int x = 0; x < target.width(); ++x)
			if (target.At(x, y) == cr)
			{
				if (nFirst < 0) nFirst = y;
				nLast = y;
				break;
			}
	return std::make_pair(nFirst, nLast);
}

} // namespace

TEST_F(ButtonTest, SizedToOneFrameAndDrawnInTheFrameOfEachState)
{
	TestButton button;
	CreateButton(button);
	ASSERT_TRUE(button.SetButtonImage(IDB_BUTTON_STRIP, TestModule(), false, false));
	EXPECT_EQ(CSize(20, 12), WindowSize(button));
	EXPECT_EQ(UINT(BS_OWNERDRAW), button.GetButtonStyle());

	const struct { const char* pszName; UINT nState; bool bOver; WORD wStep; int nFrame; } cases[] = {
		{ "normal", 0, false, 0, 0 },
		{ "pressed", ODS_SELECTED, false, 0, 1 },
		{ "hover", 0, true, 8, 3 },
		{ "disabled", ODS_DISABLED, false, 0, 4 },
		// No fade while pressed or disabled, even in the middle of one under the mouse.
		{ "pressed mid-fade", ODS_SELECTED, true, 4, 1 },
		{ "disabled mid-fade", ODS_DISABLED, true, 4, 4 },
		{ "disabled under the mouse", ODS_DISABLED, true, 8, 4 },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		button.SetHover(c.bOver, c.wStep);
		DibTarget target(20, 12, RGB(1, 2, 3));
		Draw(button, target, c.nState);
		EXPECT_TRUE(target.AllAre(0, 0, 20, 12, kButtonFrame[c.nFrame]))
			<< Hex(target.At(0, 0)) << " " << Hex(target.At(19, 11));
	}
	button.SetHover(false, 0);
}

TEST_F(ButtonTest, DefaultStripWithoutAnImageOrWithoutAModule)
{
	CBitImage strip;
	strip.LoadFromResource(VeneerModule(), 2011u);
	ASSERT_FALSE(strip.IsNull());
	const int cx = strip.GetWidth() / 5, cy = strip.GetHeight();
	DibTarget expected(strip.GetWidth(), cy);
	strip.BitBlt(expected.dc(), 0, 0);

	const struct { const char* pszName; bool bSetImage; } cases[] = {
		{ "no image set", false },
		{ "image set without a module", true },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		TestButton button;
		CreateButton(button);
		if (c.bSetImage) button.SetButtonImage(IDB_BUTTON_STRIP, NULL, false, false);
		EXPECT_EQ(CSize(cx, cy), WindowSize(button));
		const struct { UINT nState; int nFrame; } states[] = { { 0, 0 }, { ODS_SELECTED, 1 },
			{ ODS_DISABLED, 4 } };
		for (const auto& s : states)
		{
			DibTarget target(cx, cy);
			Draw(button, target, s.nState);
			for (int y = 0; y < cy; y += 5)
				for (int x = 0; x < cx; x += 7)
					ASSERT_EQ(expected.At(s.nFrame * cx + x, y), target.At(x, y))
						<< "frame " << s.nFrame << " at " << x << "," << y;
		}
	}
}

TEST_F(ButtonTest, ALargerClientStretchesTheFrame)
{
	TestButton button;
	CreateButton(button);
	button.SetButtonImage(IDB_BUTTON_STRIP, TestModule(), false, false);
	button.SetWindowPos(NULL, 0, 0, 47, 29, SWP_NOMOVE | SWP_NOZORDER);
	DibTarget target(47, 29, RGB(1, 2, 3));
	Draw(button, target, ODS_SELECTED);
	// A copy of the frame's width would show the next frame beyond x = 20.
	EXPECT_TRUE(target.AllAre(0, 0, 47, 29, kButtonFrame[1])) << Hex(target.At(40, 20));
}

TEST_F(ButtonTest, TextIsCentredLowerWhenPressedAndGreyWhenDisabled)
{
	TestButton button;
	CreateButton(button, L"HH");
	button.SetButtonImage(L"BUTTON_STRIP", TestModule(), false, false);
	button.SetWindowPos(NULL, 0, 0, 60, 30, SWP_NOMOVE | SWP_NOZORDER);
	const COLORREF crText = RGB(250, 250, 250);
	button.SetButtonColor(crText);

	PlainFont font;
	auto draw = [&](DibTarget& target, UINT nState) {
		HGDIOBJ hOld = ::SelectObject(target.dc(), font.m_hFont);
		Draw(button, target, nState);
		::SelectObject(target.dc(), hOld);
	};
	DibTarget normal(60, 30), pressed(60, 30), disabled(60, 30);
	draw(normal, 0);
	draw(pressed, ODS_SELECTED);
	draw(disabled, ODS_DISABLED);

	const auto rowsNormal = RowsWith(normal, crText);
	const auto rowsPressed = RowsWith(pressed, crText);
	ASSERT_GE(rowsNormal.first, 0);
	ASSERT_GE(rowsPressed.first, 0);
	// The pressed text box starts 2 pixels lower; centred in it, the text sits 1 pixel lower.
	EXPECT_EQ(rowsNormal.first + 1, rowsPressed.first);
	EXPECT_EQ(rowsNormal.second + 1, rowsPressed.second);
	// Centred: about as much room on the left of the ink as on its right (the glyphs' side
	// bearings differ by a few pixels).
	int nLeft = 60, nRight = -1;
	for (int y = 0; y < 30; ++y)
		for (int x = 0; x < 60; ++x)
			if (normal.At(x, y) == crText) { nLeft = std::min(nLeft, x); nRight = std::max(nRight, x); }
	EXPECT_LE(std::abs(nLeft - (59 - nRight)), 3) << nLeft << " " << nRight;

	const COLORREF crGrey = ::GetSysColor(COLOR_GRAYTEXT);
	EXPECT_EQ(-1, RowsWith(disabled, crText).first);
	EXPECT_EQ(rowsNormal.first, RowsWith(disabled, crGrey).first);
	// Elsewhere the frame colour stays: the text has no background.
	EXPECT_EQ(kButtonFrame[4], disabled.At(1, 1));
}

TEST_F(ButtonTest, HoverFadeStepsByTheTimerAndReversesFromTheCurrentStep)
{
	TestButton button;
	CreateButton(button);
	button.SetButtonImage(IDB_BUTTON_STRIP, TestModule(), false, false);
	const COLORREF crNormal = kButtonFrame[0], crHover = kButtonFrame[3];
	auto shown = [&]() {
		DibTarget target(20, 12);
		Draw(button, target, 0);
		EXPECT_TRUE(target.AllAre(0, 0, 20, 12, target.At(5, 5)));
		return target.At(5, 5);
	};
	auto step = [&]() { button.SendMessage(WM_TIMER, IDT_SKIN_FADE, 0); };

	// Nothing here pumps messages, so only the timer messages sent below move the fade.
	button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
	EXPECT_TRUE(button.MouseOver());
	EXPECT_EQ(0, button.FadeStep());
	EXPECT_EQ(crNormal, shown());
	for (WORD k = 1; k <= 8; ++k)
	{
		step();
		ASSERT_EQ(k, button.FadeStep());
		const COLORREF crExpected = k == 8 ? crHover : Blend(crHover, crNormal, BYTE(k * 255 / 8));
		EXPECT_TRUE(Near(crExpected, shown())) << "step " << k << ": " << Hex(shown());
	}
	// At the full hover look the timer is gone, and more ticks change nothing.
	EXPECT_FALSE(::KillTimer(button.m_hWnd, IDT_SKIN_FADE));
	step();
	EXPECT_EQ(8, button.FadeStep());

	// Leaving fades back; entering again part way turns the fade round from where it is.
	button.SendMessage(WM_MOUSELEAVE);
	EXPECT_FALSE(button.MouseOver());
	const WORD down[] = { 7, 6, 5 };
	for (WORD k : down)
	{
		step();
		ASSERT_EQ(k, button.FadeStep());
		EXPECT_TRUE(Near(Blend(crHover, crNormal, BYTE(k * 255 / 8)), shown())) << "step " << k;
	}
	button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
	step();
	EXPECT_EQ(6, button.FadeStep());
	button.SendMessage(WM_MOUSELEAVE);
	for (WORD k = 5; k > 0; --k) { step(); ASSERT_EQ(k, button.FadeStep()); }
	step();
	EXPECT_EQ(0, button.FadeStep());
	EXPECT_EQ(crNormal, shown());
	EXPECT_FALSE(::KillTimer(button.m_hWnd, IDT_SKIN_FADE));
}

TEST_F(ButtonTest, TheRealMouseFadesInAndOutAndTheTimerStops)
{
	TestButton button;
	CreateButton(button);
	button.SetButtonImage(IDB_BUTTON_STRIP, TestModule(), false, false);
	MoveMouse(ScreenPoint(m_parent.m_hWnd, 200, 200));
	kivo_test::PumpUntil([&] { return !button.MouseOver(); }, 3000);

	MoveMouse(ScreenPoint(button.m_hWnd, 10, 6));
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return button.FadeStep() == 8; }, 5000))
		<< "step " << button.FadeStep();
	EXPECT_TRUE(button.MouseOver());
	EXPECT_TRUE(ShowsClient(button.m_hWnd, 10, 6, kButtonFrame[3]));

	MoveMouse(ScreenPoint(m_parent.m_hWnd, 200, 200));
	ASSERT_TRUE(kivo_test::PumpUntil([&] {
		return !button.MouseOver() && button.FadeStep() == 0;
	}, 5000)) << "step " << button.FadeStep();
	EXPECT_TRUE(ShowsClient(button.m_hWnd, 10, 6, kButtonFrame[0]));
	EXPECT_FALSE(::KillTimer(button.m_hWnd, IDT_SKIN_FADE));
}

TEST_F(ButtonTest, DestroyedMidFadeLeavesNoTimerAndKeepsItsLook)
{
	// A button on the heap deleted while its fade runs, and one whose window is destroyed
	// and made again.
	TestButton* pHeap = new TestButton;
	CreateButton(*pHeap);
	pHeap->SetButtonImage(IDB_BUTTON_STRIP, TestModule(), false, false);
	pHeap->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
	pHeap->SendMessage(WM_TIMER, IDT_SKIN_FADE, 0);
	const HWND hHeap = pHeap->m_hWnd;
	delete pHeap;
	EXPECT_FALSE(::IsWindow(hHeap));

	TestButton button;
	CreateButton(button);
	button.SetButtonImage(IDB_BUTTON_STRIP, TestModule(), false, false);
	button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
	button.SendMessage(WM_TIMER, IDT_SKIN_FADE, 0);
	button.SendMessage(WM_TIMER, IDT_SKIN_FADE, 0);
	ASSERT_EQ(2, button.FadeStep());
	const HWND hOld = button.m_hWnd;
	button.DestroyWindow();
	EXPECT_FALSE(button.MouseOver());
	EXPECT_EQ(0, button.FadeStep());
	EXPECT_FALSE(::KillTimer(hOld, IDT_SKIN_FADE));

	// Several fade periods pass: no timer message for either window arrives.
	int nTimerMessages = 0;
	int nTicks = 0;
	const UINT_PTR uSentinel = ::SetTimer(NULL, 0, 40, NULL);
	const DWORD dwStart = ::GetTickCount();
	while (nTicks < 4 && ::GetTickCount() - dwStart < 5000)
	{
		MSG msg;
		while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE))
		{
			if (msg.message == WM_TIMER && msg.hwnd == NULL && msg.wParam == uSentinel) ++nTicks;
			if (msg.message == WM_TIMER && (msg.hwnd == hOld || msg.hwnd == hHeap)) ++nTimerMessages;
			::DispatchMessageW(&msg);
		}
		::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
	}
	::KillTimer(NULL, uSentinel);
	EXPECT_EQ(4, nTicks);
	EXPECT_EQ(0, nTimerMessages);

	// Made again, the button has its strip and the recolouring its caller chose.
	CreateButton(button);
	EXPECT_EQ(CSize(20, 12), WindowSize(button));
	EXPECT_FALSE(button.RenderImage());
	DibTarget target(20, 12);
	Draw(button, target, 0);
	EXPECT_TRUE(target.AllAre(0, 0, 20, 12, kButtonFrame[0]));
}

TEST_F(ButtonTest, KeyColourShapesTheWindowAndStaysTransparentInEveryPath)
{
	TestButton button;
	CreateButton(button);
	button.SetButtonImage(IDB_BUTTON_KEYED, TestModule(), false, true);
	EXPECT_EQ(CSize(20, 12), WindowSize(button));

	HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
	ASSERT_NE(ERROR, button.GetWindowRgn(hRgn));
	const struct { int x, y; BOOL bInside; } points[] = {
		{ 0, 0, FALSE }, { 2, 1, FALSE }, { 3, 0, TRUE }, { 0, 2, TRUE }, { 19, 11, TRUE },
		{ 20, 0, FALSE },
	};
	for (const auto& p : points)
		EXPECT_EQ(p.bInside, ::PtInRegion(hRgn, p.x, p.y)) << p.x << "," << p.y;
	::DeleteObject(hRgn);

	const COLORREF crBack = RGB(1, 2, 3);
	const struct { const char* pszName; UINT nState; bool bOver; WORD wStep; int nFrame; } cases[] = {
		{ "normal", 0, false, 0, 0 },
		{ "pressed", ODS_SELECTED, false, 0, 1 },
		{ "mid-fade", 0, true, 4, -1 },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		button.SetHover(c.bOver, c.wStep);
		DibTarget target(20, 12, crBack);
		Draw(button, target, c.nState);
		EXPECT_EQ(crBack, target.At(0, 0));
		EXPECT_EQ(crBack, target.At(2, 1));
		const COLORREF crBody = c.nFrame >= 0 ? kButtonFrame[c.nFrame]
			: Blend(kButtonFrame[3], kButtonFrame[0], BYTE(4 * 255 / 8));
		EXPECT_TRUE(Near(crBody, target.At(3, 0))) << Hex(target.At(3, 0));
		EXPECT_TRUE(Near(crBody, target.At(10, 10))) << Hex(target.At(10, 10));
	}
	button.SetHover(false, 0);
}

TEST_F(ButtonTest, PngOverlayAndRecolouring)
{
	TestButton button;
	CreateButton(button);
	button.SetButtonImage(IDB_BUTTON_STRIP, L"BUTTON_OVER", TestModule(), false, false);
	const struct { UINT nState; int nFrame; } states[] = { { 0, 0 }, { ODS_SELECTED, 1 } };
	for (const auto& s : states)
	{
		DibTarget target(20, 12);
		Draw(button, target, s.nState);
		EXPECT_EQ(RGB(255, 255, 255), target.At(3, 3)) << "frame " << s.nFrame;
		EXPECT_EQ(kButtonFrame[s.nFrame], target.At(12, 8)) << "frame " << s.nFrame;
	}
	// The form without a PNG name keeps the stored one.
	button.SetButtonImage(IDB_BUTTON_STRIP, TestModule(), false, false);
	DibTarget kept(20, 12);
	Draw(button, kept, 0);
	EXPECT_EQ(RGB(255, 255, 255), kept.At(3, 3));

	// Recoloured by another skin: the frame takes the skin hue, the white PNG stays white.
	Resources().SetSkinResource(Skin(20, 0.0, 0.0));
	button.SetRenderImage(true);
	DibTarget recoloured(20, 12);
	Draw(button, recoloured, 0);
	const COLORREF crSkin = CSkinRenderManager::GetInstance()->RenderColor(kButtonFrame[0]);
	Resources().SetSkinResource(Skin(203, 0.0, 0.0));
	EXPECT_NE(kButtonFrame[0], crSkin);
	EXPECT_TRUE(Near(crSkin, recoloured.At(12, 8))) << Hex(recoloured.At(12, 8)) << " " << Hex(crSkin);
	EXPECT_EQ(RGB(255, 255, 255), recoloured.At(3, 3));
}

TEST_F(ButtonTest, AStripThatCannotBeLoadedDrawsASystemButtonAtTheSameSize)
{
	TestButton button;
	CreateButton(button);
	button.SetButtonImage(IDB_BUTTON_STRIP, TestModule(), false, false);
	button.SetButtonImage(999, TestModule(), false, false);
	EXPECT_EQ(CSize(20, 12), WindowSize(button));
	DibTarget target(20, 12, RGB(1, 2, 3));
	Draw(button, target, 0);
	EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), target.At(10, 6));
}

TEST_F(ButtonTest, EveryButtonTypeBecomesOwnerDrawnKeepingItsOtherStyles)
{
	const struct { const char* pszName; DWORD dwType; } cases[] = {
		{ "push", BS_PUSHBUTTON }, { "default push", BS_DEFPUSHBUTTON },
		{ "check box", BS_CHECKBOX }, { "radio", BS_RADIOBUTTON }, { "3-state", BS_3STATE },
		{ "auto 3-state", BS_AUTO3STATE }, { "auto radio", BS_AUTORADIOBUTTON },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		HWND hWnd = ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_NOTIFY | c.dwType,
			10, 10, 50, 20, m_parent.m_hWnd, NULL, NULL, NULL);
		ASSERT_NE(nullptr, hWnd);
		TestButton button;
		ASSERT_TRUE(button.SubclassWindow(hWnd));
		EXPECT_EQ(UINT(BS_OWNERDRAW), button.GetButtonStyle());
		EXPECT_TRUE(button.GetStyle() & BS_NOTIFY);
		button.DestroyWindow();
	}
}

TEST_F(ButtonTest, SubclassedAndCreatedButtonsGetTheDefaultFontCursorAndPaintThroughTheParent)
{
	TestButton created;
	CreateButton(created);
	created.SetButtonImage(IDB_BUTTON_STRIP, TestModule(), false, false);
	HWND hWnd = ::CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE, 100, 10, 50, 20,
		m_parent.m_hWnd, NULL, NULL, NULL);
	TestButton subclassed;
	ASSERT_TRUE(subclassed.SubclassWindow(hWnd));
	subclassed.SetButtonImage(IDB_BUTTON_STRIP, TestModule(), false, false);

	TestButton* buttons[] = { &created, &subclassed };
	for (TestButton* pButton : buttons)
	{
		EXPECT_EQ(Resources().GetDefaultFont().GetSafeHandle(),
			reinterpret_cast<HGDIOBJ>(pButton->SendMessage(WM_GETFONT)));
		EXPECT_EQ(CSize(20, 12), WindowSize(*pButton));
		// On the display, drawn through the parent's owner-draw request.
		pButton->Invalidate();
		EXPECT_TRUE(ShowsClient(pButton->m_hWnd, 10, 6, kButtonFrame[0]))
			<< Hex(ClientPixel(pButton->m_hWnd, 10, 6));
		pButton->EnableWindow(FALSE);
		EXPECT_TRUE(ShowsClient(pButton->m_hWnd, 10, 6, kButtonFrame[4]));
		pButton->EnableWindow(TRUE);

		EXPECT_TRUE(pButton->SendMessage(WM_SETCURSOR, WPARAM(pButton->m_hWnd),
			MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
		EXPECT_EQ(::LoadCursorW(VeneerModule(), MAKEINTRESOURCEW(2000)), ::GetCursor());
	}
}
