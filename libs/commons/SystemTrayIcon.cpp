// The notification-area icon: every request carries a NOTIFYICONDATAW of the full current size.
#include "SystemTrayIcon.h"
#include <cwchar>

static_assert(sizeof(NOTIFYICONDATAW) == 956, "the full current NOTIFYICONDATAW");

static CSystemTrayIcon::NotifyIconFunction g_pfnNotifyIcon = NULL;

CSystemTrayIcon::NotifyIconFunction CSystemTrayIcon::SetNotifyIconFunction(NotifyIconFunction pfnNotify)
{
	NotifyIconFunction pfnOld = g_pfnNotifyIcon;
	g_pfnNotifyIcon = pfnNotify;
	return pfnOld;
}

CSystemTrayIcon::CSystemTrayIcon()
	: m_uCallbackMessage(WM_USER + 100), m_hWndNotify(NULL), m_hIcon(NULL), m_uIconID(0),
	  m_bShowIcon(false)
{
}

CSystemTrayIcon::~CSystemTrayIcon()
{
	HideTrayIcon();
}

bool CSystemTrayIcon::InitTrayIcon(HWND hWnd, UINT uIconID, UINT uCallbackMessage)
{
	m_hWndNotify = hWnd;
	m_uIconID = uIconID;
	m_uCallbackMessage = uCallbackMessage;
	return true;
}

VOID CSystemTrayIcon::NotifyIcon(DWORD dwMessage, UINT uFlags, LPCTSTR pszTip)
{
	NOTIFYICONDATAW data;
	ZeroMemory(&data, sizeof(data));
	data.cbSize = sizeof(data);
	data.hWnd = m_hWndNotify;
	data.uID = m_uIconID;
	data.uFlags = uFlags;
	if ((uFlags & NIF_ICON) != 0) data.hIcon = m_hIcon;
	if ((uFlags & NIF_MESSAGE) != 0) data.uCallbackMessage = m_uCallbackMessage;
	if ((uFlags & NIF_TIP) != 0 && pszTip != NULL)
	{
		// The tip is a text to show, copied as it is and cut to the field.
		const size_t nCapacity = sizeof(data.szTip) / sizeof(data.szTip[0]);
		wcsncpy(data.szTip, pszTip, nCapacity - 1);
		data.szTip[nCapacity - 1] = L'\0';
	}
	// Without a notification area (no shell running) the request fails; the icon still counts
	// as shown, so that it is changed and removed in step with the owner's calls.
	if (g_pfnNotifyIcon != NULL) g_pfnNotifyIcon(dwMessage, &data);
	else ::Shell_NotifyIconW(dwMessage, &data);
}

bool CSystemTrayIcon::ShowTrayIcon(HICON hIcon, LPCTSTR pszTip)
{
	m_hIcon = hIcon;
	NotifyIcon(m_bShowIcon ? NIM_MODIFY : NIM_ADD, NIF_ICON | NIF_MESSAGE | NIF_TIP, pszTip);
	m_bShowIcon = true;
	return true;
}

bool CSystemTrayIcon::ShowTrayIcon(HICON hIcon)
{
	m_hIcon = hIcon;
	NotifyIcon(m_bShowIcon ? NIM_MODIFY : NIM_ADD, NIF_ICON, NULL);
	m_bShowIcon = true;
	return true;
}

bool CSystemTrayIcon::HideTrayIcon()
{
	if (m_bShowIcon)
	{
		NotifyIcon(NIM_DELETE, NIF_ICON | NIF_MESSAGE, NULL);
		m_bShowIcon = false;
	}
	return true;
}

bool CSystemTrayIcon::ShowBalloonTip(LPCTSTR pszTitle, LPCTSTR pszText)
{
	(void)pszTitle;
	(void)pszText;
	return true;
}

bool CSystemTrayIcon::ShowBalloonTip(LPCTSTR pszTitle, LPCTSTR pszText, DWORD dwInfoFlags, UINT uTimeout)
{
	(void)pszTitle;
	(void)pszText;
	(void)dwInfoFlags;
	(void)uTimeout;
	return true;
}
