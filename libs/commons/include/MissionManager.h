// CMissionManager: owns one lobby-server connection and the list of missions that share it.
//
// It opens the connection when a mission becomes active, tells the active missions when the
// connection is made or lost, offers every packet to every mission, and closes the connection
// when the last active mission concludes: at once, or after the close delay of the lobby
// options (timer 100 of a hidden window that exists only while the close is pending).
//
// Missions may insert, activate, conclude and delete missions (themselves included) and even
// destroy the manager from inside an event: every event goes to the missions as they were
// when it arrived, each one only while it is still registered (and, for link and shut, still
// active), and nothing is touched after the manager is gone.
#pragma once
#include "CommonsDefs.h"
#include "MissionItem.h"
#include "MissionSocket.h"
#include <QXArray.h>

class COMMONS_CLASS CMissionManager : public CWnd, public IMissionSocketSink
{
public:
	CMissionManager();
	virtual ~CMissionManager();

	// Registers the mission once (a mission of another manager leaves that one first), inactive.
	bool InsertMissionItem(CMissionItem* pMissionItem);
	// Concludes an active mission with the deferred close, then removes it; false when it is not
	// registered here.
	bool DeleteMissionItem(CMissionItem* pMissionItem);
	// Makes the mission active and gets the connection for it: connects when idle (from the
	// start, or with the next server when bContinue), tells it OnEventMissionLink(0) at once
	// when connected, lets it wait for the attempt under way otherwise. False when the mission
	// is not this manager's or no attempt could be started (the mission is inactive then).
	bool AvtiveMissionItem(CMissionItem* pMissionItem, bool bContinue);
	// Makes the mission inactive and closes the connection when no mission is active any more;
	// false in every case.
	bool ConcludeMissionItem(CMissionItem* pMissionItem, bool bDeferred);

	VOID SetCustomServer(LPCWSTR pszCustomServer) { m_MissionSocket.SetCustomServer(pszCustomServer); }
	LPCWSTR GetCurrentServer() const { return m_MissionSocket.GetCurrentServer(); }
	// One packet on the connection; false when it did not go out (not connected, refused).
	bool SendData(WORD wMainCmdID, WORD wSubCmdID);
	bool SendData(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize);

	// The connection's status (SOCKET_STATUS_*), 0 before the first attempt.
	BYTE GetSocketStatus() { return m_MissionSocket.GetSocketStatus(); }

	// IMissionSocketSink: the connection's events, handed on to the missions.
	bool OnEventMissionLink(INT nErrorCode) override;
	bool OnEventMissionShut(BYTE cbShutReason) override;
	bool OnEventMissionRead(TCP_Command Command, VOID* pData, WORD wDataSize) override;

	// The hidden window's control id and its timer.
	static const UINT IDC_CLOSE_WINDOW = 100;
	static const UINT_PTR IDT_DELAY_CLOSE = 100;

protected:
	afx_msg void OnTimer(UINT_PTR nIDEvent);
	DECLARE_MESSAGE_MAP()

private:
	CMissionManager(const CMissionManager&) = delete;
	CMissionManager& operator=(const CMissionManager&) = delete;

	// One dispatch under way; the destructor marks every one so that none goes on.
	struct DispatchFrame
	{
		bool bDestroyed;
		DispatchFrame* pOuter;
	};

	INT_PTR FindMissionItem(const CMissionItem* pMissionItem) const;
	bool IsAnyMissionActive() const;
	void CancelDelayedClose();
	// Link and shut go to the missions active when the event came that are active still.
	void DispatchToActive(bool bShut, INT nCode);

	CMissionSocket m_MissionSocket;
	CQXArray<CMissionItem*> m_MissionItemArray;
	DispatchFrame* m_pDispatchFrame;
};
