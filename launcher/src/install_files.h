// Files of the installation: paths under the launcher folder and whole-file reads and writes.
#pragma once

#include <cstdint>
#include <string>

// launcherDir followed by the relative path (launcherDir ends with a backslash already).
std::wstring LauncherPath(const std::wstring& relativePath);

// Creates the folder of a full file path, with every missing parent, when it does not exist.
// A path without a backslash is left alone.
void EnsureParentDirectory(const std::wstring& fullPath);

// A full path in the one form Windows resolves it to: made absolute with "." components,
// repeated separators and trailing dots and blanks dealt with as the file system does, short
// names of existing files made long, and lowercased. Two paths that name the same file give
// the same text.
std::wstring NormalisedPath(const std::wstring& path);

struct FileFacts {
    bool exists = false;     // the path names something
    bool isFolder = false;
    uint64_t size = 0;
    uint64_t lastWrite = 0;  // last-write FILETIME as high part * 2^32 + low part
};

FileFacts QueryFile(const std::wstring& path);

// Reads a whole file of at most maxBytes bytes; false when it is missing, larger, or a read
// comes up short.
bool ReadWholeFile(const std::wstring& path, uint64_t maxBytes, std::string& bytes);

// Creates the file anew (no sharing) and writes the bytes in one write; true when all of
// them were written.
bool WriteWholeFile(const std::wstring& path, const std::string& bytes);
