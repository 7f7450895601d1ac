/*
 * Gives browser controls hosted through MFC a site that answers their questions about the host's
 * user interface. CreateSite makes the site, the interface map exposes its nested handler, and the
 * handler passes reference counting and interface queries back to the enclosing site. Its other
 * methods return fixed answers, except GetExternal, which hands out a dispatch object held in a
 * static pointer shared by all sites. That pointer has to be set before a page asks for it.
 */
#include "CustomOccManager.h"
#include "ImpIDispatch.h"
#include <new>

CImpIDispatch* CCustomControlSite::m_pExternalDispatch = NULL;

// The map adds one interface; queries for others go on to the COleControlSite map.
BEGIN_INTERFACE_MAP(CCustomControlSite, COleControlSite)
	INTERFACE_PART(CCustomControlSite, IID_IDocHostUIHandler, DocHostUIHandler)
END_INTERFACE_MAP()

CCustomControlSite::CCustomControlSite(COleControlContainer* pCtrlCont)
	: COleControlSite(pCtrlCont)
{
}

CCustomControlSite::~CCustomControlSite()
{
}

VOID CCustomControlSite::SetExternalDispatch(CImpIDispatch* pIDispatch)
{
	// A plain assignment: the new object gets no AddRef and the old one no Release. The caller has
	// to keep the object alive until it sets another or NULL.
	m_pExternalDispatch = pIDispatch;
}

CImpIDispatch* CCustomControlSite::GetExternalDispatch()
{
	return m_pExternalDispatch;
}

STDMETHODIMP_(ULONG) CCustomControlSite::XDocHostUIHandler::AddRef()
{
	// METHOD_PROLOGUE computes pThis from the address of the nested member. The handler has no
	// count of its own, so a reference to it keeps the whole site alive.
	METHOD_PROLOGUE(CCustomControlSite, DocHostUIHandler)
	return pThis->ExternalAddRef();
}

STDMETHODIMP_(ULONG) CCustomControlSite::XDocHostUIHandler::Release()
{
	METHOD_PROLOGUE(CCustomControlSite, DocHostUIHandler)
	return pThis->ExternalRelease();
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::QueryInterface(REFIID iid, LPVOID* ppvObj)
{
	// Going through the site lets a caller holding only the handler reach the site's other
	// interfaces, as COM identity requires.
	METHOD_PROLOGUE(CCustomControlSite, DocHostUIHandler)
	return (HRESULT)pThis->ExternalQueryInterface(&iid, ppvObj);
}

// The browser shows no context menu of its own.
STDMETHODIMP CCustomControlSite::XDocHostUIHandler::ShowContextMenu(DWORD dwID, POINT* ppt,
	IUnknown* pcmdtReserved, IDispatch* pdispReserved)
{
	// S_OK claims the menu as handled; S_FALSE would bring the browser's own menu back.
	METHOD_PROLOGUE(CCustomControlSite, DocHostUIHandler)
	return S_OK;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::GetHostInfo(DOCHOSTUIINFO* pInfo)
{
	METHOD_PROLOGUE(CCustomControlSite, DocHostUIHandler)
	if (pInfo == NULL)
		return E_POINTER;
	// Only these two fields are written; the others, such as cbSize, stay as the caller left them.
	pInfo->dwFlags = DOCHOSTUIFLAG_NO3DBORDER;
	pInfo->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
	return S_OK;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::ShowUI(DWORD dwID,
	IOleInPlaceActiveObject* pActiveObject, IOleCommandTarget* pCommandTarget,
	IOleInPlaceFrame* pFrame, IOleInPlaceUIWindow* pDoc)
{
	METHOD_PROLOGUE(CCustomControlSite, DocHostUIHandler)
	return S_OK;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::HideUI()
{
	METHOD_PROLOGUE(CCustomControlSite, DocHostUIHandler)
	return S_OK;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::UpdateUI()
{
	METHOD_PROLOGUE(CCustomControlSite, DocHostUIHandler)
	return S_OK;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::EnableModeless(BOOL fEnable)
{
	METHOD_PROLOGUE(CCustomControlSite, DocHostUIHandler)
	return E_NOTIMPL;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::OnDocWindowActivate(BOOL fActivate)
{
	METHOD_PROLOGUE(CCustomControlSite, DocHostUIHandler)
	return E_NOTIMPL;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::OnFrameWindowActivate(BOOL fActivate)
{
	METHOD_PROLOGUE(CCustomControlSite, DocHostUIHandler)
	return E_NOTIMPL;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::ResizeBorder(LPCRECT prcBorder,
	IOleInPlaceUIWindow* pUIWindow, BOOL fRameWindow)
{
	METHOD_PROLOGUE(CCustomControlSite, DocHostUIHandler)
	return E_NOTIMPL;
}

// S_FALSE: the browser handles the key itself.
STDMETHODIMP CCustomControlSite::XDocHostUIHandler::TranslateAccelerator(LPMSG lpMsg,
	const GUID* pguidCmdGroup, DWORD nCmdID)
{
	METHOD_PROLOGUE(CCustomControlSite, DocHostUIHandler)
	return S_FALSE;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::GetOptionKeyPath(LPOLESTR* pchKey, DWORD dw)
{
	METHOD_PROLOGUE(CCustomControlSite, DocHostUIHandler)
	return E_NOTIMPL;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::GetDropTarget(IDropTarget* pDropTarget,
	IDropTarget** ppDropTarget)
{
	METHOD_PROLOGUE(CCustomControlSite, DocHostUIHandler)
	return E_NOTIMPL;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::GetExternal(IDispatch** ppDispatch)
{
	METHOD_PROLOGUE(CCustomControlSite, DocHostUIHandler)
	if (ppDispatch == NULL)
		return E_POINTER;
	// The result is stored before the NULL test, so a caller that gets E_NOTIMPL also finds a NULL
	// pointer instead of an old value.
	CImpIDispatch* pIDispatch = CCustomControlSite::GetExternalDispatch();
	*ppDispatch = pIDispatch;
	if (pIDispatch == NULL)
		return E_NOTIMPL;   // no window.external before the application made its object
	// The caller receives a reference of its own and releases it by the COM rules; without this
	// AddRef its Release would take away one held by somebody else.
	pIDispatch->AddRef();
	return S_OK;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::TranslateUrl(DWORD dwTranslate,
	OLECHAR* pchURLIn, OLECHAR** ppchURLOut)
{
	// The output is cleared even though the call is declined, so the caller never reads a stray
	// pointer.
	METHOD_PROLOGUE(CCustomControlSite, DocHostUIHandler)
	if (ppchURLOut != NULL)
		*ppchURLOut = NULL;
	return E_NOTIMPL;
}

STDMETHODIMP CCustomControlSite::XDocHostUIHandler::FilterDataObject(IDataObject* pDO,
	IDataObject** ppDORet)
{
	METHOD_PROLOGUE(CCustomControlSite, DocHostUIHandler)
	if (ppDORet != NULL)
		*ppDORet = NULL;
	return E_NOTIMPL;
}

CCustomOccManager::CCustomOccManager()
{
}

CCustomOccManager::~CCustomOccManager()
{
}

COleControlSite* CCustomOccManager::CreateSite(COleControlContainer* pCtrlCont)
{
	// With nothrow a failed allocation yields NULL instead of an exception.
	return new (std::nothrow) CCustomControlSite(pCtrlCont);
}
