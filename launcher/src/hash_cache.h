// The hash cache "LauncherCache.dat": the SHA-256 of installed files by size and last-write
// time, so that an unchanged file is not read again. One line per file, no header:
//   <lowercased relative path> TAB <size> TAB <last-write time> TAB <sha256> LF
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct HashCacheEntry {
    uint64_t size = 0;
    uint64_t lastWrite = 0;  // FILETIME as high part * 2^32 + low part
    std::string sha256;      // 64 lowercase hex digits, or empty when the file was unreadable
};

// Keyed by the lowercased relative path, ordered by UTF-16 code units.
using HashCache = std::map<std::wstring, HashCacheEntry>;

std::wstring HashCachePath();

// Adds the usable lines of the text to the cache (a later line replaces an earlier one).
void ParseHashCache(const std::string& bytes, HashCache& cache);
std::string FormatHashCache(const HashCache& cache);

// Fills the cache from the file; a missing or unreadable file leaves it empty.
void LoadHashCache(HashCache& cache);
// Writes the whole cache back; failures only cost re-hashing next time.
void SaveHashCache(const HashCache& cache);
