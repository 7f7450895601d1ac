// CHtmlView over a stand-in browser registered for the process (its calls and events
// recorded), and once over the system's own browser control, which shows no page here but
// navigates and reports it.
#include "afxhtml.h"
#include "browser_stand_in.h"
#include "MessagePump.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>

using browsertest::Mode;
using browsertest::TheRecord;

namespace {

std::string Narrow(const std::wstring& s)
{
	std::string out;
	for (wchar_t c : s)
		out += c < 128 ? (char)c : '?';
	return out;
}

class OleEnvironment : public ::testing::Environment
{
public:
	void SetUp() override
	{
		ASSERT_TRUE(AfxOleInit());
		AfxEnableControlContainer();
	}
};

::testing::Environment* const g_pEnvironment =
	::testing::AddGlobalTestEnvironment(new OleEnvironment);

// A hidden top-level window that holds the view.
class CParentWnd : public CWnd
{
public:
	BOOL CreateParent()
	{
		return CreateEx(0, AfxRegisterWndClass(0), L"html host", WS_POPUP | WS_CLIPCHILDREN, 0,
			0, 400, 300, NULL, NULL);
	}
};

// A view that answers WindowClosing as told and records what it was told.
class CTestView : public CHtmlView
{
public:
	BOOL m_bCancelTopLevel = FALSE;
	BOOL m_bCancelChild = FALSE;
	int m_nPreSubclass = 0;
	std::wstring m_strCompleted;

	void OnWindowClosing(BOOL bIsChildWindow, BOOL* pbCancel) override
	{
		*pbCancel = bIsChildWindow ? m_bCancelChild : m_bCancelTopLevel;
	}
	void OnNavigateComplete2(LPCTSTR lpszURL) override { m_strCompleted = lpszURL; }

protected:
	void PreSubclassWindow() override
	{
		++m_nPreSubclass;
		CHtmlView::PreSubclassWindow();
	}
};

class StandInView : public ::testing::Test
{
protected:
	void SetUp() override
	{
		TheRecord().Reset();
		browsertest::RegisterStandIn();
		ASSERT_TRUE(m_parent.CreateParent());
	}
	void TearDown() override
	{
		if (m_parent.m_hWnd != NULL)
			m_parent.DestroyWindow();
		browsertest::RevokeStandIn();
		EXPECT_EQ(0, TheRecord().nLive) << "a browser object outlived its view";
	}
	CParentWnd m_parent;
};

TEST_F(StandInView, BrowserFillsTheViewAndFollowsItsSize)
{
	CTestView view;
	ASSERT_TRUE(view.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(10, 20, 210, 170), &m_parent,
		100));
	EXPECT_EQ(1, view.m_nPreSubclass);
	ASSERT_NE((IWebBrowser2*)NULL, view.GetBrowser());
	HWND hBrowser = view.m_wndBrowser.m_hWnd;
	ASSERT_TRUE(::IsWindow(hBrowser));
	EXPECT_EQ(hBrowser, TheRecord().hWnd);
	EXPECT_EQ(view.m_hWnd, ::GetParent(hBrowser));
	EXPECT_EQ(AFX_IDW_PANE_FIRST, ::GetDlgCtrlID(hBrowser));

	auto browserRect = [&] {
		CRect rc;
		::GetWindowRect(hBrowser, &rc);
		view.ScreenToClient(&rc);
		return rc;
	};
	EXPECT_EQ(CRect(0, 0, 200, 150), browserRect());
	view.MoveWindow(0, 0, 320, 90);
	EXPECT_EQ(CRect(0, 0, 320, 90), browserRect());

	// The view goes with the browser object.
	view.DestroyWindow();
	EXPECT_FALSE(::IsWindow(hBrowser));
	EXPECT_EQ((IWebBrowser2*)NULL, view.GetBrowser());
	EXPECT_EQ(0, TheRecord().nLive);
}

TEST_F(StandInView, OperationsReachTheBrowser)
{
	CTestView view;
	ASSERT_TRUE(view.Create(NULL, NULL, WS_CHILD, CRect(0, 0, 100, 100), &m_parent, 100));
	struct Case { const char* name; std::function<void()> call; const wchar_t* expected; };
	const Case cases[] = {
		{ "Navigate", [&] { view.Navigate(L"http://127.0.0.1/page.html"); },
			L"Navigate http://127.0.0.1/page.html" },
		{ "GoBack", [&] { view.GoBack(); }, L"GoBack" },
		{ "GoForward", [&] { view.GoForward(); }, L"GoForward" },
		{ "GoHome", [&] { view.GoHome(); }, L"GoHome" },
		{ "Stop", [&] { view.Stop(); }, L"Stop" },
		{ "Refresh", [&] { view.Refresh(); }, L"Refresh" },
		{ "SetSilent", [&] { view.SetSilent(TRUE); }, L"put_Silent 1" },
	};
	for (const Case& c : cases)
	{
		TheRecord().calls.clear();
		c.call();
		EXPECT_EQ(std::wstring(c.expected), TheRecord().Calls()) << c.name;
	}
	EXPECT_TRUE(view.GetSilent());
	EXPECT_EQ(CString(L"http://127.0.0.1/page.html"), view.GetLocationURL());
	// The browser's completion event reached the view's handler with the address.
	EXPECT_EQ(L"http://127.0.0.1/page.html", view.m_strCompleted);
}

TEST_F(StandInView, WindowClosingIsAnsweredByTheHandler)
{
	struct Case { BOOL bCancelTop; BOOL bCancelChild; bool bChild; bool bExpected; };
	const Case cases[] = {
		{ FALSE, FALSE, false, false },   // the default lets a page close the browser
		{ TRUE, FALSE, false, true },
		{ TRUE, FALSE, true, false },     // a child window's close is the handler's choice too
		{ FALSE, TRUE, true, true },
	};
	for (const Case& c : cases)
	{
		CTestView view;
		view.m_bCancelTopLevel = c.bCancelTop;
		view.m_bCancelChild = c.bCancelChild;
		ASSERT_TRUE(view.Create(NULL, NULL, WS_CHILD, CRect(0, 0, 100, 100), &m_parent, 100));
		bool bCancel = !c.bExpected;
		ASSERT_TRUE(browsertest::FireWindowClosing(c.bChild, &bCancel));
		EXPECT_EQ(c.bExpected, bCancel) << "child " << c.bChild << " cancel top " << c.bCancelTop;
		view.DestroyWindow();
	}
	// A view of the plain class keeps the default.
	CHtmlView plain;
	ASSERT_TRUE(plain.Create(NULL, NULL, WS_CHILD, CRect(0, 0, 100, 100), &m_parent, 100));
	bool bCancel = true;
	ASSERT_TRUE(browsertest::FireWindowClosing(false, &bCancel));
	EXPECT_FALSE(bCancel);
}

TEST_F(StandInView, BrowserThatCannotBeMadeLeavesNoWindow)
{
	struct Case { Mode mode; const char* name; };
	const Case cases[] = {
		{ Mode::FailActivation, "activation fails" },
		{ Mode::NoAutomation, "no IWebBrowser2" },
	};
	for (const Case& c : cases)
	{
		TheRecord().mode = c.mode;
		CTestView view;
		EXPECT_FALSE(view.Create(NULL, NULL, WS_CHILD, CRect(0, 0, 100, 100), &m_parent, 100))
			<< c.name;
		EXPECT_EQ((HWND)NULL, view.m_hWnd) << c.name;
		EXPECT_EQ((HWND)NULL, ::GetWindow(m_parent.m_hWnd, GW_CHILD)) << c.name;
		EXPECT_EQ((IWebBrowser2*)NULL, view.GetBrowser()) << c.name;
		EXPECT_EQ(0, TheRecord().nLive) << c.name;
		// Every operation of a view without a browser does nothing.
		view.Navigate(L"http://127.0.0.1/");
		view.GoBack();
		view.Refresh();
		EXPECT_TRUE(view.GetLocationURL().IsEmpty()) << c.name;
		EXPECT_TRUE(TheRecord().calls.empty()) << Narrow(TheRecord().Calls());
	}
}

// The system's own control: made, set silent, navigated and closed with the view.
TEST(SystemBrowserView, NavigatesAndGoesWithTheView)
{
	CParentWnd parent;
	ASSERT_TRUE(parent.CreateParent());
	CTestView view;
	ASSERT_TRUE(view.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 100));
	ASSERT_NE((IWebBrowser2*)NULL, view.GetBrowser());
	HWND hBrowser = view.m_wndBrowser.m_hWnd;
	EXPECT_EQ(AFX_IDW_PANE_FIRST, ::GetDlgCtrlID(hBrowser));
	view.SetSilent(TRUE);
	EXPECT_TRUE(view.GetSilent());
	view.Navigate(L"about:blank");
	// The page is not drawn here, but the browser takes the address as its location.
	EXPECT_TRUE(kivo_test::PumpUntil([&] { return view.GetLocationURL() == L"about:blank"; },
		10000)) << Narrow(std::wstring(view.GetLocationURL()));
	view.DestroyWindow();
	EXPECT_FALSE(::IsWindow(hBrowser));
	parent.DestroyWindow();
}

} // namespace
