// CQXCommandLine: finds one item of a command line.
#pragma once
#include "BedrockDefs.h"

class BEDROCK_CLASS CQXCommandLine
{
public:
	// The first space-separated item that starts with the key (case-sensitive, no quoting)
	// gives the rest of the item; false when there is none or the rest does not fit
	// (its length reaches wMaxCount).
	static bool SearchCommandItem(LPCWSTR pszCommandLine, LPCWSTR pszCommand, WCHAR szParameter[],
		WORD wMaxCount);
};
