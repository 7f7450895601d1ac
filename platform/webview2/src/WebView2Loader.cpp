// The loader path of the WebView2 browser control.
#include "WebView2Loader.h"

// The tests' fake is built under this same name, so a test can choose it through the folder alone.
const wchar_t CWebView2Loader::kLibraryName[] = L"WebView2Loader.dll";

// Only builds the path and loads nothing, so a missing library shows up first in Load. The folder
// C:\App gives C:\App\WebView2Loader.dll.
CWebView2Loader::CWebView2Loader(LPCWSTR pszFolder)
	: m_hModule(NULL), m_pfnCreateEnvironment(NULL), m_pfnGetVersion(NULL)
{
	std::wstring strFolder = pszFolder != NULL ? pszFolder : L"";
	if (strFolder.empty())
		strFolder = ProgramFolder();
	if (!strFolder.empty() && strFolder.back() != L'\\' && strFolder.back() != L'/')
		strFolder += L'\\';
	// Without a folder there is no path: Load reports the library as missing rather than
	// letting the system search for it.
	if (!strFolder.empty())
		m_strPath = strFolder + kLibraryName;
}

CWebView2Loader::~CWebView2Loader()
{
	if (m_hModule != NULL)
		::FreeLibrary(m_hModule);
}

std::wstring CWebView2Loader::ProgramFolder()
{
	wchar_t szPath[MAX_PATH];
	DWORD dwLen = ::GetModuleFileName(NULL, szPath, MAX_PATH);
	// A path that does not fit is cut off and reported with the full buffer size, so it counts as
	// not found.
	if (dwLen == 0 || dwLen >= MAX_PATH)
		return L"";
	std::wstring strPath(szPath, dwLen);
	size_t nSlash = strPath.find_last_of(L"\\/");
	if (nSlash == std::wstring::npos)
		return L"";
	return strPath.substr(0, nSlash + 1);
}

HRESULT CWebView2Loader::Load()
{
	// Only success is remembered; after a failure the next call goes through all steps again.
	if (m_hModule != NULL)
		return S_OK;
	if (m_strPath.empty())
		return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
	if (::GetFileAttributes(m_strPath.c_str()) == INVALID_FILE_ATTRIBUTES)
		return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);

	// Its own dependencies are looked for beside it; no error box for a damaged file.
	UINT nOldMode = ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
	HMODULE hModule = ::LoadLibraryEx(m_strPath.c_str(), NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
	// Read before SetErrorMode, which could overwrite the thread's last error.
	DWORD dwError = ::GetLastError();
	::SetErrorMode(nOldMode);
	if (hModule == NULL)
		return HRESULT_FROM_WIN32(dwError != ERROR_SUCCESS ? dwError : ERROR_MOD_NOT_FOUND);

	auto pfnCreate = reinterpret_cast<PFN_CreateCoreWebView2EnvironmentWithOptions>(
		reinterpret_cast<void*>(::GetProcAddress(hModule, "CreateCoreWebView2EnvironmentWithOptions")));
	auto pfnVersion = reinterpret_cast<PFN_GetAvailableCoreWebView2BrowserVersionString>(
		reinterpret_cast<void*>(::GetProcAddress(hModule, "GetAvailableCoreWebView2BrowserVersionString")));
	// Both functions or none: the members are set only after this test, so a non-NULL m_hModule
	// means that both pointers can be called.
	if (pfnCreate == NULL || pfnVersion == NULL)
	{
		::FreeLibrary(hModule);
		return WEBVIEW2_E_LOADER_INCOMPLETE;
	}
	m_hModule = hModule;
	m_pfnCreateEnvironment = pfnCreate;
	m_pfnGetVersion = pfnVersion;
	return S_OK;
}

HRESULT CWebView2Loader::GetAvailableBrowserVersion(std::wstring* pVersion)
{
	if (pVersion != NULL)
		pVersion->clear();
	HRESULT hr = Load();
	if (FAILED(hr))
		return hr;
	LPWSTR pszVersion = NULL;
	hr = m_pfnGetVersion(NULL, &pszVersion);
	// Tested before the text is freed, because the final result depends on it.
	bool bHasText = pszVersion != NULL && pszVersion[0] != 0;
	if (SUCCEEDED(hr) && bHasText && pVersion != NULL)
		pVersion->assign(pszVersion);
	// Freed whatever the result was, so a text that comes with a failure does not leak.
	if (pszVersion != NULL)
		::CoTaskMemFree(pszVersion);
	if (FAILED(hr))
		return hr;
	return bHasText ? S_OK : WEBVIEW2_E_NO_RUNTIME;
}

HRESULT CWebView2Loader::CreateEnvironment(LPCWSTR pszUserDataFolder,
	ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* pHandler,
	LPCWSTR pszBrowserFolder, ICoreWebView2EnvironmentOptions* pOptions)
{
	// Checked first, so a call without a handler does not load the library.
	if (pHandler == NULL)
		return E_POINTER;
	HRESULT hr = Load();
	if (FAILED(hr))
		return hr;
	return m_pfnCreateEnvironment(pszBrowserFolder, pszUserDataFolder, pOptions, pHandler);
}

bool WebView2IsWebAddress(LPCWSTR pszUri)
{
	if (pszUri == NULL)
		return false;
	return _wcsnicmp(pszUri, L"http://", 7) == 0 || _wcsnicmp(pszUri, L"https://", 8) == 0;
}
