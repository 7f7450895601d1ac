// CString: construction, sharing, buffers, searching, trimming, changing, tokens, resources.
#include <afx.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Pins down what CString and CStringA do at their edges: positions and counts out of range, NULL
// and empty text, embedded NULs, blocks shared between copies, and arguments that point into the
// string being changed. Cases that differ only in data sit in row tables run by one loop, and
// expected exceptions go through Throws. Where a test writes through a raw buffer, it does so
// between GetBuffer and ReleaseBuffer. The resource tests need string resources with fixed ids and
// texts in the test program.
const wchar_t kPoison = 0xB0B0;

// Runs f and reports whether it threw the given exception class (deleting it).
template<class E>
bool Throws(const std::function<void()>& f)
{
	try
	{
		f();
	}
	catch (E* e)
	{
		// MFC exceptions are caught by pointer and released with Delete, because the object itself
		// knows whether it lives on the heap.
		e->Delete();
		return true;
	}
	catch (CException* e)
	{
		// An MFC exception of another class is released too and ends in false. This handler must
		// come second, or it would also take every E.
		e->Delete();
	}
	return false;
}

TEST(CStringBasics, ConstructionForms)
{
	EXPECT_EQ(CString().GetLength(), 0);
	EXPECT_TRUE(CString().IsEmpty());
	EXPECT_STREQ(CString((LPCWSTR)NULL), L"");
	EXPECT_STREQ(CString(L"abc"), L"abc");
	EXPECT_STREQ(CString("abc"), L"abc");
	EXPECT_STREQ(CString(L"abcdef", 3), L"abc");
	EXPECT_STREQ(CString("abcdef", 2), L"ab");
	EXPECT_STREQ(CString(L'x', 4), L"xxxx");
	EXPECT_STREQ(CString(L'x', 0), L"");
	EXPECT_STREQ(CString('y', 2), L"yy");
	EXPECT_STREQ(CString(CStringA("narrow")), L"narrow");

	// (pointer, length) keeps embedded NULs.
	CString withNul(L"a\0b", 3);
	EXPECT_EQ(withNul.GetLength(), 3);
	EXPECT_EQ(withNul.GetAt(2), L'b');

	// A NULL pointer alone gives an empty string, but NULL with a count of 2 promises text that is
	// not there and must throw.
	EXPECT_TRUE(Throws<CInvalidArgException>([] { CString s(L"abc", -1); }));
	EXPECT_TRUE(Throws<CInvalidArgException>([] { CString s((LPCWSTR)NULL, 2); }));
}

TEST(CStringBasics, CopiesShareUntilChanged)
{
	CString a(L"shared text");
	CString b(a);
	EXPECT_EQ(a.GetString(), b.GetString());   // one block
	b.SetAt(0, L'S');
	EXPECT_STREQ(a, L"shared text");
	EXPECT_STREQ(b, L"Shared text");
	EXPECT_NE(a.GetString(), b.GetString());

	CString c;
	c = a;
	c += L"!";
	EXPECT_STREQ(a, L"shared text");
	EXPECT_STREQ(c, L"shared text!");

	CString moved(std::move(c));
	EXPECT_STREQ(moved, L"shared text!");
	EXPECT_TRUE(c.IsEmpty());
	a = a;   // self-assignment keeps the text
	EXPECT_STREQ(a, L"shared text");
}

TEST(CStringBasics, ElementAccessBounds)
{
	CString s(L"abc");
	EXPECT_EQ(s.GetAt(0), L'a');
	EXPECT_EQ(s[2], L'c');
	EXPECT_EQ(s.GetAt(3), L'\0');   // the terminator may be read
	EXPECT_TRUE(Throws<CInvalidArgException>([&] { s.GetAt(4); }));
	EXPECT_TRUE(Throws<CInvalidArgException>([&] { s.GetAt(-1); }));
	EXPECT_TRUE(Throws<CInvalidArgException>([&] { s.SetAt(3, L'x'); }));
	s.SetAt(1, L'B');
	EXPECT_STREQ(s, L"aBc");
	s.Empty();
	EXPECT_TRUE(s.IsEmpty());
	EXPECT_STREQ(s.GetString(), L"");
}

TEST(CStringBasics, ConcatenationAndAppendFromItself)
{
	CString a(L"ab");
	EXPECT_STREQ(a + L"cd", L"abcd");
	EXPECT_STREQ(L"xy" + a, L"xyab");
	EXPECT_STREQ(a + CString(L"!"), L"ab!");
	EXPECT_STREQ(a + L'c', L"abc");
	EXPECT_STREQ(L'z' + a, L"zab");
	EXPECT_STREQ(a + "n", L"abn");
	EXPECT_STREQ("n" + a, L"nab");

	// Appending a string to itself, also through a pointer into its own buffer, which may
	// move while growing.
	CString s(L"0123456789");
	s += s;
	EXPECT_STREQ(s, L"01234567890123456789");
	// Each round appends the current length less 10, so 20 grows to 30, 50, 90, 170, 330 and 650.
	// The pointer is fetched anew each time, because the round before may have moved the buffer.
	for (int i = 0; i < 6; ++i)
		s.Append(s.GetString() + 10);
	EXPECT_EQ(s.GetLength(), 20 + 10 + 20 + 40 + 80 + 160 + 320);
	EXPECT_EQ(s.Left(12), CString(L"012345678901"));

	CString t;
	for (int i = 0; i < 1000; ++i)
		t += L'x';
	EXPECT_EQ(t.GetLength(), 1000);
}

TEST(CStringBasics, Comparisons)
{
	CString abc(L"abc"), abd(L"abd");
	EXPECT_TRUE(abc == L"abc");
	EXPECT_TRUE(L"abc" == abc);
	EXPECT_TRUE(abc == "abc");
	EXPECT_TRUE(abc != abd);
	EXPECT_TRUE(abc < abd);
	EXPECT_TRUE(L"abd" > abc);
	EXPECT_TRUE(abc <= L"abc");
	EXPECT_TRUE(abd >= abc);
	EXPECT_FALSE(abc > L"abc");
	EXPECT_TRUE(CString(L"x") == L'x');
	EXPECT_EQ(abc.Compare(L"ABC") > 0, true);
	EXPECT_EQ(abc.CompareNoCase(L"ABC"), 0);
	EXPECT_LT(abc.CompareNoCase(L"ABD"), 0);
	EXPECT_EQ(abc.Collate(L"abc"), 0);
	EXPECT_EQ(abc.CollateNoCase(L"AbC"), 0);
	// A string with an embedded NUL is not equal to its prefix.
	EXPECT_FALSE(CString(L"ab\0c", 4) == CString(L"ab"));
}

TEST(CStringExtract, ClampedRanges)
{
	struct Row { int first; int count; const wchar_t* mid; };
	// A negative start becomes 0 with the count unchanged, so (-2, 2) gives ab. A count past the
	// end is cut, so (4, 10) gives ef. A start at or after the end, or a negative count, gives an
	// empty string.
	const Row rows[] = {
		{ 0, 3, L"abc" }, { 2, 2, L"cd" }, { 4, 10, L"ef" }, { 6, 1, L"" }, { 9, 1, L"" },
		{ -2, 2, L"ab" }, { 1, -1, L"" }, { 0, 6, L"abcdef" },
	};
	CString s(L"abcdef");
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.first);
		EXPECT_STREQ(s.Mid(row.first, row.count), row.mid);
	}
	EXPECT_STREQ(s.Mid(3), L"def");
	EXPECT_STREQ(s.Mid(-1), L"abcdef");
	EXPECT_STREQ(s.Left(2), L"ab");
	EXPECT_STREQ(s.Left(-1), L"");
	EXPECT_STREQ(s.Left(99), L"abcdef");
	EXPECT_STREQ(s.Right(2), L"ef");
	EXPECT_STREQ(s.Right(-3), L"");
	EXPECT_STREQ(s.Right(99), L"abcdef");
	EXPECT_STREQ(CString(L"123abc").SpanIncluding(L"0123456789"), L"123");
	EXPECT_STREQ(CString(L"abc;def").SpanExcluding(L";,"), L"abc");
	EXPECT_STREQ(CString(L"abc").SpanExcluding(L";"), L"abc");
	EXPECT_STREQ(CString(L"abc").SpanIncluding(L""), L"");
}

TEST(CStringSearch, FindTable)
{
	CString s(L"hello world, hello");
	struct Row { const wchar_t* sub; int start; int expect; };
	// The text has 18 characters. An empty search text is found at the start position itself, even
	// at 18, just behind the last character, while hello from 1 skips the first hit and is found
	// at 13.
	const Row rows[] = {
		{ L"hello", 0, 0 }, { L"hello", 1, 13 }, { L"world", 0, 6 }, { L"xyz", 0, -1 },
		{ L"o", 5, 7 }, { L"", 4, 4 }, { L"hello", 18, -1 }, { L"hello", 19, -1 },
		{ L"hello", -1, -1 }, { L"", 18, 18 },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.sub);
		SCOPED_TRACE(row.start);
		EXPECT_EQ(s.Find(row.sub, row.start), row.expect);
	}
	EXPECT_EQ(s.Find(L'o'), 4);
	EXPECT_EQ(s.Find(L'o', 5), 7);
	EXPECT_EQ(s.Find(L'o', 18), -1);
	EXPECT_EQ(s.Find(L'q'), -1);
	EXPECT_EQ(s.ReverseFind(L'o'), 17);
	EXPECT_EQ(s.ReverseFind(L'q'), -1);
	EXPECT_EQ(s.FindOneOf(L",w"), 6);
	EXPECT_EQ(s.FindOneOf(L"qz"), -1);
	EXPECT_EQ(s.Find((LPCWSTR)NULL), -1);
}

TEST(CStringChange, TrimTable)
{
	enum Op { Both, Left, Right, BothCh, LeftCh, RightCh, BothSet, LeftSet, RightSet };
	struct Row { const wchar_t* in; Op op; const wchar_t* out; };
	// Only the ends are trimmed, so the space inside a b stays. A set removes its characters in
	// whatever order they stand. The last row shows that the ideographic space U+3000 counts as
	// white space.
	const Row rows[] = {
		{ L"  a b \t\r\n", Both, L"a b" },
		{ L"  a b  ", Left, L"a b  " },
		{ L"  a b  ", Right, L"  a b" },
		{ L"    ", Both, L"" },
		{ L"", Both, L"" },
		{ L"xxaxx", BothCh, L"a" },
		{ L"xxaxx", LeftCh, L"axx" },
		{ L"xxaxx", RightCh, L"xxa" },
		{ L"-=a=-", BothSet, L"a" },
		{ L"-=a=-", LeftSet, L"a=-" },
		{ L"-=a=-", RightSet, L"-=a" },
		{ L"=-=", BothSet, L"" },
		{ L"\x3000中文\x3000", Both, L"中文" },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.in);
		CString s(row.in);
		CString shared(s);
		switch (row.op)
		{
		case Both: s.Trim(); break;
		case Left: s.TrimLeft(); break;
		case Right: s.TrimRight(); break;
		case BothCh: s.Trim(L'x'); break;
		case LeftCh: s.TrimLeft(L'x'); break;
		case RightCh: s.TrimRight(L'x'); break;
		case BothSet: s.Trim(L"-="); break;
		case LeftSet: s.TrimLeft(L"-="); break;
		case RightSet: s.TrimRight(L"-="); break;
		}
		EXPECT_STREQ(s, row.out);
		EXPECT_STREQ(shared, row.in);   // the copy is untouched
	}
	CString s(L"  x ");
	EXPECT_STREQ(s.Trim().MakeUpper(), L"X");   // the trims return the string
}

TEST(CStringChange, ReplaceTable)
{
	struct Row { const wchar_t* in; const wchar_t* from; const wchar_t* to; int count; const wchar_t* out; };
	// Matches are taken from left to right without overlap: aaaa holds aa twice, aaa only once,
	// leaving an a. Inserted text is not searched again, so b to bbbb counts 1. An empty search
	// text matches nothing.
	const Row rows[] = {
		{ L"a.b.c", L".", L"::", 2, L"a::b::c" },
		{ L"aaaa", L"aa", L"b", 2, L"bb" },
		{ L"aaa", L"aa", L"", 1, L"a" },
		{ L"abc", L"x", L"y", 0, L"abc" },
		{ L"abc", L"", L"y", 0, L"abc" },
		{ L"abc", L"abc", L"", 1, L"" },
		{ L"中文中", L"中", L"zh", 2, L"zh文zh" },
		{ L"ab", L"b", L"bbbb", 1, L"abbbb" },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.in);
		CString s(row.in);
		EXPECT_EQ(s.Replace(row.from, row.to), row.count);
		EXPECT_STREQ(s, row.out);
	}
	CString s(L"a-b-c");
	EXPECT_EQ(s.Replace(L'-', L'+'), 2);
	EXPECT_STREQ(s, L"a+b+c");
	EXPECT_EQ(s.Replace(L'+', L'+'), 0);
	EXPECT_EQ(s.Remove(L'+'), 2);
	EXPECT_STREQ(s, L"abc");
	EXPECT_EQ(s.Remove(L'q'), 0);

	// Replacing with a text taken from the string itself.
	CString self(L"x-y");
	// The replacement points into the string being rebuilt, so its old text must last until the
	// copy is done: x, x-y and y join to xx-yy.
	EXPECT_EQ(self.Replace(L"-", self.GetString()), 1);
	EXPECT_STREQ(self, L"xx-yy");
}

TEST(CStringChange, InsertDelete)
{
	CString s(L"ace");
	// Insert and Delete return the new length, not a position or the number of characters changed.
	EXPECT_EQ(s.Insert(1, L'b'), 4);
	EXPECT_EQ(s.Insert(3, L"d"), 5);
	EXPECT_STREQ(s, L"abcde");
	EXPECT_EQ(s.Insert(-5, L">"), 6);
	EXPECT_EQ(s.Insert(99, L"<"), 7);
	EXPECT_STREQ(s, L">abcde<");
	// All seven characters go in at index 1 of the same string, 7 + 7 = 14, so the source must be
	// read as it was before the tail moved.
	EXPECT_EQ(s.Insert(1, s.GetString()), 14);   // from itself
	EXPECT_STREQ(s, L">>abcde<abcde<");
	EXPECT_EQ(s.Delete(0, 2), 12);
	EXPECT_EQ(s.Delete(5, 99), 5);
	EXPECT_STREQ(s, L"abcde");
	EXPECT_EQ(s.Delete(9), 5);
	// A negative index is taken as 0, so the a goes and 4 remain; an index past the end or a
	// negative count deletes nothing.
	EXPECT_EQ(s.Delete(-1, 1), 4);
	EXPECT_EQ(s.Delete(1, -1), 4);
	EXPECT_STREQ(s, L"bcde");
	EXPECT_STREQ(CString(L"AbC").MakeLower(), L"abc");
	EXPECT_STREQ(CString(L"AbC").MakeUpper(), L"ABC");
	EXPECT_STREQ(CString(L"abc").MakeReverse(), L"cba");
	EXPECT_STREQ(CString(L"").MakeReverse(), L"");
}

TEST(CStringTokens, TokenizeTable)
{
	struct Row { const wchar_t* in; const wchar_t* delims; std::vector<const wchar_t*> tokens; };
	// Runs of delimiters are skipped, also at the start and the end, so no empty tokens come out:
	// the second row gives just a and b.
	const Row rows[] = {
		{ L"a,b,c", L",", { L"a", L"b", L"c" } },
		{ L",,a,,b,", L",", { L"a", L"b" } },
		{ L"a b;c", L" ;", { L"a", L"b", L"c" } },
		{ L"", L",", {} },
		{ L",,,", L",", {} },
		{ L"one", L",", { L"one" } },
	};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.in);
		CString s(row.in);
		std::vector<CString> got;
		int pos = 0;
		// The position becomes -1 only on the call that finds no further token, not on the one
		// that returns the last, so testing it after each call keeps the final token.
		for (CString tok = s.Tokenize(row.delims, pos); pos != -1; tok = s.Tokenize(row.delims, pos))
		{
			got.push_back(tok);
			ASSERT_LT(got.size(), 10u);
		}
		ASSERT_EQ(got.size(), row.tokens.size());
		for (size_t i = 0; i < got.size(); ++i)
			EXPECT_STREQ(got[i], row.tokens[i]);
		// After the end: empty token, position stays -1.
		EXPECT_TRUE(s.Tokenize(row.delims, pos).IsEmpty());
		EXPECT_EQ(pos, -1);
	}
}

TEST(CStringBuffer, GetBufferReleaseBufferEdges)
{
	// The length comes from the first NUL written into the buffer.
	CString s;
	LPWSTR p = s.GetBuffer(10);
	ASSERT_GE(s.GetAllocLength(), 10);
	// Fills 11 places, the 10 asked for and the terminator's, so the NUL that ends the text is the
	// one wcscpy writes and not a leftover zero.
	for (int i = 0; i <= 10; ++i)
		p[i] = kPoison;
	wcscpy(p, L"abc");
	s.ReleaseBuffer();
	EXPECT_EQ(s.GetLength(), 3);
	EXPECT_STREQ(s, L"abc");

	// No NUL at all in the buffer: the length stops at the buffer's end, and the text is
	// terminated there.
	CString full;
	p = full.GetBuffer(8);
	// The block may hold more than the 8 asked for, so the fill covers the real capacity. Index
	// alloc is left out, as that place belongs to the terminator.
	int alloc = full.GetAllocLength();
	for (int i = 0; i < alloc; ++i)
		p[i] = L'z';
	full.ReleaseBuffer();
	EXPECT_EQ(full.GetLength(), alloc);
	EXPECT_EQ(full.GetString()[alloc], L'\0');

	// An explicit length cuts what was written.
	CString cut(L"abcdef");
	p = cut.GetBuffer();
	p[1] = L'B';
	cut.ReleaseBuffer(3);
	EXPECT_STREQ(cut, L"aBc");
	// A length one beyond the capacity would put the terminator outside the block, so
	// ReleaseBuffer must throw instead of writing it.
	EXPECT_TRUE(Throws<CInvalidArgException>([&] { cut.GetBuffer(4); cut.ReleaseBuffer(cut.GetAllocLength() + 1); }));

	// A buffer of a shared string is its own: the copy keeps its text.
	CString original(L"keep");
	CString copy(original);
	p = copy.GetBuffer(20);
	wcscpy(p, L"changed");
	copy.ReleaseBuffer();
	EXPECT_STREQ(original, L"keep");
	EXPECT_STREQ(copy, L"changed");

	// GetBufferSetLength gives a terminated text of that length.
	CString sized;
	p = sized.GetBufferSetLength(4);
	EXPECT_EQ(sized.GetLength(), 4);
	EXPECT_EQ(p[4], L'\0');
	wmemcpy(p, L"wxyz", 4);
	sized.ReleaseBuffer(4);
	EXPECT_STREQ(sized, L"wxyz");

	// GetBuffer(0) on an empty string and ReleaseBuffer keep it empty.
	CString empty;
	empty.GetBuffer(0);
	empty.ReleaseBuffer();
	EXPECT_TRUE(empty.IsEmpty());
	CString never;
	never.ReleaseBuffer();
	EXPECT_TRUE(never.IsEmpty());

	// Preallocate keeps the text; FreeExtra shrinks to it.
	CString pre(L"text");
	pre.Preallocate(100);
	EXPECT_GE(pre.GetAllocLength(), 100);
	EXPECT_STREQ(pre, L"text");
	pre.FreeExtra();
	EXPECT_EQ(pre.GetAllocLength(), 4);
	EXPECT_STREQ(pre, L"text");

	CString trunc(L"abcdef");
	trunc.Truncate(2);
	EXPECT_STREQ(trunc, L"ab");
}

TEST(CStringMisc, AllocSysString)
{
	CString s(L"bstr\0x", 6);
	// The caller owns the BSTR and frees it with SysFreeString. Its stored length keeps the NUL in
	// the middle, hence SysStringLen and memcmp; a text comparison would stop after bstr.
	BSTR b = s.AllocSysString();
	ASSERT_NE(b, nullptr);
	EXPECT_EQ(SysStringLen(b), 6u);
	EXPECT_EQ(memcmp(b, L"bstr\0x", 6 * sizeof(wchar_t)), 0);
	SysFreeString(b);
}

TEST(CStringResources, LoadStringFromTheProgram)
{
	CString s;
	// String resources are kept in blocks of 16, numbered id / 16 + 1: id 1 lies in block 1, 17 in
	// block 2 and 100 in block 7.
	EXPECT_TRUE(s.LoadString(1));
	EXPECT_STREQ(s, L"first");
	EXPECT_TRUE(s.LoadString(17));
	EXPECT_STREQ(s, L"second block");
	EXPECT_TRUE(s.LoadString(100));
	EXPECT_STREQ(s, L"系统提示");
	EXPECT_FALSE(s.LoadString(2));      // a gap inside an existing block
	EXPECT_FALSE(s.LoadString(4000));   // no such block
	EXPECT_TRUE(s.LoadString(GetModuleHandleW(NULL), 3));
	EXPECT_STREQ(s, L"third %d");

	// A resource id passed as a text pointer loads the string.
	CString fromId(MAKEINTRESOURCE(100));
	EXPECT_STREQ(fromId, L"系统提示");

	CString formatted;
	// The unsigned first argument selects the overload that takes a resource id, so string 3 is
	// the format and 42 its argument.
	formatted.Format(3u, 42);
	EXPECT_STREQ(formatted, L"third 42");
	formatted.FormatMessage(101u, L"A", 7);
	EXPECT_STREQ(formatted, L"A and 7");
}

// CStringA is the same class template as CString: what the wide string does, the narrow one
// does with its own CRT functions.
TEST(CStringNarrow, HasTheWideStringsMethods)
{
	CStringA s("  key=value; other  ");
	EXPECT_EQ(s.Find('='), 5);
	EXPECT_EQ(s.Find("other"), 13);
	EXPECT_EQ(s.ReverseFind(' '), 19);
	EXPECT_EQ(s.FindOneOf(";="), 5);
	s.Trim();
	EXPECT_STREQ(s, "key=value; other");
	int iStart = 0;
	// The space is not in this set, so the last token keeps its leading blank; the fourth call
	// finds nothing and sets iStart to -1.
	EXPECT_STREQ(s.Tokenize("=;", iStart), "key");
	EXPECT_STREQ(s.Tokenize("=;", iStart), "value");
	EXPECT_STREQ(s.Tokenize("=;", iStart), " other");
	EXPECT_STREQ(s.Tokenize("=;", iStart), "");
	EXPECT_EQ(iStart, -1);
	EXPECT_EQ(s.Replace("e", "E"), 3);
	EXPECT_STREQ(s, "kEy=valuE; othEr");
	EXPECT_STREQ(s.SpanIncluding("kEy"), "kEy");
	EXPECT_STREQ(s.Left(3).MakeLower(), "key");
	EXPECT_EQ(s.Left(3).CompareNoCase("KEY"), 0);

	CStringA f;
	// %S means text of the other width: wide in this narrow format, narrow in a wide one.
	f.Format("%s|%S|%d", "narrow", L"wide", 7);
	EXPECT_STREQ(f, "narrow|wide|7");
	f.AppendFormat("+%s", CStringA("more"));
	EXPECT_STREQ(f, "narrow|wide|7+more");
}

// In the narrow string as in the wide one: equality counts text after an embedded NUL, and a
// resource id passed as a text pointer loads the string.
TEST(CStringNarrow, EqualityAndResourceIdsAsInTheWideString)
{
	EXPECT_FALSE(CStringA("a\0b", 3) == CStringA("a"));
	EXPECT_TRUE(CStringA("a\0b", 3) != CStringA("a"));
	EXPECT_TRUE(CStringA("a\0b", 3) == CStringA("a\0b", 3));

	// The macro packs the id into a pointer value that points to no text, so the constructor must
	// recognise it before reading through it.
	CStringA narrow(MAKEINTRESOURCEA(1));
	EXPECT_STREQ(narrow, "first");
	CString wide(MAKEINTRESOURCEA(1));
	EXPECT_STREQ(wide, L"first");
}

} // namespace
