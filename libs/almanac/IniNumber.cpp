#include "IniNumber.h"

bool ParseIniNumber(LPCWSTR pszText, LONGLONG& lValue)
{
	lValue = 0;
	if (pszText == NULL) return false;
	while (*pszText == L' ' || *pszText == L'\t') pszText++;

	bool bNegative = false;
	if (*pszText == L'-' || *pszText == L'+')
	{
		bNegative = *pszText == L'-';
		pszText++;
	}
	if (*pszText < L'0' || *pszText > L'9') return false;

	// Accumulate unsigned and stop growing at the limit: an overlong number must not wrap.
	const ULONGLONG uLimit = 0x7FFFFFFFFFFFFFFFULL;
	ULONGLONG uValue = 0;
	for (; *pszText >= L'0' && *pszText <= L'9'; pszText++)
	{
		ULONGLONG uDigit = ULONGLONG(*pszText - L'0');
		uValue = uValue > (uLimit - uDigit) / 10 ? uLimit : uValue * 10 + uDigit;
	}
	lValue = bNegative ? -LONGLONG(uValue) : LONGLONG(uValue);
	return true;
}
