// Control wrappers: owner-drawn list and combo boxes reach their objects' MeasureItem,
// CompareItem, DrawItem and DeleteItem through the parent; the text members; the layer's
// helpers around windows (descendant messages, centring, window classes).
#include "window_test_util.h"

using afxtest::Sequence;

namespace {

// Shared log: the CNumberList overrides append to it and the list-box test compares it whole.
// Being at namespace scope it outlives each step, so it has to be cleared before a step whose
// exact entries are checked.
Sequence g_trace;

// Owner-drawn, sorted, without strings: the control asks its owner to compare the items.
class CNumberList : public CListBox
{
public:
	virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMIS)
	{
		g_trace.push_back("measure");
		lpMIS->itemHeight = 21;
	}
	// The control uses only the sign: 10 against 30 gives -20, so 10 sorts first. The casts come
	// before the subtraction because itemData is unsigned and a negative difference would wrap.
	virtual int CompareItem(LPCOMPAREITEMSTRUCT lpCIS)
	{
		return (int)lpCIS->itemData1 - (int)lpCIS->itemData2;
	}
	virtual void DeleteItem(LPDELETEITEMSTRUCT lpDIS)
	{
		g_trace.push_back("delete " + std::to_string(lpDIS->itemData));
	}
	// The expected sequences hold no "draw" entry: the parent popup is created without WS_VISIBLE,
	// so its list is never painted.
	virtual void DrawItem(LPDRAWITEMSTRUCT lpDIS)
	{
		g_trace.push_back("draw " + std::to_string(lpDIS->itemData));
	}
};

TEST(Controls, OwnerDrawnListBoxThroughItsObject)
{
	g_trace.clear();
	CWnd parent;
	ASSERT_TRUE(parent.CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 200, 200, NULL, NULL));
	CNumberList list;
	// The measure request comes while the control is being created: the object is bound by
	// then.
	ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_SORT,
		CRect(0, 0, 100, 150), &parent, 300));
	EXPECT_SEQUENCE((Sequence{ "measure" }), g_trace);
	EXPECT_EQ(21, list.GetItemHeight(0));

	// Without LBS_HASSTRINGS the control keeps the lParam itself as the item's data, so a raw
	// number goes where a text pointer normally would. Added as 30, 10, 20, the items end up as
	// 10, 20, 30 through CompareItem.
	for (DWORD_PTR nValue : { 30, 10, 20 })
		list.SendMessage(LB_ADDSTRING, 0, (LPARAM)nValue);
	ASSERT_EQ(3, list.GetCount());
	EXPECT_EQ(10u, list.GetItemData(0));
	EXPECT_EQ(20u, list.GetItemData(1));
	EXPECT_EQ(30u, list.GetItemData(2));

	// Drops the "measure" entry, so that the deletion of index 1, which holds 20 after sorting,
	// stands alone in the log.
	g_trace.clear();
	list.DeleteString(1);
	EXPECT_SEQUENCE((Sequence{ "delete 20" }), g_trace);
	parent.DestroyWindow();
}

TEST(Controls, ComboAndListTextMembers)
{
	CWnd parent;
	ASSERT_TRUE(parent.CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 200, 200, NULL, NULL));
	CComboBox combo;
	ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(0, 0, 100, 100), &parent, 301));
	// There is no CBS_SORT, so the indexes follow the order of insertion.
	EXPECT_EQ(0, combo.AddString(L"北京"));
	EXPECT_EQ(1, combo.AddString(L"上海"));
	combo.SetItemDataPtr(1, &parent);
	EXPECT_EQ(&parent, combo.GetItemDataPtr(1));
	EXPECT_EQ(1, combo.FindStringExact(-1, L"上海"));
	// The exact search needs the whole text, while FindString and SelectString accept a prefix; -1
	// starts each search at the first item.
	EXPECT_EQ(CB_ERR, combo.FindStringExact(-1, L"上"));
	EXPECT_EQ(1, combo.FindString(-1, L"上"));
	CString strText;
	combo.GetLBText(0, strText);
	EXPECT_STREQ(L"北京", (LPCTSTR)strText);
	// strText still holds the first item's text here, so an empty result proves that the failed
	// call cleared it.
	combo.GetLBText(5, strText);   // no such item: empty
	EXPECT_TRUE(strText.IsEmpty());
	EXPECT_EQ(1, combo.SelectString(-1, L"上"));
	EXPECT_EQ(1, combo.GetCurSel());

	CEdit edit;
	ASSERT_TRUE(edit.Create(WS_CHILD | ES_MULTILINE, CRect(0, 0, 100, 60), &parent, 302));
	edit.SetWindowText(L"第一行\r\n第二行长一些");
	EXPECT_EQ(2, edit.GetLineCount());
	EXPECT_EQ(5, edit.LineIndex(1));
	// LineLength takes a character index, not a line number, hence the LineIndex call.
	EXPECT_EQ(6, edit.LineLength(edit.LineIndex(1)));
	TCHAR szLine[16];
	// The filler makes every written position visible, the terminator included.
	wmemset(szLine, L'#', _countof(szLine));
	EXPECT_EQ(6, edit.GetLine(1, szLine, _countof(szLine)));
	EXPECT_STREQ(L"第二行长一些", szLine);   // terminated when there is room
	// Too small a buffer: cut, and no terminator written past it.
	wmemset(szLine, L'#', _countof(szLine));
	EXPECT_EQ(3, edit.GetLine(1, szLine, 3));
	EXPECT_EQ(L'#', szLine[3]);
	// The end is exclusive: this selects characters 1 and 2.
	edit.SetSel(1, 3);
	int nStart = 0, nEnd = 0;
	edit.GetSel(nStart, nEnd);
	EXPECT_EQ(1, nStart);
	EXPECT_EQ(3, nEnd);
	edit.LimitText(7);
	EXPECT_EQ(7u, edit.GetLimitText());
	parent.DestroyWindow();
}

// The layer's own delivery to permanent descendants, and to all of them through the system.
class CCountingChild : public CWnd
{
public:
	int m_nCalls = 0;
protected:
	afx_msg LRESULT OnPing(WPARAM, LPARAM) { return ++m_nCalls; }
	DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCountingChild, CWnd)
	ON_MESSAGE(WM_APP + 5, &CCountingChild::OnPing)
END_MESSAGE_MAP()

TEST(Windows, SendMessageToDescendants)
{
	CWnd parent;
	ASSERT_TRUE(parent.CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 200, 200, NULL, NULL));
	CCountingChild child, grandChild;
	ASSERT_TRUE(child.Create(NULL, NULL, WS_CHILD, CRect(0, 0, 50, 50), &parent, 1));
	ASSERT_TRUE(grandChild.Create(NULL, NULL, WS_CHILD, CRect(0, 0, 10, 10), &child, 2));

	// The fourth argument decides the depth: FALSE stops at direct children, TRUE goes on to the
	// grandchild. The counters are not reset between the calls, so the child goes 1, 2 and the
	// grandchild 0, 1.
	parent.SendMessageToDescendants(WM_APP + 5, 0, 0, FALSE);
	EXPECT_EQ(1, child.m_nCalls);
	EXPECT_EQ(0, grandChild.m_nCalls);
	parent.SendMessageToDescendants(WM_APP + 5, 0, 0, TRUE, TRUE);
	EXPECT_EQ(2, child.m_nCalls);
	EXPECT_EQ(1, grandChild.m_nCalls);
	EXPECT_EQ(&grandChild, parent.GetDescendantWindow(2, TRUE));
	EXPECT_EQ(&child, grandChild.GetParent());
	EXPECT_EQ(&parent, grandChild.GetTopLevelParent());
	// Destroying the parent destroys both windows below it, while the C++ objects live on the
	// stack until the test ends; their handles must be NULL by then.
	parent.DestroyWindow();
	EXPECT_EQ(NULL, child.m_hWnd);
	EXPECT_EQ(NULL, grandChild.m_hWnd);
}

TEST(Windows, CenterWindowOnTheParent)
{
	CWnd parent;
	ASSERT_TRUE(parent.CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 300, 200, NULL, NULL));
	CWnd child;
	ASSERT_TRUE(child.Create(NULL, NULL, WS_CHILD, CRect(0, 0, 100, 50), &parent, 1));
	child.CenterWindow();
	CRect rect;
	child.GetWindowRect(&rect);
	// GetWindowRect gives screen coordinates; the expected rectangle is relative to the parent's
	// client area.
	parent.ScreenToClient(&rect);
	// Left is (300 - 100) / 2 = 100 and top (200 - 50) / 2 = 75; the popup has no border, so its
	// client area is the full 300 x 200.
	EXPECT_EQ(CRect(100, 75, 200, 125), rect);
	parent.DestroyWindow();
}

TEST(Windows, RegisteredClassNamesAreReused)
{
	HCURSOR hCursor = ::LoadCursor(NULL, IDC_ARROW);
	// Copying into wstring keeps each name independent of the returned buffer and makes the
	// comparisons below compare text, not pointers.
	std::wstring strFirst = AfxRegisterWndClass(CS_DBLCLKS, hCursor);
	std::wstring strSecond = AfxRegisterWndClass(CS_DBLCLKS, hCursor);
	std::wstring strOther = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW, hCursor);
	EXPECT_EQ(strFirst, strSecond);
	EXPECT_NE(strFirst, strOther);
	WNDCLASS wndcls;
	ASSERT_TRUE(::GetClassInfo(AfxGetInstanceHandle(), strOther.c_str(), &wndcls));
	EXPECT_EQ((UINT)(CS_DBLCLKS | CS_HREDRAW), wndcls.style);
	EXPECT_EQ(hCursor, wndcls.hCursor);

	CWnd wnd;
	ASSERT_TRUE(wnd.CreateEx(0, strFirst.c_str(), NULL, WS_POPUP, 0, 0, 10, 10, NULL, NULL));
	EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(wnd.m_hWnd));
	wnd.DestroyWindow();
}

} // namespace
