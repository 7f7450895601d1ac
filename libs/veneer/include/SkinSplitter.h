// CSkinSplitter: a thin bar that the user drags to divide its parent. While the left button is
// down it draws an inverted tracker on the screen; on release it moves itself, keeping its
// centre inside the range set by the owner, and tells the owner through ISplitterEvent, which
// then lays out the neighbouring panes again. The bar is filled with a colour of the skin.
//
// Usually a static control of a dialog template subclassed by the program, or a window made
// with Create. The drag ends without a move or an event when the splitter loses the focus or
// the mouse capture before the button comes up.
#pragma once
#include "VeneerDefs.h"

// Which way the bar moves. Every value other than 0 moves it like SplitterType_Vor.
enum enSplitterType
{
	SplitterType_Hor = 0,   // the bar lies horizontally and moves up and down
	SplitterType_Vor = 1,   // the bar stands vertically and moves left and right
};

// The owner's side: told where the bar was dropped, in the parent's client coordinates (the
// clamped coordinate on the moving axis, the mouse's own one on the other axis).
class ISplitterEvent
{
public:
	virtual VOID OnSplitterEvent(UINT uControlID, INT nXPos, INT nYPos) = 0;
};

class VENEER_CLASS CSkinSplitter : public CWnd
{
public:
	// Idle, an empty tracker, range 0..0, moving sideways, the skin colour of saturation 0.99
	// and brightness 0.42, no sink.
	CSkinSplitter();
	virtual ~CSkinSplitter();

	VOID SetSplitterType(enSplitterType SplitterType) { m_SplitterType = SplitterType; }
	enSplitterType GetSplitterType() const { return m_SplitterType; }
	// The bounds of the bar's centre, in the parent's client coordinates.
	VOID SetSplitterRange(INT nMinDragPos, INT nMaxDragPos);
	VOID GetSplitterRange(INT& nMinDragPos, INT& nMaxDragPos) const;
	VOID SetSplitterEvent(ISplitterEvent* pISplitterEvent) { m_pISplitterEvent = pISplitterEvent; }
	ISplitterEvent* GetSplitterEvent() const { return m_pISplitterEvent; }

	// A fixed colour, drawn in the skin's hue; clears saturation and brightness to 0.0.
	VOID SetSplitterColor(COLORREF crBackColor);
	// A colour of the skin's hue from a saturation and a brightness; clears the fixed colour.
	// Both forms repaint at once when the window exists.
	VOID SetSplitterColor(DOUBLE dSaturation, DOUBLE dBrightness);

	// The colour the bar is painted with now.
	COLORREF GetBarColor() const;

protected:
	// Adds SS_NOTIFY, SS_OWNERDRAW, WS_CLIPCHILDREN and WS_CLIPSIBLINGS.
	virtual void PreSubclassWindow();
	// Commands of children go on to the parent.
	virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

	afx_msg void OnPaint();
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
	afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
	afx_msg void OnMouseMove(UINT nFlags, CPoint point);
	afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
	afx_msg void OnKillFocus(CWnd* pNewWnd);
	afx_msg void OnCaptureChanged(CWnd* pWnd);
	DECLARE_MESSAGE_MAP()

	// Inverts the tracker rectangle on the screen through the halftone brush (drawing it twice
	// erases it).
	VOID DrawTracker(const CRect& rcTracker);
	// Half the bar's size along the moving axis.
	INT HalfBar() const;
	// The point's coordinate on the moving axis clamped to the range, the lower bound winning.
	INT ClampToRange(INT nPos) const;
	// Ends a drag without moving: the tracker erased, the capture given back.
	VOID CancelDrag();

	bool m_bMouseDown;                   // a drag is on
	CRect m_rcDrawLine;                  // the tracker, screen coordinates
	INT m_nMinDragPos;                   // lower bound of the bar's centre
	INT m_nMaxDragPos;                   // upper bound of the bar's centre
	enSplitterType m_SplitterType;
	DOUBLE m_dBackColorS;                // saturation of the skin colour
	DOUBLE m_dBackColorB;                // brightness of the skin colour
	COLORREF m_crBackColor;              // fixed colour, or -1 for the skin colour
	ISplitterEvent* m_pISplitterEvent;
};
