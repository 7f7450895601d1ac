// Automation and COM support of the class layer: interface maps on CCmdTarget, the OLE
// exceptions, COleVariant, COleDispatchDriver (calls through IDispatch described by VTS_
// parameter strings), event sink maps for the events of hosted OLE controls, and
// AfxEnableControlContainer.
#pragma once
#include "afxwin.h"
#include <ole2.h>
#include <oleauto.h>
#include <ocidl.h>
#include <olectl.h>
#include <stdarg.h>
#include <type_traits>
#include <utility>

class COccManager;
class COleControlSite;
class COleControlContainer;

// ---------------------------------------------------------------------------------------------
// Start-up.

// AfxOleInit and AfxEnableControlContainer are declared in afxwin_app.h. Without a manager of
// its own, AfxEnableControlContainer installs the layer's (COccManager, afxocc.h), this one:
AFX_API COccManager* AFXAPI AfxGetDefaultOccManager();

// ---------------------------------------------------------------------------------------------
// Interface maps.
//
// A command target that is a COM object lists its interfaces between
// BEGIN_INTERFACE_MAP(theClass, baseClass) and END_INTERFACE_MAP(). Each interface is a nested
// object declared with BEGIN_INTERFACE_PART(localClass, iface) ... END_INTERFACE_PART(localClass)
// (a member m_xlocalClass of class XlocalClass) and listed with
// INTERFACE_PART(theClass, iid, localClass). The methods of a part find their object with
// METHOD_PROLOGUE(theClass, localClass), which declares pThis; QueryInterface, AddRef and
// Release of a part normally call pThis->ExternalQueryInterface, ExternalAddRef and
// ExternalRelease. Lookup walks from the most derived map to the base; the first match wins.

struct AFX_INTERFACEMAP_ENTRY
{
	const void* piid;    // the interface identifier; NULL ends the table
	size_t nOffset;      // offset of the interface part in the object
};

struct AFX_INTERFACEMAP
{
	const AFX_INTERFACEMAP* (PASCAL* pfnGetBaseMap)();   // NULL for CCmdTarget's
	const AFX_INTERFACEMAP_ENTRY* pEntry;
};

// The offset of a member in an object of a class with virtual bases or functions (offsetof is
// only defined for plain structures).
#define AFX_MEMBER_OFFSET(theClass, member) \
	((size_t)(reinterpret_cast<const char*>(&reinterpret_cast<const theClass*>(0x1000)->member) - \
		reinterpret_cast<const char*>(0x1000)))

#define DECLARE_INTERFACE_MAP() \
protected: \
	static const AFX_INTERFACEMAP* PASCAL GetThisInterfaceMap(); \
	virtual const AFX_INTERFACEMAP* GetInterfaceMap() const;

#define BEGIN_INTERFACE_MAP(theClass, theBase) \
	const AFX_INTERFACEMAP* theClass::GetInterfaceMap() const \
		{ return GetThisInterfaceMap(); } \
	const AFX_INTERFACEMAP* PASCAL theClass::GetThisInterfaceMap() \
	{ \
		typedef theClass ThisClass __attribute__((unused)); \
		typedef theBase TheBaseClass; \
		static const AFX_INTERFACEMAP_ENTRY _interfaceEntries[] = \
		{

#define INTERFACE_PART(theClass, iid, localClass) \
			{ &(iid), AFX_MEMBER_OFFSET(theClass, m_x##localClass) },

#define END_INTERFACE_MAP() \
			{ NULL, (size_t)-1 } \
		}; \
		static const AFX_INTERFACEMAP interfaceMap = \
			{ &TheBaseClass::GetThisInterfaceMap, &_interfaceEntries[0] }; \
		return &interfaceMap; \
	}

#define BEGIN_INTERFACE_PART(localClass, baseClass) \
	class X##localClass : public baseClass \
	{ \
	public: \
		STDMETHOD_(ULONG, AddRef)(); \
		STDMETHOD_(ULONG, Release)(); \
		STDMETHOD(QueryInterface)(REFIID iid, LPVOID* ppvObj);

// A part whose IUnknown methods are written in the class body.
#define BEGIN_INTERFACE_PART_STATIC(localClass, baseClass) \
	class X##localClass : public baseClass \
	{ \
	public:

#define INIT_INTERFACE_PART(theClass, localClass)

#define END_INTERFACE_PART(localClass) \
	} m_x##localClass; \
	friend class X##localClass;

#define END_INTERFACE_PART_STATIC END_INTERFACE_PART

#define METHOD_PROLOGUE(theClass, localClass) \
	theClass* pThis = reinterpret_cast<theClass*>( \
		reinterpret_cast<BYTE*>(this) - AFX_MEMBER_OFFSET(theClass, m_x##localClass)); \
	AFX_MANAGE_STATE(pThis->m_pModuleState); \
	(void)pThis;
#define METHOD_PROLOGUE_EX(theClass, localClass) METHOD_PROLOGUE(theClass, localClass)
#define METHOD_PROLOGUE_EX_(theClass, localClass) \
	theClass* pThis = reinterpret_cast<theClass*>( \
		reinterpret_cast<BYTE*>(this) - AFX_MEMBER_OFFSET(theClass, m_x##localClass)); \
	(void)pThis;

// ---------------------------------------------------------------------------------------------
// OLE exceptions.

class AFX_API COleException : public CException
{
	DECLARE_DYNAMIC(COleException)
public:
	COleException();
	virtual ~COleException();

	// The status of any exception: m_sc of an OLE exception, E_OUTOFMEMORY for a memory
	// exception, E_NOTIMPL for not supported, E_UNEXPECTED otherwise.
	static SCODE PASCAL Process(const CException* pAnyException);

	virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const;

	SCODE m_sc;
};

// An exception raised by the server of a dispatch call (DISP_E_EXCEPTION and its EXCEPINFO).
class AFX_API COleDispatchException : public CException
{
	DECLARE_DYNAMIC(COleDispatchException)
public:
	COleDispatchException(LPCTSTR lpszDescription, UINT nHelpID, WORD wCode);
	virtual ~COleDispatchException();

	virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL) const;

	WORD m_wCode;               // the server's error code (0 when it gave an SCODE)
	SCODE m_scError;            // the server's SCODE (0 when it gave a code)
	CString m_strDescription;
	CString m_strSource;
	CString m_strHelpFile;
	DWORD m_dwHelpContext;
};

AFX_API void AFXAPI AfxThrowOleException(SCODE sc);
AFX_API void AFXAPI AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription,
	UINT nHelpID = 0);
// Throws the COleDispatchException of the EXCEPINFO (and frees its strings).
AFX_API void AFXAPI AfxThrowOleDispatchException(EXCEPINFO* pInfo);

// ---------------------------------------------------------------------------------------------
#ifndef _LPCVARIANT_DEFINED
#define _LPCVARIANT_DEFINED
typedef const VARIANT* LPCVARIANT;
#endif

// COleVariant: a VARIANT that owns its value. Failures of the system's variant calls throw a
// COleException (E_OUTOFMEMORY, DISP_E_TYPEMISMATCH ...).

class AFX_API COleVariant : public tagVARIANT
{
public:
	COleVariant();
	COleVariant(const VARIANT& varSrc);
	COleVariant(LPCVARIANT pSrc);
	COleVariant(const COleVariant& varSrc);
	COleVariant(LPCTSTR lpszSrc);
	COleVariant(LPCTSTR lpszSrc, VARTYPE vtSrc);   // VT_BSTR only
	COleVariant(const CString& strSrc);
	COleVariant(BYTE nSrc);
	COleVariant(short nSrc, VARTYPE vtSrc = VT_I2);   // VT_I2 or VT_BOOL
	COleVariant(long lSrc, VARTYPE vtSrc = VT_I4);    // VT_I4, VT_ERROR or VT_BOOL
	COleVariant(float fltSrc);
	COleVariant(double dblSrc);
	~COleVariant();

	void Clear();
	void ChangeType(VARTYPE vartype, LPVARIANT pSrc = NULL);
	void Attach(VARIANT& varSrc);
	VARIANT Detach();

	const COleVariant& operator=(const VARIANT& varSrc);
	const COleVariant& operator=(LPCVARIANT pSrc);
	const COleVariant& operator=(const COleVariant& varSrc);
	const COleVariant& operator=(LPCTSTR lpszSrc);
	const COleVariant& operator=(const CString& strSrc);
	const COleVariant& operator=(BYTE nSrc);
	const COleVariant& operator=(short nSrc);
	const COleVariant& operator=(long lSrc);
	const COleVariant& operator=(float fltSrc);
	const COleVariant& operator=(double dblSrc);

	BOOL operator==(const VARIANT& varSrc) const;
	BOOL operator==(LPCVARIANT pSrc) const;

	operator LPVARIANT() { return this; }
	operator LPCVARIANT() const { return this; }
};

// ---------------------------------------------------------------------------------------------
// Parameter strings of dispatch calls and event handlers: one byte per parameter, written in
// the order of the parameters. The byte is the VARTYPE, with 0x40 for a by-reference parameter
// (VT_BYREF). With VTS_BSTR the caller passes an LPCTSTR; with VTS_VARIANT a const VARIANT*
// (passed as it is and left the caller's; NULL: the optional parameter is left out); with
// VTS_PVARIANT a VARIANT* passed by reference (NULL: left out). VTS_BOOL takes a BOOL and
// VTS_PBOOL a BOOL* (sent as a VARIANT_BOOL and written back after the call); the other
// by-reference bytes take a pointer of the variant's own type (short*, long*, BSTR* ...).

#define VTS_EMPTY       ""
#define VTS_NONE        ""
#define VTS_I2          "\x02"
#define VTS_I4          "\x03"
#define VTS_R4          "\x04"
#define VTS_R8          "\x05"
#define VTS_CY          "\x06"
#define VTS_DATE        "\x07"
#define VTS_BSTR        "\x08"
#define VTS_WBSTR       "\x08"
#define VTS_DISPATCH    "\x09"
#define VTS_SCODE       "\x0A"
#define VTS_BOOL        "\x0B"
#define VTS_VARIANT     "\x0C"
#define VTS_UNKNOWN     "\x0D"
#define VTS_I1          "\x10"
#define VTS_UI1         "\x11"
#define VTS_UI2         "\x12"
#define VTS_UI4         "\x13"
#define VTS_I8          "\x14"
#define VTS_UI8         "\x15"
#define VTS_COLOR       VTS_I4
#define VTS_XPOS_PIXELS VTS_I4
#define VTS_YPOS_PIXELS VTS_I4
#define VTS_HANDLE      VTS_I4

#define VTS_PI2         "\x42"
#define VTS_PI4         "\x43"
#define VTS_PR4         "\x44"
#define VTS_PR8         "\x45"
#define VTS_PCY         "\x46"
#define VTS_PDATE       "\x47"
#define VTS_PBSTR       "\x48"
#define VTS_PDISPATCH   "\x49"
#define VTS_PSCODE      "\x4A"
#define VTS_PBOOL       "\x4B"
#define VTS_PVARIANT    "\x4C"
#define VTS_PUNKNOWN    "\x4D"
#define VTS_PI1         "\x50"
#define VTS_PUI1        "\x51"
#define VTS_PUI2        "\x52"
#define VTS_PUI4        "\x53"
#define VTS_PI8         "\x54"
#define VTS_PUI8        "\x55"

#define VT_MFCBYREF     0x40

// ---------------------------------------------------------------------------------------------
// COleDispatchDriver: calls of an IDispatch.
//
// InvokeHelper(dispid, wFlags, vtRet, pvRet, pbParamInfo, ...) takes the arguments described by
// the parameter string, in their order (they reach DISPPARAMS reversed, as Invoke wants them),
// and converts the result to vtRet into pvRet: VT_EMPTY no result; VT_I2 short*; VT_I4 long*;
// VT_R4 float*; VT_R8 double*; VT_DATE DATE*; VT_CY CY*; VT_BSTR CString*; VT_DISPATCH
// LPDISPATCH*; VT_UNKNOWN LPUNKNOWN*; VT_ERROR SCODE*; VT_BOOL BOOL*; VT_VARIANT VARIANT*
// (VariantClear'ed first); VT_UI1 BYTE*. A property put passes its one value as the named
// argument DISPID_PROPERTYPUT. A failing call throws: COleDispatchException when the server
// raised one, COleException with the status otherwise (E_UNEXPECTED without a dispatch).

class AFX_API COleDispatchDriver
{
public:
	COleDispatchDriver();
	COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
	COleDispatchDriver(const COleDispatchDriver& dispatchSrc);
	virtual ~COleDispatchDriver();

	void AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
	LPDISPATCH DetachDispatch();
	void ReleaseDispatch();
	BOOL CreateDispatch(REFCLSID clsid, COleException* pError = NULL);

	void AFX_CDECL InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
		const BYTE* pbParamInfo, ...);
	void InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
		const BYTE* pbParamInfo, va_list argList);
	void AFX_CDECL SetProperty(DISPID dwDispID, VARTYPE vtProp, ...);
	void SetPropertyV(DISPID dwDispID, VARTYPE vtProp, va_list argList);
	void GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const;

	const COleDispatchDriver& operator=(const COleDispatchDriver& dispatchSrc);
	operator LPDISPATCH() { return m_lpDispatch; }

	LPDISPATCH m_lpDispatch;
	BOOL m_bAutoRelease;
};

// ---------------------------------------------------------------------------------------------
// Event sink maps.
//
// A window that hosts OLE controls lists the control events it handles between
// BEGIN_EVENTSINK_MAP(theClass, baseClass) and END_EVENTSINK_MAP(), one
// ON_EVENT(theClass, id, dispid, pfnHandler, vtsParams) per event: id is the control's id,
// dispid the event's, and vtsParams the parameter string of the handler's parameters in their
// order (a handler with another number of parameters does not compile). The handler is a
// member of theClass returning void or BOOL (FALSE: not handled, the next entry is tried). Parameters arrive converted from the event's DISPPARAMS: VTS_BSTR as
// LPCTSTR (or BSTR), VTS_I4 as long, VTS_BOOL as BOOL, VTS_DISPATCH as LPDISPATCH, VTS_VARIANT
// as const VARIANT& or VARIANT*, VTS_PVARIANT as VARIANT* (the caller's), VTS_PBOOL as BOOL*
// (written back into the caller's VARIANT_BOOL when the handler returns), and so on for the
// other by-reference types. An event whose arguments do not convert reaches no handler.

enum AFX_EVENT_KIND
{
	AFX_EVENT_KIND_EVENT = 0,         // an event of the control's source interface
	AFX_EVENT_KIND_PROPREQUEST = 1,   // IPropertyNotifySink::OnRequestEdit
	AFX_EVENT_KIND_PROPCHANGED = 2,   // IPropertyNotifySink::OnChanged
};

struct AFX_API AFX_EVENT
{
	AFX_EVENT(int eventKind);
	AFX_EVENT(int eventKind, DISPID dispid, DISPPARAMS* pDispParams = NULL,
		EXCEPINFO* pExcepInfo = NULL, UINT* puArgError = NULL);

	int m_eventKind;
	DISPID m_dispid;
	DISPPARAMS* m_pDispParams;
	EXCEPINFO* m_pExcepInfo;
	UINT* m_puArgError;
	BOOL m_bPropChanged;
	HRESULT m_hResult;                // DISP_E_ errors of the arguments
};

// The arguments of one event converted for a handler (see above). Made by the dispatcher of an
// ON_EVENT entry; the by-reference values go back to the caller in WriteBack.
class AFX_API CAfxEventArgs
{
public:
	enum { MAX_ARGS = 32 };

	CAfxEventArgs(AFX_EVENT* pEvent, const BYTE* pbParamInfo);
	~CAfxEventArgs();

	// Converts the arguments; FALSE (with the event's m_hResult) when there are too few or
	// one does not convert to its type.
	BOOL Prepare();
	void WriteBack();

	// One argument for a handler parameter of the given type.
	struct Slot
	{
		BYTE vts;            // the byte of the parameter string
		VARIANT var;         // a by-value argument converted to its type
		VARIANT* pvarRef;    // a by-reference argument: the caller's variant
		union
		{
			BOOL b;
			long l;
			short i;
			BYTE by;
			float f;
			double d;
			BSTR bstr;
			LPDISPATCH pdisp;
			LPUNKNOWN punk;
		} temp;              // the handler's copy of a by-reference argument
		VARIANT varTemp;     // the handler's VARIANT of a VTS_PVARIANT given by value
	};

	Slot m_slots[MAX_ARGS];
	int m_nArgs;
	AFX_EVENT* m_pEvent;
	const BYTE* m_pbParamInfo;

private:
	CAfxEventArgs(const CAfxEventArgs&) = delete;
	CAfxEventArgs& operator=(const CAfxEventArgs&) = delete;
};

namespace afx_event_detail {

template<class T> struct ArgAs;
template<> struct ArgAs<long> { static long Get(CAfxEventArgs::Slot& s) { return V_I4(&s.var); } };
template<> struct ArgAs<unsigned long> { static unsigned long Get(CAfxEventArgs::Slot& s) { return V_UI4(&s.var); } };
template<> struct ArgAs<int> { static int Get(CAfxEventArgs::Slot& s)
	{ return V_VT(&s.var) == VT_BOOL ? (V_BOOL(&s.var) != VARIANT_FALSE) : V_I4(&s.var); } };
template<> struct ArgAs<unsigned int> { static unsigned int Get(CAfxEventArgs::Slot& s) { return V_UI4(&s.var); } };
template<> struct ArgAs<short> { static short Get(CAfxEventArgs::Slot& s)
	{ return V_VT(&s.var) == VT_BOOL ? (short)(V_BOOL(&s.var) != VARIANT_FALSE) : V_I2(&s.var); } };
template<> struct ArgAs<unsigned short> { static unsigned short Get(CAfxEventArgs::Slot& s) { return V_UI2(&s.var); } };
template<> struct ArgAs<BYTE> { static BYTE Get(CAfxEventArgs::Slot& s) { return V_UI1(&s.var); } };
template<> struct ArgAs<char> { static char Get(CAfxEventArgs::Slot& s) { return V_I1(&s.var); } };
template<> struct ArgAs<float> { static float Get(CAfxEventArgs::Slot& s) { return V_R4(&s.var); } };
template<> struct ArgAs<double> { static double Get(CAfxEventArgs::Slot& s) { return V_R8(&s.var); } };
template<> struct ArgAs<LONGLONG> { static LONGLONG Get(CAfxEventArgs::Slot& s) { return V_I8(&s.var); } };
template<> struct ArgAs<CY> { static CY Get(CAfxEventArgs::Slot& s) { return V_CY(&s.var); } };
template<> struct ArgAs<LPCTSTR> { static LPCTSTR Get(CAfxEventArgs::Slot& s)
	{ return V_BSTR(&s.var) != NULL ? V_BSTR(&s.var) : L""; } };
template<> struct ArgAs<BSTR> { static BSTR Get(CAfxEventArgs::Slot& s) { return V_BSTR(&s.var); } };
template<> struct ArgAs<LPDISPATCH> { static LPDISPATCH Get(CAfxEventArgs::Slot& s) { return V_DISPATCH(&s.var); } };
template<> struct ArgAs<LPUNKNOWN> { static LPUNKNOWN Get(CAfxEventArgs::Slot& s) { return V_UNKNOWN(&s.var); } };
template<> struct ArgAs<const VARIANT&> { static const VARIANT& Get(CAfxEventArgs::Slot& s)
	{ return s.pvarRef != NULL ? *s.pvarRef : s.var; } };
template<> struct ArgAs<VARIANT*> { static VARIANT* Get(CAfxEventArgs::Slot& s)
	{ return s.pvarRef != NULL ? s.pvarRef : &s.var; } };
template<> struct ArgAs<const VARIANT*> { static const VARIANT* Get(CAfxEventArgs::Slot& s)
	{ return s.pvarRef != NULL ? s.pvarRef : &s.var; } };
template<> struct ArgAs<BOOL*> { static BOOL* Get(CAfxEventArgs::Slot& s) { return &s.temp.b; } };
template<> struct ArgAs<long*> { static long* Get(CAfxEventArgs::Slot& s) { return &s.temp.l; } };
template<> struct ArgAs<short*> { static short* Get(CAfxEventArgs::Slot& s) { return &s.temp.i; } };
template<> struct ArgAs<BYTE*> { static BYTE* Get(CAfxEventArgs::Slot& s) { return &s.temp.by; } };
template<> struct ArgAs<float*> { static float* Get(CAfxEventArgs::Slot& s) { return &s.temp.f; } };
template<> struct ArgAs<double*> { static double* Get(CAfxEventArgs::Slot& s) { return &s.temp.d; } };
template<> struct ArgAs<BSTR*> { static BSTR* Get(CAfxEventArgs::Slot& s) { return &s.temp.bstr; } };
template<> struct ArgAs<LPDISPATCH*> { static LPDISPATCH* Get(CAfxEventArgs::Slot& s) { return &s.temp.pdisp; } };
template<> struct ArgAs<LPUNKNOWN*> { static LPUNKNOWN* Get(CAfxEventArgs::Slot& s) { return &s.temp.punk; } };

template<class C, class R, class... A, size_t... I>
R CallHandler(C* pThis, R (C::*pmf)(A...), CAfxEventArgs& args, std::index_sequence<I...>)
{
	return (pThis->*pmf)(ArgAs<A>::Get(args.m_slots[I])...);
}

template<class T> struct Dispatcher;
template<class C, class R, class... A> struct Dispatcher<R (C::*)(A...)>
{
	static constexpr size_t kArity = sizeof...(A);

	template<R (C::*pmf)(A...)>
	static BOOL Call(CCmdTarget* pTarget, AFX_EVENT* pEvent, const BYTE* pbParamInfo)
	{
		static_assert(sizeof...(A) <= CAfxEventArgs::MAX_ARGS, "too many event parameters");
		CAfxEventArgs args(pEvent, pbParamInfo);
		if (args.m_nArgs != (int)sizeof...(A))
		{
			pEvent->m_hResult = DISP_E_BADPARAMCOUNT;
			return FALSE;
		}
		if (!args.Prepare())
			return FALSE;
		C* pThis = static_cast<C*>(pTarget);
		BOOL bHandled = TRUE;
		if constexpr (std::is_same<R, void>::value)
			CallHandler(pThis, pmf, args, std::index_sequence_for<A...>());
		else
			bHandled = CallHandler(pThis, pmf, args, std::index_sequence_for<A...>()) ? TRUE : FALSE;
		args.WriteBack();
		return bHandled;
	}
};

// The dispatcher of an entry, refused at compile time when the handler does not take as many
// parameters as the parameter string has bytes.
template<auto pmf, size_t nParams>
constexpr BOOL (*CheckedDispatcher())(CCmdTarget*, AFX_EVENT*, const BYTE*)
{
	static_assert(Dispatcher<decltype(pmf)>::kArity == nParams,
		"ON_EVENT: the handler's parameters do not match the parameter string");
	return &Dispatcher<decltype(pmf)>::template Call<pmf>;
}

} // namespace afx_event_detail

// Calls the handler of an entry with the event's arguments; TRUE when it handled the event.
typedef BOOL (*AFX_PEVENTDISPATCH)(CCmdTarget* pTarget, AFX_EVENT* pEvent, const BYTE* pbParamInfo);

struct AFX_EVENTSINKMAP_ENTRY
{
	UINT nCtrlIDFirst;
	UINT nCtrlIDLast;
	int nEventKind;                   // AFX_EVENT_KIND_
	DISPID dispid;
	const BYTE* pbParamInfo;
	AFX_PEVENTDISPATCH pfnDispatch;   // NULL ends the table
};

struct AFX_EVENTSINKMAP
{
	const AFX_EVENTSINKMAP* (PASCAL* pfnGetBaseMap)();   // NULL for CCmdTarget's
	const AFX_EVENTSINKMAP_ENTRY* lpEntries;
};

#define DECLARE_EVENTSINK_MAP() \
protected: \
	static const AFX_EVENTSINKMAP* PASCAL GetThisEventSinkMap(); \
	virtual const AFX_EVENTSINKMAP* GetEventSinkMap() const;

#define BEGIN_EVENTSINK_MAP(theClass, baseClass) \
	const AFX_EVENTSINKMAP* theClass::GetEventSinkMap() const \
		{ return GetThisEventSinkMap(); } \
	const AFX_EVENTSINKMAP* PASCAL theClass::GetThisEventSinkMap() \
	{ \
		typedef theClass ThisClass __attribute__((unused)); \
		typedef baseClass TheBaseClass; \
		static const AFX_EVENTSINKMAP_ENTRY _eventsinkEntries[] = \
		{

#define AFX_EVENT_DISPATCHER(theClass, pfnHandler, vtsParams) \
	(afx_event_detail::CheckedDispatcher<&theClass::pfnHandler, sizeof(vtsParams) - 1>())

#define ON_EVENT(theClass, id, dispid, pfnHandler, vtsParams) \
			{ (UINT)(id), (UINT)(id), AFX_EVENT_KIND_EVENT, (DISPID)(dispid), \
				reinterpret_cast<const BYTE*>(vtsParams), \
				AFX_EVENT_DISPATCHER(theClass, pfnHandler, vtsParams) },

#define ON_EVENT_RANGE(theClass, idFirst, idLast, dispid, pfnHandler, vtsParams) \
			{ (UINT)(idFirst), (UINT)(idLast), AFX_EVENT_KIND_EVENT, (DISPID)(dispid), \
				reinterpret_cast<const BYTE*>(vtsParams), \
				AFX_EVENT_DISPATCHER(theClass, pfnHandler, vtsParams) },

// The control's property dispid changed (handler: BOOL f(), or void f()).
#define ON_PROPNOTIFY(theClass, id, dispid, pfnRequest, pfnChanged) \
			{ (UINT)(id), (UINT)(id), AFX_EVENT_KIND_PROPREQUEST, (DISPID)(dispid), \
				reinterpret_cast<const BYTE*>(VTS_NONE), \
				AFX_EVENT_DISPATCHER(theClass, pfnRequest, VTS_NONE) }, \
			{ (UINT)(id), (UINT)(id), AFX_EVENT_KIND_PROPCHANGED, (DISPID)(dispid), \
				reinterpret_cast<const BYTE*>(VTS_NONE), \
				AFX_EVENT_DISPATCHER(theClass, pfnChanged, VTS_NONE) },

#define END_EVENTSINK_MAP() \
			{ 0, 0, 0, 0, NULL, NULL } \
		}; \
		static const AFX_EVENTSINKMAP eventsinkMap = \
			{ &TheBaseClass::GetThisEventSinkMap, &_eventsinkEntries[0] }; \
		return &eventsinkMap; \
	}
