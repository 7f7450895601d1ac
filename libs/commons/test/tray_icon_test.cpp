// The notification-area icon: the requests it sends, watched through the replaceable route, and
// one run against the system's route.
#include <Commons.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Replaces the route by which CSystemTrayIcon reaches the shell and checks the requests it sends.
// The fixture installs RecordRequest, which appends a copy of each request to g_requests; a test
// then drives one tray object and compares the list in order. SetUp empties the list and TearDown
// puts the old route back, because both outlive a single test. The last test goes through the
// system's route instead and expects the list to stay empty.
struct Request
{
	DWORD dwMessage;
	NOTIFYICONDATAW data;
};

std::vector<Request> g_requests;

BOOL WINAPI RecordRequest(DWORD dwMessage, PNOTIFYICONDATAW pData)
{
	Request request;
	request.dwMessage = dwMessage;
	// Copied by value, since the pointer belongs to the caller and the tests read the data after
	// the call, in some cases after the icon object is gone.
	request.data = *pData;
	g_requests.push_back(request);
	return TRUE;
}

class TrayIconTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		g_requests.clear();
		// The route belongs to the class, not to one icon, so the old one is kept for TearDown to
		// restore.
		m_pfnOld = CSystemTrayIcon::SetNotifyIconFunction(&RecordRequest);
		m_hWnd = ::CreateWindowExW(0, L"STATIC", L"tray owner", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
		m_hIconA = ::LoadIconW(NULL, IDI_APPLICATION);
		// Two different pictures let a test tell which one a request carried. Both are shared
		// system icons, which need no DestroyIcon.
		m_hIconB = ::LoadIconW(NULL, IDI_WARNING);
	}
	void TearDown() override
	{
		CSystemTrayIcon::SetNotifyIconFunction(m_pfnOld);
		::DestroyWindow(m_hWnd);
	}

	// Every request names the owner and the icon id with the full structure size.
	void ExpectAddressed(const Request& request, UINT uID)
	{
		// 956 bytes is the whole wide structure, balloon icon included, with 4-byte handles; a
		// 64-bit build would give a greater size.
		EXPECT_EQ(956u, request.data.cbSize);
		EXPECT_EQ(m_hWnd, request.data.hWnd);
		EXPECT_EQ(uID, request.data.uID);
	}

	CSystemTrayIcon::NotifyIconFunction m_pfnOld = NULL;
	HWND m_hWnd = NULL;
	HICON m_hIconA = NULL, m_hIconB = NULL;
};

TEST_F(TrayIconTest, AddModifyFlashAndRemoveSendTheirRequests)
{
	{
		// The inner scope ends before the list is compared, so a request sent by the destructor
		// would be counted too.
		CSystemTrayIcon tray;
		ASSERT_TRUE(tray.InitTrayIcon(m_hWnd, 7));
		EXPECT_TRUE(g_requests.empty());
		EXPECT_TRUE(tray.ShowTrayIcon(m_hIconA, L"游戏中心"));
		EXPECT_TRUE(tray.ShowTrayIcon(m_hIconB, L"有新消息"));
		EXPECT_TRUE(tray.ShowTrayIcon(m_hIconA));     // flashing: the picture alone
		EXPECT_TRUE(tray.ShowTrayIcon(m_hIconB));
		EXPECT_TRUE(tray.IsTrayIconShown());
		EXPECT_TRUE(tray.HideTrayIcon());
		EXPECT_FALSE(tray.IsTrayIconShown());
	}
	struct Expected { DWORD dwMessage; UINT uFlags; HICON hIcon; UINT uCallback; const wchar_t* pszTip; };
	// Fields that a request's flags leave out must be zero or empty. The removal carries the last
	// picture shown, m_hIconB, and no tip.
	const Expected expected[] = {
		{ NIM_ADD, NIF_ICON | NIF_MESSAGE | NIF_TIP, m_hIconA, WM_USER + 100, L"游戏中心" },
		{ NIM_MODIFY, NIF_ICON | NIF_MESSAGE | NIF_TIP, m_hIconB, WM_USER + 100, L"有新消息" },
		{ NIM_MODIFY, NIF_ICON, m_hIconA, 0, L"" },
		{ NIM_MODIFY, NIF_ICON, m_hIconB, 0, L"" },
		{ NIM_DELETE, NIF_ICON | NIF_MESSAGE, m_hIconB, WM_USER + 100, L"" },
	};
	// The destructor of a hidden icon sends nothing more.
	ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), g_requests.size());
	for (size_t i = 0; i < g_requests.size(); ++i)
	{
		SCOPED_TRACE(i);
		ExpectAddressed(g_requests[i], 7);
		EXPECT_EQ(expected[i].dwMessage, g_requests[i].dwMessage);
		EXPECT_EQ(expected[i].uFlags, g_requests[i].data.uFlags);
		EXPECT_EQ(expected[i].hIcon, g_requests[i].data.hIcon);
		EXPECT_EQ(expected[i].uCallback, g_requests[i].data.uCallbackMessage);
		EXPECT_STREQ(expected[i].pszTip, g_requests[i].data.szTip);
	}
}

TEST_F(TrayIconTest, PictureAloneFirstAddsAnIconWithoutCallbackOrTip)
{
	CSystemTrayIcon tray;
	// The third argument replaces the callback message WM_USER + 100 that the two-argument call
	// gives.
	tray.InitTrayIcon(m_hWnd, 3, WM_APP + 5);
	tray.ShowTrayIcon(m_hIconA);
	ASSERT_EQ(1u, g_requests.size());
	ExpectAddressed(g_requests[0], 3);
	EXPECT_EQ(DWORD(NIM_ADD), g_requests[0].dwMessage);
	EXPECT_EQ(UINT(NIF_ICON), g_requests[0].data.uFlags);
	EXPECT_EQ(0u, g_requests[0].data.uCallbackMessage);
	EXPECT_STREQ(L"", g_requests[0].data.szTip);
	// The owner's callback message arrives with the tip once it is shown with one.
	tray.ShowTrayIcon(m_hIconA, L"tip");
	ASSERT_EQ(2u, g_requests.size());
	EXPECT_EQ(DWORD(NIM_MODIFY), g_requests[1].dwMessage);
	EXPECT_EQ(UINT(WM_APP + 5), g_requests[1].data.uCallbackMessage);
}

TEST_F(TrayIconTest, HidingTwiceRemovesOnceAndShowingAgainAdds)
{
	CSystemTrayIcon tray;
	tray.InitTrayIcon(m_hWnd, 1);
	EXPECT_TRUE(tray.HideTrayIcon());           // never shown: nothing
	EXPECT_TRUE(g_requests.empty());
	tray.ShowTrayIcon(m_hIconA, L"a");
	tray.HideTrayIcon();
	tray.HideTrayIcon();
	tray.ShowTrayIcon(m_hIconB, L"b");
	// Add, remove, add: the second hide sent nothing, and the icon shown after it is new to the
	// shell, so NIM_MODIFY would be wrong.
	ASSERT_EQ(3u, g_requests.size());
	EXPECT_EQ(DWORD(NIM_ADD), g_requests[0].dwMessage);
	EXPECT_EQ(DWORD(NIM_DELETE), g_requests[1].dwMessage);
	EXPECT_EQ(DWORD(NIM_ADD), g_requests[2].dwMessage);
	EXPECT_STREQ(L"b", g_requests[2].data.szTip);
}

TEST_F(TrayIconTest, DestructorRemovesAShownIcon)
{
	{
		CSystemTrayIcon tray;
		tray.InitTrayIcon(m_hWnd, 9);
		tray.ShowTrayIcon(m_hIconA, L"x");
	}
	ASSERT_EQ(2u, g_requests.size());
	EXPECT_EQ(DWORD(NIM_DELETE), g_requests[1].dwMessage);
	ExpectAddressed(g_requests[1], 9);
}

TEST_F(TrayIconTest, TipsAreCutTo127CharactersAndKeptAsText)
{
	// szTip holds 128 characters with the ending zero, so 200 and 128 characters both become 127,
	// while 127 stay whole. The percent signs would come out changed if the tip were used as a
	// format.
	struct Case { std::wstring tip; std::wstring shown; };
	const std::wstring longTip(200, L'长');
	const Case cases[] = {
		{ longTip, longTip.substr(0, 127) },
		{ std::wstring(127, L'a'), std::wstring(127, L'a') },
		{ std::wstring(128, L'b'), std::wstring(127, L'b') },
		{ L"%s%n%d 100%", L"%s%n%d 100%" },
		{ L"", L"" },
	};
	CSystemTrayIcon tray;
	tray.InitTrayIcon(m_hWnd, 2);
	for (const Case& c : cases)
	{
		// Each case looks at its own request alone: the first adds the icon, the later ones modify
		// it.
		g_requests.clear();
		tray.ShowTrayIcon(m_hIconA, c.tip.c_str());
		ASSERT_EQ(1u, g_requests.size());
		EXPECT_EQ(c.shown, std::wstring(g_requests[0].data.szTip)) << c.tip.size();
		EXPECT_EQ(L'\0', g_requests[0].data.szTip[127]);
	}
}

TEST_F(TrayIconTest, BalloonTipsDoNothing)
{
	CSystemTrayIcon tray;
	tray.InitTrayIcon(m_hWnd, 2);
	tray.ShowTrayIcon(m_hIconA, L"x");
	// Drops the request that added the icon, so the final check speaks of the balloon calls alone.
	g_requests.clear();
	EXPECT_TRUE(tray.ShowBalloonTip(L"title", L"text"));
	EXPECT_TRUE(tray.ShowBalloonTip(L"title", L"text", NIIF_INFO, 1000));
	EXPECT_TRUE(g_requests.empty());
}

// Through the system's route the operations keep their answers and state whether or not a
// notification area runs.
TEST_F(TrayIconTest, SystemRouteKeepsTheState)
{
	// NULL selects the system's route. TearDown still restores the route saved by SetUp.
	CSystemTrayIcon::SetNotifyIconFunction(NULL);
	CSystemTrayIcon tray;
	tray.InitTrayIcon(m_hWnd, 11);
	EXPECT_TRUE(tray.ShowTrayIcon(m_hIconA, L"system"));
	EXPECT_TRUE(tray.ShowTrayIcon(m_hIconB));
	EXPECT_TRUE(tray.IsTrayIconShown());
	EXPECT_TRUE(tray.HideTrayIcon());
	EXPECT_FALSE(tray.IsTrayIconShown());
	EXPECT_TRUE(g_requests.empty());
}

} // namespace
