// CSkinRichEdit: the append-only message view of the chat windows.
#include "SkinRichEdit.h"
#include "SkinMenu.h"
#include <commdlg.h>
#include <shlwapi.h>

namespace {

// The animated-image control, by its class identifier, and the first operation of its picture
// interface after those of IDispatch: load a picture file.
const CLSID CLSID_AnimatedImage =
	{ 0x06ADA938, 0x0FB0, 0x4BC0, { 0xB1, 0x9B, 0x0A, 0x38, 0xAB, 0x17, 0xF1, 0x82 } };
const IID IID_IAnimatedImagePicture =
	{ 0x0C1CF2DF, 0x05A3, 0x4FEF, { 0x8C, 0xD4, 0xF5, 0xCF, 0xC4, 0x35, 0x5A, 0x16 } };

const wchar_t kHttpPrefix[] = L"http://";
const int kHttpPrefixLength = 7;

// The open file of a load or save and whether every block went through.
struct StreamContext
{
	HANDLE hFile;
	CSkinRichEdit* pRichEdit;
	bool bFailed;
};

} // namespace

// The picture interface of the animated-image control as far as the view uses it. Declared
// outside the unnamed namespace: an interface that nothing in this file implements must keep
// external linkage, or the compiler may take its calls for unreachable.
struct IAnimatedImagePicture : public IDispatch
{
	virtual HRESULT STDMETHODCALLTYPE LoadFromFile(BSTR bstrFilePath) = 0;
};

BEGIN_MESSAGE_MAP(CSkinRichEdit, CRichEditCtrl)
	ON_WM_CREATE()
	ON_WM_DESTROY()
	ON_WM_SETCURSOR()
	ON_WM_RBUTTONDOWN()
	ON_COMMAND(IDM_RICH_CLEAR_SCREEN, &CSkinRichEdit::OnClearScreen)
	ON_COMMAND(IDM_RICH_SELECT_ALL, &CSkinRichEdit::OnSelectAll)
	ON_COMMAND(IDM_RICH_COPY, &CSkinRichEdit::OnCopyString)
	ON_COMMAND(IDM_RICH_SAVE, &CSkinRichEdit::OnSaveString)
	ON_COMMAND(IDM_RICH_DELETE, &CSkinRichEdit::OnDeleteString)
END_MESSAGE_MAP()

CSkinRichEdit::CSkinRichEdit() : m_pIRichEditOle(NULL) {}

CSkinRichEdit::~CSkinRichEdit()
{
	if (m_pIRichEditOle != NULL)
	{
		m_pIRichEditOle->Release();
		m_pIRichEditOle = NULL;
	}
}

// ---------------------------------------------------------------------------------------------
// Set-up

void CSkinRichEdit::InitializeControl()
{
	SetEventMask(ENM_LINK);
	SetOptions(ECOOP_OR, ECO_NOHIDESEL);
	// Chat lines must never be dropped at the control's default limit; MakeRoomFor keeps the
	// content under this one.
	LimitText(SKIN_RICH_TEXT_LIMIT);
	if (m_pIRichEditOle != NULL)
	{
		m_pIRichEditOle->Release();
		m_pIRichEditOle = NULL;
	}
	m_pIRichEditOle = GetIRichEditOle();
}

void CSkinRichEdit::PreSubclassWindow()
{
	CRichEditCtrl::PreSubclassWindow();
	// While the window is still being created the control does not answer yet: OnCreate then
	// does the set-up.
	if (m_hWnd != NULL && ::IsWindow(m_hWnd))
		InitializeControl();
}

int CSkinRichEdit::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
	if (CRichEditCtrl::OnCreate(lpCreateStruct) == -1) return -1;
	InitializeControl();
	return 0;
}

void CSkinRichEdit::OnDestroy()
{
	CRichEditCtrl::OnDestroy();
	if (m_pIRichEditOle != NULL)
	{
		m_pIRichEditOle->Release();
		m_pIRichEditOle = NULL;
	}
}

BOOL CSkinRichEdit::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
	if (nHitTest == HTCAPTION)
	{
		::SetCursor(::LoadCursorW(NULL, IDC_ARROW));
		return TRUE;
	}
	return CRichEditCtrl::OnSetCursor(pWnd, nHitTest, message);
}

// ---------------------------------------------------------------------------------------------
// Appending text

bool CSkinRichEdit::EfficacyUrlChar(WCHAR chChar)
{
	if (chChar >= L'A' && chChar <= L'Z') return true;
	if (chChar >= L'a' && chChar <= L'z') return true;
	if (chChar >= L'0' && chChar <= L'9') return true;
	switch (chChar)
	{
	case L'#': case L'%': case L'&': case L'+': case L'.': case L'/': case L':': case L'=':
	case L'?':
		return true;
	}
	return false;
}

bool CSkinRichEdit::InsertString(LPCTSTR pszString, COLORREF crTextColor)
{
	CHARFORMAT2 cf;
	ZeroMemory(&cf, sizeof(cf));
	cf.cbSize = sizeof(cf);
	cf.dwMask = CFM_COLOR | CFM_OFFSET;
	cf.crTextColor = crTextColor;
	return InsertString(pszString, cf);
}

bool CSkinRichEdit::InsertString(LPCTSTR pszString, COLORREF crTextColor, COLORREF crBackColor)
{
	CHARFORMAT2 cf;
	ZeroMemory(&cf, sizeof(cf));
	cf.cbSize = sizeof(cf);
	cf.dwMask = CFM_COLOR | CFM_OFFSET | CFM_BACKCOLOR;
	cf.crTextColor = crTextColor;
	cf.crBackColor = crBackColor;
	return InsertString(pszString, cf);
}

bool CSkinRichEdit::InsertHyperLink(LPCTSTR pszString)
{
	CHARFORMAT2 cf;
	ZeroMemory(&cf, sizeof(cf));
	cf.cbSize = sizeof(cf);
	cf.dwMask = CFM_OFFSET | CFM_LINK;
	cf.dwEffects = CFE_LINK;
	AppendWhole(pszString, cf);
	return true;
}

bool CSkinRichEdit::InsertHyperLink(LPCTSTR pszString, COLORREF crBackColor)
{
	CHARFORMAT2 cf;
	ZeroMemory(&cf, sizeof(cf));
	cf.cbSize = sizeof(cf);
	cf.dwMask = CFM_BACKCOLOR | CFM_LINK;
	cf.dwEffects = CFE_LINK;
	cf.crBackColor = crBackColor;
	AppendWhole(pszString, cf);
	return true;
}

void CSkinRichEdit::AppendWhole(LPCTSTR pszString, CHARFORMAT2& cf)
{
	CHARRANGE crKeep;
	GetSel(crKeep);
	int nKeepLine = GetFirstVisibleLine();
	long nLength = pszString != NULL ? (long)wcslen(pszString) : 0;
	MakeRoomFor(nLength, crKeep, nKeepLine);
	if (nLength > 0) AppendPiece(pszString, cf);
	RestoreOrScroll(crKeep, nKeepLine, true);
}

bool CSkinRichEdit::InsertString(LPCTSTR pszString, CHARFORMAT2& cf)
{
	CHARRANGE crKeep;
	GetSel(crKeep);
	int nKeepLine = GetFirstVisibleLine();

	long nLength = pszString != NULL ? (long)wcslen(pszString) : 0;
	// A text longer than the whole limit keeps its end.
	const long lLimit = GetLimitText();
	if (lLimit > 0 && nLength > lLimit)
	{
		pszString += nLength - lLimit;
		nLength = lLimit;
	}
	MakeRoomFor(nLength, crKeep, nKeepLine);

	// Plain pieces say that they are no link: text appended after a link would otherwise take
	// the link's effect from the character before it.
	CHARFORMAT2 cfPlain = cf;
	cfPlain.cbSize = sizeof(cfPlain);
	if ((cfPlain.dwMask & CFM_LINK) == 0)
	{
		cfPlain.dwMask |= CFM_LINK;
		cfPlain.dwEffects &= ~CFE_LINK;
	}
	CHARFORMAT2 cfLink = cf;
	cfLink.cbSize = sizeof(cfLink);
	cfLink.dwMask |= CFM_LINK;
	cfLink.dwEffects |= CFE_LINK;

	// Plain runs are collected up to the next link, which runs over the URL characters after
	// "http://" and needs at least one of them.
	CString strPlain;
	long i = 0;
	while (i < nLength)
	{
		if (nLength - i > kHttpPrefixLength &&
			wcsncmp(pszString + i, kHttpPrefix, kHttpPrefixLength) == 0 &&
			EfficacyUrlChar(pszString[i + kHttpPrefixLength]))
		{
			long nEnd = i + kHttpPrefixLength;
			while (nEnd < nLength && EfficacyUrlChar(pszString[nEnd])) nEnd++;
			if (!strPlain.IsEmpty())
			{
				AppendPiece(strPlain, cfPlain);
				strPlain.Empty();
			}
			CString strLink(pszString + i, nEnd - i);
			AppendPiece(strLink, cfLink);
			i = nEnd;
			continue;
		}
		strPlain += pszString[i];
		i++;
	}
	if (!strPlain.IsEmpty()) AppendPiece(strPlain, cfPlain);

	RestoreOrScroll(crKeep, nKeepLine, true);
	return true;
}

void CSkinRichEdit::AppendPiece(LPCTSTR pszPiece, CHARFORMAT2& cf)
{
	SetSel(-1, -1);
	// The format of the insertion point alone: with SCF_WORD the control would also reformat
	// the word before it, the end of the previous piece.
	::SendMessage(m_hWnd, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
	ReplaceSel(pszPiece, FALSE);
}

void CSkinRichEdit::RestoreOrScroll(const CHARRANGE& crKeep, int nKeepLine, bool bPostScroll)
{
	if (crKeep.cpMin != crKeep.cpMax)
	{
		CHARRANGE cr = crKeep;
		SetSel(cr);
		// Moving the selection to the end for each piece scrolled the view: back to where the
		// user had it.
		const int nFirst = GetFirstVisibleLine();
		if (nFirst != nKeepLine) LineScroll(nKeepLine - nFirst);
	}
	else if (bPostScroll)
	{
		PostMessage(WM_VSCROLL, SB_BOTTOM, 0);
	}
	else
	{
		SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
	}
}

long CSkinRichEdit::GetContentLength() const
{
	return GetTextLengthEx(GTL_NUMCHARS | GTL_PRECISE, 1200);
}

void CSkinRichEdit::MakeRoomFor(long nCount, CHARRANGE& crKeep, int& nKeepLine)
{
	const long lLimit = GetLimitText();
	if (lLimit <= 0) return;
	const long lLength = GetContentLength();
	const long lExcess = lLength + nCount - lLimit;
	if (lExcess <= 0) return;

	// The cut ends after the line break that ends the line holding the last character that
	// must go, so that only whole lines are removed.
	long lCut = lLength;
	long lFrom = lExcess - 1;
	const long kChunk = 1024;
	while (lFrom < lLength)
	{
		long lTo = lFrom + kChunk < lLength ? lFrom + kChunk : lLength;
		CString strChunk;
		GetTextRange((int)lFrom, (int)lTo, strChunk);
		int nBreak = -1;
		for (int k = 0; k < strChunk.GetLength(); k++)
		{
			WCHAR ch = strChunk[k];
			if (ch == L'\r' || ch == L'\n' || ch == 0x0B)
			{
				nBreak = k;
				break;
			}
		}
		if (nBreak >= 0)
		{
			lCut = lFrom + nBreak + 1;
			break;
		}
		if (strChunk.IsEmpty()) break;
		lFrom = lTo;
	}

	// The removed lines, by which the user's place moves up.
	const int nRemovedLines = LineFromChar(lCut);
	SetSel(0, lCut);
	ReplaceSel(L"", FALSE);
	nKeepLine = nKeepLine > nRemovedLines ? nKeepLine - nRemovedLines : 0;

	if (crKeep.cpMin != crKeep.cpMax)
	{
		crKeep.cpMin = crKeep.cpMin > lCut ? crKeep.cpMin - lCut : 0;
		crKeep.cpMax = crKeep.cpMax > lCut ? crKeep.cpMax - lCut : 0;
	}
	else
	{
		crKeep.cpMin = crKeep.cpMax = 0;
	}
}

// ---------------------------------------------------------------------------------------------
// Pictures

bool CSkinRichEdit::InsertDataObject(CDataObject* pDataObject)
{
	if (m_pIRichEditOle == NULL || pDataObject == NULL) return false;

	CHARRANGE crKeep;
	GetSel(crKeep);
	int nKeepLine = GetFirstVisibleLine();
	IOleClientSite* pClientSite = NULL;
	m_pIRichEditOle->GetClientSite(&pClientSite);

	bool bInserted = false;
	REOBJECT ReObject;
	if (pDataObject->IntercalateReObject(ReObject, pClientSite))
	{
		MakeRoomFor(1, crKeep, nKeepLine);
		SetSel(-1, -1);
		bInserted = SUCCEEDED(m_pIRichEditOle->InsertObject(&ReObject));
		RestoreOrScroll(crKeep, nKeepLine, false);
	}
	if (pClientSite != NULL) pClientSite->Release();
	return bInserted;
}

bool CSkinRichEdit::InsertImage(CBitmap* pBitmap)
{
	if (pBitmap == NULL || pBitmap->GetSafeHandle() == NULL) return false;
	CDataObject* pDataObject = new CDataObject;
	bool bResult = pDataObject->SetImage((HBITMAP)pBitmap->GetSafeHandle()) &&
		InsertDataObject(pDataObject);
	pDataObject->Release();
	return bResult;
}

bool CSkinRichEdit::InsertImage(LPCTSTR pszImagePath)
{
	if (m_pIRichEditOle == NULL || pszImagePath == NULL) return false;

	CHARRANGE crKeep;
	GetSel(crKeep);
	int nKeepLine = GetFirstVisibleLine();

	IUnknown* pUnknown = NULL;
	IAnimatedImagePicture* pPicture = NULL;
	IOleObject* pOleObject = NULL;
	bool bLoaded = false;
	if (SUCCEEDED(::CoCreateInstance(CLSID_AnimatedImage, NULL, CLSCTX_ALL, IID_IUnknown,
			reinterpret_cast<void**>(&pUnknown))) &&
		SUCCEEDED(::OleRun(pUnknown)) &&
		SUCCEEDED(pUnknown->QueryInterface(IID_IAnimatedImagePicture,
			reinterpret_cast<void**>(&pPicture))))
	{
		BSTR bstrPath = ::SysAllocString(pszImagePath);
		bLoaded = bstrPath != NULL && SUCCEEDED(pPicture->LoadFromFile(bstrPath));
		::SysFreeString(bstrPath);
		if (bLoaded)
			bLoaded = SUCCEEDED(pUnknown->QueryInterface(IID_IOleObject,
				reinterpret_cast<void**>(&pOleObject)));
	}

	bool bInserted = false;
	if (bLoaded)
	{
		IOleClientSite* pClientSite = NULL;
		m_pIRichEditOle->GetClientSite(&pClientSite);

		REOBJECT ReObject;
		ZeroMemory(&ReObject, sizeof(ReObject));
		ReObject.cbStruct = sizeof(REOBJECT);
		ReObject.cp = REO_CP_SELECTION;
		ReObject.poleobj = pOleObject;
		ReObject.polesite = pClientSite;
		ReObject.dvaspect = DVASPECT_CONTENT;
		ReObject.dwFlags = REO_BELOWBASELINE;

		// The object animates by invalidating its place in the window of its site: it is told
		// the site here, as OLE containers do, since not every rich edit tells it on insertion.
		if (pClientSite != NULL) pOleObject->SetClientSite(pClientSite);

		MakeRoomFor(1, crKeep, nKeepLine);
		SetSel(-1, -1);
		bInserted = SUCCEEDED(m_pIRichEditOle->InsertObject(&ReObject));
		if (!bInserted) pOleObject->SetClientSite(NULL);
		if (pClientSite != NULL) pClientSite->Release();

		RestoreOrScroll(crKeep, nKeepLine, false);
		RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
	}

	if (pOleObject != NULL) pOleObject->Release();
	if (pPicture != NULL) pPicture->Release();
	if (pUnknown != NULL) pUnknown->Release();
	return bInserted;
}

// ---------------------------------------------------------------------------------------------
// Clearing, loading and saving

bool CSkinRichEdit::CleanScreen()
{
	SetSel(0, GetTextLength());
	ReplaceSel(L"", FALSE);
	return true;
}

DWORD CALLBACK CSkinRichEdit::LoadCallBack(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb)
{
	StreamContext* pContext = reinterpret_cast<StreamContext*>(dwCookie);
	DWORD dwRead = 0;
	if (!::ReadFile(pContext->hFile, pbBuff, (DWORD)cb, &dwRead, NULL))
	{
		pContext->bFailed = true;
		*pcb = 0;
		return 1;
	}
	*pcb = (LONG)dwRead;
	return 0;
}

DWORD CALLBACK CSkinRichEdit::SaveCallBack(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb)
{
	StreamContext* pContext = reinterpret_cast<StreamContext*>(dwCookie);
	LONG lWritten = 0;
	bool bWritten = pContext->pRichEdit->WriteMessageBlock(pContext->hFile, pbBuff, cb, &lWritten);
	*pcb = lWritten;
	if (!bWritten || lWritten != cb)
	{
		// The control stops streaming on a non-zero answer.
		pContext->bFailed = true;
		return 1;
	}
	return 0;
}

bool CSkinRichEdit::WriteMessageBlock(HANDLE hFile, const BYTE* pcbData, LONG lLength,
	LONG* plWritten)
{
	DWORD dwWritten = 0;
	BOOL bOk = ::WriteFile(hFile, pcbData, (DWORD)lLength, &dwWritten, NULL);
	*plWritten = (LONG)dwWritten;
	return bOk && dwWritten == (DWORD)lLength;
}

bool CSkinRichEdit::LoadMessage(LPCTSTR pszFilePath)
{
	if (pszFilePath == NULL) return false;
	HANDLE hFile = ::CreateFileW(pszFilePath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
		FILE_ATTRIBUTE_NORMAL, NULL);
	if (hFile == INVALID_HANDLE_VALUE) return false;

	StreamContext context = { hFile, this, false };
	EDITSTREAM es;
	es.dwCookie = reinterpret_cast<DWORD_PTR>(&context);
	es.dwError = 0;
	es.pfnCallback = &CSkinRichEdit::LoadCallBack;
	StreamIn(SF_RTF, es);
	::CloseHandle(hFile);
	return !context.bFailed && es.dwError == 0;
}

bool CSkinRichEdit::SaveMessage(LPCTSTR pszFilePath)
{
	CString strPath(pszFilePath != NULL ? pszFilePath : L"");
	if (strPath.IsEmpty())
	{
		wchar_t szFile[MAX_PATH] = {};
		OPENFILENAMEW ofn;
		ZeroMemory(&ofn, sizeof(ofn));
		ofn.lStructSize = sizeof(ofn);
		ofn.hwndOwner = m_hWnd;
		ofn.lpstrFilter = L"信息文件(*.RTF)\0*.RTF\0\0";
		ofn.lpstrFile = szFile;
		ofn.nMaxFile = MAX_PATH;
		ofn.lpstrDefExt = L"RTF";
		ofn.Flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_EXPLORER;
		// Cancelling is the user's choice, not a failure.
		if (!::GetSaveFileNameW(&ofn)) return true;
		strPath = szFile;
	}

	// A temporary file in the target's folder, so that the final rename stays on one volume.
	wchar_t szFolder[MAX_PATH];
	lstrcpynW(szFolder, strPath, MAX_PATH);
	::PathRemoveFileSpecW(szFolder);
	if (szFolder[0] == 0) lstrcpyW(szFolder, L".");
	wchar_t szTemp[MAX_PATH];
	if (::GetTempFileNameW(szFolder, L"rtf", 0, szTemp) == 0) return false;

	HANDLE hFile = ::CreateFileW(szTemp, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS,
		FILE_ATTRIBUTE_NORMAL, NULL);
	if (hFile == INVALID_HANDLE_VALUE)
	{
		::DeleteFileW(szTemp);
		return false;
	}

	StreamContext context = { hFile, this, false };
	EDITSTREAM es;
	es.dwCookie = reinterpret_cast<DWORD_PTR>(&context);
	es.dwError = 0;
	es.pfnCallback = &CSkinRichEdit::SaveCallBack;
	StreamOut(SF_RTF, es);
	bool bWritten = !context.bFailed && es.dwError == 0;
	if (!::FlushFileBuffers(hFile)) bWritten = false;
	if (!::CloseHandle(hFile)) bWritten = false;

	if (bWritten)
		bWritten = ::MoveFileExW(szTemp, strPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
	if (!bWritten) ::DeleteFileW(szTemp);
	return bWritten;
}

// ---------------------------------------------------------------------------------------------
// Context menu

void CSkinRichEdit::OnRButtonDown(UINT nFlags, CPoint point)
{
	SetFocus();

	CSkinMenu menu;
	menu.CreateMenu();
	menu.AppendMenu(IDM_RICH_COPY, L"复制(&C)     Ctrl+C");
	menu.AppendMenu(IDM_RICH_SELECT_ALL, L"全选(&A)     Ctrl+A");
	menu.AppendMenu(IDM_RICH_DELETE, L"删除(&D)");
	menu.AppendMenu(IDM_RICH_CLEAR_SCREEN, L"清除屏幕");
	menu.AppendSeparator();
	menu.AppendMenu(IDM_RICH_SAVE, L"保存信息...");
	if (GetSelectionType() == SEL_EMPTY)
	{
		menu.EnableMenuItem(IDM_RICH_COPY, MF_GRAYED);
		menu.EnableMenuItem(IDM_RICH_DELETE, MF_GRAYED);
	}
	ClientToScreen(&point);
	menu.TrackPopupMenu(point.x, point.y, this);
}

void CSkinRichEdit::OnCopyString()
{
	SendMessage(WM_COPY, 0, 0);
}

void CSkinRichEdit::OnSelectAll()
{
	SetSel(0, GetTextLength());
}

void CSkinRichEdit::OnDeleteString()
{
	ReplaceSel(L"", FALSE);
}

void CSkinRichEdit::OnClearScreen()
{
	CleanScreen();
}

void CSkinRichEdit::OnSaveString()
{
	SaveMessage(NULL);
}
