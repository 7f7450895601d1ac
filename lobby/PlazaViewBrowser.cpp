// The plaza view's two page views.
#include "WebAddress.h"   // first: it brings Winsock 2 before the Windows headers
#include "PlazaViewBrowser.h"
#include <WebView2Callback.h>
#include <shellapi.h>
#include <shlobj.h>
#include <stdio.h>

// ---------------------------------------------------------------------------------------------
// CPlazaBrowser

CPlazaBrowser::CPlazaBrowser()
{
}

CPlazaBrowser::~CPlazaBrowser()
{
}

// Works in two stages, the window and then the browser control in it. If the second fails the
// window is destroyed, so FALSE leaves no empty window behind.
BOOL CPlazaBrowser::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
	const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext)
{
	if (!CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext))
		return FALSE;
	if (!CreateBrowser(WS_CHILD | WS_VISIBLE))
	{
		DestroyWindow();
		return FALSE;
	}
	SetSilent(TRUE);
	return TRUE;
}

void CPlazaBrowser::OnWindowClosing(BOOL bIsChildWindow, BOOL* pbCancel)
{
	// A page's script may not close the plaza's browser.
	if (!bIsChildWindow)
		*pbCancel = TRUE;
}

// Removes the background brush so that default erasing paints nothing. The brush belongs to the
// window class, so other windows of that class are affected too.
void CPlazaBrowser::PreSubclassWindow()
{
	CHtmlView::PreSubclassWindow();
	::SetClassLongPtr(m_hWnd, GCLP_HBRBACKGROUND, 0);
}

// ---------------------------------------------------------------------------------------------
// CPlazaWebView

namespace {

void OpenWithShell(LPCWSTR pszAddress)
{
	::ShellExecute(NULL, L"open", pszAddress, NULL, NULL, SW_SHOWNORMAL);
}

} // namespace

// Shared by all views and replaceable; with NULL, requested addresses open nowhere.
PFN_OPEN_EXTERNAL CPlazaWebView::s_pfnOpenExternal = OpenWithShell;

BEGIN_MESSAGE_MAP(CPlazaWebView, CWnd)
	ON_WM_SIZE()
	ON_WM_SETFOCUS()
	ON_WM_DESTROY()
END_MESSAGE_MAP()

CPlazaWebView::CPlazaWebView()
	: m_cbFallenBack(0), m_cbVisible(1), m_pController(NULL), m_pWebView(NULL)
{
}

// The shared pointer is cleared first, so a callback that arrives during teardown finds no view.
// DestroyWindow then runs OnDestroy, whose second release finds only NULL pointers.
CPlazaWebView::~CPlazaWebView()
{
	if (m_pAlive)
		*m_pAlive = NULL;
	ReleaseWebView();
	if (m_hWnd != NULL)
		DestroyWindow();
}

// Asks only for an installed runtime's version; creating a view can still fail later. pVersion is
// written only on success.
bool CPlazaWebView::IsWebView2Available(CString* pVersion)
{
	CWebView2Loader loader;
	std::wstring version;
	if (FAILED(loader.GetAvailableBrowserVersion(&version)) || version.empty())
		return false;
	if (pVersion != NULL)
		*pVersion = version.c_str();
	return true;
}

// TRUE means only that creation has started. The page exists after two callbacks, environment and
// then controller; a failure in either reaches the parent as WM_WEBVIEW_FALLBACK, while an
// immediate failure is told by FALSE alone.
BOOL CPlazaWebView::CreateWebView(CWnd* pParent, UINT nID)
{
	LPCTSTR pszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW),
		(HBRUSH)::GetStockObject(WHITE_BRUSH));
	if (!CreateEx(0, pszClass, NULL, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0),
			pParent, nID))
		return FALSE;
	// Callbacks hold weak references to this cell, not to the view. They give up when the cell has
	// expired (window destroyed) or holds NULL (teardown under way), so a late completion never
	// touches a dead object.
	m_pAlive = std::make_shared<CPlazaWebView*>(this);

	// The user data folder under the player's local application data; the runtime's default
	// when that folder cannot be found.
	WCHAR szAppData[MAX_PATH] = L"";
	CString strDataFolder;
	if (SUCCEEDED(::SHGetFolderPath(NULL, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, NULL, 0,
			szAppData)))
		strDataFolder.Format(L"%s\\VorloLobby\\WebView2", szAppData);

	std::weak_ptr<CPlazaWebView*> alive = m_pAlive;
	ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* pHandler =
		CWebView2EnvironmentCompleted::Create([alive](HRESULT hr, ICoreWebView2Environment* p) {
			std::shared_ptr<CPlazaWebView*> pAlive = alive.lock();
			if (!pAlive || *pAlive == NULL)
				return S_OK;
			return (*pAlive)->OnEnvironmentCreated(hr, p);
		});
	m_pLoader.reset(new CWebView2Loader());
	HRESULT hr = pHandler != NULL ? m_pLoader->CreateEnvironment(
		strDataFolder.IsEmpty() ? NULL : (LPCTSTR)strDataFolder, pHandler) : E_OUTOFMEMORY;
	// Drops only this function's reference; the browser keeps its own for as long as it needs the
	// handler.
	if (pHandler != NULL)
		pHandler->Release();
	if (FAILED(hr))
	{
		m_cbFallenBack = 1;
		DestroyWindow();
		return FALSE;
	}
	return TRUE;
}

HRESULT CPlazaWebView::OnEnvironmentCreated(HRESULT hResult, ICoreWebView2Environment* pEnvironment)
{
	if (m_hWnd == NULL || !::IsWindow(m_hWnd))
		return S_OK;
	if (FAILED(hResult) || pEnvironment == NULL)
	{
		// A success code without an environment is reported as E_FAIL, so the fallback never
		// carries a success code.
		FallBack("CreateEnvironment", FAILED(hResult) ? hResult : E_FAIL);
		return S_OK;
	}
	std::weak_ptr<CPlazaWebView*> alive = m_pAlive;
	ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* pHandler =
		CWebView2ControllerCompleted::Create([alive](HRESULT hr, ICoreWebView2Controller* p) {
			std::shared_ptr<CPlazaWebView*> pAlive = alive.lock();
			if (!pAlive || *pAlive == NULL)
			{
				// The view is gone: the controller is not kept.
				if (p != NULL)
					p->Close();
				return S_OK;
			}
			return (*pAlive)->OnControllerCreated(hr, p);
		});
	HRESULT hr = pHandler != NULL ? pEnvironment->CreateCoreWebView2Controller(m_hWnd, pHandler)
		: E_OUTOFMEMORY;
	if (pHandler != NULL)
		pHandler->Release();
	if (FAILED(hr))
		FallBack("CreateController", hr);
	return S_OK;
}

HRESULT CPlazaWebView::OnControllerCreated(HRESULT hResult, ICoreWebView2Controller* pController)
{
	if (m_hWnd == NULL || !::IsWindow(m_hWnd))
	{
		// Without a window nobody would own the controller, so it is closed here.
		if (pController != NULL)
			pController->Close();
		return S_OK;
	}
	if (m_cbFallenBack != 0)
		return S_OK;
	if (FAILED(hResult) || pController == NULL)
	{
		FallBack("CreateController", FAILED(hResult) ? hResult : E_FAIL);
		return S_OK;
	}
	ICoreWebView2* pWebView = NULL;
	HRESULT hr = pController->get_CoreWebView2(&pWebView);
	if (FAILED(hr) || pWebView == NULL)
	{
		pController->Close();
		FallBack("get_CoreWebView2", FAILED(hr) ? hr : E_NOINTERFACE);
		return S_OK;
	}
	// The controller is only lent to the callback and needs a reference of its own;
	// get_CoreWebView2 already returned a counted one. ReleaseWebView gives back one of each.
	pController->AddRef();
	m_pController = pController;
	m_pWebView = pWebView;

	ICoreWebView2Settings* pSettings = NULL;
	if (SUCCEEDED(m_pWebView->get_Settings(&pSettings)) && pSettings != NULL)
	{
		pSettings->put_AreDefaultContextMenusEnabled(FALSE);
		pSettings->put_IsStatusBarEnabled(FALSE);
		pSettings->put_IsZoomControlEnabled(FALSE);
		pSettings->put_AreDevToolsEnabled(FALSE);
		pSettings->Release();
	}
	std::weak_ptr<CPlazaWebView*> alive = m_pAlive;
	ICoreWebView2NewWindowRequestedEventHandler* pHandler =
		CWebView2NewWindowRequested::Create([alive](ICoreWebView2*,
			ICoreWebView2NewWindowRequestedEventArgs* pArgs) {
			std::shared_ptr<CPlazaWebView*> pAlive = alive.lock();
			if (!pAlive || *pAlive == NULL)
			{
				// No window of the browser's own ever opens.
				if (pArgs != NULL)
					pArgs->put_Handled(TRUE);
				return S_OK;
			}
			return (*pAlive)->OnNewWindowRequested(pArgs);
		});
	if (pHandler != NULL)
	{
		EventRegistrationToken token;
		m_pWebView->add_NewWindowRequested(pHandler, &token);
		pHandler->Release();
	}
	// Catches up on what was asked before the controller existed: sizes, visibility and the last
	// address were stored or skipped until now.
	UpdateBounds();
	m_pController->put_IsVisible(m_cbVisible != 0);
	if (!m_strAddress.IsEmpty())
		m_pWebView->Navigate(m_strAddress);
	return S_OK;
}

// The request is marked handled even when no address can be read, so the browser opens no window
// itself. The address is freed after the call, so a replacement opener must copy it to keep it.
HRESULT CPlazaWebView::OnNewWindowRequested(ICoreWebView2NewWindowRequestedEventArgs* pArgs)
{
	if (pArgs == NULL)
		return E_POINTER;
	LPWSTR pszUri = NULL;
	if (SUCCEEDED(pArgs->get_Uri(&pszUri)) && pszUri != NULL)
	{
		// Only web addresses leave the program; any other scheme opens nowhere.
		if (IsWebAddress(pszUri) && s_pfnOpenExternal != NULL)
			s_pfnOpenExternal(pszUri);
		::CoTaskMemFree(pszUri);
	}
	pArgs->put_Handled(TRUE);
	return S_OK;
}

// Acts once; later failures return at the flag. The browser is released and the window hidden but
// not destroyed. The message is posted, not sent, so the parent reacts after the browser's
// callback has returned.
VOID CPlazaWebView::FallBack(LPCSTR pszStep, HRESULT hResult)
{
	if (m_cbFallenBack != 0)
		return;
	m_cbFallenBack = 1;
	char szLine[128];
	_snprintf(szLine, sizeof(szLine), "[PlazaWebView] %s failed, hr=0x%08X, fall back to IE\n",
		pszStep, (unsigned)hResult);
	// _snprintf writes no terminator when the text fills or exceeds the buffer.
	szLine[sizeof(szLine) - 1] = 0;
	::OutputDebugStringA(szLine);
	ReleaseWebView();
	if (m_hWnd != NULL && ::IsWindow(m_hWnd))
	{
		ShowWindow(SW_HIDE);
		HWND hParent = ::GetParent(m_hWnd);
		if (hParent != NULL && ::IsWindow(hParent))
			::PostMessage(hParent, WM_WEBVIEW_FALLBACK, (WPARAM)hResult, 0);
	}
}

// Close ends the browser itself, which releasing the reference alone need not do. Pointers are set
// to NULL, so repeated calls do nothing.
VOID CPlazaWebView::ReleaseWebView()
{
	if (m_pWebView != NULL)
	{
		m_pWebView->Release();
		m_pWebView = NULL;
	}
	if (m_pController != NULL)
	{
		m_pController->Close();
		m_pController->Release();
		m_pController = NULL;
	}
}

// The address is kept even before the browser exists, and OnControllerCreated opens it. NULL or an
// empty text clears the stored address but leaves the current page showing.
VOID CPlazaWebView::Navigate(LPCTSTR pszAddress)
{
	m_strAddress = pszAddress != NULL ? pszAddress : L"";
	if (m_pWebView != NULL && !m_strAddress.IsEmpty())
		m_pWebView->Navigate(m_strAddress);
}

// Unlike an address, this request is dropped when there is no browser yet; the same holds for
// GoForward, Reload and Stop.
VOID CPlazaWebView::GoBack()
{
	if (m_pWebView != NULL)
		m_pWebView->GoBack();
}

VOID CPlazaWebView::GoForward()
{
	if (m_pWebView != NULL)
		m_pWebView->GoForward();
}

VOID CPlazaWebView::Reload()
{
	if (m_pWebView != NULL)
		m_pWebView->Reload();
}

VOID CPlazaWebView::Stop()
{
	if (m_pWebView != NULL)
		m_pWebView->Stop();
}

VOID CPlazaWebView::SetVisible(BOOL bVisible)
{
	m_cbVisible = bVisible ? 1 : 0;
	if (m_pController != NULL)
		m_pController->put_IsVisible(bVisible);
}

// Sizes arriving before the controller exists are skipped; OnControllerCreated calls this again.
VOID CPlazaWebView::UpdateBounds()
{
	if (m_pController == NULL || m_hWnd == NULL)
		return;
	CRect rcClient;
	GetClientRect(&rcClient);
	m_pController->put_Bounds(rcClient);
}

void CPlazaWebView::OnSize(UINT nType, int cx, int cy)
{
	CWnd::OnSize(nType, cx, cy);
	UpdateBounds();
}

// Focus lands on the host window, so it is handed on for keys to reach the page.
void CPlazaWebView::OnSetFocus(CWnd* pOldWnd)
{
	CWnd::OnSetFocus(pOldWnd);
	if (m_pController != NULL)
		m_pController->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
}

// Callbacks are cut off first, then the controller is closed while its parent window still exists.
void CPlazaWebView::OnDestroy()
{
	if (m_pAlive)
		*m_pAlive = NULL;
	m_pAlive.reset();
	ReleaseWebView();
	CWnd::OnDestroy();
}
