// The other end of the channel tests: a program of the tests' own that loads Conduit.dll by
// name like the suite's programs do.
//   conduit_peer.exe /Transmittal:<window> /mode:<mode>
// Modes:
//   echo       sends hello, then echoes every packet back with the same kind, after its sink
//              has returned (the echo is queued on its own thread queue first)
//   raw        the limit for the benchmark: a bare message window that answers every
//              WM_COPYDATA with WM_COPYDATA back to the window named in wParam (SendMessage)
//   rawtimeout the same, answering with SendMessageTimeout as the channel sends
//   malformed  sends broken WM_COPYDATA messages, then a report of the answers
//   impostor   sends two well-formed packets naming its own window, exits with the number
//              that were taken
//   hang       sends hello, then stops answering inside the first packet it gets
// Every mode ends after PEER_LIFETIME_MS (or the milliseconds of "/lifetime:"), when the target
// window is gone, or on PEER_MAIN_QUIT.
#include <ComponentBase.h>
#include <IConduit.h>
#include "peer_protocol.h"
#include <deque>
#include <string>
#include <string.h>
#include <vector>
#include <wchar.h>

namespace {

const UINT WM_PEER_ECHO = WM_APP + 1;

struct tagPending
{
	bool bImmediate;
	WORD wMainCmdID;
	WORD wSubCmdID;
	std::vector<BYTE> data;
};

class CPeerSink : public IConduitSink
{
public:
	std::deque<tagPending> pending;
	bool bHang = false;
	bool bQuit = false;

	VOID Release() override {}
	VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer) override
	{
		QUERYINTERFACE(IConduitSink, Guid, dwQueryVer);
		QUERYINTERFACE_IUNKNOWNEX(IConduitSink, Guid, dwQueryVer);
		return NULL;
	}
	bool OnConduitData(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize, HWND hWndSend) override
	{
		if (wMainCmdID == PEER_MAIN_QUIT)
		{
			bQuit = true;
			PostQuitMessage(0);
			return true;
		}
		if (bHang)
		{
			// A peer that stops answering: it never returns in time.
			Sleep(PEER_LIFETIME_MS);
			ExitProcess(0);
		}
		// Inside the sender's call exactly when the packet was an immediate one.
		bool bInSend = InSendMessage() != FALSE;
		tagPending Item;
		Item.bImmediate = bInSend;
		Item.wMainCmdID = PEER_ECHO_MAIN(wMainCmdID, bInSend);
		Item.wSubCmdID = wSubCmdID;
		if (wDataSize > 0) Item.data.assign(static_cast<BYTE*>(pData), static_cast<BYTE*>(pData) + wDataSize);
		pending.push_back(Item);
		PostThreadMessage(GetCurrentThreadId(), WM_PEER_ECHO, 0, 0);
		return true;
	}
};

typedef VOID* (*CreateConduitFunction)(REFGUID, DWORD);

IConduit* LoadConduit()
{
	HMODULE hModule = LoadLibraryW(L"Conduit.dll");
	if (hModule == NULL) return NULL;
	CreateConduitFunction pCreate = reinterpret_cast<CreateConduitFunction>(GetProcAddress(hModule, "CreateConduit"));
	if (pCreate == NULL) return NULL;
	return static_cast<IConduit*>(pCreate(IID_IConduit, VER_IConduit));
}

LRESULT SendRaw(HWND hTarget, HWND hFrom, ULONG_PTR dwKind, const void* pData, DWORD cbData)
{
	COPYDATASTRUCT CopyData = { dwKind, cbData, const_cast<void*>(pData) };
	DWORD_PTR dwResult = 0;
	if (!SendMessageTimeoutW(hTarget, WM_COPYDATA, (WPARAM)hFrom, (LPARAM)&CopyData, SMTO_NORMAL, 5000, &dwResult))
		return -1;
	return LRESULT(dwResult);
}

std::vector<BYTE> Packet(WORD wVersion, WORD wSizeField, WORD wMain, WORD wSub, size_t nDataSize)
{
	std::vector<BYTE> packet(sizeof(tagIpcHead) + nDataSize, 0x5A);
	tagIpcHead Head = { wVersion, wSizeField, wMain, wSub };
	memcpy(packet.data(), &Head, sizeof(Head));
	return packet;
}

int RunMalformed(HWND hTarget)
{
	HWND hOwn = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
	std::vector<LRESULT> results;
	std::vector<BYTE> good = Packet(1, 16, 7, 7, 8);
	results.push_back(SendRaw(hTarget, hOwn, IPC_KIND_QUEUED, good.data(), 7));            // cbData 7
	std::vector<BYTE> v2 = Packet(2, 16, 7, 7, 8);
	results.push_back(SendRaw(hTarget, hOwn, IPC_KIND_QUEUED, v2.data(), 16));             // version 2
	std::vector<BYTE> mismatch = Packet(1, 20, 7, 7, 8);
	results.push_back(SendRaw(hTarget, hOwn, IPC_KIND_IMMEDIATE, mismatch.data(), 16));    // size field
	std::vector<BYTE> huge = Packet(1, 0xFFFF, 7, 7, 0xFFFF - 8);
	results.push_back(SendRaw(hTarget, hOwn, IPC_KIND_QUEUED, huge.data(), 0xFFFF));       // 65535 bytes
	std::vector<BYTE> over = Packet(1, 10241, 7, 7, 10233);
	results.push_back(SendRaw(hTarget, hOwn, IPC_KIND_IMMEDIATE, over.data(), 10241));     // one byte over
	results.push_back(SendRaw(hTarget, hOwn, IPC_KIND_QUEUED, NULL, 0));                   // no data at all

	// The report itself is a well-formed queued packet.
	std::vector<BYTE> report = Packet(1, WORD(8 + results.size() * sizeof(LRESULT)), PEER_MAIN_REPORT, 0,
		results.size() * sizeof(LRESULT));
	memcpy(report.data() + 8, results.data(), results.size() * sizeof(LRESULT));
	SendRaw(hTarget, hOwn, IPC_KIND_QUEUED, report.data(), DWORD(report.size()));
	DestroyWindow(hOwn);
	return 0;
}

int RunImpostor(HWND hTarget)
{
	HWND hOwn = CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
	std::vector<BYTE> packet = Packet(1, 12, 5, 5, 4);
	int nTaken = 0;
	if (SendRaw(hTarget, hOwn, IPC_KIND_QUEUED, packet.data(), 12) == TRUE) nTaken++;
	if (SendRaw(hTarget, hOwn, IPC_KIND_IMMEDIATE, packet.data(), 12) == TRUE) nTaken++;
	DestroyWindow(hOwn);
	return nTaken;
}

bool g_bRawTimeout = false;

LRESULT CALLBACK RawWindowProc(HWND hWnd, UINT uMessage, WPARAM wParam, LPARAM lParam)
{
	static std::vector<BYTE> s_Last;
	static HWND s_hReplyTo = NULL;
	if (uMessage == WM_COPYDATA)
	{
		const COPYDATASTRUCT* pCopyData = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
		s_Last.assign(static_cast<const BYTE*>(pCopyData->lpData), static_cast<const BYTE*>(pCopyData->lpData) + pCopyData->cbData);
		s_hReplyTo = reinterpret_cast<HWND>(wParam);
		if (pCopyData->dwData == PEER_MAIN_QUIT) PostQuitMessage(0);
		else PostMessageW(hWnd, WM_PEER_ECHO, 0, 0);
		return TRUE;
	}
	if (uMessage == WM_PEER_ECHO && s_hReplyTo != NULL)
	{
		COPYDATASTRUCT CopyData = { 0x77, DWORD(s_Last.size()), s_Last.data() };
		DWORD_PTR dwResult = 0;
		if (g_bRawTimeout)
			SendMessageTimeoutW(s_hReplyTo, WM_COPYDATA, (WPARAM)hWnd, (LPARAM)&CopyData, SMTO_NORMAL | SMTO_ABORTIFHUNG, 5000, &dwResult);
		else
			SendMessageW(s_hReplyTo, WM_COPYDATA, (WPARAM)hWnd, (LPARAM)&CopyData);
		return 0;
	}
	return DefWindowProcW(hWnd, uMessage, wParam, lParam);
}

DWORD g_dwLifetime = PEER_LIFETIME_MS;

int RunRaw(HWND hTarget)
{
	WNDCLASSW WndClass = {};
	WndClass.lpfnWndProc = RawWindowProc;
	WndClass.hInstance = GetModuleHandleW(NULL);
	WndClass.lpszClassName = L"ConduitPeerRaw";
	RegisterClassW(&WndClass);
	HWND hWnd = CreateWindowW(L"ConduitPeerRaw", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
	// Hello: the bench learns the raw window from wParam.
	COPYDATASTRUCT Hello = { PEER_MAIN_HELLO, 0, NULL };
	SendMessageW(hTarget, WM_COPYDATA, (WPARAM)hWnd, (LPARAM)&Hello);
	SetTimer(NULL, 0, g_dwLifetime, NULL);
	MSG msg;
	while (GetMessageW(&msg, NULL, 0, 0) > 0)
	{
		if (msg.hwnd == NULL && msg.message == WM_TIMER) break;
		DispatchMessageW(&msg);
	}
	return 0;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
	LPCWSTR pszCommandLine = GetCommandLineW();
	const WCHAR* pszTarget = wcsstr(pszCommandLine, L"/Transmittal:");
	const WCHAR* pszMode = wcsstr(pszCommandLine, L"/mode:");
	if (pszTarget == NULL || pszMode == NULL) return 100;
	HWND hTarget = reinterpret_cast<HWND>(static_cast<INT_PTR>(_wtoi64(pszTarget + 13)));
	std::wstring mode(pszMode + 6);
	mode = mode.substr(0, mode.find(L' '));
	if (!IsWindow(hTarget)) return 101;
	const WCHAR* pszLifetime = wcsstr(pszCommandLine, L"/lifetime:");
	if (pszLifetime != NULL) g_dwLifetime = DWORD(_wtoi(pszLifetime + 10));

	if (mode == L"malformed") return RunMalformed(hTarget);
	if (mode == L"impostor") return RunImpostor(hTarget);
	if (mode == L"raw") return RunRaw(hTarget);
	if (mode == L"rawtimeout")
	{
		g_bRawTimeout = true;
		return RunRaw(hTarget);
	}

	IConduit* pConduit = LoadConduit();
	if (pConduit == NULL) return 102;
	CPeerSink Sink;
	Sink.bHang = mode == L"hang";
	if (!pConduit->SetConduitSink(&Sink) || !pConduit->InitializeLink()) return 103;
	// Only the window that started this peer may talk to it.
	pConduit->SetPeerWindow(hTarget);
	pConduit->SendData(hTarget, PEER_MAIN_HELLO, 0);

	SetTimer(NULL, 0, g_dwLifetime, NULL);
	MSG msg;
	while (!Sink.bQuit && GetMessageW(&msg, NULL, 0, 0) > 0)
	{
		if (msg.hwnd == NULL && msg.message == WM_TIMER) break;
		if (msg.hwnd == NULL && msg.message == WM_PEER_ECHO)
		{
			bool bTargetGone = false;
			while (!Sink.pending.empty() && !bTargetGone)
			{
				tagPending Item = Sink.pending.front();
				Sink.pending.pop_front();
				WORD wSize = WORD(Item.data.size());
				VOID* pData = wSize > 0 ? Item.data.data() : NULL;
				bool bSent = Item.bImmediate ? pConduit->SendCommand(hTarget, Item.wMainCmdID, Item.wSubCmdID, pData, wSize)
					: pConduit->SendData(hTarget, Item.wMainCmdID, Item.wSubCmdID, pData, wSize);
				// Asked only when a send failed: the question costs as much as a send.
				bTargetGone = !bSent && !IsWindow(hTarget);
			}
			if (bTargetGone) break;
			continue;
		}
		TranslateMessage(&msg);
		DispatchMessageW(&msg);
	}
	pConduit->UnInitializeLink();
	pConduit->Release();
	return 0;
}
