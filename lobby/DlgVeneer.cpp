// The skin colour chooser.
#include "DlgVeneer.h"
#include "PlatformEvent.h"
#include <ParameterGlobal.h>
#include <SkinDialog.h>
#include <SkinEdit.h>
#include <SkinRenderManager.h>
#include <SkinResourceManager.h>
#include <atlimage.h>

namespace {

// Hue, then the shifts of saturation and brightness, in the order of the swatch pictures. The last
// entry puts all three sliders at their left ends.
const tagSkinRenderInfo kRecommended[VENEER_ITEM_COUNT] = {
	{ 203, 0.0, 0.0 }, { 207, 0.0, 0.0 }, { 279, 0.0, 0.0 }, { 101, 0.0, 0.0 },
	{ 30, 0.0, 0.0 }, { 14, 0.0, 0.0 }, { 321, 0.0, 0.0 }, { 0, -1.0, -0.2 },
};

// The exact comparison of doubles works because a swatch is assigned as a whole. A slider can also
// land on one: with a bar 124 wide and both shifts at 0, x = 78 gives 70 * 360 / 124 = 203, and
// the first swatch is marked again.
bool SameColor(const tagSkinRenderInfo& a, const tagSkinRenderInfo& b)
{
	return a.wColorH == b.wColorH && a.dRectifyS == b.dRectifyS && a.dRectifyB == b.dRectifyB;
}

// With bars 6 high the tops are 125, 147 and 169.
int BarTop(int nBar, int nBarHeight)
{
	return nBar * (nBarHeight + 16) + 125;
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgVeneer, CDialog)
	ON_WM_PAINT()
	ON_WM_ERASEBKGND()
	ON_WM_SETCURSOR()
	ON_WM_LBUTTONDOWN()
	ON_WM_MOUSEMOVE()
	ON_WM_LBUTTONUP()
	ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CDlgVeneer::CDlgVeneer()
	: CDialog(IDD_DLG_VENEER), m_wHoverItem(VENEER_NONE), m_wHoverBar(VENEER_NONE),
	  m_wDragBar(VENEER_NONE), m_nItemWidth(20), m_nItemHeight(20), m_nBarWidth(124),
	  m_nBarHeight(6)
{
	for (int i = 0; i < VENEER_ITEM_COUNT; ++i)
		m_RecommendedColor[i] = kRecommended[i];
	m_CurrentRenderInfo = kRecommended[0];

	HINSTANCE hInstance = AfxGetResourceHandle();
	// If a picture fails to load, the sizes from the initialiser list stay, so the layout and the
	// hit tests still work without it.
	if (m_ImageItem.LoadImage(hInstance, L"SKIN_ITEM"))
	{
		m_nItemWidth = m_ImageItem.GetWidth() / 8;
		m_nItemHeight = m_ImageItem.GetHeight() / 2;
	}
	if (m_ImageBar.LoadImage(hInstance, L"SKIN_COLOR"))
	{
		m_nBarWidth = m_ImageBar.GetWidth();
		m_nBarHeight = m_ImageBar.GetHeight() / 3;
	}
	m_ImageThumb.LoadImage(hInstance, L"SKIN_BUTTON");
}

CDlgVeneer::~CDlgVeneer()
{
}

// An index out of range gives the first colour instead of reading past the table.
const tagSkinRenderInfo& CDlgVeneer::GetRecommendedColor(int nItem)
{
	return kRecommended[nItem >= 0 && nItem < VENEER_ITEM_COUNT ? nItem : 0];
}

BOOL CDlgVeneer::OnInitDialog()
{
	CDialog::OnInitDialog();
	// The same object can get a new window after the old one was destroyed, so hover and drag
	// states left from last time are cleared.
	m_wHoverItem = m_wHoverBar = m_wDragBar = VENEER_NONE;
	CSkinRenderManager* pRenderManager = CSkinRenderManager::GetInstance();
	if (pRenderManager != NULL)
		m_CurrentRenderInfo = pRenderManager->GetSkinRenderInfo();
	SetWindowPos(NULL, 0, 0, 139, 190, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
	return TRUE;
}

// Four swatches to a row with gaps of 10. At 20 x 20, item 5 is column 1 of row 1 and starts at
// (45, 65).
CRect CDlgVeneer::GetItemRect(int nItem) const
{
	int c = nItem % 4;
	int r = nItem / 4;
	int x = (m_nItemWidth + 10) * c + 15;
	int y = (m_nItemHeight + 10) * r + 35;
	return CRect(x, y, x + m_nItemWidth, y + m_nItemHeight);
}

CRect CDlgVeneer::GetBarRect(int nBar) const
{
	int y = BarTop(nBar, m_nBarHeight);
	return CRect(8, y, 8 + m_nBarWidth, y + m_nBarHeight);
}

// The thumb travels the bar width less 6, starting 3 pixels inside the bar's left edge at 8. With
// a bar 124 wide, hue 180 gives 180 * 118 / 360 + 11 = 70, the middle of the bar, and so does a
// saturation shift of 0.
int CDlgVeneer::GetThumbCentre(int nBar) const
{
	const int nTrack = m_nBarWidth - 6;
	switch (nBar)
	{
	case 0:
		return m_CurrentRenderInfo.wColorH * nTrack / 360 + 11;
	case 1:
		return (int)(((m_CurrentRenderInfo.dRectifyS * 100 + 100) / 200) * nTrack + 11);
	default:
		return (int)(((m_CurrentRenderInfo.dRectifyB * 100 + 20) / 40) * nTrack + 11);
	}
}

WORD CDlgVeneer::ItemFromPoint(CPoint point) const
{
	for (int i = 0; i < VENEER_ITEM_COUNT; ++i)
	{
		CRect rc = GetItemRect(i);
		// Edges included on all four sides.
		if (point.x >= rc.left && point.x <= rc.right && point.y >= rc.top && point.y <= rc.bottom)
			return (WORD)i;
	}
	return VENEER_NONE;
}

WORD CDlgVeneer::BarFromPoint(CPoint point) const
{
	for (int k = 0; k < VENEER_BAR_COUNT; ++k)
	{
		int y = BarTop(k, m_nBarHeight);
		// x runs from 8 to the width plus 8, both included, so that SetBarValue can reach both
		// ends of the scale.
		if (point.x > 7 && point.x <= m_nBarWidth + 8 && point.y >= y && point.y <= y + m_nBarHeight)
			return (WORD)k;
	}
	return VENEER_NONE;
}

VOID CDlgVeneer::SetBarValue(int nBar, int x, tagSkinRenderInfo& RenderInfo) const
{
	// While the mouse is captured x can lie far outside the bar, even below zero, so the position
	// is held between 0 and the bar width.
	int nPos = x < 9 ? 0 : x - 8;
	if (nPos > m_nBarWidth)
		nPos = m_nBarWidth;
	// Guards the divisions below against a bar of no width.
	const int nWidth = m_nBarWidth > 0 ? m_nBarWidth : 1;
	switch (nBar)
	{
	case 0:
		// At the right end this stores 360, not 0, so the thumb stays on the right.
		RenderInfo.wColorH = (WORD)(nPos * 360 / nWidth);
		break;
	case 1:
		// The division is in whole numbers first, so the shift moves in steps of 0.01 from -1 to
		// 1. With a bar 124 wide, x = 70 gives position 62 and a shift of 0.
		RenderInfo.dRectifyS = (nPos * 200 / nWidth - 100) / 100.0;
		break;
	case 2:
		// The same scheme with a range of -0.2 to 0.2.
		RenderInfo.dRectifyB = (nPos * 40 / nWidth - 20) / 100.0;
		break;
	}
}

// The colour is stored and applied before the event is posted, so a window that reacts to the
// event finds the new colour in place.
VOID CDlgVeneer::ApplySkinColor()
{
	CParameterGlobal* pParameterGlobal = CParameterGlobal::GetInstance();
	if (pParameterGlobal != NULL)
		pParameterGlobal->m_SkinRenderInfo = m_CurrentRenderInfo;
	CSkinResourceManager* pResourceManager = CSkinResourceManager::GetInstance();
	if (pResourceManager != NULL)
		pResourceManager->SetSkinResource(m_CurrentRenderInfo);
	CPlatformEvent* pPlatformEvent = CPlatformEvent::GetInstance();
	if (pPlatformEvent != NULL)
		pPlatformEvent->PostPlatformEvent(EVENT_SKIN_CONFIG_UPDATE, 0);
	// RDW_UPDATENOW paints at once, so the thumb keeps up with the drag. The colour may also be
	// applied while there is no window.
	if (m_hWnd != NULL)
		RedrawWindow(NULL, NULL, RDW_FRAME | RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
}

VOID CDlgVeneer::DrawChooser(CDC* pDC, int nWidth, int nHeight)
{
	CRect rcClient(0, 0, nWidth, nHeight);
	pDC->FillSolidRect(&rcClient, CSkinDialog::m_SkinAttribute.m_crBackGround);
	CBrush brBorder(CSkinEdit::m_SkinAttribute.m_crEnableBorder);
	pDC->FrameRect(&rcClient, &brBorder);

	CBrush brMark(RGB(0, 0, 0));
	for (int i = 0; i < VENEER_ITEM_COUNT; ++i)
	{
		CRect rc = GetItemRect(i);
		if (!m_ImageItem.IsNull())
			m_ImageItem.DrawImage(pDC, rc.left, rc.top, m_nItemWidth, m_nItemHeight,
				i * m_nItemWidth, (m_wHoverItem == i) ? m_nItemHeight : 0);
		// The mark is a black frame drawn 2 pixels outside the swatch on each side.
		if (SameColor(m_RecommendedColor[i], m_CurrentRenderInfo))
		{
			CRect rcMark(rc.left - 2, rc.top - 2, rc.left - 2 + m_nItemWidth + 4,
				rc.top - 2 + m_nItemHeight + 4);
			pDC->FrameRect(&rcMark, &brMark);
		}
	}

	const int nThumbWidth = m_ImageThumb.IsNull() ? 0 : m_ImageThumb.GetWidth();
	for (int k = 0; k < VENEER_BAR_COUNT; ++k)
	{
		CRect rc = GetBarRect(k);
		if (!m_ImageBar.IsNull())
			m_ImageBar.DrawImage(pDC, rc.left, rc.top, m_nBarWidth, m_nBarHeight, 0, k * m_nBarHeight);
		if (!m_ImageThumb.IsNull())
			m_ImageThumb.DrawImage(pDC, GetThumbCentre(k) - nThumbWidth / 2, rc.top - 5);
	}

	CSkinResourceManager* pResourceManager = CSkinResourceManager::GetInstance();
	CFont* pOldFont = NULL;
	// Without a usable skin font the text is drawn in the font the DC already has, and there is
	// nothing to select back.
	if (pResourceManager != NULL && pResourceManager->GetDefaultFont().GetSafeHandle() != NULL)
		pOldFont = pDC->SelectObject(&pResourceManager->GetDefaultFont());
	pDC->SetBkMode(TRANSPARENT);
	pDC->SetTextColor(RGB(0, 0, 0));
	pDC->TextOut(10, 14, CString(L"推荐配色："));
	pDC->TextOut(10, 102, CString(L"自我定制："));
	if (pOldFont != NULL)
		pDC->SelectObject(pOldFont);
}

void CDlgVeneer::OnPaint()
{
	CPaintDC dc(this);
	CRect rcClient;
	GetClientRect(&rcClient);
	// Leaving early is harmless to the message flow: CPaintDC has already validated the window, so
	// no endless WM_PAINT follows.
	if (rcClient.Width() <= 0 || rcClient.Height() <= 0)
		return;
	CImage ImageBuffer;
	if (!ImageBuffer.Create(rcClient.Width(), rcClient.Height(), 32))
		return;
	// Everything is drawn off screen and copied in one step, as a drag redraws on each mouse move
	// and would flicker. GetDC must be matched by ReleaseDC before the image goes.
	CDC* pBufferDC = CDC::FromHandle(ImageBuffer.GetDC());
	DrawChooser(pBufferDC, rcClient.Width(), rcClient.Height());
	ImageBuffer.BitBlt(dc.GetSafeHdc(), 0, 0);
	ImageBuffer.ReleaseDC();
}

BOOL CDlgVeneer::OnEraseBkgnd(CDC*)
{
	Invalidate(FALSE);
	UpdateWindow();
	return TRUE;
}

// Hover is followed here and not in OnMouseMove. Windows sends no WM_SETCURSOR while the mouse is
// captured, so the hover state stands still during a slider drag.
BOOL CDlgVeneer::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
	CPoint point;
	::GetCursorPos(&point);
	ScreenToClient(&point);
	WORD wHoverItem = ItemFromPoint(point);
	m_wHoverBar = BarFromPoint(point);
	// The bars have no hover picture, so a change of bar alone needs no redraw.
	if (wHoverItem != m_wHoverItem)
	{
		m_wHoverItem = wHoverItem;
		RedrawWindow(NULL, NULL, RDW_FRAME | RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
	}
	if (m_wHoverItem != VENEER_NONE || m_wHoverBar != VENEER_NONE)
	{
		HCURSOR hCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_HAND_CURSOR));
		::SetCursor(hCursor != NULL ? hCursor : ::LoadCursor(NULL, IDC_HAND));
		return TRUE;
	}
	return CDialog::OnSetCursor(pWnd, nHitTest, message);
}

void CDlgVeneer::OnLButtonDown(UINT nFlags, CPoint point)
{
	CDialog::OnLButtonDown(nFlags, point);
	WORD wBar = BarFromPoint(point);
	if (wBar != VENEER_NONE)
	{
		// With the capture the drag goes on when the pointer leaves the bar or the window.
		SetCapture();
		m_wDragBar = wBar;
		SetBarValue(wBar, point.x, m_CurrentRenderInfo);
		ApplySkinColor();
	}
	WORD wItem = ItemFromPoint(point);
	if (wItem != VENEER_NONE)
	{
		m_CurrentRenderInfo = m_RecommendedColor[wItem];
		ApplySkinColor();
	}
}

void CDlgVeneer::OnMouseMove(UINT nFlags, CPoint point)
{
	CDialog::OnMouseMove(nFlags, point);
	if (m_wDragBar != VENEER_NONE)
	{
		// The bar caught at the press is moved, not the one now under the pointer, so straying up
		// or down does not switch sliders.
		SetBarValue(m_wDragBar, point.x, m_CurrentRenderInfo);
		ApplySkinColor();
	}
}

void CDlgVeneer::OnLButtonUp(UINT nFlags, CPoint point)
{
	CDialog::OnLButtonUp(nFlags, point);
	if (m_wDragBar != VENEER_NONE)
	{
		m_wDragBar = VENEER_NONE;
		if (GetCapture() == this)
			ReleaseCapture();
	}
}

// This destroys the window and not the C++ object, which keeps the current colour.
void CDlgVeneer::OnKillFocus(CWnd* pNewWnd)
{
	CDialog::OnKillFocus(pNewWnd);
	DestroyWindow();
}
