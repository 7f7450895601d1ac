// A loader library of the tests' own, built as "WebView2Loader.dll": it answers like the real
// loader and runtime would in each case that a host of the browser control must survive. The
// case is read from the environment variable KIVO_FAKE_WEBVIEW2 at every call, so a test can
// steer a program it starts as well as its own process:
//   none (or unset)      no runtime: both functions fail with HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)
//   empty-version        the version function succeeds with an empty text
//   refuse-environment   a version, but making the environment fails at once (E_ACCESSDENIED)
//   fail-environment     the environment's completion comes with E_FAIL and no environment
//   refuse-controller    making the controller fails at once (E_ABORT)
//   fail-controller      the controller's completion comes with
//                        HRESULT_FROM_WIN32(ERROR_INVALID_STATE) and no controller
//   no-webview           a controller whose get_CoreWebView2 fails (E_NOINTERFACE)
//   working              a working controller and web view
// Completions come later, on the calling thread's message loop (a thread timer), as the
// runtime's do. Every call is logged as one line; the lines are kept for FakeWebView2_ReadLog
// and, when KIVO_FAKE_WEBVIEW2_LOG names a file, appended to it (UTF-8). In the working case
// the addresses in KIVO_FAKE_WEBVIEW2_NEW_WINDOWS (separated by spaces) are raised as
// new-window requests after the first navigation, and FakeWebView2_RaiseNewWindow raises one
// at once.
#include "WebView2Interfaces.h"
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::wstring> g_log;
LONG g_nLiveObjects = 0;

std::wstring Env(const wchar_t* pszName)
{
	wchar_t szValue[2048];
	DWORD dwLen = ::GetEnvironmentVariable(pszName, szValue, 2048);
	if (dwLen == 0 || dwLen >= 2048)
		return L"";
	return std::wstring(szValue, dwLen);
}

std::wstring Answer()
{
	std::wstring answer = Env(L"KIVO_FAKE_WEBVIEW2");
	return answer.empty() ? L"none" : answer;
}

void Log(const std::wstring& line)
{
	g_log.push_back(line);
	std::wstring file = Env(L"KIVO_FAKE_WEBVIEW2_LOG");
	if (file.empty())
		return;
	HANDLE hFile = ::CreateFile(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
		NULL, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
	if (hFile == INVALID_HANDLE_VALUE)
		return;
	std::wstring text = line + L"\r\n";
	int nBytes = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), NULL, 0, NULL, NULL);
	std::string utf8(nBytes, '\0');
	::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), &utf8[0], nBytes, NULL, NULL);
	DWORD dwWritten = 0;
	::WriteFile(hFile, utf8.data(), (DWORD)utf8.size(), &dwWritten, NULL);
	::CloseHandle(hFile);
}

std::wstring Text(LPCWSTR psz)
{
	return psz != NULL ? psz : L"(null)";
}

// Completions waiting for the caller's message loop.
std::deque<std::function<void()>> g_pending;
UINT_PTR g_nTimer = 0;

// Runs what was waiting when the timer fired; what those completions start waits for the
// next round of the loop, as with the runtime.
void CALLBACK RunPending(HWND, UINT, UINT_PTR nIDEvent, DWORD)
{
	::KillTimer(NULL, nIDEvent);
	g_nTimer = 0;
	std::deque<std::function<void()>> now;
	now.swap(g_pending);
	for (std::function<void()>& next : now)
		next();
}

void Later(std::function<void()> work)
{
	g_pending.push_back(std::move(work));
	if (g_nTimer == 0)
		g_nTimer = ::SetTimer(NULL, 0, 0, RunPending);
}

// The reference count of the fake's objects; the live count tells a test what was leaked.
template <class Interface>
class CFakeObject : public Interface
{
public:
	CFakeObject() { ::InterlockedIncrement(&g_nLiveObjects); }
	virtual ~CFakeObject() { ::InterlockedDecrement(&g_nLiveObjects); }

	HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
	{
		if (ppv == NULL)
			return E_POINTER;
		if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, __uuidof(Interface)))
		{
			*ppv = static_cast<Interface*>(this);
			AddRef();
			return S_OK;
		}
		*ppv = NULL;
		return E_NOINTERFACE;
	}
	ULONG STDMETHODCALLTYPE AddRef() override { return (ULONG)++m_nRefs; }
	ULONG STDMETHODCALLTYPE Release() override
	{
		LONG nRefs = --m_nRefs;
		if (nRefs == 0)
			delete this;
		return (ULONG)nRefs;
	}

private:
	LONG m_nRefs = 1;
};

#define FAKE_NOT_USED(name, params) \
	HRESULT STDMETHODCALLTYPE name params override { return E_NOTIMPL; }

LPWSTR CoTaskText(const std::wstring& text)
{
	LPWSTR psz = static_cast<LPWSTR>(::CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
	if (psz != NULL)
		memcpy(psz, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
	return psz;
}

class CFakeSettings : public CFakeObject<ICoreWebView2Settings>
{
public:
#define FAKE_SETTING(name) \
	HRESULT STDMETHODCALLTYPE get_##name(BOOL* p) override \
	{ \
		if (p == NULL) return E_POINTER; \
		*p = m_b##name; \
		return S_OK; \
	} \
	HRESULT STDMETHODCALLTYPE put_##name(BOOL b) override \
	{ \
		Log(L"settings " #name L" " + std::to_wstring(b ? 1 : 0)); \
		m_b##name = b; \
		return S_OK; \
	} \
	BOOL m_b##name = TRUE;
	FAKE_SETTING(IsScriptEnabled)
	FAKE_SETTING(IsWebMessageEnabled)
	FAKE_SETTING(AreDefaultScriptDialogsEnabled)
	FAKE_SETTING(IsStatusBarEnabled)
	FAKE_SETTING(AreDevToolsEnabled)
	FAKE_SETTING(AreDefaultContextMenusEnabled)
	FAKE_SETTING(AreHostObjectsAllowed)
	FAKE_SETTING(IsZoomControlEnabled)
	FAKE_SETTING(IsBuiltInErrorPageEnabled)
#undef FAKE_SETTING
};

class CFakeNewWindowArgs : public CFakeObject<ICoreWebView2NewWindowRequestedEventArgs>
{
public:
	explicit CFakeNewWindowArgs(const std::wstring& uri) : m_uri(uri) {}
	std::wstring m_uri;
	BOOL m_bHandled = FALSE;

	HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override
	{
		if (uri == NULL)
			return E_POINTER;
		*uri = CoTaskText(m_uri);
		return *uri != NULL ? S_OK : E_OUTOFMEMORY;
	}
	FAKE_NOT_USED(put_NewWindow, (ICoreWebView2*))
	FAKE_NOT_USED(get_NewWindow, (ICoreWebView2**))
	HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override
	{
		m_bHandled = handled;
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override
	{
		if (handled == NULL)
			return E_POINTER;
		*handled = m_bHandled;
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* p) override
	{
		if (p == NULL)
			return E_POINTER;
		*p = TRUE;
		return S_OK;
	}
	FAKE_NOT_USED(GetDeferral, (ICoreWebView2Deferral**))
	FAKE_NOT_USED(get_WindowFeatures, (ICoreWebView2WindowFeatures**))
};

class CFakeWebView;
CFakeWebView* g_pWebView = nullptr;   // the live web view, for the raising of requests

class CFakeWebView : public CFakeObject<ICoreWebView2>
{
public:
	CFakeWebView() { g_pWebView = this; }
	~CFakeWebView() override
	{
		DropHandlers();
		if (m_pSettings != NULL)
			m_pSettings->Release();
		if (g_pWebView == this)
			g_pWebView = nullptr;
	}

	CFakeSettings* m_pSettings = new CFakeSettings;
	std::vector<std::pair<__int64, ICoreWebView2NewWindowRequestedEventHandler*>> m_handlers;
	__int64 m_nNextToken = 1;
	bool m_bNavigated = false;
	bool m_bClosed = false;

	void DropHandlers()
	{
		for (auto& entry : m_handlers)
			entry.second->Release();
		m_handlers.clear();
	}

	// Raises one request through every handler; the handled flag is what they left.
	HRESULT Raise(const std::wstring& uri, BOOL* pHandled)
	{
		if (m_handlers.empty())
			return E_UNEXPECTED;
		CFakeNewWindowArgs* pArgs = new CFakeNewWindowArgs(uri);
		AddRef();   // a handler may release the last outside reference
		HRESULT hr = S_OK;
		auto handlers = m_handlers;
		for (auto& entry : handlers)
		{
			entry.second->AddRef();
			HRESULT hrOne = entry.second->Invoke(this, pArgs);
			entry.second->Release();
			if (FAILED(hrOne))
				hr = hrOne;
		}
		Log(L"NewWindowRequested " + uri + L" handled=" + std::to_wstring(pArgs->m_bHandled ? 1 : 0));
		if (pHandled != NULL)
			*pHandled = pArgs->m_bHandled;
		pArgs->Release();
		Release();
		return hr;
	}

	HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override
	{
		if (settings == NULL)
			return E_POINTER;
		m_pSettings->AddRef();
		*settings = m_pSettings;
		return S_OK;
	}
	FAKE_NOT_USED(get_Source, (LPWSTR*))
	HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override
	{
		Log(L"Navigate " + Text(uri));
		if (uri == NULL)
			return E_INVALIDARG;
		if (!m_bNavigated)
		{
			m_bNavigated = true;
			std::wstring list = Env(L"KIVO_FAKE_WEBVIEW2_NEW_WINDOWS");
			size_t nStart = 0;
			while (nStart < list.size())
			{
				size_t nEnd = list.find(L' ', nStart);
				if (nEnd == std::wstring::npos)
					nEnd = list.size();
				std::wstring one = list.substr(nStart, nEnd - nStart);
				if (!one.empty())
				{
					AddRef();
					Later([this, one] { Raise(one, NULL); Release(); });
				}
				nStart = nEnd + 1;
			}
		}
		return S_OK;
	}
	FAKE_NOT_USED(NavigateToString, (LPCWSTR))
	FAKE_NOT_USED(add_NavigationStarting, (ICoreWebView2NavigationStartingEventHandler*, EventRegistrationToken*))
	FAKE_NOT_USED(remove_NavigationStarting, (EventRegistrationToken))
	FAKE_NOT_USED(add_ContentLoading, (ICoreWebView2ContentLoadingEventHandler*, EventRegistrationToken*))
	FAKE_NOT_USED(remove_ContentLoading, (EventRegistrationToken))
	FAKE_NOT_USED(add_SourceChanged, (ICoreWebView2SourceChangedEventHandler*, EventRegistrationToken*))
	FAKE_NOT_USED(remove_SourceChanged, (EventRegistrationToken))
	FAKE_NOT_USED(add_HistoryChanged, (ICoreWebView2HistoryChangedEventHandler*, EventRegistrationToken*))
	FAKE_NOT_USED(remove_HistoryChanged, (EventRegistrationToken))
	FAKE_NOT_USED(add_NavigationCompleted, (ICoreWebView2NavigationCompletedEventHandler*, EventRegistrationToken*))
	FAKE_NOT_USED(remove_NavigationCompleted, (EventRegistrationToken))
	FAKE_NOT_USED(add_FrameNavigationStarting, (ICoreWebView2NavigationStartingEventHandler*, EventRegistrationToken*))
	FAKE_NOT_USED(remove_FrameNavigationStarting, (EventRegistrationToken))
	FAKE_NOT_USED(add_FrameNavigationCompleted, (ICoreWebView2NavigationCompletedEventHandler*, EventRegistrationToken*))
	FAKE_NOT_USED(remove_FrameNavigationCompleted, (EventRegistrationToken))
	FAKE_NOT_USED(add_ScriptDialogOpening, (ICoreWebView2ScriptDialogOpeningEventHandler*, EventRegistrationToken*))
	FAKE_NOT_USED(remove_ScriptDialogOpening, (EventRegistrationToken))
	FAKE_NOT_USED(add_PermissionRequested, (ICoreWebView2PermissionRequestedEventHandler*, EventRegistrationToken*))
	FAKE_NOT_USED(remove_PermissionRequested, (EventRegistrationToken))
	FAKE_NOT_USED(add_ProcessFailed, (ICoreWebView2ProcessFailedEventHandler*, EventRegistrationToken*))
	FAKE_NOT_USED(remove_ProcessFailed, (EventRegistrationToken))
	FAKE_NOT_USED(AddScriptToExecuteOnDocumentCreated, (LPCWSTR, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler*))
	FAKE_NOT_USED(RemoveScriptToExecuteOnDocumentCreated, (LPCWSTR))
	FAKE_NOT_USED(ExecuteScript, (LPCWSTR, ICoreWebView2ExecuteScriptCompletedHandler*))
	FAKE_NOT_USED(CapturePreview, (COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT, IStream*, ICoreWebView2CapturePreviewCompletedHandler*))
	HRESULT STDMETHODCALLTYPE Reload() override { Log(L"Reload"); return S_OK; }
	FAKE_NOT_USED(PostWebMessageAsJson, (LPCWSTR))
	FAKE_NOT_USED(PostWebMessageAsString, (LPCWSTR))
	FAKE_NOT_USED(add_WebMessageReceived, (ICoreWebView2WebMessageReceivedEventHandler*, EventRegistrationToken*))
	FAKE_NOT_USED(remove_WebMessageReceived, (EventRegistrationToken))
	FAKE_NOT_USED(CallDevToolsProtocolMethod, (LPCWSTR, LPCWSTR, ICoreWebView2CallDevToolsProtocolMethodCompletedHandler*))
	FAKE_NOT_USED(get_BrowserProcessId, (UINT32*))
	FAKE_NOT_USED(get_CanGoBack, (BOOL*))
	FAKE_NOT_USED(get_CanGoForward, (BOOL*))
	HRESULT STDMETHODCALLTYPE GoBack() override { Log(L"GoBack"); return S_OK; }
	HRESULT STDMETHODCALLTYPE GoForward() override { Log(L"GoForward"); return S_OK; }
	FAKE_NOT_USED(GetDevToolsProtocolEventReceiver, (LPCWSTR, ICoreWebView2DevToolsProtocolEventReceiver**))
	HRESULT STDMETHODCALLTYPE Stop() override { Log(L"Stop"); return S_OK; }
	HRESULT STDMETHODCALLTYPE add_NewWindowRequested(
		ICoreWebView2NewWindowRequestedEventHandler* eventHandler,
		EventRegistrationToken* token) override
	{
		Log(L"add_NewWindowRequested");
		if (eventHandler == NULL || token == NULL)
			return E_POINTER;
		if (m_bClosed)
			return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
		eventHandler->AddRef();
		token->value = m_nNextToken++;
		m_handlers.push_back(std::make_pair(token->value, eventHandler));
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) override
	{
		for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it)
		{
			if (it->first == token.value)
			{
				it->second->Release();
				m_handlers.erase(it);
				return S_OK;
			}
		}
		return S_OK;
	}
	FAKE_NOT_USED(add_DocumentTitleChanged, (ICoreWebView2DocumentTitleChangedEventHandler*, EventRegistrationToken*))
	FAKE_NOT_USED(remove_DocumentTitleChanged, (EventRegistrationToken))
	FAKE_NOT_USED(get_DocumentTitle, (LPWSTR*))
	FAKE_NOT_USED(AddHostObjectToScript, (LPCWSTR, VARIANT*))
	FAKE_NOT_USED(RemoveHostObjectFromScript, (LPCWSTR))
	FAKE_NOT_USED(OpenDevToolsWindow, ())
	FAKE_NOT_USED(add_ContainsFullScreenElementChanged, (ICoreWebView2ContainsFullScreenElementChangedEventHandler*, EventRegistrationToken*))
	FAKE_NOT_USED(remove_ContainsFullScreenElementChanged, (EventRegistrationToken))
	FAKE_NOT_USED(get_ContainsFullScreenElement, (BOOL*))
	FAKE_NOT_USED(add_WebResourceRequested, (ICoreWebView2WebResourceRequestedEventHandler*, EventRegistrationToken*))
	FAKE_NOT_USED(remove_WebResourceRequested, (EventRegistrationToken))
	FAKE_NOT_USED(AddWebResourceRequestedFilter, (LPCWSTR, COREWEBVIEW2_WEB_RESOURCE_CONTEXT))
	FAKE_NOT_USED(RemoveWebResourceRequestedFilter, (LPCWSTR, COREWEBVIEW2_WEB_RESOURCE_CONTEXT))
	FAKE_NOT_USED(add_WindowCloseRequested, (ICoreWebView2WindowCloseRequestedEventHandler*, EventRegistrationToken*))
	FAKE_NOT_USED(remove_WindowCloseRequested, (EventRegistrationToken))
};

class CFakeController : public CFakeObject<ICoreWebView2Controller>
{
public:
	CFakeController(HWND hParent, bool bWithWebView) : m_hParent(hParent)
	{
		if (bWithWebView)
			m_pWebView = new CFakeWebView;
	}
	~CFakeController() override
	{
		if (m_pWebView != NULL)
			m_pWebView->Release();
	}

	HWND m_hParent;
	CFakeWebView* m_pWebView = NULL;
	BOOL m_bVisible = TRUE;
	RECT m_bounds = {};
	bool m_bClosed = false;

	HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* isVisible) override
	{
		if (isVisible == NULL)
			return E_POINTER;
		*isVisible = m_bVisible;
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL isVisible) override
	{
		Log(L"put_IsVisible " + std::to_wstring(isVisible ? 1 : 0));
		m_bVisible = isVisible;
		return m_bClosed ? HRESULT_FROM_WIN32(ERROR_INVALID_STATE) : S_OK;
	}
	HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override
	{
		if (bounds == NULL)
			return E_POINTER;
		*bounds = m_bounds;
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override
	{
		Log(L"put_Bounds " + std::to_wstring(bounds.left) + L" " + std::to_wstring(bounds.top) +
			L" " + std::to_wstring(bounds.right) + L" " + std::to_wstring(bounds.bottom));
		m_bounds = bounds;
		return m_bClosed ? HRESULT_FROM_WIN32(ERROR_INVALID_STATE) : S_OK;
	}
	FAKE_NOT_USED(get_ZoomFactor, (double*))
	FAKE_NOT_USED(put_ZoomFactor, (double))
	FAKE_NOT_USED(add_ZoomFactorChanged, (ICoreWebView2ZoomFactorChangedEventHandler*, EventRegistrationToken*))
	FAKE_NOT_USED(remove_ZoomFactorChanged, (EventRegistrationToken))
	FAKE_NOT_USED(SetBoundsAndZoomFactor, (RECT, double))
	HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override
	{
		Log(L"MoveFocus " + std::to_wstring((int)reason));
		return S_OK;
	}
	FAKE_NOT_USED(add_MoveFocusRequested, (ICoreWebView2MoveFocusRequestedEventHandler*, EventRegistrationToken*))
	FAKE_NOT_USED(remove_MoveFocusRequested, (EventRegistrationToken))
	FAKE_NOT_USED(add_GotFocus, (ICoreWebView2FocusChangedEventHandler*, EventRegistrationToken*))
	FAKE_NOT_USED(remove_GotFocus, (EventRegistrationToken))
	FAKE_NOT_USED(add_LostFocus, (ICoreWebView2FocusChangedEventHandler*, EventRegistrationToken*))
	FAKE_NOT_USED(remove_LostFocus, (EventRegistrationToken))
	FAKE_NOT_USED(add_AcceleratorKeyPressed, (ICoreWebView2AcceleratorKeyPressedEventHandler*, EventRegistrationToken*))
	FAKE_NOT_USED(remove_AcceleratorKeyPressed, (EventRegistrationToken))
	HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parentWindow) override
	{
		if (parentWindow == NULL)
			return E_POINTER;
		*parentWindow = m_hParent;
		return S_OK;
	}
	FAKE_NOT_USED(put_ParentWindow, (HWND))
	FAKE_NOT_USED(NotifyParentWindowPositionChanged, ())
	HRESULT STDMETHODCALLTYPE Close() override
	{
		Log(L"Close");
		m_bClosed = true;
		// The runtime lets go of the page's handlers when its controller closes.
		if (m_pWebView != NULL)
		{
			m_pWebView->m_bClosed = true;
			m_pWebView->DropHandlers();
		}
		return S_OK;
	}
	HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** coreWebView2) override
	{
		if (coreWebView2 == NULL)
			return E_POINTER;
		*coreWebView2 = NULL;
		if (m_pWebView == NULL || m_bClosed)
			return E_NOINTERFACE;
		m_pWebView->AddRef();
		*coreWebView2 = m_pWebView;
		return S_OK;
	}
};

class CFakeEnvironment : public CFakeObject<ICoreWebView2Environment>
{
public:
	HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(HWND parentWindow,
		ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override
	{
		Log(L"CreateCoreWebView2Controller");
		if (handler == NULL)
			return E_POINTER;
		if (!::IsWindow(parentWindow))
			return E_INVALIDARG;
		std::wstring answer = Answer();
		if (answer == L"refuse-controller")
			return E_ABORT;
		handler->AddRef();
		Later([handler, parentWindow, answer] {
			if (answer == L"fail-controller")
			{
				handler->Invoke(HRESULT_FROM_WIN32(ERROR_INVALID_STATE), NULL);
			}
			else
			{
				CFakeController* pController = new CFakeController(parentWindow,
					answer != L"no-webview");
				handler->Invoke(S_OK, pController);
				pController->Release();
			}
			handler->Release();
		});
		return S_OK;
	}
	FAKE_NOT_USED(CreateWebResourceResponse, (IStream*, int, LPCWSTR, LPCWSTR, ICoreWebView2WebResourceResponse**))
	HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* versionInfo) override
	{
		if (versionInfo == NULL)
			return E_POINTER;
		*versionInfo = CoTaskText(L"120.0.0.0 fake");
		return S_OK;
	}
	FAKE_NOT_USED(add_NewBrowserVersionAvailable, (ICoreWebView2NewBrowserVersionAvailableEventHandler*, EventRegistrationToken*))
	FAKE_NOT_USED(remove_NewBrowserVersionAvailable, (EventRegistrationToken))
};

} // namespace

extern "C" {

__declspec(dllexport) HRESULT STDAPICALLTYPE GetAvailableCoreWebView2BrowserVersionString(PCWSTR browserExecutableFolder,
	LPWSTR* versionInfo)
{
	Log(L"GetAvailableCoreWebView2BrowserVersionString");
	if (versionInfo == NULL)
		return E_POINTER;
	*versionInfo = NULL;
	std::wstring answer = Answer();
	if (answer == L"none")
		return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
	*versionInfo = CoTaskText(answer == L"empty-version" ? L"" : L"120.0.0.0 fake");
	return S_OK;
}

__declspec(dllexport) HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
	PCWSTR browserExecutableFolder, PCWSTR userDataFolder, ICoreWebView2EnvironmentOptions* environmentOptions,
	ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* environmentCreatedHandler)
{
	Log(L"CreateCoreWebView2EnvironmentWithOptions " + Text(userDataFolder));
	if (environmentCreatedHandler == NULL)
		return E_POINTER;
	std::wstring answer = Answer();
	if (answer == L"none" || answer == L"empty-version")
		return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
	if (answer == L"refuse-environment")
		return E_ACCESSDENIED;
	environmentCreatedHandler->AddRef();
	Later([environmentCreatedHandler, answer] {
		if (answer == L"fail-environment")
		{
			environmentCreatedHandler->Invoke(E_FAIL, NULL);
		}
		else
		{
			CFakeEnvironment* pEnvironment = new CFakeEnvironment;
			environmentCreatedHandler->Invoke(S_OK, pEnvironment);
			pEnvironment->Release();
		}
		environmentCreatedHandler->Release();
	});
	return S_OK;
}

// The log so far, one line per call, each ended by '\n'; the log is emptied. Answers the
// characters the whole text needs (with the terminator); nothing is emptied when the buffer is
// too small.
__declspec(dllexport) DWORD WINAPI FakeWebView2_ReadLog(LPWSTR pszBuffer, DWORD nChars)
{
	std::wstring text;
	for (const std::wstring& line : g_log)
		text += line + L"\n";
	DWORD nNeeded = (DWORD)text.size() + 1;
	if (pszBuffer != NULL && nChars >= nNeeded)
	{
		memcpy(pszBuffer, text.c_str(), nNeeded * sizeof(wchar_t));
		g_log.clear();
	}
	return nNeeded;
}

// The fake's objects still alive (environments, controllers, web views, settings, arguments).
__declspec(dllexport) LONG WINAPI FakeWebView2_LiveObjects()
{
	return g_nLiveObjects;
}

// Raises a new-window request for the address on the live web view at once; E_UNEXPECTED when
// there is no web view or it has no handler. pHandled gets what the handlers left.
__declspec(dllexport) HRESULT WINAPI FakeWebView2_RaiseNewWindow(LPCWSTR pszUri, BOOL* pHandled)
{
	if (pszUri == NULL)
		return E_POINTER;
	if (g_pWebView == nullptr)
		return E_UNEXPECTED;
	return g_pWebView->Raise(pszUri, pHandled);
}

} // extern "C"

// A host that frees the library with completions still waiting: the timer must not fire into
// the freed code.
BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason, LPVOID)
{
	if (dwReason == DLL_PROCESS_DETACH && g_nTimer != 0)
	{
		::KillTimer(NULL, g_nTimer);
		g_nTimer = 0;
	}
	return TRUE;
}
