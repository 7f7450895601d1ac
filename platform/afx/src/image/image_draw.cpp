// CImage: copies, stretched copies, blends and keyed copies to another device context.
#include <atlimage.h>

namespace ATL {

namespace {

// Lends the image's device context for one operation.
class ImageDC
{
public:
	// Borrows the context through CImage::GetDC. A NULL result is kept, so callers must test get()
	// before drawing.
	explicit ImageDC(const CImage& image) : m_image(image), m_hDC(image.GetDC()) {}
	// A ReleaseDC goes out only for a GetDC that succeeded, which keeps the two calls paired on
	// every return path.
	~ImageDC() { if (m_hDC != NULL) m_image.ReleaseDC(); }
	HDC get() const { return m_hDC; }
private:
	const CImage& m_image;
	HDC m_hDC;
	// Copying is barred because two copies would each release the same borrowed context.
	ImageDC(const ImageDC&) = delete;
	ImageDC& operator=(const ImageDC&) = delete;
};

} // namespace

// Whole-image copy: the source starts at 0,0 and the extent is the image's own size, so pixels map
// one to one. The longer overload makes the checks for a missing bitmap or destination.
BOOL CImage::BitBlt(HDC hDestDC, int xDest, int yDest, DWORD dwROP) const throw()
{
	return BitBlt(hDestDC, xDest, yDest, m_nWidth, m_nHeight, 0, 0, dwROP);
}

BOOL CImage::BitBlt(HDC hDestDC, const POINT& pointDest, DWORD dwROP) const throw()
{
	return BitBlt(hDestDC, pointDest.x, pointDest.y, m_nWidth, m_nHeight, 0, 0, dwROP);
}

// The other BitBlt overloads end here. FALSE means no bitmap, no destination, no source context or
// a failed GDI call. The size is given once, for source and destination alike, so nothing is
// scaled.
BOOL CImage::BitBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
	int xSrc, int ySrc, DWORD dwROP) const throw()
{
	if (m_hBitmap == NULL || hDestDC == NULL)
		return FALSE;
	ImageDC src(*this);
	if (src.get() == NULL)
		return FALSE;
	// The leading :: is needed: inside the class a plain BitBlt would look up the member
	// overloads. src is destroyed after the GDI call has returned, so the context stays valid
	// throughout the copy.
	return ::BitBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, src.get(), xSrc, ySrc, dwROP);
}

// Right and bottom are exclusive: a rectangle of 10,20,110,70 copies 100 by 50 pixels, starting at
// pointSrc in the image.
BOOL CImage::BitBlt(HDC hDestDC, const RECT& rectDest, const POINT& pointSrc,
	DWORD dwROP) const throw()
{
	return BitBlt(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
		rectDest.bottom - rectDest.top, pointSrc.x, pointSrc.y, dwROP);
}

BOOL CImage::StretchBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
	DWORD dwROP) const throw()
{
	return StretchBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, 0, 0, m_nWidth, m_nHeight,
		dwROP);
}

BOOL CImage::StretchBlt(HDC hDestDC, const RECT& rectDest, DWORD dwROP) const throw()
{
	return StretchBlt(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
		rectDest.bottom - rectDest.top, 0, 0, m_nWidth, m_nHeight, dwROP);
}

// Common end of the StretchBlt overloads, with separate source and destination sizes. GDI mirrors
// the picture when the signs of the two widths or heights differ, so a rectangle with left and
// right swapped flips it.
BOOL CImage::StretchBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
	int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, DWORD dwROP) const throw()
{
	if (m_hBitmap == NULL || hDestDC == NULL)
		return FALSE;
	ImageDC src(*this);
	if (src.get() == NULL)
		return FALSE;
	return ::StretchBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, src.get(), xSrc, ySrc,
		nSrcWidth, nSrcHeight, dwROP);
}

BOOL CImage::StretchBlt(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc,
	DWORD dwROP) const throw()
{
	return StretchBlt(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
		rectDest.bottom - rectDest.top, rectSrc.left, rectSrc.top, rectSrc.right - rectSrc.left,
		rectSrc.bottom - rectSrc.top, dwROP);
}

BOOL CImage::AlphaBlend(HDC hDestDC, int xDest, int yDest, BYTE bSrcAlpha,
	BYTE bBlendOp) const throw()
{
	return AlphaBlend(hDestDC, xDest, yDest, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight,
		bSrcAlpha, bBlendOp);
}

BOOL CImage::AlphaBlend(HDC hDestDC, const POINT& pointDest, BYTE bSrcAlpha,
	BYTE bBlendOp) const throw()
{
	return AlphaBlend(hDestDC, pointDest.x, pointDest.y, bSrcAlpha, bBlendOp);
}

// Blends with two factors: bSrcAlpha applies to the whole picture, and the pixels' own alpha is
// added when the image has an alpha channel. With bSrcAlpha 255 only the pixel alpha counts; with
// 0 the destination stays as it was. GDI fails the call if the source rectangle reaches outside
// the image.
BOOL CImage::AlphaBlend(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
	int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, BYTE bSrcAlpha,
	BYTE bBlendOp) const throw()
{
	if (m_hBitmap == NULL || hDestDC == NULL)
		return FALSE;
	ImageDC src(*this);
	if (src.get() == NULL)
		return FALSE;
	BLENDFUNCTION blend;
	blend.BlendOp = bBlendOp;
	blend.BlendFlags = 0;
	blend.SourceConstantAlpha = bSrcAlpha;
	// Without an alpha channel the format must be 0, or GDI would read the fourth byte of each
	// pixel as alpha.
	blend.AlphaFormat = m_bHasAlphaChannel ? AC_SRC_ALPHA : 0;
	return ::AlphaBlend(hDestDC, xDest, yDest, nDestWidth, nDestHeight, src.get(), xSrc, ySrc,
		nSrcWidth, nSrcHeight, blend);
}

BOOL CImage::AlphaBlend(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc,
	BYTE bSrcAlpha, BYTE bBlendOp) const throw()
{
	return AlphaBlend(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
		rectDest.bottom - rectDest.top, rectSrc.left, rectSrc.top, rectSrc.right - rectSrc.left,
		rectSrc.bottom - rectSrc.top, bSrcAlpha, bBlendOp);
}

BOOL CImage::TransparentBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth,
	int nDestHeight, UINT crTransparent) const throw()
{
	return TransparentBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, 0, 0, m_nWidth,
		m_nHeight, crTransparent);
}

BOOL CImage::TransparentBlt(HDC hDestDC, const RECT& rectDest, UINT crTransparent) const throw()
{
	return TransparentBlt(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
		rectDest.bottom - rectDest.top, crTransparent);
}

// Stretches the image but leaves out the pixels that match the key colour. The shorter overloads
// supply the full image as source and pass crTransparent on unchanged, so CLR_INVALID is resolved
// here for all of them.
BOOL CImage::TransparentBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth,
	int nDestHeight, int xSrc, int ySrc, int nSrcWidth, int nSrcHeight,
	UINT crTransparent) const throw()
{
	if (m_hBitmap == NULL || hDestDC == NULL)
		return FALSE;
	// CLR_INVALID is no real colour; it asks for the image's own transparent colour.
	if (crTransparent == CLR_INVALID)
		crTransparent = GetTransparentRGB();
	ImageDC src(*this);
	if (src.get() == NULL)
		return FALSE;
	return ::TransparentBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, src.get(), xSrc,
		ySrc, nSrcWidth, nSrcHeight, crTransparent);
}

BOOL CImage::TransparentBlt(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc,
	UINT crTransparent) const throw()
{
	return TransparentBlt(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
		rectDest.bottom - rectDest.top, rectSrc.left, rectSrc.top, rectSrc.right - rectSrc.left,
		rectSrc.bottom - rectSrc.top, crTransparent);
}

// Chooses the copy from the image's properties, and the order matters: a transparent colour wins
// over an alpha channel, and a plain stretched copy is left for images with neither. The other
// Draw overloads end here, so they all follow the same choice.
BOOL CImage::Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight,
	int xSrc, int ySrc, int nSrcWidth, int nSrcHeight) const throw()
{
	// Index 0 is a valid transparent colour, hence the test for >= 0; a negative value means none
	// is set.
	if (m_iTransparentColor >= 0)
		return TransparentBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, xSrc, ySrc,
			nSrcWidth, nSrcHeight, GetTransparentRGB());
	// The constant alpha of 0xFF adds no fading, so the pixels' own alpha alone decides the
	// result.
	if (m_bHasAlphaChannel)
		return AlphaBlend(hDestDC, xDest, yDest, nDestWidth, nDestHeight, xSrc, ySrc, nSrcWidth,
			nSrcHeight, 0xFF, AC_SRC_OVER);
	return StretchBlt(hDestDC, xDest, yDest, nDestWidth, nDestHeight, xSrc, ySrc, nSrcWidth,
		nSrcHeight, SRCCOPY);
}

BOOL CImage::Draw(HDC hDestDC, const RECT& rectDest, const RECT& rectSrc) const throw()
{
	return Draw(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
		rectDest.bottom - rectDest.top, rectSrc.left, rectSrc.top, rectSrc.right - rectSrc.left,
		rectSrc.bottom - rectSrc.top);
}

BOOL CImage::Draw(HDC hDestDC, int xDest, int yDest) const throw()
{
	return Draw(hDestDC, xDest, yDest, m_nWidth, m_nHeight, 0, 0, m_nWidth, m_nHeight);
}

BOOL CImage::Draw(HDC hDestDC, const POINT& pointDest) const throw()
{
	return Draw(hDestDC, pointDest.x, pointDest.y);
}

BOOL CImage::Draw(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight) const throw()
{
	return Draw(hDestDC, xDest, yDest, nDestWidth, nDestHeight, 0, 0, m_nWidth, m_nHeight);
}

BOOL CImage::Draw(HDC hDestDC, const RECT& rectDest) const throw()
{
	return Draw(hDestDC, rectDest.left, rectDest.top, rectDest.right - rectDest.left,
		rectDest.bottom - rectDest.top);
}

} // namespace ATL
