// The scroll-bar engine's window side: attaching and detaching a window, and the subclass
// procedure that reserves the bars' room, hit-tests, paints and drives them.
#include "ScrollSkin.h"
#include "SkinScrollBar.h"
#include <stdlib.h>

namespace {

UINT BarMessage(UINT nPart)
{
	return (nPart & SCROLLSKIN_VERT) ? WM_VSCROLL : WM_HSCROLL;
}

BOOL PartIsVert(UINT nPart)
{
	return (nPart & SCROLLSKIN_VERT) != 0;
}

UINT PartKind(UINT nPart)
{
	return nPart & ~UINT(SCROLLSKIN_VERT);
}

// The position travels in 16 bits: 70000 arrives as 4464. A window with a longer range has to read
// the full value from the record with SIF_TRACKPOS.
void Send(ScrollSkinState* pState, UINT uMsg, UINT nCode, int nPos)
{
	::SendMessageW(pState->hWnd, uMsg, MAKEWPARAM(nCode, WORD(nPos)), 0);
}

// Repaints the bars that two parts belong to, the old and the new hot part for example. Part 0
// counts for no bar, and two parts of the same bar cost one repaint.
void RedrawParts(ScrollSkinState* pState, UINT nPartA, UINT nPartB)
{
	const BOOL bHorz = (nPartA != 0 && !PartIsVert(nPartA)) || (nPartB != 0 && !PartIsVert(nPartB));
	const BOOL bVert = (nPartA != 0 && PartIsVert(nPartA)) || (nPartB != 0 && PartIsVert(nPartB));
	if (bHorz) ScrollSkinRedrawBar(pState, FALSE);
	if (bVert) ScrollSkinRedrawBar(pState, TRUE);
}

POINT MessagePoint(HWND hWnd, LPARAM lParam)
{
	// The casts to short keep the sign: with the mouse captured, a point left of or above the
	// client area is negative, and 0xFFFF must become -1, not 65535.
	POINT pt = { short(LOWORD(lParam)), short(HIWORD(lParam)) };
	::ClientToScreen(hWnd, &pt);
	return pt;
}

// The bar of a part has a thumb.
BOOL BarHasThumb(ScrollSkinState* pState, BOOL bVert)
{
	RECT rc;
	ScrollSkinLayout layout;
	return ScrollSkinBarLayout(pState, bVert, &rc, layout) && layout.bThumb;
}

BOOL InBar(ScrollSkinState* pState, BOOL bVert, POINT ptScreen)
{
	RECT rc, rcWindow;
	if (!ScrollSkinBarRect(pState, bVert, &rc)) return FALSE;
	::GetWindowRect(pState->hWnd, &rcWindow);
	::OffsetRect(&rc, rcWindow.left, rcWindow.top);
	return ::PtInRect(&rc, ptScreen);
}

// Starts a press. The thumb only remembers where it was gripped and waits for Drag; an arrow or
// track part scrolls once at once and starts the delay timer for the repeats.
void Press(ScrollSkinState* pState, UINT nPart, POINT ptScreen)
{
	const UINT uMsg = BarMessage(nPart);
	const BOOL bVert = PartIsVert(nPart);
	SCROLLINFO& si = ScrollSkinRecord(pState, bVert);
	if (PartKind(nPart) == SCROLLSKIN_THUMB)
	{
		RECT rc;
		ScrollSkinLayout layout;
		ScrollSkinBarLayout(pState, bVert, &rc, layout);
		si.nTrackPos = si.nPos;
		// A release without a move reports where the thumb stands.
		pState->nTrackPos = si.nPos;
		// Drag subtracts this offset so that the thumb does not jump to the cursor: gripped at 60
		// with the thumb starting at 50, it stays 10 behind.
		pState->nDragOffset = ScrollSkinAlongBar(pState, bVert, ptScreen) - layout.nThumbStart;
	}
	else
	{
		// The first arrow keeps this default. The horizontal codes have the same values as the
		// vertical ones, so one set serves both bars.
		UINT nCode = SB_LINEUP;
		switch (PartKind(nPart))
		{
		case SCROLLSKIN_ARROW_SECOND: nCode = SB_LINEDOWN; break;
		case SCROLLSKIN_TRACK_BEFORE: nCode = SB_PAGEUP; break;
		case SCROLLSKIN_TRACK_AFTER: nCode = SB_PAGEDOWN; break;
		}
		pState->nRepeatCode = MAKELONG(uMsg, nCode);
		Send(pState, uMsg, nCode, 0);
		::SetTimer(pState->hWnd, SCROLLSKIN_TIMER_DELAY, SCROLLSKIN_DELAY_MS, NULL);
	}
	pState->nPressPart = nPart;
	pState->nHotPart = nPart;
	pState->bTracking = TRUE;
	ScrollSkinRedrawBar(pState, bVert);
	::SetCapture(pState->hWnd);
}

// Ends a press, whether the button went up or the capture was lost. The window gets SB_ENDSCROLL
// last, after the final position of a dragged thumb.
void Release(ScrollSkinState* pState, POINT ptScreen)
{
	// Kept in a local because the field is cleared before the last repaints need it.
	const UINT nPart = pState->nPressPart;
	const UINT uMsg = BarMessage(nPart);
	// Cleared first: giving up the capture reports the capture change back here.
	pState->bTracking = FALSE;
	// When the capture was lost, another window may already hold it, and it must not be taken from
	// that one.
	if (::GetCapture() == pState->hWnd) ::ReleaseCapture();
	if (PartKind(nPart) == SCROLLSKIN_THUMB)
	{
		Send(pState, uMsg, SB_THUMBPOSITION, pState->nTrackPos);
		Send(pState, uMsg, SB_ENDSCROLL, 0);
		// A drag can end far from the thumb, so the hot part is looked up afresh.
		pState->nHotPart = ScrollSkinHitPart(pState, ptScreen);
	}
	else
	{
		::KillTimer(pState->hWnd, SCROLLSKIN_TIMER_REPEAT);
		Send(pState, uMsg, SB_ENDSCROLL, 0);
	}
	pState->nDragOffset = 0;
	pState->nRepeatCode = 0;
	pState->nPressPart = 0;
	pState->nTrackPos = 0;
	ScrollSkinRedrawBar(pState, PartIsVert(nPart));
	// The cursor may have come to rest on the other bar, whose new hot part needs painting as
	// well.
	if (pState->nHotPart != 0 && PartIsVert(pState->nHotPart) != PartIsVert(nPart))
		ScrollSkinRedrawBar(pState, PartIsVert(pState->nHotPart));
}

void Drag(ScrollSkinState* pState, POINT ptScreen)
{
	const BOOL bVert = PartIsVert(pState->nPressPart);
	SCROLLINFO& si = ScrollSkinRecord(pState, bVert);
	RECT rc;
	ScrollSkinLayout layout;
	if (!ScrollSkinBarLayout(pState, bVert, &rc, layout)) return;
	const int nRoom = layout.nTrack - layout.nThumbLength;
	// Turns the cursor into the thumb's distance from the track's start, past the first arrow:
	// cursor 86, offset 10 and arrow 16 give 60.
	int l = ScrollSkinAlongBar(pState, bVert, ptScreen) - pState->nDragOffset - SCROLLSKIN_SIZE;
	int nPos = si.nMin;
	// A thumb that fills the track has no room to move: every place means the first position.
	if (nRoom > 0)
	{
		if (l < 0) l = 0;
		if (l > nRoom) l = nRoom;
		const int nSpan = si.nMax - si.nMin + 1;
		// Spreads the room over the reachable positions, rounding to the nearest. Range 0..99 with
		// page 10 and room 180: l = 60 gives 60 * 90 / 180 = 30, and l = 180 gives 90, the last
		// position ScrollEngineSetScrollInfo allows.
		if (si.nMax > si.nMin) nPos = si.nMin + ::MulDiv(l, nSpan - int(si.nPage), nRoom);
	}
	if (nPos == si.nPos) return;
	// Stored before the message goes out, so that a handler asking for SIF_TRACKPOS gets the new
	// position in full.
	si.nTrackPos = nPos;
	pState->nTrackPos = nPos;
	Send(pState, BarMessage(pState->nPressPart), pState->bRichEdit ? SB_THUMBPOSITION : SB_THUMBTRACK,
		nPos);
}

void TrackPressed(ScrollSkinState* pState, POINT ptScreen)
{
	const UINT nUnder = ScrollSkinHitPart(pState, ptScreen);
	// Off the pressed part nothing is hot, which also pauses the repeat in RepeatTick; coming back
	// resumes it.
	const UINT nHot = nUnder == pState->nPressPart ? pState->nPressPart : 0;
	if (nHot == pState->nHotPart) return;
	pState->nHotPart = nHot;
	ScrollSkinRedrawBar(pState, PartIsVert(pState->nPressPart));
}

void RepeatTick(ScrollSkinState* pState)
{
	if (pState->nPressPart == 0)
	{
		::KillTimer(pState->hWnd, SCROLLSKIN_TIMER_REPEAT);
		return;
	}
	// The timer keeps running while the cursor is off the part, so scrolling can go on when it
	// returns.
	if (pState->nHotPart != pState->nPressPart) return;
	const UINT uMsg = LOWORD(pState->nRepeatCode);
	const UINT nCode = HIWORD(pState->nRepeatCode);
	// Paging stops when the thumb reaches the cursor. The hot part alone cannot tell, as it is
	// updated by mouse moves and here the thumb moves under a resting mouse.
	if (nCode == SB_PAGEUP || nCode == SB_PAGEDOWN)
	{
		const BOOL bVert = PartIsVert(pState->nPressPart);
		RECT rc;
		ScrollSkinLayout layout;
		POINT pt;
		::GetCursorPos(&pt);
		if (!ScrollSkinBarLayout(pState, bVert, &rc, layout)) return;
		const int c = ScrollSkinAlongBar(pState, bVert, pt);
		// The thumb's end is exclusive: with start 30 and length 20, a cursor at 50 still pages
		// down and one at 49 stops.
		const BOOL bGo = nCode == SB_PAGEUP ? c < layout.nThumbStart
			: c >= layout.nThumbStart + layout.nThumbLength;
		if (!bGo)
		{
			::KillTimer(pState->hWnd, SCROLLSKIN_TIMER_REPEAT);
			return;
		}
	}
	Send(pState, uMsg, nCode, 0);
}

LRESULT CallOld(ScrollSkinState* pState, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
	return ::CallWindowProcW(pState->pfnOldWndProc, pState->hWnd, uMsg, wParam, lParam);
}

// The previous procedure's handling with both scroll bits removed, so that the system neither
// reserves room for its own bars nor paints them.
LRESULT CallOldWithoutBars(ScrollSkinState* pState, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
	const DWORD dwStyle = DWORD(::GetWindowLongW(pState->hWnd, GWL_STYLE));
	const DWORD dwBars = dwStyle & (WS_HSCROLL | WS_VSCROLL);
	if (dwBars == 0) return CallOld(pState, uMsg, wParam, lParam);
	ScrollSkinChangeStyle(pState, dwBars, 0);
	const LRESULT lResult = CallOld(pState, uMsg, wParam, lParam);
	// Puts back exactly the bits taken away. Until then the style reads as if the window had no
	// bars, so code that runs inside the old procedure sees them as hidden.
	ScrollSkinChangeStyle(pState, 0, dwBars);
	return lResult;
}

LRESULT OnNcCalcSize(ScrollSkinState* pState, WPARAM wParam, LPARAM lParam)
{
	const LRESULT lResult = CallOldWithoutBars(pState, WM_NCCALCSIZE, wParam, lParam);
	// With wParam set, lParam points to a structure whose first rectangle becomes the client area;
	// otherwise it is that rectangle itself.
	RECT* pRect = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
		: reinterpret_cast<RECT*>(lParam);
	// Read after the call above has restored the bits. A side no longer than 16 pixels gives up
	// nothing, so the client area never turns negative: 16 stays 16, while 17 leaves 1.
	const DWORD dwStyle = DWORD(::GetWindowLongW(pState->hWnd, GWL_STYLE));
	if ((dwStyle & WS_HSCROLL) && pRect->bottom - pRect->top > SCROLLSKIN_SIZE)
		pRect->bottom -= SCROLLSKIN_SIZE;
	if ((dwStyle & WS_VSCROLL) && pRect->right - pRect->left > SCROLLSKIN_SIZE)
	{
		if (pState->bLeftScrollBar)
			pRect->left += SCROLLSKIN_SIZE;
		else
			pRect->right -= SCROLLSKIN_SIZE;
	}
	return lResult;
}

LRESULT OnNcHitTest(ScrollSkinState* pState, WPARAM wParam, LPARAM lParam)
{
	const POINT pt = { short(LOWORD(lParam)), short(HIWORD(lParam)) };
	// The bars are tested first because the old procedure does not know where the engine put them.
	// The codes returned here come back as wParam of the non-client mouse messages, and
	// OnNcLButtonDown relies on them.
	if (InBar(pState, TRUE, pt)) return HTVSCROLL;
	if (InBar(pState, FALSE, pt)) return HTHSCROLL;
	RECT rc, rcWindow;
	if (ScrollSkinSizeBoxRect(pState, &rc))
	{
		::GetWindowRect(pState->hWnd, &rcWindow);
		::OffsetRect(&rc, rcWindow.left, rcWindow.top);
		if (::PtInRect(&rc, pt)) return HTGROWBOX;
	}
	return CallOld(pState, WM_NCHITTEST, wParam, lParam);
}

LRESULT OnNcPaint(ScrollSkinState* pState, WPARAM wParam, LPARAM lParam)
{
	if (!::IsWindowVisible(pState->hWnd)) return 0;
	// The old procedure paints the rest of the frame first; the bars and the size box go on top of
	// it.
	const LRESULT lResult = CallOldWithoutBars(pState, WM_NCPAINT, wParam, lParam);
	HDC hDC = ::GetWindowDC(pState->hWnd);
	if (hDC != NULL)
	{
		ScrollSkinPaintBar(pState, hDC, TRUE);
		ScrollSkinPaintBar(pState, hDC, FALSE);
		ScrollSkinPaintSizeBox(pState, hDC);
		::ReleaseDC(pState->hWnd, hDC);
	}
	return lResult;
}

LRESULT OnNcMouseMove(ScrollSkinState* pState, WPARAM wParam, LPARAM lParam)
{
	// A leave request serves once, so it is made again on the first move after WM_NCMOUSELEAVE has
	// cleared the flag. A failed request leaves the flag FALSE and is tried again on the next
	// move.
	if (!pState->bTrackLeave && pState->nPressPart == 0)
	{
		TRACKMOUSEEVENT tme = { sizeof(tme), TME_NONCLIENT | TME_LEAVE, pState->hWnd, 0 };
		pState->bTrackLeave = ::TrackMouseEvent(&tme);
	}
	const POINT pt = { short(LOWORD(lParam)), short(HIWORD(lParam)) };
	const BOOL bInVert = InBar(pState, TRUE, pt), bInHorz = InBar(pState, FALSE, pt);
	UINT nHot = 0;
	BOOL bEnds = FALSE;
	if (wParam != HTGROWBOX && (bInVert || bInHorz))
	{
		// A bar without a thumb has nothing to scroll, so none of its parts light up and the
		// message ends here.
		nHot = BarHasThumb(pState, bInVert) ? ScrollSkinHitPart(pState, pt) : 0;
		bEnds = nHot == 0;
	}
	// During a press the hot part belongs to TrackPressed and Release.
	if (nHot != pState->nHotPart && pState->nPressPart == 0)
	{
		const UINT nOld = pState->nHotPart;
		pState->nHotPart = nHot;
		RedrawParts(pState, nOld, nHot);
	}
	if (bEnds) return 0;
	return CallOld(pState, WM_NCMOUSEMOVE, wParam, lParam);
}

LRESULT OnNcLButtonDown(ScrollSkinState* pState, WPARAM wParam, LPARAM lParam)
{
	if (wParam != HTHSCROLL && wParam != HTVSCROLL)
		return CallOld(pState, WM_NCLBUTTONDOWN, wParam, lParam);
	const POINT pt = { short(LOWORD(lParam)), short(HIWORD(lParam)) };
	const BOOL bVert = wParam == HTVSCROLL;
	if (pState->nPressPart == 0 && BarHasThumb(pState, bVert))
	{
		const UINT nPart = ScrollSkinHitPart(pState, pt);
		if (nPart != 0 && PartIsVert(nPart) == bVert) Press(pState, nPart, pt);
	}
	// Clicks on a bar end here even when no press starts; passed on, they would let the system
	// begin its own scroll-bar tracking.
	return 0;
}

} // namespace

// Looks the state up for each message. Cases that return have answered the message themselves;
// those that break also let the previous procedure see it.
LRESULT CALLBACK ScrollSkinWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
	ScrollSkinState* pState = ScrollSkinFind(hWnd);
	if (pState == NULL) return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
	switch (uMsg)
	{
	case WM_NCCALCSIZE:
		return OnNcCalcSize(pState, wParam, lParam);
	case WM_NCHITTEST:
		return OnNcHitTest(pState, wParam, lParam);
	case WM_NCPAINT:
		return OnNcPaint(pState, wParam, lParam);
	case WM_STYLECHANGED:
		// Swallows the notices of the engine's own style changes, such as the bits
		// CallOldWithoutBars takes away and restores.
		if (pState->bStyleChanging) return 0;
		if (wParam == WPARAM(GWL_EXSTYLE))
		{
			const STYLESTRUCT* pStyle = reinterpret_cast<const STYLESTRUCT*>(lParam);
			const BOOL bLeft = (pStyle->styleNew & WS_EX_LEFTSCROLLBAR) != 0;
			if (bLeft != pState->bLeftScrollBar)
			{
				pState->bLeftScrollBar = bLeft;
				// The vertical bar changes sides, so the client area has to be laid out again.
				ScrollSkinFrameChanged(hWnd);
			}
		}
		break;
	case WM_NCMOUSEMOVE:
		return OnNcMouseMove(pState, wParam, lParam);
	case WM_NCMOUSELEAVE:
		pState->bTrackLeave = FALSE;
		// A pressed part keeps its state when the cursor leaves.
		if (pState->nPressPart == 0 && pState->nHotPart != 0)
		{
			const UINT nOld = pState->nHotPart;
			pState->nHotPart = 0;
			RedrawParts(pState, nOld, 0);
		}
		break;
	case WM_NCLBUTTONDOWN:
		return OnNcLButtonDown(pState, wParam, lParam);
	case WM_NCLBUTTONDBLCLK:
	case WM_NCRBUTTONDBLCLK:
		return 0;
	case WM_MOUSEMOVE:
		if (pState->nPressPart != 0 && (wParam & MK_LBUTTON))
		{
			const POINT pt = MessagePoint(hWnd, lParam);
			if (PartKind(pState->nPressPart) == SCROLLSKIN_THUMB)
				Drag(pState, pt);
			else
				TrackPressed(pState, pt);
			return 0;
		}
		break;
	case WM_LBUTTONUP:
		if (pState->nPressPart != 0)
		{
			Release(pState, MessagePoint(hWnd, lParam));
			return 0;
		}
		break;
	case WM_CAPTURECHANGED:
		// Losing the capture (a menu or a dialog taking the mouse) ends the press as a release
		// would; otherwise the repeat would run on with no button held.
		if (pState->bTracking && pState->nPressPart != 0 && HWND(lParam) != hWnd)
		{
			// This message carries no cursor position, so it is asked for.
			POINT pt;
			::GetCursorPos(&pt);
			Release(pState, pt);
		}
		break;
	case WM_TIMER:
		if (wParam == SCROLLSKIN_TIMER_DELAY)
		{
			::KillTimer(hWnd, SCROLLSKIN_TIMER_DELAY);
			// The press may have ended during the 400 ms delay, and then no repeat is started.
			// Otherwise this one-shot timer hands over to the 50 ms one.
			if (pState->nPressPart != 0)
				::SetTimer(hWnd, SCROLLSKIN_TIMER_REPEAT, SCROLLSKIN_REPEAT_MS, NULL);
			return 0;
		}
		if (wParam == SCROLLSKIN_TIMER_REPEAT)
		{
			RepeatTick(pState);
			return 0;
		}
		break;
	case WM_NCDESTROY:
	{
		// The previous procedure runs first, since detaching frees the state that holds its
		// address; pState must not be used after that.
		const LRESULT lResult = CallOld(pState, uMsg, wParam, lParam);
		ScrollSkinDetach(hWnd);
		return lResult;
	}
	}
	return CallOld(pState, uMsg, wParam, lParam);
}

// ---------------------------------------------------------------------------------------------
// Attaching and detaching

extern "C" BOOL WINAPI ScrollSkinAttach(HWND hWnd, HBITMAP hBitmap)
{
	if (hWnd == NULL || !::IsWindow(hWnd) || hBitmap == NULL)
	{
		::SetLastError(ERROR_INVALID_HANDLE);
		return FALSE;
	}
	// A window is attached once; a second call fails and keeps the first bitmap.
	if (ScrollSkinFind(hWnd) != NULL) return FALSE;
	// Zero means no pressed or hot part, no tracking and enabled arrows, so only the other fields
	// are filled below.
	ScrollSkinState* pState = static_cast<ScrollSkinState*>(calloc(1, sizeof(ScrollSkinState)));
	if (pState == NULL) return FALSE;

	const DWORD dwStyle = DWORD(::GetWindowLongW(hWnd, GWL_STYLE));
	SCROLLINFO* pRecords[2] = { &pState->siHorz, &pState->siVert };
	const DWORD dwBits[2] = { WS_HSCROLL, WS_VSCROLL };
	for (int nBar = SB_HORZ; nBar <= SB_VERT; ++nBar)
	{
		SCROLLINFO& si = *pRecords[nBar];
		si.cbSize = sizeof(SCROLLINFO);
		si.fMask = SIF_ALL;
		// A shown bar starts from the system's values. A hidden one keeps its zeros, as does one
		// whose values cannot be read.
		if ((dwStyle & dwBits[nBar]) && !g_ScrollSystem.pGetScrollInfo(hWnd, nBar, &si))
		{
			si.nMin = si.nMax = si.nPos = si.nTrackPos = 0;
			si.nPage = 0;
		}
		si.cbSize = sizeof(SCROLLINFO);
		si.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
	}
	pState->hWnd = hWnd;
	pState->hBitmap = hBitmap;
	pState->bLeftScrollBar = (::GetWindowLongW(hWnd, GWL_EXSTYLE) & WS_EX_LEFTSCROLLBAR) != 0;
	WCHAR szClass[64] = L"";
	::GetClassNameW(hWnd, szClass, 64);
	// Drag reads this flag. Only these two class names set it, compared without regard to case.
	pState->bRichEdit = ::lstrcmpiW(szClass, L"RichEdit20A") == 0 ||
		::lstrcmpiW(szClass, L"RichEdit20W") == 0;

	if (!::SetPropW(hWnd, SCROLLSKIN_PROP, pState))
	{
		// Nothing else has been changed on the window yet, so freeing the state undoes everything.
		free(pState);
		return FALSE;
	}
	// Must come before the procedure is replaced: ScrollSkinWndProc finds its state by lookup and
	// sends messages of an unknown window to DefWindowProc.
	ScrollSkinRegister(hWnd, pState);
	pState->pfnOldWndProc = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(hWnd, GWLP_WNDPROC,
		reinterpret_cast<LONG_PTR>(&ScrollSkinWndProc)));
	// Sends the frame calculation through the new procedure, which makes room for the engine's
	// bars.
	ScrollSkinFrameChanged(hWnd);
	return TRUE;
}

extern "C" BOOL WINAPI ScrollSkinDetach(HWND hWnd)
{
	ScrollSkinState* pState = ScrollSkinFind(hWnd);
	if (pState == NULL) return FALSE;
	if (pState->nPressPart != 0)
	{
		::KillTimer(hWnd, SCROLLSKIN_TIMER_DELAY);
		::KillTimer(hWnd, SCROLLSKIN_TIMER_REPEAT);
	}
	::SetWindowLongPtrW(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(pState->pfnOldWndProc));
	// From here on lookups are meant to miss the window, so this has to happen before the state is
	// freed.
	ScrollSkinUnregister(hWnd);
	::RemovePropW(hWnd, SCROLLSKIN_PROP);
	// Copied out because the state is freed before the system takes the values over.
	SCROLLINFO siHorz = pState->siHorz, siVert = pState->siVert;
	const UINT nFlags = pState->nArrowFlags;
	free(pState);
	// The system takes the engine's records over. The window is going (or the engine leaves
	// it), so nothing is redrawn here.
	siHorz.cbSize = siVert.cbSize = sizeof(SCROLLINFO);
	siHorz.fMask = siVert.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
	g_ScrollSystem.pSetScrollInfo(hWnd, SB_HORZ, &siHorz, FALSE);
	g_ScrollSystem.pSetScrollInfo(hWnd, SB_VERT, &siVert, FALSE);
	// The engine's arrow flags are set after the records, so they have the last word. Flags 13
	// give 1 for the horizontal bar and 3 for the vertical one.
	g_ScrollSystem.pEnableScrollBar(hWnd, SB_HORZ, nFlags & 3);
	g_ScrollSystem.pEnableScrollBar(hWnd, SB_VERT, (nFlags >> 2) & 3);
	return TRUE;
}
