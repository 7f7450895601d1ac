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
#include <user_input.h>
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

// Real input through the input queue; a move waits with this pump above.
inline void MoveMouse(POINT ptScreen) { kivo_test::MoveMouse(ptScreen, PumpUntil); }
inline void Click(POINT ptScreen) { kivo_test::Click(ptScreen, PumpUntil); }

// A click whose release has been handled when it returns.
inline bool ClickAndWait(POINT ptScreen)
{
	const LONG nBefore = g_nButtonUps;
	Click(ptScreen);
	return PumpUntil([&] { return g_nButtonUps > nBefore; }, 3000);
}

// A key pressed and released through the input queue, and a client point on the screen.
using kivo_test::PressKey;
using kivo_test::ScreenPoint;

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
