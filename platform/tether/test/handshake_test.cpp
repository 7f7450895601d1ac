// The packet head, the proxy handshakes as state machines (answers fed in pieces of every
// size), and the slot order of the interface.
#include <winsock2.h>
#include <gtest/gtest.h>
#include <PacketHead.h>
#include <ProxyHandshake.h>
#include <string.h>
#include <string>
#include <vector>
#include "VtableSlot.h"

using namespace tether;

namespace {

std::vector<BYTE> Bytes(std::initializer_list<int> List)
{
	std::vector<BYTE> Result;
	for (int n : List) Result.push_back(BYTE(n));
	return Result;
}

// Leaves out the terminating zero. strlen also stops at the first zero byte, so binary answers
// that contain zeros have to be built with Bytes instead.
std::vector<BYTE> Text(const char* psz)
{
	return std::vector<BYTE>(psz, psz + strlen(psz));
}

std::vector<BYTE> Join(std::initializer_list<std::vector<BYTE>> Parts)
{
	std::vector<BYTE> Result;
	for (const auto& Part : Parts) Result.insert(Result.end(), Part.begin(), Part.end());
	return Result;
}

// On a little-endian machine this value lies in memory as 7F 00 00 01, the order in which the
// SOCKS requests below carry the address. The port is an ordinary host-order number, which the
// handshake has to send high byte first, as 0x47 0x19.
const DWORD TARGET = 0x0100007F;    // 127.0.0.1 in network order
const WORD TARGET_PORT = 18201;     // 0x4719

} // namespace

TEST(PacketHead, MatchesTheDocumentedBytes)
{
	// docs/wire.md: main 1, sub 2, three data bytes.
	TCP_Head Head = MakePacketHead(1, 2, 3);
	// The size is 8 + 3 = 11 (0x0B). The seven bytes other than the check byte add up to 1 + 11 +
	// 1 + 2 = 15, so the check byte is 256 - 15 = 241 (0xF1).
	const BYTE cbExpected[8] = { 0x01, 0xF1, 0x0B, 0x00, 0x01, 0x00, 0x02, 0x00 };
	EXPECT_EQ(0, memcmp(&Head, cbExpected, 8));
	EXPECT_TRUE(IsPacketHeadValid(Head));

	// The eight bytes always add up to 0 modulo 256.
	for (WORD wSize : { 0, 1, 255, 16383, 16384 })
	{
		// The large command numbers push the sum past one byte. With no data the other seven bytes
		// give 1 + 8 + 255 + 255 + 0x34 + 0x12 = 589, which is 77 modulo 256, so the check byte is
		// 179 and the total 768. The last size, 16384, makes a packet of 16392 bytes that must
		// still pass as valid.
		TCP_Head h = MakePacketHead(0xFFFF, 0x1234, wSize);
		const BYTE* pcb = reinterpret_cast<const BYTE*>(&h);
		unsigned nSum = 0;
		for (int i = 0; i < 8; i++) nSum += pcb[i];
		EXPECT_EQ(0u, nSum % 256) << wSize;
		EXPECT_TRUE(IsPacketHeadValid(h)) << wSize;
	}
}

TEST(PacketHead, RefusesBrokenHeads)
{
	// nCheckDelta is added to the correct check byte. It is 0 in every row but the last, so the
	// other refusals can come only from the version or the size, not from a bad sum.
	struct Case { const char* pszName; WORD wPacketSize; BYTE cbVersion; int nCheckDelta; bool bValid; };
	const Case Cases[] = {
		{ "head only", 8, 1, 0, true },
		{ "largest", SOCKET_TCP_BUFFER, 1, 0, true },
		{ "below the head", 7, 1, 0, false },
		{ "zero size", 0, 1, 0, false },
		{ "above the largest", SOCKET_TCP_BUFFER + 1, 1, 0, false },
		{ "largest word", 0xFFFF, 1, 0, false },
		{ "version 0", 8, 0, 0, false },
		{ "version 2", 8, 2, 0, false },
		{ "check off by one", 8, 1, 1, false },
	};
	for (const Case& c : Cases)
	{
		SCOPED_TRACE(c.pszName);
		TCP_Head Head;
		Head.TCPInfo.cbVersion = c.cbVersion;
		Head.TCPInfo.wPacketSize = c.wPacketSize;
		Head.CommandInfo.wMainCmdID = 7;
		Head.CommandInfo.wSubCmdID = 9;
		// Has to come after the other fields are set, because the check byte is computed from
		// them. In the last row they add up to 1 + 8 + 7 + 9 = 25, so the right byte is 231 and
		// the head carries 232.
		Head.TCPInfo.cbCheckCode = BYTE(PacketCheckCode(Head) + c.nCheckDelta);
		EXPECT_EQ(c.bValid, IsPacketHeadValid(Head));
	}
}

TEST(ProxyHandshake, Base64AndStatusLines)
{
	// Nine bytes fill three groups of three and need no padding. The short inputs below cover the
	// other remainders: one byte left over gives two characters and "==", two give three
	// characters and "=".
	EXPECT_EQ("a2l2bzpwYTU1", EncodeBase64("kivo:pa55"));
	EXPECT_EQ("", EncodeBase64(""));
	EXPECT_EQ("YQ==", EncodeBase64("a"));
	EXPECT_EQ("YWI=", EncodeBase64("ab"));
	EXPECT_EQ("YWJj", EncodeBase64("abc"));

	// A code counts only with exactly three digits, followed by a space or the end of the line.
	// The reason phrase may be missing, but a fourth digit, a letter among the digits or another
	// protocol name gives -1.
	struct Case { const char* pszLine; int nStatus; };
	const Case Cases[] = {
		{ "HTTP/1.0 200 Connection established", 200 },
		{ "HTTP/1.1 204", 204 },
		{ "HTTP/1.1 407 Proxy Authentication Required", 407 },
		{ "HTTP/1.1 2000 OK", -1 },
		{ "HTTP/1.1 20x OK", -1 },
		{ "HTTX/1.1 200 OK", -1 },
		{ "HTTP/1.1", -1 },
	};
	for (const Case& c : Cases) EXPECT_EQ(c.nStatus, HttpStatusCode(c.pszLine, strlen(c.pszLine))) << c.pszLine;
}

// What the handshake sends for each proxy type, and how it judges each answer. Every answer is
// fed once whole and once byte by byte; the result and the bytes left over must not differ.
TEST(ProxyHandshake, RequestsAndAnswers)
{
	const std::vector<BYTE> HttpRequest = Text(
		"CONNECT 127.0.0.1:18201 HTTP/1.1\r\nHost: 127.0.0.1:18201\r\n\r\n");
	// The Basic value is the Base64 form of "kivo:pa55", the same string as in the test above. The
	// header appears only when a user name is given.
	const std::vector<BYTE> HttpRequestUser = Text(
		"CONNECT 127.0.0.1:18201 HTTP/1.1\r\nHost: 127.0.0.1:18201\r\n"
		"Proxy-Authorization: Basic a2l2bzpwYTU1\r\n\r\n");
	const std::vector<BYTE> Socks4Request = Bytes({ 4, 1, 0x47, 0x19, 127, 0, 0, 1, 0 });
	// SOCKS4 has a user id but no password field, so "pa55" must not show up here even though
	// Begin receives it. The closing zero ends the id and is sent for an empty one too.
	const std::vector<BYTE> Socks4RequestUser = Bytes({ 4, 1, 0x47, 0x19, 127, 0, 0, 1, 'k', 'i', 'v', 'o', 0 });
	const std::vector<BYTE> Socks5Greeting = Bytes({ 5, 1, 0 });
	// The second byte counts the methods offered: no login (0) and, with a user name, also user
	// name and password (2). A proxy may pick only from this list, which is why the "method not
	// offered" row below fails on an answer of 2.
	const std::vector<BYTE> Socks5GreetingUser = Bytes({ 5, 2, 0, 2 });
	const std::vector<BYTE> Socks5Login = Join({ Bytes({ 1, 4 }), Text("kivo"), Bytes({ 4 }), Text("pa55") });
	const std::vector<BYTE> Socks5Request = Bytes({ 5, 1, 0, 1, 127, 0, 0, 1, 0x47, 0x19 });
	// The packet head from the first test, standing for connection data that arrives right behind
	// the proxy's answer. Losing any of it would put the packet stream out of step.
	const std::vector<BYTE> Stream = Bytes({ 1, 0xF1, 0x0B, 0, 1, 0, 2, 0 });

	struct Case
	{
		const char* pszName;
		BYTE cbType;
		bool bUser;
		std::vector<BYTE> Sent;        // everything the handshake sends, in order
		std::vector<BYTE> Answer;      // everything the proxy answers
		HandshakeResult Result;
		int nError;
		// Compared only when the result is a grant.
		std::vector<BYTE> Remainder;
	};
	// Failures fall into three groups: WSAEACCES for login or permission, WSAECONNREFUSED for a
	// target that cannot be reached, WSAECONNABORTED for an answer that breaks the protocol. The
	// endless header has a good status line but no blank line within 4117 bytes, so it must fail
	// instead of waiting forever. SOCKS5 replies vary in length with the bound address: 4 bytes
	// for IPv4, a length byte plus the name for a domain, 16 bytes for IPv6. A wrong length there
	// would show up as a wrong Remainder.
	const Case Cases[] = {
		{ "http granted", PROXY_HTTP, false, HttpRequest,
		  Text("HTTP/1.0 200 Connection established\r\nProxy-agent: x\r\n\r\n"), HANDSHAKE_GRANTED, 0, {} },
		{ "http granted with stream bytes behind", PROXY_HTTP, true, HttpRequestUser,
		  Join({ Text("HTTP/1.1 200 OK\r\n\r\n"), Stream }), HANDSHAKE_GRANTED, 0, Stream },
		{ "http authentication", PROXY_HTTP, true, HttpRequestUser,
		  Text("HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 200\r\n\r\n"), HANDSHAKE_FAILED, WSAEACCES, {} },
		{ "http bad gateway", PROXY_HTTP, false, HttpRequest,
		  Text("HTTP/1.1 502 Bad Gateway\r\n\r\n"), HANDSHAKE_FAILED, WSAECONNREFUSED, {} },
		{ "http not http", PROXY_HTTP, false, HttpRequest, Text("SSH-2.0-x\r\n"), HANDSHAKE_FAILED, WSAECONNABORTED, {} },
		{ "http endless header", PROXY_HTTP, false, HttpRequest,
		  Join({ Text("HTTP/1.1 200 OK\r\n"), std::vector<BYTE>(4100, 'a') }), HANDSHAKE_FAILED, WSAECONNABORTED, {} },
		{ "http status cut short", PROXY_HTTP, false, HttpRequest, Text("HTTP/1.1 200"), HANDSHAKE_PENDING, 0, {} },

		{ "socks4 granted", PROXY_SOCKS4, false, Socks4Request,
		  Join({ Bytes({ 0, 90, 0, 0, 0, 0, 0, 0 }), Stream }), HANDSHAKE_GRANTED, 0, Stream },
		{ "socks4 user id", PROXY_SOCKS4, true, Socks4RequestUser,
		  Bytes({ 0, 90, 0, 0, 0, 0, 0, 0 }), HANDSHAKE_GRANTED, 0, {} },
		{ "socks4 rejected", PROXY_SOCKS4, false, Socks4Request, Bytes({ 0, 91, 0, 0, 0, 0, 0, 0 }), HANDSHAKE_FAILED, WSAECONNREFUSED, {} },
		{ "socks4 identd", PROXY_SOCKS4, false, Socks4Request, Bytes({ 0, 93, 0, 0, 0, 0, 0, 0 }), HANDSHAKE_FAILED, WSAEACCES, {} },
		{ "socks4 wrong version", PROXY_SOCKS4, false, Socks4Request, Bytes({ 4, 90, 0, 0, 0, 0, 0, 0 }), HANDSHAKE_FAILED, WSAECONNABORTED, {} },
		{ "socks4 short", PROXY_SOCKS4, false, Socks4Request, Bytes({ 0, 90, 0 }), HANDSHAKE_PENDING, 0, {} },

		{ "socks5 without login", PROXY_SOCKS5, false, Join({ Socks5Greeting, Socks5Request }),
		  Join({ Bytes({ 5, 0 }), Bytes({ 5, 0, 0, 1, 127, 0, 0, 1, 0x12, 0x34 }), Stream }), HANDSHAKE_GRANTED, 0, Stream },
		{ "socks5 login", PROXY_SOCKS5, true, Join({ Socks5GreetingUser, Socks5Login, Socks5Request }),
		  Join({ Bytes({ 5, 2 }), Bytes({ 1, 0 }), Bytes({ 5, 0, 0, 1, 127, 0, 0, 1, 0x12, 0x34 }) }), HANDSHAKE_GRANTED, 0, {} },
		{ "socks5 login refused", PROXY_SOCKS5, true, Join({ Socks5GreetingUser, Socks5Login }),
		  Bytes({ 5, 2, 1, 1 }), HANDSHAKE_FAILED, WSAEACCES, {} },
		{ "socks5 no acceptable method", PROXY_SOCKS5, true, Socks5GreetingUser, Bytes({ 5, 0xFF }), HANDSHAKE_FAILED, WSAEACCES, {} },
		{ "socks5 method not offered", PROXY_SOCKS5, false, Socks5Greeting, Bytes({ 5, 2 }), HANDSHAKE_FAILED, WSAEACCES, {} },
		{ "socks5 bound domain", PROXY_SOCKS5, false, Join({ Socks5Greeting, Socks5Request }),
		  Join({ Bytes({ 5, 0, 5, 0, 0, 3, 5 }), Text("proxy"), Bytes({ 0x10, 0xE1 }), Stream }), HANDSHAKE_GRANTED, 0, Stream },
		{ "socks5 bound ipv6", PROXY_SOCKS5, false, Join({ Socks5Greeting, Socks5Request }),
		  Join({ Bytes({ 5, 0, 5, 0, 0, 4 }), std::vector<BYTE>(16, 0), Bytes({ 0, 80 }) }), HANDSHAKE_GRANTED, 0, {} },
		{ "socks5 refused by the target", PROXY_SOCKS5, false, Join({ Socks5Greeting, Socks5Request }),
		  Bytes({ 5, 0, 5, 5, 0, 1, 0, 0, 0, 0, 0, 0 }), HANDSHAKE_FAILED, WSAECONNREFUSED, {} },
		{ "socks5 not allowed", PROXY_SOCKS5, false, Join({ Socks5Greeting, Socks5Request }),
		  Bytes({ 5, 0, 5, 2, 0, 1, 0, 0, 0, 0, 0, 0 }), HANDSHAKE_FAILED, WSAEACCES, {} },
		{ "socks5 unknown address type", PROXY_SOCKS5, false, Join({ Socks5Greeting, Socks5Request }),
		  Bytes({ 5, 0, 5, 0, 0, 9, 0, 0, 0, 0, 0, 0 }), HANDSHAKE_FAILED, WSAECONNABORTED, {} },
		{ "socks5 wrong version", PROXY_SOCKS5, false, Socks5Greeting, Bytes({ 4, 0 }), HANDSHAKE_FAILED, WSAECONNABORTED, {} },
	};

	for (const Case& c : Cases)
	{
		for (bool bByteByByte : { false, true })
		{
			SCOPED_TRACE(std::string(c.pszName) + (bByteByByte ? " (byte by byte)" : " (whole)"));
			CProxyHandshake Handshake;
			// An empty user name selects the variant without login. An ASSERT is used because
			// nothing after a refused Begin would mean anything; it ends the whole test, not just
			// this row.
			ASSERT_TRUE(Handshake.Begin(c.cbType, c.bUser ? L"kivo" : L"", c.bUser ? L"pa55" : NULL, TARGET, TARGET_PORT));
			std::vector<BYTE> Sent, Output;
			// The client speaks first in all three protocols, so output is already waiting before
			// any answer is fed.
			Handshake.TakeOutput(Output);
			Sent.insert(Sent.end(), Output.begin(), Output.end());

			HandshakeResult Result = HANDSHAKE_PENDING;
			if (bByteByByte)
			{
				size_t nFed = 0;
				// Stops at the first verdict, so a failing row may leave part of its answer unfed.
				// Rows that expect HANDSHAKE_PENDING run to the last byte.
				while (nFed < c.Answer.size() && Result == HANDSHAKE_PENDING)
				{
					Result = Handshake.Feed(&c.Answer[nFed++], 1);
					Handshake.TakeOutput(Output);
					// Output is appended after every step, so Sent matches only if TakeOutput
					// leaves just the new bytes in it.
					Sent.insert(Sent.end(), Output.begin(), Output.end());
				}
				// The grant comes with the answer's last byte: what was not fed is the stream's.
				if (Result == HANDSHAKE_GRANTED)
				{
					EXPECT_TRUE(Handshake.GetRemainder().empty());
					// nFed already points past the last byte fed. For "socks4 granted" the grant
					// comes at nFed = 8 of 16, and the eight bytes from there on must equal
					// Stream.
					EXPECT_EQ(c.Remainder, std::vector<BYTE>(c.Answer.begin() + nFed, c.Answer.end()));
				}
			}
			else
			{
				// One call has to carry the handshake through several stages: in the SOCKS5 rows
				// the answer to a request is already in the buffer before that request has been
				// taken out.
				Result = Handshake.Feed(c.Answer.data(), c.Answer.size());
				Handshake.TakeOutput(Output);
				Sent.insert(Sent.end(), Output.begin(), Output.end());
				if (Result == HANDSHAKE_GRANTED)
				{
					EXPECT_EQ(c.Remainder, Handshake.GetRemainder());
				}
			}
			EXPECT_EQ(c.Result, Result);
			if (c.Result == HANDSHAKE_FAILED)
			{
				EXPECT_EQ(c.nError, Handshake.GetErrorCode());
			}
			// Compared as strings so that a mismatch prints readably. Both are built from ranges,
			// so zero bytes inside the requests do not cut them short.
			EXPECT_EQ(std::string(c.Sent.begin(), c.Sent.end()), std::string(Sent.begin(), Sent.end()));
		}
	}
}

TEST(ProxyHandshake, RefusesUnknownTypes)
{
	CProxyHandshake Handshake;
	EXPECT_FALSE(Handshake.Begin(PROXY_NONE, NULL, NULL, TARGET, TARGET_PORT));
	EXPECT_FALSE(Handshake.Begin(4, NULL, NULL, TARGET, TARGET_PORT));
	BYTE cb = 0;
	// After a refused Begin the object must report failure on any input, not HANDSHAKE_PENDING,
	// which would leave a caller waiting.
	EXPECT_EQ(HANDSHAKE_FAILED, Handshake.Feed(&cb, 1));
}

// The slot of each operation as callers built against the interface call it.
using kivo_test::VtableSlot;

// Callers that are already built reach an operation by its position in the vtable, so inserting,
// removing or reordering a virtual method makes them call the wrong function without any compile
// error.
TEST(TCPSocketInterface, OperationsKeepTheirSlots)
{
	EXPECT_EQ(0, VtableSlot(&ITCPSocket::Release));
	EXPECT_EQ(1, VtableSlot(&ITCPSocket::QueryInterface));
	EXPECT_EQ(2, VtableSlot(&ITCPSocket::GetSocketID));
	EXPECT_EQ(3, VtableSlot(&ITCPSocket::SetTCPSocketSink));
	EXPECT_EQ(4, VtableSlot(&ITCPSocket::GetSocketStatus));
	EXPECT_EQ(8, VtableSlot(&ITCPSocket::SetProxyServerInfo));
	EXPECT_EQ(9, VtableSlot(&ITCPSocket::CloseSocket));
	// Connect and SendData are overloaded, so the cast is needed to choose which one's address is
	// taken.
	EXPECT_EQ(10, VtableSlot(static_cast<BYTE (ITCPSocket::*)(LPCWSTR, WORD)>(&ITCPSocket::Connect)));
	EXPECT_EQ(11, VtableSlot(static_cast<BYTE (ITCPSocket::*)(DWORD, WORD)>(&ITCPSocket::Connect)));
	EXPECT_EQ(12, VtableSlot(static_cast<bool (ITCPSocket::*)(WORD, WORD, VOID*, WORD)>(&ITCPSocket::SendData)));
	EXPECT_EQ(13, VtableSlot(static_cast<bool (ITCPSocket::*)(WORD, WORD)>(&ITCPSocket::SendData)));

	EXPECT_EQ(2, VtableSlot(&ITCPSocketSink::OnEventTCPSocketLink));
	EXPECT_EQ(3, VtableSlot(&ITCPSocketSink::OnEventTCPSocketShut));
	EXPECT_EQ(4, VtableSlot(&ITCPSocketSink::OnEventTCPSocketRead));

	// Nothing after the last operation: neither interface has a virtual destructor.
	EXPECT_EQ(14, kivo_test::VtableSlotCount<ITCPSocket>());
	EXPECT_EQ(5, kivo_test::VtableSlotCount<ITCPSocketSink>());
}
