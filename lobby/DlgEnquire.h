// CDlgEnquire: asks what closing the lobby should do. Ends with IDCANCEL (stay),
// IDC_ENQUIRE_CLOSE_PLAZA (close the lobby), IDC_ENQUIRE_CLOSE_SERVER (leave the active room;
// offered only while a room's view is the active one) or IDC_ENQUIRE_SWITCH_ACCOUNT.
#pragma once
#include "stdafx.h"
#include <PngImage.h>
#include <SkinButton.h>

#define IDD_DLG_ENQUIRE             391
#define IDB_ENQUIRE_CLOSE           392
#define IDC_ENQUIRE_CLOSE_PLAZA     5
#define IDC_ENQUIRE_CLOSE_SERVER    4
#define IDC_ENQUIRE_SWITCH_ACCOUNT  1080

class CDlgEnquire : public CDialog
{
public:
	// nActiveViewItem: the tab strip's active index (0: the plaza view, so no room to leave).
	explicit CDlgEnquire(CWnd* pParent = NULL, int nActiveViewItem = 0);
	virtual ~CDlgEnquire();

	VOID SetActiveViewItem(int nActiveViewItem) { m_nActiveViewItem = nActiveViewItem; }

	virtual BOOL OnInitDialog();

protected:
	virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
	DECLARE_MESSAGE_MAP()

	CSkinButton m_btCancel;
	CSkinButton m_btClosePlaza;
	CSkinButton m_btCloseServer;
	CSkinButton m_btSwitchAccount;
	CPngImage m_ImageBack;
	int m_nActiveViewItem;
};
