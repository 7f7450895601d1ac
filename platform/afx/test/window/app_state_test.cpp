// The application and thread objects inside a process: names after AfxWinInit, the settings
// in the registry, threads started by the layer, and the main window of each thread.
#include "window_test_util.h"

namespace {

TEST(Application, NamesAfterWinInit)
{
	struct Row { const wchar_t* pszGiven; const wchar_t* pszExpected; };
	const Row rows[] = {
		{ L"大厅", L"大厅" },                     // the constructor's name stays
		{ nullptr, L"afx_app_state_test" },        // else the program file's name
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.pszGiven ? "given" : "default");
		CWinApp app(row.pszGiven);
		EXPECT_EQ(&app, AfxGetApp());
		EXPECT_EQ(&app, AfxGetThread());
		wchar_t szCmd[] = L"/x";
		ASSERT_TRUE(AfxWinInit(::GetModuleHandle(NULL), NULL, szCmd, SW_SHOW));
		EXPECT_STREQ(row.pszExpected, app.m_pszAppName);
		EXPECT_STREQ(L"afx_app_state_test", app.m_pszExeName);
		EXPECT_STREQ(app.m_pszAppName, AfxGetAppName());
		EXPECT_STREQ(L"/x", app.m_lpCmdLine);
		EXPECT_EQ(::GetModuleHandle(NULL), app.m_hInstance);
		AfxWinTerm();
	}
	EXPECT_EQ(NULL, AfxGetApp());
	EXPECT_EQ(NULL, AfxGetThread());
}

TEST(Application, SettingsInTheRegistry)
{
	afxtest::CTestApp app;
	app.m_hInstance = ::GetModuleHandle(NULL);
	app.SetCurrentHandles();
	app.SetRegistryKey(L"KivoAfxWindowTest");
	EXPECT_STREQ(L"AfxWindowTest", app.m_pszProfileName);

	EXPECT_EQ(5u, app.GetProfileInt(L"Section", L"Missing", 5));
	EXPECT_TRUE(app.WriteProfileInt(L"Section", L"Number", -3));
	EXPECT_EQ((UINT)-3, app.GetProfileInt(L"Section", L"Number", 0));
	EXPECT_TRUE(app.WriteProfileString(L"Section", L"Text", L"中文设置"));
	EXPECT_STREQ(L"中文设置", (LPCTSTR)app.GetProfileString(L"Section", L"Text"));

	// A value of the wrong type gives the default.
	EXPECT_EQ(9u, app.GetProfileInt(L"Section", L"Text", 9));
	EXPECT_STREQ(L"缺省", (LPCTSTR)app.GetProfileString(L"Section", L"Number", L"缺省"));

	// A NULL value deletes the entry, a NULL entry the whole section.
	EXPECT_TRUE(app.WriteProfileString(L"Section", L"Text", NULL));
	EXPECT_STREQ(L"", (LPCTSTR)app.GetProfileString(L"Section", L"Text"));
	EXPECT_TRUE(app.WriteProfileString(L"Section", NULL, NULL));
	EXPECT_EQ(1u, app.GetProfileInt(L"Section", L"Number", 1));

	HKEY hKey = NULL;
	EXPECT_EQ(ERROR_SUCCESS, ::RegOpenKeyEx(HKEY_CURRENT_USER,
		L"Software\\KivoAfxWindowTest\\AfxWindowTest", 0, KEY_READ, &hKey));
	::RegCloseKey(hKey);
	::RegDeleteTree(HKEY_CURRENT_USER, L"Software\\KivoAfxWindowTest");
}

struct WorkerResult
{
	CWinThread* pSeenThread = nullptr;
	CWnd* pSeenMainWnd = reinterpret_cast<CWnd*>(1);
};

UINT AFX_CDECL Worker(LPVOID pParam)
{
	WorkerResult* pResult = static_cast<WorkerResult*>(pParam);
	pResult->pSeenThread = AfxGetThread();
	pResult->pSeenMainWnd = AfxGetMainWnd();
	return 17;
}

TEST(Threads, WorkerThreadHasItsOwnThreadObject)
{
	WorkerResult result;
	CWinThread* pThread = AfxBeginThread(Worker, &result, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
	ASSERT_NE(nullptr, pThread);
	pThread->m_bAutoDelete = FALSE;
	pThread->ResumeThread();
	ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(pThread->m_hThread, 10000));
	DWORD dwExit = 0;
	::GetExitCodeThread(pThread->m_hThread, &dwExit);
	EXPECT_EQ(17u, dwExit);
	EXPECT_EQ(pThread, result.pSeenThread);
	EXPECT_EQ(nullptr, result.pSeenMainWnd);   // the worker has no main window of its own
	delete pThread;
	EXPECT_EQ(nullptr, AfxGetThread());          // this thread has none
}

// A user-interface thread made from its run-time class: a thread message (posted to no
// window) reaches its map, and its loop ends when its main window is destroyed.
HANDLE g_hUiReady = NULL;

class CUiThread : public CWinThread
{
	DECLARE_DYNCREATE(CUiThread)
public:
	static LONG s_nExitCode;
	static LONG s_nThreadMessages;
	virtual BOOL InitInstance()
	{
		CWnd* pWnd = new CWnd;
		if (!pWnd->CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 10, 10, NULL, NULL))
			return FALSE;
		m_pMainWnd = pWnd;
		::SetEvent(g_hUiReady);   // the thread's queue exists now
		return TRUE;
	}
	virtual int ExitInstance()
	{
		::InterlockedExchange(&s_nExitCode, 100 + CWinThread::ExitInstance());
		return 23;
	}
protected:
	afx_msg void OnStop(WPARAM wParam, LPARAM)
	{
		::InterlockedExchangeAdd(&s_nThreadMessages, (LONG)wParam);
		CWnd* pWnd = m_pMainWnd;
		pWnd->DestroyWindow();
		delete pWnd;
	}
	DECLARE_MESSAGE_MAP()
};

LONG CUiThread::s_nExitCode = 0;
LONG CUiThread::s_nThreadMessages = 0;
IMPLEMENT_DYNCREATE(CUiThread, CWinThread)

BEGIN_MESSAGE_MAP(CUiThread, CWinThread)
	ON_THREAD_MESSAGE(WM_APP + 10, &CUiThread::OnStop)
END_MESSAGE_MAP()

TEST(Threads, UserInterfaceThreadEndsWithItsMainWindow)
{
	g_hUiReady = ::CreateEvent(NULL, TRUE, FALSE, NULL);
	CWinThread* pThread = AfxBeginThread(RUNTIME_CLASS(CUiThread), THREAD_PRIORITY_NORMAL, 0,
		CREATE_SUSPENDED);
	ASSERT_NE(nullptr, pThread);
	pThread->m_bAutoDelete = FALSE;
	pThread->ResumeThread();
	ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(g_hUiReady, 10000));
	EXPECT_TRUE(pThread->PostThreadMessage(WM_APP + 10, 5, 0));
	ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(pThread->m_hThread, 10000));
	DWORD dwExit = 0;
	::GetExitCodeThread(pThread->m_hThread, &dwExit);
	EXPECT_EQ(23u, dwExit);
	EXPECT_EQ(5, CUiThread::s_nThreadMessages);
	EXPECT_EQ(100, CUiThread::s_nExitCode);   // ExitInstance after a WM_QUIT with code 0
	EXPECT_EQ(nullptr, pThread->m_pMainWnd);
	delete pThread;
	::CloseHandle(g_hUiReady);
}

} // namespace
