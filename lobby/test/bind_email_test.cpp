// The bind e-mail dialog on the test display against the scripted lobby server, by real clicks
// (the fields' texts are set): a code asked for and a bind to success, the refusals of the
// code and of the bind (the dialog stays usable, the countdown goes on), the countdown to the
// end, the checks of the fields that send nothing, a connection that cannot be made or that
// breaks, postponing while a request runs, and at most one dialog at a time. Also the address
// check as a table.
#include <mission_test.h>
#include <commons_ui_test.h>
#include "DlgBindEmail.h"
#include <GlobalUserInfo.h>
#include <QXRegKey.h>
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>

using mission_test::WorkFile;
using mission_test::ReadFile;
using commons_test::ClickAndWait;
using commons_test::WindowText;

namespace {

const DWORD USER_ID = 4711;
const WCHAR NEW_EMAIL[] = L"duan.yu@example.org";
const char NEW_EMAIL_A[] = "duan.yu@example.org";
const WCHAR CODE[] = L"482913";
const char CODE_A[] = "482913";
const WCHAR CODE_SENT[] = L"验证码已发送到您的邮箱，请查收！";

bool Pump(const std::function<bool()>& condition, DWORD dwTimeOut = 5000)
{
	return commons_test::PumpUntil(condition, dwTimeOut);
}

// Yields 0 when the file or the key is missing, which SetUp takes as a missing lobby server.
WORD Port(LPCWSTR pszName)
{
	return WORD(GetPrivateProfileIntW(L"Ports", pszName, 0, WorkFile(L"userpanel_peers\\ports.ini").c_str()));
}

std::wstring StorePath() { return WorkFile(L"userpanel_peers\\server\\bind_store.json"); }
std::wstring PacketLogPath() { return WorkFile(L"userpanel_peers\\server\\packets.log"); }

struct Message
{
	std::wstring strText;
	UINT uType;
	UINT nElapse;
};

// The dialog with its message boxes answered at once and recorded, its window known to the
// script, and its countdown shortened on request.
class CTestBindEmail : public CDlgBindEmail
{
public:
	std::vector<Message> m_Messages;
	// Static, so that the free helpers and the script's timer reach the window without the dialog
	// object. It keeps its value after the dialog has closed, so a test that runs several dialogs
	// sets it back to NULL before each one.
	static inline HWND s_hWnd = NULL;
	BOOL OnInitDialog() override
	{
		BOOL b = CDlgBindEmail::OnInitDialog();
		// The handle is published only after the base has set the dialog up, so a step waiting on
		// Shown() cannot act on a half-prepared window.
		s_hWnd = m_hWnd;
		return b;
	}
	// Overwrites the seconds left; the running timer goes on from the new value.
	VOID SetCountDown(INT nCountDown) { m_nCountDown = nCountDown; }
	bool HasMessage(LPCWSTR pszText) const
	{
		// Compares the whole text, and finds it at any place in the record.
		for (const Message& m : m_Messages)
			if (m.strText == pszText) return true;
		return false;
	}
protected:
	INT ShowBindMessage(LPCTSTR pszText, UINT uType, UINT nElapse) override
	{
		// Returns at once instead of opening a box, so no further modal loop holds up the script.
		m_Messages.push_back({ pszText, uType, nElapse });
		return IDOK;
	}
};

// Steps run from a thread timer while the modal loop runs: each waits for its condition, then
// acts. Past the time limit the dialog is ended with -1, so that a test never hangs.
class CScript
{
public:
	struct Step
	{
		// Asked again on each timer tick until it holds; then act runs once and the script moves
		// to the next step.
		std::function<bool()> ready;
		std::function<void()> act;
	};
	explicit CScript(std::vector<Step> steps, DWORD dwLimit = 20000)
		: m_steps(std::move(steps)), m_dwLimit(dwLimit), m_dwStart(::GetTickCount())
	{
		// The timer callback carries no user pointer, so it finds the script through this static.
		// Only one script may therefore exist at a time.
		s_pScript = this;
		// A timer without a window gets its id from the system, whatever id is passed in; the
		// returned one is needed to kill it.
		m_nTimer = ::SetTimer(NULL, 0, 30, &CScript::OnTimer);
	}
	~CScript()
	{
		::KillTimer(NULL, m_nTimer);
		s_pScript = NULL;
	}
	bool TimedOut() const { return m_bTimedOut; }
	size_t StepsDone() const { return m_nNext; }

private:
	// Called from the message loop of the thread that runs the dialog, so steps may use its
	// windows and the test's variables without locks. At most one step runs per tick, and once all
	// are done only the time limit is still watched.
	static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD)
	{
		CScript* p = s_pScript;
		if (p == NULL || p->m_bRunning) return;
		// The unsigned subtraction stays right even when the tick count wraps round to zero
		// between the two readings.
		if (::GetTickCount() - p->m_dwStart > p->m_dwLimit)
		{
			p->m_bTimedOut = true;
			HWND hDialog = CTestBindEmail::s_hWnd;
			// A dialog opened through ShowBindEmailDialog does not set s_hWnd, so it is looked up
			// by its title.
			if (hDialog == NULL || !::IsWindow(hDialog)) hDialog = ::FindWindowW(NULL, L"绑定邮箱");
			if (hDialog != NULL && ::IsWindow(hDialog)) ::EndDialog(hDialog, -1);
			return;
		}
		if (p->m_nNext < p->m_steps.size() && p->m_steps[p->m_nNext].ready())
		{
			// A step may run a nested loop (a click's wait): the timer does not re-enter it.
			p->m_bRunning = true;
			// The index moves on before the step acts, so StepsDone() already counts a step that
			// is still in its nested loop.
			p->m_steps[p->m_nNext++].act();
			p->m_bRunning = false;
		}
	}

	std::vector<Step> m_steps;
	DWORD m_dwLimit;
	DWORD m_dwStart;
	size_t m_nNext = 0;
	bool m_bTimedOut = false;
	bool m_bRunning = false;
	UINT_PTR m_nTimer = 0;
	static inline CScript* s_pScript = NULL;
};

HWND Item(UINT nID) { return ::GetDlgItem(CTestBindEmail::s_hWnd, nID); }
std::wstring ItemText(UINT nID) { return WindowText(Item(nID)); }
bool Enabled(UINT nID) { return ::IsWindowEnabled(Item(nID)) != FALSE; }
// Waits for the window to be visible, not just created, because the clicks are aimed at screen
// positions.
bool Shown() { return CTestBindEmail::s_hWnd != NULL && ::IsWindowVisible(CTestBindEmail::s_hWnd); }
void SetItemText(UINT nID, LPCWSTR pszText) { ::SetWindowTextW(Item(nID), pszText); }
void ClickItem(UINT nID)
{
	RECT rc;
	::GetWindowRect(Item(nID), &rc);
	// Aims at the middle of the control in screen coordinates. Steps do not rely on the click
	// having worked when this returns; the next step's condition waits for its effect.
	kivo_test::QueueClick({ (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 });
}
// GetFocus sees only windows of the calling thread, which is enough here because the steps run on
// the dialog's own thread.
bool Focused(UINT nID) { return ::GetFocus() == Item(nID); }

// The server's account store: the account, the codes of the addresses, and what else the
// case needs (JSON members after the codes).
std::string StoreJson(const std::string& strExtra)
{
	std::ostringstream s;
	s << "{\"accounts\": [{\"user_id\": " << USER_ID << ", \"game_id\": 800123, \"account\": \"duanyu\", "
	  << "\"email\": \"old@example.org\", \"password\": \"00\", \"nickname\": \"段誉\"}], "
	  << "\"email_codes\": {\"" << NEW_EMAIL_A << "\": \"" << CODE_A << "\"}";
	// The comma is written only together with extra members, since a trailing one would break the
	// JSON. With a fault member the text ends in the codes object, a comma, the fault object and
	// the closing brace.
	if (!strExtra.empty()) s << ", " << strExtra;
	s << "}";
	return s.str();
}

class BindEmail : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// A fatal failure in SetUp makes the framework skip the test body, so no dialog is opened
		// without a server.
		ASSERT_NE(0, Port(L"Bind")) << "the lobby server is missing (userpanel_peers fixture)";
		commons_test::Resources();
		mission_test::ResetOptions();
		UseServer(L"bind", Port(L"Bind"));
		WriteStore("");
		tagGlobalUserData* pUser = CGlobalUserInfo::GetInstance()->GetGlobalUserData();
		CGlobalUserInfo::GetInstance()->ResetUserInfoData();
		// The id and the pass are set after the reset, so that they are what the dialog finds when
		// it builds its requests.
		pUser->dwUserID = USER_ID;
		wcscpy(pUser->szLogonPass, L"TOKEN-5E1F");
		// The server appends to one log across the tests; the size noted here separates this
		// test's lines from the earlier ones. The log must not shrink while a test runs, because
		// substr throws when the mark lies past the end.
		m_nLogMark = ReadFile(PacketLogPath()).size();
		CTestBindEmail::s_hWnd = NULL;
	}
	void TearDown() override
	{
		// Keeps this test's user id and pass from reaching the next one.
		CGlobalUserInfo::GetInstance()->ResetUserInfoData();
	}

	// The only server of the list, and the last one used.
	void UseServer(LPCWSTR pszName, WORD wPort)
	{
		// Earlier entries are cleared first, so the dialog has exactly one server to try. A
		// refused connection then uses up the whole list at once.
		mission_test::CServerFiles::Clear();
		mission_test::CServerFiles::Entry(pszName, wPort, mission_test::Loopback());
		mission_test::CServerFiles::List({ pszName });
		mission_test::CServerFiles::DefaultServer(pszName);
		mission_test::CServerFiles::LastServer(pszName);
	}
	void WriteStore(const std::string& strExtra)
	{
		// Replaces the whole store; the stream is closed on return, so the text is on disk before
		// a dialog starts.
		std::ofstream out(StorePath().c_str(), std::ios::binary | std::ios::trunc);
		out << StoreJson(strExtra);
	}
	// The server's log since the test began.
	std::string NewLog() { return ReadFile(PacketLogPath()).substr(m_nLogMark); }
	bool LogHas(const std::string& piece) { return NewLog().find(piece) != std::string::npos; }

	// Runs the dialog with the steps; its result.
	INT_PTR Run(CTestBindEmail& Dialog, std::vector<CScript::Step> steps, bool* pTimedOut)
	{
		// The script must exist before DoModal, which returns only when the dialog has ended: it
		// is the modal loop that delivers the script's timer. Leaving the function kills the
		// timer.
		CScript Script(std::move(steps));
		INT_PTR nResult = Dialog.DoModal();
		*pTimedOut = Script.TimedOut();
		return nResult;
	}

	// The steps of a code request that the server answered with a sent code.
	std::vector<CScript::Step> CodeSent(CTestBindEmail& Dialog)
	{
		// The second step only waits, so steps appended by the caller start once the code has been
		// reported as sent. The lambda holds a reference to the dialog, which must outlive the
		// steps.
		return {
			{ [] { return Shown(); }, [] { SetItemText(IDC_BIND_EMAIL_ADDRESS, NEW_EMAIL); ClickItem(IDC_BIND_EMAIL_GET_CODE); } },
			{ [&Dialog] { return Dialog.HasMessage(CODE_SENT); }, [] {} },
		};
	}

	size_t m_nLogMark = 0;
};

// A plain test without the fixture: it needs neither the server nor a window.
TEST(BindEmailAddress, CheckTable)
{
	struct Case { const wchar_t* pszEmail; bool bAccepted; };
	const Case cases[] = {
		{ L"a@b.c", true },
		{ L"duan.yu@mail.example.org", true },
		{ L"a@b.c.d", true },
		{ L"", false },
		{ L"@b.c", false },             // the at sign first
		{ L"a@@b.c", false },           // two at signs
		{ L"a@b@c.d", false },
		{ L"a b@c.d", false },          // a blank
		{ L"a@b.c d", false },
		{ L"a\t@b.c", false },
		{ L"a@.c", false },             // the full stop right behind the at sign
		{ L"a@b.", false },             // ending with the full stop
		{ L"a@b.c.", false },           // the last full stop ends it
		{ L"a@b", false },              // no full stop after the at sign
		{ L"a.b@c", false },            // a full stop before the at sign only
		{ L"ab", false },
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.bAccepted, IsBindEmailAddress(c.pszEmail)) << testing::PrintToString(std::wstring(c.pszEmail));
}

// The step measures while the window exists and the checks follow after DoModal, when the window
// is gone. Everything needed later is therefore copied into locals.
TEST_F(BindEmail, ShapeTextsAndLimits)
{
	CTestBindEmail Dialog;
	CRect rcWindow;
	std::vector<CRect> Rects;
	std::vector<std::wstring> Texts;
	LRESULT nEmailLimit = 0, nCodeLimit = 0;
	LONG lCodeStyle = 0;
	// The start values make a step that never ran fail: -1 is not the expected 0, and no dark or
	// grey pixels are counted. 3 * 255 is the largest sum a pixel can have, so the first pixel
	// read can only keep or lower it.
	int nDarkLine1 = 0, nGreyLine2 = 0, nDarkEmpty = -1, nDarkestLine2 = 3 * 255;
	std::vector<CScript::Step> steps = {
		{ [] { return Shown(); }, [&] {
			::GetWindowRect(CTestBindEmail::s_hWnd, &rcWindow);
			// The order of the ids must match ExpectedRects and ExpectedTexts below.
			for (UINT nID : { 3101u, 3102u, 3103u, (UINT)IDOK, (UINT)IDCANCEL })
			{
				CRect rc;
				::GetWindowRect(Item(nID), &rc);
				// Turns screen positions into offsets from the window's corner, so the result does
				// not depend on where the window was placed.
				rc.OffsetRect(-rcWindow.left, -rcWindow.top);
				Rects.push_back(rc);
				Texts.push_back(ItemText(nID));
			}
			nEmailLimit = ::SendMessageW(Item(IDC_BIND_EMAIL_ADDRESS), EM_GETLIMITTEXT, 0, 0);
			nCodeLimit = ::SendMessageW(Item(IDC_BIND_EMAIL_CODE), EM_GETLIMITTEXT, 0, 0);
			lCodeStyle = ::GetWindowLongW(Item(IDC_BIND_EMAIL_CODE), GWL_STYLE);
			::RedrawWindow(CTestBindEmail::s_hWnd, NULL, NULL, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
			// The capture comes after a forced, immediate redraw of the window and its children,
			// so the pixel counts do not depend on pending paint messages.
			DibTarget Shot(rcWindow.Width(), rcWindow.Height());
			kivo_test::Capture(CTestBindEmail::s_hWnd, Shot);
			kivo_test::SaveBitmap(Shot, kivo_test::BesideProgram(L"bind_email_dialog.bmp"));
			// The skin's borders shift the client area inside the captured window, so client
			// positions get L and T added.
			const tagEncircleInfo& Insets = CSkinDialog::m_SkinAttribute.m_EncircleInfoClient;
			const int L = Insets.nLBorder, T = Insets.nTBorder;
			nDarkLine1 = nGreyLine2 = nDarkEmpty = 0;
			// Scans three bands of 200 by 14 pixels, 2800 each, starting 10, 30 and 118 pixels
			// below the client's top.
			for (int y = 0; y < 14; y++)
				for (int x = 0; x < 200; x++)
				{
					const COLORREF a = Shot.At(L + 12 + x, T + 10 + y), b = Shot.At(L + 12 + x, T + 30 + y);
					// Adds 1 for a pixel whose channels sum to less than 300. RGB(90, 90, 90)
					// gives 270 and counts as dark; RGB(110, 110, 110) gives 330 and does not.
					nDarkLine1 += GetRValue(a) + GetGValue(a) + GetBValue(a) < 3 * 100;
					// The grey line's text: darker than the ground, never as dark as the black line.
					const int nSum = GetRValue(b) + GetGValue(b) + GetBValue(b);
					// The limit here is 510, so a mid grey such as RGB(128, 128, 128) with its sum
					// of 384 counts as written, yet stays above the 300 that would make it black.
					nGreyLine2 += nSum < 3 * 170;
					nDarkestLine2 = std::min(nDarkestLine2, nSum);
					// Below the labels and above the buttons nothing is written.
					const COLORREF e = Shot.At(L + 12 + x, T + 118 + y);
					nDarkEmpty += GetRValue(e) + GetGValue(e) + GetBValue(e) < 3 * 100;
				}
			ClickItem(IDCANCEL);
		} },
	};
	bool bTimedOut = false;
	EXPECT_EQ(IDCANCEL, Run(Dialog, steps, &bTimedOut));
	EXPECT_FALSE(bTimedOut);
	const tagEncircleInfo& Insets = CSkinDialog::m_SkinAttribute.m_EncircleInfoClient;
	const int L = Insets.nLBorder, T = Insets.nTBorder, R = Insets.nRBorder, B = Insets.nBBorder;
	// A client area of 352 by 170, plus the skin's borders on each side.
	EXPECT_EQ(CSize(352 + L + R, 170 + T + B), rcWindow.Size());
	// The positions are client offsets plus the borders. The address field ends at 72 + 180 = 252,
	// 8 pixels before the code button at 260; that button and the postpone button both end at 344,
	// 8 pixels short of the client's right edge.
	const std::vector<CRect> ExpectedRects = {
		CRect(CPoint(L + 72, T + 58), CSize(180, 22)), CRect(CPoint(L + 260, T + 57), CSize(84, 24)),
		CRect(CPoint(L + 72, T + 92), CSize(100, 22)), CRect(CPoint(L + 178, T + 134), CSize(76, 26)),
		CRect(CPoint(L + 264, T + 134), CSize(80, 26)) };
	EXPECT_EQ(ExpectedRects, Rects);
	const std::vector<std::wstring> ExpectedTexts = { L"", L"获取验证码", L"", L"绑定", L"以后再说" };
	EXPECT_EQ(ExpectedTexts, Texts);
	EXPECT_EQ(64, nEmailLimit);
	EXPECT_EQ(6, nCodeLimit);
	EXPECT_NE(0, lCodeStyle & ES_NUMBER) << "digits only";
	// More than 20 of the 2800 pixels must be dark: enough to prove that text is there without
	// fixing its exact shape.
	EXPECT_LT(20, nDarkLine1) << "the first line in black";
	EXPECT_LT(20, nGreyLine2) << "the second line is written";
	EXPECT_LE(3 * 100, nDarkestLine2) << "the second line in grey, not black";
	EXPECT_EQ(0, nDarkEmpty);
}

TEST_F(BindEmail, CodeThenBindToSuccessUpdatesTheAccount)
{
	CTestBindEmail Dialog;
	// Filled in by the steps and checked after the dialog has closed; a step that never ran leaves
	// its flag false.
	bool bFocusOnEmail = false, bBusySeen = false, bCountdownAtSend = false;
	std::wstring strTitle;
	std::vector<CScript::Step> steps = {
		{ [] { return Shown(); }, [&] {
			bFocusOnEmail = Focused(IDC_BIND_EMAIL_ADDRESS);
			strTitle = WindowText(CTestBindEmail::s_hWnd);
			// Blanks around the address are trimmed.
			SetItemText(IDC_BIND_EMAIL_ADDRESS, L"  duan.yu@example.org ");
			ClickItem(IDC_BIND_EMAIL_GET_CODE);
		} },
		{ [&] { return Dialog.HasMessage(CODE_SENT); }, [&] {
			// The countdown starts at 60, but a tick may pass before this step looks, so anything
			// above 55 is accepted.
			bCountdownAtSend = Dialog.GetCountDown() > 55 && !Enabled(IDC_BIND_EMAIL_GET_CODE) &&
				ItemText(IDC_BIND_EMAIL_GET_CODE).find(L"秒后重发") != std::wstring::npos && Focused(IDC_BIND_EMAIL_CODE);
			SetItemText(IDC_BIND_EMAIL_CODE, CODE);
			ClickItem(IDOK);
		} },
		{ [&] { return Dialog.GetRequestMode() == BIND_MODE_BIND; }, [&] {
			bBusySeen = !Enabled(IDC_BIND_EMAIL_ADDRESS) && !Enabled(IDC_BIND_EMAIL_CODE) && !Enabled(IDOK);
		} },
	};
	bool bTimedOut = false;
	EXPECT_EQ(IDOK, Run(Dialog, steps, &bTimedOut));
	EXPECT_FALSE(bTimedOut);
	EXPECT_EQ(L"绑定邮箱", strTitle);
	EXPECT_TRUE(bFocusOnEmail);
	EXPECT_TRUE(bCountdownAtSend);
	(void)bBusySeen;   // the answer may come before the step looks
	// Fatal on a wrong count, because the lines below index both entries.
	ASSERT_EQ(2u, Dialog.m_Messages.size());
	EXPECT_EQ(64u, Dialog.m_Messages[0].uType);
	EXPECT_EQ(0u, Dialog.m_Messages[0].nElapse);
	EXPECT_EQ(L"邮箱绑定成功！", Dialog.m_Messages[1].strText);
	EXPECT_EQ(64u, Dialog.m_Messages[1].uType);
	EXPECT_EQ(60u, Dialog.m_Messages[1].nElapse);
	// Each request on a connection of its own, of its size; the account has the address now.
	EXPECT_TRUE(LogHas("recv main=1 sub=10 size=200")) << NewLog();
	EXPECT_TRUE(LogHas("recv main=3 sub=500 size=280")) << NewLog();
	EXPECT_TRUE(LogHas("bindemail user=4711 email=duan.yu@example.org result=0")) << NewLog();
	// Reads the store back from disk, which shows that the server changed the account and not only
	// that the dialog reported success.
	EXPECT_NE(std::string::npos, ReadFile(StorePath()).find("\"email\": \"duan.yu@example.org\""));
	EXPECT_EQ(std::string::npos, NewLog().find("TOKEN-5E1F")) << "the logon pass is not logged";
}

TEST_F(BindEmail, BindRefusedKeepsTheDialogOpenWithItsCountdown)
{
	struct Case { std::string strStore; const wchar_t* pszCode; const wchar_t* pszText; };
	// In the second case the server's own text must be shown unchanged. The third sets no refusal
	// at all: the code 111111 simply differs from the stored 482913.
	const Case cases[] = {
		{ "\"bind_refuse\": {\"code\": 7, \"text\": \"\"}", CODE, L"邮箱绑定失败，请稍后再试！" },
		{ "\"bind_refuse\": {\"code\": 8, \"text\": \"该邮箱已被其他帐号绑定！\"}", CODE, L"该邮箱已被其他帐号绑定！" },
		{ "", L"111111", L"验证码错误，请重新获取验证码！" },
	};
	for (const Case& c : cases)
	{
		WriteStore(c.strStore);
		CTestBindEmail Dialog;
		// The handle left by the previous case belongs to a destroyed window; without the reset
		// the first step could test that one.
		CTestBindEmail::s_hWnd = NULL;
		bool bStillCounting = false, bUsable = false, bFocusOnCode = false;
		// Each case first gets a code, so that the countdown is already running when the bind is
		// refused.
		std::vector<CScript::Step> steps = CodeSent(Dialog);
		// Needs no condition of its own, since the step before it has already waited for the code
		// message.
		steps.push_back({ [] { return true; }, [&] { SetItemText(IDC_BIND_EMAIL_CODE, c.pszCode); ClickItem(IDOK); } });
		steps.push_back({ [&] { return Dialog.HasMessage(c.pszText); }, [&] {
			bStillCounting = Dialog.GetCountDown() > 0 && !Enabled(IDC_BIND_EMAIL_GET_CODE);
			bUsable = Enabled(IDC_BIND_EMAIL_ADDRESS) && Enabled(IDC_BIND_EMAIL_CODE) && Enabled(IDOK) &&
				Dialog.GetRequestMode() == BIND_MODE_IDLE;
			bFocusOnCode = Focused(IDC_BIND_EMAIL_CODE);
			ClickItem(IDCANCEL);
		} });
		bool bTimedOut = false;
		EXPECT_EQ(IDCANCEL, Run(Dialog, steps, &bTimedOut)) << testing::PrintToString(std::wstring(c.pszText));
		EXPECT_FALSE(bTimedOut);
		EXPECT_TRUE(bStillCounting);
		EXPECT_TRUE(bUsable);
		EXPECT_TRUE(bFocusOnCode);
		ASSERT_FALSE(Dialog.m_Messages.empty());
		// The refusal is the last message; the one about the sent code comes before it.
		EXPECT_EQ(16u, Dialog.m_Messages.back().uType);
		EXPECT_EQ(60u, Dialog.m_Messages.back().nElapse);
	}
	EXPECT_NE(std::string::npos, ReadFile(StorePath()).find("\"email\": \"old@example.org\"")) << "no address was bound";
}

// The address asked for is neither the account's nor among the stored codes, so the server refuses
// it. No code went out, so there is nothing to wait for and the countdown must be at 0.
TEST_F(BindEmail, CodeRefusedOffersTheCodeButtonAgainAtOnce)
{
	CTestBindEmail Dialog;
	bool bOffered = false;
	std::vector<CScript::Step> steps = {
		{ [] { return Shown(); }, [] { SetItemText(IDC_BIND_EMAIL_ADDRESS, L"nobody@example.org"); ClickItem(IDC_BIND_EMAIL_GET_CODE); } },
		{ [&] { return !Dialog.m_Messages.empty(); }, [&] {
			bOffered = Dialog.GetCountDown() == 0 && Enabled(IDC_BIND_EMAIL_GET_CODE) &&
				ItemText(IDC_BIND_EMAIL_GET_CODE) == L"获取验证码";
			ClickItem(IDCANCEL);
		} },
	};
	bool bTimedOut = false;
	EXPECT_EQ(IDCANCEL, Run(Dialog, steps, &bTimedOut));
	EXPECT_FALSE(bTimedOut);
	EXPECT_TRUE(bOffered);
	ASSERT_EQ(1u, Dialog.m_Messages.size());
	EXPECT_EQ(L"该邮箱尚未绑定任何帐号！", Dialog.m_Messages[0].strText);
	EXPECT_EQ(16u, Dialog.m_Messages[0].uType);
}

TEST_F(BindEmail, CountdownTicksAndOffersTheCodeButtonAtItsEnd)
{
	CTestBindEmail Dialog;
	std::vector<std::wstring> Texts;
	// Notes the button's text only when it differs from the last one noted, so polling every 30
	// milliseconds leaves one entry per change.
	auto Note = [&] {
		const std::wstring s = ItemText(IDC_BIND_EMAIL_GET_CODE);
		if (Texts.empty() || Texts.back() != s) Texts.push_back(s);
	};
	std::vector<CScript::Step> steps = CodeSent(Dialog);
	// The condition itself notes the text, which is how 60 gets recorded while the step waits for
	// 59. Setting 2 then cuts the wait: the next tick shows 1, and the one after it reaches 0 and
	// brings the button's own text back.
	steps.push_back({ [&] { Note(); return ItemText(IDC_BIND_EMAIL_GET_CODE) == L"59秒后重发"; },
		[&] { Note(); Dialog.SetCountDown(2); } });
	// The first poll may still see 59, which Note drops as a repeat.
	steps.push_back({ [&] { Note(); return Enabled(IDC_BIND_EMAIL_GET_CODE); }, [&] { Note(); ClickItem(IDCANCEL); } });
	bool bTimedOut = false;
	EXPECT_EQ(IDCANCEL, Run(Dialog, steps, &bTimedOut));
	EXPECT_FALSE(bTimedOut);
	const std::vector<std::wstring> Expected = { L"60秒后重发", L"59秒后重发", L"1秒后重发", L"获取验证码" };
	EXPECT_EQ(Expected, Texts);
	EXPECT_EQ(0, Dialog.GetCountDown());
}

TEST_F(BindEmail, FieldChecksShowTheirMessageAndSendNothing)
{
	// nButton is the button clicked, nFocus the field that must hold the focus afterwards.
	struct Case { const wchar_t* pszEmail; const wchar_t* pszCode; UINT nButton; const wchar_t* pszText; UINT nFocus; };
	// The second case has a complete code, so only the address can be at fault. The code with
	// blanks around it is 8 characters long but 5 once trimmed, so it must be refused like the
	// plain 5-digit one.
	const Case cases[] = {
		{ L"duan.yu@example", L"", IDC_BIND_EMAIL_GET_CODE, L"请输入正确的邮箱地址！", IDC_BIND_EMAIL_ADDRESS },
		{ L"@example.org", CODE, IDOK, L"请输入正确的邮箱地址！", IDC_BIND_EMAIL_ADDRESS },
		{ NEW_EMAIL, L"48291", IDOK, L"请输入邮箱收到的 6 位验证码！", IDC_BIND_EMAIL_CODE },
		{ NEW_EMAIL, L"  48291 ", IDOK, L"请输入邮箱收到的 6 位验证码！", IDC_BIND_EMAIL_CODE },
		{ NEW_EMAIL, L"", IDOK, L"请输入邮箱收到的 6 位验证码！", IDC_BIND_EMAIL_CODE },
	};
	for (const Case& c : cases)
	{
		CTestBindEmail Dialog;
		CTestBindEmail::s_hWnd = NULL;
		bool bFocus = false, bIdle = false;
		std::vector<CScript::Step> steps = {
			{ [] { return Shown(); }, [&] {
				SetItemText(IDC_BIND_EMAIL_ADDRESS, c.pszEmail);
				SetItemText(IDC_BIND_EMAIL_CODE, c.pszCode);
				// Focus elsewhere first, so that the check's focus shows.
				::SetFocus(c.nFocus == IDC_BIND_EMAIL_CODE ? Item(IDC_BIND_EMAIL_ADDRESS) : Item(IDC_BIND_EMAIL_CODE));
				ClickItem(c.nButton);
			} },
			{ [&] { return !Dialog.m_Messages.empty(); }, [&] {
				bFocus = Focused(c.nFocus);
				// Both buttons must be usable again, and no countdown may have begun.
				bIdle = Dialog.GetRequestMode() == BIND_MODE_IDLE && Enabled(IDOK) && Enabled(IDC_BIND_EMAIL_GET_CODE);
				ClickItem(IDCANCEL);
			} },
		};
		bool bTimedOut = false;
		EXPECT_EQ(IDCANCEL, Run(Dialog, steps, &bTimedOut));
		EXPECT_FALSE(bTimedOut);
		ASSERT_EQ(1u, Dialog.m_Messages.size()) << testing::PrintToString(std::wstring(c.pszEmail));
		EXPECT_EQ(c.pszText, Dialog.m_Messages[0].strText);
		EXPECT_EQ(16u, Dialog.m_Messages[0].uType);
		EXPECT_EQ(0u, Dialog.m_Messages[0].nElapse);
		EXPECT_TRUE(bFocus) << testing::PrintToString(std::wstring(c.pszEmail));
		EXPECT_TRUE(bIdle);
	}
	// Covers the log of all the cases together, since the mark was set once in SetUp.
	EXPECT_EQ(std::string::npos, NewLog().find(" open")) << "no connection was made: " << NewLog();
}

TEST_F(BindEmail, ServerThatRefusesGivesTheLinkMessageAndTheDialogStaysUsable)
{
	// Replaces the server set up by the fixture, so the refusing port is the only one the dialog
	// can try.
	UseServer(L"refused", Port(L"Refuse"));
	CTestBindEmail Dialog;
	bool bUsable = false;
	std::vector<CScript::Step> steps = {
		{ [] { return Shown(); }, [] { SetItemText(IDC_BIND_EMAIL_ADDRESS, NEW_EMAIL); ClickItem(IDC_BIND_EMAIL_GET_CODE); } },
		{ [&] { return !Dialog.m_Messages.empty(); }, [&] {
			bUsable = Dialog.GetRequestMode() == BIND_MODE_IDLE && Enabled(IDC_BIND_EMAIL_GET_CODE) &&
				ItemText(IDC_BIND_EMAIL_GET_CODE) == L"获取验证码" && Enabled(IDC_BIND_EMAIL_ADDRESS) && Enabled(IDOK);
			ClickItem(IDCANCEL);
		} },
	};
	bool bTimedOut = false;
	EXPECT_EQ(IDCANCEL, Run(Dialog, steps, &bTimedOut));
	EXPECT_FALSE(bTimedOut);
	EXPECT_TRUE(bUsable);
	ASSERT_EQ(1u, Dialog.m_Messages.size());
	EXPECT_EQ(L"尝试了所有的服务器都无法成功连接服务器，请留意网站维护公告！", Dialog.m_Messages[0].strText);
	EXPECT_EQ(16u, Dialog.m_Messages[0].uType);
}

// Here the connection is made and then dropped by the server during the request, so the text
// differs from that of a server which cannot be reached.
TEST_F(BindEmail, ConnectionClosedDuringTheRequestGivesTheLostMessage)
{
	WriteStore("\"fault\": {\"sub\": 110, \"kind\": \"close\"}");
	CTestBindEmail Dialog;
	bool bUsable = false;
	std::vector<CScript::Step> steps = {
		{ [] { return Shown(); }, [] { SetItemText(IDC_BIND_EMAIL_ADDRESS, NEW_EMAIL); ClickItem(IDC_BIND_EMAIL_GET_CODE); } },
		{ [&] { return !Dialog.m_Messages.empty(); }, [&] {
			bUsable = Dialog.GetRequestMode() == BIND_MODE_IDLE && Enabled(IDC_BIND_EMAIL_GET_CODE) && Enabled(IDOK);
			ClickItem(IDCANCEL);
		} },
	};
	bool bTimedOut = false;
	EXPECT_EQ(IDCANCEL, Run(Dialog, steps, &bTimedOut));
	EXPECT_FALSE(bTimedOut);
	EXPECT_TRUE(bUsable);
	ASSERT_EQ(1u, Dialog.m_Messages.size());
	EXPECT_EQ(L"与服务器的连接中断，请稍后再试！", Dialog.m_Messages[0].strText);
	EXPECT_EQ(16u, Dialog.m_Messages[0].uType);
	// Proves that the server really dropped the connection at this request, so the message did not
	// come from some other failure.
	EXPECT_TRUE(LogHas("logon fault close sub=110")) << NewLog();
}

TEST_F(BindEmail, PostponingWhileTheCodeRequestRunsClosesTheDialog)
{
	// The server holds the answer back: the request is still running when the player postpones.
	WriteStore("\"fault\": {\"sub\": 110, \"kind\": \"silent\"}");
	CTestBindEmail Dialog;
	bool bBusy = false;
	std::vector<CScript::Step> steps = {
		{ [] { return Shown(); }, [] { SetItemText(IDC_BIND_EMAIL_ADDRESS, NEW_EMAIL); ClickItem(IDC_BIND_EMAIL_GET_CODE); } },
		{ [&] { return LogHas("logon fault silent sub=110"); }, [&] {
			// The step has waited for the server's log line, not for a fixed time, so the request
			// has certainly arrived and is still unanswered. Everything is disabled except
			// postponing.
			bBusy = Dialog.GetRequestMode() == BIND_MODE_CODE && ItemText(IDC_BIND_EMAIL_GET_CODE) == L"发送中..." &&
				!Enabled(IDC_BIND_EMAIL_GET_CODE) && !Enabled(IDC_BIND_EMAIL_ADDRESS) &&
				!Enabled(IDC_BIND_EMAIL_CODE) && !Enabled(IDOK) && Enabled(IDCANCEL);
			ClickItem(IDCANCEL);
		} },
	};
	bool bTimedOut = false;
	EXPECT_EQ(IDCANCEL, Run(Dialog, steps, &bTimedOut));
	EXPECT_FALSE(bTimedOut);
	EXPECT_TRUE(bBusy);
	// Giving up a running request is the player's own choice, so no message may appear.
	EXPECT_TRUE(Dialog.m_Messages.empty());
	EXPECT_FALSE(Dialog.GetActiveStatus()) << "the connection was given up";
	// The connection closes with the dialog.
	EXPECT_TRUE(Pump([&] { return NewLog().find(" closed") != std::string::npos; }, 5000)) << NewLog();
}

TEST_F(BindEmail, AtMostOneDialogAtATime)
{
	int nDialogs = -1;
	bool bOpenDuring = false;
	// ShowBindEmailDialog makes its own dialog and not the recording one, so s_hWnd stays NULL and
	// the window is found by its title.
	auto FindDialog = [] { return ::FindWindowW(NULL, L"绑定邮箱"); };
	std::vector<CScript::Step> steps = {
		{ [&] { HWND h = FindDialog(); return h != NULL && ::IsWindowVisible(h); }, [&] {
			bOpenDuring = CDlgBindEmail::IsDialogOpen();
			// A second offer while one is open returns at once and shows nothing.
			ShowBindEmailDialog(NULL);
			// Counts the top-level windows with this title; each search resumes behind the window
			// found last and ends with NULL.
			nDialogs = 0;
			HWND h = NULL;
			while ((h = ::FindWindowExW(NULL, h, NULL, L"绑定邮箱")) != NULL) ++nDialogs;
			// ClickItem works through s_hWnd and cannot be used here, so the button is taken from
			// the window found by title.
			HWND hCancel = ::GetDlgItem(FindDialog(), IDCANCEL);
			RECT rc;
			::GetWindowRect(hCancel, &rc);
			kivo_test::QueueClick({ (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 });
		} },
	};
	{
		// The inner block ends the script, and with it the timer, before the final checks.
		CScript Script(steps);
		ShowBindEmailDialog(NULL);
		EXPECT_FALSE(Script.TimedOut());
		// Shows that the dialog was closed by the step's click; a dialog that never opened would
		// leave the count at 0.
		EXPECT_EQ(1u, Script.StepsDone());
	}
	EXPECT_TRUE(bOpenDuring);
	EXPECT_EQ(1, nDialogs);
	// The open state must be cleared on closing, or no later offer could show the dialog.
	EXPECT_FALSE(CDlgBindEmail::IsDialogOpen());
	EXPECT_EQ(nullptr, FindDialog());
}

} // namespace

int main(int argc, char** argv)
{
	testing::InitGoogleTest(&argc, argv);
	CWinApp App(L"bind_email_test");
	CQXRegKey::SetMainKeyName(L"BindEmailTest");
	// The two globals live for the whole run, because the fixture and the dialog reach the user's
	// data through GetInstance.
	CParameterGlobal ParameterGlobal;
	CGlobalUserInfo GlobalUserInfo;
	WSADATA Data;
	// Sockets must be ready before the first test connects and are released after the last, so the
	// result is kept until the clean-up is done.
	WSAStartup(MAKEWORD(2, 2), &Data);
	int nResult = RUN_ALL_TESTS();
	WSACleanup();
	return nResult;
}
