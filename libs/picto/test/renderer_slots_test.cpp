// The slot order of ID2DInterface, the interface of the optional renderer, as Picto calls it.
// The renderer is a library of its own and the tests' renderer is built from the same header,
// so only the slot numbers show a reordering.
#include <ID2DInterface.h>
#include <gtest/gtest.h>
#include <type_traits>
#include "VtableSlot.h"

TEST(RendererInterface, OperationsKeepTheirSlots)
{
	using kivo_test::VtableSlot;
	typedef ID2DInterface I;
	const kivo_test::SlotRow rows[] = {
		{ "LoadBitmapByName", VtableSlot(&I::LoadBitmapByName), 0 },
		{ "LoadBitmapByID", VtableSlot(&I::LoadBitmapByID), 1 },
		{ "LoadResourceImage", VtableSlot(&I::LoadResourceImage), 2 },
		{ "LoadImageFile", VtableSlot(&I::LoadImageFile), 3 },
		{ "BeginDraw", VtableSlot(&I::BeginDraw), 4 },
		{ "EndDraw", VtableSlot(&I::EndDraw), 5 },
		{ "Release", VtableSlot(&I::Release), 6 },
		{ "DestroyImage", VtableSlot(&I::DestroyImage), 7 },
		{ "GetImageWidth", VtableSlot(&I::GetImageWidth), 8 },
		{ "GetImageHeight", VtableSlot(&I::GetImageHeight), 9 },
		{ "DrawImageKeyed", VtableSlot(&I::DrawImageKeyed), 10 },
		{ "DrawImageStretch", VtableSlot(&I::DrawImageStretch), 11 },
		{ "DrawImagePart", VtableSlot(&I::DrawImagePart), 12 },
		{ "DrawImageAt", VtableSlot(&I::DrawImageAt), 13 },
		{ "CreateTextFont", VtableSlot(&I::CreateTextFont), 14 },
		{ "Reserved16 (not called)", VtableSlot(&I::Reserved16), 15 },
		{ "Reserved17 (not called)", VtableSlot(&I::Reserved17), 16 },
		{ "DrawTextAt", VtableSlot(&I::DrawTextAt), 17 },
		{ "DrawTextRect", VtableSlot(&I::DrawTextRect), 18 },
		{ "DeleteTextFont", VtableSlot(&I::DeleteTextFont), 19 },
		{ "DrawPixelBuffer", VtableSlot(&I::DrawPixelBuffer), 20 },
	};
	for (const kivo_test::SlotRow& row : rows)
		EXPECT_EQ(row.nExpected, row.nSlot) << row.pszName;

	// 21 slots and no more: the renderer is freed by its Release, so the interface has no
	// virtual destructor taking slots of its own.
	EXPECT_FALSE(std::has_virtual_destructor<I>::value);
	EXPECT_EQ(21, kivo_test::VtableSlotCount<I>());
}
