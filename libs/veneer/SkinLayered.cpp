// The layered shadow window: per-pixel alpha content from a picture and a region that leaves
// its owner's area to the owner.
#include "SkinLayered.h"
#include <gdiplus.h>

namespace {

// The stock bitmap (1 x 1, monochrome) that a memory device context holds while nothing is
// selected into it. GetStockObject does not hand it out everywhere, so a new memory device
// context is asked for it.
HGDIOBJ StockBitmap()
{
	HDC hProbe = ::CreateCompatibleDC(NULL);
	if (hProbe == NULL) return NULL;
	HGDIOBJ hStock = ::GetCurrentObject(hProbe, OBJ_BITMAP);
	::DeleteDC(hProbe);
	return hStock;
}

// The decoded picture of a CPngImage, read through its protected member.
struct PngImageAccess : CPngImage
{
	static Gdiplus::Image* Of(CPngImage& Image)
	{
		Gdiplus::Image* CPngImage::*pMember = &PngImageAccess::m_pImage;
		return Image.*pMember;
	}
};

struct ChildCutContext
{
	HWND hWndOwner;
	POINT ptOrigin;     // the layered window's top-left on the screen
	CRgn* pRegion;
};

} // namespace

BEGIN_MESSAGE_MAP(CSkinLayered, CWnd)
	ON_WM_CLOSE()
	ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CSkinLayered::CSkinLayered() : m_pWndOwner(NULL)
{
}

CSkinLayered::~CSkinLayered()
{
}

VOID CSkinLayered::CreateLayered(CWnd* pWndOwner, CRect& rcWindow)
{
	if (pWndOwner == NULL || !::IsWindow(pWndOwner->GetSafeHwnd())) return;
	m_pWndOwner = pWndOwner;

	// WS_POPUP: a plain owned top-level window. Style 0 would be an overlapped window, which
	// the system gives a caption and a border that a layered window never shows.
	CreateEx(WS_EX_LAYERED, L"STATIC", L"", WS_POPUP, rcWindow, pWndOwner, 0);
}

VOID CSkinLayered::InitLayeredArea(CPngImage& Image, BYTE cbAlpha, CRect& rcUnLayered,
	CPoint& ptRoundSize, bool bUnLayeredChild)
{
	if (Image.IsNull()) return;
	const int nWidth = Image.GetWidth();
	const int nHeight = Image.GetHeight();
	if (nWidth <= 0 || nHeight <= 0) return;

	// A top-down 32-bit image that GDI+ fills as premultiplied ARGB, the form the layered
	// window takes: drawing through a device context would leave the alpha bytes to chance.
	CImage ImageBuffer;
	if (!ImageBuffer.Create(nWidth, -nHeight, 32, CImage::createAlphaChannel)) return;

	Gdiplus::Image* pPicture = PngImageAccess::Of(Image);
	if (pPicture != NULL)
	{
		Gdiplus::Bitmap Target(nWidth, nHeight, ImageBuffer.GetPitch(), PixelFormat32bppPARGB,
			static_cast<BYTE*>(ImageBuffer.GetBits()));
		Gdiplus::Graphics Graphics(&Target);
		Graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
		Graphics.DrawImage(pPicture, Gdiplus::Rect(0, 0, nWidth, nHeight), 0, 0, nWidth, nHeight,
			Gdiplus::UnitPixel);
	}
	else
	{
		// Drawn by the renderer's path of the image class.
		CDC* pImageDC = CDC::FromHandle(ImageBuffer.GetDC());
		Image.DrawImage(pImageDC, 0, 0);
		ImageBuffer.ReleaseDC();
	}

	CDC* pDC = CDC::FromHandle(ImageBuffer.GetDC());
	InitLayeredArea(pDC, cbAlpha, rcUnLayered, ptRoundSize, bUnLayeredChild);
	ImageBuffer.ReleaseDC();
}

VOID CSkinLayered::InitLayeredArea(CDC* pDC, BYTE cbAlpha, CRect& rcUnLayered,
	CPoint& ptRoundSize, bool bUnLayeredChild)
{
	if (pDC == NULL || pDC->GetSafeHdc() == NULL || m_hWnd == NULL) return;

	HGDIOBJ hBitmap = ::GetCurrentObject(pDC->GetSafeHdc(), OBJ_BITMAP);
	BITMAP Bitmap = {};
	if (hBitmap == NULL || hBitmap == StockBitmap() ||
		::GetObjectW(hBitmap, sizeof(Bitmap), &Bitmap) == 0)
		return;
	const int cx = Bitmap.bmWidth;
	const int cy = Bitmap.bmHeight;
	if (cx <= 0 || cy <= 0) return;

	// The content: the picture's per-pixel alpha scaled by cbAlpha. The layer has no wrapper
	// of the layered-window functions.
	{
		CClientDC ClientDC(this);
		SIZE Size = { cx, cy };
		POINT ptSource = { 0, 0 };
		BLENDFUNCTION Blend = { AC_SRC_OVER, 0, cbAlpha, AC_SRC_ALPHA };
		::UpdateLayeredWindow(m_hWnd, ClientDC.GetSafeHdc(), NULL, &Size, pDC->GetSafeHdc(),
			&ptSource, 0, &Blend, ULW_ALPHA);
	}

	CRgn Region;
	if (!Region.CreateRectRgn(0, 0, cx, cy)) return;

	if (bUnLayeredChild && m_pWndOwner != NULL && ::IsWindow(m_pWndOwner->GetSafeHwnd()))
	{
		CRect rcWindow;
		GetWindowRect(&rcWindow);
		ChildCutContext Context = { m_pWndOwner->GetSafeHwnd(), { rcWindow.left, rcWindow.top },
			&Region };
		::EnumChildWindows(Context.hWndOwner, EnumChildProc, reinterpret_cast<LPARAM>(&Context));
	}

	if (!rcUnLayered.IsRectEmpty())
	{
		CRgn RoundRegion;
		if (RoundRegion.CreateRoundRectRgn(rcUnLayered.left, rcUnLayered.top,
				rcUnLayered.right + 1, rcUnLayered.bottom + 1, ptRoundSize.x, ptRoundSize.y))
			Region.CombineRgn(&Region, &RoundRegion, RGN_DIFF);
	}

	// The window owns the region once it has taken it.
	if (SetWindowRgn(static_cast<HRGN>(Region.GetSafeHandle()), TRUE) != 0)
		Region.Detach();
}

BOOL CALLBACK CSkinLayered::EnumChildProc(HWND hWndChild, LPARAM lParam)
{
	ChildCutContext* pContext = reinterpret_cast<ChildCutContext*>(lParam);
	// The enumeration visits every descendant; only the owner's direct children are cut.
	if (pContext == NULL || ::GetParent(hWndChild) != pContext->hWndOwner) return TRUE;

	CRect rcChild;
	if (!::GetWindowRect(hWndChild, &rcChild) || rcChild.Width() <= 0 || rcChild.Height() <= 0)
		return TRUE;

	// Where the child lies on the layered window, which stands on its owner's window rectangle.
	rcChild.OffsetRect(-pContext->ptOrigin.x, -pContext->ptOrigin.y);
	CRgn ChildRegion;
	if (ChildRegion.CreateRectRgnIndirect(&rcChild))
		pContext->pRegion->CombineRgn(pContext->pRegion, &ChildRegion, RGN_DIFF);
	return TRUE;
}

void CSkinLayered::OnClose()
{
	// The owner decides; the layered window stays.
	if (m_pWndOwner != NULL && ::IsWindow(m_pWndOwner->GetSafeHwnd()))
		m_pWndOwner->PostMessage(WM_CLOSE);
}

void CSkinLayered::OnSetFocus(CWnd* pOldWnd)
{
	if (m_pWndOwner != NULL && ::IsWindow(m_pWndOwner->GetSafeHwnd()))
		m_pWndOwner->SetFocus();
}
