// The message box on the test display: buttons and results by type word, Enter, Esc and
// closing, the layout measured with the font it is drawn in, the icon by pixels, the count-down
// in the caption, and one picture of the box kept beside the test programs
// ("commons_information.bmp") and checked.
#include "commons_ui_test.h"
#include <SkinDialog.h>
#include <vector>

using namespace commons_test;

namespace {

// Watches the box while it runs modally: a thread timer finds the box and calls the observer on
// every tick (onShown once, first). A box still open after the time limit is ended with the
// command id TIMED_OUT, so that a fault shows as a wrong result instead of a hang.
const UINT TIMED_OUT = 0xBEEF;

// The callback of a thread timer gets no pointer of ours, so the live watcher is kept in
// s_pCurrent and only one may exist at a time. A test builds the watcher and sets its observers
// before the call that shows the box, because that call returns only when the box has ended.
class BoxWatcher
{
public:
	std::function<void(HWND)> onShown;
	std::function<void(HWND)> onTick;
	HWND hBox = NULL;
	// Tick count taken when the box was first found, before the wait for the foreground.
	DWORD dwShownAt = 0;
	// Milliseconds counted from the watcher's construction, not from the moment the box appears.
	DWORD dwLimit = 15000;

	// hExclude is a window of this thread that must not be taken for the box, such as its owner.
	explicit BoxWatcher(HWND hExclude = NULL) : m_hExclude(hExclude)
	{
		s_pCurrent = this;
		// Without a window the timer belongs to the thread, so the box's own modal loop dispatches
		// it.
		m_uTimer = ::SetTimer(NULL, 0, 15, &BoxWatcher::TimerProc);
		m_dwStart = ::GetTickCount();
	}
	~BoxWatcher()
	{
		::KillTimer(NULL, m_uTimer);
		// KillTimer leaves a WM_TIMER already queued in place; with the pointer cleared, such a
		// late tick returns at once.
		s_pCurrent = NULL;
	}

private:
	static BOOL CALLBACK FindBox(HWND hWnd, LPARAM lParam)
	{
		BoxWatcher* pThis = reinterpret_cast<BoxWatcher*>(lParam);
		wchar_t szClass[32] = {};
		::GetClassNameW(hWnd, szClass, 32);
		// "#32770" is the system's class for dialogs. A box that is created but not yet visible is
		// passed over and found on a later tick.
		if (hWnd != pThis->m_hExclude && std::wstring(szClass) == L"#32770" && ::IsWindowVisible(hWnd))
		{
			pThis->hBox = hWnd;
			return FALSE;
		}
		return TRUE;
	}

	static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD)
	{
		BoxWatcher* pThis = s_pCurrent;
		// The wait below and the observers may dispatch messages, and with them this timer; the
		// flag keeps a nested tick from calling an observer inside another.
		if (pThis == NULL || pThis->m_bBusy) return;
		pThis->m_bBusy = true;
		// A box that has gone is looked for anew, but m_bShown keeps onShown to the first box
		// found.
		if (pThis->hBox == NULL || !::IsWindow(pThis->hBox))
		{
			pThis->hBox = NULL;
			::EnumThreadWindows(::GetCurrentThreadId(), &BoxWatcher::FindBox, reinterpret_cast<LPARAM>(pThis));
			if (pThis->hBox != NULL && !pThis->m_bShown)
			{
				pThis->m_bShown = true;
				pThis->dwShownAt = ::GetTickCount();
				// Keys and screen reads need the box in front: wait until it has come forward.
				HWND hFound = pThis->hBox;
				::SetForegroundWindow(hFound);
				PumpUntil([hFound] { return ::GetForegroundWindow() == hFound; }, 3000);
				if (pThis->onShown) pThis->onShown(pThis->hBox);
			}
		}
		// This also runs on the tick that found the box, after onShown, so a caption is recorded
		// from the start.
		if (pThis->hBox != NULL && pThis->onTick) pThis->onTick(pThis->hBox);
		// The command is posted once, and only when there is a box to end; a box found after the
		// limit is ended on the same tick.
		if (::GetTickCount() - pThis->m_dwStart > pThis->dwLimit && pThis->hBox != NULL && !pThis->m_bTimedOut)
		{
			pThis->m_bTimedOut = true;
			::PostMessageW(pThis->hBox, WM_COMMAND, TIMED_OUT, 0);
		}
		pThis->m_bBusy = false;
	}

	static BoxWatcher* s_pCurrent;
	HWND m_hExclude;
	UINT_PTR m_uTimer = 0;
	DWORD m_dwStart = 0;
	bool m_bShown = false;
	bool m_bBusy = false;
	bool m_bTimedOut = false;
};

BoxWatcher* BoxWatcher::s_pCurrent = NULL;

// The box's buttons left to right: (text, id).
std::vector<std::pair<std::wstring, UINT>> Buttons(HWND hBox)
{
	// The left edge comes first in the pair, so sorting orders the buttons by position; the child
	// windows are walked in z-order, which need not match it.
	std::vector<std::pair<int, std::pair<std::wstring, UINT>>> found;
	for (HWND hChild = ::GetWindow(hBox, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
	{
		if (!::IsWindowVisible(hChild)) continue;
		RECT rc;
		::GetWindowRect(hChild, &rc);
		found.push_back(std::make_pair(int(rc.left), std::make_pair(WindowText(hChild), UINT(::GetDlgCtrlID(hChild)))));
	}
	std::sort(found.begin(), found.end());
	std::vector<std::pair<std::wstring, UINT>> buttons;
	for (auto& f : found) buttons.push_back(f.second);
	return buttons;
}

// The text as the box measures it: its skin font, lines broken only at line breaks, every
// character shown (an ampersand too).
CSize MeasureText(HWND hBox, const wchar_t* pszText)
{
	HDC hDC = ::GetDC(hBox);
	// A fresh window DC holds the system font; measured with that, the text would not have the
	// size the layout is built on.
	HGDIOBJ hOld = ::SelectObject(hDC, Resources().GetDefaultFont().GetSafeHandle());
	RECT rc = { 0, 0, 600, 600 };
	::DrawTextW(hDC, pszText, -1, &rc, DT_CALCRECT | DT_EXPANDTABS | DT_NOCLIP | DT_WORD_ELLIPSIS | DT_NOPREFIX);
	::SelectObject(hDC, hOld);
	::ReleaseDC(hBox, hDC);
	return CSize(rc.right - rc.left, rc.bottom - rc.top);
}

// The box and its buttons painted now.
void ShowAll(HWND hBox)
{
	::RedrawWindow(hBox, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
	PumpUntil([&] { return ::GetUpdateRect(hBox, NULL, FALSE) == FALSE; }, 2000);
}

// The text is drawn in RGB(10, 10, 10); smoothed edges are lighter, but the body is light.
bool IsInk(COLORREF cr)
{
	// All three channels must be dark: (10, 10, 10) counts, while a coloured pixel such as (200,
	// 10, 10) does not.
	return GetRValue(cr) < 170 && GetGValue(cr) < 170 && GetBValue(cr) < 170;
}

// The icon as the box should draw it over its body, compared with what the display shows.
int IconMismatches(const DibTarget& shot, int y, LPCWSTR pszIcon)
{
	// The target starts in the body's colour so that the icon's transparent and smoothed pixels
	// blend to the same values as in the box.
	DibTarget expected(32, 32, CSkinDialog::m_SkinAttribute.m_crBackGround);
	::DrawIconEx(expected.dc(), 0, 0, ::LoadIconW(NULL, pszIcon), 32, 32, 0, NULL, DI_NORMAL);
	int nMismatches = 0;
	// The icon's left edge is fixed at x = 20 in the window and its top is given by the caller.
	// The count runs from 0 for an exact match to 1024.
	for (int dy = 0; dy < 32; ++dy)
		for (int dx = 0; dx < 32; ++dx)
			if (shot.At(20 + dx, y + dy) != expected.At(dx, dy)) ++nMismatches;
	return nMismatches;
}

class InformationTest : public ::testing::Test
{
protected:
	void SetUp() override { Resources(); }
};

// The buttons are listed left to right; uDefault is the id that has the focus at the start and
// that Enter returns.
struct TypeCase
{
	UINT uType;
	std::vector<std::pair<std::wstring, UINT>> buttons;
	UINT uDefault;
};

TEST_F(InformationTest, ButtonsAndResultsFollowTheTypeWord)
{
	// The lowest hex digit picks the buttons and the third one the default, counted from 0. 0x124
	// is Yes/No with default 1, so No (7); 0x324 asks for a fourth button that is not there and
	// falls back to the first, Yes (6). The unknown button sets 6 and 15 give a lone OK.
	const TypeCase cases[] = {
		{ 0x000, { { L"确定(&O)", 1 } }, 1 },
		{ 0x024, { { L"是(&Y)", 6 }, { L"否(&N)", 7 } }, 6 },
		{ 0x124, { { L"是(&Y)", 6 }, { L"否(&N)", 7 } }, 7 },
		{ 0x324, { { L"是(&Y)", 6 }, { L"否(&N)", 7 } }, 6 },
		{ 0x001, { { L"确定(&O)", 1 }, { L"取消(&C)", 2 } }, 1 },
		{ 0x101, { { L"确定(&O)", 1 }, { L"取消(&C)", 2 } }, 2 },
		{ 0x002, { { L"中止(&A)", 3 }, { L"重试(&R)", 4 }, { L"忽略(&I)", 5 } }, 3 },
		{ 0x212, { { L"中止(&A)", 3 }, { L"重试(&R)", 4 }, { L"忽略(&I)", 5 } }, 5 },
		{ 0x003, { { L"是(&Y)", 6 }, { L"否(&N)", 7 }, { L"取消(&C)", 2 } }, 6 },
		{ 0x005, { { L"重试(&R)", 4 }, { L"取消(&C)", 2 } }, 4 },
		{ 0x006, { { L"确定(&O)", 1 } }, 1 },
		{ 0x00F, { { L"确定(&O)", 1 } }, 1 },
	};
	enum Way { ENTER, ESCAPE, CLOSE, CLICK_FIRST };
	const wchar_t* wayNames[] = { L"Enter", L"Esc", L"WM_CLOSE", L"click" };
	for (const TypeCase& c : cases)
	{
		for (int way = ENTER; way <= CLICK_FIRST; ++way)
		{
			SCOPED_TRACE(::testing::Message() << "type 0x" << std::hex << c.uType << " " << wayNames[way]);
			std::vector<std::pair<std::wstring, UINT>> seen;
			UINT uFocus = 0;
			BoxWatcher watcher;
			// Buttons and focus are read before the key or click, which ends the box. GetFocus
			// works here because the timer runs on the box's own thread.
			watcher.onShown = [&](HWND hBox) {
				seen = Buttons(hBox);
				uFocus = ::GetDlgCtrlID(::GetFocus());
				if (way == ENTER) PressKey(VK_RETURN);
				else if (way == ESCAPE) PressKey(VK_ESCAPE);
				else if (way == CLOSE) ::PostMessageW(hBox, WM_CLOSE, 0, 0);
				else
				{
					RECT rc;
					HWND hFirst = ::GetDlgItem(hBox, c.buttons.front().second);
					::GetWindowRect(hFirst, &rc);
					Click(POINT{ (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 });
				}
			};
			CInformation box;
			const int nResult = box.ShowMessageBox(L"按钮", L"请选择", c.uType, 0);
			EXPECT_EQ(c.buttons, seen);
			EXPECT_EQ(c.uDefault, uFocus);
			// Esc and WM_CLOSE both answer with the last button, whatever the default: 0x002 gives
			// Ignore (5), and a lone OK box gives OK (1).
			const UINT uExpected = way == ENTER ? c.uDefault
				: way == CLICK_FIRST ? c.buttons.front().second : c.buttons.back().second;
			EXPECT_EQ(int(uExpected), nResult);
		}
	}
}

// Focus changes of the buttons reach the box as commands with a notification code; they are
// no presses.
TEST_F(InformationTest, ButtonNotificationsOtherThanClicksLeaveTheBoxOpen)
{
	BoxWatcher watcher;
	bool bVisibleAfter = false;
	// The notifications are sent, not posted, so the box has handled all three before its
	// visibility is read. Had one counted as a press, the result would be Yes or OK and not the No
	// that Esc gives.
	watcher.onShown = [&](HWND hBox) {
		HWND hYes = ::GetDlgItem(hBox, IDYES);
		::SendMessageW(hBox, WM_COMMAND, MAKEWPARAM(IDYES, BN_KILLFOCUS), LPARAM(hYes));
		::SendMessageW(hBox, WM_COMMAND, MAKEWPARAM(IDYES, BN_SETFOCUS), LPARAM(hYes));
		::SendMessageW(hBox, WM_COMMAND, MAKEWPARAM(IDOK, BN_DOUBLECLICKED), LPARAM(hYes));
		bVisibleAfter = ::IsWindowVisible(hBox) != FALSE;
		PressKey(VK_ESCAPE);
	};
	CInformation box;
	EXPECT_EQ(IDNO, box.ShowMessageBox(L"请选择", MB_YESNO, 0));
	EXPECT_TRUE(bVisibleAfter);
}

TEST_F(InformationTest, OtherCommandsEndTheBoxWithTheirId)
{
	BoxWatcher watcher;
	// The high word is 0, which equals BN_CLICKED, so the box takes this as a press although no
	// button has the id. The watcher's time limit relies on the same behaviour.
	watcher.onShown = [&](HWND hBox) { ::PostMessageW(hBox, WM_COMMAND, 1234, 0); };
	CInformation box;
	EXPECT_EQ(1234, box.ShowMessageBox(L"命令", MB_YESNO, 0));
}

struct LayoutCase
{
	const wchar_t* pszText;
	UINT uType;
};

TEST_F(InformationTest, LayoutFollowsTheMeasuredText)
{
	// Short text leaves the box at its least width, long text widens it, and three buttons widen
	// it by themselves. Percent signs would change if the text were used as a format, and
	// ampersands would vanish from the measure if taken as prefixes.
	const LayoutCase cases[] = {
		{ L"短", MB_OK },
		{ L"这是一条很长的提示文字，它的宽度一定超过一百一十八个像素，所以正文从左边开始", MB_OK },
		{ L"三个按钮", MB_YESNOCANCEL },
		{ L"第一行\n第二行比第一行长一些\n第三行", MB_OKCANCEL | MB_ICONWARNING },
		{ L"百分号 %s %d %n 原样显示", MB_OK },
		{ L"&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&&", MB_OK },
		{ L"甲&乙&&丙 &\t制表 && 等等等等等等等等等等等等", MB_YESNO },
	};
	// The sizes below are for the inside of the box; these skin borders are added to get the
	// window's size.
	const tagEncircleInfo& insets = CSkinDialog::m_SkinAttribute.m_EncircleInfoClient;
	const int T = insets.nTBorder, B = insets.nBBorder, L = insets.nLBorder, R = insets.nRBorder;
	for (const LayoutCase& c : cases)
	{
		SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
		CInformation box;
		CSize text(0, 0);
		// rcInk starts inside out, so the first ink pixel sets all four sides. If none is found,
		// left stays greater than right and the check for shown text fails.
		CRect rcWindow, rcText, rcInk(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
		std::vector<std::pair<CRect, UINT>> buttons;
		BoxWatcher watcher;
		watcher.onShown = [&](HWND hBox) {
			text = MeasureText(hBox, c.pszText);
			::GetWindowRect(hBox, &rcWindow);
			rcText = box.GetTextRect();
			for (auto& b : Buttons(hBox))
			{
				CRect rc;
				::GetWindowRect(::GetDlgItem(hBox, b.second), &rc);
				// Moved from screen to window coordinates, the ones that the text rectangle and
				// the captured picture use.
				rc.OffsetRect(-rcWindow.left, -rcWindow.top);
				buttons.push_back(std::make_pair(rc, b.second));
			}
			// Where the text's ink shows, below the caption band, right of the icon and above
			// the buttons, inside the frame.
			ShowAll(hBox);
			DibTarget shot(rcWindow.Width(), rcWindow.Height());
			Capture(hBox, shot);
			// The icon covers x 20 to 51 and the text starts at 72 or later, so a scan from 56
			// also catches text drawn too far left. The buttons start 34 pixels above the bottom
			// edge, which keeps them out of the scan.
			for (int y = T; y < rcWindow.Height() - 40; ++y)
				for (int x = 56; x < rcWindow.Width() - R; ++x)
					if (IsInk(shot.At(x, y)))
					{
						rcInk.left = std::min<LONG>(rcInk.left, x);
						// Right and bottom are one past the last ink pixel, as in a RECT, so they
						// compare directly with the text rectangle.
						rcInk.right = std::max<LONG>(rcInk.right, x + 1);
						rcInk.top = std::min<LONG>(rcInk.top, y);
						rcInk.bottom = std::max<LONG>(rcInk.bottom, y + 1);
					}
			PressKey(VK_ESCAPE);
		};
		box.ShowMessageBox(c.pszText, c.uType, 0);

		const int n = int(buttons.size());
		const int w = text.cx, h = text.cy;
		ASSERT_GT(w, 0);
		// One or two buttons need 134 or 224 pixels, so the minimum of 230 holds; three need 314.
		// The text needs its own width plus 112, so it decides the width of a one-button box from
		// 119 pixels on.
		const int W = std::max(std::max(230, 90 * n + 44), w + 112);
		EXPECT_EQ(W + L + R, rcWindow.Width());
		EXPECT_EQ(h + 84 + T + B, rcWindow.Height());
		EXPECT_EQ(T + 25, rcText.top);
		EXPECT_EQ(w, rcText.Width());
		// A box wider than its text needs centres the text in the spare room: with w = 24 and W =
		// 230 it starts at 72 + 94 / 2 = 119. In this case the rectangle also reaches T further
		// down than the text.
		if (W > w + 112)
		{
			EXPECT_EQ(72 + (W - w - 112) / 2, rcText.left);
			EXPECT_EQ(2 * T + 25 + h, rcText.bottom);
		}
		else
		{
			EXPECT_EQ(72, rcText.left);
			EXPECT_EQ(T + 25 + h, rcText.bottom);
		}
		for (int i = 0; i < n; ++i)
		{
			// Buttons stand 90 pixels apart as a centred group: with W = 230 and two buttons they
			// start at 35 and 125.
			EXPECT_EQ((W - 90 * n - 20) / 2 + 20 + 90 * i, buttons[i].first.left) << i;
			EXPECT_EQ(rcWindow.Height() - 34, buttons[i].first.top) << i;
		}
		// The text is drawn inside its rectangle.
		ASSERT_LT(rcInk.left, rcInk.right) << "no text shown";
		EXPECT_GE(rcInk.left, rcText.left);
		EXPECT_LE(rcInk.right, rcText.right);
		EXPECT_GE(rcInk.top, rcText.top);
		// Checked against the measured height, not rcText.bottom, which lies lower when the text
		// is centred.
		EXPECT_LE(rcInk.bottom, rcText.top + h);
	}
}

TEST_F(InformationTest, IconFollowsBits4To7)
{
	struct IconCase { UINT uType; LPCWSTR pszIcon; };
	// 0x00 and the unknown value 0x70 both fall back to the information icon.
	const IconCase cases[] = {
		{ 0x00, IDI_INFORMATION }, { 0x10, IDI_ERROR }, { 0x20, IDI_QUESTION },
		{ 0x30, IDI_WARNING }, { 0x40, IDI_INFORMATION }, { 0x70, IDI_INFORMATION },
	};
	for (const IconCase& c : cases)
	{
		SCOPED_TRACE(c.uType);
		CInformation box;
		// The start value -1 matches neither expectation, so the test fails if the observer never
		// ran.
		int nMismatches = -1, nOtherMismatches = -1;
		BoxWatcher watcher;
		watcher.onShown = [&](HWND hBox) {
			ShowAll(hBox);
			CRect rcWindow;
			::GetWindowRect(hBox, &rcWindow);
			DibTarget shot(rcWindow.Width(), rcWindow.Height());
			Capture(hBox, shot);
			const CRect& rcText = box.GetTextRect();
			// The icon is centred on the text rectangle's height: half of its 32 pixels lie above
			// the middle.
			const int y = (rcText.top + rcText.bottom) / 2 - 16;
			nMismatches = IconMismatches(shot, y, c.pszIcon);
			// A different icon must not match, which proves that the comparison can tell icons
			// apart.
			nOtherMismatches = IconMismatches(shot, y, c.pszIcon == IDI_ERROR ? IDI_WARNING : IDI_ERROR);
			PressKey(VK_RETURN);
		};
		box.ShowMessageBox(L"图标", c.uType, 0);
		EXPECT_EQ(0, nMismatches);
		EXPECT_GT(nOtherMismatches, 0);
	}
}

TEST_F(InformationTest, CountdownShowsTheSecondsAndClosesWithTheLastButton)
{
	std::vector<std::pair<std::wstring, DWORD>> titles;
	BoxWatcher watcher;
	// Notes each new caption with its time. The first is the plain caption, shown before the count
	// starts.
	watcher.onTick = [&](HWND hBox) {
		const std::wstring title = WindowText(hBox);
		if (titles.empty() || titles.back().first != title) titles.push_back(std::make_pair(title, ::GetTickCount()));
	};
	CInformation box;
	const int nResult = box.ShowMessageBox(L"是否继续？", MB_YESNO, 3);
	const DWORD dwClosed = ::GetTickCount();
	// Running out answers with the last button, as Esc does, and not with the default, which is
	// Yes here.
	EXPECT_EQ(IDNO, nResult);
	std::vector<std::wstring> seen;
	for (auto& t : titles) seen.push_back(t.first);
	const std::vector<std::wstring> expected = { L"系统提示", L"系统提示 （3 秒）", L"系统提示 （2 秒）",
		L"系统提示 （1 秒）" };
	ASSERT_EQ(expected, seen);
	// One second a step, and the close at the tick after the last one.
	EXPECT_GE(titles[3].second - titles[1].second, 1500u);
	// The bounds are loose because timers run late: two steps should take about 2000 ms, the last
	// one 1000 and the whole count 4000. The upper bound stays below the watcher's 15 seconds, so
	// an ending by the time limit cannot pass.
	EXPECT_GE(dwClosed - titles[3].second, 600u);
	EXPECT_GE(dwClosed - watcher.dwShownAt, 3500u);
	EXPECT_LT(dwClosed - watcher.dwShownAt, 12000u);
}

TEST_F(InformationTest, CountdownCaptionIsTextCutTo31Characters)
{
	const std::wstring longCaption(28, L'长');
	struct CaptionCase { std::wstring caption; std::wstring shown; };
	// The count adds 6 characters: 28 + 6 = 34 is cut to 31, which leaves the space, the bracket
	// and the digit. The second caption must come through unformatted, and an empty one shows the
	// count alone.
	const CaptionCase cases[] = {
		{ longCaption, (longCaption + L" （1 秒）").substr(0, 31) },
		{ L"%s%n%d%ls", L"%s%n%d%ls （1 秒）" },
		{ L"", L" （1 秒）" },
	};
	for (const CaptionCase& c : cases)
	{
		std::vector<std::wstring> titles;
		BoxWatcher watcher;
		watcher.onTick = [&](HWND hBox) {
			const std::wstring title = WindowText(hBox);
			// The empty() test lets an empty first caption be recorded too.
			if (titles.empty() || titles.back() != title) titles.push_back(title);
		};
		CInformation box;
		EXPECT_EQ(IDOK, box.ShowMessageBox(c.caption.c_str(), L"正文", MB_OK, 1));
		ASSERT_EQ(2u, titles.size());
		EXPECT_EQ(c.caption, titles[0]);
		EXPECT_EQ(c.shown, titles[1]);
	}
}

TEST_F(InformationTest, ResourceHandleReturnsToTheProgram)
{
	HINSTANCE hDuring = NULL;
	AfxSetResourceHandle(::GetModuleHandleW(L"Veneer.dll"));
	BoxWatcher watcher;
	watcher.onShown = [&](HWND) {
		hDuring = AfxGetResourceHandle();
		PressKey(VK_RETURN);
	};
	CInformation box;
	EXPECT_EQ(IDOK, box.ShowMessageBox(L"模块", MB_OK, 0));
	// The box runs with the program's own module as resource handle and leaves it set; the handle
	// in force before the call does not come back.
	EXPECT_EQ(::GetModuleHandleW(NULL), hDuring);
	EXPECT_EQ(::GetModuleHandleW(NULL), AfxGetResourceHandle());
}

TEST_F(InformationTest, ExportedFunctionsShowABoxWithoutOwner)
{
	struct Seen { std::wstring caption; HWND hOwner = NULL; };
	Seen seen;
	{
		// The block ends this watcher before the next is built; otherwise its destructor would
		// clear the pointer to the new one.
		BoxWatcher watcher;
		watcher.onShown = [&](HWND hBox) {
			seen.caption = WindowText(hBox);
			seen.hOwner = ::GetWindow(hBox, GW_OWNER);
			PressKey(VK_ESCAPE);
		};
		EXPECT_EQ(IDCANCEL, ShowInformation(L"函数", MB_OKCANCEL, 0));
	}
	EXPECT_EQ(L"系统提示", seen.caption);
	EXPECT_EQ(NULL, seen.hOwner);
	{
		BoxWatcher watcher;
		watcher.onShown = [&](HWND hBox) {
			seen.caption = WindowText(hBox);
			PressKey(VK_RETURN);
		};
		EXPECT_EQ(IDRETRY, ShowInformationEx(L"自定标题", L"函数", MB_RETRYCANCEL, 0));
	}
	EXPECT_EQ(L"自定标题", seen.caption);
}

TEST_F(InformationTest, OwnerIsDisabledWhileTheBoxIsCentredOverIt)
{
	CWnd owner;
	owner.CreateEx(0, NULL, L"owner", WS_POPUP | WS_VISIBLE, CRect(100, 100, 700, 500), NULL, 0);
	bool bOwnerEnabledDuring = true;
	CRect rcBox;
	// The owner is a visible window of the same thread, so it is named here to be passed over.
	BoxWatcher watcher(owner.GetSafeHwnd());
	watcher.onShown = [&](HWND hBox) {
		bOwnerEnabledDuring = owner.IsWindowEnabled() != FALSE;
		::GetWindowRect(hBox, &rcBox);
		PressKey(VK_RETURN);
	};
	CInformation box(&owner);
	EXPECT_EQ(IDOK, box.ShowMessageBox(L"居中", MB_OK, 0));
	EXPECT_FALSE(bOwnerEnabledDuring);
	EXPECT_TRUE(owner.IsWindowEnabled());
	// The owner spans 100 to 700 and 100 to 500, so its centre is (400, 300); one pixel is allowed
	// for halving odd sizes.
	EXPECT_LE(std::abs(rcBox.CenterPoint().x - 400), 1);
	EXPECT_LE(std::abs(rcBox.CenterPoint().y - 300), 1);
	owner.DestroyWindow();
}

// The picture of a question box with two buttons, kept and checked: the icon, the text's colour
// inside the text rectangle, and the buttons over the body.
TEST_F(InformationTest, Screenshot)
{
	CInformation box;
	bool bSaved = false;
	int nIconMismatches = -1, nTextPixels = 0;
	COLORREF crBody = 0, crButton = 0;
	BoxWatcher watcher;
	watcher.onShown = [&](HWND hBox) {
		ShowAll(hBox);
		CRect rcWindow;
		::GetWindowRect(hBox, &rcWindow);
		DibTarget shot(rcWindow.Width(), rcWindow.Height());
		Capture(hBox, shot);
		bSaved = SaveBitmap(shot, "commons_information.bmp");
		const CRect& rcText = box.GetTextRect();
		nIconMismatches = IconMismatches(shot, (rcText.top + rcText.bottom) / 2 - 16, IDI_QUESTION);
		// The rectangle starts right of the icon, so the dark pixels counted here are the text's.
		for (int y = rcText.top; y < rcText.bottom; ++y)
			for (int x = rcText.left; x < rcText.right; ++x)
				if (IsInk(shot.At(x, y))) ++nTextPixels;
		// A point 8 pixels below the text rectangle and above the buttons, where only the body
		// shows.
		crBody = shot.At(rcWindow.Width() / 2, rcText.bottom + 8);
		CRect rcButton;
		::GetWindowRect(::GetDlgItem(hBox, IDOK), &rcButton);
		crButton = shot.At(rcButton.CenterPoint().x - rcWindow.left - 20, rcButton.CenterPoint().y - rcWindow.top);
		PressKey(VK_RETURN);
	};
	EXPECT_EQ(IDOK, box.ShowMessageBox(L"退出", L"确定要退出游戏中心吗？", MB_OKCANCEL | MB_ICONQUESTION, 0));
	EXPECT_TRUE(bSaved);
	EXPECT_EQ(0, nIconMismatches);
	EXPECT_GT(nTextPixels, 20);
	EXPECT_EQ(CSkinDialog::m_SkinAttribute.m_crBackGround, crBody);
	// Equal colours would mean that the button was not painted over the body.
	EXPECT_NE(crBody, crButton);
}

} // namespace
