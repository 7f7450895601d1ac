// CWebBrowser: the window of the system's WebBrowser control, hosted through the class layer's
// control containment. Each method and property calls the control's dispatch member of the same
// name with the dispatch ids of the control's published automation interface; a failing call
// throws as CWnd::InvokeHelper does. Navigate and Navigate2 go only to http and https addresses:
// any other address is not passed to the control.
#pragma once
#include "CommonsDefs.h"
#include <afxdisp.h>
#include <afxocc.h>

// Dispatch ids of the control's automation interface.
#define DISPID_WEB_GOBACK               100
#define DISPID_WEB_GOFORWARD            101
#define DISPID_WEB_GOHOME               102
#define DISPID_WEB_GOSEARCH             103
#define DISPID_WEB_NAVIGATE             104
#define DISPID_WEB_REFRESH2             105
#define DISPID_WEB_STOP                 106
#define DISPID_WEB_QUIT                 300
#define DISPID_WEB_CLIENTTOWINDOW       301
#define DISPID_WEB_PUTPROPERTY          302
#define DISPID_WEB_GETPROPERTY          303
#define DISPID_WEB_NAVIGATE2            500
#define DISPID_WEB_QUERYSTATUSWB        501
#define DISPID_WEB_EXECWB               502
#define DISPID_WEB_SHOWBROWSERBAR       503
#define DISPID_WEB_SILENT               551

// Events of the control's event interface that the panes answer.
#define DISPID_WEB_BEFORENAVIGATE2      250
#define DISPID_WEB_DOCUMENTCOMPLETE     259
#define DISPID_WEB_NAVIGATEERROR        271

// {8856F961-340A-11D0-A96B-00C04FD705A2}
static const CLSID CLSID_WebBrowserControl =
	{ 0x8856f961, 0x340a, 0x11d0, { 0xa9, 0x6b, 0x00, 0xc0, 0x4f, 0xd7, 0x05, 0xa2 } };

class COMMONS_CLASS CWebBrowser : public CWnd
{
public:
	CWebBrowser() {}
	virtual ~CWebBrowser() {}

	const CLSID& GetClsid() { return CLSID_WebBrowserControl; }

	// Creates the control's window as a child (the class name is not used).
	virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
		CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL);
	BOOL Create(LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
		CFile* pPersist = NULL, BOOL bStorage = FALSE, BSTR bstrLicKey = NULL);

	void GoBack();
	void GoForward();
	void GoHome();
	void GoSearch();
	// Does nothing for an address that is no http/https address.
	void Navigate(LPCTSTR URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData, VARIANT* Headers);
	void Refresh();
	void Refresh2(VARIANT* Level);
	void Stop();
	void Quit();
	void ClientToWindow(long* pcx, long* pcy);
	void PutProperty(LPCTSTR Property, const VARIANT& vtValue);
	VARIANT GetProperty(LPCTSTR Property);
	// Does nothing unless the URL is a text holding an http/https address.
	void Navigate2(VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData, VARIANT* Headers);
	long QueryStatusWB(long cmdID);
	void ExecWB(long cmdID, long cmdexecopt, VARIANT* pvaIn, VARIANT* pvaOut);
	void ShowBrowserBar(VARIANT* pvaClsid, VARIANT* pvarShow, VARIANT* pvarSize);

	LPDISPATCH get_Application();
	LPDISPATCH get_Parent();
	LPDISPATCH get_Container();
	LPDISPATCH get_Document();
	BOOL get_TopLevelContainer();
	CString get_Type();
	long get_Left();
	void put_Left(long newValue);
	long get_Top();
	void put_Top(long newValue);
	long get_Width();
	void put_Width(long newValue);
	long get_Height();
	void put_Height(long newValue);
	CString get_LocationName();
	CString get_LocationURL();
	BOOL get_Busy();
	CString get_Name();
	long get_HWND();
	CString get_FullName();
	CString get_Path();
	BOOL get_Visible();
	void put_Visible(BOOL newValue);
	BOOL get_StatusBar();
	void put_StatusBar(BOOL newValue);
	CString get_StatusText();
	void put_StatusText(LPCTSTR newValue);
	long get_ToolBar();
	void put_ToolBar(long newValue);
	BOOL get_MenuBar();
	void put_MenuBar(BOOL newValue);
	BOOL get_FullScreen();
	void put_FullScreen(BOOL newValue);
	long get_ReadyState();
	BOOL get_Offline();
	void put_Offline(BOOL newValue);
	BOOL get_Silent();
	void put_Silent(BOOL newValue);
	BOOL get_RegisterAsBrowser();
	void put_RegisterAsBrowser(BOOL newValue);
	BOOL get_RegisterAsDropTarget();
	void put_RegisterAsDropTarget(BOOL newValue);
	BOOL get_TheaterMode();
	void put_TheaterMode(BOOL newValue);
	BOOL get_AddressBar();
	void put_AddressBar(BOOL newValue);
	BOOL get_Resizable();
	void put_Resizable(BOOL newValue);

private:
	CWebBrowser(const CWebBrowser&) = delete;
	CWebBrowser& operator=(const CWebBrowser&) = delete;
};
