// The frame's three small dialogs on the test display, by real clicks: the close enquiry's four
// results, the security tip's two, and the skin colour chooser's eight colours and three
// sliders taking effect at once in the program's skin (by pixels of a skinned button), with one
// screenshot of each dialog kept and checked.
#include "plaza_test_util.h"
#include <DlgEnquire.h>
#include <DlgSafeTip.h>
#include <DlgVeneer.h>
#include <PngImage.h>
#include <SkinButton.h>
#include <SkinRenderManager.h>
#include <dib_target.h>
#include <screenshot.h>

using namespace plaza_test;

namespace {

// A picture of the program's resources drawn on its own, for comparing pixels.
COLORREF PicturePixel(LPCTSTR pszName, int x, int y)
{
	CPngImage image;
	if (!image.LoadImage(AfxGetResourceHandle(), pszName))
		return CLR_INVALID;
	DibTarget target(image.GetWidth(), image.GetHeight(), RGB(255, 255, 255));
	image.DrawImage(CDC::FromHandle(target.dc()), 0, 0);
	return target.At(x, y);
}

// The screen under a window, kept beside the test programs under the name.
COLORREF KeepScreenshot(HWND hWnd, const wchar_t* pszName, int x, int y)
{
	RECT rc;
	::GetWindowRect(hWnd, &rc);
	DibTarget target(rc.right - rc.left, rc.bottom - rc.top);
	kivo_test::Capture(hWnd, target);
	EXPECT_TRUE(kivo_test::SaveBitmap(target, kivo_test::BesideProgram(pszName))) << Narrow(pszName);
	return target.At(x, y);
}

COLORREF ScreenPixel(POINT pt)
{
	HDC hDC = ::GetDC(NULL);
	COLORREF cr = ::GetPixel(hDC, pt.x, pt.y);
	::ReleaseDC(NULL, hDC);
	return cr;
}

// The dialogs with their windows known to the script as soon as they exist.
class CTestEnquire : public CDlgEnquire
{
public:
	using CDlgEnquire::CDlgEnquire;
	BOOL OnInitDialog() override
	{
		BOOL b = CDlgEnquire::OnInitDialog();
		s_hWnd = m_hWnd;
		return b;
	}
	static inline HWND s_hWnd = NULL;
};

class CTestSafeTip : public CDlgSafeTip
{
public:
	using CDlgSafeTip::CDlgSafeTip;
	BOOL OnInitDialog() override
	{
		BOOL b = CDlgSafeTip::OnInitDialog();
		s_hWnd = m_hWnd;
		return b;
	}
	static inline HWND s_hWnd = NULL;
};

bool Shown(HWND hWnd)
{
	return hWnd != NULL && ::IsWindow(hWnd) && ::IsWindowVisible(hWnd);
}

CModalScript::Step ClickItem(HWND* phDialog, UINT nID)
{
	return { [=] { return Shown(*phDialog); },
		[=] { kivo_test::QueueClick(CentreOf(::GetDlgItem(*phDialog, nID))); } };
}

class FrameDialogs : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(m_frame.CreateFrame());
		::SetForegroundWindow(m_frame.m_hWnd);
	}
	CFrameStandIn m_frame;
};

TEST_F(FrameDialogs, EnquiryEndsWithTheClickedChoice)
{
	struct Case { int nActiveView; std::vector<UINT> clicks; INT_PTR nResult; const char* name; };
	const std::vector<Case> cases = {
		{ 0, { IDCANCEL }, IDCANCEL, "close button: stay" },
		{ 0, { IDC_ENQUIRE_CLOSE_PLAZA }, IDC_ENQUIRE_CLOSE_PLAZA, "close the lobby" },
		{ 2, { IDC_ENQUIRE_CLOSE_SERVER }, IDC_ENQUIRE_CLOSE_SERVER, "leave the room" },
		{ 0, { IDC_ENQUIRE_SWITCH_ACCOUNT }, IDC_ENQUIRE_SWITCH_ACCOUNT, "switch account" },
		// With the plaza tab active there is no room to leave: the click does nothing.
		{ 0, { IDC_ENQUIRE_CLOSE_SERVER, IDCANCEL }, IDCANCEL, "leave the room from the plaza" },
	};
	for (const Case& c : cases)
	{
		CTestEnquire::s_hWnd = NULL;
		CTestEnquire dialog(&m_frame, c.nActiveView);
		std::vector<CModalScript::Step> steps;
		for (UINT nID : c.clicks)
			steps.push_back(ClickItem(&CTestEnquire::s_hWnd, nID));
		CModalScript script(steps, [] { return CTestEnquire::s_hWnd; });
		EXPECT_EQ(c.nResult, dialog.DoModal()) << c.name;
		EXPECT_FALSE(script.TimedOut()) << c.name;
	}
}

TEST_F(FrameDialogs, EnquiryShapeAndPicture)
{
	CTestEnquire::s_hWnd = NULL;
	CTestEnquire dialog(&m_frame, 0);
	CRect rcWindow;
	BOOL bCloseServerEnabled = TRUE;
	bool bTopLeftCut = false, bBelowCornerIn = false;
	COLORREF crShot = CLR_INVALID;
	CRect rcButtons[4];
	const UINT ids[4] = { IDCANCEL, IDC_ENQUIRE_CLOSE_PLAZA, IDC_ENQUIRE_CLOSE_SERVER,
		IDC_ENQUIRE_SWITCH_ACCOUNT };
	// The buttons are drawn over the picture before the screenshot is taken.
	auto buttonsDrawn = [] {
		if (!Shown(CTestEnquire::s_hWnd))
			return false;
		for (UINT nID : { IDC_ENQUIRE_CLOSE_PLAZA, IDC_ENQUIRE_SWITCH_ACCOUNT })
		{
			HWND hButton = ::GetDlgItem(CTestEnquire::s_hWnd, nID);
			POINT pt = { 4, 4 };
			::MapWindowPoints(hButton, CTestEnquire::s_hWnd, &pt, 1);
			POINT ptScreen = { 4, 4 };
			::ClientToScreen(hButton, &ptScreen);
			if (ScreenPixel(ptScreen) == PicturePixel(L"DLG_ENQUIRE_BACK", pt.x, pt.y))
				return false;
		}
		return true;
	};
	std::vector<CModalScript::Step> steps = {
		{ buttonsDrawn, [&] {
			HWND hWnd = CTestEnquire::s_hWnd;
			::GetWindowRect(hWnd, &rcWindow);
			bCloseServerEnabled = ::IsWindowEnabled(::GetDlgItem(hWnd, IDC_ENQUIRE_CLOSE_SERVER));
			HRGN hRgn = ::CreateRectRgn(0, 0, 0, 0);
			if (::GetWindowRgn(hWnd, hRgn) != ERROR)
			{
				bTopLeftCut = !::PtInRegion(hRgn, 0, 0) && !::PtInRegion(hRgn, 277, 0);
				bBelowCornerIn = ::PtInRegion(hRgn, 0, 4) && ::PtInRegion(hRgn, 140, 0);
			}
			::DeleteObject(hRgn);
			for (int i = 0; i < 4; ++i)
			{
				::GetWindowRect(::GetDlgItem(hWnd, ids[i]), &rcButtons[i]);
				::MapWindowPoints(NULL, hWnd, reinterpret_cast<LPPOINT>(&rcButtons[i]), 2);
			}
			::RedrawWindow(hWnd, NULL, NULL, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
			crShot = KeepScreenshot(hWnd, L"lobby_dlg_enquire.bmp", 140, 40);
		} },
		ClickItem(&CTestEnquire::s_hWnd, IDCANCEL),
	};
	CModalScript script(steps, [] { return CTestEnquire::s_hWnd; });
	EXPECT_EQ(IDCANCEL, dialog.DoModal());
	ASSERT_FALSE(script.TimedOut());
	EXPECT_EQ(278, rcWindow.Width());
	EXPECT_EQ(123, rcWindow.Height());
	EXPECT_FALSE(bCloseServerEnabled);
	EXPECT_TRUE(bTopLeftCut);
	EXPECT_TRUE(bBelowCornerIn);
	EXPECT_EQ(CPoint(278 - 22, 5), rcButtons[0].TopLeft());
	EXPECT_EQ(CPoint(189, 87), rcButtons[1].TopLeft());
	EXPECT_EQ(CPoint(103, 87), rcButtons[2].TopLeft());
	EXPECT_EQ(CPoint(17, 87), rcButtons[3].TopLeft());
	// Centred on the frame.
	CRect rcFrame;
	m_frame.GetWindowRect(&rcFrame);
	EXPECT_NEAR(rcFrame.CenterPoint().x, rcWindow.CenterPoint().x, 1);
	EXPECT_NEAR(rcFrame.CenterPoint().y, rcWindow.CenterPoint().y, 1);
	// The background is the picture.
	EXPECT_EQ(PicturePixel(L"DLG_ENQUIRE_BACK", 140, 40), crShot);
}

TEST_F(FrameDialogs, SafeTipButtonsAndLayout)
{
	const tagEncircleInfo& Insets = CSkinDialog::m_SkinAttribute.m_EncircleInfoClient;
	const int T = Insets.nTBorder, B = Insets.nBBorder, L = Insets.nLBorder, R = Insets.nRBorder;
	struct Case { UINT nClick; INT_PTR nResult; bool bShot; };
	const Case cases[] = { { IDOK, IDOK, true }, { IDCANCEL, IDCANCEL, false } };
	for (const Case& c : cases)
	{
		CTestSafeTip::s_hWnd = NULL;
		CTestSafeTip dialog(&m_frame);
		CRect rcWindow, rcOK, rcCancel;
		COLORREF crShot = CLR_INVALID;
		std::wstring title;
		std::vector<CModalScript::Step> steps = {
			{ [] { return Shown(CTestSafeTip::s_hWnd); }, [&] {
				HWND hWnd = CTestSafeTip::s_hWnd;
				::GetWindowRect(hWnd, &rcWindow);
				::GetWindowRect(::GetDlgItem(hWnd, IDOK), &rcOK);
				::GetWindowRect(::GetDlgItem(hWnd, IDCANCEL), &rcCancel);
				::MapWindowPoints(NULL, hWnd, reinterpret_cast<LPPOINT>(&rcOK), 2);
				::MapWindowPoints(NULL, hWnd, reinterpret_cast<LPPOINT>(&rcCancel), 2);
				title = commons_test::WindowText(hWnd);
				if (c.bShot)
				{
					::RedrawWindow(hWnd, NULL, NULL, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW |
						RDW_ALLCHILDREN);
					const int cx = 440 + L + R;
					crShot = KeepScreenshot(hWnd, L"lobby_dlg_safe_tip.bmp",
						L + (cx - R - L - 434) / 2 + 200, T + 30);
				}
			} },
			ClickItem(&CTestSafeTip::s_hWnd, c.nClick),
		};
		CModalScript script(steps, [] { return CTestSafeTip::s_hWnd; });
		EXPECT_EQ(c.nResult, dialog.DoModal());
		ASSERT_FALSE(script.TimedOut());
		EXPECT_EQ(L"安全提示", title);
		EXPECT_EQ(CSize(440 + L + R, 278 + T + B), rcWindow.Size());
		EXPECT_EQ(CRect(L + 270, T + 251, L + 345, T + 272), rcOK);
		EXPECT_EQ(CRect(L + 357, T + 251, L + 432, T + 272), rcCancel);
		if (c.bShot)
		{
			EXPECT_EQ(PicturePixel(L"DLG_SAFE_TIP_BACK", 200, 30), crShot);
		}
	}
}

// The chooser under a frame that holds a skinned button whose strip the skin recolours.
class SkinChooser : public FrameDialogs
{
protected:
	void SetUp() override
	{
		FrameDialogs::SetUp();
		ApplyNeutral();
		ASSERT_TRUE(m_button.Create(L"", WS_CHILD | WS_VISIBLE, CRect(400, 300, 460, 329), &m_frame, 77));
		m_button.SetButtonImage(456, AfxGetResourceHandle(), true, false);
		m_button.UpdateWindow();
		ASSERT_TRUE(m_eventSink.CreateEx(0, AfxRegisterWndClass(0), L"events", WS_POPUP, 0, 0, 1, 1,
			NULL, NULL));
		CPlatformEvent::GetInstance()->RegisterEventWnd(m_eventSink.m_hWnd);
		m_pChooser = new CDlgVeneer;
		ASSERT_TRUE(m_pChooser->Create(IDD_DLG_VENEER, &m_frame));
		m_pChooser->SetWindowPos(NULL, 60, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
		m_pChooser->SetFocus();
		m_pChooser->UpdateWindow();
	}
	void TearDown() override
	{
		if (::IsWindow(m_pChooser->m_hWnd))
			m_pChooser->DestroyWindow();
		delete m_pChooser;
		m_eventSink.DestroyWindow();
		ApplyNeutral();
	}
	static void ApplyNeutral()
	{
		tagSkinRenderInfo neutral = { 203, 0.0, 0.0 };
		CSkinResourceManager::GetInstance()->SetSkinResource(neutral);
	}
	POINT At(int x, int y) const { return kivo_test::ScreenPoint(m_pChooser->m_hWnd, x, y); }
	// A press, an optional drag and a release at client points of the chooser.
	void Drag(int x0, int y, int x1)
	{
		commons_test::MoveMouse(At(x0, y));
		kivo_test::Button(true);
		// A press on a bar takes the capture; wait for it, so that the values read after the
		// release are those of this drag.
		if (m_pChooser->BarFromPoint(CPoint(x0, y)) != VENEER_NONE)
		{
			EXPECT_TRUE(PumpUntil([&] { return ::GetCapture() == m_pChooser->m_hWnd; }, 3000))
				<< "no capture at " << x0 << "," << y;
		}
		if (x1 != x0)
			commons_test::MoveMouse(At(x1, y));
		kivo_test::Button(false);
		PumpUntil([&] { return ::GetCapture() != m_pChooser->m_hWnd; }, 2000);
	}
	COLORREF ButtonPixel() const { return ScreenPixel(kivo_test::ScreenPoint(m_button.m_hWnd, 30, 14)); }

	class CEventSink : public CWnd
	{
	public:
		std::vector<WPARAM> m_events;
	protected:
		LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
		{
			if (message == WM_PLATFORM_EVENT)
				m_events.push_back(wParam);
			return CWnd::WindowProc(message, wParam, lParam);
		}
	};

	CSkinButton m_button;
	CEventSink m_eventSink;
	CDlgVeneer* m_pChooser = nullptr;
};

bool SameColor(const tagSkinRenderInfo& a, const tagSkinRenderInfo& b)
{
	return a.wColorH == b.wColorH && a.dRectifyS == b.dRectifyS && a.dRectifyB == b.dRectifyB;
}

std::string Describe(const tagSkinRenderInfo& info)
{
	char sz[64];
	snprintf(sz, sizeof(sz), "(%u, %.2f, %.2f)", info.wColorH, info.dRectifyS, info.dRectifyB);
	return sz;
}

TEST_F(SkinChooser, EachRecommendedColourTakesEffectAtOnce)
{
	const COLORREF crNeutral = ButtonPixel();
	CRect rcWindow;
	m_pChooser->GetWindowRect(&rcWindow);
	EXPECT_EQ(CSize(139, 190), rcWindow.Size());
	for (int i = 0; i < VENEER_ITEM_COUNT; ++i)
	{
		const tagSkinRenderInfo& wanted = CDlgVeneer::GetRecommendedColor(i);
		m_eventSink.m_events.clear();
		const CPoint centre = m_pChooser->GetItemRect(i).CenterPoint();
		ASSERT_TRUE(commons_test::ClickAndWait(At(centre.x, centre.y))) << i;
		const tagSkinRenderInfo now = CSkinRenderManager::GetInstance()->GetSkinRenderInfo();
		EXPECT_TRUE(SameColor(wanted, now)) << i << ": " << Describe(now);
		EXPECT_TRUE(SameColor(wanted, CParameterGlobal::GetInstance()->m_SkinRenderInfo)) << i;
		EXPECT_TRUE(PumpUntil([&] { return !m_eventSink.m_events.empty(); }, 3000)) << i;
		EXPECT_EQ(std::vector<WPARAM>{ EVENT_SKIN_CONFIG_UPDATE }, m_eventSink.m_events) << i;
		// The skinned button is redrawn in the new colour; only the neutral colour keeps it.
		if (i == 0)
			EXPECT_EQ(crNeutral, ButtonPixel());
		else
			EXPECT_TRUE(PumpUntil([&] { return ButtonPixel() != crNeutral; }, 3000)) << i;
		// The chosen item is marked with a black frame two pixels outside it.
		const CRect rcItem = m_pChooser->GetItemRect(i);
		EXPECT_EQ(RGB(0, 0, 0), ScreenPixel(At(rcItem.left - 2, rcItem.CenterPoint().y))) << i;
		if (i == 7)
			KeepScreenshot(m_pChooser->m_hWnd, L"lobby_dlg_veneer.bmp", 0, 0);
	}
	// Colour 7 is the grey skin: no saturation, a little darker.
	const tagSkinRenderInfo grey = { 0, -1.0, -0.2 };
	EXPECT_TRUE(SameColor(grey, CDlgVeneer::GetRecommendedColor(7)));
}

TEST_F(SkinChooser, SlidersSetTheirValuesFromTheirEnds)
{
	struct Case { int nBar; int x0; int x1; WORD wHue; double dS; double dB; const char* name; };
	// Start from colour 1 (hue 207, both adjustments 0). Two presses in a row are never at the
	// same place, so that the second is no double click.
	ASSERT_TRUE(commons_test::ClickAndWait(At(m_pChooser->GetItemRect(1).CenterPoint().x,
		m_pChooser->GetItemRect(1).CenterPoint().y)));
	const Case cases[] = {
		{ 0, 70, 0, 0, 0.0, 0.0, "hue dragged past the left end" },
		{ 0, 90, 138, 360, 0.0, 0.0, "hue dragged past the right end" },
		{ 1, 132, 132, 360, 1.0, 0.0, "saturation at the right end" },
		{ 2, 9, 9, 360, 1.0, -0.2, "brightness at the left end" },
		{ 1, 70, 70, 360, (62 * 200 / 124 - 100) / 100.0, -0.2, "saturation in the middle" },
	};
	for (const Case& c : cases)
	{
		const int y = m_pChooser->GetBarRect(c.nBar).CenterPoint().y;
		Drag(c.x0, y, c.x1);
		ASSERT_TRUE(::IsWindow(m_pChooser->m_hWnd)) << c.name << ": the chooser closed while in use";
		const tagSkinRenderInfo now = CSkinRenderManager::GetInstance()->GetSkinRenderInfo();
		const tagSkinRenderInfo wanted = { c.wHue, c.dS, c.dB };
		EXPECT_TRUE(SameColor(wanted, now)) << c.name << ": " << Describe(now);
		EXPECT_TRUE(SameColor(wanted, m_pChooser->GetCurrentColor())) << c.name;
	}
	// The thumb follows: at the hue's right end its picture is drawn round the track's end.
	EXPECT_EQ(124 - 6 + 11, m_pChooser->GetThumbCentre(0));

	// Sliders that make a recommended colour mark its item: the grey one (0, -1.0, -0.2).
	Drag(8, m_pChooser->GetBarRect(0).CenterPoint().y, 8);
	Drag(8, m_pChooser->GetBarRect(1).CenterPoint().y, 8);
	Drag(8, m_pChooser->GetBarRect(2).CenterPoint().y, 8);
	const tagSkinRenderInfo now = CSkinRenderManager::GetInstance()->GetSkinRenderInfo();
	EXPECT_TRUE(SameColor(CDlgVeneer::GetRecommendedColor(7), now)) << Describe(now);
	const CRect rcItem = m_pChooser->GetItemRect(7);
	EXPECT_TRUE(PumpUntil([&] {
		return ScreenPixel(At(rcItem.left - 2, rcItem.CenterPoint().y)) == RGB(0, 0, 0);
	}, 3000));
}

TEST_F(SkinChooser, ClosesWhenAnotherWindowTakesTheFocus)
{
	HWND hChooser = m_pChooser->m_hWnd;
	ASSERT_EQ(hChooser, ::GetFocus());
	m_frame.SetFocus();
	EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(hChooser); }, 3000));
	// It can be made again.
	ASSERT_TRUE(m_pChooser->Create(IDD_DLG_VENEER, &m_frame));
	EXPECT_TRUE(::IsWindow(m_pChooser->m_hWnd));
}

// The geometry the drawing and the hit tests share: item rectangles with their edges
// included, the bars' hit areas, and the value a position gives.
TEST(SkinChooserGeometry, HitTestsAndValues)
{
	CDlgVeneer chooser;
	struct HitCase { int x; int y; WORD wItem; WORD wBar; };
	const HitCase hits[] = {
		{ 15, 35, 0, VENEER_NONE }, { 35, 55, 0, VENEER_NONE }, { 36, 55, VENEER_NONE, VENEER_NONE },
		{ 45, 35, 1, VENEER_NONE }, { 105, 65, 7, VENEER_NONE }, { 14, 35, VENEER_NONE, VENEER_NONE },
		{ 7, 125, VENEER_NONE, VENEER_NONE }, { 8, 125, VENEER_NONE, 0 }, { 132, 131, VENEER_NONE, 0 },
		{ 133, 131, VENEER_NONE, VENEER_NONE }, { 60, 147, VENEER_NONE, 1 }, { 60, 175, VENEER_NONE, 2 },
		{ 60, 176, VENEER_NONE, VENEER_NONE },
	};
	for (const HitCase& h : hits)
	{
		EXPECT_EQ(h.wItem, chooser.ItemFromPoint(CPoint(h.x, h.y))) << h.x << "," << h.y;
		EXPECT_EQ(h.wBar, chooser.BarFromPoint(CPoint(h.x, h.y))) << h.x << "," << h.y;
	}
	struct ValueCase { int x; WORD wHue; double dS; double dB; };
	const ValueCase values[] = {
		{ -5, 0, -1.0, -0.2 }, { 8, 0, -1.0, -0.2 }, { 9, 2, -0.99, -0.20 },
		{ 70, 180, 0.0, 0.0 }, { 132, 360, 1.0, 0.2 }, { 500, 360, 1.0, 0.2 },
	};
	for (const ValueCase& v : values)
	{
		tagSkinRenderInfo info = { 1, 9.0, 9.0 };
		for (int k = 0; k < 3; ++k)
			chooser.SetBarValue(k, v.x, info);
		const tagSkinRenderInfo wanted = { v.wHue, v.dS, v.dB };
		EXPECT_TRUE(SameColor(wanted, info)) << v.x << ": " << Describe(info);
	}
}

} // namespace
