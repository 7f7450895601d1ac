// The skinned menu: item objects recycled through the process-wide pools, the Windows menu
// built of owner-drawn items, and the kernel that measures and draws them.
#include "SkinMenu.h"
#include "SkinResourceManager.h"
#include "VeneerModule.h"
#include <BitImage.h>

// Layout of an item: the strip on the left, where the check mark goes, and the content.
#define MENU_STRIP_WIDTH        22     // the strip, from x 0
// Leaves 8 pixels between the 22 pixel strip and the content.
#define MENU_CONTENT_LEFT       30     // text, bitmap and separator start here
// The 30 pixels left of the content and 3 to its right; it must change together with
// MENU_CONTENT_LEFT and the right margin in DrawItem.
#define MENU_EXTRA_WIDTH        33     // width beyond the content
// Holds the 20 pixel check mark with one pixel above and one below.
#define MENU_STRING_HEIGHT      22
// Three pixels above the bitmap, where DrawItem places it, and three below.
#define MENU_IMAGE_EXTRA_HEIGHT 6
// A one pixel line with a pixel of background on either side.
#define MENU_SEPARATOR_HEIGHT   3
#define MENU_CHECK_SIZE         20     // one frame of the check bitmap

// The pools are shared by all CSkinMenu objects. An item is either in the pool of its type or in
// one menu's m_MenuItemActive: AcitveMenuItem takes it out, FreeMenuItem puts it back. No lock is
// taken here, so the menus are to be used from one thread.
CQXArray<CSkinMenuItem*> CSkinMenu::m_MenuItemImage;
CQXArray<CSkinMenuItem*> CSkinMenu::m_MenuItemString;
CQXArray<CSkinMenuItem*> CSkinMenu::m_MenuItemSeparator;

namespace {

// The default font of the resource manager, or NULL when there is none yet.
HFONT DefaultFont()
{
	CSkinResourceManager* pResourceManager = CSkinResourceManager::GetInstance();
	if (pResourceManager == NULL) return NULL;
	// The font stays the resource manager's; callers select it but must not delete it.
	return static_cast<HFONT>(pResourceManager->GetDefaultFont().GetSafeHandle());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Kernel: measuring and drawing

CSkinMenuKernel::CSkinMenuKernel()
{
}

CSkinMenuKernel::~CSkinMenuKernel()
{
}

void CSkinMenuKernel::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
	if (lpMeasureItemStruct->CtlType != ODT_MENU) return;
	// The item data is the object pointer that AddMenuItem handed to Windows.
	CSkinMenuItem* pSkinMenuItem = reinterpret_cast<CSkinMenuItem*>(lpMeasureItemStruct->itemData);
	if (pSkinMenuItem == NULL) return;

	switch (pSkinMenuItem->m_MenuItemType)
	{
	case MenuItemType_Image:
	{
		BITMAP Bitmap = {};
		HBITMAP hBitmap = static_cast<CSkinMenuImage*>(pSkinMenuItem)->m_hBitmap;
		// Without a readable bitmap the size counts as zero, and the item still gets its margins:
		// 33 x 6.
		if (hBitmap == NULL || ::GetObject(hBitmap, sizeof(Bitmap), &Bitmap) == 0)
			Bitmap.bmWidth = Bitmap.bmHeight = 0;
		// A 16 x 16 bitmap gives an item of 49 x 22.
		lpMeasureItemStruct->itemWidth = Bitmap.bmWidth + MENU_EXTRA_WIDTH;
		lpMeasureItemStruct->itemHeight = Bitmap.bmHeight + MENU_IMAGE_EXTRA_HEIGHT;
		break;
	}
	case MenuItemType_String:
	{
		const CString& strString = static_cast<CSkinMenuString*>(pSkinMenuItem)->m_strString;
		// Measuring comes with no device context, so the screen's is borrowed. The font must be
		// the one DrawItem uses, or the text would not fit the width reported here.
		HDC hDC = ::GetDC(NULL);
		HFONT hFont = DefaultFont();
		HGDIOBJ hOldFont = hFont != NULL ? ::SelectObject(hDC, hFont) : NULL;
		SIZE Size = {};
		::GetTextExtentPoint32(hDC, strString, strString.GetLength(), &Size);
		if (hOldFont != NULL) ::SelectObject(hDC, hOldFont);
		::ReleaseDC(NULL, hDC);
		lpMeasureItemStruct->itemWidth = Size.cx + MENU_EXTRA_WIDTH;
		lpMeasureItemStruct->itemHeight = MENU_STRING_HEIGHT;
		break;
	}
	case MenuItemType_Separator:
		// A separator asks for no width of its own, so the other items decide how wide the menu
		// is.
		lpMeasureItemStruct->itemWidth = 0;
		lpMeasureItemStruct->itemHeight = MENU_SEPARATOR_HEIGHT;
		break;
	}
}

void CSkinMenuKernel::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
	if (lpDrawItemStruct->CtlType != ODT_MENU) return;
	CSkinMenuItem* pSkinMenuItem = reinterpret_cast<CSkinMenuItem*>(lpDrawItemStruct->itemData);

	CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
	// Font, colours and background mode are changed below without being put back one by one;
	// RestoreDC at the end undoes them together, so no path may return in between.
	const int nSavedDC = pDC->SaveDC();
	const CRect rcItem(lpDrawItemStruct->rcItem);
	const UINT nState = lpDrawItemStruct->itemState;
	const bool bDisabled = (nState & (ODS_GRAYED | ODS_DISABLED)) != 0;
	const bool bSelected = (nState & ODS_SELECTED) != 0;
	const bool bChecked = (nState & ODS_CHECKED) != 0;
	const bool bSeparator = pSkinMenuItem != NULL &&
		pSkinMenuItem->m_MenuItemType == MenuItemType_Separator;
	const CSkinMenuAttribute& Attribute = m_SkinAttribute;

	// The strip and the background.
	pDC->FillSolidRect(0, rcItem.top, MENU_STRIP_WIDTH, rcItem.Height(), Attribute.m_crMenuBar);
	// Painted before everything else, so that the selection, the check mark and the content lie on
	// top in that order.
	pDC->FillSolidRect(rcItem.left + MENU_STRIP_WIDTH, rcItem.top,
		rcItem.Width() - MENU_STRIP_WIDTH, rcItem.Height(), Attribute.m_crNormalBack);

	// The selection: a frame and a fill inside it.
	if (bSelected && !bDisabled && !bSeparator)
	{
		// Two steps inwards: a 100 x 22 item gets a 98 x 20 frame and a 96 x 18 fill, with a pixel
		// of background left outside. Equal colours make Draw3dRect draw a plain frame.
		CRect rcFrame(rcItem);
		rcFrame.DeflateRect(1, 1);
		pDC->Draw3dRect(&rcFrame, Attribute.m_crSelectBorder, Attribute.m_crSelectBorder);
		rcFrame.DeflateRect(1, 1);
		pDC->FillSolidRect(&rcFrame, Attribute.m_crSelectBack);
	}

	// The check mark, recoloured by the skin: the right frame under a selection.
	if (bChecked)
	{
		CBitImage ImageCheck;
		// Loaded anew for each checked item drawn, so that the recolouring starts from the
		// resource's own pixels and is not applied on top of an earlier one.
		ImageCheck.LoadFromResource(VeneerModule(), IDB_SKIN_MENU_CHECK);
		if (!ImageCheck.IsNull())
		{
			CSkinRenderManager* pSkinRenderManager = CSkinRenderManager::GetInstance();
			if (pSkinRenderManager != NULL) pSkinRenderManager->RenderImage(ImageCheck);
			// The two frames lie side by side: x 0 is the normal one, x 20 the selected one. A
			// disabled item keeps the normal frame, as it shows no selection either.
			const int xSource = (bSelected && !bDisabled) ? MENU_CHECK_SIZE : 0;
			ImageCheck.BitBlt(pDC->GetSafeHdc(), rcItem.left + 1, rcItem.top + 1,
				MENU_CHECK_SIZE, MENU_CHECK_SIZE, xSource, 0);
		}
	}

	if (pSkinMenuItem != NULL)
	{
		switch (pSkinMenuItem->m_MenuItemType)
		{
		case MenuItemType_Image:
		{
			HBITMAP hBitmap = static_cast<CSkinMenuImage*>(pSkinMenuItem)->m_hBitmap;
			BITMAP Bitmap = {};
			if (hBitmap != NULL && ::GetObject(hBitmap, sizeof(Bitmap), &Bitmap) != 0)
			{
				HDC hMemDC = ::CreateCompatibleDC(pDC->GetSafeHdc());
				// The old bitmap goes back before the device context is deleted, which leaves
				// hBitmap free to be selected elsewhere.
				HGDIOBJ hOldBitmap = ::SelectObject(hMemDC, hBitmap);
				::BitBlt(pDC->GetSafeHdc(), rcItem.left + MENU_CONTENT_LEFT, rcItem.top + 3,
					Bitmap.bmWidth, Bitmap.bmHeight, hMemDC, 0, 0, SRCCOPY);
				::SelectObject(hMemDC, hOldBitmap);
				::DeleteDC(hMemDC);
			}
			break;
		}
		case MenuItemType_String:
		{
			const CString& strString = static_cast<CSkinMenuString*>(pSkinMenuItem)->m_strString;
			pDC->SetBkMode(TRANSPARENT);
			HFONT hFont = DefaultFont();
			if (hFont != NULL) ::SelectObject(pDC->GetSafeHdc(), hFont);
			COLORREF crText = Attribute.m_crNormalText;
			// Disabled wins over selected, in step with the selection fill above being left out.
			if (bDisabled) crText = ::GetSysColor(COLOR_GRAYTEXT);
			else if (bSelected) crText = Attribute.m_crSelectText;
			pDC->SetTextColor(crText);
			// The counterpart of the measured width: a 60 pixel text makes an item of 93, and here
			// the text gets x 30 to 90, again 60.
			CRect rcText(rcItem.left + MENU_CONTENT_LEFT, rcItem.top, rcItem.right - 3,
				rcItem.bottom);
			pDC->DrawText(strString, &rcText, DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS);
			break;
		}
		case MenuItemType_Separator:
			pDC->FillSolidRect(rcItem.left + MENU_CONTENT_LEFT, rcItem.top + 1,
				rcItem.Width() - MENU_EXTRA_WIDTH, rcItem.Height() - 2, Attribute.m_crSeparator);
			break;
		}
	}
	pDC->RestoreDC(nSavedDC);
}

// ---------------------------------------------------------------------------------------------
// Menu

CSkinMenu::CSkinMenu()
{
}

CSkinMenu::~CSkinMenu()
{
	DestroyMenu();
	// Releases the array's storage only; DestroyMenu has already given the items back to the
	// pools.
	m_MenuItemActive.FreeMemory();
}

bool CSkinMenu::CreateMenu()
{
	// A menu that exists already is kept: the caller destroys it first.
	if (m_SkinMenuKernel.GetSafeHmenu() != NULL) return false;
	// Always a popup menu, the kind that TrackPopupMenu can show.
	return m_SkinMenuKernel.CreatePopupMenu() != FALSE;
}

bool CSkinMenu::DestroyMenu()
{
	// The Windows menu goes first: its items hold pointers to the objects, which another menu may
	// reuse as soon as they are in the pools.
	m_SkinMenuKernel.DestroyMenu();
	for (INT_PTR i = 0; i < m_MenuItemActive.GetCount(); i++)
		FreeMenuItem(m_MenuItemActive[i]);
	m_MenuItemActive.RemoveAll();
	return true;
}

bool CSkinMenu::AppendMenu(UINT nMenuID, LPCTSTR pszString, UINT nFlags)
{
	// Refused before an object is taken, so a rejected call leaves the pools and the list as they
	// were. Separators have their own methods.
	if (nFlags & MF_SEPARATOR) return false;
	CSkinMenuString* pMenuString = static_cast<CSkinMenuString*>(AcitveMenuItem(MenuItemType_String));
	if (pMenuString == NULL) return false;
	// The text is copied into the object, so the caller's buffer may go; a null text becomes an
	// empty one.
	pMenuString->m_strString = pszString != NULL ? pszString : L"";
	return AddMenuItem(pMenuString, nMenuID, nFlags, 0, true);
}

bool CSkinMenu::AppendMenu(UINT nMenuID, HBITMAP hBitmap, UINT nFlags)
{
	if (nFlags & MF_SEPARATOR) return false;
	CSkinMenuImage* pMenuImage = static_cast<CSkinMenuImage*>(AcitveMenuItem(MenuItemType_Image));
	if (pMenuImage == NULL) return false;
	// Only the handle is kept: the bitmap stays the caller's and must live as long as the menu
	// shows it. FreeMenuItem forgets the handle without deleting it.
	pMenuImage->m_hBitmap = hBitmap;
	return AddMenuItem(pMenuImage, nMenuID, nFlags, 0, true);
}

bool CSkinMenu::InsertMenu(UINT nMenuID, LPCTSTR pszString, UINT nPosition, UINT nFlags)
{
	if (nFlags & MF_SEPARATOR) return false;
	CSkinMenuString* pMenuString = static_cast<CSkinMenuString*>(AcitveMenuItem(MenuItemType_String));
	if (pMenuString == NULL) return false;
	pMenuString->m_strString = pszString != NULL ? pszString : L"";
	// nPosition is read as Windows reads it: the command id of the item to insert before, or an
	// index when nFlags holds MF_BYPOSITION.
	return AddMenuItem(pMenuString, nMenuID, nFlags, nPosition, false);
}

bool CSkinMenu::InsertMenu(UINT nMenuID, HBITMAP hBitmap, UINT nPosition, UINT nFlags)
{
	if (nFlags & MF_SEPARATOR) return false;
	CSkinMenuImage* pMenuImage = static_cast<CSkinMenuImage*>(AcitveMenuItem(MenuItemType_Image));
	if (pMenuImage == NULL) return false;
	pMenuImage->m_hBitmap = hBitmap;
	return AddMenuItem(pMenuImage, nMenuID, nFlags, nPosition, false);
}

bool CSkinMenu::AppendSeparator()
{
	// MF_SEPARATOR is not used: to Windows this is an owner-drawn item like the others, and only
	// its m_MenuItemType makes the kernel measure and draw it as a line.
	CSkinMenuItem* pSeparator = AcitveMenuItem(MenuItemType_Separator);
	if (pSeparator == NULL) return false;
	return AddMenuItem(pSeparator, 0, 0, 0, true);
}

bool CSkinMenu::InsertSeparator(UINT nPosition)
{
	CSkinMenuItem* pSeparator = AcitveMenuItem(MenuItemType_Separator);
	if (pSeparator == NULL) return false;
	// The argument is a position, whatever the command ids of the menu are.
	return AddMenuItem(pSeparator, 0, MF_BYPOSITION, nPosition, false);
}

bool CSkinMenu::AddMenuItem(CSkinMenuItem* pSkinMenuItem, UINT nMenuID, UINT nFlags,
	UINT nPosition, bool bAppend)
{
	// The object is already in this menu's list: should Windows refuse the item, it goes back
	// to its pool with the others at DestroyMenu.
	LPCTSTR pszItemData = reinterpret_cast<LPCTSTR>(pSkinMenuItem);
	// With this flag Windows keeps the last argument as item data and does not read it as text,
	// which is what makes the pointer cast above work.
	nFlags |= MF_OWNERDRAW;
	BOOL bDone = bAppend ? m_SkinMenuKernel.AppendMenu(nFlags, nMenuID, pszItemData)
		: m_SkinMenuKernel.InsertMenu(nPosition, nFlags, nMenuID, pszItemData);
	return bDone != FALSE;
}

bool CSkinMenu::ModifyMenu(UINT nMenuID, LPCTSTR pszString, UINT nPosition, UINT nFlags)
{
	return false;
}

bool CSkinMenu::ModifyMenu(UINT nMenuID, HBITMAP hBitmap, UINT nPosition, UINT nFlags)
{
	return false;
}

bool CSkinMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
	// Only the Windows item goes. Its object stays in m_MenuItemActive and returns to its pool at
	// DestroyMenu.
	return m_SkinMenuKernel.RemoveMenu(nPosition, nFlags) != FALSE;
}

UINT CSkinMenu::CheckMenuItem(UINT nMenuID, UINT nFlags)
{
	// Reports the state before the call, not success: 0 when the item was unchecked, 1 when it was
	// checked. An id that is not in the menu gives -1 from Windows and so 1 as well.
	return m_SkinMenuKernel.CheckMenuItem(nMenuID, nFlags) != 0 ? 1 : 0;
}

UINT CSkinMenu::EnableMenuItem(UINT nMenuID, UINT nFlags)
{
	// The previous state again: 0 means the item was enabled, 1 that it was greyed, disabled or
	// not found.
	return m_SkinMenuKernel.EnableMenuItem(nMenuID, nFlags) != 0 ? 1 : 0;
}

bool CSkinMenu::SetDefaultItem(UINT uItem, BOOL fByPos)
{
	return m_SkinMenuKernel.SetDefaultItem(uItem, fByPos) != FALSE;
}

bool CSkinMenu::TrackPopupMenu(INT nXPos, INT nYPos, CWnd* pParentWnd)
{
	// Returns once the menu has closed. The choice reaches pParentWnd as a command message, so the
	// true result tells nothing about what was picked. The position is in screen coordinates.
	m_SkinMenuKernel.TrackPopupMenu(TPM_RIGHTBUTTON, nXPos, nYPos, pParentWnd);
	return true;
}

bool CSkinMenu::TrackPopupMenu(CWnd* pParentWnd)
{
	CPoint ptCursor;
	::GetCursorPos(&ptCursor);
	return TrackPopupMenu(ptCursor.x, ptCursor.y, pParentWnd);
}

// ---------------------------------------------------------------------------------------------
// Pools

CSkinMenuItem* CSkinMenu::AcitveMenuItem(enMenuItemType MenuItemType)
{
	CQXArray<CSkinMenuItem*>* pPool = NULL;
	switch (MenuItemType)
	{
	case MenuItemType_Image: pPool = &m_MenuItemImage; break;
	case MenuItemType_String: pPool = &m_MenuItemString; break;
	case MenuItemType_Separator: pPool = &m_MenuItemSeparator; break;
	default: return NULL;
	}

	CSkinMenuItem* pSkinMenuItem = NULL;
	if (!pPool->IsEmpty())
	{
		// Taken from the end, so that no other entry has to move.
		const INT_PTR nLast = pPool->GetCount() - 1;
		pSkinMenuItem = pPool->GetAt(nLast);
		pPool->RemoveAt(nLast);
	}
	else
	{
		switch (MenuItemType)
		{
		case MenuItemType_Image: pSkinMenuItem = new CSkinMenuImage; break;
		case MenuItemType_String: pSkinMenuItem = new CSkinMenuString; break;
		case MenuItemType_Separator: pSkinMenuItem = new CSkinMenuSeparator; break;
		}
	}
	// Listed before the caller fills it in or Windows accepts it, so DestroyMenu finds the object
	// even when adding the item fails.
	m_MenuItemActive.Add(pSkinMenuItem);
	return pSkinMenuItem;
}

VOID CSkinMenu::FreeMenuItem(CSkinMenuItem* pSkinMenuItem)
{
	// Clears what the item held, so that it comes out of the pool blank, and files it by its type.
	// It does not take the item out of m_MenuItemActive; DestroyMenu empties that list after its
	// loop.
	if (pSkinMenuItem == NULL) return;
	switch (pSkinMenuItem->m_MenuItemType)
	{
	case MenuItemType_Image:
		static_cast<CSkinMenuImage*>(pSkinMenuItem)->m_hBitmap = NULL;
		m_MenuItemImage.Add(pSkinMenuItem);
		break;
	case MenuItemType_String:
		static_cast<CSkinMenuString*>(pSkinMenuItem)->m_strString.Empty();
		m_MenuItemString.Add(pSkinMenuItem);
		break;
	case MenuItemType_Separator:
		m_MenuItemSeparator.Add(pSkinMenuItem);
		break;
	}
}
