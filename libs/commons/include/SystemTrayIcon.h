// CSystemTrayIcon: one icon of a window in the notification area. The first ShowTrayIcon adds
// it, later ones change it, HideTrayIcon (and the destructor) removes it.
#pragma once
#include "CommonsDefs.h"
#include <shellapi.h>

class COMMONS_CLASS CSystemTrayIcon
{
public:
	// What carries a request to the notification area (Shell_NotifyIconW unless replaced).
	typedef BOOL (WINAPI* NotifyIconFunction)(DWORD dwMessage, PNOTIFYICONDATAW pData);

	CSystemTrayIcon();
	virtual ~CSystemTrayIcon();

	// The owner window that receives the callback message, and the icon's id. Always true.
	bool InitTrayIcon(HWND hWnd, UINT uIconID, UINT uCallbackMessage = WM_USER + 100);
	// The icon with its callback message and tip (cut to 127 characters): added the first
	// time, changed afterwards. Always true.
	bool ShowTrayIcon(HICON hIcon, LPCTSTR pszTip);
	// The picture alone (to flash it): added the first time, changed afterwards. Always true.
	bool ShowTrayIcon(HICON hIcon);
	// Removes the icon when it is shown. Always true.
	bool HideTrayIcon();
	// Balloon tips are not shown. Always true.
	bool ShowBalloonTip(LPCTSTR pszTitle, LPCTSTR pszText);
	bool ShowBalloonTip(LPCTSTR pszTitle, LPCTSTR pszText, DWORD dwInfoFlags, UINT uTimeout);

	bool IsTrayIconShown() const { return m_bShowIcon; }

	// Replaces the route to the notification area for every icon of the process (NULL: the
	// system's again); tests watch the requests through it. Returns the previous route.
	static NotifyIconFunction SetNotifyIconFunction(NotifyIconFunction pfnNotify);

protected:
	UINT m_uCallbackMessage;
	HWND m_hWndNotify;
	HICON m_hIcon;
	UINT m_uIconID;
	bool m_bShowIcon;

private:
	// The request with the owner, the id and the given parts.
	VOID NotifyIcon(DWORD dwMessage, UINT uFlags, LPCTSTR pszTip);

	CSystemTrayIcon(const CSystemTrayIcon&) = delete;
	CSystemTrayIcon& operator=(const CSystemTrayIcon&) = delete;
};
