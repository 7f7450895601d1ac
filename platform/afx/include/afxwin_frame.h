// CFrameWnd: a top-level frame window that routes commands to itself and then to the
// application, and deletes itself after its window is gone. Included by afxwin.h.
#pragma once

// Frame style: the title follows the content (a bit of the style word's low half, which the
// system leaves to the window class).
#define FWS_ADDTOTITLE  0x00008000L

class AFX_API CFrameWnd : public CWnd
{
	DECLARE_DYNCREATE(CFrameWnd)
public:
	static const CRect rectDefault;   // CW_USEDEFAULT position and size

	CFrameWnd();
	virtual ~CFrameWnd();

	// A NULL class name uses the layer's frame class (CS_DBLCLKS, window background). The menu
	// is loaded from the resource module; a missing menu fails the creation.
	virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName,
		DWORD dwStyle = WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
		CWnd* pParentWnd = NULL, LPCTSTR lpszMenuName = NULL, DWORD dwExStyle = 0,
		CCreateContext* pContext = NULL);
	// The title from string nIDResource (up to its first '\n'), the icon, menu and accelerators
	// of the same id.
	virtual BOOL LoadFrame(UINT nIDResource,
		DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
		CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);

	// Shows (SW_SHOWNORMAL or SW_RESTORE when nCmdShow is -1) and brings the frame to the top.
	virtual void ActivateFrame(int nCmdShow = -1);
	// Fills the client area with the pane child (AFX_IDW_PANE_FIRST) when there is one.
	virtual void RecalcLayout(BOOL bNotify = TRUE);
	virtual BOOL IsFrameWnd() const;
	virtual HACCEL GetDefaultAccelerator();
	BOOL LoadAccelTable(LPCTSTR lpszResourceName);

	virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
	virtual BOOL PreTranslateMessage(MSG* pMsg);
	virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
	virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
	// The frame is deleted when its window is gone.
	virtual void PostNcDestroy();

	CString m_strTitle;
	HMENU m_hMenuDefault;
	HACCEL m_hAccelTable;
	BOOL m_bAutoMenuEnable;

protected:
	void BringToTop(int nCmdShow);
	LPCTSTR GetIconWndClass(DWORD dwDefaultStyle, UINT nIDResource);

	afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
	afx_msg void OnDestroy();
	// Destroys the frame; the main window's destruction ends the application's loop.
	afx_msg void OnClose();
	afx_msg void OnSize(UINT nType, int cx, int cy);

	DECLARE_MESSAGE_MAP()
};
