// The skin colour model: conversions between RGB and hue/saturation/brightness, and the
// recolouring of colours and images into the skin hue.
#include "SkinRenderManager.h"
#include "SkinColorMath.h"
#include <algorithm>

namespace SkinColorMath {

DOUBLE Adjust(DOUBLE x, DOUBLE d)
{
	if (d > 0.0) return x + (1.0 - x) * d;
	if (d < 0.0) return x + x * d;
	return x;
}

COLORHSB ToHSB(COLORREF crColor)
{
	const DOUBLE r = GetRValue(crColor) / 255.0;
	const DOUBLE g = GetGValue(crColor) / 255.0;
	const DOUBLE b = GetBValue(crColor) / 255.0;
	const DOUBLE dMax = std::max(r, std::max(g, b));
	const DOUBLE dMin = std::min(r, std::min(g, b));

	COLORHSB hsb;
	hsb.B = dMax;
	// Black would divide zero by zero, so it gets saturation 0.
	hsb.S = (dMax == 0.0) ? 0.0 : 1.0 - dMin / dMax;
	// Greys keep hue 0, because the quotients below would divide by a zero dDelta.
	hsb.H = 0;
	if (dMax != dMin)
	{
		// Each quotient is truncated towards zero before the sector's constant is added, so a
		// red with a slight blue excess lands on 360.
		const DOUBLE dDelta = dMax - dMin;
		int nHue;
		// Exact comparison works because dMax is a copy of one of the channels. For RGB(255, 128,
		// 0) the quotient is 30.1, giving hue 30.
		if (dMax == r)
		{
			nHue = int(60.0 * (g - b) / dDelta);
			if (g < b) nHue += 360;
		}
		else if (dMax == g)
			nHue = int(60.0 * (b - r) / dDelta) + 120;
		else
			nHue = int(60.0 * (r - g) / dDelta) + 240;
		hsb.H = WORD(nHue);
	}
	return hsb;
}

static DOUBLE Clamp01(DOUBLE v)
{
	if (!(v > 0.0)) return 0.0;   // also a value that is not a number
	if (v > 1.0) return 1.0;
	return v;
}

// Splits the hue circle into 60-degree sectors, i being the sector and f the position within it.
// Hue 90 at full saturation and brightness gives i = 1, f = 0.5 and q = 0.5, hence the bytes 127,
// 255, 0.
COLORRGB ToRGB(WORD wHue, DOUBLE dSaturation, DOUBLE dBrightness)
{
	const DOUBLE S = Clamp01(dSaturation);
	const DOUBLE V = Clamp01(dBrightness);
	DOUBLE R = V, G = V, B = V;
	if (S != 0.0)
	{
		// Hues above 360 are capped, not wrapped. At 360, f is 0 and t equals p, so the result is
		// the same red as at hue 0.
		const DOUBLE hh = std::min<WORD>(wHue, 360) / 60.0;
		const int i = int(hh);
		const DOUBLE f = hh - i;
		const DOUBLE p = V * (1.0 - S);
		const DOUBLE q = V * (1.0 - f * S);
		const DOUBLE t = V * (1.0 - (1.0 - f) * S);
		switch (i)
		{
		case 1: R = q; G = V; B = p; break;
		case 2: R = p; G = V; B = t; break;
		case 3: R = p; G = q; B = V; break;
		case 4: R = t; G = p; B = V; break;
		case 5: R = V; G = p; B = q; break;
		default: R = V; G = t; B = p; break;   // 0 and 6
		}
	}
	COLORRGB rgb;
	// The fractions are truncated, not rounded. The clamping above keeps the products within a
	// BYTE.
	rgb.R = BYTE(R * 255.0);
	rgb.G = BYTE(G * 255.0);
	rgb.B = BYTE(B * 255.0);
	return rgb;
}

// A neutral skin must be tested for by the callers: Recolour would still replace every hue with
// the default one.
bool IsNeutral(const tagSkinRenderInfo& info)
{
	return info.wColorH == SKIN_DEFAULT_HUE && info.dRectifyS == 0.0 && info.dRectifyB == 0.0;
}

// The source hue is dropped and only saturation and brightness carry over. A grey stays grey
// unless dRectifyS is positive: 0.2 lifts its saturation from 0 to 0.2 and tints it.
COLORREF Recolour(const tagSkinRenderInfo& info, COLORREF crColor)
{
	const COLORHSB hsb = ToHSB(crColor);
	return ToColorRef(ToRGB(info.wColorH, Adjust(hsb.S, info.dRectifyS),
		Adjust(hsb.B, info.dRectifyB)));
}

tagSkinRenderInfo NeutralSkin()
{
	tagSkinRenderInfo info;
	info.wColorH = SKIN_DEFAULT_HUE;
	info.dRectifyS = 0.0;
	info.dRectifyB = 0.0;
	return info;
}

static DOUBLE ClampAdjustment(DOUBLE d)
{
	if (d != d) return 0.0;   // not a number
	if (d < -1.0) return -1.0;
	if (d > 1.0) return 1.0;
	return d;
}

tagSkinRenderInfo Clamped(const tagSkinRenderInfo& info)
{
	tagSkinRenderInfo result;
	result.wColorH = std::min<WORD>(info.wColorH, 360);
	result.dRectifyS = ClampAdjustment(info.dRectifyS);
	result.dRectifyB = ClampAdjustment(info.dRectifyB);
	return result;
}

// Skin art is flat: long runs of one colour. Remembering the last conversion gives the same
// results at a fraction of the cost.
class CRecolourMemo
{
public:
	explicit CRecolourMemo(const tagSkinRenderInfo& info) : m_info(info), m_bValid(false),
		m_crIn(0), m_crOut(0) {}
	COLORREF operator()(COLORREF crColor)
	{
		// The key colour passes unchanged, so key pixels still match it after recolouring.
		if (crColor == SKIN_TRANSPARENT_KEY) return crColor;
		if (!m_bValid || crColor != m_crIn)
		{
			m_crIn = crColor;
			m_crOut = Recolour(m_info, crColor);
			m_bValid = true;
		}
		return m_crOut;
	}

private:
	// Held by reference, so the tagSkinRenderInfo must outlive the memo.
	const tagSkinRenderInfo& m_info;
	// Needed because the initial m_crIn of 0 is also a real colour, black.
	bool m_bValid;
	COLORREF m_crIn;
	COLORREF m_crOut;
};

// 5-bit channels are widened by repeating their top bits (31 becomes 255, 0 stays 0) and
// narrowed by dropping the three low bits, so the key colour survives the round trip.
static BYTE Widen5(UINT v) { return BYTE((v << 3) | (v >> 2)); }

// Works in place from the top row down; nPitch is negative when rows are stored bottom-up. Pixel
// sizes other than 2, 3 or 4 bytes are left unchanged.
void RecolourPixels(const tagSkinRenderInfo& info, BYTE* pTopRow, int nPitch, int nWidth,
	int nHeight, int nBytesPerPixel)
{
	if (pTopRow == NULL || nWidth <= 0 || nHeight <= 0) return;
	CRecolourMemo memo(info);
	for (int y = 0; y < nHeight; ++y)
	{
		BYTE* pRow = pTopRow + ptrdiff_t(y) * nPitch;
		if (nBytesPerPixel == 3 || nBytesPerPixel == 4)
		{
			for (int x = 0; x < nWidth; ++x)
			{
				BYTE* p = pRow + ptrdiff_t(x) * nBytesPerPixel;
				// Bytes lie in blue, green, red order. A fourth byte is never written.
				const COLORREF crOut = memo(RGB(p[2], p[1], p[0]));
				p[0] = GetBValue(crOut);
				p[1] = GetGValue(crOut);
				p[2] = GetRValue(crOut);
			}
		}
		else if (nBytesPerPixel == 2)
		{
			WORD* pPixels = reinterpret_cast<WORD*>(pRow);
			for (int x = 0; x < nWidth; ++x)
			{
				const WORD w = pPixels[x];
				const COLORREF crOut = memo(RGB(Widen5((w >> 10) & 0x1F), Widen5((w >> 5) & 0x1F),
					Widen5(w & 0x1F)));
				// The top bit belongs to no channel and is carried over.
				pPixels[x] = WORD((w & 0x8000) | ((GetRValue(crOut) >> 3) << 10) |
					((GetGValue(crOut) >> 3) << 5) | (GetBValue(crOut) >> 3));
			}
		}
	}
}

void RecolourTable(const tagSkinRenderInfo& info, RGBQUAD* pColors, UINT nCount)
{
	CRecolourMemo memo(info);
	for (UINT i = 0; i < nCount; ++i)
	{
		const COLORREF crOut = memo(RGB(pColors[i].rgbRed, pColors[i].rgbGreen,
			pColors[i].rgbBlue));
		pColors[i].rgbRed = GetRValue(crOut);
		pColors[i].rgbGreen = GetGValue(crOut);
		pColors[i].rgbBlue = GetBValue(crOut);
	}
}

} // namespace SkinColorMath

using namespace SkinColorMath;

CSkinRenderManager* CSkinRenderManager::m_pSkinRenderManager = NULL;

// The first living instance becomes the one GetInstance returns; later ones work but are not
// registered.
CSkinRenderManager::CSkinRenderManager()
{
	m_SkinRenderInfo = NeutralSkin();
	if (m_pSkinRenderManager == NULL)
		m_pSkinRenderManager = this;
}

// A copy takes the colour settings but never registers itself.
CSkinRenderManager::CSkinRenderManager(const CSkinRenderManager& other)
	: m_SkinRenderInfo(other.m_SkinRenderInfo)
{
}

CSkinRenderManager& CSkinRenderManager::operator=(const CSkinRenderManager& other)
{
	m_SkinRenderInfo = other.m_SkinRenderInfo;
	return *this;
}

// Only the registered instance clears the pointer. Another living instance does not take its
// place.
CSkinRenderManager::~CSkinRenderManager()
{
	if (m_pSkinRenderManager == this)
		m_pSkinRenderManager = NULL;
}

CSkinRenderManager* CSkinRenderManager::GetInstance()
{
	return m_pSkinRenderManager;
}

tagSkinRenderInfo CSkinRenderManager::GetSkinRenderInfo()
{
	return m_SkinRenderInfo;
}

// Clamping here lets the rendering methods rely on a hue up to 360 and adjustments in -1..1.
VOID CSkinRenderManager::SetSkinRenderInfo(const tagSkinRenderInfo& SkinRenderInfo)
{
	m_SkinRenderInfo = Clamped(SkinRenderInfo);
}

COLORHSB CSkinRenderManager::RGBToHSB(COLORREF crColor)
{
	return ToHSB(crColor);
}

COLORRGB CSkinRenderManager::HSBToRGB(WORD wHue, DOUBLE dSaturation, DOUBLE dBrightness)
{
	return ToRGB(wHue, dSaturation, dBrightness);
}

// Uses the caller's hue instead of the skin's; only the two adjustments come from the skin.
COLORRGB CSkinRenderManager::CompoundColor(WORD wHue, DOUBLE dSaturation, DOUBLE dBrightness)
{
	return ToRGB(wHue, Adjust(dSaturation, m_SkinRenderInfo.dRectifyS),
		Adjust(dBrightness, m_SkinRenderInfo.dRectifyB));
}

COLORREF CSkinRenderManager::RenderColor(COLORREF crColor)
{
	if (IsNeutral(m_SkinRenderInfo)) return crColor;
	return Recolour(m_SkinRenderInfo, crColor & 0x00FFFFFF);
}

// There is no source colour to return unchanged, so a neutral skin yields the default hue here.
COLORREF CSkinRenderManager::RenderColor(DOUBLE dSaturation, DOUBLE dBrightness)
{
	return ToColorRef(ToRGB(m_SkinRenderInfo.wColorH,
		Adjust(dSaturation, m_SkinRenderInfo.dRectifyS),
		Adjust(dBrightness, m_SkinRenderInfo.dRectifyB)));
}

// The image itself is changed, so repeated calls add up: with dRectifyB at 0.5, a brightness of
// 0.4 becomes 0.7, then 0.85.
VOID CSkinRenderManager::RenderImage(CImage& Image)
{
	if (Image.IsNull() || IsNeutral(m_SkinRenderInfo)) return;

	const int nBPP = Image.GetBPP();
	if (nBPP <= 8)
	{
		// The pixels are indices: only the colour table changes.
		RGBQUAD Colors[256] = {};
		const UINT nCount = 1u << nBPP;
		Image.GetColorTable(0, nCount, Colors);
		RecolourTable(m_SkinRenderInfo, Colors, nCount);
		Image.SetColorTable(0, nCount, Colors);
		return;
	}

	::GdiFlush();
	// GDI may batch drawing, hence the flush before touching the bits. GetBits points at the top
	// row and GetPitch is negative for bottom-up images, as RecolourPixels expects.
	RecolourPixels(m_SkinRenderInfo, static_cast<BYTE*>(Image.GetBits()), Image.GetPitch(),
		Image.GetWidth(), Image.GetHeight(), nBPP / 8);
}

VOID CSkinRenderManager::RenderImage(CDC* pDC)
{
	if (pDC == NULL || pDC->GetSafeHdc() == NULL || IsNeutral(m_SkinRenderInfo)) return;

	// Only a DIB section can be reached pixel by pixel; other bitmaps stay as they are.
	HGDIOBJ hBitmap = ::GetCurrentObject(pDC->GetSafeHdc(), OBJ_BITMAP);
	DIBSECTION Section = {};
	// GetObject fills a whole DIBSECTION only for a DIB section; for other bitmaps it returns a
	// smaller size.
	if (hBitmap == NULL || ::GetObjectW(hBitmap, sizeof(Section), &Section) != sizeof(Section) ||
		Section.dsBm.bmBits == NULL)
		return;

	const int nBPP = Section.dsBmih.biBitCount;
	if (nBPP <= 8)
	{
		RGBQUAD Colors[256] = {};
		// The count is what was actually read; on failure it is 0 and no entry is recoloured.
		const UINT nCount = ::GetDIBColorTable(pDC->GetSafeHdc(), 0, 1u << nBPP, Colors);
		RecolourTable(m_SkinRenderInfo, Colors, nCount);
		::SetDIBColorTable(pDC->GetSafeHdc(), 0, nCount, Colors);
		return;
	}

	::GdiFlush();
	const int nHeight = Section.dsBm.bmHeight;
	const int nStride = Section.dsBm.bmWidthBytes;
	BYTE* pBits = static_cast<BYTE*>(Section.dsBm.bmBits);
	// A bottom-up section stores its top row last.
	BYTE* pTopRow = (Section.dsBmih.biHeight > 0) ? pBits + ptrdiff_t(nHeight - 1) * nStride : pBits;
	// With three rows of 8 bytes stored bottom-up, the walk starts at offset 16 and steps by -8 to
	// 8 and 0.
	const int nPitch = (Section.dsBmih.biHeight > 0) ? -nStride : nStride;
	RecolourPixels(m_SkinRenderInfo, pTopRow, nPitch, Section.dsBm.bmWidth, nHeight, nBPP / 8);
}
