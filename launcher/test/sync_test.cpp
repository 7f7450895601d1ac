// The connection-configuration sync against digest files served by nginx.
#include <gtest/gtest.h>

#include "connection_sync.h"
#include "http_transfer.h"
#include "launcher_state.h"
#include "test_support.h"
#include "update_url.h"

using vt::Narrow;

namespace {

// The tests publish the digest file under DefaultUrl, not under this address. A test that keeps
// this INI and still gets the server's answer thus shows that the check goes to DefaultUrl, while
// the update base comes from here.
const std::string kLocalIni = "[Update]\r\nUrl=http://127.0.0.1:1/local/\r\n[Server]\r\nIP=10.0.0.1\r\n";

class Sync : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(vt::PeersRunning()) << "the launcher_peers_start fixture did not run";
        // The sync works on the global g_launcher of this process. It is reset before each test
        // and again in TearDown, while window and rights still point at living members of the
        // fixture.
        ResetLauncherState();
        name = vt::Widen(::testing::UnitTest::GetInstance()->current_test_info()->name());
        dir = vt::ScratchDir(L"sync\\" + name);
        g_launcher.launcherDir = dir;
        g_launcher.window = sink.Window();
        g_launcher.rights = &rights;
        // A digest file from an earlier run would still be served, while a test that publishes
        // nothing counts on a 404.
        vt::RemoveTree(vt::WwwDir() + L"sync\\" + name);
        defaultBase = vt::HttpBase(L"sync/" + name);
        WritePrivateProfileStringW(L"Update", L"DefaultUrl", defaultBase.c_str(),
                                   (dir + L"Launcher.ini").c_str());
    }
    void TearDown() override { ResetLauncherState(); }

    void Publish(const std::string& bytes)
    {
        ASSERT_TRUE(vt::WriteBytes(vt::WwwDir() + L"sync\\" + name + L"\\ClientConnection.sha256", bytes));
    }
    // A digest file as the server publishes it: digest, line feed, the INI.
    std::string Signed(const std::string& ini) { return vt::Sha256Of(ini) + "\n" + ini; }
    std::string Ini() { return vt::ReadBytes(dir + L"ClientConnection.ini"); }
    void PutIni(const std::string& bytes) { ASSERT_TRUE(vt::WriteBytes(dir + L"ClientConnection.ini", bytes)); }
    std::string Log() { return vt::ReadBytes(dir + L"LauncherLog.txt"); }
    // Messages posted to the sink's window reach its lists when this thread pumps, so Pump has to
    // come before a test looks at statuses.
    UpdateResult Run()
    {
        InternetSession session;
        UpdateResult result = SyncConnectionConfig(session);
        sink.Pump();
        return result;
    }

    vt::MessageSink sink;
    vt::FakeRights rights;
    std::wstring name, dir, defaultBase;
};

TEST_F(Sync, ANewCopyIsWrittenAndItsAddressUsedAtOnce)
{
    // This address has no slash at its end but the base expected below has one: it is added when
    // the address is taken over, not in the file.
    std::string ini = "[Update]\r\nUrl=http://127.0.0.1:18080/new\r\n[Server]\r\nIP=10.1.1.1\r\nPort=9000\r\n";
    Publish(Signed(ini));
    EXPECT_EQ(Proceed, Run());
    EXPECT_EQ(ini, Ini()) << "written byte for byte";
    EXPECT_EQ("http://127.0.0.1:18080/new/", Narrow(g_launcher.updateBaseUrl));
    EXPECT_EQ("", Log());
    EXPECT_FALSE(vt::Exists(dir + L"ClientConnection.ini.download"));
    ASSERT_FALSE(sink.statuses.empty());
    EXPECT_EQ("正在检查连接配置...", Narrow(sink.statuses.front()));
}

TEST_F(Sync, AnIdenticalCopyChangesNothing)
{
    PutIni(kLocalIni);
    FILETIME before = {};
    HANDLE file = CreateFileW((dir + L"ClientConnection.ini").c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    GetFileTime(file, nullptr, nullptr, &before);
    CloseHandle(file);
    Publish(Signed(kLocalIni));
    rights.writable = false;  // it would ask for elevation if it wanted to write
    EXPECT_EQ(Proceed, Run());
    EXPECT_EQ(kLocalIni, Ini());
    EXPECT_EQ("", Log());
    EXPECT_EQ("http://127.0.0.1:1/local/", Narrow(g_launcher.updateBaseUrl));
    // The empty list shows that the sync ended at the comparison, before asking whether the folder
    // can be written.
    EXPECT_TRUE(rights.probedFolders.empty());
}

TEST_F(Sync, EveryDoubtKeepsTheLocalFile)
{
    std::string fresh = "[Update]\nUrl=http://127.0.0.1:18080/fresh/\n";
    // The right digest in capitals: it stands for the same value, yet has to be refused.
    std::string upper = vt::Sha256Of(fresh);
    for (char& c : upper)
        c = (char)toupper((unsigned char)c);
    struct Case {
        const char* name;
        std::string published;  // empty: nothing published (404)
        std::string logLine;
    } cases[] = {
        {"no digest file", "", "未能检查连接配置版本，使用本地配置：服务器返回 HTTP 404"},
        {"upper-case digest", upper + "\n" + fresh, "服务器上的连接配置版本无效，继续使用本地配置"},
        {"a short digest", "abc\n" + fresh, "服务器上的连接配置版本无效，继续使用本地配置"},
        {"no body", vt::Sha256Of(fresh) + "\n", "连接配置文件未包含 INI 正文，继续使用本地配置"},
        {"no line feed", vt::Sha256Of(fresh), "连接配置文件未包含 INI 正文，继续使用本地配置"},
        {"a body that does not match", vt::Sha256Of(fresh) + "\n" + fresh + "x",
         "下载的连接配置校验失败，继续使用本地配置"},
        {"a new address with a query", Signed("[Update]\nUrl=http://evil.example/?x=1\n"),
         "无法应用连接配置，继续使用本地配置"},
        {"a new file without an address", Signed("[Server]\nIP=1.2.3.4\n"),
         "无法应用连接配置，继续使用本地配置"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These steps give each row the same start: the local INI, no log and nothing on the
        // server. With an old log left in place, the search below could hit the line of the row
        // before.
        PutIni(kLocalIni);
        DeleteFileW((dir + L"LauncherLog.txt").c_str());
        DeleteFileW((vt::WwwDir() + L"sync\\" + name + L"\\ClientConnection.sha256").c_str());
        if (!c.published.empty())
            Publish(c.published);
        // Doubt is no failure: the update proceeds with the local address, and the log is where
        // the reason shows.
        EXPECT_EQ(Proceed, Run());
        EXPECT_EQ(kLocalIni, Ini());
        EXPECT_EQ("http://127.0.0.1:1/local/", Narrow(g_launcher.updateBaseUrl));
        EXPECT_NE(std::string::npos, Log().find(c.logLine)) << Log();
        EXPECT_FALSE(vt::Exists(dir + L"ClientConnection.ini.download"));
    }
}

TEST_F(Sync, CrLfAfterTheDigestIsAcceptedAndTheBodyKeptAsItIs)
{
    std::string ini = "[Update]\nUrl=http://127.0.0.1:18080/lf-only\n";
    // The digest covers the INI alone. Were the carriage return taken as part of the body, the
    // digest would not match and no INI would be written.
    Publish(vt::Sha256Of(ini) + "\r\n" + ini);
    EXPECT_EQ(Proceed, Run());
    EXPECT_EQ(ini, Ini());
}

TEST_F(Sync, WithoutAValidLocalAddressTheDefaultIsTheBase)
{
    // Both copies are equal, so there is nothing to replace and the base follows from the address
    // in them. An ftp address is not accepted, which leaves DefaultUrl.
    PutIni("[Update]\r\nUrl=ftp://old/\r\n");
    Publish(Signed("[Update]\r\nUrl=ftp://old/\r\n"));
    EXPECT_EQ(Proceed, Run());
    EXPECT_EQ(Narrow(defaultBase), Narrow(g_launcher.updateBaseUrl));
}

TEST_F(Sync, AFolderThatCannotBeWrittenNeedsElevation)
{
    PutIni(kLocalIni);
    Publish(Signed("[Update]\nUrl=http://127.0.0.1:18080/elevated/\n"));
    rights.writable = false;
    EXPECT_EQ(NeedsElevation, Run());
    EXPECT_EQ(kLocalIni, Ini());

    // Same folder and same refusal, but already elevated: asking for elevation again would gain
    // nothing, so the result is a failure with a text in lastError.
    g_launcher.elevated = true;
    EXPECT_EQ(Failed, Run());
    EXPECT_EQ(Narrow(L"没有权限更新连接配置：\r\n" + dir + L"ClientConnection.ini"),
              Narrow(g_launcher.lastError));
    EXPECT_EQ(kLocalIni, Ini());
}

TEST_F(Sync, ADownloadFileThatCannotBeCreatedFails)
{
    Publish(Signed("[Update]\nUrl=http://127.0.0.1:18080/x/\n"));
    // A folder at the path of the download file makes creating that file fail, whatever the
    // rights.
    ASSERT_TRUE(CreateDirectoryW((dir + L"ClientConnection.ini.download").c_str(), nullptr));
    EXPECT_EQ(Failed, Run());
    EXPECT_EQ(Narrow(L"无法写入连接配置：\r\n" + dir + L"ClientConnection.ini.download"),
              Narrow(g_launcher.lastError));
}

TEST_F(Sync, ACancelDuringTheCheckCancels)
{
    Publish(Signed("[Update]\nUrl=http://127.0.0.1:18080/x/\n"));
    // Requested before the sync begins, so the outcome does not hang on timing. The empty log
    // tells a cancel from a check that failed, which would leave a line.
    RequestCancel();
    EXPECT_EQ(Cancelled, Run());
    EXPECT_EQ("", Log());
}

}  // namespace
