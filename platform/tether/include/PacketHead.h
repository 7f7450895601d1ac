// The 8-byte head in front of every packet on the wire (docs/wire.md, section 1): version,
// check byte, packet size, main and sub command, little-endian.
#pragma once
#include "TCPSocket.h"

#pragma pack(push, 1)

struct TCP_Info
{
	BYTE cbVersion;      // TCP_HEAD_VERSION
	BYTE cbCheckCode;    // makes the eight head bytes add up to 0 modulo 256
	WORD wPacketSize;    // head and data
};
static_assert(sizeof(TCP_Info) == 4, "TCP_Info is 4 bytes");

struct TCP_Head
{
	TCP_Info TCPInfo;
	TCP_Command CommandInfo;
};
static_assert(sizeof(TCP_Head) == 8, "TCP_Head is 8 bytes");

#pragma pack(pop)

#define TCP_HEAD_VERSION 1
static_assert(SOCKET_TCP_BUFFER == sizeof(TCP_Head) + SOCKET_TCP_PACKET, "the packet limit includes the head");

namespace tether {

// The check byte for a head whose other seven bytes are set.
inline BYTE PacketCheckCode(const TCP_Head& Head)
{
	const BYTE* pcb = reinterpret_cast<const BYTE*>(&Head);
	unsigned nSum = 0;
	for (size_t i = 0; i < sizeof(TCP_Head); i++)
		if (i != 1) nSum += pcb[i];
	return BYTE(256 - nSum % 256);
}

// The head of a packet with wDataSize data bytes (at most SOCKET_TCP_PACKET).
inline TCP_Head MakePacketHead(WORD wMainCmdID, WORD wSubCmdID, WORD wDataSize)
{
	TCP_Head Head;
	Head.TCPInfo.cbVersion = TCP_HEAD_VERSION;
	Head.TCPInfo.cbCheckCode = 0;
	Head.TCPInfo.wPacketSize = WORD(sizeof(TCP_Head) + wDataSize);
	Head.CommandInfo.wMainCmdID = wMainCmdID;
	Head.CommandInfo.wSubCmdID = wSubCmdID;
	Head.TCPInfo.cbCheckCode = PacketCheckCode(Head);
	return Head;
}

// Whether a received head may be taken: version, check byte and a size within the limits.
inline bool IsPacketHeadValid(const TCP_Head& Head)
{
	if (Head.TCPInfo.cbVersion != TCP_HEAD_VERSION) return false;
	if (Head.TCPInfo.cbCheckCode != PacketCheckCode(Head)) return false;
	return Head.TCPInfo.wPacketSize >= sizeof(TCP_Head) && Head.TCPInfo.wPacketSize <= SOCKET_TCP_BUFFER;
}

} // namespace tether
