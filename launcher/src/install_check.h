// Which manifest entries a run looks at, and which of them need an update.
#pragma once

#include <cstdint>
#include <vector>

#include "hash_cache.h"
#include "manifest.h"

// In game-download mode the entries of the target game; in update mode the entries without
// game key and those of every installed game (a game is installed when launcherDir + its key
// exists). Manifest order is kept.
std::vector<ManifestEntry> SelectEntries(const std::vector<ManifestEntry>& manifest);

struct CheckOutcome {
    bool cancelled = false;
    std::vector<size_t> toUpdate;  // indexes into the selected entries
    uint64_t totalBytes = 0;       // sum of their manifest sizes
    uint64_t filesHashed = 0;      // files whose contents had to be read
    uint64_t bytesHashed = 0;
};

// Compares every selected entry with the file on disk: missing or a folder, a different size,
// or a different digest (taken from the cache when size and last-write time still match)
// means an update. Kept ("o") files that exist are left alone. Posts status every 20 entries.
CheckOutcome CheckEntries(const std::vector<ManifestEntry>& selected, HashCache& cache);
