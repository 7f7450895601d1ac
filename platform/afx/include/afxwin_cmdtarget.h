// CCmdTarget, the base of every class with a message map, and CCmdUI, the user-interface state
// of one command. Included by afxwin.h.
#pragma once

class CWnd;
class CMenu;
struct AFX_INTERFACEMAP;
struct AFX_EVENTSINKMAP;
struct AFX_EVENT;
struct AFX_MODULE_STATE;
AFX_API AFX_MODULE_STATE* AFXAPI AfxGetModuleState();

// The code of OnCmdMsg for an event fired by an OLE control (pExtra: the AFX_EVENT).
#define CN_EVENT ((UINT)(-2))

class AFX_API CCmdTarget : public CObject
{
	DECLARE_DYNAMIC(CCmdTarget)
public:
	CCmdTarget();
	virtual ~CCmdTarget();

	// Routes a command or notification through this object's message map: nCode is a control
	// code (or CN_COMMAND / CN_UPDATE_COMMAND_UI), with the message in its high word for WM_NOTIFY
	// and reflected codes. With pHandlerInfo it only tells whether there is a handler.
	virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

	// The hourglass cursor, counted through the application (CWinApp::DoWaitCursor).
	void BeginWaitCursor();
	void EndWaitCursor();
	void RestoreWaitCursor();

protected:
	static const AFX_MSGMAP* PASCAL GetThisMessageMap();
	virtual const AFX_MSGMAP* GetMessageMap() const;

	// Calls the first entry of the message maps (most derived first) that answers
	// (message, code, id); FALSE when none does.
	BOOL DispatchMapEntry(AFX_MSGCALL& call, AFX_CMDHANDLERINFO* pHandlerInfo);

	friend class CWnd;

	// COM objects made of command targets (afxdisp.h): the reference count, the interfaces of
	// the interface map and the control events of the event sink map.
public:
	// QueryInterface, AddRef and Release of the object's own interfaces. IID_IUnknown answers
	// the first interface of the most derived map. When the last reference goes,
	// OnFinalRelease runs (by default it deletes the object).
	DWORD InternalQueryInterface(const void* iid, LPVOID* ppvObj);
	DWORD InternalAddRef();
	DWORD InternalRelease();
	// The same through the controlling unknown when the object is aggregated.
	DWORD ExternalQueryInterface(const void* iid, LPVOID* ppvObj);
	DWORD ExternalAddRef();
	DWORD ExternalRelease();
	// The interface of the map for iid, without a reference; NULL when there is none.
	LPUNKNOWN GetInterface(const void* iid);
	LPUNKNOWN GetControllingUnknown();
	virtual void OnFinalRelease();

	// Calls the event sink map's handler of the control idCtrl for the event; FALSE when none
	// answers (with pHandlerInfo it only tells whether there is one).
	BOOL OnEvent(UINT idCtrl, AFX_EVENT* pEvent, AFX_CMDHANDLERINFO* pHandlerInfo);

	long m_dwRef = 1;
	LPUNKNOWN m_pOuterUnknown = NULL;       // the controlling unknown when aggregated
	AFX_MODULE_STATE* m_pModuleState = AfxGetModuleState();

protected:
	static const AFX_INTERFACEMAP* PASCAL GetThisInterfaceMap();
	virtual const AFX_INTERFACEMAP* GetInterfaceMap() const;
	static const AFX_EVENTSINKMAP* PASCAL GetThisEventSinkMap();
	virtual const AFX_EVENTSINKMAP* GetEventSinkMap() const;
};

// The state of one user-interface item of a command (a menu item, a control) while the command
// routing asks its ON_UPDATE_COMMAND_UI handler for it.
class AFX_API CCmdUI
{
public:
	CCmdUI();
	virtual ~CCmdUI() {}

	UINT m_nID;
	UINT m_nIndex;          // menu item position
	CMenu* m_pMenu;         // the menu of the item, or NULL
	CMenu* m_pSubMenu;
	CWnd* m_pOther;         // the control of the item, or NULL
	UINT m_nIndexMax;
	BOOL m_bEnableChanged;
	BOOL m_bContinueRouting;

	virtual void Enable(BOOL bOn = TRUE);
	virtual void SetCheck(int nCheck = 1);
	virtual void SetRadio(BOOL bOn = TRUE);
	virtual void SetText(LPCTSTR lpszText);

	// Lets the command routing go on to the next command target.
	void ContinueRouting();

	// Asks pTarget's routing for the state; disables the item when nobody handles the command
	// and bDisableIfNoHndler is set.
	BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);

private:
	CCmdUI(const CCmdUI&) = delete;
	CCmdUI& operator=(const CCmdUI&) = delete;
};

// The result of an ON_UPDATE_COMMAND_UI handler: handled unless it asked to continue routing.
inline BOOL _AfxCmdUIHandled(CCmdUI* pCmdUI)
{
	BOOL bHandled = !pCmdUI->m_bContinueRouting;
	pCmdUI->m_bContinueRouting = FALSE;
	return bHandled;
}
