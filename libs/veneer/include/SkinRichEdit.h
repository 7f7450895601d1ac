// CSkinRichEdit: the message view of the chat windows. A rich edit to which text is only
// appended, each "http://" address in it turned into a link; pictures are appended as OLE
// objects, a bitmap through CDataObject or an animated picture file through the animated-image
// control. Its right-click menu copies, selects, deletes, clears and saves the content as RTF.
// After an append the view scrolls to the bottom unless the user holds a selection, which then
// stays as it was.
//
// CDataObject: a minimal data object that carries one bitmap and makes a static OLE object of
// it for insertion into a rich edit.
#pragma once
#include "VeneerDefs.h"
#include <afxcmn.h>
#include <richole.h>

// Commands of the context menu.
#define IDM_RICH_CLEAR_SCREEN  1225
#define IDM_RICH_SELECT_ALL    1226
#define IDM_RICH_COPY          1227
#define IDM_RICH_DELETE        1228
#define IDM_RICH_SAVE          1229

// The text limit the view sets on its control in place of the default 32,767 characters. When
// an append would pass the control's limit, the oldest lines are removed first.
#define SKIN_RICH_TEXT_LIMIT   (1024L * 1024L)

class VENEER_CLASS CDataObject : public IDataObject
{
public:
	// The creator holds the first reference: Release it (or keep the object as a member and
	// never Release it). References taken and dropped by OLE while it works on the object never
	// delete it under its creator.
	CDataObject();
	virtual ~CDataObject();

	// IUnknown: IID_IUnknown and IID_IDataObject give this object.
	STDMETHOD(QueryInterface)(REFIID riid, void** ppvObject);
	STDMETHOD_(ULONG, AddRef)();
	STDMETHOD_(ULONG, Release)();

	// A copy of the bitmap as CF_BITMAP in TYMED_GDI; E_HANDLE without a bitmap or when the copy
	// fails, DV_E_FORMATETC for any other format or medium.
	STDMETHOD(GetData)(FORMATETC* pformatetcIn, STGMEDIUM* pmedium);
	STDMETHOD(GetDataHere)(FORMATETC* pformatetc, STGMEDIUM* pmedium);
	STDMETHOD(QueryGetData)(FORMATETC* pformatetc);
	STDMETHOD(GetCanonicalFormatEtc)(FORMATETC* pformatectIn, FORMATETC* pformatetcOut);
	// Copies the format and the medium into the object; S_OK.
	STDMETHOD(SetData)(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease);
	STDMETHOD(EnumFormatEtc)(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc);
	STDMETHOD(DAdvise)(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink,
		DWORD* pdwConnection);
	STDMETHOD(DUnadvise)(DWORD dwConnection);
	STDMETHOD(EnumDAdvise)(IEnumSTATDATA** ppenumAdvise);

	// Keeps the bitmap (the caller keeps owning it) and makes the static OLE object of it in a
	// compound storage on global memory. False when the object already carries one, or when a
	// step fails (nothing is kept then).
	bool SetImage(HBITMAP hBitmap);
	// Describes the static OLE object for IRichEditOle::InsertObject at the selection. False
	// without bitmap, OLE object or storage.
	bool IntercalateReObject(REOBJECT& ReObject, IOleClientSite* pIOleClientSite);
	// A bitmap resource as a DIB section, or a picture file through GDI+; the object owns the
	// bitmap it loaded. False when nothing loads.
	bool LoadImage(HINSTANCE hInstance, LPCTSTR pszResourceName);
	bool LoadImage(LPCTSTR pszFilePath);

	HBITMAP GetBitmap() const { return (HBITMAP)m_StgMedium.hBitmap; }

protected:
	ULONG m_ulRefCount;
	STGMEDIUM m_StgMedium;
	FORMATETC m_FormatEtc;
	IStorage* m_pIStorage;
	IOleObject* m_pIOleObject;

private:
	HBITMAP m_hOwnedBitmap;   // a bitmap of LoadImage, deleted with the object

	CDataObject(const CDataObject&) = delete;
	CDataObject& operator=(const CDataObject&) = delete;
};

class VENEER_CLASS CSkinRichEdit : public CRichEditCtrl
{
public:
	CSkinRichEdit();
	virtual ~CSkinRichEdit();

	// Text appended at the end in a colour (offset 0, no effects), or a colour and a background.
	bool InsertString(LPCTSTR pszString, COLORREF crTextColor);
	bool InsertString(LPCTSTR pszString, COLORREF crTextColor, COLORREF crBackColor);
	// The whole text appended as one link, plain or on a background colour.
	bool InsertHyperLink(LPCTSTR pszString);
	bool InsertHyperLink(LPCTSTR pszString, COLORREF crBackColor);

	// Pictures appended at the end: a data object's static OLE object, a bitmap, or an
	// animated picture file through the animated-image control. False when the picture could not
	// be made; the content is then unchanged.
	bool InsertDataObject(CDataObject* pDataObject);
	bool InsertImage(CBitmap* pBitmap);
	bool InsertImage(LPCTSTR pszImagePath);

	// Removes the whole content. True.
	bool CleanScreen();
	// Replaces the content with an RTF file; false for NULL, a file that does not open or a
	// stream that fails.
	bool LoadMessage(LPCTSTR pszFilePath);
	// Writes the content as RTF. Without a path a save dialog asks for one, and cancelling it
	// answers true with nothing written. The RTF goes to a temporary file beside the target,
	// which replaces the target only when the whole content was written: a failed save answers
	// false and leaves an earlier file as it was.
	bool SaveMessage(LPCTSTR pszFilePath);

	// The characters an address runs over after "http://": letters, digits and # % & + . / : = ?
	static bool EfficacyUrlChar(WCHAR chChar);
	static bool EfficacyUrlString(LPCTSTR pszUrl) { return true; }

	IRichEditOle* m_pIRichEditOle;   // the control's OLE interface, NULL until the window exists

protected:
	virtual void PreSubclassWindow();
	// The append algorithm: plain runs in cf, the links found in them with CFE_LINK added.
	bool InsertString(LPCTSTR pszString, CHARFORMAT2& cf);

	// The stream callbacks; the cookie is the view's stream context.
	static DWORD CALLBACK LoadCallBack(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb);
	static DWORD CALLBACK SaveCallBack(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb);
	// Writes one block of the RTF to the open file: false when not all of it was written.
	virtual bool WriteMessageBlock(HANDLE hFile, const BYTE* pcbData, LONG lLength, LONG* plWritten);

	afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
	afx_msg void OnDestroy();
	afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
	afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
	afx_msg void OnClearScreen();
	afx_msg void OnSelectAll();
	afx_msg void OnCopyString();
	afx_msg void OnDeleteString();
	afx_msg void OnSaveString();
	DECLARE_MESSAGE_MAP()

private:
	// Event mask, visible selection, the raised limit and the OLE interface.
	void InitializeControl();
	// Character positions of the content (a paragraph break counts one).
	long GetContentLength() const;
	// Removes whole lines from the start until nCount more characters fit under the limit and
	// moves the remembered selection and first visible line with the text (the selection becomes
	// empty when it was removed).
	void MakeRoomFor(long nCount, CHARRANGE& crKeep, int& nKeepLine);
	// The piece appended at the end in its format.
	void AppendPiece(LPCTSTR pszPiece, CHARFORMAT2& cf);
	// The whole text appended as one piece in its format, with room made first and the
	// selection kept or the view scrolled after.
	void AppendWhole(LPCTSTR pszString, CHARFORMAT2& cf);
	// The remembered selection and first visible line back, or the view scrolled to the bottom
	// (posted or sent).
	void RestoreOrScroll(const CHARRANGE& crKeep, int nKeepLine, bool bPostScroll);

	CSkinRichEdit(const CSkinRichEdit&) = delete;
	CSkinRichEdit& operator=(const CSkinRichEdit&) = delete;
};
