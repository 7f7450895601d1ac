// Benchmarks of the image classes on the GDI path, each beside the plain GDI call that moves
// the same pixels (the limit):
//   a 32 x 32 face (the face control, a PNG cell blended from its premultiplied pixels) beside
//   AlphaBlend and BitBlt of the same premultiplied cell, and GDI+ drawing that cell; the frames of a 380 x 26 five-frame strip drawn by CBitImage
//   (copy, keyed, constant alpha, keyed with alpha) beside BitBlt, TransparentBlt and
//   AlphaBlend; and 100 small GIF animations loaded from files, with the time and the live
//   GDI objects they hold.
//   images_bench.exe STRIP.bmp WORK_FOLDER [DRAWS]
#include <FaceItemControl.h>
#include <Picto.h>
#include <objidl.h>
#include <gdiplus.h>
#include <stdio.h>
#include <string>
#include <vector>
#include "dib_target.h"
#include "gdi_count.h"
#include "gif_builder.h"

#include "../support/bench_timing.h"
namespace {

using kivo_bench::Now;

template<class Draw>
double PerSecond(int count, Draw draw)
{
	for (int i = 0; i < count / 20 + 1; ++i)
		draw(i);
	::GdiFlush();
	const double start = Now();
	for (int i = 0; i < count; ++i)
		draw(i);
	::GdiFlush();
	return count / (Now() - start);
}

// A draw and the plain GDI call it is measured against, timed in turns (five rounds each),
// keeping the best round of each: other work on the machine only ever slows a round down,
// and taking turns keeps a slow stretch from landing on one side only.
template<class Draw, class Limit>
void Paired(int count, Draw draw, Limit limit, double& drawRate, double& limitRate)
{
	drawRate = 0;
	limitRate = 0;
	for (int round = 0; round < 5; ++round)
	{
		const double d = PerSecond(count, draw);
		const double l = PerSecond(count, limit);
		drawRate = d > drawRate ? d : drawRate;
		limitRate = l > limitRate ? l : limitRate;
	}
}

class TargetDC : public CDC
{
public:
	explicit TargetDC(DibTarget& target) { Attach(target.dc()); }
	~TargetDC() { Detach(); }
};

void Line(const char* what, double rate, const char* limitName, double limit)
{
	printf("  %-34s %10.0f draws/s   %-22s %10.0f draws/s   (%.0f%% of the limit)\n", what, rate,
		limitName, limit, 100.0 * rate / limit);
}

// The face cell as a premultiplied 32-bit image, for the limit.
bool MakePremultipliedFace(CImage& cell)
{
	HMODULE visage = ::GetModuleHandleW(L"Visage.dll");
	HRSRC res = ::FindResourceW(visage, L"USER_FACE_IMAGE", L"PNG");
	if (res == NULL)
		return false;
	const DWORD size = ::SizeofResource(visage, res);
	HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size);
	memcpy(::GlobalLock(block), ::LockResource(::LoadResource(visage, res)), size);
	::GlobalUnlock(block);
	IStream* stream = NULL;
	::CreateStreamOnHGlobal(block, TRUE, &stream);
	CImage whole;
	const HRESULT hr = whole.Load(stream);
	stream->Release();
	if (FAILED(hr) || whole.GetBPP() != 32)
		return false;
	if (!cell.Create(32, 32, 32, CImage::createAlphaChannel))
		return false;
	for (int y = 0; y < 32; ++y)
		for (int x = 0; x < 32; ++x)
		{
			const BYTE* s = static_cast<const BYTE*>(whole.GetPixelAddress(x, y));
			BYTE* d = static_cast<BYTE*>(cell.GetPixelAddress(x, y));
			const int a = s[3];
			d[0] = static_cast<BYTE>(s[0] * a / 255);
			d[1] = static_cast<BYTE>(s[1] * a / 255);
			d[2] = static_cast<BYTE>(s[2] * a / 255);
			d[3] = static_cast<BYTE>(a);
		}
	return true;
}

void BenchFace(int draws)
{
	printf("-- 32 x 32 face, %d draws\n", draws);
	CFaceItemControl face;
	DibTarget target(320, 64, RGB(200, 210, 220));
	TargetDC dc(target);

	CImage cell;
	if (!MakePremultipliedFace(cell))
	{
		printf("  the face picture could not be read\n");
		return;
	}
	HDC cellDC = cell.GetDC();
	BLENDFUNCTION blend = { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
	auto alphaBlend = [&](int i) {
		::AlphaBlend(target.dc(), (i % 9) * 34, 0, 32, 32, cellDC, 0, 0, 32, 32, blend); };
	double control, limit;
	Paired(draws, [&](int i) {
		face.DrawFaceNormal(&dc, (i % 9) * 34, 0, static_cast<BYTE>(i & 1)); }, alphaBlend,
		control, limit);
	// The scaled face is drawn by GDI+ (about a millisecond a draw): fewer draws, one round.
	const double scaled = PerSecond(draws / 10 + 1, [&](int i) {
		face.DrawFaceNormal(&dc, (i % 6) * 50, 0, 48, 48, static_cast<BYTE>(i & 1)); });
	const double bitBlt = PerSecond(draws, [&](int i) {
		::BitBlt(target.dc(), (i % 9) * 34, 0, 32, 32, cellDC, 0, 0, SRCCOPY); });
	cell.ReleaseDC();

	// GDI+ drawing the same cell from the same picture: how every face was drawn before.
	double gdiplus = 0, gdiplusScaled = 0;
	HMODULE visage = ::GetModuleHandleW(L"Visage.dll");
	HRSRC res = ::FindResourceW(visage, L"USER_FACE_IMAGE", L"PNG");
	IStream* stream = NULL;
	if (res != NULL && SUCCEEDED(::CreateStreamOnHGlobal(NULL, TRUE, &stream)))
	{
		stream->Write(::LockResource(::LoadResource(visage, res)), ::SizeofResource(visage, res),
			NULL);
		Gdiplus::Image image(stream);
		stream->Release();
		gdiplus = PerSecond(draws / 10 + 1, [&](int i) {
			Gdiplus::Graphics graphics(target.dc());
			graphics.DrawImage(&image, Gdiplus::Rect((i % 9) * 34, 0, 32, 32), (i & 1) * 32, 0, 32,
				32, Gdiplus::UnitPixel);
		});
		// What the scaled face is measured against: GDI+ drawing the same cell at 48 x 48.
		gdiplusScaled = PerSecond(draws / 10 + 1, [&](int i) {
			Gdiplus::Graphics graphics(target.dc());
			graphics.DrawImage(&image, Gdiplus::Rect((i % 6) * 50, 0, 48, 48), (i & 1) * 32, 0, 32,
				32, Gdiplus::UnitPixel);
		});
	}
	Line("DrawFaceNormal", control, "AlphaBlend per pixel", limit);
	Line("DrawFaceNormal scaled to 48 x 48", scaled, "GDI+ DrawImage 48 x 48", gdiplusScaled);
	printf("  %-34s %10.0f draws/s\n", "GDI+ DrawImage of the cell", gdiplus);
	printf("  %-34s %10.0f draws/s\n", "BitBlt of the cell (opaque copy)", bitBlt);
}

void BenchStrip(const wchar_t* stripPath, int draws)
{
	printf("-- 380 x 26 five-frame strip, one 76 x 26 frame a draw, %d draws\n", draws);
	CBitImage strip;
	if (FAILED(strip.Load(stripPath)) || strip.GetWidth() != 380 || strip.GetHeight() != 26)
	{
		printf("  the strip could not be loaded\n");
		return;
	}
	const COLORREF key = RGB(255, 0, 255);
	DibTarget target(400, 40, RGB(231, 231, 247));
	TargetDC dc(target);
	auto x = [](int i) { return (i % 4) * 80; };
	auto frame = [](int i) { return (i % 5) * 76; };
	// The limits draw from a copy of the strip in a device context of their own, so that the
	// image's draws find its bitmap exactly as they would without the benchmark.
	HBITMAP stripCopy = static_cast<HBITMAP>(::CopyImage(static_cast<HBITMAP>(strip), IMAGE_BITMAP,
		0, 0, LR_CREATEDIBSECTION));
	HDC stripDC = ::CreateCompatibleDC(NULL);
	HGDIOBJ oldStrip = ::SelectObject(stripDC, stripCopy);
	double copy, bitBlt;
	Paired(draws, [&](int i) { strip.BitBlt(target.dc(), x(i), 4, 76, 26, frame(i), 0, SRCCOPY); },
		[&](int i) { ::BitBlt(target.dc(), x(i), 4, 76, 26, stripDC, frame(i), 0, SRCCOPY); },
		copy, bitBlt);
	double trans, transparentBlt;
	Paired(draws, [&](int i) { strip.TransDrawImage(&dc, x(i), 4, 76, 26, frame(i), 0, key); },
		[&](int i) {
			::TransparentBlt(target.dc(), x(i), 4, 76, 26, stripDC, frame(i), 0, 76, 26, key); },
		trans, transparentBlt);
	BLENDFUNCTION constant = { AC_SRC_OVER, 0, 128, 0 };
	auto alphaBlend = [&](int i) {
		::AlphaBlend(target.dc(), x(i), 4, 76, 26, stripDC, frame(i), 0, 76, 26, constant); };
	double alpha, alphaLimit, blend, blendLimit;
	Paired(draws, [&](int i) { strip.AlphaDrawImage(&dc, x(i), 4, 76, 26, frame(i), 0, 128); },
		alphaBlend, alpha, alphaLimit);
	Paired(draws, [&](int i) {
		strip.BlendDrawImage(&dc, x(i), 4, 76, 26, frame(i), 0, key, 200); }, alphaBlend, blend,
		blendLimit);
	::SelectObject(stripDC, oldStrip);
	::DeleteDC(stripDC);
	::DeleteObject(stripCopy);

	Line("CBitImage::BitBlt", copy, "BitBlt", bitBlt);
	Line("CBitImage::TransDrawImage", trans, "TransparentBlt", transparentBlt);
	Line("CBitImage::AlphaDrawImage 128", alpha, "AlphaBlend constant", alphaLimit);
	Line("CBitImage::BlendDrawImage key+200", blend, "AlphaBlend constant", blendLimit);
}

void BenchGifs(const std::wstring& folder)
{
	const int files = 100;
	const int frames = 10;
	printf("-- %d GIF animations of 24 x 24 with %d frames each, loaded from files\n", files, frames);
	const std::vector<GifColor> colors = { { 0, 0, 0 }, { 255, 200, 0 }, { 200, 40, 40 }, { 255, 255, 255 } };
	::CreateDirectoryW(folder.c_str(), NULL);
	std::vector<std::wstring> paths;
	for (int f = 0; f < files; ++f)
	{
		Bytes gif = Join({ GifHeader("GIF89a", 24, 24, colors), GifApplication() });
		for (int i = 0; i < frames; ++i)
		{
			std::vector<uint8_t> pixels(24 * 24, 1);
			for (int p = 0; p < 24 * 24; ++p)
				if ((p / 24 + p % 24 + i + f) % 7 == 0)
					pixels[p] = static_cast<uint8_t>(2 + (p & 1));
			const Bytes control = GifControl(10, 1);
			const Bytes image = GifImage(0, 0, 24, 24, pixels);
			gif.insert(gif.end(), control.begin(), control.end());
			gif.insert(gif.end(), image.begin(), image.end());
		}
		gif.push_back(0x3B);
		wchar_t name[32];
		swprintf(name, 32, L"\\anim%03d.gif", f);
		paths.push_back(folder + name);
		HANDLE h = ::CreateFileW(paths.back().c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
		DWORD written = 0;
		::WriteFile(h, gif.data(), static_cast<DWORD>(gif.size()), &written, NULL);
		::CloseHandle(h);
	}

	// Warm up OLE's decoder once, then count.
	{
		CGIFImage warm;
		warm.LoadFromFile(paths[0].c_str());
	}
	const int before = LiveGdiObjects();
	std::vector<CGIFImage> images(files);
	const double start = Now();
	int loadedFrames = 0;
	for (int f = 0; f < files; ++f)
	{
		images[f].LoadFromFile(paths[f].c_str());
		loadedFrames += images[f].GetFrameCount();
	}
	const double elapsed = Now() - start;
	const int loaded = LiveGdiObjects();

	DibTarget target(24, 24);
	TargetDC dc(target);
	const double render = PerSecond(10000, [&](int i) {
		images[i % files].DrawImageFrame(&dc, 0, 0, i % frames); });

	for (CGIFImage& image : images)
		image.DestroyImage();
	const int after = LiveGdiObjects();
	printf("  load: %.1f ms for %d files (%.2f ms a file), %d frames\n", elapsed * 1000.0, files,
		elapsed * 1000.0 / files, loadedFrames);
	printf("  live GDI objects: %d before, %d while loaded (+%d, %.1f a frame), %d after destroying\n",
		before, loaded, loaded - before, static_cast<double>(loaded - before) / loadedFrames, after);
	printf("  drawing a frame (IPicture::Render): %.0f draws/s\n", render);
	for (const std::wstring& p : paths)
		::DeleteFileW(p.c_str());
	::RemoveDirectoryW(folder.c_str());
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
	if (argc < 3)
	{
		fprintf(stderr, "usage: images_bench STRIP.bmp WORK_FOLDER [DRAWS]\n");
		return 2;
	}
	const int draws = argc > 3 ? _wtoi(argv[3]) : 10000;
	::OleInitialize(NULL);
	BenchFace(draws);
	BenchStrip(argv[1], draws);
	BenchGifs(std::wstring(argv[2]) + L"\\gif_bench");
	::OleUninitialize();
	return 0;
}
