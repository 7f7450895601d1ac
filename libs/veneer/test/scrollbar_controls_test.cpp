// The scroll-bar engine on the system's own controls (a report list view, a tree view, a rich
// edit) with real mouse input: the controls' own scroll calls reach the engine through the
// hooks, and what the engine sends scrolls them.
#include "scrollbar_test_util.h"
#include <richedit.h>
#include <string>

using namespace sbtest;

namespace {

// The style has no WS_VSCROLL: the list adds the bar itself once the rows do not fit. Drawing is
// off while the rows go in, and the redraw at the end includes the frame, so the bar is up to date
// before a test measures it.
HWND CreateListView(HWND hParent, int nRows)
{
	INITCOMMONCONTROLSEX icc = { sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES };
	::InitCommonControlsEx(&icc);
	HWND hList = ::CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER |
		LVS_REPORT, 10, 10, 300, 240, hParent, NULL, ::GetModuleHandleW(NULL), NULL);
	LVCOLUMNW col = {};
	col.mask = LVCF_TEXT | LVCF_WIDTH;
	col.cx = 200;
	col.pszText = const_cast<LPWSTR>(L"Row");
	::SendMessageW(hList, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
	::SendMessageW(hList, WM_SETREDRAW, FALSE, 0);
	for (int i = 0; i < nRows; ++i)
	{
		std::wstring text = L"Row " + std::to_wstring(i);
		LVITEMW item = {};
		item.mask = LVIF_TEXT;
		item.iItem = i;
		// The message takes a non-const pointer, although the text is only read on insertion. The
		// string has to live until SendMessageW returns, which it does.
		item.pszText = const_cast<LPWSTR>(text.c_str());
		::SendMessageW(hList, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
	}
	::SendMessageW(hList, WM_SETREDRAW, TRUE, 0);
	::RedrawWindow(hList, NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
	return hList;
}

int TopIndex(HWND hList)
{
	// In report view the vertical position counts rows, so this index can be compared directly
	// with the scroll position.
	return int(::SendMessageW(hList, LVM_GETTOPINDEX, 0, 0));
}

// The place along the vertical bar of a screen point.
int Along(HWND hWnd, POINT pt)
{
	return pt.y - VertBar(hWnd).top;
}

POINT ThumbCentre(HWND hWnd)
{
	// The thumb is measured from the top of the bar, so bar.top is added to get a screen point. A
	// thumb starting at 20 with a length of 30 has its centre 35 below the top.
	const RECT bar = VertBar(hWnd);
	const Thumb thumb = VertThumb(hWnd);
	return Pt(bar.left + 8, bar.top + thumb.nStart + thumb.nLength / 2);
}

// The first arrow's or second arrow's piece at a state, as the window shows it.
bool ShowsSecondArrow(HWND hWnd, int nState)
{
	// The second arrow takes up the last kBar pixels of the bar.
	const POINT at = InWindow(hWnd, Pt(VertBar(hWnd).left, VertBar(hWnd).bottom - kBar));
	// The states lie side by side in the skin, 16 pixels apart: state 0 is at x 64 and state 2,
	// pressed, at 96.
	return ShowsPiece(hWnd, at.x, at.y, 64 + 16 * nState, 0);
}

class ScrollControls : public ::testing::Test
{
protected:
	void TearDown() override
	{
		// Runs after a failed ASSERT too, so a button still held down or a cursor over the bar
		// does not carry over into the next test.
		Button(false);
		MoveMouse(Pt(2, 2));
	}
	Host m_host;
};

} // namespace

TEST_F(ScrollControls, ListViewTakesTheSkinnedBarAndItsRecord)
{
	HWND hList = CreateListView(m_host.m_hWnd, 200);
	// Read before attaching, to compare with what the engine serves afterwards. Rows count from 0,
	// so 200 of them give a maximum of 199.
	const SCROLLINFO before = Info(hList, SB_VERT);
	ASSERT_EQ(199, before.nMax);
	ASSERT_TRUE(ScrollSkinAttach(hList, SkinBitmap()));
	const SCROLLINFO served = Info(hList, SB_VERT);
	EXPECT_EQ(before.nMax, served.nMax);
	EXPECT_EQ(before.nPage, served.nPage);
	const POINT first = InWindow(hList, Pt(VertBar(hList).left, VertBar(hList).top));
	EXPECT_TRUE(ShowsPiece(hList, first.x, first.y, 0, 0)) << "the skin's first arrow";
	EXPECT_TRUE(ShowsSecondArrow(hList, 0));

	// The list scrolls itself: its own calls land in the engine's record, and the thumb moves.
	::SendMessageW(hList, LVM_ENSUREVISIBLE, 150, FALSE);
	ASSERT_GT(TopIndex(hList), 0);
	EXPECT_EQ(TopIndex(hList), ::GetScrollPos(hList, SB_VERT));
	EXPECT_EQ(TopIndex(hList), Info(hList, SB_VERT).nPos);
	const Thumb thumb = VertThumb(hList);
	const POINT cap = InWindow(hList, Pt(VertBar(hList).left, VertBar(hList).top + thumb.nStart));
	// Drawing may lag behind the record, so the window is captured again until the 16 by 4 piece
	// matches exactly.
	EXPECT_TRUE(kivo_test::PumpUntil([&] {
		return PieceMismatch(*Capture(hList), cap.x, cap.y, 128, 0, 16, 4) == 0; }, 3000))
		<< "the thumb's cap where the record puts it";
	::DestroyWindow(hList);
}

TEST_F(ScrollControls, ListViewArrowRepeatsPausesOffTheArrowAndEnds)
{
	HWND hList = CreateListView(m_host.m_hWnd, 200);
	Recorder recorder(hList);
	ASSERT_TRUE(ScrollSkinAttach(hList, SkinBitmap()));
	const RECT bar = VertBar(hList);
	// Eight pixels in from the side and up from the bottom is the middle of the 16 pixel arrow.
	const POINT ptArrow = Pt(bar.left + 8, bar.bottom - 8);
	MoveMouse(ptArrow);
	Button(true);
	// Three steps need repeats as well as the first press. The count may already be higher, so
	// later checks compare with a fresh reading.
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return recorder.Count(WM_VSCROLL, SB_LINEDOWN) >= 3; }, 5000))
		<< "one step at once, then repeats";
	EXPECT_TRUE(ShowsSecondArrow(hList, 2)) << "drawn pressed";
	EXPECT_EQ(TopIndex(hList), ::GetScrollPos(hList, SB_VERT));
	EXPECT_GE(TopIndex(hList), 3);

	// Off the arrow, the button still down: drawn normal and no steps.
	MoveMouse(Pt(bar.left - 60, bar.top + 40));
	ASSERT_TRUE(ShowsSecondArrow(hList, 0));
	// Read only after the arrow shows normal, when the engine has noticed that the cursor left.
	// The timer messages sent by hand below then must not add a step.
	const int nPaused = recorder.Count(WM_VSCROLL, SB_LINEDOWN);
	::SendMessageW(hList, WM_TIMER, 60001, 0);
	::SendMessageW(hList, WM_TIMER, 60001, 0);
	EXPECT_EQ(nPaused, recorder.Count(WM_VSCROLL, SB_LINEDOWN));

	// Back on it: pressed again, and the steps go on.
	MoveMouse(ptArrow);
	ASSERT_TRUE(ShowsSecondArrow(hList, 2));
	EXPECT_TRUE(kivo_test::PumpUntil([&] { return recorder.Count(WM_VSCROLL, SB_LINEDOWN) > nPaused; }, 5000));

	Button(false);
	// Exactly one end message is expected for the whole press, although the cursor left the arrow
	// and came back in between.
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return recorder.Count(WM_VSCROLL, SB_ENDSCROLL) == 1; }, 5000));
	EXPECT_EQ(nullptr, ::GetCapture());
	const int nEnd = recorder.Count(WM_VSCROLL, SB_LINEDOWN);
	::SendMessageW(hList, WM_TIMER, 60001, 0);
	EXPECT_EQ(nEnd, recorder.Count(WM_VSCROLL, SB_LINEDOWN)) << "released: no more steps";
	EXPECT_EQ(TopIndex(hList), ::GetScrollPos(hList, SB_VERT));
	::DestroyWindow(hList);
}

TEST_F(ScrollControls, ListViewPageClicksStopAtTheThumb)
{
	HWND hList = CreateListView(m_host.m_hWnd, 200);
	Recorder recorder(hList);
	ASSERT_TRUE(ScrollSkinAttach(hList, SkinBitmap()));
	const RECT bar = VertBar(hList);
	// The list is at its top, so a point two thirds down lies below the thumb. The next line makes
	// sure of it, since a press on the thumb would start a drag.
	const POINT pt = Pt(bar.left + 8, bar.top + (bar.bottom - bar.top) * 2 / 3);
	ASSERT_GT(Along(hList, pt), VertThumb(hList).nStart + VertThumb(hList).nLength);
	MoveMouse(pt);
	Button(true);
	// The held button pages on until the end of the thumb has passed the cursor; then the paging
	// has to stop by itself.
	ASSERT_TRUE(kivo_test::PumpUntil([&] {
		const Thumb thumb = VertThumb(hList);
		return thumb.nStart + thumb.nLength > Along(hList, pt); }, 8000)) << "the thumb reaches the cursor";
	EXPECT_GE(recorder.Count(WM_VSCROLL, SB_PAGEDOWN), 2);
	const int nPages = recorder.Count(WM_VSCROLL, SB_PAGEDOWN);
	::SendMessageW(hList, WM_TIMER, 60001, 0);
	::SendMessageW(hList, WM_TIMER, 60001, 0);
	EXPECT_EQ(nPages, recorder.Count(WM_VSCROLL, SB_PAGEDOWN)) << "no page past the cursor";
	// A page up here would mean that the thumb had overshot and was being sent back.
	EXPECT_EQ(0, recorder.Count(WM_VSCROLL, SB_PAGEUP));
	Button(false);
	EXPECT_TRUE(kivo_test::PumpUntil([&] { return recorder.Count(WM_VSCROLL, SB_ENDSCROLL) == 1; }, 5000));
	EXPECT_EQ(TopIndex(hList), ::GetScrollPos(hList, SB_VERT));
	::DestroyWindow(hList);
}

TEST_F(ScrollControls, ListViewThumbDragScrollsTheList)
{
	HWND hList = CreateListView(m_host.m_hWnd, 200);
	Recorder recorder(hList);
	ASSERT_TRUE(ScrollSkinAttach(hList, SkinBitmap()));
	// Gripping the thumb at its centre keeps the cursor over the centre during the drag, which
	// lets the last check compare the two within 3 pixels.
	const POINT ptThumb = ThumbCentre(hList);
	MoveMouse(ptThumb);
	Button(true);
	MoveMouse(Pt(ptThumb.x, ptThumb.y + 60));
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return recorder.Count(WM_VSCROLL, SB_THUMBTRACK) > 0; }, 5000));
	EXPECT_TRUE(kivo_test::PumpUntil([&] { return TopIndex(hList) > 0; }, 5000));
	EXPECT_EQ(0, recorder.Count(WM_VSCROLL, SB_THUMBPOSITION)) << "not before the release";
	EXPECT_TRUE(kivo_test::PumpUntil([&] {
		const POINT cap = InWindow(hList, Pt(VertBar(hList).left, VertBar(hList).top + VertThumb(hList).nStart));
		// The cap is looked for at x 160, the pressed look, and not at the 128 of a thumb at rest.
		// Its place is worked out again on each try because the list may still be moving.
		return PieceMismatch(*Capture(hList), cap.x, cap.y, 160, 0, 16, 4) == 0; }, 3000))
		<< "the thumb drawn pressed where the list now stands";
	Button(false);
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return recorder.Count(WM_VSCROLL, SB_ENDSCROLL) == 1; }, 5000));
	// Guards the index below: with fewer than two events, size() - 2 would wrap round.
	ASSERT_GE(recorder.m_events.size(), 2u);
	// The last event is the end of the scroll, so the final position must come directly before it.
	EXPECT_EQ(UINT(SB_THUMBPOSITION), recorder.m_events[recorder.m_events.size() - 2].nCode);
	EXPECT_EQ(TopIndex(hList), ::GetScrollPos(hList, SB_VERT));
	// The thumb follows the list.
	EXPECT_NEAR(Along(hList, Pt(0, ptThumb.y + 60)), VertThumb(hList).nStart + VertThumb(hList).nLength / 2, 3);
	::DestroyWindow(hList);
}

TEST_F(ScrollControls, TreeViewArrowClickScrollsTheTree)
{
	INITCOMMONCONTROLSEX icc = { sizeof(icc), ICC_TREEVIEW_CLASSES };
	::InitCommonControlsEx(&icc);
	HWND hTree = ::CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE | WS_BORDER |
		TVS_HASLINES, 10, 10, 240, 200, m_host.m_hWnd, NULL, ::GetModuleHandleW(NULL), NULL);
	HTREEITEM hFirst = NULL;
	::SendMessageW(hTree, WM_SETREDRAW, FALSE, 0);
	for (int i = 0; i < 200; ++i)
	{
		std::wstring text = L"Node " + std::to_wstring(i);
		TVINSERTSTRUCTW tvi = {};
		tvi.hParent = TVI_ROOT;
		tvi.hInsertAfter = TVI_LAST;
		tvi.item.mask = TVIF_TEXT;
		tvi.item.pszText = const_cast<LPWSTR>(text.c_str());
		HTREEITEM h = reinterpret_cast<HTREEITEM>(::SendMessageW(hTree, TVM_INSERTITEMW, 0,
			reinterpret_cast<LPARAM>(&tvi)));
		// Remembers the first node, which is at the top of the unscrolled tree; a different first
		// visible item then proves that the tree moved.
		if (hFirst == NULL) hFirst = h;
	}
	::SendMessageW(hTree, WM_SETREDRAW, TRUE, 0);
	::RedrawWindow(hTree, NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
	Recorder recorder(hTree);
	ASSERT_TRUE(ScrollSkinAttach(hTree, SkinBitmap()));
	ASSERT_GT(Info(hTree, SB_VERT).nMax, 0);
	const RECT bar = VertBar(hTree);
	MoveMouse(Pt(bar.left + 8, bar.bottom - 8));
	Button(true);
	Button(false);
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return recorder.Count(WM_VSCROLL, SB_ENDSCROLL) == 1; }, 5000));
	// At least one, because the press steps at once and a slow release may let a repeat through.
	EXPECT_GE(recorder.Count(WM_VSCROLL, SB_LINEDOWN), 1);
	HTREEITEM hVisible = reinterpret_cast<HTREEITEM>(::SendMessageW(hTree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0));
	EXPECT_NE(hFirst, hVisible);
	EXPECT_GT(::GetScrollPos(hTree, SB_VERT), 0);
	::DestroyWindow(hTree);
}

TEST_F(ScrollControls, RichEditThumbDragSendsThumbPosition)
{
	// Loading the library registers the RichEdit20W class, so it has to come before the window is
	// created.
	ASSERT_NE(nullptr, ::LoadLibraryW(L"riched20.dll"));
	HWND hEdit = ::CreateWindowExW(0, L"RichEdit20W", L"", WS_CHILD | WS_VISIBLE | WS_BORDER |
		ES_MULTILINE | WS_VSCROLL | ES_AUTOVSCROLL, 10, 10, 260, 220, m_host.m_hWnd, NULL,
		::GetModuleHandleW(NULL), NULL);
	ASSERT_NE(nullptr, hEdit);
	std::wstring text;
	for (int i = 0; i < 200; ++i) text += L"Line " + std::to_wstring(i) + L"\r\n";
	::SetWindowTextW(hEdit, text.c_str());
	Recorder recorder(hEdit);
	ASSERT_TRUE(ScrollSkinAttach(hEdit, SkinBitmap()));
	// The engine must leave the control's own scroll style in place after attaching.
	ASSERT_TRUE(::GetWindowLongW(hEdit, GWL_STYLE) & WS_VSCROLL);
	ASSERT_GT(Info(hEdit, SB_VERT).nMax, 0);

	const POINT ptThumb = ThumbCentre(hEdit);
	MoveMouse(ptThumb);
	Button(true);
	MoveMouse(Pt(ptThumb.x, ptThumb.y + 60));
	// For a rich edit the drag is reported as SB_THUMBPOSITION while the button is still down,
	// where the list view gets SB_THUMBTRACK.
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return recorder.Count(WM_VSCROLL, SB_THUMBPOSITION) > 0; }, 5000));
	EXPECT_EQ(0, recorder.Count(WM_VSCROLL, SB_THUMBTRACK));
	EXPECT_TRUE(kivo_test::PumpUntil([&] { return ::SendMessageW(hEdit, EM_GETFIRSTVISIBLELINE, 0, 0) > 0; }, 5000));
	Button(false);
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return recorder.Count(WM_VSCROLL, SB_ENDSCROLL) == 1; }, 5000));
	EXPECT_EQ(UINT(SB_THUMBPOSITION), recorder.m_events[recorder.m_events.size() - 2].nCode);

	// An arrow click goes on from there.
	const LRESULT nLine = ::SendMessageW(hEdit, EM_GETFIRSTVISIBLELINE, 0, 0);
	const RECT bar = VertBar(hEdit);
	MoveMouse(Pt(bar.left + 8, bar.bottom - 8));
	Button(true);
	Button(false);
	// The recorder still holds the end message of the drag, so the click brings the count to 2.
	ASSERT_TRUE(kivo_test::PumpUntil([&] { return recorder.Count(WM_VSCROLL, SB_ENDSCROLL) == 2; }, 5000));
	// Compared with the line where the drag ended, so the step must start from there and not from
	// an old position.
	EXPECT_TRUE(kivo_test::PumpUntil([&] { return ::SendMessageW(hEdit, EM_GETFIRSTVISIBLELINE, 0, 0) > nLine; }, 5000));
	::DestroyWindow(hEdit);
}
