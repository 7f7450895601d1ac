// The bank window's page of transfer records: the day list and query, six rows per page drawn
// off screen over the list's picture, the page buttons and the two links beside each row.
#include "DlgInsureRecord.h"
#include "DlgInsureDetail.h"
#include "DlgInsureMain.h"
#include "DlgInsurePage.h"
#include "CommonsModule.h"
#include <GlobalUserInfo.h>
#include <PngImage.h>
#include <time.h>

namespace {

const COLORREF LINK_BACK_COLOR = RGB(227, 245, 255);
const COLORREF LINK_HOVER_COLOR = RGB(255, 0, 0);
const COLORREF LINK_NORMAL_COLOR = RGB(78, 142, 181);
const COLORREF ROW_TEXT_COLOR = RGB(52, 63, 69);

// Links and row text use the same ROW_STEP, so a link stays beside its row: row 2 has its text at
// 71 + 52 = 123 and its links at 78 + 52 = 130. The first link ends at 298 + 26 = 324, just short
// of the second at 325.
const INT LINK_WIDTH = 26;
const INT LINK_HEIGHT = 16;
const INT LINK_GIVE_X = 298;
const INT LINK_DETAIL_X = 325;
const INT LINK_TOP = 78;
const INT ROW_TOP = 71;
const INT ROW_STEP = 26;
// Two more than ROW_STEP, so neighbouring text boxes overlap by two pixels; the text is centred in
// its box.
const INT ROW_HEIGHT = 28;

// The cells of a row: nickname, kind, amount, time.
const INT CELL_LEFT[4] = { 9, 89, 122, 214 };
// The last cell must end before LINK_GIVE_X, because the links are child windows lying over the
// page.
const INT CELL_RIGHT[4] = { 88, 121, 213, 291 };

// DT_VCENTER works only together with DT_SINGLELINE. DT_NOPREFIX keeps an ampersand in a nickname
// from turning into an underline.
const UINT CELL_FORMAT = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

const INT DAY_SECONDS = 86400;
const INT DAY_ENTRIES = 7;

// The pages that n records need: at least one.
INT PageCountOf(INT_PTR nRecords, INT nRows)
{
	// An empty list still counts as one page, so the page text reads 1/1; the test on nRows also
	// keeps the division below from dividing by zero.
	if (nRecords <= 0 || nRows <= 0) return 1;
	// Rounds up: 13 records at 6 rows give 18 / 6 = 3 pages, while 12 give 17 / 6 = 2.
	return static_cast<INT>((nRecords + nRows - 1) / nRows);
}

// The local time of a time value; false when it cannot be converted.
bool LocalTimeOf(__time64_t tTime, struct tm& LocalTime)
{
	// The result points to a buffer of the runtime that later time calls reuse, so it is copied
	// out at once.
	const struct tm* pTime = _localtime64(&tTime);
	if (pTime == NULL) return false;
	LocalTime = *pTime;
	return true;
}

} // namespace

// Clicks on the row links are not mapped here: OnCommand picks them out by id range before the map
// is searched.
BEGIN_MESSAGE_MAP(CDlgInsureRecord, CDialog)
	ON_WM_CTLCOLOR()
	ON_WM_ERASEBKGND()
	ON_BN_CLICKED(IDC_INSURE_RECORD_QUERY, &CDlgInsureRecord::OnBnClickedQuery)
	ON_BN_CLICKED(IDC_INSURE_RECORD_FIRST, &CDlgInsureRecord::OnBnClickedFirst)
	ON_BN_CLICKED(IDC_INSURE_RECORD_PREVIOUS, &CDlgInsureRecord::OnBnClickedPrevious)
	ON_BN_CLICKED(IDC_INSURE_RECORD_NEXT, &CDlgInsureRecord::OnBnClickedNext)
	ON_BN_CLICKED(IDC_INSURE_RECORD_LAST, &CDlgInsureRecord::OnBnClickedLast)
END_MESSAGE_MAP()

CDlgInsureRecord::CDlgInsureRecord()
	: CDialog(IDD_INSURE_RECORD), m_pDlgInsureMain(NULL), m_pUserInsureInfo(NULL),
	  m_cbListComplete(0), m_nCurrentPage(1), m_nPageCount(1), m_nPageRows(INSURE_RECORD_PAGE_ROWS)
{
}

CDlgInsureRecord::~CDlgInsureRecord()
{
}

BOOL CDlgInsureRecord::OnInitDialog()
{
	CDialog::OnInitDialog();
	SetWindowText(L"赠送日志");

	// The members are tied to the template's controls first; the positions, images and list items
	// set below need their windows.
	m_cbDayList.SubclassDlgItem(IDC_INSURE_RECORD_DAY, this);
	m_btQuery.SubclassDlgItem(IDC_INSURE_RECORD_QUERY, this);
	m_btFirstPage.SubclassDlgItem(IDC_INSURE_RECORD_FIRST, this);
	m_btLastPage.SubclassDlgItem(IDC_INSURE_RECORD_LAST, this);
	m_btPreviousPage.SubclassDlgItem(IDC_INSURE_RECORD_PREVIOUS, this);
	m_btNextPage.SubclassDlgItem(IDC_INSURE_RECORD_NEXT, this);

	// The links: hidden until a page shows their row.
	for (INT i = 0; i < m_nPageRows; ++i)
	{
		const INT y = LINK_TOP + ROW_STEP * i;
		CSkinHyperLink* pLinks[2] = { &m_lnGiveAgain[i], &m_lnDetail[i] };
		const INT nLeft[2] = { LINK_GIVE_X, LINK_DETAIL_X };
		// The ids run on from a base by row, which lets OnCommand get the row back by subtraction.
		const UINT uID[2] = { static_cast<UINT>(IDC_INSURE_RECORD_GIVE + i),
			static_cast<UINT>(IDC_INSURE_RECORD_DETAIL + i) };
		LPCTSTR pszText[2] = { L"赠送", L"详情" };
		for (INT k = 0; k < 2; ++k)
		{
			CRect rcLink(nLeft[k], y, nLeft[k] + LINK_WIDTH, y + LINK_HEIGHT);
			// Without WS_VISIBLE the link starts hidden. SS_NOTIFY makes a static control report
			// clicks, which OnCommand waits for.
			pLinks[k]->Create(pszText[k], WS_CHILD | SS_NOTIFY, rcLink, this, uID[k]);
			pLinks[k]->SetAutoRectify(false);
			// Sets the fixed 26 by 16 rectangle again, whatever size the link has after its
			// creation.
			pLinks[k]->MoveWindow(&rcLink, FALSE);
			pLinks[k]->SetUnderLine(true);
			pLinks[k]->SetBackGroundColor(LINK_BACK_COLOR);
			pLinks[k]->SetHyperLinkTextColor(LINK_HOVER_COLOR, LINK_NORMAL_COLOR, LINK_NORMAL_COLOR);
		}
	}

	m_btQuery.SetWindowPos(NULL, 292, 18, 62, 23, SWP_NOZORDER | SWP_NOACTIVATE);
	m_cbDayList.SetWindowPos(NULL, 50, 18, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);

	// The day list: the whole week, then today and the six days before it, each with its time
	// value as item data.
	m_cbDayList.SetItemData(m_cbDayList.AddString(L"最近7天"), 0);
	const __time64_t tNow = _time64(NULL);
	for (INT k = 0; k < DAY_ENTRIES; ++k)
	{
		// Entry 0 is today and entry 6 is six days back, each at the present time of day.
		const __time64_t tDay = tNow - static_cast<__time64_t>(k) * DAY_SECONDS;
		struct tm LocalTime = {};
		if (!LocalTimeOf(tDay, LocalTime)) continue;
		WCHAR szDay[32] = {};
		// tm_mon counts from zero, hence the 1 added. The limit of 31 leaves the last zero of the
		// buffer in place, since _snwprintf writes no terminator when it cuts the text.
		_snwprintf(szDay, 31, L"%d月%d日", LocalTime.tm_mon + 1, LocalTime.tm_mday);
		const int nItem = m_cbDayList.AddString(szDay);
		// Uses the index AddString returned, which stays right even if the list box orders its
		// items; a negative index means the item was not added.
		if (nItem >= 0) m_cbDayList.SetItemData(nItem, static_cast<DWORD_PTR>(static_cast<DWORD>(tDay)));
	}
	m_cbDayList.SetCurSel(0);

	// The page buttons, sized by their bitmaps.
	const HINSTANCE hCommons = CommonsModule();
	struct { CSkinButton* pButton; UINT uBitmap; INT x; } PageButtons[] = {
		{ &m_btFirstPage, IDB_INSURE_RECORD_FIRST, 20 },
		{ &m_btLastPage, IDB_INSURE_RECORD_LAST, 120 },
		{ &m_btPreviousPage, IDB_INSURE_RECORD_PREVIOUS, 35 },
		{ &m_btNextPage, IDB_INSURE_RECORD_NEXT, 105 },
	};
	for (const auto& Item : PageButtons)
	{
		Item.pButton->SetButtonImage(Item.uBitmap, hCommons, true, false);
		Item.pButton->SetWindowPos(NULL, Item.x, 238, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);
	}
	return TRUE;
}

// Left empty so that Enter does not end the page: CDialog::OnOK would call EndDialog.
VOID CDlgInsureRecord::OnOK()
{
}

// Empty for the same reason, here for Escape.
VOID CDlgInsureRecord::OnCancel()
{
}

// Adds one record of an answer. The complete flag drops even when the record is refused, so the
// list is neither drawn nor paged until FinishTransferRecord runs. Records join those already
// held; OnBnClickedQuery is what empties the list.
bool CDlgInsureRecord::InsertTransferRecord(const CMD_GP_UserTransferRecordResult& TransferRecord)
{
	m_cbListComplete = 0;
	if (m_TransferRecordArray.GetCount() >= INSURE_RECORD_MAX_COUNT) return false;
	m_TransferRecordArray.Add(TransferRecord);
	return true;
}

// Closes a list. The page count and the flag are set before ShowRecordPage, because the drawing it
// triggers reads both.
VOID CDlgInsureRecord::FinishTransferRecord()
{
	m_nPageCount = PageCountOf(m_TransferRecordArray.GetCount(), m_nPageRows);
	m_cbListComplete = 1;
	ShowRecordPage(1);
	EnableRecordControls(TRUE);
}

VOID CDlgInsureRecord::EnableRecordControls(BOOL bEnable)
{
	CWnd* pControls[] = { &m_cbDayList, &m_btQuery, &m_btFirstPage, &m_btLastPage, &m_btPreviousPage,
		&m_btNextPage };
	for (CWnd* pControl : pControls)
	{
		if (pControl->GetSafeHwnd() != NULL) pControl->EnableWindow(bEnable);
	}
}

// Maps a row of the current page to a list index: page 3, row 2 gives 2 * 6 + 2 = 14. NULL means
// the row is empty, which hides its links, ends the drawing and voids a click. The pointer leads
// into the array, so it must not be kept across adding or removing records.
const CMD_GP_UserTransferRecordResult* CDlgInsureRecord::GetRowRecord(INT nRow) const
{
	if (nRow < 0 || nRow >= m_nPageRows) return NULL;
	const INT_PTR nIndex = static_cast<INT_PTR>(m_nCurrentPage - 1) * m_nPageRows + nRow;
	if (nIndex < 0 || nIndex >= m_TransferRecordArray.GetCount()) return NULL;
	return &m_TransferRecordArray.GetAt(nIndex);
}

// The links are child windows, so repainting the page would not remove them.
VOID CDlgInsureRecord::HideAllLinks()
{
	for (INT i = 0; i < m_nPageRows; ++i)
	{
		if (m_lnGiveAgain[i].GetSafeHwnd() != NULL) m_lnGiveAgain[i].ShowWindow(SW_HIDE);
		if (m_lnDetail[i].GetSafeHwnd() != NULL) m_lnDetail[i].ShowWindow(SW_HIDE);
	}
}

// Shows a page without checking its number; the callers keep it within the list.
VOID CDlgInsureRecord::ShowRecordPage(INT nPage)
{
	// Must come before the loop, since GetRowRecord works from the current page.
	m_nCurrentPage = nPage;
	for (INT i = 0; i < m_nPageRows; ++i)
	{
		const int nShow = GetRowRecord(i) != NULL ? SW_SHOW : SW_HIDE;
		if (m_lnGiveAgain[i].GetSafeHwnd() != NULL) m_lnGiveAgain[i].ShowWindow(nShow);
		if (m_lnDetail[i].GetSafeHwnd() != NULL) m_lnDetail[i].ShowWindow(nShow);
	}
	// RDW_ERASE is needed because the page is painted in OnEraseBkgnd.
	if (GetSafeHwnd() != NULL) RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Drops the old list and its links before asking for a new one, so records of two queries do not
// mix.
VOID CDlgInsureRecord::OnBnClickedQuery()
{
	m_cbListComplete = 0;
	m_nCurrentPage = 1;
	m_nPageCount = 1;
	HideAllLinks();
	m_TransferRecordArray.RemoveAll();

	const int nItem = m_cbDayList.GetCurSel();
	// With nothing selected the time is 0, the same as the entry for the whole week.
	const DWORD dwTime = nItem >= 0 ? static_cast<DWORD>(m_cbDayList.GetItemData(nItem)) : 0;
	RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);

	// The item data is the low 32 bits of a time value; read as unsigned it stays right until
	// 2106. A time that has no local time leaves the day zero.
	SYSTEMTIME Day = {};
	struct tm LocalTime = {};
	if (LocalTimeOf(static_cast<__time64_t>(dwTime), LocalTime))
	{
		// tm_year counts from 1900, so 124 becomes 2024.
		Day.wYear = static_cast<WORD>(LocalTime.tm_year + 1900);
		Day.wMonth = static_cast<WORD>(LocalTime.tm_mon + 1);
		Day.wDayOfWeek = static_cast<WORD>(LocalTime.tm_wday);
		Day.wDay = static_cast<WORD>(LocalTime.tm_mday);
		Day.wHour = static_cast<WORD>(LocalTime.tm_hour);
		Day.wMinute = static_cast<WORD>(LocalTime.tm_min);
		Day.wSecond = static_cast<WORD>(LocalTime.tm_sec);
		Day.wMilliseconds = 0;
	}
	// The second argument is 1 for the whole week and 0 for a single day. For the week, Day holds
	// the local form of time value zero, not a chosen day.
	if (m_pDlgInsureMain != NULL) m_pDlgInsureMain->PerformQueryRecord(Day, dwTime == 0 ? 1 : 0);
}

// Paging moves only through a complete list (the rows of an incomplete one are not drawn).
VOID CDlgInsureRecord::OnBnClickedFirst()
{
	if (m_cbListComplete == 0 || m_nCurrentPage <= 1) return;
	ShowRecordPage(1);
}

VOID CDlgInsureRecord::OnBnClickedPrevious()
{
	if (m_cbListComplete == 0 || m_nCurrentPage <= 1) return;
	ShowRecordPage(m_nCurrentPage - 1);
}

VOID CDlgInsureRecord::OnBnClickedNext()
{
	if (m_cbListComplete == 0) return;
	// The product is the number of records up to the end of this page. With 13 records, page 2
	// goes on (12 < 13) and page 3 stops (18 >= 13).
	if (static_cast<INT_PTR>(m_nPageRows) * m_nCurrentPage >= m_TransferRecordArray.GetCount()) return;
	ShowRecordPage(m_nCurrentPage + 1);
}

VOID CDlgInsureRecord::OnBnClickedLast()
{
	if (m_cbListComplete == 0) return;
	if (static_cast<INT_PTR>(m_nPageRows) * m_nCurrentPage >= m_TransferRecordArray.GetCount()) return;
	ShowRecordPage(PageCountOf(m_TransferRecordArray.GetCount(), m_nPageRows));
}

// Compares game ids. Without user information the answer is false, so the user is treated as the
// receiver.
bool CDlgInsureRecord::IsUserGiver(const CMD_GP_UserTransferRecordResult& TransferRecord) const
{
	CGlobalUserInfo* pGlobalUserInfo = CGlobalUserInfo::GetInstance();
	if (pGlobalUserInfo == NULL) return false;
	return TransferRecord.dwGiverGameID == pGlobalUserInfo->GetGlobalUserData()->dwGameID;
}

// Handles the link ids itself and passes other commands to CDialog, which serves the message map.
BOOL CDlgInsureRecord::OnCommand(WPARAM wParam, LPARAM lParam)
{
	const UINT uID = LOWORD(wParam);
	const UINT uCode = HIWORD(wParam);
	const bool bGive = uID >= IDC_INSURE_RECORD_GIVE && uID < IDC_INSURE_RECORD_GIVE + INSURE_RECORD_PAGE_ROWS;
	const bool bDetail = uID >= IDC_INSURE_RECORD_DETAIL &&
		uID < IDC_INSURE_RECORD_DETAIL + INSURE_RECORD_PAGE_ROWS;
	if (!bGive && !bDetail) return CDialog::OnCommand(wParam, lParam);
	// Other notifications of a link end here as handled.
	if (uCode != STN_CLICKED) return TRUE;

	const INT nRow = static_cast<INT>(uID - (bGive ? IDC_INSURE_RECORD_GIVE : IDC_INSURE_RECORD_DETAIL));
	const CMD_GP_UserTransferRecordResult* pRecord = GetRowRecord(nRow);
	if (pRecord == NULL) return TRUE;
	if (bGive)
	{
		// Picks the other party: the receiver if the user gave, otherwise the giver.
		const DWORD dwGameID = IsUserGiver(*pRecord) ? pRecord->dwReceiverGameID : pRecord->dwGiverGameID;
		if (m_pDlgInsureMain != NULL) m_pDlgInsureMain->OnChangeUser(dwGameID);
	}
	else
	{
		// A copy: the list may be emptied while the voucher is open.
		const CMD_GP_UserTransferRecordResult TransferRecord = *pRecord;
		ShowTransferVoucher(TransferRecord);
	}
	return TRUE;
}

// The record is set before DoModal, which returns only once the voucher is closed.
VOID CDlgInsureRecord::ShowTransferVoucher(const CMD_GP_UserTransferRecordResult& TransferRecord)
{
	CDlgInsureDetail DlgInsureDetail(this);
	DlgInsureDetail.SetTransferRecord(TransferRecord);
	DlgInsureDetail.DoModal();
}

HBRUSH CDlgInsureRecord::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
	HBRUSH hBrush = insure_page::PageCtlColor(pDC, pWnd, nCtlColor);
	return hBrush != NULL ? hBrush : CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

// Paints the whole page during the erase; DrawRecordView gets the buffer's context, not the
// window's.
BOOL CDlgInsureRecord::OnEraseBkgnd(CDC* pDC)
{
	return insure_page::PaintOffScreen(this, pDC,
		[this](CDC* pBufferDC, INT nWidth, INT nHeight) { DrawRecordView(pBufferDC, nWidth, nHeight); });
}

VOID CDlgInsureRecord::DrawRecordView(CDC* pDC, INT nWidth, INT nHeight)
{
	insure_page::DrawPageFrame(pDC, this, nWidth, nHeight);
	pDC->SetTextColor(CSkinDialog::m_SkinAttribute.m_crControlText);
	pDC->TextOut(20, 22, CString(L"日期"));
	pDC->TextOut(146, 237, CString(L"提示：您可以查看最近7天的2000条记录"));

	CPngImage ImageRecord;
	// The picture goes down before the row text, which would otherwise be covered. If it fails to
	// load, the rows are still drawn.
	if (ImageRecord.LoadImage(CommonsModule(), L"BK_INSURE_RECORD")) ImageRecord.DrawImage(pDC, 8, 50);

	pDC->SetTextColor(ROW_TEXT_COLOR);
	if (m_cbListComplete != 0)
	{
		for (INT r = 0; r < m_nPageRows; ++r)
		{
			const CMD_GP_UserTransferRecordResult* pRecord = GetRowRecord(r);
			// Records fill a page from the top without gaps, so the first empty row ends it.
			if (pRecord == NULL) break;
			const bool bGiver = IsUserGiver(*pRecord);
			CString strCell[4];
			// The name shown is the other party's, matching the user that the give link selects.
			strCell[0] = bGiver ? insure_page::FieldText(pRecord->szReceiverNickName, _countof(pRecord->szReceiverNickName))
				: insure_page::FieldText(pRecord->szGiverNickName, _countof(pRecord->szGiverNickName));
			strCell[1] = bGiver ? L"赠送" : L"接受";
			WCHAR szText[64] = {};
			_snwprintf(szText, 63, L"%I64d", static_cast<long long>(pRecord->lAmount));
			strCell[2] = szText;
			const SYSTEMTIME& Time = pRecord->Time;
			// Month and day, then hour and minute, padded to two digits, as in 03-07 09:05.
			_snwprintf(szText, 63, L"%02d-%02d %02d:%02d", Time.wMonth, Time.wDay, Time.wHour, Time.wMinute);
			strCell[3] = szText;
			const INT nTop = ROW_TOP + ROW_STEP * r;
			for (INT c = 0; c < 4; ++c)
			{
				CRect rcCell(CELL_LEFT[c], nTop, CELL_RIGHT[c], nTop + ROW_HEIGHT);
				pDC->DrawText(strCell[c], &rcCell, CELL_FORMAT);
			}
		}
	}

	WCHAR szPage[32] = {};
	_snwprintf(szPage, 31, L"%d/%d", m_nCurrentPage, m_nPageCount);
	CRect rcPage(60, 238, 92, 250);
	pDC->DrawText(CString(szPage), &rcPage, CELL_FORMAT);
}
