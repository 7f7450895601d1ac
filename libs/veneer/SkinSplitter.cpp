// The splitter bar: painting in the skin colour, the drag with its screen tracker, and the drop
// that moves the bar and tells the owner.
#include "SkinSplitter.h"
#include "SkinRenderManager.h"

namespace {

// The bar of the default skin colour when no render manager exists (what the neutral skin
// gives for saturation 0.99 and brightness 0.42).
const COLORREF kFallbackBarColor = RGB(1, 66, 107);

} // namespace

// Paints a child window as a solid bar that the user drags within its parent. Button-down takes
// focus and capture and inverts the bar's rectangle on the screen; moves shift that tracker while
// the window itself stays put; button-up erases it, moves the window and notifies
// m_pISplitterEvent. Release, focus loss and capture loss all end in CancelDrag, and m_bMouseDown
// tells whether a drag is still open. The range and the drop position are in the parent's client
// coordinates, the tracker in screen coordinates.
BEGIN_MESSAGE_MAP(CSkinSplitter, CWnd)
	ON_WM_PAINT()
	ON_WM_ERASEBKGND()
	ON_WM_SETCURSOR()
	ON_WM_LBUTTONDOWN()
	ON_WM_MOUSEMOVE()
	ON_WM_LBUTTONUP()
	ON_WM_KILLFOCUS()
	ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

CSkinSplitter::CSkinSplitter()
	: m_bMouseDown(false), m_rcDrawLine(0, 0, 0, 0), m_nMinDragPos(0), m_nMaxDragPos(0),
	  m_SplitterType(SplitterType_Vor), m_dBackColorS(0.99), m_dBackColorB(0.42),
	  m_crBackColor(COLORREF(-1)), m_pISplitterEvent(NULL)
{
}

CSkinSplitter::~CSkinSplitter()
{
}

// ---------------------------------------------------------------------------------------------
// Settings

VOID CSkinSplitter::SetSplitterRange(INT nMinDragPos, INT nMaxDragPos)
{
	m_nMinDragPos = nMinDragPos;
	m_nMaxDragPos = nMaxDragPos;
}

VOID CSkinSplitter::GetSplitterRange(INT& nMinDragPos, INT& nMaxDragPos) const
{
	nMinDragPos = m_nMinDragPos;
	nMaxDragPos = m_nMaxDragPos;
}

VOID CSkinSplitter::SetSplitterColor(COLORREF crBackColor)
{
	m_crBackColor = crBackColor;
	m_dBackColorS = 0.0;
	m_dBackColorB = 0.0;
	// The colour may be set before the window exists; the first paint then picks it up.
	if (GetSafeHwnd() != NULL)
		RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_ALLCHILDREN);
}

VOID CSkinSplitter::SetSplitterColor(DOUBLE dSaturation, DOUBLE dBrightness)
{
	// COLORREF(-1) marks "no fixed colour" and makes GetBarColor use the saturation and
	// brightness. RGB() cannot produce it, as its top byte is 0.
	m_crBackColor = COLORREF(-1);
	m_dBackColorS = dSaturation;
	m_dBackColorB = dBrightness;
	if (GetSafeHwnd() != NULL)
		RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_ALLCHILDREN);
}

COLORREF CSkinSplitter::GetBarColor() const
{
	CSkinRenderManager* pRender = CSkinRenderManager::GetInstance();
	if (m_crBackColor != COLORREF(-1))
		return pRender != NULL ? pRender->RenderColor(m_crBackColor) : m_crBackColor;
	return pRender != NULL ? pRender->RenderColor(m_dBackColorS, m_dBackColorB) : kFallbackBarColor;
}

// ---------------------------------------------------------------------------------------------
// Window

void CSkinSplitter::PreSubclassWindow()
{
	CWnd::PreSubclassWindow();
	// A static control without SS_NOTIFY is transparent to the mouse, so the drag would never
	// start.
	ModifyStyle(0, SS_NOTIFY | SS_OWNERDRAW | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
}

// Controls placed on the bar send their commands here; they are passed on so that the bar's parent
// handles them as if they were its own.
BOOL CSkinSplitter::OnCommand(WPARAM wParam, LPARAM lParam)
{
	CWnd* pParent = GetParent();
	if (pParent != NULL)
		pParent->SendMessage(WM_COMMAND, wParam, lParam);
	return TRUE;
}

void CSkinSplitter::OnPaint()
{
	CPaintDC dc(this);
	CRect rcClient;
	GetClientRect(&rcClient);
	dc.FillSolidRect(&rcClient, GetBarColor());
}

BOOL CSkinSplitter::OnEraseBkgnd(CDC*)
{
	// The whole bar is painted in WM_PAINT: paint it now instead of erasing.
	Invalidate(FALSE);
	UpdateWindow();
	return TRUE;
}

BOOL CSkinSplitter::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
	// A child control's cursor request also comes up to this window; only the bar's own area gets
	// the sizing cursor.
	if (pWnd != this)
		return CWnd::OnSetCursor(pWnd, nHitTest, message);
	::SetCursor(::LoadCursor(NULL, m_SplitterType == SplitterType_Vor ? IDC_SIZEWE : IDC_SIZENS));
	return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Dragging

INT CSkinSplitter::HalfBar() const
{
	CRect rcClient;
	GetClientRect(&rcClient);
	return m_SplitterType == SplitterType_Hor ? rcClient.Height() / 2 : rcClient.Width() / 2;
}

// Limits the bar's centre so that both its edges stay in the range. With range 100 to 400 and a
// bar 6 wide, half is 3: 399 becomes 397 and 50 becomes 103. The minimum is applied last, so it
// wins when the range is narrower than the bar.
INT CSkinSplitter::ClampToRange(INT nPos) const
{
	const INT nHalf = HalfBar();
	if (nPos > m_nMaxDragPos - nHalf) nPos = m_nMaxDragPos - nHalf;
	if (nPos < m_nMinDragPos + nHalf) nPos = m_nMinDragPos + nHalf;
	return nPos;
}

// PATINVERT is its own inverse: drawing the same rectangle a second time restores the screen.
// Calls must therefore come in pairs with identical rectangles.
VOID CSkinSplitter::DrawTracker(const CRect& rcTracker)
{
	HDC hScreen = ::GetDC(NULL);
	CDC* pDC = CDC::FromHandle(hScreen);
	CBrush* pOldBrush = pDC->SelectObject(CDC::GetHalftoneBrush());
	pDC->PatBlt(rcTracker.left, rcTracker.top, rcTracker.Width(), rcTracker.Height(), PATINVERT);
	pDC->SelectObject(pOldBrush);
	::ReleaseDC(NULL, hScreen);
}

VOID CSkinSplitter::CancelDrag()
{
	if (!m_bMouseDown) return;
	// Not dragging any more before the capture goes, so that its loss does not end the drag
	// a second time.
	m_bMouseDown = false;
	DrawTracker(m_rcDrawLine);
	m_rcDrawLine.SetRectEmpty();
	// After a capture loss another window may own the mouse, and its capture must not be released.
	if (::GetCapture() == m_hWnd)
		ReleaseCapture();
}

void CSkinSplitter::OnLButtonDown(UINT nFlags, CPoint point)
{
	CWnd::OnLButtonDown(nFlags, point);
	SetFocus();
	SetCapture();
	// Screen coordinates, as DrawTracker draws on the screen's device context.
	GetWindowRect(&m_rcDrawLine);
	m_bMouseDown = true;
	DrawTracker(m_rcDrawLine);
}

void CSkinSplitter::OnMouseMove(UINT nFlags, CPoint point)
{
	CWnd::OnMouseMove(nFlags, point);
	if (!m_bMouseDown) return;

	CWnd* pParent = GetParent();
	if (pParent == NULL) return;
	CPoint ptParent = point;
	// The mouse arrives in the bar's client coordinates, but the range is in the parent's.
	MapWindowPoints(pParent, &ptParent, 1);

	const bool bVertical = m_SplitterType != SplitterType_Hor;
	const INT nHalf = HalfBar();
	const INT nPos = bVertical ? ptParent.x : ptParent.y;
	// Tested before clamping, with the same limits as ClampToRange. The cursor is set here because
	// WM_SETCURSOR is not sent while the mouse is captured.
	const bool bOutside = nPos > m_nMaxDragPos - nHalf || nPos < m_nMinDragPos + nHalf;
	::SetCursor(::LoadCursor(NULL, bOutside ? IDC_NO : (bVertical ? IDC_SIZEWE : IDC_SIZENS)));
	if (bVertical) ptParent.x = ClampToRange(ptParent.x);
	else ptParent.y = ClampToRange(ptParent.y);

	CPoint ptScreen = ptParent;
	pParent->ClientToScreen(&ptScreen);
	CRect rcTracker = m_rcDrawLine;
	// Moves the tracker's centre to the pointer along one axis only: a tracker at 500 to 506 has
	// its centre at 503, so a pointer at 520 shifts it by 17.
	if (bVertical) rcTracker.OffsetRect(ptScreen.x - rcTracker.CenterPoint().x, 0);
	else rcTracker.OffsetRect(0, ptScreen.y - rcTracker.CenterPoint().y);

	if (rcTracker != m_rcDrawLine)
	{
		// The old rectangle is erased before the new one is drawn, and the new one is kept, since
		// the next erase needs exactly that rectangle.
		DrawTracker(m_rcDrawLine);
		DrawTracker(rcTracker);
		m_rcDrawLine = rcTracker;
	}
}

void CSkinSplitter::OnLButtonUp(UINT nFlags, CPoint point)
{
	CWnd::OnLButtonUp(nFlags, point);
	if (!m_bMouseDown) return;
	// Erases the tracker and frees the mouse before the window moves. It also empties
	// m_rcDrawLine, so the drop position is worked out again from the mouse point.
	CancelDrag();

	CWnd* pParent = GetParent();
	if (pParent == NULL) return;
	CRect rcBar;
	GetClientRect(&rcBar);
	MapWindowPoints(pParent, &rcBar);
	CPoint ptParent = point;
	MapWindowPoints(pParent, &ptParent, 1);

	const bool bVertical = m_SplitterType != SplitterType_Hor;
	const INT nHalf = HalfBar();
	if (bVertical) ptParent.x = ClampToRange(ptParent.x);
	else ptParent.y = ClampToRange(ptParent.y);

	// From the clamped centre back to the left or top edge: centre 397 with half 3 gives 394. If
	// the bar is already there, it is not moved and the owner is not told.
	const INT nEdge = (bVertical ? ptParent.x : ptParent.y) - nHalf;
	if (nEdge == (bVertical ? rcBar.left : rcBar.top)) return;

	if (bVertical)
		SetWindowPos(NULL, nEdge, rcBar.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOCOPYBITS);
	else
		SetWindowPos(NULL, rcBar.left, nEdge, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOCOPYBITS);

	// Sent after the move. The owner gets the clamped centre on the drag axis and the plain mouse
	// position on the other.
	if (m_pISplitterEvent != NULL)
		m_pISplitterEvent->OnSplitterEvent(GetDlgCtrlID(), ptParent.x, ptParent.y);
}

void CSkinSplitter::OnKillFocus(CWnd* pNewWnd)
{
	CWnd::OnKillFocus(pNewWnd);
	CancelDrag();
}

void CSkinSplitter::OnCaptureChanged(CWnd* pWnd)
{
	CWnd::OnCaptureChanged(pWnd);
	// Another window took the mouse (or it was released elsewhere): nothing may be left on the
	// screen, and the button coming up later must not move the bar.
	CancelDrag();
}
