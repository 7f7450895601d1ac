// Private helpers of the OLE control hosting.
#pragma once
#include "afxocc.h"

// The IUnknown methods of an interface part, passed to the object's External... members.
#define AFX_OCC_PART_IUNKNOWN(theClass, localClass) \
	STDMETHODIMP_(ULONG) theClass::X##localClass::AddRef() \
	{ \
		METHOD_PROLOGUE_EX_(theClass, localClass) \
		return pThis->ExternalAddRef(); \
	} \
	STDMETHODIMP_(ULONG) theClass::X##localClass::Release() \
	{ \
		METHOD_PROLOGUE_EX_(theClass, localClass) \
		return pThis->ExternalRelease(); \
	} \
	STDMETHODIMP theClass::X##localClass::QueryInterface(REFIID iid, LPVOID* ppvObj) \
	{ \
		METHOD_PROLOGUE_EX_(theClass, localClass) \
		return (HRESULT)pThis->ExternalQueryInterface(&iid, ppvObj); \
	}
