// The collections: CArray's growth and element handling, CList, CMap and the typed and
// non-template forms.
#include <afx.h>
#include <afxtempl.h>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

// Exercises the collection classes through block growth, element lifetime, searching, iteration
// and typed access. CProbeArray exposes the allocated size to the growth tests, while Counted
// keeps g_nLive at the number of objects alive, so a skipped or doubled destructor shows up as a
// wrong count. The tests build their own collections on the stack; g_nLive is the only state that
// outlives a test, and the test that uses it resets it first.
template<class TYPE, class ARG_TYPE = const TYPE&>
class CProbeArray : public CArray<TYPE, ARG_TYPE>
{
public:
	// The base class depends on TYPE, so the member is found only through this->.
	INT_PTR Capacity() const { return this->m_nMaxSize; }
};

// Signed, so one destructor call too many gives a negative count instead of a huge one.
int g_nLive = 0;

struct Counted
{
	// Both constructors count and assignment does not, because assigning only changes an object
	// that is already alive. Moving a block as raw memory, without constructor or destructor
	// calls, leaves the count right as well.
	Counted() : value(0) { ++g_nLive; }
	Counted(const Counted& other) : value(other.value) { ++g_nLive; }
	~Counted() { --g_nLive; }
	Counted& operator=(const Counted& other) { value = other.value; return *this; }
	int value;
};

TEST(CArrayGrowth, StepRule)
{
	// A growBy of -1 leaves the step unset, a presize of 0 skips the second SetSize, and capacity
	// is the block size expected after the last Add.
	struct Row { INT_PTR growBy; INT_PTR presize; int adds; INT_PTR capacity; const char* what; };
	// Without a step the block grows by an eighth of the size, held between 4 and 1024: 1 + 4 = 5,
	// then 5 + 4 = 9 at the sixth Add; 100 + 12 = 112; 9000 / 8 is 1125, so only 1024 is added.
	// With a step of 3 the fifth Add takes the block from 3 to 6.
	const Row rows[] = {
		{ -1, 0, 1, 1, "first block is the size asked for" },
		{ -1, 0, 2, 5, "no step: at least 4" },
		{ -1, 0, 6, 9, "still 4 below 32 elements" },
		{ -1, 100, 1, 112, "an eighth of 100" },
		{ -1, 9000, 1, 10024, "at most 1024" },
		{ 10, 0, 1, 10, "first block is one step" },
		{ 10, 0, 11, 20, "configured step" },
		{ 3, 0, 5, 6, "small configured step" },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.what);
		CProbeArray<int, int> a;
		// The step is set while the array is still empty, so that even the first block follows it.
		if (row.growBy >= 0)
			a.SetSize(0, row.growBy);
		// This leaves the block exactly full, so the first Add below has to grow it.
		if (row.presize > 0)
			a.SetSize(row.presize);
		for (int i = 0; i < row.adds; ++i)
			a.Add(i);
		EXPECT_EQ(a.GetSize(), row.presize + row.adds);
		EXPECT_EQ(a.Capacity(), row.capacity);
	}

	// New elements are zero; shrinking keeps the block; FreeExtra and SetSize(0) give it up.
	CProbeArray<int, int> z;
	z.SetSize(10);
	for (int i = 0; i < 10; ++i)
		EXPECT_EQ(z[i], 0);
	z.SetSize(3);
	EXPECT_EQ(z.Capacity(), 10);
	z.FreeExtra();
	EXPECT_EQ(z.Capacity(), 3);
	z.SetSize(0);
	EXPECT_EQ(z.Capacity(), 0);
	EXPECT_EQ(z.GetData(), nullptr);
}

TEST(CArrayElements, ConstructedAndDestroyed)
{
	g_nLive = 0;
	{
		CArray<Counted> a;
		a.SetSize(5);
		EXPECT_EQ(g_nLive, 5);
		for (int i = 0; i < 5; ++i)
			a[i].value = i;
		// The argument refers to an element in the array's own block. When Add has to move that
		// block, the value must survive the move. The size goes from 5 to 45.
		for (int i = 0; i < 40; ++i)   // several moves of the block
			a.Add(a[i % 5]);
		EXPECT_EQ(g_nLive, 45);
		// Arguments are the start index and the count: the values 0 1 2 3 4 at the front become 0
		// 3 4.
		a.RemoveAt(1, 2);
		EXPECT_EQ(g_nLive, 43);
		EXPECT_EQ(a[0].value, 0);
		EXPECT_EQ(a[1].value, 3);
		// The 3 held by a[1] goes in three times ahead of the old first element, which ends up at
		// index 3. The count rises by exactly 3 only if temporary copies made on the way are
		// destroyed again.
		a.InsertAt(0, a[1], 3);   // an element of the array itself, while the block moves
		EXPECT_EQ(g_nLive, 46);
		EXPECT_EQ(a[0].value, 3);
		EXPECT_EQ(a[2].value, 3);
		EXPECT_EQ(a[3].value, 0);
	}
	EXPECT_EQ(g_nLive, 0);
}

TEST(CArrayElements, CStringsInsertedAndRemovedInTheMiddle)
{
	CStringArray a;
	for (LPCWSTR s : { L"a", L"b", L"c", L"d", L"e" })
		a.Add(s);
	a.InsertAt(2, CString(L"X"), 2);
	const wchar_t* afterInsert[] = { L"a", L"b", L"X", L"X", L"c", L"d", L"e" };
	ASSERT_EQ(a.GetCount(), 7);
	for (int i = 0; i < 7; ++i)
		EXPECT_STREQ(a[i], afterInsert[i]);
	// Removes indexes 1 to 3, which hold b, X and X.
	a.RemoveAt(1, 3);
	const wchar_t* afterRemove[] = { L"a", L"c", L"d", L"e" };
	ASSERT_EQ(a.GetCount(), 4);
	for (int i = 0; i < 4; ++i)
		EXPECT_STREQ(a.GetAt(i), afterRemove[i]);

	CStringArray other;
	other.Add(L"1");
	other.Add(L"2");
	a.InsertAt(1, &other);
	// The array holds a 1 2 c d e here, so adding it to itself gives 12 elements and index 6
	// repeats the first one. Source and target are the same object, so the source grows during the
	// call.
	a.InsertAt(a.GetSize(), &a);   // itself, at the end
	ASSERT_EQ(a.GetCount(), 12);
	EXPECT_STREQ(a[1], L"1");
	EXPECT_STREQ(a[2], L"2");
	EXPECT_STREQ(a[6], L"a");
	EXPECT_STREQ(a[11], L"e");
	// Append returns the index of the first element it added, which is the old size.
	EXPECT_EQ(a.Append(other), 12);
	EXPECT_EQ(a.GetUpperBound(), 13);

	CStringArray copy;
	copy.Copy(a);
	copy[0] = L"changed";
	EXPECT_STREQ(a[0], L"a");   // copies are independent
	// The size is 14 before this call, so indexes 14 to 19 are filled with empty strings.
	a.SetAtGrow(20, L"far");
	EXPECT_EQ(a.GetSize(), 21);
	EXPECT_TRUE(a[15].IsEmpty());
	EXPECT_STREQ(a[20], L"far");

	// These are the nearest indexes on each side of the valid range 0 to 20. The cast gives both
	// entries one type, which the deduced list needs.
	for (INT_PTR bad : { (INT_PTR)-1, a.GetSize() })
	{
		try
		{
			a.GetAt(bad);
			ADD_FAILURE() << "index " << bad << " accepted";
		}
		catch (CInvalidArgException* e)
		{
			// A plain C++ catch does not release a class library exception, so the handler calls
			// Delete.
			e->Delete();
		}
	}
}

TEST(CListOps, FindInsertRemove)
{
	CList<CString, LPCTSTR> list;
	EXPECT_TRUE(list.IsEmpty());
	EXPECT_EQ(list.GetHeadPosition(), nullptr);
	list.AddTail(L"b");
	list.AddTail(L"c");
	list.AddHead(L"a");
	POSITION posC = list.Find(L"c");
	ASSERT_NE(posC, nullptr);
	// A position names a node and not an index, so posC stays valid while neighbours are inserted
	// around it.
	list.InsertBefore(posC, L"x");
	list.InsertAfter(posC, L"x");
	// a b x c x: a search after the first x finds the second.
	POSITION first = list.Find(L"x");
	POSITION second = list.Find(L"x", first);
	ASSERT_NE(first, nullptr);
	ASSERT_NE(second, nullptr);
	EXPECT_NE(first, second);
	EXPECT_EQ(list.Find(L"x", second), nullptr);
	EXPECT_EQ(list.Find(L"zz"), nullptr);
	// Indexes start at 0. The list has five nodes, so 5 is just past the end, and an index out of
	// range gives NULL without throwing.
	EXPECT_EQ(list.FindIndex(3), posC);
	EXPECT_EQ(list.FindIndex(5), nullptr);
	EXPECT_EQ(list.FindIndex(-1), nullptr);

	// first must not be used after this, but second still names its own node. The list then reads
	// a b c y.
	list.RemoveAt(first);
	list.SetAt(second, L"y");
	std::vector<CString> forward;
	// GetNext returns the element at pos and moves pos on, so the loop needs no step of its own
	// and ends when pos becomes NULL.
	for (POSITION pos = list.GetHeadPosition(); pos != NULL;)
		forward.push_back(list.GetNext(pos));
	ASSERT_EQ(forward.size(), 4u);
	EXPECT_STREQ(forward[0], L"a");
	EXPECT_STREQ(forward[2], L"c");
	EXPECT_STREQ(forward[3], L"y");
	POSITION back = list.GetTailPosition();
	EXPECT_STREQ(list.GetPrev(back), L"y");
	EXPECT_STREQ(list.GetAt(back), L"c");

	// The walk over the source must stop at the old tail. If it followed the nodes it adds, it
	// would never end.
	list.AddTail(&list);   // itself: each element once more
	EXPECT_EQ(list.GetCount(), 8);
	EXPECT_STREQ(list.RemoveHead(), L"a");
	EXPECT_STREQ(list.RemoveTail(), L"y");
	EXPECT_STREQ(list.GetHead(), L"b");
	list.RemoveAll();
	EXPECT_EQ(list.GetCount(), 0);
	try
	{
		list.RemoveHead();
		ADD_FAILURE() << "removed from an empty list";
	}
	catch (CInvalidArgException* e)
	{
		e->Delete();
	}

	CList<WORD, WORD> recent;   // a recent-games list: newest first, no duplicates, at most 3
	// The list goes 5, then 7 5, then 5 7 because the repeated 5 is removed before it is added in
	// front, then 9 5 7. Adding 11 makes four entries, so the tail 7 is dropped.
	for (WORD kind : { 5, 7, 5, 9, 11 })
	{
		POSITION pos = recent.Find(kind);
		if (pos != NULL)
			recent.RemoveAt(pos);
		recent.AddHead(kind);
		if (recent.GetCount() > 3)
			recent.RemoveTail();
	}
	POSITION pos = recent.GetHeadPosition();
	EXPECT_EQ(recent.GetNext(pos), 11);
	EXPECT_EQ(recent.GetNext(pos), 9);
	EXPECT_EQ(recent.GetNext(pos), 5);
	EXPECT_EQ(pos, nullptr);
}

TEST(CMapOps, IterationWhileRemovingTheReturnedEntry)
{
	CMap<WORD, WORD, CString, LPCTSTR> map(10);
	map.InitHashTable(11);
	EXPECT_EQ(map.GetHashTableSize(), 11u);
	EXPECT_EQ(map.GetStartPosition(), nullptr);
	// With 200 entries in 11 buckets at least one bucket holds 19 or more, so the loop below also
	// walks and removes inside chains.
	for (WORD i = 0; i < 200; ++i)
	{
		CString value;
		value.Format(L"v%u", i);
		map.SetAt(i, value);
	}
	EXPECT_EQ(map.GetCount(), 200);

	std::set<WORD> seen;
	POSITION pos = map.GetStartPosition();
	while (pos != NULL)
	{
		WORD key;
		CString value;
		// pos already names the following entry when this returns, so the returned key can be
		// removed without breaking the walk.
		map.GetNextAssoc(pos, key, value);
		CString expect;
		expect.Format(L"v%u", key);
		EXPECT_EQ(value, expect);
		// insert reports false for a key already in the set. Together with the final size of 200
		// this shows that no entry was skipped or repeated.
		EXPECT_TRUE(seen.insert(key).second) << "visited twice: " << key;
		if (key % 2 == 0)
		{
			EXPECT_TRUE(map.RemoveKey(key));
		}
	}
	EXPECT_EQ(seen.size(), 200u);
	EXPECT_EQ(map.GetCount(), 100);
	CString value;
	EXPECT_FALSE(map.Lookup(4, value));
	EXPECT_TRUE(map.Lookup(5, value));
	EXPECT_STREQ(value, L"v5");
	EXPECT_FALSE(map.RemoveKey(4));

	// More buckets later: the entries stay.
	map.InitHashTable(101);
	EXPECT_EQ(map.GetCount(), 100);
	EXPECT_TRUE(map.Lookup(199, value));
	EXPECT_STREQ(value, L"v199");
	map.RemoveAll();
	EXPECT_TRUE(map.IsEmpty());
	EXPECT_FALSE(map.Lookup(199, value));
}

TEST(CMapOps, StringKeys)
{
	CMapStringToString names;
	names[L"one"] = L"1";
	names.SetAt(L"two", L"2");
	names.SetAt(L"one", L"uno");
	EXPECT_EQ(names.GetCount(), 2);
	CString value;
	EXPECT_TRUE(names.Lookup(L"one", value));
	EXPECT_STREQ(value, L"uno");
	EXPECT_FALSE(names.Lookup(L"ONE", value));   // keys are case-sensitive
	// A lookup can pass a plain pointer while the map stores a CString. Both forms must hash
	// alike, or the search would look in the wrong bucket.
	EXPECT_EQ(HashKey<LPCTSTR>(L"abc"), HashKey<const CString&>(CString(L"abc")));
	EXPECT_NE(HashKey<LPCTSTR>(L"abc"), HashKey<LPCTSTR>(L"abd"));

	CMap<CString, const CString&, int, int> counts;
	// operator[] has to add a missing key with the value 0, because += reads it first: 0 + 2 + 1 =
	// 3. Each call builds a new CString, so keys are matched by their text.
	counts[CString(L"中文")] += 2;
	counts[CString(L"中文")] += 1;
	int n = 0;
	EXPECT_TRUE(counts.Lookup(CString(L"中文"), n));
	EXPECT_EQ(n, 3);
}

// The CObject base is needed because CObArray stores CObject pointers.
class CItem : public CObject
{
public:
	explicit CItem(int n) : m_n(n) {}
	int m_n;
};

TEST(TypedCollections, PointersComeBackTyped)
{
	// The collections below hold only pointers to these two. Being declared first, the items are
	// destroyed last.
	CItem one(1), two(2);
	CTypedPtrArray<CObArray, CItem*> items;
	items.Add(&one);
	items.Add(&two);
	EXPECT_EQ(items[1]->m_n, 2);
	EXPECT_EQ(items.GetAt(0), &one);
	// ElementAt gives a reference to the stored pointer, so this replaces the entry and leaves the
	// item alone.
	items.ElementAt(0) = &two;
	EXPECT_EQ(items[0], &two);

	CTypedPtrList<CPtrList, CItem*> list;
	list.AddTail(&one);
	list.AddHead(&two);
	EXPECT_EQ(list.GetHead()->m_n, 2);
	POSITION pos = list.GetHeadPosition();
	list.GetNext(pos);
	EXPECT_EQ(list.GetNext(pos), &one);
	EXPECT_EQ(list.Find(&one), list.GetTailPosition());

	CTypedPtrMap<CMapStringToPtr, CString, CItem*> byName;
	byName.SetAt(L"one", &one);
	byName[L"two"] = &two;
	CItem* pFound = NULL;
	EXPECT_TRUE(byName.Lookup(L"two", pFound));
	EXPECT_EQ(pFound, &two);
	POSITION mpos = byName.GetStartPosition();
	int nVisited = 0;
	while (mpos != NULL)
	{
		CString key;
		CItem* pItem = NULL;
		byName.GetNextAssoc(mpos, key, pItem);
		// The order of a map walk is not fixed, so the item is checked against its key.
		EXPECT_EQ(pItem->m_n, key == L"one" ? 1 : 2);
		++nVisited;
	}
	EXPECT_EQ(nVisited, 2);

	CTypedPtrMap<CMapWordToPtr, WORD, CItem*> byId;
	byId[7] = &one;
	EXPECT_TRUE(byId.Lookup(7, pFound));
	EXPECT_EQ(pFound, &one);
	EXPECT_TRUE(byId.RemoveKey(7));

	// The non-template forms know their own classes.
	EXPECT_TRUE(items.IsKindOf(RUNTIME_CLASS(CObArray)));
	// The typed template adds no runtime class of its own, so the name is that of the map it
	// wraps.
	EXPECT_STREQ(byName.GetRuntimeClass()->m_lpszClassName, "CMapStringToPtr");
	CDWordArray dwords;
	dwords.Add(0xFFFFFFFF);
	EXPECT_EQ(dwords[0], 0xFFFFFFFFu);
	CMapPtrToWord ptrWords;
	ptrWords[&one] = 9;
	WORD w = 0;
	EXPECT_TRUE(ptrWords.Lookup(&one, w));
	EXPECT_EQ(w, 9);
}

} // namespace
