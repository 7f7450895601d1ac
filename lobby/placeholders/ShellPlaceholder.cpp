#include "ShellPlaceholder.h"
#include "../PlatformFrameDefs.h"

BEGIN_MESSAGE_MAP(CPlaceholderPane, CWnd)
	ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CPlaceholderPane::CreatePane(DWORD dwStyle, CWnd* pParentWnd, UINT nID)
{
	return CWnd::CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW)), L"", dwStyle,
		CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CPlaceholderPane::OnEraseBkgnd(CDC* pDC)
{
	CRect rc;
	GetClientRect(&rc);
	pDC->FillSolidRect(&rc, m_crFill);
	return TRUE;
}

BOOL CPlazaViewItem::Create(UINT, CWnd* pParentWnd)
{
	return CreatePane(WS_CHILD | WS_CLIPCHILDREN, pParentWnd, 0);
}

BOOL CWndUserInfoCtrl::Create(LPCTSTR, LPCTSTR, DWORD dwStyle, const RECT&, CWnd* pParentWnd, UINT nID)
{
	if (!CreatePane(dwStyle, pParentWnd, nID)) return FALSE;
	SetWindowPos(NULL, 0, 0, 0, PANEL_HEIGHT, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
	return TRUE;
}

BOOL CDlgVeneer::Create(UINT, CWnd* pParentWnd)
{
	return CWnd::CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW),
		(HBRUSH)(COLOR_WINDOW + 1)), L"", WS_POPUP | WS_BORDER, CRect(0, 0, 220, 140), pParentWnd, 0);
}

INT_PTR CDlgEnquire::s_nNextResult = IDCANCEL;
int CDlgEnquire::s_nRuns = 0;
INT_PTR CDlgSafeTip::s_nNextResult = IDCANCEL;
int CDlgSafeTip::s_nRuns = 0;
std::vector<int> CDlgService::s_Pages;
int CDlgInsurePlaza::s_nLive = 0;

CGlobalUnits* CGlobalUnits::m_pGlobalUnits = NULL;

CGlobalUnits::CGlobalUnits() : m_nSetCookie(0), m_nClearCookie(0)
{
	if (m_pGlobalUnits == NULL) m_pGlobalUnits = this;
}

CGlobalUnits::~CGlobalUnits()
{
	if (m_pGlobalUnits == this) m_pGlobalUnits = NULL;
}

bool CGlobalUnits::DownLoadGame(LPCTSTR pszName, WORD wKindID, WORD wServerID)
{
	m_DownLoads.push_back({ pszName, wKindID, wServerID });
	return true;
}

CPlatformEvent* CPlatformEvent::GetInstance()
{
	static CPlatformEvent instance;
	return &instance;
}

bool CPlatformEvent::RegisterEventWnd(HWND hWnd)
{
	if (!::IsWindow(hWnd)) return false;
	for (HWND h : m_Windows)
		if (h == hWnd) return false;
	m_Windows.push_back(hWnd);
	return true;
}

bool CPlatformEvent::UnRegisterEventWnd(HWND hWnd)
{
	for (size_t i = 0; i < m_Windows.size(); i++)
		if (m_Windows[i] == hWnd) { m_Windows.erase(m_Windows.begin() + i); return true; }
	return false;
}

VOID CPlatformEvent::PostPlatformEvent(WORD wEventID, LPARAM lParam)
{
	for (HWND h : std::vector<HWND>(m_Windows))
		if (::IsWindow(h)) ::PostMessageW(h, WM_PLATFORM_EVENT, wEventID, lParam);
}

VOID CPlatformEvent::SendPlatformEvent(WORD wEventID, LPARAM lParam)
{
	for (HWND h : std::vector<HWND>(m_Windows))
		if (::IsWindow(h)) ::SendMessageW(h, WM_PLATFORM_EVENT, wEventID, lParam);
}
