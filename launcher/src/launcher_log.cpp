/*
 * Appends time-stamped lines to a text file in the launcher folder and removes that file when it
 * has grown too large. WriteLog opens and closes the file for every line, so no handle is kept
 * between calls. LogPath depends on g_launcher.launcherDir, so RunStartup sets the paths before it
 * touches the log.
 */
#include "launcher_log.h"

#include <windows.h>

#include "launcher_state.h"
#include "text_util.h"

std::wstring LogPath()
{
    return g_launcher.launcherDir + L"LauncherLog.txt";
}

void WriteLog(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring message = FormatTextV(1024, format, args);
    va_end(args);

    SYSTEMTIME now;
    GetLocalTime(&now);
    // The time stamp takes 22 characters and the line end 2, so a full message of 1023 makes 1047
    // and fits within 1200 uncut.
    std::wstring line = FormatText(1200, L"[%04d-%02d-%02d %02d:%02d:%02d] %s\r\n", now.wYear,
                                   now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
                                   message.c_str());
    std::string bytes = WideToUtf8(line);

    // Both threads append through handles of their own; an append-only handle writes each
    // line at the current end of the file in one piece.
    HANDLE file = CreateFileW(LogPath().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr);
    CloseHandle(file);
}

void DeleteOversizedLog(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return;
    uint64_t size = ((uint64_t)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    // A log of exactly 1048576 bytes is kept; one byte more deletes it.
    if (size > kLogSizeLimit)
        DeleteFileW(path.c_str());
}
