// For tests of windows that open the account service centre as a modal dialog: a thread timer
// that, inside the dialog's modal loop, notes the page each centre shows once its page window
// exists and closes the centre, so that the test goes on and can check which page was opened.
#pragma once
#include <DlgService.h>
#include <vector>

namespace service_watch {

// The page every closed centre was showing, in order.
inline std::vector<int>& Runs()
{
	static std::vector<int> s_Runs;
	return s_Runs;
}

inline BOOL CALLBACK CloseCentre(HWND hWnd, LPARAM)
{
	CDlgService* pDlgService = dynamic_cast<CDlgService*>(CWnd::FromHandlePermanent(hWnd));
	if (pDlgService == NULL || !pDlgService->IsWindowVisible()) return TRUE;
	const BYTE cbPage = pDlgService->GetCurrentPage();
	CDlgServiceItem* pItem = pDlgService->GetServiceItem(cbPage);
	if (pItem == NULL || pItem->GetSafeHwnd() == NULL) return TRUE;
	Runs().push_back(cbPage);
	pDlgService->EndDialog(IDCANCEL);
	return FALSE;
}

inline VOID CALLBACK OnWatchTimer(HWND, UINT, UINT_PTR, DWORD)
{
	::EnumThreadWindows(::GetCurrentThreadId(), CloseCentre, 0);
}

inline UINT_PTR& TimerID()
{
	static UINT_PTR s_nTimer = 0;
	return s_nTimer;
}

// Starts watching (again) with an empty record.
inline void Arm()
{
	Runs().clear();
	if (TimerID() == 0) TimerID() = ::SetTimer(NULL, 0, 30, OnWatchTimer);
}

inline void Disarm()
{
	if (TimerID() != 0) ::KillTimer(NULL, TimerID());
	TimerID() = 0;
}

} // namespace service_watch
