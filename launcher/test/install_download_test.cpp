// The downloads of an update run inside the test (DownloadUpdates against the loopback
// servers): what the window and the log get and in which order, with bodies of many pieces
// whose digests are taken on threads of their own while later files arrive.
#include <gtest/gtest.h>

#include <thread>

#include "file_download.h"
#include "http_transfer.h"
#include "launcher_state.h"
#include "manifest.h"
#include "test_support.h"
#include "text_util.h"
#include "update_worker.h"

using vt::Narrow;

namespace {

std::string Bytes(size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    unsigned x = seed * 2654435761u + 1;
    for (char& c : bytes) {
        x = x * 1103515245u + 12345u;
        c = (char)(x >> 24);
    }
    return bytes;
}

class InstallDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(vt::PeersRunning()) << "the launcher_peers_start fixture did not run";
        ResetLauncherState();
        std::wstring name = vt::Widen(::testing::UnitTest::GetInstance()->current_test_info()->name());
        folder = L"install_download_" + name;
        dir = vt::ScratchDir(folder);
        g_launcher.launcherDir = dir;
        g_launcher.window = sink.Window();
    }
    void TearDown() override { ResetLauncherState(); }

    // Puts the files on the server and takes every entry as one to update.
    void Serve(const std::map<std::wstring, std::string>& files, bool throughFaultServer = false)
    {
        vt::MakeTree(folder, files);
        std::string text = vt::ReadBytes(vt::WwwDir() + folder + L"\\manifest.txt");
        std::wstring error;
        ASSERT_TRUE(ParseManifest(text, entries, error)) << Narrow(error);
        total = 0;
        toUpdate.clear();
        for (size_t i = 0; i < entries.size(); ++i) {
            toUpdate.push_back(i);
            total += entries[i].size;
        }
        g_launcher.updateBaseUrl = throughFaultServer ? vt::FaultBase(folder) : vt::HttpBase(folder);
    }
    std::wstring ServedBody(size_t index)
    {
        return vt::WwwDir() + folder + L"\\files\\" + vt::Widen(entries[index].sha256) + L".bin";
    }
    bool Download()
    {
        downloaded.clear();
        result = Proceed;
        bool ok = DownloadUpdates(session, entries, toUpdate, total, downloaded, result);
        sink.Pump();
        return ok;
    }
    std::string Log() { return vt::ReadBytes(dir + L"LauncherLog.txt"); }

    vt::MessageSink sink;
    InternetSession session;
    std::wstring folder, dir;
    std::vector<ManifestEntry> entries;
    std::vector<size_t> toUpdate;
    uint64_t total = 0;
    std::vector<std::wstring> downloaded;
    UpdateResult result = Proceed;
};

TEST_F(InstallDownload, StatusProgressAndFilesComeInListOrder)
{
    // Sizes around the transfer's 64 KiB pieces; the names keep them in this order.
    const size_t sizes[] = {0, 1, 65535, 65536, 65537, 3000001, 7};
    std::map<std::wstring, std::string> files;
    for (size_t i = 0; i < sizeof sizes / sizeof sizes[0]; ++i)
        files[L"d\\f" + std::to_wstring(i) + L".bin"] = Bytes(sizes[i], (unsigned)i + 1);
    Serve(files);
    ASSERT_EQ(files.size(), entries.size());

    ASSERT_TRUE(Download()) << Log();
    ASSERT_EQ(entries.size(), downloaded.size());
    ASSERT_EQ(entries.size(), sink.statuses.size());
    uint64_t done = 0;
    for (size_t k = 0; k < entries.size(); ++k) {
        SCOPED_TRACE(Narrow(entries[k].path));
        EXPECT_EQ(dir + entries[k].path + L".download", downloaded[k]);
        EXPECT_TRUE(vt::ReadBytes(downloaded[k]) == files[entries[k].path]);
        EXPECT_EQ(Narrow(FormatText(1024, L"正在下载更新 (%u/%u)  %s / %s\r\n%s", (unsigned)(k + 1),
                                    (unsigned)entries.size(), FormatSize(done).c_str(),
                                    FormatSize(total).c_str(), entries[k].path.c_str())),
                  Narrow(sink.statuses[k]));
        done += entries[k].size;
    }
    // Every try of a body posts its first piece at once; the counter only grows.
    ASSERT_GE(sink.progress.size(), entries.size() - 1);
    for (size_t i = 1; i < sink.progress.size(); ++i)
        EXPECT_LE(sink.progress[i - 1], sink.progress[i]);
    EXPECT_LE(sink.progress.back(), 1000);
    EXPECT_EQ(std::string::npos, Log().find("下载 ")) << Log();
}

TEST_F(InstallDownload, ABodyOfManyPiecesThatDoesNotVerifyIsTriedThreeTimes)
{
    std::map<std::wstring, std::string> files = {{L"a.bin", Bytes(70000, 1)},
                                                 {L"b.bin", Bytes(1000003, 2)}};
    Serve(files);
    // The right size, one byte different at the end.
    std::string wrong = files[L"b.bin"];
    wrong.back() ^= 1;
    ASSERT_TRUE(vt::WriteBytes(ServedBody(1), wrong));
    size_t before = vt::NginxRequests(entries[1].sha256).size();

    EXPECT_FALSE(Download());
    EXPECT_EQ(Failed, result) << "no ready marker: nothing to go on with";
    std::string log = Log();
    for (int attempt = 1; attempt <= 3; ++attempt)
        EXPECT_NE(std::string::npos,
                  log.find("下载 b.bin 失败(第 " + std::to_string(attempt) + " 次)：文件校验失败"))
            << log;
    EXPECT_EQ(std::string::npos, log.find("(第 4 次)"));
    EXPECT_EQ(3u, vt::NginxRequests(entries[1].sha256).size() - before);
    ASSERT_EQ(1u, downloaded.size());
    EXPECT_TRUE(vt::ReadBytes(downloaded[0]) == files[L"a.bin"]);
    EXPECT_FALSE(vt::Exists(dir + L"b.bin.download"));
    ASSERT_EQ(2u, sink.statuses.size());
    // Each failed try set the counter back: the second file's tries start from the first's size.
    EXPECT_EQ(0u, Narrow(sink.statuses[1]).find("正在下载更新 (2/2)  68 KB / "))
        << Narrow(sink.statuses[1]);
}

// The digests of earlier files are still being taken while later files arrive. When one of
// them fails, the window and the log get what one file after the other gives: the failing
// file's status and tries, no status or failure of any file after it until it came through,
// every later file once, and no ".download" file of a dropped later file left behind.
TEST_F(InstallDownload, AFailureAmongFilesStillBeingCheckedReadsAsOneFileAfterTheOther)
{
    struct Case {
        const char* name;
        const char* fault;          // for the fourth of twelve files
        bool downloads;             // DownloadUpdates succeeds
        std::vector<std::string> failures;  // the log's failure lines, in order
    } cases[] = {
        {"its first body does not verify, the second does", "{\"flip_last\": 1, \"times\": 1}",
         true, {"下载 d\\f03.bin 失败(第 1 次)：文件校验失败"}},
        {"no body verifies", "{\"flip_last\": 1}", false,
         {"下载 d\\f03.bin 失败(第 1 次)：文件校验失败", "下载 d\\f03.bin 失败(第 2 次)：文件校验失败",
          "下载 d\\f03.bin 失败(第 3 次)：文件校验失败"}},
        {"one byte too many the first time", "{\"extra\": 1, \"times\": 1}", true,
         {"下载 d\\f03.bin 失败(第 1 次)：文件校验失败"}},
        {"the connection breaks", "{\"drop_after\": 1000}", false,
         {"下载 d\\f03.bin 失败(第 1 次)：下载中断(错误 12031)"}},
    };
    unsigned round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Other bytes every round: the server counts the requests of a path for "times".
        std::map<std::wstring, std::string> files;
        for (int i = 0; i < 12; ++i) {
            wchar_t name[32];
            swprintf(name, 32, L"d\\f%02d.bin", i);
            files[name] = Bytes(400000 + i, ++round * 100 + (unsigned)i);
        }
        Serve(files, true);
        ASSERT_EQ(12u, entries.size());
        vt::SetFaults(folder, "{\"files/" + entries[3].sha256 + ".bin\": " + c.fault + "}");
        DeleteFileW((dir + L"LauncherLog.txt").c_str());
        sink.statuses.clear();

        EXPECT_EQ(c.downloads, Download()) << Log();
        size_t through = c.downloads ? entries.size() : 3;
        EXPECT_EQ(c.downloads ? Proceed : Failed, result);
        ASSERT_EQ(through, downloaded.size());
        ASSERT_EQ(c.downloads ? entries.size() : 4, sink.statuses.size());
        uint64_t done = 0;
        for (size_t k = 0; k < sink.statuses.size(); ++k) {
            EXPECT_EQ(Narrow(FormatText(1024, L"正在下载更新 (%u/%u)  %s / %s\r\n%s",
                                        (unsigned)(k + 1), (unsigned)entries.size(),
                                        FormatSize(done).c_str(), FormatSize(total).c_str(),
                                        entries[k].path.c_str())),
                      Narrow(sink.statuses[k]));
            done += entries[k].size;
        }
        for (size_t k = 0; k < entries.size(); ++k) {
            std::wstring download = dir + entries[k].path + L".download";
            if (k < through) {
                EXPECT_EQ(download, downloaded[k]);
                EXPECT_TRUE(vt::ReadBytes(download) == files[entries[k].path]) << k;
            } else {
                EXPECT_FALSE(vt::Exists(download)) << k;
            }
        }
        std::vector<std::string> failures;
        std::string log = Log();
        for (size_t at = log.find("下载 "); at != std::string::npos; at = log.find("下载 ", at + 1))
            failures.push_back(log.substr(at, log.find_first_of("\r\n", at) - at));
        EXPECT_EQ(c.failures, failures) << log;
        for (const std::wstring& file : downloaded)
            DeleteFileW(file.c_str());
    }
}

TEST_F(InstallDownload, CancelWhileABodyArrivesEndsTheTryAsBefore)
{
    // 12 MiB in bursts of 1 MiB every 30 ms, the first file's digest taken meanwhile.
    std::map<std::wstring, std::string> files = {{L"a.bin", Bytes(100000, 3)},
                                                 {L"big.bin", Bytes(12 << 20, 4)}};
    Serve(files, true);
    vt::SetFaults(folder, "{\"files/" + entries[1].sha256 +
                              ".bin\": {\"drip_bytes\": 1048576, \"drip_ms\": 30}}");
    std::wstring partial = dir + L"big.bin.download";
    volatile LONG cancelledAt = 0;
    std::thread canceller([&] {
        vt::WaitFor(
            [&] {
                WIN32_FILE_ATTRIBUTE_DATA data;
                return GetFileAttributesExW(partial.c_str(), GetFileExInfoStandard, &data) &&
                       data.nFileSizeLow >= (3u << 20);
            },
            20000);
        InterlockedExchange(&cancelledAt, (LONG)GetTickCount());
        RequestCancel();
    });
    EXPECT_FALSE(Download());
    DWORD elapsed = GetTickCount() - (DWORD)InterlockedCompareExchange(&cancelledAt, 0, 0);
    canceller.join();
    EXPECT_EQ(Cancelled, result);
    // WinINet reads what is left of the body when the request is closed; the bound only
    // catches a try that does not end.
    EXPECT_LT(elapsed, 10000u);
    std::string log = Log();
    EXPECT_NE(std::string::npos, log.find("下载 big.bin 失败(第 1 次)：已取消")) << log;
    EXPECT_EQ(std::string::npos, log.find("(第 2 次)")) << log;
    EXPECT_FALSE(vt::Exists(partial));
    ASSERT_EQ(1u, downloaded.size()) << "the verified file before it stays for the caller";
    EXPECT_TRUE(vt::ReadBytes(downloaded[0]) == files[L"a.bin"]);
}

TEST_F(InstallDownload, AWriteThatFailsEndsTheTransferAsBefore)
{
    std::map<std::wstring, std::string> files = {{L"a.bin", Bytes(300000, 5)}};
    Serve(files);
    std::wstring path = dir + L"a.bin.download";
    ASSERT_TRUE(vt::WriteBytes(path, ""));
    // A handle that cannot be written: the first write fails.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    DownloadContext context;
    uint64_t done = 0;
    context.file = file;
    context.doneBytes = &done;
    context.totalBytes = 300000;
    context.expectedBytes = 300000;
    std::wstring error;
    EXPECT_FALSE(HttpGetToFile(session, g_launcher.updateBaseUrl + L"files/" +
                                            vt::Widen(entries[0].sha256) + L".bin",
                               context, error));
    CloseHandle(file);
    sink.Pump();
    EXPECT_EQ("写入失败", Narrow(error));
    EXPECT_EQ(0u, context.fileBytes);
    EXPECT_EQ(0u, done);
    EXPECT_TRUE(sink.progress.empty()) << "no progress for bytes that were not written";
    EXPECT_EQ(Sha256Hex(""), context.hasher.Finish()) << "nothing unwritten was hashed";
}

}  // namespace
