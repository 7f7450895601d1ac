// The lobby-server list and the connection file, read from the running program's folder.
// The fixtures are written by the tests themselves: names scrambled, sections named by the MD5
// text form of the server name.
#include <winsock2.h>
#include <GlobalServer.h>
#include <QXEncrypt.h>
#include <QXService.h>
#include <gtest/gtest.h>
#include <string>

namespace {

std::wstring WorkFile(LPCWSTR pszName)
{
	WCHAR szDirectory[MAX_PATH] = L"";
	CQXService::GetWorkDirectory(szDirectory, MAX_PATH);
	return std::wstring(szDirectory) + L"\\" + pszName;
}

std::wstring Scrambled(LPCWSTR pszText)
{
	WCHAR szForm[1024] = L"";
	EXPECT_TRUE(CQXEncrypt::XorEncrypt(pszText, szForm, _countof(szForm)));
	return szForm;
}

std::wstring Section(LPCWSTR pszName)
{
	WCHAR szMD5[LEN_MD5];
	CQXEncrypt::MD5Encrypt(pszName, szMD5);
	return szMD5;
}

// Gives the protected readers and writers to the tests.
class CTestGlobalServer : public CGlobalServer
{
public:
	using CGlobalServer::ReadFileString;
	using CGlobalServer::ReadFileValue;
	using CGlobalServer::WriteFileString;
	using CGlobalServer::WriteFileValue;
};

class ServerListTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_strList = WorkFile(L"ServerInfo.INI");
		m_strConnection = WorkFile(L"ClientConnection.ini");
		DeleteFileW(m_strList.c_str());
		DeleteFileW(m_strConnection.c_str());
	}
	void TearDown() override
	{
		DeleteFileW(m_strList.c_str());
		DeleteFileW(m_strConnection.c_str());
	}

	void WriteList(LPCWSTR pszSection, LPCWSTR pszKey, const std::wstring& strValue)
	{
		ASSERT_TRUE(WritePrivateProfileStringW(pszSection, pszKey, strValue.c_str(), m_strList.c_str()));
	}
	// A server entry: its section with port, address and scrambled host name.
	void WriteServer(LPCWSTR pszName, LPCWSTR pszPort, LPCWSTR pszAddr, LPCWSTR pszDomain)
	{
		std::wstring strSection = Section(pszName);
		if (pszPort != NULL) WriteList(strSection.c_str(), L"ServerPort", pszPort);
		if (pszAddr != NULL) WriteList(strSection.c_str(), L"ServerAddr", pszAddr);
		if (pszDomain != NULL) WriteList(strSection.c_str(), L"ServerDomain", Scrambled(pszDomain));
	}
	void WriteConnection(LPCWSTR pszIP, LPCWSTR pszPort)
	{
		if (pszIP != NULL)
		{
			ASSERT_TRUE(WritePrivateProfileStringW(L"Server", L"IP", pszIP, m_strConnection.c_str()));
		}
		if (pszPort != NULL)
		{
			ASSERT_TRUE(WritePrivateProfileStringW(L"Server", L"Port", pszPort, m_strConnection.c_str()));
		}
	}

	std::wstring m_strList;
	std::wstring m_strConnection;
};

// Network byte order of a dotted address, as the socket calls take it.
DWORD Address(const char* pszDotted)
{
	return inet_addr(pszDotted);
}

} // namespace

TEST_F(ServerListTest, WithoutFilesTheListIsEmptyAndLookupsFail)
{
	CGlobalServer Server;
	EXPECT_EQ(0, Server.GetItemCount());
	WCHAR szName[LEN_SERVER_ITEM_NAME];
	wcscpy(szName, L"stale");
	Server.GetLastServerName(szName);
	EXPECT_STREQ(L"", szName);
	wcscpy(szName, L"stale");
	Server.GetServerItemName(0, szName);
	EXPECT_STREQ(L"", szName);

	tagServerItem Item;
	memset(&Item, 0x5A, sizeof(Item));
	EXPECT_FALSE(Server.GetServerItemInfo(L"电信一区", Item));
	EXPECT_EQ(8300, Item.wServerPort);
	EXPECT_EQ(DWORD(INADDR_NONE), Item.dwServerAddr);
	EXPECT_STREQ(L"", Item.szServerDomain);

	EXPECT_FALSE(Server.GetServerItemInfo(L"", Item));
	EXPECT_FALSE(Server.GetServerItemInfo(NULL, Item));
}

TEST_F(ServerListTest, ListEntriesAndTheirSections)
{
	WriteList(L"ServerInfo", L"ItemCount", L"2");
	WriteList(L"ServerInfo", L"ItemDescribe1", Scrambled(L"电信一区"));
	WriteList(L"ServerInfo", L"ItemDescribe2", Scrambled(L"网通二区"));
	WriteServer(L"电信一区", L"8310", L"16777343", L"lobby1.example.com");   // 127.0.0.1
	WriteServer(L"网通二区", NULL, NULL, L"lobby2.example.com");

	CGlobalServer Server;
	ASSERT_EQ(2, Server.GetItemCount());
	WCHAR szName[LEN_SERVER_ITEM_NAME];
	Server.GetServerItemName(0, szName);
	EXPECT_STREQ(L"电信一区", szName);
	Server.GetServerItemName(1, szName);
	EXPECT_STREQ(L"网通二区", szName);
	Server.GetServerItemName(2, szName);
	EXPECT_STREQ(L"", szName);

	tagServerItem Item;
	ASSERT_TRUE(Server.GetServerItemInfo(L"电信一区", Item));
	EXPECT_EQ(8310, Item.wServerPort);
	EXPECT_EQ(Address("127.0.0.1"), Item.dwServerAddr);
	EXPECT_STREQ(L"lobby1.example.com", Item.szServerDomain);

	// A host name alone is enough; the port defaults.
	ASSERT_TRUE(Server.GetServerItemInfo(L"网通二区", Item));
	EXPECT_EQ(8300, Item.wServerPort);
	EXPECT_EQ(DWORD(INADDR_NONE), Item.dwServerAddr);
	EXPECT_STREQ(L"lobby2.example.com", Item.szServerDomain);
}

TEST_F(ServerListTest, AddressesAboveTwoToTheThirtyOneRoundTrip)
{
	// 10.0.0.200 in network order is 0xC800000A: above the signed range, as "%d" writes it.
	CTestGlobalServer Server;
	Server.WriteFileValue(Section(L"Far").c_str(), L"ServerAddr", Address("10.0.0.200"));
	WCHAR szStored[32] = L"";
	GetPrivateProfileStringW(Section(L"Far").c_str(), L"ServerAddr", L"", szStored, 32, m_strList.c_str());
	EXPECT_STREQ(L"-939524086", szStored);
	tagServerItem Item;
	ASSERT_TRUE(Server.GetServerItemInfo(L"Far", Item));
	EXPECT_EQ(Address("10.0.0.200"), Item.dwServerAddr);

	// The unsigned decimal form reads the same.
	WriteServer(L"Far", NULL, L"3355443210", NULL);
	ASSERT_TRUE(Server.GetServerItemInfo(L"Far", Item));
	EXPECT_EQ(Address("10.0.0.200"), Item.dwServerAddr);
}

TEST_F(ServerListTest, NamesDifferingInCaseHaveTheirOwnSections)
{
	WriteServer(L"Lobby", L"1000", L"16777343", NULL);
	WriteServer(L"LOBBY", L"2000", L"16777343", NULL);
	CGlobalServer Server;
	tagServerItem Item;
	ASSERT_TRUE(Server.GetServerItemInfo(L"Lobby", Item));
	EXPECT_EQ(1000, Item.wServerPort);
	ASSERT_TRUE(Server.GetServerItemInfo(L"LOBBY", Item));
	EXPECT_EQ(2000, Item.wServerPort);
	EXPECT_FALSE(Server.GetServerItemInfo(L"lobby", Item));
}

// Each row: what the section holds, what the connection file holds, and the lookup's result.
TEST_F(ServerListTest, LookupWithSectionAndConnectionFile)
{
	struct Case
	{
		const char* pszWhat;
		LPCWSTR pszAddr, pszDomain;      // section values (NULL: missing)
		LPCWSTR pszIP, pszPort;          // connection file (NULL: missing)
		LPCWSTR pszName;                 // looked up
		bool bResult;
		WORD wPort;
		const char* pszAddress;          // NULL: none
		LPCWSTR pszResultDomain;
	};
	const Case cases[] = {
		{ "address 0 and no host name", L"0", L"", NULL, NULL, L"一区", false, 8400, NULL, L"" },
		{ "address 0 with a host name", L"0", L"a.example", NULL, NULL, L"一区", true, 8400, NULL, L"a.example" },
		{ "valid IP overrides address, host name and port", L"16777343", L"a.example", L"192.168.1.20", L"9100",
			L"一区", true, 9100, "192.168.1.20", L"192.168.1.20" },
		{ "IP 0.0.0.0 is ignored", L"16777343", L"a.example", L"0.0.0.0", L"9100", L"一区", true, 8400,
			"127.0.0.1", L"a.example" },
		{ "a host name as IP is ignored", L"16777343", L"a.example", L"lobby.example.com", L"9100", L"一区", true,
			8400, "127.0.0.1", L"a.example" },
		{ "255.255.255.255 is no address", L"0", L"", L"255.255.255.255", NULL, L"一区", false, 8400, NULL, L"" },
		{ "Port 0 is ignored", L"16777343", L"", L"10.1.2.3", L"0", L"一区", true, 8400, "10.1.2.3", L"10.1.2.3" },
		{ "Port 70000 is ignored", L"16777343", L"", L"10.1.2.3", L"70000", L"一区", true, 8400, "10.1.2.3",
			L"10.1.2.3" },
		{ "Port that is no number is ignored", L"16777343", L"", L"10.1.2.3", L"http", L"一区", true, 8400,
			"10.1.2.3", L"10.1.2.3" },
		{ "the override applies to a name not in the list", NULL, NULL, L"10.1.2.3", L"9200", L"不存在", true,
			9200, "10.1.2.3", L"10.1.2.3" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.pszWhat);
		DeleteFileW(m_strList.c_str());
		DeleteFileW(m_strConnection.c_str());
		WriteServer(L"一区", L"8400", c.pszAddr, NULL);
		if (c.pszDomain != NULL) WriteList(Section(L"一区").c_str(), L"ServerDomain",
			c.pszDomain[0] ? Scrambled(c.pszDomain) : std::wstring());
		WriteConnection(c.pszIP, c.pszPort);

		CGlobalServer Server;
		tagServerItem Item;
		EXPECT_EQ(c.bResult, Server.GetServerItemInfo(c.pszName, Item));
		EXPECT_EQ(c.wPort, Item.wServerPort);
		EXPECT_EQ(c.pszAddress ? Address(c.pszAddress) : DWORD(INADDR_NONE), Item.dwServerAddr);
		EXPECT_STREQ(c.pszResultDomain, Item.szServerDomain);
	}
}

TEST_F(ServerListTest, LastServerNameRoundTripsUpToItsField)
{
	CGlobalServer Server;
	const std::wstring strName31(31, L'服');
	Server.SetLastServerName(strName31.c_str());
	WCHAR szName[LEN_SERVER_ITEM_NAME];
	Server.GetLastServerName(szName);
	EXPECT_EQ(strName31, szName);

	// 57 characters do not scramble into the file's buffer: an empty value is written.
	Server.SetLastServerName(std::wstring(57, L'x').c_str());
	WCHAR szStored[64] = L"?";
	GetPrivateProfileStringW(L"GlobalInfo", L"LastServerName", L"missing", szStored, 64, m_strList.c_str());
	EXPECT_STREQ(L"", szStored);
	Server.GetLastServerName(szName);
	EXPECT_STREQ(L"", szName);

	// 56 characters still fit the file, but not the caller's field: read as empty.
	Server.SetLastServerName(std::wstring(56, L'y').c_str());
	GetPrivateProfileStringW(L"GlobalInfo", L"LastServerName", L"", szStored, 64, m_strList.c_str());
	EXPECT_NE(0, szStored[0]);
	Server.GetLastServerName(szName);
	EXPECT_STREQ(L"", szName);
}

TEST_F(ServerListTest, HostileValuesStayInsideTheirFields)
{
	// Counts that are no counts of servers.
	LPCWSTR counts[] = { L"-3", L"abc", L"70000", L"99999999999999999999", L"" };
	for (size_t i = 0; i < _countof(counts); i++)
	{
		LPCWSTR pszCount = counts[i];
		SCOPED_TRACE(testing::Message() << "count row " << i);
		WriteList(L"ServerInfo", L"ItemCount", pszCount);
		EXPECT_EQ(0, CGlobalServer().GetItemCount());
	}
	WriteList(L"ServerInfo", L"ItemCount", L" 3 servers");
	EXPECT_EQ(3, CGlobalServer().GetItemCount());

	// Names: too long for the field, forms with a wrong length word, plain text, a value
	// far longer than the read buffer. None may write past the field.
	std::wstring strBadLength = Scrambled(L"abc");
	strBadLength[3] = L'9';
	const std::wstring values[] = {
		Scrambled(std::wstring(40, L'长').c_str()),
		strBadLength,
		L"plain name",
		std::wstring(600, L'A'),
		Scrambled(L"ok").substr(0, 60),
	};
	for (size_t v = 0; v < _countof(values); v++)
	{
		const std::wstring& strValue = values[v];
		SCOPED_TRACE(testing::Message() << "name row " << v);
		WriteList(L"ServerInfo", L"ItemDescribe1", strValue);
		WCHAR szName[LEN_SERVER_ITEM_NAME + 8];
		wmemset(szName, L'#', _countof(szName));
		CGlobalServer().GetServerItemName(0, szName);
		EXPECT_STREQ(L"", szName);
		for (size_t i = LEN_SERVER_ITEM_NAME; i < _countof(szName); i++) EXPECT_EQ(L'#', szName[i]);
	}

	// A host name too long for its field reads as none, and the lookup then fails.
	WriteServer(L"一区", L"8300", L"0", std::wstring(40, L'h').c_str());
	tagServerItem Item;
	EXPECT_FALSE(CGlobalServer().GetServerItemInfo(L"一区", Item));
	EXPECT_STREQ(L"", Item.szServerDomain);

	// Ports and addresses outside their ranges read as missing.
	WriteServer(L"一区", L"70000", L"4294967296", L"a.example");
	ASSERT_TRUE(CGlobalServer().GetServerItemInfo(L"一区", Item));
	EXPECT_EQ(8300, Item.wServerPort);
	EXPECT_EQ(DWORD(INADDR_NONE), Item.dwServerAddr);

	// An overlong IP in the connection file is read to 31 characters and then refused.
	WriteConnection((L"10.1.2.3" + std::wstring(40, L'0')).c_str(), L"9000");
	ASSERT_TRUE(CGlobalServer().GetServerItemInfo(L"一区", Item));
	EXPECT_EQ(8300, Item.wServerPort);
	EXPECT_STREQ(L"a.example", Item.szServerDomain);
}

TEST_F(ServerListTest, FileAccessHelpers)
{
	CTestGlobalServer Server;
	Server.WriteFileString(L"Test", L"Text", L"文字");
	Server.WriteFileValue(L"Test", L"Number", 42);
	WCHAR szText[8];
	Server.ReadFileString(L"Test", L"Text", szText, _countof(szText));
	EXPECT_STREQ(L"文字", szText);
	EXPECT_EQ(42u, Server.ReadFileValue(L"Test", L"Number", 7));
	EXPECT_EQ(7u, Server.ReadFileValue(L"Test", L"Missing", 7));
	// A result buffer smaller than the text gets nothing.
	Server.ReadFileString(L"Test", L"Text", szText, 2);
	EXPECT_STREQ(L"", szText);
}
