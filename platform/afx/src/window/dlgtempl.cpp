// CDialogTemplate: reading and rewriting dialog templates in memory.
//
// Layout of both forms: a fixed head (DLGTEMPLATE, 18 bytes, or the extended head, 26 bytes,
// whose second WORD is 0xFFFF), then the menu and the window class (each 0x0000 for none,
// 0xFFFF and an ordinal, or a NUL-terminated string), the title (a string), and with DS_SETFONT
// the font: a WORD point size, for the extended form a WORD weight, a BYTE italic flag and a
// BYTE character set, then the face name. The items follow, each at a DWORD boundary: a head
// (18 bytes plain, 24 extended), the class and the title (as the menu), a WORD count of
// creation-data bytes and those bytes.
#include "wndinternal.h"
#include "afxpriv.h"

namespace {

const DWORD kHeadSize = 18;
const DWORD kHeadSizeEx = 26;
const DWORD kItemSize = 18;
const DWORD kItemSizeEx = 24;

inline const WORD* SkipSzOrOrd(const WORD* pw)
{
	if (*pw == 0xFFFF)
		return pw + 2;
	while (*pw++ != 0)
		;
	return pw;
}

inline const BYTE* AlignDword(const BYTE* pb, const BYTE* pBase)
{
	return pBase + (((pb - pBase) + 3) & ~3);
}

inline DWORD TemplateStyle(const DLGTEMPLATE* pTemplate, BOOL bEx)
{
	if (bEx)
	{
		DWORD dwStyle;
		memcpy(&dwStyle, reinterpret_cast<const BYTE*>(pTemplate) + 12, sizeof(dwStyle));
		return dwStyle;
	}
	return pTemplate->style;
}

inline WORD TemplateItemCount(const DLGTEMPLATE* pTemplate, BOOL bEx)
{
	WORD n;
	memcpy(&n, reinterpret_cast<const BYTE*>(pTemplate) + (bEx ? 16 : 8), sizeof(n));
	return n;
}

// The first byte after the title: the font fields, or (without DS_SETFONT) the item block
// before its alignment.
const BYTE* AfterTitle(const DLGTEMPLATE* pTemplate, BOOL bEx)
{
	const WORD* pw = reinterpret_cast<const WORD*>(
		reinterpret_cast<const BYTE*>(pTemplate) + (bEx ? kHeadSizeEx : kHeadSize));
	pw = SkipSzOrOrd(pw);   // menu
	pw = SkipSzOrOrd(pw);   // class
	while (*pw++ != 0)      // title
		;
	return reinterpret_cast<const BYTE*>(pw);
}

// The first item, DWORD-aligned after the font (or the title).
const BYTE* FirstItem(const DLGTEMPLATE* pTemplate, BOOL bEx, BOOL bFont, int nAttrSize)
{
	const BYTE* pb = AfterTitle(pTemplate, bEx);
	if (bFont)
	{
		const WORD* pw = reinterpret_cast<const WORD*>(pb + nAttrSize);
		while (*pw++ != 0)
			;
		pb = reinterpret_cast<const BYTE*>(pw);
	}
	return AlignDword(pb, reinterpret_cast<const BYTE*>(pTemplate));
}

// The walk of GetTemplateSize inside cbLimit bytes: the size, or 0 when some part of the
// template would lie beyond the limit (a damaged resource).
DWORD CheckedTemplateSize(const BYTE* pBase, DWORD cbLimit)
{
	DWORD nPos = 0;
	auto word = [&](WORD& w) {
		if (nPos + sizeof(WORD) > cbLimit)
			return false;
		memcpy(&w, pBase + nPos, sizeof(WORD));
		nPos += sizeof(WORD);
		return true;
	};
	auto text = [&]() {
		WORD w;
		do
		{
			if (!word(w))
				return false;
		} while (w != 0);
		return true;
	};
	auto szOrOrd = [&]() {
		WORD w;
		if (!word(w))
			return false;
		if (w == 0xFFFF)
			return word(w);
		if (w == 0)
			return true;
		return text();
	};
	if (cbLimit < kHeadSize)
		return 0;
	BOOL bEx = reinterpret_cast<const WORD*>(pBase)[1] == 0xFFFF;
	if (bEx && cbLimit < kHeadSizeEx)
		return 0;
	const DLGTEMPLATE* pTemplate = reinterpret_cast<const DLGTEMPLATE*>(pBase);
	nPos = bEx ? kHeadSizeEx : kHeadSize;
	if (!szOrOrd() || !szOrOrd() || !text())
		return 0;
	if (TemplateStyle(pTemplate, bEx) & DS_SETFONT)
	{
		nPos += bEx ? 6 : 2;
		if (!text())
			return 0;
	}
	DWORD nEnd = nPos;
	for (WORD n = TemplateItemCount(pTemplate, bEx); n > 0; n--)
	{
		nPos = (nPos + 3) & ~3u;
		nPos += bEx ? kItemSizeEx : kItemSize;
		WORD cbExtra;
		if (!szOrOrd() || !szOrOrd() || !word(cbExtra))
			return 0;
		nPos += cbExtra;
		if (nPos > cbLimit)
			return 0;
		nEnd = nPos;
	}
	return nEnd <= cbLimit ? nEnd : 0;
}

} // namespace

CDialogTemplate::CDialogTemplate(const DLGTEMPLATE* pTemplate)
	: m_hTemplate(NULL), m_dwTemplateSize(0), m_bSystemFont(FALSE)
{
	if (pTemplate != NULL)
		SetTemplate(pTemplate, GetTemplateSize(pTemplate));
}

CDialogTemplate::CDialogTemplate(HGLOBAL hTemplate)
	: m_hTemplate(NULL), m_dwTemplateSize(0), m_bSystemFont(FALSE)
{
	if (hTemplate == NULL)
		return;
	// The block's size bounds the walk: a template that does not fit in it is not taken.
	const DLGTEMPLATE* pTemplate = static_cast<const DLGTEMPLATE*>(::GlobalLock(hTemplate));
	if (pTemplate != NULL)
	{
		DWORD cb = CheckedTemplateSize(reinterpret_cast<const BYTE*>(pTemplate),
			(DWORD)::GlobalSize(hTemplate));
		if (cb != 0)
			SetTemplate(pTemplate, cb);
		::GlobalUnlock(hTemplate);
	}
}

CDialogTemplate::~CDialogTemplate()
{
	if (m_hTemplate != NULL)
		::GlobalFree(m_hTemplate);
}

BOOL CDialogTemplate::Load(LPCTSTR lpDialogTemplateID)
{
	HINSTANCE hInst = AfxFindResourceHandle(lpDialogTemplateID, RT_DIALOG);
	HRSRC hResource = hInst != NULL ? ::FindResource(hInst, lpDialogTemplateID, RT_DIALOG) : NULL;
	if (hResource == NULL)
		return FALSE;
	DWORD cbResource = ::SizeofResource(hInst, hResource);
	HGLOBAL hLoaded = ::LoadResource(hInst, hResource);
	const DLGTEMPLATE* pTemplate = hLoaded != NULL
		? static_cast<const DLGTEMPLATE*>(::LockResource(hLoaded)) : NULL;
	if (pTemplate == NULL)
		return FALSE;
	// A template that does not fit in its resource is refused.
	DWORD cb = CheckedTemplateSize(reinterpret_cast<const BYTE*>(pTemplate), cbResource);
	if (cb == 0)
		return FALSE;
	return SetTemplate(pTemplate, cb);
}

BOOL CDialogTemplate::SetTemplate(const DLGTEMPLATE* pTemplate, UINT cb)
{
	HGLOBAL hNew = ::GlobalAlloc(GMEM_MOVEABLE, cb);
	if (hNew == NULL)
		return FALSE;
	void* pNew = ::GlobalLock(hNew);
	memcpy(pNew, pTemplate, cb);
	::GlobalUnlock(hNew);
	if (m_hTemplate != NULL)
		::GlobalFree(m_hTemplate);
	m_hTemplate = hNew;
	m_dwTemplateSize = cb;
	return TRUE;
}

HGLOBAL CDialogTemplate::Detach()
{
	HGLOBAL hTemplate = m_hTemplate;
	m_hTemplate = NULL;
	m_dwTemplateSize = 0;
	return hTemplate;
}

BOOL CDialogTemplate::HasFont() const
{
	if (m_hTemplate == NULL)
		return FALSE;
	const DLGTEMPLATE* pTemplate = static_cast<const DLGTEMPLATE*>(::GlobalLock(m_hTemplate));
	BOOL bHasFont = HasFont(pTemplate);
	::GlobalUnlock(m_hTemplate);
	return bHasFont;
}

BOOL CDialogTemplate::GetFont(CString& strFaceName, WORD& nFontSize) const
{
	if (m_hTemplate == NULL)
		return FALSE;
	const DLGTEMPLATE* pTemplate = static_cast<const DLGTEMPLATE*>(::GlobalLock(m_hTemplate));
	BOOL bResult = GetFont(pTemplate, strFaceName, nFontSize);
	::GlobalUnlock(m_hTemplate);
	return bResult;
}

BOOL AFX_CDECL CDialogTemplate::GetFont(const DLGTEMPLATE* pTemplate, CString& strFaceName,
	WORD& nFontSize)
{
	strFaceName.Empty();
	nFontSize = 0;
	BYTE* pb = GetFontSizeField(pTemplate);
	if (pb == NULL)
		return FALSE;
	memcpy(&nFontSize, pb, sizeof(WORD));
	strFaceName = reinterpret_cast<LPCWSTR>(pb + FontAttrSize(IsDialogEx(pTemplate)));
	return TRUE;
}

void CDialogTemplate::GetSizeInDialogUnits(SIZE* pSize) const
{
	pSize->cx = pSize->cy = 0;
	if (m_hTemplate == NULL)
		return;
	const BYTE* pb = static_cast<const BYTE*>(::GlobalLock(m_hTemplate));
	short cx, cy;
	size_t nOffset = IsDialogEx(reinterpret_cast<const DLGTEMPLATE*>(pb)) ? 22 : 14;
	memcpy(&cx, pb + nOffset, sizeof(cx));
	memcpy(&cy, pb + nOffset + 2, sizeof(cy));
	pSize->cx = cx;
	pSize->cy = cy;
	::GlobalUnlock(m_hTemplate);
}

BOOL CDialogTemplate::SetFont(LPCTSTR lpFaceName, WORD nFontSize)
{
	if (m_hTemplate == NULL || lpFaceName == NULL)
		return FALSE;
	const BYTE* pOld = static_cast<const BYTE*>(::GlobalLock(m_hTemplate));
	const DLGTEMPLATE* pTemplate = reinterpret_cast<const DLGTEMPLATE*>(pOld);
	BOOL bEx = IsDialogEx(pTemplate);
	BOOL bHadFont = HasFont(pTemplate);
	int nAttrSize = FontAttrSize(bEx);

	const BYTE* pFont = AfterTitle(pTemplate, bEx);
	const BYTE* pItems = FirstItem(pTemplate, bEx, bHadFont, nAttrSize);
	DWORD cbHead = (DWORD)(pFont - pOld);
	DWORD cbItems = m_dwTemplateSize > (DWORD)(pItems - pOld)
		? m_dwTemplateSize - (DWORD)(pItems - pOld) : 0;

	// The weight, italic flag and character set of an extended template stay as they were.
	BYTE attr[6] = {};
	if (bHadFont)
		memcpy(attr, pFont, nAttrSize);
	else if (bEx)
	{
		WORD wWeight = FW_NORMAL;
		memcpy(attr + 2, &wWeight, sizeof(wWeight));
		attr[4] = FALSE;
		attr[5] = DEFAULT_CHARSET;
	}
	memcpy(attr, &nFontSize, sizeof(WORD));

	DWORD cbFace = (DWORD)((wcslen(lpFaceName) + 1) * sizeof(WCHAR));
	DWORD cbNewHead = (cbHead + nAttrSize + cbFace + 3) & ~3u;
	DWORD cbNew = cbNewHead + cbItems;
	HGLOBAL hNew = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, cbNew);
	if (hNew == NULL)
	{
		::GlobalUnlock(m_hTemplate);
		return FALSE;
	}
	BYTE* pNew = static_cast<BYTE*>(::GlobalLock(hNew));
	memcpy(pNew, pOld, cbHead);
	memcpy(pNew + cbHead, attr, nAttrSize);
	memcpy(pNew + cbHead + nAttrSize, lpFaceName, cbFace);
	memcpy(pNew + cbNewHead, pItems, cbItems);

	DWORD dwStyle = TemplateStyle(pTemplate, bEx) | DS_SETFONT;
	memcpy(pNew + (bEx ? 12 : 0), &dwStyle, sizeof(dwStyle));

	::GlobalUnlock(hNew);
	::GlobalUnlock(m_hTemplate);
	::GlobalFree(m_hTemplate);
	m_hTemplate = hNew;
	m_dwTemplateSize = cbNew;
	m_bSystemFont = FALSE;
	return TRUE;
}

BOOL CDialogTemplate::SetSystemFont(WORD nFontSize)
{
	CString strFace = L"System";
	WORD nDefSize = 10;
	HFONT hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
	if (hFont == NULL)
		hFont = static_cast<HFONT>(::GetStockObject(SYSTEM_FONT));
	LOGFONT lf;
	if (hFont != NULL && ::GetObject(hFont, sizeof(lf), &lf) != 0)
	{
		strFace = lf.lfFaceName;
		HDC hDC = ::GetDC(NULL);
		int nHeight = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
		nDefSize = (WORD)::MulDiv(nHeight, 72, ::GetDeviceCaps(hDC, LOGPIXELSY));
		::ReleaseDC(NULL, hDC);
	}
	if (nFontSize == 0)
		nFontSize = nDefSize;
	if (!SetFont(strFace, nFontSize))
		return FALSE;
	m_bSystemFont = TRUE;
	return TRUE;
}

BOOL AFX_CDECL CDialogTemplate::IsDialogEx(const DLGTEMPLATE* pTemplate)
{
	WORD wSignature;
	memcpy(&wSignature, reinterpret_cast<const BYTE*>(pTemplate) + 2, sizeof(wSignature));
	return wSignature == 0xFFFF;
}

BOOL AFX_CDECL CDialogTemplate::HasFont(const DLGTEMPLATE* pTemplate)
{
	return (TemplateStyle(pTemplate, IsDialogEx(pTemplate)) & DS_SETFONT) != 0;
}

int AFX_CDECL CDialogTemplate::FontAttrSize(BOOL bDialogEx)
{
	return bDialogEx ? (int)(sizeof(WORD) * 2 + sizeof(BYTE) * 2) : (int)sizeof(WORD);
}

BYTE* AFX_CDECL CDialogTemplate::GetFontSizeField(const DLGTEMPLATE* pTemplate)
{
	if (!HasFont(pTemplate))
		return NULL;
	return const_cast<BYTE*>(AfterTitle(pTemplate, IsDialogEx(pTemplate)));
}

UINT AFX_CDECL CDialogTemplate::GetTemplateSize(const DLGTEMPLATE* pTemplate)
{
	BOOL bEx = IsDialogEx(pTemplate);
	const BYTE* pBase = reinterpret_cast<const BYTE*>(pTemplate);
	const BYTE* pb = FirstItem(pTemplate, bEx, HasFont(pTemplate), FontAttrSize(bEx));
	const BYTE* pEnd = pb;
	for (WORD n = TemplateItemCount(pTemplate, bEx); n > 0; n--)
	{
		pb = AlignDword(pb, pBase);
		const WORD* pw = reinterpret_cast<const WORD*>(pb + (bEx ? kItemSizeEx : kItemSize));
		pw = SkipSzOrOrd(pw);   // class
		pw = SkipSzOrOrd(pw);   // title
		WORD cbExtra = *pw++;
		pb = reinterpret_cast<const BYTE*>(pw) + cbExtra;
		pEnd = pb;
	}
	return (UINT)(pEnd - pBase);
}
