// CDlgVeneer: the skin colour chooser, a borderless popup with eight recommended colours and
// three sliders (hue, saturation, brightness). Every change takes effect at once: the colour is
// stored in the options, applied to the skinned controls of the whole program, and announced
// to the lobby's windows as platform event 21. The chooser destroys its window when it loses
// the focus.
#pragma once
#include "stdafx.h"
#include <PngImage.h>
#include <SkinRenderInfo.h>

#define IDD_DLG_VENEER      387
#define IDC_HAND_CURSOR     130
#define VENEER_ITEM_COUNT   8
#define VENEER_BAR_COUNT    3
#define VENEER_NONE         0xFFFF

class CDlgVeneer : public CDialog
{
public:
	CDlgVeneer();
	virtual ~CDlgVeneer();

	virtual BOOL OnInitDialog();

	const tagSkinRenderInfo& GetCurrentColor() const { return m_CurrentRenderInfo; }
	static const tagSkinRenderInfo& GetRecommendedColor(int nItem);

	// The geometry, in client coordinates (the images' sizes as loaded).
	CRect GetItemRect(int nItem) const;
	// The bar's own picture (bar width x bar height); the hit area is one pixel wider left.
	CRect GetBarRect(int nBar) const;
	// The centre x of the bar's thumb for the current colour.
	int GetThumbCentre(int nBar) const;
	// The item or bar under a client point, VENEER_NONE when none.
	WORD ItemFromPoint(CPoint point) const;
	WORD BarFromPoint(CPoint point) const;
	// The value a press or drag at x gives to the bar, written into the colour.
	VOID SetBarValue(int nBar, int x, tagSkinRenderInfo& RenderInfo) const;

protected:
	virtual void OnOK() {}
	virtual void OnCancel() {}
	// Stores, applies and announces the current colour, then redraws the chooser.
	VOID ApplySkinColor();
	VOID DrawChooser(CDC* pDC, int nWidth, int nHeight);

	afx_msg void OnPaint();
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
	afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
	afx_msg void OnMouseMove(UINT nFlags, CPoint point);
	afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
	afx_msg void OnKillFocus(CWnd* pNewWnd);
	DECLARE_MESSAGE_MAP()

	WORD m_wHoverItem;
	WORD m_wHoverBar;
	WORD m_wDragBar;
	int m_nItemWidth;
	int m_nItemHeight;
	int m_nBarWidth;
	int m_nBarHeight;
	tagSkinRenderInfo m_RecommendedColor[VENEER_ITEM_COUNT];
	tagSkinRenderInfo m_CurrentRenderInfo;

	CPngImage m_ImageItem;     // "SKIN_ITEM": eight columns, two rows (normal, hover)
	CPngImage m_ImageBar;      // "SKIN_COLOR": three bars, one above the other
	CPngImage m_ImageThumb;    // "SKIN_BUTTON"
};
