// CString::Format and its kin: the Microsoft printf meaning of every conversion the suite uses.
#include <afx.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks formatted output in CString and CStringA against exact expected texts. A FormatRow holds
// the wanted text, a callable that makes one Format call on the string it is given, and a label
// for failure messages; callables are needed because each call has its own argument types. The
// remaining tests cover very long results, arguments that come from the target string, message
// inserts and the narrow class.
struct FormatRow
{
	const wchar_t* expect;
	std::function<void(CString&)> format;
	const char* what;
};

TEST(CStringFormat, ConversionTable)
{
	CString arg(L"obj");
	// Width counts the whole field: with %5.2f, 12.345678 rounds to 12.35 and fills five places,
	// while 1.5 gets one leading space.
	const FormatRow rows[] = {
		{ L"[wide]", [](CString& s) { s.Format(L"[%s]", L"wide"); }, "%s is wide" },
		{ L"[narrow]", [](CString& s) { s.Format(L"[%S]", "narrow"); }, "%S is narrow" },
		{ L"[wide]", [](CString& s) { s.Format(L"[%ls]", L"wide"); }, "%ls" },
		{ L"[narrow]", [](CString& s) { s.Format(L"[%hs]", "narrow"); }, "%hs" },
		{ L"-42", [](CString& s) { s.Format(L"%d", -42); }, "%d" },
		{ L"-42", [](CString& s) { s.Format(L"%ld", -42L); }, "%ld" },
		{ L"4294967295", [](CString& s) { s.Format(L"%lu", 0xFFFFFFFFUL); }, "%lu" },
		{ L"-9000000000", [](CString& s) { s.Format(L"%I64d", -9000000000LL); }, "%I64d" },
		{ L"18446744073709551615", [](CString& s) { s.Format(L"%I64u", ~0ULL); }, "%I64u" },
		{ L"3000000000", [](CString& s) { s.Format(L"%u", 3000000000u); }, "%u" },
		{ L"ff", [](CString& s) { s.Format(L"%x", 255); }, "%x" },
		{ L"00ABCDEF", [](CString& s) { s.Format(L"%08X", 0xABCDEF); }, "%08X" },
		{ L"12.35%", [](CString& s) { s.Format(L"%5.2f%%", 12.345678); }, "%5.2f%%" },
		{ L" 1.50", [](CString& s) { s.Format(L"%5.2f", 1.5f); }, "float promoted" },
		{ L"x", [](CString& s) { s.Format(L"%c", L'x'); }, "%c" },
		{ L"ab        |", [](CString& s) { s.Format(L"%-10s|", L"ab"); }, "%-10s" },
		{ L"   42", [](CString& s) { s.Format(L"%*d", 5, 42); }, "%*d" },
		{ L"", [](CString& s) { s.Format(L""); }, "empty format" },
		{ L"", [](CString& s) { s.Format(L"%s", L""); }, "empty result" },
		{ L"[obj]", [&](CString& s) { s.Format(L"[%s]", arg); }, "CString argument" },
		{ L"[nar]", [](CString& s) { s.Format(L"[%S]", CStringA("nar")); }, "CStringA argument" },
		{ L"中文 7", [](CString& s) { s.Format(L"%s %d", L"中文", 7); }, "Chinese" },
		{ L"(null)", [](CString& s) { s.Format(L"%s", (LPCWSTR)NULL); }, "NULL %s" },
	};
	for (const FormatRow& row : rows)
	{
		SCOPED_TRACE(row.what);
		// Starts with text in place, so the rows that expect an empty result prove that Format
		// replaces the old content.
		CString s(L"previous text");
		row.format(s);
		EXPECT_STREQ(s, row.expect);
		EXPECT_EQ(s.GetLength(), (int)wcslen(row.expect));
	}
}

TEST(CStringFormat, LongOutputs)
{
	// Beyond any fixed buffer: the size comes from _vscwprintf.
	CString big(L'q', 70000);
	CString s;
	s.Format(L"<%s>", big.GetString());
	ASSERT_EQ(s.GetLength(), 70002);
	EXPECT_EQ(s[0], L'<');
	EXPECT_EQ(s[70001], L'>');
	EXPECT_EQ(s.Mid(1, 70000), big);

	s.Format(L"%100000d", 5);
	EXPECT_EQ(s.GetLength(), 100000);
	EXPECT_EQ(s[99999], L'5');
}

TEST(CStringFormat, ItselfAsArgumentAndAppendFormat)
{
	CString s(L"abc");
	// Both arguments point into the buffer that Format is about to replace, so the result must be
	// complete before the old text is given up.
	s.Format(L"%s-%s", s.GetString(), s.GetString());
	EXPECT_STREQ(s, L"abc-abc");

	CString a(L"n=");
	a.AppendFormat(L"%d,", 1);
	// The argument is the string's own text, n=1, with its comma, and it must be read before
	// growing moves or overwrites it.
	a.AppendFormat(L"%s", a.GetString());
	EXPECT_STREQ(a, L"n=1,n=1,");

	CString empty;
	empty.AppendFormat(L"%d", 9);
	EXPECT_STREQ(empty, L"9");
}

TEST(CStringFormat, FormatMessageInserts)
{
	CString s;
	// Inserts are numbered and are taken as text unless a printf type stands between exclamation
	// marks, as in %2!d! for the 3.
	s.FormatMessage(L"%1 has %2!d! items (%3)", L"list", 3, CString(L"ok"));
	EXPECT_STREQ(s, L"list has 3 items (ok)");
	s.FormatMessage(L"plain");
	EXPECT_STREQ(s, L"plain");
}

TEST(CStringFormat, NarrowFormat)
{
	CStringA a;
	a.Format("%s/%d/%ls", "x", 12, L"w");
	EXPECT_STREQ(a, "x/12/w");
	a.Format("%s", CStringA("again"));
	EXPECT_STREQ(a, "again");
}

} // namespace
