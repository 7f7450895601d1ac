// Parts of the launcher timed inside one process, for bench/launcher/run.sh.
//
//   vorlo_launcher_bench check <installation folder> <manifest file> [passes]
//     The check of an installation against its manifest, each pass once without a hash cache
//     (every file is read and hashed), then with the cache that pass left. One line each:
//     check <cold|warm> entries=N to_update=N hashed_files=N content_bytes=N ms=N
//     (content_bytes counts what the check read of the files' contents). Then, per pass, the
//     limits of the two checks over the same files, on one thread:
//     limit read_hash files=N bytes=N ms=N   (open, read into one kept buffer and close every
//                                             file, bcrypt over all their bytes)
//     limit attributes files=N ms=N          (GetFileAttributesEx of every file)
//   vorlo_launcher_bench fetch <base url> <manifest file> [passes]
//     Every body of the manifest through the launcher's WinINet session, read 256 KiB at a
//     time into one buffer and discarded: fetch bytes=N ms=N
//   vorlo_launcher_bench install <base url> <manifest file> <empty folder> [passes]
//     The download phase of an update of every file of the manifest into the folder
//     (DownloadUpdates: receive, write, digest) and the replacements after it (ReplaceFiles),
//     timed apart; the folder is emptied before each pass:
//     install bytes=N download_ms=N replace_ms=N
//   vorlo_launcher_bench hash <folder> <manifest file> [passes]
//     Sha256File of every file of the manifest under the folder: hash bytes=N ms=N
//   vorlo_launcher_bench hashmem <folder> <manifest file> [passes]
//     The files read into memory first, then a Sha256Hasher per file over its bytes in
//     memory (what bcrypt alone can do): hashmem bytes=N ms=N
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "file_download.h"
#include "file_replace.h"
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

// Opens, reads and closes every file with one buffer kept for all of them, and hashes all
// their bytes with one bcrypt hash: what the cold check cannot go below on one thread.
void ReadHashLimit(const std::vector<ManifestEntry>& selected)
{
    const DWORD chunk = 262144;
    std::vector<char> buffer(chunk);
    unsigned long long files = 0, bytes = 0;
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    Sha256Hasher hasher;
    for (const ManifestEntry& entry : selected) {
        HANDLE file = CreateFileW(LauncherPath(entry.path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            continue;
        DWORD read = 0;
        while (ReadFile(file, buffer.data(), chunk, &read, nullptr) && read > 0) {
            hasher.Update(buffer.data(), read);
            bytes += read;
        }
        CloseHandle(file);
        ++files;
    }
    std::string digest = hasher.Finish();
    QueryPerformanceCounter(&end);
    printf("limit read_hash files=%llu bytes=%llu ms=%.1f%s\n", files, bytes,
           Milliseconds(start, end), digest.empty() ? " (no digest)" : "");
    fflush(stdout);
}

// GetFileAttributesEx of every file: what the warm check cannot go below.
void AttributesLimit(const std::vector<ManifestEntry>& selected)
{
    unsigned long long files = 0;
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    for (const ManifestEntry& entry : selected) {
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (GetFileAttributesExW(LauncherPath(entry.path).c_str(), GetFileExInfoStandard, &data))
            ++files;
    }
    QueryPerformanceCounter(&end);
    printf("limit attributes files=%llu ms=%.1f\n", files, Milliseconds(start, end));
    fflush(stdout);
}

int Check(const std::wstring& folder, const wchar_t* manifestPath, int passes)
{
    g_launcher.launcherDir = folder;
    std::vector<ManifestEntry> manifest;
    if (!LoadManifest(manifestPath, manifest))
        return 1;
    std::vector<ManifestEntry> selected = SelectEntries(manifest);
    for (int i = 0; i < passes; ++i) {
        DeleteFileW(HashCachePath().c_str());
        Pass("cold", selected);
        Pass("warm", selected);
    }
    for (int i = 0; i < passes; ++i) {
        ReadHashLimit(selected);
        AttributesLimit(selected);
    }
    return 0;
}

std::wstring BodyUrl(const std::wstring& base, const ManifestEntry& entry)
{
    return base + L"files/" + std::wstring(entry.sha256.begin(), entry.sha256.end()) + L".bin";
}

// The request as the launcher makes it, the body read into one buffer and thrown away.
bool FetchDiscarding(InternetSession& session, const std::wstring& url, unsigned long long& bytes)
{
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                        INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_NO_UI |
                        INTERNET_FLAG_PRAGMA_NOCACHE;
    HINTERNET request = InternetOpenUrlW(session.Handle(), url.c_str(), nullptr, 0, flags, 0);
    if (request == nullptr)
        return false;
    // The launcher's own read size.
    static char buffer[262144];
    bool ok = false;
    for (;;) {
        DWORD read = 0;
        if (!InternetReadFile(request, buffer, sizeof buffer, &read))
            break;
        if (read == 0) {
            ok = true;
            break;
        }
        bytes += read;
    }
    InternetCloseHandle(request);
    return ok;
}

int Fetch(const std::wstring& base, const wchar_t* manifestPath, int passes)
{
    std::vector<ManifestEntry> manifest;
    if (!LoadManifest(manifestPath, manifest))
        return 1;
    InternetSession session;
    for (int i = 0; i < passes; ++i) {
        unsigned long long bytes = 0;
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        for (const ManifestEntry& entry : manifest) {
            if (!FetchDiscarding(session, BodyUrl(base, entry), bytes)) {
                fprintf(stderr, "fetch failed: %lu\n", GetLastError());
                return 1;
            }
        }
        QueryPerformanceCounter(&end);
        printf("fetch bytes=%llu ms=%.1f\n", bytes, Milliseconds(start, end));
        fflush(stdout);
    }
    return 0;
}

// Deletes the files of the manifest and their ".download" files under the folder.
void RemoveInstalled(const std::vector<ManifestEntry>& manifest)
{
    for (const ManifestEntry& entry : manifest) {
        DeleteFileW(LauncherPath(entry.path).c_str());
        DeleteFileW((LauncherPath(entry.path) + L".download").c_str());
    }
}

int Install(const std::wstring& base, const wchar_t* manifestPath, std::wstring folder, int passes)
{
    std::vector<ManifestEntry> manifest;
    if (!LoadManifest(manifestPath, manifest))
        return 1;
    if (folder.back() != L'\\')
        folder += L'\\';
    g_launcher.launcherDir = folder;
    g_launcher.updateBaseUrl = base;
    g_launcher.exePath = folder + L"not-the-launcher.exe";
    std::vector<size_t> toUpdate;
    uint64_t total = 0;
    for (size_t i = 0; i < manifest.size(); ++i) {
        toUpdate.push_back(i);
        total += manifest[i].size;
    }
    InternetSession session;
    for (int i = 0; i < passes; ++i) {
        RemoveInstalled(manifest);
        std::vector<std::wstring> downloaded;
        UpdateResult result = Proceed;
        LARGE_INTEGER start, downloadedAt, end;
        QueryPerformanceCounter(&start);
        if (!DownloadUpdates(session, manifest, toUpdate, total, downloaded, result)) {
            fprintf(stderr, "the downloads failed\n");
            return 1;
        }
        QueryPerformanceCounter(&downloadedAt);
        HashCache cache;
        bool replacedSelf = false;
        if (ReplaceFiles(manifest, toUpdate, cache, replacedSelf) != Proceed) {
            fprintf(stderr, "the replacements failed\n");
            return 1;
        }
        QueryPerformanceCounter(&end);
        printf("install bytes=%llu download_ms=%.1f replace_ms=%.1f\n", (unsigned long long)total,
               Milliseconds(start, downloadedAt), Milliseconds(downloadedAt, end));
        fflush(stdout);
    }
    RemoveInstalled(manifest);
    return 0;
}

int Hash(const std::wstring& folder, const wchar_t* manifestPath, int passes)
{
    std::vector<ManifestEntry> manifest;
    if (!LoadManifest(manifestPath, manifest))
        return 1;
    for (int i = 0; i < passes; ++i) {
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
        fflush(stdout);
    }
    return 0;
}

int HashMemory(const std::wstring& folder, const wchar_t* manifestPath, int passes)
{
    std::vector<ManifestEntry> manifest;
    if (!LoadManifest(manifestPath, manifest))
        return 1;
    std::vector<std::string> contents(manifest.size());
    for (size_t k = 0; k < manifest.size(); ++k) {
        if (!ReadWholeFile(folder + manifest[k].path, 1u << 30, contents[k])) {
            fprintf(stderr, "cannot read a file\n");
            return 1;
        }
    }
    for (int i = 0; i < passes; ++i) {
        unsigned long long bytes = 0;
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        for (size_t k = 0; k < manifest.size(); ++k) {
            Sha256Hasher hasher;
            hasher.Update(contents[k].data(), contents[k].size());
            if (hasher.Finish() != manifest[k].sha256) {
                fprintf(stderr, "digest differs\n");
                return 1;
            }
            bytes += contents[k].size();
        }
        QueryPerformanceCounter(&end);
        printf("hashmem bytes=%llu ms=%.1f\n", bytes, Milliseconds(start, end));
        fflush(stdout);
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: vorlo_launcher_bench check|fetch|hash|hashmem <folder or url> "
                        "<manifest> [passes]\n");
        return 2;
    }
    std::wstring command = argv[1];
    std::wstring place = argv[2];
    if (place.back() != L'\\' && place.back() != L'/')
        place += command == L"fetch" || command == L"install" ? L'/' : L'\\';
    if (command == L"install")
        return argc < 5 ? 2 : Install(place, argv[3], argv[4], argc > 5 ? _wtoi(argv[5]) : 3);
    int passes = argc > 4 ? _wtoi(argv[4]) : 3;
    if (passes < 1)
        passes = 1;
    if (command == L"check")
        return Check(place, argv[3], passes);
    if (command == L"fetch")
        return Fetch(place, argv[3], passes);
    if (command == L"hash")
        return Hash(place, argv[3], passes);
    if (command == L"hashmem")
        return HashMemory(place, argv[3], passes);
    fprintf(stderr, "unknown command\n");
    return 2;
}
