// The plaza view on the test display: its buttons by real clicks against a stand-in browser
// (registered for the process under the browser's class id) and against the fake WebView2
// loader beside the tests, every fallback step of the WebView2 start ending in the IE view
// showing the page asked for, new-window requests by scheme, and the system's own browser.
#include "WebAddress.h"
#include "plaza_test_util.h"
#include <CustomOccManager.h>
#include <PlazaViewItem.h>
#include <memory>

using namespace plaza_test;
using browsertest::TheRecord;

namespace {

std::vector<std::wstring> g_opened;

void RecordOpened(LPCWSTR pszAddress)
{
	g_opened.push_back(pszAddress);
}

std::wstring HomeAddress()
{
	WCHAR szAddress[MAX_WEB_ADDRESS] = L"";
	GetWebServerAddress(szAddress, MAX_WEB_ADDRESS);
	return szAddress;
}

class PlazaView : public ::testing::Test
{
protected:
	void SetUp() override
	{
		TheRecord().Reset();
		browsertest::RegisterStandIn();
		g_opened.clear();
		CPlazaWebView::s_pfnOpenExternal = RecordOpened;
		m_logPath = kivo_test::BesideProgram(L"plaza_webview2.log");
		::DeleteFileW(m_logPath.c_str());
		::SetEnvironmentVariableW(L"KIVO_FAKE_WEBVIEW2_LOG", m_logPath.c_str());
		::SetEnvironmentVariableW(L"KIVO_FAKE_WEBVIEW2", NULL);
		::SetEnvironmentVariableW(L"KIVO_FAKE_WEBVIEW2_NEW_WINDOWS", NULL);
		ASSERT_TRUE(m_frame.CreateFrame());
		::SetForegroundWindow(m_frame.m_hWnd);
	}
	void TearDown() override
	{
		if (m_pView != nullptr && m_pView->m_hWnd != NULL)
			m_pView->DestroyWindow();
		m_pView.reset();
		m_frame.DestroyWindow();
		browsertest::RevokeStandIn();
		::SetEnvironmentVariableW(L"KIVO_FAKE_WEBVIEW2", NULL);
		::SetEnvironmentVariableW(L"KIVO_FAKE_WEBVIEW2_LOG", NULL);
		::SetEnvironmentVariableW(L"KIVO_FAKE_WEBVIEW2_NEW_WINDOWS", NULL);
		CPlazaWebView::s_pfnOpenExternal = nullptr;
		EXPECT_EQ(0, TheRecord().nLive) << "a browser outlived the plaza view";
	}

	// The view as the frame makes it: a child dialog, then placed in the view area.
	void MakeView(const wchar_t* pszWebView2)
	{
		::SetEnvironmentVariableW(L"KIVO_FAKE_WEBVIEW2", pszWebView2);
		m_pView.reset(new CPlazaViewItem);
		ASSERT_TRUE(m_pView->Create(IDD_PLAZA_VIEW, &m_frame));
		m_pView->SetWindowPos(NULL, 0, 0, 700, 500, SWP_NOZORDER | SWP_SHOWWINDOW);
	}
	std::vector<std::string> Log() const { return ReadLines(m_logPath); }
	HWND Button(UINT nID) const { return ::GetDlgItem(m_pView->m_hWnd, nID); }
	CRect ChildRect(HWND hWnd) const
	{
		CRect rc;
		::GetWindowRect(hWnd, &rc);
		m_pView->ScreenToClient(&rc);
		return rc;
	}

	CFrameStandIn m_frame;
	std::unique_ptr<CPlazaViewItem> m_pView;
	std::wstring m_logPath;
};

struct ButtonCase
{
	UINT nID;
	const char* name;
	std::wstring ie;        // the stand-in browser's record of the click
	std::string webView2;   // the fake WebView2's log line of the click
};

std::vector<ButtonCase> ButtonCases()
{
	const std::wstring home = HomeAddress();
	return {
		{ IDC_PLAZA_GO_BACK, "back", L"GoBack", "GoBack" },
		{ IDC_PLAZA_GO_FORWARD, "forward", L"GoForward", "GoForward" },
		{ IDC_PLAZA_STOP, "stop", L"Stop", "Stop" },
		{ IDC_PLAZA_REFRESH, "refresh", L"Refresh", "Reload" },
		{ IDC_PLAZA_HOME, "home", L"Navigate " + home, "Navigate " + Narrow(home) },
	};
}

TEST_F(PlazaView, IeViewButtonsByClicksAndLayout)
{
	MakeView(L"none");
	ASSERT_FALSE(m_pView->IsWebView2InUse());
	HWND hBrowser = m_pView->GetBrowser().m_hWnd;
	ASSERT_TRUE(::IsWindow(hBrowser));
	EXPECT_EQ(IDC_PLAZA_IE_VIEW, ::GetDlgCtrlID(hBrowser));
	// Made silent, so that a page's script errors show no box.
	EXPECT_EQ(L"put_Silent 1", TheRecord().Calls());
	// The layer's own site (no lobby manager installed here) has no document host handler.
	EXPECT_FALSE(TheRecord().bDocHostSite);

	// The buttons in a row from (9, 25), 8 pixels apart; the page inside the frame's borders.
	const UINT order[] = { IDC_PLAZA_GO_BACK, IDC_PLAZA_GO_FORWARD, IDC_PLAZA_STOP,
		IDC_PLAZA_REFRESH, IDC_PLAZA_HOME };
	const int b = ChildRect(Button(IDC_PLAZA_GO_BACK)).Width();
	EXPECT_EQ(60, b);
	for (int i = 0; i < 5; ++i)
		EXPECT_EQ(CPoint(9 + i * (b + 8), 25), ChildRect(Button(order[i])).TopLeft()) << i;
	EXPECT_EQ(CRect(1, 56, 698, 494), ChildRect(hBrowser));

	for (const ButtonCase& c : ButtonCases())
	{
		TheRecord().calls.clear();
		commons_test::Click(CentreOf(Button(c.nID)));
		EXPECT_TRUE(PumpUntil([&] { return !TheRecord().calls.empty(); }, 5000)) << c.name;
		EXPECT_EQ(c.ie, TheRecord().Calls()) << c.name;
	}
	EXPECT_EQ(CString(HomeAddress().c_str()), m_pView->GetCurrentAddress());

	// A page's script may close no top-level window of the view; a frame of its own it may.
	bool bCancel = false;
	ASSERT_TRUE(browsertest::FireWindowClosing(false, &bCancel));
	EXPECT_TRUE(bCancel);
	ASSERT_TRUE(browsertest::FireWindowClosing(true, &bCancel));
	EXPECT_FALSE(bCancel);
}

TEST_F(PlazaView, OnlyWebAddressesAreShown)
{
	MakeView(L"none");
	ASSERT_TRUE(m_pView->WebBrowse(L"http://127.0.0.1/start"));
	struct Case { const wchar_t* url; bool bShown; };
	const Case cases[] = {
		{ NULL, false },
		{ L"", false },
		{ L"javascript:alert(1)", false },
		{ L"file:///C:/windows/win.ini", false },
		{ L"mailto:player@127.0.0.1", false },
		{ L"about:blank", false },
		{ L"http://", false },
		{ L"vbscript:msgbox(1)", false },
		{ L"HTTPS://127.0.0.1/upper", true },
		{ L"http://127.0.0.1/lower", true },
	};
	for (const Case& c : cases)
	{
		const CString before = m_pView->GetCurrentAddress();
		TheRecord().calls.clear();
		const std::wstring shown = c.url != NULL ? c.url : L"(null)";
		EXPECT_EQ(c.bShown, m_pView->WebBrowse(c.url)) << Narrow(shown);
		if (c.bShown)
		{
			EXPECT_EQ(L"Navigate " + shown, TheRecord().Calls());
			EXPECT_EQ(CString(c.url), m_pView->GetCurrentAddress());
		}
		else
		{
			EXPECT_EQ(L"", TheRecord().Calls()) << Narrow(shown);
			EXPECT_EQ(before, m_pView->GetCurrentAddress()) << Narrow(shown);
		}
	}
}

// Each way the WebView2 start can fail: the IE view takes over and shows the last address
// asked for, also when it was asked for before the failure was known.
TEST_F(PlazaView, EveryWebView2FailureEndsInTheIeView)
{
	struct Case { const wchar_t* answer; bool bAtOnce; const char* step; };
	const Case cases[] = {
		{ L"none", true, "" },
		{ L"empty-version", true, "" },
		{ L"refuse-environment", true, "" },
		{ L"fail-environment", false, "CreateEnvironment" },
		{ L"refuse-controller", false, "CreateController" },
		{ L"fail-controller", false, "CreateController" },
		{ L"no-webview", false, "get_CoreWebView2" },
	};
	for (const Case& c : cases)
	{
		const std::string name = Narrow(c.answer);
		TheRecord().Reset();
		MakeView(c.answer);
		// At once: IE from the start; else the WebView2 view is in use until its start fails.
		EXPECT_EQ(!c.bAtOnce, m_pView->IsWebView2InUse()) << name;
		ASSERT_TRUE(m_pView->WebBrowse(L"http://127.0.0.1/first")) << name;
		ASSERT_TRUE(m_pView->WebBrowse(L"http://127.0.0.1/asked")) << name;
		EXPECT_TRUE(PumpUntil([&] {
			return !m_pView->IsWebView2InUse() && TheRecord().location == L"http://127.0.0.1/asked";
		}, 10000)) << name << ": " << Narrow(TheRecord().Calls());
		EXPECT_TRUE(::IsWindow(m_pView->GetBrowser().m_hWnd)) << name;
		EXPECT_EQ((HWND)NULL, ::GetDlgItem(m_pView->m_hWnd, IDC_PLAZA_WEB_VIEW)) << name;
		// The IE view fills the page area after the fallback too.
		EXPECT_EQ(CRect(1, 56, 698, 494), ChildRect(m_pView->GetBrowser().m_hWnd)) << name;
		m_pView->DestroyWindow();
		m_pView.reset();
	}
}

TEST_F(PlazaView, WebView2ButtonsByClicksAndAnEarlyAddress)
{
	MakeView(L"working");
	ASSERT_TRUE(m_pView->IsWebView2InUse());
	// Asked for before the web view exists: shown once it does.
	ASSERT_TRUE(m_pView->WebBrowse(L"http://127.0.0.1/early"));
	ASSERT_TRUE(PumpUntil([&] { return Contains(Log(), "Navigate http://127.0.0.1/early"); }, 10000))
		<< Join(Log());
	EXPECT_TRUE(m_pView->GetWebView().HasWebView());
	EXPECT_EQ((HWND)NULL, m_pView->GetBrowser().m_hWnd);
	for (const char* setting : { "settings AreDefaultContextMenusEnabled 0",
			"settings IsStatusBarEnabled 0", "settings IsZoomControlEnabled 0",
			"settings AreDevToolsEnabled 0" })
		EXPECT_TRUE(Contains(Log(), setting)) << setting << ": " << Join(Log());

	for (const ButtonCase& c : ButtonCases())
	{
		const size_t nBefore = Log().size();
		commons_test::Click(CentreOf(Button(c.nID)));
		EXPECT_TRUE(PumpUntil([&] {
			std::vector<std::string> lines = Log();
			return lines.size() > nBefore && lines.back() == c.webView2;
		}, 5000)) << c.name << ": " << Join(Log());
	}
	EXPECT_TRUE(TheRecord().calls.empty()) << "the IE view was used";

	// The web view fills the page area inside the frame's borders and follows the view's size
	// (bounds in its own client coordinates) and its visibility.
	HWND hWebView = ::GetDlgItem(m_pView->m_hWnd, IDC_PLAZA_WEB_VIEW);
	ASSERT_TRUE(::IsWindow(hWebView));
	EXPECT_EQ(CRect(1, 56, 698, 494), ChildRect(hWebView));
	m_pView->SetWindowPos(NULL, 0, 0, 500, 400, SWP_NOZORDER | SWP_NOMOVE);
	EXPECT_EQ(CRect(1, 56, 498, 394), ChildRect(hWebView));
	EXPECT_TRUE(PumpUntil([&] { return Log().back() == "put_Bounds 0 0 497 338"; }, 3000))
		<< Join(Log());
	struct Case { int nShow; const char* line; };
	for (const Case& c : { Case{ SW_HIDE, "put_IsVisible 0" }, Case{ SW_SHOW, "put_IsVisible 1" } })
	{
		m_pView->ShowWindow(c.nShow);
		EXPECT_TRUE(PumpUntil([&] { return Log().back() == c.line; }, 3000)) << c.line << ": "
			<< Join(Log());
	}
}

TEST_F(PlazaView, NewWindowsOpenOutsideOnlyForWebAddresses)
{
	::SetEnvironmentVariableW(L"KIVO_FAKE_WEBVIEW2_NEW_WINDOWS",
		L"http://127.0.0.1/n1 HTTPS://127.0.0.1/N2 mailto:x@127.0.0.1 file:///C:/windows/win.ini "
		L"javascript:alert(1) ftp://127.0.0.1/f");
	MakeView(L"working");
	ASSERT_TRUE(m_pView->WebBrowse(L"http://127.0.0.1/page"));
	ASSERT_TRUE(PumpUntil([&] {
		return Contains(Log(), "NewWindowRequested ftp://127.0.0.1/f handled=1");
	}, 10000)) << Join(Log());
	// Every request handled (no browser window of its own), only http and https opened.
	for (const char* uri : { "http://127.0.0.1/n1", "HTTPS://127.0.0.1/N2", "mailto:x@127.0.0.1",
			"file:///C:/windows/win.ini", "javascript:alert(1)" })
		EXPECT_TRUE(Contains(Log(), std::string("NewWindowRequested ") + uri + " handled=1")) << uri;
	const std::vector<std::wstring> expected = { L"http://127.0.0.1/n1", L"HTTPS://127.0.0.1/N2" };
	EXPECT_EQ(expected, g_opened);
}

// A browser control that cannot be made leaves the view without a page: no window of the IE
// view, addresses kept, and the buttons (real clicks) do nothing, after a WebView2 failure too.
TEST_F(PlazaView, WithoutABrowserThereIsNoPageAndNoFault)
{
	for (const wchar_t* answer : { L"none", L"fail-environment" })
	{
		TheRecord().Reset();
		TheRecord().mode = browsertest::Mode::FailActivation;
		MakeView(answer);
		ASSERT_TRUE(m_pView->WebBrowse(L"http://127.0.0.1/kept")) << Narrow(answer);
		EXPECT_TRUE(PumpUntil([&] { return !m_pView->IsWebView2InUse(); }, 10000)) << Narrow(answer);
		EXPECT_EQ((HWND)NULL, m_pView->GetBrowser().m_hWnd) << Narrow(answer);
		EXPECT_EQ((HWND)NULL, ::GetDlgItem(m_pView->m_hWnd, IDC_PLAZA_IE_VIEW)) << Narrow(answer);
		EXPECT_EQ(CString(L"http://127.0.0.1/kept"), m_pView->GetCurrentAddress());
		for (const ButtonCase& c : ButtonCases())
			ASSERT_TRUE(commons_test::ClickAndWait(CentreOf(Button(c.nID)))) << c.name;
		EXPECT_EQ(L"", TheRecord().Calls());
		EXPECT_EQ(0, TheRecord().nLive);
		m_pView->DestroyWindow();
		m_pView.reset();
	}
}

// With the lobby's control container manager installed, as the application does, the IE
// view's browser gets the lobby's control site with its document host handler, from the start
// and after a failed WebView2 start.
TEST_F(PlazaView, IeViewUsesTheLobbysControlSite)
{
	CCustomOccManager manager;
	AfxEnableControlContainer(&manager);
	for (const wchar_t* answer : { L"none", L"fail-controller" })
	{
		TheRecord().Reset();
		MakeView(answer);
		EXPECT_TRUE(PumpUntil([&] { return m_pView->GetBrowser().m_hWnd != NULL; }, 10000))
			<< Narrow(answer);
		EXPECT_TRUE(TheRecord().bDocHostSite) << Narrow(answer);
		m_pView->DestroyWindow();
		m_pView.reset();
	}
	AfxEnableControlContainer();
}

// The system's own browser control, from the start and after a failed WebView2 start: it takes
// the address as its location (it draws no page here).
TEST_F(PlazaView, SystemBrowserShowsTheAskedAddress)
{
	browsertest::RevokeStandIn();
	for (const wchar_t* answer : { L"none", L"fail-controller" })
	{
		MakeView(answer);
		ASSERT_TRUE(m_pView->WebBrowse(L"http://127.0.0.1:9/plaza"));
		EXPECT_TRUE(PumpUntil([&] {
			return !m_pView->IsWebView2InUse() && m_pView->GetBrowser().m_hWnd != NULL &&
				m_pView->GetBrowser().GetLocationURL() == L"http://127.0.0.1:9/plaza";
		}, 15000)) << Narrow(answer) << ": "
			<< Narrow(std::wstring(m_pView->GetBrowser().GetLocationURL()));
		m_pView->DestroyWindow();
		m_pView.reset();
	}
}

} // namespace
