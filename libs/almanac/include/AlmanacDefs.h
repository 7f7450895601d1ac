// Export macro of Almanac.dll. Almanac defines ALMANAC_EXPORTS while it is built; every other
// module imports the classes whole.
#pragma once
#include <afx.h>

#ifdef ALMANAC_EXPORTS
#define ALMANAC_CLASS __declspec(dllexport)
#else
#define ALMANAC_CLASS __declspec(dllimport)
#endif
