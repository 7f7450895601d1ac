// CSkinRenderManager: the skin colour of the process (a hue and two adjustments) and the
// recolouring of colours and DIB images into it. The first instance constructed while none is
// registered is the process's one (GetInstance); copies never register.
//
// Recolouring keeps a colour's saturation and brightness, moved by the adjustments, and puts the
// skin hue in place of its own. Under the neutral skin (hue 203, both adjustments 0.0) colours
// and images stay as they are. Pixels and colour-table entries of the key colour 0xFF00FF keep
// their value under every skin, so that keyed drawing and shaped windows still find them.
#pragma once
#include "VeneerDefs.h"

struct COLORRGB
{
	BYTE R;
	BYTE G;
	BYTE B;
};

struct COLORHSB
{
	WORD H;       // hue, degrees 0..360
	DOUBLE S;     // saturation, 0.0..1.0
	DOUBLE B;     // brightness, 0.0..1.0
};

class VENEER_CLASS CSkinRenderManager
{
public:
	CSkinRenderManager();
	CSkinRenderManager(const CSkinRenderManager& other);
	CSkinRenderManager& operator=(const CSkinRenderManager& other);
	virtual ~CSkinRenderManager();

	static CSkinRenderManager* GetInstance();

	tagSkinRenderInfo GetSkinRenderInfo();
	// The hue is clamped to 0..360 and the adjustments to -1.0..1.0 (a value that is not a
	// number counts as 0.0).
	VOID SetSkinRenderInfo(const tagSkinRenderInfo& SkinRenderInfo);

	COLORHSB RGBToHSB(COLORREF crColor);
	// S and B are clamped to 0..1, a hue above 360 counts as 360.
	COLORRGB HSBToRGB(WORD wHue, DOUBLE dSaturation, DOUBLE dBrightness);
	// The given hue with saturation and brightness moved by the skin's adjustments.
	COLORRGB CompoundColor(WORD wHue, DOUBLE dSaturation, DOUBLE dBrightness);

	// The colour in the skin hue (unchanged under the neutral skin).
	COLORREF RenderColor(COLORREF crColor);
	// A colour of the skin hue from a saturation and brightness, moved by the adjustments.
	COLORREF RenderColor(DOUBLE dSaturation, DOUBLE dBrightness);

	// Recolours a DIB image in place: the colour table of 1, 4 and 8 bits per pixel, the pixels
	// of 16 (5-5-5), 24 and 32 bits per pixel (the fourth byte is kept).
	VOID RenderImage(CImage& Image);
	// The same for the DIB section selected into the device context.
	VOID RenderImage(CDC* pDC);

protected:
	tagSkinRenderInfo m_SkinRenderInfo;

	static CSkinRenderManager* m_pSkinRenderManager;
};
