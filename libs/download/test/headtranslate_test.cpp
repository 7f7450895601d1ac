// Header fields as the download reads them.
#include <DownLoad.h>
#include <gtest/gtest.h>
#include <string>

// Feeds whole response headers, written as strings, to CHeadTranslate and compares every field it
// reads with the expected row. SetHeadData does the parsing for the length, the tag and the two
// flags, while the Location is asked for separately with a buffer of the caller. The rows cover
// values that must be taken and near misses that must not, such as 4294967296, which is one more
// than 32 bits can hold. A second test covers the size of the Location buffer.
TEST(HeadTranslate, FieldsAreMatchedByWholeNameInAnyCase)
{
	struct {
		const char* pszName; std::string head; bool bLength; DWORD dwLength; LPCWSTR pszTag;
		bool bChunked; bool bClose; LPCWSTR pszLocation;
	} cases[] = {
		{ "usual answer", "HTTP/1.1 200 OK\r\nContent-Length: 1234\r\nETag: \"abc\"\r\n\r\n",
		  true, 1234, L"abc", false, false, L"" },
		{ "lower case names, no blank", "HTTP/1.1 200 OK\r\ncontent-length:99\r\netag:\"x-1\"\r\n\r\n",
		  true, 99, L"x-1", false, false, L"" },
		{ "no length", "HTTP/1.1 200 OK\r\nServer: x\r\n\r\n", false, 0, L"", false, false, L"" },
		{ "length not a number", "HTTP/1.1 200 OK\r\nContent-Length: 12a\r\n\r\n", false, 0, L"", false, false, L"" },
		{ "length over 32 bits", "HTTP/1.1 200 OK\r\nContent-Length: 4294967296\r\n\r\n", false, 0, L"", false, false, L"" },
		{ "a longer name is another field", "HTTP/1.1 200 OK\r\nX-Content-Length: 5\r\nContent-Lengths: 6\r\n\r\n",
		  false, 0, L"", false, false, L"" },
		{ "chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", false, 0, L"", true, false, L"" },
		{ "identity is not chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: Identity\r\n\r\n", false, 0, L"", false, false, L"" },
		{ "weak tag is not taken", "HTTP/1.1 200 OK\r\nETag: W/\"abc\"\r\n\r\n", false, 0, L"", false, false, L"" },
		{ "long tag is cut at 31", "HTTP/1.1 200 OK\r\nETag: \"0123456789012345678901234567890123\"\r\n\r\n",
		  false, 0, L"0123456789012345678901234567890", false, false, L"" },
		{ "Content-Location is not Location", "HTTP/1.1 302 Found\r\nContent-Location: /a\r\n\r\n",
		  false, 0, L"", false, false, L"" },
		{ "Location after Content-Location", "HTTP/1.1 302 Found\r\nContent-Location: /a\r\nlocation:  /b/c.exe \r\nConnection: Close\r\n\r\n",
		  false, 0, L"", false, true, L"/b/c.exe" },
		{ "status line is not a field", "Location: /x\r\n\r\n", false, 0, L"", false, false, L"" },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		// A writable copy, because SetHeadData takes a non-const pointer and keeps it. The string
		// must stay alive and unchanged for as long as fields are read from Head.
		std::string head = c.head;
		CHeadTranslate Head;
		Head.SetHeadData(reinterpret_cast<BYTE*>(&head[0]), WORD(head.size()));
		EXPECT_EQ(c.bLength, Head.HasTotalFileSize());
		EXPECT_EQ(c.dwLength, Head.GetTotalFileSize());
		EXPECT_STREQ(c.pszTag, Head.GetFileEntityTag());
		EXPECT_EQ(c.bChunked, Head.IsChunked());
		EXPECT_EQ(c.bClose, Head.IsConnectionClose());
		WCHAR szLocation[260];
		// An empty expected Location stands for the result false. The buffer is not initialized
		// here, so the comparison below also shows that a failed call leaves an empty string in
		// it.
		EXPECT_EQ(c.pszLocation[0] != 0, Head.GetLocation(szLocation, 260));
		EXPECT_STREQ(c.pszLocation, szLocation);
		Head.CleanData();
		EXPECT_EQ(0u, Head.GetTotalFileSize());
		EXPECT_STREQ(L"", Head.GetFileEntityTag());
	}
}

TEST(HeadTranslate, LocationMustFitTheBuffer)
{
	// The slash and 259 letters make 260 characters, so 261 places are needed with the terminator.
	// A buffer of 260 is refused as a whole instead of getting a cut address; one of 300 takes it.
	std::string head = "HTTP/1.1 301 Moved\r\nLocation: /" + std::string(259, 'a') + "\r\n\r\n";
	CHeadTranslate Head;
	Head.SetHeadData(reinterpret_cast<BYTE*>(&head[0]), WORD(head.size()));
	WCHAR szLocation[260];
	EXPECT_FALSE(Head.GetLocation(szLocation, 260));
	EXPECT_STREQ(L"", szLocation);
	WCHAR szLarge[300];
	EXPECT_TRUE(Head.GetLocation(szLarge, 300));
	EXPECT_EQ(260u, wcslen(szLarge));
}
