// Private pieces shared by the bank pages of this library: their colours, the page frame and
// title, the colours of their controls and the off-screen background paint.
#pragma once
#include "CommonsDefs.h"
#include <atlimage.h>
#include <SkinDialog.h>
#include <SkinResourceManager.h>

class CDlgInsureMain;

namespace insure_page {

// The frame of every page and of the voucher's card.
const COLORREF FRAME_COLOR = RGB(15, 119, 148);

inline CFont* SkinFont()
{
	CSkinResourceManager* pManager = CSkinResourceManager::GetInstance();
	if (pManager != NULL && pManager->GetDefaultFont().GetSafeHandle() != NULL)
		return &pManager->GetDefaultFont();
	return &CSkinDialog::m_SkinAttribute.m_DefaultFont;
}

// The skin's background; a hollow frame from (0, 6) to the bottom-right corner; the skin font
// selected (the caller's device context keeps it); the page's title at (12, 0) on the
// background colour, as a group box caption.
inline VOID DrawPageFrame(CDC* pDC, CWnd* pPage, INT nWidth, INT nHeight)
{
	const COLORREF crBack = CSkinDialog::m_SkinAttribute.m_crBackGround;
	pDC->FillSolidRect(0, 0, nWidth, nHeight, crBack);
	CPen Pen(PS_SOLID, 1, FRAME_COLOR);
	CPen* pOldPen = pDC->SelectObject(&Pen);
	CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
	pDC->Rectangle(0, 6, nWidth, nHeight);
	pDC->SelectObject(pOldBrush);
	pDC->SelectObject(pOldPen);

	pDC->SelectObject(SkinFont());
	CString strTitle;
	pPage->GetWindowText(strTitle);
	pDC->SetBkMode(OPAQUE);
	pDC->SetBkColor(crBack);
	pDC->SetTextColor(CSkinDialog::m_SkinAttribute.m_crControlText);
	pDC->TextOut(12, 0, strTitle);
	pDC->SetBkMode(TRANSPARENT);
}

// Buttons, the page and static texts: transparent, the skin's control text colour, the skin's
// background brush. Other kinds (and controls that colour themselves): NULL, for the default.
inline HBRUSH PageCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
	switch (nCtlColor)
	{
	case CTLCOLOR_BTN:
	case CTLCOLOR_DLG:
	case CTLCOLOR_STATIC:
	{
		LRESULT lResult = 0;
		if (pWnd != NULL && CWnd::ReflectLastMsg(pWnd->GetSafeHwnd(), &lResult))
			return reinterpret_cast<HBRUSH>(lResult);
		pDC->SetBkMode(TRANSPARENT);
		pDC->SetTextColor(CSkinDialog::m_SkinAttribute.m_crControlText);
		return static_cast<HBRUSH>(CSkinDialog::m_SkinAttribute.m_brBackGround.GetSafeHandle());
	}
	}
	return NULL;
}

// Draws the client area off screen (a 32-bit image of the client size) with Draw(pDC, w, h)
// and copies it to pDC at once. Always TRUE (the background is painted).
template<class TDraw>
BOOL PaintOffScreen(CWnd* pWnd, CDC* pDC, TDraw Draw)
{
	CRect rcClient;
	pWnd->GetClientRect(&rcClient);
	if (rcClient.IsRectEmpty()) return TRUE;
	CImage Buffer;
	if (!Buffer.Create(rcClient.Width(), rcClient.Height(), 32)) return TRUE;
	HDC hBufferDC = Buffer.GetDC();
	if (hBufferDC == NULL) return TRUE;
	{
		CDC* pBufferDC = CDC::FromHandle(hBufferDC);
		const int nSaved = pBufferDC->SaveDC();
		Draw(pBufferDC, rcClient.Width(), rcClient.Height());
		pBufferDC->RestoreDC(nSaved);
	}
	Buffer.BitBlt(pDC->GetSafeHdc(), 0, 0, SRCCOPY);
	Buffer.ReleaseDC();
	return TRUE;
}

// A text in the message box over the page, through the host when there is one (every bank
// page and dialog reports through it); the id of the button that ended the box.
INT ShowPageMessage(CWnd* pPage, CDlgInsureMain* pDlgInsureMain, LPCWSTR pszText, UINT uType, UINT nElapse);

// Wide text of a fixed field that the server fills: up to its first NUL or the field's end.
inline CString FieldText(const WCHAR* pszField, size_t nChars)
{
	size_t n = 0;
	while (n < nChars && pszField[n] != 0) ++n;
	return CString(pszField, static_cast<int>(n));
}

} // namespace insure_page
