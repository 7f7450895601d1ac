// CSkinTabCtrl: a tab control that paints itself. A flat page below a tab strip 21 pixels high,
// framed in the border colour; tabs with cut top corners outlined in the border colour; the
// selected tab merged into the page (its fill reaches one pixel below it, over the page frame);
// with the 3D look white inner lines on the page's top edge and inside the selected tab.
//
// Text is drawn in the library's default font, centred in each tab. The recolour flag is kept
// for the owner; painting does not use it.
#pragma once
#include "VeneerDefs.h"
#include <afxcmn.h>

class VENEER_CLASS CSkinTabCtrl : public CTabCtrl
{
public:
	// Not recoloured, flat; background, page, tab and selected tab 0xFAFAFA, border
	// RGB(145, 168, 183), both text colours black.
	CSkinTabCtrl();
	virtual ~CSkinTabCtrl();

	// Background, page, tab and selected tab := crBackGround; the text colours stay.
	VOID SetTabCtrlColor(COLORREF crBackGround, COLORREF crBorderColor);
	VOID SetTabCtrlColor(COLORREF crBackGround, COLORREF crClientColor, COLORREF crBorderColor,
		COLORREF crTabColor, COLORREF crTabSelColor);
	VOID SetTabCtrlColor(COLORREF crBackGround, COLORREF crClientColor, COLORREF crBorderColor,
		COLORREF crTabColor, COLORREF crTabSelColor, COLORREF crTabTextColor,
		COLORREF crTabSelTextColor);
	// The colour setters and SetRenderImage repaint at once when the window exists.
	VOID SetRenderImage(bool bRenderImage);
	// Takes effect at the next painting.
	VOID SetDraw3D(bool bDraw3D) { m_bDraw3D = bDraw3D; }

	// Height of the tab strip above the page.
	static const INT TAB_STRIP_HEIGHT = 21;

protected:
	afx_msg void OnPaint();
	DECLARE_MESSAGE_MAP()

	VOID RedrawControl();

	bool m_bRenderImage;          // recolour flag (kept, not used in painting)
	bool m_bDraw3D;               // white inner lines
	COLORREF m_crBackGround;      // the control's background
	COLORREF m_crClientColor;     // the page
	COLORREF m_crBorderColor;      // frames and outlines
	COLORREF m_crTabColor;        // tabs that are not selected
	COLORREF m_crTabSelColor;     // the selected tab
	COLORREF m_crTabTextColor;
	COLORREF m_crTabSelTextColor;
};
