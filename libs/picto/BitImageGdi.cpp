// The GDI path of the bitmap classes. Pixel work happens on temporary 32-bit DIB sections
// (bytes blue, green, red, fourth), so that every source depth behaves alike, and only on the
// visible part of the box.
#include "BitImageGdi.h"
#include <emmintrin.h>
#include <stdint.h>
#include <memory>
#include <new>
#include <string.h>

namespace picto_gdi {

void VisiblePart(int x, int y, int cx, int cy, int srcX, int srcY, const CRect& clip,
	tagImageRender& render)
{
	render.nXScreen = clip.left > x ? clip.left : x;
	render.nYScreen = clip.top > y ? clip.top : y;
	render.cxRender = ((x + cx) < clip.right ? (x + cx) : clip.right) - render.nXScreen;
	render.cyRender = ((y + cy) < clip.bottom ? (y + cy) : clip.bottom) - render.nYScreen;
	render.nXImage = render.nXScreen + srcX - x;
	render.nYImage = render.nYScreen + srcY - y;
}

bool Intersects(const CRect& rect, int x, int y, int cx, int cy)
{
	if (rect.right < x || rect.bottom < y)
		return false;
	if (x + cx < rect.left || y + cy < rect.top)
		return false;
	return true;
}

namespace {

// The visible part of a draw into pDC, or false when nothing of the box is visible. A box that
// only touches the clip box passes the intersection test but has no pixels to draw.
bool VisibleRender(CDC* pDC, int x, int y, int cx, int cy, int srcX, int srcY,
	tagImageRender& render)
{
	CRect clip;
	pDC->GetClipBox(&clip);
	if (!Intersects(clip, x, y, cx, cy))
		return false;
	VisiblePart(x, y, cx, cy, srcX, srcY, clip, render);
	return render.cxRender > 0 && render.cyRender > 0;
}

// A temporary 32-bit image lent for one draw, with its device context.
class Scratch
{
public:
	Scratch(int width, int height) : m_hDC(NULL)
	{
		if (m_image.Create(width, height, 32))
			m_hDC = m_image.GetDC();
	}
	~Scratch()
	{
		if (m_hDC != NULL)
			m_image.ReleaseDC();
	}
	bool ok() const { return m_hDC != NULL; }
	HDC dc() const { return m_hDC; }
	CImage& image() { return m_image; }
	BYTE* row(int y) { return static_cast<BYTE*>(m_image.GetPixelAddress(0, y)); }
private:
	CImage m_image;
	HDC m_hDC;
};

// A 32-bit top-down DIB section selected into a memory device context, kept from one blend
// to the next so that a draw does not make and free its temporary images. It grows to the
// largest part drawn, up to kKeptPixels; larger parts get temporary images of their own.
const long long kKeptPixels = 512 * 512;

struct KeptSurface
{
	HBITMAP bitmap;
	HDC dc;
	HGDIOBJ oldBitmap;
	BYTE* bits;
	int width;
	int height;

	void Free()
	{
		if (dc != NULL)
		{
			::SelectObject(dc, oldBitmap);
			::DeleteDC(dc);
		}
		if (bitmap != NULL)
			::DeleteObject(bitmap);
		bitmap = NULL;
		dc = NULL;
		oldBitmap = NULL;
		bits = NULL;
		width = height = 0;
	}

	// Room for w x h pixels, made anew when the held one is too small.
	bool Fit(int w, int h)
	{
		if (dc != NULL && w <= width && h <= height)
			return true;
		const int newWidth = w > width ? w : width;
		const int newHeight = h > height ? h : height;
		if (static_cast<long long>(newWidth) * newHeight > kKeptPixels)
			return false;
		Free();
		BITMAPINFO info = {};
		info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
		info.bmiHeader.biWidth = newWidth;
		info.bmiHeader.biHeight = -newHeight;
		info.bmiHeader.biPlanes = 1;
		info.bmiHeader.biBitCount = 32;
		info.bmiHeader.biCompression = BI_RGB;
		void* pBits = NULL;
		bitmap = ::CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &pBits, NULL, 0);
		dc = bitmap != NULL ? ::CreateCompatibleDC(NULL) : NULL;
		if (dc == NULL)
		{
			Free();
			return false;
		}
		oldBitmap = ::SelectObject(dc, bitmap);
		bits = static_cast<BYTE*>(pBits);
		width = newWidth;
		height = newHeight;
		return true;
	}
};

// The two surfaces of the blends (source part, target pixels), lent to one draw at a time;
// a draw that finds them lent (another thread) makes temporary images as before.
KeptSurface g_kept[2];
volatile LONG g_keptLent = 0;

// The pixels a blend works on: w x h at the top-left of a kept surface or of a temporary
// image, zeroed first as a new DIB section is, so that a part of the source the copy does not
// reach reads the same as before.
class BlendPixels
{
public:
	BlendPixels(int w, int h) : m_lent(false)
	{
		if (::InterlockedExchange(&g_keptLent, 1) == 0)
		{
			if (g_kept[0].Fit(w, h) && g_kept[1].Fit(w, h))
			{
				m_lent = true;
				::GdiFlush();
				for (int i = 0; i < 2; ++i)
					for (int row = 0; row < h; ++row)
						memset(g_kept[i].bits + static_cast<size_t>(row) * g_kept[i].width * 4, 0,
							static_cast<size_t>(w) * 4);
				return;
			}
			::InterlockedExchange(&g_keptLent, 0);
		}
		m_source.reset(new (std::nothrow) Scratch(w, h));
		m_target.reset(new (std::nothrow) Scratch(w, h));
	}
	~BlendPixels()
	{
		if (m_lent)
			::InterlockedExchange(&g_keptLent, 0);
	}
	bool ok() const { return m_lent || (m_source && m_target && m_source->ok() && m_target->ok()); }
	HDC sourceDC() const { return m_lent ? g_kept[0].dc : m_source->dc(); }
	HDC targetDC() const { return m_lent ? g_kept[1].dc : m_target->dc(); }
	BYTE* sourceRow(int y) { return m_lent ? KeptRow(g_kept[0], y) : m_source->row(y); }
	BYTE* targetRow(int y) { return m_lent ? KeptRow(g_kept[1], y) : m_target->row(y); }
private:
	static BYTE* KeptRow(KeptSurface& surface, int y)
	{
		return surface.bits + static_cast<size_t>(y) * surface.width * 4;
	}
	bool m_lent;
	std::unique_ptr<Scratch> m_source;
	std::unique_ptr<Scratch> m_target;
	BlendPixels(const BlendPixels&) = delete;
	BlendPixels& operator=(const BlendPixels&) = delete;
};

// The image's own device context for one draw.
class SourceDC
{
public:
	explicit SourceDC(const CImage& image) : m_image(image), m_hDC(image.GetDC()) {}
	~SourceDC() { if (m_hDC != NULL) m_image.ReleaseDC(); }
	HDC get() const { return m_hDC; }
private:
	const CImage& m_image;
	HDC m_hDC;
};

} // namespace

namespace {

// One row of the blend: each target pixel whose source is not the key (when keyed) becomes
// trunc(s * a + d * rest) in its blue, green and red bytes, with the fourth byte 0. Four
// pixels at a time with SSE2: the same single-precision products, sum and truncation as one
// channel at a time, so the bytes are the same.
void BlendRow(const BYTE* s, BYTE* d, int w, float a, float rest, bool keyed, COLORREF key)
{
	const uint32_t keyPixel = (static_cast<uint32_t>(GetRValue(key)) << 16)
		| (static_cast<uint32_t>(GetGValue(key)) << 8) | GetBValue(key);
	int col = 0;
	const __m128 va = _mm_set1_ps(a);
	const __m128 vrest = _mm_set1_ps(rest);
	const __m128i zero = _mm_setzero_si128();
	const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
	const __m128i vkey = _mm_set1_epi32(static_cast<int>(keyPixel));
	auto blend4 = [&](__m128i s32, __m128i d32) {
		return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(s32), va),
			_mm_mul_ps(_mm_cvtepi32_ps(d32), vrest)));
	};
	for (; col + 4 <= w; col += 4)
	{
		const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * col));
		const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * col));
		const __m128i sLow = _mm_unpacklo_epi8(sv, zero);
		const __m128i sHigh = _mm_unpackhi_epi8(sv, zero);
		const __m128i dLow = _mm_unpacklo_epi8(dv, zero);
		const __m128i dHigh = _mm_unpackhi_epi8(dv, zero);
		const __m128i r0 = blend4(_mm_unpacklo_epi16(sLow, zero), _mm_unpacklo_epi16(dLow, zero));
		const __m128i r1 = blend4(_mm_unpackhi_epi16(sLow, zero), _mm_unpackhi_epi16(dLow, zero));
		const __m128i r2 = blend4(_mm_unpacklo_epi16(sHigh, zero), _mm_unpacklo_epi16(dHigh, zero));
		const __m128i r3 = blend4(_mm_unpackhi_epi16(sHigh, zero), _mm_unpackhi_epi16(dHigh, zero));
		__m128i result = _mm_and_si128(
			_mm_packus_epi16(_mm_packs_epi32(r0, r1), _mm_packs_epi32(r2, r3)), colour);
		if (keyed)
		{
			const __m128i isKey = _mm_cmpeq_epi32(_mm_and_si128(sv, colour), vkey);
			result = _mm_or_si128(_mm_and_si128(isKey, dv), _mm_andnot_si128(isKey, result));
		}
		_mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * col), result);
	}
	const BYTE keyBlue = GetBValue(key);
	const BYTE keyGreen = GetGValue(key);
	const BYTE keyRed = GetRValue(key);
	for (const BYTE* sp = s + 4 * col; col < w; ++col, sp += 4)
	{
		BYTE* dp = d + 4 * col;
		if (keyed && sp[0] == keyBlue && sp[1] == keyGreen && sp[2] == keyRed)
			continue;
		dp[0] = static_cast<BYTE>(sp[0] * a + dp[0] * rest);
		dp[1] = static_cast<BYTE>(sp[1] * a + dp[1] * rest);
		dp[2] = static_cast<BYTE>(sp[2] * a + dp[2] * rest);
		dp[3] = 0;
	}
}

} // namespace

bool AlphaDraw(const CImage& image, CDC* pDC, int x, int y, int cx, int cy, int srcX, int srcY,
	bool keyed, COLORREF key, BYTE alpha)
{
	if (image.IsNull() || pDC == NULL)
		return false;
	tagImageRender render;
	if (!VisibleRender(pDC, x, y, cx, cy, srcX, srcY, render))
		return true;
	const int w = render.cxRender;
	const int h = render.cyRender;

	BlendPixels pixels(w, h);
	if (!pixels.ok())
		return false;
	image.BitBlt(pixels.sourceDC(), 0, 0, w, h, render.nXImage, render.nYImage, SRCCOPY);
	::BitBlt(pixels.targetDC(), 0, 0, w, h, pDC->m_hDC, render.nXScreen, render.nYScreen,
		SRCCOPY);
	::GdiFlush();

	// Single precision, as the blend is defined: trunc(s * a + d * (1 - a)).
	const float a = alpha / 255.0f;
	const float rest = 1.0f - a;
	for (int row = 0; row < h; ++row)
		BlendRow(pixels.sourceRow(row), pixels.targetRow(row), w, a, rest, keyed, key);
	::BitBlt(pDC->m_hDC, render.nXScreen, render.nYScreen, w, h, pixels.targetDC(), 0, 0,
		SRCCOPY);
	return true;
}

bool TransDraw(const CImage& image, CDC* pDC, int x, int y, int cx, int cy, int srcX, int srcY,
	COLORREF key)
{
	if (image.IsNull() || pDC == NULL)
		return false;
	tagImageRender render;
	if (!VisibleRender(pDC, x, y, cx, cy, srcX, srcY, render))
		return true;
	const int w = render.cxRender;
	const int h = render.cyRender;
	HDC hTarget = pDC->m_hDC;

	SourceDC source(image);
	if (source.get() == NULL)
		return false;
	HDC hMaskDC = ::CreateCompatibleDC(hTarget);
	HBITMAP hMask = ::CreateBitmap(w, h, 1, 1, NULL);
	if (hMaskDC == NULL || hMask == NULL)
	{
		if (hMask != NULL) ::DeleteObject(hMask);
		if (hMaskDC != NULL) ::DeleteDC(hMaskDC);
		return false;
	}
	HGDIOBJ hOldMask = ::SelectObject(hMaskDC, hMask);

	// Colour to monochrome: pixels of the source's background colour become 1, all others 0.
	const COLORREF oldSourceBack = ::SetBkColor(source.get(), key);
	::BitBlt(hMaskDC, 0, 0, w, h, source.get(), render.nXImage, render.nYImage, SRCCOPY);
	::SetBkColor(source.get(), oldSourceBack);

	// Monochrome to colour on the target: 1 becomes the background (white), 0 the text colour
	// (black). So the AND keeps the target under key pixels and clears it elsewhere; the two
	// XORs with the image cancel under the key and leave the image elsewhere.
	const COLORREF oldText = ::SetTextColor(hTarget, RGB(0, 0, 0));
	const COLORREF oldBack = ::SetBkColor(hTarget, RGB(255, 255, 255));
	::BitBlt(hTarget, render.nXScreen, render.nYScreen, w, h, source.get(), render.nXImage,
		render.nYImage, SRCINVERT);
	::BitBlt(hTarget, render.nXScreen, render.nYScreen, w, h, hMaskDC, 0, 0, SRCAND);
	::BitBlt(hTarget, render.nXScreen, render.nYScreen, w, h, source.get(), render.nXImage,
		render.nYImage, SRCINVERT);
	::SetTextColor(hTarget, oldText);
	::SetBkColor(hTarget, oldBack);

	::SelectObject(hMaskDC, hOldMask);
	::DeleteObject(hMask);
	::DeleteDC(hMaskDC);
	return true;
}

bool StretchedDraw(const CImage& image, CDC* pDC, int x, int y, int cx, int cy, int srcX,
	int srcY, int srcCx, int srcCy, int kind, COLORREF key, BYTE alpha)
{
	if (image.IsNull() || pDC == NULL)
		return false;
	if (srcCx == cx && srcCy == cy)
	{
		if (kind == 2)
			return TransDraw(image, pDC, x, y, cx, cy, srcX, srcY, key);
		return AlphaDraw(image, pDC, x, y, cx, cy, srcX, srcY, kind == 1, key, alpha);
	}
	tagImageRender render;
	if (!VisibleRender(pDC, x, y, cx, cy, 0, 0, render))
		return true;

	// The temporary keeps its device context's default stretching mode.
	Scratch stretched(cx, cy);
	if (!stretched.ok())
		return false;
	image.StretchBlt(stretched.dc(), 0, 0, cx, cy, srcX, srcY, srcCx, srcCy, SRCCOPY);
	if (kind == 2)
		return TransDraw(stretched.image(), pDC, x, y, cx, cy, 0, 0, key);
	return AlphaDraw(stretched.image(), pDC, x, y, cx, cy, 0, 0, kind == 1, key, alpha);
}

bool ImageRegion(const CImage& image, CRgn& region, int x, int y, int cx, int cy, COLORREF key)
{
	if (image.IsNull())
		return false;
	// The part is cut to the image.
	if (x < 0) { cx += x; x = 0; }
	if (y < 0) { cy += y; y = 0; }
	if (x + cx > image.GetWidth()) cx = image.GetWidth() - x;
	if (y + cy > image.GetHeight()) cy = image.GetHeight() - y;

	// The region is made first; the CRgn object gives up what it held only for a region made.
	HRGN hRegion = NULL;
	if (cx <= 0 || cy <= 0)
	{
		hRegion = ::CreateRectRgn(0, 0, 0, 0);
	}
	else
	{
		Scratch part(cx, cy);
		if (!part.ok())
			return false;
		image.BitBlt(part.dc(), 0, 0, cx, cy, x, y, SRCCOPY);
		::GdiFlush();
		const BYTE keyBlue = GetBValue(key);
		const BYTE keyGreen = GetGValue(key);
		const BYTE keyRed = GetRValue(key);
		auto isKey = [&](const BYTE* p) {
			return p[0] == keyBlue && p[1] == keyGreen && p[2] == keyRed;
		};
		// Rows from the top, each scanned left to right for runs of non-key pixels; each run
		// is the rectangle (start, row, end, row + 1). The first pass only counts them.
		auto forEachRun = [&](auto onRun) {
			for (int row = 0; row < cy; ++row)
			{
				const BYTE* p = part.row(row);
				int col = 0;
				while (col < cx)
				{
					while (col < cx && isKey(p + 4 * col))
						++col;
					const int start = col;
					while (col < cx && !isKey(p + 4 * col))
						++col;
					if (col > start)
						onRun(start, row, col);
				}
			}
		};
		unsigned long long count = 0;
		forEachRun([&](int, int, int) { ++count; });

		if (count == 0)
		{
			hRegion = ::CreateRectRgn(0, 0, 0, 0);
		}
		else
		{
			// One region from all runs at once (the same region as joining each run in turn).
			// Its data are sized by the image: a size beyond what this process can address,
			// or memory that cannot be had, refuses the region.
			const unsigned long long bytes = sizeof(RGNDATAHEADER) + count * sizeof(RECT);
			if (bytes > 0x7FFFFFFFull)
				return false;
			std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[static_cast<size_t>(bytes)]);
			if (!buffer)
				return false;
			RGNDATA* data = reinterpret_cast<RGNDATA*>(buffer.get());
			data->rdh.dwSize = sizeof(RGNDATAHEADER);
			data->rdh.iType = RDH_RECTANGLES;
			data->rdh.nCount = static_cast<DWORD>(count);
			data->rdh.nRgnSize = static_cast<DWORD>(count * sizeof(RECT));
			data->rdh.rcBound = RECT{ 0, 0, cx, cy };
			RECT* next = reinterpret_cast<RECT*>(data->Buffer);
			forEachRun([&](int start, int row, int end) { *next++ = RECT{ start, row, end, row + 1 }; });
			hRegion = ::ExtCreateRegion(NULL, static_cast<DWORD>(bytes), data);
		}
	}
	if (hRegion == NULL)
		return false;
	region.DeleteObject();
	if (!region.Attach(hRegion))
	{
		::DeleteObject(hRegion);
		return false;
	}
	return true;
}

void FreeKeptSurfaces()
{
	if (::InterlockedExchange(&g_keptLent, 1) != 0)
		return;
	g_kept[0].Free();
	g_kept[1].Free();
	::InterlockedExchange(&g_keptLent, 0);
}

} // namespace picto_gdi
