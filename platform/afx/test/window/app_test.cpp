// The program's start through afxmain, checked from outside: the probe program runs as a child
// process and its exit code says what happened.
#include "window_test_util.h"

namespace {

DWORD RunProbe(const wchar_t* pszArgs)
{
	return afxtest::RunSiblingProgram(L"afxtest_app.exe", pszArgs);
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
