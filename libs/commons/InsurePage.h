// Private helpers of the bank's amount pages: the page paint, off screen and copied at once.
#pragma once
#include "DlgInsureItem.h"
#include <atlimage.h>

// The frame colour of the bank's boxes and the tip line of both amount pages.
#define INSURE_FRAME_COLOUR      RGB(15, 119, 148)

// An off-screen 32-bit picture of a page's client area: the skin background, the page frame
// from (0, 6) to the bottom-right corner and the title at (12, 0) as a group-box caption;
// the caller draws the rest and the picture is copied to the window when this goes.
class CInsurePagePaint
{
public:
	CInsurePagePaint(CWnd* pPage, CDC* pTargetDC, LPCWSTR pszTitle);
	~CInsurePagePaint();

	CDC& DC() { return m_DC; }
	INT Width() const { return m_nWidth; }
	INT Height() const { return m_nHeight; }

	// A hollow rectangle in the frame colour.
	VOID Frame(INT nLeft, INT nTop, INT nRight, INT nBottom);
	// A single-line text in the rectangle, cut with an ellipsis when it does not fit.
	VOID Text(LPCWSTR pszText, INT nLeft, INT nTop, INT nRight, INT nBottom, UINT uAlign);
	VOID TextAt(LPCWSTR pszText, INT x, INT y);

private:
	CDC* m_pTargetDC;
	CImage m_Image;
	CDC m_DC;
	CDC* m_pDC;
	CFont* m_pOldFont;
	INT m_nWidth;
	INT m_nHeight;
};

// The amount edit rewritten from its digits: at most lCap, in groups of three, empty for 0;
// the caret at the end.
VOID InsureRewriteAmount(CEdit& Edit, CDlgInsureItem& Item, SCORE lCap);
