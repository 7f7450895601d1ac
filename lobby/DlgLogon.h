// CDlgLogon: the window in which the player signs in. A modeless dialog on the desktop, owned by
// the logon mission: two modes on a tab control (account name with password; e-mail address
// with a one-time code), the accounts remembered on this machine in a combo box, the password
// control of the suite, the e-mail code request with its resend countdown, the server choice
// and the proxy settings (below the visible part of the window), and the busy state while a
// logon runs. The remembered accounts live in the registry key "UserInfo": one sub key per user
// (named by the user id), a remembered password kept only with the per-user data protection.
#pragma once
#include "stdafx.h"
#include "MissionLogonSinks.h"
#include "PlatformPublicize.h"
#include <SkinButton.h>
#include <SkinEdit.h>
#include <SkinComboBox.h>
#include <SkinTabCtrl.h>
#include <SkinHyperLink.h>
#include <SkintDPI.h>
#include <EncircleFrame.h>
#include <GIFImage.h>
#include <PasswordControl.h>
#include <QXArray.h>

#define IDD_DLG_LOGON                385
#define IDB_LOGON_CLOSE              389

// Controls of the logon dialog.
#define IDC_LOGON_ADVANCED           1020
#define IDC_LOGON_REGISTER           1013
#define IDC_LOGON_CLEAR_RECORD       1010
#define IDC_LOGON_REMEMBER           1012
#define IDC_LOGON_AGREEMENT          1014
#define IDC_LOGON_AGREEMENT_LINK     1060
#define IDC_LOGON_PROXY_SERVER       1034
#define IDC_LOGON_PROXY_PORT         1038
#define IDC_LOGON_PROXY_USER         1036
#define IDC_LOGON_PROXY_PASSWORD     1040
#define IDC_LOGON_EMAIL              1300
#define IDC_LOGON_CODE               1301
#define IDC_LOGON_GET_CODE           1302
#define IDC_LOGON_PROXY_TYPE         1033
#define IDC_LOGON_GAME_ID            1024
#define IDC_LOGON_ACCOUNTS           1057
#define IDC_LOGON_MODE_TAB           1021
#define IDC_LOGON_SERVER             1058
#define IDC_LOGON_PASSWORD           1059
#define IDC_LOGON_BANNER             300

// Timers: the status strip while busy, the resend countdown.
#define IDT_LOGON_STATUS             1
#define IDT_LOGON_CODE               2

// The window's width and its heights collapsed and expanded.
#define LOGON_WINDOW_WIDTH           359
#define LOGON_HEIGHT_COLLAPSED       295
#define LOGON_HEIGHT_EXPANDED        465
// Seconds before another e-mail code can be asked for.
#define LOGON_CODE_RESEND            60

// One remembered account, in memory.
struct tagAccountsInfo
{
	DWORD dwUserID;
	WCHAR szGameID[16];
	WCHAR szAccounts[LEN_LOGON_ACCOUNTS];
	WCHAR szPassword[LEN_LOGON_PASSWORD];  // plain text after reading; empty when none is kept
};

// A remembered secret read back from the registry: protected binary data unprotected, or the
// scrambled text of earlier installations unscrambled; empty when neither works.
VOID ReadRememberedSecret(HKEY hUserKey, LPCWSTR pszName, LPWSTR pszText, UINT cchText);

// The combo boxes of the dialog: list items 22 pixels high, the edit part limited to 31
// characters, the selection field 16 pixels high.
class CAccountsCtrl : public CSkinComboBox
{
public:
	virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
protected:
	virtual void PreSubclassWindow();
};

class CServerControl : public CSkinComboBox
{
public:
	virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
protected:
	virtual void PreSubclassWindow();
};

class CDlgLogon : public CDialog, public ILogonDialogSite
{
public:
	CDlgLogon();
	virtual ~CDlgLogon();

	// ILogonDialogSite.
	bool CreateDialogWindow() override;
	HWND GetDialogWindow() override { return GetSafeHwnd(); }
	VOID ShowDialog(bool bShow) override;
	bool IsDialogShown() override;
	VOID GetServerName(LPWSTR pszServer, UINT cchServer) override;
	VOID GetLogonInput(tagLogonInput& LogonInput) override;
	VOID SetLogonBusy(bool bBusy) override;
	VOID SetCaptionText(LPCWSTR pszCaption) override;
	VOID OnEmailCodeResult(bool bSent, LPCWSTR pszText) override;
	VOID SwitchToEmailMode() override;
	VOID StopCodeTimer() override;

	BYTE GetLogonMode() const { return m_cbLogonMode; }
	BYTE GetRemberPassword() const { return m_cbRemberPassword; }
	INT GetCodeCountdown() const { return m_nCodeCountdown; }
	INT_PTR GetAccountsCount() const { return m_AccountsInfoArray.GetCount(); }
	bool IsExpanded() const { return m_bExpanded != FALSE; }

	// Message boxes of the dialog go through here (the skinned box over the dialog).
	virtual int ShowDialogMessage(LPCWSTR pszText, UINT uType, UINT nElapse);

protected:
	virtual void DoDataExchange(CDataExchange* pDX);
	virtual BOOL OnInitDialog();
	virtual VOID OnOK();
	virtual VOID OnCancel();
	virtual BOOL PreTranslateMessage(MSG* pMsg);

	bool CheckLogonInput();
	bool CheckProxyServer();
	VOID LoadAccountsInfo();
	VOID LoadServerItems();
	VOID ApplyLogonMode();
	VOID SetExpandState(bool bExpanded);
	VOID RectifyControl(INT nWidth, INT nHeight);
	// The password control and the remember box from the record (NULL: empty, unchecked).
	VOID ShowAccountsRecord(const tagAccountsInfo* pAccountsInfo);
	// The record of a combo's selected item, NULL when none.
	tagAccountsInfo* SelectedRecord(CComboBox& ComboBox);
	VOID SelectRecord(CComboBox& ComboBox, const tagAccountsInfo* pAccountsInfo);
	VOID FocusControl(CWnd& Control);
	VOID DrawLogonView(CDC* pDC, INT nWidth, INT nHeight);

	afx_msg void OnSize(UINT nType, int cx, int cy);
	afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
	afx_msg void OnWindowPosChanged(WINDOWPOS* lpWndPos);
	afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
	afx_msg void OnTimer(UINT_PTR nIDEvent);
	afx_msg void OnBnClickedRegister();
	afx_msg void OnBnClickedAdvanced();
	afx_msg void OnBnClickedClearRecord();
	afx_msg void OnBnClickedGetCode();
	afx_msg void OnBnClickedQuit();
	afx_msg void OnCbnSelchangeGameID();
	afx_msg void OnCbnSelchangeAccounts();
	afx_msg void OnCbnEditchangeAccounts();
	afx_msg void OnTcnSelchangeMode(NMHDR* pNMHDR, LRESULT* pResult);
	DECLARE_MESSAGE_MAP()

public:
	// Controls, bound by id.
	CSkinButton m_btClose;
	CSkinButton m_btQuit;
	CSkinButton m_btLogon;
	CSkinButton m_btAdvanced;
	CSkinButton m_btRegister;
	CSkinButton m_btClearRecord;
	CButton m_chkRemember;
	CButton m_chkAgreement;
	CSkinHyperLink m_lnkAgreement;
	CSkinEdit m_edProxyServer;
	CSkinEdit m_edProxyPort;
	CSkinEdit m_edProxyUser;
	CSkinEdit m_edProxyPassword;
	CSkinEdit m_edEmail;
	CSkinEdit m_edCode;
	CSkinButton m_btGetCode;
	CServerControl m_cbProxyType;
	CAccountsCtrl m_cbGameID;
	CAccountsCtrl m_cbAccounts;
	CSkinTabCtrl m_tabMode;
	CServerControl m_cbServer;
	CPasswordControl m_PasswordControl;

protected:
	BYTE m_cbLogonMode;
	BYTE m_cbRemberPassword;
	INT m_bExpanded;

	// What the input check read.
	DWORD m_dwGameID;
	WCHAR m_szAccounts[LEN_LOGON_ACCOUNTS];
	WCHAR m_szPassword[LEN_LOGON_PASSWORD];
	WCHAR m_szServerName[LEN_LOGON_SERVER];
	WCHAR m_szEmail[LEN_LOGON_EMAIL];
	WCHAR m_szCode[LEN_EMAIL_CODE];

	INT m_nCodeCountdown;
	CBrush m_brBrush;
	CSkintDPI m_SkinDPI;
	CPlatformPublicize m_PlatformPublicize;
	CEncirclePNG m_EncircleFrame;
	CGIFImageEx m_StatusImage;
	CQXArray<tagAccountsInfo*> m_AccountsInfoArray;
	bool m_bCreated;
};
