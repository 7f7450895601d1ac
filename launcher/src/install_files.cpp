/*
 * Wraps the Windows file calls that the other parts share. Relative paths from the manifest and
 * the names of the launcher's own files become full paths through LauncherPath, which needs
 * g_launcher.launcherDir to be set first. QueryFile gives the size and time that the hash cache
 * compares, and NormalisedPath lets ReplaceFiles recognise the launcher's own program. Failures
 * are reported by return value, without logging.
 */
#include "install_files.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "launcher_state.h"
#include "text_util.h"

std::wstring LauncherPath(const std::wstring& relativePath)
{
    return g_launcher.launcherDir + relativePath;
}

void EnsureParentDirectory(const std::wstring& fullPath)
{
    size_t slash = fullPath.rfind(L'\\');
    if (slash == std::wstring::npos)
        return;
    // For "C:\g\a.txt" this is "C:\g", without the backslash.
    std::wstring parent = fullPath.substr(0, slash);
    if (GetFileAttributesW(parent.c_str()) == INVALID_FILE_ATTRIBUTES)
        SHCreateDirectoryExW(nullptr, parent.c_str(), nullptr);
}

// When a system call fails, the form reached so far is used, so the result is lowercased in any
// case. Short names of a path that does not exist stay short.
std::wstring NormalisedPath(const std::wstring& path)
{
    std::wstring full = path;
    DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed > 0) {
        std::vector<wchar_t> buffer(needed + 1, L'\0');
        // On success the length excludes the terminator; with too small a buffer it is the size
        // needed. Hence a length below the buffer size is the sign of success.
        DWORD length = GetFullPathNameW(path.c_str(), (DWORD)buffer.size(), buffer.data(), nullptr);
        if (length > 0 && length < buffer.size())
            full.assign(buffer.data(), length);
    }
    // The short names the system makes hold a '~'; a path without one names its files by
    // their long names already. GetLongPathNameW reads every folder on the way, which costs
    // milliseconds a path under Wine.
    if (full.find(L'~') == std::wstring::npos)
        return ToLower(full);
    needed = GetLongPathNameW(full.c_str(), nullptr, 0);
    if (needed > 0) {
        std::vector<wchar_t> buffer(needed + 1, L'\0');
        DWORD length = GetLongPathNameW(full.c_str(), buffer.data(), (DWORD)buffer.size());
        if (length > 0 && length < buffer.size())
            full.assign(buffer.data(), length);
    }
    return ToLower(full);
}

FileFacts QueryFile(const std::wstring& path)
{
    FileFacts facts;
    WIN32_FILE_ATTRIBUTE_DATA data;
    // Takes the facts from the folder entry without opening the file, so it also works on a file
    // that another program holds open.
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return facts;
    facts.exists = true;
    facts.isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // High part 1 and low part 5 give 4294967301; without the cast the shift would overflow 32
    // bits.
    facts.size = ((uint64_t)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    facts.lastWrite = ((uint64_t)data.ftLastWriteTime.dwHighDateTime << 32) |
                      data.ftLastWriteTime.dwLowDateTime;
    return facts;
}

bool ReadWholeFile(const std::wstring& path, uint64_t maxBytes, std::string& bytes)
{
    bytes.clear();
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    // The size is checked before memory is taken. ReadFile gets a DWORD count and is called once,
    // so `maxBytes` has to stay below 4 GiB.
    bool ok = GetFileSizeEx(file, &size) && (uint64_t)size.QuadPart <= maxBytes;
    // An empty file is a success with empty `bytes`.
    if (ok && size.QuadPart > 0) {
        bytes.resize((size_t)size.QuadPart);
        DWORD read = 0;
        ok = ReadFile(file, &bytes[0], (DWORD)bytes.size(), &read, nullptr) &&
             read == bytes.size();
    }
    CloseHandle(file);
    // A short read must not leave half a file for the caller to parse.
    if (!ok)
        bytes.clear();
    return ok;
}

bool WriteWholeFile(const std::wstring& path, const std::string& bytes)
{
    // CREATE_ALWAYS empties an existing file at opening, so its former contents are gone even when
    // the write then fails.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    bool ok = WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr) &&
              written == bytes.size();
    CloseHandle(file);
    return ok;
}
