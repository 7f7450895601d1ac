// Private helpers of the library: its own module, where its images and templates are.
#pragma once
#include <windows.h>

class CBitImage;

// The module that holds this library's code and resources, whatever its file name.
HINSTANCE CommonsModule();

// A bitmap of the library recoloured into the current skin (as it is when no skin exists);
// empty when it cannot be loaded.
void LoadSkinnedBitmap(CBitImage& Image, UINT uBitmapID);
