/*
 * Gives the window and the worker their shared access to g_launcher: the cancel flag, the mode
 * test and the release of the single-instance mutex.
 */
#include "launcher_state.h"

LauncherState g_launcher;

void ResetLauncherState()
{
    // The mutex goes first, because overwriting the state would lose its handle.
    ReleaseInstanceMutex();
    g_launcher = LauncherState();
}

bool IsGameMode()
{
    return !g_launcher.targetGame.empty();
}

bool IsCancelRequested()
{
    return InterlockedCompareExchange(&g_launcher.cancelRequested, 0, 0) != 0;
}

void RequestCancel()
{
    InterlockedExchange(&g_launcher.cancelRequested, 1);
}

void ClearCancel()
{
    InterlockedExchange(&g_launcher.cancelRequested, 0);
}

void ReleaseInstanceMutex()
{
    if (g_launcher.instanceMutex == nullptr)
        return;
    // ReleaseMutex succeeds only for the owning thread.
    if (g_launcher.ownsInstanceMutex)
        ReleaseMutex(g_launcher.instanceMutex);
    CloseHandle(g_launcher.instanceMutex);
    g_launcher.instanceMutex = nullptr;
    g_launcher.ownsInstanceMutex = false;
}
