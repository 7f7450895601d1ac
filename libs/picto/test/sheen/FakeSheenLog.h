// The call log of the tests' renderer (built as "Sheen.dll" into a folder of its own, beside a
// copy of Picto.dll): every call with its arguments, and the answers it gives.
#pragma once
#include <windows.h>

class CWnd;

struct FakeSheenCall
{
	char op[24];            // the interface operation's name
	CWnd* wnd;
	WCHAR key[64];          // image key as passed (or filled, for loads)
	WCHAR text[64];         // name, path or text
	int a[10];              // the int arguments in order (positions, sizes, ids, fonts)
	COLORREF color;
	BYTE alpha;
	RECT rect;              // DrawTextRect's rectangle at the call
	UINT format;
};

struct FakeSheenLog
{
	int count;
	FakeSheenCall calls[512];
	int released;           // Release calls
	bool drawAnswer;        // what the drawing operations answer
	bool beginAnswer;       // what BeginDraw answers
	int imageWidth;         // the size reported for a loaded image
	int imageHeight;
};

extern "C" __declspec(dllexport) FakeSheenLog* FakeSheenGetLog();
