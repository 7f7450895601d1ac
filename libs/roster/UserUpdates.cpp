/*
 * Each update checks its pointers, saves the old value where the sink wants it, writes the new one
 * into the item and then calls the sink. A false result means nothing was changed; a missing sink
 * still gives true. Values are not compared, so the sink is called even when the new one equals
 * the old.
 */
#include "UserUpdates.h"

bool UpdateScoreAndTell(IUserManagerSink* pSink, IClientUserItem* pUserItem, const tagUserScore* pUserScore)
{
	if (pUserItem == NULL || pUserScore == NULL) return false;
	tagUserInfo* pUserInfo = pUserItem->GetUserInfo();
	// A copy, because the next line overwrites the record. It lives on the stack, so the sink may
	// use the pointer only during the call.
	tagUserScore LastUserScore = pUserInfo->UserScore;
	pUserInfo->UserScore = *pUserScore;
	if (pSink != NULL) pSink->OnUserScoreUpdate(pUserItem, &LastUserScore);
	return true;
}

bool UpdateStatusAndTell(IUserManagerSink* pSink, IClientUserItem* pUserItem, const tagUserStatus* pUserStatus)
{
	if (pUserItem == NULL || pUserStatus == NULL) return false;
	tagUserInfo* pUserInfo = pUserItem->GetUserInfo();
	tagUserStatus LastUserStatus;
	// Saved before the writes below: for a move from chair 3 to 5, the sink reads 5 in the item
	// and 3 here.
	LastUserStatus.wTableID = pUserInfo->wTableID;
	LastUserStatus.wChairID = pUserInfo->wChairID;
	LastUserStatus.cbUserStatus = pUserInfo->cbUserStatus;
	pUserInfo->wTableID = pUserStatus->wTableID;
	pUserInfo->wChairID = pUserStatus->wChairID;
	pUserInfo->cbUserStatus = pUserStatus->cbUserStatus;
	if (pSink != NULL) pSink->OnUserStatusUpdate(pUserItem, &LastUserStatus);
	return true;
}

bool UpdateAttribAndTell(IUserManagerSink* pSink, IClientUserItem* pUserItem, const tagUserAttrib* pUserAttrib)
{
	if (pUserItem == NULL || pUserAttrib == NULL) return false;
	tagUserAttrib LastUserAttrib;
	LastUserAttrib.cbCompanion = pUserItem->GetUserCompanion();
	pUserItem->SetUserCompanion(pUserAttrib->cbCompanion);
	if (pSink != NULL) pSink->OnUserAttribUpdate(pUserItem, &LastUserAttrib);
	return true;
}

bool UpdateFaceAndTell(IUserManagerSink* pSink, IClientUserItem* pUserItem, DWORD dwCustomFaceID,
	const tagCustomFaceInfo& CustomFaceInfo)
{
	if (pUserItem == NULL) return false;
	pUserItem->GetUserInfo()->dwCustomFaceID = dwCustomFaceID;
	*pUserItem->GetCustomFaceInfo() = CustomFaceInfo;
	// The sink gets no former face, only the item with the new one.
	if (pSink != NULL) pSink->OnUserFaceUpdate(pUserItem);
	return true;
}
