// The engine's answers of the system's scroll-bar functions for a served window: the bars'
// records, shown state and disable flags live in the engine's state.
#include "ScrollSkin.h"

namespace {

// Narrows a request to one of the two window bars. SB_CTL and SB_BOTH fail here, because neither
// names a single record to read or write.
BOOL IsBar(int nBar)
{
	return nBar == SB_HORZ || nBar == SB_VERT;
}

DWORD StyleBit(BOOL bVert)
{
	return bVert ? WS_VSCROLL : WS_HSCROLL;
}

// The window's style bits are the only store of whether a bar is shown, so there is no second flag
// to keep in step.
BOOL Shown(const ScrollSkinState* pState, BOOL bVert)
{
	return (DWORD(::GetWindowLongW(pState->hWnd, GWL_STYLE)) & StyleBit(bVert)) != 0;
}

// Sets a bar's two disable bits; TRUE when they changed. A changed bar is repainted when shown.
BOOL SetArrowFlags(ScrollSkinState* pState, BOOL bVert, UINT nArrows)
{
	const UINT nShift = bVert ? 2 : 0;
	// Clears the bar's own pair, then puts the new pair in; the other bar's bits survive. With
	// flags 1 and a vertical nArrows of 3, the shift is 2 and the result is 1 | 12 = 13.
	const UINT nNew = (pState->nArrowFlags & ~(3u << nShift)) | ((nArrows & 3u) << nShift);
	if (nNew == pState->nArrowFlags) return FALSE;
	pState->nArrowFlags = nNew;
	if (Shown(pState, bVert)) ScrollSkinRedrawBar(pState, bVert);
	return TRUE;
}

} // namespace

BOOL ScrollEngineEnableScrollBar(ScrollSkinState* pState, UINT wSBflags, UINT wArrows)
{
	if (wSBflags == SB_CTL) return FALSE;
	BOOL bChanged = FALSE;
	for (int nBar = SB_HORZ; nBar <= SB_VERT; ++nBar)
	{
		if (wSBflags != UINT(nBar) && wSBflags != SB_BOTH) continue;
		const BOOL bVert = nBar == SB_VERT;
		const UINT nShift = bVert ? 2 : 0;
		const UINT nOld = (pState->nArrowFlags >> nShift) & 3;
		// Disabling adds up and only 0 enables again, both arrows at once: old bits 1 with wArrows
		// 2 give 3, and wArrows 0 gives 0.
		const UINT nNew = wArrows != 0 ? (nOld | wArrows) : 0;
		if (SetArrowFlags(pState, bVert, nNew)) bChanged = TRUE;
	}
	return bChanged;
}

BOOL ScrollEngineGetScrollInfo(ScrollSkinState* pState, int nBar, LPSCROLLINFO lpsi)
{
	if (lpsi == NULL || lpsi->cbSize != sizeof(SCROLLINFO) || !IsBar(nBar)) return FALSE;
	const SCROLLINFO& si = ScrollSkinRecord(pState, nBar == SB_VERT);
	// A mask with none of the four value bits copies nothing and returns FALSE.
	BOOL bCopied = FALSE;
	if (lpsi->fMask & SIF_PAGE) { lpsi->nPage = si.nPage; bCopied = TRUE; }
	if (lpsi->fMask & SIF_POS) { lpsi->nPos = si.nPos; bCopied = TRUE; }
	if (lpsi->fMask & SIF_TRACKPOS) { lpsi->nTrackPos = si.nTrackPos; bCopied = TRUE; }
	if (lpsi->fMask & SIF_RANGE)
	{
		lpsi->nMin = si.nMin;
		lpsi->nMax = si.nMax;
		bCopied = TRUE;
	}
	return bCopied;
}

int ScrollEngineGetScrollPos(ScrollSkinState* pState, int nBar)
{
	if (!IsBar(nBar)) return 0;
	return ScrollSkinRecord(pState, nBar == SB_VERT).nPos;
}

BOOL ScrollEngineGetScrollRange(ScrollSkinState* pState, int nBar, LPINT lpMin, LPINT lpMax)
{
	if (lpMin == NULL || lpMax == NULL || !IsBar(nBar)) return FALSE;
	const SCROLLINFO& si = ScrollSkinRecord(pState, nBar == SB_VERT);
	*lpMin = si.nMin;
	*lpMax = si.nMax;
	return TRUE;
}

int ScrollEngineSetScrollPos(ScrollSkinState* pState, int nBar, int nPos, BOOL bRedraw)
{
	if (!IsBar(nBar)) return 0;
	const BOOL bVert = nBar == SB_VERT;
	SCROLLINFO& si = ScrollSkinRecord(pState, bVert);
	const int nOld = si.nPos;
	si.nPos = nPos;
	if (bRedraw) ScrollSkinRedrawBar(pState, bVert);
	// Returns the position before the call, whereas ScrollEngineSetScrollInfo returns the one
	// after it.
	return nOld;
}

BOOL ScrollEngineSetScrollRange(ScrollSkinState* pState, int nBar, int nMin, int nMax, BOOL bRedraw)
{
	if (!IsBar(nBar)) return FALSE;
	const BOOL bVert = nBar == SB_VERT;
	SCROLLINFO& si = ScrollSkinRecord(pState, bVert);
	si.nMin = nMin;
	si.nMax = nMax;
	// An empty range 0..0 also hides the bar, through its style bit.
	if (nMin == 0 && nMax == 0) ScrollEngineShowScrollBar(pState, nBar, FALSE);
	if (bRedraw) ScrollSkinRedrawBar(pState, bVert);
	return TRUE;
}

BOOL ScrollEngineShowScrollBar(ScrollSkinState* pState, int wBar, BOOL bShow)
{
	if (wBar == SB_CTL)
	{
		::ShowWindow(pState->hWnd, bShow ? SW_SHOW : SW_HIDE);
		return TRUE;
	}
	DWORD dwBits = 0;
	if (wBar == SB_HORZ || wBar == SB_BOTH) dwBits |= WS_HSCROLL;
	if (wBar == SB_VERT || wBar == SB_BOTH) dwBits |= WS_VSCROLL;
	// The frame is recalculated only when a bit really changed; that recalculation is what gives
	// the bar its room or takes it back.
	if (ScrollSkinChangeStyle(pState, bShow ? 0 : dwBits, bShow ? dwBits : 0))
		ScrollSkinFrameChanged(pState->hWnd);
	return TRUE;
}

// Applies range, then page, then position, since each is limited by the one before it. What
// results decides whether the bar is shown, hidden or kept with dead arrows.
int ScrollEngineSetScrollInfo(ScrollSkinState* pState, int nBar, LPCSCROLLINFO lpsi, BOOL bRedraw)
{
	if (!IsBar(nBar) || lpsi == NULL) return 0;
	const BOOL bVert = nBar == SB_VERT;
	if (!::IsWindowVisible(pState->hWnd)) bRedraw = FALSE;
	const BOOL bShown = Shown(pState, bVert);
	const UINT fMask = lpsi->fMask;
	// A hidden bar ignores a call that brings no range; its record stays untouched.
	if (!bShown && !(fMask & SIF_RANGE)) return 0;

	SCROLLINFO& si = ScrollSkinRecord(pState, bVert);
	BOOL bChanged = FALSE;
	BOOL bApplied = FALSE;
	BOOL bPage = (fMask & SIF_PAGE) != 0;
	BOOL bPos = (fMask & SIF_POS) != 0;
	if (fMask & SIF_RANGE)
	{
		const int nMin = lpsi->nMin;
		const int nMax = lpsi->nMax < nMin ? nMin : lpsi->nMax;
		if (nMin != si.nMin || nMax != si.nMax)
		{
			si.nMin = nMin;
			si.nMax = nMax;
			// A new range can make the stored page or position invalid, so both are checked again
			// even when the caller did not pass them.
			bChanged = bPage = bPos = TRUE;
		}
		bApplied = TRUE;
	}
	if (bPage)
	{
		UINT nPage = (fMask & SIF_PAGE) ? lpsi->nPage : si.nPage;
		// A page can be at most the whole range: 0..99 allows 100.
		const UINT nLimit = UINT(si.nMax >= si.nMin ? si.nMax - si.nMin : si.nMin - si.nMax) + 1;
		if (nPage > nLimit) nPage = nLimit;
		if (nPage != si.nPage)
		{
			si.nPage = nPage;
			bChanged = bPos = TRUE;
		}
		bApplied = TRUE;
	}
	if (bPos)
	{
		int nPos = (fMask & SIF_POS) ? lpsi->nPos : si.nPos;
		// The last position still shows a full page: range 0..99 with page 10 ends at 90. Pages 0
		// and 1 both allow 99.
		const int nLast = si.nMax - (int(si.nPage) - 1 > 0 ? int(si.nPage) - 1 : 0);
		if (nPos > nLast) nPos = nLast;
		if (nPos < si.nMin) nPos = si.nMin;
		if (nPos != si.nPos)
		{
			si.nPos = nPos;
			bChanged = TRUE;
		}
	}
	if ((fMask & SIF_TRACKPOS) && lpsi->nTrackPos != si.nTrackPos)
	{
		si.nTrackPos = lpsi->nTrackPos;
		bChanged = TRUE;
	}

	const BOOL bScrolls = si.nMax - si.nMin >= int(si.nPage);
	BOOL bNeeded = bShown;
	// A call without range or page leaves the bar as it is. The extra test is for a range of one
	// value with page 0, where bScrolls is TRUE (0 >= 0) although nothing can scroll.
	if (bApplied) bNeeded = bScrolls && !((fMask & SIF_RANGE) && si.nMin == si.nMax);

	BOOL bShownAfter = bShown;
	if (bChanged || (fMask & SIF_DISABLENOSCROLL))
	{
		if ((fMask & SIF_DISABLENOSCROLL) && bShown)
		{
			// The bar stays; it cannot scroll, so both arrows are dead.
			SetArrowFlags(pState, bVert, bScrolls ? 0 : ESB_DISABLE_BOTH);
			// SetArrowFlags repaints only when the flags change, so a moved thumb needs this
			// repaint.
			if (bRedraw && bScrolls) ScrollSkinRedrawBar(pState, bVert);
			return si.nPos;
		}
		if (ScrollSkinChangeStyle(pState, bNeeded ? 0 : StyleBit(bVert), bNeeded ? StyleBit(bVert) : 0))
		{
			// The frame change repaints the bar too, so the redraw below is skipped.
			ScrollSkinFrameChanged(pState->hWnd);
			return si.nPos;
		}
		bShownAfter = bNeeded;
	}
	if (bRedraw && bShownAfter) ScrollSkinRedrawBar(pState, bVert);
	return si.nPos;
}
