/*
 * Connects to a lobby server, working through the alternatives until one accepts. PerformConnect
 * chooses the first server, GetServerInfo turns its name into address and port, and ConnectCurrent
 * starts the attempt. The result arrives in OnEventTCPSocketLink, which for some errors moves on
 * with SwitchServerItem and tries again before the sink hears of it. The pass, the list index and
 * the default mark keep the place in this search between events; only a connect without bContinue
 * resets them.
 */
#include "MissionSocket.h"
#include <FieldText.h>
#include <HostLookup.h>
#include "LogonTrace.h"
#include <GlobalServer.h>
#include <ParameterGlobal.h>

namespace {

// Adding 1 in 16 bits wraps 0xFFFF to 0, so the step from here leads to the first entry.
const WORD INDEX_BEFORE_FIRST = 0xFFFF;

// A server name or host name in the thread's ANSI code page, for inet_addr and the lookup.
bool AnsiName(LPCWSTR pszName, char szName[256])
{
	szName[0] = 0;
	if (pszName == NULL || pszName[0] == 0) return false;
	int nBytes = WideCharToMultiByte(CP_THREAD_ACP, 0, pszName, -1, szName, 256, NULL, NULL);
	// The count includes the terminator, so 1 is an empty name; 0 is a failure, which includes a
	// name too long for the 256 bytes.
	if (nBytes <= 1)
	{
		szName[0] = 0;
		return false;
	}
	return true;
}

DWORD DottedAddress(LPCWSTR pszName)
{
	char szName[256];
	if (!AnsiName(pszName, szName)) return INADDR_NONE;
	// Reads numeric addresses only and asks no name service; a host name gives INADDR_NONE.
	return inet_addr(szName);
}

DWORD LookedUpAddress(LPCWSTR pszName)
{
	char szName[256];
	if (!AnsiName(pszName, szName)) return INADDR_NONE;
	return hostlookup::LookUpHostWithin(szName);
}

bool IsMovingOn(INT nErrorCode)
{
	// With these errors the server was not reached, so another may do better. Other codes go
	// straight to the sink.
	return nErrorCode == WSAEADDRNOTAVAIL || nErrorCode == WSAETIMEDOUT || nErrorCode == WSAECONNREFUSED;
}

} // namespace

CMissionSocket::CMissionSocket()
	: m_cbSwitchPass(0), m_cbDefaultTried(0), m_wServerIndex(INDEX_BEFORE_FIRST),
	  m_wServerPort(DEFAULT_SERVER_PORT), m_dwServerAddr(INADDR_NONE), m_pIMissionSocketSink(NULL)
{
	m_szCustomServer[0] = 0;
	m_szCurrentServer[0] = 0;
}

CMissionSocket::~CMissionSocket()
{
	// The helper gives the socket back with Release and frees the module.
	m_TCPSocketModule.CloseInstance();
}

// Deletes nothing: the manager holds this object as a member, so its lifetime is the manager's.
VOID CMissionSocket::Release()
{
}

VOID* CMissionSocket::QueryInterface(REFGUID Guid, DWORD dwQueryVer)
{
	QUERYINTERFACE(ITCPSocketSink, Guid, dwQueryVer);
	QUERYINTERFACE_IUNKNOWNEX(ITCPSocketSink, Guid, dwQueryVer);
	return NULL;
}

VOID CMissionSocket::SetCustomServer(LPCWSTR pszCustomServer)
{
	// Only stored here; the next connect without bContinue tries it first.
	CopyFieldText(m_szCustomServer, pszCustomServer);
}

BYTE CMissionSocket::GetSocketStatus()
{
	ITCPSocket* pSocket = m_TCPSocketModule.GetInterface();
	// No socket instance yet counts as idle, which is what lets the first connect go ahead.
	return pSocket != NULL ? pSocket->GetSocketStatus() : SOCKET_STATUS_IDLE;
}

bool CMissionSocket::PerformConnect(bool bContinue)
{
	ITCPSocket* pSocket = m_TCPSocketModule.GetInterface();
	// One connection or attempt at a time; a busy socket is left as it is.
	if (pSocket != NULL && pSocket->GetSocketStatus() != SOCKET_STATUS_IDLE) return false;

	if (pSocket == NULL)
	{
		if (!m_TCPSocketModule.CreateInstance()) return false;
		pSocket = m_TCPSocketModule.GetInterface();
		IUnknownEx* pIUnknownEx = static_cast<IUnknownEx*>(QueryInterface(IID_IUnknownEx, VER_IUnknownEx));
		if (!pSocket->SetTCPSocketSink(pIUnknownEx)) return false;
	}

	if (bContinue)
	{
		// The proxy and the pass go on as they are.
		if (!SwitchServerItem()) return false;
	}
	else
	{
		// A fresh search: first pass, before the first entry, default not yet tried.
		m_cbSwitchPass = 0;
		m_cbDefaultTried = 0;
		m_wServerIndex = INDEX_BEFORE_FIRST;

		CParameterGlobal* pParameterGlobal = CParameterGlobal::GetInstance();
		BYTE cbProxyType = pParameterGlobal != NULL ? pParameterGlobal->m_cbProxyType : PROXY_NONE;
		WriteLogonTrace("CMissionSocket::PerformConnect", L"代理类型=%d", int(cbProxyType));
		const tagProxyServer* pProxy = pParameterGlobal != NULL ? &pParameterGlobal->m_ProxyServer : NULL;
		if (!pSocket->SetProxyServerInfo(cbProxyType, pProxy)) return false;

		if (m_szCustomServer[0] == 0)
		{
			// With no custom server set, the last server's name takes its place and stays there
			// for later connects. SwitchServerItem compares the list with it as well.
			CGlobalServer GlobalServer;
			GlobalServer.GetLastServerName(m_szCustomServer);
			m_szCustomServer[LEN_LOBBY_SERVER - 1] = 0;
		}

		m_wServerPort = DEFAULT_SERVER_PORT;
		CopyFieldText(m_szCurrentServer, m_szCustomServer);
		// The list is searched only when the custom server yields no address. The connect gives up
		// when the list and the default yield none either.
		if (!GetServerInfo() && !SwitchServerItem()) return false;
	}

	WCHAR szAddress[20];
	FormatTraceAddress(m_dwServerAddr, szAddress);
	WriteLogonTrace("CMissionSocket::PerformConnect", L"发起连接 server=%s ip=%s port=%u (custom=%s continue=%d)",
		m_szCurrentServer, szAddress, unsigned(m_wServerPort), m_szCustomServer, bContinue ? 1 : 0);
	return ConnectCurrent(false);
}

bool CMissionSocket::ConnectCurrent(bool bAfterSwitch)
{
	ITCPSocket* pSocket = m_TCPSocketModule.GetInterface();
	// Connect gives 0 once the attempt is under way; whether the server accepts is known only in
	// OnEventTCPSocketLink. bAfterSwitch does no more than choose the log text.
	if (pSocket != NULL && pSocket->Connect(m_dwServerAddr, m_wServerPort) == 0) return true;
	if (bAfterSwitch) WriteLogonTrace("CMissionSocket::OnEventTCPSocketLink", L"切换后发起连接失败");
	else WriteLogonTrace("CMissionSocket::PerformConnect", L"Connect 调用失败");
	return false;
}

bool CMissionSocket::PerformClose()
{
	ITCPSocket* pSocket = m_TCPSocketModule.GetInterface();
	if (pSocket != NULL) pSocket->CloseSocket();
	return true;
}

bool CMissionSocket::PerformSendData(WORD wMainCmdID, WORD wSubCmdID)
{
	ITCPSocket* pSocket = m_TCPSocketModule.GetInterface();
	BYTE cbStatus = pSocket != NULL ? pSocket->GetSocketStatus() : SOCKET_STATUS_IDLE;
	// Nothing is queued for later: without a connection the packet is refused and the refusal
	// logged.
	if (cbStatus != SOCKET_STATUS_CONNECT)
	{
		WriteLogonTrace("CMissionSocket::PerformSendData", L"发送失败：未连接 main=%u sub=%u status=%d",
			unsigned(wMainCmdID), unsigned(wSubCmdID), int(cbStatus));
		return false;
	}
	WriteLogonTrace("CMissionSocket::PerformSendData", L">>> 发送 main=%u sub=%u 无数据", unsigned(wMainCmdID),
		unsigned(wSubCmdID));
	// A packet the socket does not take is not reported as sent.
	return pSocket->SendData(wMainCmdID, wSubCmdID);
}

bool CMissionSocket::PerformSendData(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize)
{
	ITCPSocket* pSocket = m_TCPSocketModule.GetInterface();
	BYTE cbStatus = pSocket != NULL ? pSocket->GetSocketStatus() : SOCKET_STATUS_IDLE;
	if (cbStatus != SOCKET_STATUS_CONNECT)
	{
		WriteLogonTrace("CMissionSocket::PerformSendData", L"发送失败：未连接 main=%u sub=%u status=%d",
			unsigned(wMainCmdID), unsigned(wSubCmdID), int(cbStatus));
		return false;
	}
	WriteLogonTrace("CMissionSocket::PerformSendData", L">>> 发送 main=%u sub=%u", unsigned(wMainCmdID),
		unsigned(wSubCmdID));
	return pSocket->SendData(wMainCmdID, wSubCmdID, pData, wDataSize);
}

bool CMissionSocket::GetServerInfo()
{
	if (m_szCurrentServer[0] == 0) return false;

	// Reset first, so that a failure does not leave the previous server's address behind.
	m_dwServerAddr = INADDR_NONE;
	m_wServerPort = DEFAULT_SERVER_PORT;
	tagServerItem ServerItem;
	memset(&ServerItem, 0, sizeof(ServerItem));
	// All zero bits would read as an address, so "none" has to be set explicitly for a name that
	// is not in the list.
	ServerItem.dwServerAddr = INADDR_NONE;
	CGlobalServer GlobalServer;
	bool bFound = GlobalServer.GetServerItemInfo(m_szCurrentServer, ServerItem);
	ServerItem.szServerDomain[LEN_SERVER_DOMAIN - 1] = 0;

	DWORD dwAddress = INADDR_NONE;
	if (bFound)
	{
		// The passes differ in what they trust. Pass 1 looks up the entry's domain and falls back
		// on its stored address; pass 0 takes the stored address, then a domain written as a
		// numeric address. An entry whose stored address is out of date can thus fail in pass 0
		// and still connect in pass 1.
		if (m_cbSwitchPass == 1 && ServerItem.szServerDomain[0] != 0)
		{
			dwAddress = LookedUpAddress(ServerItem.szServerDomain);
			if (dwAddress == INADDR_NONE) dwAddress = ServerItem.dwServerAddr;
		}
		else if (m_cbSwitchPass == 0)
		{
			dwAddress = ServerItem.dwServerAddr;
			if (dwAddress == INADDR_NONE) dwAddress = DottedAddress(ServerItem.szServerDomain);
		}
	}
	// Reached by names outside the list, such as a custom server, and by entries that gave
	// nothing: the name itself is read as a numeric address, then looked up.
	if (dwAddress == INADDR_NONE)
	{
		dwAddress = DottedAddress(m_szCurrentServer);
		if (dwAddress == INADDR_NONE) dwAddress = LookedUpAddress(m_szCurrentServer);
	}

	WCHAR szAddress[20];
	FormatTraceAddress(dwAddress, szAddress);
	WriteLogonTrace("CMissionSocket::GetServerInfo", L"地址解析 name=%s 配置项=%d host=%s dns=%d -> ip=%s port=%u",
		m_szCurrentServer, bFound ? 1 : 0, ServerItem.szServerDomain, int(m_cbSwitchPass), szAddress,
		unsigned(ServerItem.wServerPort));

	if (dwAddress == INADDR_NONE) return false;
	m_dwServerAddr = dwAddress;
	// The port comes from the list entry even when the address came from the name.
	m_wServerPort = bFound ? ServerItem.wServerPort : DEFAULT_SERVER_PORT;
	return true;
}

// Moves to the next server that has an address. With the list A, B and the custom server A,
// already tried, the calls give B, then A and B again in pass 1, then the default once, then
// false. The loop ends because the index only grows within a pass, and the second pass and the
// default come once each.
bool CMissionSocket::SwitchServerItem()
{
	CGlobalServer GlobalServer;
	for (;;)
	{
		// The index 0xFFFF stands for "before the first": a list that long ends the pass.
		WORD wNextIndex = WORD(m_wServerIndex + 1);
		// Emptied first: a name still empty after the query marks the end of the list.
		m_szCurrentServer[0] = 0;
		if (wNextIndex != INDEX_BEFORE_FIRST)
		{
			m_wServerIndex = wNextIndex;
			GlobalServer.GetServerItemName(m_wServerIndex, m_szCurrentServer);
			m_szCurrentServer[LEN_LOBBY_SERVER - 1] = 0;
		}

		if (m_szCurrentServer[0] == 0)
		{
			if (m_cbSwitchPass == 0)
			{
				m_cbSwitchPass = 1;
				m_wServerIndex = INDEX_BEFORE_FIRST;
				continue;
			}
			// The default has had its turn, so the search is over until a fresh connect resets it.
			if (m_cbDefaultTried != 0) return false;
			m_cbDefaultTried = 1;
			GetDefaultLobbyServer(m_szCurrentServer);
			WriteLogonTrace("CMissionSocket::SwitchServerItem", L"列表地址都不可用，尝试默认地址 %s", m_szCurrentServer);
			return GetServerInfo();
		}

		// PerformConnect began with this server. Pass 1 does not skip it, since a lookup may give
		// another address.
		if (m_cbSwitchPass == 0 && wcscmp(m_szCurrentServer, m_szCustomServer) == 0) continue;
		// An entry without an address is passed over and the loop goes on.
		if (GetServerInfo()) return true;
	}
}

bool CMissionSocket::OnEventTCPSocketLink(WORD wSocketID, INT nErrorCode)
{
	WCHAR szAddress[20];
	FormatTraceAddress(m_dwServerAddr, szAddress);
	WriteLogonTrace("CMissionSocket::OnEventTCPSocketLink", L"连接结果 server=%s ip=%s port=%u nErrorCode=%d",
		m_szCurrentServer, szAddress, unsigned(m_wServerPort), int(nErrorCode));

	if (IsMovingOn(nErrorCode))
	{
		// When no server is left, or the next attempt cannot start, control falls through and the
		// sink gets the error of the attempt that has just failed.
		if (SwitchServerItem())
		{
			FormatTraceAddress(m_dwServerAddr, szAddress);
			WriteLogonTrace("CMissionSocket::OnEventTCPSocketLink", L"连接失败，切换到 server=%s ip=%s port=%u",
				m_szCurrentServer, szAddress, unsigned(m_wServerPort));
			// The next link result comes later; the missions hear nothing of this one.
			if (ConnectCurrent(true)) return true;
		}
	}

	// A mission's handler may destroy the manager and this socket with it, so no member is used
	// after the call. The same holds for the shut and read events.
	if (m_pIMissionSocketSink != NULL) m_pIMissionSocketSink->OnEventMissionLink(nErrorCode);
	return true;
}

bool CMissionSocket::OnEventTCPSocketShut(WORD wSocketID, BYTE cbShutReason)
{
	WCHAR szAddress[20];
	FormatTraceAddress(m_dwServerAddr, szAddress);
	WriteLogonTrace("CMissionSocket::OnEventTCPSocketShut", L"连接关闭 ip=%s port=%u reason=%d", szAddress,
		unsigned(m_wServerPort), int(cbShutReason));
	if (m_pIMissionSocketSink != NULL) m_pIMissionSocketSink->OnEventMissionShut(cbShutReason);
	return true;
}

bool CMissionSocket::OnEventTCPSocketRead(WORD wSocketID, TCP_Command Command, VOID* pData, WORD wDataSize)
{
	WriteLogonTrace("CMissionSocket::OnEventTCPSocketRead", L"<<< 收到 main=%u sub=%u", unsigned(Command.wMainCmdID),
		unsigned(Command.wSubCmdID));
	if (m_pIMissionSocketSink != NULL) m_pIMissionSocketSink->OnEventMissionRead(Command, pData, wDataSize);
	return true;
}
