// The core array template: growth steps, insertion and removal with elements that own memory.
#include <QXArray.h>
#include <gtest/gtest.h>
#include <string>

TEST(Array, GrowsByTheStepOrByAnEighthWithinFourAnd1024)
{
	CQXArray<int> Automatic;
	Automatic.Add(1);
	EXPECT_EQ(4, Automatic.GetMaxCount()) << "at least 4";
	for (int i = 0; i < 100; i++) Automatic.Add(i);
	INT_PTR nBefore = Automatic.GetMaxCount();
	while (Automatic.GetCount() < nBefore) Automatic.Add(0);
	Automatic.Add(0);
	// The buffer is full before this Add, so the step is one eighth of the capacity. Below 32
	// elements an eighth would be under 4, and the minimum applies instead.
	EXPECT_EQ(nBefore + nBefore / 8, Automatic.GetMaxCount());

	CQXArray<int> Huge;
	Huge.SetSize(20000);
	Huge.Add(1);
	// An eighth of 20000 would be 2500, so the upper limit of 1024 decides the step.
	EXPECT_EQ(20000 + 1024, Huge.GetMaxCount()) << "at most 1024";

	CQXArray<int> Stepped;
	Stepped.SetGrowCount(100);
	Stepped.Add(1);
	EXPECT_EQ(100, Stepped.GetMaxCount());
	Stepped.SetSize(150);
	// One fixed step takes the capacity from 100 to 200, which covers the 150 elements asked for.
	EXPECT_EQ(200, Stepped.GetMaxCount());
	EXPECT_EQ(0, Stepped[149]) << "new elements are value-initialised";
}

TEST(Array, InsertRemoveAndCopyKeepElementsWhole)
{
	CQXArray<std::wstring> Names;
	Names.Add(L"b");
	Names.InsertAt(0, L"a");
	Names.Add(L"d");
	Names.InsertAt(2, L"c", 2);
	ASSERT_EQ(5, Names.GetCount());
	EXPECT_EQ(L"a", Names[0]);
	EXPECT_EQ(L"c", Names[3]);
	EXPECT_EQ(L"d", Names[4]);

	// An element of the array itself may be inserted while the array grows.
	Names.InsertAt(0, Names[4], 10);
	EXPECT_EQ(L"d", Names[0]);
	EXPECT_EQ(15, Names.GetCount());

	Names.RemoveAt(0, 10);
	EXPECT_EQ(L"a", Names[0]);
	// The list is a, b, c, c, d again; a count past the end removes just the last two.
	Names.RemoveAt(3, 100);
	EXPECT_EQ(3, Names.GetCount());
	Names.RemoveAt(7);
	EXPECT_EQ(3, Names.GetCount());

	CQXArray<std::wstring> Copy(Names);
	Copy.Append(Copy);
	EXPECT_EQ(6, Copy.GetCount());
	EXPECT_EQ(L"c", Copy[5]);
	Copy = Names;
	EXPECT_EQ(3, Copy.GetCount());

	Names.InsertAt(5, L"z");
	// Inserting at 5 into three elements first fills positions 3 and 4 with empty strings.
	EXPECT_EQ(6, Names.GetCount());
	EXPECT_EQ(L"", Names[4]);
	EXPECT_EQ(L"z", Names[5]);

	Names.RemoveAll();
	EXPECT_TRUE(Names.IsEmpty());
	EXPECT_GT(Names.GetMaxCount(), 0);
	Names.FreeMemory();
	EXPECT_EQ(0, Names.GetMaxCount());
}
