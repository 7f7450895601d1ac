// The launcher's start-up: command line, single instance per mode, a running lobby, the
// settings, and then the progress window with its message loop.
#pragma once

#include <windows.h>

#include <string>

class IRightsBroker;

struct LauncherStartup {
    HINSTANCE instance = nullptr;        // module with the icon and banner resources
    std::wstring programPath;            // empty: the running program (GetModuleFileNameW)
    const wchar_t* commandLine = nullptr;  // null: GetCommandLineW
    IRightsBroker* rights = nullptr;     // null: the system's own
};

// Runs the launcher to its end and returns the process result.
int RunLauncher(const LauncherStartup& startup);
