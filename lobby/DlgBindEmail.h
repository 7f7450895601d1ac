// CDlgBindEmail: the dialog that binds an e-mail address to the signed-in account after a
// logon whose server asked for it. The player enters an address, asks for a code sent to it
// (main 1 sub 10, answered by sub 110), enters the six-character code and binds (main 3 sub
// 500, answered by 900 or 901), or postpones. The dialog is a mission with its own connection
// manager: one request at a time, the connection given up after each answer. After a sent code
// the code button waits 60 seconds before it is offered again.
//
// ShowBindEmailDialog runs it modally unless one is open already (a process-wide flag), so that
// at most one is ever shown.
#pragma once
#include "stdafx.h"
#include <SkinDialog.h>
#include <SkinButton.h>
#include <SkinEdit.h>
#include <MissionItem.h>
#include <MissionManager.h>
#include <LogonRecords.h>

#define IDD_DLG_BIND_EMAIL          3100
#define IDC_BIND_EMAIL_ADDRESS      3101
#define IDC_BIND_EMAIL_GET_CODE     3102
#define IDC_BIND_EMAIL_CODE         3103

// The countdown timer of the code button, and its length in seconds.
#define IDI_BIND_EMAIL_COUNTDOWN    100
#define BIND_EMAIL_CODE_WAIT        60

#define GP_SUB_BIND_EMAIL           500      // CMD_GP_BindEmail, main 3

#define LEN_BIND_EMAIL              65       // the address, terminator included
#define LEN_BIND_CODE               7        // the code, terminator included

// Request modes.
#define BIND_MODE_IDLE              0
#define BIND_MODE_CODE              1        // the code request runs
#define BIND_MODE_BIND              2        // the bind request runs

#pragma pack(push, 1)
struct CMD_GP_BindEmail
{
	DWORD dwUserID;
	WCHAR szLogonPass[LEN_LOGON_DIGEST];     // the signed-in user's logon pass
	WCHAR szMachineID[LEN_LOGON_MACHINE];
	WCHAR szEmail[LEN_BIND_EMAIL];
	WCHAR szCode[LEN_BIND_CODE];
};
#pragma pack(pop)
static_assert(offsetof(CMD_GP_BindEmail, szLogonPass) == 4, "logon pass at 4");
static_assert(offsetof(CMD_GP_BindEmail, szMachineID) == 70, "machine id at 70");
static_assert(offsetof(CMD_GP_BindEmail, szEmail) == 136, "e-mail at 136");
static_assert(offsetof(CMD_GP_BindEmail, szCode) == 266, "code at 266");
static_assert(sizeof(CMD_GP_BindEmail) == 280, "CMD_GP_BindEmail is 280 bytes");

// The address check on a trimmed address: an at sign that is not the first character and no
// second one, no blank, and after the at sign a full stop whose last occurrence is neither
// directly behind the at sign nor the last character.
bool IsBindEmailAddress(LPCWSTR pszEmail);

class CDlgBindEmail : public CSkinDialog, public CMissionItem
{
public:
	explicit CDlgBindEmail(CWnd* pParent = NULL);
	virtual ~CDlgBindEmail();

	virtual BOOL OnInitDialog();
	virtual VOID OnDrawClientArea(CDC* pDC, INT nWidth, INT nHeight);

	// IMissionSocketSink.
	bool OnEventMissionLink(INT nErrorCode) override;
	bool OnEventMissionShut(BYTE cbShutReason) override;
	bool OnEventMissionRead(TCP_Command Command, VOID* pData, WORD wDataSize) override;

	BYTE GetRequestMode() const { return m_cbRequestMode; }
	INT GetCountDown() const { return m_nCountDown; }
	CMissionManager& GetBindMissionManager() { return m_MissionManager; }

	// True while a dialog runs through ShowBindEmailDialog.
	static bool IsDialogOpen() { return s_bDialogOpen; }

protected:
	// Every message box of the dialog; tests answer them.
	virtual INT ShowBindMessage(LPCTSTR pszText, UINT uType, UINT nElapse);

	virtual VOID OnOK();
	virtual VOID OnCancel();
	virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
	afx_msg void OnTimer(UINT_PTR nIDEvent);
	DECLARE_MESSAGE_MAP()

	// The address of the edit into m_szEmail when it passes the check; else the message.
	bool CheckEmail();
	VOID StartRequest(BYTE cbMode);
	VOID BackToIdle();
	VOID ConcludeRequest();
	VOID SetCodeButtonCount();
	VOID KillCountDown();

	CMissionManager m_MissionManager;
	CSkinEdit m_edEmail;
	CSkinEdit m_edCode;
	CSkinButton m_btGetCode;
	CSkinButton m_btOK;
	CSkinButton m_btCancel;
	BYTE m_cbRequestMode;
	INT m_nCountDown;
	WCHAR m_szEmail[LEN_BIND_EMAIL];
	WCHAR m_szCode[LEN_BIND_CODE];

	friend VOID ShowBindEmailDialog(CWnd* pParent);
	static bool s_bDialogOpen;

private:
	CDlgBindEmail(const CDlgBindEmail&) = delete;
	CDlgBindEmail& operator=(const CDlgBindEmail&) = delete;
};

// Builds the dialog on the stack and runs it modally, unless one is open already; NULL leaves
// the owner to the platform (the lobby's main window).
VOID ShowBindEmailDialog(CWnd* pParent);
