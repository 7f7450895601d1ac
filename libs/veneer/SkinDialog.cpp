// The skinned dialog: caption, frame, title buttons with their hover fade, the cut window
// region and the caption drag.
#include "SkinDialog.h"
#include "SkinResourceManager.h"
#include "VeneerModule.h"

namespace {

// Draws a dialog's caption and title buttons inside its client area and makes them behave like the
// system's. OnInitDialog removes the real caption and decides which buttons exist; a size change
// lays them out again and cuts the window's corners. Mouse messages update the hovered and pressed
// button, a timer moves the fade steps, and DrawSystemButton turns that state into pictures. Full
// painting happens in the background erase, so a redraw has to ask for an erase. The buttons'
// states, rectangles and fade steps are arrays sharing one index.
const BYTE INVALID_BUTTON = 0xFF;
const BYTE BUTTON_SHOWN = 0x01;
const BYTE BUTTON_DISABLED = 0x04;

enum { BUTTON_CLOSE = 0, BUTTON_MAX = 1, BUTTON_MIN = 2, BUTTON_COUNT = 3 };

// The hit-test value of each title button, in button order.
const UINT ButtonHitTest[BUTTON_COUNT] = { HTCLOSE, HTMAXBUTTON, HTMINBUTTON };

// RDW_ERASENOW makes the erase happen before RedrawWindow returns, and the erase handler is where
// the dialog paints itself.
const UINT REDRAW_FLAGS = RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW | RDW_FRAME;

// The title button a hit-test value names, INVALID_BUTTON for none.
BYTE ButtonOfHitTest(UINT nHitTest)
{
	for (BYTE i = 0; i < BUTTON_COUNT; ++i)
		if (ButtonHitTest[i] == nHitTest) return i;
	return INVALID_BUTTON;
}

struct SetFontContext
{
	HWND hWndParent;
	HFONT hFont;
};

} // namespace

BEGIN_MESSAGE_MAP(CSkinDialog, CDialog)
	ON_WM_SIZE()
	ON_WM_TIMER()
	ON_WM_CTLCOLOR()
	ON_WM_ERASEBKGND()
	ON_WM_LBUTTONUP()
	ON_WM_MOUSEMOVE()
	ON_WM_LBUTTONDOWN()
	ON_MESSAGE(WM_SETTEXT, &CSkinDialog::OnSetTextMessage)
	ON_WM_CREATE()
	ON_WM_SHOWWINDOW()
	ON_WM_WINDOWPOSCHANGED()
END_MESSAGE_MAP()

CSkinDialog::CSkinDialog(UINT nIDTemplate, CWnd* pParentWnd)
	: CDialog(nIDTemplate, pParentWnd), m_cbHoverButton(INVALID_BUTTON),
	  m_cbPressButton(INVALID_BUTTON), m_bFadeActive(false), m_uTemplateID(nIDTemplate)
{
	for (int i = 0; i < BUTTON_COUNT; ++i)
	{
		m_cbButtonState[i] = 0;
		m_wFadeStep[i] = 0;
		m_rcButton[i].SetRectEmpty();
	}
}

CSkinDialog::~CSkinDialog()
{
	m_SkinDPI.Detach();
}

BOOL CSkinDialog::OnInitDialog()
{
	CDialog::OnInitDialog();

	// Without the system caption the client area reaches up to where the skin draws its own;
	// SWP_FRAMECHANGED makes Windows recalculate the frame at once.
	ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);

	// The template is looked up through the resource chain; the images never are.
	LPCTSTR pszTemplate = MAKEINTRESOURCE(m_uTemplateID);
	m_SkinDPI.Attach(AfxFindResourceHandle(pszTemplate, RT_DIALOG), m_hWnd, m_uTemplateID);

	SetWndFont(this, NULL);

	m_cbHoverButton = INVALID_BUTTON;
	m_cbPressButton = INVALID_BUTTON;
	for (int i = 0; i < BUTTON_COUNT; ++i) m_cbButtonState[i] = 0;

	const DWORD dwStyle = GetStyle();
	if (dwStyle & WS_SYSMENU)
	{
		m_cbButtonState[BUTTON_CLOSE] = BUTTON_SHOWN;
		m_cbButtonState[BUTTON_MAX] = BUTTON_SHOWN;
		if ((dwStyle & WS_MAXIMIZEBOX) == 0) m_cbButtonState[BUTTON_MAX] |= BUTTON_DISABLED;
		m_cbButtonState[BUTTON_MIN] = BUTTON_SHOWN;
		// A missing minimize box disables the button only when there is a parent or owner; a
		// dialog standing alone keeps it enabled.
		if ((dwStyle & WS_MINIMIZEBOX) == 0 && GetParent() != NULL)
			m_cbButtonState[BUTTON_MIN] |= BUTTON_DISABLED;
		// Two disabled buttons are hidden instead of shown grey, which leaves close alone. With
		// only one of them disabled, both stay visible.
		if ((m_cbButtonState[BUTTON_MAX] & BUTTON_DISABLED) &&
			(m_cbButtonState[BUTTON_MIN] & BUTTON_DISABLED))
		{
			m_cbButtonState[BUTTON_MAX] = 0;
			m_cbButtonState[BUTTON_MIN] = 0;
		}
	}

	CRect rcClient;
	GetClientRect(&rcClient);
	RectifyResource(rcClient.Width(), rcClient.Height());

	return FALSE;
}

VOID CSkinDialog::OnDrawClientArea(CDC* pDC, INT nWidth, INT nHeight)
{
}

BOOL CALLBACK CSkinDialog::EnumChildProc(HWND hWndChild, LPARAM lParam)
{
	const SetFontContext* pContext = reinterpret_cast<const SetFontContext*>(lParam);
	// The enumeration walks every descendant; only direct children get the font.
	if (::GetParent(hWndChild) != pContext->hWndParent) return TRUE;
	RECT rcWindow;
	::GetWindowRect(hWndChild, &rcWindow);
	if (rcWindow.right - rcWindow.left > 0 && rcWindow.bottom - rcWindow.top > 0)
		::SendMessage(hWndChild, WM_SETFONT, reinterpret_cast<WPARAM>(pContext->hFont), TRUE);
	return TRUE;
}

VOID CSkinDialog::SetWndFont(CWnd* pWnd, CFont* pFont)
{
	if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL) return;
	if (pFont == NULL) pFont = &m_SkinAttribute.m_DefaultFont;
	SetFontContext Context = { pWnd->GetSafeHwnd(),
		static_cast<HFONT>(pFont->GetSafeHandle()) };
	pWnd->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(Context.hFont), TRUE);
	::EnumChildWindows(Context.hWndParent, EnumChildProc, reinterpret_cast<LPARAM>(&Context));
}

// Rebuilds what depends on the client size. Hover, press and fade are dropped first because the
// button rectangles may move under the pointer; the next mouse move finds the hover again.
VOID CSkinDialog::RectifyResource(INT nWidth, INT nHeight)
{
	m_cbHoverButton = INVALID_BUTTON;
	m_cbPressButton = INVALID_BUTTON;
	m_bFadeActive = false;
	for (int i = 0; i < BUTTON_COUNT; ++i) m_wFadeStep[i] = 0;

	// Minimizing reports a size of 0 by 0, and the old rectangles and region are then kept.
	if (nWidth == 0 || nHeight == 0) return;

	CaleTitleButton(nWidth, nHeight);

	// Both top corners cut in steps over 4 pixels; the bottom corners stay square.
	const POINT ptRegion[15] = {
		{ 0, 4 }, { 1, 4 }, { 1, 2 }, { 2, 1 }, { 4, 1 }, { 4, 0 },
		{ nWidth - 4, 0 }, { nWidth - 4, 1 }, { nWidth - 2, 1 }, { nWidth - 1, 2 },
		{ nWidth - 1, 4 }, { nWidth, 4 }, { nWidth, nHeight }, { 0, nHeight }, { 0, 4 } };
	// For a width of 300 the top edge runs from x = 4 to 296, then steps down through (296, 1),
	// (298, 1), (299, 2) and (299, 4) to (300, 4). The last point repeats the first.
	HRGN hRegion = ::CreatePolygonRgn(ptRegion, 15, WINDING);
	// The region belongs to the window once it takes it.
	if (hRegion != NULL && SetWindowRgn(hRegion, TRUE) == 0) ::DeleteObject(hRegion);
}

VOID CSkinDialog::CaleTitleButton(INT nWidth, INT nHeight)
{
	const INT nButtonWidth = m_SkinAttribute.m_nButtonWidth;
	const INT nButtonHeight = m_SkinAttribute.m_nButtonHeight;
	for (INT i = 0; i < BUTTON_COUNT; ++i)
	{
		// Buttons run leftwards from 8 pixels inside the right edge with 2 pixels between them.
		// With a width of 300 and buttons 30 wide, close starts at 300 - 30 - 0 - 8 = 262,
		// maximize at 300 - 60 - 2 - 8 = 230 and minimize at 300 - 90 - 4 - 8 = 198.
		const INT nLeft = nWidth - (i + 1) * nButtonWidth - 2 * i - 8;
		m_rcButton[i].SetRect(nLeft, 5, nLeft + nButtonWidth, 5 + nButtonHeight);
	}
}

// Buttons are tested first, so a point shared with the caption strip counts as the button. A
// disabled button still answers with its own value, so pressing it does not start a caption drag.
UINT CSkinDialog::ControlHitTest(CPoint Point)
{
	for (int i = 0; i < BUTTON_COUNT; ++i)
	{
		if ((m_cbButtonState[i] & BUTTON_SHOWN) && m_rcButton[i].PtInRect(Point))
			return ButtonHitTest[i];
	}
	if (Point.y <= m_SkinAttribute.m_EncircleInfoClient.nTBorder) return HTCAPTION;
	return HTCLIENT;
}

VOID CSkinDialog::DrawControlView(CDC* pDC, INT nWidth, INT nHeight)
{
	pDC->SetBkMode(TRANSPARENT);
	CFont* pOldFont = NULL;
	CSkinResourceManager* pResourceManager = CSkinResourceManager::GetInstance();
	if (pResourceManager != NULL && pResourceManager->GetDefaultFont().GetSafeHandle() != NULL)
		pOldFont = pDC->SelectObject(&pResourceManager->GetDefaultFont());

	const tagEncircleInfo& Frame = m_SkinAttribute.m_EncircleInfoFrame;
	CRect rcBody(Frame.nLBorder, Frame.nTBorder, nWidth - Frame.nRBorder,
		nHeight - Frame.nBBorder);
	pDC->FillSolidRect(&rcBody, m_SkinAttribute.m_crBackGround);

	CRect rcFrame(0, 0, nWidth, nHeight);
	m_SkinAttribute.m_PNGEncircleFrame.DrawEncircleFrame(pDC, rcFrame);

	DrawSystemTitle(pDC, nWidth, nHeight);
	DrawSystemButton(pDC, nWidth, nHeight);
	OnDrawClientArea(pDC, nWidth, nHeight);

	if (pOldFont != NULL) pDC->SelectObject(pOldFont);
}

VOID CSkinDialog::DrawSystemTitle(CDC* pDC, INT nWidth, INT nHeight)
{
	CString strTitle;
	GetWindowText(strTitle);
	if (strTitle.IsEmpty()) return;

	CFont CaptionFont;
	CaptionFont.CreateFont(SKIN_FONT_HEIGHT, 0, 0, 0, SKIN_CAPTION_WEIGHT, FALSE, FALSE, FALSE,
		GB2312_CHARSET, OUT_DEFAULT_PRECIS, CLIP_CHARACTER_PRECIS, DEFAULT_QUALITY, 0,
		SKIN_FONT_FACE);
	CFont* pOldFont = pDC->SelectObject(&CaptionFont);
	pDC->SetTextColor(m_SkinAttribute.m_crTitleText);
	CRect rcTitle(6, 8, nWidth - 95, 20);
	pDC->DrawText(strTitle, &rcTitle, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
	// The local font has to be out of the device context before it is destroyed, as GDI does not
	// delete a selected font.
	pDC->SelectObject(pOldFont);
}

VOID CSkinDialog::DrawSystemButton(CDC* pDC, INT nWidth, INT nHeight)
{
	static const UINT ButtonImage[BUTTON_COUNT] = { IDB_SKIN_TITLE_CLOSE, IDB_SKIN_TITLE_MAX,
		IDB_SKIN_TITLE_MIN };
	const INT w = m_SkinAttribute.m_nButtonWidth;
	const INT h = m_SkinAttribute.m_nButtonHeight;
	if (w <= 0 || h <= 0) return;

	for (BYTE i = 0; i < BUTTON_COUNT; ++i)
	{
		if ((m_cbButtonState[i] & BUTTON_SHOWN) == 0) continue;

		UINT uImage = ButtonImage[i];
		if (i == BUTTON_MAX && IsZoomed()) uImage = IDB_SKIN_TITLE_RESTORE;
		CBitImage ButtonImageStrip;
		ButtonImageStrip.LoadFromResource(VeneerModule(), uImage);
		if (ButtonImageStrip.IsNull()) continue;

		const bool bDisabled = (m_cbButtonState[i] & BUTTON_DISABLED) != 0;
		const bool bPressed = (i == m_cbPressButton);
		const bool bHovered = (i == m_cbHoverButton);
		const WORD wStep = m_wFadeStep[i];
		// Disabled wins over pressed and pressed over hovered. The frame number times the button
		// width gives the x offset in the strip.
		INT nFrame = SKIN_FRAME_NORMAL;
		if (bDisabled) nFrame = SKIN_FRAME_DISABLED;
		else if (bPressed) nFrame = SKIN_FRAME_PRESSED;
		else if (bHovered) nFrame = SKIN_FRAME_TITLE_HOVER;

		const CRect& rcButton = m_rcButton[i];
		// A fade is in progress while a hovered button is below the last step or one no longer
		// hovered is above 0. At either end the plain frame is copied, and disabled or pressed
		// buttons skip the blend.
		const bool bFading = !bDisabled && !bPressed &&
			((bHovered && wStep < SKIN_FADE_STEPS) || (!bHovered && wStep > 0));
		if (bFading)
		{
			// The normal look with the hover look over it at step / 8 of full alpha. The
			// blend is made in 32 bits, so both ends of the fade show the frames' own colours.
			CImage BlendImage;
			if (!BlendImage.Create(w, h, 32)) continue;
			CDC* pBlendDC = CDC::FromHandle(BlendImage.GetDC());
			// At step 0 only the normal frame is copied, at the last step only the hover frame is
			// drawn. Halfway, step 4 of 8 gives an alpha of 4 * 255 / 8 = 127.
			if (wStep < SKIN_FADE_STEPS)
				ButtonImageStrip.BitBlt(pBlendDC->GetSafeHdc(), 0, 0, w, h, 0, 0, SRCCOPY);
			if (wStep > 0)
				ButtonImageStrip.AlphaDrawImage(pBlendDC, 0, 0, w, h,
					SKIN_FRAME_TITLE_HOVER * w, 0, static_cast<BYTE>(wStep * 255 / SKIN_FADE_STEPS));
			pDC->BitBlt(rcButton.left, rcButton.top, w, h, pBlendDC, 0, 0, SRCCOPY);
			BlendImage.ReleaseDC();
		}
		else
		{
			ButtonImageStrip.BitBlt(pDC->GetSafeHdc(), rcButton.left, rcButton.top, w, h,
				nFrame * w, 0, SRCCOPY);
		}
	}
}

HBRUSH CSkinDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
	switch (nCtlColor)
	{
	case CTLCOLOR_BTN:
	case CTLCOLOR_DLG:
	case CTLCOLOR_STATIC:
	{
		// A control that colours itself keeps its colours: disabled and read-only edits ask
		// as static controls, and their own colours must win over the dialog's.
		LRESULT lResult = 0;
		if (pWnd != NULL && CWnd::ReflectLastMsg(pWnd->GetSafeHwnd(), &lResult))
			return reinterpret_cast<HBRUSH>(lResult);
		// Transparent text lets the returned brush show behind it. That brush is shared by the
		// skinned dialogs, so whoever receives it must not delete it.
		pDC->SetBkMode(TRANSPARENT);
		pDC->SetTextColor(m_SkinAttribute.m_crControlText);
		return static_cast<HBRUSH>(m_SkinAttribute.m_brBackGround.GetSafeHandle());
	}
	}
	return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CSkinDialog::OnEraseBkgnd(CDC* pDC)
{
	CRect rcClient;
	GetClientRect(&rcClient);
	// A minimized or empty dialog has nothing to paint.
	if (rcClient.IsRectEmpty()) return TRUE;

	CImage ImageBuffer;
	if (!ImageBuffer.Create(rcClient.Width(), rcClient.Height(), 32)) AfxThrowMemoryException();
	HDC hBufferDC = ImageBuffer.GetDC();
	if (hBufferDC == NULL)
	{
		ImageBuffer.Destroy();
		AfxThrowMemoryException();
	}
	CDC* pBufferDC = CDC::FromHandle(hBufferDC);
	DrawControlView(pBufferDC, rcClient.Width(), rcClient.Height());
	pDC->BitBlt(0, 0, rcClient.Width(), rcClient.Height(), pBufferDC, 0, 0, SRCCOPY);
	ImageBuffer.ReleaseDC();
	return TRUE;
}

void CSkinDialog::OnSize(UINT nType, int cx, int cy)
{
	CDialog::OnSize(nType, cx, cy);
	RectifyResource(cx, cy);
}

void CSkinDialog::OnTimer(UINT_PTR nIDEvent)
{
	if (nIDEvent != IDT_SKIN_FADE)
	{
		CDialog::OnTimer(nIDEvent);
		return;
	}

	// The hovered button climbs while the others sink. Moving from close at step 8 to maximize at
	// 0 gives 7 and 1 on the first tick and 0 and 8 on the eighth, where no step is in between and
	// the timer stops. That last tick still repaints, so the final frames appear.
	bool bStillFading = false;
	for (BYTE i = 0; i < BUTTON_COUNT; ++i)
	{
		if (i == m_cbHoverButton)
		{
			if (m_wFadeStep[i] < SKIN_FADE_STEPS) ++m_wFadeStep[i];
		}
		else if (m_wFadeStep[i] > 0)
		{
			--m_wFadeStep[i];
		}
		if (m_wFadeStep[i] > 0 && m_wFadeStep[i] < SKIN_FADE_STEPS) bStillFading = true;
	}
	if (!bStillFading)
	{
		m_bFadeActive = false;
		KillTimer(IDT_SKIN_FADE);
	}

	// Only the title buttons are repainted.
	CRect rcClient;
	GetClientRect(&rcClient);
	CClientDC ClientDC(this);
	DrawSystemButton(&ClientDC, rcClient.Width(), rcClient.Height());
}

void CSkinDialog::OnMouseMove(UINT nFlags, CPoint point)
{
	CDialog::OnMouseMove(nFlags, point);
	// While a button is held the hover is frozen, so no new fade starts before the press ends.
	if (m_cbPressButton != INVALID_BUTTON) return;

	BYTE cbButton = INVALID_BUTTON;
	for (BYTE i = 0; i < BUTTON_COUNT; ++i)
	{
		if ((m_cbButtonState[i] & BUTTON_SHOWN) && m_rcButton[i].PtInRect(point))
		{
			cbButton = i;
			break;
		}
	}
	if (cbButton == m_cbHoverButton) return;

	// A disabled button counts as no hover. The timer below is started even when the pointer has
	// left a button, since the old one has to fade out.
	m_cbHoverButton = INVALID_BUTTON;
	if (cbButton != INVALID_BUTTON && (m_cbButtonState[cbButton] & BUTTON_SHOWN) &&
		(m_cbButtonState[cbButton] & BUTTON_DISABLED) == 0)
		m_cbHoverButton = cbButton;

	if (!m_bFadeActive) SetTimer(IDT_SKIN_FADE, SKIN_FADE_ELAPSE, NULL);
	m_bFadeActive = true;
}

void CSkinDialog::OnLButtonDown(UINT nFlags, CPoint point)
{
	SetFocus();
	const UINT nHitTest = ControlHitTest(point);
	const BYTE cbButton = ButtonOfHitTest(nHitTest);
	if (m_cbPressButton == INVALID_BUTTON && cbButton != INVALID_BUTTON &&
		(m_cbButtonState[cbButton] & BUTTON_SHOWN) &&
		(m_cbButtonState[cbButton] & BUTTON_DISABLED) == 0)
	{
		m_cbPressButton = cbButton;
		// Capture brings the button release here even if the pointer has left the window by then;
		// without it the pressed look could stay.
		SetCapture();
		RedrawWindow(NULL, NULL, REDRAW_FLAGS);
		return;
	}
	if (!IsZoomed() && nHitTest == HTCAPTION)
	{
		// The system's move loop takes the point in screen coordinates.
		CPoint ptScreen = point;
		ClientToScreen(&ptScreen);
		// Starts the system's own window move, although the click landed in the client area. A
		// maximized dialog is left where it is.
		PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(ptScreen.x, ptScreen.y));
		return;
	}
	CDialog::OnLButtonDown(nFlags, point);
}

void CSkinDialog::OnLButtonUp(UINT nFlags, CPoint point)
{
	CDialog::OnLButtonUp(nFlags, point);
	if (m_cbPressButton == INVALID_BUTTON) return;

	ReleaseCapture();
	const BYTE cbPressed = m_cbPressButton;
	const UINT nHitTest = ControlHitTest(point);
	// The action needs the release on the same button as the press; sliding off cancels it.
	if (nHitTest == HTCLOSE && cbPressed == BUTTON_CLOSE)
	{
		// Posted, not sent: the handler still uses its members and repaints below, and a direct
		// close could destroy the dialog first.
		PostMessage(WM_CLOSE, 0, 0);
	}
	else if (nHitTest == HTMAXBUTTON && cbPressed == BUTTON_MAX)
	{
		ShowWindow(IsZoomed() ? SW_RESTORE : SW_SHOWMAXIMIZED);
	}
	else if (nHitTest == HTMINBUTTON && cbPressed == BUTTON_MIN)
	{
		ShowWindow(SW_MINIMIZE);
	}
	m_cbPressButton = INVALID_BUTTON;
	RedrawWindow(NULL, NULL, REDRAW_FLAGS);
}

int CSkinDialog::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
	return CDialog::OnCreate(lpCreateStruct);
}

void CSkinDialog::OnShowWindow(BOOL bShow, UINT nStatus)
{
	CDialog::OnShowWindow(bShow, nStatus);
}

void CSkinDialog::OnWindowPosChanged(WINDOWPOS* lpWndPos)
{
	CDialog::OnWindowPosChanged(lpWndPos);
}

LRESULT CSkinDialog::OnSetTextMessage(WPARAM wParam, LPARAM lParam)
{
	// The default handling has to store the text first, because the repaint reads the title back
	// with GetWindowText.
	const LRESULT lResult = Default();
	RedrawWindow(NULL, NULL, REDRAW_FLAGS);
	return lResult;
}
