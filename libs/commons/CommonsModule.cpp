// Entry point of Commons.dll: links the library into the class layer's chain of extension
// libraries while it is loaded.
#include "CommonsDefs.h"
#include "CommonsModule.h"
#include <BitImage.h>
#include <SkinRenderManager.h>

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

HINSTANCE CommonsModule()
{
	return CommonsDLL.hModule;
}

void LoadSkinnedBitmap(CBitImage& Image, UINT uBitmapID)
{
	Image.LoadFromResource(CommonsModule(), uBitmapID);
	CSkinRenderManager* pRender = CSkinRenderManager::GetInstance();
	if (!Image.IsNull() && pRender != NULL) pRender->RenderImage(Image);
}
