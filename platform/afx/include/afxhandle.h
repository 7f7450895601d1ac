// Per-thread maps from Win32 handles to the wrapper objects of the class layer.
//
// Every thread keeps one map per handle kind (windows, menus, device contexts, GDI objects,
// image lists). A map holds two kinds of entries:
//   - permanent: an object that owns or explicitly wraps the handle (CWnd::Attach,
//     CWnd::Create, CGdiObject::Attach ...). It stays until RemoveHandle.
//   - temporary: a wrapper made on demand by FromHandle for a handle that has no permanent
//     object. It never owns its handle. AfxDeleteTempMaps (called at idle time by the
//     message loop) takes the handle out of each temporary and then deletes the object, so no
//     handle is ever destroyed by that clean-up.
// A handle seen from another thread gets a temporary of that thread's own.
//
// The map does not know the wrapper classes: the half of the layer that owns a kind registers
// three functions for it with AfxSetHandleMapFactory (create an empty wrapper, put a handle into
// it, take the handle out again).
#pragma once
#include "afxdefs.h"

class CObject;

class AFX_API CHandleMap
{
public:
	// Makes an empty wrapper object (no handle yet), or returns NULL.
	typedef CObject* (AFXAPI* PFN_CREATE)();
	// Puts the handle into a wrapper made by PFN_CREATE (for a DC both m_hDC and m_hAttribDC).
	typedef void (AFXAPI* PFN_ATTACH)(CObject* pObject, HANDLE hHandle);
	// Clears the handle(s) of a temporary wrapper before it is deleted.
	typedef void (AFXAPI* PFN_DETACH)(CObject* pObject);

	CHandleMap(PFN_CREATE pfnCreate, PFN_ATTACH pfnAttach, PFN_DETACH pfnDetach);
	~CHandleMap();

	// The permanent object of the handle if there is one, else this thread's temporary wrapper,
	// made now when needed. NULL for a NULL handle or when no factory is registered.
	CObject* FromHandle(HANDLE h);
	// Detaches and deletes every temporary wrapper of this map.
	void DeleteTemp();

	void SetPermanent(HANDLE h, CObject* permOb);
	// Removes the permanent entry only; a temporary of the same handle lives until DeleteTemp.
	void RemoveHandle(HANDLE h);

	CObject* LookupPermanent(HANDLE h) const;
	CObject* LookupTemporary(HANDLE h) const;

	// Number of entries (tests and diagnostics).
	int GetPermanentCount() const;
	int GetTemporaryCount() const;

	// Replaces the factory functions (used when a map was made before its kind was registered).
	void SetFactory(PFN_CREATE pfnCreate, PFN_ATTACH pfnAttach, PFN_DETACH pfnDetach);

private:
	CHandleMap(const CHandleMap&) = delete;
	CHandleMap& operator=(const CHandleMap&) = delete;

	struct Impl;
	Impl* m_pImpl;
	PFN_CREATE m_pfnCreate;
	PFN_ATTACH m_pfnAttach;
	PFN_DETACH m_pfnDetach;
};

// Handle kinds that have a map.
enum AFX_HANDLE_MAP_KIND
{
	afxHandleMapHWND = 0,
	afxHandleMapHMENU,
	afxHandleMapHDC,
	afxHandleMapHGDIOBJ,
	afxHandleMapHIMAGELIST,
	afxHandleMapKindCount
};

// Registers the wrapper factory of a handle kind for every thread, present and future.
// Call it before the first FromHandle of that kind (a static initializer of Afx.dll does).
AFX_API BOOL AFXAPI AfxSetHandleMapFactory(UINT nKind, CHandleMap::PFN_CREATE pfnCreate,
	CHandleMap::PFN_ATTACH pfnAttach, CHandleMap::PFN_DETACH pfnDetach);

// The calling thread's map of a kind; made on first use when bCreate, else NULL until then.
AFX_API CHandleMap* AFXAPI AfxGetHandleMap(UINT nKind, BOOL bCreate = FALSE);

AFX_API CHandleMap* AFXAPI afxMapHWND(BOOL bCreate = FALSE);
AFX_API CHandleMap* AFXAPI afxMapHMENU(BOOL bCreate = FALSE);
AFX_API CHandleMap* AFXAPI afxMapHDC(BOOL bCreate = FALSE);
AFX_API CHandleMap* AFXAPI afxMapHGDIOBJ(BOOL bCreate = FALSE);
AFX_API CHandleMap* AFXAPI afxMapHIMAGELIST(BOOL bCreate = FALSE);

// Deletes the temporary wrappers of every map of the calling thread (idle-time clean-up).
// It does so whatever the lock count below is; callers that may run inside a handler which
// still holds temporaries (a nested loop) use the lock pair instead.
AFX_API void AFXAPI AfxDeleteTempMaps();

// A per-thread lock count on the temporaries: AfxUnlockTempMaps deletes them (when bDeleteTemps)
// only when the count falls back to zero. Returns TRUE when they were deleted.
AFX_API void AFXAPI AfxLockTempMaps();
AFX_API BOOL AFXAPI AfxUnlockTempMaps(BOOL bDeleteTemps = TRUE);
