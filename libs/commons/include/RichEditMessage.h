// CRichEditMessage: the read-only chat history of the lobby's rooms, its whisper window and the
// game frame's control panel. A skinned rich edit that appends one formatted line per event
// (users entering, leaving or dropping, system, prompt and notice lines, chat, whisper and
// loudspeaker lines, emoticon pictures). Owners subclass it onto a rich edit of their dialog
// and hand its IStringMessage to whoever writes into it.
//
// Every text is shown as text: it is appended through the plain-text path of the rich edit with
// a character format, never as a stream, so control words in a user's text stay characters.
// Texts are read up to their terminating NUL; callers bound what comes from the network.
//
// Lines: every operation of IStringMessage except the whisper block begins with a grey line
// break when the view already holds text, so the first line has no blank line above it. A
// user name is written "［name］" with the name as a link. Emoticon escapes in chat text
// ("/name", see CExpressionManager) become their animated pictures. The view never opens a
// link itself: a clicked link's text goes to the link sink, when one is set.
#pragma once
#include "CommonsDefs.h"
#include <SkinRichEdit.h>
#include <SkinScrollBar.h>
#include <vector>

class CExpressionManager;

// The line icons of the view, bitmaps of Commons.dll drawn on the key colour 0xFF00FF.
#define IDB_RICH_MESSAGE_AFFICHE      3017   // notice
#define IDB_RICH_MESSAGE_PROMPT       3018   // prompt
#define IDB_RICH_MESSAGE_SYSTEM       3019   // system
#define IDB_RICH_MESSAGE_TRUMPET      2022   // small loudspeaker
#define IDB_RICH_MESSAGE_TYPHON       2023   // big loudspeaker

// Colours of the fixed parts of the lines (0x00BBGGRR).
#define RICH_MESSAGE_GREY             RGB(0x7D, 0x7D, 0x7D)
#define RICH_MESSAGE_BLACK            RGB(0, 0, 0)
#define RICH_MESSAGE_DARK             RGB(0x0A, 0x0A, 0x0A)
#define RICH_MESSAGE_ORANGE           RGB(0xFF, 0x80, 0x00)
#define RICH_MESSAGE_GREEN            RGB(0x00, 0x80, 0x40)
#define RICH_MESSAGE_BLUE             RGB(0x00, 0x00, 0xFF)
#define RICH_MESSAGE_WHITE            RGB(0xFF, 0xFF, 0xFF)

// The whisper header is cut to this many characters (63 and the terminator).
#define RICH_MESSAGE_HEADER_COUNT     64
// Twips by which a whisper's body is indented, and by which icon lines' text is raised.
#define RICH_MESSAGE_WHISPER_INDENT   200
#define RICH_MESSAGE_ICON_RAISE       90

// {2947CADE-FD9A-40A2-9F74-AA7AB4FA065D}
static const GUID IID_IStringMessage =
	{ 0x2947cade, 0xfd9a, 0x40a2, { 0x9f, 0x74, 0xaa, 0x7a, 0xb4, 0xfa, 0x06, 0x5d } };
#define VER_IStringMessage INTERFACE_VERSION(6, 1, 1, 0)

// The writing interface of a chat view. Every operation answers true unless said; a NULL name
// writes no name part.
struct IStringMessage : public IUnknownEx
{
	// A user entering, leaving or dropping: the name part, then "进来了" / "离开了" in grey or
	// "断线了，请耐心等候！" in orange.
	virtual bool InsertUserEnter(LPCTSTR pszUserName) = 0;
	virtual bool InsertUserLeave(LPCTSTR pszUserName) = 0;
	virtual bool InsertUserOffLine(LPCTSTR pszUserName) = 0;

	// A line of text: in black; after the system, prompt or notice icon (dark, raised level with
	// the icon); in a colour of the caller's, on a background or not.
	virtual bool InsertNormalString(LPCTSTR pszString) = 0;
	virtual bool InsertSystemString(LPCTSTR pszString) = 0;
	virtual bool InsertPromptString(LPCTSTR pszString) = 0;
	virtual bool InsertAfficheString(LPCTSTR pszString) = 0;
	virtual bool InsertCustomString(LPCTSTR pszString, COLORREF crColor, COLORREF crBackColor) = 0;
	virtual bool InsertCustomString(LPCTSTR pszString, COLORREF crColor) = 0;

	// An emoticon sent to a user, in a whisper block (green when own, blue otherwise), or to
	// all. False, writing nothing, for a NULL or empty path; false when the picture does not go
	// in (the line before it stays).
	virtual bool InsertExpression(LPCTSTR pszSendUser, LPCTSTR pszRecvUser, LPCTSTR pszImagePath) = 0;
	virtual bool InsertExpression(LPCTSTR pszHeader, LPCTSTR pszImagePath, bool bMySelfString) = 0;
	virtual bool InsertExpression(LPCTSTR pszSendUser, LPCTSTR pszImagePath) = 0;

	// Chat to a user or to all: the name parts and the grey "对" / "说：", then the text with
	// its emoticons in the colour. False when the view has no emoticon table: the text is then
	// not written.
	virtual bool InsertUserChat(LPCTSTR pszSendUser, LPCTSTR pszRecvUser, LPCTSTR pszString,
		COLORREF crColor) = 0;
	virtual bool InsertUserChat(LPCTSTR pszSendUser, LPCTSTR pszString, COLORREF crColor) = 0;
	// A whisper block at the current local time (see CRichEditMessage::InsertWhisperChat).
	virtual bool InsertWhisperChat(LPCTSTR pszHeader, LPCTSTR pszString, COLORREF crColor,
		bool bMySelfString) = 0;
	// Loudspeaker lines: the name part, "发小喇叭 " or "发大喇叭 " in grey, the loudspeaker
	// icon, "说：" in grey, the text with its emoticons (false without a table, as chat).
	virtual bool InsertUserTrumpet(LPCTSTR pszSendUser, LPCTSTR pszString, COLORREF crColor) = 0;
	virtual bool InsertUserTyphon(LPCTSTR pszSendUser, LPCTSTR pszString, COLORREF crColor) = 0;
};

// {D5956EE6-19E7-4567-8731-F94883361962}
static const GUID IID_IRichEditMessageSink =
	{ 0xd5956ee6, 0x19e7, 0x4567, { 0x87, 0x31, 0xf9, 0x48, 0x83, 0x36, 0x19, 0x62 } };
#define VER_IRichEditMessageSink INTERFACE_VERSION(6, 1, 1, 0)

// Told of a link clicked in a chat view: the link's text and the mouse message
// (WM_LBUTTONDOWN or WM_LBUTTONDBLCLK). What it does with it is the owner's business.
struct IRichEditMessageSink : public IUnknownEx
{
	virtual bool OnEventStringLink(LPCTSTR pszString, UINT uMessage) = 0;
};

class COMMONS_CLASS CRichEditMessage : public CSkinRichEdit, public IStringMessage
{
public:
	CRichEditMessage();
	virtual ~CRichEditMessage();

	// A whisper block at the given time: "\r\n<header> [ hh:mm:ss ]\r\n" (cut to 63
	// characters) in green when own, blue otherwise, always on a new line; then the text with
	// its emoticons and a line break in the colour, indented by 200 twips. A user holding a
	// selection in the view keeps it and the view does not scroll; otherwise the view goes to
	// its bottom. False when the view has no emoticon table (the header stays, the text is not
	// written).
	virtual bool InsertWhisperChat(LPCTSTR pszHeader, LPCTSTR pszString, COLORREF crColor,
		bool bMySelfString, const SYSTEMTIME& SystemTime);

	// IUnknownEx: Release does nothing (the owner destroys the view); QueryInterface answers
	// IStringMessage and IUnknownEx with the IStringMessage pointer.
	virtual VOID Release();
	virtual VOID* QueryInterface(REFGUID Guid, DWORD dwQueryVer);

	// IStringMessage
	virtual bool InsertUserEnter(LPCTSTR pszUserName);
	virtual bool InsertUserLeave(LPCTSTR pszUserName);
	virtual bool InsertUserOffLine(LPCTSTR pszUserName);
	virtual bool InsertNormalString(LPCTSTR pszString);
	virtual bool InsertSystemString(LPCTSTR pszString);
	virtual bool InsertPromptString(LPCTSTR pszString);
	virtual bool InsertAfficheString(LPCTSTR pszString);
	virtual bool InsertCustomString(LPCTSTR pszString, COLORREF crColor, COLORREF crBackColor);
	virtual bool InsertCustomString(LPCTSTR pszString, COLORREF crColor);
	virtual bool InsertExpression(LPCTSTR pszSendUser, LPCTSTR pszRecvUser, LPCTSTR pszImagePath);
	virtual bool InsertExpression(LPCTSTR pszHeader, LPCTSTR pszImagePath, bool bMySelfString);
	virtual bool InsertExpression(LPCTSTR pszSendUser, LPCTSTR pszImagePath);
	virtual bool InsertUserChat(LPCTSTR pszSendUser, LPCTSTR pszRecvUser, LPCTSTR pszString,
		COLORREF crColor);
	virtual bool InsertUserChat(LPCTSTR pszSendUser, LPCTSTR pszString, COLORREF crColor);
	virtual bool InsertWhisperChat(LPCTSTR pszHeader, LPCTSTR pszString, COLORREF crColor,
		bool bMySelfString);
	virtual bool InsertUserTrumpet(LPCTSTR pszSendUser, LPCTSTR pszString, COLORREF crColor);
	virtual bool InsertUserTyphon(LPCTSTR pszSendUser, LPCTSTR pszString, COLORREF crColor);

	// Keeps the emoticon table (NULL: none) and the colour behind the icons loaded from now
	// on. True.
	bool SetExpressionManager(CExpressionManager* pExpressionManager, COLORREF crBackColor);
	// NULL clears the sink (true); otherwise it is queried for IRichEditMessageSink and kept,
	// and a failed query answers false and leaves no sink.
	bool SetRichEditMessageSink(IUnknownEx* pIUnknownEx);

	// Chat text in the colour with every emoticon escape replaced by its picture; the text
	// between escapes is appended whole, and an escape whose picture cannot be shown stays as
	// text. False, writing nothing, without an emoticon table; an empty or NULL text writes
	// nothing.
	bool TranslateInsertString(LPCTSTR pszString, COLORREF crColor);
	// "［", the name as a link, "］"; false for a NULL name.
	bool InsertUserAccounts(LPCTSTR pszUserName);
	// The local time "hh:mm:ss" in the colour. True.
	bool InsertSystemTime(COLORREF crColor);

	CExpressionManager* GetExpressionManager() const { return m_pExpressionManager; }
	COLORREF GetIconBackColor() const { return m_crBackColor; }

protected:
	// The bitmap of the module drawn over the background colour (0xFF00FF transparent) and
	// given to the data object; false when the module has no such bitmap.
	bool LoadRichEditImage(HINSTANCE hInstance, UINT uBitmapID, CDataObject& DataObject);

	// The skinned rich edit's set-up, then the skinned scroll bars, the white background, link
	// notifications only, no address detection, and whole-word selection.
	virtual void PreSubclassWindow();

	afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
	afx_msg void OnEventLink(NMHDR* pNMHDR, LRESULT* pResult);
	DECLARE_MESSAGE_MAP()

	COLORREF m_crBackColor;
	CDataObject m_ImageDataSystem;
	CDataObject m_ImageDataPrompt;
	CDataObject m_ImageDataAffiche;
	CDataObject m_ImageDataTrumpet;
	CDataObject m_ImageDataTyphon;
	CSkinScrollBar m_SkinScrollBar;
	CExpressionManager* m_pExpressionManager;
	IRichEditMessageSink* m_pIRichEditMessageSink;

private:
	// Which icon; the slot of its data object and bitmap.
	enum enIcon { IconSystem, IconPrompt, IconAffiche, IconTrumpet, IconTyphon, IconCount };

	// The view's own set-up of the control (see PreSubclassWindow).
	void InitializeView();
	// The grey line break when the view holds text.
	void InsertLineStart();
	// "［name］" when the name is not NULL.
	void InsertNamePart(LPCTSTR pszUserName);
	// The icon, loaded from Commons.dll the first time; false when it cannot be shown.
	bool InsertIcon(enIcon eIcon);
	// The icon line: the icon, then the text dark and raised.
	bool InsertIconString(enIcon eIcon, LPCTSTR pszString);
	// A loudspeaker line.
	bool InsertSpeakerChat(LPCTSTR pszSendUser, LPCTSTR pszVerb, enIcon eIcon, LPCTSTR pszString,
		COLORREF crColor);
	// The paragraph indent at the end changed by the twips, the user's selection and first
	// visible line kept.
	void OffsetEndIndent(LONG lTwips);
	// The whisper header line, the selection saved before it.
	void InsertWhisperHeader(LPCTSTR pszHeader, bool bMySelfString, const SYSTEMTIME& SystemTime,
		CHARRANGE& crSaved);
	// The end of a whisper block: the view at the bottom, or the user's selection kept.
	void FinishWhisper(const CHARRANGE& crSaved);

	CDataObject& IconObject(enIcon eIcon);

	std::vector<HBITMAP> m_ComposedBitmaps;   // the composed icons the data objects show

	CRichEditMessage(const CRichEditMessage&) = delete;
	CRichEditMessage& operator=(const CRichEditMessage&) = delete;
};
