// CDialog and dialog data exchange. Included by afxwin.h.
//
// Dialogs are made from RT_DIALOG templates (plain or extended) with the system's modeless
// dialog creation; DoModal runs the layer's own modal loop on top of it, so posted messages,
// timers and socket notifications keep being dispatched, and a modal dialog can be opened from
// inside another one's loop. The template is looked for with AfxFindResourceHandle: the current
// resource module, then the extension libraries. A template without DS_SETFONT is made with
// the system's GUI font (a rewritten copy, CDialogTemplate::SetSystemFont), and so, on a
// double-byte system, is one that names "MS Shell Dlg", "MS Sans Serif" or "Helv".
#pragma once

class AFX_API CDialog : public CWnd
{
	DECLARE_DYNAMIC(CDialog)
public:
	CDialog();
	explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
	explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = NULL);
	virtual ~CDialog();

	// Modeless. Without a parent the main window becomes the owner.
	virtual BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = NULL);
	virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = NULL);
	virtual BOOL CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL,
		void* lpDialogInit = NULL);
	virtual BOOL CreateIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = NULL);

	// Modal from a template in memory.
	BOOL InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd = NULL,
		void* lpDialogInit = NULL);
	BOOL InitModalIndirect(HGLOBAL hDialogTemplate, CWnd* pParentWnd = NULL);

	// Runs the dialog modally: the owner (the parent, else the active popup of the main
	// window; never a child window) and its top-level window are disabled during the loop and
	// enabled and activated again before the dialog is destroyed. Answers the EndDialog value,
	// -1 when the dialog could not be made.
	virtual INT_PTR DoModal();

	// Modal: ends the loop with nResult. Modeless: hides the dialog.
	void EndDialog(int nResult);

	void MapDialogRect(LPRECT lpRect) const;
	void NextDlgCtrl() const;
	void PrevDlgCtrl() const;
	void GotoDlgCtrl(CWnd* pWndCtrl);
	void SetDefID(UINT nID);
	DWORD GetDefID() const;
	void SetHelpID(UINT nIDR);

	// Called inside WM_INITDIALOG; the default transfers the data to the controls
	// (UpdateData(FALSE)). TRUE lets the system focus the first control.
	virtual BOOL OnInitDialog();
	virtual void OnSetFont(CFont* pFont);
	// IDOK: UpdateData(TRUE) and EndDialog(IDOK) when the data are valid.
	virtual void OnOK();
	// IDCANCEL: EndDialog(IDCANCEL).
	virtual void OnCancel();

	// Keys and mouse messages of the dialog and its controls go to IsDialogMessage
	// (Tab, Enter, Esc, mnemonics).
	virtual BOOL PreTranslateMessage(MSG* pMsg);
	virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
	virtual BOOL CheckAutoCenter();

	LPCTSTR m_lpszTemplateName;
	HGLOBAL m_hDialogTemplate;
	LPCDLGTEMPLATE m_lpDialogTemplate;
	void* m_lpDialogInit;
	CWnd* m_pParentWnd;
	HWND m_hWndTop;        // the top-level window that DoModal disabled
	UINT m_nIDHelp;
	BOOL m_bAutoCenter;    // the template leaves the placement to the layer (x = y = 0)

protected:
	// Creates the window from a template and binds it; FALSE when it was not made or was
	// ended inside OnInitDialog.
	BOOL CreateDlgIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst);
	HWND PreModal();
	void PostModal();

	afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
	afx_msg LRESULT HandleSetFont(WPARAM wParam, LPARAM lParam);

	DECLARE_MESSAGE_MAP()

private:
	void CommonConstruct();
	friend INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
};

// The dialog procedure of the layer's dialogs: WM_INITDIALOG calls OnInitDialog; every other
// message has already been through the dialog's message map.
AFX_API INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------------------------
// Dialog data exchange: DoDataExchange(pDX) lists DDX_ and DDV_ calls that move data between
// members and controls; m_bSaveAndValidate tells the direction (TRUE: controls to members).

class AFX_API CDataExchange
{
public:
	CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

	BOOL m_bSaveAndValidate;
	CWnd* m_pDlgWnd;
	UINT m_idLastControl;     // the control of the last DDX call, where Fail puts the focus
	BOOL m_bEditLastControl;

	// The control's window; throws CNotSupportedException when the dialog has none with nIDC.
	HWND PrepareCtrl(int nIDC);
	HWND PrepareEditCtrl(int nIDC);
	// Validation failed: focus (and select) the last control and throw CUserException.
	AFX_NORETURN void Fail();

private:
	CDataExchange(const CDataExchange&) = delete;
	CDataExchange& operator=(const CDataExchange&) = delete;
};

// Binds rControl to the dialog's control nIDC (subclassing it) the first time; later calls do
// nothing.
AFX_API void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
AFX_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
AFX_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value);
AFX_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
AFX_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, long& value);
AFX_API void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, DWORD& value);
AFX_API void AFXAPI DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// nIDC is the first radio button of a group; value is the index of the checked one (-1: none).
AFX_API void AFXAPI DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
AFX_API void AFXAPI DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
AFX_API void AFXAPI DDX_CBString(CDataExchange* pDX, int nIDC, CString& value);
AFX_API void AFXAPI DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index);
// Validation after the DDX_ of the same control: too long a text (saving) fails; on loading
// the control's limit is set to nChars.
AFX_API void AFXAPI DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars);
AFX_API void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
