// The progress window: banner, status text, progress bar with percentage, retry and cancel.
// It takes status, progress and the result from the worker as posted messages and turns the
// result into the launcher's next step.
#pragma once

#include <windows.h>

extern const wchar_t kLauncherWindowClass[];  // "VorloLauncherWnd"

// Registers the class and creates and shows the window with its controls; false when the
// class cannot be registered or the window cannot be created.
bool CreateLauncherWindow(HINSTANCE instance);

// Resets the window's state for a run and starts the update worker.
void StartUpdateTask();

// WM_PAINT: PaintProgress draws through DrawLauncherWindow, which draws the whole client
// area (background, banner, bar, percentage) into any device context.
void PaintProgress(HWND window);
void DrawLauncherWindow(HDC dc, const RECT& client);

LRESULT CALLBACK LauncherWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The thread routine StartUpdateTask runs (the update worker unless a test puts in another).
using UpdateThreadRoutine = unsigned(__stdcall*)(void*);
void SetUpdateThreadRoutine(UpdateThreadRoutine routine);
