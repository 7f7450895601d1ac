// CDlgInsureItem: the amount parsing and the two number formats of the bank's pages, the
// record list and the voucher. It holds nothing; every bank page keeps one.
#pragma once
#include "CommonsDefs.h"
#include <UserRecords.h>

// The buffers the pages format amounts into, and the digit group of their figures.
#define INSURE_AMOUNT_TEXT       128
#define INSURE_AMOUNT_GROUP      3

class COMMONS_CLASS CDlgInsureItem
{
public:
	CDlgInsureItem();
	virtual ~CDlgInsureItem();

	// The window's text (at most 31 characters) read as a number from its decimal digits in
	// order, every other character skipped; 0 without a digit or without a window. A number
	// beyond the largest SCORE gives the largest SCORE, so that it is refused as too much
	// instead of wrapping round to a small or negative amount.
	SCORE ParseAmountText(CWnd* pWnd);
	// The same for a text (the first 31 characters).
	static SCORE ParseAmountString(LPCWSTR pszText);

	// The value in decimal with a "," between groups of wGroup digits counted from the right
	// (wGroup 0 inserts none); a minus sign stays in front of the first group. The text is cut
	// to the buffer's size and always terminated; nothing is written when wSize is 0.
	VOID FormatGroupedAmount(SCORE lValue, WORD wGroup, LPWSTR pszOut, WORD wSize);

	// The value in capital numerals appended to pszOut (which must hold a terminated text),
	// each append cut to the room left in wSize. 0 and negative values append nothing. A
	// whole group of four zero digits before a non-zero digit is read as one "零"; values of 14
	// digits and more are read as their count of hundred millions, "亿", and the rest.
	VOID FormatCapitalAmount(SCORE lValue, LPWSTR pszOut, WORD wSize);
};
