// Command-line item search: items are separated by single spaces; quotes mean nothing.
#include "QXCommandLine.h"
#include <string.h>

// Takes the first item that begins with pszCommand and copies what follows: "/u:" in "a.exe /u:7"
// gives "7".
bool CQXCommandLine::SearchCommandItem(LPCWSTR pszCommandLine, LPCWSTR pszCommand,
	WCHAR szParameter[], WORD wMaxCount)
{
	if (pszCommandLine == NULL || pszCommand == NULL || pszCommandLine[0] == 0) return false;

	size_t nKeyLength = wcslen(pszCommand);
	LPCWSTR pszItem = pszCommandLine;
	for (;;)
	{
		LPCWSTR pszItemEnd = wcschr(pszItem, L' ');
		size_t nItemLength = pszItemEnd != NULL ? size_t(pszItemEnd - pszItem) : wcslen(pszItem);

		if (nItemLength >= nKeyLength && wcsncmp(pszItem, pszCommand, nKeyLength) == 0)
		{
			size_t nRestLength = nItemLength - nKeyLength;
			// The rest must be shorter than wMaxCount to leave room for the terminator. A match
			// that does not fit ends the search; later items are not tried.
			if (szParameter == NULL || nRestLength >= wMaxCount) return false;
			memcpy(szParameter, pszItem + nKeyLength, nRestLength * sizeof(WCHAR));
			szParameter[nRestLength] = 0;
			return true;
		}

		if (pszItemEnd == NULL) return false;
		pszItem = pszItemEnd + 1;
	}
}
