// CWinApp and the program's start: AfxWinMain, AfxWinInit, AfxWinTerm.
#include "wndinternal.h"
#include "afxdisp.h"
#include <shlwapi.h>

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

namespace {

// The strings that ~CWinApp passes to FreeString must come from here or from malloc, since they
// end in free; a literal stored in one of those fields would break the destructor.
LPTSTR DupString(LPCTSTR psz)
{
	size_t nLen = wcslen(psz);
	LPTSTR pCopy = static_cast<LPTSTR>(malloc((nLen + 1) * sizeof(TCHAR)));
	if (pCopy == NULL)
		AfxThrowMemoryException();
	memcpy(pCopy, psz, (nLen + 1) * sizeof(TCHAR));
	return pCopy;
}

void FreeString(LPCTSTR& psz)
{
	free(const_cast<LPTSTR>(psz));
	psz = NULL;
}

bool g_bOleInitialized = false;

} // namespace

// The application object is made while the program's static objects are constructed, on the
// main thread, which it stands for from then on.
CWinApp::CWinApp(LPCTSTR lpszAppName)
{
	m_pszAppName = lpszAppName != NULL ? DupString(lpszAppName) : NULL;
	m_hInstance = NULL;
	m_lpCmdLine = NULL;
	m_nCmdShow = SW_SHOWNORMAL;
	m_pszExeName = NULL;
	m_pszHelpFilePath = NULL;
	m_pszProfileName = NULL;
	m_pszRegistryKey = NULL;
	m_nWaitCursorCount = 0;
	m_hcurWaitCursorRestore = NULL;

	AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
	pModuleState->m_pCurrentWinApp = this;
	AfxGetThreadState()->m_pCurrentWinThread = this;
	// This is a pseudo handle: it means the calling thread wherever it is used, and needs no
	// CloseHandle.
	m_hThread = ::GetCurrentThread();
	m_nThreadID = ::GetCurrentThreadId();
	m_bAutoDelete = FALSE;
}

CWinApp::~CWinApp()
{
	AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
	// SetCurrentHandles lends the m_pszAppName pointer to the module state, so it is withdrawn
	// before the string is freed. The comparison leaves a different name alone.
	if (pModuleState->m_lpszCurrentAppName == m_pszAppName)
		pModuleState->m_lpszCurrentAppName = NULL;
	if (pModuleState->m_pCurrentWinApp == this)
		pModuleState->m_pCurrentWinApp = NULL;
	FreeString(m_pszAppName);
	FreeString(m_pszExeName);
	FreeString(m_pszHelpFilePath);
	FreeString(m_pszProfileName);
	FreeString(m_pszRegistryKey);
}

// Reads m_hInstance, so AfxWinInit sets that first. Names already present are kept; missing ones
// are derived. C:\App\Demo.exe gives the program name Demo, the help file C:\App\Demo.HLP and the
// profile name Demo.INI.
void CWinApp::SetCurrentHandles()
{
	AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
	pModuleState->m_hCurrentInstanceHandle = m_hInstance;
	pModuleState->m_hCurrentResourceHandle = m_hInstance;

	TCHAR szPath[MAX_PATH];
	DWORD dwLen = ::GetModuleFileName(m_hInstance, szPath, _countof(szPath));
	// A length equal to the buffer size means the path was cut; it is then dropped rather than
	// used in part.
	if (dwLen == 0 || dwLen >= _countof(szPath))
		szPath[0] = 0;
	szPath[_countof(szPath) - 1] = 0;

	TCHAR szTitle[MAX_PATH];
	lstrcpyn(szTitle, ::PathFindFileName(szPath), _countof(szTitle));
	::PathRemoveExtension(szTitle);

	if (m_pszExeName == NULL)
		m_pszExeName = DupString(szTitle);

	if (m_pszAppName == NULL)
	{
		TCHAR szAppTitle[256];
		if (AfxLoadString(AFX_IDS_APP_TITLE, szAppTitle, _countof(szAppTitle)) > 0)
			m_pszAppName = DupString(szAppTitle);
		else
			m_pszAppName = DupString(m_pszExeName);
	}
	pModuleState->m_lpszCurrentAppName = m_pszAppName;

	// The help file and the INI file sit beside the program.
	if (m_pszHelpFilePath == NULL && szPath[0] != 0)
	{
		TCHAR szHelp[MAX_PATH];
		lstrcpyn(szHelp, szPath, _countof(szHelp));
		::PathRenameExtension(szHelp, L".HLP");
		m_pszHelpFilePath = DupString(szHelp);
	}
	if (m_pszProfileName == NULL)
	{
		TCHAR szIni[MAX_PATH];
		// At most 255 characters are copied, so the four of .INI and the terminator just fill the
		// 260 of MAX_PATH. The name has no path, so the profile functions look for it in the
		// Windows directory.
		lstrcpyn(szIni, m_pszExeName, _countof(szIni) - 4);
		lstrcat(szIni, L".INI");
		m_pszProfileName = DupString(szIni);
	}
}

BOOL CWinApp::InitApplication()
{
	return TRUE;
}

BOOL CWinApp::InitInstance()
{
	return TRUE;
}

int CWinApp::ExitInstance()
{
	// After the message loop the current message is WM_QUIT, whose wParam carries the exit code.
	return (int)AfxGetCurrentMessage()->wParam;
}

int CWinApp::Run()
{
	// An application without a main window would wait for ever.
	if (m_pMainWnd == NULL)
		AfxPostQuitMessage(0);
	return CWinThread::Run();
}

BOOL CWinApp::OnIdle(LONG lCount)
{
	// Count 0 runs the base class and returns TRUE to be called again, count 1 runs it once more
	// and returns FALSE, and higher counts do no work.
	if (lCount <= 0)
	{
		CWinThread::OnIdle(lCount);
		return TRUE;
	}
	if (lCount == 1)
		CWinThread::OnIdle(lCount);
	return lCount < 1;
}

LRESULT CWinApp::ProcessWndProcException(CException* e, const MSG* pMsg)
{
	// A failed WM_CREATE fails the creation, a failed WM_PAINT validates the window; the user
	// is told about everything else, a command counts as handled.
	switch (pMsg->message)
	{
	case WM_CREATE:
	case WM_PAINT:
		return CWinThread::ProcessWndProcException(e, pMsg);
	}
	LPCTSTR lpszGeneric = _afxTextInternalFailure;
	LRESULT lResult = 0;
	if (pMsg->message == WM_COMMAND)
	{
		// lParam is 0 for a menu or accelerator command. A control's notification carries its
		// window handle there and keeps the general text.
		if (pMsg->lParam == 0)
			lpszGeneric = _afxTextCommandFailure;
		lResult = TRUE;
	}
	if (e->IsKindOf(RUNTIME_CLASS(CMemoryException)))
		_AfxReportException(e, MB_ICONEXCLAMATION | MB_SYSTEMMODAL, lpszGeneric);
	else if (!e->IsKindOf(RUNTIME_CLASS(CUserException)))
		_AfxReportException(e, MB_ICONSTOP, lpszGeneric);
	return lResult;
}

BOOL CWinApp::ProcessMessageFilter(int code, LPMSG lpMsg)
{
	return CWinThread::ProcessMessageFilter(code, lpMsg);
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT)
{
	HWND hWndTop = NULL;
	HWND hWnd = CWnd::GetSafeOwner_(NULL, &hWndTop);
	// The owner stays enabled so that the focus comes back to it when the box closes.
	if (hWnd != hWndTop && hWnd != NULL)
		::EnableWindow(hWnd, TRUE);

	// An icon chosen by the caller is kept. Button sets not listed here, such as MB_RETRYCANCEL,
	// stay without one.
	if ((nType & MB_ICONMASK) == 0)
	{
		switch (nType & MB_TYPEMASK)
		{
		case MB_OK:
		case MB_OKCANCEL:
			nType |= MB_ICONEXCLAMATION;
			break;
		case MB_YESNO:
		case MB_YESNOCANCEL:
			nType |= MB_ICONQUESTION;
			break;
		}
	}
	int nResult = ::MessageBox(hWnd, lpszPrompt, m_pszAppName != NULL ? m_pszAppName : L"", nType);
	if (hWndTop != NULL)
		::EnableWindow(hWndTop, TRUE);
	return nResult;
}

void CWinApp::DoWaitCursor(int nCode)
{
	// Calls nest: the first +1 saves the current cursor, a second makes the count 2 and saves
	// nothing, -1 leaves 1 and the wait cursor, and the last -1 reaches 0 and restores. Saving at
	// any other step would store the wait cursor itself. nCode 0 sets the wait cursor again while
	// the count is positive.
	m_nWaitCursorCount += nCode;
	if (m_nWaitCursorCount > 0)
	{
		HCURSOR hcurPrev = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
		if (nCode > 0 && m_nWaitCursorCount == 1)
			m_hcurWaitCursorRestore = hcurPrev;
	}
	else
	{
		m_nWaitCursorCount = 0;
		::SetCursor(m_hcurWaitCursorRestore);
	}
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const
{
	return ::LoadIcon(AfxFindResourceHandle(lpszResourceName, RT_GROUP_ICON), lpszResourceName);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
	return LoadIcon(MAKEINTRESOURCE(nIDResource));
}

HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const
{
	return ::LoadIcon(NULL, lpszIconName);
}

HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const
{
	return ::LoadCursor(AfxFindResourceHandle(lpszResourceName, RT_GROUP_CURSOR),
		lpszResourceName);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const
{
	return LoadCursor(MAKEINTRESOURCE(nIDResource));
}

HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const
{
	return ::LoadCursor(NULL, lpszCursorName);
}

// ---------------------------------------------------------------------------------------------
// Start and end of the program.

BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE, LPTSTR lpCmdLine, int nCmdShow)
{
	// Critical-error boxes of the system would stop an unattended program.
	::SetErrorMode(::SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

	AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
	pModuleState->m_hCurrentInstanceHandle = hInstance;
	pModuleState->m_hCurrentResourceHandle = hInstance;

	CWinApp* pApp = AfxGetApp();
	if (pApp != NULL)
	{
		// m_hInstance must be set before SetCurrentHandles uses it. The command line is not
		// copied, so its buffer must live as long as the application reads it.
		pApp->m_hInstance = hInstance;
		pApp->m_lpCmdLine = lpCmdLine;
		pApp->m_nCmdShow = nCmdShow;
		pApp->SetCurrentHandles();
	}
	_AfxInitThread();
	return TRUE;
}

void AFXAPI AfxWinTerm()
{
	_AfxTermThread();
	// AfxWinMain also comes here after a failed start, when AfxOleInit may not have run. The flag
	// pairs OleUninitialize with a successful OleInitialize.
	if (g_bOleInitialized)
	{
		g_bOleInitialized = false;
		::OleUninitialize();
	}
}

// Runs AfxWinInit, InitApplication, InitInstance and Run in that order, and calls AfxWinTerm
// before each return. Failures before InitInstance return -1; later the code comes from
// ExitInstance or Run.
int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine,
	int nCmdShow)
{
	int nReturnCode = -1;
	CWinApp* pApp = AfxGetApp();
	CWinThread* pThread = AfxGetThread();

	if (!AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow))
	{
		AfxWinTerm();
		return nReturnCode;
	}
	if (pApp != NULL && !pApp->InitApplication())
	{
		AfxWinTerm();
		return nReturnCode;
	}
	// Without a current thread object the application object, itself a CWinThread, is run instead.
	if (pThread == NULL)
		pThread = pApp;
	if (pThread == NULL)
	{
		AfxWinTerm();
		return nReturnCode;
	}

	if (!pThread->InitInstance())
	{
		// A main window made before the failure goes; ExitInstance still runs.
		if (pThread->m_pMainWnd != NULL)
			pThread->m_pMainWnd->DestroyWindow();
		nReturnCode = pThread->ExitInstance();
	}
	else
	{
		nReturnCode = pThread->Run();
	}
	AfxWinTerm();
	return nReturnCode;
}

// ---------------------------------------------------------------------------------------------
// Settings.

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
	FreeString(m_pszRegistryKey);
	m_pszRegistryKey = DupString(lpszRegistryKey != NULL ? lpszRegistryKey : L"");
	// With a registry key the profile name is the application's key below it.
	FreeString(m_pszProfileName);
	// The name is copied as it stands now, so call this after SetCurrentHandles has filled
	// m_pszAppName, for example from InitInstance.
	m_pszProfileName = DupString(m_pszAppName != NULL ? m_pszAppName : L"");
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
	TCHAR szKey[256];
	AfxLoadString(nIDRegistryKey, szKey, _countof(szKey));
	SetRegistryKey(szKey);
}

// Opens the profile name's key below the registry key under HKEY_CURRENT_USER\Software. Missing
// levels below Software are created, even when the caller just wants to read. The caller closes
// the returned key.
HKEY CWinApp::GetAppRegistryKey()
{
	if (m_pszRegistryKey == NULL || m_pszProfileName == NULL)
		return NULL;
	HKEY hAppKey = NULL;
	HKEY hSoftKey = NULL;
	HKEY hCompanyKey = NULL;
	if (::RegOpenKeyEx(HKEY_CURRENT_USER, L"Software", 0, KEY_WRITE | KEY_READ, &hSoftKey) ==
		ERROR_SUCCESS)
	{
		DWORD dw;
		if (::RegCreateKeyEx(hSoftKey, m_pszRegistryKey, 0, NULL, REG_OPTION_NON_VOLATILE,
				KEY_WRITE | KEY_READ, NULL, &hCompanyKey, &dw) == ERROR_SUCCESS)
		{
			::RegCreateKeyEx(hCompanyKey, m_pszProfileName, 0, NULL, REG_OPTION_NON_VOLATILE,
				KEY_WRITE | KEY_READ, NULL, &hAppKey, &dw);
		}
	}
	if (hSoftKey != NULL)
		::RegCloseKey(hSoftKey);
	if (hCompanyKey != NULL)
		::RegCloseKey(hCompanyKey);
	return hAppKey;
}

HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection)
{
	// The section key is a handle of its own, so the application key can be closed at once. The
	// caller closes the section key.
	HKEY hAppKey = GetAppRegistryKey();
	if (hAppKey == NULL)
		return NULL;
	HKEY hSectionKey = NULL;
	DWORD dw;
	::RegCreateKeyEx(hAppKey, lpszSection, 0, NULL, REG_OPTION_NON_VOLATILE,
		KEY_WRITE | KEY_READ, NULL, &hSectionKey, &dw);
	::RegCloseKey(hAppKey);
	return hSectionKey;
}

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
	// In the four profile calls m_pszRegistryKey decides the store: NULL means the INI file,
	// otherwise the registry.
	if (m_pszRegistryKey == NULL)
		return ::GetPrivateProfileInt(lpszSection, lpszEntry, nDefault, m_pszProfileName);

	HKEY hSecKey = GetSectionKey(lpszSection);
	if (hSecKey == NULL)
		return (UINT)nDefault;
	DWORD dwValue = 0;
	DWORD dwType = 0;
	DWORD dwCount = sizeof(DWORD);
	LONG lResult = ::RegQueryValueEx(hSecKey, lpszEntry, NULL, &dwType,
		reinterpret_cast<LPBYTE>(&dwValue), &dwCount);
	::RegCloseKey(hSecKey);
	// Only a whole DWORD counts; anything else gives the default.
	if (lResult == ERROR_SUCCESS && dwType == REG_DWORD && dwCount == sizeof(DWORD))
		return (UINT)dwValue;
	return (UINT)nDefault;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
	if (m_pszRegistryKey == NULL)
	{
		// The longest value, -2147483648, needs 11 characters and the terminator.
		TCHAR szValue[16];
		wsprintf(szValue, L"%d", nValue);
		return ::WritePrivateProfileString(lpszSection, lpszEntry, szValue, m_pszProfileName);
	}
	HKEY hSecKey = GetSectionKey(lpszSection);
	if (hSecKey == NULL)
		return FALSE;
	DWORD dwValue = (DWORD)nValue;
	LONG lResult = ::RegSetValueEx(hSecKey, lpszEntry, 0, REG_DWORD,
		reinterpret_cast<const BYTE*>(&dwValue), sizeof(dwValue));
	::RegCloseKey(hSecKey);
	return lResult == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
	if (lpszDefault == NULL)
		lpszDefault = L"";
	if (m_pszRegistryKey == NULL)
	{
		TCHAR szValue[4096];
		::GetPrivateProfileString(lpszSection, lpszEntry, lpszDefault, szValue,
			_countof(szValue), m_pszProfileName);
		szValue[_countof(szValue) - 1] = 0;
		return CString(szValue);
	}

	HKEY hSecKey = GetSectionKey(lpszSection);
	if (hSecKey == NULL)
		return CString(lpszDefault);
	CString strValue;
	DWORD dwType = 0;
	DWORD dwCount = 0;
	// With no buffer the query returns just the type and the size in bytes.
	LONG lResult = ::RegQueryValueEx(hSecKey, lpszEntry, NULL, &dwType, NULL, &dwCount);
	if (lResult == ERROR_SUCCESS && (dwType == REG_SZ || dwType == REG_EXPAND_SZ))
	{
		// The stored size may lack the terminator or be odd: read into a buffer one character
		// larger and cut at what was read.
		int nChars = (int)(dwCount / sizeof(TCHAR));
		// "abcd" stored with its terminator is 10 bytes: nChars is 5, pBuf[5] is set to zero and
		// ReleaseBuffer cuts at the first zero, leaving 4. Stored without it, 8 bytes give nChars
		// 4, and the zero at pBuf[4] ends the text.
		LPTSTR pBuf = strValue.GetBufferSetLength(nChars + 1);
		DWORD dwRead = (DWORD)nChars * sizeof(TCHAR);
		lResult = ::RegQueryValueEx(hSecKey, lpszEntry, NULL, &dwType,
			reinterpret_cast<LPBYTE>(pBuf), &dwRead);
		if (lResult == ERROR_SUCCESS)
		{
			int nRead = (int)(dwRead / sizeof(TCHAR));
			if (nRead > nChars)
				nRead = nChars;
			pBuf[nRead] = 0;
			strValue.ReleaseBuffer();
		}
		else
		{
			strValue.ReleaseBuffer(0);
		}
	}
	::RegCloseKey(hSecKey);
	// lResult is that of the last query, so a value that grew between the two gives the default.
	// REG_EXPAND_SZ text is returned with its variables unexpanded.
	if (lResult == ERROR_SUCCESS && (dwType == REG_SZ || dwType == REG_EXPAND_SZ))
		return strValue;
	return CString(lpszDefault);
}

BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
	if (m_pszRegistryKey == NULL)
		return ::WritePrivateProfileString(lpszSection, lpszEntry, lpszValue, m_pszProfileName);

	if (lpszEntry == NULL)
	{
		HKEY hAppKey = GetAppRegistryKey();
		if (hAppKey == NULL)
			return FALSE;
		// A NULL entry removes the whole section. SHDeleteKey also takes the subkeys, which would
		// make RegDeleteKey fail.
		LONG lResult = ::SHDeleteKey(hAppKey, lpszSection);
		::RegCloseKey(hAppKey);
		return lResult == ERROR_SUCCESS;
	}
	HKEY hSecKey = GetSectionKey(lpszSection);
	if (hSecKey == NULL)
		return FALSE;
	LONG lResult;
	if (lpszValue == NULL)
	{
		lResult = ::RegDeleteValue(hSecKey, lpszEntry);
	}
	else
	{
		// The size is in bytes and includes the terminator: "abc" gives (3 + 1) * 2 = 8.
		lResult = ::RegSetValueEx(hSecKey, lpszEntry, 0, REG_SZ,
			reinterpret_cast<const BYTE*>(lpszValue), (lstrlen(lpszValue) + 1) * sizeof(TCHAR));
	}
	::RegCloseKey(hSecKey);
	return lResult == ERROR_SUCCESS;
}

// ---------------------------------------------------------------------------------------------
// OLE and rich edit.

BOOL AFXAPI AfxOleInit()
{
	if (g_bOleInitialized)
		return TRUE;
	// S_FALSE, meaning OLE was already initialised on this thread, passes as success; it too has
	// to be balanced by OleUninitialize.
	if (FAILED(::OleInitialize(NULL)))
		return FALSE;
	g_bOleInitialized = true;   // AfxWinTerm gives the count back
	return TRUE;
}

BOOL AFXAPI AfxInitRichEdit2()
{
	// The static makes this one attempt per process: a failed load is remembered too, and later
	// calls return FALSE without trying again.
	static HMODULE s_hRichEdit2 = ::LoadLibrary(L"riched20.dll");
	return s_hRichEdit2 != NULL;
}

BOOL AFXAPI AfxInitRichEdit()
{
	static HMODULE s_hRichEdit = ::LoadLibrary(L"riched32.dll");
	return s_hRichEdit != NULL && AfxInitRichEdit2();
}

void AFXAPI AfxEnableControlContainer(COccManager* pOccManager)
{
	if (pOccManager == NULL)
		pOccManager = AfxGetDefaultOccManager();
	// Just the pointer is stored, so a manager passed in must outlive its use through the module
	// state.
	AfxGetModuleState()->m_pOccManager = pOccManager;
}
