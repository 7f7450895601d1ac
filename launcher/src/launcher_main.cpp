/*
 * Runs the launcher from start to exit code. RunLauncher resets the shared state and calls
 * RunStartup, which fills g_launcher with paths and arguments, takes the mutex of the mode, and
 * then either deals with a lobby that already runs, skips the update, or opens the window.
 * RunWindow starts the update task and pumps messages until the window is done. The order matters:
 * log, settings and the old program are all found through the paths set first.
 */
#include "launcher_main.h"

#include "command_line.h"
#include "install_files.h"
#include "launcher_log.h"
#include "launcher_state.h"
#include "lobby_finder.h"
#include "program_start.h"
#include "progress_window.h"

namespace {

// Together at most 15 * 200 ms = 3 s of waiting.
const int kOldProgramDeleteAttempts = 15;
const DWORD kOldProgramDeletePauseMs = 200;
// Together at most 100 * 200 ms = 20 s of waiting.
const int kLobbyWaitRounds = 100;
const DWORD kLobbyWaitPauseMs = 200;

void SetProgramPaths(const std::wstring& programPath)
{
    std::wstring path = programPath;
    if (path.empty()) {
        wchar_t buffer[520] = {};
        GetModuleFileNameW(nullptr, buffer, 520);
        // A path too long for the buffer is cut, and older systems then leave out the terminator.
        buffer[519] = L'\0';
        path = buffer;
    }
    g_launcher.exePath = path;
    size_t slash = path.rfind(L'\\');
    // The backslash is kept, since LauncherPath appends names directly: "C:\g\l.exe" gives
    // "C:\g\". Without a backslash the folder is empty and the current directory stays as it is.
    g_launcher.launcherDir = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
    if (!g_launcher.launcherDir.empty())
        SetCurrentDirectoryW(g_launcher.launcherDir.c_str());
}

// Takes the mutex of the mode; false when another launcher holds it past the wait.
bool TakeInstanceMutex()
{
    const bool game = IsGameMode();
    HANDLE mutex = CreateMutexW(nullptr, TRUE,
                                game ? L"Local\\VorloLauncherGameMutex" : L"Local\\VorloLauncherMutex");
    if (mutex == nullptr)
        return true;  // no mutex to be had: nothing to wait for either
    g_launcher.instanceMutex = mutex;
    // Must be asked before any other system call can change the last error. An existing mutex
    // ignores the request for initial ownership, so it has to be waited for. WAIT_ABANDONED also
    // gives ownership: the former holder ended without releasing it.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        DWORD wait = WaitForSingleObject(mutex, game ? 1000 : 5000);
        if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED)
            return false;
    }
    g_launcher.ownsInstanceMutex = true;
    return true;
}

// A launcher that replaced itself left its old program behind; it may still be ending.
void DeleteOldProgram()
{
    // The name ReplaceOwnProgram moves the running program to. Deleting fails while that program
    // still runs, hence the retries; if they run out, startup goes on and the file stays.
    std::wstring old = g_launcher.exePath + L".old";
    for (int attempt = 0; attempt < kOldProgramDeleteAttempts; ++attempt) {
        if (DeleteFileW(old.c_str()))
            return;
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return;
        Sleep(kOldProgramDeletePauseMs);
    }
}

bool LobbyRuns()
{
    return FindLobbyWindow() != nullptr || IsLobbyProcessRunning();
}

int RunWindow(HINSTANCE instance)
{
    // The window must exist before the task starts, because progress is posted to
    // g_launcher.window.
    if (!CreateLauncherWindow(instance))
        return 1;
    StartUpdateTask();
    MSG message;
    // GetMessageW gives 0 for WM_QUIT and -1 for an error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(g_launcher.window, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return g_launcher.exitCode;
}

void FreeWindowResources()
{
    if (g_launcher.font)
        DeleteObject(g_launcher.font);
    if (g_launcher.banner)
        DeleteObject(g_launcher.banner);
    if (g_launcher.backgroundBrush)
        DeleteObject(g_launcher.backgroundBrush);
    // Cleared so that a second run in the same process cannot use or delete them again.
    g_launcher.font = nullptr;
    g_launcher.banner = nullptr;
    g_launcher.backgroundBrush = nullptr;
}

int RunStartup(const LauncherStartup& startup)
{
    SetProgramPaths(startup.programPath);
    DeleteOversizedLog(LogPath());

    LauncherArguments arguments =
        ParseArguments(SplitCommandLine(startup.commandLine ? startup.commandLine : GetCommandLineW()));
    g_launcher.targetGame = arguments.targetGame;
    g_launcher.gameArgs = arguments.gameArgs;
    g_launcher.passArgs = arguments.passArgs;
    g_launcher.elevated = arguments.elevated;
    const bool game = IsGameMode();
    const bool waitForLobby = arguments.wait;

    if (game && !IsPlainGameName(g_launcher.targetGame))
        return 1;
    // Another launcher of the same mode is busy: game mode reports 2, while update mode ends
    // quietly with 0.
    if (!TakeInstanceMutex())
        return game ? 2 : 0;

    DeleteOldProgram();
    // Gives a closing lobby time to end, so its files can be replaced. If it still runs after the
    // last round, the branch below ends this run without updating.
    if (waitForLobby && !game)
        for (int round = 0; round < kLobbyWaitRounds && LobbyRuns(); ++round)
            Sleep(kLobbyWaitPauseMs);

    std::wstring settings = LauncherPath(L"Launcher.ini");
    // A missing file or key gives 0 here and for Skip below: one lobby at a time, and updates on.
    UINT allowMultiple = GetPrivateProfileIntW(L"Launcher", L"AllowMultipleInstances", 0, settings.c_str());
    if (!game) {
        HWND lobbyWindow = FindLobbyWindow();
        if (lobbyWindow != nullptr || IsLobbyProcessRunning()) {
            // A run that was told to wait never starts a second lobby. A lobby process without a
            // window gets no action, but still ends this run.
            if (allowMultiple != 0 && !waitForLobby) {
                StartLobby();
            } else if (lobbyWindow != nullptr) {
                if (IsIconic(lobbyWindow))
                    ShowWindow(lobbyWindow, SW_RESTORE);
                SetForegroundWindow(lobbyWindow);
            }
            return 0;
        }
    }

    if (GetPrivateProfileIntW(L"Update", L"Skip", 0, settings.c_str()) != 0) {
        if (!game)
            StartLobby();
        return 0;
    }

    int result = RunWindow(startup.instance);
    FreeWindowResources();
    return result;
}

}  // namespace

int RunLauncher(const LauncherStartup& startup)
{
    ResetLauncherState();
    g_launcher.rights = startup.rights;
    // RunStartup returns from many places; releasing the mutex after it, out here, covers all of
    // them.
    int result = RunStartup(startup);
    // The process ends right after; letting go here also keeps a host that runs the
    // launcher more than once (the tests) from piling up holds on the mutex.
    ReleaseInstanceMutex();
    g_launcher.window = nullptr;
    return result;
}
