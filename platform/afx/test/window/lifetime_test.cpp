// Binding and lifetime: handle maps (temporary and permanent objects), subclassing,
// destruction (PostNcDestroy self-deletion, a destructor with a live window), exceptions from
// handlers, and a frame as the main window ending the message loop.
#include "window_test_util.h"
#include <stdexcept>

using afxtest::Sequence;

namespace {

int PermanentCount()
{
	CHandleMap* pMap = afxMapHWND();
	return pMap != NULL ? pMap->GetPermanentCount() : 0;
}

TEST(HandleMap, ForeignWindowsGetTemporaryObjectsUntilIdle)
{
	HWND hForeign = ::CreateWindowEx(0, L"STATIC", L"foreign", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
		::GetModuleHandle(NULL), NULL);
	ASSERT_NE((HWND)NULL, hForeign);

	EXPECT_EQ(NULL, CWnd::FromHandlePermanent(hForeign));
	CWnd* pTemp = CWnd::FromHandle(hForeign);
	ASSERT_NE((CWnd*)NULL, pTemp);
	EXPECT_EQ(hForeign, pTemp->m_hWnd);
	EXPECT_EQ(pTemp, CWnd::FromHandle(hForeign));   // the same object until idle time
	EXPECT_EQ(pTemp, afxMapHWND()->LookupTemporary(hForeign));

	// Idle time (the loop's OnIdle from count 1 on) deletes the temporaries, not the window.
	CWinThread thread;
	EXPECT_TRUE(thread.OnIdle(0));
	EXPECT_FALSE(thread.OnIdle(1));
	EXPECT_EQ(NULL, afxMapHWND()->LookupTemporary(hForeign));
	EXPECT_TRUE(::IsWindow(hForeign));
	CWnd* pAgain = CWnd::FromHandle(hForeign);
	EXPECT_EQ(hForeign, pAgain->m_hWnd);
	EXPECT_EQ(NULL, CWnd::FromHandlePermanent(hForeign));
	::DestroyWindow(hForeign);
	AfxDeleteTempMaps();
}

TEST(HandleMap, DestroyedWindowsLeaveNoEntry)
{
	int nBefore = PermanentCount();
	HWND hOld;
	{
		CWnd wnd;
		ASSERT_TRUE(wnd.CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 10, 10, NULL, NULL));
		hOld = wnd.m_hWnd;
		EXPECT_EQ(nBefore + 1, PermanentCount());
		EXPECT_TRUE(wnd.DestroyWindow());
		EXPECT_EQ(NULL, wnd.m_hWnd);
	}
	EXPECT_EQ(nBefore, PermanentCount());
	EXPECT_EQ(NULL, CWnd::FromHandlePermanent(hOld));

	// Attached without the layer's procedure: DestroyWindow unbinds it itself.
	HWND hForeign = ::CreateWindowEx(0, L"STATIC", NULL, WS_POPUP, 0, 0, 10, 10, NULL, NULL,
		::GetModuleHandle(NULL), NULL);
	CWnd attached;
	ASSERT_TRUE(attached.Attach(hForeign));
	EXPECT_EQ(&attached, CWnd::FromHandlePermanent(hForeign));
	EXPECT_TRUE(attached.DestroyWindow());
	EXPECT_EQ(NULL, attached.m_hWnd);
	EXPECT_EQ(nBefore, PermanentCount());
}

// Children made inside the parent's WM_CREATE, as frames make their panes: each window is
// bound to its own object and the creation hook is gone afterwards.
class CParentMakingChildren : public CWnd
{
public:
	CWnd m_child1;
	CWnd m_child2;
protected:
	afx_msg int OnCreate(LPCREATESTRUCT lpcs)
	{
		if (CWnd::OnCreate(lpcs) == -1)
			return -1;
		if (!m_child1.Create(NULL, NULL, WS_CHILD, CRect(0, 0, 10, 10), this, 1) ||
			!m_child2.Create(NULL, NULL, WS_CHILD, CRect(0, 0, 10, 10), this, 2))
			return -1;
		return 0;
	}
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CParentMakingChildren, CWnd)
	ON_WM_CREATE()
END_MESSAGE_MAP()

TEST(HandleMap, ChildrenMadeDuringTheParentsCreation)
{
	CParentMakingChildren parent;
	ASSERT_TRUE(parent.CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 50, 50, NULL, NULL));
	EXPECT_EQ(&parent, CWnd::FromHandlePermanent(parent.m_hWnd));
	EXPECT_EQ(&parent.m_child1, CWnd::FromHandlePermanent(::GetDlgItem(parent.m_hWnd, 1)));
	EXPECT_EQ(&parent.m_child2, CWnd::FromHandlePermanent(::GetDlgItem(parent.m_hWnd, 2)));
	_AFX_THREAD_STATE* pState = AfxGetThreadState();
	EXPECT_EQ(NULL, pState->m_pWndInit);
	EXPECT_EQ(NULL, pState->m_hHookOldCbtFilter);
	parent.DestroyWindow();
	EXPECT_EQ(NULL, parent.m_child1.m_hWnd);
}

// PreSubclassWindow runs before the layer's procedure is installed.
class CSubclassProbe : public CWnd
{
public:
	WNDPROC m_pfnSeenInPreSubclass = NULL;
	int m_nSetText = 0;
protected:
	virtual void PreSubclassWindow()
	{
		m_pfnSeenInPreSubclass = (WNDPROC)::GetWindowLongPtr(m_hWnd, GWLP_WNDPROC);
	}
	afx_msg LRESULT OnSetText(WPARAM, LPARAM) { m_nSetText++; return Default(); }
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSubclassProbe, CWnd)
	ON_MESSAGE(WM_SETTEXT, &CSubclassProbe::OnSetText)
END_MESSAGE_MAP()

TEST(Subclass, SubclassAndUnsubclass)
{
	HWND hEdit = ::CreateWindowEx(0, L"EDIT", NULL, WS_POPUP, 0, 0, 50, 20, NULL, NULL,
		::GetModuleHandle(NULL), NULL);
	WNDPROC pfnEdit = (WNDPROC)::GetWindowLongPtr(hEdit, GWLP_WNDPROC);
	CSubclassProbe probe;
	ASSERT_TRUE(probe.SubclassWindow(hEdit));
	EXPECT_EQ(pfnEdit, probe.m_pfnSeenInPreSubclass);
	EXPECT_EQ(AfxGetAfxWndProc(), (WNDPROC)::GetWindowLongPtr(hEdit, GWLP_WNDPROC));

	// The control's messages reach the object, and the control still works underneath.
	::SetWindowText(hEdit, L"文本");
	EXPECT_EQ(1, probe.m_nSetText);
	EXPECT_EQ(2, ::GetWindowTextLength(hEdit));

	// A second object cannot take the same window.
	CWnd other;
	EXPECT_FALSE(other.SubclassWindow(hEdit));

	EXPECT_EQ(hEdit, probe.UnsubclassWindow());
	EXPECT_EQ(pfnEdit, (WNDPROC)::GetWindowLongPtr(hEdit, GWLP_WNDPROC));
	EXPECT_EQ(NULL, CWnd::FromHandlePermanent(hEdit));
	::SetWindowText(hEdit, L"x");
	EXPECT_EQ(1, probe.m_nSetText);
	::DestroyWindow(hEdit);
}

// A procedure that someone installs on top of the layer's: OnNcDestroy must leave it alone.
WNDPROC g_pfnBelow = NULL;
WNDPROC g_pfnSeenAfterNcDestroy = NULL;
LRESULT CALLBACK ProcOnTop(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
	LRESULT lResult = ::CallWindowProc(g_pfnBelow, hWnd, message, wParam, lParam);
	if (message == WM_NCDESTROY)
		g_pfnSeenAfterNcDestroy = (WNDPROC)::GetWindowLongPtr(hWnd, GWLP_WNDPROC);
	return lResult;
}

TEST(Subclass, NcDestroyRestoresOnlyItsOwnProcedure)
{
	CWnd wnd;
	ASSERT_TRUE(wnd.CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 10, 10, NULL, NULL));
	g_pfnBelow = (WNDPROC)::SetWindowLongPtr(wnd.m_hWnd, GWLP_WNDPROC, (LONG_PTR)ProcOnTop);
	EXPECT_EQ(AfxGetAfxWndProc(), g_pfnBelow);
	wnd.DestroyWindow();
	EXPECT_EQ((WNDPROC)ProcOnTop, g_pfnSeenAfterNcDestroy);
	EXPECT_EQ(NULL, wnd.m_hWnd);
}

// A heap window that deletes itself after its window is gone.
class CSelfDeleting : public CWnd
{
public:
	explicit CSelfDeleting(Sequence* pTrace) : m_pTrace(pTrace) {}
	~CSelfDeleting() { m_pTrace->push_back("destructor"); }
protected:
	virtual void PostNcDestroy() { m_pTrace->push_back("PostNcDestroy"); delete this; }
	afx_msg void OnDestroy() { m_pTrace->push_back("OnDestroy"); CWnd::OnDestroy(); }
	DECLARE_MESSAGE_MAP()
	Sequence* m_pTrace;
};

BEGIN_MESSAGE_MAP(CSelfDeleting, CWnd)
	ON_WM_DESTROY()
END_MESSAGE_MAP()

TEST(Lifetime, PostNcDestroyDeletesTheObject)
{
	Sequence trace;
	CSelfDeleting* pWnd = new CSelfDeleting(&trace);
	ASSERT_TRUE(pWnd->CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 10, 10, NULL, NULL));
	HWND hWnd = pWnd->m_hWnd;
	::DestroyWindow(hWnd);   // from outside the object, as the system may do
	EXPECT_SEQUENCE((Sequence{ "OnDestroy", "PostNcDestroy", "destructor" }), trace);
	EXPECT_EQ(NULL, CWnd::FromHandlePermanent(hWnd));
}

TEST(Lifetime, DestructorWithLiveWindowReachesOnlyCWnd)
{
	// By ~CWnd the derived part is gone: its handlers and PostNcDestroy are not called.
	Sequence trace;
	int nBefore = PermanentCount();
	class CDerived : public CSelfDeleting
	{
	public:
		explicit CDerived(Sequence* pTrace) : CSelfDeleting(pTrace) {}
		virtual void PostNcDestroy() {}
	};
	CDerived* pWnd = new CDerived(&trace);
	ASSERT_TRUE(pWnd->CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 10, 10, NULL, NULL));
	HWND hWnd = pWnd->m_hWnd;
	delete pWnd;
	EXPECT_SEQUENCE((Sequence{ "destructor" }), trace);
	EXPECT_FALSE(::IsWindow(hWnd));
	EXPECT_EQ(nBefore, PermanentCount());
}

// Exceptions thrown by handlers never unwind through the system's frames.
class CThrowingWnd : public CWnd
{
public:
	int m_nCalls = 0;
	bool m_bThrowInCreate = false;
protected:
	afx_msg int OnCreate(LPCREATESTRUCT lpcs)
	{
		if (m_bThrowInCreate)
			throw L"窗口创建失败";
		return CWnd::OnCreate(lpcs);
	}
	afx_msg LRESULT OnThrowCException(WPARAM, LPARAM) { m_nCalls++; AfxThrowUserException(); }
	afx_msg LRESULT OnThrowOther(WPARAM, LPARAM) { m_nCalls++; throw std::runtime_error("handler failed"); }
	afx_msg LRESULT OnCount(WPARAM, LPARAM) { return ++m_nCalls; }
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThrowingWnd, CWnd)
	ON_WM_CREATE()
	ON_MESSAGE(WM_APP + 1, &CThrowingWnd::OnThrowCException)
	ON_MESSAGE(WM_APP + 2, &CThrowingWnd::OnThrowOther)
	ON_MESSAGE(WM_APP + 3, &CThrowingWnd::OnCount)
END_MESSAGE_MAP()

TEST(Exceptions, CExceptionFromHandlerIsCaughtAndTheWindowLivesOn)
{
	CThrowingWnd wnd;
	ASSERT_TRUE(wnd.CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 10, 10, NULL, NULL));
	// Through the system, sent and posted: the window procedure catches and deletes it.
	EXPECT_EQ(0, ::SendMessage(wnd.m_hWnd, WM_APP + 1, 0, 0));
	wnd.PostMessage(WM_APP + 1);
	afxtest::PumpPending();
	EXPECT_EQ(2, wnd.m_nCalls);
	EXPECT_TRUE(::IsWindow(wnd.m_hWnd));
	EXPECT_EQ(3, ::SendMessage(wnd.m_hWnd, WM_APP + 3, 0, 0));
	wnd.DestroyWindow();
}

TEST(Exceptions, OtherExceptionsReachTheLayerCallThatEnteredTheSystem)
{
	CThrowingWnd wnd;
	ASSERT_TRUE(wnd.CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 10, 10, NULL, NULL));
	EXPECT_THROW(wnd.SendMessage(WM_APP + 2), std::runtime_error);
	EXPECT_TRUE(::IsWindow(wnd.m_hWnd));

	// Posted: the pump throws it on after the dispatch.
	wnd.PostMessage(WM_APP + 2);
	EXPECT_THROW(afxtest::PumpPending(), std::runtime_error);
	EXPECT_EQ(3, wnd.SendMessage(WM_APP + 3));
	wnd.DestroyWindow();

	// Thrown in WM_CREATE: the creation fails and the creator gets the exception.
	CThrowingWnd failing;
	failing.m_bThrowInCreate = true;
	try
	{
		failing.CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 10, 10, NULL, NULL);
		ADD_FAILURE() << "no exception";
	}
	catch (const wchar_t* pszMessage)
	{
		EXPECT_STREQ(L"窗口创建失败", pszMessage);
	}
	EXPECT_EQ(NULL, failing.m_hWnd);
	AfxRethrowPendingException();   // nothing is left waiting
}

// With an application, a CException of a handler is reported to the user (a CUserException
// only stops the operation), and a failed command counts as handled.
class CReportedError : public CException
{
public:
	virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT) const
	{
		lstrcpyn(lpszError, L"读取失败", (int)nMaxError);
		return TRUE;
	}
};

class CReportingWnd : public CWnd
{
protected:
	afx_msg LRESULT OnReported(WPARAM, LPARAM) { throw new CReportedError; }
	afx_msg LRESULT OnUser(WPARAM, LPARAM) { AfxThrowUserException(); }
	afx_msg void OnCommandFails() { throw new CReportedError; }
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReportingWnd, CWnd)
	ON_MESSAGE(WM_APP + 1, &CReportingWnd::OnReported)
	ON_MESSAGE(WM_APP + 2, &CReportingWnd::OnUser)
	ON_COMMAND(0x8200, &CReportingWnd::OnCommandFails)
END_MESSAGE_MAP()

TEST(Exceptions, TheApplicationReportsCExceptionsOfHandlers)
{
	afxtest::CTestApp app;
	CReportingWnd wnd;
	ASSERT_TRUE(wnd.CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 10, 10, NULL, NULL));
	EXPECT_EQ(0, ::SendMessage(wnd.m_hWnd, WM_APP + 1, 0, 0));
	ASSERT_EQ(1u, app.m_boxes.size());
	EXPECT_EQ(L"读取失败", app.m_boxes[0]);
	EXPECT_EQ(0, ::SendMessage(wnd.m_hWnd, WM_APP + 2, 0, 0));
	EXPECT_EQ(1u, app.m_boxes.size());
	EXPECT_EQ(TRUE, ::SendMessage(wnd.m_hWnd, WM_COMMAND, 0x8200, 0));
	EXPECT_EQ(2u, app.m_boxes.size());
	EXPECT_TRUE(::IsWindow(wnd.m_hWnd));
	wnd.DestroyWindow();
}

// A frame as the main window: closing it ends the loop, and ExitInstance gives the code.
class CLoopApp : public afxtest::CTestApp
{
public:
	int m_nExitCalls = 0;
	virtual int ExitInstance() { m_nExitCalls++; return CWinApp::ExitInstance(); }
};

void CALLBACK CloseMainWindow(HWND, UINT, UINT_PTR nIDEvent, DWORD)
{
	::KillTimer(NULL, nIDEvent);
	CWnd* pMain = AfxGetMainWnd();
	if (pMain != NULL)
		pMain->PostMessage(WM_CLOSE);
}

void CALLBACK GiveUp(HWND, UINT, UINT_PTR nIDEvent, DWORD)
{
	::KillTimer(NULL, nIDEvent);
	::PostQuitMessage(99);
}

TEST(Loop, ClosingTheMainFrameEndsTheLoop)
{
	CLoopApp app;
	CFrameWnd* pFrame = new CFrameWnd;
	ASSERT_TRUE(pFrame->Create(NULL, L"主窗口", WS_OVERLAPPEDWINDOW));
	app.m_pMainWnd = pFrame;
	EXPECT_EQ(pFrame, AfxGetMainWnd());

	// Thread timers are dispatched by the loop too.
	UINT_PTR nClose = ::SetTimer(NULL, 0, 50, CloseMainWindow);
	UINT_PTR nGiveUp = ::SetTimer(NULL, 0, 10000, GiveUp);
	int nResult = app.Run();
	::KillTimer(NULL, nClose);
	::KillTimer(NULL, nGiveUp);

	EXPECT_EQ(0, nResult);   // the WM_QUIT of the main window's end, not the fallback
	EXPECT_EQ(1, app.m_nExitCalls);
	EXPECT_EQ(NULL, app.m_pMainWnd);
	EXPECT_EQ(NULL, AfxGetMainWnd());
}

TEST(Loop, ApplicationWithoutMainWindowStopsAtOnce)
{
	CLoopApp app;
	UINT_PTR nGiveUp = ::SetTimer(NULL, 0, 10000, GiveUp);
	EXPECT_EQ(0, app.Run());
	::KillTimer(NULL, nGiveUp);
	EXPECT_EQ(1, app.m_nExitCalls);
}

} // namespace
