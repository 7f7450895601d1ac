// The user list: column kinds to cell texts, sort keys and drawn marks; row colours; the
// insert position by privilege; a comparison that is a strict weak order in every column.
#include "UserListControl.h"
#include "UserItemElement.h"
#include <stdio.h>
#include <algorithm>

// Shows users in a list view whose columns are described at run time. Each column index maps to a
// kind in m_cbDataDescribe, and that kind selects the cell text, the sort key and whether the cell
// is drawn as a mark. InitUserList first adds three leading columns, then SetColumnDescribe
// appends the described ones. Rows carry an IClientUserItem pointer as item data, which painting,
// insertion and sorting cast back. OnNcDestroy clears the per-window state so that the object can
// serve another window, while the image list of marks is static and shared.
CImageList CUserListControl::m_ImageUserStatus;

namespace {

const WORD kTextLength = 256;
const UINT kHeaderFont = 130;                 // tenths of a point
// Equals the number of leading columns InitUserList inserts, so change the two together.
const UINT kLockedColumns = 3;

// The initialisers follow the field order of tagColorUserList. A COLORREF holds blue in its high
// byte: 0xFF6564 is red 0x64, green 0x65, blue 0xFF.
const tagColorUserList kDefaultColors = {
	0xFFFFFF, 0xFF6564,     // selected
	0x000000, 0xFFD8B1,     // normal
	0xFFFFFF, 0x9F7152,     // own
	0xFFFFFF, 0x9F7152,     // master
	0x032DDA, 0xA6ECFB,     // member
};

// How two rows of a column compare.
enum SortKey { KeyNone, KeyNumber, KeyScore, KeyRate, KeyText, KeyNickName };

// Maps a column kind to the way SortItemData compares it. A number, rate or text kind listed here
// needs a matching case in NumberOf, RateOf or TextOf; without it the rows tie on the default
// value and fall back to user ids.
SortKey KeyOf(BYTE cbKind)
{
	switch (cbKind)
	{
	case UD_GAME_ID: case UD_USER_ID: case UD_GENDER: case UD_TABLE: case UD_CHAIR:
	case UD_USER_VALUE_A: case UD_EXPERIENCE: case UD_USER_VALUE_B:
	case UD_WIN_COUNT: case UD_LOST_COUNT: case UD_DRAW_COUNT: case UD_FLEE_COUNT: case UD_PLAY_COUNT:
	case UD_IMAGE_STATUS:
		return KeyNumber;
	case UD_SCORE: case UD_SECOND_SCORE: case UD_GAME_LEVEL:
		return KeyScore;
	case UD_WIN_RATE: case UD_LOST_RATE: case UD_DRAW_RATE: case UD_FLEE_RATE:
		return KeyRate;
	case UD_GROUP_NAME: case UD_UNDER_WRITE: case UD_NOTE_INFO:
		return KeyText;
	case UD_NICKNAME:
		return KeyNickName;
	default:
		return KeyNone;
	}
}

// Table and chair give their raw ids, so a user without a table sorts by the value of
// INVALID_TABLE although the cell is blank.
DWORD NumberOf(IClientUserItem* p, BYTE cbKind)
{
	switch (cbKind)
	{
	case UD_GAME_ID: return p->GetGameID();
	case UD_USER_ID: return p->GetUserID();
	case UD_GENDER: return p->GetGender();
	case UD_TABLE: return p->GetTableID();
	case UD_CHAIR: return p->GetChairID();
	case UD_USER_VALUE_A: return p->GetUserValueA();
	case UD_EXPERIENCE: return p->GetUserExperience();
	case UD_USER_VALUE_B: return p->GetUserValueB();
	case UD_WIN_COUNT: return p->GetUserWinCount();
	case UD_LOST_COUNT: return p->GetUserLostCount();
	case UD_DRAW_COUNT: return p->GetUserDrawCount();
	case UD_FLEE_COUNT: return p->GetUserFleeCount();
	case UD_PLAY_COUNT: return p->GetUserPlayCount();
	case UD_IMAGE_STATUS: return p->GetUserStatus();
	}
	return 0;
}

double RateOf(IClientUserItem* p, BYTE cbKind)
{
	switch (cbKind)
	{
	case UD_WIN_RATE: return p->GetUserWinRate();
	case UD_LOST_RATE: return p->GetUserLostRate();
	case UD_DRAW_RATE: return p->GetUserDrawRate();
	case UD_FLEE_RATE: return p->GetUserFleeRate();
	}
	return 0.0;
}

LPCWSTR TextOf(IClientUserItem* p, BYTE cbKind)
{
	LPCWSTR psz = NULL;
	switch (cbKind)
	{
	case UD_GROUP_NAME: psz = p->GetGroupName(); break;
	case UD_UNDER_WRITE: psz = p->GetUnderWrite(); break;
	case UD_NOTE_INFO: psz = p->GetUserNoteInfo(); break;
	case UD_NICKNAME: psz = p->GetNickName(); break;
	}
	return psz != NULL ? psz : L"";
}

// Uses < alone, because subtraction goes wrong for unsigned values: 5 - 7 as DWORD wraps to a huge
// positive number.
template <typename T>
INT Compare(T a, T b) { return a < b ? -1 : b < a ? 1 : 0; }

INT CompareText(LPCWSTR a, LPCWSTR b)
{
	// lstrcmpW orders by the user's locale, not by character code. The result is cut to its sign
	// so that SortItemData can multiply it by the direction.
	const INT n = ::lstrcmpW(a, b);
	return n < 0 ? -1 : n > 0 ? 1 : 0;
}

VOID CopyText(LPTSTR pszString, WORD wMaxCount, LPCWSTR pszText)
{
	::lstrcpynW(pszString, pszText != NULL ? pszText : L"", wMaxCount);
}

} // namespace

BEGIN_MESSAGE_MAP(CUserListControl, CSkinListCtrl)
	ON_WM_CREATE()
	ON_WM_NCDESTROY()
END_MESSAGE_MAP()

CUserListControl::CUserListControl()
	: m_cbColumnDescribed(0), m_dwServerRule(0), m_dwMySelfUserID(0), m_wColumnCount(0),
	  m_pIGameLevelParser(NULL), m_pIGameUserManager(NULL), m_ColorUserList(kDefaultColors)
{
	ZeroMemory(m_cbDataDescribe, sizeof(m_cbDataDescribe));
	m_SkinHeaderCtrl.SetLockCount(kLockedColumns);
	m_SkinHeaderCtrl.SetItemHeight(kHeaderFont);
}

CUserListControl::~CUserListControl()
{
	// The window goes while this object's handlers are still there.
	if (GetSafeHwnd() != NULL) DestroyWindow();
}

IClientUserItem* CUserListControl::GetClientUserItem(VOID* pItemData)
{
	return static_cast<IClientUserItem*>(pItemData);
}

BYTE CUserListControl::GetDataDescribe(WORD wColumnIndex) const
{
	return wColumnIndex < m_wColumnCount ? m_cbDataDescribe[wColumnIndex] : BYTE(UD_NULL);
}

// An own id of 0 means not set; no row then counts as the own one, not even a user whose id is 0.
bool CUserListControl::IsMySelf(IClientUserItem* pIClientUserItem) const
{
	return pIClientUserItem != NULL && m_dwMySelfUserID != 0 &&
		pIClientUserItem->GetUserID() == m_dwMySelfUserID;
}

// ---------------------------------------------------------------------------------------------
// Set-up

void CUserListControl::PreSubclassWindow()
{
	CSkinListCtrl::PreSubclassWindow();
	// A window still being created has no header yet: OnCreate finishes the set-up then.
	if (ListView_GetHeader(m_hWnd) != NULL) InitUserList();
}

int CUserListControl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
	if (CSkinListCtrl::OnCreate(lpCreateStruct) == -1) return -1;
	InitUserList();
	return 0;
}

// Can be reached from both PreSubclassWindow and OnCreate, so a non-zero column count ends the
// second run. OnNcDestroy resets the count, which lets the next window get its columns.
VOID CUserListControl::InitUserList()
{
	if (m_wColumnCount != 0) return;

	// A list that finds the static image list already made reuses it. If the bitmap does not load,
	// the handle stays NULL, DrawCustomItem draws no marks and the next window tries again.
	if (m_ImageUserStatus.GetSafeHandle() == NULL)
	{
		CBitmap ImageStatus;
		if (ImageStatus.LoadBitmap(IDB_USER_STATUS))
		{
			BITMAP Bitmap = {};
			ImageStatus.GetBitmap(&Bitmap);
			// Add cuts the bitmap into images USER_STATUS_CX wide and makes magenta transparent.
			if (m_ImageUserStatus.Create(USER_STATUS_CX, Bitmap.bmHeight, ILC_COLOR16 | ILC_MASK, 0, 0))
				m_ImageUserStatus.Add(&ImageStatus, RGB(255, 0, 255));
		}
	}

	// The marks are shared by every user list: no list may destroy them with its window.
	ModifyStyle(0, LVS_SHAREIMAGELISTS);
	SetBkColor(m_ColorUserList.crNormalBK);
	if (m_ImageUserStatus.GetSafeHandle() != NULL) SetImageList(&m_ImageUserStatus, LVSIL_SMALL);

	// Kind and width of each leading column: index 0 has neither kind nor width, and the two mark
	// columns follow at 1 and 2.
	const BYTE cbLeading[3][2] = { { UD_NULL, 0 }, { UD_IMAGE_FLAG, 20 }, { UD_IMAGE_STATUS, 20 } };
	for (const auto& Leading : cbLeading)
	{
		if (InsertColumn(m_wColumnCount, L"", LVCFMT_CENTER, Leading[1]) < 0) break;
		m_cbDataDescribe[m_wColumnCount++] = Leading[0];
	}
}

// Works once per window: a second call changes nothing and returns true until OnNcDestroy clears
// the flag. A call without a window fails before the flag is set, so it can be repeated later.
bool CUserListControl::SetColumnDescribe(tagColumnItem ColumnItem[], WORD wColumnCount)
{
	if (m_cbColumnDescribed != 0) return true;
	if (GetSafeHwnd() == NULL || (ColumnItem == NULL && wColumnCount > 0)) return false;
	m_cbColumnDescribed = 1;

	// Keeps the column count within MAX_COLUMN. The limit is on items looked at, so skipped ones
	// use it up too.
	const WORD wTake = std::min(wColumnCount, WORD(MAX_COLUMN - m_wColumnCount));
	bool bSignatureOnly = false;
	for (WORD i = 0; i < wTake; i++)
	{
		const tagColumnItem& Item = ColumnItem[i];
		if (Item.cbDataDescribe == UD_WIN_RATE)
		{
			// The win rate gets no column, and after it only UD_UNDER_WRITE is accepted. Nickname,
			// win rate, score and under-write give the nickname at index 3 and the under-write at
			// 4.
			bSignatureOnly = true;
			continue;
		}
		if (bSignatureOnly && Item.cbDataDescribe != UD_UNDER_WRITE) continue;

		// The title comes from the network: at most its capacity, always terminated.
		WCHAR szTitle[LEN_COLUMN_NAME] = {};
		::lstrcpynW(szTitle, Item.szColumnName, LEN_COLUMN_NAME);
		if (InsertColumn(m_wColumnCount, szTitle, LVCFMT_LEFT, Item.cbColumnWidth) < 0) break;
		m_cbDataDescribe[m_wColumnCount++] = Item.cbDataDescribe;
	}
	return true;
}

// The colours are copied. Without a window they are just kept, and InitUserList applies the
// background later.
bool CUserListControl::SetColorUserList(tagColorUserList& ColorUserList)
{
	m_ColorUserList = ColorUserList;
	if (GetSafeHwnd() != NULL)
	{
		SetBkColor(m_ColorUserList.crNormalBK);
		RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
	}
	return true;
}

// NULL detaches the parser. A failed query returns false and leaves the former parser in use. The
// class does not release the pointer, so the parser must stay alive while it is set.
bool CUserListControl::SetGameLevelParser(IUnknownEx* pIUnknownEx)
{
	if (pIUnknownEx == NULL)
	{
		m_pIGameLevelParser = NULL;
		return true;
	}
	IGameLevelParser* p = static_cast<IGameLevelParser*>(
		pIUnknownEx->QueryInterface(IID_IGameLevelParser, VER_IGameLevelParser));
	if (p == NULL) return false;
	m_pIGameLevelParser = p;
	return true;
}

bool CUserListControl::SetGameUserManager(IUnknownEx* pIUnknownEx)
{
	if (pIUnknownEx == NULL)
	{
		m_pIGameUserManager = NULL;
		return true;
	}
	IGameUserManager* p = static_cast<IGameUserManager*>(
		pIUnknownEx->QueryInterface(IID_IGameUserManager, VER_IGameUserManager));
	if (p == NULL) return false;
	m_pIGameUserManager = p;
	return true;
}

void CUserListControl::OnNcDestroy()
{
	// The object may be subclassed onto another window and described again; the server rule
	// and the colours stay.
	m_dwMySelfUserID = 0;
	m_cbColumnDescribed = 0;
	m_pIGameLevelParser = NULL;
	m_pIGameUserManager = NULL;
	m_wColumnCount = 0;
	ZeroMemory(m_cbDataDescribe, sizeof(m_cbDataDescribe));
	// The base call comes last: MFC ends it with PostNcDestroy, where a class may delete itself,
	// so no member may be touched afterwards.
	CSkinListCtrl::OnNcDestroy();
}

// ---------------------------------------------------------------------------------------------
// Cells

VOID CUserListControl::ConstructString(VOID* pItemData, WORD wColumnIndex, LPTSTR pszString, WORD wMaxCount)
{
	if (pszString == NULL || wMaxCount == 0) return;
	// Emptied first, so that a NULL item, an unknown column or a kind without a case gives a blank
	// cell and not the buffer's former content.
	pszString[0] = 0;
	IClientUserItem* p = GetClientUserItem(pItemData);
	if (p == NULL || wColumnIndex >= m_wColumnCount) return;

	const WORD wCount = std::min(wMaxCount, kTextLength);
	switch (m_cbDataDescribe[wColumnIndex])
	{
	case UD_GAME_ID: _snwprintf(pszString, wCount, L"%ld", long(p->GetGameID())); break;
	case UD_USER_ID: _snwprintf(pszString, wCount, L"%ld", long(p->GetUserID())); break;
	case UD_NICKNAME: CopyText(pszString, wCount, p->GetNickName()); break;
	case UD_GENDER: CopyText(pszString, wCount, p->GetGender() == 1 ? L"男" : L"女"); break;
	case UD_GROUP_NAME: CopyText(pszString, wCount, p->GetGroupName()); break;
	case UD_UNDER_WRITE: CopyText(pszString, wCount, p->GetUnderWrite()); break;
	// Table and chair ids count from zero but are shown from one: id 0 appears as 1. The invalid
	// ids leave the cell blank.
	case UD_TABLE:
		if (p->GetTableID() != INVALID_TABLE) _snwprintf(pszString, wCount, L"%ld", long(p->GetTableID()) + 1);
		break;
	case UD_CHAIR:
		if (p->GetChairID() != INVALID_CHAIR) _snwprintf(pszString, wCount, L"%ld", long(p->GetChairID()) + 1);
		break;
	case UD_SCORE: _snwprintf(pszString, wCount, L"%I64d", p->GetUserScore()); break;
	case UD_SECOND_SCORE: _snwprintf(pszString, wCount, L"%I64d", p->GetUserScoreB()); break;
	case UD_USER_VALUE_A: _snwprintf(pszString, wCount, L"%ld", long(p->GetUserValueA())); break;
	case UD_USER_VALUE_B: _snwprintf(pszString, wCount, L"%ld", long(p->GetUserValueB())); break;
	case UD_WIN_COUNT: _snwprintf(pszString, wCount, L"%ld", long(p->GetUserWinCount())); break;
	case UD_LOST_COUNT: _snwprintf(pszString, wCount, L"%ld", long(p->GetUserLostCount())); break;
	case UD_DRAW_COUNT: _snwprintf(pszString, wCount, L"%ld", long(p->GetUserDrawCount())); break;
	case UD_FLEE_COUNT: _snwprintf(pszString, wCount, L"%ld", long(p->GetUserFleeCount())); break;
	case UD_PLAY_COUNT: _snwprintf(pszString, wCount, L"%ld", long(p->GetUserPlayCount())); break;
	case UD_WIN_RATE: _snwprintf(pszString, wCount, L"%4.2f%%", double(p->GetUserWinRate())); break;
	case UD_LOST_RATE: _snwprintf(pszString, wCount, L"%4.2f%%", double(p->GetUserLostRate())); break;
	case UD_DRAW_RATE: _snwprintf(pszString, wCount, L"%4.2f%%", double(p->GetUserDrawRate())); break;
	case UD_FLEE_RATE: _snwprintf(pszString, wCount, L"%4.2f%%", double(p->GetUserFleeRate())); break;
	case UD_GAME_LEVEL:
		// Without a parser the cell stays blank. Under SR_HIDE_USER_LEVEL other users show a dash,
		// while the own row keeps its level.
		if (m_pIGameLevelParser == NULL) break;
		if ((m_dwServerRule & SR_HIDE_USER_LEVEL) != 0 && !IsMySelf(p))
			CopyText(pszString, wCount, L"-");
		else
			CopyText(pszString, wCount, m_pIGameLevelParser->GetLevelDescribe(p));
		break;
	case UD_NOTE_INFO: CopyText(pszString, wCount, p->GetUserNoteInfo()); break;
	case UD_LOOKON_USER:
		// A user looking on carries the chair id of the player being watched, so the manager's
		// user at that chair supplies the name. If that is the same user, the cell stays blank.
		if (p->GetUserStatus() == US_LOOKON && m_pIGameUserManager != NULL)
		{
			IClientUserItem* pPlayer = m_pIGameUserManager->GetTableUserItem(p->GetChairID());
			if (pPlayer != NULL && pPlayer != p) CopyText(pszString, wCount, pPlayer->GetNickName());
		}
		break;
	}
	// The formatting routine leaves a cut text unterminated.
	pszString[wCount - 1] = 0;
}

// Picks one mark by precedence: friend or detest, master order, member order, then plain. The own
// row skips the companion marks. -1 means that no mark is drawn.
INT CUserListControl::GetFlagImageIndex(IClientUserItem* p, DWORD dwMySelfUserID)
{
	if (p == NULL) return -1;
	const bool bMySelf = dwMySelfUserID != 0 && p->GetUserID() == dwMySelfUserID;
	if (!bMySelf)
	{
		if (p->GetUserCompanion() == COMPANION_FRIEND) return USER_STATUS_FRIEND;
		if (p->GetUserCompanion() == COMPANION_DETEST) return USER_STATUS_DETEST;
	}
	// Orders beyond the icons show none: a high member order must not show a master's crown.
	const BYTE cbMaster = p->GetMasterOrder(), cbMember = p->GetMemberOrder();
	// Member orders 1 to 5 give images 15 to 19, master orders 1 to 4 give 20 to 23. A member
	// order of 6 would reach 20, the first master image.
	if (cbMaster != 0) return cbMaster <= 4 ? 19 + cbMaster : -1;
	if (cbMember != 0) return cbMember <= 5 ? 14 + cbMember : -1;
	return USER_STATUS_PLAIN;
}

INT CUserListControl::GetStatusImageIndex(IClientUserItem* p)
{
	if (p == NULL) return -1;
	// A status beyond the six known ones would show a companion mark: none instead.
	const BYTE cbStatus = p->GetUserStatus();
	if (cbStatus > US_OFFLINE) return -1;
	// Each gender has six images, with statuses counted from 1: status 2 gives image 1 for gender
	// 0 and image 7 for gender 1. Genders above 1 share the second set.
	return std::min(INT(p->GetGender()), 1) * 6 + INT(cbStatus) - 1;
}

// ---------------------------------------------------------------------------------------------
// Drawing

VOID CUserListControl::GetItemColor(LPDRAWITEMSTRUCT lpDrawItemStruct, COLORREF& crColorText,
	COLORREF& crColorBack)
{
	// The first match wins, so a selected own row looks like any other selected row, and a user
	// with both orders gets the master colours.
	IClientUserItem* p = GetClientUserItem(reinterpret_cast<VOID*>(lpDrawItemStruct->itemData));
	const tagColorUserList& c = m_ColorUserList;
	if ((lpDrawItemStruct->itemState & ODS_SELECTED) != 0)
	{
		crColorText = c.crSelectTX;
		crColorBack = c.crSelectBK;
	}
	else if (IsMySelf(p))
	{
		crColorText = c.crMyselfTX;
		crColorBack = c.crMyselfBK;
	}
	else if (p != NULL && p->GetMasterOrder() != 0)
	{
		crColorText = c.crMasterTX;
		crColorBack = c.crMasterBK;
	}
	else if (p != NULL && p->GetMemberOrder() != 0)
	{
		crColorText = c.crMemberTX;
		crColorBack = c.crMemberBK;
	}
	else
	{
		crColorText = c.crNormalTX;
		crColorBack = c.crNormalBK;
	}
}

VOID CUserListControl::DrawCustomItem(CDC* pDC, LPDRAWITEMSTRUCT lpDrawItemStruct, CRect& rcSubItem,
	INT nColumnIndex)
{
	IClientUserItem* p = GetClientUserItem(reinterpret_cast<VOID*>(lpDrawItemStruct->itemData));
	// A negative index is caught before the cast, since WORD(-65535) would be 1, a real column.
	const BYTE cbKind = nColumnIndex >= 0 ? GetDataDescribe(WORD(nColumnIndex)) : BYTE(UD_NULL);
	if (p == NULL || (cbKind != UD_EXPERIENCE && cbKind != UD_IMAGE_FLAG && cbKind != UD_IMAGE_STATUS))
	{
		CSkinListCtrl::DrawCustomItem(pDC, lpDrawItemStruct, rcSubItem, nColumnIndex);
		return;
	}

	if (cbKind == UD_EXPERIENCE)
	{
		CUserItemElement* pElement = CUserItemElement::GetInstance();
		if (pElement != NULL) pElement->DrawExperience(pDC, rcSubItem.left, rcSubItem.top, p->GetUserExperience());
		return;
	}

	const INT nImage = cbKind == UD_IMAGE_FLAG ? GetFlagImageIndex(p, m_dwMySelfUserID) : GetStatusImageIndex(p);
	if (nImage >= 0 && nImage < USER_STATUS_COUNT && m_ImageUserStatus.GetSafeHandle() != NULL)
		m_ImageUserStatus.Draw(pDC, nImage, rcSubItem.TopLeft(), ILD_TRANSPARENT);
}

// ---------------------------------------------------------------------------------------------
// Order

INT CUserListControl::GetInsertIndex(VOID* pItemData)
{
	IClientUserItem* p = GetClientUserItem(pItemData);
	const INT nItemCount = GetItemCount();
	if (p == NULL) return nItemCount;
	if (IsMySelf(p)) return 0;
	if (p->GetMasterOrder() == 0 && p->GetMemberOrder() == 0 && p->GetUserCompanion() != COMPANION_FRIEND)
		return nItemCount;

	// Ahead of the first row of a lower weight, the own row skipped; equal weights keep their
	// order of arrival.
	const DWORD dwWeight = p->GetOrderWeight();
	// With the own row at index 0 and weights 30, 20, 10 below it, a newcomer of weight 20 passes
	// 30 and 20 and gets index 3, ahead of 10.
	for (INT i = 0; i < nItemCount; i++)
	{
		IClientUserItem* pRow = GetClientUserItem(reinterpret_cast<VOID*>(GetItemData(i)));
		if (pRow == NULL || IsMySelf(pRow)) continue;
		if (pRow->GetOrderWeight() < dwWeight) return i;
	}
	return nItemCount;
}

// A strict weak order in every column and direction: the own row first, then the column's key
// (negated when descending), and rows of equal keys by their user ids, so that no two distinct
// users compare equal and the answers never contradict each other.
INT CUserListControl::SortItemData(LPARAM lParam1, LPARAM lParam2, WORD wColumnIndex, bool bAscendSort)
{
	IClientUserItem* p1 = GetClientUserItem(reinterpret_cast<VOID*>(lParam1));
	IClientUserItem* p2 = GetClientUserItem(reinterpret_cast<VOID*>(lParam2));
	if (p1 == p2) return 0;
	// Rows without a user go last in both directions, as the sign is not applied here.
	if (p1 == NULL || p2 == NULL) return p1 == NULL ? 1 : -1;

	const bool bMySelf1 = IsMySelf(p1), bMySelf2 = IsMySelf(p2);
	if (bMySelf1 != bMySelf2) return bMySelf1 ? -1 : 1;

	const BYTE cbKind = GetDataDescribe(wColumnIndex);
	// Scores 50 and 80 compare as -1; descending turns this into 1, so 80 comes first.
	const INT nSign = bAscendSort ? 1 : -1;
	INT nResult = 0;
	switch (KeyOf(cbKind))
	{
	// These columns move the own row up and leave the other users equal, without the user id as a
	// tie-break.
	case KeyNone:
		return 0;
	case KeyNumber:
		nResult = nSign * Compare(NumberOf(p1, cbKind), NumberOf(p2, cbKind));
		break;
	case KeyScore:
		nResult = nSign * Compare(cbKind == UD_SECOND_SCORE ? p1->GetUserScoreB() : p1->GetUserScore(),
			cbKind == UD_SECOND_SCORE ? p2->GetUserScoreB() : p2->GetUserScore());
		break;
	case KeyRate:
		nResult = nSign * Compare(RateOf(p1, cbKind), RateOf(p2, cbKind));
		break;
	case KeyText:
		nResult = nSign * CompareText(TextOf(p1, cbKind), TextOf(p2, cbKind));
		break;
	case KeyNickName:
	{
		// Friends first in both directions, then the higher order weight (as rows are
		// inserted), then the nicknames.
		const bool bFriend1 = p1->GetUserCompanion() == COMPANION_FRIEND;
		const bool bFriend2 = p2->GetUserCompanion() == COMPANION_FRIEND;
		if (bFriend1 != bFriend2) return bFriend1 ? -1 : 1;
		// Negated so that the larger weight comes first: 30 against 10 compares as 1 and becomes
		// -1. The direction affects only the nicknames below.
		nResult = -Compare(p1->GetOrderWeight(), p2->GetOrderWeight());
		if (nResult == 0) nResult = nSign * CompareText(TextOf(p1, cbKind), TextOf(p2, cbKind));
		break;
	}
	}
	if (nResult != 0) return nResult;
	// The sign is left out, so rows of equal keys run by rising user id in both directions.
	return Compare(p1->GetUserID(), p2->GetUserID());
}
