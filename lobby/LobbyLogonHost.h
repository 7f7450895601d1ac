// The lobby's host of the logon mission: its logon dialog, the verification dialogs, the
// skinned message boxes, the frame's home page and the platform event at the finish. The
// registration dialog, the bind-e-mail prompt and the lobby's own update are the placeholders'.
#pragma once
#include "MissionLogonSinks.h"

class CLobbyLogonHost : public ILogonMissionHost
{
public:
	ILogonDialogSite* CreateLogonDialog() override;
	IRegisterDialogSite* CreateRegisterDialog() override;
	int ShowMessage(HWND hOwner, LPCWSTR pszText, UINT uType, UINT nElapse) override;
	bool RunMatrixCard(DWORD dwCardSeed) override;
	bool RunPassPortID(WCHAR szPassPortID[LEN_PASS_PORT_ID]) override;
	VOID WebBrowseHome() override;
	VOID SendLogonFinished() override;
	VOID ShowBindEmail() override;
	VOID DownLoadLobby() override;
};
