/*
 * Keeps a record of a completely verified installation and later decides from it whether the local
 * files are still whole. Writing and checking both go through VerifyLocalInstall, which compares
 * presence and size but no hashes, so it is quick but does not notice a change that keeps the
 * length. The mode in g_launcher picks both the marker and the target program, so it must be set
 * before a call here.
 */
#include "ready_marker.h"

#include <windows.h>

#include "install_files.h"
#include "launcher_state.h"
#include "text_util.h"

static std::wstring MarkerTarget()
{
    return IsGameMode() ? g_launcher.targetGame : std::wstring(L"Lobby.exe");
}

std::wstring ReadyMarkerPath()
{
    return LauncherPath(L"LauncherReady." + MarkerTarget() + L".txt");
}

bool VerifyLocalInstall(const std::vector<ManifestEntry>& entries)
{
    std::wstring target = ToLower(MarkerTarget());
    bool targetFound = false;
    for (const ManifestEntry& entry : entries) {
        FileFacts facts = QueryFile(LauncherPath(entry.path));
        if (!facts.exists || facts.isFolder)
            return false;
        // A kept file only has to be present; its size may differ from the entry.
        if (!entry.keep && facts.size != entry.size)
            return false;
        if (ToLower(entry.path) == target)
            targetFound = true;
    }
    // An empty list also ends here with false.
    return targetFound;
}

bool CheckReadyMarker()
{
    std::wstring path = ReadyMarkerPath();
    FileFacts facts = QueryFile(path);
    if (!facts.exists || facts.isFolder || facts.size < 1 || facts.size > kReadyMarkerMaxBytes)
        return false;
    std::string bytes;
    // A length other than the one queried above means the file changed in between.
    if (!ReadWholeFile(path, kReadyMarkerMaxBytes, bytes) || bytes.size() != facts.size)
        return false;
    std::vector<ManifestEntry> entries;
    std::wstring error;
    return ParseManifest(bytes, entries, error) && VerifyLocalInstall(entries);
}

void WriteReadyMarker(const std::vector<ManifestEntry>& selected)
{
    std::vector<ManifestEntry> entries;
    for (const ManifestEntry& entry : selected)
        if (IsGameMode() || entry.game.empty())
            entries.push_back(entry);
    if (!VerifyLocalInstall(entries))
        return;

    // Written under a second name and then moved over the marker, so a failed write leaves the
    // earlier marker as it was.
    std::wstring marker = ReadyMarkerPath();
    std::wstring temporary = marker + L".tmp";
    if (!WriteWholeFile(temporary, FormatReadyMarker(entries))) {
        DeleteFileW(temporary.c_str());
        return;
    }
    if (!MoveFileExW(temporary.c_str(), marker.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        DeleteFileW(temporary.c_str());
}
