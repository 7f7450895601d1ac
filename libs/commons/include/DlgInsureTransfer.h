// CDlgInsureTransfer: the bank's transfer page (a child page of the bank window). It checks the
// target and the typed amount against the figures, keeps the amount edit formatted while the
// user types and hands a valid transfer to the host's IInsureCounterAction.
#pragma once
#include "DlgInsureSave.h"

// The target kinds (the item data of the kind combo box).
#define INSURE_TARGET_BY_NAME        0
#define INSURE_TARGET_BY_ID          1

class COMMONS_CLASS CDlgInsureTransfer : public CDialog
{
public:
	CDlgInsureTransfer();
	virtual ~CDlgInsureTransfer();

	virtual BOOL OnInitDialog();

	VOID SetInsureHost(CDlgInsureMain* pDlgInsureMain, tagInsureSummary* pUserInsureInfo);
	// Enables the target kind, both edits and both buttons; with bEmptyText the target and
	// amount edits are emptied first.
	VOID ResetControl(bool bEmptyText);
	// Enables or disables those five controls (a request in progress).
	VOID EnableControl(BOOL bEnable);
	// The target kind (INSURE_TARGET_BY_NAME or INSURE_TARGET_BY_ID) selected and the target
	// written; the focus goes to the amount edit.
	VOID SetTransferTarget(BYTE cbTargetKind, LPCWSTR pszTarget);
	// INSURE_TARGET_BY_NAME or INSURE_TARGET_BY_ID, by the kind combo box's selection.
	BYTE GetTargetKind();

	// The transfer ("赠送" or Enter), refused with a message when an entry is wrong.
	VOID OnBnClickedTransferScore();

	BYTE m_cbEditGuard;
	CSkintDPI m_SkinDPI;
	CDlgInsureMain* m_pDlgInsureMain;
	tagInsureSummary* m_pUserInsureInfo;
	CSkinEditEx m_edScore;
	CSkinEditEx m_edTarget;
	CSkinButton m_btTransfer;
	CSkinButton m_btRefresh;
	CSkinComboBox m_cbTargetKind;
	CDlgInsureItem m_DlgInsureItem;

protected:
	virtual VOID DoDataExchange(CDataExchange* pDX);
	// Enter transfers (the host forwards it); Escape does not close the page.
	virtual VOID OnOK();
	virtual VOID OnCancel();

	afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg void OnEnChangeScore();
	afx_msg void OnCbnSelchangeTargetKind();
	afx_msg void OnBnClickedRefresh();
	DECLARE_MESSAGE_MAP()

private:
	// A refusal over the page; the focus to the edit given.
	VOID Refuse(LPCWSTR pszMessage, CWnd* pFocus);

	CDlgInsureTransfer(const CDlgInsureTransfer&) = delete;
	CDlgInsureTransfer& operator=(const CDlgInsureTransfer&) = delete;
};
