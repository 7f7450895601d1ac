/*
 * Shares one server connection among several missions. Activating a mission connects when the
 * socket is idle; the socket's events come back through the sink and are handed to the missions;
 * when the last active one concludes, the connection is closed at once or after a delay. The delay
 * is a timer on this object's own window. Handlers may add or delete missions or destroy the
 * manager, so each dispatch walks a copy of the list and checks it again at each step.
 */
#include "MissionManager.h"
#include <ParameterGlobal.h>
#include <vector>

BEGIN_MESSAGE_MAP(CMissionManager, CWnd)
	ON_WM_TIMER()
END_MESSAGE_MAP()

CMissionManager::CMissionManager() : m_pDispatchFrame(NULL)
{
	m_MissionSocket.SetMissionSocketSink(this);
}

CMissionManager::~CMissionManager()
{
	// Each dispatch still running on the stack, nested ones included, learns here that it must not
	// touch the manager again.
	for (DispatchFrame* pFrame = m_pDispatchFrame; pFrame != NULL; pFrame = pFrame->pOuter) pFrame->bDestroyed = true;
	// The missions outlive their manager only unbound.
	for (INT_PTR i = 0; i < m_MissionItemArray.GetCount(); i++)
	{
		m_MissionItemArray[i]->m_bActiveStatus = false;
		m_MissionItemArray[i]->m_pMissionManager = NULL;
	}
	m_MissionItemArray.FreeMemory();
	// The socket member is destroyed after this body; without a sink it can no longer call into a
	// manager that is half gone.
	m_MissionSocket.SetMissionSocketSink(NULL);
	if (GetSafeHwnd() != NULL) DestroyWindow();
}

INT_PTR CMissionManager::FindMissionItem(const CMissionItem* pMissionItem) const
{
	for (INT_PTR i = 0; i < m_MissionItemArray.GetCount(); i++)
		if (m_MissionItemArray[i] == pMissionItem) return i;
	return -1;
}

bool CMissionManager::IsAnyMissionActive() const
{
	for (INT_PTR i = 0; i < m_MissionItemArray.GetCount(); i++)
		if (m_MissionItemArray[i]->m_bActiveStatus) return true;
	return false;
}

void CMissionManager::CancelDelayedClose()
{
	// The window stands for a pending close: destroying it calls the close off.
	if (GetSafeHwnd() != NULL) DestroyWindow();
}

bool CMissionManager::InsertMissionItem(CMissionItem* pMissionItem)
{
	if (pMissionItem == NULL) return false;
	// Inserting a mission twice succeeds and leaves its active status alone.
	if (FindMissionItem(pMissionItem) >= 0) return true;
	// A mission has one manager at a time, so the former one concludes and releases it first.
	if (pMissionItem->m_pMissionManager != NULL && pMissionItem->m_pMissionManager != this)
		pMissionItem->m_pMissionManager->DeleteMissionItem(pMissionItem);
	m_MissionItemArray.Add(pMissionItem);
	pMissionItem->m_bActiveStatus = false;
	pMissionItem->m_pMissionManager = this;
	return true;
}

bool CMissionManager::DeleteMissionItem(CMissionItem* pMissionItem)
{
	if (FindMissionItem(pMissionItem) < 0) return false;
	// Concluded with the delay, so that a mission started shortly afterwards can still use the
	// open connection.
	if (pMissionItem->m_bActiveStatus) ConcludeMissionItem(pMissionItem, true);
	// Searched again, since concluding can close the socket and handlers run by that may change
	// the list.
	INT_PTR nIndex = FindMissionItem(pMissionItem);
	if (nIndex >= 0) m_MissionItemArray.RemoveAt(nIndex);
	pMissionItem->m_bActiveStatus = false;
	pMissionItem->m_pMissionManager = NULL;
	return true;
}

bool CMissionManager::AvtiveMissionItem(CMissionItem* pMissionItem, bool bContinue)
{
	if (pMissionItem == NULL || pMissionItem->m_pMissionManager != this) return false;

	// Called off first, or the timer could cut the connection this mission is about to use.
	CancelDelayedClose();
	// Active before connecting, so that the result of the attempt finds it. An attempt that cannot
	// start takes the mark back.
	pMissionItem->m_bActiveStatus = true;

	// An idle socket starts an attempt, and a connected one reports success to this mission at
	// once with code 0.
	switch (m_MissionSocket.GetSocketStatus())
	{
	case SOCKET_STATUS_IDLE:
		if (!m_MissionSocket.PerformConnect(bContinue))
		{
			pMissionItem->m_bActiveStatus = false;
			return false;
		}
		break;
	case SOCKET_STATUS_CONNECT:
		// The mission may do anything here, even delete this manager: nothing follows.
		pMissionItem->OnEventMissionLink(0);
		break;
	default:
		// An attempt is under way; its result reaches this mission too.
		break;
	}
	return true;
}

bool CMissionManager::ConcludeMissionItem(CMissionItem* pMissionItem, bool bDeferred)
{
	if (pMissionItem == NULL || pMissionItem->m_pMissionManager != this || !pMissionItem->m_bActiveStatus) return false;
	pMissionItem->m_bActiveStatus = false;

	// The connection stays as long as another mission is active.
	if (IsAnyMissionActive()) return false;
	if (m_MissionSocket.GetSocketStatus() == SOCKET_STATUS_IDLE) return false;

	CParameterGlobal* pParameterGlobal = CParameterGlobal::GetInstance();
	WORD wCloseDelay = pParameterGlobal != NULL ? pParameterGlobal->m_wCloseDelay : 0;
	// A delay of 5 gives a timer of 5000 ms; with 0, or without the global parameters, the close
	// follows at once.
	if (bDeferred && wCloseDelay > 0)
	{
		if (GetSafeHwnd() == NULL)
		{
			CRect rcCreate(0, 0, 0, 0);
			// The window is not visible and has no size; it is there to receive the timer message.
			Create(NULL, NULL, WS_CHILD, rcCreate, GetDesktopWindow(), IDC_CLOSE_WINDOW);
		}
		// Setting the timer again restarts it. Without a window there is no delay to wait for.
		if (GetSafeHwnd() != NULL && SetTimer(IDT_DELAY_CLOSE, UINT(wCloseDelay) * 1000, NULL) != 0) return false;
		CancelDelayedClose();
	}
	m_MissionSocket.PerformClose();
	return false;
}

bool CMissionManager::SendData(WORD wMainCmdID, WORD wSubCmdID)
{
	return m_MissionSocket.PerformSendData(wMainCmdID, wSubCmdID);
}

bool CMissionManager::SendData(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize)
{
	return m_MissionSocket.PerformSendData(wMainCmdID, wSubCmdID, pData, wDataSize);
}

void CMissionManager::OnTimer(UINT_PTR nIDEvent)
{
	if (nIDEvent != IDT_DELAY_CLOSE)
	{
		CWnd::OnTimer(nIDEvent);
		return;
	}
	// Destroying the window ends the timer.
	DestroyWindow();
	m_MissionSocket.PerformClose();
}

void CMissionManager::DispatchToActive(bool bShut, INT nCode)
{
	// The missions active when the event came, in list order.
	std::vector<CMissionItem*> Targets;
	for (INT_PTR i = 0; i < m_MissionItemArray.GetCount(); i++)
		if (m_MissionItemArray[i]->m_bActiveStatus) Targets.push_back(m_MissionItemArray[i]);

	// The frame lives on this stack and links to the dispatch around it, because a handler can set
	// off another event before it returns.
	DispatchFrame Frame = { false, m_pDispatchFrame };
	m_pDispatchFrame = &Frame;
	for (CMissionItem* pMissionItem : Targets)
	{
		// An earlier handler may have deleted or concluded this mission. The search compares
		// pointers only, so a deleted mission is not read.
		if (FindMissionItem(pMissionItem) < 0 || !pMissionItem->m_bActiveStatus) continue;
		if (bShut)
		{
			// Cleared before the call, so that a mission activating itself again in its handler
			// stays active.
			pMissionItem->m_bActiveStatus = false;
			pMissionItem->OnEventMissionShut(BYTE(nCode));
		}
		else
		{
			// A failed link ends the mission's activity; code 0 leaves it active until it
			// concludes or the connection shuts.
			if (nCode != 0) pMissionItem->m_bActiveStatus = false;
			pMissionItem->OnEventMissionLink(nCode);
		}
		// Only the local frame may be read here until the manager is known to exist; on this
		// return it is not unlinked.
		if (Frame.bDestroyed) return;
	}
	m_pDispatchFrame = Frame.pOuter;
}

bool CMissionManager::OnEventMissionLink(INT nErrorCode)
{
	DispatchToActive(false, nErrorCode);
	return true;
}

bool CMissionManager::OnEventMissionShut(BYTE cbShutReason)
{
	DispatchToActive(true, cbShutReason);
	return true;
}

bool CMissionManager::OnEventMissionRead(TCP_Command Command, VOID* pData, WORD wDataSize)
{
	// Every registered mission, active or not, picks out its own packets.
	std::vector<CMissionItem*> Targets(m_MissionItemArray.GetData(), m_MissionItemArray.GetData() + m_MissionItemArray.GetCount());
	DispatchFrame Frame = { false, m_pDispatchFrame };
	m_pDispatchFrame = &Frame;
	for (CMissionItem* pMissionItem : Targets)
	{
		// Being registered is enough here, but a mission deleted by an earlier handler is passed
		// over.
		if (FindMissionItem(pMissionItem) < 0) continue;
		pMissionItem->OnEventMissionRead(Command, pData, wDataSize);
		if (Frame.bDestroyed) return true;
	}
	m_pDispatchFrame = Frame.pOuter;
	return true;
}
