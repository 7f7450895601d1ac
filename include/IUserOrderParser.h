// IUserOrderParser: the display names of the two rank bytes of a user, the member order
// (membership) and the master order (administrator rank).
#pragma once
#include <ComponentBase.h>

#define LEN_ORDER_NAME       16

#pragma pack(push, 1)

struct tagMemberItem
{
	BYTE cbMemberOrder;
	WCHAR szMemberName[LEN_ORDER_NAME];
};
static_assert(sizeof(tagMemberItem) == 33, "tagMemberItem is 33 bytes");

struct tagMasterItem
{
	BYTE cbMasterOrder;
	WCHAR szMasterName[LEN_ORDER_NAME];
};
static_assert(sizeof(tagMasterItem) == 33, "tagMasterItem is 33 bytes");

#pragma pack(pop)

// {EFF89495-E9DA-4EA3-8364-AAB2AF7F03CE}
static const GUID IID_IUserOrderParser =
	{ 0xeff89495, 0xe9da, 0x4ea3, { 0x83, 0x64, 0xaa, 0xb2, 0xaf, 0x7f, 0x03, 0xce } };
#define VER_IUserOrderParser INTERFACE_VERSION(6, 1, 1, 0)

struct IUserOrderParser : public IUnknownEx
{
	virtual BYTE GetMemberParserItemCount() = 0;
	virtual BYTE GetMasterParserItemCount() = 0;
	// Replace every name of that kind with the rows (a later row of the same order wins).
	virtual VOID SetMemberParser(tagMemberItem MemberItem[], WORD wItemCount) = 0;
	virtual VOID SetMasterParser(tagMasterItem MasterItem[], WORD wItemCount) = 0;
	// The name of the order, an empty text for an order without one.
	virtual LPCWSTR GetMemberDescribe(BYTE cbMemberOrder) = 0;
	virtual LPCWSTR GetMasterDescribe(BYTE cbMasterOrder) = 0;
	// Copy at most wMaxCount rows, in no particular order; the number copied.
	virtual BYTE GetMemberParser(tagMemberItem MemberItem[], WORD wMaxCount) = 0;
	virtual BYTE GetMasterParser(tagMasterItem MasterItem[], WORD wMaxCount) = 0;
};
