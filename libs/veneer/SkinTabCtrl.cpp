// The self-painted tab control: the page frame, the tab outlines and fills, the 3D lines and
// the tab texts.
#include "SkinTabCtrl.h"
#include "SkinResourceManager.h"

// Draws a tab control entirely in its own colours. The SetTabCtrlColor overloads end in the
// longest one, which stores the colours and repaints; OnPaint then reads them. Painting goes from
// back to front: background, page area, page frame, then each tab's outline, fill and text, so
// that later steps can cover earlier ones.
BEGIN_MESSAGE_MAP(CSkinTabCtrl, CTabCtrl)
	ON_WM_PAINT()
END_MESSAGE_MAP()

CSkinTabCtrl::CSkinTabCtrl()
	: m_bRenderImage(false), m_bDraw3D(false), m_crBackGround(RGB(250, 250, 250)),
	  m_crClientColor(RGB(250, 250, 250)), m_crBorderColor(RGB(145, 168, 183)),
	  m_crTabColor(RGB(250, 250, 250)), m_crTabSelColor(RGB(250, 250, 250)),
	  m_crTabTextColor(RGB(0, 0, 0)), m_crTabSelTextColor(RGB(0, 0, 0))
{
}

CSkinTabCtrl::~CSkinTabCtrl()
{
}

// The background also serves as page, tab and selected tab colour; the text colours stay as they
// are.
VOID CSkinTabCtrl::SetTabCtrlColor(COLORREF crBackGround, COLORREF crBorderColor)
{
	SetTabCtrlColor(crBackGround, crBackGround, crBorderColor, crBackGround, crBackGround,
		m_crTabTextColor, m_crTabSelTextColor);
}

VOID CSkinTabCtrl::SetTabCtrlColor(COLORREF crBackGround, COLORREF crClientColor,
	COLORREF crBorderColor, COLORREF crTabColor, COLORREF crTabSelColor)
{
	SetTabCtrlColor(crBackGround, crClientColor, crBorderColor, crTabColor, crTabSelColor,
		m_crTabTextColor, m_crTabSelTextColor);
}

VOID CSkinTabCtrl::SetTabCtrlColor(COLORREF crBackGround, COLORREF crClientColor,
	COLORREF crBorderColor, COLORREF crTabColor, COLORREF crTabSelColor,
	COLORREF crTabTextColor, COLORREF crTabSelTextColor)
{
	m_crBackGround = crBackGround;
	m_crClientColor = crClientColor;
	m_crBorderColor = crBorderColor;
	m_crTabColor = crTabColor;
	m_crTabSelColor = crTabSelColor;
	m_crTabTextColor = crTabTextColor;
	m_crTabSelTextColor = crTabSelTextColor;
	RedrawControl();
}

VOID CSkinTabCtrl::SetRenderImage(bool bRenderImage)
{
	m_bRenderImage = bRenderImage;
	RedrawControl();
}

VOID CSkinTabCtrl::RedrawControl()
{
	// Settings may be made before the window exists; they then show at the first paint.
	if (GetSafeHwnd() != NULL)
		RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_UPDATENOW);
}

void CSkinTabCtrl::OnPaint()
{
	CPaintDC dc(this);

	CRect rcClip;
	dc.GetClipBox(&rcClip);
	dc.FillSolidRect(&rcClip, m_crBackGround);

	CRect rcClient;
	GetClientRect(&rcClient);
	CRect rcPage = rcClient;
	rcPage.top += TAB_STRIP_HEIGHT;
	// With equal colours the background fill has already covered the page.
	if (m_crClientColor != m_crBackGround)
		dc.FillSolidRect(&rcPage, m_crClientColor);

	dc.SetBkMode(TRANSPARENT);
	// The library's font; before the skin is applied the control's own.
	CSkinResourceManager* pResources = CSkinResourceManager::GetInstance();
	HGDIOBJ hFont = pResources != NULL ? pResources->GetDefaultFont().GetSafeHandle() : NULL;
	if (hFont == NULL) hFont = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
	if (hFont == NULL) hFont = ::GetStockObject(DEFAULT_GUI_FONT);
	HGDIOBJ hOldFont = dc.SelectObject(hFont);

	dc.Draw3dRect(&rcPage, m_crBorderColor, m_crBorderColor);

	CPen penBorder(PS_SOLID, 1, m_crBorderColor);
	CPen penWhite(PS_SOLID, 1, RGB(255, 255, 255));
	// Only this first selection keeps the old pen; the later ones in this method need not, as this
	// one is restored at the end.
	CPen* pOldPen = dc.SelectObject(&penBorder);
	if (m_bDraw3D)
	{
		dc.SelectObject(&penWhite);
		dc.MoveTo(rcPage.left, rcPage.top + 1);
		dc.LineTo(rcPage.right, rcPage.top + 1);
	}

	// The fills have no outline of their own: the tab's outline stays, and the selected tab's
	// fill covers the page frame under it.
	HGDIOBJ hOldBrush = dc.SelectObject(::GetStockObject(NULL_BRUSH));
	dc.SetPolyFillMode(WINDING);
	// This is -1 when no tab is selected, and then no tab is drawn as selected.
	const int nSel = GetCurSel();
	const int nCount = GetItemCount();
	for (int i = 0; i < nCount; i++)
	{
		CRect rcItem;
		if (!GetItemRect(i, &rcItem)) continue;
		TCHAR szText[200] = {};
		TCITEM item = {};
		item.mask = TCIF_TEXT;
		item.pszText = szText;
		item.cchTextMax = 200;
		GetItem(i, &item);
		// DrawText is given length -1 and reads up to the terminator, so a text that fills the
		// buffer must still end inside it.
		szText[199] = 0;

		const int L = rcItem.left, T = rcItem.top, R = rcItem.right, B = rcItem.bottom;

		dc.SelectObject(&penBorder);
		// An outline open at the bottom with corners cut by 2 pixels. For an item from (0, 2) to
		// (60, 22) it runs (0, 21), (0, 4), (2, 2), (58, 2), (60, 4), (60, 21).
		const POINT outline[] = { { L, B - 1 }, { L, T + 2 }, { L + 2, T }, { R - 2, T },
			{ R, T + 2 }, { R, B - 1 } };
		dc.Polyline(outline, 6);

		const bool bSelected = i == nSel;
		// Without a pen, a polygon leaves out its right and bottom edges, so column R keeps its
		// outline. With B = 22 a selected tab is filled through row 22, the others through row 21.
		const POINT fill[] = { { L + 1, T + 2 }, { L + 2, T + 1 }, { R - 1, T + 1 }, { R, T + 2 },
			{ R, bSelected ? B + 1 : B }, { L + 1, bSelected ? B + 1 : B } };
		CBrush brush(bSelected ? m_crTabSelColor : m_crTabColor);
		dc.SelectObject(&brush);
		dc.SelectObject(::GetStockObject(NULL_PEN));
		dc.Polygon(fill, 6);
		// Takes the tab's brush out of the device context before its destructor deletes it at the
		// end of this pass.
		dc.SelectObject(::GetStockObject(NULL_BRUSH));

		CRect rcText = rcItem;
		if (bSelected)
		{
			if (m_bDraw3D)
			{
				dc.SelectObject(&penWhite);
				const POINT inner[] = { { L + 1, B }, { L + 1, T + 2 }, { L + 2, T + 1 },
					{ R - 2, T + 1 }, { R - 1, T + 2 }, { R - 1, B + 1 } };
				dc.Polyline(inner, 6);
			}
			// The text is centred in what remains, so the selected one sits half a pixel lower:
			// for T = 2 and B = 22 its centre is 13.5 instead of 13.
			rcText.top += 3;
			dc.SetTextColor(m_crTabSelTextColor);
		}
		else
		{
			rcText.top += 2;
			dc.SetTextColor(m_crTabTextColor);
			// The fill left the null pen selected. This line closes the bottom of an unselected
			// tab, which the outline leaves open.
			dc.SelectObject(&penBorder);
			dc.MoveTo(L, B - 1);
			dc.LineTo(R, B - 1);
		}
		dc.DrawText(szText, -1, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
	}

	// The local pens are destroyed before dc, so they must be out of it by then.
	dc.SelectObject(hOldBrush);
	dc.SelectObject(pOldPen);
	dc.SelectObject(hOldFont);
}
