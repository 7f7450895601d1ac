// Real user input for window tests: pointer moves, clicks and key presses put in the input
// queue through SendInput, as a user's device would, so that the windows see the whole chain
// of messages (hit tests, captures, menu loops) rather than posted imitations.
#pragma once
#include <windows.h>
#include <MessagePump.h>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace kivo_test {

// The pump a move waits with: the plain one here, or a test folder's own (one that offers
// messages to PreTranslateMessage, say).
using InputPump = std::function<bool(const std::function<bool()>&, DWORD)>;

// A mouse input that moves the cursor to a screen point (absolute coordinates of the primary
// display, 0..65535).
inline INPUT MouseMoveInput(POINT ptScreen)
{
	const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
	INPUT input = {};
	input.type = INPUT_MOUSE;
	input.mi.dx = (ptScreen.x * 65535 + cx / 2) / (cx - 1);
	input.mi.dy = (ptScreen.y * 65535 + cy / 2) / (cy - 1);
	input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
	return input;
}

// Whether the cursor is within a pixel of the screen point.
inline bool CursorAt(POINT ptScreen)
{
	POINT pt;
	::GetCursorPos(&pt);
	return std::abs(pt.x - ptScreen.x) <= 1 && std::abs(pt.y - ptScreen.y) <= 1;
}

// Moves the cursor and pumps (up to 3 s) until it has arrived.
inline void MoveMouse(POINT ptScreen, const InputPump& pump = PumpUntil)
{
	INPUT input = MouseMoveInput(ptScreen);
	::SendInput(1, &input, sizeof(INPUT));
	pump([&] { return CursorAt(ptScreen); }, 3000);
}

// The left button pressed or released where the cursor is.
inline void Button(bool bDown)
{
	INPUT input = {};
	input.type = INPUT_MOUSE;
	input.mi.dwFlags = bDown ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
	::SendInput(1, &input, sizeof(INPUT));
}

// A left click at a screen point: the move waited for, then press and release queued together.
inline void Click(POINT ptScreen, const InputPump& pump = PumpUntil)
{
	MoveMouse(ptScreen, pump);
	INPUT inputs[2] = {};
	inputs[0].type = inputs[1].type = INPUT_MOUSE;
	inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
	inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
	::SendInput(2, inputs, sizeof(INPUT));
}

// Move, press and release queued in one go without pumping, for a modal loop (a menu's) that
// takes them itself.
inline void QueueClick(POINT ptScreen)
{
	INPUT inputs[3] = {};
	inputs[0] = MouseMoveInput(ptScreen);
	inputs[1].type = inputs[2].type = INPUT_MOUSE;
	inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
	inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
	::SendInput(3, inputs, sizeof(INPUT));
}

// Keys pressed and released in turn, queued in one go.
inline void SendKeys(const std::vector<WORD>& keys)
{
	std::vector<INPUT> inputs;
	for (WORD vk : keys)
	{
		INPUT down = {};
		down.type = INPUT_KEYBOARD;
		down.ki.wVk = vk;
		INPUT up = down;
		up.ki.dwFlags = KEYEVENTF_KEYUP;
		inputs.push_back(down);
		inputs.push_back(up);
	}
	::SendInput((UINT)inputs.size(), inputs.data(), sizeof(INPUT));
}

// One key pressed and released through the input queue.
inline void PressKey(WORD wVk)
{
	SendKeys(std::vector<WORD>(1, wVk));
}

// Characters typed as key strokes through the input queue (with Shift where the keyboard layout
// needs it), as a keyboard types them; these reach another process's focused window too.
inline void TypeKeys(const std::wstring& text)
{
	std::vector<INPUT> inputs;
	auto Key = [&](WORD wVk, bool bUp) {
		INPUT input = {};
		input.type = INPUT_KEYBOARD;
		input.ki.wVk = wVk;
		input.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
		inputs.push_back(input);
	};
	for (wchar_t ch : text)
	{
		const SHORT nScan = ::VkKeyScanW(ch);
		const bool bShift = (nScan & 0x100) != 0;
		if (bShift) Key(VK_SHIFT, false);
		Key(WORD(nScan & 0xFF), false);
		Key(WORD(nScan & 0xFF), true);
		if (bShift) Key(VK_SHIFT, true);
	}
	::SendInput(UINT(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A client point of the window in screen coordinates.
inline POINT ScreenPoint(HWND hWnd, int x, int y)
{
	POINT pt = { x, y };
	::ClientToScreen(hWnd, &pt);
	return pt;
}

} // namespace kivo_test
