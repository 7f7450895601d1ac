// CBitImage and CBitImageEx: loading, the choice between the renderer and GDI, and copies.
#include "BitImage.h"
#include "BitImageGdi.h"
#include "Sheen.h"
#include <string.h>

namespace {

// A duplicate of a bitmap as a DIB section of its own (NULL for NULL).
HBITMAP DuplicateBitmap(HBITMAP hBitmap)
{
	if (hBitmap == NULL)
		return NULL;
	// Zero width and height ask CopyImage for the size of the original, and LR_CREATEDIBSECTION
	// keeps the pixels readable in memory. The new handle belongs to the caller, which has to
	// attach or delete it. A failed copy comes back as NULL.
	return static_cast<HBITMAP>(::CopyImage(hBitmap, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

// The renderer for a CBitImage draw: only during a drawing pass.
ID2DInterface* PassRenderer(CWnd*& pWnd)
{
	// pWnd is written on each call, so a caller may leave it uninitialised. Two things must hold
	// before the renderer is chosen: a current window and an existing renderer. If either is
	// absent the result is NULL and the caller takes its GDI path.
	pWnd = CSheen::GetCurrentWnd();
	return pWnd != NULL ? CSheen::GetSheen() : NULL;
}

// Both LoadFromResource overloads of CBitImage and the one of CBitImageEx end here; a numeric ID
// arrives as a MAKEINTRESOURCE pointer. The bitmap is not loaded as shared, so the image that
// attaches it owns it and may delete it. A resource that cannot be loaded gives NULL, and the
// image then stays empty.
HBITMAP LoadSection(HINSTANCE hInstance, LPCTSTR pszName)
{
	return static_cast<HBITMAP>(::LoadImage(hInstance, pszName, IMAGE_BITMAP, 0, 0,
		LR_CREATEDIBSECTION));
}

// Whether the device context recorded as kept still holds the image's bitmap through the
// image's own reference. CImage gives its device context back by itself when its bitmap goes
// (Destroy, Detach, Attach, Load called through the base class), and then the record is stale.
bool StillKept(const CImage& image, HDC hKeptDC, HBITMAP hKeptBitmap)
{
	// The parameter is a CImage reference on purpose: the conversion here is the one of the base
	// class. The conversion operators of CBitImage and CBitImageEx call GiveBackDC, which calls
	// this function again, so using them here would recurse without end.
	const HBITMAP hCurrent = static_cast<HBITMAP>(image);
	// Comparing bitmap handles alone is not enough. The same bitmap can be back in the image while
	// the recorded device context has already let go of it, so the context itself is asked which
	// bitmap it holds.
	return hKeptDC != NULL && hCurrent != NULL && hCurrent == hKeptBitmap
		&& ::GetCurrentObject(hKeptDC, OBJ_BITMAP) == hCurrent;
}

// The image's device context with its bitmap selected, kept from one draw to the next: the
// first call takes a reference (CImage::GetDC) that the image holds until GiveBackDC. NULL
// when the bitmap cannot be selected (an empty image, or a bitmap a caller has selected
// elsewhere); the draws then go through CImage as before.
HDC KeepDC(const CImage& image, HDC& hKeptDC, HBITMAP& hKeptBitmap)
{
	if (StillKept(image, hKeptDC, hKeptBitmap))
		return hKeptDC;
	// The stale record is dropped without ReleaseDC, because the reference it stood for is already
	// gone; releasing here would take away a reference that somebody else holds.
	hKeptDC = NULL;
	hKeptBitmap = NULL;
	const HBITMAP hCurrent = static_cast<HBITMAP>(image);
	if (hCurrent == NULL)
		return NULL;
	HDC hDC = image.GetDC();
	if (hDC == NULL)
		return NULL;
	// A bitmap can be selected into one device context at a time. If it is in use elsewhere, GetDC
	// still returns a context but with another bitmap in it, and a draw from it would copy the
	// wrong pixels. The reference just taken is released so that the count stays balanced.
	if (::GetCurrentObject(hDC, OBJ_BITMAP) != hCurrent)
	{
		image.ReleaseDC();
		return NULL;
	}
	// From here the image's reference count stays at one or more between draws. A GDI helper that
	// calls GetDC and ReleaseDC itself moves it from 1 to 2 and back to 1, so the bitmap is not
	// deselected and selected again for each draw.
	hKeptDC = hDC;
	hKeptBitmap = hCurrent;
	return hDC;
}

// Gives the kept reference back; the bitmap is deselected unless a caller holds the device
// context too.
void GiveBackDC(const CImage& image, HDC& hKeptDC, HBITMAP& hKeptBitmap)
{
	// Releases the reference only if it is still the recorded one, and clears the record in either
	// case. Calling this twice, or on an image that never kept a context, therefore does nothing
	// harmful to the count.
	if (StillKept(image, hKeptDC, hKeptBitmap))
		image.ReleaseDC();
	hKeptDC = NULL;
	hKeptBitmap = NULL;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CBitImage

CBitImage::CBitImage() : m_hKeptDC(NULL), m_hKeptBitmap(NULL)
{
	// The whole array is copied by memcpy when an image is copied and is handed to the renderer by
	// the draws, so it starts with defined bytes.
	memset(m_szImageKey, 0, sizeof(m_szImageKey));
}

CBitImage::~CBitImage()
{
	// The base destructor runs after this body and frees the bitmap, so the reference has to go
	// back now, while the bitmap and the record both still exist.
	GiveBackDC(*this, m_hKeptDC, m_hKeptBitmap);
}

// Hides CImage::Destroy so that the kept context is returned before the bitmap is deleted. The
// image key is left alone, and LoadFromResource depends on that: it sets the key first and calls
// this afterwards.
void CBitImage::Destroy() throw()
{
	GiveBackDC(*this, m_hKeptDC, m_hKeptBitmap);
	CImage::Destroy();
}

// The reference goes back first so that the handle passed to the caller is no longer selected by
// this image and can be selected or deleted there. Ownership moves to the caller.
HBITMAP CBitImage::Detach() throw()
{
	GiveBackDC(*this, m_hKeptDC, m_hKeptBitmap);
	return CImage::Detach();
}

// The record describes the bitmap held until now, so it is cleared before another one comes in.
// The image owns hBitmap afterwards; the next GDI draw takes a fresh reference through KeepDC.
void CBitImage::Attach(HBITMAP hBitmap, DIBOrientation eOrientation) throw()
{
	GiveBackDC(*this, m_hKeptDC, m_hKeptBitmap);
	CImage::Attach(hBitmap, eOrientation);
}

HRESULT CBitImage::Load(LPCTSTR pszFileName) throw()
{
	GiveBackDC(*this, m_hKeptDC, m_hKeptBitmap);
	return CImage::Load(pszFileName);
}

HRESULT CBitImage::Load(IStream* pStream) throw()
{
	GiveBackDC(*this, m_hKeptDC, m_hKeptBitmap);
	return CImage::Load(pStream);
}

CBitImage::operator HBITMAP() const throw()
{
	// Handed out: the caller may select it into a device context of its own.
	GiveBackDC(*this, m_hKeptDC, m_hKeptBitmap);
	// The base operator is named in full, since a plain conversion of this object would call this
	// same operator again.
	return CImage::operator HBITMAP();
}

CBitImage::CBitImage(const CBitImage& other)
	: CImage(), m_hKeptDC(NULL), m_hKeptBitmap(NULL)
{
	memcpy(m_szImageKey, other.m_szImageKey, sizeof(m_szImageKey));
	// Converting the other image gives back its kept device context, which leaves its bitmap free
	// to be copied. The source image takes a new reference at its next GDI draw. If the copy
	// fails, this image has the key but no GDI bitmap.
	HBITMAP hCopy = DuplicateBitmap(static_cast<HBITMAP>(other));
	if (hCopy != NULL)
		Attach(hCopy);
}

CBitImage& CBitImage::operator=(const CBitImage& other)
{
	// Without this test, assigning an image to itself would destroy the bitmap before it could be
	// duplicated.
	if (this == &other)
		return *this;
	Destroy();
	memcpy(m_szImageKey, other.m_szImageKey, sizeof(m_szImageKey));
	HBITMAP hCopy = DuplicateBitmap(static_cast<HBITMAP>(other));
	if (hCopy != NULL)
		Attach(hCopy);
	return *this;
}

void CBitImage::LoadFromResource(HINSTANCE hInstance, UINT uResourceID)
{
	// The renderer gets the bitmap with no window and the key array, which the draws later use to
	// name the bitmap to it. With no renderer at this moment the key keeps its former contents and
	// just the GDI bitmap is loaded.
	if (ID2DInterface* pD2D = CSheen::GetSheen())
		pD2D->LoadBitmapByID(NULL, hInstance, uResourceID, m_szImageKey);
	// The GDI bitmap is made in every case, so the GDI path works with or without a renderer.
	Destroy();
	if (HBITMAP hBitmap = LoadSection(hInstance, MAKEINTRESOURCE(uResourceID)))
		Attach(hBitmap);
}

void CBitImage::LoadFromResource(HINSTANCE hInstance, LPCTSTR pszResourceName)
{
	if (ID2DInterface* pD2D = CSheen::GetSheen())
		pD2D->LoadBitmapByName(NULL, hInstance, pszResourceName, m_szImageKey);
	// Comes after the renderer's load without harming it, because Destroy drops the GDI bitmap and
	// its device context but not the key. If the resource is not found, the old bitmap is gone all
	// the same.
	Destroy();
	if (HBITMAP hBitmap = LoadSection(hInstance, pszResourceName))
		Attach(hBitmap);
}

BOOL CBitImage::BitBlt(HDC hDestDC, const POINT& pointDest, DWORD dwROP)
{
	return BitBlt(hDestDC, pointDest.x, pointDest.y, GetWidth(), GetHeight(), 0, 0, SRCCOPY);
}

// The right and bottom edges are exclusive: a rectangle (10, 20, 50, 60) becomes a box at 10, 20
// that is 40 wide and 40 high.
BOOL CBitImage::BitBlt(HDC hDestDC, const RECT& rectDest, const POINT& pointSrc, DWORD dwROP)
{
	return BitBlt(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
		rectDest.bottom - rectDest.top, pointSrc.x, pointSrc.y, SRCCOPY);
}

BOOL CBitImage::BitBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
	int xSrc, int ySrc, DWORD dwROP)
{
	// Tested before the choice of path, so a NULL destination is refused even where the renderer
	// would draw, although the renderer call itself takes the window and not hDestDC.
	if (hDestDC == NULL)
		return FALSE;
	CWnd* pWnd;
	if (ID2DInterface* pD2D = PassRenderer(pWnd))
		return pD2D->DrawImagePart(pWnd, m_szImageKey, xDest, yDest, nDestWidth, nDestHeight,
			xSrc, ySrc, 255) ? TRUE : FALSE;
	// With the context kept, the pixels go straight from it to the destination. If it cannot be
	// kept, the CImage call below asks for a context of its own.
	if (HDC hImageDC = KeepDC(*this, m_hKeptDC, m_hKeptBitmap))
		return ::BitBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, hImageDC, xSrc, ySrc,
			dwROP);
	return CImage::BitBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, xSrc, ySrc, dwROP);
}

BOOL CBitImage::BitBlt(HDC hDestDC, int xDest, int yDest, DWORD dwROP)
{
	return BitBlt(hDestDC, xDest, yDest, GetWidth(), GetHeight(), 0, 0, SRCCOPY);
}

bool CBitImage::AlphaDrawImage(CDC* pDestDC, int xDest, int yDest, BYTE cbAlphaDepth)
{
	return AlphaDrawImage(pDestDC, xDest, yDest, GetWidth(), GetHeight(), 0, 0, cbAlphaDepth);
}

bool CBitImage::AlphaDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest,
	int xSrc, int ySrc, BYTE cbAlphaDepth)
{
	CWnd* pWnd;
	if (ID2DInterface* pD2D = PassRenderer(pWnd))
		return pD2D->DrawImagePart(pWnd, m_szImageKey, xDest, yDest, cxDest, cyDest, xSrc, ySrc,
			cbAlphaDepth);
	// The result is not needed: AlphaDraw reads the image through CImage, and the reference held
	// here merely spares it selecting the bitmap anew. With cbAlphaDepth 128, a source byte of 200
	// over a target byte of 100 gives 200 * 0.50196 + 100 * 0.49804 = 150.196, stored as 150.
	KeepDC(*this, m_hKeptDC, m_hKeptBitmap);
	return picto_gdi::AlphaDraw(*this, pDestDC, xDest, yDest, cxDest, cyDest, xSrc, ySrc, false,
		0, cbAlphaDepth);
}

bool CBitImage::AlphaDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest,
	int xSrc, int ySrc, int cxSrc, int cySrc, BYTE cbAlphaDepth)
{
	CWnd* pWnd;
	if (ID2DInterface* pD2D = PassRenderer(pWnd))
		return pD2D->DrawImageStretch(pWnd, m_szImageKey, xDest, yDest, cxDest, cyDest, xSrc,
			ySrc, cxSrc, cySrc, cbAlphaDepth);
	KeepDC(*this, m_hKeptDC, m_hKeptBitmap);
	// The kind argument 0 means a plain alpha blend, so the key after it is unused. Equal source
	// and target sizes go to the unscaled draw; otherwise, for example 32 x 32 into 64 x 64, the
	// source is first stretched into a temporary image of the full target size and that is
	// blended.
	return picto_gdi::StretchedDraw(*this, pDestDC, xDest, yDest, cxDest, cyDest, xSrc, ySrc,
		cxSrc, cySrc, 0, 0, cbAlphaDepth);
}

bool CBitImage::BlendDrawImage(CDC* pDestDC, int xDest, int yDest, COLORREF crTransColor,
	BYTE cbAlphaDepth)
{
	return BlendDrawImage(pDestDC, xDest, yDest, GetWidth(), GetHeight(), 0, 0, crTransColor,
		cbAlphaDepth);
}

bool CBitImage::BlendDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest,
	int xSrc, int ySrc, COLORREF crTransColor, BYTE cbAlphaDepth)
{
	CWnd* pWnd;
	// The target size is passed a second time as the source size, so the renderer is asked for a
	// keyed draw without scaling.
	if (ID2DInterface* pD2D = PassRenderer(pWnd))
		return pD2D->DrawImageKeyed(pWnd, m_szImageKey, xDest, yDest, cxDest, cyDest, xSrc, ySrc,
			cxDest, cyDest, crTransColor, cbAlphaDepth);
	KeepDC(*this, m_hKeptDC, m_hKeptBitmap);
	// The flag true turns the key on: a source pixel whose red, green and blue all equal
	// crTransColor leaves the target pixel as it was, and the others are blended with
	// cbAlphaDepth.
	return picto_gdi::AlphaDraw(*this, pDestDC, xDest, yDest, cxDest, cyDest, xSrc, ySrc, true,
		crTransColor, cbAlphaDepth);
}

bool CBitImage::BlendDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest,
	int xSrc, int ySrc, int cxSrc, int cySrc, COLORREF crTransColor, BYTE cbAlphaDepth)
{
	CWnd* pWnd;
	if (ID2DInterface* pD2D = PassRenderer(pWnd))
		return pD2D->DrawImageKeyed(pWnd, m_szImageKey, xDest, yDest, cxDest, cyDest, xSrc, ySrc,
			cxSrc, cySrc, crTransColor, cbAlphaDepth);
	KeepDC(*this, m_hKeptDC, m_hKeptBitmap);
	// Kind 1 is the keyed alpha blend. When the sizes differ the key is compared after stretching,
	// on the scaled pixels rather than on those of the image.
	return picto_gdi::StretchedDraw(*this, pDestDC, xDest, yDest, cxDest, cyDest, xSrc, ySrc,
		cxSrc, cySrc, 1, crTransColor, cbAlphaDepth);
}

bool CBitImage::TransDrawImage(CDC* pDestDC, int xDest, int yDest, COLORREF crTransColor)
{
	return TransDrawImage(pDestDC, xDest, yDest, GetWidth(), GetHeight(), 0, 0, crTransColor);
}

bool CBitImage::TransDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest,
	int xSrc, int ySrc, COLORREF crTransColor)
{
	CWnd* pWnd;
	if (ID2DInterface* pD2D = PassRenderer(pWnd))
		return pD2D->DrawImageKeyed(pWnd, m_szImageKey, xDest, yDest, cxDest, cyDest, xSrc, ySrc,
			cxDest, cyDest, crTransColor, 255);
	KeepDC(*this, m_hKeptDC, m_hKeptBitmap);
	// TransDraw works with a one-bit mask and raster operations on the image's own device context.
	// It changes the background colour of that context and sets it back, which matters because the
	// kept context lives on to the next draw.
	return picto_gdi::TransDraw(*this, pDestDC, xDest, yDest, cxDest, cyDest, xSrc, ySrc,
		crTransColor);
}

bool CBitImage::TransDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest,
	int xSrc, int ySrc, int cxSrc, int cySrc, COLORREF crTransColor)
{
	CWnd* pWnd;
	if (ID2DInterface* pD2D = PassRenderer(pWnd))
		return pD2D->DrawImageKeyed(pWnd, m_szImageKey, xDest, yDest, cxDest, cyDest, xSrc, ySrc,
			cxSrc, cySrc, crTransColor, 255);
	KeepDC(*this, m_hKeptDC, m_hKeptBitmap);
	// Kind 2 selects the masked copy of TransDraw, which has no alpha; the 255 only fills the
	// parameter.
	return picto_gdi::StretchedDraw(*this, pDestDC, xDest, yDest, cxDest, cyDest, xSrc, ySrc,
		cxSrc, cySrc, 2, crTransColor, 255);
}

bool CBitImage::DrawImageTile(CDC* pDC, CRect& rcDest)
{
	return DrawImageTile(pDC, rcDest.left, rcDest.top, rcDest.Width(), rcDest.Height());
}

bool CBitImage::DrawImageTile(CDC* pDC, int nXPos, int nYPos, int nWidth, int nHeight)
{
	CWnd* pWnd;
	// For an empty image PassRenderer is not called and pWnd stays unset. That is harmless because
	// pD2D is then NULL and the lambda reads pWnd only when pD2D is not.
	ID2DInterface* pD2D = IsNull() ? NULL : PassRenderer(pWnd);
	KeepDC(*this, m_hKeptDC, m_hKeptBitmap);
	return picto_gdi::Tile(*this, pDC, nXPos, nYPos, nWidth, nHeight,
		[&](int x, int y, int cx, int cy) {
			// The path was chosen once for the whole tiling, so the GDI branch names
			// CImage::BitBlt; the BitBlt of this class would look for the renderer again at each
			// tile. Each piece starts at the top-left of the image, and the renderer's answer is
			// not looked at.
			if (pD2D != NULL)
				pD2D->DrawImagePart(pWnd, m_szImageKey, x, y, cx, cy, 0, 0, 255);
			else
				CImage::BitBlt(pDC->m_hDC, x, y, cx, cy, 0, 0, SRCCOPY);
		});
}

bool CBitImage::CreateImageRegion(CRgn& ImageRgn, COLORREF crTransColor)
{
	return CreateImageRegion(ImageRgn, 0, 0, GetWidth(), GetHeight(), crTransColor);
}

bool CBitImage::CreateImageRegion(CRgn& ImageRgn, int nXSrcPos, int nYSrcPos, int nSrcWidth,
	int nSrcHeight, COLORREF crTransColor)
{
	KeepDC(*this, m_hKeptDC, m_hKeptBitmap);
	// This needs pixels in memory, so it uses the GDI bitmap even when a renderer exists. In a row
	// of 8 pixels with the key at columns 0, 1 and 5, the runs are 2 to 5 and 6 to 8, end
	// exclusive. Coordinates count from the top-left of the part after it is cut to the image, not
	// from the image's own corner.
	return picto_gdi::ImageRegion(*this, ImageRgn, nXSrcPos, nYSrcPos, nSrcWidth, nSrcHeight,
		crTransColor);
}

bool CBitImage::GetDrawImageArea(int xDest, int yDest, int cxDest, int cyDest, int xSrc,
	int ySrc, CRect& rcDestDC, tagImageRender& ImageRender)
{
	// For a box at x -10, 50 wide, with source x 5 and a clip from 0 to 200, the result is screen
	// x 0, width 40 and image x 15. A box outside the clip gives a zero or negative size, and the
	// function still returns true, so callers have to test the size.
	picto_gdi::VisiblePart(xDest, yDest, cxDest, cyDest, xSrc, ySrc, rcDestDC, ImageRender);
	return true;
}

bool CBitImage::IsRectIntersect(const CRect& rcRect, int nXPos, int nYPos, int nWidth,
	int nHeight)
{
	// Edges that merely touch count as meeting: a rectangle ending at 100 and a box starting at
	// 100 give true although they share no pixel.
	return picto_gdi::Intersects(rcRect, nXPos, nYPos, nWidth, nHeight);
}

bool CBitImage::D2DDrawCustomImage(CWnd* pWnd, int x, int y, int cx, int cy, DWORD* pPixels,
	int nWidth, int nHeight, BYTE cbAlpha)
{
	ID2DInterface* pD2D = CSheen::GetSheen();
	// There is no GDI fallback for a pixel buffer; false tells the caller that nothing was drawn.
	// No drawing pass is required, since the window comes from the caller.
	if (pD2D == NULL)
		return false;
	return pD2D->DrawPixelBuffer(pWnd, x, y, cx, cy, pPixels, nWidth, nHeight, cbAlpha);
}

// ---------------------------------------------------------------------------------------------
// CBitImageEx: the renderer is used whenever it exists, for the owner window; its answers are
// not passed on (the draw counts as done).

CBitImageEx::CBitImageEx() : m_pOwnerWnd(NULL), m_hKeptDC(NULL), m_hKeptBitmap(NULL)
{
	memset(m_szImageKey, 0, sizeof(m_szImageKey));
}

CBitImageEx::~CBitImageEx()
{
	GiveBackDC(*this, m_hKeptDC, m_hKeptBitmap);
}

// As in CBitImage, the key survives, and so does the owner window; LoadFromResource sets both
// before it calls this.
void CBitImageEx::Destroy() throw()
{
	GiveBackDC(*this, m_hKeptDC, m_hKeptBitmap);
	CImage::Destroy();
}

HBITMAP CBitImageEx::Detach() throw()
{
	GiveBackDC(*this, m_hKeptDC, m_hKeptBitmap);
	return CImage::Detach();
}

void CBitImageEx::Attach(HBITMAP hBitmap, DIBOrientation eOrientation) throw()
{
	GiveBackDC(*this, m_hKeptDC, m_hKeptBitmap);
	CImage::Attach(hBitmap, eOrientation);
}

HRESULT CBitImageEx::Load(LPCTSTR pszFileName) throw()
{
	GiveBackDC(*this, m_hKeptDC, m_hKeptBitmap);
	return CImage::Load(pszFileName);
}

HRESULT CBitImageEx::Load(IStream* pStream) throw()
{
	GiveBackDC(*this, m_hKeptDC, m_hKeptBitmap);
	return CImage::Load(pStream);
}

CBitImageEx::operator HBITMAP() const throw()
{
	// Handed out: the caller may select it into a device context of its own.
	GiveBackDC(*this, m_hKeptDC, m_hKeptBitmap);
	return CImage::operator HBITMAP();
}

CBitImageEx::CBitImageEx(const CBitImageEx& other)
	: CImage(), m_pOwnerWnd(other.m_pOwnerWnd), m_hKeptDC(NULL), m_hKeptBitmap(NULL)
{
	memcpy(m_szImageKey, other.m_szImageKey, sizeof(m_szImageKey));
	HBITMAP hCopy = DuplicateBitmap(static_cast<HBITMAP>(other));
	if (hCopy != NULL)
		Attach(hCopy);
}

CBitImageEx& CBitImageEx::operator=(const CBitImageEx& other)
{
	// Self-assignment has to leave before Destroy, which would delete the bitmap that is about to
	// be copied.
	if (this == &other)
		return *this;
	Destroy();
	// The copy draws into the same window as its source. The pointer is borrowed: the image stores
	// it and passes it on but does not delete it.
	m_pOwnerWnd = other.m_pOwnerWnd;
	memcpy(m_szImageKey, other.m_szImageKey, sizeof(m_szImageKey));
	HBITMAP hCopy = DuplicateBitmap(static_cast<HBITMAP>(other));
	if (hCopy != NULL)
		Attach(hCopy);
	return *this;
}

void CBitImageEx::LoadFromResource(CWnd* pOwner, HINSTANCE hInstance, UINT uResourceID)
{
	if (ID2DInterface* pD2D = CSheen::GetSheen())
	{
		pD2D->LoadBitmapByID(pOwner, hInstance, uResourceID, m_szImageKey);
		// The owner is recorded only together with a renderer load, as the GDI path has no use for
		// it. Later renderer draws pass this pointer on, so the window object has to outlive them.
		m_pOwnerWnd = pOwner;
	}
	Destroy();
	if (HBITMAP hBitmap = LoadSection(hInstance, MAKEINTRESOURCE(uResourceID)))
		Attach(hBitmap);
}

CBitImageEx::operator CBitmap*()
{
	HBITMAP hBitmap = static_cast<HBITMAP>(*this);   // gives the kept device context back
	// FromHandle may return a temporary MFC object that is deleted during idle time, so the
	// pointer is for immediate use and must not be stored or deleted. The bitmap still belongs to
	// the image.
	return hBitmap != NULL ? CBitmap::FromHandle(hBitmap) : NULL;
}

BOOL CBitImageEx::BitBlt(HDC hDestDC, const POINT& pointDest, DWORD dwROP)
{
	return BitBlt(hDestDC, pointDest.x, pointDest.y, GetWidth(), GetHeight(), 0, 0, SRCCOPY);
}

BOOL CBitImageEx::BitBlt(HDC hDestDC, const RECT& rectDest, const POINT& pointSrc, DWORD dwROP)
{
	return BitBlt(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
		rectDest.bottom - rectDest.top, pointSrc.x, pointSrc.y, SRCCOPY);
}

BOOL CBitImageEx::BitBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
	int xSrc, int ySrc, DWORD dwROP)
{
	if (hDestDC == NULL)
		return FALSE;
	// Unlike CBitImage, no current window is asked for, as the owner from the load is used.
	// Returning inside this block also means that no device context is taken while a renderer
	// exists.
	if (ID2DInterface* pD2D = CSheen::GetSheen())
	{
		pD2D->DrawImagePart(m_pOwnerWnd, m_szImageKey, xDest, yDest, nDestWidth, nDestHeight,
			xSrc, ySrc, 255);
		return TRUE;
	}
	if (HDC hImageDC = KeepDC(*this, m_hKeptDC, m_hKeptBitmap))
		return ::BitBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, hImageDC, xSrc, ySrc,
			dwROP);
	return CImage::BitBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, xSrc, ySrc, dwROP);
}

BOOL CBitImageEx::BitBlt(HDC hDestDC, int xDest, int yDest, DWORD dwROP)
{
	return BitBlt(hDestDC, xDest, yDest, GetWidth(), GetHeight(), 0, 0, SRCCOPY);
}

bool CBitImageEx::AlphaDrawImage(CDC* pDestDC, int xDest, int yDest, BYTE cbAlphaDepth)
{
	return AlphaDrawImage(pDestDC, xDest, yDest, GetWidth(), GetHeight(), 0, 0, cbAlphaDepth);
}

bool CBitImageEx::AlphaDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest,
	int xSrc, int ySrc, BYTE cbAlphaDepth)
{
	if (ID2DInterface* pD2D = CSheen::GetSheen())
	{
		pD2D->DrawImagePart(m_pOwnerWnd, m_szImageKey, xDest, yDest, cxDest, cyDest, xSrc, ySrc,
			cbAlphaDepth);
		return true;
	}
	KeepDC(*this, m_hKeptDC, m_hKeptBitmap);
	return picto_gdi::AlphaDraw(*this, pDestDC, xDest, yDest, cxDest, cyDest, xSrc, ySrc, false,
		0, cbAlphaDepth);
}

bool CBitImageEx::AlphaDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest,
	int xSrc, int ySrc, int cxSrc, int cySrc, BYTE cbAlphaDepth)
{
	if (ID2DInterface* pD2D = CSheen::GetSheen())
	{
		pD2D->DrawImageStretch(m_pOwnerWnd, m_szImageKey, xDest, yDest, cxDest, cyDest, xSrc,
			ySrc, cxSrc, cySrc, cbAlphaDepth);
		return true;
	}
	KeepDC(*this, m_hKeptDC, m_hKeptBitmap);
	return picto_gdi::StretchedDraw(*this, pDestDC, xDest, yDest, cxDest, cyDest, xSrc, ySrc,
		cxSrc, cySrc, 0, 0, cbAlphaDepth);
}

bool CBitImageEx::BlendDrawImage(CDC* pDestDC, int xDest, int yDest, COLORREF crTransColor,
	BYTE cbAlphaDepth)
{
	return BlendDrawImage(pDestDC, xDest, yDest, GetWidth(), GetHeight(), 0, 0, crTransColor,
		cbAlphaDepth);
}

bool CBitImageEx::BlendDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest,
	int xSrc, int ySrc, COLORREF crTransColor, BYTE cbAlphaDepth)
{
	if (ID2DInterface* pD2D = CSheen::GetSheen())
	{
		// The target size stands in for the source size too, which makes this the unscaled form of
		// the keyed draw.
		pD2D->DrawImageKeyed(m_pOwnerWnd, m_szImageKey, xDest, yDest, cxDest, cyDest, xSrc, ySrc,
			cxDest, cyDest, crTransColor, cbAlphaDepth);
		return true;
	}
	KeepDC(*this, m_hKeptDC, m_hKeptBitmap);
	return picto_gdi::AlphaDraw(*this, pDestDC, xDest, yDest, cxDest, cyDest, xSrc, ySrc, true,
		crTransColor, cbAlphaDepth);
}

bool CBitImageEx::BlendDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest,
	int xSrc, int ySrc, int cxSrc, int cySrc, COLORREF crTransColor, BYTE cbAlphaDepth)
{
	if (ID2DInterface* pD2D = CSheen::GetSheen())
	{
		pD2D->DrawImageKeyed(m_pOwnerWnd, m_szImageKey, xDest, yDest, cxDest, cyDest, xSrc, ySrc,
			cxSrc, cySrc, crTransColor, cbAlphaDepth);
		return true;
	}
	KeepDC(*this, m_hKeptDC, m_hKeptBitmap);
	return picto_gdi::StretchedDraw(*this, pDestDC, xDest, yDest, cxDest, cyDest, xSrc, ySrc,
		cxSrc, cySrc, 1, crTransColor, cbAlphaDepth);
}

bool CBitImageEx::TransDrawImage(CDC* pDestDC, int xDest, int yDest, COLORREF crTransColor)
{
	return TransDrawImage(pDestDC, xDest, yDest, GetWidth(), GetHeight(), 0, 0, crTransColor);
}

bool CBitImageEx::TransDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest,
	int xSrc, int ySrc, COLORREF crTransColor)
{
	if (ID2DInterface* pD2D = CSheen::GetSheen())
	{
		pD2D->DrawImageKeyed(m_pOwnerWnd, m_szImageKey, xDest, yDest, cxDest, cyDest, xSrc, ySrc,
			cxDest, cyDest, crTransColor, 255);
		return true;
	}
	KeepDC(*this, m_hKeptDC, m_hKeptBitmap);
	return picto_gdi::TransDraw(*this, pDestDC, xDest, yDest, cxDest, cyDest, xSrc, ySrc,
		crTransColor);
}

bool CBitImageEx::TransDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest,
	int xSrc, int ySrc, int cxSrc, int cySrc, COLORREF crTransColor)
{
	if (ID2DInterface* pD2D = CSheen::GetSheen())
	{
		pD2D->DrawImageKeyed(m_pOwnerWnd, m_szImageKey, xDest, yDest, cxDest, cyDest, xSrc, ySrc,
			cxSrc, cySrc, crTransColor, 255);
		return true;
	}
	KeepDC(*this, m_hKeptDC, m_hKeptBitmap);
	return picto_gdi::StretchedDraw(*this, pDestDC, xDest, yDest, cxDest, cyDest, xSrc, ySrc,
		cxSrc, cySrc, 2, crTransColor, 255);
}

bool CBitImageEx::DrawImageTile(CDC* pDC, CRect& rcDest)
{
	return DrawImageTile(pDC, rcDest.left, rcDest.top, rcDest.Width(), rcDest.Height());
}

bool CBitImageEx::DrawImageTile(CDC* pDC, int nXPos, int nYPos, int nWidth, int nHeight)
{
	// An empty image is kept away from the renderer here as well, and the choice holds for all
	// tiles of this call.
	ID2DInterface* pD2D = IsNull() ? NULL : CSheen::GetSheen();
	KeepDC(*this, m_hKeptDC, m_hKeptBitmap);
	return picto_gdi::Tile(*this, pDC, nXPos, nYPos, nWidth, nHeight,
		[&](int x, int y, int cx, int cy) {
			if (pD2D != NULL)
				pD2D->DrawImagePart(m_pOwnerWnd, m_szImageKey, x, y, cx, cy, 0, 0, 255);
			else
				CImage::BitBlt(pDC->m_hDC, x, y, cx, cy, 0, 0, SRCCOPY);
		});
}

bool CBitImageEx::CreateImageRegion(CRgn& ImageRgn, COLORREF crTransColor)
{
	return CreateImageRegion(ImageRgn, 0, 0, GetWidth(), GetHeight(), crTransColor);
}

bool CBitImageEx::CreateImageRegion(CRgn& ImageRgn, int nXSrcPos, int nYSrcPos, int nSrcWidth,
	int nSrcHeight, COLORREF crTransColor)
{
	KeepDC(*this, m_hKeptDC, m_hKeptBitmap);
	return picto_gdi::ImageRegion(*this, ImageRgn, nXSrcPos, nYSrcPos, nSrcWidth, nSrcHeight,
		crTransColor);
}

bool CBitImageEx::GetDrawImageArea(int xDest, int yDest, int cxDest, int cyDest, int xSrc,
	int ySrc, CRect& rcDestDC, tagImageRender& ImageRender)
{
	// CBitImageEx derives from CImage and not from CBitImage, so this is a call to a static
	// function that needs no image. The same holds for the two forwarders below, which keeps the
	// geometry and the pixel buffer draw identical in both classes.
	return CBitImage::GetDrawImageArea(xDest, yDest, cxDest, cyDest, xSrc, ySrc, rcDestDC,
		ImageRender);
}

bool CBitImageEx::IsRectIntersect(const CRect& rcRect, int nXPos, int nYPos, int nWidth,
	int nHeight)
{
	return CBitImage::IsRectIntersect(rcRect, nXPos, nYPos, nWidth, nHeight);
}

bool CBitImageEx::D2DDrawCustomImage(CWnd* pWnd, int x, int y, int cx, int cy, DWORD* pPixels,
	int nWidth, int nHeight, BYTE cbAlpha)
{
	return CBitImage::D2DDrawCustomImage(pWnd, x, y, cx, cy, pPixels, nWidth, nHeight, cbAlpha);
}
