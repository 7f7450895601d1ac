// The lobby's hosting of web browser controls: every control site made after the application
// installed CCustomOccManager is a CCustomControlSite, whose IDocHostUIHandler gives the
// browser no context menu, no 3-D border and the application's CImpIDispatch as
// window.external.
#pragma once
#include "stdafx.h"
#include <afxocc.h>
#include <mshtmhst.h>

class CImpIDispatch;

class CCustomControlSite : public COleControlSite
{
public:
	explicit CCustomControlSite(COleControlContainer* pCtrlCont);
	virtual ~CCustomControlSite();

	// The object a page sees as window.external: the application's, unless a caller (a test)
	// gives another.
	static VOID SetExternalDispatch(CImpIDispatch* pIDispatch);
	static CImpIDispatch* GetExternalDispatch();

protected:
	BEGIN_INTERFACE_PART(DocHostUIHandler, IDocHostUIHandler)
		STDMETHOD(ShowContextMenu)(DWORD dwID, POINT* ppt, IUnknown* pcmdtReserved,
			IDispatch* pdispReserved);
		STDMETHOD(GetHostInfo)(DOCHOSTUIINFO* pInfo);
		STDMETHOD(ShowUI)(DWORD dwID, IOleInPlaceActiveObject* pActiveObject,
			IOleCommandTarget* pCommandTarget, IOleInPlaceFrame* pFrame,
			IOleInPlaceUIWindow* pDoc);
		STDMETHOD(HideUI)();
		STDMETHOD(UpdateUI)();
		STDMETHOD(EnableModeless)(BOOL fEnable);
		STDMETHOD(OnDocWindowActivate)(BOOL fActivate);
		STDMETHOD(OnFrameWindowActivate)(BOOL fActivate);
		STDMETHOD(ResizeBorder)(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow,
			BOOL fRameWindow);
		STDMETHOD(TranslateAccelerator)(LPMSG lpMsg, const GUID* pguidCmdGroup, DWORD nCmdID);
		STDMETHOD(GetOptionKeyPath)(LPOLESTR* pchKey, DWORD dw);
		STDMETHOD(GetDropTarget)(IDropTarget* pDropTarget, IDropTarget** ppDropTarget);
		STDMETHOD(GetExternal)(IDispatch** ppDispatch);
		STDMETHOD(TranslateUrl)(DWORD dwTranslate, OLECHAR* pchURLIn, OLECHAR** ppchURLOut);
		STDMETHOD(FilterDataObject)(IDataObject* pDO, IDataObject** ppDORet);
	END_INTERFACE_PART(DocHostUIHandler)

	DECLARE_INTERFACE_MAP()

private:
	static CImpIDispatch* m_pExternalDispatch;
};

class CCustomOccManager : public COccManager
{
public:
	CCustomOccManager();
	virtual ~CCustomOccManager();

	// A CCustomControlSite for the container; NULL when it cannot be made.
	virtual COleControlSite* CreateSite(COleControlContainer* pCtrlCont);
};
