// Stand-ins for the room view and the private chat window with the operations the main frame
// calls. A room is a child window of the frame that deletes itself when its window goes; what
// it would learn from its room server (type, status, whether the player is playing) is set
// directly. The real classes replace this file.
#pragma once
#include <afxwin.h>
#include <GameListRecords.h>
#include <string>
#include <vector>

class CGameServerItem;

class IProcessManagerSink
{
public:
	virtual bool OnGameProcessClose(DWORD dwExitCode) = 0;
};

class CServerViewItem : public CWnd, public IProcessManagerSink
{
public:
	CServerViewItem();
	virtual ~CServerViewItem();

	// The room's window, a child of the parent (the real room makes it from its template).
	BOOL Create(UINT nIDTemplate, CWnd* pParentWnd);
	// Keeps the server's records and the enter pair; throws a wide text as the real room does
	// when it cannot start (server id 0, or the text set in s_pszStartFailure).
	VOID InitServerViewItem(CGameServerItem* pGameServerItem, WORD wRoomEnterWord, DWORD dwRoomEnterValue);

	WORD GetServerID() const { return m_GameServer.wServerID; }
	WORD GetKindID() const { return m_GameKind.wKindID; }
	LPCTSTR GetKindName() const { return m_GameKind.szKindName; }
	LPCTSTR GetServerName() const { return m_GameServer.szServerName; }
	WORD GetServerType() const { return m_wServerType; }
	BYTE GetServiceStatus() const { return m_cbServiceStatus; }
	bool IsPlayingMySelf() const { return m_bPlaying; }
	bool SendInsureRequest(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize);
	virtual bool OnGameProcessClose(DWORD dwExitCode);

	// What the room server would have told the room.
	WORD m_wServerType;
	BYTE m_cbServiceStatus;
	bool m_bPlaying;
	// What the frame asked of the room.
	WORD m_wRoomEnterWord;
	DWORD m_dwRoomEnterValue;
	struct Request { WORD wMain; WORD wSub; std::vector<BYTE> Data; };
	std::vector<Request> m_Requests;
	int m_nProcessCloses;

	// The text the next InitServerViewItem throws (NULL: it starts).
	static LPCWSTR s_pszStartFailure;
	// Rooms alive now (a room deletes itself with its window).
	static int s_nLiveRooms;

protected:
	virtual void PostNcDestroy();
	// The room's close command (its tab's double click): the frame closes the room.
	virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	DECLARE_MESSAGE_MAP()

	tagGameKind m_GameKind;
	tagGameServer m_GameServer;
};

// The private chat window: a top-level window the frame restores and brings forward.
class CDlgWhisper : public CWnd
{
public:
	CDlgWhisper() {}
	virtual ~CDlgWhisper() {}
	BOOL CreateWhisper(LPCTSTR pszTitle);
};
