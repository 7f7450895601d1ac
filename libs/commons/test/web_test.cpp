// The web views. The pane's status machine against a stand-in WebBrowser control registered for
// this process (it fires BeforeNavigate2, NavigateError and DocumentComplete through its
// connection point): where the browser goes, which addresses are navigated to, the loading
// animation by pixels and its drawing objects kept once; the page dialog's size, layout and
// address; the notice strip's body and drawing; and the system's own WebBrowser control where
// it answers here (it renders no page). One picture of a loading pane is kept beside the test
// programs ("commons_web_pane.bmp") and checked.
#include "commons_ui_test.h"
#include "web_fake_control.h"
#include <DlgBrowser.h>
#include <PngImage.h>
#include <QXRegKey.h>
#include <WebAddress.h>
#include <WebMessage.h>
#include <WebPublicize.h>
#include <afxdisp.h>
#include <gdi_count.h>
#include <cstdio>
#include <string>
#include <vector>

using namespace commons_test;
using kivo_test::CaptureClient;

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kTrack = RGB(220, 220, 220);
const COLORREF kBar = RGB(40, 150, 230);
const COLORREF kFakePage = RGB(200, 30, 160);

// A pane that records its status calls and can place the browser in a rectangle of its own.
class TestPane : public CWebPublicize
{
public:
	std::vector<BYTE> statuses;
	bool bOwnRect = false;
	CRect rcOwn = CRect(10, 12, 150, 90);

	void OnBrowserStatus(BYTE cbStatus) override
	{
		statuses.push_back(cbStatus);
		CWebPublicize::OnBrowserStatus(cbStatus);
	}
	void GetWebBrowserRect(CRect& rc) override
	{
		if (bOwnRect) rc = rcOwn;
		else CWebPublicize::GetWebBrowserRect(rc);
	}
	void Draw(CDC* pDC, INT cx, INT cy) { DrawPublicizeView(pDC, cx, cy, m_cbStatus); }
	void SetStep(WORD wStep) { m_wIndex = wStep; }

	// The browser's window in the pane's client coordinates (empty when there is none).
	CRect BrowserRect()
	{
		if (m_WebBrowser.GetSafeHwnd() == NULL) return CRect(0, 0, 0, 0);
		CRect rc;
		m_WebBrowser.GetWindowRect(&rc);
		ScreenToClient(&rc);
		return rc;
	}
};

class Host : public CWnd
{
public:
	explicit Host(const CRect& rc = CRect(200, 200, 520, 400))
	{
		CreateEx(WS_EX_TOPMOST, NULL, L"web pane host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, rc, NULL, 0);
	}
	~Host() { if (GetSafeHwnd() != NULL) DestroyWindow(); }
};

class WebViews : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Resources();
		ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
		AfxEnableControlContainer();
		ASSERT_TRUE(web_fake::Register());
	}
	void TearDown() override
	{
		web_fake::Revoke();
		::OleUninitialize();
	}

	// A pane 300 x 180 in the host, navigated to a page of the stand-in control.
	void Open(Host& host, TestPane& pane, LPCTSTR pszURL = L"https://www.kivoqp.com/news.html")
	{
		ASSERT_TRUE(pane.Create(NULL, NULL, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(10, 10, 310, 190), &host,
			200));
		pane.Navigate(pszURL);
		ASSERT_NE(pane.GetWebBrowser()->GetSafeHwnd(), (HWND)NULL);
	}
};

// The browser's events decide the status and where the browser goes.
TEST_F(WebViews, StatusFollowsTheBrowserEvents)
{
	enum Event { Before, Error, Complete, BeforeOther, BeforeBlank };
	struct Case
	{
		const char* name;
		std::vector<Event> events;
		BYTE cbStatus;
		bool bShown;                    // the browser at GetWebBrowserRect, else 0 x 0
		std::vector<BYTE> statuses;     // OnBrowserStatus calls
	};
	const Case cases[] = {
		{ "loading", { Before }, BROWSER_STATUS_LOAD, false, { 0 } },
		{ "complete", { Before, Complete }, BROWSER_STATUS_FINISH, true, { 0, 2 } },
		{ "error page completes", { Before, Error, Complete }, BROWSER_STATUS_ERROR, false, { 0, 1 } },
		{ "new navigation after a page", { Before, Complete, Before }, BROWSER_STATUS_LOAD, false, { 0, 2, 0 } },
		{ "new navigation after an error", { Before, Error, Before, Complete }, BROWSER_STATUS_FINISH, true,
		  { 0, 1, 0, 2 } },
		{ "a link to a file", { Before, Complete, BeforeOther }, BROWSER_STATUS_ERROR, false, { 0, 2, 1 } },
		{ "a frame starting from the empty page", { Before, BeforeBlank, Complete }, BROWSER_STATUS_FINISH, true,
		  { 0, 0, 2 } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		Host host;
		TestPane pane;
		pane.bOwnRect = true;
		Open(host, pane);
		for (Event e : c.events)
		{
			bool bCancel = false;
			switch (e)
			{
			case Before:
				ASSERT_TRUE(web_fake::FireBeforeNavigate2(L"https://www.kivoqp.com/news.html", &bCancel));
				EXPECT_FALSE(bCancel);
				break;
			case Error:
				ASSERT_TRUE(web_fake::FireNavigateError(L"https://www.kivoqp.com/news.html", 404));
				break;
			case Complete:
				ASSERT_TRUE(web_fake::FireDocumentComplete(L"https://www.kivoqp.com/news.html"));
				break;
			case BeforeOther:
				ASSERT_TRUE(web_fake::FireBeforeNavigate2(L"file:///C:/windows/win.ini", &bCancel));
				EXPECT_TRUE(bCancel);
				break;
			case BeforeBlank:
				ASSERT_TRUE(web_fake::FireBeforeNavigate2(L"about:blank", &bCancel));
				EXPECT_FALSE(bCancel);
				break;
			}
		}
		EXPECT_EQ(pane.GetBrowserStatus(), c.cbStatus);
		EXPECT_EQ(pane.BrowserRect(), c.bShown ? pane.rcOwn : CRect(0, 0, 0, 0));
		EXPECT_EQ(pane.statuses, c.statuses);
	}
}

TEST_F(WebViews, ResizingKeepsTheBrowserHiddenWhileLoadingAndPlacesACompletePage)
{
	Host host;
	TestPane pane;
	Open(host, pane);
	ASSERT_TRUE(web_fake::FireBeforeNavigate2(L"https://www.kivoqp.com/news.html"));
	pane.SetWindowPos(NULL, 0, 0, 250, 150, SWP_NOMOVE | SWP_NOZORDER);
	EXPECT_EQ(pane.BrowserRect(), CRect(0, 0, 0, 0));

	ASSERT_TRUE(web_fake::FireDocumentComplete(L"https://www.kivoqp.com/news.html"));
	EXPECT_EQ(pane.BrowserRect(), CRect(0, 0, 250, 150));
	pane.SetWindowPos(NULL, 0, 0, 280, 120, SWP_NOMOVE | SWP_NOZORDER);
	EXPECT_EQ(pane.BrowserRect(), CRect(0, 0, 280, 120));

	// An error keeps it hidden through a resize too.
	ASSERT_TRUE(web_fake::FireNavigateError(L"https://www.kivoqp.com/news.html", 500));
	pane.SetWindowPos(NULL, 0, 0, 200, 100, SWP_NOMOVE | SWP_NOZORDER);
	EXPECT_EQ(pane.BrowserRect(), CRect(0, 0, 0, 0));
}

// The browser is made once, silent before the first page, and only web addresses reach it.
TEST_F(WebViews, OnlyWebAddressesAreNavigatedTo)
{
	Host host;
	TestPane pane;
	Open(host, pane, L"https://www.kivoqp.com/a.html");
	const web_fake::Record& r = web_fake::CurrentRecord();
	EXPECT_TRUE(r.bSilent);
	EXPECT_TRUE(r.bSilentBeforeNavigate);
	EXPECT_TRUE(r.bAdvised);
	EXPECT_EQ(pane.GetWebBrowser()->GetDlgCtrlID(), IDC_WEB_BROWSER);
	EXPECT_EQ(::GetParent(pane.GetWebBrowser()->GetSafeHwnd()), pane.GetSafeHwnd());
	EXPECT_EQ(pane.GetWebBrowser()->GetSafeHwnd(), r.hWnd);

	struct Case
	{
		const wchar_t* pszURL;
		bool bNavigated;
	};
	const Case cases[] = {
		{ L"http://127.0.0.1:8080/news.html", true }, { L"HTTPS://www.kivoqp.com/x?y=1", true },
		{ L"file:///C:/windows/win.ini", false }, { L"javascript:alert(1)", false }, { L"about:blank", false },
		{ L"res://ieframe.dll/navcancl.htm", false }, { L"ftp://127.0.0.1/", false }, { L"C:\\page.html", false },
		{ L"http://", false }, { L"https:///path", false }, { L"", false }, { L"http://a b/", false },
	};
	for (const Case& c : cases)
	{
		const std::wstring url = c.pszURL;
		SCOPED_TRACE(std::string(url.begin(), url.end()));
		web_fake::CurrentRecord().navigated.clear();
		ASSERT_TRUE(web_fake::FireBeforeNavigate2(L"https://www.kivoqp.com/a.html"));
		ASSERT_TRUE(web_fake::FireDocumentComplete(L"https://www.kivoqp.com/a.html"));
		pane.Navigate(c.pszURL);
		const std::vector<std::wstring> expected = c.bNavigated ? std::vector<std::wstring>{ url }
			: std::vector<std::wstring>{};
		EXPECT_EQ(web_fake::CurrentRecord().navigated, expected);
		if (!c.bNavigated)
		{
			EXPECT_EQ(pane.GetBrowserStatus(), BROWSER_STATUS_ERROR);
			EXPECT_EQ(pane.BrowserRect(), CRect(0, 0, 0, 0));
		}
	}
	// The wrapper itself refuses them too.
	web_fake::CurrentRecord().navigated.clear();
	pane.GetWebBrowser()->Navigate(L"file:///C:/windows/win.ini", NULL, NULL, NULL, NULL);
	EXPECT_TRUE(web_fake::CurrentRecord().navigated.empty());
	EXPECT_EQ(web_fake::CurrentRecord().nCreated, 1);
}

// A browser that cannot be made gives the error status, and nothing is navigated to.
TEST_F(WebViews, PaneWithoutABrowserShowsTheError)
{
	web_fake::SetCreationFails(true);
	Host host;
	TestPane pane;
	ASSERT_TRUE(pane.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 60), &host, 200));
	pane.Navigate(L"https://www.kivoqp.com/news.html");
	web_fake::SetCreationFails(false);
	EXPECT_EQ(pane.GetWebBrowser()->GetSafeHwnd(), (HWND)NULL);
	EXPECT_EQ(pane.GetBrowserStatus(), BROWSER_STATUS_ERROR);
	EXPECT_EQ(pane.statuses, std::vector<BYTE>{ BROWSER_STATUS_ERROR });
	EXPECT_TRUE(web_fake::CurrentRecord().navigated.empty());
}

// The loading view: a white pane, the track centred (20 pixels left of centre), the bar running
// along it in 20 steps and wrapping inside it.
TEST_F(WebViews, LoadingAnimationDrawsTheBarAlongTheTrack)
{
	CPngImage Track, Bar;
	ASSERT_TRUE(Track.LoadImage(CommonsModule(), L"WEB_LOAD_LINE_1"));
	ASSERT_TRUE(Bar.LoadImage(CommonsModule(), L"WEB_LOAD_LINE_2"));
	const int w1 = Track.GetWidth(), h1 = Track.GetHeight(), w2 = Bar.GetWidth();
	ASSERT_LT(w2, w1);

	Host host;
	TestPane pane;
	ASSERT_TRUE(pane.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 180), &host, 200));
	const int cx = 300, cy = 180;
	const int x = (cx - w1 - 20) / 2, y = (cy - h1) / 2, yMid = y + h1 / 2;

	// Which colour each column of the track's middle row shows at a step.
	auto ExpectBar = [&](WORD wStep) {
		SCOPED_TRACE(testing::Message() << "step " << wStep);
		pane.SetStep(wStep);
		DibTarget dib(cx, cy, RGB(0, 0, 0));
		pane.Draw(CDC::FromHandle(dib.dc()), cx, cy);
		EXPECT_EQ(dib.At(2, 2), kWhite);
		EXPECT_EQ(dib.At(x - 1, yMid), kWhite);
		EXPECT_EQ(dib.At(x + w1, yMid), kWhite);
		const int e = w1 * wStep / 20;
		for (int i = 1; i < w1 - 1; ++i)
		{
			const bool bOnBar = (i >= e && i < e + w2) || (i < e + w2 - w1);
			ASSERT_EQ(dib.At(x + i, yMid), bOnBar ? kBar : kTrack) << "column " << i;
		}
		// The text below the track, in its dark grey.
		bool bInk = false;
		for (int yy = y + 20; yy < y + 36 && !bInk; ++yy)
			for (int xx = x; xx < x + 140 && !bInk; ++xx)
				bInk = dib.At(xx, yy) == RGB(0x1E, 0x1E, 0x1E);
		EXPECT_TRUE(bInk);
	};
	ExpectBar(0);     // whole, at the left end
	ExpectBar(10);
	ExpectBar(18);    // wrapping
	ExpectBar(19);

	// The timer steps it and wraps after 19.
	pane.SetStep(0);
	for (int i = 1; i <= 19; ++i) pane.SendMessage(WM_TIMER, IDI_WEB_LOADING, 0);
	EXPECT_EQ(pane.GetAnimationStep(), 19);
	pane.SendMessage(WM_TIMER, IDI_WEB_LOADING, 0);
	EXPECT_EQ(pane.GetAnimationStep(), 0);
	// Other timers do not step it.
	pane.SendMessage(WM_TIMER, IDI_WEB_LOADING + 1, 0);
	EXPECT_EQ(pane.GetAnimationStep(), 0);
}

// Painting the animation many times makes no lasting drawing objects.
TEST_F(WebViews, AnimationPaintsKeepTheirDrawingObjects)
{
	Host host;
	TestPane pane;
	ASSERT_TRUE(pane.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 180), &host, 200));
	for (int i = 0; i < 20; ++i) pane.SendMessage(WM_TIMER, IDI_WEB_LOADING, 0);
	const int nBefore = LiveGdiObjects();
	for (int i = 0; i < 200; ++i) pane.SendMessage(WM_TIMER, IDI_WEB_LOADING, 0);
	EXPECT_LE(LiveGdiObjects(), nBefore + 2);
}

// A loading pane on the display: the animation is what the screen shows.
TEST_F(WebViews, LoadingPaneOnTheDisplay)
{
	Host host(CRect(200, 200, 540, 420));
	TestPane pane;
	Open(host, pane);
	ASSERT_TRUE(web_fake::FireBeforeNavigate2(L"https://www.kivoqp.com/news.html"));
	host.SetForegroundWindow();
	// The timer runs the animation: wait until it has stepped on a few times.
	ASSERT_TRUE(PumpUntil([&] { return pane.GetAnimationStep() >= 3; }, 5000));
	pane.KillTimer(IDI_WEB_LOADING);
	pane.SetStep(0);
	pane.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);

	CPngImage Track;
	ASSERT_TRUE(Track.LoadImage(CommonsModule(), L"WEB_LOAD_LINE_1"));
	const int x = (300 - Track.GetWidth() - 20) / 2, yMid = (180 - Track.GetHeight()) / 2 + Track.GetHeight() / 2;
	DibTarget shot(300, 180);
	// Step 0 as the display shows it: the bar at the track's left end.
	const bool bShown = PumpUntil([&] {
		CaptureClient(pane.GetSafeHwnd(), shot);
		return shot.At(x + 5, yMid) == kBar && shot.At(x + Track.GetWidth() - 5, yMid) == kTrack;
	}, 3000);
	EXPECT_TRUE(bShown);
	EXPECT_EQ(shot.At(3, 3), kWhite);
	EXPECT_EQ(shot.At(x + 5, yMid), kBar);
	EXPECT_EQ(shot.At(x + Track.GetWidth() - 5, yMid), kTrack);
	EXPECT_TRUE(SaveBitmap(shot, kivo_test::BesideProgram(L"commons_web_pane.bmp")));

	// Complete: the browser covers the pane.
	ASSERT_TRUE(web_fake::FireDocumentComplete(L"https://www.kivoqp.com/news.html"));
	ASSERT_TRUE(PumpUntil([&] {
		DibTarget after(300, 180);
		CaptureClient(pane.GetSafeHwnd(), after);
		return after.At(150, 90) == kFakePage;
	}, 3000));
}

// ---------------------------------------------------------------------------------------------
// The page dialog.

// Watches the dialog while it runs modally: a thread timer finds it and calls the check once;
// then Esc (through the dialog's message loop) and Enter are sent, and on the next tick, when
// the dialog is still open, it is closed through its frame (WM_CLOSE). A dialog still open
// after the limit is closed too, so that a fault shows as a failed check instead of a hang.
struct DialogCheck
{
	std::function<void(CDlgBrowser*)> check;
	CDlgBrowser* pDialog = NULL;
	int nPhase = 0;               // 0 not seen, 1 checked and keys sent, 2 closing
	bool bOpenAfterKeys = false;
	DWORD dwStart = 0;
};
DialogCheck* g_pCheck = NULL;

VOID CALLBACK DialogTimer(HWND, UINT, UINT_PTR, DWORD)
{
	DialogCheck* p = g_pCheck;
	if (p == NULL || p->pDialog == NULL) return;
	HWND hDialog = p->pDialog->GetSafeHwnd();
	const bool bLate = ::GetTickCount() - p->dwStart > 10000;
	if (hDialog == NULL || !::IsWindowVisible(hDialog))
	{
		if (bLate && hDialog != NULL) ::PostMessageW(hDialog, WM_CLOSE, 0, 0);
		return;
	}
	if (p->nPhase == 0)
	{
		p->nPhase = 1;
		p->check(p->pDialog);
		::PostMessageW(hDialog, WM_KEYDOWN, VK_ESCAPE, 0);
		::PostMessageW(hDialog, WM_KEYUP, VK_ESCAPE, 0);
		::PostMessageW(hDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
		if (!bLate) return;
	}
	if (p->nPhase == 1)
	{
		p->nPhase = 2;
		p->bOpenAfterKeys = true;
	}
	::PostMessageW(hDialog, WM_CLOSE, 0, 0);
}

void RunDialog(CDlgBrowser& dialog, LPCTSTR pszPage, CSize size, const std::function<void(CDlgBrowser*)>& check)
{
	DialogCheck c;
	c.check = check;
	c.pDialog = &dialog;
	c.dwStart = ::GetTickCount();
	g_pCheck = &c;
	const UINT_PTR uTimer = ::SetTimer(NULL, 0, 30, DialogTimer);
	dialog.CreateBrowserControl(L"活动规则", pszPage, size);
	::KillTimer(NULL, uTimer);
	g_pCheck = NULL;
	EXPECT_GE(c.nPhase, 1) << "the dialog was not seen";
	// Esc and Enter left it open: only the frame's close ended it.
	EXPECT_TRUE(c.bOpenAfterKeys);
}

class PageDialog : public WebViews
{
protected:
	void SetUp() override
	{
		WebViews::SetUp();
		CQXRegKey Key;
		ASSERT_TRUE(Key.OpenRegKey(L"Option\\Web", true));
		Key.WriteString(L"WebServer", L"https://web.kivoqp.com/");
	}
	void TearDown() override
	{
		CQXRegKey Key;
		if (Key.OpenRegKey(L"Option\\Web", false)) Key.DeleteValue(L"WebServer");
		WebViews::TearDown();
	}
};

TEST_F(PageDialog, SizeLayoutAddressAndKeys)
{
	// The template's size, in pixels of its font.
	CSize sizeTemplate;
	{
		CDlgBrowser probe;
		RunDialog(probe, L"rule.html", CSize(0, 0), [&](CDlgBrowser* p) {
			CRect rc;
			p->GetWindowRect(&rc);
			sizeTemplate = rc.Size();
		});
	}
	ASSERT_GT(sizeTemplate.cx, 300);

	struct Case
	{
		CSize size;
		bool bTemplate;
	};
	const Case cases[] = { { CSize(0, 300), true }, { CSize(500, 0), true }, { CSize(-5, 400), true },
		{ CSize(600, 420), false } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.size.cx << " x " << c.size.cy);
		web_fake::CurrentRecord().navigated.clear();
		CDlgBrowser dialog;
		RunDialog(dialog, L"rule.html", c.size, [&](CDlgBrowser* p) {
			CRect rc;
			p->GetWindowRect(&rc);
			EXPECT_EQ(rc.Size(), c.bTemplate ? sizeTemplate : c.size);
			EXPECT_EQ(WindowText(p->GetSafeHwnd()), L"活动规则");
			// The pane fills the inside of the frame.
			CRect rcClient, rcPane;
			p->GetClientRect(&rcClient);
			p->GetWebPublicize().GetWindowRect(&rcPane);
			p->ScreenToClient(&rcPane);
			const tagEncircleInfo& f = CSkinDialog::m_SkinAttribute.m_EncircleInfoFrame;
			EXPECT_EQ(rcPane, CRect(f.nLBorder, f.nTBorder, rcClient.right - f.nRBorder, rcClient.bottom - f.nBBorder));
			EXPECT_EQ(p->GetWebPublicize().GetDlgCtrlID(), IDC_WEB_PUBLICIZE);
		});
		EXPECT_EQ(web_fake::CurrentRecord().navigated, std::vector<std::wstring>{ L"https://web.kivoqp.com/rule.html" });
	}
}

// An address that does not fit in 256 characters is not cut short: nothing is navigated to and
// the pane shows the error.
TEST_F(PageDialog, AddressThatDoesNotFitIsRefused)
{
	const std::wstring base = L"https://web.kivoqp.com";
	const size_t nRoom = MAX_WEB_ADDRESS - 1 - base.size() - 1;   // page characters that still fit
	struct Case
	{
		size_t nPage;
		bool bNavigated;
	};
	const Case cases[] = { { nRoom, true }, { nRoom + 1, false }, { nRoom + 200, false } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "page of " << c.nPage);
		const std::wstring page = L"p?" + std::wstring(c.nPage - 2, L'x');
		web_fake::CurrentRecord().navigated.clear();
		CDlgBrowser dialog;
		BYTE cbStatus = 0xFF;
		RunDialog(dialog, page.c_str(), CSize(0, 0), [&](CDlgBrowser* p) { cbStatus = p->GetWebPublicize().GetBrowserStatus(); });
		if (c.bNavigated)
		{
			EXPECT_EQ(web_fake::CurrentRecord().navigated, std::vector<std::wstring>{ base + L"/" + page });
		}
		else
		{
			EXPECT_TRUE(web_fake::CurrentRecord().navigated.empty());
			EXPECT_EQ(cbStatus, BROWSER_STATUS_ERROR);
		}
	}
}

TEST(WebAddressSetting, BaseAddressFromTheSettingOrTheDefault)
{
	struct Case
	{
		const wchar_t* pszSetting;   // NULL: no value
		const wchar_t* pszBase;
	};
	const Case cases[] = {
		{ NULL, DEFAULT_WEB_SERVER },
		{ L"https://web.kivoqp.com", L"https://web.kivoqp.com" },
		{ L"http://127.0.0.1:8080//", L"http://127.0.0.1:8080" },
		{ L"file:///C:/pages", DEFAULT_WEB_SERVER },
		{ L"javascript:alert(1)", DEFAULT_WEB_SERVER },
		{ L"", DEFAULT_WEB_SERVER },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.pszSetting != NULL ? std::string(c.pszSetting, c.pszSetting + wcslen(c.pszSetting)) : "none");
		{
			CQXRegKey Key;
			ASSERT_TRUE(Key.OpenRegKey(L"Option\\Web", true));
			Key.DeleteValue(L"WebServer");
			if (c.pszSetting != NULL) Key.WriteString(L"WebServer", c.pszSetting);
		}
		WCHAR sz[MAX_WEB_ADDRESS] = {};
		GetWebServerAddress(sz, MAX_WEB_ADDRESS);
		EXPECT_STREQ(sz, c.pszBase);
	}
	CQXRegKey Key;
	if (Key.OpenRegKey(L"Option\\Web", false)) Key.DeleteValue(L"WebServer");
}

// ---------------------------------------------------------------------------------------------
// The notice strip.

TEST(WebMessageStrip, BodyIsCollectedUpToItsAnnouncedSize)
{
	CWebMessage strip;
	IUnknownEx* pUnknown = static_cast<IDownLoadSink*>(&strip);
	EXPECT_EQ(QUERY_OBJECT_PTR_INTERFACE(pUnknown, IDownLoadSink), static_cast<IDownLoadSink*>(&strip));
	EXPECT_TRUE(strip.OnDownLoadError(DownLoadError_Server));
	EXPECT_TRUE(strip.OnDownLoadStatus(DownLoadStatus_Conclude));

	const BYTE data[10] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
	EXPECT_FALSE(strip.OnDataStream(data, 4));   // no body announced
	ASSERT_TRUE(strip.OnDataInformation(10, L"", L"/notice.txt"));
	EXPECT_TRUE(strip.OnDataStream(data, 4));
	EXPECT_TRUE(strip.OnDataStream(data + 4, 6));
	EXPECT_FALSE(strip.OnDataStream(data, 1));   // past the announced size
	EXPECT_EQ(strip.GetReceivedSize(), 10u);
	EXPECT_EQ(memcmp(strip.GetBody(), data, 10), 0);

	// A new body starts over; sizes the strip does not take leave no body.
	ASSERT_TRUE(strip.OnDataInformation(3, L"", L"/notice.txt"));
	EXPECT_EQ(strip.GetReceivedSize(), 0u);
	EXPECT_FALSE(strip.OnDataStream(data, 4));
	for (DWORD dwSize : { DWORD(0), DWORD(WEB_MESSAGE_MAX_BODY + 1), DWORD(0xFFFFFFFF) })
	{
		EXPECT_FALSE(strip.OnDataInformation(dwSize, L"", L"/notice.txt")) << dwSize;
		EXPECT_EQ(strip.GetBody(), nullptr);
		EXPECT_FALSE(strip.OnDataStream(data, 1));
	}
}

TEST(WebMessageStrip, DrawsTheNoticeInYellowOnItsBackground)
{
	Resources();
	Host host(CRect(200, 200, 560, 240));
	CWebMessage strip;
	strip.SetBackColor(RGB(20, 40, 80));
	ASSERT_TRUE(strip.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 360, 24), &host, 300));
	strip.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
	// Drawn in 16 bits: colours come back within the precision of five bits a channel.
	auto Near = [](COLORREF a, COLORREF b) {
		return abs(GetRValue(a) - GetRValue(b)) <= 8 && abs(GetGValue(a) - GetGValue(b)) <= 8 &&
			abs(GetBValue(a) - GetBValue(b)) <= 8;
	};
	DibTarget dib(360, 24);
	auto Yellow = [&](int x, int y) { return Near(dib.At(x, y), RGB(255, 255, 0)); };
	ASSERT_TRUE(PumpUntil([&] {
		CaptureClient(strip.GetSafeHwnd(), dib);
		for (int y = 0; y < 24; ++y)
			for (int x = 0; x < 360; ++x)
				if (Yellow(x, y)) return true;
		return false;
	}, 3000));
	EXPECT_TRUE(Near(dib.At(1, 1), RGB(20, 40, 80)));
	EXPECT_TRUE(Near(dib.At(358, 22), RGB(20, 40, 80)));
	// The text sits in one line, vertically centred.
	for (int x = 0; x < 360; ++x)
	{
		ASSERT_FALSE(Yellow(x, 0));
		ASSERT_FALSE(Yellow(x, 23));
	}
	// Nothing left of the 5-pixel margin.
	for (int y = 0; y < 24; ++y)
		for (int x = 0; x < 5; ++x)
			ASSERT_FALSE(Yellow(x, y));
}

// ---------------------------------------------------------------------------------------------
// The system's WebBrowser control, where it answers here: creation, the Silent property, the
// Navigate call (the page is fetched from the scripted web server), its events and the window's
// life. It renders no page here: the pane is told of an error, not of a complete page.

// A file beside the test program.
std::wstring BesideTests(const wchar_t* pszName)
{
	wchar_t szPath[MAX_PATH] = {};
	::GetModuleFileNameW(NULL, szPath, MAX_PATH);
	wcscpy(wcsrchr(szPath, L'\\') + 1, pszName);
	return szPath;
}

WORD WebServerPort()
{
	return WORD(::GetPrivateProfileIntW(L"Ports", L"Http", 0, BesideTests(L"web_peers\\ports.ini").c_str()));
}

// Whether the web server's request log holds the text.
bool ServerLogHas(const char* pszText)
{
	FILE* f = _wfopen(BesideTests(L"web_peers\\server\\requests.log").c_str(), L"rb");
	if (f == NULL) return false;
	std::string log;
	char buffer[4096];
	size_t n;
	while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0) log.append(buffer, n);
	fclose(f);
	return log.find(pszText) != std::string::npos;
}

// A port of 127.0.0.1 on which nothing listens.
WORD ClosedPort()
{
	WSADATA data;
	::WSAStartup(MAKEWORD(2, 2), &data);
	SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
	sockaddr_in addr = {};
	addr.sin_family = AF_INET;
	addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	int nLength = sizeof(addr);
	WORD wPort = 0;
	if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
		::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &nLength) == 0)
		wPort = ntohs(addr.sin_port);
	::closesocket(s);
	return wPort;
}

class SystemBrowser : public WebViews
{
protected:
	void SetUp() override
	{
		WebViews::SetUp();
		web_fake::Revoke();
	}

	// A pane navigated to the address with the system's control; false when there is none.
	bool Open(Host& host, TestPane& pane, const std::wstring& url)
	{
		if (!pane.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 180), &host, 200)) return false;
		pane.Navigate(url.c_str());
		return pane.GetWebBrowser()->GetSafeHwnd() != NULL;
	}
};

TEST_F(SystemBrowser, FetchesTheWebServersPageSilently)
{
	const WORD wPort = WebServerPort();
	ASSERT_NE(wPort, 0) << "web_peers\\ports.ini is missing: the fixture did not start";
	Host host;
	TestPane pane;
	const std::wstring url = L"http://127.0.0.1:" + std::to_wstring(wPort) + L"/news.html";
	if (!Open(host, pane, url)) GTEST_SKIP() << "the system's WebBrowser control is not available";

	HWND hBrowser = pane.GetWebBrowser()->GetSafeHwnd();
	EXPECT_EQ(::GetParent(hBrowser), pane.GetSafeHwnd());
	EXPECT_EQ(pane.GetWebBrowser()->GetDlgCtrlID(), IDC_WEB_BROWSER);
	BOOL bSilent = FALSE;
	try
	{
		bSilent = pane.GetWebBrowser()->get_Silent();
	}
	catch (CException* e)
	{
		e->Delete();
		ADD_FAILURE() << "Silent not readable";
	}
	EXPECT_TRUE(bSilent);

	// The control asks the server for the page and tells the pane how it went.
	EXPECT_TRUE(PumpUntil([] { return ServerLogHas("GET /news.html 200"); }, 15000));
	ASSERT_TRUE(PumpUntil([&] { return pane.GetBrowserStatus() != BROWSER_STATUS_LOAD; }, 15000));
	ASSERT_FALSE(pane.statuses.empty());
	EXPECT_EQ(pane.statuses.front(), BROWSER_STATUS_LOAD);
	if (pane.GetBrowserStatus() == BROWSER_STATUS_FINISH)
		EXPECT_EQ(pane.BrowserRect(), CRect(0, 0, 300, 180));
	else
		EXPECT_EQ(pane.BrowserRect(), CRect(0, 0, 0, 0));

	pane.DestroyWindow();
	EXPECT_FALSE(::IsWindow(hBrowser));
}

TEST_F(SystemBrowser, RefusedConnectionGivesTheErrorStatus)
{
	const WORD wPort = ClosedPort();
	ASSERT_NE(wPort, 0);
	Host host;
	TestPane pane;
	if (!Open(host, pane, L"http://127.0.0.1:" + std::to_wstring(wPort) + L"/news.html"))
		GTEST_SKIP() << "the system's WebBrowser control is not available";
	ASSERT_TRUE(PumpUntil([&] { return pane.GetBrowserStatus() == BROWSER_STATUS_ERROR; }, 15000));
	EXPECT_EQ(pane.statuses, (std::vector<BYTE>{ BROWSER_STATUS_LOAD, BROWSER_STATUS_ERROR }));
	EXPECT_EQ(pane.BrowserRect(), CRect(0, 0, 0, 0));
}

} // namespace
