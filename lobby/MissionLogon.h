// CMissionLogon: the lobby's job on the lobby-server connection that signs the player in. It
// owns the logon and registration dialogs, sends the logon-family requests of main command 1,
// reads every answer of main command 1, runs the verification steps the server asks for,
// fills the signed-in user's record, remembers the user in the registry and finishes the logon
// (dialogs closed, home page shown, platform event 1, the bind-e-mail prompt 800 ms later when
// the server asks for it). The same mission carries the registration request, the account-name
// check and the e-mail code request, one job at a time.
//
// The main frame holds the mission as a member and inserts it into its CMissionManager once;
// the dialogs reach it through GetInstance. The dialogs and the frame stand behind
// ILogonMissionHost (MissionLogonSinks.h).
#pragma once
#include "stdafx.h"
#include <MissionItem.h>
#include <GlobalUserInfo.h>
#include "MissionLogonSinks.h"

// Job kinds.
#define LOGON_JOB_LOGON              1
#define LOGON_JOB_REGISTER           2
#define LOGON_JOB_CHECK_ACCOUNTS     3
#define LOGON_JOB_EMAIL_CODE         4

// The thread timer's delay before the bind-e-mail prompt, in milliseconds.
#define LOGON_BIND_EMAIL_DELAY       800

// Builds the logon request of the entered mode into the buffer (at least LOGON_REQUEST_MAX
// bytes, zeroed here): with the logon flags, or with flags 0 and the identity number when
// pszPassPortID is not NULL (the e-mail form has no identity number). szLogonPass receives the
// password's digest (empty for the e-mail form). The sub command and the size are returned.
WORD BuildLogonRequest(const tagLogonInput& LogonInput, BYTE cbLogonFlags, LPCWSTR pszPassPortID,
	BYTE* pcbBuffer, WORD& wSubCmdID, WCHAR szLogonPass[LEN_LOGON_DIGEST]);
// CMD_GP_RequestEmailCode for the address; its size.
WORD BuildEmailCodeRequest(LPCWSTR pszEmail, BYTE* pcbBuffer);

// The logon answer read into the user's record: false (nothing changed) when the packet is
// shorter than the fixed record. cbBindEmail gets the block-11 value, 0xFF when there is none.
bool ReadLogonSuccess(const BYTE* pcbData, WORD wDataSize, tagGlobalUserData& UserData,
	bool& bShowLoadWords, BYTE& cbBindEmail);

class CMissionLogon : public CDialog, public CMissionItem
{
public:
	// A NULL host stands for the lobby's own dialogs and frame.
	explicit CMissionLogon(ILogonMissionHost* pHost = NULL);
	virtual ~CMissionLogon();

	static CMissionLogon* GetInstance() { return m_pMissionLogon; }

	VOID ShowLogon();
	VOID ShowRegister();
	// Starts a logon with what the logon dialog holds; false when a job is under way or no
	// connection attempt could start.
	bool PerformLogonMission(bool bRemember);
	bool PerformCheckAccounts();
	bool PerformRequestEmailCode();
	// Starts a registration (called by the registration dialog).
	bool PerformRegister();
	// The second half of the finish: dialogs gone, home page, platform event 1, bind prompt.
	VOID OnLogonFinish();

	// IMissionSocketSink.
	bool OnEventMissionLink(INT nErrorCode) override;
	bool OnEventMissionShut(BYTE cbShutReason) override;
	bool OnEventMissionRead(TCP_Command Command, VOID* pData, WORD wDataSize) override;

	BYTE GetJobKind() const { return m_cbJobKind; }
	ILogonDialogSite* GetLogonDialog() const { return m_pDlgLogon; }
	IRegisterDialogSite* GetRegisterDialog() const { return m_pDlgRegister; }

protected:
	bool StartJob(BYTE cbJobKind);
	VOID SendJobRequest(BYTE cbLogonFlags, LPCWSTR pszPassPortID);
	BYTE FirstLogonFlags() const;
	HWND MessageOwner() const;
	VOID ShowFailure(LPCWSTR pszText);
	// The dialog of the current job usable again.
	VOID EndJobBusy();
	VOID OnSubLogonFailure(const BYTE* pcbData, WORD wDataSize);
	VOID OnSubUpdateNotify(const CMD_GP_UpdateNotify& Notify);
	VOID OnSubMatrixCard(DWORD dwCardSeed);
	VOID OnSubPassPortID();
	VOID SaveUserInfo();
	static VOID CALLBACK OnBindEmailTimer(HWND hWnd, UINT uMsg, UINT_PTR nIDEvent, DWORD dwTime);

	BYTE m_cbRegisterShown;
	BYTE m_cbRemberPassword;
	BYTE m_cbUpdateAdvice;
	BYTE m_cbJobKind;
	ILogonDialogSite* m_pDlgLogon;
	IRegisterDialogSite* m_pDlgRegister;

	ILogonMissionHost* m_pHost;
	ILogonMissionHost* m_pOwnHost;          // the lobby's own, when none was given
	BYTE m_cbBindEmail;                     // block-11 value of this logon, 0xFF none
	bool m_bSuccessRead;                    // the logon answer came; a lost link is not retried
	bool m_bVerifying;                      // a verification dialog runs
	bool m_bLinkLost;                       // the link was lost while it ran
	UINT_PTR m_nBindEmailTimer;
	tagLogonInput m_LogonInput;             // what the last request was built from

	static CMissionLogon* m_pMissionLogon;

private:
	CMissionLogon(const CMissionLogon&) = delete;
	CMissionLogon& operator=(const CMissionLogon&) = delete;
};
