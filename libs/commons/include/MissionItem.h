// The jobs on a lobby-server connection ("missions") and the events they get from it.
//
// A mission class derives from its window or dialog class and from CMissionItem, registers
// with a CMissionManager once (InsertMissionItem), asks for the connection when it has work
// (AvtiveMissionItem), sends its request from OnEventMissionLink(0), picks its own main and
// sub commands out of OnEventMissionRead, and gives the connection up with
// ConcludeMissionItem. A failed link and a shut find the mission inactive already.
#pragma once
#include "CommonsDefs.h"
#include <TCPSocket.h>

class CMissionManager;

// The events of the connection, in this slot order; the results are not used.
struct IMissionSocketSink
{
	// The attempt ended: 0 connected, else the Winsock error code that ended it.
	virtual bool OnEventMissionLink(INT nErrorCode) = 0;
	// The connection ended; the socket component's reason byte (1: nothing to report).
	virtual bool OnEventMissionShut(BYTE cbShutReason) = 0;
	// One packet; the data are valid during the call only.
	virtual bool OnEventMissionRead(TCP_Command Command, VOID* pData, WORD wDataSize) = 0;
};

class COMMONS_CLASS CMissionItem : public IMissionSocketSink
{
	friend class CMissionManager;

public:
	// Inactive, with no manager.
	CMissionItem();
	// Leaves its manager when it still has one, so that no manager keeps a dead mission.
	virtual ~CMissionItem();

	// Whether the mission wants the connection now.
	bool GetActiveStatus() const { return m_bActiveStatus; }
	// The manager it is registered with, NULL when none.
	CMissionManager* GetMissionManager() const { return m_pMissionManager; }

private:
	CMissionItem(const CMissionItem&) = delete;
	CMissionItem& operator=(const CMissionItem&) = delete;

	bool m_bActiveStatus;
	CMissionManager* m_pMissionManager;
};
