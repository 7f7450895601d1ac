// The ready marker "LauncherReady.<target>.txt": the entries of the last installation that
// verified completely, for the lobby ("Lobby.exe") or one game. With it the launcher may go on
// without the update server.
#pragma once

#include <string>
#include <vector>

#include "manifest.h"

// A marker must be 1 to this many bytes long.
constexpr unsigned long kReadyMarkerMaxBytes = 16777215;

// The marker's full path for the current mode.
std::wstring ReadyMarkerPath();

// True when every entry's file is present as the entry says (existing, not a folder, the
// size unless kept) and the target program of the mode is one of the entries.
bool VerifyLocalInstall(const std::vector<ManifestEntry>& entries);

// True when the marker exists, has a sane size, parses and verifies.
bool CheckReadyMarker();

// Writes the marker from the selected entries of an update run (in update mode only the
// entries without game key) when they verify; otherwise an existing marker stays.
void WriteReadyMarker(const std::vector<ManifestEntry>& selected);
