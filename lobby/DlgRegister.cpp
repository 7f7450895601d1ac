// The registration dialog and its page (DlgRegister.h).
#include "stdafx.h"
#include "DlgRegister.h"
#include "MissionLogon.h"
#include <FieldText.h>
#include <GlobalUserInfo.h>
#include <Information.h>
#include <QXEncrypt.h>
#include <QXService.h>
#include <SocketShutReasons.h>
#include <UserItemElement.h>

namespace {

const WCHAR szConnectFailed[] = L"服务器连接失败，请检查网络配置以及网络连接状况！";
const WCHAR szAllServersFailed[] = L"尝试了所有的服务器都无法成功连接服务器，请留意网站维护公告！";
const WCHAR szCodeConnectionLost[] = L"与服务器的连接中断，请稍后再试！";
const WCHAR szBadMobile[] = L"请输入正确的 11 位手机号！";
const WCHAR szPasswordsDiffer[] = L"您两次输入的帐号密码不一致，请重新输入！";
const WCHAR szCodeNeeded[] = L"请输入手机收到的 6 位验证码！";
const WCHAR szCodeFirst[] = L"请先点击「获取验证码」，并填写手机收到的 6 位验证码！";
const WCHAR szCheckIdle[] = L"用户名检测";
const WCHAR szCheckBusy[] = L"正在检测..";
const WCHAR szRegisterIdle[] = L"注册(&R)";
const WCHAR szRegisterBusy[] = L"正在注册..";
const WCHAR szGetCode[] = L"获取验证码";
const WCHAR szCodeSending[] = L"发送中...";
const WCHAR szCodeResend[] = L"%d秒后重发";

const COLORREF crPageBack = RGB(231, 231, 247);
const COLORREF crLineDark = RGB(169, 169, 211);

// The limits of the page's edits in characters.
const UINT nAccountsLimit = 31;
const UINT nPasswordLimit = 32;
const UINT nMobileLimit = 11;
const UINT nCodeLimit = 6;
// The code as read for the check: up to 7 characters, so that a longer text is refused.
const UINT nCodeReadChars = 7;
const UINT nCodeChars = 6;

// Wipes a password read from an edit when it goes out of scope.
struct PasswordBuffer
{
	WCHAR sz[LEN_REGISTER_PASSWORD] = {};
	// SecureZeroMemory is used because an ordinary memset on a buffer about to die may be
	// optimised away. As a destructor it covers each early return of the functions that hold a
	// password.
	~PasswordBuffer() { SecureZeroMemory(sz, sizeof(sz)); }
};

// 0x3000 is the ideographic space, which Chinese input methods type and which looks like an
// ordinary blank in an edit.
bool IsBlank(WCHAR ch)
{
	return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n' || ch == 0x3000;
}

// The check of a typed field; a local instance stands in when the program made none.
CUserItemElement& UserItemElement()
{
	// The program's instance is asked for on each call, so one made later takes over from the
	// local one, which is created at most once.
	static CUserItemElement* pLocal = NULL;
	if (CUserItemElement::GetInstance() != NULL) return *CUserItemElement::GetInstance();
	if (pLocal == NULL) pLocal = new CUserItemElement;
	return *pLocal;
}

// Shared by the code request and the registration. It sets only the version and the machine id;
// both callers zero their packet beforehand so that the rest of the head is defined. The last
// character of the id is forced to zero so that the field ends inside its array.
VOID FillRegisterHead(tagLogonHead& LogonHead)
{
	LogonHead.dwPlazaVersion = VERSION_PLAZA_LOGON;
	CQXService::GetMachineIDEx(LogonHead.szMachineID);
	LogonHead.szMachineID[LEN_LOGON_MACHINE - 1] = 0;
}

} // namespace

// Accepts exactly eleven ASCII digits starting with 1. The loop stops at the first character that
// is no digit, the terminator included, so a short text is never read past its end: "1234567890"
// fails at index 10. With eleven digits found, index 11 must hold the terminator, which refuses
// longer texts.
bool IsRegisterMobile(LPCWSTR pszMobile)
{
	if (pszMobile == NULL || pszMobile[0] != L'1') return false;
	for (UINT i = 0; i < nMobileLimit; i++)
		if (pszMobile[i] < L'0' || pszMobile[i] > L'9') return false;
	return pszMobile[nMobileLimit] == 0;
}

// ---------------------------------------------------------------------------------------------
// The page.

BEGIN_MESSAGE_MAP(CDlgRegisterStep2, CDialog)
	ON_BN_CLICKED(IDC_REGISTER_CHECK, &CDlgRegisterStep2::OnBnClickedCheck)
	ON_BN_CLICKED(IDC_REGISTER_GET_CODE, &CDlgRegisterStep2::OnBnClickedGetCode)
	ON_WM_TIMER()
	ON_WM_DESTROY()
	ON_WM_ERASEBKGND()
	ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDlgRegisterStep2::CDlgRegisterStep2(CDlgRegister* pOwner)
	: CDialog(IDD_DLG_REGISTER_STEP2), m_pOwner(pOwner), m_cbCodePending(0), m_nCountdown(0)
{
	// Empty means that no code has been asked for yet; PerformRegister picks its message by this.
	m_szRequestedMobile[0] = 0;
	m_brBackGround.CreateSolidBrush(crPageBack);
	// The page is itself the mission item of its manager, whose link, shut and read events drive
	// the code request. The destructor takes it out again.
	m_MissionManager.InsertMissionItem(this);
}

CDlgRegisterStep2::~CDlgRegisterStep2()
{
	// The window goes first, while the item is still registered, because OnDestroy may have to
	// conclude a running code request through the manager.
	if (GetSafeHwnd() != NULL) DestroyWindow();
	m_MissionManager.DeleteMissionItem(this);
}

BOOL CDlgRegisterStep2::OnInitDialog()
{
	CDialog::OnInitDialog();
	m_edAccounts.SubclassDlgItem(IDC_REGISTER_ACCOUNTS, this);
	m_edPassword.SubclassDlgItem(IDC_REGISTER_PASSWORD, this);
	m_edConfirm.SubclassDlgItem(IDC_REGISTER_CONFIRM, this);
	m_edMobile.SubclassDlgItem(IDC_REGISTER_MOBILE, this);
	m_edCode.SubclassDlgItem(IDC_REGISTER_CODE, this);
	m_btCheck.SubclassDlgItem(IDC_REGISTER_CHECK, this);
	m_btGetCode.SubclassDlgItem(IDC_REGISTER_GET_CODE, this);

	// A provisional size: the owner fits the page into its own client area after creating it.
	SetWindowPos(NULL, 0, 0, 500, 290, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
	m_edAccounts.LimitText(nAccountsLimit);
	m_edPassword.LimitText(nPasswordLimit);
	m_edConfirm.LimitText(nPasswordLimit);
	m_edMobile.LimitText(nMobileLimit);
	m_edCode.LimitText(nCodeLimit);

	const UINT uFlags = SWP_NOZORDER | SWP_NOACTIVATE;
	m_edAccounts.SetWindowPos(NULL, 96, 82, 150, 20, uFlags);
	m_edPassword.SetWindowPos(NULL, 96, 112, 150, 20, uFlags);
	m_edConfirm.SetWindowPos(NULL, 96, 142, 150, 20, uFlags);
	m_edMobile.SetWindowPos(NULL, 96, 172, 150, 20, uFlags);
	m_edCode.SetWindowPos(NULL, 96, 202, 80, 20, uFlags);
	m_btCheck.SetWindowText(szCheckIdle);
	m_btGetCode.SetWindowText(szGetCode);
	// The buttons keep the size they have; with SWP_NOSIZE the two zeros are ignored.
	m_btCheck.SetWindowPos(NULL, 254, 81, 0, 0, uFlags | SWP_NOSIZE);
	m_btGetCode.SetWindowPos(NULL, 254, 171, 0, 0, uFlags | SWP_NOSIZE);

	struct Label { UINT uID; LPCWSTR pszText; INT x, y, cx; };
	const Label Labels[] = {
		{ IDC_REGISTER_LABEL_ACCOUNTS, L"*用户名：", 12, 85, 80 },
		{ IDC_REGISTER_LABEL_PASSWORD, L"*密码：", 12, 115, 80 },
		{ IDC_REGISTER_LABEL_CONFIRM, L"*确认密码：", 12, 145, 80 },
		{ IDC_REGISTER_LABEL_MOBILE, L"*手机号：", 12, 175, 80 },
		{ IDC_REGISTER_LABEL_CODE, L"*验证码：", 12, 205, 80 },
		{ IDC_REGISTER_HINT_ACCOUNTS, L"1-12个字符，每个汉字1个字符。", 340, 85, 150 },
		{ IDC_REGISTER_HINT_PASSWORD, L"6-20个字符，每个汉字1个字符。", 254, 115, 200 },
		{ IDC_REGISTER_HINT_CODE, L"填写手机收到的 6 位验证码", 184, 205, 220 },
	};
	for (const Label& l : Labels)
	{
		CWnd* pLabel = GetDlgItem(l.uID);
		// A label missing from the template is skipped, and the others are still placed.
		if (pLabel == NULL) continue;
		pLabel->SetWindowText(l.pszText);
		pLabel->SetWindowPos(NULL, l.x, l.y, l.cx, 14, uFlags);
	}
	m_ImageBack.LoadImage(AfxGetResourceHandle(), PNG_REGISTER_STEP2);
	// FALSE tells the dialog manager not to set the focus; the owner puts it on the account name
	// once the page is visible.
	return FALSE;
}

// Trims first and cuts afterwards, so leading blanks take no room from the text. cchText counts
// the terminator and must be at least 1, as cchText - 1 is unsigned. With cchText 8, "  12345678 "
// is trimmed to eight characters and then cut to "1234567". Without a window the result is empty.
VOID CDlgRegisterStep2::ReadTrimmed(UINT uControlID, LPWSTR pszText, UINT cchText)
{
	pszText[0] = 0;
	WCHAR szTyped[128] = L"";
	if (GetSafeHwnd() != NULL) ::GetDlgItemTextW(m_hWnd, uControlID, szTyped, _countof(szTyped));
	LPCWSTR pszStart = szTyped;
	while (*pszStart != 0 && IsBlank(*pszStart)) pszStart++;
	size_t nLength = wcslen(pszStart);
	while (nLength > 0 && IsBlank(pszStart[nLength - 1])) nLength--;
	if (nLength > cchText - 1) nLength = cchText - 1;
	memcpy(pszText, pszStart, nLength * sizeof(WCHAR));
	pszText[nLength] = 0;
}

VOID CDlgRegisterStep2::ReadAccounts(WCHAR szAccounts[LEN_REGISTER_ACCOUNTS])
{
	ReadTrimmed(IDC_REGISTER_ACCOUNTS, szAccounts, LEN_REGISTER_ACCOUNTS);
}

VOID CDlgRegisterStep2::ReadMobile(WCHAR szMobile[LEN_REGISTER_MOBILE])
{
	ReadTrimmed(IDC_REGISTER_MOBILE, szMobile, LEN_REGISTER_MOBILE);
}

VOID CDlgRegisterStep2::ReadCode(WCHAR szCode[LEN_REGISTER_CODE])
{
	// The size passed is 8, seven characters and the terminator, and does not come from
	// LEN_REGISTER_CODE; the array must be at least that large.
	ReadTrimmed(IDC_REGISTER_CODE, szCode, nCodeReadChars + 1);
}

// Unlike the other fields a password is not trimmed: blanks at either end belong to it. The caller
// has to wipe the buffer, which PasswordBuffer does.
VOID CDlgRegisterStep2::ReadPassword(UINT uControlID, WCHAR szPassword[LEN_REGISTER_PASSWORD])
{
	szPassword[0] = 0;
	if (GetSafeHwnd() != NULL) ::GetDlgItemTextW(m_hWnd, uControlID, szPassword, LEN_REGISTER_PASSWORD);
}

VOID CDlgRegisterStep2::OnOK()
{
	// The base class is not called, so Enter in the page starts the registration and does not
	// close the page.
	m_pOwner->PerformRegister();
}

VOID CDlgRegisterStep2::OnCancel()
{
	// Sent as a click on the owner's cancel button, so that Escape in the page passes the same
	// test in CDlgRegister::OnCancel and has no effect while that button is disabled.
	m_pOwner->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void CDlgRegisterStep2::OnBnClickedCheck()
{
	m_pOwner->PerformCheckAccounts();
}

// Puts the button back unless the resend countdown is running, so failure paths can call it
// without checking. Whoever ends the countdown must set m_nCountdown to 0 first.
VOID CDlgRegisterStep2::OfferCodeButton()
{
	if (m_nCountdown > 0) return;
	m_btGetCode.SetWindowText(szGetCode);
	m_btGetCode.EnableWindow(TRUE);
}

void CDlgRegisterStep2::OnBnClickedGetCode()
{
	// One request at a time, and none before the countdown has run out.
	if (m_cbCodePending != 0 || m_nCountdown > 0) return;
	WCHAR szMobile[LEN_REGISTER_MOBILE];
	ReadMobile(szMobile);
	if (!IsRegisterMobile(szMobile))
	{
		m_pOwner->ShowRegisterMessage(szBadMobile, MB_ICONERROR, 0);
		m_edMobile.SetFocus();
		return;
	}
	// The request is sent later, when the connection stands. This copy keeps the number that was
	// checked, even if the edit is changed in the meantime.
	CopyFieldText(m_szRequestedMobile, szMobile);
	// Set before the connection is started, because the mission events decide by this flag whether
	// a request is still open. It is taken back below if the start fails.
	m_cbCodePending = 1;
	m_btGetCode.EnableWindow(FALSE);
	m_btGetCode.SetWindowText(szCodeSending);
	m_MissionManager.SetCustomServer(m_pOwner->GetServerName());
	// On success the work goes on in OnEventMissionLink. The second argument is false for a first
	// attempt and true for the retry in OnEventMissionShut.
	if (m_MissionManager.AvtiveMissionItem(this, false)) return;
	m_cbCodePending = 0;
	OfferCodeButton();
	m_pOwner->ShowRegisterMessage(szConnectFailed, MB_ICONERROR, 0);
}

bool CDlgRegisterStep2::OnEventMissionLink(INT nErrorCode)
{
	// An error here ends the request: the flag is cleared before the button is offered, and the
	// user has to click again. Without an error the request goes out and the flag stays set until
	// a result or a final failure.
	if (nErrorCode != 0)
	{
		m_cbCodePending = 0;
		OfferCodeButton();
		m_pOwner->ShowRegisterMessage(szAllServersFailed, MB_ICONERROR, 0);
		return true;
	}
	CMD_GP_RequestSmsCode Request;
	// Zeroed so that unset fields and the bytes behind short texts do not carry stack contents to
	// the server.
	memset(&Request, 0, sizeof(Request));
	FillRegisterHead(Request.LogonHead);
	CopyFieldText(Request.szMobilePhone, m_szRequestedMobile);
	m_MissionManager.SendData(GP_MAIN_LOGON, GP_SUB_REQUEST_SMS_CODE, &Request, sizeof(Request));
	return true;
}

// With nothing pending, the connection has done its work and its end is no news. While a request
// is open, an abnormal end leads to another attempt; if that starts, flag and button stay as they
// are and OnEventMissionLink sends the request again. A normal end without a result, or a retry
// that cannot start, is reported as a lost connection.
bool CDlgRegisterStep2::OnEventMissionShut(BYTE cbShutReason)
{
	if (m_cbCodePending == 0) return true;
	if (cbShutReason != SHUT_REASON_NORMAL && m_MissionManager.AvtiveMissionItem(this, true)) return true;
	m_cbCodePending = 0;
	OfferCodeButton();
	m_pOwner->ShowRegisterMessage(szCodeConnectionLost, MB_ICONERROR, 0);
	return true;
}

bool CDlgRegisterStep2::OnEventMissionRead(TCP_Command Command, VOID* pData, WORD wDataSize)
{
	// The answer to the SMS request arrives under the sub command of the e-mail code result. Other
	// commands are passed over, as are packets too short for the fixed head.
	if (Command.wMainCmdID != GP_MAIN_LOGON || Command.wSubCmdID != GP_SUB_EMAIL_CODE_RESULT) return true;
	if (wDataSize < INSURE_OPERATE_RESULT_HEAD) return true;
	const BYTE* pcbData = static_cast<const BYTE*>(pData);
	DWORD dwResultCode = 0;
	// Copied bytewise, since the packet buffer need not be aligned for a DWORD.
	memcpy(&dwResultCode, pcbData, sizeof(dwResultCode));
	WCHAR szText[LEN_LOGON_MESSAGE] = L"";
	// The text fills the rest of the packet and need not be terminated. An odd last byte is
	// dropped: 11 bytes behind the head give 5 characters.
	UINT nChars = (wDataSize - INSURE_OPERATE_RESULT_HEAD) / sizeof(WCHAR);
	UINT n = 0;
	while (n < nChars && n + 1 < _countof(szText))
	{
		// Each character is put together low byte first, so the bytes 2D 4E become 0x4E2D; this
		// also avoids unaligned reads. The loop keeps one place free for the terminator.
		WCHAR ch = WCHAR(pcbData[INSURE_OPERATE_RESULT_HEAD + n * 2] | (pcbData[INSURE_OPERATE_RESULT_HEAD + n * 2 + 1] << 8));
		if (ch == 0) break;
		szText[n++] = ch;
	}
	szText[n] = 0;

	// Cleared before the mission is concluded, so that OnEventMissionShut finds nothing open and
	// neither retries nor reports a lost connection.
	m_cbCodePending = 0;
	m_MissionManager.ConcludeMissionItem(this, false);
	if (dwResultCode == 0)
	{
		// Only a code that was sent starts the wait. After a refusal the button is offered at
		// once.
		m_nCountdown = REGISTER_COUNTDOWN_SECONDS;
		WCHAR szButton[32];
		_snwprintf(szButton, _countof(szButton), szCodeResend, m_nCountdown);
		// _snwprintf leaves out the terminator when the text fills the buffer.
		szButton[_countof(szButton) - 1] = 0;
		m_btGetCode.SetWindowText(szButton);
		m_btGetCode.EnableWindow(FALSE);
		SetTimer(IDI_REGISTER_COUNTDOWN, REGISTER_COUNTDOWN_STEP, NULL);
	}
	else
	{
		OfferCodeButton();
	}
	if (szText[0] != 0) m_pOwner->ShowRegisterMessage(szText, dwResultCode == 0 ? MB_ICONINFORMATION : MB_ICONERROR, 0);
	if (dwResultCode == 0 && GetSafeHwnd() != NULL) m_edCode.SetFocus();
	return true;
}

void CDlgRegisterStep2::OnTimer(UINT_PTR nIDEvent)
{
	if (nIDEvent != IDI_REGISTER_COUNTDOWN)
	{
		CDialog::OnTimer(nIDEvent);
		return;
	}
	// The last number shown is 1: from 3, the ticks show 2 and 1, and the third tick ends the
	// countdown. A start value of n therefore takes n ticks.
	if (m_nCountdown >= 2)
	{
		m_nCountdown--;
		WCHAR szButton[32];
		_snwprintf(szButton, _countof(szButton), szCodeResend, m_nCountdown);
		szButton[_countof(szButton) - 1] = 0;
		m_btGetCode.SetWindowText(szButton);
		return;
	}
	KillTimer(IDI_REGISTER_COUNTDOWN);
	// Must come before OfferCodeButton, which does nothing while the countdown is above zero.
	m_nCountdown = 0;
	if (m_cbCodePending == 0) OfferCodeButton();
}

void CDlgRegisterStep2::OnDestroy()
{
	KillTimer(IDI_REGISTER_COUNTDOWN);
	// A request still open is dropped silently: with the flag cleared first, the end of the
	// connection brings neither a retry nor a message box for a window that is going away.
	if (m_cbCodePending != 0)
	{
		m_cbCodePending = 0;
		if (GetActiveStatus()) m_MissionManager.ConcludeMissionItem(this, false);
	}
	CDialog::OnDestroy();
}

BOOL CDlgRegisterStep2::OnEraseBkgnd(CDC* pDC)
{
	CRect rcClient;
	GetClientRect(&rcClient);
	// The whole client area is filled first, so the page is fully painted even when the image did
	// not load. TRUE keeps the default erase from running.
	pDC->FillSolidRect(&rcClient, crPageBack);
	if (!m_ImageBack.IsNull()) m_ImageBack.DrawImage(pDC, 0, 0);
	return TRUE;
}

HBRUSH CDlgRegisterStep2::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
	const HWND hControl = pWnd != NULL ? pWnd->GetSafeHwnd() : NULL;
	// The edits are recognised by handle as well as by colour type, because a disabled or
	// read-only edit asks for its colours as a static control. They keep their default look; the
	// remaining controls are drawn transparently on the page colour.
	const bool bEdit = hControl == m_edAccounts.GetSafeHwnd() || hControl == m_edPassword.GetSafeHwnd()
		|| hControl == m_edConfirm.GetSafeHwnd() || hControl == m_edMobile.GetSafeHwnd()
		|| hControl == m_edCode.GetSafeHwnd();
	if (bEdit || nCtlColor == CTLCOLOR_EDIT) return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
	pDC->SetBkMode(TRANSPARENT);
	pDC->SetBkColor(crPageBack);
	pDC->SetTextColor(CSkinDialog::m_SkinAttribute.m_crControlText);
	// The brush stays owned by the page and must outlive its controls, so it is made once in the
	// constructor and not per message.
	return static_cast<HBRUSH>(m_brBackGround.GetSafeHandle());
}

// ---------------------------------------------------------------------------------------------
// The dialog.

BEGIN_MESSAGE_MAP(CDlgRegister, CSkinDialog)
	ON_BN_CLICKED(IDC_REGISTER_NEXT, &CDlgRegister::OnOK)
	ON_BN_CLICKED(IDC_REGISTER_CLOSE, &CDlgRegister::OnBnClickedClose)
END_MESSAGE_MAP()

CDlgRegister::CDlgRegister()
	: CSkinDialog(IDD_DLG_REGISTER), m_DlgRegisterStep2(this)
{
	m_szServerName[0] = 0;
}

CDlgRegister::~CDlgRegister()
{
	// The page's window goes before its parent's, while this object is still whole, since the page
	// refers back to it through m_pOwner.
	if (m_DlgRegisterStep2.GetSafeHwnd() != NULL) m_DlgRegisterStep2.DestroyWindow();
	if (GetSafeHwnd() != NULL) DestroyWindow();
}

IRegisterDialogSite* CreateRegisterDialogSite()
{
	// Nothing here keeps the pointer; the object belongs to the caller, who must delete it.
	return new CDlgRegister;
}

bool CDlgRegister::CreateDialogWindow()
{
	// Repeated calls are harmless: an existing window is kept with its contents.
	if (GetSafeHwnd() != NULL) return true;
	// The templates are the lobby's own: another module's dialog of the same number must not
	// be taken for them.
	const HINSTANCE hPrevious = AfxGetResourceHandle();
	AfxSetResourceHandle(AfxGetInstanceHandle());
	const BOOL bCreated = Create(IDD_DLG_REGISTER, CWnd::GetDesktopWindow());
	// Put back whether or not the creation succeeded, because the resource handle is a setting of
	// the whole module state.
	AfxSetResourceHandle(hPrevious);
	return bCreated != FALSE && GetSafeHwnd() != NULL;
}

BOOL CDlgRegister::OnInitDialog()
{
	CSkinDialog::OnInitDialog();
	SetWindowText(L"账号注册");

	m_btBack.SubclassDlgItem(IDC_REGISTER_BACK, this);
	m_btRegister.SubclassDlgItem(IDC_REGISTER_NEXT, this);
	m_btCancel.SubclassDlgItem(IDCANCEL, this);
	m_btClose.SubclassDlgItem(IDC_REGISTER_CLOSE, this);
	m_btClose.SetButtonImage(IDB_REGISTER_CLOSE, AfxGetResourceHandle(), false, false);

	SetWindowPos(NULL, 0, 0, 494, 330, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
	CenterWindow();

	const tagEncircleInfo& Insets = m_SkinAttribute.m_EncircleInfoClient;
	const tagEncircleInfo& Borders = m_SkinAttribute.m_EncircleInfoFrame;
	const UINT uFlags = SWP_NOZORDER | SWP_NOACTIVATE;
	// There is only one page, so there is nothing to go back to.
	m_btBack.ShowWindow(SW_HIDE);
	m_btRegister.SetWindowText(szRegisterIdle);
	m_btRegister.EnableWindow(TRUE);
	// The coordinates count from the corner of the 494 by 330 window and are pulled in by the
	// skin's insets: with a right inset of 4 this button starts at 289.
	m_btRegister.SetWindowPos(NULL, 293 - Insets.nRBorder, 305 - Insets.nBBorder, 75, 21, uFlags);
	m_btCancel.SetWindowPos(NULL, 391 - Insets.nRBorder, 305 - Insets.nBBorder, 75, 21, uFlags);
	m_btClose.SetWindowPos(NULL, 469, 5, 0, 0, uFlags | SWP_NOSIZE);

	// If the page cannot be created the dialog still opens, but empty; other methods therefore
	// test the page's handle separately.
	if (m_DlgRegisterStep2.Create(IDD_DLG_REGISTER_STEP2, this))
	{
		SetWndFont(&m_DlgRegisterStep2, NULL);
		CRect rcClient;
		GetClientRect(&rcClient);
		// The page lies inside the frame with 3 pixels free at each side: with a client width of
		// 494 and borders of 3 it starts at x = 6 and is 482 wide, ending at 488. The 41 taken off
		// the height leave the strip for the separator and the buttons.
		m_DlgRegisterStep2.SetWindowPos(NULL, Borders.nLBorder + 3, Borders.nTBorder + 2,
			rcClient.Width() - Borders.nRBorder - Borders.nLBorder - 6,
			rcClient.Height() - Borders.nBBorder - Borders.nTBorder - 41, uFlags);
		m_DlgRegisterStep2.ShowWindow(SW_SHOW);
		m_DlgRegisterStep2.m_edAccounts.SetFocus();
	}
	// FALSE keeps the focus just given to the account edit.
	return FALSE;
}

VOID CDlgRegister::OnDrawClientArea(CDC* pDC, INT nWidth, INT nHeight)
{
	const tagEncircleInfo& Insets = m_SkinAttribute.m_EncircleInfoClient;
	// The separator is a dark line with a white one right below it, which looks engraved. With a
	// height of 330 and a bottom inset of 4 they lie at y = 293 and 294.
	const INT y = nHeight - Insets.nBBorder - 33;
	const INT xLeft = Insets.nLBorder + 3;
	const INT xRight = nWidth - Insets.nRBorder - 3;
	CPen DarkPen(PS_SOLID, 1, crLineDark);
	CPen WhitePen(PS_SOLID, 1, RGB(255, 255, 255));
	CPen* pOldPen = pDC->SelectObject(&DarkPen);
	pDC->MoveTo(xLeft, y);
	pDC->LineTo(xRight, y);
	pDC->SelectObject(&WhitePen);
	pDC->MoveTo(xLeft, y + 1);
	pDC->LineTo(xRight, y + 1);
	// The old pen goes back in before the two local pens are destroyed, as a pen must not be
	// deleted while selected.
	pDC->SelectObject(pOldPen);
}

VOID CDlgRegister::ShowDialog(bool bShow)
{
	// Hiding keeps the window and what was typed, so a later show continues where the user left
	// off.
	if (GetSafeHwnd() == NULL) return;
	ShowWindow(bShow ? SW_SHOW : SW_HIDE);
	if (bShow) BringWindowToTop();
}

VOID CDlgRegister::SetServerName(LPCWSTR pszServer)
{
	// NULL counts as an empty name. The page reads this name each time it connects for a code.
	CopyFieldText(m_szServerName, pszServer != NULL ? pszServer : L"");
}

int CDlgRegister::ShowRegisterMessage(LPCWSTR pszText, UINT uType, UINT nElapse)
{
	CInformation Information(this);
	return Information.ShowMessageBox(pszText, uType, nElapse);
}

// The enabled state of the buttons doubles as the busy flag: PerformRegister and OnCancel test it,
// so Enter and Escape are held off as well as clicks. Each window is tested for itself because the
// page may not exist.
VOID CDlgRegister::SetCheckBusy(bool bBusy)
{
	CDlgRegisterStep2& Page = m_DlgRegisterStep2;
	if (Page.GetSafeHwnd() != NULL)
	{
		Page.m_btCheck.SetWindowText(bBusy ? szCheckBusy : szCheckIdle);
		Page.m_btCheck.EnableWindow(bBusy ? FALSE : TRUE);
	}
	if (GetSafeHwnd() == NULL) return;
	m_btRegister.EnableWindow(bBusy ? FALSE : TRUE);
	m_btCancel.EnableWindow(bBusy ? FALSE : TRUE);
	m_btClose.EnableWindow(bBusy ? FALSE : TRUE);
}

VOID CDlgRegister::SetRegisterBusy(bool bBusy)
{
	if (GetSafeHwnd() == NULL) return;
	m_btRegister.SetWindowText(bBusy ? szRegisterBusy : szRegisterIdle);
	m_btRegister.EnableWindow(bBusy ? FALSE : TRUE);
	m_btCancel.EnableWindow(bBusy ? FALSE : TRUE);
	m_btClose.EnableWindow(bBusy ? FALSE : TRUE);
	// The page is disabled as a whole so that the fields stay as they were checked:
	// BuildRegisterRequest reads them again when the packet is built.
	if (m_DlgRegisterStep2.GetSafeHwnd() != NULL) m_DlgRegisterStep2.EnableWindow(bBusy ? FALSE : TRUE);
}

// Lifts both states, so the caller need not know which of the two jobs was running.
VOID CDlgRegister::EndBusy()
{
	SetCheckBusy(false);
	SetRegisterBusy(false);
}

VOID CDlgRegister::PerformCheckAccounts()
{
	CDlgRegisterStep2& Page = m_DlgRegisterStep2;
	WCHAR szAccounts[LEN_REGISTER_ACCOUNTS];
	Page.ReadAccounts(szAccounts);
	WCHAR szDescribe[LEN_EFFICACY_MESSAGE] = L"";
	if (!UserItemElement().EfficacyAccounts(szAccounts, szDescribe, _countof(szDescribe)))
	{
		ShowRegisterMessage(szDescribe, MB_ICONERROR, 0);
		Page.m_edAccounts.SetFocus();
		return;
	}
	// Set before the mission is called, so that a failure reported during the call can lift it.
	// Set afterwards, it could lock the dialog with no job left to free it.
	SetCheckBusy(true);
	CMissionLogon* pMission = CMissionLogon::GetInstance();
	if (pMission == NULL)
	{
		SetCheckBusy(false);
		ShowRegisterMessage(szConnectFailed, MB_ICONERROR, 0);
		return;
	}
	// A refusal has made the dialog usable again and said why; one without a word (another
	// job under way) leaves it usable all the same.
	if (!pMission->PerformCheckAccounts()) SetCheckBusy(false);
}

VOID CDlgRegister::PerformRegister()
{
	// A disabled register button means that a check or a registration is under way; this stops a
	// second start by the Enter key.
	if (GetSafeHwnd() == NULL || !m_btRegister.IsWindowEnabled()) return;
	CDlgRegisterStep2& Page = m_DlgRegisterStep2;
	PasswordBuffer Password, Confirm;
	Page.ReadPassword(IDC_REGISTER_CONFIRM, Confirm.sz);
	Page.ReadPassword(IDC_REGISTER_PASSWORD, Password.sz);
	WCHAR szAccounts[LEN_REGISTER_ACCOUNTS];
	WCHAR szMobile[LEN_REGISTER_MOBILE];
	Page.ReadAccounts(szAccounts);
	Page.ReadMobile(szMobile);

	WCHAR szDescribe[LEN_EFFICACY_MESSAGE] = L"";
	// The fields are checked from top to bottom. The first one that fails gets a message and the
	// focus, and nothing is sent.
	if (!UserItemElement().EfficacyAccounts(szAccounts, szDescribe, _countof(szDescribe)))
	{
		ShowRegisterMessage(szDescribe, MB_ICONERROR, 0);
		Page.m_edAccounts.SetFocus();
		return;
	}
	if (!UserItemElement().EfficacyPassword(Password.sz, szDescribe, _countof(szDescribe)))
	{
		ShowRegisterMessage(szDescribe, MB_ICONERROR, 0);
		Page.m_edPassword.SetFocus();
		return;
	}
	if (wcscmp(Password.sz, Confirm.sz) != 0)
	{
		ShowRegisterMessage(szPasswordsDiffer, MB_ICONERROR, 0);
		Page.m_edConfirm.SetFocus();
		return;
	}
	if (!IsRegisterMobile(szMobile))
	{
		ShowRegisterMessage(szBadMobile, MB_ICONERROR, 0);
		Page.m_edMobile.SetFocus();
		return;
	}
	WCHAR szCode[LEN_REGISTER_CODE];
	Page.ReadCode(szCode);
	if (wcslen(szCode) != nCodeChars)
	{
		// If a code was asked for, the user only has to type it; otherwise the message and the
		// focus point to the button that requests one.
		if (Page.m_szRequestedMobile[0] != 0)
		{
			ShowRegisterMessage(szCodeNeeded, MB_ICONERROR, 0);
			Page.m_edCode.SetFocus();
		}
		else
		{
			ShowRegisterMessage(szCodeFirst, MB_ICONERROR, 0);
			Page.m_btGetCode.SetFocus();
		}
		return;
	}

	// As with the name check, the busy state comes before the call and is lifted if the mission is
	// absent or refuses.
	SetRegisterBusy(true);
	CMissionLogon* pMission = CMissionLogon::GetInstance();
	if (pMission == NULL)
	{
		SetRegisterBusy(false);
		ShowRegisterMessage(szConnectFailed, MB_ICONERROR, 0);
		return;
	}
	if (!pMission->PerformRegister()) SetRegisterBusy(false);
}

// Returns the number of bytes to send, or 0 with the buffer untouched when it is missing or too
// small. The size is fixed: the name is followed by zeros up to REGISTER_CHECK_SIZE.
WORD CDlgRegister::BuildCheckRequest(BYTE* pcbBuffer, WORD wBufferSize)
{
	if (pcbBuffer == NULL || wBufferSize < REGISTER_CHECK_SIZE) return 0;
	memset(pcbBuffer, 0, REGISTER_CHECK_SIZE);
	WCHAR szAccounts[LEN_REGISTER_ACCOUNTS];
	m_DlgRegisterStep2.ReadAccounts(szAccounts);
	// The length is in characters and includes the terminator: "abc" copies 8 bytes.
	memcpy(pcbBuffer, szAccounts, (wcslen(szAccounts) + 1) * sizeof(WCHAR));
	return WORD(REGISTER_CHECK_SIZE);
}

// Fills the packet from the page as it stands now, without checking the fields again;
// PerformRegister has to have passed first. Returns the packet's size, or 0 when the buffer is
// missing or too small.
WORD CDlgRegister::BuildRegisterRequest(BYTE cbLogonFlags, BYTE* pcbBuffer, WORD wBufferSize)
{
	if (pcbBuffer == NULL || wBufferSize < sizeof(CMD_GP_RegisterAccounts)) return 0;
	CMD_GP_RegisterAccounts* pRequest = reinterpret_cast<CMD_GP_RegisterAccounts*>(pcbBuffer);
	memset(pRequest, 0, sizeof(CMD_GP_RegisterAccounts));
	CDlgRegisterStep2& Page = m_DlgRegisterStep2;

	FillRegisterHead(pRequest->LogonHead);
	WCHAR szAccounts[LEN_REGISTER_ACCOUNTS];
	Page.ReadAccounts(szAccounts);
	CopyFieldText(pRequest->szAccounts, szAccounts);
	pRequest->cbMarker = 1;

	PasswordBuffer Password;
	Page.ReadPassword(IDC_REGISTER_PASSWORD, Password.sz);
	WCHAR szDigest[LEN_LOGON_DIGEST];
	// Only the MD5 digest goes into the packet. The plain password stays in the local buffer,
	// which is wiped on return.
	CQXEncrypt::MD5Encrypt(Password.sz, szDigest);
	CopyFieldText(pRequest->szPassword, szDigest);
	// The logon that follows keeps the digest as its pass unless the server sends a token.
	CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
	if (pUserInfo != NULL) CopyFieldText(pUserInfo->GetGlobalUserData()->szLogonPass, szDigest);
	SecureZeroMemory(szDigest, sizeof(szDigest));

	WCHAR szMobile[LEN_REGISTER_MOBILE];
	Page.ReadMobile(szMobile);
	CopyFieldText(pRequest->szMobilePhone, szMobile);
	pRequest->cbLogonFlags = cbLogonFlags;
	WCHAR szCode[LEN_REGISTER_CODE];
	Page.ReadCode(szCode);
	CopyFieldText(pRequest->szSmsCode, szCode);
	return WORD(sizeof(CMD_GP_RegisterAccounts));
}

VOID CDlgRegister::OnCheckAccountsResult(bool bPassed, LPCWSTR pszText)
{
	(void)bPassed;
	// The buttons are freed before the message appears. The server's text is shown with the same
	// icon for either outcome, and an empty text shows nothing.
	SetCheckBusy(false);
	if (pszText != NULL && pszText[0] != 0) ShowRegisterMessage(pszText, MB_ICONINFORMATION, 60);
}

VOID CDlgRegister::OnRegisterFinish()
{
	SetRegisterBusy(false);
	ShowDialog(false);
	// The mission deletes this dialog: nothing of it is touched after the call.
	CMissionLogon* pMission = CMissionLogon::GetInstance();
	if (pMission != NULL) pMission->OnLogonFinish();
}

VOID CDlgRegister::OnOK()
{
	// Reached by the register button and by Enter. The base class is not called, since it would
	// end the dialog before the server has answered.
	PerformRegister();
}

VOID CDlgRegister::OnCancel()
{
	// While a job runs the cancel button is disabled and closing is ignored. Otherwise the window
	// is only hidden, not destroyed, and the mission brings the logon window back.
	if (GetSafeHwnd() == NULL || !m_btCancel.IsWindowEnabled()) return;
	ShowWindow(SW_HIDE);
	CMissionLogon* pMission = CMissionLogon::GetInstance();
	if (pMission != NULL) pMission->ShowLogon();
}

void CDlgRegister::OnBnClickedClose()
{
	// Goes through OnCancel so that the close button obeys the same busy test.
	OnCancel();
}
