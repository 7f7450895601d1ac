// HTTP and HTTPS transfers against nginx and the scripted fault server on 127.0.0.1.
#include <gtest/gtest.h>

#include <thread>

#include "http_transfer.h"
#include "launcher_state.h"
#include "test_support.h"

using vt::Narrow;

namespace {

class Transfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(vt::PeersRunning()) << "the launcher_peers_start fixture did not run";
        ResetLauncherState();
        dir = vt::ScratchDir(L"transfer");
        g_launcher.launcherDir = dir;
        g_launcher.window = sink.Window();
        // A body of 200,000 bytes on both servers: three reads and a bit.
        body.resize(200000);
        for (size_t i = 0; i < body.size(); ++i)
            body[i] = (char)(i * 7 % 256);
        ASSERT_TRUE(vt::WriteBytes(vt::WwwDir() + L"transfer\\body.bin", body));
    }
    void TearDown() override { ResetLauncherState(); }

    std::wstring Nginx(const std::wstring& path) { return vt::HttpBase(L"transfer") + path; }
    std::wstring Fault(const std::wstring& behaviour, const std::wstring& path = L"transfer/body.bin")
    {
        return L"http://127.0.0.1:" + std::to_wstring(vt::Ports().fault) + L"/_fault/" + behaviour +
               L"/" + path;
    }

    // Downloads into a file; returns the transfer's result and leaves context and error.
    bool ToFile(const std::wstring& url, uint64_t expected, uint64_t total = 200000)
    {
        file = CreateFileW((dir + L"out.download").c_str(), GENERIC_WRITE, 0, nullptr,
                           CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        context.reset(new DownloadContext);
        context->file = file;
        done = 0;
        context->doneBytes = &done;
        context->totalBytes = total;
        context->expectedBytes = expected;
        error.clear();
        bool ok = HttpGetToFile(session, url, *context, error);
        CloseHandle(file);
        sink.Pump();
        return ok;
    }

    vt::MessageSink sink;
    InternetSession session;
    std::wstring dir;
    std::string body;
    std::unique_ptr<DownloadContext> context;
    HANDLE file = INVALID_HANDLE_VALUE;
    uint64_t done = 0;
    std::wstring error;
};

TEST_F(Transfer, WholeBodiesFromNginxAndCloseDelimitedOrChunkedOnes)
{
    const std::wstring urls[] = {Nginx(L"body.bin"), Fault(L"length=none"), Fault(L"chunked"),
                                 Fault(L"split_header")};
    for (const std::wstring& url : urls) {
        SCOPED_TRACE(Narrow(url));
        std::string got;
        std::wstring text;
        EXPECT_TRUE(HttpGetToString(session, url, got, text)) << Narrow(text);
        EXPECT_TRUE(got == body);
    }
}

TEST_F(Transfer, MemoryBodiesStopBelowSixteenMebibytes)
{
    std::string got;
    std::wstring text;
    EXPECT_TRUE(HttpGetToString(session, Fault(L"body_size=16777215", L"x"), got, text));
    EXPECT_EQ(16777215u, got.size());
    EXPECT_EQ((char)(16777214 % 251), got.back());

    got.clear();
    EXPECT_FALSE(HttpGetToString(session, Fault(L"body_size=16777216", L"x"), got, text));
    EXPECT_EQ("写入失败", Narrow(text));
}

TEST_F(Transfer, FailuresCarryTheirTexts)
{
    struct Case {
        const char* name;
        std::wstring url;
        std::string error;
    } cases[] = {
        {"404 from nginx", Nginx(L"missing.bin"), "服务器返回 HTTP 404"},
        {"500", Fault(L"status=500"), "服务器返回 HTTP 500"},
        {"refused connection",
         L"http://127.0.0.1:" + std::to_wstring(vt::ClosedPort()) + L"/x", "连接失败(错误 12029)"},
        // WinINet ends a body cut short like a complete one; the announced length shows it.
        {"dropped in the middle", Fault(L"drop_after=100000"), "下载中断(错误 12031)"},
        {"announced longer than sent", Fault(L"length=300000,close"), "下载中断(错误 12031)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string got = "before";
        std::wstring text;
        EXPECT_FALSE(HttpGetToString(session, c.url, got, text));
        EXPECT_EQ(c.error, Narrow(text));
        if (c.error.find("HTTP") != std::string::npos) {
            EXPECT_EQ("before", got) << "no body is read after an error status";
        }
    }
}

TEST_F(Transfer, FileBodiesAreWrittenHashedAndCounted)
{
    ASSERT_TRUE(ToFile(Nginx(L"body.bin"), body.size())) << Narrow(error);
    EXPECT_EQ(body.size(), context->fileBytes);
    EXPECT_EQ(body.size(), done);
    EXPECT_TRUE(vt::ReadBytes(dir + L"out.download") == body);
    EXPECT_EQ(vt::Sha256Of(body), context->hasher.Finish());
    // The first chunk posts at once; the last progress is at most 1000.
    ASSERT_FALSE(sink.progress.empty());
    EXPECT_LE(sink.progress.back(), 1000);
    EXPECT_GT(sink.progress.front(), 0);
}

TEST_F(Transfer, ProgressIsZeroWithoutATotalAndAtMostTenPerSecond)
{
    // Ten chunks of 20,000 bytes, 100 ms apart: about one second of transfer.
    ASSERT_TRUE(ToFile(Fault(L"drip_bytes=20000,drip_ms=100"), body.size(), 0)) << Narrow(error);
    ASSERT_FALSE(sink.progress.empty());
    for (int permille : sink.progress)
        EXPECT_EQ(0, permille);
    EXPECT_LE(sink.progress.size(), 11u);
}

TEST_F(Transfer, ABodyLongerThanTheFileStopsWithoutFillingTheDisk)
{
    // The server announces and sends one byte more than the manifest says.
    ASSERT_TRUE(ToFile(Fault(L"extra=1"), body.size())) << Narrow(error);
    EXPECT_EQ(body.size() + 1, context->fileBytes);
    EXPECT_LE(vt::ReadBytes(dir + L"out.download").size(), body.size());

    // A body without an announced length that goes on and on is cut as soon as it passes
    // the expected size.
    ASSERT_TRUE(ToFile(Fault(L"body_size=400000000,length=none", L"x"), 1000));
    EXPECT_GT(context->fileBytes, 1000u);
    EXPECT_LT(context->fileBytes, 1000000u);
    EXPECT_EQ(0u, vt::ReadBytes(dir + L"out.download").size());
}

TEST_F(Transfer, CancelStopsAfterTheCurrentChunk)
{
    // 64 KiB every 100 ms: 32 chunks, over three seconds when nobody cancels.
    std::wstring url = Fault(L"body_size=2097152,drip_bytes=65536,drip_ms=100", L"x");
    // Cancelled once the first bytes are in the file.
    volatile LONG cancelledAt = 0;
    std::wstring out = dir + L"out.download";
    DeleteFileW(out.c_str());
    std::thread canceller([&] {
        vt::WaitFor(
            [&] {
                WIN32_FILE_ATTRIBUTE_DATA data;
                return GetFileAttributesExW(out.c_str(), GetFileExInfoStandard, &data) &&
                       data.nFileSizeLow != 0;
            },
            10000);
        InterlockedExchange(&cancelledAt, (LONG)GetTickCount());
        RequestCancel();
    });
    EXPECT_FALSE(ToFile(url, 2097152, 2097152));
    DWORD elapsed = GetTickCount() - (DWORD)InterlockedCompareExchange(&cancelledAt, 0, 0);
    canceller.join();
    EXPECT_EQ("已取消", Narrow(error));
    EXPECT_LT(context->fileBytes, 2097152u / 2);
    EXPECT_LT(elapsed, 1500u);

    // A cancel seen before the first read reads nothing.
    EXPECT_FALSE(ToFile(Nginx(L"body.bin"), body.size()));
    EXPECT_EQ("已取消", Narrow(error));
    EXPECT_EQ(0u, context->fileBytes);
}

TEST_F(Transfer, AStalledServerEndsAsAnInterruptedTransfer)
{
    // Wine's WinINet applies no receive time-out (Windows ends the read after the session's
    // 5 s); here the read lasts until the server gives up, which it does after 2 s.
    DWORD start = GetTickCount();
    EXPECT_FALSE(ToFile(Fault(L"stall_after=70000,stall_ms=2000"), body.size()));
    EXPECT_EQ("下载中断(错误 12031)", Narrow(error));
    EXPECT_LT(GetTickCount() - start, 8000u);
}

TEST_F(Transfer, HttpsNeedsATrustedAuthority)
{
    ASSERT_TRUE(vt::TrustTestAuthority());
    std::wstring path = L"/transfer/body.bin";
    std::string got;
    std::wstring text;
    // Wine matches the certificate by DNS name only, hence "localhost".
    EXPECT_TRUE(HttpGetToString(session,
                                L"https://localhost:" + std::to_wstring(vt::Ports().https) + path,
                                got, text))
        << Narrow(text);
    EXPECT_TRUE(got == body);

    got.clear();
    text.clear();
    EXPECT_FALSE(HttpGetToString(
        session, L"https://localhost:" + std::to_wstring(vt::Ports().httpsUntrusted) + path, got,
        text));
    EXPECT_EQ(0u, Narrow(text).find("连接失败(错误 ")) << Narrow(text);
    EXPECT_TRUE(got.empty());
}

}  // namespace
