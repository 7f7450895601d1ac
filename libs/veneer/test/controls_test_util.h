// Shared pieces of the control tests: the skin managers of the program, the fixture strips'
// colours, a parent window on top of the test display, real mouse input, and reading back what
// a window shows.
#pragma once
#include <Veneer.h>
#include "skin_info.h"
#include <dib_target.h>
#include <MessagePump.h>
#include <user_input.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace ctltest {

// Frames F0..F4 of the button fixture strips (20 x 12 each; bitmaps 101, 102, "BUTTON_STRIP").
const COLORREF kButtonFrame[5] = { RGB(200, 40, 40), RGB(40, 180, 60), RGB(120, 120, 120),
	RGB(40, 60, 200), RGB(150, 150, 40) };
// Frames C0..C4 of the combo fixture strip (10 x 8 each; bitmap 103).
const COLORREF kComboFrame[5] = { RGB(220, 120, 20), RGB(20, 120, 220), RGB(90, 90, 90),
	RGB(200, 30, 160), RGB(60, 160, 160) };
const COLORREF kKey = RGB(255, 0, 255);

const UINT IDB_BUTTON_STRIP = 101;
const UINT IDB_BUTTON_KEYED = 102;
const UINT IDB_COMBO_STRIP = 103;

inline HINSTANCE TestModule() { return ::GetModuleHandleW(NULL); }
inline HINSTANCE VeneerModule() { return ::GetModuleHandleW(L"Veneer.dll"); }

using veneer_test::Skin;

// The process's two managers, the neutral skin applied (colours and images stay as they are).
inline CSkinResourceManager& Resources()
{
	static CSkinRenderManager* pRender = new CSkinRenderManager;
	static CSkinResourceManager* pResources = [] {
		CSkinResourceManager* p = new CSkinResourceManager;
		p->SetSkinResource(Skin(203, 0.0, 0.0));
		return p;
	}();
	(void)pRender;
	return *pResources;
}

// The text's extent in the resource manager's default font, on a screen DC.
inline CSize TextExtent(LPCTSTR pszText)
{
	HDC hDC = ::GetDC(NULL);
	HGDIOBJ hOld = ::SelectObject(hDC, Resources().GetDefaultFont().GetSafeHandle());
	SIZE size = {};
	::GetTextExtentPoint32(hDC, pszText, lstrlen(pszText), &size);
	::SelectObject(hDC, hOld);
	::ReleaseDC(NULL, hDC);
	return size;
}

// A top-most borderless parent of a plain background, away from the corner of the display where
// the other window tests put theirs.
class ParentWindow : public CWnd
{
public:
	explicit ParentWindow(CRect rc = CRect(760, 560, 1080, 820))
	{
		CreateEx(WS_EX_TOPMOST, NULL, L"controls", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, rc,
			NULL, 0);
		SetForegroundWindow();
	}
	~ParentWindow() { if (GetSafeHwnd() != NULL) DestroyWindow(); }

	std::vector<std::pair<UINT, UINT>> m_commands;   // (control id, notification) seen here

protected:
	virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam)
	{
		BOOL bResult = CWnd::OnCommand(wParam, lParam);
		if (!bResult) m_commands.push_back(std::make_pair(UINT(LOWORD(wParam)), UINT(HIWORD(wParam))));
		return bResult;
	}
	afx_msg BOOL OnEraseBkgnd(CDC* pDC)
	{
		CRect rc;
		GetClientRect(&rc);
		pDC->FillSolidRect(&rc, RGB(10, 200, 10));
		return TRUE;
	}
	DECLARE_MESSAGE_MAP()
};

// Real input: the cursor moved to a screen point through the input queue, a left click, and a
// client point of the window in screen coordinates.
using kivo_test::MoveMouse;
using kivo_test::Click;
using kivo_test::ScreenPoint;

// What the window shows at a client point, or at a point of its window rectangle.
inline COLORREF ClientPixel(HWND hWnd, int x, int y)
{
	HDC hDC = ::GetDC(hWnd);
	COLORREF cr = ::GetPixel(hDC, x, y);
	::ReleaseDC(hWnd, hDC);
	return cr;
}

inline COLORREF WindowPixel(HWND hWnd, int x, int y)
{
	HDC hDC = ::GetWindowDC(hWnd);
	COLORREF cr = ::GetPixel(hDC, x, y);
	::ReleaseDC(hWnd, hDC);
	return cr;
}

// Waits until the window shows the colour at the point (client or window coordinates).
inline bool ShowsClient(HWND hWnd, int x, int y, COLORREF cr, DWORD dwTimeOut = 3000)
{
	return kivo_test::PumpUntil([&] { return ClientPixel(hWnd, x, y) == cr; }, dwTimeOut);
}

inline bool ShowsWindow(HWND hWnd, int x, int y, COLORREF cr, DWORD dwTimeOut = 3000)
{
	return kivo_test::PumpUntil([&] { return WindowPixel(hWnd, x, y) == cr; }, dwTimeOut);
}

// The channels of two colours differ by at most one.
inline bool Near(COLORREF a, COLORREF b)
{
	return std::abs(GetRValue(a) - GetRValue(b)) <= 1 && std::abs(GetGValue(a) - GetGValue(b)) <= 1 &&
		std::abs(GetBValue(a) - GetBValue(b)) <= 1;
}

// A colour blended over another at a constant alpha, as the image classes blend.
inline COLORREF Blend(COLORREF crSource, COLORREF crDest, BYTE cbAlpha)
{
	const float a = cbAlpha / 255.0f;
	auto mix = [&](int s, int d) { return int(s * a + d * (1.0f - a)); };
	return RGB(mix(GetRValue(crSource), GetRValue(crDest)), mix(GetGValue(crSource), GetGValue(crDest)),
		mix(GetBValue(crSource), GetBValue(crDest)));
}

inline std::string Hex(COLORREF cr)
{
	char sz[16];
	snprintf(sz, sizeof(sz), "%06lx", (unsigned long)cr);
	return sz;
}

} // namespace ctltest
