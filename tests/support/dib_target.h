// A drawing target for pixel tests: a 32-bit top-down DIB section selected into a memory
// device context, with its pixels readable as 0x00RRGGBB (the fourth byte is ignored).
// Shared by the tests of the image classes of the layer and of the image libraries.
#pragma once
#include <windows.h>
#include <stdint.h>

class DibTarget
{
public:
	DibTarget(int width, int height, COLORREF fill = RGB(0, 0, 0))
		: m_width(width), m_height(height)
	{
		BITMAPINFO info = {};
		info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
		info.bmiHeader.biWidth = width;
		info.bmiHeader.biHeight = -height;
		info.bmiHeader.biPlanes = 1;
		info.bmiHeader.biBitCount = 32;
		info.bmiHeader.biCompression = BI_RGB;
		void* bits = NULL;
		m_hBitmap = ::CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
		m_bits = static_cast<uint32_t*>(bits);
		m_hDC = ::CreateCompatibleDC(NULL);
		m_hOld = ::SelectObject(m_hDC, m_hBitmap);
		Fill(fill);
	}
	~DibTarget()
	{
		::SelectObject(m_hDC, m_hOld);
		::DeleteDC(m_hDC);
		::DeleteObject(m_hBitmap);
	}

	HDC dc() const { return m_hDC; }
	int width() const { return m_width; }
	int height() const { return m_height; }

	void Fill(COLORREF colour)
	{
		::GdiFlush();
		for (int i = 0; i < m_width * m_height; ++i)
			m_bits[i] = ToPixel(colour);
	}
	void Set(int x, int y, COLORREF colour)
	{
		::GdiFlush();
		m_bits[y * m_width + x] = ToPixel(colour);
	}
	// The pixel as a COLORREF (red in the low byte), so tests compare with RGB(...).
	COLORREF At(int x, int y) const
	{
		::GdiFlush();
		const uint32_t p = m_bits[y * m_width + x];
		return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
	}
	// The fourth byte of the pixel.
	BYTE AlphaAt(int x, int y) const
	{
		::GdiFlush();
		return static_cast<BYTE>(m_bits[y * m_width + x] >> 24);
	}
	void SetRaw(int x, int y, uint32_t bgra) { ::GdiFlush(); m_bits[y * m_width + x] = bgra; }
	uint32_t Raw(int x, int y) const { ::GdiFlush(); return m_bits[y * m_width + x]; }

	// True when every pixel in the rectangle (right and bottom excluded) has the colour.
	bool AllAre(int left, int top, int right, int bottom, COLORREF colour) const
	{
		for (int y = top; y < bottom; ++y)
			for (int x = left; x < right; ++x)
				if (At(x, y) != colour)
					return false;
		return true;
	}

private:
	static uint32_t ToPixel(COLORREF c)
	{
		return (static_cast<uint32_t>(GetRValue(c)) << 16) | (GetGValue(c) << 8) | GetBValue(c);
	}

	int m_width;
	int m_height;
	HBITMAP m_hBitmap;
	uint32_t* m_bits;
	HDC m_hDC;
	HGDIOBJ m_hOld;

	DibTarget(const DibTarget&) = delete;
	DibTarget& operator=(const DibTarget&) = delete;
};
