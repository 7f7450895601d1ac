/*
 * Supplies the lobby server to fall back on: the built-in default, or the DefaultServer entry of
 * ClientConnection.ini in the work directory when it holds more than blanks. The default is
 * written first, so an early return leaves it in place.
 */
#include "LobbyServer.h"
#include <FieldText.h>
#include <QXService.h>
#include <stdio.h>

VOID GetDefaultLobbyServer(WCHAR szServer[LEN_LOBBY_SERVER])
{
	CopyFieldText(szServer, LEN_LOBBY_SERVER, DEFAULT_LOBBY_SERVER);

	WCHAR szDirectory[MAX_PATH] = L"";
	CQXService::GetWorkDirectory(szDirectory, MAX_PATH);
	WCHAR szPath[MAX_PATH];
	int n = _snwprintf(szPath, MAX_PATH, L"%s\\ClientConnection.ini", szDirectory);
	// A cut path gives a negative count, and one that exactly fills the buffer gives MAX_PATH with
	// no terminator; neither is used.
	if (n < 0 || n >= MAX_PATH) return;
	szPath[MAX_PATH - 1] = 0;

	WCHAR szSetting[LEN_LOBBY_SERVER] = L"";
	GetPrivateProfileStringW(L"Server", L"DefaultServer", L"", szSetting, LEN_LOBBY_SERVER, szPath);
	szSetting[LEN_LOBBY_SERVER - 1] = 0;
	// Blanks around the value are no part of an address.
	WCHAR* pszStart = szSetting;
	while (*pszStart == L' ' || *pszStart == L'\t') pszStart++;
	size_t nLength = wcslen(pszStart);
	while (nLength > 0 && (pszStart[nLength - 1] == L' ' || pszStart[nLength - 1] == L'\t')) pszStart[--nLength] = 0;
	if (nLength > 0) CopyFieldText(szServer, LEN_LOBBY_SERVER, pszStart);
}
