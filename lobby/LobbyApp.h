// CLobbyApp: the lobby program's application object. It owns the process-wide objects that the
// lobby and its libraries reach through their GetInstance operations, and its InitInstance
// decides whether this process becomes the lobby: handed over to the launcher, another lobby
// brought forward, a required component missing, or running with its main frame.
#pragma once
#include "stdafx.h"
#include "GlobalUnits.h"
#include "PlatformEvent.h"
#include "CustomOccManager.h"
#include "ImpIDispatch.h"
#include <GlobalUserInfo.h>
#include <ParameterGlobal.h>
#include <UserItemElement.h>
#include <UserInformation.h>
#include <Expression.h>
#include <D3DSound.h>
#include <SkinRenderManager.h>
#include <SkinResourceManager.h>
#include <IFaceItemControl.h>
#include <RosterInterface.h>
#include <TempldateHelper.h>

// The main window's class: a second lobby finds the running one by it.
#define LOBBY_WINDOW_CLASS      TEXT("KivoLobby")
// The single-instance mutex, while start-up runs.
#define LOBBY_MUTEX_NAME        TEXT("KivoLobby")
#define LOBBY_MAIN_CAPTION      TEXT("Vorlo游戏中心")
#define LOBBY_REGISTRY_KEY      TEXT("KivoQPGame")
#define LOBBY_LAUNCHER_FILE     TEXT("Vorlo.exe")
#define LOBBY_BROWSER_EMULATION 11001

class CFaceItemControlHelper : public CTempldateHelper<IFaceItemControl>
{
public:
	CFaceItemControlHelper() : CTempldateHelper<IFaceItemControl>(IID_IFaceItemControl,
		VER_IFaceItemControl, L"Visage.dll", "CreateFaceItemControl") {}
};

// How InitInstance ended, for the program's exit code.
enum enLobbyStart
{
	LobbyStart_Running = 0,      // also the value while start-up has not ended
	LobbyStart_HandedOver,       // the launcher was started and takes over
	LobbyStart_OtherActivated,   // another lobby was brought forward
	LobbyStart_NoComponent,      // Visage.dll or Roster.dll could not give its object
	LobbyStart_LockFailed,       // the single-instance lock was taken and no window was found
	LobbyStart_NoWindow,         // the window class or the main frame could not be made
};

class CLobbyApp : public CWinApp
{
public:
	CLobbyApp();
	virtual ~CLobbyApp();

	virtual BOOL InitInstance();
	// Saves the options and frees the browser host objects. The exit code: the loop's when the
	// lobby ran, else the enLobbyStart value of how start-up ended.
	virtual int ExitInstance();

	CImpIDispatch* GetImpIDispatch() const { return m_pIDispatch; }
	CCustomOccManager* GetCustomOccManager() const { return m_pCustomOccManager; }
	enLobbyStart GetStartResult() const { return m_StartResult; }

	// Members in the order the application needs them constructed; those of the middle become
	// the process's instances of their classes.
	CImpIDispatch* m_pIDispatch;
	CCustomOccManager* m_pCustomOccManager;
	CGlobalUnits m_GlobalUnits;
	CGlobalUserInfo m_GlobalUserInfo;
	CPlatformEvent m_PlatformEvent;
	CParameterGlobal m_ParameterGlobal;
	CUserItemElement m_UserItemElement;
	CUserInformation m_UserInformation;
	CExpressionManager m_ExpressionManager;
	CD3DSound m_D3DSound;
	CSkinRenderManager m_SkinRenderManager;
	CSkinResourceManager m_SkinResourceManager;
	CFaceItemControlHelper m_FaceItemControlModule;
	CUserOrderParserHelper m_UserOrderParserModule;

protected:
	// The steps of InitInstance that decide whether this process goes on.
	bool HandOverToLauncher(LPCTSTR pszProgramFolder, bool bMultipleInstances);
	bool ActivateOtherLobby(bool bMultipleInstances, HANDLE& hMutex);
	VOID WriteBrowserEmulation();
	CFrameWnd* CreateMainFrame();

	enLobbyStart m_StartResult;
	// The options are saved at the end only when they were loaded: a start that ended before
	// (handed over, another lobby) must not write the defaults over the player's options.
	bool m_bParameterLoaded;
};

// True when the folder of the running program could be found; the text ends in a backslash.
bool GetProgramFolder(LPTSTR pszFolder, UINT nCount);
