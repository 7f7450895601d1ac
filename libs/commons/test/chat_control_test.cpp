// The chat target bar: its history of targets and what its owner is told, the history menu and
// its commands, and the bar on the test display (layout, tiled background, target text, real
// clicks on its buttons and in its menu) with a picture kept beside the test programs
// ("commons_chat_bar.bmp") and checked.
#include "commons_ui_test.h"
#include <RosterInterface.h>
#include <BitImage.h>
#include <memory>
#include <vector>

using namespace commons_test;

namespace {

// User items of Roster.dll, made and released by the test.
class Users
{
public:
	// Looks the user up by id first, so a nickname counts only on the call that creates the user.
	// Later calls with the id alone return the same pointer, which lets tests compare the bar's
	// pointers with those from here.
	IClientUserItem* Get(DWORD dwUserID, LPCWSTR pszNickName = NULL)
	{
		for (IClientUserItem* p : m_Items)
			if (p->GetUserID() == dwUserID) return p;
		IClientUserItem* p = static_cast<IClientUserItem*>(
			CreateClientUserItem(IID_IClientUserItem, VER_IClientUserItem));
		tagUserInfo* pInfo = p->GetUserInfo();
		pInfo->dwUserID = dwUserID;
		// lstrcpynW copies at most LEN_NICKNAME - 1 characters and always ends the string, so a
		// longer name is cut to fit the item's array.
		if (pszNickName != NULL) lstrcpynW(pInfo->szNickName, pszNickName, LEN_NICKNAME);
		else wsprintfW(pInfo->szNickName, L"玩家%lu", dwUserID);
		m_Items.push_back(p);
		return p;
	}
	// Releases each item once. A bar that was given these items must be gone by then, so the tests
	// declare their Users before the bar: locals and members are destroyed in reverse order.
	~Users() { for (IClientUserItem* p : m_Items) p->Release(); }

private:
	std::vector<IClientUserItem*> m_Items;
};

// What the owner is told: every target, by user id (0 for NULL).
class Sink : public IChatControlSink
{
public:
	virtual VOID OnChangeChatTarget(IClientUserItem* pIClientUserItem)
	{
		// Stores the id and not the pointer, so the record can still be compared after a user is
		// forgotten. Since 0 stands for NULL, the tests number their users from 1.
		m_Targets.push_back(pIClientUserItem != NULL ? pIClientUserItem->GetUserID() : 0);
	}
	std::vector<DWORD> m_Targets;
};

std::vector<DWORD> HistoryIDs(CWndChatControl& bar)
{
	std::vector<DWORD> ids;
	for (INT_PTR i = 0; i < bar.GetHistoryCount(); i++) ids.push_back(bar.GetHistoryUserItem(i)->GetUserID());
	return ids;
}

// One item of a menu as the player sees it.
struct MenuLine
{
	UINT nID;
	bool bSeparator;
	bool bGrayed;
	std::wstring text;
	bool operator==(const MenuLine& o) const
	{
		return nID == o.nID && bSeparator == o.bSeparator && bGrayed == o.bGrayed && text == o.text;
	}
};

// Lets a failed comparison print the menu lines readably. It has to stay in MenuLine's namespace
// for the test library to find it. The narrowing to CStringA affects the message only; comparisons
// use the wide text.
std::ostream& operator<<(std::ostream& os, const MenuLine& l)
{
	return os << "{" << l.nID << (l.bSeparator ? " separator" : "") << (l.bGrayed ? " grayed" : "") << " \""
		<< CStringA(l.text.c_str()).GetString() << "\"}";
}

// Reads the texts through the skin item objects that the menu's item data points to, so the menu
// and its items must still be alive during the call. The result holds copies and may outlive them.
std::vector<MenuLine> ReadMenu(HMENU hMenu)
{
	std::vector<MenuLine> lines;
	const int nCount = ::GetMenuItemCount(hMenu);
	for (int i = 0; i < nCount; i++)
	{
		MENUITEMINFOW info = {};
		info.cbSize = sizeof(info);
		info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_DATA;
		::GetMenuItemInfoW(hMenu, UINT(i), TRUE, &info);
		MenuLine line = { info.wID, false, (info.fState & MFS_GRAYED) != 0, L"" };
		const CSkinMenuItem* pItem = reinterpret_cast<const CSkinMenuItem*>(info.dwItemData);
		// The type is checked before the cast to CSkinMenuString below, as only string items have
		// that layout. An item without data keeps an empty text and counts as no separator.
		if (pItem != NULL && pItem->m_MenuItemType == MenuItemType_Separator) line.bSeparator = true;
		if (pItem != NULL && pItem->m_MenuItemType == MenuItemType_String)
			line.text = static_cast<const CSkinMenuString*>(pItem)->m_strString.GetString();
		lines.push_back(line);
	}
	return lines;
}

// The command id carries the entry's place in the menu: Talk(2, ...) expects
// IDM_SELECT_CHAT_TARGET + 2. The places count from 0 with the oldest user shown.
MenuLine Talk(UINT nIndex, LPCWSTR pszNick)
{
	return { IDM_SELECT_CHAT_TARGET + nIndex, false, false, std::wstring(L"与 [ ") + pszNick + L" ] 交谈" };
}
MenuLine Cancel(LPCWSTR pszNick)
{
	return { IDM_CANCEL_CHAT_TARGET, false, false, std::wstring(L"取消与 [ ") + pszNick + L" ] 交谈" };
}
const MenuLine SEPARATOR = { 0, true, false, L"" };
const MenuLine NO_HISTORY = { 0, false, true, L"没有历史聊天对象" };

// ---------------------------------------------------------------------------------------------
// The history and the owner's notices (no window needed)

// A step: set a user (id > 0), set no one (0), or forget a user (negative id).
struct HistoryCase
{
	const char* name;
	std::vector<int> steps;
	std::vector<DWORD> history;    // after the steps, oldest first
	DWORD dwTarget;                // 0: none
	std::vector<DWORD> told;       // what the sink heard, in order
};

TEST(ChatControlHistory, StepsLeaveTheHistoryTargetAndNotices)
{
	// A 0 among the notices is a call with NULL. So { 1, 2, -2 } expects { 1, 2, 0 }: two targets
	// set, then the bar reports that the target is gone. In the case that moves user 1 to the end,
	// 1 leaves its old place first, so eight entries remain and 2 is not pushed out.
	const HistoryCase cases[] = {
		{ "no target at the start", {}, {}, 0, {} },
		{ "nine targets keep the last eight", { 1, 2, 3, 4, 5, 6, 7, 8, 9 },
			{ 2, 3, 4, 5, 6, 7, 8, 9 }, 9, { 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
		{ "a user already there moves to the end", { 1, 2, 3, 1 }, { 2, 3, 1 }, 1, { 1, 2, 3, 1 } },
		{ "moving a user to the end keeps eight and drops nobody", { 1, 2, 3, 4, 5, 6, 7, 8, 1 },
			{ 2, 3, 4, 5, 6, 7, 8, 1 }, 1, { 1, 2, 3, 4, 5, 6, 7, 8, 1 } },
		{ "setting the same target twice keeps one entry", { 4, 4 }, { 4 }, 4, { 4, 4 } },
		{ "no one as target keeps the history", { 1, 2, 0 }, { 1, 2 }, 0, { 1, 2, 0 } },
		{ "forgetting another user leaves the target and tells nothing", { 1, 2, -1 }, { 2 }, 2, { 1, 2 } },
		{ "forgetting the target clears it and tells no one", { 1, 2, -2 }, { 1 }, 0, { 1, 2, 0 } },
		{ "forgetting an unknown user changes nothing", { 1, -7 }, { 1 }, 1, { 1 } },
		{ "a forgotten user comes back at the end", { 1, 2, 3, -2, 2 }, { 1, 3, 2 }, 2, { 1, 2, 3, 2 } },
	};
	for (const HistoryCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		// Fresh users, sink and bar for each case, so no history or notice carries over. The bar
		// comes last and is destroyed first, while the sink and users it points to still exist.
		Users users;
		Sink sink;
		CWndChatControl bar;
		bar.SetChatControlSink(&sink);
		for (int step : c.steps)
		{
			if (step > 0) bar.SetChatTargetUser(users.Get(DWORD(step)));
			else if (step == 0) bar.SetChatTargetUser(NULL);
			else bar.DeleteUserItem(users.Get(DWORD(-step)));
		}
		EXPECT_EQ(c.history, HistoryIDs(bar));
		EXPECT_EQ(c.dwTarget, bar.GetChatTargetUserID());
		EXPECT_EQ(c.dwTarget == 0, bar.GetChatTargetUserItem() == NULL);
		// Get finds the existing item, so this checks that the bar hands back the very object it
		// was given and not merely one with the same id.
		if (c.dwTarget != 0) { EXPECT_EQ(users.Get(c.dwTarget), bar.GetChatTargetUserItem()); }
		EXPECT_EQ(c.told, sink.m_Targets);
	}
}

// Setting and forgetting a target are the two operations that would notify a sink and change what
// a window shows. Here both run with neither present, followed by a NULL user, and must still
// leave an empty state.
TEST(ChatControlHistory, WorksWithoutASinkOrAWindow)
{
	Users users;
	CWndChatControl bar;
	bar.SetChatTargetUser(users.Get(1));
	bar.DeleteUserItem(users.Get(1));
	bar.DeleteUserItem(NULL);
	EXPECT_EQ(0u, bar.GetChatTargetUserID());
	EXPECT_EQ(0, bar.GetHistoryCount());
}

// ---------------------------------------------------------------------------------------------
// The history menu and its commands

struct MenuCase
{
	const char* name;
	std::vector<DWORD> targets;    // set in turn; the last is the target
	std::vector<MenuLine> lines;
};

TEST(ChatControlMenu, ShowsTheOtherHistoryEntriesThenTheCancelEntry)
{
	// The target is the last history entry and gets no talk entry. With nine users set, the
	// history holds 2 to 9, so seven talk entries (places 0 to 6) come before the separator, and
	// user 9 appears only in the cancel entry.
	const MenuCase cases[] = {
		{ "only the target", { 1 }, { NO_HISTORY, SEPARATOR, Cancel(L"玩家1") } },
		{ "two users", { 1, 2 }, { Talk(0, L"玩家1"), SEPARATOR, Cancel(L"玩家2") } },
		{ "the target moved back to the end", { 1, 2, 3, 1 },
			{ Talk(0, L"玩家2"), Talk(1, L"玩家3"), SEPARATOR, Cancel(L"玩家1") } },
		{ "a full history", { 1, 2, 3, 4, 5, 6, 7, 8, 9 },
			{ Talk(0, L"玩家2"), Talk(1, L"玩家3"), Talk(2, L"玩家4"), Talk(3, L"玩家5"), Talk(4, L"玩家6"),
				Talk(5, L"玩家7"), Talk(6, L"玩家8"), SEPARATOR, Cancel(L"玩家9") } },
	};
	for (const MenuCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		Users users;
		CWndChatControl bar;
		for (DWORD id : c.targets) bar.SetChatTargetUser(users.Get(id));
		CSkinMenu menu;
		ASSERT_TRUE(menu.CreateMenu());
		ASSERT_TRUE(bar.BuildHistoryMenu(menu));
		EXPECT_EQ(c.lines, ReadMenu(menu.GetSafeHMenu()));
	}
}

TEST(ChatControlMenu, NoMenuWithoutATarget)
{
	Users users;
	CWndChatControl bar;
	// One menu serves both refused calls, so the final count of 0 shows that neither left a
	// partial entry behind.
	CSkinMenu empty;
	ASSERT_TRUE(empty.CreateMenu());
	EXPECT_FALSE(bar.BuildHistoryMenu(empty)) << "no history at all";
	bar.SetChatTargetUser(users.Get(1));
	bar.SetChatTargetUser(NULL);
	EXPECT_FALSE(bar.BuildHistoryMenu(empty)) << "a history but no target";
	EXPECT_EQ(0, ::GetMenuItemCount(empty.GetSafeHMenu()));
}

TEST(ChatControlMenu, NicknamesAreShownAsText)
{
	Users users;
	CWndChatControl bar;
	// The longest name the nickname array can hold with its terminator. The cancel entry must
	// contain it whole, together with the words around it.
	const std::wstring longName(LEN_NICKNAME - 1, L'名');
	bar.SetChatTargetUser(users.Get(1, L"%s%n&&"));
	bar.SetChatTargetUser(users.Get(2, longName.c_str()));
	CSkinMenu menu;
	ASSERT_TRUE(menu.CreateMenu());
	ASSERT_TRUE(bar.BuildHistoryMenu(menu));
	EXPECT_EQ((std::vector<MenuLine>{ Talk(0, L"%s%n&&"), SEPARATOR, Cancel(longName.c_str()) }),
		ReadMenu(menu.GetSafeHMenu()));
}

// A window for the bar's commands: the bar needs no display for them.
class ChatControlCommands : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Resources();
		// A popup without WS_VISIBLE: it has a handle that can receive WM_COMMAND but is not
		// shown.
		ASSERT_TRUE(m_Bar.Create(NULL, NULL, WS_POPUP, CRect(0, 0, 300, 19), NULL, 0));
		m_Bar.SetChatControlSink(&m_Sink);
	}
	// The handle is checked because a test may already have destroyed the window itself.
	void TearDown() override { if (m_Bar.GetSafeHwnd() != NULL) m_Bar.DestroyWindow(); }

	// A zero high word and a zero lParam are the form a menu pick has in WM_COMMAND. SendMessage
	// returns after the bar has handled it, so the caller can check the result at once.
	void Command(UINT nID) { m_Bar.SendMessage(WM_COMMAND, MAKEWPARAM(nID, 0), 0); }
	// Building the menu is enough to make the bar note which user each entry stands for. The menu
	// itself is destroyed on return, so later commands depend on what the bar has kept.
	void ShowMenu()
	{
		CSkinMenu menu;
		ASSERT_TRUE(menu.CreateMenu());
		ASSERT_TRUE(m_Bar.BuildHistoryMenu(menu));
	}

	Users m_Users;
	Sink m_Sink;
	// Declared after the users and the sink so that it is destroyed before them.
	CWndChatControl m_Bar;
};

TEST_F(ChatControlCommands, CancelAndSwitchCommands)
{
	for (DWORD id : { 1, 2, 3 }) m_Bar.SetChatTargetUser(m_Users.Get(id));
	// Drops the notices of the set-up, so the last check sees only those the commands cause: 1
	// from the pick and 0 from the cancel, with nothing from the pick that has no entry.
	m_Sink.m_Targets.clear();

	Command(IDM_SELECT_CHAT_TARGET + 0);
	EXPECT_EQ(1u, m_Bar.GetChatTargetUserID());
	EXPECT_EQ((std::vector<DWORD>{ 2, 3, 1 }), HistoryIDs(m_Bar));

	Command(IDM_SELECT_CHAT_TARGET + 7);   // no entry there
	EXPECT_EQ(1u, m_Bar.GetChatTargetUserID());

	Command(IDM_CANCEL_CHAT_TARGET);
	EXPECT_EQ(0u, m_Bar.GetChatTargetUserID());
	EXPECT_EQ((std::vector<DWORD>{ 2, 3, 1 }), HistoryIDs(m_Bar)) << "the history stays";
	EXPECT_EQ((std::vector<DWORD>{ 1, 0 }), m_Sink.m_Targets);
}

// The menu's entries stand for the users it showed: a user who leaves while it is up must not
// turn a pick into a talk with someone else.
TEST_F(ChatControlCommands, APickMeansTheUserTheMenuShowed)
{
	for (DWORD id : { 1, 2, 3, 4 }) m_Bar.SetChatTargetUser(m_Users.Get(id));
	ShowMenu();                              // 玩家1 at 1125, 玩家2 at 1126, 玩家3 at 1127
	m_Bar.DeleteUserItem(m_Users.Get(1));    // leaves while the menu is up
	m_Sink.m_Targets.clear();

	// After user 1 is removed the history is { 2, 3, 4 }, where place 1 holds user 3. The menu
	// showed user 2 at that place, so user 2 is the right answer; reading the live history by
	// position would give the wrong one.
	Command(IDM_SELECT_CHAT_TARGET + 1);
	EXPECT_EQ(2u, m_Bar.GetChatTargetUserID()) << "the pick of 玩家2";

	Command(IDM_SELECT_CHAT_TARGET + 0);
	EXPECT_EQ(2u, m_Bar.GetChatTargetUserID()) << "玩家1 has left: nothing to switch to";
	Command(IDM_SELECT_CHAT_TARGET + 3);
	EXPECT_EQ(2u, m_Bar.GetChatTargetUserID()) << "the menu had no entry there (the target's place)";
	EXPECT_EQ((std::vector<DWORD>{ 2 }), m_Sink.m_Targets);
}

// Unlike forgetting the target, which sends a 0, destroying the window must clear it without a
// notice. The bar object outlives its window and keeps its history.
TEST_F(ChatControlCommands, DestroyingTheWindowClearsTheTargetSilently)
{
	m_Bar.SetChatTargetUser(m_Users.Get(1));
	m_Bar.SetChatTargetUser(m_Users.Get(2));
	m_Sink.m_Targets.clear();
	m_Bar.DestroyWindow();
	EXPECT_EQ(0u, m_Bar.GetChatTargetUserID());
	EXPECT_TRUE(m_Sink.m_Targets.empty());
	EXPECT_EQ((std::vector<DWORD>{ 1, 2 }), HistoryIDs(m_Bar));
}

// ---------------------------------------------------------------------------------------------
// On the display

const COLORREF HOST_BACK = RGB(10, 200, 10);
// In the host's client coordinates. The host is 360 pixels wide, so the bar leaves 20 pixels on
// either side, and its 320 pixels hold 16 whole tiles of the 20-pixel background.
const int BAR_X = 20, BAR_Y = 30, BAR_W = 320;

class Host : public CWnd
{
public:
	Host()
	{
		// WS_CLIPCHILDREN keeps the host's green fill off the bar's area. Topmost and in the
		// foreground, the host is not covered by ordinary windows when real clicks are made and
		// pixels are read.
		CreateEx(WS_EX_TOPMOST, NULL, L"chat bar host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(200, 150, 560, 240),
			NULL, 0);
		SetForegroundWindow();
	}
	~Host() { if (GetSafeHwnd() != NULL) DestroyWindow(); }

protected:
	afx_msg BOOL OnEraseBkgnd(CDC* pDC)
	{
		CRect rc;
		GetClientRect(&rc);
		pDC->FillSolidRect(&rc, HOST_BACK);
		return TRUE;
	}
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Host, CWnd)
	ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

// Bitmap 2004 as the bar should show it, recoloured by the current skin.
struct BarImage
{
	// The recolouring happens once, here, with the skin colour in force at that moment. A test
	// that changes the skin must therefore create its BarImage afterwards.
	BarImage()
	{
		CBitImage image;
		image.LoadFromResource(CommonsModule(), 2004);
		if (!image.IsNull()) CSkinRenderManager::GetInstance()->RenderImage(image);
		cx = image.IsNull() ? 0 : image.GetWidth();
		cy = image.IsNull() ? 0 : image.GetHeight();
		// At least one pixel each way, so a bitmap that failed to load still gives a valid target
		// and shows up as cx and cy of 0, which tests can assert on.
		pixels.reset(new DibTarget(cx > 0 ? cx : 1, cy > 0 ? cy : 1));
		if (!image.IsNull()) image.BitBlt(pixels->dc(), 0, 0, SRCCOPY);
		::GdiFlush();
	}
	// Repeats the bitmap across but not down: x = 45 with a width of 20 reads column 5. It needs
	// cx above 0 and y below cy.
	COLORREF At(int x, int y) const { return pixels->At(x % cx, y); }
	int cx, cy;
	std::unique_ptr<DibTarget> pixels;
};

class ChatBarOnDisplay : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Resources();
		// Parks the pointer outside the host, whose corner is at (200, 150), so that no button is
		// drawn in a hover state.
		MoveMouse({ 5, 5 });
		ASSERT_TRUE(m_Bar.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(BAR_X, BAR_Y, BAR_X + BAR_W, BAR_Y + 40),
			&m_Host, 100));
		m_Bar.SetChatControlSink(&m_Sink);
		PumpUntil([&] { return !::GetUpdateRect(m_Bar.GetSafeHwnd(), NULL, FALSE); }, 2000);
	}

	// Gives bar client coordinates, the same as the pixels of Shot, while ButtonCentre stays in
	// screen coordinates because real mouse input needs them.
	CRect ChildRect(UINT nID)
	{
		CRect rc;
		m_Bar.GetDlgItem(nID)->GetWindowRect(&rc);
		m_Bar.ScreenToClient(&rc);
		return rc;
	}
	HWND Button(UINT nID) { return m_Bar.GetDlgItem(nID)->GetSafeHwnd(); }
	POINT ButtonCentre(UINT nID)
	{
		CRect rc;
		::GetWindowRect(Button(nID), &rc);
		return rc.CenterPoint();
	}

	// The bar's client area off the display, once what it shows has settled.
	std::unique_ptr<DibTarget> Shot()
	{
		CRect rc;
		m_Bar.GetClientRect(&rc);
		std::unique_ptr<DibTarget> shot(new DibTarget(rc.Width(), rc.Height()));
		// Paints whatever is invalid before the capture. It does not invalidate anything itself,
		// so a change that the bar fails to mark for repainting stays missing from the picture.
		m_Bar.UpdateWindow();
		kivo_test::CaptureClient(m_Bar.GetSafeHwnd(), *shot);
		return shot;
	}

	// Pixels of the client area outside both buttons and outside the rectangle that differ from
	// the tiled background.
	int Strays(const DibTarget& shot, const BarImage& back, const CRect& rcAllowed, COLORREF* pDarkest = NULL)
	{
		const CRect rcClose = ChildRect(IDC_CHAT_CONTROL_CLOSE), rcHistory = ChildRect(IDC_CHAT_CONTROL_HISTORY);
		// 3 * 255 + 1 is 766, one more than the sum of pure white, so the first differing pixel in
		// the allowed rectangle always becomes the darkest so far. If none differs, *pDarkest is
		// left as it was.
		int nStrays = 0, nDarkest = 3 * 255 + 1;
		for (int y = 0; y < shot.height(); y++)
			for (int x = 0; x < shot.width(); x++)
			{
				const CPoint pt(x, y);
				if (rcClose.PtInRect(pt) || rcHistory.PtInRect(pt)) continue;
				const COLORREF cr = shot.At(x, y);
				if (cr == back.At(x, y)) continue;
				// Pixels in the allowed rectangle are not counted but still compete for the
				// darkest colour. An empty CRect contains no point, so passing one makes every
				// difference outside the buttons a stray.
				if (rcAllowed.PtInRect(pt))
				{
					const int n = GetRValue(cr) + GetGValue(cr) + GetBValue(cr);
					if (pDarkest != NULL && n < nDarkest) { nDarkest = n; *pDarkest = cr; }
					continue;
				}
				nStrays++;
			}
		return nStrays;
	}
	int InkIn(const DibTarget& shot, const BarImage& back, const CRect& rc)
	{
		int n = 0;
		for (int y = rc.top; y < rc.bottom; y++)
			for (int x = rc.left; x < rc.right; x++)
				if (shot.At(x, y) != back.At(x, y)) n++;
		return n;
	}

	Host m_Host;
	Users m_Users;
	Sink m_Sink;
	CWndChatControl m_Bar;
};

TEST_F(ChatBarOnDisplay, TakesTheBackgroundsHeightAndPlacesItsButtons)
{
	const BarImage back;
	ASSERT_EQ(20, back.cx);
	ASSERT_EQ(19, back.cy);
	CRect rcBar;
	m_Bar.GetWindowRect(&rcBar);
	m_Host.ScreenToClient(&rcBar);
	// The bar was created 40 pixels high; it must have shrunk itself to the bitmap's 19 without
	// moving or changing its width.
	EXPECT_EQ(CRect(BAR_X, BAR_Y, BAR_X + BAR_W, BAR_Y + 19), rcBar) << "the width and place stay";

	const CRect rcHistory = ChildRect(IDC_CHAT_CONTROL_HISTORY), rcClose = ChildRect(IDC_CHAT_CONTROL_CLOSE);
	EXPECT_EQ(3, rcHistory.left);
	EXPECT_EQ(19, rcHistory.bottom);
	EXPECT_EQ(BAR_W - 3, rcClose.right);
	EXPECT_EQ(19, rcClose.bottom);
	EXPECT_GT(rcClose.Width(), 0);
	EXPECT_TRUE(::IsWindowVisible(Button(IDC_CHAT_CONTROL_CLOSE)));
	EXPECT_TRUE(::IsWindowVisible(Button(IDC_CHAT_CONTROL_HISTORY)));

	// A new width moves the close button along.
	m_Bar.SetWindowPos(NULL, 0, 0, 200, 19, SWP_NOMOVE | SWP_NOZORDER);
	EXPECT_EQ(200 - 3, ChildRect(IDC_CHAT_CONTROL_CLOSE).right);
	EXPECT_EQ(3, ChildRect(IDC_CHAT_CONTROL_HISTORY).left);
}

TEST_F(ChatBarOnDisplay, PaintsTheTiledBackgroundAndTheTargetText)
{
	// A skin colour that changes the bitmap, so that a bar drawn unrecoloured shows.
	CSkinRenderManager* pRender = CSkinRenderManager::GetInstance();
	const tagSkinRenderInfo before = pRender->GetSkinRenderInfo();
	tagSkinRenderInfo coloured = before;
	coloured.wColorH = 20;
	coloured.dRectifyS = 0.3;
	coloured.dRectifyB = -0.1;
	pRender->SetSkinRenderInfo(coloured);
	// Puts the old skin colour back from its destructor, so it also happens when an ASSERT leaves
	// the test early. The skin manager is shared, and later tests would otherwise run with this
	// colour.
	struct Restore { CSkinRenderManager* p; tagSkinRenderInfo info; ~Restore() { p->SetSkinRenderInfo(info); } }
		restore = { pRender, before };

	const BarImage back;
	ASSERT_GT(back.cx, 0);
	CBitImage raw;
	raw.LoadFromResource(CommonsModule(), 2004);
	DibTarget rawPixels(20, 19);
	raw.BitBlt(rawPixels.dc(), 0, 0, SRCCOPY);
	::GdiFlush();
	// Guards the checks that follow: if the chosen colour left the bitmap unchanged, a bar drawn
	// without recolouring would pass them too.
	EXPECT_NE(rawPixels.At(5, 10), back.At(5, 10)) << "the skin colour does not change the bitmap";

	// The bar was already painted in SetUp with the earlier skin colour, so it has to be drawn
	// again.
	m_Bar.Invalidate();
	std::unique_ptr<DibTarget> shot = Shot();
	EXPECT_EQ(0, Strays(*shot, back, CRect())) << "no target: the tiled background only";

	m_Bar.SetChatTargetUser(m_Users.Get(5, L"小明&&A"));
	shot = Shot();
	const CRect rcText(22, 6, BAR_W - 40, 19);
	COLORREF crDarkest = 0;
	EXPECT_EQ(0, Strays(*shot, back, rcText, &crDarkest)) << "drawing outside the text's rectangle";
	EXPECT_GT(InkIn(*shot, back, rcText), 40) << "no text";
	// Smoothed glyph edges are blends of the text colour and the lighter background, so the
	// darkest pixel found is the text colour itself.
	EXPECT_EQ(RGB(10, 10, 10), crDarkest) << "the text's colour";

	// The same text drawn as text (the "&&" kept, no prefixes) with the skin's font over the
	// same background: the bar must show exactly that.
	DibTarget expected(shot->width(), shot->height());
	// The background goes in first because smoothed glyph edges mix with what lies under them;
	// over any other ground the pixel comparison would fail.
	for (int y = 0; y < expected.height(); y++)
		for (int x = 0; x < expected.width(); x++) expected.Set(x, y, back.At(x, y));
	const HGDIOBJ hOld = ::SelectObject(expected.dc(), CSkinResourceManager::GetInstance()->GetDefaultFont().GetSafeHandle());
	::SetBkMode(expected.dc(), TRANSPARENT);
	::SetTextColor(expected.dc(), RGB(10, 10, 10));
	CRect rcDraw = rcText;
	::DrawTextW(expected.dc(), L"目标用户“小明&&A”", -1, &rcDraw,
		DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
	::SelectObject(expected.dc(), hOld);
	::GdiFlush();
	int nDifferent = 0;
	for (int y = rcText.top; y < rcText.bottom; y++)
		for (int x = rcText.left; x < rcText.right; x++)
			if (shot->At(x, y) != expected.At(x, y)) nDifferent++;
	EXPECT_EQ(0, nDifferent) << "the target's text is not \"目标用户“小明&&A”\" at (22, 6)";

	// Forgetting the target wipes the text at once.
	m_Bar.DeleteUserItem(m_Users.Get(5));
	shot = Shot();
	EXPECT_EQ(0, Strays(*shot, back, CRect()));
}

TEST_F(ChatBarOnDisplay, ALongNameEndsInAnEllipsisInsideItsRectangle)
{
	const BarImage back;
	m_Bar.SetChatTargetUser(m_Users.Get(6, std::wstring(LEN_NICKNAME - 1, L'长').c_str()));
	std::unique_ptr<DibTarget> shot = Shot();
	EXPECT_EQ(0, Strays(*shot, back, CRect(22, 6, BAR_W - 40, 19)));
	// Looks at the last 20 pixels of the text rectangle, x from 260 to 280. Without this, a text
	// cut far too early would still pass the check for strays.
	EXPECT_GT(InkIn(*shot, back, CRect(BAR_W - 60, 6, BAR_W - 40, 19)), 0) << "the text stops short";
}

TEST_F(ChatBarOnDisplay, CloseButtonTellsTheOwnerAndKeepsTheTarget)
{
	m_Bar.SetChatTargetUser(m_Users.Get(1));
	m_Sink.m_Targets.clear();
	ASSERT_TRUE(ClickAndWait(ButtonCentre(IDC_CHAT_CONTROL_CLOSE)));
	EXPECT_TRUE(PumpUntil([&] { return !m_Sink.m_Targets.empty(); }, 3000));
	// The button only reports: the owner gets one NULL notice, while the bar's own target stays
	// user 1, as the next check shows.
	EXPECT_EQ((std::vector<DWORD>{ 0 }), m_Sink.m_Targets);
	EXPECT_EQ(1u, m_Bar.GetChatTargetUserID());
}

// Runs a probe inside the popup menu's own loop, once the menu window is up.
// A click queued in one go, without pumping: the menu's own loop takes it.
void ClickInMenu(POINT pt) { kivo_test::QueueClick(pt); }

struct MenuProbe
{
	// A timer callback carries no pointer of the caller's, so the running probe is found through
	// this static. One probe can be active at a time, and it must be reset to NULL before the
	// probe goes out of scope.
	static MenuProbe* s_pActive;
	std::function<void(HMENU, HWND)> fnInMenu;
	bool bSeen = false;
	bool bGaveUp = false;
	DWORD dwStart = 0;

	// The timer has no window, so its messages are dispatched by whichever loop runs on the
	// thread, including the menu's own. That is how code gets to run while the click that opened
	// the menu is still being handled.
	static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
	{
		MenuProbe* p = s_pActive;
		if (p == NULL || p->bSeen || p->bGaveUp) return;
		// "#32768" is the window class the system uses for popup menus; MN_GETHMENU then asks that
		// window for its menu handle.
		HWND hMenuWnd = ::FindWindowW(L"#32768", NULL);
		HMENU hMenu = hMenuWnd != NULL && ::IsWindowVisible(hMenuWnd)
			? (HMENU)::SendMessageW(hMenuWnd, MN_GETHMENU, 0, 0) : NULL;
		if (hMenu != NULL)
		{
			// Set before the call, so that a further timer tick dispatched from inside fnInMenu
			// does not run it a second time.
			p->bSeen = true;
			p->fnInMenu(hMenu, hMenuWnd);
		}
		else if (::GetTickCount() - p->dwStart > 10000)
		{
			// After 10 seconds without a menu the probe stops looking, and this flag also ends the
			// test's own wait.
			p->bGaveUp = true;
			::EndMenu();
		}
	}
};
MenuProbe* MenuProbe::s_pActive = NULL;

TEST_F(ChatBarOnDisplay, HistoryButtonOpensTheMenuAndAPickSwitchesTheTarget)
{
	m_Bar.SetChatTargetUser(m_Users.Get(1, L"甲"));
	m_Bar.SetChatTargetUser(m_Users.Get(2, L"乙"));
	m_Bar.SetChatTargetUser(m_Users.Get(3, L"丙"));
	m_Sink.m_Targets.clear();

	std::vector<MenuLine> shown;
	MenuProbe probe;
	probe.fnInMenu = [&](HMENU hMenu, HWND) {
		// Read while the menu is up, because the item objects holding the texts belong to it. The
		// copied lines are checked after it has closed.
		shown = ReadMenu(hMenu);
		// A real click on the entry of 乙 (the second line).
		RECT rc = {};
		// The rectangle comes in screen coordinates, ready for a real click. If it cannot be had,
		// the menu is closed, since otherwise its loop would go on waiting for input.
		if (::GetMenuItemRect(NULL, hMenu, 1, &rc)) ClickInMenu({ (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 });
		else ::EndMenu();
	};
	// The start time and the active probe must both be set before the timer runs; with a start of
	// 0 the first tick could already count as a timeout.
	probe.dwStart = ::GetTickCount();
	MenuProbe::s_pActive = &probe;
	const UINT_PTR idTimer = ::SetTimer(NULL, 0, 30, &MenuProbe::OnTimer);
	Click(ButtonCentre(IDC_CHAT_CONTROL_HISTORY));
	// The 15 seconds exceed the probe's 10, so a menu that never opens ends through bGaveUp and is
	// reported by the bSeen check.
	const bool bPicked = PumpUntil([&] { return !m_Sink.m_Targets.empty() || probe.bGaveUp; }, 15000);
	::KillTimer(NULL, idTimer);
	MenuProbe::s_pActive = NULL;

	ASSERT_TRUE(probe.bSeen) << "the menu did not open";
	EXPECT_EQ((std::vector<MenuLine>{ Talk(0, L"甲"), Talk(1, L"乙"), SEPARATOR, Cancel(L"丙") }), shown);
	EXPECT_TRUE(bPicked);
	EXPECT_EQ((std::vector<DWORD>{ 2 }), m_Sink.m_Targets);
	EXPECT_EQ(2u, m_Bar.GetChatTargetUserID());
	EXPECT_EQ((std::vector<DWORD>{ 1, 3, 2 }), HistoryIDs(m_Bar));
}

TEST_F(ChatBarOnDisplay, HistoryButtonWithoutATargetOpensNothing)
{
	m_Bar.SetChatTargetUser(m_Users.Get(1));
	m_Bar.SetChatTargetUser(NULL);
	bool bMenu = false;
	MenuProbe probe;
	// Closes a menu that should not have opened, so that a failure is reported and does not leave
	// the click's handling stuck in the menu loop.
	probe.fnInMenu = [&](HMENU, HWND) { bMenu = true; ::EndMenu(); };
	probe.dwStart = ::GetTickCount();
	MenuProbe::s_pActive = &probe;
	const UINT_PTR idTimer = ::SetTimer(NULL, 0, 30, &MenuProbe::OnTimer);
	// A menu is tracked inside the handling of the click, which has ended when this returns.
	ASSERT_TRUE(ClickAndWait(ButtonCentre(IDC_CHAT_CONTROL_HISTORY)));
	::KillTimer(NULL, idTimer);
	MenuProbe::s_pActive = NULL;
	EXPECT_FALSE(bMenu);
}

TEST_F(ChatBarOnDisplay, Screenshot)
{
	const BarImage back;
	m_Bar.SetChatTargetUser(m_Users.Get(8, L"棋友小王"));
	// Taking the shot also paints the pending target text, so the window captured next is up to
	// date.
	std::unique_ptr<DibTarget> shot = Shot();
	DibTarget window(BAR_W, 19);
	Capture(m_Bar.GetSafeHwnd(), window);
	EXPECT_TRUE(SaveBitmap(window, kivo_test::BesideProgram(L"commons_chat_bar.bmp").c_str()));
	// What was kept is the bar: its background, its buttons' pictures and the target's name.
	EXPECT_EQ(0, Strays(window, back, CRect(22, 6, BAR_W - 40, 19)));
	EXPECT_GT(InkIn(window, back, CRect(22, 6, BAR_W - 40, 19)), 40);
	const CRect rcClose = ChildRect(IDC_CHAT_CONTROL_CLOSE);
	// InkIn counts pixels that differ from the tiled background, so more than 20 inside the
	// button's rectangle means that its picture was drawn there.
	EXPECT_GT(InkIn(window, back, rcClose), 20) << "the close button is not shown";
}

} // namespace
