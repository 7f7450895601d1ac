// CPlazaUserManager: all users of one room, for the lobby's room view, in order of arrival.
// The player's friend and detest marks come from the companion store as users arrive. Items
// of users who left go into one pool shared by every room manager of the process, so later
// rooms reuse the items of earlier ones.
#pragma once
#include "ClientUserItem.h"
#include "UserItemPool.h"
#include <IUserInformation.h>
#include <QXArray.h>

class CPlazaUserManager : public IPlazaUserManager
{
public:
	CPlazaUserManager();
	// Gives every item to the shared pool.
	virtual ~CPlazaUserManager();

	// IUnknownEx
	virtual VOID Release();
	virtual VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer);

	// IPlazaUserManager
	virtual bool SetUserInformation(IUnknownEx* pIUnknownEx);
	virtual bool SetUserManagerSink(IUnknownEx* pIUnknownEx);
	virtual bool DeleteUserItem(IClientUserItem* pIClientUserItem);
	virtual IClientUserItem* ActiveUserItem(tagUserInfo& UserInfo, tagCustomFaceInfo& CustomFaceInfo);
	virtual bool UpdateUserItemScore(IClientUserItem* pIClientUserItem, const tagUserScore* pUserScore);
	virtual bool UpdateUserItemStatus(IClientUserItem* pIClientUserItem, const tagUserStatus* pUserStatus);
	virtual bool UpdateUserItemAttrib(IClientUserItem* pIClientUserItem, const tagUserAttrib* pUserAttrib);
	virtual bool UpdateUserCustomFace(IClientUserItem* pIClientUserItem, DWORD dwCustomFaceID,
		tagCustomFaceInfo& CustomFaceInfo);
	virtual IClientUserItem* EnumUserItem(WORD wEnumIndex);
	virtual IClientUserItem* SearchUserByUserID(DWORD dwUserID);
	virtual IClientUserItem* SearchUserByGameID(DWORD dwGameID);
	virtual IClientUserItem* SearchUserByNickName(LPCWSTR pszNickName);
	virtual DWORD GetActiveUserCount();

	// The pool shared by the room managers; it lives as long as the library is loaded.
	static CUserItemPool& SharedUserItemPool();

private:
	CPlazaUserManager(const CPlazaUserManager&) = delete;
	CPlazaUserManager& operator=(const CPlazaUserManager&) = delete;

	CQXArray<CClientUserItem*> m_UserItemActive;
	IUserInformation* m_pIUserInformation;
	IUserManagerSink* m_pIUserManagerSink;
};
