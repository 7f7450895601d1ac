// CGameUserManager: the users of one game table, for the in-game frame: one slot per chair
// and a list of users looking on, with a pool of free items of its own.
#pragma once
#include "ClientUserItem.h"
#include "UserItemPool.h"
#include <QXArray.h>

class CGameUserManager : public IGameUserManager
{
public:
	CGameUserManager();
	// Deletes every item, in the chairs, looking on and free.
	virtual ~CGameUserManager();

	// IUnknownEx
	virtual VOID Release();
	virtual VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer);

	// IGameUserManager
	virtual bool SetUserManagerSink(IUnknownEx* pIUnknownEx);
	virtual VOID* GetUserManagerSink(REFGUID Guid, DWORD dwQueryVer);
	virtual bool ResetUserItem();
	virtual bool DeleteUserItem(IClientUserItem* pIClientUserItem);
	virtual IClientUserItem* ActiveUserItem(tagUserInfo& UserInfo, tagCustomFaceInfo& CustomFaceInfo,
		BYTE cbCompanion, LPCWSTR pszUserNote);
	virtual bool UpdateUserItemScore(IClientUserItem* pIClientUserItem, const tagUserScore* pUserScore);
	virtual bool UpdateUserItemStatus(IClientUserItem* pIClientUserItem, const tagUserStatus* pUserStatus);
	virtual bool UpdateUserItemAttrib(IClientUserItem* pIClientUserItem, const tagUserAttrib* pUserAttrib);
	virtual bool UpdateUserCustomFace(IClientUserItem* pIClientUserItem, DWORD dwCustomFaceID,
		tagCustomFaceInfo& CustomFaceInfo);
	virtual IClientUserItem* GetTableUserItem(WORD wChairID);
	virtual IClientUserItem* EnumLookonUserItem(WORD wEnumIndex);
	virtual IClientUserItem* SearchUserByUserID(DWORD dwUserID);
	virtual IClientUserItem* SearchUserByGameID(DWORD dwGameID);
	virtual IClientUserItem* SearchUserByNickName(LPCWSTR pszNickName);

private:
	CGameUserManager(const CGameUserManager&) = delete;
	CGameUserManager& operator=(const CGameUserManager&) = delete;

	// Tells the sink the item is gone and gives it to the free items.
	VOID RetireUserItem(CClientUserItem* pUserItem);
	// The first user, chairs first, for whom the test holds.
	template<typename Test> CClientUserItem* FindUserItem(Test test);

	CQXArray<CClientUserItem*> m_LookonUserItems;
	CUserItemPool m_FreeUserItems;
	CClientUserItem* m_pTableUserItems[MAX_CHAIR];
	IUserManagerSink* m_pIUserManagerSink;
};
