// The animated-image control: class factory, registration and the object with its OLE
// interfaces. The object lives on the thread that created it (apartment model); its timer
// window belongs to that thread too.
#include "AnimatedImage.h"
#include <afxwin.h>
#include <GIFImage.h>
#include <richedit.h>
#include <richole.h>
#include <new>
#include <string>

namespace {

// Serves a COM control that plays an animated image inside an OLE container, along with the DLL
// entry points that create and register it. DllGetClassObject hands out one static factory, whose
// objects stay idle until LoadFromFile composes the first frame. From then on a timer tick
// composes the next frame on a canvas bitmap, sets the next delay and asks the container to
// repaint, and Draw or GetData reads that canvas. Objects and factory locks share one counter,
// which decides whether the DLL may unload. DllMain has to store the module handle first, since
// the timer window class and the registration both use it.
HMODULE g_hModule = NULL;
LONG g_lObjects = 0;   // live objects and factory locks
const wchar_t kTimerClass[] = L"AnimatedImageTimer";
const UINT_PTR kFrameTimer = 1;
// Frames without a usable delay (0 or none) are shown this long; shorter delays are raised to
// the shortest step the timers keep up with.
const UINT kDefaultDelayMs = 100;
const UINT kShortestDelayMs = 20;

const LONG kHimetricPerInch = 2540;

// Converts pixels to hundredths of a millimetre, the unit OLE extents use: one inch is 25.4 mm, or
// 2540 units. MulDiv keeps a 64-bit product and rounds to nearest, so 150 pixels at 96 per inch
// give 3968.75 and come out as 3969.
LONG PixelsToHimetric(LONG lPixels, int nPixelsPerInch)
{
	return MulDiv(lPixels, kHimetricPerInch, nPixelsPerInch);
}

// One reference count serves all the interfaces. Each base has its own vtable pointer, so a caller
// must get its interface through QueryInterface and not by a plain cast. Apart from that count the
// members have no locking, so calls have to stay on the creating thread.
class CAnimatedImage : public IAnimatedImage, public IOleObject, public IViewObject2,
	public IDataObject, public IPersistStorage
{
public:
	CAnimatedImage();

	// IUnknown
	STDMETHOD(QueryInterface)(REFIID riid, void** ppv);
	STDMETHOD_(ULONG, AddRef)();
	STDMETHOD_(ULONG, Release)();

	// IDispatch: no type information; the interface is used through its vtable.
	STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) { if (pctinfo) *pctinfo = 0; return S_OK; }
	STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo** ppTInfo) { if (ppTInfo) *ppTInfo = NULL; return E_NOTIMPL; }
	STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }
	STDMETHOD(Invoke)(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) { return DISP_E_MEMBERNOTFOUND; }

	// IAnimatedImage
	STDMETHOD(LoadFromFile)(BSTR bstrFilePath);
	STDMETHOD(GetFrameCount)(LONG* plFrameCount);
	STDMETHOD(GetCurrentFrame)(LONG* plFrameIndex);
	STDMETHOD(GetImageSize)(LONG* plWidth, LONG* plHeight);

	// IOleObject
	STDMETHOD(SetClientSite)(IOleClientSite* pClientSite);
	STDMETHOD(GetClientSite)(IOleClientSite** ppClientSite);
	STDMETHOD(SetHostNames)(LPCOLESTR, LPCOLESTR) { return S_OK; }
	STDMETHOD(Close)(DWORD dwSaveOption);
	STDMETHOD(SetMoniker)(DWORD, IMoniker*) { return E_NOTIMPL; }
	// Methods that are not supported still set their out pointer to NULL, because COM callers may
	// look at it or release it after a failure.
	STDMETHOD(GetMoniker)(DWORD, DWORD, IMoniker** ppmk) { if (ppmk) *ppmk = NULL; return E_NOTIMPL; }
	STDMETHOD(InitFromData)(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }
	STDMETHOD(GetClipboardData)(DWORD, IDataObject** ppDataObject);
	STDMETHOD(DoVerb)(LONG, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) { return S_OK; }
	STDMETHOD(EnumVerbs)(IEnumOLEVERB** ppEnumOleVerb) { if (ppEnumOleVerb) *ppEnumOleVerb = NULL; return E_NOTIMPL; }
	STDMETHOD(Update)() { return S_OK; }
	STDMETHOD(IsUpToDate)() { return S_OK; }
	STDMETHOD(GetUserClassID)(CLSID* pClsid);
	STDMETHOD(GetUserType)(DWORD, LPOLESTR* pszUserType) { if (pszUserType) *pszUserType = NULL; return E_NOTIMPL; }
	// Accepts a new size without keeping it: GetExtent goes on answering from the image's own
	// pixel size, and scaling happens in Draw through the bounds given there.
	STDMETHOD(SetExtent)(DWORD, SIZEL*) { return S_OK; }
	STDMETHOD(GetExtent)(DWORD dwDrawAspect, SIZEL* psizel);
	STDMETHOD(Advise)(IAdviseSink* pAdvSink, DWORD* pdwConnection);
	STDMETHOD(Unadvise)(DWORD dwConnection);
	STDMETHOD(EnumAdvise)(IEnumSTATDATA** ppenumAdvise) { if (ppenumAdvise) *ppenumAdvise = NULL; return E_NOTIMPL; }
	STDMETHOD(GetMiscStatus)(DWORD, DWORD* pdwStatus) { if (pdwStatus) *pdwStatus = 0; return S_OK; }
	STDMETHOD(SetColorScheme)(LOGPALETTE*) { return E_NOTIMPL; }

	// IViewObject2
	STDMETHOD(Draw)(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd,
		HDC hdcTargetDev, HDC hdcDraw, LPCRECTL lprcBounds, LPCRECTL lprcWBounds,
		BOOL (STDMETHODCALLTYPE* pfnContinue)(ULONG_PTR), ULONG_PTR dwContinue);
	STDMETHOD(GetColorSet)(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** ppColorSet) { if (ppColorSet) *ppColorSet = NULL; return S_FALSE; }
	STDMETHOD(Freeze)(DWORD, LONG, void*, DWORD*) { return E_NOTIMPL; }
	STDMETHOD(Unfreeze)(DWORD) { return E_NOTIMPL; }
	STDMETHOD(SetAdvise)(DWORD aspects, DWORD advf, IAdviseSink* pAdvSink);
	STDMETHOD(GetAdvise)(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink);
	STDMETHOD(GetExtent)(DWORD dwDrawAspect, LONG lindex, DVTARGETDEVICE* ptd, LPSIZEL lpsizel);

	// IDataObject: the current frame as a bitmap.
	STDMETHOD(GetData)(FORMATETC* pformatetcIn, STGMEDIUM* pmedium);
	STDMETHOD(GetDataHere)(FORMATETC*, STGMEDIUM*) { return E_NOTIMPL; }
	STDMETHOD(QueryGetData)(FORMATETC* pformatetc);
	STDMETHOD(GetCanonicalFormatEtc)(FORMATETC*, FORMATETC* pOut) { if (pOut) pOut->ptd = NULL; return E_NOTIMPL; }
	STDMETHOD(SetData)(FORMATETC*, STGMEDIUM*, BOOL) { return E_NOTIMPL; }
	STDMETHOD(EnumFormatEtc)(DWORD, IEnumFORMATETC** ppenum) { if (ppenum) *ppenum = NULL; return E_NOTIMPL; }
	// Data sinks are refused. A container learns of a new frame through the view sink of SetAdvise
	// or through the invalidation of its window.
	STDMETHOD(DAdvise)(FORMATETC*, DWORD, IAdviseSink*, DWORD*) { return OLE_E_ADVISENOTSUPPORTED; }
	STDMETHOD(DUnadvise)(DWORD) { return OLE_E_ADVISENOTSUPPORTED; }
	STDMETHOD(EnumDAdvise)(IEnumSTATDATA** ppenum) { if (ppenum) *ppenum = NULL; return OLE_E_ADVISENOTSUPPORTED; }

	// IPersistStorage: nothing is kept in storage; copies and saves of the container go
	// through without the picture.
	STDMETHOD(GetClassID)(CLSID* pClassID) { return GetUserClassID(pClassID); }
	STDMETHOD(IsDirty)() { return S_FALSE; }
	STDMETHOD(InitNew)(IStorage*) { return S_OK; }
	STDMETHOD(Load)(IStorage*) { return S_OK; }
	STDMETHOD(Save)(IStorage*, BOOL) { return S_OK; }
	STDMETHOD(SaveCompleted)(IStorage*) { return S_OK; }
	STDMETHOD(HandsOffStorage)() { return S_OK; }

	// The timer window's tick.
	void OnFrameTimer();

private:
	// Private, so that the object can only end through Release and cannot be made on the stack or
	// deleted from outside.
	virtual ~CAnimatedImage();
	// Composes the frame at the image's cursor onto the canvas after the previous frame's
	// disposal, and moves the cursor on.
	void ComposeFrame();
	void StartTimer();
	void StopTimer();
	// Invalidates the object's place in the container's window and tells the view sink.
	void NotifyContainer();
	HWND ContainerWindow();
	bool ObjectRect(HWND hContainer, RECT& rc);

	LONG m_lRefCount;
	CGIFImage m_GIFImage;
	// Also tells ComposeFrame whether there is a previous frame to dispose of, so LoadFromFile
	// sets it back to -1.
	int m_nFrame;                 // the frame on the canvas, -1 before the first
	// A copy, read on the next tick for the disposal and by StartTimer for the delay, when the
	// image's cursor has already moved on.
	tagGIFFrameInfo m_LastFrame;  // that frame's delay, disposal and rectangle
	HBITMAP m_hCanvas;            // 32-bit DIB of the logical screen
	HBITMAP m_hPrevious;          // the canvas before the current frame (disposal 3)
	// In pixels, and the size of both bitmaps; 0 by 0 until an image is loaded.
	SIZE m_Size;
	// Made by the first StartTimer and kept until the destructor; StopTimer ends only the timer,
	// so later loads use the same window.
	HWND m_hTimerWnd;
	IOleClientSite* m_pClientSite;
	// Holds a reference, as do the client site and the advise holder; the destructor releases all
	// three.
	IAdviseSink* m_pViewSink;
	IOleAdviseHolder* m_pAdviseHolder;
};

// ---------------------------------------------------------------------------------------------
// The timer window: one per object, message-only, on the object's thread.

LRESULT CALLBACK TimerWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
	// The object pointer is stored only after the window exists, so messages sent during creation
	// must not rely on it. OnFrameTimer may delete the object and destroy this very window, which
	// is why nothing touches pImage or hWnd after the call.
	if (uMsg == WM_TIMER && wParam == kFrameTimer)
	{
		CAnimatedImage* pImage = reinterpret_cast<CAnimatedImage*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
		if (pImage != NULL) pImage->OnFrameTimer();
		return 0;
	}
	return ::DefWindowProcW(hWnd, uMsg, wParam, lParam);
}

// Registers the class once per module. Another thread may register it between the lookup and
// RegisterClassW, so the error for an existing class counts as success too.
bool RegisterTimerClass()
{
	WNDCLASSW wc;
	if (::GetClassInfoW(g_hModule, kTimerClass, &wc)) return true;
	// The lookup used wc as its output buffer, so it is cleared before it is filled in.
	ZeroMemory(&wc, sizeof(wc));
	wc.lpfnWndProc = TimerWndProc;
	wc.hInstance = g_hModule;
	wc.lpszClassName = kTimerClass;
	return ::RegisterClassW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Makes a 32-bit bitmap that belongs to the caller, who must delete it. Returns NULL on failure.
HBITMAP CreateCanvas(int cx, int cy)
{
	BITMAPINFO bmi;
	ZeroMemory(&bmi, sizeof(bmi));
	bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
	bmi.bmiHeader.biWidth = cx;
	// A negative height makes the rows run from the top down.
	bmi.bmiHeader.biHeight = -cy;
	bmi.bmiHeader.biPlanes = 1;
	bmi.bmiHeader.biBitCount = 32;
	bmi.bmiHeader.biCompression = BI_RGB;
	void* pBits = NULL;
	return ::CreateDIBSection(NULL, &bmi, DIB_RGB_COLORS, &pBits, NULL, 0);
}

// Copies the top left cx by cy pixels. GDI lets a bitmap be selected into only one memory DC at a
// time, so neither bitmap may be selected elsewhere during the call.
void CopyBitmap(HBITMAP hTarget, HBITMAP hSource, int cx, int cy)
{
	HDC hTargetDC = ::CreateCompatibleDC(NULL);
	HDC hSourceDC = ::CreateCompatibleDC(NULL);
	HGDIOBJ hOldTarget = ::SelectObject(hTargetDC, hTarget);
	HGDIOBJ hOldSource = ::SelectObject(hSourceDC, hSource);
	::BitBlt(hTargetDC, 0, 0, cx, cy, hSourceDC, 0, 0, SRCCOPY);
	::SelectObject(hSourceDC, hOldSource);
	::SelectObject(hTargetDC, hOldTarget);
	::DeleteDC(hSourceDC);
	::DeleteDC(hTargetDC);
}

// ---------------------------------------------------------------------------------------------
// CAnimatedImage

CAnimatedImage::CAnimatedImage()
	: m_lRefCount(1), m_nFrame(-1), m_hCanvas(NULL), m_hPrevious(NULL), m_hTimerWnd(NULL),
	  m_pClientSite(NULL), m_pViewSink(NULL), m_pAdviseHolder(NULL)
{
	m_Size.cx = m_Size.cy = 0;
	ZeroMemory(&m_LastFrame, sizeof(m_LastFrame));
	::InterlockedIncrement(&g_lObjects);
}

// Runs on the last Release. The timer window goes before the members do, so no tick can reach a
// dead object, and DestroyWindow works only on the thread that made the window. The module's
// counter falls last, when the object's resources are gone.
CAnimatedImage::~CAnimatedImage()
{
	StopTimer();
	if (m_hTimerWnd != NULL) ::DestroyWindow(m_hTimerWnd);
	if (m_pClientSite != NULL) m_pClientSite->Release();
	if (m_pViewSink != NULL) m_pViewSink->Release();
	if (m_pAdviseHolder != NULL) m_pAdviseHolder->Release();
	if (m_hCanvas != NULL) ::DeleteObject(m_hCanvas);
	if (m_hPrevious != NULL) ::DeleteObject(m_hPrevious);
	m_GIFImage.DestroyImage();
	::InterlockedDecrement(&g_lObjects);
}

STDMETHODIMP CAnimatedImage::QueryInterface(REFIID riid, void** ppv)
{
	if (ppv == NULL) return E_POINTER;
	*ppv = NULL;
	// IUnknown must give the same pointer whichever interface is asked, and that pointer is the
	// IAnimatedImage base. ObjectRect relies on it to recognise this object among those of a rich
	// edit.
	if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
		IsEqualIID(riid, IID_IAnimatedImage))
		*ppv = static_cast<IAnimatedImage*>(this);
	else if (IsEqualIID(riid, IID_IOleObject))
		*ppv = static_cast<IOleObject*>(this);
	else if (IsEqualIID(riid, IID_IViewObject) || IsEqualIID(riid, IID_IViewObject2))
		*ppv = static_cast<IViewObject2*>(this);
	else if (IsEqualIID(riid, IID_IDataObject))
		*ppv = static_cast<IDataObject*>(this);
	else if (IsEqualIID(riid, IID_IPersistStorage) || IsEqualIID(riid, IID_IPersist))
		*ppv = static_cast<IPersistStorage*>(this);
	if (*ppv == NULL) return E_NOINTERFACE;
	AddRef();
	return S_OK;
}

STDMETHODIMP_(ULONG) CAnimatedImage::AddRef()
{
	return (ULONG)::InterlockedIncrement(&m_lRefCount);
}

STDMETHODIMP_(ULONG) CAnimatedImage::Release()
{
	// The count is kept in a local because the member is gone after delete.
	LONG lCount = ::InterlockedDecrement(&m_lRefCount);
	if (lCount == 0) delete this;
	return (ULONG)lCount;
}

// Loads the file and makes both bitmaps in locals before any member changes. A failure up to that
// point leaves the old picture in place and its timer running.
STDMETHODIMP CAnimatedImage::LoadFromFile(BSTR bstrFilePath)
{
	if (bstrFilePath == NULL || bstrFilePath[0] == 0) return E_INVALIDARG;
	CGIFImage image;
	if (!image.LoadFromFile(bstrFilePath) || image.IsNull()) return E_FAIL;
	const int cx = image.GetWidth(), cy = image.GetHeight();
	if (cx <= 0 || cy <= 0) return E_FAIL;
	HBITMAP hCanvas = CreateCanvas(cx, cy);
	HBITMAP hPrevious = CreateCanvas(cx, cy);
	if (hCanvas == NULL || hPrevious == NULL)
	{
		if (hCanvas != NULL) ::DeleteObject(hCanvas);
		if (hPrevious != NULL) ::DeleteObject(hPrevious);
		return E_OUTOFMEMORY;
	}

	// The old animation stops before the image and bitmaps are exchanged, and a picture with a
	// single frame then stays without a timer.
	StopTimer();
	m_GIFImage = image;
	if (m_hCanvas != NULL) ::DeleteObject(m_hCanvas);
	if (m_hPrevious != NULL) ::DeleteObject(m_hPrevious);
	m_hCanvas = hCanvas;
	m_hPrevious = hPrevious;
	m_Size.cx = cx;
	m_Size.cy = cy;
	// With no previous frame, ComposeFrame clears the whole canvas and ignores the disposal left
	// over from the old image.
	m_nFrame = -1;
	ComposeFrame();
	if (m_GIFImage.GetFrameCount() > 1) StartTimer();
	return S_OK;
}

STDMETHODIMP CAnimatedImage::GetFrameCount(LONG* plFrameCount)
{
	if (plFrameCount == NULL) return E_POINTER;
	*plFrameCount = m_GIFImage.GetFrameCount();
	return S_OK;
}

// Gives the index of the frame now on the canvas, counted from 0, or -1 when nothing has been
// composed. The image's own cursor is already one step further.
STDMETHODIMP CAnimatedImage::GetCurrentFrame(LONG* plFrameIndex)
{
	if (plFrameIndex == NULL) return E_POINTER;
	*plFrameIndex = m_nFrame;
	return S_OK;
}

STDMETHODIMP CAnimatedImage::GetImageSize(LONG* plWidth, LONG* plHeight)
{
	if (plWidth == NULL || plHeight == NULL) return E_POINTER;
	*plWidth = m_Size.cx;
	*plHeight = m_Size.cy;
	return S_OK;
}

// Works in a fixed order: dispose of the previous frame, save the canvas, draw the new frame,
// remember its data. Suppose frame 1 has disposal 3: when frame 2 is due, m_hPrevious still holds
// the canvas as it was after frame 0, so it is copied back, saved again, and frame 2 is drawn over
// it. Without an image or canvas nothing happens.
void CAnimatedImage::ComposeFrame()
{
	const tagGIFFrameInfo* pFrame = m_GIFImage.GetCurrentFrame();
	if (m_hCanvas == NULL || pFrame == NULL) return;
	// Index and frame data are taken before drawing, since DrawImageFrame moves the cursor and
	// they would then describe the following frame.
	const tagGIFFrameInfo info = *pFrame;
	const int nIndex = m_GIFImage.GetCurrentIndex();

	HDC hDC = ::CreateCompatibleDC(NULL);
	HGDIOBJ hOld = ::SelectObject(hDC, m_hCanvas);
	// The previous frame's disposal: 2 clears its rectangle to the background, 3 puts back what
	// was there before it. Each round starts on a white background.
	if (m_nFrame < 0 || nIndex == 0)
	{
		RECT rc = { 0, 0, m_Size.cx, m_Size.cy };
		::FillRect(hDC, &rc, (HBRUSH)::GetStockObject(WHITE_BRUSH));
	}
	else if (m_LastFrame.nDisposalMethod == 2)
	{
		RECT rc = { m_LastFrame.wLeft, m_LastFrame.wTop, m_LastFrame.wLeft + m_LastFrame.wWidth,
			m_LastFrame.wTop + m_LastFrame.wHeight };
		::FillRect(hDC, &rc, (HBRUSH)::GetStockObject(WHITE_BRUSH));
	}
	::SelectObject(hDC, hOld);
	// The canvas was deselected just above because CopyBitmap selects it into a DC of its own.
	// Index 0 is left out, as a new round has already been cleared to white.
	if (m_nFrame >= 0 && nIndex != 0 && m_LastFrame.nDisposalMethod == 3)
		CopyBitmap(m_hCanvas, m_hPrevious, m_Size.cx, m_Size.cy);
	// Saved for every frame, whatever its disposal; the copy is used only if this frame turns out
	// to have disposal 3 when the next one comes.
	CopyBitmap(m_hPrevious, m_hCanvas, m_Size.cx, m_Size.cy);

	hOld = ::SelectObject(hDC, m_hCanvas);
	CDC dc;
	dc.Attach(hDC);
	// Draws the frame at the image's cursor and moves the cursor on.
	m_GIFImage.DrawImageFrame(&dc, 0, 0);
	// Takes the DC back from the wrapper, because it is still needed to deselect the canvas and is
	// deleted here by hand.
	dc.Detach();
	::SelectObject(hDC, hOld);
	::DeleteDC(hDC);

	m_nFrame = nIndex;
	m_LastFrame = info;
}

// Sets the timer for the frame just composed, so it must follow ComposeFrame. SetTimer with the
// same window and id replaces the running timer, which gives each frame its own delay. If the
// window cannot be made, the picture simply stays on its current frame.
void CAnimatedImage::StartTimer()
{
	if (m_hTimerWnd == NULL)
	{
		if (!RegisterTimerClass()) return;
		m_hTimerWnd = ::CreateWindowExW(0, kTimerClass, NULL, 0, 0, 0, 0, 0, HWND_MESSAGE, NULL,
			g_hModule, NULL);
		if (m_hTimerWnd == NULL) return;
		::SetWindowLongPtrW(m_hTimerWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
	}
	// The frame on the canvas stays for its own delay.
	UINT uDelay = kDefaultDelayMs;
	// The delay counts hundredths of a second: 5 gives 50 ms, 1 gives 10 ms and is raised to 20,
	// while 0 and 0xFFFF keep the default of 100.
	if (m_LastFrame.wDelayTime != 0 && m_LastFrame.wDelayTime != 0xFFFF)
		uDelay = m_LastFrame.wDelayTime * 10u;
	if (uDelay < kShortestDelayMs) uDelay = kShortestDelayMs;
	::SetTimer(m_hTimerWnd, kFrameTimer, uDelay, NULL);
}

void CAnimatedImage::StopTimer()
{
	if (m_hTimerWnd != NULL) ::KillTimer(m_hTimerWnd, kFrameTimer);
}

void CAnimatedImage::OnFrameTimer()
{
	const int nCount = m_GIFImage.GetFrameCount();
	if (nCount <= 1) { StopTimer(); return; }
	// A notification may release the object's last outside reference.
	AddRef();
	// The timer is set again before the container is told, so a container that answers by calling
	// Close really stops the animation. The other way round, StartTimer would set it going again.
	ComposeFrame();
	StartTimer();
	NotifyContainer();
	// May delete the object, so no member can be used after it.
	Release();
}

// Asks the client site for its window, first as IOleWindow and then as IOleInPlaceSite if the
// first gave none. NULL means there is no site or neither way led to a window.
HWND CAnimatedImage::ContainerWindow()
{
	if (m_pClientSite == NULL) return NULL;
	HWND hWnd = NULL;
	IOleWindow* pWindow = NULL;
	if (SUCCEEDED(m_pClientSite->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&pWindow))))
	{
		pWindow->GetWindow(&hWnd);
		pWindow->Release();
	}
	if (hWnd == NULL)
	{
		IOleInPlaceSite* pSite = NULL;
		if (SUCCEEDED(m_pClientSite->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&pSite))))
		{
			pSite->GetWindow(&hWnd);
			pSite->Release();
		}
	}
	return hWnd;
}

// Finds the object's rectangle in the client coordinates of a rich edit. A window that does not
// answer EM_GETOLEINTERFACE leaves the pointer NULL, and the result is false, as it is when the
// object is not in the list.
bool CAnimatedImage::ObjectRect(HWND hContainer, RECT& rc)
{
	// A rich edit: the object's character position among its objects gives its place.
	IRichEditOle* pRichEditOle = NULL;
	::SendMessageW(hContainer, EM_GETOLEINTERFACE, 0, reinterpret_cast<LPARAM>(&pRichEditOle));
	if (pRichEditOle == NULL) return false;
	bool bFound = false;
	const LONG lCount = pRichEditOle->GetObjectCount();
	for (LONG i = 0; i < lCount && !bFound; i++)
	{
		REOBJECT reo;
		ZeroMemory(&reo, sizeof(reo));
		reo.cbStruct = sizeof(reo);
		// REO_GETOBJ_POLEOBJ asks for the object pointer alone; it comes with a reference,
		// released at the end of the round.
		if (FAILED(pRichEditOle->GetObject(i, &reo, REO_GETOBJ_POLEOBJ))) continue;
		if (reo.poleobj != NULL)
		{
			IUnknown* pOther = NULL;
			IUnknown* pMine = static_cast<IAnimatedImage*>(this);
			reo.poleobj->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&pOther));
			// Only IUnknown pointers can be compared to tell whether two interfaces belong to the
			// same object.
			if (pOther == pMine)
			{
				POINTL pt = { 0, 0 };
				::SendMessageW(hContainer, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&pt), reo.cp);
				rc.left = pt.x;
				rc.top = pt.y;
				rc.right = pt.x + m_Size.cx;
				rc.bottom = pt.y + m_Size.cy;
				// Below the baseline or not, the line may place the picture a little lower.
				::InflateRect(&rc, 2, 2);
				// The extra height leaves room for a lower placement. A picture of 100 by 80 at
				// (10, 20) starts as 10, 20, 110, 100, grows to 8, 18, 112, 102 and ends with its
				// bottom at 182.
				rc.bottom += m_Size.cy;
				bFound = true;
			}
			if (pOther != NULL) pOther->Release();
			reo.poleobj->Release();
		}
	}
	pRichEditOle->Release();
	return bFound;
}

// Tells the view sink first, then invalidates the container's window: just the object's place if
// ObjectRect finds it, otherwise the whole client area. The background is not erased, which would
// flicker on each frame.
void CAnimatedImage::NotifyContainer()
{
	if (m_pViewSink != NULL) m_pViewSink->OnViewChange(DVASPECT_CONTENT, -1);
	HWND hContainer = ContainerWindow();
	if (hContainer == NULL || !::IsWindow(hContainer)) return;
	RECT rc;
	if (ObjectRect(hContainer, rc))
		::InvalidateRect(hContainer, &rc, FALSE);
	else
		::InvalidateRect(hContainer, NULL, FALSE);
}

STDMETHODIMP CAnimatedImage::SetClientSite(IOleClientSite* pClientSite)
{
	// The new site gets its reference before the old one is released, so setting the same site
	// again cannot destroy it in between. NULL detaches the object.
	if (pClientSite != NULL) pClientSite->AddRef();
	if (m_pClientSite != NULL) m_pClientSite->Release();
	m_pClientSite = pClientSite;
	return S_OK;
}

STDMETHODIMP CAnimatedImage::GetClientSite(IOleClientSite** ppClientSite)
{
	if (ppClientSite == NULL) return E_POINTER;
	*ppClientSite = m_pClientSite;
	if (m_pClientSite != NULL) m_pClientSite->AddRef();
	return S_OK;
}

// Ends the animation and informs the advise sinks. The canvas stays, so Draw still shows the last
// frame; the save option does not matter as nothing is stored.
STDMETHODIMP CAnimatedImage::Close(DWORD)
{
	StopTimer();
	if (m_pAdviseHolder != NULL) m_pAdviseHolder->SendOnClose();
	return S_OK;
}

// Hands out the object itself, not a snapshot: a later GetData gives whatever frame is on the
// canvas by then.
STDMETHODIMP CAnimatedImage::GetClipboardData(DWORD, IDataObject** ppDataObject)
{
	if (ppDataObject == NULL) return E_POINTER;
	*ppDataObject = static_cast<IDataObject*>(this);
	AddRef();
	return S_OK;
}

STDMETHODIMP CAnimatedImage::GetUserClassID(CLSID* pClsid)
{
	if (pClsid == NULL) return E_POINTER;
	*pClsid = CLSID_AnimatedImage;
	return S_OK;
}

// Answers the image size in HIMETRIC at the screen's resolution, 0 by 0 before a load. Only the
// content aspect has a size.
STDMETHODIMP CAnimatedImage::GetExtent(DWORD dwDrawAspect, SIZEL* psizel)
{
	if (psizel == NULL) return E_POINTER;
	if (dwDrawAspect != DVASPECT_CONTENT) return E_INVALIDARG;
	HDC hDC = ::GetDC(NULL);
	psizel->cx = PixelsToHimetric(m_Size.cx, ::GetDeviceCaps(hDC, LOGPIXELSX));
	psizel->cy = PixelsToHimetric(m_Size.cy, ::GetDeviceCaps(hDC, LOGPIXELSY));
	::ReleaseDC(NULL, hDC);
	return S_OK;
}

// The holder is made for the first sink and then does all the bookkeeping of connections; Close
// sends through it.
STDMETHODIMP CAnimatedImage::Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection)
{
	if (m_pAdviseHolder == NULL && FAILED(::CreateOleAdviseHolder(&m_pAdviseHolder)))
		return E_OUTOFMEMORY;
	return m_pAdviseHolder->Advise(pAdvSink, pdwConnection);
}

STDMETHODIMP CAnimatedImage::Unadvise(DWORD dwConnection)
{
	if (m_pAdviseHolder == NULL) return OLE_E_NOCONNECTION;
	return m_pAdviseHolder->Unadvise(dwConnection);
}

// Stretches the whole canvas into the given bounds, whatever part needs painting. Before the first
// load there is no canvas, and the answer is OLE_E_BLANK.
STDMETHODIMP CAnimatedImage::Draw(DWORD dwDrawAspect, LONG, void*, DVTARGETDEVICE*, HDC,
	HDC hdcDraw, LPCRECTL lprcBounds, LPCRECTL, BOOL (STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR)
{
	if (dwDrawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
	if (hdcDraw == NULL || lprcBounds == NULL) return E_INVALIDARG;
	if (m_hCanvas == NULL) return OLE_E_BLANK;
	HDC hDC = ::CreateCompatibleDC(hdcDraw);
	HGDIOBJ hOld = ::SelectObject(hDC, m_hCanvas);
	::SetStretchBltMode(hdcDraw, COLORONCOLOR);
	::StretchBlt(hdcDraw, lprcBounds->left, lprcBounds->top, lprcBounds->right - lprcBounds->left,
		lprcBounds->bottom - lprcBounds->top, hDC, 0, 0, m_Size.cx, m_Size.cy, SRCCOPY);
	::SelectObject(hDC, hOld);
	::DeleteDC(hDC);
	return S_OK;
}

// Keeps one sink at a time: a new one replaces the old, and NULL ends the notifications. The
// aspects and flags are not stored, so GetAdvise answers with fixed values. As in SetClientSite,
// AddRef comes before Release in case both are the same sink.
STDMETHODIMP CAnimatedImage::SetAdvise(DWORD, DWORD, IAdviseSink* pAdvSink)
{
	if (pAdvSink != NULL) pAdvSink->AddRef();
	if (m_pViewSink != NULL) m_pViewSink->Release();
	m_pViewSink = pAdvSink;
	return S_OK;
}

STDMETHODIMP CAnimatedImage::GetAdvise(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink)
{
	if (pAspects != NULL) *pAspects = DVASPECT_CONTENT;
	if (pAdvf != NULL) *pAdvf = 0;
	if (ppAdvSink != NULL)
	{
		*ppAdvSink = m_pViewSink;
		if (m_pViewSink != NULL) m_pViewSink->AddRef();
	}
	return S_OK;
}

STDMETHODIMP CAnimatedImage::GetExtent(DWORD dwDrawAspect, LONG, DVTARGETDEVICE*, LPSIZEL lpsizel)
{
	return GetExtent(dwDrawAspect, lpsizel);
}

STDMETHODIMP CAnimatedImage::GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium)
{
	if (pformatetcIn == NULL || pmedium == NULL) return E_POINTER;
	HRESULT hr = QueryGetData(pformatetcIn);
	if (hr != S_OK) return hr;
	if (m_hCanvas == NULL) return OLE_E_BLANK;
	// The receiver gets a copy of its own, since the canvas stays with the object and changes on
	// every tick. With pUnkForRelease at NULL, ReleaseStgMedium deletes the bitmap on the
	// receiver's side.
	HANDLE hCopy = ::OleDuplicateData(m_hCanvas, CF_BITMAP, 0);
	if (hCopy == NULL) return E_OUTOFMEMORY;
	pmedium->tymed = TYMED_GDI;
	pmedium->hBitmap = (HBITMAP)hCopy;
	pmedium->pUnkForRelease = NULL;
	return S_OK;
}

// Accepts just one combination: CF_BITMAP in a GDI medium for the content aspect. The tymed field
// is a set of flags, so it is enough that TYMED_GDI is among them.
STDMETHODIMP CAnimatedImage::QueryGetData(FORMATETC* pformatetc)
{
	if (pformatetc == NULL) return E_POINTER;
	if (pformatetc->cfFormat != CF_BITMAP) return DV_E_FORMATETC;
	if ((pformatetc->tymed & TYMED_GDI) == 0) return DV_E_TYMED;
	if (pformatetc->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
	return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Class factory

class CAnimatedImageFactory : public IClassFactory
{
public:
	STDMETHOD(QueryInterface)(REFIID riid, void** ppv)
	{
		if (ppv == NULL) return E_POINTER;
		if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory))
		{
			*ppv = static_cast<IClassFactory*>(this);
			// No AddRef is needed here, because the factory's counts are fixed.
			return S_OK;
		}
		*ppv = NULL;
		return E_NOINTERFACE;
	}
	// The factory is a static of the module: its count does not keep anything alive.
	STDMETHOD_(ULONG, AddRef)() { return 2; }
	STDMETHOD_(ULONG, Release)() { return 1; }
	STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppv)
	{
		if (ppv == NULL) return E_POINTER;
		*ppv = NULL;
		if (pUnkOuter != NULL) return CLASS_E_NOAGGREGATION;
		CAnimatedImage* pImage = new (std::nothrow) CAnimatedImage;
		if (pImage == NULL) return E_OUTOFMEMORY;
		// A new object starts with a count of 1. A successful QueryInterface makes it 2 and the
		// Release below leaves the caller's one; if the interface is unknown, that Release brings
		// it to 0 and deletes the object.
		HRESULT hr = pImage->QueryInterface(riid, ppv);
		pImage->Release();
		return hr;
	}
	// A lock counts like a live object, so each TRUE needs a matching FALSE before DllCanUnloadNow
	// can answer S_OK.
	STDMETHOD(LockServer)(BOOL fLock)
	{
		if (fLock) ::InterlockedIncrement(&g_lObjects);
		else ::InterlockedDecrement(&g_lObjects);
		return S_OK;
	}
};

CAnimatedImageFactory g_Factory;

// The same class under two roots: this path is relative to the current user's key, the next to the
// class root. Both must carry the id that DllGetClassObject compares with.
const wchar_t kUserClassKey[] = L"Software\\Classes\\CLSID\\{06ADA938-0FB0-4BC0-B19B-0A38AB17F182}";
const wchar_t kClassKey[] = L"CLSID\\{06ADA938-0FB0-4BC0-B19B-0A38AB17F182}";

// Writes the class key under the root: the name, and InprocServer32 naming this file with the
// apartment model.
LONG WriteClassKey(HKEY hRoot, LPCWSTR pszKey, LPCWSTR pszPath, DWORD dwPathLength)
{
	HKEY hClass = NULL, hServer = NULL;
	LONG lResult = ::RegCreateKeyExW(hRoot, pszKey, 0, NULL, 0, KEY_WRITE, NULL, &hClass, NULL);
	if (lResult == ERROR_SUCCESS)
	{
		const wchar_t szName[] = L"Animated image control";
		::RegSetValueExW(hClass, NULL, 0, REG_SZ, reinterpret_cast<const BYTE*>(szName), sizeof(szName));
		lResult = ::RegCreateKeyExW(hClass, L"InprocServer32", 0, NULL, 0, KEY_WRITE, NULL,
			&hServer, NULL);
	}
	// Each step runs only if the one before succeeded, and lResult carries the first error to the
	// end, where both keys are closed in any case. The size is in bytes with the terminating zero:
	// a path of 20 characters needs 42.
	if (lResult == ERROR_SUCCESS)
		lResult = ::RegSetValueExW(hServer, NULL, 0, REG_SZ, reinterpret_cast<const BYTE*>(pszPath),
			(dwPathLength + 1) * sizeof(wchar_t));
	if (lResult == ERROR_SUCCESS)
	{
		const wchar_t szModel[] = L"Apartment";
		lResult = ::RegSetValueExW(hServer, L"ThreadingModel", 0, REG_SZ,
			reinterpret_cast<const BYTE*>(szModel), sizeof(szModel));
	}
	if (hServer != NULL) ::RegCloseKey(hServer);
	if (hClass != NULL) ::RegCloseKey(hClass);
	return lResult;
}

// Tells whether the class root shows the server key, wherever it comes from. It checks that the
// key exists, not which path it names.
bool ClassesRootSeesServer()
{
	HKEY hKey = NULL;
	std::wstring strKey = std::wstring(kClassKey) + L"\\InprocServer32";
	if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, strKey.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS)
		return false;
	::RegCloseKey(hKey);
	return true;
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
	if (dwReason == DLL_PROCESS_ATTACH)
	{
		g_hModule = hInstance;
		::DisableThreadLibraryCalls(hInstance);
	}
	return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
	if (ppv == NULL) return E_POINTER;
	*ppv = NULL;
	if (!IsEqualCLSID(rclsid, CLSID_AnimatedImage)) return CLASS_E_CLASSNOTAVAILABLE;
	// QueryInterface on the factory refuses anything but IUnknown and IClassFactory, so its result
	// can be passed on as it is.
	return g_Factory.QueryInterface(riid, ppv);
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow()
{
	return g_lObjects == 0 ? S_OK : S_FALSE;
}

// The class for the current user (HKCU\\Software\\Classes). A system whose class root does not
// show the user's classes (some Wine versions) gets the class in the class root as well.
extern "C" HRESULT STDAPICALLTYPE DllRegisterServer()
{
	wchar_t szPath[MAX_PATH];
	DWORD dwLength = ::GetModuleFileNameW(g_hModule, szPath, MAX_PATH);
	// A length of MAX_PATH means the path was cut off, and a shortened path must not get into the
	// registry.
	if (dwLength == 0 || dwLength >= MAX_PATH) return SELFREG_E_CLASS;
	if (WriteClassKey(HKEY_CURRENT_USER, kUserClassKey, szPath, dwLength) != ERROR_SUCCESS)
		return SELFREG_E_CLASS;
	// Checked after the user's key is written, because a class root that merges in the user's
	// classes then already shows it and needs no second entry.
	if (!ClassesRootSeesServer() &&
		WriteClassKey(HKEY_CLASSES_ROOT, kClassKey, szPath, dwLength) != ERROR_SUCCESS)
		return SELFREG_E_CLASS;
	return S_OK;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer()
{
	// Both trees are deleted before either result is judged, so a failure on one does not leave
	// the other behind. A missing key counts as success, which lets unregistering run twice.
	LONG lUser = ::RegDeleteTreeW(HKEY_CURRENT_USER, kUserClassKey);
	LONG lRoot = ::RegDeleteTreeW(HKEY_CLASSES_ROOT, kClassKey);
	bool bUser = lUser == ERROR_SUCCESS || lUser == ERROR_FILE_NOT_FOUND;
	bool bRoot = lRoot == ERROR_SUCCESS || lRoot == ERROR_FILE_NOT_FOUND;
	return bUser && bRoot ? S_OK : SELFREG_E_CLASS;
}
