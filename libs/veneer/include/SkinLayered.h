// CSkinLayered: a borderless owned top-level window with per-pixel alpha that shows a picture
// around a dialog of irregular shape (a shadow or a glow). Its region leaves out the rounded
// rectangle where the dialog lies, and on request the dialog's child windows, so that clicks
// there reach the dialog. Focus and close requests go on to the owner.
#pragma once
#include "VeneerDefs.h"
#include <PngImage.h>

class VENEER_CLASS CSkinLayered : public CWnd
{
public:
	CSkinLayered();
	virtual ~CSkinLayered();

	// Nothing when the owner is NULL or has no window. Otherwise a hidden layered window on
	// rcWindow (screen coordinates), owned by the owner.
	VOID CreateLayered(CWnd* pWndOwner, CRect& rcWindow);

	// The picture drawn with its alpha into a 32-bit image, then shown as below.
	VOID InitLayeredArea(CPngImage& Image, BYTE cbAlpha, CRect& rcUnLayered,
		CPoint& ptRoundSize, bool bUnLayeredChild);
	// The bitmap selected into the device context becomes the window's content (its per-pixel
	// alpha, premultiplied, times cbAlpha / 255) and the window's region is cut: the owner's
	// child windows when bUnLayeredChild, the rounded rectangle rcUnLayered (window
	// coordinates) with corner ellipse ptRoundSize when it is not empty. Nothing for a NULL
	// device context or one without a bitmap of positive size.
	VOID InitLayeredArea(CDC* pDC, BYTE cbAlpha, CRect& rcUnLayered, CPoint& ptRoundSize,
		bool bUnLayeredChild);

	// Removes one child window of the owner from the region; TRUE to go on.
	static BOOL CALLBACK EnumChildProc(HWND hWndChild, LPARAM lParam);

protected:
	CWnd* m_pWndOwner;

	afx_msg void OnClose();
	afx_msg void OnSetFocus(CWnd* pOldWnd);
	DECLARE_MESSAGE_MAP()
};
