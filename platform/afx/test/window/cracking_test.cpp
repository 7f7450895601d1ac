// Every ON_WM_ entry with its handler's signature in one map (a wrong signature does not
// compile), and a table of messages: the arguments each handler gets and the result the
// message answers.
#include "window_test_util.h"
#include <sstream>

namespace {

// Most handlers write their name and decoded arguments as one line of text into m_last, so a test
// can send a message and compare that text with SendMessage's result. Pointers are recorded as a
// comparison or through one field they point to, because their addresses differ from run to run.
// The handlers needed for creation, painting and destruction call CWnd instead, so the window
// stays a working one while the table is sent to it.
class CCrackWnd : public CWnd
{
public:
	// Holds only the latest recorded message. The test empties it before each table row, so a
	// message that reaches no recording handler leaves an empty string and cannot pass on the text
	// of the row before.
	std::string m_last;
	// What OnEraseBkgnd returns. It stays 0 until the test sets it, so an erase request that comes
	// earlier is answered with FALSE.
	LRESULT m_lAnswer = 0;

private:
	// The fold over the comma operator writes the arguments left to right, each after one space:
	// Record("size", 2, 640, 480) gives "size 2 640 480", and a call without arguments gives the
	// bare name. Expected strings in the tables must match this format exactly. A bool prints as 1
	// or 0.
	template <typename... Args>
	void Record(const char* pszName, const Args&... args)
	{
		std::ostringstream out;
		out << pszName;
		((out << ' ' << args), ...);
		// The text is replaced, not appended, so if handling one message causes another recorded
		// one, whichever handler calls Record last wins.
		m_last = out.str();
	}

protected:
	// Zero lets creation go on; -1 would make Windows destroy the window and CreateEx fail.
	afx_msg int OnCreate(LPCREATESTRUCT) { return 0; }
	// The base result must be passed on, since FALSE here stops the creation of the window.
	afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpcs) { return CWnd::OnNcCreate(lpcs); }
	afx_msg void OnDestroy() { CWnd::OnDestroy(); }
	afx_msg void OnNcDestroy() { CWnd::OnNcDestroy(); }
	// The base is not called, so WM_CLOSE does not destroy the window. The table sends this
	// message first and every later row still needs the window.
	afx_msg void OnClose() { Record("close"); }
	// The default painting validates the update region. A handler that only recorded would leave
	// the region invalid, and Windows would go on generating WM_PAINT.
	afx_msg void OnPaint() { CWnd::OnPaint(); }
	afx_msg void OnNcPaint() { CWnd::OnNcPaint(); }
	// Records whether a device context came with the message, then lets the test choose the answer
	// through m_lAnswer.
	afx_msg BOOL OnEraseBkgnd(CDC* pDC) { Record("erase", pDC != nullptr); return (BOOL)m_lAnswer; }
	afx_msg void OnSize(UINT nType, int cx, int cy) { Record("size", nType, cx, cy); }
	// Reading one side through pRect shows that LPARAM arrives as a usable rectangle pointer.
	// OnMoving reads the other side, left.
	afx_msg void OnSizing(UINT fwSide, LPRECT pRect) { Record("sizing", fwSide, pRect->right); }
	afx_msg void OnMove(int x, int y) { Record("move", x, y); }
	afx_msg void OnMoving(UINT fwSide, LPRECT pRect) { Record("moving", fwSide, pRect->left); }
	afx_msg void OnTimer(UINT_PTR nIDEvent) { Record("timer", nIDEvent); }
	// WPARAM carries a window handle, and the recorded 1 shows that it was turned back into this
	// very object. The hit test comes from the low word of LPARAM and the mouse message from the
	// high word.
	afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
	{
		Record("setcursor", pWnd == this, nHitTest, message);
		return TRUE;
	}
	afx_msg void OnMouseMove(UINT nFlags, CPoint point) { Record("mousemove", nFlags, point.x, point.y); }
	afx_msg void OnMouseLeave() { Record("mouseleave"); }
	afx_msg void OnMouseHover(UINT nFlags, CPoint point) { Record("mousehover", nFlags, point.x, point.y); }
	// The wheel distance is the high word of WPARAM and must be read as signed: (WORD)-120 is
	// 65416, which as a short is -120 again. The key flags are the low word.
	afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
	{
		Record("wheel", nFlags, zDelta, pt.x, pt.y);
		return TRUE;
	}
	afx_msg void OnLButtonDown(UINT nFlags, CPoint point) { Record("lbuttondown", nFlags, point.x, point.y); }
	afx_msg void OnLButtonUp(UINT nFlags, CPoint point) { Record("lbuttonup", nFlags, point.x, point.y); }
	afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point) { Record("lbuttondblclk", nFlags, point.x, point.y); }
	afx_msg void OnRButtonDown(UINT nFlags, CPoint point) { Record("rbuttondown", nFlags, point.x, point.y); }
	afx_msg void OnRButtonUp(UINT nFlags, CPoint point) { Record("rbuttonup", nFlags, point.x, point.y); }
	afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point) { Record("rbuttondblclk", nFlags, point.x, point.y); }
	afx_msg void OnMButtonDown(UINT nFlags, CPoint point) { Record("mbuttondown", nFlags, point.x, point.y); }
	afx_msg void OnMButtonUp(UINT nFlags, CPoint point) { Record("mbuttonup", nFlags, point.x, point.y); }
	afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { Record("keydown", nChar, nRepCnt, nFlags); }
	afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) { Record("keyup", nChar, nRepCnt, nFlags); }
	afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) { Record("char", nChar, nRepCnt, nFlags); }
	afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { Record("syskeydown", nChar, nRepCnt, nFlags); }
	afx_msg void OnSysCommand(UINT nID, LPARAM lParam) { Record("syscommand", nID, lParam); }
	// The 1 recorded here means that no other window was named, as with a WPARAM of 0.
	afx_msg void OnKillFocus(CWnd* pNewWnd) { Record("killfocus", pNewWnd == nullptr); }
	afx_msg void OnSetFocus(CWnd* pOldWnd) { Record("setfocus", pOldWnd == nullptr); }
	afx_msg void OnShowWindow(BOOL bShow, UINT nStatus) { Record("showwindow", bShow, nStatus); }
	afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos) { Record("poschanging", lpwndpos->cx); }
	afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos) { Record("poschanged", lpwndpos->cy); }
	afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI) { Record("minmax", lpMMI->ptMaxSize.x); }
	afx_msg LRESULT OnNcHitTest(CPoint point) { Record("nchittest", point.x, point.y); return HTCLIENT; }
	// The proposed rectangle is left as it is, so the client area covers the whole window
	// rectangle.
	afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS*) { Record("nccalcsize", bCalcValidRects); }
	afx_msg BOOL OnNcActivate(BOOL bActive) { Record("ncactivate", bActive); return TRUE; }
	afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point) { Record("nclbuttondown", nHitTest, point.x, point.y); }
	afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point) { Record("nclbuttonup", nHitTest, point.x, point.y); }
	afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point) { Record("nclbuttondblclk", nHitTest, point.x, point.y); }
	afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point) { Record("ncrbuttondown", nHitTest, point.x, point.y); }
	afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point) { Record("ncmousemove", nHitTest, point.x, point.y); }
	afx_msg void OnNcMouseLeave() { Record("ncmouseleave"); }
	afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) { Record("activate", nState, pWndOther == nullptr, bMinimized); }
	afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID) { Record("activateapp", bActive, dwThreadID); }
	// The answer is a value other than 0 or 1, so the table can tell that the handler's own int
	// reaches the sender.
	afx_msg int OnMouseActivate(CWnd*, UINT nHitTest, UINT message) { Record("mouseactivate", nHitTest, message); return MA_NOACTIVATE; }
	afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) { return CWnd::OnCtlColor(pDC, pWnd, nCtlColor); }
	afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT) { Record("drawitem", nIDCtl); }
	afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT) { Record("measureitem", nIDCtl); }
	// A negative answer shows that the sign survives the widening from int to LRESULT.
	// OnCharToItem and OnVKeyToItem do the same with -2 and -1.
	afx_msg int OnCompareItem(int nIDCtl, LPCOMPAREITEMSTRUCT) { Record("compareitem", nIDCtl); return -1; }
	afx_msg void OnDeleteItem(int nIDCtl, LPDELETEITEMSTRUCT) { Record("deleteitem", nIDCtl); }
	afx_msg int OnCharToItem(UINT nChar, CListBox*, UINT nIndex) { Record("chartoitem", nChar, nIndex); return -2; }
	afx_msg int OnVKeyToItem(UINT nKey, CListBox*, UINT nIndex) { Record("vkeytoitem", nKey, nIndex); return -1; }
	afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) { Record("hscroll", nSBCode, nPos, pScrollBar == nullptr); }
	afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) { Record("vscroll", nSBCode, nPos, pScrollBar == nullptr); }
	afx_msg BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct)
	{
		// dwData and cbData are read through the structure; the bytes that lpData points to are
		// not looked at.
		Record("copydata", pWnd == this, pCopyDataStruct->dwData, pCopyDataStruct->cbData);
		return TRUE;
	}
	afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection) { Record("settingchange", uFlags, lpszSection == nullptr); }
	afx_msg void OnCaptureChanged(CWnd* pWnd) { Record("capturechanged", pWnd == nullptr); }
	afx_msg void OnEnable(BOOL bEnable) { Record("enable", bEnable); }
	afx_msg UINT OnGetDlgCode() { Record("getdlgcode"); return DLGC_WANTALLKEYS; }
	afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) { Record("initmenupopup", pPopupMenu != nullptr, nIndex, bSysMenu); }
	afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) { Record("menuselect", nItemID, nFlags, hSysMenu == NULL); }
	afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos) { Record("contextmenu", pWnd == this, pos.x, pos.y); }
	afx_msg void OnDropFiles(HDROP hDropInfo) { Record("dropfiles", hDropInfo == NULL); }
	// FALSE is also what an unhandled path could give, so the recorded text is what proves that
	// this handler ran.
	afx_msg BOOL OnQueryEndSession() { Record("queryendsession"); return FALSE; }
	afx_msg void OnEndSession(BOOL bEnding) { Record("endsession", bEnding); }
	afx_msg void OnSysColorChange() { Record("syscolorchange"); }
	// The style type is a signed int: GWL_STYLE is -16 and has to come back from the unsigned
	// WPARAM as -16.
	afx_msg void OnStyleChanged(int nStyleType, LPSTYLESTRUCT lpStyleStruct) { Record("stylechanged", nStyleType, lpStyleStruct->styleNew); }
	afx_msg void OnDisplayChange(UINT nImageDepth, int cxScreen, int cyScreen) { Record("displaychange", nImageDepth, cxScreen, cyScreen); }
	afx_msg void OnParentNotify(UINT message, LPARAM lParam) { Record("parentnotify", message, lParam); }
	// The reflected forms, as a control class declares them.
	afx_msg HBRUSH CtlColor(CDC*, UINT nCtlColor) { Record("ctlcolor-reflect", nCtlColor); return NULL; }
	afx_msg void DrawItem(LPDRAWITEMSTRUCT) { Record("drawitem-reflect"); }
	afx_msg void MeasureItem(LPMEASUREITEMSTRUCT) { Record("measureitem-reflect"); }
	// Returns 1 where OnCompareItem returns -1, so the results of the direct and the reflected
	// entry cannot be confused.
	afx_msg int CompareItem(LPCOMPAREITEMSTRUCT) { Record("compareitem-reflect"); return 1; }
	afx_msg void DeleteItem(LPDELETEITEMSTRUCT) { Record("deleteitem-reflect"); }
	// Unlike OnHScroll, the reflected form has no scroll bar argument, because the object handling
	// the message is the scroll bar itself.
	afx_msg void HScroll(UINT nSBCode, UINT nPos) { Record("hscroll-reflect", nSBCode, nPos); }
	afx_msg void VScroll(UINT nSBCode, UINT nPos) { Record("vscroll-reflect", nSBCode, nPos); }

	DECLARE_MESSAGE_MAP()
};

// The macros take no arguments and find the handler by its fixed name, so entry and member must
// agree: ON_WM_SIZE binds OnSize, while ON_WM_HSCROLL_REFLECT binds HScroll without the "On".
BEGIN_MESSAGE_MAP(CCrackWnd, CWnd)
	ON_WM_CREATE()
	ON_WM_NCCREATE()
	ON_WM_DESTROY()
	ON_WM_NCDESTROY()
	ON_WM_CLOSE()
	ON_WM_PAINT()
	ON_WM_NCPAINT()
	ON_WM_ERASEBKGND()
	ON_WM_SIZE()
	ON_WM_SIZING()
	ON_WM_MOVE()
	ON_WM_MOVING()
	ON_WM_TIMER()
	ON_WM_SETCURSOR()
	ON_WM_MOUSEMOVE()
	ON_WM_MOUSELEAVE()
	ON_WM_MOUSEHOVER()
	ON_WM_MOUSEWHEEL()
	ON_WM_LBUTTONDOWN()
	ON_WM_LBUTTONUP()
	ON_WM_LBUTTONDBLCLK()
	ON_WM_RBUTTONDOWN()
	ON_WM_RBUTTONUP()
	ON_WM_RBUTTONDBLCLK()
	ON_WM_MBUTTONDOWN()
	ON_WM_MBUTTONUP()
	ON_WM_KEYDOWN()
	ON_WM_KEYUP()
	ON_WM_CHAR()
	ON_WM_SYSKEYDOWN()
	ON_WM_SYSCOMMAND()
	ON_WM_KILLFOCUS()
	ON_WM_SETFOCUS()
	ON_WM_SHOWWINDOW()
	ON_WM_WINDOWPOSCHANGING()
	ON_WM_WINDOWPOSCHANGED()
	ON_WM_GETMINMAXINFO()
	ON_WM_NCHITTEST()
	ON_WM_NCCALCSIZE()
	ON_WM_NCACTIVATE()
	ON_WM_NCLBUTTONDOWN()
	ON_WM_NCLBUTTONUP()
	ON_WM_NCLBUTTONDBLCLK()
	ON_WM_NCRBUTTONDOWN()
	ON_WM_NCMOUSEMOVE()
	ON_WM_NCMOUSELEAVE()
	ON_WM_ACTIVATE()
	ON_WM_ACTIVATEAPP()
	ON_WM_MOUSEACTIVATE()
	ON_WM_CTLCOLOR()
	ON_WM_DRAWITEM()
	ON_WM_MEASUREITEM()
	ON_WM_COMPAREITEM()
	ON_WM_DELETEITEM()
	ON_WM_CHARTOITEM()
	ON_WM_VKEYTOITEM()
	ON_WM_HSCROLL()
	ON_WM_VSCROLL()
	ON_WM_COPYDATA()
	ON_WM_SETTINGCHANGE()
	ON_WM_CAPTURECHANGED()
	ON_WM_ENABLE()
	ON_WM_GETDLGCODE()
	ON_WM_INITMENUPOPUP()
	ON_WM_MENUSELECT()
	ON_WM_CONTEXTMENU()
	ON_WM_DROPFILES()
	ON_WM_QUERYENDSESSION()
	ON_WM_ENDSESSION()
	ON_WM_SYSCOLORCHANGE()
	ON_WM_STYLECHANGED()
	ON_WM_DISPLAYCHANGE()
	ON_WM_PARENTNOTIFY()
	ON_WM_CTLCOLOR_REFLECT()
	ON_WM_DRAWITEM_REFLECT()
	ON_WM_MEASUREITEM_REFLECT()
	ON_WM_COMPAREITEM_REFLECT()
	ON_WM_DELETEITEM_REFLECT()
	ON_WM_HSCROLL_REFLECT()
	ON_WM_VSCROLL_REFLECT()
END_MESSAGE_MAP()

TEST(Cracking, HandlersGetTheirArgumentsAndSetTheResult)
{
	CCrackWnd wnd;
	// The popup is created without WS_VISIBLE and without a parent. A failure ends the test here,
	// since everything below sends to the window handle.
	ASSERT_TRUE(wnd.CreateEx(0, NULL, NULL, WS_POPUP, 0, 0, 50, 50, NULL, NULL));
	HWND hWnd = wnd.m_hWnd;
	// The four sides differ, so a handler reading the wrong one is noticed: the sizing row expects
	// right, 30, and the moving row expects left, 1.
	RECT rc = { 1, 2, 30, 40 };
	WINDOWPOS pos = {};
	pos.cx = 11;
	pos.cy = 12;
	MINMAXINFO mmi = {};
	mmi.ptMaxSize.x = 800;
	// The members are styleOld and styleNew; the handler records the second, hence the 2 in the
	// expected text.
	STYLESTRUCT style = { 1, 2 };
	// dwData is 5 and cbData is 3, the length of "abc" without its terminator.
	COPYDATASTRUCT cds = { 5, 3, (void*)"abc" };
	// The four owner-draw structures can stay zeroed, because the handlers record only the control
	// id, which comes from WPARAM.
	DRAWITEMSTRUCT dis = {};
	MEASUREITEMSTRUCT mis = {};
	COMPAREITEMSTRUCT cis = {};
	DELETEITEMSTRUCT delis = {};
	// A real menu handle is needed for OnInitMenuPopup to receive a non-null CMenu pointer. The
	// test owns the menu and destroys it at the end.
	HMENU hMenu = ::CreatePopupMenu();

	struct Row
	{
		UINT nMsg;
		WPARAM wParam;
		LPARAM lParam;
		// Compared with the whole of m_last, and also used as the label of the row in failure
		// output.
		const char* pszExpected;
		LRESULT lExpected;
	};
	// Points with negative coordinates show that the sign is kept.
	const LPARAM lpNeg = MAKELPARAM(-5, -7);
	// The packed words are chosen to expose wrong widths and signs. MAKELPARAM(-5, -7) has the low
	// word 65531, which must be read as -5. The thumb position 60000 and the key flags 0xC039,
	// 49209, lie above 32767 and must not turn negative. WM_PARENTNOTIFY passes LPARAM on unsplit:
	// 3 * 65536 + 3 = 196611.
	const Row rows[] = {
		{ WM_CLOSE, 0, 0, "close", 0 },
		{ WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(640, 480), "size 2 640 480", 0 },
		{ WM_SIZING, WMSZ_RIGHT, (LPARAM)&rc, "sizing 2 30", TRUE },
		{ WM_MOVE, 0, lpNeg, "move -5 -7", 0 },
		{ WM_MOVING, WMSZ_LEFT, (LPARAM)&rc, "moving 1 1", TRUE },
		{ WM_TIMER, 77, 0, "timer 77", 0 },
		{ WM_SETCURSOR, (WPARAM)hWnd, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), "setcursor 1 1 512", TRUE },
		{ WM_MOUSEMOVE, MK_LBUTTON, lpNeg, "mousemove 1 -5 -7", 0 },
		{ WM_MOUSELEAVE, 0, 0, "mouseleave", 0 },
		{ WM_MOUSEHOVER, MK_SHIFT, MAKELPARAM(3, 4), "mousehover 4 3 4", 0 },
		{ WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, (WORD)-120), MAKELPARAM(100, 200), "wheel 8 -120 100 200", TRUE },
		{ WM_LBUTTONDOWN, 1, MAKELPARAM(1, 2), "lbuttondown 1 1 2", 0 },
		{ WM_LBUTTONUP, 0, MAKELPARAM(1, 2), "lbuttonup 0 1 2", 0 },
		{ WM_LBUTTONDBLCLK, 1, MAKELPARAM(1, 2), "lbuttondblclk 1 1 2", 0 },
		{ WM_RBUTTONDOWN, 2, MAKELPARAM(3, 4), "rbuttondown 2 3 4", 0 },
		{ WM_RBUTTONUP, 0, MAKELPARAM(3, 4), "rbuttonup 0 3 4", 0 },
		{ WM_RBUTTONDBLCLK, 2, MAKELPARAM(3, 4), "rbuttondblclk 2 3 4", 0 },
		{ WM_MBUTTONDOWN, 16, MAKELPARAM(5, 6), "mbuttondown 16 5 6", 0 },
		{ WM_MBUTTONUP, 0, MAKELPARAM(5, 6), "mbuttonup 0 5 6", 0 },
		{ WM_KEYDOWN, VK_SPACE, MAKELPARAM(3, 0x39), "keydown 32 3 57", 0 },
		{ WM_KEYUP, VK_SPACE, MAKELPARAM(1, 0xC039), "keyup 32 1 49209", 0 },
		{ WM_CHAR, L'中', MAKELPARAM(1, 0), "char 20013 1 0", 0 },
		{ WM_SYSKEYDOWN, VK_MENU, MAKELPARAM(1, 0x2038), "syskeydown 18 1 8248", 0 },
		{ WM_SYSCOMMAND, SC_CLOSE, 9, "syscommand 61536 9", 0 },
		{ WM_KILLFOCUS, 0, 0, "killfocus 1", 0 },
		{ WM_SETFOCUS, 0, 0, "setfocus 1", 0 },
		{ WM_SHOWWINDOW, TRUE, SW_PARENTOPENING, "showwindow 1 3", 0 },
		{ WM_WINDOWPOSCHANGING, 0, (LPARAM)&pos, "poschanging 11", 0 },
		{ WM_WINDOWPOSCHANGED, 0, (LPARAM)&pos, "poschanged 12", 0 },
		{ WM_GETMINMAXINFO, 0, (LPARAM)&mmi, "minmax 800", 0 },
		{ WM_NCHITTEST, 0, lpNeg, "nchittest -5 -7", HTCLIENT },
		{ WM_NCACTIVATE, TRUE, 0, "ncactivate 1", TRUE },
		{ WM_NCLBUTTONDOWN, HTCAPTION, lpNeg, "nclbuttondown 2 -5 -7", 0 },
		{ WM_NCLBUTTONUP, HTCAPTION, MAKELPARAM(1, 1), "nclbuttonup 2 1 1", 0 },
		{ WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(1, 1), "nclbuttondblclk 2 1 1", 0 },
		{ WM_NCRBUTTONDOWN, HTCAPTION, MAKELPARAM(1, 1), "ncrbuttondown 2 1 1", 0 },
		{ WM_NCMOUSEMOVE, HTCAPTION, MAKELPARAM(1, 1), "ncmousemove 2 1 1", 0 },
		{ WM_NCMOUSELEAVE, 0, 0, "ncmouseleave", 0 },
		{ WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 1), 0, "activate 2 1 1", 0 },
		{ WM_ACTIVATEAPP, TRUE, 1234, "activateapp 1 1234", 0 },
		{ WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN), "mouseactivate 1 513", MA_NOACTIVATE },
		{ WM_DRAWITEM, 7, (LPARAM)&dis, "drawitem 7", TRUE },
		{ WM_MEASUREITEM, 8, (LPARAM)&mis, "measureitem 8", TRUE },
		{ WM_COMPAREITEM, 9, (LPARAM)&cis, "compareitem 9", -1 },
		{ WM_DELETEITEM, 10, (LPARAM)&delis, "deleteitem 10", TRUE },
		{ WM_CHARTOITEM, MAKEWPARAM(L'a', 3), 0, "chartoitem 97 3", -2 },
		{ WM_VKEYTOITEM, MAKEWPARAM(VK_DOWN, 4), 0, "vkeytoitem 40 4", -1 },
		{ WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 60000), 0, "hscroll 5 60000 1", 0 },
		{ WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0, "vscroll 1 0 1", 0 },
		{ WM_COPYDATA, (WPARAM)hWnd, (LPARAM)&cds, "copydata 1 5 3", TRUE },
		{ WM_SETTINGCHANGE, SPI_SETWORKAREA, 0, "settingchange 47 1", 0 },
		{ WM_CAPTURECHANGED, 0, 0, "capturechanged 1", 0 },
		{ WM_ENABLE, FALSE, 0, "enable 0", 0 },
		{ WM_GETDLGCODE, 0, 0, "getdlgcode", DLGC_WANTALLKEYS },
		{ WM_INITMENUPOPUP, (WPARAM)hMenu, MAKELPARAM(2, 1), "initmenupopup 1 2 1", 0 },
		{ WM_MENUSELECT, MAKEWPARAM(100, MF_POPUP), 0, "menuselect 100 16 1", 0 },
		{ WM_CONTEXTMENU, (WPARAM)hWnd, MAKELPARAM(-1, -1), "contextmenu 1 -1 -1", 0 },
		{ WM_DROPFILES, 0, 0, "dropfiles 1", 0 },
		{ WM_QUERYENDSESSION, 0, 0, "queryendsession", FALSE },
		{ WM_ENDSESSION, TRUE, 0, "endsession 1", 0 },
		{ WM_SYSCOLORCHANGE, 0, 0, "syscolorchange", 0 },
		{ WM_STYLECHANGED, (WPARAM)GWL_STYLE, (LPARAM)&style, "stylechanged -16 2", 0 },
		{ WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 1024), "displaychange 32 1280 1024", 0 },
		{ WM_PARENTNOTIFY, MAKEWPARAM(WM_LBUTTONDOWN, 0), MAKELPARAM(3, 3), "parentnotify 513 196611", 0 },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.pszExpected);
		wnd.m_last.clear();
		// The window belongs to this thread, so SendMessage runs the handler before it returns and
		// m_last is ready for the next check.
		EXPECT_EQ(row.lExpected, ::SendMessage(hWnd, row.nMsg, row.wParam, row.lParam));
		// One side is a std::string, so this compares the characters and not the pointers.
		EXPECT_EQ(row.pszExpected, wnd.m_last);
	}

	// WM_ERASEBKGND answers what the handler answers.
	wnd.m_lAnswer = FALSE;
	// A real device context is needed for the handler to see a non-null CDC, which the text "erase
	// 1" confirms.
	HDC hDC = ::GetDC(hWnd);
	EXPECT_EQ(FALSE, ::SendMessage(hWnd, WM_ERASEBKGND, (WPARAM)hDC, 0));
	EXPECT_EQ("erase 1", wnd.m_last);
	wnd.m_lAnswer = TRUE;
	// The same message is sent again with only m_lAnswer changed, which shows that the result
	// follows the handler and is not a constant.
	EXPECT_EQ(TRUE, ::SendMessage(hWnd, WM_ERASEBKGND, (WPARAM)hDC, 0));
	::ReleaseDC(hWnd, hDC);

	// The reflected entries answer the reflected messages.
	const Row reflected[] = {
		{ WM_REFLECT_BASE + WM_DRAWITEM, 0, (LPARAM)&dis, "drawitem-reflect", TRUE },
		{ WM_REFLECT_BASE + WM_MEASUREITEM, 0, (LPARAM)&mis, "measureitem-reflect", TRUE },
		{ WM_REFLECT_BASE + WM_COMPAREITEM, 0, (LPARAM)&cis, "compareitem-reflect", 1 },
		{ WM_REFLECT_BASE + WM_DELETEITEM, 0, (LPARAM)&delis, "deleteitem-reflect", TRUE },
		{ WM_REFLECT_BASE + WM_HSCROLL, MAKEWPARAM(SB_PAGEUP, 3), 0, "hscroll-reflect 2 3", 0 },
		{ WM_REFLECT_BASE + WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 4), 0, "vscroll-reflect 3 4", 0 },
	};
	// The reflected messages are sent straight to the window, without a parent passing them on, so
	// only the map entries and their argument unpacking are tested. The void handlers for drawing,
	// measuring and deleting still answer TRUE.
	for (const Row& row : reflected)
	{
		SCOPED_TRACE(row.pszExpected);
		wnd.m_last.clear();
		EXPECT_EQ(row.lExpected, ::SendMessage(hWnd, row.nMsg, row.wParam, row.lParam));
		EXPECT_EQ(row.pszExpected, wnd.m_last);
	}
	::DestroyMenu(hMenu);
	// Destroyed while the object is still a complete CCrackWnd, so the destroy messages reach its
	// own handlers.
	wnd.DestroyWindow();
}

} // namespace
