// The COM interfaces of the WebView2 browser control that the suite uses, declared here because
// the toolchain has none: the environment, the controller, the web view, its settings, the
// new-window event and the completion and event handlers. Each interface lists its operations
// in the order of its published table of virtual functions (callers reach them by slot, so
// the order is the binary interface), and carries its published interface identifier.
// Operations the suite never calls are declared all the same, to keep the later slots in
// place; their handler and argument types are only named.
#pragma once
#include <windows.h>
#include <objbase.h>

// Handlers, arguments and objects that appear only in the signatures.
struct ICoreWebView2;
// The interfaces name each other in a circle (the environment takes a handler that receives a
// controller, which gives the web view), so the names must come first. A pointer to a type that is
// only named is enough for a signature.
struct ICoreWebView2Controller;
struct ICoreWebView2Environment;
// This type gets an identifier below but no body. CreateEnvironment can pass such a pointer on,
// NULL by default, but no class here can implement it until its operations are declared.
struct ICoreWebView2EnvironmentOptions;
struct ICoreWebView2Settings;
struct ICoreWebView2NewWindowRequestedEventArgs;
struct ICoreWebView2NewWindowRequestedEventHandler;
struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler;
struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler;
// From here to the end of the list the types stay incomplete. Their pointers can be passed or be
// NULL, but not even Release can be called through them, because the compiler does not know that
// they derive from IUnknown. Using one takes a full definition, with that base and its slots in
// order.
struct ICoreWebView2Deferral;
struct ICoreWebView2WindowFeatures;
struct ICoreWebView2WebResourceResponse;
struct ICoreWebView2NewBrowserVersionAvailableEventHandler;
struct ICoreWebView2ZoomFactorChangedEventHandler;
struct ICoreWebView2MoveFocusRequestedEventHandler;
struct ICoreWebView2FocusChangedEventHandler;
struct ICoreWebView2AcceleratorKeyPressedEventHandler;
struct ICoreWebView2NavigationStartingEventHandler;
struct ICoreWebView2ContentLoadingEventHandler;
struct ICoreWebView2SourceChangedEventHandler;
struct ICoreWebView2HistoryChangedEventHandler;
struct ICoreWebView2NavigationCompletedEventHandler;
struct ICoreWebView2ScriptDialogOpeningEventHandler;
struct ICoreWebView2PermissionRequestedEventHandler;
struct ICoreWebView2ProcessFailedEventHandler;
struct ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler;
struct ICoreWebView2ExecuteScriptCompletedHandler;
struct ICoreWebView2CapturePreviewCompletedHandler;
struct ICoreWebView2WebMessageReceivedEventHandler;
struct ICoreWebView2CallDevToolsProtocolMethodCompletedHandler;
struct ICoreWebView2DevToolsProtocolEventReceiver;
struct ICoreWebView2DocumentTitleChangedEventHandler;
struct ICoreWebView2ContainsFullScreenElementChangedEventHandler;
struct ICoreWebView2WebResourceRequestedEventHandler;
struct ICoreWebView2WindowCloseRequestedEventHandler;

// The token an add_ operation gives back, for the matching remove_.
typedef struct EventRegistrationToken
{
	// Only the object that gave the number can interpret it; callers store it and hand it back
	// unchanged. The remove_ operations take the structure by value, so its size of eight bytes is
	// part of the call and must stay.
	__int64 value;
} EventRegistrationToken;

// The numbers cross the binary interface, so they are written out and must not be renumbered. The
// tests' fake logs the number itself: a programmatic move appears as "MoveFocus 0".
typedef enum COREWEBVIEW2_MOVE_FOCUS_REASON
{
	COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC = 0,
	COREWEBVIEW2_MOVE_FOCUS_REASON_NEXT = 1,
	COREWEBVIEW2_MOVE_FOCUS_REASON_PREVIOUS = 2,
} COREWEBVIEW2_MOVE_FOCUS_REASON;

// Used only in the signature of CapturePreview, which the tests' fake answers with E_NOTIMPL.
typedef enum COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT
{
	COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_PNG = 0,
	COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT_JPEG = 1,
} COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT;

// One value is enough for the two filter operations to compile. A further context must be added
// with its published number, not simply the next free one.
typedef enum COREWEBVIEW2_WEB_RESOURCE_CONTEXT
{
	COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL = 0,
} COREWEBVIEW2_WEB_RESOURCE_CONTEXT;

// ---------------------------------------------------------------------------------------------

struct ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler : public IUnknown
{
	// The environment is borrowed for the call: a handler that wants to keep it must call AddRef,
	// since the tests' fake releases its own reference right after Invoke. On failure the pointer
	// is NULL, as with E_FAIL in the case "fail-environment", so errorCode has to be tested first.
	// The parameter types must match the Args of CWebView2EnvironmentCompleted, or its Invoke
	// overrides nothing.
	virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode,
		ICoreWebView2Environment* createdEnvironment) = 0;
};

struct ICoreWebView2CreateCoreWebView2ControllerCompletedHandler : public IUnknown
{
	// Same contract as for the environment. In the tests' fake a handler that does not call AddRef
	// on the controller loses it, and the web view it owns, as soon as Invoke returns.
	virtual HRESULT STDMETHODCALLTYPE Invoke(HRESULT errorCode,
		ICoreWebView2Controller* createdController) = 0;
};

struct ICoreWebView2NewWindowRequestedEventHandler : public IUnknown
{
	// Both pointers are borrowed for the call. The decision goes back through args (put_Handled),
	// not through the result: in the tests' fake a failing handler does not stop the handlers
	// after it, and Raise returns the last failure.
	virtual HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2* sender,
		ICoreWebView2NewWindowRequestedEventArgs* args) = 0;
};

struct ICoreWebView2Environment : public IUnknown
{
	// Failure can arrive in two places. A failing result means that nothing was started and the
	// handler is not called, as in the case "refuse-controller" (E_ABORT). S_OK means only that
	// the outcome comes later through Invoke, which may still bring an error. A caller has to deal
	// with both.
	virtual HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(HWND parentWindow,
		ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) = 0;
	virtual HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(IStream* content,
		int statusCode, LPCWSTR reasonPhrase, LPCWSTR headers,
		ICoreWebView2WebResourceResponse** response) = 0;
	// The text is allocated with CoTaskMemAlloc and belongs to the caller, who frees it with
	// CoTaskMemFree. The same holds for the other LPWSTR* results in these interfaces.
	virtual HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* versionInfo) = 0;
	virtual HRESULT STDMETHODCALLTYPE add_NewBrowserVersionAvailable(
		ICoreWebView2NewBrowserVersionAvailableEventHandler* eventHandler,
		EventRegistrationToken* token) = 0;
	virtual HRESULT STDMETHODCALLTYPE remove_NewBrowserVersionAvailable(
		EventRegistrationToken token) = 0;
};

// The window side of the control: place, visibility, focus and closing. The page is reached
// through get_CoreWebView2. The three operations of IUnknown take slots 0 to 2, so get_IsVisible
// is slot 3, Close slot 24 and get_CoreWebView2 slot 25; one line removed in between would make a
// call to Close run get_CoreWebView2.
struct ICoreWebView2Controller : public IUnknown
{
	virtual HRESULT STDMETHODCALLTYPE get_IsVisible(BOOL* isVisible) = 0;
	virtual HRESULT STDMETHODCALLTYPE put_IsVisible(BOOL isVisible) = 0;
	virtual HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) = 0;
	// The rectangle is in client coordinates of the parent window and holds edges, not sizes: a
	// control of 800 by 600 at (10, 20) is {10, 20, 810, 620}. It does not follow the parent by
	// itself, so the host sets it again when its window changes size.
	virtual HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) = 0;
	virtual HRESULT STDMETHODCALLTYPE get_ZoomFactor(double* zoomFactor) = 0;
	// A factor, not a percentage: 1.0 is normal size and 1.5 is 150 percent.
	virtual HRESULT STDMETHODCALLTYPE put_ZoomFactor(double zoomFactor) = 0;
	// The pattern of all add_ operations: the handler is registered and the token filled in, and
	// only that token undoes the registration through the remove_ operation of the same event on
	// the same object.
	virtual HRESULT STDMETHODCALLTYPE add_ZoomFactorChanged(
		ICoreWebView2ZoomFactorChangedEventHandler* eventHandler,
		EventRegistrationToken* token) = 0;
	virtual HRESULT STDMETHODCALLTYPE remove_ZoomFactorChanged(EventRegistrationToken token) = 0;
	virtual HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoomFactor) = 0;
	virtual HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) = 0;
	virtual HRESULT STDMETHODCALLTYPE add_MoveFocusRequested(
		ICoreWebView2MoveFocusRequestedEventHandler* eventHandler,
		EventRegistrationToken* token) = 0;
	virtual HRESULT STDMETHODCALLTYPE remove_MoveFocusRequested(EventRegistrationToken token) = 0;
	virtual HRESULT STDMETHODCALLTYPE add_GotFocus(
		ICoreWebView2FocusChangedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
	virtual HRESULT STDMETHODCALLTYPE remove_GotFocus(EventRegistrationToken token) = 0;
	virtual HRESULT STDMETHODCALLTYPE add_LostFocus(
		ICoreWebView2FocusChangedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
	virtual HRESULT STDMETHODCALLTYPE remove_LostFocus(EventRegistrationToken token) = 0;
	virtual HRESULT STDMETHODCALLTYPE add_AcceleratorKeyPressed(
		ICoreWebView2AcceleratorKeyPressedEventHandler* eventHandler,
		EventRegistrationToken* token) = 0;
	virtual HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(
		EventRegistrationToken token) = 0;
	virtual HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parentWindow) = 0;
	virtual HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parentWindow) = 0;
	virtual HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() = 0;
	// To be called before the last Release when the host is done. In the tests' fake it drops the
	// page's new-window handlers, which also breaks a reference cycle running through them. After
	// that get_CoreWebView2 gives E_NOINTERFACE, and put_Bounds and put_IsVisible report
	// ERROR_INVALID_STATE.
	virtual HRESULT STDMETHODCALLTYPE Close() = 0;
	// The result carries a reference that the caller must release. It can fail although the
	// controller was created, as in the case "no-webview", so a host has to check it separately.
	virtual HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** coreWebView2) = 0;
};

// Nine pairs, each get_ before its put_, so pair k (from 0) has slots 3 + 2k and 4 + 2k:
// AreDevToolsEnabled is pair 4, with slots 11 and 12. The values are BOOL, four bytes wide; a C++
// bool would not fit the get_ pointers.
struct ICoreWebView2Settings : public IUnknown
{
	virtual HRESULT STDMETHODCALLTYPE get_IsScriptEnabled(BOOL* isScriptEnabled) = 0;
	// A change applies from the next navigation on, so it belongs before the first Navigate.
	virtual HRESULT STDMETHODCALLTYPE put_IsScriptEnabled(BOOL isScriptEnabled) = 0;
	virtual HRESULT STDMETHODCALLTYPE get_IsWebMessageEnabled(BOOL* isWebMessageEnabled) = 0;
	virtual HRESULT STDMETHODCALLTYPE put_IsWebMessageEnabled(BOOL isWebMessageEnabled) = 0;
	virtual HRESULT STDMETHODCALLTYPE get_AreDefaultScriptDialogsEnabled(
		BOOL* areDefaultScriptDialogsEnabled) = 0;
	virtual HRESULT STDMETHODCALLTYPE put_AreDefaultScriptDialogsEnabled(
		BOOL areDefaultScriptDialogsEnabled) = 0;
	virtual HRESULT STDMETHODCALLTYPE get_IsStatusBarEnabled(BOOL* isStatusBarEnabled) = 0;
	virtual HRESULT STDMETHODCALLTYPE put_IsStatusBarEnabled(BOOL isStatusBarEnabled) = 0;
	virtual HRESULT STDMETHODCALLTYPE get_AreDevToolsEnabled(BOOL* areDevToolsEnabled) = 0;
	virtual HRESULT STDMETHODCALLTYPE put_AreDevToolsEnabled(BOOL areDevToolsEnabled) = 0;
	virtual HRESULT STDMETHODCALLTYPE get_AreDefaultContextMenusEnabled(BOOL* enabled) = 0;
	virtual HRESULT STDMETHODCALLTYPE put_AreDefaultContextMenusEnabled(BOOL enabled) = 0;
	virtual HRESULT STDMETHODCALLTYPE get_AreHostObjectsAllowed(BOOL* allowed) = 0;
	virtual HRESULT STDMETHODCALLTYPE put_AreHostObjectsAllowed(BOOL allowed) = 0;
	virtual HRESULT STDMETHODCALLTYPE get_IsZoomControlEnabled(BOOL* enabled) = 0;
	virtual HRESULT STDMETHODCALLTYPE put_IsZoomControlEnabled(BOOL enabled) = 0;
	virtual HRESULT STDMETHODCALLTYPE get_IsBuiltInErrorPageEnabled(BOOL* enabled) = 0;
	virtual HRESULT STDMETHODCALLTYPE put_IsBuiltInErrorPageEnabled(BOOL enabled) = 0;
};

struct ICoreWebView2NewWindowRequestedEventArgs : public IUnknown
{
	// The caller owns the returned copy. The address is chosen by the page, so
	// WebView2IsWebAddress is the test to make before passing it on to the system.
	virtual HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) = 0;
	// Here, and for Handled below, put_ comes before get_, unlike in the controller and the
	// settings. Swapping them for neatness would send each call to the other operation.
	virtual HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* newWindow) = 0;
	virtual HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** newWindow) = 0;
	// TRUE tells the runtime that the host has dealt with the request, so it opens no window of
	// its own. The flag starts as FALSE in the tests' fake, and with several handlers the last one
	// to write it wins.
	virtual HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) = 0;
	virtual HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) = 0;
	virtual HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* isUserInitiated) = 0;
	// Lets a host answer after its handler has returned. The tests' fake gives E_NOTIMPL, so code
	// tested against it must decide inside Invoke.
	virtual HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) = 0;
	virtual HRESULT STDMETHODCALLTYPE get_WindowFeatures(ICoreWebView2WindowFeatures** value) = 0;
};

// The page side of the control. Settings and event handlers belong before the first Navigate: the
// tests' fake queues its new-window requests in that call, and a request raised while no handler
// is registered ends in E_UNEXPECTED without a log line.
struct ICoreWebView2 : public IUnknown
{
	virtual HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) = 0;
	virtual HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) = 0;
	// S_OK says only that the navigation was accepted, not that the page has loaded; that outcome
	// is reported by the NavigationCompleted event.
	virtual HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) = 0;
	virtual HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR htmlContent) = 0;
	virtual HRESULT STDMETHODCALLTYPE add_NavigationStarting(
		ICoreWebView2NavigationStartingEventHandler* eventHandler,
		EventRegistrationToken* token) = 0;
	virtual HRESULT STDMETHODCALLTYPE remove_NavigationStarting(EventRegistrationToken token) = 0;
	virtual HRESULT STDMETHODCALLTYPE add_ContentLoading(
		ICoreWebView2ContentLoadingEventHandler* eventHandler,
		EventRegistrationToken* token) = 0;
	virtual HRESULT STDMETHODCALLTYPE remove_ContentLoading(EventRegistrationToken token) = 0;
	virtual HRESULT STDMETHODCALLTYPE add_SourceChanged(
		ICoreWebView2SourceChangedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
	virtual HRESULT STDMETHODCALLTYPE remove_SourceChanged(EventRegistrationToken token) = 0;
	virtual HRESULT STDMETHODCALLTYPE add_HistoryChanged(
		ICoreWebView2HistoryChangedEventHandler* eventHandler,
		EventRegistrationToken* token) = 0;
	virtual HRESULT STDMETHODCALLTYPE remove_HistoryChanged(EventRegistrationToken token) = 0;
	virtual HRESULT STDMETHODCALLTYPE add_NavigationCompleted(
		ICoreWebView2NavigationCompletedEventHandler* eventHandler,
		EventRegistrationToken* token) = 0;
	virtual HRESULT STDMETHODCALLTYPE remove_NavigationCompleted(EventRegistrationToken token) = 0;
	// The frame events reuse the handler types of the main-page events, so one handler object can
	// be registered for both, but each registration has its own token.
	virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationStarting(
		ICoreWebView2NavigationStartingEventHandler* eventHandler,
		EventRegistrationToken* token) = 0;
	virtual HRESULT STDMETHODCALLTYPE remove_FrameNavigationStarting(
		EventRegistrationToken token) = 0;
	virtual HRESULT STDMETHODCALLTYPE add_FrameNavigationCompleted(
		ICoreWebView2NavigationCompletedEventHandler* eventHandler,
		EventRegistrationToken* token) = 0;
	virtual HRESULT STDMETHODCALLTYPE remove_FrameNavigationCompleted(
		EventRegistrationToken token) = 0;
	virtual HRESULT STDMETHODCALLTYPE add_ScriptDialogOpening(
		ICoreWebView2ScriptDialogOpeningEventHandler* eventHandler,
		EventRegistrationToken* token) = 0;
	virtual HRESULT STDMETHODCALLTYPE remove_ScriptDialogOpening(EventRegistrationToken token) = 0;
	virtual HRESULT STDMETHODCALLTYPE add_PermissionRequested(
		ICoreWebView2PermissionRequestedEventHandler* eventHandler,
		EventRegistrationToken* token) = 0;
	virtual HRESULT STDMETHODCALLTYPE remove_PermissionRequested(EventRegistrationToken token) = 0;
	virtual HRESULT STDMETHODCALLTYPE add_ProcessFailed(
		ICoreWebView2ProcessFailedEventHandler* eventHandler, EventRegistrationToken* token) = 0;
	virtual HRESULT STDMETHODCALLTYPE remove_ProcessFailed(EventRegistrationToken token) = 0;
	virtual HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(LPCWSTR javaScript,
		ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) = 0;
	// Takes the text identifier that the completion handler of the add operation received, not an
	// EventRegistrationToken.
	virtual HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) = 0;
	// The result reaches the handler as JSON text, so a script that yields the string abc delivers
	// it with its quotation marks.
	virtual HRESULT STDMETHODCALLTYPE ExecuteScript(LPCWSTR javaScript,
		ICoreWebView2ExecuteScriptCompletedHandler* handler) = 0;
	virtual HRESULT STDMETHODCALLTYPE CapturePreview(
		COREWEBVIEW2_CAPTURE_PREVIEW_IMAGE_FORMAT imageFormat, IStream* imageStream,
		ICoreWebView2CapturePreviewCompletedHandler* handler) = 0;
	virtual HRESULT STDMETHODCALLTYPE Reload() = 0;
	// The argument must be valid JSON and arrives in the page as a value: {"a":1} becomes an
	// object. Through PostWebMessageAsString the same characters stay a string.
	virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR webMessageAsJson) = 0;
	virtual HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR webMessageAsString) = 0;
	virtual HRESULT STDMETHODCALLTYPE add_WebMessageReceived(
		ICoreWebView2WebMessageReceivedEventHandler* handler, EventRegistrationToken* token) = 0;
	virtual HRESULT STDMETHODCALLTYPE remove_WebMessageReceived(EventRegistrationToken token) = 0;
	virtual HRESULT STDMETHODCALLTYPE CallDevToolsProtocolMethod(LPCWSTR methodName,
		LPCWSTR parametersAsJson,
		ICoreWebView2CallDevToolsProtocolMethodCompletedHandler* handler) = 0;
	virtual HRESULT STDMETHODCALLTYPE get_BrowserProcessId(UINT32* value) = 0;
	virtual HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* canGoBack) = 0;
	virtual HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* canGoForward) = 0;
	virtual HRESULT STDMETHODCALLTYPE GoBack() = 0;
	virtual HRESULT STDMETHODCALLTYPE GoForward() = 0;
	virtual HRESULT STDMETHODCALLTYPE GetDevToolsProtocolEventReceiver(LPCWSTR eventName,
		ICoreWebView2DevToolsProtocolEventReceiver** receiver) = 0;
	virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
	// The tests' fake takes its own reference to the handler, so the caller can release its own
	// afterwards. It refuses a NULL handler or token with E_POINTER and a closed web view with
	// ERROR_INVALID_STATE.
	virtual HRESULT STDMETHODCALLTYPE add_NewWindowRequested(
		ICoreWebView2NewWindowRequestedEventHandler* eventHandler,
		EventRegistrationToken* token) = 0;
	// Success does not prove that something was removed: the tests' fake gives S_OK for an unknown
	// token too. Its tokens start at 1, so a zeroed token matches no handler.
	virtual HRESULT STDMETHODCALLTYPE remove_NewWindowRequested(EventRegistrationToken token) = 0;
	virtual HRESULT STDMETHODCALLTYPE add_DocumentTitleChanged(
		ICoreWebView2DocumentTitleChangedEventHandler* eventHandler,
		EventRegistrationToken* token) = 0;
	virtual HRESULT STDMETHODCALLTYPE remove_DocumentTitleChanged(EventRegistrationToken token) = 0;
	virtual HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) = 0;
	virtual HRESULT STDMETHODCALLTYPE AddHostObjectToScript(LPCWSTR name, VARIANT* object) = 0;
	virtual HRESULT STDMETHODCALLTYPE RemoveHostObjectFromScript(LPCWSTR name) = 0;
	virtual HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() = 0;
	virtual HRESULT STDMETHODCALLTYPE add_ContainsFullScreenElementChanged(
		ICoreWebView2ContainsFullScreenElementChangedEventHandler* eventHandler,
		EventRegistrationToken* token) = 0;
	virtual HRESULT STDMETHODCALLTYPE remove_ContainsFullScreenElementChanged(
		EventRegistrationToken token) = 0;
	virtual HRESULT STDMETHODCALLTYPE get_ContainsFullScreenElement(
		BOOL* containsFullScreenElement) = 0;
	virtual HRESULT STDMETHODCALLTYPE add_WebResourceRequested(
		ICoreWebView2WebResourceRequestedEventHandler* eventHandler,
		EventRegistrationToken* token) = 0;
	virtual HRESULT STDMETHODCALLTYPE remove_WebResourceRequested(EventRegistrationToken token) = 0;
	// The WebResourceRequested event is raised only for addresses that match a filter, so adding a
	// handler alone has no effect. Removing a filter takes the same address pattern and context.
	virtual HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(LPCWSTR uri,
		COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) = 0;
	virtual HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(LPCWSTR uri,
		COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) = 0;
	virtual HRESULT STDMETHODCALLTYPE add_WindowCloseRequested(
		ICoreWebView2WindowCloseRequestedEventHandler* eventHandler,
		EventRegistrationToken* token) = 0;
	// The last slot of this interface. Later operations of the runtime belong to derived
	// interfaces with identifiers of their own and must not be appended here.
	virtual HRESULT STDMETHODCALLTYPE remove_WindowCloseRequested(EventRegistrationToken token) = 0;
};

// The interface identifiers (__uuidof and the IID_ constants).
__CRT_UUID_DECL(ICoreWebView2Environment, 0xb96d755e, 0x0319, 0x4e92,
	0xa2, 0x96, 0x23, 0x43, 0x6f, 0x46, 0xa1, 0xfc)
__CRT_UUID_DECL(ICoreWebView2Controller, 0x4d00c0d1, 0x9434, 0x4eb6,
	0x80, 0x78, 0x86, 0x97, 0xa5, 0x60, 0x33, 0x4f)
__CRT_UUID_DECL(ICoreWebView2, 0x76eceacb, 0x0462, 0x4d94,
	0xac, 0x83, 0x42, 0x3a, 0x67, 0x93, 0x77, 0x5e)
__CRT_UUID_DECL(ICoreWebView2Settings, 0xe562e4f0, 0xd7fa, 0x43ac,
	0x8d, 0x71, 0xc0, 0x51, 0x50, 0x49, 0x9f, 0x00)
__CRT_UUID_DECL(ICoreWebView2NewWindowRequestedEventArgs, 0x34acb11c, 0xfc37, 0x4418,
	0x91, 0x32, 0xf9, 0xc2, 0x1d, 0x1e, 0xaf, 0xb9)
__CRT_UUID_DECL(ICoreWebView2NewWindowRequestedEventHandler, 0xd4c185fe, 0xc81c, 0x4989,
	0x97, 0xaf, 0x2d, 0x3f, 0xa7, 0xab, 0x56, 0x51)
__CRT_UUID_DECL(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler, 0x4e8a3389, 0xc9d8,
	0x4bd2, 0xb6, 0xb5, 0x12, 0x4f, 0xee, 0x6c, 0xc1, 0x4d)
__CRT_UUID_DECL(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler, 0x6c4819f3, 0xc9b7,
	0x4260, 0x81, 0x27, 0xc9, 0xf5, 0xbd, 0xe7, 0xf6, 0x8c)
__CRT_UUID_DECL(ICoreWebView2EnvironmentOptions, 0x2fde08a8, 0x1e9a, 0x4766,
	0x8c, 0x05, 0x95, 0xa9, 0xce, 0xb9, 0xd1, 0xc5)

#define IID_ICoreWebView2Environment __uuidof(ICoreWebView2Environment)
#define IID_ICoreWebView2Controller __uuidof(ICoreWebView2Controller)
#define IID_ICoreWebView2 __uuidof(ICoreWebView2)
#define IID_ICoreWebView2Settings __uuidof(ICoreWebView2Settings)
#define IID_ICoreWebView2NewWindowRequestedEventArgs \
	__uuidof(ICoreWebView2NewWindowRequestedEventArgs)
#define IID_ICoreWebView2NewWindowRequestedEventHandler \
	__uuidof(ICoreWebView2NewWindowRequestedEventHandler)
#define IID_ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler \
	__uuidof(ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler)
#define IID_ICoreWebView2CreateCoreWebView2ControllerCompletedHandler \
	__uuidof(ICoreWebView2CreateCoreWebView2ControllerCompletedHandler)

// The two functions of the loader library ("WebView2Loader.dll") that the suite calls; it
// resolves them at run time (see WebView2Loader.h).
typedef HRESULT (STDAPICALLTYPE* PFN_CreateCoreWebView2EnvironmentWithOptions)(
	PCWSTR browserExecutableFolder, PCWSTR userDataFolder,
	ICoreWebView2EnvironmentOptions* environmentOptions,
	ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* environmentCreatedHandler);
// A NULL folder means the installed runtime. STDAPICALLTYPE must stay in both types: on 32-bit
// Windows another calling convention would unbalance the stack.
typedef HRESULT (STDAPICALLTYPE* PFN_GetAvailableCoreWebView2BrowserVersionString)(
	PCWSTR browserExecutableFolder, LPWSTR* versionInfo);
