// The updates both user managers make the same way: store the new value through the item's
// interface, then tell the sink (when one is set) the old one.
#pragma once
#include "IUserManager.h"

bool UpdateScoreAndTell(IUserManagerSink* pSink, IClientUserItem* pUserItem, const tagUserScore* pUserScore);
bool UpdateStatusAndTell(IUserManagerSink* pSink, IClientUserItem* pUserItem, const tagUserStatus* pUserStatus);
bool UpdateAttribAndTell(IUserManagerSink* pSink, IClientUserItem* pUserItem, const tagUserAttrib* pUserAttrib);
bool UpdateFaceAndTell(IUserManagerSink* pSink, IClientUserItem* pUserItem, DWORD dwCustomFaceID,
	const tagCustomFaceInfo& CustomFaceInfo);

// Queries a sink for the interface, the way every sink setter of the library does: NULL
// clears and succeeds, a failed query clears and fails.
template<typename Interface>
bool QuerySink(IUnknownEx* pIUnknownEx, REFGUID Guid, DWORD dwVersion, Interface*& pTarget)
{
	if (pIUnknownEx == NULL)
	{
		pTarget = NULL;
		return true;
	}
	pTarget = static_cast<Interface*>(pIUnknownEx->QueryInterface(Guid, dwVersion));
	return pTarget != NULL;
}
