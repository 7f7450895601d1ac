// Elevation through the rights seam. The launcher runs inside the test (its folder a copy of
// the installation) with rights that say the folder cannot be written; "runas" starts the
// real Vorlo.exe of that folder, which runs with the system's own rights.
#include <gtest/gtest.h>

#include <thread>

#include "launcher_main.h"
#include "launcher_state.h"
#include "progress_window.h"
#include "test_support.h"

using vt::Narrow;

namespace {

// Closes the launcher's own window once it waits after a failure, keeping its status text.
class FailureCloser {
public:
    FailureCloser()
        : m_thread([this] {
              while (InterlockedCompareExchange(&m_stop, 0, 0) == 0) {
                  HWND window = vt::FindProcessWindow(GetCurrentProcessId(), L"VorloLauncherWnd", 0);
                  HWND retry = window ? FindWindowExW(window, nullptr, L"Button", L"再次重试") : nullptr;
                  if (retry && IsWindowEnabled(retry)) {
                      status = vt::WindowText(FindWindowExW(window, nullptr, L"Static", nullptr));
                      PostMessageW(window, WM_CLOSE, 0, 0);
                      return;
                  }
                  // Look again in 30 ms, sooner when the test is over.
                  vt::WaitFor([this] { return InterlockedCompareExchange(&m_stop, 0, 0) != 0; }, 30);
              }
          })
    {
    }
    ~FailureCloser()
    {
        InterlockedExchange(&m_stop, 1);
        m_thread.join();
    }
    std::wstring status;

private:
    volatile LONG m_stop = 0;
    std::thread m_thread;
};

class Elevation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(vt::PeersRunning()) << "the launcher_peers_start fixture did not run";
        name = vt::Widen(::testing::UnitTest::GetInstance()->current_test_info()->name());
        install.reset(new vt::Installation(L"elevation\\" + name));
        install->AddFakeLobby();
        vt::MakeTree(L"elevation\\" + name,
                     {{L"Lobby.exe", vt::ReadBytes(vt::TestDir() + L"vorlo_fake_lobby.exe")},
                      {L"Skin\\frame.png", std::string(50000, 's')},
                      {L"xq.exe", std::string(30000, 'x')}},
                     {"--game", "xq=xq.exe"});
        install->UseServer(vt::HttpBase(L"elevation/" + name));
        rights.writable = false;
    }
    void TearDown() override
    {
        UnregisterClassW(kLauncherWindowClass, GetModuleHandleW(nullptr));
        SetCurrentDirectoryW(vt::TestDir().c_str());
        ResetLauncherState();
    }
    // Runs the launcher in this process as if it were the installation's Vorlo.exe.
    int RunHere(const std::wstring& arguments)
    {
        // A launcher process registers its window class once; here several run in turn.
        UnregisterClassW(kLauncherWindowClass, GetModuleHandleW(nullptr));
        std::wstring commandLine = L"\"" + install->Path(L"Vorlo.exe") + L"\" " + arguments;
        LauncherStartup startup;
        startup.instance = GetModuleHandleW(nullptr);
        startup.programPath = install->Path(L"Vorlo.exe");
        startup.commandLine = commandLine.c_str();
        startup.rights = &rights;
        return RunLauncher(startup);
    }

    std::wstring name;
    std::unique_ptr<vt::Installation> install;
    vt::FakeRights rights;
};

TEST_F(Elevation, AGameDownloadEndsWithTheElevatedCopysResult)
{
    DWORD start = GetTickCount();
    EXPECT_EQ(0, RunHere(L"/game:xq.exe"));
    EXPECT_LT(GetTickCount() - start, 15000u);
    ASSERT_EQ(1u, rights.calls.size());
    EXPECT_EQ("runas", Narrow(rights.calls[0].verb));
    EXPECT_EQ(Narrow(install->Path(L"Vorlo.exe")), Narrow(rights.calls[0].file));
    EXPECT_EQ("/elevated \"/game:xq.exe\"", Narrow(rights.calls[0].parameters));
    EXPECT_EQ(Narrow(install->Dir()), Narrow(rights.calls[0].directory));
    // The copy could take the game mutex and did the download itself.
    EXPECT_TRUE(std::string(30000, 'x') == install->Get(L"xq.exe"));
    EXPECT_TRUE(install->Has(L"LauncherReady.xq.exe.txt"));

    // Now nothing is to be written: no elevation, and the result is "up to date".
    EXPECT_EQ(3, RunHere(L"/game:xq.exe"));
    EXPECT_EQ(1u, rights.calls.size());
}

TEST_F(Elevation, AnUpToDateElevatedCopyPassesOnThree)
{
    // The game is current, but the server publishes a new connection configuration: only
    // the elevated copy may write it, and it then finds nothing to download.
    install->UseServer(vt::HttpBase(L"elevation/" + name));
    EXPECT_EQ(0, RunHere(L"/game:xq.exe"));  // first install, through an elevated copy
    std::string ini = "[Update]\r\nUrl=" + Narrow(vt::HttpBase(L"elevation/" + name)) +
                      "\r\n[Server]\r\nIP=127.0.0.1\r\nPort=9000\r\n";
    std::wstring iniFile = vt::ScratchDir(L"elevation_ini\\" + name) + L"ClientConnection.ini";
    vt::WriteBytes(iniFile, ini);
    vt::RunPeer("make_update_tree.py", {vt::HostPath(vt::TestDir() + L"vorlo_scratch\\tree_source\\elevation\\" + name),
                                        vt::HostPath(vt::WwwDir() + L"elevation\\" + name),
                                        "--game", "xq=xq.exe", "--connection-ini", vt::HostPath(iniFile)});
    EXPECT_EQ(3, RunHere(L"/game:xq.exe"));
    EXPECT_EQ(2u, rights.calls.size());
    EXPECT_EQ(ini, install->Get(L"ClientConnection.ini")) << "written by the elevated copy";
}

TEST_F(Elevation, UpdateModeHandsOverAndTheCopyStartsTheLobby)
{
    EXPECT_EQ(0, RunHere(L"\"a b\""));
    ASSERT_EQ(1u, rights.calls.size());
    EXPECT_EQ("runas", Narrow(rights.calls[0].verb));
    EXPECT_EQ("/elevated \"a b\"", Narrow(rights.calls[0].parameters));
    // The copy waits for the update mutex, which this launcher has let go of by now.
    ASSERT_TRUE(install->WaitForLobbyStarts(1, 15000)) << install->Log();
    EXPECT_EQ((std::vector<std::wstring>{L"/fromlauncher", L"a b"}), install->LobbyStarts()[0].args);
    EXPECT_TRUE(std::string(50000, 's') == install->Get(L"Skin\\frame.png"));
}

TEST_F(Elevation, AnElevatedLauncherThatStillCannotWriteFails)
{
    struct Case {
        const char* name;
        bool newConfiguration;
        std::wstring text;
    } cases[] = {
        {"the files", false, L"没有权限写入游戏目录，无法更新：\r\n"},
        {"the connection configuration", true, L"没有权限更新连接配置：\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.newConfiguration) {
            std::wstring iniFile = vt::ScratchDir(L"elevation_ini\\" + name) + L"ClientConnection.ini";
            vt::WriteBytes(iniFile, "[Update]\r\nUrl=" + Narrow(vt::HttpBase(L"elevation/" + name)) +
                                        "\r\n[Server]\r\nIP=127.0.0.1\r\n");
            vt::MakeTree(L"elevation\\" + name + L"\\config", {},
                         {"--connection-ini", vt::HostPath(iniFile)});
            install->SetDefaultUrl(vt::HttpBase(L"elevation/" + name + L"/config"));
        }
        FailureCloser closer;
        EXPECT_EQ(1, RunHere(L"/elevated /game:xq.exe"));
        std::wstring expected =
            c.text + (c.newConfiguration ? install->Path(L"ClientConnection.ini") : install->Dir());
        EXPECT_EQ(Narrow(expected), Narrow(closer.status));
        EXPECT_TRUE(rights.calls.empty()) << "an elevated launcher asks no further";
        TearDown();
    }
}

}  // namespace
