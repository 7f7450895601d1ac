// CParameterGame: the player's filters for the tables of one game kind, kept in the registry
// under the game's own main key (the client program's name before its first "."), item key
// "ServerOption". The room view puts them into the user rule it sends to the room server.
//
// CParameterServer: what the player set for one game server during this run of the lobby (a
// table password); never stored.
#pragma once
#include "AlmanacDefs.h"

#define LEN_PARAMETER_KEY    16
#define LEN_TABLE_PASSWORD   33

class ALMANAC_CLASS CParameterGame
{
public:
	CParameterGame();
	CParameterGame(const CParameterGame& other) = default;
	CParameterGame& operator=(const CParameterGame& other) = default;
	virtual ~CParameterGame();

	// Sets the registry key name from the game client's program name: the part before the
	// first ".", at most 15 characters. A name that would address another key (a backslash in
	// it) or an empty one leaves no key: the filters are then neither loaded nor stored.
	// Always true.
	bool InitParameter(LPCWSTR pszProcessName);
	VOID DefaultParameter();
	// Reads the key when it exists; missing values keep the present ones.
	VOID LoadParameter();
	// Writes all seven values, creating the key.
	VOID SaveParameter();

	WORD m_wMinWinRate;
	bool m_bLimitWinRate;
	WORD m_wMaxFleeRate;
	bool m_bLimitFleeRate;
	LONG m_lMaxGameScore;
	LONG m_lMinGameScore;
	bool m_bLimitGameScore;
	WCHAR m_szRegKeyName[LEN_PARAMETER_KEY];
};

class ALMANAC_CLASS CParameterServer
{
public:
	CParameterServer();
	CParameterServer(const CParameterServer& other) = default;
	CParameterServer& operator=(const CParameterServer& other) = default;
	virtual ~CParameterServer();

	// Clears both fields.
	VOID DefaultParameter();

	bool m_bTakePassword;            // send the password with the user rule
	WCHAR m_szPassword[LEN_TABLE_PASSWORD];
};
