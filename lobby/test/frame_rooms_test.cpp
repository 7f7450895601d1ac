// The frame's rooms, whispers and bank requests with stand-in rooms: entering (one at a time,
// at most five open), opening with a tab, closing with the force-quit question, the hidden
// whispers that make the tray icon flash, and which room carries a bank request.
#include "frame_test.h"

using namespace frame_test;

namespace {

TEST_F(FrameTest, EnterServerCases)
{
	struct EnterCase
	{
		const char* pszName;
		bool bSignedIn;
		int nOpenBefore;           // rooms open before (servers 1..n of kind 1)
		WORD wEntering;            // a room being entered for this server (0: none)
		WORD wServer;              // the server entered now
		DWORD dwVersion;           // installed client of its kind (kind 9)
		LPCWSTR pszStartFailure;
		const char* pszResult;     // "null", "open" (an open room), "entering", "new"
		UINT uMessageType;         // 0: no message box
		UINT nElapse;
		size_t nDownLoads;
	};
	const EnterCase kCases[] = {
		{ "nobody signed in", false, 0, 0, 50, 1, NULL, "null", 0, 0, 0 },
		{ "a room of that server is open", true, 2, 0, 2, 1, NULL, "open", 0, 0, 0 },
		{ "that server is being entered", true, 0, 50, 50, 1, NULL, "null", 0, 0, 0 },
		{ "another server is being entered", true, 0, 60, 50, 1, NULL, "entering", MB_ICONWARNING, 30, 0 },
		{ "five rooms open", true, 5, 0, 50, 1, NULL, "null", MB_ICONQUESTION, 60, 0 },
		{ "client not installed", true, 0, 0, 50, 0, NULL, "null", 0, 0, 1 },
		{ "the room cannot start", true, 0, 0, 50, 1, L"游戏房间连接失败，请检查系统网络配置参数是否正确！", "null", MB_ICONERROR, 0, 0 },
		{ "a new room", true, 4, 0, 50, 1, NULL, "new", 0, 0, 0 },
	};
	for (const EnterCase& c : kCases)
	{
		SCOPED_TRACE(c.pszName);
		if (!FrameAlive()) SetUp();
		SignIn(true);
		std::vector<CServerViewItem*> Open;
		for (int i = 1; i <= c.nOpenBefore; i++) Open.push_back(OpenRoom(m_pFrame, 1, (WORD)i));
		ASSERT_EQ(c.nOpenBefore, m_pFrame->GetServerViewCount());
		CServerViewItem* pEntering = c.wEntering ? m_pFrame->EnterServer(AddServer(m_pFrame, 1, c.wEntering)) : NULL;
		ASSERT_EQ(c.wEntering != 0, pEntering != NULL);
		CGameServerItem* pServer = c.wServer <= c.nOpenBefore ? m_pFrame->GetServerListData().SearchGameServer(c.wServer)
			: AddServer(m_pFrame, 9, c.wServer, c.dwVersion, L"KivoMissing.exe");
		SignIn(c.bSignedIn);
		CServerViewItem::s_pszStartFailure = c.pszStartFailure;
		m_pFrame->SetRoomEnterParam(0x1234, 0xABCDEF01);
		const int nRoomsBefore = CServerViewItem::s_nLiveRooms;

		CServerViewItem* pResult = m_pFrame->EnterServer(pServer);

		const std::string strResult = c.pszResult;
		if (strResult == "null") { EXPECT_EQ(nullptr, pResult); }
		if (strResult == "open")
		{
			EXPECT_EQ(Open[c.wServer - 1], pResult);
			EXPECT_EQ(c.wServer, m_pFrame->GetViewItemCtrl().GetActiveItem());
		}
		if (strResult == "entering") { EXPECT_EQ(pEntering, pResult); }
		if (strResult == "new")
		{
			ASSERT_NE(nullptr, pResult);
			EXPECT_EQ(pResult, m_pFrame->GetServerViewEnter());
			EXPECT_EQ(0x1234, pResult->m_wRoomEnterWord);
			EXPECT_EQ(0xABCDEF01u, pResult->m_dwRoomEnterValue);
			EXPECT_EQ(m_hFrame, ::GetParent(pResult->m_hWnd));
		}
		else if (c.wEntering == 0)
		{
			// Nothing new is left behind: no room being entered, no extra room alive.
			EXPECT_EQ(nullptr, m_pFrame->GetServerViewEnter());
			EXPECT_EQ(nRoomsBefore, CServerViewItem::s_nLiveRooms);
		}
		if (c.uMessageType)
		{
			ASSERT_EQ(1u, m_pFrame->m_Messages.size());
			EXPECT_EQ(c.uMessageType, m_pFrame->m_Messages[0].uType);
			EXPECT_EQ(c.nElapse, m_pFrame->m_Messages[0].nElapse);
			if (c.pszStartFailure != NULL)
			{
				EXPECT_EQ(std::wstring(L"房间50"), m_pFrame->m_Messages[0].strCaption);
				EXPECT_EQ(std::wstring(c.pszStartFailure), m_pFrame->m_Messages[0].strText);
			}
			if (c.wEntering) { EXPECT_EQ(std::wstring(L"正在进入 [ 房间60 ] 游戏房间中，请稍后等待片刻..."), m_pFrame->m_Messages[0].strText); }
		}
		else EXPECT_TRUE(m_pFrame->m_Messages.empty());
		ASSERT_EQ(INT_PTR(c.nDownLoads), m_pFrame->GetDlgDownLoad().GetItemCount());
		if (c.nDownLoads)
		{
			EXPECT_EQ(std::wstring(L"游戏9"), m_pFrame->GetDlgDownLoad().GetItem(0)->GetName());
			EXPECT_EQ(9, m_pFrame->GetDlgDownLoad().GetItem(0)->GetKindID());
			EXPECT_EQ(50, m_pFrame->GetDlgDownLoad().GetItem(0)->GetServerID());
		}
		TearDown();
		EXPECT_EQ(0, CServerViewItem::s_nLiveRooms);
	}
}

TEST_F(FrameTest, OpeningAndClosingRooms)
{
	SignIn(true);
	CServerViewItem* pRoom = m_pFrame->EnterServer(AddServer(m_pFrame, 3, 31));
	ASSERT_NE(nullptr, pRoom);
	EXPECT_EQ(1, m_pFrame->GetViewItemCtrl().GetItemCount());
	// Accepted by its server: open, with a tab of its kind's name, active, list hidden.
	EXPECT_TRUE(m_pFrame->ActiveServerViewItem(pRoom));
	EXPECT_EQ(nullptr, m_pFrame->GetServerViewEnter());
	ASSERT_EQ(1, m_pFrame->GetServerViewCount());
	EXPECT_EQ(2, m_pFrame->GetViewItemCtrl().GetItemCount());
	EXPECT_EQ(1, m_pFrame->GetViewItemCtrl().GetActiveItem());
	EXPECT_TRUE(pRoom->IsWindowVisible());
	EXPECT_TRUE(m_pFrame->IsGameListHidden());
	// A second call only activates its tab again.
	m_pFrame->GetViewItemCtrl().ActiveViewItem(&m_pFrame->GetPlazaViewItem());
	EXPECT_TRUE(m_pFrame->ActiveServerViewItem(pRoom));
	EXPECT_EQ(1, m_pFrame->GetServerViewCount());
	EXPECT_EQ(1, m_pFrame->GetViewItemCtrl().GetActiveItem());

	// Playing in it: declining the force-quit question keeps the room, its tab and the game.
	pRoom->m_bPlaying = true;
	m_pFrame->m_nAnswer = IDNO;
	EXPECT_FALSE(m_pFrame->DeleteServerViewItem(pRoom));
	ASSERT_EQ(1u, m_pFrame->m_Messages.size());
	EXPECT_EQ(UINT(MB_YESNO | MB_ICONQUESTION), m_pFrame->m_Messages[0].uType);
	EXPECT_EQ(1, m_pFrame->GetServerViewCount());
	EXPECT_EQ(2, m_pFrame->GetViewItemCtrl().GetItemCount());
	EXPECT_EQ(0, pRoom->m_nProcessCloses);
	// Agreed: the game is left, the room goes with its tab, the plaza shows again.
	m_pFrame->m_nAnswer = IDYES;
	const int nLive = CServerViewItem::s_nLiveRooms;
	EXPECT_TRUE(m_pFrame->DeleteServerViewItem(pRoom));
	EXPECT_EQ(nLive - 1, CServerViewItem::s_nLiveRooms);
	EXPECT_EQ(0, m_pFrame->GetServerViewCount());
	EXPECT_EQ(1, m_pFrame->GetViewItemCtrl().GetItemCount());
	EXPECT_EQ(0, m_pFrame->GetViewItemCtrl().GetActiveItem());
	EXPECT_FALSE(m_pFrame->IsGameListHidden());
	// A room the frame does not hold is refused.
	{
		CServerViewItem Stranger;
		EXPECT_FALSE(m_pFrame->DeleteServerViewItem(&Stranger));
		EXPECT_FALSE(m_pFrame->DeleteServerViewItem(NULL));
	}

	// The room being entered closes without a tab to remove; declined while playing, it stays.
	CServerViewItem* pEntering = m_pFrame->EnterServer(AddServer(m_pFrame, 3, 32));
	ASSERT_NE(nullptr, pEntering);
	pEntering->m_bPlaying = true;
	m_pFrame->m_nAnswer = IDNO;
	EXPECT_FALSE(m_pFrame->DeleteServerViewItem(pEntering));
	EXPECT_EQ(pEntering, m_pFrame->GetServerViewEnter());
	m_pFrame->m_nAnswer = IDYES;
	EXPECT_TRUE(m_pFrame->DeleteServerViewItem(pEntering));
	EXPECT_EQ(nullptr, m_pFrame->GetServerViewEnter());
	EXPECT_EQ(nLive - 1, CServerViewItem::s_nLiveRooms);

	// A double click on the room's tab closes the room through its close command.
	CServerViewItem* pThird = OpenRoom(m_pFrame, 3, 33);
	ASSERT_NE(nullptr, pThird);
	m_pFrame->SetForegroundWindow();
	const POINT pt = ScreenPoint(m_pFrame->GetViewItemCtrl().m_hWnd, 105 + 50, 11);
	ASSERT_TRUE(ClickAndWait(pt));
	ASSERT_TRUE(ClickAndWait(pt));
	EXPECT_TRUE(PumpUntil([&] { return m_pFrame->GetServerViewCount() == 0; }, 3000));
	EXPECT_EQ(nLive - 1, CServerViewItem::s_nLiveRooms);
	EXPECT_EQ(1, m_pFrame->GetViewItemCtrl().GetItemCount());
}

TEST_F(FrameTest, FiveRoomsAtMostEvenOfTheSameKind)
{
	SignIn(true);
	for (WORD w = 1; w <= 5; w++) ASSERT_NE(nullptr, OpenRoom(m_pFrame, 4, w));
	EXPECT_EQ(5, m_pFrame->GetServerViewCount());
	EXPECT_EQ(nullptr, m_pFrame->EnterServer(AddServer(m_pFrame, 4, 6)));
	EXPECT_EQ(nullptr, m_pFrame->GetServerViewEnter());
	ASSERT_EQ(1u, m_pFrame->m_Messages.size());
	EXPECT_EQ(std::wstring(L"您进入的游戏房间太多了，请关闭部分后再次尝试！"), m_pFrame->m_Messages[0].strText);
	// The close enquiry's "leave room" closes the room of the active tab (the third here).
	CServerViewItem* pThird = m_pFrame->GetServerViewItem(2);
	m_pFrame->GetViewItemCtrl().ActiveViewItem(pThird);
	CTestFrame::s_nEnquireAnswer = IDC_ENQUIRE_CLOSE_ROOM;
	m_pFrame->SendMessage(WM_CLOSE);
	ASSERT_EQ(4, m_pFrame->GetServerViewCount());
	for (INT_PTR i = 0; i < 4; i++) EXPECT_NE(pThird, m_pFrame->GetServerViewItem(i));
	EXPECT_EQ(3, m_pFrame->GetServerViewItem(2)->GetServerID() - 1);
	EXPECT_NE(nullptr, m_pFrame->EnterServer(AddServer(m_pFrame, 4, 6)));
}

TEST_F(FrameTest, MissingClientIsLookedForAgainOnlyUnderAPlainName)
{
	// A kind taken for not installed is read again before its room is entered. Only a plain
	// program name of the work directory counts: a name with a path reaches no program, even
	// where a program with a version lies at the end of that path.
	const std::wstring strSource = kivo_test::BesideProgram(L"lobby_tree\\clients\\lobbytest_tree_client_logo.exe");
	const std::wstring strGame = kivo_test::BesideProgram(L"FrameTreeGame.exe");
	const std::wstring strSub = kivo_test::BesideProgram(L"sub");
	const std::wstring strSubGame = strSub + L"\\FrameTreeGame.exe";
	::CreateDirectoryW(strSub.c_str(), NULL);
	ASSERT_TRUE(::CopyFileW(strSource.c_str(), strGame.c_str(), FALSE));
	ASSERT_TRUE(::CopyFileW(strSource.c_str(), strSubGame.c_str(), FALSE));
	struct RemoveAtEnd
	{
		std::vector<std::wstring> Paths;
		~RemoveAtEnd() { for (const std::wstring& p : Paths) ::DeleteFileW(p.c_str()); }
	} Remove{ { strGame, strSubGame } };
	std::wstring strFolder = kivo_test::BesideProgram(L"");
	strFolder.pop_back();
	strFolder = strFolder.substr(strFolder.find_last_of(L'\\') + 1);
	const std::wstring strUp = L"..\\" + strFolder + L"\\FrameTreeGame.exe";
	ASSERT_LT(strUp.size(), (size_t)LEN_PROCESS_NAME);

	struct Case { WORD wKindID; std::wstring strProcess; bool bEntered; };
	const Case kCases[] = {
		{ 41, L"FrameTreeGame.exe", true },
		{ 42, L"sub\\FrameTreeGame.exe", false },
		{ 43, L"sub/FrameTreeGame.exe", false },
		{ 44, strUp, false },
		{ 45, L"FrameTreeGame", false },
	};
	SignIn(true);
	for (const Case& c : kCases)
	{
		SCOPED_TRACE(testing::Message() << "kind " << c.wKindID);
		const INT_PTR nDownLoads = m_pFrame->GetDlgDownLoad().GetItemCount();
		CGameServerItem* pServer = AddServer(m_pFrame, c.wKindID, (WORD)(c.wKindID * 10), 0, c.strProcess.c_str());
		ASSERT_NE(nullptr, pServer);
		CServerViewItem* pRoom = m_pFrame->EnterServer(pServer);
		EXPECT_EQ(c.bEntered, pRoom != NULL);
		EXPECT_EQ(nDownLoads + (c.bEntered ? 0 : 1), m_pFrame->GetDlgDownLoad().GetItemCount());
		EXPECT_EQ(c.bEntered ? 0x01020304u : 0u, pServer->m_pGameKindItem->m_dwProcessVersion);
		if (pRoom != NULL) m_pFrame->DeleteServerViewItem(pRoom);
	}
}

TEST_F(FrameTest, GameListOperationsOfTheRooms)
{
	SignIn(true);
	CServerListView& Tree = m_pFrame->GetServerListView();
	CServerListData& Data = m_pFrame->GetServerListData();
	AddServer(m_pFrame, 5, 51);
	AddServer(m_pFrame, 5, 52);
	CGameKindItem* pKind = Data.SearchGameKind(5);
	ASSERT_NE(nullptr, pKind);
	ASSERT_NE(nullptr, pKind->m_hTreeItemNormal);
	EXPECT_EQ((std::vector<std::wstring>{ L"房间51", L"房间52" }), ChildTexts(Tree, pKind->m_hTreeItemNormal));
	// A closed room's server leaves the list and the tree; a kind left without rooms is shown
	// again, empty.
	EXPECT_TRUE(m_pFrame->DeleteServerItem(5, 51));
	EXPECT_EQ(nullptr, Data.SearchGameServer(51));
	EXPECT_EQ((std::vector<std::wstring>{ L"房间52" }), ChildTexts(Tree, pKind->m_hTreeItemNormal));
	EXPECT_TRUE(m_pFrame->DeleteServerItem(5, 52));
	EXPECT_EQ(pKind, Data.SearchGameKind(5));
	ASSERT_NE(nullptr, pKind->m_hTreeItemNormal);
	EXPECT_EQ((std::vector<std::wstring>{ L"没有可用游戏房间" }), ChildTexts(Tree, pKind->m_hTreeItemNormal));
	// Recent games: the kind goes to the head; an unknown kind changes nothing. Under the
	// recent-games entry the kinds stand by sort id, each with its rooms.
	AddServer(m_pFrame, 6, 61);
	m_pFrame->SetRecentGame(5);
	m_pFrame->SetRecentGame(6);
	m_pFrame->SetRecentGame(5);
	m_pFrame->SetRecentGame(99);
	EXPECT_EQ((std::vector<WORD>{ 5, 6 }), Tree.GetRecentGames());
	EXPECT_EQ((std::vector<std::wstring>{ L"游戏5", L"游戏6" }), ChildTexts(Tree, Tree.GetRecentTreeItem()));
	EXPECT_EQ((std::vector<std::wstring>{ L"房间61" }), ChildTexts(Tree, Data.SearchGameKind(6)->m_hTreeItemAttach));
	// The online count is taken from the store when it changed, and when an online update of
	// the store has been applied.
	m_pFrame->UpdateOnlineCount();
	EXPECT_EQ(Data.GetOnLineCount(), m_pFrame->GetOnlineCount());
	Data.SearchGameKind(6)->m_GameKind.dwOnLineCount += 7;
	m_pFrame->UpdateOnlineCount();
	EXPECT_EQ(Data.GetOnLineCount(), m_pFrame->GetOnlineCount());
	const DWORD dwBefore = m_pFrame->GetOnlineCount();
	Data.SetServerOnLineCount(61, 1000);
	EXPECT_EQ(dwBefore, m_pFrame->GetOnlineCount());
	Data.OnEventOnLineFinish();
	EXPECT_EQ(1000u, Data.SearchGameKind(6)->m_GameKind.dwOnLineCount);
	EXPECT_EQ(Data.GetOnLineCount(), m_pFrame->GetOnlineCount());
	EXPECT_NE(dwBefore, m_pFrame->GetOnlineCount());
}

TEST_F(FrameTest, GameTreeClicksEnterRoomsAndOpenPages)
{
	SignIn(true);
	CServerListView& Tree = m_pFrame->GetServerListView();
	CServerListData& Data = m_pFrame->GetServerListData();
	AddServer(m_pFrame, 5, 51);
	AddServer(m_pFrame, 5, 52);
	tagGamePage Page = {};
	Page.wPageID = 77;
	Page.wSortID = 9;
	lstrcpynW(Page.szDisplayName, L"活动页", LEN_PAGE_NAME);
	ASSERT_TRUE(Data.InsertGamePage(&Page));
	Data.OnEventListFinish();
	CGameKindItem* pKind = Data.SearchGameKind(5);
	ASSERT_NE(nullptr, pKind);
	const CString strLink = CPlatformFrame::GetPlatformLink();
	CPlazaViewItem& Plaza = m_pFrame->GetPlazaViewItem();

	// Clicks at one place are kept further apart than a double click.
	DWORD dwLastClick = 0;
	auto ClickAt = [&](POINT ptScreen) {
		const DWORD dwPause = ::GetDoubleClickTime() + 50;
		PumpUntil([&] { return ::GetTickCount() - dwLastClick > dwPause; }, dwPause + 1000);
		kivo_test::Click(ptScreen);
		dwLastClick = ::GetTickCount();
	};

	// A click on a kind selects it (and opens it): the plaza shows the game's rule page.
	ClickAt(TreeTextPoint(Tree, pKind->m_hTreeItemNormal));
	ASSERT_TRUE(PumpUntil([&] { return Plaza.GetCurrentAddress() == strLink + L"/GameRule.aspx?GameID=1005"; }));
	EXPECT_EQ(pKind->m_hTreeItemNormal, Tree.GetSelectedItem());
	// A click on a page shows the page.
	ClickAt(TreeTextPoint(Tree, Data.SearchGamePage(77)->m_hTreeItemNormal));
	ASSERT_TRUE(PumpUntil([&] { return Plaza.GetCurrentAddress() == strLink + L"/GamePage.aspx?PageID=77"; }));
	// A click on a room enters it; selecting a room opens no page.
	ClickAt(TreeTextPoint(Tree, Data.SearchGameServer(51)->m_hTreeItemNormal));
	ASSERT_TRUE(PumpUntil([&] { return m_pFrame->GetServerViewEnter() != NULL; }));
	EXPECT_EQ(51, m_pFrame->GetServerViewEnter()->GetServerID());
	EXPECT_EQ(strLink + L"/GamePage.aspx?PageID=77", Plaza.GetCurrentAddress());

	// A selected room whose server closes moves the selection to its kind: that is no choice
	// of the player's, and the plaza stays where it was.
	Tree.SelectItem(Data.SearchGameServer(52)->m_hTreeItemNormal);
	ASSERT_TRUE(Plaza.WebBrowse(L"https://before.kivoqp.com/"));
	EXPECT_TRUE(m_pFrame->DeleteServerItem(5, 52));
	EXPECT_EQ(nullptr, Data.SearchGameServer(52));
	EXPECT_EQ(CString(L"https://before.kivoqp.com/"), Plaza.GetCurrentAddress());
}

TEST_F(FrameTest, AssistantLinksOfTheGameTreeOpenWebAddressesOnly)
{
	// The links are read when the frame's tree is set up: the frame is made again after the
	// configuration file.
	const std::wstring strIni = kivo_test::BesideProgram(L"Collocate\\Collocate.INI");
	::CreateDirectoryW(kivo_test::BesideProgram(L"Collocate").c_str(), NULL);
	const wchar_t szIni[] = L"\xFEFF[Assistant]\r\nAssistantName=Help\r\n"
		L"[Assistant1]\r\nAssistantName=Desk\r\nAssistantLink=https://help.kivoqp.com/desk\r\n"
		L"[Assistant2]\r\nAssistantName=Local\r\nAssistantLink=file:///C:/windows/win.ini\r\n";
	HANDLE hFile = ::CreateFileW(strIni.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
	ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
	DWORD cbWritten = 0;
	::WriteFile(hFile, szIni, (DWORD)(wcslen(szIni) * sizeof(WCHAR)), &cbWritten, NULL);
	::CloseHandle(hFile);
	// The address of a link is read from the file when the link is clicked.
	struct RemoveAtEnd { std::wstring strPath; ~RemoveAtEnd() { ::DeleteFileW(strPath.c_str()); } } Remove{ strIni };
	TearDown();
	SetUp();

	CServerListView& Tree = m_pFrame->GetServerListView();
	ASSERT_NE(nullptr, Tree.GetAssistantTreeItem());
	EXPECT_EQ((std::vector<std::wstring>{ L"Desk", L"Local" }), ChildTexts(Tree, Tree.GetAssistantTreeItem()));
	HTREEITEM hDesk = Tree.GetChildItem(Tree.GetAssistantTreeItem());
	HTREEITEM hLocal = Tree.GetNextSiblingItem(hDesk);
	CPlazaViewItem& Plaza = m_pFrame->GetPlazaViewItem();
	const CString strBefore = L"https://before.kivoqp.com/";
	ASSERT_TRUE(Plaza.WebBrowse(strBefore));
	// A link whose address is no web address opens nothing; a web address is shown.
	kivo_test::Click(TreeTextPoint(Tree, hLocal));
	ASSERT_TRUE(PumpUntil([&] { return Tree.GetSelectedItem() == hLocal; }));
	EXPECT_EQ(strBefore, Plaza.GetCurrentAddress());
	// Later than a double click would be.
	const DWORD dwClicked = ::GetTickCount(), dwPause = ::GetDoubleClickTime() + 50;
	PumpUntil([&] { return ::GetTickCount() - dwClicked > dwPause; }, dwPause + 1000);
	kivo_test::Click(TreeTextPoint(Tree, hDesk));
	ASSERT_TRUE(PumpUntil([&] { return Plaza.GetCurrentAddress() == L"https://help.kivoqp.com/desk"; }));
}

TEST_F(FrameTest, HiddenWhispersMakeTheTrayFlash)
{
	const HICON hRest = ProgramIcon(IDI_PLATFORM_ICON);
	const HICON hFlash1 = ProgramIcon(IDI_WHISPER_FLASH_1), hFlash2 = ProgramIcon(IDI_WHISPER_FLASH_2);
	ASSERT_NE(nullptr, hFlash1);
	ASSERT_NE(nullptr, hFlash2);
	ASSERT_NE(hRest, hFlash2);
	CDlgWhisper First, Second, Shown, NoWindow;
	ASSERT_TRUE(First.CreateWhisper(L"一"));
	ASSERT_TRUE(Second.CreateWhisper(L"二"));
	ASSERT_TRUE(Shown.CreateWhisper(L"三"));
	Shown.ShowWindow(SW_SHOWNOACTIVATE);
	// Refused: no window, a window without a handle, a visible window; none of them flashes.
	g_Tray.Icons.clear();
	EXPECT_FALSE(m_pFrame->InsertWhisperItem(NULL));
	EXPECT_FALSE(m_pFrame->InsertWhisperItem(&NoWindow));
	EXPECT_FALSE(m_pFrame->InsertWhisperItem(&Shown));
	EXPECT_TRUE(g_Tray.Icons.empty());
	// The first hidden one starts the flashing; a second joins once.
	EXPECT_TRUE(m_pFrame->InsertWhisperItem(&First));
	ASSERT_EQ(1u, g_Tray.Icons.size());
	EXPECT_EQ(hFlash1, g_Tray.Icons[0]);
	EXPECT_TRUE(m_pFrame->InsertWhisperItem(&Second));
	EXPECT_FALSE(m_pFrame->InsertWhisperItem(&Second));
	EXPECT_EQ(2, m_pFrame->GetWhisperCount());
	// The timer alternates the two pictures.
	ASSERT_TRUE(PumpUntil([] { return g_Tray.Icons.size() >= 3; }, 5000));
	EXPECT_EQ(hFlash2, g_Tray.Icons[1]);
	EXPECT_EQ(hFlash1, g_Tray.Icons[2]);
	// The tray icon's click shows the oldest; the flashing goes on for the other.
	m_pFrame->SendMessage(WM_TRAY_ICON_NOTIFY, IDC_TRAY_ICON, WM_LBUTTONDOWN);
	EXPECT_TRUE(First.IsWindowVisible());
	EXPECT_FALSE(Second.IsWindowVisible());
	EXPECT_EQ(1, m_pFrame->GetWhisperCount());
	const size_t nFlashing = g_Tray.Icons.size();
	EXPECT_TRUE(PumpUntil([&] { return g_Tray.Icons.size() > nFlashing; }, 5000));
	// Deleting one that is not pending fails; deleting the last stops it on the resting icon.
	EXPECT_FALSE(m_pFrame->DeleteWhisperItem(&First));
	EXPECT_TRUE(m_pFrame->DeleteWhisperItem(&Second));
	EXPECT_EQ(hRest, g_Tray.Icons.back());
	const size_t nIcons = g_Tray.Icons.size();
	// No more flashing: a sent marker posted after the timer's period comes back with no new icon.
	ASSERT_TRUE(m_pFrame->InsertWhisperItem(&Second));
	ASSERT_TRUE(m_pFrame->ShowWhisperItem());
	EXPECT_TRUE(Second.IsWindowVisible());
	EXPECT_EQ(hRest, g_Tray.Icons.back());
	EXPECT_EQ(nIcons + 2, g_Tray.Icons.size());
	EXPECT_FALSE(m_pFrame->ShowWhisperItem());
	for (CDlgWhisper* p : { &First, &Second, &Shown }) p->DestroyWindow();
}

TEST_F(FrameTest, BankRequestsGoThroughTheFirstRoomThatServesTheBank)
{
	SignIn(true);
	struct RoomSetup { WORD wType; BYTE cbStatus; };
	struct BankCase
	{
		const char* pszName;
		std::vector<RoomSetup> Rooms;
		WORD wServerID;
		bool bResult;
		int nCarrier;              // the room that sent it, -1 none
	};
	const BankCase kCases[] = {
		{ "no room", {}, 0, false, -1 },
		{ "server id 0xFFFF is never sent", { { 1, 4 } }, 0xFFFF, false, -1 },
		{ "a room not serving the bank", { { 2, 4 } }, 7, false, -1 },
		{ "a bank room still logging on", { { 1, 2 } }, 7, false, -1 },
		{ "the first qualifying room", { { 0, 4 }, { 3, 3 }, { 1, 4 }, { 1, 4 } }, 7, true, 2 },
		{ "any server id but 0xFFFF", { { 1, 4 } }, 0, true, 0 },
	};
	WORD wNextServer = 100;
	for (const BankCase& c : kCases)
	{
		SCOPED_TRACE(c.pszName);
		std::vector<CServerViewItem*> Rooms;
		for (const RoomSetup& r : c.Rooms)
		{
			CServerViewItem* pRoom = OpenRoom(m_pFrame, 8, wNextServer++);
			ASSERT_NE(nullptr, pRoom);
			pRoom->m_wServerType = r.wType;
			pRoom->m_cbServiceStatus = r.cbStatus;
			Rooms.push_back(pRoom);
		}
		BYTE cbData[6] = { 1, 2, 3, 4, 5, 6 };
		EXPECT_EQ(c.bResult, m_pFrame->PerformInsureRequest(9, cbData, sizeof(cbData), c.wServerID));
		for (size_t i = 0; i < Rooms.size(); i++)
		{
			if ((int)i != c.nCarrier)
			{
				EXPECT_TRUE(Rooms[i]->m_Requests.empty()) << "room " << i;
				continue;
			}
			ASSERT_EQ(1u, Rooms[i]->m_Requests.size());
			EXPECT_EQ(5, Rooms[i]->m_Requests[0].wMain);
			EXPECT_EQ(9, Rooms[i]->m_Requests[0].wSub);
			EXPECT_EQ(std::vector<BYTE>(cbData, cbData + 6), Rooms[i]->m_Requests[0].Data);
		}
		while (m_pFrame->GetServerViewCount() > 0) m_pFrame->DeleteServerViewItem(m_pFrame->GetServerViewItem(0));
	}
	// Bank answers and score updates reach the bank window only once it exists.
	BYTE cbAnswer[2] = {};
	EXPECT_FALSE(m_pFrame->OnInsureMessage(5, 100, cbAnswer, 2));
	m_pFrame->UpdateInsureScore(3, 99);
	m_pFrame->SendMessage(WM_COMMAND, IDC_BT_NAVIGATION_1 + 2, 0);
	ASSERT_NE(nullptr, m_pFrame->GetDlgInsurePlaza());
	EXPECT_TRUE(m_pFrame->OnInsureMessage(5, 100, cbAnswer, 2));
	m_pFrame->UpdateInsureScore(3, 99);
	EXPECT_EQ(std::vector<DWORD>{ MAKELONG(100, 5) }, m_pFrame->m_InsureMessages);
	EXPECT_EQ((std::vector<std::pair<WORD, LONGLONG>>{ { 3, 99 } }), m_pFrame->m_InsureScores);
	// One bank window for the frame, kept across commands.
	CDlgInsurePlaza* pBank = m_pFrame->GetDlgInsurePlaza();
	m_pFrame->SendMessage(WM_COMMAND, IDC_BT_NAVIGATION_1 + 2, 0);
	EXPECT_EQ(pBank, m_pFrame->GetDlgInsurePlaza());
	EXPECT_EQ(2, m_pFrame->m_nInsureShown);
}

} // namespace
