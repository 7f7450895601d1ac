// CRichEditCtrl and AfxInitRichEdit2. Included by afxcmn.h.
#pragma once

// AfxInitRichEdit2 (afxwin_app.h) loads riched20.dll once per process, so that the
// "RichEdit20W" window class exists; Create calls it.

// A rich edit control of the window class "RichEdit20W": thin wrappers of its messages.
class AFX_API CRichEditCtrl : public CWnd
{
	DECLARE_DYNAMIC(CRichEditCtrl)
public:
	CRichEditCtrl();
	virtual ~CRichEditCtrl();

	// Loads the library when needed and creates the control.
	virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
	using CWnd::CreateEx;
	virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
		UINT nID);

	// Notifications and options.
	DWORD GetEventMask() const;
	DWORD SetEventMask(DWORD dwEventMask);
	UINT GetOptions() const;
	void SetOptions(WORD wOp, DWORD dwFlags);
	// The control's OLE interface with a reference of the caller's, NULL when it has none.
	IRichEditOle* GetIRichEditOle() const;
	BOOL SetOLECallback(IRichEditOleCallback* pCallback);

	// Selection.
	void GetSel(CHARRANGE& cr) const;
	void GetSel(long& nStartChar, long& nEndChar) const;
	void SetSel(CHARRANGE& cr);
	void SetSel(long nStartChar, long nEndChar);
	void HideSelection(BOOL bHide, BOOL bPerm);
	WORD GetSelectionType() const;
	CString GetSelText() const;
	long GetSelText(LPTSTR lpBuf) const;
	void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);

	// Character and paragraph formats.
	DWORD GetSelectionCharFormat(CHARFORMAT& cf) const;
	DWORD GetSelectionCharFormat(CHARFORMAT2& cf) const;
	BOOL SetSelectionCharFormat(CHARFORMAT& cf);
	BOOL SetSelectionCharFormat(CHARFORMAT2& cf);
	DWORD GetDefaultCharFormat(CHARFORMAT& cf) const;
	DWORD GetDefaultCharFormat(CHARFORMAT2& cf) const;
	BOOL SetDefaultCharFormat(CHARFORMAT& cf);
	BOOL SetDefaultCharFormat(CHARFORMAT2& cf);
	BOOL SetWordCharFormat(CHARFORMAT2& cf);
	DWORD GetParaFormat(PARAFORMAT2& pf) const;
	BOOL SetParaFormat(PARAFORMAT2& pf);
	// The previous background colour.
	COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr);

	// Text, lines and limits.
	long GetTextLength() const;
	long GetTextLengthEx(DWORD dwFlags, UINT nCodePage = 1200) const;
	int GetLineCount() const;
	int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
	int LineFromChar(long nIndex) const;
	int LineIndex(int nLine = -1) const;
	int LineLength(int nLine = -1) const;
	void LineScroll(int nLines, int nChars = 0);
	int GetFirstVisibleLine() const;
	CPoint GetCharPos(long lChar) const;
	int CharFromPos(CPoint pt) const;
	void LimitText(long nChars = 0);
	long GetLimitText() const;
	long GetTextRange(int nFirst, int nLast, CString& refString) const;
	long FindText(DWORD dwFlags, FINDTEXTEX* pFindText) const;
	BOOL GetModify() const;
	void SetModify(BOOL bModified = TRUE);
	BOOL SetReadOnly(BOOL bReadOnly = TRUE);
	void GetRect(LPRECT lpRect) const;
	void SetRect(LPCRECT lpRect);
	void RequestResize();

	// Streaming (SF_TEXT, SF_RTF, with SFF_SELECTION to stream the selection only).
	long StreamIn(int nFormat, EDITSTREAM& es);
	long StreamOut(int nFormat, EDITSTREAM& es);

	// Clipboard and undo.
	BOOL CanUndo() const;
	BOOL CanRedo() const;
	BOOL CanPaste(UINT nFormat = 0) const;
	BOOL Undo();
	BOOL Redo();
	void EmptyUndoBuffer();
	void Clear();
	void Copy();
	void Cut();
	void Paste();
	void PasteSpecial(UINT nClipFormat, DWORD dvAspect = 0, HMETAFILE hMF = 0);
};
