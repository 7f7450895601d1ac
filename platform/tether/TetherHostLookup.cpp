/*
 * Resolves a host name to one IPv4 address with getaddrinfo, either on the calling thread or on a
 * short-lived one that posts the answer to a window. StartHostLookup copies its arguments into a
 * heap request, which belongs to the thread once that has started. LookUpHost needs Winsock
 * started beforehand; the thread sees to that itself.
 */
#include <winsock2.h>
#include <ws2tcpip.h>
#include "TetherHostLookup.h"
#include <FieldText.h>
#include <string.h>

namespace tether {

namespace {

struct LookupRequest
{
	HWND hWnd;
	UINT uMsg;
	WPARAM wTag;
	char szHostName[256];
};

DWORD WINAPI LookupThread(LPVOID pParameter)
{
	LookupRequest* pRequest = static_cast<LookupRequest*>(pParameter);
	// The thread holds Winsock for itself: its socket object may be gone before it ends.
	WSADATA Data;
	bool bStarted = WSAStartup(MAKEWORD(2, 2), &Data) == 0;
	DWORD dwAddress = bStarted ? LookUpHost(pRequest->szHostName) : INADDR_NONE;
	if (bStarted) WSACleanup();
	// The DWORD is widened without sign, so in a 64-bit build INADDR_NONE arrives as 0xFFFFFFFF,
	// not as -1; receivers must compare it as a DWORD.
	PostMessageW(pRequest->hWnd, pRequest->uMsg, pRequest->wTag, LPARAM(dwAddress));
	delete pRequest;
	return 0;
}

} // namespace

DWORD LookUpHost(const char* pszHostName)
{
	if (pszHostName == NULL || pszHostName[0] == 0) return INADDR_NONE;
	addrinfo Hints;
	memset(&Hints, 0, sizeof(Hints));
	Hints.ai_family = AF_INET;
	Hints.ai_socktype = SOCK_STREAM;
	addrinfo* pResult = NULL;
	if (getaddrinfo(pszHostName, NULL, &Hints, &pResult) != 0 || pResult == NULL) return INADDR_NONE;
	DWORD dwAddress = INADDR_NONE;
	for (addrinfo* p = pResult; p != NULL; p = p->ai_next)
	{
		if (p->ai_family == AF_INET && p->ai_addrlen >= sizeof(sockaddr_in))
		{
			dwAddress = reinterpret_cast<sockaddr_in*>(p->ai_addr)->sin_addr.s_addr;
			break;
		}
	}
	freeaddrinfo(pResult);
	return dwAddress;
}

bool StartHostLookup(HWND hWnd, UINT uMsg, WPARAM wTag, const char* pszHostName)
{
	LookupRequest* pRequest = new LookupRequest;
	pRequest->hWnd = hWnd;
	pRequest->uMsg = uMsg;
	pRequest->wTag = wTag;
	CopyFieldText(pRequest->szHostName, pszHostName);
	HANDLE hThread = CreateThread(NULL, 0, LookupThread, pRequest, 0, NULL);
	if (hThread == NULL)
	{
		// No thread took the request over, so it is still owned here.
		delete pRequest;
		return false;
	}
	CloseHandle(hThread);
	return true;
}

} // namespace tether
