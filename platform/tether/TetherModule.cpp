// Entry point of Tether.dll and its creation function.
#include "TCPSocketObject.h"

namespace {

HINSTANCE g_hModule = NULL;
volatile LONG g_lPinned = 0;

// The library stays loaded once a socket was made: a socket released inside one of its own
// events is deleted after the event returns, and a lookup thread may still be running, so the
// caller's FreeLibrary right after Release must not unmap this code.
void PinModule()
{
	if (InterlockedExchange(&g_lPinned, 1) != 0) return;
	HMODULE hModule = NULL;
	GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
		reinterpret_cast<LPCWSTR>(&PinModule), &hModule);
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID lpReserved)
{
	if (dwReason == DLL_PROCESS_ATTACH)
	{
		g_hModule = hInstance;
		DisableThreadLibraryCalls(hInstance);
	}
	return TRUE;
}

extern "C" TETHER_API VOID* CreateTCPSocket(REFGUID Guid, DWORD dwInterfaceVer)
{
	try
	{
		if (!tether::CTCPSocket::RegisterWindowClass(g_hModule)) return NULL;
		tether::CTCPSocket* pSocket = new tether::CTCPSocket;
		if (!pSocket->Initialize())
		{
			pSocket->Release();
			return NULL;
		}
		VOID* pInterface = pSocket->QueryInterface(Guid, dwInterfaceVer);
		if (pInterface == NULL)
		{
			pSocket->Release();
			return NULL;
		}
		PinModule();
		return pInterface;
	}
	catch (...)
	{
		return NULL;
	}
}
