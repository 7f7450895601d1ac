// The skinned combo box's shared colours: the exported static CSkinComboBox::m_SkinAttribute.
#pragma once
#include "SkinRenderManager.h"
#include "SkinEdit.h"
#include <BitImage.h>

class VENEER_CLASS CSkinComboBoxAttribute
{
public:
	// All colours 0 until Initialization.
	CSkinComboBoxAttribute();
	virtual ~CSkinComboBoxAttribute();

	// The fixed colours below; the render manager is not used.
	bool Initialization(CSkinRenderManager* pSkinRenderManager);

	COLORREF m_crEnableBack;      // selection field, 0xFFFFFF
	COLORREF m_crBorderNormal;    // border of an enabled combo box and of the drop list, 0x69645C
	COLORREF m_crBorderDisable;   // border of a disabled combo box, 0x69645C
};

// CSkinComboBoxList: the drop list of a skinned combo box, with a flat one-pixel border.
class VENEER_CLASS CSkinComboBoxList : public CListBox
{
public:
	CSkinComboBoxList();
	virtual ~CSkinComboBoxList();

	// An item composed off screen in the default font: white text on dark blue when selected,
	// else black on white.
	virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
	afx_msg void OnNcPaint();

	DECLARE_MESSAGE_MAP()
};

// CSkinComboBox: a flat drop-down or drop-down list. A one-pixel border, a white selection
// field and a drop button from a strip of five frames (0 normal, 1 dropped, 3 hover,
// 4 disabled; the library's bitmap 2025 by default). It opens and closes its drop list itself
// and binds the combo's edit to a CSkinEdit and its list to a CSkinComboBoxList.
class VENEER_CLASS CSkinComboBox : public CComboBox
{
public:
	CSkinComboBox();
	virtual ~CSkinComboBox();

	static CSkinComboBoxAttribute m_SkinAttribute;

	// The drop-button strip from the module, and size.cy as the selection field's height.
	VOID SetButtonImage(HINSTANCE hInstance, UINT uBitmapID, CSize& size);
	// The selection field's height (the combo's height follows it).
	VOID SetHeight(INT nHeight);
	// Draw the border in its colour (true) or in the field's background (false).
	VOID SetDrawBorad(bool bDrawBorder);
	// Recolour the drop-button strip and the border by the skin.
	VOID SetRenderImage(bool bRenderImage);
	VOID RedrawDropButton();

	// Every item as high as the selection field; width 0.
	virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

protected:
	virtual void PreSubclassWindow();

	afx_msg void OnSize(UINT nType, int cx, int cy);
	afx_msg void OnPaint();
	afx_msg void OnTimer(UINT_PTR nIDEvent);
	afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
	afx_msg void OnKillFocus(CWnd* pNewWnd);
	afx_msg void OnMouseMove(UINT nFlags, CPoint point);
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
	afx_msg void OnCbnCloseup();

	DECLARE_MESSAGE_MAP()

	bool m_bHoverButton;          // the mouse is over the drop button
	bool m_bDrawBorder;           // the border in its colour
	bool m_bRenderImage;          // the strip and the border recoloured by the skin
	CRect m_rcDropButton;         // the drop button, client coordinates
	UINT m_uButtonImage;          // drop-button strip id; 0 = the library's 2025
	HINSTANCE m_hResInstance;     // its module; NULL = the library's
	CSkinEdit m_SkinComboEdit;    // the combo's edit (editable combo boxes)
	CSkinComboBoxList m_SkinComboList;   // the combo's drop list

private:
	// Binds the edit and the list of the combo to their objects.
	VOID Initialization();
	// Lays out the drop button and the edit from the current client rectangle.
	VOID RectifyControl(INT nWidth, INT nHeight);
	VOID DrawControlView(CDC* pDC);
	// A drop-down list acts as a button all over; otherwise only the drop button does.
	bool VerdictOverButton(CPoint MousePoint);
	// The drop-button strip (the caller's or the library's). False when it cannot be loaded.
	bool LoadButtonStrip(CBitImage& ImageButton);
	VOID RectifyFromClient();

	CSkinComboBox(const CSkinComboBox&) = delete;
	CSkinComboBox& operator=(const CSkinComboBox&) = delete;
};
