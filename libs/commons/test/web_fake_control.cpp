// The stand-in WebBrowser control of the tests.
#include "web_fake_control.h"
#include <WebBrowser.h>
#include <ocidl.h>
#include <olectl.h>

namespace web_fake {

namespace {

// The control's event interface.
const IID DIID_WebEvents2 = { 0x34a715a0, 0x6587, 0x11d0, { 0x92, 0x4a, 0x00, 0x20, 0xaf, 0xc7, 0xac, 0x4d } };

// Lives apart from any control, so a test can still read the counts and calls after the control is
// gone.
Record g_Record;
// Zero means the factory is not registered; Register and Revoke both use the cookie as that flag.
DWORD g_dwCookie = 0;
bool g_bCreationFails = false;

class FakeBrowser;
// A plain pointer without a reference: the constructor sets it and the destructor clears it. With
// two controls alive, events go to the one made last.
FakeBrowser* g_pLive = NULL;

const wchar_t kWindowClass[] = L"KivoTestWebControl";

LRESULT CALLBACK ControlWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
	// Claims the background is already erased, since WM_PAINT fills the whole update area itself.
	if (uMsg == WM_ERASEBKGND) return 1;
	if (uMsg == WM_PAINT)
	{
		// A page of its own colour, so that a shown browser is told apart from the pane.
		PAINTSTRUCT ps;
		HDC hdc = ::BeginPaint(hWnd, &ps);
		// The tests compare captured pixels with this same colour (kFakePage in web_test.cpp), so
		// change both together.
		HBRUSH hBrush = ::CreateSolidBrush(RGB(200, 30, 160));
		::FillRect(hdc, &ps.rcPaint, hBrush);
		::DeleteObject(hBrush);
		::EndPaint(hWnd, &ps);
		return 0;
	}
	return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

class FakeBrowser;

// The one connection point, for the event interface.
class EventPoint : public IConnectionPoint, public IEnumConnectionPoints
{
public:
	// The owner is not AddRef'd. The point is a member of it, and a counted reference would keep
	// the control alive for ever.
	explicit EventPoint(IConnectionPointContainer* pOwner) : m_pOwner(pOwner) {}
	// The pointer is lent without a reference; a caller that uses it across a call out must AddRef
	// it, as Fire does.
	IDispatch* Sink() const { return m_pSink; }
	void Clear()
	{
		if (m_pSink != NULL) m_pSink->Release();
		m_pSink = NULL;
	}

	// IUnknown: lives inside its control.
	STDMETHODIMP QueryInterface(REFIID riid, void** ppv)
	{
		*ppv = NULL;
		if (riid == IID_IUnknown || riid == IID_IConnectionPoint) *ppv = static_cast<IConnectionPoint*>(this);
		else if (riid == IID_IEnumConnectionPoints) *ppv = static_cast<IEnumConnectionPoints*>(this);
		else return E_NOINTERFACE;
		AddRef();
		return S_OK;
	}
	// Both counts go to the control, so whoever holds the point or its enumerator keeps the whole
	// control alive.
	STDMETHODIMP_(ULONG) AddRef() { return m_pOwner->AddRef(); }
	STDMETHODIMP_(ULONG) Release() { return m_pOwner->Release(); }

	// IConnectionPoint
	STDMETHODIMP GetConnectionInterface(IID* piid) { *piid = DIID_WebEvents2; return S_OK; }
	STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** pp)
	{
		*pp = m_pOwner;
		m_pOwner->AddRef();
		return S_OK;
	}
	STDMETHODIMP Advise(IUnknown* pUnk, DWORD* pdwCookie)
	{
		// One sink at a time: a second Advise is refused until Unadvise has emptied the place.
		if (m_pSink != NULL) return CONNECT_E_ADVISELIMIT;
		IDispatch* pSink = NULL;
		// A sink may answer to the event interface itself or just to IDispatch. Either way events
		// go out through Invoke, so the pointer is kept as IDispatch. The reference QueryInterface
		// took is kept in m_pSink and given back by Clear.
		if (FAILED(pUnk->QueryInterface(DIID_WebEvents2, reinterpret_cast<void**>(&pSink))) &&
			FAILED(pUnk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pSink))))
			return CONNECT_E_CANNOTCONNECT;
		m_pSink = pSink;
		*pdwCookie = 1;
		g_Record.bAdvised = true;
		return S_OK;
	}
	STDMETHODIMP Unadvise(DWORD dwCookie)
	{
		if (dwCookie != 1 || m_pSink == NULL) return CONNECT_E_NOCONNECTION;
		Clear();
		g_Record.bAdvised = false;
		return S_OK;
	}
	STDMETHODIMP EnumConnections(IEnumConnections**) { return E_NOTIMPL; }

	// IEnumConnectionPoints: this point alone.
	STDMETHODIMP Next(ULONG cConnections, IConnectionPoint** ppCP, ULONG* pcFetched)
	{
		ULONG n = 0;
		// Asking for 1 gives the point and S_OK, then nothing and S_FALSE on the next call. Asking
		// for 3 at the start gives one point, a fetched count of 1 and S_FALSE.
		if (cConnections > 0 && m_nEnum == 0)
		{
			ppCP[0] = this;
			AddRef();
			n = 1;
			m_nEnum = 1;
		}
		if (pcFetched != NULL) *pcFetched = n;
		return n == cConnections ? S_OK : S_FALSE;
	}
	// From the start, Skip(1) moves to 1 and succeeds; another Skip(1) moves to 2 and returns
	// S_FALSE. Next hands out the point at position 0 only, so Reset is needed after either.
	STDMETHODIMP Skip(ULONG c) { m_nEnum += c; return m_nEnum <= 1 ? S_OK : S_FALSE; }
	STDMETHODIMP Reset() { m_nEnum = 0; return S_OK; }
	STDMETHODIMP Clone(IEnumConnectionPoints**) { return E_NOTIMPL; }

private:
	IConnectionPointContainer* m_pOwner;
	IDispatch* m_pSink = NULL;
	ULONG m_nEnum = 0;
};

class FakeBrowser : public IOleObject, public IOleInPlaceObject, public IPersistStreamInit, public IDispatch,
	public IConnectionPointContainer
{
public:
	// The count starts at 0, so the creator must AddRef before anything else can take and release
	// a reference.
	FakeBrowser() : m_Point(this)
	{
		g_pLive = this;
		g_Record.bAlive = true;
		++g_Record.nCreated;
	}
	virtual ~FakeBrowser()
	{
		m_Point.Clear();
		if (m_hWnd != NULL) ::DestroyWindow(m_hWnd);
		if (m_pSite != NULL) m_pSite->Release();
		// A newer control may have taken the place meanwhile, and its pointer must stay.
		if (g_pLive == this) g_pLive = NULL;
		g_Record.bAlive = false;
	}

	EventPoint& Point() { return m_Point; }

	// IUnknown
	STDMETHODIMP QueryInterface(REFIID riid, void** ppv)
	{
		*ppv = NULL;
		// IUnknown is reachable through several bases; it must come from the same one each time,
		// because COM compares these pointers to tell whether two interfaces belong to one object.
		if (riid == IID_IUnknown || riid == IID_IOleObject) *ppv = static_cast<IOleObject*>(this);
		else if (riid == IID_IOleInPlaceObject || riid == IID_IOleWindow) *ppv = static_cast<IOleInPlaceObject*>(this);
		else if (riid == IID_IPersistStreamInit) *ppv = static_cast<IPersistStreamInit*>(this);
		else if (riid == IID_IDispatch) *ppv = static_cast<IDispatch*>(this);
		else if (riid == IID_IConnectionPointContainer) *ppv = static_cast<IConnectionPointContainer*>(this);
		else return E_NOINTERFACE;
		AddRef();
		return S_OK;
	}
	STDMETHODIMP_(ULONG) AddRef() { return ++m_lRef; }
	STDMETHODIMP_(ULONG) Release()
	{
		// The count is copied first because m_lRef no longer exists after delete this.
		const ULONG l = --m_lRef;
		if (l == 0) delete this;
		return l;
	}

	// IOleObject
	STDMETHODIMP SetClientSite(IOleClientSite* pSite)
	{
		// The new site is AddRef'd before the old one is released, so that setting the same site
		// again cannot drop its last reference in between.
		if (pSite != NULL) pSite->AddRef();
		if (m_pSite != NULL) m_pSite->Release();
		m_pSite = pSite;
		return S_OK;
	}
	STDMETHODIMP GetClientSite(IOleClientSite** pp) { *pp = m_pSite; if (m_pSite) m_pSite->AddRef(); return S_OK; }
	STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }
	STDMETHODIMP Close(DWORD)
	{
		// Closing destroys the window but keeps the site and the sink; they are released by the
		// destructor or by their own calls.
		++g_Record.nClosed;
		InPlaceDeactivate();
		return S_OK;
	}
	STDMETHODIMP SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }
	STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) { return E_NOTIMPL; }
	STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }
	STDMETHODIMP GetClipboardData(DWORD, IDataObject**) { return E_NOTIMPL; }
	STDMETHODIMP DoVerb(LONG, LPMSG, IOleClientSite* pSite, LONG, HWND hWndParent, LPCRECT prc)
	{
		// The verb is not looked at: whichever comes first makes the window, and later ones
		// succeed without making another.
		if (m_hWnd != NULL) return S_OK;
		if (g_bCreationFails) return E_FAIL;
		WNDCLASSW wc = {};
		wc.lpfnWndProc = ControlWndProc;
		wc.hInstance = ::GetModuleHandleW(NULL);
		wc.lpszClassName = kWindowClass;
		::RegisterClassW(&wc);
		// Without a rectangle the window is made 0 x 0. A rectangle of (10, 12, 150, 90) gives a
		// window at (10, 12) of 140 x 78.
		RECT rc = prc != NULL ? *prc : RECT{ 0, 0, 0, 0 };
		m_hWnd = ::CreateWindowExW(0, kWindowClass, NULL, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, rc.left, rc.top,
			rc.right - rc.left, rc.bottom - rc.top, hWndParent, NULL, ::GetModuleHandleW(NULL), NULL);
		// Stored before the check, so a failed creation leaves NULL in the record.
		g_Record.hWnd = m_hWnd;
		if (m_hWnd == NULL) return E_FAIL;
		IOleInPlaceSite* pIPSite = NULL;
		// The site is told only once the window exists, so GetWindow already succeeds if the site
		// asks for it during the call.
		if (pSite != NULL && SUCCEEDED(pSite->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&pIPSite))))
		{
			pIPSite->OnInPlaceActivate();
			pIPSite->Release();
		}
		return S_OK;
	}
	STDMETHODIMP EnumVerbs(IEnumOLEVERB**) { return E_NOTIMPL; }
	STDMETHODIMP Update() { return S_OK; }
	STDMETHODIMP IsUpToDate() { return S_OK; }
	STDMETHODIMP GetUserClassID(CLSID* p) { *p = CLSID_WebBrowserControl; return S_OK; }
	STDMETHODIMP GetUserType(DWORD, LPOLESTR*) { return E_NOTIMPL; }
	STDMETHODIMP SetExtent(DWORD, SIZEL*) { return S_OK; }
	STDMETHODIMP GetExtent(DWORD, SIZEL*) { return E_NOTIMPL; }
	STDMETHODIMP Advise(IAdviseSink*, DWORD*) { return E_NOTIMPL; }
	STDMETHODIMP Unadvise(DWORD) { return E_NOTIMPL; }
	STDMETHODIMP EnumAdvise(IEnumSTATDATA**) { return E_NOTIMPL; }
	// These bits ask the container to set the client site before initialising the control, and to
	// activate it as soon as it is visible.
	STDMETHODIMP GetMiscStatus(DWORD, DWORD* p)
	{
		*p = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT;
		return S_OK;
	}
	STDMETHODIMP SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

	// IOleInPlaceObject
	STDMETHODIMP GetWindow(HWND* phwnd) { *phwnd = m_hWnd; return m_hWnd != NULL ? S_OK : E_FAIL; }
	STDMETHODIMP ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }
	STDMETHODIMP InPlaceDeactivate()
	{
		// Clearing the handle lets Close and the destructor follow without destroying the window
		// twice, and lets DoVerb make a new one. The record keeps the old handle.
		if (m_hWnd != NULL) ::DestroyWindow(m_hWnd);
		m_hWnd = NULL;
		return S_OK;
	}
	STDMETHODIMP UIDeactivate() { return S_OK; }
	STDMETHODIMP SetObjectRects(LPCRECT prcPos, LPCRECT)
	{
		if (m_hWnd != NULL && prcPos != NULL)
			::MoveWindow(m_hWnd, prcPos->left, prcPos->top, prcPos->right - prcPos->left, prcPos->bottom - prcPos->top,
				TRUE);
		return S_OK;
	}
	STDMETHODIMP ReactivateAndUndo() { return E_NOTIMPL; }

	// IPersistStreamInit
	STDMETHODIMP GetClassID(CLSID* p) { *p = CLSID_WebBrowserControl; return S_OK; }
	STDMETHODIMP IsDirty() { return S_FALSE; }
	STDMETHODIMP Load(LPSTREAM) { return S_OK; }
	STDMETHODIMP Save(LPSTREAM, BOOL) { return S_OK; }
	STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) { return E_NOTIMPL; }
	STDMETHODIMP InitNew() { return S_OK; }

	// IDispatch: Navigate and Silent by their published ids.
	STDMETHODIMP GetTypeInfoCount(UINT* p) { *p = 0; return S_OK; }
	STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
	// Names are not resolved, so callers have to use the dispatch ids directly.
	STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }
	STDMETHODIMP Invoke(DISPID dispid, REFIID, LCID, WORD wFlags, DISPPARAMS* pParams, VARIANT* pResult,
		EXCEPINFO*, UINT*)
	{
		if (dispid == DISPID_WEB_NAVIGATE && (wFlags & DISPATCH_METHOD))
		{
			if (pParams == NULL || pParams->cArgs < 1) return DISP_E_BADPARAMCOUNT;
			// Arguments arrive last to first, so the URL, Navigate's first one, is at the end:
			// index 4 of 5.
			VARIANT& url = pParams->rgvarg[pParams->cArgs - 1];
			if (V_VT(&url) != VT_BSTR) return DISP_E_TYPEMISMATCH;
			// Taken when the list is empty, so a test that clears the list has it taken again at
			// the next Navigate.
			if (g_Record.navigated.empty()) g_Record.bSilentBeforeNavigate = g_Record.bSilent;
			// A NULL BSTR means an empty string, but std::wstring cannot be built from NULL.
			g_Record.navigated.push_back(V_BSTR(&url) != NULL ? V_BSTR(&url) : L"");
			g_Record.navigateArgs.push_back(static_cast<int>(pParams->cArgs));
			return S_OK;
		}
		if (dispid == DISPID_WEB_SILENT)
		{
			if (wFlags & DISPATCH_PROPERTYPUT)
			{
				if (pParams == NULL || pParams->cArgs != 1) return DISP_E_BADPARAMCOUNT;
				VARIANT v;
				::VariantInit(&v);
				// The value may come in another type: a VT_I4 of 1 becomes VARIANT_TRUE. The
				// resulting VT_BOOL owns nothing and needs no VariantClear.
				if (FAILED(::VariantChangeType(&v, &pParams->rgvarg[0], 0, VT_BOOL))) return DISP_E_TYPEMISMATCH;
				g_Record.bSilent = V_BOOL(&v) != VARIANT_FALSE;
				++g_Record.nSilentPuts;
				return S_OK;
			}
			if (pResult != NULL)
			{
				V_VT(pResult) = VT_BOOL;
				V_BOOL(pResult) = g_Record.bSilent ? VARIANT_TRUE : VARIANT_FALSE;
			}
			return S_OK;
		}
		return DISP_E_MEMBERNOTFOUND;
	}

	// IConnectionPointContainer
	STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** ppEnum)
	{
		// The point is its own enumerator, so all enumerations share one position, and a new one
		// sends any earlier one back to the start.
		m_Point.Reset();
		*ppEnum = &m_Point;
		// Counts for the pointer just handed out, whose Release comes back to this same count.
		AddRef();
		return S_OK;
	}
	STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP)
	{
		*ppCP = NULL;
		if (riid != DIID_WebEvents2) return CONNECT_E_NOCONNECTION;
		*ppCP = &m_Point;
		AddRef();
		return S_OK;
	}

private:
	LONG m_lRef = 0;
	IOleClientSite* m_pSite = NULL;
	HWND m_hWnd = NULL;
	EventPoint m_Point;
};

class Factory : public IClassFactory
{
public:
	STDMETHODIMP QueryInterface(REFIID riid, void** ppv)
	{
		*ppv = NULL;
		if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
		*ppv = static_cast<IClassFactory*>(this);
		return S_OK;
	}
	// The factory is a static object that is never deleted, so fixed counts do, and QueryInterface
	// hands it out without an AddRef.
	STDMETHODIMP_(ULONG) AddRef() { return 2; }
	STDMETHODIMP_(ULONG) Release() { return 1; }
	STDMETHODIMP CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv)
	{
		*ppv = NULL;
		if (pOuter != NULL) return CLASS_E_NOAGGREGATION;
		FakeBrowser* p = new FakeBrowser;
		// Holds the control during QueryInterface. On success the count goes 1, 2, 1 and the
		// caller owns the one left; on failure it goes 1, 0 and the control deletes itself.
		p->AddRef();
		const HRESULT hr = p->QueryInterface(riid, ppv);
		p->Release();
		return hr;
	}
	STDMETHODIMP LockServer(BOOL) { return S_OK; }
};
Factory g_Factory;

// Fires one event with its arguments (first to last; they go to DISPPARAMS reversed).
bool Fire(DISPID dispid, VARIANT* pArgs, UINT nArgs)
{
	if (g_pLive == NULL || g_pLive->Point().Sink() == NULL) return false;
	// These are shallow copies: strings and references still belong to the caller, so nothing is
	// cleared here. Of the 7 BeforeNavigate2 arguments, Cancel lands at index 0 and the browser at
	// 6.
	std::vector<VARIANT> reversed(pArgs, pArgs + nArgs);
	for (UINT i = 0; i < nArgs; ++i) reversed[i] = pArgs[nArgs - 1 - i];
	DISPPARAMS params = { reversed.data(), NULL, nArgs, 0 };
	IDispatch* pSink = g_pLive->Point().Sink();
	// The sink may disconnect while it handles the event, which releases m_pSink; this reference
	// keeps it alive until Invoke returns.
	pSink->AddRef();
	const HRESULT hr = pSink->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, NULL, NULL, NULL);
	pSink->Release();
	return SUCCEEDED(hr);
}

// Holds the address alone, so the variant pointed to must outlive the Fire call and is cleared by
// its owner.
VARIANT ByRef(VARIANT* p)
{
	VARIANT v;
	V_VT(&v) = VT_BYREF | VT_VARIANT;
	V_VARIANTREF(&v) = p;
	return v;
}

// Allocates a string that the caller must free with VariantClear after firing.
VARIANT Text(const wchar_t* psz)
{
	VARIANT v;
	V_VT(&v) = VT_BSTR;
	V_BSTR(&v) = ::SysAllocString(psz);
	return v;
}

// No reference is taken, so this variant must not be cleared. Callers check g_pLive first.
VARIANT Dispatch()
{
	VARIANT v;
	V_VT(&v) = VT_DISPATCH;
	V_DISPATCH(&v) = static_cast<IDispatch*>(g_pLive);
	return v;
}

} // namespace

Record& CurrentRecord() { return g_Record; }

void SetCreationFails(bool bFails) { g_bCreationFails = bFails; }

bool Register()
{
	// The record is reset even when the factory is still registered from an earlier call.
	g_Record = Record();
	if (g_dwCookie != 0) return true;
	return SUCCEEDED(::CoRegisterClassObject(CLSID_WebBrowserControl, &g_Factory, CLSCTX_INPROC_SERVER,
		REGCLS_MULTIPLEUSE, &g_dwCookie));
}

void Revoke()
{
	// Calling it again, or without a registration, does nothing. The record stays readable.
	if (g_dwCookie != 0) ::CoRevokeClassObject(g_dwCookie);
	g_dwCookie = 0;
}

bool FireBeforeNavigate2(const wchar_t* pszURL, bool* pbCancel)
{
	// Leaves before any string is allocated; *pbCancel is then not written.
	if (g_pLive == NULL) return false;
	VARIANT url = Text(pszURL), flags, frame = Text(L""), post, headers = Text(L"");
	::VariantInit(&flags);
	V_VT(&flags) = VT_I4;
	V_I4(&flags) = 0;
	::VariantInit(&post);
	// The sink writes its answer here through the pointer in cancel; the reversed copy made by
	// Fire points to the same variable.
	VARIANT_BOOL vbCancel = VARIANT_FALSE;
	VARIANT cancel;
	V_VT(&cancel) = VT_BYREF | VT_BOOL;
	V_BOOLREF(&cancel) = &vbCancel;
	VARIANT args[7] = { Dispatch(), ByRef(&url), ByRef(&flags), ByRef(&frame), ByRef(&post), ByRef(&headers), cancel };
	const bool bFired = Fire(DISPID_WEB_BEFORENAVIGATE2, args, 7);
	::VariantClear(&url);
	::VariantClear(&frame);
	::VariantClear(&headers);
	// VARIANT_TRUE is -1, so the test is against VARIANT_FALSE. With a live control but no sink
	// this gives false.
	if (pbCancel != NULL) *pbCancel = vbCancel != VARIANT_FALSE;
	return bFired;
}

bool FireNavigateError(const wchar_t* pszURL, long lStatusCode)
{
	if (g_pLive == NULL) return false;
	VARIANT url = Text(pszURL), frame = Text(L""), status;
	V_VT(&status) = VT_I4;
	V_I4(&status) = lStatusCode;
	// The event needs a Cancel argument, but what the sink writes to it is not passed on to the
	// test.
	VARIANT_BOOL vbCancel = VARIANT_FALSE;
	VARIANT cancel;
	V_VT(&cancel) = VT_BYREF | VT_BOOL;
	V_BOOLREF(&cancel) = &vbCancel;
	VARIANT args[5] = { Dispatch(), ByRef(&url), ByRef(&frame), ByRef(&status), cancel };
	const bool bFired = Fire(DISPID_WEB_NAVIGATEERROR, args, 5);
	::VariantClear(&url);
	::VariantClear(&frame);
	return bFired;
}

bool FireDocumentComplete(const wchar_t* pszURL)
{
	if (g_pLive == NULL) return false;
	VARIANT url = Text(pszURL);
	VARIANT args[2] = { Dispatch(), ByRef(&url) };
	const bool bFired = Fire(DISPID_WEB_DOCUMENTCOMPLETE, args, 2);
	::VariantClear(&url);
	return bFired;
}

} // namespace web_fake
