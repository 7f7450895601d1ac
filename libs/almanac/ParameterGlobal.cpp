/*
 * Holds the lobby's options and hands out the parameter objects of single games and game servers.
 * Options start from defaults, are overlaid by LoadParameter from three registry keys, and are
 * written back by SaveParameter, which also saves the game objects created so far. Those objects
 * are created on first request, cached by ID and owned by the maps until the destructor deletes
 * them, so callers must not delete them or use them after this object is gone. Nothing is saved on
 * destruction: SaveParameter has to be called before.
 */
#include "ParameterGlobal.h"
#include <FieldText.h>
#include "ProtectedText.h"
#include <QXRegKey.h>
#include <new>

namespace {

const WCHAR kInterfaceKey[] = L"Option\\Interface";
// Loading and saving share this name exactly as spelled; with another spelling, settings already
// stored would no longer be found.
const WCHAR kGlobalKey[] = L"Option\\Golbal";
const WCHAR kProxyKey[] = L"Option\\ProxyServer";

// Skin adjustments are stored in hundredths from -1: the adjustment x 100 + 100, cut toward
// zero. A hundredth such as -0.56 is a little off in binary and its product lands just below
// the whole number (43.99999...): the cut allows for that representation error, so every
// hundredth keeps its number, and a value loaded and saved again is saved as it was. The same
// number is the default of a missing value, so that loading keeps the adjustment held.
DWORD SavedAdjustment(DOUBLE dValue)
{
	const DOUBLE dRepresentationError = 1e-6;
	DOUBLE dStored = dValue * 100.0 + 100.0;
	// The correction follows the sign of the value because the cast cuts toward zero. For -0.56
	// the sum is just under 44, the correction lifts it over, and 44 is stored.
	return DWORD(LONG(dStored + (dStored < 0.0 ? -dRepresentationError : dRepresentationError)));
}

DOUBLE LoadedAdjustment(DWORD dwStored)
{
	// Reverses SavedAdjustment: 0 gives -1.0, 44 gives -0.56 and 100 gives 0.0.
	return DOUBLE(dwStored) / 100.0 - 1.0;
}

bool ReadFlag(CQXRegKey& RegKey, LPCWSTR pszName, bool bCurrent)
{
	// A missing value keeps the current flag, and any stored number other than 0 counts as set.
	return RegKey.GetValue(pszName, bCurrent ? 1 : 0) != 0;
}

// The low byte of the stored number.
BYTE ReadByte(CQXRegKey& RegKey, LPCWSTR pszName, BYTE cbCurrent)
{
	return BYTE(RegKey.GetValue(pszName, cbCurrent) & 0xFF);
}

VOID WriteFlag(CQXRegKey& RegKey, LPCWSTR pszName, bool bValue)
{
	RegKey.WriteValue(pszName, bValue ? 1 : 0);
}

} // namespace

CParameterGlobal* CParameterGlobal::m_pParameterGlobal = NULL;

CParameterGlobal::CParameterGlobal()
{
	// The sizes are bucket counts, not limits on the number of entries; primes spread the IDs
	// evenly. A CMap's table has to be sized while the map is still empty.
	m_ParameterGameMap.InitHashTable(17);
	m_ParameterServerMap.InitHashTable(31);
	// Set here because DefaultParameter does not touch it, so returning to the defaults leaves
	// this flag alone. It is neither loaded nor saved.
	m_bShowLoadWords = false;
	DefaultParameter();
	if (m_pParameterGlobal == NULL) m_pParameterGlobal = this;
}

CParameterGlobal::~CParameterGlobal()
{
	POSITION Position = m_ParameterGameMap.GetStartPosition();
	while (Position != NULL)
	{
		WORD wKindID = 0;
		CParameterGame* pParameterGame = NULL;
		m_ParameterGameMap.GetNextAssoc(Position, wKindID, pParameterGame);
		// The map holds plain pointers and RemoveAll frees only its own entries, so each object
		// has to be deleted first. GetNextAssoc has already moved the position on by this point.
		delete pParameterGame;
	}
	m_ParameterGameMap.RemoveAll();

	Position = m_ParameterServerMap.GetStartPosition();
	while (Position != NULL)
	{
		WORD wServerID = 0;
		CParameterServer* pParameterServer = NULL;
		m_ParameterServerMap.GetNextAssoc(Position, wServerID, pParameterServer);
		delete pParameterServer;
	}
	m_ParameterServerMap.RemoveAll();

	// The proxy record contains a password in clear text, so it is wiped before its memory is
	// released.
	SecureZeroMemory(&m_ProxyServer, sizeof(m_ProxyServer));
	if (m_pParameterGlobal == this) m_pParameterGlobal = NULL;
}

// Resets the lobby options in memory only: the registry and the cached game and server objects
// stay as they are.
VOID CParameterGlobal::DefaultParameter()
{
	m_bLogonAuto = false;
	m_bWriteCookie = true;
	m_bRemberPassword = false;
	m_cbInviteMode = INVITE_MODE_ALL;
	m_cbMessageMode = MESSAGE_MODE_ALL;
	m_cbActionHitAutoJoin = HIT_ACTION_DEFAULT;
	m_cbActionLeftDoubleList = 1;
	m_wCloseDelay = 0;
	m_wFinishValue = 0;
	m_bLimitDetest = false;
	m_bLimitSameIP = false;
	m_bNotifyUserInOut = false;
	m_bNotifyFriendCome = true;
	m_bSalienceTable = true;
	m_bFullScreenBrowse = false;
	m_bAllowSound = true;
	m_bAllowBackMusic = true;
	m_bAutoSitDown = true;
	m_bAutoShowWhisper = false;
	m_bSaveWhisperChat = true;
	m_bSendWhisperByEnter = true;
	// The low byte is the virtual key and the high byte the modifiers: 0x7B is F12 with 0x02 for
	// Control, and 0x7A is F11 with no modifier.
	m_wBossHotKey = 0x027B;        // Control+F12
	m_wWhisperHotKey = 0x007A;     // F11
	m_crChatTX = 0;
	m_crWhisperTX = 0;
	m_SkinRenderInfo.wColorH = SKIN_DEFAULT_HUE;
	m_SkinRenderInfo.dRectifyS = 0.0;
	m_SkinRenderInfo.dRectifyB = 0.0;
	m_cbProxyType = PROXY_NONE;
	SecureZeroMemory(&m_ProxyServer, sizeof(m_ProxyServer));
}

// The three keys are read independently: one that does not open leaves its settings at their
// current values and does not stop the others. Filters of single games are not read here but when
// GetParameterGame creates their object.
VOID CParameterGlobal::LoadParameter()
{
	LoadInterfaceKey();
	LoadGlobalKey();
	LoadProxyKey();
}

VOID CParameterGlobal::LoadInterfaceKey()
{
	CQXRegKey RegKey;
	if (!RegKey.OpenRegKey(kInterfaceKey, false)) return;

	m_bSalienceTable = ReadFlag(RegKey, L"SalienceTable", m_bSalienceTable);
	m_bFullScreenBrowse = ReadFlag(RegKey, L"FullScreenBrowse", m_bFullScreenBrowse);
	m_SkinRenderInfo.wColorH = WORD(RegKey.GetValue(L"RenderColorH", m_SkinRenderInfo.wColorH));
	// The default goes through the same encoding as a stored value, since LoadedAdjustment decodes
	// whichever comes back: a held 0.0 is passed as 100 and decoded to 0.0.
	m_SkinRenderInfo.dRectifyS = LoadedAdjustment(
		RegKey.GetValue(L"RenderColorS", SavedAdjustment(m_SkinRenderInfo.dRectifyS)));
	m_SkinRenderInfo.dRectifyB = LoadedAdjustment(
		RegKey.GetValue(L"RenderColorB", SavedAdjustment(m_SkinRenderInfo.dRectifyB)));
}

VOID CParameterGlobal::LoadGlobalKey()
{
	CQXRegKey RegKey;
	if (!RegKey.OpenRegKey(kGlobalKey, false)) return;

	m_bLogonAuto = ReadFlag(RegKey, L"LogonAuto", m_bLogonAuto);
	m_bWriteCookie = ReadFlag(RegKey, L"WriteCookie", m_bWriteCookie);

	m_cbInviteMode = ReadByte(RegKey, L"InviteMode", m_cbInviteMode);
	// The stored number is checked after it is read, so a damaged or unknown mode never reaches
	// the code that uses it.
	if (m_cbInviteMode != INVITE_MODE_NONE && m_cbInviteMode != INVITE_MODE_FRIEND)
		m_cbInviteMode = INVITE_MODE_ALL;
	// Every mode the room menus and the whisper window can set survives a restart; only an
	// unknown number falls back to showing all.
	m_cbMessageMode = ReadByte(RegKey, L"MessageMode", m_cbMessageMode);
	// This test relies on MESSAGE_MODE_NO_CALL being the highest mode. A mode numbered above it
	// would be saved but reset to showing all on the next load, unless the limit moves too.
	if (m_cbMessageMode > MESSAGE_MODE_NO_CALL) m_cbMessageMode = MESSAGE_MODE_ALL;
	m_cbActionHitAutoJoin = ReadByte(RegKey, L"ActionHitAutoJoin", m_cbActionHitAutoJoin);
	if (m_cbActionHitAutoJoin != HIT_ACTION_OTHER) m_cbActionHitAutoJoin = HIT_ACTION_DEFAULT;
	m_cbActionLeftDoubleList = ReadByte(RegKey, L"ActionLeftDoubleList", m_cbActionLeftDoubleList);
	// Only 0, 1 and 2 are valid and 1 is the default: a stored 7 becomes 1. ReadByte has already
	// dropped the higher bytes, so 258 (0x0102) arrives here as 2.
	if (m_cbActionLeftDoubleList != 0 && m_cbActionLeftDoubleList != 2) m_cbActionLeftDoubleList = 1;

	m_crChatTX = RegKey.GetValue(L"ChatTX", m_crChatTX);
	m_crWhisperTX = RegKey.GetValue(L"WhisperTX", m_crWhisperTX);

	m_bLimitDetest = ReadFlag(RegKey, L"LimitDetest", m_bLimitDetest);
	m_bLimitSameIP = ReadFlag(RegKey, L"LimitSameIP", m_bLimitSameIP);
	m_bNotifyUserInOut = ReadFlag(RegKey, L"NotifyUserInOut", m_bNotifyUserInOut);
	m_bNotifyFriendCome = ReadFlag(RegKey, L"NotifyFriendCome", m_bNotifyFriendCome);
	m_bAllowSound = ReadFlag(RegKey, L"AllowSound", m_bAllowSound);
	m_bAllowBackMusic = ReadFlag(RegKey, L"AllowBackMusic", m_bAllowBackMusic);
	m_bAutoSitDown = ReadFlag(RegKey, L"AutoSitDown", m_bAutoSitDown);
	m_bAutoShowWhisper = ReadFlag(RegKey, L"AutoShowWhisper", m_bAutoShowWhisper);
	m_bSaveWhisperChat = ReadFlag(RegKey, L"SaveWhisperChat", m_bSaveWhisperChat);
	m_bSendWhisperByEnter = ReadFlag(RegKey, L"SendWhisperByEnter", m_bSendWhisperByEnter);

	m_wBossHotKey = WORD(RegKey.GetValue(L"BossHotKey", m_wBossHotKey));
	m_wWhisperHotKey = WORD(RegKey.GetValue(L"WhisperHotKey", m_wWhisperHotKey));
}

// Unlike the other two loaders, this one does not keep current values once the key is open: a
// missing type or port reads as none or 0. This keeps stored settings from being mixed with those
// of a proxy held before.
VOID CParameterGlobal::LoadProxyKey()
{
	CQXRegKey RegKey;
	if (!RegKey.OpenRegKey(kProxyKey, false)) return;

	// The texts are emptied first, so a read that delivers nothing leaves an empty field instead
	// of the previous proxy's data.
	m_ProxyServer.szUserName[0] = 0;
	SecureZeroMemory(m_ProxyServer.szPassword, sizeof(m_ProxyServer.szPassword));
	m_ProxyServer.szProxyServer[0] = 0;

	DWORD dwProxyType = RegKey.GetValue(L"ProxyType", PROXY_NONE);
	// The whole number is compared before it is narrowed to a byte; narrowing first could turn a
	// large, invalid number into a known type.
	m_cbProxyType = dwProxyType <= PROXY_SOCKS5 ? BYTE(dwProxyType) : PROXY_NONE;
	m_ProxyServer.wProxyPort = WORD(RegKey.GetValue(L"ProxyPort", 0));
	RegKey.GetString(L"UserName", m_ProxyServer.szUserName, _countof(m_ProxyServer.szUserName));
	// ReadProtectedText terminates its result itself, so the password is not among the fields
	// terminated below.
	ReadProtectedText(RegKey, L"Password", m_ProxyServer.szPassword, _countof(m_ProxyServer.szPassword));
	RegKey.GetString(L"ProxyServer", m_ProxyServer.szProxyServer, _countof(m_ProxyServer.szProxyServer));
	// A text stored without its terminator fills the field: keep it terminated.
	m_ProxyServer.szUserName[_countof(m_ProxyServer.szUserName) - 1] = 0;
	m_ProxyServer.szProxyServer[_countof(m_ProxyServer.szProxyServer) - 1] = 0;
}

// Each key is written on its own, and one that cannot be opened is skipped without a report to the
// caller. A new option needs a line here and in the matching loader under the same value name, and
// a default in DefaultParameter.
VOID CParameterGlobal::SaveParameter()
{
	CQXRegKey RegKey;
	if (RegKey.OpenRegKey(kInterfaceKey, true))
	{
		WriteFlag(RegKey, L"SalienceTable", m_bSalienceTable);
		WriteFlag(RegKey, L"FullScreenBrowse", m_bFullScreenBrowse);
		RegKey.WriteValue(L"RenderColorH", m_SkinRenderInfo.wColorH);
		RegKey.WriteValue(L"RenderColorS", SavedAdjustment(m_SkinRenderInfo.dRectifyS));
		RegKey.WriteValue(L"RenderColorB", SavedAdjustment(m_SkinRenderInfo.dRectifyB));
	}

	if (RegKey.OpenRegKey(kGlobalKey, true))
	{
		WriteFlag(RegKey, L"LogonAuto", m_bLogonAuto);
		WriteFlag(RegKey, L"WriteCookie", m_bWriteCookie);
		RegKey.WriteValue(L"InviteMode", m_cbInviteMode);
		RegKey.WriteValue(L"MessageMode", m_cbMessageMode);
		RegKey.WriteValue(L"ActionHitAutoJoin", m_cbActionHitAutoJoin);
		RegKey.WriteValue(L"ActionLeftDoubleList", m_cbActionLeftDoubleList);
		RegKey.WriteValue(L"ChatTX", m_crChatTX);
		RegKey.WriteValue(L"WhisperTX", m_crWhisperTX);
		WriteFlag(RegKey, L"LimitDetest", m_bLimitDetest);
		WriteFlag(RegKey, L"LimitSameIP", m_bLimitSameIP);
		WriteFlag(RegKey, L"NotifyUserInOut", m_bNotifyUserInOut);
		WriteFlag(RegKey, L"NotifyFriendCome", m_bNotifyFriendCome);
		WriteFlag(RegKey, L"AllowSound", m_bAllowSound);
		WriteFlag(RegKey, L"AllowBackMusic", m_bAllowBackMusic);
		WriteFlag(RegKey, L"AutoSitDown", m_bAutoSitDown);
		WriteFlag(RegKey, L"AutoShowWhisper", m_bAutoShowWhisper);
		WriteFlag(RegKey, L"SaveWhisperChat", m_bSaveWhisperChat);
		WriteFlag(RegKey, L"SendWhisperByEnter", m_bSendWhisperByEnter);
		RegKey.WriteValue(L"BossHotKey", m_wBossHotKey);
		RegKey.WriteValue(L"WhisperHotKey", m_wWhisperHotKey);
	}

	if (RegKey.OpenRegKey(kProxyKey, true))
	{
		RegKey.WriteValue(L"ProxyType", m_cbProxyType);
		RegKey.WriteValue(L"ProxyPort", m_ProxyServer.wProxyPort);
		// The fields may have been filled without a terminator by a careless caller.
		WCHAR szText[_countof(m_ProxyServer.szUserName)];
		// One buffer, sized for the user name, carries all three texts in turn. Keep that in mind
		// when the size of a proxy field changes.
		CopyFieldText(szText, m_ProxyServer.szUserName);
		RegKey.WriteString(L"UserName", szText);
		CopyFieldText(szText, m_ProxyServer.szProxyServer);
		RegKey.WriteString(L"ProxyServer", szText);
		// The password goes through the buffer last, directly before the wipe, so no clear copy of
		// it stays on the stack.
		CopyFieldText(szText, m_ProxyServer.szPassword);
		WriteProtectedText(RegKey, L"Password", szText);
		SecureZeroMemory(szText, sizeof(szText));
	}
	RegKey.CloseRegKey();

	// Covers just the games whose object was requested in this run; filters of other games stay in
	// the registry untouched. Server parameters have no stored form and are left out.
	POSITION Position = m_ParameterGameMap.GetStartPosition();
	while (Position != NULL)
	{
		WORD wKindID = 0;
		CParameterGame* pParameterGame = NULL;
		m_ParameterGameMap.GetNextAssoc(Position, wKindID, pParameterGame);
		if (pParameterGame != NULL) pParameterGame->SaveParameter();
	}
}

// Returns the one object kept for the game's kind ID, creating and loading it on the first
// request. Later calls ignore the rest of the record, so a changed process name does not move the
// filters to another key. Null means a null record or no memory.
CParameterGame* CParameterGlobal::GetParameterGame(const tagGameKind* pGameKind)
{
	if (pGameKind == NULL) return NULL;

	CParameterGame* pParameterGame = NULL;
	if (m_ParameterGameMap.Lookup(pGameKind->wKindID, pParameterGame)) return pParameterGame;

	pParameterGame = new (std::nothrow) CParameterGame();
	if (pParameterGame == NULL) return NULL;

	// The record came off the wire: its name may fill the field without a terminator.
	WCHAR szProcessName[LEN_PROCESS_NAME];
	CopyFieldText(szProcessName, pGameKind->szProcessName);
	// The order matters: InitParameter sets the key name, and LoadParameter does nothing while
	// that name is empty.
	pParameterGame->InitParameter(szProcessName);
	pParameterGame->LoadParameter();
	try
	{
		m_ParameterGameMap.SetAt(pGameKind->wKindID, pParameterGame);
	}
	catch (...)
	{
		// SetAt allocates its entry and can throw. The map does not own the object at that point,
		// so it is deleted here or it would leak.
		delete pParameterGame;
		return NULL;
	}
	return pParameterGame;
}

// Works like GetParameterGame but loads nothing: a server's object starts with its defaults and an
// empty password, and what is set in it lasts only as long as this object.
CParameterServer* CParameterGlobal::GetParameterServer(const tagGameServer* pGameServer)
{
	if (pGameServer == NULL) return NULL;

	CParameterServer* pParameterServer = NULL;
	if (m_ParameterServerMap.Lookup(pGameServer->wServerID, pParameterServer)) return pParameterServer;

	pParameterServer = new (std::nothrow) CParameterServer();
	if (pParameterServer == NULL) return NULL;
	try
	{
		m_ParameterServerMap.SetAt(pGameServer->wServerID, pParameterServer);
	}
	catch (...)
	{
		delete pParameterServer;
		return NULL;
	}
	return pParameterServer;
}
