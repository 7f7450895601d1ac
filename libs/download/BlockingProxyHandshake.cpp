// HTTP CONNECT, SOCKS 4 and SOCKS 5 (RFC 1928, user name and password RFC 1929).
#include "BlockingProxyHandshake.h"
#include <FieldText.h>
#include <HostLookup.h>
#include <stdio.h>
#include <string.h>

namespace download {

namespace {

// Connects a socket within a time limit and asks an HTTP, SOCKS 4 or SOCKS 5 proxy to open a
// connection to an IPv4 address. ConnectWithTimeOut comes first: it leaves the socket blocking but
// with send and receive limits, which keep the later exchanges from waiting forever on a silent
// proxy. With SOCKS 5, NegotiateSocks5 has to succeed before RequestSocks5. Addresses are passed
// in network byte order and ports in host order. A false result leaves the socket open, so closing
// it is up to the caller.
bool SendAll(SOCKET hSocket, const BYTE* pData, int nSize)
{
	while (nSize > 0)
	{
		int nSent = send(hSocket, reinterpret_cast<const char*>(pData), nSize, 0);
		if (nSent <= 0) return false;
		pData += nSent;
		nSize -= nSent;
	}
	return true;
}

// Exactly nSize bytes; false when the proxy closes, fails or stays silent too long.
bool ReceiveAll(SOCKET hSocket, BYTE* pBuffer, int nSize)
{
	while (nSize > 0)
	{
		// recv may return only part of the data. Asking for no more than the rest keeps bytes that
		// follow the answer in the socket for the next reader.
		int nRead = recv(hSocket, reinterpret_cast<char*>(pBuffer), nSize, 0);
		if (nRead <= 0) return false;
		pBuffer += nRead;
		nSize -= nRead;
	}
	return true;
}

// The text in the thread's ANSI code page, at most 255 bytes (the SOCKS 5 field limit).
int AnsiField(LPCWSTR pszText, char szField[256])
{
	szField[0] = 0;
	if (pszText == NULL || pszText[0] == 0) return 0;
	// The length -1 includes the terminator in the count, so "abc" gives 4 and the function
	// returns 3. Text that does not fit makes the call return 0, which becomes -1 here, to tell a
	// failure from empty text.
	int nBytes = WideCharToMultiByte(CP_ACP, 0, pszText, -1, szField, 256, NULL, NULL);
	if (nBytes <= 0) return -1;
	return nBytes - 1;
}

} // namespace

DWORD ResolveAddress(LPCWSTR pszHost)
{
	char szHost[256];
	// Both empty text and text that cannot be converted end here.
	if (AnsiField(pszHost, szHost) <= 0) return INADDR_NONE;
	DWORD dwAddress = inet_addr(szHost);
	// A dotted address needs no lookup.
	if (dwAddress != INADDR_NONE) return dwAddress;
	// The lookup runs on the caller's UI thread: a name server that does not answer must not
	// freeze it for long, so the wait is bounded.
	return hostlookup::LookUpHostWithin(szHost);
}

// The socket is made non-blocking only for the connect, so that select can limit the wait.
bool ConnectWithTimeOut(SOCKET hSocket, DWORD dwAddress, WORD wPort, DWORD dwTimeOut)
{
	u_long ulNonBlocking = 1;
	if (ioctlsocket(hSocket, FIONBIO, &ulNonBlocking) != 0) return false;

	sockaddr_in Address;
	memset(&Address, 0, sizeof(Address));
	Address.sin_family = AF_INET;
	Address.sin_addr.s_addr = dwAddress;
	Address.sin_port = htons(wPort);
	if (connect(hSocket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) == SOCKET_ERROR)
	{
		if (WSAGetLastError() != WSAEWOULDBLOCK) return false;
		fd_set WriteSet, ErrorSet;
		FD_ZERO(&WriteSet);
		FD_ZERO(&ErrorSet);
		FD_SET(hSocket, &WriteSet);
		// Winsock reports a failed connect in the error set. Without it, a refused connection
		// would look like silence until the time-out.
		FD_SET(hSocket, &ErrorSet);
		// Split into seconds and microseconds: 2500 ms becomes 2 and 500000.
		timeval Wait = { LONG(dwTimeOut / 1000), LONG((dwTimeOut % 1000) * 1000) };
		if (select(0, NULL, &WriteSet, &ErrorSet, &Wait) <= 0) return false;
		if (FD_ISSET(hSocket, &ErrorSet)) return false;
		int nError = 0, nLength = sizeof(nError);
		getsockopt(hSocket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&nError), &nLength);
		if (nError != 0) return false;
	}

	ulNonBlocking = 0;
	if (ioctlsocket(hSocket, FIONBIO, &ulNonBlocking) != 0) return false;
	DWORD dwLimit = dwTimeOut;
	// On Windows these two options take a DWORD in milliseconds, not a timeval.
	setsockopt(hSocket, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwLimit), sizeof(dwLimit));
	setsockopt(hSocket, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&dwLimit), sizeof(dwLimit));
	return true;
}

bool NegotiateSocks5(SOCKET hSocket, const tagProxyServer& ProxyServer)
{
	WCHAR szUserName[32], szPassword[32];
	CopyFieldText(szUserName, ProxyServer.szUserName);
	CopyFieldText(szPassword, ProxyServer.szPassword);
	bool bUser = szUserName[0] != 0;

	// Version 5, one method on offer: 2 (user name and password) when there is a user name,
	// otherwise 0 (no logon).
	BYTE cbGreeting[3] = { 5, 1, BYTE(bUser ? 2 : 0) };
	if (!SendAll(hSocket, cbGreeting, sizeof(cbGreeting))) return false;
	BYTE cbChoice[2];
	if (!ReceiveAll(hSocket, cbChoice, sizeof(cbChoice))) return false;
	if (cbChoice[0] != 5) return false;
	if (cbChoice[1] == 0) return true;
	// The proxy may only pick the method that was offered.
	if (cbChoice[1] != 2 || !bUser) return false;

	char szUser[256], szPass[256];
	int nUser = AnsiField(szUserName, szUser);
	int nPass = AnsiField(szPassword, szPass);
	// An empty password is allowed and is sent with length 0.
	if (nUser <= 0 || nPass < 0) return false;

	// One version byte and two length bytes, plus at most 255 bytes for each text.
	BYTE cbLogon[3 + 255 + 255];
	int nSize = 0;
	cbLogon[nSize++] = 1;
	cbLogon[nSize++] = BYTE(nUser);
	memcpy(cbLogon + nSize, szUser, nUser);
	nSize += nUser;
	cbLogon[nSize++] = BYTE(nPass);
	memcpy(cbLogon + nSize, szPass, nPass);
	nSize += nPass;
	bool bSent = SendAll(hSocket, cbLogon, nSize);
	// Wiped before the result of the send is looked at, so that a failed send clears the password
	// too.
	SecureZeroMemory(cbLogon, sizeof(cbLogon));
	SecureZeroMemory(szPass, sizeof(szPass));
	if (!bSent) return false;

	BYTE cbAnswer[2];
	if (!ReceiveAll(hSocket, cbAnswer, sizeof(cbAnswer))) return false;
	return cbAnswer[0] == 1 && cbAnswer[1] == 0;
}

bool IsTunnelGranted(const char* pszAnswer, int nSize)
{
	// "HTTP/x.y NNN ..." with NNN from 200 to 299.
	int nLineEnd = 0;
	while (nLineEnd < nSize && pszAnswer[nLineEnd] != '\r' && pszAnswer[nLineEnd] != '\n') nLineEnd++;
	// The shortest line that can pass is "HTTP/1.0 200" with 12 characters.
	if (nLineEnd < 12 || strncmp(pszAnswer, "HTTP/", 5) != 0) return false;
	int nBlank = 5;
	while (nBlank < nLineEnd && pszAnswer[nBlank] != ' ') nBlank++;
	// The blank and three digits must lie within the line; this also covers a line without a
	// blank.
	if (nBlank + 4 > nLineEnd) return false;
	const char* pszCode = pszAnswer + nBlank + 1;
	if (pszCode[0] != '2' || pszCode[1] < '0' || pszCode[1] > '9' || pszCode[2] < '0' || pszCode[2] > '9')
		return false;
	// The code must end with the line or a blank, so "2000" is not taken for 200.
	return nBlank + 4 == nLineEnd || pszCode[3] == ' ';
}

bool RequestHttpTunnel(SOCKET hSocket, DWORD dwAddress, WORD wPort)
{
	const BYTE* pcbAddress = reinterpret_cast<const BYTE*>(&dwAddress);
	// The longest address and port give a request of 70 characters, so it fits with its
	// terminator.
	char szRequest[128];
	int nLength = _snprintf(szRequest, sizeof(szRequest),
		"CONNECT %d.%d.%d.%d:%d HTTP/1.0\r\nUser-Agent: QXPlatform/0.1\r\n\r\n",
		pcbAddress[0], pcbAddress[1], pcbAddress[2], pcbAddress[3], wPort);
	if (nLength <= 0 || !SendAll(hSocket, reinterpret_cast<BYTE*>(szRequest), nLength)) return false;

	// The answer's header, at most 511 bytes, read until its blank line.
	char szAnswer[512];
	int nRead = 0;
	for (;;)
	{
		// One byte is held back for the terminator that strstr needs.
		int n = recv(hSocket, szAnswer + nRead, int(sizeof(szAnswer)) - 1 - nRead, 0);
		if (n <= 0) return false;
		nRead += n;
		szAnswer[nRead] = 0;
		if (strstr(szAnswer, "\r\n\r\n") != NULL) break;
		// A full buffer without the blank line counts as a refusal.
		if (nRead >= int(sizeof(szAnswer)) - 1) return false;
	}
	return IsTunnelGranted(szAnswer, nRead);
}

bool RequestSocks4(SOCKET hSocket, DWORD dwAddress, WORD wPort)
{
	// The port goes out high byte first: 8080 becomes 31, 144.
	BYTE cbRequest[9] = { 4, 1, BYTE(wPort >> 8), BYTE(wPort & 0xFF) };
	memcpy(cbRequest + 4, &dwAddress, 4);
	// The user id is empty, so only its terminating zero is sent.
	cbRequest[8] = 0;
	if (!SendAll(hSocket, cbRequest, sizeof(cbRequest))) return false;
	BYTE cbAnswer[8];
	if (!ReceiveAll(hSocket, cbAnswer, sizeof(cbAnswer))) return false;
	// 90 is the SOCKS 4 code for a granted request.
	return cbAnswer[0] == 0 && cbAnswer[1] == 90;
}

bool RequestSocks5(SOCKET hSocket, DWORD dwAddress, WORD wPort)
{
	// Version 5, connect, a reserved zero and address type 1 for IPv4.
	BYTE cbRequest[10] = { 5, 1, 0, 1 };
	memcpy(cbRequest + 4, &dwAddress, 4);
	cbRequest[8] = BYTE(wPort >> 8);
	cbRequest[9] = BYTE(wPort & 0xFF);
	if (!SendAll(hSocket, cbRequest, sizeof(cbRequest))) return false;

	BYTE cbAnswer[4];
	if (!ReceiveAll(hSocket, cbAnswer, sizeof(cbAnswer))) return false;
	if (cbAnswer[0] != 5 || cbAnswer[1] != 0) return false;

	// The bound address and port, as long as the address type says.
	BYTE cbBound[256 + 2];
	// The value itself is not used, but it must be read off the socket, or its bytes would be
	// taken for the first data of the tunnel. IPv4 takes 4 + 2 bytes and IPv6 16 + 2; a name has a
	// length byte first and takes at most 255 + 2, which fits the buffer.
	switch (cbAnswer[3])
	{
	case 1:
		return ReceiveAll(hSocket, cbBound, 6);
	case 3:
	{
		BYTE cbLength = 0;
		if (!ReceiveAll(hSocket, &cbLength, 1)) return false;
		return ReceiveAll(hSocket, cbBound, cbLength + 2);
	}
	case 4:
		return ReceiveAll(hSocket, cbBound, 18);
	default:
		return false;
	}
}

} // namespace download
