// The launcher's one process-wide state, shared by the UI thread and the update worker.
#pragma once

#include <windows.h>

#include <string>

class IRightsBroker;

// Outcome of one update run, posted to the progress window as wParam of WM_LAUNCHER_RESULT.
enum UpdateResult : int {
    Proceed = 0,         // go on: start the lobby, or the game is ready
    Relaunch = 1,        // the launcher replaced its own program; start the new one
    NeedsElevation = 2,  // the folder is not writable and we do not run with "/elevated"
    Failed = 3,          // lastError holds the text for the window
    Cancelled = 4,       // the user cancelled
};

// Messages from the update worker to the progress window.
constexpr UINT WM_LAUNCHER_STATUS = WM_APP + 1;    // lParam: text from new wchar_t[]; receiver frees
constexpr UINT WM_LAUNCHER_PROGRESS = WM_APP + 2;  // wParam: progress per mille (0..1000)
constexpr UINT WM_LAUNCHER_RESULT = WM_APP + 3;    // wParam: UpdateResult

// Command ids of the progress window's buttons.
constexpr int IDC_RETRY_BUTTON = 1001;
constexpr int IDC_CANCEL_BUTTON = 1002;

struct LauncherState {
    std::wstring launcherDir;  // folder of the program, with its trailing backslash
    std::wstring exePath;      // full path of the running program
    std::wstring targetGame;   // "/game:" value, lowercased; empty in update mode
    std::wstring gameArgs;     // every "/game:" argument, quoted, for an elevated copy
    std::wstring passArgs;     // the other arguments, quoted where needed, for the lobby
    bool elevated = false;     // "/elevated" was given

    std::wstring updateBaseUrl;  // base of the update tree for this run
    std::wstring lastError;      // text of the last failure, shown by the window
    bool upToDate = false;       // nothing was downloaded (or we went on without the server)
    bool finished = false;       // the task failed and the window waits for the user
    volatile LONG cancelRequested = 0;  // set by the window, polled by the worker
    int exitCode = 0;
    int progressPermille = 0;

    HWND window = nullptr;
    HWND statusText = nullptr;
    HWND retryButton = nullptr;
    HWND cancelButton = nullptr;
    HFONT font = nullptr;
    HBITMAP banner = nullptr;
    HBRUSH backgroundBrush = nullptr;
    int dpi = 96;

    // The single-instance mutex of the mode and whether this thread still owns it.
    HANDLE instanceMutex = nullptr;
    bool ownsInstanceMutex = false;

    // Write probe and elevation; the system's own unless a test puts in another.
    IRightsBroker* rights = nullptr;
};

extern LauncherState g_launcher;

// Puts every field back to its start value (a fresh process has them so already).
void ResetLauncherState();

bool IsGameMode();

// The cancel flag: set with an interlocked exchange, read with an interlocked compare-exchange.
bool IsCancelRequested();
void RequestCancel();
void ClearCancel();

// Releases and closes the single-instance mutex once; later calls do nothing.
void ReleaseInstanceMutex();
