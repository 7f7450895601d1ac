// Entry point of Almanac.dll: links the library into the class layer's chain of extension
// libraries while it is loaded.
#include "AlmanacDefs.h"
#include <afxwin.h>

static AFX_EXTENSION_MODULE AlmanacDLL = { FALSE, NULL, NULL, NULL, NULL };

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved)
{
	if (dwReason == DLL_PROCESS_ATTACH)
	{
		if (!AfxInitExtensionModule(AlmanacDLL, hInstance)) return FALSE;
		new CDynLinkLibrary(AlmanacDLL);
	}
	else if (dwReason == DLL_PROCESS_DETACH)
	{
		AfxTermExtensionModule(AlmanacDLL);
	}
	return TRUE;
}
