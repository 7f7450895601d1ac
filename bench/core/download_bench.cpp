// Download rate of CDownLoad for one large file from nginx on 127.0.0.1.
//   download_bench.exe <url> <expected bytes>
#include <DownLoad.h>
#include <stdio.h>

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

} // namespace

int wmain(int argc, wchar_t** argv)
{
	if (argc < 3)
	{
		fprintf(stderr, "usage: download_bench.exe <url> <expected bytes>\n");
		return 2;
	}
	unsigned long long expected = _wcstoui64(argv[2], NULL, 10);
	LARGE_INTEGER frequency, start, end;
	QueryPerformanceFrequency(&frequency);

	CDownLoad DownLoad;
	CCountingSink Sink;
	QueryPerformanceCounter(&start);
	if (!DownLoad.PerformDownLoad(argv[1], &Sink)) return 1;
	DWORD dwStart = GetTickCount();
	MSG msg;
	while (!Sink.ended && GetTickCount() - dwStart < 600000)
	{
		if (GetMessageW(&msg, NULL, 0, 0) <= 0) break;
		DispatchMessageW(&msg);
	}
	QueryPerformanceCounter(&end);
	double seconds = double(end.QuadPart - start.QuadPart) / frequency.QuadPart;
	if (Sink.failed || Sink.bytes != expected)
	{
		fprintf(stderr, "download: got %llu of %llu bytes%s\n", Sink.bytes, expected, Sink.failed ? " (error)" : "");
		return 1;
	}
	printf("%.3f %.1f\n", seconds, Sink.bytes / seconds / 1e6);
	return 0;
}
