// Download rate of CDownLoad for one large file from nginx on 127.0.0.1, beside a bare
// Winsock fetch of the same file in the same process: one blocking socket with the same
// socket buffer, receiving into one buffer of the same size until the server closes. That is
// what any receive path costs under this system; the bare fetch and CDownLoad take turns.
//   download_bench.exe <url> <expected bytes> [timed runs]
// Prints the median seconds of the timed runs, its rate in MB/s, the seconds of the untimed
// first download of the process, then the bare fetch's median seconds, its rate in MB/s and
// the mean bytes one of its receives returned.
#include <winsock2.h>
#include <DownLoad.h>
#include <algorithm>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <vector>

namespace {

class CCountingSink : public IDownLoadSink
{
public:
	unsigned long long bytes = 0;
	bool ended = false;
	bool failed = false;
	VOID Release() override {}
	VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer) override
	{
		QUERYINTERFACE(IDownLoadSink, Guid, dwQueryVer);
		QUERYINTERFACE_IUNKNOWNEX(IDownLoadSink, Guid, dwQueryVer);
		return NULL;
	}
	bool OnDownLoadError(enDownLoadError) override { ended = failed = true; return true; }
	bool OnDownLoadStatus(enDownLoadStatus Status) override
	{
		if (Status == DownLoadStatus_Conclude) ended = true;
		return true;
	}
	bool OnDataStream(const VOID*, WORD wSize) override { bytes += wSize; return true; }
	bool OnDataInformation(DWORD, LPCWSTR, LPCWSTR) override { return true; }
};

// One download to its end; its time in seconds, or a negative number when it failed.
double TimeDownLoad(CDownLoad& DownLoad, LPCWSTR pszUrl, unsigned long long expected)
{
	LARGE_INTEGER frequency, start, end;
	QueryPerformanceFrequency(&frequency);
	CCountingSink Sink;
	QueryPerformanceCounter(&start);
	if (!DownLoad.PerformDownLoad(pszUrl, &Sink)) return -1;
	DWORD dwStart = GetTickCount();
	MSG msg;
	while (!Sink.ended && GetTickCount() - dwStart < 600000)
	{
		if (GetMessageW(&msg, NULL, 0, 0) <= 0) break;
		DispatchMessageW(&msg);
	}
	QueryPerformanceCounter(&end);
	if (Sink.failed || Sink.bytes != expected)
	{
		fprintf(stderr, "download: got %llu of %llu bytes%s\n", Sink.bytes, expected, Sink.failed ? " (error)" : "");
		return -1;
	}
	return double(end.QuadPart - start.QuadPart) / frequency.QuadPart;
}

// The sizes CDownLoad receives with (kept equal to the library's by hand).
const int kBareReceiveSize = 1024 * 1024;
const int kBareSocketBuffer = 4 * 1024 * 1024;

// One bare fetch of http://host:port/path with "Connection: close"; its time in seconds, or
// a negative number when it failed. receives gets the number of receive calls.
double TimeBareFetch(const std::wstring& url, unsigned long long expected, std::vector<char>& buffer,
	unsigned long long& receives)
{
	size_t hostStart = url.find(L"://");
	hostStart = hostStart == std::wstring::npos ? 0 : hostStart + 3;
	size_t pathStart = url.find(L'/', hostStart);
	if (pathStart == std::wstring::npos) return -1;
	std::wstring hostPort = url.substr(hostStart, pathStart - hostStart);
	size_t colon = hostPort.find(L':');
	std::string host(hostPort.begin(), colon == std::wstring::npos ? hostPort.end() : hostPort.begin() + colon);
	int port = colon == std::wstring::npos ? 80 : _wtoi(hostPort.c_str() + colon + 1);
	std::string path(url.begin() + pathStart, url.end());

	LARGE_INTEGER frequency, start, end;
	QueryPerformanceFrequency(&frequency);
	QueryPerformanceCounter(&start);
	SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
	if (s == INVALID_SOCKET) return -1;
	int socketBuffer = kBareSocketBuffer;
	setsockopt(s, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&socketBuffer), sizeof(socketBuffer));
	sockaddr_in address = {};
	address.sin_family = AF_INET;
	address.sin_port = htons(u_short(port));
	address.sin_addr.s_addr = inet_addr(host.c_str());
	std::string request = "GET " + path + " HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n";
	if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
			|| send(s, request.data(), int(request.size()), 0) != int(request.size()))
	{
		closesocket(s);
		return -1;
	}
	unsigned long long bytes = 0;
	receives = 0;
	for (;;)
	{
		int n = recv(s, buffer.data(), int(buffer.size()), 0);
		receives++;
		if (n <= 0)
		{
			if (n < 0) bytes = 0;
			break;
		}
		bytes += unsigned(n);
	}
	closesocket(s);
	QueryPerformanceCounter(&end);
	// The header comes first: the body is what follows it.
	if (bytes < expected)
	{
		fprintf(stderr, "bare fetch: got %llu bytes for a body of %llu\n", bytes, expected);
		return -1;
	}
	return double(end.QuadPart - start.QuadPart) / frequency.QuadPart;
}

double Median(std::vector<double> values)
{
	std::sort(values.begin(), values.end());
	return values[values.size() / 2];
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
	if (argc < 3)
	{
		fprintf(stderr, "usage: download_bench.exe <url> <expected bytes> [timed runs]\n");
		return 2;
	}
	unsigned long long expected = _wcstoui64(argv[2], NULL, 10);
	int runs = argc > 3 ? _wtoi(argv[3]) : 1;
	if (runs < 1) runs = 1;

	// The first download of a process also pays for the process's first window (the display
	// driver is loaded then) and its first socket; a program that downloads has paid for those
	// long before. It is timed apart.
	WSADATA WSAData;
	if (WSAStartup(MAKEWORD(2, 2), &WSAData) != 0) return 1;
	CDownLoad DownLoad;
	double first = TimeDownLoad(DownLoad, argv[1], expected);
	if (first < 0) return 1;
	std::vector<char> buffer(kBareReceiveSize);
	std::vector<double> times, bareTimes;
	unsigned long long bareReceives = 0;
	for (int i = 0; i < runs; i++)
	{
		double seconds = TimeDownLoad(DownLoad, argv[1], expected);
		if (seconds < 0) return 1;
		times.push_back(seconds);
		unsigned long long receives = 0;
		double bare = TimeBareFetch(argv[1], expected, buffer, receives);
		if (bare < 0) return 1;
		bareTimes.push_back(bare);
		bareReceives += receives;
	}
	double median = Median(times);
	double bareMedian = Median(bareTimes);
	printf("%.3f %.1f %.3f %.3f %.1f %llu\n", median, expected / median / 1e6, first, bareMedian,
		expected / bareMedian / 1e6, expected * runs / (bareReceives ? bareReceives : 1));
	return 0;
}
