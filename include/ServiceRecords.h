// The account service records: the lobby server's messages of main command 3 that the account
// service centre sends (signature, machine binding, logon password, detailed data) and the
// detailed data answer with its typed blocks.
//
// Every record is packed and little-endian, zeroed before it is filled. Passwords travel only
// as the 32-digit text digest of the password in a WCHAR[33]; the proof of the sign-in is the
// logon pass of the signed-in user. Texts are NUL-terminated UTF-16. The answers to a change
// are GP_SUB_OPERATE_SUCCESS / GP_SUB_OPERATE_FAILURE with CMD_GP_OperateResult
// (InsureRecords.h), at least its code.
#pragma once
#include <windows.h>
#include <stddef.h>
#include "LogonRecords.h"

// Capacities in characters, terminator included.
#define LEN_SERVICE_PASS             33     // digest text, or the logon pass
#define LEN_SERVICE_UNDER_WRITE      32     // personal signature

// Requests, client to server.
#define GP_SUB_BIND_MACHINE          100    // CMD_GP_BindMachine, exactly
#define GP_SUB_MODIFY_LOGON_PASS     101    // CMD_GP_ModifyPass, exactly
#define GP_SUB_MODIFY_UNDERWRITE     103    // CMD_GP_ModifyUnderWrite, up to the signature's end
#define GP_SUB_QUERY_INDIVIDUAL      302    // CMD_GP_QueryIndividual, exactly
#define GP_SUB_MODIFY_INDIVIDUAL     303    // CMD_GP_ModifyIndividual head, then typed blocks

// Answers, server to client.
#define GP_SUB_INDIVIDUAL_DATA       301    // user id (DWORD), then typed blocks; at least 4

// Block types of the detailed data (tagDescribeHead.wDataDescribe); 0 ends a block list.
#define DTP_GP_UI_TEXT2              2      // kept, neither shown nor sent
#define DTP_GP_UI_QQ                 4
#define DTP_GP_UI_EMAIL              5
#define DTP_GP_UI_SEAT_PHONE         6      // fixed telephone
#define DTP_GP_UI_MOBILE_PHONE       7
#define DTP_GP_UI_TEXT8              8      // kept, neither shown nor sent
#define DTP_GP_UI_DWELLING_PLACE     9      // address
#define DTP_GP_UI_POSTAL_CODE        10
#define DTP_GP_UI_PROVINCE           11     // country or province, by name
#define DTP_GP_UI_CITY               12     // by name
#define DTP_GP_UI_AREA               13     // by name
#define DTP_GP_UI_EDUCATION          14     // the degree's name
#define DTP_GP_UI_HOME_PAGE          15
#define DTP_GP_UI_MSN                16

// The largest packet body and the room for blocks behind the change request's head.
#define SERVICE_PACKET_MAX           16384
#define SERVICE_BLOCK_AREA_MAX       16313

#pragma pack(push, 1)

// Sent up to the signature's terminator: 72 + 2 x (characters of the signature) bytes.
struct CMD_GP_ModifyUnderWrite
{
	DWORD dwUserID;
	WCHAR szPassword[LEN_SERVICE_PASS];         // logon pass
	WCHAR szUnderWrite[LEN_SERVICE_UNDER_WRITE];
};
static_assert(offsetof(CMD_GP_ModifyUnderWrite, szPassword) == 4, "logon pass at 4");
static_assert(offsetof(CMD_GP_ModifyUnderWrite, szUnderWrite) == 70, "signature at 70");
static_assert(sizeof(CMD_GP_ModifyUnderWrite) == 134, "CMD_GP_ModifyUnderWrite is 134 bytes at most");

struct CMD_GP_BindMachine
{
	BYTE cbBind;                                // 1 bind, 0 unbind
	DWORD dwUserID;
	WCHAR szPassword[LEN_SERVICE_PASS];         // digest of the password typed in the prompt
	WCHAR szMachineID[LEN_MACHINE_ID];
};
static_assert(offsetof(CMD_GP_BindMachine, dwUserID) == 1, "user id at 1");
static_assert(offsetof(CMD_GP_BindMachine, szPassword) == 5, "digest at 5");
static_assert(offsetof(CMD_GP_BindMachine, szMachineID) == 71, "machine id at 71");
static_assert(sizeof(CMD_GP_BindMachine) == 137, "CMD_GP_BindMachine is 137 bytes");

struct CMD_GP_ModifyPass
{
	DWORD dwUserID;
	WCHAR szDesPassword[LEN_SERVICE_PASS];      // digest of the new password
	WCHAR szScrPassword[LEN_SERVICE_PASS];      // digest of the old password
};
static_assert(offsetof(CMD_GP_ModifyPass, szDesPassword) == 4, "new digest at 4");
static_assert(offsetof(CMD_GP_ModifyPass, szScrPassword) == 70, "old digest at 70");
static_assert(sizeof(CMD_GP_ModifyPass) == 136, "CMD_GP_ModifyPass is 136 bytes");

struct CMD_GP_QueryIndividual
{
	DWORD dwUserID;
	WCHAR szPassword[LEN_SERVICE_PASS];         // logon pass
};
static_assert(offsetof(CMD_GP_QueryIndividual, szPassword) == 4, "logon pass at 4");
static_assert(sizeof(CMD_GP_QueryIndividual) == 70, "CMD_GP_QueryIndividual is 70 bytes");

// The head of a change of the detailed data; the blocks follow it.
struct CMD_GP_ModifyIndividual
{
	BYTE cbReserved;                            // 0
	DWORD dwUserID;
	WCHAR szPassword[LEN_SERVICE_PASS];         // logon pass
};
static_assert(offsetof(CMD_GP_ModifyIndividual, dwUserID) == 1, "user id at 1");
static_assert(offsetof(CMD_GP_ModifyIndividual, szPassword) == 5, "logon pass at 5");
static_assert(sizeof(CMD_GP_ModifyIndividual) == 71, "CMD_GP_ModifyIndividual head is 71 bytes");
static_assert(sizeof(CMD_GP_ModifyIndividual) + SERVICE_BLOCK_AREA_MAX == SERVICE_PACKET_MAX,
	"head and block area fill one packet");

// The head of the detailed data answer; the blocks follow it.
struct CMD_GP_UserIndividual
{
	DWORD dwUserID;
};
static_assert(sizeof(CMD_GP_UserIndividual) == 4, "CMD_GP_UserIndividual head is 4 bytes");

#pragma pack(pop)
