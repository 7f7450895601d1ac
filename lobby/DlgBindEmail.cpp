// The bind e-mail dialog: its address check, its two requests on its own connection and the
// countdown of the code button.
#include "DlgBindEmail.h"
#include <GlobalUserInfo.h>
#include <SkinResourceManager.h>
#include <Information.h>
#include <FieldText.h>
#include <QXService.h>
#include <SocketShutReasons.h>

namespace {

const LPCWSTR GET_CODE_TEXT = L"获取验证码";
const LPCWSTR SENDING_TEXT = L"发送中...";
const LPCWSTR BAD_ADDRESS = L"请输入正确的邮箱地址！";
const LPCWSTR BAD_CODE = L"请输入邮箱收到的 6 位验证码！";
const LPCWSTR NO_CONNECTION = L"服务器连接失败，请检查网络配置以及网络连接状况！";
const LPCWSTR LINK_FAILED = L"尝试了所有的服务器都无法成功连接服务器，请留意网站维护公告！";
const LPCWSTR CONNECTION_LOST = L"与服务器的连接中断，请稍后再试！";
const LPCWSTR BIND_DONE = L"邮箱绑定成功！";
const LPCWSTR BIND_FAILED = L"邮箱绑定失败，请稍后再试！";

// The text of CMD_GP_OperateResult, read up to its terminator or the end of the packet.
VOID ReadResultText(const BYTE* pcbData, WORD wDataSize, LPWSTR pszText, UINT uChars)
{
	// Terminated first, so a packet with only the head, or less, gives an empty text.
	pszText[0] = 0;
	if (wDataSize <= INSURE_OPERATE_RESULT_HEAD) return;
	// The division drops an odd last byte: 5 bytes after the head give 2 characters.
	const UINT uAvailable = (wDataSize - INSURE_OPERATE_RESULT_HEAD) / sizeof(WCHAR);
	UINT i = 0;
	// The second condition keeps room for the terminator, so a buffer of 128 takes at most 127
	// characters.
	for (; i < uAvailable && i + 1 < uChars; i++)
	{
		WCHAR ch;
		// Copied bytewise because the text need not be aligned for WCHAR inside the packet.
		memcpy(&ch, pcbData + INSURE_OPERATE_RESULT_HEAD + i * sizeof(WCHAR), sizeof(ch));
		if (ch == 0) break;
		pszText[i] = ch;
	}
	pszText[i] = 0;
}

// The text of an edit, blanks trimmed at both ends, at most uMaxChars characters.
VOID ReadTrimmed(CWnd& Edit, LPWSTR pszText, UINT uMaxChars)
{
	CString strText;
	Edit.GetWindowText(strText);
	strText.Trim();
	if ((UINT)strText.GetLength() > uMaxChars) strText = strText.Left((int)uMaxChars);
	wcsncpy(pszText, strText, uMaxChars);
	// wcsncpy writes no terminator when the text fills all uMaxChars, so it is set here. The
	// buffer must hold uMaxChars + 1 characters.
	pszText[uMaxChars] = 0;
}

} // namespace

bool IsBindEmailAddress(LPCWSTR pszEmail)
{
	if (pszEmail == NULL) return false;
	const size_t nLength = wcslen(pszEmail);
	const LPCWSTR pszAt = wcschr(pszEmail, L'@');
	if (pszAt == NULL || pszAt == pszEmail) return false;
	if (wcschr(pszAt + 1, L'@') != NULL) return false;
	for (size_t i = 0; i < nLength; i++)
		if (iswspace(pszEmail[i])) return false;
	const LPCWSTR pszDot = wcsrchr(pszAt + 1, L'.');
	if (pszDot == NULL || pszDot == pszAt + 1) return false;
	return pszDot[1] != 0;
}

bool CDlgBindEmail::s_bDialogOpen = false;

BEGIN_MESSAGE_MAP(CDlgBindEmail, CSkinDialog)
	ON_WM_TIMER()
END_MESSAGE_MAP()

CDlgBindEmail::CDlgBindEmail(CWnd* pParent)
	: CSkinDialog(IDD_DLG_BIND_EMAIL, pParent), m_cbRequestMode(BIND_MODE_IDLE), m_nCountDown(0)
{
	ZeroMemory(m_szEmail, sizeof(m_szEmail));
	ZeroMemory(m_szCode, sizeof(m_szCode));
	m_MissionManager.InsertMissionItem(this);
}

CDlgBindEmail::~CDlgBindEmail()
{
	// The manager is a member: the mission leaves it before it goes.
	m_MissionManager.DeleteMissionItem(this);
}

BOOL CDlgBindEmail::OnInitDialog()
{
	CSkinDialog::OnInitDialog();
	SetWindowText(L"绑定邮箱");

	m_edEmail.SubclassDlgItem(IDC_BIND_EMAIL_ADDRESS, this);
	m_edCode.SubclassDlgItem(IDC_BIND_EMAIL_CODE, this);
	m_btGetCode.SubclassDlgItem(IDC_BIND_EMAIL_GET_CODE, this);
	m_btOK.SubclassDlgItem(IDOK, this);
	m_btCancel.SubclassDlgItem(IDCANCEL, this);
	// The limits leave room for the terminator in m_szEmail and m_szCode.
	m_edEmail.LimitText(LEN_BIND_EMAIL - 1);
	m_edCode.LimitText(LEN_BIND_CODE - 1);
	m_btGetCode.SetWindowText(GET_CODE_TEXT);
	m_btOK.SetWindowText(L"绑定");
	m_btCancel.SetWindowText(L"以后再说");

	const tagEncircleInfo& Insets = m_SkinAttribute.m_EncircleInfoClient;
	const INT T = Insets.nTBorder, B = Insets.nBBorder, L = Insets.nLBorder, R = Insets.nRBorder;
	// The layout is 352 x 170 plus the skin's borders, and each control is placed from the left
	// and top border. The cancel button ends at L + 264 + 80 = L + 344, which leaves 8 pixels on
	// the right.
	SetWindowPos(NULL, 0, 0, 352 + L + R, 170 + T + B, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
	const UINT uFlags = SWP_NOZORDER | SWP_NOACTIVATE;
	m_edEmail.SetWindowPos(NULL, L + 72, T + 58, 180, 22, uFlags);
	m_btGetCode.SetWindowPos(NULL, L + 260, T + 57, 84, 24, uFlags);
	m_edCode.SetWindowPos(NULL, L + 72, T + 92, 100, 22, uFlags);
	m_btOK.SetWindowPos(NULL, L + 178, T + 134, 76, 26, uFlags);
	m_btCancel.SetWindowPos(NULL, L + 264, T + 134, 80, 26, uFlags);
	CenterWindow();
	m_edEmail.SetFocus();
	// FALSE because the focus was set above; with TRUE the dialog manager would move it to the
	// first control.
	return FALSE;
}

VOID CDlgBindEmail::OnDrawClientArea(CDC* pDC, INT nWidth, INT nHeight)
{
	const tagEncircleInfo& Insets = m_SkinAttribute.m_EncircleInfoClient;
	const INT T = Insets.nTBorder, L = Insets.nLBorder;
	CSkinResourceManager* pResources = CSkinResourceManager::GetInstance();
	CFont* pOldFont = NULL;
	if (pResources != NULL && pResources->GetDefaultFont().GetSafeHandle() != NULL)
		pOldFont = pDC->SelectObject(&pResources->GetDefaultFont());
	pDC->SetBkMode(TRANSPARENT);
	pDC->SetTextColor(RGB(0, 0, 0));
	pDC->TextOut(L + 12, T + 10, CString(L"为了账号安全，请绑定您的邮箱。"));
	pDC->SetTextColor(RGB(110, 110, 110));
	pDC->TextOut(L + 12, T + 30, CString(L"绑定后可用邮箱验证码登录；换设备登录需邮箱验证。"));
	pDC->SetTextColor(RGB(0, 0, 0));
	// The labels are tied to the edits placed in OnInitDialog: this one sits 4 pixels below the
	// top of its edit (62 against 58), as does the next (96 against 92). Move them together.
	pDC->TextOut(L + 12, T + 62, CString(L"邮  箱："));
	pDC->TextOut(L + 12, T + 96, CString(L"验证码："));
	if (pOldFont != NULL) pDC->SelectObject(pOldFont);
	(void)nWidth;
	(void)nHeight;
}

INT CDlgBindEmail::ShowBindMessage(LPCTSTR pszText, UINT uType, UINT nElapse)
{
	CInformation Information(this);
	return Information.ShowMessageBox(pszText, uType, nElapse);
}

bool CDlgBindEmail::CheckEmail()
{
	WCHAR szEmail[LEN_BIND_EMAIL];
	ReadTrimmed(m_edEmail, szEmail, LEN_BIND_EMAIL - 1);
	if (!IsBindEmailAddress(szEmail))
	{
		ShowBindMessage(BAD_ADDRESS, MB_ICONERROR, 0);
		// The handle is tested again after the message, in case the window went away while it was
		// shown.
		if (::IsWindow(m_edEmail.GetSafeHwnd())) m_edEmail.SetFocus();
		return false;
	}
	// m_szEmail changes only after the check has passed. The request is later built from this
	// copy, not from the edit.
	wcscpy(m_szEmail, szEmail);
	return true;
}

BOOL CDlgBindEmail::OnCommand(WPARAM wParam, LPARAM lParam)
{
	if (LOWORD(wParam) == IDC_BIND_EMAIL_GET_CODE && HIWORD(wParam) == BN_CLICKED)
	{
		// A click during a running request is ignored but still counts as handled, so it does not
		// reach the base class.
		if (m_cbRequestMode == BIND_MODE_IDLE && CheckEmail()) StartRequest(BIND_MODE_CODE);
		return TRUE;
	}
	return CSkinDialog::OnCommand(wParam, lParam);
}

VOID CDlgBindEmail::OnOK()
{
	if (m_cbRequestMode != BIND_MODE_IDLE || !CheckEmail()) return;
	ReadTrimmed(m_edCode, m_szCode, LEN_BIND_CODE - 1);
	if (wcslen(m_szCode) != LEN_BIND_CODE - 1)
	{
		ShowBindMessage(BAD_CODE, MB_ICONERROR, 0);
		if (::IsWindow(m_edCode.GetSafeHwnd())) m_edCode.SetFocus();
		return;
	}
	StartRequest(BIND_MODE_BIND);
}

VOID CDlgBindEmail::OnCancel()
{
	if (m_cbRequestMode != BIND_MODE_IDLE)
	{
		// The mode goes idle before the connection is concluded, so a shut event that follows
		// returns at once from OnEventMissionShut, without a message or a new attempt.
		m_cbRequestMode = BIND_MODE_IDLE;
		ConcludeRequest();
	}
	KillCountDown();
	EndDialog(IDCANCEL);
}

VOID CDlgBindEmail::StartRequest(BYTE cbMode)
{
	// Nothing is sent here. The mode is stored before the connection is started because
	// OnEventMissionLink reads it to choose the packet.
	m_cbRequestMode = cbMode;
	m_edEmail.EnableWindow(FALSE);
	m_edCode.EnableWindow(FALSE);
	m_btGetCode.EnableWindow(FALSE);
	m_btOK.EnableWindow(FALSE);
	if (cbMode == BIND_MODE_CODE) m_btGetCode.SetWindowText(SENDING_TEXT);
	if (!m_MissionManager.AvtiveMissionItem(this, false))
	{
		BackToIdle();
		ShowBindMessage(NO_CONNECTION, MB_ICONERROR, 0);
	}
}

VOID CDlgBindEmail::BackToIdle()
{
	m_cbRequestMode = BIND_MODE_IDLE;
	// The mode is reset even when there is no window; only the controls need one.
	if (m_hWnd == NULL) return;
	m_edEmail.EnableWindow(TRUE);
	m_edCode.EnableWindow(TRUE);
	m_btOK.EnableWindow(TRUE);
	// While a countdown runs, the code button keeps its count and stays disabled. If binding fails
	// with 40 seconds left, the edits open again at once, but this button waits for OnTimer.
	if (m_nCountDown <= 0)
	{
		m_btGetCode.SetWindowText(GET_CODE_TEXT);
		m_btGetCode.EnableWindow(TRUE);
	}
}

VOID CDlgBindEmail::ConcludeRequest()
{
	if (GetActiveStatus()) m_MissionManager.ConcludeMissionItem(this, false);
}

VOID CDlgBindEmail::SetCodeButtonCount()
{
	CString strText;
	strText.Format(L"%d秒后重发", m_nCountDown);
	m_btGetCode.SetWindowText(strText);
}

VOID CDlgBindEmail::KillCountDown()
{
	if (m_hWnd != NULL) KillTimer(IDI_BIND_EMAIL_COUNTDOWN);
}

void CDlgBindEmail::OnTimer(UINT_PTR nIDEvent)
{
	if (nIDEvent != IDI_BIND_EMAIL_COUNTDOWN)
	{
		CSkinDialog::OnTimer(nIDEvent);
		return;
	}
	// A count of 3 shows 3, 2 and 1 for a second each, and the third tick ends it; 0 is never
	// displayed.
	if (m_nCountDown >= 2)
	{
		m_nCountDown--;
		SetCodeButtonCount();
		return;
	}
	KillTimer(IDI_BIND_EMAIL_COUNTDOWN);
	m_nCountDown = 0;
	// During a request the button is left alone. The count is already 0, so BackToIdle enables the
	// button when the request fails.
	if (m_cbRequestMode == BIND_MODE_IDLE)
	{
		m_btGetCode.SetWindowText(GET_CODE_TEXT);
		m_btGetCode.EnableWindow(TRUE);
	}
}

bool CDlgBindEmail::OnEventMissionLink(INT nErrorCode)
{
	if (nErrorCode != 0)
	{
		BackToIdle();
		ShowBindMessage(LINK_FAILED, MB_ICONERROR, 0);
		return true;
	}
	if (m_cbRequestMode == BIND_MODE_CODE)
	{
		BYTE cbBuffer[sizeof(CMD_GP_RequestEmailCode)];
		// Cleared so that the bytes behind the address do not carry old stack contents into the
		// packet.
		ZeroMemory(cbBuffer, sizeof(cbBuffer));
		CMD_GP_RequestEmailCode* pRequest = reinterpret_cast<CMD_GP_RequestEmailCode*>(cbBuffer);
		CopyFieldText(pRequest->szEmail, m_szEmail);
		m_MissionManager.SendData(GP_MAIN_LOGON, GP_SUB_REQUEST_EMAIL_CODE, cbBuffer, sizeof(cbBuffer));
	}
	else if (m_cbRequestMode == BIND_MODE_BIND)
	{
		CMD_GP_BindEmail Request;
		ZeroMemory(&Request, sizeof(Request));
		CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
		if (pUserInfo != NULL)
		{
			const tagGlobalUserData* pUserData = pUserInfo->GetGlobalUserData();
			Request.dwUserID = pUserData->dwUserID;
			CopyFieldText(Request.szLogonPass, pUserData->szLogonPass);
		}
		// When no machine identifier can be had, the field is sent empty; the line after it
		// guarantees a terminator in either case.
		if (!CQXService::GetMachineIDEx(Request.szMachineID)) Request.szMachineID[0] = 0;
		Request.szMachineID[LEN_LOGON_MACHINE - 1] = 0;
		CopyFieldText(Request.szEmail, m_szEmail);
		CopyFieldText(Request.szCode, m_szCode);
		m_MissionManager.SendData(GP_MAIN_USER_SERVICE, GP_SUB_BIND_EMAIL, &Request, sizeof(Request));
		// The logon pass stands for the password: the copy does not stay on the stack.
		::SecureZeroMemory(&Request, sizeof(Request));
	}
	else
	{
		// The request was cancelled before the link came up, so the connection is closed with
		// nothing sent.
		ConcludeRequest();
	}
	return true;
}

bool CDlgBindEmail::OnEventMissionShut(BYTE cbShutReason)
{
	if (m_cbRequestMode == BIND_MODE_IDLE) return true;
	// After a normal shut there is no second attempt. For other reasons the item is activated
	// again, and if that succeeds the mode and the disabled controls stay as they are, so the next
	// link event sends the same request again.
	if (cbShutReason == SHUT_REASON_NORMAL || !m_MissionManager.AvtiveMissionItem(this, true))
	{
		BackToIdle();
		ShowBindMessage(CONNECTION_LOST, MB_ICONERROR, 0);
	}
	return true;
}

bool CDlgBindEmail::OnEventMissionRead(TCP_Command Command, VOID* pData, WORD wDataSize)
{
	// A packet shorter than the head is dropped before anything is read from it, and the request
	// stays pending.
	if (wDataSize < INSURE_OPERATE_RESULT_HEAD) return true;
	const BYTE* pcbData = static_cast<const BYTE*>(pData);
	DWORD dwResultCode = 0;
	memcpy(&dwResultCode, pcbData, sizeof(dwResultCode));
	WCHAR szText[128];
	ReadResultText(pcbData, wDataSize, szText, _countof(szText));

	if (Command.wMainCmdID == GP_MAIN_LOGON && Command.wSubCmdID == GP_SUB_EMAIL_CODE_RESULT)
	{
		ConcludeRequest();
		BackToIdle();
		if (dwResultCode == 0)
		{
			// This has to follow BackToIdle, which has just enabled the button because no count
			// was running; the steps below put the count on it and disable it again.
			m_nCountDown = BIND_EMAIL_CODE_WAIT;
			SetCodeButtonCount();
			m_btGetCode.EnableWindow(FALSE);
			SetTimer(IDI_BIND_EMAIL_COUNTDOWN, 1000, NULL);
			m_edCode.SetFocus();
		}
		if (szText[0] != 0) ShowBindMessage(szText, dwResultCode == 0 ? MB_ICONINFORMATION : MB_ICONERROR, 0);
		return true;
	}
	if (Command.wMainCmdID == GP_MAIN_USER_SERVICE && Command.wSubCmdID == GP_SUB_OPERATE_SUCCESS)
	{
		ConcludeRequest();
		// The mode is set directly instead of through BackToIdle, so the controls stay disabled
		// while the closing message is shown. The timer is stopped before that message too.
		m_cbRequestMode = BIND_MODE_IDLE;
		KillCountDown();
		ShowBindMessage(szText[0] != 0 ? szText : BIND_DONE, MB_ICONINFORMATION, 60);
		EndDialog(IDOK);
		return true;
	}
	if (Command.wMainCmdID == GP_MAIN_USER_SERVICE && Command.wSubCmdID == GP_SUB_OPERATE_FAILURE)
	{
		ConcludeRequest();
		BackToIdle();
		ShowBindMessage(szText[0] != 0 ? szText : BIND_FAILED, MB_ICONERROR, 60);
		if (m_hWnd != NULL) m_edCode.SetFocus();
		return true;
	}
	return true;
}

VOID ShowBindEmailDialog(CWnd* pParent)
{
	// DoModal keeps dispatching messages, so this function can be entered again while the dialog
	// is open; the flag makes that call return without a second dialog. The inner block destroys
	// the dialog before the flag is cleared.
	if (CDlgBindEmail::s_bDialogOpen) return;
	CDlgBindEmail::s_bDialogOpen = true;
	{
		CDlgBindEmail DlgBindEmail(pParent);
		DlgBindEmail.DoModal();
	}
	CDlgBindEmail::s_bDialogOpen = false;
}
