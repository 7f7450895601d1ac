/*
 * Fetches the published digest and configuration in one request and replaces the local file only
 * after a chain of checks. The update address for the run is set first, from the local file or the
 * default, and changes again only once the new file is in place. A failed download or check lets
 * the run go on with the local file, while a cancel, missing write rights or a temporary file that
 * cannot be created is reported to the caller.
 */
#include "connection_sync.h"

#include <windows.h>

#include <algorithm>

#include "http_transfer.h"
#include "install_files.h"
#include "launcher_log.h"
#include "rights_broker.h"
#include "sha256.h"
#include "text_util.h"
#include "update_url.h"
#include "worker_messages.h"

DigestFile SplitDigestFile(const std::string& bytes)
{
    DigestFile file;
    size_t lineFeed = bytes.find('\n');
    file.digest = bytes.substr(0, lineFeed);
    if (!file.digest.empty() && file.digest.back() == '\r')
        file.digest.pop_back();
    // A digest followed by a lone line feed counts as having no body.
    if (lineFeed != std::string::npos && lineFeed + 1 < bytes.size()) {
        file.hasBody = true;
        file.body = bytes.substr(lineFeed + 1);
    }
    return file;
}

bool IsLowercaseDigest(const std::string& text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

UpdateResult SyncConnectionConfig(InternetSession& session)
{
    std::wstring ini = LauncherPath(L"ClientConnection.ini");
    std::wstring defaultBase = DefaultUpdateBaseUrl();
    std::wstring localUrl;
    g_launcher.updateBaseUrl = ReadUpdateUrl(ini, localUrl) ? localUrl : defaultBase;

    PostStatus(L"正在检查连接配置...");

    std::string bytes;
    std::wstring error;
    // Asks the default address, not the local file's, so a wrong local address cannot block its
    // own replacement. The tick count varies the query, which makes an old cached answer unlikely.
    std::wstring url =
        defaultBase + FormatText(64, L"ClientConnection.sha256?t=%lu", GetTickCount());
    if (!HttpGetToString(session, url, bytes, error)) {
        if (IsCancelRequested())
            return Cancelled;
        WriteLog(L"未能检查连接配置版本，使用本地配置：%s", error.c_str());
        return Proceed;
    }

    DigestFile published = SplitDigestFile(bytes);
    if (!IsLowercaseDigest(published.digest)) {
        WriteLog(L"服务器上的连接配置版本无效，继续使用本地配置");
        return Proceed;
    }
    if (published.digest == Sha256File(ini))
        return Proceed;
    if (!published.hasBody) {
        WriteLog(L"连接配置文件未包含 INI 正文，继续使用本地配置");
        return Proceed;
    }
    if (Sha256Hex(published.body) != published.digest) {
        WriteLog(L"下载的连接配置校验失败，继续使用本地配置");
        return Proceed;
    }

    if (!CanWriteInstallDir()) {
        if (!g_launcher.elevated)
            return NeedsElevation;
        g_launcher.lastError = L"没有权限更新连接配置：\r\n" + ini;
        return Failed;
    }

    std::wstring download = ini + L".download";
    HANDLE file = CreateFileW(download.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        g_launcher.lastError = L"无法写入连接配置：\r\n" + download;
        return Failed;
    }
    DWORD written = 0;
    bool complete = WriteFile(file, published.body.data(), (DWORD)published.body.size(), &written,
                              nullptr) &&
                    written == published.body.size();
    // The handle was opened without sharing, so it must be closed before the file can be read back
    // and moved.
    CloseHandle(file);

    std::wstring newUrl;
    // The order matters: the new file must name a valid address before the move overwrites the old
    // one. If a step fails, updateBaseUrl keeps its earlier value.
    if (complete && ReadUpdateUrl(download, newUrl) &&
        MoveFileExW(download.c_str(), ini.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        g_launcher.updateBaseUrl = newUrl;
        return Proceed;
    }
    DeleteFileW(download.c_str());
    WriteLog(L"无法应用连接配置，继续使用本地配置");
    return Proceed;
}
