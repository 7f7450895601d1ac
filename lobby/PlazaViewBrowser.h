// The two page views of the plaza view: CPlazaBrowser, the system's web browser control in an
// HTML view, and CPlazaWebView, the WebView2 browser control, started asynchronously through
// its loader library from the program's folder, which falls back (once) by posting
// WM_WEBVIEW_FALLBACK to its parent when any step of its start fails.
#pragma once
#include "stdafx.h"
#include <afxhtml.h>
#include <WebView2Interfaces.h>
#include <WebView2Loader.h>
#include <memory>

// Posted by the WebView2 view to its parent when it gives up; wParam the failing HRESULT.
#define WM_WEBVIEW_FALLBACK (WM_USER + 929)   // 1953

// The IE view: a page's request to close the top-level browser window is refused, and no
// error box of a page's script is shown.
class CPlazaBrowser : public CHtmlView
{
public:
	CPlazaBrowser();
	virtual ~CPlazaBrowser();

	// CWnd::Create with the arguments, then the browser over the client area (id
	// AFX_IDW_PANE_FIRST), made silent. FALSE, with the window destroyed, when the browser
	// cannot be made.
	virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
		const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL);

	virtual void OnWindowClosing(BOOL bIsChildWindow, BOOL* pbCancel);

protected:
	// The window class keeps no background brush (the browser covers the window).
	virtual void PreSubclassWindow();
};

// Opens an address outside the program (the system's default browser); replaceable by tests.
typedef void (*PFN_OPEN_EXTERNAL)(LPCWSTR pszAddress);

class CPlazaWebView : public CWnd
{
public:
	CPlazaWebView();
	virtual ~CPlazaWebView();

	// Creates the window (child of pParent with the id) and starts the browser control; FALSE
	// when the window cannot be made or the start fails at once (the window is destroyed
	// again). The rest of the start runs in the loader's completions on this thread.
	BOOL CreateWebView(CWnd* pParent, UINT nID);

	// Shown at once when the web view exists, else kept and shown when it is ready.
	VOID Navigate(LPCTSTR pszAddress);
	VOID GoBack();
	VOID GoForward();
	VOID Reload();
	VOID Stop();
	VOID SetVisible(BOOL bVisible);
	VOID UpdateBounds();

	bool IsFallenBack() const { return m_cbFallenBack != 0; }
	bool HasWebView() const { return m_pWebView != NULL; }

	// Whether a runtime is there: its version text (non-empty) goes to pVersion when asked for.
	static bool IsWebView2Available(CString* pVersion);

	// How a requested new window is opened (http and https addresses only); ShellExecute
	// "open" with SW_SHOWNORMAL unless a test replaced it.
	static PFN_OPEN_EXTERNAL s_pfnOpenExternal;

protected:
	// Answers of the loader's completions.
	HRESULT OnEnvironmentCreated(HRESULT hResult, ICoreWebView2Environment* pEnvironment);
	HRESULT OnControllerCreated(HRESULT hResult, ICoreWebView2Controller* pController);
	HRESULT OnNewWindowRequested(ICoreWebView2NewWindowRequestedEventArgs* pArgs);
	// Gives up, once: the debug line, the controller closed, both pointers released, the
	// window hidden and WM_WEBVIEW_FALLBACK posted to the parent.
	VOID FallBack(LPCSTR pszStep, HRESULT hResult);
	VOID ReleaseWebView();

	afx_msg void OnSize(UINT nType, int cx, int cy);
	afx_msg void OnSetFocus(CWnd* pOldWnd);
	afx_msg void OnDestroy();
	DECLARE_MESSAGE_MAP()

	CString m_strAddress;             // the address to show
	BYTE m_cbFallenBack;              // 1 once the fallback ran or the start failed
	BYTE m_cbVisible;                 // the visibility asked for
	ICoreWebView2Controller* m_pController;
	ICoreWebView2* m_pWebView;
	std::unique_ptr<CWebView2Loader> m_pLoader;
	// Set while the window lives: a completion that comes after the window is gone finds it
	// cleared (the completion handlers hold this, not the object).
	std::shared_ptr<CPlazaWebView*> m_pAlive;
};
