/*
 * Registers this DLL as an MFC extension module and implements a window class and an exception
 * class for other modules to use. Each message handler appends its own tag to m_strTrace and
 * returns its own number, which shows whose code answered.
 */
#include "ext1.h"

static AFX_EXTENSION_MODULE s_ext1Module = { FALSE, NULL, NULL, NULL, NULL };

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
	if (dwReason == DLL_PROCESS_ATTACH)
	{
		if (!AfxInitExtensionModule(s_ext1Module, hInstance))
			return FALSE;
		// Not stored: the object links itself into MFC's module list, and AfxTermExtensionModule
		// deletes it on detach.
		new CDynLinkLibrary(s_ext1Module);
	}
	else if (dwReason == DLL_PROCESS_DETACH)
	{
		AfxTermExtensionModule(s_ext1Module);
	}
	return TRUE;
}

HMODULE Ext1Module()
{
	return s_ext1Module.hModule;
}

IMPLEMENT_DYNAMIC(CExtBaseWnd, CWnd)

int CExtBaseWnd::s_nLiving = 0;

BEGIN_MESSAGE_MAP(CExtBaseWnd, CWnd)
	ON_MESSAGE(WM_EXT_BASE, &CExtBaseWnd::OnBase)
	ON_MESSAGE(WM_EXT_OVERRIDDEN, &CExtBaseWnd::OnOverridden)
END_MESSAGE_MAP()

CExtBaseWnd::CExtBaseWnd()
{
	s_nLiving++;
}

CExtBaseWnd::~CExtBaseWnd()
{
	s_nLiving--;
}

CString CExtBaseWnd::Describe() const
{
	return L"ext1";
}

LRESULT CExtBaseWnd::OnBase(WPARAM, LPARAM)
{
	m_strTrace += L"[ext1:base]";
	return 1;
}

LRESULT CExtBaseWnd::OnOverridden(WPARAM, LPARAM)
{
	m_strTrace += L"[ext1:overridden]";
	return 4;
}

IMPLEMENT_DYNAMIC(CExtError, CException)

CExtError::CExtError(int nCode)
	: m_nCode(nCode)
{
}

BOOL CExtError::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT) const
{
	if (lpszError == NULL || nMaxError == 0)
		return FALSE;
	// Cuts the text to fit: nMaxError 4 gives 扩展库 plus the terminator.
	lstrcpyn(lpszError, L"扩展库错误", (int)nMaxError);
	return TRUE;
}

void Ext1Throw(int nCode)
{
	throw new CExtError(nCode);
}
