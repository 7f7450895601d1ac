// COleVariant: a VARIANT that owns its value.
#include "afxdisp.h"

namespace {

void CheckError(HRESULT hr)
{
	if (FAILED(hr))
		AfxThrowOleException(hr);
}

// The caller owns the BSTR. NULL text gives an empty string, so a NULL result can only mean lack
// of memory.
BSTR AllocString(LPCTSTR lpsz)
{
	BSTR bstr = ::SysAllocString(lpsz != NULL ? lpsz : L"");
	if (bstr == NULL)
		AfxThrowOleException(E_OUTOFMEMORY);
	return bstr;
}

} // namespace

COleVariant::COleVariant()
{
	::VariantInit(this);
}

// VariantInit must come first: VariantCopy clears its destination and would otherwise free
// whatever the raw fields happen to hold.
COleVariant::COleVariant(const VARIANT& varSrc)
{
	::VariantInit(this);
	CheckError(::VariantCopy(this, const_cast<VARIANT*>(&varSrc)));
}

COleVariant::COleVariant(LPCVARIANT pSrc)
{
	::VariantInit(this);
	if (pSrc != NULL)
		CheckError(::VariantCopy(this, const_cast<VARIANT*>(pSrc)));
}

COleVariant::COleVariant(const COleVariant& varSrc) : tagVARIANT()
{
	::VariantInit(this);
	CheckError(::VariantCopy(this, const_cast<COleVariant*>(&varSrc)));
}

COleVariant::COleVariant(LPCTSTR lpszSrc)
{
	::VariantInit(this);
	*this = lpszSrc;
}

COleVariant::COleVariant(LPCTSTR lpszSrc, VARTYPE vtSrc)
{
	::VariantInit(this);
	// The destructor does not run when a constructor throws; nothing is lost here, as the variant
	// is still empty.
	if (vtSrc != VT_BSTR)
		AfxThrowOleException(E_INVALIDARG);
	*this = lpszSrc;
}

COleVariant::COleVariant(const CString& strSrc)
{
	::VariantInit(this);
	*this = strSrc;
}

COleVariant::COleVariant(BYTE nSrc)
{
	::VariantInit(this);
	V_VT(this) = VT_UI1;
	V_UI1(this) = nSrc;
}

// With VT_BOOL a non-zero value becomes VARIANT_TRUE, so 5 is stored as -1. Other values of vtSrc
// give VT_I2.
COleVariant::COleVariant(short nSrc, VARTYPE vtSrc)
{
	::VariantInit(this);
	if (vtSrc == VT_BOOL)
	{
		V_VT(this) = VT_BOOL;
		V_BOOL(this) = nSrc != 0 ? VARIANT_TRUE : VARIANT_FALSE;
	}
	else
	{
		V_VT(this) = VT_I2;
		V_I2(this) = nSrc;
	}
}

// VT_BOOL and VT_ERROR are honoured; other values of vtSrc give VT_I4.
COleVariant::COleVariant(long lSrc, VARTYPE vtSrc)
{
	::VariantInit(this);
	if (vtSrc == VT_BOOL)
	{
		V_VT(this) = VT_BOOL;
		V_BOOL(this) = lSrc != 0 ? VARIANT_TRUE : VARIANT_FALSE;
	}
	else if (vtSrc == VT_ERROR)
	{
		V_VT(this) = VT_ERROR;
		V_ERROR(this) = lSrc;
	}
	else
	{
		V_VT(this) = VT_I4;
		V_I4(this) = lSrc;
	}
}

COleVariant::COleVariant(float fltSrc)
{
	::VariantInit(this);
	V_VT(this) = VT_R4;
	V_R4(this) = fltSrc;
}

COleVariant::COleVariant(double dblSrc)
{
	::VariantInit(this);
	V_VT(this) = VT_R8;
	V_R8(this) = dblSrc;
}

COleVariant::~COleVariant()
{
	::VariantClear(this);
}

void COleVariant::Clear()
{
	CheckError(::VariantClear(this));
}

// A NULL pSrc converts the object's own value in place, which is skipped when the type already
// fits. With another source the result lands here and the source keeps its value.
void COleVariant::ChangeType(VARTYPE vartype, LPVARIANT pSrc)
{
	if (pSrc == NULL)
		pSrc = this;
	if (pSrc != this || vartype != V_VT(this))
		CheckError(::VariantChangeType(this, pSrc, 0, vartype));
}

// Moves the value: after the bitwise copy varSrc is marked VT_EMPTY, so a single owner frees the
// string or reference. If Clear throws, varSrc still has it.
void COleVariant::Attach(VARIANT& varSrc)
{
	Clear();
	*static_cast<VARIANT*>(this) = varSrc;
	V_VT(&varSrc) = VT_EMPTY;
}

// The returned VARIANT is a plain struct without a destructor, so the caller has to call
// VariantClear on it.
VARIANT COleVariant::Detach()
{
	VARIANT varResult = *this;
	V_VT(this) = VT_EMPTY;
	return varResult;
}

const COleVariant& COleVariant::operator=(const VARIANT& varSrc)
{
	if (&varSrc != this)
		CheckError(::VariantCopy(this, const_cast<VARIANT*>(&varSrc)));
	return *this;
}

const COleVariant& COleVariant::operator=(LPCVARIANT pSrc)
{
	if (pSrc == NULL)
		Clear();
	else if (pSrc != this)
		CheckError(::VariantCopy(this, const_cast<VARIANT*>(pSrc)));
	return *this;
}

const COleVariant& COleVariant::operator=(const COleVariant& varSrc)
{
	// The cast selects the VARIANT overload; without it this operator would call itself.
	return *this = static_cast<const VARIANT&>(varSrc);
}

const COleVariant& COleVariant::operator=(LPCTSTR lpszSrc)
{
	// Allocating before Clear keeps the old value if memory runs out, and allows lpszSrc to point
	// into this object's own string.
	BSTR bstr = AllocString(lpszSrc);
	Clear();
	V_VT(this) = VT_BSTR;
	V_BSTR(this) = bstr;
	return *this;
}

const COleVariant& COleVariant::operator=(const CString& strSrc)
{
	return *this = static_cast<LPCTSTR>(strSrc);
}

const COleVariant& COleVariant::operator=(BYTE nSrc)
{
	Clear();
	V_VT(this) = VT_UI1;
	V_UI1(this) = nSrc;
	return *this;
}

const COleVariant& COleVariant::operator=(short nSrc)
{
	Clear();
	V_VT(this) = VT_I2;
	V_I2(this) = nSrc;
	return *this;
}

const COleVariant& COleVariant::operator=(long lSrc)
{
	Clear();
	V_VT(this) = VT_I4;
	V_I4(this) = lSrc;
	return *this;
}

const COleVariant& COleVariant::operator=(float fltSrc)
{
	Clear();
	V_VT(this) = VT_R4;
	V_R4(this) = fltSrc;
	return *this;
}

const COleVariant& COleVariant::operator=(double dblSrc)
{
	Clear();
	V_VT(this) = VT_R8;
	V_R8(this) = dblSrc;
	return *this;
}

BOOL COleVariant::operator==(const VARIANT& varSrc) const
{
	if (&varSrc == this)
		return TRUE;
	// There is no conversion between types: VT_I2 5 and VT_I4 5 are unequal.
	if (V_VT(this) != V_VT(&varSrc))
		return FALSE;
	switch (V_VT(this))
	{
	case VT_EMPTY:
	case VT_NULL:
		return TRUE;
	case VT_BSTR:
	{
		// A NULL BSTR equals an empty one. The counted lengths bring embedded nulls into the
		// comparison, and memcmp makes it case-sensitive and independent of the locale.
		BSTR a = V_BSTR(this);
		BSTR b = V_BSTR(&varSrc);
		UINT na = a != NULL ? ::SysStringLen(a) : 0;
		UINT nb = b != NULL ? ::SysStringLen(b) : 0;
		return na == nb && (na == 0 || memcmp(a, b, na * sizeof(OLECHAR)) == 0);
	}
	case VT_BOOL: return V_BOOL(this) == V_BOOL(&varSrc);
	case VT_UI1: return V_UI1(this) == V_UI1(&varSrc);
	case VT_I2: return V_I2(this) == V_I2(&varSrc);
	case VT_I4: return V_I4(this) == V_I4(&varSrc);
	case VT_ERROR: return V_ERROR(this) == V_ERROR(&varSrc);
	case VT_R4: return V_R4(this) == V_R4(&varSrc);
	case VT_R8: return V_R8(this) == V_R8(&varSrc);
	case VT_DATE: return V_DATE(this) == V_DATE(&varSrc);
	case VT_CY: return V_CY(this).int64 == V_CY(&varSrc).int64;
	case VT_DISPATCH: return V_DISPATCH(this) == V_DISPATCH(&varSrc);
	case VT_UNKNOWN: return V_UNKNOWN(this) == V_UNKNOWN(&varSrc);
	default:
		// An error code from VarCmp differs from VARCMP_EQ, so values it cannot compare count as
		// unequal.
		return ::VarCmp(const_cast<COleVariant*>(this), const_cast<VARIANT*>(&varSrc),
			LOCALE_USER_DEFAULT, 0) == static_cast<HRESULT>(VARCMP_EQ);
	}
}

BOOL COleVariant::operator==(LPCVARIANT pSrc) const
{
	return pSrc != NULL && *this == *pSrc;
}
