// The launcher's log "LauncherLog.txt": UTF-8 lines with the local time, appended.
#pragma once

#include <cstdint>
#include <string>

// The log is deleted at start once it has grown past this many bytes.
constexpr uint64_t kLogSizeLimit = 1048576;

std::wstring LogPath();

// Appends "[yyyy-mm-dd hh:mm:ss] message\r\n". The message is cut at 1023 characters; a log
// that cannot be opened loses the line and the caller goes on.
void WriteLog(const wchar_t* format, ...);

// Deletes the log file when it exists, is not a folder and is larger than kLogSizeLimit.
void DeleteOversizedLog(const std::wstring& path);
