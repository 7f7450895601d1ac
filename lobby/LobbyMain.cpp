// Lobby.exe: the application object; the entry point is the class layer's program entry.
#include "LobbyApp.h"

CLobbyApp theApp;
