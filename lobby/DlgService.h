// CDlgService: the account service centre, a modal skinned dialog with a tree of four entries
// on the left and one page at a time on the right (basic data, detailed data, machine binding,
// logon password). The page windows are made the first time they are shown; each page talks to
// the lobby server on a connection of its own.
#pragma once
#include "DlgServiceIndividual.h"
#include "DlgServicePages.h"
#include <SkinDialog.h>

#define IDD_DLG_SERVICE               384
#define IDC_SERVICE_TREE              1063

// Page numbers (the tree items' data).
#define SERVICE_PAGE_ACCOUNTS         1
#define SERVICE_PAGE_INDIVIDUAL       2
#define SERVICE_PAGE_MACHINE          3
#define SERVICE_PAGE_PASSWORD         4

class CDlgService : public CSkinDialog
{
public:
	CDlgService();
	virtual ~CDlgService();

	// The page shown first (1-4); 1 after construction.
	VOID SetInitialPage(BYTE cbPage) { m_cbInitialPage = cbPage; }
	BYTE GetInitialPage() const { return m_cbInitialPage; }

	// Shows page 1-4: selects its tree item, creates its window the first time, hides the
	// others. Any other value only looks for a tree item.
	VOID ShowServiceItem(BYTE cbPage);
	// The page number of the selected tree item, 0 when none.
	BYTE GetCurrentPage() const;
	// The page object of a number, NULL outside 1-4.
	CDlgServiceItem* GetServiceItem(BYTE cbPage);
	CTreeCtrl& GetServiceTree() { return m_ServiceTree; }

	// The client area's size without the frame borders.
	static const INT CLIENT_WIDTH = 535;
	static const INT CLIENT_HEIGHT = 358;

protected:
	virtual BOOL OnInitDialog();
	virtual BOOL PreTranslateMessage(MSG* pMsg);
	virtual VOID OnOK();
	virtual VOID OnDrawClientArea(CDC* pDC, INT nWidth, INT nHeight);
	afx_msg void OnTvnSelchangedTree(NMHDR* pNMHDR, LRESULT* pResult);
	DECLARE_MESSAGE_MAP()

	CTreeCtrl m_ServiceTree;
	CDlgServiceAccounts m_DlgServiceAccounts;
	CDlgServicePassword m_DlgServicePassword;
	CDlgServiceIndividual m_DlgServiceIndividual;
	CDlgServiceMachine m_DlgServiceMachine;
	BYTE m_cbInitialPage;
	bool m_bSelecting;
};
