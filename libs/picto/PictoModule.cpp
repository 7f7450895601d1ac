// Entry point of Picto.dll: an extension library of the class layer. GDI+ is not started here
// (GDI+ forbids starting or stopping inside DllMain); the first image that needs it starts it.
#include "PictoDefs.h"
#include <afxext.h>
#include "BitImageGdi.h"

static AFX_EXTENSION_MODULE PictoDLL = { FALSE, NULL, NULL, NULL, NULL };

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved)
{
	if (dwReason == DLL_PROCESS_ATTACH)
	{
		if (!AfxInitExtensionModule(PictoDLL, hInstance))
			return FALSE;
		new CDynLinkLibrary(PictoDLL);
	}
	else if (dwReason == DLL_PROCESS_DETACH)
	{
		// Unloaded by FreeLibrary: give back the blends' surfaces. At process exit the
		// system takes them with the process.
		if (lpReserved == NULL)
			picto_gdi::FreeKeptSurfaces();
		AfxTermExtensionModule(PictoDLL);
	}
	return TRUE;
}
