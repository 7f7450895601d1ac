/*
 * Carries out what the logon mission asks of its host by passing the requests on to the lobby's
 * dialogs and process-wide objects. The frame, the platform event and the global units are looked
 * up at each call and left out when they do not exist. The dialogs created here belong to the
 * mission, which deletes them.
 */
#include "stdafx.h"
#include "LobbyLogonHost.h"
#include "DlgLogon.h"
#include "DlgVerify.h"
#include "GlobalUnits.h"
#include "PlatformEvent.h"
#include "PlatformFrame.h"
#include "placeholders/LogonPlaceholders.h"
#include <FieldText.h>
#include <Information.h>

ILogonDialogSite* CLobbyLogonHost::CreateLogonDialog()
{
	return new CDlgLogon;
}

IRegisterDialogSite* CLobbyLogonHost::CreateRegisterDialog()
{
	return new CPlaceholderDlgRegister;
}

int CLobbyLogonHost::ShowMessage(HWND hOwner, LPCWSTR pszText, UINT uType, UINT nElapse)
{
	// A handle whose window is already gone counts as none; the main frame then becomes the owner
	// if it has a window.
	CWnd* pOwner = hOwner != NULL && ::IsWindow(hOwner) ? CWnd::FromHandle(hOwner) : NULL;
	if (pOwner == NULL && CPlatformFrame::GetInstance() != NULL && CPlatformFrame::GetInstance()->GetSafeHwnd() != NULL)
		pOwner = CPlatformFrame::GetInstance();
	CInformation Information(pOwner);
	return Information.ShowMessageBox(pszText, uType, nElapse);
}

bool CLobbyLogonHost::RunMatrixCard(DWORD dwCardSeed)
{
	CDLGMBCard DlgMBCard(NULL);
	DlgMBCard.SetCardSeed(dwCardSeed);
	return DlgMBCard.DoModal() == IDOK;
}

bool CLobbyLogonHost::RunPassPortID(WCHAR szPassPortID[LEN_PASS_PORT_ID])
{
	// Emptied first, so that a cancelled dialog leaves no old text behind.
	szPassPortID[0] = 0;
	CDlgPassPortID DlgPassPortID(NULL);
	if (DlgPassPortID.DoModal() != IDOK) return false;
	CopyFieldText(szPassPortID, LEN_PASS_PORT_ID, DlgPassPortID.GetPassPortID());
	return true;
}

VOID CLobbyLogonHost::WebBrowseHome()
{
	CPlatformFrame* pFrame = CPlatformFrame::GetInstance();
	if (pFrame != NULL && pFrame->GetSafeHwnd() != NULL) pFrame->WebBrowse(CPlatformFrame::GetPlatformLink(), false);
}

VOID CLobbyLogonHost::SendLogonFinished()
{
	if (CPlatformEvent::GetInstance() != NULL) CPlatformEvent::GetInstance()->SendPlatformEvent(EVENT_USER_LOGON, 0);
}

VOID CLobbyLogonHost::ShowBindEmail()
{
}

VOID CLobbyLogonHost::DownLoadLobby()
{
	if (CGlobalUnits::GetInstance() != NULL) CGlobalUnits::GetInstance()->DownLoadGame(L"游戏大厅", 0, 0);
}

// The caller owns the result; CMissionLogon deletes it in its destructor.
ILogonMissionHost* CreateLobbyLogonHost()
{
	return new CLobbyLogonHost;
}
