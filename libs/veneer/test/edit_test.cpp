// The skinned edits: the colours of the reflected colour request in each state, their own
// colours for one edit, and the flat border painted in place of the system's edge, read back
// from the display.
#include "controls_test_util.h"

using namespace ctltest;

namespace {

const UINT kEditID = 1101;

class EditTest : public ::testing::Test
{
protected:
	void SetUp() override { Resources(); }

	// The default rectangle makes the window 120 wide and 24 high; the display tests take their
	// sample points from the window's real size, so the row cy / 2 is 12.
	void CreateEdit(CEdit& edit, DWORD dwExStyle, CRect rc = CRect(20, 20, 140, 44))
	{
		ASSERT_TRUE(edit.CreateEx(dwExStyle, L"EDIT", L"text", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
			rc, &m_parent, kEditID));
	}

	// The parent's colour request for the edit, as the system makes it for the state.
	struct Answer { HBRUSH hBrush; COLORREF crText; COLORREF crBack; };
	// The request goes to the parent, and the answer comes back in two ways: the brush as the
	// message's result, the text and background colours as settings left in the device context.
	// They are therefore read from the target after the call, while it still exists.
	Answer Ask(CEdit& edit)
	{
		DibTarget target(4, 4);
		// The system asks for a disabled edit as a static control, so the message must follow the
		// window's current state.
		const UINT message = edit.IsWindowEnabled() ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
		Answer answer;
		answer.hBrush = reinterpret_cast<HBRUSH>(m_parent.SendMessage(message,
			reinterpret_cast<WPARAM>(target.dc()), reinterpret_cast<LPARAM>(edit.m_hWnd)));
		answer.crText = ::GetTextColor(target.dc());
		answer.crBack = ::GetBkColor(target.dc());
		return answer;
	}

	static COLORREF BrushColour(HBRUSH hBrush)
	{
		// Zeroed first, so a handle that GetObject cannot describe reads as black.
		LOGBRUSH lb = {};
		::GetObjectW(hBrush, sizeof(lb), &lb);
		return lb.lbColor;
	}

	// A member of the fixture, so it outlives the edits, which are locals of the test bodies.
	ParentWindow m_parent;
};

} // namespace

TEST_F(EditTest, ColourRequestAnswersWithTheAttributeOfEachState)
{
	const CSkinEditAttribute& attribute = CSkinEdit::m_SkinAttribute;
	CSkinEdit edit;
	CreateEdit(edit, WS_EX_CLIENTEDGE);

	Answer enabled = Ask(edit);
	// Compares handles, not colours: the edit must answer with the attribute's own brush.
	EXPECT_EQ(attribute.m_brEnable.GetSafeHandle(), enabled.hBrush);
	EXPECT_EQ(COLORREF(0x0A0A0A), enabled.crText);
	EXPECT_EQ(COLORREF(0xFFFFFF), enabled.crBack);
	EXPECT_EQ(COLORREF(0xFFFFFF), BrushColour(enabled.hBrush));

	edit.EnableWindow(FALSE);
	Answer disabled = Ask(edit);
	EXPECT_EQ(attribute.m_brDisable.GetSafeHandle(), disabled.hBrush);
	EXPECT_EQ(COLORREF(0x323232), disabled.crText);
	EXPECT_EQ(COLORREF(0x7D7D7D), disabled.crBack);
	EXPECT_EQ(COLORREF(0x7D7D7D), BrushColour(disabled.hBrush));

	// Another skin colour leaves the edit's colours as they are: they are fixed values.
	Resources().SetSkinResource(Skin(20, 0.3, -0.2));
	// The edit is still disabled here, so the disabled colours are the ones compared.
	Answer afterSkin = Ask(edit);
	// Read while the other skin is still set; the checks run on these saved values after the skin
	// has been changed again.
	const COLORREF crBrushAfterSkin = BrushColour(afterSkin.hBrush);
	Resources().SetSkinResource(Skin(203, 0.0, 0.0));
	EXPECT_EQ(COLORREF(0x323232), afterSkin.crText);
	EXPECT_EQ(COLORREF(0x7D7D7D), afterSkin.crBack);
	EXPECT_EQ(COLORREF(0x7D7D7D), crBrushAfterSkin);
}

TEST_F(EditTest, OwnColoursOfOneStateAndTheAttributesForTheOther)
{
	const CSkinEditAttribute& attribute = CSkinEdit::m_SkinAttribute;
	CSkinEditEx edit;
	CreateEdit(edit, WS_EX_CLIENTEDGE);
	// The order is text, background, border. The border is a COLORREF with blue in the high byte,
	// so 0x69645C is RGB(92, 100, 105).
	edit.SetEnableColor(RGB(0, 0, 0), RGB(255, 255, 255), 0x69645C);

	Answer enabled = Ask(edit);
	EXPECT_EQ(edit.m_brEnable.GetSafeHandle(), enabled.hBrush);
	EXPECT_NE(attribute.m_brEnable.GetSafeHandle(), enabled.hBrush);
	EXPECT_EQ(RGB(0, 0, 0), enabled.crText);
	EXPECT_EQ(RGB(255, 255, 255), enabled.crBack);
	EXPECT_EQ(RGB(255, 255, 255), BrushColour(enabled.hBrush));

	edit.EnableWindow(FALSE);
	Answer disabled = Ask(edit);
	// Only the enabled colours were set, so the disabled state falls back to the attribute's brush
	// and colours.
	EXPECT_EQ(attribute.m_brDisable.GetSafeHandle(), disabled.hBrush);
	EXPECT_EQ(attribute.m_crDisableText, disabled.crText);
	EXPECT_EQ(attribute.m_crDisableBack, disabled.crBack);

	// A -1 colour stands for the attribute's colour of its role.
	edit.SetDisableColor(COLORREF(-1), RGB(5, 6, 7), COLORREF(-1));
	Answer mixed = Ask(edit);
	EXPECT_EQ(edit.m_brDisable.GetSafeHandle(), mixed.hBrush);
	EXPECT_EQ(attribute.m_crDisableText, mixed.crText);
	EXPECT_EQ(RGB(5, 6, 7), mixed.crBack);
}

TEST_F(EditTest, BorderAndBackgroundFrameInEachStateOnTheDisplay)
{
	const COLORREF crBorderOn = RGB(30, 40, 50), crBackOn = RGB(200, 210, 220);
	const COLORREF crBorderOff = RGB(90, 20, 20), crBackOff = RGB(60, 70, 80);
	// crOuter is expected on the window's outermost pixel ring and crInner on the next one in. The
	// four colours differ, so a wrong pixel tells which state or ring it came from.
	const struct { const char* pszName; DWORD dwExStyle; bool bEnable; COLORREF crOuter, crInner; } cases[] = {
		{ "client edge, enabled", WS_EX_CLIENTEDGE, true, crBorderOn, crBackOn },
		{ "client edge, disabled", WS_EX_CLIENTEDGE, false, crBorderOff, crBackOff },
		// Without the client edge both rectangles take the background: no visible border.
		{ "no edge, enabled", 0, true, crBackOn, crBackOn },
		{ "no edge, disabled", 0, false, crBackOff, crBackOff },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		CSkinEditEx edit;
		// The colours are set before the window exists and must hold once it is created.
		edit.SetEnableColor(RGB(0, 0, 0), crBackOn, crBorderOn);
		edit.SetDisableColor(RGB(0, 0, 0), crBackOff, crBorderOff);
		CreateEdit(edit, c.dwExStyle | WS_EX_NOPARENTNOTIFY);
		edit.EnableWindow(c.bEnable ? TRUE : FALSE);
		// Size and position stay; SWP_FRAMECHANGED alone makes the system recalculate the
		// non-client area.
		edit.SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
		// RDW_FRAME includes the border in the repaint, and RDW_UPDATENOW paints before the call
		// returns, so the pixels can be read next.
		edit.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
		CRect rc;
		edit.GetWindowRect(&rc);
		// For 120 by 24 the outer samples are (0, 12), (119, 2) and (60, 0), the inner ones (1,
		// 12) and (60, 22). The client sample (116, 12) lies inside both rings and well away from
		// the text at the left.
		const int cy = rc.Height(), cx = rc.Width();
		EXPECT_TRUE(ShowsWindow(edit.m_hWnd, 0, cy / 2, c.crOuter)) << Hex(WindowPixel(edit.m_hWnd, 0, cy / 2));
		EXPECT_TRUE(ShowsWindow(edit.m_hWnd, cx - 1, 2, c.crOuter)) << Hex(WindowPixel(edit.m_hWnd, cx - 1, 2));
		EXPECT_TRUE(ShowsWindow(edit.m_hWnd, cx / 2, 0, c.crOuter));
		EXPECT_TRUE(ShowsWindow(edit.m_hWnd, 1, cy / 2, c.crInner)) << Hex(WindowPixel(edit.m_hWnd, 1, cy / 2));
		EXPECT_TRUE(ShowsWindow(edit.m_hWnd, cx / 2, cy - 2, c.crInner));
		// The client area shows the state's background brush.
		EXPECT_TRUE(ShowsWindow(edit.m_hWnd, cx - 4, cy / 2, c.bEnable ? crBackOn : crBackOff))
			<< Hex(WindowPixel(edit.m_hWnd, cx - 4, cy / 2));
		edit.DestroyWindow();
	}
}

TEST_F(EditTest, DisablingRepaintsInTheAttributesDisabledColours)
{
	const CSkinEditAttribute& attribute = CSkinEdit::m_SkinAttribute;
	CSkinEdit edit;
	CreateEdit(edit, WS_EX_CLIENTEDGE);
	CRect rc;
	edit.GetWindowRect(&rc);
	const int cy = rc.Height(), cx = rc.Width();
	// Paints the enabled look first, so that the colours checked after disabling can be told from
	// it.
	edit.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
	EXPECT_TRUE(ShowsWindow(edit.m_hWnd, 0, cy / 2, attribute.m_crEnableBorder))
		<< Hex(WindowPixel(edit.m_hWnd, 0, cy / 2));
	EXPECT_TRUE(ShowsWindow(edit.m_hWnd, 1, cy / 2, attribute.m_crEnableBack));

	// No RedrawWindow follows: the border and the client area are expected to change through the
	// disabling itself.
	edit.EnableWindow(FALSE);
	EXPECT_TRUE(ShowsWindow(edit.m_hWnd, 0, cy / 2, attribute.m_crDisableBorder))
		<< Hex(WindowPixel(edit.m_hWnd, 0, cy / 2));
	EXPECT_TRUE(ShowsWindow(edit.m_hWnd, 1, cy / 2, attribute.m_crDisableBack));
	EXPECT_TRUE(ShowsWindow(edit.m_hWnd, cx - 4, cy / 2, attribute.m_crDisableBack))
		<< Hex(WindowPixel(edit.m_hWnd, cx - 4, cy / 2));
}
