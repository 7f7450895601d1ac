// The download socket on its own: header assembly, the send buffer, and the way through real
// and scripted proxies.
#include <DownLoad.h>
#include "test_peers.h"
#include <gtest/gtest.h>

using namespace download_test;

namespace {

// Keeps what the socket reports in one list for each kind of event, so a test can check both the
// values and how often they came. The order between different kinds is not recorded.
class CSocketSink : public IWEBSocketSink
{
public:
	std::vector<INT> links;
	std::vector<BYTE> shuts;
	std::vector<INT> statusCodes;
	std::vector<std::string> heads;
	std::vector<BYTE> body;

	VOID Release() override {}
	VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer) override
	{
		QUERYINTERFACE(IWEBSocketSink, Guid, dwQueryVer);
		QUERYINTERFACE_IUNKNOWNEX(IWEBSocketSink, Guid, dwQueryVer);
		return NULL;
	}
	bool OnSocketLink(INT nErrorCode) override { links.push_back(nErrorCode); return true; }
	bool OnSocketShut(BYTE cbShutReason) override { shuts.push_back(cbShutReason); return true; }
	VOID OnSocketDataMain(VOID* pData, WORD wDataSize) override
	{
		body.insert(body.end(), static_cast<BYTE*>(pData), static_cast<BYTE*>(pData) + wDataSize);
	}
	VOID OnSocketDataHead(VOID* pData, WORD wDataSize, INT nStatusCode) override
	{
		// Built with the given size, since the header comes as a pointer and a length; the text is
		// copied and can be checked after the callback.
		heads.push_back(std::string(static_cast<char*>(pData), wDataSize));
		statusCodes.push_back(nStatusCode);
	}
};

// A GET of the path that asks the server to close afterwards, so that the body ends with the
// connection.
std::string Request(const char* pszPath)
{
	return std::string("GET ") + pszPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

// Holds one socket with its sink already set, and the steps that several tests share: fetching a
// file from nginx and filling in a proxy.
class WEBSocketTest : public testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_NE(0u, PeerPort(L"Nginx")) << "the download test servers are not running";
		ASSERT_TRUE(m_Socket.SetWEBSocketSink(&m_Sink));
		CWEBSocket::SetTimeOuts(3000, 5000);
	}
	void TearDown() override
	{
		// Reason 0 closes without telling the sink, so the end of a test adds no event.
		m_Socket.CloseSocket(0);
		CWEBSocket::SetTimeOuts(10000, 30000);
	}

	// Connects to nginx (through the proxy that is set), fetches the path and waits for the
	// server to close.
	void Fetch(const char* pszPath)
	{
		std::wstring port = std::to_wstring(PeerPort(L"Nginx"));
		// Success only means that the attempt was started; the result comes later as a window
		// message. A request sent before OnSocketLink would be refused, hence the pumping in
		// between.
		ASSERT_EQ(CONNECT_SUCCESS, m_Socket.ConnectServer(L"127.0.0.1", WORD(PeerPort(L"Nginx"))));
		ASSERT_TRUE(PumpUntil([&] { return !m_Sink.links.empty(); }));
		ASSERT_EQ(0, m_Sink.links[0]);
		std::string request = Request(pszPath);
		ASSERT_EQ(request.size(), m_Socket.SendRequestData(&request[0], WORD(request.size())));
		// The close by the server marks the end of the body, which works because Request asks for
		// "Connection: close".
		ASSERT_TRUE(PumpUntil([&] { return !m_Sink.shuts.empty(); }));
	}

	// The name is looked up in ports.ini, so real and scripted proxies are set up alike. Without a
	// user the login fields stay empty.
	tagProxyServer Proxy(LPCWSTR pszPortName, LPCWSTR pszUser = L"", LPCWSTR pszPassword = L"")
	{
		tagProxyServer ProxyServer = {};
		ProxyServer.wProxyPort = WORD(PeerPort(pszPortName));
		wcscpy(ProxyServer.szProxyServer, L"127.0.0.1");
		wcscpy(ProxyServer.szUserName, pszUser);
		wcscpy(ProxyServer.szPassword, pszPassword);
		return ProxyServer;
	}

	CWEBSocket m_Socket;
	CSocketSink m_Sink;
};

} // namespace

TEST_F(WEBSocketTest, HeaderInPiecesIsReportedOnceWithTheBodyBehindIt)
{
	ASSERT_EQ(CONNECT_SUCCESS, m_Socket.ConnectServer(L"127.0.0.1", WORD(PeerPort(L"Fault"))));
	ASSERT_TRUE(PumpUntil([&] { return !m_Sink.links.empty(); }));
	std::string request = Request("/fault/split.bin");
	ASSERT_EQ(request.size(), m_Socket.SendRequestData(&request[0], WORD(request.size())));
	// Waits for at least 3000 bytes and then compares exactly, so header bytes that slipped into
	// the body would show.
	ASSERT_TRUE(PumpUntil([&] { return m_Sink.body.size() >= 3000; }));
	ASSERT_EQ(1u, m_Sink.heads.size());
	EXPECT_EQ(200, m_Sink.statusCodes[0]);
	EXPECT_EQ("\r\n\r\n", m_Sink.heads[0].substr(m_Sink.heads[0].size() - 4));
	EXPECT_TRUE(Generated(3000) == m_Sink.body);
}

TEST_F(WEBSocketTest, StatusCodeIsTheNumberAfterTheFirstBlank)
{
	// Uses a name instead of a numeric address, so this connection also goes through name
	// resolution.
	ASSERT_EQ(CONNECT_SUCCESS, m_Socket.ConnectServer(L"localhost", WORD(PeerPort(L"Fault"))));
	ASSERT_TRUE(PumpUntil([&] { return !m_Sink.links.empty(); }));
	std::string request = Request("/redirect/rel.exe");
	m_Socket.SendRequestData(&request[0], WORD(request.size()));
	ASSERT_TRUE(PumpUntil([&] { return !m_Sink.heads.empty(); }));
	EXPECT_EQ(302, m_Sink.statusCodes[0]);
	// Position 0 means that the reported header begins with the status line itself, with nothing
	// cut off before it.
	EXPECT_EQ(0u, m_Sink.heads[0].find("HTTP/1.1 302 Found\r\n"));
}

// Walks one socket through its states (none, connecting, connected, closed) and checks what each
// refuses. The order matters, as every step relies on the state left by the one before.
TEST_F(WEBSocketTest, RefusedStartsAndSends)
{
	EXPECT_EQ(0, m_Socket.SendRequestData((VOID*)"x", 1)) << "not connected";
	// The ending .invalid is reserved and never resolves. The start that follows shows that the
	// failure leaves the socket usable.
	EXPECT_EQ(CONNECT_FAILURE, m_Socket.ConnectServer(L"no.such.host.invalid", 80));
	ASSERT_EQ(CONNECT_SUCCESS, m_Socket.ConnectServer(L"127.0.0.1", WORD(PeerPort(L"Nginx"))));
	// No message has been pumped since the start, so the socket cannot have learned yet that it is
	// connected, however fast the server answered.
	EXPECT_EQ(0, m_Socket.SendRequestData((VOID*)"x", 1)) << "still connecting";
	ASSERT_TRUE(PumpUntil([&] { return !m_Sink.links.empty(); }));
	EXPECT_EQ(0, m_Socket.SendRequestData(NULL, 1));
	EXPECT_EQ(0, m_Socket.SendRequestData((VOID*)"x", 0));
	m_Socket.CloseSocket(SHUT_REASON_NORMAL);
	EXPECT_EQ((std::vector<BYTE>{ SHUT_REASON_NORMAL }), m_Sink.shuts);
	m_Socket.CloseSocket(SHUT_REASON_NORMAL);
	EXPECT_EQ(1u, m_Sink.shuts.size()) << "nothing to close, nothing told";

	tagProxyServer ProxyServer = Proxy(L"HttpProxy");
	// 4 is none of the known proxy types, and such a type is refused.
	EXPECT_FALSE(m_Socket.SetProxyServerInfo(4, ProxyServer));
}

TEST_F(WEBSocketTest, WaitingDataGoesOutInOrder)
{
	ASSERT_EQ(CONNECT_SUCCESS, m_Socket.ConnectServer(L"127.0.0.1", WORD(PeerPort(L"echo_late"))));
	ASSERT_TRUE(PumpUntil([&] { return !m_Sink.links.empty(); }));
	ASSERT_EQ(0, m_Sink.links[0]);

	// The peer reads nothing for a second: most of this waits in the send buffer. The echo
	// starts with a header so that everything behind it comes back as body.
	std::string head = "HTTP/1.1 200 OK\r\n\r\n";
	// Sent first because the echo is read as a response: without a header in front, the pattern
	// bytes would be collected as one.
	ASSERT_EQ(head.size(), m_Socket.SendRequestData(&head[0], WORD(head.size())));
	std::vector<BYTE> sent;
	for (int i = 0; i < 80; i++)
	{
		std::vector<BYTE> piece(60000);
		// The pattern runs on across the pieces: 60000 leaves 39 when divided by 253, so piece 1
		// begins with 39 and piece 2 with 78. All 80 pieces begin with different values, so
		// swapped ones are noticed.
		for (size_t j = 0; j < piece.size(); j++) piece[j] = BYTE((i * 60000 + j) % 253);
		// The full size comes back also when the data only went into the send buffer. Nothing is
		// pumped between the sends: each one starts a new response header, and doing so after the
		// echo had begun would take body bytes for a header.
		ASSERT_EQ(piece.size(), m_Socket.SendRequestData(piece.data(), WORD(piece.size())));
		sent.insert(sent.end(), piece.begin(), piece.end());
	}
	// 80 pieces make 4800000 bytes in each direction and the peer starts late, hence the longer
	// limit of 30 seconds.
	ASSERT_TRUE(PumpUntil([&] { return m_Sink.body.size() >= sent.size(); }, 30000)) << m_Sink.body.size();
	EXPECT_EQ(1u, m_Sink.heads.size());
	EXPECT_TRUE(sent == m_Sink.body);
	EXPECT_TRUE(m_Sink.shuts.empty());
}

TEST_F(WEBSocketTest, RealProxiesCarryTheConnection)
{
	struct { const char* pszName; BYTE cbType; tagProxyServer ProxyServer; } cases[] = {
		{ "HTTP CONNECT (tinyproxy)", PROXY_HTTP, Proxy(L"HttpProxy") },
		{ "SOCKS 4 (danted)", PROXY_SOCKS4, Proxy(L"Socks") },
		{ "SOCKS 5 (danted)", PROXY_SOCKS5, Proxy(L"Socks") },
		{ "SOCKS 5 with user and password (microsocks)", PROXY_SOCKS5, Proxy(L"Socks5Auth", L"kivo", L"pa55") },
		{ "HTTP answer in pieces", PROXY_HTTP, Proxy(L"http_split") },
		{ "SOCKS 4 answer in pieces", PROXY_SOCKS4, Proxy(L"socks4_split") },
		{ "SOCKS 5 domain-name bound address in pieces", PROXY_SOCKS5, Proxy(L"socks5_domain") },
		{ "SOCKS 5 domain-name bound address with user", PROXY_SOCKS5, Proxy(L"socks5_domain", L"kivo", L"pa55") },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		// Empties the lists by assignment. The object stays at its address, so the sink set in
		// SetUp remains the right one.
		m_Sink = CSocketSink();
		ASSERT_TRUE(m_Socket.SetProxyServerInfo(c.cbType, c.ProxyServer));
		Fetch("/files/a.exe");
		// A failed ASSERT inside Fetch only leaves Fetch, so the count is checked here before the
		// first element is read.
		ASSERT_EQ(1u, m_Sink.statusCodes.size());
		EXPECT_EQ(200, m_Sink.statusCodes[0]);
		EXPECT_TRUE(FileA() == m_Sink.body) << m_Sink.body.size();
		EXPECT_EQ((std::vector<BYTE>{ SHUT_REASON_REMOTE }), m_Sink.shuts);
	}
	tagProxyServer None = {};
	// The proxy is kept from one connection to the next until PROXY_NONE clears it.
	EXPECT_TRUE(m_Socket.SetProxyServerInfo(PROXY_NONE, None));
}

TEST_F(WEBSocketTest, RefusingProxiesFailTheConnection)
{
	// The 407 case carries the number 200 in another field, so only the code in the status line
	// may decide. The silent proxy is given up after the 3 seconds set in SetUp. The last port is
	// written out because no server with a name in ports.ini belongs to it.
	struct { const char* pszName; BYTE cbType; tagProxyServer ProxyServer; } cases[] = {
		{ "wrong password", PROXY_SOCKS5, Proxy(L"Socks5Auth", L"kivo", L"wrong") },
		{ "no user for a proxy that needs one", PROXY_SOCKS5, Proxy(L"Socks5Auth") },
		{ "SOCKS 4 rejected (91)", PROXY_SOCKS4, Proxy(L"socks4_reject") },
		{ "SOCKS 5 asks for a user that is not set", PROXY_SOCKS5, Proxy(L"socks5_method2") },
		{ "SOCKS 5 reply code 1", PROXY_SOCKS5, Proxy(L"socks5_fail") },
		{ "HTTP 407 with a Content-Length of 200", PROXY_HTTP, Proxy(L"http_407") },
		{ "silent proxy", PROXY_HTTP, Proxy(L"silent") },
		{ "no proxy listening", PROXY_SOCKS5, [] { tagProxyServer p = {}; p.wProxyPort = 18199; wcscpy(p.szProxyServer, L"127.0.0.1"); return p; }() },
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.pszName);
		m_Sink = CSocketSink();
		ASSERT_TRUE(m_Socket.SetProxyServerInfo(c.cbType, c.ProxyServer));
		// The talk with the proxy is finished inside this call, so a refusal is its return value
		// and not a later event.
		EXPECT_EQ(CONNECT_FAILURE, m_Socket.ConnectServer(L"127.0.0.1", WORD(PeerPort(L"Nginx"))));
		// Gives an event that was wrongly queued by the failed start the time to arrive before the
		// lists are checked.
		PumpUntil([] { return false; }, 100);
		EXPECT_TRUE(m_Sink.links.empty()) << "a failed start is not told to the sink";
		EXPECT_TRUE(m_Sink.shuts.empty());
	}
}
