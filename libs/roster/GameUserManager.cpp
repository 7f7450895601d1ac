/*
 * Keeps the users of a table in two places, a slot per chair and a list of onlookers, both fed
 * from a pool of free items. An arriving user gets an item from the pool, which is filled, put in
 * its place and then announced to the sink. A leaving user goes the other way: out of his place
 * first, then the sink hears of him, then the item returns to the pool. An item therefore has one
 * owner at a time, and searches see only users who are in place.
 */
#include "GameUserManager.h"
#include "UserUpdates.h"
#include <new>
#include <string.h>

CGameUserManager::CGameUserManager()
	: m_pIUserManagerSink(NULL)
{
	// NULL marks an empty chair, and every walk over the chairs relies on it.
	memset(m_pTableUserItems, 0, sizeof(m_pTableUserItems));
}

CGameUserManager::~CGameUserManager()
{
	// Items still in use are deleted directly, without telling the sink. The free ones belong to
	// the pool member, whose own destructor deletes them afterwards.
	for (WORD i = 0; i < MAX_CHAIR; i++) delete m_pTableUserItems[i];
	for (INT_PTR i = 0; i < m_LookonUserItems.GetCount(); i++) delete m_LookonUserItems[i];
	m_LookonUserItems.RemoveAll();
}

VOID CGameUserManager::Release()
{
	// There is no reference count: a single call ends the object, whoever else still holds a
	// pointer to it.
	delete this;
}

VOID* CGameUserManager::QueryInterface(REFGUID Guid, DWORD dwQueryVer)
{
	QUERYINTERFACE(IGameUserManager, Guid, dwQueryVer);
	QUERYINTERFACE_IUNKNOWNEX(IGameUserManager, Guid, dwQueryVer);
	return NULL;
}

bool CGameUserManager::SetUserManagerSink(IUnknownEx* pIUnknownEx)
{
	// The sink is only borrowed. This class never releases it, so it has to outlive the manager or
	// be cleared with NULL.
	return QuerySink(pIUnknownEx, IID_IUserManagerSink, VER_IUserManagerSink, m_pIUserManagerSink);
}

VOID* CGameUserManager::GetUserManagerSink(REFGUID Guid, DWORD dwQueryVer)
{
	if (m_pIUserManagerSink == NULL) return NULL;
	return m_pIUserManagerSink->QueryInterface(Guid, dwQueryVer);
}

// Empties the table without a word to the sink, unlike DeleteUserItem. The items go back to the
// pool and will serve later users, so pointers obtained earlier no longer stand for the same
// users.
bool CGameUserManager::ResetUserItem()
{
	for (WORD i = 0; i < MAX_CHAIR; i++)
	{
		if (m_pTableUserItems[i] == NULL) continue;
		m_FreeUserItems.GiveUserItem(m_pTableUserItems[i]);
		m_pTableUserItems[i] = NULL;
	}
	for (INT_PTR i = 0; i < m_LookonUserItems.GetCount(); i++) m_FreeUserItems.GiveUserItem(m_LookonUserItems[i]);
	m_LookonUserItems.RemoveAll();
	return true;
}

VOID CGameUserManager::RetireUserItem(CClientUserItem* pUserItem)
{
	// The sink reads the user before the item is cleared and can serve anybody else.
	if (m_pIUserManagerSink != NULL) m_pIUserManagerSink->OnUserItemDelete(pUserItem);
	m_FreeUserItems.GiveUserItem(pUserItem);
}

bool CGameUserManager::DeleteUserItem(IClientUserItem* pIClientUserItem)
{
	if (pIClientUserItem == NULL) return false;
	// The chair number must be in range for an onlooker too, although his item is then found by
	// walking the list.
	WORD wChairID = pIClientUserItem->GetChairID();
	if (wChairID >= MAX_CHAIR) return false;

	if (pIClientUserItem->GetUserStatus() == US_LOOKON)
	{
		for (INT_PTR i = 0; i < m_LookonUserItems.GetCount(); i++)
		{
			CClientUserItem* pUserItem = m_LookonUserItems[i];
			if (static_cast<IClientUserItem*>(pUserItem) != pIClientUserItem) continue;
			// Taken out before the sink is told, so a search made from the callback no longer
			// finds this user. The function returns right after, so the shifted indexes do not
			// matter to the loop.
			m_LookonUserItems.RemoveAt(i);
			RetireUserItem(pUserItem);
			return true;
		}
		return false;
	}

	CClientUserItem* pUserItem = m_pTableUserItems[wChairID];
	// The pointer must match as well as the chair: an item that is not the one seated there is
	// refused and the chair stays as it is.
	if (pUserItem == NULL || static_cast<IClientUserItem*>(pUserItem) != pIClientUserItem) return false;
	m_pTableUserItems[wChairID] = NULL;
	RetireUserItem(pUserItem);
	return true;
}

IClientUserItem* CGameUserManager::ActiveUserItem(tagUserInfo& UserInfo, tagCustomFaceInfo& CustomFaceInfo,
	BYTE cbCompanion, LPCWSTR pszUserNote)
{
	WORD wChairID = UserInfo.wChairID;
	// Checked before an item is taken, so a refused user costs the pool nothing. Onlookers need a
	// valid chair number as well.
	if (wChairID >= MAX_CHAIR) return NULL;

	CClientUserItem* pUserItem = m_FreeUserItems.TakeUserItem();
	if (pUserItem == NULL) return NULL;

	pUserItem->SetUserData(UserInfo, CustomFaceInfo);
	pUserItem->m_cbCompanion = cbCompanion;
	pUserItem->SetUserNoteInfo(pszUserNote);

	if (UserInfo.cbUserStatus == US_LOOKON)
	{
		try
		{
			m_LookonUserItems.Add(pUserItem);
		}
		catch (...)
		{
			// The item is in no list yet and would be lost; the sink has not heard of the user, so
			// nothing else needs undoing.
			m_FreeUserItems.GiveUserItem(pUserItem);
			return NULL;
		}
	}
	else
	{
		// A user still in the chair has left it without a delete: remove him the way a
		// delete does, so that no item is lost and the owner drops him too.
		while (m_pTableUserItems[wChairID] != NULL)
		{
			// This repeats because the sink may seat someone during the callback. If chair 2 holds
			// A and B arrives, A is retired; should the sink then seat C in chair 2, the next turn
			// retires C before B gets the slot.
			CClientUserItem* pFormerUserItem = m_pTableUserItems[wChairID];
			m_pTableUserItems[wChairID] = NULL;
			RetireUserItem(pFormerUserItem);
		}
		m_pTableUserItems[wChairID] = pUserItem;
	}

	// Told last, when the item is filled and in place, so the sink can already find the user
	// through the manager.
	if (m_pIUserManagerSink != NULL) m_pIUserManagerSink->OnUserItemActive(pUserItem);
	return pUserItem;
}

bool CGameUserManager::UpdateUserItemScore(IClientUserItem* pIClientUserItem, const tagUserScore* pUserScore)
{
	return UpdateScoreAndTell(m_pIUserManagerSink, pIClientUserItem, pUserScore);
}

bool CGameUserManager::UpdateUserItemStatus(IClientUserItem* pIClientUserItem, const tagUserStatus* pUserStatus)
{
	return UpdateStatusAndTell(m_pIUserManagerSink, pIClientUserItem, pUserStatus);
}

bool CGameUserManager::UpdateUserItemAttrib(IClientUserItem* pIClientUserItem, const tagUserAttrib* pUserAttrib)
{
	return UpdateAttribAndTell(m_pIUserManagerSink, pIClientUserItem, pUserAttrib);
}

bool CGameUserManager::UpdateUserCustomFace(IClientUserItem* pIClientUserItem, DWORD dwCustomFaceID,
	tagCustomFaceInfo& CustomFaceInfo)
{
	return UpdateFaceAndTell(m_pIUserManagerSink, pIClientUserItem, dwCustomFaceID, CustomFaceInfo);
}

IClientUserItem* CGameUserManager::GetTableUserItem(WORD wChairID)
{
	if (wChairID >= MAX_CHAIR) return NULL;
	// An empty chair gives NULL, just as a chair number out of range does.
	return m_pTableUserItems[wChairID];
}

IClientUserItem* CGameUserManager::EnumLookonUserItem(WORD wEnumIndex)
{
	// NULL ends an enumeration that counts up from 0. Removing an onlooker moves the later ones
	// down by one index.
	if (wEnumIndex >= m_LookonUserItems.GetCount()) return NULL;
	return m_LookonUserItems[wEnumIndex];
}

// Shared by the three searches, which differ only in the test they pass. Empty chairs are skipped
// before the test; the list needs no such check, since only items really obtained are added to it.
template<typename Test>
CClientUserItem* CGameUserManager::FindUserItem(Test test)
{
	for (WORD i = 0; i < MAX_CHAIR; i++)
		if (m_pTableUserItems[i] != NULL && test(m_pTableUserItems[i]->m_UserInfo)) return m_pTableUserItems[i];
	for (INT_PTR i = 0; i < m_LookonUserItems.GetCount(); i++)
		if (test(m_LookonUserItems[i]->m_UserInfo)) return m_LookonUserItems[i];
	return NULL;
}

IClientUserItem* CGameUserManager::SearchUserByUserID(DWORD dwUserID)
{
	return FindUserItem([dwUserID](const tagUserInfo& Info) { return Info.dwUserID == dwUserID; });
}

IClientUserItem* CGameUserManager::SearchUserByGameID(DWORD dwGameID)
{
	return FindUserItem([dwGameID](const tagUserInfo& Info) { return Info.dwGameID == dwGameID; });
}

IClientUserItem* CGameUserManager::SearchUserByNickName(LPCWSTR pszNickName)
{
	if (pszNickName == NULL) return NULL;
	// The whole name must match, including upper and lower case.
	return FindUserItem([pszNickName](const tagUserInfo& Info) { return wcscmp(Info.szNickName, pszNickName) == 0; });
}

extern "C" ROSTER_CLASS VOID* CreateGameUserManager(REFGUID Guid, DWORD dwInterfaceVer)
{
	CGameUserManager* pManager = new (std::nothrow) CGameUserManager();
	if (pManager == NULL) return NULL;
	// A manager that lacks the requested interface is deleted again, so NULL leaves the caller
	// nothing to release.
	VOID* pObject = pManager->QueryInterface(Guid, dwInterfaceVer);
	if (pObject == NULL) delete pManager;
	return pObject;
}
