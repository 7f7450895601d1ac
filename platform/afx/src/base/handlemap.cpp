// The per-thread maps from Win32 handles to wrapper objects.
#include "afx.h"
#include "afxhandle.h"
#include "threadslots.h"

#include <new>
#include <unordered_map>
#include <vector>

// Finds the wrapper object for a Win32 handle, using a separate set of maps for each thread and
// one map per kind of handle. A map keeps permanent entries, made when an object attaches a
// handle, apart from temporary wrappers, which it creates on demand and deletes itself. The
// functions that create, attach and detach temporaries are registered process-wide under a lock
// and copied into a thread's map when it is fetched. The maps need no lock, as they are reached
// through fiber-local storage.
struct CHandleMap::Impl
{
	// Not owned: the objects enter and leave through SetPermanent and RemoveHandle and are never
	// deleted here.
	std::unordered_map<HANDLE, CObject*> permanent;
	// Owned by the map and deleted by DeleteTemp.
	std::unordered_map<HANDLE, CObject*> temporary;
};

CHandleMap::CHandleMap(PFN_CREATE pfnCreate, PFN_ATTACH pfnAttach, PFN_DETACH pfnDetach)
	: m_pImpl(new Impl), m_pfnCreate(pfnCreate), m_pfnAttach(pfnAttach), m_pfnDetach(pfnDetach)
{
}

CHandleMap::~CHandleMap()
{
	// Temporaries have to go while m_pImpl still exists. Permanent objects are left alone.
	DeleteTemp();
	delete m_pImpl;
}

void CHandleMap::SetFactory(PFN_CREATE pfnCreate, PFN_ATTACH pfnAttach, PFN_DETACH pfnDetach)
{
	m_pfnCreate = pfnCreate;
	m_pfnAttach = pfnAttach;
	m_pfnDetach = pfnDetach;
}

// Permanent entries are searched first, so an attached object wins over a temporary made earlier
// for the same handle. Repeated calls return the same temporary until DeleteTemp runs. NULL comes
// back for a NULL handle or a kind with no factory registered.
CObject* CHandleMap::FromHandle(HANDLE h)
{
	if (h == NULL)
		return NULL;
	if (CObject* p = LookupPermanent(h))
		return p;
	if (CObject* p = LookupTemporary(h))
		return p;
	if (m_pfnCreate == NULL || m_pfnAttach == NULL)
		return NULL;

	CObject* pTemp = (*m_pfnCreate)();
	if (pTemp == NULL)
		AfxThrowMemoryException();
	(*m_pfnAttach)(pTemp, h);
	try
	{
		m_pImpl->temporary[h] = pTemp;
	}
	catch (const std::bad_alloc&)
	{
		// The wrapper never got into the map, so it is destroyed here. Detaching first keeps its
		// destructor from destroying a handle it does not own.
		if (m_pfnDetach != NULL)
			(*m_pfnDetach)(pTemp);
		delete pTemp;
		AfxThrowMemoryException();
	}
	return pTemp;
}

void CHandleMap::DeleteTemp()
{
	if (m_pImpl->temporary.empty())
		return;
	// Taken out first: a destructor that looks up handles must not see half-deleted objects.
	std::unordered_map<HANDLE, CObject*> old;
	old.swap(m_pImpl->temporary);
	for (auto& entry : old)
	{
		CObject* pTemp = entry.second;
		if (m_pfnDetach != NULL)
			(*m_pfnDetach)(pTemp);
		delete pTemp;
	}
}

void CHandleMap::SetPermanent(HANDLE h, CObject* permOb)
{
	if (h == NULL)
		return;
	try
	{
		// An existing entry is overwritten: the last object attached to a handle is the one found.
		m_pImpl->permanent[h] = permOb;
	}
	catch (const std::bad_alloc&)
	{
		AfxThrowMemoryException();
	}
}

// Erasing a handle that is not in the map does nothing. A temporary wrapper for the same handle
// stays.
void CHandleMap::RemoveHandle(HANDLE h)
{
	m_pImpl->permanent.erase(h);
}

CObject* CHandleMap::LookupPermanent(HANDLE h) const
{
	auto it = m_pImpl->permanent.find(h);
	return it != m_pImpl->permanent.end() ? it->second : NULL;
}

CObject* CHandleMap::LookupTemporary(HANDLE h) const
{
	auto it = m_pImpl->temporary.find(h);
	return it != m_pImpl->temporary.end() ? it->second : NULL;
}

int CHandleMap::GetPermanentCount() const
{
	return (int)m_pImpl->permanent.size();
}

int CHandleMap::GetTemporaryCount() const
{
	return (int)m_pImpl->temporary.size();
}

// ---------------------------------------------------------------------------------------------
// Registered factories (process-wide) and the maps of each thread. The thread's maps live in
// fiber-local storage, whose callback frees them when the thread ends.

namespace {

struct Factory
{
	CHandleMap::PFN_CREATE pfnCreate;
	CHandleMap::PFN_ATTACH pfnAttach;
	CHandleMap::PFN_DETACH pfnDetach;
};

// Plain data, zero before any constructor runs: registration from static initializers of any
// source of the DLL works whatever their order.
Factory g_factories[afxHandleMapKindCount];
SRWLOCK g_factoryLock = SRWLOCK_INIT;

struct ThreadMaps
{
	CHandleMap* maps[afxHandleMapKindCount];
	// Nesting depth of AfxLockTempMaps on this thread.
	LONG nTempLock;
};

DWORD g_flsIndex = FLS_OUT_OF_INDEXES;
INIT_ONCE g_flsOnce = INIT_ONCE_STATIC_INIT;

// Called by Windows with the value stored for a thread that ends, and by FlsFree for values still
// stored. Deleting each map also deletes its temporaries.
void WINAPI FreeThreadMaps(PVOID pData)
{
	ThreadMaps* pMaps = static_cast<ThreadMaps*>(pData);
	if (pMaps == NULL)
		return;
	for (CHandleMap*& pMap : pMaps->maps)
	{
		delete pMap;
		pMap = NULL;
	}
	delete pMaps;
}

BOOL CALLBACK AllocFlsIndex(PINIT_ONCE, PVOID, PVOID*)
{
	g_flsIndex = FlsAlloc(FreeThreadMaps);
	// TRUE even when FlsAlloc fails: the attempt counts as done and is not repeated, and
	// GetThreadMaps detects the failure by the index.
	return TRUE;
}

} // namespace

// Gives the thread maps' slot back when the library is unloaded, so that no thread that ends
// later calls a clean-up routine in freed code.
void AfxFreeThreadMapSlot()
{
	if (g_flsIndex != FLS_OUT_OF_INDEXES)
		FlsFree(g_flsIndex);
	// The one-time initialization stays completed, so no new slot is allocated and GetThreadMaps
	// returns NULL from now on.
	g_flsIndex = FLS_OUT_OF_INDEXES;
}

namespace {

ThreadMaps* GetThreadMaps(BOOL bCreate)
{
	InitOnceExecuteOnce(&g_flsOnce, AllocFlsIndex, NULL, NULL);
	if (g_flsIndex == FLS_OUT_OF_INDEXES)
		return NULL;
	ThreadMaps* pMaps = static_cast<ThreadMaps*>(FlsGetValue(g_flsIndex));
	if (pMaps == NULL && bCreate)
	{
		// The parentheses matter: they zero the map pointers and the lock count.
		pMaps = new (std::nothrow) ThreadMaps();
		if (pMaps == NULL)
			AfxThrowMemoryException();
		FlsSetValue(g_flsIndex, pMaps);
	}
	return pMaps;
}

Factory GetFactory(UINT nKind)
{
	AcquireSRWLockShared(&g_factoryLock);
	// Copied as a whole under the lock, so the three functions come from the same registration.
	Factory f = g_factories[nKind];
	ReleaseSRWLockShared(&g_factoryLock);
	return f;
}

} // namespace

BOOL AFXAPI AfxSetHandleMapFactory(UINT nKind, CHandleMap::PFN_CREATE pfnCreate,
	CHandleMap::PFN_ATTACH pfnAttach, CHandleMap::PFN_DETACH pfnDetach)
{
	if (nKind >= afxHandleMapKindCount)
		return FALSE;
	AcquireSRWLockExclusive(&g_factoryLock);
	g_factories[nKind].pfnCreate = pfnCreate;
	g_factories[nKind].pfnAttach = pfnAttach;
	g_factories[nKind].pfnDetach = pfnDetach;
	ReleaseSRWLockExclusive(&g_factoryLock);
	return TRUE;
}

CHandleMap* AFXAPI AfxGetHandleMap(UINT nKind, BOOL bCreate)
{
	if (nKind >= afxHandleMapKindCount)
		return NULL;
	ThreadMaps* pMaps = GetThreadMaps(bCreate);
	if (pMaps == NULL)
		return NULL;
	// A reference into the thread's array, so the assignment below stores the new map there.
	CHandleMap*& pMap = pMaps->maps[nKind];
	Factory f = GetFactory(nKind);
	if (pMap == NULL)
	{
		if (!bCreate)
			return NULL;
		pMap = new (std::nothrow) CHandleMap(f.pfnCreate, f.pfnAttach, f.pfnDetach);
		if (pMap == NULL)
			AfxThrowMemoryException();
	}
	else if (f.pfnCreate != NULL)
	{
		// The kind may have been registered after this thread's map was made.
		pMap->SetFactory(f.pfnCreate, f.pfnAttach, f.pfnDetach);
	}
	return pMap;
}

CHandleMap* AFXAPI afxMapHWND(BOOL bCreate) { return AfxGetHandleMap(afxHandleMapHWND, bCreate); }
CHandleMap* AFXAPI afxMapHMENU(BOOL bCreate) { return AfxGetHandleMap(afxHandleMapHMENU, bCreate); }
CHandleMap* AFXAPI afxMapHDC(BOOL bCreate) { return AfxGetHandleMap(afxHandleMapHDC, bCreate); }
CHandleMap* AFXAPI afxMapHGDIOBJ(BOOL bCreate) { return AfxGetHandleMap(afxHandleMapHGDIOBJ, bCreate); }
CHandleMap* AFXAPI afxMapHIMAGELIST(BOOL bCreate) { return AfxGetHandleMap(afxHandleMapHIMAGELIST, bCreate); }

void AFXAPI AfxDeleteTempMaps()
{
	// Does not create anything: a thread without maps has no temporaries.
	ThreadMaps* pMaps = GetThreadMaps(FALSE);
	if (pMaps == NULL)
		return;
	for (CHandleMap* pMap : pMaps->maps)
	{
		if (pMap != NULL)
			pMap->DeleteTemp();
	}
}

void AFXAPI AfxLockTempMaps()
{
	ThreadMaps* pMaps = GetThreadMaps(TRUE);
	++pMaps->nTempLock;
}

// Calls nest: after two locks the first unlock lowers the count to 1 and returns FALSE; the second
// reaches 0 and, if asked to, deletes the temporaries. TRUE means they were deleted, so FALSE is
// also the answer when bDeleteTemps is FALSE or nothing was locked.
BOOL AFXAPI AfxUnlockTempMaps(BOOL bDeleteTemps)
{
	ThreadMaps* pMaps = GetThreadMaps(FALSE);
	if (pMaps == NULL || pMaps->nTempLock == 0)
		return FALSE;
	if (--pMaps->nTempLock == 0 && bDeleteTemps)
	{
		AfxDeleteTempMaps();
		return TRUE;
	}
	return FALSE;
}
