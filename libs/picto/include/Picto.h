// Picto: the suite's image classes. Bitmap images with alpha, colour-key, tiled and blended
// drawing (CBitImage, CBitImageEx), PNG images (CPngImage, CPngImageEx), GIF animations and
// PNG strips (CGIFImage, CGIFImageEx), the engine font (CDFontEx) and the bridge to the
// optional renderer (CSheen, ID2DInterface).
#pragma once
#include "PictoDefs.h"
#include "ID2DInterface.h"
#include "Sheen.h"
#include "BitImage.h"
#include "PngImage.h"
#include "GIFImage.h"
#include "DFontEx.h"
