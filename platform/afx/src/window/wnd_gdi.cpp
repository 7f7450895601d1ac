// CWnd's operations that take or give GDI wrapper objects (device contexts, fonts, regions).
// Device contexts and fonts come back as objects of the calling thread's handle maps.
#include "wndinternal.h"

CDC* CWnd::GetDC()
{
	return CDC::FromHandle(::GetDC(m_hWnd));
}

CDC* CWnd::GetWindowDC()
{
	return CDC::FromHandle(::GetWindowDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* pDC)
{
	return pDC != NULL ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0;
}

CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint)
{
	return CDC::FromHandle(::BeginPaint(m_hWnd, lpPaint));
}

void CWnd::EndPaint(LPPAINTSTRUCT lpPaint)
{
	::EndPaint(m_hWnd, lpPaint);
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
	HGDIOBJ hFont = pFont != NULL ? pFont->m_hObject : NULL;
	::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), bRedraw);
}

CFont* CWnd::GetFont() const
{
	return CFont::FromHandle(reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0)));
}

void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase)
{
	::InvalidateRgn(m_hWnd, pRgn != NULL ? static_cast<HRGN>(pRgn->m_hObject) : NULL, bErase);
}

void CWnd::ValidateRgn(CRgn* pRgn)
{
	::ValidateRgn(m_hWnd, pRgn != NULL ? static_cast<HRGN>(pRgn->m_hObject) : NULL);
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
	return ::RedrawWindow(m_hWnd, lpRectUpdate,
		prgnUpdate != NULL ? static_cast<HRGN>(prgnUpdate->m_hObject) : NULL, flags);
}

BOOL CWnd::UpdateLayeredWindow(CDC* pDCDst, POINT* pptDst, SIZE* psize, CDC* pDCSrc,
	POINT* pptSrc, COLORREF crKey, BLENDFUNCTION* pblend, DWORD dwFlags)
{
	return ::UpdateLayeredWindow(m_hWnd, pDCDst != NULL ? pDCDst->m_hDC : NULL, pptDst, psize,
		pDCSrc != NULL ? pDCSrc->m_hDC : NULL, pptSrc, crKey, pblend, dwFlags);
}

LRESULT CDialog::HandleSetFont(WPARAM wParam, LPARAM)
{
	// The dialog's font from its template (DS_SETFONT), before WM_INITDIALOG.
	OnSetFont(CFont::FromHandle(reinterpret_cast<HFONT>(wParam)));
	return Default();
}
