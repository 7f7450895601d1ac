// COccManager, the layer's default manager, and the OLE-control members of CWnd.
#include "afxocc.h"

namespace {

// Decides how OLE controls come into being for windows and forwards a control window's calls to
// its site. One shared default manager makes containers and sites, and a CWnd takes the manager
// from the module state. Creation starts at the CWnd that will stand for the control: it gives the
// parent a container on first need, and that container then does the rest. Property and method
// calls later go through the CWnd's m_pCtrlSite, which must be set by then.
COccManager g_defaultOccManager;

} // namespace

COccManager* AFXAPI AfxGetDefaultOccManager()
{
	return &g_defaultOccManager;
}

COccManager::COccManager()
{
}

COccManager::~COccManager()
{
}

COleControlContainer* COccManager::CreateContainer(CWnd* pWnd)
{
	return new (std::nothrow) COleControlContainer(pWnd);
}

COleControlSite* COccManager::CreateSite(COleControlContainer* pCtrlCont)
{
	return new (std::nothrow) COleControlSite(pCtrlCont);
}

// ---------------------------------------------------------------------------------------------
// CWnd

BOOL CWnd::CreateControl(REFCLSID clsid, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
	CWnd* pParentWnd, UINT nID, CFile* pPersist, BOOL bStorage, BSTR bstrLicKey)
{
	COccManager* pOccManager = AfxGetModuleState()->m_pOccManager;
	// The CWnd must be unused, with neither window nor site, and the parent's window must already
	// exist.
	if (pOccManager == NULL || m_hWnd != NULL || m_pCtrlSite != NULL || pParentWnd == NULL ||
		!::IsWindow(pParentWnd->GetSafeHwnd()))
		return FALSE;
	// A parent has one container for its controls, kept even when this creation fails.
	if (pParentWnd->m_pCtrlCont == NULL)
	{
		pParentWnd->m_pCtrlCont = pOccManager->CreateContainer(pParentWnd);
		if (pParentWnd->m_pCtrlCont == NULL)
			return FALSE;
	}
	return pParentWnd->m_pCtrlCont->CreateControl(this, clsid, pszWindowName, dwStyle, rect, nID,
		pPersist, bStorage, bstrLicKey);
}

BOOL CWnd::CreateControl(LPCTSTR pszClass, LPCTSTR pszWindowName, DWORD dwStyle,
	const RECT& rect, CWnd* pParentWnd, UINT nID, CFile* pPersist, BOOL bStorage,
	BSTR bstrLicKey)
{
	if (pszClass == NULL || pszClass[0] == 0)
		return FALSE;
	CLSID clsid;
	// A leading brace means a CLSID in text form; other text is looked up as a ProgID.
	HRESULT hr = pszClass[0] == L'{' ? ::CLSIDFromString(const_cast<LPOLESTR>(pszClass), &clsid)
		: ::CLSIDFromProgID(pszClass, &clsid);
	if (FAILED(hr))
		return FALSE;
	return CreateControl(clsid, pszWindowName, dwStyle, rect, pParentWnd, nID, pPersist, bStorage,
		bstrLicKey);
}

IUnknown* CWnd::GetControlUnknown()
{
	if (m_pCtrlSite == NULL)
		return NULL;
	// The pointer is lent without AddRef, so the caller must not release it.
	return m_pCtrlSite->m_pObject;
}

void AFX_CDECL CWnd::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
	const BYTE* pbParamInfo, ...)
{
	if (m_pCtrlSite == NULL)
		AfxThrowOleException(E_UNEXPECTED);
	va_list argList;
	va_start(argList, pbParamInfo);
	try
	{
		m_pCtrlSite->InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, argList);
	}
	catch (...)
	{
		va_end(argList);
		// Rethrown after va_end, so the caller still sees the control's error.
		throw;
	}
	va_end(argList);
}

void AFX_CDECL CWnd::SetProperty(DISPID dwDispID, VARTYPE vtProp, ...)
{
	if (m_pCtrlSite == NULL)
		AfxThrowOleException(E_UNEXPECTED);
	va_list argList;
	va_start(argList, vtProp);
	try
	{
		m_pCtrlSite->SetPropertyV(dwDispID, vtProp, argList);
	}
	catch (...)
	{
		va_end(argList);
		throw;
	}
	va_end(argList);
}

void CWnd::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const
{
	if (m_pCtrlSite == NULL)
		AfxThrowOleException(E_UNEXPECTED);
	m_pCtrlSite->GetProperty(dwDispID, vtProp, pvProp);
}
