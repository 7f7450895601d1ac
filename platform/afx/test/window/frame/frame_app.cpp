// A program of the tests' own on afxmain that starts the way a program with a hidden main frame
// does: a window class of its own registered in InitInstance, the frame created hidden on it,
// a command posted from OnCreate that the loop's first round runs, a modal dialog without a
// parent from that command, then the frame closed. The exit code tells the test:
//   /modal        everything went as described                      -> 50
//                 a check failed                                    -> 60 + the number of the check
//   /fail-create  the frame's OnCreate fails: InitInstance fails,
//                 ExitInstance runs, no window is left               -> 51
// A thread timer ends the program with 99 if it hangs.
#include "afxwin.h"
#include "../res/dialog_test_ids.h"

namespace {

const wchar_t kClass[] = L"AfxTestFrameApp";
const UINT kCmdShowDialog = 0x8006;

int g_nFailedCheck = 0;

void Check(bool bOk, int nCheck)
{
	if (!bOk && g_nFailedCheck == 0)
		g_nFailedCheck = nCheck;
}

void CALLBACK GiveUp(HWND, UINT, UINT_PTR nIDEvent, DWORD)
{
	::KillTimer(NULL, nIDEvent);
	::PostQuitMessage(99 - 50);
}

class CProbeDialog : public CDialog
{
public:
	CProbeDialog() : CDialog(IDD_KEYS) {}
protected:
	virtual BOOL OnInitDialog()
	{
		CDialog::OnInitDialog();
		CWnd* pMain = AfxGetMainWnd();
		Check(pMain != NULL && ::GetWindow(m_hWnd, GW_OWNER) == pMain->m_hWnd, 1);
		Check(pMain != NULL && !pMain->IsWindowEnabled(), 2);
		Check(pMain != NULL && !pMain->IsWindowVisible(), 3);
		PostMessage(WM_COMMAND, IDOK);
		return TRUE;
	}
};

class CProbeFrame : public CFrameWnd
{
public:
	bool m_bFail = false;
protected:
	afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
	{
		if (CFrameWnd::OnCreate(lpCreateStruct) == -1 || m_bFail)
			return -1;
		PostMessage(WM_COMMAND, kCmdShowDialog);
		return 0;
	}
	afx_msg void OnShowDialog()
	{
		CProbeDialog dlg;
		Check(dlg.DoModal() == IDOK, 4);
		Check(IsWindowEnabled(), 5);
		PostMessage(WM_CLOSE);
	}
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeFrame, CFrameWnd)
	ON_WM_CREATE()
	ON_COMMAND(kCmdShowDialog, &CProbeFrame::OnShowDialog)
END_MESSAGE_MAP()

class CFrameProbeApp : public CWinApp
{
public:
	CString m_strMode;

	virtual BOOL InitInstance()
	{
		CWinApp::InitInstance();
		m_strMode = m_lpCmdLine;
		WNDCLASS wc = {};
		wc.style = CS_DBLCLKS;
		wc.lpfnWndProc = ::DefWindowProc;
		wc.hInstance = AfxGetInstanceHandle();
		wc.hCursor = ::LoadCursor(NULL, IDC_ARROW);
		wc.lpszClassName = kClass;
		if (!AfxRegisterClass(&wc))
			return FALSE;
		Check(wc.hInstance == ::GetModuleHandle(NULL), 6);

		CProbeFrame* pFrame = new CProbeFrame;
		pFrame->m_bFail = m_strMode == L"/fail-create";
		if (!pFrame->Create(kClass, L"探针", WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
				CRect(0, 0, 0, 0), NULL, NULL, 0))
			return FALSE;   // the frame has deleted itself
		m_pMainWnd = pFrame;
		::SetTimer(NULL, 0, 20000, GiveUp);
		return TRUE;
	}

	virtual int ExitInstance()
	{
		int nCode = CWinApp::ExitInstance();   // the WM_QUIT code, 0 when no loop ran
		if (m_strMode == L"/fail-create")
			return ::FindWindow(kClass, NULL) == NULL && m_pMainWnd == NULL ? 51 + nCode : 1;
		if (g_nFailedCheck != 0)
			return 60 + g_nFailedCheck;
		Check(m_pMainWnd == NULL, 7);
		return g_nFailedCheck != 0 ? 60 + g_nFailedCheck : 50 + nCode;
	}
};

CFrameProbeApp theApp;

} // namespace
