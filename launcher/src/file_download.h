// Downloading the files of an update into "<path>.download" beside their targets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "launcher_state.h"
#include "manifest.h"

class InternetSession;

// Downloads "files/<sha256>.bin" for every entry of the list, in list order, up to three
// tries each; a try counts only with exactly the manifest size and digest. Every verified
// ".download" file is added to `downloaded` (the caller deletes what is left of them).
// True when all of them were downloaded; otherwise `result` says how the run ends
// (Cancelled, or what going on without the update server gives).
bool DownloadUpdates(InternetSession& session, const std::vector<ManifestEntry>& selected,
                     const std::vector<size_t>& toUpdate, uint64_t totalBytes,
                     std::vector<std::wstring>& downloaded, UpdateResult& result);
