// The bank's amount pages and their number formats: the amount parsing with its overflow
// check, the digit groups and the capital numerals as tables; on the test display, amounts
// typed for real into the deposit and the transfer page and confirmed with the page's buttons
// (the refusal texts or the request with its amount), the amount edit's live formatting, the
// transfer's checks in their order, and pictures of both pages kept beside the test programs
// ("bank_save_page.bmp", "bank_transfer_page.bmp") and checked.
#include "bank_test.h"
#include <memory>

using namespace bank_test;

namespace {

const SCORE SCORE_LARGEST = 0x7FFFFFFFFFFFFFFFLL;

TEST(InsureItemTest, ParseAmountReadsTheDigitsAndRefusesToWrap)
{
	struct Parse
	{
		LPCWSTR pszText;
		SCORE lValue;
	};
	const Parse CASES[] = {
		{ L"", 0 }, { L"abc", 0 }, { L"0", 0 }, { L"123", 123 }, { L"12a3", 123 }, { L"1,234,567", 1234567 },
		{ L" 4 5 ", 45 }, { L"-20", 20 }, { L"9223372036854775807", SCORE_LARGEST },
		// Beyond the largest score: the largest, never a wrapped small or negative amount.
		{ L"9223372036854775808", SCORE_LARGEST }, { L"99999999999999999999", SCORE_LARGEST },
		{ L"18446744073709551617", SCORE_LARGEST },
		// Only the first 31 characters are read.
		{ L"0000000000000000000000000000001", 1 }, { L"00000000000000000000000000000001", 0 },
	};
	for (const Parse& c : CASES)
	{
		EXPECT_EQ(CDlgInsureItem::ParseAmountString(c.pszText), c.lValue) << c.pszText;
	}

	// From a window: its text, and 0 without a window.
	CDlgInsureItem Item;
	EXPECT_EQ(Item.ParseAmountText(NULL), 0);
	HWND hEdit = ::CreateWindowExW(0, L"EDIT", L"7,000 coins", WS_POPUP, 0, 0, 100, 20, NULL, NULL, NULL, NULL);
	ASSERT_NE(hEdit, (HWND)NULL);
	CWnd Edit;
	Edit.Attach(hEdit);
	EXPECT_EQ(Item.ParseAmountText(&Edit), 7000);
	Edit.Detach();
	::DestroyWindow(hEdit);
}

TEST(InsureItemTest, GroupedAmountPutsCommasBetweenGroups)
{
	struct Group
	{
		SCORE lValue;
		WORD wGroup;
		WORD wSize;
		LPCWSTR pszText;
	};
	const Group CASES[] = {
		{ 0, 3, 128, L"0" }, { 999, 3, 128, L"999" }, { 1000, 3, 128, L"1,000" }, { 1234567, 3, 128, L"1,234,567" },
		{ 100000000000000LL, 3, 128, L"100,000,000,000,000" },
		// Sixteen digits and more in full (not cut to fifteen characters).
		{ 1000000000000000LL, 3, 128, L"1,000,000,000,000,000" },
		{ SCORE_LARGEST, 3, 128, L"9,223,372,036,854,775,807" },
		// The sign is no digit of a group.
		{ -100, 3, 128, L"-100" }, { -1234, 3, 128, L"-1,234" }, { -999999, 3, 128, L"-999,999" },
		{ (-SCORE_LARGEST) - 1, 3, 128, L"-9,223,372,036,854,775,808" },
		{ 1234567, 4, 128, L"123,4567" }, { 1234567, 0, 128, L"1234567" },
		// Cut to the buffer, always terminated.
		{ 1234567, 3, 6, L"1,234" }, { 1234567, 3, 1, L"" },
	};
	CDlgInsureItem Item;
	for (const Group& c : CASES)
	{
		WCHAR szOut[128];
		wmemset(szOut, L'#', 128);
		Item.FormatGroupedAmount(c.lValue, c.wGroup, szOut, c.wSize);
		EXPECT_EQ(std::wstring(szOut), c.pszText) << c.lValue << " group " << c.wGroup;
	}
}

TEST(InsureItemTest, CapitalAmountReadsTheNumerals)
{
	struct Capital
	{
		SCORE lValue;
		LPCWSTR pszText;
	};
	const Capital CASES[] = {
		{ 100000, L"壹拾万" }, { 10001, L"壹万零壹" }, { 1010, L"壹仟零壹拾" }, { 100000000, L"壹亿" },
		{ 20050, L"贰万零伍拾" }, { 0, L"" }, { -5, L"" }, { 7, L"柒" }, { 10, L"壹拾" }, { 3000000000LL, L"叁拾亿" },
		{ 101000, L"壹拾万壹仟" }, { 10000100, L"壹仟万零壹佰" }, { 100100000, L"壹亿零壹拾万" },
		// A whole group of zeros before a non-zero digit is read as one zero.
		{ 100001000, L"壹亿零壹仟" }, { 1000000001, L"壹拾亿零壹" }, { 100000010000LL, L"壹仟亿零壹万" },
		{ 1000000000000LL, L"壹万亿" }, { 9999999999999LL, L"玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖" },
		// Fourteen digits and more: hundreds of millions, then the rest.
		{ 10000000000000LL, L"壹拾万亿" }, { 10000000000005LL, L"壹拾万亿零伍" }, { 12345678900000000LL, L"壹亿贰仟叁佰肆拾伍万陆仟柒佰捌拾玖亿" },
	};
	CDlgInsureItem Item;
	for (const Capital& c : CASES)
	{
		WCHAR szOut[128] = {};
		Item.FormatCapitalAmount(c.lValue, szOut, 128);
		EXPECT_EQ(std::wstring(szOut), c.pszText) << c.lValue;
	}

	// Appended to the text there, each piece cut to the room left.
	WCHAR szOut[8] = L"大写";
	Item.FormatCapitalAmount(20050, szOut, 8);
	EXPECT_EQ(std::wstring(szOut), L"大写贰万零伍拾");
	WCHAR szSmall[5] = L"";
	Item.FormatCapitalAmount(20050, szSmall, 5);
	EXPECT_EQ(std::wstring(szSmall), L"贰万零伍");
}

class BankAmountTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Resources();
		m_pBank.reset(new RecordingInsureMain);
	}
	void TearDown() override
	{
		m_pBank.reset();
		PumpUntil([] { return true; }, 0);
	}

	RecordingInsureMain& Bank() { return *m_pBank; }
	tagInsureSummary& Figures() { return Bank().GetUserInsureInfo(); }

	// Types into the amount edit by real keys, from empty; false when the edit did not come to
	// show the expected text.
	bool TypeAmount(CEdit& Edit, const std::wstring& typed, const std::wstring& shown)
	{
		if (!FocusByClick(Edit.GetSafeHwnd())) return false;
		ClearByKeys(Edit.GetSafeHwnd());
		return TypeInto(Edit.GetSafeHwnd(), typed, shown);
	}

	// A real click on a page's button; waits until a call or a box came of it.
	bool Press(CWnd& Button)
	{
		Bank().calls.clear();
		Bank().boxes.clear();
		if (!ClickControl(Button.GetSafeHwnd())) return false;
		return PumpUntil([&] { return !Bank().calls.empty() || !Bank().boxes.empty(); }, 3000);
	}

	std::unique_ptr<RecordingInsureMain> m_pBank;
};

// Amounts typed into the deposit page and confirmed with "存入" or "提出": the refusal text
// over the page with the focus back in the edit, or the request with the amount.
TEST_F(BankAmountTest, DepositPageChecksTheTypedAmount)
{
	Figures().lCarriedScore = 5000;
	Figures().lBankScore = 8000;
	ASSERT_TRUE(ShowOpenBank(Bank()));
	CDlgInsureSave& Save = *Bank().GetSavePage();
	ASSERT_NE(Save.GetSafeHwnd(), (HWND)NULL);
	EXPECT_EQ(Save.m_lCarriedScore, 5000);

	struct Entry
	{
		LPCWSTR pszTyped;
		LPCWSTR pszShown;       // the edit after typing
		bool bSave;             // "存入", else "提出"
		LPCWSTR pszRefusal;
		LPCWSTR pszCall;
	};
	const Entry ENTRIES[] = {
		{ L"5000", L"5,000", true, NULL, L"Save 0 5000" },
		{ L"5001", L"5,001", true, L"您所携带游戏币的数目余额不足，请重新输入游戏币数量！", NULL },
		{ L"1", L"1", true, NULL, L"Save 0 1" },
		{ L"", L"", true, L"存入的游戏币数量不能为空，请重新输入游戏币数量！", NULL },
		{ L"abc", L"", true, L"存入的游戏币数量不能为空，请重新输入游戏币数量！", NULL },
		{ L"0", L"", true, L"存入的游戏币数量不能为空，请重新输入游戏币数量！", NULL },
		{ L"8000", L"8,000", false, NULL, L"Take 0 8000" },
		{ L"12a3", L"123", false, NULL, L"Take 0 123" },
		{ L"1,2,3,4", L"1,234", false, NULL, L"Take 0 1234" },
		{ L"", L"", false, L"取出的游戏币数量不能为空，请重新输入游戏币数量！", NULL },
		// More than either figure (and more than 64 bits can hold) stops at the larger figure.
		{ L"9999999999999999", L"8,000", true, L"您所携带游戏币的数目余额不足，请重新输入游戏币数量！", NULL },
	};
	for (const Entry& entry : ENTRIES)
	{
		SCOPED_TRACE(std::wstring(entry.pszTyped) + (entry.bSave ? L" save" : L" take"));
		ASSERT_TRUE(TypeAmount(Save.m_edScore, entry.pszTyped, entry.pszShown)) << WindowText(Save.m_edScore.GetSafeHwnd());
		ASSERT_TRUE(Press(entry.bSave ? Save.m_btSaveScore : Save.m_btTakeScore));
		if (entry.pszRefusal != NULL)
		{
			EXPECT_TRUE(Bank().calls.empty());
			ASSERT_EQ(Bank().boxes.size(), 1u);
			EXPECT_EQ(Bank().boxes[0].text, entry.pszRefusal);
			EXPECT_EQ(Bank().boxes[0].uType, UINT(MB_ICONERROR));
			EXPECT_EQ(Bank().boxes[0].nElapse, 30u);
			EXPECT_EQ(Bank().boxes[0].hOwner, Save.GetSafeHwnd());
			EXPECT_EQ(::GetFocus(), Save.m_edScore.GetSafeHwnd());
			// The entry stays for correction.
			EXPECT_EQ(WindowText(Save.m_edScore.GetSafeHwnd()), entry.pszShown);
		}
		else
		{
			EXPECT_TRUE(Bank().boxes.empty());
			EXPECT_EQ(Bank().calls, std::vector<std::wstring>{ entry.pszCall });
		}
	}

	// Enter on the deposit page sends nothing.
	ASSERT_TRUE(TypeAmount(Save.m_edScore, L"10", L"10"));
	Bank().calls.clear();
	PressKey(VK_RETURN);
	ASSERT_TRUE(TypeInto(Save.m_edScore.GetSafeHwnd(), L"0", L"100"));
	EXPECT_TRUE(Bank().calls.empty());
	EXPECT_TRUE(Save.IsWindowVisible());

	// A withdraw over the bank coins, with carried coins above them (the edit's cap is the larger).
	Figures().lBankScore = 300;
	ASSERT_TRUE(TypeAmount(Save.m_edScore, L"301", L"301"));
	ASSERT_TRUE(Press(Save.m_btTakeScore));
	EXPECT_EQ(Bank().LastBox(), L"您保险柜游戏币的数目余额不足，请重新输入游戏币数量！");
	EXPECT_TRUE(Bank().calls.empty());

	// Refresh and the reset.
	ASSERT_TRUE(Press(Save.m_btRefresh));
	EXPECT_EQ(Bank().calls, std::vector<std::wstring>{ L"QueryGameScore 0" });
	Save.EnableControl(FALSE);
	EXPECT_FALSE(Save.m_btSaveScore.IsWindowEnabled());
	Save.ResetControl();
	EXPECT_EQ(WindowText(Save.m_edScore.GetSafeHwnd()), L"");
	for (CWnd* pControl : { (CWnd*)&Save.m_edScore, (CWnd*)&Save.m_btSaveScore, (CWnd*)&Save.m_btTakeScore, (CWnd*)&Save.m_btRefresh })
	{
		EXPECT_TRUE(pControl->IsWindowEnabled());
	}
}

// A refusal in the bank's own message box, over the bank window, closed by OK; the entry
// and the focus are back afterwards.
TEST_F(BankAmountTest, RefusalShowsTheBanksMessageBox)
{
	Figures().lCarriedScore = 100;
	Figures().lBankScore = 500;
	ASSERT_TRUE(ShowOpenBank(Bank()));
	Bank().bRealBoxes = true;
	CDlgInsureSave& Save = *Bank().GetSavePage();
	ASSERT_TRUE(TypeAmount(Save.m_edScore, L"101", L"101"));
	{
		BoxCloser Closer;
		ASSERT_TRUE(Press(Save.m_btSaveScore));
		EXPECT_TRUE(Closer.bSeen);
		EXPECT_EQ(Closer.caption, L"系统提示");
		EXPECT_EQ(Closer.hOwner, Bank().GetSafeHwnd());
	}
	EXPECT_EQ(Bank().LastBox(), L"您所携带游戏币的数目余额不足，请重新输入游戏币数量！");
	EXPECT_TRUE(Bank().calls.empty());
	EXPECT_EQ(WindowText(Save.m_edScore.GetSafeHwnd()), L"101");
	EXPECT_TRUE(PumpUntil([&] { return ::GetFocus() == Save.m_edScore.GetSafeHwnd(); }, 3000));
	EXPECT_TRUE(Bank().IsWindowVisible());
}

// The amount edit keeps itself formatted while the user types: digits only, in groups of
// three, at most the cap, empty without a digit, the caret at the end.
TEST_F(BankAmountTest, AmountEditFormatsWhileTyping)
{
	Figures().lCarriedScore = 2000000;
	Figures().lBankScore = 7500;
	ASSERT_TRUE(ShowOpenBank(Bank()));
	CDlgInsureSave& Save = *Bank().GetSavePage();
	HWND hEdit = Save.m_edScore.GetSafeHwnd();
	ASSERT_TRUE(FocusByClick(hEdit));
	ClearByKeys(hEdit);

	struct Step
	{
		LPCWSTR pszKeys;
		LPCWSTR pszShown;
	};
	const Step STEPS[] = {
		{ L"1", L"1" }, { L"2", L"12" }, { L"a", L"12" }, { L"3", L"123" }, { L"4", L"1,234" }, { L"5", L"12,345" },
		{ L"67", L"1,234,567" }, { L" ", L"1,234,567" }, { L"8", L"2,000,000" },
	};
	for (const Step& step : STEPS)
	{
		EXPECT_TRUE(TypeInto(hEdit, step.pszKeys, step.pszShown)) << step.pszKeys << " gave " << WindowText(hEdit);
		DWORD dwStart = 0, dwEnd = 0;
		::SendMessageW(hEdit, EM_GETSEL, (WPARAM)&dwStart, (LPARAM)&dwEnd);
		EXPECT_EQ(dwStart, DWORD(wcslen(step.pszShown)));
		EXPECT_EQ(dwEnd, dwStart);
	}
	// Deleting every digit leaves the edit empty.
	for (int i = 0; i < 9; ++i) PressKey(VK_BACK);
	EXPECT_TRUE(PumpUntil([&] { return WindowText(hEdit).empty(); }, 4000)) << WindowText(hEdit);

	// The transfer page's cap is the bank coins alone.
	Bank().SwitchInsureModeView(INSURE_MODE_TRANSFER);
	CDlgInsureTransfer& Transfer = *Bank().GetTransferPage();
	HWND hAmount = Transfer.m_edScore.GetSafeHwnd();
	ASSERT_TRUE(FocusByClick(hAmount));
	EXPECT_TRUE(TypeInto(hAmount, L"99999", L"7,500")) << WindowText(hAmount);
	PressKey(VK_BACK);
	EXPECT_TRUE(PumpUntil([&] { return WindowText(hAmount) == L"750"; }, 4000)) << WindowText(hAmount);
}

// The transfer page's checks in their order, with the target and the amount typed for real
// and "赠送" clicked; the refusal with the focus where the entry is wrong, or the transfer.
TEST_F(BankAmountTest, TransferPageChecksTargetAndAmount)
{
	Figures().lBankScore = 10000;
	Figures().lTransferMinimum = 100;
	ASSERT_TRUE(ShowOpenBank(Bank()));
	Bank().SwitchInsureModeView(INSURE_MODE_TRANSFER);
	CDlgInsureTransfer& Transfer = *Bank().GetTransferPage();
	ASSERT_NE(Transfer.GetSafeHwnd(), (HWND)NULL);
	EXPECT_EQ(WindowText(Transfer.m_cbTargetKind.GetSafeHwnd()), L"用户ID");
	HWND hTarget = Transfer.m_edTarget.GetSafeHwnd();
	HWND hAmount = Transfer.m_edScore.GetSafeHwnd();

	struct Entry
	{
		BYTE cbKind;
		LPCWSTR pszTarget;
		LPCWSTR pszAmount;
		LPCWSTR pszShown;
		LPCWSTR pszRefusal;
		HWND* phFocus;
		LPCWSTR pszCall;
	};
	const Entry ENTRIES[] = {
		{ INSURE_TARGET_BY_ID, L"  1234  ", L"500", L"500", NULL, NULL, L"Transfer 0 [1234] 500" },
		{ INSURE_TARGET_BY_ID, L"12a4", L"500", L"500", L"请输入正确的玩家ID！", &hTarget, NULL },
		{ INSURE_TARGET_BY_ID, L"4294967296", L"500", L"500", L"请输入正确的玩家ID！", &hTarget, NULL },
		{ INSURE_TARGET_BY_ID, L"4294967295", L"500", L"500", NULL, NULL, L"Transfer 0 [4294967295] 500" },
		{ INSURE_TARGET_BY_ID, L"", L"500", L"500", L"请输入要赠送的玩家ID！", &hTarget, NULL },
		{ INSURE_TARGET_BY_ID, L"   ", L"500", L"500", L"请输入要赠送的玩家ID！", &hTarget, NULL },
		{ INSURE_TARGET_BY_NAME, L"", L"500", L"500", L"请输入要赠送的用户名！", &hTarget, NULL },
		{ INSURE_TARGET_BY_NAME, L" player7 ", L"2000", L"2,000", NULL, NULL, L"Transfer 1 [player7] 2000" },
		{ INSURE_TARGET_BY_ID, L"1234", L"", L"", L"赠送的游戏币数量不能为空，请重新输入游戏币数量！", &hAmount, NULL },
		{ INSURE_TARGET_BY_ID, L"1234", L"x", L"", L"赠送的游戏币数量不能为空，请重新输入游戏币数量！", &hAmount, NULL },
		{ INSURE_TARGET_BY_ID, L"1234", L"99", L"99", L"从保险柜转账的游戏币数目不能少于 100，无法进行转账操作！", &hAmount, NULL },
		{ INSURE_TARGET_BY_ID, L"1234", L"100", L"100", NULL, NULL, L"Transfer 0 [1234] 100" },
		// Over the bank coins stops at them as it is typed.
		{ INSURE_TARGET_BY_ID, L"1234", L"20000", L"10,000", NULL, NULL, L"Transfer 0 [1234] 10000" },
	};
	for (const Entry& entry : ENTRIES)
	{
		SCOPED_TRACE(std::wstring(entry.pszTarget) + L"/" + entry.pszAmount);
		Transfer.m_cbTargetKind.SetCurSel(entry.cbKind == INSURE_TARGET_BY_ID ? 1 : 0);
		EXPECT_EQ(Transfer.GetTargetKind(), entry.cbKind);
		ASSERT_TRUE(FocusByClick(hTarget));
		ClearByKeys(hTarget);
		ASSERT_TRUE(TypeInto(hTarget, entry.pszTarget, entry.pszTarget)) << WindowText(hTarget);
		ASSERT_TRUE(FocusByClick(hAmount));
		ClearByKeys(hAmount);
		ASSERT_TRUE(TypeInto(hAmount, entry.pszAmount, entry.pszShown)) << WindowText(hAmount);
		ASSERT_TRUE(Press(Transfer.m_btTransfer));
		if (entry.pszRefusal != NULL)
		{
			EXPECT_TRUE(Bank().calls.empty());
			ASSERT_EQ(Bank().boxes.size(), 1u);
			EXPECT_EQ(Bank().boxes[0].text, entry.pszRefusal);
			EXPECT_EQ(Bank().boxes[0].uType, UINT(MB_ICONERROR));
			EXPECT_EQ(Bank().boxes[0].nElapse, 30u);
			EXPECT_EQ(Bank().boxes[0].hOwner, Transfer.GetSafeHwnd());
			EXPECT_EQ(::GetFocus(), *entry.phFocus);
		}
		else
		{
			EXPECT_TRUE(Bank().boxes.empty());
			EXPECT_EQ(Bank().calls, std::vector<std::wstring>{ entry.pszCall });
		}
	}

	// Enter in the amount edit transfers as well.
	Transfer.m_cbTargetKind.SetCurSel(1);
	Transfer.m_edTarget.SetWindowText(L"777");
	ASSERT_TRUE(FocusByClick(hAmount));
	ClearByKeys(hAmount);
	ASSERT_TRUE(TypeInto(hAmount, L"300", L"300"));
	Bank().calls.clear();
	PressKey(VK_RETURN);
	ASSERT_TRUE(PumpUntil([&] { return !Bank().calls.empty(); }));
	EXPECT_EQ(Bank().calls, std::vector<std::wstring>{ L"Transfer 0 [777] 300" });

	// A bank below the minimum is refused before the target is looked at.
	Figures().lBankScore = 50;
	Transfer.m_edTarget.SetWindowText(L"");
	ASSERT_TRUE(Press(Transfer.m_btTransfer));
	EXPECT_TRUE(Bank().calls.empty());
	EXPECT_EQ(Bank().LastBox(), L"您保险柜游戏币的数目余额不足最低转账条件 100，无法进行转账操作！");

	// Refresh: the query of the figures, flagged alone.
	ASSERT_TRUE(Press(Transfer.m_btRefresh));
	EXPECT_EQ(Bank().calls, std::vector<std::wstring>{ L"QueryInfo" });
	EXPECT_EQ(Bank().m_cbQueryInfoRequest, 1);

	// The reset, with and without emptying the texts.
	Transfer.m_edTarget.SetWindowText(L"42");
	Transfer.EnableControl(FALSE);
	EXPECT_FALSE(Transfer.m_cbTargetKind.IsWindowEnabled());
	Transfer.ResetControl(false);
	EXPECT_EQ(WindowText(hTarget), L"42");
	EXPECT_TRUE(Transfer.m_btTransfer.IsWindowEnabled());
	Transfer.ResetControl(true);
	EXPECT_EQ(WindowText(hTarget), L"");
	for (CWnd* pControl : { (CWnd*)&Transfer.m_cbTargetKind, (CWnd*)&Transfer.m_edTarget, (CWnd*)&Transfer.m_edScore,
		(CWnd*)&Transfer.m_btTransfer, (CWnd*)&Transfer.m_btRefresh })
	{
		EXPECT_TRUE(pControl->IsWindowEnabled());
	}
}

// Both pages by pixels: the frame line, the inner box of the deposit page, the figures drawn
// right-aligned in their rectangles; the label of the transfer target follows its kind.
TEST_F(BankAmountTest, PagePictures)
{
	Figures().lCarriedScore = 89000;
	Figures().lBankScore = 1234567;
	ASSERT_TRUE(ShowOpenBank(Bank()));
	const COLORREF FRAME = RGB(15, 119, 148);
	const COLORREF BACK = CSkinDialog::m_SkinAttribute.m_crBackGround;

	struct Shot
	{
		BYTE cbMode;
		LPCWSTR pszFile;
	};
	const Shot SHOTS[] = { { INSURE_MODE_SAVE, L"bank_save_page.bmp" }, { INSURE_MODE_TRANSFER, L"bank_transfer_page.bmp" } };
	for (const Shot& s : SHOTS)
	{
		SCOPED_TRACE(s.pszFile);
		Bank().SwitchInsureModeView(s.cbMode);
		CDialog* pPage = s.cbMode == INSURE_MODE_SAVE ? static_cast<CDialog*>(Bank().GetSavePage()) : Bank().GetTransferPage();
		pPage->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
		PumpUntil([] { return ::GetQueueStatus(QS_PAINT) == 0; }, 2000);
		CRect rcPage;
		pPage->GetClientRect(&rcPage);
		DibTarget shot(rcPage.Width(), rcPage.Height());
		kivo_test::CaptureClient(pPage->GetSafeHwnd(), shot);
		// The page frame from (0, 6) to the corner, the background inside it.
		EXPECT_EQ(shot.At(0, 100), FRAME);
		EXPECT_EQ(shot.At(100, 6), FRAME);
		EXPECT_EQ(shot.At(rcPage.Width() - 1, 100), FRAME);
		EXPECT_EQ(shot.At(5, 260), BACK);
		EXPECT_EQ(shot.At(5, 3), BACK);

		// The bank figure: text pixels only in the right part of its rectangle.
		const RECT rcFigure = s.cbMode == INSURE_MODE_SAVE ? RECT{ 178, 101, 324, 113 } : RECT{ 101, 28, 261, 40 };
		int nLeftmost = rcFigure.right;
		for (int y = rcFigure.top; y < rcFigure.bottom; ++y)
		{
			for (int x = rcFigure.left; x < rcFigure.right; ++x)
			{
				if (shot.At(x, y) != BACK && x < nLeftmost) nLeftmost = x;
			}
		}
		EXPECT_LT(nLeftmost, rcFigure.right);
		EXPECT_GT(nLeftmost, (rcFigure.left + rcFigure.right) / 2);
		if (s.cbMode == INSURE_MODE_SAVE)
		{
			// The inner box.
			EXPECT_EQ(shot.At(17, 50), FRAME);
			EXPECT_EQ(shot.At(100, 30), FRAME);
			EXPECT_EQ(shot.At(rcPage.Width() - 18, 50), FRAME);
		}
		EXPECT_TRUE(SaveBitmap(shot, kivo_test::BesideProgram(s.pszFile)));
	}

	// The target label follows the kind: the pixels of its rectangle change with it.
	CDlgInsureTransfer& Transfer = *Bank().GetTransferPage();
	auto LabelPixels = [&]() {
		Transfer.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
		PumpUntil([] { return ::GetQueueStatus(QS_PAINT) == 0; }, 2000);
		CRect rc;
		Transfer.GetClientRect(&rc);
		DibTarget shot(rc.Width(), rc.Height());
		kivo_test::CaptureClient(Transfer.GetSafeHwnd(), shot);
		std::vector<COLORREF> pixels;
		for (int y = 87; y < 99; ++y)
			for (int x = 10; x < 97; ++x) pixels.push_back(shot.At(x, y));
		return pixels;
	};
	Transfer.m_cbTargetKind.SetCurSel(1);
	const std::vector<COLORREF> byID = LabelPixels();
	Transfer.m_cbTargetKind.SetCurSel(0);
	const std::vector<COLORREF> byName = LabelPixels();
	EXPECT_NE(byID, byName);
}

} // namespace
