// Shared pieces of the scroll-bar tests: a host window on top of the test display, a recorder
// of the scroll messages a window receives, real mouse input, what a window shows, the skin
// bitmap's pieces and where the engine puts a thumb.
#pragma once
#include <Veneer.h>
#include <SkinScrollBar.h>
#include <dib_target.h>
#include <MessagePump.h>
#include <user_input.h>
#include <gtest/gtest.h>
#include <commctrl.h>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace sbtest {

const int kBar = 16;

// A top-most borderless window of a plain background that holds the controls under test.
class Host
{
public:
	Host(int x = 120, int y = 90, int cx = 480, int cy = 400)
	{
		WNDCLASSW wc = {};
		wc.lpfnWndProc = ::DefWindowProcW;
		wc.hInstance = ::GetModuleHandleW(NULL);
		wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
		wc.lpszClassName = L"ScrollTestHost";
		wc.hCursor = ::LoadCursorW(NULL, reinterpret_cast<LPCWSTR>(IDC_ARROW));
		::RegisterClassW(&wc);
		m_hWnd = ::CreateWindowExW(WS_EX_TOPMOST, L"ScrollTestHost", L"scroll", WS_POPUP |
			WS_VISIBLE | WS_CLIPCHILDREN, x, y, cx, cy, NULL, NULL, wc.hInstance, NULL);
		::SetForegroundWindow(m_hWnd);
		::UpdateWindow(m_hWnd);
	}
	~Host() { ::DestroyWindow(m_hWnd); }
	HWND m_hWnd;
};

// The scroll messages a window receives (message, code, position), recorded by a procedure put
// in front of the window's own one, so that it sees what the engine sends.
struct ScrollEvent
{
	UINT uMsg;
	UINT nCode;
	int nPos;
};

class Recorder
{
public:
	explicit Recorder(HWND hWnd) : m_hWnd(hWnd)
	{
		Map()[hWnd] = this;
		m_pfnOld = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(hWnd, GWLP_WNDPROC,
			reinterpret_cast<LONG_PTR>(&Proc)));
	}
	~Recorder() { Map().erase(m_hWnd); }

	int Count(UINT uMsg, UINT nCode) const
	{
		int n = 0;
		for (const ScrollEvent& e : m_events)
			if (e.uMsg == uMsg && e.nCode == nCode) ++n;
		return n;
	}
	void Clear() { m_events.clear(); }

	HWND m_hWnd;
	WNDPROC m_pfnOld;
	std::vector<ScrollEvent> m_events;
	int m_nButtonUps = 0;      // WM_NCLBUTTONUP and WM_LBUTTONUP that reached the window
	bool m_bPropAtNcDestroy = false;
	bool m_bNcDestroy = false;

private:
	static std::map<HWND, Recorder*>& Map()
	{
		static std::map<HWND, Recorder*> s_map;
		return s_map;
	}
	static LRESULT CALLBACK Proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
	{
		std::map<HWND, Recorder*>::iterator it = Map().find(hWnd);
		if (it == Map().end()) return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
		Recorder* p = it->second;
		if (uMsg == WM_VSCROLL || uMsg == WM_HSCROLL)
			p->m_events.push_back(ScrollEvent{ uMsg, LOWORD(wParam), short(HIWORD(wParam)) });
		if (uMsg == WM_NCLBUTTONUP || uMsg == WM_LBUTTONUP) ++p->m_nButtonUps;
		if (uMsg == WM_NCDESTROY)
		{
			p->m_bNcDestroy = true;
			p->m_bPropAtNcDestroy = ::GetPropW(hWnd, L"PROP_SkinSB") != NULL;
		}
		return ::CallWindowProcW(p->m_pfnOld, hWnd, uMsg, wParam, lParam);
	}
};

// Real input through the input queue.
using kivo_test::MoveMouse;
using kivo_test::Button;

// The bars of a served window on the screen, from its client rectangle.
inline RECT ClientScreen(HWND hWnd)
{
	RECT rc;
	::GetClientRect(hWnd, &rc);
	::MapWindowPoints(hWnd, NULL, reinterpret_cast<POINT*>(&rc), 2);
	return rc;
}

inline RECT VertBar(HWND hWnd)
{
	const RECT rc = ClientScreen(hWnd);
	const RECT bar = { rc.right, rc.top, rc.right + kBar, rc.bottom };
	return bar;
}

inline RECT HorzBar(HWND hWnd)
{
	const RECT rc = ClientScreen(hWnd);
	const RECT bar = { rc.left, rc.bottom, rc.right, rc.bottom + kBar };
	return bar;
}

inline POINT Pt(int x, int y)
{
	POINT pt = { x, y };
	return pt;
}

// Where the engine puts the thumb of a bar of length S: start (from the bar's start) and length;
// length 0 for no thumb.
struct Thumb
{
	int nStart;
	int nLength;
};

inline Thumb ExpectedThumb(int S, const SCROLLINFO& si)
{
	Thumb thumb = { kBar, 0 };
	if (si.nPage == 0 || si.nMax <= si.nMin) return thumb;
	const int T = S - 2 * kBar, span = si.nMax - si.nMin + 1;
	int t = ::MulDiv(int(si.nPage), T, span);
	if (t < 10) t = 10;
	const int page = si.nPage > 1 ? int(si.nPage) : 1;
	int p = (T - t > 0 && span - page > 0) ? ::MulDiv(si.nPos - si.nMin, T - t, span - page) : 0;
	if (p > T - t) p = T - t;
	if (p < 0) p = 0;
	thumb.nStart = kBar + p;
	thumb.nLength = t;
	return thumb;
}

inline SCROLLINFO Info(HWND hWnd, int nBar)
{
	SCROLLINFO si = { sizeof(si), SIF_ALL };
	::GetScrollInfo(hWnd, nBar, &si);
	return si;
}

inline Thumb VertThumb(HWND hWnd)
{
	const RECT bar = VertBar(hWnd);
	return ExpectedThumb(bar.bottom - bar.top, Info(hWnd, SB_VERT));
}

// What the window shows over its whole window rectangle.
inline std::unique_ptr<DibTarget> Capture(HWND hWnd)
{
	RECT rc;
	::GetWindowRect(hWnd, &rc);
	std::unique_ptr<DibTarget> dib(new DibTarget(rc.right - rc.left, rc.bottom - rc.top));
	HDC hDC = ::GetWindowDC(hWnd);
	::BitBlt(dib->dc(), 0, 0, dib->width(), dib->height(), hDC, 0, 0, SRCCOPY);
	::ReleaseDC(hWnd, hDC);
	return dib;
}

// The library's skin bitmap (256 x 48) as pixels.
inline const DibTarget& Skin()
{
	static DibTarget* s_pSkin = [] {
		DibTarget* p = new DibTarget(256, 48);
		HBITMAP hBitmap = static_cast<HBITMAP>(CSkinScrollBar::m_SkinAttribute.m_SkinImage);
		HDC hMem = ::CreateCompatibleDC(NULL);
		HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
		::BitBlt(p->dc(), 0, 0, 256, 48, hMem, 0, 0, SRCCOPY);
		::SelectObject(hMem, hOld);
		::DeleteDC(hMem);
		return p;
	}();
	return *s_pSkin;
}

// The number of pixels of a 16 x 16 piece of the skin at (sx, sy) that differ from the window's
// pixels at (wx, wy) of its window rectangle.
inline int PieceMismatch(const DibTarget& shown, int wx, int wy, int sx, int sy, int cx = 16, int cy = 16)
{
	int n = 0;
	for (int y = 0; y < cy; ++y)
		for (int x = 0; x < cx; ++x)
			if (shown.At(wx + x, wy + y) != Skin().At(sx + x, sy + y)) ++n;
	return n;
}

// Waits until the window shows the skin piece at a window point.
inline bool ShowsPiece(HWND hWnd, int wx, int wy, int sx, int sy, DWORD dwTimeOut = 3000)
{
	return kivo_test::PumpUntil([&] { return PieceMismatch(*Capture(hWnd), wx, wy, sx, sy) == 0; },
		dwTimeOut);
}

// A screen point as a point of the window rectangle.
inline POINT InWindow(HWND hWnd, POINT pt)
{
	RECT rc;
	::GetWindowRect(hWnd, &rc);
	return Pt(pt.x - rc.left, pt.y - rc.top);
}

inline LPARAM ScreenLParam(POINT pt)
{
	return MAKELPARAM(WORD(short(pt.x)), WORD(short(pt.y)));
}

inline HBITMAP SkinBitmap()
{
	return static_cast<HBITMAP>(CSkinScrollBar::m_SkinAttribute.m_SkinImage);
}

} // namespace sbtest
