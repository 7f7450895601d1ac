// Lumen.dll's public header: everything the library exports.
#pragma once

#ifdef LUMEN_EXPORTS
#define LUMEN_API __declspec(dllexport)
#else
#define LUMEN_API __declspec(dllimport)
#endif

#include "D3DSound.h"
