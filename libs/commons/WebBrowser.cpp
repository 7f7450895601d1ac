// The WebBrowser control's window: thin dispatch calls.
#include "WebBrowser.h"
#include "WebAddress.h"

// Wraps the WebBrowser ActiveX control in a window class: Create makes the control, and the other
// methods each turn into one IDispatch call through MFC's InvokeHelper. A call names a dispatch
// id, a method, read or write flag, the result type with a pointer to receive it, and a type list
// for the arguments. The class keeps no state of its own here, so values come from the control at
// each call, and Create must succeed first. Navigate and Navigate2 pass on an address only if
// IsWebAddress accepts it. A failing dispatch call surfaces as an MFC exception.
BOOL CWebBrowser::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
	UINT nID, CCreateContext*)
{
	return CreateControl(GetClsid(), lpszWindowName, dwStyle, rect, pParentWnd, nID);
}

// Differs from the first overload in that the control can start from state saved in pPersist, with
// bStorage telling whether that is a storage or a stream, and can be given a licence key.
BOOL CWebBrowser::Create(LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
	CFile* pPersist, BOOL bStorage, BSTR bstrLicKey)
{
	return CreateControl(GetClsid(), lpszWindowName, dwStyle, rect, pParentWnd, nID, pPersist, bStorage,
		bstrLicKey);
}

void CWebBrowser::GoBack()
{
	// VT_EMPTY with a NULL result pointer tells InvokeHelper to expect no return value; a call
	// without arguments needs no type list.
	InvokeHelper(DISPID_WEB_GOBACK, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
}

void CWebBrowser::GoForward()
{
	InvokeHelper(DISPID_WEB_GOFORWARD, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
}

void CWebBrowser::GoHome()
{
	InvokeHelper(DISPID_WEB_GOHOME, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
}

void CWebBrowser::GoSearch()
{
	InvokeHelper(DISPID_WEB_GOSEARCH, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
}

void CWebBrowser::Navigate(LPCTSTR URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
	VARIANT* Headers)
{
	if (!IsWebAddress(URL)) return;
	// The VTS_ literals join into one type byte per argument. InvokeHelper reads its variable
	// arguments by this list and the compiler cannot check it, so order and types must match the
	// call exactly.
	static const BYTE parms[] = VTS_BSTR VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT;
	InvokeHelper(DISPID_WEB_NAVIGATE, DISPATCH_METHOD, VT_EMPTY, NULL, parms, URL, Flags, TargetFrameName,
		PostData, Headers);
}

void CWebBrowser::Refresh()
{
	InvokeHelper(DISPID_REFRESH, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
}

void CWebBrowser::Refresh2(VARIANT* Level)
{
	static const BYTE parms[] = VTS_PVARIANT;
	InvokeHelper(DISPID_WEB_REFRESH2, DISPATCH_METHOD, VT_EMPTY, NULL, parms, Level);
}

void CWebBrowser::Stop()
{
	InvokeHelper(DISPID_WEB_STOP, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
}

void CWebBrowser::Quit()
{
	InvokeHelper(DISPID_WEB_QUIT, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
}

void CWebBrowser::ClientToWindow(long* pcx, long* pcy)
{
	// VTS_PI4 passes addresses: the control converts both values in place, so they must be set
	// before the call.
	static const BYTE parms[] = VTS_PI4 VTS_PI4;
	InvokeHelper(DISPID_WEB_CLIENTTOWINDOW, DISPATCH_METHOD, VT_EMPTY, NULL, parms, pcx, pcy);
}

void CWebBrowser::PutProperty(LPCTSTR Property, const VARIANT& vtValue)
{
	// VTS_VARIANT takes a pointer to the VARIANT, hence the address below although the control
	// receives the argument by value.
	static const BYTE parms[] = VTS_BSTR VTS_VARIANT;
	InvokeHelper(DISPID_WEB_PUTPROPERTY, DISPATCH_METHOD, VT_EMPTY, NULL, parms, Property, &vtValue);
}

VARIANT CWebBrowser::GetProperty(LPCTSTR Property)
{
	VARIANT result;
	::VariantInit(&result);
	static const BYTE parms[] = VTS_BSTR;
	// The caller owns the returned VARIANT and must call VariantClear on it, as it may hold a
	// string or an interface.
	InvokeHelper(DISPID_WEB_GETPROPERTY, DISPATCH_METHOD, VT_VARIANT, &result, parms, Property);
	return result;
}

void CWebBrowser::Navigate2(VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName, VARIANT* PostData,
	VARIANT* Headers)
{
	// The type is tested before V_BSTR, which reads a union member that is valid for that type
	// alone. An address held by reference, VT_BSTR | VT_BYREF, is refused too.
	if (URL == NULL || V_VT(URL) != VT_BSTR || !IsWebAddress(V_BSTR(URL))) return;
	static const BYTE parms[] = VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT;
	InvokeHelper(DISPID_WEB_NAVIGATE2, DISPATCH_METHOD, VT_EMPTY, NULL, parms, URL, Flags, TargetFrameName,
		PostData, Headers);
}

long CWebBrowser::QueryStatusWB(long cmdID)
{
	// The answer is a set of OLECMDF bits, so test it with & and not for equality.
	long result = 0;
	static const BYTE parms[] = VTS_I4;
	InvokeHelper(DISPID_WEB_QUERYSTATUSWB, DISPATCH_METHOD, VT_I4, &result, parms, cmdID);
	return result;
}

void CWebBrowser::ExecWB(long cmdID, long cmdexecopt, VARIANT* pvaIn, VARIANT* pvaOut)
{
	// Both VARIANTs go by address; a command with a result writes it through pvaOut.
	static const BYTE parms[] = VTS_I4 VTS_I4 VTS_PVARIANT VTS_PVARIANT;
	InvokeHelper(DISPID_WEB_EXECWB, DISPATCH_METHOD, VT_EMPTY, NULL, parms, cmdID, cmdexecopt, pvaIn, pvaOut);
}

void CWebBrowser::ShowBrowserBar(VARIANT* pvaClsid, VARIANT* pvarShow, VARIANT* pvarSize)
{
	static const BYTE parms[] = VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT;
	InvokeHelper(DISPID_WEB_SHOWBROWSERBAR, DISPATCH_METHOD, VT_EMPTY, NULL, parms, pvaClsid, pvarShow, pvarSize);
}

LPDISPATCH CWebBrowser::get_Application()
{
	// The returned interface pointer carries a reference that the caller must Release, after a
	// test for NULL. The same holds for the parent, container and document getters.
	LPDISPATCH result = NULL;
	InvokeHelper(200, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, NULL);
	return result;
}

LPDISPATCH CWebBrowser::get_Parent()
{
	LPDISPATCH result = NULL;
	InvokeHelper(201, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, NULL);
	return result;
}

LPDISPATCH CWebBrowser::get_Container()
{
	LPDISPATCH result = NULL;
	InvokeHelper(202, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, NULL);
	return result;
}

LPDISPATCH CWebBrowser::get_Document()
{
	// The kind of object depends on what is loaded, so query it for the interface needed, such as
	// IHTMLDocument2, and allow for failure.
	LPDISPATCH result = NULL;
	InvokeHelper(203, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, NULL);
	return result;
}

BOOL CWebBrowser::get_TopLevelContainer()
{
	// InvokeHelper turns the control's VARIANT_BOOL, where true is -1, into a BOOL of 0 or 1.
	BOOL result = FALSE;
	InvokeHelper(204, DISPATCH_PROPERTYGET, VT_BOOL, &result, NULL);
	return result;
}

CString CWebBrowser::get_Type()
{
	// For VT_BSTR the result pointer must point to a CString: InvokeHelper copies the text into it
	// and frees the BSTR.
	CString result;
	InvokeHelper(205, DISPATCH_PROPERTYGET, VT_BSTR, &result, NULL);
	return result;
}

long CWebBrowser::get_Left()
{
	long result = 0;
	InvokeHelper(206, DISPATCH_PROPERTYGET, VT_I4, &result, NULL);
	return result;
}

void CWebBrowser::put_Left(long newValue)
{
	static const BYTE parms[] = VTS_I4;
	// The id is the same as in get_Left; the flag alone makes this a write, so the ids of a get
	// and put pair must stay equal.
	InvokeHelper(206, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, newValue);
}

long CWebBrowser::get_Top()
{
	long result = 0;
	InvokeHelper(207, DISPATCH_PROPERTYGET, VT_I4, &result, NULL);
	return result;
}

void CWebBrowser::put_Top(long newValue)
{
	static const BYTE parms[] = VTS_I4;
	InvokeHelper(207, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, newValue);
}

long CWebBrowser::get_Width()
{
	long result = 0;
	InvokeHelper(208, DISPATCH_PROPERTYGET, VT_I4, &result, NULL);
	return result;
}

void CWebBrowser::put_Width(long newValue)
{
	static const BYTE parms[] = VTS_I4;
	InvokeHelper(208, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, newValue);
}

long CWebBrowser::get_Height()
{
	long result = 0;
	InvokeHelper(209, DISPATCH_PROPERTYGET, VT_I4, &result, NULL);
	return result;
}

void CWebBrowser::put_Height(long newValue)
{
	static const BYTE parms[] = VTS_I4;
	InvokeHelper(209, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, newValue);
}

CString CWebBrowser::get_LocationName()
{
	CString result;
	InvokeHelper(210, DISPATCH_PROPERTYGET, VT_BSTR, &result, NULL);
	return result;
}

CString CWebBrowser::get_LocationURL()
{
	CString result;
	InvokeHelper(211, DISPATCH_PROPERTYGET, VT_BSTR, &result, NULL);
	return result;
}

BOOL CWebBrowser::get_Busy()
{
	BOOL result = FALSE;
	InvokeHelper(212, DISPATCH_PROPERTYGET, VT_BOOL, &result, NULL);
	return result;
}

CString CWebBrowser::get_Name()
{
	CString result;
	// DISPID_VALUE is the id of an object's default member, so the name is read as the default
	// property.
	InvokeHelper(DISPID_VALUE, DISPATCH_PROPERTYGET, VT_BSTR, &result, NULL);
	return result;
}

long CWebBrowser::get_HWND()
{
	long result = 0;
	InvokeHelper(DISPID_HWND, DISPATCH_PROPERTYGET, VT_I4, &result, NULL);
	return result;
}

CString CWebBrowser::get_FullName()
{
	CString result;
	InvokeHelper(400, DISPATCH_PROPERTYGET, VT_BSTR, &result, NULL);
	return result;
}

CString CWebBrowser::get_Path()
{
	CString result;
	InvokeHelper(401, DISPATCH_PROPERTYGET, VT_BSTR, &result, NULL);
	return result;
}

BOOL CWebBrowser::get_Visible()
{
	BOOL result = FALSE;
	InvokeHelper(402, DISPATCH_PROPERTYGET, VT_BOOL, &result, NULL);
	return result;
}

void CWebBrowser::put_Visible(BOOL newValue)
{
	// VTS_BOOL takes a BOOL and sends a VARIANT_BOOL, so any non-zero value arrives as -1.
	static const BYTE parms[] = VTS_BOOL;
	InvokeHelper(402, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, newValue);
}

BOOL CWebBrowser::get_StatusBar()
{
	BOOL result = FALSE;
	InvokeHelper(403, DISPATCH_PROPERTYGET, VT_BOOL, &result, NULL);
	return result;
}

void CWebBrowser::put_StatusBar(BOOL newValue)
{
	static const BYTE parms[] = VTS_BOOL;
	InvokeHelper(403, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, newValue);
}

CString CWebBrowser::get_StatusText()
{
	CString result;
	InvokeHelper(404, DISPATCH_PROPERTYGET, VT_BSTR, &result, NULL);
	return result;
}

void CWebBrowser::put_StatusText(LPCTSTR newValue)
{
	// InvokeHelper makes a BSTR from the text for the call and frees it afterwards; the caller
	// keeps its own string.
	static const BYTE parms[] = VTS_BSTR;
	InvokeHelper(404, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, newValue);
}

long CWebBrowser::get_ToolBar()
{
	// Unlike the status and menu bars, this property travels as a long: VT_I4 here and VTS_I4 in
	// put_ToolBar have to agree.
	long result = 0;
	InvokeHelper(405, DISPATCH_PROPERTYGET, VT_I4, &result, NULL);
	return result;
}

void CWebBrowser::put_ToolBar(long newValue)
{
	static const BYTE parms[] = VTS_I4;
	InvokeHelper(405, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, newValue);
}

BOOL CWebBrowser::get_MenuBar()
{
	BOOL result = FALSE;
	InvokeHelper(406, DISPATCH_PROPERTYGET, VT_BOOL, &result, NULL);
	return result;
}

void CWebBrowser::put_MenuBar(BOOL newValue)
{
	static const BYTE parms[] = VTS_BOOL;
	InvokeHelper(406, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, newValue);
}

BOOL CWebBrowser::get_FullScreen()
{
	BOOL result = FALSE;
	InvokeHelper(407, DISPATCH_PROPERTYGET, VT_BOOL, &result, NULL);
	return result;
}

void CWebBrowser::put_FullScreen(BOOL newValue)
{
	static const BYTE parms[] = VTS_BOOL;
	InvokeHelper(407, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, newValue);
}

long CWebBrowser::get_ReadyState()
{
	// Values run from 0 up to READYSTATE_COMPLETE, which is 4 and means the document has finished
	// loading.
	long result = 0;
	InvokeHelper(DISPID_READYSTATE, DISPATCH_PROPERTYGET, VT_I4, &result, NULL);
	return result;
}

BOOL CWebBrowser::get_Offline()
{
	BOOL result = FALSE;
	InvokeHelper(550, DISPATCH_PROPERTYGET, VT_BOOL, &result, NULL);
	return result;
}

void CWebBrowser::put_Offline(BOOL newValue)
{
	static const BYTE parms[] = VTS_BOOL;
	InvokeHelper(550, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, newValue);
}

BOOL CWebBrowser::get_Silent()
{
	BOOL result = FALSE;
	InvokeHelper(DISPID_WEB_SILENT, DISPATCH_PROPERTYGET, VT_BOOL, &result, NULL);
	return result;
}

void CWebBrowser::put_Silent(BOOL newValue)
{
	static const BYTE parms[] = VTS_BOOL;
	// While this is true the browser holds back its dialog boxes, script error messages among
	// them.
	InvokeHelper(DISPID_WEB_SILENT, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, newValue);
}

BOOL CWebBrowser::get_RegisterAsBrowser()
{
	BOOL result = FALSE;
	InvokeHelper(552, DISPATCH_PROPERTYGET, VT_BOOL, &result, NULL);
	return result;
}

void CWebBrowser::put_RegisterAsBrowser(BOOL newValue)
{
	static const BYTE parms[] = VTS_BOOL;
	InvokeHelper(552, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, newValue);
}

BOOL CWebBrowser::get_RegisterAsDropTarget()
{
	BOOL result = FALSE;
	InvokeHelper(553, DISPATCH_PROPERTYGET, VT_BOOL, &result, NULL);
	return result;
}

void CWebBrowser::put_RegisterAsDropTarget(BOOL newValue)
{
	static const BYTE parms[] = VTS_BOOL;
	InvokeHelper(553, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, newValue);
}

BOOL CWebBrowser::get_TheaterMode()
{
	BOOL result = FALSE;
	InvokeHelper(554, DISPATCH_PROPERTYGET, VT_BOOL, &result, NULL);
	return result;
}

void CWebBrowser::put_TheaterMode(BOOL newValue)
{
	static const BYTE parms[] = VTS_BOOL;
	InvokeHelper(554, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, newValue);
}

BOOL CWebBrowser::get_AddressBar()
{
	BOOL result = FALSE;
	InvokeHelper(555, DISPATCH_PROPERTYGET, VT_BOOL, &result, NULL);
	return result;
}

void CWebBrowser::put_AddressBar(BOOL newValue)
{
	static const BYTE parms[] = VTS_BOOL;
	InvokeHelper(555, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, newValue);
}

BOOL CWebBrowser::get_Resizable()
{
	BOOL result = FALSE;
	InvokeHelper(556, DISPATCH_PROPERTYGET, VT_BOOL, &result, NULL);
	return result;
}

void CWebBrowser::put_Resizable(BOOL newValue)
{
	static const BYTE parms[] = VTS_BOOL;
	// The method returns nothing, so a caller that must go on after a refused write has to catch
	// the MFC exception.
	InvokeHelper(556, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parms, newValue);
}
