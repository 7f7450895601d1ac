/*
 * Brings a game client or the whole lobby up to date and keeps the player's web cookies in step
 * with the logon. DownLoadGame tries up to three routes in order: the launcher for one game, the
 * launcher for everything, then the host's download window. Only the first is followed up: it
 * stores the process handle, kind, server and program name, and a thread timer polls
 * OnWatchLauncher until the launcher ends and the player can enter the server. Calls into the rest
 * of the lobby go through the host, with a default one standing in when none is set.
 */
#include "GlobalUnits.h"
#include <afxinet.h>
#include <GlobalUserInfo.h>
#include <ParameterGlobal.h>
#include <QXService.h>
#include <Information.h>
#include <WebAddress.h>

CGlobalUnits* CGlobalUnits::m_pGlobalUnits = NULL;

namespace {

const WCHAR kLauncherFile[] = L"Vorlo.exe";

// A lobby without a game list and without a client download window.
class CDefaultGlobalUnitsHost : public IGlobalUnitsHost
{
public:
	virtual bool GetKindProcessName(WORD, LPWSTR, UINT) { return false; }
	virtual VOID RefreshKindVersion(LPCWSTR) {}
	virtual DWORD GetKindInstalledVersion(WORD) { return 0; }
	virtual bool EnterServer(WORD) { return false; }
	virtual int ShowMessage(LPCWSTR pszText, UINT uType, UINT nElapse)
	{
		CInformation Information(AfxGetMainWnd());
		return Information.ShowMessageBox(pszText, uType, nElapse);
	}
	virtual bool DownLoadClient(LPCWSTR, WORD, WORD) { return false; }
	virtual VOID CloseMainFrame()
	{
		CWnd* pMainWnd = AfxGetMainWnd();
		if (pMainWnd != NULL && pMainWnd->GetSafeHwnd() != NULL)
			pMainWnd->DestroyWindow();
	}
};

CDefaultGlobalUnitsHost g_DefaultHost;

// A timer without a window passes no object pointer, so the instance is found through the static
// pointer; it may already be gone.
VOID CALLBACK WatchLauncherProc(HWND, UINT, UINT_PTR, DWORD)
{
	CGlobalUnits* pGlobalUnits = CGlobalUnits::GetInstance();
	if (pGlobalUnits != NULL)
		pGlobalUnits->OnWatchLauncher();
}

// Fills both buffers. _snwprintf gives a negative count on truncation and exactly cchPath when no
// room is left for the terminator, so both count as failure.
bool GetLauncherPath(LPWSTR pszPath, UINT cchPath, LPWSTR pszWorkDirectory, UINT cchWork)
{
	if (!CQXService::GetWorkDirectory(pszWorkDirectory, (WORD)cchWork))
		return false;
	int nLength = _snwprintf(pszPath, cchPath, L"%s\\%s", pszWorkDirectory, kLauncherFile);
	if (nLength < 0 || (UINT)nLength >= cchPath)
		return false;
	return true;
}

bool FileExists(LPCWSTR pszPath)
{
	DWORD dwAttributes = ::GetFileAttributesW(pszPath);
	return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsHttpsAddress(LPCWSTR pszAddress)
{
	return _wcsnicmp(pszAddress, L"https://", 8) == 0;
}

} // namespace

bool IsPlainProgramName(LPCWSTR pszName)
{
	if (pszName == NULL)
		return false;
	size_t nLength = wcslen(pszName);
	// More than four characters, so a bare ".exe" fails; at most 31, so the name and its
	// terminator fit an LEN_PROCESS buffer.
	if (nLength <= 4 || nLength >= LEN_PROCESS)
		return false;
	if (_wcsicmp(pszName + nLength - 4, L".exe") != 0)
		return false;
	if (wcsstr(pszName, L"..") != NULL)
		return false;
	for (size_t i = 0; i < nLength; i++)
	{
		WCHAR ch = pszName[i];
		if (ch < 0x20 || ch == 0x7F || wcschr(L"\\/:\"*?<>|", ch) != NULL)
			return false;
	}
	return pszName[0] != L' ' && pszName[0] != L'.';
}

VOID AppendQuotedArgument(CString& strCommandLine, LPCWSTR pszArgument)
{
	if (!strCommandLine.IsEmpty())
		strCommandLine += L' ';
	strCommandLine += L'"';
	// Backslashes are held back until the next character shows whether they need doubling. One
	// backslash before a quote gives 1 * 2 + 1 = 3 backslashes and the quote; a final one becomes
	// two, so that it can't escape the closing quote.
	int nBackslashes = 0;
	for (LPCWSTR p = pszArgument; *p != 0; p++)
	{
		if (*p == L'\\')
		{
			nBackslashes++;
			continue;
		}
		// Backslashes before a quote are doubled and the quote escaped; elsewhere they stand.
		int nCopies = *p == L'"' ? nBackslashes * 2 + 1 : nBackslashes;
		for (int i = 0; i < nCopies; i++)
			strCommandLine += L'\\';
		nBackslashes = 0;
		strCommandLine += *p;
	}
	// Backslashes before the closing quote are doubled.
	for (int i = 0; i < nBackslashes * 2; i++)
		strCommandLine += L'\\';
	strCommandLine += L'"';
}

CGlobalUnits::CGlobalUnits()
	: m_dwPlazaVersion(VERSION_PLAZA), m_dwFrameVersion(VERSION_FRAME), m_hLauncherProcess(NULL),
	  m_nWatchTimer(0), m_wKindID(0), m_wServerID(0), m_pHost(NULL)
{
	m_szProcessName[0] = 0;
	// The first object constructed becomes the instance; a later one leaves the pointer alone, and
	// the destructor clears it only for its own object.
	if (m_pGlobalUnits == NULL)
		m_pGlobalUnits = this;
}

CGlobalUnits::~CGlobalUnits()
{
	// The timer goes first, as its procedure works on this object. Closing the handle doesn't end
	// a launcher that is still running.
	if (m_nWatchTimer != 0)
		::KillTimer(NULL, m_nWatchTimer);
	if (m_hLauncherProcess != NULL)
		::CloseHandle(m_hLauncherProcess);
	if (m_pGlobalUnits == this)
		m_pGlobalUnits = NULL;
}

IGlobalUnitsHost* CGlobalUnits::GetHost()
{
	return m_pHost != NULL ? m_pHost : &g_DefaultHost;
}

bool CGlobalUnits::WriteCookies(LPCWSTR pszUserID, LPCWSTR pszAccounts, LPCWSTR pszPassword)
{
	WCHAR szWebServer[MAX_WEB_ADDRESS];
	GetWebServerAddress(szWebServer, _countof(szWebServer));
	CInternetSession::SetCookie(szWebServer, L"UserID", pszUserID);
	CInternetSession::SetCookie(szWebServer, L"Accounts", pszAccounts);
	// The logon proof stands for the password: it goes only to a server reached over https,
	// never in clear text (an empty value, which clears it, goes everywhere).
	if (pszPassword[0] == 0 || IsHttpsAddress(szWebServer))
		CInternetSession::SetCookie(szWebServer, L"Password", pszPassword);
	return true;
}

bool CGlobalUnits::SetWebCookie()
{
	CParameterGlobal* pParameterGlobal = CParameterGlobal::GetInstance();
	CGlobalUserInfo* pGlobalUserInfo = CGlobalUserInfo::GetInstance();
	// Having nothing to write counts as success too.
	if (pParameterGlobal == NULL || pGlobalUserInfo == NULL || !pParameterGlobal->m_bWriteCookie)
		return true;
	const tagGlobalUserData* pUserData = pGlobalUserInfo->GetGlobalUserData();
	WCHAR szUserID[16];
	_snwprintf(szUserID, _countof(szUserID), L"%ld", (long)pUserData->dwUserID);
	szUserID[_countof(szUserID) - 1] = 0;
	WCHAR szAccounts[LEN_ACCOUNTS];
	WCHAR szPassword[LEN_LOGON_PASS];
	lstrcpynW(szAccounts, pUserData->szAccounts, _countof(szAccounts));
	lstrcpynW(szPassword, pUserData->szLogonPass, _countof(szPassword));
	WriteCookies(szUserID, szAccounts, szPassword);
	::SecureZeroMemory(szPassword, sizeof(szPassword));
	return true;
}

bool CGlobalUnits::ClearWebCookie()
{
	return WriteCookies(L"", L"", L"");
}

bool CGlobalUnits::DownLoadGame(LPCTSTR pszName, WORD wKindID, WORD wServerID)
{
	IGlobalUnitsHost* pHost = GetHost();
	if (pszName == NULL)
		pszName = L"";
	WCHAR szWorkDirectory[MAX_PATH] = L"";
	WCHAR szLauncher[MAX_PATH] = L"";
	bool bLauncher = GetLauncherPath(szLauncher, _countof(szLauncher), szWorkDirectory,
		_countof(szWorkDirectory)) && FileExists(szLauncher);

	// One game through the launcher.
	WCHAR szProcessName[LEN_PROCESS] = L"";
	// The program name ends up on a command line, so it must pass the plain name check. If any
	// condition fails, control drops to the full update below.
	if (wKindID != 0 && bLauncher
		&& pHost->GetKindProcessName(wKindID, szProcessName, _countof(szProcessName))
		&& IsPlainProgramName(szProcessName))
	{
		// There is one set of watch fields, so a second run can't start until OnWatchLauncher has
		// released the handle.
		if (m_hLauncherProcess != NULL)
		{
			pHost->ShowMessage(L"正在下载游戏，请等当前下载完成后再试。", MB_ICONINFORMATION, 10);
			return false;
		}
		CString strCommandLine;
		AppendQuotedArgument(strCommandLine, szLauncher);
		CString strGame = L"/game:";
		strGame += szProcessName;
		AppendQuotedArgument(strCommandLine, strGame);
		STARTUPINFOW StartupInfo = { sizeof(StartupInfo) };
		PROCESS_INFORMATION ProcessInfo = {};
		// CreateProcessW may write into the command line, hence the writable buffer, released on
		// both paths.
		if (::CreateProcessW(szLauncher, strCommandLine.GetBuffer(), NULL, NULL, FALSE, 0, NULL,
				szWorkDirectory, &StartupInfo, &ProcessInfo))
		{
			strCommandLine.ReleaseBuffer();
			::CloseHandle(ProcessInfo.hThread);
			m_hLauncherProcess = ProcessInfo.hProcess;
			m_wKindID = wKindID;
			m_wServerID = wServerID;
			lstrcpynW(m_szProcessName, szProcessName, _countof(m_szProcessName));
			// With no window the system picks the timer id, which is needed later to kill it. The
			// ticks arrive through this thread's message loop.
			m_nWatchTimer = ::SetTimer(NULL, 0, 300, WatchLauncherProc);
			return true;
		}
		strCommandLine.ReleaseBuffer();
	}

	// Everything through the launcher, which ends the lobby and starts it again.
	if (bLauncher)
	{
		WCHAR szText[256];
		_snwprintf(szText, _countof(szText),
			L"“%s”需要更新。\n\n点击“确定”将关闭大厅并自动更新，更新完成后会自动重新打开。", pszName);
		szText[_countof(szText) - 1] = 0;
		if (pHost->ShowMessage(szText, MB_OKCANCEL | MB_ICONINFORMATION, 0) != IDOK)
			return false;
		HINSTANCE hResult = ::ShellExecuteW(NULL, L"open", szLauncher, L"/wait", szWorkDirectory,
			SW_SHOWNORMAL);
		// ShellExecuteW reports success as a value above 32. The lobby closes only then; otherwise
		// the download window gets its turn.
		if ((INT_PTR)hResult > 32)
		{
			pHost->CloseMainFrame();
			return true;
		}
	}

	// The lobby's own download window.
	return pHost->DownLoadClient(pszName, wKindID, wServerID);
}

VOID CGlobalUnits::OnWatchLauncher()
{
	// A zero timeout only polls, so the lobby's thread isn't held up while the launcher works.
	if (m_hLauncherProcess == NULL || ::WaitForSingleObject(m_hLauncherProcess, 0) == WAIT_TIMEOUT)
		return;
	if (m_nWatchTimer != 0)
	{
		::KillTimer(NULL, m_nWatchTimer);
		m_nWatchTimer = 0;
	}
	// An exit code that can't be read counts as 1, a failure.
	DWORD dwExitCode = 1;
	if (!::GetExitCodeProcess(m_hLauncherProcess, &dwExitCode))
		dwExitCode = 1;
	::CloseHandle(m_hLauncherProcess);
	// Cleared before the host is called, so a tick or a new download during a message box finds no
	// run in progress.
	m_hLauncherProcess = NULL;
	// Codes 0 and 3 go on to refresh the installed version; any other ends the watch silently.
	if (dwExitCode != 0 && dwExitCode != 3)
		return;

	IGlobalUnitsHost* pHost = GetHost();
	pHost->RefreshKindVersion(m_szProcessName);
	if (dwExitCode == 3)
	{
		if (m_wServerID != 0 && pHost->GetKindInstalledVersion(m_wKindID) != 0)
			pHost->ShowMessage(L"游戏已是最新版本，但和服务器要求的版本不一致，暂时无法进入。\n请稍后再试或联系客服。",
				MB_ICONWARNING, 0);
		return;
	}
	// Server 0 means an update with no server to enter. With server 12, exit code 0 and a nonzero
	// installed version, EnterServer(12) follows; the version must be refreshed first for this
	// test to see the new client.
	if (m_wServerID != 0 && pHost->GetKindInstalledVersion(m_wKindID) != 0)
		pHost->EnterServer(m_wServerID);
}
