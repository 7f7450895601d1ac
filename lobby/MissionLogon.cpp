/*
 * Runs logon, registration, account check and e-mail code request as jobs on the shared
 * lobby-server connection. A Perform method calls StartJob, which notes the kind in m_cbJobKind
 * and activates the mission; the link event then sends that job's request and the read event
 * handles the answers. The same m_cbJobKind decides which dialog is released when a job fails. A
 * successful logon comes in two messages: the first fills the global user data, the second saves
 * it and closes the logon.
 */
#include "stdafx.h"
#include "MissionLogon.h"
#include "placeholders/LogonPlaceholders.h"
#include <MissionManager.h>
#include <LogonTrace.h>
#include <FieldText.h>
#include <GlobalServer.h>
#include <ParameterGlobal.h>
#include <QXEncrypt.h>
#include <QXRegKey.h>
#include <QXService.h>
#include <SocketShutReasons.h>
#include <wincrypt.h>
#include <time.h>

CMissionLogon* CMissionLogon::m_pMissionLogon = NULL;

namespace {

const WCHAR szConnectFailed[] = L"服务器连接失败，请检查网络配置以及网络连接状况！";
const WCHAR szAllServersFailed[] = L"尝试了所有的服务器都无法成功连接服务器，请留意网站维护公告！";
const WCHAR szConnectionLost[] = L"尝试了所有的服务器都无法成功连接服务器，请留意网站维护公告或稍后再重试！";
const WCHAR szUpdateAdvised[] = L"游戏大厅已升级，您现在的版本还能继续使用，建议您立即下载更新！";
const WCHAR szCaptionVerify[] = L"正在验证用户登录信息...";
const WCHAR szCaptionGameList[] = L"正在获取游戏列表...";

// The describe text of an operation result, bounded by the packet and the buffer.
VOID ReadOperateText(const BYTE* pcbData, WORD wDataSize, LPWSTR pszText, UINT cchText)
{
	pszText[0] = 0;
	if (wDataSize <= INSURE_OPERATE_RESULT_HEAD || cchText == 0) return;
	UINT nChars = (wDataSize - INSURE_OPERATE_RESULT_HEAD) / sizeof(WCHAR);
	UINT n = 0;
	const BYTE* pcbText = pcbData + INSURE_OPERATE_RESULT_HEAD;
	// The test on n + 1 keeps one place free for the terminator.
	while (n < nChars && n + 1 < cchText)
	{
		// Put together from two bytes, low byte first, so the text may start at an odd address.
		WCHAR ch = WCHAR(pcbText[n * 2] | (pcbText[n * 2 + 1] << 8));
		if (ch == 0) break;
		pszText[n++] = ch;
	}
	pszText[n] = 0;
}

// A text block: its bytes into the field, terminated inside the block.
VOID CopyBlockText(LPWSTR pszField, UINT cchField, const BYTE* pcbData, WORD wDataSize)
{
	memset(pszField, 0, cchField * sizeof(WCHAR));
	if (wDataSize < 2 || pcbData == NULL) return;
	UINT nChars = wDataSize / 2;
	if (nChars > cchField) nChars = cchField;
	memcpy(pszField, pcbData, nChars * sizeof(WCHAR));
	pszField[nChars - 1] = 0;
}

// A secret into the registry with the per-user data protection; an empty text stores an empty
// block. When it cannot be protected the value is removed, so that no clear form is left.
VOID WriteProtectedValue(CQXRegKey& RegKey, LPCWSTR pszName, LPCWSTR pszText)
{
	if (pszText == NULL || pszText[0] == 0)
	{
		RegKey.WriteBinary(pszName, "", 0);
		return;
	}
	// The terminator is part of the protected data, so a text of two characters gives 6 bytes and
	// is terminated again after decryption.
	DATA_BLOB Input = { DWORD((wcslen(pszText) + 1) * sizeof(WCHAR)), (BYTE*)pszText };
	DATA_BLOB Output = { 0, NULL };
	if (!CryptProtectData(&Input, NULL, NULL, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &Output))
	{
		RegKey.DeleteValue(pszName);
		return;
	}
	// If the write fails, the value is deleted, so that a secret from an earlier logon does not
	// stay in its place.
	if (!RegKey.WriteBinary(pszName, Output.pbData, Output.cbData)) RegKey.DeleteValue(pszName);
	// CryptProtectData allocates the output block, and its caller has to free it with LocalFree.
	LocalFree(Output.pbData);
}

VOID FillLogonHead(tagLogonHead& LogonHead)
{
	LogonHead.dwPlazaVersion = VERSION_PLAZA_LOGON;
	CQXService::GetMachineIDEx(LogonHead.szMachineID);
	LogonHead.szMachineID[LEN_LOGON_MACHINE - 1] = 0;
}

} // namespace

// Builds the request for the chosen way of logon and returns its size; wSubCmdID tells which of
// the three structures it is. Any mode other than e-mail and game id is treated as an account
// logon. The buffer must hold LOGON_REQUEST_MAX bytes, because all of it is cleared first, so that
// fields not set here are sent as zeros.
WORD BuildLogonRequest(const tagLogonInput& LogonInput, BYTE cbLogonFlags, LPCWSTR pszPassPortID,
	BYTE* pcbBuffer, WORD& wSubCmdID, WCHAR szLogonPass[LEN_LOGON_DIGEST])
{
	memset(pcbBuffer, 0, LOGON_REQUEST_MAX);
	// Stays empty for a logon by e-mail code, which returns before a password is used.
	szLogonPass[0] = 0;
	if (LogonInput.cbMode == LOGON_MODE_EMAIL)
	{
		CMD_GP_LogonEmail* pRequest = reinterpret_cast<CMD_GP_LogonEmail*>(pcbBuffer);
		FillLogonHead(pRequest->LogonHead);
		CopyFieldText(pRequest->szEmail, LogonInput.szEmail);
		CopyFieldText(pRequest->szCode, LogonInput.szCode);
		wSubCmdID = GP_SUB_LOGON_EMAIL;
		return sizeof(CMD_GP_LogonEmail);
	}
	WCHAR szPassword[LEN_LOGON_PASSWORD];
	CopyFieldText(szPassword, LogonInput.szPassword);
	CQXEncrypt::MD5Encrypt(szPassword, szLogonPass);
	// SecureZeroMemory is used because a plain memset on a buffer that is not read again may be
	// optimized away.
	SecureZeroMemory(szPassword, sizeof(szPassword));
	// A request that carries the pass port id goes out without flags, whatever the caller gave.
	BYTE cbFlags = pszPassPortID != NULL ? 0 : cbLogonFlags;
	if (LogonInput.cbMode == LOGON_MODE_GAMEID)
	{
		CMD_GP_LogonGameID* pRequest = reinterpret_cast<CMD_GP_LogonGameID*>(pcbBuffer);
		FillLogonHead(pRequest->LogonHead);
		pRequest->dwGameID = LogonInput.dwGameID;
		CopyFieldText(pRequest->szPassword, szLogonPass);
		pRequest->cbLogonFlags = cbFlags;
		// NULL means that no id was asked for; an empty text still sets the flag.
		if (pszPassPortID != NULL)
		{
			pRequest->cbPassPortFlag = 1;
			CopyFieldText(pRequest->szPassPortID, pszPassPortID);
		}
		wSubCmdID = GP_SUB_LOGON_GAMEID;
		return sizeof(CMD_GP_LogonGameID);
	}
	CMD_GP_LogonAccounts* pRequest = reinterpret_cast<CMD_GP_LogonAccounts*>(pcbBuffer);
	FillLogonHead(pRequest->LogonHead);
	CopyFieldText(pRequest->szPassword, szLogonPass);
	CopyFieldText(pRequest->szAccounts, LogonInput.szAccounts);
	pRequest->cbLogonFlags = cbFlags;
	if (pszPassPortID != NULL)
	{
		pRequest->cbPassPortFlag = 1;
		CopyFieldText(pRequest->szPassPortID, pszPassPortID);
	}
	wSubCmdID = GP_SUB_LOGON_ACCOUNTS;
	return sizeof(CMD_GP_LogonAccounts);
}

// The buffer must hold a whole CMD_GP_RequestEmailCode; the return value is the size to send.
WORD BuildEmailCodeRequest(LPCWSTR pszEmail, BYTE* pcbBuffer)
{
	memset(pcbBuffer, 0, sizeof(CMD_GP_RequestEmailCode));
	CMD_GP_RequestEmailCode* pRequest = reinterpret_cast<CMD_GP_RequestEmailCode*>(pcbBuffer);
	FillLogonHead(pRequest->LogonHead);
	CopyFieldText(pRequest->szEmail, pszEmail);
	return sizeof(CMD_GP_RequestEmailCode);
}

// Reads the fixed part and then the chain of described blocks behind it. False is returned only
// when the fixed part is incomplete, and UserData is then untouched. A damaged chain ends the
// walk, but what was read before it stays and the result is true.
bool ReadLogonSuccess(const BYTE* pcbData, WORD wDataSize, tagGlobalUserData& UserData,
	bool& bShowLoadWords, BYTE& cbBindEmail)
{
	// 0xFF means that the message held no such block; OnLogonFinish reacts only to 0.
	cbBindEmail = 0xFF;
	if (pcbData == NULL || wDataSize < sizeof(CMD_GP_LogonSuccess)) return false;
	CMD_GP_LogonSuccess Success;
	memcpy(&Success, pcbData, sizeof(Success));
	UserData.wFaceID = Success.wFaceID;
	UserData.dwUserID = Success.dwUserID;
	UserData.dwGameID = Success.dwGameID;
	UserData.dwCustomFaceID = Success.dwCustomFaceID;
	UserData.dwUserValue1 = Success.dwUserValue1;
	UserData.dwUserValue2 = Success.dwUserValue2;
	UserData.dwUserValue3 = Success.dwUserValue3;
	UserData.lScore = Success.lScore;
	UserData.lInsureScore = Success.lInsureScore;
	UserData.cbGender = Success.cbGender;
	UserData.cbMoorMachine = Success.cbMoorMachine;
	CopyFieldText(UserData.szAccounts, Success.szAccounts);
	CopyFieldText(UserData.szNickName, Success.szNickName);
	bShowLoadWords = Success.cbShowLoadWords != 0;

	UINT nOffset = sizeof(CMD_GP_LogonSuccess);
	// A remainder too short for another head is ignored.
	while (nOffset + sizeof(tagDescribeHead) <= wDataSize)
	{
		tagDescribeHead Head;
		memcpy(&Head, pcbData + nOffset, sizeof(Head));
		// The announced size is checked before the data is touched, so a block that runs past the
		// packet is not read.
		if (nOffset + sizeof(Head) + Head.wDataSize > wDataSize) break;
		if (Head.wDataDescribe == 0) break;
		const BYTE* pcbBlock = Head.wDataSize > 0 ? pcbData + nOffset + sizeof(Head) : NULL;
		switch (Head.wDataDescribe)
		{
		case DTP_LOGON_BLOCK2:
			// Taken only at the exact size: one byte, then the array.
			if (Head.wDataSize == 1 + sizeof(UserData.cbBlock2Data))
			{
				UserData.cbBlock2Byte = pcbBlock[0];
				memcpy(UserData.cbBlock2Data, pcbBlock + 1, sizeof(UserData.cbBlock2Data));
			}
			break;
		case DTP_LOGON_UNDER_WRITE:
			// A block larger than the field is skipped as a whole, and the field keeps its earlier
			// content.
			if (Head.wDataSize <= sizeof(UserData.szUnderWrite))
				CopyBlockText(UserData.szUnderWrite, _countof(UserData.szUnderWrite), pcbBlock, Head.wDataSize);
			break;
		case DTP_LOGON_PASS_TOKEN:
			// The token replaces the digest that SendJobRequest stored in the same field. A block
			// of one byte is too short for a character and therefore empties the field.
			if (Head.wDataSize >= 1 && Head.wDataSize <= sizeof(UserData.szLogonPass))
				CopyBlockText(UserData.szLogonPass, _countof(UserData.szLogonPass), pcbBlock, Head.wDataSize);
			break;
		case DTP_LOGON_BIND_EMAIL:
			if (Head.wDataSize == 1) cbBindEmail = pcbBlock[0];
			break;
		}
		// Blocks of unknown kind, or of a size refused above, are stepped over in the same way.
		nOffset += sizeof(Head) + Head.wDataSize;
	}
	return true;
}

CMissionLogon::CMissionLogon(ILogonMissionHost* pHost)
	: m_cbRegisterShown(0), m_cbRemberPassword(0), m_cbUpdateAdvice(1), m_cbJobKind(0),
	  m_pDlgLogon(NULL), m_pDlgRegister(NULL), m_pHost(pHost), m_pOwnHost(NULL), m_cbBindEmail(0xFF),
	  m_bSuccessRead(false), m_bVerifying(false), m_bLinkLost(false), m_nBindEmailTimer(0)
{
	memset(&m_LogonInput, 0, sizeof(m_LogonInput));
	// A host that was passed in stays the caller's. Only the one made here is kept in m_pOwnHost
	// as well, and the destructor deletes that.
	if (m_pHost == NULL)
	{
		m_pOwnHost = CreateLobbyLogonHost();
		m_pHost = m_pOwnHost;
	}
	if (m_pMissionLogon == NULL) m_pMissionLogon = this;
}

CMissionLogon::~CMissionLogon()
{
	// The timer belongs to no window, so no window's end would stop it.
	if (m_nBindEmailTimer != 0) ::KillTimer(NULL, m_nBindEmailTimer);
	delete m_pDlgLogon;
	delete m_pDlgRegister;
	delete m_pOwnHost;
	// The input holds the typed password.
	SecureZeroMemory(&m_LogonInput, sizeof(m_LogonInput));
	if (m_pMissionLogon == this) m_pMissionLogon = NULL;
}

// The registration dialog comes first once it was asked for, then the logon dialog. NULL leaves
// the choice of an owner to the host.
HWND CMissionLogon::MessageOwner() const
{
	if (m_cbRegisterShown != 0 && m_pDlgRegister != NULL) return m_pDlgRegister->GetDialogWindow();
	return m_pDlgLogon != NULL ? m_pDlgLogon->GetDialogWindow() : NULL;
}

VOID CMissionLogon::ShowFailure(LPCWSTR pszText)
{
	m_pHost->ShowMessage(MessageOwner(), pszText, MB_ICONERROR, 0);
}

// Releases the dialog that waits for the current job. It depends on m_cbJobKind, so it must run
// before another job is started.
VOID CMissionLogon::EndJobBusy()
{
	switch (m_cbJobKind)
	{
	case LOGON_JOB_LOGON:
		if (m_pDlgLogon != NULL)
		{
			m_pDlgLogon->SetLogonBusy(false);
			// The dialog may have been hidden for the pass port question and has to come back for
			// another try.
			if (!m_pDlgLogon->IsDialogShown()) m_pDlgLogon->ShowDialog(true);
		}
		break;
	case LOGON_JOB_EMAIL_CODE:
		// The empty text carries no reason.
		if (m_pDlgLogon != NULL) m_pDlgLogon->OnEmailCodeResult(false, L"");
		break;
	case LOGON_JOB_REGISTER:
	case LOGON_JOB_CHECK_ACCOUNTS:
		if (m_pDlgRegister != NULL) m_pDlgRegister->EndBusy();
		break;
	}
}

// The advice bit is sent until the player declines an advised update; OnSubUpdateNotify then
// clears m_cbUpdateAdvice.
BYTE CMissionLogon::FirstLogonFlags() const
{
	return BYTE(LOGON_FLAG_FIRST | (m_cbUpdateAdvice != 0 ? LOGON_FLAG_UPDATE_ADVICE : 0));
}

// False means that no connection attempt could start; the callers then release their dialog or
// show the failure. The job kind and the two marks are set before the activation, so that an event
// that follows it finds the state of the new job and not that of the last one.
bool CMissionLogon::StartJob(BYTE cbJobKind)
{
	CMissionManager* pManager = GetMissionManager();
	if (pManager == NULL) return false;
	m_cbJobKind = cbJobKind;
	m_bSuccessRead = false;
	m_bLinkLost = false;
	WCHAR szServer[LEN_LOGON_SERVER] = L"";
	if (m_pDlgLogon != NULL)
	{
		m_pDlgLogon->GetServerName(szServer, _countof(szServer));
		szServer[LEN_LOGON_SERVER - 1] = 0;
	}
	// Without a logon dialog, the name handed over is empty.
	pManager->SetCustomServer(szServer);
	if (!pManager->AvtiveMissionItem(this, false)) return false;
	// The server is remembered for a logon or a registration only, and only after the activation
	// was accepted.
	if (cbJobKind == LOGON_JOB_LOGON || cbJobKind == LOGON_JOB_REGISTER)
	{
		CGlobalServer GlobalServer;
		GlobalServer.SetLastServerName(szServer);
	}
	return true;
}

bool CMissionLogon::PerformLogonMission(bool bRemember)
{
	WriteLogonTrace("CMissionLogon::PerformLogonMission", L"开始登录任务");
	// One job at a time: while the mission is active a new one is refused without a message.
	if (GetActiveStatus()) return false;
	if (StartJob(LOGON_JOB_LOGON))
	{
		// Kept until SaveUserInfo runs at the finish, where it decides whether the password is
		// stored.
		m_cbRemberPassword = bRemember ? 1 : 0;
		return true;
	}
	if (m_pDlgLogon != NULL) m_pDlgLogon->SetLogonBusy(false);
	ShowFailure(szConnectFailed);
	return false;
}

bool CMissionLogon::PerformRegister()
{
	if (GetActiveStatus()) return false;
	if (StartJob(LOGON_JOB_REGISTER)) return true;
	if (m_pDlgRegister != NULL) m_pDlgRegister->EndBusy();
	ShowFailure(szConnectFailed);
	return false;
}

bool CMissionLogon::PerformCheckAccounts()
{
	if (GetActiveStatus()) return false;
	if (StartJob(LOGON_JOB_CHECK_ACCOUNTS)) return true;
	EndJobBusy();
	if (m_pDlgLogon != NULL) m_pDlgLogon->StopCodeTimer();
	ShowFailure(szConnectFailed);
	return false;
}

bool CMissionLogon::PerformRequestEmailCode()
{
	// The address for the code is read from the logon dialog, so the job is refused without one.
	if (GetActiveStatus() || m_pDlgLogon == NULL) return false;
	if (StartJob(LOGON_JOB_EMAIL_CODE)) return true;
	m_pHost->ShowMessage(m_pDlgLogon->GetDialogWindow(), szConnectFailed, MB_ICONERROR, 0);
	return false;
}

// Sends the request of a logon or registration job. It is called when the link is up and again
// after a verification dialog, then with flags of 0; for a logon the whole request is rebuilt from
// the dialog's input each time.
VOID CMissionLogon::SendJobRequest(BYTE cbLogonFlags, LPCWSTR pszPassPortID)
{
	CMissionManager* pManager = GetMissionManager();
	if (pManager == NULL) return;
	BYTE cbBuffer[2048];
	if (m_cbJobKind == LOGON_JOB_LOGON)
	{
		if (m_pDlgLogon == NULL) return;
		m_pDlgLogon->GetLogonInput(m_LogonInput);
		WORD wSubCmdID = 0;
		WCHAR szLogonPass[LEN_LOGON_DIGEST];
		WORD wSize = BuildLogonRequest(m_LogonInput, cbLogonFlags, pszPassPortID, cbBuffer, wSubCmdID, szLogonPass);
		CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
		// The digest goes into the global user data now; a token in the logon answer may replace
		// it later.
		if (pUserInfo != NULL) CopyFieldText(pUserInfo->GetGlobalUserData()->szLogonPass, szLogonPass);
		SecureZeroMemory(szLogonPass, sizeof(szLogonPass));
		m_pDlgLogon->SetCaptionText(szCaptionVerify);
		pManager->SendData(GP_MAIN_LOGON, wSubCmdID, cbBuffer, wSize);
		// The request contains the digest, so the whole buffer is wiped after sending.
		SecureZeroMemory(cbBuffer, sizeof(cbBuffer));
	}
	else if (m_cbJobKind == LOGON_JOB_REGISTER && m_pDlgRegister != NULL)
	{
		WORD wSize = m_pDlgRegister->BuildRegisterRequest(cbLogonFlags, cbBuffer, sizeof(cbBuffer));
		// A size of 0 means that the dialog built no request, and nothing is sent.
		if (wSize > 0) pManager->SendData(GP_MAIN_LOGON, GP_SUB_REGISTER_ACCOUNTS, cbBuffer, wSize);
		SecureZeroMemory(cbBuffer, sizeof(cbBuffer));
	}
}

bool CMissionLogon::OnEventMissionLink(INT nErrorCode)
{
	WriteLogonTrace("CMissionLogon::OnEventMissionLink", L"连接结果 nErrorCode=%d", nErrorCode);
	if (nErrorCode != 0)
	{
		// The dialog is released before the message box, which blocks until the player closes it.
		EndJobBusy();
		ShowFailure(szAllServersFailed);
		return true;
	}
	CMissionManager* pManager = GetMissionManager();
	BYTE cbBuffer[2048];
	switch (m_cbJobKind)
	{
	case LOGON_JOB_EMAIL_CODE:
		if (m_pDlgLogon != NULL && pManager != NULL)
		{
			m_pDlgLogon->GetLogonInput(m_LogonInput);
			WORD wSize = BuildEmailCodeRequest(m_LogonInput.szEmail, cbBuffer);
			pManager->SendData(GP_MAIN_LOGON, GP_SUB_REQUEST_EMAIL_CODE, cbBuffer, wSize);
		}
		break;
	case LOGON_JOB_CHECK_ACCOUNTS:
		if (m_pDlgRegister != NULL && pManager != NULL)
		{
			WORD wSize = m_pDlgRegister->BuildCheckRequest(cbBuffer, sizeof(cbBuffer));
			if (wSize > 0) pManager->SendData(GP_MAIN_LOGON, GP_SUB_CHECK_ACCOUNTS, cbBuffer, wSize);
		}
		break;
	case LOGON_JOB_LOGON:
	case LOGON_JOB_REGISTER:
		// Both jobs begin with the same flags; a later request after a verification goes without
		// them.
		SendJobRequest(FirstLogonFlags(), NULL);
		break;
	}
	return true;
}

// A normal close needs no action. Any other one leads to an attempt on another server while no
// logon answer was read, and else to the end of the job with a message.
bool CMissionLogon::OnEventMissionShut(BYTE cbShutReason)
{
	WriteLogonTrace("CMissionLogon::OnEventMissionShut", L"连接关闭 reason=%d", cbShutReason);
	if (cbShutReason == SHUT_REASON_NORMAL) return true;
	// A verification dialog is up: the request is not sent again behind it; the logon ends when
	// the dialog does. After the logon answer another server would sign in a second time.
	if (m_bVerifying)
	{
		m_bLinkLost = true;
		return true;
	}
	CMissionManager* pManager = GetMissionManager();
	// When this attempt starts, the job simply goes on: its link event sends the request again and
	// the dialog stays busy.
	if (!m_bSuccessRead && pManager != NULL && pManager->AvtiveMissionItem(this, true)) return true;
	if (pManager != NULL && GetActiveStatus()) pManager->ConcludeMissionItem(this, false);
	EndJobBusy();
	ShowFailure(szConnectionLost);
	return true;
}

// The caller has checked that the message holds at least the fixed head, from which the result
// code is copied here.
VOID CMissionLogon::OnSubLogonFailure(const BYTE* pcbData, WORD wDataSize)
{
	DWORD dwResultCode = 0;
	memcpy(&dwResultCode, pcbData, sizeof(dwResultCode));
	WCHAR szText[LEN_LOGON_MESSAGE + 1];
	ReadOperateText(pcbData, wDataSize, szText, _countof(szText));
	WriteLogonTrace("CMissionLogon::OnSocketSubLogonFailure", L"登录失败 lResultCode=%ld 描述=%.128s",
		long(dwResultCode), szText);
	// The mission is concluded and the dialog released before the message box opens. An empty text
	// shows no box.
	if (GetMissionManager() != NULL) GetMissionManager()->ConcludeMissionItem(this, false);
	EndJobBusy();
	if (szText[0] != 0)
	{
		if (m_cbRegisterShown != 0)
			m_pHost->ShowMessage(MessageOwner(), szText, MB_ICONERROR, 60);
		else
			m_pHost->ShowMessage(MessageOwner(), szText,
				dwResultCode == LOGON_FAILURE_USE_EMAIL ? MB_ICONINFORMATION : MB_ICONERROR, 60);
	}
	// Only a logon can change its mode; the same code in answer to a registration just shows the
	// text.
	if (dwResultCode == LOGON_FAILURE_USE_EMAIL && m_cbJobKind == LOGON_JOB_LOGON && m_pDlgLogon != NULL)
		m_pDlgLogon->SwitchToEmailMode();
}

// Only a notice that advises without demanding leads to a question. Declining starts the logon
// anew and leaves the dialog busy; accepting, or a demanded update, ends the job and starts the
// download.
VOID CMissionLogon::OnSubUpdateNotify(const CMD_GP_UpdateNotify& Notify)
{
	if (GetMissionManager() != NULL) GetMissionManager()->ConcludeMissionItem(this, false);
	if (Notify.cbMustUpdate == 0 && Notify.cbAdviseUpdate != 0)
	{
		int nAnswer = m_pHost->ShowMessage(NULL, szUpdateAdvised, MB_YESNO | MB_ICONINFORMATION, 0);
		if (nAnswer != IDYES)
		{
			// Declined for this run: the logon starts again without the advice bit.
			m_cbUpdateAdvice = 0;
			WriteLogonTrace("CMissionLogon::PerformLogonMission", L"开始登录任务");
			// The link event of this new job builds its flags afresh and so leaves out the advice
			// bit.
			if (!StartJob(LOGON_JOB_LOGON))
			{
				EndJobBusy();
				ShowFailure(szConnectFailed);
			}
			return;
		}
	}
	// An update or a notice that asks for none: the logon has ended either way.
	EndJobBusy();
	// A notice with both bytes 0 ends the logon without a download.
	if (Notify.cbMustUpdate != 0 || Notify.cbAdviseUpdate != 0) m_pHost->DownLoadLobby();
}

VOID CMissionLogon::OnSubMatrixCard(DWORD dwCardSeed)
{
	// The dialog runs its own message loop, so OnEventMissionShut can be entered before
	// RunMatrixCard returns. With this mark set it only records the loss in m_bLinkLost.
	m_bVerifying = true;
	bool bAnswered = m_pHost->RunMatrixCard(dwCardSeed);
	m_bVerifying = false;
	// The request may go out again only on the same, still active link.
	if (bAnswered && !m_bLinkLost && GetActiveStatus())
	{
		SendJobRequest(0, NULL);
		return;
	}
	if (GetMissionManager() != NULL && GetActiveStatus()) GetMissionManager()->ConcludeMissionItem(this, true);
	EndJobBusy();
	// A player who cancelled gets no message about the link, since the logon was given up anyway.
	if (bAnswered && m_bLinkLost) ShowFailure(szConnectionLost);
}

// The logon dialog is hidden while the id is asked for. After an accepted answer it stays hidden;
// should the logon fail later, EndJobBusy shows it again.
VOID CMissionLogon::OnSubPassPortID()
{
	if (m_pDlgLogon != NULL) m_pDlgLogon->ShowDialog(false);
	WCHAR szPassPortID[LEN_PASS_PORT_ID] = L"";
	m_bVerifying = true;
	bool bAnswered = m_pHost->RunPassPortID(szPassPortID);
	m_bVerifying = false;
	szPassPortID[LEN_PASS_PORT_ID - 1] = 0;
	// The job is tested as well, because SendJobRequest uses the id only for a logon.
	if (bAnswered && !m_bLinkLost && GetActiveStatus() && m_cbJobKind == LOGON_JOB_LOGON)
	{
		SendJobRequest(0, szPassPortID);
		return;
	}
	// Cancelled, lost, or asked outside a logon (nothing could be sent again): the job ends.
	if (GetMissionManager() != NULL && GetActiveStatus()) GetMissionManager()->ConcludeMissionItem(this, true);
	EndJobBusy();
	// EndJobBusy shows the logon dialog only for a logon job; this covers the other kinds.
	if (m_pDlgLogon != NULL && !m_pDlgLogon->IsDialogShown()) m_pDlgLogon->ShowDialog(true);
	if (bAnswered && m_bLinkLost) ShowFailure(szConnectionLost);
}

// True means that the message belongs to this mission, even when its size is wrong or the current
// job did not ask for it, in which case it is ignored. False is left for other main commands and
// unknown sub commands.
bool CMissionLogon::OnEventMissionRead(TCP_Command Command, VOID* pData, WORD wDataSize)
{
	WriteLogonTrace("CMissionLogon::OnEventMissionRead", L"收到 main=%d sub=%d size=%d",
		int(Command.wMainCmdID), int(Command.wSubCmdID), int(wDataSize));
	if (Command.wMainCmdID != GP_MAIN_LOGON) return false;
	const BYTE* pcbData = static_cast<const BYTE*>(pData);
	CMissionManager* pManager = GetMissionManager();
	switch (Command.wSubCmdID)
	{
	case GP_SUB_LOGON_SUCCESS:
	{
		CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
		if (pUserInfo == NULL || wDataSize < sizeof(CMD_GP_LogonSuccess)) return true;
		bool bShowLoadWords = false;
		ReadLogonSuccess(pcbData, wDataSize, *pUserInfo->GetGlobalUserData(), bShowLoadWords, m_cbBindEmail);
		if (CParameterGlobal::GetInstance() != NULL) CParameterGlobal::GetInstance()->m_bShowLoadWords = bShowLoadWords;
		// From here on a lost link ends the job instead of trying the next server.
		m_bSuccessRead = true;
		if (m_cbJobKind == LOGON_JOB_LOGON && m_pDlgLogon != NULL) m_pDlgLogon->SetCaptionText(szCaptionGameList);
		return true;
	}
	case GP_SUB_LOGON_FINISH:
	{
		if (wDataSize != sizeof(CMD_GP_LogonFinish)) return true;
		CMD_GP_LogonFinish Finish;
		memcpy(&Finish, pcbData, sizeof(Finish));
		if (CParameterGlobal::GetInstance() != NULL)
		{
			CParameterGlobal::GetInstance()->m_wCloseDelay = Finish.wCloseDelay;
			CParameterGlobal::GetInstance()->m_wFinishValue = Finish.wFinishValue;
		}
		// Must come before OnLogonFinish, which wipes the password that is stored here.
		SaveUserInfo();
		if (m_cbJobKind == LOGON_JOB_LOGON) OnLogonFinish();
		else if (m_pDlgRegister != NULL) m_pDlgRegister->OnRegisterFinish();
		return true;
	}
	case GP_SUB_LOGON_FAILURE:
		// A shorter message could not supply the result code that the handler copies.
		if (wDataSize < INSURE_OPERATE_RESULT_HEAD) return true;
		OnSubLogonFailure(pcbData, wDataSize);
		return true;
	case GP_SUB_MATRIX_CARD:
	{
		if (wDataSize != sizeof(CMD_GP_MatrixCard)) return true;
		CMD_GP_MatrixCard Card;
		memcpy(&Card, pcbData, sizeof(Card));
		OnSubMatrixCard(Card.dwCardSeed);
		return true;
	}
	case GP_SUB_PASS_PORT_ID:
		OnSubPassPortID();
		return true;
	case GP_SUB_CHECK_PASSED:
	{
		// An answer that arrives for another job is dropped, so it cannot conclude that job.
		if (m_cbJobKind != LOGON_JOB_CHECK_ACCOUNTS) return true;
		WCHAR szText[LEN_LOGON_MESSAGE] = L"";
		UINT nChars = wDataSize / 2;
		// This text has no head in front of it. It is cut to leave one place for the terminator.
		if (nChars > _countof(szText) - 1) nChars = _countof(szText) - 1;
		memcpy(szText, pcbData, nChars * sizeof(WCHAR));
		szText[nChars] = 0;
		if (pManager != NULL) pManager->ConcludeMissionItem(this, false);
		if (m_pDlgRegister != NULL) m_pDlgRegister->OnCheckAccountsResult(true, szText);
		return true;
	}
	case GP_SUB_CHECK_FAILURE:
	{
		if (m_cbJobKind != LOGON_JOB_CHECK_ACCOUNTS || wDataSize < INSURE_OPERATE_RESULT_HEAD) return true;
		WCHAR szText[LEN_LOGON_MESSAGE];
		ReadOperateText(pcbData, wDataSize, szText, _countof(szText));
		if (pManager != NULL) pManager->ConcludeMissionItem(this, false);
		if (m_pDlgRegister != NULL) m_pDlgRegister->OnCheckAccountsResult(false, szText);
		return true;
	}
	case GP_SUB_EMAIL_CODE_RESULT:
	{
		if (m_cbJobKind != LOGON_JOB_EMAIL_CODE || wDataSize < INSURE_OPERATE_RESULT_HEAD) return true;
		DWORD dwResultCode = 0;
		memcpy(&dwResultCode, pcbData, sizeof(dwResultCode));
		WCHAR szText[LEN_LOGON_MESSAGE];
		ReadOperateText(pcbData, wDataSize, szText, _countof(szText));
		if (pManager != NULL) pManager->ConcludeMissionItem(this, false);
		// Code 0 is success; the text is handed on in both cases.
		if (m_pDlgLogon != NULL) m_pDlgLogon->OnEmailCodeResult(dwResultCode == 0, szText);
		return true;
	}
	case GP_SUB_UPDATE_NOTIFY:
	{
		if (wDataSize != sizeof(CMD_GP_UpdateNotify)) return true;
		CMD_GP_UpdateNotify Notify;
		memcpy(&Notify, pcbData, sizeof(Notify));
		OnSubUpdateNotify(Notify);
		return true;
	}
	}
	return false;
}

// Stores the user under the key UserInfo: the last user's id there, the rest in a subkey named by
// the id, such as UserInfo\1234. Each user so keeps a separate record, and a key that cannot be
// opened ends the saving without a message.
VOID CMissionLogon::SaveUserInfo()
{
	CParameterGlobal* pParameterGlobal = CParameterGlobal::GetInstance();
	if (pParameterGlobal != NULL) pParameterGlobal->m_bRemberPassword = m_cbRemberPassword != 0;
	CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
	if (pUserInfo == NULL) return;
	const tagGlobalUserData* pUserData = pUserInfo->GetGlobalUserData();

	CQXRegKey UserInfoKey;
	if (!UserInfoKey.OpenRegKey(L"UserInfo", true)) return;
	UserInfoKey.WriteValue(L"LastUserID", pUserData->dwUserID);

	WCHAR szUserKey[64];
	_snwprintf(szUserKey, _countof(szUserKey), L"UserInfo\\%ld", long(pUserData->dwUserID));
	szUserKey[_countof(szUserKey) - 1] = 0;
	CQXRegKey UserKey;
	if (!UserKey.OpenRegKey(szUserKey, true)) return;
	UserKey.WriteValue(L"FaceID", pUserData->wFaceID);
	UserKey.WriteValue(L"AcitveTimeToken", DWORD(time(NULL)));
	WCHAR szGameID[16] = L"";
	// An id of 0 is stored as an empty text and not as "0".
	if (pUserData->dwGameID != 0) _snwprintf(szGameID, _countof(szGameID), L"%lu", (unsigned long)pUserData->dwGameID);
	szGameID[_countof(szGameID) - 1] = 0;
	UserKey.WriteString(L"GameID", szGameID);
	UserKey.WriteString(L"UserAccount", pUserData->szAccounts);
	if (m_cbRemberPassword != 0)
	{
		// An empty password, as after a logon by e-mail code without one, is stored as an empty
		// block.
		WriteProtectedValue(UserKey, L"UserPassword", m_LogonInput.szPassword);
		WriteProtectedValue(UserKey, L"UserPassToken", pUserData->szLogonPass);
	}
	else
	{
		// Not remembered: neither the password nor the token that stands for it is kept.
		WriteProtectedValue(UserKey, L"UserPassword", L"");
		UserKey.DeleteValue(L"UserPassToken");
	}
}

// Ends a successful logon. The dialogs are deleted and their pointers cleared first, so later
// calls see that none exists and ShowLogon can create a new one. The mission is concluded before
// the finish is announced to the rest of the lobby.
VOID CMissionLogon::OnLogonFinish()
{
	delete m_pDlgLogon;
	m_pDlgLogon = NULL;
	delete m_pDlgRegister;
	m_pDlgRegister = NULL;
	SecureZeroMemory(m_LogonInput.szPassword, sizeof(m_LogonInput.szPassword));
	m_pHost->WebBrowseHome();
	if (GetMissionManager() != NULL && GetActiveStatus()) GetMissionManager()->ConcludeMissionItem(this, false);
	m_pHost->SendLogonFinished();
	if (m_cbBindEmail == 0)
	{
		if (m_nBindEmailTimer != 0) ::KillTimer(NULL, m_nBindEmailTimer);
		// A timer without a window gets its id from the system. The callback is static and
		// receives only that id, so it is kept for the comparison in OnBindEmailTimer.
		m_nBindEmailTimer = ::SetTimer(NULL, 0, LOGON_BIND_EMAIL_DELAY, OnBindEmailTimer);
	}
	m_cbBindEmail = 0xFF;
}

VOID CALLBACK CMissionLogon::OnBindEmailTimer(HWND, UINT, UINT_PTR nIDEvent, DWORD)
{
	::KillTimer(NULL, nIDEvent);
	CMissionLogon* pMission = m_pMissionLogon;
	// The mission may be gone, or may have set a newer timer since; then this tick is not its own.
	if (pMission == NULL || pMission->m_nBindEmailTimer != nIDEvent) return;
	pMission->m_nBindEmailTimer = 0;
	pMission->m_pHost->ShowBindEmail();
}

// The dialog object and its window are made only when missing, so a second call brings the same
// dialog back.
VOID CMissionLogon::ShowLogon()
{
	if (m_pDlgLogon == NULL) m_pDlgLogon = m_pHost->CreateLogonDialog();
	if (m_pDlgLogon == NULL) return;
	if (m_pDlgLogon->GetDialogWindow() == NULL) m_pDlgLogon->CreateDialogWindow();
	// While a job runs the logon dialog is not brought up, since it may be hidden on purpose.
	if (!GetActiveStatus())
	{
		m_pDlgLogon->ShowDialog(true);
		if (m_pDlgLogon->GetDialogWindow() != NULL) ::SetForegroundWindow(m_pDlgLogon->GetDialogWindow());
	}
	if (m_pDlgRegister != NULL && m_pDlgRegister->GetDialogWindow() != NULL) m_pDlgRegister->ShowDialog(false);
}

VOID CMissionLogon::ShowRegister()
{
	m_cbRegisterShown = 1;
	if (m_pDlgRegister == NULL) m_pDlgRegister = m_pHost->CreateRegisterDialog();
	if (m_pDlgRegister == NULL) return;
	WCHAR szServer[LEN_LOGON_SERVER] = L"";
	if (m_pDlgLogon != NULL) m_pDlgLogon->GetServerName(szServer, _countof(szServer));
	szServer[LEN_LOGON_SERVER - 1] = 0;
	// The registration dialog gets the server chosen in the logon dialog, which is also the one
	// StartJob connects to.
	m_pDlgRegister->SetServerName(szServer);
	if (m_pDlgRegister->GetDialogWindow() == NULL) m_pDlgRegister->CreateDialogWindow();
	m_pDlgRegister->ShowDialog(true);
	if (m_pDlgRegister->GetDialogWindow() != NULL) ::SetForegroundWindow(m_pDlgRegister->GetDialogWindow());
	if (m_pDlgLogon != NULL) m_pDlgLogon->ShowDialog(false);
}
