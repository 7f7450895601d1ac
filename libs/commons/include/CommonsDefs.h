// Export macro of Commons.dll; COMMONS_EXPORTS is defined while it is built. Every other
// module imports the classes whole (constructors, virtual functions, message maps, statics).
#pragma once
// Winsock 2 must come before the Windows headers that the class layer brings.
#include <winsock2.h>
#include <afxwin.h>
#include <ComponentBase.h>

#ifdef COMMONS_EXPORTS
#define COMMONS_CLASS __declspec(dllexport)
#else
#define COMMONS_CLASS __declspec(dllimport)
#endif
