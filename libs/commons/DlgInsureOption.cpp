// The bank's close options page: whether closing asks, and how the bank logs out. Every
// command re-applies the enabling rules; the change button hands the choice to the host.
#include "DlgInsureOption.h"
#include "DlgInsureMain.h"
#include "DlgInsurePage.h"
#include "CommonsModule.h"
#include "Information.h"

namespace {

LPCTSTR const MINUTE_ENTRIES[] = { L"1", L"3", L"5", L"10", L"20", L"30", L"60" };
// The digits the minutes entry takes: enough for INSURE_OPTION_MINUTES_MAX.
const UINT MINUTES_DIGITS = 5;

} // namespace

INT insure_page::ShowPageMessage(CWnd* pPage, CDlgInsureMain* pDlgInsureMain, LPCWSTR pszText, UINT uType,
	UINT nElapse)
{
	if (pDlgInsureMain != NULL) return pDlgInsureMain->ShowInsureMessage(pPage, pszText, uType, nElapse);
	CInformation Information(pPage);
	return Information.ShowMessageBox(pszText, uType, nElapse);
}

BEGIN_MESSAGE_MAP(CDlgInsureOption, CDialog)
	ON_WM_CTLCOLOR()
	ON_WM_ERASEBKGND()
	ON_BN_CLICKED(IDC_INSURE_OPTION_MODIFY, &CDlgInsureOption::OnBnClickedModify)
END_MESSAGE_MAP()

CDlgInsureOption::CDlgInsureOption()
	: CDialog(IDD_INSURE_OPTION), m_pDlgInsureMain(NULL), m_pUserInsureInfo(NULL)
{
}

CDlgInsureOption::~CDlgInsureOption()
{
}

BOOL CDlgInsureOption::OnInitDialog()
{
	CDialog::OnInitDialog();
	// DrawPageFrame reads this window text and paints it as the page title.
	SetWindowText(L"选项");
	m_SkinDPI.Attach(CommonsModule(), GetSafeHwnd(), IDD_INSURE_OPTION);
	CSkinDialog::SetWndFont(this, NULL);

	m_cbMinutes.SubclassDlgItem(IDC_INSURE_OPTION_MINUTES, this);
	m_btModify.SubclassDlgItem(IDC_INSURE_OPTION_MODIFY, this);

	struct { UINT uID; INT x; INT y; } Places[] = {
		{ IDC_INSURE_OPTION_NO_ASK, 20, 26 }, { IDC_INSURE_OPTION_AT_ONCE, 20, 58 },
		{ IDC_INSURE_OPTION_AFTER, 20, 85 }, { IDC_INSURE_OPTION_LOBBY, 20, 112 },
		{ IDC_INSURE_OPTION_MINUTES_TEXT, 170, 86 } };
	for (const auto& Place : Places)
	{
		CWnd* pControl = GetDlgItem(Place.uID);
		if (pControl != NULL)
			pControl->SetWindowPos(NULL, Place.x, Place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
	}
	// Gives the three radios a start value, so OnBnClickedModify finds a way to log out even when
	// ShowCloseOption has ticked none.
	CheckDlgButton(IDC_INSURE_OPTION_AT_ONCE, BST_CHECKED);

	m_cbMinutes.SetWindowPos(NULL, 116, 82, 50, 20, SWP_NOZORDER | SWP_NOACTIVATE);
	for (LPCTSTR pszEntry : MINUTE_ENTRIES) m_cbMinutes.AddString(pszEntry);
	m_cbMinutes.SetCurSel(1);
	m_cbMinutes.LimitText(MINUTES_DIGITS);
	// ES_NUMBER goes to the combo box's inner edit, its child window, and stops letters being
	// typed; pasted text can still hold them, so ReadMinutes checks again.
	CWnd* pEdit = m_cbMinutes.GetWindow(GW_CHILD);
	if (pEdit != NULL) pEdit->ModifyStyle(0, ES_NUMBER);

	m_btModify.SetWindowPos(NULL, 294, 155, 62, 23, SWP_NOZORDER | SWP_NOACTIVATE);
	return TRUE;
}

// CDialog::OnOK would call EndDialog when Enter is pressed; the empty body keeps the page open.
VOID CDlgInsureOption::OnOK()
{
}

VOID CDlgInsureOption::OnCancel()
{
}

// The base call runs the command's handler first, so the rules apply to the state it leaves. A
// handler may have destroyed the window, hence the test of the handle.
BOOL CDlgInsureOption::OnCommand(WPARAM wParam, LPARAM lParam)
{
	const BOOL bResult = CDialog::OnCommand(wParam, lParam);
	if (GetSafeHwnd() != NULL) RectifyControls(LOWORD(wParam));
	return bResult;
}

// Two levels: without the no-ask tick, the radios, the minutes text and the minutes box are
// disabled; with it, the box is enabled for the "after" radio alone.
VOID CDlgInsureOption::RectifyControls(UINT nCommandID)
{
	const bool bNoAsk = IsDlgButtonChecked(IDC_INSURE_OPTION_NO_ASK) == BST_CHECKED;
	const UINT uChoices[] = { IDC_INSURE_OPTION_AT_ONCE, IDC_INSURE_OPTION_AFTER, IDC_INSURE_OPTION_LOBBY,
		IDC_INSURE_OPTION_MINUTES_TEXT };
	for (UINT uID : uChoices)
	{
		CWnd* pControl = GetDlgItem(uID);
		if (pControl != NULL) pControl->EnableWindow(bNoAsk ? TRUE : FALSE);
	}
	if (m_cbMinutes.GetSafeHwnd() == NULL) return;
	if (!bNoAsk)
	{
		m_cbMinutes.EnableWindow(FALSE);
		return;
	}
	// The id of a clicked radio outranks the tick that was read: with AFTER read as ticked and
	// LOBBY as the command, bMinutes turns from true to false. Other commands leave the tick to
	// decide.
	bool bMinutes = IsDlgButtonChecked(IDC_INSURE_OPTION_AFTER) == BST_CHECKED;
	if (nCommandID == IDC_INSURE_OPTION_AT_ONCE || nCommandID == IDC_INSURE_OPTION_LOBBY) bMinutes = false;
	else if (nCommandID == IDC_INSURE_OPTION_AFTER) bMinutes = true;
	m_cbMinutes.EnableWindow(bMinutes ? TRUE : FALSE);
}

// Returns the minutes, or -1 for a missing window, a character that is no digit, a value over the
// limit or a text without digits. "  15" gives 15, "1 5" gives -1 because spaces are skipped in
// front only, and "0" gives 0, which the caller refuses.
LONG CDlgInsureOption::ReadMinutes(CWnd* pComboBox)
{
	if (pComboBox == NULL || pComboBox->GetSafeHwnd() == NULL) return -1;
	WCHAR szText[32] = {};
	pComboBox->GetWindowText(szText, _countof(szText));
	LONG lMinutes = 0;
	bool bDigit = false;
	for (const WCHAR* p = szText; *p != 0; ++p)
	{
		if (*p == L' ' && !bDigit) continue;
		if (*p < L'0' || *p > L'9') return -1;
		lMinutes = lMinutes * 10 + (*p - L'0');
		// Testing after each digit keeps the sum small however long the text is: with the limit of
		// 35791 that the error text names, it cannot pass 35791 x 10 + 9 = 357919.
		if (lMinutes > INSURE_OPTION_MINUTES_MAX) return -1;
		bDigit = true;
	}
	return bDigit ? lMinutes : -1;
}

VOID CDlgInsureOption::OnBnClickedModify()
{
	BYTE cbOption = INSURE_OPTION_BIT_ASK;
	LONG lMinutes = 0;
	if (IsDlgButtonChecked(IDC_INSURE_OPTION_NO_ASK) == BST_CHECKED)
	{
		if (IsDlgButtonChecked(IDC_INSURE_OPTION_AT_ONCE) == BST_CHECKED)
			cbOption = INSURE_OPTION_BIT_NO_ASK | INSURE_OPTION_BIT_AT_ONCE;
		else if (IsDlgButtonChecked(IDC_INSURE_OPTION_AFTER) == BST_CHECKED)
		{
			// The host logs out after minutes x 60000 ms: no minutes (the timer would fire at
			// once) and too many (the product overflows) are refused.
			lMinutes = ReadMinutes(&m_cbMinutes);
			// 35791 x 60000 = 2147460000 still fits a signed 32-bit value, 35792 x 60000 =
			// 2147520000 does not. The -1 of ReadMinutes lands here too.
			if (lMinutes < INSURE_OPTION_MINUTES_MIN)
			{
				insure_page::ShowPageMessage(this, m_pDlgInsureMain, L"请输入1至35791之间的分钟数！", MB_ICONERROR, 0);
				if (m_cbMinutes.IsWindowEnabled()) m_cbMinutes.SetFocus();
				return;
			}
			cbOption = INSURE_OPTION_BIT_NO_ASK | INSURE_OPTION_BIT_AFTER;
		}
		else if (IsDlgButtonChecked(IDC_INSURE_OPTION_LOBBY) == BST_CHECKED)
			cbOption = INSURE_OPTION_BIT_NO_ASK | INSURE_OPTION_BIT_LOBBY;
	}
	if (m_pDlgInsureMain != NULL) m_pDlgInsureMain->SetOption(cbOption, lMinutes);

	insure_page::ShowPageMessage(this, m_pDlgInsureMain, L"修改成功  ", MB_ICONINFORMATION, 60);
}

// The reverse of OnBnClickedModify: option bits to controls. CheckDlgButton sends no click, so it
// does not bring RectifyControls into play and the enabling is set here by hand.
VOID CDlgInsureOption::ShowCloseOption(BYTE cbCloseOption, LONG lMinutes)
{
	if (GetSafeHwnd() == NULL) return;
	const UINT uRadios[3] = { IDC_INSURE_OPTION_AT_ONCE, IDC_INSURE_OPTION_AFTER, IDC_INSURE_OPTION_LOBBY };
	CWnd* pMinutesText = GetDlgItem(IDC_INSURE_OPTION_MINUTES_TEXT);
	if ((cbCloseOption & INSURE_OPTION_BIT_NO_ASK) == 0)
	{
		CheckDlgButton(IDC_INSURE_OPTION_NO_ASK, BST_UNCHECKED);
		for (UINT uID : uRadios)
		{
			CWnd* pRadio = GetDlgItem(uID);
			if (pRadio != NULL) pRadio->EnableWindow(FALSE);
		}
		m_cbMinutes.EnableWindow(FALSE);
		if (pMinutesText != NULL) pMinutesText->EnableWindow(FALSE);
		return;
	}

	CheckDlgButton(IDC_INSURE_OPTION_NO_ASK, BST_CHECKED);
	if (pMinutesText != NULL) pMinutesText->EnableWindow(TRUE);
	for (UINT uID : uRadios)
	{
		CWnd* pRadio = GetDlgItem(uID);
		if (pRadio != NULL) pRadio->EnableWindow(TRUE);
	}
	UINT uTicked = 0;
	// When more than one way bit is set, the first in the order at once, after, lobby wins.
	if ((cbCloseOption & INSURE_OPTION_BIT_AT_ONCE) != 0) uTicked = IDC_INSURE_OPTION_AT_ONCE;
	else if ((cbCloseOption & INSURE_OPTION_BIT_AFTER) != 0) uTicked = IDC_INSURE_OPTION_AFTER;
	else if ((cbCloseOption & INSURE_OPTION_BIT_LOBBY) != 0) uTicked = IDC_INSURE_OPTION_LOBBY;
	// No way bit: the radios keep their former ticks and the minutes box its former state.
	if (uTicked == 0) return;
	for (UINT uID : uRadios) CheckDlgButton(uID, uID == uTicked ? BST_CHECKED : BST_UNCHECKED);
	m_cbMinutes.EnableWindow(uTicked == IDC_INSURE_OPTION_AFTER ? TRUE : FALSE);
	if (uTicked == IDC_INSURE_OPTION_AFTER)
	{
		WCHAR szMinutes[16] = {};
		// 15 of 16 characters leave the zeroed last one as terminator; the longest value,
		// -2147483648, needs 11.
		_snwprintf(szMinutes, 15, L"%ld", static_cast<long>(lMinutes));
		m_cbMinutes.SetWindowText(szMinutes);
	}
}

HBRUSH CDlgInsureOption::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
	HBRUSH hBrush = insure_page::PageCtlColor(pDC, pWnd, nCtlColor);
	return hBrush != NULL ? hBrush : CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CDlgInsureOption::OnEraseBkgnd(CDC* pDC)
{
	return insure_page::PaintOffScreen(this, pDC,
		[this](CDC* pBufferDC, INT nWidth, INT nHeight) { DrawOptionView(pBufferDC, nWidth, nHeight); });
}

VOID CDlgInsureOption::DrawOptionView(CDC* pDC, INT nWidth, INT nHeight)
{
	insure_page::DrawPageFrame(pDC, this, nWidth, nHeight);
	CPen Pen(PS_SOLID, 1, insure_page::FRAME_COLOR);
	CPen* pOldPen = pDC->SelectObject(&Pen);
	CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
	// Encloses the radios at y 58, 85 and 112; the no-ask box at y 26 starts above the top edge at
	// 33.
	pDC->Rectangle(8, 33, nWidth - 8, 145);
	pDC->SelectObject(pOldBrush);
	pDC->SelectObject(pOldPen);
}
