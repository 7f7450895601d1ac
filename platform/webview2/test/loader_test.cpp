// The loader path of the browser control over each answer a host must survive: no library, a
// library that is not the loader, no runtime, the environment or the controller refused or
// failed, no web view, and a working web view whose pages ask for new windows. The loader
// library beside the tests is the tests' own (fake/fake_loader.cpp), steered through the
// environment variable it reads at every call.
#include "WebView2Callback.h"
#include "WebView2Loader.h"
#include "MessagePump.h"
#include "VtableSlot.h"
#include <gtest/gtest.h>
#include <shlwapi.h>
#include <string>
#include <vector>

namespace {

std::string Hex(HRESULT hr)
{
	char sz[16];
	snprintf(sz, sizeof(sz), "0x%08lX", (unsigned long)hr);
	return sz;
}

std::string Narrow(const std::wstring& text)
{
	int nBytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), NULL, 0, NULL, NULL);
	std::string utf8(nBytes, '\0');
	::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &utf8[0], nBytes, NULL, NULL);
	return utf8;
}

std::string Join(const std::vector<std::string>& items)
{
	std::string text;
	for (const std::string& item : items)
		text += (text.empty() ? "" : " | ") + item;
	return text;
}

// A folder of its own under the temporary folder, removed with what it holds.
struct TempFolder
{
	std::wstring path;
	explicit TempFolder(const wchar_t* pszName)
	{
		wchar_t szTemp[MAX_PATH];
		::GetTempPath(MAX_PATH, szTemp);
		path = std::wstring(szTemp) + pszName + std::to_wstring(::GetCurrentProcessId()) + L"\\";
		::CreateDirectory(path.c_str(), NULL);
	}
	~TempFolder()
	{
		::DeleteFile((path + CWebView2Loader::kLibraryName).c_str());
		::RemoveDirectory(path.c_str());
	}
};

// The fake's own exports, reached once the loader has loaded it.
struct FakeLoader
{
	typedef DWORD (WINAPI* ReadLogFn)(LPWSTR, DWORD);
	typedef LONG (WINAPI* LiveObjectsFn)();
	typedef HRESULT (WINAPI* RaiseFn)(LPCWSTR, BOOL*);
	ReadLogFn pfnReadLog = nullptr;
	LiveObjectsFn pfnLiveObjects = nullptr;
	RaiseFn pfnRaise = nullptr;

	HMODULE hModule = NULL;

	// Holds a reference of its own, so that the exports stay callable after the host has
	// freed the library.
	bool Bind()
	{
		if (hModule == NULL &&
			!::GetModuleHandleEx(0, CWebView2Loader::kLibraryName, &hModule))
			return false;
		pfnReadLog = reinterpret_cast<ReadLogFn>(reinterpret_cast<void*>(
			::GetProcAddress(hModule, "FakeWebView2_ReadLog")));
		pfnLiveObjects = reinterpret_cast<LiveObjectsFn>(reinterpret_cast<void*>(
			::GetProcAddress(hModule, "FakeWebView2_LiveObjects")));
		pfnRaise = reinterpret_cast<RaiseFn>(reinterpret_cast<void*>(
			::GetProcAddress(hModule, "FakeWebView2_RaiseNewWindow")));
		return pfnReadLog != nullptr && pfnLiveObjects != nullptr && pfnRaise != nullptr;
	}
	~FakeLoader()
	{
		if (hModule != NULL)
			::FreeLibrary(hModule);
	}
	std::vector<std::string> ReadLog()
	{
		std::wstring text(pfnReadLog(NULL, 0), L'\0');
		pfnReadLog(&text[0], (DWORD)text.size());
		std::vector<std::string> lines;
		size_t nStart = 0;
		for (size_t nEnd; (nEnd = text.find(L'\n', nStart)) != std::wstring::npos; nStart = nEnd + 1)
			lines.push_back(Narrow(text.substr(nStart, nEnd - nStart)));
		return lines;
	}
};

struct Answer
{
	explicit Answer(const wchar_t* pszAnswer)
	{
		::SetEnvironmentVariable(L"KIVO_FAKE_WEBVIEW2", pszAnswer);
	}
	~Answer() { ::SetEnvironmentVariable(L"KIVO_FAKE_WEBVIEW2", NULL); }
};

TEST(LoaderLibrary, MissingOrForeignLibraryGivesDefinedResults)
{
	TempFolder empty(L"wv2empty");
	TempFolder foreign(L"wv2foreign");
	TempFolder damaged(L"wv2damaged");
	// A real library without the loader's functions, and a file that is no library at all.
	wchar_t szSystem[MAX_PATH];
	::GetSystemDirectory(szSystem, MAX_PATH);
	ASSERT_TRUE(::CopyFile((std::wstring(szSystem) + L"\\msimg32.dll").c_str(),
		(foreign.path + CWebView2Loader::kLibraryName).c_str(), FALSE));
	HANDLE hFile = ::CreateFile((damaged.path + CWebView2Loader::kLibraryName).c_str(),
		GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
	ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
	DWORD dwWritten = 0;
	::WriteFile(hFile, "not a library", 13, &dwWritten, NULL);
	::CloseHandle(hFile);

	struct Row { const char* pszWhat; std::wstring folder; HRESULT hrExpected; };
	const Row rows[] = {
		{ "no library in the folder", empty.path, HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND) },
		// The folder is given without its closing backslash here.
		{ "a library without the functions", foreign.path.substr(0, foreign.path.size() - 1),
			WEBVIEW2_E_LOADER_INCOMPLETE },
		{ "a file that is no library", damaged.path, HRESULT_FROM_WIN32(ERROR_BAD_EXE_FORMAT) },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.pszWhat);
		CWebView2Loader loader(row.folder.c_str());
		EXPECT_EQ(Hex(row.hrExpected), Hex(loader.Load()));
		EXPECT_FALSE(loader.IsLoaded());
		std::wstring version = L"old";
		EXPECT_EQ(Hex(row.hrExpected), Hex(loader.GetAvailableBrowserVersion(&version)));
		EXPECT_EQ(L"", version);

		// The handler is neither called nor kept (so it cannot be called later either).
		bool bCalled = false;
		auto* pHandler = CWebView2EnvironmentCompleted::Create(
			[&](HRESULT, ICoreWebView2Environment*) { bCalled = true; return S_OK; });
		EXPECT_EQ(Hex(row.hrExpected), Hex(loader.CreateEnvironment(L"C:\\data", pHandler)));
		EXPECT_FALSE(bCalled);
		EXPECT_EQ(0u, pHandler->Release());
	}

	// Without a handler nothing is started.
	CWebView2Loader loader(empty.path.c_str());
	EXPECT_EQ(Hex(E_POINTER), Hex(loader.CreateEnvironment(NULL, NULL)));
}

TEST(LoaderLibrary, LoadedFromTheProgramsFolderByDefault)
{
	std::wstring folder = CWebView2Loader::ProgramFolder();
	ASSERT_FALSE(folder.empty());
	EXPECT_EQ(L'\\', folder.back());
	CWebView2Loader loader;
	EXPECT_EQ(folder + L"WebView2Loader.dll", loader.GetLibraryPath());
	Answer answer(L"none");
	EXPECT_EQ(S_OK, loader.Load());
	EXPECT_TRUE(loader.IsLoaded());
	HMODULE hLoaded = ::GetModuleHandle(loader.GetLibraryPath().c_str());
	EXPECT_NE((HMODULE)NULL, hLoaded);
}

// A host of the control: it goes the whole way from the version to the web view the way a
// program does, and records each step's result.
struct Host
{
	CWebView2Loader loader;
	HWND hWnd = NULL;
	std::vector<std::string> steps;
	bool bDone = false;
	ICoreWebView2Controller* pController = NULL;
	ICoreWebView2* pWebView = NULL;
	std::vector<std::string> opened;   // new-window addresses the host would give the browser

	Host()
	{
		hWnd = ::CreateWindowEx(0, L"STATIC", L"host", WS_POPUP, 0, 0, 320, 200, NULL, NULL,
			::GetModuleHandle(NULL), NULL);
	}
	~Host()
	{
		Release();
		::DestroyWindow(hWnd);
	}
	void Release()
	{
		if (pController != NULL)
		{
			pController->Close();
			pController->Release();
			pController = NULL;
		}
		if (pWebView != NULL)
		{
			pWebView->Release();
			pWebView = NULL;
		}
	}
	void Finish(const std::string& step)
	{
		steps.push_back(step);
		bDone = true;
	}

	void Start()
	{
		std::wstring version;
		HRESULT hr = loader.GetAvailableBrowserVersion(&version);
		steps.push_back("version " + Hex(hr) + (version.empty() ? "" : " " + Narrow(version)));
		// A host without a runtime stops here; the environment is still tried, to show that
		// it fails the same way.
		auto* pHandler = CWebView2EnvironmentCompleted::Create(
			[this](HRESULT hrDone, ICoreWebView2Environment* pEnvironment) {
				return OnEnvironment(hrDone, pEnvironment);
			});
		hr = loader.CreateEnvironment(L"C:\\users\\test\\VorloLobby\\WebView2", pHandler);
		pHandler->Release();
		if (FAILED(hr))
			Finish("environment refused " + Hex(hr));
	}
	HRESULT OnEnvironment(HRESULT hr, ICoreWebView2Environment* pEnvironment)
	{
		if (FAILED(hr) || pEnvironment == NULL)
		{
			Finish("environment failed " + Hex(hr));
			return S_OK;
		}
		auto* pHandler = CWebView2ControllerCompleted::Create(
			[this](HRESULT hrDone, ICoreWebView2Controller* pCreated) {
				return OnController(hrDone, pCreated);
			});
		hr = pEnvironment->CreateCoreWebView2Controller(hWnd, pHandler);
		pHandler->Release();
		if (FAILED(hr))
			Finish("controller refused " + Hex(hr));
		return S_OK;
	}
	HRESULT OnController(HRESULT hr, ICoreWebView2Controller* pCreated)
	{
		if (FAILED(hr) || pCreated == NULL)
		{
			Finish("controller failed " + Hex(hr));
			return S_OK;
		}
		ICoreWebView2* pView = NULL;
		hr = pCreated->get_CoreWebView2(&pView);
		if (FAILED(hr) || pView == NULL)
		{
			pCreated->Close();
			Finish("web view failed " + Hex(hr));
			return S_OK;
		}
		pController = pCreated;
		pController->AddRef();
		pWebView = pView;

		ICoreWebView2Settings* pSettings = NULL;
		if (SUCCEEDED(pWebView->get_Settings(&pSettings)))
		{
			pSettings->put_AreDefaultContextMenusEnabled(FALSE);
			pSettings->put_IsStatusBarEnabled(FALSE);
			pSettings->put_IsZoomControlEnabled(FALSE);
			pSettings->put_AreDevToolsEnabled(FALSE);
			pSettings->Release();
		}
		// Every request is handled here, so no window of the control ever opens; only web
		// addresses would go on to the system's browser.
		auto* pNewWindow = CWebView2NewWindowRequested::Create(
			[this](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* pArgs) {
				LPWSTR pszUri = NULL;
				if (SUCCEEDED(pArgs->get_Uri(&pszUri)) && pszUri != NULL)
				{
					if (WebView2IsWebAddress(pszUri))
						opened.push_back(Narrow(pszUri));
					::CoTaskMemFree(pszUri);
				}
				pArgs->put_Handled(TRUE);
				return S_OK;
			});
		EventRegistrationToken token;
		pWebView->add_NewWindowRequested(pNewWindow, &token);
		pNewWindow->Release();
		RECT bounds;
		::GetClientRect(hWnd, &bounds);
		pController->put_Bounds(bounds);
		pController->put_IsVisible(TRUE);
		pWebView->Navigate(L"http://web.afxtest.invalid/");
		Finish("web view ready");
		return S_OK;
	}
};

TEST(LoaderPath, EachAnswerEndsAtItsStep)
{
	struct Row { const wchar_t* pszAnswer; std::vector<std::string> expected; };
	const std::string kVersion = "version 0x00000000 120.0.0.0 fake";
	const Row rows[] = {
		{ L"none", { "version 0x80070002", "environment refused 0x80070002" } },
		{ L"empty-version", { "version 0x80070002", "environment refused 0x80070002" } },
		{ L"refuse-environment", { kVersion, "environment refused 0x80070005" } },
		{ L"fail-environment", { kVersion, "environment failed 0x80004005" } },
		{ L"refuse-controller", { kVersion, "controller refused 0x80004004" } },
		{ L"fail-controller", { kVersion, "controller failed 0x8007139F" } },
		{ L"no-webview", { kVersion, "web view failed 0x80004002" } },
		{ L"working", { kVersion, "web view ready" } },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(Narrow(row.pszAnswer));
		Answer answer(row.pszAnswer);
		FakeLoader fake;
		{
			Host host;
			ASSERT_NE((HWND)NULL, host.hWnd);
			ASSERT_EQ(S_OK, host.loader.Load());
			ASSERT_TRUE(fake.Bind());
			fake.ReadLog();
			host.Start();
			EXPECT_TRUE(kivo_test::PumpUntil([&] { return host.bDone; }, 5000));
			EXPECT_EQ(Join(row.expected), Join(host.steps));
		}
		// Whatever the host went through, the runtime's objects are all given back.
		EXPECT_EQ(0, fake.pfnLiveObjects());
	}
}

TEST(LoaderPath, WorkingWebViewTakesTheSettingsAndRaisesNewWindowRequests)
{
	Answer answer(L"working");
	FakeLoader fake;
	Host host;
	ASSERT_EQ(S_OK, host.loader.Load());
	ASSERT_TRUE(fake.Bind());
	fake.ReadLog();
	host.Start();
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return host.bDone; }, 5000));
	ASSERT_NE(nullptr, host.pWebView);
	EXPECT_EQ(Join({
		"GetAvailableCoreWebView2BrowserVersionString",
		"CreateCoreWebView2EnvironmentWithOptions C:\\users\\test\\VorloLobby\\WebView2",
		"CreateCoreWebView2Controller",
		"settings AreDefaultContextMenusEnabled 0",
		"settings IsStatusBarEnabled 0",
		"settings IsZoomControlEnabled 0",
		"settings AreDevToolsEnabled 0",
		"add_NewWindowRequested",
		"put_Bounds 0 0 320 200",
		"put_IsVisible 1",
		"Navigate http://web.afxtest.invalid/" }), Join(fake.ReadLog()));

	// Pages ask for new windows with all kinds of addresses: each request is handled, and only
	// the web ones would reach the browser.
	struct Row { const wchar_t* pszUri; bool bOpened; };
	const Row rows[] = {
		{ L"http://news.afxtest.invalid/a", true },
		{ L"HTTPS://pay.afxtest.invalid/", true },
		{ L"https://", true },
		{ L"file:///C:/windows/system32/calc.exe", false },
		{ L"javascript:alert(1)", false },
		{ L"ftp://files.afxtest.invalid/", false },
		{ L"httpx://odd.afxtest.invalid/", false },
		{ L"", false },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(Narrow(row.pszUri));
		host.opened.clear();
		BOOL bHandled = FALSE;
		EXPECT_EQ(S_OK, fake.pfnRaise(row.pszUri, &bHandled));
		EXPECT_TRUE(bHandled);
		EXPECT_EQ(row.bOpened ? Narrow(row.pszUri) : "", Join(host.opened));
	}
	fake.ReadLog();

	// Closing the controller lets go of the handler; releasing the pointers of everything.
	host.Release();
	EXPECT_EQ(Join({ "Close" }), Join(fake.ReadLog()));
	EXPECT_EQ(Hex(E_UNEXPECTED), Hex(fake.pfnRaise(L"http://late.afxtest.invalid/", NULL)));
	EXPECT_EQ(0, fake.pfnLiveObjects());
}

// What a test of another program relies on: the fake writes its log to the file it is given
// and raises the listed new-window requests by itself after the first navigation.
TEST(FakeLoader, WritesItsLogFileAndRaisesTheListedRequests)
{
	TempFolder folder(L"wv2log");
	std::wstring logFile = folder.path + L"fake.log";
	::SetEnvironmentVariable(L"KIVO_FAKE_WEBVIEW2_LOG", logFile.c_str());
	::SetEnvironmentVariable(L"KIVO_FAKE_WEBVIEW2_NEW_WINDOWS",
		L"http://a.afxtest.invalid/  ftp://b.afxtest.invalid/ https://广告.afxtest.invalid/");
	Answer answer(L"working");
	{
		FakeLoader fake;
		Host host;
		ASSERT_EQ(S_OK, host.loader.Load());
		ASSERT_TRUE(fake.Bind());
		host.Start();
		EXPECT_TRUE(kivo_test::PumpUntil([&] { return host.opened.size() >= 2; }, 5000));
		EXPECT_EQ("http://a.afxtest.invalid/ | https://广告.afxtest.invalid/", Join(host.opened));
	}
	::SetEnvironmentVariable(L"KIVO_FAKE_WEBVIEW2_LOG", NULL);
	::SetEnvironmentVariable(L"KIVO_FAKE_WEBVIEW2_NEW_WINDOWS", NULL);

	std::string text;
	HANDLE hFile = ::CreateFile(logFile.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL,
		OPEN_EXISTING, 0, NULL);
	ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
	char buffer[4096];
	DWORD dwRead = 0;
	while (::ReadFile(hFile, buffer, sizeof(buffer), &dwRead, NULL) && dwRead > 0)
		text.append(buffer, dwRead);
	::CloseHandle(hFile);
	::DeleteFile(logFile.c_str());
	for (const char* pszLine : { "Navigate http://web.afxtest.invalid/\r\n",
			"NewWindowRequested ftp://b.afxtest.invalid/ handled=1\r\n",
			"NewWindowRequested https://广告.afxtest.invalid/ handled=1\r\n", "Close\r\n" })
		EXPECT_NE(std::string::npos, text.find(pszLine)) << pszLine << " in " << text;
}

// A caller reaches every operation by its slot: the slots of the operations the suite calls,
// as the control's published interfaces have them (IUnknown takes 0 to 2).
TEST(Interfaces, OperationsSitInTheirPublishedSlots)
{
	using kivo_test::VtableSlot;
	struct Row { const char* pszName; int nSlot; int nExpected; };
	const Row rows[] = {
		{ "Environment::CreateCoreWebView2Controller",
			VtableSlot(&ICoreWebView2Environment::CreateCoreWebView2Controller), 3 },
		{ "Environment::get_BrowserVersionString",
			VtableSlot(&ICoreWebView2Environment::get_BrowserVersionString), 5 },
		{ "Controller::put_IsVisible", VtableSlot(&ICoreWebView2Controller::put_IsVisible), 4 },
		{ "Controller::put_Bounds", VtableSlot(&ICoreWebView2Controller::put_Bounds), 6 },
		{ "Controller::MoveFocus", VtableSlot(&ICoreWebView2Controller::MoveFocus), 12 },
		{ "Controller::Close", VtableSlot(&ICoreWebView2Controller::Close), 24 },
		{ "Controller::get_CoreWebView2", VtableSlot(&ICoreWebView2Controller::get_CoreWebView2), 25 },
		{ "WebView::get_Settings", VtableSlot(&ICoreWebView2::get_Settings), 3 },
		{ "WebView::Navigate", VtableSlot(&ICoreWebView2::Navigate), 5 },
		{ "WebView::Reload", VtableSlot(&ICoreWebView2::Reload), 31 },
		{ "WebView::GoBack", VtableSlot(&ICoreWebView2::GoBack), 40 },
		{ "WebView::GoForward", VtableSlot(&ICoreWebView2::GoForward), 41 },
		{ "WebView::Stop", VtableSlot(&ICoreWebView2::Stop), 43 },
		{ "WebView::add_NewWindowRequested", VtableSlot(&ICoreWebView2::add_NewWindowRequested), 44 },
		{ "WebView::remove_WindowCloseRequested",
			VtableSlot(&ICoreWebView2::remove_WindowCloseRequested), 60 },
		{ "Settings::put_IsStatusBarEnabled",
			VtableSlot(&ICoreWebView2Settings::put_IsStatusBarEnabled), 10 },
		{ "Settings::put_AreDevToolsEnabled",
			VtableSlot(&ICoreWebView2Settings::put_AreDevToolsEnabled), 12 },
		{ "Settings::put_AreDefaultContextMenusEnabled",
			VtableSlot(&ICoreWebView2Settings::put_AreDefaultContextMenusEnabled), 14 },
		{ "Settings::put_IsZoomControlEnabled",
			VtableSlot(&ICoreWebView2Settings::put_IsZoomControlEnabled), 18 },
		{ "NewWindowArgs::get_Uri", VtableSlot(&ICoreWebView2NewWindowRequestedEventArgs::get_Uri), 3 },
		{ "NewWindowArgs::put_Handled",
			VtableSlot(&ICoreWebView2NewWindowRequestedEventArgs::put_Handled), 6 },
		{ "EnvironmentCompleted::Invoke",
			VtableSlot(&ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler::Invoke), 3 },
		{ "ControllerCompleted::Invoke",
			VtableSlot(&ICoreWebView2CreateCoreWebView2ControllerCompletedHandler::Invoke), 3 },
		{ "NewWindowRequested::Invoke",
			VtableSlot(&ICoreWebView2NewWindowRequestedEventHandler::Invoke), 3 },
	};
	for (const Row& row : rows)
		EXPECT_EQ(row.nExpected, row.nSlot) << row.pszName;

	// The identifiers callers ask QueryInterface for.
	struct IidRow { const char* pszName; GUID iid; const wchar_t* pszExpected; };
	const IidRow iids[] = {
		{ "ICoreWebView2", IID_ICoreWebView2, L"{76ECEACB-0462-4D94-AC83-423A6793775E}" },
		{ "ICoreWebView2Controller", IID_ICoreWebView2Controller,
			L"{4D00C0D1-9434-4EB6-8078-8697A560334F}" },
		{ "ICoreWebView2Environment", IID_ICoreWebView2Environment,
			L"{B96D755E-0319-4E92-A296-23436F46A1FC}" },
	};
	for (const IidRow& row : iids)
	{
		wchar_t szText[64];
		::StringFromGUID2(row.iid, szText, 64);
		EXPECT_STREQ(row.pszExpected, szText) << row.pszName;
	}
}

TEST(WebAddress, OnlyHttpAndHttpsLeaveTheProgram)
{
	struct Row { const wchar_t* pszUri; bool bWeb; };
	const Row rows[] = {
		{ L"http://a.invalid/", true }, { L"Https://a.invalid/", true },
		{ L"mailto:x@a.invalid", false }, { L"file:///C:/", false }, { L"http:/a", false },
		{ L" http://a.invalid/", false }, { L"", false }, { NULL, false },
	};
	for (const Row& row : rows)
		EXPECT_EQ(row.bWeb, WebView2IsWebAddress(row.pszUri))
			<< (row.pszUri != NULL ? Narrow(row.pszUri) : "(null)");
}

} // namespace
