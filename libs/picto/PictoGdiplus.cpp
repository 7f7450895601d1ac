// Starting GDI+ for Picto.
#include "PictoGdiplus.h"

namespace picto {

namespace {

ULONG_PTR g_token = 0;
bool g_started = false;
INIT_ONCE g_once = INIT_ONCE_STATIC_INIT;

BOOL CALLBACK Start(PINIT_ONCE, PVOID, PVOID*)
{
	// Version 1, no debug callback, GDI+'s own background thread, external codecs allowed.
	Gdiplus::GdiplusStartupInput input(NULL, FALSE, FALSE);
	g_started = Gdiplus::GdiplusStartup(&g_token, &input, NULL) == Gdiplus::Ok;
	return TRUE;
}

} // namespace

bool EnsureGdiplus()
{
	::InitOnceExecuteOnce(&g_once, Start, NULL, NULL);
	return g_started;
}

} // namespace picto
