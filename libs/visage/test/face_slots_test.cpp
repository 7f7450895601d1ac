// The slot order of IFaceItemControl as programs built against it call it. The face control
// and this test are built from the same header, so only the slot numbers show a reordering.
#include <IFaceItemControl.h>
#include <gtest/gtest.h>
#include <type_traits>
#include "VtableSlot.h"

TEST(FaceItemControlInterface, OperationsKeepTheirSlots)
{
	using kivo_test::VtableSlot;
	typedef IFaceItemControl I;
	const kivo_test::SlotRow rows[] = {
		{ "Release", VtableSlot(&I::Release), 0 },
		{ "QueryInterface", VtableSlot(&I::QueryInterface), 1 },
		{ "GetAvatarResource", VtableSlot(&I::GetAvatarResource), 2 },
		{ "DrawFaceNormal(x, y, cx, cy)", VtableSlot(static_cast<VOID (I::*)(CDC*, INT, INT, INT,
			INT, BYTE)>(&I::DrawFaceNormal)), 3 },
		{ "DrawFaceNormal(x, y)", VtableSlot(static_cast<VOID (I::*)(CDC*, INT, INT, BYTE)>(
			&I::DrawFaceNormal)), 4 },
		{ "DrawFaceOffLine(x, y, cx, cy)", VtableSlot(static_cast<VOID (I::*)(CDC*, INT, INT, INT,
			INT, BYTE)>(&I::DrawFaceOffLine)), 5 },
		{ "DrawFaceOffLine(x, y)", VtableSlot(static_cast<VOID (I::*)(CDC*, INT, INT, BYTE)>(
			&I::DrawFaceOffLine)), 6 },
		{ "DrawFaceLevel", VtableSlot(&I::DrawFaceLevel), 7 },
		{ "DrawFaceBig", VtableSlot(&I::DrawFaceBig), 8 },
	};
	for (const kivo_test::SlotRow& row : rows)
		EXPECT_EQ(row.nExpected, row.nSlot) << row.pszName;

	// The virtual destructor comes last: its two entries (complete, deleting) are slots 9 and
	// 10, the only ones the operations above leave.
	EXPECT_TRUE(std::has_virtual_destructor<I>::value);
	EXPECT_EQ(11, kivo_test::VtableSlotCount<I>());
}
