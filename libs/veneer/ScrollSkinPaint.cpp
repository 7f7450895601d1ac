// Painting the engine's bars from the skin bitmap (256 x 48): rows 0-15 the vertical bar's
// pieces, rows 16-31 the horizontal bar's, 16 pixels each: x 0/16/32/48 the first arrow and
// 64/80/96/112 the second arrow (normal, hot, pressed, disabled), 128/144/160 the thumb and
// 176/192/208 its grip (normal, hot, pressed), 224 the track tile; rows 32-47 the size box at
// x 0 (bars on the right) and x 16 (bars on the left).
#include "ScrollSkin.h"

namespace {

const int kArrowFirstX = 0;
const int kArrowSecondX = 64;
const int kThumbX = 128;
const int kGripX = 176;
const int kTrackX = 224;
const int kSizeBoxY = 32;
const int kCap = 4;              // the thumb's caps; the middle between them repeats
const int kGripMinThumb = 24;    // the grip shows on thumbs longer than this

UINT PartState(const ScrollSkinState* pState, BOOL bVert, UINT nPart)
{
	if (ScrollSkinBarDisabled(pState, bVert)) return SCROLLSKIN_DISABLED;
	const UINT nFull = nPart | (bVert ? SCROLLSKIN_VERT : 0);
	if (pState->nHotPart != nFull) return SCROLLSKIN_NORMAL;
	return pState->nPressPart != 0 ? SCROLLSKIN_PRESSED : SCROLLSKIN_HOT;
}

// A piece of the skin at a distance along the bar: (dx, dy) swap for the vertical bar.
struct BarPainter
{
	HDC hDC;
	HDC hSkin;
	RECT rcBar;
	BOOL bVert;
	int nRow;

	// Copies a piece of nAlong x 16 (along the bar) from the skin's (x, nRow + offset) to the
	// bar's position nAt, taking nFrom pixels into the piece along the bar.
	void Piece(HDC hTarget, int nTargetAlong, int nTargetAcrossOrigin, int nSkinX, int nFrom,
		int nAlong) const
	{
		if (bVert)
			::BitBlt(hTarget, nTargetAcrossOrigin, nTargetAlong, SCROLLSKIN_SIZE, nAlong, hSkin,
				nSkinX, nRow + nFrom, SRCCOPY);
		else
			::BitBlt(hTarget, nTargetAlong, nTargetAcrossOrigin, nAlong, SCROLLSKIN_SIZE, hSkin,
				nSkinX + nFrom, nRow, SRCCOPY);
	}
	int Start() const { return bVert ? rcBar.top : rcBar.left; }
	int Across() const { return bVert ? rcBar.left : rcBar.top; }
};

// The thumb composed off screen on white, then copied in one blit.
void PaintThumb(const BarPainter& bar, const ScrollSkinLayout& layout, UINT nState)
{
	const int nLength = layout.nThumbLength;
	const int cx = bar.bVert ? SCROLLSKIN_SIZE : nLength;
	const int cy = bar.bVert ? nLength : SCROLLSKIN_SIZE;
	HDC hMem = ::CreateCompatibleDC(bar.hDC);
	HBITMAP hBitmap = ::CreateCompatibleBitmap(bar.hDC, cx, cy);
	HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
	RECT rc = { 0, 0, cx, cy };
	::FillRect(hMem, &rc, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
	const int nPieceX = kThumbX + int(nState) * SCROLLSKIN_SIZE;
	const int nMiddle = SCROLLSKIN_SIZE - 2 * kCap;
	for (int nAt = kCap; nAt < nLength - kCap; nAt += nMiddle)
	{
		int nPart = nLength - kCap - nAt;
		if (nPart > nMiddle) nPart = nMiddle;
		bar.Piece(hMem, nAt, 0, nPieceX, kCap, nPart);
	}
	bar.Piece(hMem, 0, 0, nPieceX, 0, kCap);
	bar.Piece(hMem, nLength - kCap, 0, nPieceX, SCROLLSKIN_SIZE - kCap, kCap);
	if (nLength > kGripMinThumb)
		bar.Piece(hMem, (nLength - SCROLLSKIN_SIZE) / 2, 0, kGripX + int(nState) * SCROLLSKIN_SIZE,
			0, SCROLLSKIN_SIZE);
	const int nAt = bar.Start() + layout.nThumbStart;
	if (bar.bVert)
		::BitBlt(bar.hDC, bar.Across(), nAt, cx, cy, hMem, 0, 0, SRCCOPY);
	else
		::BitBlt(bar.hDC, nAt, bar.Across(), cx, cy, hMem, 0, 0, SRCCOPY);
	::SelectObject(hMem, hOld);
	::DeleteObject(hBitmap);
	::DeleteDC(hMem);
}

} // namespace

void ScrollSkinPaintBar(ScrollSkinState* pState, HDC hDC, BOOL bVert)
{
	RECT rcBar;
	ScrollSkinLayout layout;
	if (pState->hBitmap == NULL || !ScrollSkinBarLayout(pState, bVert, &rcBar, layout)) return;
	HDC hSkin = ::CreateCompatibleDC(hDC);
	HGDIOBJ hOldSkin = ::SelectObject(hSkin, pState->hBitmap);
	const BarPainter bar = { hDC, hSkin, rcBar, bVert, bVert ? 0 : SCROLLSKIN_SIZE };
	const int nSaved = ::SaveDC(hDC);

	const BOOL bDisabled = ScrollSkinBarDisabled(pState, bVert);
	if (layout.bThumb && !bDisabled && layout.nTrack >= layout.nThumbLength)
	{
		PaintThumb(bar, layout, PartState(pState, bVert, SCROLLSKIN_THUMB));
		const int nAt = bar.Start() + layout.nThumbStart;
		if (bVert)
			::ExcludeClipRect(hDC, rcBar.left, nAt, rcBar.right, nAt + layout.nThumbLength);
		else
			::ExcludeClipRect(hDC, nAt, rcBar.top, nAt + layout.nThumbLength, rcBar.bottom);
	}
	if (layout.nTrack > 0)
	{
		::SetStretchBltMode(hDC, HALFTONE);
		::SetBrushOrgEx(hDC, 0, 0, NULL);
		const int nAt = bar.Start() + SCROLLSKIN_SIZE;
		if (bVert)
			::StretchBlt(hDC, rcBar.left, nAt, SCROLLSKIN_SIZE, layout.nTrack, hSkin, kTrackX,
				bar.nRow, SCROLLSKIN_SIZE, SCROLLSKIN_SIZE, SRCCOPY);
		else
			::StretchBlt(hDC, nAt, rcBar.top, layout.nTrack, SCROLLSKIN_SIZE, hSkin, kTrackX,
				bar.nRow, SCROLLSKIN_SIZE, SCROLLSKIN_SIZE, SRCCOPY);
	}
	bar.Piece(hDC, bar.Start(), bar.Across(),
		kArrowFirstX + int(PartState(pState, bVert, SCROLLSKIN_ARROW_FIRST)) * SCROLLSKIN_SIZE, 0,
		SCROLLSKIN_SIZE);
	bar.Piece(hDC, bar.Start() + layout.nLength - SCROLLSKIN_SIZE, bar.Across(),
		kArrowSecondX + int(PartState(pState, bVert, SCROLLSKIN_ARROW_SECOND)) * SCROLLSKIN_SIZE,
		0, SCROLLSKIN_SIZE);

	::RestoreDC(hDC, nSaved);
	::SelectObject(hSkin, hOldSkin);
	::DeleteDC(hSkin);
}

void ScrollSkinPaintSizeBox(ScrollSkinState* pState, HDC hDC)
{
	RECT rc;
	if (pState->hBitmap == NULL || !ScrollSkinSizeBoxRect(pState, &rc)) return;
	HDC hSkin = ::CreateCompatibleDC(hDC);
	HGDIOBJ hOld = ::SelectObject(hSkin, pState->hBitmap);
	::BitBlt(hDC, rc.left, rc.top, SCROLLSKIN_SIZE, SCROLLSKIN_SIZE, hSkin,
		pState->bLeftScrollBar ? SCROLLSKIN_SIZE : 0, kSizeBoxY, SRCCOPY);
	::SelectObject(hSkin, hOld);
	::DeleteDC(hSkin);
}

void ScrollSkinRedrawBar(ScrollSkinState* pState, BOOL bVert)
{
	if (!::IsWindowVisible(pState->hWnd)) return;
	HDC hDC = ::GetWindowDC(pState->hWnd);
	if (hDC == NULL) return;
	ScrollSkinPaintBar(pState, hDC, bVert);
	::ReleaseDC(pState->hWnd, hDC);
}
