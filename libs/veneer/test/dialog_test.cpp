// The skinned dialog shown on the test display: title-button states from the style, the layout
// without the system caption, the window region, the pixels of body, frame, caption and title
// buttons, the hit tests of caption, buttons and borders, pressing and hovering the title
// buttons with mouse messages through the queue, and the hover fade on its timer.
#include <Veneer.h>
#include <MessagePump.h>
#include <dib_target.h>
#include <gtest/gtest.h>
#include <windowsx.h>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>
#include "controls_test_util.h"
#include "res/dialog_test_ids.h"

namespace {

CSkinResourceManager g_ResourceManager;

HINSTANCE VeneerModule() { return ::GetModuleHandleW(L"Veneer.dll"); }

const BYTE NONE = 0xFF;
const COLORREF BODY = RGB(231, 231, 247);
const COLORREF CAPTION_TEXT = RGB(255, 255, 255);

// A skinned dialog that shows its state and records its client-area paints and fade ticks.
class TestSkinDialog : public CSkinDialog
{
public:
	TestSkinDialog(UINT nID, CWnd* pParent = NULL) : CSkinDialog(nID, pParent), m_nID(nID),
		m_pParent(pParent) {}
	~TestSkinDialog()
	{
		if (GetSafeHwnd() != NULL) DestroyWindow();
		::CloseHandle(m_hMoveLoop);
		::CloseHandle(m_hMoved);
	}

	bool Make()
	{
		if (!Create(m_nID, m_pParent)) return false;
		SetWindowPos(NULL, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
		return true;
	}
	bool Show()
	{
		ShowWindow(SW_SHOWNORMAL);
		UpdateWindow();
		return kivo_test::PumpUntil([this] { return m_nDraws > 0; });
	}

	BYTE State(int i) const { return m_cbButtonState[i]; }
	BYTE Hover() const { return m_cbHoverButton; }
	BYTE Press() const { return m_cbPressButton; }
	WORD Step(int i) const { return m_wFadeStep[i]; }
	bool FadeActive() const { return m_bFadeActive; }
	CRect Button(int i) const { return m_rcButton[i]; }
	CSize Client() const
	{
		CRect rc;
		GetClientRect(&rc);
		return rc.Size();
	}

	VOID OnDrawClientArea(CDC* pDC, INT nWidth, INT nHeight) override
	{
		++m_nDraws;
		m_szDraw = CSize(nWidth, nHeight);
	}

	int m_nDraws = 0;
	CSize m_szDraw;
	// The caption clicks the dialog posts to itself, kept from the system's move loop.
	std::vector<MSG> m_NcDowns;
	bool m_bKeepCaptionClicks = true;
	std::atomic<bool> m_bInMoveLoop{ false };
	// Set when the system's move loop begins, and each time the window has moved.
	HANDLE m_hMoveLoop = ::CreateEventW(NULL, TRUE, FALSE, NULL);
	HANDLE m_hMoved = ::CreateEventW(NULL, FALSE, FALSE, NULL);
	std::vector<WORD> m_CloseSteps;   // the close button's step after each fade tick

protected:
	LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
	{
		if (message == WM_NCLBUTTONDOWN && m_bKeepCaptionClicks)
		{
			MSG msg = {};
			msg.message = message;
			msg.wParam = wParam;
			msg.lParam = lParam;
			m_NcDowns.push_back(msg);
			return 0;
		}
		if (message == WM_ENTERSIZEMOVE)
		{
			m_bInMoveLoop = true;
			::SetEvent(m_hMoveLoop);
		}
		if (message == WM_MOVE) ::SetEvent(m_hMoved);
		return CSkinDialog::WindowProc(message, wParam, lParam);
	}
	afx_msg void OnTimer(UINT_PTR nIDEvent)
	{
		CSkinDialog::OnTimer(nIDEvent);
		if (nIDEvent == 10) m_CloseSteps.push_back(m_wFadeStep[0]);
	}
	DECLARE_MESSAGE_MAP()

private:
	UINT m_nID;
	CWnd* m_pParent;
};

BEGIN_MESSAGE_MAP(TestSkinDialog, CSkinDialog)
	ON_WM_TIMER()
END_MESSAGE_MAP()

// An owner for the dialogs that have a parent.
class ParentWindow : public CWnd
{
public:
	ParentWindow() { CreateEx(0, NULL, L"parent", WS_POPUP, CRect(0, 0, 50, 50), NULL, 0); }
	~ParentWindow() { if (GetSafeHwnd() != NULL) DestroyWindow(); }
};

// An edit that colours itself, as the skinned edit does.
class SelfColouringEdit : public CEdit
{
public:
	SelfColouringEdit() { m_brOwn.CreateSolidBrush(RGB(200, 10, 10)); }
	UINT m_nLastKind = 0xFFFF;
	CBrush m_brOwn;
protected:
	afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor)
	{
		m_nLastKind = nCtlColor;
		pDC->SetTextColor(RGB(1, 2, 3));
		return static_cast<HBRUSH>(m_brOwn.GetSafeHandle());
	}
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SelfColouringEdit, CEdit)
	ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class SkinDialogTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		tagSkinRenderInfo info;
		info.wColorH = 203;
		info.dRectifyS = 0.0;
		info.dRectifyB = 0.0;
		g_ResourceManager.SetSkinResource(info);
		// The pointer stays off the dialogs, so that only the tests' own mouse messages reach
		// them.
		::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);
	}
};

// The client area as the dialog paints its background.
std::unique_ptr<DibTarget> Paint(TestSkinDialog& dlg)
{
	const CSize size = dlg.Client();
	std::unique_ptr<DibTarget> target(new DibTarget(size.cx, size.cy, RGB(1, 2, 3)));
	EXPECT_TRUE(dlg.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(target->dc()), 0));
	return target;
}

// One frame of a title-button strip of the library.
std::unique_ptr<DibTarget> StripFrame(UINT uBitmap, int nFrame)
{
	const int w = CSkinDialog::m_SkinAttribute.m_nButtonWidth;
	const int h = CSkinDialog::m_SkinAttribute.m_nButtonHeight;
	std::unique_ptr<DibTarget> frame(new DibTarget(w, h));
	CBitImage strip;
	strip.LoadFromResource(VeneerModule(), uBitmap);
	EXPECT_FALSE(strip.IsNull());
	strip.BitBlt(frame->dc(), 0, 0, w, h, nFrame * w, 0, SRCCOPY);
	return frame;
}

// Number of pixels of the rectangle that differ from the frame.
int Differences(const DibTarget& target, const CRect& rc, const DibTarget& frame)
{
	int n = 0;
	for (int y = 0; y < rc.Height(); ++y)
		for (int x = 0; x < rc.Width(); ++x)
			if (target.At(rc.left + x, rc.top + y) != frame.At(x, y)) ++n;
	return n;
}

int CountColour(const DibTarget& target, const CRect& rc, COLORREF colour)
{
	int n = 0;
	for (int y = rc.top; y < rc.bottom; ++y)
		for (int x = rc.left; x < rc.right; ++x)
			if (target.At(x, y) == colour) ++n;
	return n;
}

// Every message posted to this thread has been handled.
bool Drained()
{
	return HIWORD(::GetQueueStatus(QS_POSTMESSAGE)) == 0;
}

bool TakeMessage(HWND hWnd, UINT message, MSG& msg)
{
	return ::PeekMessageW(&msg, hWnd, message, message, PM_REMOVE) != FALSE;
}

void PostMouse(CWnd& wnd, UINT message, CPoint pt, WPARAM wKeys = 0)
{
	wnd.PostMessage(message, wKeys, MAKELPARAM(pt.x, pt.y));
}

} // namespace

TEST_F(SkinDialogTest, TitleButtonsFollowTheStyleAndTheParent)
{
	struct Case
	{
		const char* pszName;
		UINT nID;
		bool bParent;
		BYTE cbClose, cbMax, cbMin;
	};
	// 1 shown, 5 shown and disabled, 0 hidden.
	const Case cases[] = {
		{ "both boxes, parent", IDD_SKIN_FULL, true, 1, 1, 1 },
		{ "both boxes, no parent", IDD_SKIN_FULL, false, 1, 1, 1 },
		{ "no box, parent: close only", IDD_SKIN_CLOSE_ONLY, true, 1, 0, 0 },
		{ "no box, no parent: minimize enabled", IDD_SKIN_CLOSE_ONLY, false, 1, 5, 1 },
		{ "maximize box, parent", IDD_SKIN_MAX_ONLY, true, 1, 1, 5 },
		{ "maximize box, no parent", IDD_SKIN_MAX_ONLY, false, 1, 1, 1 },
		{ "minimize box, parent", IDD_SKIN_MIN_ONLY, true, 1, 5, 1 },
		{ "no system menu", IDD_SKIN_NO_SYSMENU, false, 0, 0, 0 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		ParentWindow parent;
		TestSkinDialog dlg(c.nID, c.bParent ? &parent : NULL);
		ASSERT_TRUE(dlg.Make());
		EXPECT_EQ(c.bParent, dlg.GetParent() != NULL);
		EXPECT_EQ(c.cbClose, dlg.State(0));
		EXPECT_EQ(c.cbMax, dlg.State(1));
		EXPECT_EQ(c.cbMin, dlg.State(2));
		EXPECT_EQ(NONE, dlg.Hover());
		EXPECT_EQ(NONE, dlg.Press());
	}
}

TEST_F(SkinDialogTest, LaidOutFromTheTemplateWithoutTheSystemCaption)
{
	TestSkinDialog dlg(IDD_SKIN_FULL);
	ASSERT_TRUE(dlg.Make());
	EXPECT_EQ(0u, dlg.GetStyle() & WS_CAPTION);

	// The template's size in the library font's units, widened by the template's caption and
	// border, which the window no longer has: all of it is client area.
	CRect rcDialogUnits(0, 0, 240, 150);
	HFONT hFont = static_cast<HFONT>(CSkinDialog::m_SkinAttribute.m_DefaultFont.GetSafeHandle());
	HDC hDC = ::GetDC(NULL);
	HGDIOBJ hOld = ::SelectObject(hDC, hFont);
	TEXTMETRICW tm = {};
	SIZE size = {};
	::GetTextMetricsW(hDC, &tm);
	::GetTextExtentPoint32W(hDC, L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ", 52, &size);
	::SelectObject(hDC, hOld);
	::ReleaseDC(NULL, hDC);
	const LONG bx = (size.cx / 26 + 1) / 2, by = tm.tmHeight;
	CRect rcExpected(0, 0, int(240 * bx * 0.25 + 0.5), int(150 * by * 0.125 + 0.5));
	::AdjustWindowRectEx(&rcExpected, DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU |
		WS_MINIMIZEBOX | WS_MAXIMIZEBOX, FALSE, 0);
	CRect rcWindow;
	dlg.GetWindowRect(&rcWindow);
	EXPECT_EQ(rcExpected.Size(), rcWindow.Size());
	EXPECT_EQ(rcExpected.Size(), dlg.Client());

	// The controls end with the dialog font.
	for (int nID : { IDC_LABEL, IDC_PUSH, IDC_TEXT })
		EXPECT_EQ(hFont, reinterpret_cast<HFONT>(dlg.GetDlgItem(nID)->SendMessage(WM_GETFONT)));

	// Title buttons right to left from 8 pixels inside the right edge, 2 apart, 5 from the top.
	const int W = dlg.Client().cx;
	const int w = CSkinDialog::m_SkinAttribute.m_nButtonWidth;
	const int h = CSkinDialog::m_SkinAttribute.m_nButtonHeight;
	ASSERT_GT(w, 0);
	EXPECT_EQ(CRect(W - 8 - w, 5, W - 8, 5 + h), dlg.Button(0));
	EXPECT_EQ(CRect(W - 10 - 2 * w, 5, W - 10 - w, 5 + h), dlg.Button(1));
	EXPECT_EQ(CRect(W - 12 - 3 * w, 5, W - 12 - 2 * w, 5 + h), dlg.Button(2));
}

TEST_F(SkinDialogTest, TheTopCornersAreCutFromTheWindow)
{
	TestSkinDialog dlg(IDD_SKIN_FULL);
	ASSERT_TRUE(dlg.Make());
	const CSize size = dlg.Client();
	const int W = size.cx, H = size.cy;
	HRGN hRegion = ::CreateRectRgn(0, 0, 0, 0);
	ASSERT_NE(ERROR, dlg.GetWindowRgn(hRegion));
	struct Point { int x, y; bool bInside; };
	const Point points[] = {
		{ 0, 0, false }, { 3, 0, false }, { 0, 3, false }, { 1, 1, false },
		{ 4, 0, true }, { 0, 4, true }, { 2, 2, true }, { 1, 3, true },
		{ W - 1, 0, false }, { W - 4, 0, false }, { W - 1, 3, false }, { W - 2, 1, false },
		{ W - 5, 0, true }, { W - 1, 4, true }, { W - 3, 2, true },
		{ 0, H - 1, true }, { W - 1, H - 1, true }, { W / 2, H / 2, true },
		{ W, H / 2, false }, { W / 2, H, false },
	};
	for (const Point& p : points)
	{
		SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
		EXPECT_EQ(p.bInside, ::PtInRegion(hRegion, p.x, p.y) != FALSE);
	}
	::DeleteObject(hRegion);
}

TEST_F(SkinDialogTest, BodyFrameCaptionAndTitleButtonsArePainted)
{
	TestSkinDialog dlg(IDD_SKIN_CLOSE_ONLY);     // no parent: maximize disabled, minimize on
	ASSERT_TRUE(dlg.Make());
	ASSERT_TRUE(dlg.Show());
	std::unique_ptr<DibTarget> painted = Paint(dlg);
	const int W = painted->width(), H = painted->height();
	EXPECT_EQ(CSize(W, H), dlg.m_szDraw);

	// The frame as the attribute draws it around the same rectangle.
	const tagEncircleInfo& frame = CSkinDialog::m_SkinAttribute.m_EncircleInfoFrame;
	DibTarget reference(W, H, RGB(0, 0, 0));
	::SetBkColor(reference.dc(), BODY);
	RECT rcBody = { frame.nLBorder, frame.nTBorder, W - frame.nRBorder, H - frame.nBBorder };
	::ExtTextOutW(reference.dc(), 0, 0, ETO_OPAQUE, &rcBody, NULL, 0, NULL);
	CRect rcAll(0, 0, W, H);
	CSkinDialog::m_SkinAttribute.m_PNGEncircleFrame.DrawEncircleFrame(
		CDC::FromHandle(reference.dc()), rcAll);
	struct Spot { const char* pszName; int x, y; };
	const Spot spots[] = {
		{ "top-left", 2, 2 }, { "caption band", W / 2 + 20, 24 }, { "top-right", W - 2, 3 },
		{ "left", 1, H / 2 }, { "right", W - 2, H / 2 }, { "bottom", W / 2, H - 2 },
		{ "bottom-left", 1, H - 1 }, { "bottom-right", W - 1, H - 1 },
	};
	for (const Spot& s : spots)
	{
		SCOPED_TRACE(s.pszName);
		EXPECT_EQ(reference.At(s.x, s.y), painted->At(s.x, s.y));
	}
	// The body inside the frame.
	EXPECT_TRUE(painted->AllAre(frame.nLBorder, frame.nTBorder, W - frame.nRBorder,
		H - frame.nBBorder, BODY));

	// The caption text in white, left in the caption box.
	const CRect rcCaption(6, 8, 70, 20);
	EXPECT_GT(CountColour(*painted, rcCaption, CAPTION_TEXT), 10);

	// Close and minimize normal, maximize disabled.
	EXPECT_EQ(0, Differences(*painted, dlg.Button(0), *StripFrame(2031, 0)));
	EXPECT_EQ(0, Differences(*painted, dlg.Button(1), *StripFrame(2018, 4)));
	EXPECT_EQ(0, Differences(*painted, dlg.Button(2), *StripFrame(2019, 0)));

	// An empty text draws no caption; setting a text repaints it at once.
	dlg.SetWindowText(L"");
	painted = Paint(dlg);
	EXPECT_EQ(0, CountColour(*painted, rcCaption, CAPTION_TEXT));
	const int nDraws = dlg.m_nDraws;
	dlg.SetWindowText(L"新标题");
	EXPECT_GT(dlg.m_nDraws, nDraws);
	CString strText;
	dlg.GetWindowText(strText);
	EXPECT_EQ(CString(L"新标题"), strText);
	painted = Paint(dlg);
	EXPECT_GT(CountColour(*painted, rcCaption, CAPTION_TEXT), 10);
}

TEST_F(SkinDialogTest, ControlColoursAndTheFontOfDirectChildren)
{
	TestSkinDialog dlg(IDD_SKIN_FULL);
	ASSERT_TRUE(dlg.Make());
	CWnd* pLabel = dlg.GetDlgItem(IDC_LABEL);
	CWnd* pEdit = dlg.GetDlgItem(IDC_TEXT);
	DibTarget target(4, 4);
	struct Case { UINT message; CWnd* pControl; bool bSkinned; };
	const Case cases[] = {
		{ WM_CTLCOLORSTATIC, pLabel, true },
		{ WM_CTLCOLORBTN, dlg.GetDlgItem(IDC_PUSH), true },
		{ WM_CTLCOLORDLG, &dlg, true },
		{ WM_CTLCOLOREDIT, pEdit, false },
	};
	const HBRUSH hBrush =
		static_cast<HBRUSH>(CSkinDialog::m_SkinAttribute.m_brBackGround.GetSafeHandle());
	ASSERT_NE(nullptr, hBrush);
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.message);
		::SetTextColor(target.dc(), RGB(1, 1, 1));
		::SetBkMode(target.dc(), OPAQUE);
		const LRESULT lResult = dlg.SendMessage(c.message,
			reinterpret_cast<WPARAM>(target.dc()), reinterpret_cast<LPARAM>(c.pControl->m_hWnd));
		EXPECT_EQ(c.bSkinned, reinterpret_cast<HBRUSH>(lResult) == hBrush);
		if (c.bSkinned)
		{
			EXPECT_EQ(RGB(10, 10, 10), ::GetTextColor(target.dc()));
			EXPECT_EQ(TRANSPARENT, ::GetBkMode(target.dc()));
		}
	}

	// A disabled or read-only edit that colours itself asks as a static control and keeps its
	// own colours; the dialog's apply to every other static.
	SelfColouringEdit own;
	ASSERT_TRUE(own.SubclassDlgItem(IDC_TEXT, &dlg));
	for (bool bDisabled : { true, false })
	{
		SCOPED_TRACE(bDisabled ? "disabled" : "read-only");
		own.EnableWindow(!bDisabled);
		own.SetReadOnly(!bDisabled);
		const LRESULT lResult = dlg.SendMessage(WM_CTLCOLORSTATIC,
			reinterpret_cast<WPARAM>(target.dc()), reinterpret_cast<LPARAM>(own.m_hWnd));
		EXPECT_EQ(own.m_brOwn.GetSafeHandle(), reinterpret_cast<HGDIOBJ>(lResult));
		EXPECT_EQ(UINT(CTLCOLOR_STATIC), own.m_nLastKind);
		EXPECT_EQ(RGB(1, 2, 3), ::GetTextColor(target.dc()));
	}
	own.UnsubclassWindow();

	// A grandchild and an empty child keep their fonts.
	CWnd panel, grandchild, empty;
	ASSERT_TRUE(panel.Create(L"STATIC", L"", WS_CHILD | WS_VISIBLE, CRect(10, 100, 60, 120),
		&dlg, 2001));
	ASSERT_TRUE(grandchild.Create(L"STATIC", L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 10),
		&panel, 2002));
	ASSERT_TRUE(empty.Create(L"STATIC", L"", WS_CHILD, CRect(0, 0, 0, 10), &dlg, 2003));
	CFont font;
	font.CreatePointFont(100, L"Tahoma");
	CSkinDialog::SetWndFont(&dlg, &font);
	EXPECT_EQ(font.GetSafeHandle(), reinterpret_cast<HFONT>(panel.SendMessage(WM_GETFONT)));
	EXPECT_EQ(font.GetSafeHandle(), reinterpret_cast<HFONT>(pEdit->SendMessage(WM_GETFONT)));
	EXPECT_NE(font.GetSafeHandle(), reinterpret_cast<HFONT>(grandchild.SendMessage(WM_GETFONT)));
	EXPECT_NE(font.GetSafeHandle(), reinterpret_cast<HFONT>(empty.SendMessage(WM_GETFONT)));
	// NULL: the dialog font.
	CSkinDialog::SetWndFont(&dlg, NULL);
	EXPECT_EQ(CSkinDialog::m_SkinAttribute.m_DefaultFont.GetSafeHandle(),
		reinterpret_cast<HFONT>(panel.SendMessage(WM_GETFONT)));
	CSkinDialog::SetWndFont(NULL, &font);
	grandchild.DestroyWindow();
	panel.DestroyWindow();
	empty.DestroyWindow();
}

// What a click does where: press a title button, start the system's move (caption band), or
// nothing of the dialog's own. The whole window is client area for the system.
TEST_F(SkinDialogTest, HitTestsOfTitleButtonsCaptionAndBorders)
{
	TestSkinDialog dlg(IDD_SKIN_CLOSE_ONLY);     // maximize shown but disabled
	ASSERT_TRUE(dlg.Make());
	ASSERT_TRUE(dlg.Show());
	const int W = dlg.Client().cx, H = dlg.Client().cy;
	const int nTop = CSkinDialog::m_SkinAttribute.m_EncircleInfoClient.nTBorder;
	enum Effect { PressClose, PressMin, Drag, Nothing };
	struct Case { const char* pszName; CPoint pt; Effect effect; };
	const Case cases[] = {
		{ "close", dlg.Button(0).CenterPoint(), PressClose },
		{ "close, top-left pixel", dlg.Button(0).TopLeft(), PressClose },
		{ "minimize", dlg.Button(2).CenterPoint(), PressMin },
		{ "disabled maximize hits but does nothing", dlg.Button(1).CenterPoint(), Nothing },
		{ "gap between the buttons", CPoint(dlg.Button(0).left - 1, 10), Drag },
		{ "right of the close button", CPoint(dlg.Button(0).right, 10), Drag },
		{ "caption text", CPoint(20, 12), Drag },
		{ "caption band, top row", CPoint(40, 0), Drag },
		{ "last row of the caption band", CPoint(40, nTop), Drag },
		{ "first row below it", CPoint(40, nTop + 1), Nothing },
		{ "left border", CPoint(1, H / 2), Nothing },
		{ "right border", CPoint(W - 2, H / 2), Nothing },
		{ "bottom border", CPoint(W / 2, H - 2), Nothing },
		{ "body", CPoint(W / 2, H / 2), Nothing },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		dlg.m_NcDowns.clear();
		CPoint ptScreen = c.pt;
		dlg.ClientToScreen(&ptScreen);
		EXPECT_EQ(HTCLIENT, dlg.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(ptScreen.x, ptScreen.y)));

		PostMouse(dlg, WM_LBUTTONDOWN, c.pt, MK_LBUTTON);
		MSG msg;
		switch (c.effect)
		{
		case PressClose:
		case PressMin:
		{
			const BYTE cbButton = (c.effect == PressClose) ? 0 : 2;
			ASSERT_TRUE(kivo_test::PumpUntil([&] { return dlg.Press() == cbButton; }));
			EXPECT_EQ(dlg.GetSafeHwnd(), ::GetCapture());
			// Released away from the button: nothing happens and the press ends.
			PostMouse(dlg, WM_LBUTTONUP, CPoint(W / 2, H / 2));
			ASSERT_TRUE(kivo_test::PumpUntil([&] { return dlg.Press() == NONE; }));
			EXPECT_EQ(nullptr, ::GetCapture());
			EXPECT_FALSE(TakeMessage(dlg, WM_CLOSE, msg));
			EXPECT_FALSE(dlg.IsIconic());
			break;
		}
		case Drag:
		{
			// The dialog posts the system's caption click, with the point on the screen.
			ASSERT_TRUE(kivo_test::PumpUntil([&] { return dlg.m_NcDowns.size() == 1; }));
			EXPECT_EQ(WPARAM(HTCAPTION), dlg.m_NcDowns[0].wParam);
			const LPARAM lPoint = dlg.m_NcDowns[0].lParam;
			EXPECT_EQ(ptScreen, CPoint(GET_X_LPARAM(lPoint), GET_Y_LPARAM(lPoint)));
			PostMouse(dlg, WM_LBUTTONUP, c.pt);
			ASSERT_TRUE(kivo_test::PumpUntil(Drained));
			break;
		}
		case Nothing:
		{
			// The button-up behind it shows when the click has been handled.
			PostMouse(dlg, WM_LBUTTONUP, c.pt);
			ASSERT_TRUE(kivo_test::PumpUntil(Drained));
			EXPECT_EQ(NONE, dlg.Press());
			EXPECT_EQ(nullptr, ::GetCapture());
			break;
		}
		}
	}

	// A maximized dialog is not moved by its caption band.
	dlg.ShowWindow(SW_SHOWMAXIMIZED);
	ASSERT_TRUE(dlg.IsZoomed());
	dlg.m_NcDowns.clear();
	PostMouse(dlg, WM_LBUTTONDOWN, CPoint(40, 10), MK_LBUTTON);
	PostMouse(dlg, WM_LBUTTONUP, CPoint(40, 10));
	ASSERT_TRUE(kivo_test::PumpUntil(Drained));
	EXPECT_TRUE(dlg.m_NcDowns.empty());
}

TEST_F(SkinDialogTest, PressingAndReleasingTheTitleButtons)
{
	TestSkinDialog dlg(IDD_SKIN_FULL);
	ASSERT_TRUE(dlg.Make());
	ASSERT_TRUE(dlg.Show());
	MSG msg;

	// Pressed: frame 1; moves during the press change no hover state.
	PostMouse(dlg, WM_LBUTTONDOWN, dlg.Button(0).CenterPoint(), MK_LBUTTON);
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return dlg.Press() == 0; }));
	EXPECT_EQ(0, Differences(*Paint(dlg), dlg.Button(0), *StripFrame(2031, 1)));
	PostMouse(dlg, WM_MOUSEMOVE, dlg.Button(1).CenterPoint(), MK_LBUTTON);
	PostMouse(dlg, WM_MOUSEMOVE, dlg.Button(0).CenterPoint(), MK_LBUTTON);
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return Drained(); }));
	EXPECT_EQ(NONE, dlg.Hover());
	EXPECT_FALSE(dlg.FadeActive());

	// Released on the button: the dialog is asked to close.
	PostMouse(dlg, WM_LBUTTONUP, dlg.Button(0).CenterPoint());
	ASSERT_TRUE(kivo_test::PumpUntil([&] {
		return ::PeekMessageW(&msg, dlg, WM_CLOSE, WM_CLOSE, PM_REMOVE) != FALSE; }, 3000));
	EXPECT_EQ(NONE, dlg.Press());
	EXPECT_EQ(nullptr, ::GetCapture());
	EXPECT_EQ(0, Differences(*Paint(dlg), dlg.Button(0), *StripFrame(2031, 0)));

	// Maximize, then restore: while maximized the button shows the restore strip.
	auto click = [&](int nButton) {
		PostMouse(dlg, WM_LBUTTONDOWN, dlg.Button(nButton).CenterPoint(), MK_LBUTTON);
		PostMouse(dlg, WM_LBUTTONUP, dlg.Button(nButton).CenterPoint());
	};
	click(1);
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return dlg.IsZoomed() != FALSE; }));
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return Drained(); }));
	EXPECT_EQ(0, Differences(*Paint(dlg), dlg.Button(1), *StripFrame(2020, 0)));
	click(1);
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return !dlg.IsZoomed(); }));
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return Drained(); }));
	EXPECT_EQ(0, Differences(*Paint(dlg), dlg.Button(1), *StripFrame(2018, 0)));

	// Minimize; a minimized dialog has nothing to paint and says so without failing.
	click(2);
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return dlg.IsIconic() != FALSE; }));
	const int nDraws = dlg.m_nDraws;
	DibTarget target(10, 10);
	ASSERT_TRUE(dlg.Client().cx == 0 || dlg.Client().cy == 0);
	EXPECT_TRUE(dlg.SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(target.dc()), 0));
	EXPECT_EQ(nDraws, dlg.m_nDraws);
}

TEST_F(SkinDialogTest, HoverFadesOverEightTimerSteps)
{
	TestSkinDialog dlg(IDD_SKIN_FULL);
	ASSERT_TRUE(dlg.Make());
	ASSERT_TRUE(dlg.Show());

	const DWORD dwStart = ::GetTickCount();
	PostMouse(dlg, WM_MOUSEMOVE, dlg.Button(0).CenterPoint());
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return dlg.Hover() == 0; }));
	EXPECT_TRUE(dlg.FadeActive());
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return !dlg.FadeActive(); }));
	const DWORD dwElapsed = ::GetTickCount() - dwStart;
	EXPECT_EQ((std::vector<WORD>{ 1, 2, 3, 4, 5, 6, 7, 8 }), dlg.m_CloseSteps);
	EXPECT_GE(dwElapsed, 7u * 30u);
	EXPECT_FALSE(dlg.KillTimer(10));     // the timer stopped with the fade
	EXPECT_EQ(0, Differences(*Paint(dlg), dlg.Button(0), *StripFrame(2031, 2)));

	// Onto the minimize button: close fades out while minimize fades in.
	dlg.m_CloseSteps.clear();
	PostMouse(dlg, WM_MOUSEMOVE, dlg.Button(2).CenterPoint());
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return dlg.Hover() == 2; }));
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return !dlg.FadeActive(); }));
	EXPECT_EQ((std::vector<WORD>{ 7, 6, 5, 4, 3, 2, 1, 0 }), dlg.m_CloseSteps);
	EXPECT_EQ(8, dlg.Step(2));
	EXPECT_EQ(0, Differences(*Paint(dlg), dlg.Button(0), *StripFrame(2031, 0)));
	EXPECT_EQ(0, Differences(*Paint(dlg), dlg.Button(2), *StripFrame(2019, 2)));

	// Off every button: all fade back to the normal look and the timer stops.
	PostMouse(dlg, WM_MOUSEMOVE, CPoint(20, 60));
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return dlg.Hover() == NONE; }));
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return !dlg.FadeActive(); }));
	EXPECT_EQ(0, dlg.Step(2));
	EXPECT_FALSE(dlg.KillTimer(10));
	EXPECT_EQ(0, Differences(*Paint(dlg), dlg.Button(2), *StripFrame(2019, 0)));
}

// Half way, the button shows the hover frame blended at 4/8 over the normal one.
TEST_F(SkinDialogTest, AFadeStepBlendsTheHoverLookOverTheNormalOne)
{
	TestSkinDialog dlg(IDD_SKIN_FULL);
	ASSERT_TRUE(dlg.Make());
	dlg.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(dlg.Button(0).CenterPoint().x,
		dlg.Button(0).CenterPoint().y));
	ASSERT_EQ(0, dlg.Hover());
	for (int i = 0; i < 4; ++i) dlg.SendMessage(WM_TIMER, 10, 0);
	ASSERT_EQ(4, dlg.Step(0));
	std::unique_ptr<DibTarget> painted = Paint(dlg);
	std::unique_ptr<DibTarget> normal = StripFrame(2031, 0), hover = StripFrame(2031, 2);
	const double a = (4 * 255 / 8) / 255.0;
	const CRect rc = dlg.Button(0);
	int nWrong = 0, nBetween = 0;
	for (int y = 0; y < rc.Height(); ++y)
		for (int x = 0; x < rc.Width(); ++x)
		{
			const COLORREF s = hover->At(x, y), d = normal->At(x, y), p = painted->At(rc.left + x,
				rc.top + y);
			auto channel = [a](int sc, int dc) { return int(sc * a + dc * (1 - a)); };
			const int dr = GetRValue(p) - channel(GetRValue(s), GetRValue(d));
			const int dg = GetGValue(p) - channel(GetGValue(s), GetGValue(d));
			const int db = GetBValue(p) - channel(GetBValue(s), GetBValue(d));
			if (abs(dr) > 1 || abs(dg) > 1 || abs(db) > 1) ++nWrong;
			if (s != d && p != s && p != d) ++nBetween;
		}
	EXPECT_EQ(0, nWrong);
	EXPECT_GT(nBetween, 0);
	dlg.KillTimer(10);
}

// Destroyed half way through a fade: no tick reaches the object after the window is gone, and
// the same object makes a new dialog whose fades run again from the start.
TEST_F(SkinDialogTest, DestroyedMidFade)
{
	TestSkinDialog dlg(IDD_SKIN_FULL);
	ASSERT_TRUE(dlg.Make());
	ASSERT_TRUE(dlg.Show());
	PostMouse(dlg, WM_MOUSEMOVE, dlg.Button(0).CenterPoint());
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return dlg.Step(0) >= 2; }));
	ASSERT_TRUE(dlg.FadeActive());
	const HWND hWndOld = dlg.GetSafeHwnd();
	ASSERT_TRUE(dlg.DestroyWindow());
	EXPECT_FALSE(::IsWindow(hWndOld));
	EXPECT_EQ(nullptr, dlg.GetSafeHwnd());
	const size_t nTicks = dlg.m_CloseSteps.size();
	EXPECT_FALSE(::KillTimer(hWndOld, 10));

	ASSERT_TRUE(dlg.Make());
	EXPECT_FALSE(dlg.FadeActive());
	EXPECT_EQ(0, dlg.Step(0));
	EXPECT_EQ(NONE, dlg.Hover());
	ASSERT_TRUE(dlg.Show());
	// Showing pumped the queue: no tick of the old window came.
	EXPECT_EQ(nTicks, dlg.m_CloseSteps.size());
	dlg.m_CloseSteps.clear();
	PostMouse(dlg, WM_MOUSEMOVE, dlg.Button(0).CenterPoint());
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return dlg.Step(0) == 8 && !dlg.FadeActive(); }));
	EXPECT_EQ((std::vector<WORD>{ 1, 2, 3, 4, 5, 6, 7, 8 }), dlg.m_CloseSteps);
}

// Dragged by its caption band with the real mouse: the window follows the pointer.
TEST_F(SkinDialogTest, TheCaptionBandDragsTheWindow)
{
	TestSkinDialog dlg(IDD_SKIN_FULL);
	ASSERT_TRUE(dlg.Make());
	dlg.m_bKeepCaptionClicks = false;
	dlg.SetWindowPos(&CWnd::wndTopMost, 60, 60, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
	ASSERT_TRUE(dlg.Show());
	dlg.SetForegroundWindow();
	CRect rcBefore;
	dlg.GetWindowRect(&rcBefore);

	const POINT ptStart = ctltest::ScreenPoint(dlg, 60, 12);
	ctltest::MoveMouse(ptStart);
	INPUT down = {};
	down.type = INPUT_MOUSE;
	down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
	::SendInput(1, &down, sizeof(INPUT));
	// The system's move loop runs inside this thread's dispatch; the pointer is moved and
	// released from another thread once the loop has begun.
	std::thread mover([&] {
		::WaitForSingleObject(dlg.m_hMoveLoop, 5000);
		// Each move is given until the window has followed it: a release that the loop sees
		// before the last move would leave the window one step short.
		POINT pt = ptStart;
		for (int i = 1; i <= 10; ++i)
		{
			pt.x = ptStart.x + 3 * i;
			pt.y = ptStart.y + 2 * i;
			ctltest::MoveMouse(pt);
			const DWORD dwMoved = ::GetTickCount();
			RECT rcNow = {};
			for (;;)
			{
				::GetWindowRect(dlg.m_hWnd, &rcNow);
				if (rcNow.left == rcBefore.left + 3 * i && rcNow.top == rcBefore.top + 2 * i) break;
				const DWORD dwSpent = ::GetTickCount() - dwMoved;
				if (dwSpent >= 2000 || ::WaitForSingleObject(dlg.m_hMoved, 2000 - dwSpent) != WAIT_OBJECT_0)
					break;
			}
		}
		INPUT up = {};
		up.type = INPUT_MOUSE;
		up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
		::SendInput(1, &up, sizeof(INPUT));
	});
	const CPoint ptExpected = rcBefore.TopLeft() + CSize(30, 20);
	CRect rcAfter;
	EXPECT_TRUE(kivo_test::PumpUntil([&] {
		dlg.GetWindowRect(&rcAfter);
		return rcAfter.TopLeft() == ptExpected && (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) == 0;
	}, 8000)) << rcAfter.left << ", " << rcAfter.top;
	mover.join();
	EXPECT_TRUE(dlg.m_bInMoveLoop);
	EXPECT_EQ(rcBefore.Size(), rcAfter.Size());
	EXPECT_EQ(NONE, dlg.Press());
}
