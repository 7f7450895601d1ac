// CWinThread and CWinApp: the message loop of a user-interface thread and the application
// object of a program, with the global functions around them. Included by afxwin.h.
#pragma once

typedef UINT (AFX_CDECL* AFX_THREADPROC)(LPVOID);

class AFX_API CWinThread : public CCmdTarget
{
	DECLARE_DYNAMIC(CWinThread)
public:
	CWinThread();
	CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam);
	virtual ~CWinThread();

	// Starts the thread of this object (see AfxBeginThread).
	BOOL CreateThread(DWORD dwCreateFlags = 0, UINT nStackSize = 0,
		LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);

	CWnd* m_pMainWnd;     // destroying it ends the thread's message loop
	CWnd* m_pActiveWnd;
	BOOL m_bAutoDelete;   // Delete() deletes the object when the thread ends
	HANDLE m_hThread;
	DWORD m_nThreadID;
	operator HANDLE() const;

	int GetThreadPriority();
	BOOL SetThreadPriority(int nPriority);
	DWORD SuspendThread();
	DWORD ResumeThread();
	BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);

	virtual CWnd* GetMainWnd();
	virtual BOOL InitInstance();
	// The message loop: idle processing while the queue is empty, then PumpMessage until
	// WM_QUIT; answers ExitInstance().
	virtual int Run();
	// The walk of PreTranslateMessage from the message's window up to the main window, which
	// gets the message last when it was not on the way.
	virtual BOOL PreTranslateMessage(MSG* pMsg);
	// Takes one message (waits for it), offers it to PreTranslateMessage, else translates and
	// dispatches it. FALSE on WM_QUIT.
	virtual BOOL PumpMessage();
	// Idle-time work for count lCount: 0 is the first call after a message; from 1 on the
	// temporary handle-map objects are deleted. TRUE while more idle calls are wanted.
	virtual BOOL OnIdle(LONG lCount);
	virtual BOOL IsIdleMessage(MSG* pMsg);
	virtual int ExitInstance();
	// A CException that a handler let out of a window procedure; the answer is the message's
	// result (-1 for WM_CREATE).
	virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);
	// The thread's message-filter hook (menus, message boxes and dialogs run by the system).
	virtual BOOL ProcessMessageFilter(int code, LPMSG lpMsg);
	virtual void Delete();

	// Thread messages (posted to no window) through the thread's message map.
	BOOL DispatchThreadMessageEx(MSG* pMsg);

	LPVOID m_pThreadParams;
	AFX_THREADPROC m_pfnThreadProc;

private:
	void CommonConstruct();
	CWinThread(const CWinThread&) = delete;
	CWinThread& operator=(const CWinThread&) = delete;
};

class AFX_API CWinApp : public CWinThread
{
	DECLARE_DYNAMIC(CWinApp)
public:
	// The application's name; without one it is string resource AFX_IDS_APP_TITLE, else the
	// program file's name without extension (set by AfxWinInit).
	explicit CWinApp(LPCTSTR lpszAppName = NULL);
	virtual ~CWinApp();

	LPCTSTR m_pszAppName;
	HINSTANCE m_hInstance;
	LPTSTR m_lpCmdLine;       // the command line after the program name
	int m_nCmdShow;
	LPCTSTR m_pszExeName;     // the program file's name without extension
	LPCTSTR m_pszHelpFilePath;
	LPCTSTR m_pszProfileName; // the INI file, or with a registry key the application's key name
	LPCTSTR m_pszRegistryKey; // HKCU\Software\<this>\<profile name> when set

	HICON LoadIcon(LPCTSTR lpszResourceName) const;
	HICON LoadIcon(UINT nIDResource) const;
	HICON LoadStandardIcon(LPCTSTR lpszIconName) const;
	HCURSOR LoadCursor(LPCTSTR lpszResourceName) const;
	HCURSOR LoadCursor(UINT nIDResource) const;
	HCURSOR LoadStandardCursor(LPCTSTR lpszCursorName) const;

	// Settings: under HKCU\Software\<registry key>\<application>\<section> when a registry key
	// was set, else in the application's INI file.
	void SetRegistryKey(LPCTSTR lpszRegistryKey);
	void SetRegistryKey(UINT nIDRegistryKey);
	HKEY GetAppRegistryKey();
	HKEY GetSectionKey(LPCTSTR lpszSection);
	UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
	BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
	CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = NULL);
	// A NULL entry deletes the section, a NULL value deletes the entry.
	BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);

	virtual BOOL InitApplication();
	virtual BOOL InitInstance();
	// Also called after InitInstance failed; answers the program's exit code (the WM_QUIT
	// code, 0 when the loop never ran).
	virtual int ExitInstance();
	// Without a main window the loop ends at once.
	virtual int Run();
	virtual BOOL OnIdle(LONG lCount);
	virtual LRESULT ProcessWndProcException(CException* e, const MSG* pMsg);
	virtual BOOL ProcessMessageFilter(int code, LPMSG lpMsg);
	virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);
	// 1 begins, -1 ends, 0 restores the hourglass cursor.
	virtual void DoWaitCursor(int nCode);

	// Sets the instance, names and profile from the running program (AfxWinInit calls it).
	void SetCurrentHandles();

	int m_nWaitCursorCount;
	HCURSOR m_hcurWaitCursorRestore;

private:
	CWinApp(const CWinApp&) = delete;
	CWinApp& operator=(const CWinApp&) = delete;
};

// The program's start (wWinMain of the afxmain library calls it): AfxWinInit, InitApplication,
// InitInstance, then Run, or ExitInstance when InitInstance failed.
AFX_API int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine,
	int nCmdShow);
AFX_API BOOL AFXAPI AfxWinInit(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine,
	int nCmdShow);
AFX_API void AFXAPI AfxWinTerm();

// Worker thread: pfnThreadProc(pParam) on a thread of its own. User-interface thread: an object
// of pThreadClass (a CWinThread) that runs InitInstance and Run. The object deletes itself when
// the thread ends (m_bAutoDelete).
AFX_API CWinThread* AFXAPI AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam,
	int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0, DWORD dwCreateFlags = 0,
	LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
AFX_API CWinThread* AFXAPI AfxBeginThread(CRuntimeClass* pThreadClass,
	int nPriority = THREAD_PRIORITY_NORMAL, UINT nStackSize = 0, DWORD dwCreateFlags = 0,
	LPSECURITY_ATTRIBUTES lpSecurityAttrs = NULL);
// Ends the calling thread of the layer (deleting its object when bDelete).
AFX_API void AFXAPI AfxEndThread(UINT nExitCode, BOOL bDelete = TRUE);

AFX_API void AFXAPI AfxPostQuitMessage(int nExitCode);
AFX_API BOOL AFXAPI AfxPumpMessage();

// The name of a window class with these attributes, registered for the program's instance
// when it is not yet; the text lives in the thread state until the next call.
AFX_API LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = NULL,
	HBRUSH hbrBackground = NULL, HICON hIcon = NULL);
AFX_API BOOL AFXAPI AfxRegisterClass(WNDCLASS* lpWndClass);

// A message box owned by the active popup of the main window, captioned with the application's
// name; an icon is added when the type has none. Answers the button id.
AFX_API int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
AFX_API int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);

// Initialises OLE for the calling thread (undone by AfxWinTerm).
AFX_API BOOL AFXAPI AfxOleInit();
// Loads the rich edit 2.0 control (RICHEDIT20W).
AFX_API BOOL AFXAPI AfxInitRichEdit2();
AFX_API BOOL AFXAPI AfxInitRichEdit();
// Keeps the control-site manager of the OLE control containment.
AFX_API void AFXAPI AfxEnableControlContainer(COccManager* pOccManager = NULL);
