// The skinned dialog's shared look: the exported static CSkinDialog::m_SkinAttribute, from
// which dialogs of every library read their colours, brush, client insets and frame borders.
#pragma once
#include "EncircleFrame.h"
#include "SkintDPI.h"

class VENEER_CLASS CSkinDialogAttribute
{
public:
	// Built when the library loads: the window frame (the library's PNG pieces "SKIN_WND_TL" ..
	// "SKIN_WND_BR"), the title-button size from bitmap 2031, the insets and the dialog font.
	// The colours stay 0 and the brush empty until Initialization.
	CSkinDialogAttribute();
	virtual ~CSkinDialogAttribute();

	// The fixed colours (they do not follow the skin hue), a new brush of the body colour,
	// and the font when it holds no handle. The render manager is not used.
	bool Initialization(CSkinRenderManager* pSkinRenderManager);

	COLORREF m_crTitleText;       // caption text, 0xFFFFFF
	COLORREF m_crBackGround;      // dialog body, 0xF7E7E7
	COLORREF m_crControlText;     // static texts, buttons and the dialog, 0x0A0A0A
	CFont m_DefaultFont;          // "宋体", -12, GB2312
	INT m_nButtonWidth;           // one title button: bitmap 2031's width / 5
	INT m_nButtonHeight;          // bitmap 2031's height
	CBrush m_brBackGround;        // solid brush of m_crBackGround
	CEncirclePNG m_PNGEncircleFrame;
	tagEncircleInfo m_EncircleInfoClient;   // {frame top, 8, frame left, frame right}
	tagEncircleInfo m_EncircleInfoFrame;    // the frame's border sizes

private:
	bool CreateDefaultFont();

	CSkinDialogAttribute(const CSkinDialogAttribute&) = delete;
	CSkinDialogAttribute& operator=(const CSkinDialogAttribute&) = delete;
};

// CSkinDialog: the base of the suite's dialogs. It removes the system caption, re-lays the
// dialog out from its template with the library font (CSkintDPI), and paints, off screen and in
// one copy, the body colour, the PNG frame, the caption text and up to three title buttons
// (close, maximize or restore, minimize) with a hover fade; the top corners of the window are
// cut, and the caption band drags the window. Derived dialogs paint their content in
// OnDrawClientArea and place their controls inside m_SkinAttribute's insets.
//
// Title buttons: index 0 close, 1 maximize, 2 minimize, right to left from 8 pixels inside the
// right edge, 2 pixels apart, 5 pixels from the top. Their images are strips of five frames (0
// normal, 1 pressed, 2 hover, 4 disabled) of the library's bitmaps 2031, 2018 (2020 while
// maximized) and 2019, all read at the frame size of 2031.
class VENEER_CLASS CSkinDialog : public CDialog
{
public:
	static CSkinDialogAttribute m_SkinAttribute;

	CSkinDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
	virtual ~CSkinDialog();

	// Removes the caption, re-lays the dialog out, gives the children the dialog font and sets
	// the title buttons from the style. Always FALSE (the dialog manager sets no focus);
	// derived dialogs call it first from their own.
	virtual BOOL OnInitDialog();

	// Called at the end of every background paint with the off-screen device context and the
	// client size, on top of frame, caption and title buttons. Empty here.
	virtual VOID OnDrawClientArea(CDC* pDC, INT nWidth, INT nHeight);

	// WM_SETFONT (redraw) with the font, or the dialog font when it is NULL, to the window
	// and to each of its direct children that has a positive size. Nothing for a NULL window.
	static VOID SetWndFont(CWnd* pWnd, CFont* pFont);

	// The size handling for a client size: hover, press and fade state reset; then, unless a
	// size is 0, the title-button rectangles and the window region (top corners cut).
	VOID RectifyResource(INT nWidth, INT nHeight);

protected:
	BYTE m_cbHoverButton;        // title button under the mouse, 0xFF none
	BYTE m_cbPressButton;        // title button that holds the capture, 0xFF none
	BYTE m_cbButtonState[3];     // close, maximize, minimize: bit 0 shown, bit 2 disabled
	bool m_bFadeActive;          // the fade timer runs
	WORD m_wFadeStep[3];         // 0 normal look .. 8 full hover look
	UINT m_uTemplateID;
	CRect m_rcButton[3];         // client rectangles of the title buttons
	CSkintDPI m_SkinDPI;

	afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg void OnSize(UINT nType, int cx, int cy);
	// Timer 10 steps the fade; other timers go to default processing.
	afx_msg void OnTimer(UINT_PTR nIDEvent);
	afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
	afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
	afx_msg void OnMouseMove(UINT nFlags, CPoint point);
	afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
	afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
	afx_msg void OnWindowPosChanged(WINDOWPOS* lpWndPos);
	// The text is stored, then the caption is repainted at once.
	afx_msg LRESULT OnSetTextMessage(WPARAM wParam, LPARAM lParam);

	DECLARE_MESSAGE_MAP()

private:
	VOID CaleTitleButton(INT nWidth, INT nHeight);
	// HTCLOSE, HTMAXBUTTON or HTMINBUTTON for a shown title button (disabled ones too), else
	// HTCAPTION in the caption band (y up to the client top inset), else HTCLIENT.
	UINT ControlHitTest(CPoint Point);
	VOID DrawControlView(CDC* pDC, INT nWidth, INT nHeight);
	VOID DrawSystemTitle(CDC* pDC, INT nWidth, INT nHeight);
	VOID DrawSystemButton(CDC* pDC, INT nWidth, INT nHeight);
	static BOOL CALLBACK EnumChildProc(HWND hWndChild, LPARAM lParam);

	CSkinDialog(const CSkinDialog&) = delete;
	CSkinDialog& operator=(const CSkinDialog&) = delete;
};
