// The close options asked when the bank window is closed.
#include "DlgInsureMain.h"

namespace {

// The same colour as insure_page::FRAME_COLOR; a change to one needs the other for the two frames
// to match.
const COLORREF FRAME_COLOUR = RGB(15, 119, 148);
const LPCWSTR MINUTE_ENTRIES[] = { L"1", L"3", L"5", L"10", L"20", L"30", L"60" };

} // namespace

BEGIN_MESSAGE_MAP(CDlgInsureOptionEx, CSkinDialog)
	ON_WM_CTLCOLOR()
	ON_BN_CLICKED(IDC_INSURE_OPTION_OK, &CDlgInsureOptionEx::OnBnClickedOK)
END_MESSAGE_MAP()

CDlgInsureOptionEx::CDlgInsureOptionEx()
	: CSkinDialog(IDD_INSURE_OPTION_EX), m_pDlgInsureMain(NULL), m_pUserInsureInfo(NULL)
{
}

CDlgInsureOptionEx::~CDlgInsureOptionEx()
{
}

// Keeps both pointers without owning them. Without a host, OnBnClickedOK hides the window and
// hands the choice to nobody.
VOID CDlgInsureOptionEx::SetInsureHost(CDlgInsureMain* pDlgInsureMain, tagInsureSummary* pUserInsureInfo)
{
	m_pDlgInsureMain = pDlgInsureMain;
	m_pUserInsureInfo = pUserInsureInfo;
}

// MFC calls this from the base OnInitDialog, so the three members are attached before the code
// there moves them.
VOID CDlgInsureOptionEx::DoDataExchange(CDataExchange* pDX)
{
	CSkinDialog::DoDataExchange(pDX);
	DDX_Control(pDX, IDC_INSURE_MINUTES, m_cbMinutes);
	DDX_Control(pDX, IDC_INSURE_OPTION_OK, m_btOK);
	DDX_Control(pDX, IDCANCEL, m_btCancel);
}

BOOL CDlgInsureOptionEx::OnInitDialog()
{
	CSkinDialog::OnInitDialog();
	SetWindowText(L"关闭选项");
	const tagEncircleInfo& Insets = m_SkinAttribute.m_EncircleInfoClient;
	const INT L = Insets.nLBorder, T = Insets.nTBorder;
	// Leaves an inside of 368 x 140 within the skin's borders; the positions below are offset by L
	// and T for the same reason. Centring comes after, as it depends on the size.
	SetWindowPos(NULL, 0, 0, L + Insets.nRBorder + 368, T + Insets.nBBorder + 140, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
	CenterWindow();

	struct Place { UINT uID; INT x; INT y; };
	const Place PLACES[] = {
		{ IDC_INSURE_NO_ASK, 11, 116 }, { IDC_INSURE_LOGOFF_NOW, 20, 28 }, { IDC_INSURE_LOGOFF_AUTO, 20, 55 },
		{ IDC_INSURE_LOGOFF_LOBBY, 20, 82 }, { IDC_INSURE_MINUTES_TEXT, 170, 56 },
	};
	for (const Place& Item : PLACES)
	{
		CWnd* pControl = GetDlgItem(Item.uID);
		if (pControl != NULL) pControl->SetWindowPos(NULL, L + Item.x, T + Item.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
	}
	m_cbMinutes.SetWindowPos(NULL, L + 116, T + 52, 50, 20, SWP_NOZORDER | SWP_NOACTIVATE);
	for (LPCWSTR pszEntry : MINUTE_ENTRIES) m_cbMinutes.AddString(pszEntry);
	m_cbMinutes.SetCurSel(1);
	HWND hComboEdit = ::GetWindow(m_cbMinutes.GetSafeHwnd(), GW_CHILD);
	if (hComboEdit != NULL) CWnd::ModifyStyle(hComboEdit, 0, ES_NUMBER, 0);
	// Start values, in force until ShowCloseOption replaces them.
	CheckDlgButton(IDC_INSURE_LOGOFF_LOBBY, BST_CHECKED);
	CheckDlgButton(IDC_INSURE_NO_ASK, BST_CHECKED);
	m_btOK.SetWindowPos(NULL, L + 220, T + 112, 62, 23, SWP_NOZORDER | SWP_NOACTIVATE);
	m_btCancel.SetWindowPos(NULL, L + 299, T + 112, 62, 23, SWP_NOZORDER | SWP_NOACTIVATE);
	// FALSE keeps the dialog manager from setting the focus to a control.
	return FALSE;
}

VOID CDlgInsureOptionEx::OnDrawClientArea(CDC* pDC, INT nWidth, INT nHeight)
{
	(void)nHeight;
	const tagEncircleInfo& Insets = m_SkinAttribute.m_EncircleInfoClient;
	const INT L = Insets.nLBorder, T = Insets.nTBorder;
	CPen Pen(PS_SOLID, 1, FRAME_COLOUR);
	CPen* pOldPen = pDC->SelectObject(&Pen);
	HGDIOBJ hOldBrush = pDC->SelectObject(::GetStockObject(NULL_BRUSH));
	// Encloses the radios at T + 28, T + 55 and T + 82; the no-ask box at T + 116 lies below.
	pDC->Rectangle(L + 8, T + 15, nWidth - Insets.nRBorder - 8, T + 107);
	pDC->SelectObject(hOldBrush);
	pDC->SelectObject(pOldPen);

	CFont* pOldFont = pDC->SelectObject(&m_SkinAttribute.m_DefaultFont);
	// The opaque text background covers the frame's top line at T + 15 behind the caption, which
	// starts at T + 10.
	pDC->SetBkMode(OPAQUE);
	pDC->SetBkColor(m_SkinAttribute.m_crBackGround);
	pDC->SetTextColor(RGB(0, 0, 0));
	pDC->TextOut(L + 20, T + 10, CString(L"关闭选项"));
	pDC->SelectObject(pOldFont);
}

// Sets the enabling along with the ticks. The first way bit in the order now, auto, lobby wins;
// with none of them the ticks and the minutes box stay as they were.
VOID CDlgInsureOptionEx::ShowCloseOption(BYTE cbCloseOption, LONG lMinutes)
{
	if (GetSafeHwnd() == NULL) return;
	const UINT RADIOS[] = { IDC_INSURE_LOGOFF_NOW, IDC_INSURE_LOGOFF_AUTO, IDC_INSURE_LOGOFF_LOBBY };
	// The three are set one by one because CheckDlgButton changes just the button it is given.
	auto Tick = [&](UINT uChosen) {
		for (UINT uID : RADIOS) CheckDlgButton(uID, uID == uChosen ? BST_CHECKED : BST_UNCHECKED);
	};
	if ((cbCloseOption & INSURE_CLOSE_NO_ASK) != 0)
	{
		CheckDlgButton(IDC_INSURE_NO_ASK, BST_CHECKED);
		for (UINT uID : RADIOS) GetDlgItem(uID)->EnableWindow(TRUE);
		GetDlgItem(IDC_INSURE_MINUTES_TEXT)->EnableWindow(TRUE);
		if ((cbCloseOption & INSURE_CLOSE_LOGOFF_NOW) != 0)
		{
			Tick(IDC_INSURE_LOGOFF_NOW);
			m_cbMinutes.EnableWindow(FALSE);
		}
		else if ((cbCloseOption & INSURE_CLOSE_LOGOFF_AUTO) != 0)
		{
			Tick(IDC_INSURE_LOGOFF_AUTO);
			m_cbMinutes.EnableWindow(TRUE);
			WCHAR szMinutes[16] = {};
			swprintf(szMinutes, 16, L"%ld", static_cast<long>(lMinutes));
			m_cbMinutes.SetWindowText(szMinutes);
		}
		else if ((cbCloseOption & INSURE_CLOSE_LOGOFF_LOBBY) != 0)
		{
			Tick(IDC_INSURE_LOGOFF_LOBBY);
			m_cbMinutes.EnableWindow(FALSE);
		}
		return;
	}
	CheckDlgButton(IDC_INSURE_NO_ASK, BST_UNCHECKED);
	for (UINT uID : RADIOS) GetDlgItem(uID)->EnableWindow(FALSE);
	m_cbMinutes.EnableWindow(FALSE);
	GetDlgItem(IDC_INSURE_MINUTES_TEXT)->EnableWindow(FALSE);
}

// Unlike the options page, the way to log out is sent even when the no-ask box is unticked: lobby
// without the tick gives INSURE_CLOSE_LOGOFF_LOBBY alone, with it INSURE_CLOSE_LOGOFF_LOBBY |
// INSURE_CLOSE_NO_ASK.
VOID CDlgInsureOptionEx::OnBnClickedOK()
{
	BYTE cbOption = INSURE_CLOSE_ASK;
	LONG lMinutes = 0;
	if (IsDlgButtonChecked(IDC_INSURE_LOGOFF_NOW) == BST_CHECKED)
	{
		cbOption = INSURE_CLOSE_LOGOFF_NOW;
	}
	else if (IsDlgButtonChecked(IDC_INSURE_LOGOFF_AUTO) == BST_CHECKED)
	{
		cbOption = INSURE_CLOSE_LOGOFF_AUTO;
		CString strMinutes;
		m_cbMinutes.GetWindowText(strMinutes);
		lMinutes = wcstol(strMinutes, NULL, 10);
	}
	else if (IsDlgButtonChecked(IDC_INSURE_LOGOFF_LOBBY) == BST_CHECKED)
	{
		cbOption = INSURE_CLOSE_LOGOFF_LOBBY;
	}
	if (IsDlgButtonChecked(IDC_INSURE_NO_ASK) == BST_CHECKED) cbOption |= INSURE_CLOSE_NO_ASK;
	// Hidden, not destroyed, and before the host acts on the choice.
	ShowWindow(SW_HIDE);
	if (m_pDlgInsureMain != NULL) m_pDlgInsureMain->SetOption(cbOption, lMinutes);
}

// Enter arrives here as IDOK and does nothing; the OK button has an id of its own and goes to
// OnBnClickedOK.
VOID CDlgInsureOptionEx::OnOK()
{
}

// Hides the window without calling SetOption, so the host is told of no new choice.
VOID CDlgInsureOptionEx::OnCancel()
{
	ShowWindow(SW_HIDE);
}

HBRUSH CDlgInsureOptionEx::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
	HBRUSH hBrush = InsureCtlColor(pDC, nCtlColor);
	return hBrush != NULL ? hBrush : CSkinDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
