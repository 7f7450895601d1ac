// Window classes of the layer and message boxes.
#include "wndinternal.h"

// Registers window classes on demand and shows message boxes with or without an application
// object. Callers pass a class description, ask for a class built from style, cursor, brush and
// icon, or ask for one of the default classes. These paths meet in AfxRegisterClass, which counts
// an existing class as success, so a request can be repeated. Default class names are kept in
// g_classes, filled under g_classLock; the other generated names live in a buffer of the calling
// thread.
BOOL AFXAPI AfxRegisterClass(WNDCLASS* lpWndClass)
{
	WNDCLASS wndcls;
	if (::GetClassInfo(lpWndClass->hInstance, lpWndClass->lpszClassName, &wndcls))
		return TRUE;   // registered already
	return ::RegisterClass(lpWndClass) != 0;
}

// The classes are registered with ::DefWindowProc: every window of them is bound to its
// object and given the layer's procedure while it is created.
LPCTSTR AFXAPI AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground,
	HICON hIcon)
{
	// The result points into the calling thread's buffer, so the next call on that thread
	// overwrites the name. A caller that needs two names at once must copy the first.
	LPTSTR lpszName = AfxGetThreadState()->m_szTempClassName;
	HINSTANCE hInst = AfxGetInstanceHandle();
	const size_t nMax = _countof(AfxGetThreadState()->m_szTempClassName);
	if (hCursor == NULL && hbrBackground == NULL && hIcon == NULL)
		_snwprintf(lpszName, nMax, L"Afx:%08lX:%x", (unsigned long)(UINT_PTR)hInst, nClassStyle);
	else
		_snwprintf(lpszName, nMax, L"Afx:%08lX:%x:%08lX:%08lX:%08lX",
			(unsigned long)(UINT_PTR)hInst, nClassStyle, (unsigned long)(UINT_PTR)hCursor,
			(unsigned long)(UINT_PTR)hbrBackground, (unsigned long)(UINT_PTR)hIcon);
	// _snwprintf writes no terminator when the text fills the buffer, so the last element is set
	// by hand.
	lpszName[nMax - 1] = 0;

	WNDCLASS wndcls;
	if (::GetClassInfo(hInst, lpszName, &wndcls))
		return lpszName;

	memset(&wndcls, 0, sizeof(wndcls));
	wndcls.style = nClassStyle;
	wndcls.lpfnWndProc = ::DefWindowProc;
	wndcls.hInstance = hInst;
	wndcls.hIcon = hIcon;
	wndcls.hCursor = hCursor;
	wndcls.hbrBackground = hbrBackground;
	wndcls.lpszClassName = lpszName;
	if (!AfxRegisterClass(&wndcls))
		AfxThrowResourceException();
	return lpszName;
}

namespace {

struct ClassSlot
{
	HINSTANCE hInst;          // the instance it was registered for
	TCHAR szName[96];
};

SRWLOCK g_classLock = SRWLOCK_INIT;
// Indexed by AfxClassKind: afxClassWnd is 0 and afxClassFrame is 1, so another kind needs another
// slot.
ClassSlot g_classes[2];

void RegisterDefaultClass(AfxClassKind kind, HINSTANCE hInst, LPCTSTR lpszName)
{
	WNDCLASS wndcls;
	memset(&wndcls, 0, sizeof(wndcls));
	wndcls.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
	wndcls.lpfnWndProc = ::DefWindowProc;
	wndcls.hInstance = hInst;
	wndcls.hCursor = ::LoadCursor(NULL, IDC_ARROW);
	wndcls.lpszClassName = lpszName;
	if (kind == afxClassFrame)
	{
		// Win32 takes a system colour as its index plus one, so that index 0 is not mistaken for
		// no brush.
		wndcls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
		HINSTANCE hIconInst = AfxFindResourceHandle(MAKEINTRESOURCE(AFX_IDI_STD_FRAME),
			RT_GROUP_ICON);
		wndcls.hIcon = ::LoadIcon(hIconInst, MAKEINTRESOURCE(AFX_IDI_STD_FRAME));
		if (wndcls.hIcon == NULL)
			wndcls.hIcon = ::LoadIcon(NULL, IDI_APPLICATION);
	}
	if (!AfxRegisterClass(&wndcls))
		AfxThrowResourceException();
}

} // namespace

LPCTSTR _AfxDefaultClass(AfxClassKind kind)
{
	// Registered for the instance that windows are created with; a new instance (AfxWinInit
	// after early windows) gets its own registration.
	HINSTANCE hInst = AfxGetInstanceHandle();
	ClassSlot& slot = g_classes[kind];
	::AcquireSRWLockExclusive(&g_classLock);
	if (slot.hInst != hInst)
	{
		_snwprintf(slot.szName, _countof(slot.szName),
			kind == afxClassFrame ? L"AfxFrameOrView:%08lX" : L"AfxWnd:%08lX",
			(unsigned long)(UINT_PTR)hInst);
		slot.szName[_countof(slot.szName) - 1] = 0;
		try
		{
			RegisterDefaultClass(kind, hInst, slot.szName);
		}
		catch (...)
		{
			::ReleaseSRWLockExclusive(&g_classLock);
			throw;
		}
		// Set only after registration succeeded: if it throws, the slot keeps its former instance
		// and the next call tries again.
		slot.hInst = hInst;
	}
	::ReleaseSRWLockExclusive(&g_classLock);
	return slot.szName;
}

// ---------------------------------------------------------------------------------------------
// Message boxes.

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp)
{
	CWinApp* pApp = AfxGetApp();
	if (pApp != NULL)
		return pApp->DoMessageBox(lpszText, nType, nIDHelp);

	// Without an application: the same owner rule, the program's file name as the caption.
	HWND hWndTop = NULL;
	HWND hWnd = CWnd::GetSafeOwner_(NULL, &hWndTop);
	if (hWnd != hWndTop && hWnd != NULL)
		::EnableWindow(hWnd, TRUE);
	TCHAR szCaption[MAX_PATH];
	DWORD dwLen = ::GetModuleFileName(NULL, szCaption, _countof(szCaption));
	// 0 means failure and the buffer size means a truncated path; both give an empty caption.
	if (dwLen == 0 || dwLen >= _countof(szCaption))
		szCaption[0] = 0;
	szCaption[_countof(szCaption) - 1] = 0;
	int nResult = ::MessageBox(hWnd, lpszText, szCaption, nType);
	if (hWndTop != NULL)
		::EnableWindow(hWndTop, TRUE);
	return nResult;
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp)
{
	TCHAR szPrompt[1024];
	AfxLoadString(nIDPrompt, szPrompt, _countof(szPrompt));
	// -1 stands for no help ID given, so the prompt's own ID is used.
	if (nIDHelp == (UINT)-1)
		nIDHelp = nIDPrompt;
	return AfxMessageBox(szPrompt, nType, nIDHelp);
}
