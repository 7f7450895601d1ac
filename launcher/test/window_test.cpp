// The progress window driven by its messages (status, progress, result) and checked by its
// controls' texts and states, its drawing, and what it does with each result.
#include <gtest/gtest.h>

#include <functional>

#include "MessagePump.h"

#include "launcher_state.h"
#include "progress_window.h"
#include "test_support.h"
#include "vorlo_test_config.h"
#include "window_layout.h"

using vt::Narrow;

namespace {

volatile LONG g_workerStarts = 0;

// Stands in for the update worker: the test posts what a worker would.
unsigned __stdcall NoWorker(void*)
{
    // Returns without posting anything, so the window stays in its running state until the test
    // itself posts a result.
    InterlockedIncrement(&g_workerStarts);
    return 0;
}

// The fixture works on the global g_launcher and on a window that belongs to the test's own
// thread. No message loop runs by itself: a posted message has its effect only when Pump runs, so
// the helpers that post also pump, and a test can check the outcome on the next line.
class ProgressWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The launcher state is global and outlives a test, so it is reset before the fields below
        // are filled in, not after.
        ResetLauncherState();
        InterlockedExchange(&g_workerStarts, 0);
        SetUpdateThreadRoutine(NoWorker);
        // The folder carries the running test's name, so programs copied by one test and the start
        // records they write stay apart from those of another.
        dir = vt::ScratchDir(L"window\\" +
                             vt::Widen(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // File names are appended to dir without a separator, so the path has to end in a
        // backslash.
        g_launcher.launcherDir = dir;
        g_launcher.exePath = dir + L"Vorlo.exe";
        // Only a pointer is stored. The fixture owns the object and has to outlive its use; the
        // same object also serves all rounds of a test that calls TearDown and SetUp itself.
        g_launcher.rights = &rights;
        // Null removes the variable. It belongs to the whole process, so a value set by one test
        // would otherwise still reach programs started by a later one.
        SetEnvironmentVariableW(L"VORLO_FAKE_EXIT", nullptr);
    }
    // Some tests call this and then SetUp between their cases, so it has to leave the fixture
    // ready for another Open. GoogleTest still calls it once more after the test body, which pairs
    // with the last SetUp.
    void TearDown() override
    {
        // Every stand-in worker this test started has counted itself before the count is
        // reset for the next test.
        EXPECT_TRUE(WaitFor([this] { return WorkerStarts(startsExpected); }));
        // Goes back to 0 together with the counter in SetUp. Without this, a second round would
        // wait for two starts where only one happens.
        startsExpected = 0;
        // A test whose result ended the window has no window left here; one that stopped earlier
        // still has it.
        if (IsWindow(g_launcher.window))
            DestroyWindow(g_launcher.window);
        // Takes the messages the destruction left behind, a WM_QUIT among them, off the thread's
        // queue so that the next test does not receive them.
        Pump();
        // The drawing objects go after the window, since its controls use the font for as long as
        // they exist. Those that were never created are null and skipped.
        for (HGDIOBJ object : {(HGDIOBJ)g_launcher.font, (HGDIOBJ)g_launcher.banner,
                               (HGDIOBJ)g_launcher.backgroundBrush})
            if (object)
                DeleteObject(object);
        // Windows refuses to unregister a class while a window of it exists, so this has to follow
        // DestroyWindow.
        UnregisterClassW(kLauncherWindowClass, GetModuleHandleW(nullptr));
        SetUpdateThreadRoutine(nullptr);
        ResetLauncherState();
    }

    // An empty name opens the window in update mode, any other name as a download of that game.
    // The mode has to be set before the window is created because the caption depends on it.
    void Open(const std::wstring& game = L"")
    {
        g_launcher.targetGame = game;
        ASSERT_TRUE(CreateLauncherWindow(GetModuleHandleW(nullptr)));
        StartUpdateTask();
        // Counted only after the start: if creating the window fails, the ASSERT leaves this
        // function early and TearDown does not wait for a worker that never ran.
        ++startsExpected;
        Pump();
    }
    // Handles what is queued, including messages posted meanwhile, and returns without blocking
    // once the queue is empty. A WM_QUIT is noted in quitPosted instead of ending the loop, so the
    // messages behind it are still handled.
    void Pump()
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                quitPosted = true;
                continue;
            }
            // The window is looked up again for each message because handling the previous one may
            // have destroyed it. A message that IsDialogMessageW has processed must not be
            // dispatched a second time.
            if (IsWindow(g_launcher.window) && IsDialogMessageW(g_launcher.window, &message))
                continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    // Pumps (as Pump does) until the condition holds or the time is up.
    bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 10000)
    {
        // The fixture's Pump runs before each look at the condition, so a WM_QUIT that it takes
        // off the queue is recorded here as well.
        return kivo_test::PumpUntil(
            [&] {
                Pump();
                return condition();
            },
            timeoutMs);
    }
    // Exchanging 0 for 0 never changes the value, which makes this an atomic read. The match is
    // exact: a start too many fails the wait just as a missing one does.
    static bool WorkerStarts(LONG count) { return InterlockedCompareExchange(&g_workerStarts, 0, 0) == count; }
    // The client area as the window shows it, read back from its device context.
    struct Capture {
        // Pixels are stored row by row from the top, width values to a row with no padding, so (x,
        // y) is at y * width + x. Callers have to stay inside the captured area; the index is not
        // checked.
        int width = 0, height = 0;
        std::vector<DWORD> bits;
        COLORREF At(int x, int y) const
        {
            // A 32-bit DIB pixel is 0x00RRGGBB while a COLORREF is 0x00BBGGRR, so the channels are
            // taken apart and put together again: 0x00112233 becomes RGB(0x11, 0x22, 0x33), which
            // is 0x00332211. The top byte is not part of the colour and is dropped.
            DWORD v = bits[y * width + x];
            return RGB((v >> 16) & 255, (v >> 8) & 255, v & 255);
        }
        // Whether anything but the colour is drawn in the rectangle.
        bool Drawn(const RECT& place, COLORREF colour) const
        {
            // As usual for a RECT, right and bottom lie just outside the area. An empty rectangle
            // counts as not drawn.
            for (int y = place.top; y < place.bottom; ++y)
                for (int x = place.left; x < place.right; ++x)
                    if (At(x, y) != colour)
                        return true;
            return false;
        }
    };
    Capture CaptureWindow()
    {
        // RDW_UPDATENOW paints before the call returns and RDW_ALLCHILDREN includes the controls,
        // so the pixels read below show the current state without pumping first.
        RedrawWindow(g_launcher.window, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Capture shot;
        RECT client;
        GetClientRect(g_launcher.window, &client);
        shot.width = client.right;
        shot.height = client.bottom;
        shot.bits.resize(shot.width * shot.height);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = shot.width;
        // A negative height asks for a top-down bitmap. With a positive one the first row in
        // memory would be the bottom row and Capture::At would read the picture upside down.
        info.bmiHeader.biHeight = -shot.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HDC window = GetDC(g_launcher.window);
        HDC memory = CreateCompatibleDC(window);
        HBITMAP canvas = CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ previous = SelectObject(memory, canvas);
        BitBlt(memory, 0, 0, shot.width, shot.height, window, 0, 0, SRCCOPY);
        // GDI may hold drawing calls back in a batch, so they are flushed before the bitmap's
        // memory is read directly.
        GdiFlush();
        // The memory behind bits belongs to the canvas and goes away with it, so the pixels are
        // copied out before DeleteObject.
        memcpy(shot.bits.data(), bits, shot.bits.size() * sizeof(DWORD));
        // A bitmap cannot be deleted while it is selected into a device context, hence the old one
        // goes back in first.
        SelectObject(memory, previous);
        DeleteObject(canvas);
        DeleteDC(memory);
        ReleaseDC(g_launcher.window, window);
        return shot;
    }
    // Height of one status line in the window's font.
    int StatusLineHeight()
    {
        HDC dc = GetDC(g_launcher.statusText);
        // A fresh device context has the system font selected, so the window's font has to be
        // chosen before its metrics are read.
        HGDIOBJ previous = SelectObject(dc, g_launcher.font);
        TEXTMETRICW metrics = {};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, previous);
        ReleaseDC(g_launcher.statusText, dc);
        return metrics.tmHeight;
    }
    void PostStatusText(const std::wstring& text)
    {
        // The text is handled later than it is posted, so it travels as a heap copy with room for
        // the terminating null. Ownership goes with the message: nothing here frees the copy.
        wchar_t* copy = new wchar_t[text.size() + 1];
        wcscpy(copy, text.c_str());
        PostMessageW(g_launcher.window, WM_LAUNCHER_STATUS, 0, (LPARAM)copy);
        Pump();
    }
    // Posts instead of sending, so the message passes through the queue like a worker's. The
    // handler has run when this returns, including a message box or a wait inside it.
    void Post(UINT message, WPARAM wParam)
    {
        PostMessageW(g_launcher.window, message, wParam, 0);
        Pump();
    }
    std::wstring Status() { return vt::WindowText(g_launcher.statusText); }
    bool Enabled(HWND control) { return IsWindowEnabled(control) != FALSE; }
    RECT ClientPlace(HWND control)
    {
        RECT place;
        GetWindowRect(control, &place);
        // GetWindowRect gives screen coordinates. Mapping the RECT as two points turns both
        // corners into client coordinates, which can be compared with the layout's rectangles.
        MapWindowPoints(nullptr, g_launcher.window, (POINT*)&place, 2);
        return place;
    }
    // Both copies are the same program, so a record tells them apart by the path it was started
    // from. Passing FALSE lets a copy replace one that is already there.
    void UseRecorders()
    {
        // The stand-in records how it was started, as the lobby and as the launcher itself.
        ASSERT_TRUE(CopyFileW((vt::TestDir() + L"vorlo_fake_lobby.exe").c_str(),
                              (dir + L"Lobby.exe").c_str(), FALSE));
        ASSERT_TRUE(CopyFileW((vt::TestDir() + L"vorlo_fake_lobby.exe").c_str(),
                              (dir + L"Vorlo.exe").c_str(), FALSE));
    }

    std::wstring dir;
    vt::FakeRights rights;
    // Set by Pump and not cleared by TearDown, so it tells whether a WM_QUIT was seen at any time
    // during the test.
    bool quitPosted = false;
    LONG startsExpected = 0;  // stand-in workers started by this test
};

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(WindowLayout, ScalesWithTheScreenDpi)
{
    // The values pin the rounding. At 120 dpi the factor is 1.25, so the client grows from 400 x
    // 116 to 500 x 145. The cancel button's width of 78 gives 97.5, taken as 98, and with its
    // right edge at 475 its left edge is 377. Font heights are negative, as LOGFONT has it for the
    // character height; at 144 dpi -19.5 becomes -20.
    struct Case {
        int dpi;
        SIZE client;
        int fontHeight;
        RECT cancel;
        RECT bar;
    } cases[] = {
        {96, {400, 116}, -13, {302, 84, 380, 108}, {20, 65, 317, 78}},
        {120, {500, 145}, -16, {377, 105, 475, 135}, {25, 81, 396, 98}},
        {144, {600, 174}, -20, {453, 126, 570, 162}, {30, 98, 475, 117}},
        {192, {800, 232}, -26, {604, 168, 760, 216}, {40, 130, 634, 156}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        LauncherLayout layout = ComputeLayout(c.dpi);
        EXPECT_EQ(c.client.cx, layout.client.cx);
        EXPECT_EQ(c.client.cy, layout.client.cy);
        EXPECT_EQ(c.fontHeight, layout.fontHeight);
        EXPECT_TRUE(SameRect(c.cancel, layout.cancelButton));
        EXPECT_TRUE(SameRect(c.bar, layout.progressBar));
    }
    // The remaining boxes are checked at 96 dpi only, where layout units and pixels are the same.
    LauncherLayout base = ComputeLayout(96);
    EXPECT_TRUE(SameRect({20, 12, 380, 61}, base.statusText));
    EXPECT_TRUE(SameRect({216, 84, 294, 108}, base.retryButton));
    EXPECT_TRUE(SameRect({321, 62, 382, 81}, base.percentText));
}

TEST_F(ProgressWindow, IsCreatedAsLaidOut)
{
    Open();
    HWND window = g_launcher.window;
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    EXPECT_STREQ(L"VorloLauncherWnd", className);
    EXPECT_EQ("Vorlo游戏 - 客户端更新", Narrow(vt::WindowText(window)));
    // Windows adds WS_CLIPSIBLINGS to a top-level window by itself, so that bit is masked out. The
    // rest has to match exactly: a sizing border or a maximise box would fail here.
    EXPECT_EQ((DWORD)(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN | WS_VISIBLE),
              (DWORD)GetWindowLongW(window, GWL_STYLE) & ~(WS_CLIPSIBLINGS));
    EXPECT_NE(0u, GetClassLongPtrW(window, GCLP_HICON));
    EXPECT_NE(0u, GetClassLongPtrW(window, GCLP_HICONSM));

    // The expected layout is computed for the dpi the launcher itself uses, so the test does not
    // depend on the scaling of the screen it runs on.
    LauncherLayout layout = ComputeLayout(g_launcher.dpi);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(layout.client.cx, client.right);
    EXPECT_EQ(layout.client.cy, client.bottom);

    struct Control {
        HWND handle;
        const wchar_t* className;
        int id;
        const char* text;
        RECT place;
    } controls[] = {
        {g_launcher.statusText, L"Static", 0, "正在检查更新...", layout.statusText},
        {g_launcher.retryButton, L"Button", IDC_RETRY_BUTTON, "再次重试", layout.retryButton},
        {g_launcher.cancelButton, L"Button", IDC_CANCEL_BUTTON, "取消更新", layout.cancelButton},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.text);
        wchar_t name[32] = {};
        GetClassNameW(c.handle, name, 32);
        // Window class names do not depend on case, so neither does the comparison.
        EXPECT_EQ(0, _wcsicmp(c.className, name));
        EXPECT_EQ(c.id, GetDlgCtrlID(c.handle));
        EXPECT_EQ(c.text, Narrow(vt::WindowText(c.handle)));
        EXPECT_TRUE(SameRect(c.place, ClientPlace(c.handle)));
        LOGFONTW font = {};
        // WM_GETFONT returns the font the control uses, still owned by the launcher, so it is only
        // read and not deleted. The face name read back is the one asked for, which holds even
        // where that font is not installed.
        GetObjectW((HFONT)SendMessageW(c.handle, WM_GETFONT, 0, 0), sizeof font, &font);
        EXPECT_EQ(layout.fontHeight, font.lfHeight);
        EXPECT_STREQ(L"Microsoft YaHei", font.lfFaceName);
    }
    LONG statusStyle = GetWindowLongW(g_launcher.statusText, GWL_STYLE);
    EXPECT_EQ(SS_ENDELLIPSIS, statusStyle & SS_ENDELLIPSIS);
    // Without SS_NOPREFIX an ampersand in a shown file name would vanish and underline the next
    // character.
    EXPECT_EQ(SS_NOPREFIX, statusStyle & SS_NOPREFIX);
    EXPECT_TRUE(GetWindowLongW(g_launcher.cancelButton, GWL_STYLE) & WS_TABSTOP);

    // Running: cancel enabled and focused, retry disabled; one worker started.
    EXPECT_TRUE(Enabled(g_launcher.cancelButton));
    EXPECT_FALSE(Enabled(g_launcher.retryButton));
    EXPECT_EQ(g_launcher.cancelButton, GetFocus());
    // The worker may not have run yet when Open returns, so its start is waited for instead of
    // checked at once.
    EXPECT_TRUE(WaitFor([] { return WorkerStarts(1); }));
}

TEST_F(ProgressWindow, GameDownloadCaption)
{
    Open(L"xq.exe");
    EXPECT_EQ("Vorlo游戏 - 游戏下载", Narrow(vt::WindowText(g_launcher.window)));
}

TEST_F(ProgressWindow, ShowsStatusTextsAndDrawsTheProgress)
{
    Open();
    PostStatusText(L"正在下载更新 (1/3)  0 KB / 1.5 MB\r\nSkin\\frame.png");
    EXPECT_EQ("正在下载更新 (1/3)  0 KB / 1.5 MB\r\nSkin\\frame.png", Narrow(Status()));

    LauncherLayout layout = ComputeLayout(g_launcher.dpi);
    RECT client = {0, 0, layout.client.cx, layout.client.cy};
    // DrawLauncherWindow paints into whatever device context it is given, so this test draws into
    // a bitmap of its own and needs nothing from the screen. The bitmap is top-down, as in
    // CaptureWindow.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(nullptr, screen);
    HGDIOBJ previous = SelectObject(memory, canvas);
    auto pixel = [&](int x, int y) {
        DWORD v = ((DWORD*)bits)[y * client.right + x];
        return RGB((v >> 16) & 255, (v >> 8) & 255, v & 255);
    };

    const RECT& bar = layout.progressBar;
    int middle = (bar.top + bar.bottom) / 2;
    // The bar's frame takes one pixel on each side. At 96 dpi the bar runs from 20 to 317, which
    // leaves 295 pixels to fill.
    int inner = bar.right - bar.left - 2;
    // Progress comes in thousandths. The last case goes past the end and has to be held at 1000.
    struct Case {
        WPARAM posted;
        int permille;
    } cases[] = {{0, 0}, {500, 500}, {1000, 1000}, {1500, 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.posted);
        Post(WM_LAUNCHER_PROGRESS, c.posted);
        EXPECT_EQ(c.permille, g_launcher.progressPermille);
        DrawLauncherWindow(memory, client);
        GdiFlush();
        // The first pixel after the filled part. At 96 dpi and 500 it is 20 + 1 + MulDiv(295, 500,
        // 1000) = 21 + 148 = 169, as MulDiv rounds 147.5 up: pixel 168 has the bar's colour and
        // 169 does not.
        int filledTo = bar.left + 1 + MulDiv(inner, c.permille, 1000);
        // At 0 no pixel is filled, so the one before filledTo is the frame. At 1000 filledTo
        // itself is the right frame, 21 + 295 = 316 at 96 dpi. Each check is left out where it
        // would hit the frame.
        if (c.permille > 0) {
            EXPECT_EQ(kBarColour, pixel(filledTo - 1, middle));
        }
        if (c.permille < 1000) {
            EXPECT_EQ(GetSysColor(COLOR_WINDOW), pixel(filledTo, middle));
        }
        EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), pixel(bar.left, middle));  // the frame
        // Something was drawn in the percentage box ("完成 n%").
        bool drawn = false;
        // The box's top left pixel serves as the background; the search stops at the first pixel
        // that differs from it.
        for (int x = layout.percentText.left; x < layout.percentText.right && !drawn; ++x)
            for (int y = layout.percentText.top; y < layout.percentText.bottom && !drawn; ++y)
                drawn = pixel(x, y) != pixel(layout.percentText.left, layout.percentText.top);
        EXPECT_TRUE(drawn);
    }
    // The banner covers the client area in the window's colour.
    EXPECT_EQ(kBackgroundColour, pixel(client.right / 2, client.bottom / 3));

    SelectObject(memory, previous);
    DeleteObject(canvas);
    DeleteDC(memory);
}

TEST_F(ProgressWindow, ClosingWhileRunningCancelsOnce)
{
    Open();
    // Closing during a run only asks the worker to stop. The window stays until the result
    // arrives, because that message is what ends it.
    Post(WM_CLOSE, 0);
    EXPECT_TRUE(IsCancelRequested());
    EXPECT_FALSE(Enabled(g_launcher.cancelButton));
    EXPECT_EQ("正在取消...", Narrow(Status()));
    Post(WM_CLOSE, 0);  // a second close before the result does nothing
    EXPECT_TRUE(IsWindow(g_launcher.window));

    PostStatusText(L"正在检查文件 (21/40)...");  // dropped after the cancel
    EXPECT_EQ("正在取消...", Narrow(Status()));

    // Whatever the worker reports now counts as cancelled.
    Post(WM_LAUNCHER_RESULT, Proceed);
    EXPECT_FALSE(IsWindow(g_launcher.window));
    EXPECT_EQ(2, g_launcher.exitCode);
    EXPECT_TRUE(quitPosted);
}

TEST_F(ProgressWindow, TheCancelButtonClosesTheWindow)
{
    Open();
    // BM_CLICK makes the button notify its parent before SendMessageW returns; Pump then handles
    // whatever that notification has posted.
    SendMessageW(g_launcher.cancelButton, BM_CLICK, 0, 0);
    Pump();
    EXPECT_TRUE(IsCancelRequested());
    EXPECT_EQ("正在取消...", Narrow(Status()));
}

TEST_F(ProgressWindow, AFailureWaitsForRetryOrClose)
{
    Open();
    // Once the first start is counted, the exact match on 2 further down can only come from the
    // retry.
    ASSERT_TRUE(WaitFor([] { return WorkerStarts(1); }));
    // Not waiting yet: retry does nothing (starting a run would clear the error text).
    g_launcher.lastError = L"still running";
    // The command is posted straight to the window since a disabled button would not react to a
    // click. This way the window's own check of its state is tested and not just the greyed
    // button.
    Post(WM_COMMAND, IDC_RETRY_BUTTON);
    EXPECT_EQ("still running", Narrow(g_launcher.lastError));
    EXPECT_FALSE(Enabled(g_launcher.retryButton));

    // A worker's error text has to be in place before its result is posted, as the window shows it
    // while handling Failed.
    g_launcher.lastError = L"文件被占用，无法更新：\r\nLobby.exe";
    Post(WM_LAUNCHER_RESULT, Failed);
    EXPECT_TRUE(g_launcher.finished);
    EXPECT_EQ(Narrow(g_launcher.lastError), Narrow(Status()));
    EXPECT_TRUE(Enabled(g_launcher.retryButton));
    EXPECT_TRUE(Enabled(g_launcher.cancelButton));
    EXPECT_EQ(g_launcher.retryButton, GetFocus());
    EXPECT_TRUE(IsWindow(g_launcher.window));

    SendMessageW(g_launcher.retryButton, BM_CLICK, 0, 0);
    // The retry starts a second worker outside Open, so it is added by hand for TearDown to wait
    // for.
    ++startsExpected;
    EXPECT_TRUE(WaitFor([] { return WorkerStarts(2); }));
    EXPECT_FALSE(g_launcher.finished);
    EXPECT_TRUE(g_launcher.lastError.empty());
    EXPECT_EQ("正在检查更新...", Narrow(Status()));
    EXPECT_FALSE(Enabled(g_launcher.retryButton));

    g_launcher.lastError = L"again";
    Post(WM_LAUNCHER_RESULT, Failed);
    // With the failure already reported there is no worker to wait for, so closing ends the window
    // at once, with exit code 1 instead of the 2 of a cancel.
    Post(WM_CLOSE, 0);
    EXPECT_FALSE(IsWindow(g_launcher.window));
    EXPECT_EQ(1, g_launcher.exitCode);
}

TEST_F(ProgressWindow, ResultsBecomeProcessResults)
{
    // For a game download the exit code tells the outcome: 0 downloaded, 3 already up to date, 2
    // cancelled. Proceed alone does not decide between 0 and 3; upToDate does.
    struct Case {
        const char* name;
        const wchar_t* game;
        UpdateResult result;
        bool upToDate;
        int exitCode;
    } cases[] = {
        {"game downloaded", L"xq.exe", Proceed, false, 0},
        {"game already up to date", L"xq.exe", Proceed, true, 3},
        {"game cancelled", L"xq.exe", Cancelled, false, 2},
        {"update cancelled", L"", Cancelled, false, 2},
        {"update: an unknown value ends quietly", L"", (UpdateResult)9, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.game);
        g_launcher.upToDate = c.upToDate;
        Post(WM_LAUNCHER_RESULT, c.result);
        EXPECT_FALSE(IsWindow(g_launcher.window));
        EXPECT_EQ(c.exitCode, g_launcher.exitCode);
        // Each result destroys the window, so the next case needs a new one with fresh launcher
        // state.
        TearDown();
        SetUp();
    }
}

TEST_F(ProgressWindow, AGameDownloadErrorOtherThanFailureShowsABox)
{
    Open(L"xq.exe");
    // The handle is kept because the window is gone by the time the box's owner is compared with
    // it.
    HWND window = g_launcher.window;
    // Has to exist before the result is posted: the message box runs its own loop inside Post,
    // which does not return until something closes the box.
    vt::BoxCloser boxes(GetCurrentProcessId());
    g_launcher.lastError = L"更新服务器上没有这个游戏：\r\nxq.exe";
    // In update mode Relaunch starts the replaced launcher. With a target game it leads to the
    // error text in a box and exit code 1.
    Post(WM_LAUNCHER_RESULT, Relaunch);
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("Vorlo游戏", Narrow(boxes.Boxes()[0].caption));
    EXPECT_EQ(Narrow(g_launcher.lastError), Narrow(boxes.Boxes()[0].text));
    EXPECT_EQ(window, boxes.Boxes()[0].owner);
    EXPECT_EQ(1, g_launcher.exitCode);
    EXPECT_FALSE(IsWindow(window));
}

// The record of the stand-ins in the launcher folder.
std::vector<std::string> ReadStarts(const std::wstring& dir)
{
    std::vector<std::string> starts;
    std::string record = vt::ReadBytes(dir + L"LobbyStarts.txt");
    size_t at = 0, end;
    // A record counts only once its closing "end" line is there, so a start still being written is
    // left out. For "a\nend\nb" the result is the single entry "a\n"; the 4 skips the end mark
    // itself.
    while ((end = record.find("end\n", at)) != std::string::npos) {
        starts.push_back(record.substr(at, end - at));
        at = end + 4;
    }
    return starts;
}

// The record once it has `count` starts (or what it has when the time is up).
std::vector<std::string> Starts(const std::wstring& dir, size_t count)
{
    // The outcome of the wait is not checked here: after a timeout the caller's own check of the
    // size fails. Reading again also brings in starts beyond the count, so that check notices
    // those too.
    vt::WaitFor([&] { return ReadStarts(dir).size() >= count; }, 10000);
    return ReadStarts(dir);
}

TEST_F(ProgressWindow, UpdateModeStartsTheLobbyOrTheReplacedLauncher)
{
    // The launcher puts its own switch first and passes the user's arguments on unchanged, quotes
    // included.
    struct Case {
        UpdateResult result;
        const char* program;
        const char* arguments;
    } cases[] = {
        {Proceed, "Lobby.exe", "/fromlauncher \"a b\" c"},
        {Relaunch, "Vorlo.exe", "/relaunched \"a b\" c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        UseRecorders();
        g_launcher.passArgs = L"\"a b\" c";
        Open();
        Post(WM_LAUNCHER_RESULT, c.result);
        EXPECT_FALSE(IsWindow(g_launcher.window));
        EXPECT_EQ(0, g_launcher.exitCode);
        std::vector<std::string> starts = Starts(dir, 1);
        ASSERT_EQ(1u, starts.size());
        // Compares the record up to its first "arg=" line, which covers the program's path and the
        // command line: the quoted path, a blank, then the arguments.
        EXPECT_EQ("path=" + Narrow(dir) + c.program + "\ncmdline=\"" + Narrow(dir) + c.program +
                      "\" " + c.arguments + "\n",
                  starts[0].substr(0, starts[0].find("arg=")));
        // The next round expects exactly one start again in a folder of the same name, so it
        // relies on SetUp providing that folder without the earlier record.
        TearDown();
        SetUp();
    }
}

TEST_F(ProgressWindow, UpdateModeHandsOverToAnElevatedCopy)
{
    UseRecorders();
    g_launcher.passArgs = L"x";
    Open();
    Post(WM_LAUNCHER_RESULT, NeedsElevation);
    // The fake notes the request for elevation and also starts the program, so the handover is
    // checked twice: by what was asked for here and by what the started copy recorded below.
    ASSERT_EQ(1u, rights.calls.size());
    EXPECT_EQ("runas", Narrow(rights.calls[0].verb));
    EXPECT_EQ(Narrow(dir + L"Vorlo.exe"), Narrow(rights.calls[0].file));
    EXPECT_EQ("/elevated x", Narrow(rights.calls[0].parameters));
    EXPECT_EQ(Narrow(dir), Narrow(rights.calls[0].directory));
    EXPECT_EQ(0, g_launcher.exitCode);
    std::vector<std::string> starts = Starts(dir, 1);
    ASSERT_EQ(1u, starts.size());
    EXPECT_NE(std::string::npos, starts[0].find("Vorlo.exe\" /elevated x\n"));
}

TEST_F(ProgressWindow, UpdateModeStartsTheLobbyWhenElevationIsRefused)
{
    UseRecorders();
    rights.refuseElevation = true;
    Open();
    HWND window = g_launcher.window;
    // Watches before the result is posted, since Post does not return until the box has been
    // closed.
    vt::BoxCloser boxes(GetCurrentProcessId());
    Post(WM_LAUNCHER_RESULT, NeedsElevation);
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("更新需要管理员权限，但没有获得授权。\r\n将直接进入游戏(可能不是最新版本)。",
              Narrow(boxes.Boxes()[0].text));
    EXPECT_EQ(window, boxes.Boxes()[0].owner);
    // With no arguments to pass on, the text after the switch is empty and its separating blank
    // remains. The lobby's command line below has none: its line ends right after the switch.
    EXPECT_EQ("/elevated ", Narrow(rights.calls.at(0).parameters)) << "the blank stays";
    std::vector<std::string> starts = Starts(dir, 1);
    ASSERT_EQ(1u, starts.size());
    EXPECT_NE(std::string::npos, starts[0].find("Lobby.exe\" /fromlauncher\n"));
    EXPECT_EQ(0, g_launcher.exitCode);
}

TEST_F(ProgressWindow, GameDownloadTakesTheElevatedCopysResult)
{
    UseRecorders();
    g_launcher.gameArgs = L"\"/game:XQ.exe\"";
    // The started copy inherits the variable and exits with this value, so it has to be set before
    // the result is posted.
    SetEnvironmentVariableW(L"VORLO_FAKE_EXIT", L"3");
    Open(L"xq.exe");
    Post(WM_LAUNCHER_RESULT, NeedsElevation);
    ASSERT_EQ(1u, rights.calls.size());
    EXPECT_EQ("runas", Narrow(rights.calls[0].verb));
    EXPECT_EQ("/elevated \"/game:XQ.exe\"", Narrow(rights.calls[0].parameters));
    // The elevated copy's exit code is there as soon as Post returns, so the launcher waits for
    // that copy while handling the result.
    EXPECT_EQ(3, g_launcher.exitCode);
    EXPECT_FALSE(IsWindow(g_launcher.window));
}

TEST_F(ProgressWindow, GameDownloadEndsWithOneWhenElevationIsRefused)
{
    rights.refuseElevation = true;
    Open(L"xq.exe");
    vt::BoxCloser boxes(GetCurrentProcessId());
    Post(WM_LAUNCHER_RESULT, NeedsElevation);
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("下载游戏需要管理员权限，但没有获得授权。", Narrow(boxes.Boxes()[0].text));
    // Here the box has no owner, whereas the refusal in update mode shows one owned by the
    // launcher window.
    EXPECT_EQ(nullptr, boxes.Boxes()[0].owner);
    EXPECT_EQ(1, g_launcher.exitCode);
}

// The status text's lines as shown: each on a row of its own, each cut to the box with an
// ellipsis, a path in the middle so that its file name stays. Widths are measured with the
// window's own font.
TEST_F(ProgressWindow, TheStatusShowsEachLineCutToFit)
{
    Open();
    RECT box;
    GetClientRect(g_launcher.statusText, &box);
    const int width = box.right;
    HDC dc = GetDC(g_launcher.statusText);
    // StatusLines measures with the font selected in the device context it is given. With the
    // default font the widths would not match what the window shows.
    HGDIOBJ previous = SelectObject(dc, g_launcher.font);
    auto measure = [&](const std::wstring& text) {
        SIZE size = {};
        GetTextExtentPoint32W(dc, text.c_str(), (int)text.size(), &size);
        return (int)size.cx;
    };

    const std::wstring first = L"正在下载更新 (3/12)  1.5 MB / 4.0 MB";
    std::wstring longPath = L"Skin";
    // Grows the text until it is over twice as wide as the box, so it has to be cut whatever the
    // dpi and font happen to be.
    while (measure(longPath) <= 2 * width)
        longPath += L"\\AFolderWithALongName";
    longPath += L"\\frame.png";
    std::wstring longStatus = first;
    while (measure(longStatus) <= 2 * width)
        longStatus += L" 正在检查文件";

    // The error case breaks into four pieces but shows three lines: the empty one takes up no row.
    struct Case {
        const char* name;
        std::wstring text;
        std::vector<std::wstring> shown;  // empty: cut, checked below
    } cases[] = {
        {"a status and its file", first + L"\r\n" + L"Skin\\Lobby\\frame.png",
         {first, L"Skin\\Lobby\\frame.png"}},
        {"one line", L"正在检查更新...", {L"正在检查更新..."}},
        {"an error with an empty line", L"文件被占用，无法更新：\r\nLobby.exe\r\n\r\n请关闭",
         {L"文件被占用，无法更新：", L"Lobby.exe", L"请关闭"}},
        {"a line feed alone also breaks", L"a\nb", {L"a", L"b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::wstring> shown = StatusLines(dc, c.text, width);
        // An ASSERT, because the loop below indexes both lists by the same number.
        ASSERT_EQ(c.shown.size(), shown.size());
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(Narrow(c.shown[i]), Narrow(shown[i]));
    }

    // A path too long for the box keeps its start and its file name around an ellipsis; a
    // status too long loses its end.
    std::vector<std::wstring> shown = StatusLines(dc, longStatus + L"\r\n" + longPath, width);
    ASSERT_EQ(2u, shown.size());
    EXPECT_GT(measure(longPath), width);
    EXPECT_LE(measure(shown[1]), width) << Narrow(shown[1]);
    EXPECT_NE(std::wstring::npos, shown[1].find(L"...")) << Narrow(shown[1]);
    // The path still begins with its first folder and, as "\frame.png" has 10 characters, a last
    // match at size - 10 means it ends with the file name.
    EXPECT_EQ(0u, shown[1].find(L"Skin\\")) << Narrow(shown[1]);
    EXPECT_EQ(shown[1].size() - 10, shown[1].rfind(L"\\frame.png")) << Narrow(shown[1]);
    EXPECT_LE(measure(shown[0]), width) << Narrow(shown[0]);
    // The last match at size - 3 means the line ends in three plain dots.
    EXPECT_EQ(shown[0].size() - 3, shown[0].rfind(L"...")) << Narrow(shown[0]);
    EXPECT_EQ(0u, shown[0].find(first)) << Narrow(shown[0]);
    SelectObject(dc, previous);
    ReleaseDC(g_launcher.statusText, dc);

    // In the window: ink on both rows of the box, nothing drawn as a control character.
    PostStatusText(longStatus + L"\r\n" + longPath);
    // Cutting happens only when the text is drawn; the control's own text stays complete.
    EXPECT_EQ(Narrow(longStatus + L"\r\n" + longPath), Narrow(Status())) << "the control keeps it whole";
    Capture shot = CaptureWindow();
    RECT place = ClientPlace(g_launcher.statusText);
    int row = StatusLineHeight();
    // At 96 dpi the box is 61 - 12 = 49 pixels high, so a row may take up to 24.
    ASSERT_GE(place.bottom - place.top, 2 * row) << "two lines fit in the box";
    RECT firstRow = {place.left, place.top, place.right, place.top + row};
    RECT secondRow = {place.left, place.top + row, place.right, place.top + 2 * row};
    EXPECT_TRUE(shot.Drawn(firstRow, kBackgroundColour));
    EXPECT_TRUE(shot.Drawn(secondRow, kBackgroundColour));
    // Below the two lines the box is empty.
    RECT below = {place.left, place.top + 2 * row, place.right, place.bottom};
    EXPECT_FALSE(shot.Drawn(below, kBackgroundColour));
}

// The window in the middle of a download, read back from the screen: its controls, the
// background, the bar filled to the progress, the percentage and both status lines. The
// picture is also kept as a file for people to look at.
TEST_F(ProgressWindow, TheWindowDownloadingAsItIsShown)
{
    Open();
    const std::wstring status = L"正在下载更新 (3/12)  1.5 MB / 4.0 MB\r\nSkin\\Lobby\\frame.png";
    PostStatusText(status);
    Post(WM_LAUNCHER_PROGRESS, 420);
    EXPECT_EQ(Narrow(status), Narrow(Status()));
    EXPECT_TRUE(IsWindowVisible(g_launcher.window));
    EXPECT_TRUE(Enabled(g_launcher.cancelButton));
    EXPECT_FALSE(Enabled(g_launcher.retryButton));
    EXPECT_EQ("取消更新", Narrow(vt::WindowText(g_launcher.cancelButton)));
    EXPECT_EQ("再次重试", Narrow(vt::WindowText(g_launcher.retryButton)));

    Capture shot = CaptureWindow();
    LauncherLayout layout = ComputeLayout(g_launcher.dpi);
    ASSERT_EQ(layout.client.cx, shot.width);
    ASSERT_EQ(layout.client.cy, shot.height);
    // The background (the banner in the window's colour) left of the bar and left of the
    // buttons.
    EXPECT_EQ(kBackgroundColour,
              shot.At(layout.progressBar.left / 2, (layout.progressBar.top + layout.progressBar.bottom) / 2));
    EXPECT_EQ(kBackgroundColour, shot.At(layout.retryButton.left / 2, layout.retryButton.top));
    // The bar: framed, filled to 42 %, empty after that.
    const RECT& bar = layout.progressBar;
    int middle = (bar.top + bar.bottom) / 2;
    // At 96 dpi this is 20 + 1 + MulDiv(295, 420, 1000) = 21 + 124 = 145: pixels 21 to 144 are
    // filled, 145 to 315 are empty and 316 is the frame. The checks below look at both ends of
    // each stretch.
    int filledTo = bar.left + 1 + MulDiv(bar.right - bar.left - 2, 420, 1000);
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), shot.At(bar.left, middle));
    EXPECT_EQ(kBarColour, shot.At(bar.left + 1, middle));
    EXPECT_EQ(kBarColour, shot.At(filledTo - 1, middle));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), shot.At(filledTo, middle));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), shot.At(bar.right - 2, middle));
    // "完成 42%" in the percentage box, and both lines of the status.
    EXPECT_TRUE(shot.Drawn(layout.percentText, kBackgroundColour));
    RECT place = ClientPlace(g_launcher.statusText);
    int row = StatusLineHeight();
    EXPECT_TRUE(shot.Drawn({place.left, place.top, place.right, place.top + row}, kBackgroundColour));
    EXPECT_TRUE(shot.Drawn({place.left, place.top + row, place.right, place.top + 2 * row},
                           kBackgroundColour));

    std::wstring file = vt::TestDir() + L"vorlo_window.png";
    // Removes the picture of an earlier run, so that a file found afterwards comes from this one.
    DeleteFileW(file.c_str());
    // The picture is optional: with no program configured the test ends with the checks above. The
    // program captures the whole screen, so it has to run here, while the window is still open.
    if (!std::string(VORLO_TEST_IMPORT).empty()) {
        EXPECT_EQ(0, vt::RunHost({VORLO_TEST_IMPORT, "-window", "root", vt::HostPath(file)}));
    }
}

}  // namespace
