// A component library whose creation function fails in the way the identifier asks for:
// a NULL result, a thrown wide text, or a thrown value of another type.
#include "TestComponent.h"

extern "C" __declspec(dllexport) VOID* CreateTestComponent(REFGUID Guid, DWORD)
{
	if (Guid == IID_ITestFaultWideText)
		throw TEST_FAULT_TEXT;
	if (Guid == IID_ITestFaultOther)
		throw 42;
	return NULL;
}
