// GDI+ inside Picto.
#pragma once
#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>

namespace picto {

// Starts GDI+ once for the process, at the first image that needs it; GDI+ must neither
// start nor shut down inside DllMain, so it then runs until the process ends. False when
// GDI+ cannot start.
bool EnsureGdiplus();

} // namespace picto
