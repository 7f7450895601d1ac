// Entry point of Area.dll: links the library into the class layer's chain of extension
// libraries while it is loaded.
#include "AreaDefs.h"
#include <afxwin.h>

static AFX_EXTENSION_MODULE AreaDLL = { FALSE, NULL, NULL, NULL, NULL };

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved)
{
	if (dwReason == DLL_PROCESS_ATTACH)
	{
		if (!AfxInitExtensionModule(AreaDLL, hInstance)) return FALSE;
		new CDynLinkLibrary(AreaDLL);
	}
	else if (dwReason == DLL_PROCESS_DETACH)
	{
		AfxTermExtensionModule(AreaDLL);
	}
	return TRUE;
}
