// The system's web browser control hosted once: it is made in place, answers a property and a
// navigation call whose BeforeNavigate2 event reaches the parent (and is cancelled by it), and
// goes with its CWnd. Under the test system it shows no page and completes no document.
#include "ole_test_util.h"
#include "MessagePump.h"
#include <exdispid.h>

using namespace oletest;

namespace {

const CLSID kClsidWebBrowser =
	{ 0x8856f961, 0x340a, 0x11d0, { 0xa9, 0x6b, 0x00, 0xc0, 0x4f, 0xd7, 0x05, 0xa2 } };

// Dispatch ids of the browser's automation interface.
const DISPID kDispidNavigate = 104;
const DISPID kDispidSilent = 551;
const DISPID kDispidLocationUrl = 211;

DISPID IdOfName(IUnknown* pUnk, LPCWSTR pszName)
{
	IDispatch* pDispatch = NULL;
	if (FAILED(pUnk->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pDispatch))))
		return DISPID_UNKNOWN;
	DISPID dispid = DISPID_UNKNOWN;
	LPOLESTR name = const_cast<LPOLESTR>(pszName);
	pDispatch->GetIDsOfNames(IID_NULL, &name, 1, 0, &dispid);
	pDispatch->Release();
	return dispid;
}

// A site that tells when it is freed: the browser let go of all it held.
class CCountedSite : public COleControlSite
{
public:
	explicit CCountedSite(COleControlContainer* pCtrlCont) : COleControlSite(pCtrlCont) { ++s_nLive; }
	~CCountedSite() { --s_nLive; }
	static int s_nLive;
};

int CCountedSite::s_nLive = 0;

class CCountedOccManager : public COccManager
{
public:
	COleControlSite* CreateSite(COleControlContainer* pCtrlCont) override
	{
		return new CCountedSite(pCtrlCont);
	}
};

// Records the browser's navigation events.
class CBrowserHost : public CHostWnd
{
public:
	CString m_strBefore;
	BOOL m_bCancel = FALSE;   // the answer to BeforeNavigate2

protected:
	void OnBeforeNavigate2(LPDISPATCH, VARIANT* pvarUrl, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
		BOOL* pCancel)
	{
		if (pvarUrl != NULL && V_VT(pvarUrl) == VT_BSTR)
			m_strBefore = V_BSTR(pvarUrl);
		else if (pvarUrl != NULL && V_VT(pvarUrl) == (VT_BSTR | VT_BYREF))
			m_strBefore = *V_BSTRREF(pvarUrl);
		else
			m_strBefore = L"?";
		*pCancel = m_bCancel;
	}
	DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(CBrowserHost, CHostWnd)
	ON_EVENT(CBrowserHost, 100, DISPID_BEFORENAVIGATE2, OnBeforeNavigate2,
		VTS_DISPATCH VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PBOOL)
END_EVENTSINK_MAP()

TEST(WebBrowserControl, IsHostedAnswersAndGoesWithItsWindow)
{
	CBrowserHost host;
	ASSERT_TRUE(host.CreateHost());
	CWnd browser;
	const CRect rc(4, 6, 204, 156);
	CCountedOccManager manager;
	AfxEnableControlContainer(&manager);
	BOOL bCreated = browser.CreateControl(kClsidWebBrowser, NULL, WS_CHILD | WS_VISIBLE, rc, &host, 100);
	AfxEnableControlContainer();
	ASSERT_TRUE(bCreated);
	EXPECT_EQ(1, CCountedSite::s_nLive);
	HWND hWnd = browser.m_hWnd;
	ASSERT_TRUE(::IsWindow(hWnd));
	EXPECT_EQ(host.m_hWnd, ::GetParent(hWnd));
	EXPECT_EQ(rc, ChildRect(hWnd));

	// The ids this layer's users call by number are the control's.
	IUnknown* pUnk = browser.GetControlUnknown();
	ASSERT_NE((IUnknown*)NULL, pUnk);
	EXPECT_EQ(kDispidSilent, IdOfName(pUnk, L"Silent"));
	EXPECT_EQ(kDispidNavigate, IdOfName(pUnk, L"Navigate"));

	// A property set and read back.
	BOOL bSilent = FALSE;
	browser.SetProperty(kDispidSilent, VT_BOOL, TRUE);
	browser.GetProperty(kDispidSilent, VT_BOOL, &bSilent);
	EXPECT_TRUE(bSilent);
	browser.SetProperty(kDispidSilent, VT_BOOL, FALSE);
	browser.GetProperty(kDispidSilent, VT_BOOL, &bSilent);
	EXPECT_FALSE(bSilent);

	// Navigate with its four optional parameters left out; BeforeNavigate2 reaches the
	// parent's handler with the address, and its Cancel is obeyed.
	static BYTE params[] = VTS_BSTR VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT;
	auto navigate = [&](LPCTSTR pszUrl) {
		return ThrownStatus([&] {
			browser.InvokeHelper(kDispidNavigate, DISPATCH_METHOD, VT_EMPTY, NULL, params, pszUrl,
				(VARIANT*)NULL, (VARIANT*)NULL, (VARIANT*)NULL, (VARIANT*)NULL);
		});
	};
	auto location = [&] {
		CString strUrl;
		browser.GetProperty(kDispidLocationUrl, VT_BSTR, &strUrl);
		return strUrl;
	};
	EXPECT_EQ(S_OK, navigate(L"about:blank"));
	EXPECT_TRUE(kivo_test::PumpUntil([&] { return host.m_strBefore == L"about:blank"; }, 5000))
		<< Narrow(host.m_strBefore);
	EXPECT_TRUE(kivo_test::PumpUntil([&] { return location() == L"about:blank"; }, 5000))
		<< Narrow(location());

	host.m_bCancel = TRUE;
	navigate(L"http://127.0.0.1:9/refused");
	EXPECT_TRUE(kivo_test::PumpUntil([&] { return host.m_strBefore == L"http://127.0.0.1:9/refused"; },
		5000)) << Narrow(host.m_strBefore);
	// Not cancelled, the address would be the location at once.
	EXPECT_EQ(CString(L"about:blank"), location());

	// Moved through the CWnd, then closed with it.
	browser.MoveWindow(0, 0, 120, 80);
	EXPECT_EQ(CRect(0, 0, 120, 80), ChildRect(hWnd));
	EXPECT_TRUE(browser.DestroyWindow());
	EXPECT_FALSE(::IsWindow(hWnd));
	EXPECT_EQ((HWND)NULL, browser.m_hWnd);
	EXPECT_EQ((HWND)NULL, ::GetWindow(host.m_hWnd, GW_CHILD));
	EXPECT_EQ(0, CCountedSite::s_nLive);

	// Made again with an empty rectangle, placed later, and closed with its parent.
	AfxEnableControlContainer(&manager);
	bCreated = browser.CreateControl(kClsidWebBrowser, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0),
		&host, 100);
	AfxEnableControlContainer();
	ASSERT_TRUE(bCreated);
	hWnd = browser.m_hWnd;
	ASSERT_TRUE(::IsWindow(hWnd));
	browser.MoveWindow(10, 10, 100, 50);
	EXPECT_EQ(CRect(10, 10, 110, 60), ChildRect(hWnd));
	// Hidden by an empty size while a page loads, and shown again.
	EXPECT_TRUE(browser.SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOZORDER));
	EXPECT_EQ(CRect(0, 0, 0, 0), ChildRect(hWnd));
	EXPECT_TRUE(browser.SetWindowPos(NULL, 1, 1, 80, 40, SWP_NOZORDER));
	EXPECT_EQ(CRect(1, 1, 81, 41), ChildRect(hWnd));
	EXPECT_TRUE(host.DestroyWindow());
	EXPECT_FALSE(::IsWindow(hWnd));
	EXPECT_EQ((HWND)NULL, browser.m_hWnd);
	EXPECT_EQ(0, CCountedSite::s_nLive);
}

// A control registered for the process under the browser's class is the one hosted (the web
// views are tested that way with events the system's browser does not fire here).
TEST(WebBrowserControl, AControlRegisteredForTheProcessUnderItsClassTakesItsPlace)
{
	Stats().Reset();
	DWORD dwCookie = RegisterTestControlAs(kClsidWebBrowser);
	ASSERT_NE(0u, dwCookie);
	CHostWnd host;
	ASSERT_TRUE(host.CreateHost());
	CWnd browser;
	BOOL bCreated = browser.CreateControl(kClsidWebBrowser, NULL, WS_CHILD, CRect(0, 0, 10, 10),
		&host, 100);
	::CoRevokeClassObject(dwCookie);
	ASSERT_TRUE(bCreated);
	EXPECT_EQ(1, Stats().nCreated);
	EXPECT_EQ(Stats().hWnd, browser.m_hWnd);
	EXPECT_TRUE(host.DestroyWindow());
	EXPECT_EQ(0, Stats().nLive);
}

} // namespace
