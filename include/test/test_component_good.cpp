// A component library that makes a working object.
#include "TestComponent.h"

#include <new>

namespace {

LONG g_nAlive = 0;

class CTestComponent : public ITestComponent
{
public:
	CTestComponent() { InterlockedIncrement(&g_nAlive); }
	virtual ~CTestComponent() { InterlockedDecrement(&g_nAlive); }

	// There is no reference count: one Release destroys the object, and with it every pointer
	// QueryInterface gave out.
	VOID Release() override { delete this; }
	VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer) override
	{
		QUERYINTERFACE(ITestComponent, Guid, dwQueryVer);
		QUERYINTERFACE_IUNKNOWNEX(ITestComponent, Guid, dwQueryVer);
		return NULL;
	}
	int GetValue() override { return 42; }
	LONG GetAliveCount() override { return g_nAlive; }
};

} // namespace

extern "C" __declspec(dllexport) VOID* CreateTestComponent(REFGUID Guid, DWORD dwInterfaceVer)
{
	CTestComponent* pObject = new (std::nothrow) CTestComponent;
	if (pObject == NULL)
		return NULL;
	VOID* pInterface = pObject->QueryInterface(Guid, dwInterfaceVer);
	// The object exists before identifier and version are checked, so a refused one is deleted
	// here; the caller gets only NULL and could not release it.
	if (pInterface == NULL)
		delete pObject;
	return pInterface;
}
