// The user order parser: the built-in names, replacing them, and copying them out.
#include <Roster.h>
#include <gtest/gtest.h>
#include <map>
#include <string>

// Exercises two separate tables of names, members and masters, keyed by a one-byte order. Looking
// up an order without a name gives an empty text and leaves the member count alone. Setting a
// table replaces that whole kind and leaves the other as it was, and rows that were copied out can
// be set again.
TEST(UserOrderParser, BuiltInNames)
{
	IUserOrderParser* pParser = static_cast<IUserOrderParser*>(CreateUserOrderParser(IID_IUserOrderParser,
		VER_IUserOrderParser));
	ASSERT_NE(nullptr, pParser);
	EXPECT_EQ(5, pParser->GetMemberParserItemCount());
	EXPECT_EQ(3, pParser->GetMasterParserItemCount());
	struct Case
	{
		BYTE cbOrder;
		LPCWSTR pszMember;
		LPCWSTR pszMaster;
	};
	// Masters end at 3 and members at 5, so 4 tells the two apart; 0, 6 and 255 are orders outside
	// both.
	const Case cases[] = {
		{ 0, L"", L"" },
		{ 1, L"蓝钻会员", L"游戏管理员" },
		{ 2, L"黄钻会员", L"中级管理员" },
		{ 3, L"白钻会员", L"高级管理员" },
		{ 4, L"红钻会员", L"" },
		{ 5, L"VIP会员", L"" },
		{ 6, L"", L"" },
		{ 255, L"", L"" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "order " << int(c.cbOrder));
		EXPECT_STREQ(c.pszMember, pParser->GetMemberDescribe(c.cbOrder));
		EXPECT_STREQ(c.pszMaster, pParser->GetMasterDescribe(c.cbOrder));
	}
	EXPECT_EQ(5, pParser->GetMemberParserItemCount()) << "lookups add nothing";
	pParser->Release();
}

TEST(UserOrderParser, ReplacingAndCopyingNames)
{
	CUserOrderParser Parser;
	tagMemberItem Members[3];
	memset(Members, 0, sizeof(Members));
	Members[0].cbMemberOrder = 7;
	wcscpy(Members[0].szMemberName, L"铜卡");
	Members[1].cbMemberOrder = 8;
	wmemset(Members[1].szMemberName, L'银', LEN_ORDER_NAME);   // without its terminator
	Members[2].cbMemberOrder = 7;
	wcscpy(Members[2].szMemberName, L"金卡");                  // the later row wins
	Parser.SetMemberParser(Members, 3);
	// Three rows went in, but two share order 7, so two names remain.
	EXPECT_EQ(2, Parser.GetMemberParserItemCount());
	EXPECT_STREQ(L"金卡", Parser.GetMemberDescribe(7));
	EXPECT_EQ(std::wstring(15, L'银'), Parser.GetMemberDescribe(8));
	EXPECT_STREQ(L"", Parser.GetMemberDescribe(1)) << "the built-in names are gone";
	EXPECT_STREQ(L"高级管理员", Parser.GetMasterDescribe(3)) << "the other kind is untouched";

	// Copying out, in the map's own order: compare as a set.
	tagMemberItem Out[4];
	ASSERT_EQ(2, Parser.GetMemberParser(Out, 4));
	std::map<int, std::wstring> names;
	// Only the two rows reported were filled in; the rest of Out is undefined.
	for (int i = 0; i < 2; i++) names[Out[i].cbMemberOrder] = Out[i].szMemberName;
	EXPECT_EQ((std::map<int, std::wstring>{ { 7, L"金卡" }, { 8, std::wstring(15, L'银') } }), names);
	EXPECT_EQ(1, Parser.GetMemberParser(Out, 1)) << "at most the room given";
	EXPECT_EQ(0, Parser.GetMemberParser(Out, 0));

	tagMasterItem Masters[3];
	ASSERT_EQ(3, Parser.GetMasterParser(Masters, 3));
	// A count of 0 makes NULL acceptable here. Masters still holds the rows copied out above and
	// serves to restore them.
	Parser.SetMasterParser(NULL, 0);
	EXPECT_EQ(0, Parser.GetMasterParserItemCount());
	EXPECT_STREQ(L"", Parser.GetMasterDescribe(1));
	EXPECT_EQ(0, Parser.GetMasterParser(Masters, 3));
	Parser.SetMasterParser(Masters, 3);
	EXPECT_STREQ(L"游戏管理员", Parser.GetMasterDescribe(1));

	// No rows empties the names of that kind.
	Parser.SetMemberParser(Members, 0);
	EXPECT_EQ(0, Parser.GetMemberParserItemCount());
	EXPECT_STREQ(L"", Parser.GetMemberDescribe(7));
}
