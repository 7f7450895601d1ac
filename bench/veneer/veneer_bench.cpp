// Benchmarks of the skin, each beside the plain work that it cannot do without (the limit):
//   SetSkinResource of the whole skin with 50 open skinned dialogs of 20 skinned controls
//   each, beside the repaint of the same windows alone; painting one skinned dialog of 20
//   controls, beside the same dialog unskinned (a plain CDialog of the same template); and the
//   recolouring of a 380 x 26 strip (the library's default button) beside a plain copy of the
//   same pixels.
//   veneer_bench.exe [ROUNDS]
#include <Veneer.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <memory>
#include <vector>
#include "veneer_bench_ids.h"

#include "../support/bench_timing.h"
namespace {

using kivo_bench::Now;
using kivo_bench::PumpPending;

// Rounds per second of a work and of its limit, measured in turns (a round of one, then a
// round of the other), so that a change in the machine's load reaches both alike; after a
// warm-up of a twentieth of the rounds (none for the few rounds of a smoke run, where one skin
// change over 50 dialogs takes about a second).
struct Rates
{
	double dWork;
	double dLimit;
};

template<class Work, class Limit>
Rates InTurns(int count, Work work, Limit limit)
{
	for (int i = 0; i < count / 20; ++i)
	{
		work(i);
		limit(i);
	}
	double dWork = 0.0, dLimit = 0.0;
	for (int i = 0; i < count; ++i)
	{
		::GdiFlush();
		const double start = Now();
		work(i);
		::GdiFlush();
		const double middle = Now();
		limit(i);
		::GdiFlush();
		dWork += middle - start;
		dLimit += Now() - middle;
	}
	Rates rates = { count / dWork, count / dLimit };
	return rates;
}

void Line(const char* what, const char* limitName, Rates rates)
{
	const double rate = rates.dWork, limit = rates.dLimit;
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

// The same texts and items in the skinned and the plain dialog, so that both paint as much.
void FillControls(HWND hDlg)
{
	static const wchar_t* const kTexts[BENCH_EDITS] = { L"player01", L"密码", L"第三行文字",
		L"只读", L"1234567890", L"不可用", L"房间 12", L"secret" };
	for (int i = 0; i < BENCH_EDITS; ++i)
		::SetDlgItemTextW(hDlg, IDC_BENCH_EDIT + i, kTexts[i]);
	for (int i = 0; i < BENCH_COMBOS; ++i)
	{
		HWND hCombo = ::GetDlgItem(hDlg, IDC_BENCH_COMBO + i);
		::SendMessageW(hCombo, CB_ADDSTRING, 0, (LPARAM)L"第一项");
		::SendMessageW(hCombo, CB_ADDSTRING, 0, (LPARAM)L"第二项");
		::SendMessageW(hCombo, CB_ADDSTRING, 0, (LPARAM)L"第三项");
		::SendMessageW(hCombo, CB_SETCURSEL, i % 3, 0);
	}
}

// The skinned form of the benchmark dialog: every control bound to its skinned class.
class SkinnedDialog : public CSkinDialog
{
public:
	SkinnedDialog() : CSkinDialog(IDD_BENCH_DIALOG, NULL) {}
	~SkinnedDialog() { if (GetSafeHwnd() != NULL) DestroyWindow(); }

	BOOL OnInitDialog() override
	{
		CSkinDialog::OnInitDialog();
		for (int i = 0; i < BENCH_EDITS; ++i) m_Edit[i].SubclassDlgItem(IDC_BENCH_EDIT + i, this);
		for (int i = 0; i < BENCH_COMBOS; ++i) m_Combo[i].SubclassDlgItem(IDC_BENCH_COMBO + i, this);
		for (int i = 0; i < BENCH_BUTTONS; ++i)
			m_Button[i].SubclassDlgItem(IDC_BENCH_BUTTON + i, this);
		FillControls(m_hWnd);
		return FALSE;
	}

private:
	CSkinEdit m_Edit[BENCH_EDITS];
	CSkinComboBox m_Combo[BENCH_COMBOS];
	CSkinButton m_Button[BENCH_BUTTONS];
};

// The unskinned form: the same template in a plain dialog with the system's controls.
class PlainDialog : public CDialog
{
public:
	PlainDialog() : CDialog(IDD_BENCH_DIALOG, NULL) {}
	~PlainDialog() { if (GetSafeHwnd() != NULL) DestroyWindow(); }

	BOOL OnInitDialog() override
	{
		CDialog::OnInitDialog();
		FillControls(m_hWnd);
		return FALSE;
	}
};

// Creates the dialog and shows it at a point of the screen, without activating it.
template<class Dialog>
bool Open(Dialog& dlg, int x, int y)
{
	if (!dlg.Create(IDD_BENCH_DIALOG, NULL)) return false;
	dlg.SetWindowPos(NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
	return true;
}

int CountDescendants(HWND hWnd)
{
	int n = 0;
	for (HWND hChild = ::GetWindow(hWnd, GW_CHILD); hChild != NULL;
		hChild = ::GetWindow(hChild, GW_HWNDNEXT))
		n += 1 + CountDescendants(hChild);
	return n;
}

BOOL CALLBACK CountThreadWindow(HWND hWnd, LPARAM lParam)
{
	*reinterpret_cast<int*>(lParam) += 1 + CountDescendants(hWnd);
	return TRUE;
}

// What SetSkinResource repaints: every window of the thread, as it walks them.
void RepaintThreadWindows()
{
	::EnumThreadWindows(::GetCurrentThreadId(), CSkinResourceManager::EnumWindowsProc, 0);
}

// The whole dialog painted at once: its frame, its body and every control.
void PaintDialog(HWND hDlg)
{
	::RedrawWindow(hDlg, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN |
		RDW_UPDATENOW);
}

// What the dialog shows in the middle of the free band under its controls (client point).
COLORREF FreeBandPixel(HWND hDlg)
{
	RECT rcClient;
	::GetClientRect(hDlg, &rcClient);
	LONG nBottom = 0;
	for (HWND hChild = ::GetWindow(hDlg, GW_CHILD); hChild != NULL;
		hChild = ::GetWindow(hChild, GW_HWNDNEXT))
	{
		RECT rc;
		::GetWindowRect(hChild, &rc);
		::MapWindowPoints(NULL, hDlg, reinterpret_cast<POINT*>(&rc), 2);
		if (rc.bottom > nBottom && rc.bottom - rc.top < 60) nBottom = rc.bottom;
	}
	HDC hDC = ::GetDC(hDlg);
	const COLORREF cr = ::GetPixel(hDC, rcClient.right / 2, (nBottom + rcClient.bottom) / 2);
	::ReleaseDC(hDlg, hDC);
	return cr;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
	const int nRounds = argc > 1 && _wtoi(argv[1]) > 0 ? _wtoi(argv[1]) : 200;
	CSkinRenderManager render;
	CSkinResourceManager resources;
	resources.SetSkinResource(Skin(203, 0.0, 0.0));
	// The pointer away from every dialog, so that no hover fade runs while they are measured.
	::SetCursorPos(::GetSystemMetrics(SM_CXSCREEN) - 1, ::GetSystemMetrics(SM_CYSCREEN) - 1);

	{
		const int nSkinRounds = nRounds / 10 > 0 ? nRounds / 10 : 1;
		std::vector<std::unique_ptr<SkinnedDialog>> dialogs;
		for (int i = 0; i < 50; ++i)
		{
			dialogs.emplace_back(new SkinnedDialog);
			if (!Open(*dialogs.back(), (i % 10) * 80, (i / 10) * 120))
			{
				printf("  the skinned dialog %d could not be created\n", i);
				return 1;
			}
		}
		PumpPending();
		int nWindows = 0;
		::EnumThreadWindows(::GetCurrentThreadId(), CountThreadWindow, reinterpret_cast<LPARAM>(&nWindows));
		printf("SetSkinResource, 50 skinned dialogs of 20 controls (%d windows of the thread), %d rounds:\n",
			nWindows, nSkinRounds);
		Line("SetSkinResource", "the repaint alone", InTurns(nSkinRounds, [&](int i) {
			resources.SetSkinResource(Skin(WORD((i * 37) % 360), 0.1, -0.1));
		}, [&](int) { RepaintThreadWindows(); }));
		dialogs.clear();
		PumpPending();
	}

	{
		resources.SetSkinResource(Skin(203, 0.0, 0.0));
		SkinnedDialog skinned;
		PlainDialog plain;
		if (!Open(skinned, 20, 20) || !Open(plain, 640, 20))
		{
			printf("  the dialogs to paint could not be created\n");
			return 1;
		}
		PumpPending();
		CRect rcSkinned, rcPlain;
		skinned.GetWindowRect(&rcSkinned);
		plain.GetWindowRect(&rcPlain);
		printf("Painting a dialog of 20 controls (skinned %d x %d, plain %d x %d), %d rounds:\n",
			rcSkinned.Width(), rcSkinned.Height(), rcPlain.Width(), rcPlain.Height(), nRounds);
		Line("skinned dialog", "the same dialog unskinned", InTurns(nRounds,
			[&](int) { PaintDialog(skinned); }, [&](int) { PaintDialog(plain); }));
		// The measured paint reached the windows: the skinned body shows its colour, the plain
		// dialog another.
		const COLORREF crBody = CSkinDialog::m_SkinAttribute.m_crBackGround;
		const COLORREF crSkinned = FreeBandPixel(skinned), crPlain = FreeBandPixel(plain);
		if (crSkinned != crBody || crPlain == crBody)
		{
			printf("  the dialogs do not show their paint (skinned %06lx, plain %06lx, body %06lx)\n",
				(unsigned long)crSkinned, (unsigned long)crPlain, (unsigned long)crBody);
			return 1;
		}
	}
	PumpPending();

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
	Line("copy and RenderImage", "the copy alone", InTurns(nRounds * 10, [&](int) {
		CopyPixels();
		render.RenderImage(working);
	}, [&](int) { CopyPixels(); }));
	render.SetSkinRenderInfo(Skin(203, 0.0, 0.0));
	Line("copy and RenderImage, neutral skin", "the copy alone", InTurns(nRounds * 10, [&](int) {
		CopyPixels();
		render.RenderImage(working);
	}, [&](int) { CopyPixels(); }));
	return 0;
}
