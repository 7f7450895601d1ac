// The skinned edit's shared colours: the exported static CSkinEdit::m_SkinAttribute, which
// other libraries also read to paint matching borders and backgrounds.
#pragma once
#include "SkinRenderManager.h"

class VENEER_CLASS CSkinEditAttribute
{
public:
	// The six colours are -1 and the brushes hold no handle until Initialization.
	CSkinEditAttribute();
	virtual ~CSkinEditAttribute();

	// The fixed colours of the skin (they do not follow the hue) and new brushes of the two
	// backgrounds. The render manager is not used.
	bool Initialization(CSkinRenderManager* pSkinRenderManager);

	CBrush m_brEnable;            // solid brush of m_crEnableBack
	CBrush m_brDisable;           // solid brush of m_crDisableBack
	COLORREF m_crEnableBack;      // 0xFFFFFF
	COLORREF m_crDisableBack;     // 0x7D7D7D
	COLORREF m_crEnableText;      // 0x0A0A0A
	COLORREF m_crDisableText;     // 0x323232
	COLORREF m_crEnableBorder;    // 0x69645C
	COLORREF m_crDisableBorder;   // the system's COLOR_WINDOW at the time of Initialization

private:
	CSkinEditAttribute(const CSkinEditAttribute&) = delete;
	CSkinEditAttribute& operator=(const CSkinEditAttribute&) = delete;
};

// CSkinEdit: an edit with the skin's flat look. It paints its own one-pixel border and
// background frame in place of the system's edge and answers the reflected colour request with
// the attribute's text and background colours of the enabled or the disabled state.
class VENEER_CLASS CSkinEdit : public CEdit
{
public:
	CSkinEdit();
	virtual ~CSkinEdit();

	static CSkinEditAttribute m_SkinAttribute;

	// Two one-pixel rectangles along the window rectangle (in client coordinates, so the
	// border area lies at negative coordinates top and left): the outer one in crBorder when the
	// edit has WS_EX_CLIENTEDGE, else in crBack; the inner one in crBack. The device context
	// must reach the border area with its origin at the client's corner (a window device
	// context so moved, as the non-client painting uses).
	VOID DrawControlView(CDC* pDC, COLORREF crBorder, COLORREF crBack);

protected:
	afx_msg void OnNcPaint();
	afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

	DECLARE_MESSAGE_MAP()

private:
	CSkinEdit(const CSkinEdit&) = delete;
	CSkinEdit& operator=(const CSkinEdit&) = delete;
};

// CSkinEditEx: a skinned edit with colours of its own per state. A colour of -1 stands for the
// attribute's colour of the same role; a brush without a handle for the attribute's brush.
class VENEER_CLASS CSkinEditEx : public CSkinEdit
{
public:
	// The six colours as the attribute holds them now; brushes empty.
	CSkinEditEx();
	virtual ~CSkinEditEx();

	// The colours of the enabled (disabled) state and a new background brush of crBack; the
	// window is redrawn when it exists.
	VOID SetEnableColor(COLORREF crText, COLORREF crBack, COLORREF crBorder);
	VOID SetDisableColor(COLORREF crText, COLORREF crBack, COLORREF crBorder);

	CBrush m_brEnable;
	CBrush m_brDisable;
	COLORREF m_crEnableBack;
	COLORREF m_crDisableBack;
	COLORREF m_crEnableText;
	COLORREF m_crDisableText;
	COLORREF m_crEnableBorder;
	COLORREF m_crDisableBorder;

protected:
	afx_msg void OnNcPaint();
	afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

	DECLARE_MESSAGE_MAP()

private:
	VOID RedrawEdit();

	CSkinEditEx(const CSkinEditEx&) = delete;
	CSkinEditEx& operator=(const CSkinEditEx&) = delete;
};
