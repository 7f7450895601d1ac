// CHtmlView: the web browser control as the only child of a window.
#include "afxhtml.h"
#include <exdispid.h>

namespace {

const CLSID kClsidWebBrowser =
	{ 0x8856f961, 0x340a, 0x11d0, { 0xa9, 0x6b, 0x00, 0xc0, 0x4f, 0xd7, 0x05, 0xa2 } };

// The text of an address argument of a browser event (a BSTR, by value or by reference).
CString UrlOf(const VARIANT* pvarURL)
{
	if (pvarURL == NULL)
		return CString();
	if (V_VT(pvarURL) == VT_BSTR)
		return CString(V_BSTR(pvarURL));
	if (V_VT(pvarURL) == (VT_BSTR | VT_BYREF) && V_BSTRREF(pvarURL) != NULL)
		return CString(*V_BSTRREF(pvarURL));
	if (V_VT(pvarURL) == (VT_VARIANT | VT_BYREF) && V_VARIANTREF(pvarURL) != NULL)
		return UrlOf(V_VARIANTREF(pvarURL));
	return CString();
}

// An optional argument of the browser's calls: a BSTR variant, or VT_EMPTY for none.
struct CArgText
{
	VARIANT var;
	// With NULL the variant stays VT_EMPTY, which tells the browser that the argument was left
	// out; an empty string is passed on as a real, empty BSTR.
	explicit CArgText(LPCTSTR psz)
	{
		::VariantInit(&var);
		if (psz != NULL)
		{
			V_VT(&var) = VT_BSTR;
			V_BSTR(&var) = ::SysAllocString(psz);
		}
	}
	// Frees the string, so the object must outlive the browser call that uses var.
	~CArgText() { ::VariantClear(&var); }
};

} // namespace

BEGIN_MESSAGE_MAP(CHtmlView, CWnd)
	ON_WM_SIZE()
	ON_WM_DESTROY()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CHtmlView, CWnd)
	ON_EVENT(CHtmlView, AFX_IDW_PANE_FIRST, DISPID_WINDOWCLOSING, WindowClosing,
		VTS_BOOL VTS_PBOOL)
	ON_EVENT(CHtmlView, AFX_IDW_PANE_FIRST, DISPID_NAVIGATECOMPLETE2, NavigateComplete2,
		VTS_DISPATCH VTS_PVARIANT)
	ON_EVENT(CHtmlView, AFX_IDW_PANE_FIRST, DISPID_DOCUMENTCOMPLETE, DocumentComplete,
		VTS_DISPATCH VTS_PVARIANT)
END_EVENTSINK_MAP()

CHtmlView::CHtmlView() : m_pBrowserApp(NULL)
{
}

// Covers a view whose OnDestroy never ran; after OnDestroy this finds nothing left to do.
CHtmlView::~CHtmlView()
{
	ReleaseBrowser();
}

// The window and its browser succeed or fail together: without a browser the new window is
// destroyed again.
BOOL CHtmlView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
	const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
	if (!CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext))
		return FALSE;
	if (!CreateBrowser())
	{
		DestroyWindow();
		return FALSE;
	}
	return TRUE;
}

// Needs an existing window and no browser yet, so a second call returns FALSE and leaves the first
// browser alone.
BOOL CHtmlView::CreateBrowser(DWORD dwStyle)
{
	if (m_hWnd == NULL || m_pBrowserApp != NULL)
		return FALSE;
	CRect rcClient;
	GetClientRect(&rcClient);
	// The control id must equal the one in the event sink map, since events are matched by it;
	// with another id the handlers would not be reached.
	if (!m_wndBrowser.CreateControl(kClsidWebBrowser, NULL, dwStyle, rcClient, this,
			AFX_IDW_PANE_FIRST))
		return FALSE;
	IUnknown* pUnk = m_wndBrowser.GetControlUnknown();
	IWebBrowser2* pBrowser = NULL;
	if (pUnk == NULL ||
		FAILED(pUnk->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&pBrowser))) ||
		pBrowser == NULL)
	{
		// A control without IWebBrowser2 is of no use here, so its window is removed before
		// failing.
		m_wndBrowser.DestroyWindow();
		return FALSE;
	}
	// Keeps the reference from QueryInterface; ReleaseBrowser gives it back.
	m_pBrowserApp = pBrowser;
	return TRUE;
}

// May be called repeatedly: both the pointer and the window are tested first.
void CHtmlView::ReleaseBrowser()
{
	if (m_pBrowserApp != NULL)
	{
		IWebBrowser2* pBrowser = m_pBrowserApp;
		// Cleared before Release, so a call that comes back into the view during it finds no
		// browser.
		m_pBrowserApp = NULL;
		pBrowser->Release();
	}
	if (m_wndBrowser.m_hWnd != NULL)
		m_wndBrowser.DestroyWindow();
}

void CHtmlView::OnSize(UINT nType, int cx, int cy)
{
	CWnd::OnSize(nType, cx, cy);
	// WM_SIZE also arrives while the view's own window is being created, before there is a browser
	// to move.
	if (m_wndBrowser.m_hWnd != NULL)
		m_wndBrowser.MoveWindow(0, 0, cx, cy);
}

void CHtmlView::OnDestroy()
{
	// The browser goes before the base class handles the message, while the view's window still
	// exists.
	ReleaseBrowser();
	CWnd::OnDestroy();
}

// Packs the arguments as variants, calls the browser and frees them afterwards. Without a browser
// or an address nothing happens. The return does not mean the page has loaded; OnDocumentComplete
// tells that.
void CHtmlView::Navigate(LPCTSTR lpszURL, DWORD dwFlags, LPCTSTR lpszTargetFrameName,
	LPCTSTR lpszHeaders, LPVOID lpvPostData, DWORD dwPostDataLen)
{
	if (m_pBrowserApp == NULL || lpszURL == NULL)
		return;
	BSTR bstrURL = ::SysAllocString(lpszURL);
	if (bstrURL == NULL)
		return;
	VARIANT varFlags;
	::VariantInit(&varFlags);
	V_VT(&varFlags) = VT_I4;
	V_I4(&varFlags) = (LONG)dwFlags;
	CArgText target(lpszTargetFrameName);
	CArgText headers(lpszHeaders);
	VARIANT varPost;
	::VariantInit(&varPost);
	// The body travels as a byte array. A null pointer or zero length leaves varPost at VT_EMPTY,
	// so no body is sent.
	if (lpvPostData != NULL && dwPostDataLen != 0)
	{
		SAFEARRAY* psa = ::SafeArrayCreateVector(VT_UI1, 0, dwPostDataLen);
		void* pData = NULL;
		if (psa != NULL && SUCCEEDED(::SafeArrayAccessData(psa, &pData)))
		{
			// The array must be unlocked after the copy, because a locked one cannot be destroyed
			// by the VariantClear at the end.
			memcpy(pData, lpvPostData, dwPostDataLen);
			::SafeArrayUnaccessData(psa);
			V_VT(&varPost) = VT_ARRAY | VT_UI1;
			V_ARRAY(&varPost) = psa;
		}
		else if (psa != NULL)
			::SafeArrayDestroy(psa);
	}
	m_pBrowserApp->Navigate(bstrURL, &varFlags, &target.var, &varPost, &headers.var);
	::VariantClear(&varPost);
	::SysFreeString(bstrURL);
}

void CHtmlView::GoBack()
{
	if (m_pBrowserApp != NULL)
		m_pBrowserApp->GoBack();
}

void CHtmlView::GoForward()
{
	if (m_pBrowserApp != NULL)
		m_pBrowserApp->GoForward();
}

void CHtmlView::GoHome()
{
	if (m_pBrowserApp != NULL)
		m_pBrowserApp->GoHome();
}

void CHtmlView::Stop()
{
	if (m_pBrowserApp != NULL)
		m_pBrowserApp->Stop();
}

void CHtmlView::Refresh()
{
	if (m_pBrowserApp != NULL)
		m_pBrowserApp->Refresh();
}

void CHtmlView::SetSilent(BOOL bSilent)
{
	// VARIANT_TRUE is -1 while TRUE is 1, so the value is translated, not cast.
	if (m_pBrowserApp != NULL)
		m_pBrowserApp->put_Silent(bSilent ? VARIANT_TRUE : VARIANT_FALSE);
}

// FALSE also stands for a missing browser or a failed call.
BOOL CHtmlView::GetSilent() const
{
	VARIANT_BOOL b = VARIANT_FALSE;
	if (m_pBrowserApp == NULL || FAILED(m_pBrowserApp->get_Silent(&b)))
		return FALSE;
	return b != VARIANT_FALSE;
}

CString CHtmlView::GetLocationURL() const
{
	BSTR bstr = NULL;
	if (m_pBrowserApp == NULL || FAILED(m_pBrowserApp->get_LocationURL(&bstr)))
		return CString();
	// The browser hands over the BSTR, so its text is copied before it is freed.
	CString str(bstr != NULL ? bstr : L"");
	::SysFreeString(bstr);
	return str;
}

BOOL CHtmlView::GetBusy() const
{
	VARIANT_BOOL b = VARIANT_FALSE;
	if (m_pBrowserApp == NULL || FAILED(m_pBrowserApp->get_Busy(&b)))
		return FALSE;
	return b != VARIANT_FALSE;
}

// The three hooks do nothing by default; a derived class overrides the ones it wants. The event
// handlers below call them with the arguments already unpacked.
void CHtmlView::OnWindowClosing(BOOL, BOOL*)
{
}

void CHtmlView::OnNavigateComplete2(LPCTSTR)
{
}

void CHtmlView::OnDocumentComplete(LPCTSTR)
{
}

void CHtmlView::WindowClosing(BOOL bIsChildWindow, BOOL* pbCancel)
{
	// Without a place for the answer the hook is not called.
	if (pbCancel != NULL)
		OnWindowClosing(bIsChildWindow, pbCancel);
}

void CHtmlView::NavigateComplete2(LPDISPATCH, VARIANT* pvarURL)
{
	OnNavigateComplete2(UrlOf(pvarURL));
}

// The browser raises this for frames as well as for the whole page, so a page with two frames can
// call the hook several times. The dispatch pointer that would tell them apart is not passed on.
void CHtmlView::DocumentComplete(LPDISPATCH, VARIANT* pvarURL)
{
	OnDocumentComplete(UrlOf(pvarURL));
}
