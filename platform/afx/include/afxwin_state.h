// Module state, thread state and the chain of extension libraries. Included by afxwin.h.
//
// The whole process shares one module state, the program's: inside an extension library
// AfxGetInstanceHandle() is the program's instance, AfxGetApp() the program's application, and
// AfxGetResourceHandle()/AfxSetResourceHandle() work on the one current resource handle. So
// AFX_MANAGE_STATE has nothing to switch.
#pragma once

class CWinApp;
class CWinThread;
class CWnd;
class CDynLinkLibrary;
class COccManager;

struct AFX_MODULE_STATE
{
	CWinApp* m_pCurrentWinApp;
	HINSTANCE m_hCurrentInstanceHandle;  // the program (until AfxWinInit: the running program)
	HINSTANCE m_hCurrentResourceHandle;  // where resources are looked for first
	LPCTSTR m_lpszCurrentAppName;
	BOOL m_bDLL;
	BOOL m_bSystem;
	CDynLinkLibrary* m_pLibraryHead;     // extension libraries, the most recently linked first
	COccManager* m_pOccManager;          // set by AfxEnableControlContainer
};

// What each thread keeps for the window classes.
struct _AFX_THREAD_STATE
{
	CWinThread* m_pCurrentWinThread;     // the thread's CWinThread (the application's thread too)
	MSG m_lastSentMsg;                   // the message being handled, for Default()
	MSG m_msgCur;                        // the message the pump took last
	CWnd* m_pWndInit;                    // the object of the window being created
	HHOOK m_hHookOldCbtFilter;
	HHOOK m_hHookOldMsgFilter;
	HWND m_hLockoutNotifyWindow;         // its control notifications are ignored (UpdateData)
	HWND m_hTrackingWindow;              // the owner of the popup menu being tracked
	HMENU m_hTrackingMenu;               // the popup menu being tracked
	POINT m_ptCursorLast;                // IsIdleMessage: the last mouse move
	UINT m_nMsgLast;
	TCHAR m_szTempClassName[96];         // AfxRegisterWndClass's answer
	void* m_pPendingException;           // see AfxRethrowPendingException
};

AFX_API AFX_MODULE_STATE* AFXAPI AfxGetModuleState();
AFX_API AFX_MODULE_STATE* AFXAPI AfxGetStaticModuleState();
AFX_API AFX_MODULE_STATE* AFXAPI AfxGetAppModuleState();
AFX_API _AFX_THREAD_STATE* AFXAPI AfxGetThreadState();
// The message the calling thread's pump took last.
AFX_API MSG* AFXAPI AfxGetCurrentMessage();

// The module state of every module is the program's, so there is nothing to switch.
#define AFX_MANAGE_STATE(p) ((void)(p))

AFX_API CWinApp* AFXAPI AfxGetApp();
// The calling thread's CWinThread, or NULL for a thread the layer did not start.
AFX_API CWinThread* AFXAPI AfxGetThread();
// The main window of the calling thread; for a thread without a CWinThread the application's.
AFX_API CWnd* AFXAPI AfxGetMainWnd();
AFX_API void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);
AFX_API LPCTSTR AFXAPI AfxGetAppName();

// ---------------------------------------------------------------------------------------------
// Extension libraries. A library's DllMain calls AfxInitExtensionModule on attach and then
// creates a CDynLinkLibrary, which links the library into the process-wide chain that
// AfxFindResourceHandle searches after the current resource handle; on detach it calls
// AfxTermExtensionModule, which deletes the library's CDynLinkLibrary objects.

struct AFX_EXTENSION_MODULE
{
	BOOL bInitialized;
	HMODULE hModule;
	HMODULE hResource;
	CRuntimeClass* pFirstSharedClass;
	void* pFirstSharedFactory;
};

// FALSE for a NULL module. A second call for the same module only answers TRUE.
AFX_API BOOL AFXAPI AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule);
// Deletes the chain objects of this module (bAll: every chain object).
AFX_API void AFXAPI AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll = FALSE);

class AFX_API CDynLinkLibrary : public CCmdTarget
{
	DECLARE_DYNAMIC(CDynLinkLibrary)
public:
	explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem = FALSE);
	CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource);
	virtual ~CDynLinkLibrary();

	HMODULE m_hModule;
	HMODULE m_hResource;     // where this library's resources are found
	BOOL m_bSystem;          // searched after the others
	CDynLinkLibrary* m_pNextDLL;

private:
	void LinkIntoChain();
	CDynLinkLibrary(const CDynLinkLibrary&) = delete;
	CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;
};

// Loads a string resource from the resource module that has it (AfxFindResourceHandle order);
// the text is cut to nMaxBuf - 1 characters and terminated. Returns its length, 0 when missing.
AFX_API int AFXAPI AfxLoadString(UINT nIDS, LPTSTR lpszBuf, UINT nMaxBuf = 256);
