// CRichEditMessage: the chat history view.
#include "RichEditMessage.h"
#include "Expression.h"
#include "CommonsModule.h"
#include <BitImage.h>
#include <wchar.h>

namespace {

// The colour that the icon bitmaps leave transparent.
const COLORREF kIconKey = RGB(0xFF, 0x00, 0xFF);

const wchar_t kLineBreak[] = L"\r\n";

// The characters of a text up to its NUL; 0 for NULL.
int TextLength(LPCTSTR pszString)
{
	return pszString != NULL ? (int)wcslen(pszString) : 0;
}

} // namespace

BEGIN_MESSAGE_MAP(CRichEditMessage, CSkinRichEdit)
	ON_WM_CREATE()
	ON_NOTIFY_REFLECT(EN_LINK, &CRichEditMessage::OnEventLink)
END_MESSAGE_MAP()

CRichEditMessage::CRichEditMessage()
	: m_crBackColor(RICH_MESSAGE_WHITE), m_pExpressionManager(NULL), m_pIRichEditMessageSink(NULL)
{
}

// The bitmaps are freed here, not after each insertion, because the icon data objects are kept and
// used again for later lines.
CRichEditMessage::~CRichEditMessage()
{
	// The data objects only borrow the composed bitmaps; their OLE objects keep copies.
	for (HBITMAP hBitmap : m_ComposedBitmaps) ::DeleteObject(hBitmap);
	m_ComposedBitmaps.clear();
}

// ---------------------------------------------------------------------------------------------
// Interfaces and settings

VOID CRichEditMessage::Release()
{
}

VOID* CRichEditMessage::QueryInterface(REFGUID Guid, DWORD dwQueryVer)
{
	QUERYINTERFACE(IStringMessage, Guid, dwQueryVer);
	QUERYINTERFACE_IUNKNOWNEX(IStringMessage, Guid, dwQueryVer);
	return NULL;
}

// The manager is borrowed and must outlive its use here; with NULL, TranslateInsertString writes
// nothing and returns false. The colour is what icons are composed on, not the background of the
// control. An icon is composed once, so a colour set after its first use does not change it.
bool CRichEditMessage::SetExpressionManager(CExpressionManager* pExpressionManager,
	COLORREF crBackColor)
{
	m_pExpressionManager = pExpressionManager;
	m_crBackColor = crBackColor;
	return true;
}

// NULL removes the sink and counts as success. An object without the wanted interface also leaves
// no sink, even if one was set before, and gives false.
bool CRichEditMessage::SetRichEditMessageSink(IUnknownEx* pIUnknownEx)
{
	if (pIUnknownEx == NULL)
	{
		m_pIRichEditMessageSink = NULL;
		return true;
	}
	m_pIRichEditMessageSink = QUERY_OBJECT_PTR_INTERFACE(pIUnknownEx, IRichEditMessageSink);
	return m_pIRichEditMessageSink != NULL;
}

// ---------------------------------------------------------------------------------------------
// Window

void CRichEditMessage::PreSubclassWindow()
{
	CSkinRichEdit::PreSubclassWindow();
	// A control being created does not answer yet (its limit reads 0): OnCreate sets it up.
	if (SendMessage(EM_GETLIMITTEXT, 0, 0) != 0) InitializeView();
}

int CRichEditMessage::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
	if (CSkinRichEdit::OnCreate(lpCreateStruct) == -1) return -1;
	InitializeView();
	return 0;
}

// Reached from PreSubclassWindow for a control that already exists and from OnCreate for one being
// created.
void CRichEditMessage::InitializeView()
{
	CSkinScrollBar::InitScroolBar(this);
	SetBackgroundColor(FALSE, RICH_MESSAGE_WHITE);
	// A rich edit sends EN_LINK only when its event mask asks for it. Without this line
	// OnEventLink would not be called.
	SetEventMask(ENM_LINK);
	// Addresses are found by the skinned rich edit's own scan; the control must not make links
	// of its own out of a user's text.
	SendMessage(EM_AUTOURLDETECT, FALSE, 0);
	SetOptions(ECOOP_OR, ECO_AUTOWORDSELECTION);
}

// Passes the text of a clicked link to the sink, for a press or a double click of the left button;
// moves and releases over a link are ignored. The result 0 lets the control go on with its own
// handling of the mouse message.
void CRichEditMessage::OnEventLink(NMHDR* pNMHDR, LRESULT* pResult)
{
	*pResult = 0;
	ENLINK* pEnLink = reinterpret_cast<ENLINK*>(pNMHDR);
	if (m_pIRichEditMessageSink == NULL || pEnLink == NULL) return;
	if (pEnLink->msg != WM_LBUTTONDOWN && pEnLink->msg != WM_LBUTTONDBLCLK) return;

	CString strLink;
	// The range is brought within the text before it is read. The length is counted in characters,
	// the unit of chrg. For a text of 20 characters the range 5 .. -1 becomes 5 .. 20. An empty
	// range still reaches the sink, with an empty string.
	const long lLength = GetTextLengthEx(GTL_NUMCHARS | GTL_PRECISE);
	const long lFirst = pEnLink->chrg.cpMin < 0 ? 0 : pEnLink->chrg.cpMin;
	const long lLast = pEnLink->chrg.cpMax < 0 || pEnLink->chrg.cpMax > lLength ? lLength
		: pEnLink->chrg.cpMax;
	if (lLast > lFirst) GetTextRange((int)lFirst, (int)lLast, strLink);
	m_pIRichEditMessageSink->OnEventStringLink(strLink, pEnLink->msg);
}

// ---------------------------------------------------------------------------------------------
// Pieces of the lines

void CRichEditMessage::InsertLineStart()
{
	// The break is put before a line and not after it, so the view does not end in an empty line
	// and the first line has nothing above it.
	if (GetWindowTextLength() != 0) InsertString(kLineBreak, RICH_MESSAGE_GREY);
}

// Writes the name as a link between brackets. For NULL the brackets are left out too, and the
// caller's line continues without a name.
void CRichEditMessage::InsertNamePart(LPCTSTR pszUserName)
{
	if (pszUserName == NULL) return;
	InsertString(L"［", RICH_MESSAGE_BLACK);
	InsertHyperLink(pszUserName);
	InsertString(L"］", RICH_MESSAGE_BLACK);
}

bool CRichEditMessage::InsertUserAccounts(LPCTSTR pszUserName)
{
	if (pszUserName == NULL) return false;
	InsertNamePart(pszUserName);
	return true;
}

bool CRichEditMessage::InsertSystemTime(COLORREF crColor)
{
	SYSTEMTIME SystemTime;
	::GetLocalTime(&SystemTime);
	wchar_t szTime[16];
	// _snwprintf writes no NUL when the text fills the count, so the last place is set by hand
	// below. The usual text, such as 09:05:07, takes 8 characters.
	_snwprintf(szTime, 15, L"%02d:%02d:%02d", SystemTime.wHour, SystemTime.wMinute,
		SystemTime.wSecond);
	szTime[15] = 0;
	InsertString(szTime, crColor);
	return true;
}

CDataObject& CRichEditMessage::IconObject(enIcon eIcon)
{
	switch (eIcon)
	{
	case IconPrompt: return m_ImageDataPrompt;
	case IconAffiche: return m_ImageDataAffiche;
	case IconTrumpet: return m_ImageDataTrumpet;
	case IconTyphon: return m_ImageDataTyphon;
	default: return m_ImageDataSystem;
	}
}

// Composes an icon on the background colour and gives it to the data object. False means that the
// resource could not be loaded; a later failure still returns true, which is why InsertIcon checks
// GetBitmap instead of the result.
bool CRichEditMessage::LoadRichEditImage(HINSTANCE hInstance, UINT uBitmapID,
	CDataObject& DataObject)
{
	CBitImage Image;
	Image.LoadFromResource(hInstance, uBitmapID);
	if (Image.IsNull()) return false;

	const int nWidth = Image.GetWidth(), nHeight = Image.GetHeight();
	BITMAPINFO bmi;
	ZeroMemory(&bmi, sizeof(bmi));
	bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
	bmi.bmiHeader.biWidth = nWidth;
	bmi.bmiHeader.biHeight = nHeight;
	bmi.bmiHeader.biPlanes = 1;
	bmi.bmiHeader.biBitCount = 32;
	bmi.bmiHeader.biCompression = BI_RGB;
	VOID* pvBits = NULL;
	HBITMAP hBitmap = ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &pvBits, NULL, 0);
	if (hBitmap == NULL) return true;

	bool bComposed = false;
	HDC hScreenDC = ::GetDC(NULL);
	HDC hMemDC = ::CreateCompatibleDC(hScreenDC);
	if (hMemDC != NULL)
	{
		HGDIOBJ hOld = ::SelectObject(hMemDC, hBitmap);
		CDC* pDC = CDC::FromHandle(hMemDC);
		// The background is filled first, since TransDrawImage leaves out the pixels in the key
		// colour and the fill must show through there.
		pDC->FillSolidRect(0, 0, nWidth, nHeight, m_crBackColor);
		Image.TransDrawImage(pDC, 0, 0, kIconKey);
		::SelectObject(hMemDC, hOld);
		::DeleteDC(hMemDC);
		bComposed = true;
	}
	::ReleaseDC(NULL, hScreenDC);

	// Until SetImage succeeds the bitmap belongs to this function, which therefore deletes it on
	// either failure.
	if (!bComposed || !DataObject.SetImage(hBitmap))
	{
		::DeleteObject(hBitmap);
		return true;
	}
	// The data object borrows the bitmap: it stays with the view until the view goes.
	m_ComposedBitmaps.push_back(hBitmap);
	return true;
}

bool CRichEditMessage::InsertIcon(enIcon eIcon)
{
	// Indexed by enIcon, so the order must follow that enumeration and agree with the cases of
	// IconObject.
	static const UINT kBitmapID[IconCount] = { IDB_RICH_MESSAGE_SYSTEM, IDB_RICH_MESSAGE_PROMPT,
		IDB_RICH_MESSAGE_AFFICHE, IDB_RICH_MESSAGE_TRUMPET, IDB_RICH_MESSAGE_TYPHON };
	CDataObject& DataObject = IconObject(eIcon);
	// An icon is loaded at its first use and then kept in its data object. After a failed load
	// GetBitmap is still NULL, so the next line with this icon tries again.
	if (DataObject.GetBitmap() == NULL)
	{
		HINSTANCE hCommons = ::GetModuleHandleW(L"Commons.dll");
		if (hCommons == NULL) hCommons = CommonsModule();
		LoadRichEditImage(hCommons, kBitmapID[eIcon], DataObject);
		if (DataObject.GetBitmap() == NULL) return false;
	}
	return InsertDataObject(&DataObject);
}

// The icon's result is ignored on purpose of the text: a missing picture costs the line its icon,
// not its message. The raised offset applies to the text after the icon.
bool CRichEditMessage::InsertIconString(enIcon eIcon, LPCTSTR pszString)
{
	InsertLineStart();
	InsertIcon(eIcon);
	CHARFORMAT2 cf;
	ZeroMemory(&cf, sizeof(cf));
	cf.cbSize = sizeof(cf);
	cf.dwMask = CFM_COLOR | CFM_OFFSET;
	cf.crTextColor = RICH_MESSAGE_DARK;
	cf.yOffset = RICH_MESSAGE_ICON_RAISE;
	CSkinRichEdit::InsertString(pszString, cf);
	return true;
}

// ---------------------------------------------------------------------------------------------
// Chat text with emoticons

bool CRichEditMessage::TranslateInsertString(LPCTSTR pszString, COLORREF crColor)
{
	// Without a manager nothing is written, not even as plain text, and callers pass this false on
	// after their line's head is already in the view.
	if (m_pExpressionManager == NULL) return false;
	const int nLength = TextLength(pszString);
	int nPos = 0;
	while (nPos < nLength)
	{
		LPCTSTR pszRest = pszString + nPos;
		const int nRest = nLength - nPos;
		// Cleared for each turn, as positions count from pszRest and not from the start of the
		// text.
		tagTranslateResult Result = { 0, 0, NULL };
		// An escape must lie inside what is left; anything else is taken for no escape.
		if (!m_pExpressionManager->TranslateString(pszRest, Result) || Result.pExpressionItem == NULL ||
			Result.nStartPos < 0 || Result.nDescribeLen <= 0 || Result.nStartPos >= nRest ||
			Result.nDescribeLen > nRest - Result.nStartPos)
		{
			// With no further usable escape, the whole remainder goes in as plain text and the
			// work is done.
			InsertString(pszRest, crColor);
			return true;
		}

		if (Result.nStartPos > 0)
		{
			CString strBefore(pszRest, Result.nStartPos);
			InsertString(strBefore, crColor);
		}
		// A picture that cannot be shown leaves its escape as text, so the line loses nothing.
		wchar_t szImagePath[MAX_PATH] = {};
		if (!Result.pExpressionItem->GetExpressionPath(szImagePath, MAX_PATH) ||
			!InsertImage(szImagePath))
		{
			CString strEscape(pszRest + Result.nStartPos, Result.nDescribeLen);
			InsertString(strEscape, crColor);
		}
		// The step is always positive, because a length of 0 or less was turned away above, so the
		// loop ends. If the rest has an escape of 3 characters at position 2, two characters go in
		// as text, the picture follows, and nPos grows by 5.
		nPos += Result.nStartPos + Result.nDescribeLen;
	}
	return true;
}

// ---------------------------------------------------------------------------------------------
// IStringMessage

bool CRichEditMessage::InsertUserEnter(LPCTSTR pszUserName)
{
	InsertLineStart();
	InsertNamePart(pszUserName);
	InsertString(L"进来了", RICH_MESSAGE_GREY);
	return true;
}

bool CRichEditMessage::InsertUserLeave(LPCTSTR pszUserName)
{
	InsertLineStart();
	InsertNamePart(pszUserName);
	InsertString(L"离开了", RICH_MESSAGE_GREY);
	return true;
}

bool CRichEditMessage::InsertUserOffLine(LPCTSTR pszUserName)
{
	InsertLineStart();
	InsertNamePart(pszUserName);
	InsertString(L"断线了，请耐心等候！", RICH_MESSAGE_ORANGE);
	return true;
}

bool CRichEditMessage::InsertNormalString(LPCTSTR pszString)
{
	InsertLineStart();
	InsertString(pszString, RICH_MESSAGE_BLACK);
	return true;
}

bool CRichEditMessage::InsertSystemString(LPCTSTR pszString)
{
	return InsertIconString(IconSystem, pszString);
}

bool CRichEditMessage::InsertPromptString(LPCTSTR pszString)
{
	return InsertIconString(IconPrompt, pszString);
}

bool CRichEditMessage::InsertAfficheString(LPCTSTR pszString)
{
	return InsertIconString(IconAffiche, pszString);
}

bool CRichEditMessage::InsertCustomString(LPCTSTR pszString, COLORREF crColor, COLORREF crBackColor)
{
	InsertLineStart();
	InsertString(pszString, crColor, crBackColor);
	return true;
}

bool CRichEditMessage::InsertCustomString(LPCTSTR pszString, COLORREF crColor)
{
	InsertLineStart();
	InsertString(pszString, crColor);
	return true;
}

bool CRichEditMessage::InsertExpression(LPCTSTR pszSendUser, LPCTSTR pszRecvUser,
	LPCTSTR pszImagePath)
{
	// Checked before anything is written, so a missing path leaves no half line behind. When
	// InsertImage itself fails, the names are already in the view and the result is false.
	if (TextLength(pszImagePath) == 0) return false;
	InsertLineStart();
	InsertNamePart(pszSendUser);
	InsertString(L"对", RICH_MESSAGE_GREY);
	InsertNamePart(pszRecvUser);
	InsertString(L"说：", RICH_MESSAGE_GREY);
	return InsertImage(pszImagePath);
}

bool CRichEditMessage::InsertExpression(LPCTSTR pszSendUser, LPCTSTR pszImagePath)
{
	if (TextLength(pszImagePath) == 0) return false;
	InsertLineStart();
	InsertNamePart(pszSendUser);
	InsertString(L"说：", RICH_MESSAGE_GREY);
	return InsertImage(pszImagePath);
}

bool CRichEditMessage::InsertUserChat(LPCTSTR pszSendUser, LPCTSTR pszRecvUser, LPCTSTR pszString,
	COLORREF crColor)
{
	InsertLineStart();
	InsertNamePart(pszSendUser);
	InsertString(L"对", RICH_MESSAGE_GREY);
	InsertNamePart(pszRecvUser);
	InsertString(L"说：", RICH_MESSAGE_GREY);
	return TranslateInsertString(pszString, crColor);
}

bool CRichEditMessage::InsertUserChat(LPCTSTR pszSendUser, LPCTSTR pszString, COLORREF crColor)
{
	InsertLineStart();
	InsertNamePart(pszSendUser);
	InsertString(L"说：", RICH_MESSAGE_GREY);
	return TranslateInsertString(pszString, crColor);
}

// Shared by both kinds of speaker line, which differ in verb and icon. A failed icon is passed
// over, so the result speaks for the chat text alone.
bool CRichEditMessage::InsertSpeakerChat(LPCTSTR pszSendUser, LPCTSTR pszVerb, enIcon eIcon,
	LPCTSTR pszString, COLORREF crColor)
{
	InsertLineStart();
	InsertNamePart(pszSendUser);
	InsertString(pszVerb, RICH_MESSAGE_GREY);
	InsertIcon(eIcon);
	InsertString(L"说：", RICH_MESSAGE_GREY);
	return TranslateInsertString(pszString, crColor);
}

bool CRichEditMessage::InsertUserTrumpet(LPCTSTR pszSendUser, LPCTSTR pszString, COLORREF crColor)
{
	return InsertSpeakerChat(pszSendUser, L"发小喇叭 ", IconTrumpet, pszString, crColor);
}

bool CRichEditMessage::InsertUserTyphon(LPCTSTR pszSendUser, LPCTSTR pszString, COLORREF crColor)
{
	return InsertSpeakerChat(pszSendUser, L"发大喇叭 ", IconTyphon, pszString, crColor);
}

// ---------------------------------------------------------------------------------------------
// Whisper blocks

void CRichEditMessage::OffsetEndIndent(LONG lTwips)
{
	// Paragraph formats apply to the selection, so the selection has to move to the end for a
	// moment. It is put back when the user had marked some text; a bare caret stays at the end.
	CHARRANGE crKeep;
	GetSel(crKeep);
	const int nKeepLine = GetFirstVisibleLine();
	SetSel(-1, -1);
	PARAFORMAT2 pf;
	ZeroMemory(&pf, sizeof(pf));
	pf.cbSize = sizeof(pf);
	pf.dwMask = PFM_OFFSETINDENT;
	pf.dxStartIndent = lTwips;
	SetParaFormat(pf);
	if (crKeep.cpMin != crKeep.cpMax)
	{
		SetSel(crKeep);
		const int nFirst = GetFirstVisibleLine();
		if (nFirst != nKeepLine) LineScroll(nKeepLine - nFirst);
	}
}

void CRichEditMessage::InsertWhisperHeader(LPCTSTR pszHeader, bool bMySelfString,
	const SYSTEMTIME& SystemTime, CHARRANGE& crSaved)
{
	// Taken before the first insertion, so that FinishWhisper knows whether the user had text
	// selected when the block began.
	GetSel(crSaved);
	wchar_t szHeader[RICH_MESSAGE_HEADER_COUNT];
	// A header too long for the buffer is cut at its end, and the NUL is set by hand for that
	// case. The text ends with a line break, so the indent set next falls on the paragraph after
	// the header and not on the header.
	_snwprintf(szHeader, RICH_MESSAGE_HEADER_COUNT - 1, L"\r\n%ls [ %02d:%02d:%02d ]\r\n",
		pszHeader != NULL ? pszHeader : L"", SystemTime.wHour, SystemTime.wMinute,
		SystemTime.wSecond);
	szHeader[RICH_MESSAGE_HEADER_COUNT - 1] = 0;
	InsertString(szHeader, bMySelfString ? RICH_MESSAGE_GREEN : RICH_MESSAGE_BLUE);
	OffsetEndIndent(RICH_MESSAGE_WHISPER_INDENT);
}

void CRichEditMessage::FinishWhisper(const CHARRANGE& crSaved)
{
	OffsetEndIndent(-RICH_MESSAGE_WHISPER_INDENT);
	if (crSaved.cpMin == crSaved.cpMax)
	{
		// With no text selected the view follows the new message. The scroll is posted, so it runs
		// after the current insertions have finished.
		PostMessage(WM_VSCROLL, SB_BOTTOM, 0);
	}
	else
	{
		// The appends kept the user's selection, moved with the text when old lines gave way;
		// it is set once more as it now stands.
		CHARRANGE crNow;
		GetSel(crNow);
		SetSel(crNow);
	}
}

bool CRichEditMessage::InsertWhisperChat(LPCTSTR pszHeader, LPCTSTR pszString, COLORREF crColor,
	bool bMySelfString, const SYSTEMTIME& SystemTime)
{
	CHARRANGE crSaved;
	InsertWhisperHeader(pszHeader, bMySelfString, SystemTime, crSaved);
	const bool bWritten = TranslateInsertString(pszString, crColor);
	// This break opens a new paragraph before FinishWhisper takes the indent back, so the message
	// keeps its indent and the next line starts without it.
	InsertString(kLineBreak, crColor);
	// Runs even when the text could not be written, which keeps the indent calls in balance; the
	// outcome is returned afterwards.
	FinishWhisper(crSaved);
	return bWritten;
}

bool CRichEditMessage::InsertWhisperChat(LPCTSTR pszHeader, LPCTSTR pszString, COLORREF crColor,
	bool bMySelfString)
{
	SYSTEMTIME SystemTime;
	::GetLocalTime(&SystemTime);
	return InsertWhisperChat(pszHeader, pszString, crColor, bMySelfString, SystemTime);
}

bool CRichEditMessage::InsertExpression(LPCTSTR pszHeader, LPCTSTR pszImagePath, bool bMySelfString)
{
	// Tested before the header goes in, because after InsertWhisperHeader the block has to be
	// carried through to FinishWhisper.
	if (TextLength(pszImagePath) == 0) return false;
	SYSTEMTIME SystemTime;
	::GetLocalTime(&SystemTime);
	CHARRANGE crSaved;
	InsertWhisperHeader(pszHeader, bMySelfString, SystemTime, crSaved);
	const bool bInserted = InsertImage(pszImagePath);
	InsertString(kLineBreak, RICH_MESSAGE_WHITE);
	FinishWhisper(crSaved);
	return bInserted;
}
