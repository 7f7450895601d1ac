// CPlatformEvent: the windows of the lobby that want to hear when something about the signed-in
// player changed (logon finished, sign-out, the player's data, a client installed, the skin
// colour), and the delivery of such an event to all of them as WM_PLATFORM_EVENT with the event
// number in wParam. The application object holds the one instance (GetInstance).
#pragma once
#include <windows.h>
#include <QXArray.h>

#define WM_PLATFORM_EVENT       (WM_USER + 1000)   // 2024

// Event numbers (wParam).
#define EVENT_USER_LOGON        1    // logon finished (sent)
#define EVENT_USER_LOGOUT       2    // the player signs out, switch account (sent)
#define EVENT_USER_INFO_UPDATE  3    // the signed-in player's data changed
#define EVENT_DOWN_LOAD_FINISH  20   // a client was installed (posted; server id << 16 | kind id)
#define EVENT_SKIN_CONFIG_UPDATE 21  // the skin colour changed (posted)

class CPlatformEvent
{
public:
	CPlatformEvent();
	virtual ~CPlatformEvent();

	// False for a handle that is no window or that is registered already; else the window is
	// added at the end of the list.
	bool RegisterEventWnd(HWND hWnd);
	// To every registered window that still lives, in registration order.
	VOID PostPlatformEvent(WORD wEventID, LPARAM lParam);
	// As PostPlatformEvent with SendMessage: returns once every window has handled the event.
	VOID SendPlatformEvent(WORD wEventID, LPARAM lParam);

	static CPlatformEvent* GetInstance() { return m_pPlatformEvent; }

private:
	// A window is remembered with the thread that made it. A handle whose window is gone, or
	// that names a window of another thread by now (handles are reused), has left the list
	// before the next delivery, so that an event never reaches a stranger's window.
	struct tagEventWnd
	{
		HWND hWnd;
		DWORD dwThreadID;
	};
	bool IsLive(const tagEventWnd& EventWnd) const;
	VOID RemoveDeadWindows();

	CQXArray<tagEventWnd> m_EventWndArray;
	static CPlatformEvent* m_pPlatformEvent;

	CPlatformEvent(const CPlatformEvent&) = delete;
	CPlatformEvent& operator=(const CPlatformEvent&) = delete;
};
