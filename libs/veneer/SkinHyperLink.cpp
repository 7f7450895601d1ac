// The hyperlink: a static text painted as a link, sized to its text, with the hover tracking
// and the link cursor.
#include "SkinHyperLink.h"
#include "SkinResourceManager.h"
#include "VeneerModule.h"

// The library's link cursor.
#define IDC_SKIN_LINK 2000

BEGIN_MESSAGE_MAP(CSkinHyperLink, CStatic)
	ON_WM_CREATE()
	ON_WM_PAINT()
	ON_WM_MOUSEMOVE()
	ON_WM_SETCURSOR()
	ON_MESSAGE(WM_MOUSELEAVE, &CSkinHyperLink::OnMouseLeaveMessage)
	ON_MESSAGE(WM_SETTEXT, &CSkinHyperLink::OnSetTextMesage)
END_MESSAGE_MAP()

namespace {

// The default font of the resource manager, or NULL when there is none yet.
HFONT DefaultFont()
{
	CSkinResourceManager* pResourceManager = CSkinResourceManager::GetInstance();
	if (pResourceManager == NULL) return NULL;
	return static_cast<HFONT>(pResourceManager->GetDefaultFont().GetSafeHandle());
}

// The own colour, else the shared one.
COLORREF Pick(COLORREF crOwn, COLORREF crShared)
{
	return crOwn != COLORREF(-1) ? crOwn : crShared;
}

} // namespace

CSkinHyperLink::CSkinHyperLink()
	: m_bVisited(false), m_bHovering(false), m_bUnderLine(true), m_bAutoRectify(true),
	  m_crBackColor(COLORREF(-1)), m_crHoverText(COLORREF(-1)), m_crNormalText(COLORREF(-1)),
	  m_crVisitText(COLORREF(-1))
{
}

CSkinHyperLink::~CSkinHyperLink()
{
}

// ---------------------------------------------------------------------------------------------
// Colours and flags

VOID CSkinHyperLink::SetBackGroundColor(COLORREF crBackColor)
{
	m_crBackColor = crBackColor;
	RedrawLink();
}

VOID CSkinHyperLink::SetHyperLinkTextColor(COLORREF crHoverText, COLORREF crNormalText,
	COLORREF crVisitText)
{
	m_crHoverText = crHoverText;
	m_crNormalText = crNormalText;
	m_crVisitText = crVisitText;
	RedrawLink();
}

VOID CSkinHyperLink::SetVisited(bool bVisited)
{
	if (m_bVisited == bVisited) return;
	m_bVisited = bVisited;
	RedrawLink();
}

VOID CSkinHyperLink::SetUnderLine(bool bUnderLine)
{
	if (m_bUnderLine == bUnderLine) return;
	m_bUnderLine = bUnderLine;
	RedrawLink();
}

VOID CSkinHyperLink::SetAutoRectify(bool bAutoRectify)
{
	if (m_bAutoRectify == bAutoRectify) return;
	m_bAutoRectify = bAutoRectify;
	if (m_bAutoRectify) RectifyControl();
}

VOID CSkinHyperLink::RedrawLink()
{
	if (GetSafeHwnd() != NULL)
		RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_UPDATENOW);
}

// ---------------------------------------------------------------------------------------------
// Set-up and size

void CSkinHyperLink::PreSubclassWindow()
{
	CStatic::PreSubclassWindow();
	Initialization();
}

int CSkinHyperLink::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
	if (CStatic::OnCreate(lpCreateStruct) == -1) return -1;
	Initialization();
	return 0;
}

VOID CSkinHyperLink::Initialization()
{
	m_bAutoRectify = true;
	RectifyControl();
	// Without SS_NOTIFY a static lets the mouse through to its parent: no clicks, no hover.
	ModifyStyle(0, SS_NOTIFY);
}

VOID CSkinHyperLink::RectifyControl()
{
	if (GetSafeHwnd() == NULL) return;

	CString strText;
	GetWindowText(strText);

	HDC hDC = ::GetDC(m_hWnd);
	HFONT hFont = DefaultFont();
	HGDIOBJ hOldFont = hFont != NULL ? ::SelectObject(hDC, hFont) : NULL;
	SIZE Size = {};
	::GetTextExtentPoint32(hDC, strText, strText.GetLength(), &Size);
	if (hOldFont != NULL) ::SelectObject(hDC, hOldFont);
	::ReleaseDC(m_hWnd, hDC);

	// The top-left stays where it is in the parent's client area.
	CRect rcWindow;
	GetWindowRect(&rcWindow);
	CWnd* pParent = GetParent();
	if (pParent != NULL) pParent->ScreenToClient(&rcWindow);
	MoveWindow(rcWindow.left, rcWindow.top, Size.cx, Size.cy, TRUE);
	// Repainted through the queue: from PreSubclassWindow an immediate paint would still
	// reach the static's own procedure and leave its look validated.
	Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Messages

void CSkinHyperLink::OnPaint()
{
	CPaintDC dc(this);
	CRect rcClient;
	GetClientRect(&rcClient);

	dc.SetBkMode(TRANSPARENT);
	HFONT hFont = DefaultFont();
	if (hFont != NULL) ::SelectObject(dc.GetSafeHdc(), hFont);

	const CSkinHyperLinkAttribute& Attribute = m_SkinAttribute;
	dc.FillSolidRect(&rcClient, Pick(m_crBackColor, Attribute.m_crBackColor));

	COLORREF crText = Pick(m_crNormalText, Attribute.m_crNormalText);
	if (m_bHovering) crText = Pick(m_crHoverText, Attribute.m_crHoverText);
	else if (m_bVisited) crText = Pick(m_crVisitText, Attribute.m_crVisitText);
	dc.SetTextColor(crText);

	UINT nFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
	const DWORD dwType = GetStyle() & SS_TYPEMASK;
	if (dwType == SS_RIGHT) nFormat |= DT_RIGHT;
	else if (dwType == SS_CENTER) nFormat |= DT_CENTER;

	CString strText;
	GetWindowText(strText);
	dc.DrawText(strText, &rcClient, nFormat);
}

void CSkinHyperLink::OnMouseMove(UINT nFlags, CPoint point)
{
	if (!m_bHovering)
	{
		TRACKMOUSEEVENT TrackMouseEvent = { sizeof(TrackMouseEvent) };
		TrackMouseEvent.dwFlags = TME_LEAVE;
		TrackMouseEvent.hwndTrack = m_hWnd;
		TrackMouseEvent.dwHoverTime = HOVER_DEFAULT;
		::TrackMouseEvent(&TrackMouseEvent);
		m_bHovering = true;
		RedrawLink();
	}
	CStatic::OnMouseMove(nFlags, point);
}

LRESULT CSkinHyperLink::OnMouseLeaveMessage(WPARAM wParam, LPARAM lParam)
{
	m_bHovering = false;
	RedrawLink();
	return 0;
}

BOOL CSkinHyperLink::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
	::SetCursor(::LoadCursor(VeneerModule(), MAKEINTRESOURCE(IDC_SKIN_LINK)));
	return TRUE;
}

LRESULT CSkinHyperLink::OnSetTextMesage(WPARAM wParam, LPARAM lParam)
{
	LRESULT lResult = Default();
	if (m_bAutoRectify) RectifyControl();
	return lResult;
}
