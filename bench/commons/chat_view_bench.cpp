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

namespace {

double Now()
{
	LARGE_INTEGER f, c;
	::QueryPerformanceFrequency(&f);
	::QueryPerformanceCounter(&c);
	return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

void PumpPending()
{
	MSG msg;
	while (::PeekMessageW(&msg, NULL, 0, 0, PM_REMOVE))
	{
		::TranslateMessage(&msg);
		::DispatchMessageW(&msg);
	}
}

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

struct Timing
{
	double dTotal;   // seconds for all lines
	double dFirst;   // seconds for the first block
	double dLast;    // seconds for the last block
};

template<class Append>
Timing Measure(int nLines, int nBlock, Append append)
{
	Timing t = { 0.0, 0.0, 0.0 };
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

void Report(const char* pszWhat, const Timing& t, int nLines, int nBlock)
{
	printf("  %-26s %8.1f us/line over the run   first %d: %8.1f us/line   last %d: %8.1f us/line"
		"   (%.2f s in all)\n", pszWhat, 1e6 * t.dTotal / nLines, nBlock, 1e6 * t.dFirst / nBlock, nBlock,
		1e6 * t.dLast / nBlock, t.dTotal);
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
	const Timing tView = Measure(nLines, nBlock, [&](int i) { AppendView(view, i); });
	const Timing tBare = Measure(nLines, nBlock, [&](int i) { AppendBare(hBare, i); });
	Report("chat view", tView, nLines, nBlock);
	Report("bare rich edit, 1 append", tBare, nLines, nBlock);
	printf("  kept: %ld characters (chat view, with %ld icons), %ld characters (bare)\n",
		Characters(view.GetSafeHwnd()), view.m_pIRichEditOle != NULL ? (long)view.m_pIRichEditOle->GetObjectCount() : -1L,
		Characters(hBare));

	view.DestroyWindow();
	parent.DestroyWindow();
	::OleUninitialize();
	return 0;
}
