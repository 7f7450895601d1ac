// Connections through real proxies on 127.0.0.1 (tinyproxy for HTTP CONNECT, danted for SOCKS 4
// and 5, microsocks for SOCKS 5 with user name and password) and through scripted proxies that
// refuse or answer in pieces; every granted tunnel must carry packets both ways.
#include "tether_test.h"
#include <gtest/gtest.h>

using namespace tether_test;

namespace {

// Drives the socket through a proxy and compares the single link result of each attempt with the
// expected error code. A table-driven test builds a proxy record, hands it to a new socket,
// connects and, where the tunnel is granted, has two packets echoed back. A second test keeps one
// socket and changes its proxy between attempts. The order is fixed: proxy first, then Connect,
// then pumping messages until the recording sink holds the event.
tagProxyServer ProxyRecord(LPCWSTR pszServer, WORD wPort, LPCWSTR pszUser, LPCWSTR pszPassword)
{
	tagProxyServer Proxy;
	memset(&Proxy, 0, sizeof(Proxy));
	Proxy.wProxyPort = wPort;
	wcsncpy(Proxy.szProxyServer, pszServer, 31);
	wcsncpy(Proxy.szUserName, pszUser, 31);
	wcsncpy(Proxy.szPassword, pszPassword, 31);
	return Proxy;
}

} // namespace

TEST(TCPSocketProxy, Tunnels)
{
	struct Case
	{
		const char* pszName;
		BYTE cbType;
		// A key in ports.ini that supplies only the proxy's port; the host comes from pszServer.
		LPCWSTR pszProxyPeer;
		LPCWSTR pszServer;       // the proxy's address text
		LPCWSTR pszUser;
		LPCWSTR pszPassword;
		LPCWSTR pszTargetPeer;
		int nError;              // expected link result
	};
	// Login failures expect WSAEACCES, while a refused target and a refusing or absent proxy share
	// WSAECONNREFUSED. In the last row the proxy itself is the closed port and the target is
	// healthy.
	const Case Cases[] = {
		{ "http", PROXY_HTTP, L"HttpProxy", L"127.0.0.1", L"", L"", L"Echo", 0 },
		{ "http by proxy host name", PROXY_HTTP, L"HttpProxy", L"localhost", L"", L"", L"Echo", 0 },
		{ "http to a closed port", PROXY_HTTP, L"HttpProxy", L"127.0.0.1", L"", L"", L"Refuse", WSAECONNREFUSED },
		{ "http answer in pieces", PROXY_HTTP, L"HttpSplit", L"127.0.0.1", L"", L"", L"Echo", 0 },
		{ "http authentication required", PROXY_HTTP, L"Http407", L"127.0.0.1", L"kivo", L"wrong", L"Echo", WSAEACCES },
		{ "socks4", PROXY_SOCKS4, L"Socks", L"127.0.0.1", L"", L"", L"Echo", 0 },
		{ "socks4 rejected", PROXY_SOCKS4, L"Socks4Reject", L"127.0.0.1", L"", L"", L"Echo", WSAECONNREFUSED },
		{ "socks5", PROXY_SOCKS5, L"Socks", L"127.0.0.1", L"", L"", L"Echo", 0 },
		{ "socks5 to a closed port", PROXY_SOCKS5, L"Socks", L"127.0.0.1", L"", L"", L"Refuse", WSAECONNREFUSED },
		{ "socks5 with login", PROXY_SOCKS5, L"Socks5Auth", L"127.0.0.1", L"kivo", L"pa55", L"Echo", 0 },
		{ "socks5 wrong password", PROXY_SOCKS5, L"Socks5Auth", L"127.0.0.1", L"kivo", L"wrong", L"Echo", WSAEACCES },
		{ "socks5 login required, none offered", PROXY_SOCKS5, L"Socks5Auth", L"127.0.0.1", L"", L"", L"Echo", WSAEACCES },
		{ "socks5 method forced", PROXY_SOCKS5, L"Socks5Method2", L"127.0.0.1", L"", L"", L"Echo", WSAEACCES },
		{ "socks5 general failure", PROXY_SOCKS5, L"Socks5Fail", L"127.0.0.1", L"", L"", L"Echo", WSAECONNREFUSED },
		{ "socks5 bound domain, answers in pieces", PROXY_SOCKS5, L"Socks5Domain", L"127.0.0.1", L"kivo", L"pa55", L"Echo", 0 },
		{ "proxy not listening", PROXY_SOCKS5, L"Refuse", L"127.0.0.1", L"", L"", L"Echo", WSAECONNREFUSED },
	};
	for (const Case& k : Cases)
	{
		SCOPED_TRACE(k.pszName);
		CRecordingSink Sink;
		ITCPSocket* pSocket = NewSocket(Sink);
		ASSERT_NE(nullptr, pSocket);
		tagProxyServer Proxy = ProxyRecord(k.pszServer, PeerPort(k.pszProxyPeer), k.pszUser, k.pszPassword);
		// PeerPort gives 0 for a name it cannot find, so a missing fixture stops the test here.
		ASSERT_NE(0, Proxy.wProxyPort);
		ASSERT_TRUE(pSocket->SetProxyServerInfo(k.cbType, &Proxy));
		// Zero means only that the attempt has started; even a proxy that is not listening shows
		// up later, in the link event.
		ASSERT_EQ(0, pSocket->Connect(Loopback(), PeerPort(k.pszTargetPeer)));
		ASSERT_TRUE(PumpUntil([&] { return Sink.Count(Event::LINK) > 0; }));
		// Points into the sink's vector, so it is read before further events can be appended and
		// move the storage.
		const Event* pLink = Sink.Last(Event::LINK);
		EXPECT_EQ(k.nError, pLink->nCode);
		if (k.nError == 0)
		{
			EXPECT_EQ(SOCKET_STATUS_CONNECT, pLink->cbStatus);
			// A packet of the largest size, followed by an empty one, shows that the tunnel keeps
			// packet boundaries. Byte j is (3 + j) % 251, so byte 0 is 3 and byte 248 is 0.
			std::vector<BYTE> Data = Pattern(3, SOCKET_TCP_PACKET);
			ASSERT_TRUE(pSocket->SendData(11, 12, Data.data(), WORD(Data.size())));
			ASSERT_TRUE(pSocket->SendData(11, 13));
			ASSERT_TRUE(PumpUntil([&] { return Sink.Count(Event::READ) >= 2; }));
			auto Reads = Sink.Reads();
			EXPECT_EQ(12, Reads[0]->Command.wSubCmdID);
			EXPECT_EQ(Data, Reads[0]->Data);
			EXPECT_EQ(13, Reads[1]->Command.wSubCmdID);
		}
		else
		{
			// This is the status recorded while the event ran, so the socket was already idle
			// inside the callback.
			EXPECT_EQ(SOCKET_STATUS_IDLE, pLink->cbStatus);
		}
		// The sink dies at the end of this pass, so the socket that reports to it goes first.
		pSocket->Release();
	}
}

// A proxy set once serves every later attempt; type 0 goes direct again.
TEST(TCPSocketProxy, SettingLastsUntilChanged)
{
	CRecordingSink Sink;
	ITCPSocket* pSocket = NewSocket(Sink);
	ASSERT_NE(nullptr, pSocket);
	// This proxy rejects the request while the target is a working echo server, so an attempt that
	// bypassed the proxy would link with 0 and fail the check.
	tagProxyServer Proxy = ProxyRecord(L"127.0.0.1", PeerPort(L"Socks4Reject"), L"", L"");
	ASSERT_TRUE(pSocket->SetProxyServerInfo(PROXY_SOCKS4, &Proxy));
	for (int i = 0; i < 2; i++)
	{
		ASSERT_EQ(0, pSocket->Connect(Loopback(), PeerPort(L"Echo")));
		// The sink keeps earlier events, so the count must exceed i: one link for the first pass,
		// two for the second.
		ASSERT_TRUE(PumpUntil([&] { return Sink.Count(Event::LINK) > size_t(i); }));
		EXPECT_EQ(WSAECONNREFUSED, Sink.Last(Event::LINK)->nCode);
	}
	ASSERT_TRUE(pSocket->SetProxyServerInfo(PROXY_NONE, NULL));
	ASSERT_EQ(0, pSocket->Connect(Loopback(), PeerPort(L"Echo")));
	ASSERT_TRUE(PumpUntil([&] { return Sink.Count(Event::LINK) > 2; }));
	EXPECT_EQ(0, Sink.Last(Event::LINK)->nCode);
	pSocket->Release();
}
