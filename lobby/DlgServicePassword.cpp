// The logon password page: the old password, the new one twice; checked in a fixed order
// before the change is asked for. The typed passwords are wiped from the page once sent.
#include "DlgServicePages.h"
#include <FieldText.h>
#include <GlobalUserInfo.h>
#include <ParameterGlobal.h>
#include <QXEncrypt.h>
#include <QXRegKey.h>
#include <SkinDialog.h>
#include <UserItemElement.h>

namespace {

// A password read from its control, wiped when it goes.
struct CTypedPassword
{
	WCHAR szText[PASSWORD_CHARS + 1];
	// Reads the control once into a zeroed buffer. A control that has no window yet gives an empty
	// text, which the callers treat as nothing typed.
	explicit CTypedPassword(CPasswordControl& Control)
	{
		ZeroMemory(szText, sizeof(szText));
		if (Control.GetSafeHwnd() != NULL) Control.GetUserPassword(szText);
		szText[PASSWORD_CHARS] = 0;
	}
	// Runs on every way out of the methods below, early returns included. SecureZeroMemory is used
	// because a plain clear of a dying buffer may be optimised away.
	~CTypedPassword() { SecureZeroMemory(szText, sizeof(szText)); }
};

} // namespace

BEGIN_MESSAGE_MAP(CDlgServicePassword, CDlgServiceItem)
	ON_BN_CLICKED(IDC_SERVICE_PASSWORD_MODIFY, &CDlgServicePassword::OnBnClickedModify)
END_MESSAGE_MAP()

CDlgServicePassword::CDlgServicePassword() : CDlgServiceItem(IDD_DLG_SERVICE_PASSWORD, L"登录密码")
{
	ZeroMemory(m_szOldPassword, sizeof(m_szOldPassword));
	ZeroMemory(m_szNewPassword, sizeof(m_szNewPassword));
}

CDlgServicePassword::~CDlgServicePassword()
{
	// The page can go while a request is still open, with the two copies filled.
	WipeRequest();
}

BOOL CDlgServicePassword::OnInitDialog()
{
	CDlgServiceItem::OnInitDialog();
	// Until these calls the three controls have no window, which is why the other methods test
	// GetSafeHwnd before they touch one.
	m_OldPassword.SubclassDlgItem(IDC_SERVICE_PASSWORD_OLD, this);
	m_NewPassword.SubclassDlgItem(IDC_SERVICE_PASSWORD_NEW, this);
	m_ConfirmPassword.SubclassDlgItem(IDC_SERVICE_PASSWORD_CONFIRM, this);
	return TRUE;
}

// A child window counts too, because the typing goes to the edit that GetPasswordEdit returns and
// not to the control's own window.
bool CDlgServicePassword::HasFocus(CPasswordControl& Control) const
{
	HWND hFocus = ::GetFocus();
	return hFocus != NULL && Control.GetSafeHwnd() != NULL &&
		(hFocus == Control.GetSafeHwnd() || ::IsChild(Control.GetSafeHwnd(), hFocus));
}

// Enter walks from the old password to the new one, then to the confirmation, and there starts the
// change. In an empty field the key is swallowed and the focus stays. Returning TRUE keeps the key
// from the dialog's own handling, which would turn it into a button command.
BOOL CDlgServicePassword::PreTranslateMessage(MSG* pMsg)
{
	if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN)
	{
		if (HasFocus(m_OldPassword))
		{
			CTypedPassword Old(m_OldPassword);
			if (Old.szText[0] != 0) m_NewPassword.GetPasswordEdit().SetFocus();
			return TRUE;
		}
		if (HasFocus(m_NewPassword))
		{
			CTypedPassword New(m_NewPassword);
			if (New.szText[0] != 0) m_ConfirmPassword.GetPasswordEdit().SetFocus();
			return TRUE;
		}
		if (HasFocus(m_ConfirmPassword))
		{
			CTypedPassword Confirm(m_ConfirmPassword);
			if (Confirm.szText[0] != 0) OnBnClickedModify();
			return TRUE;
		}
	}
	return CDlgServiceItem::PreTranslateMessage(pMsg);
}

// Left empty so that an IDOK command, which Enter can raise when the focus is outside the three
// fields, has no effect here.
VOID CDlgServicePassword::OnOK()
{
}

VOID CDlgServicePassword::RefuseEntry(LPCWSTR pszText, CPasswordControl& Focus)
{
	ShowServiceMessage(pszText, MB_ICONERROR, 0);
	if (Focus.GetSafeHwnd() != NULL) Focus.GetPasswordEdit().SetFocus();
}

// The checks run in a fixed order and the first failure ends the method: old password right, both
// new entries equal, new password acceptable to EfficacyPassword, new password different from the
// old. The old password is compared on this side, so a wrong one is refused without a request.
VOID CDlgServicePassword::OnBnClickedModify()
{
	// A second start would overwrite the copies that the open request still needs for its result.
	if (IsRequestPending()) return;
	CTypedPassword Old(m_OldPassword), New(m_NewPassword), Confirm(m_ConfirmPassword);
	CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
	WCHAR szOldDigest[LEN_MD5] = {};
	if (Old.szText[0] != 0) CQXEncrypt::MD5Encrypt(Old.szText, szOldDigest);
	// szLogonPass holds an MD5 digest, so the typed text is hashed before the comparison. An empty
	// entry is refused without hashing.
	const bool bOldRight = Old.szText[0] != 0 && pUserInfo != NULL &&
		wcsncmp(szOldDigest, pUserInfo->GetGlobalUserData()->szLogonPass, LEN_LOGON_PASS) == 0;
	SecureZeroMemory(szOldDigest, sizeof(szOldDigest));
	if (!bOldRight)
	{
		RefuseEntry(L"原帐号密码错误，请重新输入！", m_OldPassword);
		return;
	}
	if (wcscmp(New.szText, Confirm.szText) != 0)
	{
		RefuseEntry(L"两次输入的新帐号密码不一致，请重新输入！", m_NewPassword);
		return;
	}
	WCHAR szDescribe[128] = {};
	CUserItemElement UserItemElement;
	if (!UserItemElement.EfficacyPassword(New.szText, szDescribe, _countof(szDescribe)))
	{
		RefuseEntry(szDescribe, m_NewPassword);
		return;
	}
	if (wcscmp(New.szText, Old.szText) == 0)
	{
		// Both new entries are emptied here, while the refusals above leave the typed text in
		// place.
		m_NewPassword.SetUserPassword(L"");
		m_NewPassword.GetPasswordEdit().SetWindowText(L"");
		m_ConfirmPassword.SetUserPassword(L"");
		m_ConfirmPassword.GetPasswordEdit().SetWindowText(L"");
		RefuseEntry(L"您所输入的新密码与原密码一致，请重新输入新密码！", m_NewPassword);
		return;
	}
	// The typed texts are wiped when this method returns, but the request and its result come
	// later and need them, so they are kept in the members until WipeRequest.
	CopyFieldText(m_szOldPassword, Old.szText);
	CopyFieldText(m_szNewPassword, New.szText);
	// A request that did not start brings no result to clean up after it, so the copies and the
	// fields are cleared at once.
	if (!StartServiceRequest())
	{
		WipeRequest();
		ClearPasswords();
	}
}

VOID CDlgServicePassword::SendServiceRequest()
{
	CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
	if (pUserInfo == NULL) return;
	CMD_GP_ModifyPass Request;
	// The structure is sent whole, so zeroing keeps leftover stack bytes behind the digests out of
	// the packet.
	ZeroMemory(&Request, sizeof(Request));
	Request.dwUserID = pUserInfo->GetGlobalUserData()->dwUserID;
	CQXEncrypt::MD5Encrypt(m_szNewPassword, Request.szDesPassword);
	CQXEncrypt::MD5Encrypt(m_szOldPassword, Request.szScrPassword);
	m_MissionManager.SendData(GP_MAIN_USER_SERVICE, GP_SUB_MODIFY_LOGON_PASS, &Request, sizeof(Request));
	SecureZeroMemory(&Request, sizeof(Request));
}

// The fields themselves stay enabled. Typing during a request does no harm to it, since it works
// from the copies taken at the click.
VOID CDlgServicePassword::EnableServiceControls(BOOL bEnable)
{
	EnableItem(IDC_SERVICE_PASSWORD_MODIFY, bEnable);
}

VOID CDlgServicePassword::ClearPasswords()
{
	CPasswordControl* pControls[3] = { &m_OldPassword, &m_NewPassword, &m_ConfirmPassword };
	for (CPasswordControl* pControl : pControls)
	{
		if (pControl->GetSafeHwnd() == NULL) continue;
		pControl->SetUserPassword(L"");
		pControl->GetPasswordEdit().SetWindowText(L"");
	}
}

VOID CDlgServicePassword::WipeRequest()
{
	SecureZeroMemory(m_szOldPassword, sizeof(m_szOldPassword));
	SecureZeroMemory(m_szNewPassword, sizeof(m_szNewPassword));
}

VOID CDlgServicePassword::OnOperateResult(bool bSuccess, LPCWSTR pszDescribe)
{
	if (bSuccess)
	{
		// On success the new password is still needed below for the digest and the stored values,
		// so the copies are wiped after those steps.
		ConcludeServiceRequest();
		CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
		if (pUserInfo != NULL)
		{
			tagGlobalUserData* pUserData = pUserInfo->GetGlobalUserData();
			// Without this the next change in the same session would be checked against the old
			// digest and refuse the player's new password.
			CQXEncrypt::MD5Encrypt(m_szNewPassword, pUserData->szLogonPass);
			CParameterGlobal* pParameterGlobal = CParameterGlobal::GetInstance();
			if (pParameterGlobal != NULL && pParameterGlobal->m_bRemberPassword)
			{
				// The remembered account of this user gets the new password and pass.
				WCHAR szUserKey[64];
				// User 12345 gives the key UserInfo\12345. _snwprintf adds no terminator when the
				// text fills the buffer, hence the explicit zero on the next line.
				_snwprintf(szUserKey, _countof(szUserKey), L"UserInfo\\%ld", long(pUserData->dwUserID));
				szUserKey[_countof(szUserKey) - 1] = 0;
				CQXRegKey UserKey;
				// If the key cannot be opened, nothing is stored and the change still counts as
				// done.
				if (UserKey.OpenRegKey(szUserKey, false))
				{
					WriteServiceProtectedValue(UserKey, L"UserPassword", m_szNewPassword);
					WriteServiceProtectedValue(UserKey, L"UserPassToken", pUserData->szLogonPass);
				}
			}
		}
		WipeRequest();
		ShowServiceMessage(pszDescribe, MB_ICONINFORMATION, 60);
		EnableServiceControls(TRUE);
		ClearPasswords();
		if (m_OldPassword.GetSafeHwnd() != NULL) m_OldPassword.GetPasswordEdit().SetFocus();
		return;
	}
	// A refusal leaves the session digest and the stored values alone, so the old password goes on
	// being accepted by the check in OnBnClickedModify.
	WipeRequest();
	EnableServiceControls(TRUE);
	ClearPasswords();
	ConcludeServiceRequest();
	ShowServiceMessage(pszDescribe, MB_ICONERROR, 60);
	if (m_OldPassword.GetSafeHwnd() != NULL) m_OldPassword.GetPasswordEdit().SetFocus();
}

CString CDlgServicePassword::GetTimeOutText()
{
	return CString(L"连接服务器超时，密码修改失败！");
}

CString CDlgServicePassword::GetShutText()
{
	return CString(L"与服务器的连接异常断开了，用户密码修改失败！");
}

// No result follows a dropped request, so the cleaning that OnOperateResult does is done here.
VOID CDlgServicePassword::OnRequestDropped()
{
	WipeRequest();
	ClearPasswords();
}

VOID CDlgServicePassword::DrawServiceView(CDC* pDC, INT nWidth, INT nHeight)
{
	pDC->SetTextColor(CSkinDialog::m_SkinAttribute.m_crControlText);
	struct { LPCWSTR pszLabel; INT nTop; } Labels[3] = {
		{ L"原密码：", 34 }, { L"新密码：", 69 }, { L"确认密码：", 104 } };
	for (const auto& Label : Labels)
	{
		CRect rcLabel(10, Label.nTop, 90, Label.nTop + 14);
		pDC->DrawText(CString(Label.pszLabel), &rcLabel, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);
	}
	pDC->TextOut(300, 69, CString(L"6-20个字符."));
	(void)nWidth;
	(void)nHeight;
}
