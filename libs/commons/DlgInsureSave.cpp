// The bank's deposit and withdraw page.
#include "DlgInsureSave.h"
#include "DlgInsureMain.h"
#include "CommonsModule.h"
#include "InsurePage.h"

// Takes an amount from the user and hands it to the bank window as a deposit or a withdrawal. Each
// change of the edit box rewrites the text, grouped and capped, and the two buttons parse it again
// and check it against the balance it would come from. The carried balance is a member of the
// page, while the bank balance is read through a pointer to the host's summary. SetInsureHost has
// to supply that pointer and the host before requests can go out; until then the bank balance
// counts as zero.
BEGIN_MESSAGE_MAP(CDlgInsureSave, CDialog)
	ON_WM_CTLCOLOR()
	ON_WM_ERASEBKGND()
	ON_EN_CHANGE(IDC_INSURE_AMOUNT, &CDlgInsureSave::OnEnChangeScore)
	ON_BN_CLICKED(IDC_INSURE_SAVE, &CDlgInsureSave::OnBnClickedSaveScore)
	ON_BN_CLICKED(IDC_INSURE_TAKE, &CDlgInsureSave::OnBnClickedTakeScore)
	ON_BN_CLICKED(IDC_INSURE_REFRESH, &CDlgInsureSave::OnBnClickedRefresh)
	ON_CBN_SELCHANGE(IDC_INSURE_SAVE_KIND, &CDlgInsureSave::OnBnClickedRefresh)
END_MESSAGE_MAP()

CDlgInsureSave::CDlgInsureSave()
	: CDialog(IDD_INSURE_SAVE), m_cbEditGuard(0), m_pDlgInsureMain(NULL), m_pUserInsureInfo(NULL),
	  m_lCarriedScore(0)
{
}

CDlgInsureSave::~CDlgInsureSave()
{
}

// Keeps the pointers, not a copy of the summary, so both objects must outlive their use here, and
// a changed bank balance is seen at the next read or repaint.
VOID CDlgInsureSave::SetInsureHost(CDlgInsureMain* pDlgInsureMain, tagInsureSummary* pUserInsureInfo)
{
	m_pDlgInsureMain = pDlgInsureMain;
	m_pUserInsureInfo = pUserInsureInfo;
}

// Runs within CDialog::OnInitDialog, so the control members have windows once that call returns.
VOID CDlgInsureSave::DoDataExchange(CDataExchange* pDX)
{
	CDialog::DoDataExchange(pDX);
	DDX_Control(pDX, IDC_INSURE_AMOUNT, m_edScore);
	DDX_Control(pDX, IDC_INSURE_TAKE, m_btTakeScore);
	DDX_Control(pDX, IDC_INSURE_SAVE, m_btSaveScore);
	DDX_Control(pDX, IDC_INSURE_REFRESH, m_btRefresh);
	DDX_Control(pDX, IDC_INSURE_SAVE_KIND, m_cbSaveKind);
}

BOOL CDlgInsureSave::OnInitDialog()
{
	CDialog::OnInitDialog();
	SetWindowText(L"游戏存取");
	m_SkinDPI.Attach(CommonsModule(), GetSafeHwnd(), IDD_INSURE_SAVE);
	CSkinDialog::SetWndFont(this, NULL);
	// Limits what the user can type; text set by the program is not held to it.
	m_edScore.LimitText(INSURE_AMOUNT_CHARS);
	m_btSaveScore.SetWindowPos(NULL, 120, 182, 62, 23, SWP_NOZORDER | SWP_NOACTIVATE);
	m_btTakeScore.SetWindowPos(NULL, 191, 182, 62, 23, SWP_NOZORDER | SWP_NOACTIVATE);
	m_btRefresh.SetWindowPos(NULL, 263, 182, 62, 23, SWP_NOZORDER | SWP_NOACTIVATE);
	m_edScore.SetWindowPos(NULL, 178, 148, 146, 20, SWP_NOZORDER | SWP_NOACTIVATE);
	// The hidden kind list stays attached, and a change of its selection runs the same handler as
	// the refresh button.
	m_cbSaveKind.ShowWindow(SW_HIDE);
	return TRUE;
}

VOID CDlgInsureSave::ResetControl()
{
	m_edScore.SetWindowText(L"");
	EnableControl(TRUE);
}

VOID CDlgInsureSave::EnableControl(BOOL bEnable)
{
	m_edScore.EnableWindow(bEnable);
	m_btTakeScore.EnableWindow(bEnable);
	m_btSaveScore.EnableWindow(bEnable);
	m_btRefresh.EnableWindow(bEnable);
}

// Empty so that Enter does not close the page through EndDialog.
VOID CDlgInsureSave::OnOK()
{
}

// Does the same for Escape.
VOID CDlgInsureSave::OnCancel()
{
}

// Moves the focus back to the amount after the message, ready for a new entry; without a host only
// the focus moves.
VOID CDlgInsureSave::RefuseAmount(LPCWSTR pszMessage)
{
	if (m_pDlgInsureMain != NULL) m_pDlgInsureMain->ShowInsureMessage(this, pszMessage, MB_ICONERROR, 30);
	m_edScore.SetFocus();
}

VOID CDlgInsureSave::OnBnClickedSaveScore()
{
	const SCORE lAmount = m_DlgInsureItem.ParseAmountText(&m_edScore);
	if (lAmount <= 0)
	{
		RefuseAmount(L"存入的游戏币数量不能为空，请重新输入游戏币数量！");
		return;
	}
	// Needed although the edit box is capped, because that cap is the larger of the two balances.
	// The full balance is allowed: with 500 carried, 500 passes and 501 is refused.
	if (lAmount > m_lCarriedScore)
	{
		RefuseAmount(L"您所携带游戏币的数目余额不足，请重新输入游戏币数量！");
		return;
	}
	if (m_pDlgInsureMain != NULL) m_pDlgInsureMain->PerformSaveScore(0, lAmount);
}

VOID CDlgInsureSave::OnBnClickedTakeScore()
{
	const SCORE lAmount = m_DlgInsureItem.ParseAmountText(&m_edScore);
	if (lAmount <= 0)
	{
		RefuseAmount(L"取出的游戏币数量不能为空，请重新输入游戏币数量！");
		return;
	}
	// Read at the click, not kept from earlier. With no summary it is 0, so any positive amount is
	// refused.
	const SCORE lBankScore = m_pUserInsureInfo != NULL ? m_pUserInsureInfo->lBankScore : 0;
	if (lAmount > lBankScore)
	{
		RefuseAmount(L"您保险柜游戏币的数目余额不足，请重新输入游戏币数量！");
		return;
	}
	if (m_pDlgInsureMain != NULL) m_pDlgInsureMain->PerformTakeScore(0, lAmount);
}

void CDlgInsureSave::OnBnClickedRefresh()
{
	if (m_pDlgInsureMain != NULL) m_pDlgInsureMain->PerformQueryGameScore(0);
}

void CDlgInsureSave::OnEnChangeScore()
{
	// Rewriting the text raises this notification again before SetWindowText returns; the guard
	// stops that from recursing.
	if (m_cbEditGuard != 0) return;
	m_cbEditGuard = 1;
	const SCORE lBankScore = m_pUserInsureInfo != NULL ? m_pUserInsureInfo->lBankScore : 0;
	// One box serves both directions, so the larger balance is the cap: with 300 carried and 1000
	// banked, 5000 becomes 1000, which can be withdrawn but not deposited.
	const SCORE lCap = m_lCarriedScore > lBankScore ? m_lCarriedScore : lBankScore;
	InsureRewriteAmount(m_edScore, m_DlgInsureItem, lCap);
	m_cbEditGuard = 0;
}

HBRUSH CDlgInsureSave::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
	HBRUSH hBrush = InsureCtlColor(pDC, nCtlColor);
	return hBrush != NULL ? hBrush : CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CDlgInsureSave::OnEraseBkgnd(CDC* pDC)
{
	CInsurePagePaint Paint(this, pDC, L"游戏存取");
	const INT nWidth = Paint.Width();
	Paint.Frame(17, 30, nWidth - 17, 84);
	Paint.Text(L"存入：将携带的欢乐豆存入保管箱（所有游戏通用）", 29, 40, 324, 52, DT_LEFT);
	Paint.Text(L"取出：将保管箱的欢乐豆取出到携带余额", 29, 63, 324, 75, DT_LEFT);
	Paint.Text(L"保管箱欢乐豆：", 10, 101, 178, 114, DT_RIGHT);
	Paint.Text(L"携带欢乐豆：", 10, 125, 178, 137, DT_RIGHT);
	Paint.Text(L"欢乐豆数：", 10, 151, 178, 163, DT_RIGHT);

	WCHAR szAmount[INSURE_AMOUNT_TEXT] = {};
	const SCORE lBankScore = m_pUserInsureInfo != NULL ? m_pUserInsureInfo->lBankScore : 0;
	m_DlgInsureItem.FormatGroupedAmount(lBankScore, INSURE_AMOUNT_GROUP, szAmount, INSURE_AMOUNT_TEXT);
	Paint.Text(szAmount, 178, 101, 324, 113, DT_RIGHT);
	// Reuses the buffer, which is possible because the bank balance has already been drawn.
	m_DlgInsureItem.FormatGroupedAmount(m_lCarriedScore, INSURE_AMOUNT_GROUP, szAmount, INSURE_AMOUNT_TEXT);
	Paint.Text(szAmount, 178, 125, 324, 137, DT_RIGHT);
	Paint.TextAt(L"提示：刷新可以获取最新欢乐豆数量。", 33, 224);
	return TRUE;
}

// Replaces the text of the edit box by its parsed amount, capped and grouped. The caller must
// block the change notification this causes.
VOID InsureRewriteAmount(CEdit& Edit, CDlgInsureItem& Item, SCORE lCap)
{
	SCORE lAmount = Item.ParseAmountText(&Edit);
	if (lAmount > lCap) lAmount = lCap;
	WCHAR szAmount[INSURE_AMOUNT_TEXT] = {};
	// Zero or less leaves the text empty, so the user can clear the box; with a cap of 0 whatever
	// is typed disappears.
	if (lAmount > 0) Item.FormatGroupedAmount(lAmount, INSURE_AMOUNT_GROUP, szAmount, INSURE_AMOUNT_TEXT);
	Edit.SetWindowText(szAmount);
	const int nLength = Edit.GetWindowTextLength();
	// Setting the text moves the caret to the front, so it is put at the end, also after an edit
	// in the middle.
	Edit.SendMessage(EM_SETSEL, nLength, nLength);
	Edit.SendMessage(EM_SCROLLCARET, 0, 0);
}
