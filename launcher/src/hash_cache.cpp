/*
 * Keeps the digests of installed files between runs in a text file in the launcher folder.
 * LoadHashCache reads the file and hands its text to ParseHashCache; SaveHashCache writes back
 * what FormatHashCache makes of the map. In between, CheckEntries looks files up and adds new
 * digests, and ReplaceFiles overwrites the entries of replaced files, so the keys made here must
 * match the ones made there.
 */
#include "hash_cache.h"

#include "install_files.h"
#include "text_util.h"

// A cache far larger than any installation needs is treated as damaged and re-built.
static const uint64_t kHashCacheMaxBytes = 256ull * 1024 * 1024;

std::wstring HashCachePath()
{
    return LauncherPath(L"LauncherCache.dat");
}

void ParseHashCache(const std::string& bytes, HashCache& cache)
{
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        start = end + 1;

        size_t tab1 = line.find('\t');
        if (tab1 == std::string::npos || tab1 + 1 >= line.size())
            continue;
        size_t tab2 = line.find('\t', tab1 + 1);
        if (tab2 == std::string::npos || tab2 + 1 >= line.size())
            continue;
        // A third tab may end the line, because an unreadable file is stored with an empty digest.
        // With a, 5, 9 and ff joined by tabs, the tabs are at 1, 3 and 5, giving size 5, last
        // write 9 and digest ff.
        size_t tab3 = line.find('\t', tab2 + 1);
        if (tab3 == std::string::npos)
            continue;

        HashCacheEntry entry;
        entry.size = ParseDecimalU64(line.substr(tab1 + 1, tab2 - tab1 - 1));
        entry.lastWrite = ParseDecimalU64(line.substr(tab2 + 1, tab3 - tab2 - 1));
        entry.sha256 = line.substr(tab3 + 1);
        // Lookups go by ToLower(entry.path), so the key is lowercased here whatever the file
        // holds.
        cache[ToLower(Utf8ToWide(line.substr(0, tab1)))] = entry;
    }
}

std::string FormatHashCache(const HashCache& cache)
{
    std::string text;
    for (const auto& item : cache) {
        text += WideToUtf8(item.first);
        text += '\t';
        text += DecimalU64(item.second.size);
        text += '\t';
        text += DecimalU64(item.second.lastWrite);
        text += '\t';
        text += item.second.sha256;
        text += '\n';
    }
    return text;
}

void LoadHashCache(HashCache& cache)
{
    std::string bytes;
    if (ReadWholeFile(HashCachePath(), kHashCacheMaxBytes, bytes))
        ParseHashCache(bytes, cache);
}

void SaveHashCache(const HashCache& cache)
{
    WriteWholeFile(HashCachePath(), FormatHashCache(cache));
}
