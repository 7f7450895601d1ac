/*
 * Shows the progress window and steers the update task from the UI thread. CreateLauncherWindow
 * puts the window, its controls and its drawing objects into g_launcher; StartUpdateTask then
 * resets the run's state and starts the worker, so the window has to exist first. The worker's
 * messages arrive in LauncherWndProc, which stores the progress, changes the status text and hands
 * the result to HandleUpdateResult. Cancelling runs the other way, through the flag in g_launcher
 * that the worker polls.
 */
#include "progress_window.h"

#include <process.h>

#include <vector>

#include "launcher_state.h"
#include "result_actions.h"
#include "text_util.h"
#include "update_worker.h"
#include "window_layout.h"
#include "../res/resource.h"

const wchar_t kLauncherWindowClass[] = L"VorloLauncherWnd";

static UpdateThreadRoutine g_updateRoutine = UpdateThreadProc;

// Null brings back UpdateThreadProc. The routine is read when StartUpdateTask starts a thread, so
// a change affects the next run and leaves a running one alone.
void SetUpdateThreadRoutine(UpdateThreadRoutine routine)
{
    g_updateRoutine = routine ? routine : UpdateThreadProc;
}

namespace {

const DWORD kWindowStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// The parent is g_launcher.window, so that field must be set before the first control is made. For
// a child window the menu parameter carries the control id, which returns in the low word of
// WM_COMMAND.
HWND CreateControl(HINSTANCE instance, const wchar_t* className, const wchar_t* text,
                   DWORD style, int id, const RECT& place)
{
    return CreateWindowExW(0, className, text, style, place.left, place.top,
                           place.right - place.left, place.bottom - place.top, g_launcher.window,
                           (HMENU)(INT_PTR)id, instance, nullptr);
}

// After a failure the window closes at once with exit code 1. During a run it stays open and only
// asks the worker to stop, because the worker's messages still need a receiver.
void HandleClose(HWND window)
{
    if (g_launcher.finished) {
        g_launcher.exitCode = 1;
        DestroyWindow(window);
        return;
    }
    // Further closes while a cancel is pending change nothing.
    if (IsCancelRequested())
        return;
    RequestCancel();
    EnableWindow(g_launcher.cancelButton, FALSE);
    SetWindowTextW(g_launcher.statusText, L"正在取消...");
}

}  // namespace

bool CreateLauncherWindow(HINSTANCE instance)
{
    // The class has no background brush, so Windows erases nothing and DrawLauncherWindow has to
    // cover the whole client area.
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = LauncherWndProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = (HICON)LoadImageW(instance, MAKEINTRESOURCEW(IDI_LAUNCHER), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXICON),
                                          GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR);
    windowClass.hIconSm = (HICON)LoadImageW(instance, MAKEINTRESOURCEW(IDI_LAUNCHER), IMAGE_ICON,
                                            GetSystemMetrics(SM_CXSMICON),
                                            GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kLauncherWindowClass;
    if (!RegisterClassExW(&windowClass))
        return false;

    HDC screen = GetDC(nullptr);
    if (screen) {
        // The layout depends on this value, so it is read before ComputeLayout; without a screen
        // DC the field keeps what it had.
        g_launcher.dpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    LauncherLayout layout = ComputeLayout(g_launcher.dpi);

    // The layout gives the client size. AdjustWindowRect adds caption and borders for the style
    // used at creation; with a different style the client area would no longer match the layout.
    RECT frame = {0, 0, layout.client.cx, layout.client.cy};
    AdjustWindowRect(&frame, kWindowStyle, FALSE);
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    const wchar_t* caption =
        IsGameMode() ? L"Vorlo游戏 - 游戏下载" : L"Vorlo游戏 - 客户端更新";
    g_launcher.window = CreateWindowExW(0, kLauncherWindowClass, caption, kWindowStyle, x, y,
                                        width, height, nullptr, nullptr, instance, nullptr);
    if (g_launcher.window == nullptr)
        return false;

    // Brush and font must exist before the window is shown, since UpdateWindow paints immediately.
    g_launcher.banner = LoadBitmapW(instance, MAKEINTRESOURCEW(IDB_BANNER));
    g_launcher.backgroundBrush = CreateSolidBrush(kBackgroundColour);
    g_launcher.font = CreateFontW(layout.fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                  DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                  CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                  L"Microsoft YaHei");

    g_launcher.statusText =
        CreateControl(instance, L"STATIC", L"正在启动...",
                      WS_CHILD | WS_VISIBLE | SS_OWNERDRAW | SS_ENDELLIPSIS | SS_NOPREFIX, 0,
                      layout.statusText);
    g_launcher.retryButton =
        CreateControl(instance, L"BUTTON", L"再次重试",
                      WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_TABSTOP, IDC_RETRY_BUTTON,
                      layout.retryButton);
    g_launcher.cancelButton =
        CreateControl(instance, L"BUTTON", L"取消更新", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                      IDC_CANCEL_BUTTON, layout.cancelButton);
    for (HWND control : {g_launcher.statusText, g_launcher.retryButton, g_launcher.cancelButton})
        SendMessageW(control, WM_SETFONT, (WPARAM)g_launcher.font, TRUE);

    ShowWindow(g_launcher.window, SW_SHOWNORMAL);
    UpdateWindow(g_launcher.window);
    return true;
}

// Also serves the retry button, so it clears what an earlier run left behind. The resets come
// before the thread starts: a cancel flag still set from the last run would reach the new worker.
void StartUpdateTask()
{
    g_launcher.lastError.clear();
    g_launcher.finished = false;
    g_launcher.upToDate = false;
    ClearCancel();
    g_launcher.progressPermille = 0;
    InvalidateRect(g_launcher.window, nullptr, FALSE);
    SetWindowTextW(g_launcher.statusText, L"正在检查更新...");
    EnableWindow(g_launcher.cancelButton, TRUE);
    // The focus moves before the retry button is disabled, because a disabled control that holds
    // the focus would swallow keyboard input.
    SetFocus(g_launcher.cancelButton);
    EnableWindow(g_launcher.retryButton, FALSE);

    uintptr_t thread = _beginthreadex(nullptr, 0, g_updateRoutine, nullptr, 0, nullptr);
    if (thread != 0) {
        // The thread runs on without its handle; its outcome arrives as WM_LAUNCHER_RESULT.
        CloseHandle((HANDLE)thread);
        return;
    }
    // With no worker there will be no result message, so the failed state is set here. It lets the
    // retry button work and lets a close destroy the window.
    g_launcher.finished = true;
    SetWindowTextW(g_launcher.statusText, L"无法启动更新任务，请重试。");
    EnableWindow(g_launcher.retryButton, TRUE);
    EnableWindow(g_launcher.cancelButton, TRUE);
    SetFocus(g_launcher.retryButton);
}

void DrawLauncherWindow(HDC dc, const RECT& client)
{
    FillRect(dc, &client, g_launcher.backgroundBrush);
    if (g_launcher.banner) {
        BITMAP picture = {};
        GetObjectW(g_launcher.banner, sizeof picture, &picture);
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ previous = SelectObject(source, g_launcher.banner);
        StretchBlt(dc, 0, 0, client.right - client.left, client.bottom - client.top, source, 0, 0,
                   picture.bmWidth, picture.bmHeight, SRCCOPY);
        // The banner is taken out of the memory DC before that DC is deleted, so it can be
        // selected again at the next paint.
        SelectObject(source, previous);
        DeleteDC(source);
    }

    LauncherLayout layout = ComputeLayout(g_launcher.dpi);
    RECT bar = layout.progressBar;
    FillRect(dc, &bar, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &bar, GetSysColorBrush(COLOR_BTNSHADOW));
    InflateRect(&bar, -1, -1);
    RECT filled = bar;
    // The fill is a share of the bar inside its one-pixel frame: 400 pixels at 455 per mille give
    // 182. The text below divides by ten and drops the rest, so it shows 45%.
    filled.right = bar.left + MulDiv(bar.right - bar.left, g_launcher.progressPermille, 1000);
    HBRUSH barBrush = CreateSolidBrush(kBarColour);
    FillRect(dc, &filled, barBrush);
    DeleteObject(barBrush);

    std::wstring percent = FormatText(32, L"完成 %d%%", g_launcher.progressPermille / 10);
    HGDIOBJ previousFont = SelectObject(dc, g_launcher.font);
    SetTextColor(dc, kTextColour);
    SetBkMode(dc, TRANSPARENT);
    RECT place = layout.percentText;
    DrawTextW(dc, percent.c_str(), -1, &place, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previousFont);
}

// Splits the text at CR and LF and shortens each line to the width. A CR LF pair yields an empty
// piece between its two characters, which is skipped, so blank lines vanish too; empty text gives
// an empty list.
std::vector<std::wstring> StatusLines(HDC dc, const std::wstring& text, int width)
{
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        // A line with a backslash is taken for a path and cut in the middle, which keeps the file
        // name visible; other lines lose their end.
        UINT ellipsis = line.find(L'\\') != std::wstring::npos ? DT_PATH_ELLIPSIS : DT_END_ELLIPSIS;
        // DT_MODIFYSTRING writes the cut line back, with up to four characters more.
        std::vector<wchar_t> buffer(line.begin(), line.end());
        buffer.resize(line.size() + 5, L'\0');
        RECT place = {0, 0, width, 0x4000};
        DrawTextW(dc, buffer.data(), (int)line.size(), &place,
                  DT_CALCRECT | DT_MODIFYSTRING | DT_SINGLELINE | DT_NOPREFIX | ellipsis);
        // Copies up to the first NUL, so a shortened line leaves the buffer's remainder behind.
        lines.push_back(buffer.data());
    }
    return lines;
}

void DrawStatusText(HDC dc, const RECT& box, const std::wstring& text)
{
    FillRect(dc, &box, g_launcher.backgroundBrush);
    HGDIOBJ previousFont = SelectObject(dc, g_launcher.font);
    SetTextColor(dc, kTextColour);
    SetBkMode(dc, TRANSPARENT);
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    int lineHeight = metrics.tmHeight > 0 ? metrics.tmHeight : 1;
    int top = box.top;
    for (const std::wstring& line : StatusLines(dc, text, box.right - box.left)) {
        // The first line is drawn even in a box too low for it; later ones must fit completely. In
        // a box 40 high with lines of 16, two are drawn, as a third would end at 48.
        if (top > box.top && top + lineHeight > box.bottom)
            break;
        RECT row = {box.left, top, box.right, top + lineHeight};
        DrawTextW(dc, line.c_str(), -1, &row, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP);
        top += lineHeight;
    }
    SelectObject(dc, previousFont);
}

void PaintProgress(HWND window)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT client;
    GetClientRect(window, &client);
    DrawLauncherWindow(dc, client);
    EndPaint(window, &paint);
}

LRESULT CALLBACK LauncherWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_PAINT:
        PaintProgress(window);
        return 0;
    case WM_CLOSE:
        HandleClose(window);
        return 0;
    case WM_COMMAND:
        // Zero in the high word is a button click (BN_CLICKED).
        if (HIWORD(wParam) == 0) {
            if (LOWORD(wParam) == IDC_RETRY_BUTTON && g_launcher.finished) {
                StartUpdateTask();
                return 0;
            }
            if (LOWORD(wParam) == IDC_CANCEL_BUTTON) {
                // Takes the same path as the title bar's close button, so both follow the rules in
                // HandleClose.
                SendMessageW(window, WM_CLOSE, 0, 0);
                return 0;
            }
        }
        break;
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT* item = (const DRAWITEMSTRUCT*)lParam;
        // The status control is owner-drawn, so its text is fetched and painted here, broken into
        // lines by StatusLines.
        if (item && item->hwndItem == g_launcher.statusText) {
            int length = GetWindowTextLengthW(item->hwndItem);
            std::vector<wchar_t> text(length + 1, L'\0');
            GetWindowTextW(item->hwndItem, text.data(), length + 1);
            DrawStatusText(item->hDC, item->rcItem, text.data());
            return TRUE;
        }
        break;
    }
    case WM_CTLCOLORSTATIC:
        SetTextColor((HDC)wParam, kTextColour);
        SetBkColor((HDC)wParam, kBackgroundColour);
        // The brush stays owned by g_launcher; Windows uses it without deleting it.
        return (LRESULT)g_launcher.backgroundBrush;
    case WM_LAUNCHER_STATUS: {
        wchar_t* text = (wchar_t*)lParam;
        // After a cancel, late texts are dropped so that the cancelling notice stays visible. The
        // buffer is freed either way, as the message passes its ownership to the window.
        if (text && !IsCancelRequested())
            SetWindowTextW(g_launcher.statusText, text);
        delete[] text;
        return 0;
    }
    case WM_LAUNCHER_PROGRESS:
        // The limit is applied before the cast, while the value is still unsigned, so a huge
        // wParam becomes 1000 and can't turn negative.
        g_launcher.progressPermille = wParam > 1000 ? 1000 : (int)wParam;
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_LAUNCHER_RESULT:
        HandleUpdateResult((UpdateResult)wParam);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
