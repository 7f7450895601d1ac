// CSkinHyperLink: a static text drawn as a link. It paints its window text in the normal, hover
// or visited colour on a background colour, shows the link cursor (cursor 2000 of "Veneer.dll")
// and, by default, sizes itself to its text in the resource manager's default font. Clicks reach
// the parent as the static control's notifications (the style gains SS_NOTIFY); the control does
// not act on them itself.
#pragma once
#include "SkinRenderManager.h"

// The hyperlink's shared colours: the exported static CSkinHyperLink::m_SkinAttribute.
class VENEER_CLASS CSkinHyperLinkAttribute
{
public:
	// All four colours -1 until Initialization.
	CSkinHyperLinkAttribute();
	virtual ~CSkinHyperLinkAttribute();

	// The fixed link colours (they do not follow the skin hue).
	bool Initialization(CSkinRenderManager* pSkinRenderManager);

	COLORREF m_crBackColor;       // 0xFAFAFA
	COLORREF m_crHoverText;       // RGB(250, 0, 0)
	COLORREF m_crNormalText;      // RGB(0, 0, 220)
	COLORREF m_crVisitText;       // RGB(0, 0, 100)
};

class VENEER_CLASS CSkinHyperLink : public CStatic
{
public:
	// Not visited, not hovering, underline and auto-size on, all colours -1 (the attribute's).
	CSkinHyperLink();
	virtual ~CSkinHyperLink();

	// Own colours (-1: the attribute's); repaint when the window exists.
	VOID SetBackGroundColor(COLORREF crBackColor);
	VOID SetHyperLinkTextColor(COLORREF crHoverText, COLORREF crNormalText,
		COLORREF crVisitText);

	// Store and repaint when the value changes and the window exists.
	VOID SetVisited(bool bVisited);
	VOID SetUnderLine(bool bUnderLine);
	// Stores a changed value; turning it on resizes the control at once.
	VOID SetAutoRectify(bool bAutoRectify);

	bool IsVisiteded() const { return m_bVisited; }
	bool IsUnderline() const { return m_bUnderLine; }
	bool IsAutoRectify() const { return m_bAutoRectify; }

	static CSkinHyperLinkAttribute m_SkinAttribute;

protected:
	// Auto-size on, the control sized to its text and SS_NOTIFY added.
	VOID Initialization();
	// Keeps the top-left, takes the extent of the window text in the default font.
	VOID RectifyControl();

	virtual void PreSubclassWindow();

	afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
	afx_msg void OnPaint();
	afx_msg void OnMouseMove(UINT nFlags, CPoint point);
	afx_msg LRESULT OnMouseLeaveMessage(WPARAM wParam, LPARAM lParam);
	afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
	afx_msg LRESULT OnSetTextMesage(WPARAM wParam, LPARAM lParam);

	DECLARE_MESSAGE_MAP()

	bool m_bVisited;              // drawn in the visited colour
	bool m_bHovering;             // the pointer is over the control
	bool m_bUnderLine;            // stored; painting does not depend on it
	bool m_bAutoRectify;          // the control follows the size of its text
	COLORREF m_crBackColor;       // -1: the attribute's
	COLORREF m_crHoverText;
	COLORREF m_crNormalText;
	COLORREF m_crVisitText;

private:
	// Immediate repaint: invalidate, erase and update now.
	VOID RedrawLink();

	CSkinHyperLink(const CSkinHyperLink&) = delete;
	CSkinHyperLink& operator=(const CSkinHyperLink&) = delete;
};
