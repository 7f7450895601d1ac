// Calls of a hosted control through IDispatch (InvokeHelper with parameter strings, properties,
// failures), and its events reaching the parent's event sink map.
#include "ole_test_util.h"
#include <vector>

using namespace oletest;

namespace {

// The event sink map chooses an entry by control id as well as by DISPID, so the one event can
// reach two handlers only while the two ids differ.
const UINT kCtrlId = 100;
const UINT kOtherId = 101;

// What the host's handlers received.
struct EventRecord
{
	// A constant written by the handler that ran, not something the event carries, so it shows
	// which map entry was taken.
	UINT nCtrl;
	long n;
	std::wstring s;
	// The type on arrival, before OnHappened replaces the VARIANT.
	VARTYPE vtV;
	// Stays 0 unless the VARIANT held a VT_I4.
	long v;
};

// Handlers only record; the tests read the vectors afterwards. The vectors grow over a test, so
// one that fires in several rounds has to clear them itself.
class CEventHost : public CHostWnd
{
public:
	std::vector<EventRecord> m_events;
	std::vector<DISPID> m_changed;
	// Takes effect only together with a non-null m_pToDestroy.
	bool m_bDestroyInHandler = false;
	CWnd* m_pToDestroy = NULL;

protected:
	// Happened(long n, BSTR s, VARIANT* v, VARIANT_BOOL* cancel): cancels 7, and turns v into
	// the text "seen".
	void OnHappened(long n, LPCTSTR s, VARIANT* v, BOOL* pCancel)
	{
		// The record has to be taken before VariantClear, which leaves the VARIANT empty. V_I4 is
		// read only for VT_I4, because the value shares a union with the other types.
		m_events.push_back({ kCtrlId, n, s, V_VT(v), V_VT(v) == VT_I4 ? V_I4(v) : 0 });
		*pCancel = n == 7;
		::VariantClear(v);
		V_VT(v) = VT_BSTR;
		// The VARIANT owns this string from here on, and whoever clears it frees it.
		V_BSTR(v) = ::SysAllocString(L"seen");
		// Destruction comes last, when *pCancel and *v already hold their results; the firing
		// control is still inside its call at this point.
		if (m_bDestroyInHandler && m_pToDestroy != NULL)
			m_pToDestroy->DestroyWindow();
	}
	// The same event of the other control, handled only when n is even.
	BOOL OnOtherHappened(long n, LPCTSTR s, VARIANT* v, BOOL* pCancel)
	{
		// FALSE reports the event as not handled. With n = 7 the remainder is 1, so nothing is
		// recorded and *pCancel is not written.
		if (n % 2 != 0)
			return FALSE;
		m_events.push_back({ kOtherId, n, s, V_VT(v), V_VT(v) == VT_I4 ? V_I4(v) : 0 });
		return TRUE;
	}
	// Asked before the caption changes; TRUE permits the change, and OnCaptionChanged is called
	// once it is made.
	BOOL OnCaptionRequest() { return TRUE; }
	void OnCaptionChanged() { m_changed.push_back(DISPID_TC_CAPTION); }

	DECLARE_EVENTSINK_MAP()
};

// The VTS_ list of each entry must match its handler's parameters in order and type, since the
// arguments are laid out from that list and not checked against the signature.
BEGIN_EVENTSINK_MAP(CEventHost, CHostWnd)
	ON_EVENT(CEventHost, kCtrlId, DISPID_TE_HAPPENED, OnHappened, VTS_I4 VTS_BSTR VTS_PVARIANT VTS_PBOOL)
	ON_EVENT(CEventHost, kOtherId, DISPID_TE_HAPPENED, OnOtherHappened, VTS_I4 VTS_BSTR VTS_PVARIANT VTS_PBOOL)
	ON_PROPNOTIFY(CEventHost, kCtrlId, DISPID_TC_CAPTION, OnCaptionRequest, OnCaptionChanged)
END_EVENTSINK_MAP()

class ControlDispatch : public ::testing::Test
{
protected:
	// The counters are reset before the control exists, so they count this test's control alone,
	// and the host window comes first because it is the parent.
	void SetUp() override
	{
		Stats().Reset();
		ASSERT_TRUE(m_host.CreateHost());
		ASSERT_TRUE(m_ctl.CreateControl(CLSID_TestControl, NULL, WS_CHILD, CRect(0, 0, 10, 10),
			&m_host, kCtrlId));
	}
	// Also runs after a test that has already destroyed m_ctl; the call then has no window to act
	// on. The live count is read only after both windows are gone.
	void TearDown() override
	{
		m_ctl.DestroyWindow();
		m_host.DestroyWindow();
		EXPECT_EQ(0, Stats().nLive);
	}

	CEventHost m_host;
	CWnd m_ctl;
};

TEST_F(ControlDispatch, PassesParametersInTheirOrderAndReturnsResults)
{
	// The first parameter of the string is the method's first: DISPPARAMS holds them reversed.
	static BYTE concat[] = VTS_BSTR VTS_I4 VTS_BSTR;
	CString strResult;
	// The arguments pass through an ellipsis, where nothing converts them to the declared types,
	// hence 7L for VTS_I4.
	m_ctl.InvokeHelper(DISPID_TC_CONCAT, DISPATCH_METHOD, VT_BSTR, &strResult, concat, L"left", 7L,
		L"right");
	EXPECT_EQ(CString(L"left|7|right"), strResult);
	// A null string arrives as empty text, so both ends of "|-1|" are blank.
	m_ctl.InvokeHelper(DISPID_TC_CONCAT, DISPATCH_METHOD, VT_BSTR, &strResult, concat, (LPCTSTR)NULL,
		-1L, L"");
	EXPECT_EQ(CString(L"|-1|"), strResult);

	// A VARIANT by reference is changed in place; the result is converted to what is asked.
	static BYTE twice[] = VTS_PVARIANT;
	struct Case
	{
		const char* name;
		COleVariant in;
		COleVariant expected;
	};
	const Case cases[] = {
		{ "number", COleVariant(21L), COleVariant(42L) },
		{ "text", COleVariant(L"ab"), COleVariant(L"abab") },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		// The call changes its argument, so each round works on a copy and the table entry stays
		// usable for comparison.
		COleVariant var(c.in);
		long vtOld = 0;
		// The method returns the type its argument had before doubling: 3 (VT_I4) for 21 and 8
		// (VT_BSTR) for "ab".
		m_ctl.InvokeHelper(DISPID_TC_TWICE, DISPATCH_METHOD, VT_I4, &vtOld, twice, (VARIANT*)&var);
		EXPECT_EQ(V_VT(&c.in), vtOld);
		EXPECT_TRUE(var == c.expected);
		CString strOld;
		// The first call left 42 or "abab" in var, so the input is restored before the second.
		var = c.in;
		m_ctl.InvokeHelper(DISPID_TC_TWICE, DISPATCH_METHOD, VT_BSTR, &strOld, twice, (VARIANT*)&var);
		// The same type number, now asked for as text: "3" or "8".
		EXPECT_EQ(CString(std::to_wstring(V_VT(&c.in)).c_str()), strOld);
	}

	// BOOL, a VARIANT by value, a left-out optional VARIANT* and a BOOL* written back.
	static BYTE describe[] = VTS_BOOL VTS_VARIANT VTS_PVARIANT VTS_PBOOL;
	COleVariant text(L"x");
	COleVariant five(5L);
	COleVariant optional(1L);
	// Starts as the opposite of what the first call writes, so an unwritten BOOL* would show; the
	// second call then has to turn it back to TRUE.
	BOOL bOut = TRUE;
	// In the result, 8 is the VT_BSTR of text, and the null VARIANT* reads as "missing". The next
	// call gives 3 for the VT_I4 of five.
	m_ctl.InvokeHelper(DISPID_TC_DESCRIBE, DISPATCH_METHOD, VT_BSTR, &strResult, describe, TRUE,
		(const VARIANT*)&text, (VARIANT*)NULL, &bOut);
	EXPECT_EQ(CString(L"b=true v=8:x opt=missing"), strResult);
	EXPECT_FALSE(bOut);
	m_ctl.InvokeHelper(DISPID_TC_DESCRIBE, DISPATCH_METHOD, VT_BSTR, &strResult, describe, FALSE,
		(const VARIANT*)&five, (VARIANT*)&optional, &bOut);
	EXPECT_EQ(CString(L"b=false v=3:5 opt=present"), strResult);
	EXPECT_TRUE(bOut);
	EXPECT_TRUE(text == COleVariant(L"x"));   // a VARIANT by value stays the caller's
}

TEST_F(ControlDispatch, GetsAndSetsProperties)
{
	m_ctl.SetProperty(DISPID_TC_CAPTION, VT_BSTR, L"hello");
	CString strCaption;
	m_ctl.GetProperty(DISPID_TC_CAPTION, VT_BSTR, &strCaption);
	EXPECT_EQ(CString(L"hello"), strCaption);

	m_ctl.SetProperty(DISPID_TC_NUMBER, VT_I4, 12345L);
	long n = 0;
	m_ctl.GetProperty(DISPID_TC_NUMBER, VT_I4, &n);
	EXPECT_EQ(12345, n);
	// Converted to the type asked for.
	CString strNumber;
	m_ctl.GetProperty(DISPID_TC_NUMBER, VT_BSTR, &strNumber);
	EXPECT_EQ(CString(L"12345"), strNumber);
	short i = 0;
	// 12345 fits a short, whose limit is 32767, so the narrowing loses nothing.
	m_ctl.GetProperty(DISPID_TC_NUMBER, VT_I2, &i);
	EXPECT_EQ(12345, i);
	COleVariant var;
	// VT_VARIANT asks for the value as it is, so the comparison covers the type VT_I4 too.
	m_ctl.GetProperty(DISPID_TC_NUMBER, VT_VARIANT, &var);
	EXPECT_TRUE(var == COleVariant(12345L));
	// A text the control converts; a BOOL goes as VARIANT_BOOL (-1).
	m_ctl.SetProperty(DISPID_TC_NUMBER, VT_BSTR, L"77");
	m_ctl.GetProperty(DISPID_TC_NUMBER, VT_I4, &n);
	EXPECT_EQ(77, n);
	m_ctl.SetProperty(DISPID_TC_NUMBER, VT_BOOL, TRUE);
	m_ctl.GetProperty(DISPID_TC_NUMBER, VT_I4, &n);
	EXPECT_EQ(-1, n);

	// The caption's change came back through the property notification sink.
	ASSERT_FALSE(m_host.m_changed.empty());
	EXPECT_EQ(DISPID_TC_CAPTION, m_host.m_changed[0]);
	for (DISPID d : m_host.m_changed)
		EXPECT_EQ(DISPID_TC_CAPTION, d);   // the number has no ON_PROPNOTIFY entry
}

TEST_F(ControlDispatch, ReportsFailingCallsByExceptions)
{
	CString strDescription;
	// ThrownStatus runs the callable and gives back the status of the exception it throws; the
	// second argument receives the exception's description.
	EXPECT_EQ(E_FAIL, ThrownStatus([&] {
		m_ctl.InvokeHelper(DISPID_TC_FAIL, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
	}, &strDescription));
	EXPECT_EQ(CString(L"broken"), strDescription);

	// The method takes text, number, text; here a number stands in the place of the first text.
	static BYTE wrongTypes[] = VTS_I4 VTS_I4 VTS_BSTR;
	static BYTE tooFew[] = VTS_BSTR;
	static BYTE unknownType[] = "\x7F";
	// s and n are captured by reference and written when the calls run in the loop, so they are
	// declared before the table.
	CString s;
	long n = 0;
	struct Case
	{
		const char* name;
		std::function<void()> call;
		SCODE sc;
	};
	const Case cases[] = {
		{ "unknown member", [&] { m_ctl.InvokeHelper(999, DISPATCH_METHOD, VT_EMPTY, NULL, NULL); },
			DISP_E_MEMBERNOTFOUND },
		{ "wrong types", [&] { m_ctl.InvokeHelper(DISPID_TC_CONCAT, DISPATCH_METHOD, VT_BSTR, &s,
			wrongTypes, 1L, 2L, L"c"); }, DISP_E_TYPEMISMATCH },
		{ "too few", [&] { m_ctl.InvokeHelper(DISPID_TC_CONCAT, DISPATCH_METHOD, VT_BSTR, &s,
			tooFew, L"a"); }, DISP_E_BADPARAMCOUNT },
		{ "unknown parameter type", [&] { m_ctl.InvokeHelper(DISPID_TC_CONCAT, DISPATCH_METHOD,
			VT_BSTR, &s, unknownType, 1L); }, DISP_E_BADVARTYPE },
		{ "result not convertible", [&] { m_ctl.SetProperty(DISPID_TC_CAPTION, VT_BSTR, L"abc");
			// Setting the text succeeds; the failure comes from turning "abc" into a long.
			m_ctl.GetProperty(DISPID_TC_CAPTION, VT_I4, &n); }, DISP_E_TYPEMISMATCH },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		EXPECT_EQ(c.sc, ThrownStatus(c.call));
	}
}

TEST_F(ControlDispatch, EventsReachTheHandlerOfTheControlsId)
{
	struct Case
	{
		const char* name;
		const CLSID* pClsid;
	};
	// Each class leads the host to the event interface by a different route, and the outcome must
	// be the same for all three.
	const Case cases[] = {
		{ "source from IProvideClassInfo2", &CLSID_TestControl },
		{ "default source of the type information", &CLSID_TestControlTypeInfo },
		{ "first connection point", &CLSID_TestControlNoInfo },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.name);
		const CLSID* pClsid = c.pClsid;
		// SetUp, or the previous round, left a control in m_ctl, and a CWnd can host a new one
		// only after the old is destroyed.
		m_ctl.DestroyWindow();
		m_host.m_events.clear();
		ASSERT_TRUE(m_ctl.CreateControl(*pClsid, NULL, WS_CHILD, CRect(0, 0, 10, 10), &m_host,
			kCtrlId));

		// The handler gets the parameters, and its Cancel and VARIANT go back to the control.
		static BYTE fire[] = VTS_I4 VTS_BSTR;
		BOOL bCancel = FALSE;
		m_ctl.InvokeHelper(DISPID_TC_FIRE, DISPATCH_METHOD, VT_BOOL, &bCancel, fire, 7L, L"seven");
		// Stops the test here if the count is wrong, since the next lines index the vector.
		ASSERT_EQ(1u, m_host.m_events.size());
		EXPECT_EQ(7, m_host.m_events[0].n);
		EXPECT_EQ(std::wstring(L"seven"), m_host.m_events[0].s);
		EXPECT_EQ(VT_I4, m_host.m_events[0].vtV);
		EXPECT_EQ(7, m_host.m_events[0].v);
		EXPECT_TRUE(bCancel);
		// The control keeps the VARIANT as it came back from the event; the type is checked before
		// V_BSTR reads it.
		ASSERT_EQ(VT_BSTR, V_VT(&Stats().varAfterEvent));
		EXPECT_STREQ(L"seen", V_BSTR(&Stats().varAfterEvent));

		// bCancel is still TRUE from the first call, so FALSE shows that the handler's n == 7
		// result for 3 was written back.
		m_ctl.InvokeHelper(DISPID_TC_FIRE, DISPATCH_METHOD, VT_BOOL, &bCancel, fire, 3L, L"three");
		ASSERT_EQ(2u, m_host.m_events.size());
		EXPECT_EQ(3, m_host.m_events[1].n);
		EXPECT_FALSE(bCancel);
	}
}

TEST_F(ControlDispatch, EventsOfAnotherControlGoToItsOwnEntry)
{
	CWnd other;
	ASSERT_TRUE(other.CreateControl(CLSID_TestControl, NULL, WS_CHILD, CRect(0, 0, 10, 10), &m_host,
		kOtherId));
	static BYTE fire[] = VTS_I4 VTS_BSTR;
	// Starts as TRUE, so the final FALSE has to come from the calls.
	BOOL bCancel = TRUE;
	other.InvokeHelper(DISPID_TC_FIRE, DISPATCH_METHOD, VT_BOOL, &bCancel, fire, 4L, L"four");
	// OnOtherHappened declines 7, so the vector still holds just the record of 4.
	other.InvokeHelper(DISPID_TC_FIRE, DISPATCH_METHOD, VT_BOOL, &bCancel, fire, 7L, L"seven");
	ASSERT_EQ(1u, m_host.m_events.size());
	EXPECT_EQ(kOtherId, m_host.m_events[0].nCtrl);
	EXPECT_EQ(4, m_host.m_events[0].n);
	EXPECT_FALSE(bCancel);   // the entry of kCtrlId, which cancels 7, never ran
	EXPECT_TRUE(other.DestroyWindow());
}

TEST_F(ControlDispatch, AHandlerMayDestroyTheControlThatFired)
{
	m_host.m_bDestroyInHandler = true;
	m_host.m_pToDestroy = &m_ctl;
	// The call needs a reference that does not depend on m_ctl, because the handler empties m_ctl
	// while the call is running.
	IDispatch* pDispatch = NULL;
	ASSERT_EQ(S_OK, m_ctl.GetControlUnknown()->QueryInterface(IID_IDispatch,
		reinterpret_cast<void**>(&pDispatch)));
	// The driver takes over the reference from QueryInterface without adding one, so pDispatch is
	// not released separately.
	COleDispatchDriver driver(pDispatch);
	static BYTE fire[] = VTS_I4 VTS_BSTR;
	BOOL bCancel = FALSE;
	driver.InvokeHelper(DISPID_TC_FIRE, DISPATCH_METHOD, VT_BOOL, &bCancel, fire, 7L, L"seven");
	EXPECT_TRUE(bCancel);
	EXPECT_EQ((HWND)NULL, m_ctl.m_hWnd);
	EXPECT_EQ(1, Stats().nClosed);
	EXPECT_EQ(1, Stats().nLive);   // the driver still holds the object
	// Gives up the last reference, and the live count falls from 1 to 0.
	driver.ReleaseDispatch();
	EXPECT_EQ(0, Stats().nLive);
	EXPECT_EQ(0, Stats().nSiteHeldAtEnd);
	EXPECT_EQ(0, Stats().nEventSinksAtEnd);
}

} // namespace
