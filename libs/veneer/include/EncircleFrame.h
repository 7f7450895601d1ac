// CEncircleBMP and CEncirclePNG: frames of eight pieces (four corners, four edges) drawn around
// a rectangle of any size, the edges tiled from the corners and the last tile cut. The border
// sizes come from the pieces: top = height of TM, bottom = height of BM, left = width of ML,
// right = width of MR.
//
// The pieces are named by resource name, MAKEINTRESOURCE id, or file path (with a NULL module)
// and are loaded at every draw, so a skin colour change shows at the next draw. Bitmap pieces
// are recoloured into the skin before they are drawn; PNG pieces are drawn with their alpha as
// they are. A piece that cannot be loaded, or an empty one, is not drawn; the rest of the frame
// still is.
#pragma once
#include "SkinRenderManager.h"
#include <BitImage.h>
#include <PngImage.h>

struct tagEncircleInfo
{
	INT nTBorder;
	INT nBBorder;
	INT nLBorder;
	INT nRBorder;
};

struct tagEncircleResource
{
	LPCTSTR pszImageTL;
	LPCTSTR pszImageTM;
	LPCTSTR pszImageTR;
	LPCTSTR pszImageML;
	LPCTSTR pszImageMR;
	LPCTSTR pszImageBL;
	LPCTSTR pszImageBM;
	LPCTSTR pszImageBR;
};

struct tagEncircleBMP
{
	CBitImage ImageTL;
	CBitImage ImageTM;
	CBitImage ImageTR;
	CBitImage ImageML;
	CBitImage ImageMR;
	CBitImage ImageBL;
	CBitImage ImageBM;
	CBitImage ImageBR;
};

struct tagEncirclePNG
{
	CPngImage ImageTL;
	CPngImage ImageTM;
	CPngImage ImageTR;
	CPngImage ImageML;
	CPngImage ImageMR;
	CPngImage ImageBL;
	CPngImage ImageBM;
	CPngImage ImageBR;
};

class VENEER_CLASS CEncircleBMP
{
public:
	CEncircleBMP();
	virtual ~CEncircleBMP();
	// Copies keep names of their own.
	CEncircleBMP(const CEncircleBMP& other);
	CEncircleBMP& operator=(const CEncircleBMP& other);

	// Keeps the module and (copies of) the eight names and measures the borders; true.
	bool InitEncircleResource(tagEncircleResource& EncircleResource, HINSTANCE hResInstance);
	// The library's own frame: bitmaps 2009, 2010, 2003, 2007, 2008, 2004, 2005, 2006.
	bool InitDefaultResource();
	bool GetEncircleInfo(tagEncircleInfo& EncircleInfo);
	// rcInside = rcFrame less the borders.
	bool GetEncircleRect(CRect& rcFrame, CRect& rcInside);
	// Moves the window inside the frame; false for a NULL object or one without a window.
	bool SetWindowPos(CWnd* pWnd, CRect& rcFrame);
	// The same move added to a deferred set; false also when the system refuses it. The set
	// keeps its handle, so the caller's handle stays the one to end it with.
	bool DeferWindowPos(CWnd* pWnd, HDWP hDwp, CRect& rcFrame);

	// Copies the pieces; with a key its pixels stay transparent; with a key and an alpha the
	// pieces are blended at that constant alpha.
	bool DrawEncircleFrame(CDC* pDC, CRect& rcFrame);
	bool DrawEncircleFrame(CDC* pDC, CRect& rcFrame, COLORREF crTrans);
	bool DrawEncircleFrame(CDC* pDC, CRect& rcFrame, COLORREF crTrans, BYTE cbAlpha);

protected:
	// Loads the eight pieces; a derived class may load them its own way.
	virtual bool LoadEncircleImage(tagEncircleBMP& EncircleImage);
	// Called with the loaded (and recoloured) pieces before they are drawn.
	virtual bool PreDrawEncircleImage(tagEncircleBMP& EncircleImage);

	HINSTANCE m_hResInstance;
	tagEncircleInfo m_EncircleInfo;
	tagEncircleResource m_EncircleResource;

private:
	enum enDrawMode { DrawCopy, DrawKeyed, DrawBlended };
	bool DrawFrame(CDC* pDC, CRect& rcFrame, enDrawMode Mode, COLORREF crTrans, BYTE cbAlpha);

	CString m_strResource[8];     // the names that are strings, which m_EncircleResource names
};

class VENEER_CLASS CEncirclePNG
{
public:
	CEncirclePNG();
	virtual ~CEncirclePNG();
	CEncirclePNG(const CEncirclePNG& other);
	CEncirclePNG& operator=(const CEncirclePNG& other);

	bool InitEncircleResource(tagEncircleResource& EncircleResource, HINSTANCE hResInstance);
	// The eight numbers of the library's bitmap frame, taken as PNG resources of the library.
	bool InitDefaultResource();
	bool GetEncircleInfo(tagEncircleInfo& EncircleInfo);
	bool GetEncircleRect(CRect& rcFrame, CRect& rcInside);
	bool SetWindowPos(CWnd* pWnd, CRect& rcFrame);
	bool DeferWindowPos(CWnd* pWnd, HDWP hDwp, CRect& rcFrame);
	bool DrawEncircleFrame(CDC* pDC, CRect& rcFrame);

protected:
	virtual bool LoadEncircleImage(tagEncirclePNG& EncircleImage);
	virtual bool PreDrawEncircleImage(tagEncirclePNG& EncircleImage);

	HINSTANCE m_hResInstance;
	tagEncircleInfo m_EncircleInfo;
	tagEncircleResource m_EncircleResource;

private:
	CString m_strResource[8];
};
