// CBitImage and CBitImageEx: bitmap images (DIB sections loaded from a module's bitmap
// resources) drawn as a copy, at a constant alpha, keyed by a colour, both, or tiled, and
// turned into a window region from their non-key pixels.
//
// Skin images hold control states as equal frames side by side and use 0xFF00FF as their
// key; callers pick a frame by its source offset.
//
// Coordinates are those of the target device context: (x, y, cx, cy) is the destination
// box, (srcX, srcY) the top-left of the source part, (srcCx, srcCy) a source size for
// stretching. The forms without a size use the whole image.
//
// Each drawing operation has two paths. CBitImage draws through the optional renderer only
// during a drawing pass (CSheen::BeginDraw .. EndDraw) and then returns the renderer's answer;
// CBitImageEx draws through the renderer whenever one exists and then answers true. Otherwise
// they draw with GDI: only the visible part of the box (cut by the target's clip box) is
// processed, on temporary 32-bit images, so every source depth behaves alike. A box wholly
// outside the clip box draws nothing and answers true; an empty image answers false.
//
// At its first GDI draw an image keeps its memory device context (CImage::GetDC) with the
// bitmap selected, so later draws neither select the bitmap in and out nor save and restore
// the device context. A bitmap can be selected into one device context at a time, so every
// member that hands the bitmap out (operator HBITMAP, Detach, and for CBitImageEx operator
// CBitmap*) or replaces it (Attach, Load, Destroy, the loaders, assignment) gives the kept
// device context back first; the next draw takes it again. CImage::GetDC calls nest, so a
// caller's own GetDC and the image's drawing members keep working alongside.
#pragma once
#include "PictoDefs.h"
#include <atlimage.h>

// The visible part of a draw.
struct tagImageRender
{
	int nXImage;     // source x
	int nYImage;     // source y
	int nXScreen;    // destination x
	int nYScreen;    // destination y
	int cxRender;    // width
	int cyRender;    // height
};

class PICTO_CLASS CBitImage : public CImage
{
public:
	CBitImage();
	virtual ~CBitImage();
	// Copies hold a bitmap of their own (a duplicate), never the same one.
	CBitImage(const CBitImage& other);
	CBitImage& operator=(const CBitImage& other);

	// As CImage's, giving the kept device context back first (see the header comment).
	void Destroy() throw();
	HBITMAP Detach() throw();
	void Attach(HBITMAP hBitmap, DIBOrientation eOrientation = DIBOR_DEFAULT) throw();
	HRESULT Load(LPCTSTR pszFileName) throw();
	HRESULT Load(IStream* pStream) throw();
	operator HBITMAP() const throw();

	// A bitmap resource by number or name, as a DIB section. A failed load leaves the image
	// empty; an image held before is released.
	void LoadFromResource(HINSTANCE hInstance, UINT uResourceID);
	void LoadFromResource(HINSTANCE hInstance, LPCTSTR pszResourceName);

	// Copies. The sized form passes the raster operation on; the others always copy.
	BOOL BitBlt(HDC hDestDC, const POINT& pointDest, DWORD dwROP = SRCCOPY);
	BOOL BitBlt(HDC hDestDC, const RECT& rectDest, const POINT& pointSrc, DWORD dwROP = SRCCOPY);
	BOOL BitBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc,
		int ySrc, DWORD dwROP = SRCCOPY);
	BOOL BitBlt(HDC hDestDC, int xDest, int yDest, DWORD dwROP = SRCCOPY);

	// At a constant alpha (255 opaque): each channel becomes trunc(s * a + d * (1 - a)).
	bool AlphaDrawImage(CDC* pDestDC, int xDest, int yDest, BYTE cbAlphaDepth);
	bool AlphaDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest, int xSrc,
		int ySrc, BYTE cbAlphaDepth);
	bool AlphaDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest, int xSrc,
		int ySrc, int cxSrc, int cySrc, BYTE cbAlphaDepth);

	// As AlphaDrawImage, with the pixels of the key colour left out.
	bool BlendDrawImage(CDC* pDestDC, int xDest, int yDest, COLORREF crTransColor,
		BYTE cbAlphaDepth);
	bool BlendDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest, int xSrc,
		int ySrc, COLORREF crTransColor, BYTE cbAlphaDepth);
	bool BlendDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest, int xSrc,
		int ySrc, int cxSrc, int cySrc, COLORREF crTransColor, BYTE cbAlphaDepth);

	// An opaque copy with the pixels of the key colour left out.
	bool TransDrawImage(CDC* pDestDC, int xDest, int yDest, COLORREF crTransColor);
	bool TransDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest, int xSrc,
		int ySrc, COLORREF crTransColor);
	bool TransDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest, int xSrc,
		int ySrc, int cxSrc, int cySrc, COLORREF crTransColor);

	// Covers the area with copies of the whole image from its top-left, column by column;
	// the last column and row show the image's top-left part.
	bool DrawImageTile(CDC* pDC, CRect& rcDest);
	bool DrawImageTile(CDC* pDC, int nXPos, int nYPos, int nWidth, int nHeight);

	// The pixels of the part that are not the key colour, as rectangles of one row each, in
	// coordinates relative to the part. The region is made anew (a region held before by the
	// CRgn object is deleted). A part whose region needs more memory than can be had is
	// refused with false, and the CRgn object keeps what it held.
	bool CreateImageRegion(CRgn& ImageRgn, COLORREF crTransColor);
	bool CreateImageRegion(CRgn& ImageRgn, int nXSrcPos, int nYSrcPos, int nSrcWidth,
		int nSrcHeight, COLORREF crTransColor);

	// The box cut by the clip box; always true.
	static bool GetDrawImageArea(int xDest, int yDest, int cxDest, int cyDest, int xSrc,
		int ySrc, CRect& rcDestDC, tagImageRender& ImageRender);
	// False only when the box lies wholly outside the rectangle (touching counts as inside).
	static bool IsRectIntersect(const CRect& rcRect, int nXPos, int nYPos, int nWidth,
		int nHeight);
	// A caller's 32-bit pixel buffer drawn into the box by the renderer; false without one.
	static bool D2DDrawCustomImage(CWnd* pWnd, int x, int y, int cx, int cy, DWORD* pPixels,
		int nWidth, int nHeight, BYTE cbAlpha);

protected:
	WCHAR m_szImageKey[IMAGE_KEY_LEN];   // the renderer's key of this image
	mutable HDC m_hKeptDC;               // the device context kept by the image's draws, or NULL
	mutable HBITMAP m_hKeptBitmap;       // the bitmap selected into it when it was taken
};

class PICTO_CLASS CBitImageEx : public CImage
{
public:
	CBitImageEx();
	virtual ~CBitImageEx();
	CBitImageEx(const CBitImageEx& other);
	CBitImageEx& operator=(const CBitImageEx& other);

	// As CImage's, giving the kept device context back first (see the header comment).
	void Destroy() throw();
	HBITMAP Detach() throw();
	void Attach(HBITMAP hBitmap, DIBOrientation eOrientation = DIBOR_DEFAULT) throw();
	HRESULT Load(LPCTSTR pszFileName) throw();
	HRESULT Load(IStream* pStream) throw();
	operator HBITMAP() const throw();

	// A bitmap resource by number; with a renderer the image is handed to it for the owner.
	void LoadFromResource(CWnd* pOwner, HINSTANCE hInstance, UINT uResourceID);
	// The framework's temporary CBitmap for the bitmap handle (NULL for an empty image).
	operator CBitmap*();

	BOOL BitBlt(HDC hDestDC, const POINT& pointDest, DWORD dwROP = SRCCOPY);
	BOOL BitBlt(HDC hDestDC, const RECT& rectDest, const POINT& pointSrc, DWORD dwROP = SRCCOPY);
	BOOL BitBlt(HDC hDestDC, int xDest, int yDest, int nDestWidth, int nDestHeight, int xSrc,
		int ySrc, DWORD dwROP = SRCCOPY);
	BOOL BitBlt(HDC hDestDC, int xDest, int yDest, DWORD dwROP = SRCCOPY);

	bool AlphaDrawImage(CDC* pDestDC, int xDest, int yDest, BYTE cbAlphaDepth);
	bool AlphaDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest, int xSrc,
		int ySrc, BYTE cbAlphaDepth);
	bool AlphaDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest, int xSrc,
		int ySrc, int cxSrc, int cySrc, BYTE cbAlphaDepth);

	bool BlendDrawImage(CDC* pDestDC, int xDest, int yDest, COLORREF crTransColor,
		BYTE cbAlphaDepth);
	bool BlendDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest, int xSrc,
		int ySrc, COLORREF crTransColor, BYTE cbAlphaDepth);
	bool BlendDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest, int xSrc,
		int ySrc, int cxSrc, int cySrc, COLORREF crTransColor, BYTE cbAlphaDepth);

	bool TransDrawImage(CDC* pDestDC, int xDest, int yDest, COLORREF crTransColor);
	bool TransDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest, int xSrc,
		int ySrc, COLORREF crTransColor);
	bool TransDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest, int xSrc,
		int ySrc, int cxSrc, int cySrc, COLORREF crTransColor);

	bool DrawImageTile(CDC* pDC, CRect& rcDest);
	bool DrawImageTile(CDC* pDC, int nXPos, int nYPos, int nWidth, int nHeight);

	bool CreateImageRegion(CRgn& ImageRgn, COLORREF crTransColor);
	bool CreateImageRegion(CRgn& ImageRgn, int nXSrcPos, int nYSrcPos, int nSrcWidth,
		int nSrcHeight, COLORREF crTransColor);

	static bool GetDrawImageArea(int xDest, int yDest, int cxDest, int cyDest, int xSrc,
		int ySrc, CRect& rcDestDC, tagImageRender& ImageRender);
	static bool IsRectIntersect(const CRect& rcRect, int nXPos, int nYPos, int nWidth,
		int nHeight);
	static bool D2DDrawCustomImage(CWnd* pWnd, int x, int y, int cx, int cy, DWORD* pPixels,
		int nWidth, int nHeight, BYTE cbAlpha);

protected:
	CWnd* m_pOwnerWnd;                   // set when loaded while a renderer is present
	WCHAR m_szImageKey[IMAGE_KEY_LEN];
	mutable HDC m_hKeptDC;               // as CBitImage
	mutable HBITMAP m_hKeptBitmap;
};
