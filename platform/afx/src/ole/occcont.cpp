// COleControlContainer: the controls of one window, its in-place frame and OLE container.
#include "occimpl.h"

// The order matters: IUnknown is answered with the first entry, so the frame part serves as the
// object's identity. Each part also answers for the interfaces its own interface derives from.
BEGIN_INTERFACE_MAP(COleControlContainer, CCmdTarget)
	INTERFACE_PART(COleControlContainer, IID_IOleInPlaceFrame, OleIPFrame)
	INTERFACE_PART(COleControlContainer, IID_IOleInPlaceUIWindow, OleIPFrame)
	INTERFACE_PART(COleControlContainer, IID_IOleWindow, OleIPFrame)
	INTERFACE_PART(COleControlContainer, IID_IOleContainer, OleContainer)
	INTERFACE_PART(COleControlContainer, IID_IParseDisplayName, OleContainer)
END_INTERFACE_MAP()

COleControlContainer::COleControlContainer(CWnd* pWnd)
	: m_pWnd(pWnd), m_pSiteUIActive(NULL), m_pOleIPActiveObject(NULL),
	  m_crBack(0x80000000 | COLOR_BTNFACE), m_crFore(0x80000000 | COLOR_BTNTEXT)
{
}

COleControlContainer::~COleControlContainer()
{
	// Keep the object alive against the controls' last calls on the frame while they close.
	InternalAddRef();
	// DestroySite takes the site off the list first, so every pass shortens the list and the loop
	// ends.
	while (!m_listSites.IsEmpty())
		DestroySite(static_cast<COleControlSite*>(m_listSites.GetHead()));
	// Released after the sites, because a closing control may still call SetActiveObject.
	if (m_pOleIPActiveObject != NULL)
	{
		m_pOleIPActiveObject->Release();
		m_pOleIPActiveObject = NULL;
	}
	// The window may already point to another container, which must stay.
	if (m_pWnd != NULL && m_pWnd->m_pCtrlCont == this)
		m_pWnd->m_pCtrlCont = NULL;
	// Set directly: InternalRelease could reach zero, call OnFinalRelease and delete the object a
	// second time.
	m_dwRef = 0;
}

// Makes a site and lets it create the control. *ppNewSite stays NULL unless all steps succeed. The
// returned site belongs to the container, and the caller gets no reference of its own.
BOOL COleControlContainer::CreateControl(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR lpszWindowName,
	DWORD dwStyle, const RECT& rect, UINT nID, CFile* pPersist, BOOL bStorage, BSTR bstrLicKey,
	COleControlSite** ppNewSite)
{
	if (ppNewSite != NULL)
		*ppNewSite = NULL;
	COccManager* pOccManager = AfxGetModuleState()->m_pOccManager;
	if (pOccManager == NULL || m_pWnd == NULL || !::IsWindow(m_pWnd->GetSafeHwnd()))
		return FALSE;
	COleControlSite* pSite = pOccManager->CreateSite(this);
	if (pSite == NULL)
		return FALSE;
	// Listed before the control exists, so that lookups made during its creation find the site,
	// and DestroySite can undo a failure.
	m_listSites.AddTail(pSite);
	HRESULT hr = pSite->CreateControl(pWndCtrl, clsid, lpszWindowName, dwStyle, rect, nID,
		pPersist, bStorage, bstrLicKey);
	if (FAILED(hr))
	{
		DestroySite(pSite);
		return FALSE;
	}
	if (ppNewSite != NULL)
		*ppNewSite = pSite;
	return TRUE;
}

// If several controls share an id, the one added first is returned.
COleControlSite* COleControlContainer::FindItem(UINT nID) const
{
	for (POSITION pos = m_listSites.GetHeadPosition(); pos != NULL;)
	{
		COleControlSite* pSite = static_cast<COleControlSite*>(m_listSites.GetNext(pos));
		if (pSite->m_nID == nID)
			return pSite;
	}
	return NULL;
}

COleControlSite* COleControlContainer::FindSite(HWND hWnd) const
{
	// A site without a window has a NULL m_hWnd and would otherwise match.
	if (hWnd == NULL)
		return NULL;
	for (POSITION pos = m_listSites.GetHeadPosition(); pos != NULL;)
	{
		COleControlSite* pSite = static_cast<COleControlSite*>(m_listSites.GetNext(pos));
		if (pSite->m_hWnd == hWnd)
			return pSite;
	}
	return NULL;
}

// The one way a site leaves the container. A site that is not on the list is ignored, so a
// repeated call does no harm; Find compares pointers and does not touch the site.
void COleControlContainer::DestroySite(COleControlSite* pSite)
{
	if (pSite == NULL)
		return;
	POSITION pos = m_listSites.Find(pSite);
	if (pos == NULL)
		return;
	// Unlinked before the control closes, so a nested call for the same site returns early and
	// does not release it twice.
	m_listSites.RemoveAt(pos);
	if (m_pSiteUIActive == pSite)
		m_pSiteUIActive = NULL;
	pSite->DestroyControl();
	// The site may outlive this call, so it must not keep a pointer to its container.
	pSite->m_pCtrlCont = NULL;
	// The container's reference; a control that still holds the site keeps it alive.
	pSite->InternalRelease();
}

// Answers a control's question about its surroundings. TRUE means pvarResult holds a value, which
// the caller must clear, since it can own a string or a font. FALSE means the property is not
// offered or could not be made.
BOOL COleControlContainer::GetAmbientProp(COleControlSite* pSite, DISPID dispid,
	VARIANT* pvarResult)
{
	::VariantInit(pvarResult);
	switch (dispid)
	{
	// User mode is on, so controls behave as in a running program and not as in a designer.
	case DISPID_AMBIENT_USERMODE:
	case DISPID_AMBIENT_SUPPORTSMNEMONICS:
	case DISPID_AMBIENT_AUTOCLIP:
	case DISPID_AMBIENT_TOPTOBOTTOM:
		V_VT(pvarResult) = VT_BOOL;
		V_BOOL(pvarResult) = VARIANT_TRUE;
		return TRUE;
	case DISPID_AMBIENT_MESSAGEREFLECT:
	case DISPID_AMBIENT_UIDEAD:
	case DISPID_AMBIENT_SHOWGRABHANDLES:
	case DISPID_AMBIENT_SHOWHATCHING:
	case DISPID_AMBIENT_DISPLAYASDEFAULT:
	case DISPID_AMBIENT_RIGHTTOLEFT:
		V_VT(pvarResult) = VT_BOOL;
		V_BOOL(pvarResult) = VARIANT_FALSE;
		return TRUE;
	case DISPID_AMBIENT_LOCALEID:
		V_VT(pvarResult) = VT_I4;
		V_I4(pvarResult) = (LONG)::GetUserDefaultLCID();
		return TRUE;
	case DISPID_AMBIENT_BACKCOLOR:
		V_VT(pvarResult) = VT_I4;
		// The default value is a system colour index marked by the high bit, not an RGB value; the
		// control has to translate it.
		V_I4(pvarResult) = (LONG)m_crBack;
		return TRUE;
	case DISPID_AMBIENT_FORECOLOR:
		V_VT(pvarResult) = VT_I4;
		V_I4(pvarResult) = (LONG)m_crFore;
		return TRUE;
	case DISPID_AMBIENT_APPEARANCE:
		V_VT(pvarResult) = VT_I2;
		V_I2(pvarResult) = 0;   // flat
		return TRUE;
	case DISPID_AMBIENT_DISPLAYNAME:
	{
		// The name is the text of the control's window. Without a window or text it is an empty
		// string, which still counts as an answer.
		CString strName;
		if (pSite != NULL && pSite->m_hWnd != NULL && ::IsWindow(pSite->m_hWnd))
		{
			// The length leaves out the terminating null, hence n + 1 for the buffer.
			int n = ::GetWindowTextLength(pSite->m_hWnd);
			if (n > 0)
			{
				::GetWindowText(pSite->m_hWnd, strName.GetBuffer(n + 1), n + 1);
				strName.ReleaseBuffer();
			}
		}
		V_VT(pvarResult) = VT_BSTR;
		V_BSTR(pvarResult) = ::SysAllocString(strName);
		return V_BSTR(pvarResult) != NULL;
	}
	case DISPID_AMBIENT_FONT:
	{
		// The font of the hosting window, else the system's GUI font.
		HFONT hFont = NULL;
		if (m_pWnd != NULL && ::IsWindow(m_pWnd->m_hWnd))
			hFont = reinterpret_cast<HFONT>(::SendMessage(m_pWnd->m_hWnd, WM_GETFONT, 0, 0));
		if (hFont == NULL)
			hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
		LOGFONT lf = {};
		if (hFont == NULL || ::GetObject(hFont, sizeof(lf), &lf) == 0)
			return FALSE;
		HDC hDC = ::GetDC(NULL);
		// 96 is the fallback when there is no screen context, and it keeps the divisor from being
		// zero.
		int nLogPixelsY = hDC != NULL ? ::GetDeviceCaps(hDC, LOGPIXELSY) : 96;
		if (hDC != NULL)
			::ReleaseDC(NULL, hDC);
		FONTDESC fd = {};
		fd.cbSizeofstruct = sizeof(fd);
		// Points into lf, which must stay alive until the font has been created.
		fd.lpstrName = lf.lfFaceName;
		LONG nHeight = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
		// The size is in points, held as a currency value scaled by 10000, and an inch has 72
		// points: 72 * 10000 = 720000. A height of 16 pixels at 96 per inch gives 16 * 720000 / 96
		// = 120000, or 12 points.
		fd.cySize.int64 = (LONGLONG)::MulDiv(nHeight, 720000, nLogPixelsY);
		fd.sWeight = (SHORT)lf.lfWeight;
		fd.sCharset = lf.lfCharSet;
		fd.fItalic = lf.lfItalic != 0;
		fd.fUnderline = lf.lfUnderline != 0;
		fd.fStrikethrough = lf.lfStrikeOut != 0;
		LPFONTDISP pFontDisp = NULL;
		if (FAILED(::OleCreateFontIndirect(&fd, IID_IFontDisp, reinterpret_cast<void**>(&pFontDisp))))
			return FALSE;
		V_VT(pvarResult) = VT_DISPATCH;
		// The reference from the creation passes to the variant.
		V_DISPATCH(pvarResult) = pFontDisp;
		return TRUE;
	}
	default:
		return FALSE;
	}
}

// At most one site is UI active, so the previous one is told to step down first. The pointer
// carries no reference; DestroySite clears it when the site goes.
void COleControlContainer::OnUIActivate(COleControlSite* pSite)
{
	if (m_pSiteUIActive != NULL && m_pSiteUIActive != pSite &&
		m_pSiteUIActive->m_pInPlaceObject != NULL)
		m_pSiteUIActive->m_pInPlaceObject->UIDeactivate();
	m_pSiteUIActive = pSite;
}

void COleControlContainer::OnUIDeactivate(COleControlSite* pSite)
{
	// A late notice from a site that has been replaced must not clear its successor.
	if (m_pSiteUIActive == pSite)
		m_pSiteUIActive = NULL;
}

// ---------------------------------------------------------------------------------------------
// IOleInPlaceFrame

AFX_OCC_PART_IUNKNOWN(COleControlContainer, OleIPFrame)

STDMETHODIMP COleControlContainer::XOleIPFrame::GetWindow(HWND* phwnd)
{
	METHOD_PROLOGUE_EX_(COleControlContainer, OleIPFrame)
	if (phwnd == NULL)
		return E_POINTER;
	*phwnd = pThis->m_pWnd != NULL ? pThis->m_pWnd->m_hWnd : NULL;
	// A container without a window reports failure, with NULL stored for the caller.
	return *phwnd != NULL ? S_OK : E_FAIL;
}

STDMETHODIMP COleControlContainer::XOleIPFrame::ContextSensitiveHelp(BOOL)
{
	return E_NOTIMPL;
}

STDMETHODIMP COleControlContainer::XOleIPFrame::GetBorder(LPRECT lprectBorder)
{
	METHOD_PROLOGUE_EX_(COleControlContainer, OleIPFrame)
	if (lprectBorder == NULL)
		return E_POINTER;
	if (pThis->m_pWnd == NULL || !::GetClientRect(pThis->m_pWnd->m_hWnd, lprectBorder))
		return E_FAIL;
	return S_OK;
}

// Controls get no room for toolbars around the window, so each request is turned down.
STDMETHODIMP COleControlContainer::XOleIPFrame::RequestBorderSpace(LPCBORDERWIDTHS)
{
	return INPLACE_E_NOTOOLSPACE;
}

STDMETHODIMP COleControlContainer::XOleIPFrame::SetBorderSpace(LPCBORDERWIDTHS pborderwidths)
{
	// NULL or four zero widths ask for no space, so they can be accepted; any other width is
	// refused, as in RequestBorderSpace.
	if (pborderwidths == NULL)
		return S_OK;
	if (pborderwidths->left == 0 && pborderwidths->top == 0 && pborderwidths->right == 0 &&
		pborderwidths->bottom == 0)
		return S_OK;
	return INPLACE_E_NOTOOLSPACE;
}

// Keeps one counted reference to the active object; NULL just drops the old one. The new object is
// counted before the old one is released, so passing the same object twice cannot destroy it in
// between.
STDMETHODIMP COleControlContainer::XOleIPFrame::SetActiveObject(
	IOleInPlaceActiveObject* pActiveObject, LPCOLESTR)
{
	METHOD_PROLOGUE_EX_(COleControlContainer, OleIPFrame)
	if (pActiveObject != NULL)
		pActiveObject->AddRef();
	if (pThis->m_pOleIPActiveObject != NULL)
		pThis->m_pOleIPActiveObject->Release();
	pThis->m_pOleIPActiveObject = pActiveObject;
	return S_OK;
}

STDMETHODIMP COleControlContainer::XOleIPFrame::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS lpMenuWidths)
{
	// Zero widths say that the container adds no menus of its own.
	if (lpMenuWidths != NULL)
		memset(lpMenuWidths, 0, sizeof(*lpMenuWidths));
	return S_OK;
}

STDMETHODIMP COleControlContainer::XOleIPFrame::SetMenu(HMENU, HOLEMENU, HWND)
{
	return S_OK;
}

STDMETHODIMP COleControlContainer::XOleIPFrame::RemoveMenus(HMENU)
{
	return S_OK;
}

STDMETHODIMP COleControlContainer::XOleIPFrame::SetStatusText(LPCOLESTR)
{
	return S_OK;
}

STDMETHODIMP COleControlContainer::XOleIPFrame::EnableModeless(BOOL)
{
	return S_OK;
}

STDMETHODIMP COleControlContainer::XOleIPFrame::TranslateAccelerator(LPMSG, WORD)
{
	// S_FALSE tells the control that the key was not used here.
	return S_FALSE;
}

// ---------------------------------------------------------------------------------------------
// IOleContainer

AFX_OCC_PART_IUNKNOWN(COleControlContainer, OleContainer)

STDMETHODIMP COleControlContainer::XOleContainer::ParseDisplayName(LPBINDCTX, LPOLESTR, ULONG* pchEaten,
	LPMONIKER* ppmkOut)
{
	// The outputs are cleared even though the call fails, so the caller finds no stale values.
	if (pchEaten != NULL)
		*pchEaten = 0;
	if (ppmkOut != NULL)
		*ppmkOut = NULL;
	return E_NOTIMPL;
}

STDMETHODIMP COleControlContainer::XOleContainer::EnumObjects(DWORD, LPENUMUNKNOWN* ppenum)
{
	if (ppenum != NULL)
		*ppenum = NULL;
	return E_NOTIMPL;
}

STDMETHODIMP COleControlContainer::XOleContainer::LockContainer(BOOL)
{
	// Accepted without keeping a count, so a lock does not prolong the container's life.
	return S_OK;
}
