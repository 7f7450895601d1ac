// The game tree on the test display: the real tree control over the real game-list store, fed
// record by record or through the game-list mission's message reading, with the mission's
// connection replaced by a recorder. The tree's entries are read back from the control
// (TVM_GETITEM); clicks are real input; one picture of the tree is kept and its pixels checked.
#include <winsock2.h>
#include <ServerListView.h>
#include <ServerListData.h>
#include <MissionList.h>
#include <GlobalUnits.h>
#include <QXService.h>
#include <SkinRenderManager.h>
#include <SkinResourceManager.h>
#include <MessagePump.h>
#include <dib_target.h>
#include <screenshot.h>
#include <user_input.h>
#include <gtest/gtest.h>
#include <commctrl.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using kivo_test::PumpUntil;

namespace {

const wchar_t kWaiting[] = L"正在下载房间列表...";
const wchar_t kEmpty[] = L"没有可用游戏房间";
const wchar_t kRecent[] = L"最近常登录游戏";
const wchar_t kRoot[] = L"Vorlo游戏中心";
const DWORD kLogoVersion = 0x01020304;    // gametree_client_logo.rc
const DWORD kPlainVersion = 0x02000001;   // gametree_client_plain.rc

void SkinManagers()
{
	static CSkinRenderManager* pRender = new CSkinRenderManager;
	static CSkinResourceManager* pResources = [] {
		CSkinResourceManager* p = new CSkinResourceManager;
		tagSkinRenderInfo info;
		info.wColorH = 203;
		info.dRectifyS = 0.0;
		info.dRectifyB = 0.0;
		p->SetSkinResource(info);
		return p;
	}();
	(void)pRender;
	(void)pResources;
}

std::wstring WorkFile(const std::wstring& name)
{
	WCHAR szWork[MAX_PATH] = L"";
	CQXService::GetWorkDirectory(szWork, MAX_PATH);
	return std::wstring(szWork) + L"\\" + name;
}

std::vector<BYTE> ReadWholeFile(const std::wstring& path)
{
	std::vector<BYTE> bytes;
	HANDLE hFile = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
	if (hFile == INVALID_HANDLE_VALUE) return bytes;
	BYTE buffer[512];
	DWORD cbRead = 0;
	while (::ReadFile(hFile, buffer, sizeof(buffer), &cbRead, NULL) && cbRead > 0)
		bytes.insert(bytes.end(), buffer, buffer + cbRead);
	::CloseHandle(hFile);
	return bytes;
}

void WriteWholeFile(const std::wstring& path, const void* pData, DWORD cbData)
{
	HANDLE hFile = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
	ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
	DWORD cbWritten = 0;
	::WriteFile(hFile, pData, cbData, &cbWritten, NULL);
	::CloseHandle(hFile);
}

std::vector<WORD> Words(const std::vector<BYTE>& bytes)
{
	std::vector<WORD> words(bytes.size() / 2);
	if (!words.empty()) memcpy(words.data(), bytes.data(), words.size() * 2);
	return words;
}

// A stand-in client program (built into "clients") copied to a name below the work directory.
enum Client { LOGO_CLIENT, PLAIN_CLIENT };
void PlaceClient(Client client, const std::wstring& relativePath)
{
	const std::wstring source = WorkFile(client == LOGO_CLIENT ? L"clients\\lobbytest_tree_client_logo.exe"
		: L"clients\\lobbytest_tree_client_plain.exe");
	const std::wstring target = WorkFile(relativePath);
	const size_t nSlash = target.find_last_of(L'\\');
	::CreateDirectoryW(target.substr(0, nSlash).c_str(), NULL);
	ASSERT_TRUE(::CopyFileW(source.c_str(), target.c_str(), FALSE)) << "copy to " << relativePath.size();
}

// One entry as the control gives it back.
struct Entry
{
	HTREEITEM hItem = NULL;
	std::wstring strText;
	int nImage = -1;
	int nSelectedImage = -1;
	LPARAM lParam = 0;
	UINT nState = 0;
};

Entry ReadEntry(HWND hTree, HTREEITEM hItem)
{
	Entry entry;
	WCHAR szText[256] = L"";
	TVITEMW item = {};
	item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
	item.hItem = hItem;
	item.pszText = szText;
	item.cchTextMax = _countof(szText);
	item.stateMask = TVIS_BOLD | TVIS_EXPANDED | TVIS_SELECTED;
	if (!::SendMessageW(hTree, TVM_GETITEMW, 0, (LPARAM)&item)) return entry;
	entry.hItem = hItem;
	entry.strText = szText;
	entry.nImage = item.iImage;
	entry.nSelectedImage = item.iSelectedImage;
	entry.lParam = item.lParam;
	entry.nState = item.state;
	return entry;
}

// The children of an entry (NULL: the top level), in their order.
std::vector<Entry> Children(HWND hTree, HTREEITEM hParent)
{
	std::vector<Entry> entries;
	HTREEITEM hChild = (HTREEITEM)::SendMessageW(hTree, TVM_GETNEXTITEM, hParent == NULL ? TVGN_ROOT : TVGN_CHILD,
		(LPARAM)hParent);
	for (; hChild != NULL; hChild = (HTREEITEM)::SendMessageW(hTree, TVM_GETNEXTITEM, TVGN_NEXT, (LPARAM)hChild))
		entries.push_back(ReadEntry(hTree, hChild));
	return entries;
}

std::vector<std::wstring> Texts(const std::vector<Entry>& entries)
{
	std::vector<std::wstring> texts;
	for (const Entry& e : entries) texts.push_back(e.strText);
	return texts;
}

// Records of the list, as the server sends them.
tagGameType TypeRecord(WORD wTypeID, WORD wSortID, LPCWSTR pszName, WORD wJoinID = 0)
{
	tagGameType r = {};
	r.wTypeID = wTypeID;
	r.wSortID = wSortID;
	r.wJoinID = wJoinID;
	lstrcpynW(r.szTypeName, pszName, LEN_TYPE_NAME);
	return r;
}

tagGameKind KindRecord(WORD wTypeID, WORD wKindID, WORD wSortID, LPCWSTR pszName, LPCWSTR pszProcess,
	WORD wJoinID = 0)
{
	tagGameKind r = {};
	r.wTypeID = wTypeID;
	r.wKindID = wKindID;
	r.wSortID = wSortID;
	r.wJoinID = wJoinID;
	r.wGameID = wKindID;
	lstrcpynW(r.szKindName, pszName, LEN_KIND_NAME);
	lstrcpynW(r.szProcessName, pszProcess, LEN_PROCESS_NAME);
	return r;
}

tagGameNode NodeRecord(WORD wKindID, WORD wNodeID, WORD wSortID, LPCWSTR pszName, WORD wJoinID = 0)
{
	tagGameNode r = {};
	r.wKindID = wKindID;
	r.wNodeID = wNodeID;
	r.wSortID = wSortID;
	r.wJoinID = wJoinID;
	lstrcpynW(r.szNodeName, pszName, LEN_NODE_NAME);
	return r;
}

tagGamePage PageRecord(WORD wPageID, WORD wKindID, WORD wNodeID, WORD wSortID, LPCWSTR pszName)
{
	tagGamePage r = {};
	r.wPageID = wPageID;
	r.wKindID = wKindID;
	r.wNodeID = wNodeID;
	r.wSortID = wSortID;
	lstrcpynW(r.szDisplayName, pszName, LEN_PAGE_NAME);
	return r;
}

tagGameServer ServerRecord(WORD wKindID, WORD wServerID, WORD wSortID, LPCWSTR pszName, WORD wNodeID = 0)
{
	tagGameServer r = {};
	r.wKindID = wKindID;
	r.wServerID = wServerID;
	r.wSortID = wSortID;
	r.wNodeID = wNodeID;
	r.wServerPort = 9100;
	lstrcpynW(r.szServerAddr, L"127.0.0.1", LEN_SERVER_ADDR);
	lstrcpynW(r.szServerName, pszName, LEN_SERVER_NAME);
	return r;
}

// The game-list mission with its connection replaced: activation links at once, and every
// request it would send is kept.
class CRecordingMission : public CMissionList
{
public:
	struct Request
	{
		WORD wSubCmdID;
		std::vector<WORD> Words;
	};
	std::vector<Request> m_Requests;

	std::vector<WORD> KindsAskedFor() const
	{
		std::vector<WORD> kinds;
		for (const Request& r : m_Requests)
			if (r.wSubCmdID == GP_SUB_GET_SERVER_LIST) kinds.insert(kinds.end(), r.Words.begin(), r.Words.end());
		return kinds;
	}
	int OnLineRequests() const
	{
		int n = 0;
		for (const Request& r : m_Requests) n += r.wSubCmdID == GP_SUB_GET_ONLINE;
		return n;
	}
	// A list message as the connection hands it on.
	bool Read(WORD wSubCmdID, const void* pData, size_t cbData)
	{
		TCP_Command Command = { GP_MAIN_SERVER_LIST, wSubCmdID };
		return OnEventMissionRead(Command, const_cast<void*>(pData), (WORD)cbData);
	}
	template <typename T> bool ReadRecords(WORD wSubCmdID, const std::vector<T>& records)
	{
		return Read(wSubCmdID, records.data(), records.size() * sizeof(T));
	}

protected:
	bool ActivateMission() override { return OnEventMissionLink(0); }
	VOID ConcludeMission() override {}
	bool SendRequest(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize) override
	{
		Request r = { wSubCmdID, {} };
		r.Words.resize(wDataSize / 2);
		if (!r.Words.empty()) memcpy(r.Words.data(), pData, r.Words.size() * 2);
		if (wMainCmdID == GP_MAIN_SERVER_LIST) m_Requests.push_back(r);
		return true;
	}
	VOID StartRetryTimer() override {}
};

// The global units' view of the lobby: only the client downloads are of interest here.
class CRecordingUnitsHost : public IGlobalUnitsHost
{
public:
	struct DownLoad
	{
		std::wstring strName;
		WORD wKindID;
		WORD wServerID;
	};
	std::vector<DownLoad> m_DownLoads;

	bool GetKindProcessName(WORD, LPWSTR, UINT) override { return false; }
	VOID RefreshKindVersion(LPCWSTR) override {}
	DWORD GetKindInstalledVersion(WORD) override { return 0; }
	bool EnterServer(WORD) override { return false; }
	int ShowMessage(LPCWSTR, UINT, UINT) override { return IDOK; }
	bool DownLoadClient(LPCWSTR pszName, WORD wKindID, WORD wServerID) override
	{
		m_DownLoads.push_back({ pszName, wKindID, wServerID });
		return true;
	}
	VOID CloseMainFrame() override {}
};

CGlobalUnits& Units()
{
	static CGlobalUnits* p = new CGlobalUnits;
	return *p;
}

// Clicks of the tests: a wait past the double-click time first, so that two clicks of a test
// at one place are never taken for a double click.
DWORD g_dwLastClick = 0;
void WaitPastDoubleClick()
{
	const DWORD dwPause = ::GetDoubleClickTime() + 50;
	PumpUntil([&] { return ::GetTickCount() - g_dwLastClick > dwPause; }, dwPause + 1000);
}
void ClickAt(POINT ptScreen)
{
	WaitPastDoubleClick();
	kivo_test::Click(ptScreen);
	g_dwLastClick = ::GetTickCount();
}
void DoubleClickAt(POINT ptScreen)
{
	WaitPastDoubleClick();
	kivo_test::MoveMouse(ptScreen);
	INPUT inputs[4] = {};
	for (int i = 0; i < 4; i++)
	{
		inputs[i].type = INPUT_MOUSE;
		inputs[i].mi.dwFlags = i % 2 == 0 ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
	}
	::SendInput(4, inputs, sizeof(INPUT));
	g_dwLastClick = ::GetTickCount();
}

void RightClickAt(POINT ptScreen)
{
	WaitPastDoubleClick();
	kivo_test::MoveMouse(ptScreen);
	INPUT inputs[2] = {};
	inputs[0].type = inputs[1].type = INPUT_MOUSE;
	inputs[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
	inputs[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
	::SendInput(2, inputs, sizeof(INPUT));
	g_dwLastClick = ::GetTickCount();
}

class GameTreeTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SkinManagers();
		Units().SetHost(&m_UnitsHost);
		RemoveWorkFiles();
		ASSERT_TRUE(m_Host.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW),
			(HBRUSH)::GetStockObject(GRAY_BRUSH)), L"game tree", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
			CRect(40, 40, 360, 760), NULL, 0));
		m_pData = new CServerListData;
		m_pMission = new CRecordingMission;
		m_pMission->SetServerListData(m_pData);
		ASSERT_EQ(m_pData, CServerListData::GetInstance());
		ASSERT_EQ(m_pMission, CMissionList::GetInstance());
		MakeTree();
	}
	void TearDown() override
	{
		DropTree();
		delete m_pMission;
		delete m_pData;
		m_Host.DestroyWindow();
		Units().SetHost(NULL);
		RemoveWorkFiles();
	}
	static void RemoveWorkFiles()
	{
		::DeleteFileW(WorkFile(L"ConstantlyPlayGame.dcw").c_str());
		::DeleteFileW(WorkFile(L"Collocate\\Collocate.INI").c_str());
		for (const wchar_t* pszName : { L"TreeLogo.exe", L"TreePlain.exe", L"TreeLate.exe", L"TreeLogo.dll",
				 L"Tree Logo.exe", L"sub\\TreeLogo.exe" })
			::DeleteFileW(WorkFile(pszName).c_str());
	}
	// A tree set up as the frame does it; InitServerTreeView reads the work directory's files.
	void MakeTree()
	{
		m_pTree = new CServerListView;
		ASSERT_TRUE(m_pTree->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 700), &m_Host, 300));
		m_pTree->InitServerTreeView();
		m_pData->SetServerListDataSink(m_pTree);
		m_hTree = m_pTree->GetSafeHwnd();
	}
	// The tree gone as with the frame: the recent-games file is written.
	void DropTree()
	{
		if (m_pTree == NULL) return;
		m_pData->SetServerListDataSink(NULL);
		m_pTree->DestroyWindow();
		delete m_pTree;
		m_pTree = NULL;
		m_hTree = NULL;
	}

	CGameTypeItem* Type(WORD wTypeID, WORD wSortID, LPCWSTR pszName, WORD wJoinID = 0)
	{
		tagGameType r = TypeRecord(wTypeID, wSortID, pszName, wJoinID);
		EXPECT_TRUE(m_pData->InsertGameType(&r));
		return m_pData->SearchGameType(wTypeID);
	}
	CGameKindItem* Kind(WORD wTypeID, WORD wKindID, WORD wSortID, LPCWSTR pszName, LPCWSTR pszProcess = L"TreeMissing.exe",
		WORD wJoinID = 0)
	{
		tagGameKind r = KindRecord(wTypeID, wKindID, wSortID, pszName, pszProcess, wJoinID);
		EXPECT_TRUE(m_pData->InsertGameKind(&r));
		return m_pData->SearchGameKind(wKindID);
	}
	CGameNodeItem* Node(WORD wKindID, WORD wNodeID, WORD wSortID, LPCWSTR pszName, WORD wJoinID = 0)
	{
		tagGameNode r = NodeRecord(wKindID, wNodeID, wSortID, pszName, wJoinID);
		EXPECT_TRUE(m_pData->InsertGameNode(&r));
		return m_pData->SearchGameNode(wNodeID);
	}
	CGamePageItem* Page(WORD wPageID, WORD wKindID, WORD wNodeID, WORD wSortID, LPCWSTR pszName)
	{
		tagGamePage r = PageRecord(wPageID, wKindID, wNodeID, wSortID, pszName);
		EXPECT_TRUE(m_pData->InsertGamePage(&r));
		return m_pData->SearchGamePage(wPageID);
	}
	CGameServerItem* Server(WORD wKindID, WORD wServerID, WORD wSortID, LPCWSTR pszName, WORD wNodeID = 0)
	{
		tagGameServer r = ServerRecord(wKindID, wServerID, wSortID, pszName, wNodeID);
		EXPECT_TRUE(m_pData->InsertGameServer(&r));
		return m_pData->SearchGameServer(wServerID);
	}

	HTREEITEM Root() const { return m_pTree->GetRootTreeItem(); }
	HTREEITEM Recent() const { return m_pTree->GetRecentTreeItem(); }
	std::vector<Entry> ChildrenOf(HTREEITEM hParent) const { return Children(m_hTree, hParent); }
	std::vector<std::wstring> TextsOf(HTREEITEM hParent) const { return Texts(ChildrenOf(hParent)); }
	Entry EntryOf(HTREEITEM hItem) const { return ReadEntry(m_hTree, hItem); }
	bool Expanded(HTREEITEM hItem) const { return (EntryOf(hItem).nState & TVIS_EXPANDED) != 0; }
	// A screen point on the first characters of an entry's text (inside the text however it
	// ends after a refresh).
	POINT TextPoint(HTREEITEM hItem) const
	{
		CRect rcText;
		m_pTree->EnsureVisible(hItem);
		EXPECT_TRUE(m_pTree->GetItemRect(hItem, &rcText, TRUE));
		return kivo_test::ScreenPoint(m_hTree, rcText.left + 8, rcText.CenterPoint().y);
	}

	CWnd m_Host;
	CServerListData* m_pData = NULL;
	CRecordingMission* m_pMission = NULL;
	CServerListView* m_pTree = NULL;
	HWND m_hTree = NULL;
	CRecordingUnitsHost m_UnitsHost;
};

TEST_F(GameTreeTest, SetUpGivesTheRootAndTheRecentGamesFirst)
{
	EXPECT_EQ(SERVER_LIST_ITEM_HEIGHT, (int)::SendMessageW(m_hTree, TVM_GETITEMHEIGHT, 0, 0));
	const DWORD dwStyle = (DWORD)::GetWindowLongW(m_hTree, GWL_STYLE);
	for (DWORD dwBit : { TVS_HASBUTTONS, TVS_HASLINES, TVS_SHOWSELALWAYS, TVS_TRACKSELECT, TVS_FULLROWSELECT })
		EXPECT_NE(0u, dwStyle & dwBit) << std::hex << dwBit;
	// Twelve 18 x 18 images from bitmap 210 in the control's image list, which the frame's
	// tabs share.
	HIMAGELIST hImages = (HIMAGELIST)::SendMessageW(m_hTree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0);
	ASSERT_NE(nullptr, hImages);
	EXPECT_EQ(m_pTree->GetImageList()->GetSafeHandle(), hImages);
	EXPECT_EQ(12, ImageList_GetImageCount(hImages));
	int cx = 0, cy = 0;
	ImageList_GetIconSize(hImages, &cx, &cy);
	EXPECT_EQ(18, cx);
	EXPECT_EQ(18, cy);
	EXPECT_EQ(1, m_pTree->GetPlazaImageIndex());

	// Without a configuration file the root stands alone at the top level.
	const std::vector<Entry> top = ChildrenOf(NULL);
	ASSERT_EQ(1u, top.size());
	EXPECT_EQ(kRoot, top[0].strText);
	EXPECT_EQ(0, top[0].nImage);
	EXPECT_EQ(0, top[0].nSelectedImage);
	const CGameListItem* pRootItem = reinterpret_cast<const CGameListItem*>(top[0].lParam);
	ASSERT_NE(nullptr, pRootItem);
	EXPECT_EQ((DWORD)ITEM_GENRE_INSIDE, pRootItem->GetItemGenre());
	EXPECT_EQ(0u, static_cast<const CGameInsideItem*>(pRootItem)->m_dwInsideID);
	const std::vector<Entry> below = ChildrenOf(top[0].hItem);
	ASSERT_EQ(1u, below.size());
	EXPECT_EQ(kRecent, below[0].strText);
	EXPECT_EQ(1, below[0].nImage);
	EXPECT_EQ(Recent(), below[0].hItem);

	// Types and pages of sort id 0 and more all come after the recent-games entry.
	Type(2, 0, L"零号类型");
	Page(7, 0, 0, 0, L"活动页面");
	Type(3, 9, L"九号类型");
	EXPECT_EQ((std::vector<std::wstring>{ kRecent, L"零号类型", L"活动页面", L"九号类型" }), TextsOf(Root()));
}

TEST_F(GameTreeTest, AssistantLinksFromTheConfigurationFile)
{
	struct Case
	{
		const char* pszIni;                     // the file's text, NULL: no file
		const wchar_t* pszGroup;                // NULL: no group
		std::vector<std::wstring> Links;
	};
	const Case cases[] = {
		{ NULL, NULL, {} },
		{ "[Assistant]\r\nAssistantName=\r\n[Assistant1]\r\nAssistantName=Link\r\n", NULL, {} },
		{ "[Assistant]\r\nAssistantName=Help\r\n", L"Help", {} },
		{ "[Assistant]\r\nAssistantName=Help\r\n[Assistant1]\r\nAssistantName=One\r\nAssistantLink=http://a/1\r\n"
		  "[Assistant2]\r\nAssistantName=Two\r\n[Assistant4]\r\nAssistantName=Four\r\n", L"Help", { L"One", L"Two" } },
		{ "[Assistant]\r\nAssistantName=Help\r\n[Assistant1]\r\nAssistantName=\r\n[Assistant2]\r\nAssistantName=Two\r\n",
		  L"Help", {} },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.pszIni != NULL ? c.pszIni : "no file");
		DropTree();
		::CreateDirectoryW(WorkFile(L"Collocate").c_str(), NULL);
		::DeleteFileW(WorkFile(L"Collocate\\Collocate.INI").c_str());
		if (c.pszIni != NULL) WriteWholeFile(WorkFile(L"Collocate\\Collocate.INI"), c.pszIni, (DWORD)strlen(c.pszIni));
		MakeTree();
		const std::vector<Entry> top = ChildrenOf(NULL);
		ASSERT_EQ(c.pszGroup != NULL ? 2u : 1u, top.size());
		EXPECT_EQ(c.pszGroup == NULL, m_pTree->GetAssistantTreeItem() == NULL);
		if (c.pszGroup == NULL) continue;
		const Entry& group = top[1];
		EXPECT_EQ(m_pTree->GetAssistantTreeItem(), group.hItem);
		EXPECT_EQ(c.pszGroup, group.strText);
		EXPECT_EQ(11, group.nImage);
		EXPECT_EQ(0, group.lParam);
		EXPECT_NE(0u, group.nState & TVIS_BOLD);
		const std::vector<Entry> links = ChildrenOf(group.hItem);
		EXPECT_EQ(c.Links, Texts(links));
		for (size_t i = 0; i < links.size(); i++)
		{
			EXPECT_EQ(10, links[i].nImage);
			const CGameListItem* pItem = reinterpret_cast<const CGameListItem*>(links[i].lParam);
			ASSERT_NE(nullptr, pItem);
			ASSERT_EQ((DWORD)ITEM_GENRE_INSIDE, pItem->GetItemGenre());
			EXPECT_EQ(i + 1, static_cast<const CGameInsideItem*>(pItem)->m_dwInsideID);
		}
		if (!links.empty())
		{
			EXPECT_TRUE(Expanded(group.hItem));
		}
	}
}

TEST_F(GameTreeTest, EntriesPlacedUnderTheirParentsBySortID)
{
	// Types: top-level ones under the root after the recent games, bold, with the image of
	// their type id; a child type under its parent.
	CGameTypeItem* pCards = Type(2, 20, L"棋牌");
	CGameTypeItem* pCasual = Type(3, 10, L"休闲");
	CGameTypeItem* pChild = Type(4, 1, L"麻将", 2);
	EXPECT_EQ((std::vector<std::wstring>{ kRecent, L"休闲", L"棋牌" }), TextsOf(Root()));
	for (CGameTypeItem* pType : { pCards, pCasual, pChild })
	{
		ASSERT_NE(nullptr, pType->m_hTreeItemNormal);
		const Entry e = EntryOf(pType->m_hTreeItemNormal);
		EXPECT_EQ(pType->m_GameType.wTypeID, e.nImage);
		EXPECT_EQ(pType->m_GameType.wTypeID, e.nSelectedImage);
		EXPECT_NE(0u, e.nState & TVIS_BOLD);
		EXPECT_EQ((LPARAM)pType, e.lParam);
	}
	EXPECT_EQ((std::vector<std::wstring>{ L"麻将" }), TextsOf(pCards->m_hTreeItemNormal));

	// A kind under its type with the waiting entry first; a kind under a parent kind.
	CGameKindItem* pKind = Kind(4, 10, 1, L"麻将A");
	CGameKindItem* pSubKind = Kind(4, 11, 1, L"麻将B", L"TreeMissing.exe", 10);
	ASSERT_NE(nullptr, pKind);
	ASSERT_NE(nullptr, pKind->m_hTreeItemNormal);
	EXPECT_EQ((LPARAM)pKind, EntryOf(pKind->m_hTreeItemNormal).lParam);
	const std::vector<Entry> underKind = ChildrenOf(pKind->m_hTreeItemNormal);
	ASSERT_EQ(2u, underKind.size());
	EXPECT_EQ(kWaiting, underKind[0].strText);
	EXPECT_EQ(8, underKind[0].nImage);
	EXPECT_EQ(0, underKind[0].lParam);
	EXPECT_EQ(pKind->m_hItemNormalUpdate, underKind[0].hItem);
	EXPECT_EQ(pSubKind->m_hTreeItemNormal, underKind[1].hItem);

	// Servers: equal sort ids keep their arrival order, a smaller one goes first; the first
	// room takes the waiting entry's place. Nodes hold their rooms; pages stand with them.
	Server(10, 101, 5, L"房间五甲");
	EXPECT_EQ(nullptr, pKind->m_hItemNormalUpdate);
	Server(10, 102, 5, L"房间五乙");
	Server(10, 103, 4, L"房间四");
	CGameNodeItem* pNode = Node(10, 30, 6, L"高级场");
	Server(10, 104, 1, L"节点房间", 30);
	Page(40, 10, 0, 5, L"规则页");
	Page(41, 0, 30, 0, L"节点页");
	const std::vector<Entry> rooms = ChildrenOf(pKind->m_hTreeItemNormal);
	EXPECT_EQ((std::vector<std::wstring>{ L"麻将B （双击下载）", L"房间四", L"房间五甲", L"房间五乙", L"规则页", L"高级场" }),
		Texts(rooms));
	for (const Entry& e : rooms)
	{
		const CGameListItem* pItem = reinterpret_cast<const CGameListItem*>(e.lParam);
		ASSERT_NE(nullptr, pItem);
		const int nExpected = pItem->GetItemGenre() == ITEM_GENRE_SERVER ? 7 : pItem->GetItemGenre() == ITEM_GENRE_KIND ? 6 : 10;
		EXPECT_EQ(nExpected, e.nImage) << e.strText.size();
		EXPECT_EQ(nExpected, e.nSelectedImage);
	}
	EXPECT_EQ((std::vector<std::wstring>{ L"节点页", L"节点房间" }), TextsOf(pNode->m_hTreeItemNormal));

	// A page without node and kind stands right under the root; a kind whose type has not
	// come is not shown until its record comes again after the type.
	Page(42, 0, 0, 15, L"首页活动");
	EXPECT_EQ((std::vector<std::wstring>{ kRecent, L"休闲", L"首页活动", L"棋牌" }), TextsOf(Root()));
	EXPECT_EQ(nullptr, Kind(5, 12, 1, L"迟到的游戏"));
	Type(5, 30, L"新类型");
	CGameKindItem* pLate = Kind(5, 12, 1, L"迟到的游戏");
	ASSERT_NE(nullptr, pLate);
	EXPECT_EQ((std::vector<std::wstring>{ L"迟到的游戏 （双击下载）" }), TextsOf(m_pData->SearchGameType(5)->m_hTreeItemNormal));

	// Updates rename in place; a type's image follows its id.
	tagGameServer Renamed = ServerRecord(10, 103, 4, L"改名房间");
	m_pData->InsertGameServer(&Renamed);
	EXPECT_EQ(L"改名房间", TextsOf(pKind->m_hTreeItemNormal)[1]);
	tagGameType Retyped = TypeRecord(3, 10, L"休闲二");
	m_pData->InsertGameType(&Retyped);
	EXPECT_EQ(L"休闲二", EntryOf(pCasual->m_hTreeItemNormal).strText);
}

TEST_F(GameTreeTest, NamesThatFillTheirFieldStayInIt)
{
	// Texts that use their whole field without a terminator show at most that field: nothing
	// of the next field or of what follows the record.
	tagGameType TypeFull = TypeRecord(2, 1, L"");
	for (WCHAR& c : TypeFull.szTypeName) c = L'T';
	m_pData->InsertGameType(&TypeFull);
	tagGameKind KindFull = KindRecord(2, 10, 1, L"", L"TreeMissing.exe");
	for (WCHAR& c : KindFull.szKindName) c = L'K';
	m_pData->InsertGameKind(&KindFull);
	tagGameNode NodeFull = NodeRecord(10, 20, 1, L"");
	for (WCHAR& c : NodeFull.szNodeName) c = L'N';
	m_pData->InsertGameNode(&NodeFull);
	tagGamePage PageFull = PageRecord(30, 10, 0, 2, L"");
	for (WCHAR& c : PageFull.szDisplayName) c = L'P';
	m_pData->InsertGamePage(&PageFull);
	tagGameServer ServerFull[2] = { ServerRecord(10, 40, 3, L""), ServerRecord(10, 41, 4, L"后一个") };
	for (WCHAR& c : ServerFull[0].szServerName) c = L'S';
	m_pData->InsertGameServer(&ServerFull[0]);
	struct Case { CGameListItem* pItem; WCHAR cFill; };
	const Case cases[] = {
		{ m_pData->SearchGameType(2), L'T' }, { m_pData->SearchGameKind(10), L'K' },
		{ m_pData->SearchGameNode(20), L'N' }, { m_pData->SearchGamePage(30), L'P' },
		{ m_pData->SearchGameServer(40), L'S' },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << (char)c.cFill);
		ASSERT_NE(nullptr, c.pItem);
		std::wstring strText = EntryOf(c.pItem->m_hTreeItemNormal).strText;
		if (c.cFill == L'K') strText = strText.substr(0, strText.find(L' '));
		EXPECT_GE(strText.size(), 31u);
		EXPECT_LE(strText.size(), 32u);
		EXPECT_EQ(std::wstring(strText.size(), c.cFill), strText);
	}
}

TEST_F(GameTreeTest, KindTitlesAndLogosFromTheClientProgram)
{
	Type(2, 1, L"棋牌");
	PlaceClient(LOGO_CLIENT, L"TreeLogo.exe");
	PlaceClient(PLAIN_CLIENT, L"TreePlain.exe");
	struct Case
	{
		WORD wKindID;
		const wchar_t* pszProcess;
		DWORD dwVersion;
		const wchar_t* pszTitle;
		bool bLogo;
	};
	const Case cases[] = {
		{ 21, L"TreeLogo.exe", kLogoVersion, L"有图标", true },
		{ 22, L"treelogo.EXE", kLogoVersion, L"大写扩展名", true },
		{ 23, L"TreePlain.exe", kPlainVersion, L"无图标", false },
		{ 24, L"TreeMissing.exe", 0, L"未安装 （双击下载）", false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "kind " << c.wKindID);
		std::wstring strName = c.pszTitle;
		strName = strName.substr(0, strName.find(L' '));
		CGameKindItem* pKind = Kind(2, c.wKindID, 1, strName.c_str(), c.pszProcess);
		ASSERT_NE(nullptr, pKind);
		EXPECT_EQ(c.dwVersion, pKind->m_dwProcessVersion);
		const Entry e = EntryOf(pKind->m_hTreeItemNormal);
		EXPECT_EQ(c.pszTitle, e.strText);
		if (c.bLogo)
		{
			EXPECT_GE(e.nImage, 12);
			EXPECT_EQ(e.nImage, (int)m_pTree->GetGameImageIndex(c.wKindID));
			// The logo's inside is blue, its border the key colour (drawn transparent).
			DibTarget target(18, 18, RGB(0, 255, 0));
			ImageList_Draw(m_pTree->GetImageList()->GetSafeHandle(), e.nImage, target.dc(), 0, 0, ILD_TRANSPARENT);
			::GdiFlush();
			const COLORREF crInside = target.At(9, 9);
			EXPECT_LE(GetRValue(crInside), 8);
			EXPECT_LE(GetGValue(crInside), 8);
			EXPECT_GE(GetBValue(crInside), 240);
			EXPECT_EQ(RGB(0, 255, 0), target.At(0, 0));
		}
		else
		{
			EXPECT_EQ(6, e.nImage);
			EXPECT_EQ(6, (int)m_pTree->GetGameImageIndex(c.wKindID));
		}
	}
	// One logo per kind: a kind's later updates reuse its image.
	const int nImages = m_pTree->GetImageList()->GetImageCount();
	m_pData->UpdateGameKindVersion(21);
	m_pData->SetKindOnLineCount(21, 5);
	EXPECT_EQ(nImages, m_pTree->GetImageList()->GetImageCount());
}

TEST_F(GameTreeTest, ProcessNamesThatAreNoPlainProgramGetNoLogo)
{
	// Each name would reach a program with a logo if it were used as it stands; the tree opens
	// none of them, even when the kind is taken for installed.
	Type(2, 1, L"棋牌");
	PlaceClient(LOGO_CLIENT, L"sub\\TreeLogo.exe");
	PlaceClient(LOGO_CLIENT, L"TreeLogo.dll");
	PlaceClient(LOGO_CLIENT, L"Tree Logo.exe");
	PlaceClient(LOGO_CLIENT, L"TreeLogo.exe");
	WCHAR szWork[MAX_PATH] = L"";
	CQXService::GetWorkDirectory(szWork, MAX_PATH);
	std::wstring strFolder = szWork;
	strFolder = strFolder.substr(strFolder.find_last_of(L'\\') + 1);
	const std::wstring strUp = L"..\\" + strFolder + L"\\TreeLogo.exe";
	const std::wstring strFull = WorkFile(L"TreeLogo.exe");
	const std::wstring names[] = { L"sub\\TreeLogo.exe", L"sub/TreeLogo.exe", strUp, L"TreeLogo.dll",
		L"Tree Logo.exe", L"\"TreeLogo.exe\"", strFull.size() < LEN_PROCESS_NAME ? strFull : L"C:TreeLogo.exe" };
	WORD wKindID = 30;
	for (const std::wstring& name : names)
	{
		SCOPED_TRACE(testing::Message() << "name of " << name.size() << " characters, kind " << wKindID);
		CGameKindItem* pKind = Kind(2, wKindID, 1, L"坏名字", name.c_str());
		ASSERT_NE(nullptr, pKind);
		EXPECT_EQ(L"坏名字 （双击下载）", EntryOf(pKind->m_hTreeItemNormal).strText);
		pKind->m_dwProcessVersion = kLogoVersion;
		m_pTree->OnGameItemUpdate(pKind);
		const Entry e = EntryOf(pKind->m_hTreeItemNormal);
		EXPECT_EQ(L"坏名字", e.strText);
		EXPECT_EQ(6, e.nImage);
		EXPECT_EQ(6, (int)m_pTree->GetGameImageIndex(wKindID));
		++wKindID;
	}
	EXPECT_EQ(12, m_pTree->GetImageList()->GetImageCount());
}

TEST_F(GameTreeTest, WaitingEntryGivesWayToRoomsOrSaysThereAreNone)
{
	// Through the mission's reading of the list: kind 50 is a recent game (read from the file),
	// so it has a copy with its own waiting entry.
	DropTree();
	const WORD wRecent[] = { 50 };
	WriteWholeFile(WorkFile(L"ConstantlyPlayGame.dcw"), wRecent, sizeof(wRecent));
	MakeTree();
	ASSERT_TRUE(m_pMission->ReadRecords(GP_SUB_LIST_TYPE, std::vector<tagGameType>{ TypeRecord(2, 1, L"棋牌") }));
	ASSERT_TRUE(m_pMission->ReadRecords(GP_SUB_LIST_KIND, std::vector<tagGameKind>{
		KindRecord(2, 50, 1, L"空游戏", L"TreeMissing.exe"), KindRecord(2, 51, 2, L"有房间", L"TreeMissing.exe"),
		KindRecord(2, 52, 3, L"有节点", L"TreeMissing.exe") }));
	CGameKindItem* pEmpty = m_pData->SearchGameKind(50);
	CGameKindItem* pRooms = m_pData->SearchGameKind(51);
	CGameKindItem* pNodes = m_pData->SearchGameKind(52);
	ASSERT_TRUE(pEmpty && pRooms && pNodes);
	for (CGameKindItem* pKind : { pEmpty, pRooms, pNodes })
		EXPECT_EQ((std::vector<std::wstring>{ kWaiting }), TextsOf(pKind->m_hTreeItemNormal));
	ASSERT_NE(nullptr, pEmpty->m_hTreeItemAttach);
	EXPECT_EQ((std::vector<std::wstring>{ kWaiting }), TextsOf(pEmpty->m_hTreeItemAttach));
	EXPECT_FALSE(m_pTree->IsKindItemEmpty(50));

	ASSERT_TRUE(m_pMission->ReadRecords(GP_SUB_LIST_SERVER, std::vector<tagGameServer>{ ServerRecord(51, 510, 1, L"一号房") }));
	ASSERT_TRUE(m_pMission->ReadRecords(GP_SUB_LIST_NODE, std::vector<tagGameNode>{ NodeRecord(52, 520, 1, L"新手区") }));
	const std::vector<WORD> finished = { 50, 51, 52 };
	ASSERT_TRUE(m_pMission->Read(GP_SUB_SERVER_FINISH, finished.data(), finished.size() * 2));
	EXPECT_EQ((std::vector<std::wstring>{ kEmpty }), TextsOf(pEmpty->m_hTreeItemNormal));
	EXPECT_EQ((std::vector<std::wstring>{ kEmpty }), TextsOf(pEmpty->m_hTreeItemAttach));
	EXPECT_EQ((std::vector<std::wstring>{ L"一号房" }), TextsOf(pRooms->m_hTreeItemNormal));
	EXPECT_EQ((std::vector<std::wstring>{ L"新手区" }), TextsOf(pNodes->m_hTreeItemNormal));
	// A room leaving its kind leaves it without children, which the frame asks about.
	m_pData->DeleteGameServer(510);
	EXPECT_TRUE(m_pTree->IsKindItemEmpty(51));
	EXPECT_FALSE(m_pTree->IsKindItemEmpty(50));
	EXPECT_FALSE(m_pTree->IsKindItemEmpty(99));
}

TEST_F(GameTreeTest, ListFinishedOpensTheTypesAndAsksForOnlineCounts)
{
	ASSERT_TRUE(m_pMission->ReadRecords(GP_SUB_LIST_TYPE, std::vector<tagGameType>{
		TypeRecord(2, 1, L"棋牌"), TypeRecord(3, 2, L"子类型", 2) }));
	ASSERT_TRUE(m_pMission->ReadRecords(GP_SUB_LIST_KIND, std::vector<tagGameKind>{
		KindRecord(3, 60, 1, L"游戏", L"TreeMissing.exe") }));
	ASSERT_TRUE(m_pMission->ReadRecords(GP_SUB_LIST_SERVER, std::vector<tagGameServer>{
		ServerRecord(60, 601, 1, L"甲"), ServerRecord(60, 602, 2, L"乙") }));
	EXPECT_FALSE(Expanded(Root()));
	ASSERT_TRUE(m_pMission->Read(GP_SUB_LIST_FINISH, NULL, 0));
	EXPECT_TRUE(Expanded(Root()));
	EXPECT_TRUE(Expanded(m_pData->SearchGameType(2)->m_hTreeItemNormal));
	EXPECT_TRUE(Expanded(m_pData->SearchGameType(3)->m_hTreeItemNormal));
	EXPECT_FALSE(Expanded(m_pData->SearchGameKind(60)->m_hTreeItemNormal));
	// One online request with the held servers; then one every time timer 100 fires.
	ASSERT_EQ(1, m_pMission->OnLineRequests());
	std::vector<WORD> ids = m_pMission->m_Requests.back().Words;
	ASSERT_EQ(3u, ids.size());
	EXPECT_EQ(2, ids[0]);
	std::sort(ids.begin() + 1, ids.end());
	EXPECT_EQ(601, ids[1]);
	EXPECT_EQ(602, ids[2]);
	m_pTree->SendMessage(WM_TIMER, IDI_UPDATE_ONLINE_INFO, 0);
	EXPECT_EQ(2, m_pMission->OnLineRequests());
	EXPECT_TRUE(m_pMission->KindsAskedFor().empty());
}

TEST_F(GameTreeTest, ExpandingAKindAsksForItsRoomsOncePer30Seconds)
{
	Type(2, 1, L"棋牌");
	CGameKindItem* pKind = Kind(2, 70, 1, L"展开");
	m_pData->OnEventListFinish();
	m_pMission->m_Requests.clear();
	ASSERT_FALSE(Expanded(pKind->m_hTreeItemNormal));

	// A click on the text opens the kind and asks for its rooms.
	ClickAt(TextPoint(pKind->m_hTreeItemNormal));
	ASSERT_TRUE(PumpUntil([&] { return Expanded(pKind->m_hTreeItemNormal); }, 10000));
	EXPECT_EQ((std::vector<WORD>{ 70 }), m_pMission->KindsAskedFor());
	EXPECT_EQ(pKind->m_hTreeItemNormal, m_pTree->GetSelectedItem());
	EXPECT_EQ(1, pKind->m_bUpdateItem);

	// Closed and opened again within 30 seconds: no second request.
	m_pTree->Expand(pKind->m_hTreeItemNormal, TVE_COLLAPSE);
	ClickAt(TextPoint(pKind->m_hTreeItemNormal));
	ASSERT_TRUE(PumpUntil([&] { return Expanded(pKind->m_hTreeItemNormal); }, 10000));
	EXPECT_EQ((std::vector<WORD>{ 70 }), m_pMission->KindsAskedFor());

	// After 30 seconds (the request time moved back) the next opening asks again.
	m_pTree->Expand(pKind->m_hTreeItemNormal, TVE_COLLAPSE);
	pKind->m_dwUpdateTime -= 31;
	ClickAt(TextPoint(pKind->m_hTreeItemNormal));
	ASSERT_TRUE(PumpUntil([&] { return Expanded(pKind->m_hTreeItemNormal); }, 10000));
	EXPECT_EQ((std::vector<WORD>{ 70, 70 }), m_pMission->KindsAskedFor());
}

TEST_F(GameTreeTest, DoubleClickDownloadsAMissingClientOrShowsTheInstalledOne)
{
	Type(2, 1, L"棋牌");
	CGameKindItem* pKind = Kind(2, 80, 1, L"晚装", L"TreeLate.exe");
	m_pData->OnEventListFinish();
	EXPECT_EQ(L"晚装 （双击下载）", EntryOf(pKind->m_hTreeItemNormal).strText);

	// Not installed: the download is offered with the kind's name and id and no server.
	DoubleClickAt(TextPoint(pKind->m_hTreeItemNormal));
	ASSERT_TRUE(PumpUntil([&] { return !m_UnitsHost.m_DownLoads.empty(); }, 10000));
	ASSERT_EQ(1u, m_UnitsHost.m_DownLoads.size());
	EXPECT_EQ(L"晚装", m_UnitsHost.m_DownLoads[0].strName);
	EXPECT_EQ(80, m_UnitsHost.m_DownLoads[0].wKindID);
	EXPECT_EQ(0, m_UnitsHost.m_DownLoads[0].wServerID);
	// The double click does not close what its first click opened.
	EXPECT_TRUE(Expanded(pKind->m_hTreeItemNormal));

	// Installed meanwhile: the next double click shows the logo and the plain name.
	PlaceClient(LOGO_CLIENT, L"TreeLate.exe");
	DoubleClickAt(TextPoint(pKind->m_hTreeItemNormal));
	ASSERT_TRUE(PumpUntil([&] { return EntryOf(pKind->m_hTreeItemNormal).strText == L"晚装"; }, 10000));
	EXPECT_EQ(kLogoVersion, pKind->m_dwProcessVersion);
	EXPECT_GE(EntryOf(pKind->m_hTreeItemNormal).nImage, 12);
	EXPECT_EQ(1u, m_UnitsHost.m_DownLoads.size());
	// An open entry that the last click did not open is closed by a double click.
	EXPECT_FALSE(Expanded(pKind->m_hTreeItemNormal));
}

TEST_F(GameTreeTest, RightClickSelectsWithoutMenu)
{
	Type(2, 1, L"棋牌");
	CGameKindItem* pKind = Kind(2, 85, 1, L"右键");
	CGameServerItem* pServer = Server(85, 851, 1, L"右键房间");
	m_pData->OnEventListFinish();
	m_pTree->Expand(pKind->m_hTreeItemNormal, TVE_EXPAND);
	RightClickAt(TextPoint(pServer->m_hTreeItemNormal));
	ASSERT_TRUE(PumpUntil([&] { return m_pTree->GetSelectedItem() == pServer->m_hTreeItemNormal; }, 10000));
	RightClickAt(TextPoint(pKind->m_hTreeItemNormal));
	ASSERT_TRUE(PumpUntil([&] { return m_pTree->GetSelectedItem() == pKind->m_hTreeItemNormal; }, 10000));
	// No menu came up, and a right click does not open or close anything.
	EXPECT_TRUE(Expanded(pKind->m_hTreeItemNormal));
	GUITHREADINFO Info = { sizeof(Info) };
	::GetGUIThreadInfo(::GetCurrentThreadId(), &Info);
	EXPECT_EQ(0u, Info.flags & GUI_INMENUMODE);
}

TEST_F(GameTreeTest, RecentGamesKeepTheSixLatestAndTheFileFollows)
{
	Type(2, 1, L"棋牌");
	std::vector<CGameKindItem*> kinds;
	for (WORD w = 1; w <= 7; w++)
	{
		WCHAR szName[16];
		_snwprintf(szName, 16, L"游戏%u", (unsigned)w);
		kinds.push_back(Kind(2, (WORD)(100 + w), w, szName));
		Server((WORD)(100 + w), (WORD)(1000 + w), 1, L"房间");
	}
	// Nothing for a kind the store does not hold.
	m_pTree->InsertRecentGame(99, NULL);
	EXPECT_TRUE(m_pTree->GetRecentGames().empty());
	EXPECT_TRUE(TextsOf(Recent()).empty());
	for (CGameKindItem* pKind : kinds) m_pTree->InsertRecentGame(pKind->m_GameKind.wKindID, pKind);
	EXPECT_EQ((std::vector<WORD>{ 107, 106, 105, 104, 103, 102 }), m_pTree->GetRecentGames());
	// Under the recent games by sort id, each with its room; the oldest is gone.
	EXPECT_EQ((std::vector<std::wstring>{ L"游戏2 （双击下载）", L"游戏3 （双击下载）", L"游戏4 （双击下载）",
		L"游戏5 （双击下载）", L"游戏6 （双击下载）", L"游戏7 （双击下载）" }), TextsOf(Recent()));
	EXPECT_EQ(nullptr, kinds[0]->m_hTreeItemAttach);
	EXPECT_EQ(nullptr, m_pData->SearchGameServer(1001)->m_hTreeItemAttach);
	for (size_t i = 1; i < kinds.size(); i++)
		EXPECT_EQ((std::vector<std::wstring>{ L"房间" }), TextsOf(kinds[i]->m_hTreeItemAttach));
	EXPECT_TRUE(Expanded(Recent()));
	// Entering a recent game again moves it to the head and changes nothing in the tree.
	m_pTree->InsertRecentGame(103, kinds[2]);
	EXPECT_EQ((std::vector<WORD>{ 103, 107, 106, 105, 104, 102 }), m_pTree->GetRecentGames());
	EXPECT_EQ(6u, TextsOf(Recent()).size());

	DropTree();
	EXPECT_EQ((std::vector<WORD>{ 103, 107, 106, 105, 104, 102 }), Words(ReadWholeFile(WorkFile(L"ConstantlyPlayGame.dcw"))));
}

TEST_F(GameTreeTest, RecentFileReadWholeAndWrittenAsSix)
{
	struct Case
	{
		std::vector<WORD> File;          // empty: no file
		std::vector<WORD> Read;
		std::vector<WORD> Written;
	};
	std::vector<WORD> longFile(70);
	for (size_t i = 0; i < longFile.size(); i++) longFile[i] = (WORD)(200 + i);
	const Case cases[] = {
		{ {}, {}, { 0, 0, 0, 0, 0, 0 } },
		{ { 3, 0, 5, 7, 0, 9, 11, 0, 13, 15 }, { 3, 5, 7, 9, 11, 13, 15 }, { 3, 5, 7, 9, 11, 13 } },
		{ { 0, 4 }, { 4 }, { 4, 0, 0, 0, 0, 0 } },
		{ longFile, std::vector<WORD>(longFile.begin(), longFile.begin() + 64),
		  std::vector<WORD>(longFile.begin(), longFile.begin() + 6) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.File.size() << " ids in the file");
		DropTree();
		::DeleteFileW(WorkFile(L"ConstantlyPlayGame.dcw").c_str());
		if (!c.File.empty()) WriteWholeFile(WorkFile(L"ConstantlyPlayGame.dcw"), c.File.data(), (DWORD)c.File.size() * 2);
		MakeTree();
		EXPECT_EQ(c.Read, m_pTree->GetRecentGames());
		DropTree();
		EXPECT_EQ(c.Written, Words(ReadWholeFile(WorkFile(L"ConstantlyPlayGame.dcw"))));
		MakeTree();
	}

	// A kind of the file gets its copy as it arrives; its rooms and the rooms of its nodes are
	// copied when it is entered again, its pages and nodes below nodes are not.
	DropTree();
	const WORD wFile[] = { 9, 7 };
	WriteWholeFile(WorkFile(L"ConstantlyPlayGame.dcw"), wFile, sizeof(wFile));
	MakeTree();
	Type(2, 1, L"棋牌");
	CGameKindItem* pSeven = Kind(2, 7, 1, L"七");
	CGameKindItem* pEight = Kind(2, 8, 2, L"八");
	EXPECT_EQ((std::vector<std::wstring>{ L"七 （双击下载）" }), TextsOf(Recent()));
	EXPECT_EQ((std::vector<std::wstring>{ kWaiting }), TextsOf(pSeven->m_hTreeItemAttach));
	Server(7, 71, 1, L"七号房");
	EXPECT_EQ((std::vector<std::wstring>{ L"七号房" }), TextsOf(pSeven->m_hTreeItemAttach));
	Server(8, 81, 2, L"八号房");
	Node(8, 82, 1, L"八号区");
	Server(8, 83, 1, L"区内房", 82);
	Node(8, 84, 1, L"区内区", 82);
	Page(85, 8, 0, 3, L"八号页");
	m_pTree->InsertRecentGame(8, pEight);
	EXPECT_EQ((std::vector<WORD>{ 8, 9, 7 }), m_pTree->GetRecentGames());
	EXPECT_EQ((std::vector<std::wstring>{ L"七 （双击下载）", L"八 （双击下载）" }), TextsOf(Recent()));
	EXPECT_EQ((std::vector<std::wstring>{ L"八号区", L"八号房" }), TextsOf(pEight->m_hTreeItemAttach));
	EXPECT_EQ((std::vector<std::wstring>{ L"区内房" }), TextsOf(m_pData->SearchGameNode(82)->m_hTreeItemAttach));
	// A room arriving later goes under the copy too; a deleted one leaves both places.
	Server(8, 86, 3, L"新房");
	EXPECT_EQ((std::vector<std::wstring>{ L"八号区", L"八号房", L"新房" }), TextsOf(pEight->m_hTreeItemAttach));
	m_pData->DeleteGameServer(81);
	EXPECT_EQ((std::vector<std::wstring>{ L"八号区", L"新房" }), TextsOf(pEight->m_hTreeItemAttach));
	EXPECT_EQ((std::vector<std::wstring>{ L"八号区", L"八号页", L"新房" }), TextsOf(pEight->m_hTreeItemNormal));
}

TEST_F(GameTreeTest, DeletedEntriesLeaveNoHandleBehind)
{
	Type(2, 1, L"棋牌");
	CGameKindItem* pKind = Kind(2, 90, 1, L"九十");
	CGameNodeItem* pNode = Node(90, 91, 1, L"区");
	CGameServerItem* pServer = Server(90, 92, 1, L"房", 91);
	m_pTree->InsertRecentGame(90, pKind);
	ASSERT_NE(nullptr, pServer->m_hTreeItemNormal);
	ASSERT_NE(nullptr, pServer->m_hTreeItemAttach);
	const UINT nBefore = m_pTree->GetCount();
	// The kind's entries go (as when the frame shows an emptied kind again): every item below
	// them forgets its entries, so that a later update touches none of the deleted ones.
	m_pTree->OnGameItemDelete(pKind);
	EXPECT_EQ(nBefore - 6, m_pTree->GetCount());
	for (CGameListItem* pItem : { (CGameListItem*)pKind, (CGameListItem*)pNode, (CGameListItem*)pServer })
	{
		EXPECT_EQ(nullptr, pItem->m_hTreeItemNormal);
		EXPECT_EQ(nullptr, pItem->m_hTreeItemAttach);
	}
	EXPECT_EQ(nullptr, pKind->m_hItemNormalUpdate);
	tagGameServer Renamed = ServerRecord(90, 92, 1, L"改名", 91);
	m_pData->InsertGameServer(&Renamed);
	m_pData->SetServerOnLineCount(92, 3);
	EXPECT_EQ(nBefore - 6, m_pTree->GetCount());
	// Shown again, the kind starts over with its waiting entry.
	m_pTree->OnGameItemInsert(pKind);
	EXPECT_EQ((std::vector<std::wstring>{ kWaiting }), TextsOf(pKind->m_hTreeItemNormal));
	EXPECT_EQ((std::vector<std::wstring>{ L"九十 （双击下载）" }), TextsOf(Recent()));
	m_pData->DeleteGameServer(92);
	EXPECT_EQ(nullptr, m_pData->SearchGameServer(92));
}

TEST_F(GameTreeTest, PaintedRowsAndPicture)
{
	Type(2, 1, L"棋牌");
	PlaceClient(LOGO_CLIENT, L"TreeLogo.exe");
	CGameKindItem* pKind = Kind(2, 95, 1, L"图标游戏", L"TreeLogo.exe");
	Server(95, 951, 1, L"一号房");
	Server(95, 952, 2, L"二号房");
	m_pData->OnEventListFinish();
	m_pTree->Expand(pKind->m_hTreeItemNormal, TVE_EXPAND);
	m_pTree->SetFocus();
	m_pTree->SelectItem(m_pData->SearchGameServer(951)->m_hTreeItemNormal);
	m_Host.SetForegroundWindow();
	m_pTree->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);

	CRect rcClient;
	m_pTree->GetClientRect(&rcClient);
	DibTarget shot(rcClient.Width(), rcClient.Height());
	CRect rcSelected, rcKind, rcHot;
	m_pTree->GetItemRect(m_pData->SearchGameServer(951)->m_hTreeItemNormal, &rcSelected, TRUE);
	m_pTree->GetItemRect(pKind->m_hTreeItemNormal, &rcKind, TRUE);
	m_pTree->GetItemRect(m_pData->SearchGameServer(952)->m_hTreeItemNormal, &rcHot, TRUE);
	const int xRight = rcClient.Width() - 30;       // right of every text, left of the scroll bar
	// The hot row follows the pointer.
	kivo_test::MoveMouse(kivo_test::ScreenPoint(m_hTree, rcHot.CenterPoint().x, rcHot.CenterPoint().y));
	ASSERT_TRUE(PumpUntil([&] {
		kivo_test::CaptureClient(m_hTree, shot);
		return shot.At(xRight, rcHot.top + 5) == 0xF4E8DC;
	}, 5000));
	EXPECT_EQ(m_pData->SearchGameServer(952)->m_hTreeItemNormal, m_pTree->GetHotTreeItem());
	EXPECT_EQ(::LoadCursorW(::GetModuleHandleW(NULL), MAKEINTRESOURCEW(130)), ::GetCursor());
	kivo_test::SaveBitmap(shot, kivo_test::BesideProgram(L"game_tree.bmp"));
	// Below the last entry there is no hot entry and the default cursor.
	CRect rcLast;
	m_pTree->GetItemRect(m_pData->SearchGameServer(952)->m_hTreeItemNormal, &rcLast, FALSE);
	kivo_test::MoveMouse(kivo_test::ScreenPoint(m_hTree, 40, rcLast.bottom + 3 * SERVER_LIST_ITEM_HEIGHT));
	EXPECT_TRUE(PumpUntil([&] { return m_pTree->GetHotTreeItem() == NULL; }, 10000));
	EXPECT_NE(::LoadCursorW(::GetModuleHandleW(NULL), MAKEINTRESOURCEW(130)), ::GetCursor());

	// Rows: white with a grid line at the top of each; the selected row and the hot row filled
	// across the whole width below their line.
	for (const CRect* pRow : { &rcSelected, &rcKind, &rcHot })
	{
		EXPECT_EQ(0, pRow->top % SERVER_LIST_ITEM_HEIGHT);
		EXPECT_EQ(0xDFDFDFu, shot.At(xRight, pRow->top));
	}
	EXPECT_EQ(0xE6D0B4u, shot.At(xRight, rcSelected.top + 5));
	EXPECT_EQ(0xE6D0B4u, shot.At(2, rcSelected.bottom - 1));
	EXPECT_EQ(0xF4E8DCu, shot.At(2, rcHot.top + 5));
	EXPECT_EQ(RGB(255, 255, 255), shot.At(xRight, rcKind.top + 5));
	// The kind's logo left of its text, the expanded arrow left of that; dark text.
	const COLORREF crLogo = shot.At(rcKind.left - 3 - 9, rcKind.top + SERVER_LIST_ITEM_HEIGHT / 2);
	EXPECT_GE(GetBValue(crLogo), 240);
	EXPECT_LE(GetRValue(crLogo), 8);
	bool bArrow = false, bText = false;
	for (int x = rcKind.left - 25 - 9; x < rcKind.left - 25; x++)
		for (int y = rcKind.top + 1; y < rcKind.bottom; y++)
			bArrow = bArrow || shot.At(x, y) == RGB(110, 110, 110);
	for (int x = rcKind.left; x < rcKind.right; x++)
		for (int y = rcKind.top + 1; y < rcKind.bottom; y++)
		{
			const COLORREF cr = shot.At(x, y);
			bText = bText || (GetRValue(cr) < 80 && GetGValue(cr) < 80 && GetBValue(cr) < 80);
		}
	EXPECT_TRUE(bArrow);
	EXPECT_TRUE(bText);
}

} // namespace
