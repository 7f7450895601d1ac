/*
 * Turns the worker's result into the launcher's last step. HandleUpdateResult lets a pending
 * cancel override the result, keeps the window open only for Failed, and otherwise branches by
 * mode and destroys the window. A game download ends with exit code 0 when files were fetched, 3
 * when nothing was needed, 2 when cancelled and 1 on failure. Each hand-over to another launcher
 * process releases the instance mutex first, because that process needs it.
 */
#include "result_actions.h"

#include <windows.h>
#include <shellapi.h>

#include "program_start.h"
#include "rights_broker.h"

namespace {

const wchar_t kCaption[] = L"Vorlo游戏";

void ShowFailure()
{
    g_launcher.finished = true;
    SetWindowTextW(g_launcher.statusText, g_launcher.lastError.c_str());
    EnableWindow(g_launcher.retryButton, TRUE);
    EnableWindow(g_launcher.cancelButton, TRUE);
    SetFocus(g_launcher.retryButton);
}

// Runs an elevated copy for this game download and takes its result as ours. The copy needs
// the game mutex for itself, so this launcher lets go of it before the copy starts.
void HandOverGameDownload()
{
    // Stands for failure until the copy has delivered a code, so a refused elevation ends with 1.
    g_launcher.exitCode = 1;
    ShowWindow(g_launcher.window, SW_HIDE);
    ReleaseInstanceMutex();

    std::wstring parameters = L"/elevated " + g_launcher.gameArgs;
    SHELLEXECUTEINFOW execute = {};
    execute.cbSize = sizeof execute;
    // Without this flag hProcess stays null and there would be nothing to wait for.
    execute.fMask = SEE_MASK_NOCLOSEPROCESS;
    execute.lpVerb = L"runas";
    execute.lpFile = g_launcher.exePath.c_str();
    execute.lpParameters = parameters.c_str();
    execute.lpDirectory = g_launcher.launcherDir.c_str();
    execute.nShow = SW_SHOWNORMAL;
    if (Rights().RunShellExecuteEx(&execute) && execute.hProcess) {
        WaitForSingleObject(execute.hProcess, INFINITE);
        DWORD code = 1;
        // The copy's code is passed through: its 3 for a current game becomes the 3 of this
        // process.
        g_launcher.exitCode = GetExitCodeProcess(execute.hProcess, &code) ? (int)code : 1;
        CloseHandle(execute.hProcess);
    } else {
        MessageBoxW(nullptr, L"下载游戏需要管理员权限，但没有获得授权。", kCaption,
                    MB_OK | MB_ICONWARNING);
    }
}

// Unlike the game hand-over this does not wait for the copy; the caller destroys the window right
// after it.
void HandOverUpdate()
{
    ReleaseInstanceMutex();
    std::wstring parameters = L"/elevated " + g_launcher.passArgs;
    HINSTANCE started =
        Rights().RunShellExecute(nullptr, L"runas", g_launcher.exePath.c_str(), parameters.c_str(),
                                 g_launcher.launcherDir.c_str(), SW_SHOWNORMAL);
    // ShellExecuteW reports success with a value above 32; smaller ones are error codes, such as 5
    // for access denied.
    if ((INT_PTR)started <= 32) {
        MessageBoxW(g_launcher.window,
                    L"更新需要管理员权限，但没有获得授权。\r\n将直接进入游戏(可能不是最新版本)。",
                    kCaption, MB_OK | MB_ICONWARNING);
        StartLobby();
    }
}

void HandleGameDownloadResult(UpdateResult result)
{
    switch (result) {
    case Proceed:
        // TrySkipUpdate sets upToDate as well, so 3 also ends a run that went on without the
        // server.
        g_launcher.exitCode = g_launcher.upToDate ? 3 : 0;
        break;
    case NeedsElevation:
        HandOverGameDownload();
        break;
    case Cancelled:
        g_launcher.exitCode = 2;
        break;
    // Failed is handled before this call and the worker returns Relaunch only in update mode, so
    // this is for unexpected values.
    default:
        MessageBoxW(g_launcher.window, g_launcher.lastError.c_str(), kCaption,
                    MB_OK | MB_ICONERROR);
        g_launcher.exitCode = 1;
        break;
    }
}

void HandleUpdateModeResult(UpdateResult result)
{
    switch (result) {
    case Proceed:
        StartLobby();
        break;
    case Relaunch:
        // The new program waits for the update mutex; let go of it before it starts.
        ReleaseInstanceMutex();
        StartProgram(g_launcher.exePath, L"/relaunched " + g_launcher.passArgs);
        break;
    case NeedsElevation:
        HandOverUpdate();
        break;
    case Cancelled:
        g_launcher.exitCode = 2;
        break;
    default:
        break;
    }
}

}  // namespace

void HandleUpdateResult(UpdateResult result)
{
    // A cancel made after the worker posted its result still counts, even over Proceed, so the
    // lobby does not start.
    if (IsCancelRequested())
        result = Cancelled;
    if (result == Failed) {
        ShowFailure();
        return;
    }
    if (IsGameMode())
        HandleGameDownloadResult(result);
    else
        HandleUpdateModeResult(result);
    DestroyWindow(g_launcher.window);
}
