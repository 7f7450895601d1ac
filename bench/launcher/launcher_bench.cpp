// Parts of the launcher timed inside one process, for bench/launcher/run.sh.
//
//   vorlo_launcher_bench check <installation folder> <manifest file> [warm passes]
//     The check of an installation against its manifest: once without a hash cache (every
//     file is read and hashed), then with the cache the first pass left. One line per pass:
//     check <cold|warm> entries=N to_update=N hashed_files=N content_bytes=N ms=N
//     (content_bytes counts what the check read of the files' contents)
//   vorlo_launcher_bench fetch <base url> <manifest file>
//     Every body of the manifest through the launcher's WinINet session into memory, not
//     hashed: fetch bytes=N ms=N
//   vorlo_launcher_bench hash <folder> <manifest file>
//     Sha256File of every file of the manifest under the folder: hash bytes=N ms=N
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hash_cache.h"
#include "http_transfer.h"
#include "install_check.h"
#include "install_files.h"
#include "launcher_state.h"
#include "manifest.h"
#include "sha256.h"

namespace {

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return (to.QuadPart - from.QuadPart) * 1000.0 / frequency.QuadPart;
}

void Pass(const char* name, const std::vector<ManifestEntry>& selected)
{
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    HashCache cache;
    LoadHashCache(cache);
    CheckOutcome outcome = CheckEntries(selected, cache);
    SaveHashCache(cache);
    QueryPerformanceCounter(&end);
    printf("check %s entries=%u to_update=%u hashed_files=%llu content_bytes=%llu ms=%.1f\n",
           name, (unsigned)selected.size(), (unsigned)outcome.toUpdate.size(),
           (unsigned long long)outcome.filesHashed, (unsigned long long)outcome.bytesHashed,
           Milliseconds(start, end));
    fflush(stdout);
}

bool LoadManifest(const wchar_t* path, std::vector<ManifestEntry>& manifest)
{
    std::string text;
    std::wstring error;
    if (ReadWholeFile(path, 1u << 30, text) && ParseManifest(text, manifest, error))
        return true;
    fprintf(stderr, "cannot read the manifest\n");
    return false;
}

int Check(const std::wstring& folder, const wchar_t* manifestPath, int warmPasses)
{
    g_launcher.launcherDir = folder;
    std::vector<ManifestEntry> manifest;
    if (!LoadManifest(manifestPath, manifest))
        return 1;
    std::vector<ManifestEntry> selected = SelectEntries(manifest);
    DeleteFileW(HashCachePath().c_str());
    Pass("cold", selected);
    for (int i = 0; i < warmPasses; ++i)
        Pass("warm", selected);
    return 0;
}

int Fetch(const std::wstring& base, const wchar_t* manifestPath)
{
    std::vector<ManifestEntry> manifest;
    if (!LoadManifest(manifestPath, manifest))
        return 1;
    InternetSession session;
    unsigned long long bytes = 0;
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    for (const ManifestEntry& entry : manifest) {
        std::string body;
        std::wstring error;
        std::wstring url = base + L"files/" + std::wstring(entry.sha256.begin(), entry.sha256.end()) + L".bin";
        if (!HttpGetToString(session, url, body, error)) {
            fprintf(stderr, "fetch failed: %ls\n", error.c_str());
            return 1;
        }
        bytes += body.size();
    }
    QueryPerformanceCounter(&end);
    printf("fetch bytes=%llu ms=%.1f\n", bytes, Milliseconds(start, end));
    return 0;
}

int Hash(const std::wstring& folder, const wchar_t* manifestPath)
{
    std::vector<ManifestEntry> manifest;
    if (!LoadManifest(manifestPath, manifest))
        return 1;
    unsigned long long bytes = 0;
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    for (const ManifestEntry& entry : manifest) {
        uint64_t read = 0;
        if (Sha256File(folder + entry.path, &read) != entry.sha256) {
            fprintf(stderr, "digest differs\n");
            return 1;
        }
        bytes += read;
    }
    QueryPerformanceCounter(&end);
    printf("hash bytes=%llu ms=%.1f\n", bytes, Milliseconds(start, end));
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: vorlo_launcher_bench check|fetch|hash <folder or url> <manifest> [passes]\n");
        return 2;
    }
    std::wstring command = argv[1];
    std::wstring place = argv[2];
    if (place.back() != L'\\' && place.back() != L'/')
        place += command == L"fetch" ? L'/' : L'\\';
    if (command == L"check")
        return Check(place, argv[3], argc > 4 ? _wtoi(argv[4]) : 3);
    if (command == L"fetch")
        return Fetch(place, argv[3]);
    if (command == L"hash")
        return Hash(place, argv[3]);
    fprintf(stderr, "unknown command\n");
    return 2;
}
