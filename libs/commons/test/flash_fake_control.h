// A stand-in for the Flash control, registered for the test process under the control's class
// id. It is an OLE object with a view object and an automation interface reached only through
// IDispatch by member name; its frames follow a script, it draws a known picture with alpha,
// and it asks its site to redraw when the test ticks it. It records what the host calls.
#pragma once
#include <winsock2.h>
#include <windows.h>
#include <ole2.h>
#include <ocidl.h>
#include <string>
#include <vector>

namespace flash_fake {

struct Script
{
	LONG lTotalFrames = 10;
	// The frame that CurrentFrame gives after each draw (the last one repeats).
	std::vector<LONG> frames;
	// Whether LoadMovie succeeds.
	bool bLoadSucceeds = true;
};

// What the fake saw; reset by Register.
struct Record
{
	std::vector<std::wstring> calls;      // member names invoked, in order
	std::vector<std::wstring> loaded;     // LoadMovie paths
	std::wstring wmode;
	int nCreated = 0;                      // objects made by the class factory
	int nClosed = 0;                       // Close calls
	DWORD dwCloseOption = 0xFFFFFFFF;
	bool bAlive = false;                   // an object exists
	int nDraws = 0;
	// Every interface the site was asked for from each of its interfaces answered, with the
	// same IUnknown.
	bool bSiteIdentity = false;
	std::vector<std::wstring> siteFaults;  // what failed in that check
	bool bWindowless = false;             // activated through IOleInPlaceSiteWindowless
	HWND hSiteWindow = NULL;
};

Script& CurrentScript();
Record& CurrentRecord();

// Registers the class factory for the process (and resets the record); Revoke undoes it.
bool Register();
void Revoke();

// The live object asks its site to redraw (as a playing movie does); false without one.
bool Tick();

// The colour and alpha the fake draws into the left half of the area (premultiplied), the
// right half left fully transparent.
const BYTE kAlpha = 0x80;
const BYTE kRed = 0x80;

} // namespace flash_fake
