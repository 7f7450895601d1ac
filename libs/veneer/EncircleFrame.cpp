// Nine-part frames: border sizes from the pieces, placing a window inside the frame, and
// drawing the frame with tiled edges.
#include "EncircleFrame.h"
#include "VeneerModule.h"
#include <algorithm>
#include <functional>

namespace {

// Piece order in the resource and image records.
enum { PieceTL, PieceTM, PieceTR, PieceML, PieceMR, PieceBL, PieceBM, PieceBR, PieceCount };

// Measures, places and paints a window frame made of four corners and four edges, once for bitmaps
// and once for PNG images. InitEncircleResource keeps the piece names and takes the border sizes
// from the edge pieces; the layout calls use only those stored sizes. Drawing loads the pieces
// afresh from the kept names on every call and hands their sizes to PlacePieces, which decides
// where each tile goes. Names and images are walked by piece index, so the records must keep the
// order of the Piece enum; the size assertions catch an added or missing field but not a swapped
// one.
static_assert(sizeof(tagEncircleResource) == PieceCount * sizeof(LPCTSTR),
	"tagEncircleResource holds the eight names in order");

// Views the record as an array of PieceCount names, writable in place, so loops can use the piece
// index instead of eight field names.
LPCTSTR* Names(tagEncircleResource& Resource)
{
	return reinterpret_cast<LPCTSTR*>(&Resource);
}

// Tells a real string from an integer id packed into the pointer by MAKEINTRESOURCE. Such an id
// must never be read or copied as text.
bool IsStringName(LPCTSTR pszName)
{
	return pszName != NULL && !IS_INTRESOURCE(pszName);
}

// Keeps copies of the names that are strings (callers may pass buffers of their own) and the
// ids as they are.
void KeepNames(const tagEncircleResource& Source, CString (&Strings)[PieceCount],
	tagEncircleResource& Kept)
{
	// Names takes a non-const record, so the const source is copied first. The copy holds pointers
	// only, so the caller's strings must live until the loop ends.
	tagEncircleResource Copy = Source;
	LPCTSTR* pSource = Names(Copy);
	LPCTSTR* pKept = Names(Kept);
	for (int i = 0; i < PieceCount; ++i)
	{
		if (IsStringName(pSource[i]))
		{
			Strings[i] = pSource[i];
			// The pointer is taken after the assignment, because assigning may give the CString
			// another buffer. It holds only while Strings[i] is left unchanged.
			pKept[i] = Strings[i];
		}
		else
		{
			Strings[i].Empty();
			pKept[i] = pSource[i];
		}
	}
}

// After a copy, the kept names must point into this object's own strings.
void RebindNames(CString (&Strings)[PieceCount], tagEncircleResource& Kept)
{
	LPCTSTR* pKept = Names(Kept);
	for (int i = 0; i < PieceCount; ++i)
	{
		// At this point the pointer may still lead into the source object's strings. It only
		// serves to tell a string from an id; ids and NULL stay as they were copied.
		if (IsStringName(pKept[i]))
			pKept[i] = Strings[i];
	}
}

void ClearNames(tagEncircleResource& Resource)
{
	LPCTSTR* pNames = Names(Resource);
	for (int i = 0; i < PieceCount; ++i)
		pNames[i] = NULL;
}

void ClearInfo(tagEncircleInfo& Info)
{
	Info.nTBorder = Info.nBBorder = Info.nLBorder = Info.nRBorder = 0;
}

// The inside of the frame as (x, y, width, height).
CRect InsideOf(const tagEncircleInfo& Info, const CRect& rcFrame)
{
	// CRect takes edges here, not extents; callers use Width() and Height() for the size. A frame
	// of (0, 0, 200, 100) with borders of 20 top, 6 bottom and 4 on each side gives (4, 20, 196,
	// 94), which is 192 by 74. The frame must be at least as large as its borders together for the
	// inside to have a positive size.
	return CRect(rcFrame.left + Info.nLBorder, rcFrame.top + Info.nTBorder,
		rcFrame.right - Info.nRBorder, rcFrame.bottom - Info.nBBorder);
}

bool MoveInside(const tagEncircleInfo& Info, CWnd* pWnd, const CRect& rcFrame)
{
	if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL) return false;
	const CRect rcInside = InsideOf(Info, rcFrame);
	// SWP_NOCOPYBITS discards the old client pixels, so the window is repainted in full at its new
	// place. Its z-order and activation stay as they are.
	pWnd->SetWindowPos(NULL, rcInside.left, rcInside.top, rcInside.Width(), rcInside.Height(),
		SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
	return true;
}

// Queues the same move that MoveInside makes at once. The window stays where it is until the
// caller ends the batch with EndDeferWindowPos.
bool DeferInside(const tagEncircleInfo& Info, CWnd* pWnd, HDWP hDwp, const CRect& rcFrame)
{
	if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL || hDwp == NULL) return false;
	const CRect rcInside = InsideOf(Info, rcFrame);
	return ::DeferWindowPos(hDwp, pWnd->GetSafeHwnd(), NULL, rcInside.left, rcInside.top,
		rcInside.Width(), rcInside.Height(),
		SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS) != NULL;
}

// Puts the pieces around rcFrame: the edges tiled from the corners towards the opposite corner,
// the last tile cut to what is left, then the corners whole. An edge whose piece is empty (not
// loaded, or of zero size) is left out, so the tiling always advances; an empty piece is never
// drawn.
void PlacePieces(const CRect& rcFrame, const SIZE (&Size)[PieceCount],
	const std::function<void(int nPiece, int x, int y, int cx, int cy)>& Draw)
{
	const int L = rcFrame.left, T = rcFrame.top, R = rcFrame.right, B = rcFrame.bottom;
	auto IsEmpty = [&](int nPiece) { return Size[nPiece].cx <= 0 || Size[nPiece].cy <= 0; };

	// With xStart 10, xEnd 90 and a piece 30 wide, tiles start at 10, 40 and 70 with widths 30, 30
	// and 20. If the corners leave no room, xStart is not below xEnd and nothing is drawn.
	// std::min needs its type spelled out because SIZE holds LONG and the difference is an int.
	auto Horizontal = [&](int nPiece, int xStart, int xEnd, int y) {
		if (IsEmpty(nPiece)) return;
		for (int x = xStart; x < xEnd; x += Size[nPiece].cx)
			Draw(nPiece, x, y, std::min<LONG>(Size[nPiece].cx, xEnd - x), Size[nPiece].cy);
	};
	auto Vertical = [&](int nPiece, int yStart, int yEnd, int x) {
		if (IsEmpty(nPiece)) return;
		for (int y = yStart; y < yEnd; y += Size[nPiece].cy)
			Draw(nPiece, x, y, Size[nPiece].cx, std::min<LONG>(Size[nPiece].cy, yEnd - y));
	};
	auto Corner = [&](int nPiece, int x, int y) {
		if (IsEmpty(nPiece)) return;
		Draw(nPiece, x, y, Size[nPiece].cx, Size[nPiece].cy);
	};

	// Each edge runs between the actual sizes of its two corners, so a missing corner counts as 0
	// and the edge reaches the frame's end. The bottom and right edges are set back by their own
	// thickness to end on the frame's border.
	Horizontal(PieceTM, L + Size[PieceTL].cx, R - Size[PieceTR].cx, T);
	Horizontal(PieceBM, L + Size[PieceBL].cx, R - Size[PieceBR].cx, B - Size[PieceBM].cy);
	Vertical(PieceML, T + Size[PieceTL].cy, B - Size[PieceBL].cy, L);
	Vertical(PieceMR, T + Size[PieceTR].cy, B - Size[PieceBR].cy, R - Size[PieceMR].cx);

	// In a frame too small for its corners they overlap, and the later one covers the earlier.
	Corner(PieceTL, L, T);
	Corner(PieceTR, R - Size[PieceTR].cx, T);
	Corner(PieceBL, L, B - Size[PieceBL].cy);
	Corner(PieceBR, R - Size[PieceBR].cx, B - Size[PieceBR].cy);
}

// Treats the eight image members as an array starting at ImageTL, which therefore has to stay the
// first member. The array belongs to the record and lives no longer than it.
CBitImage* Pieces(tagEncircleBMP& Images)
{
	static_assert(sizeof(tagEncircleBMP) == PieceCount * sizeof(CBitImage),
		"tagEncircleBMP holds the eight pieces in order");
	return &Images.ImageTL;
}

CPngImage* Pieces(tagEncirclePNG& Images)
{
	static_assert(sizeof(tagEncirclePNG) == PieceCount * sizeof(CPngImage),
		"tagEncirclePNG holds the eight pieces in order");
	return &Images.ImageTL;
}

// An image that did not load measures 0 by 0, which PlacePieces treats as empty and the border
// sizes take as no border.
SIZE SizeOf(CBitImage& Image)
{
	SIZE Size = { 0, 0 };
	if (!Image.IsNull())
	{
		Size.cx = Image.GetWidth();
		Size.cy = Image.GetHeight();
	}
	return Size;
}

SIZE SizeOf(CPngImage& Image)
{
	SIZE Size = { 0, 0 };
	if (!Image.IsNull())
	{
		Size.cx = Image.GetWidth();
		Size.cy = Image.GetHeight();
	}
	return Size;
}

// With a module the name, string or id, is looked up in its resources; without one a string is a
// file path. An id without a module loads nothing, and the image stays null.
void LoadBitmapPiece(CBitImage& Image, HINSTANCE hInstance, LPCTSTR pszName)
{
	if (pszName == NULL) return;
	if (hInstance != NULL)
		Image.LoadFromResource(hInstance, pszName);
	else if (IsStringName(pszName))
		Image.Load(pszName);
}

void LoadPngPiece(CPngImage& Image, HINSTANCE hInstance, LPCTSTR pszName)
{
	if (pszName == NULL) return;
	if (hInstance != NULL)
		Image.LoadImage(hInstance, pszName);
	else if (IsStringName(pszName))
		Image.LoadImage(pszName);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CEncircleBMP

CEncircleBMP::CEncircleBMP() : m_hResInstance(NULL)
{
	// Before initialisation the borders are 0, so the inside equals the whole frame, and with no
	// names set a draw loads and paints nothing.
	ClearInfo(m_EncircleInfo);
	ClearNames(m_EncircleResource);
}

CEncircleBMP::~CEncircleBMP()
{
}

CEncircleBMP::CEncircleBMP(const CEncircleBMP& other)
	: m_hResInstance(other.m_hResInstance), m_EncircleInfo(other.m_EncircleInfo),
	  m_EncircleResource(other.m_EncircleResource)
{
	for (int i = 0; i < PieceCount; ++i) m_strResource[i] = other.m_strResource[i];
	// The copied record still points into the other object's strings and would dangle once that
	// object goes. Rebinding comes after the strings are copied, since it takes their buffers.
	RebindNames(m_strResource, m_EncircleResource);
}

CEncircleBMP& CEncircleBMP::operator=(const CEncircleBMP& other)
{
	if (this != &other)
	{
		m_hResInstance = other.m_hResInstance;
		m_EncircleInfo = other.m_EncircleInfo;
		m_EncircleResource = other.m_EncircleResource;
		for (int i = 0; i < PieceCount; ++i) m_strResource[i] = other.m_strResource[i];
		RebindNames(m_strResource, m_EncircleResource);
	}
	return *this;
}

bool CEncircleBMP::InitEncircleResource(tagEncircleResource& EncircleResource,
	HINSTANCE hResInstance)
{
	m_hResInstance = hResInstance;
	KeepNames(EncircleResource, m_strResource, m_EncircleResource);

	// Only the edges are measured, as corners do not affect the borders: top and bottom give
	// heights, left and right give widths. The images are freed on return. Loading goes by the
	// kept names, just as drawing does later, and an edge that fails to load leaves a border of 0.
	CBitImage ImageTM, ImageML, ImageMR, ImageBM;
	LoadBitmapPiece(ImageTM, m_hResInstance, m_EncircleResource.pszImageTM);
	LoadBitmapPiece(ImageML, m_hResInstance, m_EncircleResource.pszImageML);
	LoadBitmapPiece(ImageMR, m_hResInstance, m_EncircleResource.pszImageMR);
	LoadBitmapPiece(ImageBM, m_hResInstance, m_EncircleResource.pszImageBM);
	m_EncircleInfo.nTBorder = SizeOf(ImageTM).cy;
	m_EncircleInfo.nBBorder = SizeOf(ImageBM).cy;
	m_EncircleInfo.nLBorder = SizeOf(ImageML).cx;
	m_EncircleInfo.nRBorder = SizeOf(ImageMR).cx;
	return true;
}

// The library's own frame pieces.
static tagEncircleResource LibraryFrameResource()
{
	// KeepNames reads all eight fields, so each one must be set here. They are ids, which pass
	// through it without a string copy.
	tagEncircleResource EncircleResource;
	EncircleResource.pszImageTL = MAKEINTRESOURCE(IDB_SKIN_FRAME_TL);
	EncircleResource.pszImageTM = MAKEINTRESOURCE(IDB_SKIN_FRAME_TM);
	EncircleResource.pszImageTR = MAKEINTRESOURCE(IDB_SKIN_FRAME_TR);
	EncircleResource.pszImageML = MAKEINTRESOURCE(IDB_SKIN_FRAME_ML);
	EncircleResource.pszImageMR = MAKEINTRESOURCE(IDB_SKIN_FRAME_MR);
	EncircleResource.pszImageBL = MAKEINTRESOURCE(IDB_SKIN_FRAME_BL);
	EncircleResource.pszImageBM = MAKEINTRESOURCE(IDB_SKIN_FRAME_BM);
	EncircleResource.pszImageBR = MAKEINTRESOURCE(IDB_SKIN_FRAME_BR);
	return EncircleResource;
}

bool CEncircleBMP::InitDefaultResource()
{
	tagEncircleResource EncircleResource = LibraryFrameResource();
	return InitEncircleResource(EncircleResource, VeneerModule());
}

bool CEncircleBMP::GetEncircleInfo(tagEncircleInfo& EncircleInfo)
{
	EncircleInfo = m_EncircleInfo;
	return true;
}

bool CEncircleBMP::GetEncircleRect(CRect& rcFrame, CRect& rcInside)
{
	rcInside = InsideOf(m_EncircleInfo, rcFrame);
	return true;
}

bool CEncircleBMP::SetWindowPos(CWnd* pWnd, CRect& rcFrame)
{
	return MoveInside(m_EncircleInfo, pWnd, rcFrame);
}

bool CEncircleBMP::DeferWindowPos(CWnd* pWnd, HDWP hDwp, CRect& rcFrame)
{
	return DeferInside(m_EncircleInfo, pWnd, hDwp, rcFrame);
}

bool CEncircleBMP::DrawEncircleFrame(CDC* pDC, CRect& rcFrame)
{
	// DrawCopy ignores the colour and alpha, so 0 and 255 only fill the parameters. Keyed drawing
	// likewise leaves alpha unused.
	return DrawFrame(pDC, rcFrame, DrawCopy, 0, 255);
}

bool CEncircleBMP::DrawEncircleFrame(CDC* pDC, CRect& rcFrame, COLORREF crTrans)
{
	return DrawFrame(pDC, rcFrame, DrawKeyed, crTrans, 255);
}

bool CEncircleBMP::DrawEncircleFrame(CDC* pDC, CRect& rcFrame, COLORREF crTrans, BYTE cbAlpha)
{
	return DrawFrame(pDC, rcFrame, DrawBlended, crTrans, cbAlpha);
}

bool CEncircleBMP::DrawFrame(CDC* pDC, CRect& rcFrame, enDrawMode Mode, COLORREF crTrans,
	BYTE cbAlpha)
{
	if (pDC == NULL || pDC->GetSafeHdc() == NULL) return true;

	// The pieces belong to this one call, so whatever the render manager does to them is applied
	// to fresh images each time and never builds up over repaints.
	tagEncircleBMP EncircleImage;
	LoadEncircleImage(EncircleImage);

	CBitImage* pPieces = Pieces(EncircleImage);
	CSkinRenderManager* pSkinRenderManager = CSkinRenderManager::GetInstance();
	if (pSkinRenderManager != NULL)
	{
		for (int i = 0; i < PieceCount; ++i)
			pSkinRenderManager->RenderImage(pPieces[i]);
	}

	// Runs after the render manager and before the sizes are read, so a change of image size made
	// here is followed by the tiling. The borders stay as InitEncircleResource measured them.
	PreDrawEncircleImage(EncircleImage);

	SIZE Size[PieceCount];
	for (int i = 0; i < PieceCount; ++i) Size[i] = SizeOf(pPieces[i]);

	PlacePieces(rcFrame, Size, [&](int nPiece, int x, int y, int cx, int cy) {
		// Source offsets are 0, so a tile that was cut short shows the left or top part of its
		// piece at original scale.
		CBitImage& Piece = pPieces[nPiece];
		switch (Mode)
		{
		case DrawKeyed: Piece.TransDrawImage(pDC, x, y, cx, cy, 0, 0, crTrans); break;
		case DrawBlended: Piece.BlendDrawImage(pDC, x, y, cx, cy, 0, 0, crTrans, cbAlpha); break;
		default: Piece.BitBlt(pDC->GetSafeHdc(), x, y, cx, cy, 0, 0, SRCCOPY); break;
		}
	});
	return true;
}

bool CEncircleBMP::LoadEncircleImage(tagEncircleBMP& EncircleImage)
{
	CBitImage* pPieces = Pieces(EncircleImage);
	LPCTSTR* pNames = Names(m_EncircleResource);
	// Loads into images that start out null. A piece that fails stays null and is later skipped,
	// so the rest of the frame still appears.
	for (int i = 0; i < PieceCount; ++i)
		LoadBitmapPiece(pPieces[i], m_hResInstance, pNames[i]);
	return true;
}

// Leaves the images as loaded; DrawFrame does not look at the result.
bool CEncircleBMP::PreDrawEncircleImage(tagEncircleBMP& EncircleImage)
{
	return true;
}

// ---------------------------------------------------------------------------------------------
// CEncirclePNG

CEncirclePNG::CEncirclePNG() : m_hResInstance(NULL)
{
	ClearInfo(m_EncircleInfo);
	ClearNames(m_EncircleResource);
}

CEncirclePNG::~CEncirclePNG()
{
}

CEncirclePNG::CEncirclePNG(const CEncirclePNG& other)
	: m_hResInstance(other.m_hResInstance), m_EncircleInfo(other.m_EncircleInfo),
	  m_EncircleResource(other.m_EncircleResource)
{
	for (int i = 0; i < PieceCount; ++i) m_strResource[i] = other.m_strResource[i];
	// As with bitmaps, string names must be pointed at this object's copies before the source
	// object can change or go away.
	RebindNames(m_strResource, m_EncircleResource);
}

CEncirclePNG& CEncirclePNG::operator=(const CEncirclePNG& other)
{
	if (this != &other)
	{
		m_hResInstance = other.m_hResInstance;
		m_EncircleInfo = other.m_EncircleInfo;
		m_EncircleResource = other.m_EncircleResource;
		for (int i = 0; i < PieceCount; ++i) m_strResource[i] = other.m_strResource[i];
		RebindNames(m_strResource, m_EncircleResource);
	}
	return *this;
}

// The size of a PNG piece. Resource pieces are measured from their header, without decoding:
// the skinned dialog's attribute measures its frame while the library loads, where GDI+ must
// not start. File pieces are decoded.
static SIZE MeasurePngPiece(HINSTANCE hInstance, LPCTSTR pszName)
{
	SIZE Size = { 0, 0 };
	if (pszName == NULL) return Size;
	if (hInstance != NULL)
	{
		// A failed header read may leave part of the size filled in, so both values are reset and
		// the piece counts as absent.
		if (!GetPngResourceSize(hInstance, pszName, Size))
			Size.cx = Size.cy = 0;
		return Size;
	}
	CPngImage Image;
	// This point is reached only without a module, so a string is decoded as a file, while an id
	// loads nothing and measures 0 by 0.
	LoadPngPiece(Image, NULL, pszName);
	return SizeOf(Image);
}

bool CEncirclePNG::InitEncircleResource(tagEncircleResource& EncircleResource,
	HINSTANCE hResInstance)
{
	m_hResInstance = hResInstance;
	KeepNames(EncircleResource, m_strResource, m_EncircleResource);

	// Each edge gives only its thickness: height for top and bottom, width for left and right.
	// With a module set, no image is decoded here; that waits until drawing.
	m_EncircleInfo.nTBorder = MeasurePngPiece(m_hResInstance, m_EncircleResource.pszImageTM).cy;
	m_EncircleInfo.nBBorder = MeasurePngPiece(m_hResInstance, m_EncircleResource.pszImageBM).cy;
	m_EncircleInfo.nLBorder = MeasurePngPiece(m_hResInstance, m_EncircleResource.pszImageML).cx;
	m_EncircleInfo.nRBorder = MeasurePngPiece(m_hResInstance, m_EncircleResource.pszImageMR).cx;
	return true;
}

// Uses the same ids as the bitmap frame, but measures and loads them through the PNG functions.
bool CEncirclePNG::InitDefaultResource()
{
	tagEncircleResource EncircleResource = LibraryFrameResource();
	return InitEncircleResource(EncircleResource, VeneerModule());
}

bool CEncirclePNG::GetEncircleInfo(tagEncircleInfo& EncircleInfo)
{
	EncircleInfo = m_EncircleInfo;
	return true;
}

bool CEncirclePNG::GetEncircleRect(CRect& rcFrame, CRect& rcInside)
{
	rcInside = InsideOf(m_EncircleInfo, rcFrame);
	return true;
}

bool CEncirclePNG::SetWindowPos(CWnd* pWnd, CRect& rcFrame)
{
	return MoveInside(m_EncircleInfo, pWnd, rcFrame);
}

bool CEncirclePNG::DeferWindowPos(CWnd* pWnd, HDWP hDwp, CRect& rcFrame)
{
	return DeferInside(m_EncircleInfo, pWnd, hDwp, rcFrame);
}

bool CEncirclePNG::DrawEncircleFrame(CDC* pDC, CRect& rcFrame)
{
	// With no device context there is nothing to paint, and the call still reports true, as the
	// bitmap version does.
	if (pDC == NULL || pDC->GetSafeHdc() == NULL) return true;

	tagEncirclePNG EncircleImage;
	LoadEncircleImage(EncircleImage);
	// Comes before the sizes are read, so they describe the images as this step leaves them.
	// Unlike the bitmap version, no render manager pass comes first.
	PreDrawEncircleImage(EncircleImage);

	CPngImage* pPieces = Pieces(EncircleImage);
	SIZE Size[PieceCount];
	for (int i = 0; i < PieceCount; ++i) Size[i] = SizeOf(pPieces[i]);

	// One mode is enough, because a PNG can carry its own transparency and needs no key colour.
	// The captured images must outlive PlacePieces, which calls back before it returns.
	PlacePieces(rcFrame, Size, [&](int nPiece, int x, int y, int cx, int cy) {
		pPieces[nPiece].DrawImage(pDC, x, y, cx, cy, 0, 0);
	});
	return true;
}

bool CEncirclePNG::LoadEncircleImage(tagEncirclePNG& EncircleImage)
{
	CPngImage* pPieces = Pieces(EncircleImage);
	LPCTSTR* pNames = Names(m_EncircleResource);
	for (int i = 0; i < PieceCount; ++i)
		LoadPngPiece(pPieces[i], m_hResInstance, pNames[i]);
	return true;
}

bool CEncirclePNG::PreDrawEncircleImage(tagEncirclePNG& EncircleImage)
{
	return true;
}
