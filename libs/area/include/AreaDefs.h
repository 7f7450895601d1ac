// Export macro of Area.dll. Area defines AREA_EXPORTS while it is built; every other module
// imports the classes whole.
#pragma once
#include <afx.h>

#ifdef AREA_EXPORTS
#define AREA_CLASS __declspec(dllexport)
#else
#define AREA_CLASS __declspec(dllimport)
#endif
