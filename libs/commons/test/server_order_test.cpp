// The order in which the connection tries its servers, as a table: which server comes next,
// which link errors move on, and what the missions finally hear. Attempts go to real ports on
// 127.0.0.1 (nothing listening, a server, a port 0) through the real socket component and are
// read back from the logon trace.
#include "mission_test.h"
#include <gtest/gtest.h>

using namespace mission_test;

namespace {

struct OrderCase
{
	const char* pszName;
	std::vector<std::wstring> List;                       // list names in index order
	std::vector<std::pair<std::wstring, WORD>> Entries;   // sections: name and port
	LPCWSTR pszCustom;                                    // NULL: none set
	LPCWSTR pszLast;                                      // last server name, NULL: none
	std::vector<std::wstring> Expected;                   // "name:port" in order
	int nFinal;                                           // what the mission hears
};

// Runs one case with a manager of its own and one mission.
void RunOrderCase(const OrderCase& k)
{
	SCOPED_TRACE(k.pszName);
	CServerFiles Files;
	ResetOptions();
	for (const auto& Entry : k.Entries) Files.Entry(Entry.first.c_str(), Entry.second, Loopback());
	if (!k.List.empty()) Files.List(k.List);
	if (k.pszLast != NULL) Files.LastServer(k.pszLast);
	Files.DefaultServer(L"dflt");
	ClearTrace();

	CMissionManager Manager;
	CTestMission Mission;
	ASSERT_TRUE(Manager.InsertMissionItem(&Mission));
	if (k.pszCustom != NULL) Manager.SetCustomServer(k.pszCustom);
	ASSERT_TRUE(Manager.AvtiveMissionItem(&Mission, false));
	ASSERT_TRUE(PumpUntil([&] { return Mission.Count(MissionEvent::LINK) > 0; }, 30000));
	EXPECT_EQ(1u, Mission.Count(MissionEvent::LINK));
	EXPECT_EQ(k.nFinal, Mission.Last(MissionEvent::LINK)->nCode);
	EXPECT_EQ(k.Expected, TracedAttempts());
	Manager.DeleteMissionItem(&Mission);
}

} // namespace

TEST(MissionServerOrder, FallsBackThroughTheListAndTheDefault)
{
	ASSERT_NE(0, PeerPort(L"Echo")) << "commons_peers\\ports.ini is missing: the fixture did not start";
	const WORD r1 = PeerPort(L"Refuse1"), r2 = PeerPort(L"Refuse2"), r3 = PeerPort(L"Refuse3");
	const WORD rd = PeerPort(L"Refuse4"), echo = PeerPort(L"Echo");
	auto At = [](LPCWSTR pszName, WORD wPort) { return std::wstring(pszName) + L":" + Text(wPort); };
	const std::vector<std::pair<std::wstring, WORD>> Refusing = { { L"e1", r1 }, { L"e2", r2 }, { L"e3", r3 }, { L"dflt", rd } };

	const OrderCase Cases[] = {
		{ "custom server in the list: skipped in the first pass, tried in the second",
		  { L"e1", L"e2", L"e3" }, Refusing, L"e2", NULL,
		  { At(L"e2", r2), At(L"e1", r1), At(L"e3", r3), At(L"e1", r1), At(L"e2", r2), At(L"e3", r3), At(L"dflt", rd) },
		  WSAECONNREFUSED },
		{ "no custom and no last server: the first list entry first",
		  { L"e1", L"e2", L"e3" }, Refusing, NULL, NULL,
		  { At(L"e1", r1), At(L"e2", r2), At(L"e3", r3), At(L"e1", r1), At(L"e2", r2), At(L"e3", r3), At(L"dflt", rd) },
		  WSAECONNREFUSED },
		{ "the last server stands in for the custom one",
		  { L"e1", L"e2", L"e3" }, Refusing, NULL, L"e3",
		  { At(L"e3", r3), At(L"e1", r1), At(L"e2", r2), At(L"e1", r1), At(L"e2", r2), At(L"e3", r3), At(L"dflt", rd) },
		  WSAECONNREFUSED },
		{ "empty list: the default once",
		  {}, Refusing, NULL, NULL, { At(L"dflt", rd) }, WSAECONNREFUSED },
		{ "a dotted name without entry: inet_addr and port 8300",
		  {}, Refusing, L"127.0.0.2", NULL, { L"127.0.0.2:8300", At(L"dflt", rd) }, WSAECONNREFUSED },
		{ "the first server that answers ends the search",
		  { L"e1", L"up", L"e3" }, { { L"e1", r1 }, { L"up", echo }, { L"e3", r3 }, { L"dflt", rd } }, NULL, NULL,
		  { At(L"e1", r1), At(L"up", echo) }, 0 },
		{ "address not available (port 0) moves on",
		  { L"p0", L"up" }, { { L"p0", 0 }, { L"up", echo }, { L"dflt", rd } }, NULL, NULL,
		  { At(L"p0", 0), At(L"up", echo) }, 0 },
		{ "the default answers",
		  { L"e1" }, { { L"e1", r1 }, { L"dflt", echo } }, NULL, NULL,
		  { At(L"e1", r1), At(L"e1", r1), At(L"dflt", echo) }, 0 },
	};
	for (const OrderCase& k : Cases) RunOrderCase(k);
}

// Each connect from the start tries the default again; one with continue goes on from where
// the last one stopped.
TEST(MissionServerOrder, EveryRunFromTheStartBeginsAgain)
{
	CServerFiles Files;
	ResetOptions();
	const WORD r1 = PeerPort(L"Refuse1"), rd = PeerPort(L"Refuse4");
	Files.Entry(L"e1", r1, Loopback());
	Files.Entry(L"dflt", rd, Loopback());
	Files.List({ L"e1" });
	Files.DefaultServer(L"dflt");
	ClearTrace();

	CMissionManager Manager;
	CTestMission Mission;
	Manager.InsertMissionItem(&Mission);
	for (int nRun = 1; nRun <= 2; nRun++)
	{
		ASSERT_TRUE(Manager.AvtiveMissionItem(&Mission, false));
		ASSERT_TRUE(PumpUntil([&] { return Mission.Count(MissionEvent::LINK) >= size_t(nRun); }));
		EXPECT_EQ(WSAECONNREFUSED, Mission.Last(MissionEvent::LINK)->nCode);
		EXPECT_FALSE(Mission.GetActiveStatus());
	}
	EXPECT_EQ(2u, CountTrace(L"尝试默认地址 dflt"));
	EXPECT_EQ(6u, TracedAttempts().size());

	// Everything is used up: a continue finds no server and leaves the mission inactive.
	EXPECT_FALSE(Manager.AvtiveMissionItem(&Mission, true));
	EXPECT_FALSE(Mission.GetActiveStatus());
	Manager.DeleteMissionItem(&Mission);
}

// An error other than 10049, 10060 and 10061 reaches the missions at once: a SOCKS 5 proxy that
// refuses the password gives 10013 at the first server, and no other server is tried.
TEST(MissionServerOrder, OtherErrorsStopAtOnce)
{
	CServerFiles Files;
	ResetOptions();
	Files.Entry(L"e1", PeerPort(L"Echo"), Loopback());
	Files.Entry(L"e2", PeerPort(L"Echo2"), Loopback());
	Files.List({ L"e1", L"e2" });
	Files.DefaultServer(L"e2");
	CParameterGlobal* pParameterGlobal = CParameterGlobal::GetInstance();
	pParameterGlobal->m_cbProxyType = PROXY_SOCKS5;
	pParameterGlobal->m_ProxyServer.wProxyPort = PeerPort(L"Socks5Auth");
	wcscpy(pParameterGlobal->m_ProxyServer.szProxyServer, L"127.0.0.1");
	wcscpy(pParameterGlobal->m_ProxyServer.szUserName, L"kivo");
	wcscpy(pParameterGlobal->m_ProxyServer.szPassword, L"wrong-secret");
	ClearTrace();

	CMissionManager Manager;
	CTestMission Mission;
	Manager.InsertMissionItem(&Mission);
	ASSERT_TRUE(Manager.AvtiveMissionItem(&Mission, false));
	ASSERT_TRUE(PumpUntil([&] { return Mission.Count(MissionEvent::LINK) > 0; }));
	EXPECT_EQ(WSAEACCES, Mission.Last(MissionEvent::LINK)->nCode);
	EXPECT_EQ(1u, TracedAttempts().size());
	EXPECT_EQ(1u, CountTrace(L"代理类型=3"));
	// The proxy password goes to no trace line.
	EXPECT_EQ(0u, CountTrace(L"wrong-secret"));
	Manager.DeleteMissionItem(&Mission);
	ResetOptions();
}

// A real connection through a real HTTP CONNECT proxy and a real SOCKS 5 proxy with user name
// and password, set in the lobby options.
TEST(MissionServerOrder, ConnectsThroughTheProxyOfTheOptions)
{
	struct Case { const char* pszName; BYTE cbType; LPCWSTR pszPort; LPCWSTR pszUser; LPCWSTR pszPassword; };
	const Case Cases[] = {
		{ "http", PROXY_HTTP, L"HttpProxy", L"", L"" },
		{ "socks5 with login", PROXY_SOCKS5, L"Socks5Auth", L"kivo", L"pa55" },
	};
	for (const Case& k : Cases)
	{
		SCOPED_TRACE(k.pszName);
		CServerFiles Files;
		ResetOptions();
		Files.Entry(L"e1", PeerPort(L"Refuse1"), Loopback());
		Files.Entry(L"up", PeerPort(L"Echo"), Loopback());
		Files.List({ L"e1", L"up" });
		Files.DefaultServer(L"e1");
		CParameterGlobal* pParameterGlobal = CParameterGlobal::GetInstance();
		pParameterGlobal->m_cbProxyType = k.cbType;
		pParameterGlobal->m_ProxyServer.wProxyPort = PeerPort(k.pszPort);
		wcscpy(pParameterGlobal->m_ProxyServer.szProxyServer, L"127.0.0.1");
		wcscpy(pParameterGlobal->m_ProxyServer.szUserName, k.pszUser);
		wcscpy(pParameterGlobal->m_ProxyServer.szPassword, k.pszPassword);
		ClearTrace();

		CMissionManager Manager;
		CTestMission Mission;
		Manager.InsertMissionItem(&Mission);
		Mission.m_Hook = [&](CTestMission&, const MissionEvent& e) {
			if (e.kind == MissionEvent::LINK && e.nCode == 0)
			{
				BYTE cbData[3] = { 1, 2, 3 };
				EXPECT_TRUE(Manager.SendData(1, 7, cbData, 3));
			}
		};
		ASSERT_TRUE(Manager.AvtiveMissionItem(&Mission, false));
		ASSERT_TRUE(PumpUntil([&] { return Mission.Count(MissionEvent::READ) > 0; }));
		EXPECT_EQ(0, Mission.Last(MissionEvent::LINK)->nCode);
		EXPECT_EQ(7, Mission.Last(MissionEvent::READ)->Command.wSubCmdID);
		// The proxy refused the tunnel to the closed port (10061), so the next server was tried.
		EXPECT_EQ(2u, TracedAttempts().size());
		EXPECT_STREQ(L"up", Manager.GetCurrentServer());
		Manager.DeleteMissionItem(&Mission);
	}
	ResetOptions();
}

// A server that never answers the connection: the socket's own time limit (10060) moves on.
TEST(MissionServerOrder, TimeOutMovesOn)
{
	CServerFiles Files;
	ResetOptions();
	Files.Entry(L"slow", PeerPort(L"Backlog"), Loopback());
	Files.Entry(L"up", PeerPort(L"Echo"), Loopback());
	Files.List({ L"slow", L"up" });
	Files.DefaultServer(L"up");
	ClearTrace();

	CMissionManager Manager;
	CTestMission Mission;
	Manager.InsertMissionItem(&Mission);
	ASSERT_TRUE(Manager.AvtiveMissionItem(&Mission, false));
	ASSERT_TRUE(PumpUntil([&] { return Mission.Count(MissionEvent::LINK) > 0; }, 20000));
	EXPECT_EQ(0, Mission.Last(MissionEvent::LINK)->nCode);
	EXPECT_EQ(1u, CountTrace(L"nErrorCode=10060"));
	EXPECT_STREQ(L"up", Manager.GetCurrentServer());
	Manager.DeleteMissionItem(&Mission);
}
