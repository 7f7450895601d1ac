// Helpers of the launcher's tests: files and scratch folders, the host's programs (Python
// peers, ImageMagick) run from inside Wine, the loopback servers of the fixture, child
// processes, and the message boxes a launcher shows.
#pragma once

#include <windows.h>

#include "rights_broker.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vt {

// ---- waiting -----------------------------------------------------------------------------------
// Waits until the condition holds or the time is up, dispatching this thread's messages
// meanwhile (kivo_test::PumpUntil); whether the condition holds.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs);

// ---- files ---------------------------------------------------------------------------------
std::wstring TestDir();   // folder of the test programs, with a trailing backslash
std::wstring BinDir();    // folder of the built programs (Vorlo.exe), with a trailing backslash
// A fresh, empty folder TestDir()\vorlo_scratch\<name>\ (deleted first when it exists).
std::wstring ScratchDir(const std::wstring& name);
void RemoveTree(const std::wstring& path);
bool WriteBytes(const std::wstring& path, const std::string& bytes);  // creates parent folders
std::string ReadBytes(const std::wstring& path);
bool Exists(const std::wstring& path);
std::wstring Widen(const std::string& utf8);
std::string Narrow(const std::wstring& text);  // UTF-8
// Sets a file's last-write time forward by the given seconds.
void TouchLater(const std::wstring& path, int seconds);

// Whether this Wine environment can create files with non-ASCII names (it cannot when the
// host locale it runs with does not exist: host file names are then not UTF-8).
bool NonAsciiFileNamesWork();

// ---- the host --------------------------------------------------------------------------------
// A Windows path of the Z: drive as the host's path.
std::string HostPath(const std::wstring& windowsPath);
// Runs a host program and waits for it; its exit status, or -1 when it cannot be run.
int RunHost(const std::vector<std::string>& argv);
// Runs one of the Python peers of tests/peers with the host's python3.
int RunPeer(const std::string& script, const std::vector<std::string>& args);

// ---- the fixture's servers ---------------------------------------------------------------------
struct PeerPorts {
    int http = 0, https = 0, httpsUntrusted = 0, fault = 0;
};
const PeerPorts& Ports();  // read from vorlo_peers\ports.ini; zeros when the fixture is absent
bool PeersRunning();
std::wstring WwwDir();     // document root of nginx and the fault server, with backslash
std::wstring HttpBase(const std::wstring& folder);   // http://127.0.0.1:<http>/<folder>/
std::wstring FaultBase(const std::wstring& folder);  // the same tree through the fault server
// Request lines of nginx's access log and the fault server's log that contain the text.
std::vector<std::string> NginxRequests(const std::string& containing);
std::vector<std::string> FaultRequests(const std::string& containing);

// Adds the fixture's "trusted" test authority to the current user's Root store of this
// Wine prefix (so that WinINet accepts the https server); true when it is there.
bool TrustTestAuthority();
// A port of the launcher tests' range on which nothing listens (a refused connection).
int ClosedPort();

// An update tree made by tests/peers/make_update_tree.py under WwwDir()\<folder>\ from the
// given files (relative path -> bytes). makerArgs go to the maker as they are.
void MakeTree(const std::wstring& folder, const std::map<std::wstring, std::string>& files,
              const std::vector<std::string>& makerArgs = {});
// Puts a faults.json into WwwDir()\<folder>\ for the fault server.
void SetFaults(const std::wstring& folder, const std::string& json);
std::string Sha256Of(const std::string& bytes);

// ---- processes -------------------------------------------------------------------------------
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;

    // CreateProcessW of the program with the command line "<path>" <arguments>.
    bool Start(const std::wstring& path, const std::wstring& arguments,
               const std::wstring& directory);
    // True when the process ended within the time.
    bool Wait(DWORD milliseconds);
    DWORD ExitCode() const;
    DWORD Id() const { return m_id; }
    HANDLE Handle() const { return m_process; }
    void Terminate();

private:
    HANDLE m_process = nullptr;
    DWORD m_id = 0;
};

// A top-level window of the class belonging to the process, waiting up to the time for it.
HWND FindProcessWindow(DWORD processId, const wchar_t* className, DWORD timeoutMs);
// A child window of the class (and text, when given), waiting up to the time for it.
HWND FindChild(HWND parent, const wchar_t* className, const wchar_t* text, DWORD timeoutMs);
std::wstring WindowText(HWND window);
// Waits until the window's text contains the given text.
bool WaitForWindowText(HWND window, const std::wstring& part, DWORD timeoutMs);

// Closes the message boxes ("#32770" windows) of one process as a user would (the OK
// button), on a thread of its own, and keeps what they said.
class BoxCloser {
public:
    explicit BoxCloser(DWORD processId);
    ~BoxCloser();
    struct Box {
        HWND owner;
        std::wstring caption;
        std::wstring text;
    };
    std::vector<Box> Boxes();
    // Waits until at least `count` boxes were closed.
    bool WaitForBoxes(size_t count, DWORD timeoutMs);

private:
    static DWORD WINAPI Run(void* self);
    void Poll();
    DWORD m_processId;
    HANDLE m_thread = nullptr;
    volatile LONG m_stop = 0;
    CRITICAL_SECTION m_lock;
    std::vector<Box> m_boxes;
    std::vector<HWND> m_seen;
};

// A hidden window that collects what the update worker posts to the progress window (status
// texts, progress, results), for tests that run the worker's parts without the real window.
class MessageSink {
public:
    MessageSink();
    ~MessageSink();
    HWND Window() const { return m_window; }
    // Dispatches what is queued for this thread's windows.
    void Pump();
    // Pumps until a result arrives or the time is up; the result, or -1.
    int WaitForResult(DWORD timeoutMs);
    std::vector<std::wstring> statuses;
    std::vector<int> progress;
    std::vector<int> results;

private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
    HWND m_window = nullptr;
};

// Rights as a test wants them. "runas" is carried out as a plain start of the same program
// with the same parameters (Wine elevates nothing), or refused as a user would refuse it.
class FakeRights : public IRightsBroker {
public:
    bool writable = true;           // what the write probe says
    bool refuseElevation = false;   // the user answers no
    struct Call {
        std::wstring verb, file, parameters, directory;
    };
    std::vector<Call> calls;
    std::vector<std::wstring> probedFolders;

    bool CanWriteFolder(const std::wstring& folder) override;
    BOOL RunShellExecuteEx(SHELLEXECUTEINFOW* info) override;
    HINSTANCE RunShellExecute(HWND owner, const wchar_t* verb, const wchar_t* file,
                              const wchar_t* parameters, const wchar_t* directory,
                              int show) override;
};

// ---- an installation of the launcher -----------------------------------------------------------
struct LobbyStart {
    DWORD processId = 0;
    std::wstring path;
    std::wstring commandLine;
    std::vector<std::wstring> args;
};

class Installation {
public:
    // A scratch folder with a copy of Vorlo.exe and the runtime DLLs it imports.
    explicit Installation(const std::wstring& name, bool withLauncher = true);
    const std::wstring& Dir() const { return m_dir; }
    std::wstring Path(const std::wstring& relative) const { return m_dir + relative; }
    void Put(const std::wstring& relative, const std::string& bytes) const;
    std::string Get(const std::wstring& relative) const;
    bool Has(const std::wstring& relative) const;

    void AddFakeLobby() const;                        // the stand-in as Lobby.exe
    void SetUpdateUrl(const std::wstring& url) const;  // ClientConnection.ini [Update] Url
    void SetDefaultUrl(const std::wstring& url) const; // Launcher.ini [Update] DefaultUrl
    void SetSetting(const wchar_t* section, const wchar_t* key, const wchar_t* value) const;
    // Points both addresses at the given base (the usual set-up of an update test).
    void UseServer(const std::wstring& base) const;

    bool Start(ChildProcess& process, const std::wstring& arguments) const;
    // Runs Vorlo.exe to its end; the exit code, or -1 when it did not end within the time.
    // A launcher that fails and waits for the user (retry enabled) is closed as a user
    // would close it, and its status text kept in lastFailure.
    int Run(const std::wstring& arguments, DWORD timeoutMs = 30000) const;
    mutable std::wstring lastFailure;

    std::vector<LobbyStart> LobbyStarts() const;
    // Waits until the stand-in lobby has recorded at least `count` starts.
    bool WaitForLobbyStarts(size_t count, DWORD timeoutMs) const;
    // The starts once every running stand-in of this folder has recorded its own: taken after
    // a launcher has ended, these are all the starts it made (a lobby it started has either
    // ended, after recording, or still runs and records before long).
    std::vector<LobbyStart> SettledLobbyStarts(DWORD timeoutMs = 10000) const;
    // Whether a process runs the program of this folder.
    bool IsRunning(const std::wstring& relative) const;
    std::string Log() const;

private:
    std::wstring m_dir;
};

}  // namespace vt
