// CCmdTarget: message-map lookup and command routing; CCmdUI.
#include "wndinternal.h"

// Finds the handler for a message or command by walking message maps from the derived class
// towards its bases, then runs it or just reports that it exists. OnCmdMsg turns an ID and code
// into an AFX_MSGCALL, which DispatchMapEntry matches against one map after another.
// CCmdUI::DoUpdate can take that route twice: first so a handler can set the state of a menu item
// or control, then as a query, to disable commands without a handler. Wait cursor calls go to the
// application, or to a counter here when there is none.
IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget()
{
}

CCmdTarget::~CCmdTarget()
{
}

// Root of the map chain: the NULL base function ends the walk in DispatchMapEntry, and the NULL
// pfnDispatch of the single entry ends the entry loops.
const AFX_MSGMAP* PASCAL CCmdTarget::GetThisMessageMap()
{
	static const AFX_MSGMAP_ENTRY _messageEntries[] = { { 0, 0, 0, 0, NULL, NULL } };
	static const AFX_MSGMAP messageMap = { NULL, &_messageEntries[0] };
	return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
	return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* AFXAPI AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg,
	UINT nCode, UINT nID)
{
	for (; lpEntry->pfnDispatch != NULL; ++lpEntry)
	{
		if (lpEntry->pnRegistered == NULL && lpEntry->nMessage == nMsg &&
			lpEntry->nCode == nCode && nID >= lpEntry->nID && nID <= lpEntry->nLastID)
			return lpEntry;
	}
	return NULL;
}

namespace {

// Registered messages (0xC000 to 0xFFFF) are matched through the variable of their entry.
const AFX_MSGMAP_ENTRY* FindRegisteredEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg)
{
	for (; lpEntry->pfnDispatch != NULL; ++lpEntry)
	{
		if (lpEntry->pnRegistered != NULL && *lpEntry->pnRegistered == nMsg)
			return lpEntry;
	}
	return NULL;
}

} // namespace

// The first match wins, so a derived class hides its bases even if its handler returns FALSE. With
// pHandlerInfo set, nothing is run: the target is filled in and TRUE means a handler exists.
BOOL CCmdTarget::DispatchMapEntry(AFX_MSGCALL& call, AFX_CMDHANDLERINFO* pHandlerInfo)
{
	const bool bRegistered = call.nMsg >= 0xC000 && call.nMsg <= 0xFFFF;
	for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != NULL;
		pMap = pMap->pfnGetBaseMap != NULL ? (*pMap->pfnGetBaseMap)() : NULL)
	{
		const AFX_MSGMAP_ENTRY* pEntry = bRegistered
			? FindRegisteredEntry(pMap->lpEntries, call.nMsg)
			: AfxFindMessageEntry(pMap->lpEntries, call.nMsg, call.nCode, call.nID);
		if (pEntry == NULL)
			continue;
		if (pHandlerInfo != NULL)
		{
			pHandlerInfo->pTarget = this;
			pHandlerInfo->pmf = NULL;
			return TRUE;
		}
		return (*pEntry->pfnDispatch)(this, call);
	}
	return FALSE;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
	// The message is in the high word of the code (WM_NOTIFY, reflected codes); plain
	// commands and control notifications have none and are WM_COMMAND.
	// Events of OLE controls go to the event sink map.
	if ((UINT)nCode == CN_EVENT)
		return OnEvent(nID, static_cast<AFX_EVENT*>(pExtra), pHandlerInfo);
	UINT nMsg = 0;
	UINT nRealCode = (UINT)nCode;
	// The update code is kept whole because entries are compared with the full value; splitting it
	// would leave a false message number in nMsg.
	if (nRealCode != CN_UPDATE_COMMAND_UI)
	{
		nMsg = HIWORD(nRealCode);
		nRealCode = LOWORD(nRealCode);
	}
	if (nMsg == 0)
		nMsg = WM_COMMAND;

	AFX_MSGCALL call;
	call.nMsg = nMsg;
	call.wParam = 0;
	call.lParam = 0;
	call.nID = nID;
	call.nCode = nRealCode;
	call.pExtra = pExtra;
	call.lResult = 0;
	return DispatchMapEntry(call, pHandlerInfo);
}

namespace {

// Without an application the wait cursor is counted here.
int g_nWaitCount = 0;
HCURSOR g_hcurRestore = NULL;

void DoWaitCursor(int nCode)
{
	CWinApp* pApp = AfxGetApp();
	if (pApp != NULL)
	{
		pApp->DoWaitCursor(nCode);
		return;
	}
	g_nWaitCount += nCode;
	if (g_nWaitCount > 0)
	{
		HCURSOR hcurPrev = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
		// Saved on the step from 0 to 1 alone. A nested begin (1 to 2) would otherwise store the
		// wait cursor itself as the one to restore.
		if (nCode > 0 && g_nWaitCount == 1)
			g_hcurRestore = hcurPrev;
	}
	else
	{
		// An extra end would leave -1, and the next begin would then only reach 0 and show no wait
		// cursor.
		g_nWaitCount = 0;
		::SetCursor(g_hcurRestore);
	}
}

} // namespace

void CCmdTarget::BeginWaitCursor()
{
	DoWaitCursor(1);
}

void CCmdTarget::EndWaitCursor()
{
	DoWaitCursor(-1);
}

void CCmdTarget::RestoreWaitCursor()
{
	DoWaitCursor(0);
}

// ---------------------------------------------------------------------------------------------
// CCmdUI

CCmdUI::CCmdUI()
	: m_nID(0), m_nIndex(0), m_pMenu(NULL), m_pSubMenu(NULL), m_pOther(NULL), m_nIndexMax(0),
	  m_bEnableChanged(FALSE), m_bContinueRouting(FALSE)
{
}

void CCmdUI::Enable(BOOL bOn)
{
	if (m_pMenu != NULL)
	{
		if (m_pSubMenu != NULL)
			return;   // popups are left alone
		::EnableMenuItem(m_pMenu->m_hMenu, m_nIndex,
			MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
	}
	else if (m_pOther != NULL)
	{
		// A control that loses its enabled state while it has the focus passes the focus on.
		if (!bOn && ::GetFocus() == m_pOther->m_hWnd)
		{
			HWND hParent = ::GetParent(m_pOther->m_hWnd);
			if (hParent != NULL)
				::SendMessage(hParent, WM_NEXTDLGCTL, 0, FALSE);
		}
		::EnableWindow(m_pOther->m_hWnd, bOn);
	}
	// Tells DoUpdate that the handler has decided the state, whichever way, so the automatic
	// disabling is skipped.
	m_bEnableChanged = TRUE;
}

// A menu item knows just checked or not, but a button gets nCheck as it is, so 2 gives the
// indeterminate state. Controls that don't report DLGC_BUTTON are left alone.
void CCmdUI::SetCheck(int nCheck)
{
	if (m_pMenu != NULL)
	{
		if (m_pSubMenu != NULL)
			return;
		::CheckMenuItem(m_pMenu->m_hMenu, m_nIndex,
			MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
	}
	else if (m_pOther != NULL &&
		(::SendMessage(m_pOther->m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON))
	{
		::SendMessage(m_pOther->m_hWnd, BM_SETCHECK, (WPARAM)nCheck, 0);
	}
}

void CCmdUI::SetRadio(BOOL bOn)
{
	SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCTSTR lpszText)
{
	if (m_pMenu != NULL)
	{
		if (m_pSubMenu != NULL)
			return;
		// ModifyMenu replaces the flags of the item, so the present checked and grayed bits are
		// read first and passed back. The type bits are removed because the item becomes a string.
		UINT nState = ::GetMenuState(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION);
		nState &= ~(MF_BITMAP | MF_OWNERDRAW | MF_SEPARATOR);
		::ModifyMenu(m_pMenu->m_hMenu, m_nIndex, MF_BYPOSITION | MF_STRING | nState, m_nID,
			lpszText);
	}
	else if (m_pOther != NULL)
	{
		_AfxSetWindowText(m_pOther->m_hWnd, lpszText);
	}
}

void CCmdUI::ContinueRouting()
{
	m_bContinueRouting = TRUE;
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
	if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF || pTarget == NULL)
		return TRUE;
	// Cleared before routing so that a call to Enable for an earlier item does not count for this
	// one.
	m_bEnableChanged = FALSE;
	BOOL bResult = pTarget->OnCmdMsg(m_nID, (int)CN_UPDATE_COMMAND_UI, this, NULL);
	if (bDisableIfNoHndler && !m_bEnableChanged)
	{
		// A non-NULL info makes this second pass a pure query: the command is looked up but not
		// executed.
		AFX_CMDHANDLERINFO info;
		info.pTarget = NULL;
		if (!pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info))
			Enable(FALSE);
	}
	return bResult;
}
