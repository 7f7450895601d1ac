// CPlatformFrame: the lobby's one top-level window. It draws its own skinned border with the
// logo and places its own title buttons, six navigation buttons, the banner pane, the own-user
// panel, the game tree, a splitter carrying the button that hides or shows the game list, and
// the tab strip that switches between the plaza view and the open rooms. It owns the game-list
// store, the tray icon, the bank window and the lists of open rooms and of hidden whisper
// windows with unread messages, and answers platform events, two hot keys and the tray icon.
// The window is never zoomed by the system: "maximised" is the frame's own state, the work
// area grown by 2 pixels on every side.
#pragma once
#include <winsock2.h>
#include <afxwin.h>
#include <afxcmn.h>
#include <SkinButton.h>
#include <SkinSplitter.h>
#include <EncircleFrame.h>
#include <SystemTrayIcon.h>
#include <QXArray.h>
#include "PlatformFrameDefs.h"
#include "PlatformEvent.h"
#include "GlobalUnits.h"
#include "PlatformPublicize.h"
#include "ViewTabStrip.h"
#include "PlazaViewItem.h"
#include "DlgVeneer.h"
#include "DlgEnquire.h"
#include "DlgSafeTip.h"
#include "MissionLogon.h"
#include <MissionManager.h>
#include <DlgInsureMain.h>
#include <DlgInsurePlaza.h>
#include "placeholders/GameListPlaceholder.h"
#include "placeholders/RoomPlaceholder.h"
#include "placeholders/ShellPlaceholder.h"

typedef LONGLONG SCORE;

// The window frame: its top-left piece carries the platform logo.
class CFrameEncircle : public CEncircleBMP
{
protected:
	virtual bool PreDrawEncircleImage(tagEncircleBMP& EncircleImage);
};

// The game list's frame: its three top pieces carry pictures of their own.
class CListEncircle : public CEncircleBMP
{
protected:
	virtual bool PreDrawEncircleImage(tagEncircleBMP& EncircleImage);
};

class CPlatformFrame;

// What the global units' updates need of the frame: its game list, its rooms, its message box
// and the client download window.
class CFrameUnitsHost : public IGlobalUnitsHost
{
public:
	explicit CFrameUnitsHost(CPlatformFrame* pFrame) : m_pFrame(pFrame) {}
	virtual bool GetKindProcessName(WORD wKindID, LPWSTR pszProcessName, UINT cchProcessName);
	virtual VOID RefreshKindVersion(LPCWSTR pszProcessName);
	virtual DWORD GetKindInstalledVersion(WORD wKindID);
	virtual bool EnterServer(WORD wServerID);
	virtual int ShowMessage(LPCWSTR pszText, UINT uType, UINT nElapse);
	virtual bool DownLoadClient(LPCWSTR pszName, WORD wKindID, WORD wServerID);
	virtual VOID CloseMainFrame();
protected:
	CPlatformFrame* m_pFrame;
	CDlgDownLoad m_DlgDownLoad;
};

class CPlatformFrame : public CFrameWnd, public ISplitterEvent, public IViewItemEvent,
	public IInsureCounterSink
{
public:
	CPlatformFrame();
	virtual ~CPlatformFrame();
	static CPlatformFrame* GetInstance() { return m_pPlatformFrame; }

	// The web server's base address and the pay page (settings of the lobby: "Option\Web",
	// values "WebServer" and "PayPage"; an address that is no http or https one is not used).
	static CString GetPlatformLink();
	static CString GetPayLink();

	// Creates the hidden frame under the window class the second instance looks for.
	BOOL CreatePlatformFrame();

	// Game list and window size.
	bool ControlServerList(BYTE cbMode);       // 0 hide, 1 show, 2 toggle
	bool MaxSizeWindow();
	bool RestoreWindow();
	bool IsMaxSized() const { return m_bMaxShow; }
	bool IsGameListHidden() const { return m_bHideGameList; }

	// Rooms.
	CServerViewItem* EnterServer(CGameServerItem* pGameServerItem);
	bool ActiveServerViewItem(CServerViewItem* pServerViewItem);
	bool DeleteServerViewItem(CServerViewItem* pServerViewItem);
	VOID SetRecentGame(WORD wKindID);
	bool DeleteServerItem(WORD wKindID, WORD wServerID);
	VOID SetRoomEnterParam(WORD wRoomEnterWord, DWORD dwRoomEnterValue);
	VOID UpdateOnlineCount();
	VOID UpdateInsureScore(WORD wServerID, SCORE lScore);
	bool WebBrowse(LPCTSTR pszUrl, bool bHideList);

	// Whispers.
	bool InsertWhisperItem(CDlgWhisper* pDlgWhisper);
	bool DeleteWhisperItem(CDlgWhisper* pDlgWhisper);
	bool ShowWhisperItem();

	// The bank through a room.
	virtual bool PerformInsureRequest(WORD wSubCmdID, VOID* pData, WORD wDataSize, WORD wServerID);
	virtual bool OnInsureMessage(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize);
	virtual VOID FillGameKindCombo(CComboBox* pComboBox);

	virtual VOID OnSplitterEvent(UINT uControlID, INT nXPos, INT nYPos);
	virtual VOID OnViewItemEvent(WORD wItemIndex, CWnd* pItemView);

	// Read by the lobby and its tests.
	CServerListData& GetServerListData() { return m_ServerListData; }
	CServerListView& GetServerListView() { return m_ServerListView; }
	CWndViewItemCtrl& GetViewItemCtrl() { return m_WndViewItemCtrl; }
	CPlazaViewItem& GetPlazaViewItem() { return m_PlazaViewItem; }
	CMissionLogon& GetMissionLogon() { return m_MissionLogon; }
	CMissionManager& GetMissionManager() { return m_MissionManager; }
	CServerViewItem* GetServerViewEnter() const { return m_pServerViewEnter; }
	INT_PTR GetServerViewCount() const { return m_ServerViewItemArray.GetCount(); }
	CServerViewItem* GetServerViewItem(INT_PTR nIndex) const { return m_ServerViewItemArray[nIndex]; }
	INT_PTR GetWhisperCount() const { return m_WhisperItemArray.GetCount(); }
	CDlgInsurePlaza* GetDlgInsurePlaza() const { return m_pDlgInsurePlaza; }
	CSystemTrayIcon& GetTrayIcon() { return m_SystemTrayIcon; }
	const CRect& GetNormalRect() const { return m_rcNormalSize; }
	DWORD GetOnlineCount() const { return m_dwAllOnLineCount; }
	CDlgVeneer& GetDlgVeneer() { return m_DlgVeneer; }

	virtual BOOL PreTranslateMessage(MSG* pMsg);

	// Every message box of the frame goes through here.
	virtual INT ShowFrameMessage(LPCTSTR pszCaption, LPCTSTR pszString, UINT uType, UINT nElapse);
	// The frame's modal dialogs and its bank window go through these: the close enquiry (its
	// answer), the security tip after a logon (its answer) and the bank window's calls.
	virtual INT_PTR RunEnquireDialog(int nActiveViewItem);
	virtual INT_PTR RunSafeTipDialog();
	virtual VOID ShowInsureWindow(CDlgInsurePlaza* pDlgInsurePlaza);
	virtual bool PassInsureMessage(CDlgInsurePlaza* pDlgInsurePlaza, WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize);
	virtual VOID PassInsureScore(CDlgInsurePlaza* pDlgInsurePlaza, WORD wServerID, SCORE lScore);

protected:
	friend class CFrameUnitsHost;
	VOID RectifyControl(INT nWidth, INT nHeight);
	VOID RectifyClient();
	VOID SwitchAccounts();
	VOID ShowFrameMenu();
	VOID StopTrayFlash();
	bool IsUserSignedIn() const;
	// The logon mission: shows its dialog; whether a logon is under way.
	virtual VOID ShowLogonMission();
	virtual bool IsLogonMissionActive() const;

	virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
	virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
	virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

	afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
	afx_msg void OnDestroy();
	afx_msg void OnSize(UINT nType, int cx, int cy);
	afx_msg void OnClose();
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
	afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
	afx_msg LRESULT OnNcHitTest(CPoint point);
	afx_msg void OnTimer(UINT_PTR nIDEvent);
	afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
	afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
	afx_msg LRESULT OnMessageHotKey(WPARAM wParam, LPARAM lParam);
	afx_msg LRESULT OnMessageTrayIcon(WPARAM wParam, LPARAM lParam);
	afx_msg LRESULT OnMessagePlatformEvent(WPARAM wParam, LPARAM lParam);
	afx_msg LRESULT OnMessageInsureScore(WPARAM wParam, LPARAM lParam);
	DECLARE_MESSAGE_MAP()

protected:
	bool m_bMaxShow;
	bool m_bRectify;                      // the splitter has a place of its own
	CRect m_rcNormalSize;
	DWORD m_dwAllOnLineCount;
	BYTE m_cbFlashPhase;
	bool m_bHideGameList;

	CSkinButton m_btMin;
	CSkinButton m_btMax;
	CSkinButton m_btSkin;
	CSkinButton m_btClose;
	CSkinButton m_btGameList;
	CSkinButton m_btNavigation[6];

	CPlazaViewItem m_PlazaViewItem;
	CWndViewItemCtrl m_WndViewItemCtrl;
	CWndUserInfoCtrl m_WndUserInfoCtrl;
	CDlgInsurePlaza* m_pDlgInsurePlaza;
	CServerListView m_ServerListView;
	CServerListData m_ServerListData;
	CToolTipCtrl m_ToolTipCtrl;
	CSkinSplitter m_SkinSplitter;
	CDlgVeneer m_DlgVeneer;
	CSystemTrayIcon m_SystemTrayIcon;
	CPlatformPublicize m_PlatformPublicize;
	CMissionList m_MissionList;
	// The lobby-server connection and the logon job on it (the manager outlives the job).
	CMissionManager m_MissionManager;
	CMissionLogon m_MissionLogon;
	CFrameUnitsHost m_UnitsHost;

	CQXArray<CDlgWhisper*> m_WhisperItemArray;
	CServerViewItem* m_pServerViewEnter;
	CQXArray<CServerViewItem*> m_ServerViewItemArray;

	CEncircleBMP m_ItemEncircle;          // round the view area
	CListEncircle m_ListEncircle;         // round the game list
	CFrameEncircle m_FrameEncircle;       // round the whole window

	WORD m_wRoomEnterWord;
	DWORD m_dwRoomEnterValue;

	static CPlatformFrame* m_pPlatformFrame;
};
