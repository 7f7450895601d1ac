// CDlgInsureModifyPassword: the bank window's page that changes the bank password. It checks
// the three entries and hands a valid change to the host; the host digests the passwords.
#pragma once
#include "CommonsDefs.h"
#include <SkinButton.h>
#include <SkinEdit.h>
#include <SkintDPI.h>

class CDlgInsureMain;
struct tagInsureSummary;

// The page's template and its controls.
#define IDD_INSURE_PASSWORD             3014
#define IDC_INSURE_PASSWORD_OLD         5014
#define IDC_INSURE_PASSWORD_NEW         2016
#define IDC_INSURE_PASSWORD_CONFIRM     4015
#define IDC_INSURE_PASSWORD_MODIFY      2017

// The longest bank password the host keeps and digests; the edits take no more.
#define INSURE_PASSWORD_MAX_CHARS       32

class COMMONS_CLASS CDlgInsureModifyPassword : public CDialog
{
public:
	CDlgInsureModifyPassword();
	virtual ~CDlgInsureModifyPassword();

	// The host and its figures, set by the host before the page is created.
	CDlgInsureMain* m_pDlgInsureMain;
	tagInsureSummary* m_pUserInsureInfo;

	// Empties the three edits and enables them and the change button.
	VOID ResetPasswordPage();
	// Enables or disables the three edits and the change button (while a change is out).
	VOID EnablePasswordControls(BOOL bEnable);

	VOID DrawPasswordView(CDC* pDC, INT nWidth, INT nHeight);

protected:
	virtual BOOL OnInitDialog();
	virtual VOID OnOK();
	virtual VOID OnCancel();

	afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg VOID OnBnClickedModify();
	DECLARE_MESSAGE_MAP()

	// A refused entry: the text in the message box (error, no countdown), then the focus.
	VOID RefuseEntry(LPCTSTR pszText, CWnd* pFocusWnd);

	CSkintDPI m_SkinDPI;
	CSkinEdit m_edOldPassword;                       // 5014
	CSkinEdit m_edNewPassword;                       // 2016
	CSkinEdit m_edConfirmPassword;                   // 4015
	CSkinButton m_btModify;                          // 2017 "修改"

private:
	CDlgInsureModifyPassword(const CDlgInsureModifyPassword&) = delete;
	CDlgInsureModifyPassword& operator=(const CDlgInsureModifyPassword&) = delete;
};
