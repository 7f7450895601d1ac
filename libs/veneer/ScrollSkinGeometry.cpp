// Where the engine's bars lie: beside the client area, in the non-client area that the engine
// reserves; the thumb's place from the bar's record; the part under a point.
#include "ScrollSkin.h"

// Splits a bar of nLength pixels into arrow, track and arrow, then places the thumb in proportion
// to the record. With 16-pixel arrows, a length of 232 leaves a track of 200; a range of 0 to 99
// with a page of 20 gives a thumb of 40 (unless the minimum is larger) and room of 160, so
// position 40 starts the thumb at 16 + 40 * 160 / 80 = 96.
void ScrollSkinComputeLayout(int nLength, const SCROLLINFO& si, ScrollSkinLayout& layout)
{
	layout.nLength = nLength;
	layout.nTrack = nLength - 2 * SCROLLSKIN_SIZE;
	layout.bThumb = FALSE;
	layout.nThumbStart = SCROLLSKIN_SIZE;
	layout.nThumbLength = 0;
	// The fields are already set for a bar without a thumb, so returning here still leaves the
	// caller a complete layout.
	if (si.nPage == 0 || si.nMax <= si.nMin) return;
	const int nTrack = layout.nTrack;
	const int nSpan = si.nMax - si.nMin + 1;
	int nThumb = ::MulDiv(int(si.nPage), nTrack, nSpan);
	if (nThumb < SCROLLSKIN_MIN_THUMB) nThumb = SCROLLSKIN_MIN_THUMB;
	const int nRoom = nTrack - nThumb;
	const int nPage = int(si.nPage) > 1 ? int(si.nPage) : 1;
	int nOffset = 0;
	// With no room (the thumb fills the track or more) the thumb stays at the track's start.
	if (nRoom > 0 && nSpan - nPage > 0)
	{
		// The last full page starts at nMax - nPage + 1, so dividing by nSpan - nPage puts the
		// thumb flush against the second arrow there: position 80 of 0 to 99 with a page of 20
		// uses up the whole room. Positions beyond the ends are clamped.
		nOffset = ::MulDiv(si.nPos - si.nMin, nRoom, nSpan - nPage);
		if (nOffset < 0) nOffset = 0;
		if (nOffset > nRoom) nOffset = nRoom;
	}
	layout.bThumb = TRUE;
	layout.nThumbStart = SCROLLSKIN_SIZE + nOffset;
	layout.nThumbLength = nThumb;
}

// The client rectangle relative to the window rectangle.
static void ClientInWindow(HWND hWnd, RECT* pClient)
{
	RECT rcWindow;
	::GetWindowRect(hWnd, &rcWindow);
	::GetClientRect(hWnd, pClient);
	::MapWindowPoints(hWnd, NULL, reinterpret_cast<POINT*>(pClient), 2);
	::OffsetRect(pClient, -rcWindow.left, -rcWindow.top);
}

BOOL ScrollSkinBarRect(const ScrollSkinState* pState, BOOL bVert, RECT* pRect)
{
	const DWORD dwStyle = DWORD(::GetWindowLongW(pState->hWnd, GWL_STYLE));
	if (!(dwStyle & (bVert ? WS_VSCROLL : WS_HSCROLL))) return FALSE;
	RECT rcClient;
	ClientInWindow(pState->hWnd, &rcClient);
	if (bVert)
	{
		const int x = pState->bLeftScrollBar ? rcClient.left - SCROLLSKIN_SIZE : rcClient.right;
		::SetRect(pRect, x, rcClient.top, x + SCROLLSKIN_SIZE, rcClient.bottom);
	}
	else
	{
		::SetRect(pRect, rcClient.left, rcClient.bottom, rcClient.right,
			rcClient.bottom + SCROLLSKIN_SIZE);
	}
	return TRUE;
}

BOOL ScrollSkinSizeBoxRect(const ScrollSkinState* pState, RECT* pRect)
{
	RECT rcVert, rcHorz;
	// The corner exists only while both bars are shown; it takes its columns from the vertical bar
	// and its rows from the horizontal one.
	if (!ScrollSkinBarRect(pState, TRUE, &rcVert) || !ScrollSkinBarRect(pState, FALSE, &rcHorz))
		return FALSE;
	::SetRect(pRect, rcVert.left, rcHorz.top, rcVert.right, rcHorz.bottom);
	return TRUE;
}

BOOL ScrollSkinBarDisabled(const ScrollSkinState* pState, BOOL bVert)
{
	// The horizontal bar has bits 0-1 and the vertical bar bits 2-3, and either bit of a pair
	// disables the whole bar: flags of 4 disable just the vertical one.
	return ((pState->nArrowFlags >> (bVert ? 2 : 0)) & 3) != 0;
}

SCROLLINFO& ScrollSkinRecord(ScrollSkinState* pState, BOOL bVert)
{
	return bVert ? pState->siVert : pState->siHorz;
}

BOOL ScrollSkinBarLayout(ScrollSkinState* pState, BOOL bVert, RECT* pRect, ScrollSkinLayout& layout)
{
	if (!ScrollSkinBarRect(pState, bVert, pRect)) return FALSE;
	const int nLength = bVert ? pRect->bottom - pRect->top : pRect->right - pRect->left;
	ScrollSkinComputeLayout(nLength, ScrollSkinRecord(pState, bVert), layout);
	return TRUE;
}

// The window rectangle's origin on the screen.
static POINT WindowOrigin(HWND hWnd)
{
	RECT rcWindow;
	::GetWindowRect(hWnd, &rcWindow);
	POINT pt = { rcWindow.left, rcWindow.top };
	return pt;
}

// The distance is not clamped: a point before the bar gives a negative value and one past its end
// more than the length. A bar that is not shown gives 0.
int ScrollSkinAlongBar(ScrollSkinState* pState, BOOL bVert, POINT ptScreen)
{
	RECT rcBar;
	if (!ScrollSkinBarRect(pState, bVert, &rcBar)) return 0;
	const POINT ptOrigin = WindowOrigin(pState->hWnd);
	return bVert ? ptScreen.y - ptOrigin.y - rcBar.top : ptScreen.x - ptOrigin.x - rcBar.left;
}

UINT ScrollSkinHitPart(ScrollSkinState* pState, POINT ptScreen)
{
	const POINT ptOrigin = WindowOrigin(pState->hWnd);
	const POINT pt = { ptScreen.x - ptOrigin.x, ptScreen.y - ptOrigin.y };
	for (int nBar = 0; nBar < 2; ++nBar)
	{
		const BOOL bVert = nBar == 1;
		RECT rcBar;
		ScrollSkinLayout layout;
		if (!ScrollSkinBarLayout(pState, bVert, &rcBar, layout) || !::PtInRect(&rcBar, pt)) continue;
		if (ScrollSkinBarDisabled(pState, bVert)) return 0;
		const int c = bVert ? pt.y - rcBar.top : pt.x - rcBar.left;
		const UINT nVert = bVert ? SCROLLSKIN_VERT : 0;
		// The arrows are tested before the thumb, so on a bar too short for its minimum thumb they
		// still win the points where the two overlap.
		if (c < SCROLLSKIN_SIZE) return SCROLLSKIN_ARROW_FIRST | nVert;
		if (c >= layout.nLength - SCROLLSKIN_SIZE) return SCROLLSKIN_ARROW_SECOND | nVert;
		if (!layout.bThumb) return SCROLLSKIN_TRACK_BEFORE | nVert;
		if (c < layout.nThumbStart) return SCROLLSKIN_TRACK_BEFORE | nVert;
		if (c < layout.nThumbStart + layout.nThumbLength) return SCROLLSKIN_THUMB | nVert;
		return SCROLLSKIN_TRACK_AFTER | nVert;
	}
	return 0;
}

void ScrollSkinFrameChanged(HWND hWnd)
{
	::SetWindowPos(hWnd, NULL, 0, 0, 0, 0,
		SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL ScrollSkinChangeStyle(ScrollSkinState* pState, DWORD dwRemove, DWORD dwAdd)
{
	const DWORD dwOld = DWORD(::GetWindowLongW(pState->hWnd, GWL_STYLE));
	const DWORD dwNew = (dwOld & ~dwRemove) | dwAdd;
	if (dwNew == dwOld) return FALSE;
	// Changing the style sends messages to the window before the call returns, and the flag lets
	// their handlers recognise this change. Putting back the earlier value, not FALSE, keeps an
	// outer change marked when calls nest.
	const BOOL bWasChanging = pState->bStyleChanging;
	pState->bStyleChanging = TRUE;
	::SetWindowLongW(pState->hWnd, GWL_STYLE, LONG(dwNew));
	pState->bStyleChanging = bWasChanging;
	return TRUE;
}
