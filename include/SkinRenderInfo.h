// The skin colour of the suite: a hue and two adjustments. The lobby options keep it (and
// store it in the registry), the skin's render manager applies it to every colour and image.
#pragma once
#include <windows.h>

#define SKIN_DEFAULT_HUE     203

struct tagSkinRenderInfo
{
	WORD wColorH;                // hue, degrees 0..360
	DOUBLE dRectifyS;            // saturation adjustment, -1.0..1.0
	DOUBLE dRectifyB;            // brightness adjustment, -1.0..1.0
};
