// CUserOrderParser: the display names of member orders (membership ranks) and master orders
// (administrator ranks), with the suite's names built in.
#pragma once
#include "RosterInterface.h"
#include <afxtempl.h>

typedef CMap<BYTE, BYTE, CString, LPCWSTR> COrderNameMap;

class ROSTER_CLASS CUserOrderParser : public IUserOrderParser
{
public:
	CUserOrderParser();
	virtual ~CUserOrderParser();

	// IUnknownEx
	virtual VOID Release();
	virtual VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer);

	// IUserOrderParser
	virtual BYTE GetMemberParserItemCount() { return CountOf(m_MemberNames); }
	virtual BYTE GetMasterParserItemCount() { return CountOf(m_MasterNames); }
	virtual VOID SetMemberParser(tagMemberItem MemberItem[], WORD wItemCount);
	virtual VOID SetMasterParser(tagMasterItem MasterItem[], WORD wItemCount);
	virtual LPCWSTR GetMemberDescribe(BYTE cbMemberOrder) { return NameOf(m_MemberNames, cbMemberOrder); }
	virtual LPCWSTR GetMasterDescribe(BYTE cbMasterOrder) { return NameOf(m_MasterNames, cbMasterOrder); }
	virtual BYTE GetMemberParser(tagMemberItem MemberItem[], WORD wMaxCount);
	virtual BYTE GetMasterParser(tagMasterItem MasterItem[], WORD wMaxCount);

private:
	CUserOrderParser(const CUserOrderParser&) = delete;
	CUserOrderParser& operator=(const CUserOrderParser&) = delete;

	static BYTE CountOf(const COrderNameMap& Names);
	static LPCWSTR NameOf(COrderNameMap& Names, BYTE cbOrder);
	// Replaces every name with the rows (order and name of each, the name within its field).
	template<typename Row> static VOID SetNames(COrderNameMap& Names, const Row* pRows, WORD wCount,
		BYTE Row::*pOrder, WCHAR (Row::*pName)[LEN_ORDER_NAME]);
	template<typename Row> static BYTE GetNames(const COrderNameMap& Names, Row* pRows, WORD wMaxCount,
		BYTE Row::*pOrder, WCHAR (Row::*pName)[LEN_ORDER_NAME]);

	COrderNameMap m_MemberNames;
	COrderNameMap m_MasterNames;
};
