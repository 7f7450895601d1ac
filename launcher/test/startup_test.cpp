// Vorlo.exe as a program: command lines to modes and results, one launcher per mode, and a
// running lobby found by its path (one of another folder does not count).
#include <gtest/gtest.h>

#include <thread>

#include "test_support.h"

using vt::Narrow;

namespace {

// Neither name holds a folder, so a test that takes one of these mutexes stands in for a launcher
// of that mode in this session, whichever installation it runs from.
const wchar_t kUpdateMutex[] = L"Local\\VorloLauncherMutex";
const wchar_t kGameMutex[] = L"Local\\VorloLauncherGameMutex";

// Each test gets an emptied installation folder and a server folder, both named after the test, so
// the files and log lines it checks are its own. SetUp runs no launcher: a test first picks its
// settings.
class Startup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(vt::PeersRunning()) << "the launcher_peers_start fixture did not run";
        name = vt::Widen(::testing::UnitTest::GetInstance()->current_test_info()->name());
        install.reset(new vt::Installation(L"startup\\" + name));
        install->AddFakeLobby();
        // Should anything reach for the network, it would show in the servers' logs.
        install->UseServer(vt::HttpBase(L"startup/" + name));
        // The access log may hold lines from earlier runs, so NoRequests compares with this count
        // instead of zero. The slash after the name keeps a longer test name that begins alike
        // from matching.
        requestsAtStart = vt::NginxRequests(Narrow(name) + "/").size();
    }
    void Skip() { install->SetSetting(L"Update", L"Skip", L"1"); }
    // The result of the wait is dropped: after a time-out the caller gets the shorter list, so it
    // has to check the size before indexing.
    std::vector<vt::LobbyStart> StartsAfter(size_t count, DWORD waitMs = 5000)
    {
        install->WaitForLobbyStarts(count, waitMs);
        return install->LobbyStarts();
    }
    // Nothing asked the server for this test's folder since the test began.
    bool NoRequests() { return vt::NginxRequests(Narrow(name) + "/").size() == requestsAtStart; }
    // A lobby of this installation that stays until closed (or for the given time).
    void StartLobby(vt::ChildProcess& lobby, const std::wstring& options, const vt::Installation& where)
    {
        // Started directly and not through the launcher, the lobby still adds a record to
        // LobbyStarts.txt. Tests that start their own lobby therefore count one start more.
        ASSERT_TRUE(lobby.Start(where.Path(L"Lobby.exe"), options, where.Dir()));
        ASSERT_NE(nullptr, vt::FindProcessWindow(lobby.Id(), L"KivoLobby", 5000));
    }

    std::wstring name;
    std::unique_ptr<vt::Installation> install;
    size_t requestsAtStart = 0;
};

TEST_F(Startup, CommandLinesToModesAndResults)
{
    Skip();
    // One row traced: the two backslashes before a closing quote come out as one, a backslash and
    // quote as a plain quote, two quotes as an empty argument, and the backslash after tail stays,
    // since no quote follows it. The launcher has to pass the arguments on so that the lobby reads
    // the same list.
    struct Case {
        const char* name;
        std::wstring arguments;
        int exitCode;
        std::vector<std::wstring> lobbyArgs;  // empty: the lobby is not started
    } cases[] = {
        {"no arguments", L"", 0, {L"/fromlauncher"}},
        {"arguments pass on", L"\"a b\" c", 0, {L"/fromlauncher", L"a b", L"c"}},
        {"the launcher's switches stay behind", L"/relaunched /ELEVATED /Wait keep", 0,
         {L"/fromlauncher", L"keep"}},
        {"blanks, quotes, backslashes and empty arguments survive",
         L"\"C:\\dir with space\\\\\" \"q\\\"uote\" \"\" tail\\", 0,
         {L"/fromlauncher", L"C:\\dir with space\\", L"q\"uote", L"", L"tail\\"}},
        {"/game: alone is update mode", L"/game:", 0, {L"/fromlauncher"}},
        {"game-download mode does not start the lobby", L"\"/game:XQ.exe\"", 0, {}},
        {"a game name with a parent folder", L"\"/game:..\\x.exe\"", 1, {}},
        {"a game name with a slash", L"/game:a/b.exe", 1, {}},
        {"a game name with a colon", L"/game:c:x.exe", 1, {}},
        {"a game name with two dots", L"/game:a..b.exe", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // starts[0] must come from this row. Without the delete, the second row would read the
        // record of the first.
        DeleteFileW(install->Path(L"LobbyStarts.txt").c_str());
        EXPECT_EQ(c.exitCode, install->Run(c.arguments));
        if (c.lobbyArgs.empty()) {
            // SettledLobbyStarts returns as soon as no running lobby lacks a record, so showing
            // that nothing started costs no fixed delay.
            EXPECT_TRUE(install->SettledLobbyStarts().empty());
            continue;
        }
        std::vector<vt::LobbyStart> starts = StartsAfter(1);
        ASSERT_EQ(1u, starts.size());
        EXPECT_EQ(Narrow(install->Path(L"Lobby.exe")), Narrow(starts[0].path));
        // ASSERT rather than EXPECT, because the loop indexes both lists up to this size.
        ASSERT_EQ(c.lobbyArgs.size(), starts[0].args.size()) << Narrow(starts[0].commandLine);
        for (size_t i = 0; i < c.lobbyArgs.size(); ++i)
            EXPECT_EQ(Narrow(c.lobbyArgs[i]), Narrow(starts[0].args[i])) << i;
    }
    EXPECT_TRUE(NoRequests());
}

TEST_F(Startup, ABadGameNameEndsBeforeTheMutex)
{
    // A launcher that came as far as the wait would spend about 1 s on it and end with 2, as the
    // next test shows. Exit code 1 in under 900 ms therefore means that the name was refused
    // first.
    HANDLE held = CreateMutexW(nullptr, TRUE, kGameMutex);
    DWORD start = GetTickCount();
    EXPECT_EQ(1, install->Run(L"\"/game:..\\x.exe\""));
    EXPECT_LT(GetTickCount() - start, 900u) << "it did not wait for the game mutex";
    ReleaseMutex(held);
    CloseHandle(held);
}

TEST_F(Startup, ASecondLauncherWaitsForTheMutexOfItsMode)
{
    struct Case {
        const char* name;
        const wchar_t* mutex;
        std::wstring arguments;
        int exitCode;
        DWORD minimumMs, maximumMs;
    } cases[] = {
        {"update mode waits 5 s and ends with 0", kUpdateMutex, L"", 0, 4800, 8000},
        {"game-download mode waits 1 s and ends with 2", kGameMutex, L"/game:xq.exe", 2, 900, 3500},
        {"the update mutex does not hold up a game download", kUpdateMutex, L"/game:xq.exe", 0, 0,
         1500},
    };
    Skip();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // TRUE makes this thread the owner if the call creates the mutex; an existing one is
        // merely opened. That is why the handle is closed at the end of each turn.
        HANDLE held = CreateMutexW(nullptr, TRUE, c.mutex);
        vt::ChildProcess launcher;
        DWORD start = GetTickCount();
        ASSERT_TRUE(install->Start(launcher, c.arguments));
        // With no window to find, this takes the full 300 ms, which count in elapsed: in the last
        // row they use up a fifth of the 1500 ms allowed.
        EXPECT_EQ(nullptr, vt::FindProcessWindow(launcher.Id(), L"VorloLauncherWnd", 300));
        ASSERT_TRUE(launcher.Wait(15000));
        DWORD elapsed = GetTickCount() - start;
        EXPECT_EQ((DWORD)c.exitCode, launcher.ExitCode());
        // The lower bounds sit a little under the nominal waits (4800 for 5000 ms, 900 for 1000
        // ms); the upper ones leave room for starting the process.
        EXPECT_GE(elapsed, c.minimumMs);
        EXPECT_LE(elapsed, c.maximumMs);
        ReleaseMutex(held);
        CloseHandle(held);
    }
    EXPECT_TRUE(install->SettledLobbyStarts().empty()) << "no lobby after a lost wait";
}

TEST_F(Startup, AMutexLetGoDuringTheWaitOrAbandonedIsTaken)
{
    Skip();
    HANDLE held = CreateMutexW(nullptr, TRUE, kUpdateMutex);
    vt::ChildProcess launcher;
    ASSERT_TRUE(install->Start(launcher, L""));
    // Held, the mutex keeps the launcher waiting (which gives it the time to reach the wait).
    EXPECT_FALSE(launcher.Wait(800));
    // The launcher waits up to 5 s, so 800 ms after its start it is still there to receive the
    // mutex and carries on to the lobby.
    ReleaseMutex(held);
    ASSERT_TRUE(launcher.Wait(10000));
    EXPECT_EQ(0u, launcher.ExitCode());
    EXPECT_EQ(1u, StartsAfter(1).size());
    // Closed before the next part: while this handle is open the mutex exists, and CreateMutexW in
    // the thread would open it without becoming its owner.
    CloseHandle(held);

    // A holder that ends without letting go leaves the mutex abandoned.
    HANDLE taken = nullptr;
    // A mutex is owned by a thread, but its handle belongs to the process. When the thread ends,
    // the ownership is abandoned while the handle in taken keeps the mutex alive for the launcher
    // to find.
    std::thread holder([&] { taken = CreateMutexW(nullptr, TRUE, kUpdateMutex); });
    holder.join();
    EXPECT_EQ(0, install->Run(L""));
    // Two, since the record of the first part is still in the file.
    EXPECT_EQ(2u, StartsAfter(2).size());
    CloseHandle(taken);
}

TEST_F(Startup, TwoLaunchersOfTheSameModeAtOnce)
{
    // The first launcher downloads a game slowly (64 KiB every 100 ms) and holds the game
    // mutex meanwhile.
    std::string big(4 * 1024 * 1024, 'g');
    vt::MakeTree(L"startup\\two", {{L"xq.exe", big}, {L"Lobby.exe", "lobby"}}, {"--game", "xq=xq.exe"});
    // 4 MiB in pieces of 64 KiB makes 64 pieces, at 100 ms each about 6.4 s: time for the two
    // other launchers to come and go. The digest must be that of the bytes given to MakeTree,
    // because the key names the file by it.
    vt::SetFaults(L"startup\\two", "{\"files/" + vt::Sha256Of(big) +
                                        ".bin\": {\"drip_bytes\": 65536, \"drip_ms\": 100}}");
    install->UseServer(vt::FaultBase(L"startup/two"));
    vt::ChildProcess first;
    ASSERT_TRUE(install->Start(first, L"/game:xq.exe"));
    HWND window = vt::FindProcessWindow(first.Id(), L"VorloLauncherWnd", 5000);
    ASSERT_NE(nullptr, window);
    HWND status = vt::FindChild(window, L"Static", nullptr, 5000);
    // This text shows that the first launcher is past its mutex. A second one started earlier
    // could win the mutex instead.
    ASSERT_TRUE(vt::WaitForWindowText(status, L"正在下载更新", 5000)) << Narrow(vt::WindowText(status));

    // A second game download gives up after a second; an update-mode launcher runs beside.
    vt::Installation other(L"startup\\two_other");
    other.AddFakeLobby();
    other.SetSetting(L"Update", L"Skip", L"1");
    DWORD start = GetTickCount();
    // Exit code 2 also stands for a cancelled download, as the end of this test shows; here it
    // comes from the lost wait of one second.
    EXPECT_EQ(2, install->Run(L"/game:xq.exe"));
    EXPECT_LT(GetTickCount() - start, 3000u);
    EXPECT_EQ(0, other.Run(L""));
    EXPECT_TRUE(other.WaitForLobbyStarts(1, 5000));

    // The first one is still downloading; the player cancels it.
    ASSERT_FALSE(first.Wait(0));
    // Posted, not sent: the button belongs to another process, and the test should not block until
    // its click has been handled.
    PostMessageW(vt::FindChild(window, L"Button", L"取消更新", 1000), BM_CLICK, 0, 0);
    ASSERT_TRUE(first.Wait(5000));
    EXPECT_EQ(2u, first.ExitCode());
    EXPECT_FALSE(install->Has(L"xq.exe"));
    EXPECT_FALSE(install->Has(L"xq.exe.download"));
}

TEST_F(Startup, ARunningLobbyIsBroughtToTheFrontWithoutAnUpdate)
{
    vt::ChildProcess lobby;
    // Skip is not set here, so NoRequests below shows that the running lobby itself keeps the
    // launcher from asking for an update.
    StartLobby(lobby, L"--stay=20000 --minimized", *install);
    HWND lobbyWindow = vt::FindProcessWindow(lobby.Id(), L"KivoLobby", 0);
    // The lobby's window exists a moment before it is shown minimised.
    EXPECT_TRUE(vt::WaitFor([&] { return IsIconic(lobbyWindow) != FALSE; }, 5000));
    EXPECT_EQ(0, install->Run(L""));
    EXPECT_FALSE(IsIconic(lobbyWindow)) << "restored";
    // The one record is that of the lobby started by the test.
    EXPECT_EQ(1u, install->SettledLobbyStarts().size()) << "no second lobby";
    EXPECT_TRUE(NoRequests());
    PostMessageW(lobbyWindow, WM_CLOSE, 0, 0);
    EXPECT_TRUE(lobby.Wait(5000));
}

TEST_F(Startup, AllowMultipleInstancesStartsAnotherLobby)
{
    // Again without Skip: the running lobby still keeps the launcher from asking the server, but
    // now it goes on to start a second lobby.
    install->SetSetting(L"Launcher", L"AllowMultipleInstances", L"1");
    vt::ChildProcess lobby;
    StartLobby(lobby, L"--stay=20000", *install);
    EXPECT_EQ(0, install->Run(L"x"));
    std::vector<vt::LobbyStart> starts = StartsAfter(2);
    ASSERT_EQ(2u, starts.size());
    EXPECT_EQ(L"/fromlauncher", starts[1].args.at(0));
    EXPECT_EQ(L"x", starts[1].args.at(1));
    EXPECT_TRUE(NoRequests());
    // Nobody waits for the end. Should the lobby still run when the test is over, the destructor
    // of ChildProcess terminates it.
    PostMessageW(vt::FindProcessWindow(lobby.Id(), L"KivoLobby", 0), WM_CLOSE, 0, 0);
}

TEST_F(Startup, ALobbyOfAnotherFolderDoesNotCount)
{
    // false leaves out Vorlo.exe, since this folder needs a lobby but no launcher.
    vt::Installation elsewhere(L"startup\\elsewhere", false);
    elsewhere.AddFakeLobby();
    vt::ChildProcess foreign;
    StartLobby(foreign, L"--stay=20000", elsewhere);
    Skip();
    EXPECT_EQ(0, install->Run(L""));
    EXPECT_EQ(1u, StartsAfter(1).size()) << "this folder's lobby was started";
    PostMessageW(vt::FindProcessWindow(foreign.Id(), L"KivoLobby", 0), WM_CLOSE, 0, 0);
    EXPECT_TRUE(foreign.Wait(5000));
}

TEST_F(Startup, WaitLetsTheLobbyEndFirst)
{
    Skip();
    vt::ChildProcess lobby;
    StartLobby(lobby, L"--stay=1500", *install);
    // The 1500 ms are meant for the lobby's whole stay, part of which passes before its window is
    // found; the bound of 1000 ms allows for that.
    DWORD start = GetTickCount();
    EXPECT_EQ(0, install->Run(L"/wait"));
    EXPECT_GE(GetTickCount() - start, 1000u);
    EXPECT_TRUE(lobby.Wait(0));
    EXPECT_EQ(2u, StartsAfter(2).size());

    // In game-download mode "/wait" does nothing.
    vt::ChildProcess still;
    StartLobby(still, L"--stay=20000", *install);
    // This lobby stays 20 s, so an end within 2 s cannot come from waiting for it.
    start = GetTickCount();
    EXPECT_EQ(0, install->Run(L"/wait /game:xq.exe"));
    EXPECT_LT(GetTickCount() - start, 2000u);
    PostMessageW(vt::FindProcessWindow(still.Id(), L"KivoLobby", 0), WM_CLOSE, 0, 0);
}

TEST_F(Startup, WaitGivesUpAfterTwentySecondsAndBringsTheLobbyForward)
{
    // With this setting and no "/wait" a second lobby would start, as an earlier test shows. One
    // start at the end means that "/wait" overrules it.
    install->SetSetting(L"Launcher", L"AllowMultipleInstances", L"1");
    vt::ChildProcess lobby;
    StartLobby(lobby, L"--stay=40000 --minimized", *install);
    DWORD start = GetTickCount();
    // The launcher waits about 20 s, so Run allows 40 s before it would terminate it. The lobby
    // stays 40 s too and cannot cut the wait short by ending.
    EXPECT_EQ(0, install->Run(L"/wait", 40000));
    DWORD elapsed = GetTickCount() - start;
    EXPECT_GE(elapsed, 19000u);
    EXPECT_LT(elapsed, 30000u);
    HWND lobbyWindow = vt::FindProcessWindow(lobby.Id(), L"KivoLobby", 0);
    EXPECT_FALSE(IsIconic(lobbyWindow));
    EXPECT_EQ(1u, install->LobbyStarts().size()) << "with /wait no further lobby starts";
    EXPECT_TRUE(NoRequests());
    PostMessageW(lobbyWindow, WM_CLOSE, 0, 0);
}

TEST_F(Startup, TheLogIsDeletedAtStartOnlyAboveOneMebibyte)
{
    Skip();
    // 1048576 is 1024 * 1024 bytes, the largest size that stays; with one byte more the log goes.
    // The unchanged size after the run also shows that this run added no line.
    install->Put(L"LauncherLog.txt", std::string(1048576, 'x'));
    EXPECT_EQ(0, install->Run(L""));
    EXPECT_EQ(1048576u, install->Get(L"LauncherLog.txt").size());
    install->Put(L"LauncherLog.txt", std::string(1048577, 'x'));
    EXPECT_EQ(0, install->Run(L""));
    EXPECT_FALSE(install->Has(L"LauncherLog.txt"));
}

TEST_F(Startup, SkipInGameModeDownloadsNothing)
{
    Skip();
    EXPECT_EQ(0, install->Run(L"/game:xq.exe"));
    EXPECT_FALSE(install->Has(L"LauncherReady.xq.exe.txt"));
    EXPECT_TRUE(NoRequests());
    EXPECT_TRUE(install->SettledLobbyStarts().empty());
}

TEST_F(Startup, ALeftoverOldProgramIsDeleted)
{
    Skip();
    install->Put(L"Vorlo.exe.old", "the launcher before its last update");
    EXPECT_EQ(0, install->Run(L""));
    EXPECT_FALSE(install->Has(L"Vorlo.exe.old"));
}

TEST_F(Startup, ALobbyThatCannotBeStartedIsReported)
{
    Skip();
    DeleteFileW(install->Path(L"Lobby.exe").c_str());
    vt::ChildProcess launcher;
    ASSERT_TRUE(install->Start(launcher, L""));
    // The launcher is started with Start because Run does not answer message boxes. The closer
    // must be at work before the wait, or the launcher would sit in its box until the 10 s are
    // over.
    vt::BoxCloser boxes(launcher.Id());
    ASSERT_TRUE(launcher.Wait(10000));
    // A lobby that cannot be started leaves the exit code at 0; the box and the log carry the
    // failure.
    EXPECT_EQ(0u, launcher.ExitCode());
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("Vorlo游戏", Narrow(boxes.Boxes()[0].caption));
    EXPECT_EQ(Narrow(L"无法启动游戏大厅：\r\n" + install->Path(L"Lobby.exe")),
              Narrow(boxes.Boxes()[0].text));
    // Error 2 is ERROR_FILE_NOT_FOUND, the result of deleting Lobby.exe above.
    EXPECT_NE(std::string::npos,
              install->Log().find(Narrow(L"启动 " + install->Path(L"Lobby.exe") + L" 失败：错误 2")))
        << install->Log();
}

}  // namespace
