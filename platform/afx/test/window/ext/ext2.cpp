/*
 * Derives a window class from one in another DLL and catches that DLL's exception here. Messages
 * missing from this map fall through to the base map, so WM_EXT_BASE still returns 1, while
 * WM_EXT_OVERRIDDEN stops here with 40.
 */
#include "ext2.h"

static AFX_EXTENSION_MODULE s_ext2Module = { FALSE, NULL, NULL, NULL, NULL };

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
	if (dwReason == DLL_PROCESS_ATTACH)
	{
		if (!AfxInitExtensionModule(s_ext2Module, hInstance))
			return FALSE;
		new CDynLinkLibrary(s_ext2Module);
	}
	else if (dwReason == DLL_PROCESS_DETACH)
	{
		AfxTermExtensionModule(s_ext2Module);
	}
	return TRUE;
}

HMODULE Ext2Module()
{
	return s_ext2Module.hModule;
}

IMPLEMENT_DYNAMIC(CExtDerivedWnd, CExtBaseWnd)

BEGIN_MESSAGE_MAP(CExtDerivedWnd, CExtBaseWnd)
	ON_MESSAGE(WM_EXT_DERIVED, &CExtDerivedWnd::OnDerived)
	ON_MESSAGE(WM_EXT_OVERRIDDEN, &CExtDerivedWnd::OnOverridden)
END_MESSAGE_MAP()

CString CExtDerivedWnd::Describe() const
{
	return CExtBaseWnd::Describe() + L"+ext2";
}

LRESULT CExtDerivedWnd::OnDerived(WPARAM, LPARAM)
{
	m_strTrace += L"[ext2:derived]";
	return 2;
}

LRESULT CExtDerivedWnd::OnOverridden(WPARAM, LPARAM)
{
	m_strTrace += L"[ext2:overridden]";
	return 40;
}

int Ext2CatchFromExt1(int nCode)
{
	try
	{
		Ext1Throw(nCode);
	}
	catch (CExtError* e)
	{
		int nCaught = e->m_nCode;
		// The catcher owns an exception thrown by pointer; the code is read first because Delete
		// frees a heap object.
		e->Delete();
		return nCaught;
	}
	return -1;
}
