// The lobby's bank against the scripted lobby server (bank_peers.py): the logon chain (probe,
// first password, logon), deposit, withdraw and the figures, the transfer with its voucher, the
// records, every failure in the message box, connections cut or silent mid-request (a request
// that moves money is never sent again), short and long answers; the room path through a
// frame sink the test plays; and that no clear password reaches the server's log or the
// logon trace.
#include "mission_test.h"
#include "commons_ui_test.h"
#include <DlgInsurePlaza.h>
#include <DlgInsureSave.h>
#include <DlgInsureTransfer.h>
#include <DlgInsureRecord.h>
#include <DlgInsureModifyPassword.h>
#include <GlobalUserInfo.h>
#include <FieldText.h>
#include <gtest/gtest.h>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using commons_test::PumpUntil;
using mission_test::WorkFile;
using mission_test::LoggedPacket;
using mission_test::Utf8;
using mission_test::Digest;
using mission_test::ReadFile;

namespace {

const DWORD USER_ID = 7;
const DWORD GAME_ID = 1007;
const DWORD TARGET_USER_ID = 8;
const DWORD TARGET_GAME_ID = 1008;
const LPCWSTR PASSWORD = L"vault6688";
// Long enough for every answer on a busy machine; the silent-server cases set their own.
const UINT ANSWER_ELAPSE = 20000;
const DWORD WAIT = 15000;

// The account store the scripted server reads for every request.
struct StoreUser
{
	DWORD dwUserID;
	DWORD dwGameID;
	std::wstring strNickName;
	std::wstring strAccount;
	std::wstring strPasswordDigest;   // empty: no bank password yet
	long long lCarried;
	long long lBank;
};

struct StoreRecord
{
	DWORD dwNumber;
	DWORD dwGiver;
	DWORD dwReceiver;
	std::wstring strGiver;
	std::wstring strReceiver;
	long long lAmount;
};

struct Store
{
	std::vector<StoreUser> Users;
	long long lTransferMinimum = 100;
	std::vector<StoreRecord> Records;   // all the signed-in user's
	int nFaultSub = 0;
	std::string strFaultKind;

	std::string Json() const
	{
		std::ostringstream s;
		s << "{\"users\": {";
		for (size_t i = 0; i < Users.size(); i++)
		{
			const StoreUser& u = Users[i];
			s << (i ? ", " : "") << "\"" << u.dwUserID << "\": {\"game_id\": " << u.dwGameID
			  << ", \"nickname\": \"" << Utf8(u.strNickName) << "\", \"account\": \"" << Utf8(u.strAccount)
			  << "\", \"password\": " << (u.strPasswordDigest.empty() ? std::string("null") : "\"" + Utf8(u.strPasswordDigest) + "\"")
			  << ", \"carried\": " << u.lCarried << ", \"bank\": " << u.lBank << "}";
		}
		s << "}, \"transfer_minimum\": " << lTransferMinimum << ", \"kept\": [11, 12, 13], \"records\": {\"" << USER_ID << "\": [";
		for (size_t i = 0; i < Records.size(); i++)
		{
			const StoreRecord& r = Records[i];
			s << (i ? ", " : "") << "{\"number\": " << r.dwNumber << ", \"giver\": " << r.dwGiver << ", \"receiver\": "
			  << r.dwReceiver << ", \"giver_name\": \"" << Utf8(r.strGiver) << "\", \"receiver_name\": \""
			  << Utf8(r.strReceiver) << "\", \"amount\": " << r.lAmount << ", \"time\": [2026, 12, 6, 26, 9, 30, 0, 0]}";
		}
		s << "]}";
		if (nFaultSub != 0) s << ", \"fault\": {\"sub\": " << nFaultSub << ", \"kind\": \"" << strFaultKind << "\"}";
		s << "}";
		return s.str();
	}
};

// A port from bank_peers\ports.ini in the work directory; 0 when the server is missing.
WORD BankPort(LPCWSTR pszName)
{
	return WORD(GetPrivateProfileIntW(L"Ports", pszName, 0, WorkFile(L"bank_peers\\ports.ini").c_str()));
}

std::wstring StorePath() { return WorkFile(L"bank_peers\\server\\bank_store.json"); }
std::wstring PacketLogPath() { return WorkFile(L"bank_peers\\server\\packets.log"); }

// A message the bank showed.
struct Shown
{
	std::wstring strText;
	UINT uType;
	UINT nElapse;
	HWND hOwner;
};

// The frame's sink, played by the test: it records the offers and answers as told.
class CTestSink : public IInsureCounterSink
{
public:
	struct Offer { WORD wSub; std::vector<BYTE> Data; WORD wServerID; };
	std::vector<Offer> m_Offers;
	bool m_bSent = false;

	bool PerformInsureRequest(WORD wSubCmdID, VOID* pData, WORD wDataSize, WORD wServerID) override
	{
		const BYTE* pcb = static_cast<const BYTE*>(pData);
		m_Offers.push_back({ wSubCmdID, std::vector<BYTE>(pcb, pcb + wDataSize), wServerID });
		return wServerID != INSURE_NO_SERVER && m_bSent;
	}
	bool OnInsureMessage(WORD, WORD, VOID*, WORD) override { return true; }
	VOID FillGameKindCombo(CComboBox*) override {}
};

// The bank with its message box and voucher watched: every message is recorded and a question
// is answered as the test says.
class CTestPlaza : public CDlgInsurePlaza
{
public:
	std::vector<Shown> m_Shown;
	INT m_nQuestionAnswer = IDYES;
	std::vector<CMD_GP_UserTransferRecordResult> m_Vouchers;

	INT ShowInsureMessage(CWnd* pOwner, LPCWSTR pszMessage, UINT uType, UINT nElapse) override
	{
		m_Shown.push_back({ pszMessage, uType, nElapse, pOwner != NULL ? pOwner->GetSafeHwnd() : NULL });
		return (uType & 0x0F) == MB_YESNO ? m_nQuestionAnswer : IDOK;
	}

	// No request in progress, as before the first one.
	void ClearRequestFlags()
	{
		m_cbSaveRequest = m_cbTakeRequest = m_cbQueryInfoRequest = m_cbQueryGameScoreRequest = 0;
		m_cbTransferRequest = m_cbQueryRecordRequest = m_cbModifyPasswordRequest = m_cbLogonRequest = 0;
	}

	bool PasswordsWiped() const
	{
		for (WCHAR c : m_szFirstPassword) if (c != 0) return false;
		for (WCHAR c : m_szSecondPassword) if (c != 0) return false;
		return true;
	}

protected:
	VOID ShowTransferVoucher(const CMD_GP_UserTransferRecordResult& Record) override { m_Vouchers.push_back(Record); }
};

// The lobby's main window: it keeps the figures of every WM_INSURE_SCORE.
class CScoreWindow : public CWnd
{
public:
	std::vector<std::pair<SCORE, SCORE>> m_Scores;

protected:
	LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override
	{
		if (uMsg == WM_INSURE_SCORE && wParam != 0)
		{
			const SCORE* pScore = reinterpret_cast<const SCORE*>(wParam);
			m_Scores.push_back({ pScore[0], pScore[1] });
			return 0;
		}
		return CWnd::WindowProc(uMsg, wParam, lParam);
	}
};

class BankPlazaTest : public testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_NE(0, BankPort(L"Bank")) << "the bank server is missing (bank_peers fixture)";
		mission_test::ResetOptions();
		commons_test::Resources();
		// Two names of the one bank server: a request sent again would reach it a second time.
		m_Files.Entry(L"bank", BankPort(L"Bank"), mission_test::Loopback());
		m_Files.Entry(L"bank2", BankPort(L"Bank"), mission_test::Loopback());
		m_Files.Entry(L"none", BankPort(L"Refuse"), mission_test::Loopback());
		m_Files.List({ L"bank", L"bank2" });
		m_Files.LastServer(L"bank");
		m_Files.DefaultServer(L"none");
		mission_test::ClearTrace();

		tagGlobalUserData* pUser = CGlobalUserInfo::GetInstance()->GetGlobalUserData();
		pUser->dwUserID = USER_ID;
		pUser->dwGameID = GAME_ID;
		CopyFieldText(pUser->szNickName, L"甲方");

		m_Store = Store();
		m_Store.Users.push_back({ USER_ID, GAME_ID, L"甲方", L"jiafang", Digest(PASSWORD), 1000, 5000 });
		m_Store.Users.push_back({ TARGET_USER_ID, TARGET_GAME_ID, L"乙方", L"yifang", L"", 0, 300 });
		WriteStore();

		CInsureLogonState::m_cbSetPasswordMode = 0;
		CInsureLogonState::m_cbFirstPasswordPending = 0;
		CInsureLogonState::m_cbProbePending = 0;

		ASSERT_TRUE(m_MainWnd.CreateEx(0, AfxRegisterWndClass(0), L"lobby", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
		AfxGetApp()->m_pMainWnd = &m_MainWnd;
		m_nLogMark = ReadFile(PacketLogPath()).size();
	}

	void TearDown() override
	{
		m_pPlaza.reset();
		AfxGetApp()->m_pMainWnd = NULL;
		if (m_MainWnd.GetSafeHwnd() != NULL) m_MainWnd.DestroyWindow();
		mission_test::ResetOptions();
	}

	void WriteStore()
	{
		std::ofstream out(StorePath().c_str(), std::ios::binary | std::ios::trunc);
		out << m_Store.Json();
	}

	void Fault(int nSub, const char* pszKind)
	{
		m_Store.nFaultSub = nSub;
		m_Store.strFaultKind = pszKind;
		WriteStore();
	}

	// The packets logged since the test began.
	std::vector<LoggedPacket> Packets() const
	{
		return mission_test::LoggedPackets(PacketLogPath(), m_nLogMark);
	}

	std::vector<LoggedPacket> Received(int nSub) const
	{
		std::vector<LoggedPacket> Found;
		for (const LoggedPacket& p : Packets())
			if (p.strWay == "recv" && p.nMain == GP_MAIN_USER_SERVICE && p.nSub == nSub) Found.push_back(p);
		return Found;
	}

	bool ServerSent(int nSub) const
	{
		for (const LoggedPacket& p : Packets())
			if (p.strWay == "send" && p.nSub == nSub) return true;
		return false;
	}

	// How many connections the server saw since the test began ("open" lines).
	int Connections() const
	{
		std::string text = ReadFile(PacketLogPath());
		std::string part = text.size() > m_nLogMark ? text.substr(m_nLogMark) : std::string();
		int n = 0;
		for (size_t at = part.find(" open\n"); at != std::string::npos; at = part.find(" open\n", at + 1)) n++;
		return n;
	}

	bool ShownText(LPCWSTR pszPiece) const
	{
		for (const Shown& s : m_pPlaza->m_Shown)
			if (s.strText.find(pszPiece) != std::wstring::npos) return true;
		return false;
	}

	// The bank, created, its logon dialog up after the probe's answer.
	void OpenLogon()
	{
		m_pPlaza.reset(new CTestPlaza);
		m_pPlaza->SetAnswerElapse(ANSWER_ELAPSE);
		m_pPlaza->m_pInsureCounterSink = &m_Sink;
		m_pPlaza->ShowInsureView();
		ASSERT_TRUE(m_pPlaza->GetSafeHwnd() != NULL);
		ASSERT_TRUE(PumpUntil([&] { return ServerSent(414) || ServerSent(413); }, WAIT));
		ASSERT_TRUE(PumpUntil([&] { return !m_pPlaza->GetActiveStatus(); }, WAIT));
	}

	// The logon dialog's OK with a password typed into it.
	void LogonWith(LPCWSTR pszPassword)
	{
		CDlgInsureLogon* pLogon = m_pPlaza->GetLogonDialog();
		pLogon->m_edPassword.SetWindowText(pszPassword);
		pLogon->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)pLogon->m_btOK.GetSafeHwnd());
	}

	// The same as the player does it: a click into the password edit, the keys, a click on OK.
	void LogonByKeyboard(LPCWSTR pszPassword)
	{
		CDlgInsureLogon* pLogon = m_pPlaza->GetLogonDialog();
		pLogon->SetForegroundWindow();
		CRect rcEdit;
		pLogon->m_edPassword.GetClientRect(&rcEdit);
		ASSERT_TRUE(commons_test::ClickAndWait(commons_test::ScreenPoint(pLogon->m_edPassword.GetSafeHwnd(), 5, rcEdit.Height() / 2)));
		ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == pLogon->m_edPassword.GetSafeHwnd(); }, WAIT));
		std::vector<WORD> Keys;
		for (LPCWSTR p = pszPassword; *p != 0; p++) Keys.push_back(WORD(LOBYTE(VkKeyScanW(*p))));
		kivo_test::SendKeys(Keys);
		ASSERT_TRUE(PumpUntil([&] { return commons_test::WindowText(pLogon->m_edPassword.GetSafeHwnd()) == pszPassword; }, WAIT));
		CRect rcOK;
		pLogon->m_btOK.GetClientRect(&rcOK);
		ASSERT_TRUE(commons_test::ClickAndWait(commons_test::ScreenPoint(pLogon->m_btOK.GetSafeHwnd(), rcOK.Width() / 2, rcOK.Height() / 2)));
	}

	// A click into an edit (at a point that moves with nShift, so that two clicks in a row
	// never make a double click), then the keys of the text.
	void TypeInto(CWnd& Edit, LPCWSTR pszText, int nShift, LPCWSTR pszShown = NULL)
	{
		Edit.SetWindowText(L"");
		CRect rc;
		Edit.GetClientRect(&rc);
		ASSERT_TRUE(commons_test::ClickAndWait(commons_test::ScreenPoint(Edit.GetSafeHwnd(), 4 + 9 * (nShift % 8), rc.Height() / 2)));
		ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == Edit.GetSafeHwnd(); }, WAIT));
		std::vector<WORD> Keys;
		for (LPCWSTR p = pszText; *p != 0; p++) Keys.push_back(WORD(LOBYTE(VkKeyScanW(*p))));
		kivo_test::SendKeys(Keys);
		const std::wstring strShown = pszShown != NULL ? pszShown : pszText;
		ASSERT_TRUE(PumpUntil([&] { return commons_test::WindowText(Edit.GetSafeHwnd()) == strShown; }, WAIT));
	}

	void ClickButton(CWnd& Button, int nShift)
	{
		CRect rc;
		Button.GetClientRect(&rc);
		ASSERT_TRUE(commons_test::ClickAndWait(commons_test::ScreenPoint(Button.GetSafeHwnd(), rc.Width() / 2 - 12 + 8 * (nShift % 4), rc.Height() / 2)));
	}

	// The bank opened with the right password: shown, its figures queried.
	void OpenBank()
	{
		OpenLogon();
		LogonWith(PASSWORD);
		ASSERT_TRUE(PumpUntil([&] { return m_pPlaza->IsWindowVisible() && !m_pPlaza->GetActiveStatus(); }, WAIT));
		ASSERT_EQ(5000, m_pPlaza->GetUserInsureInfo().lBankScore);
		m_pPlaza->m_Shown.clear();
	}

	// Waits until the mission has given its connection up.
	bool Concluded() { return PumpUntil([&] { return !m_pPlaza->GetActiveStatus(); }, WAIT); }

	mission_test::CServerFiles m_Files;
	Store m_Store;
	CTestSink m_Sink;
	CScoreWindow m_MainWnd;
	std::unique_ptr<CTestPlaza> m_pPlaza;
	size_t m_nLogMark = 0;
};

} // namespace

// The probe tells whether the user has a bank password: without one the logon dialog turns
// into the set-password layout, silently; the first password goes out as its digest with an
// all-zero old digest, and the bank then logs on by itself with it.
TEST_F(BankPlazaTest, FirstPasswordThenLogonOnItsOwn)
{
	m_Store.Users[0].strPasswordDigest.clear();
	WriteStore();
	OpenLogon();

	ASSERT_EQ(1u, Received(GP_SUB_INSURE_LOGON).size());
	EXPECT_EQ(136, Received(GP_SUB_INSURE_LOGON)[0].nSize);
	EXPECT_EQ(1, CInsureLogonState::m_cbSetPasswordMode);
	EXPECT_TRUE(CInsureLogonState::ConfirmEdit().IsWindowVisible());
	EXPECT_TRUE(m_pPlaza->m_Shown.empty()) << "the probe's answer gives no message";
	EXPECT_FALSE(m_pPlaza->IsWindowVisible());

	CDlgInsureLogon* pLogon = m_pPlaza->GetLogonDialog();
	pLogon->m_edPassword.SetWindowText(PASSWORD);
	CInsureLogonState::ConfirmEdit().SetWindowText(PASSWORD);
	pLogon->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)pLogon->m_btOK.GetSafeHwnd());

	// 102 → 900 → 412 with the new digest → 413 → 404 → 403.
	ASSERT_TRUE(PumpUntil([&] { return m_pPlaza->IsWindowVisible() && ServerSent(GP_SUB_INSURE_INFO) && !m_pPlaza->GetActiveStatus(); }, WAIT));
	ASSERT_EQ(1u, Received(GP_SUB_MODIFY_INSURE_PASS).size());
	EXPECT_EQ(136, Received(GP_SUB_MODIFY_INSURE_PASS)[0].nSize);
	EXPECT_EQ(2u, Received(GP_SUB_INSURE_LOGON).size());
	EXPECT_TRUE(ShownText(L"保险箱密码设置成功，请牢记！"));
	// The store holds the digest the bank sent.
	std::string store = ReadFile(StorePath());
	EXPECT_NE(std::string::npos, store.find(Utf8(Digest(PASSWORD))));
	EXPECT_EQ(0, CInsureLogonState::m_cbSetPasswordMode);
	EXPECT_EQ(0, CInsureLogonState::m_szNewPassword[0]);
	EXPECT_TRUE(m_pPlaza->PasswordsWiped());
	EXPECT_EQ(5000, m_pPlaza->GetUserInsureInfo().lBankScore);
	EXPECT_EQ(100, m_pPlaza->GetUserInsureInfo().lTransferMinimum);
	EXPECT_EQ(11, m_pPlaza->GetUserInsureInfo().wKeptWord[0]);
	EXPECT_EQ(13, m_pPlaza->GetUserInsureInfo().wKeptWord[2]);
}

// The first password refused: the server's text over the logon dialog, or the bank's own when
// the server gives none; the dialog stays in the set-password layout and the kept new password
// is wiped. The query of the figures without a request flag gives the connection up.
TEST_F(BankPlazaTest, FirstPasswordRefused)
{
	m_Store.Users[0].strPasswordDigest.clear();
	WriteStore();
	OpenLogon();
	ASSERT_EQ(1, CInsureLogonState::m_cbSetPasswordMode);
	// Meanwhile the account got a password elsewhere: the server refuses a first one.
	m_Store.Users[0].strPasswordDigest = Digest(L"elsewhere1");
	WriteStore();
	CDlgInsureLogon* pLogon = m_pPlaza->GetLogonDialog();
	pLogon->m_edPassword.SetWindowText(PASSWORD);
	CInsureLogonState::ConfirmEdit().SetWindowText(PASSWORD);
	pLogon->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)pLogon->m_btOK.GetSafeHwnd());
	ASSERT_TRUE(PumpUntil([&] { return ServerSent(GP_SUB_OPERATE_FAILURE) && !m_pPlaza->GetActiveStatus(); }, WAIT));
	ASSERT_EQ(1u, m_pPlaza->m_Shown.size());
	EXPECT_EQ(L"原保险柜密码错误，请重新输入！", m_pPlaza->m_Shown[0].strText);
	EXPECT_EQ(pLogon->GetSafeHwnd(), m_pPlaza->m_Shown[0].hOwner);
	EXPECT_EQ(1, CInsureLogonState::m_cbSetPasswordMode);
	EXPECT_EQ(0, CInsureLogonState::m_cbFirstPasswordPending);
	EXPECT_EQ(0, CInsureLogonState::m_szNewPassword[0]);
	EXPECT_TRUE(pLogon->m_btOK.IsWindowEnabled());
	EXPECT_FALSE(m_pPlaza->IsWindowVisible());

	// A refusal without a text while the first password is pending: the bank's own text.
	m_pPlaza->m_Shown.clear();
	CInsureLogonState::m_cbFirstPasswordPending = 1;
	BYTE cbCode[4] = { 9, 0, 0, 0 };
	TCP_Command Command = { GP_MAIN_USER_SERVICE, GP_SUB_OPERATE_FAILURE };
	EXPECT_TRUE(m_pPlaza->OnEventMissionRead(Command, cbCode, sizeof(cbCode)));
	ASSERT_EQ(1u, m_pPlaza->m_Shown.size());
	EXPECT_EQ(L"保险箱密码设置失败，请稍后重试！", m_pPlaza->m_Shown[0].strText);
	EXPECT_EQ(0, CInsureLogonState::m_cbFirstPasswordPending);

	// Activated with no request flag: nothing to send, the connection is given up.
	m_nLogMark = ReadFile(PacketLogPath()).size();
	m_pPlaza->ClearRequestFlags();
	m_pPlaza->PerformQueryInfo();
	EXPECT_TRUE(PumpUntil([&] { return !m_pPlaza->GetActiveStatus(); }, WAIT));
	EXPECT_TRUE(Packets().empty());
}

// A refusal of the probe with any other code gives no message either; the same refusal of a
// logon the player asked for is shown.
TEST_F(BankPlazaTest, ProbeRefusalStaysQuiet)
{
	CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwUserID = 99;   // not in the store
	OpenLogon();
	EXPECT_TRUE(ServerSent(GP_SUB_INSURE_LOGON_FAILURE));
	EXPECT_TRUE(m_pPlaza->m_Shown.empty());
	EXPECT_EQ(0, CInsureLogonState::m_cbSetPasswordMode);
	EXPECT_EQ(0, CInsureLogonState::m_cbProbePending);

	LogonWith(PASSWORD);
	ASSERT_TRUE(PumpUntil([&] { return !m_pPlaza->m_Shown.empty() && !m_pPlaza->GetActiveStatus(); }, WAIT));
	EXPECT_EQ(L"用户信息不存在，请重新登录！", m_pPlaza->m_Shown[0].strText);
	EXPECT_FALSE(m_pPlaza->IsWindowVisible());
}

// With a bank password the probe stays quiet; a wrong password is reported over the logon
// dialog and leaves the bank hidden; the right one shows it, and its figures follow on the same
// connection and reach the lobby's main window.
TEST_F(BankPlazaTest, LogonWrongThenRight)
{
	OpenLogon();
	EXPECT_TRUE(m_pPlaza->m_Shown.empty());
	EXPECT_EQ(0, CInsureLogonState::m_cbSetPasswordMode);

	LogonByKeyboard(L"wrong1234");
	ASSERT_TRUE(PumpUntil([&] { return !m_pPlaza->m_Shown.empty(); }, WAIT));
	EXPECT_EQ(L"保险柜密码错误，请重新输入！", m_pPlaza->m_Shown[0].strText);
	EXPECT_EQ(m_pPlaza->GetLogonDialog()->GetSafeHwnd(), m_pPlaza->m_Shown[0].hOwner);
	EXPECT_FALSE(m_pPlaza->IsWindowVisible());
	EXPECT_TRUE(m_pPlaza->GetLogonDialog()->m_btOK.IsWindowEnabled());

	LogonByKeyboard(PASSWORD);
	ASSERT_TRUE(PumpUntil([&] { return m_pPlaza->IsWindowVisible() && !m_pPlaza->GetActiveStatus(); }, WAIT));
	EXPECT_FALSE(m_pPlaza->GetLogonDialog()->IsWindowVisible());
	// 412 and 404 on one connection.
	ASSERT_EQ(1u, Received(GP_SUB_QUERY_INSURE_INFO).size());
	EXPECT_EQ(Received(GP_SUB_INSURE_LOGON).back().nConnection, Received(GP_SUB_QUERY_INSURE_INFO)[0].nConnection);
	EXPECT_EQ(4, Received(GP_SUB_QUERY_INSURE_INFO)[0].nSize);
	ASSERT_FALSE(m_MainWnd.m_Scores.empty());
	EXPECT_EQ(1000, m_MainWnd.m_Scores.back().first);
	EXPECT_EQ(5000, m_MainWnd.m_Scores.back().second);
	EXPECT_TRUE(m_pPlaza->PasswordsWiped());
}

// Deposit, withdraw and the game-score query against the store: the figures, the lobby's
// copy, the deposit page and the server's texts (success and refusal).
TEST_F(BankPlazaTest, SaveTakeAndGameScore)
{
	OpenBank();
	m_pPlaza->SwitchInsureModeView(INSURE_MODE_SAVE);
	CDlgInsureSave* pSave = m_pPlaza->GetSavePage();
	ASSERT_TRUE(pSave != NULL && pSave->GetSafeHwnd() != NULL);

	struct Case
	{
		const char* pszName;
		int nOperation;          // 0 save, 1 take, 2 game score
		SCORE lAmount;
		WORD wAnswer;
		SCORE lCarried, lBank;   // figures afterwards
		LPCWSTR pszText;         // the message shown, NULL none
		UINT uType;
	} Cases[] = {
		{ "save 300", 0, 300, GP_SUB_INSURE_SUCCESS, 700, 5300, L"存入成功！", MB_ICONINFORMATION },
		{ "save more than carried", 0, 701, GP_SUB_INSURE_FAILURE, 700, 5300, L"您所携带的游戏币不足，存入失败！", MB_ICONERROR },
		{ "take 2000", 1, 2000, GP_SUB_INSURE_SUCCESS, 2700, 3300, L"取出成功！", MB_ICONINFORMATION },
		{ "take more than banked", 1, 3301, GP_SUB_INSURE_FAILURE, 2700, 3300, L"您保管箱内的游戏币不足，取出失败！", MB_ICONERROR },
		{ "game score", 2, 0, GP_SUB_GAME_SCORE_INFO, 2700, 3300, NULL, 0 },
	};
	for (const Case& c : Cases)
	{
		SCOPED_TRACE(c.pszName);
		m_pPlaza->m_Shown.clear();
		size_t nScores = m_MainWnd.m_Scores.size();
		if (c.nOperation == 0) m_pPlaza->PerformSaveScore(0, c.lAmount);
		else if (c.nOperation == 1) m_pPlaza->PerformTakeScore(0, c.lAmount);
		else m_pPlaza->PerformQueryGameScore(0);
		if (c.nOperation != 2)
		{
			EXPECT_FALSE(pSave->m_edScore.IsWindowEnabled()) << "disabled while the request is out";
		}
		ASSERT_TRUE(PumpUntil([&] { return ServerSent(c.wAnswer) && !m_pPlaza->GetActiveStatus(); }, WAIT));
		m_nLogMark = ReadFile(PacketLogPath()).size();
		EXPECT_EQ(c.lCarried, m_pPlaza->GetUserInsureInfo().lCarriedScore);
		EXPECT_EQ(c.lBank, m_pPlaza->GetUserInsureInfo().lBankScore);
		EXPECT_TRUE(pSave->m_edScore.IsWindowEnabled());
		if (c.wAnswer != GP_SUB_INSURE_FAILURE)
		{
			EXPECT_EQ(c.lCarried, pSave->m_lCarriedScore);
			ASSERT_EQ(nScores + 1, m_MainWnd.m_Scores.size());
			EXPECT_EQ(c.lCarried, m_MainWnd.m_Scores.back().first);
			EXPECT_EQ(c.lBank, m_MainWnd.m_Scores.back().second);
		}
		if (c.pszText == NULL)
			EXPECT_TRUE(m_pPlaza->m_Shown.empty());
		else
		{
			ASSERT_EQ(1u, m_pPlaza->m_Shown.size());
			EXPECT_EQ(c.pszText, m_pPlaza->m_Shown[0].strText);
			EXPECT_EQ(c.uType, m_pPlaza->m_Shown[0].uType);
			EXPECT_EQ(60u, m_pPlaza->m_Shown[0].nElapse);
		}
	}
}

// The transfer: the target's name asked for, confirmed by the user, the voucher of the
// transfer shown and the figures updated; declined, nothing more goes out and the typed entries
// stay; an unknown target is refused with the server's text.
TEST_F(BankPlazaTest, TransferWithVoucherOrDeclined)
{
	OpenBank();
	m_pPlaza->SwitchInsureModeView(INSURE_MODE_TRANSFER);
	CDlgInsureTransfer* pTransfer = m_pPlaza->GetTransferPage();
	ASSERT_TRUE(pTransfer != NULL && pTransfer->GetSafeHwnd() != NULL);

	// Declined: 407 → 408 → no, nothing more; the page enabled with its texts.
	pTransfer->m_edTarget.SetWindowText(L"乙方");
	pTransfer->m_edScore.SetWindowText(L"250");
	m_pPlaza->m_nQuestionAnswer = IDNO;
	m_pPlaza->PerformTransferScore(1, L"乙方", 250);
	ASSERT_TRUE(PumpUntil([&] { return !m_pPlaza->m_Shown.empty() && !m_pPlaza->GetActiveStatus(); }, WAIT));
	EXPECT_EQ(L"您确定要给[乙方], ID:1008 赠送250 游戏币吗?", m_pPlaza->m_Shown[0].strText);
	EXPECT_EQ(UINT(MB_ICONQUESTION | MB_YESNO), m_pPlaza->m_Shown[0].uType);
	EXPECT_EQ(0u, m_pPlaza->m_Shown[0].nElapse);
	EXPECT_EQ(1u, Received(GP_SUB_QUERY_TRANSFER_USER).size());
	EXPECT_EQ(65, Received(GP_SUB_QUERY_TRANSFER_USER)[0].nSize);
	EXPECT_TRUE(Received(GP_SUB_USER_TRANSFER_SCORE).empty());
	EXPECT_TRUE(pTransfer->m_edTarget.IsWindowEnabled());
	EXPECT_EQ(L"乙方", commons_test::WindowText(pTransfer->m_edTarget.GetSafeHwnd()));
	EXPECT_TRUE(m_pPlaza->m_Vouchers.empty());

	// Confirmed: 402 on the same connection, then the voucher.
	m_pPlaza->m_Shown.clear();
	m_pPlaza->m_nQuestionAnswer = IDYES;
	m_nLogMark = ReadFile(PacketLogPath()).size();
	m_pPlaza->PerformTransferScore(0, L"1008", 1200);
	ASSERT_TRUE(PumpUntil([&] { return !m_pPlaza->m_Vouchers.empty() && !m_pPlaza->GetActiveStatus(); }, WAIT));
	ASSERT_EQ(1u, Received(GP_SUB_USER_TRANSFER_SCORE).size());
	EXPECT_EQ(143, Received(GP_SUB_USER_TRANSFER_SCORE)[0].nSize);
	EXPECT_EQ(Received(GP_SUB_QUERY_TRANSFER_USER)[0].nConnection, Received(GP_SUB_USER_TRANSFER_SCORE)[0].nConnection);
	const CMD_GP_UserTransferRecordResult& Voucher = m_pPlaza->m_Vouchers[0];
	EXPECT_EQ(GAME_ID, Voucher.dwGiverGameID);
	EXPECT_EQ(TARGET_GAME_ID, Voucher.dwReceiverGameID);
	EXPECT_STREQ(L"乙方", Voucher.szReceiverNickName);
	EXPECT_EQ(1200, Voucher.lAmount);
	EXPECT_EQ(3800, m_pPlaza->GetUserInsureInfo().lBankScore);
	EXPECT_EQ(3800, m_MainWnd.m_Scores.back().second);
	EXPECT_EQ(L"", commons_test::WindowText(pTransfer->m_edTarget.GetSafeHwnd())) << "texts emptied after the transfer";
	EXPECT_NE(std::string::npos, ReadFile(StorePath()).find("\"bank\": 1500")) << "the receiver got the coins";

	// An unknown target: the server's text, the page usable again.
	m_pPlaza->m_Shown.clear();
	m_pPlaza->PerformTransferScore(1, L"nobody", 500);
	ASSERT_TRUE(PumpUntil([&] { return !m_pPlaza->m_Shown.empty() && !m_pPlaza->GetActiveStatus(); }, WAIT));
	EXPECT_EQ(L"您所要赠送的用户不存在，请检查后再次输入！", m_pPlaza->m_Shown[0].strText);
	EXPECT_EQ(UINT(MB_ICONERROR), m_pPlaza->m_Shown[0].uType);
	EXPECT_TRUE(pTransfer->m_edTarget.IsWindowEnabled());
}

// The deposit page as the player uses it: the amount typed, "存入" or "提出" clicked. The
// page's own refusal sends nothing; the server's answer updates the page's carried coins.
TEST_F(BankPlazaTest, SaveAndTakeTypedByThePlayer)
{
	OpenBank();
	m_pPlaza->SwitchInsureModeView(INSURE_MODE_SAVE);
	CDlgInsureSave* pSave = m_pPlaza->GetSavePage();
	m_pPlaza->SetForegroundWindow();
	ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == m_pPlaza->GetSafeHwnd(); }, WAIT));
	// The amount edit shows the typed digits in groups of three.
	struct Case { LPCWSTR pszAmount; LPCWSTR pszShown; UINT nButton; LPCWSTR pszText; WORD wSent; SCORE lCarried; } Cases[] = {
		{ L"1001", L"1,001", IDC_INSURE_SAVE, L"您所携带游戏币的数目余额不足，请重新输入游戏币数量！", 0, 1000 },
		{ L"300", L"300", IDC_INSURE_SAVE, L"存入成功！", GP_SUB_USER_SAVE_SCORE, 700 },
		{ L"", L"", IDC_INSURE_TAKE, L"取出的游戏币数量不能为空，请重新输入游戏币数量！", 0, 700 },
		{ L"1200", L"1,200", IDC_INSURE_TAKE, L"取出成功！", GP_SUB_USER_TAKE_SCORE, 1900 },
	};
	int nRow = 0;
	for (const Case& c : Cases)
	{
		SCOPED_TRACE(nRow);
		m_pPlaza->m_Shown.clear();
		m_nLogMark = ReadFile(PacketLogPath()).size();
		TypeInto(pSave->m_edScore, c.pszAmount, nRow, c.pszShown);
		ClickButton(*pSave->GetDlgItem(c.nButton), nRow);
		ASSERT_TRUE(PumpUntil([&] { return !m_pPlaza->m_Shown.empty() && !m_pPlaza->GetActiveStatus(); }, WAIT));
		EXPECT_EQ(c.pszText, m_pPlaza->m_Shown[0].strText);
		for (WORD wSub : { GP_SUB_USER_SAVE_SCORE, GP_SUB_USER_TAKE_SCORE })
			EXPECT_EQ(wSub == c.wSent, !Received(wSub).empty()) << wSub;
		EXPECT_EQ(c.lCarried, pSave->m_lCarriedScore);
		EXPECT_TRUE(pSave->m_edScore.IsWindowEnabled());
		nRow++;
	}
	EXPECT_EQ(4100, m_pPlaza->GetUserInsureInfo().lBankScore);
	EXPECT_EQ(4100, m_MainWnd.m_Scores.back().second);
}

// The transfer page as the player uses it: the target's game ID and the amount typed, the
// transfer button clicked. The page's own refusals send nothing; the server's refusal is shown;
// a good transfer ends with its voucher.
TEST_F(BankPlazaTest, TransferTypedByThePlayer)
{
	OpenBank();
	m_pPlaza->SwitchInsureModeView(INSURE_MODE_TRANSFER);
	CDlgInsureTransfer* pTransfer = m_pPlaza->GetTransferPage();
	m_pPlaza->SetForegroundWindow();
	ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == m_pPlaza->GetSafeHwnd(); }, WAIT));
	struct Case { LPCWSTR pszTarget; LPCWSTR pszAmount; LPCWSTR pszText; bool bSent; bool bVoucher; } Cases[] = {
		{ L"1008", L"50", L"从保险柜转账的游戏币数目不能少于 100，无法进行转账操作！", false, false },
		{ L"9999", L"300", L"您所要赠送的用户不存在，请检查后再次输入！", true, false },
		{ L"1008", L"300", L"您确定要给[乙方], ID:1008 赠送300 游戏币吗?", true, true },
	};
	int nRow = 0;
	for (const Case& c : Cases)
	{
		SCOPED_TRACE(nRow);
		m_pPlaza->m_Shown.clear();
		m_nLogMark = ReadFile(PacketLogPath()).size();
		TypeInto(pTransfer->m_edTarget, c.pszTarget, nRow);
		TypeInto(pTransfer->m_edScore, c.pszAmount, nRow + 3);
		ClickButton(*pTransfer->GetDlgItem(IDC_INSURE_TRANSFER), nRow);
		ASSERT_TRUE(PumpUntil([&] { return !m_pPlaza->m_Shown.empty() && !m_pPlaza->GetActiveStatus()
			&& (!c.bVoucher || !m_pPlaza->m_Vouchers.empty()); }, WAIT));
		EXPECT_EQ(c.pszText, m_pPlaza->m_Shown[0].strText);
		EXPECT_EQ(c.bSent, !Received(GP_SUB_QUERY_TRANSFER_USER).empty());
		EXPECT_EQ(c.bVoucher, !Received(GP_SUB_USER_TRANSFER_SCORE).empty());
		EXPECT_TRUE(pTransfer->m_edTarget.IsWindowEnabled());
		nRow++;
	}
	ASSERT_EQ(1u, m_pPlaza->m_Vouchers.size());
	EXPECT_EQ(300, m_pPlaza->m_Vouchers[0].lAmount);
	EXPECT_EQ(4700, m_pPlaza->GetUserInsureInfo().lBankScore);
}

// Thirteen records arrive one by one and end in three pages; records one byte short or long
// are ignored and the list still completes.
TEST_F(BankPlazaTest, RecordsPagedAndMisSizedRecordsIgnored)
{
	for (DWORD i = 1; i <= 13; i++)
		m_Store.Records.push_back({ i, GAME_ID, TARGET_GAME_ID, L"甲方", L"乙方", 3000000000LL + i });
	WriteStore();
	OpenBank();
	m_pPlaza->SwitchInsureModeView(INSURE_MODE_RECORD);
	CDlgInsureRecord* pRecord = m_pPlaza->GetRecordPage();
	ASSERT_TRUE(pRecord != NULL && pRecord->GetSafeHwnd() != NULL);

	struct Case { const char* pszKind; INT_PTR nRecords; INT nPages; } Cases[] = {
		{ "", 13, 3 },
		{ "short", 0, 1 },
		{ "long", 0, 1 },
	};
	for (const Case& c : Cases)
	{
		SCOPED_TRACE(c.pszKind);
		Fault(c.pszKind[0] != 0 ? GP_SUB_QUERY_TRANSFER_RECORD : 0, c.pszKind);
		m_nLogMark = ReadFile(PacketLogPath()).size();
		// The page's own query ("查询", the last seven days selected): it empties the list first.
		CWnd* pQuery = pRecord->GetDlgItem(IDC_INSURE_RECORD_QUERY);
		ASSERT_TRUE(pQuery != NULL);
		m_pPlaza->SetForegroundWindow();
		CRect rcQuery;
		pQuery->GetClientRect(&rcQuery);
		// Each click at another point, so that two in a row never make a double click.
		const int x = rcQuery.Width() / 2 - 12 + 12 * int(&c - Cases);
		ASSERT_TRUE(commons_test::ClickAndWait(commons_test::ScreenPoint(pQuery->GetSafeHwnd(), x, rcQuery.Height() / 2)));
		ASSERT_TRUE(PumpUntil([&] { return ServerSent(GP_SUB_TRANSFER_RECORD_END) && !m_pPlaza->GetActiveStatus(); }, WAIT));
		EXPECT_EQ(21, Received(GP_SUB_QUERY_TRANSFER_RECORD)[0].nSize);
		EXPECT_EQ(c.nRecords, pRecord->GetRecordCount());
		EXPECT_EQ(c.nPages, pRecord->GetPageCount());
		EXPECT_TRUE(pRecord->IsListComplete());
		EXPECT_TRUE(m_pPlaza->m_Shown.empty());
	}
}

// The pages' refusal texts from the server and the password change: the old password is
// checked by the server against the digest it keeps.
TEST_F(BankPlazaTest, ModifyPasswordRefusedThenDone)
{
	OpenBank();
	m_pPlaza->SwitchInsureModeView(INSURE_MODE_PASSWORD);
	struct Case { LPCWSTR pszOld; LPCWSTR pszNew; WORD wAnswer; LPCWSTR pszText; UINT uType; } Cases[] = {
		{ L"not-the-old", L"newvault1", GP_SUB_OPERATE_FAILURE, L"原保险柜密码错误，请重新输入！", MB_ICONERROR },
		{ PASSWORD, L"newvault1", GP_SUB_OPERATE_SUCCESS, L"保险柜密码修改成功！", MB_ICONINFORMATION },
	};
	for (const Case& c : Cases)
	{
		m_pPlaza->m_Shown.clear();
		m_nLogMark = ReadFile(PacketLogPath()).size();
		m_pPlaza->PerformModifyInsurePassword(c.pszOld, c.pszNew);
		ASSERT_TRUE(PumpUntil([&] { return ServerSent(c.wAnswer) && !m_pPlaza->GetActiveStatus(); }, WAIT));
		ASSERT_EQ(1u, m_pPlaza->m_Shown.size());
		EXPECT_EQ(c.pszText, m_pPlaza->m_Shown[0].strText);
		EXPECT_EQ(c.uType, m_pPlaza->m_Shown[0].uType);
		EXPECT_TRUE(m_pPlaza->PasswordsWiped());
	}
	EXPECT_NE(std::string::npos, ReadFile(StorePath()).find(Utf8(Digest(L"newvault1"))));
}

// No server answers (every name of the list and the default refuse the connection): each
// request restores its page and reports that the connection timed out; nothing was sent.
TEST_F(BankPlazaTest, NoServerReachedReportsEachRequest)
{
	OpenBank();
	for (BYTE cbMode : { INSURE_MODE_SAVE, INSURE_MODE_TRANSFER, INSURE_MODE_RECORD, INSURE_MODE_PASSWORD })
		m_pPlaza->SwitchInsureModeView(cbMode);
	m_Files.Entry(L"bank", BankPort(L"Refuse"), mission_test::Loopback());
	m_Files.Entry(L"bank2", BankPort(L"Refuse"), mission_test::Loopback());
	m_nLogMark = ReadFile(PacketLogPath()).size();

	CDlgInsureSave* pSave = m_pPlaza->GetSavePage();
	CDlgInsureTransfer* pTransfer = m_pPlaza->GetTransferPage();
	CDlgInsureRecord* pRecord = m_pPlaza->GetRecordPage();
	struct Case { const char* pszName; std::function<void()> Request; LPCWSTR pszText; std::function<bool()> Restored; } Cases[] = {
		{ "save", [&] { m_pPlaza->PerformSaveScore(0, 10); }, L"连接服务器超时，游戏币存入失败，请稍后再次重试！",
			[&] { return pSave->m_edScore.IsWindowEnabled() != FALSE; } },
		{ "take", [&] { m_pPlaza->PerformTakeScore(0, 10); }, L"连接服务器超时，游戏币取出失败，请稍后再次重试！",
			[&] { return pSave->m_edScore.IsWindowEnabled() != FALSE; } },
		{ "query info", [&] { m_pPlaza->QueryUserInsureInfo(); }, L"连接服务器超时，保险柜资料获取失败！", [] { return true; } },
		{ "game score", [&] { m_pPlaza->PerformQueryGameScore(0); }, L"连接服务器超时，游戏游戏币查询失败，请稍后再次重试！",
			[&] { return pSave->m_edScore.IsWindowEnabled() != FALSE; } },
		{ "transfer", [&] { m_pPlaza->PerformTransferScore(1, L"乙方", 200); }, L"连接服务器超时，游戏币赠送失败，请稍后再次重试！",
			[&] { return pTransfer->m_edTarget.IsWindowEnabled() != FALSE; } },
		{ "records", [&] { SYSTEMTIME st = {}; m_pPlaza->PerformQueryRecord(st, 1); }, L"连接服务器超时，赠送记录查询失败，请稍后再次重试！",
			[&] { return pRecord->GetDlgItem(IDC_INSURE_RECORD_QUERY)->IsWindowEnabled() != FALSE; } },
		{ "password", [&] { m_pPlaza->PerformModifyInsurePassword(PASSWORD, L"another66"); }, L"连接服务器超时，修改密码失败，请稍后再次重试！",
			[&] { return m_pPlaza->GetPasswordPage()->GetDlgItem(IDC_INSURE_PASSWORD_MODIFY)->IsWindowEnabled() != FALSE; } },
	};
	for (const Case& c : Cases)
	{
		SCOPED_TRACE(c.pszName);
		m_pPlaza->m_Shown.clear();
		c.Request();
		ASSERT_TRUE(PumpUntil([&] { return !m_pPlaza->m_Shown.empty(); }, 60000));
		EXPECT_EQ(c.pszText, m_pPlaza->m_Shown[0].strText);
		EXPECT_EQ(UINT(MB_ICONERROR), m_pPlaza->m_Shown[0].uType);
		EXPECT_EQ(30u, m_pPlaza->m_Shown[0].nElapse);
		EXPECT_EQ(m_pPlaza->GetSafeHwnd(), m_pPlaza->m_Shown[0].hOwner);
		EXPECT_TRUE(c.Restored());
		EXPECT_FALSE(m_pPlaza->GetActiveStatus());
	}
	EXPECT_TRUE(Packets().empty()) << "nothing reached the server";
	EXPECT_TRUE(m_pPlaza->PasswordsWiped());
}

// A connection cut right after a request: a request that moves money is not sent again (one
// request in the server's log, no further connection) and the player is told that its outcome
// is unknown; a query is tried again on the next server.
TEST_F(BankPlazaTest, CutMidRequestIsNotSentAgain)
{
	OpenBank();
	m_pPlaza->SwitchInsureModeView(INSURE_MODE_SAVE);
	m_pPlaza->SwitchInsureModeView(INSURE_MODE_TRANSFER);
	struct Case
	{
		const char* pszName;
		int nOperation;   // 0 save, 1 take, 2 transfer
		WORD wCutSub;
		LPCWSTR pszText;
	} Cases[] = {
		{ "save", 0, GP_SUB_USER_SAVE_SCORE, L"无法确认游戏币是否已存入保管箱" },
		{ "take", 1, GP_SUB_USER_TAKE_SCORE, L"无法确认游戏币是否已从保管箱取出" },
		{ "transfer", 2, GP_SUB_USER_TRANSFER_SCORE, L"无法确认赠送是否已完成" },
	};
	for (const Case& c : Cases)
	{
		SCOPED_TRACE(c.pszName);
		Fault(c.wCutSub, "close");
		m_pPlaza->m_Shown.clear();
		m_nLogMark = ReadFile(PacketLogPath()).size();
		if (c.nOperation == 0) m_pPlaza->PerformSaveScore(0, 100);
		else if (c.nOperation == 1) m_pPlaza->PerformTakeScore(0, 100);
		else m_pPlaza->PerformTransferScore(1, L"乙方", 200);
		ASSERT_TRUE(PumpUntil([&] { return ShownText(c.pszText); }, WAIT));
		EXPECT_TRUE(ShownText(L"查看保管箱余额"));
		EXPECT_EQ(UINT(MB_ICONERROR), m_pPlaza->m_Shown.back().uType);
		EXPECT_FALSE(m_pPlaza->GetActiveStatus());
		// A later request proves the log complete: the cut request is in it once.
		Fault(0, "");
		m_pPlaza->QueryUserInsureInfo();
		ASSERT_TRUE(PumpUntil([&] { return ServerSent(GP_SUB_INSURE_INFO) && !m_pPlaza->GetActiveStatus(); }, WAIT));
		EXPECT_EQ(1u, Received(c.wCutSub).size());
		EXPECT_EQ(2, Connections()) << "the cut one and the query";
		EXPECT_TRUE(m_pPlaza->GetSavePage()->m_edScore.IsWindowEnabled());
		EXPECT_TRUE(m_pPlaza->GetTransferPage()->m_edTarget.IsWindowEnabled());
	}

	// A query cut the same way is tried again on the next server, until the list is used up.
	Fault(GP_SUB_QUERY_GAME_SCORE, "close");
	m_nLogMark = ReadFile(PacketLogPath()).size();
	m_pPlaza->m_Shown.clear();
	m_pPlaza->PerformQueryGameScore(0);
	ASSERT_TRUE(PumpUntil([&] { return !m_pPlaza->m_Shown.empty() && !m_pPlaza->GetActiveStatus(); }, 60000));
	EXPECT_LE(2u, Received(GP_SUB_QUERY_GAME_SCORE).size());
	EXPECT_NE(std::wstring::npos, m_pPlaza->m_Shown[0].strText.find(L"游戏游戏币")) << "the game-score query's own report";
	EXPECT_TRUE(m_pPlaza->GetSavePage()->m_edScore.IsWindowEnabled());
}

// A server that takes a request and stays silent: after the wait for the answer the bank gives
// the connection up, restores the page and reports: a query as timed out, a deposit as of
// unknown outcome, never sent again.
TEST_F(BankPlazaTest, SilentServerTimesOut)
{
	OpenBank();
	m_pPlaza->SwitchInsureModeView(INSURE_MODE_SAVE);
	m_pPlaza->SetAnswerElapse(1500);
	struct Case { const char* pszName; WORD wSub; LPCWSTR pszText; } Cases[] = {
		{ "query info", GP_SUB_QUERY_INSURE_INFO, L"连接服务器超时，保险柜资料获取失败！" },
		{ "save", GP_SUB_USER_SAVE_SCORE, L"服务器没有应答，无法确认游戏币是否已存入保管箱。请刷新查看保管箱余额，确认后再决定是否重新存入！" },
	};
	for (const Case& c : Cases)
	{
		SCOPED_TRACE(c.pszName);
		Fault(c.wSub, "silent");
		m_pPlaza->m_Shown.clear();
		m_nLogMark = ReadFile(PacketLogPath()).size();
		if (c.wSub == GP_SUB_USER_SAVE_SCORE) m_pPlaza->PerformSaveScore(0, 100);
		else m_pPlaza->QueryUserInsureInfo();
		ASSERT_TRUE(PumpUntil([&] { return !m_pPlaza->m_Shown.empty(); }, WAIT));
		EXPECT_EQ(c.pszText, m_pPlaza->m_Shown[0].strText);
		EXPECT_EQ(UINT(MB_ICONERROR), m_pPlaza->m_Shown[0].uType);
		EXPECT_EQ(30u, m_pPlaza->m_Shown[0].nElapse);
		EXPECT_FALSE(m_pPlaza->GetActiveStatus());
		EXPECT_TRUE(m_pPlaza->GetSavePage()->m_edScore.IsWindowEnabled());
		EXPECT_EQ(1u, Received(c.wSub).size());
	}
}

// Answers one byte short of their rule are ignored (the figures stay, the wait for the answer
// ends the request); one byte longer than a minimum is read; the voucher, exact, is ignored
// one byte off either way.
TEST_F(BankPlazaTest, ShortAndLongAnswers)
{
	OpenBank();
	m_pPlaza->SetAnswerElapse(1500);
	struct Case { const char* pszName; WORD wRequest; const char* pszKind; bool bRead; } Cases[] = {
		{ "figures short", GP_SUB_QUERY_INSURE_INFO, "short", false },
		{ "figures long", GP_SUB_QUERY_INSURE_INFO, "long", true },
		{ "game score short", GP_SUB_QUERY_GAME_SCORE, "short", false },
		{ "game score long", GP_SUB_QUERY_GAME_SCORE, "long", true },
		{ "voucher short", GP_SUB_USER_TRANSFER_SCORE, "short", false },
		{ "voucher long", GP_SUB_USER_TRANSFER_SCORE, "long", false },
	};
	for (const Case& c : Cases)
	{
		SCOPED_TRACE(c.pszName);
		Fault(c.wRequest, c.pszKind);
		m_pPlaza->GetUserInsureInfo().lBankScore = -1;
		m_pPlaza->m_Shown.clear();
		m_pPlaza->m_Vouchers.clear();
		if (c.wRequest == GP_SUB_QUERY_INSURE_INFO) m_pPlaza->QueryUserInsureInfo();
		else if (c.wRequest == GP_SUB_QUERY_GAME_SCORE) m_pPlaza->PerformQueryGameScore(0);
		else m_pPlaza->PerformTransferScore(1, L"乙方", 100);
		ASSERT_TRUE(PumpUntil([&] { return !m_pPlaza->GetActiveStatus(); }, WAIT));
		EXPECT_TRUE(m_pPlaza->m_Vouchers.empty());
		if (c.bRead)
		{
			EXPECT_LT(0, m_pPlaza->GetUserInsureInfo().lBankScore);
			EXPECT_TRUE(m_pPlaza->m_Shown.empty());
		}
		else
		{
			EXPECT_EQ(-1, m_pPlaza->GetUserInsureInfo().lBankScore);
			ASSERT_FALSE(m_pPlaza->m_Shown.empty()) << "the wait for the answer ends with a report";
			if (c.wRequest == GP_SUB_USER_TRANSFER_SCORE)
			{
				EXPECT_NE(std::wstring::npos, m_pPlaza->m_Shown.back().strText.find(L"无法确认赠送是否已完成"));
			}
		}
	}
}

// The room path: a deposit or withdraw offered to a frame that finds a room goes no further;
// one the frame cannot carry goes to the lobby server. Room answers update the figures, report
// their texts, and a record too short is refused; another main command changes nothing.
TEST_F(BankPlazaTest, RoomPathThroughTheFrameSink)
{
	OpenBank();
	m_pPlaza->SwitchInsureModeView(INSURE_MODE_SAVE);
	CDlgInsureSave* pSave = m_pPlaza->GetSavePage();

	// The frame finds a room: the 9-byte record, no lobby request.
	m_Sink.m_bSent = true;
	m_pPlaza->PerformSaveScore(3, 250);
	ASSERT_EQ(1u, m_Sink.m_Offers.size());
	EXPECT_EQ(GR_SUB_SAVE_SCORE, m_Sink.m_Offers[0].wSub);
	EXPECT_EQ(3, m_Sink.m_Offers[0].wServerID);
	ASSERT_EQ(9u, m_Sink.m_Offers[0].Data.size());
	EXPECT_EQ(INSURE_ACTIVITY_LOBBY, m_Sink.m_Offers[0].Data[0]);
	SCORE lAmount = 0;
	memcpy(&lAmount, &m_Sink.m_Offers[0].Data[1], sizeof(lAmount));
	EXPECT_EQ(250, lAmount);
	EXPECT_FALSE(m_pPlaza->GetActiveStatus());
	EXPECT_FALSE(pSave->m_edScore.IsWindowEnabled()) << "waits for the room's answer";

	// The room's success answer.
	BYTE cbSuccess[17 + 12] = {};
	SCORE lCarried = 750, lBank = 5250;
	memcpy(cbSuccess + 1, &lCarried, 8);
	memcpy(cbSuccess + 9, &lBank, 8);
	memcpy(cbSuccess + 17, L"存好了", 8);
	EXPECT_FALSE(m_pPlaza->OnServerInsureMessage(GR_MAIN_INSURE, GR_SUB_INSURE_SUCCESS, cbSuccess, 16));
	EXPECT_EQ(5000, m_pPlaza->GetUserInsureInfo().lBankScore);
	EXPECT_TRUE(m_pPlaza->OnServerInsureMessage(GR_MAIN_INSURE, GR_SUB_INSURE_SUCCESS, cbSuccess, sizeof(cbSuccess)));
	EXPECT_EQ(5250, m_pPlaza->GetUserInsureInfo().lBankScore);
	EXPECT_EQ(750, pSave->m_lCarriedScore);
	EXPECT_TRUE(pSave->m_edScore.IsWindowEnabled());
	ASSERT_EQ(1u, m_pPlaza->m_Shown.size());
	EXPECT_EQ(L"存好了", m_pPlaza->m_Shown[0].strText);

	// A record of another main command: true, nothing changes.
	BYTE cbInfo[31] = {};
	SCORE lOther = 99;
	memcpy(cbInfo + 15, &lOther, 8);
	EXPECT_TRUE(m_pPlaza->OnServerInsureMessage(1, GR_SUB_INSURE_INFO, cbInfo, sizeof(cbInfo)));
	EXPECT_EQ(5250, m_pPlaza->GetUserInsureInfo().lBankScore);
	EXPECT_FALSE(m_pPlaza->OnServerInsureMessage(GR_MAIN_INSURE, GR_SUB_INSURE_INFO, cbInfo, 30));
	EXPECT_EQ(5250, m_pPlaza->GetUserInsureInfo().lBankScore);
	EXPECT_TRUE(m_pPlaza->OnServerInsureMessage(GR_MAIN_INSURE, GR_SUB_INSURE_INFO, cbInfo, sizeof(cbInfo)));
	EXPECT_EQ(99, m_pPlaza->GetUserInsureInfo().lBankScore);

	// A failure of 4 or 5 bytes has no text; a longer one shows its own.
	m_pPlaza->m_Shown.clear();
	BYTE cbFailure[5 + 10] = {};
	memcpy(cbFailure + 5, L"不行啊", 8);
	EXPECT_FALSE(m_pPlaza->OnServerInsureMessage(GR_MAIN_INSURE, GR_SUB_INSURE_FAILURE, cbFailure, 3));
	EXPECT_TRUE(m_pPlaza->OnServerInsureMessage(GR_MAIN_INSURE, GR_SUB_INSURE_FAILURE, cbFailure, 4));
	EXPECT_TRUE(m_pPlaza->OnServerInsureMessage(GR_MAIN_INSURE, GR_SUB_INSURE_FAILURE, cbFailure, 5));
	EXPECT_TRUE(m_pPlaza->m_Shown.empty());
	EXPECT_TRUE(m_pPlaza->OnServerInsureMessage(GR_MAIN_INSURE, GR_SUB_INSURE_FAILURE, cbFailure, sizeof(cbFailure)));
	ASSERT_EQ(1u, m_pPlaza->m_Shown.size());
	EXPECT_EQ(L"不行啊", m_pPlaza->m_Shown[0].strText);

	// A text that runs to the record's end unterminated is read no further than the record.
	struct TailCase { WORD wSize; LPCWSTR pszText; } Tails[] = {
		{ 11, L"不行啊" }, { 12, L"不行啊" }, { 9, L"不行" },
	};
	BYTE cbTail[5 + 6 + 17];
	for (size_t i = 0; i < sizeof(cbTail); i += 2) { cbTail[i] = 'X'; cbTail[i + 1] = 0; }
	memset(cbTail, 0, 5);
	memcpy(cbTail + 5, L"不行啊", 6);
	for (const TailCase& t : Tails)
	{
		SCOPED_TRACE(t.wSize);
		m_pPlaza->m_Shown.clear();
		EXPECT_TRUE(m_pPlaza->OnServerInsureMessage(GR_MAIN_INSURE, GR_SUB_INSURE_FAILURE, cbTail, t.wSize));
		ASSERT_EQ(1u, m_pPlaza->m_Shown.size());
		EXPECT_EQ(t.pszText, m_pPlaza->m_Shown[0].strText);
	}

	// A room's transfer confirmation: confirmed, the 74-byte record goes to the frame for no
	// room (the lobby bank's transfers go to the lobby server).
	m_pPlaza->m_Shown.clear();
	m_Sink.m_Offers.clear();
	BYTE cbConfirm[69] = {};
	DWORD dwGameID = TARGET_GAME_ID;
	memcpy(cbConfirm + 1, &dwGameID, 4);
	memcpy(cbConfirm + 5, L"乙方", 4);
	EXPECT_FALSE(m_pPlaza->OnServerInsureMessage(GR_MAIN_INSURE, GR_SUB_TRANSFER_CONFIRM, cbConfirm, 68));
	EXPECT_TRUE(m_pPlaza->m_Shown.empty());
	EXPECT_TRUE(m_pPlaza->OnServerInsureMessage(GR_MAIN_INSURE, GR_SUB_TRANSFER_CONFIRM, cbConfirm, sizeof(cbConfirm)));
	ASSERT_EQ(1u, m_pPlaza->m_Shown.size());
	EXPECT_NE(std::wstring::npos, m_pPlaza->m_Shown[0].strText.find(L"[乙方], ID:1008"));
	ASSERT_EQ(1u, m_Sink.m_Offers.size());
	EXPECT_EQ(GR_SUB_TRANSFER_SCORE, m_Sink.m_Offers[0].wSub);
	EXPECT_EQ(74u, m_Sink.m_Offers[0].Data.size());
	EXPECT_EQ(INSURE_NO_SERVER, m_Sink.m_Offers[0].wServerID);

	// The frame finds no room: the deposit goes to the lobby server (400).
	m_Sink.m_bSent = false;
	m_Sink.m_Offers.clear();
	m_nLogMark = ReadFile(PacketLogPath()).size();
	EXPECT_TRUE(Received(GP_SUB_USER_SAVE_SCORE).empty());
	m_pPlaza->PerformTakeScore(4, 100);
	ASSERT_EQ(1u, m_Sink.m_Offers.size());
	EXPECT_EQ(GR_SUB_TAKE_SCORE, m_Sink.m_Offers[0].wSub);
	ASSERT_TRUE(PumpUntil([&] { return ServerSent(GP_SUB_INSURE_SUCCESS) && !m_pPlaza->GetActiveStatus(); }, WAIT));
	ASSERT_EQ(1u, Received(GP_SUB_USER_TAKE_SCORE).size());
	EXPECT_EQ(80, Received(GP_SUB_USER_TAKE_SCORE)[0].nSize);
	// The saved-through-a-room request earlier reached no lobby server.
	EXPECT_TRUE(Received(GP_SUB_USER_SAVE_SCORE).empty());
}

// A record of another main command to the lobby answer path changes nothing; the exact
// transfer record of 163 or 165 bytes is refused.
TEST_F(BankPlazaTest, LobbyAnswersOfTheWrongSizeOrMain)
{
	OpenBank();
	m_pPlaza->SwitchInsureModeView(INSURE_MODE_RECORD);
	CDlgInsureRecord* pRecord = m_pPlaza->GetRecordPage();
	BYTE cbRecord[165] = {};
	struct Case { WORD wMain; WORD wSub; WORD wSize; bool bResult; } Cases[] = {
		{ GP_MAIN_USER_SERVICE, GP_SUB_TRANSFER_RECORD, 163, false },
		{ GP_MAIN_USER_SERVICE, GP_SUB_TRANSFER_RECORD, 165, false },
		{ 1, GP_SUB_TRANSFER_RECORD, 164, true },
		{ GP_MAIN_USER_SERVICE, GP_SUB_INSURE_INFO, 29, false },
		{ GP_MAIN_USER_SERVICE, GP_SUB_TRANSFER_VOUCHER, 179, false },
		{ GP_MAIN_USER_SERVICE, GP_SUB_TRANSFER_VOUCHER, 181, false },
		{ GP_MAIN_USER_SERVICE, GP_SUB_INSURE_SUCCESS, 19, false },
		{ GP_MAIN_USER_SERVICE, GP_SUB_TRANSFER_USER_INFO, 67, false },
		{ GP_MAIN_USER_SERVICE, GP_SUB_INSURE_LOGON_FAILURE, 3, false },
	};
	for (const Case& c : Cases)
	{
		SCOPED_TRACE(c.wSub * 1000 + c.wSize);
		TCP_Command Command = { c.wMain, c.wSub };
		EXPECT_EQ(c.bResult, m_pPlaza->OnEventMissionRead(Command, cbRecord, c.wSize));
		EXPECT_EQ(0, pRecord->GetRecordCount());
		EXPECT_EQ(5000, m_pPlaza->GetUserInsureInfo().lBankScore);
		EXPECT_TRUE(m_pPlaza->m_Shown.empty());
		EXPECT_TRUE(m_pPlaza->m_Vouchers.empty());
	}
}

// No clear password reaches the server (its log, its output, the store) or the logon trace;
// the store and the requests carry digests only.
TEST_F(BankPlazaTest, NoClearPasswordAnywhere)
{
	m_Store.Users[0].strPasswordDigest.clear();
	WriteStore();
	OpenLogon();
	CDlgInsureLogon* pLogon = m_pPlaza->GetLogonDialog();
	pLogon->m_edPassword.SetWindowText(PASSWORD);
	CInsureLogonState::ConfirmEdit().SetWindowText(PASSWORD);
	pLogon->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)pLogon->m_btOK.GetSafeHwnd());
	ASSERT_TRUE(PumpUntil([&] { return m_pPlaza->IsWindowVisible() && !m_pPlaza->GetActiveStatus(); }, WAIT));
	m_pPlaza->PerformModifyInsurePassword(PASSWORD, L"second6688");
	ASSERT_TRUE(PumpUntil([&] { return ServerSent(GP_SUB_OPERATE_SUCCESS) && !m_pPlaza->GetActiveStatus(); }, WAIT));

	std::string narrow = Utf8(PASSWORD), narrow2 = "second6688";
	std::wstring wide = PASSWORD;
	std::string utf16(reinterpret_cast<const char*>(wide.c_str()), wide.size() * 2);
	const std::wstring files[] = {
		PacketLogPath(), WorkFile(L"bank_peers\\server\\server.out"), StorePath(), WorkFile(L"LogonTrace.log"),
	};
	for (const std::wstring& file : files)
	{
		SCOPED_TRACE(Utf8(file));
		std::string text = ReadFile(file);
		EXPECT_EQ(std::string::npos, text.find(narrow));
		EXPECT_EQ(std::string::npos, text.find(narrow2));
		EXPECT_EQ(std::string::npos, text.find(utf16));
	}
	std::string trace = ReadFile(WorkFile(L"LogonTrace.log"));
	EXPECT_EQ(std::string::npos, trace.find(Utf8(Digest(PASSWORD)))) << "no digest in the trace either";
	EXPECT_NE(std::string::npos, ReadFile(StorePath()).find(Utf8(Digest(L"second6688"))));
	EXPECT_TRUE(m_pPlaza->PasswordsWiped());
}

// The bank's own message box (not the watched one): a refusal of the server appears over the
// bank window as an error box with one button, and the player's Enter closes it; the deposit
// page is usable again. The box is kept as a picture beside the test program.
namespace {

struct BoxSeen
{
	HWND hOwnerWanted = NULL;
	HWND hBox = NULL;
	HWND hOwner = NULL;
	std::wstring strCaption;
	std::vector<std::wstring> Buttons;
	bool bFront = false;
	bool bPicture = false;
	int nDarkPixels = 0;
	bool bBusy = false;
};
BoxSeen* g_pBoxSeen = NULL;

BOOL CALLBACK FindOwnedBox(HWND hWnd, LPARAM)
{
	WCHAR szClass[32] = L"";
	::GetClassNameW(hWnd, szClass, 32);
	if (std::wstring(szClass) == L"#32770" && ::IsWindowVisible(hWnd) && ::GetWindow(hWnd, GW_OWNER) == g_pBoxSeen->hOwnerWanted)
	{
		g_pBoxSeen->hBox = hWnd;
		return FALSE;
	}
	return TRUE;
}

// Runs inside the box's own modal loop.
VOID CALLBACK WatchBox(HWND, UINT, UINT_PTR, DWORD)
{
	BoxSeen* p = g_pBoxSeen;
	if (p == NULL || p->bBusy || p->hBox != NULL) return;
	p->bBusy = true;
	::EnumThreadWindows(::GetCurrentThreadId(), &FindOwnedBox, 0);
	if (p->hBox != NULL)
	{
		HWND hBox = p->hBox;
		p->hOwner = ::GetWindow(hBox, GW_OWNER);
		p->strCaption = commons_test::WindowText(hBox);
		for (HWND hChild = ::GetWindow(hBox, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
			if (::IsWindowVisible(hChild)) p->Buttons.push_back(commons_test::WindowText(hChild));
		::SetForegroundWindow(hBox);
		p->bFront = PumpUntil([hBox] { return ::GetForegroundWindow() == hBox; }, 3000);
		// The error icon is drawn in dark and red tones on the light box: some pixels are dark.
		RECT rcBox;
		::GetWindowRect(hBox, &rcBox);
		DibTarget Shot(rcBox.right - rcBox.left, rcBox.bottom - rcBox.top);
		commons_test::Capture(hBox, Shot);
		p->bPicture = commons_test::SaveBitmap(Shot, WorkFile(L"bank_plaza_refusal.bmp"));
		for (int y = 0; y < Shot.height(); y++)
			for (int x = 0; x < Shot.width(); x++)
			{
				COLORREF c = Shot.At(x, y);
				if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 200) p->nDarkPixels++;
			}
		kivo_test::PressKey(VK_RETURN);
	}
	p->bBusy = false;
}

} // namespace

TEST_F(BankPlazaTest, ServerRefusalInTheRealMessageBox)
{
	std::unique_ptr<CDlgInsurePlaza> pPlaza(new CDlgInsurePlaza);
	pPlaza->SetAnswerElapse(ANSWER_ELAPSE);
	pPlaza->ShowInsureView();
	ASSERT_TRUE(PumpUntil([&] { return ServerSent(GP_SUB_INSURE_LOGON_FAILURE) && !pPlaza->GetActiveStatus(); }, WAIT));
	CDlgInsureLogon* pLogon = pPlaza->GetLogonDialog();
	pLogon->m_edPassword.SetWindowText(PASSWORD);
	pLogon->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)pLogon->m_btOK.GetSafeHwnd());
	ASSERT_TRUE(PumpUntil([&] { return pPlaza->IsWindowVisible() && ServerSent(GP_SUB_INSURE_INFO) && !pPlaza->GetActiveStatus(); }, WAIT));
	pPlaza->SwitchInsureModeView(INSURE_MODE_SAVE);

	BoxSeen Seen;
	Seen.hOwnerWanted = pPlaza->GetSafeHwnd();
	g_pBoxSeen = &Seen;
	UINT_PTR uTimer = ::SetTimer(NULL, 0, 20, &WatchBox);
	pPlaza->PerformSaveScore(0, 999999);
	bool bDone = PumpUntil([&] { return ServerSent(GP_SUB_INSURE_FAILURE) && !pPlaza->GetActiveStatus() && Seen.hBox != NULL && !::IsWindow(Seen.hBox); }, WAIT);
	::KillTimer(NULL, uTimer);
	g_pBoxSeen = NULL;
	ASSERT_TRUE(bDone);
	EXPECT_EQ(pPlaza->GetSafeHwnd(), Seen.hOwner);
	EXPECT_EQ(0u, Seen.strCaption.find(L"系统提示"));
	ASSERT_EQ(1u, Seen.Buttons.size()) << "an error box has OK alone";
	EXPECT_EQ(0u, Seen.Buttons[0].find(L"确定"));
	EXPECT_TRUE(Seen.bFront);
	EXPECT_TRUE(Seen.bPicture);
	EXPECT_LT(20, Seen.nDarkPixels);
	EXPECT_TRUE(pPlaza->GetSavePage()->m_edScore.IsWindowEnabled());
	EXPECT_EQ(1000, pPlaza->GetUserInsureInfo().lCarriedScore);
}

int main(int argc, char** argv)
{
	testing::InitGoogleTest(&argc, argv);
	CWinApp App(L"bank_plaza_test");
	CParameterGlobal ParameterGlobal;
	CGlobalUserInfo GlobalUserInfo;
	WSADATA Data;
	WSAStartup(MAKEWORD(2, 2), &Data);
	int nResult = RUN_ALL_TESTS();
	WSACleanup();
	return nResult;
}
