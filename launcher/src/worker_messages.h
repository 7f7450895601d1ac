// Status texts and progress from the update worker to the progress window.
#pragma once

#include <string>

// Posts a heap copy of the text (WM_LAUNCHER_STATUS); the window frees it, and when the
// message cannot be posted the copy is freed here.
void PostStatus(const std::wstring& text);

// Posts the progress per mille (WM_LAUNCHER_PROGRESS).
void PostProgress(int permille);
