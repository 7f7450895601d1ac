// The own-user panel and its popup: background pieces recoloured by the skin, the signed-in
// player's face and texts, the copy of the game id and the platform events that enable and
// disable it.
#include "WndUserInfoCtrl.h"
#include "PlatformEvent.h"
#include "DlgService.h"
#include <algorithm>
#include <GlobalUserInfo.h>
#include <FaceItemControl.h>
#include <SkinRenderManager.h>
#include <SkinResourceManager.h>
#include <Information.h>
#include <BitImage.h>
#include <atlimage.h>
#include <time.h>

namespace {

// The idle caption of the copy button. OnTimer and a logout put it back after one of the two
// result captions below was shown.
const LPCWSTR COPY_ID_TEXT = L"复制ID";
const LPCWSTR COPY_DONE_TEXT = L"已复制";
const LPCWSTR COPY_FAILED_TEXT = L"复制失败";

// NULL also stands for "nobody signed in", which is a user id of 0, so DrawPanel needs one test
// only. The result points into the global user object, and the caller must not free it.
tagGlobalUserData* SignedInUser()
{
	CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
	if (pUserInfo == NULL || pUserInfo->GetGlobalUserData()->dwUserID == 0) return NULL;
	return pUserInfo->GetGlobalUserData();
}

// The font belongs to the resource manager, so callers select it and never delete it. On NULL they
// draw with whatever font the device context already has.
CFont* SkinFont()
{
	CSkinResourceManager* pResources = CSkinResourceManager::GetInstance();
	if (pResources == NULL || pResources->GetDefaultFont().GetSafeHandle() == NULL) return NULL;
	return &pResources->GetDefaultFont();
}

// A bitmap of the program's resources recoloured by the skin.
VOID LoadRendered(CBitImage& Image, UINT uBitmapID)
{
	// The bitmap is loaded and recoloured afresh at every paint, so a change of skin colour shows
	// at the next repaint. If the resource is missing, Image stays null and callers test for that
	// before drawing.
	Image.LoadFromResource(AfxGetInstanceHandle(), uBitmapID);
	if (!Image.IsNull() && CSkinRenderManager::GetInstance() != NULL)
		CSkinRenderManager::GetInstance()->RenderImage(Image);
}

// A missing bitmap counts as height 0. Recolouring is left out because only the size is wanted.
INT BitmapHeight(UINT uBitmapID)
{
	CBitImage Image;
	Image.LoadFromResource(AfxGetInstanceHandle(), uBitmapID);
	return Image.IsNull() ? 0 : Image.GetHeight();
}

} // namespace

tagLogonClock LogonClockOf(__int64 llTime)
{
	// These are the values a caller gets for a negative time or when one of the two conversions
	// fails.
	tagLogonClock Clock = { -1, 0, 0, -1, -1, -1 };
	if (llTime < 0) return Clock;
	// Seconds since 1970 to the 100-ns ticks since 1601 of a FILETIME.
	const unsigned __int64 ullTicks = (unsigned __int64)llTime * 10000000ULL + 116444736000000000ULL;
	// The cast keeps the low 32 bits and the shift gives the high 32. For llTime 0 the ticks are
	// exactly the offset added above, which is midnight of 1 January 1970 UTC.
	FILETIME FileTime = { (DWORD)ullTicks, (DWORD)(ullTicks >> 32) };
	SYSTEMTIME Universal, Local;
	if (!::FileTimeToSystemTime(&FileTime, &Universal)) return Clock;
	// With NULL the system's current time zone is used, so second 0 becomes 08:00:00 on a machine
	// set to UTC+8.
	if (!::SystemTimeToTzSpecificLocalTime(NULL, &Universal, &Local)) return Clock;
	Clock.nYear = Local.wYear;
	Clock.nMonth = Local.wMonth;
	Clock.nDay = Local.wDay;
	Clock.nHour = Local.wHour;
	Clock.nMinute = Local.wMinute;
	Clock.nSecond = Local.wSecond;
	return Clock;
}

CString FormatLogonTime(const tagLogonClock& Clock)
{
	// Month to second are padded to two digits: 2024, 3, 5, 8, 0, 7 gives 2024年03月05日 08:00:07.
	// Fields that could not be had are printed as they are, as -1 or 00.
	CString strText;
	strText.Format(L"登录时间：%d年%02d月%02d日 %02d:%02d:%02d", Clock.nYear, Clock.nMonth, Clock.nDay,
		Clock.nHour, Clock.nMinute, Clock.nSecond);
	return strText;
}

bool CopyGameIDToClipboard(HWND hOwner, DWORD dwGameID)
{
	// The largest DWORD, 4294967295, has ten digits, so it fits with its terminator.
	WCHAR szText[16];
	_snwprintf(szText, _countof(szText), L"%lu", (unsigned long)dwGameID);
	szText[_countof(szText) - 1] = 0;
	// The size is in bytes and includes the terminating null, which CF_UNICODETEXT requires: the
	// id 12345 takes 6 characters, 12 bytes.
	const SIZE_T cbText = (wcslen(szText) + 1) * sizeof(WCHAR);
	// The clipboard takes movable memory, which is why the block is locked for the copy and
	// unlocked before it is handed over.
	HGLOBAL hMemory = ::GlobalAlloc(GMEM_MOVEABLE, cbText);
	if (hMemory == NULL) return false;
	LPVOID pMemory = ::GlobalLock(hMemory);
	if (pMemory == NULL)
	{
		::GlobalFree(hMemory);
		return false;
	}
	memcpy(pMemory, szText, cbText);
	::GlobalUnlock(hMemory);
	// This fails while another window has the clipboard open. The block is still ours then and has
	// to be freed.
	if (!::OpenClipboard(hOwner))
	{
		::GlobalFree(hMemory);
		return false;
	}
	// Once the clipboard holds the block it belongs to the system.
	const bool bDone = ::EmptyClipboard() && ::SetClipboardData(CF_UNICODETEXT, hMemory) != NULL;
	::CloseClipboard();
	// After a successful SetClipboardData the block must not be freed here; only a failed
	// hand-over leaves it with us.
	if (!bDone) ::GlobalFree(hMemory);
	return bDone;
}

// ---------------------------------------------------------------------------------------------
// The popup.

BEGIN_MESSAGE_MAP(CDlgUserInfoExpand, CDialog)
	ON_WM_ERASEBKGND()
	ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CDlgUserInfoExpand::CDlgUserInfoExpand() : CDialog(IDD_USER_INFO_EXPAND)
{
}

CDlgUserInfoExpand::~CDlgUserInfoExpand()
{
}

BOOL CDlgUserInfoExpand::OnInitDialog()
{
	// The template's controls exist by the time of WM_INITDIALOG, so the two buttons can be
	// subclassed from here on.
	CDialog::OnInitDialog();
	m_btModify.SubclassDlgItem(IDC_USER_INFO_MODIFY, this);
	m_btScore.SubclassDlgItem(IDC_USER_INFO_SCORE, this);
	m_btModify.SetWindowText(L"修改资料");
	m_btScore.SetWindowText(L"查看积分");

	CBitImage ImageBack;
	ImageBack.LoadFromResource(AfxGetInstanceHandle(), IDB_USER_INFO_POPUP);
	// The window takes the size of its background bitmap; 268 x 171 is used when the bitmap cannot
	// be loaded. The position is left alone because ShowExpand sets it at each showing.
	const INT cx = ImageBack.IsNull() ? 268 : ImageBack.GetWidth();
	const INT cy = ImageBack.IsNull() ? 171 : ImageBack.GetHeight();
	SetWindowPos(NULL, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
	const UINT uFlags = SWP_NOZORDER | SWP_NOACTIVATE;
	m_btModify.SetWindowPos(NULL, 110, 135, 65, 20, uFlags);
	m_btScore.SetWindowPos(NULL, 194, 135, 65, 20, uFlags);
	m_btScore.EnableWindow(FALSE);
	return TRUE;
}

BOOL CDlgUserInfoExpand::OnCommand(WPARAM wParam, LPARAM lParam)
{
	switch (LOWORD(wParam))
	{
	case IDC_USER_INFO_MODIFY:
	{
		CDlgService DlgService;
		DlgService.DoModal();
		return TRUE;
	}
	case IDC_USER_INFO_SCORE:
		return TRUE;
	}
	// IDOK and IDCANCEL go through the base class to OnOK, which does nothing, and OnCancel, which
	// hides the popup. The base versions would call EndDialog, which is meant for modal dialogs.
	return CDialog::OnCommand(wParam, lParam);
}

// All drawing happens here, there is no paint handler. A repaint therefore has to be asked for
// with erasing on, as Invalidate() does by default. The picture is built in memory and copied once
// to avoid flicker.
BOOL CDlgUserInfoExpand::OnEraseBkgnd(CDC* pDC)
{
	CRect rcClient;
	GetClientRect(&rcClient);
	if (rcClient.IsRectEmpty()) return TRUE;
	CImage ImageBuffer;
	if (!ImageBuffer.Create(rcClient.Width(), rcClient.Height(), 32)) return TRUE;
	// GetDC of the image must be matched by ReleaseDC before ImageBuffer goes out of scope. The
	// CDC is a temporary wrapper and must not be kept or deleted.
	CDC* pBufferDC = CDC::FromHandle(ImageBuffer.GetDC());
	pBufferDC->FillSolidRect(&rcClient, RGB(255, 255, 255));

	CBitImage ImageBack;
	LoadRendered(ImageBack, IDB_USER_INFO_POPUP);
	if (!ImageBack.IsNull()) ImageBack.BitBlt(pBufferDC->GetSafeHdc(), 0, 0, SRCCOPY);

	CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
	if (pUserInfo != NULL)
	{
		const tagGlobalUserData* pUserData = pUserInfo->GetGlobalUserData();
		if (CFaceItemControl::GetInstance() != NULL)
			CFaceItemControl::GetInstance()->DrawFaceBig(pBufferDC, 5, 5, pUserData->cbGender);
		CFont* pOldFont = NULL;
		if (SkinFont() != NULL) pOldFont = pBufferDC->SelectObject(SkinFont());
		pBufferDC->SetBkMode(TRANSPARENT);
		pBufferDC->SetTextColor(RGB(0, 0, 0));
		CString strGameID, strUnderWrite;
		strGameID.Format(L"用 户 ID:%d", (int)pUserData->dwGameID);
		WCHAR szUnderWrite[LEN_UNDER_WRITE];
		wcsncpy(szUnderWrite, pUserData->szUnderWrite, LEN_UNDER_WRITE - 1);
		// wcsncpy writes no terminator when the source fills the whole limit, so the last cell is
		// set by hand.
		szUnderWrite[LEN_UNDER_WRITE - 1] = 0;
		strUnderWrite.Format(L"个性签名：%s", szUnderWrite);
		pBufferDC->TextOut(110, 10, strGameID);
		pBufferDC->TextOut(110, 30, strUnderWrite);
		// The skin's font must be out of the device context before that is released.
		if (pOldFont != NULL) pBufferDC->SelectObject(pOldFont);
	}
	ImageBuffer.BitBlt(pDC->GetSafeHdc(), 0, 0, SRCCOPY);
	ImageBuffer.ReleaseDC();
	return TRUE;
}

void CDlgUserInfoExpand::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
	CDialog::OnActivate(nState, pWndOther, bMinimized);
	// The window is only hidden, so ShowExpand can show the same object again.
	if (nState == WA_INACTIVE) ShowWindow(SW_HIDE);
}

// ---------------------------------------------------------------------------------------------
// The panel.

BEGIN_MESSAGE_MAP(CWndUserInfoCtrl, CWnd)
	ON_WM_CREATE()
	ON_WM_SIZE()
	ON_WM_ERASEBKGND()
	ON_WM_DRAWITEM()
	ON_WM_TIMER()
	ON_MESSAGE(WM_PLATFORM_EVENT, &CWndUserInfoCtrl::OnMessagePlatformEvent)
END_MESSAGE_MAP()

CWndUserInfoCtrl::CWndUserInfoCtrl() : m_llLogonTime(0), m_pDlgUserInfoExpand(NULL)
{
}

CWndUserInfoCtrl::~CWndUserInfoCtrl()
{
	if (m_pDlgUserInfoExpand != NULL)
	{
		// A dialog object made with new does not delete itself when its window goes, so the panel
		// does both. The window may already be gone at this point, hence the handle test.
		if (m_pDlgUserInfoExpand->GetSafeHwnd() != NULL) m_pDlgUserInfoExpand->DestroyWindow();
		delete m_pDlgUserInfoExpand;
		m_pDlgUserInfoExpand = NULL;
	}
}

// The two names are ignored. The window class gets no background brush because OnEraseBkgnd covers
// the whole client area.
BOOL CWndUserInfoCtrl::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
	return CWnd::CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW)), L"", dwStyle, rect,
		pParentWnd, nID);
}

int CWndUserInfoCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
	if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
	if (CPlatformEvent::GetInstance() != NULL) CPlatformEvent::GetInstance()->RegisterEventWnd(m_hWnd);

	const CRect rcEmpty(0, 0, 0, 0);
	// The image buttons start visible but disabled, while the copy button starts hidden as well.
	// EVENT_USER_LOGON enables them all and shows the copy button.
	const DWORD dwButton = WS_CHILD | WS_VISIBLE | WS_DISABLED;
	m_btUserInfo1.Create(NULL, dwButton, rcEmpty, this, IDC_USER_INFO_SERVICE);
	m_btUserInfo2.Create(NULL, dwButton, rcEmpty, this, IDC_USER_INFO_SET);
	m_btUserInfo3.Create(NULL, dwButton, rcEmpty, this, IDC_USER_INFO_EXPAND);
	// BS_OWNERDRAW makes the button send WM_DRAWITEM to this panel, where OnDrawItem paints it.
	m_btCopyID.Create(COPY_ID_TEXT, WS_CHILD | WS_DISABLED | WS_TABSTOP | BS_OWNERDRAW, rcEmpty, this,
		IDC_USER_INFO_COPY_ID);
	if (SkinFont() != NULL) m_btCopyID.SetFont(SkinFont());

	HINSTANCE hInstance = AfxGetInstanceHandle();
	m_btUserInfo1.SetButtonImage(IDB_USER_INFO_BUTTON, L"BT_USER_INFO_1", hInstance, true, false);
	m_btUserInfo2.SetButtonImage(IDB_USER_INFO_BUTTON, L"BT_USER_INFO_2", hInstance, true, false);
	m_btUserInfo3.SetButtonImage(IDB_USER_INFO_EXPAND_BT, hInstance, true, false);

	CRect rcWindow;
	GetWindowRect(&rcWindow);
	// The width stays as the frame gave it and the height becomes that of the middle bitmap. A
	// change of size sends WM_SIZE during this call, so the buttons must have been created before
	// it for RectifyControl to place them.
	SetWindowPos(NULL, 0, 0, rcWindow.Width(), BitmapHeight(IDB_USER_INFO_MIDDLE),
		SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);

	m_ToolTipCtrl.Create(this);
	m_ToolTipCtrl.Activate(TRUE);
	m_ToolTipCtrl.AddTool(&m_btUserInfo1, L"上传头像");
	m_ToolTipCtrl.AddTool(&m_btUserInfo2, L"设置");
	m_ToolTipCtrl.AddTool(&m_btUserInfo3, L"魅力兑换");
	return 0;
}

BOOL CWndUserInfoCtrl::PreTranslateMessage(MSG* pMsg)
{
	// The tooltip control sees mouse messages only when they are relayed to it. MFC offers
	// messages of the child buttons to their parent here too, so one relay serves all three.
	if (m_ToolTipCtrl.GetSafeHwnd() != NULL) m_ToolTipCtrl.RelayEvent(pMsg);
	return CWnd::PreTranslateMessage(pMsg);
}

void CWndUserInfoCtrl::OnSize(UINT nType, int cx, int cy)
{
	CWnd::OnSize(nType, cx, cy);
	RectifyControl(cx, cy);
}

VOID CWndUserInfoCtrl::RectifyControl(INT nWidth, INT nHeight)
{
	// WM_SIZE may come before OnCreate has made the buttons.
	if (m_btUserInfo1.GetSafeHwnd() == NULL) return;
	CRect rcButton;
	m_btUserInfo1.GetWindowRect(&rcButton);
	// Leaves 3 pixels below the image buttons, whose common height is taken from the first.
	const INT nYPos = nHeight - rcButton.Height() - 3;

	const UINT uFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE;
	HDWP hDwp = ::BeginDeferWindowPos(4);
	// DeferWindowPos may return a different handle, so each result replaces hDwp. With SWP_NOSIZE
	// the zero sizes are ignored.
	hDwp = ::DeferWindowPos(hDwp, m_btUserInfo1.m_hWnd, NULL, 75, nYPos, 0, 0, uFlags);
	// Leaves a gap of 17 pixels: a first button 60 wide covers 75 to 135, and the second starts at
	// 152.
	hDwp = ::DeferWindowPos(hDwp, m_btUserInfo2.m_hWnd, NULL, rcButton.Width() + 92, nYPos, 0, 0, uFlags);
	hDwp = ::DeferWindowPos(hDwp, m_btUserInfo3.m_hWnd, NULL, nWidth - 36, nYPos, 0, 0, uFlags);
	if (m_btCopyID.GetSafeHwnd() != NULL)
	{
		DWORD dwGameID = 0;
		if (CGlobalUserInfo::GetInstance() != NULL) dwGameID = CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwGameID;
		CString strGameID;
		// Text and font must match those in DrawPanel, or the button would not sit right behind
		// the drawn id.
		strGameID.Format(L"ID：%lu", (unsigned long)dwGameID);
		CClientDC DC(this);
		CFont* pOldFont = SkinFont() != NULL ? DC.SelectObject(SkinFont()) : NULL;
		const INT nTextWidth = DC.GetTextExtent(strGameID).cx;
		if (pOldFont != NULL) DC.SelectObject(pOldFont);
		// The id starts at 76, so the button follows 6 pixels after its end, but its right edge
		// never passes nWidth - 15. With a text 90 wide, a panel of 240 gives min(172, 176) = 172;
		// a panel of 230 gives min(172, 166) = 166, and DrawPanel shortens the id with an
		// ellipsis.
		const INT nXPos = std::min(nTextWidth + 82, nWidth - 64);
		hDwp = ::DeferWindowPos(hDwp, m_btCopyID.m_hWnd, NULL, nXPos, 39, 49, 16, SWP_NOZORDER | SWP_NOACTIVATE);
	}
	if (hDwp != NULL) ::EndDeferWindowPos(hDwp);
}

// As in the popup, this is the panel's only drawing of itself, so a refresh needs an Invalidate
// that erases.
BOOL CWndUserInfoCtrl::OnEraseBkgnd(CDC* pDC)
{
	CRect rcClient;
	GetClientRect(&rcClient);
	if (rcClient.IsRectEmpty()) return TRUE;
	CImage ImageBuffer;
	if (!ImageBuffer.Create(rcClient.Width(), rcClient.Height(), 32)) return TRUE;
	CDC* pBufferDC = CDC::FromHandle(ImageBuffer.GetDC());
	DrawPanel(pBufferDC, rcClient.Width(), rcClient.Height());
	ImageBuffer.BitBlt(pDC->GetSafeHdc(), 0, 0, SRCCOPY);
	ImageBuffer.ReleaseDC();
	return TRUE;
}

VOID CWndUserInfoCtrl::DrawPanel(CDC* pDC, INT nWidth, INT nHeight)
{
	pDC->FillSolidRect(0, 0, nWidth, nHeight, RGB(255, 255, 255));
	CBitImage ImageLeft, ImageMiddle, ImageRight;
	LoadRendered(ImageLeft, IDB_USER_INFO_LEFT);
	LoadRendered(ImageMiddle, IDB_USER_INFO_MIDDLE);
	LoadRendered(ImageRight, IDB_USER_INFO_RIGHT);
	const HDC hDC = pDC->GetSafeHdc();
	if (!ImageLeft.IsNull()) ImageLeft.BitBlt(hDC, 0, 0, SRCCOPY);
	const INT nLeftWidth = ImageLeft.IsNull() ? 0 : ImageLeft.GetWidth();
	if (!ImageMiddle.IsNull() && ImageMiddle.GetWidth() > 0)
		for (INT nXPos = nLeftWidth; nXPos < nWidth; nXPos += ImageMiddle.GetWidth())
			ImageMiddle.BitBlt(hDC, nXPos, 0, SRCCOPY);
	// Drawn after the tiles, so it covers the end of the row, where the last tile may run past the
	// edge.
	if (!ImageRight.IsNull()) ImageRight.BitBlt(hDC, nWidth - ImageRight.GetWidth(), 0, SRCCOPY);

	CFont* pOldFont = SkinFont() != NULL ? pDC->SelectObject(SkinFont()) : NULL;
	pDC->SetBkMode(TRANSPARENT);
	// With nobody signed in only the background is drawn.
	const tagGlobalUserData* pUserData = SignedInUser();
	if (pUserData != NULL)
	{
		if (CFaceItemControl::GetInstance() != NULL)
			CFaceItemControl::GetInstance()->DrawFaceNormal(pDC, 21, 37, pUserData->cbGender);
		pDC->SetTextColor(RGB(0, 0, 0));
		WCHAR szNickName[LEN_NICKNAME];
		wcsncpy(szNickName, pUserData->szNickName, LEN_NICKNAME - 1);
		szNickName[LEN_NICKNAME - 1] = 0;
		CString strNickName, strGameID;
		strNickName.Format(L"用户名：%s", szNickName);
		strGameID.Format(L"ID：%lu", (unsigned long)pUserData->dwGameID);
		const UINT uFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | DT_LEFT;
		CRect rcNickName(76, 25, nWidth - 15, 39);
		pDC->DrawText(strNickName, &rcNickName, uFormat);
		INT nIDRight = nWidth - 15;
		if (m_btCopyID.GetSafeHwnd() != NULL)
		{
			CRect rcCopy;
			m_btCopyID.GetWindowRect(&rcCopy);
			ScreenToClient(&rcCopy);
			// The id ends 4 pixels before the button. GetWindowRect gives screen coordinates,
			// hence the conversion above.
			nIDRight = rcCopy.left - 4;
		}
		CRect rcGameID(76, 40, nIDRight, 54);
		pDC->DrawText(strGameID, &rcGameID, uFormat);
		pDC->TextOut(18, 7, FormatLogonTime(LogonClockOf(m_llLogonTime)));
	}
	if (pOldFont != NULL) pDC->SelectObject(pOldFont);
}

void CWndUserInfoCtrl::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct)
{
	if (nIDCtl != IDC_USER_INFO_COPY_ID)
	{
		CWnd::OnDrawItem(nIDCtl, lpDrawItemStruct);
		return;
	}
	CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
	CRect rcItem(lpDrawItemStruct->rcItem);
	const bool bPressed = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
	pDC->FillSolidRect(&rcItem, bPressed ? USER_INFO_ID_BACK_DOWN : USER_INFO_ID_BACK);
	pDC->Draw3dRect(&rcItem, USER_INFO_ID_BORDER, USER_INFO_ID_BORDER);
	CString strText;
	// The caption is read from the button itself, so SetCopyText is enough to change what is
	// drawn.
	m_btCopyID.GetWindowText(strText);
	CFont* pOldFont = SkinFont() != NULL ? pDC->SelectObject(SkinFont()) : NULL;
	pDC->SetBkMode(TRANSPARENT);
	pDC->SetTextColor(USER_INFO_ID_TEXT);
	CRect rcText(rcItem);
	pDC->DrawText(strText, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
	if (pOldFont != NULL) pDC->SelectObject(pOldFont);
	if (lpDrawItemStruct->itemState & ODS_FOCUS)
	{
		CRect rcFocus(rcItem);
		rcFocus.DeflateRect(2, 2);
		pDC->DrawFocusRect(&rcFocus);
	}
}

VOID CWndUserInfoCtrl::SetCopyText(LPCTSTR pszText)
{
	m_btCopyID.SetWindowText(pszText);
	// No erasing is needed because OnDrawItem fills the whole button first.
	m_btCopyID.Invalidate(FALSE);
}

INT CWndUserInfoCtrl::ShowPanelMessage(LPCTSTR pszText, UINT uType, UINT nElapse)
{
	CInformation Information(this);
	return Information.ShowMessageBox(pszText, uType, nElapse);
}

VOID CWndUserInfoCtrl::RunServiceDialog()
{
	CDlgService DlgService;
	DlgService.DoModal();
}

VOID CWndUserInfoCtrl::ShowExpand()
{
	if (m_pDlgUserInfoExpand == NULL)
	{
		m_pDlgUserInfoExpand = new CDlgUserInfoExpand;
		if (!m_pDlgUserInfoExpand->Create(IDD_USER_INFO_EXPAND, this))
		{
			// Back to NULL, so the next click tries again instead of using a dialog without a
			// window.
			delete m_pDlgUserInfoExpand;
			m_pDlgUserInfoExpand = NULL;
			return;
		}
	}
	CRect rcWindow;
	GetWindowRect(&rcWindow);
	// Screen coordinates: the popup overlaps the panel's lower edge by 3 pixels.
	m_pDlgUserInfoExpand->SetWindowPos(NULL, rcWindow.left + 8, rcWindow.bottom - 3, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
	m_pDlgUserInfoExpand->ShowWindow(SW_SHOW);
	// The popup object is reused, so its texts and face are drawn again from the current user
	// data.
	m_pDlgUserInfoExpand->Invalidate();
}

BOOL CWndUserInfoCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
	switch (LOWORD(wParam))
	{
	case IDC_USER_INFO_SERVICE:
		RunServiceDialog();
		return TRUE;
	case IDC_USER_INFO_SET:
	case IDC_USER_INFO_OTHER:
		return TRUE;
	case IDC_USER_INFO_EXPAND:
		ShowExpand();
		return TRUE;
	case IDC_USER_INFO_COPY_ID:
	{
		if (HIWORD(wParam) != BN_CLICKED) return TRUE;
		CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
		const DWORD dwGameID = pUserInfo != NULL ? pUserInfo->GetGlobalUserData()->dwGameID : 0;
		// Without a game id nothing is copied and the caption stays.
		if (dwGameID == 0) return TRUE;
		const bool bCopied = CopyGameIDToClipboard(m_hWnd, dwGameID);
		SetCopyText(bCopied ? COPY_DONE_TEXT : COPY_FAILED_TEXT);
		// Started before the message box, so the delay runs from the copy and not from the closing
		// of the box. A second copy restarts the same timer.
		SetTimer(IDI_USER_INFO_COPY, USER_INFO_COPY_ELAPSE, NULL);
		if (bCopied) ShowPanelMessage(L"复制成功，玩家 ID 已复制到剪贴板。", MB_ICONINFORMATION, 2);
		else ShowPanelMessage(L"复制失败，请重试。", MB_ICONERROR, 5);
		return TRUE;
	}
	}
	return CWnd::OnCommand(wParam, lParam);
}

void CWndUserInfoCtrl::OnTimer(UINT_PTR nIDEvent)
{
	if (nIDEvent == IDI_USER_INFO_COPY)
	{
		// SetTimer repeats until killed, and the caption needs restoring only once.
		KillTimer(IDI_USER_INFO_COPY);
		SetCopyText(COPY_ID_TEXT);
		return;
	}
	CWnd::OnTimer(nIDEvent);
}

LRESULT CWndUserInfoCtrl::OnMessagePlatformEvent(WPARAM wParam, LPARAM)
{
	switch (wParam)
	{
	case EVENT_USER_LOGON:
	{
		m_llLogonTime = (__int64)::_time64(NULL);
		Invalidate();
		m_btUserInfo1.EnableWindow(TRUE);
		m_btUserInfo2.EnableWindow(TRUE);
		m_btUserInfo3.EnableWindow(TRUE);
		m_btCopyID.EnableWindow(TRUE);
		CRect rcClient;
		GetClientRect(&rcClient);
		// The game id may have changed its width since the last layout, so the copy button is
		// placed again before it is shown.
		RectifyControl(rcClient.Width(), rcClient.Height());
		m_btCopyID.ShowWindow(SW_SHOW);
		break;
	}
	case EVENT_USER_LOGOUT:
		Invalidate();
		m_btUserInfo1.EnableWindow(FALSE);
		m_btUserInfo2.EnableWindow(FALSE);
		m_btUserInfo3.EnableWindow(FALSE);
		m_btCopyID.EnableWindow(FALSE);
		m_btCopyID.ShowWindow(SW_HIDE);
		// A copy just before the logout may have left the timer running and a result caption on
		// the button; both are cleared for the next logon.
		KillTimer(IDI_USER_INFO_COPY);
		SetCopyText(COPY_ID_TEXT);
		break;
	case EVENT_USER_INFO_UPDATE:
		Invalidate();
		break;
	}
	return 0;
}
