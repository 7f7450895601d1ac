// The main frame on the test display: its layout at several sizes, its own maximise and
// restore, the hit testing of its border, the title and navigation buttons, the splitter and
// the game-list button by real input, hot keys, the close enquiry, platform events and the
// bank's scores; and one picture of the whole frame, checked and kept.
#include "frame_test.h"

using namespace frame_test;

namespace {

struct LayoutCase
{
	int cx, cy;
	bool bHideList;
	int nSplitterLeft;       // the splitter's column
	int nNavigationFirst;    // x of the first and the last navigation button
	int nNavigationLast;
};

// Widths around 1024 (gap 0), wide ones (gap 37 and capped at 46), one below 1020 where the
// gap is computed without a sign (46 again), one where 28 % of the width is under 285, and
// the list hidden.
const LayoutCase kLayouts[] = {
	{ 1024, 740, false, 285, 664, 964 },
	{ 1280, 800, false, 285, 661, 1146 },
	{ 1600, 900, false, 285, 918, 1448 },
	{ 1010, 740, false, 282, 328, 858 },
	{ 1280, 800, true, 6, 661, 1146 },
};

TEST_F(FrameTest, LayoutFollowsTheClientSize)
{
	for (const LayoutCase& c : kLayouts)
	{
		SCOPED_TRACE(testing::Message() << c.cx << " x " << c.cy << (c.bHideList ? " hidden" : ""));
		// The layout of that client size with the splitter at its default place (a client
		// other than the window's is laid out directly: the system keeps the window within its
		// least size and the screen).
		ResizeNormal(1024, 740);
		m_pFrame->ControlServerList(c.bHideList ? 0 : 1);
		m_pFrame->ForgetSplitterPlace();
		m_pFrame->RectifyControl(c.cx, c.cy);
		PumpUntil([] { return false; }, 0);

		const CRect rcSplitter = ChildRect(IDC_SPLITTER);
		EXPECT_EQ(CRect(c.nSplitterLeft, 116, c.nSplitterLeft + 8, c.cy - 6), rcSplitter);
		EXPECT_EQ(c.nNavigationFirst, ChildRect(IDC_BT_NAVIGATION_1).left);
		EXPECT_EQ(c.nNavigationLast, ChildRect(IDC_BT_NAVIGATION_1 + 5).left);
		EXPECT_EQ(23, ChildRect(IDC_BT_NAVIGATION_1 + 3).top);
		EXPECT_EQ(CPoint(c.cx - 80, 2), ChildRect(IDC_BT_SKIN).TopLeft());
		EXPECT_EQ(CPoint(c.cx - 59, 2), ChildRect(IDC_BT_MIN).TopLeft());
		EXPECT_EQ(CPoint(c.cx - 42, 2), ChildRect(IDC_BT_MAX).TopLeft());
		EXPECT_EQ(CPoint(c.cx - 25, 2), ChildRect(IDC_BT_CLOSE).TopLeft());
		EXPECT_EQ(CRect(295, 17, 655, 79), ChildRect(IDC_PLATFORM_PUBLICIZE));
		EXPECT_EQ(CRect(14, 92, 14 + 105, 115), ChildRect(IDC_VIEW_ITEM_CTRL));
		// The plaza view fills the view area right of the splitter.
		EXPECT_EQ(CRect(c.nSplitterLeft + 8, 116, c.cx - 6, c.cy - 6),
			frame_test::ChildRect(m_pFrame, &m_pFrame->GetPlazaViewItem()));
		// The own-user panel and the game tree fill the list column (nothing when hidden).
		const CRect rcUser = ChildRect(IDC_USER_INFO_CTRL);
		const CRect rcTree = ChildRect(IDC_SERVER_LIST);
		if (c.bHideList)
		{
			EXPECT_EQ(0, rcUser.Width());
			EXPECT_EQ(0, rcTree.Width());
		}
		else
		{
			EXPECT_EQ(CRect(6, 116, c.nSplitterLeft, 216), rcUser);
			EXPECT_EQ(CRect(16, 236, c.nSplitterLeft - 2, c.cy - 18), rcTree);
		}
		// The game-list button stands in the middle of the splitter.
		CWnd* pButton = Child(IDC_SPLITTER)->GetDlgItem(IDC_BT_GAME_LIST);
		ASSERT_NE(nullptr, pButton);
		const CRect rcButton = frame_test::ChildRect(Child(IDC_SPLITTER), pButton);
		EXPECT_EQ(CRect(0, (rcSplitter.Height() - 80) / 2, 8, (rcSplitter.Height() - 80) / 2 + 80), rcButton);
	}
}

TEST_F(FrameTest, StartsMaximisedOverTheWorkAreaAndRestoresToTheCentredNormalSize)
{
	const CRect rcWork = WorkArea();
	CRect rc;
	m_pFrame->GetWindowRect(&rc);
	EXPECT_TRUE(m_pFrame->IsMaxSized());
	EXPECT_FALSE(m_pFrame->IsZoomed());
	EXPECT_EQ(CRect(rcWork.left - 2, rcWork.top - 2, rcWork.right + 2, rcWork.bottom + 2), rc);
	// Nothing saved: the least size, centred from the screen's origin, capped by the work area.
	const int cx = std::min(1024, (int)rcWork.Width()), cy = std::min(740, (int)rcWork.Height());
	const CRect rcNormal((rcWork.Width() - cx) / 2, (rcWork.Height() - cy) / 2,
		(rcWork.Width() - cx) / 2 + cx, (rcWork.Height() - cy) / 2 + cy);
	EXPECT_EQ(rcNormal, m_pFrame->GetNormalRect());
	// The title is the product's, the window class the one a second start looks for.
	CString strTitle;
	m_pFrame->GetWindowText(strTitle);
	EXPECT_STREQ(L"Vorlo游戏中心", (LPCWSTR)strTitle);
	EXPECT_EQ(m_hFrame, ::FindWindowW(L"KivoLobby", NULL));
	EXPECT_EQ(0u, m_pFrame->GetStyle() & WS_CAPTION);
	// The rounded window region covers the window.
	HRGN hRegion = ::CreateRectRgn(0, 0, 0, 0);
	EXPECT_NE(ERROR, ::GetWindowRgn(m_hFrame, hRegion));
	RECT rcBox;
	::GetRgnBox(hRegion, &rcBox);
	EXPECT_EQ(rc.Width(), rcBox.right);
	::DeleteObject(hRegion);
}

TEST_F(FrameTest, TitleButtonsByRealClicks)
{
	m_pFrame->SetForegroundWindow();
	const CRect rcWork = WorkArea();
	const CRect rcMax(rcWork.left - 2, rcWork.top - 2, rcWork.right + 2, rcWork.bottom + 2);
	// Maximise button: restore to the normal rectangle, then maximise again.
	ASSERT_TRUE(ClickAndWait(CentreOf(IDC_BT_MAX)));
	ASSERT_TRUE(PumpUntil([&] { return !m_pFrame->IsMaxSized(); }));
	CRect rc;
	m_pFrame->GetWindowRect(&rc);
	EXPECT_EQ(m_pFrame->GetNormalRect(), rc);
	ASSERT_TRUE(ClickAndWait(CentreOf(IDC_BT_MAX)));
	ASSERT_TRUE(PumpUntil([&] { return m_pFrame->IsMaxSized(); }));
	m_pFrame->GetWindowRect(&rc);
	EXPECT_EQ(rcMax, rc);
	// Minimise button, then the frame menu's restore.
	ASSERT_TRUE(ClickAndWait(CentreOf(IDC_BT_MIN)));
	ASSERT_TRUE(PumpUntil([&] { return m_pFrame->IsIconic() != FALSE; }));
	m_pFrame->SendMessage(WM_COMMAND, IDM_RESTORE, 0);
	EXPECT_FALSE(m_pFrame->IsIconic());
	// Close button, nobody signed in: the frame closes at once, without the enquiry.
	m_pFrame->SetForegroundWindow();
	PumpUntil([] { return false; }, 0);
	ASSERT_TRUE(ClickAndWait(CentreOf(IDC_BT_CLOSE)));
	EXPECT_TRUE(PumpUntil([&] { return !FrameAlive(); }));
	EXPECT_TRUE(CTestFrame::s_EnquireViewItems.empty());
	EXPECT_EQ(nullptr, CPlatformFrame::GetInstance());
}

TEST_F(FrameTest, SkinButtonShowsTheChooserBelowItAgainAfterItClosed)
{
	CDlgVeneer& Chooser = m_pFrame->GetDlgVeneer();
	for (int nRound = 0; nRound < 2; nRound++)
	{
		SCOPED_TRACE(testing::Message() << "round " << nRound);
		m_pFrame->SetForegroundWindow();
		ASSERT_TRUE(ClickAndWait(CentreOf(IDC_BT_SKIN)));
		ASSERT_TRUE(PumpUntil([&] { return Chooser.GetSafeHwnd() != NULL && Chooser.IsWindowVisible(); }, 3000));
		CRect rcButton, rcChooser;
		Child(IDC_BT_SKIN)->GetWindowRect(&rcButton);
		Chooser.GetWindowRect(&rcChooser);
		EXPECT_EQ(rcButton.right, rcChooser.right);
		EXPECT_EQ(rcButton.bottom, rcChooser.top);
		// The chooser closes itself when it loses the focus: the next click makes it again.
		Chooser.DestroyWindow();
	}
}

TEST_F(FrameTest, NavigationButtonsByRealClicks)
{
	struct NavigationCase
	{
		int nButton;
		std::function<bool(FrameTest&)> Done;
	};
	const CString strNavigation = CString(CPlatformFrame::GetPlatformLink()) + L"/Navigation4.aspx";
	const NavigationCase kCases[] = {
		{ 1, [](FrameTest& t) { return t.m_pFrame->GetPlazaViewItem().GetCurrentAddress() == CPlatformFrame::GetPayLink(); } },
		{ 2, [](FrameTest& t) {
			CDlgInsurePlaza* pBank = t.m_pFrame->GetDlgInsurePlaza();
			return pBank != NULL && t.m_pFrame->m_nInsureShown == 1 &&
				pBank->m_pInsureCounterSink == static_cast<IInsureCounterSink*>(t.m_pFrame);
		} },
		{ 3, [&](FrameTest& t) { return t.m_pFrame->GetPlazaViewItem().GetCurrentAddress() == strNavigation; } },
		{ 4, [](FrameTest&) { return CDlgService::s_Pages == std::vector<int>{ 0 }; } },
		{ 0, [](FrameTest& t) {
			return UserInfo().GetGlobalUserData()->dwUserID == 0 && (UserIdCookie() == L"" || UserIdCookie() == L"<none>") &&
				!t.m_pFrame->IsWindowVisible() && t.m_pFrame->m_nShowLogon == 2;
		} },
		{ 5, [](FrameTest& t) { return !t.FrameAlive(); } },
	};
	SignIn(true);
	Units().SetWebCookie();
	ASSERT_EQ(L"10086", UserIdCookie());
	for (const NavigationCase& c : kCases)
	{
		SCOPED_TRACE(testing::Message() << "navigation button " << c.nButton);
		if (c.nButton == 5) SignIn(false);
		m_pFrame->SetForegroundWindow();
		ASSERT_TRUE(ClickAndWait(CentreOf(IDC_BT_NAVIGATION_1 + c.nButton)));
		EXPECT_TRUE(PumpUntil([&] { return c.Done(*this); }, 3000));
		if (FrameAlive()) m_pFrame->ShowWindow(SW_SHOW);
	}
}

TEST_F(FrameTest, GameListButtonAndSplitterByRealInput)
{
	ResizeNormal(1280, 800);
	m_pFrame->SetForegroundWindow();
	PumpUntil([] { return false; }, 0);
	CWnd* pButton = Child(IDC_SPLITTER)->GetDlgItem(IDC_BT_GAME_LIST);
	ASSERT_NE(nullptr, pButton);
	auto ButtonCentre = [&] { CRect rc; pButton->GetWindowRect(&rc); return rc.CenterPoint(); };

	// The button hides the list, and shows it again at the default place.
	ASSERT_TRUE(ClickAndWait(ButtonCentre()));
	ASSERT_TRUE(PumpUntil([&] { return m_pFrame->IsGameListHidden(); }));
	EXPECT_EQ(6, ChildRect(IDC_SPLITTER).left);
	EXPECT_EQ(0, ChildRect(IDC_SERVER_LIST).Width());
	ASSERT_TRUE(ClickAndWait(ButtonCentre()));
	ASSERT_TRUE(PumpUntil([&] { return !m_pFrame->IsGameListHidden(); }));
	EXPECT_EQ(285, ChildRect(IDC_SPLITTER).left);

	// A drag of the bar (above the button) moves it and the list's right edge with it.
	const CRect rcBar = ChildRect(IDC_SPLITTER);
	const POINT ptFrom = ScreenPoint(m_hFrame, rcBar.left + 4, rcBar.top + 40);
	const POINT ptTo = ScreenPoint(m_hFrame, rcBar.left + 4 + 120, rcBar.top + 40);
	ASSERT_TRUE(DragAndWait(ptFrom, ptTo));
	ASSERT_TRUE(PumpUntil([&] { return ChildRect(IDC_SPLITTER).left != 285; }));
	const int nDropped = ChildRect(IDC_SPLITTER).left;
	EXPECT_NEAR(285 + 120, nDropped, 2);
	EXPECT_EQ(nDropped - 2, ChildRect(IDC_SERVER_LIST).right);
	EXPECT_EQ(nDropped + 8, frame_test::ChildRect(m_pFrame, &m_pFrame->GetPlazaViewItem()).left);

	// Dragged while the list is hidden, the bar brings the list back where it was dropped.
	m_pFrame->ControlServerList(0);
	ASSERT_EQ(6, ChildRect(IDC_SPLITTER).left);
	const POINT ptHidden = ScreenPoint(m_hFrame, 10, 116 + 40);
	const POINT ptShow = ScreenPoint(m_hFrame, 500, 116 + 40);
	ASSERT_TRUE(DragAndWait(ptHidden, ptShow));
	ASSERT_TRUE(PumpUntil([&] { return !m_pFrame->IsGameListHidden(); }));
	EXPECT_NEAR(496, ChildRect(IDC_SPLITTER).left, 2);
	EXPECT_GT(ChildRect(IDC_SERVER_LIST).Width(), 400);

	// Maximising puts the bar back at its default place.
	m_pFrame->MaxSizeWindow();
	EXPECT_EQ(285, ChildRect(IDC_SPLITTER).left);
}

TEST_F(FrameTest, HitTestOfTheBorderAndTheCaptionBand)
{
	ResizeNormal(1024, 740);
	struct HitCase { int x, y; LRESULT nNormal; };
	const HitCase kCases[] = {
		{ 0, 0, HTTOPLEFT }, { 5, 79, HTTOPLEFT }, { 5, 80, HTLEFT }, { 3, 734, HTLEFT },
		{ 3, 735, HTBOTTOMLEFT }, { 1019, 10, HTTOPRIGHT }, { 1023, 400, HTRIGHT },
		{ 1020, 739, HTBOTTOMRIGHT }, { 500, 5, HTTOP }, { 500, 0, HTTOP }, { 500, 735, HTBOTTOM },
		{ 500, 6, HTCLIENT }, { 6, 400, HTCLIENT }, { 1018, 400, HTCLIENT }, { 500, 734, HTCLIENT },
	};
	for (bool bMaxSized : { false, true })
	{
		if (bMaxSized)
		{
			m_pFrame->MaxSizeWindow();
			m_pFrame->RectifyControl(1024, 740);
		}
		CRect rcWindow;
		m_pFrame->GetWindowRect(&rcWindow);
		for (const HitCase& c : kCases)
		{
			// While maximised the borders are off: every point is the default's client.
			const LRESULT nWanted = bMaxSized ? HTCLIENT : c.nNormal;
			const LPARAM lPoint = MAKELPARAM(rcWindow.left + c.x, rcWindow.top + c.y);
			EXPECT_EQ(nWanted, m_pFrame->SendMessage(WM_NCHITTEST, 0, lPoint))
				<< "(" << c.x << ", " << c.y << ")" << (bMaxSized ? " maximised" : "");
		}
	}
}

TEST_F(FrameTest, CaptionBandMovesTheWindowAndItsDoubleClickMaximises)
{
	// A real press in the top band (away from the buttons and the banner) hands the window to
	// the system's move through its caption, also while maximised (the system does not count
	// the frame as zoomed); a press below the band does not.
	struct PressCase { int x, y; bool bMaxSized; bool bMoves; };
	const PressCase kPresses[] = {
		{ 200, 70, false, true }, { 200, 79, false, true }, { 200, 100, false, false },
		{ 250, 10, true, true },
	};
	for (const PressCase& c : kPresses)
	{
		SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")" << (c.bMaxSized ? " maximised" : ""));
		if (c.bMaxSized) m_pFrame->MaxSizeWindow();
		else ResizeNormal(1024, 740);
		m_pFrame->SetForegroundWindow();
		PumpUntil([] { return false; }, 0);
		g_CaptionPresses.clear();
		// The system's move takes the release itself: wait for the move or for the release.
		const LONG nUps = g_nButtonUps;
		kivo_test::Click(ScreenPoint(m_hFrame, c.x, c.y), PumpUntil);
		ASSERT_TRUE(PumpUntil([&] { return !g_CaptionPresses.empty() || g_nButtonUps > nUps; }, 3000));
		ASSERT_EQ(c.bMoves ? 1u : 0u, g_CaptionPresses.size());
		if (c.bMoves)
		{
			EXPECT_EQ(m_hFrame, g_CaptionPresses[0].first);
			EXPECT_EQ(MAKELPARAM(c.x, c.y), g_CaptionPresses[0].second);
		}
	}
	// A double click in the band maximises, another restores; below it nothing happens.
	ResizeNormal(1024, 740);
	m_pFrame->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(200, 79));
	EXPECT_TRUE(m_pFrame->IsMaxSized());
	m_pFrame->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(200, 60));
	EXPECT_FALSE(m_pFrame->IsMaxSized());
	m_pFrame->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(200, 80));
	EXPECT_FALSE(m_pFrame->IsMaxSized());
}

TEST_F(FrameTest, HotKeys)
{
	// The boss key does nothing while nobody is signed in.
	m_pFrame->SendMessage(WM_HOTKEY, IDI_HOT_KEY_BOSS, 0);
	EXPECT_TRUE(m_pFrame->IsWindowVisible());
	EXPECT_TRUE(g_Tray.bShown);
	// Signed in it hides the frame with its tray icon, and brings both back.
	SignIn(true);
	m_pFrame->SendMessage(WM_HOTKEY, IDI_HOT_KEY_BOSS, 0);
	EXPECT_FALSE(m_pFrame->IsWindowVisible());
	EXPECT_FALSE(g_Tray.bShown);
	m_pFrame->SendMessage(WM_HOTKEY, IDI_HOT_KEY_BOSS, 0);
	EXPECT_TRUE(m_pFrame->IsWindowVisible());
	EXPECT_FALSE(m_pFrame->IsIconic());
	EXPECT_TRUE(g_Tray.bShown);
	ASSERT_FALSE(g_Tray.Icons.empty());
	EXPECT_EQ(ProgramIcon(IDI_PLATFORM_ICON), g_Tray.Icons.back());
	// The whisper key shows the waiting whisper window.
	CDlgWhisper Whisper;
	ASSERT_TRUE(Whisper.CreateWhisper(L"私聊"));
	ASSERT_TRUE(m_pFrame->InsertWhisperItem(&Whisper));
	m_pFrame->SendMessage(WM_HOTKEY, IDI_HOT_KEY_WHISPER, 0);
	EXPECT_TRUE(Whisper.IsWindowVisible());
	EXPECT_EQ(0, m_pFrame->GetWhisperCount());
	Whisper.DestroyWindow();
}

TEST_F(FrameTest, CloseEnquiry)
{
	struct CloseCase
	{
		const char* pszName;
		bool bSignedIn, bLogonActive, bRoomTab;
		INT_PTR nAnswer;
		bool bAlive;            // the frame is still there
		int nEnquiries;
		INT_PTR nRoomsLeft;
	};
	const CloseCase kCases[] = {
		{ "nobody signed in", false, false, false, IDCANCEL, false, 0, 0 },
		{ "logon under way", true, true, false, IDCANCEL, false, 0, 0 },
		{ "cancel", true, false, true, IDCANCEL, true, 1, 1 },
		{ "leave room, plaza tab", true, false, false, IDC_ENQUIRE_CLOSE_ROOM, true, 1, 1 },
		{ "leave room, room tab", true, false, true, IDC_ENQUIRE_CLOSE_ROOM, true, 1, 0 },
		{ "switch account", true, false, false, IDC_ENQUIRE_SWITCH_ACCOUNT, true, 1, 0 },
		{ "close the lobby", true, false, false, IDC_ENQUIRE_CLOSE_PLAZA, false, 1, 0 },
	};
	for (const CloseCase& c : kCases)
	{
		SCOPED_TRACE(c.pszName);
		if (!FrameAlive()) SetUp();
		SignIn(true);
		CServerViewItem* pRoom = OpenRoom(m_pFrame, 1, 11);
		ASSERT_NE(nullptr, pRoom);
		if (!c.bRoomTab) m_pFrame->GetViewItemCtrl().ActiveViewItem(&m_pFrame->GetPlazaViewItem());
		SignIn(c.bSignedIn);
		m_pFrame->m_bLogonActive = c.bLogonActive;
		CTestFrame::s_EnquireViewItems.clear();
		CTestFrame::s_nEnquireAnswer = c.nAnswer;
		m_pFrame->m_nAnswer = IDYES;       // the switch's question about the open rooms
		m_pFrame->SendMessage(WM_CLOSE);
		ASSERT_EQ(size_t(c.nEnquiries), CTestFrame::s_EnquireViewItems.size());
		// The enquiry is told which tab is active: it offers to leave a room only on a room's.
		if (c.nEnquiries) { EXPECT_EQ(c.bRoomTab ? 1 : 0, CTestFrame::s_EnquireViewItems[0]); }
		EXPECT_EQ(c.bAlive, FrameAlive());
		if (!FrameAlive()) continue;
		if (c.nAnswer == IDC_ENQUIRE_SWITCH_ACCOUNT)
		{
			// Posted: the switch closes the rooms, hides the frame and shows the logon.
			EXPECT_TRUE(PumpUntil([&] { return !m_pFrame->IsWindowVisible(); }));
			EXPECT_EQ(2, m_pFrame->m_nShowLogon);
			EXPECT_EQ(0u, UserInfo().GetGlobalUserData()->dwUserID);
		}
		EXPECT_EQ(c.nRoomsLeft, m_pFrame->GetServerViewCount());
		m_pFrame->m_bLogonActive = false;
		TearDown();
	}
}

TEST_F(FrameTest, PlatformEvents)
{
	// Logon finished: shown, cookies set; an unbound machine gets the security tip, whose OK
	// opens the account service centre on the binding page.
	struct LogonCase { BYTE cbMoor; INT_PTR nTip; int nTips; std::vector<int> Pages; };
	const LogonCase kLogons[] = {
		{ 1, IDOK, 0, {} },
		{ 0, IDCANCEL, 1, {} },
		{ 0, IDOK, 1, { 3 } },
	};
	for (const LogonCase& c : kLogons)
	{
		SCOPED_TRACE(testing::Message() << "bound " << (int)c.cbMoor << " tip answer " << c.nTip);
		m_pFrame->ShowWindow(SW_HIDE);
		m_pFrame->ControlServerList(0);
		SignIn(true, c.cbMoor);
		m_pFrame->m_nSafeTipRuns = 0;
		m_pFrame->m_nSafeTipAnswer = c.nTip;
		CDlgService::s_Pages.clear();
		Units().ClearWebCookie();
		m_pFrame->SendMessage(WM_PLATFORM_EVENT, EVENT_USER_LOGON, 0);
		EXPECT_TRUE(m_pFrame->IsWindowVisible());
		EXPECT_FALSE(m_pFrame->IsGameListHidden());
		EXPECT_EQ(L"10086", UserIdCookie());
		EXPECT_EQ(c.nTips, m_pFrame->m_nSafeTipRuns);
		EXPECT_EQ(c.Pages, CDlgService::s_Pages);
	}

	// Sign-out with a game in progress that the player declines to leave: nothing changes.
	SignIn(true);
	CServerViewItem* pRoom = OpenRoom(m_pFrame, 1, 11);
	ASSERT_NE(nullptr, pRoom);
	pRoom->m_bPlaying = true;
	m_pFrame->SendMessage(WM_COMMAND, IDC_BT_NAVIGATION_1 + 2, 0);    // the bank, once opened
	m_pFrame->m_nAnswer = IDNO;
	m_pFrame->SendMessage(WM_PLATFORM_EVENT, EVENT_USER_LOGOUT, 0);
	EXPECT_TRUE(m_pFrame->IsWindowVisible());
	EXPECT_EQ(1, m_pFrame->GetServerViewCount());
	EXPECT_NE(nullptr, m_pFrame->GetDlgInsurePlaza());
	EXPECT_EQ(0, pRoom->m_nProcessCloses);
	// Agreed: the game is left, the rooms and the bank closed, the frame hidden, the logon up.
	m_pFrame->m_nAnswer = IDYES;
	m_pFrame->SendMessage(WM_PLATFORM_EVENT, EVENT_USER_LOGOUT, 0);
	EXPECT_FALSE(m_pFrame->IsWindowVisible());
	EXPECT_EQ(0, m_pFrame->GetServerViewCount());
	EXPECT_EQ(nullptr, m_pFrame->GetDlgInsurePlaza());
	EXPECT_EQ(0, CServerViewItem::s_nLiveRooms);
	EXPECT_EQ(2, m_pFrame->m_nShowLogon);

	// A client installed: the kind's version is read again; with a server the room is entered
	// (here the client is still missing, so the download takes over).
	struct InstalledCase { WORD wServer; size_t nDownLoads; };
	AddServer(m_pFrame, 7, 71, 0, L"KivoMissing.exe");
	for (const InstalledCase& c : { InstalledCase{ 0, 0 }, InstalledCase{ 71, 1 } })
	{
		SCOPED_TRACE(testing::Message() << "server " << c.wServer);
		CDlgDownLoad::s_DownLoads.clear();
		m_pFrame->GetServerListView().m_Notices.clear();
		m_pFrame->SendMessage(WM_PLATFORM_EVENT, EVENT_DOWN_LOAD_FINISH, MAKELPARAM(7, c.wServer));
		ASSERT_FALSE(m_pFrame->GetServerListView().m_Notices.empty());
		EXPECT_EQ('U', m_pFrame->GetServerListView().m_Notices[0].cKind);
		ASSERT_EQ(c.nDownLoads, CDlgDownLoad::s_DownLoads.size());
		if (c.nDownLoads)
		{
			EXPECT_EQ(71, CDlgDownLoad::s_DownLoads[0].wServerID);
		}
	}
}

TEST_F(FrameTest, WebPagesOnlyForWebAddresses)
{
	// Addresses may come from a server (a room's system message): only http and https ones are
	// shown; any other leaves the plaza view where it was.
	struct UrlCase { LPCWSTR pszUrl; bool bShown; };
	const UrlCase kCases[] = {
		{ L"https://www.kivoqp.com/News.aspx", true },
		{ L"HTTP://10.0.0.1/a", true },
		{ L"file:///C:/windows/win.ini", false },
		{ L"javascript:alert(1)", false },
		{ L"C:\\windows\\notepad.exe", false },
		{ L"", false },
		{ NULL, false },
	};
	SignIn(true);
	for (const UrlCase& c : kCases)
	{
		SCOPED_TRACE(testing::Message() << (c.pszUrl ? c.pszUrl : L"(null)"));
		const CString strBefore = L"https://before.kivoqp.com/";
		ASSERT_TRUE(m_pFrame->GetPlazaViewItem().WebBrowse(strBefore));
		CServerViewItem* pRoom = OpenRoom(m_pFrame, 1, 11);
		ASSERT_NE(nullptr, pRoom);
		EXPECT_EQ(c.bShown, m_pFrame->WebBrowse(c.pszUrl, false));
		EXPECT_EQ(c.bShown ? CString(c.pszUrl) : strBefore, m_pFrame->GetPlazaViewItem().GetCurrentAddress());
		EXPECT_EQ(c.bShown ? 0 : 1, m_pFrame->GetViewItemCtrl().GetActiveItem());
		m_pFrame->DeleteServerViewItem(pRoom);
	}
}

TEST_F(FrameTest, BankScoresReachTheSignedInUser)
{
	SignIn(true);
	UserInfo().GetGlobalUserData()->lScore = 5;
	UserInfo().GetGlobalUserData()->lInsureScore = 6;
	EXPECT_EQ(0, m_pFrame->SendMessage(WM_INSURE_SCORE, 0, 0));
	EXPECT_EQ(5, UserInfo().GetGlobalUserData()->lScore);
	SCORE lScores[2] = { 123456789012LL, -42 };
	EXPECT_EQ(0, m_pFrame->SendMessage(WM_INSURE_SCORE, (WPARAM)lScores, 0));
	EXPECT_EQ(123456789012LL, UserInfo().GetGlobalUserData()->lScore);
	EXPECT_EQ(-42, UserInfo().GetGlobalUserData()->lInsureScore);
}

TEST_F(FrameTest, PictureOfTheWholeFrame)
{
	ResizeNormal(1280, 800);
	m_pFrame->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOSIZE);
	m_pFrame->SetForegroundWindow();
	m_pFrame->RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
	PumpUntil([] { return false; }, 0);
	DibTarget Picture(1280, 800);
	kivo_test::CaptureClient(m_hFrame, Picture);
	EXPECT_TRUE(kivo_test::SaveBitmap(Picture, kivo_test::BesideProgram(L"lobby_frame.bmp")));

	// The plaza view fills the view area, the banner its place with a black 1-pixel border,
	// the own-user panel its own.
	CRect rcPlaza = frame_test::ChildRect(m_pFrame, &m_pFrame->GetPlazaViewItem());
	EXPECT_TRUE(m_pFrame->GetPlazaViewItem().IsWindowVisible());
	EXPECT_TRUE(rcPlaza.PtInRect(CPoint(800, 400))) << rcPlaza.left << "," << rcPlaza.top << " " << rcPlaza.right << "," << rcPlaza.bottom;
	EXPECT_EQ(RGB(0, 0, 0), Picture.At(295, 50));
	EXPECT_EQ(RGB(0, 0, 0), Picture.At(654, 50));
	EXPECT_EQ(RGB(0, 0, 0), Picture.At(400, 17));
	EXPECT_NE(RGB(0, 0, 0), Picture.At(400, 50));
	EXPECT_EQ(RGB(232, 240, 250), Picture.At(100, 150));
	// The window frame's left and bottom borders, and its top band beside the logo, are the
	// frame's colour, not the view's.
	const COLORREF crBorder = Picture.At(2, 500);
	EXPECT_NE(Picture.At(800, 400), crBorder);
	EXPECT_EQ(crBorder, Picture.At(640, 797));
	// The logo at (10, 5) is drawn on the band: its area is not the band's plain colour.
	int nLogoPixels = 0;
	const COLORREF crBand = Picture.At(260, 100);
	for (int y = 5; y < 67; y += 3)
		for (int x = 10; x < 203; x += 3)
			if (Picture.At(x, y) != crBand && Picture.At(x, y) != Picture.At(250, y)) ++nLogoPixels;
	EXPECT_GT(nLogoPixels, 50);
	// The plaza tab is drawn in the active row of the tab bitmap: not the band's colour.
	EXPECT_NE(Picture.At(260, 100), Picture.At(14 + 60, 92 + 20));
	// The splitter's bar: the light blue (red 224, green 226, blue 255) in the skin's hue.
	EXPECT_EQ(CSkinRenderManager::GetInstance()->RenderColor(RGB(224, 226, 255)), Picture.At(289, 300));
	// The game list's frame stands between the panel and the tree.
	EXPECT_NE(Picture.At(100, 150), Picture.At(10, 226));
}

} // namespace
