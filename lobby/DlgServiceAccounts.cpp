// The basic data page: account, user ID and gender shown, the personal signature changed.
#include "DlgServicePages.h"
#include <FieldText.h>
#include <GlobalUserInfo.h>

namespace {

const WCHAR TIME_OUT_TEXT[] = L"连接服务器超时，用户资料修改失败！";
const WCHAR SHUT_TEXT[] = L"与服务器的连接异常断开了，用户资料修改失败！";

} // namespace

CDlgServiceAccounts::CDlgServiceAccounts()
	: CDlgServiceItem(IDD_DLG_SERVICE_ACCOUNTS, L"基本资料"), m_cbModifyPending(0)
{
	ZeroMemory(m_szUnderWrite, sizeof(m_szUnderWrite));
}

CDlgServiceAccounts::~CDlgServiceAccounts()
{
}

// The page is filled from the signed-in user's record in memory; opening it sends no request.
BOOL CDlgServiceAccounts::OnInitDialog()
{
	CDlgServiceItem::OnInitDialog();
	CEdit* pUnderWrite = static_cast<CEdit*>(Item(IDC_SERVICE_UNDER_WRITE));
	if (pUnderWrite != NULL) pUnderWrite->LimitText(SERVICE_UNDER_WRITE_CHARS);

	const UINT Labels[4] = { 1065, 1066, 1075, 1084 };
	// Label rows start at 29, 59, 89 and 119, each 4 pixels below the top of its field at 25, 55,
	// 85 and 115.
	for (int i = 0; i < 4; ++i) PlaceItem(Labels[i], 10, 29 + 30 * i, 62, 20);
	PlaceItem(IDC_SERVICE_ACCOUNTS, 73, 25, 195, 20);
	PlaceItem(IDC_SERVICE_GAME_ID, 73, 55, 195, 20);
	// For a drop-down list the height of 120 includes the opened list.
	PlaceItem(IDC_SERVICE_GENDER, 73, 85, 195, 120);
	PlaceItem(IDC_SERVICE_UNDER_WRITE, 73, 115, 195, 80);
	PlaceItem(IDOK, 206, 205, 62, 21);

	CComboBox* pGender = static_cast<CComboBox*>(Item(IDC_SERVICE_GENDER));
	if (pGender != NULL)
	{
		// AddString returns the new item's index, so the gender value is attached to the string
		// just added.
		pGender->SetItemData(pGender->AddString(L"男"), 1);
		pGender->SetItemData(pGender->AddString(L"女"), 0);
	}
	CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
	if (pUserInfo != NULL)
	{
		const tagGlobalUserData* pUserData = pUserInfo->GetGlobalUserData();
		WCHAR szAccounts[LEN_ACCOUNTS];
		CopyFieldText(szAccounts, pUserData->szAccounts);
		SetDlgItemText(IDC_SERVICE_ACCOUNTS, szAccounts);
		CString strGameID;
		strGameID.Format(L"%d", int(pUserData->dwGameID));
		SetDlgItemText(IDC_SERVICE_GAME_ID, strGameID);
		WCHAR szUnderWrite[LEN_UNDER_WRITE];
		CopyFieldText(szUnderWrite, pUserData->szUnderWrite);
		SetDlgItemText(IDC_SERVICE_UNDER_WRITE, szUnderWrite);
		if (pGender != NULL)
		{
			// "男" is item 0, "女" item 1; any other value selects nothing.
			if (pUserData->cbGender == 1) pGender->SetCurSel(0);
			else if (pUserData->cbGender == 0) pGender->SetCurSel(1);
			else pGender->SetCurSel(-1);
		}
	}
	return TRUE;
}

VOID CDlgServiceAccounts::OnOK()
{
	if (IsRequestPending()) return;
	CString strUnderWrite;
	GetDlgItemText(IDC_SERVICE_UNDER_WRITE, strUnderWrite);
	strUnderWrite.Trim();
	// The trimmed text is kept in a member because it is needed twice: SendServiceRequest sends
	// it, and OnOperateResult stores it in the user record on success. It must be set before the
	// request starts.
	CopyFieldText(m_szUnderWrite, strUnderWrite);
	m_cbModifyPending = 1;
	StartServiceRequest();
}

VOID CDlgServiceAccounts::SendServiceRequest()
{
	CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
	if (pUserInfo == NULL) return;
	const tagGlobalUserData* pUserData = pUserInfo->GetGlobalUserData();
	CMD_GP_ModifyUnderWrite Request;
	ZeroMemory(&Request, sizeof(Request));
	Request.dwUserID = pUserData->dwUserID;
	CopyFieldText(Request.szPassword, pUserData->szLogonPass);
	CopyFieldText(Request.szUnderWrite, m_szUnderWrite);
	// Only the used part of the signature is sent, terminator included: 3 characters add (3 + 1) *
	// 2 = 8 bytes to the fixed part, an empty signature 2.
	const WORD wSize = WORD(offsetof(CMD_GP_ModifyUnderWrite, szUnderWrite) + (wcslen(Request.szUnderWrite) + 1) * sizeof(WCHAR));
	m_MissionManager.SendData(GP_MAIN_USER_SERVICE, GP_SUB_MODIFY_UNDERWRITE, &Request, wSize);
	// The stack copy of the password field is wiped as soon as SendData returns.
	SecureZeroMemory(Request.szPassword, sizeof(Request.szPassword));
}

VOID CDlgServiceAccounts::EnableServiceControls(BOOL bEnable)
{
	EnableItem(IDC_SERVICE_UNDER_WRITE, bEnable);
	EnableItem(IDOK, bEnable);
}

// The user record changes only on success, and before SendUserInfoEvent, so whoever reacts to the
// event can read the new signature. A failure leaves the record alone and keeps the typed text in
// the edit box for another try. In both cases the request is concluded before the message box
// opens.
VOID CDlgServiceAccounts::OnOperateResult(bool bSuccess, LPCWSTR pszDescribe)
{
	if (bSuccess)
	{
		ConcludeServiceRequest();
		CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
		if (pUserInfo != NULL) CopyFieldText(pUserInfo->GetGlobalUserData()->szUnderWrite, m_szUnderWrite);
		SendUserInfoEvent();
		ShowServiceMessage(pszDescribe, MB_ICONINFORMATION, 60);
		EnableServiceControls(TRUE);
		return;
	}
	EnableServiceControls(TRUE);
	ConcludeServiceRequest();
	ShowServiceMessage(pszDescribe, MB_ICONERROR, 60);
}

// The text is empty as long as no change has been requested from this page.
CString CDlgServiceAccounts::GetTimeOutText()
{
	return m_cbModifyPending != 0 ? CString(TIME_OUT_TEXT) : CString();
}

CString CDlgServiceAccounts::GetShutText()
{
	return m_cbModifyPending != 0 ? CString(SHUT_TEXT) : CString();
}
