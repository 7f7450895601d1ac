// The bank window on the test display, with its operations recorded: the logon dialog and its
// probe, the set-password layout and the logon entries typed for real, the close options and
// the auto log-out through the real timer, Escape, the figures update, the modes by real clicks
// in the tree, the transfer page opened for a user, and pictures of the window, the logon
// dialog and the close options kept beside the test programs ("bank_window.bmp",
// "bank_logon.bmp", "bank_set_password.bmp", "bank_close_options.bmp") and checked.
#include "bank_test.h"
#include <DlgInsureOption.h>
#include <DlgInsureRecord.h>
#include <DlgInsureModifyPassword.h>
#include <memory>

using namespace bank_test;

namespace {

const COLORREF FRAME_COLOUR = RGB(15, 119, 148);

class BankHostTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Resources();
		CInsureLogonState::m_cbSetPasswordMode = 0;
		CInsureLogonState::m_cbProbePending = 0;
		CInsureLogonState::m_cbFirstPasswordPending = 0;
		CInsureLogonState::ClearNewPassword();
		m_pBank.reset(new RecordingInsureMain);
	}
	void TearDown() override
	{
		m_pBank.reset();
		PumpUntil([] { return true; }, 0);
	}

	RecordingInsureMain& Bank() { return *m_pBank; }
	CDlgInsureLogon& Logon() { return *Bank().GetLogonDialog(); }
	CDlgInsureOptionEx& Ask() { return *Bank().GetOptionDialog(); }

	void ShowOpenBank() { ASSERT_TRUE(bank_test::ShowOpenBank(Bank())); }

	bool ClickControl(CWnd& Control) { return bank_test::ClickControl(Control.GetSafeHwnd()); }

	bool AskShown() { return Ask().GetSafeHwnd() != NULL && Ask().IsWindowVisible(); }

	std::unique_ptr<RecordingInsureMain> m_pBank;
};

TEST_F(BankHostTest, ShowInsureViewProbesOnceBehindTheLogonDialog)
{
	// The templates are Commons.dll's whatever the program's resource handle; it is given back.
	const HINSTANCE hProgram = ::GetModuleHandleW(NULL);
	AfxSetResourceHandle(hProgram);
	Bank().ShowInsureView();
	EXPECT_EQ(AfxGetResourceHandle(), hProgram);
	ASSERT_NE(Bank().GetSafeHwnd(), (HWND)NULL);
	ASSERT_NE(Logon().GetSafeHwnd(), (HWND)NULL);
	EXPECT_FALSE(Bank().IsWindowVisible());
	EXPECT_TRUE(Logon().IsWindowVisible());
	EXPECT_EQ(WindowText(Logon().GetSafeHwnd()), L"登录保管箱");
	EXPECT_EQ(WindowText(Bank().GetSafeHwnd()), L"用户保管箱");
	EXPECT_EQ(::GetWindow(Logon().GetSafeHwnd(), GW_OWNER), Bank().GetSafeHwnd());
	EXPECT_EQ(Bank().calls, std::vector<std::wstring>{ L"Logon []" });
	EXPECT_EQ(CInsureLogonState::m_cbProbePending, 1);
	EXPECT_EQ(CInsureLogonState::m_cbFirstPasswordPending, 0);

	// A visible logon dialog: no second probe.
	Bank().ShowInsureView();
	EXPECT_EQ(Bank().calls.size(), 1u);

	// A visible bank window: nothing at all.
	Logon().ShowWindow(SW_HIDE);
	Bank().ShowWindow(SW_SHOW);
	Bank().ShowInsureView();
	EXPECT_EQ(Bank().calls.size(), 1u);
	EXPECT_FALSE(Logon().IsWindowVisible());

	// The logon dialog's cancel button closes it; the bank stays hidden.
	Bank().ShowWindow(SW_HIDE);
	Bank().ShowInsureView();
	ASSERT_TRUE(Logon().IsWindowVisible());
	ASSERT_TRUE(BringToFront(Logon().GetSafeHwnd()));
	ASSERT_TRUE(ClickControl(Logon().m_btCancel));
	EXPECT_TRUE(PumpUntil([&] { return !Logon().IsWindowVisible(); }));
	EXPECT_FALSE(Bank().IsWindowVisible());

	// The window's layout.
	RECT rcWindow;
	Bank().GetWindowRect(&rcWindow);
	EXPECT_EQ(rcWindow.right - rcWindow.left, 522);
	EXPECT_EQ(rcWindow.bottom - rcWindow.top, 348);
	const RECT rcTree = RectInParent(Bank().m_InsureModeTree.GetSafeHwnd());
	EXPECT_EQ(rcTree.left, 14);
	EXPECT_EQ(rcTree.top, 40);
	EXPECT_EQ(rcTree.right - rcTree.left, 124);
	EXPECT_EQ(rcTree.bottom - rcTree.top, 264);
	const RECT rcClose = RectInParent(Bank().m_btClose.GetSafeHwnd());
	EXPECT_EQ(rcClose.left, 447);
	EXPECT_EQ(rcClose.top, 316);
}

TEST_F(BankHostTest, LogonDialogLaysOutBothModes)
{
	Bank().ShowInsureView();
	ASSERT_TRUE(BringToFront(Logon().GetSafeHwnd()));
	const INT L = Insets().nLBorder, T = Insets().nTBorder, B = Insets().nBBorder;
	HWND hConfirm = CInsureLogonState::ConfirmEdit().GetSafeHwnd();
	ASSERT_NE(hConfirm, (HWND)NULL);
	EXPECT_EQ(::GetParent(hConfirm), Logon().GetSafeHwnd());
	EXPECT_EQ(::GetDlgCtrlID(hConfirm), IDC_INSURE_CONFIRM);

	struct Layout
	{
		BYTE cbSetPassword;
		LPCWSTR pszTitle;
		INT nButtonTop;
		bool bConfirmShown;
	};
	const Layout LAYOUTS[] = {
		{ 1, L"设置保险箱密码", T + 117, true },
		{ 0, L"登录保管箱", T + 67, false },
	};
	for (const Layout& layout : LAYOUTS)
	{
		SCOPED_TRACE(layout.cbSetPassword);
		Logon().m_edPassword.SetWindowText(L"typed");
		Logon().SetLogonMode(layout.cbSetPassword);
		EXPECT_EQ(CInsureLogonState::m_cbSetPasswordMode, layout.cbSetPassword);
		EXPECT_EQ(WindowText(Logon().GetSafeHwnd()), layout.pszTitle);
		EXPECT_EQ(WindowText(Logon().m_edPassword.GetSafeHwnd()), L"");
		RECT rcWindow;
		Logon().GetWindowRect(&rcWindow);
		EXPECT_EQ(rcWindow.bottom - rcWindow.top, layout.nButtonTop + 33 + B);
		const RECT rcPassword = RectInParent(Logon().m_edPassword.GetSafeHwnd());
		EXPECT_EQ(rcPassword.left, L + 12);
		EXPECT_EQ(rcPassword.top, T + 33);
		EXPECT_EQ(RectInParent(Logon().m_btOK.GetSafeHwnd()).top, layout.nButtonTop);
		EXPECT_EQ(RectInParent(Logon().m_btOK.GetSafeHwnd()).left, L + 106);
		EXPECT_EQ(RectInParent(Logon().m_btCancel.GetSafeHwnd()).top, layout.nButtonTop);
		EXPECT_EQ(RectInParent(Logon().m_btCancel.GetSafeHwnd()).left, L + 178);
		EXPECT_EQ(::IsWindowVisible(hConfirm) != FALSE, layout.bConfirmShown);
		if (layout.bConfirmShown)
		{
			const RECT rcConfirm = RectInParent(hConfirm);
			EXPECT_EQ(rcConfirm.left, L + 12);
			EXPECT_EQ(rcConfirm.top, T + 83);
			EXPECT_EQ(rcConfirm.right - rcConfirm.left, 228);
		}
		EXPECT_EQ(::GetFocus(), Logon().m_edPassword.GetSafeHwnd());

		// The picture of the layout: the dialog body around the edits is the skin's colour.
		PumpUntil([] { return ::GetQueueStatus(QS_PAINT) == 0; }, 2000);
		DibTarget shot(rcWindow.right - rcWindow.left, rcWindow.bottom - rcWindow.top);
		Capture(Logon().GetSafeHwnd(), shot);
		EXPECT_EQ(shot.At(L + 4, layout.nButtonTop + 10), CSkinDialog::m_SkinAttribute.m_crBackGround);
		// The prompts follow the mode: the first line always, the second only when a password
		// is set (left of the buttons, where nothing else is drawn).
		auto InkIn = [&](INT nTop, INT nBottom) {
			for (INT y = nTop; y < nBottom; ++y)
			{
				for (INT x = L + 12; x < L + 100; ++x)
				{
					if (shot.At(x, y) != CSkinDialog::m_SkinAttribute.m_crBackGround) return true;
				}
			}
			return false;
		};
		EXPECT_TRUE(InkIn(T + 12, T + 24));
		EXPECT_EQ(InkIn(T + 62, T + 67), layout.bConfirmShown);
		EXPECT_TRUE(SaveBitmap(shot, kivo_test::BesideProgram(layout.cbSetPassword != 0 ? L"bank_set_password.bmp" : L"bank_logon.bmp")));
	}
}

// The entries of the logon dialog typed for real and confirmed with its OK button.
TEST_F(BankHostTest, LogonEntriesAreCheckedBeforeTheLogon)
{
	Bank().ShowInsureView();
	Bank().calls.clear();
	ASSERT_TRUE(BringToFront(Logon().GetSafeHwnd()));
	HWND hPassword = Logon().m_edPassword.GetSafeHwnd();
	HWND hConfirm = CInsureLogonState::ConfirmEdit().GetSafeHwnd();

	struct Entry
	{
		BYTE cbSetPassword;
		LPCWSTR pszPassword;
		LPCWSTR pszConfirm;
		LPCWSTR pszRefusal;     // the text shown, or NULL
		LPCWSTR pszCall;        // the call made, or NULL
		HWND* phFocus;          // where the focus goes after a refusal
	};
	const Entry ENTRIES[] = {
		{ 0, L"", L"", L"保险柜密码错误，请重新输入！", NULL, &hPassword },
		{ 0, L"secret1", L"", NULL, L"Logon [secret1]", NULL },
		{ 1, L"abc", L"abc", L"密码必须大于 6 位以上，请重新输入！", NULL, &hPassword },
		{ 1, L"abcdef", L"abcdeg", L"两次输入的保险箱密码不一致，请重新输入！", NULL, &hConfirm },
		{ 1, L"abcdef", L"abcdef", NULL, L"Logon [abcdef]", NULL },
	};
	for (const Entry& entry : ENTRIES)
	{
		SCOPED_TRACE(std::wstring(entry.pszPassword) + L"/" + entry.pszConfirm);
		Bank().calls.clear();
		Bank().boxes.clear();
		Logon().ResetControl();
		Logon().SetLogonMode(entry.cbSetPassword);
		CInsureLogonState::m_cbProbePending = 1;

		ASSERT_TRUE(FocusByClick(hPassword));
		EXPECT_TRUE(TypeInto(hPassword, entry.pszPassword, entry.pszPassword));
		if (entry.cbSetPassword != 0)
		{
			ASSERT_TRUE(FocusByClick(hConfirm));
			EXPECT_TRUE(TypeInto(hConfirm, entry.pszConfirm, entry.pszConfirm));
		}
		ASSERT_TRUE(ClickControl(Logon().m_btOK));
		ASSERT_TRUE(PumpUntil([&] { return !Bank().calls.empty() || !Bank().boxes.empty(); }));

		EXPECT_TRUE(Logon().IsWindowVisible());
		if (entry.pszRefusal != NULL)
		{
			EXPECT_TRUE(Bank().calls.empty());
			ASSERT_EQ(Bank().boxes.size(), 1u);
			EXPECT_EQ(Bank().boxes[0].text, entry.pszRefusal);
			EXPECT_EQ(Bank().boxes[0].uType, UINT(MB_ICONERROR));
			EXPECT_EQ(Bank().boxes[0].hOwner, Logon().GetSafeHwnd());
			EXPECT_TRUE(PumpUntil([&] { return ::GetFocus() == *entry.phFocus; }, 2000));
			EXPECT_TRUE(Logon().m_btOK.IsWindowEnabled());
			continue;
		}
		EXPECT_TRUE(Bank().boxes.empty());
		EXPECT_EQ(Bank().calls, std::vector<std::wstring>{ entry.pszCall });
		EXPECT_FALSE(Logon().m_btOK.IsWindowEnabled());
		EXPECT_EQ(CInsureLogonState::m_cbProbePending, 0);
		EXPECT_EQ(CInsureLogonState::m_cbFirstPasswordPending, entry.cbSetPassword);
		if (entry.cbSetPassword != 0)
		{
			EXPECT_EQ(std::wstring(CInsureLogonState::m_szNewPassword), entry.pszPassword);
			EXPECT_EQ(WindowText(Logon().GetSafeHwnd()), L"正在设置保险箱密码...");
		}
		else
		{
			EXPECT_EQ(WindowText(Logon().GetSafeHwnd()), L"正在登录保险柜...");
		}
	}

	// A failure report through the dialog: OK back, the mode's title, the box over the dialog.
	Bank().boxes.clear();
	Logon().ShowLogonMessage(L"密码错误");
	EXPECT_TRUE(Logon().m_btOK.IsWindowEnabled());
	EXPECT_EQ(WindowText(Logon().GetSafeHwnd()), L"设置保险箱密码");
	ASSERT_EQ(Bank().boxes.size(), 1u);
	EXPECT_EQ(Bank().boxes[0].nElapse, 30u);
	EXPECT_EQ(Bank().boxes[0].hOwner, Logon().GetSafeHwnd());

	// The kept new password is wiped on request.
	CInsureLogonState::ClearNewPassword();
	for (WCHAR ch : CInsureLogonState::m_szNewPassword) EXPECT_EQ(ch, 0);
}

// Each close option, by a real click on the close button of the open bank: whether the window
// hides, asks, locks the bank, runs the auto log-out timer, and what option stays.
TEST_F(BankHostTest, CloseOptionsDecideWhatTheCloseButtonDoes)
{
	struct CloseCase
	{
		BYTE cbOption;
		LONG lMinutes;
		bool bAsks;
		bool bHidden;
		BYTE cbLogonRequired;
		bool bTimer;
		BYTE cbOptionAfter;
	};
	const CloseCase CASES[] = {
		{ 1, 0, true, false, 0, false, 1 },
		{ 6, 0, false, true, 1, false, 6 },
		{ 10, 5, false, true, 0, true, 10 },
		{ 18, 0, false, true, 0, false, 18 },
		{ 4, 0, false, true, 1, false, 1 },
		{ 8, 3, false, true, 0, true, 1 },
		{ 16, 0, false, true, 0, false, 1 },
		// "Do not ask" with no way to log out still closes, and locks the bank.
		{ 2, 0, false, true, 1, false, 2 },
		{ 3, 0, false, true, 1, false, 3 },
		{ 0, 0, false, false, 0, false, 1 },
	};
	for (const CloseCase& c : CASES)
	{
		SCOPED_TRACE(testing::Message() << "option " << int(c.cbOption));
		ShowOpenBank();
		if (AskShown()) Ask().ShowWindow(SW_HIDE);
		Bank().SetOption(c.cbOption, c.lMinutes);
		ASSERT_TRUE(ClickControl(Bank().m_btClose));
		ASSERT_TRUE(PumpUntil([&] { return AskShown() || !Bank().IsWindowVisible() || Bank().GetCloseOption() != c.cbOption; }, 3000) || (!c.bAsks && !c.bHidden));

		EXPECT_EQ(AskShown(), c.bAsks);
		EXPECT_EQ(!Bank().IsWindowVisible(), c.bHidden);
		EXPECT_EQ(Bank().IsLogonRequired(), c.cbLogonRequired);
		EXPECT_EQ(Bank().GetCloseOption(), c.cbOptionAfter);
		// Killing the timer tells whether it ran (and stops it).
		EXPECT_EQ(::KillTimer(Bank().GetSafeHwnd(), IDI_INSURE_LOGOFF) != FALSE, c.bTimer);
		if (AskShown()) Ask().ShowWindow(SW_HIDE);
	}
}

// The auto log-out period for the stored minutes; an empty entry must not fire at once and a
// large one must not overflow.
TEST_F(BankHostTest, AutoLogoffPeriodIsBounded)
{
	struct Period
	{
		LONG lMinutes;
		UINT uElapse;
	};
	const Period PERIODS[] = {
		{ 5, 300000u }, { 1, 60000u }, { 0, 60000u }, { -7, 60000u },
		{ INSURE_LOGOFF_MAX_MINUTES, 35791u * 60000u }, { 100000, 35791u * 60000u }, { 0x7FFFFFFF, 35791u * 60000u },
	};
	for (const Period& p : PERIODS)
	{
		Bank().SetOption(INSURE_CLOSE_NO_ASK | INSURE_CLOSE_LOGOFF_AUTO, p.lMinutes);
		EXPECT_EQ(Bank().GetLogoffElapse(), p.uElapse) << p.lMinutes;
	}
}

// Option 10 with 5 minutes (a minute made 20 ms long): the bank hides, and when the time is up
// the next show asks for the logon again; reopened before, it shows at once and stops the timer.
TEST_F(BankHostTest, AutoLogoffRequiresTheLogonAfterTheMinutes)
{
	ShowOpenBank();
	Bank().m_uMinuteElapse = 20;
	Bank().SetOption(INSURE_CLOSE_NO_ASK | INSURE_CLOSE_LOGOFF_AUTO, 5);
	ASSERT_TRUE(ClickControl(Bank().m_btClose));
	ASSERT_TRUE(PumpUntil([&] { return !Bank().IsWindowVisible(); }));
	EXPECT_EQ(Bank().IsLogonRequired(), 0);
	ASSERT_TRUE(PumpUntil([&] { return Bank().IsLogonRequired() != 0; }, 5000));
	// The timer stopped itself.
	EXPECT_FALSE(::KillTimer(Bank().GetSafeHwnd(), IDI_INSURE_LOGOFF));
	Bank().calls.clear();
	Bank().ShowInsureView();
	EXPECT_FALSE(Bank().IsWindowVisible());
	EXPECT_TRUE(Logon().IsWindowVisible());
	EXPECT_EQ(Bank().calls, std::vector<std::wstring>{ L"Logon []" });

	// Reopened within the minutes (a real minute now): at once, and the timer is stopped.
	Logon().ShowWindow(SW_HIDE);
	ShowOpenBank();
	Bank().m_uMinuteElapse = 60000;
	Bank().SetOption(INSURE_CLOSE_NO_ASK | INSURE_CLOSE_LOGOFF_AUTO, 5);
	Bank().OnCancel();
	EXPECT_FALSE(Bank().IsWindowVisible());
	Bank().calls.clear();
	Bank().ShowInsureView();
	EXPECT_TRUE(Bank().IsWindowVisible());
	EXPECT_TRUE(Bank().calls.empty());
	EXPECT_FALSE(::KillTimer(Bank().GetSafeHwnd(), IDI_INSURE_LOGOFF));

	// The timer's message itself, as the window receives it.
	Bank().SendMessage(WM_TIMER, IDI_INSURE_LOGOFF, 0);
	EXPECT_EQ(Bank().IsLogonRequired(), 1);
}

// The first close asks; OK with the defaults (stay logged on, do not ask again) and a second
// close hide the bank without locking it, so that the next show needs no logon.
TEST_F(BankHostTest, FirstCloseAsksAndTheDefaultsKeepTheBankOpen)
{
	ShowOpenBank();
	ASSERT_EQ(Bank().GetCloseOption(), INSURE_CLOSE_ASK);
	ASSERT_TRUE(ClickControl(Bank().m_btClose));
	ASSERT_TRUE(PumpUntil([&] { return AskShown(); }));
	EXPECT_TRUE(Bank().IsWindowVisible());
	EXPECT_EQ(::GetWindow(Ask().GetSafeHwnd(), GW_OWNER), Bank().GetSafeHwnd());
	EXPECT_EQ(WindowText(Ask().GetSafeHwnd()), L"关闭选项");
	EXPECT_EQ(Ask().IsDlgButtonChecked(IDC_INSURE_NO_ASK), UINT(BST_CHECKED));
	EXPECT_EQ(Ask().IsDlgButtonChecked(IDC_INSURE_LOGOFF_NOW), UINT(BST_UNCHECKED));
	EXPECT_EQ(Ask().IsDlgButtonChecked(IDC_INSURE_LOGOFF_AUTO), UINT(BST_UNCHECKED));
	EXPECT_EQ(Ask().IsDlgButtonChecked(IDC_INSURE_LOGOFF_LOBBY), UINT(BST_CHECKED));
	EXPECT_EQ(WindowText(Ask().m_cbMinutes.GetSafeHwnd()), L"3");
	EXPECT_EQ(Ask().m_cbMinutes.GetCount(), 7);
	EXPECT_TRUE(Ask().m_cbMinutes.IsWindowEnabled());
	HWND hComboEdit = ::GetWindow(Ask().m_cbMinutes.GetSafeHwnd(), GW_CHILD);
	ASSERT_NE(hComboEdit, (HWND)NULL);
	EXPECT_NE(::GetWindowLongW(hComboEdit, GWL_STYLE) & ES_NUMBER, 0);

	// The picture: the box frame line in its colour, the rest the dialog's colour.
	ASSERT_TRUE(BringToFront(Ask().GetSafeHwnd()));
	PumpUntil([] { return ::GetQueueStatus(QS_PAINT) == 0; }, 2000);
	RECT rcAsk;
	Ask().GetWindowRect(&rcAsk);
	DibTarget shot(rcAsk.right - rcAsk.left, rcAsk.bottom - rcAsk.top);
	Capture(Ask().GetSafeHwnd(), shot);
	const INT L = Insets().nLBorder, T = Insets().nTBorder;
	EXPECT_EQ(shot.At(L + 8, T + 60), FRAME_COLOUR);
	EXPECT_EQ(shot.At(L + 5, T + 60), CSkinDialog::m_SkinAttribute.m_crBackGround);
	EXPECT_EQ(shot.At(L + 200, T + 107 - 1), FRAME_COLOUR);
	EXPECT_TRUE(SaveBitmap(shot, kivo_test::BesideProgram(L"bank_close_options.bmp")));

	ASSERT_TRUE(ClickControl(Ask().m_btOK));
	ASSERT_TRUE(PumpUntil([&] { return !AskShown(); }));
	EXPECT_EQ(Bank().GetCloseOption(), INSURE_CLOSE_NO_ASK | INSURE_CLOSE_LOGOFF_LOBBY);
	EXPECT_TRUE(Bank().IsWindowVisible());

	ASSERT_TRUE(BringToFront(Bank().GetSafeHwnd()));
	ASSERT_TRUE(ClickControl(Bank().m_btClose));
	ASSERT_TRUE(PumpUntil([&] { return !Bank().IsWindowVisible(); }));
	EXPECT_FALSE(AskShown());
	EXPECT_EQ(Bank().IsLogonRequired(), 0);
	Bank().calls.clear();
	Bank().ShowInsureView();
	EXPECT_TRUE(Bank().IsWindowVisible());
	EXPECT_TRUE(Bank().calls.empty());
	EXPECT_FALSE(Logon().IsWindowVisible());

	// The choices of the dialog by its buttons: at once, or after the typed minutes.
	struct Choice
	{
		UINT uRadio;
		bool bNoAsk;
		LPCWSTR pszMinutes;
		BYTE cbOption;
		LONG lMinutes;
	};
	const Choice CHOICES[] = {
		{ IDC_INSURE_LOGOFF_NOW, true, L"3", 6, 0 },
		{ IDC_INSURE_LOGOFF_AUTO, true, L"10", 10, 10 },
		{ IDC_INSURE_LOGOFF_AUTO, false, L"20", 8, 20 },
		{ IDC_INSURE_LOGOFF_LOBBY, false, L"3", 16, 0 },
		{ 0, true, L"3", 3, 0 },
	};
	for (const Choice& choice : CHOICES)
	{
		SCOPED_TRACE(int(choice.cbOption));
		Ask().ShowWindow(SW_SHOW);
		for (UINT uID : { IDC_INSURE_LOGOFF_NOW, IDC_INSURE_LOGOFF_AUTO, IDC_INSURE_LOGOFF_LOBBY })
			Ask().CheckDlgButton(uID, uID == choice.uRadio ? BST_CHECKED : BST_UNCHECKED);
		Ask().CheckDlgButton(IDC_INSURE_NO_ASK, choice.bNoAsk ? BST_CHECKED : BST_UNCHECKED);
		Ask().m_cbMinutes.SetWindowText(choice.pszMinutes);
		Ask().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_INSURE_OPTION_OK, BN_CLICKED), (LPARAM)Ask().m_btOK.GetSafeHwnd());
		EXPECT_FALSE(AskShown());
		EXPECT_EQ(Bank().GetCloseOption(), choice.cbOption);
		EXPECT_EQ(Bank().GetAutoLogoffMinutes(), choice.lMinutes);
	}
	// Cancel leaves the stored choice as it is.
	Ask().ShowWindow(SW_SHOW);
	Ask().CheckDlgButton(IDC_INSURE_LOGOFF_NOW, BST_CHECKED);
	Ask().SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)Ask().m_btCancel.GetSafeHwnd());
	EXPECT_FALSE(AskShown());
	EXPECT_EQ(Bank().GetCloseOption(), 3);
}

// Clicks the tree item of a mode for real; false when it has no item.
bool ClickModeItem(CTreeCtrl& Tree, BYTE cbMode)
{
	for (HTREEITEM hItem = Tree.GetRootItem(); hItem != NULL; hItem = Tree.GetNextSiblingItem(hItem))
	{
		if (Tree.GetItemData(hItem) != cbMode) continue;
		RECT rc;
		if (!Tree.GetItemRect(hItem, &rc, TRUE)) return false;
		// The tree takes the button's release in its own drag check: no wait for it here.
		Click(ScreenPoint(Tree.GetSafeHwnd(), (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2));
		return true;
	}
	return false;
}

// Escape in the bank window does nothing: a later click in the tree is taken with the window
// still open and no close options asked.
TEST_F(BankHostTest, EscapeIsSwallowed)
{
	ShowOpenBank();
	Bank().m_InsureModeTree.SetFocus();
	PressKey(VK_ESCAPE);
	ASSERT_TRUE(ClickModeItem(Bank().m_InsureModeTree, INSURE_MODE_TRANSFER));
	ASSERT_TRUE(PumpUntil([&] { return Bank().GetInsureMode() == INSURE_MODE_TRANSFER; }));
	EXPECT_TRUE(Bank().IsWindowVisible());
	EXPECT_FALSE(AskShown());
	// Escape inside a page as well.
	Bank().GetTransferPage()->m_edTarget.SetFocus();
	PressKey(VK_ESCAPE);
	ASSERT_TRUE(ClickModeItem(Bank().m_InsureModeTree, INSURE_MODE_SAVE));
	ASSERT_TRUE(PumpUntil([&] { return Bank().GetInsureMode() == INSURE_MODE_SAVE; }));
	EXPECT_TRUE(Bank().IsWindowVisible());
	EXPECT_FALSE(AskShown());
	EXPECT_TRUE(::IsWindowVisible(Bank().GetTransferPage()->GetSafeHwnd()) == FALSE);
}

// The tree's items in their order and the page each one shows, by real clicks: the page
// placed beside the tree, every other page hidden, the focus in the page.
TEST_F(BankHostTest, TreeClicksSwitchThePages)
{
	ShowOpenBank();
	struct ModeItem
	{
		LPCWSTR pszText;
		BYTE cbMode;
	};
	const ModeItem ITEMS[] = {
		{ L"欢乐豆存取", INSURE_MODE_SAVE }, { L"赠送", INSURE_MODE_TRANSFER }, { L"赠送记录", INSURE_MODE_RECORD },
		{ L"密码修改", INSURE_MODE_PASSWORD }, { L"选项", INSURE_MODE_OPTION },
	};
	CTreeCtrl& Tree = Bank().m_InsureModeTree;
	HTREEITEM hItem = Tree.GetRootItem();
	for (const ModeItem& item : ITEMS)
	{
		ASSERT_NE(hItem, (HTREEITEM)NULL);
		EXPECT_EQ(std::wstring(Tree.GetItemText(hItem)), item.pszText);
		EXPECT_EQ(Tree.GetItemData(hItem), DWORD_PTR(item.cbMode));
		hItem = Tree.GetNextSiblingItem(hItem);
	}
	EXPECT_EQ(hItem, (HTREEITEM)NULL);

	CDialog* PAGES[] = { Bank().GetSavePage(), Bank().GetTransferPage(), Bank().GetRecordPage(),
		Bank().GetPasswordPage(), Bank().GetOptionPage() };
	CRect rcClient;
	Bank().GetClientRect(&rcClient);
	// Visit them in an order that moves the selection every time, and back to the first.
	const int ORDER[] = { 1, 2, 3, 4, 0, 3 };
	for (int nIndex : ORDER)
	{
		const ModeItem& item = ITEMS[nIndex];
		SCOPED_TRACE(item.pszText);
		ASSERT_TRUE(ClickModeItem(Tree, item.cbMode));
		ASSERT_TRUE(PumpUntil([&] { return Bank().GetInsureMode() == item.cbMode; }));
		HWND hPage = PAGES[nIndex]->GetSafeHwnd();
		ASSERT_NE(hPage, (HWND)NULL);
		EXPECT_TRUE(::IsWindowVisible(hPage));
		for (CDialog* pOther : PAGES)
		{
			if (pOther != PAGES[nIndex] && pOther->GetSafeHwnd() != NULL)
			{
				EXPECT_FALSE(::IsWindowVisible(pOther->GetSafeHwnd()));
			}
		}
		const RECT rcPage = RectInParent(hPage);
		EXPECT_EQ(rcPage.left, Insets().nLBorder + 147);
		EXPECT_EQ(rcPage.top, Insets().nTBorder + 8);
		EXPECT_EQ(rcPage.bottom - rcPage.top, 276);
		EXPECT_EQ(rcPage.right - rcPage.left, rcClient.Width() - Insets().nLBorder - Insets().nRBorder - 157);
		EXPECT_EQ(Tree.GetItemData(Tree.GetSelectedItem()), DWORD_PTR(item.cbMode));
		// The tree keeps the focus of its own click; a switch by call gives it to the page.
		Bank().m_InsureModeTree.SetFocus();
		Bank().SwitchInsureModeView(item.cbMode);
		HWND hFocus = ::GetFocus();
		EXPECT_TRUE(hFocus == hPage || ::IsChild(hPage, hFocus));
	}

	// A mode without a page only selects nothing new.
	Bank().SwitchInsureModeView(4);
	EXPECT_EQ(Bank().GetInsureMode(), INSURE_MODE_PASSWORD);
}

// The option page shows the stored close option whenever it is shown.
TEST_F(BankHostTest, OptionPageShowsTheStoredCloseOption)
{
	ShowOpenBank();
	Bank().SetOption(INSURE_CLOSE_NO_ASK | INSURE_CLOSE_LOGOFF_AUTO, 20);
	Bank().SwitchInsureModeView(INSURE_MODE_OPTION);
	CDialog* pPage = Bank().GetOptionPage();
	ASSERT_NE(pPage->GetSafeHwnd(), (HWND)NULL);
	EXPECT_EQ(pPage->IsDlgButtonChecked(IDC_INSURE_NO_ASK), UINT(BST_CHECKED));
	EXPECT_EQ(pPage->IsDlgButtonChecked(IDC_INSURE_LOGOFF_AUTO), UINT(BST_CHECKED));
	EXPECT_EQ(WindowText(pPage->GetDlgItem(IDC_INSURE_MINUTES)->GetSafeHwnd()), L"20");
	Bank().SetOption(INSURE_CLOSE_NO_ASK | INSURE_CLOSE_LOGOFF_NOW, 0);
	EXPECT_EQ(pPage->IsDlgButtonChecked(IDC_INSURE_LOGOFF_NOW), UINT(BST_CHECKED));
	EXPECT_EQ(pPage->IsDlgButtonChecked(IDC_INSURE_LOGOFF_AUTO), UINT(BST_UNCHECKED));
}

// The carried coins of the deposit page follow the score of a room, not that of no room.
TEST_F(BankHostTest, UpdateUserScoreSkipsTheUnknownRoom)
{
	Bank().GetUserInsureInfo().lCarriedScore = 700;
	ShowOpenBank();
	CDlgInsureSave* pSave = Bank().GetSavePage();
	ASSERT_NE(pSave->GetSafeHwnd(), (HWND)NULL);
	EXPECT_EQ(pSave->m_lCarriedScore, 700);
	struct Update
	{
		WORD wServerID;
		SCORE lScore;
		SCORE lShown;
	};
	const Update UPDATES[] = { { 0xFFFF, 5, 700 }, { 3, 1234567, 1234567 }, { 0xFFFF, 9, 1234567 }, { 0, -20, -20 } };
	for (const Update& u : UPDATES)
	{
		Bank().UpdateUserScore(u.wServerID, u.lScore);
		EXPECT_EQ(pSave->m_lCarriedScore, u.lShown) << u.wServerID;
	}
	EXPECT_EQ(Bank().GetUserInsureInfo().lCarriedScore, 700);
}

// The transfer page opened for a user: by game ID (the whole unsigned range) or by name.
TEST_F(BankHostTest, ChangeUserOpensTheTransferPageForTheTarget)
{
	ShowOpenBank();
	struct Target
	{
		bool bByID;
		DWORD dwGameID;
		LPCWSTR pszName;
		LPCWSTR pszKind;
		LPCWSTR pszTarget;
	};
	const Target TARGETS[] = {
		{ true, 1234, NULL, L"用户ID", L"1234" },
		{ false, 0, L"player", L"用户名", L"player" },
		{ true, 3000000000u, NULL, L"用户ID", L"3000000000" },
	};
	for (const Target& t : TARGETS)
	{
		SCOPED_TRACE(t.pszTarget);
		Bank().SwitchInsureModeView(INSURE_MODE_SAVE);
		if (t.bByID) Bank().OnChangeUser(t.dwGameID);
		else Bank().OnChangeUser(t.pszName);
		EXPECT_EQ(Bank().GetInsureMode(), INSURE_MODE_TRANSFER);
		CDlgInsureTransfer* pTransfer = Bank().GetTransferPage();
		ASSERT_NE(pTransfer->GetSafeHwnd(), (HWND)NULL);
		EXPECT_EQ(WindowText(pTransfer->m_cbTargetKind.GetSafeHwnd()), t.pszKind);
		EXPECT_EQ(WindowText(pTransfer->m_edTarget.GetSafeHwnd()), t.pszTarget);
		EXPECT_EQ(::GetFocus(), pTransfer->m_edScore.GetSafeHwnd());
	}
	// The game ID so written passes the page's own check and is what the transfer sends.
	Bank().GetUserInsureInfo().lBankScore = 1000;
	Bank().GetTransferPage()->m_edScore.SetWindowText(L"10");
	Bank().calls.clear();
	Bank().OnOK();
	EXPECT_EQ(Bank().LastCall(), L"Transfer 0 [3000000000] 10");
	EXPECT_TRUE(Bank().boxes.empty());
}

// The query of the figures: the query-info request alone, and the focus back to the page.
TEST_F(BankHostTest, QueryInfoFlagsItselfAlone)
{
	ShowOpenBank();
	Bank().m_cbSaveRequest = 1;
	Bank().OnBnClickedQueryInfo();
	EXPECT_EQ(Bank().calls, std::vector<std::wstring>{ L"QueryInfo" });
	EXPECT_EQ(Bank().m_cbQueryInfoRequest, 1);
	EXPECT_EQ(Bank().m_cbSaveRequest, 0);
	HWND hPage = Bank().GetSavePage()->GetSafeHwnd();
	EXPECT_TRUE(::GetFocus() == hPage || ::IsChild(hPage, ::GetFocus()));
}

// The bank window by pixels: the white box with its frame line around the tree.
TEST_F(BankHostTest, WindowPicture)
{
	Bank().GetUserInsureInfo().lBankScore = 1234567;
	Bank().GetUserInsureInfo().lCarriedScore = 89000;
	ShowOpenBank();
	PumpUntil([] { return ::GetQueueStatus(QS_PAINT) == 0; }, 2000);
	RECT rcWindow;
	Bank().GetWindowRect(&rcWindow);
	DibTarget shot(rcWindow.right - rcWindow.left, rcWindow.bottom - rcWindow.top);
	Capture(Bank().GetSafeHwnd(), shot);
	const RECT rcTree = RectInParent(Bank().m_InsureModeTree.GetSafeHwnd());
	EXPECT_EQ(shot.At(rcTree.left - 1, rcTree.top - 5), FRAME_COLOUR);
	EXPECT_EQ(shot.At(rcTree.left + 20, rcTree.top - 3), RGB(255, 255, 255));
	EXPECT_EQ(shot.At(rcTree.right, rcTree.top + 30), FRAME_COLOUR);
	EXPECT_EQ(shot.At(rcTree.left + 20, rcTree.bottom + 4), FRAME_COLOUR);
	EXPECT_EQ(shot.At(rcTree.left - 4, rcTree.top + 30), CSkinDialog::m_SkinAttribute.m_crBackGround);
	EXPECT_TRUE(SaveBitmap(shot, kivo_test::BesideProgram(L"bank_window.bmp")));
}

} // namespace
