// The bank logon dialog and the process's bank logon state.
#include "DlgInsureMain.h"
#include "UserItemElement.h"
#include "Information.h"

// Nonzero while the dialog asks for a new password twice; SetLogonMode writes it, and the title,
// the painted prompts and OnOK follow it.
BYTE CInsureLogonState::m_cbSetPasswordMode = 0;
// Set by OnOK when a new password has passed its checks. An ordinary logon and the probe of
// ShowInsureView clear it, so it never stands together with m_cbProbePending.
BYTE CInsureLogonState::m_cbFirstPasswordPending = 0;
BYTE CInsureLogonState::m_cbProbePending = 0;
// The chosen password in plain text, 32 characters and the terminator, held from OnOK until
// ClearNewPassword.
WCHAR CInsureLogonState::m_szNewPassword[33] = {};

VOID CInsureLogonState::ClearNewPassword()
{
	// SecureZeroMemory is used because the compiler may drop a plain memset whose result is not
	// read again.
	SecureZeroMemory(m_szNewPassword, sizeof(m_szNewPassword));
}

CSkinEditEx& CInsureLogonState::ConfirmEdit()
{
	// One edit for the whole process, built on the first call. It outlives the dialog window, so
	// callers test its handle before using it.
	static CSkinEditEx ConfirmEdit;
	return ConfirmEdit;
}

namespace {

// The longest password the dialog takes.
const int PASSWORD_CHARS = 32;

// Wipes a password read from an edit when it goes out of scope.
struct PasswordBuffer
{
	// Zeroed at the start, so that an edit without a window reads as an empty password.
	WCHAR sz[PASSWORD_CHARS + 1] = {};
	~PasswordBuffer() { SecureZeroMemory(sz, sizeof(sz)); }
};

VOID ReadPassword(CWnd& Edit, PasswordBuffer& Buffer)
{
	// The count passed includes the terminator: at most 32 characters are read into the 33.
	if (Edit.GetSafeHwnd() != NULL) ::GetWindowTextW(Edit.GetSafeHwnd(), Buffer.sz, PASSWORD_CHARS + 1);
}

// The edit's text wiped from the control's own buffer too.
VOID EmptyEdit(CWnd& Edit)
{
	if (Edit.GetSafeHwnd() != NULL) Edit.SetWindowText(L"");
}

// A text in the message box over the dialog, through the host when there is one.
VOID ShowBox(CDlgInsureMain* pHost, CWnd* pOwner, LPCWSTR pszMessage, UINT uType, UINT nElapse)
{
	if (pHost != NULL)
	{
		pHost->ShowInsureMessage(pOwner, pszMessage, uType, nElapse);
		return;
	}
	CInformation Information(pOwner);
	Information.ShowMessageBox(pszMessage, uType, nElapse);
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgInsureLogon, CSkinDialog)
	ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDlgInsureLogon::CDlgInsureLogon()
	: CSkinDialog(IDD_INSURE_LOGON), m_pDlgInsureMain(NULL), m_pUserInsureInfo(NULL)
{
}

CDlgInsureLogon::~CDlgInsureLogon()
{
}

// Both pointers are borrowed. Without a host, OnOK sends nothing and messages are shown by a local
// box.
VOID CDlgInsureLogon::SetInsureHost(CDlgInsureMain* pDlgInsureMain, tagInsureSummary* pUserInsureInfo)
{
	m_pDlgInsureMain = pDlgInsureMain;
	m_pUserInsureInfo = pUserInsureInfo;
}

VOID CDlgInsureLogon::DoDataExchange(CDataExchange* pDX)
{
	CSkinDialog::DoDataExchange(pDX);
	DDX_Control(pDX, IDOK, m_btOK);
	DDX_Control(pDX, IDCANCEL, m_btCancel);
	DDX_Control(pDX, IDC_INSURE_PASSWORD, m_edPassword);
}

LPCWSTR CDlgInsureLogon::ModeTitle() const
{
	return CInsureLogonState::m_cbSetPasswordMode != 0 ? L"设置保险箱密码" : L"登录保管箱";
}

BOOL CDlgInsureLogon::OnInitDialog()
{
	// The base call runs DoDataExchange, which attaches the three member controls; they have no
	// window before it.
	CSkinDialog::OnInitDialog();
	SetWindowText(L"登录保管箱");

	CSkinEditEx& ConfirmEdit = CInsureLogonState::ConfirmEdit();
	// The shared edit is no member, so it is attached by hand, and not a second time while it
	// still has a window.
	if (ConfirmEdit.GetSafeHwnd() == NULL) ConfirmEdit.SubclassDlgItem(IDC_INSURE_CONFIRM, this);
	m_edPassword.LimitText(PASSWORD_CHARS);
	if (ConfirmEdit.GetSafeHwnd() != NULL) ConfirmEdit.LimitText(PASSWORD_CHARS);
	SetWndFont(this, NULL);

	const tagEncircleInfo& Insets = m_SkinAttribute.m_EncircleInfoClient;
	const INT L = Insets.nLBorder, T = Insets.nTBorder;
	// The width is a margin of 12, the edit's 228 and another 12. The controls get their sizes
	// here once; SetLogonMode moves the member controls without resizing them.
	SetWindowPos(NULL, 0, 0, L + Insets.nRBorder + 252, T + Insets.nBBorder + 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
	CenterWindow();
	m_edPassword.SetWindowPos(NULL, L + 12, T + 33, 228, 20, SWP_NOZORDER | SWP_NOACTIVATE);
	m_btOK.SetWindowPos(NULL, L + 106, T + 67, 62, 23, SWP_NOZORDER | SWP_NOACTIVATE);
	m_btCancel.SetWindowPos(NULL, L + 178, T + 67, 62, 23, SWP_NOZORDER | SWP_NOACTIVATE);
	SetLogonMode(CInsureLogonState::m_cbSetPasswordMode);
	return FALSE;
}

// Stores the mode first, so it can be called before the window exists: OnInitDialog then applies
// the stored value. With a window it lays the dialog out again and empties the entries.
VOID CDlgInsureLogon::SetLogonMode(BYTE cbSetPassword)
{
	CInsureLogonState::m_cbSetPasswordMode = cbSetPassword;
	if (GetSafeHwnd() == NULL) return;

	const tagEncircleInfo& Insets = m_SkinAttribute.m_EncircleInfoClient;
	const INT L = Insets.nLBorder, T = Insets.nTBorder;
	const bool bSetPassword = cbSetPassword != 0;
	// The second prompt and edit need 50 more pixels: the buttons go from 67 to 117 and the client
	// height, 33 below their top, from 100 to 150.
	const INT nButtonY = T + (bSetPassword ? 117 : 67);

	CRect rcWindow;
	GetWindowRect(&rcWindow);
	SetWindowPos(NULL, 0, 0, rcWindow.Width(), nButtonY + 33 + Insets.nBBorder, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
	m_edPassword.SetWindowPos(NULL, L + 12, T + 33, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
	CSkinEditEx& ConfirmEdit = CInsureLogonState::ConfirmEdit();
	// The edit is shared by the process, so it is touched here just when it is a child of this
	// dialog.
	if (ConfirmEdit.GetSafeHwnd() != NULL && ConfirmEdit.GetParent() == this)
	{
		ConfirmEdit.SetWindowText(L"");
		ConfirmEdit.SetWindowPos(NULL, L + 12, T + 83, 228, 20, SWP_NOZORDER | SWP_NOACTIVATE);
		ConfirmEdit.ShowWindow(bSetPassword ? SW_SHOW : SW_HIDE);
	}
	m_btOK.SetWindowPos(NULL, L + 106, nButtonY, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
	m_btCancel.SetWindowPos(NULL, L + 178, nButtonY, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
	SetWindowText(ModeTitle());
	m_edPassword.SetWindowText(L"");
	if (IsWindowVisible())
	{
		CenterWindow();
		m_edPassword.SetFocus();
	}
	// The prompts are painted, not controls, so a change of mode shows after a repaint.
	Invalidate();
}

// Undoes what OnOK did on sending: the button works again and the progress title gives way to the
// mode's title before the box appears.
VOID CDlgInsureLogon::ShowLogonMessage(LPCWSTR pszMessage)
{
	m_btOK.EnableWindow(TRUE);
	SetWindowText(ModeTitle());
	ShowBox(m_pDlgInsureMain, this, pszMessage, MB_ICONERROR, 30);
}

// Makes the dialog ready for a new entry. The mode, the title and the static logon state stay as
// they are.
VOID CDlgInsureLogon::ResetControl()
{
	CSkinEditEx& ConfirmEdit = CInsureLogonState::ConfirmEdit();
	EmptyEdit(m_edPassword);
	EmptyEdit(ConfirmEdit);
	m_edPassword.EnableWindow(TRUE);
	if (ConfirmEdit.GetSafeHwnd() != NULL) ConfirmEdit.EnableWindow(TRUE);
	m_btOK.EnableWindow(TRUE);
	m_btCancel.EnableWindow(TRUE);
}

// Each prompt stands 21 pixels above its edit: 12 over 33 and 62 over 83, so a change of layout in
// SetLogonMode must be made here too.
VOID CDlgInsureLogon::OnDrawClientArea(CDC* pDC, INT nWidth, INT nHeight)
{
	(void)nWidth;
	(void)nHeight;
	const tagEncircleInfo& Insets = m_SkinAttribute.m_EncircleInfoClient;
	const INT L = Insets.nLBorder, T = Insets.nTBorder;
	CFont* pOldFont = pDC->SelectObject(&m_SkinAttribute.m_DefaultFont);
	pDC->SetBkMode(TRANSPARENT);
	pDC->SetTextColor(m_SkinAttribute.m_crControlText);
	if (CInsureLogonState::m_cbSetPasswordMode != 0)
	{
		pDC->TextOut(L + 12, T + 12, CString(L"首次使用保险箱，请设置保险箱密码："));
		pDC->TextOut(L + 12, T + 62, CString(L"请再次输入保险箱密码："));
	}
	else
	{
		pDC->TextOut(L + 12, T + 12, CString(L"请输入保管箱登录密码："));
	}
	pDC->SelectObject(pOldFont);
}

// Checks the entry, records what kind of logon it is and hands it to the host. The dialog stays
// open with OK disabled until ShowLogonMessage or ResetControl enables it.
VOID CDlgInsureLogon::OnOK()
{
	PasswordBuffer Password;
	ReadPassword(m_edPassword, Password);

	if (CInsureLogonState::m_cbSetPasswordMode != 0)
	{
		PasswordBuffer Confirm;
		ReadPassword(CInsureLogonState::ConfirmEdit(), Confirm);
		WCHAR szDescribe[128] = {};
		CUserItemElement* pElement = CUserItemElement::GetInstance();
		CUserItemElement LocalElement;
		if (pElement == NULL) pElement = &LocalElement;
		if (!pElement->EfficacyPassword(Password.sz, szDescribe, 128))
		{
			ShowBox(m_pDlgInsureMain, this, szDescribe, MB_ICONERROR, 0);
			m_edPassword.SetFocus();
			return;
		}
		if (wcscmp(Password.sz, Confirm.sz) != 0)
		{
			ShowBox(m_pDlgInsureMain, this, L"两次输入的保险箱密码不一致，请重新输入！", MB_ICONERROR, 0);
			CInsureLogonState::ConfirmEdit().SetFocus();
			return;
		}
		CInsureLogonState::m_cbFirstPasswordPending = 1;
		CInsureLogonState::m_cbProbePending = 0;
		CInsureLogonState::ClearNewPassword();
		// wcsncpy adds no terminator to a password of 32 characters; the wipe just before left a
		// zero in the 33rd place.
		wcsncpy(CInsureLogonState::m_szNewPassword, Password.sz, 32);
		SetWindowText(L"正在设置保险箱密码...");
	}
	else
	{
		CInsureLogonState::m_cbFirstPasswordPending = 0;
		CInsureLogonState::m_cbProbePending = 0;
		// An empty password is what the probe sends, so it is refused here as a user's logon.
		if (Password.sz[0] == 0)
		{
			ShowBox(m_pDlgInsureMain, this, L"保险柜密码错误，请重新输入！", MB_ICONERROR, 0);
			m_edPassword.SetFocus();
			return;
		}
		SetWindowText(L"正在登录保险柜...");
	}
	// Disabled before the request goes out, so a second click cannot send another one.
	m_btOK.EnableWindow(FALSE);
	// The buffer is wiped when this method returns: the host must copy what it needs later.
	if (m_pDlgInsureMain != NULL) m_pDlgInsureMain->PerformLogon(Password.sz);
}

// Hides the window instead of destroying it, so that ShowInsureView can show the same one again.
VOID CDlgInsureLogon::OnCancel()
{
	ShowWindow(SW_HIDE);
}

HBRUSH CDlgInsureLogon::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
	HBRUSH hBrush = InsureCtlColor(pDC, nCtlColor);
	return hBrush != NULL ? hBrush : CSkinDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
