// CGlobalUnits: the lobby's small process-wide services. The two version numbers the lobby
// sends to its servers, the signed-in player's web cookies, and bringing a game client (or the
// lobby) up to date: through the launcher when it is installed, else through the lobby's own
// client download window. The application object holds the one instance (GetInstance).
#pragma once
#include "stdafx.h"

#define VERSION_PLAZA           0x060A0003
#define VERSION_FRAME           0x06060003

#define LEN_PROCESS             32

// What the update needs of the rest of the lobby: the game list, the main frame, the message
// box and the client download window. The default answers stand for a lobby without a game list
// and without a download window: no kind is known and the download window is not there.
class IGlobalUnitsHost
{
public:
	virtual ~IGlobalUnitsHost() {}
	// The client program's file name of a kind of the game list; false when the kind is unknown.
	virtual bool GetKindProcessName(WORD wKindID, LPWSTR pszProcessName, UINT cchProcessName) = 0;
	// Every kind whose client is that program gets its installed version read again.
	virtual VOID RefreshKindVersion(LPCWSTR pszProcessName) = 0;
	// The installed client version of a kind, 0 when it is not installed or unknown.
	virtual DWORD GetKindInstalledVersion(WORD wKindID) = 0;
	// Enters the server after an update; false when the server is unknown.
	virtual bool EnterServer(WORD wServerID) = 0;
	// The skinned message box with the main frame as its parent.
	virtual int ShowMessage(LPCWSTR pszText, UINT uType, UINT nElapse) = 0;
	// The lobby's own client download window; false when it could not be made.
	virtual bool DownLoadClient(LPCWSTR pszName, WORD wKindID, WORD wServerID) = 0;
	// Ends the lobby (the launcher updates it and starts it again).
	virtual VOID CloseMainFrame() = 0;
};

class CGlobalUnits
{
public:
	CGlobalUnits();
	virtual ~CGlobalUnits();

	virtual DWORD GetPlazaVersion() { return m_dwPlazaVersion; }
	virtual DWORD GetFrameVersion() { return m_dwFrameVersion; }

	// The three cookies of the signed-in player for the web server, when the option to write
	// them is on; ClearWebCookie always empties them. Both give true.
	bool SetWebCookie();
	bool ClearWebCookie();

	// Brings a game client (kind id not 0) or the lobby (kind id 0) up to date; true when
	// something was started.
	bool DownLoadGame(LPCTSTR pszName, WORD wKindID, WORD wServerID);

	// The rest of the lobby as the update sees it; NULL gives the default answers.
	VOID SetHost(IGlobalUnitsHost* pHost) { m_pHost = pHost; }
	IGlobalUnitsHost* GetHost();
	bool IsWatchingLauncher() const { return m_hLauncherProcess != NULL; }

	static CGlobalUnits* GetInstance() { return m_pGlobalUnits; }

	// The watch of a launcher run (the 300 ms thread timer); public for the timer procedure.
	VOID OnWatchLauncher();

protected:
	bool WriteCookies(LPCWSTR pszUserID, LPCWSTR pszAccounts, LPCWSTR pszPassword);

	DWORD m_dwPlazaVersion;
	DWORD m_dwFrameVersion;
	HANDLE m_hLauncherProcess;
	UINT_PTR m_nWatchTimer;
	WORD m_wKindID;
	WORD m_wServerID;
	WCHAR m_szProcessName[LEN_PROCESS];
	IGlobalUnitsHost* m_pHost;

	static CGlobalUnits* m_pGlobalUnits;

private:
	CGlobalUnits(const CGlobalUnits&) = delete;
	CGlobalUnits& operator=(const CGlobalUnits&) = delete;
};

// A client program name from a server is used only when it is a plain file name ending in
// ".exe": no path separators, no drive or stream colon, no "..", no quotes or control
// characters, shorter than LEN_PROCESS.
bool IsPlainProgramName(LPCWSTR pszName);

// Appends one argument to a command line, quoted so that the C run-time's and
// CommandLineToArgvW's parsing gives it back unchanged (blanks, quotes and backslashes
// included). A blank goes before it when the line is not empty.
VOID AppendQuotedArgument(CString& strCommandLine, LPCWSTR pszArgument);
