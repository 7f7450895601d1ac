// Entry point of Roster.dll: links the library into the class layer's chain of extension
// libraries while it is loaded.
#include "RosterInterface.h"
#include <afxwin.h>

static AFX_EXTENSION_MODULE RosterDLL = { FALSE, NULL, NULL, NULL, NULL };

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved)
{
	if (dwReason == DLL_PROCESS_ATTACH)
	{
		if (!AfxInitExtensionModule(RosterDLL, hInstance)) return FALSE;
		new CDynLinkLibrary(RosterDLL);
	}
	else if (dwReason == DLL_PROCESS_DETACH)
	{
		AfxTermExtensionModule(RosterDLL);
	}
	return TRUE;
}
