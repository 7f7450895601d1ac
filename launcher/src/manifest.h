// The update manifest "manifest.txt" and the ready marker, which has the same format.
//
//   Vorlo-manifest 1
//   <sha256> TAB <size> TAB <flags>[@<game>] TAB <path>
//
// UTF-8, lines end with LF (a CR before it is dropped), the first line may carry a BOM, empty
// lines and lines starting with "#" are skipped. Flag "o" keeps an existing file as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ManifestEntry {
    std::wstring path;   // relative, backslash-separated, case kept
    std::wstring game;   // game key (a game program's file name), lowercased; empty: lobby file
    std::string sha256;  // 64 lowercase hex digits
    uint64_t size = 0;
    bool keep = false;   // keep-if-present: an existing file is never checked or replaced
};

extern const char kManifestHeader[];  // "Vorlo-manifest 1"

// True when the text is a valid manifest. On false the list may hold the entries before the
// bad line and error holds the reason. An entry is illegal unless its path names exactly one
// file below the launcher folder and no other entry's file, folder or ".download" file: no
// drive, root, "..", NUL, empty or "." component, trailing dot or blank, or device name.
bool ParseManifest(const std::string& bytes, std::vector<ManifestEntry>& entries,
                   std::wstring& error);

// The text of a ready marker: header, then one line per entry, no game keys, "o" or "-".
std::string FormatReadyMarker(const std::vector<ManifestEntry>& entries);
