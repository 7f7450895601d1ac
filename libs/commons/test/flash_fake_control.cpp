// The stand-in Flash control of the tests.
#include "flash_fake_control.h"
#include <FlashControl.h>
#include <utility>

namespace flash_fake {

namespace {

// Tests set the script and read the record through CurrentScript and CurrentRecord. The control
// reads the script at the moment of each call, so a change takes effect on a control that already
// exists.
Script g_Script;
Record g_Record;
// Zero means the factory is not registered; Register and Revoke both decide by it.
DWORD g_dwCookie = 0;

struct Member
{
	const wchar_t* pszName;
	DISPID dispid;
};
// GetIDsOfNames maps a name to its number here and Invoke maps the number back for the call log.
// The numbers must match the case labels in Invoke, so a new member needs an entry here and a case
// there.
const Member kMembers[] = {
	{ L"WMode", 1 }, { L"IsPlaying", 2 }, { L"LoadMovie", 3 }, { L"TotalFrames", 4 },
	{ L"Rewind", 5 }, { L"Play", 6 }, { L"Loop", 7 }, { L"StopPlay", 8 }, { L"CurrentFrame", 9 },
};

class FakeFlash;
// The control created last, which Tick drives. It is a plain pointer without a reference, so it
// does not keep the control alive; the destructor clears it.
FakeFlash* g_pLive = NULL;

// A windowless control without a player behind it: its picture is a fixed pattern, and its frame
// number follows from how often the host has drawn it. What the host does is noted in g_Record for
// the test to check.
class FakeFlash : public IOleObject, public IViewObjectEx, public IPersistStorage, public IDispatch
{
public:
	FakeFlash() { g_pLive = this; g_Record.bAlive = true; ++g_Record.nCreated; }
	virtual ~FakeFlash()
	{
		if (m_pSite != NULL) m_pSite->Release();
		// A newer control may have taken the pointer over, so only the control it still names
		// clears it.
		if (g_pLive == this) g_pLive = NULL;
		g_Record.bAlive = false;
	}

	IOleClientSite* Site() const { return m_pSite; }

	// IUnknown
	STDMETHODIMP QueryInterface(REFIID riid, void** ppv)
	{
		*ppv = NULL;
		// The class reaches IUnknown through four bases. IUnknown is always answered with the
		// IOleObject one, since COM compares that pointer to tell whether two interfaces belong to
		// one object.
		if (riid == IID_IUnknown || riid == IID_IOleObject) *ppv = static_cast<IOleObject*>(this);
		else if (riid == IID_IViewObject || riid == IID_IViewObject2 || riid == IID_IViewObjectEx)
			*ppv = static_cast<IViewObjectEx*>(this);
		else if (riid == IID_IPersistStorage || riid == IID_IPersist) *ppv = static_cast<IPersistStorage*>(this);
		else if (riid == IID_IDispatch || riid == IID_IFlashAutomation) *ppv = static_cast<IDispatch*>(this);
		else return E_NOINTERFACE;
		AddRef();
		return S_OK;
	}
	STDMETHODIMP_(ULONG) AddRef() { return ++m_lRef; }
	// The count starts at 0, not 1, so a creator must call AddRef before anything that could
	// release the object. The result is held in a local because the member is gone after the
	// delete.
	STDMETHODIMP_(ULONG) Release()
	{
		const ULONG l = --m_lRef;
		if (l == 0) delete this;
		return l;
	}

	// IOleObject
	STDMETHODIMP SetClientSite(IOleClientSite* pSite)
	{
		// The new site is referenced before the old one is released, so setting the same site
		// again cannot destroy it in between. NULL drops the reference; until then, or until the
		// control is destroyed, the control keeps its site alive.
		if (pSite != NULL) pSite->AddRef();
		if (m_pSite != NULL) m_pSite->Release();
		m_pSite = pSite;
		return S_OK;
	}
	STDMETHODIMP GetClientSite(IOleClientSite** pp) { *pp = m_pSite; if (m_pSite) m_pSite->AddRef(); return S_OK; }
	STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }
	// Only notes the call and the save option; the site stays set until SetClientSite(NULL) or
	// destruction.
	STDMETHODIMP Close(DWORD dwSaveOption)
	{
		++g_Record.nClosed;
		g_Record.dwCloseOption = dwSaveOption;
		return S_OK;
	}
	STDMETHODIMP SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }
	STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) { return E_NOTIMPL; }
	STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }
	STDMETHODIMP GetClipboardData(DWORD, IDataObject**) { return E_NOTIMPL; }
	// Plays the control's side of windowless activation. Each step runs only if the one before
	// gave exactly S_OK, because a site answers S_FALSE for "no", which SUCCEEDED would accept.
	STDMETHODIMP DoVerb(LONG iVerb, LPMSG, IOleClientSite* pSite, LONG, HWND, LPCRECT)
	{
		if (iVerb != OLEIVERB_UIACTIVATE || pSite == NULL) return E_INVALIDARG;
		CheckSiteIdentity(pSite);
		IOleInPlaceSiteWindowless* pWindowless = NULL;
		if (FAILED(pSite->QueryInterface(IID_IOleInPlaceSiteWindowless, reinterpret_cast<void**>(&pWindowless))))
			return E_FAIL;
		HRESULT hr = pWindowless->CanInPlaceActivate();
		if (hr == S_OK) hr = pWindowless->CanWindowlessActivate();
		// Starts as TRUE so that the site has to write FALSE itself; a site that leaves it
		// untouched is not recorded as windowless.
		BOOL bNoRedraw = TRUE;
		if (hr == S_OK) hr = pWindowless->OnInPlaceActivateEx(&bNoRedraw, ACTIVATE_WINDOWLESS);
		HWND hWnd = NULL;
		pWindowless->GetWindow(&hWnd);
		IOleInPlaceFrame* pFrame = NULL;
		IOleInPlaceUIWindow* pDoc = NULL;
		RECT rcPos = {}, rcClip = {};
		OLEINPLACEFRAMEINFO Info = { sizeof(OLEINPLACEFRAMEINFO) };
		if (hr == S_OK) hr = pWindowless->GetWindowContext(&pFrame, &pDoc, &rcPos, &rcClip, &Info);
		// The frame and document pointers come with a reference of their own, and the site may
		// leave either of them NULL.
		if (pFrame != NULL) pFrame->Release();
		if (pDoc != NULL) pDoc->Release();
		if (hr == S_OK) hr = pWindowless->OnUIActivate();
		// No device context is lent: drawing goes through OleDraw.
		HDC hDC = NULL;
		const bool bNoDC = pWindowless->GetDC(NULL, 0, &hDC) == S_FALSE && hDC == NULL;
		pWindowless->Release();
		g_Record.bWindowless = hr == S_OK && !bNoRedraw && bNoDC;
		g_Record.hSiteWindow = hWnd;
		return hr;
	}
	STDMETHODIMP EnumVerbs(IEnumOLEVERB**) { return E_NOTIMPL; }
	STDMETHODIMP Update() { return S_OK; }
	STDMETHODIMP IsUpToDate() { return S_OK; }
	STDMETHODIMP GetUserClassID(CLSID* p) { *p = CLSID_FlashControl; return S_OK; }
	STDMETHODIMP GetUserType(DWORD, LPOLESTR*) { return E_NOTIMPL; }
	STDMETHODIMP SetExtent(DWORD, SIZEL*) { return S_OK; }
	STDMETHODIMP GetExtent(DWORD, SIZEL*) { return E_NOTIMPL; }
	STDMETHODIMP Advise(IAdviseSink*, DWORD*) { return E_NOTIMPL; }
	STDMETHODIMP Unadvise(DWORD) { return E_NOTIMPL; }
	STDMETHODIMP EnumAdvise(IEnumSTATDATA**) { return E_NOTIMPL; }
	STDMETHODIMP GetMiscStatus(DWORD, DWORD* p) { *p = OLEMISC_ACTIVATEWHENVISIBLE; return S_OK; }
	STDMETHODIMP SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }

	// IViewObjectEx
	STDMETHODIMP Draw(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, HDC hdcDraw, LPCRECTL, LPCRECTL,
		BOOL (STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR)
	{
		// Two counts: the record's total runs on, while m_nDraws starts again at LoadMovie and
		// Rewind and selects the current frame.
		++g_Record.nDraws;
		++m_nDraws;
		DIBSECTION Dib = {};
		HGDIOBJ hBitmap = ::GetCurrentObject(hdcDraw, OBJ_BITMAP);
		// GetObject fills the whole DIBSECTION only for a DIB section; for other bitmaps it
		// returns a smaller size. Such a target, or one that is not 32 bits deep, counts as a draw
		// but gets no pixels.
		if (hBitmap != NULL && ::GetObjectW(hBitmap, sizeof(Dib), &Dib) == sizeof(Dib) && Dib.dsBm.bmBits != NULL &&
			Dib.dsBm.bmBitsPixel == 32)
		{
			::GdiFlush();
			DWORD* pBits = static_cast<DWORD*>(Dib.dsBm.bmBits);
			const LONG cx = Dib.dsBm.bmWidth, cy = Dib.dsBm.bmHeight;
			// The left half gets the alpha and red constants and the right half zero in all
			// channels: with a width of 5, columns 0 and 1 are coloured and 2 to 4 are empty. All
			// rows are alike, so it does not matter whether the bitmap is stored top-down or
			// bottom-up. At 32 bits a row has no padding, hence y * cx.
			for (LONG y = 0; y < cy; ++y)
				for (LONG x = 0; x < cx; ++x)
					pBits[y * cx + x] = x < cx / 2 ? (DWORD(kAlpha) << 24) | (DWORD(kRed) << 16) : 0;
		}
		return S_OK;
	}
	STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) { return E_NOTIMPL; }
	STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) { return E_NOTIMPL; }
	STDMETHODIMP Unfreeze(DWORD) { return E_NOTIMPL; }
	STDMETHODIMP SetAdvise(DWORD, DWORD, IAdviseSink*) { return S_OK; }
	STDMETHODIMP GetAdvise(DWORD*, DWORD*, IAdviseSink**) { return E_NOTIMPL; }
	STDMETHODIMP GetExtent(DWORD, LONG, DVTARGETDEVICE*, LPSIZEL) { return E_NOTIMPL; }
	STDMETHODIMP GetRect(DWORD, LPRECTL) { return E_NOTIMPL; }
	STDMETHODIMP GetViewStatus(DWORD* p) { *p = VIEWSTATUS_DVASPECTTRANSPARENT; return S_OK; }
	STDMETHODIMP QueryHitPoint(DWORD, LPCRECT, POINT, LONG, DWORD*) { return E_NOTIMPL; }
	STDMETHODIMP QueryHitRect(DWORD, LPCRECT, LPCRECT, LONG, DWORD*) { return E_NOTIMPL; }
	STDMETHODIMP GetNaturalExtent(DWORD, LONG, DVTARGETDEVICE*, HDC, DVEXTENTINFO*, LPSIZEL) { return E_NOTIMPL; }

	// IPersistStorage
	STDMETHODIMP GetClassID(CLSID* p) { *p = CLSID_FlashControl; return S_OK; }
	STDMETHODIMP IsDirty() { return S_FALSE; }
	STDMETHODIMP InitNew(IStorage*) { return S_OK; }
	STDMETHODIMP Load(IStorage*) { return E_NOTIMPL; }
	STDMETHODIMP Save(IStorage*, BOOL) { return E_NOTIMPL; }
	STDMETHODIMP SaveCompleted(IStorage*) { return S_OK; }
	STDMETHODIMP HandsOffStorage() { return S_OK; }

	// IDispatch: the automation interface, by member name only.
	STDMETHODIMP GetTypeInfoCount(UINT* p) { *p = 0; return S_OK; }
	STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
	// Looks up one name per call, ignoring case; a request that also names arguments is refused.
	STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId)
	{
		if (cNames != 1) return E_INVALIDARG;
		for (const Member& m : kMembers)
			if (_wcsicmp(m.pszName, rgszNames[0]) == 0)
			{
				rgDispId[0] = m.dispid;
				return S_OK;
			}
		rgDispId[0] = DISPID_UNKNOWN;
		return DISP_E_UNKNOWNNAME;
	}
	STDMETHODIMP Invoke(DISPID dispid, REFIID, LCID, WORD wFlags, DISPPARAMS* pParams, VARIANT* pResult,
		EXCEPINFO*, UINT*)
	{
		const wchar_t* pszName = NULL;
		for (const Member& m : kMembers)
			if (m.dispid == dispid) pszName = m.pszName;
		if (pszName == NULL) return DISP_E_MEMBERNOTFOUND;
		const bool bPut = (wFlags & DISPATCH_PROPERTYPUT) != 0;
		// Logged before the arguments are checked, so a call that then fails is in the list too. A
		// property put is marked with "=", as in "WMode=".
		g_Record.calls.push_back(std::wstring(pszName) + (bPut ? L"=" : L""));
		// Automation passes arguments last first, so the index is turned round. For LoadMovie(0,
		// url), cArgs is 2: ArgAt(0) reads rgvarg[1], the layer, and ArgAt(1) reads rgvarg[0], the
		// address. A missing argument gives NULL.
		auto ArgAt = [&](UINT nFromFirst) -> VARIANT* {
			if (pParams == NULL || nFromFirst >= pParams->cArgs) return NULL;
			return &pParams->rgvarg[pParams->cArgs - 1 - nFromFirst];
		};
		auto SetLong = [&](LONG l) {
			if (pResult != NULL) { pResult->vt = VT_I4; pResult->lVal = l; }
		};
		switch (dispid)
		{
		case 1: {
			VARIANT* p = ArgAt(0);
			if (!bPut || p == NULL || p->vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
			g_Record.wmode = p->bstrVal;
			return S_OK;
		}
		case 2:
			if (pResult != NULL) { pResult->vt = VT_BOOL; pResult->boolVal = m_bPlaying ? VARIANT_TRUE : VARIANT_FALSE; }
			return S_OK;
		case 3: {
			VARIANT* pLayer = ArgAt(0);
			VARIANT* pUrl = ArgAt(1);
			if (pLayer == NULL || pUrl == NULL || pLayer->vt != VT_I4 || pLayer->lVal != 0 || pUrl->vt != VT_BSTR)
				return DISP_E_TYPEMISMATCH;
			// The address is noted even when the script makes the load fail; in that case the
			// frame total and the draw count stay as they were.
			g_Record.loaded.push_back(pUrl->bstrVal);
			if (!g_Script.bLoadSucceeds) return E_FAIL;
			m_lTotal = g_Script.lTotalFrames;
			m_nDraws = 0;
			return S_OK;
		}
		case 4: SetLong(m_lTotal); return S_OK;
		case 5: m_nDraws = 0; return S_OK;
		case 6: m_bPlaying = true; return S_OK;
		case 7: {
			VARIANT* p = ArgAt(0);
			if (!bPut || p == NULL || p->vt != VT_BOOL) return DISP_E_TYPEMISMATCH;
			// Completes the entry pushed above, giving "Loop=TRUE" or "Loop=FALSE".
			g_Record.calls.back() += p->boolVal ? L"TRUE" : L"FALSE";
			return S_OK;
		}
		case 8: m_bPlaying = false; return S_OK;
		case 9: {
			const std::vector<LONG>& f = g_Script.frames;
			LONG l = 0;
			// Draw number n shows entry n - 1, and the last entry is held from then on. With
			// frames {1, 2, 3}, two draws give 2 and five draws give 3. Before the first draw, or
			// with no frames in the script, the answer is 0.
			if (!f.empty() && m_nDraws > 0) l = f[std::min<size_t>(m_nDraws - 1, f.size() - 1)];
			SetLong(l);
			return S_OK;
		}
		}
		return DISP_E_MEMBERNOTFOUND;
	}

private:
	void Fault(const std::wstring& s) { g_Record.siteFaults.push_back(s); }

	// Every interface the site is, asked from every one of them, with one IUnknown.
	void CheckSiteIdentity(IOleClientSite* pSite)
	{
		struct Asked { const IID* piid; const wchar_t* pszName; };
		const Asked kAsked[] = {
			{ &IID_IUnknown, L"IUnknown" }, { &IID_IOleClientSite, L"IOleClientSite" },
			{ &IID_IOleWindow, L"IOleWindow" }, { &IID_IOleInPlaceSite, L"IOleInPlaceSite" },
			{ &IID_IOleInPlaceSiteEx, L"IOleInPlaceSiteEx" },
			{ &IID_IOleInPlaceSiteWindowless, L"IOleInPlaceSiteWindowless" },
			{ &IID_IStorage, L"IStorage" }, { &IID_IDispatch, L"IDispatch" },
			{ &DIID_FlashEvents, L"events" }, { &IID_IServiceProvider, L"IServiceProvider" },
		};
		// The pointer all others are compared with: COM requires that asking any interface of an
		// object for IUnknown gives the same one.
		IUnknown* pIdentity = NULL;
		pSite->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pIdentity));
		if (pIdentity == NULL) { Fault(L"no IUnknown"); return; }
		for (const Asked& from : kAsked)
		{
			IUnknown* pFrom = NULL;
			if (FAILED(pSite->QueryInterface(*from.piid, reinterpret_cast<void**>(&pFrom))) || pFrom == NULL)
			{
				Fault(std::wstring(L"site lacks ") + from.pszName);
				continue;
			}
			// Ten interfaces asked from each of ten make 100 pairs, so a cast to the wrong base or
			// a forgotten branch in one QueryInterface shows up by name. A fault is noted and the
			// loop goes on, to collect them all in one run.
			for (const Asked& to : kAsked)
			{
				IUnknown* pTo = NULL;
				if (FAILED(pFrom->QueryInterface(*to.piid, reinterpret_cast<void**>(&pTo))) || pTo == NULL)
				{
					Fault(std::wstring(from.pszName) + L" lacks " + to.pszName);
					continue;
				}
				IUnknown* pUnk = NULL;
				pTo->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pUnk));
				if (pUnk != pIdentity) Fault(std::wstring(from.pszName) + L"->" + to.pszName + L" other identity");
				if (pUnk != NULL) pUnk->Release();
				pTo->Release();
			}
			pFrom->Release();
		}
		pIdentity->Release();
		// The faults gather in the record until Register resets it, so one found at an earlier
		// activation keeps this false.
		g_Record.bSiteIdentity = g_Record.siteFaults.empty();
	}

	LONG m_lRef = 0;
	IOleClientSite* m_pSite = NULL;
	LONG m_lTotal = 0;
	size_t m_nDraws = 0;
	bool m_bPlaying = false;
};

// One static object serves all requests, so its reference counts are fixed numbers and it is never
// deleted.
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
	STDMETHODIMP_(ULONG) AddRef() { return 2; }
	STDMETHODIMP_(ULONG) Release() { return 1; }
	STDMETHODIMP CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv)
	{
		*ppv = NULL;
		if (pOuter != NULL) return CLASS_E_NOAGGREGATION;
		FakeFlash* p = new FakeFlash;
		// This reference holds the new object during QueryInterface. On success the count goes 1,
		// 2, 1 and the caller owns the last one; on failure Release brings it to 0 and deletes the
		// object.
		p->AddRef();
		const HRESULT hr = p->QueryInterface(riid, ppv);
		p->Release();
		return hr;
	}
	STDMETHODIMP LockServer(BOOL) { return S_OK; }
};
Factory g_Factory;

} // namespace

Script& CurrentScript() { return g_Script; }
Record& CurrentRecord() { return g_Record; }

// Starts a test with an empty record and makes creation of the Flash class in this process reach
// g_Factory. COM must be initialised on the calling thread. The script is not reset, and a second
// call without Revoke only clears the record.
bool Register()
{
	g_Record = Record();
	if (g_dwCookie != 0) return true;
	return SUCCEEDED(::CoRegisterClassObject(CLSID_FlashControl, &g_Factory, CLSCTX_INPROC_SERVER,
		REGCLS_MULTIPLEUSE, &g_dwCookie));
}

void Revoke()
{
	if (g_dwCookie != 0) ::CoRevokeClassObject(g_dwCookie);
	// Back to zero so that a later Register registers the factory again.
	g_dwCookie = 0;
}

// Stands for the movie asking to be repainted. It does not advance the frame itself: that happens
// when the host answers with a Draw. True means only that the site was asked; false that there is
// no control, no site or no windowless interface.
bool Tick()
{
	if (g_pLive == NULL || g_pLive->Site() == NULL) return false;
	IOleInPlaceSiteWindowless* pSite = NULL;
	if (FAILED(g_pLive->Site()->QueryInterface(IID_IOleInPlaceSiteWindowless, reinterpret_cast<void**>(&pSite))))
		return false;
	pSite->InvalidateRect(NULL, FALSE);
	pSite->Release();
	return true;
}

} // namespace flash_fake
