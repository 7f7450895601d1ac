// HTTP CONNECT, SOCKS 4 (RFC-less classic form) and SOCKS 5 (RFC 1928, login RFC 1929).
#include <winsock2.h>
#include "ProxyHandshake.h"
#include <ProxyServer.h>
#include <stdio.h>
#include <string.h>

namespace tether {

namespace {

// The longest HTTP answer header taken before the tunnel.
const size_t HTTP_HEADER_LIMIT = 4096;

// A text in the ANSI code page; false when it does not convert or is over 255 bytes.
bool AnsiText(LPCWSTR pszText, std::string& Text)
{
	Text.clear();
	// NULL and empty text both count as success with an empty result, which Begin treats as no
	// user name.
	if (pszText == NULL || pszText[0] == 0) return true;
	char szBuffer[256];
	// The length -1 converts the terminator too, so nBytes counts it and 256 bytes hold at most
	// 255 of text. Longer text makes the call return 0.
	int nBytes = WideCharToMultiByte(CP_ACP, 0, pszText, -1, szBuffer, sizeof(szBuffer), NULL, NULL);
	if (nBytes <= 0)
	{
		// A failed conversion may already have written part of a password here.
		SecureZeroMemory(szBuffer, sizeof(szBuffer));
		return false;
	}
	Text.assign(szBuffer, size_t(nBytes - 1));
	SecureZeroMemory(szBuffer, sizeof(szBuffer));
	return true;
}

void WipeString(std::string& Text)
{
	// Clearing alone would leave the characters in memory; the wipe must come first, while
	// Text.size() still covers them.
	if (!Text.empty()) SecureZeroMemory(&Text[0], Text.size());
	Text.clear();
}

void WipeBytes(std::vector<BYTE>& Bytes)
{
	if (!Bytes.empty()) SecureZeroMemory(Bytes.data(), Bytes.size());
	Bytes.clear();
}

} // namespace

std::string EncodeBase64(const std::string& Text)
{
	static const char s_szAlphabet[] =
		"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
	std::string Result;
	// Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
	Result.reserve((Text.size() + 2) / 3 * 4);
	size_t i = 0;
	for (; i + 2 < Text.size(); i += 3)
	{
		// The BYTE casts keep characters above 0x7F from being sign-extended into the other bits.
		// "Man" gives 0x4D616E, split into 19, 22, 5, 46: "TWFu".
		unsigned n = (BYTE(Text[i]) << 16) | (BYTE(Text[i + 1]) << 8) | BYTE(Text[i + 2]);
		Result += s_szAlphabet[(n >> 18) & 63];
		Result += s_szAlphabet[(n >> 12) & 63];
		Result += s_szAlphabet[(n >> 6) & 63];
		Result += s_szAlphabet[n & 63];
	}
	if (i + 1 == Text.size())
	{
		// Eight bits need two characters, the second filled up with zero bits: "M" gives 19 and
		// 16, so "TQ==".
		unsigned n = BYTE(Text[i]) << 16;
		Result += s_szAlphabet[(n >> 18) & 63];
		Result += s_szAlphabet[(n >> 12) & 63];
		Result += "==";
	}
	else if (i + 2 == Text.size())
	{
		unsigned n = (BYTE(Text[i]) << 16) | (BYTE(Text[i + 1]) << 8);
		Result += s_szAlphabet[(n >> 18) & 63];
		Result += s_szAlphabet[(n >> 12) & 63];
		Result += s_szAlphabet[(n >> 6) & 63];
		Result += '=';
	}
	return Result;
}

int HttpStatusCode(const char* pszLine, size_t nLength)
{
	// "HTTP/" version, one or more blanks, three digits, then a blank or the end of the line.
	if (nLength < 12 || strncmp(pszLine, "HTTP/", 5) != 0) return -1;
	// For "HTTP/1.1 200 OK" the first loop stops at the blank at index 8 and the second at the
	// digit at index 9.
	size_t i = 5;
	while (i < nLength && pszLine[i] != ' ') i++;
	while (i < nLength && pszLine[i] == ' ') i++;
	if (i + 3 > nLength) return -1;
	for (size_t k = 0; k < 3; k++)
		if (pszLine[i + k] < '0' || pszLine[i + k] > '9') return -1;
	// A fourth digit makes the line invalid, so "2000" is not read as 200.
	if (i + 3 < nLength && pszLine[i + 3] != ' ') return -1;
	return (pszLine[i] - '0') * 100 + (pszLine[i + 1] - '0') * 10 + (pszLine[i + 2] - '0');
}

CProxyHandshake::CProxyHandshake()
	: m_Stage(STAGE_NONE), m_nErrorCode(0), m_bLoginOffered(false), m_dwAddress(0), m_wPort(0)
{
}

CProxyHandshake::~CProxyHandshake()
{
	Reset();
}

// The target address and port stay as they are; Begin sets both right after calling this.
void CProxyHandshake::Reset()
{
	m_Stage = STAGE_NONE;
	m_nErrorCode = 0;
	m_bLoginOffered = false;
	WipeString(m_User);
	WipeString(m_Password);
	WipeBytes(m_Output);
	WipeBytes(m_Input);
	WipeBytes(m_Remainder);
}

void CProxyHandshake::Append(const void* pData, size_t nSize)
{
	const BYTE* pcb = static_cast<const BYTE*>(pData);
	m_Output.insert(m_Output.end(), pcb, pcb + nSize);
}

// Nothing is sent here: the first message is put into m_Output for TakeOutput, and the stage is
// set to the answer that Feed must expect.
bool CProxyHandshake::Begin(BYTE cbProxyType, LPCWSTR pszUserName, LPCWSTR pszPassword,
	DWORD dwAddress, WORD wPort)
{
	Reset();
	m_dwAddress = dwAddress;
	m_wPort = wPort;
	if (!AnsiText(pszUserName, m_User) || !AnsiText(pszPassword, m_Password))
	{
		// The user name may already be converted when the password fails, so both are wiped.
		Reset();
		return false;
	}

	// The address is in network order, so its bytes in memory already stand in dotted order.
	const BYTE* pcbAddress = reinterpret_cast<const BYTE*>(&dwAddress);
	switch (cbProxyType)
	{
	case PROXY_HTTP:
	{
		char szTarget[32];
		_snprintf(szTarget, sizeof(szTarget), "%u.%u.%u.%u:%u", pcbAddress[0], pcbAddress[1],
			pcbAddress[2], pcbAddress[3], unsigned(wPort));
		szTarget[sizeof(szTarget) - 1] = 0;
		std::string Request = std::string("CONNECT ") + szTarget + " HTTP/1.1\r\nHost: " + szTarget + "\r\n";
		// Without a user name no credentials are sent, even if a password was given.
		if (!m_User.empty())
		{
			std::string Credentials = m_User + ":" + m_Password;
			std::string Encoded = EncodeBase64(Credentials);
			Request += "Proxy-Authorization: Basic " + Encoded + "\r\n";
			// These local copies hold the password as well; the wipes in Reset, Fail and Grant
			// reach only the members.
			WipeString(Credentials);
			WipeString(Encoded);
		}
		Request += "\r\n";
		Append(Request.data(), Request.size());
		WipeString(Request);
		m_Stage = STAGE_HTTP_ANSWER;
		return true;
	}
	case PROXY_SOCKS4:
	{
		// The port goes high byte first: 8080 is 0x1F90, sent as 0x1F, 0x90. The user name and a
		// zero byte follow the address; this form carries no password.
		BYTE cbRequest[8] = { 4, 1, BYTE(wPort >> 8), BYTE(wPort & 0xFF) };
		memcpy(cbRequest + 4, &dwAddress, 4);
		Append(cbRequest, sizeof(cbRequest));
		Append(m_User.data(), m_User.size());
		BYTE cbEnd = 0;
		Append(&cbEnd, 1);
		m_Stage = STAGE_SOCKS4_ANSWER;
		return true;
	}
	case PROXY_SOCKS5:
	{
		// Kept for Step, which must refuse the login method if the proxy picks it without an
		// offer.
		m_bLoginOffered = !m_User.empty();
		if (m_bLoginOffered)
		{
			// Version 5, then the number of methods and the methods: 0 is no authentication, 2 is
			// user name and password.
			BYTE cbGreeting[4] = { 5, 2, 0, 2 };
			Append(cbGreeting, sizeof(cbGreeting));
		}
		else
		{
			BYTE cbGreeting[3] = { 5, 1, 0 };
			Append(cbGreeting, sizeof(cbGreeting));
		}
		m_Stage = STAGE_SOCKS5_METHOD;
		return true;
	}
	default:
		Reset();
		return false;
	}
}

void CProxyHandshake::TakeOutput(std::vector<BYTE>& Output)
{
	// Replaces whatever the caller's vector held. The bytes are copied rather than swapped out, so
	// the internal buffer can still be wiped.
	Output.assign(m_Output.begin(), m_Output.end());
	WipeBytes(m_Output);
}

HandshakeResult CProxyHandshake::Feed(const BYTE* pData, size_t nSize)
{
	// Once finished, the same result is repeated and the new bytes are not stored, not even in the
	// remainder.
	if (m_Stage == STAGE_DONE) return m_nErrorCode == 0 ? HANDSHAKE_GRANTED : HANDSHAKE_FAILED;
	if (m_Stage == STAGE_NONE) return Fail(WSAECONNABORTED);
	if (nSize > 0) m_Input.insert(m_Input.end(), pData, pData + nSize);
	return Step();
}

HandshakeResult CProxyHandshake::Fail(int nErrorCode)
{
	m_nErrorCode = nErrorCode;
	m_Stage = STAGE_DONE;
	WipeString(m_User);
	WipeString(m_Password);
	WipeBytes(m_Input);
	return HANDSHAKE_FAILED;
}

HandshakeResult CProxyHandshake::Grant(size_t nConsumed)
{
	m_nErrorCode = 0;
	m_Stage = STAGE_DONE;
	// Must run before m_Input is wiped. With 11 bytes received and 8 consumed, the last 3 become
	// the remainder.
	m_Remainder.assign(m_Input.begin() + nConsumed, m_Input.end());
	WipeString(m_User);
	WipeString(m_Password);
	WipeBytes(m_Input);
	return HANDSHAKE_GRANTED;
}

void CProxyHandshake::AppendSocks5Request()
{
	// Version 5, command 1 (connect), a reserved zero and address type 1 (IPv4); address and port
	// fill the remaining six bytes.
	BYTE cbRequest[10] = { 5, 1, 0, 1 };
	memcpy(cbRequest + 4, &m_dwAddress, 4);
	cbRequest[8] = BYTE(m_wPort >> 8);
	cbRequest[9] = BYTE(m_wPort & 0xFF);
	Append(cbRequest, sizeof(cbRequest));
}

// Goes as far as the input allows; one stage may follow another within the same input.
HandshakeResult CProxyHandshake::Step()
{
	for (;;)
	{
		// Read again on each pass, because a stage that continues has erased its bytes from
		// m_Input.
		const BYTE* pcb = m_Input.data();
		size_t nSize = m_Input.size();
		switch (m_Stage)
		{
		case STAGE_HTTP_ANSWER:
		{
			// A status line can be judged as soon as it starts: anything but "HTTP/" is wrong.
			size_t nCompare = nSize < 5 ? nSize : 5;
			if (memcmp(pcb, "HTTP/", nCompare) != 0) return Fail(WSAECONNABORTED);
			size_t nEnd = 0;
			// The search restarts at the first byte on each call, so a blank line split between
			// two pieces is still found.
			for (size_t i = 0; i + 3 < nSize; i++)
			{
				if (pcb[i] == '\r' && pcb[i + 1] == '\n' && pcb[i + 2] == '\r' && pcb[i + 3] == '\n')
				{
					nEnd = i + 4;
					break;
				}
			}
			if (nEnd == 0)
			{
				if (nSize >= HTTP_HEADER_LIMIT) return Fail(WSAECONNABORTED);
				return HANDSHAKE_PENDING;
			}
			// One large piece can bring the end of the header together with too many bytes before
			// it, which the check above does not see.
			if (nEnd > HTTP_HEADER_LIMIT) return Fail(WSAECONNABORTED);
			size_t nLine = 0;
			while (nLine < nEnd && pcb[nLine] != '\r' && pcb[nLine] != '\n') nLine++;
			int nStatus = HttpStatusCode(reinterpret_cast<const char*>(pcb), nLine);
			if (nStatus < 0) return Fail(WSAECONNABORTED);
			// Any 2xx status opens the tunnel, and what follows the blank line is already tunnel
			// data.
			if (nStatus >= 200 && nStatus <= 299) return Grant(nEnd);
			// 407 means the proxy wants authentication, so it is reported as denied access, apart
			// from other refusals.
			if (nStatus == 407) return Fail(WSAEACCES);
			return Fail(WSAECONNREFUSED);
		}
		case STAGE_SOCKS4_ANSWER:
		{
			if (nSize < 8) return HANDSHAKE_PENDING;
			if (pcb[0] != 0) return Fail(WSAECONNABORTED);
			switch (pcb[1])
			{
			case 90: return Grant(8);
			case 91: return Fail(WSAECONNREFUSED);
			case 92:
			case 93: return Fail(WSAEACCES);
			default: return Fail(WSAECONNABORTED);
			}
		}
		case STAGE_SOCKS5_METHOD:
		{
			if (nSize < 2) return HANDSHAKE_PENDING;
			if (pcb[0] != 5) return Fail(WSAECONNABORTED);
			// Copied before the erase, which shifts the bytes that pcb points to.
			BYTE cbMethod = pcb[1];
			m_Input.erase(m_Input.begin(), m_Input.begin() + 2);
			if (cbMethod == 0)
			{
				AppendSocks5Request();
				m_Stage = STAGE_SOCKS5_REPLY;
				continue;
			}
			// The proxy may only choose what was offered; 0xFF means it accepts none of it.
			if (cbMethod != 2 || !m_bLoginOffered) return Fail(WSAEACCES);
			std::vector<BYTE> Login;
			// User "ab" with password "xyz" becomes 1, 2, "ab", 3, "xyz". Each length fits its one
			// byte because AnsiText allows at most 255.
			Login.push_back(1);
			Login.push_back(BYTE(m_User.size()));
			Login.insert(Login.end(), m_User.begin(), m_User.end());
			Login.push_back(BYTE(m_Password.size()));
			Login.insert(Login.end(), m_Password.begin(), m_Password.end());
			Append(Login.data(), Login.size());
			WipeBytes(Login);
			m_Stage = STAGE_SOCKS5_LOGIN;
			continue;
		}
		case STAGE_SOCKS5_LOGIN:
		{
			if (nSize < 2) return HANDSHAKE_PENDING;
			if (pcb[1] != 0) return Fail(WSAEACCES);
			m_Input.erase(m_Input.begin(), m_Input.begin() + 2);
			AppendSocks5Request();
			m_Stage = STAGE_SOCKS5_REPLY;
			continue;
		}
		case STAGE_SOCKS5_REPLY:
		{
			// A refusal is judged from two bytes, without waiting for the rest of the reply.
			if (nSize < 2) return HANDSHAKE_PENDING;
			if (pcb[0] != 5) return Fail(WSAECONNABORTED);
			if (pcb[1] == 2) return Fail(WSAEACCES);
			if (pcb[1] != 0) return Fail(WSAECONNREFUSED);
			// The fifth byte is needed before the length can be worked out: for a host name it
			// holds the name's length.
			if (nSize < 5) return HANDSHAKE_PENDING;
			size_t nNeeded;
			switch (pcb[3])
			{
			case 1: nNeeded = 4 + 4 + 2; break;
			// Four fixed bytes, the length byte, the name and the port: a name of 11 bytes needs 4
			// + 1 + 11 + 2 = 18.
			case 3: nNeeded = 4 + 1 + size_t(pcb[4]) + 2; break;
			case 4: nNeeded = 4 + 16 + 2; break;
			default: return Fail(WSAECONNABORTED);
			}
			if (nSize < nNeeded) return HANDSHAKE_PENDING;
			// The bound address in the reply is only measured, not used; counting it wrongly would
			// shift the start of the tunnel data.
			return Grant(nNeeded);
		}
		default:
			return Fail(WSAECONNABORTED);
		}
	}
}

} // namespace tether
