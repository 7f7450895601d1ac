// The stand-in browser control of browser_stand_in.h.
#include "browser_stand_in.h"
#include <exdisp.h>
#include <exdispid.h>
#include <mshtmhst.h>
#include <ocidl.h>
#include <olectl.h>

namespace browsertest {

// Imitates the system's browser as an in-process COM object, so that tests can watch what a host
// does with it and send it events. Once the class object is registered, a host's creation request
// reaches the factory, which makes a browser in the mode the shared record holds at that moment.
// The host then gives it a site, activates it, advises a sink and calls it; calls and state land
// in that one record, whichever browser they came from. Events go the other way, through the
// connection point to the sink. Register before the host creates its control.
const CLSID CLSID_WebBrowserControl =
	{ 0x8856f961, 0x340a, 0x11d0, { 0xa9, 0x6b, 0x00, 0xc0, 0x4f, 0xd7, 0x05, 0xa2 } };

namespace {

// One record serves all browsers of the process, so calls from two of them are mixed in one list
// in the order they were made.
Record g_record;
const wchar_t kWndClass[] = L"KivoStandInBrowser";

void RegisterWndClass()
{
	WNDCLASSW wc = {};
	// The class stays registered after the first activation, so later ones find it here and leave;
	// registering the same name twice would fail.
	if (::GetClassInfoW(::GetModuleHandleW(NULL), kWndClass, &wc))
		return;
	wc.lpfnWndProc = ::DefWindowProcW;
	wc.hInstance = ::GetModuleHandleW(NULL);
	wc.hbrBackground = (HBRUSH)::GetStockObject(WHITE_BRUSH);
	wc.lpszClassName = kWndClass;
	::RegisterClassW(&wc);
}

std::wstring Text(BSTR b)
{
	// A NULL BSTR counts as an empty string. The length comes from the BSTR itself, so embedded
	// null characters are kept.
	return b != NULL ? std::wstring(b, ::SysStringLen(b)) : std::wstring();
}

class StandIn;
// Not counted as a reference: the constructor sets it and the destructor clears it, so it does not
// keep a browser alive.
StandIn* g_pLast = NULL;

// The one connection point (DWebBrowserEvents2); its references are the browser's.
class EventPoint : public IConnectionPoint
{
public:
	explicit EventPoint(IUnknown* pOwner) : m_pOwner(pOwner), m_pSink(NULL) {}
	~EventPoint() { Drop(); }
	// Gives back the reference that Advise took. Unadvise, Close and both destructors may come
	// here in turn; the NULL left behind makes a second call do nothing.
	void Drop()
	{
		if (m_pSink != NULL)
			m_pSink->Release();
		m_pSink = NULL;
	}
	IDispatch* Sink() const { return m_pSink; }

	STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
	{
		if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IConnectionPoint))
		{
			*ppv = static_cast<IConnectionPoint*>(this);
			AddRef();
			return S_OK;
		}
		*ppv = NULL;
		return E_NOINTERFACE;
	}
	// The point lives inside the browser as a member, so its references are counted on the owner.
	// A host that holds only the point thereby keeps the whole browser alive.
	STDMETHODIMP_(ULONG) AddRef() override { return m_pOwner->AddRef(); }
	STDMETHODIMP_(ULONG) Release() override { return m_pOwner->Release(); }
	STDMETHODIMP GetConnectionInterface(IID* pIID) override
	{
		*pIID = DIID_DWebBrowserEvents2;
		return S_OK;
	}
	STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override
	{
		return m_pOwner->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(ppCPC));
	}
	STDMETHODIMP Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override
	{
		if (pUnkSink == NULL || pdwCookie == NULL)
			return E_POINTER;
		// There is room for one sink only, which is why the cookie can be the constant 1. A second
		// Advise is refused until Unadvise or Close has dropped the first.
		if (m_pSink != NULL)
			return CONNECT_E_ADVISELIMIT;
		IDispatch* pSink = NULL;
		// A sink may answer to the event interface's own id or only to plain IDispatch, so both
		// are tried. Whichever succeeds leaves one reference in pSink, which Drop releases later.
		if (FAILED(pUnkSink->QueryInterface(DIID_DWebBrowserEvents2, reinterpret_cast<void**>(&pSink))) &&
			FAILED(pUnkSink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pSink))))
			return CONNECT_E_CANNOTCONNECT;
		m_pSink = pSink;
		*pdwCookie = 1;
		return S_OK;
	}
	STDMETHODIMP Unadvise(DWORD dwCookie) override
	{
		if (dwCookie != 1 || m_pSink == NULL)
			return CONNECT_E_NOCONNECTION;
		Drop();
		return S_OK;
	}
	STDMETHODIMP EnumConnections(IEnumConnections** ppEnum) override
	{
		*ppEnum = NULL;
		return E_NOTIMPL;
	}

private:
	IUnknown* m_pOwner;
	IDispatch* m_pSink;
};

// Defines an interface method that must exist for the class to be complete but that the tests have
// no use for. Output parameters are left untouched. Commas inside the signature's parentheses do
// not split the macro argument.
#define NOT_USED(signature) STDMETHODIMP signature override { return E_NOTIMPL; }

// Carries the browser, embedding, in-place, connection and class-info interfaces on one reference
// count. m_pClientSite is held from SetClientSite to Close, while m_pIPSite and m_hWnd exist only
// between DoVerb and InPlaceDeactivate. Methods a test cares about go through Call, which records
// them.
class StandIn : public IWebBrowser2, public IOleObject, public IOleInPlaceObject,
	public IConnectionPointContainer, public IProvideClassInfo2
{
public:
	// The mode is copied here, so changing the record's mode later affects only browsers made
	// afterwards. The count starts at 1 for the creator, and CreateInstance gives that reference
	// back.
	StandIn() : m_nRef(1), m_mode(g_record.mode), m_pClientSite(NULL), m_pIPSite(NULL),
		m_hWnd(NULL), m_bSilent(VARIANT_FALSE), m_point(static_cast<IOleObject*>(this))
	{
		::InterlockedIncrement(&g_record.nLive);
		g_pLast = this;
	}
	virtual ~StandIn()
	{
		m_point.Drop();
		if (m_pClientSite != NULL)
			m_pClientSite->Release();
		if (m_pIPSite != NULL)
			m_pIPSite->Release();
		// The window may already have gone with its parent, so the handle is checked before it is
		// destroyed.
		if (m_hWnd != NULL && ::IsWindow(m_hWnd))
			::DestroyWindow(m_hWnd);
		// Only the newest browser clears the pointer. With A and then B made, the end of A leaves
		// B in place, while the end of B leaves NULL and does not go back to A.
		if (g_pLast == this)
			g_pLast = NULL;
		::InterlockedDecrement(&g_record.nLive);
	}

	// IUnknown
	STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
	{
		if (ppv == NULL)
			return E_POINTER;
		*ppv = NULL;
		// IUnknown must give the same pointer on every query, as COM compares identity by it; the
		// IOleObject base is the one chosen. In NoAutomation mode the browser interfaces and
		// IDispatch are refused, yet the object is still created and can be activated.
		if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleObject))
			*ppv = static_cast<IOleObject*>(this);
		else if (IsEqualIID(riid, IID_IOleInPlaceObject) || IsEqualIID(riid, IID_IOleWindow))
			*ppv = static_cast<IOleInPlaceObject*>(this);
		else if (IsEqualIID(riid, IID_IConnectionPointContainer))
			*ppv = static_cast<IConnectionPointContainer*>(this);
		else if (IsEqualIID(riid, IID_IProvideClassInfo2) || IsEqualIID(riid, IID_IProvideClassInfo))
			*ppv = static_cast<IProvideClassInfo2*>(this);
		else if (m_mode != Mode::NoAutomation &&
			(IsEqualIID(riid, IID_IWebBrowser2) || IsEqualIID(riid, IID_IWebBrowserApp) ||
			 IsEqualIID(riid, IID_IWebBrowser) || IsEqualIID(riid, IID_IDispatch)))
			*ppv = static_cast<IWebBrowser2*>(this);
		if (*ppv == NULL)
			return E_NOINTERFACE;
		AddRef();
		return S_OK;
	}
	STDMETHODIMP_(ULONG) AddRef() override { return ++m_nRef; }
	STDMETHODIMP_(ULONG) Release() override
	{
		// The new count is kept in a local because the member is gone after the delete.
		ULONG n = --m_nRef;
		if (n == 0)
			delete this;
		return n;
	}

	// IDispatch: the host reaches the browser through IWebBrowser2 only.
	STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override
	{
		*pctinfo = 0;
		return S_OK;
	}
	STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** pp) override
	{
		*pp = NULL;
		return E_NOTIMPL;
	}
	STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override
	{
		return DISP_E_UNKNOWNNAME;
	}
	STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
	{
		return DISP_E_MEMBERNOTFOUND;
	}

	// IWebBrowser
	STDMETHODIMP GoBack() override { return Call(L"GoBack"); }
	STDMETHODIMP GoForward() override { return Call(L"GoForward"); }
	STDMETHODIMP GoHome() override { return Call(L"GoHome"); }
	NOT_USED(GoSearch())
	STDMETHODIMP Navigate(BSTR URL, VARIANT*, VARIANT*, VARIANT*, VARIANT*) override
	{
		// The location and the call are recorded before the event is raised, so a handler that
		// reads get_LocationURL sees the new address, and calls it makes are listed after this
		// one. The result is S_OK even when no sink is advised.
		g_record.location = Text(URL);
		Call(L"Navigate " + g_record.location);
		NavigateComplete(URL);
		return S_OK;
	}
	STDMETHODIMP Refresh() override { return Call(L"Refresh"); }
	STDMETHODIMP Refresh2(VARIANT*) override { return Call(L"Refresh2"); }
	STDMETHODIMP Stop() override { return Call(L"Stop"); }
	NOT_USED(get_Application(IDispatch**))
	NOT_USED(get_Parent(IDispatch**))
	NOT_USED(get_Container(IDispatch**))
	NOT_USED(get_Document(IDispatch**))
	NOT_USED(get_TopLevelContainer(VARIANT_BOOL*))
	NOT_USED(get_Type(BSTR*))
	NOT_USED(get_Left(LONG*))
	NOT_USED(put_Left(LONG))
	NOT_USED(get_Top(LONG*))
	NOT_USED(put_Top(LONG))
	NOT_USED(get_Width(LONG*))
	NOT_USED(put_Width(LONG))
	NOT_USED(get_Height(LONG*))
	NOT_USED(put_Height(LONG))
	NOT_USED(get_LocationName(BSTR*))
	STDMETHODIMP get_LocationURL(BSTR* pbstr) override
	{
		*pbstr = ::SysAllocString(g_record.location.c_str());
		return S_OK;
	}
	STDMETHODIMP get_Busy(VARIANT_BOOL* pb) override
	{
		*pb = VARIANT_FALSE;
		return S_OK;
	}
	// IWebBrowserApp
	NOT_USED(Quit())
	NOT_USED(ClientToWindow(int*, int*))
	NOT_USED(PutProperty(BSTR, VARIANT))
	NOT_USED(GetProperty(BSTR, VARIANT*))
	NOT_USED(get_Name(BSTR*))
	NOT_USED(get_HWND(SHANDLE_PTR*))
	NOT_USED(get_FullName(BSTR*))
	NOT_USED(get_Path(BSTR*))
	NOT_USED(get_Visible(VARIANT_BOOL*))
	NOT_USED(put_Visible(VARIANT_BOOL))
	NOT_USED(get_StatusBar(VARIANT_BOOL*))
	NOT_USED(put_StatusBar(VARIANT_BOOL))
	NOT_USED(get_StatusText(BSTR*))
	NOT_USED(put_StatusText(BSTR))
	NOT_USED(get_ToolBar(int*))
	NOT_USED(put_ToolBar(int))
	NOT_USED(get_MenuBar(VARIANT_BOOL*))
	NOT_USED(put_MenuBar(VARIANT_BOOL))
	NOT_USED(get_FullScreen(VARIANT_BOOL*))
	NOT_USED(put_FullScreen(VARIANT_BOOL))
	// IWebBrowser2
	NOT_USED(Navigate2(VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*))
	NOT_USED(QueryStatusWB(OLECMDID, OLECMDF*))
	NOT_USED(ExecWB(OLECMDID, OLECMDEXECOPT, VARIANT*, VARIANT*))
	NOT_USED(ShowBrowserBar(VARIANT*, VARIANT*, VARIANT*))
	NOT_USED(get_ReadyState(READYSTATE*))
	NOT_USED(get_Offline(VARIANT_BOOL*))
	NOT_USED(put_Offline(VARIANT_BOOL))
	STDMETHODIMP get_Silent(VARIANT_BOOL* pb) override
	{
		*pb = m_bSilent;
		return S_OK;
	}
	STDMETHODIMP put_Silent(VARIANT_BOOL b) override
	{
		// Any value but VARIANT_FALSE is recorded as 1, since VARIANT_TRUE is -1 and must not be
		// compared with 1.
		m_bSilent = b;
		return Call(std::wstring(L"put_Silent ") + (b != VARIANT_FALSE ? L"1" : L"0"));
	}
	NOT_USED(get_RegisterAsBrowser(VARIANT_BOOL*))
	NOT_USED(put_RegisterAsBrowser(VARIANT_BOOL))
	NOT_USED(get_RegisterAsDropTarget(VARIANT_BOOL*))
	NOT_USED(put_RegisterAsDropTarget(VARIANT_BOOL))
	NOT_USED(get_TheaterMode(VARIANT_BOOL*))
	NOT_USED(put_TheaterMode(VARIANT_BOOL))
	NOT_USED(get_AddressBar(VARIANT_BOOL*))
	NOT_USED(put_AddressBar(VARIANT_BOOL))
	NOT_USED(get_Resizable(VARIANT_BOOL*))
	NOT_USED(put_Resizable(VARIANT_BOOL))

	// IOleObject
	STDMETHODIMP SetClientSite(IOleClientSite* pClientSite) override
	{
		if (pClientSite != NULL)
		{
			// Asked only to learn whether the site offers the interface; the reference is released
			// at once. A NULL site skips this, so the last answer can still be read after Close.
			IUnknown* pHandler = NULL;
			g_record.bDocHostSite = SUCCEEDED(pClientSite->QueryInterface(IID_IDocHostUIHandler,
				reinterpret_cast<void**>(&pHandler))) && pHandler != NULL;
			if (pHandler != NULL)
				pHandler->Release();
			// The new site is referenced before the old one is released, so setting the same site
			// again cannot free it in between.
			pClientSite->AddRef();
		}
		if (m_pClientSite != NULL)
			m_pClientSite->Release();
		m_pClientSite = pClientSite;
		return S_OK;
	}
	STDMETHODIMP GetClientSite(IOleClientSite** pp) override
	{
		*pp = m_pClientSite;
		if (m_pClientSite != NULL)
			m_pClientSite->AddRef();
		return S_OK;
	}
	STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
	STDMETHODIMP Close(DWORD) override
	{
		// Deactivation comes first, while the sites are still held. Dropping the sink and the
		// client site then breaks reference cycles with a host that holds the browser, which could
		// otherwise keep both alive.
		InPlaceDeactivate();
		m_point.Drop();
		SetClientSite(NULL);
		return S_OK;
	}
	NOT_USED(SetMoniker(DWORD, IMoniker*))
	NOT_USED(GetMoniker(DWORD, DWORD, IMoniker**))
	NOT_USED(InitFromData(IDataObject*, BOOL, DWORD))
	NOT_USED(GetClipboardData(DWORD, IDataObject**))
	STDMETHODIMP DoVerb(LONG, LPMSG, IOleClientSite* pActiveSite, LONG, HWND, LPCRECT) override
	{
		// The verb number is not looked at: each verb activates the browser, or fails in this mode
		// before the site is told anything.
		if (m_mode == Mode::FailActivation)
			return E_FAIL;
		// A held in-place site is the mark of being active, so a repeated verb makes no second
		// window.
		if (m_pIPSite != NULL)
			return S_OK;
		IOleClientSite* pSite = pActiveSite != NULL ? pActiveSite : m_pClientSite;
		if (pSite == NULL)
			return E_UNEXPECTED;
		IOleInPlaceSite* pIPSite = NULL;
		if (FAILED(pSite->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&pIPSite))))
			return E_NOINTERFACE;
		pIPSite->OnInPlaceActivate();
		IOleInPlaceFrame* pFrame = NULL;
		IOleInPlaceUIWindow* pDoc = NULL;
		RECT rcPos = {}, rcClip = {};
		OLEINPLACEFRAMEINFO info = {};
		// The structure's size must be filled in by the caller before GetWindowContext.
		info.cb = sizeof(info);
		HRESULT hr = pIPSite->GetWindowContext(&pFrame, &pDoc, &rcPos, &rcClip, &info);
		// The frame and document window are not used, but their references belong to this method,
		// so they are released whether or not the call succeeded.
		if (pFrame != NULL)
			pFrame->Release();
		if (pDoc != NULL)
			pDoc->Release();
		HWND hWndParent = NULL;
		if (SUCCEEDED(hr))
			hr = pIPSite->GetWindow(&hWndParent);
		if (FAILED(hr))
		{
			pIPSite->Release();
			return hr;
		}
		RegisterWndClass();
		// The site gives edges while the window wants a size: a rectangle of 4, 6, 204, 156 makes
		// a window of 200 by 150 at 4, 6.
		m_hWnd = ::CreateWindowExW(0, kWndClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
			rcPos.left, rcPos.top, rcPos.right - rcPos.left, rcPos.bottom - rcPos.top, hWndParent,
			NULL, ::GetModuleHandleW(NULL), NULL);
		if (m_hWnd == NULL)
		{
			pIPSite->Release();
			return E_FAIL;
		}
		// The reference from QueryInterface passes to the member here, which is why this path has
		// no Release. InPlaceDeactivate gives it back.
		m_pIPSite = pIPSite;
		g_record.hWnd = m_hWnd;
		return S_OK;
	}
	NOT_USED(EnumVerbs(IEnumOLEVERB**))
	STDMETHODIMP Update() override { return S_OK; }
	STDMETHODIMP IsUpToDate() override { return S_OK; }
	STDMETHODIMP GetUserClassID(CLSID* pClsid) override
	{
		*pClsid = CLSID_WebBrowserControl;
		return S_OK;
	}
	NOT_USED(GetUserType(DWORD, LPOLESTR*))
	STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return S_OK; }
	STDMETHODIMP GetExtent(DWORD, SIZEL* p) override
	{
		p->cx = p->cy = 0;
		return S_OK;
	}
	STDMETHODIMP Advise(IAdviseSink*, DWORD* pdw) override
	{
		*pdw = 0;
		return OLE_E_ADVISENOTSUPPORTED;
	}
	STDMETHODIMP Unadvise(DWORD) override { return OLE_E_NOCONNECTION; }
	STDMETHODIMP EnumAdvise(IEnumSTATDATA** pp) override
	{
		*pp = NULL;
		return OLE_E_ADVISENOTSUPPORTED;
	}
	STDMETHODIMP GetMiscStatus(DWORD, DWORD* pdwStatus) override
	{
		*pdwStatus = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE |
			OLEMISC_RECOMPOSEONRESIZE;
		return S_OK;
	}
	NOT_USED(SetColorScheme(LOGPALETTE*))

	// IOleInPlaceObject
	STDMETHODIMP GetWindow(HWND* phwnd) override
	{
		*phwnd = m_hWnd;
		return m_hWnd != NULL ? S_OK : E_FAIL;
	}
	NOT_USED(ContextSensitiveHelp(BOOL))
	STDMETHODIMP InPlaceDeactivate() override
	{
		if (m_pIPSite == NULL)
			return S_OK;
		if (m_hWnd != NULL)
			::DestroyWindow(m_hWnd);
		m_hWnd = NULL;
		// The member is cleared before the site is called, so a host that deactivates or closes
		// the browser again from OnInPlaceDeactivate finds it inactive. The local keeps the site's
		// reference until the call is over.
		IOleInPlaceSite* pIPSite = m_pIPSite;
		m_pIPSite = NULL;
		pIPSite->OnInPlaceDeactivate();
		pIPSite->Release();
		return S_OK;
	}
	STDMETHODIMP UIDeactivate() override { return S_OK; }
	STDMETHODIMP SetObjectRects(LPCRECT prcPos, LPCRECT) override
	{
		// Before activation there is no window and the rectangles are dropped; DoVerb asks the
		// site for the position itself. The clip rectangle is ignored.
		if (m_hWnd != NULL)
			::MoveWindow(m_hWnd, prcPos->left, prcPos->top, prcPos->right - prcPos->left,
				prcPos->bottom - prcPos->top, TRUE);
		return S_OK;
	}
	NOT_USED(ReactivateAndUndo())

	// IConnectionPointContainer
	STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** pp) override
	{
		*pp = NULL;
		return E_NOTIMPL;
	}
	STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override
	{
		*ppCP = NULL;
		if (!IsEqualIID(riid, DIID_DWebBrowserEvents2))
			return CONNECT_E_NOCONNECTION;
		*ppCP = &m_point;
		m_point.AddRef();
		return S_OK;
	}

	// IProvideClassInfo2
	STDMETHODIMP GetClassInfo(ITypeInfo** pp) override
	{
		*pp = NULL;
		return E_NOTIMPL;
	}
	STDMETHODIMP GetGUID(DWORD dwGuidKind, GUID* pGUID) override
	{
		// This is how a host learns which event interface to ask FindConnectionPoint for; both
		// name DWebBrowserEvents2.
		if (dwGuidKind != GUIDKIND_DEFAULT_SOURCE_DISP_IID)
			return E_INVALIDARG;
		*pGUID = DIID_DWebBrowserEvents2;
		return S_OK;
	}

	// Raises an event with its arguments (given in the order of the event's parameters).
	HRESULT Fire(DISPID dispid, std::vector<VARIANT> args)
	{
		IDispatch* pSink = m_point.Sink();
		if (pSink == NULL)
			return E_FAIL;
		// DISPPARAMS holds arguments last to first, so WindowClosing's (bIsChildWindow, Cancel) is
		// sent as Cancel, bIsChildWindow. The VARIANTs are copied flat: a by-reference argument
		// still points at the caller's variable, and what a handler writes arrives there.
		std::vector<VARIANT> reversed(args.rbegin(), args.rend());
		DISPPARAMS params = { reversed.empty() ? NULL : &reversed[0], NULL, (UINT)reversed.size(), 0 };
		// A handler may unadvise or close the browser during the call, which drops the point's
		// reference; this extra one keeps the sink alive until Invoke returns.
		pSink->AddRef();
		HRESULT hr = pSink->Invoke(dispid, IID_NULL, 0, DISPATCH_METHOD, &params, NULL, NULL, NULL);
		pSink->Release();
		return hr;
	}

private:
	HRESULT Call(const std::wstring& call)
	{
		g_record.calls.push_back(call);
		return S_OK;
	}
	void NavigateComplete(BSTR URL)
	{
		// The VARIANTs only borrow the address and the browser pointer for the length of the call.
		// They are not cleared, as that would free the caller's string and release a reference
		// never taken.
		VARIANT varUrl;
		V_VT(&varUrl) = VT_BSTR;
		V_BSTR(&varUrl) = URL;
		VARIANT args[2];
		V_VT(&args[0]) = VT_DISPATCH;
		V_DISPATCH(&args[0]) = static_cast<IWebBrowser2*>(this);
		V_VT(&args[1]) = VT_VARIANT | VT_BYREF;
		V_VARIANTREF(&args[1]) = &varUrl;
		Fire(DISPID_NAVIGATECOMPLETE2, { args[0], args[1] });
	}

	// Changed with plain increments, so a browser must be used from one thread at a time.
	ULONG m_nRef;
	Mode m_mode;
	IOleClientSite* m_pClientSite;
	IOleInPlaceSite* m_pIPSite;
	HWND m_hWnd;
	VARIANT_BOOL m_bSilent;
	EventPoint m_point;
};

class Factory : public IClassFactory
{
public:
	STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
	{
		if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory))
		{
			*ppv = static_cast<IClassFactory*>(this);
			return S_OK;
		}
		*ppv = NULL;
		return E_NOINTERFACE;
	}
	// The factory is a static object that is never deleted, so the counts are constants, and
	// QueryInterface has no need to call AddRef.
	STDMETHODIMP_(ULONG) AddRef() override { return 2; }
	STDMETHODIMP_(ULONG) Release() override { return 1; }
	STDMETHODIMP CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override
	{
		*ppv = NULL;
		if (pOuter != NULL)
			return CLASS_E_NOAGGREGATION;
		// A successful query raises the count from 1 to 2 and the Release brings it to 1, the
		// caller's. If the query fails, the same Release takes it to 0 and deletes the browser.
		StandIn* p = new StandIn();
		HRESULT hr = p->QueryInterface(riid, ppv);
		static_cast<IOleObject*>(p)->Release();
		return hr;
	}
	STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

Factory g_factory;
// Zero means not registered. It makes a second registration or revocation do nothing.
DWORD g_dwCookie = 0;

} // namespace

void Record::Reset()
{
	// nLive is left alone because it counts real objects: set to 0 with one browser alive, it
	// would fall to -1 when that browser goes.
	mode = Mode::Working;
	calls.clear();
	location.clear();
	hWnd = NULL;
	bDocHostSite = false;
}

std::wstring Record::Calls() const
{
	std::wstring text;
	// The separator goes in only once there is text before it, so "Stop" and "GoBack" give "Stop |
	// GoBack" and an empty list gives an empty string.
	for (const std::wstring& call : calls)
		text += (text.empty() ? L"" : L" | ") + call;
	return text;
}

Record& TheRecord()
{
	return g_record;
}

void RegisterStandIn()
{
	// COM must be initialized on the calling thread. Multiple use lets one registration serve any
	// number of creations until it is revoked.
	if (g_dwCookie == 0)
		::CoRegisterClassObject(CLSID_WebBrowserControl, &g_factory, CLSCTX_INPROC_SERVER,
			REGCLS_MULTIPLEUSE, &g_dwCookie);
}

void RevokeStandIn()
{
	if (g_dwCookie != 0)
		::CoRevokeClassObject(g_dwCookie);
	g_dwCookie = 0;
}

bool FireWindowClosing(bool bIsChildWindow, bool* pbCancel)
{
	if (g_pLast == NULL)
		return false;
	// Starts as not cancelled, so a host whose sink leaves the argument alone reports false. The
	// handler writes through the by-reference argument straight into this variable.
	VARIANT_BOOL bCancel = VARIANT_FALSE;
	VARIANT args[2];
	V_VT(&args[0]) = VT_BOOL;
	V_BOOL(&args[0]) = bIsChildWindow ? VARIANT_TRUE : VARIANT_FALSE;
	V_VT(&args[1]) = VT_BOOL | VT_BYREF;
	V_BOOLREF(&args[1]) = &bCancel;
	// With no sink, or one whose Invoke fails, *pbCancel is not written, so callers should look at
	// it only after a true result.
	if (FAILED(g_pLast->Fire(DISPID_WINDOWCLOSING, { args[0], args[1] })))
		return false;
	if (pbCancel != NULL)
		*pbCancel = bCancel != VARIANT_FALSE;
	return true;
}

} // namespace browsertest
