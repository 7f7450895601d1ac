/*
 * Runs the launcher in throwaway folders against local servers and lets tests see the results from
 * outside. An Installation copies the program into a scratch folder and points its INI files at a
 * server; Run drives it through ChildProcess, after which tests read files and server logs.
 * MakeTree and SetFaults write what the servers offer below WwwDir, so they come first. Ports are
 * read once from ports.ini, which must exist before the first call. winsock2.h stands ahead of the
 * other headers because windows.h would otherwise bring in the older winsock.h, which clashes.
 */
#include <winsock2.h>

#include "test_support.h"

#include <shlobj.h>
#include <tlhelp32.h>
#include <wincrypt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "MessagePump.h"
#include "vorlo_test_config.h"

namespace vt {

// The condition may be called many times, so it must bear repeating. Callers pass 0 for a single
// look and count on one try even then.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs)
{
    return kivo_test::PumpUntil(condition, timeoutMs);
}

// ---- files ---------------------------------------------------------------------------------

std::wstring Widen(const std::string& utf8)
{
    // MultiByteToWideChar reports an error for a length of 0, so empty text is answered here.
    if (utf8.empty())
        return std::wstring();
    // The first call measures and the second converts. With the length given, no terminator is
    // counted and a zero inside the text is converted like the rest. A Chinese character of three
    // bytes, for example, becomes one wchar_t.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), nullptr, 0);
    std::wstring out(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), &out[0], n);
    return out;
}

std::string Narrow(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    // Measured first, as in Widen. For CP_UTF8 the last two arguments have to be null, or the call
    // fails.
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0, nullptr,
                                nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), &out[0], n, nullptr, nullptr);
    return out;
}

static std::wstring FullPath(const std::wstring& path)
{
    wchar_t buffer[1024];
    DWORD n = GetFullPathNameW(path.c_str(), 1024, buffer, nullptr);
    // A result of 1024 or more is the size needed, not a length, and the buffer then holds no
    // path. In that case, as on failure, the path comes back unchanged.
    return n > 0 && n < 1024 ? std::wstring(buffer, n) : path;
}

std::wstring TestDir()
{
    // Zeroed and filled with at most 1023 characters, so the text stays terminated even if the
    // path is cut off.
    wchar_t self[1024] = {};
    GetModuleFileNameW(nullptr, self, 1023);
    std::wstring dir = self;
    // The + 1 keeps the backslash, so callers can append a name directly. Without a backslash,
    // npos + 1 wraps to 0 and the result is empty.
    return dir.substr(0, dir.rfind(L'\\') + 1);
}

std::wstring BinDir()
{
    return FullPath(TestDir() + L"..\\bin\\");
}

// Takes a file or a folder, with or without a backslash at the end; a path that does not exist
// counts as done. Nothing is reported, so a file still in use stays behind, and with it the
// folders above it.
void RemoveTree(const std::wstring& path)
{
    std::wstring base = path;
    if (!base.empty() && base.back() == L'\\')
        base.pop_back();
    DWORD attributes = GetFileAttributesW(base.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        // DeleteFileW refuses a read-only file, so the attributes are reset first.
        SetFileAttributesW(base.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(base.c_str());
        return;
    }
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((base + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            // These two entries lead back to the folder itself and to its parent; following them
            // would carry the deletion outside the tree.
            if (name != L"." && name != L"..")
                RemoveTree(base + L"\\" + name);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    // Works on an empty folder alone, hence after the children are gone and the search handle is
    // closed.
    RemoveDirectoryW(base.c_str());
}

// Returns an empty folder with a backslash at the end. The name may hold several levels, such as
// install\\startup\\x. A second call with the same name wipes what the first one's user put there.
std::wstring ScratchDir(const std::wstring& name)
{
    std::wstring dir = TestDir() + L"vorlo_scratch\\" + name + L"\\";
    RemoveTree(dir);
    SHCreateDirectoryExW(nullptr, dir.substr(0, dir.size() - 1).c_str(), nullptr);
    return dir;
}

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    size_t slash = path.rfind(L'\\');
    // Creates the parent folders too, so tests can write below folders that do not exist yet. An
    // existing folder gives an error code, which is ignored; a real failure shows when the file is
    // opened.
    if (slash != std::wstring::npos)
        SHCreateDirectoryExW(nullptr, path.substr(0, slash).c_str(), nullptr);
    // Share mode 0 makes this fail while another handle to the file is open. CREATE_ALWAYS
    // replaces earlier content.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // A short write counts as a failure.
    bool ok = WriteFile(file, bytes.data(), (DWORD)bytes.size(), &written, nullptr) &&
              written == bytes.size();
    CloseHandle(file);
    return ok;
}

// A file that cannot be opened reads as empty, like one of length zero. Polling code such as
// LobbyStarts relies on this before the file has been written.
std::string ReadBytes(const std::wstring& path)
{
    // Sharing for writing lets a log be read while a server still has it open for appending.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    // At the end of the file ReadFile succeeds with 0 bytes, so both conditions are needed to
    // leave the loop.
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void TouchLater(const std::wstring& path, int seconds)
{
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    FILETIME written;
    GetFileTime(file, nullptr, nullptr, &written);
    ULARGE_INTEGER t;
    t.LowPart = written.dwLowDateTime;
    t.HighPart = written.dwHighDateTime;
    // File times count in steps of 100 ns, so one second is 10000000 of them and 2 s add 20000000.
    // Adding to the joined 64-bit value carries from the low half into the high one.
    t.QuadPart += (ULONGLONG)seconds * 10000000ull;
    written.dwLowDateTime = t.LowPart;
    written.dwHighDateTime = t.HighPart;
    SetFileTime(file, nullptr, nullptr, &written);
    CloseHandle(file);
}

bool NonAsciiFileNamesWork()
{
    // -1 means not tried yet; the file is written once per process and the answer kept.
    static int works = -1;
    if (works < 0) {
        // The dot ends the second escape, which would otherwise take in further hex digits.
        std::wstring probe = TestDir() + L"vorlo_scratch\\\x4E2D\x6587.probe";
        SHCreateDirectoryExW(nullptr, (TestDir() + L"vorlo_scratch").c_str(), nullptr);
        works = WriteBytes(probe, "x") ? 1 : 0;
        DeleteFileW(probe.c_str());
    }
    return works == 1;
}

// ---- the host --------------------------------------------------------------------------------

std::string HostPath(const std::wstring& windowsPath)
{
    // Wine maps the host's root to drive Z:, and the build lives there.
    std::wstring path = FullPath(windowsPath);
    // Z:\\build\\test becomes /build/test. A path on another drive keeps its letter and so is no
    // path the host could open.
    if (path.size() >= 2 && (path[0] == L'Z' || path[0] == L'z') && path[1] == L':')
        path = path.substr(2);
    std::replace(path.begin(), path.end(), L'\\', L'/');
    return Narrow(path);
}

int RunHost(const std::vector<std::string>& argv)
{
    // Wine's ntdll runs a host program for its own tools (the browser, the menu builder).
    typedef LONG(WINAPI * SpawnFunction)(char* const argv[], int wait);
    // Looked up at run time because the ntdll of Windows itself has no such export; there RunHost
    // returns -1 instead of the program failing to load.
    static SpawnFunction spawn =
        (SpawnFunction)GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "__wine_unix_spawnvp");
    if (spawn == nullptr || argv.empty())
        return -1;
    // The function takes writable strings, so it gets copies. They are complete before the first
    // pointer is taken and unchanged afterwards, which keeps the pointers valid.
    std::vector<std::string> copies = argv;
    std::vector<char*> pointers;
    for (std::string& arg : copies)
        pointers.push_back(&arg[0]);
    pointers.push_back(nullptr);
    // The 1 asks to wait for the program's end. Sha256Of depends on it, as it reads the output
    // file right after the call.
    return (int)spawn(pointers.data(), 1);
}

// The interpreter and the scripts' folder come from the build's configuration header. Arguments
// reach a host program unchanged, so paths among them must have gone through HostPath.
int RunPeer(const std::string& script, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {VORLO_TEST_PYTHON,
                                     std::string(VORLO_TEST_PEERS_DIR) + "/" + script};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunHost(argv);
}

// ---- the fixture's servers ---------------------------------------------------------------------

const PeerPorts& Ports()
{
    // Filled on the first call and kept for the life of the process, so a later change of
    // ports.ini goes unnoticed. A port that is not in the file is 0.
    static PeerPorts ports = [] {
        PeerPorts p;
        std::wstring ini = TestDir() + L"vorlo_peers\\ports.ini";
        p.http = GetPrivateProfileIntW(L"Ports", L"Http", 0, ini.c_str());
        p.https = GetPrivateProfileIntW(L"Ports", L"Https", 0, ini.c_str());
        p.httpsUntrusted = GetPrivateProfileIntW(L"Ports", L"HttpsUntrusted", 0, ini.c_str());
        p.fault = GetPrivateProfileIntW(L"Ports", L"Fault", 0, ini.c_str());
        return p;
    }();
    return ports;
}

bool PeersRunning()
{
    // Looks at the recorded ports of two servers without connecting; the HTTPS ports are not
    // checked.
    return Ports().http != 0 && Ports().fault != 0;
}

std::wstring WwwDir()
{
    return TestDir() + L"vorlo_www\\";
}

static std::wstring UrlFolder(const std::wstring& folder)
{
    std::wstring path = folder;
    std::replace(path.begin(), path.end(), L'\\', L'/');
    return path + L"/";
}

std::wstring HttpBase(const std::wstring& folder)
{
    return L"http://127.0.0.1:" + std::to_wstring(Ports().http) + L"/" + UrlFolder(folder);
}

std::wstring FaultBase(const std::wstring& folder)
{
    return L"http://127.0.0.1:" + std::to_wstring(Ports().fault) + L"/" + UrlFolder(folder);
}

// A plain substring search that reads the whole file again at each call, so lines added since the
// last call are seen.
static std::vector<std::string> LinesContaining(const std::wstring& file, const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(ReadBytes(file));
    std::string line;
    while (std::getline(stream, line))
        if (line.find(text) != std::string::npos)
            lines.push_back(line);
    return lines;
}

// The log is shared by the tests, so the text should name something of the test's own, such as its
// folder with a slash.
std::vector<std::string> NginxRequests(const std::string& containing)
{
    return LinesContaining(TestDir() + L"vorlo_peers\\nginx\\access.log", containing);
}

std::vector<std::string> FaultRequests(const std::string& containing)
{
    return LinesContaining(TestDir() + L"vorlo_peers\\fault\\requests.log", containing);
}

bool TrustTestAuthority()
{
    std::string der = ReadBytes(TestDir() + L"vorlo_peers\\tls\\trusted-ca.der");
    if (der.empty())
        return false;
    // The root store of the current user can be opened without administrator rights.
    HCERTSTORE store = CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0,
                                     CERT_SYSTEM_STORE_CURRENT_USER, L"Root");
    if (store == nullptr)
        return false;
    // REPLACE_EXISTING lets this succeed again when an earlier run has already added the
    // certificate.
    BOOL added = CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, (const BYTE*)der.data(),
                                                  (DWORD)der.size(),
                                                  CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    CertCloseStore(store, 0);
    return added != FALSE;
}

int ClosedPort()
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    int found = 0;
    // Goes down from 18099 to 18080 and stops at the first port that refuses a connection. The
    // fixture's own ports are passed over even if their server is down. 0 means that none was
    // found, and the port found is not reserved.
    for (int port = 18099; port >= 18080 && found == 0; --port) {
        const PeerPorts& p = Ports();
        if (port == p.http || port == p.https || port == p.httpsUntrusted || port == p.fault)
            continue;
        SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons((u_short)port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A failed connection is the good case here: nothing listens on the port.
        if (connect(probe, (sockaddr*)&address, sizeof address) != 0)
            found = port;
        closesocket(probe);
    }
    return found;
}

void MakeTree(const std::wstring& folder, const std::map<std::wstring, std::string>& files,
              const std::vector<std::string>& makerArgs)
{
    // The files are first laid out in a scratch folder, then the script turns them into a tree
    // below WwwDir. A failed ASSERT leaves just this function, so the calling test goes on.
    std::wstring source = ScratchDir(L"tree_source\\" + folder);
    for (const auto& file : files)
        ASSERT_TRUE(WriteBytes(source + file.first, file.second)) << Narrow(file.first);
    std::vector<std::string> args = {HostPath(source), HostPath(WwwDir() + folder), "--clean"};
    args.insert(args.end(), makerArgs.begin(), makerArgs.end());
    ASSERT_EQ(0, RunPeer("make_update_tree.py", args)) << "update tree " << Narrow(folder);
}

void SetFaults(const std::wstring& folder, const std::string& json)
{
    ASSERT_TRUE(WriteBytes(WwwDir() + folder + L"\\faults.json", json));
}

std::string Sha256Of(const std::string& bytes)
{
    // Taken by the host's own tool, apart from the launcher's digest code.
    // Files of this process and call: test programs run side by side.
    static LONG calls = 0;
    std::wstring stem = TestDir() + L"vorlo_scratch\\sha_" + std::to_wstring(GetCurrentProcessId()) +
                        L"_" + std::to_wstring(InterlockedIncrement(&calls));
    std::wstring input = stem + L".bin";
    std::wstring output = stem + L".txt";
    WriteBytes(input, bytes);
    RunHost({"/bin/sh", "-c",
             "sha256sum '" + HostPath(input) + "' > '" + HostPath(output) + "'"});
    // sha256sum prints 64 lower-case hex digits, then the file name. If the tool could not run,
    // the output is empty and so is the digest.
    std::string digest = ReadBytes(output).substr(0, 64);
    DeleteFileW(input.c_str());
    DeleteFileW(output.c_str());
    return digest;
}

// ---- processes -------------------------------------------------------------------------------

ChildProcess::~ChildProcess()
{
    if (m_process) {
        // Ends a process that still runs, so a test left early by a failed ASSERT does not leave a
        // launcher or lobby behind to disturb the next one.
        if (WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT)
            TerminateProcess(m_process, 99);
        CloseHandle(m_process);
    }
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_process(other.m_process), m_id(other.m_id)
{
    // Emptied so that one object alone closes the handle and, if need be, ends the process.
    other.m_process = nullptr;
    other.m_id = 0;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept
{
    // The process held before moves into other and is ended when that object is destroyed, not
    // here.
    std::swap(m_process, other.m_process);
    std::swap(m_id, other.m_id);
    return *this;
}

bool ChildProcess::Start(const std::wstring& path, const std::wstring& arguments,
                         const std::wstring& directory)
{
    // The path is quoted as the first argument, while the arguments are appended as given. Tests
    // thus control each quote and backslash the program gets to see.
    std::wstring commandLine = L"\"" + path + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    // CreateProcessW may write into its command line, so it gets a buffer of its own with a
    // terminator.
    std::vector<wchar_t> writable(commandLine.begin(), commandLine.end());
    writable.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(path.c_str(), writable.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        directory.empty() ? nullptr : directory.c_str(), &startup, &info))
        return false;
    CloseHandle(info.hThread);
    // The object now owns this handle. While it is open, the exit code stays readable after the
    // process has ended and its id is not given to another process.
    m_process = info.hProcess;
    m_id = info.dwProcessId;
    return true;
}

// False means a time-out as well as a process that was not started. Wait(0) just asks whether it
// has ended.
bool ChildProcess::Wait(DWORD milliseconds)
{
    return m_process && WaitForSingleObject(m_process, milliseconds) == WAIT_OBJECT_0;
}

DWORD ChildProcess::ExitCode() const
{
    // This value stays if no process was started. For a running process Windows reports 259
    // (STILL_ACTIVE), so callers wait for the end first.
    DWORD code = 0xFFFFFFFF;
    if (m_process)
        GetExitCodeProcess(m_process, &code);
    return code;
}

void ChildProcess::Terminate()
{
    if (m_process && WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT) {
        TerminateProcess(m_process, 99);
        // TerminateProcess returns before the process is gone. Waiting up to 5 s gives it time to
        // let go of its files.
        WaitForSingleObject(m_process, 5000);
    }
}

namespace {

struct WindowSearch {
    DWORD processId;
    const wchar_t* className;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM context)
{
    WindowSearch* search = (WindowSearch*)context;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (owner == search->processId && wcscmp(name, search->className) == 0) {
        // FALSE stops the enumeration, so the first window of that process and class is taken,
        // visible or not.
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

HWND FindProcessWindow(DWORD processId, const wchar_t* className, DWORD timeoutMs)
{
    WindowSearch search = {processId, className, nullptr};
    WaitFor(
        [&] {
            EnumWindows(MatchWindow, (LPARAM)&search);
            return search.found != nullptr;
        },
        timeoutMs);
    return search.found;
}

// Looks at direct children only, and a null text matches any. The parent must not be null, since
// FindWindowExW would then search the top-level windows of the desktop.
HWND FindChild(HWND parent, const wchar_t* className, const wchar_t* text, DWORD timeoutMs)
{
    HWND child = nullptr;
    WaitFor(
        [&] {
            child = FindWindowExW(parent, nullptr, className, text);
            return child != nullptr;
        },
        timeoutMs);
    return child;
}

std::wstring WindowText(HWND window)
{
    DWORD_PTR length = 0;
    // GetWindowTextW does not fetch the text of a control in another process, so the messages are
    // sent directly. The limit of 2 s keeps a hung launcher from hanging the test.
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length))
        return std::wstring();
    // The zeros beyond the text guarantee a terminator, even if the text changes between the two
    // messages. A text of 5 characters gets a buffer of 7.
    std::vector<wchar_t> buffer(length + 2, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), (LPARAM)buffer.data(), SMTO_ABORTIFHUNG,
                        2000, &copied);
    return buffer.data();
}

bool WaitForWindowText(HWND window, const std::wstring& part, DWORD timeoutMs)
{
    return WaitFor([&] { return WindowText(window).find(part) != std::wstring::npos; }, timeoutMs);
}

BoxCloser::BoxCloser(DWORD processId) : m_processId(processId)
{
    // Must exist before the thread starts, because Poll may enter it at once.
    InitializeCriticalSection(&m_lock);
    m_thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
}

BoxCloser::~BoxCloser()
{
    // The order matters: tell the thread to stop, wait for it, and delete the lock when nobody
    // uses it any more.
    InterlockedExchange(&m_stop, 1);
    WaitForSingleObject(m_thread, 5000);
    CloseHandle(m_thread);
    DeleteCriticalSection(&m_lock);
}

DWORD WINAPI BoxCloser::Run(void* self)
{
    BoxCloser* closer = (BoxCloser*)self;
    // Exchanging 0 for 0 changes nothing and serves as an atomic read of the flag the destructor
    // sets from another thread.
    auto stopped = [closer] { return InterlockedCompareExchange(&closer->m_stop, 0, 0) != 0; };
    while (!stopped()) {
        closer->Poll();
        WaitFor(stopped, 30);  // look again every 30 ms until stopped
    }
    return 0;
}

namespace {

struct BoxSearch {
    DWORD processId;
    std::vector<HWND> boxes;
};

BOOL CALLBACK CollectBox(HWND window, LPARAM context)
{
    BoxSearch* search = (BoxSearch*)context;
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    // #32770 is the window class of dialogs, message boxes included. One not yet shown is left for
    // a later round, when its texts are in place.
    if (owner == search->processId && wcscmp(name, L"#32770") == 0 && IsWindowVisible(window))
        search->boxes.push_back(window);
    return TRUE;
}

BOOL CALLBACK LongestStatic(HWND child, LPARAM context)
{
    std::wstring* text = (std::wstring*)context;
    wchar_t name[16] = {};
    GetClassNameW(child, name, 16);
    if (_wcsicmp(name, L"Static") == 0) {
        std::wstring candidate = WindowText(child);
        // A message box can have a static control for its icon besides the one for its message;
        // the longer text is taken as the message.
        if (candidate.size() > text->size())
            *text = candidate;
    }
    return TRUE;
}

}  // namespace

void BoxCloser::Poll()
{
    BoxSearch search = {m_processId, {}};
    EnumWindows(CollectBox, (LPARAM)&search);
    for (HWND box : search.boxes) {
        EnterCriticalSection(&m_lock);
        // A box can still be open at the next round, as the click is only posted. Without this
        // list it would be recorded twice.
        bool seen = std::find(m_seen.begin(), m_seen.end(), box) != m_seen.end();
        LeaveCriticalSection(&m_lock);
        if (seen)
            continue;
        Box record;
        // Owner and texts are read before the click is posted, since the box goes away with it.
        record.owner = GetWindow(box, GW_OWNER);
        record.caption = WindowText(box);
        EnumChildWindows(box, LongestStatic, (LPARAM)&record.text);
        // What the OK button sends when it is clicked.
        HWND ok = GetDlgItem(box, IDOK);
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)ok);
        // Held for the lists alone and not while reading texts, which can take seconds if the
        // launcher hangs; Boxes would have to wait as long.
        EnterCriticalSection(&m_lock);
        m_seen.push_back(box);
        m_boxes.push_back(record);
        LeaveCriticalSection(&m_lock);
    }
}

std::vector<BoxCloser::Box> BoxCloser::Boxes()
{
    EnterCriticalSection(&m_lock);
    // Callers get a copy, so they can go through it while the thread adds more.
    std::vector<Box> copy = m_boxes;
    LeaveCriticalSection(&m_lock);
    return copy;
}

bool BoxCloser::WaitForBoxes(size_t count, DWORD timeoutMs)
{
    return WaitFor([&] { return Boxes().size() >= count; }, timeoutMs);
}

MessageSink::MessageSink()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VorloTestMessageSink";
    // For a second sink in the same process this fails because the class is already there, and the
    // window is made from the first registration.
    RegisterClassW(&windowClass);
    m_window = CreateWindowExW(0, L"VorloTestMessageSink", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    // Messages that arrive during creation find no sink and go to DefWindowProcW. As the window
    // keeps this address, the sink must stay where it is.
    SetWindowLongPtrW(m_window, GWLP_USERDATA, (LONG_PTR)this);
}

MessageSink::~MessageSink()
{
    // Status messages still waiting own their text, which Proc frees; destroying the window first
    // would lose them.
    Pump();
    DestroyWindow(m_window);
}

void MessageSink::Pump()
{
    MSG message;
    // The null window takes in all messages of this thread, not just the sink's. It has to be the
    // thread that made the sink, because a window's messages go to that one.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

int MessageSink::WaitForResult(DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (results.empty() && GetTickCount() - start < timeoutMs) {
        // Wakes on a message, or after 50 ms to look at the clock. Of several results the last is
        // returned, and -1 if none came in time.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        Pump();
    }
    return results.empty() ? -1 : results.back();
}

LRESULT CALLBACK MessageSink::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MessageSink* sink = (MessageSink*)GetWindowLongPtrW(window, GWLP_USERDATA);
    // The numbers are an agreement with the sender: WM_APP + 1 brings a text, + 2 a progress value
    // and + 3 a result. The text was allocated with new[] and belongs to the receiver, hence the
    // delete[].
    if (sink && message == WM_APP + 1) {
        wchar_t* text = (wchar_t*)lParam;
        sink->statuses.push_back(text ? text : L"");
        delete[] text;
        return 0;
    }
    if (sink && message == WM_APP + 2) {
        sink->progress.push_back((int)wParam);
        return 0;
    }
    if (sink && message == WM_APP + 3) {
        sink->results.push_back((int)wParam);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The folder is not touched. The test decides the answer, and the list shows whether and for which
// folders it was asked.
bool FakeRights::CanWriteFolder(const std::wstring& folder)
{
    probedFolders.push_back(folder);
    return writable;
}

static bool StartPlain(const std::wstring& file, const std::wstring& parameters,
                       const std::wstring& directory, HANDLE* process)
{
    std::wstring commandLine = L"\"" + file + L"\" " + parameters;
    std::vector<wchar_t> writable(commandLine.begin(), commandLine.end());
    writable.push_back(L'\0');
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    if (!CreateProcessW(file.c_str(), writable.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        directory.empty() ? nullptr : directory.c_str(), &startup, &info))
        return false;
    CloseHandle(info.hThread);
    // A caller that passes a pointer gets the handle and has to close it; otherwise it is closed
    // here and the process runs on.
    if (process)
        *process = info.hProcess;
    else
        CloseHandle(info.hProcess);
    return true;
}

BOOL FakeRights::RunShellExecuteEx(SHELLEXECUTEINFOW* info)
{
    // Recorded before the refusal, so a test can see what was asked for even if nothing was
    // started. Null strings are stored as empty.
    calls.push_back({info->lpVerb ? info->lpVerb : L"", info->lpFile ? info->lpFile : L"",
                     info->lpParameters ? info->lpParameters : L"",
                     info->lpDirectory ? info->lpDirectory : L""});
    if (refuseElevation) {
        // The same error that ShellExecuteExW gives when the user declines the elevation prompt.
        SetLastError(ERROR_CANCELLED);
        return FALSE;
    }
    HANDLE process = nullptr;
    // The verb is recorded but not acted on, so the program starts with the test's own rights and
    // no prompt. As with the real call, the process handle is handed out only if the mask asks for
    // it.
    if (!StartPlain(calls.back().file, calls.back().parameters, calls.back().directory,
                    (info->fMask & SEE_MASK_NOCLOSEPROCESS) ? &process : nullptr))
        return FALSE;
    info->hProcess = process;
    info->hInstApp = (HINSTANCE)42;
    return TRUE;
}

HINSTANCE FakeRights::RunShellExecute(HWND, const wchar_t* verb, const wchar_t* file,
                                      const wchar_t* parameters, const wchar_t* directory, int)
{
    calls.push_back({verb ? verb : L"", file ? file : L"", parameters ? parameters : L"",
                     directory ? directory : L""});
    if (refuseElevation)
        return (HINSTANCE)SE_ERR_ACCESSDENIED;
    if (!StartPlain(calls.back().file, calls.back().parameters, calls.back().directory, nullptr))
        return (HINSTANCE)SE_ERR_FNF;
    // ShellExecuteW reports success with a value above 32, so 42 passes, while the two SE_ERR
    // values above are below that.
    return (HINSTANCE)42;
}

// ---- an installation of the launcher -----------------------------------------------------------

static void CopyInto(const std::wstring& from, const std::wstring& to)
{
    // In a void function of its own because ASSERT_TRUE contains a return, which the constructor
    // of Installation could not use. FALSE lets the copy replace an existing file.
    ASSERT_TRUE(CopyFileW(from.c_str(), to.c_str(), FALSE))
        << Narrow(from) << " -> " << Narrow(to) << " error " << GetLastError();
}

Installation::Installation(const std::wstring& name, bool withLauncher)
    : m_dir(ScratchDir(L"install\\" + name))
{
    if (!withLauncher)
        return;
    CopyInto(BinDir() + L"Vorlo.exe", m_dir + L"Vorlo.exe");
    // The runtime DLLs Vorlo.exe imports, as the build found them with objdump.
    std::istringstream list(ReadBytes(TestDir() + L"vorlo_runtime.txt"));
    std::string dll;
    while (std::getline(list, dll)) {
        // getline splits at the line feed alone, so a list with CRLF line ends would leave a
        // carriage return in each DLL name.
        if (!dll.empty() && dll.back() == '\r')
            dll.pop_back();
        if (!dll.empty())
            CopyInto(BinDir() + Widen(dll), m_dir + Widen(dll));
    }
}

void Installation::Put(const std::wstring& relative, const std::string& bytes) const
{
    ASSERT_TRUE(WriteBytes(m_dir + relative, bytes)) << Narrow(relative);
}

std::string Installation::Get(const std::wstring& relative) const
{
    return ReadBytes(m_dir + relative);
}

bool Installation::Has(const std::wstring& relative) const
{
    return Exists(m_dir + relative);
}

void Installation::AddFakeLobby() const
{
    CopyInto(TestDir() + L"vorlo_fake_lobby.exe", m_dir + L"Lobby.exe");
}

void Installation::SetUpdateUrl(const std::wstring& url) const
{
    // The path has to be a full one: a bare file name would send the write to the Windows folder.
    WritePrivateProfileStringW(L"Update", L"Url", url.c_str(), Path(L"ClientConnection.ini").c_str());
}

void Installation::SetDefaultUrl(const std::wstring& url) const
{
    SetSetting(L"Update", L"DefaultUrl", url.c_str());
}

void Installation::SetSetting(const wchar_t* section, const wchar_t* key, const wchar_t* value) const
{
    WritePrivateProfileStringW(section, key, value, Path(L"Launcher.ini").c_str());
}

// Sets both addresses, the one in ClientConnection.ini and the default in Launcher.ini, so the
// launcher reaches the same server whichever it takes.
void Installation::UseServer(const std::wstring& base) const
{
    SetUpdateUrl(base);
    SetDefaultUrl(base);
}

bool Installation::Start(ChildProcess& process, const std::wstring& arguments) const
{
    return process.Start(Path(L"Vorlo.exe"), arguments, m_dir);
}

// Returns the launcher's exit code, -1 after a time-out and -2 if it could not be started. A
// message box is not answered here and would run into the time-out unless a BoxCloser is at work.
int Installation::Run(const std::wstring& arguments, DWORD timeoutMs) const
{
    lastFailure.clear();
    ChildProcess process;
    if (!Start(process, arguments))
        return -2;
    DWORD start = GetTickCount();
    while (!process.Wait(50)) {
        if (GetTickCount() - start >= timeoutMs) {
            process.Terminate();
            return -1;
        }
        HWND window = FindProcessWindow(process.Id(), L"VorloLauncherWnd", 0);
        HWND retry = window ? FindWindowExW(window, nullptr, L"Button", L"再次重试") : nullptr;
        // An enabled retry button means that the update failed and the launcher waits for the
        // player. Its status text is kept in lastFailure and the window closed, so the run ends
        // early. Once a text is kept, no further close is posted.
        if (retry && IsWindowEnabled(retry) && lastFailure.empty()) {
            lastFailure = WindowText(FindWindowExW(window, nullptr, L"Static", nullptr));
            PostMessageW(window, WM_CLOSE, 0, 0);
        }
    }
    return (int)process.ExitCode();
}

std::vector<LobbyStart> Installation::LobbyStarts() const
{
    std::vector<LobbyStart> starts;
    std::istringstream stream(Get(L"LobbyStarts.txt"));
    std::string line;
    LobbyStart current;
    while (std::getline(stream, line)) {
        // A record is a run of lines: pid=12, path=..., cmdline=..., one arg= line per argument,
        // and end. An empty argument is the bare line arg= and is kept as an empty string.
        if (line.compare(0, 4, "pid=") == 0)
            current.processId = (DWORD)strtoul(line.c_str() + 4, nullptr, 10);
        else if (line.compare(0, 5, "path=") == 0)
            current.path = Widen(line.substr(5));
        else if (line.compare(0, 8, "cmdline=") == 0)
            current.commandLine = Widen(line.substr(8));
        else if (line.compare(0, 4, "arg=") == 0)
            current.args.push_back(Widen(line.substr(4)));
        else if (line == "end") {
            // Added at its end line alone, so a record still being written is left out and appears
            // in a later call.
            starts.push_back(current);
            current = LobbyStart();
        }
    }
    return starts;
}

bool Installation::WaitForLobbyStarts(size_t count, DWORD timeoutMs) const
{
    return WaitFor([&] { return LobbyStarts().size() >= count; }, timeoutMs);
}

namespace {

// The processes that run the program (full path, any case).
std::vector<DWORD> ProcessesOf(const std::wstring& program)
{
    std::vector<DWORD> found;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return found;
    PROCESSENTRY32W entry = {};
    // Process32FirstW fails unless this size is set.
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        // A process that may not be opened is passed over. The snapshot gives just the file name,
        // so the full path has to come from the process itself.
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (process == nullptr)
            continue;
        wchar_t image[1024];
        // Goes in as the room in the buffer and comes back as the length of the path.
        DWORD size = 1024;
        if (QueryFullProcessImageNameW(process, 0, image, &size) &&
            _wcsicmp(std::wstring(image, size).c_str(), program.c_str()) == 0)
            found.push_back(entry.th32ProcessID);
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return found;
}

}  // namespace

std::vector<LobbyStart> Installation::SettledLobbyStarts(DWORD timeoutMs) const
{
    std::vector<LobbyStart> starts;
    // The running ones first: one that ends in between has recorded by then.
    WaitFor(
        [&] {
            std::vector<DWORD> running = ProcessesOf(Path(L"Lobby.exe"));
            starts = LobbyStarts();
            // Settled means that each running lobby of this folder has its record. With none
            // running, the first look is enough; after a time-out the last list read is returned.
            // Call it when the launcher has ended, since one still at work could start a lobby
            // later.
            for (DWORD id : running)
                if (std::none_of(starts.begin(), starts.end(),
                                 [id](const LobbyStart& start) { return start.processId == id; }))
                    return false;
            return true;
        },
        timeoutMs);
    return starts;
}

bool Installation::IsRunning(const std::wstring& relative) const
{
    // Compares full paths, so a program of the same name in another folder does not count.
    return !ProcessesOf(Path(relative)).empty();
}

std::string Installation::Log() const
{
    return Get(L"LauncherLog.txt");
}

}  // namespace vt
