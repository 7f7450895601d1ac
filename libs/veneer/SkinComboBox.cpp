// The skinned combo box: the layout of its drop button and edit, its flat painting, the hover
// poll of the drop button, the opening and closing of the drop list, and the drop list's
// border and items.
#include "SkinComboBox.h"
#include "SkinDialog.h"
#include "SkinResourceManager.h"
#include "VeneerModule.h"

// The inner edit of an editable combo box: its left edge and its height.
#define COMBO_EDIT_LEFT     6
// The height is fixed and does not follow the font; RectifyControl centres the edit by it.
#define COMBO_EDIT_HEIGHT   12
// The gap between the inner edit and the drop button.
#define COMBO_EDIT_GAP      2
// The hover poll of the drop button.
#define COMBO_HOVER_ELAPSE  10

// The selected item of the drop list.
#define COMBO_LIST_SELECT_BACK  RGB(10, 36, 106)

BEGIN_MESSAGE_MAP(CSkinComboBoxList, CListBox)
	ON_WM_NCPAINT()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CSkinComboBox, CComboBox)
	ON_WM_SIZE()
	ON_WM_PAINT()
	ON_WM_TIMER()
	ON_WM_CREATE()
	ON_WM_KILLFOCUS()
	ON_WM_MOUSEMOVE()
	ON_WM_ERASEBKGND()
	ON_WM_LBUTTONDOWN()
	_AFX_ON_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDown)
	ON_CONTROL_REFLECT(CBN_CLOSEUP, &CSkinComboBox::OnCbnCloseup)
END_MESSAGE_MAP()

// ---------------------------------------------------------------------------------------------
// CSkinComboBoxList

CSkinComboBoxList::CSkinComboBoxList()
{
}

CSkinComboBoxList::~CSkinComboBoxList()
{
}

// The system draws the non-client area first, scroll bar included, and the skin's border then goes
// over its outer edge.
void CSkinComboBoxList::OnNcPaint()
{
	Default();

	CRect rcWindow;
	GetWindowRect(&rcWindow);
	// A window DC has its origin at the window's top left corner, so the screen rectangle is moved
	// to start at 0, 0.
	rcWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
	CWindowDC WindowDC(this);
	const COLORREF crBorder = CSkinComboBox::m_SkinAttribute.m_crBorderNormal;
	WindowDC.Draw3dRect(&rcWindow, crBorder, crBorder);
}

// Composes the item off screen and copies it in one go, so that moving the selection does not
// flicker. If the buffer cannot be made, the item is left undrawn.
void CSkinComboBoxList::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
	const CRect rcItem(lpDrawItemStruct->rcItem);
	if (rcItem.IsRectEmpty()) return;

	CBitImage ImageBuffer;
	HDC hBufferDC = NULL;
	if (ImageBuffer.Create(rcItem.Width(), rcItem.Height(), 32)) hBufferDC = ImageBuffer.GetDC();
	if (hBufferDC == NULL) return;
	CDC* pBufferDC = CDC::FromHandle(hBufferDC);

	HGDIOBJ hOldFont = NULL;
	CSkinResourceManager* pResourceManager = CSkinResourceManager::GetInstance();
	if (pResourceManager != NULL && pResourceManager->GetDefaultFont().GetSafeHandle() != NULL)
		hOldFont = ::SelectObject(hBufferDC, pResourceManager->GetDefaultFont().GetSafeHandle());

	const bool bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
	pBufferDC->FillSolidRect(0, 0, rcItem.Width(), rcItem.Height(),
		bSelected ? COMBO_LIST_SELECT_BACK : RGB(255, 255, 255));
	pBufferDC->SetTextColor(bSelected ? RGB(255, 255, 255) : RGB(0, 0, 0));
	pBufferDC->SetBkMode(TRANSPARENT);

	CString strText;
	// An item number of -1 stands for an empty list; the text then stays empty and only the
	// background is painted.
	if (lpDrawItemStruct->itemID != UINT(-1) && int(lpDrawItemStruct->itemID) < GetCount())
		GetText(int(lpDrawItemStruct->itemID), strText);
	CRect rcText(4, 0, rcItem.Width() - 8, rcItem.Height());
	pBufferDC->DrawText(strText, &rcText, DT_SINGLELINE | DT_VCENTER);

	// The borrowed font must be out of the DC before the buffer is released; it belongs to the
	// resource manager and is not deleted here.
	if (hOldFont != NULL) ::SelectObject(hBufferDC, hOldFont);
	ImageBuffer.BitBlt(lpDrawItemStruct->hDC, rcItem.left, rcItem.top);
	ImageBuffer.ReleaseDC();
}

// ---------------------------------------------------------------------------------------------
// CSkinComboBox: construction and settings

CSkinComboBox::CSkinComboBox()
	: m_bHoverButton(false), m_bDrawBorder(true), m_bRenderImage(false), m_rcDropButton(0, 0, 0, 0),
	  m_uButtonImage(0), m_hResInstance(NULL)
{
}

CSkinComboBox::~CSkinComboBox()
{
	// The combo goes first while it still has its children, so that the edit and the list are
	// never destroyed under a living combo box.
	if (GetSafeHwnd() != NULL) DestroyWindow();
}

// Without a window only the image's source is remembered and the height in size is not kept. With
// one, the new height is applied first, because the layout that follows centres the button in it.
VOID CSkinComboBox::SetButtonImage(HINSTANCE hInstance, UINT uBitmapID, CSize& size)
{
	m_hResInstance = hInstance;
	m_uButtonImage = uBitmapID;
	if (GetSafeHwnd() == NULL) return;

	// Item -1 means the selection field, so this changes the height of the closed combo box and
	// not that of the list's rows.
	SetItemHeight(-1, size.cy);
	RectifyFromClient();
	RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

VOID CSkinComboBox::SetHeight(INT nHeight)
{
	if (GetSafeHwnd() == NULL) return;
	SetItemHeight(-1, LOWORD(nHeight));
	RectifyFromClient();
	RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Without the border the edge is still painted, in the enabled background colour; see
// DrawControlView.
VOID CSkinComboBox::SetDrawBorad(bool bDrawBorder)
{
	m_bDrawBorder = bDrawBorder;
	if (GetSafeHwnd() != NULL) Invalidate(FALSE);
}

VOID CSkinComboBox::SetRenderImage(bool bRenderImage)
{
	m_bRenderImage = bRenderImage;
	if (GetSafeHwnd() != NULL) Invalidate(FALSE);
}

VOID CSkinComboBox::RedrawDropButton()
{
	if (GetSafeHwnd() != NULL)
		RedrawWindow(&m_rcDropButton, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CSkinComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
	lpMeasureItemStruct->itemWidth = 0;
	// The rows of the list take the height of the selection field.
	lpMeasureItemStruct->itemHeight = GetItemHeight(-1);
}

// ---------------------------------------------------------------------------------------------
// Set-up and layout

void CSkinComboBox::PreSubclassWindow()
{
	CComboBox::PreSubclassWindow();
	Initialization();
	RectifyFromClient();
}

int CSkinComboBox::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
	if (CComboBox::OnCreate(lpCreateStruct) == -1) return -1;
	Initialization();
	RectifyFromClient();
	return 0;
}

// Attaches the skinned classes to the combo's own edit and list. It can run twice for a created
// window, from PreSubclassWindow and from OnCreate; the checks for an existing handle keep a child
// from being subclassed a second time.
VOID CSkinComboBox::Initialization()
{
	m_bHoverButton = false;

	COMBOBOXINFO ComboBoxInfo = {};
	ComboBoxInfo.cbSize = sizeof(ComboBoxInfo);
	if (!GetComboBoxInfo(&ComboBoxInfo)) return;

	// A drop-down list reports itself (or nothing) as its edit.
	if (ComboBoxInfo.hwndItem != NULL && ComboBoxInfo.hwndItem != m_hWnd &&
		m_SkinComboEdit.GetSafeHwnd() == NULL)
		m_SkinComboEdit.SubclassWindow(ComboBoxInfo.hwndItem);
	if (ComboBoxInfo.hwndList != NULL && m_SkinComboList.GetSafeHwnd() == NULL)
		m_SkinComboList.SubclassWindow(ComboBoxInfo.hwndList);
}

// The custom strip needs both a module and an id; otherwise the library's own is loaded. On false
// the callers carry on without a button: the layout gives it no size and the painting leaves it
// out.
bool CSkinComboBox::LoadButtonStrip(CBitImage& ImageButton)
{
	if (m_hResInstance != NULL && m_uButtonImage != 0)
		ImageButton.LoadFromResource(m_hResInstance, m_uButtonImage);
	else
		ImageButton.LoadFromResource(VeneerModule(), UINT(IDB_SKIN_COMBO_BUTTON));
	return !ImageButton.IsNull();
}

VOID CSkinComboBox::RectifyFromClient()
{
	if (GetSafeHwnd() == NULL) return;
	CRect rcClient;
	GetClientRect(&rcClient);
	RectifyControl(rcClient.Width(), rcClient.Height());
}

VOID CSkinComboBox::RectifyControl(INT nWidth, INT nHeight)
{
	if (GetSafeHwnd() == NULL) return;

	// The layout always follows the client rectangle as it is now.
	CRect rcClient;
	GetClientRect(&rcClient);
	const INT nClientHeight = rcClient.Height();

	CBitImage ImageButton;
	INT nButtonWidth = 0, nButtonHeight = 0;
	if (LoadButtonStrip(ImageButton))
	{
		nButtonWidth = ImageButton.GetWidth() / SKIN_STRIP_FRAMES;
		nButtonHeight = ImageButton.GetHeight();
	}

	// As far from the right edge as from the top, centred vertically.
	const INT nMargin = (nClientHeight - nButtonHeight) / 2;
	// For a client area of 120 x 24 and a frame of 16 x 16 the margin is 4, and the button covers
	// 100 to 116 across and 4 to 20 down. With no strip loaded the rectangle is empty and lies
	// half the height from the right edge.
	m_rcDropButton.SetRect(rcClient.right - nMargin - nButtonWidth, rcClient.top + nMargin,
		rcClient.right - nMargin, rcClient.top + nMargin + nButtonHeight);

	// The inner edit runs from its left edge to just before the drop button, so that it shows
	// what the user types.
	if (m_SkinComboEdit.GetSafeHwnd() != NULL)
	{
		// With the button's left edge at 100 the edit gets 100 - 2 - 6 = 92 pixels, from 6 to 98.
		// In a very narrow combo box the result would be negative, so it is held at 0.
		INT nEditWidth = m_rcDropButton.left - COMBO_EDIT_GAP - COMBO_EDIT_LEFT;
		if (nEditWidth < 0) nEditWidth = 0;
		m_SkinComboEdit.SetWindowPos(NULL, COMBO_EDIT_LEFT, (nClientHeight - COMBO_EDIT_HEIGHT) / 2,
			nEditWidth, COMBO_EDIT_HEIGHT, SWP_NOZORDER | SWP_NOACTIVATE);
	}
}

bool CSkinComboBox::VerdictOverButton(CPoint MousePoint)
{
	CRect rcClient;
	GetClientRect(&rcClient);
	// The types are 1 for CBS_SIMPLE, 2 for CBS_DROPDOWN and 3 for CBS_DROPDOWNLIST, so the low
	// bit is set for a drop-down list and clear for an editable drop-down. In the former the whole
	// client area acts as the button, in the latter just the button's rectangle.
	if (rcClient.PtInRect(MousePoint) && (GetStyle() & 0x0001) != 0) return true;
	return m_rcDropButton.PtInRect(MousePoint) != FALSE;
}

// ---------------------------------------------------------------------------------------------
// Painting

void CSkinComboBox::OnPaint()
{
	// The paint DC also validates the update region; without it WM_PAINT would keep coming back.
	CPaintDC PaintDC(this);
	DrawControlView(&PaintDC);
}

// Paints from the back to the front: background, text, border, button. The order matters because
// the fills reach under the border and the button and would cover them.
VOID CSkinComboBox::DrawControlView(CDC* pDC)
{
	CRect rcClient;
	GetClientRect(&rcClient);
	const INT nWidth = rcClient.Width(), nHeight = rcClient.Height();

	CBitImage ImageButton;
	const bool bButton = LoadButtonStrip(ImageButton);
	CSkinRenderManager* pRenderManager = CSkinRenderManager::GetInstance();
	// This recolours the copy loaded for this paint, so the effect does not build up from one
	// paint to the next.
	if (bButton && m_bRenderImage && pRenderManager != NULL)
		pRenderManager->RenderImage(ImageButton);

	const bool bEnable = IsWindowEnabled() != FALSE;
	const bool bDropped = GetDroppedState() != FALSE;
	const DWORD dwType = GetStyle() & 0x000F;

	if (dwType == CBS_DROPDOWN || GetCurSel() == CB_ERR)
	{
		pDC->FillSolidRect(1, 1, nWidth - 2, nHeight - 2,
			bEnable ? m_SkinAttribute.m_crEnableBack : CSkinDialog::m_SkinAttribute.m_crBackGround);
	}

	if (dwType == CBS_DROPDOWNLIST)
	{
		const bool bFocus = (::GetFocus() == m_hWnd);
		pDC->FillSolidRect(0, 0, nWidth, bFocus ? nHeight - 2 : nHeight,
			m_SkinAttribute.m_crEnableBack);

		// A drop-down list has no edit to show the selection, so its text is drawn here; in an
		// editable combo box the inner edit shows it.
		CString strText;
		GetWindowText(strText);
		HGDIOBJ hOldFont = NULL;
		// The paint DC comes with the system font, so the control's own font is asked for; the
		// answer is NULL if none was set.
		HFONT hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
		if (hFont != NULL) hOldFont = pDC->SelectObject(hFont);
		pDC->SetBkMode(TRANSPARENT);
		CRect rcText(rcClient);
		rcText.left += 4;
		pDC->DrawText(strText, &rcText, DT_SINGLELINE | DT_VCENTER);
		if (hOldFont != NULL) pDC->SelectObject(hOldFont);
	}

	// This colour stays in use when the border is switched off, so the edge blends into the
	// enabled background.
	COLORREF crBorder = m_SkinAttribute.m_crEnableBack;
	if (m_bDrawBorder)
	{
		if (!bEnable)
			crBorder = m_SkinAttribute.m_crBorderDisable;
		else if (m_bRenderImage && pRenderManager != NULL)
			crBorder = pRenderManager->RenderColor(0.77, 0.65);
		else
			crBorder = m_SkinAttribute.m_crBorderNormal;
	}
	pDC->Draw3dRect(0, 0, nWidth, nHeight, crBorder, crBorder);

	if (bButton)
	{
		// An open list shows the pressed frame, ahead of hover, and a disabled combo box shows
		// neither.
		INT nFrame = SKIN_FRAME_NORMAL;
		if (!bEnable) nFrame = SKIN_FRAME_DISABLED;
		else if (bDropped) nFrame = SKIN_FRAME_PRESSED;
		else if (m_bHoverButton) nFrame = SKIN_FRAME_HOVER;
		const INT nFrameWidth = ImageButton.GetWidth() / SKIN_STRIP_FRAMES;
		// The frame is copied without scaling, so m_rcDropButton must have been laid out for this
		// same strip. A change of strip therefore needs RectifyFromClient before the next paint,
		// as in SetButtonImage.
		ImageButton.BitBlt(pDC->GetSafeHdc(), m_rcDropButton.left, m_rcDropButton.top,
			m_rcDropButton.Width(), m_rcDropButton.Height(), nFrame * nFrameWidth, 0);
	}
}

BOOL CSkinComboBox::OnEraseBkgnd(CDC* pDC)
{
	return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Mouse, focus and size

void CSkinComboBox::OnMouseMove(UINT nFlags, CPoint point)
{
	CComboBox::OnMouseMove(nFlags, point);
	// While the hover state is on, moves are ignored here; its end is found by OnTimer.
	if (m_bHoverButton) return;

	m_bHoverButton = VerdictOverButton(point);
	if (m_bHoverButton)
	{
		RedrawDropButton();
		SetTimer(IDT_SKIN_FADE, COMBO_HOVER_ELAPSE, NULL);
	}
}

void CSkinComboBox::OnTimer(UINT_PTR nIDEvent)
{
	if (nIDEvent != IDT_SKIN_FADE)
	{
		CComboBox::OnTimer(nIDEvent);
		return;
	}

	if (m_bHoverButton)
	{
		// The cursor is polled because no mouse moves arrive once it is over the inner edit or
		// outside the window. The poll ends itself when the hover state is off.
		CPoint MousePoint;
		::GetCursorPos(&MousePoint);
		ScreenToClient(&MousePoint);
		if (!VerdictOverButton(MousePoint))
		{
			m_bHoverButton = false;
			RedrawDropButton();
		}
	}
	if (!m_bHoverButton) KillTimer(IDT_SKIN_FADE);
}

void CSkinComboBox::OnLButtonDown(UINT nFlags, CPoint point)
{
	// The drop list is opened and closed here; the message never reaches the system's combo.
	SetFocus();
	// WM_LBUTTONDBLCLK is mapped to this handler too, so the second of two quick clicks also
	// toggles the list. In an editable combo box a click beside the button only sets the focus.
	if (VerdictOverButton(point))
	{
		ShowDropDown(GetDroppedState() ? FALSE : TRUE);
		// The button is repainted at once because its frame depends on whether the list is open.
		RedrawDropButton();
	}
}

void CSkinComboBox::OnKillFocus(CWnd* pNewWnd)
{
	CComboBox::OnKillFocus(pNewWnd);
	// The painting of a drop-down list depends on the focus, so losing it calls for a repaint.
	Invalidate(FALSE);
}

void CSkinComboBox::OnCbnCloseup()
{
	// The list has closed, so the pressed frame must give way to the normal or hover one. Since
	// the notification is handled here by plain reflection, MFC does not pass it on to the parent.
	Invalidate(FALSE);
}

void CSkinComboBox::OnSize(UINT nType, int cx, int cy)
{
	CComboBox::OnSize(nType, cx, cy);
	// The button hangs on the right edge and the edit fills the space up to it, so both must be
	// placed again after each change of size.
	RectifyControl(cx, cy);
}
