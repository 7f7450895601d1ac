// CPngImage and CPngImageEx: images with an alpha channel, decoded by GDI+ from a module's
// resources of type "PNG" or from a file, drawn whole, as an unscaled part or as a scaled
// part, optionally at a constant alpha (alpha / 255 times each pixel's own).
//
// An image loads once: a second load while one is held is refused (DestroyImage first).
// CPngImage draws through the optional renderer only during a drawing pass (CSheen::BeginDraw
// .. EndDraw) and then returns its answer; CPngImageEx, the owner-window variant, hands its
// image to the renderer whenever one exists and then keeps no GDI+ copy at all. Without a
// renderer both draw with GDI+ and answer false when nothing is loaded.
//
// GDI+ is started for the process when the first image is loaded (never inside DllMain, which
// GDI+ forbids) and runs until the process ends.
//
// Unscaled draws of an image with an alpha channel do not go through GDI+ each time: at the
// first such draw the image's pixels are premultiplied once into a 32-bit DIB section kept
// selected in a device context of the image's own, and every later unscaled draw is one
// AlphaBlend from it, which is what GDI+ itself ends up calling for such a draw. Scaled draws,
// constant-alpha draws and images without alpha stay with GDI+.
#pragma once
#include "PictoDefs.h"

namespace Gdiplus { class Image; }
namespace picto { struct PngSurface; }

class PICTO_CLASS CPngImage
{
public:
	CPngImage();
	virtual ~CPngImage();
	// Copies hold a GDI+ image of their own (a clone), never the same one.
	CPngImage(const CPngImage& other);
	CPngImage& operator=(const CPngImage& other);

	bool LoadImage(HINSTANCE hInstance, LPCTSTR pszResourceName);
	bool LoadImage(LPCTSTR pszFileName);
	bool DestroyImage();

	bool IsNull();
	int GetWidth();
	int GetHeight();

	// Whole image at its natural size; the cx x cy part at (srcX, srcY) unscaled; the source
	// part scaled to cx x cy. The image's own alpha blends with the target.
	bool DrawImage(CDC* pDC, int nXPos, int nYPos);
	bool DrawImage(CDC* pDC, int nXPos, int nYPos, int nDestWidth, int nDestHeight, int nXScr,
		int nYSrc);
	bool DrawImage(CDC* pDC, int nXPos, int nYPos, int nDestWidth, int nDestHeight, int nXScr,
		int nYSrc, int nSrcWidth, int nSrcHeight);

	bool AlphaDrawImage(CDC* pDestDC, int xDest, int yDest, BYTE cbAlphaDepth);
	bool AlphaDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest, int xSrc,
		int ySrc, BYTE cbAlphaDepth);
	bool AlphaDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest, int xSrc,
		int ySrc, int cxSrc, int cySrc, BYTE cbAlphaDepth);

protected:
	Gdiplus::Image* m_pImage;            // NULL when nothing is loaded
	WCHAR m_szImageKey[IMAGE_KEY_LEN];   // the renderer's key of this image
	picto::PngSurface* m_pSurface;       // premultiplied pixels for unscaled draws, made on demand
};

class PICTO_CLASS CPngImageEx
{
public:
	CPngImageEx();
	virtual ~CPngImageEx();
	CPngImageEx(const CPngImageEx& other);
	CPngImageEx& operator=(const CPngImageEx& other);

	bool LoadImage(CWnd* pOwner, HINSTANCE hInstance, LPCTSTR pszResourceName);
	bool LoadImage(CWnd* pOwner, LPCTSTR pszFileName);
	bool DestroyImage();

	bool IsNull();
	int GetWidth();
	int GetHeight();

	bool DrawImage(CDC* pDC, int nXPos, int nYPos);
	bool DrawImage(CDC* pDC, int nXPos, int nYPos, int nDestWidth, int nDestHeight, int nXScr,
		int nYSrc);
	bool DrawImage(CDC* pDC, int nXPos, int nYPos, int nDestWidth, int nDestHeight, int nXScr,
		int nYSrc, int nSrcWidth, int nSrcHeight);

	bool AlphaDrawImage(CDC* pDestDC, int xDest, int yDest, BYTE cbAlphaDepth);
	bool AlphaDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest, int xSrc,
		int ySrc, BYTE cbAlphaDepth);
	bool AlphaDrawImage(CDC* pDestDC, int xDest, int yDest, int cxDest, int cyDest, int xSrc,
		int ySrc, int cxSrc, int cySrc, BYTE cbAlphaDepth);

protected:
	Gdiplus::Image* m_pImage;
	CWnd* m_pOwnerWnd;                   // set when loaded while a renderer is present
	WCHAR m_szImageKey[IMAGE_KEY_LEN];
	picto::PngSurface* m_pSurface;       // as CPngImage
};
