// CGlobalUserInfo: what the lobby knows about the signed-in player. The main record is filled
// from the lobby server's logon answer and kept current by the account pages and the bank; the
// detail record is filled on demand by the detailed data page. Plain data: the library never
// fills a field itself. One instance per process (the lobby's application object holds it),
// reached through GetInstance.
#pragma once
#include "AlmanacDefs.h"
#include <UserRecords.h>

#define LEN_ACCOUNTS         32
#define LEN_LOGON_PASS       33      // MD5 text form or pass token and terminator

struct tagGlobalUserData
{
	DWORD dwUserID;                  // 0 when nobody is signed in
	DWORD dwGameID;                  // the number players see as the ID
	DWORD dwUserValue1;              // kept from the logon answer
	DWORD dwUserValue2;              // kept from the logon answer
	WCHAR szAccounts[LEN_ACCOUNTS];
	WCHAR szNickName[LEN_NICKNAME];
	// The proof of the sign-in that later requests send: the MD5 text form of the typed
	// password, the pass token of the logon answer, or empty after a logon by e-mail code.
	// It stands for the password: never logged or shown.
	WCHAR szLogonPass[LEN_LOGON_PASS];
	SCORE lScore;
	SCORE lInsureScore;              // coins in the bank
	DWORD dwUserValue3;              // kept from the logon answer
	BYTE cbGender;                   // 1 male, 0 female
	BYTE cbMoorMachine;              // 1 when the account is bound to this machine
	WCHAR szUnderWrite[LEN_UNDER_WRITE];
	BYTE cbBlock2Byte;               // the logon answer's block of type 2, kept unchanged
	BYTE cbBlock2Data[16];
	WORD wFaceID;
	DWORD dwCustomFaceID;            // version of an uploaded face, 0 none
	tagCustomFaceInfo CustomFaceInfo;
};

// Filled from the typed blocks of the lobby server's detail answer (the block type of each
// field in its comment).
struct tagIndividualUserData
{
	DWORD dwUserID;                  // 0 until the detail answer arrived in this sign-in
	WCHAR szText2[256];              // type 2, kept
	WCHAR szText8[16];               // type 8, kept
	WCHAR szSeatPhone[33];           // type 6
	WCHAR szMobilePhone[12];         // type 7
	WCHAR szQQ[16];                  // type 4
	WCHAR szEMail[33];               // type 5
	WCHAR szDwellingPlace[128];      // type 9, the address
	WCHAR szProvince[20];            // type 11, country or province
	WCHAR szCity[20];                // type 12
	WCHAR szArea[20];                // type 13
	WCHAR szPostalCode[10];          // type 10
	WCHAR szEducation[14];           // type 14, the degree's name
	WCHAR szMSN[33];                 // type 16
	WCHAR szHomePage[33];            // type 15
};

class ALMANAC_CLASS CGlobalUserInfo
{
public:
	// Zeroed records; the first instance constructed becomes the process's instance.
	CGlobalUserInfo();
	// A copy has both records and never becomes the process's instance.
	CGlobalUserInfo(const CGlobalUserInfo& other);
	CGlobalUserInfo& operator=(const CGlobalUserInfo& other);
	virtual ~CGlobalUserInfo();

	static CGlobalUserInfo* GetInstance() { return m_pGlobalUserInfo; }

	// The records, to read and write in place.
	tagGlobalUserData* GetGlobalUserData() { return &m_GlobalUserData; }
	tagIndividualUserData* GetIndividualUserData() { return &m_IndividualUserData; }
	// Zeroes both records (logout).
	VOID ResetUserInfoData();

protected:
	tagGlobalUserData m_GlobalUserData;
	tagIndividualUserData m_IndividualUserData;

	static CGlobalUserInfo* m_pGlobalUserInfo;
};
