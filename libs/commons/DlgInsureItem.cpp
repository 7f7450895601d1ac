// The amount parsing and the two number formats of the bank's pages.
#include "DlgInsureItem.h"
#include <cstdio>
#include <cwchar>

namespace {

// The longest text read from an amount window.
const int AMOUNT_READ_CHARS = 31;
const SCORE SCORE_LARGEST = 0x7FFFFFFFFFFFFFFFLL;

const LPCWSTR CAPITAL_DIGIT[10] = { L"零", L"壹", L"贰", L"叁", L"肆", L"伍", L"陆", L"柒", L"捌", L"玖" };
// The unit of a digit with n digits to its right, n = 1 to 12.
const LPCWSTR CAPITAL_UNIT[13] = { L"", L"拾", L"佰", L"仟", L"万", L"拾", L"佰", L"仟", L"亿",
	L"拾", L"佰", L"仟", L"万" };
// The largest value the unit list reads (13 digits), and one hundred million.
const SCORE CAPITAL_LARGEST = 9999999999999LL;
const SCORE HUNDRED_MILLION = 100000000LL;

// Appends a text, cut to the room left in a buffer of wSize characters.
VOID AppendCut(LPWSTR pszOut, WORD wSize, LPCWSTR pszText)
{
	const size_t nLength = wcslen(pszOut);
	if (nLength + 1 >= wSize) return;
	const size_t nRoom = wSize - nLength - 1;
	wcsncat(pszOut, pszText, nRoom);
}

// The capital numerals of 1 to 13 digits, walking the digits from the left with a pending-zero
// mark and a group mark. At the 万 and 亿 positions the unit is written for a zero digit when
// its group had a non-zero digit; a group wholly of zeros keeps the pending zero, so that the
// next non-zero digit is preceded by "零" (100001000 is 壹亿零壹仟).
VOID AppendCapitalDigits(SCORE lValue, LPWSTR pszOut, WORD wSize)
{
	WCHAR szDigits[32] = {};
	swprintf(szDigits, 32, L"%I64d", lValue);
	const int nCount = static_cast<int>(wcslen(szDigits));
	bool bPendingZero = false, bGroup = false;
	for (int i = 0; i < nCount; ++i)
	{
		const int nDigit = szDigits[i] - L'0';
		const int nRight = nCount - 1 - i;
		if (nDigit == 0)
		{
			bPendingZero = true;
		}
		else
		{
			if (bPendingZero) AppendCut(pszOut, wSize, CAPITAL_DIGIT[0]);
			bPendingZero = false;
			AppendCut(pszOut, wSize, CAPITAL_DIGIT[nDigit]);
			if (nRight > 0) AppendCut(pszOut, wSize, CAPITAL_UNIT[nRight]);
			bGroup = true;
		}
		if (nRight == 4 || nRight == 8)
		{
			if (nDigit == 0 && bGroup) AppendCut(pszOut, wSize, CAPITAL_UNIT[nRight]);
			if (bGroup) bPendingZero = false;
			bGroup = false;
		}
	}
}

} // namespace

CDlgInsureItem::CDlgInsureItem()
{
}

CDlgInsureItem::~CDlgInsureItem()
{
}

SCORE CDlgInsureItem::ParseAmountText(CWnd* pWnd)
{
	if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL) return 0;
	WCHAR szText[AMOUNT_READ_CHARS + 1] = {};
	::GetWindowTextW(pWnd->GetSafeHwnd(), szText, AMOUNT_READ_CHARS + 1);
	return ParseAmountString(szText);
}

SCORE CDlgInsureItem::ParseAmountString(LPCWSTR pszText)
{
	if (pszText == NULL) return 0;
	SCORE lValue = 0;
	for (int i = 0; i < AMOUNT_READ_CHARS && pszText[i] != 0; ++i)
	{
		const WCHAR ch = pszText[i];
		if (ch < L'0' || ch > L'9') continue;
		const int nDigit = ch - L'0';
		if (lValue > (SCORE_LARGEST - nDigit) / 10) return SCORE_LARGEST;
		lValue = lValue * 10 + nDigit;
	}
	return lValue;
}

VOID CDlgInsureItem::FormatGroupedAmount(SCORE lValue, WORD wGroup, LPWSTR pszOut, WORD wSize)
{
	if (pszOut == NULL || wSize == 0) return;
	WCHAR szNumber[32] = {};
	swprintf(szNumber, 32, L"%I64d", lValue);
	// The sign is no digit: groups are counted over the digits alone.
	const LPCWSTR pszDigits = szNumber[0] == L'-' ? szNumber + 1 : szNumber;
	const size_t nDigits = wcslen(pszDigits);

	WCHAR szGrouped[64] = {};
	size_t nOut = 0;
	if (pszDigits != szNumber) szGrouped[nOut++] = L'-';
	for (size_t i = 0; i < nDigits; ++i)
	{
		szGrouped[nOut++] = pszDigits[i];
		const size_t nRight = nDigits - 1 - i;
		if (wGroup != 0 && nRight > 0 && nRight % wGroup == 0) szGrouped[nOut++] = L',';
	}
	szGrouped[nOut] = 0;
	wcsncpy(pszOut, szGrouped, wSize - 1);
	pszOut[wSize - 1] = 0;
}

VOID CDlgInsureItem::FormatCapitalAmount(SCORE lValue, LPWSTR pszOut, WORD wSize)
{
	if (pszOut == NULL || wSize == 0 || lValue <= 0) return;
	if (lValue <= CAPITAL_LARGEST)
	{
		AppendCapitalDigits(lValue, pszOut, wSize);
		return;
	}
	// Beyond the unit list: the count of hundred millions, "亿", then the rest, with "零"
	// when the rest has fewer than eight digits.
	const SCORE lHigh = lValue / HUNDRED_MILLION, lLow = lValue % HUNDRED_MILLION;
	AppendCapitalDigits(lHigh, pszOut, wSize);
	AppendCut(pszOut, wSize, L"亿");
	if (lLow == 0) return;
	if (lLow < HUNDRED_MILLION / 10) AppendCut(pszOut, wSize, CAPITAL_DIGIT[0]);
	AppendCapitalDigits(lLow, pszOut, wSize);
}
