// Layout of the progress window, in pixels for a screen DPI (values are 1/96 inch, scaled
// with MulDiv(value, dpi, 96)).
#pragma once

#include <windows.h>

struct LauncherLayout {
    SIZE client;        // 400 x 116 at 96 DPI
    RECT statusText;
    RECT retryButton;
    RECT cancelButton;
    RECT progressBar;   // frame of the bar
    RECT percentText;
    int fontHeight;     // negative: character height
};

LauncherLayout ComputeLayout(int dpi);

// Colours of the window.
constexpr COLORREF kBackgroundColour = RGB(180, 221, 255);
constexpr COLORREF kTextColour = RGB(15, 55, 91);
constexpr COLORREF kBarColour = RGB(36, 120, 195);
