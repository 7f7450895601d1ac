// CParameterGlobal: the lobby's options (interface, invitations, messages and whispers, hot
// keys, skin colour, proxy server), loaded from the registry at start-up and saved at exit,
// with one CParameterGame per game kind and one CParameterServer per game server. One instance
// per process (the lobby's application object holds it), reached through GetInstance.
//
// Registry: below HKEY_CURRENT_USER\Software\KivoQPGame\<main key>, the item keys
// "Option\Interface", "Option\Golbal" and "Option\ProxyServer". The proxy password is stored
// protected with the platform's per-user data protection; in memory it is plain text.
#pragma once
#include "AlmanacDefs.h"
#include "ParameterGame.h"
#include <afxtempl.h>
#include <GameListRecords.h>
#include <ProxyServer.h>
#include <SkinRenderInfo.h>

// Invitation modes.
#define INVITE_MODE_ALL          0
#define INVITE_MODE_NONE         1
#define INVITE_MODE_FRIEND       2
// Chat message modes.
#define MESSAGE_MODE_ALL         0
#define MESSAGE_MODE_DETEST      1    // hide detested users
#define MESSAGE_MODE_FRIEND      2    // friends and club members only
#define MESSAGE_MODE_NO_CALL     3    // all chat, no call notices
// Join actions of the room views.
#define HIT_ACTION_DEFAULT       3
#define HIT_ACTION_OTHER         4

typedef CMap<WORD, WORD, CParameterGame*, CParameterGame*> CParameterGameMap;
typedef CMap<WORD, WORD, CParameterServer*, CParameterServer*> CParameterServerMap;

class ALMANAC_CLASS CParameterGlobal
{
public:
	// Defaults; the first instance constructed becomes the process's instance.
	CParameterGlobal();
	virtual ~CParameterGlobal();

	static CParameterGlobal* GetInstance() { return m_pParameterGlobal; }

	// Every option field to its default (the maps and m_bShowLoadWords stay as they are).
	VOID DefaultParameter();
	// Reads the three keys; missing keys and values keep the present values.
	VOID LoadParameter();
	// Writes the three keys, creating them, and then every per-kind object.
	VOID SaveParameter();

	// The object of the kind's id, created with defaults, keyed by the kind's program name and
	// loaded on first use; NULL without a kind or when it cannot be made.
	CParameterGame* GetParameterGame(const tagGameKind* pGameKind);
	// The object of the server's id, zeroed on first use; NULL without a server or when it
	// cannot be made.
	CParameterServer* GetParameterServer(const tagGameServer* pGameServer);

	bool m_bLogonAuto;
	bool m_bWriteCookie;
	bool m_bRemberPassword;              // chosen at logon; not stored
	BYTE m_cbInviteMode;
	BYTE m_cbMessageMode;
	BYTE m_cbActionHitAutoJoin;
	BYTE m_cbActionLeftDoubleList;
	WORD m_wCloseDelay;                  // seconds, from the logon finish; not stored
	WORD m_wFinishValue;                 // second WORD of the logon finish; not stored
	bool m_bLimitDetest;
	bool m_bLimitSameIP;
	bool m_bNotifyUserInOut;
	bool m_bNotifyFriendCome;
	bool m_bSalienceTable;
	bool m_bFullScreenBrowse;
	bool m_bAllowSound;
	bool m_bAllowBackMusic;
	bool m_bAutoSitDown;
	bool m_bAutoShowWhisper;
	bool m_bSaveWhisperChat;
	bool m_bSendWhisperByEnter;
	WORD m_wBossHotKey;
	WORD m_wWhisperHotKey;
	COLORREF m_crChatTX;
	COLORREF m_crWhisperTX;
	tagSkinRenderInfo m_SkinRenderInfo;
	BYTE m_cbProxyType;                  // PROXY_*
	tagProxyServer m_ProxyServer;
	CParameterGameMap m_ParameterGameMap;
	CParameterServerMap m_ParameterServerMap;
	bool m_bShowLoadWords;               // from the logon answer; not stored

protected:
	static CParameterGlobal* m_pParameterGlobal;

private:
	// Owns the per-kind and per-server objects: a copy would delete them twice.
	CParameterGlobal(const CParameterGlobal&) = delete;
	CParameterGlobal& operator=(const CParameterGlobal&) = delete;

	VOID LoadInterfaceKey();
	VOID LoadGlobalKey();
	VOID LoadProxyKey();
};
