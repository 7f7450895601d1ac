// The update task: brings the installation to the state of the server's manifest, on a worker
// thread that reports to the progress window.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "launcher_state.h"

// Thread routine: runs RunUpdate and posts its result (WM_LAUNCHER_RESULT) to the window.
unsigned __stdcall UpdateThreadProc(void* unused);

UpdateResult RunUpdate();

// Going on without the update server: Proceed when the ready marker of the mode verifies,
// otherwise Failed with the text that asks for one complete update.
UpdateResult TrySkipUpdate();

// "%.1f MB" from 1 MiB on, else "%.0f KB".
std::wstring FormatSize(uint64_t bytes);
