// Hosting of OLE controls in windows of the class layer.
//
// COccManager makes the objects: one COleControlContainer per window that hosts controls (made
// on the first CWnd::CreateControl with that parent), and one COleControlSite per control. The
// site is the control's client site, in-place site, control site, ambient-property dispatch,
// property notification sink and event sink; the container is the in-place frame and the OLE
// container. Both are command targets with interface maps, so a class derived from
// COleControlSite adds interfaces (BEGIN_INTERFACE_MAP(CMySite, COleControlSite)) that the
// control finds by QueryInterface on its client site; a COccManager whose CreateSite returns
// such a site, given to AfxEnableControlContainer, puts it under every control.
//
// The control's own window becomes the hosting CWnd's window (m_hWnd), so the CWnd's window
// calls act on it (MoveWindow, SetWindowPos and ShowWindow go through the site, which tells the
// control its new place); DestroyWindow of that CWnd closes the control. The CWnd is attached
// to the window, not bound to the layer's window procedure: the control keeps its messages. The container closes the
// controls it still has when its window is destroyed.
#pragma once
#include "afxdisp.h"

class COleControlSite;
class COleControlContainer;

class AFX_API COccManager
{
public:
	COccManager();
	virtual ~COccManager();

	virtual COleControlContainer* CreateContainer(CWnd* pWnd);
	virtual COleControlSite* CreateSite(COleControlContainer* pCtrlCont);

private:
	COccManager(const COccManager&) = delete;
	COccManager& operator=(const COccManager&) = delete;
};

// The OLE controls of one window.
class AFX_API COleControlContainer : public CCmdTarget
{
public:
	explicit COleControlContainer(CWnd* pWnd);
	// Closes and frees every site still there.
	virtual ~COleControlContainer();

	// Makes a site through the manager and the control in it, as a child of m_pWnd; pWndCtrl
	// (may be NULL) becomes the control's CWnd. FALSE (nothing left behind) when the class is
	// not registered or the control fails to start.
	virtual BOOL CreateControl(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR lpszWindowName,
		DWORD dwStyle, const RECT& rect, UINT nID, CFile* pPersist = NULL, BOOL bStorage = FALSE,
		BSTR bstrLicKey = NULL, COleControlSite** ppNewSite = NULL);

	// The site of the control with that id, or NULL.
	virtual COleControlSite* FindItem(UINT nID) const;
	// The site of the control whose window is hWnd, or NULL.
	COleControlSite* FindSite(HWND hWnd) const;

	// Closes the control of the site and frees the site.
	virtual void DestroySite(COleControlSite* pSite);

	// The ambient property dispid for a control of this container: FALSE when there is none.
	virtual BOOL GetAmbientProp(COleControlSite* pSite, DISPID dispid, VARIANT* pvarResult);

	virtual void OnUIActivate(COleControlSite* pSite);
	virtual void OnUIDeactivate(COleControlSite* pSite);

	CWnd* m_pWnd;                     // the window that hosts the controls
	CPtrList m_listSites;             // COleControlSite*, in creation order
	COleControlSite* m_pSiteUIActive;
	LPOLEINPLACEACTIVEOBJECT m_pOleIPActiveObject;   // given by IOleInPlaceFrame::SetActiveObject
	OLE_COLOR m_crBack;               // ambient colours
	OLE_COLOR m_crFore;

protected:
	BEGIN_INTERFACE_PART(OleIPFrame, IOleInPlaceFrame)
		STDMETHOD(GetWindow)(HWND* phwnd);
		STDMETHOD(ContextSensitiveHelp)(BOOL fEnterMode);
		STDMETHOD(GetBorder)(LPRECT lprectBorder);
		STDMETHOD(RequestBorderSpace)(LPCBORDERWIDTHS pborderwidths);
		STDMETHOD(SetBorderSpace)(LPCBORDERWIDTHS pborderwidths);
		STDMETHOD(SetActiveObject)(IOleInPlaceActiveObject* pActiveObject, LPCOLESTR pszObjName);
		STDMETHOD(InsertMenus)(HMENU hmenuShared, LPOLEMENUGROUPWIDTHS lpMenuWidths);
		STDMETHOD(SetMenu)(HMENU hmenuShared, HOLEMENU holemenu, HWND hwndActiveObject);
		STDMETHOD(RemoveMenus)(HMENU hmenuShared);
		STDMETHOD(SetStatusText)(LPCOLESTR pszStatusText);
		STDMETHOD(EnableModeless)(BOOL fEnable);
		STDMETHOD(TranslateAccelerator)(LPMSG lpmsg, WORD wID);
	END_INTERFACE_PART(OleIPFrame)

	BEGIN_INTERFACE_PART(OleContainer, IOleContainer)
		STDMETHOD(ParseDisplayName)(LPBINDCTX pbc, LPOLESTR pszDisplayName, ULONG* pchEaten,
			LPMONIKER* ppmkOut);
		STDMETHOD(EnumObjects)(DWORD grfFlags, LPENUMUNKNOWN* ppenum);
		STDMETHOD(LockContainer)(BOOL fLock);
	END_INTERFACE_PART(OleContainer)

	DECLARE_INTERFACE_MAP()

	friend class COleControlSite;

private:
	COleControlContainer(const COleControlContainer&) = delete;
	COleControlContainer& operator=(const COleControlContainer&) = delete;
};

// One hosted control.
class AFX_API COleControlSite : public CCmdTarget
{
public:
	explicit COleControlSite(COleControlContainer* pCtrlCont);
	// Closes the control if it is still there.
	virtual ~COleControlSite();

	// Creates the control in place: the object, its client site, its initial state (pPersist:
	// a stream or storage to load; else a new state), its window at rect and its event and
	// property connections. REGDB_E_CLASSNOTREG and the other failures leave nothing behind.
	virtual HRESULT CreateControl(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR lpszWindowName,
		DWORD dwStyle, const RECT& rect, UINT nID, CFile* pPersist = NULL, BOOL bStorage = FALSE,
		BSTR bstrLicKey = NULL);
	// Unadvises, deactivates, closes (IOleObject::Close) and releases the control, and
	// detaches its CWnd. The site itself is freed by its container.
	virtual BOOL DestroyControl();

	IUnknown* GetControlUnknown();
	// Calls of the control's IDispatch (see COleDispatchDriver).
	void AFX_CDECL InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
		const BYTE* pbParamInfo, ...);
	void InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
		const BYTE* pbParamInfo, va_list argList);
	void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;
	void AFX_CDECL SetProperty(DISPID dwDispID, VARTYPE vtProp, ...);
	void SetPropertyV(DISPID dwDispID, VARTYPE vtProp, va_list argList);
	// The same without an exception: FALSE when the call fails.
	BOOL AFX_CDECL SafeSetProperty(DISPID dwDispID, VARTYPE vtProp, ...);

	// Places the control (SetObjectRects) and its window.
	virtual void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
	virtual BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy,
		UINT nFlags);
	virtual BOOL ShowWindow(int nCmdShow);
	DWORD GetStyle() const;
	DWORD GetExStyle() const;
	UINT GetID() const { return m_nID; }

	// The value of an ambient property (DISPID_AMBIENT_...): user mode TRUE, message reflection
	// FALSE, the user's locale, the parent's font and colours, and so on; FALSE for the others.
	virtual BOOL GetAmbientProperty(DISPID dispid, VARIANT* pvarResult);

	// An event or property notification of the control: offered to the container window's
	// event sink map (OnCmdMsg with CN_EVENT and the control's id).
	virtual BOOL OnEvent(AFX_EVENT* pEvent);

	HWND m_hWnd;                          // the control's window
	CWnd* m_pWndCtrl;                     // the CWnd that has the control's window
	UINT m_nID;
	CRect m_rect;                         // the control's place in the container window
	DWORD m_dwStyle;
	COleControlContainer* m_pCtrlCont;
	LPOLEOBJECT m_pObject;
	LPOLEINPLACEOBJECT m_pInPlaceObject;
	LPOLEINPLACEACTIVEOBJECT m_pActiveObject;
	COleDispatchDriver m_dispDriver;      // the control's IDispatch
	DWORD m_dwMiscStatus;
	IID m_iidEvents;                      // the control's default source interface
	DWORD m_dwEventSink;                  // its connection cookie (0: not advised)
	DWORD m_dwPropNotifySink;             // the IPropertyNotifySink cookie (0: not advised)
	BOOL m_bInPlaceActive;
	BOOL m_bUIActive;

protected:
	// Finds the default source interface: IProvideClassInfo2, else the type information of
	// IProvideClassInfo, else the first connection point the control enumerates. FALSE when
	// the control has none.
	virtual BOOL GetEventIID(IID* piid);
	HRESULT ConnectSink(REFIID iid, LPUNKNOWN punkSink, DWORD* pdwCookie);
	void DisconnectSink(REFIID iid, DWORD& dwCookie);
	// Binds the control's window to pWndCtrl.
	void AttachWindow();
	void DetachWindow();

	BEGIN_INTERFACE_PART(OleClientSite, IOleClientSite)
		STDMETHOD(SaveObject)();
		STDMETHOD(GetMoniker)(DWORD dwAssign, DWORD dwWhichMoniker, LPMONIKER* ppmk);
		STDMETHOD(GetContainer)(LPOLECONTAINER* ppContainer);
		STDMETHOD(ShowObject)();
		STDMETHOD(OnShowWindow)(BOOL fShow);
		STDMETHOD(RequestNewObjectLayout)();
	END_INTERFACE_PART(OleClientSite)

	BEGIN_INTERFACE_PART(OleIPSite, IOleInPlaceSite)
		STDMETHOD(GetWindow)(HWND* phwnd);
		STDMETHOD(ContextSensitiveHelp)(BOOL fEnterMode);
		STDMETHOD(CanInPlaceActivate)();
		STDMETHOD(OnInPlaceActivate)();
		STDMETHOD(OnUIActivate)();
		STDMETHOD(GetWindowContext)(LPOLEINPLACEFRAME* ppFrame, LPOLEINPLACEUIWINDOW* ppDoc,
			LPRECT lprcPosRect, LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo);
		STDMETHOD(Scroll)(SIZE scrollExtent);
		STDMETHOD(OnUIDeactivate)(BOOL fUndoable);
		STDMETHOD(OnInPlaceDeactivate)();
		STDMETHOD(DiscardUndoState)();
		STDMETHOD(DeactivateAndUndo)();
		STDMETHOD(OnPosRectChange)(LPCRECT lprcPosRect);
	END_INTERFACE_PART(OleIPSite)

	BEGIN_INTERFACE_PART(OleControlSite, IOleControlSite)
		STDMETHOD(OnControlInfoChanged)();
		STDMETHOD(LockInPlaceActive)(BOOL fLock);
		STDMETHOD(GetExtendedControl)(LPDISPATCH* ppDisp);
		STDMETHOD(TransformCoords)(POINTL* pPtlHimetric, POINTF* pPtfContainer, DWORD dwFlags);
		STDMETHOD(TranslateAccelerator)(LPMSG lpMsg, DWORD grfModifiers);
		STDMETHOD(OnFocus)(BOOL fGotFocus);
		STDMETHOD(ShowPropertyFrame)();
	END_INTERFACE_PART(OleControlSite)

	// The ambient properties.
	BEGIN_INTERFACE_PART(AmbientProps, IDispatch)
		STDMETHOD(GetTypeInfoCount)(UINT* pctinfo);
		STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
		STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
			DISPID* rgDispId);
		STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
			DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
	END_INTERFACE_PART(AmbientProps)

	BEGIN_INTERFACE_PART(PropertyNotifySink, IPropertyNotifySink)
		STDMETHOD(OnChanged)(DISPID dispid);
		STDMETHOD(OnRequestEdit)(DISPID dispid);
	END_INTERFACE_PART(PropertyNotifySink)

	// The sink of the control's events; it answers IUnknown, IDispatch and m_iidEvents itself.
	BEGIN_INTERFACE_PART(EventSink, IDispatch)
		STDMETHOD(GetTypeInfoCount)(UINT* pctinfo);
		STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
		STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
			DISPID* rgDispId);
		STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
			DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);
	END_INTERFACE_PART(EventSink)

	DECLARE_INTERFACE_MAP()

	friend class COleControlContainer;

private:
	COleControlSite(const COleControlSite&) = delete;
	COleControlSite& operator=(const COleControlSite&) = delete;
};
