// CMissionSocket: the lobby-server connection of one mission manager, over a socket of
// Tether.dll, and the choice of the server.
//
// A connect from the start tries, in this order: the custom server (or, when none is set, the
// last server used); each server-list entry in index order except the custom one; each entry
// again with its host name looked up; the default lobby-server address once. Only the link
// errors 10049, 10060 and 10061 move on to the next server; every other result goes to the
// mission sink at once. Every step goes to the logon trace.
#pragma once
#include "CommonsDefs.h"
#include "MissionItem.h"
#include "LobbyServer.h"
#include <TCPSocket.h>

class COMMONS_CLASS CMissionSocket : public ITCPSocketSink
{
public:
	CMissionSocket();
	virtual ~CMissionSocket();

	// Starts an attempt: from the start of the server order, or (bContinue) with the next
	// server after the one tried last. False when no attempt could be started.
	bool PerformConnect(bool bContinue);
	// Closes the connection when there is a socket; true.
	bool PerformClose();
	// One packet; false (and a trace line) when not connected or when the socket refuses it.
	bool PerformSendData(WORD wMainCmdID, WORD wSubCmdID);
	bool PerformSendData(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize);

	// The server to try first, cut to 31 characters.
	VOID SetCustomServer(LPCWSTR pszCustomServer);
	// The name of the server tried last (empty before the first attempt).
	LPCWSTR GetCurrentServer() const { return m_szCurrentServer; }
	// The socket's status, 0 without a socket.
	BYTE GetSocketStatus();
	VOID SetMissionSocketSink(IMissionSocketSink* pIMissionSocketSink) { m_pIMissionSocketSink = pIMissionSocketSink; }
	// The loader's error text after a failed creation of the socket.
	LPCWSTR GetErrorDescribe() const { return m_TCPSocketModule.GetErrorDescribe(); }

	// IUnknownEx: the socket belongs to its manager, Release does nothing.
	VOID Release() override;
	VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer) override;

	// ITCPSocketSink
	bool OnEventTCPSocketLink(WORD wSocketID, INT nErrorCode) override;
	bool OnEventTCPSocketShut(WORD wSocketID, BYTE cbShutReason) override;
	bool OnEventTCPSocketRead(WORD wSocketID, TCP_Command Command, VOID* pData, WORD wDataSize) override;

private:
	CMissionSocket(const CMissionSocket&) = delete;
	CMissionSocket& operator=(const CMissionSocket&) = delete;

	// Address and port of the current server; false when none can be found.
	bool GetServerInfo();
	// Moves on to the next server that can be resolved; false when none is left.
	bool SwitchServerItem();
	// Starts Connect to the current address; false (and a trace line) when it did not start.
	bool ConnectCurrent(bool bAfterSwitch);

	BYTE m_cbSwitchPass;           // 0 first pass over the list, 1 second pass with lookups
	BYTE m_cbDefaultTried;         // 1 once the default address was tried in this run
	WORD m_wServerIndex;           // list entry read last; 0xFFFF before the first
	WORD m_wServerPort;
	DWORD m_dwServerAddr;          // network order; INADDR_NONE when none is known
	WCHAR m_szCustomServer[LEN_LOBBY_SERVER];
	WCHAR m_szCurrentServer[LEN_LOBBY_SERVER];
	CTCPSocketHelper m_TCPSocketModule;
	IMissionSocketSink* m_pIMissionSocketSink;
};
