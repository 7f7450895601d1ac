// Timing pieces shared by the benchmarks: a monotonic clock in seconds, a pump of the messages
// already queued, and the per-line timing of a run of appends with its first and last block.
#pragma once
#include <windows.h>
#include <stdio.h>

namespace kivo_bench {

// Seconds from the performance counter.
inline double Now()
{
	LARGE_INTEGER f, c;
	::QueryPerformanceFrequency(&f);
	::QueryPerformanceCounter(&c);
	return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// Dispatches what is queued for the thread now, without waiting for more.
inline void PumpPending()
{
	MSG msg;
	while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE))
	{
		::TranslateMessage(&msg);
		::DispatchMessageW(&msg);
	}
}

// Seconds for all lines of a run, for its first block and for its last block, so that a cost
// that grows with what the target holds shows.
struct LineTiming
{
	double dTotal;
	double dFirst;
	double dLast;
};

// Times append(i) for i = 0 .. nLines - 1, one call at a time.
template<class Append>
LineTiming MeasureLines(int nLines, int nBlock, Append append)
{
	LineTiming t = { 0.0, 0.0, 0.0 };
	for (int i = 0; i < nLines; ++i)
	{
		const double start = Now();
		append(i);
		const double dLine = Now() - start;
		t.dTotal += dLine;
		if (i < nBlock) t.dFirst += dLine;
		if (i >= nLines - nBlock) t.dLast += dLine;
	}
	return t;
}

// One line of the report: microseconds a line over the run, in the first and in the last block.
inline void ReportLines(const char* pszWhat, const LineTiming& t, int nLines, int nBlock)
{
	printf("  %-28s %8.1f us/line over the run   first %d: %8.1f us/line   last %d: %8.1f us/line"
		"   (%.2f s in all)\n", pszWhat, 1e6 * t.dTotal / nLines, nBlock, 1e6 * t.dFirst / nBlock, nBlock,
		1e6 * t.dLast / nBlock, t.dTotal);
}

} // namespace kivo_bench
