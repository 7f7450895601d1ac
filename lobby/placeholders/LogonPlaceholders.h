// Placeholders of the logon mission's partners that are not built yet: the registration dialog
// and the bind-e-mail dialog (the lobby's host, LobbyLogonHost.cpp, does nothing for the
// prompt). They have exactly the calls the mission makes.
#pragma once
#include "../MissionLogonSinks.h"

// The lobby's host of the logon mission (owned by the caller; LobbyLogonHost.cpp).
ILogonMissionHost* CreateLobbyLogonHost();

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
