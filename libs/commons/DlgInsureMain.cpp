// The bank window: the mode tree and its pages, the figures, the gate of the bank logon and
// the close options.
#include "DlgInsureMain.h"
#include "DlgInsureSave.h"
#include "DlgInsureTransfer.h"
#include "DlgInsureRecord.h"
#include "DlgInsureModifyPassword.h"
#include "DlgInsureOption.h"
#include "CommonsModule.h"
#include "Information.h"
#include <cstdio>

namespace {

const INT WINDOW_WIDTH = 522;
const INT WINDOW_HEIGHT = 348;
const COLORREF FRAME_COLOUR = RGB(15, 119, 148);

// The mode is stored as the tree item's data, which links an item to its page in both directions.
struct InsureModeItem
{
	LPCWSTR pszText;
	BYTE cbMode;
};

// The tree's items, in their order.
const InsureModeItem INSURE_MODES[] = {
	{ L"欢乐豆存取", INSURE_MODE_SAVE },
	{ L"赠送", INSURE_MODE_TRANSFER },
	{ L"赠送记录", INSURE_MODE_RECORD },
	{ L"密码修改", INSURE_MODE_PASSWORD },
	{ L"选项", INSURE_MODE_OPTION },
};

// Takes the full width of the item data, so that a larger value is refused before the cast to BYTE
// could cut it to a valid mode.
bool IsPageMode(DWORD_PTR dwMode)
{
	return dwMode == INSURE_MODE_TRANSFER || dwMode == INSURE_MODE_RECORD || dwMode == INSURE_MODE_SAVE
		|| dwMode == INSURE_MODE_PASSWORD || dwMode == INSURE_MODE_OPTION;
}

// A page object exists from the constructor on, but its window is made when the page is first
// shown; callers test both here.
bool HasWindow(const CWnd* pWnd)
{
	return pWnd != NULL && pWnd->GetSafeHwnd() != NULL;
}

} // namespace

// The colours shared by the bank window and the logon dialog. NULL means "not handled", and the
// caller then asks its base class. The brush belongs to the skin attributes and must not be
// deleted by the caller.
HBRUSH InsureCtlColor(CDC* pDC, UINT nCtlColor)
{
	if (nCtlColor != CTLCOLOR_BTN && nCtlColor != CTLCOLOR_DLG && nCtlColor != CTLCOLOR_STATIC) return NULL;
	pDC->SetBkMode(TRANSPARENT);
	pDC->SetTextColor(CSkinDialog::m_SkinAttribute.m_crControlText);
	return static_cast<HBRUSH>(CSkinDialog::m_SkinAttribute.m_brBackGround.GetSafeHandle());
}

BEGIN_MESSAGE_MAP(CDlgInsureMain, CSkinDialog)
	ON_WM_TIMER()
	ON_WM_CTLCOLOR()
	ON_NOTIFY(TVN_SELCHANGED, IDC_INSURE_MODE_TREE, &CDlgInsureMain::OnTcnSelchangeInsureMode)
END_MESSAGE_MAP()

CDlgInsureMain::CDlgInsureMain()
	: CSkinDialog(IDD_INSURE_MAIN), m_pInsureCounterSink(NULL),
	  m_cbSaveRequest(0), m_cbTakeRequest(0), m_cbQueryInfoRequest(0), m_cbQueryGameScoreRequest(0),
	  m_cbTransferRequest(0), m_cbQueryRecordRequest(0), m_cbModifyPasswordRequest(0), m_cbLogonRequest(0),
	  m_cbCloseOption(INSURE_CLOSE_ASK), m_lAutoLogoffMinutes(0), m_cbLogonRequired(1),
	  m_cbInsureMode(INSURE_MODE_SAVE), m_uMinuteElapse(60000), m_UserInsureInfo(),
	  m_pDlgInsureSave(new CDlgInsureSave), m_pDlgInsureTransfer(new CDlgInsureTransfer),
	  m_pDlgInsureRecord(new CDlgInsureRecord), m_pDlgInsureModifyPassword(new CDlgInsureModifyPassword),
	  m_pDlgInsureOption(new CDlgInsureOption), m_bSelectingMode(false)
{
}

// The pages are owned here. Windows go before their objects and the children before this window,
// while the member controls still exist.
CDlgInsureMain::~CDlgInsureMain()
{
	if (m_DlgInsureLogon.GetSafeHwnd() != NULL) m_DlgInsureLogon.DestroyWindow();
	if (m_DlgInsureOptionEx.GetSafeHwnd() != NULL) m_DlgInsureOptionEx.DestroyWindow();
	CDialog* pPages[] = { m_pDlgInsureOption, m_pDlgInsureModifyPassword, m_pDlgInsureRecord,
		m_pDlgInsureTransfer, m_pDlgInsureSave };
	for (CDialog* pPage : pPages)
	{
		if (pPage->GetSafeHwnd() != NULL) pPage->DestroyWindow();
	}
	delete m_pDlgInsureOption;
	delete m_pDlgInsureModifyPassword;
	delete m_pDlgInsureRecord;
	delete m_pDlgInsureTransfer;
	delete m_pDlgInsureSave;
	if (GetSafeHwnd() != NULL) DestroyWindow();
}

// Creates a dialog from a template in this module's resources. The resource handle is shared state
// of MFC, so the previous one is put back whether or not the creation succeeds; otherwise later
// resource lookups elsewhere would search this module.
BOOL CDlgInsureMain::CreateInsureDialog(CDialog* pDialog, UINT nIDTemplate, CWnd* pParentWnd)
{
	const HINSTANCE hPrevious = AfxGetResourceHandle();
	AfxSetResourceHandle(CommonsModule());
	const BOOL bCreated = pDialog->Create(nIDTemplate, pParentWnd);
	AfxSetResourceHandle(hPrevious);
	return bCreated;
}

VOID CDlgInsureMain::DoDataExchange(CDataExchange* pDX)
{
	CSkinDialog::DoDataExchange(pDX);
	DDX_Control(pDX, IDC_INSURE_MODE_TREE, m_InsureModeTree);
	DDX_Control(pDX, IDCANCEL, m_btClose);
}

BOOL CDlgInsureMain::PreTranslateMessage(MSG* pMsg)
{
	// Swallowed before the dialog manager can turn Escape into IDCANCEL, which would run OnCancel
	// and close the bank.
	if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) return TRUE;
	return CSkinDialog::PreTranslateMessage(pMsg);
}

BOOL CDlgInsureMain::OnCommand(WPARAM wParam, LPARAM lParam)
{
	// A page's dialog manager turns Escape into the cancel command of this window, which is
	// also its close button's: taken while Escape is down, it is no click of the button.
	if (LOWORD(wParam) == IDCANCEL && ::GetKeyState(VK_ESCAPE) < 0) return TRUE;
	return CSkinDialog::OnCommand(wParam, lParam);
}

BOOL CDlgInsureMain::OnInitDialog()
{
	CSkinDialog::OnInitDialog();
	SetWindowText(L"用户保管箱");
	SetWindowPos(NULL, 0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
	CenterWindow();
	SetWndFont(this, NULL);

	// The pages and dialogs get their host and the shared figures before any of their windows is
	// created; the switch at the end of this method creates the first page. The pointers lead into
	// this object, which outlives the pages.
	m_pDlgInsureSave->SetInsureHost(this, &m_UserInsureInfo);
	m_pDlgInsureTransfer->SetInsureHost(this, &m_UserInsureInfo);
	m_pDlgInsureRecord->m_pDlgInsureMain = this;
	m_pDlgInsureRecord->m_pUserInsureInfo = &m_UserInsureInfo;
	m_pDlgInsureModifyPassword->m_pDlgInsureMain = this;
	m_pDlgInsureModifyPassword->m_pUserInsureInfo = &m_UserInsureInfo;
	m_pDlgInsureOption->m_pDlgInsureMain = this;
	m_pDlgInsureOption->m_pUserInsureInfo = &m_UserInsureInfo;
	m_DlgInsureOptionEx.SetInsureHost(this, &m_UserInsureInfo);
	m_DlgInsureLogon.SetInsureHost(this, &m_UserInsureInfo);

	m_InsureModeTree.SendMessage(TVM_SETITEMHEIGHT, 20, 0);
	m_InsureModeTree.SetWindowPos(NULL, 14, 40, 124, 264, SWP_NOZORDER | SWP_NOACTIVATE);
	m_btClose.SetWindowPos(NULL, 447, 316, 62, 23, SWP_NOZORDER | SWP_NOACTIVATE);

	// Selection changes raised while the tree is filled are ignored: an item has its mode only
	// after SetItemData.
	m_bSelectingMode = true;
	for (const InsureModeItem& Item : INSURE_MODES)
	{
		HTREEITEM hItem = m_InsureModeTree.InsertItem(Item.pszText);
		m_InsureModeTree.SetItemData(hItem, Item.cbMode);
	}
	m_bSelectingMode = false;
	// Opens the page of the stored mode, which the constructor sets to INSURE_MODE_SAVE.
	SwitchInsureModeView(m_cbInsureMode);
	return FALSE;
}

// Opens the bank, or the logon dialog in front of it when a logon is required. The bank window is
// created in both cases, since it is the logon dialog's parent, but it stays hidden until the
// logon is through.
VOID CDlgInsureMain::ShowInsureView()
{
	if (GetSafeHwnd() == NULL && !CreateInsureDialog(this, IDD_INSURE_MAIN, NULL)) return;
	if (IsWindowVisible()) return;
	// Reopening within the logoff period finds m_cbLogonRequired still 0 and needs no logon. A
	// timer left running would set it to 1 while the bank is open.
	KillTimer(IDI_INSURE_LOGOFF);

	if (m_cbLogonRequired == 0)
	{
		CenterWindow();
		ShowWindow(SW_SHOW);
		return;
	}

	if (m_DlgInsureLogon.GetSafeHwnd() == NULL && !CreateInsureDialog(&m_DlgInsureLogon, IDD_INSURE_LOGON, this)) return;
	// A logon already on screen keeps what the user has typed, and no second probe is sent.
	if (m_DlgInsureLogon.IsWindowVisible()) return;
	// Starts as an ordinary logon, because whether a password has to be set is not known before
	// the probe is answered.
	m_DlgInsureLogon.SetLogonMode(0);
	m_DlgInsureLogon.CenterWindow();
	m_DlgInsureLogon.m_edPassword.SetWindowText(L"");
	m_DlgInsureLogon.ShowWindow(SW_SHOW);

	// The probe: its answer tells whether the user has a bank password yet.
	CInsureLogonState::m_cbProbePending = 1;
	// Both marks are set before the request, so that they already describe it when the answer
	// comes.
	CInsureLogonState::m_cbFirstPasswordPending = 0;
	PerformLogon(L"");
}

// Shows the page of a mode: selects its tree item, creates the page's window on first use, shows
// it and hides the others. Both the tree's notification and callers such as OnChangeUser come
// through here.
VOID CDlgInsureMain::SwitchInsureModeView(BYTE cbInsureMode)
{
	// The tree item of the mode; selecting it must not switch again from its notification.
	for (HTREEITEM hItem = m_InsureModeTree.GetRootItem(); hItem != NULL; hItem = m_InsureModeTree.GetNextSiblingItem(hItem))
	{
		if (m_InsureModeTree.GetItemData(hItem) != cbInsureMode) continue;
		if (m_InsureModeTree.GetSelectedItem() != hItem)
		{
			m_bSelectingMode = true;
			m_InsureModeTree.SelectItem(hItem);
			m_bSelectingMode = false;
		}
		break;
	}
	if (!IsPageMode(cbInsureMode) || GetSafeHwnd() == NULL) return;
	// Set before the window is created. If the creation fails, the mode names a page without a
	// window, which is why users of the mode also ask HasWindow.
	m_cbInsureMode = cbInsureMode;

	CDialog* pPage = NULL;
	UINT nIDTemplate = 0;
	switch (cbInsureMode)
	{
	case INSURE_MODE_TRANSFER: pPage = m_pDlgInsureTransfer; nIDTemplate = IDD_INSURE_TRANSFER; break;
	case INSURE_MODE_RECORD: pPage = m_pDlgInsureRecord; nIDTemplate = IDD_INSURE_RECORD; break;
	case INSURE_MODE_SAVE: pPage = m_pDlgInsureSave; nIDTemplate = IDD_INSURE_SAVE; break;
	case INSURE_MODE_PASSWORD: pPage = m_pDlgInsureModifyPassword; nIDTemplate = IDD_INSURE_MODIFY_PASSWORD; break;
	// IsPageMode has let five modes through, so this branch is the option page.
	default: pPage = m_pDlgInsureOption; nIDTemplate = IDD_INSURE_OPTION; break;
	}

	bool bCreated = false;
	if (pPage->GetSafeHwnd() == NULL)
	{
		// Handed over before the creation, so that the page has the score from its first paint;
		// later changes come through UpdateUserScore.
		if (cbInsureMode == INSURE_MODE_SAVE) m_pDlgInsureSave->m_lCarriedScore = m_UserInsureInfo.lCarriedScore;
		if (!CreateInsureDialog(pPage, nIDTemplate, this)) return;
		bCreated = true;
		CRect rcClient;
		GetClientRect(&rcClient);
		const tagEncircleInfo& Insets = m_SkinAttribute.m_EncircleInfoClient;
		// The 157 are the 147 left for the tree and a right margin of 10. A client 522 wide with
		// side borders of 4, for example, gives 522 - 8 - 157 = 357, from 151 to 508.
		const INT nWidth = rcClient.Width() - Insets.nLBorder - Insets.nRBorder - 157;
		pPage->SetWindowPos(NULL, Insets.nLBorder + 147, Insets.nTBorder + 8, nWidth, 276, SWP_NOZORDER | SWP_NOACTIVATE);
	}
	// The new page is shown before the others are hidden, so the page area is at no time empty.
	pPage->ShowWindow(SW_SHOW);
	HideOtherPages(pPage);
	pPage->SetFocus();

	if (cbInsureMode == INSURE_MODE_PASSWORD || cbInsureMode == INSURE_MODE_OPTION) pPage->Invalidate();
	if (cbInsureMode == INSURE_MODE_OPTION)
	{
		// A new page first gets the default state; the call below then sets the stored choice over
		// it.
		if (bCreated) m_pDlgInsureOption->ShowCloseOption(INSURE_CLOSE_ASK, 0);
		m_pDlgInsureOption->ShowCloseOption(m_cbCloseOption, m_lAutoLogoffMinutes);
	}
}

VOID CDlgInsureMain::HideOtherPages(CDialog* pShown)
{
	CDialog* pPages[] = { m_pDlgInsureSave, m_pDlgInsureTransfer, m_pDlgInsureRecord,
		m_pDlgInsureModifyPassword, m_pDlgInsureOption };
	for (CDialog* pPage : pPages)
	{
		if (pPage != pShown && HasWindow(pPage)) pPage->ShowWindow(SW_HIDE);
	}
}

void CDlgInsureMain::OnTcnSelchangeInsureMode(NMHDR* pNMHDR, LRESULT* pResult)
{
	(void)pNMHDR;
	*pResult = 0;
	// SwitchInsureModeView selects items itself; without this test its own selection would call it
	// again from here.
	if (m_bSelectingMode) return;
	HTREEITEM hItem = m_InsureModeTree.GetSelectedItem();
	if (hItem == NULL) return;
	const DWORD_PTR dwMode = m_InsureModeTree.GetItemData(hItem);
	if (IsPageMode(dwMode)) SwitchInsureModeView(static_cast<BYTE>(dwMode));
}

VOID CDlgInsureMain::OnDrawClientArea(CDC* pDC, INT nWidth, INT nHeight)
{
	(void)nWidth;
	(void)nHeight;
	if (m_InsureModeTree.GetSafeHwnd() == NULL) return;
	CRect rcTree;
	m_InsureModeTree.GetWindowRect(&rcTree);
	// GetWindowRect gives screen coordinates, while the drawing needs those of the client area.
	// The tree at 14, 40 with 124 by 264 then gets a frame from 13, 35 to 139, 309.
	ScreenToClient(&rcTree);
	rcTree.InflateRect(1, 5);
	CPen Pen(PS_SOLID, 1, FRAME_COLOUR);
	CBrush Brush(RGB(255, 255, 255));
	CPen* pOldPen = pDC->SelectObject(&Pen);
	CBrush* pOldBrush = pDC->SelectObject(&Brush);
	pDC->Rectangle(&rcTree);
	// The old objects go back before Pen and Brush are destroyed, since a GDI object must not be
	// deleted while selected.
	pDC->SelectObject(pOldBrush);
	pDC->SelectObject(pOldPen);
}

// The base OnOK is not called, so Enter does not close the window.
VOID CDlgInsureMain::OnOK()
{
	// Enter: the transfer page transfers; the deposit page does nothing with it.
	if (m_cbInsureMode == INSURE_MODE_TRANSFER && HasWindow(m_pDlgInsureTransfer))
	{
		m_pDlgInsureTransfer->OnBnClickedTransferScore();
	}
}

UINT CDlgInsureMain::GetLogoffElapse() const
{
	// An empty or zero entry would fire at once, a large one would overflow the period.
	LONG lMinutes = m_lAutoLogoffMinutes;
	if (lMinutes < 1) lMinutes = 1;
	if (lMinutes > INSURE_LOGOFF_MAX_MINUTES) lMinutes = INSURE_LOGOFF_MAX_MINUTES;
	// Multiplied in 64 bits, then limited to 0x7FFFFFFF. With the default of 60000 ms a minute, an
	// entry of 0 counts as 1 and gives 60000.
	const ULONGLONG ullElapse = static_cast<ULONGLONG>(lMinutes) * m_uMinuteElapse;
	return ullElapse > 0x7FFFFFFFULL ? 0x7FFFFFFFU : static_cast<UINT>(ullElapse);
}

// Closing follows the stored choice, a set of bits of which the first match counts: log off now,
// after a time, with the lobby, or none of these. While the choice is still to be asked, the
// option dialog appears and the bank stays open.
VOID CDlgInsureMain::OnCancel()
{
	// A timer from an earlier close must not outlast the new choice; the automatic branch starts a
	// fresh one.
	KillTimer(IDI_INSURE_LOGOFF);
	if (m_cbCloseOption == INSURE_CLOSE_ASK)
	{
		if (m_DlgInsureOptionEx.GetSafeHwnd() == NULL && !CreateInsureDialog(&m_DlgInsureOptionEx, IDD_INSURE_OPTION_EX, this)) return;
		// The defaults are set at each opening, because the dialog's window is kept and would show
		// the marks of the last time.
		m_DlgInsureOptionEx.CheckDlgButton(IDC_INSURE_NO_ASK, BST_CHECKED);
		m_DlgInsureOptionEx.CheckDlgButton(IDC_INSURE_LOGOFF_NOW, BST_UNCHECKED);
		m_DlgInsureOptionEx.CheckDlgButton(IDC_INSURE_LOGOFF_AUTO, BST_UNCHECKED);
		m_DlgInsureOptionEx.CheckDlgButton(IDC_INSURE_LOGOFF_LOBBY, BST_CHECKED);
		m_DlgInsureOptionEx.m_cbMinutes.SetCurSel(1);
		m_DlgInsureOptionEx.CenterWindow();
		m_DlgInsureOptionEx.ShowWindow(SW_SHOW);
		return;
	}

	const BYTE cbOption = m_cbCloseOption;
	if ((cbOption & INSURE_CLOSE_LOGOFF_NOW) != 0)
	{
		m_cbLogonRequired = 1;
		ShowWindow(SW_HIDE);
	}
	else if ((cbOption & INSURE_CLOSE_LOGOFF_AUTO) != 0)
	{
		// The bank stays unlocked until the timer fires. The window is hidden, not destroyed, so
		// it still receives WM_TIMER.
		m_cbLogonRequired = 0;
		ShowWindow(SW_HIDE);
		SetTimer(IDI_INSURE_LOGOFF, GetLogoffElapse(), NULL);
	}
	else if ((cbOption & INSURE_CLOSE_LOGOFF_LOBBY) != 0)
	{
		// No timer is started here: the next opening goes straight to the bank while this mark
		// stays 0.
		m_cbLogonRequired = 0;
		ShowWindow(SW_HIDE);
	}
	else if ((cbOption & INSURE_CLOSE_NO_ASK) != 0)
	{
		// "Do not ask" without a way to log out: the close still closes, and locks the bank,
		// instead of leaving a window that nothing can close.
		m_cbLogonRequired = 1;
		ShowWindow(SW_HIDE);
	}
	// A choice without "do not ask" holds for one close.
	if ((cbOption & INSURE_CLOSE_NO_ASK) == 0) m_cbCloseOption = INSURE_CLOSE_ASK;
}

void CDlgInsureMain::OnTimer(UINT_PTR nIDEvent)
{
	if (nIDEvent == IDI_INSURE_LOGOFF)
	{
		// A Windows timer repeats until it is killed; this one is meant to lock the bank once.
		KillTimer(IDI_INSURE_LOGOFF);
		m_cbLogonRequired = 1;
	}
	CSkinDialog::OnTimer(nIDEvent);
}

HBRUSH CDlgInsureMain::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
	HBRUSH hBrush = InsureCtlColor(pDC, nCtlColor);
	return hBrush != NULL ? hBrush : CSkinDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// Leaves exactly one request marked. cbRequest refers to one of the members cleared here, so it
// has to be set after them.
VOID CDlgInsureMain::SetInsureRequest(BYTE& cbRequest)
{
	m_cbSaveRequest = m_cbTakeRequest = m_cbQueryInfoRequest = m_cbQueryGameScoreRequest = 0;
	m_cbTransferRequest = m_cbQueryRecordRequest = m_cbModifyPasswordRequest = m_cbLogonRequest = 0;
	cbRequest = 1;
}

VOID CDlgInsureMain::QueryUserInsureInfo()
{
	// Marked before the query is sent, so that the answer finds the mark in place.
	SetInsureRequest(m_cbQueryInfoRequest);
	PerformQueryInfo();
}

VOID CDlgInsureMain::OnBnClickedQueryInfo()
{
	QueryUserInsureInfo();
	// A click leaves the focus on the query button; it goes back to the page in view.
	if (m_cbInsureMode == INSURE_MODE_TRANSFER && HasWindow(m_pDlgInsureTransfer)) m_pDlgInsureTransfer->SetFocus();
	if (m_cbInsureMode == INSURE_MODE_SAVE && HasWindow(m_pDlgInsureSave)) m_pDlgInsureSave->SetFocus();
}

// Writes to the save page alone. If that page has no window yet, nothing is stored, and the page
// takes its score from m_UserInsureInfo when it is created.
VOID CDlgInsureMain::UpdateUserScore(WORD wServerID, SCORE lScore)
{
	if (wServerID == INSURE_INVALID_SERVER) return;
	if (!HasWindow(m_pDlgInsureSave)) return;
	m_pDlgInsureSave->m_lCarriedScore = lScore;
	m_pDlgInsureSave->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

VOID CDlgInsureMain::OnChangeUser(DWORD dwGameID)
{
	// A game ID is unsigned: written as such, it passes the page's digit check.
	WCHAR szGameID[16] = {};
	// The largest ID, 4294967295, has ten digits and fits the 16 characters; read as signed it
	// would come out as -1.
	swprintf(szGameID, 16, L"%lu", static_cast<unsigned long>(dwGameID));
	// The switch comes first because it creates the transfer page, whose window must exist to take
	// the target.
	SwitchInsureModeView(INSURE_MODE_TRANSFER);
	if (HasWindow(m_pDlgInsureTransfer)) m_pDlgInsureTransfer->SetTransferTarget(INSURE_TARGET_BY_ID, szGameID);
}

VOID CDlgInsureMain::OnChangeUser(LPCWSTR pszNickName)
{
	SwitchInsureModeView(INSURE_MODE_TRANSFER);
	if (HasWindow(m_pDlgInsureTransfer))
	{
		// A null name is passed on as an empty text.
		m_pDlgInsureTransfer->SetTransferTarget(INSURE_TARGET_BY_NAME, pszNickName != NULL ? pszNickName : L"");
	}
}

// The minutes are kept as given; GetLogoffElapse brings them into range when the timer is set. An
// option page not yet created gets both values from SwitchInsureModeView when it opens.
VOID CDlgInsureMain::SetOption(BYTE cbCloseOption, LONG lMinutes)
{
	m_cbCloseOption = cbCloseOption;
	m_lAutoLogoffMinutes = lMinutes;
	if (HasWindow(m_pDlgInsureOption)) m_pDlgInsureOption->ShowCloseOption(cbCloseOption, lMinutes);
}

INT CDlgInsureMain::ShowInsureMessage(CWnd* pOwner, LPCWSTR pszMessage, UINT uType, UINT nElapse)
{
	// Without an owner the box belongs to the bank window.
	CInformation Information(pOwner != NULL ? pOwner : this);
	return Information.ShowMessageBox(pszMessage, uType, nElapse);
}
