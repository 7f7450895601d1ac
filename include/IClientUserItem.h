// IClientUserItem: one user as the lobby and the in-game frame see him. Roster.dll implements
// it (the user managers own the items); the lobby, the shared controls, the frame and the props
// read it.
#pragma once
#include "ComponentBase.h"
#include "UserRecords.h"

// {7C3908C4-A275-4ABB-8B78-094DC9F12956}
static const GUID IID_IClientUserItem =
	{ 0x7c3908c4, 0xa275, 0x4abb, { 0x8b, 0x78, 0x09, 0x4d, 0xc9, 0xf1, 0x29, 0x56 } };
#define VER_IClientUserItem INTERFACE_VERSION(6, 1, 1, 0)

// Trumpet props counted per user: index 0 prop 18, index 1 prop 19.
#define TRUMPET_COUNT_KINDS  2

struct IClientUserItem : public IUnknownEx
{
	// Administrators first (by master order), then friends, then members (by member order):
	// master order x 10000 + 1000 for a friend + member order x 100.
	virtual DWORD GetOrderWeight() = 0;
	// The records themselves, to read and write in place.
	virtual tagUserInfo* GetUserInfo() = 0;
	virtual tagCustomFaceInfo* GetCustomFaceInfo() = 0;
	// TRUMPET_COUNT_KINDS counts.
	virtual WORD* GetTrumpetCounts() = 0;

	virtual WORD GetFaceID() = 0;
	virtual DWORD GetCustomFaceID() = 0;
	virtual BYTE GetGender() = 0;
	virtual DWORD GetUserID() = 0;
	virtual DWORD GetGameID() = 0;
	virtual DWORD GetGroupID() = 0;
	virtual LPCWSTR GetNickName() = 0;
	virtual LPCWSTR GetGroupName() = 0;
	virtual LPCWSTR GetUnderWrite() = 0;
	virtual DWORD GetUserValueA() = 0;
	virtual DWORD GetUserExperience() = 0;
	virtual DWORD GetUserValueB() = 0;
	virtual BYTE GetMemberOrder() = 0;
	virtual BYTE GetMasterOrder() = 0;
	virtual WORD GetTableID() = 0;
	virtual WORD GetChairID() = 0;
	virtual BYTE GetUserStatus() = 0;

	virtual SCORE GetUserScore() = 0;
	virtual SCORE GetUserScoreB() = 0;
	virtual SCORE GetUserInsure() = 0;
	virtual DWORD GetUserWinCount() = 0;
	virtual DWORD GetUserLostCount() = 0;
	virtual DWORD GetUserDrawCount() = 0;
	virtual DWORD GetUserFleeCount() = 0;
	// Won + lost + drawn + fled.
	virtual DWORD GetUserPlayCount() = 0;
	// Percent of the play count, in single precision; 0 without games.
	virtual float GetUserWinRate() = 0;
	virtual float GetUserLostRate() = 0;
	virtual float GetUserDrawRate() = 0;
	virtual float GetUserFleeRate() = 0;

	// The player's relation to the user (COMPANION_*), stored as given.
	virtual BYTE GetUserCompanion() = 0;
	virtual VOID SetUserCompanion(BYTE cbCompanion) = 0;
	// The player's note on the user; a new note is cut to LEN_USER_NOTE - 1 characters, a
	// NULL one changes nothing.
	virtual LPCWSTR GetUserNoteInfo() = 0;
	virtual VOID SetUserNoteInfo(LPCWSTR pszUserNote) = 0;
};
