// Afx.dll loaded and unloaded at run time by a program that does not link it: threads that
// used the library and end after it was unloaded end normally.
#include <windows.h>
#include <gtest/gtest.h>

namespace {

typedef void* (__stdcall* GetThreadStateFn)();
typedef void* (__stdcall* WndFromHandleFn)(HWND);

// Loads the library, makes this thread's state and handle maps (a temporary window object
// for the desktop), and unloads it again. True when every step worked and the library is gone.
bool UseAndUnload()
{
	HMODULE hAfx = ::LoadLibraryW(L"Afx.dll");
	if (hAfx == NULL) return false;
	GetThreadStateFn pState = reinterpret_cast<GetThreadStateFn>(
		::GetProcAddress(hAfx, "_Z17AfxGetThreadStatev@0"));
	WndFromHandleFn pFromHandle = reinterpret_cast<WndFromHandleFn>(
		::GetProcAddress(hAfx, "_ZN4CWnd10FromHandleEP6HWND__@4"));
	const bool bUsed = pState != NULL && pFromHandle != NULL && pState() != NULL &&
		pFromHandle(::GetDesktopWindow()) != NULL;
	::FreeLibrary(hAfx);
	return bUsed && ::GetModuleHandleW(L"Afx.dll") == NULL;
}

DWORD WINAPI Worker(LPVOID pResult)
{
	*static_cast<bool*>(pResult) = UseAndUnload();
	return 7;
}

} // namespace

TEST(AfxUnload, ThreadsEndNormallyAfterTheLibraryIsUnloaded)
{
	for (int nRound = 0; nRound < 2; ++nRound)
	{
		bool bResult = false;
		HANDLE hThread = ::CreateThread(NULL, 0, Worker, &bResult, 0, NULL);
		ASSERT_NE(nullptr, hThread);
		ASSERT_EQ(WAIT_OBJECT_0, ::WaitForSingleObject(hThread, 30000));
		DWORD dwExit = 0;
		::GetExitCodeThread(hThread, &dwExit);
		::CloseHandle(hThread);
		EXPECT_TRUE(bResult) << "round " << nRound;
		// A clean-up routine left in freed code ends the thread with a fault, not its own code.
		EXPECT_EQ(7u, dwExit) << "round " << nRound;
	}
}
