// The logon trace: the line format, the cut of long messages, UTF-8 in the file, the address
// form, and that a line is dropped quietly when the file cannot be written.
#include "mission_test.h"
#include <gtest/gtest.h>
#include <regex>

using namespace mission_test;

TEST(LogonTrace, LineFormat)
{
	ClearTrace();
	WriteLogonTrace("CMissionSocket::PerformConnect", L"代理类型=%d %s %S", 3, L"宽", "narrow");
	std::vector<std::wstring> Lines = TraceLines();
	ASSERT_EQ(1u, Lines.size());
	std::wregex Form(L"^\\[\\d{2}:\\d{2}:\\d{2}\\.\\d{3}\\]\\[ *(\\d+)\\] CMissionSocket::PerformConnect: 代理类型=3 宽 narrow$");
	std::wsmatch Match;
	ASSERT_TRUE(std::regex_match(Lines[0], Match, Form)) << Lines[0];
	EXPECT_EQ(std::to_wstring(GetCurrentThreadId()), Match[1].str());
	// The thread id takes at least five places.
	EXPECT_GE(Lines[0].find(L"] C") - Lines[0].find(L"]["), 7u);
}

TEST(LogonTrace, LongMessagesAreCut)
{
	ClearTrace();
	std::wstring Long(1500, L'长');
	WriteLogonTrace("Source", L"%s", Long.c_str());
	WriteLogonTrace("Source", L"next");
	std::vector<std::wstring> Lines = TraceLines();
	ASSERT_EQ(2u, Lines.size());
	size_t nStart = Lines[0].find(L"Source: ") + 8;
	EXPECT_EQ(1023u, Lines[0].size() - nStart);
	EXPECT_NE(std::wstring::npos, Lines[1].find(L"Source: next"));
}

TEST(LogonTrace, AddressForm)
{
	WCHAR szAddress[20];
	FormatTraceAddress(inet_addr("10.1.200.255"), szAddress);
	EXPECT_STREQ(L"10.1.200.255", szAddress);
	FormatTraceAddress(INADDR_NONE, szAddress);
	EXPECT_STREQ(L"255.255.255.255", szAddress);
}

TEST(LogonTrace, UnwritableFileIsSkipped)
{
	ClearTrace();
	// A folder in place of the file: the line goes to the debugger output only.
	std::wstring Path = WorkFile(L"LogonTrace.log");
	ASSERT_TRUE(CreateDirectoryW(Path.c_str(), NULL));
	WriteLogonTrace("Source", L"dropped");
	EXPECT_TRUE(RemoveDirectoryW(Path.c_str()));
	WriteLogonTrace("Source", L"kept");
	std::vector<std::wstring> Lines = TraceLines();
	ASSERT_EQ(1u, Lines.size());
	EXPECT_NE(std::wstring::npos, Lines[0].find(L"kept"));
}

TEST(LobbyServerSetting, DefaultAddress)
{
	CServerFiles Files;
	WCHAR szServer[LEN_LOBBY_SERVER];
	GetDefaultLobbyServer(szServer);
	EXPECT_STREQ(DEFAULT_LOBBY_SERVER, szServer);
	Files.DefaultServer(L"  192.0.2.7 ");
	GetDefaultLobbyServer(szServer);
	EXPECT_STREQ(L"192.0.2.7", szServer);
	Files.DefaultServer(std::wstring(40, L'a').c_str());
	GetDefaultLobbyServer(szServer);
	EXPECT_EQ(31u, wcslen(szServer));
}
