/*
 * Starts a mission unbound and takes it off its manager on destruction.
 */
#include "MissionItem.h"
#include "MissionManager.h"

CMissionItem::CMissionItem() : m_bActiveStatus(false), m_pMissionManager(NULL)
{
}

CMissionItem::~CMissionItem()
{
	if (m_pMissionManager != NULL) m_pMissionManager->DeleteMissionItem(this);
}
