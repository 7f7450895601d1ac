// CUserItemPool: items of users who left, kept for the next users. Taking gives the item put
// there last, reset to a new item's state; the pool deletes what it still holds when it ends.
#pragma once
#include "ClientUserItem.h"
#include <QXArray.h>

class CUserItemPool
{
public:
	CUserItemPool();
	~CUserItemPool();

	// A reset item from the pool, or a new one; NULL when none can be made.
	CClientUserItem* TakeUserItem();
	// Keeps the item for later (the pool owns it from now on); deletes it when the pool cannot
	// grow.
	VOID GiveUserItem(CClientUserItem* pUserItem);
	INT_PTR GetCount() const { return m_UserItems.GetCount(); }

private:
	CUserItemPool(const CUserItemPool&) = delete;
	CUserItemPool& operator=(const CUserItemPool&) = delete;

	CQXArray<CClientUserItem*> m_UserItems;
};
