// CUserItemElement: the process-wide answers about users that every program of the suite
// shares: whether a typed registration field is acceptable (with the message to show when it
// is not), how strong a password is, the experience level of an experience value and its row
// of level icons, and a user's name card image. It keeps the order parser and the face
// control the program hands it at start-up (neither is owned).
//
// The text checks share one form: (text, message buffer, buffer size in characters) -> bool.
// On false the buffer receives the reason, cut to the buffer's size and always terminated; on
// true it is not touched. A NULL text counts as empty; a NULL buffer or a size of 0 receives
// nothing.
#pragma once
#include "CommonsDefs.h"
#include <atlimage.h>
#include <IClientUserItem.h>
#include <IUserOrderParser.h>
#include <IGameLevelParser.h>
#include <IFaceItemControl.h>

// The size of the message buffers callers give the checks.
#define LEN_EFFICACY_MESSAGE     128
// The shortest account name, nickname and password.
#define LEN_LESS_ACCOUNTS        6
#define LEN_LESS_NICKNAME        6
#define LEN_LESS_PASSWORD        6

// The highest experience level and the most level icons drawn.
#define MAX_EXPERIENCE_LEVEL     60
#define MAX_EXPERIENCE_ICONS     5

// Password strength (GetPasswordLevel).
#define PASSWORD_LEVEL_0         0    // too short
#define PASSWORD_LEVEL_1         1
#define PASSWORD_LEVEL_2         2
#define PASSWORD_LEVEL_3         3

// The name card's size.
#define NAME_CARD_CX             350
#define NAME_CARD_CY             100

class COMMONS_CLASS CUserItemElement
{
public:
	// The first instance constructed becomes the process's; copies take the two pointers.
	CUserItemElement();
	CUserItemElement(const CUserItemElement& other);
	CUserItemElement& operator=(const CUserItemElement& other);
	virtual ~CUserItemElement();

	static CUserItemElement* GetInstance() { return m_pUserItemElement; }

	VOID SetUserOrderParser(IUserOrderParser* pIUserOrderParser) { m_pIUserOrderParser = pIUserOrderParser; }
	VOID SetFaceItemControl(IFaceItemControl* pIFaceItemControl) { m_pIFaceItemControl = pIFaceItemControl; }

	// Text checks.
	// Accounts and nicknames: at least 6, characters above 127 counting twice.
	bool EfficacyAccounts(LPCWSTR pszAccounts, WCHAR szDescribe[], WORD wMaxCount);
	bool EfficacyNickName(LPCWSTR pszNickName, WCHAR szDescribe[], WORD wMaxCount);
	// At least 6 characters.
	bool EfficacyPassword(LPCWSTR pszPassword, WCHAR szDescribe[], WORD wMaxCount);
	// Empty, or one '@' with a name of letters, digits, '_', '-' and '.' before it and one to
	// three dots after it, no dot beside the '@' and none at the end.
	bool EfficacyEmail(LPCWSTR pszEmail, WCHAR szDescribe[], WORD wMaxCount);
	// Empty, or 15 or 18 digits ('x' or 'X' counting as 0) with a plausible birth date; 18
	// characters end in their check character.
	bool EfficacyPassPortID(LPCWSTR pszPassPortID, WCHAR szDescribe[], WORD wMaxCount);
	// Not empty.
	bool EfficacyCompellation(LPCWSTR pszCompellation, WCHAR szDescribe[], WORD wMaxCount);
	bool EfficacyMobilePhone(LPCWSTR pszMobilePhone, WCHAR szDescribe[], WORD wMaxCount);
	bool EfficacyQQ(LPCWSTR pszQQ, WCHAR szDescribe[], WORD wMaxCount);
	// Every signature is accepted.
	bool EfficacyUnderWrite(LPCWSTR pszUnderWrite, WCHAR szDescribe[], WORD wMaxCount);

	// 0 below 6 characters, else how many of lowercase letters, uppercase letters, digits and
	// other characters occur, at most 3.
	BYTE GetPasswordLevel(LPCWSTR pszPassword);

	// Level 0 for no experience; else the smallest L (1..59) with experience below
	// 5 L (L + 1) (L + 2), and 60 beyond.
	WORD GetExperienceLevel(DWORD dwExperience);
	// The icon frames of a level, greedily 10 (frame 2), 5 (frame 1) and 1 (frame 0), at most
	// five icons and at most wMaxCount of them; their number.
	WORD GetExperienceIndex(WORD wUserExperience, BYTE cbIndex[], WORD wMaxCount);
	// The level icons of the experience from (nXPos, nYPos) to the right, 2 pixels apart, from
	// the image "USER_EXPERIENCE" of Commons.dll; nothing for no experience.
	VOID DrawExperience(CDC* pDC, INT nXPos, INT nYPos, DWORD dwExperience);
	// The user's name card, 350 x 100 pixels at 32 bits per pixel, into the image (which loses
	// what it held); the image stays empty for a NULL user or when it cannot be made.
	VOID ConstructNameCard(IClientUserItem* pIClientUserItem, IGameLevelParser* pIGameLevelParser,
		CImage& ImageNameCard);

protected:
	IUserOrderParser* m_pIUserOrderParser;    // NULL until set; not owned
	IFaceItemControl* m_pIFaceItemControl;    // NULL until set; not owned

	static CUserItemElement* m_pUserItemElement;
};
