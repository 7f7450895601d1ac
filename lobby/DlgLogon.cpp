/*
 * Runs the logon window: it collects server, proxy and either account with password or e-mail with
 * code, checks them and hands over to CMissionLogon. Creation binds the controls, fills them from
 * the registry and the global parameters, and only then allows layout on resize. OnOK and the code
 * button copy the controls into member fields before they start the mission, and GetLogonInput
 * hands those fields out. Both record boxes point at the same records, owned by
 * m_AccountsInfoArray. Labels and caption are painted by DrawLogonView, so a change of mode or
 * caption needs a redraw.
 */
#include "stdafx.h"
#include "DlgLogon.h"
#include "MissionLogon.h"
#include "PlatformFrame.h"
#include <Information.h>
#include <LogonTrace.h>
#include <LobbyServer.h>
#include <FieldText.h>
#include <GlobalServer.h>
#include <ParameterGlobal.h>
#include <QXEncrypt.h>
#include <QXRegKey.h>
#include <SkinDialog.h>
#include <SkinResourceManager.h>
#include <wincrypt.h>

namespace {

const WCHAR szCaptionIdle[] = L"Vorlo游戏";
const WCHAR szCaptionBusy[] = L"Vorlo游戏正在检查更新..";
const WCHAR szCaptionLogon[] = L"Vorlo游戏正登录...";
const WCHAR szGetCode[] = L"获取验证码";
const WCHAR szSending[] = L"发送中...";
const WCHAR szResendFormat[] = L"%d秒后重发";

const COLORREF crDialogBrush = RGB(231, 231, 247);

// The registry key of the remembered accounts (below the lobby's root).
const WCHAR szUserInfoKey[] = L"UserInfo";

// The text of a dialog control, at most cchText - 1 characters.
VOID ReadControlText(CWnd* pWnd, LPWSTR pszText, UINT cchText)
{
	// The buffer is emptied first, so a control without a window yields an empty string; cchText
	// must be at least 1.
	pszText[0] = 0;
	if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL) return;
	::GetWindowTextW(pWnd->GetSafeHwnd(), pszText, int(cchText));
	pszText[cchText - 1] = 0;
}

// Leading and trailing blanks removed in place.
VOID TrimBlanks(LPWSTR pszText)
{
	// For "  ab " the length is 5, nStart stops at 2 and nLength at 4, so two characters move to
	// the front and the terminator lands at index 2. Text of blanks only ends with both equal and
	// becomes empty.
	size_t nStart = 0, nLength = wcslen(pszText);
	while (nStart < nLength && iswspace(pszText[nStart])) nStart++;
	while (nLength > nStart && iswspace(pszText[nLength - 1])) nLength--;
	memmove(pszText, pszText + nStart, (nLength - nStart) * sizeof(WCHAR));
	pszText[nLength - nStart] = 0;
}

} // namespace

// Reads one registry value in either of two stored forms, chosen by its type: binary data goes
// through the Windows data protection call, a string through CQXEncrypt. On a failure or another
// type pszText stays empty.
VOID ReadRememberedSecret(HKEY hUserKey, LPCWSTR pszName, LPWSTR pszText, UINT cchText)
{
	if (cchText == 0) return;
	pszText[0] = 0;
	DWORD dwType = REG_NONE, cbSize = 0;
	if (RegQueryValueExW(hUserKey, pszName, NULL, &dwType, NULL, &cbSize) != ERROR_SUCCESS || cbSize == 0) return;
	CQXArray<BYTE> Data;
	// The two zero bytes beyond the data guarantee a terminator, since a registry string need not
	// be stored with one.
	Data.SetSize(INT_PTR(cbSize) + 2);
	BYTE* pcbData = Data.GetData();
	memset(pcbData, 0, cbSize + 2);
	if (RegQueryValueExW(hUserKey, pszName, NULL, &dwType, pcbData, &cbSize) != ERROR_SUCCESS) return;
	if (dwType == REG_BINARY)
	{
		DATA_BLOB Input = { cbSize, pcbData };
		DATA_BLOB Output = { 0, NULL };
		if (!CryptUnprotectData(&Input, NULL, NULL, NULL, NULL, CRYPTPROTECT_UI_FORBIDDEN, &Output)) return;
		// The UTF-16 text, with or without its terminator.
		UINT nChars = Output.cbData / sizeof(WCHAR);
		// One place is kept for the terminator: with cchText 33, a blob of 80 bytes holds 40
		// characters and is cut to 32.
		if (nChars > cchText - 1) nChars = cchText - 1;
		memcpy(pszText, Output.pbData, nChars * sizeof(WCHAR));
		pszText[nChars] = 0;
		SecureZeroMemory(Output.pbData, Output.cbData);
		LocalFree(Output.pbData);
	}
	else if (dwType == REG_SZ)
	{
		// The scrambled form of earlier installations.
		LPCWSTR pszForm = reinterpret_cast<LPCWSTR>(pcbData);
		if (pszForm[0] != 0)
		{
			WCHAR szPlain[LEN_LOGON_PASSWORD] = L"";
			if (CQXEncrypt::XorCrevasse(pszForm, szPlain, _countof(szPlain))) CopyFieldText(pszText, cchText, szPlain);
			SecureZeroMemory(szPlain, sizeof(szPlain));
		}
	}
	SecureZeroMemory(pcbData, cbSize);
}

void CAccountsCtrl::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
	lpMeasureItemStruct->itemHeight = 22;
}

void CAccountsCtrl::PreSubclassWindow()
{
	CSkinComboBox::PreSubclassWindow();
	LimitText(31);
	SetHeight(16);
}

void CServerControl::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
	// The cast turns an itemID of UINT(-1), which Windows uses for the selection field, into -1.
	// That is below any count, so the field gets height 22 like the list items.
	if (GetSafeHwnd() != NULL && int(lpMeasureItemStruct->itemID) < GetCount()) lpMeasureItemStruct->itemHeight = 22;
}

void CServerControl::PreSubclassWindow()
{
	CSkinComboBox::PreSubclassWindow();
	LimitText(31);
	SetHeight(16);
}

BEGIN_MESSAGE_MAP(CDlgLogon, CDialog)
	ON_WM_SIZE()
	ON_WM_CTLCOLOR()
	ON_WM_ERASEBKGND()
	ON_WM_SHOWWINDOW()
	ON_WM_WINDOWPOSCHANGED()
	ON_WM_LBUTTONDOWN()
	ON_WM_TIMER()
	ON_BN_CLICKED(IDC_LOGON_REGISTER, &CDlgLogon::OnBnClickedRegister)
	ON_BN_CLICKED(IDC_LOGON_ADVANCED, &CDlgLogon::OnBnClickedAdvanced)
	ON_BN_CLICKED(IDC_LOGON_CLEAR_RECORD, &CDlgLogon::OnBnClickedClearRecord)
	ON_BN_CLICKED(IDC_LOGON_GET_CODE, &CDlgLogon::OnBnClickedGetCode)
	ON_BN_CLICKED(IDCANCEL + 1, &CDlgLogon::OnBnClickedQuit)
	ON_CBN_SELCHANGE(IDC_LOGON_GAME_ID, &CDlgLogon::OnCbnSelchangeGameID)
	ON_CBN_SELCHANGE(IDC_LOGON_ACCOUNTS, &CDlgLogon::OnCbnSelchangeAccounts)
	ON_CBN_EDITCHANGE(IDC_LOGON_ACCOUNTS, &CDlgLogon::OnCbnEditchangeAccounts)
	ON_NOTIFY(TCN_SELCHANGE, IDC_LOGON_MODE_TAB, &CDlgLogon::OnTcnSelchangeMode)
END_MESSAGE_MAP()

CDlgLogon::CDlgLogon()
	: CDialog(IDD_DLG_LOGON), m_cbLogonMode(LOGON_MODE_ACCOUNTS), m_cbRemberPassword(0), m_bExpanded(0),
	  m_dwGameID(0), m_nCodeCountdown(0), m_bCreated(false)
{
	m_szAccounts[0] = m_szPassword[0] = m_szServerName[0] = m_szEmail[0] = m_szCode[0] = 0;
	m_brBrush.CreateSolidBrush(crDialogBrush);
	tagEncircleResource Resource = { L"LOGON_TL", L"LOGON_TM", L"LOGON_TR", L"LOGON_ML", L"LOGON_MR",
		L"LOGON_BL", L"LOGON_BM", L"LOGON_BR" };
	m_EncircleFrame.InitEncircleResource(Resource, AfxGetResourceHandle());
}

CDlgLogon::~CDlgLogon()
{
	// The window goes first, while the control members still exist and the combo box items still
	// point at live records.
	if (GetSafeHwnd() != NULL) DestroyWindow();
	for (INT_PTR i = 0; i < m_AccountsInfoArray.GetCount(); i++)
	{
		SecureZeroMemory(m_AccountsInfoArray[i], sizeof(tagAccountsInfo));
		delete m_AccountsInfoArray[i];
	}
	m_AccountsInfoArray.RemoveAll();
	SecureZeroMemory(m_szPassword, sizeof(m_szPassword));
}

bool CDlgLogon::CreateDialogWindow()
{
	if (GetSafeHwnd() != NULL) return true;
	return Create(IDD_DLG_LOGON, CWnd::GetDesktopWindow()) != FALSE;
}

VOID CDlgLogon::ShowDialog(bool bShow)
{
	if (GetSafeHwnd() != NULL) ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

bool CDlgLogon::IsDialogShown()
{
	return GetSafeHwnd() != NULL && IsWindowVisible();
}

// Takes the name from the live combo box and stores it in m_szServerName as well; once the window
// is gone, the last stored name is returned.
VOID CDlgLogon::GetServerName(LPWSTR pszServer, UINT cchServer)
{
	if (cchServer == 0) return;
	if (m_cbServer.GetSafeHwnd() != NULL)
	{
		WCHAR szServer[LEN_LOGON_SERVER];
		ReadControlText(&m_cbServer, szServer, _countof(szServer));
		TrimBlanks(szServer);
		CopyFieldText(m_szServerName, szServer);
	}
	CopyFieldText(pszServer, cchServer, m_szServerName);
}

// Hands out the member copies, not the controls' current text. CheckLogonInput fills them, and
// OnBnClickedGetCode also fills the e-mail address, so one of these has to run first; until then
// the texts are empty.
VOID CDlgLogon::GetLogonInput(tagLogonInput& LogonInput)
{
	memset(&LogonInput, 0, sizeof(LogonInput));
	LogonInput.cbMode = m_cbLogonMode;
	LogonInput.dwGameID = m_dwGameID;
	CopyFieldText(LogonInput.szAccounts, m_szAccounts);
	CopyFieldText(LogonInput.szPassword, m_szPassword);
	CopyFieldText(LogonInput.szEmail, m_szEmail);
	CopyFieldText(LogonInput.szCode, m_szCode);
}

int CDlgLogon::ShowDialogMessage(LPCWSTR pszText, UINT uType, UINT nElapse)
{
	CInformation Information(GetSafeHwnd() != NULL ? this : NULL);
	return Information.ShowMessageBox(pszText, uType, nElapse);
}

// Binds each member to its control. CDialog::OnInitDialog triggers this through UpdateData, so
// before that call the members have no window and their GetSafeHwnd gives NULL.
void CDlgLogon::DoDataExchange(CDataExchange* pDX)
{
	CDialog::DoDataExchange(pDX);
	DDX_Control(pDX, IDCANCEL, m_btClose);
	DDX_Control(pDX, IDCANCEL + 1, m_btQuit);
	DDX_Control(pDX, IDOK, m_btLogon);
	DDX_Control(pDX, IDC_LOGON_ADVANCED, m_btAdvanced);
	DDX_Control(pDX, IDC_LOGON_REGISTER, m_btRegister);
	DDX_Control(pDX, IDC_LOGON_CLEAR_RECORD, m_btClearRecord);
	DDX_Control(pDX, IDC_LOGON_REMEMBER, m_chkRemember);
	DDX_Control(pDX, IDC_LOGON_AGREEMENT, m_chkAgreement);
	DDX_Control(pDX, IDC_LOGON_AGREEMENT_LINK, m_lnkAgreement);
	DDX_Control(pDX, IDC_LOGON_PROXY_SERVER, m_edProxyServer);
	DDX_Control(pDX, IDC_LOGON_PROXY_PORT, m_edProxyPort);
	DDX_Control(pDX, IDC_LOGON_PROXY_USER, m_edProxyUser);
	DDX_Control(pDX, IDC_LOGON_PROXY_PASSWORD, m_edProxyPassword);
	DDX_Control(pDX, IDC_LOGON_EMAIL, m_edEmail);
	DDX_Control(pDX, IDC_LOGON_CODE, m_edCode);
	DDX_Control(pDX, IDC_LOGON_GET_CODE, m_btGetCode);
	DDX_Control(pDX, IDC_LOGON_PROXY_TYPE, m_cbProxyType);
	DDX_Control(pDX, IDC_LOGON_GAME_ID, m_cbGameID);
	DDX_Control(pDX, IDC_LOGON_ACCOUNTS, m_cbAccounts);
	DDX_Control(pDX, IDC_LOGON_MODE_TAB, m_tabMode);
	DDX_Control(pDX, IDC_LOGON_SERVER, m_cbServer);
	DDX_Control(pDX, IDC_LOGON_PASSWORD, m_PasswordControl);
}

BOOL CDlgLogon::OnInitDialog()
{
	CDialog::OnInitDialog();
	ModifyStyle(0, WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
	m_SkinDPI.Attach(AfxGetResourceHandle(), GetSafeHwnd(), IDD_DLG_LOGON);

	SetWindowText(szCaptionIdle);
	SetLogonBusy(false);

	// The resize in here raises WM_SIZE while m_bCreated is still false, so the controls are not
	// placed until the explicit RectifyControl call at the end.
	SetExpandState(false);
	m_btAdvanced.ShowWindow(SW_HIDE);
	CSkinDialog::SetWndFont(this, NULL);
	m_cbProxyType.SetRenderImage(false);
	m_cbGameID.SetRenderImage(false);
	m_cbAccounts.SetRenderImage(false);
	m_cbServer.SetRenderImage(false);
	m_btClose.SetButtonImage(IDB_LOGON_CLOSE, AfxGetResourceHandle(), false, false);

	m_StatusImage.LoadFromResource(AfxGetResourceHandle(), L"LOGON_STATUS", 11);
	m_StatusImage.SetCurrentIndex(9);

	m_PlatformPublicize.Create(NULL, NULL, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), this,
		IDC_LOGON_BANNER);
	m_PlatformPublicize.SetBorderColor(RGB(0, 70, 145));
	WCHAR szBanner[512];
	_snwprintf(szBanner, _countof(szBanner), L"%s/Ads/LogonLogo.aspx", (LPCWSTR)CPlatformFrame::GetPlatformLink());
	// _snwprintf writes no terminator when the text fills the buffer, so it is set by hand.
	szBanner[_countof(szBanner) - 1] = 0;
	m_PlatformPublicize.Navigate(szBanner);

	// Two tabs side by side within the control's 130 pixels (wider ones would bring the tab
	// control's scroll arrows over the second tab).
	m_tabMode.SetItemSize(CSize(60, 20));
	m_tabMode.SetTabCtrlColor(RGB(212, 215, 241), RGB(232, 231, 247), RGB(141, 141, 195), RGB(212, 215, 241),
		RGB(232, 231, 247), 0, 0);
	m_tabMode.SetDraw3D(true);
	m_tabMode.InsertItem(0, L"用户名");
	m_tabMode.InsertItem(1, L"邮箱登录");
	m_tabMode.SetRenderImage(false);

	m_edEmail.LimitText(LEN_LOGON_EMAIL - 1);
	m_edCode.LimitText(LEN_EMAIL_CODE - 1);

	CQXRegKey UserInfoKey;
	if (UserInfoKey.OpenRegKey(szUserInfoKey, false))
	{
		WCHAR szEmail[LEN_LOGON_EMAIL] = L"";
		UserInfoKey.GetString(L"LastLogonEmail", szEmail, _countof(szEmail));
		m_edEmail.SetWindowText(szEmail);
		if (UserInfoKey.GetValue(L"LastLogonMode", LOGON_MODE_ACCOUNTS) == LOGON_MODE_EMAIL)
		{
			// Setting the tab in code sends no TCN_SELCHANGE, so the mode is stored here and its
			// controls are shown by the ApplyLogonMode call further down.
			m_cbLogonMode = LOGON_MODE_EMAIL;
			m_tabMode.SetCurSel(1);
		}
	}

	m_chkAgreement.SetCheck(BST_CHECKED);
	m_lnkAgreement.SetHyperLinkTextColor(RGB(250, 0, 0), RGB(0, 0, 220), RGB(0, 0, 220));
	m_lnkAgreement.SetBackGroundColor(crDialogBrush);

	LoadAccountsInfo();
	LoadServerItems();

	const struct { LPCWSTR pszName; BYTE cbType; } kProxyTypes[] = {
		{ L"不使用代理", 0 }, { L"HTTP 代理", 1 }, { L"SOCKS 4", 2 }, { L"SOCKS 5", 3 } };
	CParameterGlobal* pParameter = CParameterGlobal::GetInstance();
	const BYTE cbProxyType = pParameter != NULL ? pParameter->m_cbProxyType : 0;
	int nProxySelect = 0;
	// Each item carries its type number as item data, which CheckProxyServer reads back, so the
	// list position has no meaning. For a stored type that is not in the table nProxySelect stays
	// 0.
	for (const auto& Type : kProxyTypes)
	{
		int nItem = m_cbProxyType.AddString(Type.pszName);
		m_cbProxyType.SetItemData(nItem, Type.cbType);
		if (Type.cbType == cbProxyType) nProxySelect = nItem;
	}
	m_cbProxyType.SetCurSel(nProxySelect);
	if (pParameter != NULL)
	{
		const tagProxyServer& Proxy = pParameter->m_ProxyServer;
		WCHAR szText[33];
		CopyFieldText(szText, Proxy.szUserName);
		m_edProxyUser.SetWindowText(szText);
		CopyFieldText(szText, Proxy.szPassword);
		m_edProxyPassword.SetWindowText(szText);
		SecureZeroMemory(szText, sizeof(szText));
		CopyFieldText(szText, Proxy.szProxyServer);
		m_edProxyServer.SetWindowText(szText);
		if (Proxy.wProxyPort != 0) SetDlgItemInt(IDC_LOGON_PROXY_PORT, Proxy.wProxyPort, FALSE);
	}

	if (m_cbAccounts.GetCurSel() != CB_ERR)
	{
		// SetCurSel in LoadAccountsInfo raised no CBN_SELCHANGE, so the handler is called directly
		// to show the record's password and remember state.
		OnCbnSelchangeAccounts();
		m_PasswordControl.SetFocus();
	}
	else
		m_cbAccounts.SetFocus();
	ApplyLogonMode();
	// Only after ApplyLogonMode is the e-mail box sure to be visible; the focus set above went to
	// a control that this mode hides.
	if (m_cbLogonMode == LOGON_MODE_EMAIL) m_edEmail.SetFocus();

	CenterWindow();
	CRect rcClient;
	GetClientRect(&rcClient);
	RectifyControl(rcClient.Width(), rcClient.Height());
	m_bCreated = true;
	return TRUE;
}

// Works in two passes: the saved users become records in m_AccountsInfoArray, then the records
// fill the two combo boxes. The array owns the records and the items hold bare pointers, so no
// record may be freed while a box still lists it.
VOID CDlgLogon::LoadAccountsInfo()
{
	CQXRegKey UserInfoKey;
	if (!UserInfoKey.OpenRegKey(szUserInfoKey, false)) return;
	const DWORD dwLastUserID = UserInfoKey.GetValue(L"LastUserID", 0);
	for (DWORD dwIndex = 0;; dwIndex++)
	{
		WCHAR szKeyName[16] = L"";
		if (!UserInfoKey.EnumItemString(dwIndex, szKeyName, _countof(szKeyName))) break;
		HKEY hUserKey = UserInfoKey.OpenItemKey(szKeyName);
		if (hUserKey == NULL) continue;
		CQXRegKey UserKey;
		UserKey.Attach(hUserKey);
		tagAccountsInfo* pAccountsInfo = new tagAccountsInfo;
		memset(pAccountsInfo, 0, sizeof(*pAccountsInfo));
		// The subkey's name is the user ID in decimal: "10025" gives 10025. OnBnClickedClearRecord
		// builds the name again from the ID to delete the key.
		pAccountsInfo->dwUserID = DWORD(wcstoul(szKeyName, NULL, 10));
		UserKey.GetString(L"GameID", pAccountsInfo->szGameID, _countof(pAccountsInfo->szGameID));
		UserKey.GetString(L"UserAccount", pAccountsInfo->szAccounts, _countof(pAccountsInfo->szAccounts));
		ReadRememberedSecret(hUserKey, L"UserPassword", pAccountsInfo->szPassword, _countof(pAccountsInfo->szPassword));
		m_AccountsInfoArray.Add(pAccountsInfo);
	}
	for (INT_PTR i = 0; i < m_AccountsInfoArray.GetCount(); i++)
	{
		tagAccountsInfo* pAccountsInfo = m_AccountsInfoArray[i];
		const bool bLast = dwLastUserID != 0 && pAccountsInfo->dwUserID == dwLastUserID;
		if (pAccountsInfo->szGameID[0] != 0)
		{
			int nItem = m_cbGameID.AddString(pAccountsInfo->szGameID);
			m_cbGameID.SetItemDataPtr(nItem, pAccountsInfo);
			if (bLast) m_cbGameID.SetCurSel(nItem);
		}
		if (pAccountsInfo->szAccounts[0] != 0)
		{
			int nItem = m_cbAccounts.AddString(pAccountsInfo->szAccounts);
			m_cbAccounts.SetItemDataPtr(nItem, pAccountsInfo);
			if (bLast) m_cbAccounts.SetCurSel(nItem);
		}
	}
	if (m_cbGameID.GetCount() > 0 && m_cbGameID.GetCurSel() == CB_ERR) m_cbGameID.SetCurSel(0);
	if (m_cbAccounts.GetCount() > 0 && m_cbAccounts.GetCurSel() == CB_ERR) m_cbAccounts.SetCurSel(0);
}

VOID CDlgLogon::LoadServerItems()
{
	CGlobalServer GlobalServer;
	const WORD wItemCount = GlobalServer.GetItemCount();
	WCHAR szLastServer[LEN_SERVER_ITEM_NAME] = L"";
	GlobalServer.GetLastServerName(szLastServer);
	for (WORD wIndex = 0; wIndex < wItemCount; wIndex++)
	{
		WCHAR szName[LEN_SERVER_ITEM_NAME] = L"";
		GlobalServer.GetServerItemName(wIndex, szName);
		if (szName[0] == 0) continue;
		int nItem = m_cbServer.AddString(szName);
		// szLastServer doubles as a flag and is emptied at the first match. With servers A and B
		// and last server B, B is selected and not added again; with last server C, C is appended
		// after the loop and selected.
		if (szLastServer[0] != 0 && wcscmp(szName, szLastServer) == 0)
		{
			m_cbServer.SetCurSel(nItem);
			szLastServer[0] = 0;
		}
	}
	if (szLastServer[0] != 0) m_cbServer.SetCurSel(m_cbServer.AddString(szLastServer));
	WCHAR szDefault[LEN_LOBBY_SERVER] = L"";
	GetDefaultLobbyServer(szDefault);
	if (m_cbServer.FindStringExact(-1, szDefault) == CB_ERR) m_cbServer.AddString(szDefault);
	if (m_cbServer.FindStringExact(-1, L"127.0.0.1") == CB_ERR) m_cbServer.AddString(L"127.0.0.1");
	if (m_cbServer.GetCurSel() == CB_ERR)
	{
		if (m_cbServer.GetCount() > 0)
		{
			int nDefault = m_cbServer.FindStringExact(-1, szDefault);
			m_cbServer.SetCurSel(nDefault != CB_ERR ? nDefault : 0);
		}
		else
			m_cbServer.SetCurSel(m_cbServer.AddString(szDefault));
	}
}

// The e-mail and account controls share the same places in the layout, so one set must be hidden
// when the other is shown. The game ID box is hidden in both cases. The dialog itself is redrawn
// too, because DrawLogonView paints the row labels according to the mode.
VOID CDlgLogon::ApplyLogonMode()
{
	const bool bEmail = m_cbLogonMode == LOGON_MODE_EMAIL;
	m_cbGameID.ShowWindow(SW_HIDE);
	m_cbAccounts.ShowWindow(bEmail ? SW_HIDE : SW_SHOW);
	m_PasswordControl.ShowWindow(bEmail ? SW_HIDE : SW_SHOW);
	m_chkRemember.ShowWindow(bEmail ? SW_HIDE : SW_SHOW);
	m_btClearRecord.ShowWindow(bEmail ? SW_HIDE : SW_SHOW);
	m_edEmail.ShowWindow(bEmail ? SW_SHOW : SW_HIDE);
	m_edCode.ShowWindow(bEmail ? SW_SHOW : SW_HIDE);
	m_btGetCode.ShowWindow(bEmail ? SW_SHOW : SW_HIDE);
	RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void CDlgLogon::OnTcnSelchangeMode(NMHDR*, LRESULT* pResult)
{
	if (m_tabMode.GetCurSel() == 1)
	{
		m_cbLogonMode = LOGON_MODE_EMAIL;
		ApplyLogonMode();
		m_edEmail.SetFocus();
	}
	else
	{
		m_cbLogonMode = LOGON_MODE_ACCOUNTS;
		ApplyLogonMode();
	}
	if (pResult != NULL) *pResult = 0;
}

// Setting the tab sends no notification, so this repeats the handler's steps. It also clears an
// old code, so that a new one has to be entered, and keeps the address.
VOID CDlgLogon::SwitchToEmailMode()
{
	if (GetSafeHwnd() == NULL) return;
	m_cbLogonMode = LOGON_MODE_EMAIL;
	m_tabMode.SetCurSel(1);
	ApplyLogonMode();
	m_edCode.SetWindowText(L"");
	m_edEmail.SetFocus();
}

tagAccountsInfo* CDlgLogon::SelectedRecord(CComboBox& ComboBox)
{
	int nItem = ComboBox.GetCurSel();
	if (nItem == CB_ERR) return NULL;
	void* pData = ComboBox.GetItemDataPtr(nItem);
	if (pData == reinterpret_cast<void*>(-1)) return NULL;
	return static_cast<tagAccountsInfo*>(pData);
}

// Matches by pointer, not by text, so two records with equal names stay apart. A record missing
// from the box leaves its selection unchanged.
VOID CDlgLogon::SelectRecord(CComboBox& ComboBox, const tagAccountsInfo* pAccountsInfo)
{
	for (int i = 0; i < ComboBox.GetCount(); i++)
	{
		if (ComboBox.GetItemDataPtr(i) == pAccountsInfo)
		{
			ComboBox.SetCurSel(i);
			return;
		}
	}
}

VOID CDlgLogon::ShowAccountsRecord(const tagAccountsInfo* pAccountsInfo)
{
	if (pAccountsInfo == NULL)
	{
		m_PasswordControl.SetUserPassword(L"");
		m_chkRemember.SetCheck(BST_UNCHECKED);
		return;
	}
	m_PasswordControl.SetUserPassword(pAccountsInfo->szPassword);
	m_chkRemember.SetCheck(pAccountsInfo->szPassword[0] != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void CDlgLogon::OnCbnSelchangeAccounts()
{
	tagAccountsInfo* pAccountsInfo = SelectedRecord(m_cbAccounts);
	// Keeps both boxes on one record. SetCurSel raises no CBN_SELCHANGE, so the two handlers do
	// not call each other endlessly.
	if (pAccountsInfo != NULL) SelectRecord(m_cbGameID, pAccountsInfo);
	ShowAccountsRecord(pAccountsInfo);
}

void CDlgLogon::OnCbnSelchangeGameID()
{
	tagAccountsInfo* pAccountsInfo = SelectedRecord(m_cbGameID);
	if (pAccountsInfo != NULL) SelectRecord(m_cbAccounts, pAccountsInfo);
	ShowAccountsRecord(pAccountsInfo);
}

// An edited name no longer belongs to the selected record, so the remember choice is dropped. The
// password is cleared only if IsFalsityPassword reports true; otherwise it stays while the name is
// edited.
void CDlgLogon::OnCbnEditchangeAccounts()
{
	m_chkRemember.SetCheck(BST_UNCHECKED);
	if (m_PasswordControl.IsFalsityPassword()) m_PasswordControl.SetUserPassword(L"");
}

VOID CDlgLogon::FocusControl(CWnd& Control)
{
	if (!IsWindowVisible()) ShowWindow(SW_SHOW);
	Control.SetFocus();
}

// Copies the controls into the member fields, then checks the server first and the fields of the
// chosen mode next. The first failure shows a message, focuses the control concerned and returns
// false, with the fields keeping what was read. On success it also settles m_cbRemberPassword,
// which OnOK passes on.
bool CDlgLogon::CheckLogonInput()
{
	WCHAR szGameID[16];
	ReadControlText(&m_cbGameID, szGameID, _countof(szGameID));
	m_dwGameID = DWORD(wcstoul(szGameID, NULL, 10));
	ReadControlText(&m_cbAccounts, m_szAccounts, _countof(m_szAccounts));
	WCHAR szPassword[PASSWORD_CHARS + 1] = L"";
	m_PasswordControl.GetUserPassword(szPassword);
	CopyFieldText(m_szPassword, szPassword);
	SecureZeroMemory(szPassword, sizeof(szPassword));
	ReadControlText(&m_cbServer, m_szServerName, _countof(m_szServerName));
	TrimBlanks(m_szServerName);

	if (m_szServerName[0] == 0)
	{
		ShowDialogMessage(L"请选择“登录服务器”后再登录，若有困难请点击“新手指南”获取帮助！", MB_ICONERROR, 0);
		FocusControl(m_cbServer);
		return false;
	}
	if (m_cbLogonMode == LOGON_MODE_EMAIL)
	{
		ReadControlText(&m_edEmail, m_szEmail, _countof(m_szEmail));
		ReadControlText(&m_edCode, m_szCode, _countof(m_szCode));
		// An @ is all that is asked of the address here; OnBnClickedGetCode also wants a dot.
		if (m_szEmail[0] == 0 || wcschr(m_szEmail, L'@') == NULL)
		{
			ShowDialogMessage(L"请输入正确的邮箱地址！", MB_ICONERROR, 0);
			FocusControl(m_edEmail);
			return false;
		}
		if (wcslen(m_szCode) != 6)
		{
			ShowDialogMessage(L"请输入邮箱收到的 6 位验证码！没有收到可以点“获取验证码”。", MB_ICONERROR, 0);
			FocusControl(m_edCode);
			return false;
		}
		// Saved before the logon is tried, so the next start opens on the e-mail tab even if this
		// attempt fails.
		CQXRegKey UserInfoKey;
		if (UserInfoKey.OpenRegKey(szUserInfoKey, true))
		{
			UserInfoKey.WriteString(L"LastLogonEmail", m_szEmail);
			UserInfoKey.WriteValue(L"LastLogonMode", LOGON_MODE_EMAIL);
		}
		// This mode has no password, so a remember choice from an earlier attempt must not carry
		// over.
		m_cbRemberPassword = 0;
		return true;
	}
	if (m_cbLogonMode == LOGON_MODE_GAMEID && m_dwGameID == 0)
	{
		ShowDialogMessage(L"请您输入 ID 后再登录，若有困难请点击“新手指南”获取帮助！", MB_ICONERROR, 0);
		FocusControl(m_cbGameID);
		return false;
	}
	if (m_cbLogonMode == LOGON_MODE_ACCOUNTS && m_szAccounts[0] == 0)
	{
		ShowDialogMessage(L"请您输入帐号后再登录，若有困难请点击“新手指南”获取帮助！", MB_ICONERROR, 0);
		FocusControl(m_cbAccounts);
		return false;
	}
	if (m_szPassword[0] == 0)
	{
		ShowDialogMessage(L"请您输入密码后再登录，若有困难请点击“新手指南”获取帮助！", MB_ICONERROR, 0);
		FocusControl(m_PasswordControl);
		return false;
	}
	m_cbRemberPassword = m_chkRemember.GetCheck() == BST_CHECKED ? 1 : 0;
	CQXRegKey UserInfoKey;
	if (UserInfoKey.OpenRegKey(szUserInfoKey, true)) UserInfoKey.WriteValue(L"LastLogonMode", m_cbLogonMode);
	return true;
}

// Validates the proxy fields and stores them in the global parameters only when they pass. With
// type 0 the fields may be empty and are stored as they are. The local copy holds a password, so
// every way out wipes it first.
bool CDlgLogon::CheckProxyServer()
{
	int nItem = m_cbProxyType.GetCurSel();
	const BYTE cbProxyType = nItem != CB_ERR ? BYTE(m_cbProxyType.GetItemData(nItem)) : 0;
	tagProxyServer Proxy;
	memset(&Proxy, 0, sizeof(Proxy));
	// GetDlgItemInt gives 0 for empty or non-numeric text, which the port check below rejects when
	// a proxy is chosen.
	Proxy.wProxyPort = WORD(GetDlgItemInt(IDC_LOGON_PROXY_PORT, NULL, FALSE));
	ReadControlText(&m_edProxyUser, Proxy.szUserName, _countof(Proxy.szUserName));
	ReadControlText(&m_edProxyPassword, Proxy.szPassword, _countof(Proxy.szPassword));
	ReadControlText(&m_edProxyServer, Proxy.szProxyServer, _countof(Proxy.szProxyServer));
	if (cbProxyType != 0)
	{
		if (Proxy.szProxyServer[0] == 0)
		{
			SecureZeroMemory(&Proxy, sizeof(Proxy));
			ShowDialogMessage(L"代理服务器地址不能为空，请重新输入！", MB_ICONERROR, 30);
			FocusControl(m_edProxyServer);
			return false;
		}
		if (Proxy.wProxyPort == 0)
		{
			SecureZeroMemory(&Proxy, sizeof(Proxy));
			ShowDialogMessage(L"请输入代理服务器端口号，例如：1080！", MB_ICONERROR, 30);
			FocusControl(m_edProxyPort);
			return false;
		}
	}
	CParameterGlobal* pParameter = CParameterGlobal::GetInstance();
	if (pParameter != NULL)
	{
		pParameter->m_cbProxyType = cbProxyType;
		pParameter->m_ProxyServer = Proxy;
	}
	SecureZeroMemory(&Proxy, sizeof(Proxy));
	return true;
}

// Does not call the base class: CDialog::OnOK would go through EndDialog, which only hides a
// modeless window. This window stays up while the logon runs.
VOID CDlgLogon::OnOK()
{
	WriteLogonTrace("CDlgLogon::OnOK", L"点击登录");
	if (!CheckLogonInput() || !CheckProxyServer()) return;
	SetWindowText(szCaptionLogon);
	RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
	// Busy before the mission starts: a connection that fails at once ends the busy state again.
	SetLogonBusy(true);
	// The remember choice of the input check, so that a password is kept only when the player
	// asked for it.
	CMissionLogon* pMission = CMissionLogon::GetInstance();
	if (pMission == NULL || !pMission->PerformLogonMission(m_cbRemberPassword != 0)) SetLogonBusy(false);
}

// Switches the caption, the status timer and the listed controls together. The close and quit
// buttons are not in the list, so the player can still leave while a logon is running.
VOID CDlgLogon::SetLogonBusy(bool bBusy)
{
	if (GetSafeHwnd() == NULL) return;
	if (bBusy)
	{
		SetWindowText(szCaptionBusy);
		SetTimer(IDT_LOGON_STATUS, 50, NULL);
	}
	else
	{
		SetWindowText(szCaptionIdle);
		KillTimer(IDT_LOGON_STATUS);
	}
	const UINT kBusyControls[] = { IDC_LOGON_REMEMBER, IDC_LOGON_AGREEMENT, IDC_LOGON_CLEAR_RECORD, IDOK, IDC_LOGON_REGISTER };
	for (UINT uID : kBusyControls)
	{
		CWnd* pControl = GetDlgItem(uID);
		if (pControl != NULL) pControl->EnableWindow(bBusy ? FALSE : TRUE);
	}
	RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// The visible caption is painted into the client area by DrawLogonView from the window text, so
// changing the text needs a redraw to show.
VOID CDlgLogon::SetCaptionText(LPCWSTR pszCaption)
{
	if (GetSafeHwnd() == NULL) return;
	SetWindowText(pszCaption);
	RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE);
}

VOID CDlgLogon::StopCodeTimer()
{
	// The status strip's timer: the box that follows is shown over a still dialog.
	if (GetSafeHwnd() != NULL) KillTimer(IDT_LOGON_STATUS);
}

// Checks address, server and proxy before asking the mission for a code. The address has to be in
// m_szEmail before the request, as GetLogonInput takes it from there.
void CDlgLogon::OnBnClickedGetCode()
{
	WCHAR szEmail[LEN_LOGON_EMAIL], szServer[LEN_LOGON_SERVER];
	ReadControlText(&m_edEmail, szEmail, _countof(szEmail));
	ReadControlText(&m_cbServer, szServer, _countof(szServer));
	TrimBlanks(szServer);
	if (szEmail[0] == 0 || wcschr(szEmail, L'@') == NULL || wcschr(szEmail, L'.') == NULL)
	{
		ShowDialogMessage(L"请先输入正确的邮箱地址！", MB_ICONERROR, 0);
		FocusControl(m_edEmail);
		return;
	}
	if (szServer[0] == 0)
	{
		ShowDialogMessage(L"请选择“登录服务器”后再获取验证码！", MB_ICONERROR, 0);
		return;
	}
	CMissionLogon* pMission = CMissionLogon::GetInstance();
	if (!CheckProxyServer() || pMission == NULL) return;
	CopyFieldText(m_szEmail, szEmail);
	CopyFieldText(m_szServerName, szServer);
	// Disabled before the request starts, so a second click cannot send another. If the mission
	// refuses, the button is restored here; otherwise that is left to OnEmailCodeResult.
	m_btGetCode.EnableWindow(FALSE);
	m_btGetCode.SetWindowText(szSending);
	if (!pMission->PerformRequestEmailCode())
	{
		m_btGetCode.SetWindowText(szGetCode);
		m_btGetCode.EnableWindow(TRUE);
	}
}

// Ends the sending state. Success starts the countdown and keeps the button locked; failure
// unlocks it at once. A result that arrives after the window is gone is ignored.
VOID CDlgLogon::OnEmailCodeResult(bool bSent, LPCWSTR pszText)
{
	if (GetSafeHwnd() == NULL) return;
	if (bSent)
	{
		m_nCodeCountdown = LOGON_CODE_RESEND;
		WCHAR szText[32];
		_snwprintf(szText, _countof(szText), szResendFormat, m_nCodeCountdown);
		szText[_countof(szText) - 1] = 0;
		m_btGetCode.SetWindowText(szText);
		m_btGetCode.EnableWindow(FALSE);
		SetTimer(IDT_LOGON_CODE, 1000, NULL);
		m_edCode.SetFocus();
	}
	else
	{
		m_btGetCode.SetWindowText(szGetCode);
		m_btGetCode.EnableWindow(TRUE);
	}
	if (pszText != NULL && pszText[0] != 0) ShowDialogMessage(pszText, bSent ? MB_ICONINFORMATION : MB_ICONERROR, 0);
}

void CDlgLogon::OnTimer(UINT_PTR nIDEvent)
{
	if (nIDEvent == IDT_LOGON_CODE)
	{
		// With the count at 3, one tick leaves 2 and shows 2, the next leaves 1 and shows 1, and
		// the third sees 1, stops the timer and unlocks the button. The countdown text therefore
		// never reaches 0.
		const INT nCount = m_nCodeCountdown--;
		if (nCount >= 2)
		{
			WCHAR szText[32];
			_snwprintf(szText, _countof(szText), szResendFormat, nCount - 1);
			szText[_countof(szText) - 1] = 0;
			m_btGetCode.SetWindowText(szText);
		}
		else
		{
			KillTimer(IDT_LOGON_CODE);
			m_nCodeCountdown = 0;
			m_btGetCode.SetWindowText(szGetCode);
			m_btGetCode.EnableWindow(TRUE);
		}
		return;
	}
	if (!m_StatusImage.IsNull())
	{
		// Past the last frame the index returns to 0: with 11 frames, index 10 gives nNext 11 and
		// so 0.
		int nNext = m_StatusImage.GetCurrentIndex() + 1;
		m_StatusImage.SetCurrentIndex(nNext >= m_StatusImage.GetFrameCount() ? 0 : nNext);
	}
	RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE);
}

// Sets height and window shape together, since the region is cut for one height. The outline is
// 359 wide with stepped top corners and square lower ones, so a change of LOGON_WINDOW_WIDTH means
// changing these points too.
VOID CDlgLogon::SetExpandState(bool bExpanded)
{
	m_bExpanded = bExpanded ? TRUE : FALSE;
	m_btAdvanced.SetWindowText(bExpanded ? L"高级设置↑" : L"高级设置↓");
	const INT h = bExpanded ? LOGON_HEIGHT_EXPANDED : LOGON_HEIGHT_COLLAPSED;
	const POINT kPoints[] = { { 0, 4 }, { 1, 4 }, { 1, 2 }, { 2, 1 }, { 4, 1 }, { 4, 0 }, { 355, 0 }, { 355, 1 },
		{ 357, 1 }, { 358, 2 }, { 358, 4 }, { 359, 4 }, { 359, h }, { 0, h }, { 0, 4 } };
	HRGN hRegion = ::CreatePolygonRgn(kPoints, _countof(kPoints), bExpanded ? ALTERNATE : WINDING);
	// On success the system owns the region and it must not be deleted; a return of 0 leaves it
	// with this code.
	if (hRegion != NULL && ::SetWindowRgn(GetSafeHwnd(), hRegion, TRUE) == 0) ::DeleteObject(hRegion);
	SetWindowPos(NULL, 0, 0, LOGON_WINDOW_WIDTH, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
	RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
}

void CDlgLogon::OnBnClickedAdvanced()
{
	if (m_bExpanded) SetExpandState(false);
}

// Removes the selected record from the registry and from both boxes. The record itself stays in
// m_AccountsInfoArray until the destructor, so its pointer remains valid for the comparisons here.
void CDlgLogon::OnBnClickedClearRecord()
{
	CAccountsCtrl& ComboBox = m_tabMode.GetCurSel() == 0 ? m_cbAccounts : m_cbGameID;
	tagAccountsInfo* pAccountsInfo = SelectedRecord(ComboBox);
	if (pAccountsInfo != NULL)
	{
		CQXRegKey UserInfoKey;
		if (UserInfoKey.OpenRegKey(szUserInfoKey, false))
		{
			WCHAR szKeyName[16];
			_snwprintf(szKeyName, _countof(szKeyName), L"%ld", long(pAccountsInfo->dwUserID));
			szKeyName[_countof(szKeyName) - 1] = 0;
			UserInfoKey.RecurseDeleteKey(szKeyName);
		}
		CComboBox* pCombos[] = { &m_cbAccounts, &m_cbGameID };
		for (CComboBox* pCombo : pCombos)
		{
			// Runs from the end, because deleting item 1 moves item 2 into its place and a forward
			// loop would skip it.
			for (int i = pCombo->GetCount() - 1; i >= 0; i--)
				if (pCombo->GetItemDataPtr(i) == pAccountsInfo) pCombo->DeleteString(i);
			// Deleting the selected item leaves nothing selected, so the old text is cleared and
			// the first remaining item, if any, takes over.
			if (pCombo->GetCurSel() == CB_ERR)
			{
				pCombo->SetWindowText(L"");
				if (pCombo->GetCount() > 0) pCombo->SetCurSel(0);
			}
		}
	}
	ComboBox.SetFocus();
	ShowAccountsRecord(SelectedRecord(ComboBox));
}

void CDlgLogon::OnBnClickedRegister()
{
	ShowWindow(SW_HIDE);
	WCHAR szServer[LEN_LOGON_SERVER];
	ReadControlText(&m_cbServer, szServer, _countof(szServer));
	TrimBlanks(szServer);
	if (szServer[0] == 0)
	{
		WCHAR szDefault[LEN_LOBBY_SERVER] = L"";
		GetDefaultLobbyServer(szDefault);
		CopyFieldText(szServer, szDefault);
	}
	CopyFieldText(m_szServerName, szServer);
	if (CMissionLogon::GetInstance() != NULL) CMissionLogon::GetInstance()->ShowRegister();
}

// The dialog is modeless, so it is destroyed rather than ended through the base class. WM_CLOSE is
// posted, not sent, so this handler returns before the main window acts on it.
VOID CDlgLogon::OnCancel()
{
	DestroyWindow();
	CWnd* pMainWnd = AfxGetMainWnd();
	if (pMainWnd != NULL && pMainWnd->GetSafeHwnd() != NULL) pMainWnd->PostMessage(WM_CLOSE);
}

void CDlgLogon::OnBnClickedQuit()
{
	OnCancel();
}

// Escape is swallowed; the dialog would otherwise turn it into IDCANCEL, which here closes the
// main window as well.
BOOL CDlgLogon::PreTranslateMessage(MSG* pMsg)
{
	if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) return TRUE;
	return CDialog::PreTranslateMessage(pMsg);
}

void CDlgLogon::OnLButtonDown(UINT nFlags, CPoint point)
{
	CDialog::OnLButtonDown(nFlags, point);
	// Clicks in the top 35 pixels are posted again as caption hits, which starts the system's
	// window move.
	if (point.y <= 35) PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

void CDlgLogon::OnShowWindow(BOOL bShow, UINT nStatus)
{
	CDialog::OnShowWindow(bShow, nStatus);
}

void CDlgLogon::OnWindowPosChanged(WINDOWPOS* lpWndPos)
{
	CDialog::OnWindowPosChanged(lpWndPos);
}

void CDlgLogon::OnSize(UINT nType, int cx, int cy)
{
	CDialog::OnSize(nType, cx, cy);
	// A minimised window reports a size of 0 and needs no layout, and m_bCreated holds layout back
	// until OnInitDialog is done.
	if (cx > 0 && cy > 0 && m_bCreated) RectifyControl(cx, cy);
}

// Places the child controls relative to the frame's borders in one deferred batch. DrawLogonView
// paints the labels and boxes from the same borders with its own offsets, so moving a control here
// usually needs a matching change there.
VOID CDlgLogon::RectifyControl(INT nWidth, INT nHeight)
{
	if (m_btLogon.GetSafeHwnd() == NULL) return;
	tagEncircleInfo Info = { 0, 0, 0, 0 };
	m_EncircleFrame.GetEncircleInfo(Info);
	const INT L = Info.nLBorder, T = Info.nTBorder, R = Info.nRBorder, W = nWidth;
	struct Place { CWnd* pWnd; INT x, y, cx, cy; };
	// Entries with the same position belong to different logon modes. A width of -1 keeps the
	// control's own size. With borders of 3 and W = 359, for example, the banner gets 359 - 3 - 3
	// - 14 = 339 pixels.
	const Place kPlaces[] = {
		{ &m_PlatformPublicize, L + 7, T + 7, W - L - R - 14, 86 },
		{ &m_tabMode, L + 10, T + 114, 130, 23 },
		{ &m_cbAccounts, L + 81, T + 149, 170, 22 },
		{ &m_cbGameID, L + 81, T + 149, 170, 22 },
		{ &m_edEmail, L + 81, T + 149, 170, 22 },
		{ &m_PasswordControl, L + 81, T + 178, 170, 22 },
		{ &m_edCode, L + 81, T + 178, 90, 22 },
		{ &m_btGetCode, L + 176, T + 178, 75, 22 },
		{ &m_btRegister, L + 261, T + 150, 69, 20 },
		{ &m_btClearRecord, L + 261, T + 179, 69, 20 },
		{ &m_chkRemember, L + 177, T + 209, -1, -1 },
		{ &m_chkAgreement, L + 267, T + 209, 13, 13 },
		{ &m_lnkAgreement, L + 286, T + 209, -1, -1 },
		{ &m_btAdvanced, L + 12, T + 239, 69, 20 },
		{ &m_btLogon, L + 180, T + 239, 69, 20 },
		{ &m_btQuit, L + 280, T + 239, 69, 20 },
		{ &m_btClose, W - 29, 3, -1, -1 },
		{ &m_cbServer, L + 90, T + 287, 247, 22 },
		{ &m_cbProxyType, L + 82, T + 344, 255, 22 },
		{ &m_edProxyServer, L + 82, T + 372, 92, 22 },
		{ &m_edProxyPort, L + 245, T + 372, 92, 22 },
		{ &m_edProxyUser, L + 82, T + 401, 92, 22 },
		{ &m_edProxyPassword, L + 245, T + 401, 92, 22 },
	};
	LockWindowUpdate();
	HDWP hDwp = ::BeginDeferWindowPos(_countof(kPlaces));
	for (const Place& p : kPlaces)
	{
		// DeferWindowPos returns NULL on failure and the batch must then be abandoned: the
		// remaining entries are skipped and EndDeferWindowPos is not called.
		if (p.pWnd->GetSafeHwnd() == NULL || hDwp == NULL) continue;
		UINT uFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS;
		if (p.cx < 0) uFlags |= SWP_NOSIZE;
		hDwp = ::DeferWindowPos(hDwp, p.pWnd->GetSafeHwnd(), NULL, p.x, p.y, p.cx < 0 ? 0 : p.cx, p.cy < 0 ? 0 : p.cy, uFlags);
	}
	if (hDwp != NULL) ::EndDeferWindowPos(hDwp);
	UnlockWindowUpdate();
	(void)nHeight;
}

HBRUSH CDlgLogon::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
	switch (nCtlColor)
	{
	case CTLCOLOR_BTN:
	case CTLCOLOR_DLG:
	case CTLCOLOR_STATIC:
		pDC->SetBkMode(TRANSPARENT);
		pDC->SetTextColor(RGB(10, 10, 10));
		// The brush is a member because Windows uses it after the handler returns; a local one
		// would be destroyed too early.
		return m_brBrush;
	}
	return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// Paints the whole view into a memory bitmap and copies it in one step, which limits flicker while
// the status timer redraws the window every 50 ms. TRUE tells Windows that the background needs no
// further erasing.
BOOL CDlgLogon::OnEraseBkgnd(CDC* pDC)
{
	CRect rcClient;
	GetClientRect(&rcClient);
	if (rcClient.IsRectEmpty()) return TRUE;
	BITMAPINFO bmi;
	memset(&bmi, 0, sizeof(bmi));
	bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
	bmi.bmiHeader.biWidth = rcClient.Width();
	bmi.bmiHeader.biHeight = -rcClient.Height();
	bmi.bmiHeader.biPlanes = 1;
	bmi.bmiHeader.biBitCount = 32;
	VOID* pBits = NULL;
	HBITMAP hBitmap = ::CreateDIBSection(pDC->GetSafeHdc(), &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
	if (hBitmap == NULL) return TRUE;
	CDC BufferDC;
	BufferDC.CreateCompatibleDC(pDC);
	HGDIOBJ hOld = ::SelectObject(BufferDC.GetSafeHdc(), hBitmap);
	DrawLogonView(&BufferDC, rcClient.Width(), rcClient.Height());
	pDC->BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &BufferDC, 0, 0, SRCCOPY);
	::SelectObject(BufferDC.GetSafeHdc(), hOld);
	::DeleteObject(hBitmap);
	return TRUE;
}

VOID CDlgLogon::DrawLogonView(CDC* pDC, INT nWidth, INT nHeight)
{
	CRect rcClient(0, 0, nWidth, nHeight);
	pDC->FillSolidRect(&rcClient, RGB(211, 215, 245));
	m_EncircleFrame.DrawEncircleFrame(pDC, rcClient);
	tagEncircleInfo Info = { 0, 0, 0, 0 };
	m_EncircleFrame.GetEncircleInfo(Info);
	const INT L = Info.nLBorder, T = Info.nTBorder, R = Info.nRBorder, W = nWidth;
	pDC->SetBkMode(TRANSPARENT);

	CFont CaptionFont;
	CaptionFont.CreateFont(-12, 0, 0, 0, FW_HEAVY, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
		CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"宋体");
	CString strCaption;
	GetWindowText(strCaption);
	if (!strCaption.IsEmpty())
	{
		CFont* pOld = pDC->SelectObject(&CaptionFont);
		pDC->SetTextColor(RGB(255, 255, 255));
		pDC->TextOut(9, 6, strCaption);
		pDC->SelectObject(pOld);
	}

	// The logon box and the two group frames.
	CPen PenBox(PS_SOLID, 1, RGB(141, 141, 195)), PenWhite(PS_SOLID, 1, RGB(255, 255, 255)),
		PenGroup(PS_SOLID, 1, RGB(58, 141, 200));
	CBrush BrushBox(crDialogBrush);
	CPen* pOldPen = pDC->SelectObject(&PenBox);
	CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
	// The outer rectangle is only a line; the second, one pixel smaller on each side, adds a white
	// line and fills the inside. The tabs end at T + 114 + 23 = T + 137 and so overlap the box's
	// top edge at T + 135.
	pDC->Rectangle(L + 7, T + 135, W - R - 7, T + 230);
	pDC->SelectObject(&PenWhite);
	pDC->SelectObject(&BrushBox);
	pDC->Rectangle(L + 8, T + 136, W - R - 8, T + 229);
	pDC->SelectObject(&PenGroup);
	pDC->SelectStockObject(NULL_BRUSH);
	pDC->Rectangle(L + 9, T + 276, W - R - 9, T + 317);
	pDC->Rectangle(L + 9, T + 327, W - R - 9, T + 433);
	pDC->SelectObject(pOldPen);
	pDC->SelectObject(pOldBrush);

	CSkinResourceManager* pResources = CSkinResourceManager::GetInstance();
	CFont* pOldFont = NULL;
	if (pResources != NULL && pResources->GetDefaultFont().GetSafeHandle() != NULL)
		pOldFont = pDC->SelectObject(&pResources->GetDefaultFont());
	else
		pOldFont = pDC->SelectObject(&CSkinDialog::m_SkinAttribute.m_DefaultFont);

	pDC->SetTextColor(RGB(67, 68, 114));
	CRect rcHint(L + 210, T + 118, W - R - 8, T + 134);
	pDC->DrawText(L"←请选择登录方式", &rcHint, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);

	const bool bEmail = m_cbLogonMode == LOGON_MODE_EMAIL;
	pDC->SetTextColor(RGB(0, 0, 0));
	const UINT uLabel = DT_RIGHT | DT_VCENTER | DT_SINGLELINE;
	// The right edge at L + 80 ends just before the fields at L + 81. Moving down 30 gives T + 179
	// for the second row, whose fields start at T + 178.
	CRect rcLabel(L + 12, T + 149, L + 80, T + 171);
	pDC->DrawText(bEmail ? L"邮　箱：" : L"用户名：", &rcLabel, uLabel);
	rcLabel.OffsetRect(0, 30);
	pDC->DrawText(bEmail ? L"验证码：" : L"登录密码：", &rcLabel, uLabel);
	CRect rcServer(L + 10, T + 288, L + 89, T + 310);
	pDC->DrawText(L"服务器列表：", &rcServer, uLabel);
	// One rectangle is walked from label to label. It starts at L + 10, T + 288; this step gives L
	// + 2, T + 345, and the next 28 give T + 373. Adding 163 then puts the right edge at L + 244,
	// next to the port field at L + 245.
	rcServer.OffsetRect(-8, 57);
	pDC->DrawText(L"代理类型：", &rcServer, uLabel);
	rcServer.OffsetRect(0, 28);
	pDC->DrawText(L"服务器：", &rcServer, uLabel);
	rcServer.OffsetRect(163, 0);
	pDC->DrawText(L"端口：", &rcServer, uLabel);
	rcServer.OffsetRect(-163, 28);
	pDC->DrawText(L"用户名：", &rcServer, uLabel);
	rcServer.OffsetRect(163, 0);
	pDC->DrawText(L"密码：", &rcServer, uLabel);

	// ApplyLogonMode hides the remember box in e-mail mode, and its text is painted here, so the
	// text has to go too.
	if (!bEmail) pDC->TextOut(L + 195, T + 209, L"记住密码");

	// Opaque text covers the part of the frame line behind it: the titles start at T + 271 and T +
	// 322, just above the lines at T + 276 and T + 327.
	pDC->SetBkMode(OPAQUE);
	pDC->SetBkColor(RGB(211, 215, 242));
	pDC->TextOut(L + 22, T + 271, L"其它选项");
	pDC->TextOut(L + 22, T + 322, L"代理设置");
	pDC->SetBkMode(TRANSPARENT);
	pDC->SelectObject(pOldFont);

	// The strip sits in the gap between the banner, which ends at T + 93, and the tabs, which
	// start at T + 114.
	if (!m_StatusImage.IsNull()) m_StatusImage.DrawCurrentImageFrame(pDC, L + 7, T + 98, 341, 11);
}
