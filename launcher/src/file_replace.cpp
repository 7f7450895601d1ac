#include "file_replace.h"

#include <windows.h>

#include "install_files.h"
#include "launcher_log.h"
#include "text_util.h"

namespace {

const int kReplaceAttempts = 10;
const DWORD kReplacePauseMs = 300;
const DWORD kMoveFlags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;

bool ReplaceOwnProgram(const std::wstring& download)
{
    const std::wstring& exe = g_launcher.exePath;
    std::wstring old = exe + L".old";
    DeleteFileW(old.c_str());
    // A running program can be renamed but not overwritten: move it aside first.
    bool movedAside = MoveFileExW(exe.c_str(), old.c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
    if (movedAside && MoveFileExW(download.c_str(), exe.c_str(), kMoveFlags))
        return true;
    // Put the program back only when it was moved: an ".old" left from an earlier update
    // that could not be deleted is not this program.
    if (movedAside)
        MoveFileExW(old.c_str(), exe.c_str(), MOVEFILE_REPLACE_EXISTING);
    DeleteFileW(download.c_str());
    g_launcher.lastError = L"更新启动器失败，请重新打开游戏再试。";
    return false;
}

bool MoveIntoPlace(const ManifestEntry& entry, const std::wstring& target,
                 const std::wstring& download)
{
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < kReplaceAttempts; ++attempt) {
        if (MoveFileExW(download.c_str(), target.c_str(), kMoveFlags))
            return true;
        error = GetLastError();
        Sleep(kReplacePauseMs);
    }
    DeleteFileW(download.c_str());
    WriteLog(L"替换 %s 失败：错误 %lu", entry.path.c_str(), error);
    g_launcher.lastError = L"文件被占用，无法更新：\r\n" + entry.path +
                           L"\r\n\r\n请关闭游戏大厅和所有游戏窗口后，重新打开游戏。";
    return false;
}

}  // namespace

UpdateResult ReplaceFiles(const std::vector<ManifestEntry>& selected,
                          const std::vector<size_t>& toUpdate, HashCache& cache,
                          bool& replacedSelf)
{
    // Compared in resolved form: the manifest check refuses the spellings that name one file
    // in two ways, and this keeps the launcher from being moved over while it runs anyway.
    std::wstring ownProgram = NormalisedPath(g_launcher.exePath);
    for (size_t index : toUpdate) {
        const ManifestEntry& entry = selected[index];
        std::wstring target = LauncherPath(entry.path);
        std::wstring download = target + L".download";
        if (NormalisedPath(target) == ownProgram) {
            if (!ReplaceOwnProgram(download))
                return Failed;
            replacedSelf = true;
        } else if (!MoveIntoPlace(entry, target, download)) {
            return Failed;
        }

        FileFacts facts = QueryFile(target);
        if (facts.exists && !facts.isFolder) {
            HashCacheEntry& slot = cache[ToLower(entry.path)];
            slot.size = facts.size;
            slot.lastWrite = facts.lastWrite;
            slot.sha256 = entry.sha256;
        }
    }
    return Proceed;
}
