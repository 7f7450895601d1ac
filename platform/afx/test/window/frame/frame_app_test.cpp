// A whole program with a hidden main frame, run as a child process (frame_app.cpp): its exit
// code says how its start, its first command, its modal dialog and its end went.
#include "../window_test_util.h"

namespace {

DWORD RunFrameProgram(const wchar_t* pszArgs)
{
	wchar_t szPath[MAX_PATH];
	::GetModuleFileName(NULL, szPath, MAX_PATH);
	wchar_t* pSlash = wcsrchr(szPath, L'\\');
	if (pSlash == NULL)
		return 1000;
	lstrcpy(pSlash + 1, L"afxtest_frame_app.exe");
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

TEST(FrameProgram, StartsHiddenRunsItsModalDialogAndEnds)
{
	struct Row { const wchar_t* pszArgs; DWORD dwExpected; };
	const Row rows[] = {
		{ L"/modal", 50 },
		{ L"/fail-create", 51 },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(CW2A(row.pszArgs));
		EXPECT_EQ(row.dwExpected, RunFrameProgram(row.pszArgs));
	}
}

} // namespace
