// CDFontEx: a GDI font plus, when the renderer is present, a renderer font, with text drawing
// on either path. On the renderer path a rectangle's text is broken into lines here: a Latin
// character (code below 160) counts half the font height, any other character the full
// height, and a line ends when the count reaches the rectangle's width.
#pragma once
#include "PictoDefs.h"

class PICTO_CLASS CDFontEx
{
public:
	CDFontEx();
	virtual ~CDFontEx();

	// Heights are positive pixel heights; the face is a GDI face name.
	bool CreateFont(CWnd* pOwner, LPCTSTR pszFace, int nHeight, int nWeight);
	bool DeleteFont();

	// At a point: DT_CENTER, DT_RIGHT and DT_BOTTOM choose the alignment. Nothing is drawn
	// without an owner window.
	bool DrawText(CDC* pDC, LPCTSTR pszText, int x, int y, COLORREF crColor, UINT uFormat);
	// In a rectangle, with DrawText flags (DT_END_ELLIPSIS ends a cut last line with "...").
	bool DrawText(CDC* pDC, LPCTSTR pszText, RECT* pRect, COLORREF crColor, UINT uFormat);

	// The same with a temporary font of face "宋体".
	static bool DrawText(CWnd* pWnd, CDC* pDC, int nHeight, int nWeight, LPCTSTR pszText, int x,
		int y, COLORREF crColor, UINT uFormat);
	static bool DrawText(CWnd* pWnd, CDC* pDC, int nHeight, int nWeight, LPCTSTR pszText,
		RECT* pRect, COLORREF crColor, UINT uFormat);

	// The width the line breaker counts for a character.
	static int GetCharLength(WCHAR ch, int nHeight);

protected:
	CWnd* m_pOwnerWnd;    // NULL until CreateFont
	CFont m_Font;
	int m_nD2DFont;       // the renderer's font, 0 when none
	int m_nHeight;

private:
	CDFontEx(const CDFontEx&) = delete;
	CDFontEx& operator=(const CDFontEx&) = delete;
};
