// The skinned push button: set-up, sizing, owner drawing from the strip with the hover fade,
// and the mouse tracking that drives the fade.
#include "SkinButton.h"
#include "SkinRenderManager.h"
#include "SkinResourceManager.h"
#include "VeneerModule.h"
#include <PngImage.h>

// The library's hand cursor over buttons.
#define IDC_SKIN_HAND 2000

BEGIN_MESSAGE_MAP(CSkinButton, CButton)
	ON_WM_TIMER()
	ON_WM_CREATE()
	ON_WM_SETCURSOR()
	ON_WM_MOUSEMOVE()
	ON_WM_NCDESTROY()
	ON_WM_ERASEBKGND()
	ON_MESSAGE(WM_MOUSELEAVE, &CSkinButton::OnMouseLeave)
END_MESSAGE_MAP()

CSkinButton::CSkinButton()
	: m_bMouseOver(false), m_bTransparent(false), m_bRenderImage(false), m_wFadeStep(0),
	  m_crButtonText(RGB(0, 0, 0)), m_pszPngResource(NULL), m_pszResource(NULL),
	  m_hResInstance(NULL)
{
}

CSkinButton::~CSkinButton()
{
}

// ---------------------------------------------------------------------------------------------
// Images and colours

bool CSkinButton::SetButtonImage(UINT uBitmapID, HINSTANCE hInstance, bool bRenderImage,
	bool bTransparent)
{
	// The number is packed into a resource name, so that numbered and named resources share one
	// path; LOWORD is needed because such a name can carry only 16 bits.
	return SetButtonImage(MAKEINTRESOURCE(LOWORD(uBitmapID)), hInstance, bRenderImage,
		bTransparent);
}

bool CSkinButton::SetButtonImage(UINT uBitmapID, LPCTSTR pszPngResource, HINSTANCE hInstance,
	bool bRenderImage, bool bTransparent)
{
	return SetButtonImage(MAKEINTRESOURCE(LOWORD(uBitmapID)), pszPngResource, hInstance,
		bRenderImage, bTransparent);
}

bool CSkinButton::SetButtonImage(LPCTSTR pszResource, LPCTSTR pszPngResource,
	HINSTANCE hInstance, bool bRenderImage, bool bTransparent)
{
	// The overlay's name is stored before the call, because the shorter overload repaints at once
	// and that paint already reads it.
	m_pszPngResource = pszPngResource;
	return SetButtonImage(pszResource, hInstance, bRenderImage, bTransparent);
}

// Stores the source of the strip, not the strip itself: it is loaded again for each layout and
// each paint, so the module and the names must stay valid as long as the button uses them.
bool CSkinButton::SetButtonImage(LPCTSTR pszResource, HINSTANCE hInstance, bool bRenderImage,
	bool bTransparent)
{
	m_bRenderImage = bRenderImage;
	m_bTransparent = bTransparent;
	m_hResInstance = hInstance;
	m_pszResource = pszResource;

	// Before the window exists this does nothing; InitializeButton repeats the sizing once there
	// is one.
	if (m_hResInstance != NULL && m_pszResource != NULL) RectifyControl();
	RedrawButton();
	return true;
}

VOID CSkinButton::SetRenderImage(bool bRenderImage)
{
	m_bRenderImage = bRenderImage;
	RedrawButton();
}

VOID CSkinButton::SetButtonColor(COLORREF crButtonText)
{
	m_crButtonText = crButtonText;
	if (GetSafeHwnd() != NULL) Invalidate(FALSE);
}

VOID CSkinButton::RedrawButton()
{
	if (GetSafeHwnd() != NULL)
		RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW);
}

// ---------------------------------------------------------------------------------------------
// Set-up and size

void CSkinButton::PreSubclassWindow()
{
	// MFC calls this for a window that is subclassed and also while one is being created, where
	// OnCreate follows. InitializeButton can therefore run twice on the same window and must stay
	// repeatable.
	CButton::PreSubclassWindow();
	InitializeButton();
}

int CSkinButton::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
	if (CButton::OnCreate(lpCreateStruct) == -1) return -1;
	InitializeButton();
	return 0;
}

VOID CSkinButton::InitializeButton()
{
	// Only the type bits become owner-draw: OR-ing BS_OWNERDRAW into a type such as
	// BS_RADIOBUTTON would give a type that the system draws itself.
	const DWORD dwStyle = GetStyle() & 0xFFFF;
	// For BS_RADIOBUTTON, 4, plain OR-ing with BS_OWNERDRAW, 11, would give 15; clearing the type
	// bits first gives 11. The other low style bits, such as the text alignment, are kept.
	SendMessage(BM_SETSTYLE, (dwStyle & ~DWORD(BS_TYPEMASK)) | BS_OWNERDRAW, TRUE);

	RectifyControl();

	CSkinResourceManager* pResourceManager = CSkinResourceManager::GetInstance();
	HFONT hFont = NULL;
	if (pResourceManager != NULL)
		hFont = static_cast<HFONT>(pResourceManager->GetDefaultFont().GetSafeHandle());
	// A NULL font is valid here: the control then falls back to the system font.
	SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), TRUE);
}

// Gives the window the size of one frame of the strip, whatever size the dialog template or the
// caller chose, and cuts it to the frame's outline if a transparent custom strip is set.
VOID CSkinButton::RectifyControl()
{
	if (GetSafeHwnd() == NULL) return;

	const bool bCustom = (m_hResInstance != NULL && m_pszResource != NULL);
	CBitImage ImageButton;
	if (bCustom)
		ImageButton.LoadFromResource(m_hResInstance, m_pszResource);
	else
		ImageButton.LoadFromResource(VeneerModule(), MAKEINTRESOURCE(IDB_SKIN_BUTTON));

	// A strip that cannot be loaded keeps the window its size, so that the system push button
	// drawn in its place stays visible.
	if (ImageButton.IsNull()) return;

	const INT nWidth = ImageButton.GetWidth() / SKIN_STRIP_FRAMES;
	const INT nHeight = ImageButton.GetHeight();
	SetWindowPos(NULL, 0, 0, nWidth, nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

	if (bCustom && m_bTransparent)
	{
		// The window is one frame wide, so only the first frame's part of the strip shapes it.
		CRgn ButtonRgn;
		// After a successful SetWindowRgn the system owns the region. Detach keeps the CRgn
		// destructor from deleting a handle that the window still uses.
		if (ImageButton.CreateImageRegion(ButtonRgn, 0, 0, nWidth, nHeight, SKIN_TRANSPARENT_KEY))
			SetWindowRgn(static_cast<HRGN>(ButtonRgn.Detach()), TRUE);
	}
}

// ---------------------------------------------------------------------------------------------
// Drawing

bool CSkinButton::LoadButtonStrip(CBitImage& ImageButton)
{
	const bool bCustom = (m_hResInstance != NULL && m_pszResource != NULL);
	if (bCustom)
		ImageButton.LoadFromResource(m_hResInstance, m_pszResource);
	else
		ImageButton.LoadFromResource(VeneerModule(), MAKEINTRESOURCE(IDB_SKIN_BUTTON));
	if (ImageButton.IsNull()) return false;

	CSkinRenderManager* pRenderManager = CSkinRenderManager::GetInstance();
	// The recolouring comes before the PNG is drawn on, so that the overlay keeps its own colours.
	if (m_bRenderImage && pRenderManager != NULL) pRenderManager->RenderImage(ImageButton);

	if (bCustom && m_pszPngResource != NULL)
	{
		CPngImage ImagePng;
		// A PNG that fails to load is passed over: the strip alone is still a usable result.
		if (ImagePng.LoadImage(m_hResInstance, m_pszPngResource))
		{
			CDC* pImageDC = CDC::FromHandle(ImageButton.GetDC());
			ImagePng.DrawImage(pImageDC, 0, 0, ImageButton.GetWidth(), ImageButton.GetHeight(),
				0, 0);
			ImageButton.ReleaseDC();
		}
	}
	return true;
}

// Paints the button in one of three ways: a system push button if no strip loads, a blend of two
// frames while the fade runs, or a single frame of the strip at rest. The text goes on last in
// each of them.
void CSkinButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
	CRect rcClient;
	GetClientRect(&rcClient);
	if (rcClient.IsRectEmpty()) return;

	CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
	const UINT nItemState = lpDrawItemStruct->itemState;
	const bool bPushed = (nItemState & ODS_SELECTED) != 0;
	const bool bDisabled = (nItemState & ODS_DISABLED) != 0;

	CBitImage ImageButton;
	if (!LoadButtonStrip(ImageButton))
	{
		UINT nState = DFCS_BUTTONPUSH;
		if (bDisabled) nState |= DFCS_INACTIVE;
		else if (bPushed) nState |= DFCS_PUSHED;
		pDC->DrawFrameControl(&rcClient, DFC_BUTTON, nState);
		DrawButtonText(pDC, nItemState);
		return;
	}

	// The order sets the priority: disabled beats pressed, and pressed beats hover, so a held
	// button does not show its hover frame.
	INT nFrame = SKIN_FRAME_NORMAL;
	if (bDisabled) nFrame = SKIN_FRAME_DISABLED;
	else if (bPushed) nFrame = SKIN_FRAME_PRESSED;
	else if (m_bMouseOver) nFrame = SKIN_FRAME_HOVER;

	const INT nWidth = ImageButton.GetWidth() / SKIN_STRIP_FRAMES;
	const INT nHeight = ImageButton.GetHeight();
	const INT cx = rcClient.Width(), cy = rcClient.Height();
	const bool bFrameSize = (cx == nWidth && cy == nHeight);

	// At step 0 without the mouse, or at the last step with it, the fade is over and the plain
	// frame is drawn. Disabled and pushed buttons skip the blend and change at once.
	const bool bFading = !bDisabled && !bPushed &&
		((m_bMouseOver && m_wFadeStep < SKIN_FADE_STEPS) || (!m_bMouseOver && m_wFadeStep > 0));

	if (bFading)
	{
		// The normal frame with the hover frame over it at the step's alpha, and the text, made
		// off screen and put on the target at once.
		CBitImage ImageBuffer;
		HDC hBufferDC = NULL;
		if (ImageBuffer.Create(cx, cy, 32)) hBufferDC = ImageBuffer.GetDC();
		if (hBufferDC == NULL) AfxThrowMemoryException();

		CDC* pBufferDC = CDC::FromHandle(hBufferDC);
		pBufferDC->SetBkMode(TRANSPARENT);
		// A new memory DC starts with the system font, so the target's font is borrowed for the
		// text; it is selected out again before the buffer is released.
		HGDIOBJ hOldFont = ::SelectObject(hBufferDC, ::GetCurrentObject(pDC->GetSafeHdc(), OBJ_FONT));

		if (m_wFadeStep < SKIN_FADE_STEPS)
		{
			if (bFrameSize)
				ImageButton.BitBlt(hBufferDC, 0, 0, cx, cy, SKIN_FRAME_NORMAL * nWidth, 0);
			else
				ImageButton.StretchBlt(hBufferDC, 0, 0, cx, cy, SKIN_FRAME_NORMAL * nWidth, 0,
					nWidth, nHeight);
		}
		if (m_wFadeStep > 0)
		{
			// Multiplying before dividing keeps the fraction that integer division would lose: if
			// there were 10 steps, step 3 would give 765 / 10 = 76, and the last step gives 255,
			// fully opaque.
			const BYTE cbAlpha = static_cast<BYTE>(m_wFadeStep * 255 / SKIN_FADE_STEPS);
			if (m_bTransparent)
				ImageButton.BlendDrawImage(pBufferDC, 0, 0, cx, cy, SKIN_FRAME_HOVER * nWidth, 0,
					nWidth, nHeight, SKIN_TRANSPARENT_KEY, cbAlpha);
			else
				ImageButton.AlphaDrawImage(pBufferDC, 0, 0, cx, cy, SKIN_FRAME_HOVER * nWidth, 0,
					nWidth, nHeight, cbAlpha);
		}

		DrawButtonText(pBufferDC, nItemState);
		::SelectObject(hBufferDC, hOldFont);

		if (m_bTransparent)
			ImageBuffer.TransDrawImage(pDC, 0, 0, SKIN_TRANSPARENT_KEY);
		else
			ImageBuffer.BitBlt(pDC->GetSafeHdc(), 0, 0);
		ImageBuffer.ReleaseDC();
		return;
	}

	if (m_bTransparent)
		ImageButton.TransDrawImage(pDC, 0, 0, cx, cy, nFrame * nWidth, 0, nWidth, nHeight,
			SKIN_TRANSPARENT_KEY);
	else if (bFrameSize)
		ImageButton.BitBlt(pDC->GetSafeHdc(), 0, 0, cx, cy, nFrame * nWidth, 0);
	else
		ImageButton.StretchBlt(pDC->GetSafeHdc(), 0, 0, cx, cy, nFrame * nWidth, 0, nWidth,
			nHeight);
	DrawButtonText(pDC, nItemState);
}

VOID CSkinButton::DrawButtonText(CDC* pDC, UINT nItemState)
{
	CString strText;
	GetWindowText(strText);
	if (strText.IsEmpty()) return;

	pDC->SetBkMode(TRANSPARENT);
	pDC->SetTextColor((nItemState & ODS_DISABLED) ? ::GetSysColor(COLOR_GRAYTEXT) : m_crButtonText);

	CRect rcText;
	GetClientRect(&rcText);
	// DT_VCENTER centres between top and bottom, so moving the top from 1 to 3 lowers the text by
	// one pixel when pressed: in a height of 30 its centre goes from 15.5 to 16.5.
	rcText.top += (nItemState & ODS_SELECTED) ? 3 : 1;
	pDC->DrawText(strText, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
}

// ---------------------------------------------------------------------------------------------
// Messages

void CSkinButton::OnMouseMove(UINT nFlags, CPoint point)
{
	CButton::OnMouseMove(nFlags, point);
	// Only the first move after entering gets past this line; the flag stays set until
	// OnMouseLeave clears it.
	if (m_bMouseOver) return;

	m_bMouseOver = true;
	Invalidate(FALSE);

	// The system posts WM_MOUSELEAVE only on request, and one request covers one leave, so it is
	// made anew on each entry.
	TRACKMOUSEEVENT TrackMouseEvent = { sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0 };
	::TrackMouseEvent(&TrackMouseEvent);

	// Setting a timer whose id is already running just restarts it, so entering again during a
	// fade-out turns the fade round from its present step.
	if (m_wFadeStep < SKIN_FADE_STEPS) SetTimer(IDT_SKIN_FADE, SKIN_FADE_ELAPSE, NULL);
}

LRESULT CSkinButton::OnMouseLeave(WPARAM wParam, LPARAM lParam)
{
	m_bMouseOver = false;
	// At step 0 nothing has faded in yet, so there is nothing to take back and no timer is needed.
	if (m_wFadeStep > 0) SetTimer(IDT_SKIN_FADE, SKIN_FADE_ELAPSE, NULL);
	Invalidate(FALSE);
	return 0;
}

void CSkinButton::OnTimer(UINT_PTR nIDEvent)
{
	if (nIDEvent != IDT_SKIN_FADE)
	{
		CButton::OnTimer(nIDEvent);
		return;
	}

	if (m_bMouseOver)
	{
		if (m_wFadeStep < SKIN_FADE_STEPS) m_wFadeStep++;
	}
	else
	{
		if (m_wFadeStep > 0) m_wFadeStep--;
	}
	// Both ends of the fade stop the timer; OnMouseMove and OnMouseLeave start it again when the
	// direction changes.
	if (m_wFadeStep == 0 || m_wFadeStep == SKIN_FADE_STEPS) KillTimer(IDT_SKIN_FADE);
	Invalidate(FALSE);
}

BOOL CSkinButton::OnEraseBkgnd(CDC* pDC)
{
	// Claiming the background as erased keeps the system from clearing it before DrawItem paints,
	// which would flicker during the fade.
	return TRUE;
}

BOOL CSkinButton::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
	::SetCursor(::LoadCursor(VeneerModule(), MAKEINTRESOURCE(IDC_SKIN_HAND)));
	return TRUE;
}

void CSkinButton::OnNcDestroy()
{
	// The hover state ends with the window. The strip and its recolouring flag stay as the
	// caller set them, so that a window created again (a dialog shown twice) looks the same.
	m_bMouseOver = false;
	m_wFadeStep = 0;
	// The base class comes last: it ends in PostNcDestroy, where a derived class may delete the
	// object, so no member may be touched after it.
	CButton::OnNcDestroy();
}
