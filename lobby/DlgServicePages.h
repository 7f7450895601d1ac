// Three pages of the account service centre: the basic data (the personal signature), the
// machine binding and the logon password. Each sends its own request of main command 3 on its
// own connection and takes the operation result (sub 900 success, 901 refusal).
#pragma once
#include "DlgServiceItem.h"
#include <PasswordControl.h>

// Templates and controls.
#define IDD_DLG_SERVICE_ACCOUNTS      3011
#define IDD_DLG_SERVICE_MACHINE       3012
#define IDD_DLG_SERVICE_PASSWORD      3002
#define IDD_DLG_SERVICE_PROMPT        3015   // the password prompt of the machine binding page

#define IDC_SERVICE_ACCOUNTS          1057
#define IDC_SERVICE_GAME_ID           1024
#define IDC_SERVICE_GENDER            1064
#define IDC_SERVICE_UNDER_WRITE       1168
#define IDC_SERVICE_REFRESH           1086
#define IDC_SERVICE_PASSWORD_OLD      1181
#define IDC_SERVICE_PASSWORD_NEW      1060
#define IDC_SERVICE_PASSWORD_CONFIRM  1061
#define IDC_SERVICE_PASSWORD_MODIFY   1183
#define IDC_SERVICE_PROMPT_EDIT       1091
#define IDC_SERVICE_PROMPT_LABEL      1085

// The longest signature, in characters.
#define SERVICE_UNDER_WRITE_CHARS     31

class CDlgServiceAccounts : public CDlgServiceItem
{
public:
	CDlgServiceAccounts();
	virtual ~CDlgServiceAccounts();

	// The signature text that the next request sends (after trimming and the cut).
	LPCWSTR GetUnderWrite() const { return m_szUnderWrite; }

protected:
	virtual BOOL OnInitDialog();
	virtual VOID OnOK();
	VOID SendServiceRequest() override;
	VOID EnableServiceControls(BOOL bEnable) override;
	VOID OnOperateResult(bool bSuccess, LPCWSTR pszDescribe) override;
	CString GetTimeOutText() override;
	CString GetShutText() override;

	BYTE m_cbModifyPending;
	WCHAR m_szUnderWrite[LEN_SERVICE_UNDER_WRITE];
};

class CDlgServiceMachine : public CDlgServiceItem
{
public:
	CDlgServiceMachine();
	virtual ~CDlgServiceMachine();

	// 1: the next request binds, 0: it unbinds.
	BYTE GetBindAction() const { return m_cbBindAction; }

	// Asks the player for the logon password (at most 32 characters, as EfficacyPassword
	// accepts) over the parent; true when the player confirmed one. A test puts its own here.
	typedef bool (*PFN_PASSWORD_PROMPT)(CWnd* pParentWnd, WCHAR szPassword[LEN_SERVICE_PASS]);
	static PFN_PASSWORD_PROMPT s_pfnPasswordPrompt;
	static bool DefaultPasswordPrompt(CWnd* pParentWnd, WCHAR szPassword[LEN_SERVICE_PASS]);

protected:
	virtual BOOL OnInitDialog();
	virtual VOID OnOK();
	VOID SendServiceRequest() override;
	VOID EnableServiceControls(BOOL bEnable) override;
	VOID OnOperateResult(bool bSuccess, LPCWSTR pszDescribe) override;
	CString GetTimeOutText() override;
	CString GetShutText() override;
	VOID OnRequestDropped() override;
	VOID DrawServiceView(CDC* pDC, INT nWidth, INT nHeight) override;
	VOID WipePassword();

	BYTE m_cbBindAction;
	WCHAR m_szPassword[LEN_SERVICE_PASS];
};

class CDlgServicePassword : public CDlgServiceItem
{
public:
	CDlgServicePassword();
	virtual ~CDlgServicePassword();

	CPasswordControl& GetOldPassword() { return m_OldPassword; }
	CPasswordControl& GetNewPassword() { return m_NewPassword; }
	CPasswordControl& GetConfirmPassword() { return m_ConfirmPassword; }

protected:
	virtual BOOL OnInitDialog();
	virtual BOOL PreTranslateMessage(MSG* pMsg);
	virtual VOID OnOK();
	afx_msg void OnBnClickedModify();
	VOID SendServiceRequest() override;
	VOID EnableServiceControls(BOOL bEnable) override;
	VOID OnOperateResult(bool bSuccess, LPCWSTR pszDescribe) override;
	CString GetTimeOutText() override;
	CString GetShutText() override;
	VOID OnRequestDropped() override;
	VOID DrawServiceView(CDC* pDC, INT nWidth, INT nHeight) override;
	VOID ClearPasswords();
	VOID WipeRequest();
	// Whether the focus is in the edit of the control.
	bool HasFocus(CPasswordControl& Control) const;
	VOID RefuseEntry(LPCWSTR pszText, CPasswordControl& Focus);
	DECLARE_MESSAGE_MAP()

	CPasswordControl m_OldPassword;
	CPasswordControl m_NewPassword;
	CPasswordControl m_ConfirmPassword;
	WCHAR m_szOldPassword[LEN_SERVICE_PASS];
	WCHAR m_szNewPassword[LEN_SERVICE_PASS];
};
