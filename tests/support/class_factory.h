// A class factory for a COM object of the tests' own that is registered for the test process
// only (CoRegisterClassObject): it lives as long as the process, so it does not count
// references. T starts with a reference count of 0 and frees itself on its last Release.
#pragma once
#include <windows.h>
#include <unknwn.h>

namespace kivo_test {

template<class T>
class ProcessClassFactory : public IClassFactory
{
public:
	STDMETHODIMP QueryInterface(REFIID riid, void** ppv)
	{
		*ppv = NULL;
		if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
		*ppv = static_cast<IClassFactory*>(this);
		return S_OK;
	}
	STDMETHODIMP_(ULONG) AddRef() { return 2; }
	STDMETHODIMP_(ULONG) Release() { return 1; }
	STDMETHODIMP CreateInstance(IUnknown* pOuter, REFIID riid, void** ppv)
	{
		*ppv = NULL;
		if (pOuter != NULL) return CLASS_E_NOAGGREGATION;
		T* p = new T;
		p->AddRef();
		const HRESULT hr = p->QueryInterface(riid, ppv);
		p->Release();
		return hr;
	}
	STDMETHODIMP LockServer(BOOL) { return S_OK; }
};

} // namespace kivo_test
