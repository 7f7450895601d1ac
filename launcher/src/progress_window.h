// The progress window: banner, status text, progress bar with percentage, retry and cancel.
// It takes status, progress and the result from the worker as posted messages and turns the
// result into the launcher's next step.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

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

// The status text holds up to a few lines (a status and the file it is about, or an error and
// the path it concerns); its control is drawn by the window, one line under the other.
// StatusLines gives the lines as they are shown in a box of the given width with the font
// selected into the device context: the text split at its line breaks, empty lines left out,
// each line cut to fit with an ellipsis, at its end or, for a line that holds a path (a
// backslash), in the middle so that the file name stays. DrawStatusText draws them, as many
// as fit in the box (the first always).
std::vector<std::wstring> StatusLines(HDC dc, const std::wstring& text, int width);
void DrawStatusText(HDC dc, const RECT& box, const std::wstring& text);

LRESULT CALLBACK LauncherWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The thread routine StartUpdateTask runs (the update worker unless a test puts in another).
using UpdateThreadRoutine = unsigned(__stdcall*)(void*);
void SetUpdateThreadRoutine(UpdateThreadRoutine routine);
