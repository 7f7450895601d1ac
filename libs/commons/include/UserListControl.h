// CUserListControl: the users of a room or of a game table as a skinned report list. Every
// row's item data is its IClientUserItem. Three fixed leading columns (a hidden one, the
// companion or order mark and the gender and status mark) come first; the data columns are
// described once by the room server (tagColumnItem). The signed-in user stays on top,
// privileged users are inserted ahead of plain ones, rows are coloured by who the user is and
// any column sorts.
#pragma once
#include "CommonsDefs.h"
#include <SkinListCtrl.h>
#include <IClientUserItem.h>
#include <IUserManager.h>
#include <IGameLevelParser.h>

// The most columns of a user list, and the length of a column title (terminator included).
#define MAX_COLUMN               32
#define LEN_COLUMN_NAME          16

// The server rule bit that hides the levels of everyone but the signed-in user.
#define SR_HIDE_USER_LEVEL       0x00000040

// Column kinds: what a column shows.
#define UD_NULL                  0      // the hidden leading column
#define UD_GAME_ID               1
#define UD_USER_ID               2
#define UD_NICKNAME              3
#define UD_GENDER                10
#define UD_GROUP_NAME            11
#define UD_UNDER_WRITE           12
#define UD_TABLE                 20
#define UD_CHAIR                 21
#define UD_SCORE                 30
#define UD_SECOND_SCORE          31
#define UD_USER_VALUE_A          32
#define UD_EXPERIENCE            33     // drawn as level icons
#define UD_USER_VALUE_B          34
#define UD_WIN_COUNT             35
#define UD_LOST_COUNT            36
#define UD_DRAW_COUNT            37
#define UD_FLEE_COUNT            38
#define UD_PLAY_COUNT            39
#define UD_WIN_RATE              40
#define UD_LOST_RATE             41
#define UD_DRAW_RATE             42
#define UD_FLEE_RATE             43
#define UD_GAME_LEVEL            44
#define UD_NOTE_INFO             50
#define UD_LOOKON_USER           51
#define UD_IMAGE_FLAG            101    // companion or order mark (drawn)
#define UD_IMAGE_STATUS          103    // gender and status mark (drawn)

// The status marks: 24 icons of 20 x 18 in bitmap 3013 of Commons.dll.
#define IDB_USER_STATUS          3013
#define USER_STATUS_CX           20
#define USER_STATUS_COUNT        24
#define USER_STATUS_PLAIN        12
#define USER_STATUS_FRIEND       13
#define USER_STATUS_DETEST       14

#pragma pack(push, 1)

// One column as the room server describes it (and game clients receive it unchanged).
struct tagColumnItem
{
	BYTE cbColumnWidth;                       // pixels
	BYTE cbDataDescribe;                      // UD_*
	WCHAR szColumnName[LEN_COLUMN_NAME];      // terminated by the server, or cut here
};
static_assert(sizeof(tagColumnItem) == 34, "tagColumnItem is 34 bytes");

#pragma pack(pop)

// The row colours, text before background for each kind of row.
struct tagColorUserList
{
	COLORREF crSelectTX;
	COLORREF crSelectBK;
	COLORREF crNormalTX;
	COLORREF crNormalBK;
	COLORREF crMyselfTX;
	COLORREF crMyselfBK;
	COLORREF crMasterTX;
	COLORREF crMasterBK;
	COLORREF crMemberTX;
	COLORREF crMemberBK;
};
static_assert(sizeof(tagColorUserList) == 40, "tagColorUserList is ten colours");

class COMMONS_CLASS CUserListControl : public CSkinListCtrl
{
public:
	CUserListControl();
	virtual ~CUserListControl();

	// The user item of a row's item data: the item data itself.
	virtual IClientUserItem* GetClientUserItem(VOID* pItemData);

	// Appends the data columns once per window: at most MAX_COLUMN columns in all; an entry of
	// kind UD_WIN_RATE adds none and from then on only signature columns are added. True when
	// the columns are (or already were) described; false without a window or for a NULL array
	// with a count, and then nothing changes.
	bool SetColumnDescribe(tagColumnItem ColumnItem[], WORD wColumnCount);
	// Copies the ten colours; a list window takes the normal background and is redrawn.
	bool SetColorUserList(tagColorUserList& ColorUserList);
	bool SetMySelfUserID(DWORD dwMySelfUserID) { m_dwMySelfUserID = dwMySelfUserID; return true; }
	bool SetServerRule(DWORD dwServerRule) { m_dwServerRule = dwServerRule; return true; }
	// NULL clears; otherwise the object is queried (version 0x06010100) and kept, not owned.
	// False, and nothing kept, when the query fails.
	bool SetGameLevelParser(IUnknownEx* pIUnknownEx);
	bool SetGameUserManager(IUnknownEx* pIUnknownEx);

	const tagColorUserList& GetColorUserList() const { return m_ColorUserList; }
	// The columns and the kind of each, in column order (UD_NULL past the end).
	WORD GetDescribeCount() const { return m_wColumnCount; }
	BYTE GetDataDescribe(WORD wColumnIndex) const;

	// The marks of a user, an index into m_ImageUserStatus or -1 for none: the companion or
	// order mark (as the signed-in user dwMySelfUserID sees him) and the gender and status one.
	static INT GetFlagImageIndex(IClientUserItem* pIClientUserItem, DWORD dwMySelfUserID);
	static INT GetStatusImageIndex(IClientUserItem* pIClientUserItem);

	// The status marks shared by every user list of the process, from the first subclassing on.
	static CImageList m_ImageUserStatus;

protected:
	virtual INT GetInsertIndex(VOID* pItemData);
	virtual INT SortItemData(LPARAM lParam1, LPARAM lParam2, WORD wColumnIndex, bool bAscendSort);
	virtual VOID ConstructString(VOID* pItemData, WORD wColumnIndex, LPTSTR pszString, WORD wMaxCount);
	virtual VOID GetItemColor(LPDRAWITEMSTRUCT lpDrawItemStruct, COLORREF& crColorText,
		COLORREF& crColorBack);
	virtual VOID DrawCustomItem(CDC* pDC, LPDRAWITEMSTRUCT lpDrawItemStruct, CRect& rcSubItem,
		INT nColumnIndex);
	virtual void PreSubclassWindow();

	afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
	afx_msg void OnNcDestroy();

	DECLARE_MESSAGE_MAP()

	BYTE m_cbColumnDescribed;                 // 1 once the data columns were described
	DWORD m_dwServerRule;                     // SR_* bits of the room
	DWORD m_dwMySelfUserID;                   // the signed-in user, 0 none
	WORD m_wColumnCount;                      // columns added by this control
	BYTE m_cbDataDescribe[MAX_COLUMN];        // the kind of each column
	IGameLevelParser* m_pIGameLevelParser;    // not owned
	IGameUserManager* m_pIGameUserManager;    // not owned
	tagColorUserList m_ColorUserList;

private:
	// The status marks, the background, the image list and the three leading columns, once
	// the list window exists.
	VOID InitUserList();
	bool IsMySelf(IClientUserItem* pIClientUserItem) const;

	CUserListControl(const CUserListControl&) = delete;
	CUserListControl& operator=(const CUserListControl&) = delete;
};
