// Private parts of the scroll-bar engine: the per-window state, the bar geometry, painting, the
// engine's answers of the system's scroll-bar functions and the hooks that route them.
#pragma once
#include <windows.h>

// The window property that holds a served window's state.
#define SCROLLSKIN_PROP L"PROP_SkinSB"

// Auto-repeat timers of a pressed arrow or track part: the first delay, then the repeats.
#define SCROLLSKIN_TIMER_DELAY   60000
#define SCROLLSKIN_TIMER_REPEAT  60001
#define SCROLLSKIN_DELAY_MS      400
#define SCROLLSKIN_REPEAT_MS     50

// Bar thickness, arrow length and the shortest thumb.
#define SCROLLSKIN_SIZE          16
#define SCROLLSKIN_MIN_THUMB     10

// Parts of a bar; SCROLLSKIN_VERT is added for the vertical bar, 0 means none.
#define SCROLLSKIN_ARROW_FIRST   1
#define SCROLLSKIN_ARROW_SECOND  2
#define SCROLLSKIN_THUMB         3
#define SCROLLSKIN_TRACK_BEFORE  4
#define SCROLLSKIN_TRACK_AFTER   5
#define SCROLLSKIN_VERT          0x10

// Drawing states of a part, the column of its piece in the skin bitmap.
#define SCROLLSKIN_NORMAL        0
#define SCROLLSKIN_HOT           1
#define SCROLLSKIN_PRESSED       2
#define SCROLLSKIN_DISABLED      3

// One per served window, zero-filled at attach.
struct ScrollSkinState
{
	HWND hWnd;
	UINT nArrowFlags;        // bits 0-1 horizontal, 2-3 vertical: ESB_DISABLE_LTUP / _RTDN
	SCROLLINFO siHorz;
	SCROLLINFO siVert;
	WNDPROC pfnOldWndProc;
	BOOL bLeftScrollBar;     // WS_EX_LEFTSCROLLBAR: the vertical bar and size box on the left
	BOOL bStyleChanging;     // the engine changes the style itself: notifications swallowed
	BOOL bTrackLeave;        // a non-client leave notification is requested
	BOOL bTracking;          // a part is pressed and the mouse captured
	BOOL bRichEdit;          // a rich edit: the thumb drag sends SB_THUMBPOSITION
	UINT nPressPart;
	INT nTrackPos;           // the last position sent while dragging the thumb
	INT nDragOffset;         // cursor minus thumb start when the thumb was pressed
	UINT nRepeatCode;        // MAKELONG(WM_HSCROLL or WM_VSCROLL, scroll code)
	UINT nHotPart;
	HBITMAP hBitmap;         // the skin bitmap, not owned
};

// The system's functions: their trampolines while hooked, else their own entries.
struct ScrollSystemFunctions
{
	int (WINAPI* pSetScrollPos)(HWND, int, int, BOOL);
	int (WINAPI* pGetScrollPos)(HWND, int);
	int (WINAPI* pSetScrollInfo)(HWND, int, LPCSCROLLINFO, BOOL);
	BOOL (WINAPI* pGetScrollInfo)(HWND, int, LPSCROLLINFO);
	BOOL (WINAPI* pShowScrollBar)(HWND, int, BOOL);
	BOOL (WINAPI* pSetScrollRange)(HWND, int, int, int, BOOL);
	BOOL (WINAPI* pGetScrollRange)(HWND, int, LPINT, LPINT);
	BOOL (WINAPI* pEnableScrollBar)(HWND, UINT, UINT);
};
extern ScrollSystemFunctions g_ScrollSystem;

// Installed while the library loads, removed as it unloads; a function whose entry cannot be
// hooked keeps reaching the system directly.
void ScrollApiHooksInstall();
void ScrollApiHooksRemove();

ScrollSkinState* ScrollSkinFind(HWND hWnd);
// The served windows are also kept in a table of the process: the system's list views ask
// their scroll position for nearly every item they lay out, and a window property lookup is
// a round trip to the window server under Wine. Register after the property is set, and
// unregister before it is removed.
void ScrollSkinRegister(HWND hWnd, ScrollSkinState* pState);
void ScrollSkinUnregister(HWND hWnd);

// Where a bar lies along its length (S pixels including both arrows), from its record.
struct ScrollSkinLayout
{
	int nLength;        // S
	int nTrack;         // T = S - 32
	BOOL bThumb;        // a thumb exists (a page and a non-empty range)
	int nThumbStart;    // from the bar's start
	int nThumbLength;
};
void ScrollSkinComputeLayout(int nLength, const SCROLLINFO& si, ScrollSkinLayout& layout);

// Rectangles relative to the window rectangle; FALSE when the bar (or size box) is not shown.
BOOL ScrollSkinBarRect(const ScrollSkinState* pState, BOOL bVert, RECT* pRect);
BOOL ScrollSkinSizeBoxRect(const ScrollSkinState* pState, RECT* pRect);
BOOL ScrollSkinBarDisabled(const ScrollSkinState* pState, BOOL bVert);
SCROLLINFO& ScrollSkinRecord(ScrollSkinState* pState, BOOL bVert);
// The bar's layout; FALSE when it is not shown.
BOOL ScrollSkinBarLayout(ScrollSkinState* pState, BOOL bVert, RECT* pRect, ScrollSkinLayout& layout);
// The part under a screen point (with SCROLLSKIN_VERT for the vertical bar), 0 for none.
UINT ScrollSkinHitPart(ScrollSkinState* pState, POINT ptScreen);
// The cursor's coordinate along the bar, from the bar's start (screen point).
int ScrollSkinAlongBar(ScrollSkinState* pState, BOOL bVert, POINT ptScreen);

// Forces the system to recalculate and repaint the frame.
void ScrollSkinFrameChanged(HWND hWnd);
// Sets or clears style bits with the style-change notifications swallowed; TRUE when it changed.
BOOL ScrollSkinChangeStyle(ScrollSkinState* pState, DWORD dwRemove, DWORD dwAdd);

// Painting on the window's device context (coordinates relative to the window rectangle).
void ScrollSkinPaintBar(ScrollSkinState* pState, HDC hDC, BOOL bVert);
void ScrollSkinPaintSizeBox(ScrollSkinState* pState, HDC hDC);
// Repaints a bar now when it is shown and the window visible.
void ScrollSkinRedrawBar(ScrollSkinState* pState, BOOL bVert);

// The engine's answers for a served window.
BOOL ScrollEngineEnableScrollBar(ScrollSkinState* pState, UINT wSBflags, UINT wArrows);
BOOL ScrollEngineGetScrollInfo(ScrollSkinState* pState, int nBar, LPSCROLLINFO lpsi);
int ScrollEngineGetScrollPos(ScrollSkinState* pState, int nBar);
BOOL ScrollEngineGetScrollRange(ScrollSkinState* pState, int nBar, LPINT lpMin, LPINT lpMax);
int ScrollEngineSetScrollInfo(ScrollSkinState* pState, int nBar, LPCSCROLLINFO lpsi, BOOL bRedraw);
int ScrollEngineSetScrollPos(ScrollSkinState* pState, int nBar, int nPos, BOOL bRedraw);
BOOL ScrollEngineSetScrollRange(ScrollSkinState* pState, int nBar, int nMin, int nMax, BOOL bRedraw);
BOOL ScrollEngineShowScrollBar(ScrollSkinState* pState, int wBar, BOOL bShow);

LRESULT CALLBACK ScrollSkinWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
