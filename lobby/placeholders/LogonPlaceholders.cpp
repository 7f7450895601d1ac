#include "stdafx.h"
#include "LogonPlaceholders.h"
#include "../MissionLogon.h"
#include "../GlobalUnits.h"
#include "../PlatformEvent.h"
#include <Information.h>

VOID CPlaceholderDlgRegister::OnRegisterFinish()
{
	if (CMissionLogon::GetInstance() != NULL) CMissionLogon::GetInstance()->OnLogonFinish();
}

namespace {

class CLobbyLogonHost : public ILogonMissionHost
{
public:
	ILogonDialogSite* CreateLogonDialog() override { return new CPlaceholderDlgLogon; }
	IRegisterDialogSite* CreateRegisterDialog() override { return new CPlaceholderDlgRegister; }
	int ShowMessage(HWND, LPCWSTR pszText, UINT uType, UINT nElapse) override
	{
		return ShowInformation(pszText, uType, nElapse);
	}
	bool RunMatrixCard(DWORD) override { return false; }
	bool RunPassPortID(WCHAR szPassPortID[LEN_PASS_PORT_ID]) override
	{
		szPassPortID[0] = 0;
		return false;
	}
	VOID WebBrowseHome() override {}
	VOID SendLogonFinished() override
	{
		if (CPlatformEvent::GetInstance() != NULL) CPlatformEvent::GetInstance()->SendPlatformEvent(EVENT_USER_LOGON, 0);
	}
	VOID ShowBindEmail() override {}
	VOID DownLoadLobby() override
	{
		if (CGlobalUnits::GetInstance() != NULL) CGlobalUnits::GetInstance()->DownLoadGame(L"游戏大厅", 0, 0);
	}
};

} // namespace

ILogonMissionHost* CreateLobbyLogonHost()
{
	return new CLobbyLogonHost;
}
