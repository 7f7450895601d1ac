// CImage: a bitmap held as a DIB section (or an attached device-dependent bitmap), with its
// pixels, a memory device context lent on request, copies to other device contexts, and
// loading from bitmap resources and from image files (through GDI+).
//
// Geometry, as for every DIB section: GetBits() points at the first byte of the TOP row and
// GetPitch() is the distance in bytes from one row to the row below it. A bottom-up DIB (the
// kind Create makes for a positive height, and the kind LoadImage makes from a resource)
// stores its top row last, so its pitch is negative; a top-down DIB has a positive pitch.
// Code that walks the rows as GetPixelAddress(0, y) = GetBits() + y * GetPitch() is right
// for both.
//
// GetDC lends the image's memory device context with the bitmap selected into it. Calls nest:
// every GetDC returns the same device context and needs its own ReleaseDC; the bitmap is
// deselected when the last one is released. The drawing operations (BitBlt, Draw, ...) take
// and release the device context themselves, so they also work while a caller holds one.
//
// The image owns its bitmap: Destroy (and the destructor) delete it, Detach gives it away.
#pragma once
#include "afxdefs.h"
#include <objidl.h>

namespace ATL {

class AFX_API CImage
{
public:
	// How Attach reads the row order of a DIB section: from the bitmap itself, or as given.
	enum DIBOrientation
	{
		DIBOR_DEFAULT,
		DIBOR_BOTTOMUP,
		DIBOR_TOPDOWN
	};

	// Create/CreateEx flag: a 32-bit image whose fourth byte is a (premultiplied) alpha
	// channel, used by AlphaBlend and Draw.
	static const DWORD createAlphaChannel = 0x01;

	CImage() throw();
	virtual ~CImage() throw();

	// A new DIB section of nWidth x |nHeight| pixels: bottom-up for a positive height,
	// top-down for a negative one; 1, 4 and 8 bits per pixel get a grey-ramp colour table,
	// 16 and 32 bits per pixel the standard 5-5-5 and 8-8-8 layouts. The bits start zeroed.
	// FALSE (the image stays empty) for a size or depth Windows cannot make.
	BOOL Create(int nWidth, int nHeight, int nBPP, DWORD dwFlags = 0) throw();
	// As Create, with a compression (BI_RGB or BI_BITFIELDS) and, for BI_BITFIELDS, the three
	// masks of red, green and blue.
	BOOL CreateEx(int nWidth, int nHeight, int nBPP, DWORD eCompression,
		const DWORD* pdwBitmasks = NULL, DWORD dwFlags = 0) throw();
	// Deletes the bitmap (when one is held) and empties the image. No device context may be
	// lent at the time.
	void Destroy() throw();

	// Takes ownership of a bitmap; an image held before is destroyed first.
	void Attach(HBITMAP hBitmap, DIBOrientation eOrientation = DIBOR_DEFAULT) throw();
	// Gives the bitmap away without deleting it and empties the image.
	HBITMAP Detach() throw();

	bool IsNull() const throw() { return m_hBitmap == NULL; }
	bool IsDIBSection() const throw() { return m_bIsDIBSection; }
	bool IsIndexed() const throw() { return m_nBPP <= 8 && m_hBitmap != NULL; }
	int GetWidth() const throw() { return m_nWidth; }
	int GetHeight() const throw() { return m_nHeight; }
	int GetBPP() const throw() { return m_nBPP; }
	// Bytes from one row to the next lower one: negative for bottom-up DIB sections.
	int GetPitch() const throw() { return m_nPitch; }
	// The first byte of the top row; NULL when the image holds no DIB section.
	void* GetBits() throw() { return m_pBits; }
	const void* GetBits() const throw() { return m_pBits; }
	void* GetPixelAddress(int x, int y) throw();
	const void* GetPixelAddress(int x, int y) const throw();
	operator HBITMAP() const throw() { return m_hBitmap; }

	// Pixels through the image's device context (any depth).
	COLORREF GetPixel(int x, int y) const throw();
	void SetPixel(int x, int y, COLORREF color) throw();
	void SetPixelRGB(int x, int y, BYTE r, BYTE g, BYTE b) throw();

	// Colour table of an indexed image (1, 4 or 8 bits per pixel).
	int GetMaxColorTableEntries() const throw();
	void GetColorTable(UINT iFirstColor, UINT nColors, RGBQUAD* prgbColors) const throw();
	void SetColorTable(UINT iFirstColor, UINT nColors, const RGBQUAD* prgbColors) throw();

	// The image's memory device context, with the bitmap selected; see the header comment.
	HDC GetDC() const throw();
	void ReleaseDC() const throw();

	// Copies of the image (or of a part) to a device context.
	BOOL BitBlt(HDC hDestDC, int xDest, int yDest, DWORD dwROP = SRCCOPY) const throw();
	BOOL BitBlt(HDC hDestDC, const POINT& pointDest, DWORD dwROP = SRCCOPY) const throw();
	BOOL BitBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
		int xSrc, int ySrc, DWORD dwROP = SRCCOPY) const throw();
	BOOL BitBlt(HDC hDestDC, const RECT& rectDest, const POINT& pointSrc,
		DWORD dwROP = SRCCOPY) const throw();

	BOOL StretchBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
		DWORD dwROP = SRCCOPY) const throw();
	BOOL StretchBlt(HDC hDestDC, const RECT& rectDest, DWORD dwROP = SRCCOPY) const throw();
	BOOL StretchBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
		int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, DWORD dwROP = SRCCOPY) const throw();
	BOOL StretchBlt(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc,
		DWORD dwROP = SRCCOPY) const throw();

	// Blends at a constant alpha; an image with an alpha channel also blends per pixel.
	BOOL AlphaBlend(HDC hDestDC, int xDest, int yDest, BYTE bSrcAlpha = 0xFF,
		BYTE bBlendOp = AC_SRC_OVER) const throw();
	BOOL AlphaBlend(HDC hDestDC, const POINT& pointDest, BYTE bSrcAlpha = 0xFF,
		BYTE bBlendOp = AC_SRC_OVER) const throw();
	BOOL AlphaBlend(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
		int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, BYTE bSrcAlpha = 0xFF,
		BYTE bBlendOp = AC_SRC_OVER) const throw();
	BOOL AlphaBlend(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc,
		BYTE bSrcAlpha = 0xFF, BYTE bBlendOp = AC_SRC_OVER) const throw();

	// Copies leaving out one colour: crTransparent, or with CLR_INVALID the colour of the
	// table entry set by SetTransparentColor.
	BOOL TransparentBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
		UINT crTransparent = CLR_INVALID) const throw();
	BOOL TransparentBlt(HDC hDestDC, const RECT& rectDest,
		UINT crTransparent = CLR_INVALID) const throw();
	BOOL TransparentBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
		int xSrc, int ySrc, int nSrcWidth, int nSrcHeight,
		UINT crTransparent = CLR_INVALID) const throw();
	BOOL TransparentBlt(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc,
		UINT crTransparent = CLR_INVALID) const throw();

	// Draws the image the way it is meant to be seen: keyed when a transparent colour is set,
	// blended when it has an alpha channel, else copied (stretched when the sizes differ).
	BOOL Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
		int xSrc, int ySrc, int nSrcWidth, int nSrcHeight) const throw();
	BOOL Draw(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc) const throw();
	BOOL Draw(HDC hDestDC, int xDest, int yDest) const throw();
	BOOL Draw(HDC hDestDC, const POINT& pointDest) const throw();
	BOOL Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight) const throw();
	BOOL Draw(HDC hDestDC, const RECT& rectDest) const throw();

	// Index of the transparent entry of the colour table (-1: none); returns the old index.
	LONG SetTransparentColor(LONG iTransparentColor) throw();
	LONG GetTransparentColor() const throw() { return m_iTransparentColor; }
	void SetHasAlphaChannel(bool bHasAlphaChannel) throw() { m_bHasAlphaChannel = bHasAlphaChannel; }
	static BOOL IsTransparencySupported() throw() { return TRUE; }

	// An image file (BMP, PNG, GIF, JPEG, ...) decoded by GDI+ into a new DIB section: indexed
	// images keep their depth and palette, images with transparency become 32-bit with an
	// alpha channel (not premultiplied), all others 24-bit or 32-bit. S_OK, or a failure code
	// with the image left empty. Any image held before is destroyed first.
	HRESULT Load(LPCTSTR pszFileName) throw();
	HRESULT Load(IStream* pStream) throw();
	// A bitmap resource (RT_BITMAP) as a DIB section; the image stays empty when it is missing.
	void LoadFromResource(HINSTANCE hInstance, LPCTSTR pszResourceName) throw();
	void LoadFromResource(HINSTANCE hInstance, UINT nIDResource) throw();

private:
	void UpdateBitmapInfo(DIBOrientation eOrientation) throw();
	COLORREF GetTransparentRGB() const throw();

	HBITMAP m_hBitmap;
	void* m_pBits;                 // top row of a DIB section, else NULL
	int m_nWidth;
	int m_nHeight;
	int m_nPitch;
	int m_nBPP;
	bool m_bIsDIBSection;
	bool m_bHasAlphaChannel;
	LONG m_iTransparentColor;
	mutable HDC m_hDC;             // lent by GetDC, NULL while no call holds it
	mutable int m_nDCRefCount;
	mutable HBITMAP m_hOldBitmap;  // what the device context held before the bitmap

	// An image owns one bitmap; two objects must never delete the same one.
	CImage(const CImage&) = delete;
	CImage& operator=(const CImage&) = delete;
};

} // namespace ATL

#ifndef _ATL_NO_AUTOMATIC_NAMESPACE
using namespace ATL;
#endif
