// The TCP socket component as its users see it: the interfaces ITCPSocket and ITCPSocketSink,
// the command pair of a packet, the socket states, the shut reasons, the packet limits and the
// creation function of Tether.dll (loaded by name, "CreateTCPSocket").
//
// docs/wire.md describes the wire and the behaviour behind these operations: the framing, the
// connect results and link error codes, the shut reasons, the time limit of an attempt and the
// proxy handshakes.
//
// Every event reaches the sink on the thread that created the socket object, one at a time and
// never nested; the status is back to idle before a failed link or a shut is reported, so that
// the sink may connect again from inside the event. CloseSocket and Release may be called from
// inside any event; they raise no event themselves.
#pragma once
#include <ComponentBase.h>
#include <TempldateHelper.h>
#include <ProxyServer.h>
#include <SocketShutReasons.h>

#pragma pack(push, 1)

// The command pair that addresses every packet.
struct TCP_Command
{
	WORD wMainCmdID;
	WORD wSubCmdID;
};
static_assert(sizeof(TCP_Command) == 4, "TCP_Command is 4 bytes");

#pragma pack(pop)

// Data bytes one packet can carry, and the whole packet with its 8-byte head.
#define SOCKET_TCP_PACKET        16384
#define SOCKET_TCP_BUFFER        (8 + SOCKET_TCP_PACKET)

// GetSocketStatus.
#define SOCKET_STATUS_IDLE       0    // no connection and no attempt
#define SOCKET_STATUS_WAIT       1    // resolving, connecting or in the proxy handshake
#define SOCKET_STATUS_CONNECT    2    // connected

// Connect results other than 0 (the attempt started).
#define CONNECT_BUSY             1    // an attempt or a connection exists
#define CONNECT_NO_SINK          2
#define CONNECT_BAD_ADDRESS      3    // empty or longer than 255 characters
#define CONNECT_NO_RESOURCE      4    // no socket or window could be made

// OnEventTCPSocketShut reasons: SHUT_REASON_* of SocketShutReasons.h.

// {DB0F09DD-65E4-441F-94B1-FE808C1DF265}
static const GUID IID_ITCPSocketSink =
	{ 0xdb0f09dd, 0x65e4, 0x441f, { 0x94, 0xb1, 0xfe, 0x80, 0x8c, 0x1d, 0xf2, 0x65 } };
#define VER_ITCPSocketSink INTERFACE_VERSION(6, 1, 1, 0)

// Implemented by the socket's user. The results are not used by the component.
struct ITCPSocketSink : public IUnknownEx
{
	// The attempt ended: 0 connected, else the Winsock error code that ended it.
	virtual bool OnEventTCPSocketLink(WORD wSocketID, INT nErrorCode) = 0;
	// The connection ended for a reason other than CloseSocket (SHUT_REASON_*).
	virtual bool OnEventTCPSocketShut(WORD wSocketID, BYTE cbShutReason) = 0;
	// One whole packet; the data are valid during the call only.
	virtual bool OnEventTCPSocketRead(WORD wSocketID, TCP_Command Command, VOID* pData,
		WORD wDataSize) = 0;
};

// {A870D592-447A-40BD-AE4E-5E64DECE22ED}
static const GUID IID_ITCPSocket =
	{ 0xa870d592, 0x447a, 0x40bd, { 0xae, 0x4e, 0x5e, 0x64, 0xde, 0xce, 0x22, 0xed } };
#define VER_ITCPSocket INTERFACE_VERSION(6, 1, 1, 0)

// The operations keep their slots: callers built against this order call by position.
struct ITCPSocket : public IUnknownEx
{
	// Slot 2: the socket's id, passed in each of its events.
	virtual WORD GetSocketID() = 0;
	// Slot 3: queries ITCPSocketSink and keeps it; NULL clears it; false when the query fails
	// (no sink is kept then).
	virtual bool SetTCPSocketSink(IUnknownEx* pIUnknownEx) = 0;
	// Slot 4: SOCKET_STATUS_*.
	virtual BYTE GetSocketStatus() = 0;
	// Slots 5 to 7 are kept free so that the later operations stay in their places.
	virtual VOID ReservedSlot5() = 0;
	virtual VOID ReservedSlot6() = 0;
	virtual VOID ReservedSlot7() = 0;
	// Slot 8: the proxy of the next attempts (PROXY_*); false for an unknown type, or for a
	// proxy without server or port.
	virtual bool SetProxyServerInfo(BYTE cbProxyType, const tagProxyServer* pProxyServer) = 0;
	// Slot 9: ends the connection or the attempt; no event follows.
	virtual VOID CloseSocket() = 0;
	// Slot 10: a dotted IPv4 address or a host name. 0 when the attempt started (its outcome
	// comes as OnEventTCPSocketLink), else a CONNECT_* value.
	virtual BYTE Connect(LPCWSTR pszServerAddr, WORD wPort) = 0;
	// Slot 11: an IPv4 address in network byte order; the same results.
	virtual BYTE Connect(DWORD dwServerIP, WORD wPort) = 0;
	// Slot 12: one packet; false (nothing sent) when not connected, over SOCKET_TCP_PACKET,
	// without data for a size above 0, or when too much waits for the peer already.
	virtual bool SendData(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize) = 0;
	// Slot 13: one packet without data; the same refusals.
	virtual bool SendData(WORD wMainCmdID, WORD wSubCmdID) = 0;
};

#ifdef TETHER_EXPORTS
#define TETHER_API __declspec(dllexport)
#else
#define TETHER_API __declspec(dllimport)
#endif

// Exported by Tether.dll: a new socket answering the query, or NULL. The socket belongs to the
// calling thread, which must run a message loop: its events arrive as window messages.
extern "C" TETHER_API VOID* CreateTCPSocket(REFGUID Guid, DWORD dwInterfaceVer);

// The loader the callers use: "Tether.dll", creation function "CreateTCPSocket".
class CTCPSocketHelper : public CTempldateHelper<ITCPSocket>
{
public:
	CTCPSocketHelper() : CTempldateHelper<ITCPSocket>(IID_ITCPSocket, VER_ITCPSocket, L"Tether.dll", "CreateTCPSocket") {}
};
