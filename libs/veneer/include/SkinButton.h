// CSkinButton: the suite's push button. An owner-drawn button painted from a bitmap strip of
// five equal frames (0 normal, 1 pressed, 3 hover, 4 disabled; frame 2 is not drawn), optionally
// recoloured by the skin, shaped by the key colour 0xFF00FF and overlaid with a PNG picture,
// with a centred text and a fade of 8 steps between the normal and the hover look.
//
// The window takes the size of one frame. Without a strip of the caller's the library's default
// strip (bitmap 2011 of "Veneer.dll") is drawn. A strip that cannot be loaded leaves the window
// its size and draws a system push button with the text.
#pragma once
#include "VeneerDefs.h"
#include <BitImage.h>

class VENEER_CLASS CSkinButton : public CButton
{
public:
	// All flags false, fade step 0, black text, no PNG, no strip, no module.
	CSkinButton();
	virtual ~CSkinButton();

	// The strip (an id becomes MAKEINTRESOURCE of its low word), its module and the two flags.
	// The forms with a PNG name also store that name; the others keep the stored one. The
	// window is sized to a frame and redrawn when it exists. Always true.
	bool SetButtonImage(UINT uBitmapID, HINSTANCE hInstance, bool bRenderImage,
		bool bTransparent);
	bool SetButtonImage(UINT uBitmapID, LPCTSTR pszPngResource, HINSTANCE hInstance,
		bool bRenderImage, bool bTransparent);
	bool SetButtonImage(LPCTSTR pszResource, LPCTSTR pszPngResource, HINSTANCE hInstance,
		bool bRenderImage, bool bTransparent);
	bool SetButtonImage(LPCTSTR pszResource, HINSTANCE hInstance, bool bRenderImage,
		bool bTransparent);

	// Recolouring of the strip by the skin; redraws the window when it exists.
	VOID SetRenderImage(bool bRenderImage);
	// The text colour of the enabled button; invalidates the window when it exists.
	VOID SetButtonColor(COLORREF crButtonText);

	// The window text, centred, in the enabled colour or the system's grey; 2 pixels lower
	// while pressed.
	VOID DrawButtonText(CDC* pDC, UINT nItemState);
	// Sizes the window to one frame of its strip and, when transparent, shapes it by the key.
	VOID RectifyControl();

	virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
	virtual void PreSubclassWindow();

	afx_msg void OnTimer(UINT_PTR nIDEvent);
	afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
	afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
	afx_msg void OnMouseMove(UINT nFlags, CPoint point);
	afx_msg void OnNcDestroy();
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);

	DECLARE_MESSAGE_MAP()

	bool m_bMouseOver;            // the mouse is over the button
	bool m_bTransparent;          // key-colour pixels are transparent (region and drawing)
	bool m_bRenderImage;          // the strip is recoloured by the skin before drawing
	WORD m_wFadeStep;             // 0 (normal look) .. 8 (full hover look)
	COLORREF m_crButtonText;      // text colour of the enabled button
	LPCTSTR m_pszPngResource;     // PNG resource drawn over the strip, or NULL
	LPCTSTR m_pszResource;        // the strip: a name or MAKEINTRESOURCE id; NULL = default
	HINSTANCE m_hResInstance;     // module of the strip and the PNG; NULL = default

private:
	// Set-up of a subclassed or created window: owner-drawn, sized, in the default font.
	VOID InitializeButton();
	// The strip to draw (the caller's, or the default), recoloured when asked, with the PNG
	// drawn over it. False when it cannot be loaded.
	bool LoadButtonStrip(CBitImage& ImageButton);
	VOID RedrawButton();

	CSkinButton(const CSkinButton&) = delete;
	CSkinButton& operator=(const CSkinButton&) = delete;
};
