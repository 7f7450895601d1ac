// The rich edit control: thin wrappers of the control's messages. AfxInitRichEdit2, which loads
// its library, lives with the application's start-up helpers (app.cpp).
#include "wndinternal.h"
#include "afxcmn.h"

// ---------------------------------------------------------------------------------------------
// CRichEditCtrl

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

CRichEditCtrl::CRichEditCtrl() {}
CRichEditCtrl::~CRichEditCtrl() {}

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
	// RICHEDIT_CLASSW is registered by the library that AfxInitRichEdit2 loads, so that call has
	// to succeed before the window is created; otherwise the class would be unknown to the system.
	if (!AfxInitRichEdit2()) return FALSE;
	return CWnd::Create(RICHEDIT_CLASSW, NULL, dwStyle, rect, pParentWnd, nID);
}

BOOL CRichEditCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
	UINT nID)
{
	if (!AfxInitRichEdit2()) return FALSE;
	// WS_CHILD is added here because nID is a child identifier; the caller may leave the style
	// out.
	return CWnd::CreateEx(dwExStyle, RICHEDIT_CLASSW, NULL, dwStyle | WS_CHILD, rect, pParentWnd,
		nID, NULL);
}

DWORD CRichEditCtrl::GetEventMask() const
{
	return (DWORD)::SendMessage(m_hWnd, EM_GETEVENTMASK, 0, 0);
}

// Replaces the whole mask and returns the previous one. To add one notification, pass
// GetEventMask() combined with the new ENM_ flag, or the notifications enabled earlier stop
// arriving.
DWORD CRichEditCtrl::SetEventMask(DWORD dwEventMask)
{
	return (DWORD)::SendMessage(m_hWnd, EM_SETEVENTMASK, 0, (LPARAM)dwEventMask);
}

UINT CRichEditCtrl::GetOptions() const
{
	return (UINT)::SendMessage(m_hWnd, EM_GETOPTIONS, 0, 0);
}

// wOp is one of the ECOOP_ operations and decides how dwFlags meets the current options: set, or,
// and, xor. To clear one option, use ECOOP_AND with the complement of its flag.
void CRichEditCtrl::SetOptions(WORD wOp, DWORD dwFlags)
{
	::SendMessage(m_hWnd, EM_SETOPTIONS, (WPARAM)wOp, (LPARAM)dwFlags);
}

// The control adds a reference for the caller, who must call Release on the pointer. The result
// stays NULL if the control hands out no interface.
IRichEditOle* CRichEditCtrl::GetIRichEditOle() const
{
	IRichEditOle* pRichEditOle = NULL;
	::SendMessage(m_hWnd, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&pRichEditOle));
	return pRichEditOle;
}

// The control takes its own reference on the callback, so the caller still releases the one it
// holds.
BOOL CRichEditCtrl::SetOLECallback(IRichEditOleCallback* pCallback)
{
	return (BOOL)::SendMessage(m_hWnd, EM_SETOLECALLBACK, 0, reinterpret_cast<LPARAM>(pCallback));
}

void CRichEditCtrl::GetSel(CHARRANGE& cr) const
{
	::SendMessage(m_hWnd, EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&cr));
}

void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const
{
	// Starting from 0, 0 gives both results a defined value even if the message does not fill the
	// range.
	CHARRANGE cr = { 0, 0 };
	GetSel(cr);
	nStartChar = cr.cpMin;
	nEndChar = cr.cpMax;
}

void CRichEditCtrl::SetSel(CHARRANGE& cr)
{
	::SendMessage(m_hWnd, EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&cr));
}

// Positions lie between characters: 2, 5 selects the three characters at 2, 3 and 4. 0, -1 selects
// everything.
void CRichEditCtrl::SetSel(long nStartChar, long nEndChar)
{
	CHARRANGE cr = { nStartChar, nEndChar };
	SetSel(cr);
}

void CRichEditCtrl::HideSelection(BOOL bHide, BOOL bPerm)
{
	::SendMessage(m_hWnd, EM_HIDESELECTION, (WPARAM)bHide, (LPARAM)bPerm);
}

// The result is a set of SEL_ bits, so test it with a mask; an empty selection gives SEL_EMPTY,
// which is zero.
WORD CRichEditCtrl::GetSelectionType() const
{
	return (WORD)::SendMessage(m_hWnd, EM_SELECTIONTYPE, 0, 0);
}

// Sizes the buffer from the selection range. For cpMin 3 and cpMax 8, nLength is 5 and the buffer
// has 6 characters, the last for the terminator. An empty selection returns before the control is
// asked for text.
CString CRichEditCtrl::GetSelText() const
{
	CHARRANGE cr = { 0, 0 };
	GetSel(cr);
	long nLength = cr.cpMax - cr.cpMin;
	if (nLength <= 0) return CString();
	// The selection's text has at most one character per position (objects take one each).
	CString strText;
	LPTSTR pszBuffer = strText.GetBuffer(nLength + 1);
	long nCopied = (long)::SendMessage(m_hWnd, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(pszBuffer));
	// A count outside 0 to nLength is treated as no text, so the string's length cannot run past
	// the buffer obtained above.
	strText.ReleaseBuffer(nCopied >= 0 && nCopied <= nLength ? nCopied : 0);
	return strText;
}

// EM_GETSELTEXT carries no buffer size. The caller must supply room for the whole selection and a
// terminator, which GetSel lets it work out beforehand; the CString overload does this itself.
long CRichEditCtrl::GetSelText(LPTSTR lpBuf) const
{
	return (long)::SendMessage(m_hWnd, EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(lpBuf));
}

// With an empty selection the text is inserted at the caret. Undo can take the change back only if
// bCanUndo is nonzero.
void CRichEditCtrl::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo)
{
	::SendMessage(m_hWnd, EM_REPLACESEL, (WPARAM)bCanUndo, reinterpret_cast<LPARAM>(lpszNewText));
}

DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& cf) const
{
	// cbSize tells the control whether it has a CHARFORMAT or the longer CHARFORMAT2, so each
	// overload here sets it and the caller need not.
	cf.cbSize = sizeof(CHARFORMAT);
	// The returned mask has a bit for each attribute that is the same throughout the selection. In
	// a partly bold selection CFM_BOLD is missing, and the bold effect must not be relied on.
	return (DWORD)::SendMessage(m_hWnd, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
}

DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT2& cf) const
{
	cf.cbSize = sizeof(CHARFORMAT2);
	return (DWORD)::SendMessage(m_hWnd, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
}

// The control applies just the attributes whose bits are set in cf.dwMask, so the caller must fill
// in the mask along with the values. With an empty selection the format applies to text typed next
// at the caret.
BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& cf)
{
	cf.cbSize = sizeof(CHARFORMAT);
	return (BOOL)::SendMessage(m_hWnd, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
}

BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT2& cf)
{
	cf.cbSize = sizeof(CHARFORMAT2);
	return (BOOL)::SendMessage(m_hWnd, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
}

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& cf) const
{
	cf.cbSize = sizeof(CHARFORMAT);
	return (DWORD)::SendMessage(m_hWnd, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
}

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT2& cf) const
{
	cf.cbSize = sizeof(CHARFORMAT2);
	return (DWORD)::SendMessage(m_hWnd, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
}

// SCF_DEFAULT addresses the control's default format instead of the selection; dwMask chooses the
// attributes here too.
BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& cf)
{
	cf.cbSize = sizeof(CHARFORMAT);
	return (BOOL)::SendMessage(m_hWnd, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
}

BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT2& cf)
{
	cf.cbSize = sizeof(CHARFORMAT2);
	return (BOOL)::SendMessage(m_hWnd, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&cf));
}

BOOL CRichEditCtrl::SetWordCharFormat(CHARFORMAT2& cf)
{
	cf.cbSize = sizeof(CHARFORMAT2);
	// SCF_WORD counts only together with SCF_SELECTION. With an empty selection inside a word, the
	// format goes to that word.
	return (BOOL)::SendMessage(m_hWnd, EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD,
		reinterpret_cast<LPARAM>(&cf));
}

DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT2& pf) const
{
	pf.cbSize = sizeof(PARAFORMAT2);
	// With several paragraphs selected, the values are those of the first one, and the returned
	// mask names the attributes they all share.
	return (DWORD)::SendMessage(m_hWnd, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
}

BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT2& pf)
{
	pf.cbSize = sizeof(PARAFORMAT2);
	return (BOOL)::SendMessage(m_hWnd, EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
}

// A nonzero bSysColor selects the system window background and makes the control ignore cr. The
// previous colour is returned, so it can be restored.
COLORREF CRichEditCtrl::SetBackgroundColor(BOOL bSysColor, COLORREF cr)
{
	return (COLORREF)::SendMessage(m_hWnd, EM_SETBKGNDCOLOR, (WPARAM)bSysColor, (LPARAM)cr);
}

long CRichEditCtrl::GetTextLength() const
{
	return (long)::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0);
}

// dwFlags chooses what is counted, such as characters or bytes, and must agree with nCodePage
// (1200 for Unicode). A bad combination yields E_INVALIDARG, which is negative as a long.
long CRichEditCtrl::GetTextLengthEx(DWORD dwFlags, UINT nCodePage) const
{
	GETTEXTLENGTHEX gtl;
	gtl.flags = dwFlags;
	gtl.codepage = nCodePage;
	return (long)::SendMessage(m_hWnd, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&gtl), 0);
}

int CRichEditCtrl::GetLineCount() const
{
	return (int)::SendMessage(m_hWnd, EM_GETLINECOUNT, 0, 0);
}

int CRichEditCtrl::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
	if (lpszBuffer == NULL || nMaxLength <= 0) return 0;
	// The control reads the buffer's size from its first WORD and does not terminate the line.
	*reinterpret_cast<WORD*>(lpszBuffer) = (WORD)(nMaxLength > 0xFFFF ? 0xFFFF : nMaxLength);
	int nCopied = (int)::SendMessage(m_hWnd, EM_GETLINE, (WPARAM)nIndex, reinterpret_cast<LPARAM>(lpszBuffer));
	// The terminator is written only if there is room. With nMaxLength 80, a line of 79 characters
	// is terminated and one of 80 fills the buffer without a zero, so callers must use the
	// returned count. For an empty line this also overwrites the size stored in the first WORD.
	if (nCopied < nMaxLength) lpszBuffer[nCopied] = 0;
	return nCopied;
}

// An nIndex of -1 asks for the line where the selection starts.
int CRichEditCtrl::LineFromChar(long nIndex) const
{
	return (int)::SendMessage(m_hWnd, EM_EXLINEFROMCHAR, 0, (LPARAM)nIndex);
}

// Gives the position of the line's first character, or -1 if there is no such line; an nLine of -1
// means the line with the caret.
int CRichEditCtrl::LineIndex(int nLine) const
{
	return (int)::SendMessage(m_hWnd, EM_LINEINDEX, (WPARAM)nLine, 0);
}

int CRichEditCtrl::LineLength(int nLine) const
{
	return (int)::SendMessage(m_hWnd, EM_LINELENGTH, (WPARAM)nLine, 0);
}

// The message takes the horizontal amount in wParam and the vertical one in lParam, the reverse of
// the parameter order here.
void CRichEditCtrl::LineScroll(int nLines, int nChars)
{
	::SendMessage(m_hWnd, EM_LINESCROLL, (WPARAM)nChars, (LPARAM)nLines);
}

int CRichEditCtrl::GetFirstVisibleLine() const
{
	return (int)::SendMessage(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0);
}

// The rich edit form of EM_POSFROMCHAR writes to a POINTL passed in wParam; a plain edit control
// returns the point packed in the result instead.
CPoint CRichEditCtrl::GetCharPos(long lChar) const
{
	POINTL pt = { 0, 0 };
	::SendMessage(m_hWnd, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&pt), (LPARAM)lChar);
	return CPoint(pt.x, pt.y);
}

int CRichEditCtrl::CharFromPos(CPoint pt) const
{
	POINTL ptl = { pt.x, pt.y };
	return (int)::SendMessage(m_hWnd, EM_CHARFROMPOS, 0, reinterpret_cast<LPARAM>(&ptl));
}

// An nChars of 0 sets the control's default limit of 64K characters; it does not remove the limit.
void CRichEditCtrl::LimitText(long nChars)
{
	::SendMessage(m_hWnd, EM_EXLIMITTEXT, 0, (LPARAM)nChars);
}

long CRichEditCtrl::GetLimitText() const
{
	return (long)::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0);
}

long CRichEditCtrl::GetTextRange(int nFirst, int nLast, CString& refString) const
{
	refString.Empty();
	// A reversed range leaves refString empty. This includes an nLast of -1, so the message's own
	// shorthand for the whole text is not available through this method.
	if (nLast < nFirst) return 0;
	TEXTRANGEW tr;
	tr.chrg.cpMin = nFirst;
	tr.chrg.cpMax = nLast;
	int nLength = nLast - nFirst;
	tr.lpstrText = refString.GetBuffer(nLength + 1);
	long nCopied = (long)::SendMessage(m_hWnd, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&tr));
	// As in GetSelText, a count that does not fit the range becomes an empty string, and the
	// length returned below agrees with what refString holds.
	refString.ReleaseBuffer(nCopied >= 0 && nCopied <= nLength ? nCopied : 0);
	return refString.GetLength();
}

// Searches pFindText->chrg, stores the match in chrgText and returns its start, or -1 if nothing
// matches. FR_DOWN must be in dwFlags for a forward search.
long CRichEditCtrl::FindText(DWORD dwFlags, FINDTEXTEX* pFindText) const
{
	return (long)::SendMessage(m_hWnd, EM_FINDTEXTEXW, (WPARAM)dwFlags, reinterpret_cast<LPARAM>(pFindText));
}

BOOL CRichEditCtrl::GetModify() const
{
	return (BOOL)::SendMessage(m_hWnd, EM_GETMODIFY, 0, 0);
}

void CRichEditCtrl::SetModify(BOOL bModified)
{
	::SendMessage(m_hWnd, EM_SETMODIFY, (WPARAM)bModified, 0);
}

BOOL CRichEditCtrl::SetReadOnly(BOOL bReadOnly)
{
	return (BOOL)::SendMessage(m_hWnd, EM_SETREADONLY, (WPARAM)bReadOnly, 0);
}

// This is the formatting rectangle in which text is laid out, in client coordinates, and not the
// window's own rectangle.
void CRichEditCtrl::GetRect(LPRECT lpRect) const
{
	::SendMessage(m_hWnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(lpRect));
}

void CRichEditCtrl::SetRect(LPCRECT lpRect)
{
	::SendMessage(m_hWnd, EM_SETRECT, 0, reinterpret_cast<LPARAM>(lpRect));
}

// The answer comes as an EN_REQUESTRESIZE notification to the parent, which needs
// ENM_REQUESTRESIZE in the event mask.
void CRichEditCtrl::RequestResize()
{
	::SendMessage(m_hWnd, EM_REQUESTRESIZE, 0, 0);
}

long CRichEditCtrl::StreamIn(int nFormat, EDITSTREAM& es)
{
	return (long)::SendMessage(m_hWnd, EM_STREAMIN, (WPARAM)nFormat, reinterpret_cast<LPARAM>(&es));
}

long CRichEditCtrl::StreamOut(int nFormat, EDITSTREAM& es)
{
	return (long)::SendMessage(m_hWnd, EM_STREAMOUT, (WPARAM)nFormat, reinterpret_cast<LPARAM>(&es));
}

BOOL CRichEditCtrl::CanUndo() const
{
	return (BOOL)::SendMessage(m_hWnd, EM_CANUNDO, 0, 0);
}

BOOL CRichEditCtrl::CanRedo() const
{
	return (BOOL)::SendMessage(m_hWnd, EM_CANREDO, 0, 0);
}

// An nFormat of 0 asks whether any format now on the clipboard can be pasted.
BOOL CRichEditCtrl::CanPaste(UINT nFormat) const
{
	return (BOOL)::SendMessage(m_hWnd, EM_CANPASTE, (WPARAM)nFormat, 0);
}

BOOL CRichEditCtrl::Undo()
{
	return (BOOL)::SendMessage(m_hWnd, EM_UNDO, 0, 0);
}

BOOL CRichEditCtrl::Redo()
{
	return (BOOL)::SendMessage(m_hWnd, EM_REDO, 0, 0);
}

void CRichEditCtrl::EmptyUndoBuffer()
{
	::SendMessage(m_hWnd, EM_EMPTYUNDOBUFFER, 0, 0);
}

void CRichEditCtrl::Clear()
{
	::SendMessage(m_hWnd, WM_CLEAR, 0, 0);
}

void CRichEditCtrl::Copy()
{
	::SendMessage(m_hWnd, WM_COPY, 0, 0);
}

void CRichEditCtrl::Cut()
{
	::SendMessage(m_hWnd, WM_CUT, 0, 0);
}

void CRichEditCtrl::Paste()
{
	::SendMessage(m_hWnd, WM_PASTE, 0, 0);
}

void CRichEditCtrl::PasteSpecial(UINT nClipFormat, DWORD dvAspect, HMETAFILE hMF)
{
	REPASTESPECIAL reps;
	reps.dwAspect = dvAspect;
	// The metafile matters when dvAspect is DVASPECT_ICON; it is then the picture shown for the
	// pasted object.
	reps.dwParam = reinterpret_cast<DWORD_PTR>(hMF);
	::SendMessage(m_hWnd, EM_PASTESPECIAL, (WPARAM)nClipFormat, reinterpret_cast<LPARAM>(&reps));
}
