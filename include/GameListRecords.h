// The game list as the lobby server sends it on main command 2 and as the lobby keeps it: game
// types, kinds (one per game client program), nodes, pages and servers (rooms), the online
// counts, and the requests and replies of the game-list messages. Every record is kept
// unchanged inside the game-list items; the room views and the process manager read the kind
// and server records, the lobby options key their per-kind and per-server parameters by them.
//
// Texts are fixed UTF-16 arrays as they came off the wire: a reader copies them at most to
// their capacity less one and terminates the copy.
#pragma once
#include <windows.h>
#include <stddef.h>

#define LEN_KIND_NAME        32
#define LEN_PROCESS_NAME     32
#define LEN_TYPE_NAME        32
#define LEN_NODE_NAME        32
#define LEN_PAGE_NAME        32
#define LEN_SERVER_ADDR      32
#define LEN_SERVER_NAME      32

#pragma pack(push, 1)

// A game type (category).
struct tagGameType
{
	WORD wJoinID;                // parent type, 0 at the top of the list
	WORD wSortID;
	WORD wTypeID;
	WCHAR szTypeName[LEN_TYPE_NAME];
};
static_assert(sizeof(tagGameType) == 70, "tagGameType is 70 bytes");

// A game kind: one game client program.
struct tagGameKind
{
	WORD wTypeID;                // its type (the parent when wJoinID is 0)
	WORD wJoinID;                // parent kind, 0 under its type
	WORD wSortID;
	WORD wKindID;
	WORD wGameID;                // number of the game's rule page on the web server
	DWORD dwOnLineCount;
	DWORD dwFullCount;
	WCHAR szKindName[LEN_KIND_NAME];
	WCHAR szProcessName[LEN_PROCESS_NAME];   // file name of the game client program
};
static_assert(offsetof(tagGameKind, wKindID) == 6, "the kind id is the fourth WORD");
static_assert(offsetof(tagGameKind, szProcessName) == 82, "process name at offset 82");
static_assert(sizeof(tagGameKind) == 146, "tagGameKind is 146 bytes");

// A grouping of rooms inside a kind.
struct tagGameNode
{
	WORD wKindID;                // the parent when wJoinID is 0
	WORD wJoinID;                // parent node, 0 under its kind
	WORD wSortID;
	WORD wNodeID;
	WCHAR szNodeName[LEN_NODE_NAME];
};
static_assert(sizeof(tagGameNode) == 72, "tagGameNode is 72 bytes");

// A web page shown as an entry of the list; with node and kind 0 it stands at the top.
struct tagGamePage
{
	WORD wPageID;                // also the page's number on the web server
	WORD wKindID;                // the parent when wNodeID is 0
	WORD wNodeID;                // the parent when not 0
	WORD wSortID;
	WORD wReserved;              // carried unchanged
	WCHAR szDisplayName[LEN_PAGE_NAME];
};
static_assert(sizeof(tagGamePage) == 74, "tagGamePage is 74 bytes");

// A game server (room).
struct tagGameServer
{
	WORD wKindID;                // the parent when wNodeID is 0; always the server's kind
	WORD wNodeID;                // the parent when not 0
	WORD wSortID;
	WORD wServerID;
	WORD wServerPort;
	DWORD dwOnLineCount;
	DWORD dwFullCount;
	WCHAR szServerAddr[LEN_SERVER_ADDR];     // dotted address or host name
	WCHAR szServerName[LEN_SERVER_NAME];
};
static_assert(offsetof(tagGameServer, wServerID) == 6, "the server id is the fourth WORD");
static_assert(offsetof(tagGameServer, szServerName) == 82, "server name at offset 82");
static_assert(sizeof(tagGameServer) == 146, "tagGameServer is 146 bytes");

// An online count of a kind or a server, by the message it comes in.
struct tagOnlineItem
{
	WORD wID;
	DWORD dwOnLineCount;
};
static_assert(sizeof(tagOnlineItem) == 6, "tagOnlineItem is 6 bytes");

// A pair the lobby only carries: the frame keeps it, every room opened later receives it and
// hands it to its game client.
struct CMD_GP_ListExtra
{
	WORD wRoomEnterWord;
	DWORD dwRoomEnterValue;
};
static_assert(sizeof(CMD_GP_ListExtra) == 6, "CMD_GP_ListExtra is 6 bytes");

#pragma pack(pop)

// Main command of the game-list messages.
#define GP_MAIN_SERVER_LIST          2

// Requests, client to server.
#define GP_SUB_GET_SERVER_LIST       2      // WORD kind ids, 1 to 256 of them
#define GP_SUB_GET_ONLINE            3      // WORD n, then n WORD server ids (n at most 1024)

#define GP_MAX_LIST_KINDS            256
#define GP_MAX_ONLINE_SERVERS        1024

#pragma pack(push, 1)

// GP_SUB_GET_ONLINE: the count, then that many server ids; 2 + 2n bytes go out.
struct CMD_GP_GetOnline
{
	WORD wServerCount;
	WORD wOnLineServerID[GP_MAX_ONLINE_SERVERS];
};
static_assert(sizeof(CMD_GP_GetOnline) == 2 + 2 * GP_MAX_ONLINE_SERVERS, "CMD_GP_GetOnline is packed");

#pragma pack(pop)

// Replies, server to client. A reply that breaks its size rule is dropped whole (none of its
// records is applied); the records of an accepted one are applied in array order. The arrays of
// 100 to 104 are whole multiples of their record (an empty one applies nothing), 105 is exactly
// its 6 bytes, 200 may carry anything, 201 is an even size, and 300 and 301 are at least the
// count and exactly 2 + 6n bytes for a count of n. Sub commands not listed are ignored.
// Parents: a type's is the type of its join id (none for 0); a kind's the kind of its join id,
// else the type of its type id; a node's the node of its join id, else the kind of its kind id;
// a page's the node of its node id, else the kind of its kind id, else none; a server's the
// node of its node id, else the kind of its kind id. A list comes parents first.
#define GP_SUB_LIST_TYPE             100    // tagGameType array
#define GP_SUB_LIST_KIND             101    // tagGameKind array
#define GP_SUB_LIST_NODE             102    // tagGameNode array
#define GP_SUB_LIST_PAGE             103    // tagGamePage array
#define GP_SUB_LIST_SERVER           104    // tagGameServer array
#define GP_SUB_LIST_EXTRA            105    // CMD_GP_ListExtra, exactly
#define GP_SUB_LIST_FINISH           200    // the whole list has arrived
#define GP_SUB_SERVER_FINISH         201    // WORD kind ids whose content is complete
#define GP_SUB_KIND_ONLINE           300    // WORD n, then n tagOnlineItem of kinds
#define GP_SUB_SERVER_ONLINE         301    // WORD n, then n tagOnlineItem of servers
