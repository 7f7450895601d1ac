// Download rate of CDownLoad for one large file from nginx on 127.0.0.1.
//   download_bench.exe <url> <expected bytes> [timed runs]
// Prints the median seconds of the timed runs, its rate in MB/s, and the seconds of the
// untimed first download of the process.
#include <DownLoad.h>
#include <algorithm>
#include <stdio.h>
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
	CDownLoad DownLoad;
	double first = TimeDownLoad(DownLoad, argv[1], expected);
	if (first < 0) return 1;
	std::vector<double> times;
	for (int i = 0; i < runs; i++)
	{
		double seconds = TimeDownLoad(DownLoad, argv[1], expected);
		if (seconds < 0) return 1;
		times.push_back(seconds);
	}
	std::sort(times.begin(), times.end());
	double median = times[times.size() / 2];
	printf("%.3f %.1f %.3f\n", median, expected / median / 1e6, first);
	return 0;
}
