// The registration dialog on the test display, shown by the logon mission as the lobby shows it
// and driven by real typing and clicks against the scripted lobby server: the field checks with
// their texts and focus, the name check, the SMS code request on its own connection with its
// countdown, a registration that signs the player in, refusals that leave the dialog usable,
// the busy states, the requests' bytes and sizes, and that the password stays out of logs,
// boxes and the server's log. The message boxes of the dialog are recorded and answered at once;
// the mission's go to the test's host.
#include <mission_test.h>
#include <commons_ui_test.h>
#include "DlgRegister.h"
#include "MissionLogon.h"
#include <MissionManager.h>
#include <QXRegKey.h>
#include <FieldText.h>
#include <UserItemElement.h>
#include <gtest/gtest.h>
#include <fstream>
#include <memory>
#include <sstream>

using mission_test::WorkFile;
using mission_test::LoggedPacket;
using mission_test::Utf8;
using mission_test::Digest;
using mission_test::ReadFile;
using commons_test::PumpUntil;
using commons_test::WindowText;

namespace {

const char FREE_NAME[] = "newplayer1";
const WCHAR FREE_NAME_W[] = L"newplayer1";
const WCHAR PASSWORD[] = L"secret88";
const char MOBILE[] = "13800138000";
const WCHAR MOBILE_W[] = L"13800138000";
const char SMS_CODE[] = "246810";
const WCHAR SMS_CODE_W[] = L"246810";

const WCHAR NAME_TOO_SHORT[] = L"游戏帐号必须大于 6 位以上，请重新输入！";
const WCHAR PASSWORD_TOO_SHORT[] = L"密码必须大于 6 位以上，请重新输入！";
const WCHAR PASSWORDS_DIFFER[] = L"您两次输入的帐号密码不一致，请重新输入！";
const WCHAR BAD_MOBILE[] = L"请输入正确的 11 位手机号！";
const WCHAR CODE_NEEDED[] = L"请输入手机收到的 6 位验证码！";
const WCHAR CODE_FIRST[] = L"请先点击「获取验证码」，并填写手机收到的 6 位验证码！";
const WCHAR ALL_SERVERS_FAILED[] = L"尝试了所有的服务器都无法成功连接服务器，请留意网站维护公告！";
const WCHAR CODE_CONNECTION_LOST[] = L"与服务器的连接中断，请稍后再试！";
const WCHAR CONNECTION_LOST[] = L"尝试了所有的服务器都无法成功连接服务器，请留意网站维护公告或稍后再重试！";
// The scripted server's texts (lobby_server_register.py).
const WCHAR NAME_FREE[] = L"恭喜您，该用户名可以使用！";
const WCHAR NAME_TAKEN[] = L"该用户名已被注册，请换一个再试！";
const WCHAR CODE_SENT[] = L"验证码已发送到您的手机，请注意查收！";
const WCHAR CODE_NO_PHONE[] = L"该手机号码无法接收验证码！";
const WCHAR BAD_CODE[] = L"手机验证码错误，请重新获取！";

WORD Port(LPCWSTR pszName)
{
	return WORD(GetPrivateProfileIntW(L"Ports", pszName, 0, WorkFile(L"register_peers\\ports.ini").c_str()));
}

std::wstring StorePath() { return WorkFile(L"register_peers\\server\\register_store.json"); }
std::wstring PacketLogPath() { return WorkFile(L"register_peers\\server\\packets.log"); }

// The account store the server reads, written as JSON: one account whose name is taken.
struct Store
{
	std::string strExtra;                  // further members, each starting with ", "

	std::string Json() const
	{
		std::ostringstream s;
		s << "{\"accounts\": [{\"user_id\": 4711, \"game_id\": 800123, \"account\": \"qiaofeng\", "
		  << "\"password\": \"" << Utf8(Digest(L"Xiang-Long-18")) << "\", \"nickname\": \"qiaofeng\"}], "
		  << "\"taken_names\": [\"duanyu01\"], \"sms_codes\": {\"" << MOBILE << "\": \"" << SMS_CODE << "\"}, "
		  << "\"close_delay\": 0, \"finish_value\": 0" << strExtra << "}";
		return s.str();
	}
};

struct Box
{
	HWND hOwner;
	std::wstring strText;
	UINT uType;
	UINT nElapse;
};

class CStandInHost;

// The logon dialog: a hidden window that only records whether it is shown.
class CStandInLogon : public ILogonDialogSite
{
public:
	explicit CStandInLogon(CStandInHost* pHost) : m_pHost(pHost) {}
	~CStandInLogon() override;
	bool CreateDialogWindow() override
	{
		m_hWnd = CreateWindowExW(0, L"STATIC", L"logon", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
		return m_hWnd != NULL;
	}
	HWND GetDialogWindow() override { return m_hWnd; }
	VOID ShowDialog(bool bShow) override { m_bShown = bShow; }
	bool IsDialogShown() override { return m_bShown; }
	VOID GetServerName(LPWSTR pszServer, UINT cchServer) override { if (cchServer > 0) pszServer[0] = 0; }
	VOID GetLogonInput(tagLogonInput& LogonInput) override { memset(&LogonInput, 0, sizeof(LogonInput)); }
	VOID SetLogonBusy(bool) override {}
	VOID SetCaptionText(LPCWSTR) override {}
	VOID OnEmailCodeResult(bool, LPCWSTR) override {}
	VOID SwitchToEmailMode() override {}
	VOID StopCodeTimer() override {}

	CStandInHost* m_pHost;
	HWND m_hWnd = NULL;
	bool m_bShown = false;
};

// The real dialog with its message boxes recorded and answered at once.
class CRecordingRegister : public CDlgRegister
{
public:
	explicit CRecordingRegister(CStandInHost* pHost) : m_pHost(pHost) {}
	~CRecordingRegister() override;

	int ShowRegisterMessage(LPCWSTR pszText, UINT uType, UINT nElapse) override
	{
		m_Boxes.push_back({ GetSafeHwnd(), pszText, uType, nElapse });
		if (m_bRealBoxes) return CDlgRegister::ShowRegisterMessage(pszText, uType, nElapse);
		return IDOK;
	}

	CStandInHost* m_pHost;
	std::vector<Box> m_Boxes;
	bool m_bRealBoxes = false;           // the dialog's own box is shown as well
};

// Watches for the suite's message box while it runs modally: a thread timer (dispatched by the
// box's own loop) notes the box's owner and ends it with OK.
class BoxCloser
{
public:
	BoxCloser() { s_pCurrent = this; m_uTimer = ::SetTimer(NULL, 0, 20, &BoxCloser::TimerProc); }
	~BoxCloser()
	{
		::KillTimer(NULL, m_uTimer);
		s_pCurrent = NULL;
	}

	HWND hOwner = NULL;
	bool bSeen = false;

private:
	static BOOL CALLBACK FindBox(HWND hWnd, LPARAM lParam)
	{
		if (::IsWindowVisible(hWnd) && WindowText(hWnd).compare(0, 4, L"系统提示") == 0)
		{
			*reinterpret_cast<HWND*>(lParam) = hWnd;
			return FALSE;
		}
		return TRUE;
	}
	static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD)
	{
		BoxCloser* pThis = s_pCurrent;
		if (pThis == NULL) return;
		HWND hBox = NULL;
		::EnumThreadWindows(::GetCurrentThreadId(), &BoxCloser::FindBox, reinterpret_cast<LPARAM>(&hBox));
		if (hBox == NULL) return;
		if (!pThis->bSeen)
		{
			pThis->bSeen = true;
			pThis->hOwner = ::GetWindow(hBox, GW_OWNER);
		}
		::PostMessageW(hBox, WM_COMMAND, IDOK, 0);
	}

	static inline BoxCloser* s_pCurrent = NULL;
	UINT_PTR m_uTimer = 0;
};

// The frame and the mission's message boxes: recorded calls.
class CStandInHost : public ILogonMissionHost
{
public:
	ILogonDialogSite* CreateLogonDialog() override { return m_pLogon = new CStandInLogon(this); }
	IRegisterDialogSite* CreateRegisterDialog() override { return m_pRegister = new CRecordingRegister(this); }
	int ShowMessage(HWND hOwner, LPCWSTR pszText, UINT uType, UINT nElapse) override
	{
		m_Messages.push_back({ hOwner, pszText, uType, nElapse });
		return IDOK;
	}
	bool RunMatrixCard(DWORD) override { return false; }
	bool RunPassPortID(WCHAR szPassPortID[LEN_PASS_PORT_ID]) override
	{
		szPassPortID[0] = 0;
		return false;
	}
	VOID WebBrowseHome() override { m_nHomePages++; }
	VOID SendLogonFinished() override { m_nFinished++; }
	VOID ShowBindEmail() override {}
	VOID DownLoadLobby() override {}

	CStandInLogon* m_pLogon = NULL;          // NULL once the mission deleted it
	CRecordingRegister* m_pRegister = NULL;  // likewise
	bool m_bRegisterDeleted = false;
	std::vector<Box> m_Messages;
	int m_nHomePages = 0;
	int m_nFinished = 0;
};

CStandInLogon::~CStandInLogon()
{
	if (m_hWnd != NULL) DestroyWindow(m_hWnd);
	m_pHost->m_pLogon = NULL;
}

CRecordingRegister::~CRecordingRegister()
{
	m_pHost->m_pRegister = NULL;
	m_pHost->m_bRegisterDeleted = true;
}

// A real click at one of two points in turn: two clicks at one point soon after each other
// would make a double click.
bool ClickControl(HWND hControl)
{
	static bool s_bLeftPoint = false;
	RECT rc;
	::GetClientRect(hControl, &rc);
	s_bLeftPoint = !s_bLeftPoint;
	const int x = s_bLeftPoint ? rc.right / 3 : rc.right * 2 / 3;
	return commons_test::ClickAndWait(kivo_test::ScreenPoint(hControl, x, rc.bottom / 2));
}

// The virtual keys that type digits, lower-case letters, blanks and '-'.
std::vector<WORD> KeysOf(const std::wstring& text)
{
	std::vector<WORD> keys;
	for (wchar_t ch : text)
	{
		if (ch >= L'0' && ch <= L'9') keys.push_back(WORD(ch));
		else if (ch >= L'a' && ch <= L'z') keys.push_back(WORD(ch - L'a' + 'A'));
		else if (ch == L' ') keys.push_back(VK_SPACE);
		else if (ch == L'-') keys.push_back(VK_OEM_MINUS);
	}
	return keys;
}

class RegisterDialogTest : public testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_NE(0, Port(L"Logon")) << "the lobby server is missing (register_peers fixture)";
		commons_test::Resources();
		mission_test::ResetOptions();
		mission_test::ClearTrace();
		UseServer(Port(L"Logon"));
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
		m_pMission->ShowRegister();
		ASSERT_NE(nullptr, m_Host.m_pRegister);
		ASSERT_NE((HWND)NULL, Dlg().GetSafeHwnd());
		ASSERT_TRUE(PumpUntil([&] { return Dlg().IsWindowVisible() != FALSE; }, 5000));
		EXPECT_FALSE(m_Host.m_pLogon->m_bShown) << "the logon dialog hides behind the registration";
		ASSERT_TRUE(BringToFront());
	}

	void TearDown() override
	{
		m_pMission.reset();
		m_pManager.reset();
		mission_test::ResetOptions();
	}

	void UseServer(WORD wPort)
	{
		mission_test::CServerFiles::Clear();
		mission_test::CServerFiles::Entry(L"logon", wPort, mission_test::Loopback());
		mission_test::CServerFiles::List({ L"logon" });
		mission_test::CServerFiles::DefaultServer(L"logon");
	}

	void WriteStore()
	{
		std::ofstream out(StorePath().c_str(), std::ios::binary | std::ios::trunc);
		out << m_Store.Json();
	}

	bool BringToFront()
	{
		HWND hWnd = Dlg().GetSafeHwnd();
		::SetForegroundWindow(hWnd);
		return PumpUntil([hWnd] { return ::GetForegroundWindow() == hWnd; }, 3000);
	}

	CRecordingRegister& Dlg() { return *m_Host.m_pRegister; }
	HWND Page() { return Dlg().GetPage().GetSafeHwnd(); }
	HWND Item(UINT uID) { return ::GetDlgItem(Page(), uID); }
	HWND Button(UINT uID) { return ::GetDlgItem(Dlg().GetSafeHwnd(), uID); }
	bool Enabled(HWND hWnd) { return ::IsWindowEnabled(hWnd) != FALSE; }

	// Empties the edit and types the text by real keys; "=" first puts the rest in as a paste
	// would (for what the edit refuses to take from the keyboard).
	void Enter(UINT uID, const std::wstring& text)
	{
		HWND hEdit = Item(uID);
		ASSERT_NE((HWND)NULL, hEdit);
		if (!text.empty() && text[0] == L'=')
		{
			::SetWindowTextW(hEdit, text.c_str() + 1);
			return;
		}
		if (::GetFocus() != hEdit)
		{
			RECT rc;
			::GetClientRect(hEdit, &rc);
			commons_test::ClickAndWait(kivo_test::ScreenPoint(hEdit, rc.right - 3, rc.bottom / 2));
			ASSERT_TRUE(PumpUntil([hEdit] { return ::GetFocus() == hEdit; }, 3000)) << "no focus on " << uID;
		}
		::SendMessageW(hEdit, EM_SETSEL, 0, -1);
		if (::GetWindowTextLengthW(hEdit) > 0)
		{
			kivo_test::PressKey(VK_DELETE);
			ASSERT_TRUE(PumpUntil([hEdit] { return ::GetWindowTextLengthW(hEdit) == 0; }, 3000));
		}
		kivo_test::SendKeys(KeysOf(text));
		ASSERT_TRUE(PumpUntil([&] { return WindowText(hEdit) == text; }, 4000))
			<< "typed " << Utf8(text) << ", the edit shows " << Utf8(WindowText(hEdit));
	}

	void Fill(const std::wstring& strAccounts, const std::wstring& strPassword, const std::wstring& strConfirm,
		const std::wstring& strMobile, const std::wstring& strCode)
	{
		Enter(IDC_REGISTER_ACCOUNTS, strAccounts);
		Enter(IDC_REGISTER_PASSWORD, strPassword);
		Enter(IDC_REGISTER_CONFIRM, strConfirm);
		Enter(IDC_REGISTER_MOBILE, strMobile);
		Enter(IDC_REGISTER_CODE, strCode);
	}

	// A real click; waits until the dialog recorded one more box.
	bool ClickForBox(HWND hButton, DWORD dwTimeOut = 10000)
	{
		const size_t n = Dlg().m_Boxes.size();
		ClickControl(hButton);
		return PumpUntil([&] { return m_Host.m_pRegister != NULL && Dlg().m_Boxes.size() > n; }, dwTimeOut);
	}

	const Box& LastBox() { return Dlg().m_Boxes.back(); }

	// The code requested for the mobile on the form and its box waited for.
	void RequestCode()
	{
		ASSERT_TRUE(ClickForBox(Item(IDC_REGISTER_GET_CODE)));
		EXPECT_EQ(std::wstring(CODE_SENT), LastBox().strText);
		EXPECT_EQ(UINT(MB_ICONINFORMATION), LastBox().uType);
	}

	// The dialog usable: idle texts and every button enabled.
	void ExpectIdle()
	{
		EXPECT_EQ(L"注册(&R)", WindowText(Button(IDC_REGISTER_NEXT)));
		EXPECT_TRUE(Enabled(Button(IDC_REGISTER_NEXT)));
		EXPECT_TRUE(Enabled(Button(IDCANCEL)));
		EXPECT_TRUE(Enabled(Button(IDC_REGISTER_CLOSE)));
		EXPECT_TRUE(Enabled(Page()));
		EXPECT_EQ(L"用户名检测", WindowText(Item(IDC_REGISTER_CHECK)));
		EXPECT_TRUE(Enabled(Item(IDC_REGISTER_CHECK)));
		EXPECT_TRUE(Dlg().IsWindowVisible());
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

	bool LogHas(const std::string& piece) const
	{
		std::string text = ReadFile(PacketLogPath());
		return text.size() > m_nLogMark && text.find(piece, m_nLogMark) != std::string::npos;
	}

	Store m_Store;
	size_t m_nLogMark = 0;
	CStandInHost m_Host;
	std::unique_ptr<CMissionManager> m_pManager;
	std::unique_ptr<CMissionLogon> m_pMission;
};

// The window, its page and the controls where the layout puts them, in the page colour with the
// separator above the buttons.
TEST_F(RegisterDialogTest, LayoutAndColours)
{
	CRect rcWindow;
	Dlg().GetWindowRect(&rcWindow);
	EXPECT_EQ(494, rcWindow.Width());
	EXPECT_EQ(330, rcWindow.Height());
	EXPECT_EQ(L"账号注册", WindowText(Dlg().GetSafeHwnd()));
	EXPECT_FALSE(::IsWindowVisible(Button(IDC_REGISTER_BACK)));
	EXPECT_EQ(L"注册(&R)", WindowText(Button(IDC_REGISTER_NEXT)));
	EXPECT_EQ(::GetFocus(), Item(IDC_REGISTER_ACCOUNTS)) << "the account edit has the focus";

	auto InParent = [](HWND hWnd) {
		RECT rc;
		::GetWindowRect(hWnd, &rc);
		::MapWindowPoints(NULL, ::GetParent(hWnd), reinterpret_cast<POINT*>(&rc), 2);
		return CRect(rc);
	};
	const tagEncircleInfo& Insets = CSkinDialog::m_SkinAttribute.m_EncircleInfoClient;
	EXPECT_EQ(CRect(293 - Insets.nRBorder, 305 - Insets.nBBorder, 368 - Insets.nRBorder, 326 - Insets.nBBorder),
		InParent(Button(IDC_REGISTER_NEXT)));
	EXPECT_EQ(CRect(391 - Insets.nRBorder, 305 - Insets.nBBorder, 466 - Insets.nRBorder, 326 - Insets.nBBorder),
		InParent(Button(IDCANCEL)));
	EXPECT_EQ(CPoint(469, 5), InParent(Button(IDC_REGISTER_CLOSE)).TopLeft());
	struct Placed { UINT uID; CRect rc; };
	const Placed Edits[] = {
		{ IDC_REGISTER_ACCOUNTS, CRect(96, 82, 246, 102) },
		{ IDC_REGISTER_PASSWORD, CRect(96, 112, 246, 132) },
		{ IDC_REGISTER_CONFIRM, CRect(96, 142, 246, 162) },
		{ IDC_REGISTER_MOBILE, CRect(96, 172, 246, 192) },
		{ IDC_REGISTER_CODE, CRect(96, 202, 176, 222) },
	};
	for (const Placed& e : Edits) EXPECT_EQ(e.rc, InParent(Item(e.uID))) << e.uID;
	EXPECT_EQ(CPoint(254, 81), InParent(Item(IDC_REGISTER_CHECK)).TopLeft());
	EXPECT_EQ(CPoint(254, 171), InParent(Item(IDC_REGISTER_GET_CODE)).TopLeft());
	EXPECT_NE(0, ::GetWindowLongW(Item(IDC_REGISTER_PASSWORD), GWL_STYLE) & ES_PASSWORD);
	EXPECT_NE(0, ::GetWindowLongW(Item(IDC_REGISTER_CONFIRM), GWL_STYLE) & ES_PASSWORD);

	Dlg().RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
	CRect rcPage;
	::GetClientRect(Page(), &rcPage);
	DibTarget PageShot(rcPage.Width(), rcPage.Height());
	kivo_test::CaptureClient(Page(), PageShot);
	EXPECT_EQ(RGB(231, 231, 247), PageShot.At(rcPage.Width() - 3, rcPage.Height() - 3)) << "the page colour";
	EXPECT_NE(RGB(231, 231, 247), PageShot.At(30, 30)) << "the page's picture at its top";

	DibTarget Shot(rcWindow.Width(), rcWindow.Height());
	kivo_test::Capture(Dlg().GetSafeHwnd(), Shot);
	const INT y = rcWindow.Height() - Insets.nBBorder - 33;
	EXPECT_EQ(RGB(169, 169, 211), Shot.At(rcWindow.Width() / 2, y)) << "the separator";
	EXPECT_EQ(RGB(255, 255, 255), Shot.At(rcWindow.Width() / 2, y + 1)) << "its white line";
	kivo_test::SaveBitmap(Shot, kivo_test::BesideProgram(L"register_dialog.bmp"));
}

// The dialog's own box is the suite's message box over the dialog; Enter in a field of the page
// registers as the register button does.
TEST_F(RegisterDialogTest, EnterRegistersAndTheBoxIsOverTheDialog)
{
	Fill(L"abcde", PASSWORD, PASSWORD, MOBILE_W, SMS_CODE_W);
	Dlg().m_bRealBoxes = true;
	BoxCloser Closer;
	const size_t nBoxes = Dlg().m_Boxes.size();
	kivo_test::PressKey(VK_RETURN);
	ASSERT_TRUE(PumpUntil([&] { return Dlg().m_Boxes.size() > nBoxes && Closer.bSeen; }, 10000));
	EXPECT_EQ(std::wstring(NAME_TOO_SHORT), LastBox().strText);
	EXPECT_EQ(Dlg().GetSafeHwnd(), Closer.hOwner);
	ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == Item(IDC_REGISTER_ACCOUNTS); }, 5000));
	ExpectIdle();
}

// Each check refuses with its text and focus, in order, before anything is sent.
TEST_F(RegisterDialogTest, FieldChecksRefuseWithTheirTextAndFocus)
{
	struct Row
	{
		const char* pszCase;
		std::wstring strAccounts, strPassword, strConfirm, strMobile, strCode;
		bool bRequestCode;                  // a code requested before the registration
		const WCHAR* pszText;
		UINT uFocus;
	};
	const Row Rows[] = {
		{ "short name", L"abcde", PASSWORD, PASSWORD, MOBILE_W, SMS_CODE_W, false, NAME_TOO_SHORT, IDC_REGISTER_ACCOUNTS },
		{ "blanks do not count", L"  abcde  ", PASSWORD, PASSWORD, MOBILE_W, SMS_CODE_W, false, NAME_TOO_SHORT, IDC_REGISTER_ACCOUNTS },
		{ "everything wrong: the name first", L"abc", L"123", L"456", L"2", L"1", false, NAME_TOO_SHORT, IDC_REGISTER_ACCOUNTS },
		{ "short password", FREE_NAME_W, L"12345", L"12345", MOBILE_W, SMS_CODE_W, false, PASSWORD_TOO_SHORT, IDC_REGISTER_PASSWORD },
		{ "password before confirmation", FREE_NAME_W, L"12345", L"999999", L"2", L"", false, PASSWORD_TOO_SHORT, IDC_REGISTER_PASSWORD },
		{ "confirmation differs", FREE_NAME_W, PASSWORD, L"secret89", MOBILE_W, SMS_CODE_W, false, PASSWORDS_DIFFER, IDC_REGISTER_CONFIRM },
		{ "confirmation is not trimmed", FREE_NAME_W, PASSWORD, L"secret88 ", MOBILE_W, SMS_CODE_W, false, PASSWORDS_DIFFER, IDC_REGISTER_CONFIRM },
		{ "mobile starting with 2", FREE_NAME_W, PASSWORD, PASSWORD, L"23800138000", SMS_CODE_W, false, BAD_MOBILE, IDC_REGISTER_MOBILE },
		{ "mobile of 10 digits", FREE_NAME_W, PASSWORD, PASSWORD, L"1380013800", SMS_CODE_W, false, BAD_MOBILE, IDC_REGISTER_MOBILE },
		{ "mobile with a letter", FREE_NAME_W, PASSWORD, PASSWORD, L"=1380013800a", SMS_CODE_W, false, BAD_MOBILE, IDC_REGISTER_MOBILE },
		{ "empty mobile", FREE_NAME_W, PASSWORD, PASSWORD, L"", SMS_CODE_W, false, BAD_MOBILE, IDC_REGISTER_MOBILE },
		{ "no code requested, code empty", FREE_NAME_W, PASSWORD, PASSWORD, MOBILE_W, L"", false, CODE_FIRST, IDC_REGISTER_GET_CODE },
		{ "no code requested, 5 digits", FREE_NAME_W, PASSWORD, PASSWORD, MOBILE_W, L"24681", false, CODE_FIRST, IDC_REGISTER_GET_CODE },
		{ "no code requested, 7 characters", FREE_NAME_W, PASSWORD, PASSWORD, MOBILE_W, L"=2468101", false, CODE_FIRST, IDC_REGISTER_GET_CODE },
		// From here on a code was requested in this dialog.
		{ "code requested, 5 digits", FREE_NAME_W, PASSWORD, PASSWORD, MOBILE_W, L"24681", true, CODE_NEEDED, IDC_REGISTER_CODE },
		{ "code requested, empty", FREE_NAME_W, PASSWORD, PASSWORD, MOBILE_W, L"", false, CODE_NEEDED, IDC_REGISTER_CODE },
		{ "code requested, 7 characters", FREE_NAME_W, PASSWORD, PASSWORD, MOBILE_W, L"=2468101", false, CODE_NEEDED, IDC_REGISTER_CODE },
	};
	for (const Row& r : Rows)
	{
		SCOPED_TRACE(r.pszCase);
		Fill(r.strAccounts, r.strPassword, r.strConfirm, r.strMobile, r.strCode);
		if (r.bRequestCode)
		{
			// The code request takes the mobile of the form, whatever the code edit holds.
			RequestCode();
			Enter(IDC_REGISTER_CODE, r.strCode);
		}
		ASSERT_TRUE(ClickForBox(Button(IDC_REGISTER_NEXT)));
		EXPECT_EQ(std::wstring(r.pszText), LastBox().strText);
		EXPECT_EQ(UINT(MB_ICONERROR), LastBox().uType);
		EXPECT_EQ(0u, LastBox().nElapse);
		EXPECT_EQ(Dlg().GetSafeHwnd(), LastBox().hOwner);
		EXPECT_EQ(Item(r.uFocus), ::GetFocus());
		ExpectIdle();
	}
	EXPECT_TRUE(Received(GP_SUB_REGISTER_ACCOUNTS).empty()) << "a refused form sends nothing";
	EXPECT_FALSE(m_pMission->GetActiveStatus());
	for (const Box& b : Dlg().m_Boxes) EXPECT_EQ(std::wstring::npos, b.strText.find(PASSWORD));
}

// The name check through the mission: refused names before sending, the server's answers in an
// information box with a countdown, and the dialog idle after each.
TEST_F(RegisterDialogTest, NameCheckAnswers)
{
	struct Row
	{
		const char* pszCase;
		std::wstring strAccounts;
		const WCHAR* pszText;
		UINT uType, nElapse;
		bool bSent;
	};
	const Row Rows[] = {
		{ "too short: refused here", L"abcde", NAME_TOO_SHORT, MB_ICONERROR, 0, false },
		{ "an account's name", L"qiaofeng", NAME_TAKEN, MB_ICONINFORMATION, 60, true },
		{ "a taken name", L"duanyu01", NAME_TAKEN, MB_ICONINFORMATION, 60, true },
		{ "a free name, blanks trimmed", L" newplayer1 ", NAME_FREE, MB_ICONINFORMATION, 60, true },
	};
	size_t nSent = 0;
	for (const Row& r : Rows)
	{
		SCOPED_TRACE(r.pszCase);
		Enter(IDC_REGISTER_ACCOUNTS, r.strAccounts);
		ASSERT_TRUE(ClickForBox(Item(IDC_REGISTER_CHECK)));
		EXPECT_EQ(std::wstring(r.pszText), LastBox().strText);
		EXPECT_EQ(r.uType, LastBox().uType);
		EXPECT_EQ(r.nElapse, LastBox().nElapse);
		if (r.bSent)
		{
			nSent++;
		}
		else
		{
			EXPECT_EQ(Item(IDC_REGISTER_ACCOUNTS), ::GetFocus());
		}
		ASSERT_TRUE(PumpUntil([&] { return !m_pMission->GetActiveStatus(); }, 5000));
		ExpectIdle();
	}
	std::vector<LoggedPacket> Checks = Received(GP_SUB_CHECK_ACCOUNTS);
	ASSERT_EQ(nSent, Checks.size());
	for (const LoggedPacket& p : Checks) EXPECT_EQ(64, p.nSize);
	EXPECT_TRUE(m_Host.m_Messages.empty());
}

// While the name check runs the buttons say so and are disabled, so cancel does nothing; a lost
// connection ends it with the mission's box over the dialog, which is usable again.
TEST_F(RegisterDialogTest, NameCheckBusyUntilItEnds)
{
	m_Store.strExtra = ", \"fault\": {\"sub\": 104, \"kind\": \"silent\"}";
	WriteStore();
	Enter(IDC_REGISTER_ACCOUNTS, FREE_NAME_W);
	ClickControl(Item(IDC_REGISTER_CHECK));
	ASSERT_TRUE(PumpUntil([&] { return LogHas("logon fault silent sub=104"); }, 10000));
	EXPECT_EQ(L"正在检测..", WindowText(Item(IDC_REGISTER_CHECK)));
	EXPECT_FALSE(Enabled(Item(IDC_REGISTER_CHECK)));
	EXPECT_FALSE(Enabled(Button(IDC_REGISTER_NEXT)));
	EXPECT_FALSE(Enabled(Button(IDCANCEL)));
	EXPECT_FALSE(Enabled(Button(IDC_REGISTER_CLOSE)));
	kivo_test::PressKey(VK_ESCAPE);
	Dlg().SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
	kivo_test::PumpFor(200);
	EXPECT_TRUE(Dlg().IsWindowVisible()) << "cancel is disabled while the check runs";
	EXPECT_FALSE(m_Host.m_pLogon->m_bShown);

	// The same check again with the connection closed instead of the answer.
	m_pManager->ConcludeMissionItem(m_pMission.get(), false);
	Dlg().EndBusy();
	m_Store.strExtra = ", \"fault\": {\"sub\": 104, \"kind\": \"close\"}";
	WriteStore();
	ClickControl(Item(IDC_REGISTER_CHECK));
	ASSERT_TRUE(PumpUntil([&] { return !m_Host.m_Messages.empty(); }, 10000));
	EXPECT_EQ(std::wstring(CONNECTION_LOST), m_Host.m_Messages.back().strText);
	EXPECT_EQ(Dlg().GetSafeHwnd(), m_Host.m_Messages.back().hOwner);
	ExpectIdle();
}

// The code request on the page's own connection: one request however often it is pressed, the
// box, the focus and the countdown from 60 to 1 and back to the button.
TEST_F(RegisterDialogTest, CodeRequestAndCountdown)
{
	Enter(IDC_REGISTER_MOBILE, MOBILE_W);
	HWND hGetCode = Item(IDC_REGISTER_GET_CODE);
	const size_t nBoxes = Dlg().m_Boxes.size();
	ClickControl(hGetCode);
	EXPECT_EQ(L"发送中...", WindowText(hGetCode));
	EXPECT_FALSE(Enabled(hGetCode));
	// A second press while the first is pending (as a queued click would come).
	::SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(IDC_REGISTER_GET_CODE, BN_CLICKED), LPARAM(hGetCode));
	ClickControl(hGetCode);
	ASSERT_TRUE(PumpUntil([&] { return Dlg().m_Boxes.size() > nBoxes; }, 10000));
	EXPECT_EQ(nBoxes + 1, Dlg().m_Boxes.size());
	EXPECT_EQ(std::wstring(CODE_SENT), LastBox().strText);
	EXPECT_EQ(UINT(MB_ICONINFORMATION), LastBox().uType);
	EXPECT_EQ(0u, LastBox().nElapse);
	EXPECT_EQ(Item(IDC_REGISTER_CODE), ::GetFocus());
	EXPECT_EQ(L"60秒后重发", WindowText(hGetCode));
	EXPECT_FALSE(Enabled(hGetCode));
	EXPECT_FALSE(m_pMission->GetActiveStatus()) << "the logon mission's connection is not used";

	std::vector<LoggedPacket> Requests = Received(GP_SUB_REQUEST_SMS_CODE);
	ASSERT_EQ(1u, Requests.size()) << "one request for several presses";
	EXPECT_EQ(94, Requests[0].nSize);

	// Pressing it during the countdown sends nothing.
	::SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(IDC_REGISTER_GET_CODE, BN_CLICKED), LPARAM(hGetCode));
	// The timer runs by itself, also while the dialog is hidden ...
	ASSERT_TRUE(PumpUntil([&] { return WindowText(hGetCode) == L"59秒后重发"; }, 3000));
	Dlg().SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
	ASSERT_FALSE(Dlg().IsWindowVisible());
	ASSERT_TRUE(PumpUntil([&] { return WindowText(hGetCode) == L"58秒后重发"; }, 3000));
	m_pMission->ShowRegister();
	ASSERT_TRUE(Dlg().IsWindowVisible());
	// ... and each step shows one second less, down to 1, then the button comes back.
	for (int n = 57; n >= 1; n--)
	{
		::SendMessageW(Page(), WM_TIMER, IDI_REGISTER_COUNTDOWN, 0);
		ASSERT_EQ(std::to_wstring(n) + L"秒后重发", WindowText(hGetCode));
		ASSERT_FALSE(Enabled(hGetCode));
	}
	::SendMessageW(Page(), WM_TIMER, IDI_REGISTER_COUNTDOWN, 0);
	EXPECT_EQ(L"获取验证码", WindowText(hGetCode));
	EXPECT_TRUE(Enabled(hGetCode));
	EXPECT_EQ(0, Dlg().GetPage().GetCountdown());
	EXPECT_EQ(1u, Received(GP_SUB_REQUEST_SMS_CODE).size());
	EXPECT_EQ(std::wstring(MOBILE_W), Dlg().GetPage().GetRequestedMobile());
}

// Pressed again once the request is on the wire and its answer is awaited, the code button sends
// nothing more; the pending request is dropped with the dialog.
TEST_F(RegisterDialogTest, CodePressedAgainWhileAwaitedSendsNothing)
{
	m_Store.strExtra = ", \"fault\": {\"sub\": 110, \"kind\": \"silent\"}";
	WriteStore();
	Enter(IDC_REGISTER_MOBILE, MOBILE_W);
	HWND hGetCode = Item(IDC_REGISTER_GET_CODE);
	ClickControl(hGetCode);
	ASSERT_TRUE(PumpUntil([&] { return LogHas("logon fault silent sub=110"); }, 10000));
	for (int i = 0; i < 2; i++)
		::SendMessageW(Page(), WM_COMMAND, MAKEWPARAM(IDC_REGISTER_GET_CODE, BN_CLICKED), LPARAM(hGetCode));
	EXPECT_EQ(L"发送中...", WindowText(hGetCode));
	EXPECT_FALSE(Enabled(hGetCode));
	EXPECT_TRUE(Dlg().GetPage().IsCodePending());
	// A name check on the mission's connection after the presses: by its answer a second code
	// request, sent during the presses, has reached the server's log.
	Enter(IDC_REGISTER_ACCOUNTS, FREE_NAME_W);
	ASSERT_TRUE(ClickForBox(Item(IDC_REGISTER_CHECK)));
	EXPECT_EQ(std::wstring(NAME_FREE), LastBox().strText) << "a name check runs beside the code request";
	EXPECT_EQ(1u, Received(GP_SUB_REQUEST_SMS_CODE).size());
	EXPECT_TRUE(Dlg().GetPage().IsCodePending());
	Dlg().GetPage().DestroyWindow();
	EXPECT_FALSE(Dlg().GetPage().IsCodePending());
	EXPECT_FALSE(Dlg().GetPage().GetActiveStatus()) << "the page's connection is given up with the page";
}

// Code requests that do not send a code: the reason in an error box and the button offered
// again at once; a wrong number is refused before anything is sent.
TEST_F(RegisterDialogTest, CodeRequestRefusals)
{
	struct Row
	{
		const char* pszCase;
		std::string strStore;               // members added to the store
		bool bRefusedPort;
		std::wstring strMobile;
		std::wstring strText;
		size_t nSent;                       // requests that reach the server
	};
	// A broken connection tries the next servers of the order (the same port under the list's
	// name, the default and the last used server): the request may go out more than once before
	// the dialog gives up.
	const size_t AT_LEAST_ONE = size_t(-1);
	const Row Rows[] = {
		{ "mobile starting with 2", "", false, L"23800138000", BAD_MOBILE, 0 },
		{ "a number that gets no code", "", false, L"13900139000", CODE_NO_PHONE, 1 },
		{ "refused with code 5", ", \"sms_refuse\": {\"code\": 5, \"text\": \"短信发送过于频繁，请稍后再试！\"}", false, MOBILE_W,
			L"短信发送过于频繁，请稍后再试！", 1 },
		{ "the connection closed instead of the answer", ", \"fault\": {\"sub\": 110, \"kind\": \"close\"}", false, MOBILE_W,
			CODE_CONNECTION_LOST, AT_LEAST_ONE },
		{ "no server answers", "", true, MOBILE_W, ALL_SERVERS_FAILED, 0 },
	};
	for (const Row& r : Rows)
	{
		SCOPED_TRACE(r.pszCase);
		const size_t nBefore = Received(GP_SUB_REQUEST_SMS_CODE).size();
		m_Store.strExtra = r.strStore;
		WriteStore();
		UseServer(r.bRefusedPort ? Port(L"Refuse") : Port(L"Logon"));
		Enter(IDC_REGISTER_MOBILE, r.strMobile);
		ASSERT_TRUE(ClickForBox(Item(IDC_REGISTER_GET_CODE), 20000));
		EXPECT_EQ(r.strText, LastBox().strText);
		EXPECT_EQ(UINT(MB_ICONERROR), LastBox().uType);
		EXPECT_EQ(0u, LastBox().nElapse);
		if (r.strText == BAD_MOBILE)
		{
			EXPECT_EQ(Item(IDC_REGISTER_MOBILE), ::GetFocus());
		}
		EXPECT_EQ(L"获取验证码", WindowText(Item(IDC_REGISTER_GET_CODE)));
		EXPECT_TRUE(Enabled(Item(IDC_REGISTER_GET_CODE)));
		EXPECT_EQ(0, Dlg().GetPage().GetCountdown());
		const size_t nSent = Received(GP_SUB_REQUEST_SMS_CODE).size() - nBefore;
		if (r.nSent == AT_LEAST_ONE)
		{
			EXPECT_LE(1u, nSent);
		}
		else
		{
			EXPECT_EQ(r.nSent, nSent);
		}
	}
}

// A registration from the typed form to a signed-in mission: the request's size and flags, the
// new account in the server's store, the user's data and the dialogs gone; the password is in
// no log, trace or box.
TEST_F(RegisterDialogTest, RegistrationSignsIn)
{
	Fill(FREE_NAME_W, PASSWORD, PASSWORD, MOBILE_W, L"");
	RequestCode();
	Enter(IDC_REGISTER_CODE, SMS_CODE_W);
	ClickControl(Button(IDC_REGISTER_NEXT));
	ASSERT_TRUE(PumpUntil([&] { return m_Host.m_nFinished > 0 || !m_Host.m_Messages.empty(); }, 15000));
	ASSERT_TRUE(m_Host.m_Messages.empty()) << Utf8(m_Host.m_Messages.front().strText);
	EXPECT_EQ(1, m_Host.m_nFinished);
	EXPECT_EQ(1, m_Host.m_nHomePages);
	EXPECT_TRUE(m_Host.m_bRegisterDeleted) << "the registration dialog is closed at the finish";
	EXPECT_EQ(nullptr, m_Host.m_pLogon) << "and the logon dialog";
	EXPECT_FALSE(m_pMission->GetActiveStatus());

	std::vector<LoggedPacket> Registrations = Received(GP_SUB_REGISTER_ACCOUNTS);
	ASSERT_EQ(1u, Registrations.size());
	EXPECT_EQ(1160, Registrations[0].nSize);
	std::vector<LoggedPacket> Codes = Received(GP_SUB_REQUEST_SMS_CODE);
	ASSERT_EQ(1u, Codes.size());
	EXPECT_NE(Codes[0].nConnection, Registrations[0].nConnection) << "the code came on a connection of its own";
	EXPECT_TRUE(LogHas("register created user=4712"));

	const tagGlobalUserData* pUserData = CGlobalUserInfo::GetInstance()->GetGlobalUserData();
	EXPECT_EQ(4712u, pUserData->dwUserID);
	EXPECT_STREQ(FREE_NAME_W, pUserData->szAccounts);
	EXPECT_EQ(Digest(PASSWORD), std::wstring(pUserData->szLogonPass)) << "the digest is the logon pass";
	CQXRegKey UserKey;
	ASSERT_TRUE(UserKey.OpenRegKey(L"UserInfo\\4712", false)) << "the account is remembered";
	WCHAR szAccount[64] = L"";
	UserKey.GetString(L"UserAccount", szAccount, _countof(szAccount));
	EXPECT_STREQ(FREE_NAME_W, szAccount);

	const std::string strStore = ReadFile(StorePath());
	EXPECT_NE(std::string::npos, strStore.find("\"account\": \"newplayer1\""));
	EXPECT_NE(std::string::npos, strStore.find("\"password\": \"" + Utf8(Digest(PASSWORD)) + "\""));
	EXPECT_NE(std::string::npos, strStore.find("\"mobile\": \"13800138000\""));
	EXPECT_NE(std::string::npos, strStore.find("\"flags\": 3")) << "the first request's logon flags";
	EXPECT_EQ(std::string::npos, strStore.find(Utf8(PASSWORD))) << "only the digest reaches the server";

	const std::string strLog = ReadFile(PacketLogPath());
	const std::string strTrace = ReadFile(WorkFile(L"LogonTrace.log"));
	for (const std::wstring& s : { std::wstring(PASSWORD), Digest(PASSWORD) })
	{
		EXPECT_EQ(std::string::npos, strLog.find(Utf8(s))) << "in the server's log";
		EXPECT_EQ(std::string::npos, strTrace.find(Utf8(s))) << "in the trace";
	}
}

// Refused registrations: the server's text in the mission's error box over the dialog, the
// dialog usable, and a corrected form then signs in.
TEST_F(RegisterDialogTest, RefusalsLeaveTheDialogUsable)
{
	struct Row
	{
		const char* pszCase;
		std::string strStore;
		std::wstring strAccounts, strCode;
		std::wstring strText;
	};
	const Row Rows[] = {
		{ "a taken name", "", L"duanyu01", SMS_CODE_W, NAME_TAKEN },
		{ "a wrong code", "", FREE_NAME_W, L"135790", BAD_CODE },
		{ "refused by the server", ", \"register_refuse\": {\"code\": 7, \"text\": \"注册功能暂停使用！\"}", FREE_NAME_W, SMS_CODE_W,
			L"注册功能暂停使用！" },
	};
	Fill(FREE_NAME_W, PASSWORD, PASSWORD, MOBILE_W, L"");
	RequestCode();
	size_t nSent = 0;
	for (const Row& r : Rows)
	{
		SCOPED_TRACE(r.pszCase);
		m_Store.strExtra = r.strStore;
		WriteStore();
		Enter(IDC_REGISTER_ACCOUNTS, r.strAccounts);
		Enter(IDC_REGISTER_CODE, r.strCode);
		const size_t nMessages = m_Host.m_Messages.size();
		ClickControl(Button(IDC_REGISTER_NEXT));
		ASSERT_TRUE(PumpUntil([&] { return m_Host.m_Messages.size() > nMessages; }, 15000));
		nSent++;
		EXPECT_EQ(r.strText, m_Host.m_Messages.back().strText);
		EXPECT_EQ(UINT(MB_ICONERROR), m_Host.m_Messages.back().uType);
		EXPECT_EQ(60u, m_Host.m_Messages.back().nElapse);
		EXPECT_EQ(Dlg().GetSafeHwnd(), m_Host.m_Messages.back().hOwner);
		EXPECT_FALSE(m_pMission->GetActiveStatus());
		EXPECT_EQ(0, m_Host.m_nFinished);
		ExpectIdle();
		EXPECT_EQ(nSent, Received(GP_SUB_REGISTER_ACCOUNTS).size());
	}
	m_Store.strExtra = "";
	WriteStore();
	Enter(IDC_REGISTER_ACCOUNTS, FREE_NAME_W);
	Enter(IDC_REGISTER_CODE, SMS_CODE_W);
	ClickControl(Button(IDC_REGISTER_NEXT));
	ASSERT_TRUE(PumpUntil([&] { return m_Host.m_nFinished > 0; }, 15000));
	EXPECT_TRUE(m_Host.m_bRegisterDeleted);
	EXPECT_STREQ(FREE_NAME_W, CGlobalUserInfo::GetInstance()->GetGlobalUserData()->szAccounts);
}

// While the registration runs the register button says so and everything is disabled: cancel,
// close and Esc do nothing.
TEST_F(RegisterDialogTest, CancelWhileRegisteringDoesNothing)
{
	m_Store.strExtra = ", \"fault\": {\"sub\": 102, \"kind\": \"silent\"}";
	WriteStore();
	Fill(FREE_NAME_W, PASSWORD, PASSWORD, MOBILE_W, L"");
	RequestCode();
	Enter(IDC_REGISTER_CODE, SMS_CODE_W);
	ClickControl(Button(IDC_REGISTER_NEXT));
	ASSERT_TRUE(PumpUntil([&] { return LogHas("logon fault silent sub=102"); }, 15000));
	EXPECT_EQ(L"正在注册..", WindowText(Button(IDC_REGISTER_NEXT)));
	EXPECT_FALSE(Enabled(Button(IDC_REGISTER_NEXT)));
	EXPECT_FALSE(Enabled(Button(IDCANCEL)));
	EXPECT_FALSE(Enabled(Button(IDC_REGISTER_CLOSE)));
	EXPECT_FALSE(Enabled(Page()));
	ClickControl(Button(IDCANCEL));
	kivo_test::PressKey(VK_ESCAPE);
	Dlg().SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
	Dlg().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_REGISTER_CLOSE, BN_CLICKED), 0);
	// Enter while busy starts nothing more.
	Dlg().SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
	kivo_test::PumpFor(300);
	EXPECT_TRUE(Dlg().IsWindowVisible());
	EXPECT_FALSE(m_Host.m_pLogon->m_bShown);
	EXPECT_TRUE(m_pMission->GetActiveStatus());
	EXPECT_EQ(1u, Received(GP_SUB_REGISTER_ACCOUNTS).size());
	EXPECT_TRUE(Dlg().m_Boxes.size() == 1) << "no box but the code's";
}

// Cancel and the close button hide the dialog and bring the logon dialog back; shown again it
// keeps what was typed.
TEST_F(RegisterDialogTest, CancelAndCloseReturnToTheLogon)
{
	const UINT Buttons[] = { IDCANCEL, IDC_REGISTER_CLOSE };
	for (UINT uButton : Buttons)
	{
		SCOPED_TRACE(uButton);
		Enter(IDC_REGISTER_ACCOUNTS, FREE_NAME_W);
		ClickControl(Button(uButton));
		ASSERT_TRUE(PumpUntil([&] { return !Dlg().IsWindowVisible(); }, 5000));
		EXPECT_TRUE(m_Host.m_pLogon->m_bShown);
		m_pMission->ShowRegister();
		ASSERT_TRUE(PumpUntil([&] { return Dlg().IsWindowVisible() != FALSE; }, 5000));
		EXPECT_FALSE(m_Host.m_pLogon->m_bShown);
		EXPECT_EQ(std::wstring(FREE_NAME_W), WindowText(Item(IDC_REGISTER_ACCOUNTS)));
		ASSERT_TRUE(BringToFront());
	}
}

// The requests byte by byte, from fields set as typed (blanks round the name and the mobile).
TEST_F(RegisterDialogTest, RequestBytes)
{
	::SetWindowTextW(Item(IDC_REGISTER_ACCOUNTS), L"  padded01 ");
	::SetWindowTextW(Item(IDC_REGISTER_PASSWORD), L" pass word ");
	::SetWindowTextW(Item(IDC_REGISTER_CONFIRM), L" pass word ");
	::SetWindowTextW(Item(IDC_REGISTER_MOBILE), L" 13800138000");
	::SetWindowTextW(Item(IDC_REGISTER_CODE), L"246810 ");

	WCHAR szMachine[LEN_LOGON_MACHINE] = L"";
	CQXService::GetMachineIDEx(szMachine);
	const std::wstring strDigest = Digest(L" pass word ");
	for (BYTE cbFlags : { BYTE(3), BYTE(1), BYTE(0) })
	{
		SCOPED_TRACE(int(cbFlags));
		CGlobalUserInfo::GetInstance()->ResetUserInfoData();
		BYTE cbBuffer[2048];
		memset(cbBuffer, 0xCC, sizeof(cbBuffer));
		ASSERT_EQ(1160, Dlg().BuildRegisterRequest(cbFlags, cbBuffer, sizeof(cbBuffer)));
		DWORD dwVersion = 0;
		memcpy(&dwVersion, cbBuffer, 4);
		EXPECT_EQ(DWORD(0x060A0003), dwVersion);
		auto Text = [&](size_t nOffset, size_t nChars) {
			std::wstring s;
			for (size_t i = 0; i < nChars; i++)
			{
				WCHAR ch = WCHAR(cbBuffer[nOffset + i * 2] | (cbBuffer[nOffset + i * 2 + 1] << 8));
				s.push_back(ch);
			}
			return s;
		};
		auto Field = [&](const std::wstring& text, size_t nChars) {
			std::wstring s = text;
			s.resize(nChars, L'\0');
			return s;
		};
		EXPECT_EQ(Field(szMachine, 33), Text(4, 33));
		EXPECT_EQ(Field(L"padded01", 32), Text(70, 32));
		EXPECT_EQ(1, cbBuffer[134]);
		EXPECT_EQ(Field(strDigest, 33), Text(135, 33)) << "the digest of the password as typed";
		EXPECT_EQ(Field(L"13800138000", 12), Text(271, 12));
		EXPECT_EQ(cbFlags, cbBuffer[1145]);
		EXPECT_EQ(Field(L"246810", 7), Text(1146, 7));
		for (size_t i = 201; i < 271; i++) ASSERT_EQ(0, cbBuffer[i]) << "byte " << i;
		for (size_t i = 295; i < 1145; i++) ASSERT_EQ(0, cbBuffer[i]) << "byte " << i;
		EXPECT_EQ(0xCC, cbBuffer[1160]) << "nothing written past the record";
		EXPECT_EQ(strDigest, std::wstring(CGlobalUserInfo::GetInstance()->GetGlobalUserData()->szLogonPass));
	}
	BYTE cbSmall[1159];
	EXPECT_EQ(0, Dlg().BuildRegisterRequest(3, cbSmall, sizeof(cbSmall)));

	BYTE cbCheck[128];
	memset(cbCheck, 0xCC, sizeof(cbCheck));
	ASSERT_EQ(64, Dlg().BuildCheckRequest(cbCheck, sizeof(cbCheck)));
	std::wstring strName(reinterpret_cast<const WCHAR*>(cbCheck), 32);
	std::wstring strExpected = L"padded01";
	strExpected.resize(32, L'\0');
	EXPECT_EQ(strExpected, strName);
	EXPECT_EQ(0xCC, cbCheck[64]);
	EXPECT_EQ(0, Dlg().BuildCheckRequest(cbCheck, 63));
}

// The mobile rule alone, for the numbers the form cannot take from the keyboard.
TEST(RegisterMobileRule, Cases)
{
	struct Row { const WCHAR* pszMobile; bool bAccepted; };
	const Row Rows[] = {
		{ L"13800138000", true }, { L"19999999999", true }, { L"23800138000", false },
		{ L"1380013800", false }, { L"138001380000", false }, { L"1380013800a", false },
		{ L"1380013800 ", false }, { L"", false }, { L"１3800138000", false },
	};
	for (const Row& r : Rows) EXPECT_EQ(r.bAccepted, IsRegisterMobile(r.pszMobile)) << Utf8(r.pszMobile);
}

} // namespace

int main(int argc, char** argv)
{
	testing::InitGoogleTest(&argc, argv);
	CWinApp App(L"register_test");
	CQXRegKey::SetMainKeyName(L"RegisterDialogTest");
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
