// CDlgInsureOption: the bank window's page of close options: whether closing the window asks,
// and how the bank logs out (at once, after some minutes without use, or when the lobby closes).
#pragma once
#include "CommonsDefs.h"
#include <SkinButton.h>
#include <SkinComboBox.h>
#include <SkintDPI.h>

class CDlgInsureMain;
struct tagInsureSummary;

// The page's template and its controls (the close-options dialog uses the same ids).
#define IDD_INSURE_OPTION               3015
#define IDC_INSURE_OPTION_NO_ASK        2018
#define IDC_INSURE_OPTION_AT_ONCE       2019
#define IDC_INSURE_OPTION_AFTER         4022
#define IDC_INSURE_OPTION_LOBBY         2020
#define IDC_INSURE_OPTION_MINUTES       2024
#define IDC_INSURE_OPTION_MINUTES_TEXT  2001
#define IDC_INSURE_OPTION_MODIFY        2017

// Close option values: 1 asks; otherwise a set of these bits.
#define INSURE_OPTION_BIT_ASK           0x01
#define INSURE_OPTION_BIT_NO_ASK        0x02
#define INSURE_OPTION_BIT_AT_ONCE       0x04
#define INSURE_OPTION_BIT_AFTER         0x08
#define INSURE_OPTION_BIT_LOBBY         0x10

// The auto log-out minutes the page accepts: the bank window's timer takes minutes x 60000 ms
// and waits at most this long.
#define INSURE_OPTION_MINUTES_MIN       1
#define INSURE_OPTION_MINUTES_MAX       35791

class COMMONS_CLASS CDlgInsureOption : public CDialog
{
public:
	CDlgInsureOption();
	virtual ~CDlgInsureOption();

	// The host and its figures, set by the host before the page is created.
	CDlgInsureMain* m_pDlgInsureMain;
	tagInsureSummary* m_pUserInsureInfo;

	// Ticks and enables the controls for a close option and its minutes.
	VOID ShowCloseOption(BYTE cbCloseOption, LONG lMinutes);

	// The minutes typed in a combo box's text: its digits read as a number; -1 when there is
	// no digit or the number is beyond INSURE_OPTION_MINUTES_MAX.
	static LONG ReadMinutes(CWnd* pComboBox);

	VOID DrawOptionView(CDC* pDC, INT nWidth, INT nHeight);

protected:
	virtual BOOL OnInitDialog();
	virtual VOID OnOK();
	virtual VOID OnCancel();
	// Every command applies the enabling rules after its own handling.
	virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

	afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg VOID OnBnClickedModify();
	DECLARE_MESSAGE_MAP()

	// The enabling rules after the command of that control.
	VOID RectifyControls(UINT nCommandID);

	CSkintDPI m_SkinDPI;
	CSkinComboBox m_cbMinutes;                       // 2024
	CSkinButton m_btModify;                          // 2017 "修改"

private:
	CDlgInsureOption(const CDlgInsureOption&) = delete;
	CDlgInsureOption& operator=(const CDlgInsureOption&) = delete;
};
