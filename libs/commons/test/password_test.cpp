// The password field and its on-screen keyboard on the test display: a given password shown as
// stars and never put into the edit, typed text reported as typed, the keyboard's keys, Shift,
// Caps and Backspace by real clicks, the shuffle, and pictures of the field and the keyboard kept
// beside the test programs ("commons_password_control.bmp", "commons_password_keyboard.bmp") and
// checked.
#include "commons_ui_test.h"
#include <SkinDialog.h>
#include <SkinEdit.h>
#include <algorithm>
#include <set>
#include <vector>

using namespace commons_test;

namespace {

const UINT IDC_PLACEHOLDER = 1001;
const COLORREF PARENT_BACK = RGB(10, 200, 10);

const wchar_t* const ROWS[4][2] = {
	{ L"`1234567890", L"~!@#$%^&*()" },
	{ L"-=[]\\;',./", L"_+{}|:\"<>?" },
	{ L"abcdefghijklm", L"ABCDEFGHIJKLM" },
	{ L"nopqrstuvwxyz", L"NOPQRSTUVWXYZ" },
};

// A top-most parent with a bordered static placeholder that the control is subclassed onto; it
// notes the commands its children send.
class Host : public CWnd
{
public:
	Host()
	{
		CreateEx(WS_EX_TOPMOST, NULL, L"password host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
			CRect(200, 150, 560, 260), NULL, 0);
		m_hPlaceholder = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_BORDER,
			20, 20, 200, 30, m_hWnd, (HMENU)(UINT_PTR)IDC_PLACEHOLDER, NULL, NULL);
		SetForegroundWindow();
	}
	~Host() { if (GetSafeHwnd() != NULL) DestroyWindow(); }

	HWND m_hPlaceholder = NULL;
	std::vector<std::pair<UINT, UINT>> m_commands;   // (control id, notification)

protected:
	virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam)
	{
		m_commands.push_back(std::make_pair(UINT(LOWORD(wParam)), UINT(HIWORD(wParam))));
		return CWnd::OnCommand(wParam, lParam);
	}
	afx_msg BOOL OnEraseBkgnd(CDC* pDC)
	{
		CRect rc;
		GetClientRect(&rc);
		pDC->FillSolidRect(&rc, PARENT_BACK);
		return TRUE;
	}
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Host, CWnd)
	ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

bool CapsLockOn() { return (::GetKeyState(VK_CAPITAL) & 1) != 0; }

// The system's Caps Lock off, as the tests start and leave it.
void CapsLockOff()
{
	PumpUntil([] { return true; }, 0);
	if (!CapsLockOn()) return;
	PressKey(VK_CAPITAL);
	PumpUntil([] { return !CapsLockOn(); }, 3000);
}

class PasswordTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Resources();
		CapsLockOff();
		ASSERT_TRUE(m_Control.SubclassWindow(m_Host.m_hPlaceholder));
	}
	void TearDown() override { CapsLockOff(); }

	std::wstring EditText() { return WindowText(m_Control.GetPasswordEdit().GetSafeHwnd()); }
	std::wstring Password()
	{
		WCHAR sz[PASSWORD_CHARS + 1];
		return m_Control.GetUserPassword(sz);
	}
	HWND Keyboard() { return m_Control.GetPasswordKeyboard().GetSafeHwnd(); }

	bool OpenKeyboard()
	{
		CRect rc;
		m_Control.GetKeyboardButton().GetWindowRect(&rc);
		Click(rc.CenterPoint());
		return PumpUntil([&] { return Keyboard() != NULL && ::IsWindowVisible(Keyboard()); });
	}

	// A real click on a key of the keyboard; waits until the keyboard has taken it.
	void ClickKey(WORD wRow, WORD wColumn)
	{
		CPasswordKeyboard& keyboard = m_Control.GetPasswordKeyboard();
		const CRect rc = keyboard.GetKeyRect(wRow, wColumn);
		EXPECT_TRUE(ClickAndWait(ScreenPoint(Keyboard(), rc.left + 3, rc.top + 3)));
	}

	// Clicks a character key and waits for the edit to grow by one character.
	std::wstring TypeKey(WORD wRow, WORD wColumn)
	{
		const std::wstring before = EditText();
		ClickKey(wRow, wColumn);
		PumpUntil([&] { return EditText().size() != before.size(); }, 3000);
		const std::wstring after = EditText();
		return after.size() == before.size() + 1 ? after.substr(before.size()) : std::wstring();
	}

	Host m_Host;
	CPasswordControl m_Control;
};

TEST_F(PasswordTest, PlacedOnThePlaceholder)
{
	CRect rcWindow, rcClient, rcEdit, rcButton;
	m_Control.GetWindowRect(&rcWindow);
	m_Control.GetClientRect(&rcClient);
	EXPECT_EQ(24, rcWindow.Height());
	EXPECT_EQ(200, rcWindow.Width());
	auto childRect = [&](CWnd& child) {
		CRect rc;
		child.GetWindowRect(&rc);
		m_Control.ScreenToClient(&rc);
		return rc;
	};
	rcEdit = childRect(m_Control.GetPasswordEdit());
	rcButton = childRect(m_Control.GetKeyboardButton());
	EXPECT_EQ(CPasswordControl::IDC_PASSWORD, m_Control.GetPasswordEdit().GetDlgCtrlID());
	EXPECT_EQ(CPasswordControl::IDC_KEYBOARD, m_Control.GetKeyboardButton().GetDlgCtrlID());
	EXPECT_TRUE((m_Control.GetPasswordEdit().GetStyle() & ES_PASSWORD) != 0);
	// The button shows one frame of the library's keyboard-button strip.
	BITMAP bm = {};
	HBITMAP hStrip = (HBITMAP)::LoadImageW(CommonsModule(), MAKEINTRESOURCEW(2008), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
	ASSERT_TRUE(hStrip != NULL);
	::GetObjectW(hStrip, sizeof(bm), &bm);
	::DeleteObject(hStrip);
	EXPECT_EQ(bm.bmWidth / 5, rcButton.Width());
	EXPECT_EQ(bm.bmHeight, rcButton.Height());
	EXPECT_EQ(CRect(4, 4, 198 - 23, 16), rcEdit);
	EXPECT_EQ(CPoint(198 - 20, 3), rcButton.TopLeft());

	// A new size places the button in the middle of the right end and the edit beside it.
	m_Control.SetWindowPos(NULL, 0, 0, 260, 30, SWP_NOMOVE | SWP_NOZORDER);
	m_Control.GetClientRect(&rcClient);
	const int m = (rcClient.Height() - bm.bmHeight) / 2;
	rcButton = childRect(m_Control.GetKeyboardButton());
	rcEdit = childRect(m_Control.GetPasswordEdit());
	EXPECT_EQ(CPoint(rcClient.Width() - m - bm.bmWidth / 5, m), rcButton.TopLeft());
	EXPECT_EQ(CRect(1, (rcClient.Height() - 12) / 2, rcClient.Width() - m - bm.bmWidth / 5 - 1,
		(rcClient.Height() - 12) / 2 + 12), rcEdit);
}

TEST_F(PasswordTest, GivenPasswordShowsAsStarsAndNeverEntersTheEdit)
{
	struct Case { const wchar_t* pszGiven; std::wstring edit; std::wstring returned; };
	const std::wstring longPassword = L"abcdefghijklmnopqrstuvwxyz0123456789ABCD";
	const Case cases[] = {
		{ L"secret!", L"********", L"secret!" },
		{ L"x", L"********", L"x" },
		{ longPassword.c_str(), L"********", longPassword.substr(0, 32) },
		{ L"", L"", L"" },
		{ NULL, L"", L"" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.pszGiven != NULL ? c.pszGiven : L"(null)");
		m_Control.SetUserPassword(c.pszGiven);
		EXPECT_EQ(c.edit, EditText());
		EXPECT_EQ(std::wstring(), WindowText(m_Control.GetSafeHwnd()));
		EXPECT_TRUE(m_Control.IsFalsityPassword());
		EXPECT_FALSE(m_Control.IsModifyPassword());
		EXPECT_EQ(c.returned, Password());
		// Read twice: still the given one.
		EXPECT_EQ(c.returned, Password());
	}
}

TEST_F(PasswordTest, TypedTextIsReportedAsTyped)
{
	m_Control.SetUserPassword(L"remembered");
	m_Host.m_commands.clear();
	// The focus selects the stars, so the first key replaces them.
	m_Control.SetFocus();
	ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == m_Control.GetPasswordEdit().GetSafeHwnd(); }));
	PressKey('Q');
	ASSERT_TRUE(PumpUntil([&] { return EditText() == L"q"; })) << EditText().size();
	EXPECT_TRUE(m_Control.IsModifyPassword());
	EXPECT_FALSE(m_Control.IsFalsityPassword());
	// The parent sees a change of the control as an edit change of its own id.
	EXPECT_NE(m_Host.m_commands.end(), std::find(m_Host.m_commands.begin(), m_Host.m_commands.end(),
		std::make_pair(UINT(IDC_PLACEHOLDER), UINT(EN_CHANGE))));
	EXPECT_EQ(L"q", Password());
	EXPECT_FALSE(m_Control.IsModifyPassword());
	PressKey('7');
	ASSERT_TRUE(PumpUntil([&] { return EditText() == L"q7"; }));
	EXPECT_EQ(L"q7", Password());

	// At most 32 characters are taken.
	for (int i = 0; i < 40; ++i) m_Control.GetPasswordEdit().SendMessage(WM_CHAR, L'z', 0);
	EXPECT_EQ(32u, Password().size());
}

TEST_F(PasswordTest, OpeningTheKeyboardDropsAGivenPassword)
{
	m_Control.SetUserPassword(L"remembered");
	ASSERT_TRUE(OpenKeyboard());
	EXPECT_EQ(L"", EditText());
	EXPECT_FALSE(m_Control.IsFalsityPassword());
	EXPECT_EQ(L"", Password());

	// The keyboard sits below the control with the size of its background.
	CRect rcControl, rcClient, rcKeyboard;
	m_Control.GetWindowRect(&rcControl);
	::GetWindowRect(Keyboard(), &rcKeyboard);
	::GetClientRect(Keyboard(), &rcClient);
	EXPECT_EQ(CPoint(rcControl.left, rcControl.bottom), rcKeyboard.TopLeft());
	EXPECT_EQ(CSize(314, 107), rcClient.Size());

	// A click elsewhere takes the focus away and closes it.
	Click(ScreenPoint(m_Host.GetSafeHwnd(), 340, 100));
	m_Host.SetFocus();
	EXPECT_TRUE(PumpUntil([&] { return Keyboard() == NULL; }));
}

TEST_F(PasswordTest, EveryKeyTypesItsCharacter)
{
	ASSERT_TRUE(OpenKeyboard());
	CPasswordKeyboard& keyboard = m_Control.GetPasswordKeyboard();
	const int rowLength[4] = { 11, 10, 13, 13 };
	for (WORD wRow = 0; wRow < 4; ++wRow)
	{
		SCOPED_TRACE(wRow);
		m_Control.GetPasswordEdit().SetWindowText(L"");
		std::wstring typed;
		for (WORD wColumn = 0; wColumn < rowLength[wRow]; ++wColumn)
		{
			const std::wstring ch = TypeKey(wRow, wColumn);
			ASSERT_EQ(1u, ch.size()) << wColumn;
			EXPECT_EQ(keyboard.GetKeyCharacter(wRow, wColumn, false), ch[0]) << wColumn;
			typed += ch;
		}
		// Each of the row's characters once, nothing else.
		std::wstring sorted = typed, expected = ROWS[wRow][0];
		std::sort(sorted.begin(), sorted.end());
		std::sort(expected.begin(), expected.end());
		EXPECT_EQ(expected, sorted);
		EXPECT_EQ(typed, Password());
	}
	// Past the last key, and in the gap between two keys, nothing is typed.
	const std::wstring before = EditText();
	const CRect rcFirst = keyboard.GetKeyRect(2, 0), rcBelow = keyboard.GetKeyRect(3, 0);
	const CRect rcLast = keyboard.GetKeyRect(3, 12);
	const POINT misses[] = { { rcFirst.right, rcFirst.top + 5 }, { rcFirst.left + 5, rcBelow.top - 1 },
		{ rcLast.right + 4, rcLast.top + 5 }, { 4, 4 } };
	for (const POINT& pt : misses)
	{
		EXPECT_TRUE(ClickAndWait(ScreenPoint(Keyboard(), pt.x, pt.y)));
		EXPECT_EQ(before, EditText()) << pt.x << "," << pt.y;
	}
}

TEST_F(PasswordTest, ShiftAndBackspaceByClicks)
{
	ASSERT_TRUE(OpenKeyboard());
	CPasswordKeyboard& keyboard = m_Control.GetPasswordKeyboard();
	ASSERT_FALSE(keyboard.IsShiftActive());

	struct Step { WORD wRow, wColumn; bool bShiftFirst; bool bShifted; };
	const Step steps[] = {
		{ 2, 0, true, true },     // a capital letter, then Shift goes off again
		{ 2, 1, false, false },
		{ 0, 3, true, true },     // a shifted symbol of row 0
		{ 1, 2, true, true },
		{ 3, 4, false, false },
	};
	std::wstring expected;
	for (const Step& s : steps)
	{
		SCOPED_TRACE(::testing::Message() << s.wRow << "," << s.wColumn);
		if (s.bShiftFirst)
		{
			ClickKey(4, 1);
			ASSERT_TRUE(PumpUntil([&] { return keyboard.IsShiftActive(); }));
		}
		const std::wstring ch = TypeKey(s.wRow, s.wColumn);
		ASSERT_EQ(1u, ch.size());
		EXPECT_EQ(keyboard.GetKeyCharacter(s.wRow, s.wColumn, s.bShifted), ch[0]);
		EXPECT_FALSE(keyboard.IsShiftActive());
		expected += ch;
	}
	EXPECT_EQ(expected, EditText());

	// Shift twice is off again.
	ClickKey(4, 1);
	ClickKey(4, 1);
	EXPECT_FALSE(keyboard.IsShiftActive());

	// Backspace deletes the character before the caret.
	m_Control.GetPasswordEdit().SetSel(-1, -1);
	ClickKey(4, 0);
	ASSERT_TRUE(PumpUntil([&] { return EditText().size() == expected.size() - 1; }));
	EXPECT_EQ(expected.substr(0, expected.size() - 1), Password());
}

TEST_F(PasswordTest, CapsByClicksTogglesTheSystemsCapsLock)
{
	ASSERT_TRUE(OpenKeyboard());
	CPasswordKeyboard& keyboard = m_Control.GetPasswordKeyboard();
	ASSERT_FALSE(keyboard.IsCapsLockActive());
	ClickKey(4, 2);
	ASSERT_TRUE(PumpUntil([&] { return CapsLockOn() && keyboard.IsCapsLockActive(); }))
		<< CapsLockOn() << keyboard.IsCapsLockActive();

	struct Step { WORD wRow, wColumn; bool bShiftFirst; bool bShifted; };
	const Step steps[] = {
		{ 2, 5, false, true },    // Caps: a capital
		{ 3, 5, true, false },    // Caps and Shift: a small letter
		{ 0, 5, false, false },   // Caps leaves row 0 unshifted
	};
	for (const Step& s : steps)
	{
		SCOPED_TRACE(::testing::Message() << s.wRow << "," << s.wColumn);
		if (s.bShiftFirst) ClickKey(4, 1);
		const std::wstring ch = TypeKey(s.wRow, s.wColumn);
		ASSERT_EQ(1u, ch.size());
		EXPECT_EQ(keyboard.GetKeyCharacter(s.wRow, s.wColumn, s.bShifted), ch[0]);
	}
	ClickKey(4, 2);
	EXPECT_TRUE(PumpUntil([&] { return !CapsLockOn() && !keyboard.IsCapsLockActive(); }));
	const std::wstring ch = TypeKey(2, 5);
	ASSERT_EQ(1u, ch.size());
	EXPECT_EQ(keyboard.GetKeyCharacter(2, 5, false), ch[0]);
}

// A key clicked twice in quick succession (the second press arrives as a double click) types
// twice; so does Shift, which is then off again.
TEST_F(PasswordTest, SameKeyTwiceInQuickSuccession)
{
	ASSERT_TRUE(OpenKeyboard());
	CPasswordKeyboard& keyboard = m_Control.GetPasswordKeyboard();
	const CRect rc = keyboard.GetKeyRect(2, 4);
	const POINT pt = ScreenPoint(Keyboard(), rc.left + 3, rc.top + 3);
	Click(pt);
	Click(pt);
	const std::wstring expected(2, keyboard.GetKeyCharacter(2, 4, false));
	EXPECT_TRUE(PumpUntil([&] { return EditText() == expected; }, 3000)) << EditText().size();

	const CRect rcShift = keyboard.GetKeyRect(4, 1);
	const POINT ptShift = ScreenPoint(Keyboard(), rcShift.left + 3, rcShift.top + 3);
	Click(ptShift);
	ASSERT_TRUE(PumpUntil([&] { return keyboard.IsShiftActive(); }));
	Click(ptShift);
	EXPECT_TRUE(PumpUntil([&] { return !keyboard.IsShiftActive(); }, 3000));
}

// The arrangement: every key keeps its pair of characters, and two keyboards built after the same
// seed of the C library's generator differ (a shuffle drawn from it would repeat).
TEST_F(PasswordTest, KeysAreShuffledFromASecureSource)
{
	auto arrangement = [](CPasswordKeyboard& keyboard) {
		std::wstring keys;
		for (WORD wRow = 0; wRow < 4; ++wRow)
			for (WORD wColumn = 0; wColumn < 13; ++wColumn)
			{
				keys += keyboard.GetKeyCharacter(wRow, wColumn, false);
				keys += keyboard.GetKeyCharacter(wRow, wColumn, true);
			}
		return keys;
	};
	std::srand(7);
	CPasswordControl first;
	std::srand(7);
	CPasswordControl second;
	const std::wstring a = arrangement(first.GetPasswordKeyboard());
	const std::wstring b = arrangement(second.GetPasswordKeyboard());
	EXPECT_NE(a, b);

	for (CPasswordControl* pControl : { &first, &second, &m_Control })
	{
		CPasswordKeyboard& keyboard = pControl->GetPasswordKeyboard();
		for (WORD wRow = 0; wRow < 4; ++wRow)
		{
			const std::wstring plain = ROWS[wRow][0], shifted = ROWS[wRow][1];
			std::set<wchar_t> seen;
			for (WORD wColumn = 0; wColumn < plain.size(); ++wColumn)
			{
				const wchar_t ch = keyboard.GetKeyCharacter(wRow, wColumn, false);
				const size_t index = plain.find(ch);
				ASSERT_NE(std::wstring::npos, index) << wRow << "," << wColumn;
				EXPECT_EQ(shifted[index], keyboard.GetKeyCharacter(wRow, wColumn, true));
				seen.insert(ch);
			}
			EXPECT_EQ(plain.size(), seen.size());
			EXPECT_EQ(0, keyboard.GetKeyCharacter(wRow, WORD(plain.size()), false));
		}
	}
}

TEST_F(PasswordTest, KeyRectangles)
{
	CPasswordKeyboard& keyboard = m_Control.GetPasswordKeyboard();
	struct Case { WORD wRow, wColumn; CRect rc; };
	const Case cases[] = {
		{ 0, 0, CRect(8, 8, 30, 30) }, { 0, 10, CRect(238, 8, 260, 30) }, { 1, 0, CRect(8, 31, 30, 53) },
		{ 3, 12, CRect(284, 77, 306, 99) }, { 4, 0, CRect(261, 8, 308, 30) }, { 4, 1, CRect(238, 31, 272, 53) },
		{ 4, 2, CRect(273, 31, 307, 53) }, { 0, 11, CRect(0, 0, 0, 0) }, { 1, 10, CRect(0, 0, 0, 0) },
		{ 5, 0, CRect(0, 0, 0, 0) }, { 4, 3, CRect(0, 0, 0, 0) },
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.rc, keyboard.GetKeyRect(c.wRow, c.wColumn)) << c.wRow << "," << c.wColumn;
}

// The field's picture: its border in the edit border colour (or the background colour without
// border), the body white, and the button's strip.
TEST_F(PasswordTest, ScreenshotOfTheField)
{
	m_Control.SetUserPassword(L"hidden");
	m_Control.RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
	CRect rcWindow;
	m_Control.GetWindowRect(&rcWindow);
	const COLORREF crBorder = CSkinEdit::m_SkinAttribute.m_crEnableBorder;
	const COLORREF crBack = CSkinEdit::m_SkinAttribute.m_crEnableBack;
	auto shows = [&](int x, int y, COLORREF cr) {
		return PumpUntil([&] {
			DibTarget shot(rcWindow.Width(), rcWindow.Height());
			Capture(m_Control.GetSafeHwnd(), shot);
			return shot.At(x, y) == cr;
		}, 3000);
	};
	EXPECT_TRUE(shows(0, 0, crBorder));
	EXPECT_TRUE(shows(rcWindow.Width() - 1, rcWindow.Height() - 1, crBorder));
	EXPECT_TRUE(shows(1, 1, crBack));
	DibTarget shot(rcWindow.Width(), rcWindow.Height());
	Capture(m_Control.GetSafeHwnd(), shot);
	EXPECT_TRUE(SaveBitmap(shot, "commons_password_control.bmp"));
	// Eight stars in the edit: along the row that crosses them, eight runs of ink.
	CRect rcEdit;
	m_Control.GetPasswordEdit().GetWindowRect(&rcEdit);
	rcEdit.OffsetRect(-rcWindow.left, -rcWindow.top);
	int nBestRow = -1, nBestInk = 0;
	for (int y = rcEdit.top; y < rcEdit.bottom; ++y)
	{
		int nInk = 0;
		for (int x = rcEdit.left; x < rcEdit.right; ++x)
			if (GetRValue(shot.At(x, y)) < 230) ++nInk;
		if (nInk > nBestInk) { nBestInk = nInk; nBestRow = y; }
	}
	ASSERT_GE(nBestRow, 0);
	int nRuns = 0;
	bool bInRun = false;
	for (int x = rcEdit.left; x < rcEdit.right; ++x)
	{
		const bool bInk = GetRValue(shot.At(x, nBestRow)) < 230;
		if (bInk && !bInRun) ++nRuns;
		bInRun = bInk;
	}
	EXPECT_EQ(8, nRuns);

	m_Control.SetDrawBorad(false);
	EXPECT_TRUE(shows(0, 0, crBack));

	// Disabled: the border in the edit's disabled border colour and the body in the dialog's
	// colour.
	m_Control.SetDrawBorad(true);
	m_Control.EnableWindow(FALSE);
	m_Control.RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
	EXPECT_TRUE(shows(0, 0, CSkinEdit::m_SkinAttribute.m_crDisableBorder));
	EXPECT_TRUE(shows(2, 2, CSkinDialog::m_SkinAttribute.m_crBackGround));
}

// The keyboard's picture: the background, the keys' normal frame, the hovered key's frame and the
// Shift key lit while Shift is on; the active characters in black.
TEST_F(PasswordTest, ScreenshotOfTheKeyboard)
{
	ASSERT_TRUE(OpenKeyboard());
	CPasswordKeyboard& keyboard = m_Control.GetPasswordKeyboard();
	HBITMAP hKeys = (HBITMAP)::LoadImageW(CommonsModule(), MAKEINTRESOURCEW(2010), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
	HBITMAP hShift = (HBITMAP)::LoadImageW(CommonsModule(), MAKEINTRESOURCEW(2011), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
	ASSERT_TRUE(hKeys != NULL && hShift != NULL);
	DibTarget keys(66, 22), shift(102, 22);
	{
		HDC hDC = ::CreateCompatibleDC(NULL);
		HGDIOBJ hOld = ::SelectObject(hDC, hKeys);
		::BitBlt(keys.dc(), 0, 0, 66, 22, hDC, 0, 0, SRCCOPY);
		::SelectObject(hDC, hShift);
		::BitBlt(shift.dc(), 0, 0, 102, 22, hDC, 0, 0, SRCCOPY);
		::SelectObject(hDC, hOld);
		::DeleteDC(hDC);
	}
	::DeleteObject(hKeys);
	::DeleteObject(hShift);

	// Shift on, the pointer over key (2, 3).
	ClickKey(4, 1);
	ASSERT_TRUE(PumpUntil([&] { return keyboard.IsShiftActive(); }));
	const CRect rcHover = keyboard.GetKeyRect(2, 3);
	MoveMouse(ScreenPoint(Keyboard(), rcHover.left + 2, rcHover.top + 20));
	CRect rcClient;
	::GetClientRect(Keyboard(), &rcClient);
	DibTarget shot(rcClient.Width(), rcClient.Height());
	auto capture = [&] {
		HDC hDC = ::GetDC(Keyboard());
		::BitBlt(shot.dc(), 0, 0, rcClient.Width(), rcClient.Height(), hDC, 0, 0, SRCCOPY);
		::ReleaseDC(Keyboard(), hDC);
	};
	// A key's lower left corner shows its frame (no character is drawn there).
	auto frameShown = [&](const CRect& rc, const DibTarget& strip, int nFrame, int nFrameWidth) {
		return shot.At(rc.left + 1, rc.bottom - 2) == strip.At(nFrame * nFrameWidth + 1, 20) &&
			shot.At(rc.left + 2, rc.bottom - 4) == strip.At(nFrame * nFrameWidth + 2, 18);
	};
	EXPECT_TRUE(PumpUntil([&] { capture(); return frameShown(rcHover, keys, 1, 22); }));
	EXPECT_TRUE(SaveBitmap(shot, "commons_password_keyboard.bmp"));
	EXPECT_TRUE(frameShown(keyboard.GetKeyRect(0, 0), keys, 0, 22));
	EXPECT_TRUE(frameShown(keyboard.GetKeyRect(3, 12), keys, 0, 22));
	EXPECT_TRUE(frameShown(keyboard.GetKeyRect(4, 1), shift, 1, 34));   // Shift lit
	EXPECT_TRUE(frameShown(keyboard.GetKeyRect(4, 2), shift, 0, 34));   // Caps not
	// With Shift on, the letter rows show their capitals in black and the small letters in grey.
	int nBlackUpperRight = 0, nBlackLowerLeft = 0;
	for (WORD wKey = 0; wKey < 26; ++wKey)
	{
		const CRect rc = keyboard.GetKeyRect(WORD(2 + wKey / 13), WORD(wKey % 13));
		for (int y = rc.top; y < rc.bottom; ++y)
			for (int x = rc.left; x < rc.right; ++x)
			{
				// Black text is darker than the grey of the inactive characters even where it
				// is smoothed.
				const COLORREF cr = shot.At(x, y);
				if (GetRValue(cr) < 110 && GetGValue(cr) < 110 && GetBValue(cr) < 110)
					(x >= rc.left + 13 && y < rc.top + 13 ? nBlackUpperRight : nBlackLowerLeft)++;
			}
	}
	EXPECT_GT(nBlackUpperRight, 10);
	EXPECT_EQ(0, nBlackLowerLeft);
}

} // namespace
