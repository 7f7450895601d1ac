/*
 * Passes the end of a registration on to the logon mission, if one exists.
 */
#include "stdafx.h"
#include "LogonPlaceholders.h"
#include "../MissionLogon.h"

VOID CPlaceholderDlgRegister::OnRegisterFinish()
{
	if (CMissionLogon::GetInstance() != NULL) CMissionLogon::GetInstance()->OnLogonFinish();
}
