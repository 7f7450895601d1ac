// The proxy handshakes of the socket (HTTP CONNECT, SOCKS 4, SOCKS 5 with user name and
// password) as a state machine without any socket of its own: the socket sends what Output
// gives and feeds in what the proxy answers, in pieces of any size, until the tunnel is
// granted or refused. docs/wire.md, section 6, gives the bytes and the error codes.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

namespace tether {

enum HandshakeResult
{
	HANDSHAKE_PENDING,    // more of the proxy's answer is needed
	HANDSHAKE_GRANTED,    // the tunnel is open; Remainder holds bytes that already belong to it
	HANDSHAKE_FAILED,     // GetErrorCode tells why
};

class CProxyHandshake
{
public:
	CProxyHandshake();
	~CProxyHandshake();

	// Starts the handshake for the proxy type (PROXY_HTTP, PROXY_SOCKS4, PROXY_SOCKS5) towards
	// the target (IPv4 address in network order, port). The names may be NULL or empty.
	// False for an unknown type or a name that cannot be sent.
	bool Begin(BYTE cbProxyType, LPCWSTR pszUserName, LPCWSTR pszPassword, DWORD dwAddress, WORD wPort);

	// The bytes to send now; the caller takes them (the buffer is emptied and wiped).
	void TakeOutput(std::vector<BYTE>& Output);

	// Takes the next bytes of the proxy's answer.
	HandshakeResult Feed(const BYTE* pData, size_t nSize);

	int GetErrorCode() const { return m_nErrorCode; }
	const std::vector<BYTE>& GetRemainder() const { return m_Remainder; }

	// Forgets the state and wipes the credentials and buffers.
	void Reset();

private:
	enum Stage
	{
		STAGE_NONE,
		STAGE_HTTP_ANSWER,
		STAGE_SOCKS4_ANSWER,
		STAGE_SOCKS5_METHOD,
		STAGE_SOCKS5_LOGIN,
		STAGE_SOCKS5_REPLY,
		STAGE_DONE,
	};

	HandshakeResult Step();
	HandshakeResult Fail(int nErrorCode);
	HandshakeResult Grant(size_t nConsumed);
	void Append(const void* pData, size_t nSize);
	void AppendSocks5Request();

	Stage m_Stage;
	int m_nErrorCode;
	bool m_bLoginOffered;
	DWORD m_dwAddress;
	WORD m_wPort;
	std::string m_User;
	std::string m_Password;
	std::vector<BYTE> m_Output;
	std::vector<BYTE> m_Input;
	std::vector<BYTE> m_Remainder;
};

// Base64 (RFC 4648) of the bytes, for the HTTP Basic credentials.
std::string EncodeBase64(const std::string& Text);

// Whether an HTTP status line grants a tunnel: the status code of "HTTP/x.y NNN ...", or -1
// when the line is not an HTTP status line.
int HttpStatusCode(const char* pszLine, size_t nLength);

} // namespace tether
