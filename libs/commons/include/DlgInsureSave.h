// CDlgInsureSave: the bank's deposit and withdraw page (a child page of the bank window). It
// checks the typed amount against the figures, keeps the amount edit formatted while the user
// types and hands valid requests to the host's IInsureCounterAction.
#pragma once
#include "CommonsDefs.h"
#include "DlgInsureItem.h"
#include <SkinButton.h>
#include <SkinEdit.h>
#include <SkinComboBox.h>
#include <SkintDPI.h>

class CDlgInsureMain;
struct tagInsureSummary;

// Controls of the amount pages.
#define IDC_INSURE_AMOUNT            1039
#define IDC_INSURE_TARGET            1040
#define IDC_INSURE_TAKE              1017
#define IDC_INSURE_SAVE              1018
#define IDC_INSURE_REFRESH           1019
#define IDC_INSURE_SAVE_KIND         2025
#define IDC_INSURE_TRANSFER          2004
#define IDC_INSURE_TARGET_KIND       4009

// The longest entries of the amount and target edits.
#define INSURE_AMOUNT_CHARS          16
#define INSURE_TARGET_CHARS          31

class COMMONS_CLASS CDlgInsureSave : public CDialog
{
public:
	CDlgInsureSave();
	virtual ~CDlgInsureSave();

	virtual BOOL OnInitDialog();

	// The host and its figures (the host's initialisation sets them).
	VOID SetInsureHost(CDlgInsureMain* pDlgInsureMain, tagInsureSummary* pUserInsureInfo);
	// Empties the amount edit and enables it and the three buttons.
	VOID ResetControl();
	// Enables or disables the amount edit and the three buttons (a request in progress).
	VOID EnableControl(BOOL bEnable);

	// Deposit ("存入") and withdraw ("提出") of the typed amount, refused with a message when
	// it is empty or more than there is.
	VOID OnBnClickedSaveScore();
	VOID OnBnClickedTakeScore();

	BYTE m_cbEditGuard;           // set while the amount edit is being rewritten
	CSkintDPI m_SkinDPI;
	CDlgInsureMain* m_pDlgInsureMain;
	tagInsureSummary* m_pUserInsureInfo;
	CSkinEditEx m_edScore;
	CSkinButton m_btTakeScore;
	CSkinButton m_btSaveScore;
	CSkinButton m_btRefresh;
	CSkinComboBox m_cbSaveKind;   // hidden
	CDlgInsureItem m_DlgInsureItem;
	SCORE m_lCarriedScore;        // what the user carries, as this page shows it

protected:
	virtual VOID DoDataExchange(CDataExchange* pDX);
	// Enter and Escape do not close the page.
	virtual VOID OnOK();
	virtual VOID OnCancel();

	afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg void OnEnChangeScore();
	afx_msg void OnBnClickedRefresh();
	DECLARE_MESSAGE_MAP()

private:
	// A refusal over the page; the focus back to the amount edit.
	VOID RefuseAmount(LPCWSTR pszMessage);

	CDlgInsureSave(const CDlgInsureSave&) = delete;
	CDlgInsureSave& operator=(const CDlgInsureSave&) = delete;
};
