// Export macro of Picto and the pieces every Picto header needs.
#pragma once
#include <afxwin.h>

// Picto exports whole classes; modules that use it import them.
#ifdef PICTO_BUILDING_DLL
#define PICTO_CLASS __declspec(dllexport)
#else
#define PICTO_CLASS __declspec(dllimport)
#endif

// Characters of the key under which the optional renderer keeps its copy of an image
// (520 bytes, zero-filled until the renderer fills it).
#define IMAGE_KEY_LEN 260
