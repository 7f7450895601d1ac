// The skinned list's header: its font, its locked columns and its painting from the list
// attribute's three images.
#include "SkinListCtrl.h"
#include "SkinResourceManager.h"

// The text's margins inside an item.
#define HEADER_TEXT_MARGIN_X    3
#define HEADER_TEXT_MARGIN_Y    1
// The longest item text drawn.
#define HEADER_TEXT_LENGTH      64

BEGIN_MESSAGE_MAP(CSkinHeaderCtrl, CHeaderCtrl)
	ON_WM_PAINT()
	ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CSkinHeaderCtrl::CSkinHeaderCtrl()
	: m_uLockCount(0), m_uItemHeight(130)
{
}

CSkinHeaderCtrl::~CSkinHeaderCtrl()
{
}

// Items with an index below the count refuse to be resized: with 2, items 0 and 1 are fixed and
// item 2 onwards can be dragged. Zero locks nothing. The count is read when a drag begins, so no
// repaint is needed.
VOID CSkinHeaderCtrl::SetLockCount(UINT uLockCount)
{
	m_uLockCount = uLockCount;
}

VOID CSkinHeaderCtrl::SetItemHeight(UINT uItemHeight)
{
	// In tenths of a point, the unit CreatePointFont takes: 130 gives 13 points. Set before the
	// window exists, the value waits here until PreSubclassWindow applies it.
	m_uItemHeight = uItemHeight;
	if (GetSafeHwnd() != NULL) ApplyItemFont();
}

void CSkinHeaderCtrl::PreSubclassWindow()
{
	CHeaderCtrl::PreSubclassWindow();
	ApplyItemFont();
}

VOID CSkinHeaderCtrl::ApplyItemFont()
{
	CFont FontHeader;
	// On failure the control keeps the font it had, since nothing has been changed yet.
	if (!FontHeader.CreatePointFont(int(m_uItemHeight), SKIN_FONT_FACE)) return;

	// The new font is in place before the old one goes.
	SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(FontHeader.GetSafeHandle()), TRUE);
	m_FontHeader.DeleteObject();
	// Detach hands the handle over to the member; otherwise the local object's destructor would
	// delete the font the control is using.
	m_FontHeader.Attach(FontHeader.Detach());

	// The list places its header (and its rows below it) when its size changes: it is
	// resized by a pixel and back, so that the header's height follows the font at once.
	HWND hParent = ::GetParent(m_hWnd);
	// The class name tells whether the parent is a list view; a header under another kind of
	// parent gets the font but no resize.
	TCHAR szClass[32] = {};
	if (hParent != NULL && ::GetClassName(hParent, szClass, _countof(szClass)) > 0 &&
		::lstrcmpi(szClass, WC_LISTVIEW) == 0)
	{
		CRect rcList;
		::GetWindowRect(hParent, &rcList);
		// SWP_NOMOVE makes the zero position count for nothing, and SWP_NOREDRAW keeps the two
		// steps (say 200 to 201 and back to 200) off the screen. The parent must therefore be
		// invalidated afterwards.
		const UINT uFlags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
		::SetWindowPos(hParent, NULL, 0, 0, rcList.Width(), rcList.Height() + 1, uFlags);
		::SetWindowPos(hParent, NULL, 0, 0, rcList.Width(), rcList.Height(), uFlags);
		::InvalidateRect(hParent, NULL, TRUE);
	}
}

BOOL CSkinHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
	if (message == WM_NOTIFY)
	{
		const NMHEADER* pHeader = reinterpret_cast<const NMHEADER*>(lParam);
		// MFC offers the parent's notification to the header here first. The code comes in a wide
		// or an ANSI form, so both are tested.
		if ((pHeader->hdr.code == HDN_BEGINTRACKW || pHeader->hdr.code == HDN_BEGINTRACKA) &&
			pHeader->iItem >= 0 && UINT(pHeader->iItem) < m_uLockCount)
		{
			// A TRUE result for the begin-track notification stops the drag; returning TRUE ends
			// the handling, so the parent does not see it.
			if (pResult != NULL) *pResult = TRUE;
			return TRUE;
		}
	}
	return CHeaderCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CSkinHeaderCtrl::OnEraseBkgnd(CDC* pDC)
{
	// The paint covers everything: it is done now, without erasing.
	Invalidate(FALSE);
	// Invalidate(FALSE) asks for no erase, so this immediate paint does not itself call for
	// another background message.
	UpdateWindow();
	return TRUE;
}

void CSkinHeaderCtrl::OnPaint()
{
	// Constructed before any early return: it validates the update region, without which Windows
	// would keep sending WM_PAINT.
	CPaintDC PaintDC(this);

	CRect rcClient;
	GetClientRect(&rcClient);
	if (rcClient.IsRectEmpty()) return;

	CDC BufferDC;
	CBitmap BufferImage;
	if (!BufferDC.CreateCompatibleDC(&PaintDC)) return;
	if (!BufferImage.CreateCompatibleBitmap(&PaintDC, rcClient.Width(), rcClient.Height())) return;
	// Kept for the end: a bitmap cannot be deleted while it is selected, and BufferImage is
	// destroyed before BufferDC.
	CBitmap* pOldImage = BufferDC.SelectObject(&BufferImage);

	CSkinListCtrlAttribute& Attribute = CSkinListCtrl::m_SkinAttribute;
	BufferDC.SetBkMode(TRANSPARENT);
	BufferDC.SetTextColor(Attribute.m_crHeaderText);
	BufferDC.SetStretchBltMode(COLORONCOLOR);
	HGDIOBJ hOldFont = NULL;
	CSkinResourceManager* pResourceManager = CSkinResourceManager::GetInstance();
	if (pResourceManager != NULL && pResourceManager->GetDefaultFont().GetSafeHandle() != NULL)
		hOldFont = ::SelectObject(BufferDC.m_hDC, pResourceManager->GetDefaultFont().GetSafeHandle());

	const HDC hBufferDC = BufferDC.m_hDC;
	CBitImage& ImageL = Attribute.m_ImageHeaderL;
	CBitImage& ImageM = Attribute.m_ImageHeaderM;
	CBitImage& ImageR = Attribute.m_ImageHeaderR;
	// The middle image first covers the full width, so the stretch to the right of the last item
	// is painted too.
	if (!ImageM.IsNull())
		ImageM.StretchBlt(hBufferDC, 0, 0, rcClient.Width(), rcClient.Height());
	else
		BufferDC.FillSolidRect(&rcClient, ::GetSysColor(COLOR_BTNFACE));
	// A missing end image counts as zero wide, and the middle part then takes its space.
	const INT nWidthL = ImageL.IsNull() ? 0 : ImageL.GetWidth();
	const INT nWidthR = ImageR.IsNull() ? 0 : ImageR.GetWidth();

	const INT nItemCount = GetItemCount();
	for (INT i = 0; i < nItemCount; i++)
	{
		TCHAR szText[HEADER_TEXT_LENGTH] = {};
		HDITEM HeaderItem = {};
		HeaderItem.mask = HDI_TEXT;
		HeaderItem.pszText = szText;
		HeaderItem.cchTextMax = _countof(szText);
		GetItem(i, &HeaderItem);
		szText[_countof(szText) - 1] = 0;

		CRect rcItem;
		if (!GetItemRect(i, &rcItem)) continue;

		if (nWidthL > 0)
			ImageL.StretchBlt(hBufferDC, rcItem.left, rcItem.top, nWidthL, rcItem.Height());
		// A 100 pixel item with 4 pixel ends gets a 92 pixel middle starting at left + 4. When the
		// ends fill the item or more, the middle is left out.
		const INT nMiddle = rcItem.Width() - nWidthL - nWidthR;
		if (nMiddle > 0 && !ImageM.IsNull())
			ImageM.StretchBlt(hBufferDC, rcItem.left + nWidthL, rcItem.top, nMiddle, rcItem.Height());
		if (nWidthR > 0)
			ImageR.StretchBlt(hBufferDC, rcItem.right - nWidthR, rcItem.top, nWidthR, rcItem.Height());

		CRect rcText(rcItem);
		// Taken off on both sides: a 100 x 20 item leaves 94 x 18 for the text.
		rcText.DeflateRect(HEADER_TEXT_MARGIN_X, HEADER_TEXT_MARGIN_Y);
		BufferDC.DrawText(szText, -1, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
	}

	PaintDC.BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &BufferDC, 0, 0, SRCCOPY);

	if (hOldFont != NULL) ::SelectObject(BufferDC.m_hDC, hOldFont);
	BufferDC.SelectObject(pOldImage);
}
