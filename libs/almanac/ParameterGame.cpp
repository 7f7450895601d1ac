/*
 * Keeps the table filters of one game and the options of one game server. A game's filters start
 * from defaults, get their registry key from the game's process name in InitParameter, and are
 * then read and written under that key, so InitParameter has to run before LoadParameter or
 * SaveParameter has any effect. The server options, a password among them, live in memory only and
 * are wiped on destruction.
 */
#include "ParameterGame.h"
#include <QXRegKey.h>

namespace {

const WCHAR kServerOptionKey[] = L"ServerOption";

} // namespace

CParameterGame::CParameterGame()
{
	m_szRegKeyName[0] = 0;
	DefaultParameter();
}

CParameterGame::~CParameterGame()
{
}

// The key name is the process name up to its first dot, cut to LEN_PARAMETER_KEY - 1 characters:
// Chess.exe gives Chess. A null or refused name still returns true but leaves the key empty, which
// turns loading and saving into no-ops.
bool CParameterGame::InitParameter(LPCWSTR pszProcessName)
{
	m_szRegKeyName[0] = 0;
	if (pszProcessName == NULL) return true;

	size_t nLength = 0;
	while (nLength < LEN_PARAMETER_KEY - 1 && pszProcessName[nLength] != 0 && pszProcessName[nLength] != L'.')
	{
		// The name comes from the game list the server sends: a separator in it would put
		// the filters into another program's key.
		if (pszProcessName[nLength] == L'\\') return true;
		nLength++;
	}
	wmemcpy(m_szRegKeyName, pszProcessName, nLength);
	m_szRegKeyName[nLength] = 0;
	return true;
}

VOID CParameterGame::DefaultParameter()
{
	m_wMinWinRate = 0;
	m_bLimitWinRate = false;
	m_wMaxFleeRate = 5000;
	m_bLimitFleeRate = false;
	m_lMaxGameScore = 2147483647L;
	m_lMinGameScore = -2147483646L;
	m_bLimitGameScore = false;
}

VOID CParameterGame::LoadParameter()
{
	if (m_szRegKeyName[0] == 0) return;
	CQXRegKey RegKey;
	if (!RegKey.OpenRegKey(m_szRegKeyName, kServerOptionKey, false)) return;

	// The current value is passed as the default, so a value missing from the registry leaves the
	// setting as it was.
	m_wMinWinRate = WORD(RegKey.GetValue(L"MinWinRate", m_wMinWinRate));
	m_bLimitWinRate = RegKey.GetValue(L"LimitWinRate", m_bLimitWinRate) != 0;
	m_wMaxFleeRate = WORD(RegKey.GetValue(L"MaxFleeRate", m_wMaxFleeRate));
	m_bLimitFleeRate = RegKey.GetValue(L"LimitFleeRate", m_bLimitFleeRate) != 0;
	m_lMaxGameScore = LONG(RegKey.GetValue(L"MaxGameScore", DWORD(m_lMaxGameScore)));
	// Scores pass through the registry as unsigned numbers, and the casts keep the sign:
	// -2147483646 is stored as 2147483650 and comes back unchanged.
	m_lMinGameScore = LONG(RegKey.GetValue(L"MinGameScore", DWORD(m_lMinGameScore)));
	m_bLimitGameScore = RegKey.GetValue(L"LimitGameScore", m_bLimitGameScore) != 0;
}

VOID CParameterGame::SaveParameter()
{
	if (m_szRegKeyName[0] == 0) return;
	CQXRegKey RegKey;
	if (!RegKey.OpenRegKey(m_szRegKeyName, kServerOptionKey, true)) return;

	RegKey.WriteValue(L"MinWinRate", m_wMinWinRate);
	RegKey.WriteValue(L"LimitWinRate", m_bLimitWinRate ? 1 : 0);
	RegKey.WriteValue(L"MaxFleeRate", m_wMaxFleeRate);
	RegKey.WriteValue(L"LimitFleeRate", m_bLimitFleeRate ? 1 : 0);
	RegKey.WriteValue(L"MaxGameScore", DWORD(m_lMaxGameScore));
	RegKey.WriteValue(L"MinGameScore", DWORD(m_lMinGameScore));
	RegKey.WriteValue(L"LimitGameScore", m_bLimitGameScore ? 1 : 0);
}

CParameterServer::CParameterServer()
{
	DefaultParameter();
}

CParameterServer::~CParameterServer()
{
	SecureZeroMemory(m_szPassword, sizeof(m_szPassword));
}

VOID CParameterServer::DefaultParameter()
{
	m_bTakePassword = false;
	SecureZeroMemory(m_szPassword, sizeof(m_szPassword));
}
