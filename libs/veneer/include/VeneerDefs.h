// Export macro of Veneer and the pieces every Veneer header needs.
#pragma once
#include <afxwin.h>
#include <atlimage.h>
#include <SkinRenderInfo.h>

// Veneer exports whole classes; modules that use it import them.
#ifdef VENEER_BUILDING_DLL
#define VENEER_CLASS __declspec(dllexport)
#else
#define VENEER_CLASS __declspec(dllimport)
#endif

// The key colour of the skin images: pixels of this colour are transparent where an image is
// drawn keyed or shaped, and recolouring leaves them alone.
#define SKIN_TRANSPARENT_KEY RGB(255, 0, 255)
