// Entry point of Afx.dll. Its per-thread data lives in fiber-local slots whose clean-up
// routines run when a thread ends; a program that unloads the library must not leave them
// registered, or the next thread to end would call into freed code. At process exit
// (lpReserved set) the slots are left alone: the process is ending anyway.
#include "afx.h"
#include "threadslots.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD dwReason, LPVOID lpReserved)
{
	if (dwReason == DLL_PROCESS_DETACH && lpReserved == NULL)
	{
		AfxFreeThreadStateSlot();
		AfxFreeThreadMapSlot();
	}
	return TRUE;
}
