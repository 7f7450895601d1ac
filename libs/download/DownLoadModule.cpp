// Entry point of DownLoad.dll: links the library into the class layer's chain of extension
// libraries while it is loaded.
#include "DownLoadDefs.h"

static AFX_EXTENSION_MODULE DownLoadDLL = { FALSE, NULL, NULL, NULL, NULL };

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved)
{
	if (dwReason == DLL_PROCESS_ATTACH)
	{
		if (!AfxInitExtensionModule(DownLoadDLL, hInstance)) return FALSE;
		new CDynLinkLibrary(DownLoadDLL);
	}
	else if (dwReason == DLL_PROCESS_DETACH)
	{
		AfxTermExtensionModule(DownLoadDLL);
	}
	return TRUE;
}
