// Entry point of Commons.dll: links the library into the class layer's chain of extension
// libraries while it is loaded.
#include "CommonsDefs.h"

static AFX_EXTENSION_MODULE CommonsDLL = { FALSE, NULL, NULL, NULL, NULL };

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved)
{
	if (dwReason == DLL_PROCESS_ATTACH)
	{
		if (!AfxInitExtensionModule(CommonsDLL, hInstance)) return FALSE;
		new CDynLinkLibrary(CommonsDLL);
	}
	else if (dwReason == DLL_PROCESS_DETACH)
	{
		AfxTermExtensionModule(CommonsDLL);
	}
	return TRUE;
}
