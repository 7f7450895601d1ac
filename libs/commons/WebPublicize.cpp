// The web pane: its browser's status, the browser's place and the loading animation.
#include "WebPublicize.h"
#include "WebAddress.h"
#include "CommonsModule.h"
#include <PngImage.h>
#include <SkinResourceManager.h>
#include <atlimage.h>
#include <algorithm>

namespace {

// The loading animation's pictures and font: loaded on the first draw of any pane and kept for
// the rest of the process, so that the 20 paints a second make no new objects.
struct LoadingArt
{
	CPngImage Track;    // "WEB_LOAD_LINE_1"
	CPngImage Bar;      // "WEB_LOAD_LINE_2"
	CFont Font;
};

LoadingArt& GetLoadingArt()
{
	static LoadingArt* pArt = NULL;
	if (pArt == NULL)
	{
		pArt = new LoadingArt;
		pArt->Track.LoadImage(CommonsModule(), L"WEB_LOAD_LINE_1");
		pArt->Bar.LoadImage(CommonsModule(), L"WEB_LOAD_LINE_2");
		pArt->Font.CreateFont(-12, 0, 0, 0, FW_EXTRABOLD, 0, 0, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
			CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH, L"宋体");
	}
	return *pArt;
}

// Addresses the browser may go to inside a pane: http/https pages, and the empty page that
// frames start from.
bool IsPaneAddress(const VARIANT* pURL)
{
	if (pURL == NULL) return false;
	const VARIANT* p = pURL;
	if (V_VT(p) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(p) != NULL) p = V_VARIANTREF(p);
	if (V_VT(p) != VT_BSTR || V_BSTR(p) == NULL) return false;
	return IsWebAddress(V_BSTR(p)) || _wcsicmp(V_BSTR(p), L"about:blank") == 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CWebPublicize, CWnd)
	ON_WM_PAINT()
	ON_WM_SIZE()
	ON_WM_TIMER()
	ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CWebPublicize, CWnd)
	ON_EVENT(CWebPublicize, IDC_WEB_BROWSER, DISPID_WEB_BEFORENAVIGATE2, OnBeforeNavigate2Web,
		VTS_DISPATCH VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PBOOL)
	ON_EVENT(CWebPublicize, IDC_WEB_BROWSER, DISPID_WEB_NAVIGATEERROR, OnNavigateErrorWeb,
		VTS_DISPATCH VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PBOOL)
	ON_EVENT(CWebPublicize, IDC_WEB_BROWSER, DISPID_WEB_DOCUMENTCOMPLETE, OnDocumentCompleteWeb,
		VTS_DISPATCH VTS_PVARIANT)
END_EVENTSINK_MAP()

CWebPublicize::CWebPublicize() : m_wIndex(0), m_cbStatus(BROWSER_STATUS_LOAD)
{
}

CWebPublicize::~CWebPublicize()
{
}

bool CWebPublicize::CreateBrowser()
{
	if (m_WebBrowser.GetSafeHwnd() != NULL) return true;
	if (!m_WebBrowser.Create(NULL, NULL, WS_VISIBLE | WS_CHILD, CRect(0, 0, 0, 0), this, IDC_WEB_BROWSER))
		return false;
	if (m_WebBrowser.GetSafeHwnd() == NULL) return false;
	try
	{
		m_WebBrowser.put_Silent(TRUE);
	}
	catch (CException* e)
	{
		// A control that refuses the property still shows pages; its script errors may show.
		e->Delete();
	}
	return true;
}

VOID CWebPublicize::Navigate(LPCTSTR pszURL)
{
	Navigate(pszURL, NULL, NULL, NULL, NULL);
}

VOID CWebPublicize::Navigate(LPCTSTR pszURL, VARIANT* pFlags, VARIANT* pTargetFrameName, VARIANT* pPostData,
	VARIANT* pHeaders)
{
	if (!IsWebAddress(pszURL) || !CreateBrowser())
	{
		SetNavigateError();
		return;
	}
	try
	{
		m_WebBrowser.Navigate(pszURL, pFlags, pTargetFrameName, pPostData, pHeaders);
	}
	catch (CException* e)
	{
		e->Delete();
		SetNavigateError();
	}
}

VOID CWebPublicize::SetNavigateError()
{
	SetBrowserStatus(BROWSER_STATUS_ERROR);
	HideBrowser();
}

VOID CWebPublicize::SetBrowserStatus(BYTE cbStatus)
{
	m_cbStatus = cbStatus;
	OnBrowserStatus(cbStatus);
	if (GetSafeHwnd() != NULL) Invalidate(FALSE);
}

VOID CWebPublicize::HideBrowser()
{
	if (m_WebBrowser.GetSafeHwnd() != NULL)
		m_WebBrowser.SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
}

VOID CWebPublicize::OnBrowserStatus(BYTE cbStatus)
{
	if (GetSafeHwnd() == NULL) return;
	switch (cbStatus)
	{
	case BROWSER_STATUS_LOAD:
		SetTimer(IDI_WEB_LOADING, 50, NULL);
		break;
	case BROWSER_STATUS_ERROR:
	case BROWSER_STATUS_FINISH:
		KillTimer(IDI_WEB_LOADING);
		break;
	}
}

VOID CWebPublicize::GetWebBrowserRect(CRect& rcWebBrowser)
{
	GetClientRect(&rcWebBrowser);
}

VOID CWebPublicize::DrawPublicizeView(CDC* pDC, INT nWidth, INT nHeight, BYTE)
{
	pDC->FillSolidRect(0, 0, nWidth, nHeight, RGB(255, 255, 255));

	LoadingArt& Art = GetLoadingArt();
	if (Art.Track.IsNull() || Art.Bar.IsNull()) return;
	const INT w1 = Art.Track.GetWidth(), h1 = Art.Track.GetHeight();
	const INT w2 = Art.Bar.GetWidth(), h2 = Art.Bar.GetHeight();
	const INT y = (nHeight - h1) / 2;
	const INT x = (nWidth - w1 - 20) / 2;
	Art.Track.DrawImage(pDC, x, y);

	// The bar runs along the track and wraps inside it: the part that would pass the track's
	// right end comes in again at its left end.
	const INT e = w1 * m_wIndex / WEB_LOADING_STEPS;
	const INT c = std::min(w2, w1 - e);
	const INT y2 = y + (h1 - h2) / 2;
	if (c > 0) Art.Bar.DrawImage(pDC, x + e, y2, c, h2, 0, 0);
	if (w2 - c > 0) Art.Bar.DrawImage(pDC, x, y2, w2 - c, h2, c, 0);

	pDC->SetBkMode(TRANSPARENT);
	pDC->SetTextColor(RGB(0x1E, 0x1E, 0x1E));
	CFont* pOldFont = pDC->SelectObject(&Art.Font);
	pDC->TextOut(x, y + 20, CString(L"正在加载页面，请稍后..."));
	CSkinResourceManager* pResources = CSkinResourceManager::GetInstance();
	if (pResources != NULL && pResources->GetDefaultFont().GetSafeHandle() != NULL)
		pDC->SelectObject(&pResources->GetDefaultFont());
	else
		pDC->SelectObject(pOldFont);
}

void CWebPublicize::OnBeforeNavigate2Web(LPDISPATCH, VARIANT* pURL, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
	BOOL* pbCancel)
{
	if (!IsPaneAddress(pURL))
	{
		// A link or a redirection to another kind of address loads nothing.
		if (pbCancel != NULL) *pbCancel = TRUE;
		SetNavigateError();
		return;
	}
	SetBrowserStatus(BROWSER_STATUS_LOAD);
	HideBrowser();
}

void CWebPublicize::OnNavigateErrorWeb(LPDISPATCH, VARIANT*, VARIANT*, VARIANT*, BOOL*)
{
	SetNavigateError();
}

void CWebPublicize::OnDocumentCompleteWeb(LPDISPATCH, VARIANT*)
{
	// The error page's own completion leaves the error shown.
	if (m_cbStatus == BROWSER_STATUS_ERROR) return;
	SetBrowserStatus(BROWSER_STATUS_FINISH);
	if (m_WebBrowser.GetSafeHwnd() != NULL)
	{
		CRect rcWebBrowser;
		GetWebBrowserRect(rcWebBrowser);
		m_WebBrowser.SetWindowPos(NULL, rcWebBrowser.left, rcWebBrowser.top, rcWebBrowser.Width(),
			rcWebBrowser.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
	}
}

void CWebPublicize::OnPaint()
{
	CPaintDC dc(this);
	CRect rcClient;
	GetClientRect(&rcClient);
	if (rcClient.IsRectEmpty()) return;

	CImage ImageBuffer;
	if (!ImageBuffer.Create(rcClient.Width(), rcClient.Height(), 32)) return;
	HDC hBufferDC = ImageBuffer.GetDC();
	if (hBufferDC == NULL) return;
	CDC* pBufferDC = CDC::FromHandle(hBufferDC);
	DrawPublicizeView(pBufferDC, rcClient.Width(), rcClient.Height(), m_cbStatus);
	dc.BitBlt(0, 0, rcClient.Width(), rcClient.Height(), pBufferDC, 0, 0, SRCCOPY);
	ImageBuffer.ReleaseDC();
}

BOOL CWebPublicize::OnEraseBkgnd(CDC*)
{
	// The paint covers the whole pane from its off-screen picture.
	return TRUE;
}

void CWebPublicize::OnSize(UINT nType, int cx, int cy)
{
	CWnd::OnSize(nType, cx, cy);
	if (m_WebBrowser.GetSafeHwnd() == NULL) return;
	if (m_cbStatus == BROWSER_STATUS_FINISH)
	{
		CRect rcWebBrowser;
		GetWebBrowserRect(rcWebBrowser);
		m_WebBrowser.SetWindowPos(NULL, rcWebBrowser.left, rcWebBrowser.top, rcWebBrowser.Width(),
			rcWebBrowser.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
	}
	else
	{
		HideBrowser();
	}
}

void CWebPublicize::OnTimer(UINT_PTR nIDEvent)
{
	CWnd::OnTimer(nIDEvent);
	if (nIDEvent != IDI_WEB_LOADING) return;
	m_wIndex = static_cast<WORD>((m_wIndex + 1) % WEB_LOADING_STEPS);
	RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
