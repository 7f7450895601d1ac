// MD5 text form, scrambled text form and byte substitution.
#include <QXEncrypt.h>
#include <gtest/gtest.h>
#include <string>

namespace {

// Returns the digest as a string so that callers compare contents, not pointers. The buffer is
// filled with # first, so digits that were not written show up in the comparison.
std::wstring Md5Of(LPCWSTR pszText)
{
	WCHAR szResult[LEN_MD5];
	wmemset(szResult, L'#', LEN_MD5);
	EXPECT_TRUE(CQXEncrypt::MD5Encrypt(pszText, szResult));
	return szResult;
}

std::wstring Scramble(LPCWSTR pszText)
{
	// 513 holds the longest form: 64 positions of 8 digits and the terminator.
	WCHAR szForm[513] = L"";
	EXPECT_TRUE(CQXEncrypt::XorEncrypt(pszText, szForm, 513));
	return szForm;
}

} // namespace

TEST(Encrypt, MD5OfTheReferenceVectors)
{
	struct { LPCWSTR pszText; LPCWSTR pszDigest; } cases[] = {
		{ L"", L"D41D8CD98F00B204E9800998ECF8427E" },
		{ L"a", L"0CC175B9C0F1B6A831C399E269772661" },
		{ L"abc", L"900150983CD24FB0D6963F7D28E17F72" },
		{ L"message digest", L"F96B697D7CB7938D525A2F31AAF161D0" },
		{ L"abcdefghijklmnopqrstuvwxyz", L"C3FCD3D76192E4007DFB496CCA67E13B" },
		{ L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
		  L"D174AB98D277D9F5A5611C2C9F419D9F" },
		{ L"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
		  L"57EDF4A22BE3C955AC49DA2E2107B67A" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "text of " << wcslen(c.pszText) << " characters");
		EXPECT_EQ(std::wstring(c.pszDigest), Md5Of(c.pszText));
	}
}

TEST(Encrypt, MD5OfChineseTextIsTakenInTheThreadCodePage)
{
	// The test environment runs with code page 936, as the players have it.
	ASSERT_EQ(936u, GetACP());
	EXPECT_EQ(L"BCCE109775E8E1972E9F5FCDA3E12895", Md5Of(L"中文"));
	EXPECT_EQ(L"344C1B7A2BDF0297D639B4E8E01464FD", Md5Of(L"游戏中心密码"));

	// Under a Western code page the characters have no counterpart and become "?".
	LCID lcidBefore = GetThreadLocale();
	// This changes the code page of the calling thread only; GetACP would still report 936. The
	// old locale is put back before the comparisons, so later tests on this thread see the usual
	// code page.
	ASSERT_TRUE(SetThreadLocale(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT)));
	std::wstring western = Md5Of(L"中文");
	SetThreadLocale(lcidBefore);
	EXPECT_NE(L"BCCE109775E8E1972E9F5FCDA3E12895", western);
	// Each character becomes one question mark, not one per byte, so the digest equals that of a
	// two-character text.
	EXPECT_EQ(Md5Of(L"??"), western);
}

TEST(Encrypt, ScrambledFormLengthFollowsTheTextInStepsOfEight)
{
	// The digits are the length rounded up to a multiple of 8, times 8. Nine characters take 16
	// positions and so 128 digits, while eight still fit in 64. The Chinese text counts as five
	// characters, whatever its size in bytes. An empty text has no positions and therefore not
	// even a length word.
	struct { LPCWSTR pszText; size_t nDigits; LPCWSTR pszLength; } cases[] = {
		{ L"abc", 64, L"0003" },
		{ L"abcdefgh", 64, L"0008" },
		{ L"abcdefghi", 128, L"0009" },
		{ L"服务器名称", 64, L"0005" },
		{ L"", 0, L"" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "text of " << wcslen(c.pszText) << " characters");
		std::wstring form = Scramble(c.pszText);
		EXPECT_EQ(c.nDigits, form.size());
		EXPECT_EQ(std::wstring(c.pszLength), form.substr(0, 4));
		EXPECT_EQ(std::wstring::npos, form.find_first_not_of(L"0123456789ABCDEF"));
	}
}

TEST(Encrypt, ScramblingIsFreshEveryTimeAndReversible)
{
	std::wstring first = Scramble(L"127.0.0.1服务器");
	std::wstring second = Scramble(L"127.0.0.1服务器");
	// Both forms begin with the length word 000C for 12 characters, so the difference must come
	// from the digits behind it.
	EXPECT_NE(first, second);
	for (const std::wstring& form : { first, second })
	{
		WCHAR szText[64];
		ASSERT_TRUE(CQXEncrypt::XorCrevasse(form.c_str(), szText, 64));
		EXPECT_STREQ(L"127.0.0.1服务器", szText);
	}
}

TEST(Encrypt, ScramblingRefusesABufferTooSmallForTheForm)
{
	WCHAR szForm[64];
	wmemset(szForm, L'#', 64);
	// Three characters need 64 digits and a terminator.
	EXPECT_FALSE(CQXEncrypt::XorEncrypt(L"abc", szForm, 64));
	EXPECT_EQ(L'#', szForm[0]) << "out stays untouched";
	WCHAR szFits[65];
	EXPECT_TRUE(CQXEncrypt::XorEncrypt(L"abc", szFits, 65));
	// An empty text needs only the terminator.
	EXPECT_TRUE(CQXEncrypt::XorEncrypt(L"", szFits, 1));
	EXPECT_STREQ(L"", szFits);
}

TEST(Encrypt, MalformedScrambledFormsAreRefusedWithAnEmptyResult)
{
	// Ten characters are padded to 16 positions, giving 128 digits with the length word 000A. Each
	// bad form below is made from this good one by a single change, so one check at a time is put
	// to the test.
	std::wstring good = Scramble(L"abcdefghij");
	ASSERT_EQ(128u, good.size());
	std::wstring wrongLength = good;
	// A length of 3 calls for 64 digits, but the form still has 128.
	wrongLength.replace(0, 4, L"0003");
	std::wstring notHex = good;
	// Digit 40 opens the sixth position, which lies within the ten characters of the text and not
	// in the padding.
	notHex[40] = L'G';
	// 120 digits are 15 whole positions, one short of the 16 that ten characters need.
	std::wstring cut = good.substr(0, 120);

	struct { const char* pszName; std::wstring form; } cases[] = {
		{ "empty form", L"" },
		{ "shorter than 64 digits", good.substr(0, 63) },
		{ "length word does not match", wrongLength },
		{ "not a multiple of the positions", cut },
		{ "a character that is not a hex digit", notHex },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		WCHAR szText[64];
		// The filling proves that a refusal empties the buffer itself and does not merely leave it
		// alone.
		wmemset(szText, L'#', 64);
		EXPECT_FALSE(CQXEncrypt::XorCrevasse(c.form.c_str(), szText, 64));
		EXPECT_STREQ(L"", szText);
	}
}

TEST(Encrypt, UnscramblingNeedsRoomForTheTextAndTerminator)
{
	std::wstring text(40, L'x');
	std::wstring form = Scramble(text.c_str());
	WCHAR szText[64];
	EXPECT_FALSE(CQXEncrypt::XorCrevasse(form.c_str(), szText, 33));
	EXPECT_STREQ(L"", szText);
	// 40 cells would take the text but not its terminator; 41 is the smallest size that works.
	EXPECT_FALSE(CQXEncrypt::XorCrevasse(form.c_str(), szText, 40));
	ASSERT_TRUE(CQXEncrypt::XorCrevasse(form.c_str(), szText, 41));
	EXPECT_EQ(text, szText);
}

TEST(Encrypt, LongestTextsOfTheScrambledForm)
{
	// 64 characters still scramble into 512 digits; decoding takes at most 63.
	std::wstring text64(64, L'k'), text63(63, L'k'), text65(65, L'k');
	WCHAR szForm[513];
	// 65 characters are padded to 72 positions, which need 576 digits and a terminator, more than
	// the 513 cells given.
	EXPECT_FALSE(CQXEncrypt::XorEncrypt(text65.c_str(), szForm, 513));
	ASSERT_TRUE(CQXEncrypt::XorEncrypt(text64.c_str(), szForm, 513));
	WCHAR szText[128];
	// The target has room to spare here; the refusal comes from XOR_MAX_TEXT, which is 63.
	EXPECT_FALSE(CQXEncrypt::XorCrevasse(szForm, szText, 128));
	ASSERT_TRUE(CQXEncrypt::XorEncrypt(text63.c_str(), szForm, 513));
	ASSERT_TRUE(CQXEncrypt::XorCrevasse(szForm, szText, 128));
	EXPECT_EQ(text63, szText);
}

TEST(Encrypt, SubstitutionRoundTripsAndKeepsToTheBuffer)
{
	// The last two characters contain the bytes 00 and FF, so both ends of the byte table go
	// through the round trip.
	LPCWSTR pszText = L"Kivo 游戏 \x00FF\xFF00";
	WCHAR szMapped[32], szBack[32];
	ASSERT_TRUE(CQXEncrypt::MapEncrypt(pszText, szMapped, 32));
	EXPECT_EQ(wcslen(pszText), wcslen(szMapped));
	EXPECT_NE(std::wstring(pszText), szMapped);
	ASSERT_TRUE(CQXEncrypt::MapCrevasse(szMapped, szBack, 32));
	EXPECT_STREQ(pszText, szBack);

	// The array has one cell more than the size passed below, and that fifth cell serves as a
	// guard.
	WCHAR szSmall[5];
	wmemset(szSmall, L'#', 5);
	ASSERT_TRUE(CQXEncrypt::MapEncrypt(pszText, szSmall, 4));
	EXPECT_EQ(3u, wcslen(szSmall));
	EXPECT_EQ(L'#', szSmall[4]) << "nothing is written past the given size";
}
