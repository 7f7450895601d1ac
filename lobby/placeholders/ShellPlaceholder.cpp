#include "../PlatformFrame.h"
#include "ShellPlaceholder.h"

BEGIN_MESSAGE_MAP(CPlaceholderPane, CWnd)
	ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CPlaceholderPane::CreatePane(DWORD dwStyle, CWnd* pParentWnd, UINT nID)
{
	return CWnd::CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW)), L"", dwStyle,
		CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CPlaceholderPane::OnEraseBkgnd(CDC* pDC)
{
	CRect rc;
	GetClientRect(&rc);
	pDC->FillSolidRect(&rc, m_crFill);
	return TRUE;
}

BOOL CWndUserInfoCtrl::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT&, CWnd* pParentWnd, UINT nID)
{
	if (!CreatePane(dwStyle, pParentWnd, nID)) return FALSE;
	// The pane starts as an empty rectangle; this gives it a height of 100 while its width stays
	// 0.
	SetWindowPos(NULL, 0, 0, 0, PANEL_HEIGHT, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
	return TRUE;
}

std::vector<int> CDlgService::s_Pages;

std::vector<CDlgDownLoad::DownLoad> CDlgDownLoad::s_DownLoads;
