// Entry point of Bedrock.dll: links the library into the class layer's chain of extension
// libraries while it is loaded.
#include "BedrockDefs.h"
#include <afxwin.h>

static AFX_EXTENSION_MODULE BedrockDLL = { FALSE, NULL, NULL, NULL, NULL };

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved)
{
	if (dwReason == DLL_PROCESS_ATTACH)
	{
		if (!AfxInitExtensionModule(BedrockDLL, hInstance)) return FALSE;
		new CDynLinkLibrary(BedrockDLL);
	}
	else if (dwReason == DLL_PROCESS_DETACH)
	{
		AfxTermExtensionModule(BedrockDLL);
	}
	return TRUE;
}
