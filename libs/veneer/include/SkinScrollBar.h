// The skinned scroll bars' shared image: the exported static CSkinScrollBar::m_SkinAttribute.
#pragma once
#include "VeneerDefs.h"
#include <BitImage.h>

class VENEER_CLASS CSkinScrollBarAttribute
{
public:
	// Bitmap 2032 of the library (256 x 48, the pieces of both bars), loaded when the library
	// loads. It is not recoloured by the skin.
	CSkinScrollBarAttribute();
	virtual ~CSkinScrollBarAttribute();

	CBitImage m_SkinImage;
};

class VENEER_CLASS CSkinScrollBar
{
public:
	// Gives the window the skinned scroll bars (nothing for NULL).
	static void InitScroolBar(CWnd* pWnd);

	static CSkinScrollBarAttribute m_SkinAttribute;
};

// The scroll-bar engine: serves a window with bars painted from the skin bitmap. Attach fails
// (FALSE, ERROR_INVALID_HANDLE) for a bad window or bitmap and for a window already served;
// detach runs by itself when the window is destroyed.
extern "C" VENEER_CLASS BOOL WINAPI ScrollSkinAttach(HWND hWnd, HBITMAP hBitmap);
extern "C" VENEER_CLASS BOOL WINAPI ScrollSkinDetach(HWND hWnd);
