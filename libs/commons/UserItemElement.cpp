// The user item element: input checks, password strength, experience levels and their icons,
// and the name card.
#include "UserItemElement.h"
#include "CommonsModule.h"
#include <PngImage.h>
#include <SkinMenu.h>
#include <SkinResourceManager.h>
#include <stdarg.h>
#include <stdio.h>

// Checks the texts a user types in, rates passwords, turns experience into a level with icons, and
// paints a name card. The checks share one pattern: true leaves the description buffer alone,
// false fills it with a message cut to its size. ConstructNameCard uses the experience chain, in
// which points become a level, the level a row of icon frames, and the frames a drawing. The
// static pointer holds the first instance constructed until that one is destroyed.
CUserItemElement* CUserItemElement::m_pUserItemElement = NULL;

namespace {

// Formats into a buffer of wMaxCount characters, always terminated; the text is cut when it
// does not fit. The format is always one of this file's own.
void FormatText(WCHAR szTarget[], WORD wMaxCount, LPCWSTR pszFormat, ...)
{
	// A count of 0 would make wMaxCount - 1 negative and turn it into a huge size for the
	// formatter.
	if (szTarget == NULL || wMaxCount == 0) return;
	va_list Arguments;
	va_start(Arguments, pszFormat);
	// With wMaxCount 10, nine characters may be written. A text of exactly nine returns 9 without
	// a terminator, a longer one returns a negative count; both are ended at index 9.
	int n = _vsnwprintf(szTarget, wMaxCount - 1, pszFormat, Arguments);
	va_end(Arguments);
	// msvcrt's _vsnwprintf leaves the buffer unterminated when the text is cut.
	szTarget[(n < 0 || n >= wMaxCount - 1) ? wMaxCount - 1 : n] = 0;
}

// The message is passed as an argument, not as the format, so a percent sign in it stays plain
// text.
void CopyMessage(WCHAR szTarget[], WORD wMaxCount, LPCWSTR pszMessage)
{
	FormatText(szTarget, wMaxCount, L"%s", pszMessage);
}

// NULL counts as empty, which lets the checks below take a NULL text.
size_t TextLength(LPCWSTR pszText)
{
	return pszText == NULL ? 0 : wcslen(pszText);
}

// The length with every character above 127 counted twice (the width of a name in the
// double-byte form the servers keep).
size_t WideLength(LPCWSTR pszText)
{
	// Two Chinese characters and one Latin letter give 2 + 2 + 1 = 5.
	size_t nLength = 0;
	for (size_t i = 0; pszText != NULL && pszText[i] != 0; i++) nLength += (pszText[i] > 127) ? 2 : 1;
	return nLength;
}

// Plain ranges keep the result independent of the locale; accented letters and full-width digits
// do not count.
bool IsLetter(WCHAR c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
bool IsDigit(WCHAR c) { return c >= L'0' && c <= L'9'; }
bool IsIdentityChar(WCHAR c) { return IsDigit(c) || c == L'x' || c == L'X'; }
// A digit of an identity number, 'x' or 'X' counting as 0.
int IdentityDigit(WCHAR c) { return IsDigit(c) ? c - L'0' : 0; }

// The caller must make sure that nFirst + nCount lies within the text. The characters "12" give 1,
// then 1 * 10 + 2 = 12.
int IdentityNumber(LPCWSTR pszText, int nFirst, int nCount)
{
	int nValue = 0;
	for (int i = 0; i < nCount; i++) nValue = nValue * 10 + IdentityDigit(pszText[nFirst + i]);
	return nValue;
}

// Passes when either count reaches the minimum. For a minimum of 6, three Chinese characters fail
// the first test with 3 and pass the second with 6.
bool NameLongEnough(LPCWSTR pszText, size_t nLess)
{
	if (TextLength(pszText) >= nLess) return true;
	return WideLength(pszText) >= nLess;
}

} // namespace

CUserItemElement::CUserItemElement() : m_pIUserOrderParser(NULL), m_pIFaceItemControl(NULL)
{
	if (m_pUserItemElement == NULL) m_pUserItemElement = this;
}

// A copy shares the two interface pointers. It takes the static pointer only when no instance
// holds it.
CUserItemElement::CUserItemElement(const CUserItemElement& other)
	: m_pIUserOrderParser(other.m_pIUserOrderParser), m_pIFaceItemControl(other.m_pIFaceItemControl)
{
	if (m_pUserItemElement == NULL) m_pUserItemElement = this;
}

CUserItemElement& CUserItemElement::operator=(const CUserItemElement& other)
{
	m_pIUserOrderParser = other.m_pIUserOrderParser;
	m_pIFaceItemControl = other.m_pIFaceItemControl;
	return *this;
}

// Another living instance does not move up: the pointer stays NULL until one is constructed again.
CUserItemElement::~CUserItemElement()
{
	if (m_pUserItemElement == this) m_pUserItemElement = NULL;
}

bool CUserItemElement::EfficacyAccounts(LPCWSTR pszAccounts, WCHAR szDescribe[], WORD wMaxCount)
{
	if (NameLongEnough(pszAccounts, LEN_LESS_ACCOUNTS)) return true;
	FormatText(szDescribe, wMaxCount, L"游戏帐号必须大于 %ld 位以上，请重新输入！", (long)LEN_LESS_ACCOUNTS);
	return false;
}

bool CUserItemElement::EfficacyNickName(LPCWSTR pszNickName, WCHAR szDescribe[], WORD wMaxCount)
{
	if (NameLongEnough(pszNickName, LEN_LESS_NICKNAME)) return true;
	FormatText(szDescribe, wMaxCount, L"游戏昵称必须大于 %ld 位以上，请重新输入！", (long)LEN_LESS_NICKNAME);
	return false;
}

// Unlike names, passwords are measured in plain characters, so a Chinese character counts once.
bool CUserItemElement::EfficacyPassword(LPCWSTR pszPassword, WCHAR szDescribe[], WORD wMaxCount)
{
	if (TextLength(pszPassword) >= LEN_LESS_PASSWORD) return true;
	FormatText(szDescribe, wMaxCount, L"密码必须大于 %ld 位以上，请重新输入！", (long)LEN_LESS_PASSWORD);
	return false;
}

// An empty address passes, as the field is optional. One pass checks the characters and counts the
// signs, and the structure is judged afterwards.
bool CUserItemElement::EfficacyEmail(LPCWSTR pszEmail, WCHAR szDescribe[], WORD wMaxCount)
{
	size_t nLength = TextLength(pszEmail);
	if (nLength == 0) return true;

	// Barring '@' as the first character also ensures that a character stands before the '@' when
	// its neighbours are tested below.
	bool bValid = IsLetter(pszEmail[0]) || IsDigit(pszEmail[0]) || pszEmail[0] == L'_';
	size_t nAtCount = 0, nLastAt = 0, nDotsAfterAt = 0;
	for (size_t i = 1; bValid && i < nLength; i++)
	{
		WCHAR c = pszEmail[i];
		if (c == L'@')
		{
			nAtCount++;
			nLastAt = i;
		}
		else if (c == L'.')
		{
			// Dots before the '@' are allowed and not counted; one to three must follow it.
			if (nAtCount > 0) nDotsAfterAt++;
		}
		else if (!IsLetter(c) && !IsDigit(c) && c != L'_' && c != L'-')
		{
			bValid = false;
		}
	}
	if (bValid)
	{
		WCHAR cLast = pszEmail[nLength - 1];
		// The order of these tests matters: only when the last character is no '@' and there is
		// exactly one are both neighbours of nLastAt inside the text.
		if (cLast == L'.' || cLast == L'@') bValid = false;
		else if (nAtCount != 1) bValid = false;
		else if (nDotsAfterAt < 1 || nDotsAfterAt > 3) bValid = false;
		else if (pszEmail[nLastAt - 1] == L'.' || pszEmail[nLastAt + 1] == L'.') bValid = false;
	}
	if (bValid) return true;
	CopyMessage(szDescribe, wMaxCount, L"您输入的E-Mail不正确，请重新输入正确的E-Mail！");
	return false;
}

// An empty number passes. A wrong length or character gives the message about the form, a bad date
// or check character the one about the value.
bool CUserItemElement::EfficacyPassPortID(LPCWSTR pszPassPortID, WCHAR szDescribe[], WORD wMaxCount)
{
	size_t nLength = TextLength(pszPassPortID);
	if (nLength == 0) return true;

	bool bForm = (nLength == 15 || nLength == 18);
	for (size_t i = 0; bForm && i < nLength; i++) bForm = IsIdentityChar(pszPassPortID[i]);
	if (!bForm)
	{
		CopyMessage(szDescribe, wMaxCount, L"身份证号码必须为 15 位或者 18 位数字，请重新输入！");
		return false;
	}

	// The long form has a four-digit year at index 6, so month and day start at 10 and 12. The
	// short form has two year digits there, which puts them at 8 and 10, and its year is not
	// checked.
	bool bLong = (nLength == 18);
	bool bValid = true;
	if (bLong)
	{
		int nYear = IdentityNumber(pszPassPortID, 6, 4);
		if (nYear < 1900 || nYear > 2100) bValid = false;
	}
	int nMonth = IdentityNumber(pszPassPortID, bLong ? 10 : 8, 2);
	int nDay = IdentityNumber(pszPassPortID, bLong ? 12 : 10, 2);
	if (nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31) bValid = false;

	if (bValid && bLong)
	{
		// The first 17 digits are weighted and summed, and the remainder by 11 picks the expected
		// last character. A sum of 189 leaves 2, which asks for 'X'. The 15-character form has no
		// check character.
		static const int Weights[17] = { 7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2 };
		static const WCHAR CheckChars[11] = { L'1', L'0', L'X', L'9', L'8', L'7', L'6', L'5', L'4', L'3', L'2' };
		int nSum = 0;
		for (int i = 0; i < 17; i++) nSum += IdentityDigit(pszPassPortID[i]) * Weights[i];
		WCHAR cLast = pszPassPortID[17];
		// The table holds only the capital letter, so a small one is raised before comparing.
		if (cLast == L'x') cLast = L'X';
		if (cLast != CheckChars[nSum % 11]) bValid = false;
	}
	if (bValid) return true;
	CopyMessage(szDescribe, wMaxCount, L"您输入的身份证号码不正确，请重新输入正确的身份证号码！");
	return false;
}

// Here an empty text fails, and the same goes for the mobile phone and QQ checks. The content is
// not looked at, so a single space passes.
bool CUserItemElement::EfficacyCompellation(LPCWSTR pszCompellation, WCHAR szDescribe[], WORD wMaxCount)
{
	if (TextLength(pszCompellation) > 0) return true;
	CopyMessage(szDescribe, wMaxCount, L"真实姓名为必填项，请重新输入！");
	return false;
}

bool CUserItemElement::EfficacyMobilePhone(LPCWSTR pszMobilePhone, WCHAR szDescribe[], WORD wMaxCount)
{
	if (TextLength(pszMobilePhone) > 0) return true;
	CopyMessage(szDescribe, wMaxCount, L"移动电话为必填项，请重新输入！");
	return false;
}

bool CUserItemElement::EfficacyQQ(LPCWSTR pszQQ, WCHAR szDescribe[], WORD wMaxCount)
{
	if (TextLength(pszQQ) > 0) return true;
	CopyMessage(szDescribe, wMaxCount, L"QQ号为必填项，请重新输入！");
	return false;
}

// Accepts every text, NULL included, and never touches the description buffer.
bool CUserItemElement::EfficacyUnderWrite(LPCWSTR pszUnderWrite, WCHAR szDescribe[], WORD wMaxCount)
{
	(void)pszUnderWrite;
	(void)szDescribe;
	(void)wMaxCount;
	return true;
}

// Counts how many of four classes occur: small letters, capitals, digits and all the rest. Small
// letters with digits make nClasses 2. A password below the minimum length gets level 0 whatever
// it contains.
BYTE CUserItemElement::GetPasswordLevel(LPCWSTR pszPassword)
{
	size_t nLength = TextLength(pszPassword);
	if (nLength < LEN_LESS_PASSWORD) return PASSWORD_LEVEL_0;
	bool bLower = false, bUpper = false, bDigit = false, bOther = false;
	for (size_t i = 0; i < nLength; i++)
	{
		WCHAR c = pszPassword[i];
		if (c >= L'a' && c <= L'z') bLower = true;
		else if (c >= L'A' && c <= L'Z') bUpper = true;
		else if (IsDigit(c)) bDigit = true;
		else bOther = true;
	}
	int nClasses = int(bLower) + int(bUpper) + int(bDigit) + int(bOther);
	// All four classes give 4, which is cut to the highest level.
	return BYTE(nClasses > PASSWORD_LEVEL_3 ? PASSWORD_LEVEL_3 : nClasses);
}

// The thresholds start 30, 120, 300: 29 points are level 1, 30 are already level 2, and 0 points
// are level 0. The product fits a DWORD up to level 949, which bounds how far MAX_EXPERIENCE_LEVEL
// may be raised.
WORD CUserItemElement::GetExperienceLevel(DWORD dwExperience)
{
	if (dwExperience == 0) return 0;
	for (DWORD dwLevel = 1; dwLevel < MAX_EXPERIENCE_LEVEL; dwLevel++)
	{
		// The experience a player needs to pass the level: the sum over k = 1..L of
		// 30 k (k + 1) / 2.
		DWORD dwThreshold = 5 * dwLevel * (dwLevel + 1) * (dwLevel + 2);
		if (dwExperience < dwThreshold) return WORD(dwLevel);
	}
	// Reached when the thresholds of all lower levels are passed; further points change nothing.
	return MAX_EXPERIENCE_LEVEL;
}

// Takes the largest value as often as it fits, then the next. Level 27 becomes 10, 10, 5, 1, 1 and
// so frames 2, 2, 1, 0, 0, with 5 returned, if the limits leave room for five.
WORD CUserItemElement::GetExperienceIndex(WORD wUserExperience, BYTE cbIndex[], WORD wMaxCount)
{
	if (cbIndex == NULL) return 0;
	static const WORD Values[3] = { 10, 5, 1 };
	static const BYTE Frames[3] = { 2, 1, 0 };
	WORD wLevel = wUserExperience;
	WORD wCount = 0;
	for (int i = 0; i < 3; i++)
	{
		// Both limits are tested before each store, so a small buffer loses the icons of least
		// value first.
		while (wLevel >= Values[i] && wCount < MAX_EXPERIENCE_ICONS && wCount < wMaxCount)
		{
			cbIndex[wCount++] = Frames[i];
			wLevel -= Values[i];
		}
	}
	return wCount;
}

VOID CUserItemElement::DrawExperience(CDC* pDC, INT nXPos, INT nYPos, DWORD dwExperience)
{
	if (pDC == NULL || dwExperience == 0) return;

	BYTE cbIndex[MAX_EXPERIENCE_ICONS];
	WORD wCount = GetExperienceIndex(GetExperienceLevel(dwExperience), cbIndex, MAX_EXPERIENCE_ICONS);
	if (wCount == 0) return;

	CPngImage ImageExperience;
	if (!ImageExperience.LoadImage(CommonsModule(), L"USER_EXPERIENCE")) return;
	// The picture holds three frames of equal width side by side, in the numbering that
	// GetExperienceIndex returns.
	INT nFrameWidth = ImageExperience.GetWidth() / 3;
	INT nFrameHeight = ImageExperience.GetHeight();
	for (WORD i = 0; i < wCount; i++)
	{
		// Icons stand 2 pixels apart. With frames 16 wide the third starts at nXPos + 36, and
		// frame 2 is taken from x = 32 of the picture.
		ImageExperience.DrawImage(pDC, nXPos + i * (nFrameWidth + 2), nYPos, nFrameWidth, nFrameHeight,
			cbIndex[i] * nFrameWidth, 0);
	}
}

// The image is emptied first and stays empty when there is no user or the bitmap cannot be made,
// so the caller can test it with IsNull.
VOID CUserItemElement::ConstructNameCard(IClientUserItem* pIClientUserItem, IGameLevelParser* pIGameLevelParser,
	CImage& ImageNameCard)
{
	if (!ImageNameCard.IsNull()) ImageNameCard.Destroy();
	if (pIClientUserItem == NULL) return;
	if (!ImageNameCard.Create(NAME_CARD_CX, NAME_CARD_CY, 32)) return;

	HDC hDC = ImageNameCard.GetDC();
	if (hDC == NULL)
	{
		ImageNameCard.Destroy();
		return;
	}
	CDC DC;
	// DC only borrows the handle, which belongs to the image; the Detach at the end keeps the CDC
	// destructor from deleting it.
	DC.Attach(hDC);

	CSkinResourceManager* pSkinResourceManager = CSkinResourceManager::GetInstance();
	// Without a skin font the stock font is used, which needs no deleting.
	HGDIOBJ hFont = (pSkinResourceManager != NULL && pSkinResourceManager->GetDefaultFont().GetSafeHandle() != NULL)
		? pSkinResourceManager->GetDefaultFont().GetSafeHandle() : GetStockObject(DEFAULT_GUI_FONT);
	HGDIOBJ hOldFont = SelectObject(hDC, hFont);
	SetBkMode(hDC, TRANSPARENT);
	SetTextColor(hDC, CSkinMenuKernel::m_SkinAttribute.m_crNormalText);
	DC.FillSolidRect(0, 0, NAME_CARD_CX, NAME_CARD_CY, CSkinMenuKernel::m_SkinAttribute.m_crNormalBack);

	// The order name: the master order's, else the member order's, else the plain player's.
	LPCWSTR pszOrderName = NULL;
	if (m_pIUserOrderParser != NULL)
	{
		pszOrderName = m_pIUserOrderParser->GetMasterDescribe(pIClientUserItem->GetMasterOrder());
		if (pszOrderName == NULL || pszOrderName[0] == 0)
			pszOrderName = m_pIUserOrderParser->GetMemberDescribe(pIClientUserItem->GetMemberOrder());
	}
	if (pszOrderName == NULL || pszOrderName[0] == 0) pszOrderName = L"普通玩家";

	LPCWSTR pszLevelName = NULL;
	LPCWSTR pszKindName = NULL;
	if (pIGameLevelParser != NULL)
	{
		pszLevelName = pIGameLevelParser->GetLevelDescribe(pIClientUserItem);
		pszKindName = pIGameLevelParser->GetKindName();
	}
	LPCWSTR pszNickName = pIClientUserItem->GetNickName();
	LPCWSTR pszUnderWrite = pIClientUserItem->GetUnderWrite();
	DWORD dwExperience = pIClientUserItem->GetUserExperience();

	// DT_NOPREFIX shows an '&' in a name as it is instead of underlining the next letter; lines
	// too wide for their row end in dots.
	const UINT uFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
	WCHAR szText[128];

	CRect rcNickName(60, 5, 345, 17);
	FormatText(szText, 128, L"昵称：%s [ %s ]", pszNickName != NULL ? pszNickName : L"", pszOrderName);
	DC.DrawText(szText, -1, &rcNickName, uFormat);

	CRect rcLevel(60, 25, 345, 37);
	FormatText(szText, 128, L"级别：%s [ %s ]", pszLevelName != NULL ? pszLevelName : L"",
		pszKindName != NULL ? pszKindName : L"");
	DC.DrawText(szText, -1, &rcLevel, uFormat);

	CRect rcExperience(60, 45, 345, 57);
	FormatText(szText, 128, L"经验：%d 级", int(GetExperienceLevel(dwExperience)));
	int nTextHeight = DC.DrawText(szText, -1, &rcExperience, uFormat);
	// The icon position follows the height DrawText returns: for 12 it is x = 60 + 72 + 15 = 147,
	// and y = 41.
	if (dwExperience != 0) DrawExperience(&DC, 60 + 6 * nTextHeight + 15, 45 - 4, dwExperience);

	CRect rcGameID(60, 65, 345, 77);
	// The ID is shown as a signed number, so values from 2147483648 upwards appear negative.
	FormatText(szText, 128, L"号码：%ld", (long)(LONG)pIClientUserItem->GetGameID());
	DC.DrawText(szText, -1, &rcGameID, uFormat);

	CRect rcUnderWrite(60, 85, 345, 97);
	FormatText(szText, 128, L"个性签名：%s", pszUnderWrite != NULL ? pszUnderWrite : L"");
	DC.DrawText(szText, -1, &rcUnderWrite, uFormat);

	// The old font goes back before the handle is given up, then DC lets go of it, and only then
	// does the image release it.
	SelectObject(hDC, hOldFont);
	DC.Detach();
	ImageNameCard.ReleaseDC();
}
