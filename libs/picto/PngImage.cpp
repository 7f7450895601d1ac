// CPngImage and CPngImageEx: GDI+ images from resources and files, and their two paths.
#include "PngImage.h"
#include "PictoGdiplus.h"
#include "Sheen.h"
#include <limits.h>
#include <new>
#include <string.h>

namespace {

// The resource's bytes copied into a growable memory stream, decoded by GDI+. The stream is
// released at once: GDI+ keeps its own reference for as long as it needs one.
Gdiplus::Image* ImageFromResource(HINSTANCE hInstance, LPCTSTR pszName)
{
	HRSRC hResource = ::FindResource(hInstance, pszName, L"PNG");
	if (hResource == NULL)
		return NULL;
	const DWORD size = ::SizeofResource(hInstance, hResource);
	HGLOBAL hData = ::LoadResource(hInstance, hResource);
	const void* data = hData != NULL ? ::LockResource(hData) : NULL;
	if (data == NULL || size == 0)
		return NULL;
	IStream* pStream = NULL;
	if (FAILED(::CreateStreamOnHGlobal(NULL, TRUE, &pStream)) || pStream == NULL)
		return NULL;
	ULONG written = 0;
	Gdiplus::Image* pImage = NULL;
	if (SUCCEEDED(pStream->Write(data, size, &written)) && written == size)
	{
		// A raster image is held as a GDI+ bitmap, whose pixels can be read; anything else
		// GDI+ decodes (a metafile) as a plain image.
		pImage = new Gdiplus::Bitmap(pStream);
		if (pImage->GetLastStatus() != Gdiplus::Ok)
		{
			delete pImage;
			const LARGE_INTEGER start = {};
			pImage = SUCCEEDED(pStream->Seek(start, STREAM_SEEK_SET, NULL))
				? new Gdiplus::Image(pStream) : NULL;
		}
	}
	pStream->Release();
	return pImage;
}

// A file as a GDI+ bitmap, or as a plain image when it is not a raster image.
Gdiplus::Image* ImageFromFile(LPCTSTR pszFileName)
{
	Gdiplus::Image* pImage = new Gdiplus::Bitmap(pszFileName);
	if (pImage->GetLastStatus() == Gdiplus::Ok)
		return pImage;
	delete pImage;
	return new Gdiplus::Image(pszFileName);
}

// A decoded image, or NULL (a failed decode is released again).
Gdiplus::Image* Checked(Gdiplus::Image* pImage)
{
	if (pImage != NULL && pImage->GetLastStatus() != Gdiplus::Ok)
	{
		delete pImage;
		return NULL;
	}
	return pImage;
}

bool Usable(Gdiplus::Image* pImage)
{
	return pImage != NULL && pImage->GetLastStatus() == Gdiplus::Ok;
}

} // namespace

namespace picto {

// The premultiplied pixels of a GDI+ bitmap with an alpha channel: a top-down 32-bit DIB
// section, selected into a memory device context for as long as the image lives.
struct PngSurface
{
	HBITMAP bitmap;
	HDC dc;
	HGDIOBJ oldBitmap;
	int width;
	int height;
};

} // namespace picto

namespace {

void FreeSurface(picto::PngSurface*& pSurface)
{
	if (pSurface == NULL)
		return;
	if (pSurface->dc != NULL)
	{
		::SelectObject(pSurface->dc, pSurface->oldBitmap);
		::DeleteDC(pSurface->dc);
	}
	if (pSurface->bitmap != NULL)
		::DeleteObject(pSurface->bitmap);
	delete pSurface;
	pSurface = NULL;
}

// GDI+ draws an unscaled, unrotated, non-indexed bitmap with an alpha channel into a device
// context as one per-pixel AlphaBlend of its pixels converted to premultiplied ARGB. The
// conversion is made here once, by GDI+ itself (LockBits to 32bppPARGB), so the pixels are
// exactly those GDI+ would blend. An image GDI+ draws otherwise, or whose pixels cannot be
// had, gets a surface without a device context and keeps drawing through GDI+.
picto::PngSurface* MakeSurface(Gdiplus::Image* pImage)
{
	picto::PngSurface* pSurface = new (std::nothrow) picto::PngSurface();
	if (pSurface == NULL)
		return NULL;
	Gdiplus::Bitmap* pBitmap = dynamic_cast<Gdiplus::Bitmap*>(pImage);
	if (pBitmap == NULL || pBitmap->GetLastStatus() != Gdiplus::Ok)
		return pSurface;
	const Gdiplus::PixelFormat format = pBitmap->GetPixelFormat();
	if ((format & PixelFormatIndexed) != 0
		|| (format & (PixelFormatAlpha | PixelFormatPAlpha)) == 0)
		return pSurface;
	const int width = static_cast<int>(pBitmap->GetWidth());
	const int height = static_cast<int>(pBitmap->GetHeight());
	if (width <= 0 || height <= 0 || width > 0x4000 || height > 0x4000)
		return pSurface;

	BITMAPINFO info = {};
	info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
	info.bmiHeader.biWidth = width;
	info.bmiHeader.biHeight = -height;
	info.bmiHeader.biPlanes = 1;
	info.bmiHeader.biBitCount = 32;
	info.bmiHeader.biCompression = BI_RGB;
	void* bits = NULL;
	HBITMAP hBitmap = ::CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
	if (hBitmap == NULL)
		return pSurface;
	Gdiplus::BitmapData data = {};
	Gdiplus::Rect all(0, 0, width, height);
	if (pBitmap->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data)
		!= Gdiplus::Ok)
	{
		::DeleteObject(hBitmap);
		return pSurface;
	}
	for (int row = 0; row < height; ++row)
		memcpy(static_cast<BYTE*>(bits) + static_cast<size_t>(row) * width * 4,
			static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(row) * data.Stride,
			static_cast<size_t>(width) * 4);
	pBitmap->UnlockBits(&data);

	HDC hDC = ::CreateCompatibleDC(NULL);
	if (hDC == NULL)
	{
		::DeleteObject(hBitmap);
		return pSurface;
	}
	pSurface->bitmap = hBitmap;
	pSurface->dc = hDC;
	pSurface->oldBitmap = ::SelectObject(hDC, hBitmap);
	pSurface->width = width;
	pSurface->height = height;
	return pSurface;
}

// A device context whose logical coordinates are device pixels up to a shift: GDI+ then maps
// an unscaled draw pixel for pixel, as AlphaBlend does.
bool UnscaledTarget(HDC hDC)
{
	if (::GetMapMode(hDC) != MM_TEXT)
		return false;
	if (::GetGraphicsMode(hDC) != GM_ADVANCED)
		return true;
	XFORM xf;
	return ::GetWorldTransform(hDC, &xf) && xf.eM11 == 1.0f && xf.eM22 == 1.0f
		&& xf.eM12 == 0.0f && xf.eM21 == 0.0f;
}

// An unscaled draw from the premultiplied surface. Only the part of the source rectangle
// that lies on the image is blended (GDI+ leaves the target as it is where the rectangle
// runs past the image). False when this path cannot stand in for GDI+: the caller then
// draws through GDI+.
bool SurfaceDraw(Gdiplus::Image* pImage, picto::PngSurface*& pSurface, HDC hDC, int x, int y,
	int cx, int cy, int srcX, int srcY)
{
	if (pImage == NULL || hDC == NULL || cx <= 0 || cy <= 0)
		return false;
	if (pSurface == NULL)
		pSurface = MakeSurface(pImage);
	if (pSurface == NULL || pSurface->dc == NULL || !UnscaledTarget(hDC))
		return false;
	const long long left = srcX > 0 ? srcX : 0;
	const long long top = srcY > 0 ? srcY : 0;
	const long long right = static_cast<long long>(srcX) + cx < pSurface->width
		? static_cast<long long>(srcX) + cx : pSurface->width;
	const long long bottom = static_cast<long long>(srcY) + cy < pSurface->height
		? static_cast<long long>(srcY) + cy : pSurface->height;
	if (right <= left || bottom <= top)
		return true;
	const long long destX = static_cast<long long>(x) + (left - srcX);
	const long long destY = static_cast<long long>(y) + (top - srcY);
	if (destX < INT_MIN || destX > INT_MAX || destY < INT_MIN || destY > INT_MAX)
		return false;
	const int w = static_cast<int>(right - left);
	const int h = static_cast<int>(bottom - top);
	BLENDFUNCTION blend = { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
	::AlphaBlend(hDC, static_cast<int>(destX), static_cast<int>(destY), w, h, pSurface->dc,
		static_cast<int>(left), static_cast<int>(top), w, h, blend);
	return true;
}

// The GDI+ path of every draw: the source rectangle into the destination rectangle, in
// pixels, at a constant alpha when it is below 255.
bool GdiplusDraw(Gdiplus::Image* pImage, CDC* pDC, int x, int y, int cx, int cy, int srcX,
	int srcY, int srcCx, int srcCy, bool withAlpha, BYTE alpha)
{
	if (pImage == NULL || pDC == NULL || pDC->m_hDC == NULL)
		return false;
	Gdiplus::Graphics graphics(pDC->m_hDC);
	const Gdiplus::Rect dest(x, y, cx, cy);
	if (!withAlpha)
	{
		graphics.DrawImage(pImage, dest, srcX, srcY, srcCx, srcCy, Gdiplus::UnitPixel);
		return true;
	}
	Gdiplus::ColorMatrix matrix = { {
		{ 1.0f, 0.0f, 0.0f, 0.0f, 0.0f },
		{ 0.0f, 1.0f, 0.0f, 0.0f, 0.0f },
		{ 0.0f, 0.0f, 1.0f, 0.0f, 0.0f },
		{ 0.0f, 0.0f, 0.0f, alpha / 255.0f, 0.0f },
		{ 0.0f, 0.0f, 0.0f, 0.0f, 1.0f } } };
	Gdiplus::ImageAttributes attributes;
	attributes.SetColorMatrix(&matrix, Gdiplus::ColorMatrixFlagsDefault,
		Gdiplus::ColorAdjustTypeBitmap);
	graphics.DrawImage(pImage, dest, srcX, srcY, srcCx, srcCy, Gdiplus::UnitPixel, &attributes);
	return true;
}

// A draw without constant alpha: unscaled draws come from the premultiplied surface where it
// stands in for GDI+, everything else goes through GDI+.
bool PlainDraw(Gdiplus::Image* pImage, picto::PngSurface*& pSurface, CDC* pDC, int x, int y,
	int cx, int cy, int srcX, int srcY, int srcCx, int srcCy)
{
	if (pImage == NULL || pDC == NULL || pDC->m_hDC == NULL)
		return false;
	if (srcCx == cx && srcCy == cy
		&& SurfaceDraw(pImage, pSurface, pDC->m_hDC, x, y, cx, cy, srcX, srcY))
		return true;
	return GdiplusDraw(pImage, pDC, x, y, cx, cy, srcX, srcY, srcCx, srcCy, false, 255);
}

// The renderer for a CPngImage draw: only during a drawing pass.
ID2DInterface* PassRenderer(CWnd*& pWnd)
{
	pWnd = CSheen::GetCurrentWnd();
	return pWnd != NULL ? CSheen::GetSheen() : NULL;
}

Gdiplus::Image* CloneOf(Gdiplus::Image* pImage)
{
	return Usable(pImage) ? Checked(pImage->Clone()) : NULL;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CPngImage

CPngImage::CPngImage() : m_pImage(NULL), m_pSurface(NULL)
{
	memset(m_szImageKey, 0, sizeof(m_szImageKey));
}

CPngImage::~CPngImage()
{
	DestroyImage();
	FreeSurface(m_pSurface);
}

CPngImage::CPngImage(const CPngImage& other)
	: m_pImage(CloneOf(other.m_pImage)), m_pSurface(NULL)
{
	memcpy(m_szImageKey, other.m_szImageKey, sizeof(m_szImageKey));
}

CPngImage& CPngImage::operator=(const CPngImage& other)
{
	if (this != &other)
	{
		FreeSurface(m_pSurface);
		delete m_pImage;
		m_pImage = CloneOf(other.m_pImage);
		memcpy(m_szImageKey, other.m_szImageKey, sizeof(m_szImageKey));
	}
	return *this;
}

bool CPngImage::LoadImage(HINSTANCE hInstance, LPCTSTR pszResourceName)
{
	if (ID2DInterface* pD2D = CSheen::GetSheen())
		pD2D->LoadResourceImage(NULL, hInstance, pszResourceName, L"PNG", m_szImageKey);
	if (m_pImage != NULL)
		return false;
	if (!picto::EnsureGdiplus())
		return false;
	m_pImage = Checked(ImageFromResource(hInstance, pszResourceName));
	return m_pImage != NULL;
}

bool CPngImage::LoadImage(LPCTSTR pszFileName)
{
	if (ID2DInterface* pD2D = CSheen::GetSheen())
		pD2D->LoadImageFile(NULL, pszFileName, m_szImageKey);
	if (m_pImage != NULL)
		return false;
	if (pszFileName == NULL || !picto::EnsureGdiplus())
		return false;
	m_pImage = Checked(ImageFromFile(pszFileName));
	return m_pImage != NULL;
}

bool CPngImage::DestroyImage()
{
	if (ID2DInterface* pD2D = CSheen::GetSheen())
		pD2D->DestroyImage(CSheen::GetCurrentWnd(), m_szImageKey);
	FreeSurface(m_pSurface);
	delete m_pImage;
	m_pImage = NULL;
	return true;
}

bool CPngImage::IsNull()
{
	if (ID2DInterface* pD2D = CSheen::GetSheen())
		return pD2D->GetImageWidth(CSheen::GetCurrentWnd(), m_szImageKey) == 0;
	return !Usable(m_pImage);
}

int CPngImage::GetWidth()
{
	if (ID2DInterface* pD2D = CSheen::GetSheen())
		return pD2D->GetImageWidth(CSheen::GetCurrentWnd(), m_szImageKey);
	return Usable(m_pImage) ? static_cast<int>(m_pImage->GetWidth()) : 0;
}

int CPngImage::GetHeight()
{
	if (ID2DInterface* pD2D = CSheen::GetSheen())
		return pD2D->GetImageHeight(CSheen::GetCurrentWnd(), m_szImageKey);
	return Usable(m_pImage) ? static_cast<int>(m_pImage->GetHeight()) : 0;
}

bool CPngImage::DrawImage(CDC* pDC, int nXPos, int nYPos)
{
	CWnd* pWnd;
	if (ID2DInterface* pD2D = PassRenderer(pWnd))
		return pD2D->DrawImageAt(pWnd, m_szImageKey, nXPos, nYPos, 255);
	if (m_pImage == NULL)
		return false;
	const int w = static_cast<int>(m_pImage->GetWidth());
	const int h = static_cast<int>(m_pImage->GetHeight());
	return PlainDraw(m_pImage, m_pSurface, pDC, nXPos, nYPos, w, h, 0, 0, w, h);
}

bool CPngImage::DrawImage(CDC* pDC, int nXPos, int nYPos, int nDestWidth, int nDestHeight,
	int nXScr, int nYSrc)
{
	CWnd* pWnd;
	if (ID2DInterface* pD2D = PassRenderer(pWnd))
		return pD2D->DrawImagePart(pWnd, m_szImageKey, nXPos, nYPos, nDestWidth, nDestHeight,
			nXScr, nYSrc, 255);
	return PlainDraw(m_pImage, m_pSurface, pDC, nXPos, nYPos, nDestWidth, nDestHeight, nXScr,
		nYSrc, nDestWidth, nDestHeight);
}

bool CPngImage::DrawImage(CDC* pDC, int nXPos, int nYPos, int nDestWidth, int nDestHeight,
	int nXScr, int nYSrc, int nSrcWidth, int nSrcHeight)
{
	CWnd* pWnd;
	if (ID2DInterface* pD2D = PassRenderer(pWnd))
		return pD2D->DrawImageStretch(pWnd, m_szImageKey, nXPos, nYPos, nDestWidth, nDestHeight,
			nXScr, nYSrc, nSrcWidth, nSrcHeight, 255);
	return PlainDraw(m_pImage, m_pSurface, pDC, nXPos, nYPos, nDestWidth, nDestHeight, nXScr,
		nYSrc, nSrcWidth, nSrcHeight);
}

bool CPngImage::AlphaDrawImage(CDC* pDestDC, int xDest, int yDest, BYTE cbAlphaDepth)
{
	// Drawn with the size GetWidth and GetHeight report; this form reports success whatever
	// the part form answers.
	AlphaDrawImage(pDestDC, xDest, yDest, GetWidth(), GetHeight(), 0, 0, cbAlphaDepth);
	return true;
}

bool CPngImage::AlphaDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest,
	int xSrc, int ySrc, BYTE cbAlphaDepth)
{
	CWnd* pWnd;
	if (ID2DInterface* pD2D = PassRenderer(pWnd))
		return pD2D->DrawImagePart(pWnd, m_szImageKey, xDest, yDest, cxDest, cyDest, xSrc, ySrc,
			cbAlphaDepth);
	return GdiplusDraw(m_pImage, pDestDC, xDest, yDest, cxDest, cyDest, xSrc, ySrc, cxDest,
		cyDest, true, cbAlphaDepth);
}

bool CPngImage::AlphaDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest,
	int xSrc, int ySrc, int cxSrc, int cySrc, BYTE cbAlphaDepth)
{
	CWnd* pWnd;
	if (ID2DInterface* pD2D = PassRenderer(pWnd))
		return pD2D->DrawImageStretch(pWnd, m_szImageKey, xDest, yDest, cxDest, cyDest, xSrc,
			ySrc, cxSrc, cySrc, cbAlphaDepth);
	if (cxSrc == cxDest && cySrc == cyDest)
		return AlphaDrawImage(pDestDC, xDest, yDest, cxDest, cyDest, xSrc, ySrc, cbAlphaDepth);
	return GdiplusDraw(m_pImage, pDestDC, xDest, yDest, cxDest, cyDest, xSrc, ySrc, cxSrc, cySrc,
		true, cbAlphaDepth);
}

// ---------------------------------------------------------------------------------------------
// CPngImageEx: with a renderer the image lives only there, for the owner window.

CPngImageEx::CPngImageEx() : m_pImage(NULL), m_pOwnerWnd(NULL), m_pSurface(NULL)
{
	memset(m_szImageKey, 0, sizeof(m_szImageKey));
}

CPngImageEx::~CPngImageEx()
{
	DestroyImage();
	FreeSurface(m_pSurface);
}

CPngImageEx::CPngImageEx(const CPngImageEx& other)
	: m_pImage(CloneOf(other.m_pImage)), m_pOwnerWnd(other.m_pOwnerWnd), m_pSurface(NULL)
{
	memcpy(m_szImageKey, other.m_szImageKey, sizeof(m_szImageKey));
}

CPngImageEx& CPngImageEx::operator=(const CPngImageEx& other)
{
	if (this != &other)
	{
		FreeSurface(m_pSurface);
		delete m_pImage;
		m_pImage = CloneOf(other.m_pImage);
		m_pOwnerWnd = other.m_pOwnerWnd;
		memcpy(m_szImageKey, other.m_szImageKey, sizeof(m_szImageKey));
	}
	return *this;
}

bool CPngImageEx::LoadImage(CWnd* pOwner, HINSTANCE hInstance, LPCTSTR pszResourceName)
{
	if (ID2DInterface* pD2D = CSheen::GetSheen())
	{
		m_pOwnerWnd = pOwner;
		pD2D->LoadResourceImage(pOwner, hInstance, pszResourceName, L"PNG", m_szImageKey);
		return true;
	}
	if (m_pImage != NULL)
		return false;
	if (!picto::EnsureGdiplus())
		return false;
	m_pImage = Checked(ImageFromResource(hInstance, pszResourceName));
	return m_pImage != NULL;
}

bool CPngImageEx::LoadImage(CWnd* pOwner, LPCTSTR pszFileName)
{
	if (ID2DInterface* pD2D = CSheen::GetSheen())
	{
		m_pOwnerWnd = pOwner;
		pD2D->LoadImageFile(pOwner, pszFileName, m_szImageKey);
		return true;
	}
	if (m_pImage != NULL)
		return false;
	if (pszFileName == NULL || !picto::EnsureGdiplus())
		return false;
	m_pImage = Checked(ImageFromFile(pszFileName));
	return m_pImage != NULL;
}

bool CPngImageEx::DestroyImage()
{
	ID2DInterface* pD2D = CSheen::GetSheen();
	if (pD2D != NULL && m_pOwnerWnd != NULL)
	{
		pD2D->DestroyImage(m_pOwnerWnd, m_szImageKey);
		m_pOwnerWnd = NULL;
	}
	else
	{
		FreeSurface(m_pSurface);
		delete m_pImage;
		m_pImage = NULL;
	}
	return true;
}

bool CPngImageEx::IsNull()
{
	if (CSheen::GetSheen() != NULL)
		return m_pOwnerWnd == NULL;
	return !Usable(m_pImage);
}

int CPngImageEx::GetWidth()
{
	if (ID2DInterface* pD2D = CSheen::GetSheen())
		return pD2D->GetImageWidth(m_pOwnerWnd, m_szImageKey);
	return Usable(m_pImage) ? static_cast<int>(m_pImage->GetWidth()) : 0;
}

int CPngImageEx::GetHeight()
{
	if (ID2DInterface* pD2D = CSheen::GetSheen())
		return pD2D->GetImageHeight(m_pOwnerWnd, m_szImageKey);
	return Usable(m_pImage) ? static_cast<int>(m_pImage->GetHeight()) : 0;
}

bool CPngImageEx::DrawImage(CDC* pDC, int nXPos, int nYPos)
{
	if (ID2DInterface* pD2D = CSheen::GetSheen())
	{
		pD2D->DrawImageAt(m_pOwnerWnd, m_szImageKey, nXPos, nYPos, 255);
		return true;
	}
	if (m_pImage == NULL)
		return false;
	const int w = static_cast<int>(m_pImage->GetWidth());
	const int h = static_cast<int>(m_pImage->GetHeight());
	return PlainDraw(m_pImage, m_pSurface, pDC, nXPos, nYPos, w, h, 0, 0, w, h);
}

bool CPngImageEx::DrawImage(CDC* pDC, int nXPos, int nYPos, int nDestWidth, int nDestHeight,
	int nXScr, int nYSrc)
{
	if (ID2DInterface* pD2D = CSheen::GetSheen())
	{
		pD2D->DrawImagePart(m_pOwnerWnd, m_szImageKey, nXPos, nYPos, nDestWidth, nDestHeight,
			nXScr, nYSrc, 255);
		return true;
	}
	return PlainDraw(m_pImage, m_pSurface, pDC, nXPos, nYPos, nDestWidth, nDestHeight, nXScr,
		nYSrc, nDestWidth, nDestHeight);
}

bool CPngImageEx::DrawImage(CDC* pDC, int nXPos, int nYPos, int nDestWidth, int nDestHeight,
	int nXScr, int nYSrc, int nSrcWidth, int nSrcHeight)
{
	if (ID2DInterface* pD2D = CSheen::GetSheen())
	{
		pD2D->DrawImageStretch(m_pOwnerWnd, m_szImageKey, nXPos, nYPos, nDestWidth, nDestHeight,
			nXScr, nYSrc, nSrcWidth, nSrcHeight, 255);
		return true;
	}
	return PlainDraw(m_pImage, m_pSurface, pDC, nXPos, nYPos, nDestWidth, nDestHeight, nXScr,
		nYSrc, nSrcWidth, nSrcHeight);
}

bool CPngImageEx::AlphaDrawImage(CDC* pDestDC, int xDest, int yDest, BYTE cbAlphaDepth)
{
	AlphaDrawImage(pDestDC, xDest, yDest, GetWidth(), GetHeight(), 0, 0, cbAlphaDepth);
	return true;
}

bool CPngImageEx::AlphaDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest,
	int xSrc, int ySrc, BYTE cbAlphaDepth)
{
	if (ID2DInterface* pD2D = CSheen::GetSheen())
	{
		pD2D->DrawImagePart(m_pOwnerWnd, m_szImageKey, xDest, yDest, cxDest, cyDest, xSrc, ySrc,
			cbAlphaDepth);
		return true;
	}
	return GdiplusDraw(m_pImage, pDestDC, xDest, yDest, cxDest, cyDest, xSrc, ySrc, cxDest,
		cyDest, true, cbAlphaDepth);
}

bool CPngImageEx::AlphaDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest,
	int xSrc, int ySrc, int cxSrc, int cySrc, BYTE cbAlphaDepth)
{
	if (ID2DInterface* pD2D = CSheen::GetSheen())
	{
		pD2D->DrawImageStretch(m_pOwnerWnd, m_szImageKey, xDest, yDest, cxDest, cyDest, xSrc,
			ySrc, cxSrc, cySrc, cbAlphaDepth);
		return true;
	}
	if (cxSrc == cxDest && cySrc == cyDest)
		return AlphaDrawImage(pDestDC, xDest, yDest, cxDest, cyDest, xSrc, ySrc, cbAlphaDepth);
	return GdiplusDraw(m_pImage, pDestDC, xDest, yDest, cxDest, cyDest, xSrc, ySrc, cxSrc, cySrc,
		true, cbAlphaDepth);
}
