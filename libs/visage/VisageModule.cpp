// Entry point of Visage.dll: an extension library of the class layer.
#include "FaceItemControl.h"
#include <afxext.h>

static AFX_EXTENSION_MODULE VisageDLL = { FALSE, NULL, NULL, NULL, NULL };

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved)
{
	if (dwReason == DLL_PROCESS_ATTACH)
	{
		if (!AfxInitExtensionModule(VisageDLL, hInstance))
			return FALSE;
		new CDynLinkLibrary(VisageDLL);
	}
	else if (dwReason == DLL_PROCESS_DETACH)
	{
		AfxTermExtensionModule(VisageDLL);
	}
	return TRUE;
}
