// The slot order of the mission events (IMissionSocketSink) and of CMissionItem, as the
// missions of other libraries and programs are called through them. The tests' missions are
// built from the same header, so only the slot numbers show a reordering.
#include <MissionItem.h>
#include <gtest/gtest.h>
#include <type_traits>
#include "VtableSlot.h"

TEST(MissionSinkInterface, EventsKeepTheirSlots)
{
	using kivo_test::VtableSlot;
	typedef IMissionSocketSink I;
	const kivo_test::SlotRow rows[] = {
		{ "OnEventMissionLink", VtableSlot(&I::OnEventMissionLink), 0 },
		{ "OnEventMissionShut", VtableSlot(&I::OnEventMissionShut), 1 },
		{ "OnEventMissionRead", VtableSlot(&I::OnEventMissionRead), 2 },
	};
	for (const kivo_test::SlotRow& row : rows)
		EXPECT_EQ(row.nExpected, row.nSlot) << row.pszName;
	// The sink has no identifier and no destructor of its own in the table.
	EXPECT_FALSE(std::has_virtual_destructor<I>::value);
	EXPECT_EQ(3, kivo_test::VtableSlotCount<I>());

	// A mission: the three events, then its virtual destructor (slots 3 and 4).
	typedef CMissionItem M;
	const kivo_test::SlotRow missionRows[] = {
		{ "CMissionItem::OnEventMissionLink", VtableSlot(&M::OnEventMissionLink), 0 },
		{ "CMissionItem::OnEventMissionShut", VtableSlot(&M::OnEventMissionShut), 1 },
		{ "CMissionItem::OnEventMissionRead", VtableSlot(&M::OnEventMissionRead), 2 },
	};
	for (const kivo_test::SlotRow& row : missionRows)
		EXPECT_EQ(row.nExpected, row.nSlot) << row.pszName;
	EXPECT_TRUE(std::has_virtual_destructor<M>::value);
	EXPECT_EQ(5, kivo_test::VtableSlotCount<M>());
}
