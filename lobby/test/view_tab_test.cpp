// The view tab strip on its own (a parent window with plain views) and inside the frame: tabs
// kept once, the active index across deletions, activation by real clicks, the double click
// that closes a room's tab but never the plaza's, the joint line, and what the strip draws.
#include "frame_test.h"

using namespace frame_test;

namespace {

// A view that records the commands it is sent.
class CTestView : public CWnd
{
public:
	std::vector<UINT> m_Commands;
	BOOL CreateView(CWnd* pParent)
	{
		return CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), (HBRUSH)::GetStockObject(WHITE_BRUSH)),
			L"", WS_CHILD, CRect(0, 0, 0, 0), pParent, 0);
	}
protected:
	virtual BOOL OnCommand(WPARAM wParam, LPARAM) { m_Commands.push_back(LOWORD(wParam)); return TRUE; }
};

class CEventSpy : public IViewItemEvent
{
public:
	std::vector<std::pair<WORD, CWnd*>> m_Events;
	virtual VOID OnViewItemEvent(WORD wIndex, CWnd* pView) { m_Events.push_back({ wIndex, pView }); }
};

class ViewTabTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		SkinManagers();
		ASSERT_TRUE(m_Parent.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW),
			(HBRUSH)::GetStockObject(GRAY_BRUSH)), L"tabs", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
			CRect(100, 100, 700, 500), NULL, 0));
		m_pStrip = new CWndViewItemCtrl;
		ASSERT_TRUE(m_pStrip->CreateStrip(WS_CHILD | WS_VISIBLE, &m_Parent, 310));
		m_pStrip->SetWindowPos(NULL, 10, 10, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
		m_pStrip->SetViewItemEvent(&m_Spy);
		m_pStrip->SetViewItemRect(20, 60, 400, 300);
		for (CTestView& View : m_Views) ASSERT_TRUE(View.CreateView(&m_Parent));
	}
	void TearDown() override
	{
		m_pStrip->DestroyWindow();
		delete m_pStrip;
		m_Parent.DestroyWindow();
	}
	void InsertAll()
	{
		for (int i = 0; i < 4; i++)
		{
			WCHAR szTitle[16];
			_snwprintf(szTitle, 16, L"视图%d", i);
			m_pStrip->InsertViewItem(&m_Views[i], szTitle, (WORD)i);
		}
	}
	POINT TabPoint(int nIndex) { return ScreenPoint(m_pStrip->m_hWnd, nIndex * m_pStrip->GetTabWidth() + 50, 11); }

	CWnd m_Parent;
	CWndViewItemCtrl* m_pStrip = NULL;
	CTestView m_Views[4];
	CEventSpy m_Spy;
};

TEST_F(ViewTabTest, TabsFromTheBitmapKeptOncePerView)
{
	EXPECT_EQ(105, m_pStrip->GetTabWidth());
	EXPECT_EQ(23, m_pStrip->GetTabHeight());
	EXPECT_EQ(m_pStrip, CWndViewItemCtrl::GetInstance());
	EXPECT_TRUE(m_pStrip->InsertViewItem(&m_Views[0], L"游戏广场", 1));
	EXPECT_FALSE(m_pStrip->InsertViewItem(&m_Views[0], L"again", 2));
	EXPECT_EQ(1, m_pStrip->GetItemCount());
	// Inserting shows the view in the view area and reports it once; the strip sizes itself.
	EXPECT_TRUE(m_Views[0].IsWindowVisible());
	EXPECT_EQ(CRect(20, 60, 420, 360), ChildRect(&m_Parent, &m_Views[0]));
	ASSERT_EQ(1u, m_Spy.m_Events.size());
	EXPECT_EQ(std::make_pair((WORD)0, (CWnd*)&m_Views[0]), m_Spy.m_Events[0]);
	EXPECT_EQ(CRect(10, 10, 115, 33), ChildRect(&m_Parent, m_pStrip));
	InsertAll();
	EXPECT_EQ(4, m_pStrip->GetItemCount());
	EXPECT_EQ(CRect(10, 10, 10 + 4 * 105, 33), ChildRect(&m_Parent, m_pStrip));
	CSize Size;
	m_pStrip->GetViewItemSize(Size);
	EXPECT_EQ(CSize(420, 23), Size);
	// Only the active view shows; activating it again reports nothing.
	EXPECT_EQ(3, m_pStrip->GetActiveItem());
	EXPECT_FALSE(m_Views[0].IsWindowVisible());
	const size_t nEvents = m_Spy.m_Events.size();
	EXPECT_FALSE(m_pStrip->ActiveViewItem(&m_Views[3]));
	EXPECT_EQ(nEvents, m_Spy.m_Events.size());
	// A new view area moves the active view at once.
	m_pStrip->SetViewItemRect(30, 70, 200, 100);
	EXPECT_EQ(CRect(30, 70, 230, 170), ChildRect(&m_Parent, &m_Views[3]));
}

TEST_F(ViewTabTest, ActiveIndexAcrossDeletions)
{
	struct DeleteCase { int nActive; int nDelete; WORD wActiveAfter; };
	const DeleteCase kCases[] = {
		{ 2, 2, INVALID_VIEW_INDEX },     // the active tab: no view is active
		{ 2, 0, 1 },                      // a tab before it: the index follows
		{ 2, 3, 2 },                      // a tab after it: unchanged
		{ 1, 1, INVALID_VIEW_INDEX },
	};
	for (const DeleteCase& c : kCases)
	{
		SCOPED_TRACE(testing::Message() << "active " << c.nActive << " delete " << c.nDelete);
		InsertAll();
		m_pStrip->ActiveViewItem(&m_Views[c.nActive]);
		EXPECT_TRUE(m_pStrip->DeleteViewItem(&m_Views[c.nDelete]));
		EXPECT_EQ(c.wActiveAfter, m_pStrip->GetActiveItem());
		EXPECT_EQ(3, m_pStrip->GetItemCount());
		EXPECT_EQ(3 * 105, ChildRect(&m_Parent, m_pStrip).Width());
		EXPECT_FALSE(m_pStrip->DeleteViewItem(&m_Views[c.nDelete]));
		for (CTestView& View : m_Views) m_pStrip->DeleteViewItem(&View);
	}
}

TEST_F(ViewTabTest, RealClicksActivateTabsAndDoubleClicksCloseRooms)
{
	InsertAll();
	m_pStrip->ActiveViewItem(&m_Views[0]);
	m_Parent.SetForegroundWindow();
	// A click on a tab activates its view.
	ASSERT_TRUE(ClickAndWait(TabPoint(2)));
	EXPECT_EQ(2, m_pStrip->GetActiveItem());
	EXPECT_TRUE(m_Views[2].IsWindowVisible());
	EXPECT_FALSE(m_Views[0].IsWindowVisible());
	// Pressed on one tab and released on another: nothing.
	ASSERT_TRUE(DragAndWait(TabPoint(1), TabPoint(3)));
	EXPECT_EQ(2, m_pStrip->GetActiveItem());
	// Double clicks (one point, soon after each other): the plaza's tab gets nothing, a room's
	// tab the close command (posted, so the plaza's would have come first).
	for (int nTab : { 0, 3 })
	{
		const POINT pt = TabPoint(nTab);
		ASSERT_TRUE(ClickAndWait(pt));
		ASSERT_TRUE(ClickAndWait(pt));
	}
	EXPECT_TRUE(PumpUntil([&] { return !m_Views[3].m_Commands.empty(); }, 3000));
	EXPECT_EQ(std::vector<UINT>{ IDM_CLOSE_VIEW_ITEM }, m_Views[3].m_Commands);
	EXPECT_TRUE(m_Views[0].m_Commands.empty());
	// Moving away leaves no tab hot: the strip draws the normal column again.
	MoveMouse(ScreenPoint(m_Parent.m_hWnd, 500, 300));
}

TEST_F(ViewTabTest, DrawingTheTabsAndTheJointLine)
{
	InsertAll();
	m_pStrip->ActiveViewItem(&m_Views[1]);
	m_Parent.SetForegroundWindow();
	MoveMouse(ScreenPoint(m_Parent.m_hWnd, 500, 300));
	m_pStrip->RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
	PumpUntil([] { return false; }, 0);
	DibTarget Strip(420, 23);
	kivo_test::CaptureClient(m_pStrip->m_hWnd, Strip);
	// Every tab is its piece of the bitmap: the active one from the active row, the others
	// from the inactive row, each with its logo at (16, 3).
	CBitImage Tabs;
	Tabs.LoadFromResource(::GetModuleHandleW(NULL), IDB_VIEW_ITEM_TABS);
	ASSERT_FALSE(Tabs.IsNull());
	CSkinRenderManager::GetInstance()->RenderImage(Tabs);
	DibTarget Source(315, 46);
	Tabs.BitBlt(Source.dc(), 0, 0, SRCCOPY);
	for (int i = 0; i < 4; i++)
	{
		const int nRow = i == 1 ? 1 : 0;
		EXPECT_EQ(Source.At(5, nRow * 23 + 12), Strip.At(i * 105 + 5, 12)) << "tab " << i;
		EXPECT_EQ(Source.At(100, nRow * 23 + 20), Strip.At(i * 105 + 100, 20)) << "tab " << i;
	}
	// The joint line on a view: only on the active tab's view, under its tab.
	DibTarget Canvas(500, 4, RGB(255, 255, 255));
	CDC* pDC = CDC::FromHandle(Canvas.dc());
	m_pStrip->DrawActiveMark(&m_Views[2], pDC);
	for (int x = 0; x < 500; x++) ASSERT_EQ(RGB(255, 255, 255), Canvas.At(x, 0)) << x;
	m_pStrip->DrawActiveMark(&m_Views[1], pDC);
	const COLORREF crLine = CSkinRenderManager::GetInstance()->RenderColor(m_pStrip->GetTabColor().S,
		m_pStrip->GetTabColor().B);
	EXPECT_EQ(RGB(255, 255, 255), Canvas.At(105 + 9, 0));
	EXPECT_EQ(crLine, Canvas.At(105 + 10, 0));
	EXPECT_EQ(crLine, Canvas.At(105 + 10 + 102, 0));
	EXPECT_EQ(RGB(255, 255, 255), Canvas.At(105 + 10 + 103, 0));
	EXPECT_EQ(RGB(255, 255, 255), Canvas.At(150, 1));
	// With no tab active nothing is drawn.
	m_pStrip->DeleteViewItem(&m_Views[1]);
	DibTarget Empty(500, 2, RGB(255, 255, 255));
	m_pStrip->DrawActiveMark(&m_Views[1], CDC::FromHandle(Empty.dc()));
	m_pStrip->DrawActiveMark(NULL, CDC::FromHandle(Empty.dc()));
	for (int x = 0; x < 500; x++) ASSERT_EQ(RGB(255, 255, 255), Empty.At(x, 0)) << x;
}

// In the frame: a click on a room's tab shows the room and hides the game list, a click on
// the plaza's tab brings both back.
TEST_F(FrameTest, TabStripSwitchesViewsByRealClicks)
{
	SignIn(true);
	CServerViewItem* pRoom = OpenRoom(m_pFrame, 2, 21);
	ASSERT_NE(nullptr, pRoom);
	CWndViewItemCtrl& Strip = m_pFrame->GetViewItemCtrl();
	EXPECT_EQ(1, Strip.GetActiveItem());
	EXPECT_TRUE(m_pFrame->IsGameListHidden());
	m_pFrame->SetForegroundWindow();
	ASSERT_TRUE(ClickAndWait(ScreenPoint(Strip.m_hWnd, 50, 11)));
	EXPECT_EQ(0, Strip.GetActiveItem());
	EXPECT_TRUE(m_pFrame->GetPlazaViewItem().IsWindowVisible());
	EXPECT_FALSE(pRoom->IsWindowVisible());
	EXPECT_FALSE(m_pFrame->IsGameListHidden());
	ASSERT_TRUE(ClickAndWait(ScreenPoint(Strip.m_hWnd, 105 + 50, 11)));
	EXPECT_EQ(1, Strip.GetActiveItem());
	EXPECT_TRUE(pRoom->IsWindowVisible());
	EXPECT_TRUE(m_pFrame->IsGameListHidden());
	// The room fills the view area, which reaches from the hidden list's splitter.
	EXPECT_EQ(frame_test::ChildRect(m_pFrame, Child(IDC_SPLITTER)).right,
		frame_test::ChildRect(m_pFrame, pRoom).left);
}

} // namespace
