// A stand-in for the WebBrowser control, registered for the test process under the control's
// class id (process-local, so no other test sees it). It is a windowed OLE control: it makes its
// window in the place its site gives, records the Navigate calls and the Silent property it
// gets through IDispatch (with the control's published dispatch ids), and fires
// BeforeNavigate2, NavigateError and DocumentComplete through its connection point when the
// test asks.
#pragma once
#include <winsock2.h>
#include <windows.h>
#include <ole2.h>
#include <string>
#include <vector>

namespace web_fake {

struct Record
{
	std::vector<std::wstring> navigated;   // URLs given to Navigate, in order
	std::vector<int> navigateArgs;          // the number of arguments of each Navigate call
	int nSilentPuts = 0;
	bool bSilent = false;
	bool bSilentBeforeNavigate = false;     // Silent was TRUE when the first Navigate came
	bool bAlive = false;
	int nCreated = 0;
	int nClosed = 0;
	bool bAdvised = false;                  // an event sink is connected
	HWND hWnd = NULL;                       // the control's window
};

Record& CurrentRecord();

// Registers the class factory for the process (and resets the record); Revoke undoes it.
bool Register();
void Revoke();

// While set, new controls fail to start (DoVerb fails), as a broken control would.
void SetCreationFails(bool bFails);

// Events fired by the live control to its connected sink; false without one. The Cancel of
// BeforeNavigate2 as the sink left it comes back through pbCancel.
bool FireBeforeNavigate2(const wchar_t* pszURL, bool* pbCancel = NULL);
bool FireNavigateError(const wchar_t* pszURL, long lStatusCode);
bool FireDocumentComplete(const wchar_t* pszURL);

} // namespace web_fake
