// CWndViewItemCtrl: the row of tabs at the top of the main frame's view area. Every tab holds a
// view window, a title and an image of the game tree's image list; the strip shows the active
// tab's view in the view area the frame gives it, hides the others, and tells its owner which
// view became active. Tab 0 is the plaza view; a double click on any other tab sends that
// view its close command.
#pragma once
#include <afxwin.h>
#include <afxcmn.h>
#include <SkinRenderManager.h>
#include <QXArray.h>

#define INVALID_VIEW_INDEX   0xFFFF
#define IDM_CLOSE_VIEW_ITEM  32794      // the command a double click posts to a room's view
#define IDB_VIEW_ITEM_TABS   187
#define IDC_VIEW_ITEM_HAND   130

struct tagViewItemInfo
{
	CWnd* pItemView;
	WCHAR szItemTitle[32];
	WORD wImageIndex;
};

class IViewItemEvent
{
public:
	virtual VOID OnViewItemEvent(WORD wItemIndex, CWnd* pItemView) = 0;
};

class CWndViewItemCtrl : public CWnd
{
public:
	CWndViewItemCtrl();
	virtual ~CWndViewItemCtrl();
	static CWndViewItemCtrl* GetInstance() { return m_pWndViewItemCtrl; }

	// The strip's window, of a class that reports double clicks.
	BOOL CreateStrip(DWORD dwStyle, CWnd* pParentWnd, UINT nID);

	VOID SetViewItemEvent(IViewItemEvent* pIViewItemEvent) { m_pIViewItemEvent = pIViewItemEvent; }
	VOID SetImageList(CImageList* pImageList) { m_pImageList = pImageList; }

	bool InsertViewItem(CWnd* pItemView, LPCTSTR pszTitle, WORD wImageIndex);
	bool DeleteViewItem(CWnd* pItemView);
	bool ActiveViewItem(CWnd* pItemView);
	VOID SetViewItemRect(INT nXPos, INT nYPos, INT nWidth, INT nHeight);
	VOID GetViewItemSize(CSize& ResultSize);
	VOID DrawActiveMark(CWnd* pItemView, CDC* pDC);

	WORD GetActiveItem() const { return m_wActiveItem; }
	INT_PTR GetItemCount() const { return m_ViewItemArray.GetCount(); }
	CWnd* GetItemView(INT_PTR nIndex) const;
	INT GetTabWidth() const { return m_nTabWidth; }
	INT GetTabHeight() const { return m_nTabHeight; }
	const CRect& GetViewItemRect() const { return m_rcViewItem; }
	COLORHSB GetTabColor() const { return m_TabColor; }

protected:
	INT FindViewItem(CWnd* pItemView) const;
	VOID ResizeStrip();

	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg void OnMouseMove(UINT nFlags, CPoint point);
	afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
	afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
	afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
	afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
	afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
	DECLARE_MESSAGE_MAP()

	BOOL m_bMouseTracking;
	WORD m_wPressedItem;
	WORD m_wHoverItem;
	WORD m_wActiveItem;
	CImageList* m_pImageList;
	COLORHSB m_TabColor;
	INT m_nTabWidth;
	INT m_nTabHeight;
	CRect m_rcViewItem;
	IViewItemEvent* m_pIViewItemEvent;
	CQXArray<tagViewItemInfo*> m_ViewItemArray;

	static CWndViewItemCtrl* m_pWndViewItemCtrl;
};
