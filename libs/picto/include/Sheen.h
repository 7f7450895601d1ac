// CSheen: the one bridge of the process to the optional renderer "Sheen.dll".
//
// The first GetSheen loads the library from Picto's own folder and keeps the interface its
// "CreateSheen" returns; without the library (or with a library that gives no renderer) every
// image and text operation of Picto runs on GDI or GDI+, and nothing reports the absence.
// A window draws a frame through the renderer as: BeginDraw(this); when that returns true,
// all drawing through Picto's classes; EndDraw(this). When BeginDraw returns false the window
// paints with GDI. Passes do not nest. UI thread only.
#pragma once
#include "PictoDefs.h"
#include "ID2DInterface.h"

class PICTO_CLASS CSheen
{
public:
	// The renderer, or NULL. Creation is tried once per process.
	static ID2DInterface* GetSheen();
	// Starts a pass for the window (the renderer's BeginDraw) and makes it the current window;
	// false, doing nothing, without a renderer or when the renderer refuses.
	static bool BeginDraw(CWnd* pWnd);
	// Ends the pass and clears the current window; false without a renderer.
	static bool EndDraw(CWnd* pWnd);
	// The window of the pass in progress; NULL outside a pass or without a bridge.
	static CWnd* GetCurrentWnd();
	// Releases the renderer, frees the library and destroys the bridge; the renderer is
	// never loaded again in this process.
	static void Delete();

	CSheen& operator=(const CSheen& other);

	static CSheen* m_pObject;   // the bridge, NULL before the first request and after Delete
	static bool m_bCreate;      // set once creation has been tried

private:
	CSheen();
	~CSheen();
	CSheen(const CSheen&) = delete;

	HMODULE m_hModule;          // "Sheen.dll", NULL when not loaded
	ID2DInterface* m_pD2D;      // the renderer, NULL when absent
	CWnd* m_pCurrentWnd;        // non-NULL only between BeginDraw and EndDraw
};
