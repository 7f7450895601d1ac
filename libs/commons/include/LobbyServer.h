// The default lobby-server address: the server the shared connection tries last, and the one
// the logon offers besides the list. A setting: [Server] DefaultServer of
// "ClientConnection.ini" in the work directory when it is set, else the address built in.
#pragma once
#include "CommonsDefs.h"

#define LEN_LOBBY_SERVER 32

// The address built into the suite.
#define DEFAULT_LOBBY_SERVER L"lobby.kivogame.com"

// The default address (a host name or a dotted address), at most 31 characters.
COMMONS_CLASS VOID GetDefaultLobbyServer(WCHAR szServer[LEN_LOBBY_SERVER]);
