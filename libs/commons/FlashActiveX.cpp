// The windowless host of the Flash control in a layered popup.
#include "FlashControl.h"
#include "Information.h"
#include "WebAddress.h"
#include <shellapi.h>
#include <wchar.h>

namespace {

BOOL DefaultPushLayer(HWND hWnd, HDC hdcBitmap, SIZE size, BYTE cbAlpha)
{
	// The constant alpha is multiplied with the alpha of each pixel, so 255 shows the picture as
	// it was drawn and 0 hides the whole window. No position is passed, so the window stays where
	// it is.
	BLENDFUNCTION Blend = { AC_SRC_OVER, 0, cbAlpha, AC_SRC_ALPHA };
	POINT ptSource = { 0, 0 };
	return ::UpdateLayeredWindow(hWnd, NULL, NULL, &size, hdcBitmap, &ptSource, 0, &Blend, ULW_ALPHA);
}

int DefaultNotice(LPCWSTR pszCaption, LPCWSTR pszText, UINT uType, UINT nElapse)
{
	return ShowInformationEx(pszCaption, pszText, uType, nElapse);
}

VOID DefaultOpenAddress(LPCWSTR pszAddress)
{
	::ShellExecuteW(NULL, L"OPEN", pszAddress, NULL, NULL, SW_SHOWNORMAL);
}

// These three hooks are shared by all Flash windows of the process. They are never NULL, because
// the setters put the default in place of a NULL, so they are called without a check.
CFlashActiveX::PushLayerFunction g_pfnPushLayer = DefaultPushLayer;
CFlashActiveX::NoticeFunction g_pfnNotice = DefaultNotice;
CFlashActiveX::OpenAddressFunction g_pfnOpenAddress = DefaultOpenAddress;
// The notice for a missing control has been offered in this process.
bool g_bMissingNoticeShown = false;

// A movie the control may load: an http/https address or a local path (a drive path "C:\..."
// or "C:/...", or a rooted or relative path without any scheme). Addresses of other schemes,
// network shares and empty texts are refused.
bool IsLoadableMovie(LPCWSTR pszMovie)
{
	if (pszMovie == NULL || pszMovie[0] == 0) return false;
	if (IsWebAddress(pszMovie)) return true;
	for (LPCWSTR p = pszMovie; *p != 0; ++p)
		if (*p < L' ') return false;
	const size_t nLength = wcslen(pszMovie);
	// The length limit holds for paths only; web addresses were accepted above.
	if (nLength >= MAX_PATH) return false;
	// Network shares and device paths ("\\server\share", "\\?\") reach other machines.
	if ((pszMovie[0] == L'\\' || pszMovie[0] == L'/') && (pszMovie[1] == L'\\' || pszMovie[1] == L'/'))
		return false;
	// For "C:\a.swf" the search for a colon starts at the backslash and finds none, so the path is
	// accepted. "C:a.swf" has no slash after its colon, does not count as a drive path and is
	// refused for that colon.
	const bool bDrive = nLength >= 3 && iswalpha(pszMovie[0]) && pszMovie[1] == L':' &&
		(pszMovie[2] == L'\\' || pszMovie[2] == L'/');
	// Any other colon means a scheme ("file:", "javascript:", "ftp:") or a stream name.
	return wcschr(bDrive ? pszMovie + 2 : pszMovie, L':') == NULL;
}

} // namespace

CFlashActiveX::CFlashActiveX()
	: m_hWnd(NULL), m_lTotalFrames(0), m_lLastFrame(-2), m_lRepeatCount(0), m_pIOleObject(NULL),
	  m_pIViewObject(NULL), m_pIViewObjectEx(NULL), m_pIFlash(NULL), m_pIFlashControlSink(NULL),
	  m_lRefCount(0), m_bFinished(false)
{
}

CFlashActiveX::~CFlashActiveX()
{
	// The control goes first, because it is active inside this window and holds this object as its
	// site. Only then is the window destroyed.
	ReleaseControl();
	if (m_hWnd != NULL)
	{
		::DestroyWindow(m_hWnd);
		m_hWnd = NULL;
	}
}

CFlashActiveX::PushLayerFunction CFlashActiveX::SetPushLayerFunction(PushLayerFunction pfn)
{
	// The previous function is returned so that a caller can put it back later. NULL selects the
	// default; the two setters below work the same way.
	PushLayerFunction pfnOld = g_pfnPushLayer;
	g_pfnPushLayer = pfn != NULL ? pfn : DefaultPushLayer;
	return pfnOld;
}

CFlashActiveX::NoticeFunction CFlashActiveX::SetNoticeFunction(NoticeFunction pfn)
{
	NoticeFunction pfnOld = g_pfnNotice;
	g_pfnNotice = pfn != NULL ? pfn : DefaultNotice;
	return pfnOld;
}

CFlashActiveX::OpenAddressFunction CFlashActiveX::SetOpenAddressFunction(OpenAddressFunction pfn)
{
	OpenAddressFunction pfnOld = g_pfnOpenAddress;
	g_pfnOpenAddress = pfn != NULL ? pfn : DefaultOpenAddress;
	return pfnOld;
}

VOID CFlashActiveX::ResetMissingNotice()
{
	// The next missing control will be offered the notice again.
	g_bMissingNoticeShown = false;
}

VOID CFlashActiveX::OfferMissingNotice()
{
	if (g_bMissingNoticeShown) return;
	// Set before the notice is shown, so that another creation that fails while the notice is open
	// does not bring up a second one.
	g_bMissingNoticeShown = true;
	const int nResult = g_pfnNotice(L"系统提示",
		L"您的FLASH播放器版本过低，为了正常使用功能，请您下载最新的Flash插件。点击确定最新的Flash插件 ",
		MB_OKCANCEL, 30);
	if (nResult != IDOK) return;
	// Nothing that installs code is started from here: only a page of the suite's own setting,
	// and only when it is an http/https address.
	WCHAR szAddress[MAX_WEB_ADDRESS] = {};
	GetFlashHelpAddress(szAddress, MAX_WEB_ADDRESS);
	if (szAddress[0] != 0 && IsWebAddress(szAddress)) g_pfnOpenAddress(szAddress);
}

VOID CFlashActiveX::ReleaseControl()
{
	if (m_pIOleObject != NULL)
	{
		// Close comes while the site is still set, since the control may call it while shutting
		// down; after that the site is taken away.
		m_pIOleObject->Close(OLECLOSE_NOSAVE);
		m_pIOleObject->SetClientSite(NULL);
	}
	// The interfaces obtained from the control are released before the object itself. Each pointer
	// is set to NULL, so a second call does nothing more. The window stays; only the destructor
	// destroys it.
	if (m_pIFlash != NULL) { m_pIFlash->Release(); m_pIFlash = NULL; }
	if (m_pIViewObjectEx != NULL) { m_pIViewObjectEx->Release(); m_pIViewObjectEx = NULL; }
	if (m_pIViewObject != NULL) { m_pIViewObject->Release(); m_pIViewObject = NULL; }
	if (m_pIOleObject != NULL) { m_pIOleObject->Release(); m_pIOleObject = NULL; }
	m_pIFlashControlSink = NULL;
}

BOOL CFlashActiveX::CreateControl(DWORD dwStyle, CWnd* pParentWnd, CRect rcCreate, HINSTANCE hInstance,
	IUnknownEx* pIUnknownEx)
{
	// One object holds one window for its whole life, as ReleaseControl does not remove it.
	if (m_hWnd != NULL) return FALSE;

	WNDCLASSW WndClass = {};
	// The window has no painting of its own. Its content arrives through DrawControl, which the
	// control triggers by calling InvalidateRect. Registering the class again for a later object
	// fails without harm, so the result is not checked.
	WndClass.lpfnWndProc = ::DefWindowProcW;
	WndClass.hInstance = hInstance;
	WndClass.hCursor = ::LoadCursorW(NULL, IDC_ARROW);
	WndClass.lpszClassName = FLASH_WINDOW_CLASS;
	::RegisterClassW(&WndClass);

	m_pIFlashControlSink = NULL;
	if (pIUnknownEx != NULL)
		m_pIFlashControlSink = QUERY_OBJECT_PTR_INTERFACE(pIUnknownEx, IFlashControlSink);

	HWND hWndOwner = pParentWnd != NULL ? pParentWnd->GetSafeHwnd() : NULL;
	// The layered style is what allows DefaultPushLayer to set the content with alpha. The window
	// is made before the control because GetWindow and GetWindowContext hand it out as soon as the
	// control asks its site.
	m_hWnd = ::CreateWindowExW(WS_EX_LAYERED, FLASH_WINDOW_CLASS, NULL, dwStyle, rcCreate.left,
		rcCreate.top, rcCreate.Width(), rcCreate.Height(), hWndOwner, NULL, hInstance, NULL);
	if (m_hWnd == NULL) return FALSE;

	IOleClientSite* pSite = static_cast<IOleClientSite*>(this);
	// This object is both the site and the storage. The storage is a stub that keeps nothing, so
	// the control always starts without saved state.
	HRESULT hr = ::OleCreate(CLSID_FlashControl, IID_IOleObject, OLERENDER_DRAW, NULL, pSite,
		static_cast<IStorage*>(this), reinterpret_cast<void**>(&m_pIOleObject));
	if (FAILED(hr))
	{
		m_pIOleObject = NULL;
		// Only a control that is not registered brings up the notice; other failures just return
		// FALSE.
		if (hr == REGDB_E_CLASSNOTREG) OfferMissingNotice();
		return FALSE;
	}

	::OleSetContainedObject(m_pIOleObject, TRUE);
	IUnknown* pFlash = NULL;
	// The automation interface is not required for creation to go on. Without it m_pIFlash stays
	// NULL, movies are refused and nothing is drawn. The reference gained here is held until
	// ReleaseControl.
	if (SUCCEEDED(m_pIOleObject->QueryInterface(IID_IFlashAutomation, reinterpret_cast<void**>(&pFlash))) &&
		pFlash != NULL)
	{
		// The automation interface is dual: its first operations are IDispatch's.
		m_pIFlash = reinterpret_cast<IDispatch*>(pFlash);
	}
	if (FAILED(m_pIOleObject->QueryInterface(IID_IViewObjectEx, reinterpret_cast<void**>(&m_pIViewObjectEx))))
		m_pIViewObjectEx = NULL;
	// The older view interface is asked for only when the extended one is missing, so at most one
	// of the two is held.
	if (m_pIViewObjectEx == NULL &&
		FAILED(m_pIOleObject->QueryInterface(IID_IViewObject, reinterpret_cast<void**>(&m_pIViewObject))))
		m_pIViewObject = NULL;
	if (m_pIViewObjectEx == NULL && m_pIViewObject == NULL) return FALSE;

	if (m_pIFlash != NULL)
	{
		// The mode is set before the control is activated below. In transparent mode Flash draws
		// without a window and without a background of its own, which the layered window needs.
		// VariantClear frees the string.
		VARIANT Mode;
		Mode.vt = VT_BSTR;
		Mode.bstrVal = ::SysAllocString(L"transparent");
		PutFlash(L"WMode", Mode);
		::VariantClear(&Mode);
	}

	RECT rcClient = {};
	::GetClientRect(m_hWnd, &rcClient);
	// Activation makes the control call back into the in-place site methods of this object, which
	// answer with m_hWnd and its client area.
	hr = m_pIOleObject->DoVerb(OLEIVERB_UIACTIVATE, NULL, pSite, 0, m_hWnd, &rcClient);
	return SUCCEEDED(hr) ? TRUE : FALSE;
}

HRESULT CFlashActiveX::CallFlash(LPCWSTR pszName, WORD wFlags, VARIANT* pArgs, UINT nArgs, VARIANT* pResult)
{
	if (m_pIFlash == NULL) return E_POINTER;
	LPOLESTR pszMember = const_cast<LPOLESTR>(pszName);
	// Members are looked up by name at each call, so no fixed number of the control's interface is
	// needed. An unknown name returns the error of the lookup.
	DISPID dispid = DISPID_UNKNOWN;
	HRESULT hr = m_pIFlash->GetIDsOfNames(IID_NULL, &pszMember, 1, LOCALE_USER_DEFAULT, &dispid);
	if (FAILED(hr)) return hr;

	// DISPPARAMS hold the arguments last first.
	VARIANT Reversed[4];
	if (nArgs > 4) return E_INVALIDARG;
	// For LoadMovie the caller passes 0 and then the path; here the path becomes entry 0 and the
	// number entry 1. The copies are shallow, so strings still belong to the caller, who has to
	// clear them.
	for (UINT i = 0; i < nArgs; ++i) Reversed[i] = pArgs[nArgs - 1 - i];
	DISPPARAMS Params = { nArgs > 0 ? Reversed : NULL, NULL, nArgs, 0 };
	// Automation requires the value of a property put to be a named argument with this special ID.
	DISPID dispidPut = DISPID_PROPERTYPUT;
	if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))
	{
		Params.rgdispidNamedArgs = &dispidPut;
		Params.cNamedArgs = 1;
	}
	// The result is prepared only after the checks above. If one of them fails it is untouched, so
	// a caller may read it only on success.
	if (pResult != NULL) ::VariantInit(pResult);
	return m_pIFlash->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, wFlags, &Params, pResult, NULL, NULL);
}

HRESULT CFlashActiveX::PutFlash(LPCWSTR pszName, VARIANT& Value)
{
	return CallFlash(pszName, DISPATCH_PROPERTYPUT, &Value, 1, NULL);
}

LONG CFlashActiveX::GetFlashLong(LPCWSTR pszName)
{
	VARIANT Result;
	// Both flags are passed, so the name may be a property or a method without arguments. A
	// failure gives 0, which the caller cannot tell from a real 0.
	if (FAILED(CallFlash(pszName, DISPATCH_METHOD | DISPATCH_PROPERTYGET, NULL, 0, &Result))) return 0;
	VARIANT Long;
	::VariantInit(&Long);
	LONG lValue = 0;
	// The conversion takes whatever type the control returns. A boolean true becomes -1, so
	// callers should compare with 0 and not with 1.
	if (SUCCEEDED(::VariantChangeType(&Long, &Result, 0, VT_I4))) lValue = Long.lVal;
	::VariantClear(&Result);
	return lValue;
}

bool CFlashActiveX::LoadMovieFile(LPCTSTR pszMovieFile)
{
	if (m_pIFlash == NULL || m_pIOleObject == NULL || pszMovieFile == NULL) return false;
	if (!IsLoadableMovie(pszMovieFile)) return false;

	// A running movie is stopped before the next one is loaded in its place.
	if (GetFlashLong(L"IsPlaying") != 0) CallFlash(L"StopPlay", DISPATCH_METHOD, NULL, 0, NULL);

	VARIANT Args[2];
	Args[0].vt = VT_I4;
	Args[0].lVal = 0;
	Args[1].vt = VT_BSTR;
	// The string is allocated here and freed right after the call, whether or not the load worked.
	Args[1].bstrVal = ::SysAllocString(pszMovieFile);
	const HRESULT hr = CallFlash(L"LoadMovie", DISPATCH_METHOD, Args, 2, NULL);
	::VariantClear(&Args[1]);
	// The counters are still those of the previous movie at this point, so a refused movie does
	// not disturb them.
	if (FAILED(hr)) return false;

	// Read once per load. While it is 0, DrawControl draws nothing at all.
	m_lTotalFrames = GetFlashLong(L"TotalFrames");
	m_lLastFrame = -2;
	m_lRepeatCount = 0;
	m_bFinished = false;
	return true;
}

VOID CFlashActiveX::PlayMovie()
{
	if (m_pIFlash == NULL) return;
	// The end detection of DrawControl starts over. Without this a finished movie would stay
	// transparent although it plays again.
	m_lLastFrame = -2;
	m_lRepeatCount = 0;
	m_bFinished = false;
	CallFlash(L"Rewind", DISPATCH_METHOD, NULL, 0, NULL);
	CallFlash(L"Play", DISPATCH_METHOD, NULL, 0, NULL);
	// Looping is switched off so that the movie stops at its end. ReplayMovie does the same as
	// this method but leaves the loop setting as it is.
	VARIANT Loop;
	Loop.vt = VT_BOOL;
	Loop.boolVal = VARIANT_FALSE;
	PutFlash(L"Loop", Loop);
}

VOID CFlashActiveX::ReplayMovie()
{
	if (m_pIFlash == NULL) return;
	m_lLastFrame = -2;
	m_lRepeatCount = 0;
	m_bFinished = false;
	CallFlash(L"Rewind", DISPATCH_METHOD, NULL, 0, NULL);
	CallFlash(L"Play", DISPATCH_METHOD, NULL, 0, NULL);
}

VOID CFlashActiveX::StopMovie()
{
	if (m_pIFlash == NULL) return;
	// The finish state is not touched. If draws go on, the standing frame is counted as repeated,
	// and DrawControl then ends the movie and tells the sink.
	CallFlash(L"StopPlay", DISPATCH_METHOD, NULL, 0, NULL);
}

VOID CFlashActiveX::SetPosition(INT nXPos, INT nYPos, INT nWidth, INT nHeight, UINT uFlags)
{
	// The z-order flag is always added, so callers cannot change the stacking with this method.
	if (m_hWnd != NULL) ::SetWindowPos(m_hWnd, NULL, nXPos, nYPos, nWidth, nHeight, uFlags | SWP_NOZORDER);
}

BOOL CFlashActiveX::ShowControl(WORD wShowCommand)
{
	return ::ShowWindow(m_hWnd, wShowCommand);
}

VOID CFlashActiveX::DrawControl(HDC, const RECT*, BOOL)
{
	// The parameters are not used: each call draws the whole client area. Drawing needs the
	// window, a loaded movie with a known frame count and the automation interface.
	if (m_hWnd == NULL || m_lTotalFrames == 0 || m_pIFlash == NULL) return;
	RECT rcClient = {};
	::GetClientRect(m_hWnd, &rcClient);
	const SIZE Size = { rcClient.right - rcClient.left, rcClient.bottom - rcClient.top };
	if (Size.cx <= 0 || Size.cy <= 0) return;
	// The pointer only confirms that the control can be drawn; OleDraw below finds the view
	// interface itself.
	IViewObject* pView = m_pIViewObjectEx != NULL ? static_cast<IViewObject*>(m_pIViewObjectEx) : m_pIViewObject;
	if (m_pIOleObject == NULL || pView == NULL) return;

	BITMAPINFO Info = {};
	Info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
	Info.bmiHeader.biWidth = Size.cx;
	// A negative height makes the bitmap top-down. It has 32 bits per pixel so that it can carry
	// alpha, and it starts out zeroed, thus fully transparent where the movie draws nothing.
	Info.bmiHeader.biHeight = -Size.cy;
	Info.bmiHeader.biPlanes = 1;
	Info.bmiHeader.biBitCount = 32;
	Info.bmiHeader.biCompression = BI_RGB;
	void* pBits = NULL;
	HBITMAP hBitmap = ::CreateDIBSection(NULL, &Info, DIB_RGB_COLORS, &pBits, NULL, 0);
	if (hBitmap == NULL) return;
	HDC hdcMemory = ::CreateCompatibleDC(NULL);
	HGDIOBJ hOld = ::SelectObject(hdcMemory, hBitmap);

	::OleDraw(m_pIOleObject, DVASPECT_TRANSPARENT, hdcMemory, &rcClient);

	const LONG lFrame = GetFlashLong(L"CurrentFrame");
	// A new frame sets the counter to 0, so the limit of 19 below is passed at the 21st draw in a
	// row of the same frame.
	if (lFrame == m_lLastFrame) ++m_lRepeatCount;
	else
	{
		m_lLastFrame = lFrame;
		m_lRepeatCount = 0;
	}

	BYTE cbAlpha = 255;
	bool bTellFinish = false;
	// Frames count from 0: with 50 frames, frame 49 gives 49 + 1 >= 50 and ends the movie. The
	// repeat limit catches a movie that stops by itself earlier, for instance at frame 30.
	if (m_bFinished) cbAlpha = 0;
	else if (lFrame + 1 >= m_lTotalFrames || m_lRepeatCount > 19)
	{
		// Told once: later draws of the stopped movie stay transparent and tell nobody.
		m_bFinished = true;
		cbAlpha = 0;
		bTellFinish = true;
		CallFlash(L"StopPlay", DISPATCH_METHOD, NULL, 0, NULL);
	}

	// The bitmap must still be selected while it is pushed; it is taken out and deleted only
	// afterwards. On the finishing draw alpha is 0, so the window disappears before the sink hears
	// of it.
	g_pfnPushLayer(m_hWnd, hdcMemory, Size, cbAlpha);
	::SelectObject(hdcMemory, hOld);
	::DeleteDC(hdcMemory);
	::DeleteObject(hBitmap);

	// The sink is told last, when the drawing objects are freed and the state is final. If it
	// calls PlayMovie from here, nothing afterwards undoes the reset.
	if (bTellFinish && m_pIFlashControlSink != NULL) m_pIFlashControlSink->OnEventFlashFinish();
}

// ---------------------------------------------------------------------------------------------
// IUnknown

STDMETHODIMP CFlashActiveX::QueryInterface(REFIID riid, void** ppv)
{
	// Each cast picks the base whose table fits the interface asked for. IUnknown always comes
	// from the same base, as COM identity demands. The events interface is answered with
	// IDispatch, so events arrive at Invoke.
	if (ppv == NULL) return E_POINTER;
	*ppv = NULL;
	if (riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID_FlashEvents)
		*ppv = static_cast<IDispatch*>(this);
	else if (riid == IID_IOleClientSite)
		*ppv = static_cast<IOleClientSite*>(this);
	else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite || riid == IID_IOleInPlaceSiteEx ||
		riid == IID_IOleInPlaceSiteWindowless)
		*ppv = static_cast<IOleInPlaceSiteWindowless*>(this);
	else if (riid == IID_IStorage)
		*ppv = static_cast<IStorage*>(this);
	else if (riid == IID_IServiceProvider)
		*ppv = static_cast<IServiceProvider*>(this);
	else
		return E_NOINTERFACE;
	AddRef();
	return S_OK;
}

STDMETHODIMP_(ULONG) CFlashActiveX::AddRef()
{
	return static_cast<ULONG>(::InterlockedIncrement(&m_lRefCount));
}

STDMETHODIMP_(ULONG) CFlashActiveX::Release()
{
	// Reaching 0 deletes nothing: the lifetime belongs to whoever created the object. The
	// destructor releases the control so that it does not keep using a site that is gone.
	return static_cast<ULONG>(::InterlockedDecrement(&m_lRefCount));
}

// ---------------------------------------------------------------------------------------------
// IDispatch (events) and IServiceProvider

STDMETHODIMP CFlashActiveX::GetTypeInfoCount(UINT*) { return E_NOTIMPL; }
STDMETHODIMP CFlashActiveX::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
STDMETHODIMP CFlashActiveX::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return E_NOTIMPL; }
STDMETHODIMP CFlashActiveX::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
{
	// Events are accepted and ignored. The end of a movie is recognised in DrawControl by its
	// frames, not by an event.
	return S_OK;
}

STDMETHODIMP CFlashActiveX::QueryService(REFGUID, REFIID, void** ppv)
{
	// The output is set to NULL even on refusal, as COM expects; the other refusing methods with
	// an output pointer do the same.
	if (ppv != NULL) *ppv = NULL;
	return E_NOINTERFACE;
}

// ---------------------------------------------------------------------------------------------
// IOleClientSite

STDMETHODIMP CFlashActiveX::SaveObject() { return E_NOTIMPL; }
STDMETHODIMP CFlashActiveX::GetMoniker(DWORD, DWORD, IMoniker** ppmk)
{
	if (ppmk != NULL) *ppmk = NULL;
	return E_NOTIMPL;
}
STDMETHODIMP CFlashActiveX::GetContainer(IOleContainer** ppContainer)
{
	if (ppContainer != NULL) *ppContainer = NULL;
	return E_NOINTERFACE;
}
STDMETHODIMP CFlashActiveX::ShowObject() { return S_OK; }
STDMETHODIMP CFlashActiveX::OnShowWindow(BOOL) { return E_NOTIMPL; }
STDMETHODIMP CFlashActiveX::RequestNewObjectLayout() { return E_NOTIMPL; }

// ---------------------------------------------------------------------------------------------
// IOleWindow, IOleInPlaceSite(Ex, Windowless)

STDMETHODIMP CFlashActiveX::GetWindow(HWND* phwnd)
{
	if (phwnd == NULL) return E_POINTER;
	*phwnd = m_hWnd;
	return S_OK;
}
STDMETHODIMP CFlashActiveX::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }
// Together with CanWindowlessActivate this agrees to activation without a window of the control's
// own; S_FALSE would refuse it.
STDMETHODIMP CFlashActiveX::CanInPlaceActivate() { return S_OK; }
STDMETHODIMP CFlashActiveX::OnInPlaceActivate() { return S_OK; }
STDMETHODIMP CFlashActiveX::OnUIActivate() { return S_OK; }

STDMETHODIMP CFlashActiveX::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
	LPRECT lprcPosRect, LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo)
{
	// There is no frame or document window to share menus or tool space with, so both are NULL.
	// Position and clip are the full client area, which lets the control fill the popup.
	if (ppFrame != NULL) *ppFrame = NULL;
	if (ppDoc != NULL) *ppDoc = NULL;
	RECT rcClient = {};
	if (m_hWnd != NULL) ::GetClientRect(m_hWnd, &rcClient);
	if (lprcPosRect != NULL) *lprcPosRect = rcClient;
	if (lprcClipRect != NULL) *lprcClipRect = rcClient;
	if (lpFrameInfo != NULL)
	{
		lpFrameInfo->cb = sizeof(OLEINPLACEFRAMEINFO);
		lpFrameInfo->fMDIApp = FALSE;
		lpFrameInfo->hwndFrame = m_hWnd;
		lpFrameInfo->haccel = NULL;
		lpFrameInfo->cAccelEntries = 0;
	}
	return S_OK;
}

STDMETHODIMP CFlashActiveX::Scroll(SIZE) { return E_NOTIMPL; }
STDMETHODIMP CFlashActiveX::OnUIDeactivate(BOOL) { return S_OK; }
STDMETHODIMP CFlashActiveX::OnInPlaceDeactivate() { return S_OK; }
STDMETHODIMP CFlashActiveX::DiscardUndoState() { return E_NOTIMPL; }
STDMETHODIMP CFlashActiveX::DeactivateAndUndo() { return E_NOTIMPL; }
STDMETHODIMP CFlashActiveX::OnPosRectChange(LPCRECT) { return S_OK; }

STDMETHODIMP CFlashActiveX::OnInPlaceActivateEx(BOOL* pfNoRedraw, DWORD)
{
	// FALSE means the control still has to be redrawn after activation.
	if (pfNoRedraw != NULL) *pfNoRedraw = FALSE;
	return S_OK;
}
STDMETHODIMP CFlashActiveX::OnInPlaceDeactivateEx(BOOL) { return S_FALSE; }
STDMETHODIMP CFlashActiveX::RequestUIActivate() { return S_FALSE; }

STDMETHODIMP CFlashActiveX::CanWindowlessActivate() { return S_OK; }
// S_FALSE says the control does not have the mouse capture, and SetCapture refuses it in the same
// way.
STDMETHODIMP CFlashActiveX::GetCapture() { return S_FALSE; }
STDMETHODIMP CFlashActiveX::SetCapture(BOOL) { return S_FALSE; }
STDMETHODIMP CFlashActiveX::GetFocus() { return S_OK; }
STDMETHODIMP CFlashActiveX::SetFocus(BOOL) { return S_OK; }
STDMETHODIMP CFlashActiveX::GetDC(LPCRECT, DWORD, HDC* phDC)
{
	// No device context is handed out, so the control cannot draw on its own; it has to invalidate
	// and is then drawn by DrawControl.
	if (phDC != NULL) *phDC = NULL;
	return S_FALSE;
}
STDMETHODIMP CFlashActiveX::ReleaseDC(HDC) { return S_FALSE; }

STDMETHODIMP CFlashActiveX::InvalidateRect(LPCRECT pRect, BOOL fErase)
{
	// This drives the animation: each invalidation draws at once, within the control's own call,
	// and also moves the end detection on. The rectangle is passed along but the whole area is
	// drawn.
	DrawControl(NULL, pRect, fErase);
	return S_OK;
}

// Accepted without drawing, so only InvalidateRect produces a picture.
STDMETHODIMP CFlashActiveX::InvalidateRgn(HRGN, BOOL) { return S_OK; }
STDMETHODIMP CFlashActiveX::ScrollRect(INT, INT, LPCRECT, LPCRECT) { return E_NOTIMPL; }
STDMETHODIMP CFlashActiveX::AdjustRect(LPRECT) { return S_FALSE; }
STDMETHODIMP CFlashActiveX::OnDefWindowMessage(UINT, WPARAM, LPARAM, LRESULT*) { return S_FALSE; }

// ---------------------------------------------------------------------------------------------
// IStorage stub

STDMETHODIMP CFlashActiveX::CreateStream(const OLECHAR*, DWORD, DWORD, DWORD, IStream** ppstm)
{
	// Nothing can be stored: the methods that would open or create something set their output to
	// NULL and fail.
	if (ppstm != NULL) *ppstm = NULL;
	return E_NOTIMPL;
}
STDMETHODIMP CFlashActiveX::OpenStream(const OLECHAR*, void*, DWORD, DWORD, IStream** ppstm)
{
	if (ppstm != NULL) *ppstm = NULL;
	return E_NOTIMPL;
}
STDMETHODIMP CFlashActiveX::CreateStorage(const OLECHAR*, DWORD, DWORD, DWORD, IStorage** ppstg)
{
	if (ppstg != NULL) *ppstg = NULL;
	return E_NOTIMPL;
}
STDMETHODIMP CFlashActiveX::OpenStorage(const OLECHAR*, IStorage*, DWORD, SNB, DWORD, IStorage** ppstg)
{
	if (ppstg != NULL) *ppstg = NULL;
	return E_NOTIMPL;
}
STDMETHODIMP CFlashActiveX::CopyTo(DWORD, const IID*, SNB, IStorage*) { return E_NOTIMPL; }
STDMETHODIMP CFlashActiveX::MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD) { return E_NOTIMPL; }
STDMETHODIMP CFlashActiveX::Commit(DWORD) { return E_NOTIMPL; }
STDMETHODIMP CFlashActiveX::Revert() { return E_NOTIMPL; }
STDMETHODIMP CFlashActiveX::EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** ppenum)
{
	if (ppenum != NULL) *ppenum = NULL;
	return E_NOTIMPL;
}
STDMETHODIMP CFlashActiveX::DestroyElement(const OLECHAR*) { return E_NOTIMPL; }
STDMETHODIMP CFlashActiveX::RenameElement(const OLECHAR*, const OLECHAR*) { return E_NOTIMPL; }
STDMETHODIMP CFlashActiveX::SetElementTimes(const OLECHAR*, const FILETIME*, const FILETIME*, const FILETIME*)
{
	return E_NOTIMPL;
}
// The only storage call that reports success, so marking the storage with the control's class does
// not count as an error.
STDMETHODIMP CFlashActiveX::SetClass(REFCLSID) { return S_OK; }
STDMETHODIMP CFlashActiveX::SetStateBits(DWORD, DWORD) { return E_NOTIMPL; }
STDMETHODIMP CFlashActiveX::Stat(STATSTG*, DWORD) { return E_NOTIMPL; }
