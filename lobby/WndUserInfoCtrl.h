// CWndUserInfoCtrl: the strip of the main frame above the game list that shows the signed-in
// player: face, nick name, game id with a button that copies it to the clipboard, the logon
// time, and three image buttons (the account service centre, settings, and a popup with the big
// face and the personal signature). It follows the platform events of logon, logout and own
// data changes. CDlgUserInfoExpand is that popup; it hides itself when it loses activation.
#pragma once
#include "stdafx.h"
#include <afxcmn.h>
#include <SkinButton.h>

// Control ids of the panel's children.
#define IDC_USER_INFO_SERVICE   100     // account service centre
#define IDC_USER_INFO_SET       101     // settings (no action)
#define IDC_USER_INFO_EXPAND    102     // the popup
#define IDC_USER_INFO_OTHER     103     // handled, no action
#define IDC_USER_INFO_COPY_ID   105     // owner-drawn "复制ID"

// The background bitmaps, the button strips and the popup's background.
#define IDB_USER_INFO_LEFT      170
#define IDB_USER_INFO_MIDDLE    171
#define IDB_USER_INFO_RIGHT     172
#define IDB_USER_INFO_BUTTON    285
#define IDB_USER_INFO_EXPAND_BT 446
#define IDB_USER_INFO_POPUP     460

// The popup's template and its buttons.
#define IDD_USER_INFO_EXPAND    3019
#define IDC_USER_INFO_MODIFY    1094    // "修改资料"
#define IDC_USER_INFO_SCORE     1295    // "查看积分", disabled

// Timer 1 puts "复制ID" back on the ID button after a copy.
#define IDI_USER_INFO_COPY      1
#define USER_INFO_COPY_ELAPSE   1600

// The ID button's colours.
#define USER_INFO_ID_BACK        RGB(0xEA, 0xF6, 0xFC)
#define USER_INFO_ID_BACK_DOWN   RGB(0xC9, 0xE1, 0xEE)
#define USER_INFO_ID_BORDER      RGB(0x97, 0xBE, 0xD2)
#define USER_INFO_ID_TEXT        RGB(0x25, 0x5B, 0x7C)

// Local date and time fields of a logon time; a field that cannot be had is -1 (year, hour,
// minute, second) or 0 (month, day).
struct tagLogonClock
{
	INT nYear, nMonth, nDay, nHour, nMinute, nSecond;
};
tagLogonClock LogonClockOf(__int64 llTime);
// "登录时间：YYYY年MM月DD日 hh:mm:ss" of the fields.
CString FormatLogonTime(const tagLogonClock& Clock);
// The game id as decimal text onto the clipboard as CF_UNICODETEXT, the window as its owner;
// false when any step fails (the memory is freed then).
bool CopyGameIDToClipboard(HWND hOwner, DWORD dwGameID);

class CDlgUserInfoExpand : public CDialog
{
public:
	CDlgUserInfoExpand();
	virtual ~CDlgUserInfoExpand();

	virtual BOOL OnInitDialog();
	virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

protected:
	virtual VOID OnOK() {}
	virtual VOID OnCancel() { ShowWindow(SW_HIDE); }
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
	DECLARE_MESSAGE_MAP()

	CSkinButton m_btModify;
	CSkinButton m_btScore;
};

class CWndUserInfoCtrl : public CWnd
{
public:
	CWndUserInfoCtrl();
	virtual ~CWndUserInfoCtrl();

	// The frame's call: a child window of the size given (the height becomes the background's).
	BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
		CWnd* pParentWnd, UINT nID);

	virtual BOOL PreTranslateMessage(MSG* pMsg);

	// Read by the tests.
	__int64 GetLogonTime() const { return m_llLogonTime; }
	CDlgUserInfoExpand* GetUserInfoExpand() const { return m_pDlgUserInfoExpand; }
	CToolTipCtrl& GetToolTipCtrl() { return m_ToolTipCtrl; }

protected:
	// The message box of the copy, and the account service centre; tests answer them.
	virtual INT ShowPanelMessage(LPCTSTR pszText, UINT uType, UINT nElapse);
	virtual VOID RunServiceDialog();

	VOID RectifyControl(INT nWidth, INT nHeight);
	VOID DrawPanel(CDC* pDC, INT nWidth, INT nHeight);
	VOID SetCopyText(LPCTSTR pszText);
	VOID ShowExpand();

	virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
	afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
	afx_msg void OnSize(UINT nType, int cx, int cy);
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
	afx_msg void OnTimer(UINT_PTR nIDEvent);
	afx_msg LRESULT OnMessagePlatformEvent(WPARAM wParam, LPARAM lParam);
	DECLARE_MESSAGE_MAP()

	__int64 m_llLogonTime;                  // seconds since 1970 UTC, 0 before the first logon
	CSkinButton m_btUserInfo1;              // 100
	CSkinButton m_btUserInfo2;              // 101
	CSkinButton m_btUserInfo3;              // 102
	CButton m_btCopyID;                     // 105
	CToolTipCtrl m_ToolTipCtrl;
	CDlgUserInfoExpand* m_pDlgUserInfoExpand;

private:
	CWndUserInfoCtrl(const CWndUserInfoCtrl&) = delete;
	CWndUserInfoCtrl& operator=(const CWndUserInfoCtrl&) = delete;
};
