// A small OLE control of the tests' own, registered for the process: it activates in place
// with a window of its own, answers dispatch calls, fires an event through its connection
// point, and counts what its host does to it so that the tests can check for leaks.
#pragma once
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
#include <olectl.h>
#include <string>

namespace oletest {

// The classes: with IProvideClassInfo2, without it (its events are found by enumerating its
// connection points, property notifications listed first), with only the type information of
// IProvideClassInfo (whose coclass lists a default interface and a second source before the
// default source; it enumerates no connection points), and one whose activation fails.
extern const CLSID CLSID_TestControl;
extern const CLSID CLSID_TestControlNoInfo;
extern const CLSID CLSID_TestControlTypeInfo;
extern const CLSID CLSID_TestControlFailing;
// Its event interface (dispatch only) and a host interface a site may offer.
extern const IID DIID_TestEvents;
extern const IID IID_ITestHostHook;

// Dispatch members of the control.
enum
{
	DISPID_TC_CONCAT = 1,     // Concat(BSTR a, long n, BSTR b) -> "a|n|b"; the types are checked
	DISPID_TC_TWICE = 2,      // Twice(VARIANT* v): doubles v in place, answers its old type
	DISPID_TC_CAPTION = 3,    // BSTR property; a change is told to the property sinks
	DISPID_TC_NUMBER = 4,     // long property
	DISPID_TC_FIRE = 5,       // Fire(long n, BSTR s) fires Happened, answers the Cancel it got back
	DISPID_TC_FAIL = 6,       // raises an exception ("broken")
	DISPID_TC_AMBIENT = 7,    // Ambient(long dispid): the host's ambient property
	DISPID_TC_GREET = 8,      // the text of ITestHostHook::Greet of the client site
	DISPID_TC_DESCRIBE = 9,   // Describe(BOOL b, VARIANT v, VARIANT* opt, BOOL* out)
};
// The event: Happened(long n, BSTR s, VARIANT* v, VARIANT_BOOL* cancel).
enum { DISPID_TE_HAPPENED = 1 };

// A host interface: Greet answers a text of the host's.
struct ITestHostHook : public IUnknown
{
	virtual HRESULT STDMETHODCALLTYPE Greet(BSTR* pbstr) = 0;
};

// What the controls saw, for the whole process; Reset() between tests.
struct ControlStats
{
	LONG nLive;                 // control objects alive
	int nCreated;
	int nClosed;                // IOleObject::Close calls
	int nInitNew;
	int nObjectRects;           // SetObjectRects calls
	RECT rcLastObjectRect;
	RECT rcActivated;           // the position rectangle of the in-place activation
	HWND hWnd;                  // the window of the last control activated
	HWND hWndParent;
	int nEventSinksAtEnd;       // sinks still advised when a control was freed
	int nSiteHeldAtEnd;         // controls freed while holding their client site
	int nEventSinks;            // sinks advised now (events)
	int nNotifySinks;           // sinks advised now (property notifications)
	VARIANT varAfterEvent;      // the event's VARIANT* after the last firing
	bool bSiteBeforeInit;       // the client site was set before InitNew
	void Reset();
};
ControlStats& Stats();

// Registers the class objects for the process (CoRegisterClassObject) and takes them back.
void RegisterControls();
void RevokeControls();
// Registers the control (as CLSID_TestControl behaves) under another class for the process;
// the cookie goes to CoRevokeClassObject.
DWORD RegisterTestControlAs(REFCLSID clsid);

} // namespace oletest
