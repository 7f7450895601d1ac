// The scroll-bar engine's class interface: controls attach their window with the library's
// scroll-bar bitmap.
#include "SkinScrollBar.h"

void CSkinScrollBar::InitScroolBar(CWnd* pWnd)
{
	ScrollSkinAttach(pWnd != NULL ? pWnd->GetSafeHwnd() : NULL,
		static_cast<HBITMAP>(m_SkinAttribute.m_SkinImage));
}
