/*
 * Decides which files a run has to download. SelectEntries narrows the manifest to the entries
 * that matter for the mode, and CheckEntries compares those with the disk, cheapest test first,
 * reading contents only when size and cache leave the question open. The indexes it returns refer
 * to the selected list, so that same list must go on to DownloadUpdates and ReplaceFiles
 * unchanged.
 */
#include "install_check.h"

#include <windows.h>

#include <map>

#include "install_files.h"
#include "launcher_state.h"
#include "sha256.h"
#include "text_util.h"
#include "worker_messages.h"

std::vector<ManifestEntry> SelectEntries(const std::vector<ManifestEntry>& manifest)
{
    std::vector<ManifestEntry> selected;
    // Remembers the answer for each game key, so the disk is asked once per game and not once per
    // entry.
    std::map<std::wstring, bool> installed;
    for (const ManifestEntry& entry : manifest) {
        bool take;
        if (IsGameMode()) {
            take = entry.game == g_launcher.targetGame;
        } else if (entry.game.empty()) {
            take = true;
        } else {
            auto known = installed.find(entry.game);
            if (known == installed.end()) {
                bool exists =
                    GetFileAttributesW(LauncherPath(entry.game).c_str()) != INVALID_FILE_ATTRIBUTES;
                known = installed.emplace(entry.game, exists).first;
            }
            take = known->second;
        }
        if (take)
            selected.push_back(entry);
    }
    return selected;
}

CheckOutcome CheckEntries(const std::vector<ManifestEntry>& selected, HashCache& cache)
{
    CheckOutcome outcome;
    FileDigester digester;
    const size_t count = selected.size();
    for (size_t i = 0; i < count; ++i) {
        if (IsCancelRequested()) {
            outcome.cancelled = true;
            return outcome;
        }
        if (i % 20 == 0) {
            PostStatus(FormatText(128, L"正在检查文件 (%u/%u)...", (unsigned)(i + 1),
                                  (unsigned)count));
            // Entry 20 of 80 gives 20 * 1000 / 80 = 250 per mille. `count` cannot be 0 inside the
            // loop.
            PostProgress((int)((uint64_t)i * 1000 / count));
        }

        const ManifestEntry& entry = selected[i];
        FileFacts facts = QueryFile(LauncherPath(entry.path));
        bool needsUpdate;
        if (!facts.exists || facts.isFolder) {
            // Has to come before the test for kept files: a kept file that is missing is still
            // downloaded once.
            needsUpdate = true;
        } else if (entry.keep) {
            needsUpdate = false;
        } else if (facts.size != entry.size) {
            needsUpdate = true;
        } else {
            std::wstring key = ToLower(entry.path);
            auto cached = cache.find(key);
            std::string digest;
            // Both values must match; a file changed in size or time since it was hashed is read
            // again.
            if (cached != cache.end() && cached->second.size == facts.size &&
                cached->second.lastWrite == facts.lastWrite) {
                digest = cached->second.sha256;
            } else {
                uint64_t read = 0;
                digest = digester.Digest(LauncherPath(entry.path), &read);
                ++outcome.filesHashed;
                outcome.bytesHashed += read;
                // The digest is stored even when it differs from the manifest. It belongs to the
                // size and time queried before the read; ReplaceFiles overwrites the slot once the
                // new file is in place.
                HashCacheEntry& slot = cache[key];
                slot.size = facts.size;
                slot.lastWrite = facts.lastWrite;
                slot.sha256 = digest;
            }
            needsUpdate = digest != entry.sha256;
        }
        if (needsUpdate) {
            outcome.toUpdate.push_back(i);
            outcome.totalBytes += entry.size;
        }
    }
    return outcome;
}
