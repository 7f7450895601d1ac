// The user managers of Roster.dll as their owners see them: the room manager
// IPlazaUserManager (all users of one room, for the lobby's room view), the table manager
// IGameUserManager (the users of one game table, for the in-game frame) and the owner's sink
// IUserManagerSink, told of every change with the old values.
#pragma once
#include <ComponentBase.h>
#include <IClientUserItem.h>

// {28E4435E-DCB8-4AD1-8A58-60E8C4D494C7}
static const GUID IID_IUserManagerSink =
	{ 0x28e4435e, 0xdcb8, 0x4ad1, { 0x8a, 0x58, 0x60, 0xe8, 0xc4, 0xd4, 0x94, 0xc7 } };
#define VER_IUserManagerSink INTERFACE_VERSION(6, 1, 1, 0)

// Implemented by the room view and by the client kernel.
struct IUserManagerSink : public IUnknownEx
{
	virtual VOID OnUserItemActive(IClientUserItem* pIClientUserItem) = 0;
	// The user is still readable during the call; afterwards the item may serve another user.
	virtual VOID OnUserItemDelete(IClientUserItem* pIClientUserItem) = 0;
	virtual VOID OnUserFaceUpdate(IClientUserItem* pIClientUserItem) = 0;
	virtual VOID OnUserAttribUpdate(IClientUserItem* pIClientUserItem, const tagUserAttrib* pLastUserAttrib) = 0;
	virtual VOID OnUserStatusUpdate(IClientUserItem* pIClientUserItem, const tagUserStatus* pLastUserStatus) = 0;
	virtual VOID OnUserScoreUpdate(IClientUserItem* pIClientUserItem, const tagUserScore* pLastUserScore) = 0;
};

// {A2992AB9-2FDD-4F9F-BBAC-CF8B607080CD}
static const GUID IID_IPlazaUserManager =
	{ 0xa2992ab9, 0x2fdd, 0x4f9f, { 0xbb, 0xac, 0xcf, 0x8b, 0x60, 0x70, 0x80, 0xcd } };
#define VER_IPlazaUserManager INTERFACE_VERSION(6, 1, 1, 0)

// The users of one room, in order of arrival. Items of users who left are reused for later
// users, in this room and in every other room of the process.
struct IPlazaUserManager : public IUnknownEx
{
	// Queries and keeps the companion store (IUserInformation); NULL clears it.
	virtual bool SetUserInformation(IUnknownEx* pIUnknownEx) = 0;
	// Queries and keeps the IUserManagerSink; NULL clears it.
	virtual bool SetUserManagerSink(IUnknownEx* pIUnknownEx) = 0;

	// Removes the user; false when he is not in this room.
	virtual bool DeleteUserItem(IClientUserItem* pIClientUserItem) = 0;
	// Adds a user, with the player's mark and note for him from the companion store.
	virtual IClientUserItem* ActiveUserItem(tagUserInfo& UserInfo, tagCustomFaceInfo& CustomFaceInfo) = 0;

	// Store the new values and tell the sink the old ones.
	virtual bool UpdateUserItemScore(IClientUserItem* pIClientUserItem, const tagUserScore* pUserScore) = 0;
	virtual bool UpdateUserItemStatus(IClientUserItem* pIClientUserItem, const tagUserStatus* pUserStatus) = 0;
	virtual bool UpdateUserItemAttrib(IClientUserItem* pIClientUserItem, const tagUserAttrib* pUserAttrib) = 0;
	virtual bool UpdateUserCustomFace(IClientUserItem* pIClientUserItem, DWORD dwCustomFaceID,
		tagCustomFaceInfo& CustomFaceInfo) = 0;

	// The user at the index, NULL past the end.
	virtual IClientUserItem* EnumUserItem(WORD wEnumIndex) = 0;
	virtual IClientUserItem* SearchUserByUserID(DWORD dwUserID) = 0;
	virtual IClientUserItem* SearchUserByGameID(DWORD dwGameID) = 0;
	// Exact, case-sensitive comparison.
	virtual IClientUserItem* SearchUserByNickName(LPCWSTR pszNickName) = 0;
	virtual DWORD GetActiveUserCount() = 0;
};

// {B0E334B9-F693-4C5F-870F-66770AB993B2}
static const GUID IID_IGameUserManager =
	{ 0xb0e334b9, 0xf693, 0x4c5f, { 0x87, 0x0f, 0x66, 0x77, 0x0a, 0xb9, 0x93, 0xb2 } };
#define VER_IGameUserManager INTERFACE_VERSION(6, 1, 1, 0)

// The users of one game table: one slot per chair (MAX_CHAIR) and the users looking on.
struct IGameUserManager : public IUnknownEx
{
	virtual bool SetUserManagerSink(IUnknownEx* pIUnknownEx) = 0;
	// The sink's answer to the query, NULL without a sink.
	virtual VOID* GetUserManagerSink(REFGUID Guid, DWORD dwQueryVer) = 0;

	// Every user of the table back to the free items, without telling the sink.
	virtual bool ResetUserItem() = 0;
	// Removes the user from his chair or from the look-on list; false when he is not there.
	virtual bool DeleteUserItem(IClientUserItem* pIClientUserItem) = 0;
	// Adds a user: status US_LOOKON to the look-on list, else to his chair (below MAX_CHAIR;
	// NULL otherwise). A user who still held that chair is removed first, with the sink told.
	virtual IClientUserItem* ActiveUserItem(tagUserInfo& UserInfo, tagCustomFaceInfo& CustomFaceInfo,
		BYTE cbCompanion, LPCWSTR pszUserNote) = 0;

	virtual bool UpdateUserItemScore(IClientUserItem* pIClientUserItem, const tagUserScore* pUserScore) = 0;
	// The item stays in its slot; an owner whose user changes chair deletes and adds him.
	virtual bool UpdateUserItemStatus(IClientUserItem* pIClientUserItem, const tagUserStatus* pUserStatus) = 0;
	virtual bool UpdateUserItemAttrib(IClientUserItem* pIClientUserItem, const tagUserAttrib* pUserAttrib) = 0;
	virtual bool UpdateUserCustomFace(IClientUserItem* pIClientUserItem, DWORD dwCustomFaceID,
		tagCustomFaceInfo& CustomFaceInfo) = 0;

	// The user at the chair, NULL for an empty chair or one of MAX_CHAIR and above.
	virtual IClientUserItem* GetTableUserItem(WORD wChairID) = 0;
	// The look-on user at the index, NULL past the end.
	virtual IClientUserItem* EnumLookonUserItem(WORD wEnumIndex) = 0;
	// Chairs first, then the look-on users.
	virtual IClientUserItem* SearchUserByUserID(DWORD dwUserID) = 0;
	virtual IClientUserItem* SearchUserByGameID(DWORD dwGameID) = 0;
	virtual IClientUserItem* SearchUserByNickName(LPCWSTR pszNickName) = 0;
};
