/*
 * Draws the lobby's banner pane and swaps in a page from disk when its web page fails. An error
 * status reaches OnBrowserStatus, which passes it to the base class and then starts the local
 * page. The two browser event handlers pick out that page by its address and by m_bLocalPage, and
 * answer TRUE to keep its events from the base class; FALSE lets an event go on there.
 * m_bLocalTried stops a failing local page from being started again and again.
 */
#include "PlatformPublicize.h"
#include <PngImage.h>
#include <shlwapi.h>

namespace {

// "LOAD_STATUS" of the program, loaded on the first draw of any pane and kept.
CPngImage& GetLoadStatusImage()
{
	static CPngImage* pImage = NULL;
	if (pImage == NULL)
	{
		pImage = new CPngImage;
		pImage->LoadImage(::GetModuleHandle(NULL), L"LOAD_STATUS");
	}
	return *pImage;
}

// Gives a pointer into the variant's own string, not a copy, so it is valid only while the variant
// is. One by-reference level is unwrapped first; a value that is not a string gives NULL.
LPCWSTR VariantText(const VARIANT* pValue)
{
	if (pValue == NULL)
		return NULL;
	if (V_VT(pValue) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(pValue) != NULL)
		pValue = V_VARIANTREF(pValue);
	if (V_VT(pValue) != VT_BSTR)
		return NULL;
	return V_BSTR(pValue);
}

} // namespace

BEGIN_EVENTSINK_MAP(CPlatformPublicize, CWebPublicize)
	ON_EVENT(CPlatformPublicize, IDC_WEB_BROWSER, DISPID_WEB_BEFORENAVIGATE2, OnBeforeNavigate2Local,
		VTS_DISPATCH VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PBOOL)
	ON_EVENT(CPlatformPublicize, IDC_WEB_BROWSER, DISPID_WEB_DOCUMENTCOMPLETE, OnDocumentCompleteLocal,
		VTS_DISPATCH VTS_PVARIANT)
END_EVENTSINK_MAP()

CPlatformPublicize::CPlatformPublicize()
	: m_crBorder(PUBLICIZE_NO_BORDER), m_bLocalPage(false), m_bLocalTried(false)
{
	m_szLocalFile[0] = 0;
}

CPlatformPublicize::~CPlatformPublicize()
{
}

VOID CPlatformPublicize::SetBorderColor(COLORREF crBorder)
{
	m_crBorder = crBorder;
	if (GetSafeHwnd() != NULL)
		Invalidate(FALSE);
}

VOID CPlatformPublicize::SetLocalFilePath(LPCTSTR pszLocalFile)
{
	if (pszLocalFile == NULL)
		pszLocalFile = L"";
	lstrcpynW(m_szLocalFile, pszLocalFile, _countof(m_szLocalFile));
}

VOID CPlatformPublicize::OnBrowserStatus(BYTE cbStatus)
{
	if (cbStatus == BROWSER_STATUS_ERROR && m_szLocalFile[0] != 0 && !m_bLocalTried
		&& GetSafeHwnd() != NULL)
	{
		CWebPublicize::OnBrowserStatus(cbStatus);
		NavigateLocalPage();
		return;
	}
	CWebPublicize::OnBrowserStatus(cbStatus);
}

VOID CPlatformPublicize::NavigateLocalPage()
{
	if (m_WebBrowser.GetSafeHwnd() == NULL)
		return;
	// Both flags are set before Navigate, because the handler for the coming navigation lets the
	// page through only when m_bLocalPage is set. After an exception m_bLocalTried stays set, so
	// the same failure is not retried.
	m_bLocalTried = true;
	m_bLocalPage = true;
	// Posted by the browser's own event: the failure report returns before the next page starts.
	try
	{
		m_WebBrowser.Navigate(m_szLocalFile, NULL, NULL, NULL, NULL);
	}
	catch (CException* e)
	{
		e->Delete();
		m_bLocalPage = false;
	}
}

bool CPlatformPublicize::IsLocalPageAddress(const VARIANT* pURL) const
{
	LPCWSTR pszURL = VariantText(pURL);
	if (pszURL == NULL || m_szLocalFile[0] == 0)
		return false;
	if (_wcsicmp(pszURL, m_szLocalFile) == 0)
		return true;
	WCHAR szPath[MAX_PATH];
	DWORD cchPath = _countof(szPath);
	if (_wcsnicmp(pszURL, L"file:", 5) != 0
		|| ::PathCreateFromUrlW(pszURL, szPath, &cchPath, 0) != S_OK)
		return false;
	return _wcsicmp(szPath, m_szLocalFile) == 0;
}

BOOL CPlatformPublicize::OnBeforeNavigate2Local(LPDISPATCH, VARIANT* pURL, VARIANT*, VARIANT*,
	VARIANT*, VARIANT*, BOOL* pbCancel)
{
	if (m_bLocalPage && IsLocalPageAddress(pURL))
		return TRUE;   // the lobby's own page: loads, the error picture stays until it is there
	// Another address ends the local page's state, but only one starting with "http" (https
	// included) allows a new try; about:blank does not.
	m_bLocalPage = false;
	LPCWSTR pszURL = VariantText(pURL);
	if (pszURL != NULL && _wcsnicmp(pszURL, L"http", 4) == 0)
		m_bLocalTried = false;   // a new web page: its failure may show the local page again
	return FALSE;
}

BOOL CPlatformPublicize::OnDocumentCompleteLocal(LPDISPATCH, VARIANT* pURL)
{
	if (!m_bLocalPage)
		return FALSE;
	// The TRUE returned below keeps the base class's handler from running, so the status and the
	// browser's position are set here.
	m_cbStatus = BROWSER_STATUS_FINISH;
	CWebPublicize::OnBrowserStatus(BROWSER_STATUS_FINISH);
	if (m_WebBrowser.GetSafeHwnd() != NULL)
	{
		CRect rcWebBrowser;
		GetWebBrowserRect(rcWebBrowser);
		m_WebBrowser.SetWindowPos(NULL, rcWebBrowser.left, rcWebBrowser.top, rcWebBrowser.Width(),
			rcWebBrowser.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
	}
	Invalidate(FALSE);
	return TRUE;
}

VOID CPlatformPublicize::GetWebBrowserRect(CRect& rcWebBrowser)
{
	GetClientRect(&rcWebBrowser);
	if (m_crBorder != PUBLICIZE_NO_BORDER)
		rcWebBrowser.DeflateRect(1, 1, 1, 1);
}

VOID CPlatformPublicize::DrawPublicizeView(CDC* pDC, INT nWidth, INT nHeight, BYTE cbStatus)
{
	pDC->FillSolidRect(0, 0, nWidth, nHeight, RGB(255, 255, 255));
	CPngImage& LoadStatus = GetLoadStatusImage();
	// A picture 100 wide in a pane 300 wide starts at 100; one wider than the pane starts at a
	// negative offset and loses both edges.
	if (!LoadStatus.IsNull())
		LoadStatus.DrawImage(pDC, (nWidth - LoadStatus.GetWidth()) / 2,
			(nHeight - LoadStatus.GetHeight()) / 2);
	if (m_crBorder != PUBLICIZE_NO_BORDER)
		pDC->Draw3dRect(0, 0, nWidth, nHeight, m_crBorder, m_crBorder);
}
