// A stand-in for Lobby.exe in the launcher's tests. It registers the lobby's window class
// "KivoLobby", appends how it was started to "LobbyStarts.txt" in its own folder, and ends.
//
//   --stay=MS     keep the window up for MS milliseconds (at most 120000) or until WM_CLOSE
//   --minimized   show the window minimised
//   --exit=N      end with exit code N (also taken from the environment: VORLO_FAKE_EXIT)
//
// Record, UTF-8, one block per start:
//   path=<full path of this program>
//   cmdline=<the command line as received>
//   arg=<each argument after the program name>
//   pid=<the process id>
//   end
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

namespace {

const UINT_PTR kStayTimer = 1;
const DWORD kLongestStay = 120000;

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), nullptr, 0, nullptr,
                                nullptr);
    std::string out(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), (int)text.size(), &out[0], n, nullptr, nullptr);
    return out;
}

void AppendRecord(const std::wstring& folder, const std::string& block)
{
    std::wstring path = folder + L"LobbyStarts.txt";
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, block.data(), (DWORD)block.size(), &written, nullptr);
    CloseHandle(file);
}

LRESULT CALLBACK LobbyWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (wParam == kStayTimer)
            DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int)
{
    wchar_t self[1024] = {};
    GetModuleFileNameW(nullptr, self, 1023);
    std::wstring folder = self;
    folder.erase(folder.rfind(L'\\') + 1);

    DWORD stay = 0;
    bool minimized = false;
    int exitCode = 0;
    wchar_t fromEnvironment[16] = {};
    if (GetEnvironmentVariableW(L"VORLO_FAKE_EXIT", fromEnvironment, 16) > 0)
        exitCode = _wtoi(fromEnvironment);
    std::string block = "path=" + Utf8(self) + "\ncmdline=" + Utf8(GetCommandLineW()) + "\n";
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; argv && i < count; ++i) {
        block += "arg=" + Utf8(argv[i]) + "\n";
        if (wcsncmp(argv[i], L"--stay=", 7) == 0)
            stay = wcstoul(argv[i] + 7, nullptr, 10);
        else if (wcscmp(argv[i], L"--minimized") == 0)
            minimized = true;
        else if (wcsncmp(argv[i], L"--exit=", 7) == 0)
            exitCode = _wtoi(argv[i] + 7);
    }
    if (argv)
        LocalFree(argv);
    block += "pid=" + std::to_string(GetCurrentProcessId()) + "\nend\n";

    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = LobbyWndProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"KivoLobby";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"KivoLobby", L"Fake lobby", WS_OVERLAPPEDWINDOW, 0, 0, 320,
                                  200, nullptr, nullptr, instance, nullptr);
    // Record only once the window exists, so that a test that sees the record finds it.
    AppendRecord(folder, block);
    if (window == nullptr || stay == 0)
        return exitCode;
    ShowWindow(window, minimized ? SW_SHOWMINNOACTIVE : SW_SHOWNOACTIVATE);
    SetTimer(window, kStayTimer, stay < kLongestStay ? stay : kLongestStay, nullptr);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return exitCode;
}
