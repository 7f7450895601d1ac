// Message maps: the binding before the first message, the result rule of each kind of entry,
// chaining to the base class's map, registered messages, and Default().
#include "window_test_util.h"

using afxtest::Sequence;

namespace {

// Records every message that reaches the object, and answers some through its map.
class CRecordingWnd : public CWnd
{
public:
	std::vector<UINT> m_messages;
	// Returned by OnCreate once the base has succeeded; -1 makes the system destroy the window and
	// the creation fail.
	int m_nCreateResult = 0;
	BOOL m_bEraseResult = TRUE;
	LRESULT m_nHitTest = HTCAPTION;
	int m_nSizeCalls = 0;
	// -1 is no size a window can have, so a WM_SIZE that never arrived can't pass for one of zero
	// width.
	int m_cx = -1;
	int m_cy = -1;
	int m_nMinMaxCalls = 0;

	// Records before dispatching, so messages without a map entry are listed too, in order of
	// arrival.
	virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
	{
		m_messages.push_back(message);
		return CWnd::WindowProc(message, wParam, lParam);
	}

protected:
	afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct)
	{
		// The base goes first, and its failure outranks m_nCreateResult.
		if (CWnd::OnCreate(lpCreateStruct) == -1)
			return -1;
		return m_nCreateResult;
	}
	afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI)
	{
		m_nMinMaxCalls++;
		CWnd::OnGetMinMaxInfo(lpMMI);
	}
	afx_msg BOOL OnEraseBkgnd(CDC*) { return m_bEraseResult; }
	afx_msg LRESULT OnNcHitTest(CPoint) { return m_nHitTest; }
	afx_msg void OnSize(UINT, int cx, int cy)
	{
		m_nSizeCalls++;
		m_cx = cx;
		m_cy = cy;
	}
	// Returns nothing, so the answer to WM_DRAWITEM has to come from the kind of map entry.
	afx_msg void OnDrawItem(int, LPDRAWITEMSTRUCT) {}
	afx_msg LRESULT OnApp1(WPARAM wParam, LPARAM lParam) { return (LRESULT)(wParam + lParam); }

	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRecordingWnd, CWnd)
	ON_WM_CREATE()
	ON_WM_GETMINMAXINFO()
	ON_WM_ERASEBKGND()
	ON_WM_NCHITTEST()
	ON_WM_SIZE()
	ON_WM_DRAWITEM()
	ON_MESSAGE(WM_APP + 1, &CRecordingWnd::OnApp1)
END_MESSAGE_MAP()

TEST(MessageMap, FirstMessageReachesTheObject)
{
	CRecordingWnd wnd;
	// WS_OVERLAPPEDWINDOW includes the sizing frame that the check of the first message depends
	// on; a plain WS_POPUP has none.
	ASSERT_TRUE(wnd.CreateEx(0, NULL, L"first", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, NULL, NULL));
	ASSERT_FALSE(wnd.m_messages.empty());
	// The system sends WM_GETMINMAXINFO before WM_NCCREATE to a window with a sizing frame.
	EXPECT_EQ((UINT)WM_GETMINMAXINFO, wnd.m_messages[0]);
	// WM_GETMINMAXINFO came first, so the object was bound before WM_NCCREATE; that message must
	// still reach it exactly once.
	EXPECT_EQ(1, std::count(wnd.m_messages.begin(), wnd.m_messages.end(), (UINT)WM_NCCREATE));
	EXPECT_GE(wnd.m_nMinMaxCalls, 1);
	EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(wnd.m_hWnd));
	EXPECT_EQ(AfxGetAfxWndProc(), (WNDPROC)::GetWindowLongPtr(wnd.m_hWnd, GWLP_WNDPROC));
	EXPECT_TRUE(wnd.DestroyWindow());
	EXPECT_EQ(NULL, wnd.m_hWnd);
}

TEST(MessageMap, CreateFailsWhenOnCreateAnswersMinusOne)
{
	CRecordingWnd wnd;
	// Must be set before CreateEx, because WM_CREATE is sent while that call is still running.
	wnd.m_nCreateResult = -1;
	EXPECT_FALSE(wnd.CreateEx(0, NULL, L"fails", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
	EXPECT_EQ(NULL, wnd.m_hWnd);
	// WM_NCDESTROY ran and unbound the object.
	EXPECT_EQ((UINT)WM_NCDESTROY, wnd.m_messages.back());
}

TEST(MessageMap, EachEntryKindSetsItsResult)
{
	CRecordingWnd wnd;
	ASSERT_TRUE(wnd.CreateEx(0, NULL, L"results", WS_POPUP, 0, 0, 100, 100, NULL, NULL));
	HWND hWnd = wnd.m_hWnd;

	// Both answers are tried, so an entry that returned a constant would fail one of the two
	// checks.
	wnd.m_bEraseResult = FALSE;
	EXPECT_EQ(0, ::SendMessage(hWnd, WM_ERASEBKGND, 0, 0));
	wnd.m_bEraseResult = TRUE;
	EXPECT_EQ(1, ::SendMessage(hWnd, WM_ERASEBKGND, 0, 0));

	wnd.m_nHitTest = HTBOTTOMRIGHT;
	// The handler ignores the point (5, 5); the value it returns must come back unchanged as the
	// message result.
	EXPECT_EQ(HTBOTTOMRIGHT, ::SendMessage(hWnd, WM_NCHITTEST, 0, MAKELPARAM(5, 5)));

	// WM_DRAWITEM is answered TRUE whatever the handler does.
	DRAWITEMSTRUCT dis = {};
	dis.CtlType = ODT_BUTTON;
	EXPECT_EQ(TRUE, ::SendMessage(hWnd, WM_DRAWITEM, 0, (LPARAM)&dis));

	// Both parameters and the full result pass through ON_MESSAGE: 3 + 4 = 7.
	EXPECT_EQ(7, ::SendMessage(hWnd, WM_APP + 1, 3, 4));

	::SendMessage(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480));
	// WM_SIZE packs the width in the low word of lParam and the height in the high word. Sizes
	// sent during creation don't matter, since each call overwrites the last.
	EXPECT_EQ(640, wnd.m_cx);
	EXPECT_EQ(480, wnd.m_cy);

	// No entry at all: DefWindowProc answers.
	EXPECT_EQ(0, ::SendMessage(hWnd, WM_APP + 2, 3, 4));
	wnd.DestroyWindow();
}

// Chaining: the derived map wins where it has an entry, the base's handles the rest.
class CBaseWnd : public CWnd
{
public:
	Sequence m_calls;
protected:
	afx_msg LRESULT OnOne(WPARAM, LPARAM) { m_calls.push_back("base:one"); return 1; }
	afx_msg LRESULT OnTwo(WPARAM, LPARAM) { m_calls.push_back("base:two"); return 2; }
	afx_msg void OnTimer(UINT_PTR nIDEvent) { m_calls.push_back("base:timer" + std::to_string(nIDEvent)); }
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
	ON_MESSAGE(WM_APP + 1, &CBaseWnd::OnOne)
	ON_MESSAGE(WM_APP + 2, &CBaseWnd::OnTwo)
	ON_WM_TIMER()
END_MESSAGE_MAP()

class CDerivedWnd : public CBaseWnd
{
protected:
	// Not virtual: it hides the base's OnTwo, and the map entry alone selects it. It doesn't call
	// the base, so "base:two" must not appear in the trace.
	afx_msg LRESULT OnTwo(WPARAM, LPARAM) { m_calls.push_back("derived:two"); return 20; }
	DECLARE_MESSAGE_MAP()
};

// The second argument links this map to CBaseWnd's. Naming CWnd there would skip the base's
// entries, and WM_APP + 1 and WM_TIMER would find no handler.
BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
	ON_MESSAGE(WM_APP + 2, &CDerivedWnd::OnTwo)
END_MESSAGE_MAP()

TEST(MessageMap, DerivedEntriesWinAndBaseEntriesRemain)
{
	CDerivedWnd wnd;
	ASSERT_TRUE(wnd.CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 10, 10, NULL, NULL));
	EXPECT_EQ(1, wnd.SendMessage(WM_APP + 1));
	EXPECT_EQ(20, wnd.SendMessage(WM_APP + 2));
	// The timer ID travels in wParam, so 5 is recorded as "base:timer5"; no real timer is needed.
	wnd.SendMessage(WM_TIMER, 5);
	EXPECT_SEQUENCE((Sequence{ "base:one", "derived:two", "base:timer5" }), wnd.m_calls);
	wnd.DestroyWindow();
}

// Registered messages are matched by the number held in their variable.
UINT g_nRegisteredMsg = ::RegisterWindowMessage(L"AfxWindowTest.Registered");

class CRegisteredWnd : public CWnd
{
public:
	int m_nCalls = 0;
protected:
	afx_msg LRESULT OnRegistered(WPARAM wParam, LPARAM) { m_nCalls++; return (LRESULT)wParam * 2; }
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRegisteredWnd, CWnd)
	ON_REGISTERED_MESSAGE(g_nRegisteredMsg, &CRegisteredWnd::OnRegistered)
END_MESSAGE_MAP()

TEST(MessageMap, RegisteredMessage)
{
	// Registered numbers start at 0xC000 and a failed registration gives 0, so this stops the test
	// before it sends message 0.
	ASSERT_GE(g_nRegisteredMsg, 0xC000u);
	CRegisteredWnd wnd;
	ASSERT_TRUE(wnd.CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 10, 10, NULL, NULL));
	EXPECT_EQ(42, wnd.SendMessage(g_nRegisteredMsg, 21));
	EXPECT_EQ(1, wnd.m_nCalls);
	UINT nOther = ::RegisterWindowMessage(L"AfxWindowTest.Other");
	// Another registered number must not match the entry: DefWindowProc answers 0 and the call
	// count stays at 1.
	EXPECT_EQ(0, wnd.SendMessage(nOther, 21));
	EXPECT_EQ(1, wnd.m_nCalls);
	wnd.DestroyWindow();
}

// Default() processes the message being handled through the virtual DefWindowProc.
class CDefaultWnd : public CWnd
{
public:
	Sequence m_calls;
	// Default() must arrive here through the virtual call. WM_SETTEXT alone is recorded, which
	// keeps other messages out of the trace.
	virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
	{
		if (message == WM_SETTEXT)
			m_calls.push_back("DefWindowProc:WM_SETTEXT");
		return CWnd::DefWindowProc(message, wParam, lParam);
	}
protected:
	afx_msg LRESULT OnSetText(WPARAM, LPARAM lParam)
	{
		// lParam still points to the new text here; its five characters give "handler:5".
		m_calls.push_back("handler:" + std::to_string(lstrlen((LPCTSTR)lParam)));
		return Default();
	}
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDefaultWnd, CWnd)
	ON_MESSAGE(WM_SETTEXT, &CDefaultWnd::OnSetText)
END_MESSAGE_MAP()

TEST(MessageMap, DefaultGoesThroughVirtualDefWindowProc)
{
	CDefaultWnd wnd;
	ASSERT_TRUE(wnd.CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 10, 10, NULL, NULL));
	// Drops whatever the creation recorded, so the trace holds the SetWindowText call alone.
	wnd.m_calls.clear();
	wnd.SetWindowText(L"五个字的题");
	EXPECT_SEQUENCE((Sequence{ "handler:5", "DefWindowProc:WM_SETTEXT" }), wnd.m_calls);
	CString strText;
	// The default processing is what stores the text, so reading it back proves that Default()
	// passed on the original parameters.
	wnd.GetWindowText(strText);
	EXPECT_STREQ(L"五个字的题", (LPCTSTR)strText);
	wnd.DestroyWindow();
}

TEST(MessageMap, DefaultClassHasDoubleClicksAndNoBackground)
{
	CWnd wnd;
	ASSERT_TRUE(wnd.CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 10, 10, NULL, NULL));
	// A NULL class name in CreateEx selects the layer's default class, whose attributes are read
	// here from the live window.
	EXPECT_TRUE(::GetClassLongPtr(wnd.m_hWnd, GCL_STYLE) & CS_DBLCLKS);
	EXPECT_EQ(0, ::GetClassLongPtr(wnd.m_hWnd, GCLP_HBRBACKGROUND));
	wnd.DestroyWindow();

	// A hidden child of the desktop window, as the suite's helper windows are made.
	CWnd child;
	// For a child window the last argument is its control ID, read back below. WS_VISIBLE is left
	// out, so the window stays hidden.
	ASSERT_TRUE(child.Create(NULL, NULL, WS_CHILD, CRect(0, 0, 0, 0), CWnd::GetDesktopWindow(), 100));
	EXPECT_EQ(100, child.GetDlgCtrlID());
	EXPECT_FALSE(child.IsWindowVisible());
	child.DestroyWindow();
}

// A class template with a message map of its own.
template <typename T>
class CTemplateWnd : public CWnd
{
public:
	T m_value{};
protected:
	afx_msg LRESULT OnSet(WPARAM wParam, LPARAM) { m_value = (T)wParam; return 1; }
	DECLARE_MESSAGE_MAP()
};

// The template parameter is passed as well, because the map's functions are themselves defined as
// templates over T.
BEGIN_TEMPLATE_MESSAGE_MAP(CTemplateWnd, T, CWnd)
	ON_MESSAGE(WM_APP + 7, &CTemplateWnd::OnSet)
END_MESSAGE_MAP()

TEST(MessageMap, TemplateMessageMap)
{
	CTemplateWnd<short> wnd;
	ASSERT_TRUE(wnd.CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 10, 10, NULL, NULL));
	// The cast to short keeps the low 16 bits: 0x12345 becomes 0x2345, which shows that the
	// handler was compiled for T = short.
	EXPECT_EQ(1, wnd.SendMessage(WM_APP + 7, 0x12345));
	EXPECT_EQ((short)0x2345, wnd.m_value);
	wnd.DestroyWindow();
}

} // namespace
