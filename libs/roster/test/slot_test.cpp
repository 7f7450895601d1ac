// Slot order of the interfaces that other programs call through (and of the level parser's
// own virtual operations): a caller built against other headers finds each operation at the
// same place. Under the GCC (Itanium) C++ ABI a pointer to a virtual member function holds
// 1 + the byte offset of its slot in its first word and a zero this-adjustment in its second,
// so the slot of each operation is read off its member pointer; an implementation built from
// the same headers would not notice a reordering.
#include <Roster.h>
#include <gtest/gtest.h>
#include <stdint.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

const size_t kNotVirtual = SIZE_MAX;

template <typename TMember>
size_t VirtualSlot(TMember pMember)
{
	static_assert(sizeof(TMember) == 2 * sizeof(uintptr_t), "a member function pointer is two words");
	uintptr_t Words[2];
	memcpy(Words, &pMember, sizeof(Words));
	if ((Words[0] & 1) == 0 || Words[1] != 0) return kNotVirtual;
	return (Words[0] - 1) / sizeof(void*);
}

struct Slot
{
	const char* pszName;
	size_t nSlot;
};

#define SLOT(Type, Member) Slot{ #Member, VirtualSlot(&Type::Member) }
#define SLOT_OF(Type, Member, Signature) Slot{ #Member " " #Signature, VirtualSlot(static_cast<Signature>(&Type::Member)) }

void ExpectSlotsInOrder(const std::vector<Slot>& slots)
{
	for (size_t i = 0; i < slots.size(); i++) EXPECT_EQ(i, slots[i].nSlot) << slots[i].pszName;
}

} // namespace

TEST(InterfaceSlots, GameLevelParser)
{
	typedef IGameLevelParser I;
	ExpectSlotsInOrder({
		SLOT(I, Release),
		SLOT(I, QueryInterface),
		SLOT(I, GetKindName),
		SLOT(I, SetKindName),
		SLOT_OF(I, GetLevelDescribe, LPCWSTR (I::*)(IClientUserItem*)),
		SLOT_OF(I, GetLevelDescribe, LPCWSTR (I::*)(LONGLONG)),
		SLOT_OF(I, GetLevelNum, WORD (I::*)(IClientUserItem*)),
		SLOT_OF(I, GetLevelNum, WORD (I::*)(LONGLONG)),
		SLOT(I, GetGameLevelItem),
		SLOT(I, SetGameLevelItem),
		SLOT_OF(I, LoadGameLevelItem, bool (I::*)(LPCWSTR, LPCWSTR, WORD)),
	});

	// The class adds its destructor (two slots under this ABI: complete and deleting), then
	// the loader of one file and the loader of the built-in rows.
	typedef CGameLevelParser C;
	EXPECT_EQ(10u, VirtualSlot(static_cast<bool (C::*)(LPCWSTR, LPCWSTR, WORD)>(&C::LoadGameLevelItem)));
	EXPECT_EQ(13u, VirtualSlot(static_cast<bool (C::*)(LPCWSTR)>(&C::LoadGameLevelItem)));
	EXPECT_EQ(14u, VirtualSlot(&C::LoadDefaultGameLevelItem));

	// The library's own object answers at those slots.
	IGameLevelParser* pIParser =
		static_cast<IGameLevelParser*>(CreateGameLevelParser(IID_IGameLevelParser, VER_IGameLevelParser));
	ASSERT_NE(nullptr, pIParser);
	CGameLevelParser* pParser = static_cast<CGameLevelParser*>(pIParser);
	bool (C::*pLoadDefault)() = &C::LoadDefaultGameLevelItem;
	EXPECT_TRUE((pParser->*pLoadDefault)());
	tagLevelItem Rows[16];
	EXPECT_EQ(13, pIParser->GetGameLevelItem(Rows, _countof(Rows)));
	bool (C::*pLoadFile)(LPCWSTR) = &C::LoadGameLevelItem;
	EXPECT_TRUE((pParser->*pLoadFile)(L"NoSuchLevelFile.ini")) << "a missing file adds no rows";
	EXPECT_EQ(13, pIParser->GetGameLevelItem(Rows, _countof(Rows)));
	pIParser->Release();
}

TEST(InterfaceSlots, UserOrderParser)
{
	typedef IUserOrderParser I;
	ExpectSlotsInOrder({
		SLOT(I, Release),
		SLOT(I, QueryInterface),
		SLOT(I, GetMemberParserItemCount),
		SLOT(I, GetMasterParserItemCount),
		SLOT(I, SetMemberParser),
		SLOT(I, SetMasterParser),
		SLOT(I, GetMemberDescribe),
		SLOT(I, GetMasterDescribe),
		SLOT(I, GetMemberParser),
		SLOT(I, GetMasterParser),
	});
}

TEST(InterfaceSlots, UserManagers)
{
	typedef IPlazaUserManager P;
	ExpectSlotsInOrder({
		SLOT(P, Release),
		SLOT(P, QueryInterface),
		SLOT(P, SetUserInformation),
		SLOT(P, SetUserManagerSink),
		SLOT(P, DeleteUserItem),
		SLOT(P, ActiveUserItem),
		SLOT(P, UpdateUserItemScore),
		SLOT(P, UpdateUserItemStatus),
		SLOT(P, UpdateUserItemAttrib),
		SLOT(P, UpdateUserCustomFace),
		SLOT(P, EnumUserItem),
		SLOT(P, SearchUserByUserID),
		SLOT(P, SearchUserByGameID),
		SLOT(P, SearchUserByNickName),
		SLOT(P, GetActiveUserCount),
	});

	typedef IGameUserManager G;
	ExpectSlotsInOrder({
		SLOT(G, Release),
		SLOT(G, QueryInterface),
		SLOT(G, SetUserManagerSink),
		SLOT(G, GetUserManagerSink),
		SLOT(G, ResetUserItem),
		SLOT(G, DeleteUserItem),
		SLOT(G, ActiveUserItem),
		SLOT(G, UpdateUserItemScore),
		SLOT(G, UpdateUserItemStatus),
		SLOT(G, UpdateUserItemAttrib),
		SLOT(G, UpdateUserCustomFace),
		SLOT(G, GetTableUserItem),
		SLOT(G, EnumLookonUserItem),
		SLOT(G, SearchUserByUserID),
		SLOT(G, SearchUserByGameID),
		SLOT(G, SearchUserByNickName),
	});

	typedef IUserManagerSink S;
	ExpectSlotsInOrder({
		SLOT(S, Release),
		SLOT(S, QueryInterface),
		SLOT(S, OnUserItemActive),
		SLOT(S, OnUserItemDelete),
		SLOT(S, OnUserFaceUpdate),
		SLOT(S, OnUserAttribUpdate),
		SLOT(S, OnUserStatusUpdate),
		SLOT(S, OnUserScoreUpdate),
	});
}
