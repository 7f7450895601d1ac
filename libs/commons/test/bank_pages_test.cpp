// The bank window's record, password and option pages and the transfer voucher, on the test
// display inside a real bank window whose operations a test subclass records: the records
// paged by real clicks, the rows and the page text read back from the display against the same
// text drawn with the same font, the links, the voucher and the clipboard, the password checks
// typed for real, the option page's enabling rules and its choices. One picture of each page and
// of the voucher is kept beside the test programs and checked.
#include "commons_ui_test.h"
#include <DlgInsureMain.h>
#include <DlgInsureRecord.h>
#include <DlgInsureDetail.h>
#include <DlgInsureModifyPassword.h>
#include <DlgInsureOption.h>
#include <DlgInsureTransfer.h>
#include <GlobalUserInfo.h>
#include <time.h>
#include <string>
#include <vector>

using namespace commons_test;

namespace {

const DWORD USER_GAME_ID = 1234;
const COLORREF ROW_TEXT = RGB(52, 63, 69);
const COLORREF ROW_BACK = RGB(227, 245, 255);
const COLORREF CARD_TEXT = RGB(102, 102, 102);
const COLORREF FRAME = RGB(15, 119, 148);

// The signed-in user: the process's user information, made once.
CGlobalUserInfo& SignedInUser()
{
	static CGlobalUserInfo* pUser = [] {
		CGlobalUserInfo* p = CGlobalUserInfo::GetInstance();
		if (p == NULL) p = new CGlobalUserInfo;
		p->GetGlobalUserData()->dwGameID = USER_GAME_ID;
		return p;
	}();
	return *pUser;
}

// The bank window with its operations recorded instead of sent and its messages recorded
// instead of shown.
class RecordingHost : public CDlgInsureMain
{
public:
	struct Message
	{
		std::wstring text;
		UINT uType;
		UINT nElapse;
	};
	struct RecordQuery
	{
		SYSTEMTIME day;
		BYTE cbLastSevenDays;
	};

	std::vector<Message> messages;
	std::vector<RecordQuery> queries;
	std::vector<std::pair<std::wstring, std::wstring>> passwordChanges;
	int nOtherRequests = 0;

	VOID PerformQueryInfo() override { ++nOtherRequests; }
	VOID PerformQueryGameScore(WORD) override { ++nOtherRequests; }
	VOID PerformSaveScore(WORD, SCORE) override { ++nOtherRequests; }
	VOID PerformTakeScore(WORD, SCORE) override { ++nOtherRequests; }
	VOID PerformTransferScore(BYTE, LPCWSTR, SCORE) override { ++nOtherRequests; }
	VOID PerformQueryRecord(SYSTEMTIME stDay, BYTE cbLastSevenDays) override
	{
		queries.push_back(RecordQuery{ stDay, cbLastSevenDays });
	}
	VOID PerformModifyInsurePassword(LPCWSTR pszOld, LPCWSTR pszNew) override
	{
		passwordChanges.push_back(std::make_pair(std::wstring(pszOld), std::wstring(pszNew)));
	}
	VOID PerformLogon(LPCWSTR) override { ++nOtherRequests; }
	INT ShowInsureMessage(CWnd*, LPCWSTR pszMessage, UINT uType, UINT nElapse) override
	{
		messages.push_back(Message{ pszMessage != NULL ? pszMessage : L"", uType, nElapse });
		return IDOK;
	}

	// The window shown at once (no bank logon asked), in front.
	bool Open()
	{
		m_cbLogonRequired = 0;
		ShowInsureView();
		if (GetSafeHwnd() == NULL) return false;
		::SetForegroundWindow(GetSafeHwnd());
		return PumpUntil([this] { return ::IsWindowVisible(GetSafeHwnd()) && ::GetForegroundWindow() == GetSafeHwnd(); });
	}
};

CMD_GP_UserTransferRecordResult MakeRecord(DWORD dwNumber, DWORD dwGiver, const wchar_t* pszGiver, DWORD dwReceiver,
	const wchar_t* pszReceiver, SCORE lAmount)
{
	CMD_GP_UserTransferRecordResult Record = {};
	Record.dwRecordNumber = dwNumber;
	Record.dwGiverGameID = dwGiver;
	Record.dwReceiverGameID = dwReceiver;
	wcsncpy(Record.szGiverNickName, pszGiver, LEN_NICKNAME - 1);
	wcsncpy(Record.szReceiverNickName, pszReceiver, LEN_NICKNAME - 1);
	Record.lAmount = lAmount;
	Record.Time.wYear = 2026;
	Record.Time.wMonth = 12;
	Record.Time.wDay = 25;
	Record.Time.wHour = 9;
	Record.Time.wMinute = 5;
	Record.Time.wSecond = 7;
	return Record;
}

// A record from another player to the user, numbered n.
CMD_GP_UserTransferRecordResult Received(DWORD n)
{
	return MakeRecord(n, 5000 + n, L"giver", USER_GAME_ID, L"me", 100 + n);
}

// Pixels of a rectangle that are not its background colour (text, smoothed or not), as a mask
// (row by row). Faint lines of the list's picture (its row separators) are not ink.
std::vector<bool> InkOf(const DibTarget& shot, const RECT& rc, COLORREF crBack)
{
	std::vector<bool> mask;
	for (int y = rc.top; y < rc.bottom; ++y)
	{
		for (int x = rc.left; x < rc.right; ++x)
		{
			const COLORREF c = shot.At(x, y);
			const int d = abs(GetRValue(c) - GetRValue(crBack)) + abs(GetGValue(c) - GetGValue(crBack)) +
				abs(GetBValue(c) - GetBValue(crBack));
			mask.push_back(d > 60);
		}
	}
	return mask;
}

// The ink mask of a text drawn as the pages draw it: the skin font, in a rectangle of the
// same size, on the background colour.
std::vector<bool> ReferenceInk(const wchar_t* pszText, const RECT& rc, UINT uFormat, COLORREF crInk, COLORREF crBack)
{
	const int w = rc.right - rc.left, h = rc.bottom - rc.top;
	DibTarget target(w, h, crBack);
	HGDIOBJ hOld = ::SelectObject(target.dc(), Resources().GetDefaultFont().GetSafeHandle());
	::SetBkMode(target.dc(), TRANSPARENT);
	::SetTextColor(target.dc(), crInk);
	RECT rcDraw = { 0, 0, w, h };
	::DrawTextW(target.dc(), pszText, -1, &rcDraw, uFormat);
	::SelectObject(target.dc(), hOld);
	::GdiFlush();
	return InkOf(target, rcDraw, crBack);
}

bool AnyInk(const std::vector<bool>& mask)
{
	for (bool b : mask)
		if (b) return true;
	return false;
}

int ClientWidth(CWnd* pWnd)
{
	CRect rc;
	pWnd->GetClientRect(&rc);
	return rc.Width();
}

int ClientHeight(CWnd* pWnd)
{
	CRect rc;
	pWnd->GetClientRect(&rc);
	return rc.Height();
}

const UINT CELL_FORMAT = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

// The cells of row r of the record list: nickname, kind, amount, time.
RECT RowCell(int nRow, int nCell)
{
	static const int LEFT[4] = { 9, 89, 122, 214 };
	static const int RIGHT[4] = { 88, 121, 213, 291 };
	RECT rc = { LEFT[nCell], 71 + 26 * nRow, RIGHT[nCell], 99 + 26 * nRow };
	return rc;
}

const RECT PAGE_TEXT = { 60, 238, 92, 250 };
// The cells of the six rows, above the list's bottom edge.
const RECT ROW_CELLS = { 9, 71, 292, 224 };

class BankPagesTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Resources();
		SignedInUser();
		m_pHost = new RecordingHost;
		ASSERT_TRUE(m_pHost->Open());
	}
	void TearDown() override
	{
		delete m_pHost;
		m_pHost = NULL;
	}

	CDlgInsureRecord* RecordPage()
	{
		m_pHost->SwitchInsureModeView(INSURE_MODE_RECORD);
		CDlgInsureRecord* pPage = m_pHost->GetRecordPage();
		if (pPage != NULL) PumpUntil([pPage] { return ::IsWindowVisible(pPage->GetSafeHwnd()) != FALSE; });
		return pPage;
	}

	// The page drawn at once and read back from the display until the check holds.
	bool Shows(CWnd* pPage, DibTarget& shot, const std::function<bool()>& check)
	{
		pPage->RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
		return PumpUntil([&] {
			kivo_test::CaptureClient(pPage->GetSafeHwnd(), shot);
			return check();
		}, 5000);
	}

	// A real click on a control, left and right of its middle in turn: two clicks in a row at
	// one point would be a double click, which an owner-drawn button does not take as a click.
	bool ClickControl(CWnd* pParent, UINT uID)
	{
		CWnd* pControl = pParent->GetDlgItem(uID);
		if (pControl == NULL || !::IsWindowVisible(pControl->GetSafeHwnd())) return false;
		CRect rc;
		pControl->GetClientRect(&rc);
		const int nOffset = rc.Width() / 4 > 3 ? rc.Width() / 4 : 3;
		m_bClickLeft = !m_bClickLeft;
		const int x = rc.Width() / 2 + (m_bClickLeft ? -nOffset : nOffset);
		return ClickAndWait(ScreenPoint(pControl->GetSafeHwnd(), x, rc.Height() / 2));
	}
	bool m_bClickLeft = false;

	static std::vector<bool> LinksShown(CDlgInsureRecord* pPage)
	{
		std::vector<bool> shown;
		for (UINT i = 0; i < INSURE_RECORD_PAGE_ROWS; ++i)
		{
			const bool bGive = ::IsWindowVisible(pPage->GetDlgItem(IDC_INSURE_RECORD_GIVE + i)->GetSafeHwnd()) != FALSE;
			const bool bDetail = ::IsWindowVisible(pPage->GetDlgItem(IDC_INSURE_RECORD_DETAIL + i)->GetSafeHwnd()) != FALSE;
			EXPECT_EQ(bGive, bDetail) << "row " << i << ": both links of a row show together";
			shown.push_back(bGive);
		}
		return shown;
	}

	static std::vector<bool> FirstRows(int n)
	{
		std::vector<bool> rows(INSURE_RECORD_PAGE_ROWS, false);
		for (int i = 0; i < n && i < INSURE_RECORD_PAGE_ROWS; ++i) rows[i] = true;
		return rows;
	}

	RecordingHost* m_pHost = NULL;
};

// ---------------------------------------------------------------------------------------------
// The record page.

TEST_F(BankPagesTest, RecordsArePagedBySixAndThePageButtonsMoveByRealClicks)
{
	CDlgInsureRecord* pPage = RecordPage();
	ASSERT_NE(nullptr, pPage);

	// Records, then a click on each page button and the page it leaves shown (0: as before).
	struct Case
	{
		int nRecords;
		int nPages;
		int nLastPageRows;
	};
	const Case cases[] = { { 0, 1, 0 }, { 1, 1, 1 }, { 6, 1, 6 }, { 7, 2, 1 }, { 13, 3, 1 } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.nRecords << " records");
		// Every query empties the list; the answer fills it again.
		ASSERT_TRUE(ClickControl(pPage, IDC_INSURE_RECORD_QUERY));
		EXPECT_EQ(0, pPage->GetRecordCount());
		EXPECT_EQ(std::vector<bool>(INSURE_RECORD_PAGE_ROWS, false), LinksShown(pPage));
		for (int i = 0; i < c.nRecords; ++i) pPage->InsertTransferRecord(Received(DWORD(i + 1)));
		pPage->FinishTransferRecord();

		EXPECT_TRUE(pPage->IsListComplete());
		EXPECT_EQ(c.nPages, pPage->GetPageCount());
		EXPECT_EQ(1, pPage->GetCurrentPage());
		EXPECT_EQ(FirstRows(c.nRecords), LinksShown(pPage));

		// Previous and first on page 1 stay there.
		ASSERT_TRUE(ClickControl(pPage, IDC_INSURE_RECORD_PREVIOUS));
		EXPECT_EQ(1, pPage->GetCurrentPage());
		ASSERT_TRUE(ClickControl(pPage, IDC_INSURE_RECORD_FIRST));
		EXPECT_EQ(1, pPage->GetCurrentPage());

		// Last goes to the last page, which shows the rows that are left; next there stays.
		ASSERT_TRUE(ClickControl(pPage, IDC_INSURE_RECORD_LAST));
		EXPECT_EQ(c.nPages, pPage->GetCurrentPage());
		EXPECT_EQ(FirstRows(c.nLastPageRows), LinksShown(pPage));
		ASSERT_TRUE(ClickControl(pPage, IDC_INSURE_RECORD_NEXT));
		EXPECT_EQ(c.nPages, pPage->GetCurrentPage());
		EXPECT_EQ(FirstRows(c.nLastPageRows), LinksShown(pPage));

		// First returns to page 1.
		ASSERT_TRUE(ClickControl(pPage, IDC_INSURE_RECORD_FIRST));
		EXPECT_EQ(1, pPage->GetCurrentPage());
		EXPECT_EQ(FirstRows(c.nRecords), LinksShown(pPage));
	}

	// Thirteen records step by step: next twice reaches the third page of one row, previous
	// comes back.
	ASSERT_TRUE(ClickControl(pPage, IDC_INSURE_RECORD_NEXT));
	EXPECT_EQ(2, pPage->GetCurrentPage());
	EXPECT_EQ(FirstRows(6), LinksShown(pPage));
	ASSERT_TRUE(ClickControl(pPage, IDC_INSURE_RECORD_NEXT));
	EXPECT_EQ(3, pPage->GetCurrentPage());
	EXPECT_EQ(FirstRows(1), LinksShown(pPage));
	const CMD_GP_UserTransferRecordResult* pRow = pPage->GetRowRecord(0);
	ASSERT_NE(nullptr, pRow);
	EXPECT_EQ(13u, pRow->dwRecordNumber);
	EXPECT_EQ(nullptr, pPage->GetRowRecord(1));
	ASSERT_TRUE(ClickControl(pPage, IDC_INSURE_RECORD_PREVIOUS));
	EXPECT_EQ(2, pPage->GetCurrentPage());
}

TEST_F(BankPagesTest, RecordsThatArriveAreNotPagedOrDrawnUntilTheListIsFinished)
{
	CDlgInsureRecord* pPage = RecordPage();
	ASSERT_NE(nullptr, pPage);
	for (int i = 0; i < 13; ++i) pPage->InsertTransferRecord(Received(DWORD(i + 1)));
	pPage->FinishTransferRecord();
	// A new answer arrives: the list is incomplete again, its rows are not drawn and the page
	// buttons do not move through it.
	pPage->InsertTransferRecord(Received(14));
	EXPECT_FALSE(pPage->IsListComplete());
	ASSERT_TRUE(ClickControl(pPage, IDC_INSURE_RECORD_LAST));
	EXPECT_EQ(1, pPage->GetCurrentPage());

	DibTarget shot(ClientWidth(pPage), ClientHeight(pPage));
	EXPECT_TRUE(Shows(pPage, shot, [&] { return !AnyInk(InkOf(shot, ROW_CELLS, ROW_BACK)); }))
		<< "no row is drawn while the list is incomplete";
}

TEST_F(BankPagesTest, TheRecordListKeepsAtMostTheRecordsItCanShow)
{
	CDlgInsureRecord* pPage = RecordPage();
	ASSERT_NE(nullptr, pPage);
	for (int i = 0; i < INSURE_RECORD_MAX_COUNT; ++i)
		ASSERT_TRUE(pPage->InsertTransferRecord(Received(DWORD(i + 1))));
	EXPECT_FALSE(pPage->InsertTransferRecord(Received(DWORD(INSURE_RECORD_MAX_COUNT + 1))));
	pPage->FinishTransferRecord();
	EXPECT_EQ(INSURE_RECORD_MAX_COUNT, pPage->GetRecordCount());
	EXPECT_EQ((INSURE_RECORD_MAX_COUNT + 5) / 6, pPage->GetPageCount());
	ASSERT_TRUE(ClickControl(pPage, IDC_INSURE_RECORD_LAST));
	const CMD_GP_UserTransferRecordResult* pRow = pPage->GetRowRecord(1);
	ASSERT_NE(nullptr, pRow);
	EXPECT_EQ(DWORD(INSURE_RECORD_MAX_COUNT), pRow->dwRecordNumber) << "the first records are kept";
}

TEST_F(BankPagesTest, AnEmptyFinishedListShowsOneOfOneAndNoRows)
{
	CDlgInsureRecord* pPage = RecordPage();
	ASSERT_NE(nullptr, pPage);
	pPage->FinishTransferRecord();

	DibTarget shot(ClientWidth(pPage), ClientHeight(pPage));
	const std::vector<bool> expected = ReferenceInk(L"1/1", PAGE_TEXT, CELL_FORMAT, ROW_TEXT,
		CSkinDialog::m_SkinAttribute.m_crBackGround);
	ASSERT_TRUE(AnyInk(expected));
	const bool bShows = Shows(pPage, shot, [&] { return InkOf(shot, PAGE_TEXT, CSkinDialog::m_SkinAttribute.m_crBackGround) == expected; });
	EXPECT_TRUE(bShows) << "the page text is 1/1";
	EXPECT_FALSE(AnyInk(InkOf(shot, ROW_CELLS, ROW_BACK))) << "no rows";
	EXPECT_NE(ReferenceInk(L"1/0", PAGE_TEXT, CELL_FORMAT, ROW_TEXT, CSkinDialog::m_SkinAttribute.m_crBackGround),
		InkOf(shot, PAGE_TEXT, CSkinDialog::m_SkinAttribute.m_crBackGround)) << "the comparison tells page texts apart";
}

TEST_F(BankPagesTest, RowsShowTheOtherPartyTheKindAndTheFullAmount)
{
	CDlgInsureRecord* pPage = RecordPage();
	ASSERT_NE(nullptr, pPage);
	pPage->InsertTransferRecord(MakeRecord(1, USER_GAME_ID, L"me", 5678, L"Receiver", 3000000000LL));
	pPage->InsertTransferRecord(MakeRecord(2, 4321, L"Giver", USER_GAME_ID, L"me", 25));
	pPage->FinishTransferRecord();

	struct Cell
	{
		int nRow;
		int nCell;
		const wchar_t* pszText;
	};
	const Cell cells[] = {
		{ 0, 0, L"Receiver" }, { 0, 1, L"赠送" }, { 0, 2, L"3000000000" }, { 0, 3, L"12-25 09:05" },
		{ 1, 0, L"Giver" }, { 1, 1, L"接受" }, { 1, 2, L"25" },
	};
	std::vector<std::vector<bool>> expected;
	for (const Cell& c : cells)
	{
		expected.push_back(ReferenceInk(c.pszText, RowCell(c.nRow, c.nCell), CELL_FORMAT, ROW_TEXT, ROW_BACK));
		ASSERT_TRUE(AnyInk(expected.back())) << CStringA(c.pszText).GetString();
	}

	DibTarget shot(ClientWidth(pPage), ClientHeight(pPage));
	const bool bShows = Shows(pPage, shot, [&] {
		for (size_t i = 0; i < expected.size(); ++i)
			if (InkOf(shot, RowCell(cells[i].nRow, cells[i].nCell), ROW_BACK) != expected[i]) return false;
		return true;
	});
	ASSERT_TRUE(kivo_test::SaveBitmap(shot, kivo_test::BesideProgram(L"commons_bank_records.bmp")));
	EXPECT_TRUE(bShows);
	for (size_t i = 0; i < expected.size(); ++i)
	{
		EXPECT_EQ(expected[i], InkOf(shot, RowCell(cells[i].nRow, cells[i].nCell), ROW_BACK))
			<< "row " << cells[i].nRow << " cell " << cells[i].nCell;
	}
	// The amount is not cut to 32 bits nor grouped.
	EXPECT_NE(ReferenceInk(L"-1294967296", RowCell(0, 2), CELL_FORMAT, ROW_TEXT, ROW_BACK),
		InkOf(shot, RowCell(0, 2), ROW_BACK));
	EXPECT_NE(ReferenceInk(L"3,000,000,000", RowCell(0, 2), CELL_FORMAT, ROW_TEXT, ROW_BACK),
		InkOf(shot, RowCell(0, 2), ROW_BACK));
	// The page text, the list's picture and the row colour.
	EXPECT_EQ(ReferenceInk(L"1/1", PAGE_TEXT, CELL_FORMAT, ROW_TEXT, CSkinDialog::m_SkinAttribute.m_crBackGround),
		InkOf(shot, PAGE_TEXT, CSkinDialog::m_SkinAttribute.m_crBackGround));
	EXPECT_EQ(ROW_BACK, shot.At(12, 75)) << "the rows of the list's picture";
	EXPECT_EQ(FRAME, shot.At(8, 120)) << "the list's frame";
	EXPECT_EQ(FRAME, shot.At(200, 6)) << "the page frame";
}

TEST_F(BankPagesTest, GiveAgainOpensTheTransferForTheOtherParty)
{
	CDlgInsureRecord* pPage = RecordPage();
	ASSERT_NE(nullptr, pPage);
	pPage->InsertTransferRecord(MakeRecord(1, USER_GAME_ID, L"me", 5678, L"Receiver", 3000000000LL));
	pPage->InsertTransferRecord(MakeRecord(2, 4321, L"Giver", USER_GAME_ID, L"me", 25));
	pPage->FinishTransferRecord();

	struct Case
	{
		UINT nRow;
		const wchar_t* pszTarget;
	};
	const Case cases[] = { { 0, L"5678" }, { 1, L"4321" } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "row " << c.nRow);
		m_pHost->SwitchInsureModeView(INSURE_MODE_RECORD);
		ASSERT_TRUE(PumpUntil([pPage] { return ::IsWindowVisible(pPage->GetSafeHwnd()) != FALSE; }));
		ASSERT_TRUE(ClickControl(pPage, IDC_INSURE_RECORD_GIVE + c.nRow));
		ASSERT_TRUE(PumpUntil([&] { return m_pHost->GetInsureMode() == INSURE_MODE_TRANSFER; }));
		CDlgInsureTransfer* pTransfer = m_pHost->GetTransferPage();
		ASSERT_NE(nullptr, pTransfer);
		EXPECT_TRUE(::IsWindowVisible(pTransfer->GetSafeHwnd()));
		EXPECT_FALSE(::IsWindowVisible(pPage->GetSafeHwnd()));
		EXPECT_EQ(std::wstring(c.pszTarget), WindowText(pTransfer->GetDlgItem(1040)->GetSafeHwnd()));
	}
	EXPECT_EQ(0, m_pHost->nOtherRequests) << "giving again sends nothing by itself";
}

TEST_F(BankPagesTest, TheDayListQueriesTheWeekOrOneDay)
{
	CDlgInsureRecord* pPage = RecordPage();
	ASSERT_NE(nullptr, pPage);
	CComboBox* pDays = static_cast<CComboBox*>(pPage->GetDlgItem(IDC_INSURE_RECORD_DAY));
	ASSERT_NE(nullptr, pDays);
	ASSERT_EQ(8, pDays->GetCount());
	EXPECT_EQ(0, pDays->GetCurSel());
	CString strFirst;
	pDays->GetLBText(0, strFirst);
	EXPECT_EQ(CString(L"最近7天"), strFirst);

	const __time64_t tNow = _time64(NULL);
	for (int nEntry = 0; nEntry <= 7; ++nEntry)
	{
		SCOPED_TRACE(testing::Message() << "entry " << nEntry);
		pDays->SetCurSel(nEntry);
		m_pHost->queries.clear();
		ASSERT_TRUE(ClickControl(pPage, IDC_INSURE_RECORD_QUERY));
		ASSERT_EQ(1u, m_pHost->queries.size());
		const RecordingHost::RecordQuery& q = m_pHost->queries[0];
		if (nEntry == 0)
		{
			EXPECT_EQ(1, q.cbLastSevenDays);
			continue;
		}
		EXPECT_EQ(0, q.cbLastSevenDays);
		// The entry is the day k = entry - 1 days back, written month and day.
		__time64_t tDay = tNow - __time64_t(nEntry - 1) * 86400;
		struct tm Day = *_localtime64(&tDay);
		EXPECT_EQ(Day.tm_year + 1900, q.day.wYear);
		EXPECT_EQ(Day.tm_mon + 1, q.day.wMonth);
		EXPECT_EQ(Day.tm_mday, q.day.wDay);
		EXPECT_EQ(Day.tm_wday, q.day.wDayOfWeek);
		EXPECT_EQ(0, q.day.wMilliseconds);
		wchar_t szText[32] = {};
		_snwprintf(szText, 31, L"%d月%d日", Day.tm_mon + 1, Day.tm_mday);
		CString strEntry;
		pDays->GetLBText(nEntry, strEntry);
		EXPECT_EQ(CString(szText), strEntry);
	}

	// An entry's time is kept in 32 bits: a day after January 2038 is still that day.
	const DWORD dwAfter2038 = 0x80000000u + 86400u;
	pDays->SetItemData(7, dwAfter2038);
	pDays->SetCurSel(7);
	m_pHost->queries.clear();
	ASSERT_TRUE(ClickControl(pPage, IDC_INSURE_RECORD_QUERY));
	ASSERT_EQ(1u, m_pHost->queries.size());
	__time64_t tAfter2038 = __time64_t(dwAfter2038);
	struct tm Day = *_localtime64(&tAfter2038);
	EXPECT_EQ(2038, m_pHost->queries[0].day.wYear);
	EXPECT_EQ(Day.tm_mon + 1, m_pHost->queries[0].day.wMonth);
	EXPECT_EQ(Day.tm_mday, m_pHost->queries[0].day.wDay);
	EXPECT_EQ(0, m_pHost->queries[0].cbLastSevenDays);
}

// ---------------------------------------------------------------------------------------------
// The voucher.

// Acts on a modal dialog of this thread while it runs: a thread timer finds a visible dialog
// window other than the excluded ones and calls the action once; a dialog still open after the
// time limit is ended with IDCANCEL so that a fault shows as a failed check instead of a hang.
class ModalActor
{
public:
	ModalActor(std::vector<HWND> exclude, std::function<void(HWND)> action)
		: m_exclude(exclude), m_action(action)
	{
		s_pCurrent = this;
		m_uTimer = ::SetTimer(NULL, 0, 20, &ModalActor::TimerProc);
		m_dwStart = ::GetTickCount();
	}
	~ModalActor()
	{
		::KillTimer(NULL, m_uTimer);
		s_pCurrent = NULL;
	}
	HWND hFound = NULL;

private:
	static BOOL CALLBACK Find(HWND hWnd, LPARAM lParam)
	{
		ModalActor* pThis = reinterpret_cast<ModalActor*>(lParam);
		wchar_t szClass[32] = {};
		::GetClassNameW(hWnd, szClass, 32);
		if (std::wstring(szClass) != L"#32770" || !::IsWindowVisible(hWnd)) return TRUE;
		for (HWND h : pThis->m_exclude)
			if (h == hWnd) return TRUE;
		pThis->hFound = hWnd;
		return FALSE;
	}
	static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD)
	{
		ModalActor* pThis = s_pCurrent;
		if (pThis == NULL || pThis->m_bBusy) return;
		pThis->m_bBusy = true;
		if (!pThis->m_bDone)
		{
			::EnumThreadWindows(::GetCurrentThreadId(), &ModalActor::Find, reinterpret_cast<LPARAM>(pThis));
			if (pThis->hFound != NULL)
			{
				pThis->m_bDone = true;
				pThis->m_action(pThis->hFound);
			}
		}
		if (pThis->hFound != NULL && ::IsWindow(pThis->hFound) && ::GetTickCount() - pThis->m_dwStart > 15000)
			::PostMessageW(pThis->hFound, WM_COMMAND, IDCANCEL, 0);
		pThis->m_bBusy = false;
	}
	static ModalActor* s_pCurrent;
	std::vector<HWND> m_exclude;
	std::function<void(HWND)> m_action;
	UINT_PTR m_uTimer = 0;
	DWORD m_dwStart = 0;
	bool m_bDone = false;
	bool m_bBusy = false;
};

ModalActor* ModalActor::s_pCurrent = NULL;

// A text on the clipboard, to see whether the clipboard is left as it was.
bool PutMarkerText(HWND hOwner, const wchar_t* pszText)
{
	if (!::OpenClipboard(hOwner)) return false;
	::EmptyClipboard();
	const size_t nBytes = (wcslen(pszText) + 1) * sizeof(wchar_t);
	HGLOBAL hText = ::GlobalAlloc(GMEM_MOVEABLE, nBytes);
	memcpy(::GlobalLock(hText), pszText, nBytes);
	::GlobalUnlock(hText);
	const bool bSet = ::SetClipboardData(CF_UNICODETEXT, hText) != NULL;
	::CloseClipboard();
	return bSet;
}

std::wstring ClipboardText(HWND hOwner)
{
	std::wstring text;
	if (!::OpenClipboard(hOwner)) return L"<clipboard busy>";
	HANDLE hText = ::GetClipboardData(CF_UNICODETEXT);
	if (hText != NULL)
	{
		text = static_cast<const wchar_t*>(::GlobalLock(hText));
		::GlobalUnlock(hText);
	}
	::CloseClipboard();
	return text;
}

// The size and one pixel of the clipboard's bitmap; false without one.
bool ClipboardBitmap(HWND hOwner, SIZE& size, POINT ptProbe, COLORREF& crProbe)
{
	if (!::OpenClipboard(hOwner)) return false;
	HBITMAP hBitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
	bool bFound = false;
	if (hBitmap != NULL)
	{
		BITMAP bm = {};
		::GetObjectW(hBitmap, sizeof(bm), &bm);
		size.cx = bm.bmWidth;
		size.cy = bm.bmHeight;
		HDC hDC = ::CreateCompatibleDC(NULL);
		HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
		crProbe = ::GetPixel(hDC, ptProbe.x, ptProbe.y);
		::SelectObject(hDC, hOld);
		::DeleteDC(hDC);
		bFound = true;
	}
	::CloseClipboard();
	return bFound;
}

TEST_F(BankPagesTest, TheVoucherCopiesItsPictureOnOkOnly)
{
	CDlgInsureRecord* pPage = RecordPage();
	ASSERT_NE(nullptr, pPage);
	pPage->InsertTransferRecord(MakeRecord(77, USER_GAME_ID, L"me", 5678, L"Receiver", 3000000000LL));
	pPage->FinishTransferRecord();
	HWND hHost = m_pHost->GetSafeHwnd();
	const tagEncircleInfo& Insets = CSkinDialog::m_SkinAttribute.m_EncircleInfoClient;

	// How the voucher is closed, and whether its picture is then on the clipboard.
	struct Case
	{
		const char* pszName;
		bool bByOk;
	};
	const Case cases[] = { { "OK", true }, { "Escape", false } };
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		ASSERT_TRUE(PutMarkerText(hHost, L"marker"));
		bool bChecked = false, bAmountInFull = false, bCard = false, bButtonShown = false;
		// The voucher's template is the library's; while it is open the program's resources
		// are found first again.
		const HINSTANCE hResourceBefore = AfxGetResourceHandle();
		HINSTANCE hResourceOpen = NULL;
		RECT rcVoucher = {};
		POINT ptClient = {};   // the client origin in the window rectangle
		ModalActor actor({ hHost }, [&](HWND hVoucher) {
			bChecked = true;
			hResourceOpen = AfxGetResourceHandle();
			::SetForegroundWindow(hVoucher);
			PumpUntil([hVoucher] { return ::GetForegroundWindow() == hVoucher; }, 3000);
			::GetWindowRect(hVoucher, &rcVoucher);
			ptClient = POINT{ 0, 0 };
			::ClientToScreen(hVoucher, &ptClient);
			ptClient.x -= rcVoucher.left;
			ptClient.y -= rcVoucher.top;
			// The amount in full at its place on the card, and the card's frame.
			RECT rcClient;
			::GetClientRect(hVoucher, &rcClient);
			DibTarget shot(rcClient.right, rcClient.bottom);
			const RECT rcAmount = { Insets.nLBorder + 160, Insets.nTBorder + 115,
				rcClient.right - Insets.nRBorder - 12, Insets.nTBorder + 127 };
			const std::vector<bool> expected = ReferenceInk(L"3000000000", rcAmount, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX,
				CARD_TEXT, RGB(255, 255, 255));
			bAmountInFull = AnyInk(expected) && PumpUntil([&] {
				kivo_test::CaptureClient(hVoucher, shot);
				return InkOf(shot, rcAmount, RGB(255, 255, 255)) == expected;
			}, 5000);
			bCard = shot.At(Insets.nLBorder + 10, Insets.nTBorder + 100) == FRAME &&
				shot.At(Insets.nLBorder + 100, Insets.nTBorder + 32) == RGB(255, 255, 255);
			// The OK button is drawn over the card, not painted over by it.
			HWND hOKButton = ::GetDlgItem(hVoucher, IDOK);
			RECT rcButton;
			::GetWindowRect(hOKButton, &rcButton);
			::MapWindowPoints(NULL, hVoucher, reinterpret_cast<POINT*>(&rcButton), 2);
			bButtonShown = ::IsWindowVisible(hOKButton) && AnyInk(InkOf(shot, rcButton, RGB(255, 255, 255)));
			if (c.bByOk)
			{
				kivo_test::SaveBitmap(shot, kivo_test::BesideProgram(L"commons_bank_voucher.bmp"));
				HWND hOK = ::GetDlgItem(hVoucher, IDOK);
				RECT rc;
				::GetClientRect(hOK, &rc);
				Click(ScreenPoint(hOK, rc.right / 2, rc.bottom / 2));
			}
			else
			{
				PressKey(VK_ESCAPE);
			}
		});
		// The link acts on the press; the voucher's own loop takes the release.
		CWnd* pLink = pPage->GetDlgItem(IDC_INSURE_RECORD_DETAIL);
		ASSERT_TRUE(::IsWindowVisible(pLink->GetSafeHwnd()));
		Click(ScreenPoint(pLink->GetSafeHwnd(), 8, 8));
		ASSERT_TRUE(PumpUntil([&] { return bChecked && !::IsWindow(actor.hFound); }, 20000))
			<< "the details link opens the voucher, and it closes";
		EXPECT_TRUE(bAmountInFull) << "the voucher shows 3000000000 in full";
		EXPECT_TRUE(bCard);
		EXPECT_EQ(hResourceBefore, hResourceOpen) << "the resource handle while the voucher is open";
		EXPECT_EQ(hResourceBefore, AfxGetResourceHandle()) << "the resource handle after it";
		EXPECT_TRUE(bButtonShown) << "the OK button shows on the voucher";
		EXPECT_FALSE(::IsWindow(actor.hFound)) << "the voucher is closed";

		SIZE size = {};
		COLORREF crFrame = 0;
		const POINT ptFrame = { ptClient.x + Insets.nLBorder + 10, ptClient.y + Insets.nTBorder + 100 };
		const bool bBitmap = ClipboardBitmap(hHost, size, ptFrame, crFrame);
		if (c.bByOk)
		{
			ASSERT_TRUE(bBitmap) << "OK leaves a bitmap on the clipboard";
			EXPECT_EQ(rcVoucher.right - rcVoucher.left, size.cx);
			EXPECT_EQ(rcVoucher.bottom - rcVoucher.top, size.cy);
			EXPECT_EQ(FRAME, crFrame) << "the bitmap is the voucher's picture";
			EXPECT_EQ(L"", ClipboardText(hHost)) << "the clipboard was emptied first";
		}
		else
		{
			EXPECT_FALSE(bBitmap);
			EXPECT_EQ(L"marker", ClipboardText(hHost)) << "Escape leaves the clipboard as it was";
		}
	}
}

// ---------------------------------------------------------------------------------------------
// The password page.

// Types a text into an edit by real keys after a real click in it (lower-case letters and
// digits); the edit is emptied first.
void TypeInto(CWnd* pEdit, const std::wstring& text)
{
	pEdit->SetWindowText(L"");
	CRect rc;
	pEdit->GetClientRect(&rc);
	ClickAndWait(ScreenPoint(pEdit->GetSafeHwnd(), rc.Width() / 2, rc.Height() / 2));
	PumpUntil([pEdit] { return ::GetFocus() == pEdit->GetSafeHwnd(); }, 3000);
	std::vector<WORD> keys;
	for (wchar_t ch : text) keys.push_back(WORD(iswalpha(ch) ? towupper(ch) : ch));
	kivo_test::SendKeys(keys);
	const size_t nExpected = text.size() < INSURE_PASSWORD_MAX_CHARS ? text.size() : INSURE_PASSWORD_MAX_CHARS;
	PumpUntil([&] { return size_t(pEdit->GetWindowTextLength()) >= nExpected; }, 5000);
}

TEST_F(BankPagesTest, ThePasswordChangeChecksItsEntriesInOrder)
{
	m_pHost->SwitchInsureModeView(INSURE_MODE_PASSWORD);
	CDlgInsureModifyPassword* pPage = m_pHost->GetPasswordPage();
	ASSERT_NE(nullptr, pPage);
	ASSERT_TRUE(PumpUntil([pPage] { return ::IsWindowVisible(pPage->GetSafeHwnd()) != FALSE; }));
	CWnd* pOld = pPage->GetDlgItem(IDC_INSURE_PASSWORD_OLD);
	CWnd* pNew = pPage->GetDlgItem(IDC_INSURE_PASSWORD_NEW);
	CWnd* pConfirm = pPage->GetDlgItem(IDC_INSURE_PASSWORD_CONFIRM);

	// Each entry breaks the rules from its step on, so that the first broken rule must win.
	struct Case
	{
		const wchar_t* pszOld;
		const wchar_t* pszNew;
		const wchar_t* pszConfirm;
		const wchar_t* pszMessage;   // NULL: the change goes to the host
		UINT uFocus;
		bool bEmptied;               // the new and confirm edits emptied
	};
	const Case cases[] = {
		{ L"", L"abc", L"abd", L"原保险柜密码错误，请重新输入！", IDC_INSURE_PASSWORD_OLD, false },
		{ L"old123", L"abc", L"abd", L"两次输入的新保险柜不一致，请重新输入！", IDC_INSURE_PASSWORD_CONFIRM, false },
		{ L"abc", L"abc", L"abc", L"新保险柜密码不能为空，请重新输入！", IDC_INSURE_PASSWORD_NEW, false },
		{ L"old123", L"old123", L"old123", L"您所输入的新密码与原密码一致，请重新输入新密码！", IDC_INSURE_PASSWORD_NEW, true },
		{ L"old123", L"new456", L"new456", NULL, 0, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "old '" << CStringA(c.pszOld).GetString() << "' new '"
			<< CStringA(c.pszNew).GetString() << "' confirm '" << CStringA(c.pszConfirm).GetString() << "'");
		m_pHost->messages.clear();
		m_pHost->passwordChanges.clear();
		TypeInto(pOld, c.pszOld);
		TypeInto(pNew, c.pszNew);
		TypeInto(pConfirm, c.pszConfirm);
		ASSERT_TRUE(ClickControl(pPage, IDC_INSURE_PASSWORD_MODIFY));
		if (c.pszMessage != NULL)
		{
			ASSERT_EQ(1u, m_pHost->messages.size());
			EXPECT_EQ(std::wstring(c.pszMessage), m_pHost->messages[0].text);
			EXPECT_EQ(UINT(MB_ICONERROR), m_pHost->messages[0].uType);
			EXPECT_EQ(0u, m_pHost->messages[0].nElapse);
			EXPECT_TRUE(m_pHost->passwordChanges.empty()) << "nothing is sent";
			EXPECT_TRUE(PumpUntil([&] { return ::GetFocus() == pPage->GetDlgItem(c.uFocus)->GetSafeHwnd(); }, 3000));
		}
		else
		{
			EXPECT_TRUE(m_pHost->messages.empty());
			ASSERT_EQ(1u, m_pHost->passwordChanges.size());
			EXPECT_EQ(std::wstring(c.pszOld), m_pHost->passwordChanges[0].first);
			EXPECT_EQ(std::wstring(c.pszNew), m_pHost->passwordChanges[0].second);
		}
		EXPECT_EQ(std::wstring(c.bEmptied ? L"" : c.pszNew), WindowText(pNew->GetSafeHwnd()));
		EXPECT_EQ(std::wstring(c.bEmptied ? L"" : c.pszConfirm), WindowText(pConfirm->GetSafeHwnd()));
		EXPECT_EQ(std::wstring(c.pszOld), WindowText(pOld->GetSafeHwnd())) << "the old password stays";
	}

	// The reset empties and enables everything.
	pPage->EnablePasswordControls(FALSE);
	EXPECT_FALSE(pOld->IsWindowEnabled());
	pPage->ResetPasswordPage();
	for (UINT uID : { IDC_INSURE_PASSWORD_OLD, IDC_INSURE_PASSWORD_NEW, IDC_INSURE_PASSWORD_CONFIRM, IDC_INSURE_PASSWORD_MODIFY })
		EXPECT_TRUE(pPage->GetDlgItem(uID)->IsWindowEnabled()) << uID;
	EXPECT_EQ(L"", WindowText(pOld->GetSafeHwnd()));
	EXPECT_EQ(L"", WindowText(pNew->GetSafeHwnd()));

	DibTarget shot(ClientWidth(pPage), ClientHeight(pPage));
	const std::vector<bool> label = ReferenceInk(L"确认新密码：", RECT{ 10, 82, 97, 94 }, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX,
		CSkinDialog::m_SkinAttribute.m_crControlText, CSkinDialog::m_SkinAttribute.m_crBackGround);
	ASSERT_TRUE(AnyInk(label));
	const bool bShows = Shows(pPage, shot, [&] {
		return InkOf(shot, RECT{ 10, 82, 97, 94 }, CSkinDialog::m_SkinAttribute.m_crBackGround) == label;
	});
	ASSERT_TRUE(kivo_test::SaveBitmap(shot, kivo_test::BesideProgram(L"commons_bank_password.bmp")));
	EXPECT_TRUE(bShows) << "the confirm label where the page draws it";
}

TEST_F(BankPagesTest, APasswordLongerThanTheBankKeepsIsNeitherTypedNorSent)
{
	m_pHost->SwitchInsureModeView(INSURE_MODE_PASSWORD);
	CDlgInsureModifyPassword* pPage = m_pHost->GetPasswordPage();
	ASSERT_NE(nullptr, pPage);
	ASSERT_TRUE(PumpUntil([pPage] { return ::IsWindowVisible(pPage->GetSafeHwnd()) != FALSE; }));
	CWnd* pOld = pPage->GetDlgItem(IDC_INSURE_PASSWORD_OLD);
	CWnd* pNew = pPage->GetDlgItem(IDC_INSURE_PASSWORD_NEW);
	CWnd* pConfirm = pPage->GetDlgItem(IDC_INSURE_PASSWORD_CONFIRM);

	// Typing stops at the bank's 32 characters.
	const std::wstring typed(40, L'k');
	TypeInto(pNew, typed);
	EXPECT_EQ(std::wstring(32, L'k'), WindowText(pNew->GetSafeHwnd()));

	// An entry put there by a program past the limit is refused, not cut to another password
	// that the check "new equal to old" never saw.
	const std::wstring longOld = std::wstring(32, L'p') + L"1";
	const std::wstring longNew = std::wstring(32, L'p') + L"2";
	pOld->SetWindowText(longOld.c_str());
	pNew->SetWindowText(longNew.c_str());
	pConfirm->SetWindowText(longNew.c_str());
	m_pHost->messages.clear();
	ASSERT_TRUE(ClickControl(pPage, IDC_INSURE_PASSWORD_MODIFY));
	EXPECT_TRUE(m_pHost->passwordChanges.empty());
	ASSERT_EQ(1u, m_pHost->messages.size());
	EXPECT_EQ(std::wstring(L"保险柜密码不能超过32个字符，请重新输入！"), m_pHost->messages[0].text);
}

// ---------------------------------------------------------------------------------------------
// The option page.

struct OptionState
{
	bool bNoAsk;
	bool bAtOnce, bAfter, bLobby;       // ticked
	bool bChoicesEnabled;               // the three radio buttons and the minutes text
	bool bMinutesEnabled;
};

OptionState ReadOption(CDlgInsureOption* pPage)
{
	auto ticked = [pPage](UINT uID) { return pPage->IsDlgButtonChecked(uID) == BST_CHECKED; };
	auto enabled = [pPage](UINT uID) { return pPage->GetDlgItem(uID)->IsWindowEnabled() != FALSE; };
	OptionState s;
	s.bNoAsk = ticked(IDC_INSURE_OPTION_NO_ASK);
	s.bAtOnce = ticked(IDC_INSURE_OPTION_AT_ONCE);
	s.bAfter = ticked(IDC_INSURE_OPTION_AFTER);
	s.bLobby = ticked(IDC_INSURE_OPTION_LOBBY);
	const bool bAll = enabled(IDC_INSURE_OPTION_AT_ONCE) && enabled(IDC_INSURE_OPTION_AFTER) &&
		enabled(IDC_INSURE_OPTION_LOBBY) && enabled(IDC_INSURE_OPTION_MINUTES_TEXT);
	const bool bNone = !enabled(IDC_INSURE_OPTION_AT_ONCE) && !enabled(IDC_INSURE_OPTION_AFTER) &&
		!enabled(IDC_INSURE_OPTION_LOBBY) && !enabled(IDC_INSURE_OPTION_MINUTES_TEXT);
	EXPECT_TRUE(bAll || bNone) << "the three choices and the minutes text are enabled together";
	s.bChoicesEnabled = bAll;
	s.bMinutesEnabled = enabled(IDC_INSURE_OPTION_MINUTES);
	return s;
}

std::string Describe(const OptionState& s)
{
	char sz[128];
	snprintf(sz, sizeof(sz), "no-ask %d, ticked %d%d%d, choices %s, minutes %s", s.bNoAsk, s.bAtOnce, s.bAfter,
		s.bLobby, s.bChoicesEnabled ? "on" : "off", s.bMinutesEnabled ? "on" : "off");
	return sz;
}

class BankOptionTest : public BankPagesTest
{
protected:
	CDlgInsureOption* OptionPage()
	{
		m_pHost->SwitchInsureModeView(INSURE_MODE_OPTION);
		CDlgInsureOption* pPage = m_pHost->GetOptionPage();
		if (pPage != NULL) PumpUntil([pPage] { return ::IsWindowVisible(pPage->GetSafeHwnd()) != FALSE; });
		return pPage;
	}

	// The minutes typed for real into the combo box's edit.
	void TypeMinutes(CDlgInsureOption* pPage, const std::wstring& text)
	{
		CWnd* pCombo = pPage->GetDlgItem(IDC_INSURE_OPTION_MINUTES);
		CWnd* pEdit = pCombo->GetWindow(GW_CHILD);
		ASSERT_NE(nullptr, pEdit);
		pEdit->SetWindowText(L"");
		CRect rc;
		pEdit->GetClientRect(&rc);
		ClickAndWait(ScreenPoint(pEdit->GetSafeHwnd(), rc.Width() / 2, rc.Height() / 2));
		PumpUntil([pEdit] { return ::GetFocus() == pEdit->GetSafeHwnd(); }, 3000);
		std::vector<WORD> keys(text.begin(), text.end());
		kivo_test::SendKeys(keys);
		const size_t nExpected = text.size() < 5 ? text.size() : 5;
		PumpUntil([&] { return size_t(pEdit->GetWindowTextLength()) >= nExpected; }, 3000);
	}
};

TEST_F(BankOptionTest, ShowCloseOptionSetsTheControlsForEachOption)
{
	CDlgInsureOption* pPage = OptionPage();
	ASSERT_NE(nullptr, pPage);
	CWnd* pCombo = pPage->GetDlgItem(IDC_INSURE_OPTION_MINUTES);

	// Each option shown after option 6 (do not ask, log out at once, minutes 0).
	struct Case
	{
		BYTE cbOption;
		LONG lMinutes;
		OptionState expected;
		const wchar_t* pszMinutes;   // NULL: the combo's text as before
	};
	const Case cases[] = {
		{ 1, 0, { false, true, false, false, false, false }, NULL },
		{ 4, 0, { false, true, false, false, false, false }, NULL },
		{ 2, 0, { true, true, false, false, true, false }, NULL },
		{ 6, 0, { true, true, false, false, true, false }, NULL },
		{ 10, 25, { true, false, true, false, true, true }, L"25" },
		{ 18, 0, { true, false, false, true, true, false }, NULL },
		{ 14, 9, { true, true, false, false, true, false }, NULL },
		{ 26, 7, { true, false, true, false, true, true }, L"7" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "option " << int(c.cbOption) << ", " << c.lMinutes << " minutes");
		pPage->ShowCloseOption(6, 0);
		const std::wstring before = WindowText(pCombo->GetSafeHwnd());
		pPage->ShowCloseOption(c.cbOption, c.lMinutes);
		EXPECT_EQ(Describe(c.expected), Describe(ReadOption(pPage)));
		EXPECT_EQ(c.pszMinutes != NULL ? std::wstring(c.pszMinutes) : before, WindowText(pCombo->GetSafeHwnd()));
	}
}

TEST_F(BankOptionTest, EveryClickAppliesTheEnablingRules)
{
	CDlgInsureOption* pPage = OptionPage();
	ASSERT_NE(nullptr, pPage);
	// The host shows the stored option (1, ask) on a new page: everything but the tick disabled.
	EXPECT_EQ(Describe({ false, true, false, false, false, false }), Describe(ReadOption(pPage)));

	// A click, and what the page shows after it.
	struct Step
	{
		UINT uID;
		OptionState expected;
	};
	const Step steps[] = {
		{ IDC_INSURE_OPTION_NO_ASK, { true, true, false, false, true, false } },
		{ IDC_INSURE_OPTION_AFTER, { true, false, true, false, true, true } },
		{ IDC_INSURE_OPTION_LOBBY, { true, false, false, true, true, false } },
		{ IDC_INSURE_OPTION_AFTER, { true, false, true, false, true, true } },
		{ IDC_INSURE_OPTION_AT_ONCE, { true, true, false, false, true, false } },
		{ IDC_INSURE_OPTION_AFTER, { true, false, true, false, true, true } },
		{ IDC_INSURE_OPTION_NO_ASK, { false, false, true, false, false, false } },
		{ IDC_INSURE_OPTION_NO_ASK, { true, false, true, false, true, true } },
	};
	for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i)
	{
		SCOPED_TRACE(testing::Message() << "click " << i << " on " << steps[i].uID);
		ASSERT_TRUE(ClickControl(pPage, steps[i].uID));
		EXPECT_TRUE(PumpUntil([&] { return Describe(ReadOption(pPage)) == Describe(steps[i].expected); }, 3000))
			<< Describe(ReadOption(pPage));
	}

	DibTarget shot(ClientWidth(pPage), ClientHeight(pPage));
	const bool bShows = Shows(pPage, shot, [&] { return shot.At(8, 90) == FRAME && shot.At(200, 145 - 1) == FRAME; });
	ASSERT_TRUE(kivo_test::SaveBitmap(shot, kivo_test::BesideProgram(L"commons_bank_options.bmp")));
	EXPECT_TRUE(bShows) << "the inner frame of the options";
}

TEST_F(BankOptionTest, TheChangeButtonStoresTheChosenOption)
{
	CDlgInsureOption* pPage = OptionPage();
	ASSERT_NE(nullptr, pPage);

	// The clicks that choose (after the page shows option 1), the minutes typed, and what the
	// host then keeps; a refused choice keeps what was stored before.
	struct Case
	{
		bool bNoAsk;
		UINT uChoice;                // 0: no radio button clicked
		const wchar_t* pszMinutes;   // NULL: nothing typed
		BYTE cbOption;
		LONG lMinutes;
		const wchar_t* pszMessage;
	};
	const Case cases[] = {
		{ true, IDC_INSURE_OPTION_AFTER, L"10", 10, 10, L"修改成功  " },
		{ true, IDC_INSURE_OPTION_AT_ONCE, NULL, 6, 0, L"修改成功  " },
		{ true, IDC_INSURE_OPTION_LOBBY, NULL, 18, 0, L"修改成功  " },
		{ false, 0, NULL, 1, 0, L"修改成功  " },
		{ true, IDC_INSURE_OPTION_AFTER, L"35791", 10, 35791, L"修改成功  " },
		// No minutes or none at all (the auto log-out would fire at once), more than the bank
		// window waits, more digits than the entry takes.
		{ true, IDC_INSURE_OPTION_AFTER, L"", 10, 35791, L"请输入1至35791之间的分钟数！" },
		{ true, IDC_INSURE_OPTION_AFTER, L"0", 10, 35791, L"请输入1至35791之间的分钟数！" },
		{ true, IDC_INSURE_OPTION_AFTER, L"35792", 10, 35791, L"请输入1至35791之间的分钟数！" },
		{ true, IDC_INSURE_OPTION_AFTER, L"100009", 10, 10000, L"修改成功  " },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "no-ask " << c.bNoAsk << ", choice " << c.uChoice << ", minutes '"
			<< CStringA(c.pszMinutes != NULL ? c.pszMinutes : L"-").GetString() << "'");
		pPage->ShowCloseOption(1, 0);
		if (c.bNoAsk) { ASSERT_TRUE(ClickControl(pPage, IDC_INSURE_OPTION_NO_ASK)); }
		if (c.uChoice != 0) { ASSERT_TRUE(ClickControl(pPage, c.uChoice)); }
		if (c.pszMinutes != NULL) TypeMinutes(pPage, c.pszMinutes);
		m_pHost->messages.clear();
		ASSERT_TRUE(ClickControl(pPage, IDC_INSURE_OPTION_MODIFY));
		EXPECT_EQ(c.cbOption, m_pHost->GetCloseOption());
		EXPECT_EQ(c.lMinutes, m_pHost->GetAutoLogoffMinutes());
		ASSERT_EQ(1u, m_pHost->messages.size());
		EXPECT_EQ(std::wstring(c.pszMessage), m_pHost->messages[0].text);
		const bool bRefused = std::wstring(c.pszMessage) != L"修改成功  ";
		EXPECT_EQ(UINT(bRefused ? MB_ICONERROR : MB_ICONINFORMATION), m_pHost->messages[0].uType);
		EXPECT_EQ(bRefused ? 0u : 60u, m_pHost->messages[0].nElapse);
	}
	EXPECT_EQ(0, m_pHost->nOtherRequests);
}

} // namespace
