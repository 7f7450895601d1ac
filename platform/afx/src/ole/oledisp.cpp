// COleDispatchDriver (calls through IDispatch from a parameter string) and the conversion of
// event arguments for event sink handlers.
#include "afxdisp.h"
#include <string.h>

// ---------------------------------------------------------------------------------------------
// COleDispatchDriver

COleDispatchDriver::COleDispatchDriver() : m_lpDispatch(NULL), m_bAutoRelease(TRUE)
{
}

// No AddRef here: with bAutoRelease TRUE the caller's reference passes to the driver, with FALSE
// the pointer is borrowed and must outlive it.
COleDispatchDriver::COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease)
	: m_lpDispatch(lpDispatch), m_bAutoRelease(bAutoRelease)
{
}

// A copy takes a reference of its own, so it auto-releases even when the source merely borrows its
// pointer.
COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& dispatchSrc)
	: m_lpDispatch(dispatchSrc.m_lpDispatch), m_bAutoRelease(TRUE)
{
	if (m_lpDispatch != NULL)
		m_lpDispatch->AddRef();
}

COleDispatchDriver::~COleDispatchDriver()
{
	ReleaseDispatch();
}

const COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& dispatchSrc)
{
	if (this != &dispatchSrc)
	{
		// The new reference is taken before the old one is released. If both drivers hold the same
		// object, releasing first could destroy it and leave lpDispatch dangling.
		LPDISPATCH lpDispatch = dispatchSrc.m_lpDispatch;
		if (lpDispatch != NULL)
			lpDispatch->AddRef();
		ReleaseDispatch();
		m_lpDispatch = lpDispatch;
		m_bAutoRelease = TRUE;
	}
	return *this;
}

void COleDispatchDriver::AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease)
{
	// The old pointer must go while m_bAutoRelease still describes it; the new flag is stored
	// afterwards.
	ReleaseDispatch();
	m_lpDispatch = lpDispatch;
	m_bAutoRelease = bAutoRelease;
}

// Gives the pointer up without Release. If the driver owned the reference, the caller now has to
// release it.
LPDISPATCH COleDispatchDriver::DetachDispatch()
{
	LPDISPATCH lpDispatch = m_lpDispatch;
	m_lpDispatch = NULL;
	return lpDispatch;
}

void COleDispatchDriver::ReleaseDispatch()
{
	if (m_lpDispatch != NULL)
	{
		if (m_bAutoRelease)
			m_lpDispatch->Release();
		m_lpDispatch = NULL;
	}
}

BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* pError)
{
	LPDISPATCH lpDispatch = NULL;
	// The new object comes back with one reference already counted, so it is attached with
	// auto-release and no AddRef. On failure the driver keeps the dispatch it had.
	HRESULT hr = ::CoCreateInstance(clsid, NULL, CLSCTX_ALL, IID_IDispatch,
		reinterpret_cast<void**>(&lpDispatch));
	if (FAILED(hr))
	{
		if (pError != NULL)
			pError->m_sc = hr;
		return FALSE;
	}
	AttachDispatch(lpDispatch, TRUE);
	return TRUE;
}

// pbParamInfo is a zero-terminated string with one type byte per argument: VT_I4, VT_BSTR
// announces a long and then an LPCWSTR. va_arg cannot check types, so the bytes must match what is
// passed. The catch exists so that va_end runs when InvokeHelperV throws.
void AFX_CDECL COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet,
	void* pvRet, const BYTE* pbParamInfo, ...)
{
	va_list argList;
	va_start(argList, pbParamInfo);
	try
	{
		InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, argList);
	}
	catch (...)
	{
		va_end(argList);
		throw;
	}
	va_end(argList);
}

namespace {

// What one argument needs after the call: strings made here are freed, BOOL by reference is
// written back to the caller's BOOL.
struct ArgExtra
{
	BSTR bstrOwned;
	BOOL* pBoolOut;
	// The callee gets a pointer to this field, so the ArgExtra array must stay at its address
	// until Invoke has returned.
	VARIANT_BOOL vbTemp;
};

// Fills one argument from the variable list; FALSE for a parameter byte the layer does not
// know.
bool FillArg(BYTE vts, VARIANT& arg, ArgExtra& extra, va_list& argList)
{
	// VT_BYREF does not fit into a byte, so the parameter string marks pointers with VT_MFCBYREF;
	// masking it out leaves the plain type.
	if (vts & VT_MFCBYREF)
	{
		VARTYPE vt = (VARTYPE)(vts & ~VT_MFCBYREF);
		void* p = va_arg(argList, void*);
		if (vt == VT_VARIANT && p == NULL)
		{
			// A left-out optional parameter.
			V_VT(&arg) = VT_ERROR;
			V_ERROR(&arg) = DISP_E_PARAMNOTFOUND;
			return true;
		}
		switch (vt)
		{
		case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY: case VT_DATE: case VT_BSTR:
		case VT_DISPATCH: case VT_ERROR: case VT_VARIANT: case VT_UNKNOWN: case VT_I1:
		case VT_UI1: case VT_UI2: case VT_UI4: case VT_I8: case VT_UI8:
			V_VT(&arg) = (VARTYPE)(vt | VT_BYREF);
			V_BYREF(&arg) = p;
			return true;
		case VT_BOOL:
			// The caller's BOOL travels as a VARIANT_BOOL and comes back after the call.
			extra.pBoolOut = static_cast<BOOL*>(p);
			// BOOL and VARIANT_BOOL differ in size, so the caller's pointer cannot be passed on
			// directly. A NULL pointer is sent as a reference to VARIANT_FALSE.
			extra.vbTemp = (p != NULL && *extra.pBoolOut) ? VARIANT_TRUE : VARIANT_FALSE;
			V_VT(&arg) = VT_BOOL | VT_BYREF;
			V_BOOLREF(&arg) = &extra.vbTemp;
			return true;
		default:
			return false;
		}
	}
	V_VT(&arg) = vts;
	switch (vts)
	{
	// Variadic arguments arrive promoted, small integers as int and float as double, so they are
	// read in the wide type and narrowed.
	case VT_I2: V_I2(&arg) = (short)va_arg(argList, int); return true;
	case VT_I4: V_I4(&arg) = va_arg(argList, long); return true;
	case VT_R4: V_R4(&arg) = (float)va_arg(argList, double); return true;
	case VT_R8: V_R8(&arg) = va_arg(argList, double); return true;
	case VT_CY: V_CY(&arg) = va_arg(argList, CY); return true;
	case VT_DATE: V_DATE(&arg) = va_arg(argList, DATE); return true;
	case VT_BSTR:
	{
		LPCWSTR lpsz = va_arg(argList, LPCWSTR);
		// NULL is sent as an empty string. bstrOwned remembers the BSTR because the argument
		// itself is not cleared after the call.
		extra.bstrOwned = ::SysAllocString(lpsz != NULL ? lpsz : L"");
		if (extra.bstrOwned == NULL)
			AfxThrowOleException(E_OUTOFMEMORY);
		V_BSTR(&arg) = extra.bstrOwned;
		return true;
	}
	case VT_DISPATCH: V_DISPATCH(&arg) = va_arg(argList, LPDISPATCH); return true;
	case VT_ERROR: V_ERROR(&arg) = va_arg(argList, SCODE); return true;
	case VT_BOOL: V_BOOL(&arg) = va_arg(argList, BOOL) ? VARIANT_TRUE : VARIANT_FALSE; return true;
	case VT_VARIANT:
	{
		// The caller's value is passed as it is; it stays the caller's.
		const VARIANT* pvar = va_arg(argList, const VARIANT*);
		if (pvar == NULL)
		{
			V_VT(&arg) = VT_ERROR;
			V_ERROR(&arg) = DISP_E_PARAMNOTFOUND;
		}
		else
		{
			// A bitwise copy without a new string or reference; this holds because InvokeHelperV
			// does not call VariantClear on its arguments.
			arg = *pvar;
		}
		return true;
	}
	case VT_UNKNOWN: V_UNKNOWN(&arg) = va_arg(argList, LPUNKNOWN); return true;
	case VT_I1: V_I1(&arg) = (CHAR)va_arg(argList, int); return true;
	case VT_UI1: V_UI1(&arg) = (BYTE)va_arg(argList, int); return true;
	case VT_UI2: V_UI2(&arg) = (USHORT)va_arg(argList, int); return true;
	case VT_UI4: V_UI4(&arg) = va_arg(argList, ULONG); return true;
	case VT_I8: V_I8(&arg) = va_arg(argList, LONGLONG); return true;
	case VT_UI8: V_UI8(&arg) = va_arg(argList, ULONGLONG); return true;
	default:
		V_VT(&arg) = VT_EMPTY;
		return false;
	}
}

// Stores the result in the caller's variable of type vtRet.
void StoreResult(VARIANT& result, VARTYPE vtRet, void* pvRet)
{
	if (vtRet == VT_EMPTY)
		return;
	if (vtRet == VT_VARIANT)
	{
		if (pvRet == NULL)
			return;
		// The caller's variant must be initialised, since its old value is cleared first. The
		// result then moves over bitwise, and VT_EMPTY in the source leaves one owner.
		VARIANT* pvar = static_cast<VARIANT*>(pvRet);
		::VariantClear(pvar);
		*pvar = result;
		V_VT(&result) = VT_EMPTY;
		return;
	}
	if (V_VT(&result) != vtRet)
	{
		// A server may answer in another type: VT_I2 7 becomes VT_I4 7 for a caller that asked for
		// a long. Without this the wrong union member would be read.
		HRESULT hr = ::VariantChangeType(&result, &result, 0, vtRet);
		if (FAILED(hr))
		{
			::VariantClear(&result);
			AfxThrowOleException(hr);
		}
	}
	if (pvRet == NULL)
		return;
	switch (vtRet)
	{
	case VT_I2: *static_cast<short*>(pvRet) = V_I2(&result); break;
	case VT_I4: *static_cast<long*>(pvRet) = V_I4(&result); break;
	case VT_R4: *static_cast<float*>(pvRet) = V_R4(&result); break;
	case VT_R8: *static_cast<double*>(pvRet) = V_R8(&result); break;
	case VT_CY: *static_cast<CY*>(pvRet) = V_CY(&result); break;
	case VT_DATE: *static_cast<DATE*>(pvRet) = V_DATE(&result); break;
	case VT_BSTR:
	{
		// pvRet points to a CString here, not to a BSTR. Copying by counted length keeps embedded
		// nulls.
		BSTR bstr = V_BSTR(&result);
		*static_cast<CString*>(pvRet) = CString(bstr, bstr != NULL ? (int)::SysStringLen(bstr) : 0);
		break;
	}
	case VT_DISPATCH:
		*static_cast<LPDISPATCH*>(pvRet) = V_DISPATCH(&result);
		V_VT(&result) = VT_EMPTY;   // the reference goes to the caller
		break;
	case VT_UNKNOWN:
		*static_cast<LPUNKNOWN*>(pvRet) = V_UNKNOWN(&result);
		V_VT(&result) = VT_EMPTY;
		break;
	case VT_ERROR: *static_cast<SCODE*>(pvRet) = V_ERROR(&result); break;
	case VT_BOOL: *static_cast<BOOL*>(pvRet) = V_BOOL(&result) != VARIANT_FALSE; break;
	case VT_I1: *static_cast<CHAR*>(pvRet) = V_I1(&result); break;
	case VT_UI1: *static_cast<BYTE*>(pvRet) = V_UI1(&result); break;
	case VT_UI2: *static_cast<USHORT*>(pvRet) = V_UI2(&result); break;
	case VT_UI4: *static_cast<ULONG*>(pvRet) = V_UI4(&result); break;
	case VT_I8: *static_cast<LONGLONG*>(pvRet) = V_I8(&result); break;
	case VT_UI8: *static_cast<ULONGLONG*>(pvRet) = V_UI8(&result); break;
	default: break;
	}
	::VariantClear(&result);
}

} // namespace

// Throws COleException when there is no dispatch, a parameter byte is unknown, or the call or the
// result's conversion fails, and COleDispatchException when the server raised an exception.
void COleDispatchDriver::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
	const BYTE* pbParamInfo, va_list argList)
{
	if (m_lpDispatch == NULL)
		AfxThrowOleException(E_UNEXPECTED);

	UINT nArgs = pbParamInfo != NULL ? (UINT)strlen(reinterpret_cast<const char*>(pbParamInfo)) : 0;
	VARIANT* pArgs = nArgs != 0 ? new VARIANT[nArgs] : NULL;
	ArgExtra* pExtra = nArgs != 0 ? new ArgExtra[nArgs] : NULL;
	for (UINT i = 0; i < nArgs; ++i)
	{
		::VariantInit(&pArgs[i]);
		pExtra[i] = ArgExtra{ NULL, NULL, VARIANT_FALSE };
	}
	auto cleanup = [&]() {
		// Just the strings made by FillArg are freed; whatever else the arguments hold belongs to
		// the caller.
		for (UINT i = 0; i < nArgs; ++i)
			::SysFreeString(pExtra[i].bstrOwned);
		delete[] pArgs;
		delete[] pExtra;
	};

	// The first parameter goes last in DISPPARAMS.
	for (UINT i = 0; i < nArgs; ++i)
	{
		// With three arguments, i = 0 fills index 2 and i = 2 fills index 0. The loop itself must
		// run forward, because va_arg can only read in the order passed.
		UINT iArg = nArgs - 1 - i;
		bool bKnown;
		try
		{
			bKnown = FillArg(pbParamInfo[i], pArgs[iArg], pExtra[iArg], argList);
		}
		catch (...)
		{
			cleanup();
			throw;
		}
		if (!bKnown)
		{
			cleanup();
			AfxThrowOleException(DISP_E_BADVARTYPE);
		}
	}

	DISPPARAMS dispparams = { pArgs, NULL, nArgs, 0 };
	DISPID dispidNamed = DISPID_PROPERTYPUT;
	// A put must name its new value DISPID_PROPERTYPUT. The named argument is rgvarg[0], the last
	// one passed, so the indexes of an indexed property come first and the value last.
	if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))
	{
		dispparams.cNamedArgs = 1;
		dispparams.rgdispidNamedArgs = &dispidNamed;
	}

	VARIANT result;
	::VariantInit(&result);
	EXCEPINFO excepInfo = {};
	UINT nArgErr = (UINT)-1;
	HRESULT hr = m_lpDispatch->Invoke(dwDispID, IID_NULL, 0, wFlags, &dispparams,
		vtRet != VT_EMPTY ? &result : NULL, &excepInfo, &nArgErr);

	// Done before the failure check, so BOOLs come back from a failed call too, and before
	// cleanup, which deletes the array holding them.
	for (UINT i = 0; i < nArgs; ++i)
	{
		if (pExtra[i].pBoolOut != NULL)
			*pExtra[i].pBoolOut = pExtra[i].vbTemp != VARIANT_FALSE;
	}
	cleanup();

	if (FAILED(hr))
	{
		::VariantClear(&result);
		if (hr == DISP_E_EXCEPTION)
			AfxThrowOleDispatchException(&excepInfo);
		AfxThrowOleException(hr);
	}
	StoreResult(result, vtRet, pvRet);
}

void AFX_CDECL COleDispatchDriver::SetProperty(DISPID dwDispID, VARTYPE vtProp, ...)
{
	va_list argList;
	va_start(argList, vtProp);
	try
	{
		SetPropertyV(dwDispID, vtProp, argList);
	}
	catch (...)
	{
		va_end(argList);
		throw;
	}
	va_end(argList);
}

void COleDispatchDriver::SetPropertyV(DISPID dwDispID, VARTYPE vtProp, va_list argList)
{
	BYTE rgbParams[2] = { (BYTE)vtProp, 0 };
	// VT_EMPTY would make the parameter string empty and send no value; a type above 0xFF would be
	// cut to a different one by the cast.
	if (vtProp == VT_EMPTY || vtProp > 0xFF)
		AfxThrowOleException(DISP_E_BADVARTYPE);
	InvokeHelperV(dwDispID, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, rgbParams, argList);
}

void COleDispatchDriver::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const
{
	const_cast<COleDispatchDriver*>(this)->InvokeHelper(dwDispID, DISPATCH_PROPERTYGET, vtProp,
		pvProp, NULL);
}

// ---------------------------------------------------------------------------------------------
// Events

AFX_EVENT::AFX_EVENT(int eventKind)
	: m_eventKind(eventKind), m_dispid(DISPID_UNKNOWN), m_pDispParams(NULL), m_pExcepInfo(NULL),
	  m_puArgError(NULL), m_bPropChanged(FALSE), m_hResult(S_OK)
{
}

AFX_EVENT::AFX_EVENT(int eventKind, DISPID dispid, DISPPARAMS* pDispParams,
	EXCEPINFO* pExcepInfo, UINT* puArgError)
	: m_eventKind(eventKind), m_dispid(dispid), m_pDispParams(pDispParams),
	  m_pExcepInfo(pExcepInfo), m_puArgError(puArgError), m_bPropChanged(FALSE), m_hResult(S_OK)
{
}

CAfxEventArgs::CAfxEventArgs(AFX_EVENT* pEvent, const BYTE* pbParamInfo)
	: m_nArgs(0), m_pEvent(pEvent), m_pbParamInfo(pbParamInfo)
{
	if (pbParamInfo != NULL)
		m_nArgs = (int)strlen(reinterpret_cast<const char*>(pbParamInfo));
	// The count past the limit makes Prepare fail with DISP_E_BADPARAMCOUNT instead of running
	// beyond m_slots.
	if (m_nArgs > MAX_ARGS)
		m_nArgs = MAX_ARGS + 1;   // never matches a handler
	// All slots are initialised, not just those in use, because the destructor clears all of them.
	for (int i = 0; i < MAX_ARGS; ++i)
	{
		Slot& s = m_slots[i];
		s.vts = 0;
		::VariantInit(&s.var);
		::VariantInit(&s.varTemp);
		s.pvarRef = NULL;
		memset(&s.temp, 0, sizeof(s.temp));
	}
}

CAfxEventArgs::~CAfxEventArgs()
{
	for (int i = 0; i < MAX_ARGS; ++i)
	{
		::VariantClear(&m_slots[i].var);
		::VariantClear(&m_slots[i].varTemp);
	}
}

namespace {

// The variant an event argument stands for: through a VARIANT passed by reference.
VARIANT* Deref(VARIANT* p)
{
	// A reference may lead to another reference, hence the loop. One that holds NULL ends the walk
	// and is returned as it is.
	while (p != NULL && V_VT(p) == (VT_VARIANT | VT_BYREF) && V_VARIANTREF(p) != NULL)
		p = V_VARIANTREF(p);
	return p;
}

// Reads the value of a by-reference argument into the handler's copy.
void ReadRef(VARTYPE vt, VARIANT* pRef, CAfxEventArgs::Slot& s)
{
	switch (vt)
	{
	case VT_BOOL: s.temp.b = *V_BOOLREF(pRef) != VARIANT_FALSE; break;
	case VT_I4: s.temp.l = *V_I4REF(pRef); break;
	case VT_I2: s.temp.i = *V_I2REF(pRef); break;
	case VT_UI1: s.temp.by = *V_UI1REF(pRef); break;
	case VT_R4: s.temp.f = *V_R4REF(pRef); break;
	case VT_R8: s.temp.d = *V_R8REF(pRef); break;
	case VT_BSTR: s.temp.bstr = *V_BSTRREF(pRef); break;
	case VT_DISPATCH: s.temp.pdisp = *V_DISPATCHREF(pRef); break;
	case VT_UNKNOWN: s.temp.punk = *V_UNKNOWNREF(pRef); break;
	default: break;
	}
}

// Reverse of ReadRef. Both switches, IsRefType and the switch in Prepare must cover the same
// types, or an accepted argument would not be carried over.
void WriteRef(VARTYPE vt, VARIANT* pRef, const CAfxEventArgs::Slot& s)
{
	switch (vt)
	{
	case VT_BOOL: *V_BOOLREF(pRef) = s.temp.b ? VARIANT_TRUE : VARIANT_FALSE; break;
	case VT_I4: *V_I4REF(pRef) = s.temp.l; break;
	case VT_I2: *V_I2REF(pRef) = s.temp.i; break;
	case VT_UI1: *V_UI1REF(pRef) = s.temp.by; break;
	case VT_R4: *V_R4REF(pRef) = s.temp.f; break;
	case VT_R8: *V_R8REF(pRef) = s.temp.d; break;
	case VT_BSTR: *V_BSTRREF(pRef) = s.temp.bstr; break;
	case VT_DISPATCH: *V_DISPATCHREF(pRef) = s.temp.pdisp; break;
	case VT_UNKNOWN: *V_UNKNOWNREF(pRef) = s.temp.punk; break;
	default: break;
	}
}

bool IsRefType(VARTYPE vt)
{
	switch (vt)
	{
	case VT_BOOL: case VT_I4: case VT_I2: case VT_UI1: case VT_R4: case VT_R8: case VT_BSTR:
	case VT_DISPATCH: case VT_UNKNOWN:
		return true;
	default:
		return false;
	}
}

} // namespace

// Converts the event's arguments into the slots before the handler runs. On FALSE the slots may be
// partly filled and m_hResult holds the reason, so the handler must not be called.
BOOL CAfxEventArgs::Prepare()
{
	if (m_nArgs > MAX_ARGS)
	{
		m_pEvent->m_hResult = DISP_E_BADPARAMCOUNT;
		return FALSE;
	}
	DISPPARAMS* pdp = m_pEvent->m_pDispParams;
	int cArgs = pdp != NULL ? (int)pdp->cArgs : 0;
	if (cArgs < m_nArgs)
	{
		m_pEvent->m_hResult = DISP_E_BADPARAMCOUNT;
		return FALSE;
	}
	for (int i = 0; i < m_nArgs; ++i)
	{
		Slot& s = m_slots[i];
		s.vts = m_pbParamInfo[i];
		// Arguments are stored last first. If the event sends three and the handler takes two,
		// indexes 2 and 1 are read and the event's last argument is ignored.
		int iArg = cArgs - 1 - i;
		VARIANT* pSrc = &pdp->rgvarg[iArg];
		HRESULT hr = S_OK;
		if (s.vts & VT_MFCBYREF)
		{
			VARTYPE vt = (VARTYPE)(s.vts & ~VT_MFCBYREF);
			if (vt == VT_VARIANT)
			{
				// The handler works on the caller's variant itself.
				s.pvarRef = Deref(pSrc);
			}
			else if (IsRefType(vt))
			{
				VARIANT* pRef = Deref(pSrc);
				if (V_VT(pRef) == (vt | VT_BYREF) && V_BYREF(pRef) != NULL)
				{
					s.pvarRef = pRef;
					ReadRef(vt, pRef, s);
				}
				else
				{
					// Given by value: the handler gets a copy whose changes go nowhere.
					hr = ::VariantChangeType(&s.var, pRef, 0, vt);
					if (SUCCEEDED(hr))
					{
						// A local reference to the converted value lets ReadRef fill s.temp here
						// as well. s.pvarRef stays NULL, so WriteBack passes the slot over.
						VARIANT varRef;
						V_VT(&varRef) = (VARTYPE)(vt | VT_BYREF);
						switch (vt)
						{
						case VT_BOOL: V_BOOLREF(&varRef) = &V_BOOL(&s.var); break;
						case VT_I4: V_I4REF(&varRef) = &V_I4(&s.var); break;
						case VT_I2: V_I2REF(&varRef) = &V_I2(&s.var); break;
						case VT_UI1: V_UI1REF(&varRef) = &V_UI1(&s.var); break;
						case VT_R4: V_R4REF(&varRef) = &V_R4(&s.var); break;
						case VT_R8: V_R8REF(&varRef) = &V_R8(&s.var); break;
						case VT_BSTR: V_BSTRREF(&varRef) = &V_BSTR(&s.var); break;
						case VT_DISPATCH: V_DISPATCHREF(&varRef) = &V_DISPATCH(&s.var); break;
						case VT_UNKNOWN: V_UNKNOWNREF(&varRef) = &V_UNKNOWN(&s.var); break;
						default: break;
						}
						ReadRef(vt, &varRef, s);
					}
				}
			}
			else
			{
				hr = DISP_E_BADVARTYPE;
			}
		}
		else if (s.vts == VT_VARIANT)
		{
			hr = ::VariantCopyInd(&s.var, pSrc);
		}
		else
		{
			// References are resolved first and the value then converted into s.var, which the
			// destructor frees.
			VARIANT varInd;
			::VariantInit(&varInd);
			hr = ::VariantCopyInd(&varInd, pSrc);
			if (SUCCEEDED(hr))
				hr = ::VariantChangeType(&s.var, &varInd, 0, s.vts);
			::VariantClear(&varInd);
		}
		if (FAILED(hr))
		{
			// The reported index is the position in rgvarg, counted from the last argument, not
			// the handler's parameter number.
			m_pEvent->m_hResult = hr == DISP_E_BADVARTYPE ? hr : DISP_E_TYPEMISMATCH;
			if (m_pEvent->m_puArgError != NULL)
				*m_pEvent->m_puArgError = (UINT)iArg;
			return FALSE;
		}
	}
	return TRUE;
}

// Belongs after the handler. VARIANT parameters need no copying, as the handler changed the
// caller's variant directly.
void CAfxEventArgs::WriteBack()
{
	for (int i = 0; i < m_nArgs && i < MAX_ARGS; ++i)
	{
		Slot& s = m_slots[i];
		if (!(s.vts & VT_MFCBYREF) || s.pvarRef == NULL)
			continue;
		VARTYPE vt = (VARTYPE)(s.vts & ~VT_MFCBYREF);
		if (vt != VT_VARIANT)
			WriteRef(vt, s.pvarRef, s);
	}
}
