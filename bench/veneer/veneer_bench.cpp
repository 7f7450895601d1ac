// Benchmarks of the skin, each beside the plain work that it cannot do without (the limit):
//   SetSkinResource of the whole skin with 50 open windows of 20 child windows each, beside
//   the repaint of the same windows alone; and the recolouring of a 380 x 26 strip (the
//   library's default button) beside a plain copy of the same pixels.
//   veneer_bench.exe [ROUNDS]
#include <Veneer.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace {

double Now()
{
	LARGE_INTEGER f, c;
	::QueryPerformanceFrequency(&f);
	::QueryPerformanceCounter(&c);
	return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

template<class Work>
double PerSecond(int count, Work work)
{
	for (int i = 0; i < count / 20 + 1; ++i)
		work(i);
	::GdiFlush();
	const double start = Now();
	for (int i = 0; i < count; ++i)
		work(i);
	::GdiFlush();
	return count / (Now() - start);
}

void Line(const char* what, double rate, const char* limitName, double limit)
{
	printf("  %-34s %10.1f /s   %-28s %10.1f /s   (%.0f%% of the limit)\n", what, rate, limitName,
		limit, 100.0 * rate / limit);
}

tagSkinRenderInfo Skin(WORD wHue, double dS, double dB)
{
	tagSkinRenderInfo info;
	info.wColorH = wHue;
	info.dRectifyS = dS;
	info.dRectifyB = dB;
	return info;
}

LRESULT CALLBACK PaintProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
	if (message == WM_PAINT)
	{
		PAINTSTRUCT ps;
		HDC hDC = ::BeginPaint(hWnd, &ps);
		::FillRect(hDC, &ps.rcPaint, (HBRUSH)::GetStockObject(WHITE_BRUSH));
		::EndPaint(hWnd, &ps);
		return 0;
	}
	return ::DefWindowProcW(hWnd, message, wParam, lParam);
}

// 50 visible top-level windows of 20 child windows each, as open dialogs hold their controls.
std::vector<HWND> OpenWindows()
{
	WNDCLASSW wc = {};
	wc.lpfnWndProc = PaintProc;
	wc.hInstance = ::GetModuleHandleW(NULL);
	wc.lpszClassName = L"VeneerBenchWindow";
	::RegisterClassW(&wc);
	std::vector<HWND> windows;
	for (int i = 0; i < 50; ++i)
	{
		HWND hTop = ::CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE,
			(i % 10) * 60, (i / 10) * 60, 300, 200, NULL, NULL, wc.hInstance, NULL);
		for (int c = 0; c < 20; ++c)
			::CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD | WS_VISIBLE,
				10 + (c % 5) * 55, 10 + (c / 5) * 45, 50, 40, hTop, NULL, wc.hInstance, NULL);
		windows.push_back(hTop);
	}
	MSG msg;
	while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
	return windows;
}

void RepaintAll(const std::vector<HWND>& windows)
{
	for (HWND hWnd : windows)
		CSkinResourceManager::EnumWindowsProc(hWnd, 0);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
	const int nRounds = argc > 1 ? _wtoi(argv[1]) : 200;
	CSkinRenderManager render;
	CSkinResourceManager resources;

	printf("SetSkinResource, 50 windows of 20 children (1,050 windows), %d rounds:\n", nRounds / 10);
	std::vector<HWND> windows = OpenWindows();
	const double dSkin = PerSecond(nRounds / 10, [&](int i) {
		resources.SetSkinResource(Skin(WORD((i * 37) % 360), 0.1, -0.1));
	});
	const double dRepaint = PerSecond(nRounds / 10, [&](int) { RepaintAll(windows); });
	Line("SetSkinResource", dSkin, "the repaint alone", dRepaint);
	for (HWND hWnd : windows) ::DestroyWindow(hWnd);

	printf("Recolouring a 380 x 26 strip (bitmap 2011), %d rounds:\n", nRounds * 10);
	CBitImage original, working;
	original.LoadFromResource(::GetModuleHandleW(L"Veneer.dll"), 2011);
	working.LoadFromResource(::GetModuleHandleW(L"Veneer.dll"), 2011);
	if (original.IsNull() || working.IsNull())
	{
		printf("  bitmap 2011 not found\n");
		return 1;
	}
	const int nRow = original.GetWidth() * original.GetBPP() / 8;
	auto CopyPixels = [&] {
		for (int y = 0; y < original.GetHeight(); ++y)
			memcpy(working.GetPixelAddress(0, y), original.GetPixelAddress(0, y), nRow);
	};
	render.SetSkinRenderInfo(Skin(120, 0.2, -0.1));
	const double dRecolour = PerSecond(nRounds * 10, [&](int) {
		CopyPixels();
		render.RenderImage(working);
	});
	const double dCopy = PerSecond(nRounds * 10, [&](int) { CopyPixels(); });
	Line("copy and RenderImage", dRecolour, "the copy alone", dCopy);
	render.SetSkinRenderInfo(Skin(203, 0.0, 0.0));
	const double dNeutral = PerSecond(nRounds * 10, [&](int) {
		CopyPixels();
		render.RenderImage(working);
	});
	Line("copy and RenderImage, neutral skin", dNeutral, "the copy alone", dCopy);
	return 0;
}
