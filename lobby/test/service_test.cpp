// The account service centre against the scripted lobby server's account services: each page
// to success and with a refusal (the page's boxes and the server's packet log), the sizes of
// the requests, the detailed data loaded into and saved from the page's fields, a connection
// that is refused or cut, the page switching and typing with real input; and the detailed data
// request and answer byte by byte.
#include <mission_test.h>
#include <DlgService.h>
#include <PlatformEvent.h>
#include <FieldText.h>
#include <QXRegKey.h>
#include <SkinRenderManager.h>
#include <SkinResourceManager.h>
#include <user_input.h>
#include <commons_ui_test.h>
#include <dib_target.h>
#include <screenshot.h>
#include <gtest/gtest.h>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

using mission_test::WorkFile;
using mission_test::LoggedPacket;
using mission_test::Utf8;
using mission_test::Digest;
using mission_test::ReadFile;

namespace {

// These ids, the account and the password go both into the server's store (Store::Json) and into
// the signed-in user's data (ServiceTest::SetUp). The two sides must agree, or the requests that
// carry them are refused.
const DWORD USER_ID = 4711;
const DWORD GAME_ID = 800123;
const WCHAR ACCOUNT_W[] = L"qiaofeng";
// Both passwords use lower-case letters and digits only, because Type sends key codes without
// Shift. A capital or a punctuation mark here would not arrive in the edit as written.
const WCHAR PASSWORD[] = L"xianglong18";
const WCHAR NEW_PASSWORD[] = L"dagou36zhang";
// PasswordEntriesCheckedBeforeAnythingIsSent repeats this text as a wide literal, as a logon pass
// that is not a digest. Change both together.
const char TOKEN[] = "TOKEN-5E1F";
const WCHAR SUCCESS_TEXT[] = L"操作成功！";
const WCHAR WRONG_TEXT[] = L"帐号或密码错误！";

WORD Port(LPCWSTR pszName)
{
	// A missing ini file or key gives the default 0, which SetUp takes as the sign that the server
	// fixture is not there.
	return WORD(GetPrivateProfileIntW(L"Ports", pszName, 0, WorkFile(L"account_peers\\ports.ini").c_str()));
}

std::wstring StorePath() { return WorkFile(L"account_peers\\server\\service_store.json"); }
std::wstring PacketLogPath() { return WorkFile(L"account_peers\\server\\packets.log"); }

// The skin managers of the program (neutral skin).
void SkinManagers()
{
	// Function statics: both managers are built on the first call, kept for the rest of the
	// process and not deleted, so every later SetUp can call this again at no cost. The lambda
	// makes the skin info part of the one-time construction.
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

// Dispatches as the lobby's loop does (PreTranslateMessage first) until the condition holds.
bool PumpUntil(const std::function<bool()>& condition, DWORD dwTimeOut = 15000)
{
	// A named function with this exact signature is needed because the kivo_test mouse helpers
	// take it as their way of dispatching messages while they wait. The result is false when the
	// time runs out, so callers assert on it.
	return commons_test::PumpUntil(condition, dwTimeOut);
}

// Waits until the input queue holds no more key or mouse messages (all handled).
bool InputDrained()
{
	// The high word of GetQueueStatus tells what is in the queue now; the low word would tell only
	// what was added since the last call. Checks that something did not happen call this first,
	// since they would otherwise pass before the keys were handled.
	return PumpUntil([] { return (::GetQueueStatus(QS_INPUT) >> 16) == 0 && !::GetInputState(); }, 5000);
}

// The boxes the pages showed.
struct Message
{
	std::wstring strText;
	UINT uType;
	// Tells the sources of a box apart in the checks: 60 for an answer of the server, 30 for a
	// connection refused or cut, 0 for a check made before anything is sent.
	UINT nElapse;
};
// Global because the pages call a plain function pointer that carries no object. SetUp empties it,
// and tests with several cases empty it again before each, since their waits look for a list that
// is no longer empty.
std::vector<Message> g_Messages;
int RecordMessage(CWnd*, LPCWSTR pszText, UINT uType, UINT nElapse)
{
	// Returns at once where a real box would run its own message loop, so the page's handler goes
	// on and the test regains control. The text is copied into the record, so the caller's buffer
	// may go away.
	g_Messages.push_back({ pszText, uType, nElapse });
	return IDOK;
}

// The password prompt of the binding page: the test's answer.
std::wstring g_strPrompt;
// False plays the player cancelling the prompt.
bool g_bPromptAnswer = true;
int g_nPrompts = 0;
bool AnswerPrompt(CWnd*, WCHAR szPassword[LEN_SERVICE_PASS])
{
	// Counted before the answer is given, so a cancelled prompt counts too. The password is also
	// written when the answer is false; a page that sent it anyway would show up in the packet
	// log. The array parameter is really a pointer, hence the explicit length.
	++g_nPrompts;
	CopyFieldText(szPassword, LEN_SERVICE_PASS, g_strPrompt.c_str());
	return g_bPromptAnswer;
}

// A window registered for the platform events: how many of event 3 came, and how many boxes
// had been shown when each came.
class CEventWindow : public CWnd
{
public:
	CEventWindow()
	{
		// The popup is created without WS_VISIBLE and so does not cover the centre or take its
		// clicks. The window must exist before it is registered, because the registration takes
		// its handle.
		CreateEx(0, AfxRegisterWndClass(0), L"events", WS_POPUP, CRect(0, 0, 1, 1), NULL, 0);
		CPlatformEvent::GetInstance()->RegisterEventWnd(GetSafeHwnd());
	}
	~CEventWindow()
	{
		// Unregister first: after DestroyWindow the safe handle is NULL and the registration could
		// no longer be named.
		CPlatformEvent::GetInstance()->UnRegisterEventWnd(GetSafeHwnd());
		DestroyWindow();
	}
	// One entry per event, holding the size of g_Messages at that moment. An entry of 0 proves
	// that the event came before the first box; the length of the vector is the number of events.
	std::vector<size_t> m_BoxesAtEvent;

protected:
	virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
	{
		if (message == WM_PLATFORM_EVENT && wParam == EVENT_USER_INFO_UPDATE)
		{
			// The size is taken while the event is being handled, so the order of event and box is
			// kept even though the test looks at both much later.
			m_BoxesAtEvent.push_back(g_Messages.size());
			return 0;
		}
		return CWnd::WindowProc(message, wParam, lParam);
	}
};

// The centre as a test can reach into it.
class CTestDlgService : public CDlgService
{
public:
	// The pages are members the tests cannot name from outside; a derived class hands out
	// references to them. The references live only as long as the centre, which the next
	// OpenCentre destroys.
	CDlgServiceAccounts& Accounts() { return m_DlgServiceAccounts; }
	CDlgServiceIndividual& Individual() { return m_DlgServiceIndividual; }
	CDlgServiceMachine& Machine() { return m_DlgServiceMachine; }
	CDlgServicePassword& Password() { return m_DlgServicePassword; }
};

// The server's account store, written as JSON.
struct Store
{
	// Must be a complete JSON object, since it is inserted without quotes.
	std::string strIndividual = "{}";      // block type -> text
	std::string strExtra;                  // further keys, each with a leading comma
	std::string strPassToken = TOKEN;

	std::string Json() const
	{
		// Nothing is escaped, so every text put in must already be valid inside JSON. The password
		// goes in as its digest, the form the user's data holds too. strExtra follows the closing
		// bracket of the accounts: with `, "service_success": ""` the result is `{"accounts":
		// [...], "service_success": ""}`.
		std::ostringstream s;
		s << "{\"accounts\": [{\"user_id\": " << USER_ID << ", \"game_id\": " << GAME_ID
		  << ", \"account\": \"qiaofeng\", \"password\": \"" << Utf8(Digest(PASSWORD)) << "\", \"pass_token\": \""
		  << strPassToken << "\", \"moor\": 0, \"underwrite\": \"降龙十八掌\", \"individual\": " << strIndividual
		  << "}]" << strExtra << "}";
		return s.str();
	}
};

class ServiceTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// A fatal failure in SetUp skips the test body but still runs TearDown, which therefore
		// has to cope with a centre and an event window that were not created.
		ASSERT_NE(0, Port(L"Service")) << "the lobby server is missing (account_peers fixture)";
		SkinManagers();
		mission_test::ResetOptions();
		mission_test::ClearTrace();
		// Three names for three ports of the fixture: one that serves, one for a refused
		// connection and one for a connection that is closed. Tests choose between them by name
		// through UseServer.
		m_Files.Entry(L"service", Port(L"Service"), mission_test::Loopback());
		m_Files.Entry(L"refused", Port(L"Refuse"), mission_test::Loopback());
		m_Files.Entry(L"closing", Port(L"Close"), mission_test::Loopback());
		UseServer(L"service");
		WriteStore();
		// The packet log is shared by all tests and keeps growing. Remembering its size here lets
		// Received and LogHas look only at what this test caused.
		m_nLogMark = ReadFile(PacketLogPath()).size();

		CGlobalUserInfo::GetInstance()->ResetUserInfoData();
		// Filled after the reset, which would otherwise undo it. Account, ids, digest and
		// signature match what Store::Json writes; the password page compares the old password
		// entered with szLogonPass.
		tagGlobalUserData* pUser = CGlobalUserInfo::GetInstance()->GetGlobalUserData();
		pUser->dwUserID = USER_ID;
		pUser->dwGameID = GAME_ID;
		CopyFieldText(pUser->szAccounts, ACCOUNT_W);
		CopyFieldText(pUser->szLogonPass, Digest(PASSWORD).c_str());
		CopyFieldText(pUser->szUnderWrite, L"降龙十八掌");
		pUser->cbGender = 1;
		pUser->cbMoorMachine = 0;
		CParameterGlobal::GetInstance()->m_bRemberPassword = false;

		g_Messages.clear();
		// Static hooks, so they hold for every centre opened later. Both are set for each test
		// because one test puts the real password prompt in place and leaves it there.
		CDlgServiceItem::s_pfnShowMessage = RecordMessage;
		g_strPrompt = PASSWORD;
		g_bPromptAnswer = true;
		g_nPrompts = 0;
		CDlgServiceMachine::s_pfnPasswordPrompt = AnswerPrompt;
		m_pEvents.reset(new CEventWindow);
	}

	void TearDown() override
	{
		// The centre goes first, while the event window is still registered, so nothing it does
		// while closing can meet a window that is gone.
		CloseCentre();
		m_pEvents.reset();
		mission_test::ResetOptions();
	}

	void UseServer(LPCWSTR pszName)
	{
		// The chosen name becomes both the whole list and the default, so a request has no other
		// server to fall back on. The ports stay as SetUp entered them.
		m_Files.List({ pszName });
		m_Files.DefaultServer(pszName);
	}

	void WriteStore()
	{
		// The old content is dropped, including whatever the server saved. The stream closes at
		// the end of this function, so the file is complete before a request goes out. Tests also
		// call this with the centre open, to change how the next request is answered.
		std::ofstream out(StorePath().c_str(), std::ios::binary | std::ios::trunc);
		out << m_Store.Json();
	}

	std::string StoreText() { return ReadFile(StorePath()); }

	// The centre on the screen, modeless, showing the page.
	CTestDlgService& OpenCentre(BYTE cbPage = SERVICE_PAGE_ACCOUNTS)
	{
		// Destroys the centre of an earlier call, so references to that centre and its pages are
		// dead from here on. The page is chosen before Create, which builds it. A modeless window
		// leaves the message loop to the test, and the foreground is needed for real mouse and key
		// input. Create is checked with EXPECT because ASSERT cannot be used in a function that
		// returns a value.
		CloseCentre();
		m_pCentre.reset(new CTestDlgService);
		m_pCentre->SetInitialPage(cbPage);
		EXPECT_TRUE(m_pCentre->Create(IDD_DLG_SERVICE, NULL));
		m_pCentre->ShowWindow(SW_SHOW);
		m_pCentre->SetForegroundWindow();
		m_pCentre->UpdateWindow();
		return *m_pCentre;
	}

	void CloseCentre()
	{
		// The window is destroyed while the object is still a whole CTestDlgService, so the
		// handlers of the derived classes still run; from the base destructor they would not.
		// Calling this with no centre, or twice, does nothing.
		if (m_pCentre && m_pCentre->GetSafeHwnd() != NULL) m_pCentre->DestroyWindow();
		m_pCentre.reset();
	}

	CTestDlgService& Centre() { return *m_pCentre; }

	// Waits until the page's request ended.
	bool WaitIdle(CDlgServiceItem& Page, DWORD dwTimeOut = 15000)
	{
		// The page is captured by reference and must outlive the wait, so do not reopen the centre
		// from a condition.
		return PumpUntil([&] { return !Page.IsRequestPending(); }, dwTimeOut);
	}

	// Waits until the server logged that many packets of main 3 and sub received, then the
	// packets.
	std::vector<LoggedPacket> Received(int nSub) const
	{
		// Reads the log as it stands, from m_nLogMark on, and does not pump messages. Callers
		// first wait for the page to finish; by then the server has logged the request it
		// answered.
		std::vector<LoggedPacket> Found;
		for (const LoggedPacket& p : mission_test::LoggedPackets(PacketLogPath(), m_nLogMark))
			if (p.strWay == "recv" && p.nMain == GP_MAIN_USER_SERVICE && p.nSub == nSub) Found.push_back(p);
		return Found;
	}

	bool LogHas(const std::string& strPiece) const
	{
		// Searching from the mark keeps lines of earlier tests from matching. A log that has not
		// grown since the mark gives false.
		std::string text = ReadFile(PacketLogPath());
		return text.size() > m_nLogMark && text.find(strPiece, m_nLogMark) != std::string::npos;
	}

	// A click in the middle of a tree item of the centre, by the input queue.
	void ClickTreeItem(BYTE cbPage)
	{
		CTreeCtrl& Tree = Centre().GetServiceTree();
		// The items are found by their data, the page number, not by their text, and only the top
		// level is walked. An ASSERT or FAIL here leaves just this helper; the caller notices
		// because the page does not change.
		for (HTREEITEM hItem = Tree.GetRootItem(); hItem != NULL; hItem = Tree.GetNextSiblingItem(hItem))
		{
			if (Tree.GetItemData(hItem) != cbPage) continue;
			CRect rcItem;
			// TRUE asks for the rectangle of the label alone, so the click hits the text and not
			// the empty rest of the row.
			ASSERT_TRUE(Tree.GetItemRect(hItem, &rcItem, TRUE));
			kivo_test::MoveMouse(kivo_test::ScreenPoint(Tree.GetSafeHwnd(), rcItem.CenterPoint().x, rcItem.CenterPoint().y), PumpUntil);
			kivo_test::Click(kivo_test::ScreenPoint(Tree.GetSafeHwnd(), rcItem.CenterPoint().x, rcItem.CenterPoint().y), PumpUntil);
			return;
		}
		FAIL() << "no tree item for page " << int(cbPage);
	}

	void ClickControl(CWnd& Page, UINT nID)
	{
		// The click goes to the middle of the client area through the real input queue, so the
		// control must be visible and not covered. A control that does not exist fails here and no
		// click is sent.
		CWnd* pItem = Page.GetDlgItem(nID);
		ASSERT_NE(nullptr, pItem);
		CRect rc;
		pItem->GetClientRect(&rc);
		kivo_test::Click(kivo_test::ScreenPoint(pItem->GetSafeHwnd(), rc.CenterPoint().x, rc.CenterPoint().y), PumpUntil);
	}

	// Letters and digits typed by the input queue into the focused window.
	static void Type(const std::wstring& strText)
	{
		// Virtual-key codes of letters equal their capitals and those of digits equal the digits,
		// so L'k' is sent as 'K' and, without Shift, arrives as k. Other characters have no such
		// mapping here.
		std::vector<WORD> Keys;
		for (WCHAR ch : strText) Keys.push_back(WORD(iswalpha(ch) ? towupper(ch) : ch));
		kivo_test::SendKeys(Keys);
	}

	std::wstring ItemText(CWnd& Page, UINT nID)
	{
		CString strText;
		Page.GetDlgItemText(nID, strText);
		return std::wstring(strText);
	}

	bool ItemEnabled(CWnd& Page, UINT nID)
	{
		// False for a control that does not exist as well as for a disabled one, so an expectation
		// of false does not prove that the control is there.
		CWnd* pItem = Page.GetDlgItem(nID);
		return pItem != NULL && pItem->IsWindowEnabled();
	}

	std::wstring ComboText(CWnd& Page, UINT nID)
	{
		CComboBox* pCombo = static_cast<CComboBox*>(Page.GetDlgItem(nID));
		if (pCombo == NULL || pCombo->GetCurSel() < 0) return L"<none>";
		CString strText;
		pCombo->GetLBText(pCombo->GetCurSel(), strText);
		return std::wstring(strText);
	}

	int ComboCount(CWnd& Page, UINT nID)
	{
		CComboBox* pCombo = static_cast<CComboBox*>(Page.GetDlgItem(nID));
		// -1 for a missing combo box, so that an expected count of 0 really means an empty list.
		return pCombo != NULL ? pCombo->GetCount() : -1;
	}

	bool SelectCombo(CWnd& Page, UINT nID, LPCWSTR pszText)
	{
		CComboBox* pCombo = static_cast<CComboBox*>(Page.GetDlgItem(nID));
		if (pCombo == NULL) return false;
		// Compares whole entries from the start of the list. A name that is missing gives a
		// negative index and false, leaving the selection as it was.
		const int nItem = pCombo->FindStringExact(-1, pszText);
		if (nItem < 0) return false;
		pCombo->SetCurSel(nItem);
		// SetCurSel does not notify the parent as a player's choice would. Without this message
		// the page would not refill the lists that depend on this one.
		Page.SendMessage(WM_COMMAND, MAKEWPARAM(nID, CBN_SELCHANGE), reinterpret_cast<LPARAM>(pCombo->GetSafeHwnd()));
		return true;
	}

	void ExpectLastBox(const std::wstring& strText, UINT uType, UINT nElapse)
	{
		// ASSERT leaves this helper when there is no box, so back() is not called on an empty
		// vector. Only the newest box is looked at; tests that care about the number check it
		// themselves. The texts are compared as UTF-8 to keep failure output readable.
		ASSERT_FALSE(g_Messages.empty()) << "no box; expected " << Utf8(strText);
		EXPECT_EQ(Utf8(strText), Utf8(g_Messages.back().strText));
		EXPECT_EQ(uType, g_Messages.back().uType);
		EXPECT_EQ(nElapse, g_Messages.back().nElapse);
	}

	mission_test::CServerFiles m_Files;
	Store m_Store;
	// A byte offset into packets.log. Tests that run several cases move it forward before each, so
	// that exactly one packet can be expected every time.
	size_t m_nLogMark = 0;
	std::unique_ptr<CTestDlgService> m_pCentre;
	std::unique_ptr<CEventWindow> m_pEvents;
};

// Every block type of the detailed data, as the server's store holds them.
const char FULL_INDIVIDUAL[] =
	"{\"2\": \"kept two\", \"8\": \"kept8\", \"6\": \"010-62751234\", \"7\": \"13800138000\", \"4\": \"10001\", "
	"\"5\": \"qiao@example.org\", \"9\": \"杏子林1号\", \"11\": \"中国\", \"12\": \"浙江\", \"13\": \"杭州\", "
	"\"10\": \"310000\", \"14\": \"本科\", \"16\": \"qiao@msn.example\", \"15\": \"qiao.example.org\"}";

// A reference to the program's own record, the one the pages read and write, so setting a field
// here before OpenCentre changes what the page shows.
tagGlobalUserData& User() { return *CGlobalUserInfo::GetInstance()->GetGlobalUserData(); }
tagIndividualUserData& Individual() { return *CGlobalUserInfo::GetInstance()->GetIndividualUserData(); }

// ---------------------------------------------------------------------------------------------
// The centre: its pages, the tree and the keys.

TEST_F(ServiceTest, InitialPageCreatesOnlyThatPage)
{
	// The detailed data page is left out on purpose: opening it sends a query, and the last check
	// of this test expects none.
	struct PageCase { BYTE cbPage; LPCWSTR pszTree; LPCWSTR pszTitle; };
	const PageCase kCases[] = {
		{ SERVICE_PAGE_ACCOUNTS, L"基本资料", L"基本资料" },
		{ SERVICE_PAGE_MACHINE, L"主机绑定", L"主机绑定" },
		{ SERVICE_PAGE_PASSWORD, L"登录密码", L"登录密码" },
	};
	for (const PageCase& c : kCases)
	{
		SCOPED_TRACE(testing::Message() << "initial page " << int(c.cbPage));
		CTestDlgService& Dlg = OpenCentre(c.cbPage);
		CString strCaption;
		Dlg.GetWindowText(strCaption);
		EXPECT_EQ(std::wstring(L"用户服务"), std::wstring(strCaption));
		EXPECT_EQ(c.cbPage, Dlg.GetCurrentPage());
		HTREEITEM hSelected = Dlg.GetServiceTree().GetSelectedItem();
		ASSERT_NE(nullptr, hSelected);
		EXPECT_EQ(std::wstring(c.pszTree), std::wstring(Dlg.GetServiceTree().GetItemText(hSelected)));
		// The page objects exist from the start, but their windows are made when first shown, so
		// exactly one of the four may have a handle.
		for (BYTE p = 1; p <= 4; ++p)
		{
			CDlgServiceItem* pItem = Dlg.GetServiceItem(p);
			EXPECT_EQ(p == c.cbPage, pItem->GetSafeHwnd() != NULL) << "page " << int(p);
		}
		CDlgServiceItem* pShown = Dlg.GetServiceItem(c.cbPage);
		CString strTitle;
		pShown->GetWindowText(strTitle);
		EXPECT_EQ(std::wstring(c.pszTitle), std::wstring(strTitle));
		EXPECT_TRUE(pShown->IsWindowVisible());

		// The client area is 535 x 358 inside the frame borders, the page at its place.
		const tagEncircleInfo& Frame = CSkinDialog::m_SkinAttribute.m_EncircleInfoFrame;
		CRect rcWindow, rcPage;
		Dlg.GetWindowRect(&rcWindow);
		// The frame is drawn inside the client area, so the borders count in the window's size and
		// again in the page's client position below: the page starts 114 pixels right of the left
		// border and 10 below the top one.
		EXPECT_EQ(535 + Frame.nLBorder + Frame.nRBorder, rcWindow.Width());
		EXPECT_EQ(358 + Frame.nTBorder + Frame.nBBorder, rcWindow.Height());
		pShown->GetWindowRect(&rcPage);
		Dlg.ScreenToClient(&rcPage);
		EXPECT_EQ(Frame.nLBorder + 114, rcPage.left);
		EXPECT_EQ(Frame.nTBorder + 10, rcPage.top);
		EXPECT_EQ(315, rcPage.Height());
	}
	// Nothing was asked of the server by opening these pages.
	EXPECT_TRUE(Received(GP_SUB_QUERY_INDIVIDUAL).empty());
}

TEST_F(ServiceTest, TreeClicksSwitchPagesAndKeepTheirWindows)
{
	CTestDlgService& Dlg = OpenCentre(SERVICE_PAGE_ACCOUNTS);
	// The handle is kept to prove later that switching back shows the same window and does not
	// make a new one, which would lose what was typed.
	HWND hAccounts = Dlg.Accounts().GetSafeHwnd();
	ASSERT_NE(nullptr, hAccounts);

	ClickTreeItem(SERVICE_PAGE_MACHINE);
	ASSERT_TRUE(PumpUntil([&] { return Dlg.GetCurrentPage() == SERVICE_PAGE_MACHINE; }, 5000));
	ASSERT_NE(nullptr, Dlg.Machine().GetSafeHwnd());
	EXPECT_TRUE(Dlg.Machine().IsWindowVisible());
	EXPECT_FALSE(Dlg.Accounts().IsWindowVisible());
	HWND hMachine = Dlg.Machine().GetSafeHwnd();

	ClickTreeItem(SERVICE_PAGE_PASSWORD);
	ASSERT_TRUE(PumpUntil([&] { return Dlg.GetCurrentPage() == SERVICE_PAGE_PASSWORD; }, 5000));
	EXPECT_TRUE(Dlg.Password().IsWindowVisible());
	EXPECT_FALSE(Dlg.Machine().IsWindowVisible());

	// Back to the earlier pages: the same windows again, shown alone; no request went out.
	ClickTreeItem(SERVICE_PAGE_ACCOUNTS);
	ASSERT_TRUE(PumpUntil([&] { return Dlg.GetCurrentPage() == SERVICE_PAGE_ACCOUNTS; }, 5000));
	EXPECT_EQ(hAccounts, Dlg.Accounts().GetSafeHwnd());
	EXPECT_TRUE(Dlg.Accounts().IsWindowVisible());
	EXPECT_FALSE(Dlg.Password().IsWindowVisible());
	ClickTreeItem(SERVICE_PAGE_MACHINE);
	ASSERT_TRUE(PumpUntil([&] { return Dlg.GetCurrentPage() == SERVICE_PAGE_MACHINE; }, 5000));
	EXPECT_EQ(hMachine, Dlg.Machine().GetSafeHwnd());
	// The page that was not clicked still has no window, so it cannot have sent its query; and
	// showing the binding page alone does not ask for the password.
	EXPECT_EQ(nullptr, Dlg.Individual().GetSafeHwnd());
	EXPECT_EQ(0, g_nPrompts);

	// Escape on the tree and on a page closes nothing.
	Dlg.GetServiceTree().SetFocus();
	kivo_test::PressKey(VK_ESCAPE);
	Dlg.Machine().GetDlgItem(IDOK)->SetFocus();
	kivo_test::PressKey(VK_ESCAPE);
	// Without this wait the checks below would run before the Escape keys were dispatched and
	// would pass whatever the keys did.
	ASSERT_TRUE(InputDrained());
	EXPECT_TRUE(::IsWindow(Dlg.GetSafeHwnd()));
	EXPECT_TRUE(Dlg.IsWindowVisible());
	EXPECT_TRUE(Dlg.Machine().IsWindowVisible());

	// A page number outside 1-4 changes nothing.
	Dlg.ShowServiceItem(7);
	EXPECT_TRUE(Dlg.Machine().IsWindowVisible());
}

TEST_F(ServiceTest, FramesDrawnAroundTheTreeAndThePages)
{
	m_Store.strIndividual = FULL_INDIVIDUAL;
	WriteStore();
	CTestDlgService& Dlg = OpenCentre(SERVICE_PAGE_INDIVIDUAL);
	// Waiting for the record to carry the user's id, and for the request to end, means that the
	// page has its data and is enabled before the picture is taken.
	ASSERT_TRUE(PumpUntil([&] { return Individual().dwUserID == USER_ID && !Dlg.Individual().IsRequestPending(); }));
	// Paints everything now, children included, so that the capture does not depend on paint
	// messages still waiting.
	Dlg.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);

	CRect rcClient;
	Dlg.GetClientRect(&rcClient);
	DibTarget Shot(rcClient.Width(), rcClient.Height());
	kivo_test::CaptureClient(Dlg.GetSafeHwnd(), Shot);
	kivo_test::SaveBitmap(Shot, kivo_test::BesideProgram(L"service_centre.bmp"));

	const COLORREF crFrame = RGB(15, 119, 148);
	CRect rcTree;
	Dlg.GetServiceTree().GetWindowRect(&rcTree);
	Dlg.ScreenToClient(&rcTree);
	// The white-filled frame around the tree, 1 pixel left and right, 5 above and below.
	EXPECT_EQ(crFrame, Shot.At(rcTree.left - 1, rcTree.top + 20));
	// The right and bottom of a CRect lie one past the last pixel: rcTree.right is already the
	// first column outside the tree, as left - 1 is on the other side, and bottom + 4 is the fifth
	// row below it, matching top - 5.
	EXPECT_EQ(crFrame, Shot.At(rcTree.right, rcTree.top + 20));
	EXPECT_EQ(crFrame, Shot.At(rcTree.left + 20, rcTree.top - 5));
	EXPECT_EQ(crFrame, Shot.At(rcTree.left + 20, rcTree.bottom + 4));
	EXPECT_EQ(RGB(255, 255, 255), Shot.At(rcTree.left + 20, rcTree.top - 3));

	// The page: its frame from (0, 6), the two inner boxes, the background between.
	CRect rcPage;
	Dlg.Individual().GetWindowRect(&rcPage);
	Dlg.ScreenToClient(&rcPage);
	const COLORREF crBack = CSkinDialog::m_SkinAttribute.m_crBackGround;
	EXPECT_EQ(crFrame, Shot.At(rcPage.left, rcPage.top + 150));
	EXPECT_EQ(crFrame, Shot.At(rcPage.right - 1, rcPage.top + 150));
	EXPECT_EQ(crFrame, Shot.At(rcPage.left + 200, rcPage.bottom - 1));
	EXPECT_EQ(crFrame, Shot.At(rcPage.left + 10, rcPage.top + 50));
	EXPECT_EQ(crFrame, Shot.At(rcPage.left + 10, rcPage.top + 180));
	// Column 5 lies between the page's outer frame in column 0 and the left edge of the inner
	// boxes in column 10, so it has to show the background.
	EXPECT_EQ(crBack, Shot.At(rcPage.left + 5, rcPage.top + 150));
	EXPECT_EQ(crBack, Shot.At(rcPage.left + 5, rcPage.top + 92));
}

// ---------------------------------------------------------------------------------------------
// Basic data.

TEST_F(ServiceTest, BasicDataShowsTheSignedInUser)
{
	struct GenderCase { BYTE cbGender; LPCWSTR pszShown; };
	// 1 and 0 select an entry; 2 stands for any value the list does not know and must select
	// nothing.
	const GenderCase kCases[] = { { 1, L"男" }, { 0, L"女" }, { 2, L"<none>" } };
	for (const GenderCase& c : kCases)
	{
		SCOPED_TRACE(testing::Message() << "gender " << int(c.cbGender));
		// Set before the centre is reopened, since the page takes its values from the user's data
		// when it opens.
		User().cbGender = c.cbGender;
		CTestDlgService& Dlg = OpenCentre(SERVICE_PAGE_ACCOUNTS);
		CDlgServiceAccounts& Page = Dlg.Accounts();
		EXPECT_EQ(std::wstring(ACCOUNT_W), ItemText(Page, IDC_SERVICE_ACCOUNTS));
		EXPECT_EQ(std::wstring(L"800123"), ItemText(Page, IDC_SERVICE_GAME_ID));
		EXPECT_EQ(std::wstring(L"降龙十八掌"), ItemText(Page, IDC_SERVICE_UNDER_WRITE));
		EXPECT_EQ(Utf8(c.pszShown), Utf8(ComboText(Page, IDC_SERVICE_GENDER)));
		EXPECT_FALSE(ItemEnabled(Page, IDC_SERVICE_ACCOUNTS));
		EXPECT_FALSE(ItemEnabled(Page, IDC_SERVICE_GAME_ID));
		EXPECT_FALSE(ItemEnabled(Page, IDC_SERVICE_GENDER));
		EXPECT_TRUE(ItemEnabled(Page, IDC_SERVICE_UNDER_WRITE));
	}
}

TEST_F(ServiceTest, SignatureTypedIsCutAndSavedWithTheRequestSize)
{
	CTestDlgService& Dlg = OpenCentre(SERVICE_PAGE_ACCOUNTS);
	CDlgServiceAccounts& Page = Dlg.Accounts();
	CWnd* pEdit = Page.GetDlgItem(IDC_SERVICE_UNDER_WRITE);
	pEdit->SetWindowText(L"");
	ClickControl(Page, IDC_SERVICE_UNDER_WRITE);
	ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == pEdit->GetSafeHwnd(); }, 3000));
	// Nine more than the edit takes. The wait below ends as soon as 31 have arrived, while keys
	// may still be queued; the second check after InputDrained proves that the remaining nine
	// changed nothing.
	Type(std::wstring(40, L'k'));
	ASSERT_TRUE(PumpUntil([&] { return ItemText(Page, IDC_SERVICE_UNDER_WRITE).size() == 31; }, 5000))
		<< "typed: " << ItemText(Page, IDC_SERVICE_UNDER_WRITE).size();
	ASSERT_TRUE(InputDrained());
	EXPECT_EQ(31u, ItemText(Page, IDC_SERVICE_UNDER_WRITE).size()) << "the edit takes 31 characters";

	// Enter in the page is the page's own OK.
	kivo_test::PressKey(VK_RETURN);
	ASSERT_TRUE(PumpUntil([&] { return !g_Messages.empty(); }));
	ASSERT_TRUE(WaitIdle(Page));
	ExpectLastBox(SUCCESS_TEXT, MB_ICONINFORMATION, 60);
	EXPECT_EQ(std::wstring(31, L'k'), std::wstring(User().szUnderWrite));
	ASSERT_EQ(1u, m_pEvents->m_BoxesAtEvent.size()) << "event 3 once";
	// The page must change the user's data and send the event before it shows the box, because a
	// real box would hold up everything after it.
	EXPECT_EQ(0u, m_pEvents->m_BoxesAtEvent[0]) << "the event comes before the box";
	std::vector<LoggedPacket> Sent = Received(GP_SUB_MODIFY_UNDERWRITE);
	ASSERT_EQ(1u, Sent.size());
	// 72 bytes without any text, plus two for each character and no terminator: 31 characters make
	// 134.
	EXPECT_EQ(72 + 2 * 31, Sent[0].nSize);
	EXPECT_NE(std::string::npos, StoreText().find("\"underwrite\": \"" + std::string(31, 'k') + "\""));
	EXPECT_TRUE(ItemEnabled(Page, IDC_SERVICE_UNDER_WRITE));
	EXPECT_TRUE(ItemEnabled(Page, IDOK));
}

TEST_F(ServiceTest, SignatureSentTrimmedOrRefused)
{
	struct SignatureCase
	{
		std::wstring strTyped;
		bool bRefused;
		int nSize;
		std::wstring strStored;      // in the user's data afterwards
		std::wstring strBox;
		UINT uType;
	};
	// The sizes show that the text is trimmed before it is sent: three spaces leave 72 bytes, and
	// the four characters with spaces around them give 72 + 8 = 80. A refused text has been sent
	// in full, but the user's data keeps the old signature.
	const SignatureCase kCases[] = {
		{ L"   ", false, 72, L"", SUCCESS_TEXT, MB_ICONINFORMATION },
		{ L"  打狗棒法 ", false, 72 + 2 * 4, L"打狗棒法", SUCCESS_TEXT, MB_ICONINFORMATION },
		{ L"凌波微步", true, 72 + 2 * 4, L"降龙十八掌", L"签名含有禁用词语！", MB_ICONERROR },
		// A success with an empty text changes the data and shows no box.
		{ L"无字", false, 72 + 2 * 2, L"无字", L"", 0 },
	};
	for (const SignatureCase& c : kCases)
	{
		SCOPED_TRACE(Utf8(c.strTyped));
		m_Store.strExtra = c.bRefused ? ", \"service_refuse\": {\"sub\": 103, \"code\": 7, \"text\": \"签名含有禁用词语！\"}" : "";
		// Replaces the extra keys set just above, so a case without an expected box makes the
		// server succeed with an empty text.
		if (c.strBox.empty()) m_Store.strExtra = ", \"service_success\": \"\"";
		WriteStore();
		CopyFieldText(User().szUnderWrite, L"降龙十八掌");
		// The signature, the log mark and the boxes are set back for every case, so none depends
		// on the one before it.
		m_nLogMark = ReadFile(PacketLogPath()).size();
		g_Messages.clear();
		CTestDlgService& Dlg = OpenCentre(SERVICE_PAGE_ACCOUNTS);
		CDlgServiceAccounts& Page = Dlg.Accounts();
		Page.SetDlgItemText(IDC_SERVICE_UNDER_WRITE, c.strTyped.c_str());
		Page.SendMessage(WM_COMMAND, IDOK, 0);
		// SendMessage returns when the page's handler does. No answer can have been dispatched
		// yet, so the disabled state can be seen here.
		EXPECT_FALSE(ItemEnabled(Page, IDC_SERVICE_UNDER_WRITE)) << "disabled while the request runs";
		// Waits for the end of the request and not for a box, because the last case shows none.
		ASSERT_TRUE(PumpUntil([&] { return !Page.IsRequestPending(); }));
		if (c.strBox.empty()) { EXPECT_TRUE(g_Messages.empty()); }
		else { ExpectLastBox(c.strBox, c.uType, 60); }
		EXPECT_EQ(Utf8(c.strStored), Utf8(User().szUnderWrite));
		std::vector<LoggedPacket> Sent = Received(GP_SUB_MODIFY_UNDERWRITE);
		ASSERT_EQ(1u, Sent.size());
		EXPECT_EQ(c.nSize, Sent[0].nSize);
		EXPECT_EQ(c.bRefused, LogHas("account sub=103 refused"));
		EXPECT_TRUE(ItemEnabled(Page, IDC_SERVICE_UNDER_WRITE));
		EXPECT_TRUE(ItemEnabled(Page, IDOK));
	}
	// The event window lives through all four cases, so the three successes add up here.
	EXPECT_EQ(3u, m_pEvents->m_BoxesAtEvent.size()) << "event 3 after each success, none after the refusal";
}

// ---------------------------------------------------------------------------------------------
// Machine binding.

TEST_F(ServiceTest, BindThenUnbindInOneRun)
{
	CTestDlgService& Dlg = OpenCentre(SERVICE_PAGE_MACHINE);
	CDlgServiceMachine& Page = Dlg.Machine();
	EXPECT_EQ(std::wstring(L"绑定"), ItemText(Page, IDOK));
	EXPECT_EQ(1, Page.GetBindAction());

	struct Step { BYTE cbMoorAfter; LPCWSTR pszButtonAfter; const char* pszStored; };
	// The second step starts from the state the first one left, in the user's data and in the
	// store alike, so the order matters.
	const Step kSteps[] = { { 1, L"解绑", "\"moor\": 1" }, { 0, L"绑定", "\"moor\": 0" } };
	// The log mark is not moved between the steps, so the packets add up: one after the first
	// step, two after the second.
	size_t nSent = 0;
	for (const Step& s : kSteps)
	{
		SCOPED_TRACE(testing::Message() << "to moor " << int(s.cbMoorAfter));
		g_Messages.clear();
		ClickControl(Page, IDOK);
		ASSERT_TRUE(PumpUntil([&] { return !g_Messages.empty() && !Page.IsRequestPending(); }));
		ExpectLastBox(SUCCESS_TEXT, MB_ICONINFORMATION, 60);
		EXPECT_EQ(s.cbMoorAfter, User().cbMoorMachine);
		EXPECT_EQ(std::wstring(s.pszButtonAfter), ItemText(Page, IDOK));
		EXPECT_NE(std::string::npos, StoreText().find(s.pszStored));
		std::vector<LoggedPacket> Sent = Received(GP_SUB_BIND_MACHINE);
		ASSERT_EQ(++nSent, Sent.size());
		// Binding and unbinding have the same size.
		EXPECT_EQ(137, Sent.back().nSize);
		EXPECT_TRUE(ItemEnabled(Page, IDOK));
		EXPECT_TRUE(ItemEnabled(Page, IDC_SERVICE_REFRESH));
	}
	// Unbinding asks for the password as well.
	EXPECT_EQ(2, g_nPrompts);
	EXPECT_EQ(2u, m_pEvents->m_BoxesAtEvent.size());
}

TEST_F(ServiceTest, BindThroughThePasswordPromptTypedByTheInputQueue)
{
	// Puts the real prompt in place of AnswerPrompt; the next SetUp sets the hook back.
	CDlgServiceMachine::s_pfnPasswordPrompt = CDlgServiceMachine::DefaultPasswordPrompt;
	CTestDlgService& Dlg = OpenCentre(SERVICE_PAGE_MACHINE);
	CDlgServiceMachine& Page = Dlg.Machine();
	CWnd* pBind = Page.GetDlgItem(IDOK);
	CRect rcBind;
	pBind->GetClientRect(&rcBind);
	// Computed and approached beforehand, so that nothing has to be pumped between queuing the
	// click and queuing the keys. Pumping there would open the modal prompt before its keys were
	// in the queue.
	const POINT ptBind = kivo_test::ScreenPoint(pBind->GetSafeHwnd(), rcBind.CenterPoint().x, rcBind.CenterPoint().y);
	kivo_test::MoveMouse(ptBind, PumpUntil);
	// The click and the keys queued in one go: the prompt's own loop takes the keys. A password
	// too short is refused with the check's message and the prompt stays; the right one, typed
	// after clearing the edit, is sent as its digest (the server binds only with the right one).
	kivo_test::QueueClick(ptBind);
	// "abc" and Enter bring the refusal, three backspaces empty the edit again. The refusal's box
	// is recorded without stopping, so the following keys go on to the prompt's edit and not to a
	// message box.
	std::vector<WORD> Keys = { 'A', 'B', 'C', VK_RETURN, VK_BACK, VK_BACK, VK_BACK };
	for (WCHAR ch : std::wstring(PASSWORD)) Keys.push_back(WORD(iswalpha(ch) ? towupper(ch) : ch));
	Keys.push_back(VK_RETURN);
	kivo_test::SendKeys(Keys);
	// Two boxes are expected: the prompt's refusal of the short password, then the server's
	// success.
	ASSERT_TRUE(PumpUntil([&] { return g_Messages.size() >= 2 && !Page.IsRequestPending(); }));
	ASSERT_EQ(2u, g_Messages.size());
	EXPECT_EQ(UINT(MB_ICONERROR), g_Messages[0].uType);
	EXPECT_EQ(0u, g_Messages[0].nElapse);
	ExpectLastBox(SUCCESS_TEXT, MB_ICONINFORMATION, 60);
	EXPECT_EQ(1, User().cbMoorMachine);
	EXPECT_EQ(std::wstring(L"解绑"), ItemText(Page, IDOK));
	EXPECT_NE(std::string::npos, StoreText().find("\"moor\": 1"));
	EXPECT_EQ(1u, Received(GP_SUB_BIND_MACHINE).size());
}

TEST_F(ServiceTest, BindRefusedOrCancelled)
{
	CTestDlgService& Dlg = OpenCentre(SERVICE_PAGE_MACHINE);
	CDlgServiceMachine& Page = Dlg.Machine();

	// The prompt cancelled: nothing is sent.
	g_bPromptAnswer = false;
	// The prompt hook runs inside this call, so its effect can be checked right after it without
	// pumping.
	Page.SendMessage(WM_COMMAND, IDOK, 0);
	EXPECT_EQ(1, g_nPrompts);
	EXPECT_FALSE(Page.IsRequestPending());
	EXPECT_TRUE(ItemEnabled(Page, IDOK));

	// A wrong password: the server's refusal, the state unchanged.
	g_bPromptAnswer = true;
	// AnswerPrompt hands this over directly, and so the password reaches the server, whose refusal
	// is what is tested here.
	g_strPrompt = L"wrong-password";
	Page.SendMessage(WM_COMMAND, IDOK, 0);
	ASSERT_TRUE(PumpUntil([&] { return !g_Messages.empty() && !Page.IsRequestPending(); }));
	ExpectLastBox(WRONG_TEXT, MB_ICONERROR, 60);
	EXPECT_EQ(0, User().cbMoorMachine);
	EXPECT_EQ(1, Page.GetBindAction());
	EXPECT_EQ(std::wstring(L"绑定"), ItemText(Page, IDOK));
	EXPECT_TRUE(LogHas("account sub=100 refused"));
	// One packet in the whole test: the cancelled attempt sent none.
	EXPECT_EQ(1u, Received(GP_SUB_BIND_MACHINE).size());
	EXPECT_TRUE(m_pEvents->m_BoxesAtEvent.empty());
}

// ---------------------------------------------------------------------------------------------
// Logon password.

TEST_F(ServiceTest, PasswordEntriesCheckedBeforeAnythingIsSent)
{
	struct EntryCase
	{
		LPCWSTR pszLogonPass;          // NULL: the digest of PASSWORD
		LPCWSTR pszOld, pszNew, pszConfirm;
		LPCWSTR pszBox;                // NULL: the password check's own message
	};
	// Ordered like the checks themselves: the old password first, then new against confirmation,
	// then the rules for a new password, last the same password again. The row that repeats
	// PASSWORD must stay last, because the check after the loop looks at the fields it leaves.
	const EntryCase kCases[] = {
		{ NULL, L"", L"abcdef1", L"abcdef1", L"原帐号密码错误，请重新输入！" },
		{ NULL, L"xianglong19", L"abcdef1", L"abcdef1", L"原帐号密码错误，请重新输入！" },
		{ L"", PASSWORD, L"abcdef1", L"abcdef1", L"原帐号密码错误，请重新输入！" },
		{ L"TOKEN-5E1F", PASSWORD, L"abcdef1", L"abcdef1", L"原帐号密码错误，请重新输入！" },
		{ NULL, PASSWORD, L"abcdef1", L"abcdef2", L"两次输入的新帐号密码不一致，请重新输入！" },
		{ NULL, PASSWORD, L"abcde", L"abcde", NULL },
		{ NULL, PASSWORD, PASSWORD, PASSWORD, L"您所输入的新密码与原密码一致，请重新输入新密码！" },
	};
	CTestDlgService& Dlg = OpenCentre(SERVICE_PAGE_PASSWORD);
	CDlgServicePassword& Page = Dlg.Password();
	for (const EntryCase& c : kCases)
	{
		SCOPED_TRACE(testing::Message() << Utf8(c.pszOld) << " / " << Utf8(c.pszNew) << " / " << Utf8(c.pszConfirm));
		// The temporary string returned by Digest lives until the end of this whole statement, so
		// its c_str() is still valid while it is copied. Storing that pointer in a variable first
		// would leave it dangling.
		CopyFieldText(User().szLogonPass, c.pszLogonPass != NULL ? c.pszLogonPass : Digest(PASSWORD).c_str());
		g_Messages.clear();
		Page.GetOldPassword().GetPasswordEdit().SetWindowText(c.pszOld);
		Page.GetNewPassword().GetPasswordEdit().SetWindowText(c.pszNew);
		Page.GetConfirmPassword().GetPasswordEdit().SetWindowText(c.pszConfirm);
		// The checks run inside this call, so the box must be there at once; waiting would hide a
		// request sent by mistake.
		Page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SERVICE_PASSWORD_MODIFY, BN_CLICKED), 0);
		ASSERT_EQ(1u, g_Messages.size());
		// The password check's own wording is not fixed here; only the digit 6 is looked for in
		// its message about the five-character password.
		if (c.pszBox != NULL) { EXPECT_EQ(Utf8(c.pszBox), Utf8(g_Messages[0].strText)); }
		else { EXPECT_NE(std::wstring::npos, g_Messages[0].strText.find(L"6")); }
		EXPECT_EQ(UINT(MB_ICONERROR), g_Messages[0].uType);
		EXPECT_EQ(0u, g_Messages[0].nElapse);
		EXPECT_FALSE(Page.IsRequestPending());
	}
	// The same password twice clears new and confirmation.
	EXPECT_EQ(std::wstring(L""), ItemText(Page.GetNewPassword(), CPasswordControl::IDC_PASSWORD));
	EXPECT_EQ(std::wstring(L""), ItemText(Page.GetConfirmPassword(), CPasswordControl::IDC_PASSWORD));
	// An idle socket shows that no connection was even begun, which the empty packet log alone
	// would not prove.
	EXPECT_EQ(SOCKET_STATUS_IDLE, Page.GetServiceMission().GetSocketStatus()) << "no connection was asked for";
	EXPECT_TRUE(Received(GP_SUB_MODIFY_LOGON_PASS).empty());
}

TEST_F(ServiceTest, PasswordTypedWithEnterChangesTheLogonPass)
{
	struct RememberCase { bool bRemember; };
	const RememberCase kCases[] = { { false }, { true } };
	for (const RememberCase& c : kCases)
	{
		SCOPED_TRACE(testing::Message() << "remember " << c.bRemember);
		// The first round really changes the password in the store and in the user's data, so both
		// have to be set back before the second round can enter the old one again.
		WriteStore();
		CopyFieldText(User().szLogonPass, Digest(PASSWORD).c_str());
		CParameterGlobal::GetInstance()->m_bRemberPassword = c.bRemember;
		CQXRegKey Root;
		// Removes what the previous round remembered, then leaves a key with just the account
		// name. Password values found afterwards can then only come from this round's change.
		if (Root.OpenRegKey(L"", true)) Root.RecurseDeleteKey(L"UserInfo");
		CQXRegKey UserKey;
		ASSERT_TRUE(UserKey.OpenRegKey((L"UserInfo\\" + std::to_wstring(USER_ID)).c_str(), true));
		UserKey.WriteString(L"UserAccount", ACCOUNT_W);
		UserKey.CloseRegKey();
		m_nLogMark = ReadFile(PacketLogPath()).size();
		g_Messages.clear();

		CTestDlgService& Dlg = OpenCentre(SERVICE_PAGE_PASSWORD);
		CDlgServicePassword& Page = Dlg.Password();
		CWnd& Old = Page.GetOldPassword().GetPasswordEdit();
		CWnd& New = Page.GetNewPassword().GetPasswordEdit();
		CWnd& Confirm = Page.GetConfirmPassword().GetPasswordEdit();
		Old.SetFocus();
		ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == Old.GetSafeHwnd(); }, 3000));
		// Enter in an empty field stays there.
		kivo_test::PressKey(VK_RETURN);
		ASSERT_TRUE(InputDrained());
		EXPECT_EQ(Old.GetSafeHwnd(), ::GetFocus());
		Type(PASSWORD);
		kivo_test::PressKey(VK_RETURN);
		// Each field is typed into only once the focus has arrived there; keys sent earlier would
		// land in the field before.
		ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == New.GetSafeHwnd(); }, 5000));
		Type(NEW_PASSWORD);
		kivo_test::PressKey(VK_RETURN);
		ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == Confirm.GetSafeHwnd(); }, 5000));
		Type(NEW_PASSWORD);
		kivo_test::PressKey(VK_RETURN);
		ASSERT_TRUE(PumpUntil([&] { return !g_Messages.empty() && !Page.IsRequestPending(); }));
		ExpectLastBox(SUCCESS_TEXT, MB_ICONINFORMATION, 60);
		EXPECT_EQ(Digest(NEW_PASSWORD), std::wstring(User().szLogonPass));
		std::vector<LoggedPacket> Sent = Received(GP_SUB_MODIFY_LOGON_PASS);
		ASSERT_EQ(1u, Sent.size());
		EXPECT_EQ(136, Sent[0].nSize);
		EXPECT_NE(std::string::npos, StoreText().find(Utf8(Digest(NEW_PASSWORD))));
		// The fields are cleared, the focus back in the old password.
		EXPECT_EQ(std::wstring(L""), ItemText(Page.GetOldPassword(), CPasswordControl::IDC_PASSWORD));
		EXPECT_EQ(std::wstring(L""), ItemText(Page.GetConfirmPassword(), CPasswordControl::IDC_PASSWORD));
		EXPECT_EQ(Old.GetSafeHwnd(), ::GetFocus());
		EXPECT_TRUE(m_pEvents->m_BoxesAtEvent.empty()) << "the password page sends no event";
		// Neither the passwords nor their digests reach the server's log or the logon trace.
		const std::string strLog = ReadFile(PacketLogPath()) + ReadFile(WorkFile(L"LogonTrace.log"));
		for (const std::wstring& strSecret : { std::wstring(PASSWORD), std::wstring(NEW_PASSWORD), Digest(PASSWORD), Digest(NEW_PASSWORD) })
			EXPECT_EQ(std::string::npos, strLog.find(Utf8(strSecret)));

		// The remembered account: rewritten, protected, only when the player chose it.
		ASSERT_TRUE(UserKey.OpenRegKey((L"UserInfo\\" + std::to_wstring(USER_ID)).c_str(), false));
		DWORD dwType = REG_NONE, cbSize = 0;
		// With no buffer given, the call only tells whether the value exists, its type and its
		// size; cbSize is used below to make room for the content.
		const bool bPassword = RegQueryValueExW(UserKey, L"UserPassword", NULL, &dwType, NULL, &cbSize) == ERROR_SUCCESS;
		EXPECT_EQ(c.bRemember, bPassword);
		if (bPassword) { EXPECT_EQ(DWORD(REG_BINARY), dwType); }
		const bool bToken = RegQueryValueExW(UserKey, L"UserPassToken", NULL, &dwType, NULL, &cbSize) == ERROR_SUCCESS;
		EXPECT_EQ(c.bRemember, bToken);
		if (bToken)
		{
			EXPECT_EQ(DWORD(REG_BINARY), dwType);
			std::vector<BYTE> Blob(cbSize);
			RegQueryValueExW(UserKey, L"UserPassToken", NULL, &dwType, Blob.data(), &cbSize);
			DATA_BLOB In = { cbSize, Blob.data() }, Out = { 0, NULL };
			// Unprotecting works only on data that was protected with CryptProtectData, here for
			// the same Windows user. The result must include the terminating zero, since it is
			// read as a string, and its memory has to be given back with LocalFree.
			ASSERT_TRUE(CryptUnprotectData(&In, NULL, NULL, NULL, NULL, 0, &Out));
			EXPECT_EQ(Digest(NEW_PASSWORD), std::wstring(reinterpret_cast<LPCWSTR>(Out.pbData)));
			LocalFree(Out.pbData);
			const std::string strBlob(Blob.begin(), Blob.end());
			const std::wstring strDigest = Digest(NEW_PASSWORD);
			// Searches the raw value for the digest's UTF-16 bytes, two per character, to show
			// that the stored form does not contain it in plain.
			EXPECT_EQ(std::string::npos, strBlob.find(std::string(reinterpret_cast<const char*>(strDigest.c_str()), strDigest.size() * 2)));
		}
		UserKey.CloseRegKey();
	}
	CParameterGlobal::GetInstance()->m_bRemberPassword = false;
	CQXRegKey Root;
	if (Root.OpenRegKey(L"", true)) Root.RecurseDeleteKey(L"UserInfo");
}

TEST_F(ServiceTest, PasswordChangeRefusedClearsTheFields)
{
	m_Store.strExtra = ", \"service_refuse\": {\"sub\": 101, \"code\": 3, \"text\": \"密码修改过于频繁！\"}";
	WriteStore();
	CTestDlgService& Dlg = OpenCentre(SERVICE_PAGE_PASSWORD);
	CDlgServicePassword& Page = Dlg.Password();
	Page.GetOldPassword().GetPasswordEdit().SetWindowText(PASSWORD);
	Page.GetNewPassword().GetPasswordEdit().SetWindowText(NEW_PASSWORD);
	Page.GetConfirmPassword().GetPasswordEdit().SetWindowText(NEW_PASSWORD);
	Page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SERVICE_PASSWORD_MODIFY, BN_CLICKED), 0);
	EXPECT_FALSE(ItemEnabled(Page, IDC_SERVICE_PASSWORD_MODIFY));
	ASSERT_TRUE(PumpUntil([&] { return !g_Messages.empty() && !Page.IsRequestPending(); }));
	ExpectLastBox(L"密码修改过于频繁！", MB_ICONERROR, 60);
	// The local digest may change only after the server's success; otherwise the next request
	// would carry a password the server does not know.
	EXPECT_EQ(Digest(PASSWORD), std::wstring(User().szLogonPass));
	EXPECT_EQ(std::wstring(L""), ItemText(Page.GetOldPassword(), CPasswordControl::IDC_PASSWORD));
	EXPECT_EQ(std::wstring(L""), ItemText(Page.GetNewPassword(), CPasswordControl::IDC_PASSWORD));
	EXPECT_TRUE(ItemEnabled(Page, IDC_SERVICE_PASSWORD_MODIFY));
	EXPECT_TRUE(LogHas("account sub=101 refused"));
	EXPECT_EQ(std::string::npos, StoreText().find(Utf8(Digest(NEW_PASSWORD))));
}

// ---------------------------------------------------------------------------------------------
// A connection refused or cut: each page's box, the page usable again.

TEST_F(ServiceTest, ConnectionRefusedOrCutShowsThePageBox)
{
	struct FailureCase
	{
		LPCWSTR pszServer;
		std::string strFault;          // a store fault, or empty
		BYTE cbPage;
		LPCWSTR pszBox;
	};
	// The wording differs by page and by kind of failure, and on the password page even between
	// the two texts, so each row is spelled out. The faults name the sub command whose connection
	// the server closes: 103 signature, 100 binding, 101 password, 302 detailed data query.
	const FailureCase kCases[] = {
		{ L"refused", "", SERVICE_PAGE_ACCOUNTS, L"连接服务器超时，用户资料修改失败！" },
		{ L"closing", "", SERVICE_PAGE_ACCOUNTS, L"与服务器的连接异常断开了，用户资料修改失败！" },
		{ L"service", "{\"sub\": 103, \"kind\": \"close\"}", SERVICE_PAGE_ACCOUNTS, L"与服务器的连接异常断开了，用户资料修改失败！" },
		{ L"refused", "", SERVICE_PAGE_MACHINE, L"连接服务器超时，主机绑定失败！" },
		{ L"service", "{\"sub\": 100, \"kind\": \"close\"}", SERVICE_PAGE_MACHINE, L"与服务器的连接异常断开了，主机绑定失败！" },
		{ L"refused", "", SERVICE_PAGE_PASSWORD, L"连接服务器超时，密码修改失败！" },
		{ L"service", "{\"sub\": 101, \"kind\": \"close\"}", SERVICE_PAGE_PASSWORD, L"与服务器的连接异常断开了，用户密码修改失败！" },
		{ L"refused", "", SERVICE_PAGE_INDIVIDUAL, L"连接服务器超时，用户资料获取失败！" },
		{ L"service", "{\"sub\": 302, \"kind\": \"close\"}", SERVICE_PAGE_INDIVIDUAL, L"与服务器的连接异常断开了，用户资料获取失败！" },
	};
	for (const FailureCase& c : kCases)
	{
		SCOPED_TRACE(testing::Message() << Utf8(c.pszServer) << " " << c.strFault << " page " << int(c.cbPage));
		UseServer(c.pszServer);
		m_Store.strExtra = c.strFault.empty() ? "" : ", \"service_fault\": " + c.strFault;
		WriteStore();
		// A record that carries the user's id counts as loaded, and the detailed data page would
		// then open without a query. Clearing the id forces one.
		Individual().dwUserID = 0;
		g_Messages.clear();
		CTestDlgService& Dlg = OpenCentre(c.cbPage);
		CDlgServiceItem* pPage = Dlg.GetServiceItem(c.cbPage);
		// The detailed data page has no case because opening it has already sent its request.
		switch (c.cbPage)
		{
		case SERVICE_PAGE_ACCOUNTS:
			pPage->SendMessage(WM_COMMAND, IDOK, 0);
			break;
		case SERVICE_PAGE_MACHINE:
			pPage->SendMessage(WM_COMMAND, IDOK, 0);
			break;
		case SERVICE_PAGE_PASSWORD:
			Dlg.Password().GetOldPassword().GetPasswordEdit().SetWindowText(PASSWORD);
			Dlg.Password().GetNewPassword().GetPasswordEdit().SetWindowText(NEW_PASSWORD);
			Dlg.Password().GetConfirmPassword().GetPasswordEdit().SetWindowText(NEW_PASSWORD);
			pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SERVICE_PASSWORD_MODIFY, BN_CLICKED), 0);
			break;
		}
		ASSERT_TRUE(PumpUntil([&] { return !g_Messages.empty() && !pPage->IsRequestPending(); }, 30000));
		ExpectLastBox(c.pszBox, MB_ICONERROR, 30);
		// The password page is excused from the IDOK check because its button has an id of its
		// own, checked just below.
		EXPECT_TRUE(ItemEnabled(*pPage, IDOK) || c.cbPage == SERVICE_PAGE_PASSWORD);
		if (c.cbPage == SERVICE_PAGE_PASSWORD)
		{
			EXPECT_TRUE(ItemEnabled(*pPage, IDC_SERVICE_PASSWORD_MODIFY));
			EXPECT_EQ(std::wstring(L""), ItemText(Dlg.Password().GetOldPassword(), CPasswordControl::IDC_PASSWORD));
			EXPECT_EQ(Digest(PASSWORD), std::wstring(User().szLogonPass));
		}
		if (c.cbPage == SERVICE_PAGE_MACHINE) { EXPECT_EQ(0, User().cbMoorMachine); }
		// One failure must give one box, even if the connection reports its end in more than one
		// step.
		EXPECT_EQ(1u, g_Messages.size());
	}
}

TEST_F(ServiceTest, ShortResultLeavesThePagePendingUntilTheConnectionEnds)
{
	m_Store.strExtra = ", \"service_fault\": {\"sub\": 103, \"kind\": \"short\"}";
	WriteStore();
	CTestDlgService& Dlg = OpenCentre(SERVICE_PAGE_ACCOUNTS);
	CDlgServiceAccounts& Page = Dlg.Accounts();
	Page.SetDlgItemText(IDC_SERVICE_UNDER_WRITE, L"打狗棒法");
	Page.SendMessage(WM_COMMAND, IDOK, 0);
	// The trace shows that the result packet has arrived. Only then do the checks below mean that
	// the page ignored a result it could not read, and not that it was still waiting. SetUp
	// cleared the trace, so any hit belongs to this test.
	ASSERT_TRUE(PumpUntil([&] { return mission_test::CountTrace(L"收到 main=3 sub=900") > 0; }));
	EXPECT_TRUE(Page.IsRequestPending());
	EXPECT_FALSE(ItemEnabled(Page, IDOK));
	EXPECT_TRUE(g_Messages.empty());
	EXPECT_EQ(std::wstring(L"降龙十八掌"), std::wstring(User().szUnderWrite));
	// Closing the centre drops the request without a word.
	CloseCentre();
	EXPECT_TRUE(g_Messages.empty());
}

// ---------------------------------------------------------------------------------------------
// Detailed data.

TEST_F(ServiceTest, DetailedDataQueriedOnceAndShown)
{
	m_Store.strIndividual = FULL_INDIVIDUAL;
	WriteStore();
	CTestDlgService& Dlg = OpenCentre(SERVICE_PAGE_INDIVIDUAL);
	CDlgServiceIndividual& Page = Dlg.Individual();
	// Opening the page alone starts the query; nothing has been pumped yet, so it must still be
	// under way.
	EXPECT_TRUE(Page.IsQueryPending());
	ASSERT_TRUE(PumpUntil([&] { return Individual().dwUserID == USER_ID && !Page.IsRequestPending(); }));
	std::vector<LoggedPacket> Sent = Received(GP_SUB_QUERY_INDIVIDUAL);
	ASSERT_EQ(1u, Sent.size());
	EXPECT_EQ(70, Sent[0].nSize);

	struct FieldCase { UINT nID; LPCWSTR pszText; };
	// The last three fields show fixed asterisks whatever the server sends; the store holds
	// nothing for them.
	const FieldCase kFields[] = {
		{ IDC_INDIVIDUAL_SEAT_PHONE, L"010-62751234" }, { IDC_INDIVIDUAL_MOBILE_PHONE, L"13800138000" },
		{ IDC_INDIVIDUAL_QQ, L"10001" }, { IDC_INDIVIDUAL_EMAIL, L"qiao@example.org" },
		{ IDC_INDIVIDUAL_ADDRESS, L"杏子林1号" }, { IDC_INDIVIDUAL_POSTAL_CODE, L"310000" },
		{ IDC_INDIVIDUAL_MSN, L"qiao@msn.example" }, { IDC_INDIVIDUAL_HOME_PAGE, L"qiao.example.org" },
		{ IDC_INDIVIDUAL_NAME, L"***" }, { IDC_INDIVIDUAL_BIRTHDAY, L"*********" },
		{ IDC_INDIVIDUAL_PASS_PORT, L"******************" },
	};
	for (const FieldCase& f : kFields)
		EXPECT_EQ(Utf8(f.pszText), Utf8(ItemText(Page, f.nID))) << "control " << f.nID;
	EXPECT_EQ(Utf8(L"中国"), Utf8(ComboText(Page, IDC_INDIVIDUAL_PROVINCE)));
	EXPECT_EQ(Utf8(L"浙江"), Utf8(ComboText(Page, IDC_INDIVIDUAL_CITY)));
	EXPECT_EQ(Utf8(L"杭州"), Utf8(ComboText(Page, IDC_INDIVIDUAL_AREA)));
	EXPECT_EQ(Utf8(L"本科"), Utf8(ComboText(Page, IDC_INDIVIDUAL_EDUCATION)));
	EXPECT_EQ(std::wstring(L"kept two"), std::wstring(Individual().szText2));
	EXPECT_EQ(std::wstring(L"kept8"), std::wstring(Individual().szText8));
	// The protection box is not checked: the e-mail stays disabled, the rest is enabled.
	EXPECT_FALSE(ItemEnabled(Page, IDC_INDIVIDUAL_EMAIL));
	EXPECT_TRUE(ItemEnabled(Page, IDC_INDIVIDUAL_MOBILE_PHONE));
	EXPECT_TRUE(ItemEnabled(Page, IDOK));
	EXPECT_FALSE(ItemEnabled(Page, IDC_INDIVIDUAL_NAME));
	// Clicked on and off again: the box governs whether the e-mail can be edited.
	ClickControl(Page, IDC_INDIVIDUAL_PROTECT);
	ASSERT_TRUE(PumpUntil([&] { return ItemEnabled(Page, IDC_INDIVIDUAL_EMAIL); }, 5000));
	ClickControl(Page, IDC_INDIVIDUAL_PROTECT);
	ASSERT_TRUE(PumpUntil([&] { return !ItemEnabled(Page, IDC_INDIVIDUAL_EMAIL); }, 5000));

	// A second opening in the same sign-in fills the page from the record, asking nothing.
	CTestDlgService& Again = OpenCentre(SERVICE_PAGE_INDIVIDUAL);
	EXPECT_FALSE(Again.Individual().IsRequestPending());
	EXPECT_EQ(std::string("13800138000"), Utf8(ItemText(Again.Individual(), IDC_INDIVIDUAL_MOBILE_PHONE)));
	EXPECT_EQ(Utf8(L"杭州"), Utf8(ComboText(Again.Individual(), IDC_INDIVIDUAL_AREA)));
	EXPECT_EQ(SOCKET_STATUS_IDLE, Again.Individual().GetServiceMission().GetSocketStatus());
	EXPECT_EQ(1u, Received(GP_SUB_QUERY_INDIVIDUAL).size());
	EXPECT_TRUE(g_Messages.empty());
}

TEST_F(ServiceTest, DetailedDataNamesThatMatchNothingSelectNothing)
{
	// City and area are names the lists know, but the province is not. Since the cities are filled
	// from the chosen province, both lower lists must stay empty.
	m_Store.strIndividual = "{\"11\": \"亚特兰蒂斯\", \"12\": \"浙江\", \"13\": \"杭州\", \"14\": \"幼儿园\", \"7\": \"13800138000\"}";
	WriteStore();
	CTestDlgService& Dlg = OpenCentre(SERVICE_PAGE_INDIVIDUAL);
	CDlgServiceIndividual& Page = Dlg.Individual();
	ASSERT_TRUE(PumpUntil([&] { return Individual().dwUserID == USER_ID && !Page.IsRequestPending(); }));
	EXPECT_EQ("<none>", Utf8(ComboText(Page, IDC_INDIVIDUAL_PROVINCE)));
	EXPECT_EQ(0, ComboCount(Page, IDC_INDIVIDUAL_CITY));
	EXPECT_EQ(0, ComboCount(Page, IDC_INDIVIDUAL_AREA));
	EXPECT_EQ("<none>", Utf8(ComboText(Page, IDC_INDIVIDUAL_EDUCATION)));
	EXPECT_LT(0, ComboCount(Page, IDC_INDIVIDUAL_EDUCATION));

	// The cascade: a province fills the cities, a city the areas.
	ASSERT_TRUE(SelectCombo(Page, IDC_INDIVIDUAL_PROVINCE, L"中国"));
	EXPECT_LT(0, ComboCount(Page, IDC_INDIVIDUAL_CITY));
	EXPECT_EQ(0, ComboCount(Page, IDC_INDIVIDUAL_AREA));
	ASSERT_TRUE(SelectCombo(Page, IDC_INDIVIDUAL_CITY, L"浙江"));
	EXPECT_LT(0, ComboCount(Page, IDC_INDIVIDUAL_AREA));
	ASSERT_TRUE(SelectCombo(Page, IDC_INDIVIDUAL_AREA, L"宁波"));
	// The area chosen just before belongs to the former city and must not survive the change.
	ASSERT_TRUE(SelectCombo(Page, IDC_INDIVIDUAL_CITY, L"北京"));
	EXPECT_EQ("<none>", Utf8(ComboText(Page, IDC_INDIVIDUAL_AREA))) << "a new city empties the areas";
}

TEST_F(ServiceTest, DetailedDataSavedAsBlocks)
{
	m_Store.strIndividual = FULL_INDIVIDUAL;
	WriteStore();
	CTestDlgService& Dlg = OpenCentre(SERVICE_PAGE_INDIVIDUAL);
	CDlgServiceIndividual& Page = Dlg.Individual();
	ASSERT_TRUE(PumpUntil([&] { return Individual().dwUserID == USER_ID && !Page.IsRequestPending(); }));

	// Typed into the mobile telephone by the input queue; the area changed; the disabled
	// e-mail still goes with the change.
	CWnd* pMobile = Page.GetDlgItem(IDC_INDIVIDUAL_MOBILE_PHONE);
	pMobile->SetWindowText(L"");
	ClickControl(Page, IDC_INDIVIDUAL_MOBILE_PHONE);
	ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == pMobile->GetSafeHwnd(); }, 3000));
	// Fifteen digits typed, of which the edit keeps the first eleven: 13900139000.
	Type(L"139001390001234");
	ASSERT_TRUE(PumpUntil([&] { return ItemText(Page, IDC_INDIVIDUAL_MOBILE_PHONE) == L"13900139000"; }, 5000))
		<< Utf8(ItemText(Page, IDC_INDIVIDUAL_MOBILE_PHONE));
	ASSERT_TRUE(SelectCombo(Page, IDC_INDIVIDUAL_AREA, L"宁波"));
	// The spaces must be gone in the request, which the size and the store check below.
	Page.SetDlgItemText(IDC_INDIVIDUAL_QQ, L"  20002  ");
	Page.SetDlgItemText(IDC_INDIVIDUAL_HOME_PAGE, L"");
	ASSERT_FALSE(ItemEnabled(Page, IDC_INDIVIDUAL_EMAIL));
	ClickControl(Page, IDOK);
	ASSERT_TRUE(PumpUntil([&] { return !g_Messages.empty() && !Page.IsRequestPending(); }));
	ExpectLastBox(SUCCESS_TEXT, MB_ICONINFORMATION, 60);
	ASSERT_EQ(1u, m_pEvents->m_BoxesAtEvent.size());
	EXPECT_EQ(0u, m_pEvents->m_BoxesAtEvent[0]);

	// Eleven blocks (the home page is empty): their bytes add up to the logged size.
	const LPCWSTR Sent[] = { L"010-62751234", L"13900139000", L"20002", L"qiao@example.org", L"杏子林1号", L"中国",
		L"浙江", L"宁波", L"本科", L"310000", L"qiao@msn.example" };
	// 71 bytes of head, then for each text 4 bytes of block head and two per character with the
	// terminator. "20002" takes 4 + 2 * 6 = 16; the eleven blocks come to 224, so 295 are
	// expected.
	int nExpected = 71;
	for (LPCWSTR pszText : Sent) nExpected += 4 + 2 * int(wcslen(pszText) + 1);
	std::vector<LoggedPacket> Packets = Received(GP_SUB_MODIFY_INDIVIDUAL);
	ASSERT_EQ(1u, Packets.size());
	EXPECT_EQ(nExpected, Packets[0].nSize);
	const std::string strStore = StoreText();
	EXPECT_NE(std::string::npos, strStore.find("\"7\": \"13900139000\""));
	EXPECT_NE(std::string::npos, strStore.find(Utf8(L"\"13\": \"宁波\"")));
	EXPECT_NE(std::string::npos, strStore.find("\"4\": \"20002\""));
	EXPECT_NE(std::string::npos, strStore.find("\"5\": \"qiao@example.org\""));
	// The saved blocks replace the whole earlier data in the store, so a text left out of the
	// request is gone there.
	EXPECT_EQ(std::string::npos, strStore.find("\"15\":"));
	// The record took the texts of the request; the kept texts are untouched.
	EXPECT_EQ(std::wstring(L"13900139000"), std::wstring(Individual().szMobilePhone));
	EXPECT_EQ(std::wstring(L"宁波"), std::wstring(Individual().szArea));
	EXPECT_EQ(std::wstring(L""), std::wstring(Individual().szHomePage));
	EXPECT_EQ(std::wstring(L"kept two"), std::wstring(Individual().szText2));
}

TEST_F(ServiceTest, DetailedDataChecksAndRefusal)
{
	m_Store.strIndividual = FULL_INDIVIDUAL;
	WriteStore();
	CTestDlgService& Dlg = OpenCentre(SERVICE_PAGE_INDIVIDUAL);
	CDlgServiceIndividual& Page = Dlg.Individual();
	ASSERT_TRUE(PumpUntil([&] { return Individual().dwUserID == USER_ID && !Page.IsRequestPending(); }));

	struct CheckCase { LPCWSTR pszEmail; LPCWSTR pszMobile; UINT nFocus; };
	// An address that is not empty must look like one, while an empty one passes and the missing
	// mobile number is complained of instead.
	const CheckCase kChecks[] = {
		{ L"not an address", L"13800138000", IDC_INDIVIDUAL_EMAIL },
		{ L"", L"", IDC_INDIVIDUAL_MOBILE_PHONE },
		{ L"qiao@example.org", L"", IDC_INDIVIDUAL_MOBILE_PHONE },
	};
	for (const CheckCase& c : kChecks)
	{
		SCOPED_TRACE(Utf8(c.pszEmail) + " / " + Utf8(c.pszMobile));
		g_Messages.clear();
		Page.SetDlgItemText(IDC_INDIVIDUAL_EMAIL, c.pszEmail);
		Page.SetDlgItemText(IDC_INDIVIDUAL_MOBILE_PHONE, c.pszMobile);
		Page.SendMessage(WM_COMMAND, IDOK, 0);
		ASSERT_EQ(1u, g_Messages.size());
		EXPECT_EQ(UINT(MB_ICONERROR), g_Messages[0].uType);
		EXPECT_EQ(0u, g_Messages[0].nElapse);
		EXPECT_FALSE(Page.IsRequestPending());
		// The focus is not checked for the e-mail: its edit is disabled while the protection box
		// is off, and a disabled window cannot take the focus.
		if (c.nFocus != IDC_INDIVIDUAL_EMAIL) { EXPECT_EQ(Page.GetDlgItem(c.nFocus)->GetSafeHwnd(), ::GetFocus()); }
	}
	EXPECT_EQ(SOCKET_STATUS_IDLE, Page.GetServiceMission().GetSocketStatus()) << "no connection was asked for";
	EXPECT_TRUE(Received(GP_SUB_MODIFY_INDIVIDUAL).empty());

	// Refused by the server: the record keeps what it had.
	m_Store.strExtra = ", \"service_refuse\": {\"sub\": 303, \"code\": 2, \"text\": \"资料修改失败！\"}";
	// Written with the centre already open; the server uses it for the next request.
	WriteStore();
	g_Messages.clear();
	Page.SetDlgItemText(IDC_INDIVIDUAL_EMAIL, L"qiao@example.org");
	Page.SetDlgItemText(IDC_INDIVIDUAL_MOBILE_PHONE, L"13700137000");
	Page.SendMessage(WM_COMMAND, IDOK, 0);
	EXPECT_FALSE(ItemEnabled(Page, IDC_INDIVIDUAL_MOBILE_PHONE));
	ASSERT_TRUE(PumpUntil([&] { return !g_Messages.empty() && !Page.IsRequestPending(); }));
	ExpectLastBox(L"资料修改失败！", MB_ICONERROR, 60);
	// The record takes over the sent texts only on success, so the number from the query stays.
	EXPECT_EQ(std::wstring(L"13800138000"), std::wstring(Individual().szMobilePhone));
	EXPECT_TRUE(ItemEnabled(Page, IDC_INDIVIDUAL_MOBILE_PHONE));
	EXPECT_FALSE(ItemEnabled(Page, IDC_INDIVIDUAL_EMAIL));
	EXPECT_TRUE(LogHas("account sub=303 refused"));
	EXPECT_TRUE(m_pEvents->m_BoxesAtEvent.empty());
}

TEST_F(ServiceTest, SuccessDuringTheQueryLeavesTheRecord)
{
	// A success answer that arrives while the query is under way carries no texts: the record
	// read from the answer is not overwritten with the empty request.
	m_Store.strIndividual = FULL_INDIVIDUAL;
	m_Store.strExtra = ", \"service_fault\": {\"sub\": 302, \"kind\": \"silent\"}";
	WriteStore();
	// Stands for the text to be preserved. The user id is still unset, so the page queries all the
	// same.
	CopyFieldText(Individual().szMobilePhone, L"13800138000");
	CTestDlgService& Dlg = OpenCentre(SERVICE_PAGE_INDIVIDUAL);
	CDlgServiceIndividual& Page = Dlg.Individual();
	ASSERT_TRUE(Page.IsQueryPending());
	// The server has the query and will not answer it, so the result handed in below is the only
	// one the page sees.
	ASSERT_TRUE(PumpUntil([&] { return LogHas("account sub=302 fault silent"); }));
	// A four-byte code, left zero, then L"ok" with its terminator: 4 + 6 = 10 bytes.
	BYTE cbResult[4 + 6] = {};
	memcpy(cbResult + 4, L"ok", 6);
	Page.OnEventMissionRead(TCP_Command{ GP_MAIN_USER_SERVICE, GP_SUB_OPERATE_SUCCESS }, cbResult, sizeof(cbResult));
	EXPECT_EQ(std::wstring(L"13800138000"), std::wstring(Individual().szMobilePhone));
	EXPECT_FALSE(Page.IsRequestPending());
}

// ---------------------------------------------------------------------------------------------
// The change request and the answer's blocks, byte by byte.

std::vector<BYTE> Block(WORD wType, const std::wstring& strText, int nDeclared = -1)
{
	// Size, then type, two bytes each. The size covers the text with its terminator but not these
	// four bytes: Block(4, L"1") declares 4 and is 8 bytes long. nDeclared changes only the
	// declared number, so a block can claim more than it carries.
	std::vector<BYTE> Bytes(4);
	const WORD wSize = nDeclared >= 0 ? WORD(nDeclared) : WORD((strText.size() + 1) * 2);
	memcpy(&Bytes[0], &wSize, 2);
	memcpy(&Bytes[2], &wType, 2);
	// A block declared empty carries no bytes; any other carries the text and its terminator.
	const BYTE* pcb = reinterpret_cast<const BYTE*>(strText.c_str());
	if (wSize != 0) Bytes.insert(Bytes.end(), pcb, pcb + (strText.size() + 1) * 2);
	return Bytes;
}

TEST(IndividualRecords, ChangeRequestBlocks)
{
	tagIndividualUserData Texts = {};
	CopyFieldText(Texts.szMobilePhone, L"13800138000");
	BYTE cbBuffer[SERVICE_PACKET_MAX];
	// A filler other than zero makes bytes that the builder fails to write visible in the checks
	// below.
	memset(cbBuffer, 0xCC, sizeof(cbBuffer));
	WORD wSize = BuildModifyIndividual(cbBuffer, sizeof(cbBuffer), USER_ID, L"ABCDEF", Texts);
	// Eleven digits and the terminator are 12 characters, so 71 + 4 + 24 = 99 bytes.
	ASSERT_EQ(71 + 4 + 2 * 12, wSize) << "one block of type 7";
	EXPECT_EQ(0, cbBuffer[0]);
	DWORD dwUserID = 0;
	memcpy(&dwUserID, cbBuffer + 1, 4);
	EXPECT_EQ(USER_ID, dwUserID);
	// 14 bytes are the six characters and their terminator. The pass field runs from offset 5 to
	// 70, 66 bytes in all, and the first block starts at 71.
	EXPECT_EQ(0, memcmp(cbBuffer + 5, L"ABCDEF", 14));
	EXPECT_EQ(0, cbBuffer[70]) << "the rest of the pass field is zero";
	const std::vector<BYTE> Expected = Block(DTP_GP_UI_MOBILE_PHONE, L"13800138000");
	EXPECT_EQ(Expected, std::vector<BYTE>(cbBuffer + 71, cbBuffer + wSize));

	// All twelve texts: the order of the types; the kept texts are never sent.
	CopyFieldText(Texts.szText2, L"two");
	CopyFieldText(Texts.szText8, L"eight");
	// The numbers are the fields' capacities with the terminator and have to follow the structure
	// if it changes. Each field is filled to the brim with a letter of its own, 'a' plus the type:
	// type 6 gets 32 times 'g'. With the mobile number the request comes to 863 bytes, which must
	// fit into SERVICE_PACKET_MAX.
	struct { WCHAR* psz; size_t n; WORD wType; } Fields[] = {
		{ Texts.szSeatPhone, 33, 6 }, { Texts.szQQ, 16, 4 }, { Texts.szEMail, 33, 5 },
		{ Texts.szDwellingPlace, 128, 9 }, { Texts.szProvince, 20, 11 }, { Texts.szCity, 20, 12 },
		{ Texts.szArea, 20, 13 }, { Texts.szEducation, 14, 14 }, { Texts.szPostalCode, 10, 10 },
		{ Texts.szHomePage, 33, 15 }, { Texts.szMSN, 33, 16 } };
	for (auto& f : Fields) CopyFieldText(f.psz, f.n, std::wstring(f.n - 1, L'a' + f.wType).c_str());
	wSize = BuildModifyIndividual(cbBuffer, sizeof(cbBuffer), USER_ID, L"", Texts);
	std::vector<WORD> Types;
	// Walks from block to block by the declared sizes, so a wrong size in one of them would also
	// spoil the types read after it.
	for (size_t nOffset = 71; nOffset + 4 <= wSize;)
	{
		WORD wData = 0, wType = 0;
		memcpy(&wData, cbBuffer + nOffset, 2);
		memcpy(&wType, cbBuffer + nOffset + 2, 2);
		Types.push_back(wType);
		nOffset += 4 + wData;
	}
	// The blocks follow a fixed order that is not numeric: 7 comes before 4, and 10 after 14.
	EXPECT_EQ((std::vector<WORD>{ 6, 7, 4, 5, 9, 11, 12, 13, 14, 10, 15, 16 }), Types);

	// A buffer too small for a block leaves it out; the following ones still go.
	tagIndividualUserData Two = {};
	CopyFieldText(Two.szSeatPhone, L"010-62751234");
	CopyFieldText(Two.szQQ, L"1");
	// Room for 8 bytes after the head. The seat telephone would need 4 + 26 = 30 and is dropped;
	// the QQ text needs 4 + 4 and fits exactly.
	wSize = BuildModifyIndividual(cbBuffer, WORD(71 + 4 + 4), USER_ID, L"", Two);
	ASSERT_EQ(71 + 4 + 4, wSize);
	EXPECT_EQ(Block(DTP_GP_UI_QQ, L"1"), std::vector<BYTE>(cbBuffer + 71, cbBuffer + wSize));
	EXPECT_EQ(0, BuildModifyIndividual(cbBuffer, 70, USER_ID, L"", Two)) << "no room for the head";
}

TEST(IndividualRecords, AnswerBlocks)
{
	// An answer is the four-byte user id followed by the blocks without padding.
	auto Answer = [](std::initializer_list<std::vector<BYTE>> Blocks) {
		std::vector<BYTE> Bytes(4);
		const DWORD dwUserID = USER_ID;
		memcpy(&Bytes[0], &dwUserID, 4);
		for (const std::vector<BYTE>& b : Blocks) Bytes.insert(Bytes.end(), b.begin(), b.end());
		return Bytes;
	};
	struct AnswerCase
	{
		const char* pszName;
		std::vector<BYTE> Bytes;
		std::wstring strQQ, strEmail, strPostal;
	};
	// The second block declares 200 bytes but carries 12. The first block must still be taken and
	// the second ignored, without reading past the end.
	std::vector<BYTE> Overrun = Answer({ Block(4, L"10001"), Block(5, L"a@b.c", 200) });
	// Twelve characters for a field that holds nine and a terminator.
	std::vector<BYTE> Unterminated = Answer({ Block(10, L"123456789ABC") });
	const AnswerCase kCases[] = {
		{ "second block runs past the end", Overrun, L"10001", L"old@mail", L"old" },
		{ "type 0 ends the walk", Answer({ Block(4, L"10001"), Block(0, L""), Block(5, L"a@b.c") }), L"10001", L"old@mail", L"old" },
		{ "empty block leaves its field", Answer({ Block(4, L"", 0), Block(5, L"a@b.c") }), L"old", L"a@b.c", L"old" },
		{ "other types passed over", Answer({ Block(3, L"x"), Block(17, L"y"), Block(5, L"a@b.c") }), L"old", L"a@b.c", L"old" },
		{ "text cut to its field", Unterminated, L"old", L"old@mail", L"123456789" },
		{ "head only", Answer({}), L"old", L"old@mail", L"old" },
	};
	for (const AnswerCase& c : kCases)
	{
		SCOPED_TRACE(c.pszName);
		tagIndividualUserData Data = {};
		// Old values in the three fields tell a field left alone from one that was emptied.
		CopyFieldText(Data.szQQ, L"old");
		CopyFieldText(Data.szEMail, L"old@mail");
		CopyFieldText(Data.szPostalCode, L"old");
		// A damaged block does not make the whole answer fail: the function still returns true,
		// with the user id and whatever came before the damage.
		ASSERT_TRUE(ReadIndividualData(c.Bytes.data(), WORD(c.Bytes.size()), Data));
		EXPECT_EQ(USER_ID, Data.dwUserID);
		EXPECT_EQ(c.strQQ, std::wstring(Data.szQQ));
		EXPECT_EQ(c.strEmail, std::wstring(Data.szEMail));
		EXPECT_EQ(c.strPostal, std::wstring(Data.szPostalCode));
	}
	tagIndividualUserData Data = {};
	// Shorter than the user id itself, the one case that is refused; the record must stay
	// untouched.
	const BYTE cbShort[3] = { 1, 2, 3 };
	EXPECT_FALSE(ReadIndividualData(cbShort, sizeof(cbShort), Data));
	EXPECT_EQ(0u, Data.dwUserID);
}

TEST(IndividualRecords, OperateText)
{
	struct TextCase { std::vector<BYTE> Bytes; std::wstring strText; };
	// Builds a result as the server sends it: a four-byte code, then the text, with or without its
	// terminator.
	auto Result = [](const std::wstring& strText, bool bTerminated) {
		std::vector<BYTE> Bytes(4, 0);
		const BYTE* pcb = reinterpret_cast<const BYTE*>(strText.c_str());
		Bytes.insert(Bytes.end(), pcb, pcb + strText.size() * 2 + (bTerminated ? 2 : 0));
		return Bytes;
	};
	// A text without terminator ends where the packet does, so the reader has to go by the size. A
	// packet with the code alone gives an empty text, and 200 characters are cut to 127.
	const TextCase kCases[] = {
		{ Result(L"好", true), L"好" },
		{ Result(L"open end", false), L"open end" },
		{ Result(L"", true), L"" },
		{ std::vector<BYTE>(4, 0), L"" },
		{ Result(std::wstring(200, L'x'), true), std::wstring(127, L'x') },
	};
	for (const TextCase& c : kCases)
		EXPECT_EQ(c.strText, std::wstring(CDlgServiceItem::OperateText(c.Bytes.data(), WORD(c.Bytes.size()))));
}

} // namespace

int main(int argc, char** argv)
{
	testing::InitGoogleTest(&argc, argv);
	CWinApp App(L"service_test");
	// Set before any key is opened, so that the registry keys the tests write and delete lie under
	// a name of their own and not among the player's settings.
	CQXRegKey::SetMainKeyName(L"AccountServiceTest");
	// The tests and pages reach these three through GetInstance, so they must be built before the
	// tests run and live until they have ended.
	CParameterGlobal ParameterGlobal;
	CGlobalUserInfo GlobalUserInfo;
	CPlatformEvent PlatformEvent;
	WSADATA Data;
	// The lobby's connections need Winsock ready before the first test and until the last one has
	// closed its centre.
	WSAStartup(MAKEWORD(2, 2), &Data);
	int nResult = RUN_ALL_TESTS();
	WSACleanup();
	CQXRegKey Root;
	// Opened without creating it, so a run that wrote nothing leaves no empty key behind.
	if (Root.OpenRegKey(L"", false)) Root.RecurseDeleteKey(L"UserInfo");
	return nResult;
}
