// The bank's transfer page.
#include "DlgInsureTransfer.h"
#include "DlgInsureMain.h"
#include "CommonsModule.h"
#include "InsurePage.h"
#include <cstdio>
#include <cwctype>

namespace {

// The largest game ID.
const ULONGLONG GAME_ID_LARGEST = 0xFFFFFFFFULL;

// A game ID is all digits and fits its 32 bits.
bool IsGameID(LPCWSTR pszTarget)
{
	// The running value is checked after each digit, so it is at most 0xFFFFFFFF before the next
	// multiplication and cannot overflow 64 bits however long the text is. "4294967295" passes and
	// "4294967296" is refused at its last digit. An empty text runs no loop and returns true, so
	// callers must refuse it themselves.
	ULONGLONG ullValue = 0;
	for (LPCWSTR p = pszTarget; *p != 0; ++p)
	{
		if (*p < L'0' || *p > L'9') return false;
		ullValue = ullValue * 10 + static_cast<ULONGLONG>(*p - L'0');
		if (ullValue > GAME_ID_LARGEST) return false;
	}
	return true;
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgInsureTransfer, CDialog)
	ON_WM_CTLCOLOR()
	ON_WM_ERASEBKGND()
	ON_EN_CHANGE(IDC_INSURE_AMOUNT, &CDlgInsureTransfer::OnEnChangeScore)
	ON_BN_CLICKED(IDC_INSURE_TRANSFER, &CDlgInsureTransfer::OnBnClickedTransferScore)
	ON_CBN_SELCHANGE(IDC_INSURE_TARGET_KIND, &CDlgInsureTransfer::OnCbnSelchangeTargetKind)
	ON_BN_CLICKED(IDC_INSURE_REFRESH, &CDlgInsureTransfer::OnBnClickedRefresh)
END_MESSAGE_MAP()

CDlgInsureTransfer::CDlgInsureTransfer()
	: CDialog(IDD_INSURE_TRANSFER), m_cbEditGuard(0), m_pDlgInsureMain(NULL), m_pUserInsureInfo(NULL)
{
}

CDlgInsureTransfer::~CDlgInsureTransfer()
{
}

VOID CDlgInsureTransfer::SetInsureHost(CDlgInsureMain* pDlgInsureMain, tagInsureSummary* pUserInsureInfo)
{
	// Both pointers are only kept here, not owned. Until both are set the transfer button does
	// nothing, and the page shows a balance of 0 while the summary is missing.
	m_pDlgInsureMain = pDlgInsureMain;
	m_pUserInsureInfo = pUserInsureInfo;
}

VOID CDlgInsureTransfer::DoDataExchange(CDataExchange* pDX)
{
	CDialog::DoDataExchange(pDX);
	DDX_Control(pDX, IDC_INSURE_AMOUNT, m_edScore);
	DDX_Control(pDX, IDC_INSURE_TARGET, m_edTarget);
	DDX_Control(pDX, IDC_INSURE_TRANSFER, m_btTransfer);
	DDX_Control(pDX, IDC_INSURE_REFRESH, m_btRefresh);
	DDX_Control(pDX, IDC_INSURE_TARGET_KIND, m_cbTargetKind);
}

BOOL CDlgInsureTransfer::OnInitDialog()
{
	// The base call runs DoDataExchange, which binds the control members to their windows.
	// Everything below that touches a control relies on it having run.
	CDialog::OnInitDialog();
	SetWindowText(L"欢乐豆赠送");
	m_SkinDPI.Attach(CommonsModule(), GetSafeHwnd(), IDD_INSURE_TRANSFER);
	CSkinDialog::SetWndFont(this, NULL);
	m_edScore.LimitText(INSURE_AMOUNT_CHARS);
	m_edTarget.LimitText(INSURE_TARGET_CHARS);
	m_cbTargetKind.SetWindowPos(NULL, 100, 54, 160, 20, SWP_NOZORDER | SWP_NOACTIVATE);
	m_edTarget.SetWindowPos(NULL, 100, 83, 160, 20, SWP_NOZORDER | SWP_NOACTIVATE);
	m_edScore.SetWindowPos(NULL, 100, 112, 160, 20, SWP_NOZORDER | SWP_NOACTIVATE);
	m_btTransfer.SetWindowPos(NULL, 127, 150, 62, 23, SWP_NOZORDER | SWP_NOACTIVATE);
	m_btRefresh.SetWindowPos(NULL, 198, 150, 62, 23, SWP_NOZORDER | SWP_NOACTIVATE);
	// The index comes from AddString because a sorted combo box may place an item elsewhere than
	// at its end. The kind travels as item data, so no other method depends on the order of the
	// items.
	const int nByName = m_cbTargetKind.AddString(L"用户名");
	m_cbTargetKind.SetItemData(nByName, INSURE_TARGET_BY_NAME);
	const int nByID = m_cbTargetKind.AddString(L"用户ID");
	m_cbTargetKind.SetItemData(nByID, INSURE_TARGET_BY_ID);
	m_cbTargetKind.SetCurSel(nByID);
	return TRUE;
}

VOID CDlgInsureTransfer::ResetControl(bool bEmptyText)
{
	// Only the clearing is optional. The controls are enabled again in either case, which makes
	// this the counterpart of EnableControl(FALSE).
	if (bEmptyText)
	{
		m_edTarget.SetWindowText(L"");
		m_edScore.SetWindowText(L"");
	}
	EnableControl(TRUE);
}

VOID CDlgInsureTransfer::EnableControl(BOOL bEnable)
{
	m_cbTargetKind.EnableWindow(bEnable);
	m_edTarget.EnableWindow(bEnable);
	m_edScore.EnableWindow(bEnable);
	m_btTransfer.EnableWindow(bEnable);
	m_btRefresh.EnableWindow(bEnable);
}

BYTE CDlgInsureTransfer::GetTargetKind()
{
	const int nItem = m_cbTargetKind.GetCurSel();
	// Without a selection the page counts as set to user name, and so does item data other than
	// the ID kind.
	if (nItem == CB_ERR) return INSURE_TARGET_BY_NAME;
	return m_cbTargetKind.GetItemData(nItem) == INSURE_TARGET_BY_ID ? INSURE_TARGET_BY_ID : INSURE_TARGET_BY_NAME;
}

VOID CDlgInsureTransfer::SetTransferTarget(BYTE cbTargetKind, LPCWSTR pszTarget)
{
	// A kind that matches no item leaves the selection as it was. SetCurSel sends no
	// CBN_SELCHANGE, so the redraw at the end is what brings the painted label in line with the
	// new kind.
	for (int i = 0; i < m_cbTargetKind.GetCount(); ++i)
	{
		if (m_cbTargetKind.GetItemData(i) == cbTargetKind)
		{
			m_cbTargetKind.SetCurSel(i);
			break;
		}
	}
	m_edTarget.SetWindowText(pszTarget != NULL ? pszTarget : L"");
	m_edScore.SetFocus();
	RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

VOID CDlgInsureTransfer::OnOK()
{
	// Enter starts the transfer. The base OnOK is not called, as it would end the dialog.
	OnBnClickedTransferScore();
}

VOID CDlgInsureTransfer::OnCancel()
{
}

VOID CDlgInsureTransfer::Refuse(LPCWSTR pszMessage, CWnd* pFocus)
{
	// The focus moves only after the message call has returned, so that it ends on the field to be
	// corrected. A NULL pFocus leaves it where it is.
	if (m_pDlgInsureMain != NULL) m_pDlgInsureMain->ShowInsureMessage(this, pszMessage, MB_ICONERROR, 30);
	if (pFocus != NULL) pFocus->SetFocus();
}

VOID CDlgInsureTransfer::OnBnClickedTransferScore()
{
	if (m_pUserInsureInfo == NULL || m_pDlgInsureMain == NULL) return;
	const SCORE lBankScore = m_pUserInsureInfo->lBankScore;
	const SCORE lMinimum = m_pUserInsureInfo->lTransferMinimum;
	WCHAR szMessage[INSURE_AMOUNT_TEXT] = {};
	// With a balance below the minimum no amount could pass the checks further down, so this is
	// refused before the fields are read and without pointing at one of them.
	if (lBankScore < lMinimum)
	{
		swprintf(szMessage, INSURE_AMOUNT_TEXT, L"您保险柜游戏币的数目余额不足最低转账条件 %I64d，无法进行转账操作！", lMinimum);
		Refuse(szMessage, NULL);
		return;
	}

	// The amount is read here but judged after the target, so a wrong target is reported first
	// when both are wrong.
	const SCORE lAmount = m_DlgInsureItem.ParseAmountText(&m_edScore);
	// The target without the blanks around it, at most the edit's length.
	WCHAR szText[64] = {};
	::GetWindowTextW(m_edTarget.GetSafeHwnd(), szText, 64);
	LPWSTR pszTarget = szText;
	while (*pszTarget != 0 && iswspace(*pszTarget)) ++pszTarget;
	// For " bob " the pointer has moved past the first blank and the length is 4; the loop below
	// cuts the last blank and leaves "bob".
	size_t nLength = wcslen(pszTarget);
	while (nLength > 0 && iswspace(pszTarget[nLength - 1])) pszTarget[--nLength] = 0;
	if (nLength > INSURE_TARGET_CHARS) pszTarget[INSURE_TARGET_CHARS] = 0;

	const BYTE cbKind = GetTargetKind();
	// This must come before the ID check, since IsGameID accepts an empty text.
	if (pszTarget[0] == 0)
	{
		Refuse(cbKind == INSURE_TARGET_BY_ID ? L"请输入要赠送的玩家ID！" : L"请输入要赠送的用户名！", &m_edTarget);
		return;
	}
	if (cbKind == INSURE_TARGET_BY_ID && !IsGameID(pszTarget))
	{
		Refuse(L"请输入正确的玩家ID！", &m_edTarget);
		return;
	}
	if (lAmount <= 0)
	{
		Refuse(L"赠送的游戏币数量不能为空，请重新输入游戏币数量！", &m_edScore);
		return;
	}
	// With a balance of 5000 and a minimum of 2000, an amount of 6000 stops here and 1500 stops at
	// the next check, while 2000 and 5000 themselves go through.
	if (lAmount > lBankScore)
	{
		Refuse(L"您保险柜游戏币的数目余额不足，请重新输入游戏币数量！", &m_edScore);
		return;
	}
	if (lAmount < lMinimum)
	{
		swprintf(szMessage, INSURE_AMOUNT_TEXT, L"从保险柜转账的游戏币数目不能少于 %I64d，无法进行转账操作！", lMinimum);
		Refuse(szMessage, &m_edScore);
		return;
	}
	// The first argument is 1 for a user name and 0 for an ID. The target text lies in this
	// method's own buffer, so the pointer is valid only until the method returns.
	m_pDlgInsureMain->PerformTransferScore(cbKind == INSURE_TARGET_BY_NAME ? 1 : 0, pszTarget, lAmount);
}

void CDlgInsureTransfer::OnBnClickedRefresh()
{
	if (m_pDlgInsureMain != NULL) m_pDlgInsureMain->QueryUserInsureInfo();
}

void CDlgInsureTransfer::OnCbnSelchangeTargetKind()
{
	// The label before the target field is painted by OnEraseBkgnd from the current kind, so a new
	// selection needs the background erased again.
	RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CDlgInsureTransfer::OnEnChangeScore()
{
	// Rewriting the edit's text can raise EN_CHANGE again; the guard turns that nested call into a
	// no-op instead of a recursion.
	if (m_cbEditGuard != 0) return;
	m_cbEditGuard = 1;
	InsureRewriteAmount(m_edScore, m_DlgInsureItem, m_pUserInsureInfo != NULL ? m_pUserInsureInfo->lBankScore : 0);
	m_cbEditGuard = 0;
}

HBRUSH CDlgInsureTransfer::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
	// A NULL brush means the shared page colouring has no answer for this control, and the
	// dialog's default is used.
	HBRUSH hBrush = InsureCtlColor(pDC, nCtlColor);
	return hBrush != NULL ? hBrush : CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CDlgInsureTransfer::OnEraseBkgnd(CDC* pDC)
{
	CInsurePagePaint Paint(this, pDC, L"欢乐豆赠送");
	Paint.Text(L"保管箱欢乐豆：", 10, 28, 97, 40, DT_RIGHT);
	Paint.Text(L"对方身份标识：", 10, 58, 97, 70, DT_RIGHT);
	// The label follows the selected kind at the time of painting, which is why each change of
	// kind has to force a redraw.
	Paint.Text(GetTargetKind() == INSURE_TARGET_BY_ID ? L"用户ID：" : L"用户名：", 10, 87, 97, 99, DT_RIGHT);
	Paint.Text(L"赠送欢乐豆：", 10, 116, 97, 128, DT_RIGHT);
	WCHAR szAmount[INSURE_AMOUNT_TEXT] = {};
	m_DlgInsureItem.FormatGroupedAmount(m_pUserInsureInfo != NULL ? m_pUserInsureInfo->lBankScore : 0,
		INSURE_AMOUNT_GROUP, szAmount, INSURE_AMOUNT_TEXT);
	Paint.Text(szAmount, 101, 28, 261, 40, DT_RIGHT);
	Paint.TextAt(L"提示：刷新可以获取最新欢乐豆数量。", 15, 189);
	return TRUE;
}
