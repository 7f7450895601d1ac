// Bounded message pumping for tests that wait for window-message driven work (socket events,
// channel packets, timers) on their own thread: never Sleep, never wait without a bound.
#pragma once
#include <windows.h>
#include <functional>

namespace kivo_test {

// Dispatches this thread's messages until the condition holds or the time is up; waits for new
// messages without spinning. Returns whether the condition holds.
inline bool PumpUntil(const std::function<bool()>& condition, DWORD dwTimeOut = 15000)
{
	DWORD dwStart = GetTickCount();
	while (!condition())
	{
		if (GetTickCount() - dwStart > dwTimeOut) return false;
		MSG msg;
		while (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE))
		{
			TranslateMessage(&msg);
			DispatchMessageW(&msg);
			if (condition()) return true;
		}
		if (!condition()) MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_ALLINPUT);
	}
	return true;
}

// Dispatches whatever arrives for a while.
inline void PumpFor(DWORD dwMilliseconds)
{
	PumpUntil([] { return false; }, dwMilliseconds);
}

} // namespace kivo_test
