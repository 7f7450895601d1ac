// The emoticon table and its picker. The table reads "Expression\Expression.INI" in the work
// directory (section [Expression], names "CN%03d", "EN%03d" and "PY%03d" per emoticon) and the
// pictures "Expression\%03d.GIF"; an emoticon's index is its number in that file, the same on
// every machine, and is what travels between players. In chat text an emoticon is written as a
// slash followed by one of its names. The picker is a popup of ten cells per row that reports
// the chosen emoticon to an IExpressionSink and closes.
#pragma once
#include "CommonsDefs.h"
#include <GIFImage.h>
#include <QXArray.h>

#define IDD_COMMONS_EXPRESSION 3009

// Which name of an emoticon: Chinese, English, pinyin.
enum enExpressionName
{
	EXPRESSION_NAME_CN = 0,
	EXPRESSION_NAME_EN = 1,
	EXPRESSION_NAME_PY = 2,
	EXPRESSION_NAME_COUNT = 3
};

// An emoticon's names as they cross libraries: the lengths in characters (0 when empty), then
// the names, each at most 7 characters and terminated.
struct tagExpressionInfo
{
	INT nLength[EXPRESSION_NAME_COUNT];
	WCHAR szExpression[EXPRESSION_NAME_COUNT][8];
};
static_assert(sizeof(tagExpressionInfo) == 60, "the emoticon name record is 60 bytes");

class CExpression;

// An escape found in a text: the slash's character index, the characters of the whole escape
// (slash included) and the emoticon; NULL when nothing was found.
struct tagTranslateResult
{
	INT nStartPos;
	INT nDescribeLen;
	CExpression* pExpressionItem;
};

// Told of the emoticon a user picked. The names point into the emoticon.
class IExpressionSink
{
public:
	virtual VOID OnExpressionSelect(CExpression* pExpression, tagExpressionInfo* pExpressionInfo) = 0;
};

// One emoticon: its index, names and picture. Only the table creates them.
class COMMONS_CLASS CExpression
{
	friend class CExpressionManager;

public:
	virtual ~CExpression();

	WORD GetIndex() const { return m_wIndex; }
	const tagExpressionInfo& GetExpressionInfo() const { return m_ExpressionInfo; }
	tagExpressionInfo* GetExpressionInfoPtr() { return &m_ExpressionInfo; }
	CGIFImage& GetExpressionImage() { return m_ImageGif; }

	// "<work directory>\Expression\%03d.GIF" of the index into the buffer of wBufferCount
	// characters, cut and terminated; false for a NULL buffer or a size of 0.
	bool GetExpressionPath(LPTSTR pszImagePath, WORD wBufferCount) const;
	// Keeps the index and the names (each name terminated at 7 characters, its length taken
	// from the name) and loads the picture of the index; whether the picture loaded. False at
	// once, changing nothing, when a picture is already loaded.
	bool SetExpressionInfo(WORD wIndex, tagExpressionInfo& ExpressionInfo);

protected:
	CExpression();

private:
	CExpression(const CExpression&) = delete;
	CExpression& operator=(const CExpression&) = delete;

	WORD m_wIndex;
	CGIFImage m_ImageGif;
	tagExpressionInfo m_ExpressionInfo;
};

// The process-wide emoticon table; the first instance constructed is the one GetInstance
// answers. It owns its emoticons.
class COMMONS_CLASS CExpressionManager
{
public:
	CExpressionManager();
	virtual ~CExpressionManager();

	static CExpressionManager* GetInstance() { return m_pExpressionManager; }

	// Appends the emoticons of the INI file, numbered from 0 up to the first number without any
	// name; an emoticon whose picture does not load is kept (its index stays its number). A
	// missing file gives no emoticons. True.
	bool LoadExpression();
	WORD GetExpressionCount() const { return static_cast<WORD>(m_ExpressionArray.GetCount()); }
	// NULL when the index is not below the count.
	CExpression* GetExpressionItem(WORD wIndex);
	// The first escape of the text: the leftmost slash followed by a name of some emoticon,
	// emoticons tried in index order and names in the order CN, EN, PY, the first match winning.
	// False with {0, 0, NULL} when there is none; false with the result untouched for a NULL or
	// empty text.
	bool TranslateString(LPCTSTR pszString, tagTranslateResult& TranslateResult);

protected:
	static CExpressionManager* m_pExpressionManager;

private:
	CExpressionManager(const CExpressionManager&) = delete;
	CExpressionManager& operator=(const CExpressionManager&) = delete;

	CQXArray<CExpression*> m_ExpressionArray;
};

// The picker: ten cells of 31 pixels per row, at most 80 emoticons. The object stays with its
// owner; its window exists only while it is open.
class COMMONS_CLASS CExpressionControl : public CDialog
{
public:
	CExpressionControl();
	virtual ~CExpressionControl();

	// Opens the picker with its bottom-left corner at the screen point, moved left to end at the
	// screen's right edge when it would pass it, and gives it the focus. Nothing happens while
	// it is open, without a sink or without a table in the process.
	VOID ShowExpression(CWnd* pParentWnd, INT nXPos, INT nYPos, IExpressionSink* pIExpressionSink);

	// The emoticons shown and the one under the pointer (0xFFFF none).
	WORD GetShowCount() const { return m_wExpressionCount; }
	WORD GetHoverIndex() const { return m_wHoverIndex; }
	// The index under the client point, 0xFFFF outside every emoticon.
	WORD HitTest(CPoint ptClient) const;

protected:
	virtual BOOL OnInitDialog();
	virtual VOID OnOK() {}
	virtual VOID OnCancel() {}
	// One cell, with its border when hover is true.
	VOID DrawExpression(CDC* pDC, WORD wIndex, bool bHover);

	afx_msg void OnPaint();
	afx_msg BOOL OnEraseBkgnd(CDC* pDC);
	afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT uMessage);
	afx_msg void OnLButtonDown(UINT nFlags, CPoint Point);
	afx_msg void OnKillFocus(CWnd* pNewWnd);
	DECLARE_MESSAGE_MAP()

	CWnd* m_pParentWnd;
	WORD m_wExpressionCount;
	WORD m_wHoverIndex;
	IExpressionSink* m_pIExpressionSink;

private:
	VOID SetHoverIndex(WORD wIndex);
	VOID CloseExpression();
	bool m_bClosing;
};
