// The bank records: the lobby server's bank messages on main command 3 (user service), the
// room server's bank messages on main command 5, the transfer record that the record list and
// the voucher keep, and the window message that carries the bank's coin figures to the
// lobby's main window.
//
// Every record is packed and little-endian, zeroed before it is filled. Passwords travel only
// as the 32-digit text digest of the password in a WCHAR[33]; the machine identifier is a
// WCHAR[33] too. Texts are NUL-terminated UTF-16 by the sender's promise only: a reader copies
// them bounded by the record's size and the field's capacity (CopyFieldText, FieldText.h).
//
// A reader checks an answer against its size rule before it reads a field: the two records
// marked "exactly" must have exactly their size, the others at least the size given.
#pragma once
#include <windows.h>
#include <stddef.h>
#include "UserRecords.h"

// The bank's coin figures for the lobby's main window: wParam points to two SCOREs, the
// carried coins then the bank coins; lParam is 0. Sent, not posted.
#define WM_INSURE_SCORE              (WM_USER + 1680)
static_assert(WM_INSURE_SCORE == 2704, "WM_INSURE_SCORE is window message 2704");

// Capacities in characters, terminator included.
#define LEN_INSURE_PASS              33     // digest text of a password
#define LEN_MACHINE_ID               33
#define LEN_TRANSFER_TARGET          32     // user name or game ID in text

// ---------------------------------------------------------------------------------------------
// Lobby server, main command 3.
#define GP_MAIN_USER_SERVICE         3

// Requests, client to server (exact sizes).
#define GP_SUB_MODIFY_INSURE_PASS    102    // CMD_GP_ModifyInsurePass
#define GP_SUB_USER_SAVE_SCORE       400    // CMD_GP_UserSaveScore
#define GP_SUB_USER_TAKE_SCORE       401    // CMD_GP_UserTakeScore
#define GP_SUB_USER_TRANSFER_SCORE   402    // CMD_GP_UserTransferScore
#define GP_SUB_QUERY_INSURE_INFO     404    // CMD_GP_QueryInsureInfo
#define GP_SUB_QUERY_TRANSFER_USER   407    // CMD_GP_QueryTransferUser
#define GP_SUB_QUERY_TRANSFER_RECORD 409    // CMD_GP_QueryTransferRecord
#define GP_SUB_INSURE_LOGON          412    // CMD_GP_InsureLogon
#define GP_SUB_QUERY_GAME_SCORE      415    // CMD_GP_QueryGameScore

// Answers, server to client.
#define GP_SUB_INSURE_INFO           403    // CMD_GP_UserInsureInfo, at least
#define GP_SUB_INSURE_SUCCESS        405    // CMD_GP_UserInsureSuccess, at least (text follows)
#define GP_SUB_INSURE_FAILURE        406    // CMD_GP_OperateResult, at least its code
#define GP_SUB_TRANSFER_USER_INFO    408    // CMD_GP_UserTransferUserInfo, at least
#define GP_SUB_TRANSFER_RECORD       410    // CMD_GP_UserTransferRecordResult, exactly
#define GP_SUB_TRANSFER_RECORD_END   411    // any size, nothing read
#define GP_SUB_INSURE_LOGON_SUCCESS  413    // any size, nothing read
#define GP_SUB_INSURE_LOGON_FAILURE  414    // CMD_GP_OperateResult, at least its code
#define GP_SUB_GAME_SCORE_INFO       416    // CMD_GP_UserGameScoreInfo, at least
#define GP_SUB_TRANSFER_VOUCHER      417    // CMD_GP_UserTransferVoucher, exactly
#define GP_SUB_OPERATE_SUCCESS       900    // CMD_GP_OperateResult, at least its code
#define GP_SUB_OPERATE_FAILURE       901    // CMD_GP_OperateResult, at least its code

// Codes of GP_SUB_INSURE_LOGON_FAILURE.
#define INSURE_LOGON_NO_PASSWORD     100    // the user has no bank password yet: set one
#define INSURE_LOGON_QUIET           101    // no message

// ---------------------------------------------------------------------------------------------
// Room server, main command 5. The first byte of every record is the activity: 0 for the
// lobby bank, 1 for the in-game frame's bank (the lobby passes those on to the game client).
#define GR_MAIN_INSURE               5

#define INSURE_ACTIVITY_LOBBY        0
#define INSURE_ACTIVITY_GAME         1

// Requests, handed to the lobby frame, which sends them through a room.
#define GR_SUB_SAVE_SCORE            2      // CMD_GR_UserSaveScore
#define GR_SUB_TAKE_SCORE            3      // CMD_GR_UserTakeScore
#define GR_SUB_TRANSFER_SCORE        4      // CMD_GR_UserTransferScore

// Answers, from a room through the frame.
#define GR_SUB_INSURE_INFO           100    // CMD_GR_UserInsureInfo, at least
#define GR_SUB_INSURE_SUCCESS        101    // CMD_GR_UserInsureSuccess, at least (text follows)
#define GR_SUB_INSURE_FAILURE        102    // CMD_GR_UserInsureFailure head, at least 4
#define GR_SUB_TRANSFER_CONFIRM      103    // CMD_GR_UserTransferConfirm, at least

// The server id the lobby frame sends nothing for.
#define INSURE_NO_SERVER             0xFFFF

#pragma pack(push, 1)

// One finished transfer, as the record list and the voucher keep it.
struct CMD_GP_UserTransferRecordResult
{
	DWORD dwRecordNumber;
	DWORD dwGiverGameID;
	DWORD dwReceiverGameID;
	WCHAR szGiverNickName[LEN_NICKNAME];
	WCHAR szReceiverNickName[LEN_NICKNAME];
	SCORE lAmount;
	SYSTEMTIME Time;
};
static_assert(offsetof(CMD_GP_UserTransferRecordResult, szGiverNickName) == 12, "giver's nickname at 12");
static_assert(offsetof(CMD_GP_UserTransferRecordResult, szReceiverNickName) == 76, "receiver's nickname at 76");
static_assert(offsetof(CMD_GP_UserTransferRecordResult, lAmount) == 140, "amount at 140");
static_assert(offsetof(CMD_GP_UserTransferRecordResult, Time) == 148, "time at 148");
static_assert(sizeof(CMD_GP_UserTransferRecordResult) == 164, "CMD_GP_UserTransferRecordResult is 164 bytes");

// The result of an operation: a code, then a NUL-terminated text to the end of the record
// (the text may be absent). Only the code is fixed; a sender writes at most 127 characters,
// a reader takes the text bounded by the record's size and its own field.
struct CMD_GP_OperateResult
{
	DWORD dwResultCode;
	WCHAR szText[128];
};
#define INSURE_OPERATE_RESULT_HEAD   4      // the fixed part: dwResultCode
static_assert(offsetof(CMD_GP_OperateResult, szText) == INSURE_OPERATE_RESULT_HEAD, "text at 4");
static_assert(sizeof(CMD_GP_OperateResult) == 260, "CMD_GP_OperateResult is 260 bytes at most");

// Requests of main command 3.

struct CMD_GP_ModifyInsurePass
{
	DWORD dwUserID;
	WCHAR szNewPassword[LEN_INSURE_PASS];   // the new password's digest
	WCHAR szOldPassword[LEN_INSURE_PASS];   // the old password's digest, all zero when the first password is set
};
static_assert(offsetof(CMD_GP_ModifyInsurePass, szOldPassword) == 70, "old digest at 70");
static_assert(sizeof(CMD_GP_ModifyInsurePass) == 136, "CMD_GP_ModifyInsurePass is 136 bytes");

struct CMD_GP_UserSaveScore
{
	DWORD dwUserID;
	WORD wServerID;
	SCORE lAmount;
	WCHAR szMachineID[LEN_MACHINE_ID];
};
static_assert(offsetof(CMD_GP_UserSaveScore, lAmount) == 6, "amount at 6");
static_assert(offsetof(CMD_GP_UserSaveScore, szMachineID) == 14, "machine id at 14");
static_assert(sizeof(CMD_GP_UserSaveScore) == 80, "CMD_GP_UserSaveScore is 80 bytes");

struct CMD_GP_UserTakeScore
{
	DWORD dwUserID;
	WORD wServerID;
	SCORE lAmount;
	WCHAR szMachineID[LEN_MACHINE_ID];
};
static_assert(offsetof(CMD_GP_UserTakeScore, lAmount) == 6, "amount at 6");
static_assert(sizeof(CMD_GP_UserTakeScore) == 80, "CMD_GP_UserTakeScore is 80 bytes");

struct CMD_GP_UserTransferScore
{
	DWORD dwUserID;
	BYTE cbByName;                          // 1 the target is a user name, 0 a game ID
	SCORE lAmount;
	WCHAR szTarget[LEN_TRANSFER_TARGET];    // the target
	WCHAR szMachineID[LEN_MACHINE_ID];
};
static_assert(offsetof(CMD_GP_UserTransferScore, lAmount) == 5, "amount at 5");
static_assert(offsetof(CMD_GP_UserTransferScore, szTarget) == 13, "target at 13");
static_assert(offsetof(CMD_GP_UserTransferScore, szMachineID) == 77, "machine id at 77");
static_assert(sizeof(CMD_GP_UserTransferScore) == 143, "CMD_GP_UserTransferScore is 143 bytes");

struct CMD_GP_QueryInsureInfo
{
	DWORD dwUserID;
};
static_assert(sizeof(CMD_GP_QueryInsureInfo) == 4, "CMD_GP_QueryInsureInfo is 4 bytes");

struct CMD_GP_QueryTransferUser
{
	BYTE cbByName;                          // 1 user name, 0 game ID
	WCHAR szTarget[LEN_TRANSFER_TARGET];    // the target
};
static_assert(sizeof(CMD_GP_QueryTransferUser) == 65, "CMD_GP_QueryTransferUser is 65 bytes");

struct CMD_GP_QueryTransferRecord
{
	DWORD dwUserID;
	BYTE cbLastSevenDays;                   // 1 the last seven days, 0 the day below
	SYSTEMTIME Day;
};
static_assert(offsetof(CMD_GP_QueryTransferRecord, Day) == 5, "day at 5");
static_assert(sizeof(CMD_GP_QueryTransferRecord) == 21, "CMD_GP_QueryTransferRecord is 21 bytes");

struct CMD_GP_InsureLogon
{
	DWORD dwUserID;
	WCHAR szPassword[LEN_INSURE_PASS];      // the password's digest, all zero for the probe
	WCHAR szMachineID[LEN_MACHINE_ID];
};
static_assert(offsetof(CMD_GP_InsureLogon, szMachineID) == 70, "machine id at 70");
static_assert(sizeof(CMD_GP_InsureLogon) == 136, "CMD_GP_InsureLogon is 136 bytes");

struct CMD_GP_QueryGameScore
{
	DWORD dwUserID;
	WORD wServerID;
};
static_assert(sizeof(CMD_GP_QueryGameScore) == 6, "CMD_GP_QueryGameScore is 6 bytes");

// Answers of main command 3.

struct CMD_GP_UserInsureInfo
{
	WORD wKeptWord1;                        // three figures kept as the server sends them
	WORD wKeptWord2;
	WORD wKeptWord3;
	SCORE lCarried;                         // carried coins
	SCORE lInsure;                          // bank coins
	SCORE lTransferMinimum;                 // smallest transfer, and the balance below which none is allowed
};
static_assert(offsetof(CMD_GP_UserInsureInfo, lCarried) == 6, "carried coins at 6");
static_assert(sizeof(CMD_GP_UserInsureInfo) == 30, "CMD_GP_UserInsureInfo is 30 bytes");

// Followed by a NUL-terminated text to the end of the record (may be empty or absent).
struct CMD_GP_UserInsureSuccess
{
	DWORD dwUserID;                         // not read
	SCORE lCarried;
	SCORE lInsure;
};
static_assert(sizeof(CMD_GP_UserInsureSuccess) == 20, "CMD_GP_UserInsureSuccess head is 20 bytes");

struct CMD_GP_UserTransferUserInfo
{
	DWORD dwTargetGameID;
	WCHAR szNickName[LEN_NICKNAME];         // the target's nickname
};
static_assert(sizeof(CMD_GP_UserTransferUserInfo) == 68, "CMD_GP_UserTransferUserInfo is 68 bytes");

struct CMD_GP_UserGameScoreInfo
{
	SCORE lCarried;
	SCORE lInsure;
};
static_assert(sizeof(CMD_GP_UserGameScoreInfo) == 16, "CMD_GP_UserGameScoreInfo is 16 bytes");

struct CMD_GP_UserTransferVoucher
{
	SCORE lCarried;
	SCORE lInsure;
	CMD_GP_UserTransferRecordResult Record; // the transfer just made
};
static_assert(offsetof(CMD_GP_UserTransferVoucher, Record) == 16, "record at 16");
static_assert(sizeof(CMD_GP_UserTransferVoucher) == 180, "CMD_GP_UserTransferVoucher is 180 bytes");

// Records of main command 5 (room).

struct CMD_GR_UserSaveScore
{
	BYTE cbActivity;                        // INSURE_ACTIVITY_LOBBY
	SCORE lAmount;
};
static_assert(sizeof(CMD_GR_UserSaveScore) == 9, "CMD_GR_UserSaveScore is 9 bytes");

struct CMD_GR_UserTakeScore
{
	BYTE cbActivity;
	SCORE lAmount;
};
static_assert(sizeof(CMD_GR_UserTakeScore) == 9, "CMD_GR_UserTakeScore is 9 bytes");

struct CMD_GR_UserTransferScore
{
	BYTE cbActivity;
	BYTE cbByName;
	SCORE lAmount;
	WCHAR szTarget[LEN_TRANSFER_TARGET];
};
static_assert(offsetof(CMD_GR_UserTransferScore, szTarget) == 10, "target at 10");
static_assert(sizeof(CMD_GR_UserTransferScore) == 74, "CMD_GR_UserTransferScore is 74 bytes");

struct CMD_GR_UserInsureInfo
{
	BYTE cbActivity;
	WORD wKeptWord1;
	WORD wKeptWord2;
	WORD wKeptWord3;
	SCORE lCarried;
	SCORE lInsure;
	SCORE lTransferMinimum;
};
static_assert(offsetof(CMD_GR_UserInsureInfo, lCarried) == 7, "carried coins at 7");
static_assert(sizeof(CMD_GR_UserInsureInfo) == 31, "CMD_GR_UserInsureInfo is 31 bytes");

// Followed by a NUL-terminated text to the end of the record.
struct CMD_GR_UserInsureSuccess
{
	BYTE cbActivity;
	SCORE lCarried;
	SCORE lInsure;
};
static_assert(sizeof(CMD_GR_UserInsureSuccess) == 17, "CMD_GR_UserInsureSuccess head is 17 bytes");

// The record is valid from 4 bytes on; the code is complete from 5, and a text follows only
// when the record is longer than 5 bytes.
struct CMD_GR_UserInsureFailure
{
	BYTE cbActivity;
	DWORD dwResultCode;                     // not read
};
#define GR_INSURE_FAILURE_MIN        4
static_assert(sizeof(CMD_GR_UserInsureFailure) == 5, "CMD_GR_UserInsureFailure head is 5 bytes");

struct CMD_GR_UserTransferConfirm
{
	BYTE cbActivity;
	DWORD dwTargetGameID;
	WCHAR szNickName[LEN_NICKNAME];
};
static_assert(sizeof(CMD_GR_UserTransferConfirm) == 69, "CMD_GR_UserTransferConfirm is 69 bytes");

#pragma pack(pop)

// Size rules of the answers: exact for the two fixed records, a minimum for the rest.
#define INSURE_SIZE_TRANSFER_RECORD  sizeof(CMD_GP_UserTransferRecordResult)   // exactly
#define INSURE_SIZE_TRANSFER_VOUCHER sizeof(CMD_GP_UserTransferVoucher)        // exactly
