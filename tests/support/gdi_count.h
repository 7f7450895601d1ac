// Live GDI objects of the process, for leak checks in tests and benchmarks.
//
// GetGuiResources answers 0 under Wine (it is not implemented there). Wine keeps GDI handles in
// one table indexed by the handle's low word and also accepts a handle whose high word is zero,
// so probing every low word with GetObjectType counts the live objects. Compare counts taken
// after a warm-up: the first device contexts and fonts add a few objects of Wine's own.
#pragma once
#include <windows.h>

inline int LiveGdiObjects()
{
	const DWORD reported = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
	if (reported != 0)
		return static_cast<int>(reported);
	int count = 0;
	for (UINT_PTR low = 1; low < 0x10000; ++low)
		if (::GetObjectType(reinterpret_cast<HGDIOBJ>(low)) != 0)
			++count;
	return count;
}
