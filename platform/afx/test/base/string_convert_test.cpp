// Narrow and wide text: CString from ANSI, CStringA, and the conversion helpers, under the
// ANSI code page 936 the suite's players have.
#include <afx.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// "中文" in code page 936 and in UTF-8.
const char kGbk[] = "\xD6\xD0\xCE\xC4";
const char kUtf8[] = "\xE4\xB8\xAD\xE6\x96\x87";

TEST(TextConversion, RunsUnderCodePage936)
{
	ASSERT_EQ(GetACP(), 936u) << "the tests expect the players' ANSI code page";
}

TEST(TextConversion, CStringFromAnsiAndBack)
{
	CString wide(kGbk);
	EXPECT_STREQ(wide, L"中文");
	EXPECT_EQ(wide.GetLength(), 2);
	EXPECT_STREQ(CString(kGbk, 2), L"中");   // the count is in bytes

	CStringA narrow(L"中文");
	EXPECT_EQ(narrow.GetLength(), 4);
	EXPECT_STREQ(narrow, kGbk);
	EXPECT_STREQ(CStringA(CString(L"a中")), "a\xD6\xD0");

	CString roundTrip = narrow;
	EXPECT_STREQ(roundTrip, L"中文");

	CString s(L"x");
	s += kGbk;
	EXPECT_STREQ(s, L"x中文");

}

TEST(TextConversion, HelperClasses)
{
	EXPECT_STREQ(CW2A(L"中文"), kGbk);
	EXPECT_STREQ(CT2A(L"中文"), kGbk);
	EXPECT_STREQ(CA2W(kGbk), L"中文");
	EXPECT_STREQ(CA2T(kGbk), L"中文");
	EXPECT_STREQ(CW2A(L"中文", CP_UTF8), kUtf8);
	EXPECT_STREQ(CA2W(kUtf8, CP_UTF8), L"中文");
	EXPECT_STREQ(CT2W(L"same"), L"same");
	EXPECT_STREQ(CW2T(L"same"), L"same");
	EXPECT_EQ((LPSTR)CW2A(NULL), nullptr);
	EXPECT_EQ((LPWSTR)CA2W(NULL), nullptr);

	// Texts longer than the inline buffer go to the heap and come back whole.
	std::wstring longWide;
	for (int i = 0; i < 500; ++i)
		longWide += L"中";
	CW2A longNarrow(longWide.c_str());
	EXPECT_EQ(strlen(longNarrow), 1000u);
	CA2W back(longNarrow);
	EXPECT_EQ(std::wstring(back), longWide);
	CW2W copy(longWide.c_str());
	EXPECT_EQ(std::wstring(copy), longWide);
	EXPECT_NE((LPCWSTR)copy, longWide.c_str());
}

} // namespace
