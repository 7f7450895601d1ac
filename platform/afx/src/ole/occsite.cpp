// COleControlSite: one hosted control, its creation in place and its end, the calls of its
// IDispatch, and the site interfaces the control calls.
#include "occimpl.h"

// Hosts one OLE control inside a container's window, from creation to teardown. CreateControl
// makes the object, gives it its client site and state, activates it in place, binds its window to
// a CWnd and connects the event sinks; DestroyControl undoes this in an order that tolerates calls
// back from the control. In between, method and property calls go out through m_dispDriver, while
// the control calls in through the nested interface parts, which share the site's reference count
// and fields. Events and property notifications meet in OnEvent, which routes them to the
// container window under the control's id. m_pObject tells whether a control exists, and m_rect
// holds its place in the parent's client coordinates.
BEGIN_INTERFACE_MAP(COleControlSite, CCmdTarget)
	INTERFACE_PART(COleControlSite, IID_IOleClientSite, OleClientSite)
	INTERFACE_PART(COleControlSite, IID_IOleInPlaceSite, OleIPSite)
	INTERFACE_PART(COleControlSite, IID_IOleWindow, OleIPSite)
	INTERFACE_PART(COleControlSite, IID_IOleControlSite, OleControlSite)
	INTERFACE_PART(COleControlSite, IID_IDispatch, AmbientProps)
	INTERFACE_PART(COleControlSite, IID_IPropertyNotifySink, PropertyNotifySink)
END_INTERFACE_MAP()

namespace {

// Pixels of the screen to HIMETRIC units and back.
void PixelsToHimetric(const SIZE& sizePix, SIZEL& sizeHim)
{
	// HIMETRIC counts hundredths of a millimetre, 2540 to the inch. At 96 pixels per inch, 48
	// pixels become 48 * 2540 / 96 = 1270. If no screen DC can be had, 96 is assumed.
	HDC hDC = ::GetDC(NULL);
	int cx = hDC != NULL ? ::GetDeviceCaps(hDC, LOGPIXELSX) : 96;
	int cy = hDC != NULL ? ::GetDeviceCaps(hDC, LOGPIXELSY) : 96;
	if (hDC != NULL)
		::ReleaseDC(NULL, hDC);
	sizeHim.cx = ::MulDiv(sizePix.cx, 2540, cx);
	sizeHim.cy = ::MulDiv(sizePix.cy, 2540, cy);
}

void HimetricToPixels(const SIZEL& sizeHim, SIZE& sizePix)
{
	// The inverse scaling: at 96 pixels per inch, 1270 units give 1270 * 96 / 2540 = 48 pixels.
	// MulDiv rounds to the nearest integer, so a round trip from HIMETRIC can differ slightly.
	HDC hDC = ::GetDC(NULL);
	int cx = hDC != NULL ? ::GetDeviceCaps(hDC, LOGPIXELSX) : 96;
	int cy = hDC != NULL ? ::GetDeviceCaps(hDC, LOGPIXELSY) : 96;
	if (hDC != NULL)
		::ReleaseDC(NULL, hDC);
	sizePix.cx = ::MulDiv(sizeHim.cx, cx, 2540);
	sizePix.cy = ::MulDiv(sizeHim.cy, cy, 2540);
}

// The rest of the file from its position, as a stream on memory; NULL when it cannot be read.
LPSTREAM StreamFromFile(CFile* pFile)
{
	ULONGLONG nLength = pFile->GetLength();
	ULONGLONG nPos = pFile->GetPosition();
	// The limit of 0x7FFFFFFF bytes keeps the casts to SIZE_T and UINT below from losing bits. The
	// unsigned subtraction is reached only when the position is not past the end.
	if (nPos > nLength || nLength - nPos > 0x7FFFFFFF)
		return NULL;
	SIZE_T cb = (SIZE_T)(nLength - nPos);
	// A moveable block of size zero has no memory to lock, so an empty rest still asks for one
	// byte.
	HGLOBAL hGlobal = ::GlobalAlloc(GMEM_MOVEABLE, cb != 0 ? cb : 1);
	if (hGlobal == NULL)
		return NULL;
	void* p = ::GlobalLock(hGlobal);
	UINT nRead = 0;
	try
	{
		nRead = p != NULL ? pFile->Read(p, (UINT)cb) : 0;
	}
	catch (CException* e)
	{
		// The exception ends here and becomes a NULL result, which CreateControl reports as
		// STG_E_READFAULT.
		e->Delete();
		::GlobalUnlock(hGlobal);
		::GlobalFree(hGlobal);
		return NULL;
	}
	::GlobalUnlock(hGlobal);
	// A short read counts as failure, so the control never loads a truncated state.
	if (p == NULL || nRead != cb)
	{
		::GlobalFree(hGlobal);
		return NULL;
	}
	LPSTREAM pStream = NULL;
	// TRUE hands the memory to the stream, which frees it on its last Release. Until this call
	// succeeds the block still belongs to this function.
	if (FAILED(::CreateStreamOnHGlobal(hGlobal, TRUE, &pStream)))
	{
		::GlobalFree(hGlobal);
		return NULL;
	}
	return pStream;
}

} // namespace

// The NULL pointers and zero cookies mean "nothing to undo" to DestroyControl and DisconnectSink,
// so a site that never got a control can be destroyed as it is.
COleControlSite::COleControlSite(COleControlContainer* pCtrlCont)
	: m_hWnd(NULL), m_pWndCtrl(NULL), m_nID((UINT)-1), m_rect(0, 0, 0, 0), m_dwStyle(0),
	  m_pCtrlCont(pCtrlCont), m_pObject(NULL), m_pInPlaceObject(NULL), m_pActiveObject(NULL),
	  m_dwMiscStatus(0), m_iidEvents(IID_NULL), m_dwEventSink(0), m_dwPropNotifySink(0),
	  m_bInPlaceActive(FALSE), m_bUIActive(FALSE)
{
}

COleControlSite::~COleControlSite()
{
	// The controls' last calls while they close must not bring the count to zero again.
	m_dwRef += 1;
	// Also covers a site deleted while its control is still alive; DestroyControl must run while
	// the fields it reads still exist.
	if (m_pObject != NULL)
		DestroyControl();
	m_dwRef = 0;
}

HRESULT COleControlSite::CreateControl(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR lpszWindowName,
	DWORD dwStyle, const RECT& rect, UINT nID, CFile* pPersist, BOOL bStorage, BSTR bstrLicKey)
{
	// A site takes one control at a time; after DestroyControl has cleared m_pObject it can be
	// used again.
	if (m_pObject != NULL || m_pCtrlCont == NULL || m_pCtrlCont->m_pWnd == NULL)
		return E_UNEXPECTED;
	// pWndCtrl may be NULL, and then the control is hosted without a CWnd. A given CWnd must not
	// have a window or a site yet.
	if (pWndCtrl != NULL && (pWndCtrl->m_hWnd != NULL || pWndCtrl->m_pCtrlSite != NULL))
		return E_INVALIDARG;
	HWND hWndParent = m_pCtrlCont->m_pWnd->GetSafeHwnd();
	if (hWndParent == NULL)
		return E_UNEXPECTED;

	// These are stored before the object exists because the control calls back during its
	// creation: GetWindowContext, for one, hands out m_rect, and OnEvent routes by m_nID.
	m_pWndCtrl = pWndCtrl;
	m_nID = nID;
	m_rect = rect;
	m_dwStyle = dwStyle;

	// The object.
	HRESULT hr;
	// With a licence key the class must offer IClassFactory2; there is no fallback to unlicensed
	// creation when it doesn't.
	if (bstrLicKey != NULL)
	{
		IClassFactory2* pFactory = NULL;
		hr = ::CoGetClassObject(clsid, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER, NULL,
			IID_IClassFactory2, reinterpret_cast<void**>(&pFactory));
		if (SUCCEEDED(hr))
		{
			hr = pFactory->CreateInstanceLic(NULL, NULL, IID_IOleObject, bstrLicKey,
				reinterpret_cast<void**>(&m_pObject));
			pFactory->Release();
		}
	}
	else
	{
		hr = ::CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
			IID_IOleObject, reinterpret_cast<void**>(&m_pObject));
	}
	if (FAILED(hr))
	{
		// No object was made, so nothing needs DestroyControl; clearing both pointers returns the
		// site to its unused state and leaves the CWnd untouched.
		m_pObject = NULL;
		m_pWndCtrl = NULL;
		return hr;
	}

	// Its client site (before or after its state, as it asks) and its state.
	m_pObject->GetMiscStatus(DVASPECT_CONTENT, &m_dwMiscStatus);
	LPOLECLIENTSITE pClientSite = &m_xOleClientSite;
	// Controls with this flag want the site first so that they can read ambient properties while
	// loading. The others get it after their state, so SetClientSite runs once on either path.
	if (m_dwMiscStatus & OLEMISC_SETCLIENTSITEFIRST)
		hr = m_pObject->SetClientSite(pClientSite);
	if (SUCCEEDED(hr))
	{
		IPersistStreamInit* pPersistStreamInit = NULL;
		IPersistStorage* pPersistStorage = NULL;
		// Three ways to a state: load from the file, InitNew on a stream interface, or InitNew on
		// a storage. A control without a file and without either interface keeps hr as it is and
		// goes on uninitialized.
		if (pPersist != NULL)
		{
			// Reading moves the file position to the end, also when the load is refused
			// afterwards.
			LPSTREAM pStream = StreamFromFile(pPersist);
			if (pStream == NULL)
				hr = STG_E_READFAULT;
			else if (bStorage)
				hr = E_NOTIMPL;   // states kept in a storage are not read
			else if (SUCCEEDED(m_pObject->QueryInterface(IID_IPersistStreamInit,
				reinterpret_cast<void**>(&pPersistStreamInit))))
			{
				hr = pPersistStreamInit->Load(pStream);
				pPersistStreamInit->Release();
			}
			else
			{
				// Older controls may offer only IPersistStream, which can load but has no InitNew;
				// that is why it is tried here and not in the branch without a file.
				IPersistStream* pPersistStream = NULL;
				hr = m_pObject->QueryInterface(IID_IPersistStream,
					reinterpret_cast<void**>(&pPersistStream));
				if (SUCCEEDED(hr))
				{
					hr = pPersistStream->Load(pStream);
					pPersistStream->Release();
				}
			}
			if (pStream != NULL)
				pStream->Release();
		}
		else if (SUCCEEDED(m_pObject->QueryInterface(IID_IPersistStreamInit,
			reinterpret_cast<void**>(&pPersistStreamInit))))
		{
			hr = pPersistStreamInit->InitNew();
			// A control that does not implement InitNew has no defaults to set up, which is no
			// reason to give up the creation.
			if (hr == E_NOTIMPL)
				hr = S_OK;
			pPersistStreamInit->Release();
		}
		else if (SUCCEEDED(m_pObject->QueryInterface(IID_IPersistStorage,
			reinterpret_cast<void**>(&pPersistStorage))))
		{
			// A control that persists to a storage needs one to start from, so it gets an empty
			// one in memory. The local references are dropped below; a control that keeps the
			// storage holds its own.
			ILockBytes* pLockBytes = NULL;
			IStorage* pStorage = NULL;
			hr = ::CreateILockBytesOnHGlobal(NULL, TRUE, &pLockBytes);
			if (SUCCEEDED(hr))
				hr = ::StgCreateDocfileOnILockBytes(pLockBytes, STGM_SHARE_EXCLUSIVE | STGM_CREATE |
					STGM_READWRITE, 0, &pStorage);
			if (SUCCEEDED(hr))
				hr = pPersistStorage->InitNew(pStorage);
			if (pStorage != NULL)
				pStorage->Release();
			if (pLockBytes != NULL)
				pLockBytes->Release();
			pPersistStorage->Release();
		}
	}
	// Runs only when the state was set up without error, and only for controls that did not get
	// their site above.
	if (SUCCEEDED(hr) && !(m_dwMiscStatus & OLEMISC_SETCLIENTSITEFIRST))
		hr = m_pObject->SetClientSite(pClientSite);

	if (SUCCEEDED(hr))
	{
		// Its size, its dispatch and its place in the window.
		SIZEL sizeHim;
		SIZE sizePix = { m_rect.Width(), m_rect.Height() };
		PixelsToHimetric(sizePix, sizeHim);
		// The result is not checked: a control that refuses the size is still placed by its window
		// rectangle below.
		m_pObject->SetExtent(DVASPECT_CONTENT, &sizeHim);

		// TRUE passes the reference to m_dispDriver, which gives it up in DestroyControl. A
		// control without IDispatch is still hosted.
		LPDISPATCH pDispatch = NULL;
		if (SUCCEEDED(m_pObject->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pDispatch))))
			m_dispDriver.AttachDispatch(pDispatch, TRUE);

		// A copy, because the control may call OnPosRectChange during DoVerb and change m_rect.
		RECT rcPos = m_rect;
		// Activation is where the control makes its window. During this call it comes back to
		// XOleIPSite for the parent window, the frame and the rectangles.
		hr = m_pObject->DoVerb(OLEIVERB_INPLACEACTIVATE, NULL, pClientSite, 0, hWndParent, &rcPos);
	}
	if (SUCCEEDED(hr))
	{
		hr = m_pObject->QueryInterface(IID_IOleInPlaceObject,
			reinterpret_cast<void**>(&m_pInPlaceObject));
		if (SUCCEEDED(hr))
		{
			// Windowless controls stop here: the site moves, shows and binds by window handle, so
			// a valid HWND is a condition for success.
			HWND hWnd = NULL;
			hr = m_pInPlaceObject->GetWindow(&hWnd);
			if (SUCCEEDED(hr) && !::IsWindow(hWnd))
				hr = E_FAIL;   // a control without a window is not hosted
			if (SUCCEEDED(hr))
				m_hWnd = hWnd;
		}
		else
		{
			m_pInPlaceObject = NULL;
		}
	}
	if (FAILED(hr))
	{
		// Takes down whatever exists by now, including the client site. AttachWindow has not run,
		// so the CWnd keeps no trace of the attempt.
		DestroyControl();
		return hr;
	}

	// Optional: the result is not checked, and creation succeeds without it.
	m_pObject->QueryInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&m_pActiveObject));

	// The window: id, name, place, visibility and state as asked.
	::SetWindowLongPtr(m_hWnd, GWLP_ID, (LONG_PTR)nID);
	// An empty name leaves the text that the control gave its window.
	if (lpszWindowName != NULL && lpszWindowName[0] != 0)
		::SetWindowText(m_hWnd, lpszWindowName);
	RECT rcWnd;
	::GetWindowRect(m_hWnd, &rcWnd);
	::MapWindowPoints(NULL, hWndParent, reinterpret_cast<LPPOINT>(&rcWnd), 2);
	// Compared in the parent's client coordinates, so a window that is already in place is not
	// moved or redrawn.
	if (!::EqualRect(&rcWnd, &m_rect))
		::MoveWindow(m_hWnd, m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), TRUE);
	::EnableWindow(m_hWnd, (dwStyle & WS_DISABLED) == 0);
	::ShowWindow(m_hWnd, (dwStyle & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);

	// Comes after the last step that can fail, and before the sinks, so that the CWnd is already
	// bound when the first event arrives.
	AttachWindow();

	// Events and property notifications.
	if (GetEventIID(&m_iidEvents))
	{
		// A control without events, or one that refuses the sink, is still hosted; a zero cookie
		// marks the connection as missing. m_iidEvents must be set before Advise, because
		// XEventSink::QueryInterface compares against it.
		if (FAILED(ConnectSink(m_iidEvents, reinterpret_cast<LPUNKNOWN>(&m_xEventSink), &m_dwEventSink)))
			m_dwEventSink = 0;
	}
	if (FAILED(ConnectSink(IID_IPropertyNotifySink,
		reinterpret_cast<LPUNKNOWN>(&m_xPropertyNotifySink), &m_dwPropNotifySink)))
		m_dwPropNotifySink = 0;
	return S_OK;
}

BOOL COleControlSite::DestroyControl()
{
	// FALSE says there was no control to end; a CWnd still noted here is let go all the same.
	if (m_pObject == NULL)
	{
		DetachWindow();
		return FALSE;
	}
	// Guards against the control's last calls bringing the site's count to zero.
	InternalAddRef();
	// The sinks go first, so no events reach handlers during the shutdown, and while m_pObject is
	// still set, since DisconnectSink needs it.
	DisconnectSink(m_iidEvents, m_dwEventSink);
	DisconnectSink(IID_IPropertyNotifySink, m_dwPropNotifySink);
	// The CWnd lets go of the handle before the window dies, so it is not left with a dead one.
	DetachWindow();

	if (m_pActiveObject != NULL)
	{
		m_pActiveObject->Release();
		m_pActiveObject = NULL;
	}
	if (m_pInPlaceObject != NULL)
	{
		// The user-interface state is left before the in-place state, the reverse of the order of
		// activation.
		if (m_bUIActive)
			m_pInPlaceObject->UIDeactivate();
		m_pInPlaceObject->InPlaceDeactivate();
		m_pInPlaceObject->Release();
		m_pInPlaceObject = NULL;
	}
	m_dispDriver.ReleaseDispatch();
	// m_pObject is cleared before Close, so a nested DestroyControl finds NULL and returns instead
	// of closing twice. The local pointer keeps the reference for the remaining calls.
	LPOLEOBJECT pObject = m_pObject;
	m_pObject = NULL;
	pObject->Close(OLECLOSE_NOSAVE);
	// Makes the control drop its reference to the site before the site drops its own to the
	// control.
	pObject->SetClientSite(NULL);
	pObject->Release();

	// A control that left its window behind: the window goes with the control.
	if (m_hWnd != NULL && ::IsWindow(m_hWnd))
		::DestroyWindow(m_hWnd);
	m_hWnd = NULL;
	m_bInPlaceActive = FALSE;
	m_bUIActive = FALSE;
	// May be the last reference, so no member is touched after it.
	InternalRelease();
	return TRUE;
}

void COleControlSite::AttachWindow()
{
	if (m_pWndCtrl == NULL || m_hWnd == NULL)
		return;
	// The site is set before Attach, so code that runs during Attach already sees the CWnd as a
	// control.
	m_pWndCtrl->m_pCtrlSite = this;
	m_pWndCtrl->Attach(m_hWnd);
}

void COleControlSite::DetachWindow()
{
	// m_pWndCtrl is cleared first, so a second call does nothing.
	CWnd* pWnd = m_pWndCtrl;
	m_pWndCtrl = NULL;
	if (pWnd == NULL)
		return;
	// The CWnd is changed only if it still belongs to this site, and its handle is detached only
	// if it is this control's window; a CWnd since bound elsewhere is left alone.
	if (pWnd->m_pCtrlSite == this)
	{
		pWnd->m_pCtrlSite = NULL;
		if (pWnd->m_hWnd != NULL && pWnd->m_hWnd == m_hWnd)
			pWnd->Detach();
	}
}

IUnknown* COleControlSite::GetControlUnknown()
{
	// Lent without AddRef, and NULL when there is no control.
	return m_pObject;
}

void AFX_CDECL COleControlSite::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet,
	void* pvRet, const BYTE* pbParamInfo, ...)
{
	va_list argList;
	va_start(argList, pbParamInfo);
	try
	{
		InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, argList);
	}
	catch (...)
	{
		va_end(argList);
		// The list is ended on the error path too, and the exception goes on to the caller.
		throw;
	}
	va_end(argList);
}

void COleControlSite::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
	const BYTE* pbParamInfo, va_list argList)
{
	// The V forms take a started va_list and leave va_end to the caller, so the variadic members
	// here and in CWnd can share them.
	m_dispDriver.InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, argList);
}

void COleControlSite::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const
{
	m_dispDriver.GetProperty(dwDispID, vtProp, pvProp);
}

void AFX_CDECL COleControlSite::SetProperty(DISPID dwDispID, VARTYPE vtProp, ...)
{
	va_list argList;
	va_start(argList, vtProp);
	try
	{
		SetPropertyV(dwDispID, vtProp, argList);
	}
	catch (...)
	{
		va_end(argList);
		throw;
	}
	va_end(argList);
}

void COleControlSite::SetPropertyV(DISPID dwDispID, VARTYPE vtProp, va_list argList)
{
	m_dispDriver.SetPropertyV(dwDispID, vtProp, argList);
}

BOOL AFX_CDECL COleControlSite::SafeSetProperty(DISPID dwDispID, VARTYPE vtProp, ...)
{
	va_list argList;
	va_start(argList, vtProp);
	BOOL bSuccess = TRUE;
	try
	{
		SetPropertyV(dwDispID, vtProp, argList);
	}
	catch (CException* e)
	{
		// Failures that arrive as a CException become FALSE; exceptions of other types pass
		// through.
		e->Delete();
		bSuccess = FALSE;
	}
	va_end(argList);
	return bSuccess;
}

void COleControlSite::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
	// Size becomes edges: x 10, y 20, width 100, height 50 give the rectangle (10, 20, 110, 70).
	m_rect.SetRect(x, y, x + nWidth, y + nHeight);
	if (m_pInPlaceObject != NULL)
	{
		// The control is told its rectangle before the window moves; position and clip are the
		// same, so nothing is cut off.
		RECT rc = m_rect;
		m_pInPlaceObject->SetObjectRects(&rc, &rc);
	}
	if (m_hWnd != NULL)
		::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

BOOL COleControlSite::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy,
	UINT nFlags)
{
	// Only a call that moves or sizes touches m_rect; one that just changes order or visibility
	// skips this block.
	if ((nFlags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE))
	{
		CRect rc = m_rect;
		// Starts from where the window really is, since it may have moved without the site, and
		// falls back to m_rect when there is no window.
		if (m_hWnd != NULL && m_pCtrlCont != NULL && m_pCtrlCont->m_pWnd != NULL)
		{
			::GetWindowRect(m_hWnd, &rc);
			::MapWindowPoints(NULL, m_pCtrlCont->m_pWnd->m_hWnd, reinterpret_cast<LPPOINT>(&rc), 2);
		}
		// The move keeps the size: (10, 20, 110, 70) moved to 30, 40 becomes (30, 40, 130, 90).
		// The sizing below then works from the new corner, so the order matters.
		if (!(nFlags & SWP_NOMOVE))
			rc.OffsetRect(x - rc.left, y - rc.top);
		if (!(nFlags & SWP_NOSIZE))
		{
			rc.right = rc.left + cx;
			rc.bottom = rc.top + cy;
		}
		m_rect = rc;
		if (m_pInPlaceObject != NULL)
		{
			RECT rcObj = m_rect;
			m_pInPlaceObject->SetObjectRects(&rcObj, &rcObj);
		}
	}
	if (m_hWnd == NULL)
		return FALSE;
	// A NULL pWndInsertAfter is passed on as HWND_TOP, so callers that want to keep the order must
	// set SWP_NOZORDER.
	return ::SetWindowPos(m_hWnd, pWndInsertAfter != NULL ? pWndInsertAfter->m_hWnd : NULL, x, y,
		cx, cy, nFlags);
}

BOOL COleControlSite::ShowWindow(int nCmdShow)
{
	if (m_hWnd == NULL)
		return FALSE;
	return ::ShowWindow(m_hWnd, nCmdShow);
}

DWORD COleControlSite::GetStyle() const
{
	// Without a window the style is the one asked for in CreateControl, or 0 before that.
	return m_hWnd != NULL ? (DWORD)::GetWindowLongPtr(m_hWnd, GWL_STYLE) : m_dwStyle;
}

DWORD COleControlSite::GetExStyle() const
{
	return m_hWnd != NULL ? (DWORD)::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE) : 0;
}

BOOL COleControlSite::GetAmbientProperty(DISPID dispid, VARIANT* pvarResult)
{
	if (pvarResult == NULL)
		return FALSE;
	// The result is made a valid empty VARIANT even on this failure, so the caller can clear it.
	if (m_pCtrlCont == NULL)
	{
		::VariantInit(pvarResult);
		return FALSE;
	}
	return m_pCtrlCont->GetAmbientProp(this, dispid, pvarResult);
}

BOOL COleControlSite::OnEvent(AFX_EVENT* pEvent)
{
	if (m_pCtrlCont == NULL || m_pCtrlCont->m_pWnd == NULL)
		return FALSE;
	// Routed as a command of the parent window with the control's id, so handlers live in the
	// parent's message map. The return value tells whether one was found.
	return m_pCtrlCont->m_pWnd->OnCmdMsg(m_nID, CN_EVENT, pEvent, NULL);
}

BOOL COleControlSite::GetEventIID(IID* piid)
{
	*piid = IID_NULL;
	if (m_pObject == NULL)
		return FALSE;

	// Three sources, from the most direct to the least: the control names its event interface, its
	// type information marks it, or its connection points are searched. The first that gives an
	// IID wins.
	IProvideClassInfo2* pPCI2 = NULL;
	if (SUCCEEDED(m_pObject->QueryInterface(IID_IProvideClassInfo2, reinterpret_cast<void**>(&pPCI2))))
	{
		HRESULT hr = pPCI2->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, piid);
		pPCI2->Release();
		if (SUCCEEDED(hr) && !::IsEqualIID(*piid, IID_NULL))
			return TRUE;
	}

	// The default source interface in the class's type information.
	IProvideClassInfo* pPCI = NULL;
	if (SUCCEEDED(m_pObject->QueryInterface(IID_IProvideClassInfo, reinterpret_cast<void**>(&pPCI))))
	{
		ITypeInfo* pClassInfo = NULL;
		if (SUCCEEDED(pPCI->GetClassInfo(&pClassInfo)) && pClassInfo != NULL)
		{
			TYPEATTR* pAttr = NULL;
			if (SUCCEEDED(pClassInfo->GetTypeAttr(&pAttr)) && pAttr != NULL)
			{
				for (UINT i = 0; i < pAttr->cImplTypes; ++i)
				{
					INT nFlags = 0;
					// Both flags are needed: the default flag (1) alone marks the default incoming
					// interface, and 1 & 3 is 1, not 3, so it is skipped. Flags of 3 pass, and so
					// do 7, as further flags don't matter.
					if (FAILED(pClassInfo->GetImplTypeFlags(i, &nFlags)) ||
						(nFlags & (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE)) !=
							(IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE))
						continue;
					HREFTYPE hRef = 0;
					ITypeInfo* pEventInfo = NULL;
					if (SUCCEEDED(pClassInfo->GetRefTypeOfImplType(i, &hRef)) &&
						SUCCEEDED(pClassInfo->GetRefTypeInfo(hRef, &pEventInfo)))
					{
						TYPEATTR* pEventAttr = NULL;
						if (SUCCEEDED(pEventInfo->GetTypeAttr(&pEventAttr)) && pEventAttr != NULL)
						{
							*piid = pEventAttr->guid;
							pEventInfo->ReleaseTypeAttr(pEventAttr);
						}
						pEventInfo->Release();
					}
					// A class has one default source, so the search ends even if its attributes
					// could not be read; *piid then stays IID_NULL and the connection points are
					// tried.
					break;
				}
				pClassInfo->ReleaseTypeAttr(pAttr);
			}
			pClassInfo->Release();
		}
		pPCI->Release();
		if (!::IsEqualIID(*piid, IID_NULL))
			return TRUE;
	}

	// No type information: the first connection point other than property notifications.
	IConnectionPointContainer* pCPC = NULL;
	if (FAILED(m_pObject->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&pCPC))))
		return FALSE;
	IEnumConnectionPoints* pEnum = NULL;
	if (SUCCEEDED(pCPC->EnumConnectionPoints(&pEnum)) && pEnum != NULL)
	{
		IConnectionPoint* pCP = NULL;
		ULONG nFetched = 0;
		// The loop ends with the first usable IID. Property notifications are passed over because
		// they have a sink of their own, connected separately.
		while (::IsEqualIID(*piid, IID_NULL) && pEnum->Next(1, &pCP, &nFetched) == S_OK &&
			nFetched == 1 && pCP != NULL)
		{
			IID iid;
			if (SUCCEEDED(pCP->GetConnectionInterface(&iid)) &&
				!::IsEqualIID(iid, IID_IPropertyNotifySink))
				*piid = iid;
			pCP->Release();
			pCP = NULL;
		}
		pEnum->Release();
	}
	pCPC->Release();
	return !::IsEqualIID(*piid, IID_NULL);
}

// On failure the cookie is 0, the value DisconnectSink takes as not connected. On success the
// control holds a reference to the sink, and through it to the site.
HRESULT COleControlSite::ConnectSink(REFIID iid, LPUNKNOWN punkSink, DWORD* pdwCookie)
{
	*pdwCookie = 0;
	if (m_pObject == NULL)
		return E_UNEXPECTED;
	IConnectionPointContainer* pCPC = NULL;
	HRESULT hr = m_pObject->QueryInterface(IID_IConnectionPointContainer,
		reinterpret_cast<void**>(&pCPC));
	if (FAILED(hr))
		return hr;
	IConnectionPoint* pCP = NULL;
	hr = pCPC->FindConnectionPoint(iid, &pCP);
	pCPC->Release();
	if (FAILED(hr))
		return hr;
	hr = pCP->Advise(punkSink, pdwCookie);
	pCP->Release();
	if (FAILED(hr))
		*pdwCookie = 0;
	return hr;
}

void COleControlSite::DisconnectSink(REFIID iid, DWORD& dwCookie)
{
	if (dwCookie == 0 || m_pObject == NULL)
		return;
	// The cookie is cleared before Unadvise, so a nested call cannot end the same connection
	// twice. iid must be the one given to ConnectSink.
	DWORD dwOld = dwCookie;
	dwCookie = 0;
	IConnectionPointContainer* pCPC = NULL;
	if (FAILED(m_pObject->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&pCPC))))
		return;
	IConnectionPoint* pCP = NULL;
	if (SUCCEEDED(pCPC->FindConnectionPoint(iid, &pCP)))
	{
		pCP->Unadvise(dwOld);
		pCP->Release();
	}
	pCPC->Release();
}

// ---------------------------------------------------------------------------------------------
// IOleClientSite

AFX_OCC_PART_IUNKNOWN(COleControlSite, OleClientSite)

STDMETHODIMP COleControlSite::XOleClientSite::SaveObject()
{
	return E_NOTIMPL;
}

STDMETHODIMP COleControlSite::XOleClientSite::GetMoniker(DWORD, DWORD, LPMONIKER* ppmk)
{
	// The out pointer is cleared also on refusal, as COM callers may rely on it.
	if (ppmk != NULL)
		*ppmk = NULL;
	return E_NOTIMPL;
}

STDMETHODIMP COleControlSite::XOleClientSite::GetContainer(LPOLECONTAINER* ppContainer)
{
	METHOD_PROLOGUE_EX_(COleControlSite, OleClientSite)
	if (ppContainer == NULL)
		return E_POINTER;
	*ppContainer = NULL;
	if (pThis->m_pCtrlCont == NULL)
		return E_NOINTERFACE;
	// The reference from the query belongs to the control, which must release it.
	return (HRESULT)pThis->m_pCtrlCont->ExternalQueryInterface(&IID_IOleContainer,
		reinterpret_cast<void**>(ppContainer));
}

STDMETHODIMP COleControlSite::XOleClientSite::ShowObject()
{
	return S_OK;
}

STDMETHODIMP COleControlSite::XOleClientSite::OnShowWindow(BOOL)
{
	return S_OK;
}

STDMETHODIMP COleControlSite::XOleClientSite::RequestNewObjectLayout()
{
	return E_NOTIMPL;
}

// ---------------------------------------------------------------------------------------------
// IOleInPlaceSite

AFX_OCC_PART_IUNKNOWN(COleControlSite, OleIPSite)

STDMETHODIMP COleControlSite::XOleIPSite::GetWindow(HWND* phwnd)
{
	METHOD_PROLOGUE_EX_(COleControlSite, OleIPSite)
	if (phwnd == NULL)
		return E_POINTER;
	*phwnd = pThis->m_pCtrlCont != NULL && pThis->m_pCtrlCont->m_pWnd != NULL
		? pThis->m_pCtrlCont->m_pWnd->m_hWnd : NULL;
	// The parent window is the container's; without one the control cannot create its own, so the
	// call fails.
	return *phwnd != NULL ? S_OK : E_FAIL;
}

STDMETHODIMP COleControlSite::XOleIPSite::ContextSensitiveHelp(BOOL)
{
	return E_NOTIMPL;
}

STDMETHODIMP COleControlSite::XOleIPSite::CanInPlaceActivate()
{
	return S_OK;
}

STDMETHODIMP COleControlSite::XOleIPSite::OnInPlaceActivate()
{
	METHOD_PROLOGUE_EX_(COleControlSite, OleIPSite)
	pThis->m_bInPlaceActive = TRUE;
	return S_OK;
}

STDMETHODIMP COleControlSite::XOleIPSite::OnUIActivate()
{
	METHOD_PROLOGUE_EX_(COleControlSite, OleIPSite)
	pThis->m_bUIActive = TRUE;
	// The flag is set before the container hears of it, so the container sees the new state.
	// DestroyControl reads the same flag to decide on UIDeactivate.
	if (pThis->m_pCtrlCont != NULL)
		pThis->m_pCtrlCont->OnUIActivate(pThis);
	return S_OK;
}

STDMETHODIMP COleControlSite::XOleIPSite::GetWindowContext(LPOLEINPLACEFRAME* ppFrame,
	LPOLEINPLACEUIWINDOW* ppDoc, LPRECT lprcPosRect, LPRECT lprcClipRect,
	LPOLEINPLACEFRAMEINFO lpFrameInfo)
{
	METHOD_PROLOGUE_EX_(COleControlSite, OleIPSite)
	if (ppFrame == NULL || ppDoc == NULL || lprcPosRect == NULL || lprcClipRect == NULL)
		return E_POINTER;
	*ppFrame = NULL;
	*ppDoc = NULL;
	// Both out pointers are NULL by now, so a failed return leaves the control nothing to release.
	if (pThis->m_pCtrlCont == NULL || pThis->m_pCtrlCont->m_pWnd == NULL)
		return E_FAIL;
	// The container itself plays the frame, and the control gets a reference to it. ppDoc stays
	// NULL, which tells the control that there is no separate document window.
	HRESULT hr = (HRESULT)pThis->m_pCtrlCont->ExternalQueryInterface(&IID_IOleInPlaceFrame,
		reinterpret_cast<void**>(ppFrame));
	if (FAILED(hr))
		return hr;
	*lprcPosRect = pThis->m_rect;
	// The clip is the parent's whole client area, so the control is cut only at the edges of that
	// window.
	HWND hWndParent = pThis->m_pCtrlCont->m_pWnd->m_hWnd;
	::GetClientRect(hWndParent, lprcClipRect);
	if (lpFrameInfo != NULL)
	{
		// cb is the caller's size of the structure.
		lpFrameInfo->fMDIApp = FALSE;
		lpFrameInfo->hwndFrame = hWndParent;
		// No accelerator table: the frame has no keys for the control to look up.
		lpFrameInfo->haccel = NULL;
		lpFrameInfo->cAccelEntries = 0;
	}
	return S_OK;
}

STDMETHODIMP COleControlSite::XOleIPSite::Scroll(SIZE)
{
	// S_FALSE says that nothing was scrolled.
	return S_FALSE;
}

STDMETHODIMP COleControlSite::XOleIPSite::OnUIDeactivate(BOOL)
{
	METHOD_PROLOGUE_EX_(COleControlSite, OleIPSite)
	pThis->m_bUIActive = FALSE;
	if (pThis->m_pCtrlCont != NULL)
		pThis->m_pCtrlCont->OnUIDeactivate(pThis);
	return S_OK;
}

STDMETHODIMP COleControlSite::XOleIPSite::OnInPlaceDeactivate()
{
	METHOD_PROLOGUE_EX_(COleControlSite, OleIPSite)
	pThis->m_bInPlaceActive = FALSE;
	return S_OK;
}

STDMETHODIMP COleControlSite::XOleIPSite::DiscardUndoState()
{
	return S_OK;
}

STDMETHODIMP COleControlSite::XOleIPSite::DeactivateAndUndo()
{
	// There is no undo state to restore, so only the user-interface part of the activation ends;
	// the control stays active in place.
	METHOD_PROLOGUE_EX_(COleControlSite, OleIPSite)
	if (pThis->m_pInPlaceObject != NULL)
		pThis->m_pInPlaceObject->UIDeactivate();
	return S_OK;
}

STDMETHODIMP COleControlSite::XOleIPSite::OnPosRectChange(LPCRECT lprcPosRect)
{
	METHOD_PROLOGUE_EX_(COleControlSite, OleIPSite)
	if (lprcPosRect == NULL)
		return E_POINTER;
	// The control's wish is granted as it stands: m_rect takes it first, then SetObjectRects
	// confirms it, which is the reply the control waits for before it takes the new place.
	pThis->m_rect = *lprcPosRect;
	if (pThis->m_pInPlaceObject != NULL)
	{
		RECT rc = *lprcPosRect;
		pThis->m_pInPlaceObject->SetObjectRects(&rc, &rc);
	}
	return S_OK;
}

// ---------------------------------------------------------------------------------------------
// IOleControlSite

AFX_OCC_PART_IUNKNOWN(COleControlSite, OleControlSite)

STDMETHODIMP COleControlSite::XOleControlSite::OnControlInfoChanged()
{
	return S_OK;
}

STDMETHODIMP COleControlSite::XOleControlSite::LockInPlaceActive(BOOL)
{
	return S_OK;
}

STDMETHODIMP COleControlSite::XOleControlSite::GetExtendedControl(LPDISPATCH* ppDisp)
{
	// No extended control wraps the hosted one, so the answer is NULL and E_NOTIMPL.
	if (ppDisp == NULL)
		return E_POINTER;
	*ppDisp = NULL;
	return E_NOTIMPL;
}

STDMETHODIMP COleControlSite::XOleControlSite::TransformCoords(POINTL* pPtlHimetric,
	POINTF* pPtfContainer, DWORD dwFlags)
{
	if (pPtlHimetric == NULL || pPtfContainer == NULL)
		return E_POINTER;
	// Position and size flags are treated alike, as only the scale differs between the units.
	// Container units are pixels: at 96 pixels per inch, 2540 in x gives 96.0.
	if (dwFlags & XFORMCOORDS_HIMETRICTOCONTAINER)
	{
		SIZEL sizeHim = { pPtlHimetric->x, pPtlHimetric->y };
		SIZE sizePix;
		HimetricToPixels(sizeHim, sizePix);
		pPtfContainer->x = (float)sizePix.cx;
		pPtfContainer->y = (float)sizePix.cy;
		return S_OK;
	}
	if (dwFlags & XFORMCOORDS_CONTAINERTOHIMETRIC)
	{
		// The casts drop the fraction before scaling, so 48.9 counts as 48 pixels and gives 1270
		// at 96 pixels per inch.
		SIZE sizePix = { (LONG)pPtfContainer->x, (LONG)pPtfContainer->y };
		SIZEL sizeHim;
		PixelsToHimetric(sizePix, sizeHim);
		pPtlHimetric->x = sizeHim.cx;
		pPtlHimetric->y = sizeHim.cy;
		return S_OK;
	}
	// Without a direction in the flags there is nothing to convert, and neither point is changed.
	return E_INVALIDARG;
}

STDMETHODIMP COleControlSite::XOleControlSite::TranslateAccelerator(LPMSG, DWORD)
{
	// S_FALSE tells the control that the site did not use the key, so the control handles it
	// itself.
	return S_FALSE;
}

STDMETHODIMP COleControlSite::XOleControlSite::OnFocus(BOOL)
{
	return S_OK;
}

STDMETHODIMP COleControlSite::XOleControlSite::ShowPropertyFrame()
{
	return E_NOTIMPL;
}

// ---------------------------------------------------------------------------------------------
// Ambient properties

AFX_OCC_PART_IUNKNOWN(COleControlSite, AmbientProps)

STDMETHODIMP COleControlSite::XAmbientProps::GetTypeInfoCount(UINT* pctinfo)
{
	if (pctinfo == NULL)
		return E_POINTER;
	*pctinfo = 0;
	return S_OK;
}

STDMETHODIMP COleControlSite::XAmbientProps::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo)
{
	if (ppTInfo != NULL)
		*ppTInfo = NULL;
	return E_NOTIMPL;
}

STDMETHODIMP COleControlSite::XAmbientProps::GetIDsOfNames(REFIID, LPOLESTR*, UINT cNames, LCID,
	DISPID* rgDispId)
{
	// Ambient properties are reached by their DISPIDs and not by name, so each id is filled with
	// DISPID_UNKNOWN.
	for (UINT i = 0; rgDispId != NULL && i < cNames; ++i)
		rgDispId[i] = DISPID_UNKNOWN;
	return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP COleControlSite::XAmbientProps::Invoke(DISPID dispIdMember, REFIID, LCID,
	WORD wFlags, DISPPARAMS*, VARIANT* pVarResult, EXCEPINFO*, UINT*)
{
	// Ambient properties are read-only for the control. The test is for the bit, so a caller that
	// combines DISPATCH_METHOD with DISPATCH_PROPERTYGET is served too.
	METHOD_PROLOGUE_EX_(COleControlSite, AmbientProps)
	if (!(wFlags & DISPATCH_PROPERTYGET))
		return DISP_E_MEMBERNOTFOUND;
	VARIANT var;
	::VariantInit(&var);
	// A property that the container does not supply is reported as missing, and the control then
	// uses its own default.
	if (!pThis->GetAmbientProperty(dispIdMember, &var))
	{
		::VariantClear(&var);
		return DISP_E_MEMBERNOTFOUND;
	}
	// The structure copy hands the value's strings and pointers to the caller, so var is cleared
	// only when no result is wanted.
	if (pVarResult != NULL)
	{
		::VariantClear(pVarResult);
		*pVarResult = var;
	}
	else
	{
		::VariantClear(&var);
	}
	return S_OK;
}

// ---------------------------------------------------------------------------------------------
// IPropertyNotifySink

AFX_OCC_PART_IUNKNOWN(COleControlSite, PropertyNotifySink)

STDMETHODIMP COleControlSite::XPropertyNotifySink::OnChanged(DISPID dispid)
{
	METHOD_PROLOGUE_EX_(COleControlSite, PropertyNotifySink)
	AFX_EVENT event(AFX_EVENT_KIND_PROPCHANGED, dispid);
	// The handler may destroy the control and drop other references to the site; this one keeps
	// pThis valid until the call returns.
	pThis->InternalAddRef();
	pThis->OnEvent(&event);
	pThis->InternalRelease();
	return S_OK;
}

STDMETHODIMP COleControlSite::XPropertyNotifySink::OnRequestEdit(DISPID dispid)
{
	METHOD_PROLOGUE_EX_(COleControlSite, PropertyNotifySink)
	AFX_EVENT event(AFX_EVENT_KIND_PROPREQUEST, dispid);
	// Held as in OnChanged. The event has its own kind, so a handler can tell a request before a
	// change from the notice after it.
	pThis->InternalAddRef();
	pThis->OnEvent(&event);
	pThis->InternalRelease();
	return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Event sink

STDMETHODIMP_(ULONG) COleControlSite::XEventSink::AddRef()
{
	// The sink has no count of its own: a reference held by the control's connection point keeps
	// the whole site alive until Unadvise.
	METHOD_PROLOGUE_EX_(COleControlSite, EventSink)
	return pThis->ExternalAddRef();
}

STDMETHODIMP_(ULONG) COleControlSite::XEventSink::Release()
{
	METHOD_PROLOGUE_EX_(COleControlSite, EventSink)
	return pThis->ExternalRelease();
}

STDMETHODIMP COleControlSite::XEventSink::QueryInterface(REFIID iid, LPVOID* ppvObj)
{
	METHOD_PROLOGUE_EX_(COleControlSite, EventSink)
	if (ppvObj == NULL)
		return E_POINTER;
	// Answered here and not by the interface map, for two reasons: the events' IID is known only
	// at run time, and the map's IDispatch is the ambient properties, not this sink. An IID_NULL
	// in m_iidEvents means no event interface was found and matches nothing.
	if (::IsEqualIID(iid, IID_IUnknown) || ::IsEqualIID(iid, IID_IDispatch) ||
		(!::IsEqualIID(pThis->m_iidEvents, IID_NULL) && ::IsEqualIID(iid, pThis->m_iidEvents)))
	{
		*ppvObj = this;
		AddRef();
		return S_OK;
	}
	*ppvObj = NULL;
	return E_NOINTERFACE;
}

STDMETHODIMP COleControlSite::XEventSink::GetTypeInfoCount(UINT* pctinfo)
{
	if (pctinfo == NULL)
		return E_POINTER;
	*pctinfo = 0;
	return S_OK;
}

STDMETHODIMP COleControlSite::XEventSink::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo)
{
	if (ppTInfo != NULL)
		*ppTInfo = NULL;
	return E_NOTIMPL;
}

STDMETHODIMP COleControlSite::XEventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT cNames, LCID,
	DISPID* rgDispId)
{
	// Events arrive by DISPID, so names are not resolved here either.
	for (UINT i = 0; rgDispId != NULL && i < cNames; ++i)
		rgDispId[i] = DISPID_UNKNOWN;
	return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP COleControlSite::XEventSink::Invoke(DISPID dispIdMember, REFIID, LCID, WORD,
	DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr)
{
	METHOD_PROLOGUE_EX_(COleControlSite, EventSink)
	if (pVarResult != NULL)
		::VariantInit(pVarResult);
	// The event carries the control's own argument block by pointer, so it is valid only during
	// this call.
	AFX_EVENT event(AFX_EVENT_KIND_EVENT, dispIdMember, pDispParams, pExcepInfo, puArgErr);
	// A handler may destroy the control: the site lives until the call is over.
	pThis->InternalAddRef();
	try
	{
		pThis->OnEvent(&event);
	}
	catch (CException* e)
	{
		// A C++ exception must not cross the COM call into the control, so it is turned into an
		// HRESULT and ends here.
		event.m_hResult = COleException::Process(e);
		e->Delete();
	}
	pThis->InternalRelease();
	// The release above may have deleted the site; event is a local, so its result can still be
	// read.
	return event.m_hResult;
}
