// CCmdTarget as a COM object: the reference count, the interface map and the event sink map.
#include "afxdisp.h"

namespace {

// Holds just the end marker, a NULL piid. With no base map either, this is where a walk up the
// class chain stops.
const AFX_INTERFACEMAP_ENTRY g_cmdTargetInterfaces[] = { { NULL, (size_t)-1 } };
const AFX_INTERFACEMAP g_cmdTargetInterfaceMap = { NULL, &g_cmdTargetInterfaces[0] };

// The end marker here is the NULL pfnDispatch, which OnEvent tests for.
const AFX_EVENTSINKMAP_ENTRY g_cmdTargetEvents[] = { { 0, 0, 0, 0, NULL, NULL } };
const AFX_EVENTSINKMAP g_cmdTargetEventSinkMap = { NULL, &g_cmdTargetEvents[0] };

} // namespace

const AFX_INTERFACEMAP* PASCAL CCmdTarget::GetThisInterfaceMap()
{
	return &g_cmdTargetInterfaceMap;
}

const AFX_INTERFACEMAP* CCmdTarget::GetInterfaceMap() const
{
	return GetThisInterfaceMap();
}

const AFX_EVENTSINKMAP* PASCAL CCmdTarget::GetThisEventSinkMap()
{
	return &g_cmdTargetEventSinkMap;
}

const AFX_EVENTSINKMAP* CCmdTarget::GetEventSinkMap() const
{
	return GetThisEventSinkMap();
}

// Walks from the most derived map to the base maps, so a derived entry hides a base entry for the
// same interface. The pointer comes back without an added reference; InternalQueryInterface adds
// one for its callers.
LPUNKNOWN CCmdTarget::GetInterface(const void* iid)
{
	if (iid == NULL)
		return NULL;
	const IID& riid = *static_cast<const IID*>(iid);
	const bool bUnknown = ::IsEqualIID(riid, IID_IUnknown) != FALSE;
	for (const AFX_INTERFACEMAP* pMap = GetInterfaceMap(); pMap != NULL;
		pMap = pMap->pfnGetBaseMap != NULL ? (*pMap->pfnGetBaseMap)() : NULL)
	{
		for (const AFX_INTERFACEMAP_ENTRY* pEntry = pMap->pEntry; pEntry->piid != NULL; ++pEntry)
		{
			// IUnknown is the first interface of the most derived map that has any.
			if (bUnknown || ::IsEqualIID(riid, *static_cast<const IID*>(pEntry->piid)))
				return reinterpret_cast<LPUNKNOWN>(reinterpret_cast<BYTE*>(this) + pEntry->nOffset);
		}
	}
	return NULL;
}

DWORD CCmdTarget::InternalQueryInterface(const void* iid, LPVOID* ppvObj)
{
	if (ppvObj == NULL)
		return (DWORD)E_POINTER;
	*ppvObj = NULL;
	LPUNKNOWN lpUnk = GetInterface(iid);
	if (lpUnk == NULL)
		return (DWORD)E_NOINTERFACE;
	*ppvObj = lpUnk;
	// Goes through the external count: in an aggregate the reference belongs to the outer object,
	// which is also the one a later Release through it reaches.
	ExternalAddRef();
	return (DWORD)S_OK;
}

DWORD CCmdTarget::InternalAddRef()
{
	return (DWORD)::InterlockedIncrement(&m_dwRef);
}

DWORD CCmdTarget::InternalRelease()
{
	// A release at zero is ignored, so the count cannot go negative and OnFinalRelease is not run
	// again.
	if (m_dwRef == 0)
		return 0;
	LONG lResult = ::InterlockedDecrement(&m_dwRef);
	if (lResult == 0)
		OnFinalRelease();
	// The object may be gone by now, so only the local result is used.
	return (DWORD)lResult;
}

// The External methods hand the call to the outer object of an aggregate, and otherwise use this
// object's own map and count.
DWORD CCmdTarget::ExternalQueryInterface(const void* iid, LPVOID* ppvObj)
{
	if (m_pOuterUnknown != NULL)
		return (DWORD)m_pOuterUnknown->QueryInterface(*static_cast<const IID*>(iid), ppvObj);
	return InternalQueryInterface(iid, ppvObj);
}

DWORD CCmdTarget::ExternalAddRef()
{
	if (m_pOuterUnknown != NULL)
		return m_pOuterUnknown->AddRef();
	return InternalAddRef();
}

DWORD CCmdTarget::ExternalRelease()
{
	if (m_pOuterUnknown != NULL)
		return m_pOuterUnknown->Release();
	return InternalRelease();
}

// The result carries no added reference.
LPUNKNOWN CCmdTarget::GetControllingUnknown()
{
	if (m_pOuterUnknown != NULL)
		return m_pOuterUnknown;
	return GetInterface(&IID_IUnknown);
}

// The default ending needs an object made with new; one stored otherwise must override this.
void CCmdTarget::OnFinalRelease()
{
	delete this;
}

// Finds the entry whose event kind, dispatch id and control id range match. Both range ends count:
// 100 to 103 accepts four controls.
BOOL CCmdTarget::OnEvent(UINT idCtrl, AFX_EVENT* pEvent, AFX_CMDHANDLERINFO* pHandlerInfo)
{
	if (pEvent == NULL)
		return FALSE;
	for (const AFX_EVENTSINKMAP* pMap = GetEventSinkMap(); pMap != NULL;
		pMap = pMap->pfnGetBaseMap != NULL ? (*pMap->pfnGetBaseMap)() : NULL)
	{
		for (const AFX_EVENTSINKMAP_ENTRY* pEntry = pMap->lpEntries; pEntry->pfnDispatch != NULL;
			++pEntry)
		{
			if (pEntry->nEventKind != pEvent->m_eventKind || pEntry->dispid != pEvent->m_dispid ||
				idCtrl < pEntry->nCtrlIDFirst || idCtrl > pEntry->nCtrlIDLast)
				continue;
			// With pHandlerInfo the caller only asks whether a handler exists, so the target is
			// reported and nothing is run.
			if (pHandlerInfo != NULL)
			{
				pHandlerInfo->pTarget = this;
				pHandlerInfo->pmf = NULL;
				return TRUE;
			}
			// A handler that returns FALSE lets the search go on to later entries and base maps.
			if ((*pEntry->pfnDispatch)(this, pEvent, pEntry->pbParamInfo))
				return TRUE;
		}
	}
	return FALSE;
}
