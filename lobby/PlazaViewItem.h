// CPlazaViewItem: the view of the main frame's first tab, five browser buttons (back, forward,
// stop, refresh, home) above a web page. The page is shown by the WebView2 view when a runtime
// is there and its start succeeds, else (and for good after any failure of its start) by the
// system's browser control. Only http and https addresses are shown. The first plaza view
// constructed is the program's one (GetInstance).
#pragma once
#include "stdafx.h"
#include "PlazaViewBrowser.h"
#include <ComponentBase.h>
#include <EncircleFrame.h>
#include <SkinButton.h>

#define IDD_PLAZA_VIEW          149
#define IDC_PLAZA_IE_VIEW       100
#define IDC_PLAZA_WEB_VIEW      101
#define IDC_PLAZA_GO_BACK       1021
#define IDC_PLAZA_GO_FORWARD    1024
#define IDC_PLAZA_STOP          1005
#define IDC_PLAZA_HOME          1009
#define IDC_PLAZA_REFRESH       1008

class CPlazaViewItem : public CDialog, public IUnknownEx
{
public:
	CPlazaViewItem();
	virtual ~CPlazaViewItem();

	static CPlazaViewItem* GetInstance() { return m_pPlazaViewItem; }

	// Shows the address: false (nothing changed) for NULL and for an address that is not http
	// or https; else it becomes the current address and is shown by the view in use (the IE
	// view only when it has a window); true.
	bool WebBrowse(LPCTSTR pszURL);
	const CString& GetCurrentAddress() const { return m_strCurrentURL; }
	bool IsWebView2InUse() const { return m_cbWebView2 != 0; }
	CPlazaBrowser& GetBrowser() { return m_PlazaBrowser; }
	CPlazaWebView& GetWebView() { return m_PlazaWebView; }

	// IUnknownEx: only IUnknownEx is answered; Release deletes the object.
	virtual VOID Release() { delete this; }
	virtual VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer);

	virtual BOOL OnInitDialog();
	virtual BOOL PreTranslateMessage(MSG* pMsg);

protected:
	virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
	virtual void OnOK() {}
	virtual void OnCancel() {}

	VOID RectifyControl(INT nWidth, INT nHeight);
	// Creates the IE view when it has no window.
	VOID CreateBrowserView();

	afx_msg void OnSize(UINT nType, int cx, int cy);
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg void OnWindowPosChanged(WINDOWPOS* lpWndPos);
	afx_msg LRESULT OnWebViewFallback(WPARAM wParam, LPARAM lParam);
	DECLARE_MESSAGE_MAP()

	CString m_strCurrentURL;          // the last address asked for
	CSkinButton m_btGoBack;
	CSkinButton m_btGoForward;
	CSkinButton m_btStop;
	CSkinButton m_btRefresh;
	CSkinButton m_btHome;
	CToolTipCtrl m_ToolTipCtrl;
	CPlazaBrowser m_PlazaBrowser;     // the IE view
	CPlazaWebView m_PlazaWebView;     // the WebView2 view
	CEncircleBMP m_BrowserEncircle;   // the frame round the page
	BYTE m_cbInitialized;             // 1 once OnInitDialog has run
	BYTE m_cbWebView2;                // the WebView2 view is in use

	static CPlazaViewItem* m_pPlazaViewItem;
};
