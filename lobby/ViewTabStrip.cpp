/*
 * Draws a row of equal-width tabs, one for each page window, and keeps at most one page shown.
 * Inserting a tab, or releasing the button over the tab it was pressed on, leads to
 * ActiveViewItem, which hides the old page, places the new one in the stored rectangle and tells
 * the event sink. The active, hover and pressed states are indexes into the tab array, so deleting
 * a tab must correct them. All drawing happens in OnEraseBkgnd, and the mouse handlers find a tab
 * by dividing x by the tab width.
 */
#include "ViewTabStrip.h"
#include <SkinResourceManager.h>
#include <BitImage.h>

CWndViewItemCtrl* CWndViewItemCtrl::m_pWndViewItemCtrl = NULL;

BEGIN_MESSAGE_MAP(CWndViewItemCtrl, CWnd)
	ON_WM_ERASEBKGND()
	ON_WM_MOUSEMOVE()
	ON_MESSAGE(WM_MOUSELEAVE, &CWndViewItemCtrl::OnMouseLeave)
	ON_WM_LBUTTONDOWN()
	ON_WM_LBUTTONUP()
	ON_WM_LBUTTONDBLCLK()
	ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CWndViewItemCtrl::CWndViewItemCtrl()
	: m_bMouseTracking(FALSE), m_wPressedItem(INVALID_VIEW_INDEX), m_wHoverItem(INVALID_VIEW_INDEX),
	  m_wActiveItem(INVALID_VIEW_INDEX), m_pImageList(NULL), m_nTabWidth(0), m_nTabHeight(0),
	  m_rcViewItem(0, 0, 0, 0), m_pIViewItemEvent(NULL)
{
	m_TabColor.H = 0;
	m_TabColor.S = 0.0;
	m_TabColor.B = 0.0;
	// The tab size and the joint line's colour come from the tab bitmap: the pixel at the
	// bottom of the active row's first column.
	HBITMAP hBitmap = (HBITMAP)::LoadImageW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDB_VIEW_ITEM_TABS),
		IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
	if (hBitmap != NULL)
	{
		BITMAP bm;
		::GetObjectW(hBitmap, sizeof(bm), &bm);
		// The bitmap holds three columns (normal, pressed, hover) and two rows (inactive, active).
		// A 300 by 60 bitmap gives tabs of 100 by 30. If loading fails both sizes stay 0, and the
		// mouse handlers then find no tab.
		m_nTabWidth = bm.bmWidth / 3;
		m_nTabHeight = bm.bmHeight / 2;
		HDC hDC = ::CreateCompatibleDC(NULL);
		HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
		COLORREF crPixel = ::GetPixel(hDC, 2, m_nTabHeight * 2 - 1);
		::SelectObject(hDC, hOld);
		::DeleteDC(hDC);
		::DeleteObject(hBitmap);
		if (CSkinRenderManager::GetInstance() != NULL)
			m_TabColor = CSkinRenderManager::GetInstance()->RGBToHSB(crPixel);
	}
	// The first strip made becomes the shared instance; later ones leave it alone, and the
	// destructor clears it only for that same strip.
	if (m_pWndViewItemCtrl == NULL) m_pWndViewItemCtrl = this;
}

CWndViewItemCtrl::~CWndViewItemCtrl()
{
	// Only the tab records are owned here; the page windows are not destroyed.
	for (INT_PTR i = 0; i < m_ViewItemArray.GetCount(); i++) delete m_ViewItemArray[i];
	m_ViewItemArray.RemoveAll();
	if (m_pWndViewItemCtrl == this) m_pWndViewItemCtrl = NULL;
}

BOOL CWndViewItemCtrl::CreateStrip(DWORD dwStyle, CWnd* pParentWnd, UINT nID)
{
	// Without CS_DBLCLKS the window would get no double-click messages, and OnLButtonDblClk would
	// not run.
	return CWnd::Create(AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorW(NULL, IDC_ARROW)), NULL, dwStyle,
		CRect(0, 0, 0, 0), pParentWnd, nID);
}

CWnd* CWndViewItemCtrl::GetItemView(INT_PTR nIndex) const
{
	if (nIndex < 0 || nIndex >= m_ViewItemArray.GetCount()) return NULL;
	return m_ViewItemArray[nIndex]->pItemView;
}

INT CWndViewItemCtrl::FindViewItem(CWnd* pItemView) const
{
	for (INT_PTR i = 0; i < m_ViewItemArray.GetCount(); i++)
		if (m_ViewItemArray[i]->pItemView == pItemView) return (INT)i;
	return -1;
}

VOID CWndViewItemCtrl::ResizeStrip()
{
	if (GetSafeHwnd() == NULL) return;
	// The strip is as wide as its tabs, so three tabs of 100 give 300 and an empty strip gets
	// width 0. The position stays as the owner set it.
	SetWindowPos(NULL, 0, 0, (INT)m_ViewItemArray.GetCount() * m_nTabWidth, m_nTabHeight,
		SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CWndViewItemCtrl::InsertViewItem(CWnd* pItemView, LPCTSTR pszTitle, WORD wImageIndex)
{
	// The page pointer is the key by which tabs are found, so a page can be held only once.
	if (pItemView == NULL || FindViewItem(pItemView) >= 0) return false;
	tagViewItemInfo* pInfo = new (std::nothrow) tagViewItemInfo;
	if (pInfo == NULL) return false;
	ZeroMemory(pInfo, sizeof(*pInfo));
	pInfo->pItemView = pItemView;
	// At most 31 characters and the terminator are kept; a longer title is cut.
	lstrcpynW(pInfo->szItemTitle, pszTitle != NULL ? pszTitle : L"", 32);
	pInfo->wImageIndex = wImageIndex;
	m_ViewItemArray.Add(pInfo);
	ResizeStrip();
	// A new tab becomes active at once, so the sink also gets its event on insertion.
	ActiveViewItem(pItemView);
	return true;
}

bool CWndViewItemCtrl::DeleteViewItem(CWnd* pItemView)
{
	INT nIndex = FindViewItem(pItemView);
	if (nIndex < 0) return false;
	delete m_ViewItemArray[nIndex];
	m_ViewItemArray.RemoveAt(nIndex);
	// Indexes behind the removed tab move down by one: with tab 3 active, deleting tab 1 makes it
	// tab 2. Deleting the active tab leaves none active; no neighbour is chosen here, so the
	// caller must activate one.
	if (m_wActiveItem != INVALID_VIEW_INDEX)
	{
		if (m_wActiveItem == nIndex) m_wActiveItem = INVALID_VIEW_INDEX;
		else if (m_wActiveItem > nIndex) m_wActiveItem--;
	}
	if (m_wHoverItem != INVALID_VIEW_INDEX && m_wHoverItem >= m_ViewItemArray.GetCount())
		m_wHoverItem = INVALID_VIEW_INDEX;
	// A press in progress is dropped, so the coming button release activates nothing.
	m_wPressedItem = INVALID_VIEW_INDEX;
	ResizeStrip();
	if (GetSafeHwnd() != NULL) Invalidate(TRUE);
	return true;
}

bool CWndViewItemCtrl::ActiveViewItem(CWnd* pItemView)
{
	INT nIndex = FindViewItem(pItemView);
	// An unknown page and the page already active both return false, with no event sent.
	if (nIndex < 0 || nIndex == m_wActiveItem) return false;
	if (m_wActiveItem != INVALID_VIEW_INDEX)
	{
		CWnd* pOld = m_ViewItemArray[m_wActiveItem]->pItemView;
		if (pOld->GetSafeHwnd() != NULL) pOld->ShowWindow(SW_HIDE);
	}
	if (pItemView->GetSafeHwnd() != NULL)
	{
		// Pages get the current rectangle here because SetViewItemRect moves just the active one;
		// a hidden page may still have an older size.
		pItemView->SetWindowPos(NULL, m_rcViewItem.left, m_rcViewItem.top, m_rcViewItem.Width(),
			m_rcViewItem.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
		pItemView->Invalidate(TRUE);
	}
	m_wActiveItem = (WORD)nIndex;
	if (GetSafeHwnd() != NULL)
	{
		Invalidate(TRUE);
		// The strip is repainted before the sink is called, so the new tab shows even if the
		// sink's work takes long.
		UpdateWindow();
	}
	if (m_pIViewItemEvent != NULL) m_pIViewItemEvent->OnViewItemEvent(m_wActiveItem, pItemView);
	ResizeStrip();
	return true;
}

VOID CWndViewItemCtrl::SetViewItemRect(INT nXPos, INT nYPos, INT nWidth, INT nHeight)
{
	// The rectangle is stored even with no active page, for the next activation.
	m_rcViewItem.SetRect(nXPos, nYPos, nXPos + nWidth, nYPos + nHeight);
	if (m_wActiveItem == INVALID_VIEW_INDEX) return;
	CWnd* pView = m_ViewItemArray[m_wActiveItem]->pItemView;
	if (pView->GetSafeHwnd() == NULL) return;
	pView->SetWindowPos(NULL, nXPos, nYPos, nWidth, nHeight,
		SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS | SWP_DEFERERASE);
}

VOID CWndViewItemCtrl::GetViewItemSize(CSize& ResultSize)
{
	ResultSize.cx = (LONG)m_ViewItemArray.GetCount() * m_nTabWidth;
	ResultSize.cy = m_nTabHeight;
}

VOID CWndViewItemCtrl::DrawActiveMark(CWnd* pItemView, CDC* pDC)
{
	if (m_wActiveItem == INVALID_VIEW_INDEX || pDC == NULL) return;
	// A page calls this with its own device context; the mark is drawn only for the active page.
	// With tab 2 active and a width of 100 it starts at x 210 and is 98 wide.
	if (m_ViewItemArray[m_wActiveItem]->pItemView != pItemView) return;
	CSkinRenderManager* pRender = CSkinRenderManager::GetInstance();
	if (pRender == NULL) return;
	pDC->FillSolidRect(m_wActiveItem * m_nTabWidth + 10, 0, m_nTabWidth - 2, 1,
		pRender->RenderColor(m_TabColor.S, m_TabColor.B));
}

BOOL CWndViewItemCtrl::OnEraseBkgnd(CDC* pDC)
{
	CRect rcClient;
	GetClientRect(&rcClient);
	if (rcClient.IsRectEmpty()) return TRUE;
	// The tabs are composed in a memory bitmap and copied in one step, which avoids flicker. Since
	// drawing is done in the erase message, state changes must call Invalidate with TRUE.
	CDC dcBuffer;
	dcBuffer.CreateCompatibleDC(pDC);
	CBitmap bmBuffer;
	bmBuffer.CreateCompatibleBitmap(pDC, rcClient.Width(), rcClient.Height());
	CBitmap* pOldBitmap = dcBuffer.SelectObject(&bmBuffer);
	dcBuffer.FillSolidRect(&rcClient, RGB(255, 255, 255));

	// Loaded anew for each erase, so the skin's rendering starts from the resource's pixels and
	// not from an already rendered image.
	CBitImage ImageTabs;
	ImageTabs.LoadFromResource(AfxGetInstanceHandle(), IDB_VIEW_ITEM_TABS);
	if (!ImageTabs.IsNull() && CSkinRenderManager::GetInstance() != NULL)
		CSkinRenderManager::GetInstance()->RenderImage(ImageTabs);
	dcBuffer.SetBkMode(TRANSPARENT);
	CFont* pOldFont = NULL;
	if (CSkinResourceManager::GetInstance() != NULL)
		pOldFont = dcBuffer.SelectObject(&CSkinResourceManager::GetInstance()->GetDefaultFont());
	for (INT_PTR i = 0; i < m_ViewItemArray.GetCount(); i++)
	{
		const tagViewItemInfo* pInfo = m_ViewItemArray[i];
		const INT nXPos = (INT)i * m_nTabWidth;
		// Pressed wins over hover when a tab is both.
		const INT nColumn = m_wPressedItem == i ? 1 : (m_wHoverItem == i ? 2 : 0);
		const INT nRow = m_wActiveItem == i ? 1 : 0;
		if (!ImageTabs.IsNull())
			ImageTabs.BitBlt(dcBuffer.GetSafeHdc(), nXPos, 0, m_nTabWidth, m_nTabHeight,
				nColumn * m_nTabWidth, nRow * m_nTabHeight, SRCCOPY);
		if (m_pImageList != NULL && m_pImageList->GetSafeHandle() != NULL)
			m_pImageList->Draw(&dcBuffer, pInfo->wImageIndex, CPoint(nXPos + 16, 3), ILD_TRANSPARENT);
		if (pInfo->szItemTitle[0] != 0)
		{
			dcBuffer.SetTextColor(m_wActiveItem == i ? RGB(0, 23, 40) : RGB(0, 0, 0));
			CRect rcTitle(nXPos + 34, 5, nXPos + m_nTabWidth - 13, m_nTabHeight - 3);
			dcBuffer.DrawText(pInfo->szItemTitle, lstrlenW(pInfo->szItemTitle), &rcTitle,
				DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
		}
	}
	if (pOldFont != NULL) dcBuffer.SelectObject(pOldFont);
	pDC->BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &dcBuffer, 0, 0, SRCCOPY);
	// The buffer bitmap must be deselected before its destructor can delete it.
	dcBuffer.SelectObject(pOldBitmap);
	return TRUE;
}

void CWndViewItemCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
	CWnd::OnMouseMove(nFlags, point);
	WORD wHover = INVALID_VIEW_INDEX;
	// The test for x below 0 is needed because integer division rounds towards zero: -5 / 100 is 0
	// and would hit the first tab. Such values arrive while the mouse is captured. An x of 250
	// gives tab 2.
	if (m_nTabWidth > 0 && point.x >= 0 && point.x / m_nTabWidth < m_ViewItemArray.GetCount())
		wHover = (WORD)(point.x / m_nTabWidth);
	if (wHover != m_wHoverItem)
	{
		m_wHoverItem = wHover;
		Invalidate(TRUE);
	}
	// Leave tracking ends once the leave message is sent, so OnMouseLeave clears the flag and the
	// next move asks again.
	if (!m_bMouseTracking)
	{
		TRACKMOUSEEVENT tme = { sizeof(tme), TME_LEAVE, m_hWnd, 0 };
		m_bMouseTracking = ::TrackMouseEvent(&tme);
	}
}

LRESULT CWndViewItemCtrl::OnMouseLeave(WPARAM, LPARAM)
{
	m_bMouseTracking = FALSE;
	if (m_wHoverItem != INVALID_VIEW_INDEX)
	{
		m_wHoverItem = INVALID_VIEW_INDEX;
		Invalidate(TRUE);
	}
	return 0;
}

void CWndViewItemCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
	CWnd::OnLButtonDown(nFlags, point);
	SetFocus();
	// The press counts where it lands, also when no move came before it.
	if (m_nTabWidth > 0 && point.x >= 0 && point.x / m_nTabWidth < m_ViewItemArray.GetCount())
		m_wHoverItem = (WORD)(point.x / m_nTabWidth);
	if (m_wHoverItem != INVALID_VIEW_INDEX)
	{
		// Capture brings the button release here even when the mouse has left the strip, so the
		// pressed state is always ended.
		SetCapture();
		m_wPressedItem = m_wHoverItem;
		Invalidate(TRUE);
	}
}

void CWndViewItemCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
	CWnd::OnLButtonUp(nFlags, point);
	// The index is copied and cleared first, since activation repaints the strip at once and would
	// otherwise draw the tab as pressed.
	const WORD wPressed = m_wPressedItem;
	m_wPressedItem = INVALID_VIEW_INDEX;
	if (GetCapture() == this) ReleaseCapture();
	// Releasing over another tab or outside the strip cancels the click.
	if (wPressed != INVALID_VIEW_INDEX && m_nTabWidth > 0 && point.x >= 0 && point.y >= 0 &&
		point.y < m_nTabHeight && point.x / m_nTabWidth == wPressed && wPressed < m_ViewItemArray.GetCount())
		ActiveViewItem(m_ViewItemArray[wPressed]->pItemView);
	Invalidate(TRUE);
}

void CWndViewItemCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
	CWnd::OnLButtonDblClk(nFlags, point);
	if (m_nTabWidth <= 0 || point.x < 0) return;
	INT_PTR nIndex = point.x / m_nTabWidth;
	// The first tab cannot be closed by a double click.
	if (nIndex == 0 || nIndex >= m_ViewItemArray.GetCount()) return;
	CWnd* pView = m_ViewItemArray[nIndex]->pItemView;
	// Posted, not sent, so this handler has returned before the page acts on the command and
	// perhaps removes its tab.
	if (pView->GetSafeHwnd() != NULL) pView->PostMessage(WM_COMMAND, IDM_CLOSE_VIEW_ITEM, 0);
}

BOOL CWndViewItemCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
	CPoint point;
	::GetCursorPos(&point);
	ScreenToClient(&point);
	if (m_nTabWidth > 0 && point.x >= 0 && point.x / m_nTabWidth < m_ViewItemArray.GetCount())
	{
		HCURSOR hCursor = ::LoadCursorW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDC_VIEW_ITEM_HAND));
		if (hCursor != NULL)
		{
			::SetCursor(hCursor);
			// TRUE ends the handling; passing it on would let the default code set the class's
			// arrow again.
			return TRUE;
		}
	}
	return CWnd::OnSetCursor(pWnd, nHitTest, message);
}
