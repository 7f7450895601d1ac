#include "file_download.h"

#include <windows.h>

#include "http_transfer.h"
#include "install_files.h"
#include "launcher_log.h"
#include "text_util.h"
#include "update_worker.h"
#include "worker_messages.h"

namespace {

const int kTriesPerFile = 3;

enum class FileOutcome { Downloaded, Failed };

FileOutcome DownloadOne(InternetSession& session, const ManifestEntry& entry,
                        const std::wstring& target, uint64_t& doneBytes, uint64_t totalBytes)
{
    std::wstring temporary = target + L".download";
    std::wstring url =
        g_launcher.updateBaseUrl + L"files/" + Utf8ToWide(entry.sha256) + L".bin";
    for (int attempt = 1; attempt <= kTriesPerFile && !IsCancelRequested(); ++attempt) {
        HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            WriteLog(L"下载 %s 失败(第 %d 次)：%s", entry.path.c_str(), attempt,
                     L"无法创建临时文件");
            return FileOutcome::Failed;
        }

        uint64_t doneBefore = doneBytes;
        DownloadContext context;
        context.file = file;
        context.doneBytes = &doneBytes;
        context.totalBytes = totalBytes;
        context.expectedBytes = entry.size;
        std::wstring error;
        bool transferred = HttpGetToFile(session, url, context, error);
        CloseHandle(file);

        if (transferred && context.fileBytes == entry.size &&
            context.hasher.Finish() == entry.sha256)
            return FileOutcome::Downloaded;
        if (transferred)
            error = L"文件校验失败";
        WriteLog(L"下载 %s 失败(第 %d 次)：%s", entry.path.c_str(), attempt, error.c_str());
        DeleteFileW(temporary.c_str());
        doneBytes = doneBefore;
        // A broken connection is not tried again; a body that did not verify is.
        if (!transferred)
            break;
    }
    return FileOutcome::Failed;
}

}  // namespace

bool DownloadUpdates(InternetSession& session, const std::vector<ManifestEntry>& selected,
                     const std::vector<size_t>& toUpdate, uint64_t totalBytes,
                     std::vector<std::wstring>& downloaded, UpdateResult& result)
{
    uint64_t doneBytes = 0;
    for (size_t k = 0; k < toUpdate.size(); ++k) {
        if (IsCancelRequested()) {
            result = Cancelled;
            return false;
        }
        const ManifestEntry& entry = selected[toUpdate[k]];
        std::wstring target = LauncherPath(entry.path);
        PostStatus(FormatText(1024, L"正在下载更新 (%u/%u)  %s / %s\r\n%s", (unsigned)(k + 1),
                              (unsigned)toUpdate.size(), FormatSize(doneBytes).c_str(),
                              FormatSize(totalBytes).c_str(), entry.path.c_str()));
        EnsureParentDirectory(target);

        FileOutcome outcome = DownloadOne(session, entry, target, doneBytes, totalBytes);
        if (IsCancelRequested()) {
            DeleteFileW((target + L".download").c_str());
            result = Cancelled;
            return false;
        }
        if (outcome != FileOutcome::Downloaded) {
            result = TrySkipUpdate();
            return false;
        }
        downloaded.push_back(target + L".download");
    }
    return true;
}
