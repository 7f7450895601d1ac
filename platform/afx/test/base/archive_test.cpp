// CArchive: value and string forms byte for byte, objects with their class tags and schemas,
// collections, and archives that are cut short or corrupted.
#include <afx.h>
#include <afxtempl.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Checks what an archive writes and what it accepts, by passing byte vectors through a temporary
// file. Store runs a writing lambda and returns the bytes of the file; Load puts given bytes into
// the file and runs a reading lambda on them. Tests compare stored bytes with hand-built ones,
// read them back, or feed damaged input and expect an exception. The stream carries no field
// names, so the readers here take values in the order in which they were written.
typedef std::vector<BYTE> Bytes;

// The order of the fields in Serialize fixes the bytes that the object tests expect: four for m_n,
// then the string, then the tag of m_pNext. The node does not own m_pNext, so a test deletes each
// loaded node itself.
class CNode : public CObject
{
	DECLARE_SERIAL(CNode)
public:
	CNode() : m_n(0), m_pNext(NULL) {}
	void Serialize(CArchive& ar) override
	{
		CObject::Serialize(ar);
		if (ar.IsStoring())
			ar << m_n << m_strName << m_pNext;
		else
			ar >> m_n >> m_strName >> m_pNext;
	}
	int m_n;
	CString m_strName;
	CNode* m_pNext;
};
IMPLEMENT_SERIAL(CNode, CObject, 1)

// Versionable: reads schema 1 (no flag) and 2 (with a flag).
class CVersioned : public CObject
{
	DECLARE_SERIAL(CVersioned)
public:
	CVersioned() : m_nSchemaSeen(0), m_n(0), m_bFlag(false) {}
	void Serialize(CArchive& ar) override
	{
		if (ar.IsStoring())
		{
			ar << m_n << m_bFlag;
		}
		else
		{
			// Kept in a field so that a test can check after loading which schema Serialize was
			// given; 0 means that no load has run.
			m_nSchemaSeen = ar.GetObjectSchema();
			ar >> m_n;
			// Schema 1 data ends after m_n. Reading a flag there would take a byte of whatever
			// follows, or run into the end of the file.
			if (m_nSchemaSeen >= 2)
				ar >> m_bFlag;
		}
	}
	UINT m_nSchemaSeen;
	LONG m_n;
	bool m_bFlag;
};
IMPLEMENT_SERIAL(CVersioned, CObject, VERSIONABLE_SCHEMA | 2)

class ArchiveTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		wchar_t temp[MAX_PATH];
		GetTempPathW(MAX_PATH, temp);
		// The process ID keeps test programs that run at the same time from sharing one file.
		m_path.Format(L"%safx_archive_test_%lu.bin", temp, GetCurrentProcessId());
	}
	void TearDown() override { DeleteFileW(m_path); }

	template<class F> Bytes Store(F write)
	{
		{
			// The inner block ends the archive and the file before ReadAll opens the same path
			// again.
			CFile file(m_path, CFile::modeCreate | CFile::modeWrite);
			CArchive ar(&file, CArchive::store);
			write(ar);
			ar.Close();
		}
		return ReadAll();
	}
	Bytes ReadAll()
	{
		CFile file(m_path, CFile::modeRead);
		Bytes bytes((size_t)file.GetLength());
		// An empty vector has no element to point to, so a file of length 0 skips the read and
		// yields an empty result.
		if (!bytes.empty())
			file.Read(bytes.data(), (UINT)bytes.size());
		return bytes;
	}
	void WriteAll(const Bytes& bytes)
	{
		CFile file(m_path, CFile::modeCreate | CFile::modeWrite);
		if (!bytes.empty())
			file.Write(bytes.data(), (UINT)bytes.size());
	}
	// An exception from read passes through the destructors of the archive and the file and
	// reaches the test, which is how the tests on damaged input see it.
	template<class F> void Load(const Bytes& bytes, F read)
	{
		WriteAll(bytes);
		CFile file(m_path, CFile::modeRead);
		CArchive ar(&file, CArchive::load);
		read(ar);
	}

	CString m_path;
};

Bytes Cat(std::initializer_list<Bytes> parts)
{
	Bytes all;
	for (const Bytes& part : parts)
		all.insert(all.end(), part.begin(), part.end());
	return all;
}

Bytes Ascii(const char* text) { return Bytes(text, text + strlen(text)); }

// Gives the low byte of each character first and no terminator: L"中" (U+4E2D) becomes 2D 4E.
Bytes Utf16(const wchar_t* text)
{
	Bytes bytes;
	for (; *text; ++text)
	{
		bytes.push_back((BYTE)(*text & 0xFF));
		bytes.push_back((BYTE)(*text >> 8));
	}
	return bytes;
}

TEST_F(ArchiveTest, ValuesRoundTripInTheirSizes)
{
	Bytes bytes = Store([](CArchive& ar) {
		ar << (BYTE)0x12 << (WORD)0x3456 << (DWORD)0x789ABCDE << (int)-2 << (LONG)-3
		   << (LONGLONG)-4 << (ULONGLONG)0x1122334455667788ULL << 1.5f << 2.25 << true
		   << (short)-5 << L'中' << 'c' << (unsigned)7;
	});
	// The sum is 53: values follow one another without tags or padding, bool takes one byte and
	// wchar_t two.
	EXPECT_EQ(bytes.size(), 1u + 2 + 4 + 4 + 4 + 8 + 8 + 4 + 8 + 1 + 2 + 2 + 1 + 4);
	EXPECT_EQ(bytes[0], 0x12);
	EXPECT_EQ(bytes[1], 0x56);   // little-endian
	Load(bytes, [](CArchive& ar) {
		BYTE by; WORD w; DWORD dw; int i; LONG l; LONGLONG ll; ULONGLONG ull;
		float f; double d; bool b; short s; wchar_t wc; char c; unsigned u;
		ar >> by >> w >> dw >> i >> l >> ll >> ull >> f >> d >> b >> s >> wc >> c >> u;
		EXPECT_EQ(by, 0x12);
		EXPECT_EQ(w, 0x3456);
		EXPECT_EQ(dw, 0x789ABCDEu);
		EXPECT_EQ(i, -2);
		EXPECT_EQ(l, -3);
		EXPECT_EQ(ll, -4);
		EXPECT_EQ(ull, 0x1122334455667788ULL);
		EXPECT_EQ(f, 1.5f);
		EXPECT_EQ(d, 2.25);
		EXPECT_TRUE(b);
		EXPECT_EQ(s, -5);
		EXPECT_EQ(wc, L'中');
		EXPECT_EQ(c, 'c');
		EXPECT_EQ(u, 7u);
	});
}

TEST_F(ArchiveTest, StringFormsByteForByte)
{
	struct Row { int nLength; Bytes head; };
	// FF FE FF marks a wide string, and the length follows in the smallest form that fits. Up to
	// 254 it is one byte; up to 0xFFFD it is FF and a word, so 300 (0x012C) gives FF 2C 01. From
	// 0xFFFE on, FF FF FF and a double word are used, because the word 0xFFFE already belongs to
	// the wide marker. 70000 is 0x00011170, hence 70 11 01 00.
	const Row rows[] = {
		{ 0, { 0xFF, 0xFE, 0xFF, 0x00 } },
		{ 2, { 0xFF, 0xFE, 0xFF, 0x02 } },
		{ 254, { 0xFF, 0xFE, 0xFF, 0xFE } },
		{ 255, { 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00 } },
		{ 300, { 0xFF, 0xFE, 0xFF, 0xFF, 0x2C, 0x01 } },
		{ 0xFFFD, { 0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF } },
		{ 0xFFFE, { 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00 } },
		{ 70000, { 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00 } },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.nLength);
		CString text(L'字', row.nLength);
		Bytes bytes = Store([&](CArchive& ar) { ar << text; });
		// The length counts characters of two bytes each, so 300 of them give 6 + 600 bytes. This
		// must be an ASSERT, because the next line slices off the head and needs at least that
		// many bytes.
		ASSERT_EQ(bytes.size(), row.head.size() + 2u * row.nLength);
		EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + row.head.size()), row.head);
		Load(bytes, [&](CArchive& ar) {
			// The old text shows that loading replaces the content, which matters most for the row
			// of length 0.
			CString back(L"old");
			ar >> back;
			EXPECT_EQ(back, text);
		});
	}
}

TEST_F(ArchiveTest, NarrowStringsAreReadIntoWide)
{
	CString long300(L'x', 300);
	struct Row { Bytes bytes; CString expect; };
	// Narrow strings have no marker and start directly with the length, which counts bytes: the
	// four bytes of the third row become two characters. The fifth row uses the double word form
	// for a length of only 3, so the reader must accept a longer form than needed. The last row is
	// a wide string for comparison.
	const Row rows[] = {
		{ Cat({ { 0x03 }, Ascii("abc") }), L"abc" },
		{ { 0x00 }, L"" },
		{ Cat({ { 0x04 }, { 0xD6, 0xD0, 0xCE, 0xC4 } }), L"中文" },   // code page 936
		{ Cat({ { 0xFF, 0x2C, 0x01 }, Bytes(300, 'x') }), long300 },
		{ Cat({ { 0xFF, 0xFF, 0xFF, 0x03, 0x00, 0x00, 0x00 }, Ascii("abc") }), L"abc" },
		{ Cat({ { 0xFF, 0xFE, 0xFF, 0x02 }, Utf16(L"宽字") }), L"宽字" },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(CStringA(row.expect).GetString());
		Load(row.bytes, [&](CArchive& ar) {
			CString back;
			ar >> back;
			EXPECT_EQ(back, row.expect);
		});
	}
}

TEST_F(ArchiveTest, ObjectsWithClassTagsAndBackReferences)
{
	CNode a, b;
	a.m_n = 1;
	a.m_strName = L"甲";
	a.m_pNext = &b;
	b.m_n = 2;
	b.m_strName = L"b";
	b.m_pNext = &a;   // a cycle: written once, then referenced
	// Classes and objects share one run of indexes: the class CNode takes 1, a takes 2 and b takes
	// 3, while 0 is kept for NULL. A class reference has the top bit set, so class 1 is 0x8001,
	// written 01 80.
	Bytes bytes = Store([&](CArchive& ar) { ar << &a << (CObject*)NULL << &b; });

	// new class tag, schema 1, name; a's data; then b with the class index 1; then a's
	// object index 2; then NULL; then b's object index 3.
	Bytes expect = Cat({
		{ 0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00 }, Ascii("CNode"),
		{ 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x01 }, Utf16(L"甲"),
		{ 0x01, 0x80 },
		{ 0x02, 0x00, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x01 }, Utf16(L"b"),
		{ 0x02, 0x00 },
		{ 0x00, 0x00 },
		{ 0x03, 0x00 },
	});
	EXPECT_EQ(bytes, expect);

	Load(bytes, [](CArchive& ar) {
		CNode* pA = NULL;
		// Starts as a value other than NULL, so the check below proves that the load wrote to it.
		CObject* pNull = (CObject*)1;
		CNode* pB = NULL;
		ar >> pA >> pNull >> pB;
		ASSERT_NE(pA, nullptr);
		ASSERT_NE(pB, nullptr);
		EXPECT_EQ(pNull, nullptr);
		EXPECT_EQ(pA->m_n, 1);
		EXPECT_STREQ(pA->m_strName, L"甲");
		EXPECT_EQ(pA->m_pNext, pB);
		EXPECT_EQ(pB->m_pNext, pA);
		EXPECT_TRUE(pB->IsKindOf(RUNTIME_CLASS(CNode)));
		delete pA;
		delete pB;
	});
}

TEST_F(ArchiveTest, SchemasOfVersionableAndFixedClasses)
{
	// An older schema of a versionable class reaches Serialize.
	Bytes v1 = Cat({ { 0xFF, 0xFF, 0x01, 0x00, 0x0A, 0x00 }, Ascii("CVersioned"), { 0x07, 0, 0, 0 } });
	// The bytes stop after the four of m_n, so this load succeeds only if Serialize leaves the
	// flag alone.
	Load(v1, [](CArchive& ar) {
		CVersioned* p = NULL;
		ar >> p;
		ASSERT_NE(p, nullptr);
		EXPECT_EQ(p->m_nSchemaSeen, 1u);
		EXPECT_EQ(p->m_n, 7);
		EXPECT_FALSE(p->m_bFlag);
		delete p;
	});
	CVersioned current;
	current.m_n = 9;
	current.m_bFlag = true;
	Bytes v2 = Store([&](CArchive& ar) { ar << &current; });
	EXPECT_EQ(v2[2], 0x02);   // the schema without the versionable flag
	Load(v2, [](CArchive& ar) {
		CVersioned* p = NULL;
		ar >> p;
		ASSERT_NE(p, nullptr);
		EXPECT_EQ(p->m_nSchemaSeen, 2u);
		EXPECT_TRUE(p->m_bFlag);
		delete p;
	});

	// A fixed class refuses another schema; an unknown class name and a class of the wrong
	// kind are refused too.
	struct Row { Bytes bytes; int cause; const char* what; };
	// Twelve zero bytes are more than an empty CNode needs (4 for m_n, 1 for the string, 2 for the
	// pointer), so a tag accepted by mistake is reported as accepted and not as endOfFile. In the
	// row "big class index", 0x7FFF announces a double word, and 0x80000005 is class index 5 with
	// the top bit marking a class.
	const Row rows[] = {
		{ Cat({ { 0xFF, 0xFF, 0x02, 0x00, 0x05, 0x00 }, Ascii("CNode"), Bytes(12, 0) }),
			CArchiveException::badSchema, "other schema" },
		{ Cat({ { 0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00 }, Ascii("CNope"), Bytes(12, 0) }),
			CArchiveException::badClass, "unknown class" },
		{ Cat({ { 0xFF, 0xFF, 0x01, 0x00, 0x50, 0x00 }, Bytes(80, 'A') }),
			CArchiveException::badClass, "over-long class name" },
		{ Cat({ { 0xFF, 0xFF, 0x00, 0x00, 0x0A, 0x00 }, Ascii("CStringList"), { 0 } }),
			CArchiveException::badClass, "not derived from the class asked for" },
		{ { 0x05, 0x80 }, CArchiveException::badIndex, "class index never seen" },
		{ { 0x09, 0x00 }, CArchiveException::badIndex, "object index never seen" },
		{ { 0xFF, 0x7F, 0x05, 0x00, 0x00, 0x80 }, CArchiveException::badIndex, "big class index" },
		{ {}, CArchiveException::endOfFile, "empty" },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.what);
		try
		{
			Load(row.bytes, [](CArchive& ar) {
				CNode* p = NULL;
				ar >> p;
				delete p;
			});
			ADD_FAILURE() << "accepted";
		}
		catch (CArchiveException* e)
		{
			EXPECT_EQ(e->m_cause, row.cause);
			// These exceptions are thrown as pointers, so whoever catches one must free it with
			// Delete.
			e->Delete();
		}
	}
}

TEST_F(ArchiveTest, ClassIndexThatNamesAnObjectIsRefused)
{
	CNode a;
	Bytes bytes = Store([&](CArchive& ar) { ar << &a; });
	// After the first object (class 1, object 2) a "known class" tag that names the object.
	bytes.push_back(0x02);
	// Together the two bytes form 0x8002, a reference to class 2. Index 1 holds the class CNode
	// and index 2 the object a, so the index exists but is of the wrong kind.
	bytes.push_back(0x80);
	try
	{
		Load(bytes, [](CArchive& ar) {
			CNode* p1 = NULL;
			ar >> p1;
			delete p1;
			CNode* p2 = NULL;
			ar >> p2;
			delete p2;
		});
		ADD_FAILURE() << "accepted";
	}
	catch (CArchiveException* e)
	{
		EXPECT_EQ(e->m_cause, CArchiveException::badIndex);
		e->Delete();
	}
}

// Owns the objects in the list. As a local of the reading lambda it also frees the objects already
// in the list when a later read throws.
struct Loaded
{
	CObList list;
	CStringArray strings;
	CMap<WORD, WORD, CString, LPCTSTR> map;
	CArray<int, int> numbers;
	~Loaded()
	{
		// The list may hold one object more than once.
		std::set<CObject*> owned;
		while (!list.IsEmpty())
			owned.insert(list.RemoveHead());
		for (CObject* p : owned)
			delete p;
	}
};

// The nodes live on the stack and the list holds only pointers to them. Adding n1 twice makes the
// third element a back reference in the stream.
void StoreCollections(CArchive& ar)
{
	CNode n1, n2;
	n1.m_n = 10;
	n2.m_n = 20;
	CObList list;
	list.AddTail(&n1);
	list.AddTail(&n2);
	list.AddTail(&n1);
	CStringArray strings;
	strings.Add(L"one");
	strings.Add(L"二");
	CMap<WORD, WORD, CString, LPCTSTR> map;
	map[3] = L"three";
	map[4] = L"四";
	CArray<int, int> numbers;
	for (int i = 0; i < 5; ++i)
		numbers.Add(i * i);
	list.Serialize(ar);
	strings.Serialize(ar);
	map.Serialize(ar);
	numbers.Serialize(ar);
}

void LoadCollections(CArchive& ar, Loaded& out)
{
	out.list.Serialize(ar);
	out.strings.Serialize(ar);
	out.map.Serialize(ar);
	out.numbers.Serialize(ar);
}

TEST_F(ArchiveTest, CollectionsRoundTrip)
{
	Bytes bytes = Store(StoreCollections);
	Load(bytes, [](CArchive& ar) {
		Loaded loaded;
		LoadCollections(ar, loaded);
		ASSERT_EQ(loaded.list.GetCount(), 3);
		CNode* pFirst = (CNode*)loaded.list.GetHead();
		EXPECT_EQ(pFirst->m_n, 10);
		EXPECT_EQ(loaded.list.GetTail(), pFirst);   // the same object twice
		// The head still points to the same object, so the destructor of Loaded frees it.
		loaded.list.RemoveTail();
		ASSERT_EQ(loaded.strings.GetSize(), 2);
		EXPECT_STREQ(loaded.strings[1], L"二");
		CString value;
		EXPECT_TRUE(loaded.map.Lookup(4, value));
		EXPECT_STREQ(value, L"四");
		ASSERT_EQ(loaded.numbers.GetSize(), 5);
		EXPECT_EQ(loaded.numbers[4], 16);
	});
}

TEST_F(ArchiveTest, TruncatedAndCorruptedArchivesFailCleanly)
{
	Bytes good = Store(StoreCollections);
	ASSERT_GT(good.size(), 40u);

	// Every prefix is too short: each read throws, none crashes or reads past the end.
	for (size_t n = 0; n < good.size(); ++n)
	{
		SCOPED_TRACE(n);
		bool bThrew = false;
		try
		{
			Load(Bytes(good.begin(), good.begin() + n), [](CArchive& ar) {
				Loaded loaded;
				LoadCollections(ar, loaded);
			});
		}
		catch (CArchiveException* e)
		{
			bThrew = true;
			// Even the longest prefix lacks the last byte of the last number, so endOfFile is
			// expected for every length, 0 included.
			EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
			e->Delete();
		}
		EXPECT_TRUE(bThrew);
	}

	// Each byte changed in turn: the read either succeeds or throws a CException.
	for (size_t i = 0; i < good.size(); ++i)
	{
		// The masks flip all bits, the top bit or the lowest bit. A count of 3 becomes 0xFC, 0x83
		// or 2, which covers counts that are far too large as well as one that is slightly too
		// small.
		for (BYTE mask : { (BYTE)0xFF, (BYTE)0x80, (BYTE)0x01 })
		{
			SCOPED_TRACE(i);
			Bytes bad = good;
			bad[i] ^= mask;
			try
			{
				Load(bad, [](CArchive& ar) {
					Loaded loaded;
					LoadCollections(ar, loaded);
				});
			}
			catch (CException* e)
			{
				e->Delete();
			}
		}
	}
}

TEST_F(ArchiveTest, HugeLengthsDoNotAllocate)
{
	// A string that claims 0x7FFFFFF0 characters and a count of 0xFFFFFFFF elements.
	struct Row { Bytes bytes; const char* what; };
	// In the last two rows the word 0xFFFF announces a double word count. 0x0FFFFFFF elements of
	// four bytes would need almost 1 GiB, yet only three bytes follow.
	const Row rows[] = {
		{ { 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F, 'a', 0 }, "string" },
		{ { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3 }, "count" },
		{ { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 1, 2, 3 }, "big count" },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.what);
		try
		{
			Load(row.bytes, [&](CArchive& ar) {
				// The label also selects the reader: a row not named "string" is read as an array.
				if (strcmp(row.what, "string") == 0)
				{
					CString s;
					ar >> s;
				}
				else
				{
					CArray<int, int> numbers;
					numbers.Serialize(ar);
				}
			});
			ADD_FAILURE() << "accepted";
		}
		catch (CException* e)
		{
			EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CArchiveException)) ||
				e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
			e->Delete();
		}
	}
}

TEST_F(ArchiveTest, DirectionAndFilePosition)
{
	Bytes bytes = Cat({ { 0x03 }, Ascii("abc"), Ascii("rest") });
	WriteAll(bytes);
	CFile file(m_path, CFile::modeRead);
	{
		CArchive ar(&file, CArchive::load);
		EXPECT_TRUE(ar.IsLoading());
		CString s;
		ar >> s;
		EXPECT_STREQ(s, L"abc");
		try
		{
			ar << (BYTE)1;
			ADD_FAILURE() << "wrote into a loading archive";
		}
		catch (CArchiveException* e)
		{
			EXPECT_EQ(e->m_cause, CArchiveException::readOnly);
			e->Delete();
		}
		ar.Close();
	}
	// Closing gives back what was read ahead.
	EXPECT_EQ(file.GetPosition(), 4u);
	// The fifth byte stays zero and terminates the four that are read.
	char rest[5] = {};
	EXPECT_EQ(file.Read(rest, 4), 4u);
	EXPECT_STREQ(rest, "rest");
}

} // namespace
