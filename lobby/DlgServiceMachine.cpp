// The machine binding page: binds the account to this machine, or unbinds it, after the player
// typed the logon password again; the status line tells which is in force.
#include "DlgServicePages.h"
#include <FieldText.h>
#include <GlobalUserInfo.h>
#include <QXEncrypt.h>
#include <QXService.h>
#include <SkinDialog.h>
#include <UserItemElement.h>

namespace {

// The prompt for the logon password again (template 3015): a skinned dialog with one password
// edit, which accepts only what the password check accepts.
class CDlgLogonPassword : public CSkinDialog
{
public:
	explicit CDlgLogonPassword(CWnd* pParentWnd) : CSkinDialog(IDD_DLG_SERVICE_PROMPT, pParentWnd)
	{
		ZeroMemory(m_szPassword, sizeof(m_szPassword));
	}
	~CDlgLogonPassword() { SecureZeroMemory(m_szPassword, sizeof(m_szPassword)); }

	// Holds the typed password once DoModal has returned IDOK. The caller must copy it before the
	// dialog object goes, because the destructor wipes it.
	WCHAR m_szPassword[LEN_SERVICE_PASS];

protected:
	virtual BOOL OnInitDialog()
	{
		CSkinDialog::OnInitDialog();
		SetWindowText(L"Vorlo游戏");
		const tagEncircleInfo& Frame = m_SkinAttribute.m_EncircleInfoFrame;
		const INT L = Frame.nLBorder, T = Frame.nTBorder;
		// The skin's borders are added to an inner area of 218 by 106, and the children are offset
		// by L and T, so the layout holds for any border width. Centring follows because it
		// depends on the final size.
		SetWindowPos(NULL, 0, 0, L + Frame.nRBorder + 218, T + Frame.nBBorder + 106, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
		CenterWindow(GetParent());
		const UINT uFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE;
		if (CWnd* pLabel = GetDlgItem(IDC_SERVICE_PROMPT_LABEL)) pLabel->SetWindowPos(NULL, L + 11, T + 12, 0, 0, uFlags);
		if (CWnd* pEdit = GetDlgItem(IDC_SERVICE_PROMPT_EDIT))
		{
			pEdit->SetWindowPos(NULL, L + 11, T + 33, 197, 23, SWP_NOZORDER | SWP_NOACTIVATE);
			static_cast<CEdit*>(pEdit)->LimitText(PASSWORD_CHARS);
			pEdit->SetFocus();
		}
		if (CWnd* pOK = GetDlgItem(IDOK)) pOK->SetWindowPos(NULL, L + 51, T + 72, 75, 23, SWP_NOZORDER | SWP_NOACTIVATE);
		if (CWnd* pCancel = GetDlgItem(IDCANCEL)) pCancel->SetWindowPos(NULL, L + 132, T + 72, 75, 23, SWP_NOZORDER | SWP_NOACTIVATE);
		// FALSE keeps the focus set on the edit; TRUE would let the dialog manager move it to the
		// first tab stop.
		return FALSE;
	}
	virtual VOID OnOK()
	{
		GetDlgItemText(IDC_SERVICE_PROMPT_EDIT, m_szPassword, LEN_SERVICE_PASS);
		WCHAR szDescribe[128] = {};
		CUserItemElement UserItemElement;
		// A refused password is wiped, its reason is shown and the prompt stays open, because the
		// base OnOK that ends the dialog is not reached.
		if (!UserItemElement.EfficacyPassword(m_szPassword, szDescribe, _countof(szDescribe)))
		{
			SecureZeroMemory(m_szPassword, sizeof(m_szPassword));
			if (CDlgServiceItem::s_pfnShowMessage != NULL) CDlgServiceItem::s_pfnShowMessage(this, szDescribe, MB_ICONERROR, 0);
			if (CWnd* pEdit = GetDlgItem(IDC_SERVICE_PROMPT_EDIT)) pEdit->SetFocus();
			return;
		}
		// Empties the edit before closing so that the control no longer holds the password text.
		SetDlgItemText(IDC_SERVICE_PROMPT_EDIT, L"");
		CSkinDialog::OnOK();
	}
};

} // namespace

CDlgServiceMachine::PFN_PASSWORD_PROMPT CDlgServiceMachine::s_pfnPasswordPrompt = &CDlgServiceMachine::DefaultPasswordPrompt;

// Runs the prompt modally. On cancel the caller's buffer is left untouched and false is returned.
bool CDlgServiceMachine::DefaultPasswordPrompt(CWnd* pParentWnd, WCHAR szPassword[LEN_SERVICE_PASS])
{
	CDlgLogonPassword Prompt(pParentWnd);
	if (Prompt.DoModal() != IDOK) return false;
	CopyFieldText(szPassword, LEN_SERVICE_PASS, Prompt.m_szPassword);
	return true;
}

CDlgServiceMachine::CDlgServiceMachine()
	: CDlgServiceItem(IDD_DLG_SERVICE_MACHINE, L"主机绑定"), m_cbBindAction(1)
{
	ZeroMemory(m_szPassword, sizeof(m_szPassword));
}

CDlgServiceMachine::~CDlgServiceMachine()
{
	WipePassword();
}

BOOL CDlgServiceMachine::OnInitDialog()
{
	CDlgServiceItem::OnInitDialog();
	PlaceItem(IDOK, 22, 71, 100, 21);
	PlaceItem(IDC_SERVICE_REFRESH, 160, 71, 100, 21);
	CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
	// m_cbBindAction is what the next request will ask for, not the current state: 1 binds, 0
	// unbinds. An account with cbMoorMachine 0 gets action 1 and the bind caption; missing user
	// info counts as unbound.
	m_cbBindAction = (pUserInfo == NULL || pUserInfo->GetGlobalUserData()->cbMoorMachine == 0) ? 1 : 0;
	SetDlgItemText(IDOK, m_cbBindAction == 1 ? L"绑定" : L"解绑");
	return TRUE;
}

VOID CDlgServiceMachine::OnOK()
{
	if (IsRequestPending() || s_pfnPasswordPrompt == NULL) return;
	WCHAR szPassword[LEN_SERVICE_PASS] = {};
	const bool bConfirmed = s_pfnPasswordPrompt(this, szPassword);
	// The password is kept in the member because the request goes out later, when the connection
	// is up. The local copy is wiped whether the player confirmed or cancelled.
	if (bConfirmed) CopyFieldText(m_szPassword, szPassword);
	SecureZeroMemory(szPassword, sizeof(szPassword));
	if (!bConfirmed) return;
	// When no connection could be started, OnRequestDropped is not called by StartServiceRequest,
	// so the password is wiped here.
	if (!StartServiceRequest()) WipePassword();
}

VOID CDlgServiceMachine::SendServiceRequest()
{
	CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
	if (pUserInfo == NULL) return;
	CMD_GP_BindMachine Request;
	// Clears the whole structure first, because all sizeof(Request) bytes are sent, including the
	// unused tails of the text fields.
	ZeroMemory(&Request, sizeof(Request));
	Request.cbBind = m_cbBindAction;
	Request.dwUserID = pUserInfo->GetGlobalUserData()->dwUserID;
	WCHAR szDigest[LEN_MD5] = {};
	// The request carries the MD5 digest of the password instead of its text.
	CQXEncrypt::MD5Encrypt(m_szPassword, szDigest);
	CopyFieldText(Request.szPassword, szDigest);
	CQXService::GetMachineIDEx(Request.szMachineID);
	// Forces a terminator into the last character, whatever GetMachineIDEx filled in.
	Request.szMachineID[LEN_MACHINE_ID - 1] = 0;
	m_MissionManager.SendData(GP_MAIN_USER_SERVICE, GP_SUB_BIND_MACHINE, &Request, sizeof(Request));
	SecureZeroMemory(szDigest, sizeof(szDigest));
	SecureZeroMemory(&Request, sizeof(Request));
	WipePassword();
}

VOID CDlgServiceMachine::EnableServiceControls(BOOL bEnable)
{
	EnableItem(IDOK, bEnable);
	EnableItem(IDC_SERVICE_REFRESH, bEnable);
}

VOID CDlgServiceMachine::OnOperateResult(bool bSuccess, LPCWSTR pszDescribe)
{
	if (bSuccess)
	{
		ConcludeServiceRequest();
		CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
		// The signed-in user's record is updated before the action flips, since it depends on the
		// action just carried out. After a bind (1) the record becomes 1, the action 0, and the
		// button offers unbinding.
		if (pUserInfo != NULL) pUserInfo->GetGlobalUserData()->cbMoorMachine = m_cbBindAction == 1 ? 1 : 0;
		m_cbBindAction = m_cbBindAction == 1 ? 0 : 1;
		SetDlgItemText(IDOK, m_cbBindAction == 1 ? L"绑定" : L"解绑");
		// Repaints at once so that the status line shows the new state before the message box
		// opens; the controls return after the box is closed.
		Invalidate();
		UpdateWindow();
		SendUserInfoEvent();
		ShowServiceMessage(pszDescribe, MB_ICONINFORMATION, 60);
		EnableServiceControls(TRUE);
		return;
	}
	// After a refusal the action and the user's record stay as they were, so the button offers the
	// same operation again.
	EnableServiceControls(TRUE);
	ConcludeServiceRequest();
	ShowServiceMessage(pszDescribe, MB_ICONERROR, 60);
}

CString CDlgServiceMachine::GetTimeOutText()
{
	return CString(L"连接服务器超时，主机绑定失败！");
}

CString CDlgServiceMachine::GetShutText()
{
	return CString(L"与服务器的连接异常断开了，主机绑定失败！");
}

// Called by the base when a request ends without an answer, so the password does not stay in the
// page.
VOID CDlgServiceMachine::OnRequestDropped()
{
	WipePassword();
}

VOID CDlgServiceMachine::WipePassword()
{
	// SecureZeroMemory is used because a plain clear of memory that is not read again may be
	// optimised away.
	SecureZeroMemory(m_szPassword, sizeof(m_szPassword));
}

VOID CDlgServiceMachine::DrawServiceView(CDC* pDC, INT nWidth, INT nHeight)
{
	pDC->SetTextColor(CSkinDialog::m_SkinAttribute.m_crControlText);
	pDC->TextOut(13, 21, CString(L"绑定到本机后，当前账号只能在本机上进行登录，如更换硬件设备，"));
	pDC->TextOut(13, 45, CString(L"请先解绑，否则当前账号将无法登录游戏大厅！"));
	// The status is derived from the pending action, so 1 reads as not bound. It is placed from
	// the bottom edge: a page 300 high puts it at y 250.
	pDC->TextOut(13, nHeight - 50, CString(m_cbBindAction == 1 ? L"绑定状态：未绑定" : L"绑定状态：已绑定"));
	(void)nWidth;
}
