// CGdiObject and its kinds: pens, brushes, fonts, bitmaps, palettes, regions.
#include "afx.h"
#include "afxgdi.h"

namespace {

// Temporary wrappers of the GDI object map: plain CGdiObject objects, as the kind-specific
// FromHandle functions only add typed access to the same handle.
CObject* AFXAPI NewTempGdiObject()
{
	// Plain new, so the object starts with no handle; the map then sets one through
	// AttachTempGdiObject.
	return new CGdiObject;
}

void AFXAPI AttachTempGdiObject(CObject* pObject, HANDLE hHandle)
{
	// Written directly instead of through Attach, which would enter the wrapper in the permanent
	// map as if it owned the handle.
	static_cast<CGdiObject*>(pObject)->m_hObject = static_cast<HGDIOBJ>(hHandle);
}

void AFXAPI DetachTempGdiObject(CObject* pObject)
{
	// Must run before a temporary wrapper is deleted: the CGdiObject destructor deletes whatever
	// handle it still holds, and this one belongs to somebody else.
	static_cast<CGdiObject*>(pObject)->m_hObject = NULL;
}

// Registers the three functions during static initialization. The variable exists just to make
// that call happen.
[[maybe_unused]] const BOOL g_bRegistered = AfxSetHandleMapFactory(afxHandleMapHGDIOBJ, NewTempGdiObject,
	AttachTempGdiObject, DetachTempGdiObject);

// The module that holds a bitmap: the current resource module, then the extension libraries.
// Never NULL: LoadBitmap with no module would load the system's own bitmaps.
HINSTANCE BitmapResourceModule(LPCTSTR lpszName)
{
	HINSTANCE hInstance = AfxFindResourceHandle(lpszName, RT_BITMAP);
	return hInstance != NULL ? hInstance : ::GetModuleHandleW(NULL);
}

} // namespace

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CGdiObject, CObject)

CGdiObject::CGdiObject()
	: m_hObject(NULL)
{
}

// A wrapper owns its handle: unless Detach was called first, the GDI object dies with it.
CGdiObject::~CGdiObject()
{
	DeleteObject();
}

// Returns the object attached to the handle on this thread, or else a temporary wrapper, which is
// valid until the thread's temporary objects are deleted. Callers must not store or delete that
// wrapper. A NULL handle gives NULL.
CGdiObject* PASCAL CGdiObject::FromHandle(HGDIOBJ hObject)
{
	CHandleMap* pMap = afxMapHGDIOBJ(TRUE);
	return static_cast<CGdiObject*>(pMap->FromHandle(hObject));
}

void PASCAL CGdiObject::DeleteTempMap()
{
	// Without a map this thread has no temporary wrappers to delete.
	CHandleMap* pMap = afxMapHGDIOBJ();
	if (pMap != NULL)
		pMap->DeleteTemp();
}

// Takes ownership of the handle and records the object in the thread's permanent map, so that
// FromHandle finds it. NULL is refused with FALSE, which lets the Create functions pass the result
// of a GDI call straight in and return the outcome.
BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
	if (hObject == NULL)
		return FALSE;
	if (m_hObject != NULL)
		Detach();   // the old handle stays with the caller, as Attach over Attach leaves it
	// Set before the map entry is made: if SetPermanent throws for lack of memory, the object
	// already holds the handle and its destructor still deletes it.
	m_hObject = hObject;
	afxMapHGDIOBJ(TRUE)->SetPermanent(m_hObject, this);
	return TRUE;
}

// Gives up ownership without deleting: the caller must now free the returned handle. Returns NULL
// if there was none.
HGDIOBJ CGdiObject::Detach()
{
	HGDIOBJ hObject = m_hObject;
	if (hObject != NULL)
	{
		CHandleMap* pMap = afxMapHGDIOBJ();
		// Two objects can hold the same handle, for example the same stock object, and the later
		// Attach replaces the earlier one's entry. The comparison keeps the earlier object from
		// removing an entry that is no longer its own.
		if (pMap != NULL && pMap->LookupPermanent(hObject) == this)
			pMap->RemoveHandle(hObject);
	}
	m_hObject = NULL;
	return hObject;
}

BOOL CGdiObject::DeleteObject()
{
	if (m_hObject == NULL)
		return FALSE;
	// Detach runs first, so the map entry is gone before the handle is freed. Windows may reuse
	// the handle value, and a leftover entry would then tie the new GDI object to this wrapper. It
	// also makes a second call return FALSE harmlessly.
	return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int nCount, LPVOID lpObject) const
{
	return ::GetObjectW(m_hObject, nCount, lpObject);
}

UINT CGdiObject::GetObjectType() const
{
	return (UINT)::GetObjectType(m_hObject);
}

BOOL CGdiObject::CreateStockObject(int nIndex)
{
	// Stock objects belong to the system, and deleting one has no effect, so the usual clean-up in
	// the destructor needs no special case.
	return Attach(::GetStockObject(nIndex));
}

BOOL CGdiObject::UnrealizeObject()
{
	return ::UnrealizeObject(m_hObject);
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPen, CGdiObject)

CPen* PASCAL CPen::FromHandle(HPEN hPen) { return static_cast<CPen*>(CGdiObject::FromHandle(hPen)); }

CPen::CPen() {}

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
{
	// A constructor cannot return FALSE, so failure is thrown. Code that wants to test the result
	// uses the empty constructor and then CreatePen.
	if (!Attach(::CreatePen(nPenStyle, nWidth, crColor)))
		AfxThrowResourceException();
}

CPen::CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount, const DWORD* lpStyle)
{
	// This form takes the brush attributes and an optional array of nStyleCount dash and gap
	// lengths, which a PS_USERSTYLE pen needs.
	if (!Attach(::ExtCreatePen((DWORD)nPenStyle, (DWORD)nWidth, pLogBrush, (DWORD)nStyleCount, lpStyle)))
		AfxThrowResourceException();
}

CPen::~CPen() {}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, COLORREF crColor)
{
	return Attach(::CreatePen(nPenStyle, nWidth, crColor));
}

BOOL CPen::CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount,
	const DWORD* lpStyle)
{
	return Attach(::ExtCreatePen((DWORD)nPenStyle, (DWORD)nWidth, pLogBrush, (DWORD)nStyleCount, lpStyle));
}

BOOL CPen::CreatePenIndirect(LPLOGPEN lpLogPen)
{
	return Attach(::CreatePenIndirect(lpLogPen));
}

int CPen::GetLogPen(LOGPEN* pLogPen)
{
	// Returns the number of bytes stored, or 0 on failure, as do the other wrappers that return
	// the result of GetObjectW.
	return ::GetObjectW(m_hObject, sizeof(LOGPEN), pLogPen);
}

int CPen::GetExtLogPen(EXTLOGPEN* pLogPen)
{
	return ::GetObjectW(m_hObject, sizeof(EXTLOGPEN), pLogPen);
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CBrush, CGdiObject)

CBrush* PASCAL CBrush::FromHandle(HBRUSH hBrush) { return static_cast<CBrush*>(CGdiObject::FromHandle(hBrush)); }

CBrush::CBrush() {}

CBrush::CBrush(COLORREF crColor)
{
	if (!Attach(::CreateSolidBrush(crColor)))
		AfxThrowResourceException();
}

CBrush::CBrush(int nIndex, COLORREF crColor)
{
	if (!Attach(::CreateHatchBrush(nIndex, crColor)))
		AfxThrowResourceException();
}

CBrush::CBrush(CBitmap* pBitmap)
{
	// The pointer is tested before it is used, so a NULL bitmap ends in the same resource
	// exception as a failed GDI call. The bitmap stays with the caller; the brush does not take it
	// over.
	if (pBitmap == NULL || !Attach(::CreatePatternBrush((HBITMAP)pBitmap->GetSafeHandle())))
		AfxThrowResourceException();
}

CBrush::~CBrush() {}

BOOL CBrush::CreateSolidBrush(COLORREF crColor) { return Attach(::CreateSolidBrush(crColor)); }
BOOL CBrush::CreateHatchBrush(int nIndex, COLORREF crColor) { return Attach(::CreateHatchBrush(nIndex, crColor)); }
BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* lpLogBrush) { return Attach(::CreateBrushIndirect(lpLogBrush)); }

BOOL CBrush::CreatePatternBrush(CBitmap* pBitmap)
{
	// Here a NULL bitmap gives FALSE, where the matching constructor throws.
	return pBitmap != NULL && Attach(::CreatePatternBrush((HBITMAP)pBitmap->GetSafeHandle()));
}

BOOL CBrush::CreateSysColorBrush(int nIndex)
{
	// The system's own brush; deleting it later does nothing.
	return Attach(::GetSysColorBrush(nIndex));
}

int CBrush::GetLogBrush(LOGBRUSH* pLogBrush)
{
	return ::GetObjectW(m_hObject, sizeof(LOGBRUSH), pLogBrush);
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CFont, CGdiObject)

CFont* PASCAL CFont::FromHandle(HFONT hFont) { return static_cast<CFont*>(CGdiObject::FromHandle(hFont)); }

CFont::CFont() {}
CFont::~CFont() {}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont)
{
	return Attach(::CreateFontIndirectW(lpLogFont));
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
	BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision,
	BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename)
{
	return Attach(::CreateFontW(nHeight, nWidth, nEscapement, nOrientation, nWeight, bItalic,
		bUnderline, cStrikeOut, nCharSet, nOutPrecision, nClipPrecision, nQuality,
		nPitchAndFamily, lpszFacename));
}

// nPointSize is in tenths of a point, so 120 asks for 12 points. The value travels in lfHeight,
// which CreatePointFontIndirect reads in that unit and replaces with a real height.
BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC)
{
	LOGFONT logFont = {};
	// The zeroed structure would otherwise ask for ANSI_CHARSET, whose value is 0.
	logFont.lfCharSet = DEFAULT_CHARSET;
	logFont.lfHeight = nPointSize;
	// Longer names are cut to LF_FACESIZE - 1 characters and still terminated. Without a name the
	// field stays empty and GDI chooses the face from the other attributes.
	if (lpszFaceName != NULL)
		lstrcpynW(logFont.lfFaceName, lpszFaceName, LF_FACESIZE);
	return CreatePointFontIndirect(&logFont, pDC);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC)
{
	if (lpLogFont == NULL)
		return FALSE;
	// The attribute DC supplies the resolution and mapping mode. With no DC given, the screen's is
	// borrowed and has to be released below.
	HDC hDC = pDC != NULL ? pDC->m_hAttribDC : ::GetDC(NULL);
	// Worked on as a copy, so the caller's structure keeps its height in tenths of a point.
	LOGFONT logFont = *lpLogFont;
	// Tenths of a point to device pixels, then to logical units of the DC.
	POINT pt;
	// 720 is 72 points per inch times 10 tenths. At 96 pixels per inch, a height of 120 gives 96 *
	// 120 / 720 = 16 pixels.
	pt.y = ::MulDiv(::GetDeviceCaps(hDC, LOGPIXELSY), logFont.lfHeight, 720);
	pt.x = 0;
	::DPtoLP(hDC, &pt, 1);
	// A height is a distance, but DPtoLP converts positions. Converting the origin as well and
	// subtracting it removes any offset of the window or viewport origin.
	POINT ptOrg = { 0, 0 };
	::DPtoLP(hDC, &ptOrg, 1);
	// A negative height makes GDI match the character height rather than the cell height, which is
	// what a point size means. In MM_TEXT the 16 pixels above become -16. The abs covers mapping
	// modes whose y axis points up.
	logFont.lfHeight = -abs(pt.y - ptOrg.y);
	if (pDC == NULL)
		::ReleaseDC(NULL, hDC);
	return CreateFontIndirect(&logFont);
}

int CFont::GetLogFont(LOGFONT* pLogFont)
{
	return ::GetObjectW(m_hObject, sizeof(LOGFONT), pLogFont);
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)

CBitmap* PASCAL CBitmap::FromHandle(HBITMAP hBitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(hBitmap)); }

CBitmap::CBitmap() {}
CBitmap::~CBitmap() {}

BOOL CBitmap::LoadBitmap(LPCTSTR lpszResourceName)
{
	// The search goes by resource name, so a bitmap in an extension library is found without the
	// caller naming the module.
	HINSTANCE hInstance = BitmapResourceModule(lpszResourceName);
	return Attach(::LoadBitmapW(hInstance, lpszResourceName));
}

BOOL CBitmap::LoadBitmap(UINT nIDResource)
{
	// Packs the number into a resource name and calls the other overload, so both search the same
	// modules.
	return LoadBitmap(MAKEINTRESOURCE(nIDResource));
}

BOOL CBitmap::LoadOEMBitmap(UINT nIDBitmap)
{
	// The NULL module is deliberate here: it selects the bitmaps of the system itself, which
	// LoadBitmap avoids.
	return Attach(::LoadBitmapW(NULL, MAKEINTRESOURCE(nIDBitmap)));
}

BOOL CBitmap::CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits)
{
	return Attach(::CreateBitmap(nWidth, nHeight, nPlanes, nBitcount, lpBits));
}

BOOL CBitmap::CreateBitmapIndirect(LPBITMAP lpBitmap)
{
	return Attach(::CreateBitmapIndirect(lpBitmap));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
	// Uses the output DC, not the attribute DC. A fresh memory DC has a monochrome bitmap
	// selected, so passing one gives a monochrome result; pass the DC of the screen or window for
	// colour.
	return pDC != NULL && Attach(::CreateCompatibleBitmap(pDC->m_hDC, nWidth, nHeight));
}

int CBitmap::GetBitmap(BITMAP* pBitMap)
{
	return ::GetObjectW(m_hObject, sizeof(BITMAP), pBitMap);
}

DWORD CBitmap::SetBitmapBits(DWORD dwCount, const void* lpBits)
{
	// Returns the number of bytes copied, 0 on failure. The bitmap must already exist, and its
	// size and format do not change.
	return (DWORD)::SetBitmapBits((HBITMAP)m_hObject, dwCount, lpBits);
}

DWORD CBitmap::GetBitmapBits(DWORD dwCount, LPVOID lpBits) const
{
	return (DWORD)::GetBitmapBits((HBITMAP)m_hObject, (LONG)dwCount, lpBits);
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

CPalette* PASCAL CPalette::FromHandle(HPALETTE hPalette) { return static_cast<CPalette*>(CGdiObject::FromHandle(hPalette)); }

CPalette::CPalette() {}
CPalette::~CPalette() {}

BOOL CPalette::CreatePalette(LPLOGPALETTE lpLogPalette) { return Attach(::CreatePalette(lpLogPalette)); }

BOOL CPalette::CreateHalftonePalette(CDC* pDC)
{
	// The DC is tested first, so a NULL pointer gives FALSE without reaching GDI.
	return pDC != NULL && Attach(::CreateHalftonePalette(pDC->m_hDC));
}

int CPalette::GetEntryCount()
{
	// For a palette GetObjectW stores a single WORD, the number of entries. It starts at 0, so a
	// call that fails, as with no palette attached, reports an empty palette.
	WORD nEntries = 0;
	::GetObjectW(m_hObject, sizeof(WORD), &nEntries);
	return nEntries;
}

UINT CPalette::GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors) const
{
	return ::GetPaletteEntries((HPALETTE)m_hObject, nStartIndex, nNumEntries, lpPaletteColors);
}

UINT CPalette::SetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors)
{
	return ::SetPaletteEntries((HPALETTE)m_hObject, nStartIndex, nNumEntries, lpPaletteColors);
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

CRgn* PASCAL CRgn::FromHandle(HRGN hRgn) { return static_cast<CRgn*>(CGdiObject::FromHandle(hRgn)); }

CRgn::CRgn() {}
CRgn::~CRgn() {}

BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT lpRect) { return Attach(::CreateRectRgnIndirect(lpRect)); }
BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateEllipticRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT lpRect) { return Attach(::CreateEllipticRgnIndirect(lpRect)); }

BOOL CRgn::CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode)
{
	return Attach(::CreatePolygonRgn(lpPoints, nCount, nMode));
}

// nCount is the number of polygons, not of points. lpPolyCounts holds the point count of each, and
// lpPoints lists their points one after another: counts of 3 and 4 need 7 points.
BOOL CRgn::CreatePolyPolygonRgn(const POINT* lpPoints, const INT* lpPolyCounts, int nCount, int nPolyFillMode)
{
	return Attach(::CreatePolyPolygonRgn(lpPoints, lpPolyCounts, nCount, nPolyFillMode));
}

// x3 and y3 are the width and height of the ellipse that rounds the corners, not a third point.
BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3)
{
	return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
}

// Changes the region already attached and creates none, so the handle stays the same.
// CreateRectRgn or another Create function must have run first.
void CRgn::SetRectRgn(int x1, int y1, int x2, int y2) { ::SetRectRgn((HRGN)m_hObject, x1, y1, x2, y2); }

void CRgn::SetRectRgn(LPCRECT lpRect)
{
	::SetRectRgn((HRGN)m_hObject, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// The result replaces the content of this object, which must already hold a region, if only an
// empty one. This object may also be one of the sources. The return value is the kind of region
// produced, or ERROR.
int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
{
	return ::CombineRgn((HRGN)m_hObject, (HRGN)pRgn1->GetSafeHandle(),
		(HRGN)pRgn2->GetSafeHandle(), nCombineMode);
}

int CRgn::CopyRgn(const CRgn* pRgnSrc)
{
	// RGN_COPY uses the first source alone, hence the NULL for the second. The shape is copied
	// into the existing region, so the two objects remain independent.
	return ::CombineRgn((HRGN)m_hObject, (HRGN)pRgnSrc->GetSafeHandle(), NULL, RGN_COPY);
}

BOOL CRgn::EqualRgn(const CRgn* pRgn) const
{
	return ::EqualRgn((HRGN)m_hObject, (HRGN)pRgn->GetSafeHandle());
}

// Moves the region itself and returns its kind, with ERROR for failure, so the result is not a
// BOOL.
int CRgn::OffsetRgn(int x, int y) { return ::OffsetRgn((HRGN)m_hObject, x, y); }
int CRgn::OffsetRgn(POINT point) { return ::OffsetRgn((HRGN)m_hObject, point.x, point.y); }
int CRgn::GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox((HRGN)m_hObject, lpRect); }
BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion((HRGN)m_hObject, x, y); }
BOOL CRgn::PtInRegion(POINT point) const { return ::PtInRegion((HRGN)m_hObject, point.x, point.y); }
BOOL CRgn::RectInRegion(LPCRECT lpRect) const { return ::RectInRegion((HRGN)m_hObject, lpRect); }
