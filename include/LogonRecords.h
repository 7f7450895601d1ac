// The logon records: the lobby server's messages of main command 1 (logon, e-mail code,
// verification, update notice) that the lobby builds and reads, and the typed blocks that
// follow the logon answer.
//
// Every record is packed and little-endian, zeroed before it is filled. Passwords travel only
// as the 32-digit text digest of the password in a WCHAR[33]. Texts are NUL-terminated UTF-16
// by the sender's promise only: a reader copies them bounded by the packet's size and the
// field's capacity (CopyFieldText, FieldText.h).
//
// A reader checks an answer against its size rule before it reads a field: records marked
// "exactly" must have exactly their size, the others at least the size given. The operation
// result (code and text) is CMD_GP_OperateResult of InsureRecords.h.
#pragma once
#include <windows.h>
#include <stddef.h>
#include "InsureRecords.h"

#define VERSION_PLAZA_LOGON          0x060A0003   // the lobby version in every logon head

// Capacities in characters, terminator included.
#define LEN_LOGON_DIGEST             33     // digest text of a password
#define LEN_LOGON_MACHINE            33
#define LEN_LOGON_ACCOUNTS           32
#define LEN_LOGON_NICKNAME           32
#define LEN_PASS_PORT_ID             19     // identity number
#define LEN_LOGON_EMAIL              65
#define LEN_EMAIL_CODE               7

#define GP_MAIN_LOGON                1

// Requests, client to server (exact sizes).
#define GP_SUB_LOGON_GAMEID          1      // CMD_GP_LogonGameID
#define GP_SUB_LOGON_ACCOUNTS        2      // CMD_GP_LogonAccounts
#define GP_SUB_REGISTER_ACCOUNTS     3      // the registration request (registration dialog)
#define GP_SUB_CHECK_ACCOUNTS        4      // the account-name check (registration dialog)
#define GP_SUB_REQUEST_EMAIL_CODE    10     // CMD_GP_RequestEmailCode
#define GP_SUB_LOGON_EMAIL           11     // CMD_GP_LogonEmail
#define GP_SUB_REQUEST_SMS_CODE      12     // the SMS code request (registration dialog)

// Answers, server to client.
#define GP_SUB_LOGON_SUCCESS         100    // CMD_GP_LogonSuccess, at least, typed blocks follow
#define GP_SUB_LOGON_FAILURE         101    // CMD_GP_OperateResult, at least its code
#define GP_SUB_LOGON_FINISH          102    // CMD_GP_LogonFinish, exactly
#define GP_SUB_MATRIX_CARD           103    // CMD_GP_MatrixCard, exactly
#define GP_SUB_CHECK_PASSED          104    // a text, any size
#define GP_SUB_CHECK_FAILURE         105    // CMD_GP_OperateResult, at least its code
#define GP_SUB_PASS_PORT_ID          106    // any size, nothing read
#define GP_SUB_EMAIL_CODE_RESULT     110    // CMD_GP_OperateResult, at least its code
#define GP_SUB_UPDATE_NOTIFY         200    // CMD_GP_UpdateNotify, exactly

// Logon flags of the first request of a logon.
#define LOGON_FLAG_FIRST             0x01
#define LOGON_FLAG_UPDATE_ADVICE     0x02

// The failure code that sends the player to the e-mail logon.
#define LOGON_FAILURE_USE_EMAIL      120

// Types of the typed blocks after the logon answer.
#define DTP_LOGON_BLOCK2             2      // exactly 17 bytes
#define DTP_LOGON_UNDER_WRITE        3      // 0 to 64 bytes of text
#define DTP_LOGON_PASS_TOKEN         10     // 1 to 66 bytes of text
#define DTP_LOGON_BIND_EMAIL         11     // exactly 1 byte; 0 asks for the bind prompt

#pragma pack(push, 1)

struct tagLogonHead
{
	DWORD dwPlazaVersion;
	WCHAR szMachineID[LEN_LOGON_MACHINE];
};
static_assert(sizeof(tagLogonHead) == 70, "tagLogonHead is 70 bytes");

struct CMD_GP_LogonAccounts
{
	tagLogonHead LogonHead;
	WCHAR szPassword[LEN_LOGON_DIGEST];
	WCHAR szAccounts[LEN_LOGON_ACCOUNTS];
	BYTE cbLogonFlags;
	BYTE cbPassPortFlag;                    // 1 when the identity number follows
	WCHAR szPassPortID[LEN_PASS_PORT_ID];
};
static_assert(offsetof(CMD_GP_LogonAccounts, szPassword) == 70, "password at 70");
static_assert(offsetof(CMD_GP_LogonAccounts, szAccounts) == 136, "accounts at 136");
static_assert(offsetof(CMD_GP_LogonAccounts, cbLogonFlags) == 200, "flags at 200");
static_assert(offsetof(CMD_GP_LogonAccounts, szPassPortID) == 202, "identity at 202");
static_assert(sizeof(CMD_GP_LogonAccounts) == 240, "CMD_GP_LogonAccounts is 240 bytes");

struct CMD_GP_LogonGameID
{
	tagLogonHead LogonHead;
	DWORD dwGameID;
	WCHAR szPassword[LEN_LOGON_DIGEST];
	BYTE cbLogonFlags;
	BYTE cbPassPortFlag;
	WCHAR szPassPortID[LEN_PASS_PORT_ID];
};
static_assert(offsetof(CMD_GP_LogonGameID, szPassword) == 74, "password at 74");
static_assert(offsetof(CMD_GP_LogonGameID, cbLogonFlags) == 140, "flags at 140");
static_assert(offsetof(CMD_GP_LogonGameID, szPassPortID) == 142, "identity at 142");
static_assert(sizeof(CMD_GP_LogonGameID) == 180, "CMD_GP_LogonGameID is 180 bytes");

struct CMD_GP_LogonEmail
{
	tagLogonHead LogonHead;
	WCHAR szEmail[LEN_LOGON_EMAIL];
	WCHAR szCode[LEN_EMAIL_CODE];
	BYTE cbReserved;                        // always 0
};
static_assert(offsetof(CMD_GP_LogonEmail, szCode) == 200, "code at 200");
static_assert(sizeof(CMD_GP_LogonEmail) == 215, "CMD_GP_LogonEmail is 215 bytes");

struct CMD_GP_RequestEmailCode
{
	tagLogonHead LogonHead;
	WCHAR szEmail[LEN_LOGON_EMAIL];
};
static_assert(sizeof(CMD_GP_RequestEmailCode) == 200, "CMD_GP_RequestEmailCode is 200 bytes");

// At least this size; the typed blocks follow.
struct CMD_GP_LogonSuccess
{
	WORD wFaceID;
	DWORD dwUserID;
	DWORD dwGameID;
	DWORD dwUnused;
	DWORD dwCustomFaceID;
	DWORD dwUserValue3;
	DWORD dwUserValue1;
	DWORD dwUserValue2;
	SCORE lScore;
	SCORE lInsureScore;
	BYTE cbGender;
	BYTE cbMoorMachine;
	WCHAR szAccounts[LEN_LOGON_ACCOUNTS];
	WCHAR szNickName[LEN_LOGON_NICKNAME];
	BYTE cbUnread[64];
	BYTE cbShowLoadWords;
};
static_assert(offsetof(CMD_GP_LogonSuccess, lScore) == 30, "score at 30");
static_assert(offsetof(CMD_GP_LogonSuccess, cbGender) == 46, "gender at 46");
static_assert(offsetof(CMD_GP_LogonSuccess, szAccounts) == 48, "accounts at 48");
static_assert(offsetof(CMD_GP_LogonSuccess, szNickName) == 112, "nick name at 112");
static_assert(offsetof(CMD_GP_LogonSuccess, cbShowLoadWords) == 240, "load words at 240");
static_assert(sizeof(CMD_GP_LogonSuccess) == 241, "CMD_GP_LogonSuccess is 241 bytes");

// Exactly this size.
struct CMD_GP_LogonFinish
{
	WORD wCloseDelay;                       // seconds
	WORD wFinishValue;
};
static_assert(sizeof(CMD_GP_LogonFinish) == 4, "CMD_GP_LogonFinish is 4 bytes");

// Exactly this size.
struct CMD_GP_MatrixCard
{
	DWORD dwCardSeed;
};
static_assert(sizeof(CMD_GP_MatrixCard) == 4, "CMD_GP_MatrixCard is 4 bytes");

// Exactly this size.
struct CMD_GP_UpdateNotify
{
	BYTE cbMustUpdate;
	BYTE cbAdviseUpdate;
	BYTE cbUnread[4];
};
static_assert(sizeof(CMD_GP_UpdateNotify) == 6, "CMD_GP_UpdateNotify is 6 bytes");

// The head of a typed block.
struct tagDescribeHead
{
	WORD wDataSize;
	WORD wDataDescribe;
};
static_assert(sizeof(tagDescribeHead) == 4, "tagDescribeHead is 4 bytes");

#pragma pack(pop)

// The largest request of this family.
#define LOGON_REQUEST_MAX            sizeof(CMD_GP_LogonAccounts)
