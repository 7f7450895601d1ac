// CWnd's modal loop, used by CDialog::DoModal: the thread's own message pump, so posted
// messages, timers and socket notifications keep flowing, and loops can nest.
#include "wndinternal.h"

namespace {

BOOL IsIdleMessage(MSG* pMsg)
{
	CWinThread* pThread = AfxGetThread();
	return pThread != NULL ? pThread->IsIdleMessage(pMsg) : _AfxInternalIsIdleMessage(pMsg);
}

} // namespace

int CWnd::RunModalLoop(DWORD dwFlags)
{
	BOOL bIdle = TRUE;
	LONG lIdleCount = 0;
	BOOL bShowIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
	HWND hWndSelf = m_hWnd;
	HWND hWndParent = ::GetParent(hWndSelf);
	m_nFlags |= (WF_MODALLOOP | WF_CONTINUEMODAL);
	MSG* pMsg = AfxGetCurrentMessage();

	for (;;)
	{
		// Idle: show the window the first time the queue is empty, tell the parent, give the
		// window WM_KICKIDLE until it wants no more.
		while (bIdle && !::PeekMessage(pMsg, NULL, 0, 0, PM_NOREMOVE))
		{
			if (bShowIdle)
			{
				ShowWindow(SW_SHOWNORMAL);
				UpdateWindow();
				bShowIdle = FALSE;
			}
			if (!(dwFlags & MLF_NOIDLEMSG) && hWndParent != NULL && lIdleCount == 0)
				::SendMessage(hWndParent, WM_ENTERIDLE, MSGF_DIALOGBOX,
					reinterpret_cast<LPARAM>(hWndSelf));
			if ((dwFlags & MLF_NOKICKIDLE) ||
				!SendMessage(WM_KICKIDLE, MSGF_DIALOGBOX, (LPARAM)lIdleCount++))
				bIdle = FALSE;
		}

		do
		{
			if (!AfxPumpMessage())
			{
				// WM_QUIT ends this loop and is posted again, with its exit code, for the
				// loop outside.
				AfxPostQuitMessage((int)pMsg->wParam);
				m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
				return -1;
			}
			if (bShowIdle && (pMsg->message == 0x0118 || pMsg->message == WM_SYSKEYDOWN))
			{
				ShowWindow(SW_SHOWNORMAL);
				UpdateWindow();
				bShowIdle = FALSE;
			}
			// A window destroyed without EndModalLoop ends the loop too.
			if (!::IsWindow(hWndSelf) || !ContinueModal())
			{
				m_nFlags &= ~(WF_MODALLOOP | WF_CONTINUEMODAL);
				return m_nModalResult;
			}
			if (IsIdleMessage(pMsg))
			{
				bIdle = TRUE;
				lIdleCount = 0;
			}
		} while (::PeekMessage(pMsg, NULL, 0, 0, PM_NOREMOVE));
	}
}

BOOL CWnd::ContinueModal()
{
	return (m_nFlags & WF_CONTINUEMODAL) != 0;
}

void CWnd::EndModalLoop(int nResult)
{
	m_nModalResult = nResult;
	if (m_nFlags & WF_CONTINUEMODAL)
	{
		m_nFlags &= ~WF_CONTINUEMODAL;
		PostMessage(WM_NULL);   // wakes the loop up
	}
}
