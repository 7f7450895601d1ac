/*
 * A stack of spare user items that allocates only when it is empty.
 */
#include "UserItemPool.h"
#include <new>

CUserItemPool::CUserItemPool()
{
}

CUserItemPool::~CUserItemPool()
{
	for (INT_PTR i = 0; i < m_UserItems.GetCount(); i++) delete m_UserItems[i];
	m_UserItems.RemoveAll();
}

CClientUserItem* CUserItemPool::TakeUserItem()
{
	INT_PTR nCount = m_UserItems.GetCount();
	if (nCount > 0)
	{
		CClientUserItem* pUserItem = m_UserItems[nCount - 1];
		// Removing the last entry moves no others.
		m_UserItems.RemoveAt(nCount - 1);
		pUserItem->ResetUserItem();
		return pUserItem;
	}
	return new (std::nothrow) CClientUserItem();
}

// The caller must not use the item afterwards: it is cleared here and may even be deleted.
VOID CUserItemPool::GiveUserItem(CClientUserItem* pUserItem)
{
	if (pUserItem == NULL) return;
	pUserItem->ResetUserItem();
	try
	{
		m_UserItems.Add(pUserItem);
	}
	catch (...)
	{
		delete pUserItem;
	}
}
