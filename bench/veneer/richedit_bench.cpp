// Benchmark of the skinned rich edit as the chat history: appending chat lines with a user link
// and an address in the text, as the chat view writes them (a line break, the bracketed name as
// a link, the grey "says", the coloured text whose address the view's scan turns into a link).
// Reports the time per line over the whole run, and for the first and the last block of lines,
// so that a cost that grows with the history shows; beside it the same lines appended as one
// plain EM_REPLACESEL each to a bare rich edit (the control's own cost).
//   richedit_bench.exe [LINES]
#include <Veneer.h>
#include <stdio.h>
#include <stdlib.h>

#include "../support/bench_timing.h"
namespace {

using kivo_bench::LineTiming;
using kivo_bench::MeasureLines;
using kivo_bench::Now;
using kivo_bench::ReportLines;
using kivo_bench::PumpPending;

void ChatText(int i, wchar_t* pszText, int nSize)
{
	swprintf(pszText, nSize, L"line %d: have a look at http://example.org/room?id=%d&page=2 before the game", i, i);
}

void AppendSkinned(CSkinRichEdit& view, int i)
{
	wchar_t szName[32], szText[128];
	swprintf(szName, 32, L"player%d", i % 37);
	ChatText(i, szText, 128);
	if (view.GetTextLength() != 0) view.InsertString(L"\r\n", RGB(128, 128, 128));
	view.InsertString(L"［", RGB(0, 0, 0));
	view.InsertHyperLink(szName);
	view.InsertString(L"］说：", RGB(128, 128, 128));
	view.InsertString(szText, RGB(0, 0, 200));
	PumpPending();
}

void AppendPlain(HWND hRich, int i)
{
	wchar_t szLine[192], szText[128];
	ChatText(i, szText, 128);
	swprintf(szLine, 192, L"\r\n［player%d］说：%ls", i % 37, szText);
	GETTEXTLENGTHEX gtl = { GTL_NUMCHARS | GTL_PRECISE, 1200 };
	LONG lEnd = (LONG)::SendMessageW(hRich, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gtl), 0);
	CHARRANGE cr = { lEnd, lEnd };
	::SendMessageW(hRich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
	::SendMessageW(hRich, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(szLine));
	PumpPending();
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
	const int nLines = argc > 1 && _wtoi(argv[1]) > 0 ? _wtoi(argv[1]) : 10000;
	const int nBlock = nLines >= 1000 ? nLines / 20 : (nLines + 1) / 2;
	::OleInitialize(NULL);
	AfxInitRichEdit2();

	CWnd frame;
	if (!frame.CreateEx(0, NULL, L"rich edit bench", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, NULL, NULL))
	{
		printf("  the window could not be created\n");
		return 1;
	}
	CSkinRichEdit view;
	if (!view.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL,
		CRect(0, 0, 490, 390), &frame, 100))
	{
		printf("  the skinned rich edit could not be created\n");
		return 1;
	}
	HWND hPlain = ::CreateWindowExW(0, RICHEDIT_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL |
		ES_MULTILINE | ES_AUTOVSCROLL, 0, 0, 490, 390, frame.m_hWnd, NULL, NULL, NULL);
	::SendMessageW(hPlain, EM_EXLIMITTEXT, 0, SKIN_RICH_TEXT_LIMIT);

	printf("Appending %d chat lines with two links each to the rich edit:\n", nLines);
	LineTiming skinned = MeasureLines(nLines, nBlock, [&](int i) { AppendSkinned(view, i); });
	LineTiming plain = MeasureLines(nLines, nBlock, [&](int i) { AppendPlain(hPlain, i); });
	ReportLines("skinned view, 5 appends", skinned, nLines, nBlock);
	ReportLines("bare control, 1 append", plain, nLines, nBlock);
	GETTEXTLENGTHEX gtl = { GTL_NUMCHARS | GTL_PRECISE, 1200 };
	printf("  kept: %ld characters (skinned), %ld characters (bare)\n",
		view.GetTextLengthEx(GTL_NUMCHARS | GTL_PRECISE),
		(long)::SendMessageW(hPlain, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gtl), 0));

	frame.DestroyWindow();
	::OleUninitialize();
	return 0;
}
