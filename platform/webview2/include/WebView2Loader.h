// The way to the WebView2 browser control: the loader library "WebView2Loader.dll", loaded by
// name from the program's own folder only (never through the search path), and its two
// functions, resolved by name. Every step that fails gives a defined HRESULT and leaves the
// object usable for another try; nothing throws.
#pragma once
#include "WebView2Interfaces.h"
#include <string>

// Results of the loader path besides the ones the loader library itself gives.
//   the library is not in the folder:                 HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND)
//   it could not be loaded for another reason:        HRESULT_FROM_WIN32(that error)
//   it lacks one of the two functions:                WEBVIEW2_E_LOADER_INCOMPLETE
//   it says a runtime is there but names no version: WEBVIEW2_E_NO_RUNTIME
//   a required pointer argument is NULL:              E_POINTER
#define WEBVIEW2_E_LOADER_INCOMPLETE HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND)
#define WEBVIEW2_E_NO_RUNTIME HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)

class CWebView2Loader
{
public:
	static const wchar_t kLibraryName[];   // L"WebView2Loader.dll"

	// The library of the folder pszFolder (with or without a closing backslash); NULL or empty:
	// the folder of the running program.
	explicit CWebView2Loader(LPCWSTR pszFolder = NULL);
	// Frees the library. Objects it made must have been released before.
	~CWebView2Loader();

	// Loads the library and resolves both functions, once; S_OK when they are there.
	HRESULT Load();
	bool IsLoaded() const { return m_hModule != NULL; }
	// The full path the library is loaded from.
	const std::wstring& GetLibraryPath() const { return m_strPath; }

	// The version of the installed runtime (browser folder: the installed one). S_OK only with
	// a non-empty version text, which goes to pVersion when it is not NULL; the loader's text
	// is freed here.
	HRESULT GetAvailableBrowserVersion(std::wstring* pVersion);
	// Starts making an environment: the loader's answer. On S_OK the handler is called later,
	// on the calling thread's message loop, with the environment or the failure; on a failure
	// it is never called.
	HRESULT CreateEnvironment(LPCWSTR pszUserDataFolder,
		ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* pHandler,
		LPCWSTR pszBrowserFolder = NULL, ICoreWebView2EnvironmentOptions* pOptions = NULL);

	// The running program's folder with a closing backslash ("" when it cannot be found).
	static std::wstring ProgramFolder();

private:
	std::wstring m_strPath;
	HMODULE m_hModule;
	PFN_CreateCoreWebView2EnvironmentWithOptions m_pfnCreateEnvironment;
	PFN_GetAvailableCoreWebView2BrowserVersionString m_pfnGetVersion;

	CWebView2Loader(const CWebView2Loader&) = delete;
	CWebView2Loader& operator=(const CWebView2Loader&) = delete;
};

// Whether an address may leave the program for the system's browser or ShellExecute: only
// "http://" and "https://" addresses (the scheme compared without regard to case).
bool WebView2IsWebAddress(LPCWSTR pszUri);
