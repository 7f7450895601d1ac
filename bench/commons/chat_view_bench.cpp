// The chat history view of Commons beside a bare rich edit, in one run: N chat lines appended as
// the room writes them (a line break, the bracketed name as a link, the grey "says", the text in
// its colour through the emoticon search), every tenth a system line with its icon; the bare
// control gets the same characters as one EM_REPLACESEL per line. Reports the time per line over
// the run and for its first and last block, so that a cost that grows with the history shows,
// and the characters each kept.
//   chat_view_bench.exe [LINES]      (default 10,000)
#include <Commons.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>

#include "../support/bench_timing.h"
namespace {

using kivo_bench::LineTiming;
using kivo_bench::MeasureLines;
using kivo_bench::Now;
using kivo_bench::ReportLines;
using kivo_bench::PumpPending;

HWND MakeRichEdit(HWND hParent, int x)
{
	return ::CreateWindowExW(0, RICHEDIT_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE |
		ES_AUTOVSCROLL | ES_READONLY, x, 5, 390, 400, hParent, NULL, NULL, NULL);
}

bool IsSystemLine(int i) { return i % 10 == 9; }

void LineParts(int i, wchar_t* pszName, wchar_t* pszText)
{
	swprintf(pszName, 32, L"player%d", i % 37);
	if (IsSystemLine(i))
		swprintf(pszText, 128, L"系统消息 %d：比赛即将开始，请做好准备", i);
	else
		swprintf(pszText, 128, L"line %d: 大家好，今晚一起打牌吧 /nothing here", i);
}

void AppendView(CRichEditMessage& view, int i)
{
	wchar_t szName[32], szText[128];
	LineParts(i, szName, szText);
	if (IsSystemLine(i)) view.InsertSystemString(szText);
	else view.InsertUserChat(szName, szText, RGB(0, 0, 200));
	PumpPending();
}

void AppendBare(HWND hRich, int i)
{
	wchar_t szName[32], szText[128], szLine[200];
	LineParts(i, szName, szText);
	if (IsSystemLine(i)) swprintf(szLine, 200, L"%ls%ls", i == 0 ? L"" : L"\r\n", szText);
	else swprintf(szLine, 200, L"%ls［%ls］说：%ls", i == 0 ? L"" : L"\r\n", szName, szText);
	GETTEXTLENGTHEX gtl = { GTL_NUMCHARS | GTL_PRECISE, 1200 };
	LONG lEnd = (LONG)::SendMessageW(hRich, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gtl), 0);
	CHARRANGE cr = { lEnd, lEnd };
	::SendMessageW(hRich, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
	::SendMessageW(hRich, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(szLine));
	PumpPending();
}

long Characters(HWND hRich)
{
	GETTEXTLENGTHEX gtl = { GTL_NUMCHARS | GTL_PRECISE, 1200 };
	return (long)::SendMessageW(hRich, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gtl), 0);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
	const int nLines = argc > 1 ? _wtoi(argv[1]) : 10000;
	if (nLines <= 0)
	{
		fwprintf(stderr, L"usage: chat_view_bench.exe [LINES > 0]\n");
		return 2;
	}
	const int nBlock = nLines >= 1000 ? nLines / 20 : (nLines + 1) / 2;
	::OleInitialize(NULL);
	AfxInitRichEdit2();

	CWnd parent;
	if (!parent.CreateEx(0, NULL, L"chat view bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 420), NULL, 0))
	{
		printf("  the window could not be created\n");
		return 1;
	}
	// An emoticon table without a file: the view searches every text, finding nothing.
	CExpressionManager table;
	table.LoadExpression();
	CRichEditMessage view;
	if (!view.SubclassWindow(MakeRichEdit(parent.GetSafeHwnd(), 5)))
	{
		printf("  the chat view could not be made\n");
		return 1;
	}
	view.SetExpressionManager(&table, RGB(255, 255, 255));
	HWND hBare = MakeRichEdit(parent.GetSafeHwnd(), 405);
	::SendMessageW(hBare, EM_EXLIMITTEXT, 0, SKIN_RICH_TEXT_LIMIT);

	printf("Appending %d lines (every tenth a system line with its icon):\n", nLines);
	const LineTiming tView = MeasureLines(nLines, nBlock, [&](int i) { AppendView(view, i); });
	const LineTiming tBare = MeasureLines(nLines, nBlock, [&](int i) { AppendBare(hBare, i); });
	ReportLines("chat view", tView, nLines, nBlock);
	ReportLines("bare rich edit, 1 append", tBare, nLines, nBlock);
	printf("  kept: %ld characters (chat view, with %ld icons), %ld characters (bare)\n",
		Characters(view.GetSafeHwnd()), view.m_pIRichEditOle != NULL ? (long)view.m_pIRichEditOle->GetObjectCount() : -1L,
		Characters(hBare));

	view.DestroyWindow();
	parent.DestroyWindow();
	::OleUninitialize();
	return 0;
}
