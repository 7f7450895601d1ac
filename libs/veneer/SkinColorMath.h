// The colour arithmetic of the skin, shared by the render manager and the attributes that must
// also work before a render manager exists (they then use the neutral skin).
#pragma once
#include "SkinRenderManager.h"

namespace SkinColorMath {

// Saturation or brightness x moved by an adjustment d: towards 1 for d > 0, towards 0 for d < 0.
DOUBLE Adjust(DOUBLE x, DOUBLE d);
COLORHSB ToHSB(COLORREF crColor);
COLORRGB ToRGB(WORD wHue, DOUBLE dSaturation, DOUBLE dBrightness);
inline COLORREF ToColorRef(const COLORRGB& rgb) { return RGB(rgb.R, rgb.G, rgb.B); }
bool IsNeutral(const tagSkinRenderInfo& info);
// The colour recoloured into the skin, with no neutral shortcut.
COLORREF Recolour(const tagSkinRenderInfo& info, COLORREF crColor);
// The neutral skin: hue 203, no adjustments.
tagSkinRenderInfo NeutralSkin();
// The skin colour with its parts clamped to their ranges.
tagSkinRenderInfo Clamped(const tagSkinRenderInfo& info);
// Recolours pixel rows in place (top row first, rows pitch bytes apart): 2, 3 or 4 bytes per
// pixel; the key colour and the fourth byte are kept.
void RecolourPixels(const tagSkinRenderInfo& info, BYTE* pTopRow, int nPitch, int nWidth,
	int nHeight, int nBytesPerPixel);
// Recolours colour-table entries in place; the key colour is kept.
void RecolourTable(const tagSkinRenderInfo& info, RGBQUAD* pColors, UINT nCount);

} // namespace SkinColorMath
