// CMissionList: the lobby's game-list job on the shared lobby-server connection. It reads every
// message of main command 2 into the game-list store (whichever mission holds the connection:
// the list after a logon comes on the logon connection), and asks the server for two things
// the game tree wants: the rooms of a kind the player expands, and the online counts of all
// held servers. It takes the connection only while it has work, gives it up as soon as its
// answers are in, and retries after ten minutes when the connection fails or drops with work
// outstanding.
//
// The main frame holds the mission as a member, inserts it into its CMissionManager once and
// gives it the receiver of the room-enter pair (SetRoomEnterParamSink); the tree reaches it
// through GetInstance. UI thread only; no locks.
#pragma once
#include <winsock2.h>
#include <afxwin.h>
#include <afxtempl.h>
#include <MissionItem.h>
#include "ServerListData.h"

// Where the pair of a room-enter message goes: the main frame, which hands it to every room it
// opens later.
class IRoomEnterParamSink
{
public:
	virtual ~IRoomEnterParamSink() {}
	virtual VOID SetRoomEnterParam(WORD wRoomEnterWord, DWORD dwRoomEnterValue) = 0;
};

class CMissionList : public CWnd, public CMissionItem
{
public:
	// The hidden window's control id and its retry timer.
	static const UINT IDC_RETRY_WINDOW = 100;
	static const UINT_PTR IDT_RETRY = 100;
	static const UINT RETRY_ELAPSE = 600000;

	CMissionList();
	virtual ~CMissionList();

	// The first mission constructed (NULL once it is gone).
	static CMissionList* GetInstance() { return m_pMissionList; }

	// The store the messages go to; NULL (the default) stands for CServerListData::GetInstance.
	VOID SetServerListData(CServerListData* pServerListData) { m_pServerListData = pServerListData; }
	// The receiver of the room-enter pair; without one that message is refused.
	VOID SetRoomEnterParamSink(IRoomEnterParamSink* pSink) { m_pRoomEnterParamSink = pSink; }

	// Asks for the online counts of all held servers; nothing while such a request waits to go.
	VOID UpdateOnLineInfo();
	// Asks for the content (nodes, pages, servers) of one kind.
	VOID UpdateServerInfo(WORD wKindID);

	// What waits: the online request, kinds to ask for, kinds asked for and not finished, and
	// whether the ten-minute retry is running.
	bool IsOnLineUpdateAsked() const { return m_bUpdateOnLine; }
	INT_PTR GetKindsToRequestCount() const { return m_KindIDReady.GetCount(); }
	INT_PTR GetKindsRequestedCount() const { return m_KindIDPending.GetCount(); }
	bool IsRetryPending() const { return GetSafeHwnd() != NULL; }

	// IMissionSocketSink.
	bool OnEventMissionLink(INT nErrorCode) override;
	bool OnEventMissionShut(BYTE cbShutReason) override;
	bool OnEventMissionRead(TCP_Command Command, VOID* pData, WORD wDataSize) override;

protected:
	// The connection through the mission manager; a test replaces these with a recorder.
	// Activation: back to the server the connection last used, then active.
	virtual bool ActivateMission();
	virtual VOID ConcludeMission();
	virtual bool SendRequest(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize);
	// The hidden window with timer IDT_RETRY (RETRY_ELAPSE ms), made when needed.
	virtual VOID StartRetryTimer();
	// Destroys the hidden window, which ends the timer.
	VOID StopRetryTimer();

	CServerListData* GetServerListData() const;
	VOID ConcludeWhenDone();

	afx_msg void OnTimer(UINT_PTR nIDEvent);
	DECLARE_MESSAGE_MAP()

private:
	CMissionList(const CMissionList&) = delete;
	CMissionList& operator=(const CMissionList&) = delete;

	bool ReadListMessage(WORD wSubCmdID, const BYTE* pcbData, WORD wDataSize);

	bool m_bUpdateOnLine;                                   // online counts asked, not yet sent
	CMap<CGameListKey, CGameListKey, WORD, WORD> m_KindIDReady;      // kinds to ask for
	CMap<CGameListKey, CGameListKey, WORD, WORD> m_KindIDPending;    // asked for, not finished
	CServerListData* m_pServerListData;
	IRoomEnterParamSink* m_pRoomEnterParamSink;

	static CMissionList* m_pMissionList;
};
