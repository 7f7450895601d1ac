// The program's start through afxmain, checked from outside: the probe program runs as a child
// process and its exit code says what happened.
#include "window_test_util.h"

namespace {

DWORD RunProbe(const wchar_t* pszArgs)
{
	wchar_t szPath[MAX_PATH];
	::GetModuleFileName(NULL, szPath, MAX_PATH);
	wchar_t* pSlash = wcsrchr(szPath, L'\\');
	if (pSlash == NULL)
		return 1000;
	lstrcpy(pSlash + 1, L"afxtest_app.exe");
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

TEST(ProgramStart, ExitCodesOfTheProbe)
{
	struct Row { const wchar_t* pszArgs; DWORD dwExpected; };
	const Row rows[] = {
		{ L"/fail-init", 42 },
		{ L"/names", 43 },
		{ L"/frame", 44 },
		{ L"/no-main", 45 },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(CW2A(row.pszArgs));
		EXPECT_EQ(row.dwExpected, RunProbe(row.pszArgs));
	}
}

} // namespace
