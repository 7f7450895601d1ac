// CPngImage and CPngImageEx: GDI+ images from resources and files, and their two paths.
#include "PngImage.h"
#include "PictoGdiplus.h"
#include "Sheen.h"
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
		pImage = new Gdiplus::Image(pStream);
	pStream->Release();
	return pImage;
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

CPngImage::CPngImage() : m_pImage(NULL)
{
	memset(m_szImageKey, 0, sizeof(m_szImageKey));
}

CPngImage::~CPngImage()
{
	DestroyImage();
}

CPngImage::CPngImage(const CPngImage& other) : m_pImage(CloneOf(other.m_pImage))
{
	memcpy(m_szImageKey, other.m_szImageKey, sizeof(m_szImageKey));
}

CPngImage& CPngImage::operator=(const CPngImage& other)
{
	if (this != &other)
	{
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
	m_pImage = Checked(new Gdiplus::Image(pszFileName));
	return m_pImage != NULL;
}

bool CPngImage::DestroyImage()
{
	if (ID2DInterface* pD2D = CSheen::GetSheen())
		pD2D->DestroyImage(CSheen::GetCurrentWnd(), m_szImageKey);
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
	return GdiplusDraw(m_pImage, pDC, nXPos, nYPos, w, h, 0, 0, w, h, false, 255);
}

bool CPngImage::DrawImage(CDC* pDC, int nXPos, int nYPos, int nDestWidth, int nDestHeight,
	int nXScr, int nYSrc)
{
	CWnd* pWnd;
	if (ID2DInterface* pD2D = PassRenderer(pWnd))
		return pD2D->DrawImagePart(pWnd, m_szImageKey, nXPos, nYPos, nDestWidth, nDestHeight,
			nXScr, nYSrc, 255);
	return GdiplusDraw(m_pImage, pDC, nXPos, nYPos, nDestWidth, nDestHeight, nXScr, nYSrc,
		nDestWidth, nDestHeight, false, 255);
}

bool CPngImage::DrawImage(CDC* pDC, int nXPos, int nYPos, int nDestWidth, int nDestHeight,
	int nXScr, int nYSrc, int nSrcWidth, int nSrcHeight)
{
	CWnd* pWnd;
	if (ID2DInterface* pD2D = PassRenderer(pWnd))
		return pD2D->DrawImageStretch(pWnd, m_szImageKey, nXPos, nYPos, nDestWidth, nDestHeight,
			nXScr, nYSrc, nSrcWidth, nSrcHeight, 255);
	return GdiplusDraw(m_pImage, pDC, nXPos, nYPos, nDestWidth, nDestHeight, nXScr, nYSrc,
		nSrcWidth, nSrcHeight, false, 255);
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

CPngImageEx::CPngImageEx() : m_pImage(NULL), m_pOwnerWnd(NULL)
{
	memset(m_szImageKey, 0, sizeof(m_szImageKey));
}

CPngImageEx::~CPngImageEx()
{
	DestroyImage();
}

CPngImageEx::CPngImageEx(const CPngImageEx& other)
	: m_pImage(CloneOf(other.m_pImage)), m_pOwnerWnd(other.m_pOwnerWnd)
{
	memcpy(m_szImageKey, other.m_szImageKey, sizeof(m_szImageKey));
}

CPngImageEx& CPngImageEx::operator=(const CPngImageEx& other)
{
	if (this != &other)
	{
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
	m_pImage = Checked(new Gdiplus::Image(pszFileName));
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
	return GdiplusDraw(m_pImage, pDC, nXPos, nYPos, w, h, 0, 0, w, h, false, 255);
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
	return GdiplusDraw(m_pImage, pDC, nXPos, nYPos, nDestWidth, nDestHeight, nXScr, nYSrc,
		nDestWidth, nDestHeight, false, 255);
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
	return GdiplusDraw(m_pImage, pDC, nXPos, nYPos, nDestWidth, nDestHeight, nXScr, nYSrc,
		nSrcWidth, nSrcHeight, false, 255);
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
