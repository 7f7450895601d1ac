// CDC: the device context wrapper.
#include "afx.h"
#include "afxgdi.h"

namespace {

// Factory for the HDC handle map: makes an empty wrapper, which AttachTempDC then points at a
// handle.
CObject* AFXAPI NewTempDC()
{
	return new CDC;
}

// Writes the two handles directly instead of calling Attach, because Attach would enter the
// wrapper in the map as the permanent owner of the DC.
void AFXAPI AttachTempDC(CObject* pObject, HANDLE hHandle)
{
	CDC* pDC = static_cast<CDC*>(pObject);
	pDC->m_hDC = pDC->m_hAttribDC = static_cast<HDC>(hHandle);
}

// Both handles must be cleared before a temporary wrapper is destroyed. ~CDC deletes whatever
// m_hDC still holds, and a temporary wrapper does not own its DC.
void AFXAPI DetachTempDC(CObject* pObject)
{
	CDC* pDC = static_cast<CDC*>(pObject);
	pDC->m_hDC = pDC->m_hAttribDC = NULL;
}

// The initialiser is run for its effect: it registers the three functions above for HDC maps
// during static initialisation. The stored result is never read here, hence maybe_unused.
[[maybe_unused]] const BOOL g_bRegistered = AfxSetHandleMapFactory(afxHandleMapHDC, NewTempDC,
	AttachTempDC, DetachTempDC);

// Guards the creation of the shared brush, so that threads asking for it at the same moment make
// it once.
INIT_ONCE g_halftoneOnce = INIT_ONCE_STATIC_INIT;
HBRUSH g_hHalftoneBrush = NULL;

// Runs under g_halftoneOnce. If a GDI call fails, g_hHalftoneBrush stays NULL.
BOOL CALLBACK MakeHalftoneBrush(PINIT_ONCE, PVOID, PVOID*)
{
	// Rows alternate 0101... and 1010...: every other pixel, in a checkerboard.
	WORD grayPattern[8];
	// Even rows get 0x5555 and odd rows 0x5555 << 1 = 0xAAAA. CreateBitmap wants each scan line
	// padded to a 16-bit boundary, so a row of 8 one-bit pixels still takes a whole WORD.
	for (int i = 0; i < 8; ++i)
		grayPattern[i] = (WORD)(0x5555 << (i & 1));
	HBITMAP hBitmap = ::CreateBitmap(8, 8, 1, 1, grayPattern);
	if (hBitmap != NULL)
	{
		// The pattern brush does not depend on the bitmap once it is made, so the bitmap can be
		// deleted straight away.
		g_hHalftoneBrush = ::CreatePatternBrush(hBitmap);
		::DeleteObject(hBitmap);
	}
	// Returning TRUE marks the initialisation as done whatever the GDI calls gave, so a failed
	// creation is not tried again.
	return TRUE;
}

} // namespace

IMPLEMENT_DYNCREATE(CDC, CObject)

CDC::CDC()
	: m_hDC(NULL), m_hAttribDC(NULL), m_bPrinting(FALSE)
{
}

// Deletes a DC that is still attached. The window DC classes detach in their own destructors,
// which run first, so m_hDC is already NULL here for them and a DC from BeginPaint or GetDC is
// never passed to DeleteDC.
CDC::~CDC()
{
	if (m_hDC != NULL)
		::DeleteDC(Detach());
}

// The wrapper returned may be a temporary one from NewTempDC, which DeleteTempMap destroys, so
// callers should not keep the pointer.
CDC* PASCAL CDC::FromHandle(HDC hDC)
{
	CHandleMap* pMap = afxMapHDC(TRUE);
	return static_cast<CDC*>(pMap->FromHandle(hDC));
}

void PASCAL CDC::DeleteTempMap()
{
	// Without the TRUE argument the map may be NULL, in which case there are no temporary wrappers
	// to delete.
	CHandleMap* pMap = afxMapHDC();
	if (pMap != NULL)
		pMap->DeleteTemp();
}

CBrush* PASCAL CDC::GetHalftoneBrush()
{
	// Every call passes through here, but MakeHalftoneBrush runs only on the first. Callers share
	// one brush and must not delete it.
	InitOnceExecuteOnce(&g_halftoneOnce, MakeHalftoneBrush, NULL, NULL);
	return CBrush::FromHandle(g_hHalftoneBrush);
}

// Takes over hDC for both output and attributes and records this object as its permanent wrapper.
// NULL is refused with FALSE, so CreateDC and the window DC constructors can pass a GDI result
// straight in and test only the return value.
BOOL CDC::Attach(HDC hDC)
{
	if (hDC == NULL)
		return FALSE;
	// The DC held before is detached but not deleted; a caller that still needs it must have kept
	// the handle.
	if (m_hDC != NULL)
		Detach();
	m_hDC = hDC;
	afxMapHDC(TRUE)->SetPermanent(m_hDC, this);
	SetAttribDC(m_hDC);
	return TRUE;
}

// Gives the handle back to the caller, who then has to delete or release it. The object is left
// empty, and a second call returns NULL.
HDC CDC::Detach()
{
	HDC hDC = m_hDC;
	if (hDC != NULL)
	{
		// The map entry is removed only if it names this object. SetOutputDC can put a handle in
		// m_hDC without registering it, and that handle may belong to another permanent wrapper.
		CHandleMap* pMap = afxMapHDC();
		if (pMap != NULL && pMap->LookupPermanent(hDC) == this)
			pMap->RemoveHandle(hDC);
	}
	ReleaseAttribDC();
	m_hDC = NULL;
	return hDC;
}

// These four change one handle each and leave the handle map alone. They are how m_hDC and
// m_hAttribDC come to differ, the case which the paired calls in the rest of the class handle.
void CDC::SetAttribDC(HDC hDC) { m_hAttribDC = hDC; }
void CDC::SetOutputDC(HDC hDC) { m_hDC = hDC; }
void CDC::ReleaseAttribDC() { m_hAttribDC = NULL; }
void CDC::ReleaseOutputDC() { m_hDC = NULL; }

BOOL CDC::CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput,
	const void* lpInitData)
{
	// A failed creation gives NULL, which Attach turns into FALSE.
	return Attach(::CreateDCW(lpszDriverName, lpszDeviceName, lpszOutput,
		static_cast<const DEVMODEW*>(lpInitData)));
}

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
	return Attach(::CreateCompatibleDC(pDC->GetSafeHdc()));
}

BOOL CDC::DeleteDC()
{
	if (m_hDC == NULL)
		return FALSE;
	// Detach runs first, so the map entry is gone before GDI can reuse the handle value for
	// another DC.
	return ::DeleteDC(Detach());
}

// Saves the state of each distinct DC. With one shared handle the result is the GDI save level,
// say 1, which RestoreDC accepts.
int CDC::SaveDC()
{
	int nRetVal = 0;
	if (m_hAttribDC != NULL)
		nRetVal = ::SaveDC(m_hAttribDC);
	// Two DCs may be at different depths, for instance output level 1 and attribute level 3, so no
	// single level would fit both. The result is then -1, which makes RestoreDC pop the latest
	// state of each. The inequality test also keeps a shared DC from being saved twice.
	if (m_hDC != m_hAttribDC && ::SaveDC(m_hDC) != 0)
		nRetVal = -1;   // restored by RestoreDC(-1)
	return nRetVal;
}

// A positive nSavedDC is applied unchanged to both DCs, so when they differ the value should be
// the -1 from SaveDC. The result is TRUE only if each restore that was tried succeeded.
BOOL CDC::RestoreDC(int nSavedDC)
{
	BOOL bRetVal = TRUE;
	if (m_hDC != m_hAttribDC)
		bRetVal = ::RestoreDC(m_hDC, nSavedDC);
	if (m_hAttribDC != NULL)
		bRetVal = bRetVal && ::RestoreDC(m_hAttribDC, nSavedDC);
	return bRetVal;
}

int CDC::GetDeviceCaps(int nIndex) const { return ::GetDeviceCaps(m_hAttribDC, nIndex); }

// ---------------------------------------------------------------------------------------------
// Selection

CGdiObject* PASCAL CDC::SelectGdiObject(HDC hDC, HGDIOBJ h)
{
	return CGdiObject::FromHandle(::SelectObject(hDC, h));
}

// Selects into each distinct DC and returns the object that the attribute DC held, if there is
// one. A shared handle must be selected into only once: a second call would return hObject itself
// as the old object, and the caller could no longer restore the real one.
HGDIOBJ CDC::SelectObject(HGDIOBJ hObject)
{
	HGDIOBJ hOldObj = NULL;
	if (m_hDC != m_hAttribDC)
		hOldObj = ::SelectObject(m_hDC, hObject);
	if (m_hAttribDC != NULL)
		hOldObj = ::SelectObject(m_hAttribDC, hObject);
	return hOldObj;
}

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
	return CGdiObject::FromHandle(SelectObject(pObject->GetSafeHandle()));
}

// The downcast relies on GDI returning the previous object of the same kind as the one selected: a
// pen for a pen. The brush, font and bitmap overloads rest on the same rule.
CPen* CDC::SelectObject(CPen* pPen)
{
	return static_cast<CPen*>(CGdiObject::FromHandle(SelectObject(pPen->GetSafeHandle())));
}

CBrush* CDC::SelectObject(CBrush* pBrush)
{
	return static_cast<CBrush*>(CGdiObject::FromHandle(SelectObject(pBrush->GetSafeHandle())));
}

CFont* CDC::SelectObject(CFont* pFont)
{
	return static_cast<CFont*>(CGdiObject::FromHandle(SelectObject(pFont->GetSafeHandle())));
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap)
{
	return static_cast<CBitmap*>(CGdiObject::FromHandle(SelectObject(pBitmap->GetSafeHandle())));
}

// For a region GDI returns a complexity code rather than a handle, so the value is narrowed to int
// and must not be wrapped with FromHandle.
int CDC::SelectObject(CRgn* pRgn)
{
	return (int)(INT_PTR)SelectObject(pRgn->GetSafeHandle());
}

CGdiObject* CDC::SelectStockObject(int nIndex)
{
	HGDIOBJ hObject = ::GetStockObject(nIndex);
	// An unknown index gives no stock object; returning here leaves the current selection as it
	// was.
	if (hObject == NULL)
		return NULL;
	return CGdiObject::FromHandle(SelectObject(hObject));
}

// The GetCurrent functions ask the attribute DC, the same one whose previous object SelectObject
// returns.
CPen* CDC::GetCurrentPen() const
{
	return CPen::FromHandle((HPEN)::GetCurrentObject(m_hAttribDC, OBJ_PEN));
}

CBrush* CDC::GetCurrentBrush() const
{
	return CBrush::FromHandle((HBRUSH)::GetCurrentObject(m_hAttribDC, OBJ_BRUSH));
}

CFont* CDC::GetCurrentFont() const
{
	return CFont::FromHandle((HFONT)::GetCurrentObject(m_hAttribDC, OBJ_FONT));
}

CBitmap* CDC::GetCurrentBitmap() const
{
	return CBitmap::FromHandle((HBITMAP)::GetCurrentObject(m_hAttribDC, OBJ_BITMAP));
}

CPalette* CDC::GetCurrentPalette() const
{
	return CPalette::FromHandle((HPALETTE)::GetCurrentObject(m_hAttribDC, OBJ_PAL));
}

// ---------------------------------------------------------------------------------------------
// Attributes: set on both DCs, read from the attribute DC.

#define AFX_SET_BOTH(type, fail, call) \
	type result = fail; \
	if (m_hDC != NULL && m_hDC != m_hAttribDC) \
		result = ::call(m_hDC, value); \
	if (m_hAttribDC != NULL) \
		result = ::call(m_hAttribDC, value); \
	return result;

// The parameter has to be called value, since AFX_SET_BOTH uses that name. The attribute DC is set
// last, so its previous colour is the one returned; CLR_INVALID comes back when both handles are
// NULL.
COLORREF CDC::SetBkColor(COLORREF value) { AFX_SET_BOTH(COLORREF, CLR_INVALID, SetBkColor) }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
int CDC::SetBkMode(int value) { AFX_SET_BOTH(int, 0, SetBkMode) }
int CDC::GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
COLORREF CDC::SetTextColor(COLORREF value) { AFX_SET_BOTH(COLORREF, CLR_INVALID, SetTextColor) }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
// The failure value differs by function: GDI_ERROR here, because 0 is a valid alignment (TA_LEFT
// with TA_TOP), while the int setters around it use 0.
UINT CDC::SetTextAlign(UINT value) { AFX_SET_BOTH(UINT, GDI_ERROR, SetTextAlign) }
UINT CDC::GetTextAlign() const { return ::GetTextAlign(m_hAttribDC); }
int CDC::SetPolyFillMode(int value) { AFX_SET_BOTH(int, 0, SetPolyFillMode) }
int CDC::GetPolyFillMode() const { return ::GetPolyFillMode(m_hAttribDC); }
int CDC::SetROP2(int value) { AFX_SET_BOTH(int, 0, SetROP2) }
int CDC::GetROP2() const { return ::GetROP2(m_hAttribDC); }
int CDC::SetStretchBltMode(int value) { AFX_SET_BOTH(int, 0, SetStretchBltMode) }
int CDC::GetStretchBltMode() const { return ::GetStretchBltMode(m_hAttribDC); }
int CDC::SetMapMode(int value) { AFX_SET_BOTH(int, 0, SetMapMode) }
int CDC::GetMapMode() const { return ::GetMapMode(m_hAttribDC); }

// ---------------------------------------------------------------------------------------------
// Coordinates

CPoint CDC::SetViewportOrg(int x, int y)
{
	CPoint point;
	if (m_hDC != m_hAttribDC)
		::SetViewportOrgEx(m_hDC, x, y, &point);
	if (m_hAttribDC != NULL)
		::SetViewportOrgEx(m_hAttribDC, x, y, &point);
	return point;
}

CPoint CDC::SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }

CPoint CDC::OffsetViewportOrg(int nWidth, int nHeight)
{
	CPoint point;
	// The test matters more here than for a plain set: with one shared handle and no test, an
	// offset of (10, 0) would be applied twice and move the origin by 20.
	if (m_hDC != m_hAttribDC)
		::OffsetViewportOrgEx(m_hDC, nWidth, nHeight, &point);
	if (m_hAttribDC != NULL)
		::OffsetViewportOrgEx(m_hAttribDC, nWidth, nHeight, &point);
	return point;
}

CPoint CDC::GetViewportOrg() const
{
	CPoint point;
	::GetViewportOrgEx(m_hAttribDC, &point);
	return point;
}

// Follows the same order as SetViewportOrg, so the old window origin returned also comes from the
// attribute DC when there is one.
CPoint CDC::SetWindowOrg(int x, int y)
{
	CPoint point;
	if (m_hDC != m_hAttribDC)
		::SetWindowOrgEx(m_hDC, x, y, &point);
	if (m_hAttribDC != NULL)
		::SetWindowOrgEx(m_hAttribDC, x, y, &point);
	return point;
}

CPoint CDC::SetWindowOrg(POINT point) { return SetWindowOrg(point.x, point.y); }

CPoint CDC::OffsetWindowOrg(int nWidth, int nHeight)
{
	CPoint point;
	// As with the viewport, a shared DC must be offset only once.
	if (m_hDC != m_hAttribDC)
		::OffsetWindowOrgEx(m_hDC, nWidth, nHeight, &point);
	if (m_hAttribDC != NULL)
		::OffsetWindowOrgEx(m_hAttribDC, nWidth, nHeight, &point);
	return point;
}

CPoint CDC::GetWindowOrg() const
{
	CPoint point;
	::GetWindowOrgEx(m_hAttribDC, &point);
	return point;
}

void CDC::DPtoLP(LPPOINT lpPoints, int nCount) const { ::DPtoLP(m_hAttribDC, lpPoints, nCount); }
// A RECT is laid out as two POINTs, (left, top) and (right, bottom), hence the cast and the count
// of 2. If the mapping mode flips an axis, the converted rectangle has its edges in reversed order
// along it.
void CDC::DPtoLP(LPRECT lpRect) const { ::DPtoLP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2); }
void CDC::LPtoDP(LPPOINT lpPoints, int nCount) const { ::LPtoDP(m_hAttribDC, lpPoints, nCount); }
void CDC::LPtoDP(LPRECT lpRect) const { ::LPtoDP(m_hAttribDC, reinterpret_cast<LPPOINT>(lpRect), 2); }

// Sizes scale by the ratio of the window and viewport extents (no origin).
void CDC::DPtoLP(LPSIZE lpSize) const
{
	// The extents start at zero so that a failed query ends in the check below and leaves lpSize
	// unchanged.
	SIZE sizeWinExt = {}, sizeVpExt = {};
	::GetWindowExtEx(m_hAttribDC, &sizeWinExt);
	::GetViewportExtEx(m_hAttribDC, &sizeVpExt);
	// Also prevents a division by zero in the scaling.
	if (sizeVpExt.cx == 0 || sizeVpExt.cy == 0)
		return;
	// With a window extent of 100 and a viewport extent of 50, a device width of 10 becomes 10 *
	// 100 / 50 = 20. abs drops the sign that a flipped axis gives an extent, so a size keeps its
	// own sign. MulDiv uses a 64-bit product and rounds to nearest.
	lpSize->cx = ::MulDiv(lpSize->cx, abs(sizeWinExt.cx), abs(sizeVpExt.cx));
	lpSize->cy = ::MulDiv(lpSize->cy, abs(sizeWinExt.cy), abs(sizeVpExt.cy));
}

// The inverse of the size overload of DPtoLP: the same extents with the ratio turned over, so here
// the window extents are the divisors and must not be zero.
void CDC::LPtoDP(LPSIZE lpSize) const
{
	SIZE sizeWinExt = {}, sizeVpExt = {};
	::GetWindowExtEx(m_hAttribDC, &sizeWinExt);
	::GetViewportExtEx(m_hAttribDC, &sizeVpExt);
	if (sizeWinExt.cx == 0 || sizeWinExt.cy == 0)
		return;
	lpSize->cx = ::MulDiv(lpSize->cx, abs(sizeVpExt.cx), abs(sizeWinExt.cx));
	lpSize->cy = ::MulDiv(lpSize->cy, abs(sizeVpExt.cy), abs(sizeWinExt.cy));
}

// ---------------------------------------------------------------------------------------------
// Clipping

int CDC::GetClipBox(LPRECT lpRect) const { return ::GetClipBox(m_hDC, lpRect); }

// Applies the region to each distinct DC, so that output and attribute clipping agree. The result
// is the attribute DC's region type when there is one, or ERROR when both handles are NULL.
int CDC::SelectClipRgn(CRgn* pRgn)
{
	int nRetVal = ERROR;
	HRGN hRgn = (HRGN)pRgn->GetSafeHandle();
	if (m_hDC != m_hAttribDC)
		nRetVal = ::SelectClipRgn(m_hDC, hRgn);
	if (m_hAttribDC != NULL)
		nRetVal = ::SelectClipRgn(m_hAttribDC, hRgn);
	return nRetVal;
}

// nMode says how hRgn combines with the present clip region. In a mode such as RGN_XOR, applying
// it twice to a shared DC would undo the change, so the inequality test is needed here too.
int CDC::SelectClipRgn(CRgn* pRgn, int nMode)
{
	int nRetVal = ERROR;
	HRGN hRgn = (HRGN)pRgn->GetSafeHandle();
	if (m_hDC != m_hAttribDC)
		nRetVal = ::ExtSelectClipRgn(m_hDC, hRgn, nMode);
	if (m_hAttribDC != NULL)
		nRetVal = ::ExtSelectClipRgn(m_hAttribDC, hRgn, nMode);
	return nRetVal;
}

int CDC::ExcludeClipRect(int x1, int y1, int x2, int y2)
{
	int nRetVal = ERROR;
	if (m_hDC != m_hAttribDC)
		nRetVal = ::ExcludeClipRect(m_hDC, x1, y1, x2, y2);
	if (m_hAttribDC != NULL)
		nRetVal = ::ExcludeClipRect(m_hAttribDC, x1, y1, x2, y2);
	return nRetVal;
}

int CDC::ExcludeClipRect(LPCRECT lpRect)
{
	return ExcludeClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

// Narrows the clip region of each distinct DC. Clipping only gets smaller through this call, so
// callers who need the old region back should use SaveDC and RestoreDC around it.
int CDC::IntersectClipRect(int x1, int y1, int x2, int y2)
{
	int nRetVal = ERROR;
	if (m_hDC != m_hAttribDC)
		nRetVal = ::IntersectClipRect(m_hDC, x1, y1, x2, y2);
	if (m_hAttribDC != NULL)
		nRetVal = ::IntersectClipRect(m_hAttribDC, x1, y1, x2, y2);
	return nRetVal;
}

int CDC::IntersectClipRect(LPCRECT lpRect)
{
	return IntersectClipRect(lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CDC::PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
BOOL CDC::RectVisible(LPCRECT lpRect) const { return ::RectVisible(m_hDC, lpRect); }

// ---------------------------------------------------------------------------------------------
// Lines and shapes

CPoint CDC::GetCurrentPosition() const
{
	CPoint point;
	::GetCurrentPositionEx(m_hAttribDC, &point);
	return point;
}

// Moves the pen position on each distinct DC, so that GetCurrentPosition, which reads the
// attribute DC, agrees with where the next LineTo starts on the output DC.
CPoint CDC::MoveTo(int x, int y)
{
	CPoint point;
	if (m_hDC != m_hAttribDC)
		::MoveToEx(m_hDC, x, y, &point);
	if (m_hAttribDC != NULL)
		::MoveToEx(m_hAttribDC, x, y, &point);
	return point;
}

CPoint CDC::MoveTo(POINT point) { return MoveTo(point.x, point.y); }

// Draws on the output DC only. A separate attribute DC is just moved to the end point, because
// LineTo moves the position on m_hDC alone and GetCurrentPosition would otherwise report the old
// point.
BOOL CDC::LineTo(int x, int y)
{
	if (m_hAttribDC != NULL && m_hDC != m_hAttribDC)
		::MoveToEx(m_hAttribDC, x, y, NULL);
	return ::LineTo(m_hDC, x, y);
}

BOOL CDC::LineTo(POINT point) { return LineTo(point.x, point.y); }
BOOL CDC::Polyline(const POINT* lpPoints, int nCount) { return ::Polyline(m_hDC, lpPoints, nCount); }
BOOL CDC::Polygon(const POINT* lpPoints, int nCount) { return ::Polygon(m_hDC, lpPoints, nCount); }
BOOL CDC::Rectangle(int x1, int y1, int x2, int y2) { return ::Rectangle(m_hDC, x1, y1, x2, y2); }

BOOL CDC::Rectangle(LPCRECT lpRect)
{
	return ::Rectangle(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
	return ::RoundRect(m_hDC, x1, y1, x2, y2, x3, y3);
}

BOOL CDC::RoundRect(LPCRECT lpRect, POINT point)
{
	// The point carries the width and height of the corner ellipse, passed as x3 and y3 in the
	// other overload.
	return ::RoundRect(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom, point.x, point.y);
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2) { return ::Ellipse(m_hDC, x1, y1, x2, y2); }

BOOL CDC::Ellipse(LPCRECT lpRect)
{
	return ::Ellipse(m_hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
}

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
	return ::FillRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), (HBRUSH)pBrush->GetSafeHandle());
}

BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight)
{
	return ::FrameRgn(m_hDC, (HRGN)pRgn->GetSafeHandle(), (HBRUSH)pBrush->GetSafeHandle(), nWidth, nHeight);
}

// ---------------------------------------------------------------------------------------------
// Rectangles

void CDC::FillRect(LPCRECT lpRect, CBrush* pBrush)
{
	::FillRect(m_hDC, lpRect, (HBRUSH)pBrush->GetSafeHandle());
}

void CDC::FrameRect(LPCRECT lpRect, CBrush* pBrush)
{
	::FrameRect(m_hDC, lpRect, (HBRUSH)pBrush->GetSafeHandle());
}

void CDC::InvertRect(LPCRECT lpRect) { ::InvertRect(m_hDC, lpRect); }

// Changes the background colour of the output DC and does not put it back, so code that draws
// opaque text afterwards must set its own.
void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
	// An opaque empty text: the cheapest solid fill, in the background colour.
	::SetBkColor(m_hDC, clr);
	::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, lpRect, NULL, 0, NULL);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
	// A negative cx or cy gives a rectangle that runs back from x or y. Draw3dRect depends on this
	// for its right and bottom lines.
	RECT rect = { x, y, x + cx, y + cy };
	FillSolidRect(&rect, clr);
}

// Turns edges into a width and height: left 2, top 3, right 12, bottom 8 gives cx = 10 and cy = 5.
void CDC::Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
	Draw3dRect(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
		lpRect->bottom - lpRect->top, clrTopLeft, clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
	// Top and left lines, then right and bottom (these two own the far corners).
	FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
	FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
	// The width of -1 covers the column just inside the right edge. For x = 0, y = 0, cx = 10, cy
	// = 5 the right line is column 9 over rows 0 to 4 and the bottom line is row 4 over columns 0
	// to 9, while the top line stops at column 8 and the left line at row 3.
	FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
	FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

void CDC::DrawFocusRect(LPCRECT lpRect) { ::DrawFocusRect(m_hDC, lpRect); }
BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags) { return ::DrawEdge(m_hDC, lpRect, nEdge, nFlags); }

BOOL CDC::DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState)
{
	return ::DrawFrameControl(m_hDC, lpRect, nType, nState);
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon) { return ::DrawIcon(m_hDC, x, y, hIcon); }
BOOL CDC::DrawIcon(POINT point, HICON hIcon) { return ::DrawIcon(m_hDC, point.x, point.y, hIcon); }

// The image type is added here, so nFlags needs to hold only the DSS_ state bits. The handle
// travels in the LPARAM, and hBrush has an effect only with DSS_MONO.
BOOL CDC::DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush)
{
	return ::DrawStateW(m_hDC, hBrush, NULL, (LPARAM)hBitmap, 0, pt.x, pt.y, size.cx, size.cy,
		nFlags | DST_BITMAP);
}

BOOL CDC::DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, HBRUSH hBrush)
{
	return ::DrawStateW(m_hDC, hBrush, NULL, (LPARAM)hIcon, 0, pt.x, pt.y, size.cx, size.cy,
		nFlags | DST_ICON);
}

// ---------------------------------------------------------------------------------------------
// Bits

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
	return ::PatBlt(m_hDC, x, y, nWidth, nHeight, dwRop);
}

// Both this and the scaling copies below read from the source's output handle and write to this
// object's m_hDC; the attribute DCs take no part.
BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
	return ::BitBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
	int nSrcWidth, int nSrcHeight, DWORD dwRop)
{
	return ::StretchBlt(m_hDC, x, y, nWidth, nHeight, pSrcDC->GetSafeHdc(), xSrc, ySrc,
		nSrcWidth, nSrcHeight, dwRop);
}

BOOL CDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC,
	int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, UINT clrTransparent)
{
	return ::TransparentBlt(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC->GetSafeHdc(),
		xSrc, ySrc, nSrcWidth, nSrcHeight, clrTransparent);
}

BOOL CDC::AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC,
	int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend)
{
	return ::AlphaBlend(m_hDC, xDest, yDest, nDestWidth, nDestHeight, pSrcDC->GetSafeHdc(),
		xSrc, ySrc, nSrcWidth, nSrcHeight, blend);
}

COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
COLORREF CDC::GetPixel(POINT point) const { return ::GetPixel(m_hDC, point.x, point.y); }
COLORREF CDC::SetPixel(int x, int y, COLORREF crColor) { return ::SetPixel(m_hDC, x, y, crColor); }
COLORREF CDC::SetPixel(POINT point, COLORREF crColor) { return ::SetPixel(m_hDC, point.x, point.y, crColor); }

// ---------------------------------------------------------------------------------------------
// Text

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount)
{
	// nCount is a number of characters, not bytes, and the string need not be terminated.
	return ::TextOutW(m_hDC, x, y, lpszString, nCount);
}

BOOL CDC::TextOut(int x, int y, const CString& str)
{
	return TextOut(x, y, str.GetString(), str.GetLength());
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString,
	UINT nCount, LPINT lpDxWidths)
{
	return ::ExtTextOutW(m_hDC, x, y, nOptions, lpRect, lpszString, nCount, lpDxWidths);
}

BOOL CDC::ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths)
{
	return ExtTextOut(x, y, nOptions, lpRect, str.GetString(), (UINT)str.GetLength(), lpDxWidths);
}

// The const_cast is there because DrawTextW takes a writable pointer. nFormat is passed on
// unchanged, so a caller who adds DT_MODIFYSTRING must supply a writable buffer with room for the
// ellipsis. With DT_CALCRECT nothing is drawn and lpRect is updated instead.
int CDC::DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat)
{
	return ::DrawTextW(m_hDC, const_cast<LPTSTR>(lpszString), nCount, lpRect, nFormat);
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
	// The string is the caller's constant: it is never written into (DT_MODIFYSTRING would
	// write the ellipsis form, up to four characters past its end).
	return DrawText(str.GetString(), str.GetLength(), lpRect, nFormat & ~(UINT)DT_MODIFYSTRING);
}

// Measures with the font in the attribute DC; GetOutputTextExtent does the same with the output
// DC. The results can differ when the two handles do.
CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
	SIZE size = {};
	::GetTextExtentPoint32W(m_hAttribDC, lpszString, nCount, &size);
	return size;
}

CSize CDC::GetTextExtent(const CString& str) const
{
	return GetTextExtent(str.GetString(), str.GetLength());
}

CSize CDC::GetOutputTextExtent(LPCTSTR lpszString, int nCount) const
{
	SIZE size = {};
	::GetTextExtentPoint32W(m_hDC, lpszString, nCount, &size);
	return size;
}

CSize CDC::GetOutputTextExtent(const CString& str) const
{
	return GetOutputTextExtent(str.GetString(), str.GetLength());
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const { return ::GetTextMetricsW(m_hAttribDC, lpMetrics); }

int CDC::GetTextFace(int nCount, LPTSTR lpszFacename) const
{
	return ::GetTextFaceW(m_hDC, nCount, lpszFacename);
}

int CDC::GetTextFace(CString& rString) const
{
	// 256 is the buffer size in characters, terminator included. ReleaseBuffer must follow, as it
	// sets the string's length from the terminator that GDI wrote.
	int nResult = ::GetTextFaceW(m_hDC, 256, rString.GetBuffer(256));
	rString.ReleaseBuffer();
	return nResult;
}
