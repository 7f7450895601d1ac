// The proxy handshakes of the download socket, on a blocking socket whose every send and
// receive is bounded in time. Short replies are read in a loop until they are complete.
#pragma once
#include <winsock2.h>
#include <ProxyServer.h>

namespace download {

// Connects the blocking socket to the address within the time limit and bounds every later
// send and receive by it.
bool ConnectWithTimeOut(SOCKET hSocket, DWORD dwAddress, WORD wPort, DWORD dwTimeOut);

// SOCKS 5 method choice and, when the proxy asks for it, user name and password.
bool NegotiateSocks5(SOCKET hSocket, const tagProxyServer& ProxyServer);

// The request to open the tunnel to the target and its answer.
bool RequestHttpTunnel(SOCKET hSocket, DWORD dwAddress, WORD wPort);
bool RequestSocks4(SOCKET hSocket, DWORD dwAddress, WORD wPort);
bool RequestSocks5(SOCKET hSocket, DWORD dwAddress, WORD wPort);

// Whether an HTTP proxy's answer grants the tunnel: a 2xx status in its first line.
bool IsTunnelGranted(const char* pszAnswer, int nSize);

// A dotted IPv4 address or the first address of the host lookup, in network order;
// INADDR_NONE when neither works or the lookup takes longer than a few seconds.
DWORD ResolveAddress(LPCWSTR pszHost);

} // namespace download
