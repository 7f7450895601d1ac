// A stand-in for the system's web browser control, registered for the test process under the
// browser's class id (CoRegisterClassObject), so that a host that creates "the browser" gets
// this one. It activates in place with a plain window, answers IWebBrowser2, records each
// call a host makes of it, and raises the browser's WindowClosing and NavigateComplete2 events
// through its connection point, as the real control does.
#pragma once
#include <windows.h>
#include <ole2.h>
#include <string>
#include <vector>

namespace browsertest {

extern const CLSID CLSID_WebBrowserControl;

// How the next stand-in made behaves.
enum class Mode
{
	Working,          // a working browser
	FailActivation,   // in-place activation fails (the control cannot be made)
	NoAutomation,     // made, but it answers no IWebBrowser2
};

struct Record
{
	Mode mode = Mode::Working;
	std::vector<std::wstring> calls;   // "Navigate <url>", "GoBack", "Stop", "put_Silent 1", ...
	std::wstring location;             // the last address navigated to
	HWND hWnd = NULL;                  // the window of the last browser activated
	LONG nLive = 0;                    // browser objects alive
	bool bDocHostSite = false;         // the last client site given answers IDocHostUIHandler
	void Reset();
	// The calls joined by " | ", for messages and comparisons.
	std::wstring Calls() const;
};
Record& TheRecord();

// Registers the stand-in's class object for the process; Revoke takes it back.
void RegisterStandIn();
void RevokeStandIn();

// Raises WindowClosing(bIsChildWindow, Cancel) on the browser made last; the Cancel the host
// gave back. false when there is no browser or no sink advised.
bool FireWindowClosing(bool bIsChildWindow, bool* pbCancel);

} // namespace browsertest
