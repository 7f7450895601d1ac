// A skin setting (hue, saturation and brightness shifts) for the tests of the skin classes.
#pragma once
#include <Veneer.h>

namespace veneer_test {

inline tagSkinRenderInfo Skin(WORD wHue, double dS, double dB)
{
	tagSkinRenderInfo info;
	info.wColorH = wHue;
	info.dRectifyS = dS;
	info.dRectifyB = dB;
	return info;
}

} // namespace veneer_test
