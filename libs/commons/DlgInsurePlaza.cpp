// The lobby's bank: its requests on an own lobby-server connection (and through a room for
// deposit and withdraw), the answers of both, and the failure reports.
#include "DlgInsurePlaza.h"
#include "DlgInsureSave.h"
#include "DlgInsureTransfer.h"
#include "DlgInsureRecord.h"
#include "DlgInsureModifyPassword.h"
#include "DlgInsureDetail.h"
#include "CommonsModule.h"
#include <FieldText.h>
#include <GlobalUserInfo.h>
#include <QXEncrypt.h>
#include <QXService.h>
#include <stdio.h>
#include <string.h>

namespace {

// The bank summary from the lobby's or a room's answer (the two records hold the same fields).
template <typename TInsureInfo>
void TakeInsureInfo(tagInsureSummary& Summary, const TInsureInfo& Info)
{
	// Both record types must name these members alike, or the template does not compile. The
	// record's lInsure is the figure the summary calls lBankScore.
	Summary.wKeptWord[0] = Info.wKeptWord1;
	Summary.wKeptWord[1] = Info.wKeptWord2;
	Summary.wKeptWord[2] = Info.wKeptWord3;
	Summary.lCarriedScore = Info.lCarried;
	Summary.lBankScore = Info.lInsure;
	Summary.lTransferMinimum = Info.lTransferMinimum;
}

// Message box types and count-downs of the reports.
const UINT TYPE_ERROR = MB_ICONERROR;           // 16
const UINT TYPE_INFORMATION = MB_ICONINFORMATION;   // 64
const UINT TYPE_QUESTION = MB_ICONQUESTION | MB_YESNO;   // 36
const UINT ELAPSE_SHORT = 30;
const UINT ELAPSE_LONG = 60;

// The longest text of a confirmation, and of a server's text taken from a record.
const UINT CONFIRM_CHARS = 128;
const UINT SERVER_TEXT_CHARS = 128;

// The reports of a request that ended without its answer, one per flag, in the order of
// RequestKind (index 0 unused).
const LPCWSTR LINK_FAILURE_TEXTS[] = {
	NULL,
	L"连接服务器超时，游戏币存入失败，请稍后再次重试！",
	L"连接服务器超时，游戏币取出失败，请稍后再次重试！",
	L"连接服务器超时，保险柜资料获取失败！",
	L"连接服务器超时，游戏游戏币查询失败，请稍后再次重试！",
	L"连接服务器超时，游戏币赠送失败，请稍后再次重试！",
	L"连接服务器超时，赠送记录查询失败，请稍后再次重试！",
	L"连接服务器超时，修改密码失败，请稍后再次重试！",
	L"连接服务器超时，登陆保管箱失败，请稍后再次重试！",
};
// For a connection that broke after it was up. Also the fallback beside SHUT_UNKNOWN_TEXTS for the
// kinds that move no money.
const LPCWSTR SHUT_FAILURE_TEXTS[] = {
	NULL,
	L"与服务器的连接异常断开了，游戏币存入失败！",
	L"与服务器的连接异常断开了，游戏币取出失败！",
	L"与服务器的连接异常断开了，保险柜资料获取失败！",
	L"与服务器的连接异常断开了，游戏游戏币获取失败！",
	L"与服务器的连接异常断开了，游戏币赠送失败！",
	L"与服务器的连接异常断开了，记录查询失败！",
	L"与服务器的连接异常断开了，修改密码失败！",
	L"与服务器的连接异常断开了，登录保险箱失败！",
};
// A money-moving request went out and no answer came: nobody knows whether the server carried
// it out, so the request is not sent again; the player checks the balance first.
const LPCWSTR SHUT_UNKNOWN_TEXTS[] = {
	NULL,
	L"与服务器的连接中断了，无法确认游戏币是否已存入保管箱。请刷新查看保管箱余额，确认后再决定是否重新存入！",
	L"与服务器的连接中断了，无法确认游戏币是否已从保管箱取出。请刷新查看保管箱余额，确认后再决定是否重新取出！",
	NULL, NULL,
	L"与服务器的连接中断了，无法确认赠送是否已完成。请刷新查看保管箱余额或赠送记录，确认后再决定是否重新赠送！",
	NULL, NULL, NULL,
};
// For a money request that the answer timer gave up on. A NULL entry sends FailRequests to the
// fallback table: index 3, the info query, takes LINK_FAILURE_TEXTS[3].
const LPCWSTR SILENT_UNKNOWN_TEXTS[] = {
	NULL,
	L"服务器没有应答，无法确认游戏币是否已存入保管箱。请刷新查看保管箱余额，确认后再决定是否重新存入！",
	L"服务器没有应答，无法确认游戏币是否已从保管箱取出。请刷新查看保管箱余额，确认后再决定是否重新取出！",
	NULL, NULL,
	L"服务器没有应答，无法确认赠送是否已完成。请刷新查看保管箱余额或赠送记录，确认后再决定是否重新赠送！",
	NULL, NULL, NULL,
};

// Nine is eight request kinds plus the unused index 0. FailRequests indexes the tables by kind
// without a range test, so a new kind needs an entry in each of them and a new number here.
static_assert(_countof(LINK_FAILURE_TEXTS) == 9 && _countof(SHUT_FAILURE_TEXTS) == 9 &&
	_countof(SHUT_UNKNOWN_TEXTS) == 9 && _countof(SILENT_UNKNOWN_TEXTS) == 9, "one text a request kind");

const LPCWSTR FIRST_PASSWORD_FAILED = L"保险箱密码设置失败，请稍后重试！";
const LPCWSTR FIRST_PASSWORD_SET = L"保险箱密码设置成功，请牢记！";

DWORD SignedInUserID()
{
	CGlobalUserInfo* pGlobalUserInfo = CGlobalUserInfo::GetInstance();
	return pGlobalUserInfo != NULL ? pGlobalUserInfo->GetGlobalUserData()->dwUserID : 0;
}

// Leaves an empty text when the id cannot be read, and terminates the field in either case.
// LEN_MACHINE_ID is used because an array parameter is really a pointer and sizeof would give the
// pointer's size.
VOID MachineID(WCHAR szMachineID[LEN_MACHINE_ID])
{
	if (!CQXService::GetMachineIDEx(szMachineID)) szMachineID[0] = 0;
	szMachineID[LEN_MACHINE_ID - 1] = 0;
}

// SecureZeroMemory is not optimised away, as a plain fill of a local about to go out of scope may
// be. T is deduced from the record, so sizeof covers it whole; a pointer passed here would wipe
// just the pointer.
template<class T> VOID Wipe(T& Record) { ::SecureZeroMemory(&Record, sizeof(Record)); }

} // namespace

BEGIN_MESSAGE_MAP(CDlgInsurePlaza, CDlgInsureMain)
	ON_WM_TIMER()
END_MESSAGE_MAP()

CDlgInsurePlaza::CDlgInsurePlaza()
	: m_cbByName(0), m_lScore(0), m_cbLastSevenDays(0), m_wServerID(INSURE_NO_SERVER),
	  m_uAnswerElapse(INSURE_ANSWER_ELAPSE), m_cbMoneyRequestSent(0), m_cbAnswerTimer(0)
{
	ZeroMemory(m_szTarget, sizeof(m_szTarget));
	ZeroMemory(&m_stRecordDay, sizeof(m_stRecordDay));
	ZeroMemory(m_szFirstPassword, sizeof(m_szFirstPassword));
	ZeroMemory(m_szSecondPassword, sizeof(m_szSecondPassword));
	// Registers this object for the mission's events; the destructor takes it out again, so the
	// manager keeps no pointer to a destroyed bank.
	m_MissionManager.InsertMissionItem(this);
}

CDlgInsurePlaza::~CDlgInsurePlaza()
{
	StopAnswerTimer();
	WipePasswords();
	m_MissionManager.DeleteMissionItem(this);
}

// ---------------------------------------------------------------------------------------------
// Requests.

bool CDlgInsurePlaza::StartRequest()
{
	// A new request on a connection that is still up keeps what is known of the last one.
	if (!GetActiveStatus()) m_cbMoneyRequestSent = 0;
	// The wait of an earlier request must not run out on the new one; SendRequest starts a fresh
	// timer once the new record is out.
	StopAnswerTimer();
	// Nothing is sent yet: OnEventMissionLink builds the record from the request flag and the
	// stored members when the connection is up. On false, the Perform methods report through
	// FailRequests.
	return m_MissionManager.AvtiveMissionItem(this, false);
}

// Shared by the success answers of the lobby and of a room. A page may not have been created yet,
// hence the tests of pointer and handle. RDW_UPDATENOW paints the new figures at once, before the
// caller opens a message box.
VOID CDlgInsurePlaza::ShowSuccessOnPages(SCORE lCarried)
{
	if (m_pDlgInsureSave != NULL && m_pDlgInsureSave->GetSafeHwnd() != NULL)
	{
		m_pDlgInsureSave->ResetControl();
		m_pDlgInsureSave->m_lCarriedScore = lCarried;
		m_pDlgInsureSave->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
	}
	if (m_pDlgInsureTransfer != NULL && m_pDlgInsureTransfer->GetSafeHwnd() != NULL)
	{
		m_pDlgInsureTransfer->ResetControl(true);
		m_pDlgInsureTransfer->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
	}
}

// Sets no flag itself, unlike its siblings: m_cbQueryInfoRequest must be set before the link
// event, which sends nothing when it finds no flag.
VOID CDlgInsurePlaza::PerformQueryInfo()
{
	if (!StartRequest())
		FailRequests(LINK_FAILURE_TEXTS, LINK_FAILURE_TEXTS);
}

VOID CDlgInsurePlaza::PerformQueryGameScore(WORD wServerID)
{
	SetInsureRequest(m_cbQueryGameScoreRequest);
	m_wServerID = wServerID;
	if (!StartRequest())
		FailRequests(LINK_FAILURE_TEXTS, LINK_FAILURE_TEXTS);
}

VOID CDlgInsurePlaza::PerformSaveScore(WORD wServerID, SCORE lAmount)
{
	PerformScoreRequest(m_cbSaveRequest, GR_SUB_SAVE_SCORE, wServerID, lAmount);
}

VOID CDlgInsurePlaza::PerformTakeScore(WORD wServerID, SCORE lAmount)
{
	PerformScoreRequest(m_cbTakeRequest, GR_SUB_TAKE_SCORE, wServerID, lAmount);
}

// Tries the room first and the lobby server second. Flag, amount and room id are stored before
// either, since the lobby path reads them later and FailRequests finds the page to release by the
// flag.
VOID CDlgInsurePlaza::PerformScoreRequest(BYTE& cbRequest, WORD wRoomSubCmdID, WORD wServerID,
	SCORE lAmount)
{
	SetInsureRequest(cbRequest);
	m_lScore = lAmount;
	m_wServerID = wServerID;
	if (m_pDlgInsureSave != NULL && m_pDlgInsureSave->GetSafeHwnd() != NULL) m_pDlgInsureSave->EnableControl(FALSE);

	// A room that serves the bank carries the request; else the lobby server does.
	if (m_pInsureCounterSink != NULL)
	{
		static_assert(sizeof(CMD_GR_UserSaveScore) == sizeof(CMD_GR_UserTakeScore),
			"deposit and withdrawal records share their layout");
		CMD_GR_UserSaveScore ScoreRequest;
		ZeroMemory(&ScoreRequest, sizeof(ScoreRequest));
		ScoreRequest.cbActivity = INSURE_ACTIVITY_LOBBY;
		ScoreRequest.lAmount = lAmount;
		// True means the room took the request: no lobby connection is opened, no answer timer is
		// started, and the answer arrives in OnServerInsureMessage.
		if (m_pInsureCounterSink->PerformInsureRequest(wRoomSubCmdID, &ScoreRequest, sizeof(ScoreRequest),
			wServerID)) return;
	}
	if (!StartRequest())
		FailRequests(LINK_FAILURE_TEXTS, LINK_FAILURE_TEXTS);
}

// A transfer takes two steps on one connection. The link event sends a query for the target; its
// answer, GP_SUB_TRANSFER_USER_INFO, asks the player and then sends the transfer. Target, amount
// and cbByName must stay in the members through both.
VOID CDlgInsurePlaza::PerformTransferScore(BYTE cbByName, LPCWSTR pszTarget, SCORE lAmount)
{
	SetInsureRequest(m_cbTransferRequest);
	m_cbByName = cbByName;
	m_lScore = lAmount;
	CopyFieldText(m_szTarget, pszTarget);
	if (m_pDlgInsureTransfer != NULL && m_pDlgInsureTransfer->GetSafeHwnd() != NULL) m_pDlgInsureTransfer->EnableControl(FALSE);
	if (!StartRequest())
		FailRequests(LINK_FAILURE_TEXTS, LINK_FAILURE_TEXTS);
}

VOID CDlgInsurePlaza::PerformQueryRecord(SYSTEMTIME stDay, BYTE cbLastSevenDays)
{
	SetInsureRequest(m_cbQueryRecordRequest);
	m_stRecordDay = stDay;
	m_cbLastSevenDays = cbLastSevenDays;
	if (m_pDlgInsureRecord != NULL && m_pDlgInsureRecord->GetSafeHwnd() != NULL) m_pDlgInsureRecord->EnableRecordControls(FALSE);
	if (!StartRequest())
		FailRequests(LINK_FAILURE_TEXTS, LINK_FAILURE_TEXTS);
}

// The first password is the old one and the second the new one. The typed texts wait in the
// members until the link event digests them, and an answer or a failure wipes them.
VOID CDlgInsurePlaza::PerformModifyInsurePassword(LPCWSTR pszOldPassword, LPCWSTR pszNewPassword)
{
	SetInsureRequest(m_cbModifyPasswordRequest);
	WipePasswords();
	CopyFieldText(m_szFirstPassword, pszOldPassword);
	CopyFieldText(m_szSecondPassword, pszNewPassword);
	if (m_pDlgInsureModifyPassword != NULL && m_pDlgInsureModifyPassword->GetSafeHwnd() != NULL)
		m_pDlgInsureModifyPassword->EnablePasswordControls(FALSE);
	if (!StartRequest())
		FailRequests(LINK_FAILURE_TEXTS, LINK_FAILURE_TEXTS);
}

VOID CDlgInsurePlaza::PerformLogon(LPCWSTR pszPassword)
{
	SetInsureRequest(m_cbLogonRequest);
	WipePasswords();
	CopyFieldText(m_szFirstPassword, pszPassword);
	if (m_DlgInsureLogon.GetSafeHwnd() != NULL)
	{
		m_DlgInsureLogon.m_edPassword.EnableWindow(FALSE);
		if (CInsureLogonState::ConfirmEdit().GetSafeHwnd() != NULL) CInsureLogonState::ConfirmEdit().EnableWindow(FALSE);
		m_DlgInsureLogon.m_btOK.EnableWindow(FALSE);
		m_DlgInsureLogon.m_btCancel.EnableWindow(TRUE);
	}
	if (!StartRequest())
		FailRequests(LINK_FAILURE_TEXTS, LINK_FAILURE_TEXTS);
}

// The answer timer starts only for a record that went out. Callers that move money set
// m_cbMoneyRequestSent on true, so the result must tell exactly that.
bool CDlgInsurePlaza::SendRequest(WORD wSubCmdID, VOID* pData, WORD wDataSize)
{
	bool bSent = m_MissionManager.SendData(GP_MAIN_USER_SERVICE, wSubCmdID, pData, wDataSize);
	if (bSent) StartAnswerTimer();
	return bSent;
}

// Ends the wait, the money mark and the connection. The mark is cleared before the mission ends,
// so a shut event that follows is not taken for a lost money request. The request flags are left
// alone.
VOID CDlgInsurePlaza::ConcludeRequest()
{
	StopAnswerTimer();
	m_cbMoneyRequestSent = 0;
	m_MissionManager.ConcludeMissionItem(this, false);
}

// SetTimer with an id already running replaces that timer, so a further call restarts the full
// wait. Without a window there is no timer.
VOID CDlgInsurePlaza::StartAnswerTimer()
{
	if (GetSafeHwnd() == NULL) return;
	SetTimer(IDI_INSURE_ANSWER, m_uAnswerElapse, NULL);
	m_cbAnswerTimer = 1;
}

// m_cbAnswerTimer is cleared even when the window has gone, because its timer went with it.
VOID CDlgInsurePlaza::StopAnswerTimer()
{
	if (m_cbAnswerTimer != 0 && GetSafeHwnd() != NULL) KillTimer(IDI_INSURE_ANSWER);
	m_cbAnswerTimer = 0;
}

VOID CDlgInsurePlaza::OnTimer(UINT_PTR nIDEvent)
{
	if (nIDEvent != IDI_INSURE_ANSWER)
	{
		CDlgInsureMain::OnTimer(nIDEvent);
		return;
	}
	// The server took the request and stays silent: give the connection up and report, as
	// for a connection that timed out; a money-moving request is not known to have failed.
	StopAnswerTimer();
	// Read before ConcludeRequest, which clears it.
	bool bOutcomeUnknown = m_cbMoneyRequestSent != 0;
	ConcludeRequest();
	FailRequests(bOutcomeUnknown ? SILENT_UNKNOWN_TEXTS : LINK_FAILURE_TEXTS, LINK_FAILURE_TEXTS);
}

// Writes the MD5 text of the password into a record field of LEN_INSURE_PASS characters and wipes
// the intermediate copy. The records thus carry the digest and not the typed text.
VOID CDlgInsurePlaza::DigestPassword(LPCWSTR pszPassword, WCHAR szDigest[LEN_INSURE_PASS])
{
	WCHAR szMD5[LEN_MD5] = L"";
	CQXEncrypt::MD5Encrypt(pszPassword, szMD5);
	CopyFieldText(szDigest, LEN_INSURE_PASS, szMD5);
	::SecureZeroMemory(szMD5, sizeof(szMD5));
}

VOID CDlgInsurePlaza::WipePasswords()
{
	::SecureZeroMemory(m_szFirstPassword, sizeof(m_szFirstPassword));
	::SecureZeroMemory(m_szSecondPassword, sizeof(m_szSecondPassword));
}

// ---------------------------------------------------------------------------------------------
// The mission's events.

bool CDlgInsurePlaza::OnEventMissionLink(INT nErrorCode)
{
	// A non-zero code means the connection did not come up. Passing true asks for the next server;
	// the report comes when none is left.
	if (nErrorCode != 0)
	{
		// Nothing was sent on a connection that never came up: the next server may try.
		if (m_MissionManager.AvtiveMissionItem(this, true)) return true;
		FailRequests(LINK_FAILURE_TEXTS, LINK_FAILURE_TEXTS);
		return true;
	}

	DWORD dwUserID = SignedInUserID();
	// One record at most goes out here: the chain takes the first flag it finds set, with save and
	// take ahead of the rest. Further steps, such as the transfer itself, are sent by
	// HandleLobbyAnswer.
	if (m_cbSaveRequest != 0 || m_cbTakeRequest != 0)
	{
		CMD_GP_UserSaveScore Request;   // the take record has the same layout
		ZeroMemory(&Request, sizeof(Request));
		Request.dwUserID = dwUserID;
		Request.wServerID = m_wServerID;
		Request.lAmount = m_lScore;
		MachineID(Request.szMachineID);
		WORD wSubCmdID = m_cbSaveRequest != 0 ? GP_SUB_USER_SAVE_SCORE : GP_SUB_USER_TAKE_SCORE;
		// Marked only after SendRequest succeeded: from here on a lost connection leaves the
		// outcome open, before it nothing can have moved.
		if (SendRequest(wSubCmdID, &Request, sizeof(Request))) m_cbMoneyRequestSent = 1;
	}
	else if (m_cbTransferRequest != 0)
	{
		CMD_GP_QueryTransferUser Request;
		ZeroMemory(&Request, sizeof(Request));
		Request.cbByName = m_cbByName;
		CopyFieldText(Request.szTarget, m_szTarget);
		// The query moves no money, so the mark stays clear and a lost connection may still be
		// retried on the next server.
		SendRequest(GP_SUB_QUERY_TRANSFER_USER, &Request, sizeof(Request));
	}
	else if (m_cbQueryInfoRequest != 0)
	{
		CMD_GP_QueryInsureInfo Request;
		Request.dwUserID = dwUserID;
		SendRequest(GP_SUB_QUERY_INSURE_INFO, &Request, sizeof(Request));
	}
	else if (m_cbQueryRecordRequest != 0)
	{
		CMD_GP_QueryTransferRecord Request;
		ZeroMemory(&Request, sizeof(Request));
		Request.dwUserID = dwUserID;
		Request.cbLastSevenDays = m_cbLastSevenDays;
		Request.Day = m_stRecordDay;
		SendRequest(GP_SUB_QUERY_TRANSFER_RECORD, &Request, sizeof(Request));
	}
	else if (m_cbModifyPasswordRequest != 0)
	{
		CMD_GP_ModifyInsurePass Request;
		ZeroMemory(&Request, sizeof(Request));
		Request.dwUserID = dwUserID;
		DigestPassword(m_szSecondPassword, Request.szNewPassword);
		DigestPassword(m_szFirstPassword, Request.szOldPassword);
		SendRequest(GP_SUB_MODIFY_INSURE_PASS, &Request, sizeof(Request));
		// The record on the stack holds password digests.
		Wipe(Request);
	}
	else if (m_cbLogonRequest != 0)
	{
		// A logon takes one of three forms: setting the first bank password, a probe, or a logon
		// with the typed password. The first uses the command for changing a password, so its
		// answer is handled under GP_SUB_OPERATE_SUCCESS and GP_SUB_OPERATE_FAILURE.
		if (CInsureLogonState::m_cbFirstPasswordPending != 0)
		{
			// The first bank password: the new digest, the old one all zero.
			CMD_GP_ModifyInsurePass Request;
			ZeroMemory(&Request, sizeof(Request));
			Request.dwUserID = dwUserID;
			DigestPassword(CInsureLogonState::m_szNewPassword, Request.szNewPassword);
			SendRequest(GP_SUB_MODIFY_INSURE_PASS, &Request, sizeof(Request));
			Wipe(Request);
		}
		else
		{
			CMD_GP_InsureLogon Request;
			ZeroMemory(&Request, sizeof(Request));
			Request.dwUserID = dwUserID;
			// A probe sends no digest; GP_SUB_INSURE_LOGON_FAILURE then keeps the server's text
			// from the player.
			if (CInsureLogonState::m_cbProbePending == 0) DigestPassword(m_szFirstPassword, Request.szPassword);
			MachineID(Request.szMachineID);
			SendRequest(GP_SUB_INSURE_LOGON, &Request, sizeof(Request));
			Wipe(Request);
		}
	}
	else if (m_cbQueryGameScoreRequest != 0)
	{
		CMD_GP_QueryGameScore Request;
		Request.dwUserID = dwUserID;
		Request.wServerID = m_wServerID;
		SendRequest(GP_SUB_QUERY_GAME_SCORE, &Request, sizeof(Request));
	}
	else
	{
		// No request is pending: no answer will come to end the mission.
		ConcludeRequest();
	}
	return true;
}

bool CDlgInsurePlaza::OnEventMissionShut(BYTE cbShutReason)
{
	// A normal close is no failure: no retry and no report.
	if (cbShutReason == SHUT_REASON_NORMAL) return true;
	StopAnswerTimer();
	if (m_cbMoneyRequestSent != 0)
	{
		// A deposit, withdraw or transfer went out and its answer did not come: it may have
		// been carried out. It is never sent again by itself.
		m_cbMoneyRequestSent = 0;
		m_MissionManager.ConcludeMissionItem(this, false);
		FailRequests(SHUT_UNKNOWN_TEXTS, SHUT_FAILURE_TEXTS);
		return true;
	}
	// No money request is out, so the request may be repeated: the next link event finds the flags
	// and stored members unchanged and sends it again.
	if (m_MissionManager.AvtiveMissionItem(this, true)) return true;
	FailRequests(SHUT_FAILURE_TEXTS, SHUT_FAILURE_TEXTS);
	return true;
}

VOID CDlgInsurePlaza::FailRequests(const LPCWSTR* pszTexts, const LPCWSTR* pszFallback)
{
	// In the order of the reports: save, take, query info, game score, transfer, records,
	// password, logon.
	struct Flag { BYTE cbSet; RequestKind Kind; };
	// The flags are copied before the first report because a message box lets other messages run,
	// which may start a request and change the members. The copy reports what was pending on
	// entry, one report for a flag that is set.
	const Flag Flags[] = {
		{ m_cbSaveRequest, REQUEST_SAVE }, { m_cbTakeRequest, REQUEST_TAKE },
		{ m_cbQueryInfoRequest, REQUEST_QUERY_INFO }, { m_cbQueryGameScoreRequest, REQUEST_GAME_SCORE },
		{ m_cbTransferRequest, REQUEST_TRANSFER }, { m_cbQueryRecordRequest, REQUEST_QUERY_RECORD },
		{ m_cbModifyPasswordRequest, REQUEST_MODIFY_PASSWORD }, { m_cbLogonRequest, REQUEST_LOGON },
	};
	for (const Flag& f : Flags)
	{
		if (f.cbSet == 0) continue;
		RestoreRequestPage(f.Kind);
		// Example: after a shut with money sent, a save finds SHUT_UNKNOWN_TEXTS[1]; an info query
		// finds NULL at index 3 and takes SHUT_FAILURE_TEXTS[3].
		LPCWSTR pszText = pszTexts[f.Kind];
		// A request that moves no money has no "unknown" text: it simply failed.
		if (pszText == NULL) pszText = pszFallback[f.Kind];
		if (pszText == NULL) continue;
		if (f.Kind == REQUEST_LOGON && m_DlgInsureLogon.GetSafeHwnd() != NULL)
			m_DlgInsureLogon.ShowLogonMessage(pszText);
		else
			ShowInsureMessage(this, pszText, TYPE_ERROR, ELAPSE_SHORT);
	}
}

// Undoes what the Perform method did to the page. The info query locks no page and falls to
// default. The password kinds also wipe what was stored, so a repeat needs new input.
VOID CDlgInsurePlaza::RestoreRequestPage(RequestKind Kind)
{
	switch (Kind)
	{
	case REQUEST_SAVE:
	case REQUEST_TAKE:
	case REQUEST_GAME_SCORE:
		ResetAmountPages(true, false);
		break;
	case REQUEST_TRANSFER:
		ResetAmountPages(false, true);
		break;
	case REQUEST_QUERY_RECORD:
		if (m_pDlgInsureRecord != NULL && m_pDlgInsureRecord->GetSafeHwnd() != NULL) m_pDlgInsureRecord->EnableRecordControls(TRUE);
		break;
	case REQUEST_MODIFY_PASSWORD:
		if (m_pDlgInsureModifyPassword != NULL && m_pDlgInsureModifyPassword->GetSafeHwnd() != NULL)
			m_pDlgInsureModifyPassword->ResetPasswordPage();
		WipePasswords();
		break;
	case REQUEST_LOGON:
		if (m_DlgInsureLogon.GetSafeHwnd() != NULL) m_DlgInsureLogon.ResetControl();
		WipePasswords();
		break;
	default:
		break;
	}
}

VOID CDlgInsurePlaza::ResetAmountPages(bool bResetSave, bool bResetTransfer)
{
	if (bResetSave && m_pDlgInsureSave != NULL && m_pDlgInsureSave->GetSafeHwnd() != NULL) m_pDlgInsureSave->ResetControl();
	if (bResetTransfer && m_pDlgInsureTransfer != NULL && m_pDlgInsureTransfer->GetSafeHwnd() != NULL)
		m_pDlgInsureTransfer->ResetControl(true);
}

VOID CDlgInsurePlaza::TellLobbyScore(SCORE lCarried, SCORE lInsure)
{
	CWnd* pMainWnd = AfxGetMainWnd();
	if (pMainWnd == NULL || pMainWnd->GetSafeHwnd() == NULL) return;
	SCORE lScore[2] = { lCarried, lInsure };
	// SendMessage waits for the main window, so the address of the local array stays valid while
	// it is read; PostMessage would not do. Index 0 is the carried amount, index 1 the bank's.
	pMainWnd->SendMessage(WM_INSURE_SCORE, (WPARAM)lScore, 0);
}

// Copies the text behind a record's fixed part, at most uChars - 1 characters, and terminates it.
// For 13 bytes and offset 4, (13 - 4) / 2 gives 4 characters, and the odd last byte is ignored.
VOID CDlgInsurePlaza::CopyRecordText(const BYTE* pcbData, WORD wDataSize, WORD wOffset, LPWSTR pszText, UINT uChars)
{
	if (uChars == 0) return;
	pszText[0] = 0;
	// Without this return the difference below could be negative and become a huge unsigned count.
	if (wDataSize <= wOffset) return;
	// The text may end at the record's end without a terminator, and may start at an odd
	// offset: copy it character by character.
	UINT uAvailable = (wDataSize - wOffset) / sizeof(WCHAR);
	UINT n = 0;
	while (n + 1 < uChars && n < uAvailable)
	{
		WCHAR ch;
		memcpy(&ch, pcbData + wOffset + n * sizeof(WCHAR), sizeof(WCHAR));
		if (ch == 0) break;
		pszText[n++] = ch;
	}
	pszText[n] = 0;
}

VOID CDlgInsurePlaza::ShowTransferVoucher(const CMD_GP_UserTransferRecordResult& TransferRecord)
{
	CDlgInsureDetail DlgInsureDetail(this);
	DlgInsureDetail.SetTransferRecord(TransferRecord);
	DlgInsureDetail.DoModal();
}

bool CDlgInsurePlaza::OnEventMissionRead(TCP_Command Command, VOID* pData, WORD wDataSize)
{
	if (Command.wMainCmdID != GP_MAIN_USER_SERVICE) return true;
	// With size 0 the length tests in HandleLobbyAnswer refuse the record before the pointer is
	// read.
	if (pData == NULL) wDataSize = 0;
	return HandleLobbyAnswer(Command.wSubCmdID, static_cast<const BYTE*>(pData), wDataSize);
}

// The cases share a pattern. A record of the wrong size returns false before anything changes; the
// others are copied out with memcpy, since received data may not be aligned. Apart from the
// transfer question, the request is concluded before a box or voucher opens, as these run a
// message loop in which the answer timer could fire. Unknown commands return true.
bool CDlgInsurePlaza::HandleLobbyAnswer(WORD wSubCmdID, const BYTE* pcbData, WORD wDataSize)
{
	WCHAR szText[SERVER_TEXT_CHARS] = L"";
	switch (wSubCmdID)
	{
	case GP_SUB_INSURE_INFO:
	{
		if (wDataSize < sizeof(CMD_GP_UserInsureInfo)) return false;
		CMD_GP_UserInsureInfo Info;
		memcpy(&Info, pcbData, sizeof(Info));
		TakeInsureInfo(m_UserInsureInfo, Info);
		ConcludeRequest();
		TellLobbyScore(Info.lCarried, Info.lInsure);
		if (m_pDlgInsureSave != NULL && m_pDlgInsureSave->GetSafeHwnd() != NULL)
		{
			m_pDlgInsureSave->m_lCarriedScore = Info.lCarried;
			m_pDlgInsureSave->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
		}
		if (m_pDlgInsureTransfer != NULL && m_pDlgInsureTransfer->GetSafeHwnd() != NULL)
			m_pDlgInsureTransfer->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
		if (GetSafeHwnd() != NULL) RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
		return true;
	}
	case GP_SUB_INSURE_SUCCESS:
	{
		if (wDataSize < sizeof(CMD_GP_UserInsureSuccess)) return false;
		CMD_GP_UserInsureSuccess Success;
		memcpy(&Success, pcbData, sizeof(Success));
		// The server's message follows the fixed part; a record that ends there leaves szText
		// empty and no box is shown.
		CopyRecordText(pcbData, wDataSize, sizeof(CMD_GP_UserInsureSuccess), szText, _countof(szText));
		m_UserInsureInfo.lCarriedScore = Success.lCarried;
		m_UserInsureInfo.lBankScore = Success.lInsure;
		ConcludeRequest();
		TellLobbyScore(Success.lCarried, Success.lInsure);
		ShowSuccessOnPages(Success.lCarried);
		if (szText[0] != 0) ShowInsureMessage(this, szText, TYPE_INFORMATION, ELAPSE_LONG);
		return true;
	}
	case GP_SUB_INSURE_FAILURE:
	{
		if (wDataSize < INSURE_OPERATE_RESULT_HEAD) return false;
		CopyRecordText(pcbData, wDataSize, INSURE_OPERATE_RESULT_HEAD, szText, _countof(szText));
		ConcludeRequest();
		// This answer is not matched against the request flags, so both amount pages and the
		// record page are released, whichever had been locked.
		ResetAmountPages(true, true);
		if (m_pDlgInsureRecord != NULL && m_pDlgInsureRecord->GetSafeHwnd() != NULL) m_pDlgInsureRecord->EnableRecordControls(TRUE);
		if (szText[0] != 0) ShowInsureMessage(this, szText, TYPE_ERROR, ELAPSE_LONG);
		return true;
	}
	case GP_SUB_TRANSFER_USER_INFO:
	{
		if (wDataSize < sizeof(CMD_GP_UserTransferUserInfo)) return false;
		CMD_GP_UserTransferUserInfo UserInfo;
		memcpy(&UserInfo, pcbData, sizeof(UserInfo));
		WCHAR szNickName[LEN_NICKNAME];
		CopyFieldText(szNickName, UserInfo.szNickName);
		// The user answers while the connection waits: no time-out meanwhile.
		StopAnswerTimer();
		WCHAR szAmount[INSURE_AMOUNT_TEXT] = L"";
		m_DlgInsureItem.FormatGroupedAmount(m_lScore, INSURE_AMOUNT_GROUP, szAmount, _countof(szAmount));
		WCHAR szConfirm[CONFIRM_CHARS] = L"";
		_snwprintf(szConfirm, _countof(szConfirm) - 1, L"您确定要给[%s], ID:%lu 赠送%s 游戏币吗?", szNickName,
			(unsigned long)UserInfo.dwTargetGameID, szAmount);
		szConfirm[_countof(szConfirm) - 1] = 0;
		// The box runs a message loop, so the connection can go down while the player decides; the
		// branches below have to cope with a failed send.
		if (ShowInsureMessage(this, szConfirm, TYPE_QUESTION, 0) == IDYES)
		{
			CMD_GP_UserTransferScore Request;
			ZeroMemory(&Request, sizeof(Request));
			Request.dwUserID = SignedInUserID();
			Request.cbByName = m_cbByName;
			Request.lAmount = m_lScore;
			CopyFieldText(Request.szTarget, m_szTarget);
			MachineID(Request.szMachineID);
			// This is the step that moves money, so the mark is set here and not at the query. If
			// the send fails while the mission is active, the failure is cleaned up and reported
			// here; if it is no longer active, nothing more is done.
			if (SendRequest(GP_SUB_USER_TRANSFER_SCORE, &Request, sizeof(Request)))
				m_cbMoneyRequestSent = 1;
			else if (GetActiveStatus())
			{
				// The connection went while the user was asked: nothing was sent.
				m_cbTransferRequest = 0;
				ConcludeRequest();
				ResetAmountPages(false, true);
				ShowInsureMessage(this, SHUT_FAILURE_TEXTS[REQUEST_TRANSFER], TYPE_ERROR, ELAPSE_SHORT);
			}
		}
		else
		{
			// The player said no: the page is just re-enabled, not reset as after a failure.
			m_cbTransferRequest = 0;
			ConcludeRequest();
			if (m_pDlgInsureTransfer != NULL && m_pDlgInsureTransfer->GetSafeHwnd() != NULL)
				m_pDlgInsureTransfer->EnableControl(TRUE);
		}
		return true;
	}
	case GP_SUB_TRANSFER_RECORD:
	{
		// The size must match exactly, as this record has no text behind it.
		if (wDataSize != sizeof(CMD_GP_UserTransferRecordResult)) return false;
		CMD_GP_UserTransferRecordResult Record;
		memcpy(&Record, pcbData, sizeof(Record));
		// Nicknames as they came, but always terminated.
		Record.szGiverNickName[LEN_NICKNAME - 1] = 0;
		Record.szReceiverNickName[LEN_NICKNAME - 1] = 0;
		// Each record restarts the wait. A long list may take longer than m_uAnswerElapse in
		// total, as long as no single gap does.
		StartAnswerTimer();
		if (m_pDlgInsureRecord != NULL && m_pDlgInsureRecord->GetSafeHwnd() != NULL) m_pDlgInsureRecord->InsertTransferRecord(Record);
		return true;
	}
	case GP_SUB_TRANSFER_RECORD_END:
	{
		ConcludeRequest();
		if (m_pDlgInsureRecord != NULL && m_pDlgInsureRecord->GetSafeHwnd() != NULL) m_pDlgInsureRecord->FinishTransferRecord();
		return true;
	}
	case GP_SUB_INSURE_LOGON_SUCCESS:
	{
		WipePasswords();
		if (m_DlgInsureLogon.GetSafeHwnd() != NULL)
		{
			m_DlgInsureLogon.m_btOK.EnableWindow(TRUE);
			m_DlgInsureLogon.SetWindowText(L"登录保管箱");
		}
		// The bank comes up before the logon window is hidden, so one of the two stays visible
		// throughout.
		if (GetSafeHwnd() != NULL)
		{
			CenterWindow();
			ShowWindow(SW_SHOW);
		}
		if (m_DlgInsureLogon.GetSafeHwnd() != NULL)
		{
			m_DlgInsureLogon.ShowWindow(SW_HIDE);
			m_DlgInsureLogon.ResetControl();
		}
		// The figures on the same connection; the mission waits for them.
		SetInsureRequest(m_cbQueryInfoRequest);
		CMD_GP_QueryInsureInfo Request;
		Request.dwUserID = SignedInUserID();
		// ConcludeRequest is left out in this case: SendRequest restarts the answer timer, and the
		// GP_SUB_INSURE_INFO answer ends the mission.
		SendRequest(GP_SUB_QUERY_INSURE_INFO, &Request, sizeof(Request));
		return true;
	}
	case GP_SUB_INSURE_LOGON_FAILURE:
	{
		if (wDataSize < INSURE_OPERATE_RESULT_HEAD) return false;
		DWORD dwCode = 0;
		memcpy(&dwCode, pcbData, sizeof(dwCode));
		CopyRecordText(pcbData, wDataSize, INSURE_OPERATE_RESULT_HEAD, szText, _countof(szText));
		WipePasswords();
		if (m_DlgInsureLogon.GetSafeHwnd() != NULL) m_DlgInsureLogon.ResetControl();
		ConcludeRequest();
		bool bProbe = CInsureLogonState::m_cbProbePending != 0;
		CInsureLogonState::m_cbProbePending = 0;
		// A user without a bank password is moved to mode 1; GP_SUB_OPERATE_SUCCESS puts the
		// dialog back to mode 0 once one is set. Otherwise a text is shown only if it is not
		// empty, the code is not INSURE_LOGON_QUIET and no probe was pending.
		if (dwCode == INSURE_LOGON_NO_PASSWORD)
			m_DlgInsureLogon.SetLogonMode(1);
		else if (dwCode != INSURE_LOGON_QUIET && !bProbe && szText[0] != 0)
		{
			if (m_DlgInsureLogon.GetSafeHwnd() != NULL)
				m_DlgInsureLogon.ShowLogonMessage(szText);
			else
				ShowInsureMessage(this, szText, TYPE_ERROR, ELAPSE_SHORT);
		}
		return true;
	}
	case GP_SUB_GAME_SCORE_INFO:
	{
		if (wDataSize < sizeof(CMD_GP_UserGameScoreInfo)) return false;
		CMD_GP_UserGameScoreInfo ScoreInfo;
		memcpy(&ScoreInfo, pcbData, sizeof(ScoreInfo));
		// Just the two amounts change; the transfer minimum and the kept words stay as the last
		// info answer left them.
		m_UserInsureInfo.lCarriedScore = ScoreInfo.lCarried;
		m_UserInsureInfo.lBankScore = ScoreInfo.lInsure;
		ConcludeRequest();
		TellLobbyScore(ScoreInfo.lCarried, ScoreInfo.lInsure);
		if (m_pDlgInsureSave != NULL && m_pDlgInsureSave->GetSafeHwnd() != NULL)
		{
			m_pDlgInsureSave->ResetControl();
			m_pDlgInsureSave->m_lCarriedScore = ScoreInfo.lCarried;
			m_pDlgInsureSave->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
		}
		if (m_pDlgInsureTransfer != NULL && m_pDlgInsureTransfer->GetSafeHwnd() != NULL)
		{
			m_pDlgInsureTransfer->ResetControl(true);
			m_pDlgInsureTransfer->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
		}
		if (GetSafeHwnd() != NULL) RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
		return true;
	}
	case GP_SUB_TRANSFER_VOUCHER:
	{
		if (wDataSize != sizeof(CMD_GP_UserTransferVoucher)) return false;
		CMD_GP_UserTransferVoucher Voucher;
		memcpy(&Voucher, pcbData, sizeof(Voucher));
		Voucher.Record.szGiverNickName[LEN_NICKNAME - 1] = 0;
		Voucher.Record.szReceiverNickName[LEN_NICKNAME - 1] = 0;
		m_UserInsureInfo.lCarriedScore = Voucher.lCarried;
		m_UserInsureInfo.lBankScore = Voucher.lInsure;
		ConcludeRequest();
		TellLobbyScore(Voucher.lCarried, Voucher.lInsure);
		if (m_pDlgInsureSave != NULL && m_pDlgInsureSave->GetSafeHwnd() != NULL)
			m_pDlgInsureSave->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
		if (m_pDlgInsureTransfer != NULL && m_pDlgInsureTransfer->GetSafeHwnd() != NULL)
		{
			m_pDlgInsureTransfer->ResetControl(true);
			m_pDlgInsureTransfer->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
		}
		// Comes last because it blocks until the voucher is closed; by then the request is
		// concluded, the lobby told and the pages redrawn.
		ShowTransferVoucher(Voucher.Record);
		return true;
	}
	case GP_SUB_OPERATE_SUCCESS:
	{
		if (wDataSize < INSURE_OPERATE_RESULT_HEAD) return false;
		CopyRecordText(pcbData, wDataSize, INSURE_OPERATE_RESULT_HEAD, szText, _countof(szText));
		ConcludeRequest();
		WipePasswords();
		// One answer serves two requests: the first bank password, set through the logon dialog,
		// and a change on the password page. The pending flag tells them apart.
		if (CInsureLogonState::m_cbFirstPasswordPending != 0)
		{
			CInsureLogonState::m_cbFirstPasswordPending = 0;
			if (m_DlgInsureLogon.GetSafeHwnd() != NULL)
			{
				m_DlgInsureLogon.ResetControl();
				m_DlgInsureLogon.SetLogonMode(0);
				ShowInsureMessage(&m_DlgInsureLogon, FIRST_PASSWORD_SET, TYPE_INFORMATION, ELAPSE_SHORT);
				// The logon dialog logs on by itself with the new password.
				m_DlgInsureLogon.m_edPassword.SetWindowText(CInsureLogonState::m_szNewPassword);
				CInsureLogonState::ClearNewPassword();
				// Posted, not sent, so this handler returns before the logon begins a new request.
				m_DlgInsureLogon.PostMessage(WM_COMMAND, IDOK, 0);
			}
			else
				CInsureLogonState::ClearNewPassword();
		}
		else
		{
			if (m_pDlgInsureModifyPassword != NULL && m_pDlgInsureModifyPassword->GetSafeHwnd() != NULL)
				m_pDlgInsureModifyPassword->ResetPasswordPage();
			if (szText[0] != 0) ShowInsureMessage(this, szText, TYPE_INFORMATION, ELAPSE_LONG);
		}
		return true;
	}
	case GP_SUB_OPERATE_FAILURE:
	{
		if (wDataSize < INSURE_OPERATE_RESULT_HEAD) return false;
		CopyRecordText(pcbData, wDataSize, INSURE_OPERATE_RESULT_HEAD, szText, _countof(szText));
		// A refused save or take may also come as this answer, so the amount page is released
		// here.
		if ((m_cbSaveRequest != 0 || m_cbTakeRequest != 0) && m_pDlgInsureSave != NULL && m_pDlgInsureSave->GetSafeHwnd() != NULL)
			m_pDlgInsureSave->ResetControl();
		WipePasswords();
		if (CInsureLogonState::m_cbFirstPasswordPending != 0)
		{
			CInsureLogonState::ClearNewPassword();
			CInsureLogonState::m_cbFirstPasswordPending = 0;
			ConcludeRequest();
			if (m_DlgInsureLogon.GetSafeHwnd() != NULL)
			{
				m_DlgInsureLogon.ResetControl();
				// A first password that fails is reported even when the server sends no text; a
				// failed change without text stays silent below.
				m_DlgInsureLogon.ShowLogonMessage(szText[0] != 0 ? szText : FIRST_PASSWORD_FAILED);
			}
			else
				ShowInsureMessage(this, szText[0] != 0 ? szText : FIRST_PASSWORD_FAILED, TYPE_ERROR, ELAPSE_SHORT);
		}
		else
		{
			if (m_pDlgInsureModifyPassword != NULL && m_pDlgInsureModifyPassword->GetSafeHwnd() != NULL)
				m_pDlgInsureModifyPassword->ResetPasswordPage();
			ConcludeRequest();
			if (szText[0] != 0) ShowInsureMessage(this, szText, TYPE_ERROR, ELAPSE_LONG);
		}
		return true;
	}
	default:
		return true;
	}
}

// ---------------------------------------------------------------------------------------------
// The answers of a room.

bool CDlgInsurePlaza::OnServerInsureMessage(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize)
{
	// A room's answers do not belong to the lobby mission, so nothing here touches it or the
	// answer timer: no ConcludeRequest, unlike for the lobby's answers.
	if (wMainCmdID != GR_MAIN_INSURE) return true;
	const BYTE* pcbData = static_cast<const BYTE*>(pData);
	if (pcbData == NULL) wDataSize = 0;
	WCHAR szText[SERVER_TEXT_CHARS] = L"";

	switch (wSubCmdID)
	{
	case GR_SUB_INSURE_INFO:
	{
		if (wDataSize < sizeof(CMD_GR_UserInsureInfo)) return false;
		CMD_GR_UserInsureInfo Info;
		memcpy(&Info, pcbData, sizeof(Info));
		TakeInsureInfo(m_UserInsureInfo, Info);
		if (m_pDlgInsureSave != NULL && m_pDlgInsureSave->GetSafeHwnd() != NULL)
		{
			m_pDlgInsureSave->ResetControl();
			m_pDlgInsureSave->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
		}
		if (m_pDlgInsureTransfer != NULL && m_pDlgInsureTransfer->GetSafeHwnd() != NULL)
		{
			m_pDlgInsureTransfer->ResetControl(true);
			m_pDlgInsureTransfer->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
		}
		return true;
	}
	case GR_SUB_INSURE_SUCCESS:
	{
		if (wDataSize < sizeof(CMD_GR_UserInsureSuccess)) return false;
		CMD_GR_UserInsureSuccess Success;
		memcpy(&Success, pcbData, sizeof(Success));
		CopyRecordText(pcbData, wDataSize, sizeof(CMD_GR_UserInsureSuccess), szText, _countof(szText));
		m_UserInsureInfo.lCarriedScore = Success.lCarried;
		m_UserInsureInfo.lBankScore = Success.lInsure;
		ShowSuccessOnPages(Success.lCarried);
		if (szText[0] != 0) ShowInsureMessage(this, szText, TYPE_INFORMATION, ELAPSE_LONG);
		return true;
	}
	case GR_SUB_INSURE_FAILURE:
	{
		// A record with at least GR_INSURE_FAILURE_MIN bytes but no more than the head counts as a
		// refusal without text: the pages are released and no box opens.
		if (wDataSize < GR_INSURE_FAILURE_MIN) return false;
		// The text follows the code only in a record longer than its head.
		if (wDataSize > sizeof(CMD_GR_UserInsureFailure))
			CopyRecordText(pcbData, wDataSize, sizeof(CMD_GR_UserInsureFailure), szText, _countof(szText));
		ResetAmountPages(true, true);
		if (szText[0] != 0) ShowInsureMessage(this, szText, TYPE_ERROR, ELAPSE_LONG);
		return true;
	}
	case GR_SUB_TRANSFER_CONFIRM:
	{
		if (wDataSize < sizeof(CMD_GR_UserTransferConfirm)) return false;
		CMD_GR_UserTransferConfirm Confirm;
		memcpy(&Confirm, pcbData, sizeof(Confirm));
		WCHAR szNickName[LEN_NICKNAME];
		CopyFieldText(szNickName, Confirm.szNickName);
		WCHAR szConfirm[CONFIRM_CHARS] = L"";
		_snwprintf(szConfirm, _countof(szConfirm) - 1, L"您确定要给[%s], ID:%lu 赠送%I64d 欢乐豆吗?", szNickName,
			(unsigned long)Confirm.dwTargetGameID, m_lScore);
		szConfirm[_countof(szConfirm) - 1] = 0;
		if (ShowInsureMessage(this, szConfirm, TYPE_QUESTION, 0) == IDYES)
		{
			CMD_GR_UserTransferScore Request;
			ZeroMemory(&Request, sizeof(Request));
			Request.cbActivity = INSURE_ACTIVITY_LOBBY;
			Request.cbByName = m_cbByName;
			Request.lAmount = m_lScore;
			CopyFieldText(Request.szTarget, m_szTarget);
			// The lobby bank sends its transfers to the lobby server: the frame sends nothing
			// for this server id.
			if (m_pInsureCounterSink != NULL)
				m_pInsureCounterSink->PerformInsureRequest(GR_SUB_TRANSFER_SCORE, &Request, sizeof(Request), INSURE_NO_SERVER);
		}
		else
		{
			// Declining clears the flag and re-enables the page; a room's question has no lobby
			// wait to end.
			m_cbTransferRequest = 0;
			if (m_pDlgInsureTransfer != NULL && m_pDlgInsureTransfer->GetSafeHwnd() != NULL)
				m_pDlgInsureTransfer->EnableControl(TRUE);
		}
		return true;
	}
	default:
		return true;
	}
}
