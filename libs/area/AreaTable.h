// The built-in rows of the area table (inside Area.dll only).
#pragma once
#include <windows.h>
#include <stddef.h>

struct tagAreaRow
{
	WORD wAreaID;
	WORD wParentID;
	LPCWSTR pszAreaName;
};

extern const tagAreaRow g_AreaRows[];
extern const size_t g_nAreaRowCount;
