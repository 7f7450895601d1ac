// The interface of the optional outside renderer "Sheen.dll" (Direct2D), created by its
// export "CreateSheen" (no arguments). Picto is its only caller, through CSheen.
//
// The renderer keeps its copy of an image under a key of IMAGE_KEY_LEN characters that the
// caller owns (zero-filled) and the renderer fills at load. Drawing calls come between
// BeginDraw and EndDraw of the window passed, except from the owner-window image classes
// (CBitImageEx, CPngImageEx), which call whenever the renderer exists; loads, sizes and fonts
// come at any time. Alpha is 0..255 (255 opaque); sizes and positions are pixels.
#pragma once
#include "PictoDefs.h"

struct ID2DInterface
{
	// Loads (slots 1 to 4).
	virtual bool LoadBitmapByName(CWnd* pWnd, HINSTANCE hInstance, LPCTSTR pszName, LPWSTR pszKey) = 0;
	virtual bool LoadBitmapByID(CWnd* pWnd, HINSTANCE hInstance, UINT uID, LPWSTR pszKey) = 0;
	virtual bool LoadResourceImage(CWnd* pWnd, HINSTANCE hInstance, LPCTSTR pszName,
		LPCTSTR pszType, LPWSTR pszKey) = 0;
	virtual bool LoadImageFile(CWnd* pWnd, LPCTSTR pszPath, LPWSTR pszKey) = 0;

	// A drawing pass of one window; EndDraw presents it (slots 5, 6).
	virtual bool BeginDraw(CWnd* pWnd) = 0;
	virtual bool EndDraw(CWnd* pWnd) = 0;

	// Frees the renderer; its library is unloaded next (slot 7).
	virtual void Release() = 0;

	// Images (slots 8 to 14); a width of 0 means no image.
	virtual bool DestroyImage(CWnd* pWnd, LPCWSTR pszKey) = 0;
	virtual int GetImageWidth(CWnd* pWnd, LPCWSTR pszKey) = 0;
	virtual int GetImageHeight(CWnd* pWnd, LPCWSTR pszKey) = 0;
	// The source part stretched into the box, pixels of crTransparent left out.
	virtual bool DrawImageKeyed(CWnd* pWnd, LPCWSTR pszKey, int x, int y, int cx, int cy,
		int srcX, int srcY, int srcCx, int srcCy, COLORREF crTransparent, BYTE cbAlpha) = 0;
	virtual bool DrawImageStretch(CWnd* pWnd, LPCWSTR pszKey, int x, int y, int cx, int cy,
		int srcX, int srcY, int srcCx, int srcCy, BYTE cbAlpha) = 0;
	// Unscaled part.
	virtual bool DrawImagePart(CWnd* pWnd, LPCWSTR pszKey, int x, int y, int cx, int cy,
		int srcX, int srcY, BYTE cbAlpha) = 0;
	// Whole image.
	virtual bool DrawImageAt(CWnd* pWnd, LPCWSTR pszKey, int x, int y, BYTE cbAlpha) = 0;

	// Fonts and text (slots 15 to 20); a font of 0 means none. Slots 16 and 17 are not called.
	virtual int CreateTextFont(LPCTSTR pszFace, int nHeight, int nWeight) = 0;
	virtual void Reserved16() = 0;
	virtual void Reserved17() = 0;
	virtual bool DrawTextAt(CWnd* pWnd, int nFont, LPCTSTR pszText, int x, int y,
		COLORREF crColor, UINT uFormat) = 0;
	// One line of text in the rectangle.
	virtual bool DrawTextRect(CWnd* pWnd, int nFont, LPCTSTR pszText, RECT* pRect,
		COLORREF crColor, UINT uFormat) = 0;
	virtual void DeleteTextFont(int nFont) = 0;

	// A caller's 32-bit pixel buffer of nWidth x nHeight drawn into the box (slot 21).
	virtual bool DrawPixelBuffer(CWnd* pWnd, int x, int y, int cx, int cy, const DWORD* pPixels,
		int nWidth, int nHeight, BYTE cbAlpha) = 0;

protected:
	~ID2DInterface() {}
};

// The creation function the renderer's library exports as "CreateSheen".
typedef ID2DInterface* (*PFN_CREATE_SHEEN)();
