// The process channel between the lobby and a game client, as its users see it: the
// interfaces IConduit and IConduitSink, the packet head on the wire and the creation function
// of Conduit.dll (loaded by name, "CreateConduit").
//
// A packet is addressed by a main and a sub command and carries at most IPC_MAX_DATA bytes.
// An immediate packet (SendCommand) reaches the receiver's sink while the sender waits in its
// send call; a queued packet (SendData) is stored by the receiver and handed to its sink when
// a message the channel posts to itself is processed.
#pragma once
#include <ComponentBase.h>
#include <TempldateHelper.h>

#pragma pack(push, 1)

// Head of every packet (the data block of WM_COPYDATA).
struct tagIpcHead
{
	WORD wVersion;      // IPC_VERSION
	WORD wPacketSize;   // head and data
	WORD wMainCmdID;
	WORD wSubCmdID;
};
static_assert(sizeof(tagIpcHead) == 8, "tagIpcHead is 8 bytes");

#pragma pack(pop)

#define IPC_VERSION              1
#define IPC_MAX_DATA             10232                                // data bytes of one packet
#define IPC_MAX_PACKET           (sizeof(tagIpcHead) + IPC_MAX_DATA)  // 10240

// COPYDATASTRUCT::dwData: the kind of packet.
#define IPC_KIND_IMMEDIATE       0x0101
#define IPC_KIND_QUEUED          0x0201

// The channel window posts this to itself for every queued packet it stores.
#define WM_IPC_QUEUED_DATA       (WM_USER + 100)

// {E2B7AAC5-2E60-4FDA-8A5A-FA5E351E751A}
static const GUID IID_IConduitSink =
	{ 0xe2b7aac5, 0x2e60, 0x4fda, { 0x8a, 0x5a, 0xfa, 0x5e, 0x35, 0x1e, 0x75, 0x1a } };
#define VER_IConduitSink INTERFACE_VERSION(6, 1, 1, 0)

// Implemented by the channel's owner; called on the channel's (UI) thread.
struct IConduitSink : public IUnknownEx
{
	// One packet from the other process; the packet's version and size are checked before.
	virtual bool OnConduitData(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize,
		HWND hWndSend) = 0;
};

// {7675AE4C-38BB-4DE6-94B3-E006FBE830CA}
static const GUID IID_IConduit =
	{ 0x7675ae4c, 0x38bb, 0x4de6, { 0x94, 0xb3, 0xe0, 0x06, 0xfb, 0xe8, 0x30, 0xca } };
#define VER_IConduit INTERFACE_VERSION(6, 1, 1, 0)

struct IConduit : public IUnknownEx
{
	// The channel's hidden window; NULL before InitializeLink.
	virtual HWND GetConduitWnd() = 0;
	// Queries IConduitSink and keeps it; NULL clears it; false when the query fails.
	virtual bool SetConduitSink(IUnknownEx* pIUnknownEx) = 0;
	// Creates the channel window once; false without a sink.
	virtual bool InitializeLink() = 0;
	// Drops the queued packets and destroys the window.
	virtual bool UnInitializeLink() = 0;
	// A queued packet with or without data; false when either window is missing, the data is
	// over IPC_MAX_DATA, or the receiver did not take the packet in time (a hung receiver).
	virtual bool SendData(HWND hWndServer, WORD wMainCmdID, WORD wSubCmdID, VOID* pData,
		WORD wDataSize) = 0;
	virtual bool SendData(HWND hWndServer, WORD wMainCmdID, WORD wSubCmdID) = 0;
	// An immediate packet, with the same refusals.
	virtual bool SendCommand(HWND hWndServer, WORD wMainCmdID, WORD wSubCmdID, VOID* pData,
		WORD wDataSize) = 0;

	// Who may send to this channel. Once a peer window is set, only packets that name it as
	// their sender are taken; once a peer process is set, only packets that name a window of
	// that process. NULL and 0 accept any sender. Every other packet is refused before it
	// reaches the queue or the sink.
	virtual VOID SetPeerWindow(HWND hWndPeer) = 0;
	virtual VOID SetPeerProcess(DWORD dwProcessID) = 0;
};

#ifdef CONDUIT_EXPORTS
#define CONDUIT_CLASS __declspec(dllexport)
#else
#define CONDUIT_CLASS __declspec(dllimport)
#endif

// Exported by Conduit.dll: a new channel answering the query, or NULL.
extern "C" CONDUIT_CLASS VOID* CreateConduit(REFGUID Guid, DWORD dwInterfaceVer);

// The loader the programs use: "Conduit.dll", creation function "CreateConduit".
class CConduitHelper : public CTempldateHelper<IConduit>
{
public:
	CConduitHelper() : CTempldateHelper<IConduit>(IID_IConduit, VER_IConduit, L"Conduit.dll", "CreateConduit") {}
};
