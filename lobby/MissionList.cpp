/*
 * Asks the lobby server for room lists and online counts and puts the answers into the game-list
 * store. A wish is first noted, in m_bUpdateOnLine or m_KindIDReady, and then the connection is
 * sought. OnEventMissionLink sends what is noted and moves the kinds to m_KindIDPending, from
 * which the finish messages remove them. If the link shuts earlier, the kinds left there go back
 * to m_KindIDReady and the retry timer starts, so a wish outlives a lost connection.
 */
#include "MissionList.h"
#include <MissionManager.h>
#include <string.h>

CMissionList* CMissionList::m_pMissionList = NULL;

BEGIN_MESSAGE_MAP(CMissionList, CWnd)
	ON_WM_TIMER()
END_MESSAGE_MAP()

CMissionList::CMissionList()
	: m_bUpdateOnLine(false), m_KindIDReady(10), m_KindIDPending(10), m_pServerListData(NULL),
	  m_pRoomEnterParamSink(NULL)
{
	// MFC allows the table size to be set only while a map is empty, so this comes before any use.
	m_KindIDReady.InitHashTable(17);
	m_KindIDPending.InitHashTable(17);
	if (m_pMissionList == NULL) m_pMissionList = this;
}

CMissionList::~CMissionList()
{
	if (GetSafeHwnd() != NULL) DestroyWindow();
	m_KindIDReady.RemoveAll();
	m_KindIDPending.RemoveAll();
	// Only the instance that registered itself clears the pointer; a second mission leaves the
	// first one registered.
	if (m_pMissionList == this) m_pMissionList = NULL;
}

CServerListData* CMissionList::GetServerListData() const
{
	// Looked up at each call, so a store that is made after this mission is still found.
	return m_pServerListData != NULL ? m_pServerListData : CServerListData::GetInstance();
}

// ---------------------------------------------------------------------------------------------
// The connection.

bool CMissionList::ActivateMission()
{
	CMissionManager* pManager = GetMissionManager();
	if (pManager == NULL) return false;
	LPCWSTR pszCurrent = pManager->GetCurrentServer();
	if (pszCurrent != NULL && pszCurrent[0] != 0)
	{
		// The name is the connection's own text: hand the manager a copy of it.
		WCHAR szServer[LEN_LOBBY_SERVER] = L"";
		// The buffer starts as zeros and the copy stops one place short, so a long name is cut but
		// still terminated.
		wcsncpy(szServer, pszCurrent, _countof(szServer) - 1);
		pManager->SetCustomServer(szServer);
	}
	return pManager->AvtiveMissionItem(this, false);
}

VOID CMissionList::ConcludeMission()
{
	CMissionManager* pManager = GetMissionManager();
	if (pManager != NULL) pManager->ConcludeMissionItem(this, false);
}

bool CMissionList::SendRequest(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize)
{
	CMissionManager* pManager = GetMissionManager();
	return pManager != NULL && pManager->SendData(wMainCmdID, wSubCmdID, pData, wDataSize);
}

// The window exists only while a retry is due, and IsRetryPending relies on that. Starting again
// while it runs sets the same timer id anew, so the ten minutes begin again.
VOID CMissionList::StartRetryTimer()
{
	if (GetSafeHwnd() == NULL)
	{
		CRect rcCreate(0, 0, 0, 0);
		Create(NULL, NULL, WS_CHILD, rcCreate, GetDesktopWindow(), IDC_RETRY_WINDOW);
	}
	if (GetSafeHwnd() != NULL) SetTimer(IDT_RETRY, RETRY_ELAPSE, NULL);
}

VOID CMissionList::StopRetryTimer()
{
	if (GetSafeHwnd() != NULL) DestroyWindow();
}

void CMissionList::OnTimer(UINT_PTR nIDEvent)
{
	if (nIDEvent != IDT_RETRY)
	{
		CWnd::OnTimer(nIDEvent);
		return;
	}
	// The window goes first, which makes the timer fire once. If no attempt can start, a new wait
	// of the full length begins.
	StopRetryTimer();
	if (!ActivateMission()) StartRetryTimer();
}

// ---------------------------------------------------------------------------------------------
// What the tree asks for.

VOID CMissionList::UpdateOnLineInfo()
{
	if (m_bUpdateOnLine) return;
	m_bUpdateOnLine = true;
	StopRetryTimer();
	// No attempt could start: the work waits for the retry like after a failed link.
	if (!ActivateMission() && !GetActiveStatus()) StartRetryTimer();
}

VOID CMissionList::UpdateServerInfo(WORD wKindID)
{
	StopRetryTimer();
	// Noted before the activation, so that the link event finds the kind. The map holds a kind
	// once, however often it is expanded.
	m_KindIDReady.SetAt(wKindID, wKindID);
	// An active mission needs no timer here: if its link shuts while the kind is still waiting,
	// OnEventMissionShut starts the retry.
	if (!ActivateMission() && !GetActiveStatus()) StartRetryTimer();
}

// ---------------------------------------------------------------------------------------------
// Connection events.

bool CMissionList::OnEventMissionLink(INT nErrorCode)
{
	if (nErrorCode != 0)
	{
		// Without outstanding work a failed link is not tried again.
		if (m_KindIDReady.IsEmpty() && !m_bUpdateOnLine) return false;
		StartRetryTimer();
		return true;
	}

	if (m_bUpdateOnLine)
	{
		m_bUpdateOnLine = false;
		// The count, then the ids of the first servers in the store's walk.
		CMD_GP_GetOnline GetOnline;
		WORD wCount = 0;
		CServerListData* pStore = GetServerListData();
		if (pStore != NULL)
		{
			// NULL stands for the start of the walk as well as for its end, so the position is
			// tested after the first step and not before it.
			POSITION Position = NULL;
			do
			{
				CGameServerItem* pServer = pStore->EnumGameServerItem(Position);
				if (pServer == NULL) break;
				GetOnline.wOnLineServerID[wCount++] = pServer->m_GameServer.wServerID;
			} while (Position != NULL && wCount < GP_MAX_ONLINE_SERVERS);
		}
		GetOnline.wServerCount = wCount;
		// Only the filled part is sent: the count and two bytes for each id, so three servers make
		// 8 bytes. An empty store still sends its count of 0.
		if (!SendRequest(GP_MAIN_SERVER_LIST, GP_SUB_GET_ONLINE, &GetOnline, (WORD)(2 + 2 * wCount)))
			m_bUpdateOnLine = true;     // still wanted: the shut that follows retries it
	}

	if (!m_KindIDReady.IsEmpty())
	{
		WORD wKindIDs[GP_MAX_LIST_KINDS];
		WORD wCount = 0;
		POSITION Position = m_KindIDReady.GetStartPosition();
		while (Position != NULL && wCount < GP_MAX_LIST_KINDS)
		{
			CGameListKey Key;
			WORD wKindID = 0;
			m_KindIDReady.GetNextAssoc(Position, Key, wKindID);
			wKindIDs[wCount++] = Key.wID;
			// Remembered as asked for until the server reports the kind finished or the link
			// shuts.
			m_KindIDPending.SetAt(Key, Key.wID);
		}
		// Kinds beyond the first 256 are forgotten; expanding them again asks anew.
		m_KindIDReady.RemoveAll();
		// A request that did not go out stays pending: the shut that follows asks again.
		SendRequest(GP_MAIN_SERVER_LIST, GP_SUB_GET_SERVER_LIST, wKindIDs, (WORD)(2 * wCount));
	}
	return true;
}

// Kinds without a finish message are noted again as still to be asked. After a regular end both
// maps are empty and no retry is started.
bool CMissionList::OnEventMissionShut(BYTE cbShutReason)
{
	POSITION Position = m_KindIDPending.GetStartPosition();
	while (Position != NULL)
	{
		CGameListKey Key;
		WORD wKindID = 0;
		m_KindIDPending.GetNextAssoc(Position, Key, wKindID);
		m_KindIDReady.SetAt(Key, Key.wID);
	}
	m_KindIDPending.RemoveAll();
	if (m_KindIDReady.IsEmpty() && !m_bUpdateOnLine) return true;
	StartRetryTimer();
	return true;
}

// Both finishing messages call this, since either answer can be the last one. The connection is
// kept while a kind is unfinished or an online request is still to be sent.
VOID CMissionList::ConcludeWhenDone()
{
	if (m_KindIDPending.IsEmpty() && !m_bUpdateOnLine) ConcludeMission();
}

// ---------------------------------------------------------------------------------------------
// Messages.

bool CMissionList::OnEventMissionRead(TCP_Command Command, VOID* pData, WORD wDataSize)
{
	// Messages of other main commands are passed over with true; only a list message that cannot
	// be used gives false.
	if (Command.wMainCmdID != GP_MAIN_SERVER_LIST) return true;
	if (wDataSize > 0 && pData == NULL) return false;
	return ReadListMessage(Command.wSubCmdID, static_cast<const BYTE*>(pData), wDataSize);
}

namespace
{
// Applies each record of a whole array in order; false when the size is not a multiple.
template<class RECORD, class INSERT>
bool ApplyArray(const BYTE* pcbData, WORD wDataSize, INSERT Insert)
{
	// An empty message passes this test, applies nothing and counts as read.
	if (wDataSize % sizeof(RECORD) != 0) return false;
	const size_t nCount = wDataSize / sizeof(RECORD);
	for (size_t i = 0; i < nCount; ++i)
	{
		RECORD Record;
		// Copied out, because a record inside the packet need not be aligned for its type.
		memcpy(&Record, pcbData + i * sizeof(RECORD), sizeof(RECORD));
		Insert(&Record);
	}
	return true;
}

// The count of an online message when the size matches it exactly, else -1.
int OnlineCount(const BYTE* pcbData, WORD wDataSize)
{
	// The smallest valid message is two bytes with a count of 0; it gives 0, which callers must
	// keep apart from the -1 of a wrong size.
	if (wDataSize < sizeof(WORD)) return -1;
	WORD wCount = 0;
	memcpy(&wCount, pcbData, sizeof(WORD));
	if ((size_t)wDataSize != sizeof(WORD) + (size_t)wCount * sizeof(tagOnlineItem)) return -1;
	return wCount;
}

// The index must lie below the count that OnlineCount returned, as nothing is checked here.
tagOnlineItem OnlineItemAt(const BYTE* pcbData, int nIndex)
{
	tagOnlineItem Item;
	memcpy(&Item, pcbData + sizeof(WORD) + (size_t)nIndex * sizeof(tagOnlineItem), sizeof(Item));
	return Item;
}
}

// False means that the message had a wrong size or that its receiver is missing. Lists need the
// store, while the finish and online messages are accepted without one, so that the pending work
// can still end.
bool CMissionList::ReadListMessage(WORD wSubCmdID, const BYTE* pcbData, WORD wDataSize)
{
	CServerListData* pStore = GetServerListData();
	switch (wSubCmdID)
	{
	case GP_SUB_LIST_TYPE:
		if (pStore == NULL) return false;
		return ApplyArray<tagGameType>(pcbData, wDataSize, [pStore](const tagGameType* p) { pStore->InsertGameType(p); });
	case GP_SUB_LIST_KIND:
		if (pStore == NULL) return false;
		return ApplyArray<tagGameKind>(pcbData, wDataSize, [pStore](const tagGameKind* p) { pStore->InsertGameKind(p); });
	case GP_SUB_LIST_NODE:
		if (pStore == NULL) return false;
		return ApplyArray<tagGameNode>(pcbData, wDataSize, [pStore](const tagGameNode* p) { pStore->InsertGameNode(p); });
	case GP_SUB_LIST_PAGE:
		if (pStore == NULL) return false;
		return ApplyArray<tagGamePage>(pcbData, wDataSize, [pStore](const tagGamePage* p) { pStore->InsertGamePage(p); });
	case GP_SUB_LIST_SERVER:
		if (pStore == NULL) return false;
		return ApplyArray<tagGameServer>(pcbData, wDataSize, [pStore](const tagGameServer* p) { pStore->InsertGameServer(p); });

	case GP_SUB_LIST_EXTRA:
	{
		if (wDataSize != sizeof(CMD_GP_ListExtra) || m_pRoomEnterParamSink == NULL) return false;
		CMD_GP_ListExtra Extra;
		memcpy(&Extra, pcbData, sizeof(Extra));
		m_pRoomEnterParamSink->SetRoomEnterParam(Extra.wRoomEnterWord, Extra.dwRoomEnterValue);
		return true;
	}

	case GP_SUB_LIST_FINISH:
		if (pStore != NULL) pStore->OnEventListFinish();
		return true;

	case GP_SUB_SERVER_FINISH:
	{
		// The body is a plain array of kind ids; 6 bytes finish three kinds.
		if (wDataSize % sizeof(WORD) != 0) return false;
		for (WORD i = 0; i < wDataSize / sizeof(WORD); ++i)
		{
			WORD wKindID = 0;
			memcpy(&wKindID, pcbData + i * sizeof(WORD), sizeof(WORD));
			// Removing a kind that is not pending does nothing, so repeated or unasked finish
			// messages do no harm to the map.
			m_KindIDPending.RemoveKey(wKindID);
			if (pStore != NULL) pStore->OnEventKindFinish(wKindID);
		}
		ConcludeWhenDone();
		return true;
	}

	case GP_SUB_KIND_ONLINE:
	{
		const int nCount = OnlineCount(pcbData, wDataSize);
		if (nCount < 0) return false;
		for (int i = 0; i < nCount && pStore != NULL; ++i)
		{
			const tagOnlineItem Item = OnlineItemAt(pcbData, i);
			pStore->SetKindOnLineCount(Item.wID, Item.dwOnLineCount);
		}
		return true;
	}

	case GP_SUB_SERVER_ONLINE:
	{
		const int nCount = OnlineCount(pcbData, wDataSize);
		if (nCount < 0) return false;
		if (pStore != NULL)
		{
			for (int i = 0; i < nCount; ++i)
			{
				const tagOnlineItem Item = OnlineItemAt(pcbData, i);
				pStore->SetServerOnLineCount(Item.wID, Item.dwOnLineCount);
			}
			// Told once, after all counts of the message are in the store.
			pStore->OnEventOnLineFinish();
		}
		ConcludeWhenDone();
		return true;
	}
	}
	// Unknown sub commands are ignored and count as read.
	return true;
}
