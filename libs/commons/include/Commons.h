// Commons.dll: the shared controls and dialogs of the suite; so far the shared lobby-server
// connection (missions, their manager and socket) and the logon trace.
#pragma once
#include "CommonsDefs.h"
#include "LogonTrace.h"
#include "LobbyServer.h"
#include "MissionItem.h"
#include "MissionSocket.h"
#include "MissionManager.h"
#include "Information.h"
#include "SystemTrayIcon.h"
#include "PasswordControl.h"
#include "UserInformation.h"
#include "UserItemElement.h"
#include "WndChatControl.h"
#include "Expression.h"
#include "UserListControl.h"
#include "RichEditMessage.h"
