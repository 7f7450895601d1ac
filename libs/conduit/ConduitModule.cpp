// Entry point of Conduit.dll: links the library into the class layer's chain of extension
// libraries while it is loaded.
#include <afxwin.h>

static AFX_EXTENSION_MODULE ConduitDLL = { FALSE, NULL, NULL, NULL, NULL };

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved)
{
	if (dwReason == DLL_PROCESS_ATTACH)
	{
		if (!AfxInitExtensionModule(ConduitDLL, hInstance)) return FALSE;
		new CDynLinkLibrary(ConduitDLL);
	}
	else if (dwReason == DLL_PROCESS_DETACH)
	{
		AfxTermExtensionModule(ConduitDLL);
	}
	return TRUE;
}
