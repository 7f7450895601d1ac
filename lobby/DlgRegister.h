// The registration dialog: a player without an account enters a name, a password twice, a
// mobile number and the code sent to it by SMS, and registers; the server answers like a logon,
// so the player is signed in directly.
//
// CDlgRegister is the modeless skinned window (a child of the desktop) that the logon mission
// keeps behind IRegisterDialogSite; the name check and the registration run as the mission's
// jobs. It hosts one page, CDlgRegisterStep2, with the fields; the page asks for the SMS code on
// a connection of its own (its own CMissionManager), so a code request and a name check may run
// at the same time. Passwords leave the dialog only as their digest; neither is logged or shown.
#pragma once
#include "stdafx.h"
#include "MissionLogonSinks.h"
#include <MissionItem.h>
#include <MissionManager.h>
#include <SkinDialog.h>
#include <SkinButton.h>
#include <SkinEdit.h>
#include <PngImage.h>

// Templates and images (the lobby's resources).
#define IDD_DLG_REGISTER             424
#define IDD_DLG_REGISTER_STEP2       3005
#define IDB_REGISTER_CLOSE           389
#define PNG_REGISTER_STEP2           TEXT("LOGON_REGISTER_STEP2")

// The window's buttons (IDCANCEL is the cancel button).
#define IDC_REGISTER_BACK            1061
#define IDC_REGISTER_NEXT            1062
#define IDC_REGISTER_CLOSE           3

// The page's controls.
#define IDC_REGISTER_ACCOUNTS        1064
#define IDC_REGISTER_PASSWORD        1067
#define IDC_REGISTER_CONFIRM         1068
#define IDC_REGISTER_MOBILE          1070
#define IDC_REGISTER_CHECK           1072
#define IDC_REGISTER_LABEL_ACCOUNTS  1074
#define IDC_REGISTER_LABEL_PASSWORD  1076
#define IDC_REGISTER_LABEL_CONFIRM   1077
#define IDC_REGISTER_LABEL_MOBILE    1079
#define IDC_REGISTER_HINT_ACCOUNTS   1080
#define IDC_REGISTER_HINT_PASSWORD   1081
#define IDC_REGISTER_HINT_CODE       2102
#define IDC_REGISTER_CODE            3104
#define IDC_REGISTER_GET_CODE        3105
#define IDC_REGISTER_LABEL_CODE      3106

// The code button's countdown timer, its step and its length in seconds.
#define IDI_REGISTER_COUNTDOWN       200
#define REGISTER_COUNTDOWN_STEP      1000
#define REGISTER_COUNTDOWN_SECONDS   60

// Field capacities in characters, terminator included.
#define LEN_REGISTER_ACCOUNTS        32     // 31 typed
#define LEN_REGISTER_PASSWORD        33     // 32 typed
#define LEN_REGISTER_MOBILE          12     // 11 digits
#define LEN_REGISTER_CODE            8      // read up to 7, 6 sent
#define LEN_REGISTER_SMS_CODE        7      // the request's field

#pragma pack(push, 1)

// The SMS code request, main 1 sub 12.
struct CMD_GP_RequestSmsCode
{
	tagLogonHead LogonHead;
	WCHAR szMobilePhone[LEN_REGISTER_MOBILE];
};
static_assert(sizeof(CMD_GP_RequestSmsCode) == 94, "CMD_GP_RequestSmsCode is 94 bytes");

// The registration request, main 1 sub 3; every byte no field names is 0.
struct CMD_GP_RegisterAccounts
{
	tagLogonHead LogonHead;
	WCHAR szAccounts[LEN_LOGON_ACCOUNTS];
	BYTE cbMarker;                          // always 1
	WCHAR szPassword[LEN_LOGON_DIGEST];     // the digest
	BYTE cbReserved1[70];
	WCHAR szMobilePhone[LEN_REGISTER_MOBILE];
	BYTE cbReserved2[850];
	BYTE cbLogonFlags;
	WCHAR szSmsCode[LEN_REGISTER_SMS_CODE];
};
static_assert(offsetof(CMD_GP_RegisterAccounts, szAccounts) == 70, "account at 70");
static_assert(offsetof(CMD_GP_RegisterAccounts, cbMarker) == 134, "marker at 134");
static_assert(offsetof(CMD_GP_RegisterAccounts, szPassword) == 135, "digest at 135");
static_assert(offsetof(CMD_GP_RegisterAccounts, szMobilePhone) == 271, "mobile at 271");
static_assert(offsetof(CMD_GP_RegisterAccounts, cbLogonFlags) == 1145, "flags at 1145");
static_assert(offsetof(CMD_GP_RegisterAccounts, szSmsCode) == 1146, "code at 1146");
static_assert(sizeof(CMD_GP_RegisterAccounts) == 1160, "CMD_GP_RegisterAccounts is 1160 bytes");

#pragma pack(pop)

// The name check's record: the account name alone.
#define REGISTER_CHECK_SIZE          (LEN_LOGON_ACCOUNTS * sizeof(WCHAR))

// Whether a mobile number is acceptable: exactly 11 digits 0-9, the first "1".
bool IsRegisterMobile(LPCWSTR pszMobile);

class CDlgRegister;

// The page with the fields; a mission of its own for the SMS code request.
class CDlgRegisterStep2 : public CDialog, public CMissionItem
{
	friend class CDlgRegister;

public:
	explicit CDlgRegisterStep2(CDlgRegister* pOwner);
	virtual ~CDlgRegisterStep2();

	virtual BOOL OnInitDialog();

	// The fields as the checks and the builders read them: account and mobile trimmed and cut
	// to their capacity, password and confirmation as typed, code trimmed and cut to 7.
	VOID ReadAccounts(WCHAR szAccounts[LEN_REGISTER_ACCOUNTS]);
	VOID ReadPassword(UINT uControlID, WCHAR szPassword[LEN_REGISTER_PASSWORD]);
	VOID ReadMobile(WCHAR szMobile[LEN_REGISTER_MOBILE]);
	VOID ReadCode(WCHAR szCode[LEN_REGISTER_CODE]);

	bool IsCodePending() const { return m_cbCodePending != 0; }
	INT GetCountdown() const { return m_nCountdown; }
	LPCWSTR GetRequestedMobile() const { return m_szRequestedMobile; }

	// IMissionSocketSink: the SMS code request's connection.
	bool OnEventMissionLink(INT nErrorCode) override;
	bool OnEventMissionShut(BYTE cbShutReason) override;
	bool OnEventMissionRead(TCP_Command Command, VOID* pData, WORD wDataSize) override;

protected:
	virtual VOID OnOK();
	virtual VOID OnCancel();

	afx_msg void OnBnClickedCheck();
	afx_msg void OnBnClickedGetCode();
	afx_msg void OnTimer(UINT_PTR nIDEvent);
	afx_msg void OnDestroy();
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
	DECLARE_MESSAGE_MAP()

	// The code button offered again ("获取验证码", enabled) unless the countdown runs.
	VOID OfferCodeButton();
	VOID ReadTrimmed(UINT uControlID, LPWSTR pszText, UINT cchText);

	CDlgRegister* m_pOwner;
	CMissionManager m_MissionManager;
	CBrush m_brBackGround;
	CPngImage m_ImageBack;

	CSkinEdit m_edAccounts;
	CSkinEdit m_edPassword;
	CSkinEdit m_edConfirm;
	CSkinEdit m_edMobile;
	CSkinEdit m_edCode;
	CSkinButton m_btCheck;
	CSkinButton m_btGetCode;

	WCHAR m_szRequestedMobile[LEN_REGISTER_MOBILE];
	BYTE m_cbCodePending;
	INT m_nCountdown;

private:
	CDlgRegisterStep2(const CDlgRegisterStep2&) = delete;
	CDlgRegisterStep2& operator=(const CDlgRegisterStep2&) = delete;
};

class CDlgRegister : public CSkinDialog, public IRegisterDialogSite
{
public:
	CDlgRegister();
	virtual ~CDlgRegister();

	virtual BOOL OnInitDialog();
	virtual VOID OnDrawClientArea(CDC* pDC, INT nWidth, INT nHeight);

	// IRegisterDialogSite.
	bool CreateDialogWindow() override;
	HWND GetDialogWindow() override { return GetSafeHwnd(); }
	VOID ShowDialog(bool bShow) override;
	VOID SetServerName(LPCWSTR pszServer) override;
	WORD BuildRegisterRequest(BYTE cbLogonFlags, BYTE* pcbBuffer, WORD wBufferSize) override;
	WORD BuildCheckRequest(BYTE* pcbBuffer, WORD wBufferSize) override;
	VOID EndBusy() override;
	VOID OnCheckAccountsResult(bool bPassed, LPCWSTR pszText) override;
	VOID OnRegisterFinish() override;

	// Checks the fields and starts the registration (the register button and Enter).
	VOID PerformRegister();
	// Checks the name and starts its check (the page's name-check button).
	VOID PerformCheckAccounts();
	// The name check or the registration under way: the buttons say so and are disabled.
	VOID SetCheckBusy(bool bBusy);
	VOID SetRegisterBusy(bool bBusy);

	LPCWSTR GetServerName() const { return m_szServerName; }
	CDlgRegisterStep2& GetPage() { return m_DlgRegisterStep2; }

	// The suite's message box over the dialog; the pressed button's id.
	virtual int ShowRegisterMessage(LPCWSTR pszText, UINT uType, UINT nElapse);

protected:
	virtual VOID OnOK();
	virtual VOID OnCancel();

	afx_msg void OnBnClickedClose();
	DECLARE_MESSAGE_MAP()

	CSkinButton m_btBack;
	CSkinButton m_btRegister;
	CSkinButton m_btCancel;
	CSkinButton m_btClose;
	CDlgRegisterStep2 m_DlgRegisterStep2;
	WCHAR m_szServerName[LEN_LOGON_SERVER];

private:
	CDlgRegister(const CDlgRegister&) = delete;
	CDlgRegister& operator=(const CDlgRegister&) = delete;
};

// The lobby's registration dialog for the logon mission (owned by the caller).
IRegisterDialogSite* CreateRegisterDialogSite();
