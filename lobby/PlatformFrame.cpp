/*
 * The lobby's main window: it builds its child controls, lays them out, paints the skinned border
 * and holds the open game rooms, waiting whispers and the bank window. Clicks, menu choices and
 * posted commands meet in OnCommand, while sign-in, sign-out and finished downloads arrive as
 * WM_PLATFORM_EVENT. A room first sits in m_pServerViewEnter and moves to m_ServerViewItemArray
 * when ActiveServerViewItem is called for it. Each size change runs through RectifyControl,
 * steered by m_bHideGameList, m_bRectify and m_bMaxShow, and OnEraseBkgnd then paints around the
 * places it chose. CFrameUnitsHost hands the global units a narrow access to the same data.
 */
#include "PlatformFrame.h"
#include <Information.h>
#include <QXService.h>
#include <QXRegKey.h>
#include <GlobalUserInfo.h>
#include <ParameterGlobal.h>
#include <SkinDialog.h>
#include <SkinMenu.h>
#include <SkinRenderManager.h>
#include <PngImage.h>
#include <BitImage.h>
#include <SkinResourceManager.h>
#include <WebAddress.h>
#include <algorithm>

// The frame's nine-part borders: the window, the game list and the view area.
static const INT FRAME_T = 116, FRAME_B = 6, FRAME_L = 6, FRAME_R = 6;
static const INT LIST_T = 20, LIST_B = 12, LIST_L = 10, LIST_R = 2;
// The band at the top that moves the window and maximises it on a double click.
static const INT CAPTION_BAND = 80;
// The size the frame never goes below (and its default when nothing is saved).
static const INT LESS_WIDTH = 1024, LESS_HEIGHT = 740;

static const LPCWSTR PLATFORM_CLASS = L"KivoLobby";
static const LPCWSTR PLATFORM_TITLE = L"Vorlo游戏中心";

CPlatformFrame* CPlatformFrame::m_pPlatformFrame = NULL;
// The pay page when its setting is missing or is no http or https address.
static const LPCWSTR DEFAULT_PAY_PAGE = L"https://pay.kivoqp.com";

// The logo is drawn into the bitmap of the top-left border piece itself, so every later
// DrawEncircleFrame brings it along without a separate step. If the logo or the piece failed to
// load, the border stays plain and the result is still true.
bool CFrameEncircle::PreDrawEncircleImage(tagEncircleBMP& EncircleImage)
{
	CPngImage ImageLogo;
	if (ImageLogo.LoadImage(AfxGetInstanceHandle(), L"PLATFORM_LOGO") && !EncircleImage.ImageTL.IsNull())
	{
		CDC* pDC = CDC::FromHandle(EncircleImage.ImageTL.GetDC());
		ImageLogo.DrawImage(pDC, 10, 5);
		EncircleImage.ImageTL.ReleaseDC();
	}
	return true;
}

// Lays the images 448, 449 and 450 over the left, middle and right pieces of the list's top edge.
// Each image gets the skin colour before it is copied, and a missing image or piece is passed over
// without stopping the other two.
bool CListEncircle::PreDrawEncircleImage(tagEncircleBMP& EncircleImage)
{
	CBitImage* pTargets[3] = { &EncircleImage.ImageTL, &EncircleImage.ImageTM, &EncircleImage.ImageTR };
	for (UINT i = 0; i < 3; i++)
	{
		CBitImage ImageTop;
		ImageTop.LoadFromResource(AfxGetInstanceHandle(), 448 + i);
		if (ImageTop.IsNull() || pTargets[i]->IsNull()) continue;
		if (CSkinRenderManager::GetInstance() != NULL) CSkinRenderManager::GetInstance()->RenderImage(ImageTop);
		HDC hDC = pTargets[i]->GetDC();
		ImageTop.BitBlt(hDC, 0, 0, SRCCOPY);
		pTargets[i]->ReleaseDC();
	}
	return true;
}

// WM_COMMAND has no entry here because the OnCommand override takes it first. WM_TASKBAR_SYSMENU
// is likewise caught earlier, in WindowProc.
BEGIN_MESSAGE_MAP(CPlatformFrame, CFrameWnd)
	ON_WM_CREATE()
	ON_WM_DESTROY()
	ON_WM_SIZE()
	ON_WM_CLOSE()
	ON_WM_ERASEBKGND()
	ON_WM_SETTINGCHANGE()
	ON_WM_GETMINMAXINFO()
	ON_WM_NCHITTEST()
	ON_WM_TIMER()
	ON_WM_LBUTTONDOWN()
	ON_WM_LBUTTONDBLCLK()
	ON_MESSAGE(WM_HOTKEY, &CPlatformFrame::OnMessageHotKey)
	ON_MESSAGE(WM_TRAY_ICON_NOTIFY, &CPlatformFrame::OnMessageTrayIcon)
	ON_MESSAGE(WM_PLATFORM_EVENT, &CPlatformFrame::OnMessagePlatformEvent)
	ON_MESSAGE(WM_INSURE_SCORE, &CPlatformFrame::OnMessageInsureScore)
END_MESSAGE_MAP()

CPlatformFrame::CPlatformFrame()
	: m_bMaxShow(false), m_bRectify(false), m_rcNormalSize(0, 0, 0, 0), m_dwAllOnLineCount(0),
	  m_cbFlashPhase(0), m_bHideGameList(false), m_pDlgInsurePlaza(NULL), m_UnitsHost(this),
	  m_pServerViewEnter(NULL), m_wRoomEnterWord(0), m_dwRoomEnterValue(0)
{
	HINSTANCE hInstance = AfxGetInstanceHandle();
	tagEncircleResource Frame = { MAKEINTRESOURCEW(144), MAKEINTRESOURCEW(142), MAKEINTRESOURCEW(143),
		MAKEINTRESOURCEW(146), MAKEINTRESOURCEW(145), MAKEINTRESOURCEW(149), MAKEINTRESOURCEW(147),
		MAKEINTRESOURCEW(148) };
	m_FrameEncircle.InitEncircleResource(Frame, hInstance);
	tagEncircleResource List = { MAKEINTRESOURCEW(159), MAKEINTRESOURCEW(160), MAKEINTRESOURCEW(161),
		MAKEINTRESOURCEW(157), MAKEINTRESOURCEW(158), MAKEINTRESOURCEW(154), MAKEINTRESOURCEW(155),
		MAKEINTRESOURCEW(156) };
	m_ListEncircle.InitEncircleResource(List, hInstance);
	tagEncircleResource Item = { MAKEINTRESOURCEW(167), MAKEINTRESOURCEW(168), MAKEINTRESOURCEW(169),
		MAKEINTRESOURCEW(165), MAKEINTRESOURCEW(166), MAKEINTRESOURCEW(162), MAKEINTRESOURCEW(163),
		MAKEINTRESOURCEW(164) };
	m_ItemEncircle.InitEncircleResource(Item, hInstance);
	// The first frame built becomes the shared instance. The destructor clears the pointer only
	// when it names that same frame, so destroying a second one would leave the first reachable.
	if (m_pPlatformFrame == NULL) m_pPlatformFrame = this;
}

CPlatformFrame::~CPlatformFrame()
{
	delete m_pDlgInsurePlaza;
	m_pDlgInsurePlaza = NULL;
	if (m_pPlatformFrame == this) m_pPlatformFrame = NULL;
}

CString CPlatformFrame::GetPlatformLink()
{
	WCHAR szAddress[MAX_WEB_ADDRESS] = L"";
	GetWebServerAddress(szAddress, MAX_WEB_ADDRESS);
	return szAddress;
}

// The setting is read again on each call, so a changed pay page counts from the next click. A
// missing key or value leaves the buffer empty, which fails IsWebAddress and yields the default
// page.
CString CPlatformFrame::GetPayLink()
{
	WCHAR szAddress[MAX_WEB_ADDRESS] = L"";
	CQXRegKey RegWeb;
	if (RegWeb.OpenRegKey(L"Option\\Web", false)) RegWeb.GetString(L"PayPage", szAddress, MAX_WEB_ADDRESS);
	if (!IsWebAddress(szAddress)) return DEFAULT_PAY_PAGE;
	return szAddress;
}

// Registers the window class once, then creates the frame with an empty rectangle; OnCreate gives
// it its real size. Returns FALSE when the class can't be registered or the window can't be made.
BOOL CPlatformFrame::CreatePlatformFrame()
{
	WNDCLASSW WndClass;
	HINSTANCE hInstance = AfxGetInstanceHandle();
	if (!::GetClassInfoW(hInstance, PLATFORM_CLASS, &WndClass))
	{
		ZeroMemory(&WndClass, sizeof(WndClass));
		// Without CS_DBLCLKS Windows sends no WM_LBUTTONDBLCLK, and the double click that
		// maximises the frame in OnLButtonDblClk would never arrive.
		WndClass.style = CS_DBLCLKS;
		WndClass.lpfnWndProc = ::DefWindowProcW;
		WndClass.hInstance = hInstance;
		WndClass.hIcon = ::LoadIconW(hInstance, MAKEINTRESOURCEW(IDI_PLATFORM_ICON));
		WndClass.hCursor = ::LoadCursorW(NULL, IDC_ARROW);
		WndClass.lpszClassName = PLATFORM_CLASS;
		if (!AfxRegisterClass(&WndClass)) return FALSE;
	}
	return CFrameWnd::Create(PLATFORM_CLASS, PLATFORM_TITLE,
		WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0));
}

BOOL CPlatformFrame::PreCreateWindow(CREATESTRUCT& cs)
{
	if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
	// The frame must stay hidden while the logon is shown. It appears when EVENT_USER_LOGON calls
	// ShowWindow, so setting the visible style here would put an empty lobby on the screen first.
	cs.style &= ~WS_VISIBLE;
	return TRUE;
}

// User id 0 stands for nobody signed in. EnterServer, the boss hot key and the question in OnClose
// all depend on this test.
bool CPlatformFrame::IsUserSignedIn() const
{
	CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
	return pUserInfo != NULL && pUserInfo->GetGlobalUserData()->dwUserID != 0;
}

VOID CPlatformFrame::ShowLogonMission()
{
	m_MissionLogon.ShowLogon();
}

bool CPlatformFrame::IsLogonMissionActive() const
{
	return m_MissionLogon.GetActiveStatus();
}

INT CPlatformFrame::ShowFrameMessage(LPCTSTR pszCaption, LPCTSTR pszString, UINT uType, UINT nElapse)
{
	CInformation Information(this);
	if (pszCaption != NULL) return Information.ShowMessageBox(pszCaption, pszString, uType, nElapse);
	return Information.ShowMessageBox(pszString, uType, nElapse);
}

INT_PTR CPlatformFrame::RunEnquireDialog(int nActiveViewItem)
{
	CDlgEnquire DlgEnquire(this, nActiveViewItem);
	return DlgEnquire.DoModal();
}

INT_PTR CPlatformFrame::RunSafeTipDialog()
{
	CDlgSafeTip DlgSafeTip(this);
	return DlgSafeTip.DoModal();
}

VOID CPlatformFrame::ShowInsureWindow(CDlgInsurePlaza* pDlgInsurePlaza)
{
	pDlgInsurePlaza->ShowInsureView();
}

bool CPlatformFrame::PassInsureMessage(CDlgInsurePlaza* pDlgInsurePlaza, WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize)
{
	return pDlgInsurePlaza->OnServerInsureMessage(wMainCmdID, wSubCmdID, pData, wDataSize);
}

VOID CPlatformFrame::PassInsureScore(CDlgInsurePlaza* pDlgInsurePlaza, WORD wServerID, SCORE lScore)
{
	pDlgInsurePlaza->UpdateUserScore(wServerID, lScore);
}

int CPlatformFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
	if (CFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
	// Without a system caption the frame draws its whole border in OnEraseBkgnd, and OnNcHitTest
	// and OnLButtonDown supply the resizing edges and the area for dragging.
	ModifyStyle(WS_CAPTION, WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0);
	ModifyStyleEx(0x00800300, 0, 0);
	m_MissionManager.InsertMissionItem(&m_MissionLogon);

	HINSTANCE hInstance = AfxGetInstanceHandle();
	const CRect rcEmpty(0, 0, 0, 0);
	const DWORD dwChild = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
	m_PlazaViewItem.Create(IDD_PLAZA_VIEW, this);
	m_ServerListView.Create(WS_CHILD | WS_VISIBLE, rcEmpty, this, IDC_SERVER_LIST);
	m_SkinSplitter.Create(NULL, NULL, WS_CHILD | WS_VISIBLE, rcEmpty, this, IDC_SPLITTER);
	m_WndViewItemCtrl.CreateStrip(dwChild, this, IDC_VIEW_ITEM_CTRL);
	m_WndUserInfoCtrl.Create(NULL, NULL, dwChild, rcEmpty, this, IDC_USER_INFO_CTRL);
	m_PlatformPublicize.Create(NULL, NULL, dwChild, rcEmpty, this, IDC_PLATFORM_PUBLICIZE);
	// The global units keep a pointer to a member of this frame, so OnDestroy has to take it back
	// before the frame is gone.
	if (CGlobalUnits::GetInstance() != NULL) CGlobalUnits::GetInstance()->SetHost(&m_UnitsHost);

	m_btMin.Create(NULL, WS_CHILD | WS_VISIBLE, rcEmpty, this, IDC_BT_MIN);
	m_btMax.Create(NULL, WS_CHILD | WS_VISIBLE, rcEmpty, this, IDC_BT_MAX);
	m_btSkin.Create(NULL, WS_CHILD | WS_VISIBLE, rcEmpty, this, IDC_BT_SKIN);
	m_btClose.Create(NULL, WS_CHILD | WS_VISIBLE, rcEmpty, this, IDC_BT_CLOSE);
	m_btGameList.Create(NULL, WS_CHILD | WS_VISIBLE, rcEmpty, this, IDC_BT_GAME_LIST);
	// From here on the button is a child of the splitter and moves with it. Its position is
	// therefore given in the splitter's coordinates at the end of RectifyControl.
	m_btGameList.SetParent(&m_SkinSplitter);
	static const UINT uNavigationImage[6] = { 136, 451, 452, 453, 454, 455 };
	for (UINT i = 0; i < 6; i++)
	{
		m_btNavigation[i].Create(NULL, WS_CHILD | WS_VISIBLE, rcEmpty, this, IDC_BT_NAVIGATION_1 + i);
		m_btNavigation[i].SetButtonImage(uNavigationImage[i], hInstance, true, false);
	}
	m_btMin.SetButtonImage(151, hInstance, true, false);
	m_btMax.SetButtonImage(152, hInstance, true, false);
	m_btSkin.SetButtonImage(150, hInstance, true, false);
	m_btClose.SetButtonImage(137, hInstance, true, false);
	m_btGameList.SetButtonImage(217, L"BT_GAME_LIST_HIDE", hInstance, true, false);

	m_SkinSplitter.SetSplitterEvent(this);
	m_SkinSplitter.SetSplitterColor(RGB(224, 226, 255));
	m_SkinSplitter.SetSplitterType(SplitterType_Vor);

	m_ServerListView.InitServerTreeView();
	m_ServerListData.SetServerListDataSink(&m_ServerListView);

	m_ToolTipCtrl.Create(this);
	m_ToolTipCtrl.Activate(TRUE);
	m_ToolTipCtrl.AddTool(&m_btMin, L"最小化");
	m_ToolTipCtrl.AddTool(&m_btMax, L"最大化");
	m_ToolTipCtrl.AddTool(&m_btSkin, L"界面换肤");
	m_ToolTipCtrl.AddTool(&m_btClose, L"关闭游戏");
	m_ToolTipCtrl.AddTool(&m_btGameList, L"隐藏（显示）游戏列表");
	static const LPCWSTR pszNavigationTip[5] = { L"官方首页", L"帐号充值", L"客户服务", L"比赛", L"推广员" };
	for (UINT i = 0; i < 5; i++) m_ToolTipCtrl.AddTool(&m_btNavigation[i], pszNavigationTip[i]);

	m_WndViewItemCtrl.SetViewItemEvent(this);
	m_WndViewItemCtrl.SetImageList(m_ServerListView.GetImageList());
	m_WndViewItemCtrl.InsertViewItem(&m_PlazaViewItem, L"游戏广场", m_ServerListView.GetPlazaImageIndex());

	// There is no matching call at destruction: CPlatformEvent drops windows that no longer live
	// before its next delivery.
	if (CPlatformEvent::GetInstance() != NULL) CPlatformEvent::GetInstance()->RegisterEventWnd(m_hWnd);

	// The normal size: the saved one, at least the least size, at most the work area; centred
	// on the screen (from its origin, not from the work area's corner).
	CRect rcWork;
	::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
	// Without the registry key the least size is used; with the key but no values, two thirds of
	// the work width and half its height. On a 1920 x 1040 work area that gives 1280 x 520, and
	// the height is then raised to 740. A work area smaller than the least size wins, so a 728
	// high one gives a height of 728.
	DWORD dwWidth = LESS_WIDTH, dwHeight = LESS_HEIGHT;
	CQXRegKey RegInterface;
	if (RegInterface.OpenRegKey(L"Option\\Interface", false))
	{
		dwWidth = RegInterface.GetValue(L"ScreenWidth", (DWORD)(rcWork.Width() * 2 / 3));
		dwHeight = RegInterface.GetValue(L"ScreenHeight", (DWORD)(rcWork.Height() / 2));
	}
	const INT nWidth = (INT)std::min((DWORD)rcWork.Width(), std::max(dwWidth, (DWORD)LESS_WIDTH));
	const INT nHeight = (INT)std::min((DWORD)rcWork.Height(), std::max(dwHeight, (DWORD)LESS_HEIGHT));
	m_rcNormalSize.left = (rcWork.Width() - nWidth) / 2;
	m_rcNormalSize.top = (rcWork.Height() - nHeight) / 2;
	m_rcNormalSize.right = m_rcNormalSize.left + nWidth;
	m_rcNormalSize.bottom = m_rcNormalSize.top + nHeight;
	// This must come before MaxSizeWindow below, which reads the window's current rectangle as the
	// size to restore later. In the other order RestoreWindow would go back to the empty rectangle
	// the frame was created with.
	SetWindowPos(NULL, m_rcNormalSize.left, m_rcNormalSize.top, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE);

	WCHAR szBanner[512];
	_snwprintf(szBanner, 511, L"%s/Ads/Platform.aspx", (LPCWSTR)GetPlatformLink());
	// _snwprintf writes no terminator when the text fills the count it was given, so the last
	// element is set by hand. The other formatted buffers in the frame follow the same pattern.
	szBanner[511] = 0;
	m_PlatformPublicize.Navigate(szBanner);
	m_PlatformPublicize.SetBorderColor(RGB(0, 0, 0));

	MaxSizeWindow();
	// Posted, not called, so that the logon starts from the message loop after OnCreate has
	// returned and the frame is complete.
	PostMessage(WM_COMMAND, IDM_SHOW_LOGON, 0);

	CParameterGlobal* pParameter = CParameterGlobal::GetInstance();
	if (pParameter != NULL)
	{
		CQXService::RegisterHotKey(m_hWnd, IDI_HOT_KEY_BOSS, pParameter->m_wBossHotKey);
		CQXService::RegisterHotKey(m_hWnd, IDI_HOT_KEY_WHISPER, pParameter->m_wWhisperHotKey);
	}

	m_SystemTrayIcon.InitTrayIcon(m_hWnd, IDC_TRAY_ICON, WM_TRAY_ICON_NOTIFY);
	m_SystemTrayIcon.ShowTrayIcon(::LoadIconW(hInstance, MAKEINTRESOURCEW(IDI_PLATFORM_ICON)), PLATFORM_TITLE);

	// Every ten seconds OnTimer calls UpdateOnlineCount, which redraws only if the total differs
	// from the last one.
	SetTimer(IDI_UPDATE_ONLINE, 10000, NULL);
	CSkinDialog::SetWndFont(this, NULL);
	return 0;
}

void CPlatformFrame::OnDestroy()
{
	CGlobalUnits* pUnits = CGlobalUnits::GetInstance();
	// The host is withdrawn only if it is still this frame's, so a host set by someone else in the
	// meantime stays in place.
	if (pUnits != NULL && pUnits->GetHost() == &m_UnitsHost) pUnits->SetHost(NULL);
	m_SystemTrayIcon.HideTrayIcon();
	CFrameWnd::OnDestroy();
}

BOOL CPlatformFrame::PreTranslateMessage(MSG* pMsg)
{
	// The tooltip control needs to see mouse messages before they are dispatched. The handle test
	// covers messages that arrive before OnCreate has made it.
	if (m_ToolTipCtrl.GetSafeHwnd() != NULL) m_ToolTipCtrl.RelayEvent(pMsg);
	return CFrameWnd::PreTranslateMessage(pMsg);
}

LRESULT CPlatformFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
	if (message == WM_TASKBAR_SYSMENU)
	{
		ShowFrameMenu();
		return 0;
	}
	return CWnd::WindowProc(message, wParam, lParam);
}

// One switch serves the buttons, the frame menu and commands the frame posts to itself. Only the
// low word of wParam is looked at, so the notification code plays no part. TRUE means handled; an
// unknown id goes on to CFrameWnd.
BOOL CPlatformFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
	const UINT nCommandID = LOWORD(wParam);
	switch (nCommandID)
	{
	case IDC_BT_MIN:
	case IDM_MINIMIZE:
		ShowWindow(SW_MINIMIZE);
		return TRUE;
	case IDC_BT_MAX:
		if (m_bMaxShow) RestoreWindow();
		else MaxSizeWindow();
		RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
		return TRUE;
	case IDC_BT_SKIN:
	{
		if (m_DlgVeneer.GetSafeHwnd() == NULL) m_DlgVeneer.Create(IDD_DLG_VENEER, this);
		if (m_DlgVeneer.GetSafeHwnd() != NULL)
		{
			CRect rcButton, rcVeneer;
			m_btSkin.GetWindowRect(&rcButton);
			m_DlgVeneer.GetWindowRect(&rcVeneer);
			m_DlgVeneer.SetWindowPos(NULL, rcButton.right - rcVeneer.Width(), rcButton.bottom, 0, 0,
				SWP_NOZORDER | SWP_NOSIZE | SWP_SHOWWINDOW);
		}
		return TRUE;
	}
	case IDC_BT_CLOSE:
	case IDC_BT_NAVIGATION_1 + 5:
		// Posting lets the button or menu finish its own handling before OnClose can destroy the
		// window it belongs to.
		PostMessage(WM_CLOSE, 0, 0);
		return TRUE;
	// Restore only undoes minimising. A frame filling the work area returns to its normal size
	// through the IDC_BT_MAX button or a double click, not through this command.
	case IDM_RESTORE:
		if (IsIconic()) ShowWindow(SW_RESTORE);
		return TRUE;
	case IDM_MAXIMIZE:
		// A minimised frame has to be restored first: MaxSizeWindow stores the current window
		// rectangle as the normal size, and that of an icon would be useless for RestoreWindow.
		if (IsIconic()) ShowWindow(SW_RESTORE);
		MaxSizeWindow();
		return TRUE;
	case IDC_BT_GAME_LIST:
		ControlServerList(2);
		return TRUE;
	case IDC_BT_NAVIGATION_1:
	case IDM_SWITCH_ACCOUNTS:
		SwitchAccounts();
		return TRUE;
	case IDC_BT_NAVIGATION_1 + 1:
		WebBrowse(GetPayLink(), true);
		return TRUE;
	case IDC_BT_NAVIGATION_1 + 2:
	{
		// The bank lives in Commons: its window is made from that library's resources.
		HINSTANCE hCommons = ::GetModuleHandleW(L"Commons.dll");
		HINSTANCE hOwn = AfxGetResourceHandle();
		if (hCommons != NULL) AfxSetResourceHandle(hCommons);
		// The bank window is made on first use and reused by later clicks. The frame owns it and
		// deletes it at sign-out and in the destructor.
		if (m_pDlgInsurePlaza == NULL)
		{
			m_pDlgInsurePlaza = new CDlgInsurePlaza;
			m_pDlgInsurePlaza->m_pInsureCounterSink = this;
		}
		ShowInsureWindow(m_pDlgInsurePlaza);
		// The resource handle applies to all resource loading by the module, so it must be put
		// back. Otherwise later dialogs and images of the lobby would be looked up in Commons.
		AfxSetResourceHandle(hOwn);
		return TRUE;
	}
	case IDC_BT_NAVIGATION_1 + 3:
	{
		WCHAR szUrl[512];
		_snwprintf(szUrl, 511, L"%s/Navigation%ld.aspx", (LPCWSTR)GetPlatformLink(), (long)(nCommandID - 499));
		szUrl[511] = 0;
		WebBrowse(szUrl, true);
		return TRUE;
	}
	case IDC_BT_NAVIGATION_1 + 4:
	{
		CDlgService DlgService;
		DlgService.DoModal();
		return TRUE;
	}
	case IDM_SHOW_LOGON:
		ShowLogonMission();
		return TRUE;
	}
	return CFrameWnd::OnCommand(wParam, lParam);
}

// Mode 0 hides the game list, 2 toggles it and any other value shows it. Nothing is laid out again
// when the list is already in the wanted state.
bool CPlatformFrame::ControlServerList(BYTE cbMode)
{
	bool bHide = cbMode == 2 ? !m_bHideGameList : cbMode == 0;
	if (bHide == m_bHideGameList) return true;
	// Clearing m_bRectify makes the next layout put the splitter at its default column. While the
	// list is hidden the splitter stands at the left border, so its present place says nothing
	// about the width to show.
	m_bRectify = false;
	m_bHideGameList = bHide;
	m_btGameList.SetButtonImage(217, bHide ? L"BT_GAME_LIST_SHOW" : L"BT_GAME_LIST_HIDE",
		AfxGetInstanceHandle(), true, false);
	RectifyClient();
	return true;
}

// The frame's own form of maximising: the window is sized by hand and m_bMaxShow records the
// state, so Windows itself doesn't regard it as zoomed. Calling it again while the flag is set
// does nothing, which keeps the stored normal size intact.
bool CPlatformFrame::MaxSizeWindow()
{
	if (m_bMaxShow) return true;
	m_bMaxShow = true;
	// Both flags must be set before SetWindowPos, which sends WM_SIZE at once and so runs
	// RectifyControl inside the call.
	m_bRectify = false;
	GetWindowRect(&m_rcNormalSize);
	m_btMax.SetButtonImage(153, AfxGetInstanceHandle(), true, false);
	CRect rcWork;
	::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
	LockWindowUpdate();
	// Two pixels more on each side push the outer rim of the border off the work area: 1920 x 1040
	// at the origin becomes 1924 x 1044 at -2, -2.
	SetWindowPos(NULL, rcWork.left - 2, rcWork.top - 2, rcWork.Width() + 4, rcWork.Height() + 4,
		SWP_NOZORDER);
	UnlockWindowUpdate();
	return true;
}

// The counterpart of MaxSizeWindow: goes back to the rectangle stored there, and again lets the
// next layout choose the splitter's default column. Does nothing if the frame isn't maximised.
bool CPlatformFrame::RestoreWindow()
{
	if (!m_bMaxShow) return true;
	m_bMaxShow = false;
	m_bRectify = false;
	m_btMax.SetButtonImage(152, AfxGetInstanceHandle(), true, false);
	LockWindowUpdate();
	SetWindowPos(NULL, m_rcNormalSize.left, m_rcNormalSize.top, m_rcNormalSize.Width(),
		m_rcNormalSize.Height(), SWP_NOZORDER);
	UnlockWindowUpdate();
	return true;
}

VOID CPlatformFrame::OnSplitterEvent(UINT, INT nXPos, INT)
{
	// Dragging the splitter while the list is hidden brings the list back, so the flag and the
	// button image have to follow before the layout runs.
	if (m_bHideGameList)
	{
		m_bHideGameList = false;
		m_btGameList.SetButtonImage(217, L"BT_GAME_LIST_HIDE", AfxGetInstanceHandle(), true, false);
	}
	// With m_bRectify set, RectifyControl reads the column from the splitter's window instead of
	// choosing the default, though it still forces it into the allowed range.
	m_bRectify = true;
	// The splitter has moved itself to the drop place; the layout keeps it there.
	(void)nXPos;
	RectifyClient();
}

// The plaza page is shown with the game list beside it; any other page, such as a room, hides the
// list to get the width.
VOID CPlatformFrame::OnViewItemEvent(WORD, CWnd* pItemView)
{
	ControlServerList(pItemView == &m_PlazaViewItem ? 1 : 0);
}

VOID CPlatformFrame::RectifyClient()
{
	if (GetSafeHwnd() == NULL) return;
	CRect rcClient;
	GetClientRect(&rcClient);
	RectifyControl(rcClient.Width(), rcClient.Height());
}

// Places every child for a client area of the given size. First the splitter's column is settled,
// then the others are computed from it and moved in one batch. A zero size, as in a minimised
// frame, is ignored, and so is a call before OnCreate has made the splitter.
VOID CPlatformFrame::RectifyControl(INT nWidth, INT nHeight)
{
	if (nWidth == 0 || nHeight == 0) return;
	if (m_SkinSplitter.GetSafeHwnd() == NULL) return;

	// The splitter's column.
	CRect rcSplitter;
	// The column isn't kept in a member: the splitter's own window holds it, so a dragged position
	// is read back here in client coordinates.
	m_SkinSplitter.GetWindowRect(&rcSplitter);
	ScreenToClient(&rcSplitter);
	if (m_bHideGameList)
	{
		rcSplitter.left = FRAME_L;
		rcSplitter.right = FRAME_L + 8;
	}
	else
	{
		// The left limit is 28 percent of the width but at most 285, the right limit half the
		// width. A width of 1024 gives 286, cut to 285, and 512; a width of 900 gives 252 and 450.
		const INT nLessPos = std::min(nWidth * 28 / 100, 285);
		const INT nMaxPos = nWidth / 2;
		if (!m_bRectify)
		{
			m_bRectify = true;
			rcSplitter.left = nLessPos;
			rcSplitter.right = nLessPos + 8;
		}
		m_SkinSplitter.SetSplitterRange(nLessPos, nMaxPos);
		// A column that was valid can fall outside the range when the frame changes size. The
		// splitter keeps its 8 pixel width at either limit: at a width of 1024 the rightmost place
		// is 504 to 512.
		if (rcSplitter.left < nLessPos)
		{
			rcSplitter.left = nLessPos;
			rcSplitter.right = nLessPos + 8;
		}
		if (rcSplitter.right > nMaxPos)
		{
			rcSplitter.left = nMaxPos - 8;
			rcSplitter.right = nMaxPos;
		}
	}
	rcSplitter.top = FRAME_T;
	rcSplitter.bottom = nHeight - FRAME_B;

	CRect rcUserInfo;
	m_WndUserInfoCtrl.GetWindowRect(&rcUserInfo);
	// The user panel keeps the height it already has; only its width follows the splitter. The
	// list and its border start below that height.
	const INT nUserHeight = rcUserInfo.Height();

	const UINT uFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS;
	HDWP hDwp = ::BeginDeferWindowPos(64);
	auto Place = [&](CWnd& Wnd, INT x, INT y) {
		// DeferWindowPos may return a different handle, so each result replaces the last. On
		// failure it returns NULL, and the batch is then not carried out at all.
		hDwp = ::DeferWindowPos(hDwp, Wnd.m_hWnd, NULL, x, y, 0, 0, uFlags | SWP_NOSIZE);
	};
	auto PlaceSized = [&](CWnd& Wnd, INT x, INT y, INT cx, INT cy) {
		// In a very small frame the subtractions can go below zero, so negative sizes are raised
		// to 0 here.
		hDwp = ::DeferWindowPos(hDwp, Wnd.m_hWnd, NULL, x, y, std::max(cx, 0), std::max(cy, 0), uFlags);
	};
	Place(m_btSkin, nWidth - 80, 2);
	Place(m_btMin, nWidth - 59, 2);
	Place(m_btMax, nWidth - 42, 2);
	Place(m_btClose, nWidth - 25, 2);

	CRect rcButton;
	m_btNavigation[0].GetWindowRect(&rcButton);
	const INT nButtonWidth = rcButton.Width();
	// The gap is computed without a sign, as before: a narrow frame gets the widest gap.
	UINT uGap = (UINT)(nWidth - nButtonWidth * 6 - 660) / 7;
	// With buttons 50 wide, a width of 1024 leaves 64 pixels and so a gap of 9. At 900 the
	// difference is -60, which as an unsigned number is huge, and the gap becomes 46.
	const INT nGap = (INT)std::min(uGap, 46u);
	// The buttons are counted from the right edge. With the same 50 wide buttons and a gap of 9 at
	// a width of 1024, the first lands at 661 and the last at 956.
	for (INT i = 0; i < 6; i++)
		Place(m_btNavigation[i], nWidth - (6 - i) * (nButtonWidth + nGap) - nGap, 23);

	m_WndViewItemCtrl.SetViewItemRect(rcSplitter.right, FRAME_T, nWidth - FRAME_R - rcSplitter.right,
		nHeight - FRAME_B - FRAME_T);
	CSize SizeStrip;
	m_WndViewItemCtrl.GetViewItemSize(SizeStrip);
	// The strip stands on the content area with one pixel between them: a strip 25 high has its
	// top at 90 and ends at 115, above FRAME_T.
	PlaceSized(m_WndViewItemCtrl, FRAME_L + 8, FRAME_T - SizeStrip.cy - 1, SizeStrip.cx, SizeStrip.cy);
	PlaceSized(m_PlatformPublicize, 295, 17, 360, 62);
	PlaceSized(m_SkinSplitter, rcSplitter.left, rcSplitter.top, rcSplitter.Width(), rcSplitter.Height());
	PlaceSized(m_WndUserInfoCtrl, FRAME_L, FRAME_T, rcSplitter.left - FRAME_L, nUserHeight);
	// The margins leave room for the list border that OnEraseBkgnd paints. In a 1024 x 740 client
	// with the splitter at 285 and a user panel 200 high, the list sits at 16, 336 and measures
	// 267 x 386, ending 12 pixels above the bottom border.
	PlaceSized(m_ServerListView, LIST_L + FRAME_L, nUserHeight + LIST_T + FRAME_T,
		rcSplitter.left - LIST_R - LIST_L - FRAME_L,
		nHeight - nUserHeight - LIST_B - LIST_T - FRAME_B - FRAME_T);

	LockWindowUpdate();
	if (hDwp != NULL) ::EndDeferWindowPos(hDwp);
	UnlockWindowUpdate();

	CRect rcGameList;
	m_btGameList.GetWindowRect(&rcGameList);
	// The button is a child of the splitter, so it can't join the batch computed in frame
	// coordinates. It is centred within the splitter's new size.
	m_btGameList.SetWindowPos(NULL, (rcSplitter.Width() - rcGameList.Width()) / 2,
		(rcSplitter.Height() - rcGameList.Height()) / 2, 0, 0, SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE);

	RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE);
}

void CPlatformFrame::OnSize(UINT nType, int cx, int cy)
{
	CFrameWnd::OnSize(nType, cx, cy);
	RectifyControl(cx, cy);
	// A round-cornered region leaves out its right and bottom edges, hence the extra pixel. After
	// a successful SetWindowRgn the region belongs to Windows and must not be deleted; only on
	// failure is it still ours.
	HRGN hRegion = ::CreateRoundRectRgn(0, 0, cx + 1, cy + 1, 4, 4);
	if (hRegion != NULL && !::SetWindowRgn(m_hWnd, hRegion, TRUE)) ::DeleteObject(hRegion);
}

// Paints the list border, the page border and the outer frame around the children, reading the
// splitter and the user panel from their windows. It must therefore use the same margins as
// RectifyControl, or borders and controls drift apart.
BOOL CPlatformFrame::OnEraseBkgnd(CDC* pDC)
{
	CRect rcClient;
	GetClientRect(&rcClient);
	if (rcClient.IsRectEmpty()) return TRUE;
	CRect rcSplitter;
	m_SkinSplitter.GetWindowRect(&rcSplitter);
	ScreenToClient(&rcSplitter);
	CRect rcUserInfo;
	m_WndUserInfoCtrl.GetWindowRect(&rcUserInfo);
	const INT nUserHeight = rcUserInfo.Height();

	if (!m_bHideGameList)
	{
		const INT nXPos = FRAME_L, nYPos = nUserHeight + FRAME_T;
		const INT nListWidth = rcSplitter.left - FRAME_L, nListHeight = rcClient.Height() - FRAME_B - nYPos;
		// The image buffer can't be created with an empty size, which happens when the frame is
		// too low for the user panel and the borders.
		if (nListWidth > 0 && nListHeight > 0)
		{
			CImage ImageBuffer;
			ImageBuffer.Create(nListWidth, nListHeight, 32);
			CDC* pBufferDC = CDC::FromHandle(ImageBuffer.GetDC());
			pBufferDC->FillSolidRect(0, 0, nListWidth, nListHeight, RGB(255, 255, 255));
			pBufferDC->SetBkMode(TRANSPARENT);
			if (CSkinResourceManager::GetInstance() != NULL)
				pBufferDC->SelectObject(&CSkinResourceManager::GetInstance()->GetDefaultFont());
			CRect rcList(0, 0, nListWidth, nListHeight);
			m_ListEncircle.DrawEncircleFrame(pBufferDC, rcList);
			// The list border is put together off screen and copied in one step, so its white
			// ground never flashes up before the border.
			ImageBuffer.BitBlt(pDC->GetSafeHdc(), nXPos, nYPos, SRCCOPY);
			ImageBuffer.ReleaseDC();
		}
	}
	CRect rcItem(rcSplitter.right, FRAME_T, rcClient.Width() - FRAME_R, rcClient.Height() - FRAME_B);
	m_ItemEncircle.DrawEncircleFrame(pDC, rcItem);
	m_FrameEncircle.DrawEncircleFrame(pDC, rcClient);
	return TRUE;
}

void CPlatformFrame::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
	CWnd::OnSettingChange(uFlags, lpszSection);
	// The work area may have changed, for example with a moved taskbar. MaxSizeWindow and
	// RestoreWindow return at once when the state already fits, so the flag is turned round first
	// to make them place the window again.
	if (m_bMaxShow)
	{
		m_bMaxShow = false;
		MaxSizeWindow();
	}
	else
	{
		m_bMaxShow = true;
		RestoreWindow();
	}
}

void CPlatformFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
	CFrameWnd::OnGetMinMaxInfo(lpMMI);
	CRect rcWork;
	::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
	// On a screen smaller than the least size the limit shrinks to the work area, so the frame can
	// still fit: a work area 800 wide allows a width of 800.
	lpMMI->ptMinTrackSize.x = std::min(rcWork.Width(), LESS_WIDTH);
	lpMMI->ptMinTrackSize.y = std::min(rcWork.Height(), LESS_HEIGHT);
}

// Turns the outer 5 pixels into resizing edges, except when maximised. On the left and right edges
// the whole caption band counts as a corner: in a 1024 x 740 client, x = 3 gives the top-left
// corner at y = 60, the left edge at y = 400 and the bottom-left corner at y = 737.
LRESULT CPlatformFrame::OnNcHitTest(CPoint point)
{
	if (!m_bMaxShow)
	{
		CRect rcClient;
		GetClientRect(&rcClient);
		CPoint ptClient = point;
		ScreenToClient(&ptClient);
		const INT W = rcClient.Width(), H = rcClient.Height();
		if (ptClient.x <= 5)
			return ptClient.y < CAPTION_BAND ? HTTOPLEFT : (ptClient.y < H - 5 ? HTLEFT : HTBOTTOMLEFT);
		if (ptClient.x >= W - 5)
			return ptClient.y < CAPTION_BAND ? HTTOPRIGHT : (ptClient.y < H - 5 ? HTRIGHT : HTBOTTOMRIGHT);
		if (ptClient.y <= 5) return HTTOP;
		if (ptClient.y >= H - 5) return HTBOTTOM;
	}
	return CFrameWnd::OnNcHitTest(point);
}

void CPlatformFrame::OnLButtonDown(UINT nFlags, CPoint point)
{
	CFrameWnd::OnLButtonDown(nFlags, point);
	// A press in the top band is passed on as a press on a caption, and Windows then runs its
	// usual window dragging.
	if (point.y < CAPTION_BAND && !IsZoomed())
		PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
}

void CPlatformFrame::OnLButtonDblClk(UINT nFlags, CPoint point)
{
	CFrameWnd::OnLButtonDblClk(nFlags, point);
	if (point.y >= CAPTION_BAND) return;
	if (m_bMaxShow) RestoreWindow();
	else MaxSizeWindow();
}

void CPlatformFrame::OnTimer(UINT_PTR nIDEvent)
{
	switch (nIDEvent)
	{
	case IDI_FLASH_TRAY_ICON:
		// The phase flips on each tick and picks one of two icons. InsertWhisperItem shows the
		// first with phase 1, so the first tick changes to the second.
		m_cbFlashPhase = m_cbFlashPhase ? 0 : 1;
		m_SystemTrayIcon.ShowTrayIcon(::LoadIconW(AfxGetInstanceHandle(),
			MAKEINTRESOURCEW(m_cbFlashPhase ? IDI_WHISPER_FLASH_1 : IDI_WHISPER_FLASH_2)));
		return;
	case IDI_UPDATE_ONLINE:
		UpdateOnlineCount();
		return;
	}
	CFrameWnd::OnTimer(nIDEvent);
}

// Asks for consent only if a room is open or being entered. The cookie and the user data are
// cleared before the event goes out, so every window handling EVENT_USER_LOGOUT already finds them
// reset. Closing the rooms and showing the logon is left to this frame's own handler of that
// event.
VOID CPlatformFrame::SwitchAccounts()
{
	if (m_pServerViewEnter != NULL || m_ServerViewItemArray.GetCount() > 0)
	{
		if (ShowFrameMessage(NULL, L"所有的游戏房间即将关闭，确实要“切换帐号”吗？ ", MB_YESNO, 0) != IDYES)
			return;
	}
	if (CGlobalUnits::GetInstance() != NULL) CGlobalUnits::GetInstance()->ClearWebCookie();
	if (CGlobalUserInfo::GetInstance() != NULL) CGlobalUserInfo::GetInstance()->ResetUserInfoData();
	if (CPlatformEvent::GetInstance() != NULL) CPlatformEvent::GetInstance()->SendPlatformEvent(EVENT_USER_LOGOUT, 0);
}

// A signed-in player is first asked what to do. Cancel, closing one room and switching account all
// return and leave the frame open; any other answer, or nobody being signed in, goes on to close
// it.
void CPlatformFrame::OnClose()
{
	if (IsUserSignedIn() && !IsLogonMissionActive())
	{
		const WORD wActive = m_WndViewItemCtrl.GetActiveItem();
		const INT_PTR nResult = RunEnquireDialog(wActive == INVALID_VIEW_INDEX ? 0 : wActive);
		switch (nResult)
		{
		case IDCANCEL:
			return;
		case IDC_ENQUIRE_CLOSE_ROOM:
		{
			// The plaza is item 0 of the strip, so a room's item number is one above its array
			// index: active item 3 means the room at index 2. On the plaza itself, or with no
			// active item, nothing is closed.
			if (wActive != INVALID_VIEW_INDEX && wActive != 0 && wActive - 1 < m_ServerViewItemArray.GetCount())
				DeleteServerViewItem(m_ServerViewItemArray[wActive - 1]);
			return;
		}
		case IDC_ENQUIRE_SWITCH_ACCOUNT:
			// Posted so that this close request has ended before the rooms are taken down and the
			// logon appears.
			PostMessage(WM_COMMAND, IDM_SWITCH_ACCOUNTS, 0);
			return;
		}
	}
	CQXService::UnRegisterHotKey(m_hWnd, IDI_HOT_KEY_BOSS);
	CQXService::UnRegisterHotKey(m_hWnd, IDI_HOT_KEY_WHISPER);
	CFrameWnd::OnClose();
}

// Handles what the other parts announce through CPlatformEvent. Logon and sign-out are sent, so
// the sender waits until this handler is done, including any dialog it opens, and windows
// registered later get the event only afterwards.
LRESULT CPlatformFrame::OnMessagePlatformEvent(WPARAM wParam, LPARAM lParam)
{
	switch (wParam)
	{
	case EVENT_USER_LOGON:
	{
		ShowWindow(SW_SHOW);
		SetForegroundWindow();
		if (m_bHideGameList) ControlServerList(1);
		if (CGlobalUnits::GetInstance() != NULL) CGlobalUnits::GetInstance()->SetWebCookie();
		CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
		// The safety hint appears only for an account whose cbMoorMachine is 0. OK leads straight
		// to page 3 of the service dialog.
		if (pUserInfo != NULL && pUserInfo->GetGlobalUserData()->cbMoorMachine == 0)
		{
			if (RunSafeTipDialog() == IDOK)
			{
				CDlgService DlgService;
				DlgService.SetInitialPage(3);
				DlgService.DoModal();
			}
		}
		return 0;
	}
	case EVENT_USER_LOGOUT:
	{
		m_WndViewItemCtrl.ActiveViewItem(&m_PlazaViewItem);
		// If the player declines to leave a running game, DeleteServerViewItem returns false and
		// the handling stops here, with the bank window kept and the frame still shown.
		if (m_pServerViewEnter != NULL && !DeleteServerViewItem(m_pServerViewEnter)) return 0;
		// Each successful deletion removes the first entry and moves the rest up, so index 0 is
		// right every time and the loop ends with an empty array.
		while (m_ServerViewItemArray.GetCount() > 0)
			if (!DeleteServerViewItem(m_ServerViewItemArray[0])) return 0;
		// The next player gets a new bank window; the pointer is cleared so that the button
		// creates it again.
		delete m_pDlgInsurePlaza;
		m_pDlgInsurePlaza = NULL;
		ShowWindow(SW_HIDE);
		ShowLogonMission();
		return 0;
	}
	case EVENT_DOWN_LOAD_FINISH:
	{
		// The low word is the kind and the high word the server: 19726363 is server 301 with kind
		// 27, since 301 * 65536 + 27 gives that number.
		const WORD wKindID = LOWORD(lParam), wServerID = HIWORD(lParam);
		m_ServerListData.UpdateGameKindVersion(wKindID);
		// The server id is the one EnterServer handed to DownLoadGame when the client was missing,
		// so the interrupted entry is taken up again. Without it only the kind's version is
		// refreshed.
		if (wKindID != 0 && wServerID != 0)
		{
			CGameServerItem* pServer = m_ServerListData.SearchGameServer(wServerID);
			if (pServer != NULL) EnterServer(pServer);
		}
		return 0;
	}
	}
	return 0;
}

LRESULT CPlatformFrame::OnMessageInsureScore(WPARAM wParam, LPARAM)
{
	if (wParam == 0) return 0;
	// wParam points to two scores, the one at hand and the one in the bank. They are read during
	// the call, so the sender must keep them valid until it returns.
	const SCORE* pScores = (const SCORE*)wParam;
	CGlobalUserInfo* pUserInfo = CGlobalUserInfo::GetInstance();
	if (pUserInfo != NULL)
	{
		pUserInfo->GetGlobalUserData()->lScore = pScores[0];
		pUserInfo->GetGlobalUserData()->lInsureScore = pScores[1];
	}
	RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE);
	return 0;
}

// The boss key hides the frame together with its tray icon, or brings both back, and has no effect
// until someone is signed in. The whisper key opens the longest waiting whisper, if there is one.
LRESULT CPlatformFrame::OnMessageHotKey(WPARAM wParam, LPARAM)
{
	switch (wParam)
	{
	case IDI_HOT_KEY_BOSS:
		if (!IsUserSignedIn()) return 0;
		if (IsWindowVisible())
		{
			ShowWindow(SW_MINIMIZE);
			ShowWindow(SW_HIDE);
			m_SystemTrayIcon.HideTrayIcon();
		}
		else
		{
			ShowWindow(SW_RESTORE);
			ShowWindow(SW_SHOW);
			SetActiveWindow();
			BringWindowToTop();
			SetForegroundWindow();
			m_SystemTrayIcon.ShowTrayIcon(::LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDI_PLATFORM_ICON)));
		}
		return 0;
	case IDI_HOT_KEY_WHISPER:
		if (m_WhisperItemArray.GetCount() > 0) ShowWhisperItem();
		return 0;
	}
	return 0;
}

// A left click opens the next waiting whisper and does nothing else; it doesn't bring up the
// frame. A right click shows the same menu as the taskbar button.
LRESULT CPlatformFrame::OnMessageTrayIcon(WPARAM, LPARAM lParam)
{
	switch (lParam)
	{
	case WM_LBUTTONDOWN:
	case WM_LBUTTONDBLCLK:
		if (m_WhisperItemArray.GetCount() > 0) ShowWhisperItem();
		return 1;
	case WM_RBUTTONDOWN:
	case WM_RBUTTONUP:
		ShowFrameMenu();
		return 1;
	}
	return 0;
}

VOID CPlatformFrame::ShowFrameMenu()
{
	CSkinMenu FrameMenu;
	if (!FrameMenu.CreateMenu()) return;
	// Restore is greyed while the frame is visible and not minimised, Minimise only when it is
	// both minimised and hidden, as the boss key leaves it.
	const bool bShown = IsWindowVisible() && !IsIconic();
	const bool bGone = IsIconic() && !IsWindowVisible();
	FrameMenu.AppendMenu(IDM_RESTORE, L"还原", bShown ? MF_GRAYED : 0);
	FrameMenu.AppendMenu(IDM_MINIMIZE, L"最小化", bGone ? MF_GRAYED : 0);
	FrameMenu.AppendMenu(IDM_MAXIMIZE, L"最大化");
	FrameMenu.AppendSeparator();
	FrameMenu.AppendMenu(IDC_BT_CLOSE, L"退出广场");
	FrameMenu.TrackPopupMenu(this);
}

// Rooms.

CServerViewItem* CPlatformFrame::EnterServer(CGameServerItem* pGameServerItem)
{
	if (pGameServerItem == NULL || !IsUserSignedIn()) return NULL;
	const WORD wServerID = pGameServerItem->m_GameServer.wServerID;
	for (INT_PTR i = 0; i < m_ServerViewItemArray.GetCount(); i++)
	{
		CServerViewItem* pRoom = m_ServerViewItemArray[i];
		if (pRoom->GetServerID() == wServerID)
		{
			ActiveServerViewItem(pRoom);
			return pRoom;
		}
	}
	if (m_pServerViewEnter != NULL)
	{
		// A repeated click on the room being entered is ignored without a message; only a click on
		// another room tells the player to wait.
		if (m_pServerViewEnter->GetServerID() == wServerID) return NULL;
		WCHAR szMessage[256];
		_snwprintf(szMessage, 255, L"正在进入 [ %s ] 游戏房间中，请稍后等待片刻...", m_pServerViewEnter->GetServerName());
		szMessage[255] = 0;
		ShowFrameMessage(NULL, szMessage, MB_ICONWARNING, 30);
		return m_pServerViewEnter;
	}
	if (m_ServerViewItemArray.GetCount() >= MAX_SERVER_COUNT)
	{
		ShowFrameMessage(NULL, L"您进入的游戏房间太多了，请关闭部分后再次尝试！", MB_ICONQUESTION, 60);
		return NULL;
	}
	CGameKindItem* pKind = pGameServerItem->m_pGameKindItem;
	// Version 0 means not yet known, so the client's file is examined only then and the result
	// kept. If it is still 0 the client isn't installed: the download starts with the server id,
	// and EVENT_DOWN_LOAD_FINISH comes back here later.
	if (pKind != NULL && pKind->m_dwProcessVersion == 0)
	{
		DWORD dwVersion = 0;
		if (!CQXService::GetModuleVersion(pKind->m_GameKind.szProcessName, dwVersion)) dwVersion = 0;
		pKind->m_dwProcessVersion = dwVersion;
		if (dwVersion == 0)
		{
			if (CGlobalUnits::GetInstance() != NULL)
				CGlobalUnits::GetInstance()->DownLoadGame(pKind->m_GameKind.szKindName, pKind->m_GameKind.wKindID, wServerID);
			return NULL;
		}
		m_ServerListView.OnGameItemUpdate(pKind);
	}
	CServerViewItem* pRoom = new CServerViewItem;
	// Set before the window is made, so that ActiveServerViewItem recognises the room even if it
	// is called during creation. The failure path below has to clear it, or no other room could be
	// entered.
	m_pServerViewEnter = pRoom;
	try
	{
		if (!pRoom->Create(IDD_SERVER_VIEW, this)) throw L"无法创建游戏房间窗口，游戏房间进入失败！";
		pRoom->InitServerViewItem(pGameServerItem, m_wRoomEnterWord, m_dwRoomEnterValue);
	}
	catch (LPCWSTR pszFailure)
	{
		m_pServerViewEnter = NULL;
		// A room with a window deletes itself when the window goes.
		if (pRoom->GetSafeHwnd() != NULL) pRoom->DestroyWindow();
		else delete pRoom;
		ShowFrameMessage(pGameServerItem->m_GameServer.szServerName, pszFailure, MB_ICONERROR, 0);
		return NULL;
	}
	return pRoom;
}

// For the room being entered this is the moment it counts as open: it leaves m_pServerViewEnter,
// joins the array and gets its item in the strip. For a room already in the array it only switches
// the page.
bool CPlatformFrame::ActiveServerViewItem(CServerViewItem* pServerViewItem)
{
	if (pServerViewItem != NULL && pServerViewItem == m_pServerViewEnter)
	{
		m_pServerViewEnter = NULL;
		m_ServerViewItemArray.Add(pServerViewItem);
		m_WndViewItemCtrl.InsertViewItem(pServerViewItem, pServerViewItem->GetKindName(),
			m_ServerListView.GetGameImageIndex(pServerViewItem->GetKindID()));
	}
	m_WndViewItemCtrl.ActiveViewItem(pServerViewItem);
	return true;
}

// Closes a room that is open or being entered. False means the pointer is NULL or unknown, or the
// player chose to stay in a running game; nothing has been removed then, and callers that loop
// must stop.
bool CPlatformFrame::DeleteServerViewItem(CServerViewItem* pServerViewItem)
{
	if (pServerViewItem == NULL) return false;
	auto AgreeToLeave = [&]() -> bool {
		if (!pServerViewItem->IsPlayingMySelf()) return true;
		if (ShowFrameMessage(NULL, L"您正在游戏中，强行退出将被扣分，确实要强退吗？", MB_YESNO | MB_ICONQUESTION, 0) != IDYES)
			return false;
		// The room is told that the game has ended before its window is destroyed, and only after
		// the player agreed.
		pServerViewItem->OnGameProcessClose(0);
		return true;
	};
	if (pServerViewItem == m_pServerViewEnter)
	{
		if (!AgreeToLeave()) return false;
		// Cleared before DestroyWindow, since the room object goes with its window and the pointer
		// would be left dangling.
		m_pServerViewEnter = NULL;
		pServerViewItem->DestroyWindow();
		return true;
	}
	INT_PTR nIndex = -1;
	for (INT_PTR i = 0; i < m_ServerViewItemArray.GetCount(); i++)
		if (m_ServerViewItemArray[i] == pServerViewItem) { nIndex = i; break; }
	if (nIndex < 0) return false;
	if (!AgreeToLeave()) return false;
	// Off the lists before the window goes: the room deletes itself with it.
	m_ServerViewItemArray.RemoveAt(nIndex);
	m_WndViewItemCtrl.DeleteViewItem(pServerViewItem);
	pServerViewItem->DestroyWindow();
	m_WndViewItemCtrl.ActiveViewItem(&m_PlazaViewItem);
	return true;
}

VOID CPlatformFrame::SetRecentGame(WORD wKindID)
{
	m_ServerListView.InsertRecentGame(wKindID, m_ServerListData.SearchGameKind(wKindID));
}

bool CPlatformFrame::DeleteServerItem(WORD wKindID, WORD wServerID)
{
	m_ServerListData.DeleteGameServer(wServerID);
	CGameKindItem* pKind = m_ServerListData.SearchGameKind(wKindID);
	// When the kind's last server is gone, the kind is removed from the tree and inserted anew, as
	// if it had just been listed without rooms.
	if (pKind != NULL && m_ServerListView.IsKindItemEmpty(wKindID))
	{
		IServerListDataSink* pSink = &m_ServerListView;
		pSink->OnGameItemDelete(pKind);
		pSink->OnGameItemInsert(pKind);
		pSink->OnGameKindFinish(wKindID);
	}
	return true;
}

// The two values are only stored here; EnterServer hands them to each room it creates afterwards.
// They have to be set before the room is entered and stay until the next call.
VOID CPlatformFrame::SetRoomEnterParam(WORD wRoomEnterWord, DWORD dwRoomEnterValue)
{
	m_wRoomEnterWord = wRoomEnterWord;
	m_dwRoomEnterValue = dwRoomEnterValue;
}

VOID CPlatformFrame::UpdateOnlineCount()
{
	const DWORD dwCount = m_ServerListData.GetOnLineCount();
	if (dwCount == m_dwAllOnLineCount) return;
	m_dwAllOnLineCount = dwCount;
	if (GetSafeHwnd() != NULL) RedrawWindow(NULL, NULL, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
}

VOID CPlatformFrame::UpdateInsureScore(WORD wServerID, SCORE lScore)
{
	// Without a bank window the score is dropped, as there is nothing that could show it.
	if (m_pDlgInsurePlaza != NULL) PassInsureScore(m_pDlgInsurePlaza, wServerID, lScore);
}

// Opens the address in the plaza page and brings that page forward. Returns false without any
// change when the address is missing or refused.
bool CPlatformFrame::WebBrowse(LPCTSTR pszUrl, bool bHideList)
{
	// Addresses may come from a server: only http and https ones reach the browser.
	if (pszUrl == NULL || !IsWebAddress(pszUrl)) return false;
	m_PlazaViewItem.WebBrowse(pszUrl);
	m_WndViewItemCtrl.ActiveViewItem(&m_PlazaViewItem);
	CParameterGlobal* pParameter = CParameterGlobal::GetInstance();
	// The list is hidden last because OnViewItemEvent shows it for the plaza page. This also needs
	// the full-screen browsing setting, so bHideList alone isn't enough.
	if (bHideList && pParameter != NULL && pParameter->m_bFullScreenBrowse && !m_bHideGameList)
		ControlServerList(0);
	return true;
}

// Whispers.

bool CPlatformFrame::InsertWhisperItem(CDlgWhisper* pDlgWhisper)
{
	// Only a whisper whose window exists and is still hidden can wait here, and only once. The
	// array holds plain pointers and owns nothing, so a dialog must be taken out with
	// DeleteWhisperItem before its object is freed.
	if (pDlgWhisper == NULL || pDlgWhisper->GetSafeHwnd() == NULL || pDlgWhisper->IsWindowVisible()) return false;
	for (INT_PTR i = 0; i < m_WhisperItemArray.GetCount(); i++)
		if (m_WhisperItemArray[i] == pDlgWhisper) return false;
	m_WhisperItemArray.Add(pDlgWhisper);
	// Only the first waiting whisper starts the flashing; for later ones the timer is already
	// running.
	if (m_WhisperItemArray.GetCount() == 1)
	{
		m_cbFlashPhase = 1;
		SetTimer(IDI_FLASH_TRAY_ICON, 500, NULL);
		m_SystemTrayIcon.ShowTrayIcon(::LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDI_WHISPER_FLASH_1)));
	}
	return true;
}

VOID CPlatformFrame::StopTrayFlash()
{
	m_cbFlashPhase = 0;
	KillTimer(IDI_FLASH_TRAY_ICON);
	m_SystemTrayIcon.ShowTrayIcon(::LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDI_PLATFORM_ICON)));
}

bool CPlatformFrame::DeleteWhisperItem(CDlgWhisper* pDlgWhisper)
{
	for (INT_PTR i = 0; i < m_WhisperItemArray.GetCount(); i++)
	{
		if (m_WhisperItemArray[i] != pDlgWhisper) continue;
		m_WhisperItemArray.RemoveAt(i);
		// The tray icon goes back to normal only when no whisper is left waiting.
		if (m_WhisperItemArray.GetCount() == 0) StopTrayFlash();
		return true;
	}
	return false;
}

// Takes the oldest whisper off the queue and shows it, so each call opens the next one. An entry
// whose window is gone is dropped, which still counts as true.
bool CPlatformFrame::ShowWhisperItem()
{
	if (m_WhisperItemArray.GetCount() == 0) return false;
	CDlgWhisper* pDlgWhisper = m_WhisperItemArray[0];
	m_WhisperItemArray.RemoveAt(0);
	if (pDlgWhisper->GetSafeHwnd() != NULL)
	{
		pDlgWhisper->ShowWindow(SW_RESTORE);
		pDlgWhisper->SetActiveWindow();
		pDlgWhisper->BringWindowToTop();
		pDlgWhisper->SetForegroundWindow();
	}
	if (m_WhisperItemArray.GetCount() == 0) StopTrayFlash();
	return true;
}

// The bank through a room.

bool CPlatformFrame::PerformInsureRequest(WORD wSubCmdID, VOID* pData, WORD wDataSize, WORD wServerID)
{
	// The server id is only compared with 0xFFFF; the room itself is chosen by type and status.
	// The first one with bit 0 in its type and status 4 carries the request, and false means there
	// was none.
	if (wServerID == 0xFFFF) return false;
	for (INT_PTR i = 0; i < m_ServerViewItemArray.GetCount(); i++)
	{
		CServerViewItem* pRoom = m_ServerViewItemArray[i];
		if ((pRoom->GetServerType() & 1) == 0 || pRoom->GetServiceStatus() != 4) continue;
		pRoom->SendInsureRequest(5, wSubCmdID, pData, wDataSize);
		return true;
	}
	return false;
}

bool CPlatformFrame::OnInsureMessage(WORD wMainCmdID, WORD wSubCmdID, VOID* pData, WORD wDataSize)
{
	// An answer arriving when the bank window was never opened, or was deleted at sign-out, is
	// reported as not handled.
	if (m_pDlgInsurePlaza == NULL) return false;
	return PassInsureMessage(m_pDlgInsurePlaza, wMainCmdID, wSubCmdID, pData, wDataSize);
}

VOID CPlatformFrame::FillGameKindCombo(CComboBox* pComboBox)
{
	if (pComboBox == NULL) return;
	POSITION Position = 0;
	do
	{
		CGameKindItem* pKind = m_ServerListData.EnumGameKindItem(Position);
		if (pKind == NULL) break;
		const int nIndex = pComboBox->AddString(pKind->m_GameKind.szKindName);
		// A sorted combo box may insert the text anywhere, so the returned index is used to attach
		// the kind id, not a running count.
		pComboBox->SetItemData(nIndex, pKind->m_GameKind.wKindID);
	} while (Position != 0);
}

// The global units' view of the frame.

bool CFrameUnitsHost::GetKindProcessName(WORD wKindID, LPWSTR pszProcessName, UINT cchProcessName)
{
	// A buffer of length 0 has no room even for the terminator and is refused. lstrcpynW cuts a
	// longer name to fit and always terminates it.
	CGameKindItem* pKind = m_pFrame->m_ServerListData.SearchGameKind(wKindID);
	if (pKind == NULL || cchProcessName == 0) return false;
	lstrcpynW(pszProcessName, pKind->m_GameKind.szProcessName, (int)cchProcessName);
	return true;
}

VOID CFrameUnitsHost::RefreshKindVersion(LPCWSTR pszProcessName)
{
	CServerListData& Data = m_pFrame->m_ServerListData;
	POSITION Position = 0;
	do
	{
		CGameKindItem* pKind = Data.EnumGameKindItem(Position);
		if (pKind == NULL) break;
		// The comparison ignores case and the loop goes on after a match, because several kinds
		// may use the same program. In a do loop, continue jumps to the test of Position, so the
		// walk still ends after the last kind.
		if (lstrcmpiW(pKind->m_GameKind.szProcessName, pszProcessName) != 0) continue;
		pKind->m_dwProcessVersion = 0;
		Data.UpdateGameKindVersion(pKind->m_GameKind.wKindID);
	} while (Position != 0);
}

DWORD CFrameUnitsHost::GetKindInstalledVersion(WORD wKindID)
{
	CGameKindItem* pKind = m_pFrame->m_ServerListData.SearchGameKind(wKindID);
	// 0 covers both an unknown kind and one with no version recorded.
	return pKind != NULL ? pKind->m_dwProcessVersion : 0;
}

bool CFrameUnitsHost::EnterServer(WORD wServerID)
{
	CGameServerItem* pServer = m_pFrame->m_ServerListData.SearchGameServer(wServerID);
	if (pServer == NULL) return false;
	// The result of entering isn't passed on: true only says that the server is in the list, even
	// if the room was refused or a download started instead.
	m_pFrame->EnterServer(pServer);
	return true;
}

int CFrameUnitsHost::ShowMessage(LPCWSTR pszText, UINT uType, UINT nElapse)
{
	return m_pFrame->ShowFrameMessage(NULL, pszText, uType, nElapse);
}

bool CFrameUnitsHost::DownLoadClient(LPCWSTR pszName, WORD wKindID, WORD wServerID)
{
	return m_DlgDownLoad.DownLoadClient(pszName, wKindID, wServerID);
}

VOID CFrameUnitsHost::CloseMainFrame()
{
	// Destroys the window directly, so the question in OnClose isn't asked.
	if (m_pFrame->GetSafeHwnd() != NULL) m_pFrame->DestroyWindow();
}
