// The companion store as its users see it: the record of one marked user, the store's
// interface IUserInformation and its optional sink IUserCompanionSink. The store lives in the
// shared controls library (CreateUserInformation); the room user manager of Roster.dll asks
// it for the mark of every user who enters a room.
#pragma once
#include "ComponentBase.h"
#include "UserRecords.h"

struct IClientUserItem;

#pragma pack(push, 1)

// One marked user, the same in memory and in the store's file.
struct tagCompanionInfo
{
	DWORD dwUserID;
	DWORD dwGameID;
	BYTE cbCompanion;            // COMPANION_*
	BYTE cbReserved1;            // 0
	WCHAR szUserNote[LEN_USER_NOTE];
	WCHAR szNickName[LEN_NICKNAME];
	BYTE cbReserved2[2];         // 0
};
static_assert(offsetof(tagCompanionInfo, szUserNote) == 10, "note at offset 10");
static_assert(offsetof(tagCompanionInfo, szNickName) == 74, "nickname at offset 74");
static_assert(sizeof(tagCompanionInfo) == 140, "tagCompanionInfo is 140 bytes");

#pragma pack(pop)

// {D145ECE3-E8BE-4178-83A6-8F5B12334C82}
static const GUID IID_IUserCompanionSink =
	{ 0xd145ece3, 0xe8be, 0x4178, { 0x83, 0xa6, 0x8f, 0x5b, 0x12, 0x33, 0x4c, 0x82 } };
#define VER_IUserCompanionSink INTERFACE_VERSION(6, 1, 1, 0)

struct IUserCompanionSink : public IUnknownEx
{
	// A record was added.
	virtual VOID OnCompanionInsert(tagCompanionInfo* pCompanionInfo) = 0;
	// A record was removed (the store removes none, so it never calls this).
	virtual VOID OnCompanionDelete(tagCompanionInfo* pCompanionInfo) = 0;
	// A record changed.
	virtual VOID OnCompanionUpdate(tagCompanionInfo* pCompanionInfo) = 0;
};

// {B3BCAC27-7E21-479A-B749-A3DC79FE8DD1}
static const GUID IID_IUserInformation =
	{ 0xb3bcac27, 0x7e21, 0x479a, { 0xb7, 0x49, 0xa3, 0xdc, 0x79, 0xfe, 0x8d, 0xd1 } };
#define VER_IUserInformation INTERFACE_VERSION(6, 1, 1, 0)

struct IUserInformation : public IUnknownEx
{
	// Reads the store's file; false when it cannot be opened or a record is broken.
	virtual bool LoadInformation() = 0;
	// Queries and keeps the IUserCompanionSink; NULL clears it.
	virtual bool SetUserCompanionSink(IUnknownEx* pIUnknownEx) = 0;
	// The record at the index, NULL past the end.
	virtual tagCompanionInfo* EmunCompanionInfo(WORD wIndex) = 0;
	// The record of the user, NULL when he has none.
	virtual tagCompanionInfo* SearchCompanionInfo(DWORD dwUserID) = 0;
	// Records the user's relation (with his game id, nickname and note as the item gives
	// them) in memory and in the file; the record, or NULL on failure.
	virtual tagCompanionInfo* InsertCompanionInfo(IClientUserItem* pIClientUserItem, BYTE cbCompanion) = 0;
};
