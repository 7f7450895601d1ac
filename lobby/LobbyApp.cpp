/*
 * Starts and ends the lobby process. InitInstance is a chain of steps in which the early ones can
 * each end the start: hand-over to the launcher, the check for another lobby, the loading of two
 * component DLLs and the making of the main frame. A step that ends it notes the cause in
 * m_StartResult, and ExitInstance turns that into the exit code. MFC calls ExitInstance after a
 * failed start too, so it has to cope with objects that were not made yet.
 */
#include "LobbyApp.h"
#include <QXService.h>
#include <QXRegKey.h>
#include <shellapi.h>
#include <ctime>

// The lobby's main frame when it is part of the build, else the stand-in of the application.
#if __has_include("PlatformFrame.h")
#include "PlatformFrame.h"
typedef CPlatformFrame CLobbyMainFrame;
#else
#include "StandInFrame.h"
typedef CLobbyStandInFrame CLobbyMainFrame;
#endif

namespace {

const WCHAR kFromLauncher[] = L"/fromlauncher";
const WCHAR kBrowserEmulationKey[] =
	L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";

// A folder of that name does not count as the file.
bool FileExists(LPCWSTR pszPath)
{
	DWORD dwAttributes = ::GetFileAttributesW(pszPath);
	return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace

// On success the text keeps its closing backslash, so callers append a file name directly. For
// C:\Games\Lobby.exe the last backslash has index 8, so nCount must be at least 10: nine
// characters and the terminator. On failure the text is empty, except when nCount is 0 and nothing
// may be written.
bool GetProgramFolder(LPTSTR pszFolder, UINT nCount)
{
	if (nCount == 0)
		return false;
	pszFolder[0] = 0;
	WCHAR szPath[MAX_PATH] = L"";
	DWORD dwLength = ::GetModuleFileNameW(NULL, szPath, MAX_PATH);
	// A length of MAX_PATH means that the path was cut off, so its last backslash could name the
	// wrong folder.
	if (dwLength == 0 || dwLength >= MAX_PATH)
		return false;
	LPWSTR pszSlash = wcsrchr(szPath, L'\\');
	if (pszSlash == NULL || (UINT)(pszSlash - szPath + 2) > nCount)
		return false;
	pszSlash[1] = 0;
	lstrcpynW(pszFolder, szPath, nCount);
	return true;
}

CLobbyApp::CLobbyApp()
	: m_pIDispatch(NULL), m_pCustomOccManager(NULL), m_StartResult(LobbyStart_Running),
	  m_bParameterLoaded(false)
{
}

CLobbyApp::~CLobbyApp()
{
}

// True means that the launcher was started and this process must end. Each failure on the way
// (path too long, no such file, the shell refusing) gives false, and the lobby then starts by
// itself.
bool CLobbyApp::HandOverToLauncher(LPCTSTR pszProgramFolder, bool bMultipleInstances)
{
	// Any occurrence counts, also inside another argument.
	if (m_lpCmdLine != NULL && wcsstr(m_lpCmdLine, kFromLauncher) != NULL)
		return false;
	WCHAR szLauncher[MAX_PATH];
	// A negative result means the text did not fit. A text of exactly MAX_PATH characters is not
	// reported that way and comes without a terminator, so the last place is set to 0 below.
	if (_snwprintf(szLauncher, MAX_PATH, L"%s%s", pszProgramFolder, LOBBY_LAUNCHER_FILE) < 0)
		return false;
	szLauncher[MAX_PATH - 1] = 0;
	if (!FileExists(szLauncher))
		return false;
	LPCWSTR pszParameters = L"/wait";
	// The launcher gets /wait unless several lobbies are allowed and one is already open.
	if (bMultipleInstances && ::FindWindowW(LOBBY_WINDOW_CLASS, NULL) != NULL)
		pszParameters = NULL;
	HINSTANCE hResult = ::ShellExecuteW(NULL, L"open", szLauncher, pszParameters,
		pszProgramFolder, SW_SHOWNORMAL);
	// ShellExecute reports success by a value above 32; lower ones are error codes.
	return (INT_PTR)hResult > 32;
}

// True means that this process must end, with the cause in m_StartResult. The handle in hMutex
// belongs to the caller in either case.
bool CLobbyApp::ActivateOtherLobby(bool bMultipleInstances, HANDLE& hMutex)
{
	// With several instances allowed the mutex has no name, so it cannot collide with that of
	// another lobby.
	hMutex = ::CreateMutexW(NULL, FALSE, bMultipleInstances ? NULL : LOBBY_MUTEX_NAME);
	if (bMultipleInstances)
		return false;
	DWORD dwWait = hMutex != NULL ? ::WaitForSingleObject(hMutex, 0) : WAIT_FAILED;
	// An abandoned mutex is owned by the waiting thread as well: its former owner ended without
	// releasing it.
	bool bLocked = dwWait == WAIT_OBJECT_0 || dwWait == WAIT_ABANDONED;
	// The window is looked for even when the lock was gained, because a lobby that has finished
	// its start-up no longer holds the mutex.
	HWND hWndOther = ::FindWindowW(LOBBY_WINDOW_CLASS, NULL);
	if (hWndOther != NULL)
	{
		if (::IsIconic(hWndOther))
			::ShowWindow(hWndOther, SW_RESTORE);
		::SetActiveWindow(hWndOther);
		::BringWindowToTop(hWndOther);
		::SetForegroundWindow(hWndOther);
		m_StartResult = LobbyStart_OtherActivated;
		return true;
	}
	if (!bLocked)
	{
		m_StartResult = LobbyStart_LockFailed;
		return true;
	}
	return false;
}

// The value is named after the program's file, without its folder, and is written for the current
// user only. A failure is ignored and the start goes on.
VOID CLobbyApp::WriteBrowserEmulation()
{
	WCHAR szPath[MAX_PATH] = L"";
	DWORD dwLength = ::GetModuleFileNameW(NULL, szPath, MAX_PATH);
	if (dwLength == 0 || dwLength >= MAX_PATH)
		return;
	LPCWSTR pszFile = wcsrchr(szPath, L'\\');
	pszFile = pszFile != NULL ? pszFile + 1 : szPath;
	HKEY hKey = NULL;
	if (::RegCreateKeyExW(HKEY_CURRENT_USER, kBrowserEmulationKey, 0, NULL,
			REG_OPTION_NON_VOLATILE, KEY_WRITE, NULL, &hKey, NULL) != ERROR_SUCCESS)
		return;
	DWORD dwValue = LOBBY_BROWSER_EMULATION;
	::RegSetValueExW(hKey, pszFile, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue),
		sizeof(dwValue));
	::RegCloseKey(hKey);
}

CFrameWnd* CLobbyApp::CreateMainFrame()
{
	WNDCLASS WndClass = {};
	WndClass.style = CS_DBLCLKS;
	// MFC puts its own window procedure in place when the frame is created, so the class needs
	// only the default one.
	WndClass.lpfnWndProc = ::DefWindowProc;
	WndClass.hInstance = AfxGetInstanceHandle();
	WndClass.hIcon = ::LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(128));
	WndClass.hCursor = ::LoadCursor(NULL, IDC_ARROW);
	WndClass.hbrBackground = NULL;
	WndClass.lpszMenuName = NULL;
	WndClass.lpszClassName = LOBBY_WINDOW_CLASS;
	if (!AfxRegisterClass(&WndClass))
		return NULL;

	CLobbyMainFrame* pFrame = new CLobbyMainFrame;
	if (!pFrame->Create(LOBBY_WINDOW_CLASS, LOBBY_MAIN_CAPTION,
			WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), NULL, NULL, 0))
		return NULL;   // the frame deleted itself when its window could not be made
	return pFrame;
}

BOOL CLobbyApp::InitInstance()
{
	CWinApp::InitInstance();

	// Program folder, several instances, hand-over to the launcher.
	WCHAR szProgramFolder[MAX_PATH] = L"";
	bool bHaveFolder = GetProgramFolder(szProgramFolder, _countof(szProgramFolder));
	bool bMultipleInstances = false;
	if (bHaveFolder)
	{
		WCHAR szIniFile[MAX_PATH];
		_snwprintf(szIniFile, MAX_PATH, L"%sLauncher.ini", szProgramFolder);
		szIniFile[MAX_PATH - 1] = 0;
		// A missing file, section or key gives 0, which means a single instance.
		bMultipleInstances = ::GetPrivateProfileIntW(L"Launcher", L"AllowMultipleInstances", 0,
			szIniFile) != 0;
		if (HandOverToLauncher(szProgramFolder, bMultipleInstances))
		{
			m_StartResult = LobbyStart_HandedOver;
			return FALSE;
		}
	}

	// Single instance: the mutex is held only while start-up runs.
	HANDLE hMutex = NULL;
	bool bOtherLobby = ActivateOtherLobby(bMultipleInstances, hMutex);
	// Closes the mutex on each return below, whether the start succeeds or not.
	struct CMutexHolder
	{
		HANDLE hMutex;
		~CMutexHolder()
		{
			if (hMutex != NULL)
				::CloseHandle(hMutex);
		}
	} MutexHolder = { hMutex };
	if (bOtherLobby)
		return FALSE;

	WriteBrowserEmulation();

	AfxOleInit();
	AfxInitRichEdit2();
	::InitCommonControls();
	AfxEnableControlContainer();
	srand((unsigned)time(NULL));

	SetRegistryKey(LOBBY_REGISTRY_KEY);

	WCHAR szWorkDirectory[MAX_PATH] = L"";
	CQXService::GetWorkDirectory(szWorkDirectory, _countof(szWorkDirectory));
	CQXRegKey RegKey;
	if (RegKey.OpenRegKey(L"", true))
		RegKey.WriteString(L"InstallPath", szWorkDirectory);
	RegKey.CloseRegKey();

	m_ParameterGlobal.LoadParameter();
	m_bParameterLoaded = true;
	m_UserInformation.LoadInformation();
	m_ExpressionManager.LoadExpression();
	::SetCurrentDirectoryW(szWorkDirectory);
	m_SkinResourceManager.SetSkinResource(m_ParameterGlobal.m_SkinRenderInfo);

	// Every control site from now on is the lobby's, with window.external.
	m_pIDispatch = new CImpIDispatch;
	m_pCustomOccManager = new CCustomOccManager;
	// The dispatch object is set before the manager is installed, so that the first site the
	// manager makes already finds it.
	CCustomControlSite::SetExternalDispatch(m_pIDispatch);
	AfxEnableControlContainer(m_pCustomOccManager);

	// The two components the lobby cannot run without; failing, it ends without a message. They
	// are loaded from the program's own folder by their full paths, never found elsewhere on
	// the search path (a copy in the current folder or on PATH is not the lobby's).
	if (bHaveFolder)
	{
		CString strVisage = CString(szProgramFolder) + L"Visage.dll";
		CString strRoster = CString(szProgramFolder) + L"Roster.dll";
		m_FaceItemControlModule.SetModuleCreateInfo(strVisage, "CreateFaceItemControl");
		m_UserOrderParserModule.SetModuleCreateInfo(strRoster, "CreateUserOrderParser");
	}
	if (!m_FaceItemControlModule.CreateInstance()
		|| !m_UserOrderParserModule.CreateInstance())
	{
		m_StartResult = LobbyStart_NoComponent;
		return FALSE;
	}
	m_UserItemElement.SetUserOrderParser(m_UserOrderParserModule.m_pIModeBaseInterface);
	m_UserItemElement.SetFaceItemControl(m_FaceItemControlModule.m_pIModeBaseInterface);

	CFrameWnd* pFrame = CreateMainFrame();
	if (pFrame == NULL)
	{
		m_StartResult = LobbyStart_NoWindow;
		return FALSE;
	}
	// MFC ends the message loop when the window held in m_pMainWnd is destroyed.
	m_pMainWnd = pFrame;

	m_D3DSound.CreateD3DSound(pFrame->GetSafeHwnd());
	return TRUE;
}

int CLobbyApp::ExitInstance()
{
	if (m_bParameterLoaded)
		m_ParameterGlobal.SaveParameter();

	// The element's pointers go before the loaders release the components.
	m_UserItemElement.SetUserOrderParser(NULL);
	m_UserItemElement.SetFaceItemControl(NULL);

	AfxEnableControlContainer(NULL);
	CCustomControlSite::SetExternalDispatch(NULL);
	// Deleted directly, since Release only counts. MFC and the control sites were detached from
	// both objects just before. After an early end the pointers are still NULL and delete does
	// nothing.
	delete m_pIDispatch;
	m_pIDispatch = NULL;
	delete m_pCustomOccManager;
	m_pCustomOccManager = NULL;

	int nResult = CWinApp::ExitInstance();
	return m_StartResult == LobbyStart_Running ? nResult : (int)m_StartResult;
}
