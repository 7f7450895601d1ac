// CopyFieldText: cut to the field, always terminated, nothing written past the field, the rest
// of the field zeroed, for wide and narrow text.
#include <FieldText.h>

#include <gtest/gtest.h>

#include <string>

namespace {

const wchar_t kPoisonW = 0xCDCD;
const char kPoisonA = '\x5A';

// A field of the given capacity inside a poisoned buffer, with guard characters on both sides.
template<class C> struct Guarded
{
	static const size_t kGuard = 4;
	C chPoison;
	C buffer[64];
	size_t nCapacity;
	Guarded(size_t n, C poison) : chPoison(poison), nCapacity(n)
	{
		for (C& c : buffer) c = poison;
	}
	C* Field() { return buffer + kGuard; }
	// Every character outside the field still holds the poison.
	bool GuardsIntact() const
	{
		for (size_t i = 0; i < sizeof(buffer) / sizeof(buffer[0]); ++i)
		{
			bool bInside = i >= kGuard && i < kGuard + nCapacity;
			if (!bInside && buffer[i] != chPoison) return false;
		}
		return true;
	}
	// After the text, up to the end of the field, only zeros.
	bool ZeroAfter(size_t nText) const
	{
		for (size_t i = nText; i < nCapacity; ++i)
			if (buffer[kGuard + i] != 0) return false;
		return true;
	}
};

struct Case
{
	const char* pszName;
	size_t nCapacity;
	const wchar_t* pszSource;
	const wchar_t* pszExpected;
};

TEST(FieldTextTest, CutsTerminatesAndWritesNothingPastTheField)
{
	const Case cases[] = {
		{ "shorter than the field", 8, L"abc", L"abc" },
		{ "exact fit", 4, L"abc", L"abc" },
		{ "one over", 3, L"abc", L"ab" },
		{ "much longer", 4, L"abcdefghij", L"abc" },
		{ "empty source", 5, L"", L"" },
		{ "NULL source", 5, NULL, L"" },
		{ "capacity 1", 1, L"abc", L"" },
		{ "non-ASCII text", 3, L"玩家名字", L"玩家" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		Guarded<wchar_t> g(c.nCapacity, kPoisonW);
		CopyFieldText(g.Field(), c.nCapacity, c.pszSource);
		EXPECT_EQ(std::wstring(c.pszExpected), std::wstring(g.Field()));
		EXPECT_TRUE(g.ZeroAfter(wcslen(c.pszExpected)));
		EXPECT_TRUE(g.GuardsIntact());

		// The narrow form, with the ASCII cases.
		if (c.pszSource != NULL && c.pszSource[0] > 0x7F) continue;
		std::string source, expected;
		for (const wchar_t* p = c.pszSource; p != NULL && *p; ++p) source += char(*p);
		for (const wchar_t* p = c.pszExpected; *p; ++p) expected += char(*p);
		Guarded<char> a(c.nCapacity, kPoisonA);
		CopyFieldText(a.Field(), c.nCapacity, c.pszSource != NULL ? source.c_str() : NULL);
		EXPECT_EQ(expected, std::string(a.Field()));
		EXPECT_TRUE(a.ZeroAfter(expected.size()));
		EXPECT_TRUE(a.GuardsIntact());
	}
}

TEST(FieldTextTest, CapacityZeroWritesNothing)
{
	Guarded<wchar_t> g(0, kPoisonW);
	CopyFieldText(g.Field(), 0, L"abc");
	EXPECT_TRUE(g.GuardsIntact());
	EXPECT_EQ(kPoisonW, g.Field()[0]);

	Guarded<char> a(0, kPoisonA);
	CopyFieldText(a.Field(), 0, "abc");
	CopyFieldText(a.Field(), 0, static_cast<const char*>(NULL));
	EXPECT_TRUE(a.GuardsIntact());
}

// The array form takes the capacity from the field, inside a record whose neighbours show any
// write past it; an older, longer text does not survive behind the new terminator.
TEST(FieldTextTest, ArrayFormTakesTheCapacityFromTheField)
{
	struct Record
	{
		wchar_t szName[6];
		wchar_t chAfterName;
		char szHost[4];
		char chAfterHost;
	};
	Record r;
	for (wchar_t& c : r.szName) c = kPoisonW;
	r.chAfterName = kPoisonW;
	for (char& c : r.szHost) c = kPoisonA;
	r.chAfterHost = kPoisonA;

	CopyFieldText(r.szName, L"a much longer name");
	CopyFieldText(r.szHost, "host.example");
	EXPECT_EQ(std::wstring(L"a muc"), std::wstring(r.szName));
	EXPECT_EQ(std::string("hos"), std::string(r.szHost));
	EXPECT_EQ(kPoisonW, r.chAfterName);
	EXPECT_EQ(kPoisonA, r.chAfterHost);

	CopyFieldText(r.szName, L"ab");
	CopyFieldText(r.szHost, static_cast<const char*>(NULL));
	EXPECT_EQ(std::wstring(L"ab"), std::wstring(r.szName));
	for (size_t i = 2; i < 6; ++i) EXPECT_EQ(0, r.szName[i]) << i;
	for (char c : r.szHost) EXPECT_EQ(0, c);
	EXPECT_EQ(kPoisonW, r.chAfterName);
	EXPECT_EQ(kPoisonA, r.chAfterHost);
}

} // namespace
