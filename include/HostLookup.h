// Host-name lookups with a bound on the wait, for code that resolves a server name on the UI
// thread: the lookup runs on a thread of its own and the caller waits at most the given time
// for its answer. A lookup that takes longer counts as failed; its thread ends by itself later
// and frees what it shares with the caller. The module that includes this links ws2_32.
#pragma once
#include <winsock2.h>
#include <ws2tcpip.h>
#include <string.h>
#include "FieldText.h"

namespace hostlookup {

// How long a caller on the UI thread waits for one lookup.
const DWORD DEFAULT_WAIT = 3000;

namespace detail {

// Shared by the waiting caller and the lookup thread; the last of the two frees it.
struct LookupState
{
	volatile LONG lReferences;
	char szHostName[256];
	DWORD dwAddress;
};

inline void ReleaseState(LookupState* pState)
{
	if (InterlockedDecrement(&pState->lReferences) == 0) delete pState;
}

inline DWORD WINAPI LookupThread(LPVOID pParameter)
{
	LookupState* pState = static_cast<LookupState*>(pParameter);
	DWORD dwAddress = INADDR_NONE;
	WSADATA Data;
	if (WSAStartup(MAKEWORD(2, 2), &Data) == 0)
	{
		addrinfo Hints;
		memset(&Hints, 0, sizeof(Hints));
		Hints.ai_family = AF_INET;
		Hints.ai_socktype = SOCK_STREAM;
		addrinfo* pResult = NULL;
		if (getaddrinfo(pState->szHostName, NULL, &Hints, &pResult) == 0)
		{
			for (addrinfo* p = pResult; p != NULL; p = p->ai_next)
			{
				if (p->ai_family == AF_INET && p->ai_addrlen >= sizeof(sockaddr_in))
				{
					dwAddress = reinterpret_cast<sockaddr_in*>(p->ai_addr)->sin_addr.s_addr;
					break;
				}
			}
			freeaddrinfo(pResult);
		}
		WSACleanup();
	}
	pState->dwAddress = dwAddress;
	ReleaseState(pState);
	return 0;
}

} // namespace detail

// The first IPv4 address (network order) of the ANSI host name, or INADDR_NONE when the name
// cannot be looked up within dwWait milliseconds.
inline DWORD LookUpHostWithin(const char* pszHostName, DWORD dwWait = DEFAULT_WAIT)
{
	if (pszHostName == NULL || pszHostName[0] == 0) return INADDR_NONE;
	detail::LookupState* pState = new detail::LookupState;
	pState->lReferences = 2;
	pState->dwAddress = INADDR_NONE;
	CopyFieldText(pState->szHostName, pszHostName);

	HANDLE hThread = CreateThread(NULL, 0, detail::LookupThread, pState, 0, NULL);
	if (hThread == NULL)
	{
		delete pState;
		return INADDR_NONE;
	}
	DWORD dwAddress = INADDR_NONE;
	if (WaitForSingleObject(hThread, dwWait) == WAIT_OBJECT_0) dwAddress = pState->dwAddress;
	CloseHandle(hThread);
	detail::ReleaseState(pState);
	return dwAddress;
}

} // namespace hostlookup
