/*
 * Starts programs from the launcher folder without waiting for them. StartLobby builds its
 * arguments from the shared state and goes through StartProgram, which logs a failure that
 * StartLobby then shows to the user.
 */
#include "program_start.h"

#include <windows.h>

#include <vector>

#include "launcher_log.h"
#include "launcher_state.h"
#include "lobby_finder.h"

bool StartProgram(const std::wstring& path, const std::wstring& arguments)
{
    // The quotes keep a path with blanks together as the first argument.
    std::wstring commandLine = L"\"" + path + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    // CreateProcessW may write into the command line, so it gets a copy of its own.
    std::vector<wchar_t> writable(commandLine.begin(), commandLine.end());
    writable.push_back(L'\0');

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // With an empty launcherDir the new program inherits the current directory.
    const wchar_t* directory =
        g_launcher.launcherDir.empty() ? nullptr : g_launcher.launcherDir.c_str();
    if (!CreateProcessW(path.c_str(), writable.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        directory, &startup, &process)) {
        WriteLog(L"启动 %s 失败：错误 %lu", path.c_str(), GetLastError());
        return false;
    }
    // Closing the handles leaves the new program running.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool StartLobby()
{
    std::wstring path = LobbyProgramPath();
    std::wstring arguments = L"/fromlauncher";
    if (!g_launcher.passArgs.empty())
        arguments += L" " + g_launcher.passArgs;
    if (StartProgram(path, arguments))
        return true;
    // The progress window may not exist at this point; the message box then has no owner.
    HWND owner = IsWindow(g_launcher.window) ? g_launcher.window : nullptr;
    std::wstring text = L"无法启动游戏大厅：\r\n" + path;
    MessageBoxW(owner, text.c_str(), L"Vorlo游戏", MB_OK | MB_ICONERROR);
    return false;
}
