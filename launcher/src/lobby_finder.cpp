/*
 * Recognises a running lobby in two ways, by process and by window. Both compare the owning
 * process's full image path with this folder's program through ProcessRunsProgram, which expects a
 * lowercased path.
 */
#include "lobby_finder.h"

#include <tlhelp32.h>

#include "install_files.h"
#include "text_util.h"

namespace {

// Whether the process runs the program whose lowercased full path is given.
bool ProcessRunsProgram(DWORD processId, const std::wstring& loweredPath)
{
    // A process that can't be opened counts as no match.
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (process == nullptr)
        return false;
    wchar_t image[520];
    DWORD size = 520;
    bool match = false;
    // On success size holds the length without the terminator; an image path too long for the
    // buffer fails the call and gives no match.
    if (QueryFullProcessImageNameW(process, 0, image, &size))
        match = ToLower(std::wstring(image, size)) == loweredPath;
    CloseHandle(process);
    return match;
}

}  // namespace

std::wstring LobbyProgramPath()
{
    return LauncherPath(L"Lobby.exe");
}

bool IsLobbyProcessRunning()
{
    std::wstring lobby = ToLower(LobbyProgramPath());
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    bool found = false;
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless dwSize is set.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found;
         more = Process32NextW(snapshot, &entry)) {
        // The cheap name test spares opening unrelated processes.
        if (_wcsicmp(entry.szExeFile, L"Lobby.exe") == 0)
            found = ProcessRunsProgram(entry.th32ProcessID, lobby);
    }
    CloseHandle(snapshot);
    return found;
}

HWND FindLobbyWindow()
{
    std::wstring lobby = ToLower(LobbyProgramPath());
    HWND window = nullptr;
    // Each search resumes behind the previous window; null starts at the first.
    while ((window = FindWindowExW(nullptr, window, L"KivoLobby", nullptr)) != nullptr) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        if (processId != 0 && ProcessRunsProgram(processId, lobby))
            return window;
    }
    return nullptr;
}
