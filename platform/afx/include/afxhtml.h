// CHtmlView: a window that hosts the system's web browser control over its whole client area.
//
// Create makes the window and, as its child with the id AFX_IDW_PANE_FIRST, the browser
// control (through the control containment of afxocc.h, so the site that the application's
// COccManager makes is the browser's client site); the browser's IWebBrowser2 is kept in
// m_pBrowserApp. The browser follows the view's size. The browser's events reach the view's
// event sink map (ON_EVENT with AFX_IDW_PANE_FIRST); the view's own map answers WindowClosing,
// NavigateComplete2 and DocumentComplete through the virtual handlers below, so that a derived
// class overrides the handler, not the map.
//
// Every operation of a view without a browser does nothing (the getters answer empty).
#pragma once
#include "afxocc.h"
#include <exdisp.h>

class AFX_API CHtmlView : public CWnd
{
public:
	CHtmlView();
	virtual ~CHtmlView();

	// CWnd::Create with the arguments, then the browser over the client area. FALSE, with the
	// window destroyed again, when the browser cannot be made or gives no IWebBrowser2.
	virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
		const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL);

	// IWebBrowser2::Navigate with the address, the navigation flags (navOpenInNewWindow, ...),
	// an optional target frame, extra headers and POST data (sent as a byte array).
	void Navigate(LPCTSTR lpszURL, DWORD dwFlags = 0, LPCTSTR lpszTargetFrameName = NULL,
		LPCTSTR lpszHeaders = NULL, LPVOID lpvPostData = NULL, DWORD dwPostDataLen = 0);
	void GoBack();
	void GoForward();
	void GoHome();
	void Stop();
	void Refresh();
	void SetSilent(BOOL bSilent);
	BOOL GetSilent() const;
	// The address of the page shown ("" without a browser).
	CString GetLocationURL() const;
	// The browser's busy state (FALSE without a browser).
	BOOL GetBusy() const;

	IWebBrowser2* GetBrowser() const { return m_pBrowserApp; }

	// Browser events. The defaults do nothing, so a page's window.close() closes the browser
	// unless a derived class sets *pbCancel.
	virtual void OnWindowClosing(BOOL bIsChildWindow, BOOL* pbCancel);
	virtual void OnNavigateComplete2(LPCTSTR lpszURL);
	virtual void OnDocumentComplete(LPCTSTR lpszURL);

	CWnd m_wndBrowser;               // the browser control's window
	IWebBrowser2* m_pBrowserApp;     // its automation interface (one reference), or NULL

protected:
	// Creates the browser control as a child over the client area and takes its IWebBrowser2;
	// FALSE when either fails (nothing kept).
	BOOL CreateBrowser(DWORD dwStyle = WS_CHILD | WS_VISIBLE);
	// Releases the interface and closes the control.
	void ReleaseBrowser();

	afx_msg void OnSize(UINT nType, int cx, int cy);
	afx_msg void OnDestroy();

	// Event sink entries of the browser (AFX_IDW_PANE_FIRST).
	void WindowClosing(BOOL bIsChildWindow, BOOL* pbCancel);
	void NavigateComplete2(LPDISPATCH pDisp, VARIANT* pvarURL);
	void DocumentComplete(LPDISPATCH pDisp, VARIANT* pvarURL);

	DECLARE_MESSAGE_MAP()
	DECLARE_EVENTSINK_MAP()

private:
	CHtmlView(const CHtmlView&) = delete;
	CHtmlView& operator=(const CHtmlView&) = delete;
};
