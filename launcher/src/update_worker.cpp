/*
 * Runs one update on the worker thread: connection settings, manifest, check of the local files,
 * download, replacement and ready marker. RunWithSession goes as far as the check and calls
 * UpdateFiles only when something has to change; both return as soon as a step decides the
 * outcome. When the manifest cannot be fetched or parsed, TrySkipUpdate decides whether the local
 * installation is enough. The result reaches the window as a posted message, while error text and
 * the upToDate flag travel in g_launcher.
 */
#include "update_worker.h"

#include <exception>
#include <vector>

#include "connection_sync.h"
#include "file_download.h"
#include "file_replace.h"
#include "hash_cache.h"
#include "http_transfer.h"
#include "install_check.h"
#include "install_files.h"
#include "launcher_log.h"
#include "manifest.h"
#include "ready_marker.h"
#include "rights_broker.h"
#include "text_util.h"
#include "worker_messages.h"

namespace {

// Downloads, replacements and what follows them; the caller cleans up the ".download" files.
UpdateResult UpdateFiles(InternetSession& session, const std::vector<ManifestEntry>& selected,
                         const CheckOutcome& check, HashCache& cache,
                         std::vector<std::wstring>& downloaded)
{
    // Reached only when files need an update, so a current installation does not ask for elevation
    // here. A copy that is already elevated fails instead of asking again, which could go on
    // without end.
    if (!CanWriteInstallDir()) {
        if (!g_launcher.elevated)
            return NeedsElevation;
        g_launcher.lastError = L"没有权限写入游戏目录，无法更新：\r\n" + g_launcher.launcherDir;
        return Failed;
    }

    UpdateResult result = Proceed;
    if (!DownloadUpdates(session, selected, check.toUpdate, check.totalBytes, downloaded, result))
        return result;
    // The last cancel check in this function before the installation starts to change.
    if (IsCancelRequested())
        return Cancelled;

    // From the first replacement on the installation is incomplete until the end.
    DeleteFileW(ReadyMarkerPath().c_str());
    bool replacedSelf = false;
    result = ReplaceFiles(selected, check.toUpdate, cache, replacedSelf);
    if (result != Proceed)
        return result;

    SaveHashCache(cache);
    // The marker comes back only after the replacements succeeded. If they fail it stays deleted,
    // and TrySkipUpdate then refuses to go on without the server.
    WriteReadyMarker(selected);
    PostProgress(1000);
    WriteLog(L"更新完成%s", replacedSelf ? L"(含启动器自身，重新启动)" : L"");
    // The game-mode result handling has no case for Relaunch, so a game download ends with Proceed
    // even when the launcher itself was replaced.
    if (replacedSelf && !IsGameMode())
        return Relaunch;
    PostStatus(IsGameMode() ? L"游戏下载完成" : L"更新完成，正在启动游戏...");
    return Proceed;
}

UpdateResult RunWithSession(InternetSession& session)
{
    UpdateResult result = SyncConnectionConfig(session);
    if (result != Proceed)
        return result;

    WriteLog(L"启动，更新地址 %s，目录 %s", g_launcher.updateBaseUrl.c_str(),
             g_launcher.launcherDir.c_str());
    PostStatus(L"正在检查更新...");

    std::string manifestText;
    std::wstring error;
    // The tick count changes the address from request to request, which keeps a cache from
    // answering with an old manifest.
    std::wstring url =
        g_launcher.updateBaseUrl + FormatText(64, L"manifest.txt?t=%lu", GetTickCount());
    if (!HttpGetToString(session, url, manifestText, error)) {
        WriteLog(L"下载清单失败：%s (%s)", error.c_str(), g_launcher.updateBaseUrl.c_str());
        // A cancel can also end the transfer with an error, and it must not be taken for an
        // unreachable server.
        return IsCancelRequested() ? Cancelled : TrySkipUpdate();
    }

    std::vector<ManifestEntry> manifest;
    if (!ParseManifest(manifestText, manifest, error)) {
        WriteLog(L"清单解析失败：%s", error.c_str());
        return TrySkipUpdate();
    }

    std::vector<ManifestEntry> selected = SelectEntries(manifest);
    if (IsGameMode() && selected.empty()) {
        g_launcher.lastError = L"更新服务器上没有这个游戏：\r\n" + g_launcher.targetGame;
        return Failed;
    }
    WriteLog(L"清单共 %u 个文件，本次检查 %u 个%s%s", (unsigned)manifest.size(),
             (unsigned)selected.size(), IsGameMode() ? L"，游戏 " : L"",
             g_launcher.targetGame.c_str());

    HashCache cache;
    LoadHashCache(cache);
    CheckOutcome check = CheckEntries(selected, cache);
    if (check.cancelled)
        return Cancelled;
    // Saved before the download, so what the check stored is kept when the rest fails or is
    // cancelled.
    SaveHashCache(cache);
    WriteLog(L"清单 %u 个文件，需要更新 %u 个，共 %s", (unsigned)selected.size(),
             (unsigned)check.toUpdate.size(), FormatSize(check.totalBytes).c_str());

    if (check.toUpdate.empty()) {
        // Written even though nothing changed, which restores a marker that an interrupted run had
        // deleted.
        WriteReadyMarker(selected);
        PostProgress(1000);
        PostStatus(IsGameMode() ? L"游戏已是最新版本" : L"已是最新版本，正在启动游戏...");
        // Makes a game download end with exit code 3 instead of 0.
        g_launcher.upToDate = true;
        return Proceed;
    }

    std::vector<std::wstring> downloaded;
    result = UpdateFiles(session, selected, check, cache, downloaded);
    // Cleans up after success, failure and cancel alike; names that no longer exist are passed
    // over.
    for (const std::wstring& file : downloaded)
        if (GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES)
            DeleteFileW(file.c_str());
    return result;
}

}  // namespace

UpdateResult RunUpdate()
{
    InternetSession session;
    UpdateResult result = RunWithSession(session);
    session.Close();
    return result;
}

UpdateResult TrySkipUpdate()
{
    if (CheckReadyMarker()) {
        WriteLog(L"跳过热更，继续使用已完整安装的本地版本");
        g_launcher.upToDate = true;
        return Proceed;
    }
    g_launcher.lastError =
        L"本地安装尚未完成或文件缺失。请连接更新服务器并完成一次更新后再启动。";
    WriteLog(L"本地安装尚未完成或文件缺失，无法跳过热更");
    return Failed;
}

std::wstring FormatSize(uint64_t bytes)
{
    // 1572864 bytes give "1.5 MB"; 1048575 bytes are still below the limit and round to "1024 KB".
    if (bytes >= 1048576)
        return FormatText(64, L"%.1f MB", (double)bytes / 1048576.0);
    return FormatText(64, L"%.0f KB", (double)bytes / 1024.0);
}

unsigned __stdcall UpdateThreadProc(void*)
{
    UpdateResult result;
    try {
        result = RunUpdate();
    } catch (const std::exception&) {
        // Nothing may leave the thread; the likely cause is memory running out.
        g_launcher.lastError = L"更新任务异常终止，请重试。";
        result = Failed;
    }
    // Posted and not sent, so the thread can end without waiting for the window to act on the
    // result.
    PostMessageW(g_launcher.window, WM_LAUNCHER_RESULT, (WPARAM)result, 0);
    return 0;
}
