// CImage: loading from bitmap resources and, through GDI+, from image files and streams.
#include <atlimage.h>
#include "imageinternal.h"
#include <gdiplus.h>
#include <stdlib.h>
#include <string.h>

namespace ATL {

namespace image_internal {

namespace {

// Filled in by GdiplusStartup and kept for the life of the process.
ULONG_PTR g_gdiplusToken = 0;
bool g_gdiplusStarted = false;
INIT_ONCE g_gdiplusOnce = INIT_ONCE_STATIC_INIT;

// Runs at most once to completion, under the one-time lock. It returns TRUE even when startup
// fails: the outcome is kept in g_gdiplusStarted, and a FALSE return would make the next caller
// try again.
BOOL CALLBACK StartGdiplus(PINIT_ONCE, PVOID, PVOID*)
{
	Gdiplus::GdiplusStartupInput input;   // version 1, no debug callback, own thread
	g_gdiplusStarted = Gdiplus::GdiplusStartup(&g_gdiplusToken, &input, NULL) == Gdiplus::Ok;
	return TRUE;
}

} // namespace

// GDI+ must neither start nor shut down while the loader lock is held, so it is started at the
// first image that needs it and never shut down by a DllMain; it ends with the process.
bool EnsureGdiplus()
{
	// Threads that arrive during startup wait here, so the flag read below is final.
	InitOnceExecuteOnce(&g_gdiplusOnce, StartGdiplus, NULL, NULL);
	return g_gdiplusStarted;
}

} // namespace image_internal

namespace {

// Statuses without a case of their own, such as a file that was not found, become E_FAIL.
HRESULT HResultFromStatus(Gdiplus::Status status)
{
	switch (status)
	{
	case Gdiplus::Ok: return S_OK;
	case Gdiplus::OutOfMemory: return E_OUTOFMEMORY;
	case Gdiplus::InvalidParameter: return E_INVALIDARG;
	default: return E_FAIL;
	}
}

// Copies a decoded GDI+ bitmap into a new DIB section of the image.
HRESULT CopyFromGdiplus(CImage& image, Gdiplus::Bitmap& bitmap)
{
	const Gdiplus::PixelFormat source = bitmap.GetPixelFormat();
	const UINT width = bitmap.GetWidth();
	const UINT height = bitmap.GetHeight();
	// CImage::Create takes signed sizes, so larger values would turn negative in the casts below.
	if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
		return E_FAIL;

	int bpp;
	DWORD flags = 0;
	Gdiplus::PixelFormat lockFormat;
	// Indexed bitmaps keep their depth and palette. Formats with alpha become 32-bit ARGB, 32-bit
	// RGB stays as it is, and the rest, such as 16-bit or 48-bit RGB, become 24-bit. LockBits does
	// the conversion.
	if (Gdiplus::IsIndexedPixelFormat(source))
	{
		bpp = static_cast<int>(Gdiplus::GetPixelFormatSize(source));
		lockFormat = source;
	}
	else if ((source & PixelFormatAlpha) != 0)
	{
		bpp = 32;
		flags = CImage::createAlphaChannel;
		lockFormat = PixelFormat32bppARGB;
	}
	else if (source == PixelFormat32bppRGB)
	{
		bpp = 32;
		lockFormat = PixelFormat32bppRGB;
	}
	else
	{
		bpp = 24;
		lockFormat = PixelFormat24bppRGB;
	}
	if (!image.Create(static_cast<int>(width), static_cast<int>(height), bpp, flags))
		return E_OUTOFMEMORY;

	if (bpp <= 8)
	{
		const INT size = bitmap.GetPaletteSize();
		// The structure already holds one entry, so this test also keeps the subtraction for room
		// from going below zero.
		if (size >= static_cast<INT>(sizeof(Gdiplus::ColorPalette)))
		{
			Gdiplus::ColorPalette* palette = static_cast<Gdiplus::ColorPalette*>(malloc(size));
			if (palette != NULL && bitmap.GetPalette(palette, size) == Gdiplus::Ok)
			{
				// The entries that fit both the palette block and the image's table.
				UINT count = palette->Count;
				// A block of 1032 bytes with Entries at offset 8 has room for (1032 - 8) / 4 = 256
				// colours.
				const UINT room = static_cast<UINT>((size - offsetof(Gdiplus::ColorPalette, Entries))
					/ sizeof(Gdiplus::ARGB));
				if (count > room)
					count = room;
				if (count > static_cast<UINT>(image.GetMaxColorTableEntries()))
					count = static_cast<UINT>(image.GetMaxColorTableEntries());
				RGBQUAD table[256];
				for (UINT i = 0; i < count; ++i)
				{
					const Gdiplus::ARGB c = palette->Entries[i];
					// An ARGB value is 0xAARRGGBB: for 0xFF102030 blue is 0x30, green 0x20 and red
					// 0x10. The palette's alpha is dropped.
					table[i].rgbBlue = static_cast<BYTE>(c);
					table[i].rgbGreen = static_cast<BYTE>(c >> 8);
					table[i].rgbRed = static_cast<BYTE>(c >> 16);
					table[i].rgbReserved = 0;
				}
				if (count > 0)
					image.SetColorTable(0, count, table);
			}
			free(palette);
		}
	}

	Gdiplus::Rect rect(0, 0, static_cast<INT>(width), static_cast<INT>(height));
	Gdiplus::BitmapData data;
	const Gdiplus::Status status = bitmap.LockBits(&rect, Gdiplus::ImageLockModeRead, lockFormat,
		&data);
	if (status != Gdiplus::Ok)
	{
		// The image was already created, so it is emptied again rather than left with unset
		// pixels.
		image.Destroy();
		return HResultFromStatus(status);
	}
	// Bits rounded up to whole bytes: 10 pixels at 1 bpp take (10 + 7) / 8 = 2 bytes. Row padding
	// is not counted.
	const size_t rowBytes = (static_cast<size_t>(width) * bpp + 7) / 8;
	for (UINT y = 0; y < height; ++y)
	{
		// Rows are copied one by one because the two strides may differ in size and sign. The
		// signed offset keeps a negative Stride working.
		const BYTE* from = static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
		memcpy(image.GetPixelAddress(0, static_cast<int>(y)), from, rowBytes);
	}
	bitmap.UnlockBits(&data);
	return S_OK;
}

} // namespace

// The old picture goes first, so any failure leaves the image empty. The pixels are copied into
// the image's own bitmap, and the file that GDI+ holds open is let go when the local Bitmap is
// destroyed on return.
HRESULT CImage::Load(LPCTSTR pszFileName) throw()
{
	Destroy();
	if (pszFileName == NULL)
		return E_INVALIDARG;
	if (!image_internal::EnsureGdiplus())
		return E_FAIL;
	Gdiplus::Bitmap bitmap(pszFileName);
	const Gdiplus::Status status = bitmap.GetLastStatus();
	if (status != Gdiplus::Ok)
		return HResultFromStatus(status);
	return CopyFromGdiplus(*this, bitmap);
}

HRESULT CImage::Load(IStream* pStream) throw()
{
	Destroy();
	if (pStream == NULL)
		return E_INVALIDARG;
	if (!image_internal::EnsureGdiplus())
		return E_FAIL;
	Gdiplus::Bitmap bitmap(pStream);
	const Gdiplus::Status status = bitmap.GetLastStatus();
	if (status != Gdiplus::Ok)
		return HResultFromStatus(status);
	return CopyFromGdiplus(*this, bitmap);
}

// Returns nothing, so a caller must look at the image to learn whether it loaded.
// LR_CREATEDIBSECTION keeps the resource's own pixel format instead of converting it to the
// display's.
void CImage::LoadFromResource(HINSTANCE hInstance, LPCTSTR pszResourceName) throw()
{
	HBITMAP hBitmap = static_cast<HBITMAP>(::LoadImage(hInstance, pszResourceName, IMAGE_BITMAP,
		0, 0, LR_CREATEDIBSECTION));
	if (hBitmap != NULL)
		Attach(hBitmap);
}

void CImage::LoadFromResource(HINSTANCE hInstance, UINT nIDResource) throw()
{
	LoadFromResource(hInstance, MAKEINTRESOURCE(nIDResource));
}

} // namespace ATL
