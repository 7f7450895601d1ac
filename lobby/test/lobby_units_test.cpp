// The lobby's process-wide services driven through lobby_core: platform events to windows of
// this thread, window.external's names and calls, and the global units (versions, the web
// cookies read back from the process's cookie store, program names and quoting, and the update
// path against the stand-in launcher copied into this program's folder as "Vorlo.exe").
#include "lobby_test_util.h"
#include <GlobalUnits.h>
#include <ImpIDispatch.h>
#include <PlatformEvent.h>
#include <GlobalUserInfo.h>
#include <ParameterGlobal.h>
#include <QXRegKey.h>
#include <wininet.h>
#include <shellapi.h>
#include <memory>
#include <vector>

using namespace lobby_test;

namespace {

// ---------------------------------------------------------------------------------------------
// Platform events

// A window that records the events it gets, with the name it was given.
struct EventLog
{
	// Each entry pairs the receiving window's name with the message's wParam, which carries the
	// event code. Several windows write to one log, so the order of the entries shows the order of
	// delivery between windows.
	std::vector<std::pair<std::wstring, WPARAM>> events;
};

// The window keeps this object's address in its user data and the object keeps a reference to the
// log. So the object must stay where it was built, and the log must be declared before it to
// outlive it.
class EventWindow
{
public:
	EventWindow(EventLog& log, const wchar_t* pszName) : m_log(log), m_name(pszName)
	{
		// The class is registered once, on the first construction; registering the same class name
		// again in this process would fail.
		static ATOM atom = [] {
			WNDCLASSW wc = {};
			wc.lpfnWndProc = Proc;
			wc.hInstance = ::GetModuleHandleW(NULL);
			wc.lpszClassName = L"LobbyTestEventWindow";
			return ::RegisterClassW(&wc);
		}();
		(void)atom;
		// Proc already runs inside this call, before m_hWnd has its value. It may use m_log and
		// m_name, which are initialised by then, but not m_hWnd.
		m_hWnd = ::CreateWindowW(L"LobbyTestEventWindow", pszName, WS_POPUP, 0, 0, 10, 10, NULL,
			NULL, ::GetModuleHandleW(NULL), this);
	}
	~EventWindow() { Destroy(); }
	// A test may call this early and the destructor then calls it again. The handle is kept after
	// the window is gone, so the IsWindow check is what makes the second call do nothing.
	void Destroy()
	{
		if (m_hWnd != NULL && ::IsWindow(m_hWnd))
			::DestroyWindow(m_hWnd);
	}
	HWND hWnd() const { return m_hWnd; }

private:
	static LRESULT CALLBACK Proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
	{
		// WM_NCCREATE carries the pointer given to CreateWindowW. The message still goes on to
		// DefWindowProcW below, whose TRUE lets the creation continue.
		if (uMsg == WM_NCCREATE)
			::SetWindowLongPtrW(hWnd, GWLP_USERDATA,
				(LONG_PTR)reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
		EventWindow* pThis = reinterpret_cast<EventWindow*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
		// The user data is zero until WM_NCCREATE has stored the pointer, hence the check for
		// NULL.
		if (uMsg == WM_PLATFORM_EVENT && pThis != NULL)
		{
			pThis->m_log.events.push_back({ pThis->m_name, wParam });
			return 0;
		}
		return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
	}
	EventLog& m_log;
	std::wstring m_name;
	HWND m_hWnd;
};

// The refusals are seen in the return value, and for the repeated handle also in the effect: one
// event sent must leave one entry in the log.
TEST(PlatformEvents, RegistrationRefusesNonWindowsAndRepeats)
{
	CPlatformEvent events;
	ASSERT_EQ(CPlatformEvent::GetInstance(), &events);
	EventLog log;
	EventWindow a(log, L"a");
	EXPECT_TRUE(events.RegisterEventWnd(a.hWnd()));
	EXPECT_FALSE(events.RegisterEventWnd(a.hWnd()));
	EXPECT_FALSE(events.RegisterEventWnd(NULL));
	// A non-NULL value that is meant to name no window, so a check for NULL alone would not pass
	// here.
	EXPECT_FALSE(events.RegisterEventWnd((HWND)(UINT_PTR)0x7FFF0));
	events.SendPlatformEvent(EVENT_USER_LOGON, 0);
	ASSERT_EQ(log.events.size(), 1u);   // once, though registered twice
	EXPECT_EQ(log.events[0].second, (WPARAM)EVENT_USER_LOGON);
}

// Sent events are handled before the call returns, posted ones only when the queue is pumped;
// both reach the windows in registration order, and a destroyed window is left out.
TEST(PlatformEvents, DeliveryOrderAndDestroyedWindows)
{
	// One row per way of delivery, with and without a window that dies after it was registered.
	// The expected names are in order of delivery.
	struct Case
	{
		const char* pszName;
		bool bPost;
		bool bDestroyMiddle;
		std::vector<std::wstring> expected;
	};
	const Case cases[] = {
		{ "send to all", false, false, { L"a", L"b", L"c" } },
		{ "post to all", true, false, { L"a", L"b", L"c" } },
		{ "send, middle destroyed", false, true, { L"a", L"c" } },
		{ "post, middle destroyed", true, true, { L"a", L"c" } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		// Built anew for each row, so no registration is carried over from the row before.
		CPlatformEvent events;
		EventLog log;
		EventWindow a(log, L"a"), b(log, L"b"), cw(log, L"c");
		// Registered out of creation order: the order of registration counts.
		ASSERT_TRUE(events.RegisterEventWnd(a.hWnd()));
		ASSERT_TRUE(events.RegisterEventWnd(b.hWnd()));
		ASSERT_TRUE(events.RegisterEventWnd(cw.hWnd()));
		// The window goes after its registration, so the events object still holds a handle that
		// no longer names a window when the event is delivered.
		if (c.bDestroyMiddle)
			b.Destroy();
		if (c.bPost)
		{
			// The value packs 7 in the low word and 3 in the high word, 0x00030007. The log keeps
			// only wParam, so this test checks who was reached and not this value.
			events.PostPlatformEvent(EVENT_DOWN_LOAD_FINISH, MAKELONG(7, 3));
			// The windows belong to this thread, so a posted message waits in its queue until the
			// pump below runs. An entry here would mean the event had been sent.
			EXPECT_TRUE(log.events.empty());
			// The wait ends at the expected count or after 5 seconds. Its result is not checked
			// here, since the comparison of names below reports a missing window.
			kivo_test::PumpUntil([&] { return log.events.size() >= c.expected.size(); }, 5000);
		}
		else
		{
			events.SendPlatformEvent(EVENT_USER_LOGOUT, 0);
		}
		std::vector<std::wstring> got;
		for (auto& e : log.events)
			got.push_back(e.first);
		EXPECT_EQ(got, c.expected);
	}
}

// A second object must neither take over the instance when it is built nor clear it when it goes;
// the inner scope ends its life before the last check of the instance.
TEST(PlatformEvents, NothingRegisteredDoesNothingAndTheInstanceIsTheFirst)
{
	CPlatformEvent first;
	{
		CPlatformEvent second;
		EXPECT_EQ(CPlatformEvent::GetInstance(), &first);
		second.SendPlatformEvent(EVENT_USER_LOGON, 0);
		second.PostPlatformEvent(EVENT_SKIN_CONFIG_UPDATE, 0);
	}
	EXPECT_EQ(CPlatformEvent::GetInstance(), &first);
	MSG msg;
	// A NULL window makes PeekMessageW look at messages for this thread's windows and at those
	// posted to the thread itself. The latter is where a post to a NULL handle would end up.
	EXPECT_FALSE(::PeekMessageW(&msg, NULL, WM_PLATFORM_EVENT, WM_PLATFORM_EVENT, PM_REMOVE));
}

// ---------------------------------------------------------------------------------------------
// window.external

TEST(ExternalDispatch, NamesOverTheirFirstThreeCharacters)
{
	struct Case { const wchar_t* pszName; bool bKnown; };
	// Only the first three characters decide, so the rest may be anything or missing. Letter case
	// counts, while width does not. "xyxyzz" has the right letters but differs at the second
	// place.
	const Case cases[] = {
		{ L"xxyyzz", true },
		{ L"xxy", true },
		{ L"xxyQ", true },
		{ L"\xFF58\xFF58\xFF59", true },   // full-width letters: widths are ignored
		{ L"XXY", false },
		{ L"xx", false },
		{ L"x", false },
		{ L"", false },
		{ L"abc", false },
		{ L"xyxyzz", false },
	};
	CImpIDispatch dispatch;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "name #" << (&c - cases));
		LPOLESTR pszName = const_cast<LPOLESTR>(c.pszName);
		// Starts at 0, which is neither of the expected ids, so the check below proves that the
		// call wrote the id even when it failed.
		DISPID dispid = 0;
		HRESULT hr = dispatch.GetIDsOfNames(IID_NULL, &pszName, 1, LOCALE_USER_DEFAULT, &dispid);
		EXPECT_EQ(hr, c.bKnown ? S_OK : DISP_E_UNKNOWNNAME);
		EXPECT_EQ(dispid, c.bKnown ? (DISPID)DISPID_EXTERNAL_PROBE : (DISPID)DISPID_UNKNOWN);
	}
	// Several names at once: each gets its own id, one unknown name fails the call.
	LPOLESTR names[] = { const_cast<LPOLESTR>(L"xxyyzz"), const_cast<LPOLESTR>(L"nope") };
	DISPID ids[2] = { 0, 0 };
	// The call fails as a whole because of the second name, yet the first id must still be filled
	// in.
	EXPECT_EQ(dispatch.GetIDsOfNames(IID_NULL, names, 2, LOCALE_USER_DEFAULT, ids), DISP_E_UNKNOWNNAME);
	EXPECT_EQ(ids[0], (DISPID)DISPID_EXTERNAL_PROBE);
	EXPECT_EQ(ids[1], (DISPID)DISPID_UNKNOWN);
}

// The flags are read as a mask: the value comes back whenever the property-get bit is set, also
// together with the method bit. A plain method call on the probe succeeds but yields no value.
TEST(ExternalDispatch, InvokeReadsTheProbeOnlyAndFailsForOtherMembers)
{
	struct Case { DISPID dispid; WORD wFlags; HRESULT hr; bool bValue; };
	const Case cases[] = {
		{ DISPID_EXTERNAL_PROBE, DISPATCH_PROPERTYGET, S_OK, true },
		{ DISPID_EXTERNAL_PROBE, DISPATCH_PROPERTYGET | DISPATCH_METHOD, S_OK, true },
		{ DISPID_EXTERNAL_PROBE, DISPATCH_METHOD, S_OK, false },
		{ 1, DISPATCH_PROPERTYGET, DISP_E_MEMBERNOTFOUND, false },
		{ DISPID_UNKNOWN, DISPATCH_METHOD, DISP_E_MEMBERNOTFOUND, false },
	};
	CImpIDispatch dispatch;
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "dispid " << c.dispid << " flags " << c.wFlags);
		DISPPARAMS params = {};
		// Initialised to VT_EMPTY, so that a call which gives no value can be told from one that
		// does.
		VARIANT result;
		::VariantInit(&result);
		EXPECT_EQ(dispatch.Invoke(c.dispid, IID_NULL, LOCALE_USER_DEFAULT, c.wFlags, &params,
			&result, NULL, NULL), c.hr);
		if (c.bValue)
		{
			// This has to stop the test on a mismatch, because V_BSTR reads a union member that is
			// a string pointer only for VT_BSTR.
			ASSERT_EQ(V_VT(&result), VT_BSTR);
			EXPECT_STREQ(V_BSTR(&result), L"Wibble");
		}
		else
			EXPECT_EQ(V_VT(&result), VT_EMPTY);
		::VariantClear(&result);
	}
}

// The count starts at 0 and not at the usual 1, so the object's lifetime belongs to its owner and
// not to the count.
TEST(ExternalDispatch, InterfacesAndCountingWithoutDeletion)
{
	CImpIDispatch dispatch;
	EXPECT_EQ(dispatch.GetRefCount(), 0u);
	struct Case { const IID* piid; bool bAnswered; };
	const Case cases[] = { { &IID_IDispatch, true }, { &IID_IUnknown, true },
		{ &IID_IConnectionPointContainer, false }, { &IID_IStream, false } };
	for (const Case& c : cases)
	{
		// A non-null start value shows that a refused query sets the pointer to null, as COM
		// requires, and does not just leave it alone.
		void* pObject = reinterpret_cast<void*>(1);
		HRESULT hr = dispatch.QueryInterface(*c.piid, &pObject);
		EXPECT_EQ(hr, c.bAnswered ? S_OK : E_NOINTERFACE);
		EXPECT_EQ(pObject, c.bAnswered ? static_cast<void*>(static_cast<IDispatch*>(&dispatch)) : nullptr);
		// Gives back the reference that a successful query added. Without it the count would not
		// be 0 after the loop.
		if (c.bAnswered)
			dispatch.Release();
	}
	EXPECT_EQ(dispatch.GetRefCount(), 0u);
	EXPECT_EQ(dispatch.AddRef(), 1u);
	EXPECT_EQ(dispatch.Release(), 0u);
	EXPECT_EQ(dispatch.Release(), 0u);   // never below 0, never deleted (a stack object here)
	UINT nCount = 7;
	EXPECT_EQ(dispatch.GetTypeInfoCount(&nCount), E_NOTIMPL);
}

// ---------------------------------------------------------------------------------------------
// Global units

TEST(GlobalUnits, VersionsAndTheInstance)
{
	CGlobalUnits units;
	EXPECT_EQ(CGlobalUnits::GetInstance(), &units);
	EXPECT_EQ(units.GetPlazaVersion(), 0x060A0003u);
	EXPECT_EQ(units.GetFrameVersion(), 0x06060003u);
	{
		// A second object in an inner scope: the instance must stay the first one both while it
		// lives and after it is destroyed.
		CGlobalUnits other;
		EXPECT_EQ(CGlobalUnits::GetInstance(), &units);
	}
	EXPECT_EQ(CGlobalUnits::GetInstance(), &units);
}

// The name comes from a server and ends up in the launcher's command line, so it must be a bare
// file name ending in ".exe" in any letter case. Separators, a colon, quotes, tabs and ".." are
// refused, while blanks and Chinese characters pass. The last two rows mark the length limit: 26
// letters, one digit and ".exe" make 31 characters, the longest accepted.
TEST(GlobalUnits, ProgramNamesFromAServer)
{
	struct Case { const wchar_t* pszName; bool bPlain; };
	const Case cases[] = {
		{ L"Landlord.exe", true },
		{ L"LANDLORD.EXE", true },
		{ L"斗地主.exe", true },
		{ L"my game.exe", true },
		{ L"Landlord", false },
		{ L".exe", false },
		{ L"Landlord.exe.txt", false },
		{ L"..\\Landlord.exe", false },
		{ L"sub\\Landlord.exe", false },
		{ L"sub/Landlord.exe", false },
		{ L"C:Landlord.exe", false },
		{ L"Land\"lord.exe", false },
		{ L"x\" /elevated \".exe", false },
		{ L"Land\tlord.exe", false },
		{ L"Land..lord.exe", false },
		{ L"ABCDEFGHIJKLMNOPQRSTUVWXYZ12.exe", false },   // 32 characters: no room for the end
		{ L"ABCDEFGHIJKLMNOPQRSTUVWXYZ1.exe", true },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "name #" << (&c - cases));
		EXPECT_EQ(IsPlainProgramName(c.pszName), c.bPlain);
	}
}

// Every argument comes back whole through the system's own parsing.
TEST(GlobalUnits, QuotedArgumentsSurviveParsing)
{
	// Chosen for the parser's rules on backslashes. In "ends\" the last backslash must be doubled,
	// or it would escape the closing quote. Two backslashes before a quote need five in the quoted
	// form: four for the pair and one for the quote itself. An empty argument survives only as a
	// pair of quotes.
	const std::vector<std::wstring> arguments = {
		L"C:\\Program Files\\Kivo\\Vorlo.exe", L"/game:Landlord.exe", L"", L"a\"b", L"ends\\",
		L"two\\\\\"q", L"tab\there", L"\\\\server\\share\\",
	};
	CString strLine;
	for (const std::wstring& a : arguments)
		AppendQuotedArgument(strLine, a.c_str());
	int nCount = 0;
	// The first word of a command line is parsed by simpler rules, without backslash escapes. The
	// leading "prog.exe" takes that place, so the arguments under test start at index 1.
	LPWSTR* ppArgs = ::CommandLineToArgvW((L"prog.exe " + std::wstring(strLine)).c_str(), &nCount);
	ASSERT_NE(ppArgs, nullptr);
	ASSERT_EQ(nCount, (int)arguments.size() + 1);
	for (size_t i = 0; i < arguments.size(); i++)
		EXPECT_EQ(std::wstring(ppArgs[i + 1]), arguments[i]) << "argument " << i;
	::LocalFree(ppArgs);
}

// The value of one cookie for the address, "<none>" when the store has none of that name. The
// store may answer "name=value" for the one cookie or the whole "a=1; b=2" list.
std::wstring ReadCookie(const wchar_t* pszUrl, const wchar_t* pszName)
{
	wchar_t szValue[1024] = L"";
	DWORD dwSize = _countof(szValue);
	if (!::InternetGetCookieW(pszUrl, pszName, szValue, &dwSize))
		return L"<none>";
	std::wstring list = szValue;
	std::wstring prefix = std::wstring(pszName) + L"=";
	size_t nStart = 0;
	// Walks the list item by item. With "UserID=5; Accounts=x" and the name "Accounts", the first
	// item does not match, the second loses its leading blank, and "x" is returned.
	while (nStart < list.size())
	{
		size_t nEnd = list.find(L';', nStart);
		std::wstring item = list.substr(nStart, nEnd == std::wstring::npos ? std::wstring::npos : nEnd - nStart);
		while (!item.empty() && item[0] == L' ')
			item.erase(0, 1);
		// The "=" in the prefix keeps a name from matching a longer one that begins with it, and
		// comparing at the start of the item keeps it from matching inside a value.
		if (item.compare(0, prefix.size(), prefix) == 0)
			return item.substr(prefix.size());
		if (item == pszName)
			return L"";
		if (nEnd == std::wstring::npos)
			break;
		nStart = nEnd + 1;
	}
	return L"<none>";
}

// Stores the address where the lobby's web option is read from. The ASSERT macros need a function
// that returns nothing, and a failure leaves only this helper, not the calling test.
VOID SetWebServer(LPCWSTR pszAddress)
{
	CQXRegKey key;
	ASSERT_TRUE(key.OpenRegKey(L"Option\\Web", true));
	ASSERT_TRUE(key.WriteString(L"WebServer", pszAddress));
}

// The player's cookies for the web server, read back from the process's cookie store. The logon
// proof stands for the password: an http server never gets it.
TEST(GlobalUnits, WebCookiesFollowTheOptionAndTheServer)
{
	struct Case
	{
		const char* pszName;
		const wchar_t* pszServer;
		bool bWriteCookie;
		const wchar_t* pszUserID;
		const wchar_t* pszAccounts;
		const wchar_t* pszPassword;
	};
	// Each row has a host name of its own, so cookies set for one row cannot be mistaken for those
	// of another.
	const Case cases[] = {
		{ "https server, option on", L"https://web1.lobby.test", true, L"4026531840", L"玩家一",
		  L"0123456789abcdef0123456789abcdef" },
		{ "option off", L"https://web2.lobby.test", false, L"<none>", L"<none>", L"<none>" },
		{ "http server", L"http://web3.lobby.test", true, L"4026531840", L"玩家一", L"<none>" },
	};
	// SetWebCookie takes no arguments and the units object is not handed these two, so both must
	// be alive while it runs for the option and the player's data to reach it.
	CParameterGlobal parameters;
	CGlobalUserInfo userInfo;
	CGlobalUnits units;
	tagGlobalUserData* pUser = userInfo.GetGlobalUserData();
	pUser->dwUserID = 4026531840u;   // printed as the signed number the option's format gives
	lstrcpyW(pUser->szAccounts, L"玩家一");
	lstrcpyW(pUser->szLogonPass, L"0123456789abcdef0123456789abcdef");
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		SetWebServer(c.pszServer);
		parameters.m_bWriteCookie = c.bWriteCookie;
		// Success is expected in each row, also when the option is off and nothing is stored.
		EXPECT_TRUE(units.SetWebCookie());
		std::wstring url = std::wstring(c.pszServer) + L"/";
		// The user id as "%ld" of the DWORD.
		std::wstring expectedID = c.pszUserID;
		// The table holds the unsigned number, while the cookie holds the same bits read as
		// signed: 4026531840 - 4294967296 = -268435456.
		if (expectedID == L"4026531840")
			expectedID = L"-268435456";
		EXPECT_EQ(ReadCookie(url.c_str(), L"UserID"), expectedID);
		EXPECT_EQ(ReadCookie(url.c_str(), L"Accounts"), c.pszAccounts);
		EXPECT_EQ(ReadCookie(url.c_str(), L"Password"), c.pszPassword);
	}
	// Clearing empties the three cookies, whatever the option says.
	SetWebServer(L"https://web1.lobby.test");
	// Back on the first row's server, whose three cookies were set above, but now with the option
	// off.
	parameters.m_bWriteCookie = false;
	EXPECT_TRUE(units.ClearWebCookie());
	for (const wchar_t* pszName : { L"UserID", L"Accounts", L"Password" })
	{
		std::wstring value = ReadCookie(L"https://web1.lobby.test/", pszName);
		// Clearing may leave an empty value or remove the cookie altogether; either is accepted.
		EXPECT_TRUE(value == L"" || value == L"<none>") << "cookie " << pszName;
	}
}

// The rest of the lobby as the update sees it, recording what it is asked.
class RecordingHost : public IGlobalUnitsHost
{
public:
	std::wstring strProcessName = L"Landlord.exe";   // of kind 7
	// Given back for any kind; 0 stands for a game that is not installed.
	DWORD dwInstalledVersion = 0;
	// What ShowMessage returns, as if the player had pressed that button.
	int nMessageAnswer = IDOK;
	bool bDownLoadMade = true;

	std::vector<std::pair<std::wstring, UINT>> messages;   // text, type
	// Filled together with messages, so the same index belongs to the same message.
	std::vector<UINT> elapses;
	std::vector<std::wstring> refreshed;
	std::vector<WORD> entered;
	std::vector<std::wstring> downloads;
	int nClosed = 0;

	// Only kind 7 is in this game list. lstrcpynW cuts a longer name to cch - 1 characters and
	// always ends it.
	bool GetKindProcessName(WORD wKindID, LPWSTR pszName, UINT cch) override
	{
		if (wKindID != 7)
			return false;
		lstrcpynW(pszName, strProcessName.c_str(), cch);
		return true;
	}
	VOID RefreshKindVersion(LPCWSTR pszName) override { refreshed.push_back(pszName); }
	DWORD GetKindInstalledVersion(WORD) override { return dwInstalledVersion; }
	bool EnterServer(WORD wServerID) override { entered.push_back(wServerID); return true; }
	int ShowMessage(LPCWSTR pszText, UINT uType, UINT nElapse) override
	{
		messages.push_back({ pszText, uType });
		elapses.push_back(nElapse);
		return nMessageAnswer;
	}
	bool DownLoadClient(LPCWSTR pszName, WORD, WORD) override
	{
		downloads.push_back(pszName);
		return bDownLoadMade;
	}
	VOID CloseMainFrame() override { nClosed++; }
};

// The stand-in launcher as "Vorlo.exe" of this program's folder while a test needs it.
class LauncherInFolder
{
public:
	// Leftovers of an earlier run are removed first, also when no launcher is wanted: an old copy
	// would count as present and an old record as a start. The exit code is handed over in a file,
	// because the command line is what the tests check.
	explicit LauncherInFolder(bool bPresent, int nExitCode = 0)
	{
		m_folder = ProgramFolder();
		Remove();
		if (bPresent)
		{
			EXPECT_TRUE(::CopyFileW((m_folder + L"lobbytest_launcher.exe").c_str(),
				(m_folder + L"Vorlo.exe").c_str(), FALSE));
			EXPECT_TRUE(WriteText(m_folder + L"launcher_exit.txt", std::to_string(nExitCode)));
		}
	}
	~LauncherInFolder() { Remove(); }
	const std::wstring& Folder() const { return m_folder; }

private:
	// Needs m_folder to be set. A file that is not there makes its DeleteFileW fail, which is
	// ignored.
	void Remove()
	{
		::DeleteFileW((m_folder + L"Vorlo.exe").c_str());
		::DeleteFileW((m_folder + L"launcher_record.txt").c_str());
		::DeleteFileW((m_folder + L"launcher_exit.txt").c_str());
	}
	std::wstring m_folder;
};

// One game through the launcher: started with its full path as the program, the arguments
// quoted, in the work folder; its end decides what follows.
TEST(GlobalUnitsUpdate, OneGameThroughTheLauncherAndItsResult)
{
	struct Case
	{
		const char* pszName;
		int nExitCode;
		WORD wServerID;
		DWORD dwInstalledVersion;
		bool bRefreshed;
		std::vector<WORD> entered;
		bool bWarning;
	};
	// Exit code 0 refreshes the version and then enters the server, provided one was given and the
	// game is now installed: code 0, server 12 and a version other than 0 give one refresh and an
	// entry to 12. Code 3 also refreshes but does not enter, and warns only if a server was
	// wanted. Codes 1 and 2 end without either.
	const Case cases[] = {
		{ "updated, server kept", 0, 12, 0x01000000, true, { 12 }, false },
		{ "updated, no server", 0, 0, 0x01000000, true, {}, false },
		{ "updated, still not installed", 0, 12, 0, true, {}, false },
		{ "up to date, other version", 3, 12, 0x01000000, true, {}, true },
		{ "up to date, no server", 3, 0, 0x01000000, true, {}, false },
		{ "failed", 1, 12, 0x01000000, false, {}, false },
		{ "cancelled", 2, 12, 0x01000000, false, {}, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		LauncherInFolder launcher(true, c.nExitCode);
		CGlobalUnits units;
		RecordingHost host;
		host.dwInstalledVersion = c.dwInstalledVersion;
		units.SetHost(&host);
		ASSERT_TRUE(units.DownLoadGame(L"斗地主", 7, c.wServerID));
		EXPECT_TRUE(units.IsWatchingLauncher());
		// What the host recorded depends on the exit code, so it is read only after the watch has
		// ended. Messages are pumped during the wait.
		ASSERT_TRUE(kivo_test::PumpUntil([&] { return !units.IsWatchingLauncher(); }, 20000));

		// The launcher has ended by now, so its record is read directly, without waiting for it.
		LauncherRecord record = ReadLauncherRecord(launcher.Folder());
		ASSERT_TRUE(record.bStarted);
		EXPECT_EQ(record.strCommandLine,
			L"\"" + launcher.Folder() + L"Vorlo.exe\" \"/game:Landlord.exe\"");
		// The two paths may differ in the trailing backslash alone, so it is taken off both.
		EXPECT_EQ(WithoutSlash(record.strFolder), WithoutSlash(launcher.Folder()));
		EXPECT_EQ(host.refreshed.size(), c.bRefreshed ? 1u : 0u);
		EXPECT_EQ(host.entered, c.entered);
		EXPECT_EQ(host.messages.size(), c.bWarning ? 1u : 0u);
		if (c.bWarning && !host.messages.empty())
		{
			EXPECT_EQ(host.messages[0].second, (UINT)MB_ICONWARNING);
		}
		EXPECT_TRUE(host.downloads.empty());
	}
}

TEST(GlobalUnitsUpdate, ASecondGameWhileOneRunsIsRefused)
{
	LauncherInFolder launcher(true, 0);
	CGlobalUnits units;
	RecordingHost host;
	units.SetHost(&host);
	ASSERT_TRUE(units.DownLoadGame(L"斗地主", 7, 0));
	// The first launcher is still being watched, as no message has been pumped since its start.
	// The refusal must come with a notice and not silently.
	EXPECT_FALSE(units.DownLoadGame(L"斗地主", 7, 0));
	ASSERT_EQ(host.messages.size(), 1u);
	EXPECT_EQ(host.messages[0].second, (UINT)MB_ICONINFORMATION);
	EXPECT_EQ(host.elapses[0], 10u);
	// Windows does not delete the program file of a running process, so the launcher has to end
	// before its folder guard removes the copy.
	kivo_test::PumpUntil([&] { return !units.IsWatchingLauncher(); }, 20000);
}

// Without the one-game way: the whole update through the launcher (asked first), else the
// lobby's own download window.
TEST(GlobalUnitsUpdate, TheOtherWaysInTurn)
{
	struct Case
	{
		const char* pszName;
		bool bLauncher;
		WORD wKindID;
		const wchar_t* pszProcessName;   // of kind 7 in the game list
		int nAnswer;
		bool bResult;
		bool bAsked;
		const wchar_t* pszLauncherArgs;  // NULL: not started
		bool bClosed;
		bool bDownLoad;
	};
	// Kind 0 is the lobby itself. Kind 9, which the host does not know, and kind 7 with a name
	// that is not plain lose the one-game way and fall back to the question about the whole
	// update. OK starts the launcher and closes the lobby; Cancel does neither and returns false.
	// Without a launcher nothing is asked and the download window opens.
	const Case cases[] = {
		{ "lobby update, OK", true, 0, L"Landlord.exe", IDOK, true, true, L"/wait", true, false },
		{ "lobby update, Cancel", true, 0, L"Landlord.exe", IDCANCEL, false, true, NULL, false, false },
		{ "unknown kind", true, 9, L"Landlord.exe", IDOK, true, true, L"/wait", true, false },
		{ "server name with a path", true, 7, L"..\\evil.exe", IDCANCEL, false, true, NULL, false, false },
		{ "server name with a quote", true, 7, L"a\" /x \".exe", IDCANCEL, false, true, NULL, false, false },
		{ "no launcher, game", false, 7, L"Landlord.exe", IDOK, true, false, NULL, false, true },
		{ "no launcher, lobby", false, 0, L"Landlord.exe", IDOK, true, false, NULL, false, true },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		LauncherInFolder launcher(c.bLauncher, 0);
		CGlobalUnits units;
		RecordingHost host;
		host.strProcessName = c.pszProcessName;
		host.nMessageAnswer = c.nAnswer;
		units.SetHost(&host);
		EXPECT_EQ(units.DownLoadGame(L"游戏大厅", c.wKindID, 5), c.bResult);
		// The whole update is not watched, as the lobby closes itself instead of waiting for a
		// result.
		EXPECT_FALSE(units.IsWatchingLauncher());
		EXPECT_EQ(host.messages.size(), c.bAsked ? 1u : 0u);
		if (c.bAsked && !host.messages.empty())
		{
			EXPECT_EQ(host.messages[0].second, (UINT)(MB_OKCANCEL | MB_ICONINFORMATION));
			EXPECT_NE(host.messages[0].first.find(L"“游戏大厅”需要更新"), std::wstring::npos);
		}
		if (c.pszLauncherArgs != NULL)
		{
			// With no watch to wait for, the record may appear only after DownLoadGame has
			// returned, so it is polled for.
			LauncherRecord record = WaitForLauncherRecord(launcher.Folder());
			ASSERT_TRUE(record.bStarted);
			EXPECT_NE(record.strCommandLine.find(L"Vorlo.exe"), std::wstring::npos);
			// "/wait" has five characters, so this compares the end of the command line, where the
			// argument stands without a closing quote.
			EXPECT_EQ(record.strCommandLine.substr(record.strCommandLine.size() - 5), c.pszLauncherArgs);
			EXPECT_EQ(WithoutSlash(record.strFolder), WithoutSlash(launcher.Folder()));
		}
		else
		{
			// The folder guard deleted any earlier record at the start of this row, so one found
			// here would come from a start in this row.
			EXPECT_FALSE(ReadLauncherRecord(launcher.Folder()).bStarted);
		}
		EXPECT_EQ(host.nClosed, c.bClosed ? 1 : 0);
		EXPECT_EQ(host.downloads.size(), c.bDownLoad ? 1u : 0u);
	}
}

} // namespace
