// The logon mission against the scripted lobby server's logon: each logon mode to the finish,
// the refusals, the verification steps, the update notices, the server order, a cut connection
// and records of a wrong size; the dialogs and the frame are recording stand-ins. Also the
// request builders and the answer's block walk byte by byte, and that no password or digest
// reaches the trace, the server's log or the registry in clear.
#include <mission_test.h>
#include "MissionLogon.h"
#include <MissionManager.h>
#include <QXRegKey.h>
#include <FieldText.h>
#include <gtest/gtest.h>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <wincrypt.h>

using mission_test::WorkFile;
using mission_test::LoggedPacket;
using mission_test::Utf8;
using mission_test::Wide;
using mission_test::Digest;
using mission_test::ReadFile;

namespace {

const DWORD USER_ID = 4711;
const DWORD GAME_ID = 800123;
const DWORD MATRIX_SEED = 0x2468ACE1;
const char ACCOUNT[] = "qiaofeng";
const WCHAR ACCOUNT_W[] = L"qiaofeng";
const WCHAR PASSWORD[] = L"Xiang-Long-18";
const WCHAR EMAIL[] = L"qiao@example.org";
const char EMAIL_CODE[] = "482913";
const WCHAR EMAIL_CODE_W[] = L"482913";
const char IDENTITY[] = "110101199001011234";
const WCHAR IDENTITY_W[] = L"110101199001011234";
const char NOT_FOUND[] = "帐号不存在或者密码输入有误，请查证后再次尝试登录！";
const WCHAR CONNECTION_LOST[] = L"尝试了所有的服务器都无法成功连接服务器，请留意网站维护公告或稍后再重试！";
const WCHAR ALL_SERVERS_FAILED[] = L"尝试了所有的服务器都无法成功连接服务器，请留意网站维护公告！";
const WCHAR UPDATE_ADVISED[] = L"游戏大厅已升级，您现在的版本还能继续使用，建议您立即下载更新！";

WORD Port(LPCWSTR pszName)
{
	return WORD(GetPrivateProfileIntW(L"Ports", pszName, 0, WorkFile(L"logon_peers\\ports.ini").c_str()));
}

std::wstring StorePath() { return WorkFile(L"logon_peers\\server\\logon_store.json"); }
std::wstring PacketLogPath() { return WorkFile(L"logon_peers\\server\\packets.log"); }

// The server's account store, written as JSON.
struct Store
{
	std::string strVerify = "";            // JSON list items, e.g. "\"matrix\""
	std::string strRefuse = "";            // {"code": C, "text": T} or empty
	std::string strUpdate = "";            // {"must": M, "advise": A} or empty
	int nBindEmail = -1;                   // -1: no block
	bool bBlocks = true;                   // signature and pass token blocks
	int nFaultSub = 0;
	std::string strFaultKind;
	int nCloseDelay = 0;
	std::string strCodeRefuse = "";        // {"code": C, "text": T} or empty

	std::string Json() const
	{
		std::ostringstream s;
		s << "{\"accounts\": [{\"user_id\": " << USER_ID << ", \"game_id\": " << GAME_ID
		  << ", \"account\": \"" << ACCOUNT << "\", \"email\": \"" << Utf8(EMAIL) << "\", \"password\": \""
		  << Utf8(Digest(PASSWORD)) << "\", \"nickname\": \"乔峰\", \"face_id\": 7, \"score\": 12345, \"bank\": 678, "
		  << "\"gender\": 1, \"moor\": 0, \"identity\": \"" << IDENTITY << "\", \"verify\": [" << strVerify << "]";
		if (bBlocks) s << ", \"underwrite\": \"降龙十八掌\", \"pass_token\": \"TOKEN-5E1F\"";
		if (nBindEmail >= 0) s << ", \"bind_email\": " << nBindEmail;
		if (!strRefuse.empty()) s << ", \"refuse\": " << strRefuse;
		s << "}], \"email_codes\": {\"" << Utf8(EMAIL) << "\": \"" << EMAIL_CODE << "\"}, \"card_seed\": " << MATRIX_SEED
		  << ", \"close_delay\": " << nCloseDelay << ", \"finish_value\": 9";
		if (!strUpdate.empty()) s << ", \"update\": " << strUpdate;
		if (!strCodeRefuse.empty()) s << ", \"code_refuse\": " << strCodeRefuse;
		if (nFaultSub != 0) s << ", \"fault\": {\"sub\": " << nFaultSub << ", \"kind\": \"" << strFaultKind << "\"}";
		s << "}";
		return s.str();
	}
};

struct Message
{
	HWND hOwner;
	std::wstring strText;
	UINT uType;
	UINT nElapse;
};

class CStandInHost;

// The logon dialog: holds what the test entered and records what the mission did to it.
class CStandInLogon : public ILogonDialogSite
{
public:
	explicit CStandInLogon(CStandInHost* pHost);
	~CStandInLogon() override;

	bool CreateDialogWindow() override
	{
		m_hWnd = CreateWindowExW(0, L"STATIC", L"logon", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
		return m_hWnd != NULL;
	}
	HWND GetDialogWindow() override { return m_hWnd; }
	VOID ShowDialog(bool bShow) override { m_bShown = bShow; }
	bool IsDialogShown() override { return m_bShown; }
	VOID GetServerName(LPWSTR pszServer, UINT cchServer) override { CopyFieldText(pszServer, cchServer, m_strServer.c_str()); }
	VOID GetLogonInput(tagLogonInput& LogonInput) override { LogonInput = m_Input; }
	VOID SetLogonBusy(bool bBusy) override { m_bBusy = bBusy; }
	VOID SetCaptionText(LPCWSTR pszCaption) override { m_Captions.push_back(pszCaption); }
	VOID OnEmailCodeResult(bool bSent, LPCWSTR pszText) override
	{
		m_nCodeResults++;
		m_bCodeSent = bSent;
		m_strCodeText = pszText != NULL ? pszText : L"";
	}
	VOID SwitchToEmailMode() override { m_bEmailMode = true; }
	VOID StopCodeTimer() override {}

	// Usable for another try: not busy and shown.
	bool Usable() const { return !m_bBusy && m_bShown; }

	CStandInHost* m_pHost;
	HWND m_hWnd = NULL;
	bool m_bShown = false;
	bool m_bBusy = false;
	bool m_bEmailMode = false;
	int m_nCodeResults = 0;
	bool m_bCodeSent = false;
	std::wstring m_strCodeText;
	std::wstring m_strServer;
	std::vector<std::wstring> m_Captions;
	tagLogonInput m_Input = {};
};

class CStandInRegister : public IRegisterDialogSite
{
public:
	bool CreateDialogWindow() override { return false; }
	HWND GetDialogWindow() override { return NULL; }
	VOID ShowDialog(bool) override {}
	VOID SetServerName(LPCWSTR) override {}
	WORD BuildRegisterRequest(BYTE, BYTE*, WORD) override { return 0; }
	WORD BuildCheckRequest(BYTE*, WORD) override { return 0; }
	VOID EndBusy() override {}
	VOID OnCheckAccountsResult(bool, LPCWSTR) override {}
	VOID OnRegisterFinish() override {}
};

// The frame, the message box and the verification dialogs: scripted answers, recorded calls.
class CStandInHost : public ILogonMissionHost
{
public:
	ILogonDialogSite* CreateLogonDialog() override { return m_pLogon = new CStandInLogon(this); }
	IRegisterDialogSite* CreateRegisterDialog() override { return new CStandInRegister; }
	int ShowMessage(HWND hOwner, LPCWSTR pszText, UINT uType, UINT nElapse) override
	{
		m_Messages.push_back({ hOwner, pszText, uType, nElapse });
		return (uType & MB_YESNO) ? m_nYesNoAnswer : IDOK;
	}
	bool RunMatrixCard(DWORD dwCardSeed) override
	{
		m_Seeds.push_back(dwCardSeed);
		if (m_WhileModal) m_WhileModal();
		return m_bMatrixAnswer;
	}
	bool RunPassPortID(WCHAR szPassPortID[LEN_PASS_PORT_ID]) override
	{
		m_nIdentityAsked++;
		CopyFieldText(szPassPortID, LEN_PASS_PORT_ID, m_strIdentity.c_str());
		return m_bIdentityAnswer;
	}
	VOID WebBrowseHome() override { m_nHomePages++; }
	VOID SendLogonFinished() override
	{
		m_nFinished++;
		m_dwFinishedTick = GetTickCount();
	}
	VOID ShowBindEmail() override { m_BindEmailTicks.push_back(GetTickCount()); }
	VOID DownLoadLobby() override { m_nLobbyUpdates++; }

	CStandInLogon* m_pLogon = NULL;       // NULL once the mission deleted it
	bool m_bLogonDeleted = false;
	std::vector<Message> m_Messages;
	int m_nYesNoAnswer = IDNO;
	bool m_bMatrixAnswer = true;
	std::function<void()> m_WhileModal;   // runs inside the modal verification
	std::vector<DWORD> m_Seeds;
	bool m_bIdentityAnswer = true;
	std::wstring m_strIdentity = IDENTITY_W;
	int m_nIdentityAsked = 0;
	int m_nHomePages = 0;
	int m_nFinished = 0;
	DWORD m_dwFinishedTick = 0;
	std::vector<DWORD> m_BindEmailTicks;
	int m_nLobbyUpdates = 0;
};

CStandInLogon::CStandInLogon(CStandInHost* pHost) : m_pHost(pHost) {}

CStandInLogon::~CStandInLogon()
{
	if (m_hWnd != NULL) DestroyWindow(m_hWnd);
	m_pHost->m_pLogon = NULL;
	m_pHost->m_bLogonDeleted = true;
}

// Every value below a registry key and its sub keys, name and bytes.
void CollectValues(HKEY hKey, std::vector<std::pair<std::wstring, std::string>>& Values)
{
	for (DWORD i = 0;; i++)
	{
		WCHAR szName[256];
		BYTE cbData[4096];
		DWORD cchName = _countof(szName), cbSize = sizeof(cbData), dwType = 0;
		if (RegEnumValueW(hKey, i, szName, &cchName, NULL, &dwType, cbData, &cbSize) != ERROR_SUCCESS) break;
		Values.push_back({ szName, std::string(reinterpret_cast<char*>(cbData), cbSize) });
	}
	for (DWORD i = 0;; i++)
	{
		WCHAR szName[256];
		DWORD cchName = _countof(szName);
		if (RegEnumKeyExW(hKey, i, szName, &cchName, NULL, NULL, NULL, NULL) != ERROR_SUCCESS) break;
		HKEY hSub = NULL;
		if (RegOpenKeyExW(hKey, szName, 0, KEY_READ, &hSub) == ERROR_SUCCESS)
		{
			CollectValues(hSub, Values);
			RegCloseKey(hSub);
		}
	}
}

std::string Bytes(const std::wstring& text) { return std::string(reinterpret_cast<const char*>(text.c_str()), text.size() * 2); }

class LogonMissionTest : public testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_NE(0, Port(L"Logon")) << "the logon server is missing (logon_peers fixture)";
		mission_test::ResetOptions();
		mission_test::ClearTrace();
		m_Files.Entry(L"logon", Port(L"Logon"), mission_test::Loopback());
		m_Files.Entry(L"second", Port(L"Second"), mission_test::Loopback());
		m_Files.Entry(L"refused", Port(L"Refuse"), mission_test::Loopback());
		m_Files.Entry(L"closing", Port(L"Close"), mission_test::Loopback());
		m_Files.List({ L"logon" });
		m_Files.DefaultServer(L"logon");
		WriteStore();
		CGlobalUserInfo::GetInstance()->ResetUserInfoData();
		CQXRegKey Root;
		if (Root.OpenRegKey(L"", true)) Root.RecurseDeleteKey(L"UserInfo");
		m_nLogMark = ReadFile(PacketLogPath()).size();

		m_Host = CStandInHost();
		m_pManager.reset(new CMissionManager);
		m_pMission.reset(new CMissionLogon(&m_Host));
		ASSERT_TRUE(m_pManager->InsertMissionItem(m_pMission.get()));
		m_pMission->ShowLogon();
		ASSERT_NE(nullptr, m_Host.m_pLogon);
		Enter(LOGON_MODE_ACCOUNTS, PASSWORD);
	}

	void TearDown() override
	{
		m_pMission.reset();
		m_pManager.reset();
		mission_test::ResetOptions();
	}

	void WriteStore()
	{
		std::ofstream out(StorePath().c_str(), std::ios::binary | std::ios::trunc);
		out << m_Store.Json();
	}

	CStandInLogon& Dialog() { return *m_Host.m_pLogon; }

	void Enter(BYTE cbMode, LPCWSTR pszPassword, LPCWSTR pszCode = EMAIL_CODE_W)
	{
		tagLogonInput& Input = Dialog().m_Input;
		memset(&Input, 0, sizeof(Input));
		Input.cbMode = cbMode;
		Input.dwGameID = GAME_ID;
		CopyFieldText(Input.szAccounts, ACCOUNT_W);
		CopyFieldText(Input.szPassword, pszPassword);
		CopyFieldText(Input.szEmail, EMAIL);
		CopyFieldText(Input.szCode, pszCode);
	}

	// The dialog's OK: busy, then the mission; waits until the logon finished, or the mission
	// gave the connection up and the dialog is usable again.
	bool Logon(bool bRemember = false)
	{
		Dialog().m_bBusy = true;
		if (!m_pMission->PerformLogonMission(bRemember))
		{
			ADD_FAILURE() << "the logon did not start";
			return false;
		}
		return WaitEnded();
	}

	bool WaitEnded(DWORD dwTimeOut = 15000)
	{
		return mission_test::PumpUntil([&] {
			return m_Host.m_nFinished > 0 || (!m_pMission->GetActiveStatus() && m_Host.m_pLogon != NULL && Dialog().Usable());
		}, dwTimeOut);
	}

	std::vector<LoggedPacket> Packets() const
	{
		return mission_test::LoggedPackets(PacketLogPath(), m_nLogMark);
	}

	std::vector<LoggedPacket> Received(int nSub) const
	{
		std::vector<LoggedPacket> Found;
		for (const LoggedPacket& p : Packets())
			if (p.strWay == "recv" && p.nMain == GP_MAIN_LOGON && p.nSub == nSub) Found.push_back(p);
		return Found;
	}

	bool TraceHas(LPCWSTR pszPiece) { return mission_test::CountTrace(pszPiece) > 0; }

	std::wstring UserKeyString(LPCWSTR pszName)
	{
		CQXRegKey Key;
		if (!Key.OpenRegKey((L"UserInfo\\" + std::to_wstring(USER_ID)).c_str(), false)) return L"<no key>";
		WCHAR szText[128] = L"";
		Key.GetString(pszName, szText, _countof(szText));
		return szText;
	}

	DWORD UserValueType(LPCWSTR pszName)
	{
		CQXRegKey Key;
		if (!Key.OpenRegKey((L"UserInfo\\" + std::to_wstring(USER_ID)).c_str(), false)) return REG_NONE;
		DWORD dwType = REG_NONE;
		if (RegQueryValueExW(Key, pszName, NULL, &dwType, NULL, NULL) != ERROR_SUCCESS) return REG_NONE;
		return dwType;
	}

	void ExpectFinished()
	{
		EXPECT_EQ(1, m_Host.m_nFinished);
		EXPECT_EQ(1, m_Host.m_nHomePages);
		EXPECT_TRUE(m_Host.m_bLogonDeleted) << "the logon dialog is closed at the finish";
		EXPECT_FALSE(m_pMission->GetActiveStatus());
		const tagGlobalUserData* pUser = CGlobalUserInfo::GetInstance()->GetGlobalUserData();
		EXPECT_EQ(USER_ID, pUser->dwUserID);
		EXPECT_EQ(GAME_ID, pUser->dwGameID);
		EXPECT_STREQ(ACCOUNT_W, pUser->szAccounts);
		EXPECT_STREQ(L"乔峰", pUser->szNickName);
		EXPECT_EQ(12345, pUser->lScore);
		EXPECT_EQ(678, pUser->lInsureScore);
		EXPECT_EQ(0, pUser->cbMoorMachine);
		EXPECT_EQ(9, CParameterGlobal::GetInstance()->m_wFinishValue);
	}

	// A refusal or a lost connection: a message, the dialog usable, nothing finished.
	void ExpectUsableAfter(const std::wstring& strText)
	{
		ASSERT_NE(nullptr, m_Host.m_pLogon);
		EXPECT_TRUE(Dialog().Usable());
		EXPECT_FALSE(m_pMission->GetActiveStatus());
		EXPECT_EQ(0, m_Host.m_nFinished);
		ASSERT_FALSE(m_Host.m_Messages.empty());
		EXPECT_EQ(strText, m_Host.m_Messages.back().strText);
		EXPECT_EQ(Dialog().GetDialogWindow(), m_Host.m_Messages.back().hOwner);
	}

	Store m_Store;
	mission_test::CServerFiles m_Files;
	CStandInHost m_Host;
	std::unique_ptr<CMissionManager> m_pManager;
	std::unique_ptr<CMissionLogon> m_pMission;
	size_t m_nLogMark = 0;
};

// ---------------------------------------------------------------------------------------------
// The records byte by byte.

template<class T> T As(const BYTE* pcb) { T t; memcpy(&t, pcb, sizeof(t)); return t; }

TEST(LogonRecords, RequestsOfEachModeWithAndWithoutIdentity)
{
	struct Case { BYTE cbMode; bool bIdentity; BYTE cbFlags; WORD wSub; WORD wSize; size_t nFlagsAt; BYTE cbExpectedFlags; };
	const Case Cases[] = {
		{ LOGON_MODE_ACCOUNTS, false, 3, GP_SUB_LOGON_ACCOUNTS, 240, 200, 3 },
		{ LOGON_MODE_ACCOUNTS, false, 1, GP_SUB_LOGON_ACCOUNTS, 240, 200, 1 },
		{ LOGON_MODE_ACCOUNTS, true, 3, GP_SUB_LOGON_ACCOUNTS, 240, 200, 0 },
		{ LOGON_MODE_GAMEID, false, 3, GP_SUB_LOGON_GAMEID, 180, 140, 3 },
		{ LOGON_MODE_GAMEID, true, 1, GP_SUB_LOGON_GAMEID, 180, 140, 0 },
		{ LOGON_MODE_EMAIL, false, 3, GP_SUB_LOGON_EMAIL, 215, 214, 0 },
		{ LOGON_MODE_EMAIL, true, 3, GP_SUB_LOGON_EMAIL, 215, 214, 0 },
	};
	tagLogonInput Input = {};
	Input.dwGameID = GAME_ID;
	CopyFieldText(Input.szAccounts, L"an-account-name-of-exactly-40-characters");
	CopyFieldText(Input.szPassword, PASSWORD);
	CopyFieldText(Input.szEmail, EMAIL);
	CopyFieldText(Input.szCode, L"12345678");
	const std::wstring strDigest = Digest(PASSWORD);
	for (const Case& c : Cases)
	{
		SCOPED_TRACE(testing::Message() << "mode " << int(c.cbMode) << " identity " << c.bIdentity << " flags " << int(c.cbFlags));
		Input.cbMode = c.cbMode;
		BYTE cbBuffer[LOGON_REQUEST_MAX];
		memset(cbBuffer, 0xCC, sizeof(cbBuffer));
		WORD wSub = 0;
		WCHAR szPass[LEN_LOGON_DIGEST];
		WORD wSize = BuildLogonRequest(Input, c.cbFlags, c.bIdentity ? IDENTITY_W : NULL, cbBuffer, wSub, szPass);
		EXPECT_EQ(c.wSize, wSize);
		EXPECT_EQ(c.wSub, wSub);
		EXPECT_EQ(DWORD(0x060A0003), As<DWORD>(cbBuffer));
		// The machine identifier that the registration and the account services send too.
		WCHAR szMachine[LEN_MD5] = L"";
		CQXService::GetMachineIDEx(szMachine);
		EXPECT_STREQ(szMachine, reinterpret_cast<const WCHAR*>(cbBuffer + 4));
		EXPECT_EQ(c.cbExpectedFlags, cbBuffer[c.nFlagsAt]);
		for (size_t i = wSize; i < sizeof(cbBuffer); i++) ASSERT_EQ(0, cbBuffer[i]) << "byte " << i << " after the record";
		const WCHAR* pszText = reinterpret_cast<const WCHAR*>(cbBuffer);
		if (c.cbMode == LOGON_MODE_EMAIL)
		{
			EXPECT_STREQ(EMAIL, pszText + 35);
			EXPECT_STREQ(L"123456", pszText + 100) << "the code is cut to its field";
			EXPECT_STREQ(L"", szPass) << "an e-mail logon keeps no digest";
			continue;
		}
		EXPECT_EQ(strDigest, szPass);
		size_t nIdentityAt = c.cbMode == LOGON_MODE_ACCOUNTS ? 202 : 142;
		EXPECT_EQ(c.bIdentity ? 1 : 0, cbBuffer[nIdentityAt - 1]);
		EXPECT_STREQ(c.bIdentity ? IDENTITY_W : L"", reinterpret_cast<const WCHAR*>(cbBuffer + nIdentityAt));
		if (c.cbMode == LOGON_MODE_ACCOUNTS)
		{
			EXPECT_EQ(strDigest, std::wstring(pszText + 35));
			EXPECT_EQ(31u, wcslen(pszText + 68)) << "the account is cut to 31 characters";
		}
		else
		{
			EXPECT_EQ(GAME_ID, As<DWORD>(cbBuffer + 70));
			EXPECT_EQ(strDigest, std::wstring(pszText + 37));
		}
	}
}

// A logon answer: the fixed record with a user id, then the blocks given.
std::vector<BYTE> Success(const std::vector<std::vector<BYTE>>& Blocks)
{
	std::vector<BYTE> Data(sizeof(CMD_GP_LogonSuccess), 0);
	DWORD dwUserID = USER_ID;
	memcpy(&Data[2], &dwUserID, 4);
	for (const auto& b : Blocks) Data.insert(Data.end(), b.begin(), b.end());
	return Data;
}

std::vector<BYTE> Block(WORD wType, const std::vector<BYTE>& Payload, int nDeclared = -1)
{
	WORD wSize = WORD(nDeclared >= 0 ? nDeclared : int(Payload.size()));
	std::vector<BYTE> b = { BYTE(wSize), BYTE(wSize >> 8), BYTE(wType), BYTE(wType >> 8) };
	b.insert(b.end(), Payload.begin(), Payload.end());
	return b;
}

std::vector<BYTE> TextBytes(const std::wstring& text, bool bTerminator)
{
	std::string s = Bytes(text);
	if (bTerminator) s.append(2, '\0');
	return std::vector<BYTE>(s.begin(), s.end());
}

TEST(LogonRecords, AnswerAndItsBlocks)
{
	const std::wstring strLong(40, L'w');
	const std::vector<BYTE> Token66 = TextBytes(std::wstring(33, L't'), false);
	struct Case
	{
		const char* pszName;
		std::vector<BYTE> Data;
		int nCut;                 // bytes taken off the end
		bool bRead;
		std::wstring strUnderWrite, strPass;
		int nBindEmail;           // 0xFF none
		BYTE cbBlock2;
	};
	const Case Cases[] = {
		{ "240 bytes refused", Success({}), 1, false, L"old", L"OLD", 0xFF, 0 },
		{ "241 bytes, no block", Success({}), 0, true, L"old", L"OLD", 0xFF, 0 },
		{ "texts with terminators", Success({ Block(3, TextBytes(L"sig", true)), Block(10, TextBytes(L"TOK", true)) }), 0, true, L"sig", L"TOK", 0xFF, 0 },
		{ "signature of 64 bytes, no terminator", Success({ Block(3, TextBytes(strLong.substr(0, 32), false)) }), 0, true, strLong.substr(0, 31), L"OLD", 0xFF, 0 },
		{ "signature over 64 bytes skipped", Success({ Block(3, TextBytes(strLong.substr(0, 33), false)) }), 0, true, L"old", L"OLD", 0xFF, 0 },
		{ "token of 66 bytes", Success({ Block(10, Token66) }), 0, true, L"old", std::wstring(32, L't'), 0xFF, 0 },
		{ "empty signature block", Success({ Block(3, {}) }), 0, true, L"", L"OLD", 0xFF, 0 },
		{ "bind flag 0 and block 2", Success({ Block(11, { 0 }), Block(2, std::vector<BYTE>(17, 5)) }), 0, true, L"old", L"OLD", 0, 5 },
		{ "block 2 of 16 bytes skipped", Success({ Block(2, std::vector<BYTE>(16, 5)), Block(11, { 1 }) }), 0, true, L"old", L"OLD", 1, 0 },
		{ "overrunning block ends the walk", Success({ Block(3, TextBytes(L"kept", true)), Block(10, TextBytes(L"NO", true), 50) }), 0, true, L"kept", L"OLD", 0xFF, 0 },
		{ "type 0 ends the walk", Success({ Block(0, {}), Block(3, TextBytes(L"no", true)) }), 0, true, L"old", L"OLD", 0xFF, 0 },
		{ "bind flag of 2 bytes skipped", Success({ Block(11, { 0, 0 }) }), 0, true, L"old", L"OLD", 0xFF, 0 },
	};
	for (const Case& c : Cases)
	{
		SCOPED_TRACE(c.pszName);
		tagGlobalUserData User = {};
		CopyFieldText(User.szUnderWrite, L"old");
		CopyFieldText(User.szLogonPass, L"OLD");
		bool bLoadWords = false;
		BYTE cbBind = 0x55;
		std::vector<BYTE> Data(c.Data.begin(), c.Data.end() - c.nCut);
		EXPECT_EQ(c.bRead, ReadLogonSuccess(Data.data(), WORD(Data.size()), User, bLoadWords, cbBind));
		EXPECT_EQ(c.bRead ? USER_ID : 0u, User.dwUserID);
		EXPECT_EQ(c.strUnderWrite, std::wstring(User.szUnderWrite));
		EXPECT_EQ(c.strPass, std::wstring(User.szLogonPass));
		EXPECT_EQ(c.nBindEmail, cbBind);
		EXPECT_EQ(c.cbBlock2, User.cbBlock2Byte);
	}
}

// ---------------------------------------------------------------------------------------------
// Against the server.

TEST_F(LogonMissionTest, EachModeSignsInAndFinishes)
{
	struct Case { BYTE cbMode; int nSub; int nSize; bool bRemember; int nBindEmail; };
	const Case Cases[] = {
		{ LOGON_MODE_ACCOUNTS, 2, 240, true, -1 },
		{ LOGON_MODE_GAMEID, 1, 180, false, 1 },
		{ LOGON_MODE_EMAIL, 11, 215, false, 0 },
	};
	for (const Case& c : Cases)
	{
		SCOPED_TRACE(testing::Message() << "mode " << int(c.cbMode));
		TearDown();
		SetUp();
		m_Store.nBindEmail = c.nBindEmail;
		m_Store.nCloseDelay = 3;
		WriteStore();
		Enter(c.cbMode, PASSWORD);
		ASSERT_TRUE(Logon(c.bRemember));
		ExpectFinished();
		std::vector<LoggedPacket> Requests = Received(c.nSub);
		ASSERT_EQ(1u, Requests.size());
		EXPECT_EQ(c.nSize, Requests[0].nSize);
		EXPECT_EQ(3, CParameterGlobal::GetInstance()->m_wCloseDelay);
		EXPECT_EQ(c.bRemember, CParameterGlobal::GetInstance()->m_bRemberPassword);
		EXPECT_STREQ(L"降龙十八掌", CGlobalUserInfo::GetInstance()->GetGlobalUserData()->szUnderWrite);
		EXPECT_STREQ(L"TOKEN-5E1F", CGlobalUserInfo::GetInstance()->GetGlobalUserData()->szLogonPass);
		EXPECT_TRUE(TraceHas(L"收到 main=1 sub=100"));
		// The registry remembers the user; the token only when the password is remembered.
		CQXRegKey Info;
		ASSERT_TRUE(Info.OpenRegKey(L"UserInfo", false));
		EXPECT_EQ(USER_ID, Info.GetValue(L"LastUserID", 0));
		EXPECT_EQ(std::wstring(ACCOUNT_W), UserKeyString(L"UserAccount"));
		EXPECT_EQ(std::to_wstring(GAME_ID), UserKeyString(L"GameID"));
		EXPECT_EQ(DWORD(c.bRemember ? REG_BINARY : REG_NONE), UserValueType(L"UserPassToken"));
		// The bind-e-mail prompt: once, 800 ms after the finish, only for flag 0.
		if (c.nBindEmail == 0)
		{
			ASSERT_TRUE(mission_test::PumpUntil([&] { return !m_Host.m_BindEmailTicks.empty(); }, 5000));
			EXPECT_GE(m_Host.m_BindEmailTicks[0] - m_Host.m_dwFinishedTick, 700u);
		}
		mission_test::PumpFor(1200);
		EXPECT_EQ(c.nBindEmail == 0 ? 1u : 0u, m_Host.m_BindEmailTicks.size());
	}
}

TEST_F(LogonMissionTest, RefusalsLeaveTheDialogReadyForAnotherTry)
{
	struct Case { const char* pszName; BYTE cbMode; std::wstring strPassword; std::wstring strCode; std::string strRefuse; std::wstring strText; UINT uIcon; bool bEmailMode; };
	const Case Cases[] = {
		{ "wrong password", LOGON_MODE_ACCOUNTS, L"wrong", EMAIL_CODE_W, "", Wide(NOT_FOUND), MB_ICONERROR, false },
		{ "wrong password by game id", LOGON_MODE_GAMEID, L"wrong", EMAIL_CODE_W, "", Wide(NOT_FOUND), MB_ICONERROR, false },
		{ "wrong e-mail code", LOGON_MODE_EMAIL, PASSWORD, L"000000", "", L"邮箱验证码错误，请重新获取验证码！", MB_ICONERROR, false },
		{ "account locked", LOGON_MODE_ACCOUNTS, PASSWORD, EMAIL_CODE_W, "{\"code\": 7, \"text\": \"帐号已冻结！\"}", L"帐号已冻结！", MB_ICONERROR, false },
		{ "e-mail logon asked", LOGON_MODE_ACCOUNTS, PASSWORD, EMAIL_CODE_W, "{\"code\": 120, \"text\": \"请使用邮箱登录！\"}", L"请使用邮箱登录！", MB_ICONINFORMATION, true },
	};
	for (const Case& c : Cases)
	{
		SCOPED_TRACE(c.pszName);
		TearDown();
		SetUp();
		m_Store.strRefuse = c.strRefuse;
		WriteStore();
		Enter(c.cbMode, c.strPassword.c_str(), c.strCode.c_str());
		ASSERT_TRUE(Logon());
		ExpectUsableAfter(c.strText);
		EXPECT_EQ(c.uIcon, m_Host.m_Messages.back().uType);
		EXPECT_EQ(60u, m_Host.m_Messages.back().nElapse);
		EXPECT_EQ(c.bEmailMode, Dialog().m_bEmailMode);
		EXPECT_TRUE(TraceHas(L"登录失败 lResultCode="));
		// Another try with the right entries signs in.
		m_Store.strRefuse.clear();
		WriteStore();
		Enter(c.cbMode, PASSWORD);
		ASSERT_TRUE(Logon());
		ExpectFinished();
	}
}

TEST_F(LogonMissionTest, VerificationSteps)
{
	struct Case { const char* pszName; std::string strVerify; bool bMatrix; bool bIdentity; std::wstring strIdentity; bool bFinish; int nRequests; };
	const Case Cases[] = {
		{ "matrix card answered", "\"matrix\"", true, true, IDENTITY_W, true, 2 },
		{ "matrix card cancelled", "\"matrix\"", false, true, IDENTITY_W, false, 1 },
		{ "identity number given", "\"identity\"", true, true, IDENTITY_W, true, 2 },
		{ "identity number wrong", "\"identity\"", true, true, L"999", false, 2 },
		{ "identity cancelled", "\"identity\"", true, false, IDENTITY_W, false, 1 },
		{ "both steps", "\"matrix\", \"identity\"", true, true, IDENTITY_W, true, 3 },
	};
	for (const Case& c : Cases)
	{
		SCOPED_TRACE(c.pszName);
		TearDown();
		SetUp();
		m_Store.strVerify = c.strVerify;
		WriteStore();
		m_Host.m_bMatrixAnswer = c.bMatrix;
		m_Host.m_bIdentityAnswer = c.bIdentity;
		m_Host.m_strIdentity = c.strIdentity;
		ASSERT_TRUE(Logon());
		if (c.strVerify.find("matrix") != std::string::npos)
		{
			ASSERT_FALSE(m_Host.m_Seeds.empty());
			EXPECT_EQ(MATRIX_SEED, m_Host.m_Seeds[0]);
		}
		if (c.bFinish)
			ExpectFinished();
		else
		{
			ASSERT_NE(nullptr, m_Host.m_pLogon);
			EXPECT_TRUE(Dialog().Usable());
			EXPECT_FALSE(m_pMission->GetActiveStatus());
			EXPECT_EQ(0, m_Host.m_nFinished);
		}
		// The request and each one sent again after a step, all on the one connection.
		std::vector<LoggedPacket> Requests = Received(GP_SUB_LOGON_ACCOUNTS);
		EXPECT_EQ(size_t(c.nRequests), Requests.size());
		for (const LoggedPacket& p : Requests) EXPECT_EQ(Requests[0].nConnection, p.nConnection);
	}
}

TEST_F(LogonMissionTest, UpdateNotices)
{
	struct Case { const char* pszName; std::string strUpdate; int nAnswer; bool bAsked; int nUpdates; bool bFinish; };
	const Case Cases[] = {
		{ "must update", "{\"must\": 1, \"advise\": 0}", IDNO, false, 1, false },
		{ "advised, accepted", "{\"must\": 0, \"advise\": 1}", IDYES, true, 1, false },
		{ "advised, declined", "{\"must\": 0, \"advise\": 1}", IDNO, true, 0, true },
		{ "notice asking for nothing", "{\"must\": 0, \"advise\": 0, \"always\": 1}", IDYES, false, 0, false },
	};
	for (const Case& c : Cases)
	{
		SCOPED_TRACE(c.pszName);
		TearDown();
		SetUp();
		m_Store.strUpdate = c.strUpdate;
		WriteStore();
		m_Host.m_nYesNoAnswer = c.nAnswer;
		ASSERT_TRUE(Logon());
		EXPECT_EQ(c.nUpdates, m_Host.m_nLobbyUpdates);
		bool bAsked = false;
		for (const Message& m : m_Host.m_Messages)
			if (m.strText == UPDATE_ADVISED)
			{
				bAsked = true;
				EXPECT_EQ(UINT(MB_YESNO | MB_ICONINFORMATION), m.uType);
				EXPECT_TRUE(m.hOwner == NULL) << "asked over the main frame";
			}
		EXPECT_EQ(c.bAsked, bAsked);
		if (c.bFinish)
		{
			// Declined: a new connection whose request carries no advice flag (the server
			// sends the notice only while it does), signed in.
			ExpectFinished();
			std::vector<LoggedPacket> Requests = Received(GP_SUB_LOGON_ACCOUNTS);
			ASSERT_EQ(2u, Requests.size());
			EXPECT_NE(Requests[0].nConnection, Requests[1].nConnection);
		}
		else
		{
			ASSERT_NE(nullptr, m_Host.m_pLogon);
			EXPECT_TRUE(Dialog().Usable()) << "the dialog does not stay busy while the lobby updates";
			EXPECT_EQ(0, m_Host.m_nFinished);
		}
	}
}

TEST_F(LogonMissionTest, AdviceDeclinedStaysDeclinedForTheRun)
{
	m_Store.strUpdate = "{\"must\": 0, \"advise\": 1}";
	m_Store.strRefuse = "{\"code\": 7, \"text\": \"稍后再试！\"}";
	WriteStore();
	ASSERT_TRUE(Logon());
	ExpectUsableAfter(L"稍后再试！");
	size_t nAsked = m_Host.m_Messages.size();
	// The next logon of the run is not advised again: it goes straight to the account.
	ASSERT_TRUE(Logon());
	ASSERT_LT(nAsked, m_Host.m_Messages.size());
	for (size_t i = nAsked; i < m_Host.m_Messages.size(); i++) EXPECT_NE(UPDATE_ADVISED, m_Host.m_Messages[i].strText);
	EXPECT_EQ(0, m_Host.m_nLobbyUpdates);
}

TEST_F(LogonMissionTest, ServerOrderPassesRefusedAndClosingServers)
{
	struct Case { const char* pszName; std::vector<std::wstring> Names; std::vector<std::wstring> Attempts; };
	const std::wstring strRefused = L"refused:" + std::to_wstring(Port(L"Refuse"));
	const std::wstring strClosing = L"closing:" + std::to_wstring(Port(L"Close"));
	const std::wstring strLogon = L"logon:" + std::to_wstring(Port(L"Logon"));
	const Case Cases[] = {
		{ "refused port first", { L"refused", L"logon" }, { strRefused, strLogon } },
		{ "closed at once first", { L"closing", L"logon" }, { strClosing, strLogon } },
	};
	for (const Case& c : Cases)
	{
		SCOPED_TRACE(c.pszName);
		TearDown();
		SetUp();
		m_Files.List(c.Names);
		m_Files.DefaultServer(c.Names[0].c_str());
		m_Files.LastServer(L"");
		ASSERT_TRUE(Logon());
		ExpectFinished();
		std::vector<std::wstring> Attempts = mission_test::TracedAttempts();
		ASSERT_LE(c.Attempts.size(), Attempts.size());
		for (size_t i = 0; i < c.Attempts.size(); i++) EXPECT_EQ(c.Attempts[i], Attempts[i]);
	}
}

TEST_F(LogonMissionTest, AllServersRefusedLeavesTheDialogReady)
{
	m_Files.List({ L"refused" });
	m_Files.DefaultServer(L"refused");
	m_Files.LastServer(L"");
	ASSERT_TRUE(Logon());
	ExpectUsableAfter(ALL_SERVERS_FAILED);
}

TEST_F(LogonMissionTest, ConnectionCutMidLogon)
{
	struct Case { const char* pszName; int nFaultSub; };
	const Case Cases[] = {
		{ "before the answer", GP_SUB_LOGON_SUCCESS },
		{ "after the answer, before the finish", GP_SUB_LOGON_FINISH },
	};
	for (const Case& c : Cases)
	{
		SCOPED_TRACE(c.pszName);
		TearDown();
		SetUp();
		// The second server is the same store: a logon sent again would sign in there.
		m_Files.List({ L"logon" });
		m_Store.nFaultSub = c.nFaultSub;
		m_Store.strFaultKind = "close";
		WriteStore();
		ASSERT_TRUE(Logon());
		ExpectUsableAfter(CONNECTION_LOST);
		EXPECT_TRUE(TraceHas(L"连接关闭 reason="));
	}
}

TEST_F(LogonMissionTest, CutAfterTheAnswerDoesNotSignInAgainElsewhere)
{
	m_Files.List({ L"logon", L"second" });
	m_Store.nFaultSub = GP_SUB_LOGON_FINISH;
	m_Store.strFaultKind = "close";
	WriteStore();
	ASSERT_TRUE(Logon());
	ExpectUsableAfter(CONNECTION_LOST);
	EXPECT_EQ(1u, Received(GP_SUB_LOGON_ACCOUNTS).size()) << "one logon on the wire";
}

TEST_F(LogonMissionTest, ConnectionLostAtTheMatrixCard)
{
	// The server closes right after the card seed, whichever server of the order the logon
	// goes on with; the player answers each card meanwhile.
	m_Store.strVerify = "\"matrix\"";
	m_Store.nFaultSub = GP_SUB_MATRIX_CARD;
	m_Store.strFaultKind = "then_close";
	WriteStore();
	m_Host.m_WhileModal = [&] { mission_test::PumpUntil([&] { return TraceHas(L"连接关闭 reason="); }, 2000); };
	ASSERT_TRUE(Logon());
	EXPECT_FALSE(m_Host.m_Seeds.empty());
	ExpectUsableAfter(CONNECTION_LOST);
}

TEST_F(LogonMissionTest, WrongSizeRecordsAreIgnored)
{
	struct Case { const char* pszName; int nSub; const char* pszKind; LPCWSTR pszTraced; bool bUserRead; };
	const Case Cases[] = {
		{ "finish one byte long", GP_SUB_LOGON_FINISH, "long", L"收到 main=1 sub=102 size=5", true },
		{ "finish one byte short", GP_SUB_LOGON_FINISH, "short", L"收到 main=1 sub=102 size=3", true },
		{ "answer one byte short", GP_SUB_LOGON_SUCCESS, "short", L"收到 main=1 sub=100 size=240", false },
		{ "card seed one byte long", GP_SUB_MATRIX_CARD, "long", L"收到 main=1 sub=103 size=5", false },
	};
	for (const Case& c : Cases)
	{
		SCOPED_TRACE(c.pszName);
		TearDown();
		SetUp();
		m_Store.bBlocks = false;
		m_Store.nFaultSub = c.nSub;
		m_Store.strFaultKind = c.pszKind;
		if (c.nSub == GP_SUB_MATRIX_CARD) m_Store.strVerify = "\"matrix\"";
		WriteStore();
		Dialog().m_bBusy = true;
		ASSERT_TRUE(m_pMission->PerformLogonMission(false));
		ASSERT_TRUE(mission_test::PumpUntil([&] { return TraceHas(c.pszTraced); }, 15000));
		mission_test::PumpFor(300);
		EXPECT_EQ(c.bUserRead ? USER_ID : 0u, CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwUserID);
		EXPECT_TRUE(m_Host.m_Seeds.empty());
		if (c.nSub == GP_SUB_LOGON_FINISH)
		{
			EXPECT_EQ(0, m_Host.m_nFinished) << "the logon never finishes";
			EXPECT_FALSE(m_Host.m_bLogonDeleted);
		}
	}
}

TEST_F(LogonMissionTest, EmailCodeRequest)
{
	struct Case { std::wstring strEmail; bool bSent; std::wstring strText; };
	const Case Cases[] = {
		{ EMAIL, true, L"验证码已发送到您的邮箱，请查收！" },
		{ L"nobody@example.org", false, L"该邮箱尚未绑定任何帐号！" },
	};
	for (const Case& c : Cases)
	{
		SCOPED_TRACE(Utf8(c.strEmail));
		CopyFieldText(Dialog().m_Input.szEmail, c.strEmail.c_str());
		int nBefore = Dialog().m_nCodeResults;
		ASSERT_TRUE(m_pMission->PerformRequestEmailCode());
		ASSERT_TRUE(mission_test::PumpUntil([&] { return Dialog().m_nCodeResults > nBefore && !m_pMission->GetActiveStatus(); }));
		EXPECT_EQ(c.bSent, Dialog().m_bCodeSent);
		EXPECT_EQ(c.strText, Dialog().m_strCodeText);
	}
	EXPECT_EQ(2u, Received(GP_SUB_REQUEST_EMAIL_CODE).size());
	for (const LoggedPacket& p : Received(GP_SUB_REQUEST_EMAIL_CODE)) EXPECT_EQ(200, p.nSize);
}

TEST_F(LogonMissionTest, EmailCodeRefusedRestoresTheCodeButton)
{
	m_Store.strCodeRefuse = "{\"code\": 9, \"text\": \"请求过于频繁！\"}";
	WriteStore();
	ASSERT_TRUE(m_pMission->PerformRequestEmailCode());
	ASSERT_TRUE(mission_test::PumpUntil([&] { return Dialog().m_nCodeResults > 0 && !m_pMission->GetActiveStatus(); }));
	EXPECT_FALSE(Dialog().m_bCodeSent);
	ASSERT_FALSE(m_Host.m_Messages.empty());
	EXPECT_EQ(L"请求过于频繁！", m_Host.m_Messages.back().strText);
	// The next request goes out.
	m_Store.strCodeRefuse.clear();
	WriteStore();
	ASSERT_TRUE(m_pMission->PerformRequestEmailCode());
	ASSERT_TRUE(mission_test::PumpUntil([&] { return Dialog().m_nCodeResults > 1 && !m_pMission->GetActiveStatus(); }));
	EXPECT_TRUE(Dialog().m_bCodeSent);
}

TEST_F(LogonMissionTest, SecretsStayOutOfTraceLogAndClearRegistry)
{
	for (bool bRemember : { false, true })
	{
		SCOPED_TRACE(bRemember ? "remembered" : "not remembered");
		TearDown();
		SetUp();
		m_Store.strRefuse = "";
		WriteStore();
		// A refused try first: its text and trace lines carry no secret either.
		Enter(LOGON_MODE_ACCOUNTS, L"Wrong-Secret-77");
		ASSERT_TRUE(Logon(bRemember));
		Enter(LOGON_MODE_ACCOUNTS, PASSWORD);
		ASSERT_TRUE(Logon(bRemember));
		ExpectFinished();

		const std::vector<std::wstring> Secrets = { PASSWORD, Digest(PASSWORD), L"Wrong-Secret-77", Digest(L"Wrong-Secret-77"), L"TOKEN-5E1F" };
		std::string strTrace = ReadFile(WorkFile(L"LogonTrace.log"));
		std::string strLog = ReadFile(PacketLogPath());
		ASSERT_FALSE(strTrace.empty());
		std::vector<std::pair<std::wstring, std::string>> Values;
		CQXRegKey Info;
		ASSERT_TRUE(Info.OpenRegKey(L"UserInfo", false));
		CollectValues(Info, Values);
		ASSERT_FALSE(Values.empty());
		for (const std::wstring& s : Secrets)
		{
			EXPECT_EQ(std::string::npos, strTrace.find(Utf8(s))) << Utf8(s) << " in the trace";
			EXPECT_EQ(std::string::npos, strLog.find(Utf8(s))) << Utf8(s) << " in the server's log";
			for (const auto& v : Values)
			{
				EXPECT_EQ(std::string::npos, v.second.find(Bytes(s))) << Utf8(s) << " in " << Utf8(v.first);
				EXPECT_EQ(std::string::npos, v.second.find(Utf8(s))) << Utf8(s) << " in " << Utf8(v.first);
			}
			for (const Message& m : m_Host.m_Messages) EXPECT_EQ(std::wstring::npos, m.strText.find(s));
		}
		// Remembered: the password comes back from its protected form.
		CQXRegKey UserKey;
		ASSERT_TRUE(UserKey.OpenRegKey((L"UserInfo\\" + std::to_wstring(USER_ID)).c_str(), false));
		BYTE cbBlob[1024];
		DWORD dwSize = UserKey.GetBinary(L"UserPassword", cbBlob, sizeof(cbBlob));
		if (!bRemember)
		{
			EXPECT_EQ(0u, dwSize);
			continue;
		}
		ASSERT_LT(0u, dwSize);
		DATA_BLOB In = { dwSize, cbBlob }, Out = { 0, NULL };
		ASSERT_TRUE(CryptUnprotectData(&In, NULL, NULL, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &Out));
		EXPECT_STREQ(PASSWORD, reinterpret_cast<LPCWSTR>(Out.pbData));
		LocalFree(Out.pbData);
	}
}

} // namespace

int main(int argc, char** argv)
{
	testing::InitGoogleTest(&argc, argv);
	CWinApp App(L"logon_mission_test");
	CQXRegKey::SetMainKeyName(L"LogonMissionTest");
	CParameterGlobal ParameterGlobal;
	CGlobalUserInfo GlobalUserInfo;
	WSADATA Data;
	WSAStartup(MAKEWORD(2, 2), &Data);
	int nResult = RUN_ALL_TESTS();
	WSACleanup();
	CQXRegKey Root;
	if (Root.OpenRegKey(L"", false)) Root.RecurseDeleteKey(L"UserInfo");
	return nResult;
}
