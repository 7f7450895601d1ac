// CImage: creation, attaching, geometry, pixels and the lent device context.
#include <atlimage.h>
#include "imageinternal.h"
#include <string.h>

namespace ATL {

CImage::CImage() throw()
	: m_hBitmap(NULL), m_pBits(NULL), m_nWidth(0), m_nHeight(0), m_nPitch(0), m_nBPP(0),
	  m_bIsDIBSection(false), m_bHasAlphaChannel(false), m_iTransparentColor(-1),
	  m_hDC(NULL), m_nDCRefCount(0), m_hOldBitmap(NULL)
{
}

CImage::~CImage() throw()
{
	Destroy();
}

BOOL CImage::Create(int nWidth, int nHeight, int nBPP, DWORD dwFlags) throw()
{
	return CreateEx(nWidth, nHeight, nBPP, BI_RGB, NULL, dwFlags);
}

BOOL CImage::CreateEx(int nWidth, int nHeight, int nBPP, DWORD eCompression,
	const DWORD* pdwBitmasks, DWORD dwFlags) throw()
{
	if (nWidth <= 0 || nHeight == 0)
		return FALSE;
	if (eCompression == BI_BITFIELDS && ((nBPP != 16 && nBPP != 32) || pdwBitmasks == NULL))
		return FALSE;
	if (eCompression != BI_RGB && eCompression != BI_BITFIELDS)
		return FALSE;
	switch (nBPP)
	{
	case 1: case 4: case 8: case 16: case 24: case 32:
		break;
	default:
		return FALSE;
	}
	if ((dwFlags & createAlphaChannel) != 0 && nBPP != 32)
		return FALSE;

	// Header, then either three masks or up to 256 colour entries.
	struct
	{
		BITMAPINFOHEADER header;
		RGBQUAD colors[256];
	} info;
	memset(&info, 0, sizeof(info));
	info.header.biSize = sizeof(BITMAPINFOHEADER);
	info.header.biWidth = nWidth;
	info.header.biHeight = nHeight;
	info.header.biPlanes = 1;
	info.header.biBitCount = static_cast<WORD>(nBPP);
	info.header.biCompression = eCompression;
	if (eCompression == BI_BITFIELDS)
		memcpy(info.colors, pdwBitmasks, 3 * sizeof(DWORD));
	if (nBPP <= 8)
	{
		// A grey ramp from black to white: the usual start for a table the caller fills.
		const UINT count = 1u << nBPP;
		for (UINT i = 0; i < count; ++i)
		{
			const BYTE v = static_cast<BYTE>(i * 255 / (count - 1));
			info.colors[i].rgbBlue = v;
			info.colors[i].rgbGreen = v;
			info.colors[i].rgbRed = v;
		}
		info.header.biClrUsed = count;
	}

	void* pBits = NULL;
	HBITMAP hBitmap = ::CreateDIBSection(NULL, reinterpret_cast<BITMAPINFO*>(&info),
		DIB_RGB_COLORS, &pBits, NULL, 0);
	if (hBitmap == NULL)
		return FALSE;

	// The row order is known here, whatever GetObject reports for the new section.
	Attach(hBitmap, nHeight < 0 ? DIBOR_TOPDOWN : DIBOR_BOTTOMUP);
	m_bHasAlphaChannel = (dwFlags & createAlphaChannel) != 0;
	return TRUE;
}

void CImage::Destroy() throw()
{
	if (m_hBitmap == NULL)
		return;
	// Deleting a bitmap that is still selected into the lent device context would fail and
	// leak it; give the device context back first.
	if (m_hDC != NULL)
	{
		m_nDCRefCount = 1;
		ReleaseDC();
	}
	::DeleteObject(m_hBitmap);
	m_hBitmap = NULL;
	m_pBits = NULL;
	m_nWidth = m_nHeight = m_nPitch = m_nBPP = 0;
	m_bIsDIBSection = false;
	m_bHasAlphaChannel = false;
	m_iTransparentColor = -1;
}

void CImage::Attach(HBITMAP hBitmap, DIBOrientation eOrientation) throw()
{
	// A held bitmap would otherwise be lost: the image owns exactly one.
	if (m_hBitmap != NULL && m_hBitmap != hBitmap)
		Destroy();
	m_hBitmap = hBitmap;
	if (hBitmap == NULL)
		return;
	UpdateBitmapInfo(eOrientation);
}

HBITMAP CImage::Detach() throw()
{
	if (m_hDC != NULL)
	{
		m_nDCRefCount = 1;
		ReleaseDC();
	}
	HBITMAP hBitmap = m_hBitmap;
	m_hBitmap = NULL;
	m_pBits = NULL;
	m_nWidth = m_nHeight = m_nPitch = m_nBPP = 0;
	m_bIsDIBSection = false;
	m_bHasAlphaChannel = false;
	m_iTransparentColor = -1;
	return hBitmap;
}

namespace {

// The row order of a DIB section. A negative height in the header means top-down; a positive
// one is not to be trusted, since GetObject reports top-down sections with a positive height
// (Wine always does). So the order is checked: a pixel drawn at the top through a device
// context lands in the first bytes of the memory only when the section is top-down. The
// probed bytes are put back afterwards.
bool IsBottomUpSection(HBITMAP hBitmap, const DIBSECTION& ds)
{
	if (ds.dsBmih.biHeight < 0)
		return false;
	if (ds.dsBm.bmHeight < 2 || ds.dsBm.bmBits == NULL)
		return true;
	HDC hDC = ::CreateCompatibleDC(NULL);
	if (hDC == NULL)
		return true;
	bool bottomUp = true;
	HGDIOBJ old = ::SelectObject(hDC, hBitmap);
	if (old != NULL)
	{
		BYTE* first = static_cast<BYTE*>(ds.dsBm.bmBits);
		BYTE* last = first + static_cast<ptrdiff_t>(ds.dsBm.bmHeight - 1) * ds.dsBm.bmWidthBytes;
		const size_t probe = ds.dsBm.bmBitsPixel >= 8 ? ds.dsBm.bmBitsPixel / 8 : 1;
		BYTE savedFirst[4];
		BYTE savedLast[4];
		::GdiFlush();
		memcpy(savedFirst, first, probe);
		memcpy(savedLast, last, probe);
		// Two different colours in turn: one of them changes the bytes of pixel (0, 0).
		const COLORREF probes[2] = { RGB(0, 0, 0), RGB(255, 255, 255) };
		for (COLORREF colour : probes)
		{
			memset(first, 0xA5, probe);
			::SetPixelV(hDC, 0, 0, colour);
			::GdiFlush();
			bool changed = false;
			for (size_t i = 0; i < probe; ++i)
				changed = changed || first[i] != 0xA5;
			if (changed)
			{
				bottomUp = false;
				break;
			}
		}
		::GdiFlush();
		memcpy(first, savedFirst, probe);
		memcpy(last, savedLast, probe);
		::SelectObject(hDC, old);
	}
	::DeleteDC(hDC);
	return bottomUp;
}

} // namespace

void CImage::UpdateBitmapInfo(DIBOrientation eOrientation) throw()
{
	DIBSECTION ds;
	memset(&ds, 0, sizeof(ds));
	const int size = ::GetObject(m_hBitmap, sizeof(ds), &ds);
	m_bHasAlphaChannel = false;
	m_iTransparentColor = -1;
	if (size == sizeof(DIBSECTION))
	{
		m_bIsDIBSection = true;
		m_nWidth = ds.dsBm.bmWidth;
		m_nHeight = ds.dsBm.bmHeight;
		m_nBPP = ds.dsBmih.biBitCount;
		const int stride = ds.dsBm.bmWidthBytes;
		BYTE* base = static_cast<BYTE*>(ds.dsBm.bmBits);
		bool bottomUp;
		switch (eOrientation)
		{
		case DIBOR_BOTTOMUP: bottomUp = true; break;
		case DIBOR_TOPDOWN: bottomUp = false; break;
		default: bottomUp = IsBottomUpSection(m_hBitmap, ds); break;
		}
		if (bottomUp)
		{
			m_nPitch = -stride;
			m_pBits = base + static_cast<ptrdiff_t>(m_nHeight - 1) * stride;
		}
		else
		{
			m_nPitch = stride;
			m_pBits = base;
		}
	}
	else
	{
		// A device-dependent bitmap: its size and depth, but no bits of its own to hand out.
		BITMAP bm;
		memset(&bm, 0, sizeof(bm));
		::GetObject(m_hBitmap, sizeof(bm), &bm);
		m_bIsDIBSection = false;
		m_nWidth = bm.bmWidth;
		m_nHeight = bm.bmHeight;
		m_nBPP = bm.bmBitsPixel * bm.bmPlanes;
		m_nPitch = bm.bmWidthBytes;
		m_pBits = NULL;
	}
}

void* CImage::GetPixelAddress(int x, int y) throw()
{
	if (m_pBits == NULL)
		return NULL;
	return static_cast<BYTE*>(m_pBits) + static_cast<ptrdiff_t>(y) * m_nPitch
		+ static_cast<ptrdiff_t>(x) * m_nBPP / 8;
}

const void* CImage::GetPixelAddress(int x, int y) const throw()
{
	return const_cast<CImage*>(this)->GetPixelAddress(x, y);
}

COLORREF CImage::GetPixel(int x, int y) const throw()
{
	if (m_hBitmap == NULL)
		return CLR_INVALID;
	HDC hDC = GetDC();
	const COLORREF color = ::GetPixel(hDC, x, y);
	ReleaseDC();
	return color;
}

void CImage::SetPixel(int x, int y, COLORREF color) throw()
{
	if (m_hBitmap == NULL)
		return;
	HDC hDC = GetDC();
	::SetPixelV(hDC, x, y, color);
	ReleaseDC();
}

void CImage::SetPixelRGB(int x, int y, BYTE r, BYTE g, BYTE b) throw()
{
	SetPixel(x, y, RGB(r, g, b));
}

int CImage::GetMaxColorTableEntries() const throw()
{
	return IsIndexed() ? 1 << m_nBPP : 0;
}

void CImage::GetColorTable(UINT iFirstColor, UINT nColors, RGBQUAD* prgbColors) const throw()
{
	if (!IsIndexed() || !m_bIsDIBSection || prgbColors == NULL)
		return;
	HDC hDC = GetDC();
	::GetDIBColorTable(hDC, iFirstColor, nColors, prgbColors);
	ReleaseDC();
}

void CImage::SetColorTable(UINT iFirstColor, UINT nColors, const RGBQUAD* prgbColors) throw()
{
	if (!IsIndexed() || !m_bIsDIBSection || prgbColors == NULL)
		return;
	HDC hDC = GetDC();
	::SetDIBColorTable(hDC, iFirstColor, nColors, prgbColors);
	ReleaseDC();
}

LONG CImage::SetTransparentColor(LONG iTransparentColor) throw()
{
	const LONG old = m_iTransparentColor;
	if (iTransparentColor < -1 || (iTransparentColor >= 0 && !IsIndexed())
		|| iTransparentColor >= GetMaxColorTableEntries())
		return old;
	m_iTransparentColor = iTransparentColor;
	return old;
}

COLORREF CImage::GetTransparentRGB() const throw()
{
	if (m_iTransparentColor < 0)
		return CLR_INVALID;
	RGBQUAD entry = { 0, 0, 0, 0 };
	GetColorTable(static_cast<UINT>(m_iTransparentColor), 1, &entry);
	return RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue);
}

HDC CImage::GetDC() const throw()
{
	if (m_hBitmap == NULL)
		return NULL;
	if (m_hDC == NULL)
	{
		HDC hDC = image_internal::AcquireMemoryDC();
		if (hDC == NULL)
			return NULL;
		m_hOldBitmap = static_cast<HBITMAP>(::SelectObject(hDC, m_hBitmap));
		m_hDC = hDC;
		m_nDCRefCount = 0;
	}
	++m_nDCRefCount;
	return m_hDC;
}

void CImage::ReleaseDC() const throw()
{
	if (m_hDC == NULL || m_nDCRefCount <= 0)
		return;
	if (--m_nDCRefCount > 0)
		return;
	::SelectObject(m_hDC, m_hOldBitmap);
	image_internal::ReturnMemoryDC(m_hDC);
	m_hDC = NULL;
	m_hOldBitmap = NULL;
}

namespace image_internal {

// A few memory device contexts kept for the next GetDC: drawing code lends and returns one
// for every copy, and creating a device context costs far more than selecting a bitmap.
// The slots are taken and given back with interlocked exchanges, so threads may share them.
// A borrower may leave fonts, modes or a clip region behind; the state saved when the device
// context is lent is restored when it comes back, so the next borrower starts clean.
static const int kCachedDCs = 4;
static HDC volatile g_cachedDCs[kCachedDCs];

HDC AcquireMemoryDC()
{
	HDC hDC = NULL;
	for (int i = 0; i < kCachedDCs && hDC == NULL; ++i)
	{
		hDC = static_cast<HDC>(InterlockedExchangePointer(
			reinterpret_cast<void* volatile*>(&g_cachedDCs[i]), NULL));
	}
	if (hDC == NULL)
		hDC = ::CreateCompatibleDC(NULL);
	if (hDC != NULL)
		::SaveDC(hDC);
	return hDC;
}

void ReturnMemoryDC(HDC hDC)
{
	::RestoreDC(hDC, -1);
	for (int i = 0; i < kCachedDCs; ++i)
	{
		if (InterlockedCompareExchangePointer(
				reinterpret_cast<void* volatile*>(&g_cachedDCs[i]), hDC, NULL) == NULL)
			return;
	}
	::DeleteDC(hDC);
}

} // namespace image_internal

} // namespace ATL
