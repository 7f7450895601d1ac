// The address parser's header must come before the system headers.
#include <winsock2.h>
#include "GlobalServer.h"
#include <FieldText.h>
#include "IniNumber.h"
#include <QXEncrypt.h>
#include <QXService.h>
#include <stdio.h>

namespace {

const WCHAR kServerInfoFile[] = L"ServerInfo.INI";
const WCHAR kConnectionFile[] = L"ClientConnection.ini";

// Scrambled values are read and written through a buffer of this many characters; a text of
// more than 56 characters does not scramble into it.
const DWORD kScrambledCount = 512;

} // namespace

CGlobalServer::CGlobalServer()
{
}

CGlobalServer::~CGlobalServer()
{
}

// Every read and write here takes its path from this method, because the Windows INI functions
// look for a bare file name in the Windows directory. On false the callers do without the file:
// reads give an empty text or the default, writes do nothing and the override is skipped.
bool CGlobalServer::BuildFilePath(LPCWSTR pszFileName, WCHAR szPath[MAX_PATH])
{
	WCHAR szWorkDirectory[MAX_PATH] = L"";
	CQXService::GetWorkDirectory(szWorkDirectory, MAX_PATH);
	int nLength = _snwprintf(szPath, MAX_PATH, L"%s\\%s", szWorkDirectory, pszFileName);
	// _snwprintf returns a negative number when the text is cut, and MAX_PATH when it fits without
	// its terminator. Both are refused, so the longest accepted path has 259 characters.
	if (nLength < 0 || nLength >= MAX_PATH)
	{
		szPath[0] = 0;
		return false;
	}
	return true;
}

WORD CGlobalServer::GetItemCount()
{
	UINT uCount = ReadFileValue(L"ServerInfo", L"ItemCount", 0);
	// A negative or oversized count is no count of servers.
	return uCount <= 0xFFFF ? WORD(uCount) : 0;
}

VOID CGlobalServer::GetServerItemName(WORD wIndex, WCHAR szResult[LEN_SERVER_ITEM_NAME])
{
	WCHAR szKey[32];
	// Callers count from 0 but the keys count from 1: index 0 reads ItemDescribe1.
	_snwprintf(szKey, _countof(szKey), L"ItemDescribe%d", int(wIndex) + 1);
	szKey[_countof(szKey) - 1] = 0;
	ReadFileString(L"ServerInfo", szKey, szResult, LEN_SERVER_ITEM_NAME);
}

VOID CGlobalServer::GetLastServerName(WCHAR szLastServer[LEN_SERVER_ITEM_NAME])
{
	ReadFileString(L"GlobalInfo", L"LastServerName", szLastServer, LEN_SERVER_ITEM_NAME);
}

VOID CGlobalServer::SetLastServerName(LPCWSTR pszLastServer)
{
	WriteFileString(L"GlobalInfo", L"LastServerName", pszLastServer);
}

// Fills the item in layers: the list's own entry first, then the override, then the check for a
// usable result. An empty or null name returns before ServerItem is touched; otherwise its fields
// are filled even when the result is false.
bool CGlobalServer::GetServerItemInfo(LPCWSTR pszServerName, tagServerItem& ServerItem)
{
	if (pszServerName == NULL || pszServerName[0] == 0) return false;

	WCHAR szSection[LEN_MD5];
	CQXEncrypt::MD5Encrypt(pszServerName, szSection);

	// A number that is no port reads as a missing one.
	UINT uPort = ReadFileValue(szSection, L"ServerPort", DEFAULT_SERVER_PORT);
	ServerItem.wServerPort = uPort <= 0xFFFF ? WORD(uPort) : DEFAULT_SERVER_PORT;
	ServerItem.dwServerAddr = DWORD(ReadFileValue(szSection, L"ServerAddr", INADDR_NONE));
	ReadFileString(szSection, L"ServerDomain", ServerItem.szServerDomain, LEN_SERVER_DOMAIN);

	ApplyConnectionOverride(ServerItem);

	// A stored 0 becomes INADDR_NONE, so there is a single value that means no address.
	if (ServerItem.dwServerAddr == 0) ServerItem.dwServerAddr = INADDR_NONE;
	return ServerItem.dwServerAddr != INADDR_NONE || ServerItem.szServerDomain[0] != 0;
}

// The address decides whether anything is overridden. Without a valid IP the method returns before
// it looks at the port, and the item keeps what the list gave it.
VOID CGlobalServer::ApplyConnectionOverride(tagServerItem& ServerItem)
{
	WCHAR szPath[MAX_PATH];
	if (!BuildFilePath(kConnectionFile, szPath)) return;

	WCHAR szAddress[32] = L"";
	GetPrivateProfileStringW(L"Server", L"IP", L"", szAddress, _countof(szAddress), szPath);
	if (szAddress[0] == 0) return;

	// The address parser takes the ANSI form of the text.
	CHAR szAnsiAddress[_countof(szAddress) * 2] = "";
	if (WideCharToMultiByte(CP_ACP, 0, szAddress, -1, szAnsiAddress, sizeof(szAnsiAddress), NULL, NULL) == 0)
		return;
	DWORD dwAddress = inet_addr(szAnsiAddress);
	if (dwAddress == INADDR_NONE || dwAddress == 0) return;

	ServerItem.dwServerAddr = dwAddress;
	// The host name is replaced along with the address; otherwise the item would pair the new
	// address with the old server's name.
	CopyFieldText(ServerItem.szServerDomain, szAddress);

	WCHAR szPort[32] = L"";
	GetPrivateProfileStringW(L"Server", L"Port", L"", szPort, _countof(szPort), szPath);
	LONGLONG lPort = 0;
	// A missing or out-of-range port, such as 0 or 70000, keeps the port already in the item.
	if (ParseIniNumber(szPort, lPort) && lPort >= 1 && lPort <= 65535)
		ServerItem.wServerPort = WORD(lPort);
}

VOID CGlobalServer::ReadFileString(LPCWSTR pszSection, LPCWSTR pszKey, LPWSTR pszResult, WORD wMaxCount)
{
	if (pszResult == NULL || wMaxCount == 0) return;
	// Emptied before anything can fail, so each early return below leaves a terminated, empty
	// text.
	pszResult[0] = 0;

	WCHAR szPath[MAX_PATH];
	if (!BuildFilePath(kServerInfoFile, szPath)) return;

	WCHAR szScrambled[kScrambledCount] = L"";
	GetPrivateProfileStringW(pszSection, pszKey, L"", szScrambled, kScrambledCount, szPath);
	if (szScrambled[0] == 0) return;
	// A form that does not unscramble, or whose text does not fit, leaves the result empty.
	CQXEncrypt::XorCrevasse(szScrambled, pszResult, wMaxCount);
}

UINT CGlobalServer::ReadFileValue(LPCWSTR pszSection, LPCWSTR pszKey, UINT uDefault)
{
	WCHAR szPath[MAX_PATH];
	if (!BuildFilePath(kServerInfoFile, szPath)) return uDefault;

	WCHAR szValue[32] = L"";
	GetPrivateProfileStringW(pszSection, pszKey, L"", szValue, _countof(szValue), szPath);
	LONGLONG lValue = 0;
	if (!ParseIniNumber(szValue, lValue)) return uDefault;
	// Addresses are stored as unsigned numbers; anything outside 32 bits is no value.
	if (lValue < -0x80000000LL || lValue > 0xFFFFFFFFLL) return uDefault;
	// Negative numbers wrap to their unsigned form: -1 gives 4294967295, the same as the text
	// 4294967295.
	return UINT(lValue);
}

VOID CGlobalServer::WriteFileString(LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszString)
{
	WCHAR szPath[MAX_PATH];
	if (!BuildFilePath(kServerInfoFile, szPath)) return;

	WCHAR szScrambled[kScrambledCount] = L"";
	if (!CQXEncrypt::XorEncrypt(pszString != NULL ? pszString : L"", szScrambled, kScrambledCount))
		szScrambled[0] = 0;
	// An empty string keeps the key with no value, whereas a null pointer would make Windows
	// delete the key.
	WritePrivateProfileStringW(pszSection, pszKey, szScrambled, szPath);
}

VOID CGlobalServer::WriteFileValue(LPCWSTR pszSection, LPCWSTR pszKey, UINT uValue)
{
	WCHAR szPath[MAX_PATH];
	if (!BuildFilePath(kServerInfoFile, szPath)) return;

	WCHAR szValue[16];
	// Values above 2147483647 are written as negative numbers, for instance 4294967295 as -1, and
	// ReadFileValue turns them back into the same value.
	_snwprintf(szValue, _countof(szValue), L"%d", int(uValue));
	szValue[_countof(szValue) - 1] = 0;
	WritePrivateProfileStringW(pszSection, pszKey, szValue, szPath);
}
