// Putting downloaded files in place of the installed ones.
#pragma once

#include <vector>

#include "hash_cache.h"
#include "launcher_state.h"
#include "manifest.h"

// Moves every "<path>.download" of the list over its file, in list order. The launcher's own
// program goes through "<exe>.old" (replacedSelf is set); other files get ten attempts 300 ms
// apart, for a program that is still closing. Each replaced file's cache entry takes the
// manifest digest. Proceed when all were replaced, else Failed with lastError set (the files
// replaced before the failure stay replaced).
UpdateResult ReplaceFiles(const std::vector<ManifestEntry>& selected,
                          const std::vector<size_t>& toUpdate, HashCache& cache,
                          bool& replacedSelf);
