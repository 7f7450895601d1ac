// CDlgInsurePlaza: the lobby's bank. The bank window whose operations go to the lobby server
// over a connection of its own (a mission on main command 3, one request to a connection),
// deposit and withdraw first through a room when the lobby frame can reach one (room main
// command 5, carried by the frame's IInsureCounterSink). It reads the answers of both, keeps
// the figures and the pages up to date, reports every failure in the message box and sends the
// new coin figures to the lobby's main window (WM_INSURE_SCORE).
//
// Money-moving requests (deposit, withdraw, transfer) are never sent again by themselves: when
// the connection breaks or the server stays silent after one went out, the player is told that
// the outcome is unknown and that the balance can be queried. Passwords go out only as their
// digests; every kept password and digest buffer is wiped once it is used. Every answer is
// checked against its size before a field is read.
#pragma once
#include "CommonsDefs.h"
#include "DlgInsureMain.h"
#include "MissionItem.h"
#include "MissionManager.h"
#include <InsureRecords.h>

// The timer of the wait for an answer, and its default length.
#define IDI_INSURE_ANSWER            6919
#define INSURE_ANSWER_ELAPSE         30000

class COMMONS_CLASS CDlgInsurePlaza : public CDlgInsureMain, public CMissionItem
{
public:
	CDlgInsurePlaza();
	virtual ~CDlgInsurePlaza();

	// IInsureCounterAction.
	virtual VOID PerformQueryInfo();
	virtual VOID PerformQueryGameScore(WORD wServerID);
	virtual VOID PerformSaveScore(WORD wServerID, SCORE lAmount);
	virtual VOID PerformTakeScore(WORD wServerID, SCORE lAmount);
	virtual VOID PerformTransferScore(BYTE cbByName, LPCWSTR pszTarget, SCORE lAmount);
	virtual VOID PerformQueryRecord(SYSTEMTIME stDay, BYTE cbLastSevenDays);
	virtual VOID PerformModifyInsurePassword(LPCWSTR pszOldPassword, LPCWSTR pszNewPassword);
	virtual VOID PerformLogon(LPCWSTR pszPassword);

	// CMissionItem: the events of the own connection.
	virtual bool OnEventMissionLink(INT nErrorCode);
	virtual bool OnEventMissionShut(BYTE cbShutReason);
	virtual bool OnEventMissionRead(TCP_Command Command, VOID* pData, WORD wDataSize);

	// A bank answer of a room (main command 5), handed on by the lobby frame. True for every
	// handled record and for other main commands; false for a record shorter than its rule.
	bool OnServerInsureMessage(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize);

	// The own connection (its server choice and its state).
	CMissionManager& GetInsureMissionManager() { return m_MissionManager; }
	// How long a sent request waits for its answer, in milliseconds (INSURE_ANSWER_ELAPSE).
	VOID SetAnswerElapse(UINT uElapse) { m_uAnswerElapse = uElapse; }

protected:
	// The voucher of the transfer just made, modal; a test may watch it.
	virtual VOID ShowTransferVoucher(const CMD_GP_UserTransferRecordResult& TransferRecord);

	afx_msg void OnTimer(UINT_PTR nIDEvent);
	DECLARE_MESSAGE_MAP()

	BYTE m_cbByName;                          // the pending transfer's target is a user name (1) or a game ID (0)
	SCORE m_lScore;                           // amount of the pending save, take or transfer
	WCHAR m_szTarget[LEN_TRANSFER_TARGET];    // target of the pending transfer
	SYSTEMTIME m_stRecordDay;                 // day of the pending record query
	BYTE m_cbLastSevenDays;                   // the pending record query is for the last seven days
	WCHAR m_szFirstPassword[LEN_INSURE_PASS]; // the logon password, or the old password of a change
	WCHAR m_szSecondPassword[LEN_INSURE_PASS];// the new password of a change
	WORD m_wServerID;                         // of the pending save, take or game-score query
	CMissionManager m_MissionManager;

private:
	// Which request is in progress, by the flags of the host.
	enum RequestKind { REQUEST_NONE, REQUEST_SAVE, REQUEST_TAKE, REQUEST_QUERY_INFO, REQUEST_GAME_SCORE,
		REQUEST_TRANSFER, REQUEST_QUERY_RECORD, REQUEST_MODIFY_PASSWORD, REQUEST_LOGON };

	// A deposit or withdrawal: through a room that serves the bank when the frame finds one,
	// else to the lobby server; cbRequest is the request's flag of the host.
	VOID PerformScoreRequest(BYTE& cbRequest, WORD wRoomSubCmdID, WORD wServerID, SCORE lAmount);
	// A finished save, take or transfer on the amount pages: both reset and redrawn, the deposit
	// page with the new carried coins.
	VOID ShowSuccessOnPages(SCORE lCarried);
	// Activates the mission for a new request; false when no connection attempt could start.
	bool StartRequest();
	// Sends one request record; false when it did not go out.
	bool SendRequest(WORD wSubCmdID, VOID* pData, WORD wDataSize);
	// Gives the connection up: the mission concludes, the wait for an answer ends.
	VOID ConcludeRequest();
	// The wait for an answer (re)started or stopped.
	VOID StartAnswerTimer();
	VOID StopAnswerTimer();
	// A request that ended without its answer: its page restored and the player told, by the
	// text of its flag in pszTexts (indexed by RequestKind), or in pszFallback where that has
	// none (the tables of a money-moving request that went out give texts for those only).
	VOID FailRequests(const LPCWSTR* pszTexts, const LPCWSTR* pszFallback);
	// The page of a flag restored (the restoration of a failed request).
	VOID RestoreRequestPage(RequestKind Kind);
	// The transfer page reset with its texts emptied, the deposit page reset, each when it exists.
	VOID ResetAmountPages(bool bResetSave, bool bResetTransfer);
	// The figures to the lobby's main window.
	VOID TellLobbyScore(SCORE lCarried, SCORE lInsure);
	// A text of a record (at its offset, to the record's end) copied bounded into a buffer.
	static VOID CopyRecordText(const BYTE* pcbData, WORD wDataSize, WORD wOffset, LPWSTR pszText, UINT uChars);
	// The digest of a kept password into a WCHAR[LEN_INSURE_PASS] field.
	static VOID DigestPassword(LPCWSTR pszPassword, WCHAR szDigest[LEN_INSURE_PASS]);
	// Wipes the kept passwords.
	VOID WipePasswords();

	// One answer of the lobby server (main command 3), checked against its size rule first:
	// false for one too short (or, for the two exact records, of another size).
	bool HandleLobbyAnswer(WORD wSubCmdID, const BYTE* pcbData, WORD wDataSize);

	UINT m_uAnswerElapse;                     // the wait for an answer, in milliseconds
	BYTE m_cbMoneyRequestSent;                // a save, take or transfer record went out on this connection
	BYTE m_cbAnswerTimer;                     // the answer timer runs

	CDlgInsurePlaza(const CDlgInsurePlaza&) = delete;
	CDlgInsurePlaza& operator=(const CDlgInsurePlaza&) = delete;
};
