// The plaza view: browser buttons, the frame round the page, and the choice between the
// WebView2 view and the IE view with its one-way fallback.
#include "WebAddress.h"   // first: it brings Winsock 2 before the Windows headers
#include "PlazaViewItem.h"

CPlazaViewItem* CPlazaViewItem::m_pPlazaViewItem = NULL;

namespace {

// The buttons in their row order, with their bitmaps and tool tips.
struct tagPlazaButton
{
	UINT uControlID;
	UINT uBitmapID;
	LPCTSTR pszTip;
};

// OnInitDialog and RectifyControl each keep their own array of the five button members and walk it
// by index, so a change of order here must be made in both of those as well. Otherwise a button
// gets another one's picture and tool tip.
const tagPlazaButton kButtons[] = {
	{ IDC_PLAZA_GO_BACK, 456, L"后退" },
	{ IDC_PLAZA_GO_FORWARD, 457, L"前进" },
	{ IDC_PLAZA_STOP, 459, L"停止" },
	{ IDC_PLAZA_REFRESH, 458, L"刷新" },
	{ IDC_PLAZA_HOME, 181, L"主页" },
};

} // namespace

BEGIN_MESSAGE_MAP(CPlazaViewItem, CDialog)
	ON_WM_SIZE()
	ON_WM_ERASEBKGND()
	ON_WM_WINDOWPOSCHANGED()
	ON_MESSAGE(WM_WEBVIEW_FALLBACK, &CPlazaViewItem::OnWebViewFallback)
END_MESSAGE_MAP()

CPlazaViewItem::CPlazaViewItem() : CDialog(IDD_PLAZA_VIEW), m_cbInitialized(0), m_cbWebView2(0)
{
	// Only the first view takes the slot. A second one leaves it alone, and the destructor's own
	// test keeps that second view from clearing it.
	if (m_pPlazaViewItem == NULL)
		m_pPlazaViewItem = this;

	tagEncircleResource EncircleResource;
	EncircleResource.pszImageTL = MAKEINTRESOURCE(178);
	EncircleResource.pszImageTM = MAKEINTRESOURCE(179);
	EncircleResource.pszImageTR = MAKEINTRESOURCE(180);
	EncircleResource.pszImageML = MAKEINTRESOURCE(176);
	EncircleResource.pszImageMR = MAKEINTRESOURCE(177);
	EncircleResource.pszImageBL = MAKEINTRESOURCE(173);
	EncircleResource.pszImageBM = MAKEINTRESOURCE(174);
	EncircleResource.pszImageBR = MAKEINTRESOURCE(175);
	m_BrowserEncircle.InitEncircleResource(EncircleResource, AfxGetResourceHandle());
}

CPlazaViewItem::~CPlazaViewItem()
{
	if (m_pPlazaViewItem == this)
		m_pPlazaViewItem = NULL;
}

VOID* CPlazaViewItem::QueryInterface(REFGUID Guid, DWORD dwQueryVer)
{
	QUERYINTERFACE_IUNKNOWNEX(IUnknownEx, Guid, dwQueryVer);
	return NULL;
}

BOOL CPlazaViewItem::OnInitDialog()
{
	CDialog::OnInitDialog();
	m_cbWebView2 = 0;

	// TRUE here only means that the start is under way. A later failure arrives as
	// WM_WEBVIEW_FALLBACK, while a failure at once leaves the flag 0 and the IE view is made right
	// below.
	if (CPlazaWebView::IsWebView2Available(NULL))
		m_cbWebView2 = m_PlazaWebView.CreateWebView(this, IDC_PLAZA_WEB_VIEW) ? 1 : 0;
	if (m_cbWebView2 == 0)
		CreateBrowserView();

	CSkinButton* pButtons[] = { &m_btGoBack, &m_btGoForward, &m_btStop, &m_btRefresh, &m_btHome };
	m_ToolTipCtrl.Create(this);
	m_ToolTipCtrl.Activate(TRUE);
	for (size_t i = 0; i < sizeof(kButtons) / sizeof(kButtons[0]); ++i)
	{
		pButtons[i]->SubclassDlgItem(kButtons[i].uControlID, this);
		pButtons[i]->SetButtonImage(kButtons[i].uBitmapID, AfxGetResourceHandle(), true, false);
		m_ToolTipCtrl.AddTool(pButtons[i], kButtons[i].pszTip);
	}

	// Until this is set OnSize does no layout, because RectifyControl measures a button that has
	// no window before the loop above. The sizes missed so far are made up for by the layout that
	// follows.
	m_cbInitialized = 1;
	CRect rcClient;
	GetClientRect(&rcClient);
	if (rcClient.Width() > 0 && rcClient.Height() > 0)
		RectifyControl(rcClient.Width(), rcClient.Height());
	return TRUE;
}

VOID CPlazaViewItem::CreateBrowserView()
{
	// The view starts with an empty rectangle and gets its place from the next RectifyControl.
	// Calling this again while the window exists does nothing.
	if (m_PlazaBrowser.m_hWnd == NULL)
		m_PlazaBrowser.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this,
			IDC_PLAZA_IE_VIEW, NULL);
}

bool CPlazaViewItem::WebBrowse(LPCTSTR pszURL)
{
	// Addresses come from servers too: only web pages are shown.
	if (pszURL == NULL || !IsWebAddress(pszURL))
		return false;
	// Stored before it is shown, so that OnWebViewFallback can open the same address in the IE
	// view if the WebView2 start fails later.
	m_strCurrentURL = pszURL;
	if (m_cbWebView2 != 0)
		m_PlazaWebView.Navigate(m_strCurrentURL);
	else if (m_PlazaBrowser.m_hWnd != NULL)
		m_PlazaBrowser.Navigate(m_strCurrentURL);
	return true;
}

BOOL CPlazaViewItem::PreTranslateMessage(MSG* pMsg)
{
	// The tool tip control sees the buttons' mouse messages only through this relay. The window
	// test covers messages that come before OnInitDialog has made it.
	if (m_ToolTipCtrl.m_hWnd != NULL)
		m_ToolTipCtrl.RelayEvent(pMsg);
	return CDialog::PreTranslateMessage(pMsg);
}

BOOL CPlazaViewItem::OnCommand(WPARAM wParam, LPARAM lParam)
{
	UINT nCommandID = LOWORD(wParam);
	switch (nCommandID)
	{
	case IDC_PLAZA_GO_BACK:
	case IDC_PLAZA_GO_FORWARD:
	case IDC_PLAZA_STOP:
	case IDC_PLAZA_REFRESH:
	case IDC_PLAZA_HOME:
		break;
	default:
		return CWnd::OnCommand(wParam, lParam);
	}

	CString strHome;
	if (nCommandID == IDC_PLAZA_HOME)
	{
		WCHAR szAddress[MAX_WEB_ADDRESS] = L"";
		GetWebServerAddress(szAddress, MAX_WEB_ADDRESS);
		strHome = szAddress;
		// Home becomes the current address too, so a fallback reopens it. Links followed inside a
		// page are not recorded here.
		m_strCurrentURL = strHome;
	}

	if (m_cbWebView2 != 0)
	{
		switch (nCommandID)
		{
		case IDC_PLAZA_GO_BACK: m_PlazaWebView.GoBack(); break;
		case IDC_PLAZA_GO_FORWARD: m_PlazaWebView.GoForward(); break;
		case IDC_PLAZA_STOP: m_PlazaWebView.Stop(); break;
		case IDC_PLAZA_REFRESH: m_PlazaWebView.Reload(); break;
		case IDC_PLAZA_HOME: m_PlazaWebView.Navigate(strHome); break;
		}
		return TRUE;
	}
	if (m_PlazaBrowser.m_hWnd == NULL)
		return TRUE;
	switch (nCommandID)
	{
	case IDC_PLAZA_GO_BACK: m_PlazaBrowser.GoBack(); break;
	case IDC_PLAZA_GO_FORWARD: m_PlazaBrowser.GoForward(); break;
	case IDC_PLAZA_STOP: m_PlazaBrowser.Stop(); break;
	case IDC_PLAZA_REFRESH: m_PlazaBrowser.Refresh(); break;
	case IDC_PLAZA_HOME: m_PlazaBrowser.Navigate(strHome); break;
	}
	return TRUE;
}

// Places the buttons in one row and the page with its frame over the whole client area, in one
// deferred move. The first button's width sets the step for all five: with a width of 40 they
// start at x 9, 57, 105, 153 and 201.
VOID CPlazaViewItem::RectifyControl(INT nWidth, INT nHeight)
{
	// 32 is only the starting capacity. DeferWindowPos may move the structure, which is why its
	// result replaces hDwp on each call.
	HDWP hDwp = ::BeginDeferWindowPos(32);
	const UINT uFlags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS;

	CRect rcButton;
	m_btGoBack.GetWindowRect(&rcButton);
	INT nButtonWidth = rcButton.Width();
	CWnd* pButtons[] = { &m_btGoBack, &m_btGoForward, &m_btStop, &m_btRefresh, &m_btHome };
	for (int i = 0; i < 5; ++i)
	{
		if (pButtons[i]->m_hWnd != NULL)
			hDwp = ::DeferWindowPos(hDwp, pButtons[i]->m_hWnd, NULL, 9 + i * (nButtonWidth + 8), 25,
				0, 0, uFlags);
	}
	CRect rcFrame(0, 0, nWidth, nHeight);
	if (m_PlazaBrowser.m_hWnd != NULL)
		m_BrowserEncircle.DeferWindowPos(&m_PlazaBrowser, hDwp, rcFrame);
	if (m_PlazaWebView.m_hWnd != NULL)
		m_BrowserEncircle.DeferWindowPos(&m_PlazaWebView, hDwp, rcFrame);
	::EndDeferWindowPos(hDwp);

	// The frame is painted in OnEraseBkgnd, so a new size needs the background erased again and
	// not just the moved windows redrawn.
	RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
}

void CPlazaViewItem::OnSize(UINT nType, int cx, int cy)
{
	CDialog::OnSize(nType, cx, cy);
	if (m_cbInitialized != 0 && cx > 0 && cy > 0)
		RectifyControl(cx, cy);
}

BOOL CPlazaViewItem::OnEraseBkgnd(CDC* pDC)
{
	CRect rcClient;
	GetClientRect(&rcClient);
	m_BrowserEncircle.DrawEncircleFrame(pDC, rcClient);
	// Nonzero tells Windows that the background is done, so the dialog's own brush does not paint
	// over the frame.
	return TRUE;
}

void CPlazaViewItem::OnWindowPosChanged(WINDOWPOS* lpWndPos)
{
	CDialog::OnWindowPosChanged(lpWndPos);
	if (m_cbWebView2 == 0)
		return;
	// The browser control is told when the view is shown or hidden. A plain move or resize carries
	// neither flag and leaves its visibility as it was.
	if (lpWndPos->flags & SWP_SHOWWINDOW)
		m_PlazaWebView.SetVisible(TRUE);
	else if (lpWndPos->flags & SWP_HIDEWINDOW)
		m_PlazaWebView.SetVisible(FALSE);
}

LRESULT CPlazaViewItem::OnWebViewFallback(WPARAM, LPARAM)
{
	if (m_cbWebView2 == 0)
		return 0;
	// Cleared first, so that a second message ends at the test above and later commands and
	// addresses go to the IE view. The old window is destroyed before the new one is made, which
	// leaves RectifyControl a single page to place.
	m_cbWebView2 = 0;
	if (m_PlazaWebView.m_hWnd != NULL)
		m_PlazaWebView.DestroyWindow();
	CreateBrowserView();

	CRect rcClient;
	GetClientRect(&rcClient);
	if (m_cbInitialized != 0 && rcClient.Width() > 0 && rcClient.Height() > 0)
		RectifyControl(rcClient.Width(), rcClient.Height());
	// The new browser starts without a page, so the last address asked for is opened again.
	if (!m_strCurrentURL.IsEmpty() && m_PlazaBrowser.m_hWnd != NULL)
		m_PlazaBrowser.Navigate(m_strCurrentURL);
	return 0;
}
