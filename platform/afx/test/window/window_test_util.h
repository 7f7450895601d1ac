// Helpers of the window tests: bounded message pumping, message-sequence recording and a test
// application that answers message boxes itself (no test may show one under Wine).
#pragma once
#include "afxwin.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

namespace afxtest {

// Pumps through the layer's pump (PreTranslateMessage walk, dispatch) until done() holds or
// the time is up; waits for new messages without spinning. Returns done().
inline bool PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs = 5000)
{
	DWORD dwStart = ::GetTickCount();
	while (!done())
	{
		if (::GetTickCount() - dwStart > dwTimeoutMs)
			return false;
		MSG msg;
		if (::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE))
		{
			if (msg.message == WM_QUIT)
				return done();
			AfxPumpMessage();
		}
		else
		{
			::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
		}
	}
	return true;
}

// Dispatches what is in the queue now (and what that posts), at most nMax messages.
inline void PumpPending(int nMax = 1000)
{
	MSG msg;
	for (int i = 0; i < nMax && ::PeekMessage(&msg, NULL, 0, 0, PM_NOREMOVE); i++)
	{
		if (msg.message == WM_QUIT)
			break;
		AfxPumpMessage();
	}
}

// A sequence of events as short texts ("parent:BN_CLICKED"), compared as a whole so that a
// mismatch shows both sequences.
typedef std::vector<std::string> Sequence;

inline std::string Join(const Sequence& seq)
{
	std::string text;
	for (const std::string& item : seq)
		text += (text.empty() ? "" : ", ") + item;
	return "[" + text + "]";
}

#define EXPECT_SEQUENCE(expected, actual) \
	EXPECT_EQ(::afxtest::Join(expected), ::afxtest::Join(actual))

// An application object for one test: message boxes are recorded and answered with IDOK.
class CTestApp : public CWinApp
{
public:
	CTestApp() : CWinApp(L"AfxWindowTest") {}
	virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT, UINT)
	{
		m_boxes.push_back(lpszPrompt);
		return IDOK;
	}
	std::vector<std::wstring> m_boxes;
};

// Creates a plain top-level window of the default class, visible, for use as a parent.
inline HWND MakeTopWindow(LPCTSTR lpszTitle = L"afxtest")
{
	return ::CreateWindowEx(0, L"STATIC", lpszTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE,
		10, 10, 300, 200, NULL, NULL, ::GetModuleHandle(NULL), NULL);
}

// Runs a program that lies beside the test program with the arguments and answers its exit
// code; 1000 and up when it could not be started (1001) or did not end within 30 s (1003).
inline DWORD RunSiblingProgram(const wchar_t* pszProgram, const wchar_t* pszArgs)
{
	wchar_t szPath[MAX_PATH];
	::GetModuleFileName(NULL, szPath, MAX_PATH);
	wchar_t* pSlash = wcsrchr(szPath, L'\\');
	if (pSlash == NULL)
		return 1000;
	lstrcpy(pSlash + 1, pszProgram);
	std::wstring strCmd = L"\"" + std::wstring(szPath) + L"\" " + pszArgs;
	STARTUPINFO si = { sizeof(si) };
	PROCESS_INFORMATION pi = {};
	if (!::CreateProcess(szPath, &strCmd[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
		return 1001;
	DWORD dwExit = 1002;
	if (::WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0)
		::GetExitCodeProcess(pi.hProcess, &dwExit);
	else
		::TerminateProcess(pi.hProcess, 1003);
	::CloseHandle(pi.hThread);
	::CloseHandle(pi.hProcess);
	return dwExit;
}

} // namespace afxtest
