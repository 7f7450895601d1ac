#include "LobbyApp.h"

BOOL CLobbyApp::InitInstance()
{
	CWinApp::InitInstance();
	return FALSE;
}

int CLobbyApp::ExitInstance()
{
	return CWinApp::ExitInstance();
}
