#include "PlazaUserManager.h"
#include <FieldText.h>
#include "UserUpdates.h"
#include <new>
#include <string.h>

CUserItemPool& CPlazaUserManager::SharedUserItemPool()
{
	static CUserItemPool Pool;
	return Pool;
}

CPlazaUserManager::CPlazaUserManager()
	: m_pIUserInformation(NULL), m_pIUserManagerSink(NULL)
{
}

CPlazaUserManager::~CPlazaUserManager()
{
	CUserItemPool& Pool = SharedUserItemPool();
	for (INT_PTR i = 0; i < m_UserItemActive.GetCount(); i++) Pool.GiveUserItem(m_UserItemActive[i]);
	m_UserItemActive.RemoveAll();
}

VOID CPlazaUserManager::Release()
{
	delete this;
}

VOID* CPlazaUserManager::QueryInterface(REFGUID Guid, DWORD dwQueryVer)
{
	QUERYINTERFACE(IPlazaUserManager, Guid, dwQueryVer);
	QUERYINTERFACE_IUNKNOWNEX(IPlazaUserManager, Guid, dwQueryVer);
	return NULL;
}

bool CPlazaUserManager::SetUserInformation(IUnknownEx* pIUnknownEx)
{
	return QuerySink(pIUnknownEx, IID_IUserInformation, VER_IUserInformation, m_pIUserInformation);
}

bool CPlazaUserManager::SetUserManagerSink(IUnknownEx* pIUnknownEx)
{
	return QuerySink(pIUnknownEx, IID_IUserManagerSink, VER_IUserManagerSink, m_pIUserManagerSink);
}

IClientUserItem* CPlazaUserManager::ActiveUserItem(tagUserInfo& UserInfo, tagCustomFaceInfo& CustomFaceInfo)
{
	CUserItemPool& Pool = SharedUserItemPool();
	CClientUserItem* pUserItem = Pool.TakeUserItem();
	if (pUserItem == NULL) return NULL;
	try
	{
		m_UserIDs.Add(UserInfo.dwUserID);
	}
	catch (...)
	{
		Pool.GiveUserItem(pUserItem);
		return NULL;
	}
	try
	{
		m_UserItemActive.Add(pUserItem);
	}
	catch (...)
	{
		m_UserIDs.RemoveAt(m_UserIDs.GetCount() - 1);
		Pool.GiveUserItem(pUserItem);
		return NULL;
	}

	// The player's mark and note from the companion store.
	tagCompanionInfo* pCompanionInfo = NULL;
	if (m_pIUserInformation != NULL) pCompanionInfo = m_pIUserInformation->SearchCompanionInfo(UserInfo.dwUserID);
	if (pCompanionInfo != NULL)
	{
		pUserItem->m_cbCompanion = pCompanionInfo->cbCompanion;
		CopyFieldText(pUserItem->m_szUserNote, pCompanionInfo->szUserNote);
	}

	pUserItem->SetUserData(UserInfo, CustomFaceInfo);

	// A marked user who comes back with another game id or nick name is recorded again with
	// his mark, so the store follows him. Decided before the sink hears of the user, while the
	// store's record is surely the one found (the sink may change the store).
	const DWORD dwUserID = pUserItem->m_UserInfo.dwUserID;
	const bool bRecordAgain = pCompanionInfo != NULL &&
		(pCompanionInfo->dwGameID != pUserItem->m_UserInfo.dwGameID ||
		 wcsncmp(pCompanionInfo->szNickName, pUserItem->m_UserInfo.szNickName, LEN_NICKNAME) != 0);
	const BYTE cbCompanion = pCompanionInfo != NULL ? pCompanionInfo->cbCompanion : 0;
	pCompanionInfo = NULL;

	if (m_pIUserManagerSink != NULL) m_pIUserManagerSink->OnUserItemActive(pUserItem);

	// The sink may have sent the user away again, and his item may already serve another user:
	// only a user still in the room is recorded.
	if (bRecordAgain && m_pIUserInformation != NULL && HoldsUser(pUserItem, dwUserID))
		m_pIUserInformation->InsertCompanionInfo(pUserItem, cbCompanion);
	return pUserItem;
}

bool CPlazaUserManager::HoldsUser(const CClientUserItem* pUserItem, DWORD dwUserID) const
{
	// A user who just arrived is near the end of the list.
	for (INT_PTR i = m_UserItemActive.GetCount() - 1; i >= 0; i--)
		if (m_UserItemActive.GetData()[i] == pUserItem) return pUserItem->m_UserInfo.dwUserID == dwUserID;
	return false;
}

bool CPlazaUserManager::DeleteUserItem(IClientUserItem* pIClientUserItem)
{
	if (pIClientUserItem == NULL) return false;
	for (INT_PTR i = 0; i < m_UserItemActive.GetCount(); i++)
	{
		CClientUserItem* pUserItem = m_UserItemActive[i];
		if (static_cast<IClientUserItem*>(pUserItem) != pIClientUserItem) continue;

		m_UserItemActive.RemoveAt(i);
		m_UserIDs.RemoveAt(i);
		// The sink still reads the user; the item is pooled (and cleared) only afterwards, so
		// a user the sink adds meanwhile cannot get this item and lose his data to the clear.
		if (m_pIUserManagerSink != NULL) m_pIUserManagerSink->OnUserItemDelete(pUserItem);
		SharedUserItemPool().GiveUserItem(pUserItem);
		return true;
	}
	return false;
}

bool CPlazaUserManager::UpdateUserItemScore(IClientUserItem* pIClientUserItem, const tagUserScore* pUserScore)
{
	return UpdateScoreAndTell(m_pIUserManagerSink, pIClientUserItem, pUserScore);
}

bool CPlazaUserManager::UpdateUserItemStatus(IClientUserItem* pIClientUserItem, const tagUserStatus* pUserStatus)
{
	return UpdateStatusAndTell(m_pIUserManagerSink, pIClientUserItem, pUserStatus);
}

bool CPlazaUserManager::UpdateUserItemAttrib(IClientUserItem* pIClientUserItem, const tagUserAttrib* pUserAttrib)
{
	return UpdateAttribAndTell(m_pIUserManagerSink, pIClientUserItem, pUserAttrib);
}

bool CPlazaUserManager::UpdateUserCustomFace(IClientUserItem* pIClientUserItem, DWORD dwCustomFaceID,
	tagCustomFaceInfo& CustomFaceInfo)
{
	return UpdateFaceAndTell(m_pIUserManagerSink, pIClientUserItem, dwCustomFaceID, CustomFaceInfo);
}

IClientUserItem* CPlazaUserManager::EnumUserItem(WORD wEnumIndex)
{
	if (wEnumIndex >= m_UserItemActive.GetCount()) return NULL;
	return m_UserItemActive[wEnumIndex];
}

INT_PTR CPlazaUserManager::FindUserIDIndex(DWORD dwUserID) const
{
	const DWORD* pUserIDs = m_UserIDs.GetData();
	INT_PTR nCount = m_UserIDs.GetCount();
	for (INT_PTR i = 0; i < nCount; i++)
		if (pUserIDs[i] == dwUserID) return i;
	return -1;
}

IClientUserItem* CPlazaUserManager::SearchUserByUserID(DWORD dwUserID)
{
	INT_PTR nIndex = FindUserIDIndex(dwUserID);
	if (nIndex >= 0 && m_UserItemActive[nIndex]->m_UserInfo.dwUserID == dwUserID) return m_UserItemActive[nIndex];

	// Not found, or found under an id its record no longer holds: a record may have been
	// changed in place, and a user whose id changed is known to the side array only by his old
	// one. Look through the records themselves; when they hold the id, or the side array was
	// wrong, take the ids afresh from the records.
	CClientUserItem* const* pUserItems = m_UserItemActive.GetData();
	INT_PTR nCount = m_UserItemActive.GetCount();
	INT_PTR nFound = -1;
	for (INT_PTR i = 0; i < nCount; i++)
	{
		if (pUserItems[i]->m_UserInfo.dwUserID == dwUserID)
		{
			nFound = i;
			break;
		}
	}
	if (nFound >= 0 || nIndex >= 0)
		for (INT_PTR i = 0; i < nCount; i++) m_UserIDs[i] = pUserItems[i]->m_UserInfo.dwUserID;
	return nFound >= 0 ? pUserItems[nFound] : NULL;
}

IClientUserItem* CPlazaUserManager::SearchUserByGameID(DWORD dwGameID)
{
	for (INT_PTR i = 0; i < m_UserItemActive.GetCount(); i++)
		if (m_UserItemActive[i]->m_UserInfo.dwGameID == dwGameID) return m_UserItemActive[i];
	return NULL;
}

IClientUserItem* CPlazaUserManager::SearchUserByNickName(LPCWSTR pszNickName)
{
	if (pszNickName == NULL) return NULL;
	for (INT_PTR i = 0; i < m_UserItemActive.GetCount(); i++)
		if (wcscmp(m_UserItemActive[i]->m_UserInfo.szNickName, pszNickName) == 0) return m_UserItemActive[i];
	return NULL;
}

DWORD CPlazaUserManager::GetActiveUserCount()
{
	return DWORD(m_UserItemActive.GetCount());
}

extern "C" ROSTER_CLASS VOID* CreatePlazaUserManager(REFGUID Guid, DWORD dwInterfaceVer)
{
	CPlazaUserManager* pManager = new (std::nothrow) CPlazaUserManager();
	if (pManager == NULL) return NULL;
	VOID* pObject = pManager->QueryInterface(Guid, dwInterfaceVer);
	if (pObject == NULL) delete pManager;
	return pObject;
}
