// A small program on the class layer's own entry point (afxmain). The command line chooses what
// it does; its exit code tells the test what happened:
//   /fail-init  InitInstance fails              -> 42 (ExitInstance ran after the failure)
//   /names      names and handles are right     -> 43, else 1
//   /frame      a frame main window is closed   -> 44 (the loop ended through its WM_QUIT)
//   /no-main    InitInstance succeeds, no window -> 45 (the loop ends at once)
#include "afxwin.h"

namespace {

void CALLBACK GiveUp(HWND, UINT, UINT_PTR, DWORD)
{
	::PostQuitMessage(99);
}

class CProbeApp : public CWinApp
{
public:
	CString m_strMode;
	bool m_bNamesRight = false;

	virtual BOOL InitInstance()
	{
		m_strMode = m_lpCmdLine;
		if (m_strMode == L"/names")
		{
			m_bNamesRight = lstrcmp(m_pszAppName, L"afxtest_app") == 0 &&
				lstrcmp(m_pszExeName, L"afxtest_app") == 0 &&
				AfxGetAppName() == m_pszAppName &&
				AfxGetApp() == this && AfxGetThread() == this &&
				AfxGetInstanceHandle() == ::GetModuleHandle(NULL) &&
				AfxGetResourceHandle() == ::GetModuleHandle(NULL) &&
				m_hInstance == ::GetModuleHandle(NULL);
			return FALSE;
		}
		if (m_strMode == L"/frame")
		{
			CFrameWnd* pFrame = new CFrameWnd;
			if (!pFrame->Create(NULL, L"probe"))
				return FALSE;
			m_pMainWnd = pFrame;
			pFrame->PostMessage(WM_CLOSE);
			::SetTimer(NULL, 0, 10000, GiveUp);
			return TRUE;
		}
		if (m_strMode == L"/no-main")
			return TRUE;
		return FALSE;
	}

	virtual int ExitInstance()
	{
		int nCode = CWinApp::ExitInstance();   // the WM_QUIT code, 0 when no loop ran
		if (m_strMode == L"/fail-init")
			return 42 + nCode;
		if (m_strMode == L"/names")
			return m_bNamesRight ? 43 + nCode : 1;
		if (m_strMode == L"/frame")
			return 44 + nCode;
		if (m_strMode == L"/no-main")
			return 45 + nCode;
		return 2;
	}
};

CProbeApp theApp;

} // namespace
