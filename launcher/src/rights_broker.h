// What depends on the rights the launcher runs with: whether it may write its folder, and
// asking Windows for an elevated copy of itself. The launcher reaches both only through this
// interface, so that the paths that follow from them can be driven where rights cannot be
// taken away (a test as root, under Wine, where "runas" elevates nothing).
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>

class IRightsBroker {
public:
    virtual ~IRightsBroker() = default;

    // True when a file can be created in the folder.
    virtual bool CanWriteFolder(const std::wstring& folder) = 0;
    // ShellExecuteExW (the game-download hand-over, which waits for the copy).
    virtual BOOL RunShellExecuteEx(SHELLEXECUTEINFOW* info) = 0;
    // ShellExecuteW (the update-mode hand-over).
    virtual HINSTANCE RunShellExecute(HWND owner, const wchar_t* verb, const wchar_t* file,
                                   const wchar_t* parameters, const wchar_t* directory,
                                   int show) = 0;
};

// The system's own: a real write probe and the shell's functions.
IRightsBroker& SystemRightsBroker();

// The broker of this process (the system's own unless one was put into g_launcher).
IRightsBroker& Rights();

// True when the launcher folder is writable: a temporary, delete-on-close file
// "~launcher_write_test.tmp" can be created in it.
bool CanWriteInstallDir();
