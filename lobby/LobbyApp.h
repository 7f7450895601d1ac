// CLobbyApp: the lobby program's application object.
#pragma once
#include "stdafx.h"
#include "PlatformEvent.h"

class CLobbyApp : public CWinApp
{
public:
	virtual BOOL InitInstance();
	virtual int ExitInstance();

	CPlatformEvent m_PlatformEvent;
};
