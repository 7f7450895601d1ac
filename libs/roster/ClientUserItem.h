// CClientUserItem: one user as a client sees him: the record the room server sent, his
// uploaded face, the player's mark and note for him and his trumpet counts. Made and owned
// by the user managers; everybody else sees IClientUserItem.
#pragma once
#include "RosterInterface.h"

class CClientUserItem : public IClientUserItem
{
public:
	// All zero, no table and no chair.
	CClientUserItem();
	virtual ~CClientUserItem();

	// IUnknownEx
	virtual VOID Release();
	virtual VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer);

	// IClientUserItem
	virtual DWORD GetOrderWeight();
	virtual tagUserInfo* GetUserInfo() { return &m_UserInfo; }
	virtual tagCustomFaceInfo* GetCustomFaceInfo() { return &m_CustomFaceInfo; }
	virtual WORD* GetTrumpetCounts() { return m_wTrumpetCounts; }
	virtual WORD GetFaceID() { return m_UserInfo.wFaceID; }
	virtual DWORD GetCustomFaceID() { return m_UserInfo.dwCustomFaceID; }
	virtual BYTE GetGender() { return m_UserInfo.cbGender; }
	virtual DWORD GetUserID() { return m_UserInfo.dwUserID; }
	virtual DWORD GetGameID() { return m_UserInfo.dwGameID; }
	virtual DWORD GetGroupID() { return m_UserInfo.dwGroupID; }
	virtual LPCWSTR GetNickName() { return m_UserInfo.szNickName; }
	virtual LPCWSTR GetGroupName() { return m_UserInfo.szGroupName; }
	virtual LPCWSTR GetUnderWrite() { return m_UserInfo.szUnderWrite; }
	virtual DWORD GetUserValueA() { return m_UserInfo.UserScore.dwUserValueA; }
	virtual DWORD GetUserExperience() { return m_UserInfo.UserScore.dwExperience; }
	virtual DWORD GetUserValueB() { return m_UserInfo.UserScore.dwUserValueB; }
	virtual BYTE GetMemberOrder() { return m_UserInfo.cbMemberOrder; }
	virtual BYTE GetMasterOrder() { return m_UserInfo.cbMasterOrder; }
	virtual WORD GetTableID() { return m_UserInfo.wTableID; }
	virtual WORD GetChairID() { return m_UserInfo.wChairID; }
	virtual BYTE GetUserStatus() { return m_UserInfo.cbUserStatus; }
	virtual SCORE GetUserScore() { return m_UserInfo.UserScore.lScore; }
	virtual SCORE GetUserScoreB() { return m_UserInfo.UserScore.lSecondScore; }
	virtual SCORE GetUserInsure() { return m_UserInfo.UserScore.lInsureScore; }
	virtual DWORD GetUserWinCount() { return m_UserInfo.UserScore.dwWinCount; }
	virtual DWORD GetUserLostCount() { return m_UserInfo.UserScore.dwLostCount; }
	virtual DWORD GetUserDrawCount() { return m_UserInfo.UserScore.dwDrawCount; }
	virtual DWORD GetUserFleeCount() { return m_UserInfo.UserScore.dwFleeCount; }
	virtual DWORD GetUserPlayCount();
	virtual float GetUserWinRate() { return RateOf(m_UserInfo.UserScore.dwWinCount); }
	virtual float GetUserLostRate() { return RateOf(m_UserInfo.UserScore.dwLostCount); }
	virtual float GetUserDrawRate() { return RateOf(m_UserInfo.UserScore.dwDrawCount); }
	virtual float GetUserFleeRate() { return RateOf(m_UserInfo.UserScore.dwFleeCount); }
	virtual BYTE GetUserCompanion() { return m_cbCompanion; }
	virtual VOID SetUserCompanion(BYTE cbCompanion) { m_cbCompanion = cbCompanion; }
	virtual LPCWSTR GetUserNoteInfo() { return m_szUserNote; }
	virtual VOID SetUserNoteInfo(LPCWSTR pszUserNote);

	// Back to the state of a new item.
	VOID ResetUserItem();
	// Takes a user record and face as they come from outside; the texts are kept terminated
	// within their fields.
	VOID SetUserData(const tagUserInfo& UserInfo, const tagCustomFaceInfo& CustomFaceInfo);

	tagUserInfo m_UserInfo;
	tagCustomFaceInfo m_CustomFaceInfo;
	WORD m_wTrumpetCounts[TRUMPET_COUNT_KINDS];
	BYTE m_cbCompanion;
	WCHAR m_szUserNote[LEN_USER_NOTE];

private:
	float RateOf(DWORD dwCount);

	CClientUserItem(const CClientUserItem&) = delete;
	CClientUserItem& operator=(const CClientUserItem&) = delete;
};
