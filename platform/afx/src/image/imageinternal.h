// Shared pieces of the CImage sources.
#pragma once
#include <windows.h>

namespace ATL {
namespace image_internal {

// A memory device context for GetDC (from a small cache when one is free) and its return.
HDC AcquireMemoryDC();
void ReturnMemoryDC(HDC hDC);

// Starts GDI+ once for the process, on first use (never inside DllMain), and leaves it running
// until the process ends. False when GDI+ cannot start.
bool EnsureGdiplus();

} // namespace image_internal
} // namespace ATL
