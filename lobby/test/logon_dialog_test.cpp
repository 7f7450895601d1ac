// The logon dialog and its verification dialogs under Xvfb with real input (pointer clicks and
// typed characters through the input queue): the account and the password typed through the
// password control, the mode tabs, the remembered accounts chosen and deleted, the remember
// choice and what lands in the registry, logons to the finish and a refusal against the
// scripted lobby server, the matrix card and the identity number with its keypad. One picture
// of the dialog is kept beside the test program ("logon_dialog.bmp") and checked.
#include <winsock2.h>
#include <mission_test.h>
#include "DlgLogon.h"
#include "DlgVerify.h"
#include "LobbyLogonHost.h"
#include "MissionLogon.h"
#include <MissionManager.h>
#include <GlobalUserInfo.h>
#include <ParameterGlobal.h>
#include <UserItemElement.h>
#include <SkinRenderManager.h>
#include <SkinResourceManager.h>
#include <QXEncrypt.h>
#include <QXRegKey.h>
#include <FieldText.h>
#include <user_input.h>
#include <commons_ui_test.h>
#include <dib_target.h>
#include <screenshot.h>
#include <gtest/gtest.h>
#include <wincrypt.h>
#include <fstream>
#include <functional>
#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using mission_test::WorkFile;
using mission_test::Utf8;
using mission_test::Digest;

namespace {

const DWORD USER_ID = 4711;
const char ACCOUNT[] = "qiaofeng";
const WCHAR ACCOUNT_W[] = L"qiaofeng";
const WCHAR PASSWORD[] = L"Xiang-Long-18";
const WCHAR EMAIL[] = L"qiao@example.org";
const WCHAR EMAIL_CODE[] = L"482913";
const DWORD CARD_SEED = 0x2468ACE1;
const WCHAR IDENTITY[] = L"11010519491231002X";
const WCHAR REFUSED[] = L"帐号不存在或者密码输入有误，请查证后再次尝试登录！";

WORD Port() { return WORD(GetPrivateProfileIntW(L"Ports", L"Logon", 0, WorkFile(L"logondlg_peers\\ports.ini").c_str())); }

// The server's account store.
void WriteStore(const std::string& strVerify = "", const std::string& strFault = "")
{
	std::ostringstream s;
	s << "{\"accounts\": [{\"user_id\": " << USER_ID << ", \"game_id\": 800123, \"account\": \"" << ACCOUNT
	  << "\", \"email\": \"" << Utf8(EMAIL) << "\", \"password\": \"" << Utf8(Digest(PASSWORD))
	  << "\", \"nickname\": \"乔峰\", \"face_id\": 7, \"score\": 1, \"bank\": 2, \"gender\": 1, \"moor\": 1, "
	  << "\"identity\": \"" << Utf8(IDENTITY) << "\", \"verify\": [" << strVerify << "], "
	  << "\"underwrite\": \"降龙\", \"pass_token\": \"TOKEN-5E1F\"}], "
	  << "\"email_codes\": {\"" << Utf8(EMAIL) << "\": \"" << Utf8(EMAIL_CODE) << "\"}, \"card_seed\": " << CARD_SEED
	  << ", \"close_delay\": 0, \"finish_value\": 9";
	if (!strFault.empty()) s << ", \"fault\": " << strFault;
	s << "}";
	std::ofstream out(WorkFile(L"logondlg_peers\\server\\logon_store.json").c_str(), std::ios::binary | std::ios::trunc);
	out << s.str();
}

// Dispatches as the lobby's loop does (PreTranslateMessage first) until the condition holds.
using commons_test::g_nButtonUps;
bool PumpUntil(const std::function<bool()>& condition, DWORD dwTimeOut = 10000)
{
	return commons_test::PumpUntil(condition, dwTimeOut);
}

POINT CentreOf(HWND hWnd)
{
	RECT rc;
	::GetWindowRect(hWnd, &rc);
	return { (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 };
}

// A click whose release has been handled; the cursor then rests a moment away from the point so
// that the next click elsewhere is no double click.
bool ClickAt(POINT pt)
{
	const LONG nBefore = g_nButtonUps;
	kivo_test::Click(pt, PumpUntil);
	bool bDone = PumpUntil([&] { return g_nButtonUps > nBefore; }, 3000);
	const DWORD dwClick = ::GetTickCount();
	PumpUntil([&] { return ::GetTickCount() - dwClick > ::GetDoubleClickTime() + 50; }, 2000);
	return bDone;
}
bool ClickOn(HWND hWnd) { return ClickAt(CentreOf(hWnd)); }
bool ClickOn(CWnd& Wnd) { return ClickOn(Wnd.GetSafeHwnd()); }

// Characters typed through the input queue (as a keyboard's characters reach the focus).
void TypeText(const std::wstring& text)
{
	std::vector<INPUT> inputs;
	for (WCHAR ch : text)
	{
		INPUT down = {};
		down.type = INPUT_KEYBOARD;
		down.ki.wScan = ch;
		down.ki.dwFlags = KEYEVENTF_UNICODE;
		INPUT up = down;
		up.ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
		inputs.push_back(down);
		inputs.push_back(up);
	}
	::SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

std::wstring TextOf(HWND hWnd)
{
	// WM_GETTEXT itself: the text of another process's control as well.
	WCHAR szText[256] = L"";
	::SendMessageW(hWnd, WM_GETTEXT, _countof(szText), (LPARAM)szText);
	return szText;
}
std::wstring TextOf(CWnd& Wnd) { return TextOf(Wnd.GetSafeHwnd()); }

// Types into the window under the focus and waits until the control shows the text's end.
bool TypeInto(HWND hControl, const std::wstring& text, const std::wstring& expected)
{
	TypeText(text);
	return PumpUntil([&] { return TextOf(hControl) == expected; }, 5000);
}

// Select-all and delete in the focused edit.
void ClearFocusedEdit()
{
	HWND hFocus = ::GetFocus();
	if (hFocus != NULL) ::SendMessageW(hFocus, EM_SETSEL, 0, -1);
	kivo_test::PressKey(VK_DELETE);
	PumpUntil([&] { return hFocus == NULL || TextOf(hFocus).empty(); }, 3000);
}

// A modal dialog driven from a thread timer: the script runs once the window with the caption
// shows, inside the dialog's own modal loop.
struct ModalScript
{
	std::wstring strCaption;
	std::function<void(HWND)> Run;
	bool bStarted = false;
};
ModalScript* g_pScript = NULL;
VOID CALLBACK ScriptTimer(HWND, UINT, UINT_PTR nIDEvent, DWORD)
{
	if (g_pScript == NULL || g_pScript->bStarted) return;
	HWND hDialog = ::FindWindowW(NULL, g_pScript->strCaption.c_str());
	if (hDialog == NULL || !::IsWindowVisible(hDialog)) return;
	g_pScript->bStarted = true;
	::KillTimer(NULL, nIDEvent);
	g_pScript->Run(hDialog);
}
struct ScopedScript
{
	ScopedScript(LPCWSTR pszCaption, std::function<void(HWND)> Run)
	{
		m_Script.strCaption = pszCaption;
		m_Script.Run = Run;
		g_pScript = &m_Script;
		m_nTimer = ::SetTimer(NULL, 0, 50, ScriptTimer);
	}
	~ScopedScript()
	{
		::KillTimer(NULL, m_nTimer);
		g_pScript = NULL;
	}
	ModalScript m_Script;
	UINT_PTR m_nTimer;
};

// The matrix card's cell as the card issuer computes it from the setting the test writes.
const DWORD TEST_DIVISORS[16] = { 3, 5, 1, 11, 17, 19, 23, 29, 101, 211, 307, 401, 503, 601, 701, 809 };
const DWORD TEST_MODULUS = 1000;
std::wstring CardAnswer(DWORD dwSeed, BYTE cbLetter, BYTE cbRow)
{
	const DWORD v = (dwSeed / TEST_DIVISORS[(cbLetter - 'A') * 4 + cbRow - 1]) % TEST_MODULUS;
	WCHAR sz[8];
	_snwprintf(sz, 8, v < 10 ? L"%lu00" : v < 100 ? L"%lu0" : L"%lu", (unsigned long)v);
	return sz;
}
void WriteCardSetting()
{
	CQXRegKey Key;
	ASSERT_TRUE(Key.OpenRegKey(L"Option\\MatrixCard", true));
	std::wstring strDivisors;
	for (DWORD d : TEST_DIVISORS) strDivisors += std::to_wstring(d) + L",";
	strDivisors.pop_back();
	Key.WriteString(L"CellDivisors", strDivisors.c_str());
	Key.WriteValue(L"Modulus", TEST_MODULUS);
}

class CTestMBCard : public CDLGMBCard
{
public:
	std::vector<std::wstring> m_Messages;
	int ShowCardMessage(LPCWSTR pszText) override
	{
		m_Messages.push_back(pszText);
		return IDOK;
	}
};

class CTestPassPortID : public CDlgPassPortID
{
public:
	std::vector<std::wstring> m_Messages;
	int ShowIdentityMessage(LPCWSTR pszText) override
	{
		m_Messages.push_back(pszText);
		return IDOK;
	}
	CSkinEdit& CodeEdit() { return m_edValidateCode; }
	CSkinButton& OKButton() { return m_btOK; }
	CSkinHyperLink& NewCodeLink() { return m_lnkNewCode; }
};

class CTestHost;

// The logon dialog with its boxes recorded and answered.
class CTestDlgLogon : public CDlgLogon
{
public:
	explicit CTestDlgLogon(CTestHost* pHost) : m_pHost(pHost) {}
	~CTestDlgLogon() override;
	std::vector<std::wstring> m_Messages;
	int ShowDialogMessage(LPCWSTR pszText, UINT, UINT) override
	{
		m_Messages.push_back(pszText);
		return IDOK;
	}
	bool Busy() { return !m_btLogon.IsWindowEnabled(); }
	CTestHost* m_pHost;
};

struct HostMessage
{
	HWND hOwner;
	std::wstring strText;
	UINT uType;
};

// The lobby's host with its message boxes recorded, the frame's part counted, and the
// verification dialogs driven by the test.
class CTestHost : public CLobbyLogonHost
{
public:
	ILogonDialogSite* CreateLogonDialog() override { return m_pDialog = new CTestDlgLogon(this); }
	int ShowMessage(HWND hOwner, LPCWSTR pszText, UINT uType, UINT) override
	{
		m_Messages.push_back({ hOwner, pszText, uType });
		return IDOK;
	}
	bool RunMatrixCard(DWORD dwCardSeed) override
	{
		m_Seeds.push_back(dwCardSeed);
		return CLobbyLogonHost::RunMatrixCard(dwCardSeed);
	}
	VOID WebBrowseHome() override {}
	VOID SendLogonFinished() override { m_nFinished++; }
	CTestDlgLogon* m_pDialog = NULL;
	std::vector<HostMessage> m_Messages;
	std::vector<DWORD> m_Seeds;
	int m_nFinished = 0;
};

CTestDlgLogon::~CTestDlgLogon()
{
	if (m_pHost->m_pDialog == this) m_pHost->m_pDialog = NULL;
}

// A value of the remembered user's key: its type and bytes (REG_NONE when missing).
struct RegValue
{
	DWORD dwType = REG_NONE;
	std::string strBytes;
};
RegValue ReadUserValue(DWORD dwUserID, LPCWSTR pszName)
{
	RegValue Value;
	CQXRegKey Key;
	if (!Key.OpenRegKey((L"UserInfo\\" + std::to_wstring(dwUserID)).c_str(), false)) return Value;
	BYTE cbData[4096];
	DWORD cbSize = sizeof(cbData);
	if (RegQueryValueExW(Key, pszName, NULL, &Value.dwType, cbData, &cbSize) != ERROR_SUCCESS) return RegValue();
	Value.strBytes.assign(reinterpret_cast<char*>(cbData), cbSize);
	return Value;
}

// Every value below the key and its sub keys.
void CollectValues(HKEY hKey, std::vector<std::string>& Values)
{
	for (DWORD i = 0;; i++)
	{
		WCHAR szName[256];
		BYTE cbData[4096];
		DWORD cchName = _countof(szName), cbSize = sizeof(cbData);
		if (RegEnumValueW(hKey, i, szName, &cchName, NULL, NULL, cbData, &cbSize) != ERROR_SUCCESS) break;
		Values.push_back(std::string(reinterpret_cast<char*>(cbData), cbSize));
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

std::string WideBytes(const std::wstring& text) { return std::string(reinterpret_cast<const char*>(text.c_str()), text.size() * 2); }

std::wstring Unprotect(const std::string& bytes)
{
	DATA_BLOB Input = { DWORD(bytes.size()), (BYTE*)bytes.data() };
	DATA_BLOB Output = { 0, NULL };
	if (!CryptUnprotectData(&Input, NULL, NULL, NULL, NULL, 0, &Output)) return L"<not protected>";
	std::wstring text(reinterpret_cast<WCHAR*>(Output.pbData), Output.cbData / 2);
	LocalFree(Output.pbData);
	while (!text.empty() && text.back() == 0) text.pop_back();
	return text;
}

std::string Protect(const std::wstring& text)
{
	DATA_BLOB Input = { DWORD(text.size() * 2), (BYTE*)text.c_str() };
	DATA_BLOB Output = { 0, NULL };
	if (!CryptProtectData(&Input, NULL, NULL, NULL, NULL, 0, &Output)) return std::string();
	std::string bytes(reinterpret_cast<char*>(Output.pbData), Output.cbData);
	LocalFree(Output.pbData);
	return bytes;
}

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

void ClearUserInfo()
{
	CQXRegKey Root;
	if (Root.OpenRegKey(L"", true)) Root.RecurseDeleteKey(L"UserInfo");
}

class LogonDialogTest : public testing::Test
{
protected:
	void SetUp() override
	{
		SkinManagers();
		ASSERT_NE(0, Port()) << "the logon server is missing (logondlg_peers fixture)";
		mission_test::ResetOptions();
		m_Files.Entry(L"logon", Port(), mission_test::Loopback());
		m_Files.List({ L"logon" });
		m_Files.DefaultServer(L"logon");
		CGlobalServer().SetLastServerName(L"logon");
		WriteStore();
		ClearUserInfo();
		CGlobalUserInfo::GetInstance()->ResetUserInfoData();
		m_Host.reset(new CTestHost);
		m_pManager.reset(new CMissionManager);
		m_pMission.reset(new CMissionLogon(m_Host.get()));
		ASSERT_TRUE(m_pManager->InsertMissionItem(m_pMission.get()));
	}
	void TearDown() override
	{
		m_pMission.reset();
		m_pManager.reset();
		m_Host.reset();
		PumpUntil([] { return false; }, 0);
		ClearUserInfo();
		mission_test::ResetOptions();
	}

	// The mission's ShowLogon: a new dialog from the registry, shown and in front.
	CTestDlgLogon& ShowLogon()
	{
		m_pMission->ShowLogon();
		EXPECT_NE(nullptr, m_Host->m_pDialog);
		CTestDlgLogon& Dialog = *m_Host->m_pDialog;
		EXPECT_TRUE(PumpUntil([&] { return Dialog.IsWindowVisible() != FALSE; }));
		::SetForegroundWindow(Dialog.GetSafeHwnd());
		PumpUntil([&] { return ::GetForegroundWindow() == Dialog.GetSafeHwnd(); }, 2000);
		return Dialog;
	}
	CTestDlgLogon* Current() { return m_Host->m_pDialog; }

	// The accounts combo's edit, and typing a name into it after emptying it.
	static HWND ComboEdit(CComboBox& Combo) { return ::GetWindow(Combo.GetSafeHwnd(), GW_CHILD); }
	// Typing into one of the dialog's edits: the dialog in the foreground, the edit clicked and
	// emptied, the text typed. A window of another program that takes the foreground meanwhile
	// (the tests share one display) gets the keys instead, so the typing is tried again.
	static bool TypeIntoEdit(CTestDlgLogon& Dialog, HWND hEdit, const std::wstring& strText)
	{
		for (int nTry = 0; nTry < 3; nTry++)
		{
			::SetForegroundWindow(Dialog.GetSafeHwnd());
			PumpUntil([&] { return ::GetForegroundWindow() == Dialog.GetSafeHwnd(); }, 2000);
			if (!ClickOn(hEdit)) continue;
			ClearFocusedEdit();
			if (TypeInto(hEdit, strText, strText)) return true;
		}
		return false;
	}
	void TypeAccount(CTestDlgLogon& Dialog, const std::wstring& strAccount)
	{
		HWND hEdit = ComboEdit(Dialog.m_cbAccounts);
		ASSERT_NE((HWND)NULL, hEdit);
		ASSERT_TRUE(TypeIntoEdit(Dialog, hEdit, strAccount));
	}
	void TypePassword(CTestDlgLogon& Dialog, const std::wstring& strPassword)
	{
		ASSERT_TRUE(TypeIntoEdit(Dialog, Dialog.m_PasswordControl.GetPasswordEdit().GetSafeHwnd(), strPassword));
	}
	// The logon button clicked; waits until the logon finished or the dialog is usable again.
	bool ClickLogon(CTestDlgLogon& Dialog)
	{
		HWND hDialog = Dialog.GetSafeHwnd();
		const int nFinished = m_Host->m_nFinished;
		if (!ClickOn(Dialog.m_btLogon)) return false;
		return PumpUntil([&] {
			return m_Host->m_nFinished > nFinished ||
				(!m_pMission->GetActiveStatus() && Current() != NULL && ::IsWindow(hDialog) && !Current()->Busy());
		}, 20000);
	}
	static WCHAR CurrentPassword(CTestDlgLogon& Dialog, std::wstring& strPassword)
	{
		WCHAR szPassword[PASSWORD_CHARS + 1] = L"";
		Dialog.m_PasswordControl.GetUserPassword(szPassword);
		strPassword = szPassword;
		return szPassword[0];
	}

	mission_test::CServerFiles m_Files;
	std::unique_ptr<CTestHost> m_Host;
	std::unique_ptr<CMissionManager> m_pManager;
	std::unique_ptr<CMissionLogon> m_pMission;
};

// The account and password typed, the remember box as the player leaves it, a logon to the
// finish: the registry keeps the password only when asked to, and then only protected; the
// next dialog offers the account with its stored password, which signs in again untyped.
TEST_F(LogonDialogTest, LogonAndTheRememberChoice)
{
	for (bool bRemember : { true, false })
	{
		SCOPED_TRACE(bRemember ? "remembered" : "not remembered");
		ClearUserInfo();
		CTestDlgLogon& Dialog = ShowLogon();
		EXPECT_EQ(0, Dialog.m_cbAccounts.GetCount());
		EXPECT_EQ(BST_UNCHECKED, Dialog.m_chkRemember.GetCheck());
		TypeAccount(Dialog, ACCOUNT_W);
		TypePassword(Dialog, PASSWORD);
		// What the password control shows is stars, never the text.
		EXPECT_NE(0, Dialog.m_PasswordControl.GetPasswordEdit().GetStyle() & ES_PASSWORD);
		if (bRemember)
		{
			ASSERT_TRUE(ClickOn(Dialog.m_chkRemember));
			ASSERT_TRUE(PumpUntil([&] { return Dialog.m_chkRemember.GetCheck() == BST_CHECKED; }));
		}
		ASSERT_TRUE(ClickLogon(Dialog));
		ASSERT_EQ(1, m_Host->m_nFinished);
		EXPECT_EQ(nullptr, Current()) << "the dialog is gone after the finish";
		EXPECT_EQ(USER_ID, CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwUserID);

		EXPECT_EQ(WideBytes(ACCOUNT_W) + std::string(2, '\0'), ReadUserValue(USER_ID, L"UserAccount").strBytes);
		RegValue Password = ReadUserValue(USER_ID, L"UserPassword");
		RegValue Token = ReadUserValue(USER_ID, L"UserPassToken");
		if (bRemember)
		{
			EXPECT_EQ(DWORD(REG_BINARY), Password.dwType);
			EXPECT_EQ(std::wstring(PASSWORD), Unprotect(Password.strBytes));
			EXPECT_EQ(DWORD(REG_BINARY), Token.dwType);
		}
		else
		{
			EXPECT_TRUE(Password.strBytes.empty() || Password.strBytes == std::string(2, '\0'));
			EXPECT_EQ(DWORD(REG_NONE), Token.dwType) << "no token stands in for a password not kept";
		}
		// Nowhere below "UserInfo" the password or its digest in clear.
		std::vector<std::string> Values;
		CQXRegKey UserInfo;
		ASSERT_TRUE(UserInfo.OpenRegKey(L"UserInfo", false));
		CollectValues(UserInfo, Values);
		const std::string strAnsi = "Xiang-Long-18";
		for (const std::string& v : Values)
		{
			EXPECT_EQ(std::string::npos, v.find(WideBytes(PASSWORD)));
			EXPECT_EQ(std::string::npos, v.find(strAnsi));
			EXPECT_EQ(std::string::npos, v.find(WideBytes(Digest(PASSWORD))));
		}

		// A new dialog after a sign-out: the account offered, its password kept or not.
		m_Host->m_nFinished = 0;
		CGlobalUserInfo::GetInstance()->ResetUserInfoData();
		CTestDlgLogon& Again = ShowLogon();
		ASSERT_EQ(1, Again.m_cbAccounts.GetCount());
		EXPECT_EQ(0, Again.m_cbAccounts.GetCurSel());
		EXPECT_EQ(std::wstring(ACCOUNT_W), TextOf(Again.m_cbAccounts));
		std::wstring strShown;
		CurrentPassword(Again, strShown);
		EXPECT_EQ(bRemember ? std::wstring(PASSWORD) : std::wstring(), strShown);
		if (bRemember)
		{
			EXPECT_TRUE(Again.m_PasswordControl.IsFalsityPassword()) << "shown as stored, not typed";
		}
		EXPECT_EQ(bRemember ? BST_CHECKED : BST_UNCHECKED, Again.m_chkRemember.GetCheck());
		if (bRemember)
		{
			ASSERT_TRUE(ClickLogon(Again));
			EXPECT_EQ(1, m_Host->m_nFinished) << "the stored password signs in untyped";
		}
		m_Host->m_nFinished = 0;
	}
}

// A refused logon and a connection cut before the answer: the message, the dialog usable
// again (not busy, its caption back), and the next try with the right password signs in.
TEST_F(LogonDialogTest, ARefusalOrALostConnectionLeavesTheDialogUsable)
{
	struct Case { const char* pszName; LPCWSTR pszPassword; std::string strFault; LPCWSTR pszMessage; };
	const Case kCases[] = {
		{ "refused", L"not-the-password", "", REFUSED },
		{ "cut", PASSWORD, "{\"sub\": 100, \"kind\": \"close\"}",
		  L"尝试了所有的服务器都无法成功连接服务器，请留意网站维护公告或稍后再重试！" },
	};
	for (const Case& c : kCases)
	{
		SCOPED_TRACE(c.pszName);
		WriteStore("", c.strFault);
		m_Host->m_Messages.clear();
		m_Host->m_nFinished = 0;
		CTestDlgLogon& Dialog = ShowLogon();
		TypeAccount(Dialog, ACCOUNT_W);
		TypePassword(Dialog, c.pszPassword);
		ASSERT_TRUE(ClickLogon(Dialog));
		EXPECT_EQ(0, m_Host->m_nFinished);
		ASSERT_FALSE(m_Host->m_Messages.empty());
		EXPECT_EQ(std::wstring(c.pszMessage), m_Host->m_Messages.back().strText);
		EXPECT_EQ(Dialog.GetSafeHwnd(), m_Host->m_Messages.back().hOwner);
		EXPECT_TRUE(Dialog.IsWindowVisible());
		EXPECT_EQ(std::wstring(L"Vorlo游戏"), TextOf(Dialog));
		for (UINT uID : { IDOK, IDC_LOGON_REMEMBER, IDC_LOGON_AGREEMENT, IDC_LOGON_CLEAR_RECORD, IDC_LOGON_REGISTER })
			EXPECT_TRUE(Dialog.GetDlgItem(uID)->IsWindowEnabled()) << "control " << uID;

		WriteStore();
		TypePassword(Dialog, PASSWORD);
		ASSERT_TRUE(ClickLogon(Dialog));
		EXPECT_EQ(1, m_Host->m_nFinished);
		CGlobalUserInfo::GetInstance()->ResetUserInfoData();
	}
}

// The proxy settings (below the visible part of the window) take part in every logon: a
// proxy without an address or a port is refused with its message; a complete one goes into
// the lobby options.
TEST_F(LogonDialogTest, TheProxySettings)
{
	struct Case { int nType; LPCWSTR pszServer; LPCWSTR pszPort; LPCWSTR pszMessage; };
	const Case kCases[] = {
		{ 1, L"", L"1080", L"代理服务器地址不能为空，请重新输入！" },
		{ 2, L"127.0.0.1", L"", L"请输入代理服务器端口号，例如：1080！" },
		{ 3, L"127.0.0.1", L"1", NULL },
	};
	CTestDlgLogon& Dialog = ShowLogon();
	TypeAccount(Dialog, ACCOUNT_W);
	TypePassword(Dialog, PASSWORD);
	for (const Case& c : kCases)
	{
		SCOPED_TRACE(testing::Message() << "type " << c.nType);
		Dialog.m_Messages.clear();
		m_Host->m_Messages.clear();
		Dialog.m_cbProxyType.SetCurSel(c.nType);
		Dialog.m_edProxyServer.SetWindowText(c.pszServer);
		Dialog.m_edProxyPort.SetWindowText(c.pszPort);
		Dialog.m_edProxyUser.SetWindowText(L"user");
		Dialog.m_edProxyPassword.SetWindowText(L"pass");
		ASSERT_TRUE(ClickLogon(Dialog));
		EXPECT_EQ(0, m_Host->m_nFinished);
		if (c.pszMessage != NULL)
		{
			ASSERT_FALSE(Dialog.m_Messages.empty());
			EXPECT_EQ(std::wstring(c.pszMessage), Dialog.m_Messages.back());
			EXPECT_EQ(PROXY_NONE, CParameterGlobal::GetInstance()->m_cbProxyType);
		}
		else
		{
			EXPECT_TRUE(Dialog.m_Messages.empty());
			const tagProxyServer& Proxy = CParameterGlobal::GetInstance()->m_ProxyServer;
			EXPECT_EQ(3, CParameterGlobal::GetInstance()->m_cbProxyType);
			EXPECT_EQ(1, Proxy.wProxyPort);
			EXPECT_STREQ(L"127.0.0.1", Proxy.szProxyServer);
			EXPECT_STREQ(L"user", Proxy.szUserName);
			// Through a proxy that is not there the logon fails and the dialog is usable again.
			EXPECT_FALSE(m_Host->m_Messages.empty());
			EXPECT_FALSE(Dialog.Busy());
		}
	}
}

// A logon whose connection cannot even be started (the mission has no connection): the box
// over the dialog, and the dialog not left busy.
TEST_F(LogonDialogTest, ALogonThatCannotStartLeavesTheDialogUsable)
{
	m_pMission.reset();
	m_pMission.reset(new CMissionLogon(m_Host.get()));     // in no mission manager
	CTestDlgLogon& Dialog = ShowLogon();
	TypeAccount(Dialog, ACCOUNT_W);
	TypePassword(Dialog, PASSWORD);
	ASSERT_TRUE(ClickOn(Dialog.m_btLogon));
	ASSERT_TRUE(PumpUntil([&] { return !m_Host->m_Messages.empty(); }));
	EXPECT_EQ(std::wstring(L"服务器连接失败，请检查网络配置以及网络连接状况！"), m_Host->m_Messages.back().strText);
	EXPECT_TRUE(PumpUntil([&] { return !Dialog.Busy(); }, 2000)) << "the logon button stays disabled";
	EXPECT_EQ(std::wstring(L"Vorlo游戏"), TextOf(Dialog));
}

// The input check: each missing piece gets its message and no logon starts.
TEST_F(LogonDialogTest, TheInputCheck)
{
	struct Case { bool bEmail; LPCWSTR pszFirst; LPCWSTR pszSecond; LPCWSTR pszMessage; };
	const Case kCases[] = {
		{ false, L"", L"secret", L"请您输入帐号后再登录，若有困难请点击“新手指南”获取帮助！" },
		{ false, ACCOUNT_W, L"", L"请您输入密码后再登录，若有困难请点击“新手指南”获取帮助！" },
		{ true, L"qiao.example.org", L"482913", L"请输入正确的邮箱地址！" },
		{ true, EMAIL, L"48291", L"请输入邮箱收到的 6 位验证码！没有收到可以点“获取验证码”。" },
		{ true, EMAIL, L"4829130", L"请输入邮箱收到的 6 位验证码！没有收到可以点“获取验证码”。" },
	};
	CTestDlgLogon& Dialog = ShowLogon();
	for (const Case& c : kCases)
	{
		SCOPED_TRACE(testing::Message() << Utf8(c.pszFirst) << " / " << Utf8(c.pszSecond));
		Dialog.m_Messages.clear();
		if (c.bEmail)
		{
			Dialog.SwitchToEmailMode();
			ASSERT_TRUE(ClickOn(Dialog.m_edEmail));
			ClearFocusedEdit();
			ASSERT_TRUE(TypeInto(Dialog.m_edEmail.GetSafeHwnd(), c.pszFirst, c.pszFirst));
			ASSERT_TRUE(ClickOn(Dialog.m_edCode));
			ClearFocusedEdit();
			// The code edit takes six digits at most.
			std::wstring strShown = std::wstring(c.pszSecond).substr(0, 6);
			ASSERT_TRUE(TypeInto(Dialog.m_edCode.GetSafeHwnd(), c.pszSecond, strShown));
			if (strShown.size() == 6) continue;
		}
		else
		{
			Dialog.m_tabMode.SetCurSel(0);
			NMHDR Notify = { Dialog.m_tabMode.GetSafeHwnd(), IDC_LOGON_MODE_TAB, UINT(TCN_SELCHANGE) };
			Dialog.SendMessage(WM_NOTIFY, IDC_LOGON_MODE_TAB, (LPARAM)&Notify);
			TypeAccount(Dialog, c.pszFirst);
			TypePassword(Dialog, c.pszSecond);
		}
		ASSERT_TRUE(ClickOn(Dialog.m_btLogon));
		ASSERT_TRUE(PumpUntil([&] { return !Dialog.m_Messages.empty(); }));
		EXPECT_EQ(std::wstring(c.pszMessage), Dialog.m_Messages.back());
		EXPECT_FALSE(m_pMission->GetActiveStatus());
		EXPECT_FALSE(Dialog.Busy());
	}
	// Escape never closes the dialog.
	::SetForegroundWindow(Dialog.GetSafeHwnd());
	ASSERT_TRUE(ClickOn(Dialog.m_edEmail));
	kivo_test::PressKey(VK_ESCAPE);
	// Once the key has left the input queue, the dialog has handled it.
	PumpUntil([] { return HIWORD(::GetQueueStatus(QS_INPUT)) == 0; }, 3000);
	PumpUntil([] { return false; }, 0);
	EXPECT_TRUE(::IsWindow(Dialog.GetSafeHwnd()) && Dialog.IsWindowVisible());
}

// The mode tabs clicked: the e-mail tab shows the address, the code and its button in place of
// the account, the password and the remember box; and the tab the dialog starts on.
TEST_F(LogonDialogTest, TheModeTabs)
{
	struct StartCase { DWORD dwLastMode; int nTab; };
	for (const StartCase& c : { StartCase{ 0, 0 }, StartCase{ 1, 1 }, StartCase{ 2, 0 } })
	{
		SCOPED_TRACE(testing::Message() << "last mode " << c.dwLastMode);
		{
			CQXRegKey Key;
			ASSERT_TRUE(Key.OpenRegKey(L"UserInfo", true));
			Key.WriteValue(L"LastLogonMode", c.dwLastMode);
			Key.WriteString(L"LastLogonEmail", EMAIL);
		}
		m_pMission.reset();
		m_pMission.reset(new CMissionLogon(m_Host.get()));
		ASSERT_TRUE(m_pManager->InsertMissionItem(m_pMission.get()));
		CTestDlgLogon& Dialog = ShowLogon();
		EXPECT_EQ(c.nTab, Dialog.m_tabMode.GetCurSel());
		EXPECT_EQ(c.nTab == 1, Dialog.m_edEmail.IsWindowVisible() != FALSE);
		EXPECT_EQ(std::wstring(EMAIL), TextOf(Dialog.m_edEmail));
	}

	CTestDlgLogon& Dialog = *Current();
	struct TabCase { int nTab; BYTE cbMode; };
	for (const TabCase& c : { TabCase{ 0, LOGON_MODE_ACCOUNTS }, TabCase{ 1, LOGON_MODE_EMAIL }, TabCase{ 0, LOGON_MODE_ACCOUNTS } })
	{
		SCOPED_TRACE(testing::Message() << "tab " << c.nTab);
		CRect rcItem;
		ASSERT_TRUE(Dialog.m_tabMode.GetItemRect(c.nTab, &rcItem));
		ASSERT_TRUE(ClickAt(kivo_test::ScreenPoint(Dialog.m_tabMode.GetSafeHwnd(), rcItem.CenterPoint().x, rcItem.CenterPoint().y)));
		ASSERT_TRUE(PumpUntil([&] { return Dialog.GetLogonMode() == c.cbMode; }));
		const bool bEmail = c.cbMode == LOGON_MODE_EMAIL;
		EXPECT_EQ(bEmail, Dialog.m_edEmail.IsWindowVisible() != FALSE);
		EXPECT_EQ(bEmail, Dialog.m_edCode.IsWindowVisible() != FALSE);
		EXPECT_EQ(bEmail, Dialog.m_btGetCode.IsWindowVisible() != FALSE);
		EXPECT_EQ(!bEmail, Dialog.m_cbAccounts.IsWindowVisible() != FALSE);
		EXPECT_EQ(!bEmail, Dialog.m_PasswordControl.IsWindowVisible() != FALSE);
		EXPECT_EQ(!bEmail, Dialog.m_chkRemember.IsWindowVisible() != FALSE);
		EXPECT_EQ(!bEmail, Dialog.m_btClearRecord.IsWindowVisible() != FALSE);
		EXPECT_FALSE(Dialog.m_cbGameID.IsWindowVisible());
		if (bEmail)
		{
			EXPECT_EQ(Dialog.m_edEmail.GetSafeHwnd(), ::GetFocus());
		}
	}
}

// The e-mail logon: the code asked for (the resend countdown starts on the server's answer and
// ends at the sixtieth tick), then typed, and the logon finishes.
TEST_F(LogonDialogTest, TheEmailCodeAndAnEmailLogon)
{
	CTestDlgLogon& Dialog = ShowLogon();
	CRect rcItem;
	ASSERT_TRUE(Dialog.m_tabMode.GetItemRect(1, &rcItem));
	ASSERT_TRUE(ClickAt(kivo_test::ScreenPoint(Dialog.m_tabMode.GetSafeHwnd(), rcItem.CenterPoint().x, rcItem.CenterPoint().y)));
	ASSERT_TRUE(PumpUntil([&] { return Dialog.GetLogonMode() == LOGON_MODE_EMAIL; }));
	ASSERT_TRUE(ClickOn(Dialog.m_edEmail));
	ClearFocusedEdit();
	ASSERT_TRUE(TypeInto(Dialog.m_edEmail.GetSafeHwnd(), EMAIL, EMAIL));
	ASSERT_TRUE(ClickOn(Dialog.m_btGetCode));
	ASSERT_TRUE(PumpUntil([&] { return TextOf(Dialog.m_btGetCode) == L"60秒后重发"; }, 15000));
	EXPECT_FALSE(Dialog.m_btGetCode.IsWindowEnabled());
	EXPECT_EQ(Dialog.m_edCode.GetSafeHwnd(), ::GetFocus());
	for (int nTick = 1; nTick <= 60; nTick++)
	{
		Dialog.SendMessage(WM_TIMER, IDT_LOGON_CODE, 0);
		if (nTick < 60)
		{
			ASSERT_EQ(std::to_wstring(60 - nTick) + L"秒后重发", TextOf(Dialog.m_btGetCode)) << "tick " << nTick;
			ASSERT_FALSE(Dialog.m_btGetCode.IsWindowEnabled());
		}
	}
	EXPECT_EQ(std::wstring(L"获取验证码"), TextOf(Dialog.m_btGetCode));
	EXPECT_TRUE(Dialog.m_btGetCode.IsWindowEnabled());
	EXPECT_EQ(0, Dialog.GetCodeCountdown());

	ASSERT_TRUE(ClickOn(Dialog.m_edCode));
	ASSERT_TRUE(TypeInto(Dialog.m_edCode.GetSafeHwnd(), EMAIL_CODE, EMAIL_CODE));
	ASSERT_TRUE(ClickLogon(Dialog));
	EXPECT_EQ(1, m_Host->m_nFinished);
	CQXRegKey Key;
	ASSERT_TRUE(Key.OpenRegKey(L"UserInfo", false));
	EXPECT_EQ(DWORD(LOGON_MODE_EMAIL), Key.GetValue(L"LastLogonMode", 9));
}

// Remembered accounts from the registry: protected, scrambled by an earlier installation and
// unreadable passwords; chosen from the list by keyboard, edited, and deleted.
TEST_F(LogonDialogTest, RememberedAccounts)
{
	struct User { DWORD dwUserID; LPCWSTR pszAccount; LPCWSTR pszGameID; int nForm; LPCWSTR pszPassword; };
	enum { PROTECTED, SCRAMBLED, UNREADABLE, NONE };
	const User kUsers[] = {
		{ 101, L"alpha", L"", PROTECTED, L"Alpha-Pass-1" },
		{ 202, L"beta", L"9001", SCRAMBLED, L"Beta-Pass-2" },
		{ 303, L"gamma", L"", UNREADABLE, L"" },
		{ 404, L"", L"5005", PROTECTED, L"Only-Game-Id" },
	};
	for (const User& u : kUsers)
	{
		CQXRegKey Key;
		ASSERT_TRUE(Key.OpenRegKey((L"UserInfo\\" + std::to_wstring(u.dwUserID)).c_str(), true));
		Key.WriteString(L"UserAccount", u.pszAccount);
		Key.WriteString(L"GameID", u.pszGameID);
		if (u.nForm == PROTECTED)
		{
			std::string bytes = Protect(u.pszPassword);
			Key.WriteBinary(L"UserPassword", bytes.data(), DWORD(bytes.size()));
		}
		else if (u.nForm == SCRAMBLED)
		{
			WCHAR szForm[512] = L"";
			ASSERT_TRUE(CQXEncrypt::XorEncrypt(u.pszPassword, szForm, _countof(szForm)));
			Key.WriteString(L"UserPassword", szForm);
		}
		else if (u.nForm == UNREADABLE)
			Key.WriteBinary(L"UserPassword", "not protected data", 18);
	}
	{
		CQXRegKey Key;
		ASSERT_TRUE(Key.OpenRegKey(L"UserInfo", true));
		Key.WriteValue(L"LastUserID", 202);
	}
	CTestDlgLogon& Dialog = ShowLogon();
	// The user without an account name is only in the (hidden) game-id list.
	ASSERT_EQ(3, Dialog.m_cbAccounts.GetCount());
	ASSERT_EQ(2, Dialog.m_cbGameID.GetCount());
	EXPECT_EQ(std::wstring(L"beta"), TextOf(Dialog.m_cbAccounts)) << "the last user is chosen";
	std::wstring strShown;
	CurrentPassword(Dialog, strShown);
	EXPECT_EQ(std::wstring(L"Beta-Pass-2"), strShown);
	EXPECT_EQ(std::wstring(L"9001"), TextOf(Dialog.m_cbGameID));
	// The scrambled form is gone from the registry: the password is kept protected now.
	RegValue Converted = ReadUserValue(202, L"UserPassword");
	EXPECT_EQ(DWORD(REG_BINARY), Converted.dwType);
	EXPECT_EQ(std::wstring(L"Beta-Pass-2"), Unprotect(Converted.strBytes));
	EXPECT_EQ(std::string::npos, Converted.strBytes.find(WideBytes(L"Beta-Pass-2")));

	// Chosen by keyboard in the list (the arrow keys move the selection).
	struct ChoiceCase { WORD wKey; LPCWSTR pszAccount; LPCWSTR pszPassword; int nCheck; };
	const ChoiceCase kChoices[] = {
		{ VK_UP, L"alpha", L"Alpha-Pass-1", BST_CHECKED },
		{ VK_DOWN, L"beta", L"Beta-Pass-2", BST_CHECKED },
		{ VK_DOWN, L"gamma", L"", BST_UNCHECKED },
	};
	ASSERT_TRUE(ClickOn(ComboEdit(Dialog.m_cbAccounts)));
	for (const ChoiceCase& c : kChoices)
	{
		SCOPED_TRACE(Utf8(c.pszAccount));
		kivo_test::PressKey(c.wKey);
		ASSERT_TRUE(PumpUntil([&] { return TextOf(Dialog.m_cbAccounts) == c.pszAccount; }));
		PumpUntil([&] { return Dialog.m_chkRemember.GetCheck() == c.nCheck; }, 2000);
		CurrentPassword(Dialog, strShown);
		EXPECT_EQ(std::wstring(c.pszPassword), strShown);
		EXPECT_EQ(c.nCheck, Dialog.m_chkRemember.GetCheck());
	}

	// Typing in the account after a choice: the stored password and the remember box go, and
	// typing the old name again does not bring them back.
	kivo_test::PressKey(VK_UP);
	ASSERT_TRUE(PumpUntil([&] { return TextOf(Dialog.m_cbAccounts) == L"beta"; }));
	ASSERT_TRUE(PumpUntil([&] { return Dialog.m_chkRemember.GetCheck() == BST_CHECKED; }));
	kivo_test::PressKey(VK_END);
	TypeText(L"x");
	ASSERT_TRUE(PumpUntil([&] { return TextOf(Dialog.m_cbAccounts) == L"betax"; }));
	kivo_test::PressKey(VK_BACK);
	ASSERT_TRUE(PumpUntil([&] { return TextOf(Dialog.m_cbAccounts) == L"beta"; }));
	CurrentPassword(Dialog, strShown);
	EXPECT_EQ(std::wstring(), strShown);
	EXPECT_EQ(BST_UNCHECKED, Dialog.m_chkRemember.GetCheck());

	// Deleting the chosen record: its key and its entries go; the next entry is offered. (After
	// the edit the list has no selection: the arrow key takes it from the first entry.)
	for (int nPress = 0; nPress < 3 && TextOf(Dialog.m_cbAccounts) != L"alpha"; nPress++)
	{
		const std::wstring strBefore = TextOf(Dialog.m_cbAccounts);
		kivo_test::PressKey(VK_UP);
		PumpUntil([&] { return TextOf(Dialog.m_cbAccounts) != strBefore; }, 2000);
	}
	ASSERT_EQ(std::wstring(L"alpha"), TextOf(Dialog.m_cbAccounts));
	ASSERT_TRUE(PumpUntil([&] { return Dialog.m_chkRemember.GetCheck() == BST_CHECKED; }));
	ASSERT_TRUE(ClickOn(Dialog.m_btClearRecord));
	ASSERT_TRUE(PumpUntil([&] { return Dialog.m_cbAccounts.GetCount() == 2; }));
	EXPECT_EQ(CB_ERR, Dialog.m_cbAccounts.FindStringExact(-1, L"alpha"));
	CQXRegKey Gone;
	EXPECT_FALSE(Gone.OpenRegKey(L"UserInfo\\101", false));
	CQXRegKey Kept;
	EXPECT_TRUE(Kept.OpenRegKey(L"UserInfo\\202", false));
	EXPECT_EQ(std::wstring(L"beta"), TextOf(Dialog.m_cbAccounts));
	CurrentPassword(Dialog, strShown);
	EXPECT_EQ(std::wstring(L"Beta-Pass-2"), strShown);
	EXPECT_EQ(Dialog.m_cbAccounts.GetSafeHwnd(), ::GetParent(::GetFocus()));
}

// The dialog as the player sees it: kept as a picture and checked by its pixels and controls.
TEST_F(LogonDialogTest, TheDialogsLook)
{
	CTestDlgLogon& Dialog = ShowLogon();
	TypeAccount(Dialog, ACCOUNT_W);
	CRect rcWindow;
	Dialog.GetWindowRect(&rcWindow);
	EXPECT_EQ(LOGON_WINDOW_WIDTH, rcWindow.Width());
	EXPECT_EQ(LOGON_HEIGHT_COLLAPSED, rcWindow.Height());
	Dialog.RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
	PumpUntil([] { return false; }, 200);
	DibTarget Picture(rcWindow.Width(), rcWindow.Height());
	kivo_test::Capture(Dialog.GetSafeHwnd(), Picture);
	EXPECT_TRUE(kivo_test::SaveBitmap(Picture, kivo_test::BesideProgram(L"logon_dialog.bmp")));

	tagEncircleInfo Info = { 26, 4, 4, 4 };
	const INT L = Info.nLBorder, T = Info.nTBorder;
	// The caption band is blue, the body its light colour, the logon box its own fill and frame.
	const COLORREF crCaption = Picture.At(200, 12);
	EXPECT_GT(GetBValue(crCaption), GetRValue(crCaption) + 60) << std::hex << crCaption;
	EXPECT_EQ(RGB(211, 215, 245), Picture.At(L + 100, T + 262));
	EXPECT_EQ(RGB(231, 231, 247), Picture.At(L + 12, T + 226));
	EXPECT_EQ(RGB(141, 141, 195), Picture.At(L + 200, T + 135));
	EXPECT_EQ(RGB(255, 255, 255), Picture.At(L + 200, T + 136));
	// Controls where the layout puts them (client coordinates).
	struct Place { CWnd* pWnd; int x, y; };
	const Place kPlaces[] = {
		{ &Dialog.m_tabMode, L + 10, T + 114 }, { &Dialog.m_cbAccounts, L + 81, T + 149 },
		{ &Dialog.m_PasswordControl, L + 81, T + 178 }, { &Dialog.m_btRegister, L + 261, T + 150 },
		{ &Dialog.m_btClearRecord, L + 261, T + 179 }, { &Dialog.m_chkRemember, L + 177, T + 209 },
		{ &Dialog.m_btLogon, L + 180, T + 239 }, { &Dialog.m_btQuit, L + 280, T + 239 },
		{ &Dialog.m_btClose, LOGON_WINDOW_WIDTH - 29, 3 },
	};
	for (const Place& p : kPlaces)
	{
		CRect rc;
		p.pWnd->GetWindowRect(&rc);
		Dialog.ScreenToClient(&rc);
		EXPECT_EQ(CPoint(p.x, p.y), rc.TopLeft()) << "control " << p.pWnd->GetDlgCtrlID();
		EXPECT_TRUE(p.pWnd->IsWindowVisible()) << "control " << p.pWnd->GetDlgCtrlID();
	}
	EXPECT_FALSE(Dialog.m_btAdvanced.IsWindowVisible());
	EXPECT_FALSE(Dialog.m_cbServer.IsWindowVisible() && Dialog.IsExpanded());
	// The typed account shows in the picture: dark text pixels inside the accounts field.
	CRect rcAccounts;
	Dialog.m_cbAccounts.GetWindowRect(&rcAccounts);
	Dialog.ScreenToClient(&rcAccounts);
	int nDark = 0;
	for (int y = rcAccounts.top + 3; y < rcAccounts.bottom - 3; y++)
		for (int x = rcAccounts.left + 3; x < rcAccounts.left + 60; x++)
			if (GetRValue(Picture.At(x, y)) < 0x60 && GetGValue(Picture.At(x, y)) < 0x60) nDark++;
	EXPECT_GT(nDark, 10);
}

// The matrix card alone, answered through its edit: the expected answer follows from the card
// setting and the three cells asked; two wrong answers get a new question, the third ends it.
TEST_F(LogonDialogTest, TheMatrixCard)
{
	struct FormatCase { DWORD dwValue; LPCWSTR pszAnswer; };
	for (const FormatCase& c : { FormatCase{ 7, L"700" }, FormatCase{ 42, L"420" }, FormatCase{ 305, L"305" }, FormatCase{ 0, L"000" } })
	{
		WCHAR szAnswer[8];
		FormatMatrixCardAnswer(c.dwValue, szAnswer);
		EXPECT_STREQ(c.pszAnswer, szAnswer);
	}
	WriteCardSetting();
	struct Case { std::vector<bool> Answers; INT_PTR nResult; std::vector<std::wstring> Messages; };
	const std::wstring strWrong = L"密保坐标对应数字输入有误！", strOver = L"密保输错次数超限，请重新登录！";
	const Case kCases[] = {
		{ { true }, IDOK, {} },
		{ { false, false, true }, IDOK, { strWrong, strWrong } },
		{ { false, false, false }, IDCANCEL, { strWrong, strWrong, strOver } },
	};
	for (const Case& c : kCases)
	{
		SCOPED_TRACE(testing::Message() << c.Answers.size() << " answers");
		CTestMBCard Card;
		Card.SetCardSeed(CARD_SEED);
		ScopedScript Script(L"密保信息", [&](HWND hDialog) {
			HWND hEdit = ::GetDlgItem(hDialog, IDC_MB_CARD_ANSWER);
			ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == hEdit; }, 5000));
			for (bool bRight : c.Answers)
			{
				std::wstring strAnswer;
				for (int i = 0; i < 3; i++) strAnswer += CardAnswer(CARD_SEED, Card.GetAskedLetter(i), Card.GetAskedRow(i));
				// The dialog expects what the card issuer computes from the setting.
				EXPECT_EQ(strAnswer, std::wstring(Card.GetExpectedAnswer().GetString()));
				if (!bRight) strAnswer[0] = strAnswer[0] == L'1' ? L'2' : L'1';
				const size_t nBefore = Card.m_Messages.size();
				ASSERT_TRUE(ClickOn(hEdit));
				ClearFocusedEdit();
				ASSERT_TRUE(TypeInto(hEdit, strAnswer, strAnswer));
				kivo_test::PressKey(VK_RETURN);
				if (bRight) return;
				ASSERT_TRUE(PumpUntil([&] { return Card.m_Messages.size() > nBefore; }, 5000));
			}
		});
		EXPECT_EQ(c.nResult, Card.DoModal());
		EXPECT_EQ(c.Messages, Card.m_Messages);
	}
	CQXRegKey Root;
	if (Root.OpenRegKey(L"Option", true)) Root.RecurseDeleteKey(L"MatrixCard");
}

// The card constants: the setting's values, or the built-in ones when it is missing or unusable.
TEST_F(LogonDialogTest, TheCardSetting)
{
	tagMatrixCardRule Default;
	GetDefaultMatrixCardRule(Default);
	struct Case { LPCWSTR pszDivisors; DWORD dwModulus; bool bUsed; };
	const Case kCases[] = {
		{ L"3,5,1,11,17,19,23,29,101,211,307,401,503,601,701,809", 1000, true },
		{ L"3,5,1,11,17,19,23,29,101,211,307,401,503,601,701", 1000, false },     // 15 numbers
		{ L"3,5,0,11,17,19,23,29,101,211,307,401,503,601,701,809", 1000, false },  // a divisor 0
		{ L"3,5,1,11,17,19,23,29,101,211,307,401,503,601,701,809", 1001, false },  // four digits
		{ L"3,5,1,11,17,19,23,29,101,211,307,401,503,601,701,809,7", 1000, false },
	};
	for (const Case& c : kCases)
	{
		SCOPED_TRACE(Utf8(c.pszDivisors));
		{
			CQXRegKey Key;
			ASSERT_TRUE(Key.OpenRegKey(L"Option\\MatrixCard", true));
			Key.WriteString(L"CellDivisors", c.pszDivisors);
			Key.WriteValue(L"Modulus", c.dwModulus);
		}
		tagMatrixCardRule Rule;
		LoadMatrixCardRule(Rule);
		if (c.bUsed)
		{
			EXPECT_EQ(0, memcmp(Rule.dwDivisor, TEST_DIVISORS, sizeof(TEST_DIVISORS)));
			EXPECT_EQ(TEST_MODULUS, Rule.dwModulus);
		}
		else
		{
			EXPECT_EQ(0, memcmp(&Rule, &Default, sizeof(Rule)));
		}
	}
	CQXRegKey Root;
	if (Root.OpenRegKey(L"Option", true)) Root.RecurseDeleteKey(L"MatrixCard");
	tagMatrixCardRule Rule;
	LoadMatrixCardRule(Rule);
	EXPECT_EQ(0, memcmp(&Rule, &Default, sizeof(Rule)));
	// Every cell within three digits.
	for (BYTE cbLetter = 'A'; cbLetter <= 'D'; cbLetter++)
		for (BYTE cbRow = 1; cbRow <= 4; cbRow++)
			EXPECT_LT(MatrixCardCell(Default, 0xFFFFFFFF, cbLetter, cbRow), 1000u);
}

// The identity dialog alone: the number entered on the keypad (which opens beside the dialog
// on the edit's focus, in a new arrangement each time), the picture code typed in another
// letter case; an empty number and a wrong code are refused.
TEST_F(LogonDialogTest, TheIdentityNumber)
{
	struct Case { std::wstring strNumber; bool bRightCode; INT_PTR nResult; LPCWSTR pszMessage; };
	const Case kCases[] = {
		{ L"", true, IDCANCEL, L"身份证号码必须为 15 位或者 18 位数字，请重新输入！" },
		{ IDENTITY, false, IDCANCEL, L"验证码输入错误，请重新输入！" },
		{ IDENTITY, true, IDOK, NULL },
	};
	for (const Case& c : kCases)
	{
		SCOPED_TRACE(Utf8(c.strNumber) + (c.bRightCode ? " right code" : " wrong code"));
		CTestPassPortID Dialog;
		std::vector<CRect> FirstKeys;
		ScopedScript Script(L"身份验证", [&](HWND hDialog) {
			CEdit& Identity = Dialog.GetIdentityEdit();
			ASSERT_TRUE(ClickOn(Identity));
			CPassPortIDKeyboard& Keypad = Dialog.GetKeyboard();
			ASSERT_TRUE(PumpUntil([&] { return Keypad.GetSafeHwnd() != NULL && Keypad.IsWindowVisible(); }));
			CRect rcDialog, rcEdit, rcKeypad;
			::GetWindowRect(hDialog, &rcDialog);
			Identity.GetWindowRect(&rcEdit);
			Keypad.GetWindowRect(&rcKeypad);
			EXPECT_EQ(rcDialog.right, rcKeypad.left);
			EXPECT_EQ(rcEdit.top, rcKeypad.top);
			for (int i = 0; i < CPassPortIDKeyboard::KEY_COUNT; i++) FirstKeys.push_back(Keypad.GetKeyRect(i));
			// A stray key, backspace; then the number key by key; reset and again for the
			// empty case.
			auto PressKeypad = [&](int nKey) {
				const CRect& rc = Keypad.GetKeyRect(nKey);
				return ClickAt(kivo_test::ScreenPoint(Keypad.GetSafeHwnd(), rc.CenterPoint().x, rc.CenterPoint().y));
			};
			auto KeyOf = [](WCHAR ch) { return ch == L'X' ? 10 : ch - L'0'; };
			ASSERT_TRUE(PressKeypad(7));
			ASSERT_TRUE(PumpUntil([&] { return TextOf(Identity) == L"7"; }));
			ASSERT_TRUE(PressKeypad(CPassPortIDKeyboard::KEY_BACKSPACE));
			ASSERT_TRUE(PumpUntil([&] { return TextOf(Identity).empty(); }));
			std::wstring strTyped = c.strNumber.empty() ? std::wstring(L"1234") : c.strNumber;
			std::wstring strSoFar;
			for (WCHAR ch : strTyped)
			{
				ASSERT_TRUE(PressKeypad(KeyOf(ch)));
				strSoFar += ch;
				ASSERT_TRUE(PumpUntil([&] { return TextOf(Identity) == strSoFar; })) << Utf8(strSoFar);
			}
			if (c.strNumber.empty())
			{
				ASSERT_TRUE(PressKeypad(CPassPortIDKeyboard::KEY_RESET));
				ASSERT_TRUE(PumpUntil([&] { return TextOf(Identity).empty(); }));
			}
			// The code, typed with its letters' case swapped.
			std::wstring strCode = Dialog.GetValidateCode().GetValidateCode();
			for (WCHAR& ch : strCode) ch = iswupper(ch) ? towlower(ch) : towupper(ch);
			if (!c.bRightCode) strCode = strCode.substr(0, 3);
			ASSERT_TRUE(ClickOn(Dialog.CodeEdit()));
			ASSERT_TRUE(PumpUntil([&] { return Keypad.GetSafeHwnd() == NULL; })) << "the keypad goes with the focus";
			ASSERT_TRUE(TypeInto(Dialog.CodeEdit().GetSafeHwnd(), strCode, strCode));
			ASSERT_TRUE(ClickOn(Dialog.OKButton()));
			if (c.pszMessage != NULL)
			{
				ASSERT_TRUE(PumpUntil([&] { return !Dialog.m_Messages.empty(); }, 5000));
				// The keypad opens again, the keys in their grid places once more.
				ASSERT_TRUE(ClickOn(Identity));
				ASSERT_TRUE(PumpUntil([&] { return Keypad.GetSafeHwnd() != NULL && Keypad.IsWindowVisible(); }));
				std::vector<CRect> Again, Sorted1(FirstKeys.begin(), FirstKeys.begin() + 11);
				for (int i = 0; i < 11; i++) Again.push_back(Keypad.GetKeyRect(i));
				auto Less = [](const CRect& a, const CRect& b) { return a.top != b.top ? a.top < b.top : a.left < b.left; };
				std::sort(Again.begin(), Again.end(), Less);
				std::sort(Sorted1.begin(), Sorted1.end(), Less);
				EXPECT_EQ(Sorted1, Again);
				::PostMessageW(hDialog, WM_COMMAND, IDCANCEL, 0);
			}
		});
		EXPECT_EQ(c.nResult, Dialog.DoModal());
		if (c.pszMessage != NULL)
		{
			ASSERT_FALSE(Dialog.m_Messages.empty());
			EXPECT_EQ(std::wstring(c.pszMessage), Dialog.m_Messages[0]);
		}
		else
		{
			EXPECT_TRUE(Dialog.m_Messages.empty());
			EXPECT_STREQ(IDENTITY, Dialog.GetPassPortID());
		}
	}
	// The picture code: letter case ignored, only four characters.
	CWndValidateCode Code;
	Code.NewValidateCode();
	std::wstring strCode = Code.GetValidateCode();
	ASSERT_EQ(4u, strCode.size());
	std::wstring strUpper = strCode, strLower = strCode;
	for (WCHAR& ch : strUpper) ch = towupper(ch);
	for (WCHAR& ch : strLower) ch = towlower(ch);
	EXPECT_TRUE(Code.CheckValidateCode(strUpper.c_str()));
	EXPECT_TRUE(Code.CheckValidateCode(strLower.c_str()));
	EXPECT_FALSE(Code.CheckValidateCode(strCode.substr(0, 3).c_str()));
	EXPECT_FALSE(Code.CheckValidateCode((strCode + L"a").c_str()));
	EXPECT_FALSE(Code.CheckValidateCode(NULL));
}

// The verification steps of a logon through the real dialogs: the matrix card answered, the
// identity number entered on the keypad; the logon finishes.
TEST_F(LogonDialogTest, VerificationStepsOfALogon)
{
	WriteCardSetting();
	struct Case { const char* pszVerify; LPCWSTR pszCaption; };
	for (const Case& c : { Case{ "\"matrix\"", L"密保信息" }, Case{ "\"identity\"", L"身份验证" } })
	{
		SCOPED_TRACE(c.pszVerify);
		WriteStore(c.pszVerify);
		m_Host->m_nFinished = 0;
		CTestDlgLogon& Dialog = ShowLogon();
		TypeAccount(Dialog, ACCOUNT_W);
		TypePassword(Dialog, PASSWORD);
		bool bAnswered = false;
		ScopedScript Script(c.pszCaption, [&](HWND hDialog) {
			CWnd* pWnd = CWnd::FromHandlePermanent(hDialog);
			ASSERT_NE(nullptr, pWnd);
			if (std::string(c.pszVerify) == "\"matrix\"")
			{
				CDLGMBCard* pCard = static_cast<CDLGMBCard*>(pWnd);
				std::wstring strAnswer;
				for (int i = 0; i < 3; i++) strAnswer += CardAnswer(CARD_SEED, pCard->GetAskedLetter(i), pCard->GetAskedRow(i));
				HWND hEdit = ::GetDlgItem(hDialog, IDC_MB_CARD_ANSWER);
				ASSERT_TRUE(ClickOn(hEdit));
				ASSERT_TRUE(TypeInto(hEdit, strAnswer, strAnswer));
				ASSERT_TRUE(ClickOn(::GetDlgItem(hDialog, IDOK)));
			}
			else
			{
				CDlgPassPortID* pIdentity = static_cast<CDlgPassPortID*>(pWnd);
				ASSERT_TRUE(ClickOn(pIdentity->GetIdentityEdit()));
				CPassPortIDKeyboard& Keypad = pIdentity->GetKeyboard();
				ASSERT_TRUE(PumpUntil([&] { return Keypad.GetSafeHwnd() != NULL && Keypad.IsWindowVisible(); }));
				std::wstring strSoFar;
				for (WCHAR ch : std::wstring(IDENTITY))
				{
					const CRect& rc = Keypad.GetKeyRect(ch == L'X' ? 10 : ch - L'0');
					ASSERT_TRUE(ClickAt(kivo_test::ScreenPoint(Keypad.GetSafeHwnd(), rc.CenterPoint().x, rc.CenterPoint().y)));
					strSoFar += ch;
					ASSERT_TRUE(PumpUntil([&] { return TextOf(pIdentity->GetIdentityEdit()) == strSoFar; }));
				}
				HWND hCode = ::GetDlgItem(hDialog, IDC_PASSPORT_CODE);
				ASSERT_TRUE(ClickOn(hCode));
				std::wstring strCode = pIdentity->GetValidateCode().GetValidateCode();
				ASSERT_TRUE(TypeInto(hCode, strCode, strCode));
				ASSERT_TRUE(ClickOn(::GetDlgItem(hDialog, IDOK)));
			}
			bAnswered = true;
		});
		ASSERT_TRUE(ClickLogon(Dialog));
		EXPECT_TRUE(bAnswered);
		EXPECT_EQ(1, m_Host->m_nFinished);
		CGlobalUserInfo::GetInstance()->ResetUserInfoData();
	}
	CQXRegKey Root;
	if (Root.OpenRegKey(L"Option", true)) Root.RecurseDeleteKey(L"MatrixCard");
}

// Lobby.exe as a whole program: started, it shows the logon dialog; the account and password
// typed into it sign in against the scripted server; the dialog goes and the main frame shows
// itself; the account is remembered in the program's registry key.
struct LobbyWindows
{
	DWORD dwPid;
	HWND hLogon = NULL;
	HWND hFrame = NULL;
};
BOOL CALLBACK FindLobbyWindows(HWND hWnd, LPARAM lParam)
{
	LobbyWindows* pFound = reinterpret_cast<LobbyWindows*>(lParam);
	DWORD dwPid = 0;
	::GetWindowThreadProcessId(hWnd, &dwPid);
	if (dwPid != pFound->dwPid) return TRUE;
	WCHAR szClass[64] = L"";
	::GetClassNameW(hWnd, szClass, _countof(szClass));
	if (wcscmp(szClass, L"KivoLobby") == 0) pFound->hFrame = hWnd;
	else if (wcscmp(szClass, L"#32770") == 0 && ::GetDlgItem(hWnd, IDC_LOGON_PASSWORD) != NULL) pFound->hLogon = hWnd;
	return TRUE;
}

// A click on another process's control; true once that control has the focus of its thread.
bool ClickRemote(HWND hControl)
{
	kivo_test::Click(CentreOf(hControl), PumpUntil);
	const DWORD dwThread = ::GetWindowThreadProcessId(hControl, NULL);
	bool bFocused = PumpUntil([&] {
		GUITHREADINFO Info = { sizeof(Info) };
		return ::GetGUIThreadInfo(dwThread, &Info) && Info.hwndFocus == hControl;
	}, 5000);
	const DWORD dwClick = ::GetTickCount();
	PumpUntil([&] { return ::GetTickCount() - dwClick > ::GetDoubleClickTime() + 50; }, 2000);
	return bFocused;
}

TEST(LobbyProgram, SignsInThroughTheLogonDialog)
{
	ASSERT_NE(0, Port()) << "the logon server is missing (logondlg_peers fixture)";
	WriteStore();
	WCHAR szProgram[MAX_PATH] = L"";
	::GetModuleFileNameW(NULL, szProgram, MAX_PATH);
	std::wstring strHere(szProgram);
	strHere = strHere.substr(0, strHere.find_last_of(L'\\') + 1);
	const std::wstring strBin = strHere + L"..\\..\\bin\\", strFolder = strHere + L"lobby_run\\";
	::CreateDirectoryW(strFolder.c_str(), NULL);
	WIN32_FIND_DATAW Data;
	HANDLE hFind = ::FindFirstFileW((strBin + L"*").c_str(), &Data);
	ASSERT_NE(INVALID_HANDLE_VALUE, hFind);
	do
	{
		std::wstring strName = Data.cFileName;
		const size_t n = strName.size();
		if ((Data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
		if ((n > 4 && _wcsicmp(strName.c_str() + n - 4, L".dll") == 0) || _wcsicmp(strName.c_str(), L"Lobby.exe") == 0)
		{
			ASSERT_TRUE(::CopyFileW((strBin + strName).c_str(), (strFolder + strName).c_str(), FALSE));
		}
	} while (::FindNextFileW(hFind, &Data));
	::FindClose(hFind);

	// The server list with the scripted server, which is also the default address.
	const std::wstring strList = strFolder + L"ServerInfo.INI", strConnection = strFolder + L"ClientConnection.ini";
	::DeleteFileW(strList.c_str());
	WCHAR szSection[LEN_MD5], szForm[256];
	CQXEncrypt::MD5Encrypt(L"logon", szSection);
	::WritePrivateProfileStringW(szSection, L"ServerPort", std::to_wstring(Port()).c_str(), strList.c_str());
	::WritePrivateProfileStringW(szSection, L"ServerAddr", std::to_wstring(mission_test::Loopback()).c_str(), strList.c_str());
	CQXEncrypt::XorEncrypt(L"localhost", szForm, _countof(szForm));
	::WritePrivateProfileStringW(szSection, L"ServerDomain", szForm, strList.c_str());
	::WritePrivateProfileStringW(L"ServerInfo", L"ItemCount", L"1", strList.c_str());
	CQXEncrypt::XorEncrypt(L"logon", szForm, _countof(szForm));
	::WritePrivateProfileStringW(L"ServerInfo", L"ItemDescribe1", szForm, strList.c_str());
	::WritePrivateProfileStringW(L"Server", L"DefaultServer", L"logon", strConnection.c_str());
	const WCHAR szLobbyKey[] = L"Software\\KivoQPGame\\Lobby";
	::RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(szLobbyKey) + L"\\UserInfo").c_str());

	std::wstring strLine = L"\"" + strFolder + L"Lobby.exe\" /fromlauncher";
	STARTUPINFOW si = { sizeof(si) };
	PROCESS_INFORMATION pi = {};
	ASSERT_TRUE(::CreateProcessW((strFolder + L"Lobby.exe").c_str(), &strLine[0], NULL, NULL, FALSE, 0, NULL,
		strFolder.c_str(), &si, &pi));
	struct Ender
	{
		PROCESS_INFORMATION& pi;
		~Ender()
		{
			if (::WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) ::TerminateProcess(pi.hProcess, 9);
			::WaitForSingleObject(pi.hProcess, 10000);
			::CloseHandle(pi.hProcess);
			::CloseHandle(pi.hThread);
		}
	} End{ pi };

	LobbyWindows Found;
	Found.dwPid = pi.dwProcessId;
	ASSERT_TRUE(PumpUntil([&] {
		::EnumWindows(FindLobbyWindows, (LPARAM)&Found);
		return Found.hLogon != NULL && ::IsWindowVisible(Found.hLogon);
	}, 30000)) << "no logon dialog";
	const HWND hLogon = Found.hLogon;
	EXPECT_EQ(std::wstring(L"Vorlo游戏"), TextOf(hLogon));
	EXPECT_FALSE(Found.hFrame != NULL && ::IsWindowVisible(Found.hFrame)) << "the frame waits for the logon";
	::SetForegroundWindow(hLogon);
	PumpUntil([&] { return ::GetForegroundWindow() == hLogon; }, 3000);

	HWND hAccount = ::GetWindow(::GetDlgItem(hLogon, IDC_LOGON_ACCOUNTS), GW_CHILD);
	HWND hPassword = ::GetDlgItem(::GetDlgItem(hLogon, IDC_LOGON_PASSWORD), CPasswordControl::IDC_PASSWORD);
	ASSERT_NE((HWND)NULL, hAccount);
	ASSERT_NE((HWND)NULL, hPassword);
	ASSERT_TRUE(ClickRemote(hAccount));
	kivo_test::TypeKeys(ACCOUNT_W);
	ASSERT_TRUE(PumpUntil([&] { return TextOf(hAccount) == ACCOUNT_W; }));
	ASSERT_TRUE(ClickRemote(hPassword));
	kivo_test::TypeKeys(PASSWORD);
	ASSERT_TRUE(PumpUntil([&] { return ::SendMessageW(hPassword, EM_LINELENGTH, 0, 0) == LRESULT(wcslen(PASSWORD)); }));
	kivo_test::Click(CentreOf(::GetDlgItem(hLogon, IDOK)), PumpUntil);

	ASSERT_TRUE(PumpUntil([&] {
		Found.hFrame = NULL;
		::EnumWindows(FindLobbyWindows, (LPARAM)&Found);
		return !::IsWindow(hLogon) && Found.hFrame != NULL && ::IsWindowVisible(Found.hFrame);
	}, 30000)) << "the frame after the logon";
	WCHAR szAccount[64] = L"";
	DWORD cbSize = sizeof(szAccount);
	EXPECT_EQ(ERROR_SUCCESS, ::RegGetValueW(HKEY_CURRENT_USER, (std::wstring(szLobbyKey) + L"\\UserInfo\\4711").c_str(),
		L"UserAccount", RRF_RT_REG_SZ, NULL, szAccount, &cbSize));
	EXPECT_STREQ(ACCOUNT_W, szAccount);
	::RegDeleteTreeW(HKEY_CURRENT_USER, (std::wstring(szLobbyKey) + L"\\UserInfo").c_str());
}

} // namespace

int main(int argc, char** argv)
{
	testing::InitGoogleTest(&argc, argv);
	CWinApp App(L"logon_dialog_test");
	CQXRegKey::SetMainKeyName(L"LogonDialogTest");
	CParameterGlobal ParameterGlobal;
	CGlobalUserInfo GlobalUserInfo;
	CUserItemElement UserItemElement;
	WSADATA Data;
	WSAStartup(MAKEWORD(2, 2), &Data);
	int nResult = RUN_ALL_TESTS();
	WSACleanup();
	CQXRegKey Root;
	if (Root.OpenRegKey(L"", false)) Root.RecurseDeleteKey(L"UserInfo");
	return nResult;
}
