// The voucher of one transfer: a white card with the giver, the receiver, the amount in digits
// and in capital numerals, the time and the record number. Its OK button copies the dialog's
// picture from the screen to the clipboard and closes it.
#include "DlgInsureDetail.h"
#include "DlgInsurePage.h"
#include "CommonsModule.h"
#include <PngImage.h>

namespace {

// Lays out and draws a transfer voucher at a fixed size and hands its picture to the clipboard.
// The caller passes the record with SetTransferRecord before DoModal; OnInitDialog sizes the
// window and places the button, and OnDrawClientArea formats the stored record anew at each paint.
// OnOK copies the picture and then ends the dialog. Positions are offsets from the skin's client
// insets, so the drawing and the button move together when the skin changes.
const COLORREF CARD_TEXT_COLOR = RGB(102, 102, 102);
const INT VOUCHER_WIDTH = 398;
const INT VOUCHER_HEIGHT = 250;
const INT LABEL_HEIGHT = 12;
const INT SEAL_MARGIN = 18;
const UINT LABEL_FORMAT = DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX;
const UINT VALUE_FORMAT = DT_LEFT | DT_SINGLELINE | DT_NOPREFIX;
// Attempts to open the clipboard while another program holds it.
const INT CLIPBOARD_ATTEMPTS = 10;

} // namespace

BEGIN_MESSAGE_MAP(CDlgInsureDetail, CSkinDialog)
	ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDlgInsureDetail::CDlgInsureDetail(CWnd* pParentWnd)
	: CSkinDialog(IDD_INSURE_DETAIL, pParentWnd), m_TransferRecord(), m_hResourceBefore(NULL)
{
}

CDlgInsureDetail::~CDlgInsureDetail()
{
}

VOID CDlgInsureDetail::SetTransferRecord(const CMD_GP_UserTransferRecordResult& TransferRecord)
{
	m_TransferRecord = TransferRecord;
}

INT_PTR CDlgInsureDetail::DoModal()
{
	// The template is this library's, whatever module calls; the initialisation gives the
	// caller's resource handle back, so that the program's own resources are found while the
	// voucher is open.
	m_hResourceBefore = AfxGetResourceHandle();
	AfxSetResourceHandle(CommonsModule());
	const INT_PTR nResult = CSkinDialog::DoModal();
	// A handle still stored here means that OnInitDialog did not run, so the restoring is done
	// now; otherwise it has already been done and the member is NULL.
	if (m_hResourceBefore != NULL) AfxSetResourceHandle(m_hResourceBefore);
	m_hResourceBefore = NULL;
	return nResult;
}

BOOL CDlgInsureDetail::OnInitDialog()
{
	CSkinDialog::OnInitDialog();
	if (m_hResourceBefore != NULL) AfxSetResourceHandle(m_hResourceBefore);
	m_hResourceBefore = NULL;
	SetWindowText(L"赠送详情");

	m_btOK.SubclassDlgItem(IDOK, this);
	m_btOK.SetWindowText(L"");
	// The module is named explicitly because the resource handle already belongs to the caller
	// again.
	m_btOK.SetButtonImage(IDB_INSURE_DETAIL_OK, CommonsModule(), true, false);

	// The size is set before centring, which works from the window's current size.
	SetWindowPos(NULL, 0, 0, VOUCHER_WIDTH, VOUCHER_HEIGHT, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
	CenterWindow();
	const tagEncircleInfo& Insets = m_SkinAttribute.m_EncircleInfoClient;
	m_btOK.SetWindowPos(NULL, Insets.nLBorder + 157, Insets.nTBorder + 174, 0, 0,
		SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
	return FALSE;
}

VOID CDlgInsureDetail::OnDrawClientArea(CDC* pDC, INT nWidth, INT nHeight)
{
	const tagEncircleInfo& Insets = m_SkinAttribute.m_EncircleInfoClient;
	const INT L = Insets.nLBorder, T = Insets.nTBorder, R = Insets.nRBorder, B = Insets.nBBorder;

	// The card.
	{
		CPen Pen(PS_SOLID, 1, insure_page::FRAME_COLOR);
		CBrush Brush(RGB(255, 255, 255));
		CPen* pOldPen = pDC->SelectObject(&Pen);
		CBrush* pOldBrush = pDC->SelectObject(&Brush);
		pDC->RoundRect(L + 10, T + 10, nWidth - R - 10, nHeight - B - 10, 8, 8);
		// The old objects go back before the block ends, because a pen or brush still selected in
		// a device context must not be destroyed.
		pDC->SelectObject(pOldBrush);
		pDC->SelectObject(pOldPen);
	}

	CFont* pOldFont = pDC->SelectObject(insure_page::SkinFont());
	pDC->SetBkMode(TRANSPARENT);
	pDC->SetTextColor(CARD_TEXT_COLOR);

	const CMD_GP_UserTransferRecordResult& Record = m_TransferRecord;
	// _snwprintf writes no terminator when the text fills its limit. Zeroed buffers and limits one
	// below their size keep the last unit 0.
	WCHAR szSourceID[16] = {}, szTargetID[16] = {}, szAmount[32] = {}, szCapital[128] = {};
	WCHAR szTime[64] = {}, szRecordID[16] = {};
	_snwprintf(szSourceID, 15, L"%d", static_cast<int>(Record.dwGiverGameID));
	_snwprintf(szTargetID, 15, L"%d", static_cast<int>(Record.dwReceiverGameID));
	_snwprintf(szAmount, 31, L"%I64d", static_cast<long long>(Record.lAmount));
	m_DlgInsureItem.FormatCapitalAmount(Record.lAmount, szCapital, _countof(szCapital));
	const SYSTEMTIME& Time = Record.Time;
	// Two digits are a minimum, so the year keeps all four: 2024, 3, 7 gives 2024-03-07.
	_snwprintf(szTime, 63, L"%02d-%02d-%02d %02d:%02d:%02d", Time.wYear, Time.wMonth, Time.wDay, Time.wHour,
		Time.wMinute, Time.wSecond);
	_snwprintf(szRecordID, 15, L"%d", static_cast<int>(Record.dwRecordNumber));

	struct { INT y; LPCTSTR pszLabel; CString strValue; } Rows[] = {
		{ 35, L"赠送人昵称：", insure_page::FieldText(Record.szGiverNickName, _countof(Record.szGiverNickName)) },
		{ 55, L"赠送人ID：", szSourceID },
		{ 75, L"接收人昵称：", insure_page::FieldText(Record.szReceiverNickName, _countof(Record.szReceiverNickName)) },
		{ 95, L"接收人ID：", szTargetID },
		{ 115, L"赠送欢乐豆：", szAmount },
		{ 135, L"大写：", szCapital },
		{ 155, L"赠送日期：", szTime },
	};
	for (auto& Row : Rows)
	{
		// Labels end at L + 157 and values start at L + 160, which lines up the rows around a gap
		// of 3 pixels. Rows are 20 apart and 12 high: the first covers T + 35 to T + 47.
		CRect rcLabel(L + 10, T + Row.y, L + 157, T + Row.y + LABEL_HEIGHT);
		pDC->DrawText(CString(Row.pszLabel), &rcLabel, LABEL_FORMAT);
		CRect rcValue(L + 160, T + Row.y, nWidth - R - 12, T + Row.y + LABEL_HEIGHT);
		pDC->DrawText(Row.strValue, &rcValue, VALUE_FORMAT);
	}
	CRect rcNumberLabel(L + 10, T + 18, L + 320, T + 18 + LABEL_HEIGHT);
	pDC->DrawText(CString(L"编号："), &rcNumberLabel, LABEL_FORMAT);
	CRect rcNumber(L + 320, T + 18, nWidth - R - 12, T + 18 + LABEL_HEIGHT);
	pDC->DrawText(CString(szRecordID), &rcNumber, VALUE_FORMAT);

	CRect rcHint(L + 18, T + 174, L + 146, T + 186);
	pDC->DrawText(CString(L"提示：关闭后自动复制"), &rcHint, VALUE_FORMAT);
	CRect rcVoucher(L + 18, T + 190, L + 146, T + 202);
	pDC->DrawText(CString(L"赠送凭证"), &rcVoucher, VALUE_FORMAT);

	CPngImage ImageSeal;
	// The seal hangs on the bottom right corner by its own size: with a right inset of 0, a
	// picture 80 wide starts at 398 - 18 - 80 = 300. If it cannot be loaded, the voucher is drawn
	// without it.
	if (ImageSeal.LoadImage(CommonsModule(), L"BK_INSURE_DETAIL"))
	{
		ImageSeal.DrawImage(pDC, nWidth - R - SEAL_MARGIN - ImageSeal.GetWidth(),
			nHeight - B - SEAL_MARGIN - ImageSeal.GetHeight());
	}
	pDC->SelectObject(pOldFont);
}

VOID CDlgInsureDetail::OnOK()
{
	CRect rcWindow;
	GetWindowRect(&rcWindow);
	// This must come before EndDialog, since the pixels are read from the screen while the window
	// is still shown. The result is not used: the voucher closes even when the copy fails.
	CopyScreenToClipboard(GetSafeHwnd(), rcWindow);
	EndDialog(IDOK);
}

bool CDlgInsureDetail::CopyScreenToClipboard(HWND hWndOwner, const RECT& rcWindow)
{
	CRect rcScreen(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
	CRect rcCopy;
	// Only the part on the primary screen is copied: a window starting at -50 with width 398 gives
	// a picture 348 wide. Nothing visible there means failure before any resource is taken.
	if (!rcCopy.IntersectRect(&rcWindow, &rcScreen)) return false;

	HDC hScreenDC = ::GetDC(NULL);
	if (hScreenDC == NULL) return false;
	HDC hMemoryDC = ::CreateCompatibleDC(hScreenDC);
	HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreenDC, rcCopy.Width(), rcCopy.Height());
	bool bCopied = false;
	if (hMemoryDC != NULL && hBitmap != NULL)
	{
		// The bitmap must be out of the device context again before the clipboard receives it, so
		// the old one is selected back right after the copy.
		HGDIOBJ hOldBitmap = ::SelectObject(hMemoryDC, hBitmap);
		bCopied = ::BitBlt(hMemoryDC, 0, 0, rcCopy.Width(), rcCopy.Height(), hScreenDC, rcCopy.left,
			rcCopy.top, SRCCOPY) != FALSE;
		::SelectObject(hMemoryDC, hOldBitmap);
	}
	if (hMemoryDC != NULL) ::DeleteDC(hMemoryDC);
	::ReleaseDC(NULL, hScreenDC);

	bool bPlaced = false;
	if (bCopied)
	{
		BOOL bOpen = FALSE;
		// Another program usually holds the clipboard only briefly; ten tries with 10 ms between
		// them block the dialog for about 100 ms at worst.
		for (INT i = 0; i < CLIPBOARD_ATTEMPTS && !bOpen; ++i)
		{
			bOpen = ::OpenClipboard(hWndOwner);
			if (!bOpen) ::Sleep(10);
		}
		if (bOpen)
		{
			::EmptyClipboard();
			// The clipboard owns the bitmap once it has taken it.
			bPlaced = ::SetClipboardData(CF_BITMAP, hBitmap) != NULL;
			::CloseClipboard();
		}
	}
	// Ownership ends in one of two ways: the clipboard took the bitmap and will free it, or it was
	// not placed for whatever reason and is deleted here.
	if (!bPlaced && hBitmap != NULL) ::DeleteObject(hBitmap);
	return bPlaced;
}

HBRUSH CDlgInsureDetail::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
	HBRUSH hBrush = insure_page::PageCtlColor(pDC, pWnd, nCtlColor);
	// NULL from the page helper means that it has no brush for this control, and the skin dialog
	// then decides.
	return hBrush != NULL ? hBrush : CSkinDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}
