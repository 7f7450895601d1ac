// The lobby's browser host and banner pane, against a stand-in WebBrowser control registered for
// this process: every control site made after the lobby's manager is installed is the lobby's,
// with a document host handler that answers as the lobby wants and gives window.external; the
// banner pane's browser place, its drawing by pixels (white, the loading picture centred, the
// border) and its local page after a failed web page.
#include "lobby_test_util.h"
#include "../../libs/commons/test/web_fake_control.h"
#include <CustomOccManager.h>
#include <ImpIDispatch.h>
#include <PlatformPublicize.h>
#include <PngImage.h>
#include <SkinRenderManager.h>
#include <SkinResourceManager.h>
#include <dib_target.h>
#include <screenshot.h>

using namespace lobby_test;

namespace {

const wchar_t kWebPage[] = L"https://www.kivoqp.com/Ads/Platform.aspx";

CSkinResourceManager& Resources()
{
	static CSkinRenderManager* pRender = new CSkinRenderManager;
	static CSkinResourceManager* pResources = [] {
		CSkinResourceManager* p = new CSkinResourceManager;
		tagSkinRenderInfo info;
		info.wColorH = 203;
		info.dRectifyS = 0.0;
		info.dRectifyB = 0.0;
		p->SetSkinResource(info);
		return p;
	}();
	(void)pRender;
	return *pResources;
}

class TestBanner : public CPlatformPublicize
{
public:
	void Draw(CDC* pDC, INT cx, INT cy) { DrawPublicizeView(pDC, cx, cy, m_cbStatus); }
	CRect BrowserRect()
	{
		if (m_WebBrowser.GetSafeHwnd() == NULL)
			return CRect(0, 0, 0, 0);
		CRect rc;
		m_WebBrowser.GetWindowRect(&rc);
		ScreenToClient(&rc);
		return rc;
	}
	bool LocalTried() const { return m_bLocalTried; }
	CRect PlaceForBrowser()
	{
		CRect rc;
		GetWebBrowserRect(rc);
		return rc;
	}
};

class Host : public CWnd
{
public:
	Host()
	{
		CreateEx(WS_EX_TOPMOST, NULL, L"banner host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
			CRect(200, 200, 560, 420), NULL, 0);
	}
	~Host()
	{
		if (GetSafeHwnd() != NULL)
			DestroyWindow();
	}
};

class BrowserHost : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Resources();
		ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
		ASSERT_TRUE(web_fake::Register());
		CCustomControlSite::SetExternalDispatch(&m_External);
		AfxEnableControlContainer(&m_Manager);
	}
	void TearDown() override
	{
		AfxEnableControlContainer(NULL);
		CCustomControlSite::SetExternalDispatch(NULL);
		web_fake::Revoke();
		::OleUninitialize();
	}
	// A banner 300 x 180 in the host, navigated to a page of the stand-in control.
	void Open(Host& host, TestBanner& banner)
	{
		ASSERT_TRUE(banner.Create(NULL, NULL, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
			CRect(20, 20, 320, 200), &host, 300));
		banner.Navigate(kWebPage);
		ASSERT_NE(banner.GetWebBrowser()->GetSafeHwnd(), (HWND)NULL);
	}
	IDocHostUIHandler* Handler(TestBanner& banner)
	{
		COleControlSite* pSite = banner.GetWebBrowser()->GetOleControlSite();
		if (pSite == NULL)
			return NULL;
		IDocHostUIHandler* pHandler = NULL;
		IUnknown* pUnknown = pSite->GetControllingUnknown();
		if (pUnknown == NULL || FAILED(pUnknown->QueryInterface(IID_IDocHostUIHandler,
				reinterpret_cast<void**>(&pHandler))))
			return NULL;
		return pHandler;
	}

	CImpIDispatch m_External;
	CCustomOccManager m_Manager;
};

TEST_F(BrowserHost, EverySiteIsTheLobbysAndAnswersTheBrowser)
{
	Host host;
	TestBanner banner;
	Open(host, banner);
	COleControlSite* pSite = banner.GetWebBrowser()->GetOleControlSite();
	ASSERT_NE(pSite, nullptr);
	EXPECT_NE(dynamic_cast<CCustomControlSite*>(pSite), nullptr);
	IDocHostUIHandler* pHandler = Handler(banner);
	ASSERT_NE(pHandler, nullptr);

	// The handler belongs to the site: it answers the site's other interfaces.
	IOleClientSite* pClientSite = NULL;
	EXPECT_EQ(pHandler->QueryInterface(IID_IOleClientSite, reinterpret_cast<void**>(&pClientSite)), S_OK);
	if (pClientSite != NULL)
		pClientSite->Release();

	struct Case { const char* pszName; std::function<HRESULT()> call; HRESULT hr; };
	POINT pt = { 5, 5 };
	MSG msg = {};
	IDropTarget* pDrop = reinterpret_cast<IDropTarget*>(1);
	LPOLESTR pszKey = NULL;
	OLECHAR* pszUrlOut = reinterpret_cast<OLECHAR*>(1);
	IDataObject* pData = reinterpret_cast<IDataObject*>(1);
	const Case cases[] = {
		{ "ShowContextMenu", [&] { return pHandler->ShowContextMenu(0, &pt, NULL, NULL); }, S_OK },
		{ "ShowUI", [&] { return pHandler->ShowUI(0, NULL, NULL, NULL, NULL); }, S_OK },
		{ "HideUI", [&] { return pHandler->HideUI(); }, S_OK },
		{ "UpdateUI", [&] { return pHandler->UpdateUI(); }, S_OK },
		{ "EnableModeless", [&] { return pHandler->EnableModeless(TRUE); }, E_NOTIMPL },
		{ "OnDocWindowActivate", [&] { return pHandler->OnDocWindowActivate(TRUE); }, E_NOTIMPL },
		{ "OnFrameWindowActivate", [&] { return pHandler->OnFrameWindowActivate(TRUE); }, E_NOTIMPL },
		{ "ResizeBorder", [&] { RECT rc = {}; return pHandler->ResizeBorder(&rc, NULL, TRUE); }, E_NOTIMPL },
		{ "TranslateAccelerator", [&] { return pHandler->TranslateAccelerator(&msg, NULL, 0); }, S_FALSE },
		{ "GetOptionKeyPath", [&] { return pHandler->GetOptionKeyPath(&pszKey, 0); }, E_NOTIMPL },
		{ "GetDropTarget", [&] { return pHandler->GetDropTarget(NULL, &pDrop); }, E_NOTIMPL },
		{ "TranslateUrl", [&] { return pHandler->TranslateUrl(0, const_cast<OLECHAR*>(L"https://a/"), &pszUrlOut); }, E_NOTIMPL },
		{ "FilterDataObject", [&] { return pHandler->FilterDataObject(NULL, &pData); }, E_NOTIMPL },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		EXPECT_EQ(c.call(), c.hr);
	}
	EXPECT_EQ(pszUrlOut, nullptr);
	EXPECT_EQ(pData, nullptr);

	DOCHOSTUIINFO info = { sizeof(info) };
	info.dwFlags = 0xFFFF0000;
	info.dwDoubleClick = 3;
	EXPECT_EQ(pHandler->GetHostInfo(&info), S_OK);
	EXPECT_EQ(info.dwFlags, (DWORD)DOCHOSTUIFLAG_NO3DBORDER);
	EXPECT_EQ(info.dwDoubleClick, (DWORD)DOCHOSTUIDBLCLK_DEFAULT);

	// window.external: the application's object, counted once for the caller.
	DWORD dwBefore = m_External.GetRefCount();
	IDispatch* pExternal = NULL;
	EXPECT_EQ(pHandler->GetExternal(&pExternal), S_OK);
	EXPECT_EQ(pExternal, static_cast<IDispatch*>(&m_External));
	EXPECT_EQ(m_External.GetRefCount(), dwBefore + 1);
	if (pExternal != NULL)
		pExternal->Release();
	EXPECT_EQ(m_External.GetRefCount(), dwBefore);
	pHandler->Release();
}

// Without the lobby's manager a site is the class layer's own, which has no such handler.
TEST_F(BrowserHost, TheDefaultSiteHasNoHandler)
{
	AfxEnableControlContainer(NULL);
	Host host;
	TestBanner banner;
	Open(host, banner);
	EXPECT_EQ(dynamic_cast<CCustomControlSite*>(banner.GetWebBrowser()->GetOleControlSite()), nullptr);
	EXPECT_EQ(Handler(banner), nullptr);
}

TEST_F(BrowserHost, BannerPlacesTheBrowserInsideItsBorder)
{
	struct Case { const char* pszName; COLORREF crBorder; CRect rcBrowser; };
	const Case cases[] = {
		{ "no border", PUBLICIZE_NO_BORDER, CRect(0, 0, 300, 180) },
		{ "border", RGB(10, 20, 30), CRect(1, 1, 299, 179) },
		{ "black border", RGB(0, 0, 0), CRect(1, 1, 299, 179) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		Host host;
		TestBanner banner;
		banner.SetBorderColor(c.crBorder);
		Open(host, banner);
		ASSERT_TRUE(web_fake::FireBeforeNavigate2(kWebPage));
		EXPECT_EQ(banner.BrowserRect(), CRect(0, 0, 0, 0));   // hidden while loading
		ASSERT_TRUE(web_fake::FireDocumentComplete(kWebPage));
		EXPECT_EQ(banner.BrowserRect(), c.rcBrowser);
		EXPECT_EQ(banner.PlaceForBrowser(), c.rcBrowser);
	}
}

// The pane's own view: white, the loading picture centred, the border round the whole area.
TEST_F(BrowserHost, BannerDrawsTheWhitePictureCentredAndItsBorder)
{
	CPngImage picture;
	ASSERT_TRUE(picture.LoadImage(::GetModuleHandleW(NULL), L"LOAD_STATUS"));
	ASSERT_EQ(picture.GetWidth(), 126);
	ASSERT_EQ(picture.GetHeight(), 21);
	struct Case { const char* pszName; int cx, cy; COLORREF crBorder; };
	const Case cases[] = {
		{ "wide, no border", 300, 180, PUBLICIZE_NO_BORDER },
		{ "wide, border", 300, 180, RGB(200, 30, 30) },
		{ "odd size, border", 201, 61, RGB(30, 30, 200) },
		{ "smaller than the picture", 100, 15, RGB(30, 200, 30) },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		TestBanner banner;
		banner.SetBorderColor(c.crBorder);
		DibTarget drawn(c.cx, c.cy, RGB(1, 2, 3));
		banner.Draw(CDC::FromHandle(drawn.dc()), c.cx, c.cy);

		// The expected picture: white, the image at the centre, the border on top.
		DibTarget expected(c.cx, c.cy, RGB(255, 255, 255));
		picture.DrawImage(CDC::FromHandle(expected.dc()), (c.cx - 126) / 2, (c.cy - 21) / 2);
		::GdiFlush();
		if (c.crBorder != PUBLICIZE_NO_BORDER)
		{
			for (int x = 0; x < c.cx; x++)
			{
				expected.Set(x, 0, c.crBorder);
				expected.Set(x, c.cy - 1, c.crBorder);
			}
			for (int y = 0; y < c.cy; y++)
			{
				expected.Set(0, y, c.crBorder);
				expected.Set(c.cx - 1, y, c.crBorder);
			}
		}
		int nDiffer = 0;
		for (int y = 0; y < c.cy && nDiffer == 0; y++)
			for (int x = 0; x < c.cx; x++)
				if (drawn.At(x, y) != expected.At(x, y))
				{
					ADD_FAILURE() << "pixel " << x << "," << y;
					nDiffer++;
					break;
				}
		// The picture is really there: its centre is not white.
		EXPECT_NE(drawn.At(c.cx / 2, c.cy / 2), RGB(255, 255, 255));
	}
}

// After a failed web page: without a local page the pane keeps its picture and the browser
// hidden; with one it goes there once (a local page that fails too is not tried again).
TEST_F(BrowserHost, BannerFallsBackToItsLocalPage)
{
	wchar_t szLocal[MAX_PATH];
	lstrcpyW(szLocal, (ProgramFolder() + L"banner_local.html").c_str());
	struct Case
	{
		const char* pszName;
		bool bLocal;
		bool bLocalFails;
		std::vector<std::wstring> navigated;
		BYTE cbStatus;
		bool bShown;
	};
	const Case cases[] = {
		{ "no local page", false, false, { kWebPage }, BROWSER_STATUS_ERROR, false },
		{ "local page", true, false, { kWebPage, szLocal }, BROWSER_STATUS_FINISH, true },
		{ "local page fails too", true, true, { kWebPage, szLocal }, BROWSER_STATUS_ERROR, false },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		Host host;
		TestBanner banner;
		if (c.bLocal)
			banner.SetLocalFilePath(szLocal);
		size_t nBefore = web_fake::CurrentRecord().navigated.size();
		Open(host, banner);
		ASSERT_TRUE(web_fake::FireBeforeNavigate2(kWebPage));
		ASSERT_TRUE(web_fake::FireNavigateError(kWebPage, 404));
		if (c.bLocal)
		{
			// The browser reports the file as an address of its own form; it is let through.
			std::wstring url = L"file:///" + std::wstring(szLocal);
			for (wchar_t& ch : url)
				if (ch == L'\\')
					ch = L'/';
			bool bCancel = true;
			ASSERT_TRUE(web_fake::FireBeforeNavigate2(url.c_str(), &bCancel));
			EXPECT_FALSE(bCancel);
			if (c.bLocalFails)
			{
				ASSERT_TRUE(web_fake::FireNavigateError(url.c_str(), 404));
				ASSERT_TRUE(web_fake::FireDocumentComplete(url.c_str()));   // the error page
			}
			else
				ASSERT_TRUE(web_fake::FireDocumentComplete(url.c_str()));
		}
		const std::vector<std::wstring>& all = web_fake::CurrentRecord().navigated;
		EXPECT_EQ(std::vector<std::wstring>(all.begin() + std::min(nBefore, all.size()), all.end()), c.navigated);
		EXPECT_EQ(banner.GetBrowserStatus(), c.cbStatus);
		EXPECT_EQ(banner.BrowserRect(), c.bShown ? CRect(0, 0, 300, 180) : CRect(0, 0, 0, 0));
		// Another file than the local page is still refused.
		bool bCancel = false;
		ASSERT_TRUE(web_fake::FireBeforeNavigate2(L"file:///C:/windows/win.ini", &bCancel));
		EXPECT_TRUE(bCancel);
	}
}

// The pane on the display after a failure without a local page: the white picture and the
// border as the player sees them.
TEST_F(BrowserHost, BannerOnTheDisplay)
{
	Host host;
	TestBanner banner;
	banner.SetBorderColor(RGB(200, 30, 30));
	Open(host, banner);
	ASSERT_TRUE(web_fake::FireNavigateError(kWebPage, 404));
	DibTarget shown(300, 180);
	bool bDrawn = kivo_test::PumpUntil([&] {
		banner.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
		kivo_test::CaptureClient(banner.GetSafeHwnd(), shown);
		return shown.At(0, 0) == RGB(200, 30, 30) && shown.At(5, 5) == RGB(255, 255, 255);
	}, 10000);
	kivo_test::SaveBitmap(shown, kivo_test::BesideProgram(L"lobby_banner.bmp"));
	EXPECT_TRUE(bDrawn);
	EXPECT_EQ(shown.At(299, 179), RGB(200, 30, 30));
	EXPECT_NE(shown.At(150, 90), RGB(255, 255, 255));
}

// The system's own WebBrowser control under the lobby's site: a page that cannot be reached
// (a refused connection) ends in the error status, the local page is tried once, and the pane
// settles: either the local page is shown or, when that fails as well, the error picture stays.
TEST(SystemBrowser, RefusedPageFallsBackOnceAndSettles)
{
	Resources();
	ASSERT_TRUE(SUCCEEDED(::OleInitialize(NULL)));
	CImpIDispatch external;
	CCustomOccManager manager;
	CCustomControlSite::SetExternalDispatch(&external);
	AfxEnableControlContainer(&manager);
	{
		wchar_t szLocal[MAX_PATH];
		lstrcpyW(szLocal, (ProgramFolder() + L"banner_local.html").c_str());
		ASSERT_TRUE(WriteText(szLocal, "<html><body style='background:#0a0'>local</body></html>"));
		Host host;
		TestBanner banner;
		banner.SetLocalFilePath(szLocal);
		ASSERT_TRUE(banner.Create(NULL, NULL, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
			CRect(20, 20, 320, 200), &host, 300));
		banner.Navigate(L"http://127.0.0.1:1/Ads/Platform.aspx");
		if (banner.GetWebBrowser()->GetSafeHwnd() == NULL)
			GTEST_SKIP() << "the system's WebBrowser control is not there";
		EXPECT_NE(dynamic_cast<CCustomControlSite*>(banner.GetWebBrowser()->GetOleControlSite()), nullptr);
		bool bSettled = kivo_test::PumpUntil([&] {
			return banner.LocalTried()
				&& ((banner.GetBrowserStatus() == BROWSER_STATUS_ERROR && !banner.IsShowingLocalPage())
					|| (banner.GetBrowserStatus() == BROWSER_STATUS_FINISH && banner.IsShowingLocalPage()));
		}, 20000);
		EXPECT_TRUE(bSettled) << "status " << (int)banner.GetBrowserStatus();
		if (banner.GetBrowserStatus() == BROWSER_STATUS_ERROR)
			EXPECT_EQ(banner.BrowserRect(), CRect(0, 0, 0, 0));
		else
			EXPECT_EQ(banner.BrowserRect(), CRect(0, 0, 300, 180));
		::DeleteFileW(szLocal);
	}
	AfxEnableControlContainer(NULL);
	CCustomControlSite::SetExternalDispatch(NULL);
	::OleUninitialize();
}

} // namespace
