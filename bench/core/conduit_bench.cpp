// Channel round trips between two processes: the channel's immediate and queued packets at
// 16 B, 1 KiB and the largest packet, beside bare WM_COPYDATA ping-pongs between the same
// two kinds of process (the limit under this system): one whose both sides send with
// SendMessage, and one whose both sides send with SendMessageTimeout as the channel does
// (SMTO_NORMAL | SMTO_ABORTIFHUNG, the channel's bound). Each ratio is the channel's rate over
// the raw rate at the same size.
//   conduit_bench.exe <folder of conduit_peer.exe> [round trips]
#include <ComponentBase.h>
#include <IConduit.h>
#include <peer_protocol.h>
#include <algorithm>
#include <stdio.h>
#include <string>
#include <vector>

namespace {

// Runs the bare ping-pongs first, because their rates are the divisors for the channel's ratios.
// wmain starts a peer process, pumps messages until its hello delivers a window handle, then times
// each round trip from the send until the answer has been counted. Answers arrive through
// callbacks on this same thread: RawProc counts them in g_RawAnswers, CEchoSink in echoes.
// PumpUntil therefore both waits and lets those callbacks run.
typedef VOID* (*CreateConduitFunction)(REFGUID, DWORD);

// The channel's bound on one send, in milliseconds.
const UINT CConduitTimeout = 5000;

LARGE_INTEGER g_Frequency;

// Needs g_Frequency, which wmain fills before the first timing.
double NowMs()
{
	LARGE_INTEGER now;
	QueryPerformanceCounter(&now);
	return now.QuadPart * 1000.0 / g_Frequency.QuadPart;
}

class CEchoSink : public IConduitSink
{
public:
	HWND hPeer = NULL;
	int echoes = 0;
	// Empty because the sink is a local of wmain and must not be freed through the interface.
	VOID Release() override {}
	VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer) override
	{
		QUERYINTERFACE(IConduitSink, Guid, dwQueryVer);
		QUERYINTERFACE_IUNKNOWNEX(IConduitSink, Guid, dwQueryVer);
		return NULL;
	}
	// The hello supplies the window to send to. Other packets count only with PEER_ECHO_BIT set,
	// so unrelated traffic cannot complete a round trip.
	bool OnConduitData(WORD wMainCmdID, WORD, VOID*, WORD, HWND hWndSend) override
	{
		if (wMainCmdID == PEER_MAIN_HELLO) hPeer = hWndSend;
		else if (wMainCmdID & PEER_ECHO_BIT) echoes++;
		return true;
	}
};

// The counter is a reference because it changes inside this loop, when a window procedure runs
// during PeekMessageW or DispatchMessageW. If the target is already reached, it returns true
// without pumping.
bool PumpUntil(const int& counter, int target, DWORD dwTimeOut = 20000)
{
	DWORD dwStart = GetTickCount();
	while (counter < target)
	{
		MSG msg;
		if (PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE))
		{
			DispatchMessageW(&msg);
			continue;
		}
		// Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
		// gives 32 ms.
		if (GetTickCount() - dwStart > dwTimeOut) return false;
		// Sleeps until a message arrives, at most 1 ms, so the loop neither spins nor misses its
		// deadline by much.
		MsgWaitForMultipleObjects(0, NULL, FALSE, 1, QS_ALLINPUT);
	}
	return true;
}

PROCESS_INFORMATION StartPeer(const std::wstring& folder, HWND hTarget, LPCWSTR pszMode)
{
	std::wstring program = folder + L"\\conduit_peer.exe";
	WCHAR szCommandLine[700];
	_snwprintf(szCommandLine, 700, L"\"%s\" /Transmittal:%I64d /mode:%s /lifetime:600000", program.c_str(), (INT64)(INT_PTR)hTarget, pszMode);
	// _snwprintf writes no terminator when the text fills the buffer.
	szCommandLine[699] = 0;
	STARTUPINFOW StartupInfo = { sizeof(StartupInfo) };
	PROCESS_INFORMATION Process = {};
	// The result is not checked here; a peer that did not start shows up as a missing hello in
	// wmain. The command line is a local array because CreateProcessW may write to it.
	CreateProcessW(program.c_str(), szCommandLine, NULL, NULL, FALSE, 0, NULL, NULL, &StartupInfo, &Process);
	return Process;
}

void EndPeer(PROCESS_INFORMATION& Process)
{
	// Callers ask the peer to quit first; one still running after 3 seconds is ended by force.
	if (WaitForSingleObject(Process.hProcess, 3000) == WAIT_TIMEOUT) TerminateProcess(Process.hProcess, 1);
	CloseHandle(Process.hThread);
	CloseHandle(Process.hProcess);
}

struct Figures
{
	double perSecond;
	double medianMs;
	double p99Ms;
};

// Sorts the caller's vector in place and needs at least one time. With 2000 times the median is
// entry 1000 and the p99 entry 1980. The rate comes from totalMs, so it includes the loop's own
// overhead.
Figures Summarise(std::vector<double>& times, double totalMs)
{
	std::sort(times.begin(), times.end());
	Figures f;
	f.perSecond = times.size() * 1000.0 / totalMs;
	f.medianMs = times[times.size() / 2];
	f.p99Ms = times[std::min(times.size() - 1, times.size() * 99 / 100)];
	return f;
}

// The bare ping-pong: a message window that counts the answers of the raw peer.
int g_RawAnswers = 0;
HWND g_hRawPeer = NULL;

LRESULT CALLBACK RawProc(HWND hWnd, UINT uMessage, WPARAM wParam, LPARAM lParam)
{
	if (uMessage == WM_COPYDATA)
	{
		const COPYDATASTRUCT* pCopyData = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
		if (pCopyData->dwData == PEER_MAIN_HELLO) g_hRawPeer = reinterpret_cast<HWND>(wParam);
		else g_RawAnswers++;
		return TRUE;
	}
	return DefWindowProcW(hWnd, uMessage, wParam, lParam);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
	if (argc < 2)
	{
		fprintf(stderr, "usage: conduit_bench.exe <folder of conduit_peer.exe> [round trips]\n");
		return 2;
	}
	std::wstring folder = argv[1];
	int rounds = argc > 2 ? _wtoi(argv[2]) : 2000;
	QueryPerformanceFrequency(&g_Frequency);
	const WORD sizes[] = { 16, 1024, IPC_MAX_DATA };

	// The limits first.
	WNDCLASSW WndClass = {};
	WndClass.lpfnWndProc = RawProc;
	WndClass.hInstance = GetModuleHandleW(NULL);
	WndClass.lpszClassName = L"ConduitBenchRaw";
	RegisterClassW(&WndClass);
	// Never changes: PumpUntil(hello, 1, 20) simply pumps for about 20 ms, after which the handle
	// is tested again.
	int hello = 0;
	DWORD dwStart = 0;
	// First index is the send mode (0 SendMessage, 1 SendMessageTimeout), second the position in
	// sizes.
	Figures raw[2][3];
	for (int timeout = 0; timeout < 2; timeout++)
	{
		HWND hRaw = CreateWindowW(L"ConduitBenchRaw", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, NULL, NULL);
		// Cleared so that the second pass waits for its own peer instead of using the first one's
		// window.
		g_hRawPeer = NULL;
		PROCESS_INFORMATION RawPeer = StartPeer(folder, hRaw, timeout ? L"rawtimeout" : L"raw");
		dwStart = GetTickCount();
		while (g_hRawPeer == NULL && GetTickCount() - dwStart < 20000) PumpUntil(hello, 1, 20);
		if (g_hRawPeer == NULL)
		{
			fprintf(stderr, "conduit: the raw peer did not answer\n");
			return 1;
		}
		for (int s = 0; s < 3; s++)
		{
			std::vector<BYTE> packet(sizes[s] + 8, 0x42);
			std::vector<double> times;
			double begin = NowMs();
			for (int i = 0; i < rounds; i++)
			{
				double t = NowMs();
				// Taken before the send: a thread waiting in SendMessage still handles messages
				// sent to it, so the answer may be counted before the call returns. Read
				// afterwards, the target would be one too high and the wait would time out.
				int target = g_RawAnswers + 1;
				COPYDATASTRUCT CopyData = { 7, DWORD(packet.size()), packet.data() };
				DWORD_PTR dwResult = 0;
				if (timeout)
					SendMessageTimeoutW(g_hRawPeer, WM_COPYDATA, (WPARAM)hRaw, (LPARAM)&CopyData,
						SMTO_NORMAL | SMTO_ABORTIFHUNG, CConduitTimeout, &dwResult);
				else
					SendMessageW(g_hRawPeer, WM_COPYDATA, (WPARAM)hRaw, (LPARAM)&CopyData);
				if (!PumpUntil(g_RawAnswers, target))
				{
					fprintf(stderr, "conduit: the raw peer stopped answering (%d answers, peer %p, alive %d)\n", g_RawAnswers, g_hRawPeer, IsWindow(g_hRawPeer));
					return 1;
				}
				times.push_back(NowMs() - t);
			}
			raw[timeout][s] = Summarise(times, NowMs() - begin);
		}
		COPYDATASTRUCT Quit = { PEER_MAIN_QUIT, 0, NULL };
		SendMessageW(g_hRawPeer, WM_COPYDATA, (WPARAM)hRaw, (LPARAM)&Quit);
		EndPeer(RawPeer);
		DestroyWindow(hRaw);
	}

	// The channel.
	HMODULE hModule = LoadLibraryW(L"Conduit.dll");
	CreateConduitFunction pCreate = hModule ? (CreateConduitFunction)GetProcAddress(hModule, "CreateConduit") : NULL;
	IConduit* pConduit = pCreate ? static_cast<IConduit*>(pCreate(IID_IConduit, VER_IConduit)) : NULL;
	CEchoSink Sink;
	// The sink is set before the link is initialised and before the peer starts, so it is in place
	// for the hello.
	if (pConduit == NULL || !pConduit->SetConduitSink(&Sink) || !pConduit->InitializeLink())
	{
		fprintf(stderr, "conduit: Conduit.dll cannot be used\n");
		return 1;
	}
	PROCESS_INFORMATION EchoPeer = StartPeer(folder, pConduit->GetConduitWnd(), L"echo");
	dwStart = GetTickCount();
	while (Sink.hPeer == NULL && GetTickCount() - dwStart < 20000) PumpUntil(hello, 1, 20);
	if (Sink.hPeer == NULL)
	{
		fprintf(stderr, "conduit: the echo peer did not answer\n");
		return 1;
	}
	pConduit->SetPeerWindow(Sink.hPeer);

	printf("conduit: %d round trips per case (send, the other process answers, answer handled)\n", rounds);
	printf("conduit: %-10s %-10s %12s %10s %10s %10s %10s\n", "kind", "size", "trips/s", "median ms", "p99 ms",
		"/raw send", "/raw smto");
	// Each raw kind is divided by itself in one column, so that column reads 1.00.
	for (int timeout = 0; timeout < 2; timeout++)
		for (int s = 0; s < 3; s++)
			printf("conduit: %-10s %-10u %12.0f %10.3f %10.3f %10.2f %10.2f\n", timeout ? "raw smto" : "raw send", sizes[s],
				raw[timeout][s].perSecond, raw[timeout][s].medianMs, raw[timeout][s].p99Ms,
				raw[timeout][s].perSecond / raw[0][s].perSecond, raw[timeout][s].perSecond / raw[1][s].perSecond);
	for (int kind = 0; kind < 2; kind++)
	{
		for (int s = 0; s < 3; s++)
		{
			std::vector<BYTE> data(sizes[s], 0x24);
			std::vector<double> times;
			double begin = NowMs();
			for (int i = 0; i < rounds; i++)
			{
				double t = NowMs();
				// Set before sending, as in the raw loop, so an early answer still counts.
				int target = Sink.echoes + 1;
				bool bSent = kind == 0 ? pConduit->SendCommand(Sink.hPeer, 1, 1, data.data(), WORD(data.size()))
					: pConduit->SendData(Sink.hPeer, 1, 1, data.data(), WORD(data.size()));
				// A refused send ends the run at once instead of waiting out the 20 seconds.
				if (!bSent || !PumpUntil(Sink.echoes, target))
				{
					fprintf(stderr, "conduit: the echo peer stopped answering\n");
					return 1;
				}
				times.push_back(NowMs() - t);
			}
			Figures f = Summarise(times, NowMs() - begin);
			// A channel rate of 8000 against a raw rate of 10000 prints 0.80.
			printf("conduit: %-10s %-10u %12.0f %10.3f %10.3f %10.2f %10.2f\n", kind == 0 ? "immediate" : "queued", sizes[s],
				f.perSecond, f.medianMs, f.p99Ms, f.perSecond / raw[0][s].perSecond, f.perSecond / raw[1][s].perSecond);
		}
	}
	pConduit->SendData(Sink.hPeer, PEER_MAIN_QUIT, 0);
	EndPeer(EchoPeer);
	pConduit->UnInitializeLink();
	pConduit->Release();
	return 0;
}
