/*
 * Holds two maps from an order byte to a display name, one for members and one for masters, filled
 * with built-in names at construction. Setting names replaces a whole map. The public member and
 * master methods pass their map and pointers to the row's fields to shared templates, so both row
 * types go through the same code.
 */
#include "UserOrderParser.h"
#include <FieldText.h>
#include <new>

namespace {

const struct
{
	BYTE cbOrder;
	LPCWSTR pszName;
} kMemberNames[] = {
	{ 1, L"蓝钻会员" },
	{ 2, L"黄钻会员" },
	{ 3, L"白钻会员" },
	{ 4, L"红钻会员" },
	{ 5, L"VIP会员" },
}, kMasterNames[] = {
	{ 1, L"游戏管理员" },
	{ 2, L"中级管理员" },
	{ 3, L"高级管理员" },
};

// A prime a little above the few names each map holds.
const UINT kHashTableSize = 23;

} // namespace

CUserOrderParser::CUserOrderParser()
{
	// The table size has to be set while the map is empty, so this comes before the first SetAt.
	m_MemberNames.InitHashTable(kHashTableSize);
	m_MasterNames.InitHashTable(kHashTableSize);
	for (const auto& Name : kMemberNames) m_MemberNames.SetAt(Name.cbOrder, Name.pszName);
	for (const auto& Name : kMasterNames) m_MasterNames.SetAt(Name.cbOrder, Name.pszName);
}

CUserOrderParser::~CUserOrderParser()
{
}

VOID CUserOrderParser::Release()
{
	delete this;
}

VOID* CUserOrderParser::QueryInterface(REFGUID Guid, DWORD dwQueryVer)
{
	QUERYINTERFACE(IUserOrderParser, Guid, dwQueryVer);
	QUERYINTERFACE_IUNKNOWNEX(IUserOrderParser, Guid, dwQueryVer);
	return NULL;
}

BYTE CUserOrderParser::CountOf(const COrderNameMap& Names)
{
	// All 256 orders named would not fit the byte; say 255 rather than 0.
	INT_PTR nCount = Names.GetCount();
	return nCount > 0xFF ? BYTE(0xFF) : BYTE(nCount);
}

LPCWSTR CUserOrderParser::NameOf(COrderNameMap& Names, BYTE cbOrder)
{
	// Used only to learn whether the order is present. This copy dies on return, so its text
	// cannot be the result.
	CString strName;
	if (!Names.Lookup(cbOrder, strName)) return L"";
	// The text held by the map, which lives until the names are replaced (the index operator
	// finds the present entry and adds none).
	return Names[cbOrder].GetString();
}

template<typename Row>
VOID CUserOrderParser::SetNames(COrderNameMap& Names, const Row* pRows, WORD wCount, BYTE Row::*pOrder,
	WCHAR (Row::*pName)[LEN_ORDER_NAME])
{
	// Cleared before the rows are checked: NULL or a count of 0 leaves no names at all, and the
	// built-in ones do not come back.
	Names.RemoveAll();
	if (pRows == NULL) return;
	for (WORD i = 0; i < wCount; i++)
	{
		WCHAR szName[LEN_ORDER_NAME];
		CopyFieldText(szName, pRows[i].*pName);
		// A repeated order keeps its last name: rows (1, A) and (1, B) leave one entry, 1 with B.
		Names.SetAt(pRows[i].*pOrder, szName);
	}
}

template<typename Row>
BYTE CUserOrderParser::GetNames(const COrderNameMap& Names, Row* pRows, WORD wMaxCount, BYTE Row::*pOrder,
	WCHAR (Row::*pName)[LEN_ORDER_NAME])
{
	if (pRows == NULL) return 0;
	WORD wCopied = 0;
	// The rows come out in the map's hash order, not sorted by order number.
	POSITION Position = Names.GetStartPosition();
	// The 0xFF limit keeps the returned count within a byte: with 256 names and room for 300 rows,
	// 255 are copied and 255 is returned.
	while (Position != NULL && wCopied < wMaxCount && wCopied < 0xFF)
	{
		BYTE cbOrder = 0;
		CString strName;
		Names.GetNextAssoc(Position, cbOrder, strName);
		pRows[wCopied].*pOrder = cbOrder;
		CopyFieldText(pRows[wCopied].*pName, strName);
		wCopied++;
	}
	return BYTE(wCopied);
}

VOID CUserOrderParser::SetMemberParser(tagMemberItem MemberItem[], WORD wItemCount)
{
	SetNames(m_MemberNames, MemberItem, wItemCount, &tagMemberItem::cbMemberOrder, &tagMemberItem::szMemberName);
}

VOID CUserOrderParser::SetMasterParser(tagMasterItem MasterItem[], WORD wItemCount)
{
	SetNames(m_MasterNames, MasterItem, wItemCount, &tagMasterItem::cbMasterOrder, &tagMasterItem::szMasterName);
}

BYTE CUserOrderParser::GetMemberParser(tagMemberItem MemberItem[], WORD wMaxCount)
{
	return GetNames(m_MemberNames, MemberItem, wMaxCount, &tagMemberItem::cbMemberOrder, &tagMemberItem::szMemberName);
}

BYTE CUserOrderParser::GetMasterParser(tagMasterItem MasterItem[], WORD wMaxCount)
{
	return GetNames(m_MasterNames, MasterItem, wMaxCount, &tagMasterItem::cbMasterOrder, &tagMasterItem::szMasterName);
}

extern "C" ROSTER_CLASS VOID* CreateUserOrderParser(REFGUID Guid, DWORD dwInterfaceVer)
{
	CUserOrderParser* pParser = NULL;
	try
	{
		// Filling the maps allocates memory and can throw, so a non-throwing new alone would not
		// be enough here.
		pParser = new CUserOrderParser();
	}
	catch (...)
	{
		return NULL;
	}
	VOID* pObject = pParser->QueryInterface(Guid, dwInterfaceVer);
	if (pObject == NULL) delete pParser;
	return pObject;
}
