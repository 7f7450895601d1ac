// A whole program with a hidden main frame, run as a child process (frame_app.cpp): its exit
// code says how its start, its first command, its modal dialog and its end went.
#include "../window_test_util.h"

namespace {

DWORD RunFrameProgram(const wchar_t* pszArgs)
{
	return afxtest::RunSiblingProgram(L"afxtest_frame_app.exe", pszArgs);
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
