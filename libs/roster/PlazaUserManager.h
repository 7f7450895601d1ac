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

	// The index of the first user with the id, or -1; scans the key array.
	INT_PTR FindUserIDIndex(DWORD dwUserID) const;
	// Whether the item is in this room and still holds the user.
	bool HoldsUser(const CClientUserItem* pUserItem, DWORD dwUserID) const;

	CQXArray<CClientUserItem*> m_UserItemActive;
	// The user id of each item of m_UserItemActive, in the same order. A room looks its users
	// up by id for every user and status record the server sends, and the items lie far apart
	// in memory (each holds a face picture): scanning the ids side by side keeps a lookup in a
	// room of thousands within a few cache lines per step. The managers set the ids, but an
	// id can be changed in the record itself: a lookup that finds a record of another id, or
	// none, reads the records themselves and takes the ids afresh when they differ.
	CQXArray<DWORD> m_UserIDs;
	IUserInformation* m_pIUserInformation;
	IUserManagerSink* m_pIUserManagerSink;
};
