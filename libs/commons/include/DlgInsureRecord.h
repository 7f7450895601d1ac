// CDlgInsureRecord: the bank window's page of transfer records of the last seven days. A day
// list and a query button ask the host for the records of one day or of the whole week; the
// records arrive one by one and are shown six to a page, drawn off screen over the list's
// picture, with a "give again" and a "details" link beside each row and four page buttons.
#pragma once
#include "CommonsDefs.h"
#include <QXArray.h>
#include <InsureRecords.h>
#include <SkinButton.h>
#include <SkinComboBox.h>
#include <SkinHyperLink.h>

class CDlgInsureMain;
struct tagInsureSummary;

// The page's template and its controls.
#define IDD_INSURE_RECORD               3012
#define IDC_INSURE_RECORD_DAY           4010
#define IDC_INSURE_RECORD_QUERY         4011
#define IDC_INSURE_RECORD_FIRST         4012
#define IDC_INSURE_RECORD_PREVIOUS      4013
#define IDC_INSURE_RECORD_NEXT          4014
#define IDC_INSURE_RECORD_LAST          2015
// The links of row r: "赠送" is 200 + r, "详情" 300 + r.
#define IDC_INSURE_RECORD_GIVE          200
#define IDC_INSURE_RECORD_DETAIL        300

// The page buttons' bitmaps in Commons.dll.
#define IDB_INSURE_RECORD_FIRST         3020
#define IDB_INSURE_RECORD_LAST          3021
#define IDB_INSURE_RECORD_PREVIOUS      3022
#define IDB_INSURE_RECORD_NEXT          3023

// Rows of one page.
#define INSURE_RECORD_PAGE_ROWS         6

// The most records the page keeps of one answer; later ones are dropped (the list says that
// it shows at most 2000 records, and a server that never stops must not exhaust memory).
#define INSURE_RECORD_MAX_COUNT         2000

class COMMONS_CLASS CDlgInsureRecord : public CDialog
{
public:
	CDlgInsureRecord();
	virtual ~CDlgInsureRecord();

	// The host and its figures, set by the host before the page is created.
	CDlgInsureMain* m_pDlgInsureMain;
	tagInsureSummary* m_pUserInsureInfo;

	// One record of the answer, kept in arrival order; the list is incomplete from now on
	// (its rows are not drawn). False when the list is full and the record was dropped.
	bool InsertTransferRecord(const CMD_GP_UserTransferRecordResult& TransferRecord);
	// The end of the answer: page count, the first page shown, list complete, redrawn and
	// the six controls enabled.
	VOID FinishTransferRecord();
	// Enables or disables the day list, the query button and the four page buttons.
	VOID EnableRecordControls(BOOL bEnable);

	// What the page shows.
	INT GetCurrentPage() const { return m_nCurrentPage; }
	INT GetPageCount() const { return m_nPageCount; }
	INT_PTR GetRecordCount() const { return m_TransferRecordArray.GetCount(); }
	bool IsListComplete() const { return m_cbListComplete != 0; }
	// The record of row r of the current page; NULL for a row without one.
	const CMD_GP_UserTransferRecordResult* GetRowRecord(INT nRow) const;

	// Draws the whole page into a device context of the client size (the background paint
	// draws it off screen and copies it at once).
	VOID DrawRecordView(CDC* pDC, INT nWidth, INT nHeight);

protected:
	virtual BOOL OnInitDialog();
	// Enter and Escape do not close the page.
	virtual VOID OnOK();
	virtual VOID OnCancel();
	// The twelve links (commands 200-205, 300-305).
	virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
	// The voucher of one record, modal (the details link); a test may watch it.
	virtual VOID ShowTransferVoucher(const CMD_GP_UserTransferRecordResult& TransferRecord);

	afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg VOID OnBnClickedQuery();
	afx_msg VOID OnBnClickedFirst();
	afx_msg VOID OnBnClickedPrevious();
	afx_msg VOID OnBnClickedNext();
	afx_msg VOID OnBnClickedLast();
	DECLARE_MESSAGE_MAP()

	// Shows both links of each row of the page that has a record, hides the others, redraws.
	VOID ShowRecordPage(INT nPage);
	VOID HideAllLinks();
	// The other party of a record: the receiver when the signed-in user gave, else the giver.
	bool IsUserGiver(const CMD_GP_UserTransferRecordResult& TransferRecord) const;

	CSkinComboBox m_cbDayList;                       // 4010
	CSkinButton m_btQuery;                           // 4011 "查询"
	CSkinButton m_btFirstPage;                       // 4012
	CSkinButton m_btLastPage;                        // 2015
	CSkinButton m_btPreviousPage;                    // 4013
	CSkinButton m_btNextPage;                        // 4014
	CSkinHyperLink m_lnGiveAgain[INSURE_RECORD_PAGE_ROWS];   // 200-205 "赠送"
	CSkinHyperLink m_lnDetail[INSURE_RECORD_PAGE_ROWS];      // 300-305 "详情"
	CQXArray<CMD_GP_UserTransferRecordResult> m_TransferRecordArray;
	BYTE m_cbListComplete;                           // 1 after the end of the answer
	INT m_nCurrentPage;                              // 1 at construction
	INT m_nPageCount;                                // 1 at construction
	INT m_nPageRows;                                 // 6

private:
	CDlgInsureRecord(const CDlgInsureRecord&) = delete;
	CDlgInsureRecord& operator=(const CDlgInsureRecord&) = delete;
};
