// CGlobalServer: the list of lobby servers the player can choose from ("ServerInfo.INI" in the
// work directory), the last server that worked, and the lookup of a server's address, port and
// host name. "ClientConnection.ini" beside it, kept current by the launcher, can override the
// address and port of every server. Names and host names are stored scrambled; each server's
// section is named by the MD5 text form of its name. No state: every call reads the files anew.
#pragma once
#include "AlmanacDefs.h"

#define LEN_SERVER_ITEM_NAME 32
#define LEN_SERVER_DOMAIN    32
#define DEFAULT_SERVER_PORT  8300

// The result of a lookup.
struct tagServerItem
{
	WORD wServerPort;
	DWORD dwServerAddr;              // IPv4 in network byte order; INADDR_NONE (0xFFFFFFFF) none
	WCHAR szServerDomain[LEN_SERVER_DOMAIN];   // host name, or the address text of an override
};

class ALMANAC_CLASS CGlobalServer
{
public:
	CGlobalServer();
	virtual ~CGlobalServer();

	// Servers in the list, 0 when the file or the count is missing or not a count.
	WORD GetItemCount();
	// The name of list entry wIndex (0-based), empty when missing or not readable.
	VOID GetServerItemName(WORD wIndex, WCHAR szResult[LEN_SERVER_ITEM_NAME]);
	VOID GetLastServerName(WCHAR szLastServer[LEN_SERVER_ITEM_NAME]);
	VOID SetLastServerName(LPCWSTR pszLastServer);
	// Port, address and host name of the named server; true when an address or a host name
	// is known.
	bool GetServerItemInfo(LPCWSTR pszServerName, tagServerItem& ServerItem);

protected:
	// A scrambled text of "ServerInfo.INI", unscrambled into the buffer (empty when missing
	// or not a well-built form).
	VOID ReadFileString(LPCWSTR pszSection, LPCWSTR pszKey, LPWSTR pszResult, WORD wMaxCount);
	// A decimal number of "ServerInfo.INI", or the default when missing or not a number.
	UINT ReadFileValue(LPCWSTR pszSection, LPCWSTR pszKey, UINT uDefault);
	// Writes the text scrambled; a text too long to scramble is written empty.
	VOID WriteFileString(LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszString);
	VOID WriteFileValue(LPCWSTR pszSection, LPCWSTR pszKey, UINT uValue);

private:
	// "%s\<file>" in the work directory; false when the path does not fit.
	static bool BuildFilePath(LPCWSTR pszFileName, WCHAR szPath[MAX_PATH]);
	// Applies a valid [Server] IP (and Port) of "ClientConnection.ini" to the item.
	static VOID ApplyConnectionOverride(tagServerItem& ServerItem);
};
