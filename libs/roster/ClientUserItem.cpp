/*
 * Keeps one user's record and works out order weight, play count and rates from it on each call,
 * with nothing cached. Items come from the factory at the end, which hands out an interface
 * pointer, and end with Release, after which the pointer is dead.
 */
#include "ClientUserItem.h"
#include <FieldText.h>
#include <new>
#include <string.h>

CClientUserItem::CClientUserItem()
{
	ResetUserItem();
}

CClientUserItem::~CClientUserItem()
{
}

VOID CClientUserItem::Release()
{
	delete this;
}

VOID* CClientUserItem::QueryInterface(REFGUID Guid, DWORD dwQueryVer)
{
	QUERYINTERFACE(IClientUserItem, Guid, dwQueryVer);
	QUERYINTERFACE_IUNKNOWNEX(IClientUserItem, Guid, dwQueryVer);
	return NULL;
}

DWORD CClientUserItem::GetOrderWeight()
{
	// Only a friend moves up; detested and blocked users stay where their orders put them.
	DWORD dwWeight = DWORD(m_UserInfo.cbMasterOrder) * 10000 + DWORD(m_UserInfo.cbMemberOrder) * 100;
	// Master order 1 and member order 2 give 10200, and 11200 for a friend: worth ten member
	// orders, but less than one master order.
	if (m_cbCompanion == COMPANION_FRIEND) dwWeight += 1000;
	return dwWeight;
}

DWORD CClientUserItem::GetUserPlayCount()
{
	const tagUserScore& Score = m_UserInfo.UserScore;
	return Score.dwWinCount + Score.dwLostCount + Score.dwDrawCount + Score.dwFleeCount;
}

float CClientUserItem::RateOf(DWORD dwCount)
{
	DWORD dwPlayCount = GetUserPlayCount();
	// A user without games has rate 0 instead of a division by zero.
	if (dwPlayCount == 0) return 0.0f;
	return float(dwCount) * 100.0f / float(dwPlayCount);
}

VOID CClientUserItem::SetUserNoteInfo(LPCWSTR pszUserNote)
{
	if (pszUserNote == NULL) return;
	CopyFieldText(m_szUserNote, pszUserNote);
}

VOID CClientUserItem::ResetUserItem()
{
	memset(&m_UserInfo, 0, sizeof(m_UserInfo));
	memset(&m_CustomFaceInfo, 0, sizeof(m_CustomFaceInfo));
	memset(m_wTrumpetCounts, 0, sizeof(m_wTrumpetCounts));
	m_cbCompanion = COMPANION_NONE;
	m_szUserNote[0] = 0;
	// Has to follow the memset, which would wipe it.
	m_UserInfo.wTableID = INVALID_TABLE;
	m_UserInfo.wChairID = INVALID_CHAIR;
}

VOID CClientUserItem::SetUserData(const tagUserInfo& UserInfo, const tagCustomFaceInfo& CustomFaceInfo)
{
	// Mark, note and trumpet counts are left as they are.
	m_UserInfo = UserInfo;
	m_UserInfo.szNickName[LEN_NICKNAME - 1] = 0;
	m_UserInfo.szGroupName[LEN_GROUP_NAME - 1] = 0;
	m_UserInfo.szUnderWrite[LEN_UNDER_WRITE - 1] = 0;
	m_CustomFaceInfo = CustomFaceInfo;
}

extern "C" ROSTER_CLASS VOID* CreateClientUserItem(REFGUID Guid, DWORD dwInterfaceVer)
{
	CClientUserItem* pUserItem = new (std::nothrow) CClientUserItem();
	if (pUserItem == NULL) return NULL;
	VOID* pObject = pUserItem->QueryInterface(Guid, dwInterfaceVer);
	// Without the interface the caller gets no pointer to release.
	if (pObject == NULL) delete pUserItem;
	return pObject;
}
