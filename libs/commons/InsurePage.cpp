// The page paint of the bank's amount pages.
#include "InsurePage.h"
#include <atlimage.h>
#include <SkinDialog.h>

CInsurePagePaint::CInsurePagePaint(CWnd* pPage, CDC* pTargetDC, LPCWSTR pszTitle)
	: m_pTargetDC(pTargetDC), m_pDC(NULL), m_pOldFont(NULL), m_nWidth(0), m_nHeight(0)
{
	CRect rcClient;
	pPage->GetClientRect(&rcClient);
	// An empty client area still gets a picture of 1 by 1, because a bitmap cannot be created with
	// a side of 0.
	m_nWidth = rcClient.Width() > 0 ? rcClient.Width() : 1;
	m_nHeight = rcClient.Height() > 0 ? rcClient.Height() : 1;
	m_Image.Create(m_nWidth, m_nHeight, 32);
	// m_DC only borrows the image's DC; the destructor detaches it before the image takes it back.
	m_DC.Attach(m_Image.GetDC());
	m_pDC = &m_DC;

	const CSkinDialogAttribute& Skin = CSkinDialog::m_SkinAttribute;
	m_pDC->FillSolidRect(0, 0, m_nWidth, m_nHeight, Skin.m_crBackGround);
	Frame(0, 6, m_nWidth, m_nHeight);
	m_pOldFont = m_pDC->SelectObject(const_cast<CFont*>(&Skin.m_DefaultFont));
	m_pDC->SetTextColor(Skin.m_crControlText);
	m_pDC->SetBkColor(Skin.m_crBackGround);
	// Drawn opaque, the title's background wipes out the piece of the frame line at y = 6 behind
	// it, which gives the group-box gap. Later texts are transparent again.
	m_pDC->SetBkMode(OPAQUE);
	if (pszTitle != NULL) m_pDC->TextOut(12, 0, CString(pszTitle));
	m_pDC->SetBkMode(TRANSPARENT);
}

CInsurePagePaint::~CInsurePagePaint()
{
	// The font is the skin's and must not stay selected. Detach comes next, or m_DC would delete a
	// DC that belongs to the image. The copy comes last, so the target DC has to outlive this
	// object.
	if (m_pOldFont != NULL) m_pDC->SelectObject(m_pOldFont);
	m_DC.Detach();
	m_Image.ReleaseDC();
	m_Image.BitBlt(m_pTargetDC->GetSafeHdc(), 0, 0, SRCCOPY);
}

VOID CInsurePagePaint::Frame(INT nLeft, INT nTop, INT nRight, INT nBottom)
{
	CPen Pen(PS_SOLID, 1, INSURE_FRAME_COLOUR);
	CPen* pOldPen = m_pDC->SelectObject(&Pen);
	HGDIOBJ hOldBrush = m_pDC->SelectObject(::GetStockObject(NULL_BRUSH));
	// Rectangle leaves out the right and bottom edge: with nRight = 200 the last column drawn is
	// 199, still inside a page 200 wide.
	m_pDC->Rectangle(nLeft, nTop, nRight, nBottom);
	m_pDC->SelectObject(hOldBrush);
	// The pen is local and has to be out of the DC before it is destroyed.
	m_pDC->SelectObject(pOldPen);
}

VOID CInsurePagePaint::Text(LPCWSTR pszText, INT nLeft, INT nTop, INT nRight, INT nBottom, UINT uAlign)
{
	CRect rcText(nLeft, nTop, nRight, nBottom);
	m_pDC->DrawText(CString(pszText), &rcText, uAlign | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}

VOID CInsurePagePaint::TextAt(LPCWSTR pszText, INT x, INT y)
{
	m_pDC->TextOut(x, y, CString(pszText));
}
