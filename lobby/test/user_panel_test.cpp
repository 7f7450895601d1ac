// The own-user panel on the test display: what it shows signed out and after the logon event
// (face, texts and the ID button by their pixels), the ID button's place for short and long
// game ids, the copy to the clipboard by real clicks (done, busy clipboard, the restarted
// 1600 ms timer), the logout and data-changed events, and the popup with its buttons. Also the
// logon time's text and its failure values.
#include <commons_ui_test.h>
#include <WndUserInfoCtrl.h>
#include <PlatformEvent.h>
#include <GlobalUserInfo.h>
#include <FaceItemControl.h>
#include <BitImage.h>
#include "service_watch.h"
#include <thread>
#include <atomic>
#include <map>

using namespace commons_test;

namespace {

const DWORD GAME_ID = 800123;

struct PanelMessage
{
	std::wstring strText;
	UINT uType;
	UINT nElapse;
};

// The panel with its message boxes answered at once and recorded.
class CTestPanel : public CWndUserInfoCtrl
{
public:
	std::vector<PanelMessage> m_Messages;
protected:
	INT ShowPanelMessage(LPCTSTR pszText, UINT uType, UINT nElapse) override
	{
		m_Messages.push_back({ pszText, uType, nElapse });
		return IDOK;
	}
};

// A shown top-level window that holds the panel as the frame does.
class CPanelHost : public CWnd
{
public:
	BOOL CreateHost(int x, int y, int cx, int cy)
	{
		return CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW),
			(HBRUSH)::GetStockObject(WHITE_BRUSH)), L"panel host",
			WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x, y, cx, cy, NULL, NULL);
	}
	~CPanelHost()
	{
		if (m_hWnd != NULL) DestroyWindow();
	}
};

CGlobalUserInfo& UserInfo()
{
	static CGlobalUserInfo* p = new CGlobalUserInfo;
	return *p;
}

CPlatformEvent& Events()
{
	static CPlatformEvent* p = new CPlatformEvent;
	return *p;
}

CFaceItemControl& Faces()
{
	static CFaceItemControl* p = new CFaceItemControl;
	return *p;
}

std::wstring ClipboardText()
{
	std::wstring text = L"<none>";
	if (!::OpenClipboard(NULL)) return L"<busy>";
	HANDLE hData = ::GetClipboardData(CF_UNICODETEXT);
	if (hData != NULL)
	{
		LPCWSTR psz = static_cast<LPCWSTR>(::GlobalLock(hData));
		if (psz != NULL) text = psz;
		::GlobalUnlock(hData);
	}
	::CloseClipboard();
	return text;
}

void SetClipboardText(LPCWSTR pszText)
{
	if (!::OpenClipboard(NULL)) return;
	::EmptyClipboard();
	const SIZE_T cb = (wcslen(pszText) + 1) * sizeof(WCHAR);
	HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, cb);
	memcpy(::GlobalLock(h), pszText, cb);
	::GlobalUnlock(h);
	::SetClipboardData(CF_UNICODETEXT, h);
	::CloseClipboard();
}

// Text is drawn in black with smoothed edges: its pixels are far darker than the light
// backgrounds of the panel and the popup.
bool IsBlackish(COLORREF cr) { return GetRValue(cr) + GetGValue(cr) + GetBValue(cr) < 3 * 150; }

// The pixels of the rectangle that are text-dark.
int BlackPixels(const DibTarget& target, const CRect& rc)
{
	int n = 0;
	for (int y = rc.top; y < rc.bottom; y++)
		for (int x = rc.left; x < rc.right; x++)
			n += IsBlackish(target.At(x, y));
	return n;
}

// The dark pixels where the panel writes its three lines (right of the face's frame).
int TextPixels(const DibTarget& target)
{
	return BlackPixels(target, CRect(70, 7, 280, 22)) + BlackPixels(target, CRect(76, 25, 285, 39)) +
		BlackPixels(target, CRect(76, 40, 285, 54));
}

int DifferentPixels(const DibTarget& a, const DibTarget& b, const CRect& rc)
{
	int n = 0;
	for (int y = rc.top; y < rc.bottom; y++)
		for (int x = rc.left; x < rc.right; x++)
			n += a.At(x, y) != b.At(x, y);
	return n;
}

// The width of a text in the skin font, as the panel measures it.
int SkinTextWidth(CWnd* pWnd, LPCWSTR pszText)
{
	CClientDC DC(pWnd);
	CFont* pOld = DC.SelectObject(&Resources().GetDefaultFont());
	const int cx = DC.GetTextExtent(CString(pszText)).cx;
	DC.SelectObject(pOld);
	return cx;
}

class UserPanel : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Resources();
		Events();
		Faces();
		tagGlobalUserData* pUser = UserInfo().GetGlobalUserData();
		UserInfo().ResetUserInfoData();
		pUser->dwGameID = GAME_ID;
		wcscpy(pUser->szNickName, L"乔峰");
		wcscpy(pUser->szUnderWrite, L"降龙十八掌");
		pUser->cbGender = 1;
		service_watch::Arm();
		ASSERT_TRUE(m_Host.CreateHost(60, 60, 420, 300));
		ASSERT_TRUE(m_Panel.Create(NULL, NULL, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 300, 10), &m_Host, 311));
		::SetForegroundWindow(m_Host.m_hWnd);
		PumpUntil([&] { return ::GetForegroundWindow() == m_Host.m_hWnd; }, 2000);
	}
	void TearDown() override
	{
		if (m_Panel.m_hWnd != NULL) m_Panel.DestroyWindow();
		service_watch::Disarm();
		UserInfo().ResetUserInfoData();
	}

	void SignIn()
	{
		UserInfo().GetGlobalUserData()->dwUserID = 4711;
		Events().SendPlatformEvent(EVENT_USER_LOGON, 0);
	}
	CWnd* Item(UINT nID) { return m_Panel.GetDlgItem(nID); }
	CRect ItemRect(UINT nID)
	{
		CRect rc;
		Item(nID)->GetWindowRect(&rc);
		m_Panel.ScreenToClient(&rc);
		return rc;
	}
	std::wstring ItemText(UINT nID) { return WindowText(Item(nID)->GetSafeHwnd()); }
	// The panel as the display shows it, once its painting is done.
	void CapturePanel(DibTarget& target)
	{
		m_Panel.RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
		PumpUntil([] { return false; }, 50);
		kivo_test::CaptureClient(m_Panel.m_hWnd, target);
	}
	bool ClickItem(UINT nID)
	{
		CRect rc;
		Item(nID)->GetWindowRect(&rc);
		return ClickAndWait(rc.CenterPoint());
	}

	CPanelHost m_Host;
	CTestPanel m_Panel;
};

TEST_F(UserPanel, SignedOutShowsTheBackgroundOnlyWithTheButtonsVisibleButDisabled)
{
	CRect rcPanel;
	m_Panel.GetClientRect(&rcPanel);
	EXPECT_EQ(CSize(300, 82), rcPanel.Size()) << "the height is the background's";
	for (UINT nID : { 100u, 101u, 102u })
	{
		ASSERT_NE(nullptr, Item(nID)) << nID;
		EXPECT_TRUE(Item(nID)->IsWindowVisible()) << nID;
		EXPECT_FALSE(Item(nID)->IsWindowEnabled()) << nID;
	}
	ASSERT_NE(nullptr, Item(105));
	EXPECT_FALSE(Item(105)->IsWindowVisible());
	EXPECT_FALSE(Item(105)->IsWindowEnabled());
	EXPECT_EQ(L"复制ID", ItemText(105));
	// The buttons stand 3 pixels above the bottom: 100 at 75, 101 one button width + 92 on,
	// 102 36 pixels from the right edge.
	EXPECT_EQ(CPoint(75, 82 - 24 - 3), ItemRect(100).TopLeft());
	EXPECT_EQ(CPoint(24 + 92, 82 - 24 - 3), ItemRect(101).TopLeft());
	EXPECT_EQ(CPoint(300 - 36, 82 - 24 - 3), ItemRect(102).TopLeft());

	// The background's left piece, recoloured as the panel does, at the face's place: no face
	// and no texts are drawn.
	DibTarget Shot(300, 82);
	CapturePanel(Shot);
	CBitImage Left;
	Left.LoadFromResource(AfxGetInstanceHandle(), 170);
	ASSERT_FALSE(Left.IsNull());
	CSkinRenderManager::GetInstance()->RenderImage(Left);
	DibTarget Expected(73, 82);
	Left.BitBlt(Expected.dc(), 0, 0, SRCCOPY);
	EXPECT_EQ(0, DifferentPixels(Shot, Expected, CRect(21, 37, 53, 69))) << "no face while signed out";
	EXPECT_EQ(0, TextPixels(Shot)) << "no texts while signed out";
	// Data without a signed-in user (user id 0) draw nothing either, events or not.
	Events().SendPlatformEvent(EVENT_USER_INFO_UPDATE, 0);
	CapturePanel(Shot);
	EXPECT_EQ(0, TextPixels(Shot));
}

TEST_F(UserPanel, ToolTipsOfTheThreeButtons)
{
	HWND hTip = m_Panel.GetToolTipCtrl().GetSafeHwnd();
	ASSERT_NE(nullptr, hTip);
	std::map<HWND, std::wstring> Tips;
	const int nCount = (int)::SendMessageW(hTip, TTM_GETTOOLCOUNT, 0, 0);
	for (int i = 0; i < nCount; i++)
	{
		WCHAR szText[80] = L"";
		TTTOOLINFOW Info = {};
		Info.cbSize = sizeof(Info);
		Info.lpszText = szText;
		if (!::SendMessageW(hTip, TTM_ENUMTOOLSW, i, (LPARAM)&Info)) continue;
		Info.lpszText = szText;
		::SendMessageW(hTip, TTM_GETTEXTW, 80, (LPARAM)&Info);
		Tips[(Info.uFlags & TTF_IDISHWND) ? (HWND)Info.uId : NULL] = szText;
	}
	EXPECT_EQ(L"上传头像", Tips[Item(100)->GetSafeHwnd()]);
	EXPECT_EQ(L"设置", Tips[Item(101)->GetSafeHwnd()]);
	EXPECT_EQ(L"魅力兑换", Tips[Item(102)->GetSafeHwnd()]);
}

TEST_F(UserPanel, LogonEventEnablesTheButtonsAndDrawsFaceTextsAndIDButton)
{
	DibTarget Before(300, 82);
	CapturePanel(Before);
	const __int64 llBefore = _time64(NULL);
	SignIn();
	const __int64 llAfter = _time64(NULL);
	EXPECT_GE(m_Panel.GetLogonTime(), llBefore);
	EXPECT_LE(m_Panel.GetLogonTime(), llAfter);
	for (UINT nID : { 100u, 101u, 102u, 105u })
		EXPECT_TRUE(Item(nID)->IsWindowEnabled()) << nID;
	EXPECT_TRUE(Item(105)->IsWindowVisible());

	DibTarget After(300, 82);
	CapturePanel(After);
	kivo_test::SaveBitmap(After, kivo_test::BesideProgram(L"user_panel_signed_in.bmp"));
	EXPECT_LT(100, DifferentPixels(Before, After, CRect(21, 37, 53, 69))) << "the face is drawn at (21, 37)";
	EXPECT_LT(10, BlackPixels(After, CRect(18, 7, 280, 22))) << "the logon time";
	EXPECT_LT(10, BlackPixels(After, CRect(76, 25, 285, 39))) << "the nick name";
	const CRect rcID = ItemRect(105);
	EXPECT_LT(10, BlackPixels(After, CRect(76, 40, rcID.left - 4, 54))) << "the game id";
	// The ID button: its border and its fill, and its text in its own blue.
	EXPECT_EQ(USER_INFO_ID_BORDER, After.At(rcID.left, rcID.top + 8));
	EXPECT_EQ(USER_INFO_ID_BORDER, After.At(rcID.right - 1, rcID.top + 8));
	EXPECT_EQ(USER_INFO_ID_BACK, After.At(rcID.left + 2, rcID.top + 2));
	// Its text: bluish pixels much darker than the fill.
	int nTextBlue = 0;
	for (int y = rcID.top + 1; y < rcID.bottom - 1; y++)
		for (int x = rcID.left + 1; x < rcID.right - 1; x++)
		{
			const COLORREF cr = After.At(x, y);
			nTextBlue += GetRValue(cr) + GetGValue(cr) + GetBValue(cr) < 0xEA + 0xF6 + 0xFC - 150 && GetBValue(cr) > GetRValue(cr);
		}
	EXPECT_LT(10, nTextBlue);
}

TEST_F(UserPanel, IDButtonFollowsTheGameIDTextButStaysLeftOfTheRightEdge)
{
	struct Case { int cx; DWORD dwGameID; };
	const Case cases[] = { { 300, 7 }, { 300, GAME_ID }, { 300, 4294967295u }, { 150, 4294967295u }, { 120, 12 } };
	for (const Case& c : cases)
	{
		UserInfo().GetGlobalUserData()->dwGameID = c.dwGameID;
		m_Panel.SetWindowPos(NULL, 0, 0, c.cx, 82, SWP_NOZORDER | SWP_NOMOVE);
		SignIn();
		WCHAR szText[32];
		_snwprintf(szText, 32, L"ID：%lu", (unsigned long)c.dwGameID);
		const int nExpected = std::min(SkinTextWidth(&m_Panel, szText) + 82, c.cx - 64);
		EXPECT_EQ(CRect(nExpected, 39, nExpected + 49, 55), ItemRect(105)) << c.cx << " " << c.dwGameID;
		EXPECT_EQ(CPoint(c.cx - 36, 55), ItemRect(102).TopLeft()) << c.cx;
	}
}

TEST_F(UserPanel, LongNickNameEndsBeforeTheRightMargin)
{
	wcscpy(UserInfo().GetGlobalUserData()->szNickName, L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
	m_Panel.SetWindowPos(NULL, 0, 0, 200, 82, SWP_NOZORDER | SWP_NOMOVE);
	SignIn();
	DibTarget Shot(200, 82);
	CapturePanel(Shot);
	kivo_test::SaveBitmap(Shot, kivo_test::BesideProgram(L"user_panel_long_name.bmp"));
	// The line is filled up to its end, and its ellipsis ends it before client width - 15.
	int nLastDark = -1;
	for (int x = 0; x < 200; x++)
		if (BlackPixels(Shot, CRect(x, 25, x + 1, 39)) > 0) nLastDark = x;
	EXPECT_GE(nLastDark, 175);
	EXPECT_LT(nLastDark, 185);
	EXPECT_LT(8, BlackPixels(Shot, CRect(120, 25, 170, 39))) << "the name fills the line";
}

TEST_F(UserPanel, CopyPutsTheGameIDOnTheClipboardAndTheButtonTextComesBack)
{
	SignIn();
	SetClipboardText(L"before");
	ASSERT_TRUE(ClickItem(105));
	ASSERT_TRUE(PumpUntil([&] { return !m_Panel.m_Messages.empty(); }, 3000));
	EXPECT_EQ(L"800123", ClipboardText());
	EXPECT_EQ(L"已复制", ItemText(105));
	ASSERT_EQ(1u, m_Panel.m_Messages.size());
	EXPECT_EQ(L"复制成功，玩家 ID 已复制到剪贴板。", m_Panel.m_Messages[0].strText);
	EXPECT_EQ(64u, m_Panel.m_Messages[0].uType);
	EXPECT_EQ(2u, m_Panel.m_Messages[0].nElapse);

	// A second copy restarts the 1600 ms: the text stays until 1600 ms after the second click.
	const DWORD dwFirst = ::GetTickCount();
	PumpUntil([&] { return ::GetTickCount() - dwFirst >= 800; }, 1200);
	ASSERT_EQ(L"已复制", ItemText(105));
	ASSERT_TRUE(ClickItem(105));
	const DWORD dwSecond = ::GetTickCount();
	ASSERT_TRUE(PumpUntil([&] { return m_Panel.m_Messages.size() == 2; }, 3000));
	ASSERT_TRUE(PumpUntil([&] { return ItemText(105) == L"复制ID"; }, 4000));
	EXPECT_GE(::GetTickCount() - dwSecond, 1500u) << "the timer was restarted by the second copy";
}

TEST_F(UserPanel, CopyWhileTheClipboardIsHeldFailsWithItsMessage)
{
	SignIn();
	// Another thread holds the clipboard open until the release event is set (10 s at most).
	std::atomic<int> nState(0);
	HANDLE hRelease = ::CreateEventW(NULL, TRUE, FALSE, NULL);
	ASSERT_NE((HANDLE)NULL, hRelease);
	std::thread Holder([&] {
		if (::OpenClipboard(NULL)) nState = 1; else nState = 2;
		if (nState == 1) ::WaitForSingleObject(hRelease, 10000);
		::CloseClipboard();
	});
	ASSERT_TRUE(PumpUntil([&] { return nState != 0; }, 3000));
	ASSERT_EQ(1, (int)nState);
	const bool bClicked = ClickItem(105);
	const bool bAnswered = PumpUntil([&] { return !m_Panel.m_Messages.empty(); }, 3000);
	const std::wstring strText = ItemText(105);
	::SetEvent(hRelease);
	Holder.join();
	::CloseHandle(hRelease);
	ASSERT_TRUE(bClicked);
	ASSERT_TRUE(bAnswered);
	EXPECT_EQ(L"复制失败", strText);
	EXPECT_EQ(L"复制失败，请重试。", m_Panel.m_Messages[0].strText);
	EXPECT_EQ(16u, m_Panel.m_Messages[0].uType);
	EXPECT_EQ(5u, m_Panel.m_Messages[0].nElapse);
}

TEST_F(UserPanel, CopyWithGameIDZeroDoesNothing)
{
	UserInfo().GetGlobalUserData()->dwGameID = 0;
	SignIn();
	SetClipboardText(L"kept");
	ASSERT_TRUE(ClickItem(105));
	// The click has been handled; what it posted is handled too.
	PumpUntil([] { return false; }, 0);
	EXPECT_TRUE(m_Panel.m_Messages.empty());
	EXPECT_EQ(L"kept", ClipboardText());
	EXPECT_EQ(L"复制ID", ItemText(105));
}

TEST_F(UserPanel, LogoutResetsThePanelAtOnce)
{
	SignIn();
	ASSERT_TRUE(ClickItem(105));
	ASSERT_TRUE(PumpUntil([&] { return !m_Panel.m_Messages.empty(); }, 3000));
	ASSERT_EQ(L"已复制", ItemText(105));
	UserInfo().GetGlobalUserData()->dwUserID = 0;
	Events().SendPlatformEvent(EVENT_USER_LOGOUT, 0);
	EXPECT_EQ(L"复制ID", ItemText(105));
	EXPECT_FALSE(Item(105)->IsWindowVisible());
	for (UINT nID : { 100u, 101u, 102u, 105u })
		EXPECT_FALSE(Item(nID)->IsWindowEnabled()) << nID;
	DibTarget Shot(300, 82);
	CapturePanel(Shot);
	EXPECT_EQ(0, TextPixels(Shot));
}

TEST_F(UserPanel, DataChangedEventRedrawsTheNewName)
{
	SignIn();
	DibTarget Before(300, 82);
	CapturePanel(Before);
	wcscpy(UserInfo().GetGlobalUserData()->szNickName, L"段誉段誉段誉");
	// Only the event asks for the new picture.
	Events().SendPlatformEvent(EVENT_USER_INFO_UPDATE, 0);
	DibTarget After(300, 82);
	int nDifferent = 0;
	EXPECT_TRUE(PumpUntil([&] {
		kivo_test::CaptureClient(m_Panel.m_hWnd, After);
		return (nDifferent = DifferentPixels(Before, After, CRect(76, 25, 285, 39))) > 20;
	}, 3000)) << nDifferent << " pixels of the name line changed";
}

TEST_F(UserPanel, ServiceButtonOpensTheServiceCentre)
{
	SignIn();
	ASSERT_TRUE(ClickItem(100));
	EXPECT_TRUE(PumpUntil([] { return service_watch::Runs() == std::vector<int>{ 1 }; }, 2000));
	ASSERT_TRUE(ClickItem(101));
	PumpUntil([] { return false; }, 0);
	EXPECT_EQ(std::vector<int>{ 1 }, service_watch::Runs()) << "settings has no action";
}

TEST_F(UserPanel, PopupShowsBelowThePanelHidesWhenLeftAndShowsAgain)
{
	SignIn();
	ASSERT_EQ(nullptr, m_Panel.GetUserInfoExpand());
	ASSERT_TRUE(ClickItem(102));
	CDlgUserInfoExpand* pPopup = m_Panel.GetUserInfoExpand();
	ASSERT_NE(nullptr, pPopup);
	ASSERT_TRUE(PumpUntil([&] { return pPopup->IsWindowVisible() != FALSE; }, 2000));
	CRect rcPanel, rcPopup;
	m_Panel.GetWindowRect(&rcPanel);
	pPopup->GetWindowRect(&rcPopup);
	EXPECT_EQ(CRect(rcPanel.left + 8, rcPanel.bottom - 3, rcPanel.left + 8 + 268, rcPanel.bottom - 3 + 171), rcPopup);
	CWnd* pModify = pPopup->GetDlgItem(IDC_USER_INFO_MODIFY);
	CWnd* pScore = pPopup->GetDlgItem(IDC_USER_INFO_SCORE);
	ASSERT_NE(nullptr, pModify);
	ASSERT_NE(nullptr, pScore);
	EXPECT_TRUE(pModify->IsWindowEnabled());
	EXPECT_FALSE(pScore->IsWindowEnabled());
	CRect rcModify;
	pModify->GetWindowRect(&rcModify);
	EXPECT_EQ(CRect(rcPopup.left + 110, rcPopup.top + 135, rcPopup.left + 175, rcPopup.top + 155), rcModify);

	// The popup's texts: the game id line and the signature line, in black.
	pPopup->RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
	PumpUntil([] { return false; }, 50);
	DibTarget Shot(268, 171);
	kivo_test::CaptureClient(pPopup->m_hWnd, Shot);
	kivo_test::SaveBitmap(Shot, kivo_test::BesideProgram(L"user_panel_popup.bmp"));
	EXPECT_LT(10, BlackPixels(Shot, CRect(110, 10, 268, 24)));
	EXPECT_LT(10, BlackPixels(Shot, CRect(110, 30, 268, 44)));

	// "修改资料" opens the service centre.
	ASSERT_TRUE(ClickAndWait(rcModify.CenterPoint()));
	EXPECT_TRUE(PumpUntil([] { return service_watch::Runs().size() == 1; }, 2000));

	// Activating another window hides it; the next click shows the same popup again.
	::SetForegroundWindow(m_Host.m_hWnd);
	ASSERT_TRUE(PumpUntil([&] { return pPopup->IsWindowVisible() == FALSE; }, 2000));
	ASSERT_TRUE(ClickItem(102));
	EXPECT_EQ(pPopup, m_Panel.GetUserInfoExpand());
	EXPECT_TRUE(PumpUntil([&] { return pPopup->IsWindowVisible() != FALSE; }, 2000));
}

TEST(LogonTime, TextAndFieldsThatCannotBeHad)
{
	struct Case { tagLogonClock Clock; const wchar_t* pszText; };
	const Case cases[] = {
		{ { 2026, 12, 27, 9, 5, 3 }, L"登录时间：2026年12月27日 09:05:03" },
		{ { -1, 0, 0, -1, -1, -1 }, L"登录时间：-1年00月00日 -1:-1:-1" },
	};
	for (const Case& c : cases)
		EXPECT_EQ(std::wstring(c.pszText), std::wstring(FormatLogonTime(c.Clock)));

	// A time before 1970 cannot be converted: the failure fields.
	const tagLogonClock Bad = LogonClockOf(-5);
	EXPECT_EQ(-1, Bad.nYear);
	EXPECT_EQ(0, Bad.nMonth);
	EXPECT_EQ(0, Bad.nDay);
	EXPECT_EQ(-1, Bad.nHour);
	EXPECT_EQ(-1, Bad.nMinute);
	EXPECT_EQ(-1, Bad.nSecond);

	// A real time: the local fields of the system's own conversion.
	const __int64 llNow = 1798354800;   // 2026-12-27 07:00:00 UTC
	const tagLogonClock Now = LogonClockOf(llNow);
	FILETIME ft;
	const unsigned __int64 ull = (unsigned __int64)llNow * 10000000ULL + 116444736000000000ULL;
	ft.dwLowDateTime = (DWORD)ull;
	ft.dwHighDateTime = (DWORD)(ull >> 32);
	SYSTEMTIME utc, local;
	ASSERT_TRUE(FileTimeToSystemTime(&ft, &utc));
	ASSERT_EQ(2026, utc.wYear);
	ASSERT_EQ(7, utc.wHour);
	ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(NULL, &utc, &local));
	EXPECT_EQ(local.wYear, Now.nYear);
	EXPECT_EQ(local.wMonth, Now.nMonth);
	EXPECT_EQ(local.wDay, Now.nDay);
	EXPECT_EQ(local.wHour, Now.nHour);
	EXPECT_EQ(local.wMinute, Now.nMinute);
	EXPECT_EQ(0, Now.nSecond);
}

} // namespace
