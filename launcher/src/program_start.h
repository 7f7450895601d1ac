// Starting the lobby and the launcher's own new program.
#pragma once

#include <string>

// Starts the program from the launcher folder with the command line "<path>" [arguments];
// logs and returns false when it cannot.
bool StartProgram(const std::wstring& path, const std::wstring& arguments);

// Starts "Lobby.exe" of the launcher folder with "/fromlauncher" and the passed-on
// arguments; tells the user in a message box when it cannot.
bool StartLobby();
