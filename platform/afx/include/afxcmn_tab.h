// CTabCtrl and CToolTipCtrl. Included by afxcmn.h.
//
// Both are thin wrappers: each member sends the control's message and gives back its answer.
// Creating either makes sure the common control class is registered first.
#pragma once
#include "afxwin.h"
#include <commctrl.h>

class CToolTipCtrl;
class CImageList;

class AFX_API CTabCtrl : public CWnd
{
	DECLARE_DYNAMIC(CTabCtrl)
public:
	CTabCtrl();
	virtual ~CTabCtrl();
	virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
	virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
		UINT nID);

	// Items. The InsertItem forms answer the new item's index, -1 on failure.
	LONG InsertItem(int nItem, TCITEM* pTabCtrlItem);
	LONG InsertItem(int nItem, LPCTSTR lpszItem);
	LONG InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
	LONG InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam);
	LONG InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam,
		DWORD dwState, DWORD dwStateMask);
	BOOL DeleteItem(int nItem);
	BOOL DeleteAllItems();
	int GetItemCount() const;
	// The members named by pTabCtrlItem->mask; for TCIF_TEXT the caller gives the buffer and
	// its size in cchTextMax.
	BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const;
	BOOL SetItem(int nItem, TCITEM* pTabCtrlItem);
	BOOL SetItemExtra(int nBytes);
	// The tab's rectangle in client coordinates.
	BOOL GetItemRect(int nItem, LPRECT lpRect) const;
	DWORD GetItemState(int nItem, DWORD dwMask) const;
	BOOL SetItemState(int nItem, DWORD dwMask, DWORD dwState);
	BOOL HighlightItem(int idItem, BOOL fHighlight = TRUE);
	void DeselectAll(BOOL fExcludeFocus);

	// Selection and focus; SetCurSel answers the previous selection (-1 none) and sends no
	// notification.
	int GetCurSel() const;
	int SetCurSel(int nItem);
	int GetCurFocus() const;
	void SetCurFocus(int nItem);

	// Layout. AdjustRect turns a window rectangle into its display (page) rectangle, or the
	// display rectangle into the window rectangle when bLarger.
	void AdjustRect(BOOL bLarger, LPRECT lpRect);
	// Fixed-width tabs' size; answers the previous size.
	CSize SetItemSize(CSize size);
	void SetPadding(CSize size);
	int SetMinTabWidth(int cx);
	int GetRowCount() const;
	// The index of the tab under the client point in pHitTestInfo->pt, -1 when none.
	int HitTest(TCHITTESTINFO* pHitTestInfo) const;

	// The tabs' image list as its object (the permanent one, else a temporary), NULL for none.
	CImageList* GetImageList() const;
	// Gives the tabs the list (NULL: none) and answers the previous list's object.
	CImageList* SetImageList(CImageList* pImageList);
	void RemoveImage(int nImage);

	HWND GetToolTips() const;
	void SetToolTips(CToolTipCtrl* pWndTip);
	DWORD GetExtendedStyle() const;
	DWORD SetExtendedStyle(DWORD dwNewStyle, DWORD dwExMask = 0);

	// Tabs of the TCS_OWNERDRAWFIXED style, drawn through the parent's WM_DRAWITEM; the
	// default draws nothing.
	virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
	virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
};

// A tool tip window. A tool is a window (nIDTool 0: the tool is the whole window, found by its
// handle under its parent) or a rectangle of a window with an id of its own (nIDTool not 0;
// without a rectangle the window's client rectangle).
class AFX_API CToolTipCtrl : public CWnd
{
	DECLARE_DYNAMIC(CToolTipCtrl)
public:
	CToolTipCtrl();
	virtual ~CToolTipCtrl();
	// A pop-up owned by the parent window.
	virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
	virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwStyle = 0, DWORD dwStyleEx = 0);

	// The text is copied by the control; LPSTR_TEXTCALLBACK asks the tool's window for it.
	BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = NULL,
		UINT_PTR nIDTool = 0);
	// The text is the string resource, loaded from the module that holds it.
	BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = NULL, UINT_PTR nIDTool = 0);
	void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
	int GetToolCount() const;
	BOOL GetToolInfo(LPTOOLINFO lpToolInfo, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
	void SetToolInfo(LPTOOLINFO lpToolInfo);
	void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
	// The tool's text; empty for an unknown tool.
	void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
	void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
	void UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool = 0);
	// The tool under the point of pWnd's client area: TRUE and its data in lpToolInfo.
	BOOL HitTest(CWnd* pWnd, CPoint pt, LPTOOLINFO lpToolInfo) const;

	// Mouse messages of the tools' windows, passed on so that the tip shows and hides.
	void RelayEvent(LPMSG lpMsg);
	void Activate(BOOL bActivate);
	// All three delays from one value (TTDT_AUTOMATIC), or one of them, in milliseconds.
	void SetDelayTime(UINT nDelay);
	void SetDelayTime(DWORD dwDuration, int iTime);
	int GetDelayTime(DWORD dwDuration) const;
	// Answers the previous width (-1: no limit).
	int SetMaxTipWidth(int iWidth);
	int GetMaxTipWidth() const;
	void SetTipBkColor(COLORREF clr);
	COLORREF GetTipBkColor() const;
	void SetTipTextColor(COLORREF clr);
	COLORREF GetTipTextColor() const;
	// Hides the tip at once.
	void Pop();
	void Update();

protected:
	// The TOOLINFO that names the tool (window and id) in the form the control keeps it.
	static void FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool);
};
