// CWebPublicize: a pane that hosts one web browser. While a page loads, or after an error, the
// browser is shrunk to nothing and the pane draws its own view (by default a loading animation);
// a complete page shows the browser at GetWebBrowserRect. Derived panes draw their own status
// pictures and place the browser through the three virtual hooks.
//
// Only http and https addresses are navigated to: any other address, given to Navigate or met by
// the browser (a link, a redirection), puts the pane into the error status and loads nothing.
#pragma once
#include "CommonsDefs.h"
#include "WebBrowser.h"

// Browser status.
#define BROWSER_STATUS_LOAD     0
#define BROWSER_STATUS_ERROR    1
#define BROWSER_STATUS_FINISH   2

// The hosted browser's control id and the animation timer.
#define IDC_WEB_BROWSER         100
#define IDI_WEB_LOADING         100
#define WEB_LOADING_STEPS       20

class COMMONS_CLASS CWebPublicize : public CWnd
{
public:
	CWebPublicize();
	virtual ~CWebPublicize();

	// Creates the browser on first use (a visible child, id 100, empty rectangle, silent: no
	// script error dialogs) and navigates to the address. An address that is no http/https
	// address, or a browser that cannot be created, gives the error status.
	VOID Navigate(LPCTSTR pszURL);
	VOID Navigate(LPCTSTR pszURL, VARIANT* pFlags, VARIANT* pTargetFrameName, VARIANT* pPostData,
		VARIANT* pHeaders);
	// The error status without navigating (for an address its caller could not form).
	VOID SetNavigateError();

	BYTE GetBrowserStatus() const { return m_cbStatus; }
	CWebBrowser* GetWebBrowser() { return &m_WebBrowser; }
	WORD GetAnimationStep() const { return m_wIndex; }

protected:
	// Called whenever the status is set: 0 starts timer 100 (50 ms a step), 1 and 2 stop it.
	virtual VOID OnBrowserStatus(BYTE cbStatus);
	// Where a complete page goes: the client rectangle.
	virtual VOID GetWebBrowserRect(CRect& rcWebBrowser);
	// The pane behind the browser: the loading animation (the status is not looked at).
	virtual VOID DrawPublicizeView(CDC* pDC, INT nWidth, INT nHeight, BYTE cbStatus);

	// The browser's events (control 100).
	afx_msg void OnBeforeNavigate2Web(LPDISPATCH pDisp, VARIANT* pURL, VARIANT* pFlags, VARIANT* pTargetFrameName,
		VARIANT* pPostData, VARIANT* pHeaders, BOOL* pbCancel);
	afx_msg void OnNavigateErrorWeb(LPDISPATCH pDisp, VARIANT* pURL, VARIANT* pFrame, VARIANT* pStatusCode,
		BOOL* pbCancel);
	afx_msg void OnDocumentCompleteWeb(LPDISPATCH pDisp, VARIANT* pURL);

	afx_msg void OnPaint();
	afx_msg void OnSize(UINT nType, int cx, int cy);
	afx_msg void OnTimer(UINT_PTR nIDEvent);
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);

	DECLARE_MESSAGE_MAP()
	DECLARE_EVENTSINK_MAP()

	CWebBrowser m_WebBrowser;
	WORD m_wIndex;
	BYTE m_cbStatus;

private:
	VOID SetBrowserStatus(BYTE cbStatus);
	// The browser shrunk to nothing at (0, 0), when its window exists.
	VOID HideBrowser();
	bool CreateBrowser();

	CWebPublicize(const CWebPublicize&) = delete;
	CWebPublicize& operator=(const CWebPublicize&) = delete;
};
