// Placeholders of the logon mission's partners that are not built yet: the logon dialog, the
// registration dialog, the verification dialogs and the bind-e-mail dialog. They have exactly
// the calls the mission makes; until the real dialogs replace them, a logon cannot be entered
// (the placeholder dialog holds no input and has no window), a verification is cancelled and
// the bind-e-mail prompt does nothing. The messages, the platform event and the lobby's own
// update are the real ones.
#pragma once
#include "../MissionLogonSinks.h"

// The lobby's host of the logon mission (owned by the caller).
ILogonMissionHost* CreateLobbyLogonHost();

class CPlaceholderDlgLogon : public ILogonDialogSite
{
public:
	bool CreateDialogWindow() override { return false; }
	HWND GetDialogWindow() override { return NULL; }
	VOID ShowDialog(bool bShow) override { m_bShown = bShow; }
	bool IsDialogShown() override { return m_bShown; }
	VOID GetServerName(LPWSTR pszServer, UINT cchServer) override { if (cchServer > 0) pszServer[0] = 0; }
	VOID GetLogonInput(tagLogonInput& LogonInput) override { memset(&LogonInput, 0, sizeof(LogonInput)); }
	VOID SetLogonBusy(bool) override {}
	VOID SetCaptionText(LPCWSTR) override {}
	VOID OnEmailCodeResult(bool, LPCWSTR) override {}
	VOID SwitchToEmailMode() override {}
	VOID StopCodeTimer() override {}

private:
	bool m_bShown = false;
};

class CPlaceholderDlgRegister : public IRegisterDialogSite
{
public:
	bool CreateDialogWindow() override { return false; }
	HWND GetDialogWindow() override { return NULL; }
	VOID ShowDialog(bool) override {}
	VOID SetServerName(LPCWSTR) override {}
	WORD BuildRegisterRequest(BYTE, BYTE*, WORD) override { return 0; }
	WORD BuildCheckRequest(BYTE*, WORD) override { return 0; }
	VOID EndBusy() override {}
	VOID OnCheckAccountsResult(bool, LPCWSTR) override {}
	VOID OnRegisterFinish() override;
};
