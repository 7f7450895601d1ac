// Entry point of Veneer.dll: an extension library of the class layer. The shared attributes of
// the skinned controls are statics built as the library loads; nothing here starts GDI+. The
// scroll-bar engine's hooks of the system's scroll-bar functions live from load to unload.
#include "VeneerDefs.h"
#include "VeneerModule.h"
#include "ScrollSkin.h"
#include <afxext.h>

static AFX_EXTENSION_MODULE VeneerDLL = { FALSE, NULL, NULL, NULL, NULL };

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved)
{
	if (dwReason == DLL_PROCESS_ATTACH)
	{
		if (!AfxInitExtensionModule(VeneerDLL, hInstance))
			return FALSE;
		new CDynLinkLibrary(VeneerDLL);
		ScrollApiHooksInstall();
	}
	else if (dwReason == DLL_PROCESS_DETACH)
	{
		ScrollApiHooksRemove();
		AfxTermExtensionModule(VeneerDLL);
	}
	return TRUE;
}

HINSTANCE VeneerModule()
{
	return ::GetModuleHandleW(L"Veneer.dll");
}

static const BYTE* ResourceBytes(HINSTANCE hInstance, LPCWSTR pszName, LPCWSTR pszType,
	DWORD& dwSize)
{
	dwSize = 0;
	if (hInstance == NULL || pszName == NULL) return NULL;
	HRSRC hResource = ::FindResourceW(hInstance, pszName, pszType);
	if (hResource == NULL) return NULL;
	HGLOBAL hData = ::LoadResource(hInstance, hResource);
	if (hData == NULL) return NULL;
	dwSize = ::SizeofResource(hInstance, hResource);
	return static_cast<const BYTE*>(::LockResource(hData));
}

bool GetBitmapResourceSize(HINSTANCE hInstance, LPCWSTR pszName, SIZE& Size)
{
	DWORD dwSize = 0;
	const BYTE* pData = ResourceBytes(hInstance, pszName, MAKEINTRESOURCEW(2) /* RT_BITMAP */,
		dwSize);
	if (pData == NULL || dwSize < sizeof(DWORD)) return false;
	DWORD dwHeader;
	memcpy(&dwHeader, pData, sizeof(dwHeader));
	if (dwHeader == sizeof(BITMAPCOREHEADER) && dwSize >= sizeof(BITMAPCOREHEADER))
	{
		BITMAPCOREHEADER Core;
		memcpy(&Core, pData, sizeof(Core));
		Size.cx = Core.bcWidth;
		Size.cy = Core.bcHeight;
		return true;
	}
	if (dwHeader < sizeof(BITMAPINFOHEADER) || dwSize < sizeof(BITMAPINFOHEADER)) return false;
	BITMAPINFOHEADER Info;
	memcpy(&Info, pData, sizeof(Info));
	if (Info.biWidth < 0) return false;
	Size.cx = Info.biWidth;
	Size.cy = Info.biHeight < 0 ? -Info.biHeight : Info.biHeight;
	return true;
}

bool GetPngResourceSize(HINSTANCE hInstance, LPCWSTR pszName, SIZE& Size)
{
	static const BYTE Signature[8] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
	DWORD dwSize = 0;
	const BYTE* pData = ResourceBytes(hInstance, pszName, L"PNG", dwSize);
	// Signature, then the first chunk, which must be IHDR: length, type, width, height.
	if (pData == NULL || dwSize < 24 || memcmp(pData, Signature, 8) != 0 ||
		memcmp(pData + 12, "IHDR", 4) != 0)
		return false;
	const DWORD dwWidth = (DWORD(pData[16]) << 24) | (pData[17] << 16) | (pData[18] << 8) | pData[19];
	const DWORD dwHeight = (DWORD(pData[20]) << 24) | (pData[21] << 16) | (pData[22] << 8) | pData[23];
	if (dwWidth > 0x7FFFFFFF || dwHeight > 0x7FFFFFFF) return false;
	Size.cx = LONG(dwWidth);
	Size.cy = LONG(dwHeight);
	return true;
}
