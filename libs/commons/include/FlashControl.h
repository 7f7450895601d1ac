// The Flash view: a Flash movie played over a window with a transparent background.
//
// CFlashActiveX hosts the Flash control windowless inside a layered popup of its own. It is the
// control's client site, windowless in-place site and (stub) storage; each time the control asks
// to be redrawn it renders the control into a 32-bit bitmap and pushes that bitmap to the popup
// with per-pixel alpha, and it tells its sink once when the movie has finished. The control is
// called through IDispatch by member name, so that nothing depends on its vtable order.
// CFlashControl is the thin wrapper that windows use.
//
// Movies are local files or http/https addresses given by the caller; LoadMovieFile refuses
// anything else.
#pragma once
#include "CommonsDefs.h"
#include <ole2.h>
#include <ocidl.h>
#include <servprov.h>

// The window class of the popup.
#define FLASH_WINDOW_CLASS L"QXFalshClass"

// {B10C2BD0-1F03-431C-B24B-D99F50FBFF70}
static const GUID IID_IFlashControlSink =
	{ 0xb10c2bd0, 0x1f03, 0x431c, { 0xb2, 0x4b, 0xd9, 0x9f, 0x50, 0xfb, 0xff, 0x70 } };
#define VER_IFlashControlSink INTERFACE_VERSION(6, 1, 1, 0)

// Told when a movie has finished (its last frame drawn, or the same frame for 20 draws).
struct IFlashControlSink : public IUnknownEx
{
	virtual VOID OnEventFlashFinish() = 0;
};

// The Flash control's class, its automation interface and its events dispinterface.
static const CLSID CLSID_FlashControl =
	{ 0xd27cdb6e, 0xae6d, 0x11cf, { 0x96, 0xb8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00 } };
static const IID IID_IFlashAutomation =
	{ 0xd27cdb6c, 0xae6d, 0x11cf, { 0x96, 0xb8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00 } };
static const IID DIID_FlashEvents =
	{ 0xd27cdb6d, 0xae6d, 0x11cf, { 0x96, 0xb8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00 } };

class COMMONS_CLASS CFlashActiveX : public IDispatch, public IOleClientSite,
	public IOleInPlaceSiteWindowless, public IStorage, public IServiceProvider
{
public:
	// Where a rendered frame goes: the popup, the memory DC holding the 32-bit bitmap, its
	// size and the constant alpha (255, or 0 for the transparent update of a finished movie).
	typedef BOOL (*PushLayerFunction)(HWND hWnd, HDC hdcBitmap, SIZE size, BYTE cbAlpha);
	// The notice shown when the control is missing: caption, text, message box type and
	// count-down; the pressed button's id.
	typedef int (*NoticeFunction)(LPCWSTR pszCaption, LPCWSTR pszText, UINT uType, UINT nElapse);
	// Opens an http/https address for the player.
	typedef VOID (*OpenAddressFunction)(LPCWSTR pszAddress);

	CFlashActiveX();
	virtual ~CFlashActiveX();

	// Creates the popup (WS_EX_LAYERED, the style, the rectangle in screen coordinates, owned
	// by the parent's window, in the module) and the control in it. FALSE when the popup
	// already exists (the first one stays), when the control cannot be created or activated.
	// A missing control offers the notice once per process.
	BOOL CreateControl(DWORD dwStyle, CWnd* pParentWnd, CRect rcCreate, HINSTANCE hInstance,
		IUnknownEx* pIUnknownEx);
	// Loads a movie: a local file path or an http/https address (anything else is refused).
	bool LoadMovieFile(LPCTSTR pszMovieFile);
	// Rewind, play once; rewind and play; stop.
	VOID PlayMovie();
	VOID ReplayMovie();
	VOID StopMovie();
	VOID SetPosition(INT nXPos, INT nYPos, INT nWidth, INT nHeight, UINT uFlags);
	BOOL ShowControl(WORD wShowCommand);
	// Renders the control and pushes the picture to the popup (the arguments are not used:
	// the whole window is drawn).
	VOID DrawControl(HDC hDC, const RECT* pRect, BOOL bErase);

	HWND GetSafeHwnd() const { return m_hWnd; }
	LONG GetTotalFrames() const { return m_lTotalFrames; }
	bool IsFinished() const { return m_bFinished; }

	// Replaceable routes (NULL: the default again); each returns the previous route. Tests
	// watch the pushed pictures, the notice and the opened address through them.
	static PushLayerFunction SetPushLayerFunction(PushLayerFunction pfn);
	static NoticeFunction SetNoticeFunction(NoticeFunction pfn);
	static OpenAddressFunction SetOpenAddressFunction(OpenAddressFunction pfn);
	// Lets the next missing control offer the notice again (for tests of the notice).
	static VOID ResetMissingNotice();

	// IUnknown: one identity for every interface of the site. The object belongs to its
	// owner: the count is kept but never deletes it.
	STDMETHOD(QueryInterface)(REFIID riid, void** ppv);
	STDMETHOD_(ULONG, AddRef)();
	STDMETHOD_(ULONG, Release)();

	// IDispatch: the control's events, ignored.
	STDMETHOD(GetTypeInfoCount)(UINT* pctinfo);
	STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo);
	STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId);
	STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
		VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr);

	// IServiceProvider
	STDMETHOD(QueryService)(REFGUID guidService, REFIID riid, void** ppv);

	// IOleClientSite
	STDMETHOD(SaveObject)();
	STDMETHOD(GetMoniker)(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk);
	STDMETHOD(GetContainer)(IOleContainer** ppContainer);
	STDMETHOD(ShowObject)();
	STDMETHOD(OnShowWindow)(BOOL fShow);
	STDMETHOD(RequestNewObjectLayout)();

	// IOleWindow
	STDMETHOD(GetWindow)(HWND* phwnd);
	STDMETHOD(ContextSensitiveHelp)(BOOL fEnterMode);

	// IOleInPlaceSite
	STDMETHOD(CanInPlaceActivate)();
	STDMETHOD(OnInPlaceActivate)();
	STDMETHOD(OnUIActivate)();
	STDMETHOD(GetWindowContext)(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
		LPRECT lprcPosRect, LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo);
	STDMETHOD(Scroll)(SIZE scrollExtant);
	STDMETHOD(OnUIDeactivate)(BOOL fUndoable);
	STDMETHOD(OnInPlaceDeactivate)();
	STDMETHOD(DiscardUndoState)();
	STDMETHOD(DeactivateAndUndo)();
	STDMETHOD(OnPosRectChange)(LPCRECT lprcPosRect);

	// IOleInPlaceSiteEx
	STDMETHOD(OnInPlaceActivateEx)(BOOL* pfNoRedraw, DWORD dwFlags);
	STDMETHOD(OnInPlaceDeactivateEx)(BOOL fNoRedraw);
	STDMETHOD(RequestUIActivate)();

	// IOleInPlaceSiteWindowless: no device context is lent; the control draws through OleDraw.
	STDMETHOD(CanWindowlessActivate)();
	STDMETHOD(GetCapture)();
	STDMETHOD(SetCapture)(BOOL fCapture);
	STDMETHOD(GetFocus)();
	STDMETHOD(SetFocus)(BOOL fFocus);
	STDMETHOD(GetDC)(LPCRECT pRect, DWORD grfFlags, HDC* phDC);
	STDMETHOD(ReleaseDC)(HDC hDC);
	STDMETHOD(InvalidateRect)(LPCRECT pRect, BOOL fErase);
	STDMETHOD(InvalidateRgn)(HRGN hRGN, BOOL fErase);
	STDMETHOD(ScrollRect)(INT dx, INT dy, LPCRECT pRectScroll, LPCRECT pRectClip);
	STDMETHOD(AdjustRect)(LPRECT prc);
	STDMETHOD(OnDefWindowMessage)(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* plResult);

	// IStorage: a stub; the control gets nowhere to keep anything.
	STDMETHOD(CreateStream)(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
		IStream** ppstm);
	STDMETHOD(OpenStream)(const OLECHAR* pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2,
		IStream** ppstm);
	STDMETHOD(CreateStorage)(const OLECHAR* pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
		IStorage** ppstg);
	STDMETHOD(OpenStorage)(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode,
		SNB snbExclude, DWORD reserved, IStorage** ppstg);
	STDMETHOD(CopyTo)(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude, IStorage* pstgDest);
	STDMETHOD(MoveElementTo)(const OLECHAR* pwcsName, IStorage* pstgDest, const OLECHAR* pwcsNewName,
		DWORD grfFlags);
	STDMETHOD(Commit)(DWORD grfCommitFlags);
	STDMETHOD(Revert)();
	STDMETHOD(EnumElements)(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** ppenum);
	STDMETHOD(DestroyElement)(const OLECHAR* pwcsName);
	STDMETHOD(RenameElement)(const OLECHAR* pwcsOldName, const OLECHAR* pwcsNewName);
	STDMETHOD(SetElementTimes)(const OLECHAR* pwcsName, const FILETIME* pctime, const FILETIME* patime,
		const FILETIME* pmtime);
	STDMETHOD(SetClass)(REFCLSID clsid);
	STDMETHOD(SetStateBits)(DWORD grfStateBits, DWORD grfMask);
	STDMETHOD(Stat)(STATSTG* pstatstg, DWORD grfStatFlag);

protected:
	HWND m_hWnd;
	LONG m_lTotalFrames;
	LONG m_lLastFrame;
	LONG m_lRepeatCount;
	IOleObject* m_pIOleObject;
	IViewObject* m_pIViewObject;
	IViewObjectEx* m_pIViewObjectEx;
	IDispatch* m_pIFlash;
	IFlashControlSink* m_pIFlashControlSink;
	LONG m_lRefCount;
	// The finish has been told for the movie as it is played now.
	bool m_bFinished;

private:
	// The control's member by name: a method or property get with its arguments in their
	// natural order (reversed here for DISPPARAMS), or a property put of one value.
	HRESULT CallFlash(LPCWSTR pszName, WORD wFlags, VARIANT* pArgs, UINT nArgs, VARIANT* pResult);
	HRESULT PutFlash(LPCWSTR pszName, VARIANT& Value);
	LONG GetFlashLong(LPCWSTR pszName);
	VOID ReleaseControl();
	// The notice for a missing control, offered once per process.
	static VOID OfferMissingNotice();

	CFlashActiveX(const CFlashActiveX&) = delete;
	CFlashActiveX& operator=(const CFlashActiveX&) = delete;
};

class COMMONS_CLASS CFlashControl
{
public:
	CFlashControl();
	virtual ~CFlashControl();

	// Creates the popup (WS_POPUP | WS_CLIPSIBLINGS) in Commons.dll over the rectangle in
	// screen coordinates, with the sink told of the finish.
	VOID CreateControl(CWnd* pParentWnd, CRect rcCreate, IUnknownEx* pIUnknownEx);
	bool LoadMovieFile(LPCTSTR pszMovieFile);
	VOID PlayMovie();
	VOID ReplayMovie();
	VOID StopMovie();
	// SetWindowPos of the popup (without z-order change) when it exists.
	VOID SetPosition(INT nXPos, INT nYPos, INT nWidth, INT nHeight, UINT uFlags);
	VOID ShowControl(WORD wShowCommand);

	CFlashActiveX& GetFlashActiveX() { return m_FlashActiveX; }

protected:
	CFlashActiveX m_FlashActiveX;

private:
	CFlashControl(const CFlashControl&) = delete;
	CFlashControl& operator=(const CFlashControl&) = delete;
};
