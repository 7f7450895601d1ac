#include "ImpIDispatch.h"
#include <oleauto.h>

namespace {

const WCHAR kProbeName[] = L"xxyyzz";
const int kCompareLength = 3;

bool IsProbeName(LPCOLESTR pszName, LCID lcid)
{
	// The three characters are compared only when the name has them: a shorter name is no match
	// (and is not read past its end).
	if (pszName == NULL)
		return false;
	for (int i = 0; i < kCompareLength; i++)
	{
		if (pszName[i] == 0)
			return false;
	}
	return ::CompareStringW(lcid, NORM_IGNOREWIDTH, pszName, kCompareLength, kProbeName,
		kCompareLength) == CSTR_EQUAL;
}

} // namespace

CImpIDispatch::CImpIDispatch() : m_dwRefCount(0)
{
}

CImpIDispatch::~CImpIDispatch()
{
}

STDMETHODIMP CImpIDispatch::QueryInterface(REFIID riid, void** ppvObject)
{
	if (ppvObject == NULL)
		return E_POINTER;
	// IUnknown as well as IDispatch: a script engine asks the object for its identity, and COM
	// requires every object to give it.
	if (IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IUnknown))
	{
		*ppvObject = static_cast<IDispatch*>(this);
		AddRef();
		return S_OK;
	}
	*ppvObject = NULL;
	return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CImpIDispatch::AddRef()
{
	return ++m_dwRefCount;
}

STDMETHODIMP_(ULONG) CImpIDispatch::Release()
{
	if (m_dwRefCount > 0)
		--m_dwRefCount;
	return m_dwRefCount;
}

STDMETHODIMP CImpIDispatch::GetTypeInfoCount(UINT* pctinfo)
{
	return E_NOTIMPL;
}

STDMETHODIMP CImpIDispatch::GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo)
{
	return E_NOTIMPL;
}

STDMETHODIMP CImpIDispatch::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames,
	LCID lcid, DISPID* rgDispId)
{
	if (cNames > 0 && (rgszNames == NULL || rgDispId == NULL))
		return E_POINTER;
	HRESULT hResult = S_OK;
	for (UINT i = 0; i < cNames; i++)
	{
		if (IsProbeName(rgszNames[i], lcid))
			rgDispId[i] = DISPID_EXTERNAL_PROBE;
		else
		{
			rgDispId[i] = DISPID_UNKNOWN;
			hResult = DISP_E_UNKNOWNNAME;
		}
	}
	return hResult;
}

STDMETHODIMP CImpIDispatch::Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
	DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr)
{
	// A member this object does not have is a failure the caller can see, not a success.
	if (dispIdMember != DISPID_EXTERNAL_PROBE)
		return DISP_E_MEMBERNOTFOUND;
	if ((wFlags & DISPATCH_PROPERTYGET) != 0 && pVarResult != NULL)
	{
		::VariantInit(pVarResult);
		V_VT(pVarResult) = VT_BSTR;
		V_BSTR(pVarResult) = ::SysAllocString(L"Wibble");
	}
	return S_OK;
}
