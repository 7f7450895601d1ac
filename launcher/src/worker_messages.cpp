/*
 * Hands status text and progress to the window by posted messages, so the worker does not wait
 * until they are handled.
 */
#include "worker_messages.h"

#include <windows.h>

#include <cwchar>

#include "launcher_state.h"

void PostStatus(const std::wstring& text)
{
    HWND window = g_launcher.window;
    if (window == nullptr)
        return;
    wchar_t* copy = new wchar_t[text.size() + 1];
    wmemcpy(copy, text.c_str(), text.size() + 1);
    // After a successful post the copy must not be touched here.
    if (!PostMessageW(window, WM_LAUNCHER_STATUS, 0, (LPARAM)copy))
        delete[] copy;
}

void PostProgress(int permille)
{
    if (g_launcher.window != nullptr)
        PostMessageW(g_launcher.window, WM_LAUNCHER_PROGRESS, (WPARAM)permille, 0);
}
