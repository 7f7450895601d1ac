// CMenu: the item calls answer as the system does, and a popup tracked for a window measures and
// draws its owner-drawn items through its own object (the measure found through the menu the
// thread is tracking), shows them, and sends the item picked with real input to the window as
// WM_COMMAND.
#include "window_test_util.h"
#include <user_input.h>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

TEST(Menu, ItemCallsAnswerAsTheSystem)
{
	CMenu menu;
	ASSERT_TRUE(menu.CreatePopupMenu());
	ASSERT_TRUE(menu.AppendMenu(MF_STRING, 100, L"打开"));
	ASSERT_TRUE(menu.AppendMenu(MF_STRING | MF_GRAYED, 101, L"Save"));
	ASSERT_TRUE(menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, 99, L"First"));
	ASSERT_TRUE(menu.InsertMenu(101, MF_BYCOMMAND | MF_STRING, 98, L"Before save"));
	ASSERT_EQ(4u, menu.GetMenuItemCount());
	EXPECT_EQ(99u, menu.GetMenuItemID(0));
	EXPECT_EQ(100u, menu.GetMenuItemID(1));
	EXPECT_EQ(98u, menu.GetMenuItemID(2));
	EXPECT_EQ(101u, menu.GetMenuItemID(3));

	CString strText = L"stale";
	EXPECT_EQ(2, menu.GetMenuString(100, strText, MF_BYCOMMAND));
	EXPECT_EQ(CString(L"打开"), strText);
	EXPECT_EQ(5, menu.GetMenuString(0, strText, MF_BYPOSITION));
	EXPECT_EQ(CString(L"First"), strText);
	EXPECT_EQ(0, menu.GetMenuString(555, strText, MF_BYCOMMAND));
	EXPECT_TRUE(strText.IsEmpty());
	TCHAR szShort[4];
	EXPECT_EQ(3, menu.GetMenuString(0, szShort, 4, MF_BYPOSITION));
	EXPECT_STREQ(L"Fir", szShort);

	// Check and enable answer the previous state; an unknown item answers -1.
	EXPECT_EQ((UINT)MF_UNCHECKED, menu.CheckMenuItem(100, MF_BYCOMMAND | MF_CHECKED));
	EXPECT_EQ((UINT)MF_CHECKED, menu.CheckMenuItem(100, MF_BYCOMMAND | MF_CHECKED));
	EXPECT_EQ(0xFFFFFFFFu, menu.CheckMenuItem(555, MF_BYCOMMAND | MF_CHECKED));
	EXPECT_EQ((UINT)MF_GRAYED, menu.EnableMenuItem(101, MF_BYCOMMAND | MF_ENABLED));
	EXPECT_EQ((UINT)MF_ENABLED, menu.EnableMenuItem(101, MF_BYCOMMAND | MF_DISABLED));
	EXPECT_EQ(0xFFFFFFFFu, menu.EnableMenuItem(555, MF_BYCOMMAND | MF_ENABLED));
	EXPECT_NE(0u, menu.GetMenuState(100, MF_BYCOMMAND) & MF_CHECKED);
	EXPECT_NE(0u, menu.GetMenuState(101, MF_BYCOMMAND) & MF_DISABLED);
	EXPECT_EQ(0xFFFFFFFFu, menu.GetMenuState(555, MF_BYCOMMAND));
	EXPECT_TRUE(menu.CheckMenuRadioItem(98, 101, 98, MF_BYCOMMAND));
	EXPECT_NE(0u, menu.GetMenuState(98, MF_BYCOMMAND) & MF_CHECKED);
	EXPECT_EQ(0u, menu.GetMenuState(100, MF_BYCOMMAND) & MF_CHECKED);

	EXPECT_TRUE(menu.SetDefaultItem(100));
	EXPECT_EQ(100u, menu.GetDefaultItem(0));
	EXPECT_EQ(1u, menu.GetDefaultItem(0, TRUE));
	EXPECT_TRUE(menu.SetDefaultItem(0, TRUE));
	EXPECT_EQ(99u, menu.GetDefaultItem(0));

	EXPECT_TRUE(menu.ModifyMenu(100, MF_BYCOMMAND | MF_STRING, 110, L"Open"));
	EXPECT_EQ(110u, menu.GetMenuItemID(1));
	menu.GetMenuString(110, strText, MF_BYCOMMAND);
	EXPECT_EQ(CString(L"Open"), strText);

	// The bitmap forms make bitmap items of the bitmap's handle.
	CBitmap bitmap;
	ASSERT_TRUE(bitmap.Attach(::CreateBitmap(8, 8, 1, 32, NULL)));
	ASSERT_TRUE(menu.AppendMenu(MF_STRING, 120, &bitmap));
	ASSERT_TRUE(menu.InsertMenu(0, MF_BYPOSITION, 121, &bitmap));
	for (UINT nID : { 120u, 121u })
	{
		MENUITEMINFO mii = { sizeof(mii) };
		mii.fMask = MIIM_FTYPE | MIIM_BITMAP;
		ASSERT_TRUE(menu.GetMenuItemInfo(nID, &mii)) << nID;
		EXPECT_TRUE((mii.fType & MFT_BITMAP) != 0 || mii.hbmpItem == (HBITMAP)bitmap.m_hObject)
			<< nID;
	}
	EXPECT_EQ(6u, menu.GetMenuItemCount());

	// RemoveMenu takes a submenu out and keeps it; DeleteMenu destroys it.
	HMENU hKept = ::CreatePopupMenu(), hGone = ::CreatePopupMenu();
	ASSERT_TRUE(menu.AppendMenu(MF_POPUP, (UINT_PTR)hKept, L"kept"));
	ASSERT_TRUE(menu.AppendMenu(MF_POPUP, (UINT_PTR)hGone, L"gone"));
	EXPECT_TRUE(menu.RemoveMenu(6, MF_BYPOSITION));
	EXPECT_TRUE(menu.DeleteMenu(6, MF_BYPOSITION));
	EXPECT_EQ(6u, menu.GetMenuItemCount());
	EXPECT_TRUE(::IsMenu(hKept));
	EXPECT_FALSE(::IsMenu(hGone));
	EXPECT_FALSE(menu.RemoveMenu(555, MF_BYCOMMAND));
	EXPECT_FALSE(menu.DeleteMenu(555, MF_BYCOMMAND));
	::DestroyMenu(hKept);
}

// The owner of the tracked popups: records the commands it receives.
class COwnerWindow : public CWnd
{
public:
	std::vector<UINT> m_commands;

protected:
	virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam)
	{
		if (lParam == 0 && HIWORD(wParam) == 0)
			m_commands.push_back(LOWORD(wParam));
		return CWnd::OnCommand(wParam, lParam);
	}
};

// What the tracked menus saw, shared with the thread that gives the input.
struct TrackTrace
{
	std::mutex lock;
	std::condition_variable changed;
	int nDrawn = 0;                          // items drawn (unselected)
	HWND hMenuWindow = NULL;                 // the window the top menu's items were drawn in
	afxtest::Sequence measured;              // "<menu>:<id>" for each measure
	bool bTrackingStateSeen = true;          // every measure saw the thread's tracking state
};

const int kItemHeight = 24;
const int kItemWidth = 90;
const COLORREF kItemFill = RGB(30, 160, 90);
const COLORREF kSelectedFill = RGB(200, 60, 30);

class CTracedMenu : public CMenu
{
public:
	CTracedMenu(TrackTrace& trace, const char* pszName) : m_trace(trace), m_name(pszName) {}

	HWND m_hOwner = NULL;
	HMENU m_hTracked = NULL;

	virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMIS)
	{
		std::lock_guard<std::mutex> guard(m_trace.lock);
		m_trace.measured.push_back(m_name + ":" + std::to_string(lpMIS->itemID));
		_AFX_THREAD_STATE* pState = AfxGetThreadState();
		if (pState->m_hTrackingWindow != m_hOwner || pState->m_hTrackingMenu != m_hTracked)
			m_trace.bTrackingStateSeen = false;
		lpMIS->itemWidth = kItemWidth;
		lpMIS->itemHeight = kItemHeight;
	}
	virtual void DrawItem(LPDRAWITEMSTRUCT lpDIS)
	{
		ASSERT_EQ((HWND)m_hMenu, lpDIS->hwndItem);
		bool bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
		HBRUSH hBrush = ::CreateSolidBrush(bSelected ? kSelectedFill : kItemFill);
		::FillRect(lpDIS->hDC, &lpDIS->rcItem, hBrush);
		::DeleteObject(hBrush);
		::GdiFlush();
		std::lock_guard<std::mutex> guard(m_trace.lock);
		if (!bSelected && m_name == "top")
		{
			m_trace.nDrawn++;
			m_trace.hMenuWindow = ::WindowFromDC(lpDIS->hDC);
		}
		m_trace.changed.notify_all();
	}

private:
	TrackTrace& m_trace;
	std::string m_name;
};

using kivo_test::SendKeys;

// A click queued in one go, for the menu's own loop to take.
void ClickAt(POINT pt) { kivo_test::QueueClick(pt); }

struct TrackCase
{
	const char* name;
	UINT nFlags;                  // beyond TPM_LEFTALIGN | TPM_TOPALIGN
	int nClickItem;               // position of the item clicked, or -1 for the keys
	std::vector<WORD> keys;
	UINT nExpectedCommand;        // 0: none
	bool bSubMeasured;            // the submenu was opened (its items measured)
};

void PrintTo(const TrackCase& tc, std::ostream* os) { *os << tc.name; }

class MenuTracking : public ::testing::TestWithParam<TrackCase> {};

TEST_P(MenuTracking, PickedItemReachesTheWindow)
{
	const TrackCase& tc = GetParam();
	COwnerWindow owner;
	ASSERT_TRUE(owner.CreateEx(WS_EX_TOPMOST, NULL, L"menu owner", WS_POPUP | WS_VISIBLE,
		CRect(200, 200, 300, 240), NULL, 0));
	owner.SetForegroundWindow();
	// The pointer away from where the popup opens, so that no item starts selected.
	::SetCursorPos(5, 5);

	TrackTrace trace;
	CTracedMenu top(trace, "top"), sub(trace, "sub");
	ASSERT_TRUE(top.CreatePopupMenu());
	ASSERT_TRUE(sub.CreatePopupMenu());
	top.m_hOwner = sub.m_hOwner = owner.m_hWnd;
	top.m_hTracked = sub.m_hTracked = top.m_hMenu;
	ASSERT_TRUE(top.AppendMenu(MF_OWNERDRAW, 500, (LPCTSTR)0x1234));
	ASSERT_TRUE(top.AppendMenu(MF_OWNERDRAW, 501, (LPCTSTR)0x1235));
	ASSERT_TRUE(top.AppendMenu(MF_POPUP | MF_STRING, (UINT_PTR)sub.m_hMenu, L"more"));
	ASSERT_TRUE(sub.AppendMenu(MF_OWNERDRAW, 601, (LPCTSTR)NULL));

	// The outer tracking state comes back after the popup closes.
	_AFX_THREAD_STATE* pState = AfxGetThreadState();
	HWND hOuterWindow = (HWND)0x5678;
	HMENU hOuterMenu = (HMENU)0x9abc;
	pState->m_hTrackingWindow = hOuterWindow;
	pState->m_hTrackingMenu = hOuterMenu;

	// The input comes from another thread once the popup shows its items.
	bool bShown = false;
	COLORREF crShown = CLR_INVALID;
	CRect rcItem;
	std::thread input([&] {
		std::unique_lock<std::mutex> guard(trace.lock);
		bShown = trace.changed.wait_for(guard, std::chrono::seconds(10),
			[&] { return trace.nDrawn >= 2; });
		HWND hMenuWindow = trace.hMenuWindow;
		guard.unlock();
		if (!bShown)
		{
			// Let the popup go so that the test fails instead of hanging.
			::PostMessage(owner.m_hWnd, WM_CANCELMODE, 0, 0);
			SendKeys({ VK_ESCAPE, VK_ESCAPE });
			return;
		}
		int nItem = tc.nClickItem >= 0 ? tc.nClickItem : 1;
		::GetMenuItemRect(NULL, top.m_hMenu, nItem, &rcItem);
		POINT pt = rcItem.CenterPoint();
		POINT ptClient = pt;
		::ScreenToClient(hMenuWindow, &ptClient);
		HDC hDC = ::GetDC(hMenuWindow);
		crShown = ::GetPixel(hDC, ptClient.x, ptClient.y);
		::ReleaseDC(hMenuWindow, hDC);
		if (tc.nClickItem >= 0)
			ClickAt(pt);
		else
			SendKeys(tc.keys);
	});

	BOOL bResult = top.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | tc.nFlags, 400, 300, &owner);
	input.join();
	EXPECT_EQ(hOuterWindow, pState->m_hTrackingWindow);
	EXPECT_EQ(hOuterMenu, pState->m_hTrackingMenu);
	pState->m_hTrackingWindow = NULL;
	pState->m_hTrackingMenu = NULL;

	ASSERT_TRUE(bShown) << "the popup did not draw its items";
	EXPECT_EQ(kItemFill, crShown);
	EXPECT_EQ(kItemHeight, rcItem.Height());
	EXPECT_GE(rcItem.Width(), kItemWidth);
	{
		std::lock_guard<std::mutex> guard(trace.lock);
		EXPECT_TRUE(trace.bTrackingStateSeen);
		afxtest::Sequence expected = { "top:500", "top:501" };
		if (tc.bSubMeasured)
			expected.push_back("sub:601");
		// Measures may repeat; each item's first measure comes in this order.
		afxtest::Sequence firsts;
		for (const std::string& item : trace.measured)
			if (std::find(firsts.begin(), firsts.end(), item) == firsts.end())
				firsts.push_back(item);
		EXPECT_SEQUENCE(expected, firsts);
	}

	if (tc.nFlags & TPM_RETURNCMD)
	{
		EXPECT_EQ((BOOL)tc.nExpectedCommand, bResult);
		afxtest::PumpPending();
		EXPECT_TRUE(owner.m_commands.empty());
	}
	else if (tc.nExpectedCommand != 0)
	{
		EXPECT_TRUE(afxtest::PumpUntil([&] { return !owner.m_commands.empty(); }));
		EXPECT_EQ(std::vector<UINT>{ tc.nExpectedCommand }, owner.m_commands);
	}
	else
	{
		// Without TPM_RETURNCMD the answer is the call's success, not whether an item was
		// picked.
		EXPECT_TRUE(bResult);
		afxtest::PumpPending();
		EXPECT_TRUE(owner.m_commands.empty());
	}
	sub.Detach();
	owner.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuTracking, ::testing::Values(
	TrackCase{ "ClickSecondItem", 0, 1, {}, 501, false },
	TrackCase{ "ClickFirstItem", 0, 0, {}, 500, false },
	TrackCase{ "KeysSecondItem", 0, -1, { VK_DOWN, VK_DOWN, VK_RETURN }, 501, false },
	TrackCase{ "KeysIntoSubmenu", 0, -1, { VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN },
		601, true },
	TrackCase{ "EscapePicksNothing", 0, -1, { VK_ESCAPE }, 0, false },
	TrackCase{ "ReturnCommandInsteadOfMessage", TPM_RETURNCMD, 1, {}, 501, false }),
	[](const ::testing::TestParamInfo<TrackCase>& info) { return std::string(info.param.name); });

} // namespace
