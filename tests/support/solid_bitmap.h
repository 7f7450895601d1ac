// A screen-compatible bitmap of one colour, for the tests that hand a picture to a control or a
// menu item and look for its colour on the display. The caller owns (and deletes) the bitmap.
#pragma once
#include <windows.h>

namespace kivo_test {

inline HBITMAP SolidBitmap(int cx, int cy, COLORREF cr)
{
	HDC hScreen = ::GetDC(NULL);
	HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, cx, cy);
	HDC hDC = ::CreateCompatibleDC(hScreen);
	::ReleaseDC(NULL, hScreen);
	HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
	RECT rc = { 0, 0, cx, cy };
	HBRUSH hBrush = ::CreateSolidBrush(cr);
	::FillRect(hDC, &rc, hBrush);
	::DeleteObject(hBrush);
	::SelectObject(hDC, hOld);
	::DeleteDC(hDC);
	return hBitmap;
}

} // namespace kivo_test
