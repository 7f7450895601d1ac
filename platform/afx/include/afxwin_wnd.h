// CWnd: the C++ object of a window. Included by afxwin.h.
//
// A CWnd is bound to its HWND through the calling thread's permanent handle map. Windows made by
// Create/CreateEx, and windows taken over with SubclassWindow, get the layer's window procedure,
// which hands each message to WindowProc: the message map first, then DefWindowProc (the window's
// previous procedure, or ::DefWindowProc). The binding happens before the first message of a new
// window (WM_GETMINMAXINFO comes before WM_NCCREATE), so every message reaches the map.
//
// Lifetime: WM_NCDESTROY unbinds the object (OnNcDestroy) and then calls PostNcDestroy, where
// classes that live on the heap may delete themselves. A CWnd destroyed while its window is alive
// destroys the window from ~CWnd; by then the object is only a CWnd, so those last messages reach
// CWnd's own handlers and never a derived class's.
#pragma once

class CDC;
class CFont;
class CRgn;
class CMenu;
class CScrollBar;
class CListBox;
class CFrameWnd;
class CDataExchange;
struct CCreateContext;
class CFile;
class COleControlSite;
class COleControlContainer;

// winuser.h makes GetNextWindow a macro, which would rename the member; the function form
// stays available.
#ifdef GetNextWindow
#undef GetNextWindow
inline HWND GetNextWindow(HWND hWnd, UINT wCmd) { return ::GetWindow(hWnd, wCmd); }
#endif

// CWnd::m_nFlags
#define WF_TOOLTIPS       0x0001
#define WF_TEMPHIDE       0x0002
#define WF_STAYDISABLED   0x0004
#define WF_MODALLOOP      0x0008   // RunModalLoop is running
#define WF_CONTINUEMODAL  0x0010   // the modal loop goes on until EndModalLoop
#define WF_MODALDISABLE   0x0080

// RunModalLoop flags
#define MLF_NOIDLEMSG   0x0001   // no WM_ENTERIDLE to the parent
#define MLF_NOKICKIDLE  0x0002   // no WM_KICKIDLE to the window
#define MLF_SHOWONIDLE  0x0004   // show the window when the queue first goes idle

class AFX_API CWnd : public CCmdTarget
{
	DECLARE_DYNCREATE(CWnd)
public:
	HWND m_hWnd;

	// Insert-after values of SetWindowPos (&CWnd::wndTop, ...).
	static const CWnd wndTop;
	static const CWnd wndBottom;
	static const CWnd wndTopMost;
	static const CWnd wndNoTopMost;

	CWnd();
	virtual ~CWnd();

	// Both answer NULL when called through a NULL pointer, as callers of the layer expect
	// (pParent->GetSafeHwnd() with no parent).
	HWND GetSafeHwnd() const { return AfxIsNullThis(this) ? NULL : m_hWnd; }
	operator HWND() const { return AfxIsNullThis(this) ? NULL : m_hWnd; }
	BOOL operator==(const CWnd& wnd) const { return wnd.m_hWnd == m_hWnd; }
	BOOL operator!=(const CWnd& wnd) const { return wnd.m_hWnd != m_hWnd; }

	// Handle map: the permanent object of a window, else a temporary one of this thread that
	// lives until the next idle time (it never destroys the window).
	static CWnd* PASCAL FromHandle(HWND hWnd);
	static CWnd* PASCAL FromHandlePermanent(HWND hWnd);
	static void PASCAL DeleteTempMap();
	BOOL Attach(HWND hWndNew);
	HWND Detach();
	// Binds the object and installs the layer's window procedure (after PreSubclassWindow).
	BOOL SubclassWindow(HWND hWnd);
	BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
	// Restores the previous window procedure and unbinds; returns the window.
	HWND UnsubclassWindow();

	// Creation. A NULL class name uses the layer's default class (CS_DBLCLKS, no background).
	// Create always adds WS_CHILD; CreateEx takes the style as it is.
	virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
		const RECT& rect, CWnd* pParentWnd, UINT nID, CCreateContext* pContext = NULL);
	virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
		DWORD dwStyle, int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
		LPVOID lpParam = NULL);
	virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
		DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam = NULL);
	virtual BOOL DestroyWindow();
	virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
	virtual void PreSubclassWindow();

	// Styles. ModifyStyle(Ex) with SWP_ flags in nFlags also calls SetWindowPos so that a frame
	// change is applied. TRUE when the style changed.
	DWORD GetStyle() const;
	DWORD GetExStyle() const;
	BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
	BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
	static BOOL PASCAL ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
	static BOOL PASCAL ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);

	// Owner as the C++ side sees it (SetOwner does not change the window's owner).
	CWnd* GetOwner() const;
	void SetOwner(CWnd* pOwnerWnd);

	// Text and font.
	void SetWindowText(LPCTSTR lpszString);
	int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
	void GetWindowText(CString& rString) const;
	int GetWindowTextLength() const;
	void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
	CFont* GetFont() const;

	// Menus.
	CMenu* GetMenu() const;
	BOOL SetMenu(CMenu* pMenu);
	void DrawMenuBar();
	CMenu* GetSystemMenu(BOOL bRevert) const;

	// Size and position.
	BOOL IsIconic() const;
	BOOL IsZoomed() const;
	void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
	void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
	BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
	int SetWindowRgn(HRGN hRgn, BOOL bRedraw);
	int GetWindowRgn(HRGN hRgn) const;
	BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
	BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl);
	void GetWindowRect(LPRECT lpRect) const;
	void GetClientRect(LPRECT lpRect) const;
	void ClientToScreen(LPPOINT lpPoint) const;
	void ClientToScreen(LPRECT lpRect) const;
	void ScreenToClient(LPPOINT lpPoint) const;
	void ScreenToClient(LPRECT lpRect) const;
	void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
	void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
	void CenterWindow(CWnd* pAlternateOwner = NULL);

	// Painting.
	CDC* GetDC();
	CDC* GetWindowDC();
	int ReleaseDC(CDC* pDC);
	CDC* BeginPaint(LPPAINTSTRUCT lpPaint);
	void EndPaint(LPPAINTSTRUCT lpPaint);
	void UpdateWindow();
	void SetRedraw(BOOL bRedraw = TRUE);
	BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
	void Invalidate(BOOL bErase = TRUE);
	void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
	void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE);
	void ValidateRect(LPCRECT lpRect);
	void ValidateRgn(CRgn* pRgn);
	BOOL RedrawWindow(LPCRECT lpRectUpdate = NULL, CRgn* prgnUpdate = NULL,
		UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
	BOOL LockWindowUpdate();
	void UnlockWindowUpdate();
	BOOL ShowWindow(int nCmdShow);
	BOOL IsWindowVisible() const;
	void ShowOwnedPopups(BOOL bShow = TRUE);
	BOOL SetLayeredWindowAttributes(COLORREF crKey, BYTE bAlpha, DWORD dwFlags);
	BOOL UpdateLayeredWindow(CDC* pDCDst, POINT* pptDst, SIZE* psize, CDC* pDCSrc,
		POINT* pptSrc, COLORREF crKey, BLENDFUNCTION* pblend, DWORD dwFlags);

	// Timers.
	UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse,
		void (CALLBACK* lpfnTimer)(HWND, UINT, UINT_PTR, DWORD));
	BOOL KillTimer(UINT_PTR nIDEvent);

	// Window state and input.
	BOOL IsWindowEnabled() const;
	BOOL EnableWindow(BOOL bEnable = TRUE);
	static CWnd* PASCAL GetActiveWindow();
	CWnd* SetActiveWindow();
	static CWnd* PASCAL GetForegroundWindow();
	BOOL SetForegroundWindow();
	static CWnd* PASCAL GetCapture();
	CWnd* SetCapture();
	static CWnd* PASCAL GetFocus();
	CWnd* SetFocus();
	static CWnd* PASCAL GetDesktopWindow();
	BOOL FlashWindow(BOOL bInvert);
	BOOL FlashWindowEx(DWORD dwFlags, UINT uCount, DWORD dwTimeout);
	void BringWindowToTop();
	HICON SetIcon(HICON hIcon, BOOL bBigIcon);
	HICON GetIcon(BOOL bBigIcon) const;
	void DragAcceptFiles(BOOL bAccept = TRUE);

	// Dialog items.
	CWnd* GetDlgItem(int nID) const;
	void GetDlgItem(int nID, HWND* phWnd) const;
	int GetDlgCtrlID() const;
	int SetDlgCtrlID(int nID);
	void CheckDlgButton(int nIDButton, UINT nCheck);
	void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
	int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton);
	UINT IsDlgButtonChecked(int nIDButton) const;
	UINT GetDlgItemInt(int nID, BOOL* lpTrans = NULL, BOOL bSigned = TRUE) const;
	void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
	int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const;
	int GetDlgItemText(int nID, CString& rString) const;
	void SetDlgItemText(int nID, LPCTSTR lpszString);
	LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
	CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
	CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;

	// Scroll bars.
	int GetScrollPos(int nBar) const;
	int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
	void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const;
	void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
	BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
	BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
	int GetScrollLimit(int nBar);
	void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
	BOOL EnableScrollBar(int nSBFlags, UINT nArrowFlags = ESB_ENABLE_BOTH);
	void EnableScrollBarCtrl(int nBar, BOOL bEnable = TRUE);
	virtual CScrollBar* GetScrollBarCtrl(int nBar) const;
	void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = NULL, LPCRECT lpClipRect = NULL);

	// The window tree.
	CWnd* GetParent() const;
	CWnd* SetParent(CWnd* pWndNewParent);
	CWnd* GetWindow(UINT nCmd) const;
	CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const;
	CWnd* GetTopWindow() const;
	CWnd* GetLastActivePopup() const;
	BOOL IsChild(const CWnd* pWnd) const;
	CWnd* ChildWindowFromPoint(POINT point) const;
	CWnd* ChildWindowFromPoint(POINT point, UINT nFlags) const;
	static CWnd* PASCAL WindowFromPoint(POINT point);
	static CWnd* PASCAL FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName);
	static CWnd* PASCAL FindWindowEx(HWND hwndParent, HWND hwndChildAfter,
		LPCTSTR lpszClass, LPCTSTR lpszWindow);
	// The top of the chain of parents and owners (as GetOwner sees them).
	CWnd* GetTopLevelParent() const;
	CWnd* GetTopLevelOwner() const;
	CWnd* GetParentOwner() const;
	CFrameWnd* GetParentFrame() const;
	CFrameWnd* GetTopLevelFrame() const;
	CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
	// The window to own a popup or message box: the given parent or the main window, walked up
	// past child windows; pWndTop receives its top-level window, disabled here when it is not
	// the owner itself (the caller enables it again).
	static CWnd* PASCAL GetSafeOwner(CWnd* pParent = NULL, HWND* pWndTop = NULL);
	static HWND PASCAL GetSafeOwner_(HWND hParent, HWND* pWndTop);

	// Messages.
	LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
	BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
	BOOL SendNotifyMessage(UINT message, WPARAM wParam, LPARAM lParam);
	// To every descendant: through SendMessage, or (bOnlyPerm) straight to the window procedure
	// of the ones that have a permanent object.
	void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0,
		BOOL bDeep = TRUE, BOOL bOnlyPerm = FALSE);
	static void PASCAL SendMessageToDescendants(HWND hWnd, UINT message, WPARAM wParam,
		LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm);

	// Dialog data exchange and modal loops.
	BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
	virtual int RunModalLoop(DWORD dwFlags = 0);
	virtual BOOL ContinueModal();
	virtual void EndModalLoop(int nResult);
	BOOL IsDialogMessage(LPMSG lpMsg);

	// Overridables.
	virtual BOOL PreTranslateMessage(MSG* pMsg);
	virtual BOOL IsFrameWnd() const;
	virtual WNDPROC* GetSuperWndProcAddr();
	virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
	virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
	virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
	virtual void PostNcDestroy();
	virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
	virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
	// A notification that the parent reflects to this control; default: the reflect entries.
	virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
	virtual void DoDataExchange(CDataExchange* pDX);
	virtual BOOL CheckAutoCenter();

	// Offers pMsg to PreTranslateMessage of each window object from the message's window up
	// to hWndStop (through GetParent, so owners too); TRUE when one took it.
	static BOOL PASCAL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
	// Offers the message being handled to the child control's object (reflection).
	static BOOL PASCAL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = NULL);
	BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
	BOOL SendChildNotifyLastMsg(LRESULT* pResult = NULL);
	// Key and mouse messages for this window or its children go to IsDialogMessage.
	BOOL PreTranslateInput(LPMSG lpMsg);

	// The message being handled, through the virtual DefWindowProc.
	LRESULT Default();
	// The message being handled (what Default() passes on).
	static const MSG* PASCAL GetCurrentMessage();

	WNDPROC m_pfnSuper;   // the procedure the window had before it was bound
	HWND m_hWndOwner;     // owner set by SetOwner
	UINT m_nFlags;        // WF_ flags
	int m_nModalResult;   // the result of RunModalLoop

	// OLE controls (afxocc.h; AfxEnableControlContainer first). CreateControl creates the
	// control as a child of pParentWnd at rect, and this object gets the control's own window.
	// FALSE when the class is not registered, the control fails, or containment is not enabled.
	BOOL CreateControl(REFCLSID clsid, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
		CWnd* pParentWnd, UINT nID, CFile* pPersist = NULL, BOOL bStorage = FALSE,
		BSTR bstrLicKey = NULL);
	// The class by its program id ("Prog.Id") or its class id in braces.
	BOOL CreateControl(LPCTSTR pszClass, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
		CWnd* pParentWnd, UINT nID, CFile* pPersist = NULL, BOOL bStorage = FALSE,
		BSTR bstrLicKey = NULL);
	// The control's IUnknown (no reference added), NULL when this is no control.
	IUnknown* GetControlUnknown();
	// Calls of the control's IDispatch, described in afxdisp.h (COleDispatchDriver). They
	// throw COleException (E_UNEXPECTED when this is no control) or COleDispatchException.
	void AFX_CDECL InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
		const BYTE* pbParamInfo, ...);
	void AFX_CDECL SetProperty(DISPID dwDispID, VARTYPE vtProp, ...);
	void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;
	COleControlSite* GetOleControlSite() const { return m_pCtrlSite; }

	COleControlSite* m_pCtrlSite = NULL;       // the site when this window is an OLE control
	COleControlContainer* m_pCtrlCont = NULL;  // the controls this window hosts

protected:
	// Default handlers of the window messages: they call Default(), except where noted.
	afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
	afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
	afx_msg void OnDestroy();
	// Ends the binding: restores the previous procedure when the layer's is still installed,
	// unbinds, and calls PostNcDestroy. The main window of a thread also ends its loop.
	afx_msg void OnNcDestroy();
	afx_msg void OnClose();
	afx_msg void OnPaint();
	afx_msg void OnNcPaint();
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg void OnSize(UINT nType, int cx, int cy);
	afx_msg void OnSizing(UINT fwSide, LPRECT pRect);
	afx_msg void OnMove(int x, int y);
	afx_msg void OnMoving(UINT fwSide, LPRECT pRect);
	afx_msg void OnTimer(UINT_PTR nIDEvent);
	afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
	afx_msg void OnMouseMove(UINT nFlags, CPoint point);
	afx_msg void OnMouseLeave();
	afx_msg void OnMouseHover(UINT nFlags, CPoint point);
	afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
	afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
	afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
	afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
	afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
	afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
	afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
	afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
	afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
	afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
	afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
	afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
	afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
	afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
	afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
	afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
	afx_msg void OnKillFocus(CWnd* pNewWnd);
	afx_msg void OnSetFocus(CWnd* pOldWnd);
	afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
	afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
	afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
	afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
	afx_msg LRESULT OnNcHitTest(CPoint point);
	afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
	afx_msg BOOL OnNcActivate(BOOL bActive);
	afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
	afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
	afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
	afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point);
	afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
	afx_msg void OnNcMouseLeave();
	afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
	afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
	afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
	// Reflects the message to the control first; a control that colours itself wins.
	afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
	// The owner-draw family: offered to the control first (ODT_MENU to the menu object).
	afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
	afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
	afx_msg int OnCompareItem(int nIDCtl, LPCOMPAREITEMSTRUCT lpCompareItemStruct);
	afx_msg void OnDeleteItem(int nIDCtl, LPDELETEITEMSTRUCT lpDeleteItemStruct);
	afx_msg int OnCharToItem(UINT nChar, CListBox* pListBox, UINT nIndex);
	afx_msg int OnVKeyToItem(UINT nKey, CListBox* pListBox, UINT nIndex);
	afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
	afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
	afx_msg void OnParentNotify(UINT message, LPARAM lParam);
	afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
	// These three are passed on to the child windows of a top-level window.
	afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
	afx_msg void OnSysColorChange();
	afx_msg void OnDisplayChange(UINT nImageDepth, int cxScreen, int cyScreen);
	afx_msg void OnCaptureChanged(CWnd* pWnd);
	afx_msg void OnEnable(BOOL bEnable);
	afx_msg UINT OnGetDlgCode();
	afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
	afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
	afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
	afx_msg void OnDropFiles(HDROP hDropInfo);
	afx_msg BOOL OnQueryEndSession();
	afx_msg void OnEndSession(BOOL bEnding);
	afx_msg void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct);
	afx_msg void OnHotKey(UINT nHotKeyId, UINT nKey1, UINT nKey2);

	DECLARE_MESSAGE_MAP()

private:
	// The SetWindowPos insert-after objects.
	explicit CWnd(HWND hWnd);
	CWnd(const CWnd&) = delete;
	CWnd& operator=(const CWnd&) = delete;

	friend LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam,
		LPARAM lParam);
};

// The layer's window procedure, and the call of one message on a bound object (used for
// messages the layer delivers itself). Exceptions never leave them: a CException is reported
// through the thread's ProcessWndProcException and deleted; any other exception is kept and
// thrown again when control is back in the layer call that entered the system (Create,
// CreateEx, the dialog creation and loops, SendMessage, DestroyWindow, the message pump).
AFX_API LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
AFX_API WNDPROC AFXAPI AfxGetAfxWndProc();
AFX_API LRESULT AFXAPI AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT nMsg, WPARAM wParam = 0,
	LPARAM lParam = 0);
// Throws the exception that a handler threw while the system was calling into the layer, if
// one is waiting (see above); does nothing otherwise.
AFX_API void AFXAPI AfxRethrowPendingException();

// The next window created on this thread is bound to pWnd before its first message.
AFX_API void AFXAPI AfxHookWindowCreate(CWnd* pWnd);
// FALSE when the hook never fired (the window was not created).
AFX_API BOOL AFXAPI AfxUnhookWindowCreate();
