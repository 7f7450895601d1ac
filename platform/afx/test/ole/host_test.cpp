// Hosting the tests' control: creation in place, placing, destruction without leaks, classes
// that do not exist or fail, and the control's view of its site (ambient properties, a site
// class of the program's own through a control-container manager).
#include "ole_test_util.h"

using namespace oletest;

namespace {

const UINT kCtrlId = 100;

class HostedControl : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Stats().Reset();
		ASSERT_EQ(0, Stats().nLive);
		ASSERT_TRUE(m_host.CreateHost());
	}
	void TearDown() override
	{
		if (m_host.m_hWnd != NULL)
			m_host.DestroyWindow();
	}

	// No control left alive, each closed, nothing left advised or holding its site.
	void ExpectAllReleased(int nClosed)
	{
		EXPECT_EQ(0, Stats().nLive);
		EXPECT_EQ(nClosed, Stats().nClosed);
		EXPECT_EQ(0, Stats().nEventSinksAtEnd);
		EXPECT_EQ(0, Stats().nSiteHeldAtEnd);
		EXPECT_EQ(0, Stats().nEventSinks);
		EXPECT_EQ(0, Stats().nNotifySinks);
	}

	CHostWnd m_host;
};

struct ClassCase
{
	const char* name;
	const CLSID* pClsid;
	bool bSiteBeforeInit;   // the class asks for its client site before its state
};

const ClassCase kClasses[] = {
	{ "with class info", &CLSID_TestControl, true },
	{ "without class info", &CLSID_TestControlNoInfo, false },
};

TEST_F(HostedControl, IsCreatedInPlaceWithItsOwnWindowAsTheCWnds)
{
	for (const ClassCase& c : kClasses)
	{
		SCOPED_TRACE(c.name);
		Stats().Reset();
		CWnd ctl;
		const CRect rc(10, 20, 110, 70);
		ASSERT_TRUE(ctl.CreateControl(*c.pClsid, L"ctl", WS_CHILD | WS_VISIBLE, rc, &m_host, kCtrlId));

		// The control's own window is the CWnd's, a visible child of the host at the rectangle.
		ASSERT_NE((HWND)NULL, ctl.m_hWnd);
		EXPECT_EQ(Stats().hWnd, ctl.m_hWnd);
		EXPECT_EQ(m_host.m_hWnd, ::GetParent(ctl.m_hWnd));
		EXPECT_EQ(m_host.m_hWnd, Stats().hWndParent);
		EXPECT_EQ(rc, CRect(Stats().rcActivated));
		EXPECT_EQ(rc, ChildRect(ctl.m_hWnd));
		EXPECT_EQ(&ctl, CWnd::FromHandlePermanent(ctl.m_hWnd));
		EXPECT_EQ((int)kCtrlId, ::GetDlgCtrlID(ctl.m_hWnd));
		EXPECT_TRUE(::IsWindowVisible(ctl.m_hWnd) || !m_host.IsWindowVisible());
		EXPECT_TRUE(ctl.GetStyle() & WS_VISIBLE);

		// Its state was made new once, with the client site set in the order it asks.
		EXPECT_EQ(1, Stats().nInitNew);
		EXPECT_EQ(c.bSiteBeforeInit, Stats().bSiteBeforeInit);

		// GetControlUnknown is the control object.
		IUnknown* pUnk = ctl.GetControlUnknown();
		ASSERT_NE((IUnknown*)NULL, pUnk);
		IOleObject* pObject = NULL;
		ASSERT_EQ(S_OK, pUnk->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&pObject)));
		CLSID clsid = CLSID_NULL;
		pObject->GetUserClassID(&clsid);
		EXPECT_TRUE(IsEqualCLSID(*c.pClsid, clsid));
		pObject->Release();

		// Its events and property notifications are connected.
		EXPECT_EQ(1, Stats().nEventSinks);
		EXPECT_EQ(1, Stats().nNotifySinks);

		EXPECT_TRUE(ctl.DestroyWindow());
		ExpectAllReleased(1);
	}
}

TEST_F(HostedControl, MovesShowsAndDestroysThroughTheCWnd)
{
	CWnd ctl;
	ASSERT_TRUE(ctl.CreateControl(CLSID_TestControl, NULL, WS_CHILD | WS_VISIBLE,
		CRect(0, 0, 40, 30), &m_host, kCtrlId));
	HWND hWnd = ctl.m_hWnd;

	// The control is told its new place, and its window is there.
	ctl.MoveWindow(30, 40, 50, 60);
	EXPECT_EQ(CRect(30, 40, 80, 100), ChildRect(hWnd));
	EXPECT_EQ(CRect(30, 40, 80, 100), CRect(Stats().rcLastObjectRect));

	ctl.MoveWindow(CRect(1, 2, 3, 4));
	EXPECT_EQ(CRect(1, 2, 3, 4), ChildRect(hWnd));
	EXPECT_EQ(CRect(1, 2, 3, 4), CRect(Stats().rcLastObjectRect));

	// SetWindowPos keeps what its flags keep.
	EXPECT_TRUE(ctl.SetWindowPos(NULL, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOZORDER));
	EXPECT_EQ(CRect(5, 6, 7, 8), ChildRect(hWnd));
	EXPECT_EQ(CRect(5, 6, 7, 8), CRect(Stats().rcLastObjectRect));
	EXPECT_TRUE(ctl.SetWindowPos(NULL, 0, 0, 90, 25, SWP_NOMOVE | SWP_NOZORDER));
	EXPECT_EQ(CRect(5, 6, 95, 31), ChildRect(hWnd));
	EXPECT_EQ(CRect(5, 6, 95, 31), CRect(Stats().rcLastObjectRect));

	ctl.ShowWindow(SW_HIDE);
	EXPECT_FALSE(ctl.GetStyle() & WS_VISIBLE);
	ctl.ShowWindow(SW_SHOWNA);
	EXPECT_TRUE(ctl.GetStyle() & WS_VISIBLE);

	// DestroyWindow closes the control and frees everything; the CWnd is empty again and may
	// host a new control.
	EXPECT_TRUE(ctl.DestroyWindow());
	EXPECT_FALSE(::IsWindow(hWnd));
	EXPECT_EQ((HWND)NULL, ctl.m_hWnd);
	EXPECT_EQ((IUnknown*)NULL, ctl.GetControlUnknown());
	EXPECT_EQ(NULL, CWnd::FromHandlePermanent(hWnd));
	ExpectAllReleased(1);
	ASSERT_NE((COleControlContainer*)NULL, m_host.m_pCtrlCont);
	EXPECT_EQ(NULL, m_host.m_pCtrlCont->FindItem(kCtrlId));

	ASSERT_TRUE(ctl.CreateControl(CLSID_TestControl, NULL, WS_CHILD, CRect(0, 0, 10, 10), &m_host,
		kCtrlId));
	EXPECT_EQ(1, Stats().nLive);
	EXPECT_FALSE(::IsWindowVisible(ctl.m_hWnd));
	EXPECT_EQ(m_host.m_pCtrlCont->FindItem(kCtrlId), m_host.m_pCtrlCont->FindSite(ctl.m_hWnd));
	EXPECT_TRUE(ctl.DestroyWindow());
	ExpectAllReleased(2);
}

TEST_F(HostedControl, EndsWithItsCWndOrWithItsParent)
{
	// The CWnd goes first: its destructor closes the control.
	{
		CWnd ctl;
		ASSERT_TRUE(ctl.CreateControl(CLSID_TestControl, NULL, WS_CHILD | WS_VISIBLE,
			CRect(0, 0, 10, 10), &m_host, kCtrlId));
		EXPECT_EQ(1, Stats().nLive);
	}
	ExpectAllReleased(1);
	EXPECT_EQ((HWND)NULL, ::GetWindow(m_host.m_hWnd, GW_CHILD));

	// The parent goes first: its controls are closed, and their CWnds let go of the windows.
	Stats().Reset();
	CWnd first, second;
	ASSERT_TRUE(first.CreateControl(CLSID_TestControl, NULL, WS_CHILD, CRect(0, 0, 10, 10), &m_host,
		kCtrlId));
	ASSERT_TRUE(second.CreateControl(CLSID_TestControlNoInfo, NULL, WS_CHILD, CRect(0, 0, 10, 10),
		&m_host, kCtrlId + 1));
	EXPECT_EQ(2, Stats().nLive);
	EXPECT_TRUE(m_host.DestroyWindow());
	ExpectAllReleased(2);
	EXPECT_EQ((HWND)NULL, first.m_hWnd);
	EXPECT_EQ((HWND)NULL, second.m_hWnd);
	EXPECT_EQ((IUnknown*)NULL, first.GetControlUnknown());
	EXPECT_EQ((COleControlContainer*)NULL, m_host.m_pCtrlCont);
	EXPECT_FALSE(first.DestroyWindow());
}

TEST_F(HostedControl, ThatCannotBeMadeLeavesNothingBehind)
{
	const CLSID kUnknown =
		{ 0x0badc0de, 0x1234, 0x5678, { 0x9a, 0xbc, 0xde, 0xf0, 0x12, 0x34, 0x56, 0x78 } };
	struct Case
	{
		const char* name;
		const CLSID* pClsid;
		LPCTSTR pszClass;
		int nMadeAndClosed;   // the control existed before it failed
	};
	const Case cases[] = {
		{ "class not registered", &kUnknown, NULL, 0 },
		{ "program id not registered", NULL, L"No.Such.Control", 0 },
		{ "class id text not registered", NULL, L"{0BADC0DE-1234-5678-9ABC-DEF012345678}", 0 },
		{ "class id text malformed", NULL, L"{0BADC0DE-1234", 0 },
		{ "empty class name", NULL, L"", 0 },
		{ "activation fails", &CLSID_TestControlFailing, NULL, 1 },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		Stats().Reset();
		CWnd ctl;
		BOOL bCreated = c.pClsid != NULL
			? ctl.CreateControl(*c.pClsid, NULL, WS_CHILD, CRect(0, 0, 10, 10), &m_host, kCtrlId)
			: ctl.CreateControl(c.pszClass, NULL, WS_CHILD, CRect(0, 0, 10, 10), &m_host, kCtrlId);
		EXPECT_FALSE(bCreated);
		EXPECT_EQ((HWND)NULL, ctl.m_hWnd);
		EXPECT_EQ((IUnknown*)NULL, ctl.GetControlUnknown());
		EXPECT_EQ(c.nMadeAndClosed, Stats().nCreated);
		ExpectAllReleased(c.nMadeAndClosed);
		EXPECT_EQ((HWND)NULL, ::GetWindow(m_host.m_hWnd, GW_CHILD));
		if (m_host.m_pCtrlCont != NULL)
		{
			EXPECT_TRUE(m_host.m_pCtrlCont->m_listSites.IsEmpty());
		}
		// A CWnd without a control refuses dispatch calls.
		long n = 0;
		EXPECT_EQ(E_UNEXPECTED, ThrownStatus([&] { ctl.GetProperty(DISPID_TC_NUMBER, VT_I4, &n); }));
	}

	// Without a parent window, or with a CWnd that already has a window.
	CWnd orphan;
	EXPECT_FALSE(orphan.CreateControl(CLSID_TestControl, NULL, WS_CHILD, CRect(0, 0, 1, 1), NULL, 1));
	EXPECT_FALSE(m_host.CreateControl(CLSID_TestControl, NULL, WS_CHILD, CRect(0, 0, 1, 1), &m_host, 1));
	EXPECT_EQ(0, Stats().nLive);
}

TEST_F(HostedControl, RefusedWhileContainmentIsNotEnabled)
{
	AFX_MODULE_STATE* pState = AfxGetModuleState();
	COccManager* pSaved = pState->m_pOccManager;
	pState->m_pOccManager = NULL;
	CWnd ctl;
	BOOL bCreated = ctl.CreateControl(CLSID_TestControl, NULL, WS_CHILD, CRect(0, 0, 1, 1), &m_host, 1);
	pState->m_pOccManager = pSaved;
	EXPECT_FALSE(bCreated);
	EXPECT_EQ(0, Stats().nCreated);
}

TEST_F(HostedControl, AnswersAmbientPropertiesToTheControl)
{
	CWnd ctl;
	ASSERT_TRUE(ctl.CreateControl(CLSID_TestControl, NULL, WS_CHILD, CRect(0, 0, 10, 10), &m_host,
		kCtrlId));
	static BYTE params[] = VTS_I4;
	struct Case
	{
		const char* name;
		DISPID dispid;
		VARTYPE vt;
		long value;
	};
	const Case cases[] = {
		{ "user mode", DISPID_AMBIENT_USERMODE, VT_BOOL, VARIANT_TRUE },
		{ "message reflection", DISPID_AMBIENT_MESSAGEREFLECT, VT_BOOL, VARIANT_FALSE },
		{ "ui dead", DISPID_AMBIENT_UIDEAD, VT_BOOL, VARIANT_FALSE },
		{ "hatching", DISPID_AMBIENT_SHOWHATCHING, VT_BOOL, VARIANT_FALSE },
		{ "grab handles", DISPID_AMBIENT_SHOWGRABHANDLES, VT_BOOL, VARIANT_FALSE },
		{ "locale", DISPID_AMBIENT_LOCALEID, VT_I4, (long)::GetUserDefaultLCID() },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		COleVariant var;
		ASSERT_EQ(S_OK, ThrownStatus([&] {
			ctl.InvokeHelper(DISPID_TC_AMBIENT, DISPATCH_METHOD, VT_VARIANT, &var, params, (long)c.dispid);
		}));
		ASSERT_EQ(c.vt, V_VT(&var));
		EXPECT_EQ(c.value, c.vt == VT_BOOL ? (long)V_BOOL(&var) : V_I4(&var));
	}

	// The font is an object; properties the host does not know are not found.
	COleVariant font;
	ctl.InvokeHelper(DISPID_TC_AMBIENT, DISPATCH_METHOD, VT_VARIANT, &font, params,
		(long)DISPID_AMBIENT_FONT);
	ASSERT_EQ(VT_DISPATCH, V_VT(&font));
	EXPECT_NE((IDispatch*)NULL, V_DISPATCH(&font));
	COleVariant unknown;
	EXPECT_EQ(DISP_E_MEMBERNOTFOUND, ThrownStatus([&] {
		ctl.InvokeHelper(DISPID_TC_AMBIENT, DISPATCH_METHOD, VT_VARIANT, &unknown, params, -12345L);
	}));
}

// A site of the program's own that offers the control one more interface.
class CHookSite : public COleControlSite
{
public:
	explicit CHookSite(COleControlContainer* pCtrlCont) : COleControlSite(pCtrlCont) { ++s_nLive; }
	~CHookSite() { --s_nLive; }

	static int s_nLive;
	CString m_strGreeting = L"hello from the host";

protected:
	BEGIN_INTERFACE_PART(HostHook, ITestHostHook)
		STDMETHOD(Greet)(BSTR* pbstr);
	END_INTERFACE_PART(HostHook)

	DECLARE_INTERFACE_MAP()
};

int CHookSite::s_nLive = 0;

BEGIN_INTERFACE_MAP(CHookSite, COleControlSite)
	INTERFACE_PART(CHookSite, IID_ITestHostHook, HostHook)
END_INTERFACE_MAP()

STDMETHODIMP_(ULONG) CHookSite::XHostHook::AddRef()
{
	METHOD_PROLOGUE(CHookSite, HostHook)
	return pThis->ExternalAddRef();
}

STDMETHODIMP_(ULONG) CHookSite::XHostHook::Release()
{
	METHOD_PROLOGUE(CHookSite, HostHook)
	return pThis->ExternalRelease();
}

STDMETHODIMP CHookSite::XHostHook::QueryInterface(REFIID iid, LPVOID* ppvObj)
{
	METHOD_PROLOGUE(CHookSite, HostHook)
	return (HRESULT)pThis->ExternalQueryInterface(&iid, ppvObj);
}

STDMETHODIMP CHookSite::XHostHook::Greet(BSTR* pbstr)
{
	METHOD_PROLOGUE(CHookSite, HostHook)
	*pbstr = ::SysAllocString(pThis->m_strGreeting);
	return S_OK;
}

class CHookOccManager : public COccManager
{
public:
	COleControlSite* CreateSite(COleControlContainer* pCtrlCont) override
	{
		++m_nSites;
		return new CHookSite(pCtrlCont);
	}
	int m_nSites = 0;
};

TEST_F(HostedControl, UsesTheSiteOfTheProgramsManager)
{
	CHookOccManager manager;
	AfxEnableControlContainer(&manager);
	CWnd ctl;
	BOOL bCreated = ctl.CreateControl(CLSID_TestControl, NULL, WS_CHILD, CRect(0, 0, 10, 10),
		&m_host, kCtrlId);
	AfxEnableControlContainer();   // the layer's own manager again
	ASSERT_TRUE(bCreated);
	EXPECT_EQ(1, manager.m_nSites);
	EXPECT_EQ(1, CHookSite::s_nLive);

	// The control finds the added interface on its client site; the base interfaces are still
	// there (the ambient properties through the site's IDispatch).
	CString strGreeting;
	ctl.InvokeHelper(DISPID_TC_GREET, DISPATCH_METHOD, VT_BSTR, &strGreeting, NULL);
	EXPECT_EQ(CString(L"hello from the host"), strGreeting);
	static BYTE params[] = VTS_I4;
	BOOL bUserMode = FALSE;
	ctl.InvokeHelper(DISPID_TC_AMBIENT, DISPATCH_METHOD, VT_BOOL, &bUserMode, params,
		(long)DISPID_AMBIENT_USERMODE);
	EXPECT_TRUE(bUserMode);

	// The site goes with its control.
	EXPECT_TRUE(ctl.DestroyWindow());
	EXPECT_EQ(0, CHookSite::s_nLive);
	ExpectAllReleased(1);

	// The layer's own site has no such interface.
	ASSERT_TRUE(ctl.CreateControl(CLSID_TestControl, NULL, WS_CHILD, CRect(0, 0, 10, 10), &m_host,
		kCtrlId));
	EXPECT_EQ(1, manager.m_nSites);
	EXPECT_EQ(E_NOINTERFACE, ThrownStatus([&] {
		ctl.InvokeHelper(DISPID_TC_GREET, DISPATCH_METHOD, VT_BSTR, &strGreeting, NULL);
	}));
}

} // namespace
