// The proxy a connection goes through: kept by the lobby options behind a BYTE proxy type and
// handed to the socket component and to the download socket.
#pragma once
#include <windows.h>

// Proxy types.
#define PROXY_NONE      0
#define PROXY_HTTP      1    // HTTP CONNECT
#define PROXY_SOCKS4    2
#define PROXY_SOCKS5    3    // with optional user name and password

#pragma pack(push, 1)

struct tagProxyServer
{
	WORD wProxyPort;
	WCHAR szUserName[32];
	WCHAR szPassword[32];
	WCHAR szProxyServer[32];    // host name or address
};
static_assert(sizeof(tagProxyServer) == 194, "tagProxyServer is 194 bytes");

#pragma pack(pop)
