// What the display shows, read back into a DibTarget, and a DibTarget kept as a 24-bit BMP file
// (bottom-up rows, padded to four bytes) so that a test run leaves pictures to look at.
#pragma once
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>
#include "dib_target.h"

namespace kivo_test {

// The screen rectangle at the target's top-left corner (as much as the target holds).
inline void CaptureScreen(const RECT& rcScreen, DibTarget& target)
{
	const int cx = (rcScreen.right - rcScreen.left) < target.width() ? rcScreen.right - rcScreen.left
		: target.width();
	const int cy = (rcScreen.bottom - rcScreen.top) < target.height() ? rcScreen.bottom - rcScreen.top
		: target.height();
	HDC hScreen = ::GetDC(NULL);
	::BitBlt(target.dc(), 0, 0, cx, cy, hScreen, rcScreen.left, rcScreen.top, SRCCOPY);
	::ReleaseDC(NULL, hScreen);
	::GdiFlush();
}

// The screen under the window rectangle.
inline void Capture(HWND hWnd, DibTarget& target)
{
	RECT rc;
	::GetWindowRect(hWnd, &rc);
	CaptureScreen(rc, target);
}

// The screen under the client area.
inline void CaptureClient(HWND hWnd, DibTarget& target)
{
	RECT rc;
	::GetClientRect(hWnd, &rc);
	::MapWindowPoints(hWnd, NULL, reinterpret_cast<POINT*>(&rc), 2);
	CaptureScreen(rc, target);
}

// The file's bytes: the two headers and the rows from the bottom up, blue-green-red.
inline std::vector<BYTE> BitmapFileBytes(const DibTarget& target)
{
	const int w = target.width(), h = target.height();
	const int nStride = (w * 3 + 3) & ~3;
	BITMAPFILEHEADER file = {};
	BITMAPINFOHEADER info = {};
	info.biSize = sizeof(info);
	info.biWidth = w;
	info.biHeight = h;
	info.biPlanes = 1;
	info.biBitCount = 24;
	info.biCompression = BI_RGB;
	info.biSizeImage = DWORD(nStride * h);
	file.bfType = 0x4D42;
	file.bfOffBits = sizeof(file) + sizeof(info);
	file.bfSize = file.bfOffBits + info.biSizeImage;
	std::vector<BYTE> bytes(file.bfSize, 0);
	memcpy(&bytes[0], &file, sizeof(file));
	memcpy(&bytes[sizeof(file)], &info, sizeof(info));
	for (int y = 0; y < h; ++y)
	{
		BYTE* pRow = &bytes[file.bfOffBits + size_t(h - 1 - y) * nStride];
		for (int x = 0; x < w; ++x)
		{
			const COLORREF cr = target.At(x, y);
			pRow[x * 3] = GetBValue(cr);
			pRow[x * 3 + 1] = GetGValue(cr);
			pRow[x * 3 + 2] = GetRValue(cr);
		}
	}
	return bytes;
}

// Writes the target as a 24-bit BMP; false when the file cannot be written whole.
inline bool SaveBitmap(const DibTarget& target, const wchar_t* pszPath)
{
	const std::vector<BYTE> bytes = BitmapFileBytes(target);
	HANDLE hFile = ::CreateFileW(pszPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
		NULL);
	if (hFile == INVALID_HANDLE_VALUE) return false;
	DWORD dwWritten = 0;
	const BOOL bWritten = ::WriteFile(hFile, bytes.data(), DWORD(bytes.size()), &dwWritten, NULL);
	const BOOL bClosed = ::CloseHandle(hFile);
	return bWritten && bClosed && dwWritten == bytes.size();
}

inline bool SaveBitmap(const DibTarget& target, const std::wstring& path)
{
	return SaveBitmap(target, path.c_str());
}

// A narrow path in the program's code page.
inline bool SaveBitmap(const DibTarget& target, const char* pszPath)
{
	const int n = ::MultiByteToWideChar(CP_ACP, 0, pszPath, -1, NULL, 0);
	if (n <= 0) return false;
	std::wstring path(size_t(n), L'\0');
	::MultiByteToWideChar(CP_ACP, 0, pszPath, -1, &path[0], n);
	path.resize(size_t(n - 1));
	return SaveBitmap(target, path);
}

// A file name beside the running program.
inline std::wstring BesideProgram(const wchar_t* pszName)
{
	wchar_t szProgram[MAX_PATH] = {};
	::GetModuleFileNameW(NULL, szProgram, MAX_PATH);
	std::wstring folder(szProgram);
	folder = folder.substr(0, folder.find_last_of(L'\\') + 1);
	return folder + pszName;
}

} // namespace kivo_test
