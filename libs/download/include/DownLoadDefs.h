// Export macro of DownLoad.dll; DOWNLOAD_EXPORTS is defined while it is built.
#pragma once
// Winsock 2 must come before the Windows headers that the class layer brings.
#include <winsock2.h>
#include <afxwin.h>
#include <ComponentBase.h>

#ifdef DOWNLOAD_EXPORTS
#define DOWNLOAD_CLASS __declspec(dllexport)
#else
#define DOWNLOAD_CLASS __declspec(dllimport)
#endif
