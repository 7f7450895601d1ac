// The bank window: CDlgInsureMain, a tree of modes with one page per mode, the figures the
// pages show, the bank logon dialog in front of it and the close options behind its close
// button. The bank operations are IInsureCounterAction, which a subclass carries out over a
// connection; the host itself sends nothing.
#pragma once
#include "CommonsDefs.h"
#include "DlgInsureItem.h"
#include <UserRecords.h>
#include <afxcmn.h>
#include <SkinDialog.h>
#include <SkinButton.h>
#include <SkinEdit.h>
#include <SkinComboBox.h>

// Dialog templates of the bank in Commons.dll.
#define IDD_INSURE_MAIN              424
#define IDD_INSURE_SAVE              3010
#define IDD_INSURE_TRANSFER          3011
#define IDD_INSURE_RECORD            3012
#define IDD_INSURE_DETAIL            3013
#define IDD_INSURE_MODIFY_PASSWORD   3014
#define IDD_INSURE_OPTION            3015
#define IDD_INSURE_OPTION_EX         3016
#define IDD_INSURE_LOGON             3017

// Controls of the bank window, the logon dialog and the close options.
#define IDC_INSURE_MODE_TREE         2025
#define IDC_INSURE_PASSWORD          2029
#define IDC_INSURE_CONFIRM           2990
#define IDC_INSURE_NO_ASK            2018
#define IDC_INSURE_LOGOFF_NOW        2019
#define IDC_INSURE_LOGOFF_AUTO       4022
#define IDC_INSURE_LOGOFF_LOBBY      2020
#define IDC_INSURE_MINUTES           2024
#define IDC_INSURE_MINUTES_TEXT      2001
#define IDC_INSURE_OPTION_OK         2017

// The modes of the bank window (the tree items' data).
#define INSURE_MODE_TRANSFER         0
#define INSURE_MODE_RECORD           1
#define INSURE_MODE_SAVE             2
#define INSURE_MODE_PASSWORD         3
#define INSURE_MODE_OPTION           5

// The close option: 1 asks when the window is closed; any other value is a set of bits.
#define INSURE_CLOSE_ASK             0x01
#define INSURE_CLOSE_NO_ASK          0x02   // do not ask
#define INSURE_CLOSE_LOGOFF_NOW      0x04   // log out at once
#define INSURE_CLOSE_LOGOFF_AUTO     0x08   // log out after the auto log-out minutes
#define INSURE_CLOSE_LOGOFF_LOBBY    0x10   // stay logged on until the lobby closes

// The timer of the auto log-out, and the longest wait it takes (the timer's own limit).
#define IDI_INSURE_LOGOFF            6918
#define INSURE_LOGOFF_MAX_MINUTES    35791

// The room the bank request goes through when it names none.
#define INSURE_INVALID_SERVER        0xFFFF

class CDlgInsureMain;
class CDlgInsureSave;
class CDlgInsureTransfer;
class CDlgInsureRecord;
class CDlgInsureModifyPassword;
class CDlgInsureOption;

// The bank figures, one per bank window; the pages hold a pointer to them.
struct tagInsureSummary
{
	WORD wKeptWord[3];            // as the server sends them; no page shows them
	SCORE lCarriedScore;          // the user's game score
	SCORE lBankScore;             // the coins in the bank
	SCORE lTransferMinimum;       // the smallest transfer, and the balance below which none is allowed
};

// The bank operations, carried out by the host's subclass. Every one returns at once; the
// answer comes back to the pages through the subclass.
struct IInsureCounterAction
{
	// The bank figures.
	virtual VOID PerformQueryInfo() = 0;
	// The carried coins and the bank coins.
	virtual VOID PerformQueryGameScore(WORD wServerID) = 0;
	// Carried coins into the bank.
	virtual VOID PerformSaveScore(WORD wServerID, SCORE lAmount) = 0;
	// Coins out of the bank.
	virtual VOID PerformTakeScore(WORD wServerID, SCORE lAmount) = 0;
	// Coins to another user, named by user name (cbByName 1) or by game ID (0).
	virtual VOID PerformTransferScore(BYTE cbByName, LPCWSTR pszTarget, SCORE lAmount) = 0;
	// The transfer records of one day, or of the last seven days when cbLastSevenDays is 1.
	virtual VOID PerformQueryRecord(SYSTEMTIME stDay, BYTE cbLastSevenDays) = 0;
	virtual VOID PerformModifyInsurePassword(LPCWSTR pszOldPassword, LPCWSTR pszNewPassword) = 0;
	// Opens the bank; an empty password probes whether the user has a bank password yet.
	virtual VOID PerformLogon(LPCWSTR pszPassword) = 0;
};

// The lobby side that can carry a bank request through a room.
struct IInsureCounterSink
{
	// True when the record went out through one of the open rooms; false when it did not
	// (always false for the server id INSURE_INVALID_SERVER).
	virtual bool PerformInsureRequest(WORD wSubCmdID, VOID* pData, WORD wDataSize, WORD wServerID) = 0;
	// The entry for the bank answers of a room.
	virtual bool OnInsureMessage(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize) = 0;
	virtual VOID FillGameKindCombo(CComboBox* pComboBox) = 0;
};

// The bank logon state of the process, shared by every bank window and logon dialog.
class COMMONS_CLASS CInsureLogonState
{
public:
	// The logon dialog asks for a new password with confirmation instead of the password.
	static BYTE m_cbSetPasswordMode;
	// The current logon request sets the first bank password.
	static BYTE m_cbFirstPasswordPending;
	// The current logon request is the probe with an empty password.
	static BYTE m_cbProbePending;
	// The password to set, kept until the answer.
	static WCHAR m_szNewPassword[33];

	// Wipes the kept new password.
	static VOID ClearNewPassword();
	// The confirm edit, one per process; it has a window while a logon dialog holds it.
	static CSkinEditEx& ConfirmEdit();
};

// The bank logon dialog: the password, or in set-password mode the new password twice.
class COMMONS_CLASS CDlgInsureLogon : public CSkinDialog
{
public:
	CDlgInsureLogon();
	virtual ~CDlgInsureLogon();

	virtual BOOL OnInitDialog();
	virtual VOID OnDrawClientArea(CDC* pDC, INT nWidth, INT nHeight);

	// The host and its figures (the host's initialisation sets them).
	VOID SetInsureHost(CDlgInsureMain* pDlgInsureMain, tagInsureSummary* pUserInsureInfo);
	// Stores the mode for the process and lays the dialog out for it when it has a window.
	VOID SetLogonMode(BYTE cbSetPassword);
	// OK enabled, the title of the mode back, and the text in the message box over the dialog.
	VOID ShowLogonMessage(LPCWSTR pszMessage);
	// Empties the password edit and the confirm edit (when it has a window) and enables both
	// edits and both buttons.
	VOID ResetControl();

	CDlgInsureMain* m_pDlgInsureMain;
	tagInsureSummary* m_pUserInsureInfo;
	CSkinButton m_btOK;
	CSkinButton m_btCancel;
	CSkinEditEx m_edPassword;

protected:
	virtual VOID DoDataExchange(CDataExchange* pDX);
	virtual VOID OnOK();
	virtual VOID OnCancel();
	afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
	DECLARE_MESSAGE_MAP()

private:
	// The title of the current mode.
	LPCWSTR ModeTitle() const;

	CDlgInsureLogon(const CDlgInsureLogon&) = delete;
	CDlgInsureLogon& operator=(const CDlgInsureLogon&) = delete;
};

// The close options asked when the bank window is closed.
class COMMONS_CLASS CDlgInsureOptionEx : public CSkinDialog
{
public:
	CDlgInsureOptionEx();
	virtual ~CDlgInsureOptionEx();

	virtual BOOL OnInitDialog();
	virtual VOID OnDrawClientArea(CDC* pDC, INT nWidth, INT nHeight);

	VOID SetInsureHost(CDlgInsureMain* pDlgInsureMain, tagInsureSummary* pUserInsureInfo);
	// The controls set to a close option and its minutes (as the option page shows them).
	VOID ShowCloseOption(BYTE cbCloseOption, LONG lMinutes);

	CDlgInsureMain* m_pDlgInsureMain;
	tagInsureSummary* m_pUserInsureInfo;
	CSkinComboBox m_cbMinutes;
	CSkinButton m_btOK;
	CSkinButton m_btCancel;

protected:
	virtual VOID DoDataExchange(CDataExchange* pDX);
	// Enter does nothing; Escape and the cancel button close without a change.
	virtual VOID OnOK();
	virtual VOID OnCancel();
	// Button 2017: the choice to the host, and the dialog closes.
	VOID OnBnClickedOK();
	afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
	DECLARE_MESSAGE_MAP()

private:
	CDlgInsureOptionEx(const CDlgInsureOptionEx&) = delete;
	CDlgInsureOptionEx& operator=(const CDlgInsureOptionEx&) = delete;
};

// The bank window.
class COMMONS_CLASS CDlgInsureMain : public CSkinDialog, public IInsureCounterAction
{
public:
	CDlgInsureMain();
	// Destroys the dialogs and the pages in reverse order.
	virtual ~CDlgInsureMain();

	// Shows the bank, behind the logon dialog and its probe while a bank logon is required.
	VOID ShowInsureView();
	// Shows the page of a mode (created on first use) and selects its tree item.
	VOID SwitchInsureModeView(BYTE cbInsureMode);
	// The query-info request alone, then PerformQueryInfo.
	VOID QueryUserInsureInfo();
	// The same, then the focus to the transfer page (mode 0) or the deposit page (mode 2).
	VOID OnBnClickedQueryInfo();
	// The carried coins of the deposit page (when it exists), redrawn at once; nothing for
	// the server id INSURE_INVALID_SERVER.
	VOID UpdateUserScore(WORD wServerID, SCORE lScore);
	// The transfer page for a game ID or a user name, the focus on the amount.
	VOID OnChangeUser(DWORD dwGameID);
	VOID OnChangeUser(LPCWSTR pszNickName);
	// Stores the close option and its minutes; the option page shows them when it exists.
	VOID SetOption(BYTE cbCloseOption, LONG lMinutes);
	VOID OnMissionStart() {}
	VOID OnMissionConclude() {}
	// Timer IDI_INSURE_LOGOFF: stops it and requires the bank logon again.
	afx_msg void OnTimer(UINT_PTR nIDEvent);

	// Shows a text in the message box over pOwner (the bank window when NULL); the id of the
	// button that ended it. Every bank page and dialog reports through here.
	virtual INT ShowInsureMessage(CWnd* pOwner, LPCWSTR pszMessage, UINT uType, UINT nElapse);

	// State read by the pages and the subclass.
	BYTE GetCloseOption() const { return m_cbCloseOption; }
	LONG GetAutoLogoffMinutes() const { return m_lAutoLogoffMinutes; }
	BYTE IsLogonRequired() const { return m_cbLogonRequired; }
	BYTE GetInsureMode() const { return m_cbInsureMode; }
	tagInsureSummary& GetUserInsureInfo() { return m_UserInsureInfo; }
	CDlgInsureSave* GetSavePage() const { return m_pDlgInsureSave; }
	CDlgInsureTransfer* GetTransferPage() const { return m_pDlgInsureTransfer; }
	CDlgInsureRecord* GetRecordPage() const { return m_pDlgInsureRecord; }
	CDlgInsureModifyPassword* GetPasswordPage() const { return m_pDlgInsureModifyPassword; }
	CDlgInsureOption* GetOptionPage() const { return m_pDlgInsureOption; }
	CDlgInsureLogon* GetLogonDialog() { return &m_DlgInsureLogon; }
	CDlgInsureOptionEx* GetOptionDialog() { return &m_DlgInsureOptionEx; }

	// The lobby side that can carry a request through a room; NULL at construction.
	IInsureCounterSink* m_pInsureCounterSink;

protected:
	virtual VOID DoDataExchange(CDataExchange* pDX);
	// Escape is swallowed: the bank closes only through its close button.
	virtual BOOL PreTranslateMessage(MSG* pMsg);
	// The cancel command that a page's dialog manager makes of Escape is dropped as well.
	virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
	virtual BOOL OnInitDialog();
	// Enter: the transfer page's transfer in mode 0, else nothing.
	virtual VOID OnOK();
	// The close button: by the close option, ask, or hide (never destroy) the window.
	virtual VOID OnCancel();
	virtual VOID OnDrawClientArea(CDC* pDC, INT nWidth, INT nHeight);

	afx_msg void OnTcnSelchangeInsureMode(NMHDR* pNMHDR, LRESULT* pResult);
	afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
	DECLARE_MESSAGE_MAP()

	// Marks one request as the one in progress and clears the other seven.
	VOID SetInsureRequest(BYTE& cbRequest);
	// The auto log-out period: the minutes (1 to INSURE_LOGOFF_MAX_MINUTES) times
	// m_uMinuteElapse, in milliseconds.
	UINT GetLogoffElapse() const;
	// Creates a page or dialog from its template in Commons.dll.
	BOOL CreateInsureDialog(CDialog* pDialog, UINT nIDTemplate, CWnd* pParentWnd);

	// The request in progress (1), one flag each.
	BYTE m_cbSaveRequest;
	BYTE m_cbTakeRequest;
	BYTE m_cbQueryInfoRequest;
	BYTE m_cbQueryGameScoreRequest;
	BYTE m_cbTransferRequest;
	BYTE m_cbQueryRecordRequest;
	BYTE m_cbModifyPasswordRequest;
	BYTE m_cbLogonRequest;

	BYTE m_cbCloseOption;         // INSURE_CLOSE_ASK at construction
	LONG m_lAutoLogoffMinutes;    // 0 at construction
	BYTE m_cbLogonRequired;       // 1: the next ShowInsureView shows the logon dialog first
	BYTE m_cbInsureMode;          // the mode shown; INSURE_MODE_SAVE at construction
	UINT m_uMinuteElapse;         // milliseconds of one auto log-out minute: 60000

	tagInsureSummary m_UserInsureInfo;

	CSkinButton m_btClose;
	CTreeCtrl m_InsureModeTree;
	CDlgInsureItem m_DlgInsureItem;

	// The pages (their windows are created on first use).
	CDlgInsureSave* m_pDlgInsureSave;
	CDlgInsureTransfer* m_pDlgInsureTransfer;
	CDlgInsureRecord* m_pDlgInsureRecord;
	CDlgInsureModifyPassword* m_pDlgInsureModifyPassword;
	CDlgInsureOption* m_pDlgInsureOption;
	// The two pop-ups (their windows are created on first use).
	CDlgInsureOptionEx m_DlgInsureOptionEx;
	CDlgInsureLogon m_DlgInsureLogon;

private:
	VOID HideOtherPages(CDialog* pShown);

	bool m_bSelectingMode;        // the tree selection is being set by SwitchInsureModeView

	CDlgInsureMain(const CDlgInsureMain&) = delete;
	CDlgInsureMain& operator=(const CDlgInsureMain&) = delete;
};

// The page colours of the bank's dialogs and pages: buttons, the dialog and static texts
// transparent in the skin's control text colour on its background brush; NULL for the rest
// (the default handling).
COMMONS_CLASS HBRUSH InsureCtlColor(CDC* pDC, UINT nCtlColor);
