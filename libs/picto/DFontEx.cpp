// CDFontEx: text on the renderer or with GDI, and the renderer path's line breaker.
#include "DFontEx.h"
#include "Sheen.h"

namespace {

// Draws text through the shared renderer whenever CSheen::GetSheen() returns one, and with GDI
// otherwise; the choice is made anew in every drawing call. An object holds a font for each path,
// made together by CreateFont, which must come before the member DrawText calls because it sets
// the owner window they test. The overloads that take a window need no object state and build a
// font in kDefaultFace for a single call. GDI wraps rectangle text itself, while the renderer path
// gets its lines from RendererTextRect.
const WCHAR kDefaultFace[] = L"宋体";

BOOL MakeGdiFont(CFont& font, LPCTSTR pszFace, int nHeight, int nWeight)
{
	return font.CreateFont(nHeight, 0, 0, 0, nWeight, FALSE, FALSE, FALSE, ANSI_CHARSET,
		OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
		pszFace);
}

// Without these bits y is the top of the text; DT_BOTTOM makes it the bottom, and DT_VCENTER has
// no effect here. Centring wins over DT_RIGHT if both are set.
UINT PointAlignment(UINT uFormat)
{
	UINT align = TA_LEFT;
	if (uFormat & DT_CENTER)
		align = TA_CENTER;
	else if (uFormat & DT_RIGHT)
		align = TA_RIGHT;
	if (uFormat & DT_BOTTOM)
		align |= TA_BOTTOM;
	return align;
}

bool GdiTextAt(CDC* pDC, CFont& font, LPCTSTR pszText, int x, int y, COLORREF crColor,
	UINT uFormat)
{
	if (pDC == NULL || pszText == NULL)
		return false;
	const COLORREF oldColor = pDC->SetTextColor(crColor);
	CFont* pOldFont = pDC->SelectObject(&font);
	const UINT oldAlign = pDC->SetTextAlign(PointAlignment(uFormat));
	const BOOL done = pDC->TextOut(x, y, pszText, lstrlen(pszText));
	pDC->SetTextAlign(oldAlign);
	// The font must leave the context before its CFont is destroyed, since callers may pass a
	// local one.
	pDC->SelectObject(pOldFont);
	pDC->SetTextColor(oldColor);
	return done != FALSE;
}

bool GdiTextRect(CDC* pDC, CFont& font, LPCTSTR pszText, RECT* pRect, COLORREF crColor,
	UINT uFormat)
{
	if (pDC == NULL || pszText == NULL || pRect == NULL)
		return false;
	// DrawText needs left, top and no-update alignment; TA_LEFT is zero and so sets all three.
	const UINT oldAlign = pDC->SetTextAlign(TA_LEFT);
	const COLORREF oldColor = pDC->SetTextColor(crColor);
	CFont* pOldFont = pDC->SelectObject(&font);
	pDC->DrawText(pszText, -1, pRect, uFormat);
	pDC->SelectObject(pOldFont);
	pDC->SetTextColor(oldColor);
	pDC->SetTextAlign(oldAlign);
	return true;
}

// The renderer draws one line per call: the text is broken here into lines that fit the
// rectangle's width by the character count of GetCharLength; each line moves the rectangle's
// top down by the font height plus 5. A line that leaves no room for another one is the last;
// with DT_END_ELLIPSIS its end becomes "...".
bool RendererTextRect(ID2DInterface* pD2D, CWnd* pWnd, int nFont, LPCTSTR pszText,
	const RECT* pRect, COLORREF crColor, UINT uFormat, int nHeight)
{
	if (pszText == NULL || pRect == NULL)
		return false;
	CRect rect(*pRect);
	CString text(pszText);
	const int width = rect.right - rect.left;
	int counted = 0;
	int i = 0;
	while (i < text.GetLength())
	{
		// Only width breaks lines: DT_SINGLELINE doesn't prevent it, and a newline counts as a
		// half-width character. With height 12 and width 30, the fifth Latin letter brings the
		// count to 30, so the line keeps four.
		counted += CDFontEx::GetCharLength(text[i], nHeight);
		if (counted < width)
		{
			++i;
			continue;
		}
		CString line = text.Left(i);
		// With height 12 and top 0 the limit is 29: a bottom of 28 makes this the last line, while
		// 29 leaves room for one more.
		if (rect.bottom < rect.top + 2 * nHeight + 5)
		{
			if (uFormat & DT_END_ELLIPSIS)
			{
				// The dots replace the last three characters, keeping the count: for i = 10 they
				// go in at 7 and the cut drops the rest. For i = 2 only two dots remain.
				line.Insert(i < 3 ? 0 : i - 3, L"...");
				line = line.Left(i);
			}
			pD2D->DrawTextRect(pWnd, nFont, line, &rect, crColor, uFormat);
			return true;
		}
		pD2D->DrawTextRect(pWnd, nFont, line, &rect, crColor, uFormat);
		rect.top += nHeight + 5;
		// The character that did not fit starts the next line. If i is 0 the text stays whole, and
		// the loop ends through the moving top.
		text = text.Mid(i);
		i = 0;
		counted = 0;
	}
	pD2D->DrawTextRect(pWnd, nFont, text, &rect, crColor, uFormat);
	return true;
}

} // namespace

CDFontEx::CDFontEx() : m_pOwnerWnd(NULL), m_nD2DFont(0), m_nHeight(0)
{
}

CDFontEx::~CDFontEx()
{
	// The renderer's font would outlive the object otherwise.
	if (m_nD2DFont != 0)
	{
		if (ID2DInterface* pD2D = CSheen::GetSheen())
			pD2D->DeleteTextFont(m_nD2DFont);
	}
}

bool CDFontEx::CreateFont(CWnd* pOwner, LPCTSTR pszFace, int nHeight, int nWeight)
{
	// Frees the previous pair first; otherwise the old renderer font number would be overwritten
	// and lost.
	DeleteFont();
	if (ID2DInterface* pD2D = CSheen::GetSheen())
		m_nD2DFont = pD2D->CreateTextFont(pszFace, nHeight, nWeight);
	// The returned result covers the GDI font alone.
	const bool made = MakeGdiFont(m_Font, pszFace, nHeight, nWeight) != FALSE;
	m_nHeight = nHeight;
	m_pOwnerWnd = pOwner;
	return made;
}

bool CDFontEx::DeleteFont()
{
	if (m_nD2DFont != 0)
	{
		if (ID2DInterface* pD2D = CSheen::GetSheen())
			pD2D->DeleteTextFont(m_nD2DFont);
		// Zero means no renderer font, so the destructor won't delete it twice.
		m_nD2DFont = 0;
	}
	if (m_Font.GetSafeHandle() != NULL)
		m_Font.DeleteObject();
	return true;
}

bool CDFontEx::DrawText(CDC* pDC, LPCTSTR pszText, int x, int y, COLORREF crColor, UINT uFormat)
{
	if (m_pOwnerWnd == NULL)
		return false;
	if (ID2DInterface* pD2D = CSheen::GetSheen())
		return pD2D->DrawTextAt(m_pOwnerWnd, m_nD2DFont, pszText, x, y, crColor, uFormat);
	return GdiTextAt(pDC, m_Font, pszText, x, y, crColor, uFormat);
}

bool CDFontEx::DrawText(CDC* pDC, LPCTSTR pszText, RECT* pRect, COLORREF crColor, UINT uFormat)
{
	if (m_pOwnerWnd == NULL)
		return false;
	if (ID2DInterface* pD2D = CSheen::GetSheen())
		return RendererTextRect(pD2D, m_pOwnerWnd, m_nD2DFont, pszText, pRect, crColor, uFormat,
			m_nHeight);
	return GdiTextRect(pDC, m_Font, pszText, pRect, crColor, uFormat);
}

bool CDFontEx::DrawText(CWnd* pWnd, CDC* pDC, int nHeight, int nWeight, LPCTSTR pszText, int x,
	int y, COLORREF crColor, UINT uFormat)
{
	if (pWnd == NULL)
		return false;
	if (ID2DInterface* pD2D = CSheen::GetSheen())
	{
		const int nFont = pD2D->CreateTextFont(kDefaultFace, nHeight, nWeight);
		const bool done = pD2D->DrawTextAt(pWnd, nFont, pszText, x, y, crColor, uFormat);
		pD2D->DeleteTextFont(nFont);
		return done;
	}
	CFont font;
	if (!MakeGdiFont(font, kDefaultFace, nHeight, nWeight))
		return false;
	return GdiTextAt(pDC, font, pszText, x, y, crColor, uFormat);
}

bool CDFontEx::DrawText(CWnd* pWnd, CDC* pDC, int nHeight, int nWeight, LPCTSTR pszText,
	RECT* pRect, COLORREF crColor, UINT uFormat)
{
	if (pWnd == NULL)
		return false;
	CFont font;
	if (ID2DInterface* pD2D = CSheen::GetSheen())
	{
		const int nFont = pD2D->CreateTextFont(kDefaultFace, nHeight, nWeight);
		MakeGdiFont(font, kDefaultFace, nHeight, nWeight);
		const bool done = RendererTextRect(pD2D, pWnd, nFont, pszText, pRect, crColor, uFormat,
			nHeight);
		pD2D->DeleteTextFont(nFont);
		return done;
	}
	if (!MakeGdiFont(font, kDefaultFace, nHeight, nWeight))
		return false;
	return GdiTextRect(pDC, font, pszText, pRect, crColor, uFormat);
}

int CDFontEx::GetCharLength(WCHAR ch, int nHeight)
{
	// An estimate, not a measurement: at height 15 a Latin letter counts 7 and a Chinese character
	// 15.
	return ch < 160 ? nHeight / 2 : nHeight;
}
