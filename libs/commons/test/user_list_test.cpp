// The user list on the display: its columns from the server's records, the cell texts of each
// column kind, the insert order by privilege, a comparison that holds as a strict weak order,
// thousands of users from Roster's room manager kept sorted and in step with it, and the row
// colours and marks as the display shows them (with a screenshot kept beside the programs).
#include <Commons.h>
#include <RosterInterface.h>
#include <Veneer.h>
#include <dib_target.h>
#include <screenshot.h>
#include <MessagePump.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

CSkinResourceManager& Resources()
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
	return *pResources;
}

std::string Utf8(const std::wstring& text)
{
	char szText[1024] = {};
	WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, szText, sizeof(szText), NULL, NULL);
	return szText;
}

// The control with its comparison open to the tests.
class TestUserList : public CUserListControl
{
public:
	INT Sort(IClientUserItem* a, IClientUserItem* b, WORD wColumn, bool bAscend)
	{
		return SortItemData(LPARAM(a), LPARAM(b), wColumn, bAscend);
	}
};

// A user item of Roster.dll.
struct UserSpec
{
	DWORD dwUserID;
	const wchar_t* pszNick;
	BYTE cbMaster, cbMember, cbCompanion, cbGender, cbStatus;
	WORD wTable, wChair;
	SCORE lScore;
};

struct User
{
	explicit User(const UserSpec& s)
	{
		p = static_cast<IClientUserItem*>(CreateClientUserItem(IID_IClientUserItem, VER_IClientUserItem));
		tagUserInfo* pInfo = p->GetUserInfo();
		pInfo->dwUserID = s.dwUserID;
		pInfo->dwGameID = s.dwUserID + 100000;
		lstrcpynW(pInfo->szNickName, s.pszNick, LEN_NICKNAME);
		pInfo->cbMasterOrder = s.cbMaster;
		pInfo->cbMemberOrder = s.cbMember;
		pInfo->cbGender = s.cbGender;
		pInfo->cbUserStatus = s.cbStatus;
		pInfo->wTableID = s.wTable;
		pInfo->wChairID = s.wChair;
		pInfo->UserScore.lScore = s.lScore;
		p->SetUserCompanion(s.cbCompanion);
	}
	~User() { p->Release(); }
	IClientUserItem* p;
};

tagColumnItem Column(BYTE cbKind, const wchar_t* pszTitle, BYTE cbWidth = 60)
{
	tagColumnItem Item = {};
	Item.cbColumnWidth = cbWidth;
	Item.cbDataDescribe = cbKind;
	lstrcpynW(Item.szColumnName, pszTitle, LEN_COLUMN_NAME);
	return Item;
}

// A list view of a top-level window on the display, subclassed by the control as a dialog's
// list would be.
class ListFixture : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Resources();
		m_parent.reset(new CWnd);
		ASSERT_TRUE(m_parent->CreateEx(WS_EX_TOPMOST, NULL, L"user list",
			WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(30, 30, 30 + 560, 30 + 320), NULL, 0));
	}
	void TearDown() override
	{
		for (auto& pList : m_lists)
			if (pList->GetSafeHwnd() != NULL) pList->DestroyWindow();
		m_parent->DestroyWindow();
	}
	TestUserList& Make()
	{
		m_lists.emplace_back(new TestUserList);
		HWND hList = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT |
			LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS, 5, 5, 550, 310, m_parent->GetSafeHwnd(),
			HMENU(INT_PTR(1030)), NULL, NULL);
		EXPECT_TRUE(hList != NULL);
		EXPECT_TRUE(m_lists.back()->SubclassWindow(hList));
		return *m_lists.back();
	}
	static std::vector<BYTE> Kinds(const CUserListControl& list)
	{
		std::vector<BYTE> kinds;
		for (WORD i = 0; i < list.GetDescribeCount(); i++) kinds.push_back(list.GetDataDescribe(i));
		return kinds;
	}
	static int Columns(CUserListControl& list)
	{
		return Header_GetItemCount(ListView_GetHeader(list.GetSafeHwnd()));
	}

	std::unique_ptr<CWnd> m_parent;
	std::vector<std::unique_ptr<TestUserList>> m_lists;
};

// ---------------------------------------------------------------------------------------------
// Columns

TEST_F(ListFixture, ColumnsFromTheServerRecords)
{
	// The three leading columns, locked and centred, before any description.
	TestUserList& list = Make();
	EXPECT_EQ((std::vector<BYTE>{ UD_NULL, UD_IMAGE_FLAG, UD_IMAGE_STATUS }), Kinds(list));
	EXPECT_EQ(3, Columns(list));
	EXPECT_EQ(0, list.GetColumnWidth(0));
	EXPECT_EQ(20, list.GetColumnWidth(1));
	EXPECT_EQ(3u, list.GetSkinHeaderCtrl().GetLockCount());
	EXPECT_EQ(130u, list.GetSkinHeaderCtrl().GetItemHeight());

	// From a win-rate entry on only signatures are added; a second description adds nothing.
	tagColumnItem Items[] = { Column(UD_NICKNAME, L"昵称", 90), Column(UD_GAME_LEVEL, L"等级"),
		Column(UD_SCORE, L"积分"), Column(UD_WIN_RATE, L"胜率"), Column(UD_LOST_RATE, L"输率"),
		Column(UD_UNDER_WRITE, L"签名") };
	ASSERT_TRUE(list.SetColumnDescribe(Items, 6));
	const std::vector<BYTE> described = { UD_NULL, UD_IMAGE_FLAG, UD_IMAGE_STATUS, UD_NICKNAME,
		UD_GAME_LEVEL, UD_SCORE, UD_UNDER_WRITE };
	EXPECT_EQ(described, Kinds(list));
	EXPECT_TRUE(list.SetColumnDescribe(Items, 6));
	EXPECT_EQ(described, Kinds(list));
	EXPECT_EQ(7, Columns(list));
	EXPECT_EQ(90, list.GetColumnWidth(3));
	WCHAR szTitle[32] = {};
	HDITEMW hd = {};
	hd.mask = HDI_TEXT;
	hd.pszText = szTitle;
	hd.cchTextMax = 32;
	ASSERT_TRUE(Header_GetItem(ListView_GetHeader(list.GetSafeHwnd()), 6, &hd));
	EXPECT_EQ(std::wstring(L"签名"), szTitle);
}

TEST_F(ListFixture, AtMostThirtyTwoColumnsAndTitlesCut)
{
	// Forty entries: only the first 29 are walked, even though one of them adds no column; the
	// first title fills all sixteen characters with no terminator.
	std::vector<tagColumnItem> Items;
	for (int i = 0; i < 40; i++) Items.push_back(Column(BYTE(i == 10 ? UD_USER_ID : UD_SCORE), L"c"));
	for (int i = 0; i < LEN_COLUMN_NAME; i++) Items[0].szColumnName[i] = L'A' + i;
	Items[28] = Column(UD_WIN_RATE, L"胜率");
	Items[29] = Column(UD_UNDER_WRITE, L"past");
	TestUserList& list = Make();
	ASSERT_TRUE(list.SetColumnDescribe(Items.data(), WORD(Items.size())));
	EXPECT_EQ(31, Columns(list));
	EXPECT_EQ(31, list.GetDescribeCount());
	EXPECT_EQ(UD_USER_ID, list.GetDataDescribe(13));
	EXPECT_EQ(UD_SCORE, list.GetDataDescribe(30));

	WCHAR szTitle[64] = {};
	HDITEMW hd = {};
	hd.mask = HDI_TEXT;
	hd.pszText = szTitle;
	hd.cchTextMax = 64;
	ASSERT_TRUE(Header_GetItem(ListView_GetHeader(list.GetSafeHwnd()), 3, &hd));
	EXPECT_EQ(std::wstring(L"ABCDEFGHIJKLMNO"), szTitle);

	// A list that is destroyed forgets its columns; subclassed again, it is described again.
	list.DestroyWindow();
	EXPECT_EQ(0, list.GetDescribeCount());
	HWND hList = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT |
		LVS_OWNERDRAWFIXED, 5, 5, 550, 310, m_parent->GetSafeHwnd(), NULL, NULL, NULL);
	ASSERT_TRUE(list.SubclassWindow(hList));
	tagColumnItem Nick = Column(UD_NICKNAME, L"昵称");
	ASSERT_TRUE(list.SetColumnDescribe(&Nick, 1));
	EXPECT_EQ((std::vector<BYTE>{ UD_NULL, UD_IMAGE_FLAG, UD_IMAGE_STATUS, UD_NICKNAME }), Kinds(list));

	// Without a window nothing is described.
	TestUserList loose;
	EXPECT_FALSE(loose.SetColumnDescribe(&Nick, 1));
}

// ---------------------------------------------------------------------------------------------
// Cells

TEST_F(ListFixture, CellTextsByColumnKind)
{
	TestUserList& list = Make();
	const BYTE kinds[] = { UD_GAME_ID, UD_USER_ID, UD_NICKNAME, UD_GENDER, UD_TABLE, UD_CHAIR, UD_SCORE,
		UD_WIN_COUNT, UD_PLAY_COUNT, UD_LOST_RATE, UD_GAME_LEVEL, UD_NOTE_INFO, UD_LOOKON_USER, UD_IMAGE_FLAG };
	std::vector<tagColumnItem> Items;
	for (BYTE k : kinds) Items.push_back(Column(k, L"c"));
	ASSERT_TRUE(list.SetColumnDescribe(Items.data(), WORD(Items.size())));

	IGameLevelParser* pParser = static_cast<IGameLevelParser*>(CreateGameLevelParser(IID_IGameLevelParser, VER_IGameLevelParser));
	IGameUserManager* pManager = static_cast<IGameUserManager*>(CreateGameUserManager(IID_IGameUserManager, VER_IGameUserManager));
	ASSERT_TRUE(pParser != NULL && pManager != NULL);
	list.SetMySelfUserID(7);

	// A seated player at chair 2 and two users looking on: one at his chair, one at an empty one.
	tagUserInfo Info = {};
	tagCustomFaceInfo Face = {};
	Info.dwUserID = 7; Info.dwGameID = 5007; lstrcpyW(Info.szNickName, L"自己");
	Info.cbGender = 1; Info.wTableID = 4; Info.wChairID = 2; Info.cbUserStatus = US_PLAYING;
	Info.UserScore.lScore = -12345678901LL; Info.UserScore.dwWinCount = 3; Info.UserScore.dwLostCount = 1;
	IClientUserItem* pSelf = pManager->ActiveUserItem(Info, Face, 0, L"");
	Info.dwUserID = 8; Info.dwGameID = 5008; lstrcpyW(Info.szNickName, L"看客"); Info.cbGender = 0;
	Info.cbUserStatus = US_LOOKON; Info.UserScore = tagUserScore();
	IClientUserItem* pLookon = pManager->ActiveUserItem(Info, Face, COMPANION_FRIEND, L"老朋友");
	Info.dwUserID = 9; Info.dwGameID = 5009; lstrcpyW(Info.szNickName, L"旁观"); Info.wChairID = 3;
	IClientUserItem* pLonely = pManager->ActiveUserItem(Info, Face, 0, L"");
	User free(UserSpec{ 10, L"闲人", 0, 0, 0, 0, US_FREE, INVALID_TABLE, INVALID_CHAIR, 0 });
	ASSERT_TRUE(pSelf != NULL && pLookon != NULL && pLonely != NULL);
	ASSERT_TRUE(list.SetGameUserManager(pManager));

	// The level cell is empty until a parser is set.
	ASSERT_TRUE(list.InsertDataItem(pSelf));
	EXPECT_EQ(L"", std::wstring(list.GetItemText(0, 13)));
	ASSERT_TRUE(list.SetGameLevelParser(pParser));
	list.SetServerRule(SR_HIDE_USER_LEVEL);
	ASSERT_TRUE(list.UpdateDataItem(pSelf));
	ASSERT_TRUE(list.InsertDataItem(pLookon));
	ASSERT_TRUE(list.InsertDataItem(pLonely));
	ASSERT_TRUE(list.InsertDataItem(free.p));

	const std::wstring selfLevel = pParser->GetLevelDescribe(pSelf);
	ASSERT_FALSE(selfLevel.empty());
	struct Row { IClientUserItem* p; std::vector<std::wstring> cells; };
	const Row rows[] = {
		{ pSelf, { L"5007", L"7", L"自己", L"男", L"5", L"3", L"-12345678901", L"3", L"4", L"25.00%", selfLevel, L"", L"", L"" } },
		{ pLookon, { L"5008", L"8", L"看客", L"女", L"5", L"3", L"0", L"0", L"0", L"0.00%", L"-", L"老朋友", L"自己", L"" } },
		{ pLonely, { L"5009", L"9", L"旁观", L"女", L"5", L"4", L"0", L"0", L"0", L"0.00%", L"-", L"", L"", L"" } },
		{ free.p, { L"100010", L"10", L"闲人", L"女", L"", L"", L"0", L"0", L"0", L"0.00%", L"-", L"", L"", L"" } },
	};
	for (const Row& row : rows)
	{
		LVFINDINFO Find = {};
		Find.flags = LVFI_PARAM;
		Find.lParam = LPARAM(row.p);
		const int nItem = list.FindItem(&Find, -1);
		ASSERT_GE(nItem, 0);
		for (size_t i = 0; i < row.cells.size(); i++)
			EXPECT_EQ(Utf8(row.cells[i]), Utf8(std::wstring(list.GetItemText(nItem, int(i) + 3))))
				<< Utf8(row.p->GetNickName()) << " kind " << int(kinds[i]);
	}

	// A query that fails keeps what was set; NULL clears.
	EXPECT_FALSE(list.SetGameLevelParser(pSelf));
	EXPECT_FALSE(list.SetGameUserManager(pSelf));
	EXPECT_TRUE(list.SetGameLevelParser(NULL));
	ASSERT_TRUE(list.UpdateDataItem(pSelf));
	EXPECT_EQ(L"", std::wstring(list.GetItemText(0, 13)));

	list.DestroyWindow();
	pManager->Release();
	pParser->Release();
}

TEST(UserListMarks, IconIndices)
{
	struct Case { BYTE cbMaster, cbMember, cbCompanion, cbGender, cbStatus; DWORD dwSelf; INT nFlag, nStatus; };
	const Case cases[] = {
		{ 0, 0, COMPANION_NONE, 0, US_FREE, 0, USER_STATUS_PLAIN, 0 },
		{ 0, 0, COMPANION_NONE, 0, US_NULL, 0, USER_STATUS_PLAIN, -1 },
		{ 0, 0, COMPANION_NONE, 1, US_NULL, 0, USER_STATUS_PLAIN, 5 },
		{ 0, 0, COMPANION_NONE, 1, US_OFFLINE, 0, USER_STATUS_PLAIN, 11 },
		{ 0, 0, COMPANION_NONE, 2, US_PLAYING, 0, USER_STATUS_PLAIN, 10 },
		{ 0, 0, COMPANION_NONE, 1, 7, 0, USER_STATUS_PLAIN, -1 },            // unknown status: none
		{ 0, 0, COMPANION_FRIEND, 0, US_SIT, 0, USER_STATUS_FRIEND, 1 },
		{ 3, 2, COMPANION_DETEST, 0, US_SIT, 0, USER_STATUS_DETEST, 1 },
		{ 0, 0, COMPANION_FRIEND, 0, US_SIT, 1, USER_STATUS_PLAIN, 1 },      // own: no companion mark
		{ 2, 3, COMPANION_FRIEND, 0, US_SIT, 1, 21, 1 },
		{ 4, 0, COMPANION_NONE, 0, US_SIT, 0, 23, 1 },
		{ 5, 0, COMPANION_NONE, 0, US_SIT, 0, -1, 1 },
		{ 0, 1, COMPANION_NONE, 0, US_SIT, 0, 15, 1 },
		{ 0, 5, COMPANION_BLOCKED, 0, US_SIT, 0, 19, 1 },
		{ 0, 6, COMPANION_NONE, 0, US_SIT, 0, -1, 1 },                       // no master's crown
	};
	for (const Case& c : cases)
	{
		User u(UserSpec{ 1, L"u", c.cbMaster, c.cbMember, c.cbCompanion, c.cbGender, c.cbStatus, 0, 0, 0 });
		EXPECT_EQ(c.nFlag, CUserListControl::GetFlagImageIndex(u.p, c.dwSelf))
			<< int(c.cbMaster) << "/" << int(c.cbMember) << "/" << int(c.cbCompanion);
		EXPECT_EQ(c.nStatus, CUserListControl::GetStatusImageIndex(u.p)) << int(c.cbGender) << "/" << int(c.cbStatus);
	}
}

// ---------------------------------------------------------------------------------------------
// Order

std::vector<DWORD> RowIDs(CUserListControl& list)
{
	std::vector<DWORD> ids;
	for (int i = 0; i < list.GetItemCount(); i++)
		ids.push_back(reinterpret_cast<IClientUserItem*>(list.GetItemData(i))->GetUserID());
	return ids;
}

TEST_F(ListFixture, InsertOrderByPrivilege)
{
	TestUserList& list = Make();
	tagColumnItem Nick = Column(UD_NICKNAME, L"昵称");
	ASSERT_TRUE(list.SetColumnDescribe(&Nick, 1));
	list.SetMySelfUserID(1);
	const UserSpec specs[] = {
		{ 10, L"plain", 0, 0, 0, 0, 1, 0, 0, 0 },
		{ 11, L"member2", 0, 2, 0, 0, 1, 0, 0, 0 },
		{ 12, L"friend", 0, 0, COMPANION_FRIEND, 0, 1, 0, 0, 0 },
		{ 13, L"master1", 1, 0, 0, 0, 1, 0, 0, 0 },
		{ 14, L"member2b", 0, 2, 0, 0, 1, 0, 0, 0 },
		{ 1, L"self", 0, 0, 0, 0, 1, 0, 0, 0 },                       // own: first, whatever comes
		{ 15, L"detest", 0, 0, COMPANION_DETEST, 0, 1, 0, 0, 0 },
		{ 16, L"master1 friend", 1, 0, COMPANION_FRIEND, 0, 1, 0, 0, 0 },
		{ 17, L"plain2", 0, 0, 0, 0, 1, 0, 0, 0 },
	};
	std::vector<std::unique_ptr<User>> users;
	for (const UserSpec& s : specs)
	{
		users.emplace_back(new User(s));
		ASSERT_TRUE(list.InsertDataItem(users.back()->p));
	}
	EXPECT_EQ((std::vector<DWORD>{ 1, 16, 13, 12, 11, 14, 10, 15, 17 }), RowIDs(list));
}

TEST(UserListSort, StrictWeakOrderInEveryColumnAndDirection)
{
	// Equal scores and nicknames, friends, and users of different orders under one name: the
	// comparison must be irreflexive, asymmetric and transitive, with equivalence only for the
	// same row (or for columns without a key), whatever the system's sort does with it.
	const UserSpec specs[] = {
		{ 1, L"self", 0, 0, 0, 0, 1, 0, 0, 5 },
		{ 2, L"same", 0, 0, 0, 0, 1, 0, 0, 5 },
		{ 3, L"same", 0, 0, 0, 0, 1, 0, 0, 5 },
		{ 4, L"same", 2, 0, 0, 1, 2, 1, 1, 5 },
		{ 5, L"same", 0, 3, 0, 1, 2, INVALID_TABLE, INVALID_CHAIR, -5 },
		{ 6, L"friend", 0, 0, COMPANION_FRIEND, 0, 3, 2, 0, 9 },
		{ 7, L"friend", 0, 1, COMPANION_FRIEND, 0, 3, 2, 1, 9 },
		{ 8, L"abc", 0, 0, 0, 0, 1, INVALID_TABLE, INVALID_CHAIR, 9 },
	};
	std::vector<std::unique_ptr<User>> users;
	for (const UserSpec& s : specs) users.emplace_back(new User(s));

	std::unique_ptr<CWnd> parent(new CWnd);
	ASSERT_TRUE(parent->CreateEx(0, NULL, L"sort", WS_POPUP, CRect(0, 0, 100, 100), NULL, 0));
	TestUserList list;
	HWND hList = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | LVS_REPORT | LVS_OWNERDRAWFIXED,
		0, 0, 100, 100, parent->GetSafeHwnd(), NULL, NULL, NULL);
	ASSERT_TRUE(list.SubclassWindow(hList));
	const BYTE kinds[] = { UD_NICKNAME, UD_SCORE, UD_TABLE, UD_CHAIR, UD_GENDER, UD_WIN_RATE, UD_UNDER_WRITE,
		UD_IMAGE_STATUS, UD_GAME_LEVEL, UD_LOOKON_USER };
	std::vector<tagColumnItem> Items;
	for (BYTE k : kinds) Items.push_back(Column(k, L"c"));
	ASSERT_TRUE(list.SetColumnDescribe(Items.data(), WORD(Items.size())));
	list.SetMySelfUserID(1);

	for (WORD wColumn = 0; wColumn < list.GetDescribeCount(); wColumn++)
		for (bool bAscend : { true, false })
		{
			SCOPED_TRACE(::testing::Message() << "column kind " << int(list.GetDataDescribe(wColumn)) << (bAscend ? " up" : " down"));
			auto less = [&](size_t a, size_t b) { return list.Sort(users[a]->p, users[b]->p, wColumn, bAscend) < 0; };
			const size_t n = users.size();
			for (size_t a = 0; a < n; a++)
			{
				EXPECT_EQ(0, list.Sort(users[a]->p, users[a]->p, wColumn, bAscend));
				if (a != 0) { EXPECT_TRUE(less(0, a)) << "own row first"; }
				for (size_t b = 0; b < n; b++)
				{
					const INT ab = list.Sort(users[a]->p, users[b]->p, wColumn, bAscend);
					const INT ba = list.Sort(users[b]->p, users[a]->p, wColumn, bAscend);
					EXPECT_EQ(ab, -ba) << a << " " << b;
					for (size_t c = 0; c < n; c++)
						if (less(a, b) && less(b, c)) { EXPECT_TRUE(less(a, c)) << a << " " << b << " " << c; }
				}
			}
		}

	// What the keys say: unseated users after all seated ones when ascending; friends first
	// under the nickname both ways, then the higher order.
	EXPECT_LT(list.Sort(users[1]->p, users[4]->p, 5, true), 0);
	EXPECT_GT(list.Sort(users[1]->p, users[4]->p, 5, false), 0);
	EXPECT_LT(list.Sort(users[6]->p, users[7]->p, 3, false), 0);
	EXPECT_LT(list.Sort(users[3]->p, users[4]->p, 3, true), 0);
	EXPECT_LT(list.Sort(users[3]->p, users[4]->p, 3, false), 0);
	list.DestroyWindow();
	parent->DestroyWindow();
}

// Ten thousand users of Roster's room manager: added, their scores changed, some removed; the
// list follows the manager and a real click on the score header sorts it.
TEST_F(ListFixture, TenThousandUsersInStepWithTheRoom)
{
	TestUserList& list = Make();
	tagColumnItem Items[] = { Column(UD_NICKNAME, L"昵称", 80), Column(UD_SCORE, L"积分", 80) };
	ASSERT_TRUE(list.SetColumnDescribe(Items, 2));
	list.SetMySelfUserID(1);
	IPlazaUserManager* pRoom = static_cast<IPlazaUserManager*>(CreatePlazaUserManager(IID_IPlazaUserManager, VER_IPlazaUserManager));
	ASSERT_TRUE(pRoom != NULL);

	const DWORD kUsers = 10000;
	// The room fills while the list does not paint (every visible change would repaint the
	// skinned list and its scroll bars); it paints again before it is sorted by clicks.
	list.SetRedraw(FALSE);
	for (DWORD i = 1; i <= kUsers; i++)
	{
		tagUserInfo Info = {};
		tagCustomFaceInfo Face = {};
		Info.dwUserID = i;
		_snwprintf(Info.szNickName, LEN_NICKNAME, L"user%05lu", i);
		Info.cbMemberOrder = (i % 10 == 0) ? BYTE(i % 3 + 1) : 0;
		Info.wTableID = INVALID_TABLE;
		Info.wChairID = INVALID_CHAIR;
		Info.UserScore.lScore = SCORE((i * 7919) % 5000);
		IClientUserItem* p = pRoom->ActiveUserItem(Info, Face);
		ASSERT_TRUE(p != NULL);
		ASSERT_TRUE(list.InsertDataItem(p));
	}
	for (DWORD i = 1; i <= kUsers; i++)
	{
		IClientUserItem* p = pRoom->SearchUserByUserID(i);
		tagUserScore Score = *&p->GetUserInfo()->UserScore;
		Score.lScore = SCORE((i * 104729) % 100000) - 50000;
		ASSERT_TRUE(pRoom->UpdateUserItemScore(p, &Score));
		ASSERT_TRUE(list.UpdateDataItem(p));
	}
	for (DWORD i = 3; i <= kUsers; i += 3)
	{
		IClientUserItem* p = pRoom->SearchUserByUserID(i);
		ASSERT_TRUE(list.DeleteDataItem(p));
		ASSERT_TRUE(pRoom->DeleteUserItem(p));
	}
	ASSERT_EQ(int(pRoom->GetActiveUserCount()), list.GetItemCount());
	EXPECT_EQ(1u, RowIDs(list)[0]);
	list.SetRedraw(TRUE);
	list.RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);

	// The first click sorts descending; the second ascending.
	RECT rcHeader = {};
	HWND hHeader = ListView_GetHeader(list.GetSafeHwnd());
	ASSERT_TRUE(Header_GetItemRect(hHeader, 4, &rcHeader));
	POINT pt = { (rcHeader.left + rcHeader.right) / 2, (rcHeader.top + rcHeader.bottom) / 2 };
	::ClientToScreen(hHeader, &pt);
	for (bool bAscend : { false, true })
	{
		const std::vector<DWORD> before = RowIDs(list);
		// The second click lands away from the first, so that a quick sort does not turn the
		// two into a double click.
		const int nAway = bAscend ? 2 * ::GetSystemMetrics(SM_CXDOUBLECLK) + 2 : 0;
		::SetCursorPos(pt.x + nAway, pt.y);
		INPUT inputs[2] = {};
		inputs[0].type = inputs[1].type = INPUT_MOUSE;
		inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
		inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
		::SendInput(2, inputs, sizeof(INPUT));
		auto sorted = [&] {
			for (int i = 2; i < list.GetItemCount(); i++)
			{
				IClientUserItem* a = reinterpret_cast<IClientUserItem*>(list.GetItemData(i - 1));
				IClientUserItem* b = reinterpret_cast<IClientUserItem*>(list.GetItemData(i));
				if (bAscend ? a->GetUserScore() > b->GetUserScore() : a->GetUserScore() < b->GetUserScore()) return false;
				if (a->GetUserScore() == b->GetUserScore() && a->GetUserID() > b->GetUserID()) return false;
			}
			return true;
		};
		ASSERT_TRUE(kivo_test::PumpUntil([&] { return RowIDs(list) != before && sorted(); }, 30000))
			<< (bAscend ? "ascending" : "descending");
		EXPECT_EQ(1u, RowIDs(list)[0]);
	}

	// Every row is a user of the room, once, with the room's own values.
	std::vector<bool> seen(kUsers + 1, false);
	for (int i = 0; i < list.GetItemCount(); i++)
	{
		IClientUserItem* p = reinterpret_cast<IClientUserItem*>(list.GetItemData(i));
		ASSERT_EQ(p, pRoom->SearchUserByUserID(p->GetUserID()));
		ASSERT_FALSE(seen[p->GetUserID()]);
		seen[p->GetUserID()] = true;
		WCHAR szScore[32];
		_snwprintf(szScore, 32, L"%I64d", p->GetUserScore());
		ASSERT_EQ(std::wstring(szScore), std::wstring(list.GetItemText(i, 4)));
	}
	list.DestroyWindow();
	pRoom->Release();
}

// ---------------------------------------------------------------------------------------------
// On the display

bool Near(COLORREF a, COLORREF b, int nTolerance = 10)
{
	return abs(GetRValue(a) - GetRValue(b)) <= nTolerance && abs(GetGValue(a) - GetGValue(b)) <= nTolerance &&
		abs(GetBValue(a) - GetBValue(b)) <= nTolerance;
}

TEST_F(ListFixture, RowColoursAndMarksOnTheDisplay)
{
	TestUserList& list = Make();
	TestUserList& other = Make();
	tagColumnItem Items[] = { Column(UD_NICKNAME, L"昵称", 100), Column(UD_SCORE, L"积分", 80) };
	ASSERT_TRUE(list.SetColumnDescribe(Items, 2));
	list.SetMySelfUserID(1);
	// A second list that goes away must not take the shared marks with it.
	other.DestroyWindow();
	ASSERT_EQ(USER_STATUS_COUNT, ImageList_GetImageCount(CUserListControl::m_ImageUserStatus.GetSafeHandle()));

	const UserSpec specs[] = {
		{ 1, L"自己", 0, 0, 0, 0, US_FREE, 0, 0, 100 },
		{ 2, L"管理", 1, 0, 0, 1, US_SIT, 0, 1, 50 },
		{ 3, L"会员", 0, 2, 0, 0, US_READY, 0, 2, 40 },
		{ 4, L"朋友", 0, 0, COMPANION_FRIEND, 0, US_FREE, 0, 0, 30 },
		{ 5, L"路人", 0, 0, 0, 0, US_FREE, 0, 0, 20 },
		{ 6, L"选中", 0, 0, 0, 0, US_FREE, 0, 0, 10 },
	};
	std::vector<std::unique_ptr<User>> users;
	for (const UserSpec& s : specs)
	{
		users.emplace_back(new User(s));
		ASSERT_TRUE(list.InsertDataItem(users.back()->p));
	}
	// The friend's weight puts him ahead of the member.
	ASSERT_EQ((std::vector<DWORD>{ 1, 2, 4, 3, 5, 6 }), RowIDs(list));
	list.SetItemState(5, LVIS_SELECTED, LVIS_SELECTED);

	// Other colours: the list's background follows the normal background.
	tagColorUserList Colors = list.GetColorUserList();
	Colors.crNormalBK = RGB(200, 230, 200);
	ASSERT_TRUE(list.SetColorUserList(Colors));
	EXPECT_EQ(Colors.crNormalBK, list.GetBkColor());

	struct Expect { int nRow; COLORREF crBack; int nFlagX, nFlagY; COLORREF crFlag; int nStatusX, nStatusY; COLORREF crStatus; };
	const Expect expects[] = {
		{ 0, Colors.crMyselfBK, 7, 14, RGB(120, 140, 160), 8, 12, RGB(52, 120, 196) },   // plain mark; gender 0
		{ 1, Colors.crMasterBK, -1, 0, 0, 8, 12, RGB(214, 86, 140) },                      // gender 1
		{ 3, Colors.crMemberBK, 10, 9, RGB(60, 160, 220), 15, 13, RGB(230, 160, 30) },     // member 2; ready
		{ 2, Colors.crNormalBK, 9, 8, RGB(220, 50, 80), 8, 12, RGB(52, 120, 196) },        // friend
		{ 4, Colors.crNormalBK, 7, 14, RGB(120, 140, 160), 8, 12, RGB(52, 120, 196) },
		{ 5, Colors.crSelectBK, 7, 14, RGB(120, 140, 160), 8, 12, RGB(52, 120, 196) },
	};
	HWND hParent = m_parent->GetSafeHwnd();
	RECT rcParent = {};
	::GetClientRect(hParent, &rcParent);
	DibTarget shot(rcParent.right, rcParent.bottom);
	auto At = [&](int nRow, int nColumn, int x, int y) {
		CRect rc;
		list.GetSubItemRect(nRow, nColumn, LVIR_BOUNDS, rc);
		POINT pt = { rc.left + x, rc.top + y };
		::MapWindowPoints(list.GetSafeHwnd(), hParent, &pt, 1);
		return shot.At(pt.x, pt.y);
	};
	auto shows = [&] {
		kivo_test::CaptureClient(hParent, shot);
		for (const Expect& e : expects)
		{
			if (!Near(At(e.nRow, 3, 60, 2), e.crBack, 0)) return false;
			if (e.nFlagX >= 0 && !Near(At(e.nRow, 1, e.nFlagX, e.nFlagY), e.crFlag)) return false;
			if (!Near(At(e.nRow, 2, e.nStatusX, e.nStatusY), e.crStatus)) return false;
		}
		return true;
	};
	list.RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
	const bool bShows = kivo_test::PumpUntil(shows, 10000);
	ASSERT_TRUE(kivo_test::SaveBitmap(shot, kivo_test::BesideProgram(L"commons_user_list.bmp")));
	ASSERT_TRUE(bShows);
	for (const Expect& e : expects)
	{
		EXPECT_EQ(e.crBack, At(e.nRow, 3, 60, 2)) << "row " << e.nRow;
		EXPECT_EQ(e.crBack, At(e.nRow, 1, 0, 0)) << "row " << e.nRow << " mark corner on the key colour";
		if (e.nFlagX >= 0) { EXPECT_TRUE(Near(e.crFlag, At(e.nRow, 1, e.nFlagX, e.nFlagY))) << "row " << e.nRow; }
		EXPECT_TRUE(Near(e.crStatus, At(e.nRow, 2, e.nStatusX, e.nStatusY))) << "row " << e.nRow;
	}
	// Below the rows the list shows the normal background.
	CRect rcLast;
	list.GetItemRect(5, rcLast, LVIR_BOUNDS);
	EXPECT_EQ(Colors.crNormalBK, At(5, 3, 60, rcLast.Height() + 10));
}

} // namespace
