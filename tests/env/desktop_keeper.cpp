// Keeps Wine's desktop process alive for the whole test run.
//
// Wine's desktop process ends when its desktop has had no windows for a while; the next program
// that opens a window then starts it again as its own child, and the new desktop process holds
// that program's output pipes open, so CTest waits for it long after the test has ended. A
// hidden top-level window owned by this program, started detached by scripts/wine-env.sh,
// keeps the desktop busy until the environment is stopped.
#include <windows.h>

static LRESULT CALLBACK KeeperProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = KeeperProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"KivoTestDesktopKeeper";
    if (!RegisterClassW(&windowClass))
        return 1;
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, windowClass.lpszClassName, L"", WS_POPUP,
                                  0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
    if (!window)
        return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}
