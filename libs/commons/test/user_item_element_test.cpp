// The user item element: its checks and levels by their answers, the level icons and the name
// card by their pixels, and both shown in a window on the display, whose screenshot is kept
// beside the test programs and compared with what was drawn.
#include "commons_ui_test.h"
#include <Commons.h>
#include <RosterInterface.h>
#include <Veneer.h>
#include <PngImage.h>
#include <dib_target.h>
#include <screenshot.h>
#include <MessagePump.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The program's skin managers, the neutral skin applied (the menu colours and the font exist).
using commons_test::Resources;

// Tests CUserItemElement first by its answers and then by its pixels. The checks and levels run
// from tables of inputs and expected results. For the drawing, IconFrames renders each level
// picture alone as a reference, CardUser and Parsers supply the data, MakeCard turns them into a
// card image, and the region helpers compare pixels. The last test paints a card and icons in a
// real window and compares a screenshot with them. The skin's colours and font have to exist
// before a card is drawn or measured, so MakeCard calls Resources() first.
std::wstring Message(const wchar_t* pszText) { return pszText; }

// Turns a tested text into bytes for failure messages. NULL becomes "(null)"; a text that doesn't
// fit 512 bytes with its ending zero makes the conversion return 0 and gives "?".
std::string Utf8(const wchar_t* pszText)
{
	if (pszText == NULL) return "(null)";
	char szText[512];
	int n = WideCharToMultiByte(CP_UTF8, 0, pszText, -1, szText, sizeof(szText), NULL, NULL);
	return n > 0 ? szText : "?";
}

// ---------------------------------------------------------------------------------------------
// Checks.

enum Check { Accounts, NickName, Password, Email, PassPort, Compellation, Mobile, QQ, UnderWrite };

// Lets one table drive all nine checks, which share the same parameters: the text, the message
// buffer and its size in characters. A value outside the enumeration counts as refused.
bool RunCheck(CUserItemElement& e, Check check, LPCWSTR pszText, WCHAR* pszMessage, WORD wSize)
{
	switch (check)
	{
	case Accounts: return e.EfficacyAccounts(pszText, pszMessage, wSize);
	case NickName: return e.EfficacyNickName(pszText, pszMessage, wSize);
	case Password: return e.EfficacyPassword(pszText, pszMessage, wSize);
	case Email: return e.EfficacyEmail(pszText, pszMessage, wSize);
	case PassPort: return e.EfficacyPassPortID(pszText, pszMessage, wSize);
	case Compellation: return e.EfficacyCompellation(pszText, pszMessage, wSize);
	case Mobile: return e.EfficacyMobilePhone(pszText, pszMessage, wSize);
	case QQ: return e.EfficacyQQ(pszText, pszMessage, wSize);
	case UnderWrite: return e.EfficacyUnderWrite(pszText, pszMessage, wSize);
	}
	return false;
}

// The messages are compared whole, so a change of wording in the element has to be made here too.
const wchar_t kAccountsShort[] = L"游戏帐号必须大于 6 位以上，请重新输入！";
const wchar_t kNickShort[] = L"游戏昵称必须大于 6 位以上，请重新输入！";
const wchar_t kPasswordShort[] = L"密码必须大于 6 位以上，请重新输入！";
const wchar_t kEmailBad[] = L"您输入的E-Mail不正确，请重新输入正确的E-Mail！";
const wchar_t kPassPortForm[] = L"身份证号码必须为 15 位或者 18 位数字，请重新输入！";
const wchar_t kPassPortBad[] = L"您输入的身份证号码不正确，请重新输入正确的身份证号码！";

struct CheckCase
{
	Check check;
	const wchar_t* text;     // NULL: no text at all
	const wchar_t* message;  // NULL: accepted
};

// Names add up widths: "ab张三" counts 2 + 4 = 6 and passes, "张a" counts 2 + 1 = 3 and is refused.
// Passwords count characters instead, so five wide ones are too few. In an e-mail address three
// dots after the @ pass and four do not, and an empty address is accepted because the field is
// optional.
TEST(UserItemElementChecks, AcceptOrRefuseWithTheirMessages)
{
	// The last character of an 18-digit identity number comes from a weighted sum of the first 17.
	// For 11010519491231002 the sum is 167, and 167 mod 11 = 2 stands for X, so a final 1 is
	// refused. The numbers with the years 1899 and 2101 and the one with month 13 have a matching
	// check character, so only their dates can refuse them. February 29 of 2000 is a real day and
	// passes. The 15-digit form has a two-digit year and no check character; its cases try month
	// 13, day 00 and day 32.
	const CheckCase cases[] = {
		// Names: 6 characters, or fewer with characters above 127 counting twice.
		{ Accounts, L"张三丰", NULL },
		{ Accounts, L"ab张三", NULL },
		{ Accounts, L"abcdef", NULL },
		{ Accounts, L"abcde", kAccountsShort },
		{ Accounts, L"张a", kAccountsShort },
		{ Accounts, L"", kAccountsShort },
		{ Accounts, NULL, kAccountsShort },
		{ NickName, L"王小二", NULL },
		{ NickName, L"nick5", kNickShort },
		// Passwords: 6 characters, however wide.
		{ Password, L"123456", NULL },
		{ Password, L"密码密码密", kPasswordShort },
		{ Password, L"", kPasswordShort },
		// E-mail addresses.
		{ Email, L"", NULL },
		{ Email, NULL, NULL },
		{ Email, L"a-b_c@mail.example.com", NULL },
		{ Email, L"_x@a.b.c.d", NULL },
		{ Email, L"9@b.c", NULL },
		{ Email, L"a@b@c.com", kEmailBad },
		{ Email, L"ab@c.com.", kEmailBad },
		{ Email, L"ab@c.com@", kEmailBad },
		{ Email, L"ab@a.b.c.d.e", kEmailBad },
		{ Email, L"ab.@c.com", kEmailBad },
		{ Email, L"ab@.c.com", kEmailBad },
		{ Email, L"abc@com", kEmailBad },
		{ Email, L"abc.com", kEmailBad },
		{ Email, L"-ab@c.com", kEmailBad },
		{ Email, L".ab@c.com", kEmailBad },
		{ Email, L"a+b@c.com", kEmailBad },
		{ Email, L"a b@c.com", kEmailBad },
		// Identity numbers: form, then date and check character.
		{ PassPort, L"", NULL },
		{ PassPort, L"11010519491231002X", NULL },
		{ PassPort, L"11010519491231002x", NULL },
		{ PassPort, L"440301200002291237", NULL },
		{ PassPort, L"110105491231002", NULL },
		{ PassPort, L"110105194912310021", kPassPortBad },
		{ PassPort, L"440301189901011230", kPassPortBad },
		{ PassPort, L"110105210101011234", kPassPortBad },
		{ PassPort, L"110105194913310021", kPassPortBad },
		{ PassPort, L"110105491331002", kPassPortBad },
		{ PassPort, L"110105491200002", kPassPortBad },
		{ PassPort, L"110105491232002", kPassPortBad },
		{ PassPort, L"11010519491231002", kPassPortForm },
		{ PassPort, L"1101051949123100201", kPassPortForm },
		{ PassPort, L"1101051949123100A2", kPassPortForm },
		{ PassPort, L"11010549123100 ", kPassPortForm },
		// Required fields, and the signature that is always accepted.
		{ Compellation, L"李", NULL },
		{ Compellation, L"", L"真实姓名为必填项，请重新输入！" },
		{ Mobile, L"1", NULL },
		{ Mobile, L"", L"移动电话为必填项，请重新输入！" },
		{ QQ, L"10001", NULL },
		{ QQ, NULL, L"QQ号为必填项，请重新输入！" },
		{ UnderWrite, L"", NULL },
		{ UnderWrite, NULL, NULL },
		{ UnderWrite, L"任何签名", NULL },
	};
	CUserItemElement Element;
	for (const CheckCase& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "check " << int(c.check) << " of \""
			<< Utf8(c.text) << "\"");
		WCHAR szMessage[LEN_EFFICACY_MESSAGE];
		// No message contains '#', so a mark that survives shows a place that was not written.
		for (WCHAR& ch : szMessage) ch = L'#';
		bool bAccepted = RunCheck(Element, c.check, c.text, szMessage, LEN_EFFICACY_MESSAGE);
		// The answer and the message go together: a case without a message must be accepted.
		EXPECT_EQ(c.message == NULL, bAccepted);
		if (c.message == NULL)
		{
			for (WCHAR ch : szMessage) ASSERT_EQ(L'#', ch) << "an accepted text leaves the buffer alone";
		}
		else
		{
			EXPECT_EQ(Message(c.message), std::wstring(szMessage));
		}
	}
}

TEST(UserItemElementChecks, MessagesAreCutToTheBufferAndAlwaysEnded)
{
	CUserItemElement Element;
	WCHAR szMessage[8];
	// The size includes the ending zero: 1 leaves an empty text, 5 leaves four characters and 8
	// leaves seven. Both messages are longer than that, so each size really cuts them.
	for (WORD wSize : { WORD(1), WORD(5), WORD(8) })
	{
		for (WCHAR& ch : szMessage) ch = L'#';
		EXPECT_FALSE(Element.EfficacyEmail(L"bad", szMessage, wSize));
		EXPECT_EQ(std::wstring(kEmailBad).substr(0, wSize - 1), std::wstring(szMessage));
		// With size 5, places 5 to 7 must still hold the mark.
		for (size_t i = wSize; i < 8; i++) EXPECT_EQ(L'#', szMessage[i]) << "nothing past the size";
		for (WCHAR& ch : szMessage) ch = L'#';
		EXPECT_FALSE(Element.EfficacyAccounts(L"abc", szMessage, wSize));
		EXPECT_EQ(std::wstring(kAccountsShort).substr(0, wSize - 1), std::wstring(szMessage));
	}
	// No buffer, or none of it: the answer alone.
	EXPECT_FALSE(Element.EfficacyPassword(L"12", NULL, 0));
	szMessage[0] = L'#';
	// With size 0 there is no room even for the ending zero, so a valid pointer must not be
	// written through either.
	EXPECT_FALSE(Element.EfficacyPassword(L"12", szMessage, 0));
	EXPECT_EQ(L'#', szMessage[0]);
}

TEST(UserItemElementChecks, PasswordLevelCountsCharacterClasses)
{
	// Under six characters the level is 0 whatever the mix: "aB3!x" has four classes but five
	// characters. From six on, the level is the number of classes among small letters, capitals,
	// digits and others, held at 3, so "aB3!xyz" gives 3 and not 4. Wide characters alone make one
	// class.
	struct Case { const wchar_t* text; BYTE level; } cases[] = {
		{ L"", 0 }, { L"aB3!x", 0 }, { L"密码密码密", 0 },
		{ L"abcdef", 1 }, { L"ABCDEF", 1 }, { L"123456", 1 }, { L"!@#$%^", 1 }, { L"密码密码密码", 1 },
		{ L"abc123", 2 }, { L"ABCdef", 2 },
		{ L"aB3xyz", 3 }, { L"aB3!xyz", 3 }, { L"a1!密码码", 3 },
	};
	CUserItemElement Element;
	for (const Case& c : cases)
		EXPECT_EQ(c.level, Element.GetPasswordLevel(c.text)) << Utf8(c.text);
	// NULL is treated like an empty text.
	EXPECT_EQ(0, Element.GetPasswordLevel(NULL));
}

TEST(UserItemElementLevels, ExperienceLevelsAndTheirIcons)
{
	CUserItemElement Element;
	// The pairs stand on both sides of a step: 29 is still level 1 and 30 is level 2; 1079699 is
	// level 59 and 1079700 is level 60. Level 60 is the top, which the greatest DWORD must not
	// pass or wrap around.
	struct Level { DWORD experience; WORD level; } levels[] = {
		{ 0, 0 }, { 1, 1 }, { 29, 1 }, { 30, 2 }, { 119, 2 }, { 120, 3 }, { 299, 3 }, { 300, 4 },
		{ 100000, 27 }, { 1079699, 59 }, { 1079700, 60 }, { 0xFFFFFFFF, 60 },
	};
	for (const Level& l : levels) EXPECT_EQ(l.level, Element.GetExperienceLevel(l.experience)) << l.experience;

	// A level is split into tens, fives and ones, greatest first, with frames 2, 1 and 0: 27 = 10
	// + 10 + 5 + 1 + 1 gives 2, 2, 1, 0, 0. What doesn't fit is dropped from the end, so a maximum
	// of 2 keeps the two tens. Level 60 would need six tens, but five frames are the limit even
	// when the caller allows nine.
	struct Icons { WORD level; WORD max; std::vector<BYTE> frames; } icons[] = {
		{ 0, 5, {} }, { 1, 5, { 0 } }, { 4, 5, { 0, 0, 0, 0 } }, { 5, 5, { 1 } },
		{ 9, 5, { 1, 0, 0, 0, 0 } }, { 14, 5, { 2, 0, 0, 0, 0 } }, { 27, 5, { 2, 2, 1, 0, 0 } },
		{ 60, 5, { 2, 2, 2, 2, 2 } }, { 27, 2, { 2, 2 } }, { 27, 0, {} }, { 60, 9, { 2, 2, 2, 2, 2 } },
	};
	for (const Icons& c : icons)
	{
		BYTE frames[10];
		// The buffer is larger than the greatest maximum, 9, and 0xEE is no frame number, so a
		// write past the returned count shows up below.
		memset(frames, 0xEE, sizeof(frames));
		WORD wCount = Element.GetExperienceIndex(c.level, frames, c.max);
		EXPECT_EQ(c.frames, std::vector<BYTE>(frames, frames + wCount)) << "level " << c.level << " max " << c.max;
		for (int i = wCount; i < 10; i++) EXPECT_EQ(0xEE, frames[i]);
	}
}

TEST(UserItemElementInstance, FirstConstructedIsTheProcesssUntilDestroyed)
{
	// Holds only while no other element lives in the process, which is why the tests here keep
	// theirs as local objects.
	EXPECT_EQ(nullptr, CUserItemElement::GetInstance());
	{
		CUserItemElement First;
		// Copying, constructing a second element and assigning must all leave the registered
		// pointer on First. The locals are destroyed in reverse order, so First goes last.
		CUserItemElement Copy(First);
		CUserItemElement Second;
		Second = First;
		EXPECT_EQ(&First, CUserItemElement::GetInstance());
	}
	EXPECT_EQ(nullptr, CUserItemElement::GetInstance());
}

// ---------------------------------------------------------------------------------------------
// Drawing.

HINSTANCE CommonsModule() { return GetModuleHandleW(L"Commons.dll"); }

// One icon frame of the level image drawn alone at (0, 0) over the background.
class IconFrames
{
public:
	// Takes the background because the pictures let it show through where they are transparent. A
	// comparison holds only against a target drawn over the same colour.
	IconFrames(COLORREF background)
	{
		CPngImage image;
		m_bLoaded = image.LoadImage(CommonsModule(), L"USER_EXPERIENCE");
		// The image holds three frames side by side, so one is a third of its width.
		m_cx = m_bLoaded ? image.GetWidth() / 3 : 0;
		m_cy = m_bLoaded ? image.GetHeight() : 0;
		for (int f = 0; f < 3; f++)
		{
			// Without the image the sizes stay at 1, so the three targets exist all the same and
			// the test reports the failure through m_bLoaded.
			m_frames.emplace_back(new DibTarget(m_cx > 0 ? m_cx : 1, m_cy > 0 ? m_cy : 1, background));
			CDC* pDC = CDC::FromHandle(m_frames.back()->dc());
			// The last two arguments pick the frame in the source: with 16-pixel frames, frame 2
			// starts at column 32.
			if (m_bLoaded) image.DrawImage(pDC, 0, 0, m_cx, m_cy, f * m_cx, 0);
		}
	}
	bool m_bLoaded;
	int m_cx, m_cy;
	std::vector<std::unique_ptr<DibTarget>> m_frames;
};

// Whether the target shows the frame with its top left at (x, y).
::testing::AssertionResult ShowsFrame(const DibTarget& target, int x, int y, const IconFrames& icons, int frame)
{
	// Stops at the first different pixel and names its place within the frame, which tells a
	// shifted picture from a wrong one.
	for (int j = 0; j < icons.m_cy; j++)
		for (int i = 0; i < icons.m_cx; i++)
			if (target.At(x + i, y + j) != icons.m_frames[frame]->At(i, j))
				return ::testing::AssertionFailure() << "frame " << frame << " at (" << x << ", " << y
					<< ") differs at (" << i << ", " << j << ")";
	return ::testing::AssertionSuccess();
}

// Differs from the sampled colours of the three pictures, so a drawn icon can't pass for
// background.
const COLORREF kBack = RGB(10, 200, 10);

TEST(UserItemElementDrawing, LevelIconsLeftToRightTwoPixelsApart)
{
	IconFrames icons(kBack);
	ASSERT_TRUE(icons.m_bLoaded) << "the image USER_EXPERIENCE of Commons.dll";
	ASSERT_EQ(16, icons.m_cx);
	// The three pictures: a star (1), a moon (5) and a sun (10).
	EXPECT_EQ(RGB(250, 200, 40), icons.m_frames[0]->At(8, 8));
	EXPECT_EQ(RGB(120, 170, 240), icons.m_frames[1]->At(4, 8));
	EXPECT_EQ(RGB(235, 80, 40), icons.m_frames[2]->At(8, 8));

	CUserItemElement Element;
	const int kX = 7, kY = 5;
	// The frames follow from the level: 299 is level 3, three stars; 100000 is level 27, two suns,
	// a moon and two stars.
	struct Case { DWORD experience; std::vector<int> frames; } cases[] = {
		{ 0, {} }, { 1, { 0 } }, { 299, { 0, 0, 0 } }, { 100000, { 2, 2, 1, 0, 0 } }, { 1079700, { 2, 2, 2, 2, 2 } },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << "experience " << c.experience);
		DibTarget target(120, 30, kBack);
		Element.DrawExperience(CDC::FromHandle(target.dc()), kX, kY, c.experience);
		// Each icon moves x by 16 + 2, so five icons start at 7, 25, 43, 61 and 79, and x ends at
		// 97, within the target's 120 columns.
		int x = kX;
		for (int frame : c.frames)
		{
			EXPECT_TRUE(ShowsFrame(target, x, kY, icons, frame));
			EXPECT_TRUE(target.AllAre(x + icons.m_cx, kY, x + icons.m_cx + 2, kY + icons.m_cy, kBack)) << "the gap";
			x += icons.m_cx + 2;
		}
		// Nothing else: left of the start, right of the last icon, above and below.
		EXPECT_TRUE(target.AllAre(x, 0, 120, 30, kBack));
		// Together the four strips cover all that lies outside the row of icons, so a pixel drawn
		// in the wrong place fails one of them.
		EXPECT_TRUE(target.AllAre(0, 0, kX, 30, kBack));
		EXPECT_TRUE(target.AllAre(0, 0, 120, kY, kBack));
		EXPECT_TRUE(target.AllAre(0, kY + icons.m_cy, 120, 30, kBack));
	}
}

// A user item of Roster.dll with the fields the card shows.
class CardUser
{
public:
	CardUser(LPCWSTR pszNick, BYTE cbMaster, BYTE cbMember, DWORD dwExperience, DWORD dwGameID, LPCWSTR pszUnderWrite)
	{
		// The creating function hands over a reference that this object owns and the destructor
		// releases.
		m_pItem = static_cast<IClientUserItem*>(CreateClientUserItem(IID_IClientUserItem, VER_IClientUserItem));
		// The fields are written straight into the item's own record, so they are in place when
		// the card reads them.
		tagUserInfo* p = m_pItem->GetUserInfo();
		p->dwUserID = 1;
		p->dwGameID = dwGameID;
		// Cuts the text to the field and always ends it, whatever length a test passes.
		lstrcpynW(p->szNickName, pszNick, LEN_NICKNAME);
		lstrcpynW(p->szUnderWrite, pszUnderWrite, LEN_UNDER_WRITE);
		p->cbMasterOrder = cbMaster;
		p->cbMemberOrder = cbMember;
		p->UserScore.dwExperience = dwExperience;
	}
	~CardUser() { m_pItem->Release(); }
	IClientUserItem* m_pItem;
};

class Parsers
{
public:
	Parsers(LPCWSTR pszMaster, LPCWSTR pszMember, LPCWSTR pszKind)
	{
		m_pOrder = static_cast<IUserOrderParser*>(CreateUserOrderParser(IID_IUserOrderParser, VER_IUserOrderParser));
		m_pLevel = static_cast<IGameLevelParser*>(CreateGameLevelParser(IID_IGameLevelParser, VER_IGameLevelParser));
		// The value 1 matches the master and member order that MakeCard gives its user, so the
		// parser can find these names.
		tagMasterItem master = { 1, {} };
		tagMemberItem member = { 1, {} };
		lstrcpynW(master.szMasterName, pszMaster, LEN_ORDER_NAME);
		lstrcpynW(member.szMemberName, pszMember, LEN_ORDER_NAME);
		m_pOrder->SetMasterParser(&master, 1);
		m_pOrder->SetMemberParser(&member, 1);
		m_pLevel->SetKindName(pszKind);
	}
	~Parsers() { m_pOrder->Release(); m_pLevel->Release(); }
	IUserOrderParser* m_pOrder;
	IGameLevelParser* m_pLevel;
};

// The card of a user with master and member order 1, the order parser's names as given.
void MakeCard(CImage& image, LPCWSTR pszMaster, LPCWSTR pszMember, LPCWSTR pszKind = L"Kind",
	LPCWSTR pszNick = L"Nick", DWORD dwExperience = 100000, LPCWSTR pszUnderWrite = L"sign")
{
	Resources();
	// The parsers and the user are declared before the element, so they are destroyed after it and
	// the pointers it was given stay valid for its whole life.
	Parsers parsers(pszMaster, pszMember, pszKind);
	CardUser user(pszNick, 1, 1, dwExperience, 123456, pszUnderWrite);
	CUserItemElement Element;
	Element.SetUserOrderParser(parsers.m_pOrder);
	Element.ConstructNameCard(user.m_pItem, parsers.m_pLevel, image);
}

COLORREF CardPixel(const CImage& image, int x, int y)
{
	// A 32-bit bitmap stores blue, green, red in this order, while RGB takes red first. The helper
	// reads cards only, and the first card test checks their depth.
	const BYTE* p = static_cast<const BYTE*>(image.GetPixelAddress(x, y));
	return RGB(p[2], p[1], p[0]);
}

// Compares full rows from top up to but not including bottom. Both images have to be of card size,
// as the width is not looked at.
bool SameRegion(const CImage& a, const CImage& b, int top, int bottom)
{
	for (int y = top; y < bottom; y++)
		for (int x = 0; x < NAME_CARD_CX; x++)
			if (CardPixel(a, x, y) != CardPixel(b, x, y)) return false;
	return true;
}

// The right column and the bottom row are excluded, so neighbouring regions share no pixels.
bool RegionIs(const CImage& image, int left, int top, int right, int bottom, COLORREF cr)
{
	for (int y = top; y < bottom; y++)
		for (int x = left; x < right; x++)
			if (CardPixel(image, x, y) != cr) return false;
	return true;
}

// The right end of the line's text: the last column that is not background.
int LineEnd(const CImage& image, int line);

// The five lines' rows.
const int kLineTop[5] = { 5, 25, 45, 65, 85 };

int LineEnd(const CImage& image, int line)
{
	const COLORREF crBack = CSkinMenuKernel::m_SkinAttribute.m_crNormalBack;
	// Goes from the right edge inwards and takes the first column with a different pixel in the
	// line's 12 rows. Smoothed edges count as text. A line without text gives -1.
	for (int x = NAME_CARD_CX - 1; x >= 0; x--)
		for (int y = kLineTop[line]; y < kLineTop[line] + 12; y++)
			if (CardPixel(image, x, y) != crBack) return x;
	return -1;
}

TEST(UserItemElementDrawing, NameCardLinesFollowTheUsersData)
{
	CImage card;
	MakeCard(card, L"Master", L"Member");
	// Read after MakeCard, which has applied the skin by then.
	const COLORREF crBack = CSkinMenuKernel::m_SkinAttribute.m_crNormalBack;
	ASSERT_FALSE(card.IsNull());
	EXPECT_EQ(NAME_CARD_CX, card.GetWidth());
	EXPECT_EQ(NAME_CARD_CY, card.GetHeight());
	EXPECT_EQ(32, card.GetBPP());
	Resources();
	// With equal colours the text would be invisible and the comparisons below would prove
	// nothing.
	ASSERT_NE(CSkinMenuKernel::m_SkinAttribute.m_crNormalBack, CSkinMenuKernel::m_SkinAttribute.m_crNormalText);

	// The background of the menu everywhere outside the lines; text (of the menu's colour,
	// smoothed at its edges) in each of the five.
	EXPECT_TRUE(RegionIs(card, 0, 0, 60, NAME_CARD_CY, crBack));
	// Text may stand only in columns 60 to 344 and from row 5 down; these strips are the margins
	// around it.
	EXPECT_TRUE(RegionIs(card, 0, 0, NAME_CARD_CX, 5, crBack));
	EXPECT_TRUE(RegionIs(card, 345, 0, NAME_CARD_CX, NAME_CARD_CY, crBack));
	for (int line = 0; line < 5; line++)
	{
		bool bText = false;
		for (int y = kLineTop[line]; y < kLineTop[line] + 12 && !bText; y++)
			for (int x = 60; x < 345 && !bText; x++)
				bText = CardPixel(card, x, y) != crBack;
		EXPECT_TRUE(bText) << "line " << line;
	}

	// The order name: the master order's, else the member order's, else "普通玩家".
	CImage memberOnly, neither, plainNamed, otherMaster;
	// The same word arrives once as the master name and once as the member name, so equal pixels
	// show that the member name steps in when the master name is empty.
	MakeCard(memberOnly, L"", L"Master");
	MakeCard(neither, L"", L"");
	// Here the parser itself supplies the fallback's words, which gives a picture to compare the
	// fallback with.
	MakeCard(plainNamed, L"普通玩家", L"Member");
	MakeCard(otherMaster, L"Other", L"Member");
	EXPECT_TRUE(SameRegion(card, memberOnly, 0, 20));
	EXPECT_TRUE(SameRegion(neither, plainNamed, 0, 20));
	// The unequal pairs matter as much as the equal ones: if the name were not drawn at all, the
	// equal pairs would still pass.
	EXPECT_FALSE(SameRegion(card, otherMaster, 0, 20));
	EXPECT_FALSE(SameRegion(card, neither, 0, 20));
	EXPECT_TRUE(SameRegion(card, otherMaster, 20, NAME_CARD_CY)) << "only the first line changes";

	// The level line names the parser's kind.
	CImage otherKind;
	// Only the kind differs from the first card, so the rows above and below the level line have
	// to stay equal.
	MakeCard(otherKind, L"Master", L"Member", L"Other kind");
	EXPECT_TRUE(SameRegion(card, otherKind, 0, 20));
	EXPECT_FALSE(SameRegion(card, otherKind, 20, 40));
	EXPECT_TRUE(SameRegion(card, otherKind, 40, NAME_CARD_CY));
}

TEST(UserItemElementDrawing, NameCardLevelIconsBesideTheExperienceLine)
{
	CImage card, noExperience;
	MakeCard(card, L"Master", L"Member");
	// Experience 0 is level 0, which has no icons.
	MakeCard(noExperience, L"Master", L"Member", L"Kind", L"Nick", 0);
	ASSERT_FALSE(card.IsNull());
	const COLORREF crBack = CSkinMenuKernel::m_SkinAttribute.m_crNormalBack;

	// The height the card's font gives the experience line, measured here.
	DibTarget probe(NAME_CARD_CX, NAME_CARD_CY, crBack);
	// The font must be the one the card uses, since the icons' place is derived from the text
	// height. The old font is selected again before the target goes.
	HGDIOBJ hOld = SelectObject(probe.dc(), Resources().GetDefaultFont().GetSafeHandle());
	// The rectangle of the third line: top 45 and 12 rows high, between columns 60 and 345.
	RECT rc = { 60, 45, 345, 57 };
	// With DT_VCENTER the result is the distance from the rectangle's top to the bottom of the
	// text, not the plain text height, so the flags have to be the same as the card's.
	int h = DrawTextW(probe.dc(), L"经验：27 级", -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
	SelectObject(probe.dc(), hOld);
	ASSERT_GT(h, 0);

	// Drawn over the card's background this time, not over kBack, or transparent pixels would
	// differ.
	IconFrames icons(crBack);
	ASSERT_TRUE(icons.m_bLoaded);
	// ShowsFrame reads a DibTarget, so the card is copied into one first.
	DibTarget shown(NAME_CARD_CX, NAME_CARD_CY);
	card.BitBlt(shown.dc(), 0, 0);
	// The icons start 15 pixels after six text heights: with h = 12 that is 60 + 72 + 15 = 147,
	// and the next ones follow at 165, 183, 201 and 219.
	int x = 60 + 6 * h + 15;
	for (int frame : { 2, 2, 1, 0, 0 })
	{
		EXPECT_TRUE(ShowsFrame(shown, x, 41, icons, frame));
		x += icons.m_cx + 2;
	}
	EXPECT_TRUE(RegionIs(card, x, 38, NAME_CARD_CX, 62, crBack));
	// Without experience no icons: only the icons' place differs.
	EXPECT_TRUE(RegionIs(noExperience, 60 + 6 * h + 15, 38, NAME_CARD_CX, 62, crBack));
}

TEST(UserItemElementDrawing, NameCardShowsOutsideTextAsTextAndCutsIt)
{
	// Conversion specifiers and a mnemonic mark in a user's texts are drawn as they are.
	CImage formats, literal, mnemonic, plain;
	// Used as a format, this name would make the formatting read and write through arguments that
	// were never passed.
	MakeCard(formats, L"Master", L"Member", L"Kind", L"%s%n%s%n%s");
	ASSERT_FALSE(formats.IsNull());
	// Four more '&' move the rest of the line by four of their widths (as mnemonic marks,
	// "&&" would show one '&').
	MakeCard(mnemonic, L"Master", L"Member", L"Kind", L"&&&&&&&&");
	MakeCard(plain, L"Master", L"Member", L"Kind", L"&&&&");
	DibTarget probe(10, 10);
	HGDIOBJ hOld = SelectObject(probe.dc(), Resources().GetDefaultFont().GetSafeHandle());
	// The width of four '&' is measured in the card's font, because it depends on the font in use.
	SIZE size = {};
	GetTextExtentPoint32W(probe.dc(), L"&&&&", 4, &size);
	SelectObject(probe.dc(), hOld);
	ASSERT_GT(size.cx, 0);
	// With mnemonic marks eight '&' would show as four and four as two, so the ends would lie only
	// two widths apart instead of four.
	EXPECT_EQ(LineEnd(plain, 0) + size.cx, LineEnd(mnemonic, 0)) << "'&' is no mnemonic mark";

	// A signature longer than its line ends within the line.
	CImage longSign;
	MakeCard(longSign, L"Master", L"Member", L"Kind", L"Nick", 100000, L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
	// Column 345 is where the line's rectangle ends, so nothing may be drawn from there on.
	EXPECT_TRUE(RegionIs(longSign, 345, 80, NAME_CARD_CX, NAME_CARD_CY, CSkinMenuKernel::m_SkinAttribute.m_crNormalBack));

	// No user: no image, and the one held before is gone.
	CUserItemElement Element;
	CImage image;
	// The image is filled beforehand; with an empty one IsNull would hold even if the call did
	// nothing.
	ASSERT_TRUE(image.Create(4, 4, 32));
	Element.ConstructNameCard(NULL, NULL, image);
	EXPECT_TRUE(image.IsNull());
	// Without parsers the card still comes, with the plain player's order name.
	CardUser user(L"Nick", 1, 1, 100000, 1, L"sign");
	Element.ConstructNameCard(user.m_pItem, NULL, image);
	EXPECT_FALSE(image.IsNull());
}

// ---------------------------------------------------------------------------------------------
// On the display.

class ShowcaseWindow : public CWnd
{
public:
	// The card is kept by reference and has to outlive the window, as it is read at every paint.
	ShowcaseWindow(CImage& card, DWORD dwExperience) : m_nPaints(0), m_Card(card), m_dwExperience(dwExperience)
	{
		// The window is topmost so that ordinary windows don't cover it in the screenshot.
		CreateEx(WS_EX_TOPMOST, NULL, L"user item element", WS_POPUP | WS_VISIBLE, CRect(40, 600, 40 + 360, 600 + 130), NULL, 0);
	}
	// The window is destroyed here, while the object is still a ShowcaseWindow, and not left to
	// the base class.
	~ShowcaseWindow() { if (GetSafeHwnd() != NULL) DestroyWindow(); }
	int m_nPaints;
protected:
	afx_msg void OnPaint()
	{
		// CPaintDC marks the area as painted; without it Windows would keep sending WM_PAINT.
		CPaintDC dc(this);
		dc.FillSolidRect(0, 0, 360, 130, kBack);
		m_Card.BitBlt(dc.GetSafeHdc(), 5, 5);
		m_Element.DrawExperience(&dc, 5, 110, m_dwExperience);
		m_nPaints++;
	}
	// TRUE says that the background is done. OnPaint fills the whole client area itself.
	afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
	DECLARE_MESSAGE_MAP()
private:
	CImage& m_Card;
	DWORD m_dwExperience;
	CUserItemElement m_Element;
};

BEGIN_MESSAGE_MAP(ShowcaseWindow, CWnd)
	ON_WM_PAINT()
	ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

using kivo_test::CaptureClient;

TEST(UserItemElementDisplay, CardAndIconsInAWindowScreenshot)
{
	CImage card;
	MakeCard(card, L"管理员", L"会员", L"斗地主", L"玩家一号", 100000, L"今天手气不错");
	ASSERT_FALSE(card.IsNull());
	// Experience 1079700 gives level 60 below the card, while the card itself was made with
	// 100000, so the two rows of icons differ.
	ShowcaseWindow window(card, 1079700);
	ASSERT_TRUE(window.GetSafeHwnd() != NULL);
	// Paints at once instead of waiting for the message loop.
	window.UpdateWindow();
	DibTarget shot(360, 130);
	IconFrames icons(kBack);
	ASSERT_TRUE(icons.m_bLoaded);

	// Wait until the display shows the card's corner and the last icon.
	ASSERT_TRUE(kivo_test::PumpUntil([&] {
		// Captured anew at every try, since the display can show the window later than it was
		// painted. The last icon starts at 5 + 4 * 18 = 77.
		CaptureClient(window.GetSafeHwnd(), shot);
		return window.m_nPaints > 0 && shot.At(5, 5) == CardPixel(card, 0, 0) &&
			ShowsFrame(shot, 5 + 4 * (icons.m_cx + 2), 110, icons, 2);
	}, 10000));

	// Saved before the pixels are compared, so the picture is there to look at when the comparison
	// fails.
	ASSERT_TRUE(kivo_test::SaveBitmap(shot, kivo_test::BesideProgram(L"commons_user_item_element.bmp")));

	// The screenshot shows the card pixel for pixel and the five sun icons of level 60.
	for (int y = 0; y < NAME_CARD_CY; y++)
		for (int x = 0; x < NAME_CARD_CX; x++)
			ASSERT_EQ(CardPixel(card, x, y), shot.At(5 + x, 5 + y)) << "(" << x << ", " << y << ")";
	for (int i = 0; i < 5; i++) EXPECT_TRUE(ShowsFrame(shot, 5 + i * (icons.m_cx + 2), 110, icons, 2));
	// Right of the fifth icon, from column 5 + 5 * 18 = 95, the row has to be plain background: no
	// sixth sun for level 60.
	EXPECT_TRUE(shot.AllAre(5 + 5 * (icons.m_cx + 2), 110, 360, 126, kBack));
}

} // namespace
