// The chat target bar: its history of targets, its menu and its painting.
#include "WndChatControl.h"
#include "CommonsModule.h"
#include <SkinRenderManager.h>
#include <SkinResourceManager.h>
#include <BitImage.h>

namespace {

// Bitmaps of Commons: the tiled background and the two button strips.
const UINT IDB_CHAT_BAR = 2004;
const UINT IDB_CHAT_HISTORY = 2005;
const UINT IDB_CHAT_CLOSE = 2006;

// Texts are composed into buffers of this many characters (cut, always terminated).
const INT TEXT_CHARS = 64;

const COLORREF TEXT_COLOUR = RGB(10, 10, 10);

// prefix + the user's nickname + suffix, cut to the buffer. The nickname comes from the
// network and is copied as text, never used as a format.
VOID ComposeText(WCHAR (&szText)[TEXT_CHARS], LPCWSTR pszPrefix, IClientUserItem* pIClientUserItem,
	LPCWSTR pszSuffix)
{
	LPCWSTR pszNickName = pIClientUserItem != NULL ? pIClientUserItem->GetNickName() : NULL;
	szText[0] = 0;
	INT nLength = 0;
	// The three parts share one count, so a long nickname pushes the suffix out. A prefix of 4 and
	// a suffix of 5 characters leave room for a nickname of 54 before anything is cut at 63.
	for (LPCWSTR psz : { pszPrefix, pszNickName != NULL ? pszNickName : L"", pszSuffix })
	{
		while (*psz != 0 && nLength < TEXT_CHARS - 1) szText[nLength++] = *psz++;
	}
	szText[nLength] = 0;
}


} // namespace

// Button clicks reach these handlers through the CWnd::OnCommand call that ends OnCommand, which
// takes out the history menu's ids first.
BEGIN_MESSAGE_MAP(CWndChatControl, CWnd)
	ON_WM_CREATE()
	ON_WM_DESTROY()
	ON_WM_PAINT()
	ON_WM_SIZE()
	ON_BN_CLICKED(IDC_CHAT_CONTROL_CLOSE, &CWndChatControl::OnBnClickedClose)
	ON_BN_CLICKED(IDC_CHAT_CONTROL_HISTORY, &CWndChatControl::OnBnClickedControl)
END_MESSAGE_MAP()

CWndChatControl::CWndChatControl()
	: m_pIChatTargetUserItem(NULL), m_pIChatControlSink(NULL), m_bMenuBuilt(false)
{
	ZeroMemory(m_dwMenuUserID, sizeof(m_dwMenuUserID));
	ZeroMemory(m_bMenuEntry, sizeof(m_bMenuEntry));
}

CWndChatControl::~CWndChatControl()
{
}

VOID CWndChatControl::SetChatControlSink(IChatControlSink* pIChatControlSink)
{
	m_pIChatControlSink = pIChatControlSink;
}

DWORD CWndChatControl::GetChatTargetUserID()
{
	return m_pIChatTargetUserItem != NULL ? m_pIChatTargetUserItem->GetUserID() : 0;
}

IClientUserItem* CWndChatControl::GetHistoryUserItem(INT_PTR nIndex) const
{
	if (nIndex < 0 || nIndex >= m_UserItemHistory.GetCount()) return NULL;
	return m_UserItemHistory.GetAt(nIndex);
}

VOID CWndChatControl::NotifyTarget(IClientUserItem* pIClientUserItem)
{
	if (m_pIChatControlSink != NULL) m_pIChatControlSink->OnChangeChatTarget(pIClientUserItem);
}

VOID CWndChatControl::RedrawBar()
{
	if (GetSafeHwnd() != NULL)
		RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ERASENOW);
}

// NULL ends the target and leaves the history alone; the sink is told and the bar redrawn either
// way. Later calls read the stored items through their pointers, so an item must go through
// DeleteUserItem before it ceases to exist.
VOID CWndChatControl::SetChatTargetUser(IClientUserItem* pIClientUserItem)
{
	m_pIChatTargetUserItem = pIClientUserItem;

	if (pIClientUserItem != NULL)
	{
		// One entry per user id, the newest at the end.
		const DWORD dwUserID = pIClientUserItem->GetUserID();
		// Runs backwards so that RemoveAt does not shift entries still to be visited. Choosing
		// user 7 in a history of 5, 7, 9 leaves 5, 9, 7.
		for (INT_PTR i = m_UserItemHistory.GetCount() - 1; i >= 0; i--)
		{
			if (m_UserItemHistory[i]->GetUserID() == dwUserID) m_UserItemHistory.RemoveAt(i);
		}
		m_UserItemHistory.Add(pIClientUserItem);
		// One entry was added at most, so dropping the oldest one restores the limit.
		if (m_UserItemHistory.GetCount() > MAX_CHAT_HISTORY) m_UserItemHistory.RemoveAt(0);
	}

	// Told last, so a sink that asks the bar for its target already gets the new one.
	NotifyTarget(pIClientUserItem);
	RedrawBar();
}

VOID CWndChatControl::DeleteUserItem(IClientUserItem* pIClientUserItem)
{
	if (pIClientUserItem == NULL) return;

	const DWORD dwUserID = pIClientUserItem->GetUserID();
	for (INT_PTR i = 0; i < m_UserItemHistory.GetCount(); i++)
	{
		if (m_UserItemHistory[i]->GetUserID() == dwUserID)
		{
			m_UserItemHistory.RemoveAt(i);
			// SetChatTargetUser keeps one entry per user id, so the first match is the only one.
			break;
		}
	}

	if (pIClientUserItem == m_pIChatTargetUserItem)
	{
		m_pIChatTargetUserItem = NULL;
		NotifyTarget(NULL);
		RedrawBar();
	}
}

// Fills the menu and records which user each entry stands for, so that OnCommand can resolve a
// choice even if the history changes meanwhile. Without a target it returns false and leaves the
// previous record as it was.
bool CWndChatControl::BuildHistoryMenu(CSkinMenu& Menu)
{
	if (m_pIChatTargetUserItem == NULL || m_UserItemHistory.IsEmpty()) return false;

	ZeroMemory(m_dwMenuUserID, sizeof(m_dwMenuUserID));
	ZeroMemory(m_bMenuEntry, sizeof(m_bMenuEntry));
	m_bMenuBuilt = true;

	WCHAR szText[TEXT_CHARS];
	// Setting a target also puts it in the history, so a lone entry is the target itself and there
	// is no one to switch to.
	if (m_UserItemHistory.GetCount() < 2)
	{
		Menu.AppendMenu(0, L"没有历史聊天对象", MF_GRAYED);
	}
	else
	{
		const DWORD dwTargetID = m_pIChatTargetUserItem->GetUserID();
		for (INT_PTR i = 0; i < m_UserItemHistory.GetCount() && i < MAX_CHAT_HISTORY; i++)
		{
			IClientUserItem* pIClientUserItem = m_UserItemHistory[i];
			if (pIClientUserItem->GetUserID() == dwTargetID) continue;
			ComposeText(szText, L"与 [ ", pIClientUserItem, L" ] 交谈");
			// The id carries the history index, not the menu position. With a history of 5, 7, 9
			// and target 9, users 5 and 7 get offsets 0 and 1, and slot 2 stays unmarked.
			Menu.AppendMenu(UINT(IDM_SELECT_CHAT_TARGET + i), szText);
			m_dwMenuUserID[i] = pIClientUserItem->GetUserID();
			m_bMenuEntry[i] = true;
		}
	}

	Menu.AppendSeparator();
	ComposeText(szText, L"取消与 [ ", m_pIChatTargetUserItem, L" ] 交谈");
	Menu.AppendMenu(IDM_CANCEL_CHAT_TARGET, szText);
	return true;
}

BOOL CWndChatControl::OnCommand(WPARAM wParam, LPARAM lParam)
{
	const UINT nCommandID = LOWORD(wParam);

	if (nCommandID == IDM_CANCEL_CHAT_TARGET)
	{
		// The cancelled user stays in the history and can be chosen again.
		m_pIChatTargetUserItem = NULL;
		NotifyTarget(NULL);
		RedrawBar();
		return TRUE;
	}

	if (nCommandID >= IDM_SELECT_CHAT_TARGET && nCommandID < IDM_SELECT_CHAT_TARGET + MAX_CHAT_HISTORY)
	{
		const INT_PTR nIndex = INT_PTR(nCommandID - IDM_SELECT_CHAT_TARGET);
		IClientUserItem* pIClientUserItem = NULL;
		if (m_bMenuBuilt)
		{
			// The user the menu showed at that place, wherever the history holds him now; no
			// one when he has left since.
			const DWORD dwUserID = m_dwMenuUserID[nIndex];
			// An unmarked slot holds a zeroed id; testing its flag keeps it from matching a user
			// whose id is 0.
			for (INT_PTR i = 0; m_bMenuEntry[nIndex] && i < m_UserItemHistory.GetCount(); i++)
			{
				if (m_UserItemHistory[i]->GetUserID() == dwUserID)
				{
					pIClientUserItem = m_UserItemHistory[i];
					break;
				}
			}
		}
		else
		{
			// Until a menu has been built there is no record, so the offset is taken as a history
			// index, with its range checked.
			pIClientUserItem = GetHistoryUserItem(nIndex);
		}
		if (pIClientUserItem != NULL) SetChatTargetUser(pIClientUserItem);
		// The command counts as handled even when the user has gone; the target then stays
		// unchanged.
		return TRUE;
	}

	return CWnd::OnCommand(wParam, lParam);
}

int CWndChatControl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
	if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;

	const HINSTANCE hCommons = CommonsModule();
	const CRect rcCreate(0, 0, 0, 0);
	m_btClose.Create(NULL, WS_CHILD | WS_VISIBLE, rcCreate, this, IDC_CHAT_CONTROL_CLOSE);
	m_btControl.Create(NULL, WS_CHILD | WS_VISIBLE, rcCreate, this, IDC_CHAT_CONTROL_HISTORY);
	m_btClose.SetButtonImage(IDB_CHAT_CLOSE, hCommons, true, false);
	m_btControl.SetButtonImage(IDB_CHAT_HISTORY, hCommons, true, false);

	// As tall as the background; the width stays.
	CBitImage ImageBar;
	ImageBar.LoadFromResource(hCommons, IDB_CHAT_BAR);
	CRect rcWindow;
	GetWindowRect(&rcWindow);
	const INT nHeight = ImageBar.IsNull() ? rcWindow.Height() : ImageBar.GetHeight();
	// Comes after the buttons are created, so that the WM_SIZE from a changed height finds them
	// and OnSize can place them.
	SetWindowPos(NULL, 0, 0, rcWindow.Width(), nHeight, SWP_NOMOVE | SWP_NOZORDER);
	return 0;
}

void CWndChatControl::OnDestroy()
{
	// The target is then dropped without a call to the sink, unlike a cancel from the menu.
	CWnd::OnDestroy();
	// The owner closes the bar to end the target; the history stays for the next window.
	m_pIChatTargetUserItem = NULL;
}

void CWndChatControl::OnSize(UINT nType, int cx, int cy)
{
	CWnd::OnSize(nType, cx, cy);

	CRect rcButton;
	// WM_SIZE can arrive before OnCreate has made the buttons, hence the handle checks.
	if (m_btControl.GetSafeHwnd() != NULL)
	{
		m_btControl.GetWindowRect(&rcButton);
		m_btControl.MoveWindow(3, cy - rcButton.Height(), rcButton.Width(), rcButton.Height());
	}
	if (m_btClose.GetSafeHwnd() != NULL)
	{
		m_btClose.GetWindowRect(&rcButton);
		// Bottom right, 3 pixels from the edge: in a bar 300 wide, a button 20 wide starts at 277.
		m_btClose.MoveWindow(cx - rcButton.Width() - 3, cy - rcButton.Height(), rcButton.Width(),
			rcButton.Height());
	}
}

void CWndChatControl::OnPaint()
{
	CPaintDC dc(this);
	CRect rcClient;
	GetClientRect(&rcClient);

	// The buttons paint themselves: leave them out whether or not the owner clips children.
	for (CWnd* pButton : { static_cast<CWnd*>(&m_btClose), static_cast<CWnd*>(&m_btControl) })
	{
		// A hidden button is not cut out, so the background is painted where it would be.
		if (pButton->GetSafeHwnd() == NULL || !pButton->IsWindowVisible()) continue;
		CRect rcButton;
		pButton->GetWindowRect(&rcButton);
		// GetWindowRect gives screen coordinates, while the clip region of the paint DC uses
		// client ones.
		ScreenToClient(&rcButton);
		::ExcludeClipRect(dc.GetSafeHdc(), rcButton.left, rcButton.top, rcButton.right, rcButton.bottom);
	}

	CBitImage ImageBar;
	LoadSkinnedBitmap(ImageBar, IDB_CHAT_BAR);
	// The width is also the loop's step, so a zero width would never end it. A bitmap 100 wide in
	// a client 250 wide is drawn at 0, 100 and 200.
	if (!ImageBar.IsNull() && ImageBar.GetWidth() > 0)
	{
		for (INT x = 0; x < rcClient.Width(); x += ImageBar.GetWidth())
			ImageBar.BitBlt(dc.GetSafeHdc(), x, 0, SRCCOPY);
	}

	if (m_pIChatTargetUserItem != NULL)
	{
		WCHAR szText[TEXT_CHARS];
		ComposeText(szText, L"目标用户“", m_pIChatTargetUserItem, L"”");

		CSkinResourceManager* pResources = CSkinResourceManager::GetInstance();
		HFONT hFont = pResources != NULL ? static_cast<HFONT>(pResources->GetDefaultFont().GetSafeHandle())
			: NULL;
		const HDC hDC = dc.GetSafeHdc();
		const HGDIOBJ hOldFont = hFont != NULL ? ::SelectObject(hDC, hFont) : NULL;
		::SetBkMode(hDC, TRANSPARENT);
		::SetTextColor(hDC, TEXT_COLOUR);
		// The text is centred in what remains below the top 6 pixels, so it sits 3 pixels under
		// the bar's true middle.
		CRect rcText(rcClient.left + 22, rcClient.top + 6, rcClient.right - 40, rcClient.bottom);
		// A nickname is shown as it is: no '&' prefixes.
		::DrawTextW(hDC, szText, -1, &rcText,
			DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | DT_LEFT);
		// The old font goes back before the DC is released, so the shared font is not left
		// selected in it.
		if (hOldFont != NULL) ::SelectObject(hDC, hOldFont);
	}
}

void CWndChatControl::OnBnClickedClose()
{
	// The owner answers by closing the bar; the bar keeps its target until then.
	NotifyTarget(NULL);
}

void CWndChatControl::OnBnClickedControl()
{
	CSkinMenu Menu;
	if (!Menu.CreateMenu()) return;
	// With no target nothing pops up, and the local menu is simply dropped.
	if (!BuildHistoryMenu(Menu)) return;
	Menu.TrackPopupMenu(this);
}
