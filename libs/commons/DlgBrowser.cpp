// The modal page dialog.
#include "DlgBrowser.h"
#include "WebAddress.h"
#include "CommonsModule.h"
#include <wchar.h>
#include <algorithm>

// Shows one web page in a modal skinned dialog. CreateBrowserControl stores the title, page and
// size and blocks in DoModal; OnInitDialog then creates the browser control, sizes the window and
// navigates to the server address joined with the page. The resource handle points to this library
// only while the template is loaded.
BEGIN_MESSAGE_MAP(CDlgBrowser, CSkinDialog)
	ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgBrowser::CDlgBrowser() : CSkinDialog(IDD_COMMONS_BROWSER), m_nWidth(0), m_nHeight(0), m_bInitialised(false)
{
}

CDlgBrowser::~CDlgBrowser()
{
}

VOID CDlgBrowser::CreateBrowserControl(LPCTSTR pszTitle, LPCTSTR pszBrowserUrl, CSize SizeWindow)
{
	m_strTitle = pszTitle != NULL ? pszTitle : L"";
	m_strBrowserUrl = pszBrowserUrl != NULL ? pszBrowserUrl : L"";
	m_nWidth = SizeWindow.cx;
	m_nHeight = SizeWindow.cy;

	m_bInitialised = false;
	AfxSetResourceHandle(CommonsModule());
	DoModal();
	// Reached with the flag unset only if the dialog never initialised, in which case OnInitDialog
	// could not put the handle back.
	if (!m_bInitialised) AfxSetResourceHandle(::GetModuleHandleW(NULL));
}

bool CDlgBrowser::FormPageAddress(LPCTSTR pszBase, LPCTSTR pszPage, LPWSTR pszURL, UINT cchURL)
{
	if (pszURL == NULL || cchURL == 0) return false;
	pszURL[0] = 0;
	if (pszBase == NULL) pszBase = L"";
	if (pszPage == NULL) pszPage = L"";
	const size_t nLength = wcslen(pszBase) + 1 + wcslen(pszPage);
	// The extra 1 is the terminator: "ab" and "c" give "ab/c", 4 characters, so 5 units are
	// needed. A longer address fails and leaves an empty string, never a cut one.
	if (nLength + 1 > cchURL) return false;
	_snwprintf(pszURL, cchURL, L"%s/%s", pszBase, pszPage);
	pszURL[cchURL - 1] = 0;
	return true;
}

BOOL CDlgBrowser::OnInitDialog()
{
	CSkinDialog::OnInitDialog();
	SetWindowText(m_strTitle);
	AfxSetResourceHandle(::GetModuleHandleW(NULL));
	m_bInitialised = true;

	m_WebPublicize.Create(NULL, NULL, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), this,
		IDC_WEB_PUBLICIZE);

	if (m_nWidth > 0 && m_nHeight > 0)
		SetWindowPos(NULL, 0, 0, m_nWidth, m_nHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
	CenterWindow();

	CRect rcClient;
	GetClientRect(&rcClient);
	RectifyControl(rcClient.Width(), rcClient.Height());

	WCHAR szBase[MAX_WEB_ADDRESS] = {};
	GetWebServerAddress(szBase, MAX_WEB_ADDRESS);
	WCHAR szURL[MAX_WEB_ADDRESS] = {};
	if (FormPageAddress(szBase, m_strBrowserUrl, szURL, MAX_WEB_ADDRESS))
		m_WebPublicize.Navigate(szURL);
	else
		m_WebPublicize.SetNavigateError();
	return FALSE;
}

VOID CDlgBrowser::RectifyControl(INT nWidth, INT nHeight)
{
	// Size messages can arrive before OnInitDialog has created the control.
	if (m_WebPublicize.GetSafeHwnd() == NULL) return;
	const tagEncircleInfo& Frame = CSkinDialog::m_SkinAttribute.m_EncircleInfoFrame;
	const INT nLeft = Frame.nLBorder, nTop = Frame.nTBorder;
	const INT cx = std::max(0, nWidth - Frame.nLBorder - Frame.nRBorder);
	const INT cy = std::max(0, nHeight - Frame.nTBorder - Frame.nBBorder);
	m_WebPublicize.SetWindowPos(NULL, nLeft, nTop, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CDlgBrowser::PreTranslateMessage(MSG* pMsg)
{
	// Esc does not close the page: only the frame's close button does.
	if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) return TRUE;
	return CSkinDialog::PreTranslateMessage(pMsg);
}

// Left empty so that Enter does not close the page.
VOID CDlgBrowser::OnOK()
{
}

void CDlgBrowser::OnSize(UINT nType, int cx, int cy)
{
	CSkinDialog::OnSize(nType, cx, cy);
	RectifyControl(cx, cy);
}
