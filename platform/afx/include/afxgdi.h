// The GDI wrappers: CGdiObject and its kinds (pens, brushes, fonts, bitmaps, palettes, regions)
// and the device contexts CDC, CPaintDC, CClientDC and CWindowDC.
//
// Ownership: an object owns the handle it created or was given with Attach, and deletes it
// when it is destroyed (Detach gives the handle up first). FromHandle returns the owner of a
// handle when there is one on this thread, else a temporary wrapper that never deletes its
// handle and is itself deleted at idle time (AfxDeleteTempMaps). The wrappers cannot be copied.
#pragma once
#include "afx.h"
#include "afxhandle.h"

class CWnd;
class CDC;
class CBitmap;

class AFX_API CGdiObject : public CObject
{
	DECLARE_DYNCREATE(CGdiObject)
public:
	static CGdiObject* PASCAL FromHandle(HGDIOBJ hObject);
	static void PASCAL DeleteTempMap();

	CGdiObject();
	virtual ~CGdiObject();

	BOOL Attach(HGDIOBJ hObject);
	HGDIOBJ Detach();
	// Deletes the handle (FALSE when there is none).
	BOOL DeleteObject();

	HGDIOBJ m_hObject;
	operator HGDIOBJ() const { return AfxIsNullThis(this) ? NULL : m_hObject; }
	HGDIOBJ GetSafeHandle() const { return AfxIsNullThis(this) ? NULL : m_hObject; }

	int GetObject(int nCount, LPVOID lpObject) const;
	UINT GetObjectType() const;
	BOOL CreateStockObject(int nIndex);
	BOOL UnrealizeObject();
	BOOL operator==(const CGdiObject& obj) const { return obj.m_hObject == m_hObject; }
	BOOL operator!=(const CGdiObject& obj) const { return obj.m_hObject != m_hObject; }

private:
	CGdiObject(const CGdiObject&) = delete;
	CGdiObject& operator=(const CGdiObject&) = delete;
};

class AFX_API CPen : public CGdiObject
{
	DECLARE_DYNAMIC(CPen)
public:
	static CPen* PASCAL FromHandle(HPEN hPen);

	CPen();
	// These throw CResourceException when the pen cannot be made.
	CPen(int nPenStyle, int nWidth, COLORREF crColor);
	CPen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0,
		const DWORD* lpStyle = NULL);
	virtual ~CPen();

	BOOL CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
	BOOL CreatePen(int nPenStyle, int nWidth, const LOGBRUSH* pLogBrush, int nStyleCount = 0,
		const DWORD* lpStyle = NULL);
	BOOL CreatePenIndirect(LPLOGPEN lpLogPen);

	operator HPEN() const { return (HPEN)(AfxIsNullThis(this) ? NULL : m_hObject); }
	int GetLogPen(LOGPEN* pLogPen);
	int GetExtLogPen(EXTLOGPEN* pLogPen);
};

class AFX_API CBrush : public CGdiObject
{
	DECLARE_DYNAMIC(CBrush)
public:
	static CBrush* PASCAL FromHandle(HBRUSH hBrush);

	CBrush();
	// These throw CResourceException when the brush cannot be made.
	CBrush(COLORREF crColor);
	CBrush(int nIndex, COLORREF crColor);
	CBrush(CBitmap* pBitmap);
	virtual ~CBrush();

	BOOL CreateSolidBrush(COLORREF crColor);
	BOOL CreateHatchBrush(int nIndex, COLORREF crColor);
	BOOL CreateBrushIndirect(const LOGBRUSH* lpLogBrush);
	BOOL CreatePatternBrush(CBitmap* pBitmap);
	BOOL CreateSysColorBrush(int nIndex);

	operator HBRUSH() const { return (HBRUSH)(AfxIsNullThis(this) ? NULL : m_hObject); }
	int GetLogBrush(LOGBRUSH* pLogBrush);
};

class AFX_API CFont : public CGdiObject
{
	DECLARE_DYNAMIC(CFont)
public:
	static CFont* PASCAL FromHandle(HFONT hFont);

	CFont();
	virtual ~CFont();

	BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
	BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
		BYTE bItalic, BYTE bUnderline, BYTE cStrikeOut, BYTE nCharSet, BYTE nOutPrecision,
		BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFacename);
	// The size in tenths of a point, converted for the given DC (or the screen).
	BOOL CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC* pDC = NULL);
	// lfHeight in tenths of a point.
	BOOL CreatePointFontIndirect(const LOGFONT* lpLogFont, CDC* pDC = NULL);

	operator HFONT() const { return (HFONT)(AfxIsNullThis(this) ? NULL : m_hObject); }
	int GetLogFont(LOGFONT* pLogFont);
};

class AFX_API CBitmap : public CGdiObject
{
	DECLARE_DYNAMIC(CBitmap)
public:
	static CBitmap* PASCAL FromHandle(HBITMAP hBitmap);

	CBitmap();
	virtual ~CBitmap();

	// From the module that holds the bitmap resource (AfxFindResourceHandle).
	BOOL LoadBitmap(LPCTSTR lpszResourceName);
	BOOL LoadBitmap(UINT nIDResource);
	BOOL LoadOEMBitmap(UINT nIDBitmap);
	BOOL CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitcount, const void* lpBits);
	BOOL CreateBitmapIndirect(LPBITMAP lpBitmap);
	BOOL CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight);

	operator HBITMAP() const { return (HBITMAP)(AfxIsNullThis(this) ? NULL : m_hObject); }
	int GetBitmap(BITMAP* pBitMap);
	DWORD SetBitmapBits(DWORD dwCount, const void* lpBits);
	DWORD GetBitmapBits(DWORD dwCount, LPVOID lpBits) const;
};

class AFX_API CPalette : public CGdiObject
{
	DECLARE_DYNAMIC(CPalette)
public:
	static CPalette* PASCAL FromHandle(HPALETTE hPalette);

	CPalette();
	virtual ~CPalette();

	BOOL CreatePalette(LPLOGPALETTE lpLogPalette);
	BOOL CreateHalftonePalette(CDC* pDC);

	operator HPALETTE() const { return (HPALETTE)(AfxIsNullThis(this) ? NULL : m_hObject); }
	int GetEntryCount();
	UINT GetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors) const;
	UINT SetPaletteEntries(UINT nStartIndex, UINT nNumEntries, LPPALETTEENTRY lpPaletteColors);
};

class AFX_API CRgn : public CGdiObject
{
	DECLARE_DYNAMIC(CRgn)
public:
	static CRgn* PASCAL FromHandle(HRGN hRgn);

	CRgn();
	virtual ~CRgn();

	BOOL CreateRectRgn(int x1, int y1, int x2, int y2);
	BOOL CreateRectRgnIndirect(LPCRECT lpRect);
	BOOL CreateEllipticRgn(int x1, int y1, int x2, int y2);
	BOOL CreateEllipticRgnIndirect(LPCRECT lpRect);
	BOOL CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode);
	BOOL CreatePolyPolygonRgn(const POINT* lpPoints, const INT* lpPolyCounts, int nCount, int nPolyFillMode);
	BOOL CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3);

	// The region operations: results are NULLREGION, SIMPLEREGION, COMPLEXREGION or ERROR.
	void SetRectRgn(int x1, int y1, int x2, int y2);
	void SetRectRgn(LPCRECT lpRect);
	int CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode);
	int CopyRgn(const CRgn* pRgnSrc);
	BOOL EqualRgn(const CRgn* pRgn) const;
	int OffsetRgn(int x, int y);
	int OffsetRgn(POINT point);
	int GetRgnBox(LPRECT lpRect) const;
	BOOL PtInRegion(int x, int y) const;
	BOOL PtInRegion(POINT point) const;
	BOOL RectInRegion(LPCRECT lpRect) const;

	operator HRGN() const { return (HRGN)(AfxIsNullThis(this) ? NULL : m_hObject); }
};

// ---------------------------------------------------------------------------------------------
// Device contexts. Output goes to m_hDC; attributes are read from m_hAttribDC and set on both
// (they are the same DC except for special kinds of DC).

class AFX_API CDC : public CObject
{
	DECLARE_DYNCREATE(CDC)
public:
	HDC m_hDC;
	HDC m_hAttribDC;
	BOOL m_bPrinting;

	static CDC* PASCAL FromHandle(HDC hDC);
	static void PASCAL DeleteTempMap();
	// A brush of alternating pixels, shared by the process; do not delete it.
	static CBrush* PASCAL GetHalftoneBrush();

	CDC();
	virtual ~CDC();

	HDC GetSafeHdc() const { return AfxIsNullThis(this) ? NULL : m_hDC; }
	operator HDC() const { return AfxIsNullThis(this) ? NULL : m_hDC; }

	BOOL Attach(HDC hDC);
	HDC Detach();
	virtual void SetAttribDC(HDC hDC);
	virtual void SetOutputDC(HDC hDC);
	virtual void ReleaseAttribDC();
	virtual void ReleaseOutputDC();

	BOOL CreateDC(LPCTSTR lpszDriverName, LPCTSTR lpszDeviceName, LPCTSTR lpszOutput,
		const void* lpInitData);
	BOOL CreateCompatibleDC(CDC* pDC);
	BOOL DeleteDC();
	virtual int SaveDC();
	virtual BOOL RestoreDC(int nSavedDC);
	int GetDeviceCaps(int nIndex) const;

	// Selecting: the previous object comes back as a wrapper of this thread's maps.
	CPen* SelectObject(CPen* pPen);
	CBrush* SelectObject(CBrush* pBrush);
	virtual CFont* SelectObject(CFont* pFont);
	CBitmap* SelectObject(CBitmap* pBitmap);
	int SelectObject(CRgn* pRgn);   // the region type, as ::SelectObject gives it
	CGdiObject* SelectObject(CGdiObject* pObject);
	HGDIOBJ SelectObject(HGDIOBJ hObject);
	virtual CGdiObject* SelectStockObject(int nIndex);
	CPen* GetCurrentPen() const;
	CBrush* GetCurrentBrush() const;
	CFont* GetCurrentFont() const;
	CBitmap* GetCurrentBitmap() const;
	CPalette* GetCurrentPalette() const;

	// Attributes.
	virtual COLORREF SetBkColor(COLORREF crColor);
	COLORREF GetBkColor() const;
	int SetBkMode(int nBkMode);
	int GetBkMode() const;
	virtual COLORREF SetTextColor(COLORREF crColor);
	COLORREF GetTextColor() const;
	UINT SetTextAlign(UINT nFlags);
	UINT GetTextAlign() const;
	int SetPolyFillMode(int nPolyFillMode);
	int GetPolyFillMode() const;
	int SetROP2(int nDrawMode);
	int GetROP2() const;
	int SetStretchBltMode(int nStretchMode);
	int GetStretchBltMode() const;
	virtual int SetMapMode(int nMapMode);
	int GetMapMode() const;

	// Coordinates.
	virtual CPoint SetViewportOrg(int x, int y);
	CPoint SetViewportOrg(POINT point);
	virtual CPoint OffsetViewportOrg(int nWidth, int nHeight);
	CPoint GetViewportOrg() const;
	CPoint SetWindowOrg(int x, int y);
	CPoint SetWindowOrg(POINT point);
	CPoint OffsetWindowOrg(int nWidth, int nHeight);
	CPoint GetWindowOrg() const;
	void DPtoLP(LPPOINT lpPoints, int nCount = 1) const;
	void DPtoLP(LPRECT lpRect) const;
	void DPtoLP(LPSIZE lpSize) const;
	void LPtoDP(LPPOINT lpPoints, int nCount = 1) const;
	void LPtoDP(LPRECT lpRect) const;
	void LPtoDP(LPSIZE lpSize) const;

	// Clipping.
	virtual int GetClipBox(LPRECT lpRect) const;
	int SelectClipRgn(CRgn* pRgn);
	int SelectClipRgn(CRgn* pRgn, int nMode);
	int ExcludeClipRect(int x1, int y1, int x2, int y2);
	int ExcludeClipRect(LPCRECT lpRect);
	int IntersectClipRect(int x1, int y1, int x2, int y2);
	int IntersectClipRect(LPCRECT lpRect);
	BOOL PtVisible(int x, int y) const;
	BOOL RectVisible(LPCRECT lpRect) const;

	// Lines and shapes.
	CPoint GetCurrentPosition() const;
	CPoint MoveTo(int x, int y);
	CPoint MoveTo(POINT point);
	BOOL LineTo(int x, int y);
	BOOL LineTo(POINT point);
	BOOL Polyline(const POINT* lpPoints, int nCount);
	BOOL Polygon(const POINT* lpPoints, int nCount);
	BOOL Rectangle(int x1, int y1, int x2, int y2);
	BOOL Rectangle(LPCRECT lpRect);
	BOOL RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
	BOOL RoundRect(LPCRECT lpRect, POINT point);
	BOOL Ellipse(int x1, int y1, int x2, int y2);
	BOOL Ellipse(LPCRECT lpRect);
	BOOL FillRgn(CRgn* pRgn, CBrush* pBrush);
	BOOL FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight);

	// Rectangles. FillSolidRect leaves the DC's background colour set to clr.
	void FillRect(LPCRECT lpRect, CBrush* pBrush);
	void FrameRect(LPCRECT lpRect, CBrush* pBrush);
	void InvertRect(LPCRECT lpRect);
	void FillSolidRect(LPCRECT lpRect, COLORREF clr);
	void FillSolidRect(int x, int y, int cx, int cy, COLORREF clr);
	void Draw3dRect(LPCRECT lpRect, COLORREF clrTopLeft, COLORREF clrBottomRight);
	void Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight);
	void DrawFocusRect(LPCRECT lpRect);
	BOOL DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags);
	BOOL DrawFrameControl(LPRECT lpRect, UINT nType, UINT nState);
	BOOL DrawIcon(int x, int y, HICON hIcon);
	BOOL DrawIcon(POINT point, HICON hIcon);
	BOOL DrawState(CPoint pt, CSize size, HBITMAP hBitmap, UINT nFlags, HBRUSH hBrush = NULL);
	BOOL DrawState(CPoint pt, CSize size, HICON hIcon, UINT nFlags, HBRUSH hBrush = NULL);

	// Bits.
	BOOL PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop);
	BOOL BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop);
	BOOL StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc,
		int nSrcWidth, int nSrcHeight, DWORD dwRop);
	BOOL TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC,
		int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, UINT clrTransparent);
	BOOL AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC,
		int xSrc, int ySrc, int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend);
	COLORREF GetPixel(int x, int y) const;
	COLORREF GetPixel(POINT point) const;
	COLORREF SetPixel(int x, int y, COLORREF crColor);
	COLORREF SetPixel(POINT point, COLORREF crColor);

	// Text.
	virtual BOOL TextOut(int x, int y, LPCTSTR lpszString, int nCount);
	BOOL TextOut(int x, int y, const CString& str);
	virtual BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, LPCTSTR lpszString,
		UINT nCount, LPINT lpDxWidths);
	BOOL ExtTextOut(int x, int y, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT lpDxWidths);
	virtual int DrawText(LPCTSTR lpszString, int nCount, LPRECT lpRect, UINT nFormat);
	int DrawText(const CString& str, LPRECT lpRect, UINT nFormat);
	CSize GetTextExtent(LPCTSTR lpszString, int nCount) const;
	CSize GetTextExtent(const CString& str) const;
	CSize GetOutputTextExtent(LPCTSTR lpszString, int nCount) const;
	CSize GetOutputTextExtent(const CString& str) const;
	BOOL GetTextMetrics(LPTEXTMETRIC lpMetrics) const;
	int GetTextFace(int nCount, LPTSTR lpszFacename) const;
	int GetTextFace(CString& rString) const;

private:
	CDC(const CDC&) = delete;
	CDC& operator=(const CDC&) = delete;
	static CGdiObject* PASCAL SelectGdiObject(HDC hDC, HGDIOBJ h);
};

// The DC of a WM_PAINT: BeginPaint at construction, EndPaint at destruction.
class AFX_API CPaintDC : public CDC
{
	DECLARE_DYNAMIC(CPaintDC)
public:
	explicit CPaintDC(CWnd* pWnd);
	virtual ~CPaintDC();
	PAINTSTRUCT m_ps;
protected:
	HWND m_hWnd;
};

// The client area DC of a window (GetDC / ReleaseDC); NULL means the screen.
class AFX_API CClientDC : public CDC
{
	DECLARE_DYNAMIC(CClientDC)
public:
	explicit CClientDC(CWnd* pWnd);
	virtual ~CClientDC();
protected:
	HWND m_hWnd;
};

// The whole-window DC (GetWindowDC / ReleaseDC); NULL means the screen.
class AFX_API CWindowDC : public CDC
{
	DECLARE_DYNAMIC(CWindowDC)
public:
	explicit CWindowDC(CWnd* pWnd);
	virtual ~CWindowDC();
protected:
	HWND m_hWnd;
};
