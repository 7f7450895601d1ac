// The account service centre: the tree of pages, their placement and the frame around the tree.
#include "DlgService.h"

namespace {

struct tagServicePage
{
	BYTE cbPage;
	LPCWSTR pszTreeText;
};
// The order here is the order in the tree. Each number becomes its item's data and leads through
// GetServiceItem to the page object. The hiding loop in ShowServiceItem walks this table too, so a
// page needs both an entry here and a case there.
const tagServicePage PAGES[] = {
	{ SERVICE_PAGE_ACCOUNTS, L"基本资料" },
	{ SERVICE_PAGE_INDIVIDUAL, L"消息资料" },
	{ SERVICE_PAGE_MACHINE, L"主机绑定" },
	{ SERVICE_PAGE_PASSWORD, L"登录密码" },
};

} // namespace

BEGIN_MESSAGE_MAP(CDlgService, CSkinDialog)
	ON_NOTIFY(TVN_SELCHANGED, IDC_SERVICE_TREE, &CDlgService::OnTvnSelchangedTree)
END_MESSAGE_MAP()

CDlgService::CDlgService() : CSkinDialog(IDD_DLG_SERVICE), m_cbInitialPage(SERVICE_PAGE_ACCOUNTS), m_bSelecting(false)
{
}

CDlgService::~CDlgService()
{
}

BOOL CDlgService::OnInitDialog()
{
	CSkinDialog::OnInitDialog();
	SetWindowText(L"用户服务");
	const tagEncircleInfo& Frame = m_SkinAttribute.m_EncircleInfoFrame;
	SetWindowPos(NULL, 0, 0, CLIENT_WIDTH + Frame.nLBorder + Frame.nRBorder, CLIENT_HEIGHT + Frame.nTBorder + Frame.nBBorder,
		SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
	CenterWindow();

	m_ServiceTree.SubclassDlgItem(IDC_SERVICE_TREE, this);
	m_ServiceTree.SendMessage(TVM_SETITEMHEIGHT, 20, 0);
	m_ServiceTree.SetWindowPos(NULL, Frame.nLBorder + 12, Frame.nTBorder + 15, 93, 305, SWP_NOZORDER | SWP_NOACTIVATE);
	// Inserting items may make the tree report a selection change. The flag makes
	// OnTvnSelchangedTree ignore it, so no page is created before the initial one is chosen.
	m_bSelecting = true;
	for (const tagServicePage& Page : PAGES)
	{
		HTREEITEM hItem = m_ServiceTree.InsertItem(Page.pszTreeText, TVI_ROOT, TVI_LAST);
		if (hItem != NULL) m_ServiceTree.SetItemData(hItem, Page.cbPage);
	}
	m_bSelecting = false;
	// This has to follow the sizing and the filling of the tree: the page's width comes from the
	// client rectangle and its number is looked up among the items.
	ShowServiceItem(m_cbInitialPage);
	// FALSE leaves the focus on the tree, where ShowServiceItem has put it.
	return FALSE;
}

BOOL CDlgService::PreTranslateMessage(MSG* pMsg)
{
	// Escape closes nothing: only the frame's close button ends the centre.
	if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) return TRUE;
	return CSkinDialog::PreTranslateMessage(pMsg);
}

// Left empty so that Enter does not end the dialog through the base class.
VOID CDlgService::OnOK()
{
}

CDlgServiceItem* CDlgService::GetServiceItem(BYTE cbPage)
{
	switch (cbPage)
	{
	case SERVICE_PAGE_ACCOUNTS: return &m_DlgServiceAccounts;
	case SERVICE_PAGE_INDIVIDUAL: return &m_DlgServiceIndividual;
	case SERVICE_PAGE_MACHINE: return &m_DlgServiceMachine;
	case SERVICE_PAGE_PASSWORD: return &m_DlgServicePassword;
	}
	return NULL;
}

// 0 can stand for "no selection" because page numbers start at 1.
BYTE CDlgService::GetCurrentPage() const
{
	if (m_ServiceTree.GetSafeHwnd() == NULL) return 0;
	HTREEITEM hItem = m_ServiceTree.GetSelectedItem();
	return hItem != NULL ? BYTE(m_ServiceTree.GetItemData(hItem)) : 0;
}

VOID CDlgService::ShowServiceItem(BYTE cbPage)
{
	if (m_ServiceTree.GetSafeHwnd() == NULL) return;
	for (HTREEITEM hItem = m_ServiceTree.GetRootItem(); hItem != NULL; hItem = m_ServiceTree.GetNextSiblingItem(hItem))
	{
		if (m_ServiceTree.GetItemData(hItem) != cbPage) continue;
		if (m_ServiceTree.GetSelectedItem() != hItem)
		{
			// SelectItem sends TVN_SELCHANGED before it returns. Without the flag the handler
			// would call this method again from inside itself.
			m_bSelecting = true;
			m_ServiceTree.SelectItem(hItem);
			m_bSelecting = false;
		}
		break;
	}
	m_ServiceTree.SetFocus();

	CDlgServiceItem* pShown = GetServiceItem(cbPage);
	if (pShown == NULL) return;
	if (pShown->GetSafeHwnd() != NULL)
	{
		pShown->ShowWindow(SW_SHOW);
	}
	else
	{
		const tagEncircleInfo& Frame = m_SkinAttribute.m_EncircleInfoFrame;
		CRect rcClient;
		GetClientRect(&rcClient);
		// With a client rectangle of 535 plus both side borders the page is 535 - 124 = 411 wide.
		// Starting at 114 it ends at 525, 10 short of the right border.
		const INT nWidth = rcClient.Width() - Frame.nRBorder - Frame.nLBorder - 124;
		const CRect rcItem(CPoint(Frame.nLBorder + 114, Frame.nTBorder + 10), CSize(nWidth, 315));
		// A failed creation returns before the hiding loop, so the page shown before stays
		// visible.
		if (!pShown->CreateServiceItem(this, rcItem)) return;
	}
	for (const tagServicePage& Page : PAGES)
	{
		CDlgServiceItem* pOther = GetServiceItem(Page.cbPage);
		if (pOther != pShown && pOther->GetSafeHwnd() != NULL) pOther->ShowWindow(SW_HIDE);
	}
}

void CDlgService::OnTvnSelchangedTree(NMHDR* pNMHDR, LRESULT* pResult)
{
	*pResult = 0;
	if (m_bSelecting) return;
	NMTREEVIEW* pTreeView = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
	if (pTreeView->itemNew.hItem == NULL) return;
	ShowServiceItem(BYTE(m_ServiceTree.GetItemData(pTreeView->itemNew.hItem)));
}

VOID CDlgService::OnDrawClientArea(CDC* pDC, INT nWidth, INT nHeight)
{
	if (m_ServiceTree.GetSafeHwnd() == NULL) return;
	CRect rcTree;
	m_ServiceTree.GetWindowRect(&rcTree);
	ScreenToClient(&rcTree);
	CPen Pen(PS_SOLID, 1, SERVICE_FRAME_COLOR);
	CPen* pOldPen = pDC->SelectObject(&Pen);
	CGdiObject* pOldBrush = pDC->SelectStockObject(WHITE_BRUSH);
	// The white box is taken from the tree's real position, 1 pixel wider on each side and 5
	// higher and lower, so it follows the tree if that is moved.
	pDC->Rectangle(rcTree.left - 1, rcTree.top - 5, rcTree.right + 1, rcTree.bottom + 5);
	pDC->SelectObject(pOldBrush);
	// The local pen must be out of the device context before its destructor deletes it.
	pDC->SelectObject(pOldPen);
	(void)nWidth;
	(void)nHeight;
}
