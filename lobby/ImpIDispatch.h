// CImpIDispatch: the object that the lobby's web pages see as window.external. It knows one
// property, read by any name that begins with "xxy" (widths ignored); the application holds
// the one object for its whole run, so Release only counts.
#pragma once
#include <windows.h>
#include <oaidl.h>

#define DISPID_EXTERNAL_PROBE   12345

class CImpIDispatch : public IDispatch
{
public:
	CImpIDispatch();
	virtual ~CImpIDispatch();

	// IUnknown: IDispatch and IUnknown are answered, both with this object.
	STDMETHOD(QueryInterface)(REFIID riid, void** ppvObject);
	STDMETHOD_(ULONG, AddRef)();
	STDMETHOD_(ULONG, Release)();

	// IDispatch.
	STDMETHOD(GetTypeInfoCount)(UINT* pctinfo);
	STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
	STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
		DISPID* rgDispId);
	STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
		DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);

	DWORD GetRefCount() const { return m_dwRefCount; }

protected:
	DWORD m_dwRefCount;

private:
	CImpIDispatch(const CImpIDispatch&) = delete;
	CImpIDispatch& operator=(const CImpIDispatch&) = delete;
};
