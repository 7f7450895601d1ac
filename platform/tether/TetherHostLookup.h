// Host-name lookups that do not block the caller: each runs on a thread of its own and posts
// its answer to a window of the caller's thread.
#pragma once
#include <windows.h>

namespace tether {

// Looks up the ANSI host name (at most 255 bytes) and posts uMsg to hWnd with wParam = wTag
// and lParam = the first IPv4 address of the answer in network order, or INADDR_NONE when the
// name cannot be looked up. False when no thread could be started (nothing is posted then).
// An answer to a window that is gone by then is dropped.
bool StartHostLookup(HWND hWnd, UINT uMsg, WPARAM wTag, const char* pszHostName);

// The same lookup on the calling thread.
DWORD LookUpHost(const char* pszHostName);

} // namespace tether
