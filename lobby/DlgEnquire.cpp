// The close enquiry: a picture background with its two top corners cut, dragged by its top
// band, and four buttons.
#include "DlgEnquire.h"

BEGIN_MESSAGE_MAP(CDlgEnquire, CDialog)
	ON_WM_ERASEBKGND()
	ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CDlgEnquire::CDlgEnquire(CWnd* pParent, int nActiveViewItem)
	: CDialog(IDD_DLG_ENQUIRE, pParent), m_nActiveViewItem(nActiveViewItem)
{
}

CDlgEnquire::~CDlgEnquire()
{
}

BOOL CDlgEnquire::OnInitDialog()
{
	CDialog::OnInitDialog();
	SetWindowText(L"温馨提示");

	HINSTANCE hInstance = AfxGetResourceHandle();
	m_ImageBack.LoadImage(hInstance, L"DLG_ENQUIRE_BACK");
	// This size applies only when the picture resource fails to load; otherwise the window takes
	// the picture's own size.
	int nWidth = 278;
	int nHeight = 123;
	if (!m_ImageBack.IsNull() && m_ImageBack.GetWidth() > 0 && m_ImageBack.GetHeight() > 0)
	{
		nWidth = m_ImageBack.GetWidth();
		nHeight = m_ImageBack.GetHeight();
	}
	SetWindowPos(NULL, 0, 0, nWidth, nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

	m_btCancel.SubclassDlgItem(IDCANCEL, this);
	m_btClosePlaza.SubclassDlgItem(IDC_ENQUIRE_CLOSE_PLAZA, this);
	m_btCloseServer.SubclassDlgItem(IDC_ENQUIRE_CLOSE_SERVER, this);
	m_btSwitchAccount.SubclassDlgItem(IDC_ENQUIRE_SWITCH_ACCOUNT, this);
	// View index 0 has no room to leave, so the button is greyed there. The index must be set
	// before the dialog opens, as no later step looks at it.
	m_btCloseServer.EnableWindow(m_nActiveViewItem != 0);
	m_btCancel.SetButtonImage(IDB_ENQUIRE_CLOSE, hInstance, false, false);

	const UINT uFlags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
	CRect rcCancel;
	m_btCancel.GetWindowRect(&rcCancel);
	m_btCancel.SetWindowPos(NULL, nWidth - 22, 5, 0, 0, uFlags);
	m_btClosePlaza.SetWindowPos(NULL, 189, 87, 0, 0, uFlags);
	m_btCloseServer.SetWindowPos(NULL, 103, 87, 0, 0, uFlags);
	m_btSwitchAccount.SetWindowPos(NULL, 17, 87, 0, 0, uFlags);

	// Centred after the resize above, since CenterWindow works from the current window size.
	CenterWindow(GetParent());

	// The top corners cut off.
	const int W = nWidth;
	const int H = nHeight;
	const POINT points[] = {
		{ 0, 4 }, { 1, 4 }, { 1, 2 }, { 2, 1 }, { 4, 1 }, { 4, 0 }, { W - 4, 0 }, { W - 4, 1 },
		{ W - 2, 1 }, { W - 1, 2 }, { W - 1, 4 }, { W, 4 }, { W, H }, { 0, H }, { 0, 4 },
	};
	CRgn rgn;
	// After SetWindowRgn succeeds the system owns the region, so it is detached from the CRgn,
	// whose destructor would otherwise delete it.
	if (rgn.CreatePolygonRgn(points, sizeof(points) / sizeof(points[0]), WINDING))
		SetWindowRgn((HRGN)rgn.Detach(), TRUE);
	return FALSE;
}

// The id of a clicked button becomes the dialog's result. IDCANCEL is not listed and goes to the
// base class, which ends the dialog with IDCANCEL.
BOOL CDlgEnquire::OnCommand(WPARAM wParam, LPARAM lParam)
{
	switch (LOWORD(wParam))
	{
	case IDC_ENQUIRE_CLOSE_PLAZA:
	case IDC_ENQUIRE_CLOSE_SERVER:
	case IDC_ENQUIRE_SWITCH_ACCOUNT:
		if (HIWORD(wParam) == BN_CLICKED)
		{
			EndDialog(LOWORD(wParam));
			return TRUE;
		}
		break;
	}
	return CDialog::OnCommand(wParam, lParam);
}

BOOL CDlgEnquire::OnEraseBkgnd(CDC* pDC)
{
	if (!m_ImageBack.IsNull())
	{
		m_ImageBack.DrawImage(pDC, 0, 0);
		return TRUE;
	}
	CRect rcClient;
	GetClientRect(&rcClient);
	pDC->FillSolidRect(&rcClient, RGB(214, 227, 240));
	return TRUE;
}

void CDlgEnquire::OnLButtonDown(UINT nFlags, CPoint point)
{
	CDialog::OnLButtonDown(nFlags, point);
	// Clicks in the top 60 pixels are passed on as caption hits, which lets the window be dragged
	// by its client area.
	if (point.y <= 60)
		PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}
