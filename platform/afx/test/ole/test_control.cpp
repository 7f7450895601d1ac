// The tests' own OLE control (see test_control.h).
#include "test_control.h"
#include <vector>

namespace oletest {

// {6B1E0F10-2D3C-4E5F-8A9B-0C1D2E3F4A01} and its neighbours.
const CLSID CLSID_TestControl =
	{ 0x6b1e0f10, 0x2d3c, 0x4e5f, { 0x8a, 0x9b, 0x0c, 0x1d, 0x2e, 0x3f, 0x4a, 0x01 } };
const CLSID CLSID_TestControlNoInfo =
	{ 0x6b1e0f10, 0x2d3c, 0x4e5f, { 0x8a, 0x9b, 0x0c, 0x1d, 0x2e, 0x3f, 0x4a, 0x02 } };
const CLSID CLSID_TestControlFailing =
	{ 0x6b1e0f10, 0x2d3c, 0x4e5f, { 0x8a, 0x9b, 0x0c, 0x1d, 0x2e, 0x3f, 0x4a, 0x03 } };
const CLSID CLSID_TestControlTypeInfo =
	{ 0x6b1e0f10, 0x2d3c, 0x4e5f, { 0x8a, 0x9b, 0x0c, 0x1d, 0x2e, 0x3f, 0x4a, 0x04 } };
const IID DIID_TestEvents =
	{ 0x6b1e0f10, 0x2d3c, 0x4e5f, { 0x8a, 0x9b, 0x0c, 0x1d, 0x2e, 0x3f, 0x4a, 0x10 } };
const IID IID_ITestHostHook =
	{ 0x6b1e0f10, 0x2d3c, 0x4e5f, { 0x8a, 0x9b, 0x0c, 0x1d, 0x2e, 0x3f, 0x4a, 0x11 } };

namespace {

// Static storage starts zeroed, so varAfterEvent is a valid VT_EMPTY variant before the first
// Reset or event clears it.
ControlStats g_stats;

const GUID kLibId = { 0x6b1e0f10, 0x2d3c, 0x4e5f, { 0x8a, 0x9b, 0x0c, 0x1d, 0x2e, 0x3f, 0x4a, 0x20 } };
const IID kIidAuto = { 0x6b1e0f10, 0x2d3c, 0x4e5f, { 0x8a, 0x9b, 0x0c, 0x1d, 0x2e, 0x3f, 0x4a, 0x21 } };
const IID kIidOtherSource =
	{ 0x6b1e0f10, 0x2d3c, 0x4e5f, { 0x8a, 0x9b, 0x0c, 0x1d, 0x2e, 0x3f, 0x4a, 0x22 } };

// The coclass type information of CLSID_TestControlTypeInfo, made in memory: its default
// interface, a source that is not the default, then the default source (the events).
HRESULT MakeClassInfo(ITypeInfo** ppTI)
{
	*ppTI = NULL;
	ICreateTypeLib2* pLib = NULL;
	// SaveAllChanges is not called on this library, so the file name serves only as a label.
	HRESULT hr = ::CreateTypeLib2(SYS_WIN32, L"oletest_unsaved.tlb", &pLib);
	if (FAILED(hr))
		return hr;
	pLib->SetGuid(kLibId);
	struct Part { LPCOLESTR name; const IID* piid; UINT flags; };
	// The position in this array becomes the implementation index in the coclass. A reader that
	// takes the first entry with IMPLTYPEFLAG_FSOURCE gets index 1, the wrong interface; only
	// index 2 has both the source and the default flag.
	const Part parts[] = {
		{ L"ITestAuto", &kIidAuto, IMPLTYPEFLAG_FDEFAULT },
		{ L"ITestOtherSource", &kIidOtherSource, IMPLTYPEFLAG_FSOURCE },
		{ L"DTestEvents", &DIID_TestEvents, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE },
	};
	ICreateTypeInfo* pClass = NULL;
	hr = pLib->CreateTypeInfo(const_cast<LPOLESTR>(L"TestControl"), TKIND_COCLASS, &pClass);
	if (SUCCEEDED(hr))
		hr = pClass->SetGuid(CLSID_TestControlTypeInfo);
	// Each step runs only while hr is a success, so the first failure skips the remaining work but
	// still reaches the Release calls below.
	for (UINT i = 0; SUCCEEDED(hr) && i < 3; ++i)
	{
		ICreateTypeInfo* pPart = NULL;
		hr = pLib->CreateTypeInfo(const_cast<LPOLESTR>(parts[i].name), TKIND_DISPATCH, &pPart);
		if (FAILED(hr))
			break;
		hr = pPart->SetGuid(*parts[i].piid);
		ITypeInfo* pPartInfo = NULL;
		if (SUCCEEDED(hr))
			hr = pPart->QueryInterface(IID_ITypeInfo, reinterpret_cast<void**>(&pPartInfo));
		HREFTYPE hRef = 0;
		// The coclass cannot name another type directly: AddRefTypeInfo turns the part's ITypeInfo
		// into a handle that has meaning only inside pClass, and AddImplType takes that handle.
		if (SUCCEEDED(hr))
			hr = pClass->AddRefTypeInfo(pPartInfo, &hRef);
		if (SUCCEEDED(hr))
			hr = pClass->AddImplType(i, hRef);
		if (SUCCEEDED(hr))
			hr = pClass->SetImplTypeFlags(i, (INT)parts[i].flags);
		if (pPartInfo != NULL)
			pPartInfo->Release();
		pPart->Release();
	}
	// The caller gets a reference of its own here, which outlives the release of pClass and pLib.
	// After an earlier failure *ppTI is still NULL.
	if (SUCCEEDED(hr))
		hr = pClass->QueryInterface(IID_ITypeInfo, reinterpret_cast<void**>(ppTI));
	if (pClass != NULL)
		pClass->Release();
	pLib->Release();
	return hr;
}

const wchar_t kWndClass[] = L"OleTestControlWnd";

void RegisterWndClass()
{
	// A second RegisterClassW of the same name would fail, so the flag lets every activation call
	// this function freely.
	static bool s_bDone = false;
	if (s_bDone)
		return;
	WNDCLASSW wc = {};
	wc.lpfnWndProc = ::DefWindowProcW;
	wc.hInstance = ::GetModuleHandleW(NULL);
	wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
	wc.lpszClassName = kWndClass;
	::RegisterClassW(&wc);
	s_bDone = true;
}

// ConnectionPoint holds a TestControl pointer, while TestControl holds ConnectionPoint members by
// value. The methods that call the owner are therefore defined further down, once TestControl is
// complete.
class TestControl;

// One connection point of the control: its AddRef and Release are the control's.
class ConnectionPoint : public IConnectionPoint
{
public:
	ConnectionPoint(TestControl* pOwner, REFIID iid) : m_pOwner(pOwner), m_iid(iid) {}
	// Frees sinks that the host never unadvised. As the points are members, this runs after the
	// body of ~TestControl, which has counted those sinks by then.
	~ConnectionPoint() { DropAll(); }

	STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
	{
		if (ppv == NULL)
			return E_POINTER;
		if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IConnectionPoint))
		{
			*ppv = static_cast<IConnectionPoint*>(this);
			AddRef();
			return S_OK;
		}
		*ppv = NULL;
		return E_NOINTERFACE;
	}
	STDMETHODIMP_(ULONG) AddRef() override;
	STDMETHODIMP_(ULONG) Release() override;
	STDMETHODIMP GetConnectionInterface(IID* pIID) override
	{
		*pIID = m_iid;
		return S_OK;
	}
	STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
	STDMETHODIMP Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override
	{
		if (pUnkSink == NULL || pdwCookie == NULL)
			return E_POINTER;
		// The sink must answer the interface of the point.
		IUnknown* pSink = NULL;
		// The pointer stored is the one the sink gave for m_iid, merely typed as IUnknown. This is
		// what lets the firing code cast it straight to IDispatch or IPropertyNotifySink. Its
		// reference belongs to the point until Unadvise or DropAll.
		if (FAILED(pUnkSink->QueryInterface(m_iid, reinterpret_cast<void**>(&pSink))))
			return CONNECT_E_CANNOTCONNECT;
		// The cookie is the slot index plus one, so 0 is never a valid cookie. Slots are not
		// reused: after two Advise calls and Unadvise(1), the next sink gets 3 and cookie 2 still
		// means the second sink.
		m_sinks.push_back(pSink);
		*pdwCookie = (DWORD)m_sinks.size();
		Count(+1);
		return S_OK;
	}
	STDMETHODIMP Unadvise(DWORD dwCookie) override
	{
		if (dwCookie == 0 || dwCookie > m_sinks.size() || m_sinks[dwCookie - 1] == NULL)
			return CONNECT_E_NOCONNECTION;
		IUnknown* pSink = m_sinks[dwCookie - 1];
		// The slot is emptied before the sink is released, so a call back into Unadvise with the
		// same cookie finds no connection instead of releasing twice.
		m_sinks[dwCookie - 1] = NULL;
		Count(-1);
		pSink->Release();
		return S_OK;
	}
	STDMETHODIMP EnumConnections(IEnumConnections** ppEnum) override
	{
		*ppEnum = NULL;
		return E_NOTIMPL;
	}

	// Counts the occupied slots only; m_sinks.size() would also include the ones that Unadvise
	// emptied.
	int Advised() const
	{
		int n = 0;
		for (IUnknown* p : m_sinks)
			n += p != NULL;
		return n;
	}
	void DropAll()
	{
		for (IUnknown*& p : m_sinks)
		{
			if (p != NULL)
			{
				Count(-1);
				p->Release();
				p = NULL;
			}
		}
	}
	const std::vector<IUnknown*>& Sinks() const { return m_sinks; }

private:
	// n is +1 or -1. The totals cover the points of all controls in the process, kept apart by the
	// kind of interface.
	void Count(int n)
	{
		if (IsEqualIID(m_iid, IID_IPropertyNotifySink))
			g_stats.nNotifySinks += n;
		else
			g_stats.nEventSinks += n;
	}

	// Not a counted reference: the point lives inside its owner, and a count held here would keep
	// the control from ever reaching zero.
	TestControl* m_pOwner;
	IID m_iid;
	// NULL marks a slot whose sink was unadvised; users of the list must skip it.
	std::vector<IUnknown*> m_sinks;
};

// The enumerator of the control's connection points.
class EnumPoints : public IEnumConnectionPoints
{
public:
	// The count of 1 belongs to whoever receives the enumerator. Since a point forwards AddRef to
	// its control, the two references taken here also keep the control alive as long as the
	// enumerator.
	EnumPoints(IConnectionPoint* p0, IConnectionPoint* p1) : m_nRef(1), m_nPos(0)
	{
		m_points[0] = p0;
		m_points[1] = p1;
		p0->AddRef();
		p1->AddRef();
	}
	virtual ~EnumPoints()
	{
		m_points[0]->Release();
		m_points[1]->Release();
	}
	STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
	{
		if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IEnumConnectionPoints))
		{
			*ppv = this;
			AddRef();
			return S_OK;
		}
		*ppv = NULL;
		return E_NOINTERFACE;
	}
	STDMETHODIMP_(ULONG) AddRef() override { return ++m_nRef; }
	STDMETHODIMP_(ULONG) Release() override
	{
		ULONG n = --m_nRef;
		if (n == 0)
			delete this;
		return n;
	}
	// Hands out up to cConnections points from the current position. Asking for one at a time
	// gives S_OK, S_OK, then S_FALSE with 0 fetched; asking for three at the start gives two
	// points and S_FALSE.
	STDMETHODIMP Next(ULONG cConnections, IConnectionPoint** ppCP, ULONG* pcFetched) override
	{
		ULONG n = 0;
		while (n < cConnections && m_nPos < 2)
		{
			ppCP[n] = m_points[m_nPos++];
			// Each pointer handed out carries a reference that the caller must release.
			ppCP[n]->AddRef();
			++n;
		}
		if (pcFetched != NULL)
			*pcFetched = n;
		return n == cConnections ? S_OK : S_FALSE;
	}
	STDMETHODIMP Skip(ULONG cConnections) override
	{
		// The position may go past 2. Next then finds nothing to return, and Reset brings the
		// enumerator back to the start.
		m_nPos += cConnections;
		return m_nPos <= 2 ? S_OK : S_FALSE;
	}
	STDMETHODIMP Reset() override
	{
		m_nPos = 0;
		return S_OK;
	}
	STDMETHODIMP Clone(IEnumConnectionPoints** ppEnum) override
	{
		*ppEnum = NULL;
		return E_NOTIMPL;
	}

private:
	ULONG m_nRef;
	ULONG m_nPos;
	IConnectionPoint* m_points[2];
};

// The length is passed explicitly, so embedded null characters survive and an empty string becomes
// a zero-length BSTR. The receiver frees it.
BSTR Alloc(const std::wstring& s)
{
	return ::SysAllocStringLen(s.data(), (UINT)s.size());
}

// A NULL BSTR counts as an empty string, the usual OLE convention; b stays with the caller.
std::wstring FromBstr(BSTR b)
{
	return b != NULL ? std::wstring(b, ::SysStringLen(b)) : std::wstring();
}

// One class serves all the registered CLSIDs, and m_clsid selects the differences: which class
// information QueryInterface admits, whether connection points can be enumerated, the misc status,
// and whether DoVerb fails. The object is reference counted and deletes itself. SetClientSite
// stores the site, DoVerb creates the window and keeps the in-place site, InPlaceDeactivate undoes
// that, and the steps are recorded in g_stats.
class TestControl : public IOleObject, public IOleInPlaceObject, public IDispatch,
	public IConnectionPointContainer, public IPersistStreamInit, public IProvideClassInfo2
{
public:
	// The first reference belongs to the creator, which is Factory::CreateInstance. The points
	// only store the pointer to this object here, so passing it during construction is harmless.
	TestControl(REFCLSID clsid)
		: m_nRef(1), m_clsid(clsid), m_pClientSite(NULL), m_pIPSite(NULL), m_hWnd(NULL),
		  m_number(0), m_eventPoint(this, DIID_TestEvents),
		  m_notifyPoint(this, IID_IPropertyNotifySink)
	{
		++g_stats.nLive;
		++g_stats.nCreated;
		m_sizeExtent.cx = m_sizeExtent.cy = 0;
	}
	virtual ~TestControl()
	{
		// Must be read in the destructor body: the points drop their sinks in their own
		// destructors afterwards, and the number left by the host would be lost.
		g_stats.nEventSinksAtEnd += m_eventPoint.Advised() + m_notifyPoint.Advised();
		// A host that called SetClientSite(NULL) before its last Release leaves nothing to count
		// here.
		if (m_pClientSite != NULL)
		{
			++g_stats.nSiteHeldAtEnd;
			m_pClientSite->Release();
		}
		if (m_pIPSite != NULL)
			m_pIPSite->Release();
		// Destroying a parent window also destroys its children, so the handle may no longer name
		// a window by now.
		if (m_hWnd != NULL && ::IsWindow(m_hWnd))
			::DestroyWindow(m_hWnd);
		--g_stats.nLive;
	}

	// CLSID_TestControlNoInfo and CLSID_TestControlFailing answer false both here and in
	// HasTypeInfoOnly.
	bool HasClassInfo() const { return IsEqualCLSID(m_clsid, CLSID_TestControl) != FALSE; }
	bool HasTypeInfoOnly() const { return IsEqualCLSID(m_clsid, CLSID_TestControlTypeInfo) != FALSE; }

	// IUnknown
	STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
	{
		if (ppv == NULL)
			return E_POINTER;
		*ppv = NULL;
		// Each base class has its own vtable pointer, so the cast decides which address is
		// returned. IUnknown must come from the same base every time, because COM compares
		// IUnknown pointers to tell whether two interfaces belong to one object.
		if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleObject))
			*ppv = static_cast<IOleObject*>(this);
		else if (IsEqualIID(riid, IID_IOleInPlaceObject) || IsEqualIID(riid, IID_IOleWindow))
			*ppv = static_cast<IOleInPlaceObject*>(this);
		else if (IsEqualIID(riid, IID_IDispatch))
			*ppv = static_cast<IDispatch*>(this);
		else if (IsEqualIID(riid, IID_IConnectionPointContainer))
			*ppv = static_cast<IConnectionPointContainer*>(this);
		else if (IsEqualIID(riid, IID_IPersistStreamInit))
			*ppv = static_cast<IPersistStreamInit*>(this);
		else if (HasClassInfo() &&
			(IsEqualIID(riid, IID_IProvideClassInfo2) || IsEqualIID(riid, IID_IProvideClassInfo)))
			*ppv = static_cast<IProvideClassInfo2*>(this);
		else if (HasTypeInfoOnly() && IsEqualIID(riid, IID_IProvideClassInfo))
			*ppv = static_cast<IProvideClassInfo*>(this);
		if (*ppv == NULL)
			return E_NOINTERFACE;
		AddRef();
		return S_OK;
	}
	STDMETHODIMP_(ULONG) AddRef() override { return ++m_nRef; }
	STDMETHODIMP_(ULONG) Release() override
	{
		ULONG n = --m_nRef;
		if (n == 0)
			delete this;
		return n;
	}

	// IOleObject
	STDMETHODIMP SetClientSite(IOleClientSite* pClientSite) override
	{
		// The new site is referenced before the old one is released. If both are the same object,
		// the other order could free it in between.
		if (pClientSite != NULL)
			pClientSite->AddRef();
		if (m_pClientSite != NULL)
			m_pClientSite->Release();
		m_pClientSite = pClientSite;
		return S_OK;
	}
	STDMETHODIMP GetClientSite(IOleClientSite** ppClientSite) override
	{
		*ppClientSite = m_pClientSite;
		if (m_pClientSite != NULL)
			m_pClientSite->AddRef();
		return S_OK;
	}
	STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
	STDMETHODIMP Close(DWORD) override
	{
		// Counts every call, even on a control that is not active. The client site stays held
		// until the host sets another one or NULL.
		++g_stats.nClosed;
		InPlaceDeactivate();
		return S_OK;
	}
	STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
	STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** ppmk) override
	{
		*ppmk = NULL;
		return E_NOTIMPL;
	}
	STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
	STDMETHODIMP GetClipboardData(DWORD, IDataObject** ppDataObject) override
	{
		*ppDataObject = NULL;
		return E_NOTIMPL;
	}
	STDMETHODIMP DoVerb(LONG iVerb, LPMSG, IOleClientSite* pActiveSite, LONG, HWND,
		LPCRECT) override
	{
		// Refused before any site is contacted, so the host sees a failed activation without
		// having been called back.
		if (IsEqualCLSID(m_clsid, CLSID_TestControlFailing))
			return E_FAIL;
		// OLEOBJ_S_INVALIDVERB is a success code, so a caller that tests only with FAILED does not
		// notice that nothing was activated.
		if (iVerb != OLEIVERB_INPLACEACTIVATE && iVerb != OLEIVERB_SHOW &&
			iVerb != OLEIVERB_UIACTIVATE)
			return OLEOBJ_S_INVALIDVERB;
		// Already active: a repeated verb creates no second window and leaves the recorded
		// activation as it was.
		if (m_pIPSite != NULL)
			return S_OK;
		// The site passed with the verb takes precedence; the stored client site is the fallback.
		IOleClientSite* pSite = pActiveSite != NULL ? pActiveSite : m_pClientSite;
		if (pSite == NULL)
			return E_UNEXPECTED;
		IOleInPlaceSite* pIPSite = NULL;
		if (FAILED(pSite->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&pIPSite))))
			return E_NOINTERFACE;
		// S_FALSE means the site declines. It passes a SUCCEEDED test, hence the comparison with
		// S_OK.
		if (pIPSite->CanInPlaceActivate() != S_OK)
		{
			pIPSite->Release();
			return E_FAIL;
		}
		pIPSite->OnInPlaceActivate();
		IOleInPlaceFrame* pFrame = NULL;
		IOleInPlaceUIWindow* pDoc = NULL;
		RECT rcPos, rcClip;
		OLEINPLACEFRAMEINFO info = {};
		info.cb = sizeof(info);
		HRESULT hr = pIPSite->GetWindowContext(&pFrame, &pDoc, &rcPos, &rcClip, &info);
		// The control has no use for the frame and document windows, but GetWindowContext hands
		// over references that must be given back. The pointers start as NULL, so this also works
		// when it returns neither.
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
		// rcPos is in client coordinates of the parent, as a child window needs, and is turned
		// into position and size: left 10 and right 110 give a width of 100. WS_VISIBLE is not
		// set, so the window starts hidden.
		m_hWnd = ::CreateWindowExW(0, kWndClass, L"", WS_CHILD | WS_CLIPSIBLINGS, rcPos.left,
			rcPos.top, rcPos.right - rcPos.left, rcPos.bottom - rcPos.top, hWndParent, NULL,
			::GetModuleHandleW(NULL), NULL);
		if (m_hWnd == NULL)
		{
			pIPSite->Release();
			return E_FAIL;
		}
		// The reference from QueryInterface passes to the member. From here on a non-NULL
		// m_pIPSite is the mark of an active control, which DoVerb and InPlaceDeactivate test.
		m_pIPSite = pIPSite;
		g_stats.hWnd = m_hWnd;
		g_stats.hWndParent = hWndParent;
		g_stats.rcActivated = rcPos;
		return S_OK;
	}
	STDMETHODIMP EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) override
	{
		*ppEnumOleVerb = NULL;
		return E_NOTIMPL;
	}
	STDMETHODIMP Update() override { return S_OK; }
	STDMETHODIMP IsUpToDate() override { return S_OK; }
	STDMETHODIMP GetUserClassID(CLSID* pClsid) override
	{
		*pClsid = m_clsid;
		return S_OK;
	}
	STDMETHODIMP GetUserType(DWORD, LPOLESTR* pszUserType) override
	{
		*pszUserType = NULL;
		return E_NOTIMPL;
	}
	STDMETHODIMP SetExtent(DWORD, SIZEL* psizel) override
	{
		// Stored as given and returned unchanged by GetExtent; it has no effect on the window.
		m_sizeExtent = *psizel;
		return S_OK;
	}
	STDMETHODIMP GetExtent(DWORD, SIZEL* psizel) override
	{
		*psizel = m_sizeExtent;
		return S_OK;
	}
	STDMETHODIMP Advise(IAdviseSink*, DWORD* pdwConnection) override
	{
		*pdwConnection = 0;
		return OLE_E_ADVISENOTSUPPORTED;
	}
	STDMETHODIMP Unadvise(DWORD) override { return OLE_E_NOCONNECTION; }
	STDMETHODIMP EnumAdvise(IEnumSTATDATA** ppenumAdvise) override
	{
		*ppenumAdvise = NULL;
		return OLE_E_ADVISENOTSUPPORTED;
	}
	STDMETHODIMP GetMiscStatus(DWORD, DWORD* pdwStatus) override
	{
		// One class wants its client site before its state, the other after.
		*pdwStatus = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE |
			(HasClassInfo() ? OLEMISC_SETCLIENTSITEFIRST : 0);
		return S_OK;
	}
	STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

	// IOleInPlaceObject
	STDMETHODIMP GetWindow(HWND* phwnd) override
	{
		*phwnd = m_hWnd;
		// Succeeds only between activation and deactivation, when there is a window.
		return m_hWnd != NULL ? S_OK : E_FAIL;
	}
	STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
	STDMETHODIMP InPlaceDeactivate() override
	{
		if (m_pIPSite == NULL)
			return S_OK;
		if (m_hWnd != NULL)
		{
			::DestroyWindow(m_hWnd);
			m_hWnd = NULL;
		}
		// The member is cleared before the site is told. If the site calls InPlaceDeactivate again
		// from OnInPlaceDeactivate, that call returns at the first test, and the reference is
		// released once.
		IOleInPlaceSite* pIPSite = m_pIPSite;
		m_pIPSite = NULL;
		pIPSite->OnInPlaceDeactivate();
		pIPSite->Release();
		return S_OK;
	}
	STDMETHODIMP UIDeactivate() override { return S_OK; }
	STDMETHODIMP SetObjectRects(LPCRECT lprcPosRect, LPCRECT) override
	{
		// Only records the request for the tests to compare; the window itself is not moved.
		++g_stats.nObjectRects;
		g_stats.rcLastObjectRect = *lprcPosRect;
		return S_OK;
	}
	STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

	// IDispatch
	STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override
	{
		*pctinfo = 0;
		return S_OK;
	}
	STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override
	{
		*ppTInfo = NULL;
		return E_NOTIMPL;
	}
	STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID,
		DISPID* rgDispId) override
	{
		// Only these members can be looked up by name; the others must be called by their DISPID.
		static const struct { const wchar_t* name; DISPID id; } names[] = {
			{ L"Concat", DISPID_TC_CONCAT }, { L"Twice", DISPID_TC_TWICE },
			{ L"Caption", DISPID_TC_CAPTION }, { L"Number", DISPID_TC_NUMBER },
		};
		HRESULT hr = S_OK;
		// An unknown name does not end the loop, so the known ones still get their ids. The
		// comparison ignores case: "concat" and "Nope" give 1 and DISPID_UNKNOWN, with
		// DISP_E_UNKNOWNNAME as the result.
		for (UINT i = 0; i < cNames; ++i)
		{
			rgDispId[i] = DISPID_UNKNOWN;
			for (const auto& n : names)
				if (lstrcmpiW(rgszNames[i], n.name) == 0)
					rgDispId[i] = n.id;
			if (rgDispId[i] == DISPID_UNKNOWN)
				hr = DISP_E_UNKNOWNNAME;
		}
		return hr;
	}
	STDMETHODIMP Invoke(DISPID dispid, REFIID, LCID, WORD wFlags, DISPPARAMS* pdp,
		VARIANT* pResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

	// IConnectionPointContainer
	STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override
	{
		// Property notifications first: the host must pass over them to find the events.
		*ppEnum = NULL;
		// Leaves the host with GetClassInfo as the way to learn the event interface for this
		// class; FindConnectionPoint still works once the IID is known.
		if (HasTypeInfoOnly())
			return E_NOTIMPL;
		*ppEnum = new EnumPoints(&m_notifyPoint, &m_eventPoint);
		return S_OK;
	}
	STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override
	{
		*ppCP = NULL;
		if (IsEqualIID(riid, DIID_TestEvents))
			*ppCP = &m_eventPoint;
		else if (IsEqualIID(riid, IID_IPropertyNotifySink))
			*ppCP = &m_notifyPoint;
		else
			return CONNECT_E_NOCONNECTION;
		(*ppCP)->AddRef();
		return S_OK;
	}

	// IPersistStreamInit
	STDMETHODIMP GetClassID(CLSID* pClassID) override
	{
		*pClassID = m_clsid;
		return S_OK;
	}
	STDMETHODIMP IsDirty() override { return S_FALSE; }
	STDMETHODIMP Load(LPSTREAM) override { return E_NOTIMPL; }
	STDMETHODIMP Save(LPSTREAM, BOOL) override { return E_NOTIMPL; }
	STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
	STDMETHODIMP InitNew() override
	{
		++g_stats.nInitNew;
		// Holds the order seen by the latest InitNew of any control, so it has to be read before
		// another one is initialized.
		g_stats.bSiteBeforeInit = m_pClientSite != NULL;
		return S_OK;
	}

	// IProvideClassInfo2
	STDMETHODIMP GetClassInfo(ITypeInfo** ppTI) override
	{
		if (HasTypeInfoOnly())
			return MakeClassInfo(ppTI);
		*ppTI = NULL;
		return E_NOTIMPL;
	}
	STDMETHODIMP GetGUID(DWORD dwGuidKind, GUID* pGUID) override
	{
		// Only the default source interface can be asked for. QueryInterface gives out
		// IProvideClassInfo2 for CLSID_TestControl alone, so the other classes do not get here
		// through it.
		if (dwGuidKind != GUIDKIND_DEFAULT_SOURCE_DISP_IID)
			return E_INVALIDARG;
		*pGUID = DIID_TestEvents;
		return S_OK;
	}

private:
	HRESULT FireHappened(long n, BSTR s, VARIANT_BOOL* pCancel);
	// The cast holds because the notify point accepts only sinks that answered
	// IID_IPropertyNotifySink and stores exactly that pointer.
	void NotifyChanged(DISPID dispid)
	{
		for (IUnknown* p : m_notifyPoint.Sinks())
			if (p != NULL)
				static_cast<IPropertyNotifySink*>(p)->OnChanged(dispid);
	}

	ULONG m_nRef;
	CLSID m_clsid;
	IOleClientSite* m_pClientSite;
	IOleInPlaceSite* m_pIPSite;
	HWND m_hWnd;
	SIZEL m_sizeExtent;
	std::wstring m_caption;
	long m_number;
	ConnectionPoint m_eventPoint;
	ConnectionPoint m_notifyPoint;

	friend class ConnectionPoint;
};

// References to a point are references to the control, so a host that holds only a connection
// point still keeps the whole object alive.
STDMETHODIMP_(ULONG) ConnectionPoint::AddRef()
{
	return m_pOwner->AddRef();
}

STDMETHODIMP_(ULONG) ConnectionPoint::Release()
{
	return m_pOwner->Release();
}

STDMETHODIMP ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC)
{
	*ppCPC = m_pOwner;
	m_pOwner->AddRef();
	return S_OK;
}

// Calls each advised sink with the same arguments. v starts as the long n and is passed by
// reference, as is the cancel flag, so a later sink sees what an earlier one wrote. The final v is
// copied to g_stats.varAfterEvent.
HRESULT TestControl::FireHappened(long n, BSTR s, VARIANT_BOOL* pCancel)
{
	VARIANT v;
	::VariantInit(&v);
	V_VT(&v) = VT_I4;
	V_I4(&v) = n;
	VARIANT args[4];
	// Arguments last to first.
	V_VT(&args[0]) = VT_BOOL | VT_BYREF;
	V_BOOLREF(&args[0]) = pCancel;
	V_VT(&args[1]) = VT_VARIANT | VT_BYREF;
	V_VARIANTREF(&args[1]) = &v;
	V_VT(&args[2]) = VT_BSTR;
	V_BSTR(&args[2]) = s;
	V_VT(&args[3]) = VT_I4;
	V_I4(&args[3]) = n;
	DISPPARAMS dp = { args, NULL, 4, 0 };
	HRESULT hr = S_OK;
	// A copy: a handler may unadvise while the event runs.
	std::vector<IUnknown*> sinks = m_eventPoint.Sinks();
	for (IUnknown* p : sinks)
	{
		if (p == NULL)
			continue;
		// Keeps this sink alive through its own handler, even if that handler unadvises it and so
		// gives up the point's reference.
		p->AddRef();
		UINT uArgErr = 0;
		HRESULT hrSink = static_cast<IDispatch*>(p)->Invoke(DISPID_TE_HAPPENED, IID_NULL, 0,
			DISPATCH_METHOD, &dp, NULL, NULL, &uArgErr);
		p->Release();
		// A failing sink does not stop the others; with several failures the last one is returned.
		if (FAILED(hrSink))
			hr = hrSink;
	}
	::VariantClear(&g_stats.varAfterEvent);
	::VariantCopy(&g_stats.varAfterEvent, &v);
	::VariantClear(&v);
	return hr;
}

// Arguments arrive last to first, so a[0] is the last one. Every member checks its argument count
// before reading a, and a NULL pResult means that the caller wants no answer.
STDMETHODIMP TestControl::Invoke(DISPID dispid, REFIID, LCID, WORD wFlags, DISPPARAMS* pdp,
	VARIANT* pResult, EXCEPINFO* pExcepInfo, UINT* puArgErr)
{
	VARIANT* a = pdp->rgvarg;
	UINT n = pdp->cArgs;
	auto want = [&](UINT count) { return n == count; };
	switch (dispid)
	{
	case DISPID_TC_CONCAT:
	{
		if (!want(3))
			return DISP_E_BADPARAMCOUNT;
		// No conversion is tried: the call succeeds only if the host packed exactly these types.
		// Concat(L"x", 5, L"y") arrives with a[2] = "x", a[1] = 5 and a[0] = "y", and gives
		// "x|5|y".
		if (V_VT(&a[2]) != VT_BSTR || V_VT(&a[1]) != VT_I4 || V_VT(&a[0]) != VT_BSTR)
			return DISP_E_TYPEMISMATCH;
		std::wstring s = FromBstr(V_BSTR(&a[2])) + L"|" + std::to_wstring(V_I4(&a[1])) + L"|" +
			FromBstr(V_BSTR(&a[0]));
		if (pResult != NULL)
		{
			V_VT(pResult) = VT_BSTR;
			V_BSTR(pResult) = Alloc(s);
		}
		return S_OK;
	}
	case DISPID_TC_TWICE:
	{
		if (!want(1))
			return DISP_E_BADPARAMCOUNT;
		if (V_VT(&a[0]) != (VT_VARIANT | VT_BYREF) || V_VARIANTREF(&a[0]) == NULL)
			return DISP_E_TYPEMISMATCH;
		VARIANT* pv = V_VARIANTREF(&a[0]);
		// Saved before the value changes, as it is the answer. A VT_I4 of 21 becomes 42 and the
		// call returns 3; a VT_BSTR "ab" becomes "abab" and the call returns 8.
		VARTYPE vtOld = V_VT(pv);
		if (vtOld == VT_I4)
			V_I4(pv) *= 2;
		else if (vtOld == VT_BSTR)
		{
			// The text is copied out first because the old BSTR is freed before the doubled one
			// takes its place in the caller's variant.
			std::wstring s = FromBstr(V_BSTR(pv));
			::SysFreeString(V_BSTR(pv));
			V_BSTR(pv) = Alloc(s + s);
		}
		else
			return DISP_E_TYPEMISMATCH;
		if (pResult != NULL)
		{
			V_VT(pResult) = VT_I4;
			V_I4(pResult) = vtOld;
		}
		return S_OK;
	}
	case DISPID_TC_CAPTION:
	case DISPID_TC_NUMBER:
		// The flags are tested as bits, since a caller may combine DISPATCH_METHOD with
		// DISPATCH_PROPERTYGET. If get and put were both set, get would win.
		if (wFlags & DISPATCH_PROPERTYGET)
		{
			if (!want(0))
				return DISP_E_BADPARAMCOUNT;
			if (pResult == NULL)
				return E_INVALIDARG;
			if (dispid == DISPID_TC_CAPTION)
			{
				V_VT(pResult) = VT_BSTR;
				V_BSTR(pResult) = Alloc(m_caption);
			}
			else
			{
				V_VT(pResult) = VT_I4;
				V_I4(pResult) = m_number;
			}
			return S_OK;
		}
		if (wFlags & DISPATCH_PROPERTYPUT)
		{
			// A property put carries its new value as a named argument with the id
			// DISPID_PROPERTYPUT; a host that leaves out the name is refused.
			if (!want(1) || pdp->cNamedArgs != 1 || pdp->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
				return DISP_E_PARAMNOTOPTIONAL;
			VARIANT v;
			::VariantInit(&v);
			// Unlike the methods, a put converts: the text "12" sets Number to 12, and the long 5
			// sets Caption to "5". The result goes to a variant of its own, so the caller's
			// argument is untouched.
			HRESULT hr = ::VariantChangeType(&v, &a[0], 0,
				dispid == DISPID_TC_CAPTION ? VT_BSTR : VT_I4);
			if (FAILED(hr))
				return DISP_E_TYPEMISMATCH;
			if (dispid == DISPID_TC_CAPTION)
				m_caption = FromBstr(V_BSTR(&v));
			else
				m_number = V_I4(&v);
			::VariantClear(&v);
			// Sent after the new value is stored, so a sink that reads the property back gets it.
			// It is also sent when the value is the same as before.
			NotifyChanged(dispid);
			return S_OK;
		}
		return DISP_E_MEMBERNOTFOUND;
	case DISPID_TC_FIRE:
	{
		if (!want(2))
			return DISP_E_BADPARAMCOUNT;
		if (V_VT(&a[1]) != VT_I4 || V_VT(&a[0]) != VT_BSTR)
			return DISP_E_TYPEMISMATCH;
		// The answer is false unless a sink writes to it, which also covers a control with no
		// sinks.
		VARIANT_BOOL vbCancel = VARIANT_FALSE;
		HRESULT hr = FireHappened(V_I4(&a[1]), V_BSTR(&a[0]), &vbCancel);
		if (FAILED(hr))
			return hr;
		if (pResult != NULL)
		{
			V_VT(pResult) = VT_BOOL;
			V_BOOL(pResult) = vbCancel;
		}
		return S_OK;
	}
	case DISPID_TC_FAIL:
		if (pExcepInfo != NULL)
		{
			// Clears the fields not set below, so that the host does not free or call garbage. The
			// two strings become the host's to free.
			memset(pExcepInfo, 0, sizeof(*pExcepInfo));
			pExcepInfo->scode = E_FAIL;
			pExcepInfo->bstrDescription = ::SysAllocString(L"broken");
			pExcepInfo->bstrSource = ::SysAllocString(L"TestControl");
		}
		return DISP_E_EXCEPTION;
	case DISPID_TC_AMBIENT:
	{
		if (!want(1) || V_VT(&a[0]) != VT_I4)
			return DISP_E_TYPEMISMATCH;
		if (m_pClientSite == NULL)
			return E_UNEXPECTED;
		IDispatch* pAmbient = NULL;
		HRESULT hr = m_pClientSite->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pAmbient));
		if (FAILED(hr))
			return hr;
		// An ambient property is read by a property get without arguments on the site's own
		// IDispatch.
		DISPPARAMS none = { NULL, NULL, 0, 0 };
		VARIANT v;
		::VariantInit(&v);
		hr = pAmbient->Invoke(V_I4(&a[0]), IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &v, NULL, NULL);
		pAmbient->Release();
		if (FAILED(hr))
			return hr;
		// A plain copy moves whatever v owns to the caller, so v must not be cleared on that path.
		// Without a taker it is cleared here.
		if (pResult != NULL)
			*pResult = v;
		else
			::VariantClear(&v);
		return S_OK;
	}
	case DISPID_TC_GREET:
	{
		if (m_pClientSite == NULL)
			return E_UNEXPECTED;
		ITestHostHook* pHook = NULL;
		HRESULT hr = m_pClientSite->QueryInterface(IID_ITestHostHook, reinterpret_cast<void**>(&pHook));
		if (FAILED(hr))
			return hr;
		BSTR bstr = NULL;
		hr = pHook->Greet(&bstr);
		pHook->Release();
		if (FAILED(hr))
			return hr;
		// The string from Greet changes hands without a copy; it is freed here only when nobody
		// takes it.
		if (pResult != NULL)
		{
			V_VT(pResult) = VT_BSTR;
			V_BSTR(pResult) = bstr;
		}
		else
			::SysFreeString(bstr);
		return S_OK;
	}
	case DISPID_TC_DESCRIBE:
	{
		// Describe(BOOL b, VARIANT v, VARIANT* opt, BOOL* out): a[3] is b.
		if (!want(4))
			return DISP_E_BADPARAMCOUNT;
		if (V_VT(&a[3]) != VT_BOOL || V_VT(&a[0]) != (VT_BOOL | VT_BYREF))
			return DISP_E_TYPEMISMATCH;
		std::wstring s = V_BOOL(&a[3]) == VARIANT_TRUE ? L"b=true" : L"b=false";
		VARIANT vs;
		::VariantInit(&vs);
		// Adds the type number and the value as text: a VT_I4 of 5 gives " v=3:5". A value that
		// cannot become text adds nothing.
		if (SUCCEEDED(::VariantChangeType(&vs, &a[2], 0, VT_BSTR)))
			s += L" v=" + std::to_wstring(V_VT(&a[2])) + L":" + FromBstr(V_BSTR(&vs));
		::VariantClear(&vs);
		// OLE marks an omitted optional argument with this error value. Describe(true, 5L,
		// missing, &out) gives "b=true v=3:5 opt=missing" and sets out to false.
		if (V_VT(&a[1]) == VT_ERROR && V_ERROR(&a[1]) == DISP_E_PARAMNOTFOUND)
			s += L" opt=missing";
		else if (V_VT(&a[1]) == (VT_VARIANT | VT_BYREF))
			s += L" opt=present";
		else
			s += L" opt=" + std::to_wstring(V_VT(&a[1]));
		*V_BOOLREF(&a[0]) = V_BOOL(&a[3]) == VARIANT_TRUE ? VARIANT_FALSE : VARIANT_TRUE;
		if (pResult != NULL)
		{
			V_VT(pResult) = VT_BSTR;
			V_BSTR(pResult) = Alloc(s);
		}
		return S_OK;
	}
	default:
		return DISP_E_MEMBERNOTFOUND;
	}
}

// The factories are static objects, so AddRef and Release return fixed numbers and nothing is ever
// deleted through them.
class Factory : public IClassFactory
{
public:
	explicit Factory(REFCLSID clsid) : m_clsid(clsid) {}
	STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override
	{
		if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory))
		{
			*ppv = this;
			return S_OK;
		}
		*ppv = NULL;
		return E_NOINTERFACE;
	}
	STDMETHODIMP_(ULONG) AddRef() override { return 2; }
	STDMETHODIMP_(ULONG) Release() override { return 1; }
	STDMETHODIMP CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv) override
	{
		*ppv = NULL;
		if (pOuter != NULL)
			return CLASS_E_NOAGGREGATION;
		// The new object starts with one reference and QueryInterface adds the caller's. Releasing
		// the first leaves the caller as sole owner, or deletes the object if riid is not
		// supported.
		TestControl* p = new TestControl(m_clsid);
		HRESULT hr = p->QueryInterface(riid, ppv);
		p->Release();
		return hr;
	}
	STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
	CLSID m_clsid;
};

// Must stay in the same order as g_clsids: RegisterControls pairs the two arrays by index. Entry 0
// is also the one that RegisterTestControlAs uses.
Factory g_factories[] = { Factory(CLSID_TestControl), Factory(CLSID_TestControlNoInfo),
	Factory(CLSID_TestControlTypeInfo), Factory(CLSID_TestControlFailing) };
const CLSID* const g_clsids[] = { &CLSID_TestControl, &CLSID_TestControlNoInfo,
	&CLSID_TestControlTypeInfo, &CLSID_TestControlFailing };
const int kClasses = sizeof(g_clsids) / sizeof(g_clsids[0]);
DWORD g_cookies[kClasses];

} // namespace

void ControlStats::Reset()
{
	// Controls still alive will count themselves down when they die. With one alive, a zeroed
	// nLive would end at -1, so the number is carried across the reset.
	LONG nLiveNow = nLive;
	::VariantClear(&varAfterEvent);
	ControlStats fresh = {};
	*this = fresh;
	nLive = nLiveNow;
	::VariantInit(&varAfterEvent);
}

ControlStats& Stats()
{
	return g_stats;
}

// COM must be initialized on the calling thread first. REGCLS_MULTIPLEUSE lets one registration
// serve any number of creations.
void RegisterControls()
{
	for (int i = 0; i < kClasses; ++i)
		::CoRegisterClassObject(*g_clsids[i], &g_factories[i], CLSCTX_INPROC_SERVER,
			REGCLS_MULTIPLEUSE, &g_cookies[i]);
}

// Objects made this way still carry CLSID_TestControl as m_clsid, so GetClassID and GetUserClassID
// report that class and not clsid. Returns 0 on failure.
DWORD RegisterTestControlAs(REFCLSID clsid)
{
	DWORD dwCookie = 0;
	if (FAILED(::CoRegisterClassObject(clsid, &g_factories[0], CLSCTX_INPROC_SERVER,
		REGCLS_MULTIPLEUSE, &dwCookie)))
		return 0;
	return dwCookie;
}

void RevokeControls()
{
	for (int i = 0; i < kClasses; ++i)
	{
		if (g_cookies[i] != 0)
			::CoRevokeClassObject(g_cookies[i]);
		// A cleared cookie keeps a second call from revoking the same registration again.
		g_cookies[i] = 0;
	}
}

} // namespace oletest
