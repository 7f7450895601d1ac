#include "PlatformEvent.h"

CPlatformEvent* CPlatformEvent::m_pPlatformEvent = NULL;

CPlatformEvent::CPlatformEvent()
{
	if (m_pPlatformEvent == NULL)
		m_pPlatformEvent = this;
}

CPlatformEvent::~CPlatformEvent()
{
	if (m_pPlatformEvent == this)
		m_pPlatformEvent = NULL;
	m_EventWndArray.RemoveAll();
}

bool CPlatformEvent::IsLive(const tagEventWnd& EventWnd) const
{
	return ::IsWindow(EventWnd.hWnd)
		&& ::GetWindowThreadProcessId(EventWnd.hWnd, NULL) == EventWnd.dwThreadID;
}

VOID CPlatformEvent::RemoveDeadWindows()
{
	for (INT_PTR i = m_EventWndArray.GetCount() - 1; i >= 0; i--)
	{
		if (!IsLive(m_EventWndArray[i]))
			m_EventWndArray.RemoveAt(i);
	}
}

bool CPlatformEvent::RegisterEventWnd(HWND hWnd)
{
	if (hWnd == NULL || !::IsWindow(hWnd))
		return false;
	RemoveDeadWindows();
	for (INT_PTR i = 0; i < m_EventWndArray.GetCount(); i++)
	{
		if (m_EventWndArray[i].hWnd == hWnd)
			return false;
	}
	tagEventWnd EventWnd = { hWnd, ::GetWindowThreadProcessId(hWnd, NULL) };
	m_EventWndArray.Add(EventWnd);
	return true;
}

VOID CPlatformEvent::PostPlatformEvent(WORD wEventID, LPARAM lParam)
{
	RemoveDeadWindows();
	for (INT_PTR i = 0; i < m_EventWndArray.GetCount(); i++)
		::PostMessage(m_EventWndArray[i].hWnd, WM_PLATFORM_EVENT, wEventID, lParam);
}

VOID CPlatformEvent::SendPlatformEvent(WORD wEventID, LPARAM lParam)
{
	RemoveDeadWindows();
	// A receiver may register another window or destroy one while it handles the event: the
	// windows are taken from a copy of the list, each checked again just before it gets it.
	CQXArray<tagEventWnd> Receivers(m_EventWndArray);
	for (INT_PTR i = 0; i < Receivers.GetCount(); i++)
	{
		if (IsLive(Receivers[i]))
			::SendMessage(Receivers[i].hWnd, WM_PLATFORM_EVENT, wEventID, lParam);
	}
}
