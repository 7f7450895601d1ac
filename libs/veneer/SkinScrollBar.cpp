// The scroll-bar engine's class interface. The engine itself comes with the hook layer; until
// then a window keeps the system's own bars.
#include "SkinScrollBar.h"

void CSkinScrollBar::InitScroolBar(CWnd* pWnd)
{
	ScrollSkinAttach(pWnd != NULL ? pWnd->GetSafeHwnd() : NULL,
		static_cast<HBITMAP>(m_SkinAttribute.m_SkinImage));
}

extern "C" BOOL WINAPI ScrollSkinAttach(HWND hWnd, HBITMAP hBitmap)
{
	(void)hWnd;
	(void)hBitmap;
	::SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
	return FALSE;
}

extern "C" BOOL WINAPI ScrollSkinDetach(HWND hWnd)
{
	(void)hWnd;
	return FALSE;
}
