// The bank password page: old, new and confirmed password, checked in a fixed order before the
// host is asked for the change. The entries are wiped from this page's buffers after use.
#include "DlgInsureModifyPassword.h"
#include "DlgInsureMain.h"
#include "DlgInsurePage.h"
#include "CommonsModule.h"
#include "Information.h"
#include "UserItemElement.h"

namespace {

// What the page reads of an edit: one character more than a password may have, so that an
// entry that is too long is seen as such and not cut to a different password.
const INT READ_CHARS = INSURE_PASSWORD_MAX_CHARS + 1;
const UINT LABEL_FORMAT = DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX;

// A password entry read from its edit, wiped when it goes.
struct CPasswordEntry
{
	WCHAR szText[READ_CHARS + 1];
	CPasswordEntry() { ::ZeroMemory(szText, sizeof(szText)); }
	~CPasswordEntry() { ::SecureZeroMemory(szText, sizeof(szText)); }
	VOID Read(CWnd& Edit) { Edit.GetWindowText(szText, READ_CHARS + 1); }
	bool TooLong() const { return wcslen(szText) > static_cast<size_t>(INSURE_PASSWORD_MAX_CHARS); }
};

} // namespace

BEGIN_MESSAGE_MAP(CDlgInsureModifyPassword, CDialog)
	ON_WM_CTLCOLOR()
	ON_WM_ERASEBKGND()
	ON_BN_CLICKED(IDC_INSURE_PASSWORD_MODIFY, &CDlgInsureModifyPassword::OnBnClickedModify)
END_MESSAGE_MAP()

CDlgInsureModifyPassword::CDlgInsureModifyPassword()
	: CDialog(IDD_INSURE_PASSWORD), m_pDlgInsureMain(NULL), m_pUserInsureInfo(NULL)
{
}

CDlgInsureModifyPassword::~CDlgInsureModifyPassword()
{
}

BOOL CDlgInsureModifyPassword::OnInitDialog()
{
	CDialog::OnInitDialog();
	SetWindowText(L"修改密码");
	m_SkinDPI.Attach(CommonsModule(), GetSafeHwnd(), IDD_INSURE_PASSWORD);
	CSkinDialog::SetWndFont(this, NULL);

	m_edOldPassword.SubclassDlgItem(IDC_INSURE_PASSWORD_OLD, this);
	m_edNewPassword.SubclassDlgItem(IDC_INSURE_PASSWORD_NEW, this);
	m_edConfirmPassword.SubclassDlgItem(IDC_INSURE_PASSWORD_CONFIRM, this);
	m_btModify.SubclassDlgItem(IDC_INSURE_PASSWORD_MODIFY, this);

	CSkinEdit* pEdits[3] = { &m_edOldPassword, &m_edNewPassword, &m_edConfirmPassword };
	for (INT i = 0; i < 3; ++i)
	{
		pEdits[i]->SetWindowPos(NULL, 100, 21 + 29 * i, 200, 20, SWP_NOZORDER | SWP_NOACTIVATE);
		pEdits[i]->LimitText(INSURE_PASSWORD_MAX_CHARS);
	}
	m_btModify.SetWindowPos(NULL, 239, 116, 62, 23, SWP_NOZORDER | SWP_NOACTIVATE);
	return TRUE;
}

VOID CDlgInsureModifyPassword::OnOK()
{
}

VOID CDlgInsureModifyPassword::OnCancel()
{
}

VOID CDlgInsureModifyPassword::ResetPasswordPage()
{
	CWnd* pEdits[3] = { &m_edOldPassword, &m_edNewPassword, &m_edConfirmPassword };
	for (CWnd* pEdit : pEdits)
	{
		if (pEdit->GetSafeHwnd() != NULL) pEdit->SetWindowText(L"");
	}
	EnablePasswordControls(TRUE);
}

VOID CDlgInsureModifyPassword::EnablePasswordControls(BOOL bEnable)
{
	CWnd* pControls[4] = { &m_edOldPassword, &m_edNewPassword, &m_edConfirmPassword, &m_btModify };
	for (CWnd* pControl : pControls)
	{
		if (pControl->GetSafeHwnd() != NULL) pControl->EnableWindow(bEnable);
	}
}

VOID CDlgInsureModifyPassword::RefuseEntry(LPCTSTR pszText, CWnd* pFocusWnd)
{
	insure_page::ShowPageMessage(this, m_pDlgInsureMain, pszText, MB_ICONERROR, 0);
	if (pFocusWnd != NULL && pFocusWnd->GetSafeHwnd() != NULL) pFocusWnd->SetFocus();
}

VOID CDlgInsureModifyPassword::OnBnClickedModify()
{
	CPasswordEntry OldPassword, NewPassword, ConfirmPassword;
	OldPassword.Read(m_edOldPassword);
	NewPassword.Read(m_edNewPassword);
	ConfirmPassword.Read(m_edConfirmPassword);

	if (OldPassword.szText[0] == 0)
	{
		RefuseEntry(L"原保险柜密码错误，请重新输入！", &m_edOldPassword);
		return;
	}
	// The host keeps and digests at most 32 characters: a longer entry (put there by a program,
	// the edits take no more) is refused rather than cut to another password.
	struct { const CPasswordEntry* pEntry; CWnd* pEdit; } Entries[3] = {
		{ &OldPassword, &m_edOldPassword }, { &NewPassword, &m_edNewPassword },
		{ &ConfirmPassword, &m_edConfirmPassword } };
	for (const auto& Entry : Entries)
	{
		if (Entry.pEntry->TooLong())
		{
			RefuseEntry(L"保险柜密码不能超过32个字符，请重新输入！", Entry.pEdit);
			return;
		}
	}
	if (wcscmp(NewPassword.szText, ConfirmPassword.szText) != 0)
	{
		RefuseEntry(L"两次输入的新保险柜不一致，请重新输入！", &m_edConfirmPassword);
		return;
	}
	WCHAR szDescribe[128] = {};
	CUserItemElement UserItemElement;
	if (!UserItemElement.EfficacyPassword(NewPassword.szText, szDescribe, _countof(szDescribe)))
	{
		RefuseEntry(L"新保险柜密码不能为空，请重新输入！", &m_edNewPassword);
		return;
	}
	if (wcscmp(NewPassword.szText, OldPassword.szText) == 0)
	{
		m_edNewPassword.SetWindowText(L"");
		m_edConfirmPassword.SetWindowText(L"");
		RefuseEntry(L"您所输入的新密码与原密码一致，请重新输入新密码！", &m_edNewPassword);
		return;
	}
	if (m_pDlgInsureMain != NULL)
		m_pDlgInsureMain->PerformModifyInsurePassword(OldPassword.szText, NewPassword.szText);
}

HBRUSH CDlgInsureModifyPassword::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
	HBRUSH hBrush = insure_page::PageCtlColor(pDC, pWnd, nCtlColor);
	return hBrush != NULL ? hBrush : CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CDlgInsureModifyPassword::OnEraseBkgnd(CDC* pDC)
{
	return insure_page::PaintOffScreen(this, pDC,
		[this](CDC* pBufferDC, INT nWidth, INT nHeight) { DrawPasswordView(pBufferDC, nWidth, nHeight); });
}

VOID CDlgInsureModifyPassword::DrawPasswordView(CDC* pDC, INT nWidth, INT nHeight)
{
	insure_page::DrawPageFrame(pDC, this, nWidth, nHeight);
	pDC->SetTextColor(CSkinDialog::m_SkinAttribute.m_crControlText);
	struct { LPCTSTR pszLabel; INT nTop; } Labels[3] = {
		{ L"旧密码：", 24 }, { L"新密码：", 53 }, { L"确认新密码：", 82 } };
	for (const auto& Label : Labels)
	{
		CRect rcLabel(10, Label.nTop, 97, Label.nTop + 12);
		pDC->DrawText(CString(Label.pszLabel), &rcLabel, LABEL_FORMAT);
	}
	pDC->TextOut(24, 162, CString(L"提示：修改保管箱密码。"));
}
