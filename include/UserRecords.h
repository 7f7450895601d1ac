// The user records that the room wire, the lobby and the game-client link share: the score
// block, the user record with its uploaded face, and the small records the user managers take
// for status and attribute changes; with the values of their status and companion bytes.
#pragma once
#include <windows.h>
#include <stddef.h>

// Game coins and other scores: signed 64-bit.
typedef LONGLONG SCORE;

// Tables and chairs. A table has at most MAX_CHAIR chairs; 0xFFFF means no table or chair.
#define MAX_CHAIR            100
#define INVALID_TABLE        0xFFFF
#define INVALID_CHAIR        0xFFFF

// User status values.
#define US_NULL              0    // none
#define US_FREE              1
#define US_SIT               2    // seated
#define US_READY             3
#define US_LOOKON            4    // looking on
#define US_PLAYING           5
#define US_OFFLINE           6

// The player's own relation to another user (companion byte). Blocked is set and cleared by
// the whisper window; every holder carries it unchanged.
#define COMPANION_NONE       0
#define COMPANION_FRIEND     1
#define COMPANION_DETEST     2
#define COMPANION_BLOCKED    3

// Capacities in characters, terminator included.
#define LEN_NICKNAME         32
#define LEN_GROUP_NAME       32
#define LEN_UNDER_WRITE      32
#define LEN_USER_NOTE        32

#pragma pack(push, 1)

// The score block, unchanged between the room server, the lobby's user item and the game
// client. Values A and B are counters the server defines.
struct tagUserScore
{
	SCORE lScore;
	SCORE lSecondScore;
	SCORE lInsureScore;          // coins in the bank
	DWORD dwWinCount;
	DWORD dwLostCount;
	DWORD dwDrawCount;
	DWORD dwFleeCount;
	DWORD dwUserValueA;
	DWORD dwExperience;
	DWORD dwUserValueB;
};
static_assert(sizeof(tagUserScore) == 52, "tagUserScore is 52 bytes");

// One user as a client keeps him. The block from wFaceID to the end of UserScore is laid out
// like bytes 12 to 77 of the room server's user head, so the room copies it in one piece.
struct tagUserInfo
{
	DWORD dwUserID;
	DWORD dwGameID;
	DWORD dwGroupID;             // the club, 0 none
	WCHAR szNickName[LEN_NICKNAME];
	WCHAR szGroupName[LEN_GROUP_NAME];
	WCHAR szUnderWrite[LEN_UNDER_WRITE];   // personal signature
	WORD wFaceID;
	DWORD dwCustomFaceID;        // 0 none
	BYTE cbGender;
	BYTE cbMemberOrder;
	BYTE cbMasterOrder;          // administrator rank, 0 none
	WORD wTableID;               // INVALID_TABLE none
	WORD wChairID;               // INVALID_CHAIR none
	BYTE cbUserStatus;
	tagUserScore UserScore;
	BYTE cbReserved[25];         // left zero
};
static_assert(offsetof(tagUserInfo, wFaceID) == 204, "the head block starts at wFaceID");
static_assert(offsetof(tagUserInfo, UserScore) + sizeof(tagUserScore) - offsetof(tagUserInfo, wFaceID) == 66,
	"wFaceID to the end of the score block mirrors bytes 12 to 77 of the room's user head");
static_assert(sizeof(tagUserInfo) == 295, "tagUserInfo is 295 bytes");

// An uploaded face: a 32 x 32 picture.
struct tagCustomFaceInfo
{
	DWORD dwDataSize;
	DWORD dwCustomFace[32 * 32];
};
static_assert(sizeof(tagCustomFaceInfo) == 4100, "tagCustomFaceInfo is 4100 bytes");

// A status change as the user managers take it.
struct tagUserStatus
{
	WORD wTableID;
	WORD wChairID;
	BYTE cbUserStatus;
};
static_assert(sizeof(tagUserStatus) == 5, "tagUserStatus is 5 bytes");

// An attribute change: the player's relation to the user.
struct tagUserAttrib
{
	BYTE cbCompanion;
};
static_assert(sizeof(tagUserAttrib) == 1, "tagUserAttrib is 1 byte");

#pragma pack(pop)
