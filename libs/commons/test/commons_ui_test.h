// Shared pieces of the tests of Commons' windows: the skin managers of the program, a pump that
// offers messages to the windows' PreTranslateMessage as a program's loop does, real mouse and
// key input, and reading back and keeping what the display shows.
#pragma once
#include <Commons.h>
#include <SkinRenderManager.h>
#include <SkinResourceManager.h>
#include <MessagePump.h>
#include <dib_target.h>
#include <screenshot.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace commons_test {

// The process's two managers with the neutral skin (images and colours stay as they are).
inline CSkinResourceManager& Resources()
{
	static CSkinRenderManager* pRender = new CSkinRenderManager;
	static CSkinResourceManager* pResources = [] {
		CSkinResourceManager* p = new CSkinResourceManager;
		tagSkinRenderInfo info;
		info.wColorH = 203;
		info.dRectifyS = 0.0;
		info.dRectifyB = 0.0;
		p->SetSkinResource(info);
		return p;
	}();
	(void)pRender;
	return *pResources;
}

inline HINSTANCE CommonsModule() { return ::GetModuleHandleW(L"Commons.dll"); }

// Left-button releases this thread's pump has taken, so that a click can wait for its end.
inline LONG g_nButtonUps = 0;

// Dispatches this thread's messages as a program's loop does (the windows' PreTranslateMessage
// first) until the condition holds or the time is up.
inline bool PumpUntil(const std::function<bool()>& condition, DWORD dwTimeOut = 5000)
{
	const DWORD dwStart = ::GetTickCount();
	while (!condition())
	{
		if (::GetTickCount() - dwStart > dwTimeOut) return false;
		MSG msg;
		while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE))
		{
			if (msg.message == WM_LBUTTONUP) ++g_nButtonUps;
			if (!CWnd::WalkPreTranslateTree(NULL, &msg))
			{
				::TranslateMessage(&msg);
				::DispatchMessageW(&msg);
			}
			if (condition()) return true;
		}
		if (!condition()) ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
	}
	return true;
}

inline void MoveMouse(POINT ptScreen)
{
	const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
	INPUT input = {};
	input.type = INPUT_MOUSE;
	input.mi.dx = (ptScreen.x * 65535 + cx / 2) / (cx - 1);
	input.mi.dy = (ptScreen.y * 65535 + cy / 2) / (cy - 1);
	input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
	::SendInput(1, &input, sizeof(INPUT));
	PumpUntil([&] {
		POINT pt;
		::GetCursorPos(&pt);
		return std::abs(pt.x - ptScreen.x) <= 1 && std::abs(pt.y - ptScreen.y) <= 1;
	}, 3000);
}

inline void Click(POINT ptScreen)
{
	MoveMouse(ptScreen);
	INPUT inputs[2] = {};
	inputs[0].type = inputs[1].type = INPUT_MOUSE;
	inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
	inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
	::SendInput(2, inputs, sizeof(INPUT));
}

// A click whose release has been handled when it returns.
inline bool ClickAndWait(POINT ptScreen)
{
	const LONG nBefore = g_nButtonUps;
	Click(ptScreen);
	return PumpUntil([&] { return g_nButtonUps > nBefore; }, 3000);
}

// A key pressed and released through the input queue.
inline void PressKey(WORD wVk)
{
	INPUT inputs[2] = {};
	inputs[0].type = inputs[1].type = INPUT_KEYBOARD;
	inputs[0].ki.wVk = inputs[1].ki.wVk = wVk;
	inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
	::SendInput(2, inputs, sizeof(INPUT));
}

inline POINT ScreenPoint(HWND hWnd, int x, int y)
{
	POINT pt = { x, y };
	::ClientToScreen(hWnd, &pt);
	return pt;
}

inline std::wstring WindowText(HWND hWnd)
{
	wchar_t sz[512] = {};
	::GetWindowTextW(hWnd, sz, 512);
	return sz;
}

// The screen under the window rectangle, and a picture kept beside the test programs.
using kivo_test::Capture;
using kivo_test::SaveBitmap;

} // namespace commons_test
