// CMenu: binding a menu handle to its object (the HMENU handle map) and its lifetime.
#include "wndinternal.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::CMenu()
	: m_hMenu(NULL)
{
}

CMenu::~CMenu()
{
	DestroyMenu();
}

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu)
{
	if (hMenu == NULL)
		return NULL;
	CHandleMap* pMap = afxMapHMENU(TRUE);
	return pMap != NULL ? static_cast<CMenu*>(pMap->FromHandle(hMenu)) : NULL;
}

CMenu* PASCAL CMenu::FromHandlePermanent(HMENU hMenu)
{
	if (hMenu == NULL)
		return NULL;
	CHandleMap* pMap = afxMapHMENU();
	return pMap != NULL ? static_cast<CMenu*>(pMap->LookupPermanent(hMenu)) : NULL;
}

void PASCAL CMenu::DeleteTempMap()
{
	CHandleMap* pMap = afxMapHMENU();
	if (pMap != NULL)
		pMap->DeleteTemp();
}

BOOL CMenu::Attach(HMENU hMenu)
{
	ASSERT(m_hMenu == NULL);
	if (hMenu == NULL)
		return FALSE;
	CHandleMap* pMap = afxMapHMENU(TRUE);
	if (pMap == NULL)
		return FALSE;
	m_hMenu = hMenu;
	pMap->SetPermanent(m_hMenu, this);
	return TRUE;
}

HMENU CMenu::Detach()
{
	HMENU hMenu = m_hMenu;
	if (hMenu != NULL)
	{
		CHandleMap* pMap = afxMapHMENU();
		if (pMap != NULL && pMap->LookupPermanent(hMenu) == this)
			pMap->RemoveHandle(hMenu);
		m_hMenu = NULL;
	}
	return hMenu;
}

BOOL CMenu::CreateMenu()
{
	return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu()
{
	return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
	HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_MENU);
	return Attach(::LoadMenu(hInst, lpszResourceName));
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
	return LoadMenu(MAKEINTRESOURCE(nIDResource));
}

BOOL CMenu::DestroyMenu()
{
	if (m_hMenu == NULL)
		return FALSE;
	return ::DestroyMenu(Detach());
}

UINT CMenu::GetMenuItemCount() const
{
	return (UINT)::GetMenuItemCount(m_hMenu);
}

UINT CMenu::GetMenuItemID(int nPos) const
{
	return ::GetMenuItemID(m_hMenu, nPos);
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
	return FromHandle(::GetSubMenu(m_hMenu, nPos));
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT)
{
}

void CMenu::MeasureItem(LPMEASUREITEMSTRUCT)
{
}
