// What the logon mission needs of its dialogs and of the rest of the lobby. The logon dialog,
// the registration dialog, the verification dialogs, the bind-e-mail dialog and the main frame
// stand behind these interfaces, so that the mission runs against the real ones in the lobby
// and against recording stand-ins in its tests.
#pragma once
#include "stdafx.h"
#include <LogonRecords.h>

#define LEN_LOGON_SERVER             32
#define LEN_LOGON_PASSWORD           33     // the typed password
#define LEN_LOGON_MESSAGE            128

// The logon dialog's modes (its tabs).
#define LOGON_MODE_ACCOUNTS          0
#define LOGON_MODE_EMAIL             1
#define LOGON_MODE_GAMEID            2

// What the player entered in the logon dialog.
struct tagLogonInput
{
	BYTE cbMode;                            // LOGON_MODE_*
	DWORD dwGameID;
	WCHAR szAccounts[LEN_LOGON_ACCOUNTS];
	WCHAR szPassword[LEN_LOGON_PASSWORD];   // typed text; never logged or shown
	WCHAR szEmail[LEN_LOGON_EMAIL];
	WCHAR szCode[LEN_EMAIL_CODE];
};

// The logon dialog as the mission uses it.
class ILogonDialogSite
{
public:
	virtual ~ILogonDialogSite() {}
	// Its window is made once (a child of the desktop); the handle, NULL before.
	virtual bool CreateDialogWindow() = 0;
	virtual HWND GetDialogWindow() = 0;
	virtual VOID ShowDialog(bool bShow) = 0;
	virtual bool IsDialogShown() = 0;
	// The server name the player chose (empty for the default order).
	virtual VOID GetServerName(LPWSTR pszServer, UINT cchServer) = 0;
	virtual VOID GetLogonInput(tagLogonInput& LogonInput) = 0;
	virtual VOID SetLogonBusy(bool bBusy) = 0;
	virtual VOID SetCaptionText(LPCWSTR pszCaption) = 0;
	// The e-mail code request ended: sent (the resend countdown starts) or not.
	virtual VOID OnEmailCodeResult(bool bSent, LPCWSTR pszText) = 0;
	// Changes to the e-mail tab, empties the code and focuses the address.
	virtual VOID SwitchToEmailMode() = 0;
	// Stops the dialog's countdown timer before a message shows over it.
	virtual VOID StopCodeTimer() = 0;
};

// The registration dialog as the mission uses it; it builds its own requests.
class IRegisterDialogSite
{
public:
	virtual ~IRegisterDialogSite() {}
	virtual bool CreateDialogWindow() = 0;
	virtual HWND GetDialogWindow() = 0;
	virtual VOID ShowDialog(bool bShow) = 0;
	virtual VOID SetServerName(LPCWSTR pszServer) = 0;
	// The registration request with the logon flags, and the account-name check; the size
	// written, 0 when there is nothing to send.
	virtual WORD BuildRegisterRequest(BYTE cbLogonFlags, BYTE* pcbBuffer, WORD wBufferSize) = 0;
	virtual WORD BuildCheckRequest(BYTE* pcbBuffer, WORD wBufferSize) = 0;
	virtual VOID EndBusy() = 0;
	// The name check's answers (sub 104 with its text, sub 105 with the result).
	virtual VOID OnCheckAccountsResult(bool bPassed, LPCWSTR pszText) = 0;
	// A registration that signed the player in has finished; ends in the mission's
	// OnLogonFinish.
	virtual VOID OnRegisterFinish() = 0;
};

// The rest of the lobby: message boxes, the verification and bind-e-mail dialogs, the main
// frame and the lobby's own update.
class ILogonMissionHost
{
public:
	virtual ~ILogonMissionHost() {}
	virtual ILogonDialogSite* CreateLogonDialog() = 0;
	virtual IRegisterDialogSite* CreateRegisterDialog() = 0;
	// The skinned message box over the window (NULL: over the main frame); the button id.
	virtual int ShowMessage(HWND hOwner, LPCWSTR pszText, UINT uType, UINT nElapse) = 0;
	// The matrix card with its seed, modal: true when answered right.
	virtual bool RunMatrixCard(DWORD dwCardSeed) = 0;
	// The identity number, modal: true with the number when the player gave one.
	virtual bool RunPassPortID(WCHAR szPassPortID[LEN_PASS_PORT_ID]) = 0;
	// The web server's home page in the frame's plaza view.
	virtual VOID WebBrowseHome() = 0;
	// Platform event 1 to every registered window; returns once they have handled it.
	virtual VOID SendLogonFinished() = 0;
	virtual VOID ShowBindEmail() = 0;
	// The lobby's own update.
	virtual VOID DownLoadLobby() = 0;
};
