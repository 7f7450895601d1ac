// The socket against the scripted lobby server on 127.0.0.1: connection results and error
// codes, packets whole and in order at the size limits, shut reasons, and what callers may do
// from inside the events.
#include "tether_test.h"
#include <gtest/gtest.h>
#include <memory>

using namespace tether_test;

namespace {

// A socket with its recording sink, released at the end of the test unless released before.
struct Client
{
	CRecordingSink Sink;
	ITCPSocket* pSocket = NULL;

	Client() { pSocket = NewSocket(Sink); }
	~Client()
	{
		if (pSocket != NULL) pSocket->Release();
	}
	ITCPSocket* operator->() { return pSocket; }

	bool ConnectTo(LPCWSTR pszPeer)
	{
		WORD wPort = PeerPort(pszPeer);
		if (wPort == 0) return false;
		if (pSocket->Connect(Loopback(), wPort) != 0) return false;
		return PumpUntil([&] { return Sink.Count(Event::LINK) > 0; });
	}
	bool Linked() const
	{
		const Event* e = Sink.Last(Event::LINK);
		return e != NULL && e->nCode == 0;
	}
};

bool RunsUnderWine()
{
	HMODULE hNtdll = GetModuleHandleW(L"ntdll.dll");
	return hNtdll != NULL && GetProcAddress(hNtdll, "wine_get_version") != NULL;
}

void ExpectPacket(const Event* e, WORD wMain, WORD wSub, const std::vector<BYTE>& Data)
{
	ASSERT_NE(nullptr, e);
	EXPECT_EQ(wMain, e->Command.wMainCmdID);
	EXPECT_EQ(wSub, e->Command.wSubCmdID);
	EXPECT_EQ(Data, e->Data);
}

} // namespace

TEST(TCPSocket, PeersAreRunning)
{
	ASSERT_NE(0, PeerPort(L"Echo")) << "tether_peers\\ports.ini is missing: the fixture did not start";
}

TEST(TCPSocket, CreationAndQueries)
{
	EXPECT_EQ(nullptr, CreateTCPSocket(IID_ITCPSocket, INTERFACE_VERSION(6, 2, 0, 0)));
	EXPECT_EQ(nullptr, CreateTCPSocket(IID_ITCPSocketSink, VER_ITCPSocketSink));

	// Through the loader, by file name, as every caller does it.
	CTCPSocketHelper Helper;
	ASSERT_TRUE(Helper.CreateInstance()) << Helper.GetErrorDescribe();
	ITCPSocket* pSocket = Helper.GetInterface();
	EXPECT_EQ(pSocket, pSocket->QueryInterface(IID_ITCPSocket, VER_ITCPSocket));
	EXPECT_NE(nullptr, pSocket->QueryInterface(IID_IUnknownEx, VER_IUnknownEx));
	EXPECT_EQ(nullptr, pSocket->QueryInterface(IID_ITCPSocket, INTERFACE_VERSION(7, 1, 1, 0)));
	EXPECT_EQ(SOCKET_STATUS_IDLE, pSocket->GetSocketStatus());

	// Ids are never 0 and differ between sockets.
	Client a, b;
	EXPECT_NE(0, a->GetSocketID());
	EXPECT_NE(a->GetSocketID(), b->GetSocketID());
	EXPECT_NE(pSocket->GetSocketID(), a->GetSocketID());
}

TEST(TCPSocket, RefusesCallsItCannotServe)
{
	Client c;
	// A sink object without the sink interface is refused and leaves no sink.
	struct NotASink : IUnknownEx
	{
		VOID Release() override {}
		VOID* QueryInterface(REFGUID, DWORD) override { return NULL; }
	} Other;
	EXPECT_FALSE(c->SetTCPSocketSink(&Other));
	EXPECT_EQ(CONNECT_NO_SINK, c->Connect(Loopback(), PeerPort(L"Echo")));
	EXPECT_TRUE(c->SetTCPSocketSink(NULL));
	EXPECT_EQ(CONNECT_NO_SINK, c->Connect(L"127.0.0.1", PeerPort(L"Echo")));
	ASSERT_TRUE(c->SetTCPSocketSink(static_cast<ITCPSocketSink*>(&c.Sink)));

	EXPECT_EQ(CONNECT_BAD_ADDRESS, c->Connect(L"", 1));
	EXPECT_EQ(CONNECT_BAD_ADDRESS, c->Connect(static_cast<LPCWSTR>(NULL), 1));
	EXPECT_EQ(CONNECT_BAD_ADDRESS, c->Connect(std::wstring(256, L'a').c_str(), 1));
	EXPECT_FALSE(c->SendData(1, 1));
	BYTE cb = 0;
	EXPECT_FALSE(c->SendData(1, 1, &cb, 1));

	// While an attempt runs, and once connected, a second Connect is refused.
	ASSERT_EQ(0, c->Connect(Loopback(), PeerPort(L"Echo")));
	EXPECT_EQ(SOCKET_STATUS_WAIT, c->GetSocketStatus());
	EXPECT_EQ(CONNECT_BUSY, c->Connect(Loopback(), PeerPort(L"Echo")));
	ASSERT_TRUE(PumpUntil([&] { return c.Sink.Count(Event::LINK) > 0; }));
	ASSERT_TRUE(c.Linked());
	EXPECT_EQ(CONNECT_BUSY, c->Connect(L"127.0.0.1", PeerPort(L"Echo")));

	// Sizes and data the packet cannot carry.
	std::vector<BYTE> Big(SOCKET_TCP_PACKET + 1);
	EXPECT_FALSE(c->SendData(1, 1, Big.data(), WORD(Big.size())));
	EXPECT_FALSE(c->SendData(1, 1, NULL, 4));
	EXPECT_TRUE(c->SendData(1, 1, NULL, 0));
}

TEST(TCPSocket, SetProxyServerInfoChecksTheRecord)
{
	Client c;
	tagProxyServer Proxy;
	memset(&Proxy, 0, sizeof(Proxy));
	EXPECT_TRUE(c->SetProxyServerInfo(PROXY_NONE, NULL));
	EXPECT_FALSE(c->SetProxyServerInfo(PROXY_HTTP, NULL));
	EXPECT_FALSE(c->SetProxyServerInfo(PROXY_HTTP, &Proxy));      // no server, no port
	wcscpy(Proxy.szProxyServer, L"127.0.0.1");
	EXPECT_FALSE(c->SetProxyServerInfo(PROXY_SOCKS5, &Proxy));    // no port
	Proxy.wProxyPort = 1080;
	EXPECT_FALSE(c->SetProxyServerInfo(4, &Proxy));
	EXPECT_TRUE(c->SetProxyServerInfo(PROXY_SOCKS4, &Proxy));
	// Fields without terminator are cut, not read past.
	for (WCHAR& ch : Proxy.szUserName) ch = L'u';
	for (WCHAR& ch : Proxy.szPassword) ch = L'p';
	EXPECT_TRUE(c->SetProxyServerInfo(PROXY_SOCKS5, &Proxy));
}

TEST(TCPSocket, ConnectsAndEchoesOnItsOwnThread)
{
	Client c;
	ASSERT_EQ(0, c->Connect(Loopback(), PeerPort(L"Echo")));
	EXPECT_EQ(SOCKET_STATUS_WAIT, c->GetSocketStatus());
	// No event inside the call itself.
	EXPECT_TRUE(c.Sink.m_Events.empty());
	ASSERT_TRUE(PumpUntil([&] { return c.Sink.Count(Event::LINK) > 0; }));
	const Event* pLink = c.Sink.Last(Event::LINK);
	EXPECT_EQ(0, pLink->nCode);
	EXPECT_EQ(SOCKET_STATUS_CONNECT, pLink->cbStatus);
	EXPECT_EQ(c->GetSocketID(), pLink->wSocketID);

	std::vector<BYTE> Data = Pattern(5, 300);
	ASSERT_TRUE(c->SendData(7, 8, Data.data(), WORD(Data.size())));
	ASSERT_TRUE(c->SendData(7, 9));
	ASSERT_TRUE(PumpUntil([&] { return c.Sink.Count(Event::READ) >= 2; }));
	auto Reads = c.Sink.Reads();
	ExpectPacket(Reads[0], 7, 8, Data);
	ExpectPacket(Reads[1], 7, 9, {});
	for (const Event& e : c.Sink.m_Events)
	{
		EXPECT_EQ(GetCurrentThreadId(), e.dwThreadID);
		EXPECT_EQ(1, e.nDepth);
	}

	// A local close raises no event and leaves the socket idle at once.
	size_t nEvents = c.Sink.m_Events.size();
	c->CloseSocket();
	EXPECT_EQ(SOCKET_STATUS_IDLE, c->GetSocketStatus());
	PumpFor(300);
	EXPECT_EQ(nEvents, c.Sink.m_Events.size());
}

TEST(TCPSocket, ConnectsToAHostName)
{
	Client c;
	ASSERT_EQ(0, c->Connect(L"localhost", PeerPort(L"Echo")));
	EXPECT_EQ(SOCKET_STATUS_WAIT, c->GetSocketStatus());
	ASSERT_TRUE(PumpUntil([&] { return c.Sink.Count(Event::LINK) > 0; }));
	EXPECT_TRUE(c.Linked());
	ASSERT_TRUE(c->SendData(1, 2));
	EXPECT_TRUE(PumpUntil([&] { return c.Sink.Count(Event::READ) > 0; }));
}

// The codes the lobby's server fallback depends on; every failure comes as an event, with the
// socket idle again while it runs.
TEST(TCPSocket, LinkErrorCodes)
{
	struct Case { const char* pszName; DWORD dwAddress; WORD wPort; int nError; };
	const Case Cases[] = {
		{ "nothing listens", Loopback(), PeerPort(L"Refuse"), WSAECONNREFUSED },
		{ "address 0.0.0.0", 0, PeerPort(L"Echo"), WSAEADDRNOTAVAIL },
		{ "address 255.255.255.255", INADDR_NONE, PeerPort(L"Echo"), WSAEADDRNOTAVAIL },
		{ "port 0", Loopback(), 0, WSAEADDRNOTAVAIL },
	};
	for (const Case& k : Cases)
	{
		SCOPED_TRACE(k.pszName);
		Client c;
		ASSERT_EQ(0, c->Connect(k.dwAddress, k.wPort));
		EXPECT_TRUE(c.Sink.m_Events.empty());
		ASSERT_TRUE(PumpUntil([&] { return c.Sink.Count(Event::LINK) > 0; }));
		const Event* e = c.Sink.Last(Event::LINK);
		EXPECT_EQ(k.nError, e->nCode);
		EXPECT_EQ(SOCKET_STATUS_IDLE, e->cbStatus);
		EXPECT_EQ(SOCKET_STATUS_IDLE, c->GetSocketStatus());
	}

	Client c;
	ASSERT_EQ(0, c->Connect(L"255.255.255.255", PeerPort(L"Echo")));
	ASSERT_TRUE(PumpUntil([&] { return c.Sink.Count(Event::LINK) > 0; }));
	EXPECT_EQ(WSAEADDRNOTAVAIL, c.Sink.Last(Event::LINK)->nCode);
}

// Whole packets in order whatever the segments: one write per packet, fifty packets in one
// write, packets written a byte at a time, and the size limits.
TEST(TCPSocket, DeliversWholePacketsInOrder)
{
	struct Case { LPCWSTR pszPeer; unsigned nCount; size_t nSize; };
	const Case Cases[] = {
		{ L"Send50", 50, 100 },
		{ L"Burst50", 50, 100 },
		{ L"Drip", 3, 20 },
	};
	for (const Case& k : Cases)
	{
		SCOPED_TRACE(std::string(k.pszPeer, k.pszPeer + wcslen(k.pszPeer)));
		Client c;
		ASSERT_TRUE(c.ConnectTo(k.pszPeer));
		ASSERT_TRUE(c.Linked());
		ASSERT_TRUE(PumpUntil([&] { return c.Sink.Count(Event::READ) >= k.nCount; }));
		auto Reads = c.Sink.Reads();
		ASSERT_EQ(k.nCount, Reads.size());
		for (unsigned i = 0; i < k.nCount; i++) ExpectPacket(Reads[i], 1, WORD(i + 1), Pattern(i + 1, k.nSize));
		EXPECT_EQ(0u, c.Sink.Count(Event::SHUT));
	}

	Client c;
	ASSERT_TRUE(c.ConnectTo(L"Limits"));
	ASSERT_TRUE(PumpUntil([&] { return c.Sink.Count(Event::READ) >= 4; }));
	auto Reads = c.Sink.Reads();
	const size_t Sizes[] = { 0, 1, SOCKET_TCP_PACKET - 1, SOCKET_TCP_PACKET };
	for (int i = 0; i < 4; i++) ExpectPacket(Reads[i], 2, WORD(Sizes[i]), Pattern(unsigned(Sizes[i] % 251), Sizes[i]));

	// The largest packet goes out in one piece and comes back whole, also many of them at once,
	// which fills the network's buffers and makes the socket queue what it cannot send yet.
	std::vector<BYTE> Largest = Pattern(77, SOCKET_TCP_PACKET);
	const int nRounds = 200;
	for (int i = 0; i < nRounds; i++)
	{
		Largest[0] = BYTE(i);
		ASSERT_TRUE(c->SendData(9, WORD(i), Largest.data(), WORD(Largest.size()))) << i;
	}
	ASSERT_TRUE(PumpUntil([&] { return c.Sink.Count(Event::READ) >= size_t(4 + nRounds); }, 30000));
	Reads = c.Sink.Reads();
	for (int i = 0; i < nRounds; i++)
	{
		Largest[0] = BYTE(i);
		ExpectPacket(Reads[4 + i], 9, WORD(i), Largest);
	}
}

TEST(TCPSocket, ShutReasons)
{
	struct Case { LPCWSTR pszPeer; BYTE cbReason; size_t nReadsBefore; };
	const Case Cases[] = {
		{ L"Close", SHUT_REASON_REMOTE, 0 },
		{ L"CloseMid", SHUT_REASON_TRUNCATED, 1 },
		{ L"Reset", SHUT_REASON_EXCEPTION, 1 },
		{ L"BadSmall", SHUT_REASON_BAD_PACKET, 1 },
		{ L"BadBig", SHUT_REASON_BAD_PACKET, 1 },
		{ L"BadVersion", SHUT_REASON_BAD_PACKET, 1 },
		{ L"BadCheck", SHUT_REASON_BAD_PACKET, 1 },
	};
	for (const Case& k : Cases)
	{
		SCOPED_TRACE(std::string(k.pszPeer, k.pszPeer + wcslen(k.pszPeer)));
		Client c;
		ASSERT_TRUE(c.ConnectTo(k.pszPeer));
		ASSERT_TRUE(c.Linked());
		ASSERT_TRUE(PumpUntil([&] { return c.Sink.Count(Event::SHUT) > 0; }));
		const Event* e = c.Sink.Last(Event::SHUT);
		if (k.cbReason == SHUT_REASON_EXCEPTION && RunsUnderWine())
		{
			// Wine reports a reset as an orderly end (FD_CLOSE without error, recv 0).
			EXPECT_TRUE(e->nCode == SHUT_REASON_EXCEPTION || e->nCode == SHUT_REASON_REMOTE) << e->nCode;
		}
		else
		{
			EXPECT_EQ(k.cbReason, e->nCode);
		}
		EXPECT_EQ(SOCKET_STATUS_IDLE, e->cbStatus);
		// The packets that came before the end are delivered before the shut, nothing after it.
		EXPECT_EQ(k.nReadsBefore, c.Sink.Count(Event::READ));
		EXPECT_EQ(Event::SHUT, c.Sink.m_Events.back().kind);
		PumpFor(100);
		EXPECT_EQ(Event::SHUT, c.Sink.m_Events.back().kind);
	}

	// The peer closes after answering one packet: the answer first, then the shut.
	Client c;
	ASSERT_TRUE(c.ConnectTo(L"CloseAfter1"));
	ASSERT_TRUE(c->SendData(5, 5));
	ASSERT_TRUE(PumpUntil([&] { return c.Sink.Count(Event::SHUT) > 0; }));
	ASSERT_EQ(3u, c.Sink.m_Events.size());
	EXPECT_EQ(Event::READ, c.Sink.m_Events[1].kind);
	EXPECT_EQ(SHUT_REASON_REMOTE, c.Sink.m_Events[2].nCode);
}

// A caller may connect again from inside the link-error and the shut event.
TEST(TCPSocket, ConnectsAgainFromInsideItsEvents)
{
	Client c;
	c.Sink.m_Hook = [&](const Event& e) {
		if (e.kind == Event::LINK && e.nCode != 0)
		{
			EXPECT_EQ(0, c->Connect(Loopback(), PeerPort(L"Close")));
		}
		else if (e.kind == Event::SHUT)
		{
			EXPECT_EQ(0, c->Connect(L"127.0.0.1", PeerPort(L"Echo")));
		}
	};
	ASSERT_EQ(0, c->Connect(Loopback(), PeerPort(L"Refuse")));
	ASSERT_TRUE(PumpUntil([&] { return c.Sink.Count(Event::LINK) >= 3; }));
	c.Sink.m_Hook = nullptr;
	ASSERT_EQ(4u, c.Sink.m_Events.size());
	EXPECT_EQ(WSAECONNREFUSED, c.Sink.m_Events[0].nCode);
	EXPECT_EQ(0, c.Sink.m_Events[1].nCode);
	EXPECT_EQ(Event::SHUT, c.Sink.m_Events[2].kind);
	EXPECT_EQ(0, c.Sink.m_Events[3].nCode);
	EXPECT_EQ(SOCKET_STATUS_CONNECT, c->GetSocketStatus());
	ASSERT_TRUE(c->SendData(3, 3));
	EXPECT_TRUE(PumpUntil([&] { return c.Sink.Count(Event::READ) > 0; }));
}

// CloseSocket and Release inside a read event: packets already received are not delivered.
TEST(TCPSocket, CloseAndReleaseInsideARead)
{
	{
		Client c;
		c.Sink.m_Hook = [&](const Event& e) {
			if (e.kind == Event::READ) c->CloseSocket();
		};
		ASSERT_TRUE(c.ConnectTo(L"Burst3"));
		ASSERT_TRUE(PumpUntil([&] { return c.Sink.Count(Event::READ) > 0; }));
		PumpFor(300);
		EXPECT_EQ(1u, c.Sink.Count(Event::READ));
		EXPECT_EQ(0u, c.Sink.Count(Event::SHUT));
		EXPECT_EQ(SOCKET_STATUS_IDLE, c->GetSocketStatus());
	}
	{
		Client c;
		c.Sink.m_Hook = [&](const Event& e) {
			if (e.kind == Event::READ)
			{
				c->Release();
				c.pSocket = NULL;
			}
		};
		ASSERT_TRUE(c.ConnectTo(L"Burst3"));
		ASSERT_TRUE(PumpUntil([&] { return c.Sink.Count(Event::READ) > 0; }));
		PumpFor(300);
		EXPECT_EQ(1u, c.Sink.Count(Event::READ));
		EXPECT_EQ(nullptr, c.pSocket);
	}
	{
		// Released in the link event, before any packet.
		Client c;
		c.Sink.m_Hook = [&](const Event& e) {
			if (e.kind == Event::LINK)
			{
				c->Release();
				c.pSocket = NULL;
			}
		};
		ASSERT_EQ(0, c->Connect(Loopback(), PeerPort(L"Send50")));
		ASSERT_TRUE(PumpUntil([&] { return c.Sink.Count(Event::LINK) > 0; }));
		PumpFor(300);
		EXPECT_EQ(1u, c.Sink.m_Events.size());
	}
}

// A sink that runs a message loop inside an event (as a modal box does) gets no nested event;
// what arrived meanwhile follows in order once the event has returned.
TEST(TCPSocket, NoNestedEvents)
{
	Client c;
	bool bNested = false;
	c.Sink.m_Hook = [&](const Event& e) {
		if (e.kind == Event::READ && !bNested)
		{
			bNested = true;
			std::vector<BYTE> Data(100, 0xAB);
			c->SendData(6, 1, Data.data(), 100);    // its echo comes back during the loop
			PumpFor(400);
		}
	};
	ASSERT_TRUE(c.ConnectTo(L"Send50"));
	ASSERT_TRUE(PumpUntil([&] { return c.Sink.Count(Event::READ) >= 51; }));
	EXPECT_EQ(1, c.Sink.m_nMaxDepth);
	auto Reads = c.Sink.Reads();
	for (unsigned i = 0; i < 50; i++) ExpectPacket(Reads[i], 1, WORD(i + 1), Pattern(i + 1, 100));
	ExpectPacket(Reads[50], 6, 1, std::vector<BYTE>(100, 0xAB));
}

// A peer that reads nothing: the socket queues up to its limit, then refuses further packets
// (reported as not sent) and keeps the connection.
TEST(TCPSocket, RefusesToQueueWithoutBound)
{
	Client c;
	ASSERT_TRUE(c.ConnectTo(L"Deaf"));
	ASSERT_TRUE(c.Linked());
	std::vector<BYTE> Largest(SOCKET_TCP_PACKET, 0x5A);
	int nTaken = 0;
	while (nTaken < 8000 && c->SendData(1, 1, Largest.data(), WORD(Largest.size()))) nTaken++;
	EXPECT_LT(nTaken, 8000);
	EXPECT_GT(nTaken, 1048576 / SOCKET_TCP_BUFFER);
	EXPECT_EQ(SOCKET_STATUS_CONNECT, c->GetSocketStatus());
	EXPECT_TRUE(c.Sink.m_Events.size() == 1);
}

// Attempts that hear nothing end by the socket's own time limit with 10060 (the system's own
// would take minutes): a server whose queue is full and a proxy that never answers its
// handshake, side by side.
TEST(TCPSocket, AttemptTimeOut)
{
	Client Direct, Proxied;
	tagProxyServer Proxy;
	memset(&Proxy, 0, sizeof(Proxy));
	wcscpy(Proxy.szProxyServer, L"127.0.0.1");
	Proxy.wProxyPort = PeerPort(L"Silent");
	ASSERT_TRUE(Proxied->SetProxyServerInfo(PROXY_SOCKS5, &Proxy));

	ASSERT_EQ(0, Direct->Connect(Loopback(), PeerPort(L"Backlog")));
	ASSERT_EQ(0, Proxied->Connect(Loopback(), PeerPort(L"Echo")));
	ASSERT_TRUE(PumpUntil([&] { return Direct.Sink.Count(Event::LINK) > 0 && Proxied.Sink.Count(Event::LINK) > 0; }, 20000));
	EXPECT_EQ(WSAETIMEDOUT, Direct.Sink.Last(Event::LINK)->nCode);
	EXPECT_EQ(WSAETIMEDOUT, Proxied.Sink.Last(Event::LINK)->nCode);
	EXPECT_EQ(SOCKET_STATUS_IDLE, Direct.Sink.Last(Event::LINK)->cbStatus);
}

// The scripted server, written from the wire documentation alone, reads the packets as sent:
// its log names main, sub and size of each.
TEST(TCPSocket, ThePeerReadsWhatWasSent)
{
	Client c;
	ASSERT_TRUE(c.ConnectTo(L"Stall"));
	ASSERT_TRUE(c.Linked());
	std::vector<BYTE> Largest = Pattern(1, SOCKET_TCP_PACKET);
	BYTE cbOne = 0x42;
	ASSERT_TRUE(c->SendData(21, 1));
	ASSERT_TRUE(c->SendData(21, 2, &cbOne, 1));
	ASSERT_TRUE(c->SendData(21, 3, Largest.data(), WORD(Largest.size())));
	const std::string Expected[] = { "recv main=21 sub=1 size=0", "recv main=21 sub=2 size=1", "recv main=21 sub=3 size=16384" };
	ASSERT_TRUE(PumpUntil([&] { return PacketLog().find(Expected[2]) != std::string::npos; }, 5000)) << PacketLog();
	std::string Log = PacketLog();
	size_t nAt = 0;
	for (const std::string& Line : Expected)
	{
		size_t nFound = Log.find(Line, nAt);
		ASSERT_NE(std::string::npos, nFound) << Line;
		nAt = nFound;
	}
	EXPECT_EQ(0u, c.Sink.Count(Event::SHUT));
}
