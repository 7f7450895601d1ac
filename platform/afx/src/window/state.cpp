// Module state, thread state and the extension-library chain.
#include "afxwin.h"
#include "wndinternal.h"
#include "../base/threadslots.h"

namespace {

// The one module state of the process. The instance and resource handles start as the running
// program's, so code that runs before AfxWinInit (static objects, tests) finds its resources.
AFX_MODULE_STATE g_moduleState;

// Guards the extension-library chain: libraries load and unload on any thread.
SRWLOCK g_chainLock = SRWLOCK_INIT;

// The object of this type is defined after g_moduleState, so its constructor runs later and the
// handles it stores are not overwritten by the state's own initialisation.
struct ModuleStateInit
{
	ModuleStateInit()
	{
		HINSTANCE hProgram = ::GetModuleHandle(NULL);
		g_moduleState.m_hCurrentInstanceHandle = hProgram;
		g_moduleState.m_hCurrentResourceHandle = hProgram;
	}
} g_moduleStateInit;

// Thread states live in fiber-local storage, whose callback frees them when the thread ends.
void WINAPI FreeThreadState(void* pData)
{
	_AFX_THREAD_STATE* pState = static_cast<_AFX_THREAD_STATE*>(pData);
	if (pState == NULL)
		return;
	// The pending exception is reached through the thread state, so it has to go while the state
	// still exists.
	_AfxDiscardPendingException(pState);
	delete pState;
}

DWORD g_threadStateIndex = FLS_OUT_OF_INDEXES;
INIT_ONCE g_threadStateOnce = INIT_ONCE_STATIC_INIT;

// Returning TRUE marks the one-time initialisation as complete, so FlsAlloc runs once per process.
BOOL CALLBACK AllocThreadStateIndex(PINIT_ONCE, PVOID, PVOID*)
{
	g_threadStateIndex = ::FlsAlloc(FreeThreadState);
	return TRUE;
}

// Threads that arrive together on first use wait in InitOnceExecuteOnce until one of them has
// stored the index, and then all read the same value.
DWORD ThreadStateIndex()
{
	::InitOnceExecuteOnce(&g_threadStateOnce, AllocThreadStateIndex, NULL, NULL);
	return g_threadStateIndex;
}

// Holds g_chainLock for a scope: shared for walking the chain, exclusive for changing it. The lock
// is not recursive, so a thread inside such a scope must not create or destroy a CDynLinkLibrary,
// whose constructors and destructor take it exclusively.
class ChainLock
{
public:
	explicit ChainLock(bool bExclusive) : m_bExclusive(bExclusive)
	{
		if (m_bExclusive)
			::AcquireSRWLockExclusive(&g_chainLock);
		else
			::AcquireSRWLockShared(&g_chainLock);
	}
	~ChainLock()
	{
		if (m_bExclusive)
			::ReleaseSRWLockExclusive(&g_chainLock);
		else
			::ReleaseSRWLockShared(&g_chainLock);
	}
private:
	// Remembers the mode, since an SRW lock must be released in the same mode in which it was
	// acquired.
	bool m_bExclusive;
};

bool HasResource(HINSTANCE hInst, LPCTSTR lpszName, LPCTSTR lpszType)
{
	return hInst != NULL && ::FindResource(hInst, lpszName, lpszType) != NULL;
}

} // namespace

// Gives the thread states' slot back when the library is unloaded (see AfxFreeThreadMapSlot).
void AfxFreeThreadStateSlot()
{
	// FlsFree runs FreeThreadState for the states still stored. The once flag stays completed, so
	// no new index is allocated afterwards; call this after the last use of AfxGetThreadState.
	if (g_threadStateIndex != FLS_OUT_OF_INDEXES)
		::FlsFree(g_threadStateIndex);
	g_threadStateIndex = FLS_OUT_OF_INDEXES;
}

// This and the two functions below return the same object, because the process has a single module
// state; a change made through one is seen through the others.
AFX_MODULE_STATE* AFXAPI AfxGetModuleState()
{
	return &g_moduleState;
}

AFX_MODULE_STATE* AFXAPI AfxGetStaticModuleState()
{
	return &g_moduleState;
}

AFX_MODULE_STATE* AFXAPI AfxGetAppModuleState()
{
	return &g_moduleState;
}

// Creates the state on a thread's first call and returns the same one afterwards. The slot owns
// it, so callers must not delete it or hand it to code that may outlive the thread.
_AFX_THREAD_STATE* AFXAPI AfxGetThreadState()
{
	DWORD index = ThreadStateIndex();
	_AFX_THREAD_STATE* pState = static_cast<_AFX_THREAD_STATE*>(::FlsGetValue(index));
	if (pState == NULL)
	{
		pState = new _AFX_THREAD_STATE;
		// Zeroing gives a new thread a null m_pCurrentWinThread, which AfxGetMainWnd relies on to
		// detect threads that have no thread object.
		memset(pState, 0, sizeof(*pState));
		::FlsSetValue(index, pState);
	}
	return pState;
}

MSG* AFXAPI AfxGetCurrentMessage()
{
	return &AfxGetThreadState()->m_msgCur;
}

CWinApp* AFXAPI AfxGetApp()
{
	return g_moduleState.m_pCurrentWinApp;
}

CWinThread* AFXAPI AfxGetThread()
{
	return AfxGetThreadState()->m_pCurrentWinThread;
}

// A thread without its own thread object falls back to the application's main window. The result
// is NULL if there is no application object either.
CWnd* AFXAPI AfxGetMainWnd()
{
	CWinThread* pThread = AfxGetThread();
	if (pThread == NULL)
		pThread = AfxGetApp();
	return pThread != NULL ? pThread->GetMainWnd() : NULL;
}

HINSTANCE AFXAPI AfxGetInstanceHandle()
{
	return g_moduleState.m_hCurrentInstanceHandle;
}

HINSTANCE AFXAPI AfxGetResourceHandle()
{
	return g_moduleState.m_hCurrentResourceHandle;
}

// The change affects the whole process, and the old handle is not returned; a caller that switches
// for a while saves AfxGetResourceHandle() first.
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource)
{
	g_moduleState.m_hCurrentResourceHandle = hInstResource;
}

LPCTSTR AFXAPI AfxGetAppName()
{
	return g_moduleState.m_lpszCurrentAppName;
}

// The current resource module first, then the libraries of the chain (newest first), the
// system libraries last; the current resource module when nobody has the resource.
HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType)
{
	HINSTANCE hInst = AfxGetResourceHandle();
	if (!g_moduleState.m_bSystem && HasResource(hInst, lpszName, lpszType))
		return hInst;

	{
		// The shared lock keeps libraries from being unlinked during the walk. The handle is
		// copied into the return value before the lock is released.
		ChainLock lock(false);
		for (CDynLinkLibrary* pDLL = g_moduleState.m_pLibraryHead; pDLL != NULL;
			pDLL = pDLL->m_pNextDLL)
		{
			if (!pDLL->m_bSystem && HasResource(pDLL->m_hResource, lpszName, lpszType))
				return pDLL->m_hResource;
		}
	}

	if (g_moduleState.m_bSystem && HasResource(hInst, lpszName, lpszType))
		return hInst;

	{
		ChainLock lock(false);
		for (CDynLinkLibrary* pDLL = g_moduleState.m_pLibraryHead; pDLL != NULL;
			pDLL = pDLL->m_pNextDLL)
		{
			if (pDLL->m_bSystem && HasResource(pDLL->m_hResource, lpszName, lpszType))
				return pDLL->m_hResource;
		}
	}
	return hInst;
}

int AFXAPI AfxLoadString(UINT nIDS, LPTSTR lpszBuf, UINT nMaxBuf)
{
	if (lpszBuf == NULL || nMaxBuf == 0)
		return 0;   // LoadString with no room would hand out the resource itself
	lpszBuf[0] = 0;
	// String resources are stored in blocks of sixteen, and the search is for the block. For id
	// 100, 100 >> 4 is 6, so block 7 is sought, holding ids 96 to 111. The first module with that
	// block is used, even if its entry for the id is empty.
	HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE((nIDS >> 4) + 1), RT_STRING);
	int nLen = ::LoadString(hInst, nIDS, lpszBuf, (int)nMaxBuf);
	if (nLen <= 0)
	{
		lpszBuf[0] = 0;
		return 0;
	}
	lpszBuf[nMaxBuf - 1] = 0;
	return nLen;
}

// ---------------------------------------------------------------------------------------------
// Extension libraries.

BOOL AFXAPI AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE hModule)
{
	if (hModule == NULL)
		return FALSE;
	// A repeated call succeeds without touching the handles, so those of the first call stay until
	// AfxTermExtensionModule clears the flag.
	if (state.bInitialized)
		return TRUE;
	state.bInitialized = TRUE;
	state.hModule = hModule;
	state.hResource = hModule;
	state.pFirstSharedClass = NULL;
	state.pFirstSharedFactory = NULL;
	return TRUE;
}

// Deletes the libraries of this module or, with bAll, every library in the chain. They are removed
// with delete, so they must have been created with new.
void AFXAPI AfxTermExtensionModule(AFX_EXTENSION_MODULE& state, BOOL bAll)
{
	if (!state.bInitialized)
		return;
	for (;;)
	{
		CDynLinkLibrary* pFound = NULL;
		{
			// The lock covers just the search and is released before the delete below, whose
			// destructor needs it exclusively; holding it across both would deadlock. The search
			// restarts at the head each time because the chain has changed.
			ChainLock lock(false);
			for (CDynLinkLibrary* pDLL = g_moduleState.m_pLibraryHead; pDLL != NULL;
				pDLL = pDLL->m_pNextDLL)
			{
				if (bAll || pDLL->m_hModule == state.hModule)
				{
					pFound = pDLL;
					break;
				}
			}
		}
		if (pFound == NULL)
			break;
		delete pFound;   // the destructor unlinks it
	}
	state.bInitialized = FALSE;
}

IMPLEMENT_DYNAMIC(CDynLinkLibrary, CCmdTarget)

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL bSystem)
	: m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(bSystem),
	  m_pNextDLL(NULL)
{
	// The handles are copied from state, so AfxInitExtensionModule must have filled it in before
	// this constructor runs.
	LinkIntoChain();
}

CDynLinkLibrary::CDynLinkLibrary(HINSTANCE hModule, HINSTANCE hResource)
	: m_hModule(hModule), m_hResource(hResource), m_bSystem(FALSE), m_pNextDLL(NULL)
{
	LinkIntoChain();
}

void CDynLinkLibrary::LinkIntoChain()
{
	ChainLock lock(true);
	// Inserting at the head keeps the newest library first, the order in which
	// AfxFindResourceHandle searches.
	m_pNextDLL = g_moduleState.m_pLibraryHead;
	g_moduleState.m_pLibraryHead = this;
}

CDynLinkLibrary::~CDynLinkLibrary()
{
	ChainLock lock(true);
	// ppLink points at the link that leads to the current library, so the head and a later entry
	// are removed the same way. With C, B, A in the chain, removing B makes C's m_pNextDLL point
	// to A.
	for (CDynLinkLibrary** ppLink = &g_moduleState.m_pLibraryHead; *ppLink != NULL;
		ppLink = &(*ppLink)->m_pNextDLL)
	{
		if (*ppLink == this)
		{
			*ppLink = m_pNextDLL;
			break;
		}
	}
	m_pNextDLL = NULL;
}
