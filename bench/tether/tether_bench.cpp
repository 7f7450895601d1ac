// Round trips through the socket component to a local echo peer, for 16 data bytes and for the
// largest packet, beside a plain blocking Winsock client sending the same framed packets to the
// same peer in the same run (the limit of this machine and of Winsock under it).
//   tether_bench.exe <echo port> [round trips for 16 B] [round trips for the largest packet]
// Prints one line per client and size: round trips per second and the latency (mean, median,
// 99th percentile) of the median of three runs, then the ratio of the component to the plain
// client.
#include <winsock2.h>
#include <TCPSocket.h>
#include <PacketHead.h>
#include <algorithm>
#include <stdio.h>
#include <stdlib.h>
#include <vector>

namespace {

LARGE_INTEGER g_Frequency;

double NowUs()
{
	LARGE_INTEGER now;
	QueryPerformanceCounter(&now);
	return now.QuadPart * 1e6 / double(g_Frequency.QuadPart);
}

struct Figures
{
	double dRoundTripsPerSecond = 0;
	double dMeanUs = 0, dMedianUs = 0, dP99Us = 0;
	bool bOk = false;
};

Figures Summarise(std::vector<double>& Samples, double dTotalUs)
{
	Figures f;
	if (Samples.empty() || dTotalUs <= 0) return f;
	std::sort(Samples.begin(), Samples.end());
	double dSum = 0;
	for (double d : Samples) dSum += d;
	f.dMeanUs = dSum / double(Samples.size());
	f.dMedianUs = Samples[Samples.size() / 2];
	f.dP99Us = Samples[std::min(Samples.size() - 1, Samples.size() * 99 / 100)];
	f.dRoundTripsPerSecond = double(Samples.size()) * 1e6 / dTotalUs;
	f.bOk = true;
	return f;
}

bool ReceiveAll(SOCKET s, BYTE* pBuffer, int nSize)
{
	while (nSize > 0)
	{
		int n = recv(s, reinterpret_cast<char*>(pBuffer), nSize, 0);
		if (n <= 0) return false;
		pBuffer += n;
		nSize -= n;
	}
	return true;
}

// One framed packet out, the same packet back, on a blocking socket.
Figures RunPlain(WORD wPort, size_t nDataSize, int nRounds, int nWarmUp)
{
	Figures f;
	SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
	if (s == INVALID_SOCKET) return f;
	BOOL bNoDelay = TRUE;
	setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&bNoDelay), sizeof(bNoDelay));
	sockaddr_in Address = {};
	Address.sin_family = AF_INET;
	Address.sin_port = htons(wPort);
	Address.sin_addr.s_addr = inet_addr("127.0.0.1");
	if (connect(s, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) != 0)
	{
		closesocket(s);
		return f;
	}
	std::vector<BYTE> Packet(sizeof(TCP_Head) + nDataSize, 0x5A), Answer(Packet.size());
	TCP_Head Head = tether::MakePacketHead(200, 1, WORD(nDataSize));
	memcpy(Packet.data(), &Head, sizeof(Head));
	std::vector<double> Samples;
	Samples.reserve(size_t(nRounds));
	double dStart = 0;
	for (int i = 0; i < nWarmUp + nRounds; i++)
	{
		if (i == nWarmUp) dStart = NowUs();
		double t0 = NowUs();
		if (send(s, reinterpret_cast<const char*>(Packet.data()), int(Packet.size()), 0) != int(Packet.size()) ||
			!ReceiveAll(s, Answer.data(), int(Answer.size())))
		{
			closesocket(s);
			return f;
		}
		if (i >= nWarmUp) Samples.push_back(NowUs() - t0);
	}
	double dTotal = NowUs() - dStart;
	closesocket(s);
	return Summarise(Samples, dTotal);
}

// The same through the component: each echo's read event sends the next packet.
class CBenchSink : public ITCPSocketSink
{
public:
	ITCPSocket* pSocket = NULL;
	std::vector<BYTE> Data;
	int nRounds = 0, nWarmUp = 0, nDone = 0;
	bool bLinked = false, bFailed = false;
	double dStart = 0, dSent = 0;
	std::vector<double> Samples;

	VOID Release() override {}
	VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer) override
	{
		QUERYINTERFACE(ITCPSocketSink, Guid, dwQueryVer);
		QUERYINTERFACE_IUNKNOWNEX(ITCPSocketSink, Guid, dwQueryVer);
		return NULL;
	}
	bool OnEventTCPSocketLink(WORD, INT nErrorCode) override
	{
		bLinked = nErrorCode == 0;
		bFailed = !bLinked;
		if (bLinked) Send();
		return true;
	}
	bool OnEventTCPSocketShut(WORD, BYTE) override
	{
		bFailed = true;
		return true;
	}
	bool OnEventTCPSocketRead(WORD, TCP_Command, VOID*, WORD wDataSize) override
	{
		if (wDataSize != Data.size())
		{
			bFailed = true;
			return true;
		}
		if (nDone >= nWarmUp) Samples.push_back(NowUs() - dSent);
		nDone++;
		if (nDone < nWarmUp + nRounds) Send();
		return true;
	}
	void Send()
	{
		if (nDone == nWarmUp) dStart = NowUs();
		dSent = NowUs();
		if (!pSocket->SendData(200, 1, Data.data(), WORD(Data.size()))) bFailed = true;
	}
};

Figures RunTether(WORD wPort, size_t nDataSize, int nRounds, int nWarmUp)
{
	Figures f;
	CBenchSink Sink;
	Sink.pSocket = static_cast<ITCPSocket*>(CreateTCPSocket(IID_ITCPSocket, VER_ITCPSocket));
	if (Sink.pSocket == NULL) return f;
	Sink.Data.assign(nDataSize, 0x5A);
	Sink.nRounds = nRounds;
	Sink.nWarmUp = nWarmUp;
	Sink.Samples.reserve(size_t(nRounds));
	Sink.pSocket->SetTCPSocketSink(&Sink);
	if (Sink.pSocket->Connect(inet_addr("127.0.0.1"), wPort) == 0)
	{
		DWORD dwStart = GetTickCount();
		MSG msg;
		while (!Sink.bFailed && Sink.nDone < nWarmUp + nRounds && GetTickCount() - dwStart < 120000)
		{
			if (GetMessageW(&msg, NULL, 0, 0) <= 0) break;
			DispatchMessageW(&msg);
		}
	}
	double dTotal = NowUs() - Sink.dStart;
	bool bComplete = !Sink.bFailed && Sink.nDone == nWarmUp + nRounds;
	Sink.pSocket->Release();
	if (!bComplete) return f;
	return Summarise(Sink.Samples, dTotal);
}

// The run with the median rate; a failed run fails the whole.
Figures MedianRun(std::vector<Figures> Runs)
{
	for (const Figures& f : Runs)
		if (!f.bOk) return Figures();
	std::sort(Runs.begin(), Runs.end(),
		[](const Figures& a, const Figures& b) { return a.dRoundTripsPerSecond < b.dRoundTripsPerSecond; });
	return Runs[Runs.size() / 2];
}

void Print(const char* pszClient, const char* pszSize, const Figures& f)
{
	if (!f.bOk)
	{
		printf("tether: %-6s %-10s failed\n", pszSize, pszClient);
		return;
	}
	printf("tether: %-6s %-10s %9.0f round trips/s   latency mean %7.1f us  median %7.1f us  p99 %7.1f us\n",
		pszSize, pszClient, f.dRoundTripsPerSecond, f.dMeanUs, f.dMedianUs, f.dP99Us);
}

} // namespace

int main(int argc, char** argv)
{
	if (argc < 2)
	{
		fprintf(stderr, "usage: tether_bench.exe <echo port> [rounds 16 B] [rounds largest]\n");
		return 2;
	}
	WORD wPort = WORD(atoi(argv[1]));
	int nSmall = argc > 2 ? atoi(argv[2]) : 5000;
	int nLarge = argc > 3 ? atoi(argv[3]) : 1000;
	QueryPerformanceFrequency(&g_Frequency);
	WSADATA Data;
	WSAStartup(MAKEWORD(2, 2), &Data);

	int nStatus = 0;
	struct Size { const char* pszName; size_t nBytes; int nRounds; };
	const Size Sizes[] = { { "16 B", 16, nSmall }, { "16 KiB", SOCKET_TCP_PACKET, nLarge } };
	for (const Size& s : Sizes)
	{
		// The two clients take turns, three runs each, so that a change of the machine's load
		// falls on both; each is shown by its median run.
		std::vector<Figures> PlainRuns, ComponentRuns;
		for (int nRun = 0; nRun < 3; nRun++)
		{
			PlainRuns.push_back(RunPlain(wPort, s.nBytes, s.nRounds, s.nRounds / 10));
			ComponentRuns.push_back(RunTether(wPort, s.nBytes, s.nRounds, s.nRounds / 10));
		}
		Figures Plain = MedianRun(PlainRuns);
		Figures Component = MedianRun(ComponentRuns);
		Print("Winsock", s.pszName, Plain);
		Print("Tether", s.pszName, Component);
		if (Plain.bOk && Component.bOk)
			printf("tether: %-6s ratio %.3f (Tether / plain Winsock round trips per second)\n", s.pszName,
				Component.dRoundTripsPerSecond / Plain.dRoundTripsPerSecond);
		else
			nStatus = 1;
		fflush(stdout);
	}
	WSACleanup();
	return nStatus;
}
