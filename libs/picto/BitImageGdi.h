// The GDI path of the bitmap classes, shared by CBitImage and CBitImageEx: each operation
// takes the source image and the target device context.
#pragma once
#include "BitImage.h"

namespace picto_gdi {

// The box cut by the clip box (the shared GetDrawImageArea).
void VisiblePart(int x, int y, int cx, int cy, int srcX, int srcY, const CRect& clip,
	tagImageRender& render);
// False only when the box lies wholly outside the rectangle (the shared IsRectIntersect).
bool Intersects(const CRect& rect, int x, int y, int cx, int cy);

// Constant-alpha blend of the image part (keyed: key pixels leave the target as it is).
bool AlphaDraw(const CImage& image, CDC* pDC, int x, int y, int cx, int cy, int srcX, int srcY,
	bool keyed, COLORREF key, BYTE alpha);
// Opaque copy of the image part without the key pixels (mask and three blits).
bool TransDraw(const CImage& image, CDC* pDC, int x, int y, int cx, int cy, int srcX, int srcY,
	COLORREF key);
// The stretched forms: the source part is stretched into a temporary image of the box's size,
// which the unstretched form then draws. kind: 0 alpha, 1 alpha with key, 2 key only.
bool StretchedDraw(const CImage& image, CDC* pDC, int x, int y, int cx, int cy, int srcX,
	int srcY, int srcCx, int srcCy, int kind, COLORREF key, BYTE alpha);
// Tiles from the area's top-left; drawTile is called for every tile that touches the clip box
// (tile position and size) and does the copy.
template<class DrawTile>
bool Tile(const CImage& image, CDC* pDC, int x, int y, int cx, int cy, DrawTile drawTile)
{
	if (image.IsNull() || pDC == NULL)
		return false;
	if (cx <= 0)
		return true;
	const int w = image.GetWidth();
	const int h = image.GetHeight();
	CRect clip;
	pDC->GetClipBox(&clip);
	for (int tx = x; tx < x + cx; tx += w)
	{
		const int tw = (x + cx - tx) < w ? (x + cx - tx) : w;
		for (int ty = y; ty < y + cy; ty += h)
		{
			const int th = (y + cy - ty) < h ? (y + cy - ty) : h;
			if (Intersects(clip, tx, ty, tw, th))
				drawTile(tx, ty, tw, th);
		}
	}
	return true;
}
// Frees the surfaces the blends keep between draws (when the library is unloaded).
void FreeKeptSurfaces();
// The region of the part's non-key pixels.
bool ImageRegion(const CImage& image, CRgn& region, int x, int y, int cx, int cy, COLORREF key);

} // namespace picto_gdi
