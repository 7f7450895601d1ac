// CDlgInsureDetail: the voucher of one transfer, a small modal skinned dialog. Closed with its
// OK button it copies its own picture from the screen to the clipboard as a bitmap; closed in
// any other way it copies nothing.
#pragma once
#include "CommonsDefs.h"
#include <InsureRecords.h>
#include <SkinDialog.h>
#include <SkinButton.h>
#include "DlgInsureItem.h"

// The voucher's template, its OK button's bitmap and its picture in Commons.dll.
#define IDD_INSURE_DETAIL               3013
#define IDB_INSURE_DETAIL_OK            3024

class COMMONS_CLASS CDlgInsureDetail : public CSkinDialog
{
public:
	explicit CDlgInsureDetail(CWnd* pParentWnd = NULL);
	virtual ~CDlgInsureDetail();

	// The record shown; set before DoModal.
	VOID SetTransferRecord(const CMD_GP_UserTransferRecordResult& TransferRecord);
	const CMD_GP_UserTransferRecordResult& GetTransferRecord() const { return m_TransferRecord; }

	// Modal, with the template of Commons.dll (the resource handle switched for the call and
	// restored after).
	virtual INT_PTR DoModal();

	virtual BOOL OnInitDialog();
	virtual VOID OnDrawClientArea(CDC* pDC, INT nWidth, INT nHeight);

	// Copies the screen under a window rectangle (clipped to the screen) to the clipboard as
	// CF_BITMAP, emptying the clipboard first. False when nothing could be copied.
	static bool CopyScreenToClipboard(HWND hWndOwner, const RECT& rcWindow);

protected:
	// The OK button: the picture to the clipboard, then closed.
	virtual VOID OnOK();

	afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
	DECLARE_MESSAGE_MAP()

	CSkinButton m_btOK;                              // 1
	CDlgInsureItem m_DlgInsureItem;
	CMD_GP_UserTransferRecordResult m_TransferRecord;

private:
	HINSTANCE m_hResourceBefore;                     // the caller's resource handle while opening

	CDlgInsureDetail(const CDlgInsureDetail&) = delete;
	CDlgInsureDetail& operator=(const CDlgInsureDetail&) = delete;
};
