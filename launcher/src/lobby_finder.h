// Finding a running lobby of this installation: the program launcherDir + "Lobby.exe",
// compared by full image path, so that a lobby of another folder does not count.
#pragma once

#include <windows.h>

#include <string>

std::wstring LobbyProgramPath();

// True when a process runs whose program is the lobby of this folder (Toolhelp snapshot).
bool IsLobbyProcessRunning();

// The first top-level window of class "KivoLobby" whose process is the lobby of this folder.
HWND FindLobbyWindow();
