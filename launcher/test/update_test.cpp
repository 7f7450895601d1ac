// Whole update runs of Vorlo.exe in installation folders of their own, against update trees
// that tests/peers/make_update_tree.py makes and nginx (or the fault server) serves.
#include <gtest/gtest.h>

#include <sstream>

#include "test_support.h"

using vt::Narrow;

namespace {

std::string Repeat(const std::string& piece, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// A file with a Chinese path where the environment can create one (see NonAsciiFileNamesWork);
// either name sorts after every other file of the tree, so it is downloaded last.
const std::wstring& TextFile()
{
    static const std::wstring path =
        vt::NonAsciiFileNamesWork() ? L"中文\\说明.txt" : L"zdocs\\readme.txt";
    return path;
}

// The lobby's installation as the server has it, with one game.
std::map<std::wstring, std::string> LobbyTree()
{
    return {
        {L"Vorlo.exe", vt::ReadBytes(vt::BinDir() + L"Vorlo.exe")},
        {L"Lobby.exe", vt::ReadBytes(vt::TestDir() + L"vorlo_fake_lobby.exe")},
        {L"Skin\\Lobby\\frame.png", Repeat("frame-v1 ", 20000)},
        {TextFile(), "说明 v1\n"},
        {L"UserSettings.ini", "[Sound]\nVolume=5\n"},
        {L"xq.exe", Repeat("xiangqi ", 3000)},
        {L"xq\\data.pak", Repeat("pieces ", 5000)},
    };
}

const std::vector<std::string> kTreeFlags = {"--flags", "UserSettings.ini=o", "--game",
                                             "xq=xq.exe"};

// The progress window of a running launcher, read and pressed as a user would.
struct LauncherWindow {
    HWND window = nullptr, status = nullptr, retry = nullptr, cancel = nullptr;
    explicit LauncherWindow(DWORD processId)
    {
        window = vt::FindProcessWindow(processId, L"VorloLauncherWnd", 10000);
        status = vt::FindChild(window, L"Static", nullptr, 5000);
        retry = vt::FindChild(window, L"Button", L"再次重试", 5000);
        cancel = vt::FindChild(window, L"Button", L"取消更新", 5000);
    }
    std::string Status() { return Narrow(vt::WindowText(status)); }
};

class UpdateRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(vt::PeersRunning()) << "the launcher_peers_start fixture did not run";
        name = vt::Widen(::testing::UnitTest::GetInstance()->current_test_info()->name());
        install.reset(new vt::Installation(L"update\\" + name));
        for (const wchar_t* version : {L"v1", L"v2"})
            FileRequests(version);
    }
    std::wstring Tree(const std::wstring& version) { return L"update\\" + name + L"\\" + version; }
    std::wstring TreeUrl(const std::wstring& version) { return L"update/" + name + L"/" + version; }
    void Make(const std::wstring& version, const std::map<std::wstring, std::string>& files)
    {
        vt::MakeTree(Tree(version), files, kTreeFlags);
    }
    void Serve(const std::wstring& version) { install->UseServer(vt::HttpBase(TreeUrl(version))); }
    // The path of a file's body in a tree, by the digest the tree maker wrote.
    std::wstring Body(const std::wstring& version, const std::wstring& path)
    {
        return vt::WwwDir() + Tree(version) + L"\\files\\" + vt::Widen(Digest(version, path)) + L".bin";
    }
    std::string Digest(const std::wstring& version, const std::wstring& path)
    {
        std::istringstream manifest(vt::ReadBytes(vt::WwwDir() + Tree(version) + L"\\manifest.txt"));
        std::string line;
        while (std::getline(manifest, line))
            if (line.size() > 64 && line.substr(line.rfind('\t') + 1) == Narrow(path))
                return line.substr(0, 64);
        ADD_FAILURE() << "no " << Narrow(path) << " in the manifest";
        return std::string();
    }
    // The ready marker a complete lobby installation must have: the manifest's lines of files
    // without game key, as they stand.
    std::string ExpectedLobbyMarker(const std::wstring& version)
    {
        std::istringstream manifest(vt::ReadBytes(vt::WwwDir() + Tree(version) + L"\\manifest.txt"));
        std::string line, marker;
        while (std::getline(manifest, line))
            if (line.find('@') == std::string::npos)
                marker += line + "\n";
        return marker;
    }
    // Body requests for a tree since this test began (the server's log outlives test runs).
    size_t FileRequests(const std::wstring& version)
    {
        std::string prefix = Narrow(TreeUrl(version)) + "/files/";
        size_t now = vt::NginxRequests(prefix).size();
        if (!baseline.count(prefix))
            baseline[prefix] = now;
        return now - baseline[prefix];
    }
    std::map<std::string, size_t> baseline;
    // A first, complete installation from version v1.
    void InstallFresh()
    {
        Make(L"v1", LobbyTree());
        Serve(L"v1");
        ASSERT_EQ(0, install->Run(L""));
        ASSERT_TRUE(install->WaitForLobbyStarts(1, 5000));
        ASSERT_TRUE(install->Has(L"LauncherReady.Lobby.exe.txt")) << install->Log();
    }
    // Runs a launcher whose update fails and that then waits; returns its status text and
    // closes the window as a user would (exit code 1).
    std::string RunToFailure(const std::wstring& arguments)
    {
        vt::ChildProcess launcher;
        EXPECT_TRUE(install->Start(launcher, arguments));
        LauncherWindow window(launcher.Id());
        vt::WaitFor([&] { return IsWindowEnabled(window.retry) != FALSE; }, 15000);
        std::string status = window.Status();
        EXPECT_TRUE(IsWindowEnabled(window.retry));
        EXPECT_TRUE(IsWindowEnabled(window.cancel));
        PostMessageW(window.window, WM_CLOSE, 0, 0);
        EXPECT_TRUE(launcher.Wait(5000));
        EXPECT_EQ(1u, launcher.ExitCode());
        return status;
    }
    void ExpectNoDownloadFilesLeft()
    {
        for (const auto& file : LobbyTree())
            EXPECT_FALSE(install->Has(file.first + L".download")) << Narrow(file.first);
    }

    std::wstring name;
    std::unique_ptr<vt::Installation> install;
};

TEST_F(UpdateRun, AFreshInstallation)
{
    InstallFresh();
    std::map<std::wstring, std::string> tree = LobbyTree();
    for (const std::wstring& path : {std::wstring(L"Lobby.exe"), std::wstring(L"Skin\\Lobby\\frame.png"),
                                     TextFile(), std::wstring(L"UserSettings.ini")})
        EXPECT_TRUE(install->Get(path) == tree[path]) << Narrow(path);
    EXPECT_FALSE(install->Has(L"xq.exe")) << "a game that is not installed is not downloaded";
    EXPECT_FALSE(install->Has(L"xq"));
    EXPECT_EQ(ExpectedLobbyMarker(L"v1"), install->Get(L"LauncherReady.Lobby.exe.txt"));
    ExpectNoDownloadFilesLeft();

    // Vorlo.exe was already current: four files came from the server, each once.
    EXPECT_EQ(4u, FileRequests(L"v1"));
    std::string cache = install->Get(L"LauncherCache.dat");
    EXPECT_NE(std::string::npos, cache.find("skin\\lobby\\frame.png\t180000\t")) << cache;
    EXPECT_NE(std::string::npos, cache.find("\t" + Digest(L"v1", L"Skin\\Lobby\\frame.png") + "\n"));
    std::string log = install->Log();
    EXPECT_NE(std::string::npos, log.find("清单共 7 个文件，本次检查 5 个\r\n")) << log;
    EXPECT_NE(std::string::npos, log.find("清单 5 个文件，需要更新 4 个，共 ")) << log;
    EXPECT_NE(std::string::npos, log.find("] 更新完成\r\n")) << log;
    std::vector<vt::LobbyStart> starts = install->LobbyStarts();
    ASSERT_EQ(1u, starts.size());
    EXPECT_EQ((std::vector<std::wstring>{L"/fromlauncher"}), starts[0].args);
}

TEST_F(UpdateRun, AnUpToDateCheckReadsNoFileContents)
{
    InstallFresh();
    size_t requestsBefore = FileRequests(L"v1");
    // Every installed file but the two programs is locked against reading: hashing any of
    // them would fail and count as a change.
    std::vector<HANDLE> locks;
    for (const std::wstring& path : {std::wstring(L"Skin\\Lobby\\frame.png"), TextFile(),
                                     std::wstring(L"UserSettings.ini")}) {
        HANDLE lock = CreateFileW(install->Path(path).c_str(), GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, lock);
        locks.push_back(lock);
    }
    EXPECT_EQ(0, install->Run(L""));
    for (HANDLE lock : locks)
        CloseHandle(lock);
    EXPECT_TRUE(install->WaitForLobbyStarts(2, 5000));
    EXPECT_EQ(requestsBefore, FileRequests(L"v1"));
    EXPECT_NE(std::string::npos, install->Log().find("清单 5 个文件，需要更新 0 个，共 0 KB"));
}

TEST_F(UpdateRun, OnlyChangedFilesAreDownloaded)
{
    InstallFresh();
    std::map<std::wstring, std::string> tree = LobbyTree();
    tree[L"Skin\\Lobby\\frame.png"] = Repeat("frame-v2! ", 20000);  // another size
    tree[TextFile()] = "说明 v2\n";                            // the same size
    Make(L"v2", tree);
    Serve(L"v2");
    // The player's own settings differ from the server's copy; they are kept.
    install->Put(L"UserSettings.ini", "[Sound]\nVolume=9\nMuted=1\n");
    EXPECT_EQ(0, install->Run(L""));
    EXPECT_TRUE(install->Get(L"Skin\\Lobby\\frame.png") == tree[L"Skin\\Lobby\\frame.png"]);
    EXPECT_EQ(tree[TextFile()], install->Get(TextFile()));
    EXPECT_EQ("[Sound]\nVolume=9\nMuted=1\n", install->Get(L"UserSettings.ini"));
    EXPECT_EQ(2u, FileRequests(L"v2"));
    EXPECT_EQ(ExpectedLobbyMarker(L"v2"), install->Get(L"LauncherReady.Lobby.exe.txt"));
    EXPECT_TRUE(install->WaitForLobbyStarts(2, 5000));

    // A file changed on disk behind the launcher's back (same size, new time) is found too.
    install->Put(TextFile(), "说明 vX\n");
    vt::TouchLater(install->Path(TextFile()), 120);
    EXPECT_EQ(0, install->Run(L""));
    EXPECT_EQ(tree[TextFile()], install->Get(TextFile()));
    EXPECT_EQ(3u, FileRequests(L"v2"));
}

TEST_F(UpdateRun, BodiesThatDoNotVerifyAreTriedThreeTimes)
{
    Make(L"v1", LobbyTree());
    Serve(L"v1");
    // The text file is the last to download: the ones before it have verified by then.
    struct Case {
        const char* name;
        std::string body;  // what the server has for it
    } cases[] = {
        {"a wrong body of the right size", "说明 vX\n"},
        {"one byte too many", "说明 v1\n!"},
    };
    std::wstring body = Body(L"v1", TextFile());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(install->Path(L"LauncherLog.txt").c_str());
        ASSERT_TRUE(vt::WriteBytes(body, c.body));
        size_t before = FileRequests(L"v1");
        // No ready marker yet: without the update the installation cannot be used.
        EXPECT_EQ("本地安装尚未完成或文件缺失。请连接更新服务器并完成一次更新后再启动。",
                  RunToFailure(L""));
        std::string log = install->Log();
        for (int attempt = 1; attempt <= 3; ++attempt)
            EXPECT_NE(std::string::npos,
                      log.find(Narrow(L"下载 " + TextFile() + L" 失败(第 " +
                                      std::to_wstring(attempt) + L" 次)：文件校验失败")))
                << log;
        EXPECT_EQ(std::string::npos, log.find("(第 4 次)"));
        EXPECT_EQ(4u + 2u, FileRequests(L"v1") - before) << "four files, the last one three times";
        // Files are replaced only after all of them verified: none was, and the verified
        // downloads were deleted.
        EXPECT_FALSE(install->Has(L"Lobby.exe"));
        EXPECT_FALSE(install->Has(L"Skin\\Lobby\\frame.png"));
        ExpectNoDownloadFilesLeft();
    }
}

TEST_F(UpdateRun, AFailedDownloadGoesOnWithTheLastCompleteInstallation)
{
    InstallFresh();
    std::map<std::wstring, std::string> tree = LobbyTree();
    tree[L"Skin\\Lobby\\frame.png"] = Repeat("frame-v2! ", 20000);
    tree[TextFile()] = "说明 v2\n";
    Make(L"v2", tree);
    std::string frame = Digest(L"v2", L"Skin\\Lobby\\frame.png");
    struct Case {
        const char* name;
        std::string faults;  // faults.json of the tree, for frame.png
        std::string logged;  // what the launcher logs for the try
        bool retried;
    } cases[] = {
        {"missing on the server (404)", "", "服务器返回 HTTP 404", false},
        {"dropped in the middle", "{\"drop_after\": 100000}", "下载中断(错误 12031)", false},
        {"stalled, then dropped", "{\"stall_after\": 50000, \"stall_ms\": 1500}",
         "下载中断(错误 12031)", false},
        {"a 500 answer", "{\"status\": 500}", "服务器返回 HTTP 500", false},
    };
    install->UseServer(vt::FaultBase(TreeUrl(L"v2")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(install->Path(L"LauncherLog.txt").c_str());
        vt::RemoveTree(vt::WwwDir() + Tree(L"v2") + L"\\faults.json");
        std::wstring body = Body(L"v2", L"Skin\\Lobby\\frame.png");
        std::string kept = vt::ReadBytes(body);
        if (c.faults.empty())
            DeleteFileW(body.c_str());
        else
            vt::SetFaults(Tree(L"v2"), "{\"files/" + frame + ".bin\": " + c.faults + "}");
        size_t startsBefore = install->LobbyStarts().size();
        EXPECT_EQ(0, install->Run(L""));
        if (c.faults.empty())
            vt::WriteBytes(body, kept);
        std::string log = install->Log();
        EXPECT_NE(std::string::npos,
                  log.find(Narrow(L"下载 Skin\\Lobby\\frame.png 失败(第 1 次)：") + c.logged))
            << log;
        EXPECT_EQ(std::string::npos, log.find("(第 2 次)")) << "a broken transfer is not tried again";
        EXPECT_NE(std::string::npos, log.find("跳过热更，继续使用已完整安装的本地版本")) << log;
        // The old installation is used as it is, and the lobby starts.
        EXPECT_EQ(LobbyTree()[TextFile()], install->Get(TextFile()));
        EXPECT_TRUE(install->Get(L"Skin\\Lobby\\frame.png") == LobbyTree()[L"Skin\\Lobby\\frame.png"]);
        ExpectNoDownloadFilesLeft();
        EXPECT_TRUE(install->WaitForLobbyStarts(startsBefore + 1, 5000));
    }
    vt::RemoveTree(vt::WwwDir() + Tree(L"v2") + L"\\faults.json");
}

TEST_F(UpdateRun, AManifestThatCannotBeHadFallsBackToTheMarker)
{
    InstallFresh();
    struct Case {
        const char* name;
        std::wstring base;
        std::string logged;
    } cases[] = {
        {"no server", L"http://127.0.0.1:" + std::to_wstring(vt::ClosedPort()) + L"/x/",
         "下载清单失败：连接失败(错误 12029)"},
        {"a manifest that is not one", vt::HttpBase(TreeUrl(L"v1") + L"/files"),
         "下载清单失败：服务器返回 HTTP 404"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteFileW(install->Path(L"LauncherLog.txt").c_str());
        install->UseServer(c.base);
        size_t startsBefore = install->LobbyStarts().size();
        EXPECT_EQ(0, install->Run(L""));
        EXPECT_NE(std::string::npos, install->Log().find(c.logged)) << install->Log();
        EXPECT_TRUE(install->WaitForLobbyStarts(startsBefore + 1, 5000));
    }
    // A damaged manifest is reported as such.
    vt::WriteBytes(vt::WwwDir() + Tree(L"v1") + L"\\manifest.txt", "Vorlo-manifest 1\nnot an entry\n");
    Serve(L"v1");
    EXPECT_EQ(0, install->Run(L""));
    EXPECT_NE(std::string::npos, install->Log().find("清单解析失败：更新清单有损坏的行"));
}

// Every file under a folder (relative path -> bytes), for comparing an installation before
// and after a run.
void ListFiles(const std::wstring& dir, const std::wstring& prefix,
               std::map<std::wstring, std::string>& files)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((dir + prefix + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ListFiles(dir, prefix + name + L"\\", files);
        else
            files[prefix + name] = vt::ReadBytes(dir + prefix + name);
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// What a run may change in an installation that it leaves as it is: its log and the stand-in
// lobby's record of its starts.
std::map<std::wstring, std::string> InstalledFiles(const vt::Installation& install)
{
    std::map<std::wstring, std::string> files;
    ListFiles(install.Dir(), L"", files);
    files.erase(L"LauncherLog.txt");
    files.erase(L"LobbyStarts.txt");
    return files;
}

// Manifests of a broken or hostile server whose entries name a file other than the one they
// say, or a device: each is refused as a whole, before anything is downloaded, and the launcher
// goes on with the complete installation it has.
TEST_F(UpdateRun, AManifestWithEntriesThatNameAnotherFileIsRefused)
{
    InstallFresh();
    Serve(L"hostile");
    const std::map<std::wstring, std::string> installed = InstalledFiles(*install);
    ASSERT_TRUE(installed.count(L"Lobby.exe") && installed.count(L"LauncherReady.Lobby.exe.txt"));

    // The tree's manifest is the good one with one hostile line added; every hostile entry
    // points at a body on the server that differs from the installed file, so that it would
    // be downloaded.
    const std::wstring tree = vt::WwwDir() + Tree(L"hostile") + L"\\";
    const std::string good = vt::ReadBytes(vt::WwwDir() + Tree(L"v1") + L"\\manifest.txt");
    ASSERT_EQ(0u, good.find("Vorlo-manifest 1\n"));
    const std::string evil = "not the file it claims to be\n";
    const std::string digest = vt::Sha256Of(evil);
    ASSERT_TRUE(vt::WriteBytes(tree + L"files\\" + vt::Widen(digest) + L".bin", evil));
    auto line = [&](const std::string& flags, const std::string& path) {
        return digest + "\t" + std::to_string(evil.size()) + "\t" + flags + "\t" + path + "\n";
    };
    const std::string nul("\0", 1);
    struct Case {
        const char* name;
        std::string lines;
    } cases[] = {
        {"a NUL after the lobby's name", line("-", "Lobby.exe" + nul)},
        {"a NUL inside a path", line("-", "Lobby.exe" + nul + ".new")},
        {"a NUL in a game key", line("-@xq.exe" + nul, "xq\\extra.dat")},
        {"the lobby twice", line("-", "Lobby.exe")},
        {"the lobby twice in other case", line("-", "LOBBY.exe")},
        {"a file in a folder twice in other case", line("-", "skin/lobby/FRAME.PNG")},
        {"NUL", line("-", "NUL")},
        {"COM1", line("-", "COM1")},
        {"a device in a folder", line("-", "sub\\nul.txt")},
        {"the launcher with a trailing dot", line("-", "Vorlo.exe.")},
        {"the lobby with a trailing blank", line("-", "Lobby.exe ")},
        {"the launcher behind a dot component", line("-", ".\\Vorlo.exe")},
    };
    FileRequests(L"hostile");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(vt::WriteBytes(tree + L"manifest.txt", good + c.lines));
        DeleteFileW(install->Path(L"LauncherLog.txt").c_str());
        size_t startsBefore = install->LobbyStarts().size();

        EXPECT_EQ(0, install->Run(L"")) << Narrow(install->lastFailure);
        std::string log = install->Log();
        EXPECT_NE(std::string::npos, log.find("清单解析失败：更新清单包含非法条目")) << log;
        EXPECT_NE(std::string::npos, log.find("跳过热更，继续使用已完整安装的本地版本")) << log;
        EXPECT_EQ(0u, FileRequests(L"hostile")) << "nothing was downloaded";
        // Every file as it was: nothing written, moved, deleted or added.
        std::map<std::wstring, std::string> now = InstalledFiles(*install);
        for (const auto& file : installed)
            EXPECT_TRUE(now.count(file.first) && now[file.first] == file.second)
                << Narrow(file.first) << " changed or went";
        for (const auto& file : now)
            EXPECT_TRUE(installed.count(file.first)) << Narrow(file.first) << " appeared";
        EXPECT_TRUE(install->WaitForLobbyStarts(startsBefore + 1, 5000));
    }
}

TEST_F(UpdateRun, CancelInTheMiddleReplacesNothing)
{
    InstallFresh();
    std::map<std::wstring, std::string> tree = LobbyTree();
    tree[L"Skin\\Lobby\\frame.png"] = Repeat("frame-v2! ", 20000);  // first, quickly
    tree[TextFile()] = std::string(4 << 20, 'f');               // then 4 MiB, slowly
    Make(L"v2", tree);
    vt::SetFaults(Tree(L"v2"), "{\"files/" + Digest(L"v2", TextFile()) +
                                   ".bin\": {\"drip_bytes\": 65536, \"drip_ms\": 100}}");
    install->UseServer(vt::FaultBase(TreeUrl(L"v2")));

    vt::ChildProcess launcher;
    ASSERT_TRUE(install->Start(launcher, L""));
    LauncherWindow window(launcher.Id());
    ASSERT_TRUE(vt::WaitForWindowText(window.status, L"正在下载更新 (2/2)", 10000)) << window.Status();
    // Cancel once the slow file is under way.
    const std::wstring partial = install->Path(TextFile() + L".download");
    ASSERT_TRUE(vt::WaitFor(
        [&] {
            WIN32_FILE_ATTRIBUTE_DATA data;
            return GetFileAttributesExW(partial.c_str(), GetFileExInfoStandard, &data) &&
                   (data.nFileSizeLow | data.nFileSizeHigh) != 0;
        },
        10000));
    DWORD start = GetTickCount();
    PostMessageW(window.cancel, BM_CLICK, 0, 0);
    ASSERT_TRUE(launcher.Wait(5000));
    EXPECT_EQ(2u, launcher.ExitCode());
    EXPECT_LT(GetTickCount() - start, 2000u);

    // The first file had been downloaded and verified; it is not put in place.
    EXPECT_EQ(LobbyTree()[TextFile()], install->Get(TextFile()));
    EXPECT_TRUE(install->Get(L"Skin\\Lobby\\frame.png") == LobbyTree()[L"Skin\\Lobby\\frame.png"]);
    ExpectNoDownloadFilesLeft();
    EXPECT_TRUE(install->Has(L"LauncherReady.Lobby.exe.txt")) << "nothing was replaced";
    EXPECT_EQ(1u, install->SettledLobbyStarts().size()) << "a cancelled update starts no lobby";
}

TEST_F(UpdateRun, AGameOnlyUpdateAndItsExitCodes)
{
    InstallFresh();
    std::map<std::wstring, std::string> tree = LobbyTree();
    size_t lobbyStarts = install->LobbyStarts().size();

    EXPECT_EQ(0, install->Run(L"\"/game:XQ.exe\""));
    EXPECT_TRUE(install->Get(L"xq.exe") == tree[L"xq.exe"]);
    EXPECT_TRUE(install->Get(L"xq\\data.pak") == tree[L"xq\\data.pak"]);
    std::string marker = install->Get(L"LauncherReady.xq.exe.txt");
    EXPECT_EQ("Vorlo-manifest 1\n" + Digest(L"v1", L"xq.exe") + "\t24000\t-\txq.exe\n" +
                  Digest(L"v1", L"xq\\data.pak") + "\t35000\t-\txq\\data.pak\n",
              marker);
    EXPECT_EQ(std::string::npos, marker.find('@'));

    EXPECT_EQ(3, install->Run(L"/game:xq.exe")) << "already up to date";
    std::string log = install->Log();
    EXPECT_NE(std::string::npos, log.find("清单共 7 个文件，本次检查 2 个，游戏 xq.exe")) << log;

    // Without the update server the verified game still counts as up to date.
    install->UseServer(L"http://127.0.0.1:" + std::to_wstring(vt::ClosedPort()) + L"/x/");
    EXPECT_EQ(3, install->Run(L"/game:xq.exe"));
    Serve(L"v1");

    // A game the server does not know fails, and the player closes the window.
    EXPECT_EQ("更新服务器上没有这个游戏：\r\nnothere.exe", RunToFailure(L"/game:nothere.exe"));

    EXPECT_EQ(lobbyStarts, install->SettledLobbyStarts().size()) << "game downloads start no lobby";

    // Now that it is installed, update mode keeps the game current too.
    tree[L"xq\\data.pak"] = Repeat("PIECES ", 5000);
    Make(L"v2", tree);
    Serve(L"v2");
    EXPECT_EQ(0, install->Run(L""));
    EXPECT_TRUE(install->Get(L"xq\\data.pak") == tree[L"xq\\data.pak"]);
}

TEST_F(UpdateRun, AFileInUseFailsAndRetryFinishesTheUpdate)
{
    InstallFresh();
    std::map<std::wstring, std::string> tree = LobbyTree();
    tree[L"Skin\\Lobby\\frame.png"] = Repeat("frame-v2! ", 20000);
    tree[TextFile()] = "说明 v2\n";
    Make(L"v2", tree);
    Serve(L"v2");

    // A program holds frame.png open.
    HANDLE lock = CreateFileW(install->Path(L"Skin\\Lobby\\frame.png").c_str(), GENERIC_READ, 0,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, lock);
    vt::ChildProcess launcher;
    ASSERT_TRUE(install->Start(launcher, L""));
    LauncherWindow window(launcher.Id());
    ASSERT_TRUE(vt::WaitForWindowText(window.status, L"文件被占用", 15000)) << window.Status();
    EXPECT_EQ("文件被占用，无法更新：\r\nSkin\\Lobby\\frame.png\r\n\r\n请关闭游戏大厅和所有游戏窗口后，重新打开游戏。",
              window.Status());
    EXPECT_TRUE(IsWindowEnabled(window.retry));
    EXPECT_NE(std::string::npos, install->Log().find("替换 Skin\\Lobby\\frame.png 失败：错误 "));
    // The marker went before the first replacement; files replaced before the failure stay.
    EXPECT_FALSE(install->Has(L"LauncherReady.Lobby.exe.txt"));
    EXPECT_FALSE(install->Has(L"Skin\\Lobby\\frame.png.download"));

    // The program lets go; the player presses retry.
    CloseHandle(lock);
    PostMessageW(window.retry, BM_CLICK, 0, 0);
    ASSERT_TRUE(launcher.Wait(15000));
    EXPECT_EQ(0u, launcher.ExitCode());
    EXPECT_TRUE(install->Get(L"Skin\\Lobby\\frame.png") == tree[L"Skin\\Lobby\\frame.png"]);
    EXPECT_EQ(tree[TextFile()], install->Get(TextFile()));
    EXPECT_EQ(ExpectedLobbyMarker(L"v2"), install->Get(L"LauncherReady.Lobby.exe.txt"));
    EXPECT_TRUE(install->WaitForLobbyStarts(2, 5000));
}

TEST_F(UpdateRun, TheLauncherReplacesItself)
{
    InstallFresh();
    std::map<std::wstring, std::string> tree = LobbyTree();
    // A new launcher: the same program with data appended, which Windows ignores.
    tree[L"Vorlo.exe"] += std::string("\0vorlo-next", 11);
    Make(L"v2", tree);
    Serve(L"v2");
    EXPECT_EQ(0, install->Run(L"pass-me"));
    // The new launcher starts with "/relaunched", checks again and starts the lobby.
    ASSERT_TRUE(install->WaitForLobbyStarts(2, 15000)) << install->Log();
    EXPECT_TRUE(install->Get(L"Vorlo.exe") == tree[L"Vorlo.exe"]);
    std::vector<vt::LobbyStart> starts = install->LobbyStarts();
    EXPECT_EQ((std::vector<std::wstring>{L"/fromlauncher", L"pass-me"}), starts.back().args);
    std::string log = install->Log();
    EXPECT_NE(std::string::npos, log.find("更新完成(含启动器自身，重新启动)")) << log;
    EXPECT_NE(std::string::npos, log.find("需要更新 0 个")) << "the new launcher found all current";
    EXPECT_TRUE(vt::WaitFor([&] { return !install->Has(L"Vorlo.exe.old"); }, 10000));
}

TEST_F(UpdateRun, InGameModeTheReplacedLauncherIsNotRestarted)
{
    install->AddFakeLobby();
    std::map<std::wstring, std::string> tree = {
        {L"Vorlo.exe", vt::ReadBytes(vt::BinDir() + L"Vorlo.exe") + std::string("\0next", 5)},
        {L"xq.exe", "xq"},
    };
    vt::MakeTree(Tree(L"v1"), tree, {"--flags", "Vorlo.exe=-@xq.exe", "--flags", "xq.exe=-@xq.exe"});
    Serve(L"v1");
    EXPECT_EQ(0, install->Run(L"/game:xq.exe"));
    EXPECT_TRUE(install->Get(L"Vorlo.exe") == tree[L"Vorlo.exe"]);
    EXPECT_NE(std::string::npos, install->Log().find("更新完成(含启动器自身，重新启动)"));
    // No new launcher runs: the one that ended would have started it before it ended, so it
    // would run now or would have logged a second run.
    EXPECT_FALSE(install->IsRunning(L"Vorlo.exe"));
    std::string log = install->Log();
    EXPECT_EQ(log.find("启动，更新地址"), log.rfind("启动，更新地址")) << log;
    EXPECT_TRUE(install->LobbyStarts().empty());
}

TEST_F(UpdateRun, TheConnectionConfigurationPointsToTheTree)
{
    install->AddFakeLobby();
    Make(L"v1", LobbyTree());
    // The default address only holds the published connection configuration, which names
    // the update tree; there is no local ClientConnection.ini yet.
    std::string ini = "[Update]\r\nUrl=" + Narrow(vt::HttpBase(TreeUrl(L"v1"))) +
                      "\r\n[Server]\r\nIP=127.0.0.1\r\nPort=9000\r\n";
    std::wstring iniFile = vt::ScratchDir(L"update_ini\\" + name) + L"ClientConnection.ini";
    vt::WriteBytes(iniFile, ini);
    vt::MakeTree(Tree(L"config"), {}, {"--connection-ini", vt::HostPath(iniFile)});
    install->SetDefaultUrl(vt::HttpBase(TreeUrl(L"config")));

    EXPECT_EQ(0, install->Run(L""));
    EXPECT_EQ(ini, install->Get(L"ClientConnection.ini"));
    EXPECT_EQ(ExpectedLobbyMarker(L"v1"), install->Get(L"LauncherReady.Lobby.exe.txt"));
    EXPECT_TRUE(install->WaitForLobbyStarts(1, 5000));
    EXPECT_NE(std::string::npos,
              install->Log().find("启动，更新地址 " + Narrow(vt::HttpBase(TreeUrl(L"v1")))));
}

TEST_F(UpdateRun, AManifestWithoutEntriesForTheModeWritesNoMarker)
{
    install->AddFakeLobby();
    vt::MakeTree(Tree(L"v1"), {{L"xq.exe", "xq"}}, {"--game", "xq=xq.exe"});
    Serve(L"v1");
    EXPECT_EQ(0, install->Run(L""));
    EXPECT_TRUE(install->WaitForLobbyStarts(1, 5000));
    EXPECT_FALSE(install->Has(L"LauncherReady.Lobby.exe.txt"));
    EXPECT_FALSE(install->Has(L"xq.exe"));
}

TEST_F(UpdateRun, OverHttpsWithATrustedAuthorityOnly)
{
    ASSERT_TRUE(vt::TrustTestAuthority());
    install->AddFakeLobby();
    Make(L"v1", LobbyTree());
    std::wstring path = L"/" + TreeUrl(L"v1") + L"/";
    install->UseServer(L"https://localhost:" + std::to_wstring(vt::Ports().https) + path);
    EXPECT_EQ(0, install->Run(L""));
    EXPECT_TRUE(install->Get(L"Skin\\Lobby\\frame.png") == LobbyTree()[L"Skin\\Lobby\\frame.png"]);
    EXPECT_TRUE(install->WaitForLobbyStarts(1, 5000));

    // The same tree behind a certificate of an authority that nobody trusts.
    install.reset(new vt::Installation(L"update\\" + name + L"_untrusted"));
    install->AddFakeLobby();
    install->UseServer(L"https://localhost:" + std::to_wstring(vt::Ports().httpsUntrusted) + path);
    EXPECT_EQ("本地安装尚未完成或文件缺失。请连接更新服务器并完成一次更新后再启动。", RunToFailure(L""));
    EXPECT_NE(std::string::npos, install->Log().find("下载清单失败：连接失败(错误 ")) << install->Log();
    EXPECT_FALSE(install->Has(L"Skin\\Lobby\\frame.png"));
}

}  // namespace
